// Curve, law and surface services that the sweep-surface generator asks of
// the geometry library: records and lengths, window parameters, points,
// junction angles, boxes, law values, surface location, projection and
// normals, temporary elements, and the definition of curves and
// transformations from records.
#include <algorithm>
#include <array>
#include <cmath>
#include <vector>
#include <cstring>

#include "cdbtable.h"
#include "geo_internal.h"
#include "georecords.h"
#include "kov/kovcurves.h"
#include "kov/lxsyscomd.h"
#include "kov/sharedwords.h"
#include "kovcdbentity.h"
#include "kovgeometry.h"
#include "kovlxmaths.h"
#include "kovlxsystem.h"

using namespace kov::geo;
namespace cv = kov::curves;

namespace {

double* model(int32_t address) { return kov::shw::record(address); }

double angle_between(const double* a, const double* b) {
  const double na = std::sqrt(a[0] * a[0] + a[1] * a[1] + a[2] * a[2]);
  const double nb = std::sqrt(b[0] * b[0] + b[1] * b[1] + b[2] * b[2]);
  if (!(na > 0.0) || !(nb > 0.0)) return 0.0;
  double c = (a[0] * b[0] + a[1] * b[1] + a[2] * b[2]) / (na * nb);
  c = std::fmax(-1.0, std::fmin(1.0, c));
  return std::acos(c);
}

// Patch sub-record (i, j) of a patchwork record and its coefficient blocks.
struct PatchRef {
  const double* x;
  int nu, nv;
};
PatchRef patch_of(const double* rec, int32_t i, int32_t j) {
  int32_t adr = 0;
  adrcar(rec, &i, &j, &adr);
  const double* p = rec + adr - 1;
  return {p + cv::kPatchCoefficients - 1, cv::field(p, 1, 2), cv::field(p, 1, 3)};
}

void patch_eval(const PatchRef& p, double u, double v, double P[3], double Pu[3], double Pv[3]) {
  const int32_t nu = p.nu, nv = p.nv;
  surder(p.x, p.x + nu * nv, p.x + 2 * nu * nv, &nu, &nv, &u, &v, P, Pu, Pv);
}

// The patchwork record of a surface element or of a temporary one.
const double* surface_record(int32_t element) {
  Record r;
  if (!surface_of(element, &r)) return nullptr;
  return r.words;
}

}  // namespace

int32_t recdst(const int32_t* element, int32_t* elrec, int32_t* crvrec, int32_t* range) {
  int32_t type = 0;
  const int32_t g = geometry_of(*element, &type);
  Record main, limits;
  if (g == 0 || type != kCurve || !record_of(g, kMainRecord, &main) || !record_of(g, kRangeRecord, &limits))
    return 0;
  *elrec = *crvrec = main.address;
  *range = limits.address;
  return 1;
}

int32_t propan(const double* range, const double* t, int32_t* arc, double* local) {
  const cv::ArcRange r = kov::load<cv::ArcRange>(range, 0);
  const double s0 = r.a + r.t0, s1 = r.b + r.t1;
  const double s = s0 + *t * (s1 - s0);
  // The arcs of the range, whichever way round it runs.
  const int32_t lo = std::min<int32_t>(r.a, r.b), hi = std::max<int32_t>(r.a, r.b);
  int32_t a = static_cast<int32_t>(std::floor(s));
  if (a > hi) a = hi;
  if (a < lo) a = lo;
  *arc = a;
  *local = std::fmax(0.0, std::fmin(1.0, s - a));
  return 0;
}

int32_t lapoas(const double* range, int8_t* reversed) {
  const cv::ArcRange r = kov::load<cv::ArcRange>(range, 0);
  *reversed = r.a + r.t0 > r.b + r.t1 ? int8_t{-1} : int8_t{0};
  return 0;
}

int32_t coutap(const double* crvrec, const int32_t* arc, const double* t, double* point) {
  record_arc_value(crvrec, *arc, *t, 0, point);
  return 0;
}

