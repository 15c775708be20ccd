// Patch integrands and the two region integrators built on the rules: the
// band under one boundary arc of a patch and a parameter rectangle of a
// patch. State passes through fixed positions of utili2 (integration.h).
#include <algorithm>
#include <cmath>
#include <cstring>

#include "integration.h"
#include "kov/legacy.h"
#include "kov/lxsyscomd.h"
#include "kovchecking.h"
#include "kovgeometry.h"
#include "kovmaths_curves.h"
#include "kovmaths_rulelines.h"
#include "kov/widevectors.h"

namespace {

using namespace kov::chk::u2;

unsigned char* area() { return reinterpret_cast<unsigned char*>(utili2); }
double* reals(std::size_t byte) { return utili2 + byte / 8; }
int32_t get_i(std::size_t byte) { return kov::load<int32_t>(area(), byte); }
void set_i(std::size_t byte, int32_t v) { kov::store<int32_t>(area(), byte, v); }

int32_t loaded_nu() { return kov::load<int32_t>(utili4, 0); }
int32_t loaded_nv() { return kov::load<int32_t>(utili4, 4); }

// Number of equal pieces of a parameter span: one per two coefficients per
// unit of parameter, truncated, at least one. A span walked backwards (an
// arc against its patch's parameter, the band of such an arc) is as long
// as the same span walked forwards: taken by its signed width it would get
// one piece whatever its length, and the rule's error would depend on
// which way an edge runs.
int32_t pieces(int32_t coefficients, double span) {
  const double want = static_cast<double>((coefficients + 1) / 2) * std::fabs(span);
  // Truncation toward zero of a span that cannot be represented: one piece.
  if (!(std::fabs(want) < 1e6)) return 1;
  const int32_t m = static_cast<int32_t>(want);
  return m < 1 ? 1 : m;
}

void cross(const double* a, const double* b, double* c) {
  c[0] = a[1] * b[2] - a[2] * b[1];
  c[1] = a[2] * b[0] - a[0] * b[2];
  c[2] = a[0] * b[1] - a[1] * b[0];
}

// Integrand values of the codes from the point P, the normal N and z0; the
// area keeps the code and counter of the last group of codes, as the
// values are taken group after group.
// The two lists of codes the face and volume integrations ask for.
const int32_t kFaceList[10] = {1, 6, 6, 6, 7, 7, 7, 8, 8, 8};
const int32_t kVolumeList[11] = {2, 3, 3, 3, 4, 4, 4, 5, 5, 5, 1};
enum class CodeList { face, volume, other };
CodeList list_of(const int32_t* codes, int32_t n) {
  if (n == 10 && std::equal(codes, codes + 10, kFaceList)) return CodeList::face;
  if (n == 11 && std::equal(codes, codes + 11, kVolumeList)) return CodeList::volume;
  return CodeList::other;
}

void values_at(CodeList list, const double* p, const double* nrm, double z0, double* values, const int32_t* codes,
               int32_t n) {
  const double x = p[0], y = p[1], z = p[2], nz = nrm[2];
  // The two lists written out, each value as the loop below makes it.
  if (list == CodeList::volume) {
    const double e = (z - z0) * nz, q = (z * z - z0 * z0) * nz * 0.5;
    const double col = (2.0 * z + z0) * (z - z0) * e / 3.0;
    const double v[11] = {e, x * e, y * e, q, (y * y + z * z) * e - col, (z * z + x * x) * e - col,
                          (x * x + y * y) * e, q * y, q * x, x * y * e,
                          std::sqrt(nrm[0] * nrm[0] + nrm[1] * nrm[1] + nrm[2] * nrm[2])};
    std::copy(v, v + 11, values);
    return;
  }
  if (list == CodeList::face) {
    const double a = std::sqrt(nrm[0] * nrm[0] + nrm[1] * nrm[1] + nrm[2] * nrm[2]);
    const double v[10] = {a, x * a, y * a, z * a, (y * y + z * z) * a, (z * z + x * x) * a, (x * x + y * y) * a,
                          y * z * a, z * x * a, x * y * a};
    std::copy(v, v + 10, values);
    return;
  }
  // The terms the codes share, each made once.
  bool column = false, surface = false;
  for (int32_t i = 0; i < n; ++i) (codes[i] >= 2 && codes[i] <= 5 ? column : surface) = true;
  double e = 0.0, q = 0.0, col = 0.0, a = 0.0;
  if (column) {
    e = (z - z0) * nz, q = (z * z - z0 * z0) * nz * 0.5;
    col = (2.0 * z + z0) * (z - z0) * e / 3.0;
  }
  if (surface) a = std::sqrt(nrm[0] * nrm[0] + nrm[1] * nrm[1] + nrm[2] * nrm[2]);
  for (int32_t i = 0; i < n;) {
    const int32_t code = codes[i];
    const bool three = code >= 3 && code <= 8;
    double v[3] = {0.0, 0.0, 0.0};
    switch (code) {
      case 2: v[0] = e; break;
      case 3: v[0] = x * e, v[1] = y * e, v[2] = q; break;
      case 4: v[0] = (y * y + z * z) * e - col, v[1] = (z * z + x * x) * e - col, v[2] = (x * x + y * y) * e; break;
      case 5: v[0] = q * y, v[1] = q * x, v[2] = x * y * e; break;
      case 6: v[0] = x * a, v[1] = y * a, v[2] = z * a; break;
      case 7: v[0] = (y * y + z * z) * a, v[1] = (z * z + x * x) * a, v[2] = (x * x + y * y) * a; break;
      case 8: v[0] = y * z * a, v[1] = z * x * a, v[2] = x * y * a; break;
      default: v[0] = a; break;
    }
    const int32_t count = three ? 3 : 1;
    for (int32_t k = 0; k < count && i + k < n; ++k) values[i + k] = v[k];
    i += count;
  }
}
void leave_code(const int32_t* codes, int32_t n) {
  for (int32_t i = 0; i < n;) {
    set_i(kCode, codes[i]);
    set_i(kCounter, i + 1);
    i += codes[i] >= 3 && codes[i] <= 8 ? 3 : 1;
  }
}
void values_of(const double* p, const double* nrm, double z0, double* values, const int32_t* codes, int32_t n) {
  values_at(list_of(codes, n), p, nrm, z0, values, codes, n);
  leave_code(codes, n);
}

int32_t clamp_n(const int32_t* n) { return *n < 0 ? 0 : (*n > 30 ? 30 : *n); }

// values_at of the face and volume lists at four points side by side, one
// in each lane (each lane with the operations of values_at), from the
// rows of the points and of the two partials whose cross product is the
// normal, put point by point into values + k stride (twelve reals a
// point: the stride at least 12).
typedef double Lanes __attribute__((vector_size(4 * sizeof(double))));
typedef double LanesAt8 __attribute__((vector_size(4 * sizeof(double)), aligned(sizeof(double))));
typedef double Pair __attribute__((vector_size(2 * sizeof(double))));
constexpr int kLaneRow = kov::curves::kRulePoints;

#define KOV_ROW_AT(rows, j, k0) (*reinterpret_cast<const LanesAt8*>(&(rows)[j][k0]))

// Values at..at + 3 (r0 to r3, lanes of points) of the `live` points from
// `row` on, turned into lanes of values.
[[gnu::always_inline]] inline void put_four(const Lanes& r0, const Lanes& r1, const Lanes& r2, const Lanes& r3,
                                            double* row, int32_t stride, int at, int32_t live) {
  const Lanes t0 = __builtin_shufflevector(r0, r1, 0, 4, 2, 6), t1 = __builtin_shufflevector(r0, r1, 1, 5, 3, 7),
              t2 = __builtin_shufflevector(r2, r3, 0, 4, 2, 6), t3 = __builtin_shufflevector(r2, r3, 1, 5, 3, 7);
  const Lanes c[4] = {__builtin_shufflevector(t0, t2, 0, 1, 4, 5), __builtin_shufflevector(t1, t3, 0, 1, 4, 5),
                      __builtin_shufflevector(t0, t2, 2, 3, 6, 7), __builtin_shufflevector(t1, t3, 2, 3, 6, 7)};
  if (live == 4) {
    for (int l = 0; l < 4; ++l) *reinterpret_cast<LanesAt8*>(row + (std::size_t)l * stride + at) = c[l];
    return;
  }
  for (int l = 0; l < live; ++l) *reinterpret_cast<LanesAt8*>(row + (std::size_t)l * stride + at) = c[l];
}

template <CodeList kList>
[[gnu::always_inline]] inline void lanes_rule(const double (*p)[kLaneRow], const double (*a)[kLaneRow],
                                              const double (*b)[kLaneRow], int32_t points, double z0, double* values,
                                              int32_t stride) {
  for (int32_t k0 = 0; k0 < points; k0 += 4) {
    const int32_t live = std::min(4, points - k0);
    double* row = values + (std::size_t)k0 * stride;
    const Lanes x = KOV_ROW_AT(p, 0, k0), y = KOV_ROW_AT(p, 1, k0), z = KOV_ROW_AT(p, 2, k0);
    const Lanes a0 = KOV_ROW_AT(a, 0, k0), a1 = KOV_ROW_AT(a, 1, k0), a2 = KOV_ROW_AT(a, 2, k0);
    const Lanes b0 = KOV_ROW_AT(b, 0, k0), b1 = KOV_ROW_AT(b, 1, k0), b2 = KOV_ROW_AT(b, 2, k0);
    const Lanes n0 = a1 * b2 - a2 * b1, n1 = a2 * b0 - a0 * b2, nz = a0 * b1 - a1 * b0;
    const Lanes squares = n0 * n0 + n1 * n1 + nz * nz;
    // The roots two lanes at a time (each correctly rounded, as one alone).
    const Pair low = __builtin_ia32_sqrtpd(Pair{squares[0], squares[1]});
    const Pair high = __builtin_ia32_sqrtpd(Pair{squares[2], squares[3]});
    const Lanes length = {low[0], low[1], high[0], high[1]};
    if constexpr (kList == CodeList::volume) {
      const Lanes e = (z - z0) * nz, q = (z * z - z0 * z0) * nz * 0.5;
      const Lanes col = (2.0 * z + z0) * (z - z0) * e / 3.0;
      put_four(e, x * e, y * e, q, row, stride, 0, live);
      put_four((y * y + z * z) * e - col, (z * z + x * x) * e - col, (x * x + y * y) * e, q * y, row, stride, 4, live);
      put_four(q * x, x * y * e, length, Lanes{}, row, stride, 8, live);
    } else {
      const Lanes s = length;
      put_four(s, x * s, y * s, z * s, row, stride, 0, live);
      put_four((y * y + z * z) * s, (z * z + x * x) * s, (x * x + y * y) * s, y * z * s, row, stride, 4, live);
      put_four(z * x * s, x * y * s, Lanes{}, Lanes{}, row, stride, 8, live);
    }
  }
}
__attribute__((target("avx2"))) void lanes_rule_wide(CodeList list, const double (*p)[kLaneRow],
                                                     const double (*a)[kLaneRow], const double (*b)[kLaneRow],
                                                     int32_t points, double z0, double* values, int32_t stride) {
  if (list == CodeList::volume) lanes_rule<CodeList::volume>(p, a, b, points, z0, values, stride);
  else lanes_rule<CodeList::face>(p, a, b, points, z0, values, stride);
}
void lanes_rule_pairs(CodeList list, const double (*p)[kLaneRow], const double (*a)[kLaneRow],
                      const double (*b)[kLaneRow], int32_t points, double z0, double* values, int32_t stride) {
  if (list == CodeList::volume) lanes_rule<CodeList::volume>(p, a, b, points, z0, values, stride);
  else lanes_rule<CodeList::face>(p, a, b, points, z0, values, stride);
}
#undef KOV_ROW_AT

// While valais integrates one loaded patch, the lines of the patch its
// rule's points lie on (null otherwise).
kov::curves::PatchLines* g_lines = nullptr;
// While falais integrates a band, the parameter of the iso-curves held in
// the area (their bits), when they are there, and the loaded patch's net
// laid out for them.
bool g_iso_held = false;
double g_iso_at = 0.0;
kov::curves::IsoNet* g_iso_net = nullptr;
// While falais integrates a band, the values of salais at the end of the
// piece last integrated: the next piece starts at that parameter (the same
// bits), where salais gives the same values.
struct BandEnd {
  bool active = false, held = false;
  double end = 0.0;  // the end of the piece being integrated
  double at = 0.0;   // the parameter of the values held
  double values[30];
};
BandEnd g_band_end;

}  // namespace

