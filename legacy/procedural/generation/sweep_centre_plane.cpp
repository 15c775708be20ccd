// How the centre curve of a sweep lies against the sweep's reference: in
// a plane parallel to a reference plane, on a reference surface, or
// crossing the reference plane at a right angle.
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <vector>

#include "kov/legacy.h"
#include "kov/outofmemory.h"
#include "kov/lxsyscomd.h"
#include "kovcdbentity.h"
#include "kovgeneration.h"
#include "kovgeometry.h"
#include "kovlxsystem.h"
#include "kovmaths_core.h"
#include "kovmaths_numeric.h"
#include "kovtopology.h"
#include "primitive_records.h"
#include "sweep_record.h"

namespace {

// Compares the centre curve with the sweep's reference, and measures how far a profile reaches
// from one end of a centre curve. ytswpl fits a plane through sampled points, tests it against the
// reference, and then looks for right-angled crossings, answering through diag and, where made, a
// point and a plane. ytcaof works on its own, on profile points brought into a given plane. Both
// rest on sample for points and frame_of for plane normals, and both compare with the shared
// tolerances.
constexpr int32_t kPlane = 4, kNotPlanar = 4717, kCrossings = 64;

// The unit normal of a plane element's frame; false without a frame.
bool frame_of(int32_t plane, double* frame, double* normal) {
  const kov::gen::NodeRecord r = kov::gen::record_of(&plane, 2);
  if (!r.has(9)) return false;
  // The frame is laid out by coordinate: the origin in 0, 3, 6 and the two directions in 1, 4, 7
  // and 2, 5, 8.
  for (int k = 0; k < 9; ++k) frame[k] = r.real(1 + k);
  double d = 0.0;
  provec(frame, normal, &d);
  // Parallel directions give a null normal; the frame is then filled but the answer is false, as
  // for a missing record.
  return std::fabs(normal[0]) + std::fabs(normal[1]) + std::fabs(normal[2]) > 0.0;
}

// The points of curves (identifiers) sampled into `points`; the status.
int32_t sample(const int32_t* curves, int32_t n, std::vector<double>* points) {
  int32_t desc[5] = {0, 0, 0, 0, 3}, st = 0;
  // Growing the vector can throw, and the guard then releases the table.
  const kov::ReleaseOnUnwind release([&] { detes(&desc[0]); });
  // A failure without a status becomes 27, so the callers' test against 0 holds.
  if (prxvdx(curves, &n, data, desc, &st) != 0) return st != 0 ? st : 27;
  points->assign(kov::legacy_elem(data, desc[1]), kov::legacy_elem(data, desc[1]) + 3 * desc[3]);
  detes(&desc[0]);
  return 0;
}

}  // namespace