int32_t aretan(const double* crvrec, const int32_t* arc, const double* t, double* point, double* tangent) {
  // A record that does not hold together has no arc to read.
  if (*arc < 1 || cv::curve_words(crvrec, room(crvrec), false) == 0 || *arc > cv::field(crvrec, 1, 1)) return 1;
  record_arc_value(crvrec, *arc, *t, 0, point);
  record_arc_value(crvrec, *arc, *t, 1, tangent);
  const double n = std::sqrt(tangent[0] * tangent[0] + tangent[1] * tangent[1] + tangent[2] * tangent[2]);
  for (int k = 0; k < 3; ++k) tangent[k] = n > 0.0 ? tangent[k] / n : 0.0;
  return 0;
}

// The words a record uses, by its own headers; 0 for a record whose
// headers do not hold together within `data` (or within a caller's buffer,
// taken as its headers describe it), so that a damaged count is never
// walked past the record's storage.
int32_t loncrb(const double* crvrec, int32_t* length) {
  *length = static_cast<int32_t>(cv::arc_record_words(crvrec, room(crvrec)));
  return 0;
}

int32_t lonsrf(const double* srfrec, int32_t* length) {
  *length = static_cast<int32_t>(cv::patchwork_words(srfrec, room(srfrec), false));
  return 0;
}

int32_t crvdes(const int32_t* element, const int32_t* crvrec, const int32_t* range, int32_t* status) {
  *status = 0;
  const double* rec = model(*crvrec);
  const cv::ArcRange r = kov::load<cv::ArcRange>(model(*range), 0);
  const int32_t n = r.b - r.a + 1;
  if (n < 1 || n > 4096) return kov::fail_quietly(status, kBadData);
  std::vector<double> words(static_cast<size_t>(3 + n), 0.0);
  std::memcpy(words.data(), model(*range), 3 * sizeof(double));
  record_window_junctions(rec, r.a, r.t0, r.b, r.t1, words.data());
  const int32_t kind = 45, length = 3 + n, flag = 0;
  int32_t address = 0;
  return dftdec(element, &kind, &length, words.data(), &flag, &address, status) == 0 ? 0 : 1;
}

int32_t dcocrb(const double* crvrec, const int32_t* arc, const double* t, double* angle, int32_t* status) {
  *status = 0;
  const int32_t n = cv::field(crvrec, 1, 1);
  if (*arc < 1 || *arc > n) return kov::fail_quietly(status, kBadData);
  double dp[3], dq[3];
  record_arc_value(crvrec, *arc, *t, 1, dp);
  record_arc_value(crvrec, *arc < n ? *arc + 1 : 1, 0.0, 1, dq);
  *angle = angle_between(dp, dq);
  return 0;
}

int32_t volcou(const double* crvrec, float* box) {
  const int32_t n = cv::field(crvrec, 1, 1);
  const int dim = record_dimension(crvrec);
  for (int k = 0; k < 3; ++k) {
    box[2 * k] = 0.0f;
    box[2 * k + 1] = 0.0f;
  }
  for (int32_t a = 1; a <= n; ++a) {
    const int32_t w = record_arc_word(crvrec, a), L = cv::field(crvrec, w, 1);
    for (int k = 0; k < dim; ++k) {
      const cv::BoxWord b = cv::box(crvrec, w + L - dim + k);
      if (a == 1 || b.min < box[2 * k]) box[2 * k] = b.min;
      if (a == 1 || b.max > box[2 * k + 1]) box[2 * k + 1] = b.max;
    }
  }
  return 0;
}

int32_t valom(const double* law, const int32_t* arc, const double* t, const int32_t*, double* values, double* step,
              int32_t* status) {
  *status = 0;
  const int32_t n = cv::field(law, 1, 1), ncomp = cv::field(law, 1, 2);
  if (*arc < 1 || *arc > n) return kov::fail_quietly(status, kBadData);
  int32_t w = n + 3;
  for (int32_t k = 1; k < *arc; ++k) w += std::max<int32_t>(cv::field(law, w, 1), 1);
  const int nc = cv::field(law, w, 2), ns = cv::field(law, w, 3);
  for (int32_t c = 0; c < ncomp && c < 32; ++c) values[c] = horner(law + w + c * nc, nc, *t);
  *step = ns >= 2 ? 1.0 / (ns - 1) : 1.0;
  return 0;
}

