// The two work stacks of the corner branch: the cross corners queued by
// the corner resolution for the driver to build, and the edge pairs the
// cross-corner builder reconnects. Each is a stack of the system services
// whose handle is a static word (0: no stack); elements are read by their
// position, nothing is popped.
#include <cstring>

#include "features_internal.h"
#include "fillet_common.h"
#include "kovfeatures.h"
#include "kovlxsystem.h"
#include "kovtopology.h"

using namespace kov::feat;

namespace {

// Keeps two independent stacks, one of two-word edge pairs and one of nine-word corner records,
// each known only by a static handle word. Both run through the same three helpers: control
// resets, counts or ends a stack, push creates it on first use and appends, and read copies one
// element out by position. The public functions pick the handle, the element size and the trace
// tag. The handles are shared state, so whatever one caller pushes stays readable by others until
// action 1 or 9 clears the word.
constexpr int32_t kStackFailed = 344, kNoAction = 27;
constexpr int32_t kPairWords = 2, kCrossWords = 9;

int32_t g_pairs = 0, g_crosses = 0;

// Returns 1 so that callers can fail in one statement. The traced number joins both values: step 2
// with code 344 gives 34402.
int32_t report(int32_t step, int32_t* status, int32_t code, const char* tag) {
  *status = code;
  trace(step + 100 * code, tag);
  return 1;
}

int32_t control(int32_t* handle, const int32_t* action, int32_t* count, int32_t* status, const char* tag) {
  *status = 0;
  *count = 0;
  switch (*action) {
    // Only the word is cleared here, with no call to end the stack; action 9 does that.
    case 1:
      *handle = 0;
      return 0;
    case 2: {
      // Without a stack the count stays at the 0 set above, and that is a success.
      if (*handle == 0) return 0;
      int32_t length = 0, st = 0;
      if (gusinf(handle, &length, count, &st) != 0) {
        *count = 0;
        return report(1, status, kStackFailed, tag);
      }
      return 0;
    }
    case 9: {
      if (*handle == 0) return 0;
      int32_t st = 0;
      if (gusend(handle, &st) != 0) return report(2, status, kStackFailed, tag);
      *handle = 0;
      return 0;
    }
    default:
      return report(3, status, kNoAction, tag);
  }
}

// Leaves status alone on success, so callers clear it first. Failing to create the stack reports
// step, failing to append reports step + 1.
int32_t push(int32_t* handle, int32_t words, const int32_t* element, int32_t* status, int32_t step, const char* tag) {
  int32_t st = 0;
  if (*handle == 0) {
    // The length is in bytes: 8 for an edge pair, 36 for a cross corner.
    const int32_t length = 4 * words;
    if (gusini(&length, handle, &st) != 0) {
      *handle = 0;
      return report(step, status, kStackFailed, tag);
    }
  }
  int32_t position = 0;
  if (guspus(handle, element, &position, &st) != 0) return report(step + 1, status, kStackFailed, tag);
  return 0;
}

int32_t read(const int32_t* handle, const int32_t* position, int32_t words, int32_t* out, int32_t* status,
             const char* tag) {
  *status = 0;
  // Sized for the larger element, so it serves both stacks; out is written only after a successful
  // read.
  int32_t element[kCrossWords] = {}, st = 0;
  if (*handle == 0 || gusrea(handle, position, element, &st) != 0) return report(1, status, kStackFailed, tag);
  std::memcpy(out, element, 4u * static_cast<std::size_t>(words));
  return 0;
}

}  // namespace

namespace kov::feat {
// Returned by reference, so a caller can change the handle itself.
int32_t& cross_corner_stack() { return g_crosses; }
int32_t& edge_pair_stack() { return g_pairs; }
}  // namespace kov::feat

int32_t isfcta(const int32_t* action, int32_t* count, int32_t* status) {
  return control(&g_pairs, action, count, status, "ISFCTA  ");
}

int32_t isfctc(const int32_t* action, int32_t* count, int32_t* status) {
  return control(&g_crosses, action, count, status, "ISFCTC  ");
}

int32_t isfctae(const int32_t* edge1, const int32_t* edge2, int32_t* status) {
  *status = 0;
  const int32_t element[kPairWords] = {*edge1, *edge2};
  return push(&g_pairs, kPairWords, element, status, 1, "ISFCTAE ");
}

int32_t isfctce(const int32_t* a, const int32_t* b, const int32_t* face, const int32_t* c, const int32_t* d,
                const int32_t* v1, const int32_t* v2, const int32_t* v3, const int32_t* v4, int32_t* status) {
  *status = 0;
  const int32_t given[4] = {*v1, *v2, *v3, *v4};
  // All four vertices are checked before any record is made, so a bad one leaves the table
  // unchanged.
  for (int32_t g : given)
    if (!in_table(blk::kVertex, g)) return report(3, status, 27, "ISFCTCE ");
  const int32_t one = 1, kind = blk::kVertex, four = 4;
  int32_t st = 0;
  if (istall(&one, &kind, &four, &st) != 0) return report(3, status, st, "ISFCTCE ");
  int32_t made[4] = {};
  for (int k = 0; k < 4; ++k) {
    // Read the given record before the count grows: a ring of one on the
    // same edge and vertex value.
    const int32_t edge = get(blk::kVertex, given[k], vertex_at::kEdge);
    const int32_t value = get(blk::kVertex, given[k], vertex_at::kPoint);
    // Each new record takes the next number: with 10 vertices, the four copies become 11 to 14.
    const int32_t r = count_of(blk::kVertex) + 1;
    set_descriptor_word(blk::kVertex, 3, r);
    put(blk::kVertex, r, vertex_at::kEdge, edge);
    put(blk::kVertex, r, vertex_at::kRing, r);
    put(blk::kVertex, r, vertex_at::kPoint, value);
    put(blk::kVertex, r, 12, 0);
    put(blk::kVertex, r, 16, 0);
    made[k] = r;
  }
  // The element holds the new vertices, not the ones given.
  const int32_t element[kCrossWords] = {*a, *b, *face, *c, *d, made[0], made[1], made[2], made[3]};
  return push(&g_crosses, kCrossWords, element, status, 1, "ISFCTCE ");
}

int32_t isfctar(const int32_t* position, int32_t* edge1, int32_t* edge2, int32_t* status) {
  int32_t out[kPairWords] = {};
  if (read(&g_pairs, position, kPairWords, out, status, "ISFCTAR ") != 0) return 1;
  *edge1 = out[0], *edge2 = out[1];
  return 0;
}

// The caller's array must hold nine words, in the order isfctce stored them.
int32_t isfctcr(const int32_t* position, int32_t* words, int32_t* status) {
  return read(&g_crosses, position, kCrossWords, words, status, "ISFCTCR ");
}
