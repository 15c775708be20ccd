// Services of the sweep along a spine: laws along a curve, plane crossings
// of a curve record, projection of a point on a curve window, the group
// list of the stations, the circle frames of the frame callback (reper3)
// and the assembly of the surface through the sections placed at the
// stations (wlcofi).
#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <vector>

#include "geo_internal.h"
#include "geo_station_paths.h"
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

// `utili5` words of the sweep's tables: their element indices (points,
// reals, bytes), the output area of the frame callback, the group list's
// index, then the handles of the station tables, the output area and the
// group list.
constexpr int kPointsWord = 419, kRealsWord = 420, kBytesWord = 421, kOutputIndexWord = 422, kGroupsWord = 423;
constexpr int kFirstHandleWord = 429, kGroupsHandleWord = 433, kLastHandleWord = 435;
constexpr int32_t kReals = 3;  // work tables of 8-byte reals
// The polynomial arcs of a circle or conic section: four arcs of ten
// coefficients, each through ten evenly spaced points of its quarter.
constexpr int32_t kArcColumns = 4, kArcPoints = 10;

void free_sweep_tables() {
  for (int w = kFirstHandleWord; w <= kLastHandleWord; ++w) {
    int32_t h = kov::word(utili5, w);
    if (h != 0) detes(&h);
    kov::set_word(utili5, w, 0);
  }
}

double* dynar_reals(int32_t index) { return kov::legacy_elem(reinterpret_cast<double*>(dynar), index); }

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

// The Bezier points of an arc given by its points at [0, 1]: `columns`
// arcs of `points` points each, through evenly spaced points of each
// share, written point by point (three reals each) from `out`.
template <class Arc>
void arc_bezier(const Arc& arc, int32_t columns, int32_t points, double* out) {
  for (int32_t j = 0; j < columns; ++j) {
    std::vector<double> y[3];
    for (int32_t k = 0; k < points; ++k) {
      const auto p = arc.at((j + double(k) / (points - 1)) / columns);
      for (int c = 0; c < 3; ++c) y[c].push_back(p[c]);
    }
    double power[3 * cv::kMaxPatchCount];
    for (int c = 0; c < 3; ++c) {
      const std::vector<double> a = kov::geo::interpolate_evenly(y[c]);
      for (int32_t k = 0; k < points; ++k) power[3 * k + c] = a[static_cast<std::size_t>(k)];
    }
    nomgor(out + 3 * points * j, power, &points, &kReals);
  }
}

// The sections of the stations as the frame callback places them: for
// each station, `arcs` arcs of `points` Bezier points (three reals each),
// station by station.
struct Sections {
  int32_t stations = 0, arcs = 0, points = 0;
  kov::geo::StationPaths paths;  // width 3 arcs points
};

// Calls the frame callback for all stations at once with an output area of
// 3 x curves x points rows; the area's component r of station s becomes
// value r - 1 of the station's row. Answers the callback's status (36 when
// the area is refused).
int32_t place(kov_geo_frame_proc proc, int8_t* flags, int32_t* request, double* data, int32_t n, int32_t curves,
              int32_t points, int32_t rows, kov::geo::StationPaths* out) {
  int32_t area = 0, area_handle = 0;
  const int32_t size = rows * n;
  if (altes(dynar, &kReals, &size, &area, &area_handle) == 1) return 36;
  std::fill(dynar_reals(area), dynar_reals(area) + size, 0.0);
  kov::set_word(utili5, kOutputIndexWord, area);
  int32_t first = 1, count = n, st = 0;
  proc(flags, request, data, &first, &count, &curves, &points, &st);
  if (st == 0) {
    const double* o = dynar_reals(area);
    out->count = n;
    out->width = rows;
    out->values.resize(static_cast<std::size_t>(n) * rows);
    for (int32_t s = 0; s < n; ++s)
      for (int32_t r = 0; r < rows; ++r) out->values[static_cast<std::size_t>(s) * rows + r] = o[s + n * r];
  }
  detes(&area_handle);
  return st;
}

