// The contour closure tests of a four-sided support: its four sides, which
// exist, whether the support closes on itself, and whether each side lies
// in a plane with its neighbouring corners (a common planar cap closes it)
// or needs a face of its own; the ordering of a face's edges into sides.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <vector>

#include "kov/fail.h"
#include "kov/legacy.h"
#include "kov/lxsyscomd.h"
#include "kov/sharedwords.h"
#include "kovcdbentity.h"
#include "kovgeneration.h"
#include "kovgeometry.h"
#include "kovlxsystem.h"
#include "kovlxsystem_stubs.h"
#include "kovmaths_curves.h"
#include "kovmaths_numeric.h"
#include "kovtopology.h"
#include "primitive_records.h"
#include "profile_walk.h"

namespace {

// A failing step: status := code, the diagnostic to the trace hook under
// the routine's trace text at its own length ("CLOTU5  ;" is nine); 1.
int32_t fail_as(int32_t* status, int32_t code, int32_t diag, const char* tag) {
  *status = code;
  bftier(&diag, tag, static_cast<int32_t>(std::strlen(tag)));
  return 1;
}

using P3 = std::array<double, 3>;

// An element of type kRedirected is classed in tesclo by its subtype; kFace then selects the face
// branch and anything else is treated as a surface.
constexpr int32_t kFace = 6, kRedirected = 232;
constexpr int32_t kCurveRecord = 2, kRangeRecord = 3;

// No square root is taken, so the limits compared with it act as squared lengths: t1 * t1, or
// tolerance(4) as it stands.
double d2(const P3& a, const P3& b) {
  const double x = a[0] - b[0], y = a[1] - b[1], z = a[2] - b[2];
  return x * x + y * y + z * z;
}

// Mean plane of points; false when they lie on a point or a line.
bool mean_plane(const std::vector<P3>& p, double t2, double plane[4], double* dev) {
  // Needed before p[0] is touched. Callers receive the deviation in dev and accept the plane
  // themselves, when dev is below half of t2.
  if (p.empty()) return false;
  const int32_t ld = 3, n = static_cast<int32_t>(p.size());
  return plmoyn(p[0].data(), &ld, &n, &t2, &plane[0], &plane[1], &plane[2], &plane[3], dev) == 0;
}

// Units are doubles counted from 1, so unit 1 is the start of the record.
const double* unit_of(int32_t address, int32_t u) { return kov::shw::record(address) + (u - 1); }

// Words are 16-bit and counted from 1, four to a double: word 3 is read at byte 4 of the unit.
int32_t word16(const double* unit, int w) { return kov::load<int16_t>(unit, 2u * static_cast<unsigned>(w - 1)); }

// The arcs of a piecewise curve record from an arc range record: first and
// last arc numbers, the start parameter on the first, the end on the last.
struct Range {
  // t0 applies on arc first and t1 on arc last; when both are the same arc, they bound it
  // together.
  int32_t first = 0, last = 0;
  double t0 = 0.0, t1 = 1.0;
};
// The arc numbers share the first double and the parameters fill the next two, so a range record
// needs at least three units.
Range range_of(const double* r) { return {word16(r, 1), word16(r, 2), r[1], r[2]}; }

// The element that keeps a side curve's records 2 and 3: the curve itself
// (a curve on a support), or the geometry chained to a wire.
int32_t keeper_of(int32_t side) {
  // Having a range record is what marks the side itself as the keeper. If no geometry is found
  // either, the side is returned unchanged and the caller's own record lookup reports the failure.
  const int32_t three = kRangeRecord;
  int32_t address = 0, length = 0;
  if (adres1(&side, &three, &address, &length) == 0) return side;
  int32_t geometry = 0, type = 0;
  if (kov::gen::curve_geometry(side, &geometry, &type) != 0) return side;
  return geometry;
}

}  // namespace