KOV_API int32_t scalas(const double* u, const double* v, double* values, const int32_t* codes, const int32_t* n) {
  double* p = reals(kPoint);
  double* pv = reals(kPv);
  double* nrm = reals(kNormal);
  if (area()[kMode] == 0) {
    double pu[3];
    if (g_lines != nullptr) {
      g_lines->partials(*u, *v, p, pu, pv);
    } else {
      const int32_t zero = 0, one = 1;
      tonsur(u, v, &one, &zero, pu);
      tonsur(u, v, &zero, &one, pv);
      tonsur(u, v, &zero, &zero, p);
    }
    cross(pu, pv, nrm);
  } else {
    // Direction 1: the curve u = u(t) in v and its derivative in u; direction
    // 2: the derivative in v of the curve v = v(t) in u, and that curve.
    const bool two = get_i(kDirection) == 2;
    const double* s = two ? u : v;
    const int32_t count = two ? loaded_nu() : loaded_nv();
    const double* curve = reals(two ? kIso2 : kIso1);
    const double* across = reals(two ? kIso1 : kIso2);
    double along[3], point[3];
    kov::curves::curve_pair_at(curve, across, count, *s, point, along, two ? pv : p);
    if (two)
      for (int c = 0; c < 3; ++c) p[c] = along[c];
    else
      for (int c = 0; c < 3; ++c) pv[c] = along[c];
    cross(p, pv, nrm);
    for (int c = 0; c < 3; ++c) p[c] = point[c];
  }
  values_of(p, nrm, *reals(kZ0), values, codes, clamp_n(n));
  return 0;
}

