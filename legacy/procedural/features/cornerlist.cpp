// The candidates of a fillet corner met around its vertex: the fillet
// edges that stop the turn and the faces across the smooth edges on the
// way.
#include "features_internal.h"
#include "fillet_common.h"
#include "kovfeatures.h"
#include "kovtopology.h"

using namespace kov::feat;

namespace {

// Turns around a vertex from edge a, first against the given sense and then along it, with istrad
// giving the next edge and the face met. Smooth edges are crossed and their faces listed; the
// first edge with a convexity ends the turn. Candidates are appended to the caller's parallel
// elements and kinds arrays, whose count is not reset here.
constexpr int32_t kBadArgument = 27, kInconsistent = 161;
constexpr int32_t kEdgeStateWord = 70;  // 16-bit: 6 on an edge a fillet made
constexpr int16_t kFilletEdge = 6;
constexpr int32_t kEdgeKind = 2, kFaceKind = 3;

int16_t state_of(int32_t e) { return get<int16_t>(blk::kEdge, e, kEdgeStateWord); }

}  // namespace

int32_t isfcrd(const int32_t* sense, const int32_t* face, const int32_t* a, const int32_t* b, const int32_t* vertex,
               const int32_t* capacity, int32_t* count, int32_t* elements, int32_t* kinds, int32_t* status) {
  *status = 0;
  Steps s{status};
  auto body = [&]() -> int32_t {
    if (*a <= 0 || *vertex <= 0 || !in_table(blk::kEdge, *a)) return s.set_step(1, kBadArgument);
    // A given face requires b as well, and both edges must be fillet edges lying on that face.
    if (*face != 0) {
      if (*b <= 0 || !in_table(blk::kEdge, *b)) return s.set_step(6, kInconsistent);
      if (state_of(*a) != kFilletEdge || state_of(*b) != kFilletEdge || get(blk::kEdge, *a, edge_at::kFace) != *face ||
          get(blk::kEdge, *b, edge_at::kFace) != *face)
        return s.set_step(7, kInconsistent);
    }
    int32_t v = *vertex;
    if (*b == 0) {
      // The end of a nearest to the vertex, within the search radius.
      const double r = 400.0 * tolerance(4);
      // Starting above r leaves the choice to the distances measured. If the nearer end is still
      // beyond r, the list stays as it is and the call succeeds.
      double best = r + 1.0;
      int32_t chosen = 0;
      for (int32_t at : {edge_at::kStart, edge_at::kEnd}) {
        const int32_t end = get(blk::kEdge, *a, at);
        int32_t n = 0;
        double d = 0.0;
        if (istdso(vertex, &end, &n, &d, status) != 0) return s.set_step(2);
        if (d < best) best = d, chosen = end;
      }
      if (chosen == 0 || best > r) return 0;
      v = chosen;
    }
    // Compares kind as well as number, since an edge and a face may share an index.
    auto listed = [&](int32_t element, int32_t kind) {
      for (int32_t k = 0; k < *count; ++k)
        if (elements[k] == element && kinds[k] == kind) return true;
      return false;
    };
    auto add = [&](int32_t element, int32_t kind, int32_t full_step) -> int32_t {
      if (*count >= *capacity) return s.set_step(full_step, kBadArgument);
      elements[*count] = element;
      kinds[*count] = kind;
      ++*count;
      return 0;
    };
    // Bounds a turn that never comes back to a or meets a stopping edge.
    const int32_t most = count_of(blk::kEdge) + 1;
    for (int turn = 0; turn < 2; ++turn) {
      const int32_t direction = turn == 0 ? -*sense : *sense;
      int32_t x = *a;
      for (int32_t steps = 0; steps <= most; ++steps) {
        int32_t y = 0, met = 0;
        if (istrad(&x, &v, &direction, &y, &met, status) != 0) {
          // An inconsistent status ends only the first turn, as the second can still collect faces
          // from the other side; there it is a failure.
          if (turn == 0 && *status == kInconsistent) {
            *status = 0;
            break;
          }
          return s.set_step(3);
        }
        // Back at a, the whole circle has been seen, so the second turn is not needed.
        if (y == *a) return 0;
        if (get<int16_t>(blk::kEdge, y, edge_at::kConvexity) != 0) {
          if (turn == 0 && state_of(y) == kFilletEdge) {
            // Without a face, the edge met is the candidate itself. With one, it is the partner of
            // b if the turn arrived through that face, else the partner of a.
            const int32_t element = *face == 0 ? y
                                    : met == *face ? get(blk::kEdge, *b, edge_at::kPartner)
                                                   : get(blk::kEdge, *a, edge_at::kPartner);
            if (add(element, kEdgeKind, 5) != 0) return 1;
          }
          break;
        }
        if (!listed(met, kFaceKind) && add(met, kFaceKind, 4) != 0) return 1;
        x = y;
      }
    }
    return 0;
  };
  const int32_t r = body();
  if (s.step != 0) trace(s.step + 100 * *status, "ISFCRD  ");
  return r != 0 && *status != 0 ? 1 : 0;
}