// A diag of 1, 2 or 4 is an answer, not an error: status stays 0 and the routine ends there. 1
// means the reference is no plane though flag9 asks for one, 2 that the planes are not parallel, 4
// that a curve leaves the reference surface. 3 reports a right-angled crossing, with its point.
int32_t ytswpl(const int32_t* plane, const int32_t* rec, const int32_t* nc, const int32_t* centres,
               const int32_t* flag9, int32_t* diag, int32_t* point, int32_t* planeout, int32_t* status) {
  *diag = *point = *planeout = *status = 0;
  const auto failed = [&](int32_t code, int32_t step) { return kov::gen::report(status, code, step, "YTSWPL  "), 0; };
  const double t1 = kov::gen::tolerance(1);
  int32_t ref = 0, st = 0, type = 0, sub = 0;
  if (giucnz(&rec[kov::gen::sweep::kReference], &ref, &st) != 0) return failed(14, 1);
  lectyp(&ref, &type, &sub);
  if (type == 232) type = sub;
  double frame1[9] = {}, n1[3] = {};
  if (type == kPlane && !frame_of(ref, frame1, n1)) return failed(202, 6);
  if (type != kPlane && *flag9 == 1) return *diag = 1, 0;

  // The plane fitted through the centre curve.
  bool planar = false;
  double fitted[9] = {}, n2[3] = {};
  // The fit is made only when no plane is given. With a given plane, planar stays false, which
  // also rules out the second crossing pass.
  if (*plane == 0) {
    std::vector<double> p;
    if ((st = sample(centres, *nc, &p)) != 0) return failed(st, 4);
    const int32_t three = 3, m = static_cast<int32_t>(p.size() / 3), kind = 274, shape = 2;
    int32_t count = 0;
    double centroid[3], directions[9];
    ynlalh(&three, &m, p.data(), &kind, &shape, &count, centroid, directions, &st);
    // A curve that is not planar is a normal outcome here and just leaves planar false.
    if (st != 0 && st != kNotPlanar) return failed(27, 5);
    if (st == 0) {
      plnmoy(p.data(), &m, fitted, &st);
      if (st != 0 && st != 2) return failed(27, 5);
      double d = 0.0;
      if (st == 0) provec(fitted, n2, &d);
      planar = st == 0 && std::fabs(n2[0]) + std::fabs(n2[1]) + std::fabs(n2[2]) > 0.0;
    }
  }
  if (*flag9 == 1) {
    if (*plane == 0 && planar && type == kPlane) {
      const double c = n1[0] * n2[0] + n1[1] * n2[1] + n1[2] * n2[2];
      // The inner absolute value accepts opposite normals: c = -1 passes, while planes at 60
      // degrees give c = 0.5 and diag 2.
      if (std::fabs(std::fabs(c) - 1.0) > t1) return *diag = 2, 0;
    } else if (*plane != 0) {
      int32_t given = 0;
      if (giucnz(plane, &given, &st) != 0) return failed(14, 2);
      if (!frame_of(given, fitted, n2)) return failed(202, 3);
    }
  }
  if (planar && type != kPlane && *flag9 == 0) {
    for (int32_t k = 0; k < *nc; ++k) {
      double gap = 0.0;
      // Each curve must lie within the tolerance of the reference; the first that does not settles
      // the answer.
      if (wsdass(&centres[k], &rec[kov::gen::sweep::kReference], &gap, &st) != 0) return failed(27, 20);
      if (std::fabs(gap) > t1) return *diag = 4, 0;
    }
  }
  // With flag9 at 1, a planar curve that gets here lies parallel to the reference, so its tangents
  // are square to n1 and no crossing could qualify.
  if (type != kPlane || (*flag9 != 0 && planar)) return 0;

  // Crossings of the centre curve with the reference plane at a right
  // angle, then with the curve's own plane.
  const double* cut = frame1;
  const double* normal = n1;
  for (int pass = 1; pass <= 2; ++pass) {
    for (int32_t k = 0; k < *nc; ++k) {
      std::vector<double> p;
      if ((st = sample(&centres[k], 1, &p)) != 0) return failed(st, 7);
      int32_t curve = 0;
      if (giucnz(&centres[k], &curve, &st) != 0) return failed(14, 11);
      const int32_t capacity = kCrossings;
      int32_t n = 0, kinds[kCrossings];
      double points[3 * kCrossings], tangents[3 * kCrossings];
      if (xptcr3(&curve, cut, &capacity, &n, kinds, points, tangents, &st) != 0) return failed(st, 13);
      for (int32_t x = 0; x < n; ++x) {
        if (kinds[x] == 2) continue;
        const double* t = tangents + 3 * x;
        // The tangent may run either way along the normal. For normal (0, 0, 1) and tangent (0,
        // 0.6, 0.8) the product is 0.8, so the crossing is skipped. The negated form also rejects
        // a NaN.
        if (!(std::fabs(std::fabs(normal[0] * t[0] + normal[1] * t[1] + normal[2] * t[2]) - 1.0) < t1)) continue;
        const int32_t zero = 0;
        int32_t made = 0;
        // One point at most is handed back: each new crossing replaces the one before, across
        // curves and passes.
        if (*point != 0) {
          int32_t old = 0;
          if (giucnz(point, &old, &st) == 0) mbueff(&old, &st);
          *point = 0;
        }
        if (defpt(&zero, points + 3 * x, &made, &st) != 0) return failed(st, 14);
        if (giurec(&made, point, &st) != 0) return failed(14, 15);
        *diag = 3;
      }
    }
    if (!planar || pass == 2) break;
    const int32_t zero = 0, subtype = 24;
    int32_t made = 0;
    // The fitted plane becomes an element whether or not the first pass found a crossing, and then
    // serves as the second cutting plane.
    if (defpl(&zero, &subtype, fitted, &made, &st) != 0) return failed(st, 18);
    if (giurec(&made, planeout, &st) != 0) return failed(14, 19);
    cut = fitted;
    normal = n2;
  }
  return 0;
}

