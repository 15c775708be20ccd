// Services of the sweep along a spine: laws along a curve, plane crossings
// of a curve record, projection of a point on a curve window, the group
// list of the stations and the assembly of a ruled sweep (wlcofi).
#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <vector>

#include "geo_internal.h"
#include "kov/kovcurves.h"
#include "kov/legacy.h"
#include "kov/lxsyscomd.h"
#include "kovgeometry.h"
#include "kovgeometry_offsets.h"
#include "kovgeometry_sweeps.h"
#include "kovlxmaths.h"
#include "kovlxsystem.h"

namespace cv = kov::curves;

namespace {

constexpr int32_t kBadData = 186;
constexpr int kSamples = 64;

int dim_of(const double* rec) { return cv::field(rec, 1, 2) == cv::kSpaceCurve ? 3 : 2; }
const double* arc_of(const double* rec, int32_t n) {
  int32_t adr = 0;
  adrarc(rec, &n, &adr);
  return rec + (adr - 1);
}
void value(const double* rec, int32_t n, double t, int32_t order, double p[3]) {
  const int32_t dim = dim_of(rec);
  p[2] = 0.0;
  appor(arc_of(rec, n), &t, p, &dim, &order);
}
double dot(const double* a, const double* b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }

// Law arc and local parameter of a global parameter g; false for no arc.
bool law_position(const double* law, double g, int32_t* arc, double* u, bool* outside) {
  const int32_t n = cv::field(law, 1, 1);
  if (n < 1) return false;
  const double lo = law[1], hi = law[n + 1];
  *outside = g < lo - 1e-9 || g > hi + 1e-9;
  g = std::clamp(g, std::min(lo, hi), std::max(lo, hi));
  int32_t k = 1;
  while (k < n && g > law[k + 1]) ++k;
  const double a = law[k], b = law[k + 1];
  *arc = k;
  *u = b > a ? (g - a) / (b - a) : 0.0;
  return true;
}
// Word (1-based) of the block of law arc k.
int32_t law_block(const double* law, int32_t k) {
  const int32_t n = cv::field(law, 1, 1);
  int32_t w = n + 3;
  for (int32_t j = 1; j < k; ++j) w += std::max<int32_t>(cv::field(law, w, 1), 1);
  return w;
}

// Plane equation (unit normal, offset) of a frame; false when none.
bool equation(const double* frame, double e[4]) {
  double a = 0, b = 0, c = 0, d = 0;
  eqcarp(frame, &a, &b, &c, &d);
  const double l = std::sqrt(a * a + b * b + c * c);
  if (!(l > 0.0)) return false;
  e[0] = a / l;
  e[1] = b / l;
  e[2] = c / l;
  e[3] = d / l;
  return true;
}

// Crossings of arcs first..last with the plane e: sign changes of the
// signed distance over samples refined by bisection; a sample within tol
// of the plane is a crossing itself.
void crossings(const double e[4], const double* curve, int32_t first, int32_t last, double tol, int32_t capacity,
               int32_t* arcs, double* parameters, int32_t* count) {
  *count = 0;
  auto f = [&](int32_t a, double t) {
    double p[3];
    value(curve, a, t, 0, p);
    return dot(e, p) + e[3];
  };
  for (int32_t a = first; a <= last && *count < capacity; ++a) {
    double t0 = 0.0, f0 = f(a, 0.0);
    for (int i = 1; i <= kSamples && *count < capacity; ++i) {
      const double t1 = double(i) / kSamples, f1 = f(a, t1);
      double root = -1.0;
      if (std::fabs(f0) <= tol) {
        root = t0;
      } else if ((f0 < 0) != (f1 < 0) && std::fabs(f1) > tol) {
        double lo = t0, hi = t1, flo = f0;
        for (int k = 0; k < 60; ++k) {
          const double m = 0.5 * (lo + hi), fm = f(a, m);
          if ((fm < 0) == (flo < 0)) {
            lo = m;
            flo = fm;
          } else {
            hi = m;
          }
        }
        root = 0.5 * (lo + hi);
      } else if (i == kSamples && std::fabs(f1) <= tol) {
        root = t1;
      }
      if (root >= 0.0 && !(*count > 0 && arcs[*count - 1] == a && std::fabs(parameters[*count - 1] - root) < 1e-9)) {
        arcs[*count] = a;
        parameters[*count] = root;
        ++*count;
      }
      t0 = t1;
      f0 = f1;
    }
  }
}

}  // namespace

