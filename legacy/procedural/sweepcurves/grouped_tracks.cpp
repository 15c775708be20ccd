// Grouped section placement from point tracks: a section through several
// guide points at each station is read off its point tracks, its curves
// fall into groups, each group is turned and scaled between two
// consecutive guide points of the station, and the placed curves are
// joined with tangent continuity at the listed joins.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

#include "frame_tables.h"
#include "kov/kovcurves.h"
#include "kov/legacy.h"
#include "kov/lxsyscomd.h"
#include "kov/sharedwords.h"
#include "kovgeometry.h"
#include "kovlxmaths.h"
#include "kovlxsystem.h"
#include "kovlxsystem_stubs.h"
#include "kovsweepcurves.h"
#include "point_tracks.h"

namespace fr = kov::frames;
namespace cv = kov::curves;
using namespace kov::tracks;

namespace {
constexpr int32_t kSteps = 50;  // Newton steps a point, across arcs
constexpr int32_t kReals = 3;
}  // namespace

// Fills the output slots from first_slot to n, one station at a time: read_section gives the
// points (u, v) in the section's plane, each group is carried into space by its frame, the joins
// are smoothed inside a curve record, and put_point stores the outcome. Status 36 stands for
// unusable counts or a refused work table, 23 for falling law values or a section that could not
// be read.
int32_t repcr3(void* flags, void* tracks, double* context, int32_t* first, int32_t* count, int32_t* curves,
               int32_t* points, int32_t* status) {
  const auto* fb = static_cast<const unsigned char*>(flags);
  const auto* rec = static_cast<const int32_t*>(tracks);
  const auto* cb = reinterpret_cast<const unsigned char*>(context);
  // Only the lowest bit counts, so 1 and 0xFF both mean on.
  const auto flag = [&](int b) { return (fb[b] & 1u) != 0; };
  const auto option = [&](int b) { return (cb[b] & 1u) != 0; };
  const int32_t n = *count, k = *curves, m = *points, np = k * m;
  *status = 36;
  // The list has the layout that the guide-curve driver gives its wlcofi list: four track words,
  // G, the first curves of the G groups, J, the J joins, then the unsmoothed curves. With G = 2
  // and J = 1 the joins start at rec[8] and the unsmoothed curves at rec[9].
  const int32_t G = rec[4];
  if (k < 1 || m < 1 || G < 1 || G > k) return 0;
  // An arc takes a header word, 3 m coordinates and three more words, and the record has one word
  // in front: k = 2 and m = 4 give 16 words an arc and 33 in all.
  const int32_t arc_words = 3 * m + 4, record_words = k * arc_words + 1;
  const int32_t type = kReals, size = 4 * np + 2 * k + 2 + record_words;
  int32_t index = 0, handle = 0;
  if (altes(dynar, &type, &size, &index, &handle) != 0) return 0;
  *status = 0;
  double* work = kov::legacy_elem(reinterpret_cast<double*>(dynar), index);
  std::fill(work, work + size, 0.0);
  double* u = work;
  double* v = u + np;
  double* ratio = v + np;         // ratio[c], c = 1 .. k + 1
  double* joined = ratio + k + 1;  // joined[c - 1], c = 1 .. k
  double* arc_of = joined + k;
  double* t_of = arc_of + np;
  double* r = t_of + np;  // the space-curve record of the placed curves
  const Tracks tr{rec[0], rec[1], rec[2], rec[3]};
  // Set once, outside the station loop, so whatever read_section leaves in arc_of and t_of is
  // still there at the next station.
  for (int32_t q = 0; q < np; ++q) arc_of[q] = tr.first_arc;
  // Once the work table exists, each return has to go through here, or the table would stay
  // allocated.
  const auto done = [&](int32_t st) {
    *status = st;
    detes(&handle);
    return 0;
  };
  // The groups' first curves, the joins made by the outside routine, and
  // then the list of joins left unsmoothed.
  const auto group_first = [&](int32_t g) { return g > G ? k + 1 : rec[4 + g]; };
  const int32_t J = rec[5 + G];
  const int32_t* joins = rec + 6 + G;
  const int32_t unsmoothed = 6 + G + J;

  const bool b8 = option(8), b9 = option(9), b11 = option(11), b12 = option(12), b13 = option(13), b14 = option(14);
  // These block sizes have to agree with the point and real counts that the driver gives crbx21.
  // With G = 2 and only b11 on, a station has 5 vectors, so 15 reals, and one law value.
  const int32_t frame_reals = 3 * (G + 2 + b11 + b12 + b13), laws = 1 + b12 + b13 + b14;
  const int32_t s = fr::first_slot(first);
  // Neighbouring stations may share a law value but it must not fall: 0, 2, 2 passes, while 0, 2,
  // 1 ends the batch with 23.
  for (int32_t i = s + 1; i <= n; ++i)
    if (fr::law_value(*first + i - 1, laws, 1) < fr::law_value(*first + i - 2, laws, 1)) return done(23);
  const auto at = [&](int32_t c, int32_t p) { return m * (c - 1) + (p - 1); };
  const double tol3 = kov::shw::tolerance(3), join_tol = 10.0 * kov::shw::tolerance(1);
  const auto dist2 = [&](int32_t a, int32_t b) {
    const double du = u[a] - u[b], dv = v[a] - v[b];
    return du * du + dv * dv;
  };
  const auto in_unsmoothed = [&](int32_t c) {
    if (!flag(1)) return false;
    // The list carries no count. It ends at the first entry that is not greater than the one
    // before, so 2, 5, 0 names curves 2 and 5.
    for (int32_t w = unsmoothed, last = 0; rec[w] > last; last = rec[w++])
      if (rec[w] == c) return true;
    return false;
  };
  bool joins_measured = false;
  for (int32_t i = s; i <= n; ++i) {
    const int32_t j = *first + i - 1;
    const double L = fr::law_value(j, laws, 1);
    const bool first_slot = i == 1, last_slot = i == n, inner = !first_slot && !last_slot;
    if (!read_section(tr, rec, unsmoothed, fb, k, m, L, first_slot, last_slot, {u, v, ratio, joined, arc_of, t_of},
                      kSteps))
      return done(23);
    // The driver sets flags 3 and 4 when the strip's first or last guide is a point. The whole
    // section then collapses into the one point that fixed_end returns.
    const bool fixed = k > 1 && ((first_slot && flag(3)) || (last_slot && flag(4)));
    // Join ratios, group by group, until a slot has measured them all.
    if (k > 1 && !fixed && !joins_measured) {
      bool complete = true;
      for (int32_t g = 1; g <= G; ++g)
        for (int32_t c = group_first(g) + 1; c < group_first(g + 1); ++c) {
          if (joined[c - 1] != 0.0) continue;
          const double den = dist2(at(c - 1, m), at(c - 1, m - 1));
          // A last leg this short would give a meaningless ratio or a division by zero. The curve
          // stays unmarked and is tried again at the next station, while marked curves are
          // skipped.
          if (den <= tol3) {
            complete = false;
            continue;
          }
          // Length of the first leg after the join over the last leg before it: legs of 2 before
          // and 3 after give 1.5.
          ratio[c] = std::sqrt(dist2(at(c, 2), at(c, 1)) / den);
          joined[c - 1] = 1.0;
        }
      const double den = dist2(at(1, 1), at(1, 2));
      if (den > tol3) {
        ratio[k + 1] = std::sqrt(dist2(at(k, m - 1), at(k, m)) / den);
        joined[0] = 1.0;
      }
      joins_measured = complete;
    }
    const auto vec = [&](int32_t e) { return station_vector(j, frame_reals, 3 * (e - 1) + 1); };  // frame vector e
    // The space-curve record: k arcs of m interleaved control points.
    std::fill(r, r + record_words, 0.0);
    cv::set_header(r, 1, {static_cast<int16_t>(k), 0, 0, 0});
    // set_header counts words from 1 and r is indexed from 0, so the number that names an arc's
    // header there names its first coordinate here.
    const auto point_word = [&](int32_t c, int32_t p) { return cv::kCurveFirstArc + (c - 1) * arc_words + 3 * (p - 1); };
    for (int32_t c = 1; c <= k; ++c)
      cv::set_header(r, cv::kCurveFirstArc + (c - 1) * arc_words,
                     {static_cast<int16_t>(arc_words), static_cast<int16_t>(m), 0, 0});
    const auto place = [&](int32_t c, int32_t p, const V3& P) {
      for (int d = 0; d < 3; ++d) r[point_word(c, p) + d] = P[d];
    };
    const auto placed = [&](int32_t c, int32_t p) {
      const double* w = r + point_word(c, p);
      return V3{w[0], w[1], w[2]};
    };
    if (fixed) {
      const V3 P = fixed_end(context, first_slot);
      for (int32_t c = 1; c <= k; ++c)
        for (int32_t p = 1; p <= m; ++p) place(c, p, P);
    } else {
      // The groups are moved in copies, because u and v go back to read_section and must keep the
      // values it knows.
      std::vector<double> pu(u, u + np), pv(v, v + np);
      for (int32_t g = 1; g <= G; ++g) {
        const int32_t c0 = group_first(g), c1 = group_first(g + 1) - 1;
        const int32_t q0 = at(c0, 1), q1 = at(c0, 1) + (c1 - c0 + 1) * m;  // the group's points
        const bool several = G > 1, last_group = g == G;
        // In the group's plane: to its reference point, then turned and
        // scaled so that its last point comes to (1, 0).
        if (!(G == 1 && b8 && !b9)) {
          const int32_t ref = (g == 1 && several && b8 && !b9) ? at(c1, m) : q0;
          const double u0 = pu[ref], v0 = pv[ref];
          for (int32_t q = q0; q < q1; ++q) pu[q] -= u0, pv[q] -= v0;
          const bool turn = !b8 || (!(several && last_group) && (g != 1 || b9));
          const double ul = pu[at(c1, m)], vl = pv[at(c1, m)], l2 = ul * ul + vl * vl;
          if (turn && l2 >= 1e-9) {
            // A last point at (3, 4) gives l2 = 25, co = 0.12 and si = 0.16, which takes it to (1,
            // 0). Below 1e-9 the group is left as it is, since dividing by l2 would blow it up.
            const double co = ul / l2, si = vl / l2;
            for (int32_t q = q0; q < q1; ++q) {
              const double x = co * pu[q] + si * pv[q], y = co * pv[q] - si * pu[q];
              pu[q] = x, pv[q] = y;
            }
          }
        }
        // The group's frame.
        V3 F, E1, E2;
        if (!several) {
          F = vec(1), E1 = vec(2), E2 = vec(3);
        } else {
          // With several groups, (0, 0) lands on vector g + 1 and (1, 0) on vector g + 2, so
          // neighbouring groups meet at a guide point. At the ends, the next lines can put a
          // stored vector in place of this difference.
          F = vec(g + 1);
          E1 = sub(vec(g + 2), vec(g + 1));
          if (g == 1 && !b8 && !b9) F = vec(3), E1 = vec(2);
          if (last_group && !b8) E1 = vec(g + 2);
          const V3 N = unit(vec(1));
          const int32_t three = 3;
          parvis(N.data(), E1.data(), E2.data(), &three);
        }
        for (int32_t c = c0; c <= c1; ++c)
          for (int32_t p = 1; p <= m; ++p) {
            const int32_t q = at(c, p);
            place(c, p, add(F, add(mul(pu[q], E1), mul(pv[q], E2))));
          }
      }
    }
    // Tangent continuity at the listed joins.
    if (inner) {
      const int32_t two = 2, one = 1, no = 0, yes = 1;
      for (int32_t e = 0; e < J; ++e) {
        const int32_t c = joins[e];
        // Entry c names the join between curves c - 1 and c, so 1 or a number above k names no
        // join here.
        if (c <= 1 || c > k || in_unsmoothed(c)) continue;
        const int32_t join = c - 1;
        cocot1(r, r, &join_tol, &two, &one, &one, &no, &join);
      }
      if (flag(2)) cocot1(r, r, &join_tol, &two, &one, &one, &yes, &k);
    }
    std::vector<V3> P(static_cast<size_t>(np));
    for (int32_t c = 1; c <= k; ++c)
      for (int32_t p = 1; p <= m; ++p) P[at(c, p)] = placed(c, p);
    // End tangents, on the frame's guide points and the vectors after them.
    if (!fixed && !flag(0) && !(k == 1 && m < 3) && inner && (b11 || b12 || b13)) {
      const bool several = G > 1;
      const V3 start = several ? vec(2) : vec(1);
      const V3 end = several ? vec(G + 2) : add(vec(1), vec(2));
      const V3 normal = several ? unit(vec(1)) : unit(cross(vec(2), vec(3)));
      const TangentFrame tf{start,   end,     normal, vec(G + 3), vec(G + 3), vec(G + 4), fr::law_value(j, laws, 2),
                            fr::law_value(j, laws, b12 ? 3 : 2)};
      end_tangents(P, k, m, context, b11, b12, b13, tf);
    }
    for (int32_t q = 0; q < np; ++q) put_point(i, n, q, P[q]);
    if (i % 50 == 0) rescnt();
  }
  return done(0);
}
