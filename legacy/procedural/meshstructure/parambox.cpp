// Parameter boxes of surfaces and faces in patch units.
#include <cmath>
#include <cstdio>
#include <cstring>

#include "kov/fail.h"
#include "kovcdbentity.h"
#include "kovgeometry.h"
#include "kovmeshstructure.h"
#include "kovtopology.h"
#include "kov/lxsyscomd.h"
#include "kovlxsystem_tables.h"
#include "ms_routines.h"
#include <algorithm>

namespace {

constexpr int32_t kNotMeshable = 4776;
// Distance from a patch boundary, in local parameter, within which yszpav treats a bound as lying
// on it.
constexpr double kEdge = 1.0e-15;
const int32_t kBoxCode = 1;  // the code handed to the topology library with a face

// The 30-character trace of a failing step: "ICOD =", the step, the
// routine's name.
int32_t fail_step(int32_t* status, int32_t code, int32_t step, const char* name8) {
  *status = code;
  // Six characters, the 12-wide step, "( ", the 8-character name and ");" make exactly 30, so 31
  // bytes hold the text and its terminator.
  char text[31];
  std::snprintf(text, sizeof text, "ICOD =%12d( %.8s);", step, name8);
  bftier(status, text, 30);
  // The constant 1 lets a caller set the status, trace and return failure in one statement.
  return 1;
}

// The box record's fields, each written through its own view of the
// caller's storage (the two views may be one record).
void write_box(int32_t* ibox, double* rbox, const int32_t first[2], const double lfirst[2], const int32_t last[2],
               const double llast[2]) {
  // The record takes 48 bytes: first patch pair at 0, its local pair at 8, last patch pair at 24,
  // its local pair at 32. The integer and real writes never overlap, so both pointers may name the
  // same storage.
  unsigned char* i = reinterpret_cast<unsigned char*>(ibox);
  unsigned char* r = reinterpret_cast<unsigned char*>(rbox);
  std::memcpy(i + 0, &first[0], 4);
  std::memcpy(i + 4, &first[1], 4);
  std::memcpy(r + 8, &lfirst[0], 8);
  std::memcpy(r + 16, &lfirst[1], 8);
  std::memcpy(i + 24, &last[0], 4);
  std::memcpy(i + 28, &last[1], 4);
  std::memcpy(r + 32, &llast[0], 8);
  std::memcpy(r + 40, &llast[1], 8);
}

}  // namespace

int32_t yszpav(const int32_t* element, int32_t* ibox, double* rbox, int32_t* status) {
  *status = 0;
  int32_t e = 0, type = 0, subtype = 0;
  // A failure that left the status at 0 is reported as 27, so the caller never sees failure with a
  // zero status.
  if (giucnz(element, &e, status) != 0) return fail_step(status, *status != 0 ? *status : 27, 1, "YSZPAV  ");
  lectyp(&e, &type, &subtype);
  if (type == 6) {
    float box[4];
    if (volfa1(&e, &kBoxCode, box, status) != 0 || *status != 0) return 1;
    // Patch index = integer part, local parameter = the rest; a bound that
    // falls on a patch boundary stays on the patch inside the box.
    const double lo[2] = {box[0], box[2]}, hi[2] = {box[1], box[3]};
    int32_t first[2], last[2];
    double lfirst[2], llast[2];
    // For bounds 2.0 and 5.0 the first corner is patch 2 at 0.0, and the last, cut to patch 5 at
    // 0.0, becomes patch 4 at 1.0.
    for (int k = 0; k < 2; ++k) {
      first[k] = static_cast<int32_t>(std::trunc(lo[k]));
      lfirst[k] = lo[k] - first[k];
      last[k] = static_cast<int32_t>(std::trunc(hi[k]));
      llast[k] = hi[k] - last[k];
      if (llast[k] <= kEdge) llast[k] = 1.0, --last[k];
      if (lfirst[k] >= 1.0 - kEdge) lfirst[k] = 0.0, ++first[k];
    }
    write_box(ibox, rbox, first, lfirst, last, llast);
    return 0;
  }
  if (type == 5) {
    int32_t word = 0, address = 0, nu = 0, nv = 0;
    if (adrsur(&e, &word, &address, &nu, &nv) != 1) return fail_step(status, kNotMeshable, 2, "YSZPAV  ");
    // The whole surface: from local 0 of patch 1 to local 1 of the last patch in each direction.
    const int32_t first[2] = {1, 1}, last[2] = {nu, nv};
    const double lfirst[2] = {0.0, 0.0}, llast[2] = {1.0, 1.0};
    write_box(ibox, rbox, first, lfirst, last, llast);
    return 0;
  }
  return fail_step(status, kNotMeshable, 3, "YSZPAV  ");
}

int32_t yszpaw(const int32_t* count, const int32_t* params, int32_t* ibox, double* rbox, int32_t* status) {
  *status = 0;
  int32_t length = 0, offset = 0, capacity = 0;
  int32_t table = *params;
  // At least one point is required because point 1 seeds both corners below.
  if (*count < 1 || yuttab(&table, &length, &offset, &capacity, status) != 0 || *count > capacity) {
    if (*status == 0) *status = 4776;
    return fail_step(status, *status, 1, "YSZPAW  ");
  }
  const unsigned char* base = dynar + static_cast<std::ptrdiff_t>(length) * offset;
  auto point = [&](int32_t k, int32_t ij[2], double uv[2]) {
    const unsigned char* p = base + static_cast<std::ptrdiff_t>(length) * (k - 1);
    uv[0] = kov::load<double>(p, 0), uv[1] = kov::load<double>(p, 8);
    ij[0] = kov::load<int16_t>(p, 16), ij[1] = kov::load<int16_t>(p, 18);
  };
  int32_t lo[2], hi[2];
  double llo[2], lhi[2];
  point(1, lo, llo);
  hi[0] = lo[0], hi[1] = lo[1], lhi[0] = llo[0], lhi[1] = llo[1];
  for (int32_t k = 2; k <= *count; ++k) {
    int32_t ij[2];
    double uv[2];
    point(k, ij, uv);
    // Each direction is compared on its own, patch index first and local value only on a tie:
    // patch 2 at 0.9 lies below patch 3 at 0.1. The corners may therefore combine values of
    // different points.
    for (int d = 0; d < 2; ++d) {
      if (ij[d] < lo[d] || (ij[d] == lo[d] && uv[d] < llo[d])) lo[d] = ij[d], llo[d] = uv[d];
      if (ij[d] > hi[d] || (ij[d] == hi[d] && uv[d] > lhi[d])) hi[d] = ij[d], lhi[d] = uv[d];
    }
  }
  // Bounds move slightly outwards but stay within 0 to 1 of their patch. An upper bound at the
  // very start of its patch, or a lower one at the very end, goes to the middle instead: patch 4
  // at 0.0 becomes patch 4 at 0.5, the index unchanged, whereas yszpav steps to the neighbouring
  // patch.
  for (int d = 0; d < 2; ++d) {
    lhi[d] = lhi[d] > 1.0e-6 ? std::min(lhi[d] + 1.0e-15 * std::fabs(lhi[d]), 1.0) : 0.5;
    llo[d] = llo[d] < 1.0 - 1.0e-6 ? std::max(llo[d] - 1.0e-15 * std::fabs(llo[d]), 0.0) : 0.5;
  }
  write_box(ibox, rbox, lo, llo, hi, lhi);
  return 0;
}
