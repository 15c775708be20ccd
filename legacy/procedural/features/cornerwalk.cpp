// The next fillet edge around a vertex of a corner: from an edge, across
// smooth edges, to the first edge a fillet made (state 6).
#include "features_internal.h"
#include "fillet_common.h"
#include "kovfeatures.h"

using namespace kov::feat;

namespace {

constexpr int32_t kNoElement = 27;
constexpr int32_t kEdgeState = 70;  // edge byte 70: the operation's state word
constexpr int16_t kFilletState = 6;

int16_t sense_of(int32_t e) { return get<int16_t>(blk::kEdge, e, edge_at::kSense); }

}  // namespace

int32_t istrls(const int32_t* edge, const int32_t* vertex, const int32_t*, int32_t* found, int32_t* found_vertex,
               int32_t* status) {
  *status = 0;
  *found = *found_vertex = 0;
  auto refuse = [&](int32_t step, int32_t code) {
    *status = code;
    trace(step + 100 * code, "ISTRLS  ");
    return 1;
  };
  const int32_t e = *edge, v = *vertex;
  if (!in_table(blk::kEdge, e) || !in_table(blk::kVertex, v)) return refuse(1, kNoElement);
  // The position of v on e: its record in v's ring that names e.
  int32_t p = 0, r = v;
  for (int32_t walked = 0; in_table(blk::kVertex, r) && walked <= count_of(blk::kVertex); ++walked) {
    if (get(blk::kVertex, r, vertex_at::kEdge) == e) {
      if (get(blk::kEdge, e, edge_at::kStart) == r) p = 1;
      if (get(blk::kEdge, e, edge_at::kEnd) == r) p = 2;
      if (p != 0) break;
    }
    r = get(blk::kVertex, r, vertex_at::kRing);
    if (r == v) break;
  }
  if (p == 0) return refuse(1, kNoElement);
  const int32_t direction = (p == 1 && sense_of(e) > 0) || (p == 2 && sense_of(e) < 0) ? 1 : 2;
  const int32_t link = direction == 1 ? edge_at::kPrevious : edge_at::kNext;
  const int32_t partner = get(blk::kEdge, e, edge_at::kPartner);
  int32_t at = e;
  for (int32_t walked = 0; walked <= count_of(blk::kEdge); ++walked) {
    const int32_t n = get(blk::kEdge, at, link);
    if (!in_table(blk::kEdge, n)) return 0;
    if (get<int16_t>(blk::kEdge, n, kEdgeState) == kFilletState && n != partner) {
      *found = n;
      const bool end = (direction == 1 && sense_of(n) > 0) || (direction == 2 && sense_of(n) < 0);
      *found_vertex = get(blk::kEdge, n, end ? edge_at::kEnd : edge_at::kStart);
      return 0;
    }
    if (get<int16_t>(blk::kEdge, n, edge_at::kConvexity) != 0) return 0;  // a sharp edge stops the walk
    at = get(blk::kEdge, n, edge_at::kPartner);
    if (at == e || !in_table(blk::kEdge, at)) return 0;
  }
  return 0;
}
