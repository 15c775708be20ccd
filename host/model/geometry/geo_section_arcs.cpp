// Lengths, meetings and points of curves drawn on one plane: the curves
// are sampled into chords (exact for lines and straight arcs) and the
// chords met two by two.
#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#include "geo_internal.h"
#include "kovmaths_curves.h"
#include "kovgeometry_sections.h"

using namespace kov::geo;

namespace {

using Point = std::array<double, 3>;
constexpr int kChords = 32;
// Status code of a result list that doesn't fit the caller's array; report returns it.
constexpr int32_t kTooMany = 50;

double dist2(const Point& a, const Point& b) {
  double s = 0.0;
  for (int k = 0; k < 3; ++k) s += (a[k] - b[k]) * (a[k] - b[k]);
  return s;
}

// The chords of a curve: a straight arc (two coefficients) by its ends, a
// curved one by kChords chords; each chord keeps its arc and parameters.
struct Chord {
  Point a, b;
  int arc;
  // Curve parameters at a and b, in the parameter of the arc itself. arives interpolates between
  // them to turn a place on the chord back into a curve position.
  double t0, t1;
};
// Fills out in curve order, so each chord normally starts where the one before it ended; xarapa
// relies on this to skip neighbours. False when the curve can't be opened or a point can't be
// computed, and out may then hold part of the chords.
bool chords_of(int32_t element, std::vector<Chord>* out) {
  out->clear();
  Curve c;
  int arc[2] = {0, 0};
  double t[2] = {0.0, 0.0};
  if (open_curve(element, &c) != 0 || !curve_ends(c, arc, t)) return false;
  const auto add = [&](int a, double u0, double u1) {
    Chord ch{{}, {}, a, u0, u1};
    if (!curve_point(c, a, u0, ch.a.data()) || !curve_point(c, a, u1, ch.b.data())) return false;
    out->push_back(ch);
    return true;
  };
  if (c.type == kLine) return add(0, t[0], t[1]);
  // Two coefficients per coordinate make a polynomial of degree one, which a single chord holds.
  // An arc whose header isn't found counts as curved and is cut into kChords pieces.
  const auto straight = [&](int a) {
    if (c.type != kFaceCurve && c.type != kCurve) return false;
    int32_t at = 0;
    const int32_t n = a;
    if (adrarc(c.main.words, &n, &at) != 0 || at < 1) return false;
    return read_word<ArcHeader>(c.main.words, at).coefficients <= 2;
  };
  if (c.type == kConic) {
    for (int k = 0; k < kChords; ++k)
      if (!add(0, t[0] + (t[1] - t[0]) * k / kChords, t[0] + (t[1] - t[0]) * (k + 1) / kChords)) return false;
    return true;
  }
  for (int a = arc[0]; a <= arc[1]; ++a) {
    // Only the first and last arcs are cut by the curve's range. With a range from arc 2 at 0.25
    // to arc 4 at 0.5, arc 2 runs over [0.25, 1], arc 3 over [0, 1] and arc 4 over [0, 0.5].
    const double from = a == arc[0] ? t[0] : 0.0, to = a == arc[1] ? t[1] : 1.0;
    const int n = straight(a) ? 1 : kChords;
    for (int k = 0; k < n; ++k)
      if (!add(a, from + (to - from) * k / n, from + (to - from) * (k + 1) / n)) return false;
  }
  return true;
}

// The meetings found so far: points, and overlaps as pairs of ends.
struct Meetings {
  // Square of the tolerance, compared directly with the squared distances of dist2.
  double tol2;
  std::vector<Point> points;
  std::vector<std::array<Point, 2>> overlaps;
  // Neighbouring chords share an end, so one meeting is often found by several pairs; a point
  // within the tolerance of a known point or of an overlap's end is dropped.
  void point(const Point& p) {
    for (const auto& o : overlaps)
      if (dist2(o[0], p) <= tol2 || dist2(o[1], p) <= tol2) return;
    for (const auto& q : points)
      if (dist2(q, p) <= tol2) return;
    points.push_back(p);
  }
  // An overlap that continues one already found (an end in common) makes
  // it longer; the points at its ends are taken into it.
  void overlap(const Point& a, const Point& b) {
    std::array<Point, 2> o{a, b};
    for (auto it = overlaps.begin(); it != overlaps.end(); ++it) {
      const auto& q = *it;
      if (dist2(q[0], a) <= tol2 || dist2(q[1], a) <= tol2 || dist2(q[0], b) <= tol2 || dist2(q[1], b) <= tol2) {
        // The two ends farthest apart of the four.
        const Point all[4] = {q[0], q[1], a, b};
        double best = -1.0;
        for (int i = 0; i < 4; ++i)
          for (int j = i + 1; j < 4; ++j)
            if (dist2(all[i], all[j]) > best) best = dist2(all[i], all[j]), o = {all[i], all[j]};
        // q refers to the element erased here, so the joined ends were first copied to o. The
        // joined piece is then entered afresh, since it may now touch another overlap: 0 to 1 and
        // 1 to 2 become 0 to 2, which can in turn join 2 to 3. Each pass removes one overlap, so
        // the recursion ends.
        overlaps.erase(it);
        overlap(o[0], o[1]);
        return;
      }
    }
    overlaps.push_back(o);
    points.erase(std::remove_if(points.begin(), points.end(),
                                [&](const Point& p) { return dist2(p, a) <= tol2 || dist2(p, b) <= tol2; }),
                 points.end());
  }
};

// Two chords met: a point where they cross or touch, or the piece along
// which they overlap (parallel and within the tolerance of each other).
void meet(const Chord& p, const Chord& q, Meetings* m) {
  double u[3], v[3], w[3], uu = 0, uv = 0, vv = 0, uw = 0, vw = 0;
  for (int k = 0; k < 3; ++k) {
    u[k] = p.b[k] - p.a[k], v[k] = q.b[k] - q.a[k], w[k] = p.a[k] - q.a[k];
    uu += u[k] * u[k], uv += u[k] * v[k], vv += v[k] * v[k], uw += u[k] * w[k], vw += v[k] * w[k];
  }
  // A chord of no length has no direction and would lead to a division by zero below.
  if (uu <= 0.0 || vv <= 0.0) return;
  const double det = uu * vv - uv * uv;
  const double tol = std::sqrt(m->tol2);
  // det is uu * vv times the squared sine of the angle between the chords, so the test is
  // independent of their lengths and takes sines up to about 1e-6 as parallel.
  if (det <= 1e-12 * uu * vv) {
    // Parallel: the part of q within the tolerance of p's line.
    double along[2], off = 0.0;
    const Point* ends[2] = {&q.a, &q.b};
    for (int e = 0; e < 2; ++e) {
      double d[3], s = 0.0;
      for (int k = 0; k < 3; ++k) d[k] = (*ends[e])[k] - p.a[k], s += d[k] * u[k];
      along[e] = s / uu;
      double r2 = 0.0;
      for (int k = 0; k < 3; ++k) r2 += (d[k] - along[e] * u[k]) * (d[k] - along[e] * u[k]);
      off = std::max(off, r2);
    }
    if (off > m->tol2) return;
    // The common piece in fractions of p; min and max allow q to run against p. For p from 0 to 10
    // and q from 8 to 4 on the same line, along is 0.8 and 0.4, giving lo = 0.4, hi = 0.8 and an
    // overlap 4 long.
    const double lo = std::max(0.0, std::min(along[0], along[1])), hi = std::min(1.0, std::max(along[0], along[1]));
    const double length = std::sqrt(uu);
    // A negative length is a gap between the chords. One no wider than the tolerance still counts
    // as touching and gives a point below.
    if ((hi - lo) * length < -tol) return;
    Point a, b;
    for (int k = 0; k < 3; ++k) a[k] = p.a[k] + lo * u[k], b[k] = p.a[k] + hi * u[k];
    if ((hi - lo) * length <= tol) {
      m->point(a);
    } else {
      m->overlap(a, b);
    }
    return;
  }
  // Nearest points of the two infinite lines. For p from (0, 0) to (2, 0) and q from (1, -1) to
  // (1, 1), uu = vv = 4, uv = 0, uw = -2, vw = 2 and det = 16, so s = t = 0.5 and both points are
  // (1, 0).
  double s = (uv * vw - vv * uw) / det, t = (uu * vw - uv * uw) / det;
  s = std::clamp(s, 0.0, 1.0);
  t = std::clamp(t, 0.0, 1.0);
  // The clamped pair made nearest again on each side.
  t = std::clamp((uv * s + vw) / vv, 0.0, 1.0);
  s = std::clamp((uv * t - uw) / uu, 0.0, 1.0);
  Point a, b;
  for (int k = 0; k < 3; ++k) a[k] = p.a[k] + s * u[k], b[k] = q.a[k] + t * v[k];
  // The point kept is the one on p, so the order of the curves can shift a result within the
  // tolerance.
  if (dist2(a, b) <= m->tol2) m->point(a);
}

// Writes the single points first, then the two ends of each overlap. count carries both numbers: 3
// points and 2 overlaps give 403, with 7 points written. capacity counts points of three doubles,
// and count is set even when they don't fit.
int32_t report(const Meetings& m, const int32_t* capacity, int32_t* count, double* points, int32_t* status) {
  const std::size_t n = m.points.size() + 2 * m.overlaps.size();
  *count = static_cast<int32_t>(m.points.size() + 200 * m.overlaps.size());
  if (n > static_cast<std::size_t>(std::max(*capacity, 0))) return kov::fail_quietly(status, kTooMany);
  std::size_t w = 0;
  for (const auto& p : m.points)
    for (int k = 0; k < 3; ++k) points[w++] = p[k];
  for (const auto& o : m.overlaps)
    for (const auto& p : o)
      for (int k = 0; k < 3; ++k) points[w++] = p[k];
  return 0;
}

}  // namespace