bool kov::chk::scalas_column(const double* u, const double* v, double* values, int32_t stride, const int32_t* codes,
                             const int32_t* n) {
  if (area()[kMode] != 0 || g_lines == nullptr) return false;
  double p[9], pu[9], pv[9], nrm[9];
  g_lines->partials3(*u, v, p, pu, pv);
  const int32_t m = clamp_n(n);
  const CodeList list = list_of(codes, m);
  const double z0 = *reals(kZ0);
  for (int k = 0; k < 3; ++k) {
    cross(pu + 3 * k, pv + 3 * k, nrm + 3 * k);
    values_at(list, p + 3 * k, nrm + 3 * k, z0, values + (std::size_t)k * stride, codes, m);
  }
  // The area as scalas leaves it at the last point.
  for (int c = 0; c < 3; ++c) reals(kPoint)[c] = p[6 + c], reals(kPv)[c] = pv[6 + c], reals(kNormal)[c] = nrm[6 + c];
  leave_code(codes, m);
  return true;
}

KOV_API int32_t ralais(const double* s, double* values, const int32_t* codes, const int32_t* n) {
  const double* uv = reals(kUV);
  if (get_i(kDirection) == 2) return scalas(s, &uv[1], values, codes, n);
  return scalas(&uv[0], s, values, codes, n);
}