int32_t resmat(const double* record, const int32_t* length, double* out, int32_t* status) {
  *status = 0;
  if (*length < 1) return kov::fail_quietly(status, kBadData);
  std::memmove(out, record, sizeof(double) * static_cast<size_t>(*length));
  return 0;
}
int32_t resat1(const double* record, const int32_t* length, double* out, int32_t* status) {
  return resmat(record, length, out, status);
}
int32_t resaa1(const double* record, const int32_t* length, double* out, int32_t* status) {
  return resmat(record, length, out, status);
}

int32_t typcrv(const double* crvrec, const double* range, int32_t* kind, double* nine, int32_t* status) {
  // Samples of the window (ends and eight inner points an arc) measured
  // against its chord, then against the plane of its chord and its point
  // farthest from the chord, within the coincidence tolerance.
  *status = 0;
  *kind = 3;
  const cv::ArcRange r = kov::load<cv::ArcRange>(range, 0);
  const int32_t na = cv::field(crvrec, 1, 1);
  if (na < 1 || r.a < 1 || r.b < r.a || r.b > na) return 1;
  std::vector<std::array<double, 3>> s;
  for (int32_t a = r.a; a <= r.b; ++a) {
    const double lo = a == r.a ? r.t0 : 0.0, hi = a == r.b ? r.t1 : 1.0;
    for (int k = 0; k <= 8; ++k) {
      std::array<double, 3> p;
      record_arc_value(crvrec, a, lo + (hi - lo) * k / 8.0, 0, p.data());
      s.push_back(p);
    }
  }
  const double tol = kov::shw::tolerance(1);
  const auto sub = [](const std::array<double, 3>& x, const std::array<double, 3>& y) {
    return std::array<double, 3>{x[0] - y[0], x[1] - y[1], x[2] - y[2]};
  };
  const auto dot3 = [](const std::array<double, 3>& x, const std::array<double, 3>& y) {
    return x[0] * y[0] + x[1] * y[1] + x[2] * y[2];
  };
  const auto unit = [&](std::array<double, 3> x) {
    const double l = std::sqrt(dot3(x, x));
    if (l > 0.0)
      for (double& c : x) c /= l;
    return x;
  };
  // The chord from the start to the sample farthest from it.
  std::size_t far = 0;
  for (std::size_t k = 1; k < s.size(); ++k)
    if (dot3(sub(s[k], s[0]), sub(s[k], s[0])) > dot3(sub(s[far], s[0]), sub(s[far], s[0]))) far = k;
  const double chord = std::sqrt(dot3(sub(s[far], s[0]), sub(s[far], s[0])));
  if (!(chord > tol)) return 1;
  const std::array<double, 3> u = unit(sub(s[far], s[0]));
  double off = 0.0;
  std::size_t apex = 0;
  for (std::size_t k = 0; k < s.size(); ++k) {
    const std::array<double, 3> d = sub(s[k], s[0]);
    const double along = dot3(d, u), h2 = std::max(0.0, dot3(d, d) - along * along);
    if (h2 > off) off = h2, apex = k;
  }
  if (std::sqrt(off) <= tol) {
    // Straight: the line frame (unit direction, start point) and the line
    // values (0, length, 0), as a straight segment's kind cache holds them.
    const std::array<double, 3> d = unit(sub(s.back(), s.front()));
    const double length = std::sqrt(dot3(sub(s.back(), s.front()), sub(s.back(), s.front())));
    const double w[9] = {d[0], d[1], d[2], s[0][0], s[0][1], s[0][2], 0.0, length, 0.0};
    std::memcpy(nine, w, sizeof w);
    *kind = 1;
    return 0;
  }
  const std::array<double, 3> d = sub(s[apex], s[0]);
  const std::array<double, 3> n = unit({u[1] * d[2] - u[2] * d[1], u[2] * d[0] - u[0] * d[2], u[0] * d[1] - u[1] * d[0]});
  for (const auto& p : s)
    if (std::fabs(dot3(sub(p, s[0]), n)) > tol) return 1;
  // Planar: the plane's frame (origin the start, u along the chord, v = n x u).
  const std::array<double, 3> v = {n[1] * u[2] - n[2] * u[1], n[2] * u[0] - n[0] * u[2], n[0] * u[1] - n[1] * u[0]};
  const double w[9] = {s[0][0], s[0][1], s[0][2], u[0], u[1], u[2], v[0], v[1], v[2]};
  std::memcpy(nine, w, sizeof w);
  *kind = 2;
  return 0;
}