// Samples one side arc by arc into points, drops repeated neighbours, then, if test is true,
// classes the side: 3 when its points span no plane, 1 when it is planar, 0 when it shrinks to one
// point. The buffer must hold the samples before repeats are dropped; tesclo sizes it with the
// same rule of at least three per arc.
int32_t clotu6(const int32_t* /*surface*/, const int32_t* side, const int32_t* test, const int32_t* /*mode*/,
               int32_t* count, double* points, int32_t* code, int32_t* status) {
  *status = 0;
  *count = 0;
  const char* tag = "CLOTU6;";
  const int32_t two = kCurveRecord, three = kRangeRecord;
  int32_t crv = 0, crv_len = 0, rng = 0, rng_len = 0;
  const int32_t keeper = keeper_of(*side);
  if (adres1(&keeper, &two, &crv, &crv_len) != 0) return fail_as(status, 27, 27 + 1000, tag);
  if (adres1(&keeper, &three, &rng, &rng_len) != 0 || rng_len < 3) return fail_as(status, 27, 27 + 2000, tag);
  const double* rec = unit_of(crv, 1);
  const Range r = range_of(unit_of(rng, 1));
  for (int32_t arc = r.first; arc <= r.last; ++arc) {
    int32_t at = 0;
    // at is a position in units counted from 1 inside the curve record, so it is checked against
    // the record's length before the arc header is read.
    if (adrarc(rec, &arc, &at) != 0 || at < 1 || at > crv_len) return fail_as(status, 27, 27 + 1000, tag);
    // The arc's sample count, and its middle point at least: a straight
    // side of two points would give no plane with one corner.
    const int32_t n = std::max(word16(rec + (at - 1), 3), 3);
    // Inner arcs run over 0 to 1. With arcs 2 to 4, t0 = 0.25 and t1 = 0.5, arc 2 covers 0.25 to
    // 1, arc 3 covers 0 to 1 and arc 4 covers 0 to 0.5.
    const double a = arc == r.first ? r.t0 : 0.0, b = arc == r.last ? r.t1 : 1.0;
    std::vector<double> ts(static_cast<std::size_t>(n));
    // Both ends are sampled: n = 3 from 0.25 to 1 gives 0.25, 0.625 and 1. An arc's last sample
    // therefore meets the next arc's first one, which the pass below removes.
    for (int32_t k = 0; k < n; ++k) ts[static_cast<std::size_t>(k)] = n == 1 ? a : a + (b - a) * k / (n - 1);
    // The arc's points in model space: the curve on its support evaluated.
    const int32_t kind = 1;
    int32_t st = 0;
    if (ypreva(side, &arc, &n, ts.data(), &kind, points + 3 * *count, &st) != 0) return fail_as(status, 27, 27 + 1000, tag);
    *count += n;
  }
  // Coinciding neighbours (the junction of two arcs) count once.
  int32_t kept = 0;
  // Compacts in place: kept does not pass k, so no point is overwritten before it is read. Two
  // arcs of three samples with an identical junction leave five points.
  for (int32_t k = 0; k < *count; ++k) {
    const P3 p{points[3 * k], points[3 * k + 1], points[3 * k + 2]};
    if (kept > 0) {
      const P3 q{points[3 * (kept - 1)], points[3 * (kept - 1) + 1], points[3 * (kept - 1) + 2]};
      // Only exactly equal coordinates count as a repeat; points that are merely close both stay.
      if (d2(p, q) == 0.0) continue;
    }
    std::copy(p.begin(), p.end(), points + 3 * kept++);
  }
  *count = kept;
  if (kov::is_true(*test) && *count >= 2) {
    std::vector<P3> pts;
    for (int32_t k = 0; k < *count; ++k) pts.push_back({points[3 * k], points[3 * k + 1], points[3 * k + 2]});
    double plane[4], dev = 0.0;
    // The fit is accepted at half the tolerance, the same limit that clotu4 and clotu7 use. A side
    // that spans a plane but strays further from it is a failure here, not a code.
    const double t2 = kov::gen::tolerance(2);
    if (!mean_plane(pts, t2, plane, &dev)) {
      *code = 3;
    } else if (0.5 * t2 > dev) {
      *code = 1;
    } else {
      const int32_t bad = 23, one = 1;
      solfc4(&bad, side, &one);
      return fail_as(status, 23, 23 + 3000, tag);
    }
  } else if (kov::is_true(*test) && *count == 1) {
    *code = 0;
  }
  return 0;
}

// For corners that lie on one line, finds the two outermost ones and turns that pair into the side
// from which clotu4 starts its round. Corners are numbered from 1 and m is their count.
int32_t clotu5(const double* t2, const double* corners, double* /*written*/, const int32_t* m, int32_t* code,
               int32_t* status) {
  *status = 0;
  *code = 0;
  const char* tag = "CLOTU5  ;";
  const int32_t ld = 3;
  double line[6];
  // The first three values of line are used below as its direction.
  if (drmoyn(corners, &ld, m, t2, line) != 0) return fail_as(status, 23, 23 + 1000, tag);
  // The axis of the smallest (signed) component of the line's direction.
  int k = 0;
  for (int j = 1; j < 3; ++j)
    if (line[j] < line[k]) k = j;
  std::vector<int32_t> tags(static_cast<std::size_t>(*m));
  for (int32_t i = 0; i < *m; ++i) tags[static_cast<std::size_t>(i)] = i + 1;
  // Sorts corner numbers, not coordinates. Being stable, it leaves corners with equal coordinates
  // in number order, so the two ends do not depend on the sort's implementation.
  std::stable_sort(tags.begin(), tags.end(), [&](int32_t a, int32_t b) {
    return corners[3 * (a - 1) + k] < corners[3 * (b - 1) + k];
  });
  // The product identifies the end pair whichever way the line runs: 1 and 2 give 2, 2 and 3 give
  // 6, 3 and 4 give 12, 1 and 4 give 4. Coordinates 0, 10, 4 on axis k sort as 1, 3, 2, so 1 * 2 =
  // 2 selects side 1. Corners 2 and 4 give 8, which is refused.
  switch (tags.front() * tags.back()) {
    case 2: *code = 1; break;
    case 6: *code = 2; break;
    case 3: case 12: *code = 3; break;
    case 4: *code = 4; break;
    default: return fail_as(status, 23, 23 + 2000, tag);
  }
  return 0;
}