// Sums the chords, so a curved arc comes out slightly short, as a chord is never longer than the
// arc it spans.
int32_t longa2(const int32_t* curve, double* length, int32_t* status) {
  *status = 0;
  *length = 0.0;
  std::vector<Chord> c;
  if (!chords_of(*curve, &c)) return kov::fail_quietly(status, kNoElement);
  for (const auto& ch : c) *length += std::sqrt(dist2(ch.a, ch.b));
  return 0;
}

int32_t xararp(const int32_t* first, const int32_t* second, const double* tolerance, const int32_t* capacity,
               int32_t* count, double* points, int32_t* status) {
  *status = 0;
  *count = 0;
  std::vector<Chord> p, q;
  if (!chords_of(*first, &p) || !chords_of(*second, &q)) return kov::fail_quietly(status, kNoElement);
  Meetings m{*tolerance * *tolerance, {}, {}};
  // Every chord of one curve is tried against every chord of the other, so the work grows with the
  // product of their counts; two curved arcs already take 32 * 32 = 1024 pairs.
  for (const auto& a : p)
    for (const auto& b : q) meet(a, b, &m);
  return report(m, capacity, count, points, status);
}

int32_t xarapa(const int32_t* curve, const double* tolerance, const int32_t* capacity, int32_t* count,
               double* points, int32_t* status) {
  *status = 0;
  *count = 0;
  std::vector<Chord> c;
  if (!chords_of(*curve, &c)) return kov::fail_quietly(status, kNoElement);
  Meetings m{*tolerance * *tolerance, {}, {}};
  const std::size_t n = c.size();
  const bool closed = n > 2 && dist2(c.front().a, c.back().b) <= m.tol2;
  // Starting at i + 2 leaves out the next chord, which shares an end with chord i and would report
  // every joint as a meeting.
  for (std::size_t i = 0; i < n; ++i)
    for (std::size_t j = i + 2; j < n; ++j) {
      // On a closed curve the first and last chords are neighbours too; their common end is
      // entered once as a point instead of being sought by meet.
      if (closed && i == 0 && j == n - 1) {
        m.point(c.front().a);
        continue;
      }
      meet(c[i], c[j], &m);
    }
  return report(m, capacity, count, points, status);
}