// The first station of each group of the sweep (its group list), 1 when
// the list is missing or out of order.
std::vector<int32_t> group_starts(int32_t n) {
  std::vector<int32_t> starts{1};
  if (kov::word(utili5, kGroupsHandleWord) == 0) return starts;
  const int32_t* list = kov::legacy_elem(reinterpret_cast<const int32_t*>(dynar), kov::word(utili5, kGroupsWord));
  for (int32_t g = 2; g <= list[0]; ++g) {
    const int32_t s = list[g];
    if (s <= starts.back() || s >= n) return {1};
    starts.push_back(s);
  }
  return starts;
}

void push_word(std::vector<double>& r, int16_t a, int16_t b, int16_t c, int16_t d) {
  r.push_back(0.0);
  cv::set_header(r.data(), static_cast<int>(r.size()), {a, b, c, d});
}
void push_range(std::vector<double>& r, double lo, double hi) {
  r.push_back(0.0);
  cv::set_box(r.data(), static_cast<int>(r.size()), {static_cast<float>(lo), static_cast<float>(hi)});
}

// The patchwork through the sections: one row of patches between each two
// stations, one column for each section arc; along the sweep each patch
// follows the cubic paths of its section's Bezier points (geo_station_paths.h),
// the splines through the stations of each group of the sweep, so that the
// surface meets every section and keeps its tangent along the sweep from
// row to row inside a group. The patch boxes are the hulls of the patches'
// Bezier nets.
std::vector<double> section_patchwork(const Sections& s, const std::vector<int32_t>& starts) {
  const int32_t n = s.stations, m = s.arcs, q = s.points, nu = 4;
  std::vector<double> r, body;
  // Every patch is two header words, three boxes and its net.
  const std::size_t patch_words = 5 + static_cast<std::size_t>(3 * nu * q);
  body.reserve(static_cast<std::size_t>(n - 1) * static_cast<std::size_t>(m) * patch_words);
  double lo[3] = {HUGE_VAL, HUGE_VAL, HUGE_VAL}, hi[3] = {-HUGE_VAL, -HUGE_VAL, -HUGE_VAL};
  push_word(r, static_cast<int16_t>(n - 1), static_cast<int16_t>(m), 0, 0);
  for (std::size_t g = 0; g < starts.size(); ++g) {
    const int32_t a = starts[g] - 1, b = g + 1 < starts.size() ? starts[g + 1] - 1 : n - 1;
    kov::geo::StationPaths part{b - a + 1, s.paths.width, {}};
    part.values.assign(s.paths.values.begin() + static_cast<std::ptrdiff_t>(a) * s.paths.width,
                       s.paths.values.begin() + static_cast<std::ptrdiff_t>(b + 1) * s.paths.width);
    const std::vector<double> parameters = kov::geo::station_parameters(part);
    const std::vector<double> slopes = kov::geo::station_slopes(part, parameters);
    for (int32_t i = 0; i + 1 < part.count; ++i)
      for (int32_t j = 0; j < m; ++j) {
        // The Bezier net of the patch, per coordinate (u along the sweep
        // fastest), then its power coefficients.
        std::vector<double> net(static_cast<std::size_t>(3 * nu * q));
        double plo[3] = {HUGE_VAL, HUGE_VAL, HUGE_VAL}, phi[3] = {-HUGE_VAL, -HUGE_VAL, -HUGE_VAL};
        for (int32_t k = 0; k < q; ++k)
          for (int c = 0; c < 3; ++c) {
            double path[4];
            kov::geo::station_bezier(part, parameters, slopes, i, 3 * (q * j + k) + c, path);
            for (int32_t l = 0; l < nu; ++l) {
              net[static_cast<std::size_t>(c * nu * q + l + nu * k)] = path[l];
              plo[c] = std::min(plo[c], path[l]);
              phi[c] = std::max(phi[c], path[l]);
            }
          }
        for (int c = 0; c < 3; ++c) {
          double* x = net.data() + c * nu * q;
          for (int32_t k = 0; k < q; ++k) kov::geo::to_power(x + nu * k, nu, 1);
          for (int32_t l = 0; l < nu; ++l) kov::geo::to_power(x + l, q, nu);
        }
        push_word(body, static_cast<int16_t>(cv::patch_length_words(nu, q)), static_cast<int16_t>(nu),
                  static_cast<int16_t>(q), 0);
        push_word(body, 0, 0, 0, 0);
        for (int c = 0; c < 3; ++c) {
          push_range(body, plo[c], phi[c]);
          lo[c] = std::min(lo[c], plo[c]);
          hi[c] = std::max(hi[c], phi[c]);
        }
        body.insert(body.end(), net.begin(), net.end());
      }
  }
  r.reserve(r.size() + 3 + body.size());
  for (int c = 0; c < 3; ++c) push_range(r, lo[c], hi[c]);
  r.insert(r.end(), body.begin(), body.end());
  return r;
}