int32_t disloi(const double* law, int32_t* arc, double* t, const int32_t*, double* out, int32_t* kind, int32_t*,
               double* step) {
  *kind = 0;
  int32_t k = 0;
  double u = 0.0;
  bool outside = false;
  if (!law_position(law, *arc + *t, &k, &u, &outside)) return 0;
  const int32_t ncomp = std::min<int32_t>(cv::field(law, 1, 2), 32), w = law_block(law, k);
  const int32_t nc = cv::field(law, w, 2), ns = cv::field(law, w, 3);
  for (int32_t c = 0; c < ncomp; ++c) out[c] = kov::geo::horner(law + w + c * nc, nc, u);
  const double span = law[k + 1] - law[k];
  *step = span * (ns >= 2 ? 1.0 / (ns - 1) : 1.0);
  *kind = ncomp == 3 ? 3 : 1;
  return 0;
}

int32_t evaloi(const double* law, const int32_t* arc, const double* t, const int32_t*, double* out,
               int32_t* status) {
  *status = 0;
  int32_t k = 0;
  double u = 0.0;
  bool outside = false;
  if (!law_position(law, *arc + *t, &k, &u, &outside)) return kov::fail_quietly(status, kBadData);
  const int32_t w = law_block(law, k), nc = cv::field(law, w, 2);
  *out = kov::geo::horner(law + w, nc, u);
  if (outside) *status = 1;
  return 0;
}

int32_t xplcrv(const double* frame, const double* curve, const int32_t* capacity, int32_t* arcs,
               double* parameters, int32_t* count, int32_t* status) {
  *status = 0;
  *count = 0;
  double e[4];
  if (!equation(frame, e)) return kov::fail_quietly(status, kBadData);
  crossings(e, curve, 1, cv::field(curve, 1, 1), 0.0, *capacity, arcs, parameters, count);
  return 0;
}

int32_t xplcrl(const double* frame, const double* curve, const double* tolerance, const int32_t*,
               const int32_t* first, const int32_t* last, int32_t* arcs, double* parameters, int32_t* count,
               const int32_t* capacity) {
  *count = 0;
  double e[4];
  if (!equation(frame, e)) return 0;
  const int32_t na = cv::field(curve, 1, 1);
  crossings(e, curve, std::max(1, *first), std::min(na, *last), std::max(0.0, *tolerance), *capacity, arcs,
            parameters, count);
  return 0;
}

int32_t kuipor(const double* point, const double* curve, const double* limits, double* t, int32_t* arc,
               double* foot, double* tangent) {
  *arc = 0;
  const cv::ArcRange r = kov::load<cv::ArcRange>(limits, 0);
  double best = -1.0;
  for (int32_t a = r.a; a <= r.b; ++a) {
    const double lo = a == r.a ? r.t0 : 0.0, hi = a == r.b ? r.t1 : 1.0;
    auto d2 = [&](double s) {
      double p[3];
      value(curve, a, s, 0, p);
      return (p[0] - point[0]) * (p[0] - point[0]) + (p[1] - point[1]) * (p[1] - point[1]) +
             (p[2] - point[2]) * (p[2] - point[2]);
    };
    double s = lo, ds = d2(lo);
    for (int i = 1; i <= 32; ++i) {
      const double x = lo + (hi - lo) * i / 32.0, dx = d2(x);
      if (dx < ds) {
        s = x;
        ds = dx;
      }
    }
    for (int k = 0; k < 30; ++k) {
      double p[3], d1[3], dd[3];
      value(curve, a, s, 0, p);
      value(curve, a, s, 1, d1);
      value(curve, a, s, 2, dd);
      const double q[3] = {p[0] - point[0], p[1] - point[1], p[2] - point[2]};
      const double g = dot(q, d1), h = dot(d1, d1) + dot(q, dd);
      if (!(h > 0.0)) break;
      const double next = std::clamp(s - g / h, lo, hi);
      if (std::fabs(next - s) < 1e-15) break;
      s = next;
    }
    double p[3], d1[3];
    value(curve, a, s, 0, p);
    value(curve, a, s, 1, d1);
    const double q[3] = {p[0] - point[0], p[1] - point[1], p[2] - point[2]};
    const double l = std::sqrt(dot(d1, d1)), dist = std::sqrt(dot(q, q));
    const bool perpendicular = l > 0.0 && std::fabs(dot(q, d1)) / l <= 1e-7 * std::max(1.0, dist);
    if (!perpendicular) continue;
    if (best < 0.0 || dist < best) {
      best = dist;
      *arc = a;
      *t = s;
      for (int k = 0; k < 3; ++k) {
        foot[k] = p[k];
        tangent[k] = d1[k] / l;
      }
    }
  }
  return 0;
}

