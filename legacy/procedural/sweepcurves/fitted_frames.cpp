// Fitted conic section frames: at each station the conic of the stored
// frame (start point, chord, second axis and the shape x^2 + b x y + a y^2
// - x + c y = 0 in the chord's coordinates) is cut into one to four pieces,
// each sampled and fitted by least squares with a polynomial of the frame
// order whose parameter follows the arc length; the ends of every piece
// after the first pass are held on the conic with its tangent directions.
// The pieces are written as Bezier points into the batch's output area and
// the largest deviation of the fits is kept across batches.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "frame_tables.h"
#include "kov/kovcurves.h"
#include "kov/legacy.h"
#include "kov/lxsyscomd.h"
#include "kov/sharedwords.h"
#include "kovgeometry.h"
#include "kovlxgutil.h"
#include "kovlxmaths.h"
#include "kovlxsystem.h"
#include "kovlxsystem_stubs.h"
#include "kovsweepcurves.h"

namespace fr = kov::frames;
namespace cv = kov::curves;

namespace {

using V3 = std::array<double, 3>;

// Positions in `utili5`.
constexpr std::size_t kOrientationFlag = 1664;  // the station's first orientation byte
constexpr std::size_t kSideFlag = 1665;         // its second orientation byte
constexpr std::size_t kDegenerateFlag = 1670;   // the chord of the station is of no length
constexpr std::size_t kNoShapeFlag = 1671;      // the station has no shape of its own
constexpr std::size_t kTableIndexByte = 1748;   // + 4 k: element index of curve k's power table
constexpr std::size_t kTableHandleByte = 1764;  // + 4 k: its handle
constexpr std::size_t kKeptDeviationByte = 1784;
constexpr std::size_t kDisplayStepByte = 2784;

constexpr int32_t kSamples = 31;
constexpr int32_t kMaxPowers = 18;
constexpr int32_t kTableReals = kSamples * kMaxPowers;  // 558
constexpr int32_t kMaxCurves = 4;
constexpr int32_t kMaxOrder = 10;
constexpr int32_t kColumn = 21;  // stride of the coefficient columns (domgor, godoms)
constexpr int32_t kMaxPasses = 60;
constexpr int32_t kNewtonSteps = 20;
constexpr double kPi = 3.14159265358979323846;
// A fall of the Bezier x-points smaller than this is rounding, not a turn.
constexpr double kFallNoise = 1e-10;

// Which candidate of the chord split the last station chose: both apex
// ordinates non-negative. It outlives the call, as the station it came from.
bool s_both_above = false;

V3 add(const V3& a, const V3& b) { return {a[0] + b[0], a[1] + b[1], a[2] + b[2]}; }
V3 mul(double s, const V3& a) { return {s * a[0], s * a[1], s * a[2]}; }
double dot(const V3& a, const V3& b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }

unsigned char* u5_bytes() { return reinterpret_cast<unsigned char*>(utili5); }
void set_u5_flag(std::size_t byte, bool v) { u5_bytes()[byte] = v ? 0xFF : 0; }
double kept_deviation() { return kov::load<double>(utili5, kKeptDeviationByte); }
void set_kept_deviation(double v) { kov::store<double>(utili5, kKeptDeviationByte, v); }

// Fitted parameter of sample s (1..31) of curve k (1..4).
std::size_t parameter_byte(int32_t k, int32_t s) { return kKeptDeviationByte + 8u * k + 32u * (s - 1); }
double parameter(int32_t k, int32_t s) { return kov::load<double>(utili5, parameter_byte(k, s)); }
void set_parameter(int32_t k, int32_t s, double u) { kov::store<double>(utili5, parameter_byte(k, s), u); }

// Curve k's table of powers u^p (p = 1..18) of its 31 parameters.
int32_t table_index(int32_t k) { return kov::load<int32_t>(utili5, kTableIndexByte + 4u * k); }
double power(int32_t k, int32_t s, int32_t p) { return fr::dynar_real(table_index(k) + (s - 1) + kSamples * (p - 1)); }
void set_power(int32_t k, int32_t s, int32_t p, double v) {
  fr::set_dynar_real(table_index(k) + (s - 1) + kSamples * (p - 1), v);
}

void free_tables(int32_t m) {
  for (int32_t k = 1; k <= m; ++k) {
    int32_t handle = kov::load<int32_t>(utili5, kTableHandleByte + 4u * k);
    if (handle != 0) detes(&handle);
    kov::store<int32_t>(utili5, kTableHandleByte + 4u * k, 0);
  }
}

V3 station_vector(int32_t j, int32_t v) {
  return {fr::frame_real(j, 12, 3 * (v - 1) + 1), fr::frame_real(j, 12, 3 * (v - 1) + 2),
          fr::frame_real(j, 12, 3 * (v - 1) + 3)};
}
// Orientation byte r (0 or 1) of station j: two bytes a station in `dynar`
// (1-based byte index); a table that was never placed reads as clear.
bool orientation(int32_t j, int32_t r) {
  const int32_t base = fr::u5_index(fr::kOrientationByte);
  if (base < 1) return false;
  const int64_t at = int64_t{base} + 2 * (j - 1) + r;
  if (at < 1 || at > kov::comd::kDynarBytes) return false;
  return (dynar[at - 1] & 1u) != 0;
}

struct Shape {
  double a = 0, b = 0, c = 0;
};

// The shape of station j, borrowed when it has none of its own: from the
// nearest earlier station of the batch that has one, else the nearest later
// one; a batch in which no station has a shape keeps the station's own.
Shape shape_of(int32_t j, int32_t first, int32_t last) {
  int32_t from = j;
  if (fr::law_value(j, 3, 1) == 0.0) {
    int32_t found = 0;
    for (int32_t e = j - 1; e >= first && found == 0; --e)
      if (fr::law_value(e, 3, 1) != 0.0) found = e;
    for (int32_t e = j + 1; e <= last && found == 0; ++e)
      if (fr::law_value(e, 3, 1) != 0.0) found = e;
    if (found != 0) from = found;
  }
  const V3 g4 = station_vector(from, 4);
  return {g4[0], g4[1], g4[2]};
}

// Value, first and second derivative of the n ascending coefficients at u.
void horner3(const double* c, int32_t n, double u, double* v, double* d1, double* d2) {
  double p = 0, dp = 0, ddp = 0;
  for (int32_t q = n - 1; q >= 0; --q) {
    ddp = ddp * u + 2.0 * dp;
    dp = dp * u + p;
    p = p * u + c[q];
  }
  *v = p, *d1 = dp, *d2 = ddp;
}

// The pieces of one station and how their samples are taken.
struct Station {
  Shape s;
  double D = 0;                 // b^2 - 4a
  bool sided = false;           // orientation byte 1664
  bool second = false;          // orientation byte 1665
  bool no_shape = false;        // byte 1671
  double chord2 = 0;            // |G2|^2
  double x1 = 0, x2 = 0, xm = 0;
  bool square_split = false;    // x1 or x2 is where the tangent is square to the chord
};

double sample_y(const Station& st, int32_t k, int32_t si, double x) {
  const double a = st.s.a, b = st.s.b, c = st.s.c;
  const double den = b * x + c;
  if (std::fabs(a) < 1e-6) return den != 0.0 ? x * (1.0 - x) / den : 0.0;
  const double P = c * c + (2.0 * b * c + 4.0 * a) * x + st.D * x * x;
  double root = P > 0.0 ? std::sqrt(P) : 0.0;
  if (st.square_split) {
    // The split where the tangent is square to the chord has a double root.
    const bool at_split = st.second ? (k == 1 && si == kSamples - 1) || (k == 2 && si == 0)
                                    : (k == 3 && si == kSamples - 1) || (k == 4 && si == 0);
    if (at_split) root = 0.0;
  }
  if (st.sided) {
    const bool negate = st.second ? (k == 1 ? c < 0.0 : b + c < 0.0) : (k <= 3 ? c < 0.0 : b + c < 0.0);
    if (negate) root = -root;
  }
  return (-den + root) / (2.0 * a);
}

// The abscissae where the conic's tangent is square to the chord.
int32_t square_tangent_points(const Shape& s, double D, double* xs) {
  const double a = s.a, b = s.b, c = s.c;
  if (std::fabs(b) < 1e-12) {
    // x^2 + a y^2 - x + c y = 0: the tangent is square at y = -c / (2a).
    if (a == 0.0) return 0;
    const double r = 1.0 + c * c / a;
    const double q = r > 0.0 ? std::sqrt(r) : 0.0;
    xs[0] = (1.0 - q) / 2.0, xs[1] = (1.0 + q) / 2.0;
    return 2;
  }
  double ys[2];
  int32_t ny = 0;
  if (std::fabs(D) >= 1e-10) {
    const double den = 4.0 * a * a - a * b * b;
    if (den == 0.0) return 0;
    const double r = a * b * b * (a + b * c + c * c);
    const double q = r > 0.0 ? std::sqrt(r) : 0.0;
    ys[0] = (-(a * b + 2.0 * a * c) + q) / den;
    ys[1] = (-(a * b + 2.0 * a * c) - q) / den;
    ny = 2;
  } else {
    const double den = 2.0 * (a * b + 2.0 * a * c);
    if (den == 0.0) return 0;
    ys[0] = -(b * c + c * c) / den;
    ny = 1;
  }
  for (int32_t e = 0; e < ny; ++e) xs[e] = -(2.0 * a * ys[e] + c) / b;
  return ny;
}

// The chord split of the conic: where its tangent is parallel to the chord.
double chord_split(const Shape& s, double D) {
  const double a = s.a, b = s.b, c = s.c;
  if (std::fabs(b) < 1e-6) return 0.5;
  if (std::fabs(D) < 1e-10) {
    const double den = 4.0 * a + 2.0 * b * c;
    return den != 0.0 ? (a + b * c) / den : 0.5;
  }
  const double r = b * b * (a + b * c + c * c);
  const double q = r > 0.0 ? std::sqrt(r) : 0.0;
  const double r1 = (2.0 * a + b * c + q) / -D, r2 = (2.0 * a + b * c - q) / -D;
  const double y1 = (1.0 - 2.0 * r1) / b, y2 = (1.0 - 2.0 * r2) / b;
  s_both_above = y1 >= 0.0 && y2 >= 0.0;
  if (s_both_above) return y1 <= y2 ? r1 : r2;
  return y1 >= y2 ? r1 : r2;
}

// Splits of the station into its pieces, from the chord split xm and, in
// mode 2, the conic's reduced point xc.
void quarter_splits(Station& st, int32_t m, int32_t mode, double xc, double L1) {
  if (m == 1) return;
  if (!st.sided && !(m == 4 && st.no_shape)) {
    if (mode == 2) st.xm = std::clamp(xc, 0.0, 1.0);
    // The pieces keep their order along the chord.
    const double w = std::clamp(2.0 * (1.0 - L1), 0.0, 1.0);
    st.x1 = st.xm * (1.0 - w);
    st.x2 = st.xm + (1.0 - st.xm) * w;
    return;
  }
  double xs[2];
  const int32_t nx = square_tangent_points(st.s, st.D, xs);
  double x = st.xm;
  if (nx == 1) x = xs[0];
  if (nx == 2) x = (s_both_above == st.second) ? std::max(xs[0], xs[1]) : std::min(xs[0], xs[1]);
  st.square_split = nx > 0;
  if (!st.sided) {
    const double kept_x = std::clamp(x, 0.0, 1.0);
    // Moved onto the chord, the split is no longer a double root.
    if (kept_x != x) st.square_split = false;
    x = kept_x;
  }
  const double l2 = L1 * L1;
  if (!st.second) {
    st.x2 = x;
    st.x1 = st.xm;
    st.xm = st.xm + (st.x2 - st.xm) * l2;
  } else {
    st.x1 = x;
    st.x2 = st.xm;
    st.xm = st.xm - (st.xm - st.x1) * l2;
  }
}

// One piece: its samples and its fit in the chord's coordinates.
struct Piece {
  double xs[kSamples], ys[kSamples];
  double c[2 * kColumn];  // X coefficients then Y coefficients (columns of 21)
};

double squared_gap(const Piece& p, int32_t n, int32_t si, double u) {
  const double dx = cor(p.c, &n, &u) - p.xs[si], dy = cor(p.c + kColumn, &n, &u) - p.ys[si];
  return dx * dx + dy * dy;
}

// Unit tangent of the conic at (x, y), turned along the direction d; d
// itself (unit) where the conic has no tangent.
void conic_tangent(const Shape& s, double x, double y, double dx, double dy, double* tx, double* ty) {
  const double gx = 2.0 * x + s.b * y - 1.0, gy = s.b * x + 2.0 * s.a * y + s.c;
  const double g = std::hypot(gx, gy), l = std::hypot(dx, dy);
  if (g < 1e-12) {
    *tx = l > 0.0 ? dx / l : 0.0;
    *ty = l > 0.0 ? dy / l : 0.0;
    return;
  }
  *tx = -gy / g, *ty = gx / g;
  if (*tx * dx + *ty * dy < 0.0) *tx = -*tx, *ty = -*ty;
}

// One least-squares pass over the powers of curve k's table: plain normal
// equations, or with the ends held (values, and tangents from order 4 on).
bool solve_pass(int32_t k, int32_t n, const Shape& s, Piece& p, bool held) {
  double sums[2 * kMaxOrder - 1];
  double rhs[2][kMaxOrder];
  for (int32_t e = 0; e <= 2 * n - 2; ++e) {
    double t = 0;
    for (int32_t si = 1; si <= kSamples; ++si) t += e == 0 ? 1.0 : power(k, si, e);
    sums[e] = t;
  }
  for (int32_t q = 0; q < n; ++q)
    for (int d = 0; d < 2; ++d) {
      const double* v = d == 0 ? p.xs : p.ys;
      double t = 0;
      for (int32_t si = 1; si <= kSamples; ++si) t += v[si - 1] * (q == 0 ? 1.0 : power(k, si, q));
      rhs[d][q] = t;
    }
  const int32_t held_rows = !held ? 0 : n >= 4 ? 4 : 2;
  const int32_t size = n + held_rows;
  double ends[2][4] = {};
  if (held) {
    // Derivatives of the current fit at both ends, turned onto the conic's
    // tangents at the end samples.
    double d0[2], d1[2];
    for (int d = 0; d < 2; ++d) {
      const double* c = p.c + d * kColumn;
      d0[d] = n > 1 ? c[1] : 0.0;
      double t = 0;
      for (int32_t q = 1; q < n; ++q) t += q * c[q];
      d1[d] = t;
    }
    double t0[2], t1[2];
    conic_tangent(s, p.xs[0], p.ys[0], d0[0], d0[1], &t0[0], &t0[1]);
    conic_tangent(s, p.xs[kSamples - 1], p.ys[kSamples - 1], d1[0], d1[1], &t1[0], &t1[1]);
    const double l0 = std::hypot(d0[0], d0[1]), l1 = std::hypot(d1[0], d1[1]);
    for (int d = 0; d < 2; ++d) {
      const double* v = d == 0 ? p.xs : p.ys;
      ends[d][0] = v[0];
      ends[d][1] = v[kSamples - 1];
      ends[d][2] = l0 * t0[d];
      ends[d][3] = l1 * t1[d];
    }
  }
  double solved[2][kMaxOrder + 4];
  for (int d = 0; d < 2; ++d) {
    double A[(kMaxOrder + 4) * (kMaxOrder + 4)] = {};
    double* B = solved[d];
    auto at = [&](int32_t r, int32_t col) -> double& { return A[col * size + r]; };
    for (int32_t r = 0; r < n; ++r) {
      for (int32_t col = 0; col < n; ++col) at(r, col) = sums[r + col];
      B[r] = rhs[d][r];
    }
    for (int32_t h = 0; h < held_rows; ++h) {
      for (int32_t q = 0; q < n; ++q) {
        double row = 0;
        if (h == 0) row = q == 0 ? 1.0 : 0.0;         // value at 0
        if (h == 1) row = 1.0;                        // value at 1
        if (h == 2) row = q == 1 ? 1.0 : 0.0;         // derivative at 0
        if (h == 3) row = static_cast<double>(q);     // derivative at 1
        at(n + h, q) = row;
        at(q, n + h) = row;
      }
      B[n + h] = ends[d][h];
    }
    int32_t ierr = 0;
    dslin(A, B, &size, &ierr);
    if (ierr != 0) return false;
    for (int32_t q = 0; q < n; ++q)
      if (!std::isfinite(B[q])) return false;
  }
  for (int d = 0; d < 2; ++d)
    for (int32_t q = 0; q < n; ++q) p.c[d * kColumn + q] = solved[d][q];
  return true;
}

void store_powers(int32_t k, int32_t n) {
  for (int32_t si = 1; si <= kSamples; ++si) {
    const double u = parameter(k, si);
    double v = 1.0;
    for (int32_t e = 1; e <= 2 * n - 2; ++e) {
      v *= u;
      set_power(k, si, e, v);
    }
  }
}

// Newton steps on the parameters of the inner samples towards their
// nearest points of the fit; answers the largest parameter change and
// leaves the largest squared gap in `gap`.
double reparametrise(int32_t k, int32_t n, const Piece& p, double* gap) {
  double change = 0.0;
  for (int32_t si = 2; si < kSamples; ++si) {
    const double u0 = parameter(k, si);
    double u = u0;
    for (int32_t step = 0; step < kNewtonSteps; ++step) {
      double X, X1, X2, Y, Y1, Y2;
      horner3(p.c, n, u, &X, &X1, &X2);
      horner3(p.c + kColumn, n, u, &Y, &Y1, &Y2);
      const double ex = X - p.xs[si - 1], ey = Y - p.ys[si - 1];
      const double f = ex * X1 + ey * Y1;
      const double fp = X1 * X1 + Y1 * Y1 + ex * X2 + ey * Y2;
      if (!(fp >= 1e-30)) break;
      const double h = f / fp;
      u = std::clamp(u - h, 0.0, 1.0);
      if (std::fabs(h) < 1e-9) break;
    }
    change = std::max(change, std::fabs(u - u0));
    set_parameter(k, si, u);
  }
  double worst = 0.0;
  for (int32_t si = 1; si <= kSamples; ++si) worst = std::max(worst, squared_gap(p, n, si - 1, parameter(k, si)));
  *gap = worst;
  return change;
}

// The one-arc space curve of the piece's space coefficients, shown as a
// temporary element.
void display(const double* coef, const double* bez, int32_t n, int32_t* status) {
  double record[3 * kMaxOrder + 9] = {};
  const int32_t length = 3 * n + 9;
  cv::set_header(record, 1, cv::HeaderWord{1, cv::kSpaceCurve, 0, 0});
  cv::set_header(record, cv::kCurveFirstArc,
                 cv::HeaderWord{static_cast<int16_t>(cv::arc_length_words(3, n)), static_cast<int16_t>(n), 1, 0});
  for (int d = 0; d < 3; ++d) {
    float lo = static_cast<float>(bez[d]), hi = lo;
    for (int32_t q = 0; q < n; ++q) {
      record[cv::kCurveFirstArc + d * n + q] = coef[3 * q + d];
      lo = std::min(lo, static_cast<float>(bez[3 * q + d]));
      hi = std::max(hi, static_cast<float>(bez[3 * q + d]));
    }
    cv::set_box(record, cv::kCurveFirstArc + 3 * n + 1 + d, cv::BoxWord{lo, hi});
  }
  cv::ArcRange range{1, 1, 0, 0.0, 1.0};
  double range_words[3];
  std::memcpy(range_words, &range, sizeof range);
  const int32_t zero = 0;
  int32_t element = 0;
  if (dftcrv(&zero, &zero, &zero, &length, record, range_words, &element, status) == 0) visele(&element);
  *status = 0;
  oper1();
}

}  // namespace

