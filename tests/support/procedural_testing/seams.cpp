// The seams of the testing build: the link turns the library's calls of
// prxcre, yszhlr and soswup aside to the wrappers here (--wrap), which hand
// them to the routine a test set, or on to the real routine; and a test's
// hold on the tessellation interface's solid-element word.
#include "kovprocedural_testing.h"
#include "kovtessellation.h"

extern "C" {
int32_t __real_prxcre(const int32_t* node, const double* placement, kov_visual_callback visualise, int32_t* result,
                      int32_t* auxiliary, const int32_t* descriptor, int32_t* status);
int32_t __real_yszhlr(const int32_t* n, const int32_t* elements, const int32_t* counts, const int32_t* faces,
                      const int32_t* request, const int32_t* attr_a, const int32_t* attr_b, int32_t* flags,
                      const double* reals, double* base, int32_t* tabpol, int32_t* status);
int32_t __real_soswup(const int32_t* node, int32_t* status);
}

namespace {
kov_creation_callback creation = nullptr;
kov::hl::MeshingCall meshing = nullptr;
kov::gen::SweepUpdateCall sweep_update = nullptr;
}  // namespace

void kov::pending::set_creation_stand_in(kov_creation_callback generator) { creation = generator; }
void kov::hl::set_meshing_stand_in(MeshingCall call) { meshing = call; }
void kov::tess::hold_solid_element(bool on) { set_solid_element(on); }
void kov::gen::set_sweep_update_stand_in(SweepUpdateCall call) { sweep_update = call; }

extern "C" int32_t __wrap_prxcre(const int32_t* node, const double* placement, kov_visual_callback visualise,
                                 int32_t* result, int32_t* auxiliary, const int32_t* descriptor, int32_t* status) {
  if (creation != nullptr) return creation(node, placement, visualise, result, auxiliary, descriptor, status);
  return __real_prxcre(node, placement, visualise, result, auxiliary, descriptor, status);
}

extern "C" int32_t __wrap_yszhlr(const int32_t* n, const int32_t* elements, const int32_t* counts,
                                 const int32_t* faces, const int32_t* request, const int32_t* attr_a,
                                 const int32_t* attr_b, int32_t* flags, const double* reals, double* base,
                                 int32_t* tabpol, int32_t* status) {
  if (meshing != nullptr)
    return meshing(n, elements, counts, faces, request, attr_a, attr_b, flags, reals, base, tabpol, status);
  return __real_yszhlr(n, elements, counts, faces, request, attr_a, attr_b, flags, reals, base, tabpol, status);
}

extern "C" int32_t __wrap_soswup(const int32_t* node, int32_t* status) {
  if (sweep_update != nullptr) return sweep_update(node, status);
  return __real_soswup(node, status);
}