namespace {

// Where a point lies against a closed planar polygon of the plane's
// normal: 1 inside, -1 outside, 0 on it (within t).
int32_t klyfa0(const P3& q, const std::vector<P3>& poly, const double plane[4], double t) {
  // Project onto the plane's two axes of the largest normal component.
  int drop = 0;
  // Dropping the axis on which the normal is largest keeps the projected polygon from collapsing
  // to a line.
  for (int j = 1; j < 3; ++j)
    if (std::fabs(plane[j]) > std::fabs(plane[drop])) drop = j;
  const int a = (drop + 1) % 3, b = (drop + 2) % 3;
  bool inside = false;
  const std::size_t n = poly.size();
  // j trails i by one and starts at the last vertex, so the edge that closes the polygon is tested
  // too.
  for (std::size_t i = 0, j = n - 1; i < n; j = i++) {
    const P3 &p = poly[i], &r = poly[j];
    // On the segment?
    const double ex = r[a] - p[a], ey = r[b] - p[b], fx = q[a] - p[a], fy = q[b] - p[b];
    const double len2 = ex * ex + ey * ey;
    // A closed side's first and last points may coincide, giving an edge of no length; skipping it
    // avoids a division by zero.
    if (len2 > 0.0) {
      // The clamp keeps the nearest point within the edge's ends, so a point beyond an end is
      // measured to that vertex. Distances are taken in the projection and can be shorter than in
      // space.
      const double s = std::clamp((fx * ex + fy * ey) / len2, 0.0, 1.0);
      const double dx = fx - s * ex, dy = fy - s * ey;
      if (dx * dx + dy * dy < t * t) return 0;
    }
    // Counts crossings to the right of q; an odd number means inside. For the square from (0,0) to
    // (4,4) and q = (1,1), only the edge at 4 toggles. The strict comparison on both ends counts a
    // vertex at q's height once where the outline passes through it, and also ensures r[b] - p[b]
    // is not zero.
    if ((p[b] > q[b]) != (r[b] > q[b]) && q[a] < (r[a] - p[a]) * (q[b] - p[b]) / (r[b] - p[b]) + p[a])
      inside = !inside;
  }
  return inside ? 1 : -1;
}

}  // namespace

// Compares two closed sides lying in one plane to see whether one contour surrounds the other, and
// writes codes for those two sides only. closed_sides holds side numbers from 1, while firsts
// holds point offsets from 0.
int32_t clotu7(const double* t2, const int32_t* closed_sides, const int32_t* closed_count, const int32_t* flat_count,
               const double* points, const int32_t* firsts, const int32_t* counts, int32_t* codes,
               int32_t* status) {
  *status = 0;
  const char* tag = "CLOTU7;";
  // Planar open sides beside the closed ones are refused, so clotu4 fails when its two runs are
  // one closed side and one planar run.
  if (*flat_count > 0) return fail_as(status, 23, 23 + 4000, tag);
  // Must precede the loop, which reads two entries of closed_sides.
  if (*closed_count < 2) return fail_as(status, 23, 23 + 1000, tag);
  std::vector<P3> set;
  std::vector<P3> side[2];
  for (int k = 0; k < 2; ++k) {
    const int32_t s = closed_sides[k] - 1;
    for (int32_t i = 0; i < counts[s]; ++i) {
      const double* p = points + 3 * (firsts[s] + i);
      side[k].push_back({p[0], p[1], p[2]});
    }
    set.insert(set.end(), side[k].begin(), side[k].end());
  }
  double plane[4], dev = 0.0;
  // One plane is fitted to both contours together, so two parallel planar contours at different
  // heights do not pass the next test.
  if (!mean_plane(set, *t2, plane, &dev)) return fail_as(status, 23, 23 + 2000, tag);
  // Without a common plane there is no nesting to decide: this is a success and the codes stay as
  // they came in.
  if (!(0.5 * *t2 > dev)) return 0;
  if (side[0].empty() || side[1].empty()) return fail_as(status, 23, 23 + 1000, tag);
  // One sample near the middle stands for its whole contour: index 2 of five points, index 1 of
  // four.
  const P3 m0 = side[0][(side[0].size() + 1) / 2 - 1], m1 = side[1][(side[1].size() + 1) / 2 - 1];
  const double t = kov::gen::tolerance(1);
  const int32_t a = klyfa0(m0, side[1], plane, t), b = klyfa0(m1, side[0], plane, t);
  int32_t& first = codes[closed_sides[0] - 1];
  int32_t& second = codes[closed_sides[1] - 1];
  // The first contour lies in the second: the surrounding side gets 5 and the surrounded one 6.
  // The next branch is the mirror case.
  if (a == 1 && b == -1) {
    second = 5;
    first = 6;
  } else if (a == -1 && b == 1) {
    second = 6;
    first = 5;
  } else if (a == 1 && b == 1) {
    first = second = 4;
  } else if (a == 0 || b == 0) {
    // A middle point within t of the other contour leaves the nesting undecided. Two contours
    // outside each other match no branch and keep their codes.
    return fail_as(status, 23, 23 + 3000, tag);
  }
  return 0;
}