int32_t reper2(void*, void*, double* data, int32_t* first, int32_t* count, int32_t* curves, int32_t* orders,
               int32_t* status) {
  *status = 0;
  const int32_t n = *count, m = *curves, order = *orders;
  if (m < 1 || m > kMaxCurves || order < 2 || order > kMaxOrder) {
    *status = 23;  // no table of powers holds such pieces
    return 0;
  }
  for (int32_t k = 1; k <= m; ++k) kov::store<int32_t>(utili5, kTableHandleByte + 4u * k, 0);
  for (int32_t k = 1; k <= m; ++k) {
    const int32_t eight = 3, reals = kTableReals;  // elements of 2^3 bytes
    int32_t index = 0, handle = 0;
    if (altes(dynar, &eight, &reals, &index, &handle) != 0) {
      free_tables(k - 1);
      *status = 36;
      return 0;
    }
    kov::store<int32_t>(utili5, kTableIndexByte + 4u * k, index);
    kov::store<int32_t>(utili5, kTableHandleByte + 4u * k, handle);
  }
  const double eps = data[0];
  const double tol2 = (eps * 0.5) * (eps * 0.5);
  const double tol3 = kov::shw::tolerance(3);
  const int32_t s = fr::first_slot(first), last = *first + n - 1;
  int32_t step = std::min(kov::load<int32_t>(utili5, kDisplayStepByte), 200);
  if (step > 1 && m > 1) step /= 2;
  double kept = kept_deviation();
  kept *= kept;

  int32_t mode = 1;
  bool restart = true;
  while (restart) {
    restart = false;
    // Which pieces have parameters and powers of this call to start from.
    bool fitted[kMaxCurves + 1] = {};
    int32_t handled = 0, next_display = step;
    for (int32_t i = s; i <= n && !restart; ++i) {
      const int32_t j = *first + i - 1;
      const V3 G1 = station_vector(j, 1), G2 = station_vector(j, 2), G3 = station_vector(j, 3);
      const double L1 = fr::law_value(j, 3, 1), L2 = fr::law_value(j, 3, 2), L3 = fr::law_value(j, 3, 3);
      Station st;
      st.sided = orientation(j, 0);
      st.second = orientation(j, 1);
      set_u5_flag(kOrientationFlag, st.sided);
      set_u5_flag(kSideFlag, st.second);
      st.no_shape = L1 == 0.0;
      set_u5_flag(kNoShapeFlag, st.no_shape);
      st.s = shape_of(j, *first, last);
      st.chord2 = dot(G2, G2);
      const bool degenerate = st.chord2 <= 2e-6;
      set_u5_flag(kDegenerateFlag, degenerate);
      if (degenerate) {
        st.x1 = st.x2 = st.xm = 1.0 / 3.0;
      } else {
        const double a = st.s.a, b = st.s.b, c = st.s.c;
        st.D = b * b - 4.0 * a;
        double xc = 0.0;
        if (mode > 0) {
          const double conic[6] = {1.0, b / 2.0, a, -0.5, c / 2.0, 0.0};
          const double p1[2] = {0.0, 0.0}, p2[2] = {1.0, 0.0};
          const int32_t option = 1;
          double record[5] = {}, interval[2] = {};
          ynadcg(conic, &option, p1, p2, record, interval, status);
          if (*status != 0) {
            *status = 0;
            mode = -1;
            restart = true;
            break;
          }
          xc = record[2] + record[1] * std::cos(record[4]);
        }
        st.xm = chord_split(st.s, st.D);
        quarter_splits(st, m, mode, xc, L1);
      }
      ++handled;
      double from = 0.0;
      for (int32_t k = 1; k <= m; ++k) {
        const double to = k == m ? 1.0 : k == 1 ? st.x1 : k == m - 1 ? st.x2 : st.xm;
        Piece p;
        std::fill(std::begin(p.c), std::end(p.c), 0.0);
        double deviation = 0.0;
        if (!degenerate) {
          for (int32_t si = 0; si < kSamples; ++si) {
            p.xs[si] = from + (to - from) * si / 30.0;
            p.ys[si] = sample_y(st, k, si, p.xs[si]);
          }
          double length[kSamples];
          length[0] = 0.0;
          for (int32_t si = 1; si < kSamples; ++si)
            length[si] = length[si - 1] + std::hypot(p.xs[si] - p.xs[si - 1], p.ys[si] - p.ys[si - 1]);
          const double total = length[kSamples - 1];
          if (total <= 1e-9) {
            // A piece of no length is the point it stands on.
            p.c[0] = p.xs[0];
            p.c[kColumn] = p.ys[0];
          } else {
            const bool fresh = m == 2 || !fitted[k];
            if (fresh) {
              double w = 0.0;
              if (m == 1 && L1 > 0.5 && std::fabs(L2 - L3) < kPi / 2.0) {
                const double r = std::fabs(L2 - L3) / (kPi / 2.0);
                w = (1.0 - r * r) * (L1 - 0.5) * 2.0;
              }
              for (int32_t si = 0; si < kSamples; ++si) {
                double u = length[si] / total;
                if (w != 0.0) u = (1.0 - w) * u + w * (p.xs[si] - from) / (to - from);
                set_parameter(k, si + 1, u);
              }
            }
            // The fit passes: a plain one, then passes with the ends held.
            double saved[2 * kColumn];
            std::copy(std::begin(p.c), std::end(p.c), saved);
            double previous = 100000.0;
            bool any = false;
            for (int32_t pass = 1; pass <= kMaxPasses; ++pass) {
              if (pass > 1 || fresh) store_powers(k, order);
              if (!solve_pass(k, order, st.s, p, pass > 1)) {
                std::copy(saved, saved + 2 * kColumn, p.c);
                deviation = previous;
                break;
              }
              double gap = 0.0;
              const double change = reparametrise(k, order, p, &gap);
              deviation = gap * st.chord2;
              if (pass > 3 && deviation > previous) {
                std::copy(saved, saved + 2 * kColumn, p.c);
                deviation = previous;
                break;
              }
              std::copy(std::begin(p.c), std::end(p.c), saved);
              previous = deviation;
              any = true;
              // Not before a pass with the ends held: the pieces must join.
              if (pass > 1 && (deviation < tol2 || change < 1e-4)) break;
            }
            if (!any) {
              // No fit at all: the chord of the piece's samples.
              std::fill(std::begin(p.c), std::end(p.c), 0.0);
              p.c[0] = p.xs[0], p.c[1] = p.xs[kSamples - 1] - p.xs[0];
              p.c[kColumn] = p.ys[0], p.c[kColumn + 1] = p.ys[kSamples - 1] - p.ys[0];
              deviation = 0.0;
              for (int32_t si = 1; si <= kSamples; ++si) {
                const double u = (p.xs[si - 1] - p.xs[0]) / (to - from);
                set_parameter(k, si, u);
                deviation = std::max(deviation, squared_gap(p, order, si - 1, u) * st.chord2);
              }
            }
            fitted[k] = true;
            if (deviation > tol3) {
              // The section's own ends are put back on the chord's ends.
              double bez[2 * kColumn];
              const int32_t two = 2;
              domgor(bez, p.c, &order, &two);
              if (k == 1) bez[0] = 0.0, bez[kColumn] = 0.0;
              if (k == m) bez[order - 1] = 1.0, bez[kColumn + order - 1] = 0.0;
              godoms(bez, p.c, &order, &two);
              deviation = 0.0;
              for (int32_t si = 1; si <= kSamples; ++si)
                deviation = std::max(deviation, squared_gap(p, order, si - 1, parameter(k, si)) * st.chord2);
            }
          }
        }
        if (mode > 0) {
          double bez[2 * kColumn];
          const int32_t one = 1;
          domgor(bez, p.c, &order, &one);
          double fall = 1.0;
          for (int32_t q = 1; q < order; ++q) fall = std::min(fall, bez[q] - bez[q - 1]);
          if (fall < -kFallNoise) {
            mode = mode == 2 ? -1 : 2;
            restart = true;
            break;
          }
        }
        kept = std::max(kept, deviation);
        // The piece in space, as Bezier points of the slot.
        double coef[3 * kMaxOrder], bez[3 * kMaxOrder];
        for (int32_t q = 0; q < order; ++q) {
          const V3 v = add(mul(p.c[q], G2), mul(p.c[kColumn + q], G3));
          for (int d = 0; d < 3; ++d) coef[3 * q + d] = v[d] + (q == 0 ? G1[d] : 0.0);
        }
        const int32_t three = 3;
        nomgor(bez, coef, &order, &three);
        for (int32_t q = 1; q <= order; ++q)
          for (int d = 0; d < 3; ++d)
            fr::set_output(i, 3 * order * (k - 1) + 3 * (q - 1) + d + 1, n, bez[3 * (q - 1) + d]);
        if (step > 0 && handled == next_display) display(coef, bez, order, status);
        from = to;
      }
      if (restart) break;
      if (step > 0 && handled == next_display) next_display += step;
      if (mode == 1) mode = -1;
    }
  }
  set_kept_deviation(std::sqrt(kept));
  *status = 0;
  free_tables(m);
  return 0;
}
