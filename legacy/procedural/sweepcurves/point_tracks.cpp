// Section placement from point tracks: at each station of a batch, every
// point of a section of k curves of m points is found on its track where
// the track's sweep coordinate reaches the station's sweep parameter, the
// section is adjusted in its plane (joins between curves, translation,
// turn and stretch onto the frame's chord, fixed end sections, end
// tangents) and placed in the station's frame.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

#include "frame_tables.h"
#include "point_tracks.h"
#include "kov/legacy.h"
#include "kov/lxsyscomd.h"
#include "kov/sharedwords.h"
#include "kovlxmaths.h"
#include "kovlxsystem.h"
#include "kovlxsystem_stubs.h"
#include "kovsweepcurves.h"

namespace fr = kov::frames;

using namespace kov::tracks;

namespace {
constexpr int32_t kSteps = 20;  // Newton steps a point, across arcs
}  // namespace

int32_t repcr1(void* flags, void* tracks, double* context, int32_t* first, int32_t* count, int32_t* curves,
               int32_t* points, int32_t* status) {
  const auto* fb = static_cast<const unsigned char*>(flags);
  const auto* rec = static_cast<const int32_t*>(tracks);
  const auto* cb = reinterpret_cast<const unsigned char*>(context);
  const auto flag = [&](int b) { return (fb[b] & 1u) != 0; };
  const auto option = [&](int b) { return (cb[b] & 1u) != 0; };
  const int32_t n = *count, k = *curves, m = *points;
  *status = 36;
  const int32_t eight = 3, size = std::max(4 * m * k + 2 * k + 1, 1);
  int32_t index = 0, handle = 0;
  if (altes(dynar, &eight, &size, &index, &handle) != 0) return 0;
  *status = 0;
  double* work = kov::legacy_elem(reinterpret_cast<double*>(dynar), index);
  std::fill(work, work + size, 0.0);
  const int32_t np = k * m;
  // The work table: u of every point, v, join ratios 1..k+1, join flags,
  // and the arc and parameter of each point's last solution.
  double* u = work;
  double* v = work + np;
  double* ratio = work + 2 * np;  // ratio[c], c = 1 .. k + 1
  double* joined = ratio + k + 1; // joined[c - 1], c = 1 .. k
  double* arc_of = joined + k;
  double* t_of = arc_of + np;
  const Tracks tr{rec[0], rec[1], rec[2], rec[3]};
  for (int32_t q = 0; q < np; ++q) arc_of[q] = tr.first_arc;

  const bool b11 = option(11), b12 = option(12), b13 = option(13), b14 = option(14);
  const int32_t frame_reals = 3 * (3 + b11 + b12 + b13), laws = 1 + b12 + b13 + b14;
  const int32_t s = fr::first_slot(first);
  for (int32_t i = s + 1; i <= n; ++i)
    if (fr::law_value(*first + i - 1, laws, 1) < fr::law_value(*first + i - 2, laws, 1)) {
      *status = 23;
      detes(&handle);
      return 0;
    }
  const auto at = [&](int32_t c, int32_t p) { return m * (c - 1) + (p - 1); };
  const double tol1 = kov::shw::tolerance(1);
  bool joins_measured = false;
  for (int32_t i = s; i <= n; ++i) {
    const int32_t j = *first + i - 1;
    const double L = fr::law_value(j, laws, 1);
    const bool first_slot = i == 1, last_slot = i == n, inner = !first_slot && !last_slot;
    if (!read_section(tr, rec, 7, fb, k, m, L, first_slot, last_slot, {u, v, ratio, joined, arc_of, t_of}, kSteps)) {
      *status = 23;
      detes(&handle);
      return 0;
    }
    const bool fixed = k > 1 && ((first_slot && flag(3)) || (last_slot && flag(4)));
    const auto dist = [&](int32_t a, int32_t b) { return std::hypot(u[a] - u[b], v[a] - v[b]); };
    if (k > 1 && !fixed && !joins_measured) {
      bool complete = true;
      for (int32_t c = 2; c <= k; ++c) {
        if (joined[c - 1] != 0.0) continue;
        const double den = dist(at(c - 1, m), at(c - 1, m - 1));
        if (den <= tol1) {
          complete = false;
          continue;
        }
        ratio[c] = dist(at(c, 2), at(c, 1)) / den;
        joined[c - 1] = 1.0;
      }
      // The closure's ratio; its join counts as measured when curve 1's
      // first segment has a length.
      const double den = dist(at(1, 1), at(1, 2));
      if (den > tol1) {
        ratio[k + 1] = dist(at(k, m - 1), at(k, m)) / den;
        joined[0] = 1.0;
      }
      joins_measured = complete;
    }
    // The station's frame.
    const auto vec = [&](int32_t r) { return station_vector(j, frame_reals, r); };
    const V3 O = vec(1);
    V3 A = vec(4), B = vec(7);
    if (fixed) {
      for (int32_t q = 0; q < np; ++q) put_point(i, n, q, fixed_end(context, first_slot));
      if (i % 50 == 0) rescnt();
      continue;
    }
    // Placement in the section's plane.
    std::vector<double> pu(u, u + np), pv(v, v + np);
    if (option(8) || option(9)) {
      const double u0 = pu[at(1, 1)], v0 = pv[at(1, 1)];
      for (int32_t q = 0; q < np; ++q) pu[q] -= u0, pv[q] -= v0;
    }
    if (option(8)) {
      const double ul = pu[at(k, m)], vl = pv[at(k, m)], l = std::hypot(ul, vl);
      const double co = l > kFlat ? ul / l : 0.0, si = l > kFlat ? vl / l : 0.0;
      const double stretch = l > kFlat ? norm(A) / l : 0.0;
      for (int32_t q = 0; q < np; ++q) {
        const double x = co * pu[q] + si * pv[q], y = co * pv[q] - si * pu[q];
        pu[q] = x * stretch, pv[q] = y;
      }
      A = unit(A), B = unit(B);
    }
    std::vector<V3> P(static_cast<size_t>(np));
    for (int32_t q = 0; q < np; ++q) P[q] = add(O, add(mul(pu[q], A), mul(pv[q], B)));
    // End tangents.
    if (!flag(0) && !(k == 1 && m < 3) && inner && (b11 || b12 || b13)) {
      const TangentFrame tf{O,      add(O, A), unit(cross(A, B)), vec(10), vec(10), vec(13), fr::law_value(j, laws, 2),
                            fr::law_value(j, laws, b12 ? 3 : 2)};
      end_tangents(P, k, m, context, b11, b12, b13, tf);
    }
    for (int32_t q = 0; q < np; ++q) put_point(i, n, q, P[q]);
    if (i % 50 == 0) rescnt();
  }
  detes(&handle);
  return 0;
}