int32_t arives(const int32_t* curve, const double* point, int32_t* arc, double* parameter, int32_t* status) {
  *status = 0;
  *arc = 0;
  *parameter = 0.0;
  Curve c;
  if (open_curve(*curve, &c) != 0 || (c.type != kCurve && c.type != kFaceCurve))
    return kov::fail_quietly(status, kNoElement);
  std::vector<Chord> chords;
  if (!chords_of(*curve, &chords)) return kov::fail_quietly(status, kNoElement);
  const Point p{point[0], point[1], point[2]};
  double best = HUGE_VAL;
  for (const auto& ch : chords) {
    double u[3], d[3], uu = 0, ud = 0;
    for (int k = 0; k < 3; ++k) u[k] = ch.b[k] - ch.a[k], d[k] = p[k] - ch.a[k], uu += u[k] * u[k], ud += u[k] * d[k];
    // Foot of the point on the chord, held between its ends; a chord of no length stands for its
    // start.
    const double s = uu > 0.0 ? std::clamp(ud / uu, 0.0, 1.0) : 0.0;
    Point f;
    for (int k = 0; k < 3; ++k) f[k] = ch.a[k] + s * u[k];
    // The parameter is interpolated linearly along the chord, so on a curved arc it is
    // approximate. On an exact tie the earlier chord stays: a point at the joint of arcs 1 and 2
    // gives arc 1 at its end.
    if (dist2(f, p) < best) best = dist2(f, p), *arc = ch.arc, *parameter = ch.t0 + s * (ch.t1 - ch.t0);
  }
  return 0;
}

