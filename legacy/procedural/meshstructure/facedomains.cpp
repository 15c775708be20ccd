// The bars of a face structure as a graph, and the cut of that graph along
// the face's contours: at every contour vertex the inner bars on the right
// of the contour lose their edges, so that no path of the graph crosses a
// contour there and the inside and outside of the face fall apart.
#include <algorithm>
#include <cmath>

#include "kovmaths_numeric.h"
#include "kovlxsystem.h"
#include "kovmaths_tables.h"
#include "kovmeshstructure.h"
#include "ms_facedomains.h"
#include "ms_splits.h"
#include "ms_tables.h"

using namespace kov::ms;

// Builds an oriented graph with a node for each vertex and an edge for each bar whose att is 0, 1
// or 8. On failure the graph is released and its number set to 0, so the caller has nothing to
// free.
int32_t ysztmg(const int32_t* structure, int32_t* graph, int32_t* status) {
  using namespace kov::mesh;
  *status = 0;
  *graph = 0;
  const char* name = "YSZTMG; ";
  auto fail = [&](int32_t step, int32_t code = 0) {
    if (code != 0) *status = code;
    // A routine that fails without setting a status is reported as 4776. The release below uses
    // its own st, which keeps the first error.
    if (*status == 0) *status = 4776;
    int32_t st = 0, user = 0;
    if (*graph != 0) ygdgra(graph, &user, &st);
    *graph = 0;
    return short_trace(status, step, name);
  };
  Table h, bt;
  if (!h.open(*structure, status)) return fail(1);
  if (!bt.open(row(h, kBarTable), status)) return fail(2);
  // The smaller of the two bounds keeps the loop within the bar table.
  const int32_t nv = row(h, kVertices), nb = std::min(row(h, kBarsNumbered), bt.capacity);
  const int32_t kind = 0, oriented = 1, user = 0;
  if (ygwgra(&kind, &oriented, &user, graph, status) != 0) return fail(3);
  // Nodes come before edges, because the edge list names its ends by vertex number.
  for (int32_t v = 1; v <= nv; ++v) {
    int32_t made = 0;
    if (ygwsom(graph, &v, &made, status) != 0) return fail(4);
  }
  Work<int32_t, 200> ends, data;
  if (!ends.take(2LL * nb, status) || !data.take(2LL * nb, status)) return fail(5, 36);
  // Opened again after the work areas are taken, so the loop reads the base as it stands then.
  if (!bt.open(row(h, kBarTable), status)) return fail(2);
  int32_t count = 0;
  for (int32_t i = 1; i <= nb; ++i) {
    const Bar b = bar(bt.base, i);
    if (b.att != 0 && b.att != 8 && b.att != 1) continue;
    ends.w[2 * count] = b.n1, ends.w[2 * count + 1] = b.n2;
    // Skipped bars leave no gap, as count runs apart from i: if bars 1 and 3 qualify, bar 3 fills
    // slots 2 and 3. The bar number goes along as the second word of each pair.
    data.w[2 * count] = b.att == 1 ? 0 : 1, data.w[2 * count + 1] = i;
    ++count;
  }
  if (ygwgr0(graph, &count, ends.w, data.w, status) != 0) return fail(6);
  return 0;
}

// Called by yszapa for a leaf bar, with context holding the graph and the structure. At the leaf's
// first vertex V it measures angles from the leaf's direction D, and the inner bars from the angle
// of bar c onwards are marked with zero. The edges themselves are removed later, in cut_graph.
int32_t yszehm(int32_t* leaf, int32_t* /*record*/, int32_t* context, int32_t* status) {
  using namespace kov::mesh;
  *status = 0;
  const char* name = "YSZEHM  ";
  const int32_t graph = context[0], structure = context[1];
  Table h, pt, bt;
  if (!h.open(structure, status)) return icod(status, 1, name);
  if (!pt.open(row(h, kParamTable), status)) return icod(status, 2, name);
  if (!bt.open(row(h, kBarTable), status)) return icod(status, 3, name);
  const int32_t nv = row(h, kVertices), nb = bt.capacity;
  // The absolute parameter of vertex n.
  auto P = [&](int32_t n, double* uv) {
    if (n < 1 || n > nv || n > pt.capacity) return false;
    const unsigned char* p = pt.at(n);
    int32_t st = 0;
    return yszgen(nullptr, reinterpret_cast<const int16_t*>(p + 16), reinterpret_cast<const double*>(p), uv, &st) == 0;
  };
  if (*leaf < 1 || *leaf > nb) return icod(status, 4776, 4, name);
  const Bar lb = bar(bt.base, *leaf);
  const int32_t V = lb.n1;
  double pv_[2], pw[2];
  if (!P(V, pv_)) return icod(status, 4776, 4, name);
  if (!P(lb.n2, pw)) return icod(status, 4776, 5, name);
  const double D[3] = {pw[0] - pv_[0], pw[1] - pv_[1], 0.0}, ref[3] = {0.0, 0.0, 1.0};
  int32_t edge = 0, c = 0;
  const int32_t one = 1;
  if (ygraoi(&graph, &V, &one, &edge, &c, status) != 0) return icod(status, 4776, 6, name);
  if (c < 1 || c > nb) return icod(status, 4776, 7, name);
  double pc[2];
  // c is taken by its first vertex, that is, as a bar arriving at V, so D0 points back along it.
  if (!P(bar(bt.base, c).n1, pc)) return icod(status, 4776, 8, name);
  const double D0[3] = {pc[0] - pv_[0], pc[1] - pv_[1], 0.0};
  double a0 = 0.0;
  // a0 bounds the sector to cut. With angles counterclockwise, D = (1, 0) and D0 = (-1, 0) give
  // half a turn: an inner bar pointing down lies at three quarters and is marked, one pointing up
  // at one quarter is kept.
  if (ynvivv(D, D0, ref, &a0, status) != 0) return icod(status, 9, name);
  int32_t degree = 0;
  if (ygrcis(&graph, &V, &degree, status) != 0) return icod(status, 4776, 10, name);
  const int32_t zero = 0;
  for (int32_t k = 1; k <= degree; ++k) {
    int32_t e = 0, b = 0;
    if (ygrais(&graph, &V, &k, &e, &b, status) != 0) return icod(status, 4776, 11, name);
    // Passed over before the range check, which would report a zero as an error.
    if (b == 0) continue;
    if (b < 1 || b > nb) return icod(status, 4776, 11, name);
    const Bar fb = bar(bt.base, b);
    // Bars with att 0 or 8 keep their edges whatever their angle.
    if (fb.att == 0 || fb.att == 8) continue;
    if (fb.att < 0) return icod(status, 4777, 12, name);
    // A bar with both ends on one vertex has no direction to measure, so it is marked at once.
    if (fb.n1 == fb.n2) {
      if (ygwata(&graph, &e, &zero, status) != 0) return icod(status, 4776, 13, name);
      continue;
    }
    double po[2];
    // An inner bar may start or end at V; the direction is taken towards its other end.
    if (!P(fb.n1 == V ? fb.n2 : fb.n1, po)) return icod(status, 4776, 14, name);
    const double D1[3] = {po[0] - pv_[0], po[1] - pv_[1], 0.0};
    double a = 0.0;
    if (ynvivv(D, D1, ref, &a, status) != 0) return icod(status, 16, name);
    // Equality counts as inside the sector, so a bar lying exactly along D0 is marked too.
    if (a0 <= a && ygwata(&graph, &e, &zero, status) != 0) return icod(status, 4776, 17, name);
  }
  return 0;
}

