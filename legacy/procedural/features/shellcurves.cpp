// The work curves of the shell's smooth edges once the offset surfaces
// exist: the bisector curves asked for along the edges whose two offsets
// leave a gap or an overlap, and the work curves extended at the edge
// ends that the extension step marked.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "kov/fail.h"
#include "kovcdbentity.h"
#include "kovfeatures.h"
#include "kovgeometry.h"
#include "kovmaths_core.h"
#include "kovpending.h"
#include "kovtopology.h"
#include "kovtopology_draft.h"
#include "kovtopology_shell.h"
#include "shell_internal.h"

using namespace kov::feat;
namespace sh = kov::feat::shell;

namespace {

constexpr int32_t kBadTopology = 161, kBadRequest = 89;

// The pairs of the bisector step: visited, the service failed, its result
// unreadable, a first or second curve not made.
struct BisectorCounts {
  int32_t visited = 0, service = 0, result = 0, first = 0, second = 0;
};
BisectorCounts& bisector_counts() {
  static BisectorCounts c;
  return c;
}

}  // namespace

int32_t shlamv(const int32_t* volume, int32_t* classes, const int32_t* signs, const double* thickness, int32_t* triples,
               int32_t* lengths, int32_t* failures, int32_t* status) {
  *status = 0;
  *failures = 0;
  const char* tag = "SHLAMV;";
  const sh::State& state = sh::state();
  const int32_t first = state.geometry[0], second = state.geometry[1], fourth = state.geometry[3];
  if (first == 0) return 0;
  if (first != 1 && first != 2) return kov::fail(status, kBadTopology, 4, tag);
  char list[8];
  gueloc("SHLAMV  ", list, 8);
  const int32_t F0 = state.saved[sh::kFaces], E0 = state.saved[sh::kEdges], ne = count_of(blk::kEdge);
  const int32_t nf = count_of(blk::kFace);
  auto row_of = [&](int32_t e) { return e > E0 && e <= ne ? &classes[3 * (e - E0 - 1)] : nullptr; };
  auto index_of = [&](int32_t f) { return f > F0 && f <= nf ? signs[4 * (f - F0 - 1)] : 0; };
  // The edges of the volume record, shell by shell, face by face.
  std::vector<int32_t> edges;
  int32_t guard = 0;
  for (int32_t s = get(blk::kVolume, *volume, volume_at::kShell); s > 0 && s <= count_of(blk::kShell);
       s = get(blk::kShell, s, shell_at::kNext)) {
    for (int32_t f = get(blk::kShell, s, shell_at::kFace); f > 0 && f <= nf; f = get(blk::kFace, f, face_at::kNext))
      for (int32_t l = get(blk::kFace, f, face_at::kLoop); l > 0 && l <= count_of(blk::kLoop);
           l = get(blk::kLoop, l, loop_at::kNext)) {
        const int32_t start = get(blk::kLoop, l, loop_at::kEdge);
        for (int32_t e = start; e >= 1 && e <= ne;) {
          if (++guard > ne) return kov::fail(status, kBadTopology, 4, tag);
          edges.push_back(e);
          e = get(blk::kEdge, e, edge_at::kNext);
          if (e == start) break;
        }
      }
  }
  for (int32_t e : edges) {
    const int32_t p = get(blk::kEdge, e, edge_at::kPartner);
    const int32_t* we = row_of(e);
    const int32_t* wp = row_of(p);
    if (we == nullptr || wp == nullptr || p < e) continue;
    const int32_t c = we[0];
    if (!(c == 3 || (first == 2 && (c == 2 || c == 5)))) continue;
    const int32_t i1 = index_of(get(blk::kEdge, e, edge_at::kFace)), i2 = index_of(get(blk::kEdge, p, edge_at::kFace));
    if (second == 0 && !(i1 > 0 && i2 > 0)) continue;
    const double t1 = i1 > 0 ? thickness[i1 - 1] : 0.0, t2 = i2 > 0 ? thickness[i2 - 1] : 0.0;
    double width = 0.0;
    if (i1 != 0 || i2 != 0) {
      const double d = t1 * t2 <= 0.0 ? t1 - t2 : t1 + t2;
      width = std::fabs(d * 0.5) + 10.0 * tolerance(1);
    }
    (void)width;
    // The lengths recorded for the marked ends of the edge.
    for (int32_t k = 1; k + 2 <= triples[wt::kCount]; k += 3) {
      const int32_t edge = int_at(data, triples, k);
      if (edge != e && edge != p) continue;
      for (int32_t j = 1; j <= 2; ++j) {
        if ((we[2] & j) == 0) continue;
        const int32_t slot = int_at(data, triples, k + j);
        if (slot < 0 || slot > lengths[wt::kCount]) return kov::fail(status, kBadTopology, 1, tag);
      }
      break;
    }
    const int32_t code_e = we[1], code_p = wp[1];
    const int32_t side = code_e != 0 && code_p == 0 ? 1 : code_p != 0 && code_e == 0 ? 2 : 0;
    (void)(fourth == 0 ? 0 : fourth == 1 ? side : 3 - side);
    // The bisector service is an absent service of this system: it
    // announces itself and gives no result, so the pair is counted.
    BisectorCounts& n = bisector_counts();
    ++n.visited;
    int32_t result = 0, count = 0, st = 0;
    prsbis();
    if (ypwele(&result, &count, &st) != 0 || st != 0 || result == 0) {
      ++n.result;
    } else {
      // A result would give the two edges their curves through the
      // library's readers, which this system does not have.
      ++n.first, ++n.second;
    }
    ++*failures;
  }
  return 0;
}