// Goes round the present sides and fits a plane to each open side's points plus the corners still
// needed, deciding between codes 4 and 1. On entry codes holds clotu6's results: sides with 2 are
// left out and a 3 is preserved. The sides must already run head to tail, because a side's first
// point is taken as its corner.
int32_t clotu4(const double* points, const int32_t* firsts, const int32_t* counts, const int32_t* absent,
               const int32_t* closed, const int32_t* closed_u, const int32_t* closed_v, int32_t* codes,
               int32_t* skew, int32_t* status) {
  *status = 0;
  *skew = 0;
  const char* tag = "CLOTU4;";
  (void)absent;
  const double t1 = kov::gen::tolerance(1), t2 = kov::gen::tolerance(2), t4 = kov::gen::tolerance(4);
  const bool is_closed = kov::is_true(*closed), cu = kov::is_true(*closed_u), cv = kov::is_true(*closed_v);
  // The limit for a side meeting itself: the square of t1 on a closed support, t4 otherwise.
  const double dd = is_closed ? t1 * t1 : t4;
  auto point = [&](int32_t s, int32_t i) {
    const double* p = points + 3 * (firsts[s - 1] + i);
    return P3{p[0], p[1], p[2]};
  };
  std::vector<int32_t> present;
  for (int32_t s = 1; s <= 4; ++s)
    if (codes[s - 1] != 2) present.push_back(s);
  const int32_t k_count = static_cast<int32_t>(present.size());
  std::vector<P3> corners;
  for (int32_t s : present) {
    // Sides 1 and 3 run along u and sides 2 and 4 along v, so closure in that direction makes them
    // loops whose start point is no corner.
    const bool seam = !is_closed && (((s == 1 || s == 3) && cu) || ((s == 2 || s == 4) && cv));
    if (!seam && counts[s - 1] > 0) corners.push_back(point(s, 0));
  }
  const int32_t m = static_cast<int32_t>(corners.size());
  // a says that corner c2 joins a side's plane test, b that c3 does. Two corners or fewer offer no
  // further corner to add, and three offer just one.
  bool a = true, b = true, corners_skew = false;
  if (m <= 2) a = b = false;
  if (m == 3) b = false;
  int32_t start = 1;
  if (m >= 3) {
    double plane[4], dev = 0.0;
    // Corners on one line span no plane; clotu5 then chooses the starting side instead of side 1.
    if (!mean_plane(corners, t2, plane, &dev)) {
      a = b = false;
      int32_t st = 0;
      std::vector<double> flat;
      for (const P3& c : corners) flat.insert(flat.end(), c.begin(), c.end());
      std::vector<double> copy = flat;
      if (clotu5(&t2, flat.data(), copy.data(), &m, &start, &st) != 0) return fail_as(status, st, st + 4000, tag);
    } else {
      corners_skew = dev > 0.5 * t2;
    }
  }
  *skew = corners_skew ? -1 : 0;
  std::vector<int32_t> found(4, -1), flat_list, closed_list;
  int32_t runs = 0;
  bool open_flat = false, previous_flat_open = false;
  auto corner = [&](int32_t c) { return corners[static_cast<std::size_t>(c - 1)]; };
  // If start is not among the present sides, find gives the end position and the remainder turns
  // it into 0. The max avoids a remainder by zero when no side is present.
  const int32_t first_pos = std::max<int32_t>(
      0, static_cast<int32_t>(std::find(present.begin(), present.end(), start) - present.begin()) % std::max(k_count, 1));
  for (int32_t step = 0; step < k_count; ++step) {
    const int32_t pos = (first_pos + step) % k_count + 1;  // 1-based position among the present sides
    const int32_t s = present[static_cast<std::size_t>(pos - 1)];
    // A side at position pos runs from corner pos to pos + 1, so these are the two corners it does
    // not touch. With four corners, position 1 takes 3 and 4, while position 3 gives 5 and 6,
    // wrapped to 1 and 2.
    int32_t c2 = pos + 2, c3 = pos + 3;
    if (m > 0) {
      if (c2 > m) c2 -= m;
      if (c3 > m) c3 -= m;
    }
    // With skew corners the four cannot share a plane, so position 3 begins a new run and tests
    // against one further corner again.
    if (corners_skew && pos == 3) {
      b = false;
      a = true;
      open_flat = false;
      previous_flat_open = false;
    }
    const int32_t n = counts[s - 1];
    if (n < 1) continue;
    const P3 p = point(s, 0), q = point(s, n - 1);
    // A side that returns to its own start is a contour by itself: it gets 4, counts as a run and
    // ends any run of planar sides.
    if (d2(p, q) < dd) {
      found[static_cast<std::size_t>(s - 1)] = 4;
      closed_list.push_back(s);
      ++runs;
      open_flat = previous_flat_open = false;
    } else {
      const bool have2 = m > 0 && c2 >= 1 && c2 <= m, have3 = m > 0 && c3 >= 1 && c3 <= m;
      // Drops c3 when it coincides with a side end or with c2 and so adds no new position. The
      // have tests come first because corner() does not check its number. b and a outlive this
      // pass, so a dropped corner stays dropped for later sides, save for the reset at position 3.
      if (b && (!have3 || d2(q, corner(c3)) < t4 || !have2 || d2(corner(c2), corner(c3)) < t4 ||
                d2(p, corner(c3)) < t4))
        b = false;
      if (a && (!have2 || d2(p, corner(c2)) < t4 || d2(q, corner(c2)) < t4)) a = false;
      std::vector<P3> set;
      // After a planar side the first point is left out, since it is where the previous side
      // ended.
      for (int32_t i = previous_flat_open ? 1 : 0; i < n; ++i) set.push_back(point(s, i));
      if (a) set.push_back(corner(c2));
      if (b) set.push_back(corner(c3));
      if (!set.empty() && d2(set.front(), q) < t4 && set.size() > 1) set.pop_back();
      double plane[4], dev = 0.0;
      if (!mean_plane(set, t2, plane, &dev)) {
        // A straight side (code 3) keeps its code: its points alone span
        // no plane once the corners are left out of its set.
        if (m != 2 && codes[s - 1] != 3) return fail_as(status, 23, 23 + 2000, tag);
        // open_flat is left alone here, so a straight side does not break a run of planar sides.
        previous_flat_open = false;
      } else if (0.5 * t2 > dev) {
        flat_list.push_back(s);
        // Neighbouring planar sides share one run: four in a row count 1, whereas planar,
        // non-planar, planar count 3.
        if (!open_flat) {
          ++runs;
          open_flat = true;
        }
        if (m != 2) {
          found[static_cast<std::size_t>(s - 1)] = 4;
        } else if (flat_list.size() == 1) {
          found[static_cast<std::size_t>(s - 1)] = 1;
        } else if (flat_list.size() == 2) {
          // With two corners no corner backs up the plane test, so a lone planar side gets 1; a
          // second one raises both to 4, and a third is refused.
          for (int32_t f : flat_list) found[static_cast<std::size_t>(f - 1)] = 4;
        } else {
          return fail_as(status, 23, 23 + 5000, tag);
        }
        previous_flat_open = true;
      } else {
        // The side leaves the plane of its added corners, or its own when there are none, so it
        // stands alone with code 1.
        found[static_cast<std::size_t>(s - 1)] = 1;
        ++runs;
        open_flat = previous_flat_open = false;
      }
    }
    // After the first side handled, three corners need no further corner test. With four, b serves
    // only that first side, and a lasts beyond position 1 in no case except the restart at
    // position 3.
    if (m == 3 || (m == 4 && corners_skew) || (m == 4 && pos >= 2)) a = false;
    if (m == 4) b = false;
  }
  if (runs > k_count) return fail_as(status, 23, 23 + 6000, tag);
  // Two runs, at least one of them a closed side, may be nested contours.
  if (!closed_list.empty() && runs == 2) {
    const int32_t nc = static_cast<int32_t>(closed_list.size()), nflat = static_cast<int32_t>(flat_list.size());
    // Works on a copy in which undecided sides, marked -1, take their incoming codes; found is
    // replaced only if clotu7 succeeds.
    std::vector<int32_t> result(found);
    for (int32_t s = 1; s <= 4; ++s)
      if (result[static_cast<std::size_t>(s - 1)] < 0) result[static_cast<std::size_t>(s - 1)] = codes[s - 1];
    int32_t st = 0;
    if (clotu7(&t2, closed_list.data(), &nc, &nflat, points, firsts, counts, result.data(), &st) != 0)
      return fail_as(status, st, st + 3000, tag);
    found = result;
  }
  // Straight sides keep 3 whatever was found, and undecided sides keep their incoming code.
  for (int32_t s : present)
    if (codes[s - 1] != 3 && found[static_cast<std::size_t>(s - 1)] >= 0) codes[s - 1] = found[static_cast<std::size_t>(s - 1)];
  return 0;
}