// Projects a line, given as direction then point, square onto the frame's plane. On the plane z =
// 0, direction (3, 0, 4) through (1, 2, 5) becomes direction (1, 0, 0) through (1, 2, 0).
int32_t prolnp(const double* limits, const double* line, const double* frame, double* limits_out,
               double* line_out, int32_t* status) {
  *status = 0;
  if (!spans_plane(frame) || !finite(line, 6)) return kov::fail_quietly(status, kBadData);
  double n[3];
  frame_normal(frame, n);
  const double* d = line;
  const double along = d[0] * n[0] + d[1] * n[1] + d[2] * n[2];
  double p[3];
  for (int k = 0; k < 3; ++k) p[k] = d[k] - along * n[k];
  const double l = std::sqrt(p[0] * p[0] + p[1] * p[1] + p[2] * p[2]);
  // Nothing is left of the direction when the line stands square to the plane, so there is no
  // projected line to give.
  if (!(l > 1e-12)) return kov::fail_quietly(status, kParallel);
  const double o[3] = {frame[frame_at(0, 0)], frame[frame_at(0, 1)], frame[frame_at(0, 2)]};
  const double gap = (line[3] - o[0]) * n[0] + (line[4] - o[1]) * n[1] + (line[5] - o[2]) * n[2];
  for (int k = 0; k < 3; ++k) line_out[k] = p[k] / l, line_out[3 + k] = line[3 + k] - gap * n[k];
  for (int k = 0; k < 3; ++k) limits_out[k] = limits[k];
  return 0;
}

int32_t ptcerc(const int32_t* conic, double* centre, int32_t* status) {
  *status = 0;
  Curve c;
  if (open_curve(*conic, &c) != 0 || c.type != kConic) return kov::fail_quietly(status, kNoElement);
  if (c.frame == nullptr) return kov::fail_quietly(status, 202);
  const auto r = read_word<ConicRecord>(c.main.words, 1);
  // x0 and y0 are coordinates in the conic's own frame, which is why a conic without a frame is
  // refused above; frame_point takes them into space.
  frame_point(c.frame, r.x0, r.y0, centre);
  return 0;
}