int32_t lncrv(const int32_t*, double*, double*, int32_t* status) {
  *status = 0;
  return 0;
}

int32_t ysrtyp(const int32_t* id, int32_t* code, int32_t* status) {
  *status = 0;
  *code = 0;
  int32_t element = 0, type = 0;
  if (giucnz(id, &element, status) == 1) return 1;
  const int32_t t = real_type(element);
  if (t == kLineWire || t == kCurveWire || t == kCurve || t == kLine) {
    geometry_of(element, &type);
    *code = 4355;
    return 0;
  }
  if (t == kSurface || t == kPlane) {
    *code = t == kSurface ? 73988 : 4611;  // a patchwork surface, a plane
    return 0;
  }
  return kov::fail_quietly(status, 4501);
}

int32_t ysrlim(const int32_t* element, double* limits, int32_t* status) {
  *status = 0;
  // A polynomial curve or a curve drawn on a surface: its arc range.
  int32_t type = 0;
  const int32_t g = geometry_of(*element, &type);
  Record range;
  if (g == 0 || (type != kCurve && type != kFaceCurve) || !record_of(g, kRangeRecord, &range) ||
      range.length < kRangeWords)
    return kov::fail_quietly(status, kNoElement);
  const cv::ArcRange a = kov::load<cv::ArcRange>(range.words, 0);
  limits[0] = a.a + a.t0;
  limits[1] = a.b + a.t1;
  return 0;
}

int32_t wsisar(const int32_t* object, const int32_t* arcs, const double* t1, const double* t2, double* length,
               int32_t* status) {
  *status = 0;
  *length = 0.0;
  int32_t from = arcs[0], to = arcs[1];
  double from_t = *t1, to_t = *t2;
  if (!std::isfinite(from_t) || !std::isfinite(to_t)) return kov::fail_quietly(status, kBadData);
  if (from + from_t > to + to_t) std::swap(from, to), std::swap(from_t, to_t);
  // |C'| integrated arc by arc, 8 Gauss-Legendre nodes a piece.
  static const double x[8] = {-0.9602898564975363, -0.7966664774136267, -0.5255324099163290, -0.1834346424956498,
                              0.1834346424956498,  0.5255324099163290,  0.7966664774136267,  0.9602898564975363};
  static const double w[8] = {0.1012285362903763, 0.2223810344533745, 0.3137066458778873, 0.3626837833783620,
                              0.3626837833783620, 0.3137066458778873, 0.2223810344533745, 0.1012285362903763};
  const int32_t one = 1, derivative = 2;
  for (int32_t arc = from; arc <= to; ++arc) {
    const double lo = arc == from ? from_t : 0.0, hi = arc == to ? to_t : 1.0;
    if (!(hi > lo)) continue;
    for (int k = 0; k < 8; ++k) {
      const double t = lo + 0.5 * (hi - lo) * (x[k] + 1.0);
      double d[3] = {0.0, 0.0, 0.0};
      if (ypreva(object, &arc, &one, &t, &derivative, d, status) != 0) return 1;
      *length += 0.5 * (hi - lo) * w[k] * std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
    }
  }
  return 0;
}

int32_t reciso(const int32_t* element, int32_t* piece, int32_t* status) {
  *status = 0;
  if (real_type(*element) == 0) return kov::fail_quietly(status, kNoElement);
  *piece = *element;
  return 0;
}