namespace {

// The one body of lrtraj and lrtrai: the face's edges (up to 4) in side
// order with their records and orientations.
int32_t order_edges(const int32_t* face, int32_t lowest, int32_t highest, int32_t* edges, int32_t* extra,
                    int32_t* curves, int32_t* ranges, int32_t* senses, int32_t* count, int32_t* status) {
  *status = 0;
  *count = 0;
  const char* tag = "LRTRAI  ";
  auto refuse = [&](int32_t code) {
    *status = code;
    // Unlike fail_as, a refusal returns 0 from the routine, so callers must test status and not
    // the return value.
    bftier(&code, tag, 8);
    return 0;
  };
  const int32_t two = 2, three = 3;
  int32_t address = 0, length = 0;
  if (adres1(face, &two, &address, &length) != 0) return refuse(27);
  const double* rec = unit_of(address, 1);
  if (word16(rec, 1) != 1) return refuse(371);
  const int32_t n = word16(rec, 2);
  // Bounds the edge count before the four-slot arrays are filled; lrtraj admits 0 to 4 edges,
  // lrtrai 3 or 4.
  if (n < lowest || n > highest) return refuse(319);
  int32_t ids[4] = {}, crv[4] = {}, rng[4] = {}, k = 0;
  int32_t cursor = 0, next = 0, code = 0, edge = 0;
  // The walk ends at four edges, a failed read, a zero edge or a zero next position, so the count
  // returned is the number actually read.
  while (k < 4 && lecpsu(face, &cursor, &next, &code, &edge) == 0 && edge != 0) {
    cursor = next;
    int32_t st = 0, l = 0;
    if (giurec(&edge, &ids[k], &st) != 0) return refuse(27);
    if (adres1(&edge, &two, &crv[k], &l) != 0 || adres1(&edge, &three, &rng[k], &l) != 0) return refuse(27);
    ++k;
    if (next == 0) break;
  }
  // The end points of each edge in the global parameter plane.
  auto end_point = [&](int32_t e, bool at_start, double uv[2]) {
    const double* c = unit_of(crv[e], 1);
    // Reads the arc at the chosen end of the range: its header gives the coefficient count nc, the
    // following unit the patch numbers, then come nc coefficients for u and nc for v.
    const Range r = range_of(unit_of(rng[e], 1));
    int32_t arc = at_start ? r.first : r.last, at = 0;
    adrarc(c, &arc, &at);
    const double* h = c + (at - 1);
    const int32_t nc = word16(h, 2);
    const double t = at_start ? r.t0 : r.t1;
    // Patch number plus local parameter less 1 puts edges on different patches on one scale: patch
    // 2 at 0.25 becomes 1.25.
    const double i = word16(h + 1, 1), j = word16(h + 1, 2);
    uv[0] = i + cor(h + 2, &nc, &t) - 1.0;
    uv[1] = j + cor(h + 2 + nc, &nc, &t) - 1.0;
  };
  int32_t st = 0;
  std::vector<int32_t> all(static_cast<std::size_t>(std::max(2 * n, 8)), 0);
  sensfa(face, all.data(), &st);
  *status = st;
  int32_t s[4] = {};
  for (int32_t e = 0; e < k; ++e) s[e] = all[static_cast<std::size_t>(e)];
  // Turns the first three entries of the parallel arrays together, leaving the fourth: -1 makes A,
  // B, C into B, C, A, and +1 makes it C, A, B.
  auto rotate = [&](int direction) {
    auto turn = [&](int32_t* v) {
      if (direction < 0) std::rotate(v, v + 1, v + 3);
      else std::rotate(v, v + 2, v + 3);
    };
    turn(ids);
    turn(crv);
    turn(rng);
    turn(s);
    if (extra) turn(extra);
  };
  // Three edges leave one side of the four collapsed. The widest gap between one edge's end and
  // the next one's start, in the parameter plane, shows where that side belongs.
  if (k == 3) {
    double gap[3];
    for (int32_t e = 0; e < 3; ++e) {
      double a[2], b[2];
      // A negative sense means the edge is traversed backwards, so its leaving end is the start of
      // its range; the next edge's entering end is chosen the opposite way.
      end_point(e, s[e] < 0, a);
      end_point((e + 1) % 3, s[(e + 1) % 3] >= 0, b);
      gap[e] = (a[0] - b[0]) * (a[0] - b[0]) + (a[1] - b[1]) * (a[1] - b[1]);
    }
    const int32_t largest = static_cast<int32_t>(std::max_element(gap, gap + 3) - gap) + 1;
    // Either turn brings the widest gap between the first and second edges, where it already lies
    // when largest is 1. A gap after B becomes B, gap, C, A.
    if (largest == 2) rotate(-1);
    if (largest == 3) rotate(+1);
  }
  unsigned char flags[8] = {};
  pptfax(face, flags, &st);
  // With the flag bit clear the round is reversed: swapping entries 1 and 3 turns A, B, C, D into
  // C, B, A, D, and the senses change sign to match the new direction.
  if ((flags[0] & 1u) == 0) {
    std::swap(ids[0], ids[2]);
    std::swap(crv[0], crv[2]);
    std::swap(rng[0], rng[2]);
    std::swap(s[0], s[2]);
    if (extra) std::swap(extra[0], extra[2]);
    for (int32_t& x : s) x = -x;
  }
  // Four slots are written whatever the count; the arrays start at zero, so slots without an edge
  // stay 0.
  for (int32_t e = 0; e < 4; ++e) {
    curves[e] = crv[e];
    ranges[e] = rng[e];
    senses[e] = s[e];
    if (edges) edges[e] = ids[e];
  }
  *count = k;
  return 0;
}

}  // namespace