void kov::chk::ralais_points(const double* s, int32_t count, double* values, int32_t stride, const int32_t* codes,
                             const int32_t* n) {
  if (area()[kMode] == 0 || count < 1) {
    for (int32_t k = 0; k < count; ++k) ralais(&s[k], values + (std::size_t)k * stride, codes, n);
    return;
  }
  // scalas of the iso-parametric curves at each parameter (see there), the
  // sums of every point in one pass.
  const bool two = get_i(kDirection) == 2;
  const int32_t points = count > kMaxRulePoints ? kMaxRulePoints : count;
  const int32_t nc = two ? loaded_nu() : loaded_nv(), m = clamp_n(n);
  const double* curve = reals(two ? kIso2 : kIso1);
  const double* across = reals(two ? kIso1 : kIso2);
  double* p = reals(kPoint);
  double* pv = reals(kPv);
  double* nrm = reals(kNormal);
  const double z0 = *reals(kZ0);
  const CodeList list = list_of(codes, m);
  if (list != CodeList::other && stride >= 12) {
    // The points' values four by four in lanes (see lanes_rule).
    double rows[3][3][kLaneRow];
    kov::curves::curve_pairs_rows(curve, across, nc, s, points, rows[0], rows[1], rows[2]);
    const double(*a)[kLaneRow] = two ? rows[1] : rows[2];
    const double(*b)[kLaneRow] = two ? rows[2] : rows[1];
    if (kov::wide_vectors) lanes_rule_wide(list, rows[0], a, b, points, z0, values, stride);
    else lanes_rule_pairs(list, rows[0], a, b, points, z0, values, stride);
    const int32_t k = points - 1;
    const double at[3] = {a[0][k], a[1][k], a[2][k]}, bt[3] = {b[0][k], b[1][k], b[2][k]};
    cross(at, bt, nrm);
    for (int c = 0; c < 3; ++c) p[c] = rows[0][c][k], pv[c] = bt[c];
  } else {
  double point[3 * kMaxRulePoints], along[3 * kMaxRulePoints], other[3 * kMaxRulePoints];
  kov::curves::curve_pairs_at(curve, across, nc, s, points, point, along, other);
  for (int32_t k = 0; k < points; ++k) {
    const double* a = two ? along + 3 * k : other + 3 * k;
    const double* b = two ? other + 3 * k : along + 3 * k;
    cross(a, b, nrm);
    values_at(list, point + 3 * k, nrm, z0, values + (std::size_t)k * stride, codes, m);
    if (k + 1 == points)
      for (int c = 0; c < 3; ++c) p[c] = point[3 * k + c], pv[c] = b[c];
  }
  }
  leave_code(codes, m);
  for (int32_t k = points; k < count; ++k) ralais(&s[k], values + (std::size_t)k * stride, codes, n);
}