int32_t adrare(const int32_t* face, int32_t* length, int32_t* curve, int32_t* range, int32_t* third,
               int32_t* support, int32_t* kind) {
  Record main, limits;
  if (!record_of(*face, kMainRecord, &main) || !record_of(*face, kRangeRecord, &limits)) return 0;
  *length = main.length;
  *curve = main.address;
  *range = limits.address;
  *third = 0;
  *support = *kind = 0;
  Record frame;
  const int32_t s = support_of(*face);
  if (s != 0 && record_of(s, kMainRecord, &frame)) {
    *support = frame.address;
    *kind = real_type(s) == 4 ? 4 : 5;
  }
  return 1;
}

int32_t adrsu5(const int32_t* surface, int32_t* address, int32_t* secondary) {
  int32_t word = 0, nu = 0, nv = 0;
  *secondary = 0;
  if (adrsur(surface, &word, address, &nu, &nv) != 1) {
    *secondary = kNoElement;
    return 0;
  }
  // The sweeps evaluate every patch of the surface they are given and prune
  // by the patches' boxes: a record whose coefficients or boxes are no
  // numbers is refused (186 in the secondary word).
  if (!cv::patchwork_holds(model(*address), word)) {
    *address = 0;
    *secondary = kBadData;
    return 0;
  }
  return 1;
}

namespace kov::geo {

int32_t nearest_on_patchwork(const double* point, const double* surfrec, double* projection, double* u, double* v,
                             int32_t* iu, int32_t* iv, double* distance2) {
  int32_t found = 0;
  const int32_t rows = cv::field(surfrec, 1, 1), cols = cv::field(surfrec, 1, 2);
  double best = -1.0;
  for (int32_t i = 1; i <= rows; ++i)
    for (int32_t j = 1; j <= cols; ++j) {
      const PatchRef p = ::patch_of(surfrec, i, j);
      double bu = 0.0, bv = 0.0, bd = -1.0, P[3], Pu[3], Pv[3];
      for (int a = 0; a <= 10; ++a)
        for (int b = 0; b <= 10; ++b) {
          patch_eval(p, a / 10.0, b / 10.0, P, Pu, Pv);
          const double dd = (P[0] - point[0]) * (P[0] - point[0]) + (P[1] - point[1]) * (P[1] - point[1]) +
                            (P[2] - point[2]) * (P[2] - point[2]);
          if (bd < 0.0 || dd < bd) {
            bd = dd;
            bu = a / 10.0;
            bv = b / 10.0;
          }
        }
      // Gauss-Newton steps on the normal equations, kept in the patch and
      // halved until the point comes nearer: far from a curved patch the
      // full step overshoots the foot.
      auto dist2_at = [&](double u, double v) {
        double Q[3], Qu[3], Qv[3];
        patch_eval(p, u, v, Q, Qu, Qv);
        return (Q[0] - point[0]) * (Q[0] - point[0]) + (Q[1] - point[1]) * (Q[1] - point[1]) +
               (Q[2] - point[2]) * (Q[2] - point[2]);
      };
      for (int it = 0; it < 100; ++it) {
        patch_eval(p, bu, bv, P, Pu, Pv);
        const double r[3] = {P[0] - point[0], P[1] - point[1], P[2] - point[2]};
        const double a11 = Pu[0] * Pu[0] + Pu[1] * Pu[1] + Pu[2] * Pu[2];
        const double a12 = Pu[0] * Pv[0] + Pu[1] * Pv[1] + Pu[2] * Pv[2];
        const double a22 = Pv[0] * Pv[0] + Pv[1] * Pv[1] + Pv[2] * Pv[2];
        const double g1 = r[0] * Pu[0] + r[1] * Pu[1] + r[2] * Pu[2];
        const double g2 = r[0] * Pv[0] + r[1] * Pv[1] + r[2] * Pv[2];
        const double det = a11 * a22 - a12 * a12;
        if (!(std::fabs(det) > 1e-300)) break;
        const double du = (g1 * a22 - g2 * a12) / det, dv = (a11 * g2 - a12 * g1) / det;
        const double here = r[0] * r[0] + r[1] * r[1] + r[2] * r[2];
        double step = 1.0, nu = bu, nv = bv;
        for (int h = 0; h < 40; ++h, step *= 0.5) {
          nu = std::fmax(0.0, std::fmin(1.0, bu - step * du));
          nv = std::fmax(0.0, std::fmin(1.0, bv - step * dv));
          if (dist2_at(nu, nv) <= here) break;
        }
        const double moved = std::fabs(nu - bu) + std::fabs(nv - bv);
        bu = nu;
        bv = nv;
        if (moved < 1e-14) break;
      }
      patch_eval(p, bu, bv, P, Pu, Pv);
      const double dd = (P[0] - point[0]) * (P[0] - point[0]) + (P[1] - point[1]) * (P[1] - point[1]) +
                        (P[2] - point[2]) * (P[2] - point[2]);
      if (best < 0.0 || dd < best) {
        best = dd;
        std::memcpy(projection, P, sizeof P);
        *u = bu;
        *v = bv;
        *iu = i;
        *iv = j;
        *distance2 = dd;
        found = 1;
      }
    }
  return found;
}

}  // namespace kov::geo

