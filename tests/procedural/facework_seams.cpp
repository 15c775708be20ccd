// Reading the face mesher's work tables for its tests, compiled into the
// testing build of the library (see facework_testing.h).
#include "facework_testing.h"

#include "kov/lxsyscomd.h"
#include "kovlxsystem.h"
#include "kovlxsystem_tables.h"
#include "ms_facework.h"
#include "ms_routines.h"
#include "ms_splits.h"

#include <vector>

namespace {
// The status the next vertex-normal computation answers instead of running
// (0: it runs).
int32_t g_normals_refusal = 0;
}  // namespace

extern "C" int32_t __real_ysznor(const int32_t* surface, const int32_t* count, const int32_t* params,
                                 const int32_t* orientation, int32_t* normals, int32_t* status);
// Follows the GNU linker's --wrap convention: with ysznor wrapped, calls to it from other objects
// land here, and __real_ysznor reaches the library's routine. Without that option the __real_ name
// stays unresolved at link time.
extern "C" int32_t __wrap_ysznor(const int32_t* surface, const int32_t* count, const int32_t* params,
                                 const int32_t* orientation, int32_t* normals, int32_t* status) {
  if (g_normals_refusal != 0) {
    *status = g_normals_refusal;
    // Cleared before returning, so one armed refusal fails one call and the next runs normally.
    g_normals_refusal = 0;
    return 1;
  }
  return __real_ysznor(surface, count, params, orientation, normals, status);
}

namespace kov::msf::testing {

int32_t run_face_mesher(int32_t face, double sag, double step, int32_t* status) {
  return yszfa1(&face, &sag, &step, status);
}
const unsigned char* record(int t, int32_t k) { return kov::msf::rec(t, k); }
int32_t count(int t) { return kov::msf::count(t); }
const unsigned char* iso_line(int f, int32_t l) { return kov::msf::line_rec(f, l); }
void line_counts(int32_t* nu, int32_t* nv) {
  *nu = face_work().nu;
  *nv = face_work().nv;
}
// record[0] counts doubles from 1, so 1 means data itself. When record[1] is zero the answer is
// null, yet units is still written.
const double* face_record(int32_t* units) {
  const FaceWork& w = face_work();
  *units = w.record[3];
  return w.record[1] ? data + (w.record[0] - 1) : nullptr;
}
void cell_of(const double* uv, int32_t* cell, double* local) {
  int32_t status = 0;
  yszneg(nullptr, uv, cell, local, &status);
}
int32_t split_bar(int32_t* table, int32_t k, int32_t v, int32_t* count, int32_t* splits, int32_t* status) {
  return yszabc(&k, &v, table, nullptr, count, splits, status);
}
// Returns the count from list[0], or -1 when the stack can't be made or the walk fails; in the
// first case status is left untouched.
int32_t split_leaves(int32_t* bars, int32_t start, int32_t* leaves, int32_t capacity, int32_t* status) {
  const int32_t four = 4, three = 3, limit = -1, order = -1;
  int32_t stack = 0;
  if (inipil(&four, &stack) != 0) return -1;
  // Entry 0 holds the count and the leaves follow from entry 1, hence one entry more than
  // capacity. Zero filling makes an unwritten list read as empty.
  std::vector<int32_t> list(static_cast<std::size_t>(capacity) + 1, 0);
  const int32_t r = yszapa(&stack, &start, bars, nullptr, &three, &three, &limit, &order, yszfi4, list.data(), status);
  // Released before r is looked at, so a failed walk gives its stack back too.
  finpil(&stack);
  for (int32_t k = 0; k < list[0] && k < capacity; ++k) leaves[k] = list[static_cast<std::size_t>(k) + 1];
  return r == 0 ? list[0] : -1;
}
int32_t leaf_at(int32_t* bars, int32_t start, int32_t params, double t, int32_t* leaf, int32_t* snapped,
                int32_t* status) {
  int32_t length = 0, offset = 0, capacity = 0;
  if (yuttab(&params, &length, &offset, &capacity, status) != 0) return 1;
  int32_t context[14] = {};
  // Turns the table's position into an index of doubles counted from 1: length 8 and offset 10
  // give 80 / 8 + 1 = 11.
  context[0] = length * offset / 8 + 1;
  // The double fills words 12 and 13, the last two of the context; copying bytes avoids any
  // alignment demand on the int32_t array.
  std::memcpy(context + 12, &t, sizeof t);
  const int32_t three = 3, limit = -1;
  const int32_t r = yszapb(&start, bars, nullptr, &three, &three, &limit, yszpuv, context, status);
  *leaf = context[1];
  *snapped = context[2];
  return r;
}
void empty_tables() {
  const int32_t one = 1;
  yszfi0(&one);
}

// Stays armed until the next ysznor call, even across tests; passing 0 disarms it.
void refuse_normals_once(int32_t status) { g_normals_refusal = status; }
int32_t structure_boxes(int32_t structure, int32_t* status) { return yszblv(&structure, status); }
// Both box arguments are the same storage, seen as words and as doubles, so the caller's array
// must be aligned for a double.
int32_t contour_box(int32_t count, int32_t params, int32_t* box, int32_t* status) {
  return yszpaw(&count, &params, box, reinterpret_cast<double*>(box), status);
}
int32_t sample_box(int32_t surface, int32_t* box, const double* values, int32_t* division, int32_t* structure,
                   int32_t* status) {
  return yszfon(&surface, box, reinterpret_cast<double*>(box), values, division, structure, status);
}
int32_t face_contours(int32_t face, const double* values, int32_t* header, int32_t* status) {
  const int32_t one = 1;
  return yszcon(&face, &one, values, header, status);
}

}  // namespace kov::msf::testing