namespace {
int32_t salais_at(const double* t, double* values, const int32_t* codes, const int32_t* n);
}  // namespace

KOV_API int32_t salais(const double* t, double* values, const int32_t* codes, const int32_t* n) {
  BandEnd& e = g_band_end;
  const int32_t m = clamp_n(n);
  if (e.active && e.held && std::memcmp(t, &e.at, sizeof *t) == 0) {
    for (int32_t i = 0; i < m; ++i) values[i] = e.values[i];
    return 0;
  }
  salais_at(t, values, codes, n);
  if (e.active && std::memcmp(t, &e.end, sizeof *t) == 0) {
    for (int32_t i = 0; i < m; ++i) e.values[i] = values[i];
    e.at = *t, e.held = true;
  }
  return 0;
}

namespace {
int32_t salais_at(const double* t, double* values, const int32_t* codes, const int32_t* n) {
  const int32_t count = get_i(kArcCount);
  double* uv = reals(kUV);
  double* duv = reals(kDUV);
  // The arc's point and derivative in one pass (ygones of orders 0, 1).
  kov::curves::values_and_slopes(reals(kArc), count, *t, 2, 3, uv, duv);
  const bool second = get_i(kDirection) == 2;
  const double upper = second ? uv[0] : uv[1];
  const double f = second ? duv[1] : duv[0];
  // Where the arc runs along the iso-curve (no derivative across) or on the
  // band's lower side (no width), the point adds nothing to the band.
  if (f == 0.0 || upper == *reals(kLower)) {
    for (int32_t i = 0; i < clamp_n(n); ++i) values[i] = 0.0;
    return 0;
  }
  // The iso-curve through the point and its derivative across (loir and
  // coir of orders 0 and 1), in one pass.
  // The points of an arc along an iso-curve share it.
  const double at = second ? uv[1] : uv[0];
  if (!g_iso_held || std::memcmp(&at, &g_iso_at, sizeof at) != 0) {
    if (g_iso_net != nullptr) g_iso_net->pair(!second, at, reals(second ? kIso2 : kIso1), reals(second ? kIso1 : kIso2));
    else if (second) kov::curves::iso_curve_pair(false, at, reals(kIso2), reals(kIso1));
    else kov::curves::iso_curve_pair(true, at, reals(kIso1), reals(kIso2));
    g_iso_held = true, g_iso_at = at;
  }
  gains(ralais, reals(kLower), &upper, values, codes, n);
  for (int32_t i = 0; i < clamp_n(n); ++i) values[i] *= f;
  return 0;
}
}  // namespace