int32_t souper(const double* point, const double* surfrec, double* projection, double* u, double* v, int32_t* found) {
  int32_t iu = 0, iv = 0;
  double d2 = 0.0;
  *found = nearest_on_patchwork(point, surfrec, projection, u, v, &iu, &iv, &d2);
  return 0;
}

int32_t yssncr(const int32_t* surface, const int32_t* location, const double* uv, double* normal, int32_t* status) {
  *status = 0;
  const double* rec = surface_record(*surface);
  if (!rec) return kov::fail_quietly(status, kNoElement);
  const int32_t rows = cv::field(rec, 1, 1), cols = cv::field(rec, 1, 2);
  const int32_t i = location[0] < 1 ? 1 : location[0], j = location[1] < 1 ? 1 : location[1];
  if (i > rows || j > cols) return kov::fail_quietly(status, kBadData);
  double P[3], Pu[3], Pv[3];
  patch_eval(patch_of(rec, i, j), uv[0], uv[1], P, Pu, Pv);
  normal[0] = Pu[1] * Pv[2] - Pu[2] * Pv[1];
  normal[1] = Pu[2] * Pv[0] - Pu[0] * Pv[2];
  normal[2] = Pu[0] * Pv[1] - Pu[1] * Pv[0];
  return 0;
}

int32_t surdes(const int32_t* element, const int32_t*, int32_t* secondary) {
  *secondary = 0;
  if (real_type(*element) != kSurface) return kov::fail_quietly(secondary, kNoElement);
  if (const int32_t refused = kov::geo::solid_road_answers().description) return kov::fail_quietly(secondary, refused);
  // A surface without any extent cannot be described: 142 when the normal
  // (Su x Sv) vanishes, against the square of the length tolerance, at
  // every point of a 5 x 5 grid of every patch.
  const double* rec = surface_record(*element);
  if (!rec) return kov::fail_quietly(secondary, kNoElement);
  const int32_t rows = cv::field(rec, 1, 1), cols = cv::field(rec, 1, 2);
  double tol = kov::shw::tolerance(1);
  if (!(tol > 0.0)) tol = 1e-7;
  for (int32_t i = 1; i <= rows; ++i)
    for (int32_t j = 1; j <= cols; ++j)
      for (int a = 0; a <= 4; ++a)
        for (int b = 0; b <= 4; ++b) {
          double P[3], Pu[3], Pv[3];
          patch_eval(patch_of(rec, i, j), a / 4.0, b / 4.0, P, Pu, Pv);
          const double n[3] = {Pu[1] * Pv[2] - Pu[2] * Pv[1], Pu[2] * Pv[0] - Pu[0] * Pv[2],
                               Pu[0] * Pv[1] - Pu[1] * Pv[0]};
          if (std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]) > tol * tol) return 0;
        }
  return kov::fail_quietly(secondary, 142);
}

