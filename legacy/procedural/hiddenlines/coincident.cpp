// Coincident-edge cut of projection mode: the parts of a segment that a bar
// of another edge covers in the view, running along its line in front of it.
#include <cmath>
#include <utility>
#include <vector>

#include "hl_boxindex.h"
#include "hl_cuts.h"
#include "kovmaths_core.h"

using namespace kov::hl;
using kov::pb::Block;

int32_t vshcbb(const double* p1, const double* p2, const double* line, const double* lower,
               const double* upper, const double* q1, const double* q2, const double* tol,
               const int32_t* coplanar, int32_t* found, double* range, int32_t* status) {
  *status = 0;
  *found = 0;
  range[0] = range[1] = 0.0;
  const double a = *tol, lo = *lower, hi = *upper;
  // Either end off the line: the other bar crosses or touches it, or misses it.
  if (!bar_on_line(q1, q2, line, a)) return 0;
  const double u1 = -line[1] * (q1[0] - p1[0]) + line[0] * (q1[1] - p1[1]);
  const double u2 = -line[1] * (q2[0] - p1[0]) + line[0] * (q2[1] - p1[1]);
  const double umin = u2 < u1 ? u2 : u1, umax = u2 > u1 ? u2 : u1;
  if (umax <= lo || umin >= hi) return 0;
  // Depth of the other bar's ends over the segment at their projections.
  const double n = q1[2] - (p1[2] + u1 * (p2[2] - p1[2]));
  const double o = q2[2] - (p1[2] + u2 * (p2[2] - p1[2]));
  auto covered = [&](double x, double y) {
    if (x > y) std::swap(x, y);
    range[0] = lo > x ? lo : x;
    range[1] = hi < y ? hi : y;
    if (range[1] - range[0] > 1.0e-12) *found = 1;
  };
  if (std::fabs(n) <= a && std::fabs(o) <= a) {
    if (*coplanar != 0) *found = 2;
    else covered(umin, umax);
    return 0;
  }
  if (n >= 0 && o >= 0) {
    covered(umin, umax);
    return 0;
  }
  if (n * o >= 0) return 0;  // behind all along
  // The bars cross in depth: the part where the other bar is in front.
  const double u = (o * u1 - n * u2) / (o - n);
  covered(u, n > 0 ? u1 : u2);
  return 0;
}


int32_t vshbcf(const int32_t* bar, const int32_t* current, const double* p1, const double* p2,
               const int32_t* list_b, const int32_t* list_b2, const int32_t* hidden, int32_t* all_covered,
               int32_t* pieces, int32_t* status) {
  *status = 0;
  *all_covered = 0;
  pieces[kCount] = 0;
  SegLine s;
  if (!make_line(p1, p2, &s)) {
    if (!store_pieces({0.0, 1.0}, pieces)) return fail_icod(status, 36, 1, "VSHBCF");
    return 0;
  }
  const View& v = view();
  const double line[3] = {s.a, s.b, s.c}, lower = 0.0, upper = 1.0;
  const double tols[5] = {1.0e-12, v.tol, v.tol / s.len, s.dtol1, s.dtol2};
  const int32_t* cur = wordp(current[0]);
  // Own hiding faces recorded by the cut by hiding faces.
  int32_t own_present[2] = {0, 0};
  double own_plane[2][4] = {};
  for (int k = 0; k < 2; ++k)
    if (own_faces()[k] != 0) {
      own_present[k] = -1;
      const int32_t* h = hiding_face(own_faces()[k] - 1);
      for (int j = 0; j < 4; ++j) own_plane[k][j] = getd(h, hPlane + 2 * j);
    }
  // Over the bar boxes' tolerance test, so that the index never leaves out
  // a bar that the test keeps.
  const double widen = 2.0 * std::fabs(v.tol) +
                       1.0e-9 * (1.0 + std::fabs(s.box[0]) + std::fabs(s.box[1]) + std::fabs(s.box[2]) +
                                 std::fabs(s.box[3]));
  static std::vector<int32_t> near;
  // The segment's box in x and y, as the bar boxes are compared with it.
  const double seg[4] = {s.box[0], s.box[1], s.box[2], s.box[3]};
  int32_t b2 = 0;
  for (int32_t fi = 1; fi <= list_b[0]; ++fi) {
    const int32_t fw = list_b[fi];
    const int32_t ne = list_b2[b2];
    const int32_t* edges = list_b2 + b2 + 1;
    b2 += ne + 1;
    const int32_t* f = wordp(fw);
    if (!face_may_cover(f, s)) continue;
    if (*hidden && ne > 0 && wordp(edges[0])[eHid - 1] == 0) continue;
    const int32_t coplanar = -1;
    if (v.opt_d && f[fOrdinal - 1] <= cur[fOrdinal - 1]) iaptslr();
    const Block blk = block_at(f[fBlock - 1]);
    const double* points = view_point(f[fPoint0 - 1]);
    const int32_t nb = blk.nb();
    for (int32_t ei = 0; ei < ne; ++ei) {
      const int32_t* edge = wordp(edges[ei]);
      if (!edge_may_cover(edge, s)) continue;
      // The bars whose boxes, widened by the tolerance, may meet the
      // segment's box, in the edge's order; or every bar.
      const BoxGrid* index = bar_grid(edges[ei], points, blk);
      const bool indexed = index != nullptr && index->query(s.box[0] - widen, s.box[1] + widen, s.box[2] - widen,
                                                            s.box[3] + widen, &near);
      const int32_t m = indexed ? static_cast<int32_t>(near.size()) : edge[eBars - 1];
      // The bars' boxes and ends, made once a run (else read here).
      const std::vector<BarBox>* boxes = bar_boxes(edges[ei], points, blk);
      const int32_t* bars = bar_item(edge[eBar0 - 1]);
      const int32_t other_face = fw;
      // One pair; 1 when the cut ends there (a status, or the segment
      // covered whole).
      auto pair = [&](const BarBox& b) {
        int32_t other = b.bar;
        vshbcb(bar, current, p1, p2, line, &lower, &upper, own_present, &own_plane[0][0], s.box, &coplanar, &other,
               &other_face, b.q1, b.q2, tols, all_covered, data, pieces, status);
        return *status != 0 || *all_covered != 0;
      };
      // Only a bar near the segment's box with both ends on its line can
      // cover a part of it (the pair's own box test and its range's first
      // test, made here, spare the others the call).
      auto may_cover = [&](const BarBox& b) {
        return b.q1 != nullptr && bar_box_meets(b, seg, tols[1]) && bar_on_line(b.q1, b.q2, line, tols[2]);
      };
      bool ends = false;
      if (boxes != nullptr && !indexed) {
        for (const BarBox& b : *boxes)
          if (may_cover(b) && (ends = pair(b))) break;
      } else {
        for (int32_t q = 0; q < m && !ends; ++q) {
          const int32_t k = indexed ? near[static_cast<size_t>(q)] : q;
          BarBox here;
          const BarBox* box = boxes != nullptr ? &(*boxes)[static_cast<size_t>(k)] : nullptr;
          if (box == nullptr) {
            const int32_t number = std::abs(bars[static_cast<std::ptrdiff_t>(k) * kBarItemWords]);
            if (number < 1 || number > nb) continue;
            here = BarBox(points + 3 * static_cast<std::ptrdiff_t>(blk.bar(number, 0) - 1),
                          points + 3 * static_cast<std::ptrdiff_t>(blk.bar(number, 1) - 1), number);
            box = &here;
          }
          if (may_cover(*box)) ends = pair(*box);
        }
      }
      if (ends) {
        if (*status != 0) return fail_icod(status, *status, 1, "VSHBCF");
        return store_pieces({0.0, 0.0, 1.0, 1.0}, pieces) ? 0 : fail_icod(status, 36, 1, "VSHBCF");
      }
    }
  }
  // Work lists kept from one segment to the next.
  static std::vector<double> covered, p;
  covered.assign(rtab(pieces, 1), rtab(pieces, 1) + pieces[kCount]);
  frame(covered, &p);
  if (!store_pieces(p, pieces)) return fail_icod(status, 36, 1, "VSHBCF");
  return 0;
}