KOV_API int32_t falais(const double* surface, const double* arc, const double* t0, const double* t1,
                       const double* lower, const double* z0, const int32_t* direction, double* results,
                       const int32_t* codes, const int32_t* n, double* first_end, double* last_end) {
  const int32_t m = clamp_n(n);
  for (int32_t i = 0; i < m; ++i) results[i] = 0.0;
  const int32_t nc = kov::load<int16_t>(arc, 2);
  const int32_t row = kov::load<int16_t>(arc, 8), column = kov::load<int16_t>(arc, 10);
  *first_end = *last_end = 0.0;
  // The arc array holds 21 coefficients: a longer arc is not integrated.
  if (nc < 1 || nc > kMaxArcCoefficients) return 1;
  set_i(kThree, 3);
  *reals(kZ0) = *z0;
  area()[kMode] = 1;
  set_i(kArcCount, nc);
  double* a = reals(kArc);
  for (int32_t j = 0; j < nc; ++j) {
    a[3 * j] = arc[2 + j];
    a[3 * j + 1] = arc[2 + nc + j];
    a[3 * j + 2] = 0.0;
  }
  set_i(kRow, row);
  set_i(kColumn, column);
  faicar(surface, &row, &column);
  set_i(kDirection, *direction);
  *reals(kLower) = *lower;
  const double d = *t1 - *t0;
  const int32_t across = *direction == 2 ? loaded_nv() : loaded_nu();
  int32_t k = pieces(across, d);
  const int32_t k2 = pieces(nc, d);
  if (k2 > k) k = k2;
  const double h = d / k;
  double* part = reals(kRuleResults);
  g_iso_held = false;
  // The loaded patch's net laid out once for the band's iso-curves.
  static kov::curves::IsoNet net;
  net.reset();
  g_iso_net = &net;
  // A piece starts where the one before ended: the values there are
  // those of its end, kept.
  g_band_end.active = true, g_band_end.held = false;
  for (int32_t i = 0; i < k; ++i) {
    const double ta = *t0 + h * i, tb = i + 1 == k ? *t1 : *t0 + h * (i + 1);
    g_band_end.end = tb;
    gabis(salais, &ta, &tb, part, codes, n);
    for (int32_t c = 0; c < m; ++c) results[c] += part[c];
  }
  g_band_end.active = g_band_end.held = false;
  g_iso_net = nullptr;
  g_iso_held = false;
  const int32_t zero = 0, two = 2, three = 3;
  double* ends = reals(kNormal);
  const int32_t at = *direction == 2 ? 1 : 0;
  ygones(a, ends, &nc, t0, &zero, &two, &three);
  *first_end = ends[at];
  ygones(a, ends, &nc, t1, &zero, &two, &three);
  *last_end = ends[at];
  return 0;
}