// The record into a new table of the base: its handle, its index less one
// and its length; 36 when refused.
int32_t store(const std::vector<double>& record, unsigned char* base, int32_t* handle, int32_t* index, int32_t* out2,
              int32_t* status) {
  const int32_t length = static_cast<int32_t>(record.size());
  int32_t element = 0;
  if (altes(base, &kReals, &length, &element, handle) == 1) {
    *handle = 0;
    return kov::fail_quietly(status, 36);
  }
  std::memcpy(kov::legacy_elem(reinterpret_cast<double*>(base), element), record.data(), sizeof(double) * record.size());
  *index = element - 1;
  *out2 = length;
  return 0;
}

// The chords of conic sections that all degenerated: from each stored
// frame's origin along its chord vector, as quadratic arcs (three Bezier
// points a station); false without the sweep's tables.
bool stored_chords(int32_t n, kov::geo::StationPaths* out) {
  const int32_t points = kov::word(utili5, kPointsWord);
  if (points == 0 || kov::word(utili5, kFirstHandleWord) == 0) return false;
  const double* stored = dynar_reals(points);
  *out = {n, 9, std::vector<double>(static_cast<std::size_t>(9) * n)};
  for (int32_t s = 0; s < n; ++s)
    for (int q = 0; q < 3; ++q)
      for (int c = 0; c < 3; ++c)
        out->values[static_cast<std::size_t>(9 * s + 3 * q + c)] = stored[12 * s + c] + 0.5 * q * stored[12 * s + 3 + c];
  return true;
}

// True when no conic station of the sweep has a shape of its own (every
// section degenerated into its chord).
bool chords_only(int32_t n) {
  const int32_t reals = kov::word(utili5, kRealsWord);
  if (reals == 0 || kov::word(utili5, kFirstHandleWord + 1) == 0) return false;
  const double* shapes = dynar_reals(reals);
  for (int32_t s = 0; s < n; ++s)
    if (shapes[3 * s] != 0.0) return false;
  return true;
}

}  // namespace

int32_t reper3(void*, void*, double*, int32_t* first, int32_t* count, int32_t* curves, int32_t* points,
               int32_t* status) {
  // The circles stored by the sweep (M, H, H x T as points, R as a real,
  // the short-arc flag as a byte a station), each as `curves` arcs of
  // `points` Bezier points in the output area.
  const int32_t pts = kov::word(utili5, kPointsWord), reals = kov::word(utili5, kRealsWord),
                bytes = kov::word(utili5, kBytesWord);
  const int32_t n = *count, m = *curves, q = *points;
  if (pts == 0 || reals == 0 || bytes == 0 || m < 1 || q < 2 || q > cv::kMaxPatchCount) {
    *status = 14;
    return 0;
  }
  const double* p = dynar_reals(pts);
  const double* rr = dynar_reals(reals);
  const unsigned char* b = kov::legacy_elem(reinterpret_cast<unsigned char*>(dynar), bytes);
  double* out = dynar_reals(kov::word(utili5, kOutputIndexWord));
  std::vector<double> section(static_cast<std::size_t>(3 * m * q));
  for (int32_t i = *first == 1 ? 1 : 2; i <= n; ++i) {
    const int32_t s = *first + i - 2;
    CircleArc arc;
    if (!circle_arc(p + 9 * s, p + 9 * s + 3, p + 9 * s + 6, rr[s], (b[s] & 1u) != 0, &arc)) {
      *status = 14;
      return 0;
    }
    arc_bezier(arc, m, q, section.data());
    for (std::size_t r = 0; r < section.size(); ++r) out[(i - 1) + n * static_cast<std::ptrdiff_t>(r)] = section[r];
  }
  *status = 0;
  return 0;
}