namespace {

// A temporary curve in the parameters of a support (type 249) of a
// face-curve record, over all its arcs, on the support `options` names
// (its identifier first).
int32_t face_curve_temporary(const double* record, const int32_t* options, int32_t* temporary, int32_t* status) {
  int32_t length = 0;
  lonare(record, &length);
  const int32_t support = options != nullptr ? kov::cdb::number_of(options[0]) : 0;
  int16_t arcs = 0;
  std::memcpy(&arcs, record, sizeof arcs);
  if (length < 1 || arcs < 1 || support == 0) return kov::fail_quietly(status, kBadData);
  double range[kRangeWords] = {0.0, 0.0, 1.0};
  const int16_t ends[4] = {1, arcs, 0, 0};
  std::memcpy(&range[0], ends, sizeof ends);
  const int32_t zero = 0, type = kFaceCurve, kind = kMainRecord, rkind = kRangeRecord, rlength = kRangeWords;
  int32_t element = 0, address = 0, st = 0;
  if (defele(&zero, &type, &zero, &zero, &zero, &zero, &zero, &zero, &kind, &length, record, &element, &st) != 0)
    return kov::fail_quietly(status, st == 0 ? kNoRoom : st);
  if (ajodes(&element, &rkind, &rlength, range, &zero, &address, &st) != 0 || !kov::cdb::set_support(element, support)) {
    mbueff(&element, &st);
    return kov::fail_quietly(status, kNoRoom);
  }
  temporary[0] = element;
  temporary[1] = 0;
  return 0;
}

}  // namespace

int32_t ypxbme(const int32_t* code, const int32_t*, const double* record, const int32_t* options, int32_t* temporary,
               int32_t* status) {
  *status = 0;
  int32_t length = 0, type = 0;
  if (*code == 3 || *code == kCurve) {
    loncrb(record, &length);
    type = kCurve;
  } else if (*code == 5) {
    lonsrf(record, &length);
    type = kSurface;
  } else if (*code == kFaceCurve) {
    return face_curve_temporary(record, options, temporary, status);
  } else {
    return kov::fail_quietly(status, kNotServed);
  }
  const int32_t ws = 0, zero = 0, kind = kMainRecord;
  int32_t element = 0;
  if (dftele(&ws, &type, &zero, &zero, &zero, &zero, nullptr, nullptr, &kind, &length, record, &element, status) == 1)
    return 1;
  temporary[0] = element;
  temporary[1] = 0;
  return 0;
}

int32_t ypudel(const int32_t* temporary, const int32_t*, int32_t* status) {
  return mbueff(&temporary[0], status);
}

int32_t girmat(const int32_t*, const int32_t* entity, const int32_t* size, double* table, int32_t* status) {
  *status = 0;
  int32_t element = 0;
  Record r;
  if (giucnz(entity, &element, status) != 0 || !record_of(element, kMainRecord, &r) || *size < 1 ||
      r.length < *size)
    return kov::fail_quietly(status, kNoElement);
  std::memcpy(table, r.words, static_cast<std::size_t>(*size) * sizeof(double));
  return 0;
}

int32_t giwcrv(const int32_t* temporary, const int32_t* length, const double* record, const double* range,
               int32_t* element, int32_t* status) {
  const int32_t ws = 0, word = 0, zero = 0;
  if (*temporary != 0) return dftcrv(&zero, &zero, &zero, length, record, range, element, status);
  return defcrv(&ws, length, record, range, &word, element, status);
}

int32_t giwtra(const double* matrix, int32_t* element, int32_t* status) {
  *status = 0;
  if (!finite(matrix, 12)) return kov::fail_quietly(status, kBadData);
  const int32_t ws = 0, type = 9, zero = 0, kind = kMainRecord, twelve = 12;
  return defele(&ws, &type, &zero, &zero, nullptr, nullptr, &zero, &zero, &kind, &twelve, matrix, element, status);
}

int32_t trveri(const double* matrix, int32_t* ok) {
  *ok = 0;
  if (!finite(matrix, 12)) return 1;
  const double* a = matrix;
  const double det = a[0] * (a[4] * a[8] - a[5] * a[7]) - a[3] * (a[1] * a[8] - a[2] * a[7]) +
                     a[6] * (a[1] * a[5] - a[2] * a[4]);
  if (std::fabs(det) < 1e-12) return 1;
  *ok = 1;
  return 0;
}