int32_t crefic(const int32_t* station, int32_t* status) {
  *status = 0;
  constexpr int kIndexWord = 423, kHandleWord = 433;
  int32_t handle = kov::word(utili5, kHandleWord), index = kov::word(utili5, kIndexWord);
  int32_t count = 0;
  auto entry = [&](int32_t k) -> unsigned char* {
    return reinterpret_cast<unsigned char*>(dynar) + 4 * (static_cast<std::ptrdiff_t>(index) - 1 + (k - 1));
  };
  if (handle != 0) count = kov::load<int32_t>(entry(1), 0);
  const int32_t type = 2, size = count + 2;
  if (altes(dynar, &type, &size, &index, &handle) == 1) return kov::fail_quietly(status, 36);
  kov::set_word(utili5, kIndexWord, index);
  kov::set_word(utili5, kHandleWord, handle);
  kov::store<int32_t>(entry(1), 0, count + 1);
  kov::store<int32_t>(entry(count + 2), 0, *station);
  return 0;
}

namespace {

// `utili5` words of the sweep's tables: the output area of the frame
// callback (index), then the handles of the station tables, the output
// area and the group list.
constexpr int kOutputIndexWord = 422;
constexpr int kFirstHandleWord = 429, kLastHandleWord = 435;

void free_sweep_tables() {
  for (int w = kFirstHandleWord; w <= kLastHandleWord; ++w) {
    int32_t h = kov::word(utili5, w);
    if (h != 0) detes(&h);
    kov::set_word(utili5, w, 0);
  }
}

void push_word(std::vector<double>& r, int16_t a, int16_t b, int16_t c, int16_t d) {
  r.push_back(0.0);
  cv::set_header(r.data(), static_cast<int>(r.size()), {a, b, c, d});
}
void push_range(std::vector<double>& r, double lo, double hi) {
  r.push_back(0.0);
  cv::set_box(r.data(), static_cast<int>(r.size()), {static_cast<float>(lo), static_cast<float>(hi)});
}

// Coefficients (ascending powers of v in [0, 1]) of the polynomial of n
// terms through the values y at v = k / (n - 1).
std::vector<double> interpolate(const std::vector<double>& y) {
  const int n = static_cast<int>(y.size());
  std::vector<double> a(static_cast<size_t>(n * n)), b = y;
  for (int i = 0; i < n; ++i)
    for (int j = 0; j < n; ++j) a[i * n + j] = std::pow(double(i) / (n - 1), j);
  for (int c = 0; c < n; ++c) {
    int piv = c;
    for (int i = c + 1; i < n; ++i)
      if (std::fabs(a[i * n + c]) > std::fabs(a[piv * n + c])) piv = i;
    for (int j = 0; j < n; ++j) std::swap(a[c * n + j], a[piv * n + j]);
    std::swap(b[c], b[piv]);
    for (int i = c + 1; i < n; ++i) {
      const double f = a[i * n + c] / a[c * n + c];
      for (int j = c; j < n; ++j) a[i * n + j] -= f * a[c * n + j];
      b[i] -= f * b[c];
    }
  }
  for (int c = n - 1; c >= 0; --c) {
    for (int j = c + 1; j < n; ++j) b[c] -= a[c * n + j] * b[j];
    b[c] /= a[c * n + c];
  }
  return b;
}

// The circle arc of a station from its section: chord midpoint M, half
// chord H, H x T, radius R and the short-arc flag. The arc runs from
// M - H to M + H about T, on its shorter side when the flag is set;
// false when it is no arc (a zero chord or radius).
struct CircleArc {
  double c[3], u[3], v[3], r, angle;
  std::array<double, 3> at(double s) const {
    const double a = s * angle;
    return {c[0] + r * (std::cos(a) * u[0] + std::sin(a) * v[0]), c[1] + r * (std::cos(a) * u[1] + std::sin(a) * v[1]),
            c[2] + r * (std::cos(a) * u[2] + std::sin(a) * v[2])};
  }
};
bool circle_arc(const double* m, const double* h, const double* q, double r, bool short_arc, CircleArc* arc) {
  const double hh = dot(h, h), ql = std::sqrt(dot(q, q));
  if (!(hh > 0.0) || !(ql > 0.0) || !(r > 0.0)) return false;
  double t[3] = {q[1] * h[2] - q[2] * h[1], q[2] * h[0] - q[0] * h[2], q[0] * h[1] - q[1] * h[0]};
  for (double& x : t) x /= hh;
  const double d = std::sqrt(std::max(r * r - hh, 0.0)) * (short_arc ? -1.0 : 1.0);
  double e1[3], e2[3];
  for (int k = 0; k < 3; ++k) {
    arc->c[k] = m[k] + d * q[k] / ql;
    e1[k] = m[k] - h[k] - arc->c[k];
    e2[k] = m[k] + h[k] - arc->c[k];
  }
  arc->r = r;
  for (int k = 0; k < 3; ++k) arc->u[k] = e1[k] / std::sqrt(dot(e1, e1));
  arc->v[0] = t[1] * arc->u[2] - t[2] * arc->u[1];
  arc->v[1] = t[2] * arc->u[0] - t[0] * arc->u[2];
  arc->v[2] = t[0] * arc->u[1] - t[1] * arc->u[0];
  double a = std::atan2(dot(e2, arc->v), dot(e2, arc->u));
  if (a <= 0.0) a += 2.0 * M_PI;
  const bool wrong_side = short_arc ? a > M_PI + 1e-12 : a < M_PI - 1e-12;
  if (wrong_side) {
    for (double& x : arc->v) x = -x;
    a = 2.0 * M_PI - a;
  }
  arc->angle = a;
  return true;
}

// The conic arc of a station from its section: the frame's origin X1
// (one end), the chord C (to the other end), the apex A where the end
// tangents meet and the shape value R (the shoulder at (1 - R) (X1 + X2 -
// A) + R A): a rational quadratic arc of weight (2R - 1) / (2 - 2R); the
// chord itself for a degenerate arc (R not above 0.5).
struct ConicArc {
  double o[3], c[3], a[3], w, r;
  bool straight;
  std::array<double, 3> at(double s) const {
    std::array<double, 3> p{};
    if (straight) {
      for (int k = 0; k < 3; ++k) p[k] = o[k] + s * c[k];
      return p;
    }
    const double b0 = (1 - s) * (1 - s), b1 = 2 * w * s * (1 - s), b2 = s * s, d = b0 + b1 + b2;
    for (int k = 0; k < 3; ++k) p[k] = (b0 * o[k] + b1 * a[k] + b2 * (o[k] + c[k])) / d;
    return p;
  }
};
bool conic_arc(const double* x1, const double* chord, const double* apex, double shape, ConicArc* arc) {
  const double cc = dot(chord, chord);
  if (!(cc > 0.0) || !std::isfinite(shape) || shape >= 1.0) return false;
  for (int k = 0; k < 3; ++k) arc->o[k] = x1[k], arc->c[k] = chord[k], arc->a[k] = apex[k];
  arc->straight = shape <= 0.5;
  arc->w = arc->straight ? 1.0 : (2.0 * shape - 1.0) / (2.0 - 2.0 * shape);
  // The box padding follows the section's size.
  arc->r = std::sqrt(cc);
  return true;
}

// The patchwork through the section arcs of the stations: one row of
// patches between two stations (linear along the sweep), four columns
// along the arc, each of ten coefficients through the arc's points.
template <class Arc>
std::vector<double> arc_patchwork(const std::vector<Arc>& arcs) {
  constexpr int kColumns = 4, kNv = 10, kNu = 2;
  const int rows = static_cast<int>(arcs.size()) - 1;
  std::vector<double> r, body;
  double lo[3] = {1e300, 1e300, 1e300}, hi[3] = {-1e300, -1e300, -1e300};
  push_word(r, static_cast<int16_t>(rows), kColumns, 0, 0);
  for (int i = 0; i < rows; ++i)
    for (int j = 0; j < kColumns; ++j) {
      std::vector<double> coefficient[3][2];
      double plo[3] = {1e300, 1e300, 1e300}, phi[3] = {-1e300, -1e300, -1e300};
      for (int side = 0; side < 2; ++side) {
        std::vector<double> y[3];
        for (int k = 0; k < kNv; ++k) {
          const double s = (j + double(k) / (kNv - 1)) / kColumns;
          const auto p = arcs[i + side].at(s);
          for (int c = 0; c < 3; ++c) {
            y[c].push_back(p[c]);
            plo[c] = std::min(plo[c], p[c]);
            phi[c] = std::max(phi[c], p[c]);
          }
        }
        for (int c = 0; c < 3; ++c) coefficient[c][side] = interpolate(y[c]);
      }
      push_word(body, static_cast<int16_t>(cv::patch_length_words(kNu, kNv)), kNu, kNv, 0);
      push_word(body, 0, 0, 0, 0);
      for (int c = 0; c < 3; ++c) {
        // The sampled box, widened for the arc between the samples.
        const double pad = 1e-3 * (arcs[i].r + arcs[i + 1].r);
        push_range(body, plo[c] - pad, phi[c] + pad);
        lo[c] = std::min(lo[c], plo[c] - pad);
        hi[c] = std::max(hi[c], phi[c] + pad);
      }
      for (int c = 0; c < 3; ++c)
        for (int b = 0; b < kNv; ++b) {
          body.push_back(coefficient[c][0][b]);
          body.push_back(coefficient[c][1][b] - coefficient[c][0][b]);
        }
    }
  for (int c = 0; c < 3; ++c) push_range(r, lo[c], hi[c]);
  r.insert(r.end(), body.begin(), body.end());
  return r;
}

// The conic sections of the stations read off the sweep's tables: four
// points a station (the frame's origin X1, the chord C, the axis Nc and the
// coefficients (Psi, k2 - k1, k1) of u (1 - u) - (k2 - k1) u v - k1 v -
// Psi v^2 = 0 in that frame), the shape value R first of the three reals
// a station; the apex is where the end tangents u = k1 v and u = 1 - k2 v
// meet. Assembled as the circle sections are.
int32_t conic_sweep(int32_t n, unsigned char* base, int32_t* handle, int32_t* index, int32_t* out2, int32_t* status) {
  constexpr int32_t kPoints = 4, kReals = 3;
  const int32_t points = kov::word(utili5, 419), reals_ = kov::word(utili5, 420);
  if (n < 2 || points == 0 || reals_ == 0 || kov::word(utili5, 429) == 0 || kov::word(utili5, 430) == 0) {
    free_sweep_tables();
    return kov::fail_quietly(status, 14);
  }
  const double* p = reinterpret_cast<double*>(dynar) + (points - 1);
  const double* rr = reinterpret_cast<double*>(dynar) + (reals_ - 1);
  std::vector<ConicArc> arcs(static_cast<size_t>(n));
  for (int32_t s = 0; s < n; ++s) {
    const double* x = p + 3 * kPoints * s;
    const double* c = x + 3;
    const double* nc = x + 6;
    const double k1 = x[11], k2 = x[10] + x[11], shape = rr[kReals * s];
    double apex[3] = {x[0], x[1], x[2]};
    if (shape > 0.5) {
      if (!(std::fabs(k1 + k2) > 1e-12)) {
        free_sweep_tables();
        return kov::fail_quietly(status, 14);
      }
      const double va = 1.0 / (k1 + k2), ua = k1 * va;
      for (int k = 0; k < 3; ++k) apex[k] = x[k] + ua * c[k] + va * nc[k];
    }
    if (!conic_arc(x, c, apex, shape, &arcs[static_cast<size_t>(s)])) {
      free_sweep_tables();
      return kov::fail_quietly(status, 14);
    }
  }
  std::vector<double> record = arc_patchwork(arcs);
  free_sweep_tables();
  const int32_t reals = 3, length = static_cast<int32_t>(record.size());
  int32_t element = 0;
  if (altes(base, &reals, &length, &element, handle) == 1) {
    *handle = 0;
    return kov::fail_quietly(status, 36);
  }
  std::memcpy(reinterpret_cast<double*>(base) + (element - 1), record.data(), sizeof(double) * record.size());
  *index = element - 1;
  *out2 = length;
  return 0;
}

// The strips of the guide-curve sweep: the placement callback writes, for
// each of the n stations, the m control points of each of the k section
// arcs (curve by curve) into an output area of n rows; every pair of
// stations gives one row of k patches, linear along the sweep and of m
// coefficients along each arc. The patch boxes are those of the control
// points of both stations.
int32_t guide_strip(kov_geo_frame_proc proc, int8_t* flags, int32_t* request, double* context, int32_t n,
                    int32_t k, int32_t m, unsigned char* base, int32_t* handle, int32_t* index, int32_t* out2,
                    int32_t* status) {
  const int32_t reals = 3;
  if (n < 2 || k < 1 || m < 2 || m > cv::kMaxPatchCount || k > 32000) {
    free_sweep_tables();
    return kov::fail_quietly(status, 14);
  }
  int32_t area = 0, area_handle = 0;
  const int32_t size = 3 * k * m * n;
  if (altes(dynar, &reals, &size, &area, &area_handle) == 1) {
    free_sweep_tables();
    return kov::fail_quietly(status, 36);
  }
  kov::set_word(utili5, kOutputIndexWord, area);
  int32_t first = 1, count = n, curves = k, points = m, st = 0;
  proc(flags, request, context, &first, &count, &curves, &points, &st);
  if (st != 0) {
    detes(&area_handle);
    free_sweep_tables();
    return kov::fail_quietly(status, st);
  }
  const double* out = reinterpret_cast<double*>(dynar) + (area - 1);
  // Power coefficients of arc c at station s, interleaved by 3.
  const auto section = [&](int32_t s, int32_t c, double* coefficients, double* lo, double* hi) {
    double p[3 * cv::kMaxPatchCount];
    for (int32_t q = 0; q < m; ++q)
      for (int d = 0; d < 3; ++d) {
        const double v = out[s + n * (3 * (m * c + q) + d)];
        p[3 * q + d] = v;
        lo[d] = std::min(lo[d], v);
        hi[d] = std::max(hi[d], v);
      }
    gonoms(p, coefficients, &m, &reals);
  };
  std::vector<double> r, body;
  double lo[3] = {1e300, 1e300, 1e300}, hi[3] = {-1e300, -1e300, -1e300};
  push_word(r, static_cast<int16_t>(n - 1), static_cast<int16_t>(k), 0, 0);
  for (int32_t i = 0; i < n - 1; ++i)
    for (int32_t c = 0; c < k; ++c) {
      double a0[3 * cv::kMaxPatchCount], a1[3 * cv::kMaxPatchCount];
      double plo[3] = {1e300, 1e300, 1e300}, phi[3] = {-1e300, -1e300, -1e300};
      section(i, c, a0, plo, phi);
      section(i + 1, c, a1, plo, phi);
      push_word(body, static_cast<int16_t>(cv::patch_length_words(2, m)), 2, static_cast<int16_t>(m), 0);
      push_word(body, 0, 0, 0, 0);
      for (int d = 0; d < 3; ++d) {
        push_range(body, plo[d], phi[d]);
        lo[d] = std::min(lo[d], plo[d]);
        hi[d] = std::max(hi[d], phi[d]);
      }
      for (int d = 0; d < 3; ++d)
        for (int32_t b = 0; b < m; ++b) {
          body.push_back(a0[3 * b + d]);
          body.push_back(a1[3 * b + d] - a0[3 * b + d]);
        }
    }
  for (int d = 0; d < 3; ++d) push_range(r, lo[d], hi[d]);
  r.insert(r.end(), body.begin(), body.end());
  detes(&area_handle);
  free_sweep_tables();
  const int32_t length = static_cast<int32_t>(r.size());
  int32_t element = 0;
  if (altes(base, &reals, &length, &element, handle) == 1) {
    *handle = 0;
    return kov::fail_quietly(status, 36);
  }
  std::memcpy(reinterpret_cast<double*>(base) + (element - 1), r.data(), sizeof(double) * r.size());
  *index = element - 1;
  *out2 = length;
  return 0;
}

}  // namespace