// One pair (segment, other bar): the covered range, kept unless the
// segment's own hiding faces say the other bar lies behind them, added to
// the piece table (covered intervals, not yet framed).
int32_t vshbcb(const int32_t* bar, const int32_t* current, const double* p1, const double* p2, const double* line,
               const double* lower, const double* upper, const int32_t* own_present, const double* own_planes,
               const float* seg_box, const int32_t* coplanar, const int32_t* other, const int32_t* face,
               const double* q1, const double* q2, const double* tols, int32_t* all_covered, double* base,
               int32_t* pieces, int32_t* status) {
  *status = 0;
  const double tl = tols[2];
  if (!bar_box_meets(q1, q2, seg_box, tols[1])) return 0;
  const double d1 = line_distance(line, q1), d2 = line_distance(line, q2);
  if ((d1 > tl && d2 > tl) || (d1 < -tl && d2 < -tl)) return 0;
  if (*face == current[0] && *other == std::abs(*bar)) return 0;
  int32_t found = 0, st = 0;
  double range[2];
  vshcbb(p1, p2, line, lower, upper, q1, q2, &tl, coplanar, &found, range, &st);
  if (found != 1) return 0;
  if (*coplanar != 0) {
    for (int o = 0; o < 2; ++o) {
      if (own_present[o] == 0) continue;
      const double* pl = own_planes + 4 * o;
      const double v1 = pl[0] * q1[0] + pl[1] * q1[1] + pl[2] * q1[2] + pl[3];
      const double v2 = pl[0] * q2[0] + pl[1] * q2[1] + pl[2] * q2[2] + pl[3];
      if (*face != current[0] ? (v1 <= 0 || v2 <= 0) : (v1 <= -tols[3] && v2 <= -tols[4])) return 0;
    }
  }
  if (1.0 - (range[1] - range[0]) <= 1.0e-12) {
    *all_covered = -1;
    return 0;
  }
  if (pieces[kHandle] == 0 || pieces[kCount] + 4 > pieces[kCap]) {
    if (!tab_room(base, pieces, pieces[kCount] + 4, 52)) return fail_icod(status, 36, 2, "VSHBCB");
  }
  double* list = base + pieces[kIndex];  // element 1
  int32_t n = pieces[kCount];
  if (n == 0) {
    list[0] = range[0];
    list[1] = range[1];
    pieces[kCount] = 2;
    return 0;
  }
  if (n == 2 && std::fabs(range[1] - list[0]) <= 1.0e-12) {
    list[0] = range[0];
    return 0;
  }
  if (n == 2 && std::fabs(range[0] - list[1]) <= 1.0e-12) {
    list[1] = range[1];
    return 0;
  }
  // The merge may write up to n + 2 entries: room for them was made above.
  const int32_t two = 2;
  const double tol = 1.0e-12, lo = 0.0, hi = 1.0;
  int32_t vis = -1;
  if (vshmer(list, &n, range, &two, &tol, &lo, &hi, &vis) != 0) *all_covered = -1;
  pieces[kCount] = n;
  return 0;
}