// a[0] and v[0..2] describe the farthest point on the side of the first direction, a[1] and
// v[3..5] the farthest on the other. Inside the loop a holds squared distances, and -1 marks a
// side without points.
int32_t ytcaof(const int32_t* n, const int32_t* curves, const int32_t* centre, const int32_t* side,
               const int32_t* plane, double* a, double* v, int32_t* status) {
  *status = 0;
  a[0] = a[1] = -1.0;
  const auto failed = [&](int32_t code, int32_t step) { return kov::gen::report(status, code, step, "YTCAOF  "), 0; };
  const double t1 = kov::gen::tolerance(1), t3 = kov::gen::tolerance(3), t1s = t1 * t1;
  double hi = t3, lo = -t3;
  int32_t c = 0, st = 0;
  if (giucnz(centre, &c, &st) != 0 || c == 0) return failed(14, 1);
  double ends[6];
  if (tmnext(&c, ends, &st) != 0) return failed(st != 0 ? st : 27, 2);
  // A negative side measures from the curve's second end, otherwise from its first.
  const double* b = *side < 0 ? ends + 3 : ends;
  std::vector<double> points;
  if (const int32_t s = sample(curves, *n, &points)) return failed(s, 3);
  int32_t p = 0;
  if (giucnz(plane, &p, &st) != 0 || p == 0) return failed(14, 4);
  double frame[9], normal[3];
  if (!frame_of(p, frame, normal)) return failed(202, 5);
  const std::size_t count = points.size() / 3;
  for (std::size_t k = 0; k < count; ++k) {
    double q[3];
    xptpln(&points[3 * k], frame, q);
    std::copy(q, q + 3, &points[3 * k]);
  }
  // The first direction: towards the first point away from the base.
  double d[3] = {0, 0, 0};
  bool directed = false;
  for (std::size_t k = 0; k < count && !directed; ++k) {
    const double w[3] = {points[3 * k] - b[0], points[3 * k + 1] - b[1], points[3 * k + 2] - b[2]};
    // Points within the tolerance of the base give no usable direction; this test also keeps the
    // division by l away from zero.
    if (w[0] * w[0] + w[1] * w[1] + w[2] * w[2] > t1s) {
      std::copy(w, w + 3, d);
      const double l = std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
      for (double& x : d) x /= l;
      directed = true;
    }
  }
  bool positive = false, through = false, beyond = false;
  for (std::size_t k = 0; k < count; ++k) {
    const double w[3] = {points[3 * k] - b[0], points[3 * k + 1] - b[1], points[3 * k + 2] - b[2]};
    const double r = w[0] * w[0] + w[1] * w[1] + w[2] * w[2];
    if (r <= t1s) {
      through = true;
      continue;
    }
    beyond = true;
    if (d[0] * w[0] + d[1] * w[1] + d[2] * w[2] > 0.0) {
      hi = std::min(hi, r);
      lo = std::max(lo, r);
      positive = true;
      if (r > a[0]) a[0] = r, std::copy(w, w + 3, v);
    } else if (r > a[1]) {
      a[1] = r;
      std::copy(w, w + 3, v + 3);
    }
  }
  // From a base at the origin, points at x = 2, 5 and -3 leave squares 25 and 9, so a becomes 5
  // and 3. A side never reached becomes 0.
  for (int k = 0; k < 2; ++k) a[k] = a[k] > 0.0 ? std::sqrt(a[k]) : 0.0;
  if (!through && a[1] == 0.0) {
    std::copy(v, v + 3, v + 3);
    // When the profile lies on one side and misses the base, a changes meaning to a near and a far
    // distance. Points at 2 and 5 give a[1] = 5, and a[0] = 2 unless t3, where hi starts, is below
    // 4.
    if (positive) a[0] = std::sqrt(hi), a[1] = std::sqrt(std::max(lo, 0.0));
  }
  // With no point away from the base both lengths are 0 and v carries no direction, so a must be
  // tested before v is used.
  if (!beyond) a[0] = a[1] = 0.0;
  return 0;
}