int32_t lrtraj(const int32_t* face, const int32_t* /*spare*/, int32_t* curves, int32_t* ranges, int32_t* senses,
               int32_t* count, int32_t* edges, int32_t* status) {
  return order_edges(face, 0, 4, edges, nullptr, curves, ranges, senses, count, status);
}

// extra is the caller's array of values per edge, in the face's edge order. It is permuted in
// place with the edges so that entries still match.
int32_t lrtrai(const int32_t* face, const int32_t* /*spare*/, int32_t* extra, int32_t* curves, int32_t* ranges,
               int32_t* senses, int32_t* count, int32_t* status) {
  return order_edges(face, 3, 4, nullptr, extra, curves, ranges, senses, count, status);
}

// Obtains up to four sides, from a surface's boundary or a face's edges, samples them head to tail
// into one table and has clotu4 set the codes. For a surface, a successful call hands newly
// created curves to the caller in sides, and side_count is the highest present side number, not a
// tally: sides 1 and 3 alone give 3. keep matters only for faces.
int32_t tesclo(const int32_t* element, const int32_t* keep, int32_t* absent, int32_t* codes, int32_t* closed,
               int32_t* closed_u, int32_t* closed_v, int32_t* skew, int32_t* sides, int32_t* side_count,
               int32_t* status) {
  *status = 0;
  const char* tag = "TESCLO;";
  // Logical values are -1 for true and 0 for false, so the sides start out absent.
  for (int k = 0; k < 4; ++k) {
    absent[k] = -1;
    codes[k] = 0;
    sides[k] = 0;
  }
  *closed = *closed_u = *closed_v = *skew = 0;
  *side_count = 0;
  int32_t orient[4] = {}, modes[4] = {};
  // In these descriptors slot 2 is the requested size, slot 1 the place of the storage and slot 0
  // the value that detes releases; a zero slot 0 means there is nothing to release.
  int32_t points_t[5] = {0, 1, 0, 0, 3}, scratch_t[5] = {0, 1, 0, 0, 3};
  const double t1 = kov::gen::tolerance(1);
  // The temporary curves of a surface's sides: the caller's on success,
  // erased when the tests fail.
  int32_t temporary[4] = {}, nt = 0;
  // Exits after this point go through here so that the temporary storage is released. Step 0 is
  // success; otherwise the diagnostic combines both numbers, with code 36 at step 12 giving 12036.
  auto end = [&](int32_t code, int32_t step) {
    if (points_t[0] != 0) detes(&points_t[0]);
    if (scratch_t[0] != 0) detes(&scratch_t[0]);
    if (step == 0) return 0;
    kov::gen::erase_curves(temporary, nt);
    for (int k = 0; k < 4; ++k) {
      sides[k] = 0;
      absent[k] = -1;
    }
    *side_count = 0;
    return fail_as(status, code, code + 1000 * step, tag);
  };
  int32_t type = 0, subtype = 0, st = 0;
  lectyp(element, &type, &subtype);
  if (type == kRedirected) type = subtype;
  int32_t surface = *element;
  if (type != kFace) {
    // A surface: its corners, its closure, its four boundary iso-curves.
    int32_t word = 0, address = 0, nu = 0, nv = 0;
    // Success is 1 here, unlike the surrounding calls, where it is 0.
    if (adrsur(element, &word, &address, &nu, &nv) != 1) return end(202, 1);
    auto corner = [&](int32_t i, int32_t j, double u, double v) {
      const int32_t at[2] = {i, j}, one = 1, kind = 1;
      const double uv[2] = {u, v};
      P3 p{0, 0, 0};
      int32_t est = 0;
      ypreva(element, at, &one, uv, &kind, p.data(), &est);
      return p;
    };
    const P3 p00 = corner(1, 1, 0, 0), p10 = corner(nu, 1, 1, 0), p11 = corner(nu, nv, 1, 1),
             p01 = corner(1, nv, 0, 1);
    // Closure in a direction needs both pairs of facing corners to coincide. Matching corners
    // alone do not prove that the edges between them match, so closed also needs surclo's
    // agreement.
    const bool cu = d2(p00, p10) < t1 * t1 && d2(p11, p01) < t1 * t1;
    const bool cv = d2(p00, p01) < t1 * t1 && d2(p10, p11) < t1 * t1;
    *closed_u = cu ? -1 : 0;
    *closed_v = cv ? -1 : 0;
    int32_t id = 0, kind = 0;
    if (giurec(element, &id, &st) != 0) return end(14, 17);
    if (surclo(&id, &kind, &st) != 0 || st != 0) return end(st, 18);
    *closed = ((kind == 3 && cu && cv) || (kind == 1 && cu) || (kind == 2 && cv)) ? -1 : 0;
    scratch_t[2] = 6 * std::max(nu, nv) + 1 + 8;
    if (altes(data, &scratch_t[4], &scratch_t[2], &scratch_t[1], &scratch_t[0]) != 0) return end(36, 3);
    double* iso = kov::legacy_elem(data, scratch_t[1]);
    // Side 1 v = 0 (row 1), side 2 u = 1 (last column), side 3 v = 1 (last
    // row), side 4 u = 0 (first column).
    const struct {
      // Iso-curves follow the rising parameter, so sides 3 and 4 carry sense -1. The round is then
      // (0,0), (1,0), (1,1), (0,1) and back, as clotu4's corners require.
      int32_t direction, patch;
      double value;
      int32_t sense, mode;
    } edge[4] = {{0, 1, 0.0, 1, 1}, {1, nu, 1.0, 1, 0}, {0, nv, 1.0, -1, 1}, {1, 1, 0.0, -1, 0}};
    for (int k = 0; k < 4; ++k) {
      int32_t length = 0, info = 0;
      if (areiso(element, &edge[k].direction, &edge[k].value, &edge[k].patch, iso, &length, &info) != 0) continue;
      // The first value is the point count and the coordinates follow in threes. If they lie
      // within t1 of the first point, the side has collapsed and remains absent.
      const int32_t n = static_cast<int32_t>(iso[0]);
      bool single = true;
      for (int32_t i = 1; i < n && single; ++i)
        if (d2({iso[1], iso[2], iso[3]}, {iso[1 + 3 * i], iso[2 + 3 * i], iso[3 + 3 * i]}) >= t1 * t1) single = false;
      if (single) continue;
      std::vector<double> rec(static_cast<std::size_t>(1 + 10 * std::max(n - 1, 1) + 8), 0.0);
      int32_t rlen = 0;
      if (wlarcr(iso, &length, rec.data(), &rlen, &st) != 0) return end(st, 4 + k);
      const int32_t arcs = kov::load<int16_t>(rec.data(), 0) ;
      // Builds a range record in the layout range_of reads, covering the whole curve: arcs 1 to
      // arcs, parameters 0 to 1.
      double range[3] = {0, 0, 1.0};
      kov::store<int16_t>(range, 0, 1);
      kov::store<int16_t>(range, 2, static_cast<int16_t>(std::max(arcs, 1)));
      const int32_t zero = 0;
      int32_t curve = 0;
      if (dftcrv(&zero, &zero, &zero, &rlen, rec.data(), range, &curve, &st) != 0) return end(st, 4 + k);
      sides[k] = curve;
      // Recorded as soon as the curve exists, so that a later failure erases it.
      temporary[nt++] = curve;
      absent[k] = 0;
      orient[k] = edge[k].sense;
      modes[k] = edge[k].mode;
      *side_count = k + 1;
    }
  } else {
    int32_t kind = 0, address = 0, length = 0;
    const int32_t two = 2;
    if (recfon(element, &surface, &kind) != 0 || adres1(&surface, &two, &address, &length) != 0) return end(27, 8);
    int32_t n = 0;
    lectp0(element, &n);
    std::vector<int32_t> list(static_cast<std::size_t>(std::max(n, 1)), 0);
    if (n > 0) lectp1(element, &n, list.data());
    // Must come before the loop, since sides and orient have four slots.
    if (n > 4) return end(319, 16);
    for (int32_t k = 0; k < n; ++k) {
      int32_t id = 0;
      giurec(&list[static_cast<std::size_t>(k)], &id, &st);
      sides[k] = list[static_cast<std::size_t>(k)];
      orient[k] = 1;
    }
    // Faces with two edges keep their listed order and forward orientation; others take the order
    // and senses from lrtraj.
    if (n != 2) {
      int32_t crv[4] = {}, rng[4] = {}, sen[4] = {}, count = 0, ids[4] = {};
      const int32_t spare = 0;
      lrtraj(element, &spare, crv, rng, sen, &count, ids, &st);
      if (st != 0) return end(st, 16);
      for (int32_t k = 0; k < 4; ++k) {
        int32_t e = 0;
        sides[k] = 0;
        // lrtraj returns edge identifiers, which are converted back to addresses here; an edge
        // that cannot be converted leaves 0.
        if (k < count && giucnz(&ids[k], &e, &st) == 0) sides[k] = e;
        orient[k] = sen[k] < 0 ? -1 : 1;
      }
      n = count;
    }
    // Unless keep is true, a four-sided face starts from its second edge: 1, 2, 3, 4 becomes 2, 3,
    // 4, 1.
    if (!kov::is_true(*keep) && n == 4) {
      std::rotate(sides, sides + 1, sides + 4);
      std::rotate(orient, orient + 1, orient + 4);
    }
    for (int32_t k = 0; k < n; ++k) {
      absent[k] = 0;
      modes[k] = 2;
    }
    *side_count = n;
  }
  // The point count of the present sides.
  int32_t total = 0;
  for (int k = 0; k < 4; ++k) {
    if (kov::is_true(absent[k])) continue;
    const int32_t two = 2, three = 3;
    int32_t crv = 0, l = 0, rng = 0, rl = 0;
    const int32_t keeper = keeper_of(sides[k]);
    if (adres1(&keeper, &three, &rng, &rl) != 0) return end(27, 10);
    if (adres1(&keeper, &two, &crv, &l) != 0) return end(27, 11);
    const Range r = range_of(unit_of(rng, 1));
    for (int32_t arc = r.first; arc <= r.last; ++arc) {
      int32_t at = 0;
      if (adrarc(unit_of(crv, 1), &arc, &at) != 0 || at < 1) return end(27, 11);
      // Must follow clotu6's sampling rule exactly, because clotu6 writes these points without
      // knowing the table's size.
      total += std::max(word16(unit_of(crv, at), 3), 3);
    }
  }
  points_t[2] = 6 * total + 4;
  if (altes(data, &points_t[4], &points_t[2], &points_t[1], &points_t[0]) != 0) return end(36, 12);
  double* table = kov::legacy_elem(data, points_t[1]);
  std::fill(table, table + points_t[2], 0.0);
  // The points after the side pairs, side after side.
  double* pts = table + 4;
  int32_t firsts[4] = {}, counts[4] = {}, used = 0;
  bool any = false;
  const bool whole = kov::is_true(*closed);
  for (int32_t k = 0; k < 4; ++k) {
    const int32_t s = k + 1;
    // On a support closed in u, sides 2 and 4 are the same line in space and bound nothing, so
    // they get code 2; closure in v does the same to sides 1 and 3.
    const bool seam = whole && ((kov::is_true(*closed_u) && (s == 2 || s == 4)) ||
                                (kov::is_true(*closed_v) && (s == 1 || s == 3)));
    if (kov::is_true(absent[k]) || seam) {
      codes[k] = 2;
      continue;
    }
    const int32_t yes = -1;
    int32_t n = 0;
    if (clotu6(&surface, &sides[k], &yes, &modes[k], &n, pts + 3 * used, &codes[k], &st) != 0) return end(23, 13);
    // Swapping points from both ends reverses a side of negative orientation, so that its first
    // point is the corner where the previous side ends.
    if (orient[k] < 0)
      for (int32_t i = 0; i < n / 2; ++i)
        for (int j = 0; j < 3; ++j) std::swap(pts[3 * (used + i) + j], pts[3 * (used + n - 1 - i) + j]);
    firsts[k] = used;
    counts[k] = n;
    // The table's pairs count points from 1 with both ends included, whereas firsts counts from 0.
    // Sides of 5 and 4 points store 1, 5 and 6, 9, with firsts 0 and 5.
    kov::store<int32_t>(table, 4u * static_cast<unsigned>(2 * k), used + 1);
    kov::store<int32_t>(table, 4u * static_cast<unsigned>(2 * k + 1), used + n);
    used += n;
    any = true;
  }
  // With no side sampled, the codes are already 2 and the call succeeds without clotu4.
  if (any) {
    if (clotu4(pts, firsts, counts, absent, closed, closed_u, closed_v, codes, skew, &st) != 0) return end(st, 15);
  }
  return end(0, 0);
}