int32_t wlcofi(kov_geo_frame_proc proc, int8_t* flags, int32_t* request, double* tolerance, int32_t* stations,
               double*, int32_t* frames, int32_t*, int32_t*, int32_t* sections, int32_t*, int8_t* bytes, double*,
               int8_t* bytes2,
               unsigned char* base, int32_t* handle, int32_t* index, int32_t*, int32_t* out2, int32_t* status) {
  *status = 0;
  *handle = 0;
  const int32_t reals = 3;
  const int32_t n = *stations;
  // Served: the segment sections (two points a station, one section) and
  // the circle sections (an arc a station, of any order) of one frame.
  // The strips of the guide-curve sweep hand the model's own bytes apart
  // from their byte table, and the section arcs' count and order.
  if (bytes2 != bytes) return guide_strip(proc, flags, request, tolerance, n, *frames, *sections + 1, base, handle,
                                          index, out2, status);
  if (request[0] == 3) return conic_sweep(n, base, handle, index, out2, status);
  // A fillet's sections are circles too.
  const bool circles = request[0] == 2 || request[0] == 8;
  if ((request[0] != 1 && !circles) || *frames != 1 || (request[0] == 1 && *sections != 1)) {
    free_sweep_tables();
    return kov::geo::refuse_not_served("WLCOFI  ", status);
  }
  if (n < 2) {
    free_sweep_tables();
    return kov::fail_quietly(status, 14);
  }
  if (circles) {
    // The stored circle sections: M, H, H x T (points), R (reals), the
    // short-arc flag (bytes), read from the sweep's tables.
    const int32_t points = kov::word(utili5, 419), reals_ = kov::word(utili5, 420), bytes_ = kov::word(utili5, 421);
    if (points == 0 || reals_ == 0 || bytes_ == 0 || kov::word(utili5, 429) == 0) {
      free_sweep_tables();
      return kov::fail_quietly(status, 14);
    }
    const double* p = reinterpret_cast<double*>(dynar) + (points - 1);
    const double* rr = reinterpret_cast<double*>(dynar) + (reals_ - 1);
    const unsigned char* b = reinterpret_cast<unsigned char*>(dynar) + (bytes_ - 1);
    std::vector<CircleArc> arcs(static_cast<size_t>(n));
    for (int32_t s = 0; s < n; ++s)
      if (!circle_arc(p + 9 * s, p + 9 * s + 3, p + 9 * s + 6, rr[s], (b[s] & 1u) != 0, &arcs[static_cast<size_t>(s)])) {
        free_sweep_tables();
        return kov::fail_quietly(status, 14);
      }
    std::vector<double> record = arc_patchwork(arcs);
    free_sweep_tables();
    const int32_t length = static_cast<int32_t>(record.size());
    int32_t element = 0;
    if (altes(base, &reals, &length, &element, handle) == 1) {
      *handle = 0;
      return kov::fail_quietly(status, 36);
    }
    std::memcpy(reinterpret_cast<double*>(base) + (element - 1), record.data(), sizeof(double) * record.size());
    *index = element - 1;
    *out2 = length;
    return 0;
  }
  const int32_t rows = 6;
  int32_t area = 0, area_handle = 0;
  const int32_t size = rows * n;
  if (altes(dynar, &reals, &size, &area, &area_handle) == 1) {
    free_sweep_tables();
    return kov::fail_quietly(status, 36);
  }
  kov::set_word(utili5, kOutputIndexWord, area);
  double scratch[4] = {0, 0, 0, 0};
  int32_t first = 1, count = n, st = 0;
  proc(flags, request, scratch, &first, &count, sections, frames, &st);
  if (st != 0) {
    detes(&area_handle);
    free_sweep_tables();
    return kov::fail_quietly(status, st);
  }
  const double* out = reinterpret_cast<double*>(dynar) + (area - 1);
  std::vector<double> record = kov::geo::bilinear_patchwork(n - 1, 1, 0, [&](double s, double t) {
    const int32_t i = static_cast<int32_t>(std::lround(s * (n - 1)));
    std::array<double, 3> p{};
    for (int k = 0; k < 3; ++k) {
      const double a = out[i + n * k], b = out[i + n * (3 + k)];
      p[k] = a + t * (b - a);
    }
    return p;
  });
  detes(&area_handle);
  free_sweep_tables();
  const int32_t length = static_cast<int32_t>(record.size());
  int32_t element = 0;
  if (altes(base, &reals, &length, &element, handle) == 1) {
    *handle = 0;
    return kov::fail_quietly(status, 36);
  }
  double* to = reinterpret_cast<double*>(base) + (element - 1);
  std::memcpy(to, record.data(), sizeof(double) * record.size());
  *index = element - 1;
  *out2 = length;
  return 0;
}
