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

}  // namespace

int32_t wlcofi(kov_geo_frame_proc proc, int8_t* flags, int32_t* request, double*, int32_t* stations, double*,
               int32_t* frames, int32_t*, int32_t*, int32_t* sections, int32_t*, int8_t*, double*, int8_t*,
               unsigned char* base, int32_t* handle, int32_t* index, int32_t*, int32_t* out2, int32_t* status) {
  *status = 0;
  *handle = 0;
  const int32_t n = *stations;
  // Served: the segment sections (two points a station) of one frame.
  if (request[0] != 1 || *frames != 1 || *sections != 1) {
    free_sweep_tables();
    return kov::geo::refuse_not_served("WLCOFI  ", status);
  }
  if (n < 2) {
    free_sweep_tables();
    return kov::fail_quietly(status, 14);
  }
  const int32_t reals = 3, rows = 6;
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