int32_t wlcofi(kov_geo_frame_proc proc, int8_t* flags, int32_t* request, double* tolerance, int32_t* stations,
               double*, int32_t* frames, int32_t*, int32_t*, int32_t* sections, int32_t*, int8_t* bytes, double*,
               int8_t* bytes2, unsigned char* base, int32_t* handle, int32_t* index, int32_t*, int32_t* out2,
               int32_t* status) {
  *status = 0;
  *handle = 0;
  const int32_t n = *stations;
  // The strips of the guide-curve sweep hand the model's own bytes apart
  // from their byte table, and the section arcs' count and order; the
  // placement callback places them and reads its context record itself.
  const bool strip = bytes2 != bytes;
  // The sweep along a spine: a segment (two points a station), circles
  // (a CIRCLE's or a FILLET's, placed by the circle frames), or a conic:
  // its stored frames copied (a constant ratio law), the elliptic frames
  // (a ratio law of the first class) or the fitted ones.
  const int32_t kind = request[0];
  Sections s;
  int32_t curves = 0, points = 0, rows = 0;
  bool chords = false;
  if (strip) {
    curves = *frames;
    points = *sections + 1;
  } else if (kind == 1 && *frames == 1 && *sections == 1) {
    curves = 1, points = 2;
  } else if (kind == 2 || kind == 8) {
    curves = kArcColumns, points = kArcPoints;
  } else if (kind == 3 && (flags[1] & 1) != 0) {
    // A constant ratio law: the stored frames copied are the parabolas'
    // control points (first end, apex, second end).
    curves = 1, points = 3;
  } else if (kind == 3 && chords_only(n)) {
    // Sections that all degenerated into their chords have no frames to
    // compute.
    curves = 1, points = 3;
    chords = true;
  } else if (kind == 3) {
    // An order not given (below 2) is the callbacks' largest.
    curves = (flags[2] & 1) != 0 ? 1 : *frames;
    points = *sections >= 2 ? *sections : kArcPoints;
  } else {
    free_sweep_tables();
    return kov::geo::refuse_not_served("WLCOFI  ", status);
  }
  if (n < 2 || curves < 1 || points < 2 || points > cv::kMaxPatchCount || curves > 32000 / points) {
    free_sweep_tables();
    return kov::fail_quietly(status, 14);
  }
  rows = 3 * curves * points;
  // The callback's section data: its first real the sweep tolerance, on a
  // copy (the segment frames clear it); the strips' context record as it is.
  double data[4] = {*tolerance, 0.0, 0.0, 0.0};
  kov::geo::StationPaths placed;
  if (chords) {
    if (!stored_chords(n, &placed)) {
      free_sweep_tables();
      return kov::fail_quietly(status, 14);
    }
  } else if (const int32_t st = place(proc, flags, request, strip ? tolerance : data, n, curves, points, rows, &placed)) {
    free_sweep_tables();
    return kov::fail_quietly(status, st);
  }
  s.stations = n;
  s.arcs = curves;
  s.points = points;
  s.paths = std::move(placed);
  for (double v : s.paths.values)
    if (!std::isfinite(v)) {
      free_sweep_tables();
      return kov::fail_quietly(status, 14);
    }
  const std::vector<double> record = section_patchwork(s, group_starts(n));
  free_sweep_tables();
  return store(record, base, handle, index, out2, status);
}