int32_t shlexm(const int32_t* E0, int32_t* classes, int32_t* status) {
  *status = 0;
  const char* tag = "SHLEXM  ";
  auto fail = [&](int32_t st, int32_t step) { return kov::fail(status, st, step + 100 * st, tag); };
  const int32_t ne = count_of(blk::kEdge);
  for (int32_t e = 1; e <= ne; ++e) put<int16_t>(blk::kEdge, e, edge_at::kMark, 0);
  auto row_of = [&](int32_t e) { return e > *E0 && e <= ne ? &classes[3 * (e - *E0 - 1)] : nullptr; };
  auto surface_known = [](int32_t e) {
    const int32_t r = get(blk::kEdge, e, edge_at::kSupport);
    return in_table(blk::kSupport, r) && get(blk::kSupport, r, support_at::kId) != 0;
  };
  // The work curve of an edge: its own, its base edge's, or one made from
  // its element.
  auto work_curve = [&](int32_t e, int32_t step_base, int32_t* w) {
    *w = get(blk::kEdge, e, edge_at::kCurve);
    if (*w != 0) return 0;
    const int32_t kind = 3, zero = 0;
    int32_t unique = 0;
    const int32_t c = shlcnv(&kind, &e, &zero, &zero, &unique);
    if (c == 0) return fail(kBadTopology, step_base);
    *w = get(blk::kEdge, c, edge_at::kCurve);
    if (*w == 0) {
      const int32_t one = 1, id = get(blk::kEdge, e, edge_at::kOldId);
      int32_t a = 0, b = 0, st = 0;
      if (isgjzb(&one, &id, &zero, w, &a, &b, &st) != 0) return fail(st, 1);
      put(blk::kEdge, e, edge_at::kCurve, *w);
    }
    return 0;
  };
  for (int32_t e = *E0 + 1; e <= ne; ++e) {
    int32_t* we = row_of(e);
    const int32_t c = we[0];
    if ((c != 2 && c != 4) || get(blk::kEdge, e, edge_at::kNext) <= 0 || get(blk::kEdge, e, edge_at::kId) != 0 ||
        get(blk::kEdge, e, edge_at::kSupport) <= 0 || get<int16_t>(blk::kEdge, e, edge_at::kMark) != 0)
      continue;
    int32_t w = 0, wp = 0, st = 0;
    if (work_curve(e, 8, &w) != 0) return 1;
    if (!surface_known(e)) return fail(kBadRequest, 2);
    const int32_t p = get(blk::kEdge, e, edge_at::kPartner);
    int32_t* wq = row_of(p);
    if (c == 2) {
      if (wq == nullptr) return fail(kBadTopology, 9);
      if (work_curve(p, 9, &wp) != 0) return 1;
      if (!surface_known(p)) return fail(kBadRequest, 3);
      if (wq[2] != we[2]) return fail(kBadRequest, 6);
    }
    const int32_t m = we[2];
    if (m != 0) {
      if (c == 4) {
        int32_t extended = 0;
        if (shleab(&m, &w, &we[1], &extended, &st) != 0) return fail(st, 7);
        w = extended;
      } else {
        const double ce = we[1], cp = wq[1];
        int32_t n1 = 0, n2 = 0, flags[2] = {};
        if (shleam(&m, &w, &wp, &ce, &cp, &n1, &n2, flags, &st) != 0) return fail(st, 5);
        w = n1, wp = n2;
      }
    }
    put(blk::kEdge, e, edge_at::kCurve, w);
    if (c == 2) put(blk::kEdge, p, edge_at::kCurve, wp);
    for (int32_t x : {e, p}) {
      if (!in_table(blk::kEdge, x) || get(blk::kEdge, x, edge_at::kSupport) <= 0) continue;
      for (int32_t at : {edge_at::kStart, edge_at::kEnd}) {
        const int32_t v = get(blk::kEdge, x, at);
        if (in_table(blk::kVertex, v)) put(blk::kVertex, v, vertex_at::kPoint, 0);
      }
      put<int16_t>(blk::kEdge, x, edge_at::kMark, 1);
    }
  }
  return 0;
}