namespace {

// The sums of daims over one piece of valais_grid from its points' values
// (twelve a point, three points a line at u, each line's from a, b, c):
// every place of the values summed (those past the codes' hold nothing),
// each in daims's order.
[[gnu::always_inline]] inline void piece_sums_of(const double* a, const double* b, const double* c,
                                                 const double (*weights)[3], double* sums) {
  Lanes s0 = {}, s1 = {}, s2 = {};
  const double* lines[3] = {a, b, c};
  for (int k = 0; k < 3; ++k)
    for (int l = 0; l < 3; ++l) {
      const double w = weights[k][l];
      const double* at = lines[k] + 12 * l;
      s0 += w * *reinterpret_cast<const LanesAt8*>(at);
      s1 += w * *reinterpret_cast<const LanesAt8*>(at + 4);
      s2 += w * *reinterpret_cast<const LanesAt8*>(at + 8);
    }
  *reinterpret_cast<LanesAt8*>(sums) = s0;
  *reinterpret_cast<LanesAt8*>(sums + 4) = s1;
  *reinterpret_cast<LanesAt8*>(sums + 8) = s2;
}
__attribute__((target("avx2"))) void piece_sums_wide(const double* a, const double* b, const double* c,
                                                     const double (*weights)[3], double* sums) {
  piece_sums_of(a, b, c, weights, sums);
}
void piece_sums_pairs(const double* a, const double* b, const double* c, const double (*weights)[3], double* sums) {
  piece_sums_of(a, b, c, weights, sums);
}

// daims over the m1 x m2 pieces of valais's rectangle in one pass over the
// grid of the rule's points: every point's values as scalas gives them,
// a line at u at a time, then each piece's sums in daims's order and the
// pieces' into the results in valais's order; the areas as the last piece
// leaves them. False (nothing done) unless the loaded patch and the codes
// allow it.
bool valais_grid(kov::curves::PatchLines& lines, int32_t m1, int32_t m2, const double* ua, const double* ub,
                 const double* va, const double* vb, double hu, double hv, double* results, const int32_t* codes,
                 const int32_t* n) {
  constexpr int32_t kColumns = kov::curves::PatchLines::kGridColumns, kStride = 12;
  const int32_t m = clamp_n(n);
  const CodeList list = list_of(codes, m);
  if (list == CodeList::other || m2 < 1 || 3 * m2 > kColumns || m1 < 1) return false;
  // daims's abscissae and weights.
  static const double abscissa = std::sqrt(0.15);
  static const double wt[3] = {5.0, 8.0, 5.0};
  double weights[3][3];
  for (int k = 0; k < 3; ++k)
    for (int l = 0; l < 3; ++l) weights[k][l] = wt[k] * wt[l] / 324.0;
  double v[kColumns], width_v[kColumns / 3];
  for (int32_t j = 0; j < m2; ++j) {
    const double v0 = *va + hv * j, v1 = j + 1 == m2 ? *vb : *va + hv * (j + 1);
    const double h = v1 - v0, d = abscissa * h, mid = (v0 + v1) * 0.5;
    width_v[j] = h;
    for (int l = 0; l < 3; ++l) v[3 * j + l] = mid + (l - 1) * d;
  }
  const int32_t points = 3 * m2;
  if (!lines.grid_columns(v, points)) return false;
  const double z0 = *reals(kZ0);
  double* part = reals(kRuleResults);
  double values[3][kColumns][kStride];
  double rows[3][3][kLaneRow];  // points, partials in u, partials in v
  int32_t last = 0;             // the last point's place in rows
  for (int32_t i = 0; i < m1; ++i) {
    const double u0 = *ua + hu * i, u1 = i + 1 == m1 ? *ub : *ua + hu * (i + 1);
    const double h = u1 - u0, d = abscissa * h, mid = (u0 + u1) * 0.5;
    for (int k = 0; k < 3; ++k) {
      const double u = mid + (k - 1) * d;
      for (int32_t from = 0; from < points; from += kLaneRow) {
        const int32_t count = std::min(kLaneRow, points - from);
        lines.grid_rows(u, from, count, rows[0], rows[1], rows[2]);
        if (kov::wide_vectors) lanes_rule_wide(list, rows[0], rows[1], rows[2], count, z0, values[k][from], kStride);
        else lanes_rule_pairs(list, rows[0], rows[1], rows[2], count, z0, values[k][from], kStride);
        last = count - 1;
      }
    }
    for (int32_t j = 0; j < m2; ++j) {
      double sums[kStride];
      if (kov::wide_vectors) piece_sums_wide(values[0][3 * j], values[1][3 * j], values[2][3 * j], weights, sums);
      else piece_sums_pairs(values[0][3 * j], values[1][3 * j], values[2][3 * j], weights, sums);
      const double area = h * width_v[j];
      for (int32_t c = 0; c < m; ++c) part[c] = sums[c] * area;
      for (int32_t c = 0; c < m; ++c) results[c] += part[c];
    }
  }
  // The areas as daims and scalas leave them at the last point.
  for (int32_t c = 0; c < m; ++c) utili5[c] = values[2][points - 1][c];
  const double at[3] = {rows[1][0][last], rows[1][1][last], rows[1][2][last]},
               bt[3] = {rows[2][0][last], rows[2][1][last], rows[2][2][last]};
  cross(at, bt, reals(kNormal));
  for (int c = 0; c < 3; ++c) reals(kPoint)[c] = rows[0][c][last], reals(kPv)[c] = bt[c];
  leave_code(codes, m);
  return true;
}

}  // namespace

