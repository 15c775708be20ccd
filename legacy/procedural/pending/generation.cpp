// Provisional form of the exact creation callback of the primitive and
// sweep generators, which are not built yet.
#include "kovpending.h"
#include "kovsolidtree.h"
#include "pending_trace.h"

namespace {
kov_creation_callback stand_in = nullptr;
}  // namespace

void kov::pending::set_creation_stand_in(kov_creation_callback generator) { stand_in = generator; }

int32_t prxcre(const int32_t* node, const double* placement, kov_visual_callback visualise, int32_t* result,
               int32_t* auxiliary, const int32_t* descriptor, int32_t* status) {
  if (stand_in != nullptr) return stand_in(node, placement, visualise, result, auxiliary, descriptor, status);
  return kov::pending::refuse("PRXCRE  ", status);
}