namespace kov::ms {

int32_t cut_graph(int32_t structure, int32_t graph, int32_t* status) {
  using namespace kov::mesh;
  *status = 0;
  const char* name = "YSZIFA; ";
  Table h, ct;
  if (!h.open(structure, status)) return short_trace(status, 1, name);
  const int32_t ncontours = row(h, kContours), contours = row(h, kContourTable);
  // Without contours the graph stays as it was built.
  if (ncontours < 1 || contours == 0) return 0;
  if (!ct.open(contours, status)) return short_trace(status, 3, name);
  const int32_t four = 4, three = 3, limit = -1, order = -1;
  int32_t stack = 0;
  if (inipil(&four, &stack) != 0) {
    *status = 36;
    return short_trace(status, 9, name);
  }
  // Order expected by yszehm: graph first, then structure.
  int32_t context[2] = {graph, structure};
  // Errors inside the nested loops are kept in rc, which stops the loops, instead of returning at
  // once; the stack is thereby still released by finpil.
  int32_t rc = 0, a = 1;
  for (int32_t c = 1; c <= ncontours && rc == 0 && ct.holds(a, 6); ++c) {
    const unsigned char* cr = ct.unit(a);
    int32_t la = a + 6;
    for (int32_t l = 1; l <= wd(cr, 2) && rc == 0 && ct.holds(la, 5); ++l) {
      const unsigned char* lr = ct.unit(la);
      int32_t pa = la + 5;
      for (int32_t p = 1; p <= wd(lr, 2) && rc == 0 && ct.holds(pa, 6); ++p) {
        const unsigned char* pr = ct.unit(pa);
        // q is a word index while holds counts units of two words, hence (q + 1) / 2. A list is
        // its count followed by its bars: a count of 3 at word 11 puts the bars in words 12 to 14
        // and the next count at word 15, which needs 8 units.
        int64_t q = 11;
        for (int32_t li = 1; li <= wd(pr, 2) && rc == 0 && ct.holds(pa, (q + 1) / 2); ++li) {
          const int32_t m = wd(pr, q);
          for (int32_t j = 1; j <= m && rc == 0 && ct.holds(pa, (q + j + 1) / 2); ++j) {
            const int32_t b = wd(pr, q + j);
            Table bt;
            if (!bt.open(row(h, kBarTable), status) || b < 1 || b > bt.capacity) {
              if (*status == 0) *status = 4776;
              rc = short_trace(status, 5, name);
              break;
            }
            if (yszapa(&stack, &b, reinterpret_cast<int32_t*>(bt.base), nullptr, &three, &three, &limit, &order,
                       yszehm, context, status) != 0)
              rc = short_trace(status, 5, name);
          }
          q += 1 + std::max(m, 0);
        }
        // The record's own length leads to the next one; the lower bound of 1 keeps the walk
        // moving if the stored length is zero or negative.
        pa += std::max(wd(pr, 1), 1);
      }
      la += std::max(wd(lr, 1), 1);
    }
    a += std::max(wd(cr, 1), 1);
  }
  finpil(&stack);
  if (rc != 0) return rc;
  const int32_t zero = 0;
  // Run once, after the contours have been walked, with the same zero that yszehm used for
  // marking.
  if (ygdars(&graph, &zero, status) != 0) return short_trace(status, 6, name);
  return 0;
}

}  // namespace kov::ms