KOV_API int32_t valais(const double* surface, const int32_t* row, const int32_t* column, const double* ua,
                       const double* ub, const double* va, const double* vb, const double* z0, double* results,
                       const int32_t* codes, const int32_t* n) {
  const int32_t m = clamp_n(n);
  set_i(kThree, 3);
  *reals(kZ0) = *z0;
  area()[kMode] = 0;
  faicar(surface, row, column);
  for (int32_t i = 0; i < m; ++i) results[i] = 0.0;
  // A rectangle of no width holds nothing.
  if (*ua == *ub || *va == *vb) return 0;
  const int32_t m1 = pieces(loaded_nu(), *ub - *ua), m2 = pieces(loaded_nv(), *vb - *va);
  const double hu = (*ub - *ua) / m1, hv = (*vb - *va) / m2;
  double* part = reals(kRuleResults);
  // The rule's points lie on a few lines of the patch: each folded once.
  static kov::curves::PatchLines lines;
  lines.clear();
  if (valais_grid(lines, m1, m2, ua, ub, va, vb, hu, hv, results, codes, n)) return 0;
  g_lines = &lines;
  for (int32_t i = 0; i < m1; ++i) {
    const double u0 = *ua + hu * i, u1 = i + 1 == m1 ? *ub : *ua + hu * (i + 1);
    for (int32_t j = 0; j < m2; ++j) {
      const double v0 = *va + hv * j, v1 = j + 1 == m2 ? *vb : *va + hv * (j + 1);
      daims(scalas, &u0, &u1, &v0, &v1, part, codes, n);
      for (int32_t c = 0; c < m; ++c) results[c] += part[c];
    }
  }
  g_lines = nullptr;
  return 0;
}
