// Interpolation through points: a piecewise quintic through a list of
// points, with optional tangents and curvatures, whose free values, first
// and second derivatives minimise the integral of the squared third
// derivative. Three variants: a function y(x) over given abscissae
// (latinp prepares, latnpp solves), a plane parametric curve (latipp,
// latppl) and a space parametric curve (latipg, latpga); all share the band
// matrix of latmat, the band solver latski and the conversion latcou. The
// result is a curve record of one arc of six coefficients per interval.
//
// Vectors of unknowns hold three reals a point (value, first and second
// derivative). The three flag bytes of a point (value, tangent, curvature
// given) serve the solver as its mask of imposed unknowns, the third byte
// then telling whether the second derivative is imposed; the curvature
// flags are copied first so that the solve still knows them.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

#include "kov/kovcurves.h"
#include "kov/legacy.h"
#include "kov/sharedwords.h"
#include "kovsweepcurves.h"

namespace cv = kov::curves;

namespace {

constexpr int kBand = 6;         // diagonal and five upper diagonals
constexpr int kBandStart = 205;  // 1-based element of the band matrix in WORK

enum Kind { kFunction = 1, kPlane = 2, kSpace = 3 };

bool on(int8_t b) { return (b & 1) != 0; }
void set_on(int8_t* b, bool v) { *b = v ? int8_t{-1} : int8_t{0}; }

// Entry (i, j) of the symmetric band (0-based unknowns), stored in row
// min(i, j) at the offset |i - j|; 0 outside the band.
double band(const double* a, int i, int j) {
  if (j < i) std::swap(i, j);
  return j - i < kBand ? a[kBand * i + (j - i)] : 0.0;
}

// Earlier rows that enter the off-diagonal entry of column offset 1 to 5
// in the row of a value, a first and a second derivative: the rows where
// the factor of those columns can be non-zero, point i being coupled with
// points i - 1 and i + 1 only.
constexpr int kProfile[3][5] = {{3, 3, 0, 0, 0}, {4, 1, 1, 1, 1}, {2, 2, 2, 2, 2}};

// Cholesky factor, in place, of the band restricted to the free unknowns:
// the entries of imposed rows and columns keep the matrix's values.
void factorise(double* a, int n, const int8_t* mask) {
  auto f = [&](int i, int j) -> double& { return a[kBand * i + (j - i)]; };
  for (int i = 0; i < n; ++i) {
    if (on(mask[i])) continue;
    for (int j = i; j < std::min(n, i + kBand); ++j) {
      if (on(mask[j])) continue;
      const int rows = j == i ? kBand - 1 : kProfile[i % 3][j - i - 1];
      double s = f(i, j);
      for (int k = std::max(0, i - rows); k < i; ++k)
        if (!on(mask[k]) && j - k < kBand) s -= f(k, i) * f(k, j);
      if (j == i)
        f(i, i) = s > 0.0 ? std::sqrt(s) : 0.0;
      else
        f(i, j) = f(i, i) > 0.0 ? s / f(i, i) : 0.0;
    }
  }
}

// The straight piece between two points of a vector of unknowns over an
// interval of length h: both derivatives the chord over h, no curvature.
void straight(double* u, double h) {
  u[1] = u[4] = (u[3] - u[0]) / h;
  u[2] = u[5] = 0.0;
}

// Five-node length of piece i of the coordinates' unknown vectors on the
// old interval h.
double piece_length(double* const* x, int coords, int i, double h) {
  static const double c[5][5] = {{8, 32, 68, -512, 181},
                                 {28, 22, 268, -82, 811},
                                 {18, -18, 258, 258, 1141},
                                 {-22, -28, -82, 268, 811},
                                 {-32, -8, -512, 68, 181}};
  double sum = 0.0;
  for (const auto& k : c) {
    double v2 = 0.0;
    for (int d = 0; d < coords; ++d) {
      const double* u = x[d];
      const double p0 = u[3 * i], d0 = u[3 * i + 1], s0 = u[3 * i + 2];
      const double p1 = u[3 * i + 3], d1 = u[3 * i + 4], s1 = u[3 * i + 5];
      const double v = ((k[0] * s1 + k[1] * s0) * (-h) + k[2] * d1 + k[3] * d0) * (-h) + k[4] * (p1 - p0);
      v2 += v * v;
    }
    sum += std::sqrt(v2);
  }
  return 0.00032 * sum;
}

// Chord-length parameters: T(1) = 0, T(i) = T(i - 1) + the chord to point
// i. False when two consecutive points coincide: no interval to build on.
bool chord_parameters(double* const* x, int coords, int npt, double* t) {
  t[0] = 0.0;
  for (int i = 1; i < npt; ++i) {
    double s = 0.0;
    for (int d = 0; d < coords; ++d) s += (x[d][3 * i] - x[d][3 * i - 3]) * (x[d][3 * i] - x[d][3 * i - 3]);
    if (!(std::sqrt(s) > 0.0)) return false;
    t[i] = t[i - 1] + std::sqrt(s);
  }
  return true;
}

bool plain_pair(int npt, const int8_t* flags) {
  if (npt != 2) return false;
  for (int c = 0; c < npt; ++c)
    if (on(flags[3 * c + 1]) || on(flags[3 * c + 2])) return false;
  return true;
}

// Parametric solve on the parameters T: every coordinate solved with the
// mask, the factor made for the first and kept for the others.
void solve_coordinates(int npt, const double* t, double* const* x, int coords, int8_t* mask, double* a) {
  latmat(&npt, t, a);
  const int32_t n = 3 * npt;
  for (int d = 0; d < coords; ++d) {
    const int8_t factor = d == 0 ? int8_t{-1} : int8_t{0};
    latski(a, &n, mask, x[d], &factor);
  }
}

// Up to three passes re-measuring the pieces by the five-node rule: T is
// updated each pass; a piece grown beyond 8 (first pass) or 1.5 (later)
// times its old interval ends the passes after that update, otherwise the
// system is solved again on the new parameters. Pieces measured of no
// length end the passes before the update (no interval to build on).
void remeasure(int npt, double* t, double* const* x, int coords, int8_t* mask, double* a) {
  std::vector<double> len(static_cast<size_t>(npt), 0.0);
  for (int pass = 1; pass <= 3; ++pass) {
    bool stop = false;
    for (int i = 0; i + 1 < npt; ++i) {
      const double h = std::fabs(t[i + 1] - t[i]);
      len[static_cast<size_t>(i)] = piece_length(x, coords, i, h);
      if (!(len[static_cast<size_t>(i)] > 0.0)) return;
      if (len[static_cast<size_t>(i)] > (pass == 1 ? 8.0 : 1.5) * h) stop = true;
    }
    for (int i = 1; i < npt; ++i) t[i] = t[i - 1] + len[static_cast<size_t>(i - 1)];
    if (stop) return;
    solve_coordinates(npt, t, x, coords, mask, a);
  }
}

}  // namespace

int32_t latmat(const int32_t* npt, const double* t, double* a) {
  const int n = *npt;
  std::fill(a, a + kBand * 3 * n, 0.0);
  for (int i = 0; i + 1 < n; ++i) {
    const double h = std::fabs(t[i + 1] - t[i]);
    const double h2 = h * h, h3 = h2 * h, h4 = h3 * h, h5 = h4 * h;
    const double rows[6][6] = {
        {240 / h5, 120 / h4, 20 / h3, -240 / h5, 120 / h4, -20 / h3},
        {64 / h3, 12 / h2, -120 / h4, 56 / h3, -8 / h2, 0},
        {3 / h, -20 / h3, 8 / h2, -1 / h, 0, 0},
        {240 / h5, -120 / h4, 20 / h3, 0, 0, 0},
        {64 / h3, -12 / h2, 0, 0, 0, 0},
        {3 / h, 0, 0, 0, 0, 0},
    };
    for (int r = 0; r < 6; ++r)
      for (int k = 0; k < 6 - r; ++k) a[kBand * (3 * i + r) + k] += rows[r][k];
  }
  return 0;
}

int32_t latski(double* a, const int32_t* n_in, const int8_t* flags, double* v, const int8_t* factor) {
  const int n = *n_in;
  // Right-hand side: 0 for every free unknown, less the imposed unknowns'
  // values times their matrix column within the band. The imposed entries
  // keep the matrix's values through the factorisation.
  std::vector<double> rhs(static_cast<size_t>(n), 0.0);
  for (int i = 0; i < n; ++i) {
    if (on(flags[i])) continue;
    for (int j = std::max(0, i - kBand + 1); j < std::min(n, i + kBand); ++j)
      if (on(flags[j])) rhs[static_cast<size_t>(i)] -= band(a, i, j) * v[j];
  }
  if (on(*factor)) factorise(a, n, flags);
  auto f = [&](int i, int j) { return a[kBand * i + (j - i)]; };
  for (int i = 0; i < n; ++i) {  // forward: L y = rhs
    if (on(flags[i])) continue;
    double s = rhs[static_cast<size_t>(i)];
    for (int k = std::max(0, i - kBand + 1); k < i; ++k)
      if (!on(flags[k])) s -= f(k, i) * rhs[static_cast<size_t>(k)];
    rhs[static_cast<size_t>(i)] = f(i, i) > 0.0 ? s / f(i, i) : 0.0;
  }
  for (int i = n - 1; i >= 0; --i) {  // backward: L^T x = y
    if (on(flags[i])) continue;
    double s = rhs[static_cast<size_t>(i)];
    for (int k = i + 1; k < std::min(n, i + kBand); ++k)
      if (!on(flags[k])) s -= f(i, k) * rhs[static_cast<size_t>(k)];
    rhs[static_cast<size_t>(i)] = f(i, i) > 0.0 ? s / f(i, i) : 0.0;
    v[i] = rhs[static_cast<size_t>(i)];
  }
  return 0;
}

int32_t latinp(const double* y, const double* d1, const int32_t* ld, const double* w, const int8_t* flags,
               const int32_t* npt, const double* sign, double* yv, double* wc, int8_t* fc) {
  const double tol = kov::shw::tolerance(5);
  for (int c = 0; c < *npt; ++c) {
    yv[3 * c] = y[c];
    wc[c] = w[c];
    fc[c] = flags[3 * c + 2];
    if (on(flags[3 * c + 1])) {
      const double tx = d1[c], ty = d1[*ld + c];
      if (!(tx * *sign > tol)) return 1;
      yv[3 * c + 1] = *sign * ty / tx;
    }
  }
  return 0;
}

int32_t latipp(const double* p, const double* d1, const int32_t* ld, const double* w, const int8_t* flags,
               const int32_t* npt, double* x, double* y, double* wc, int8_t* fc) {
  for (int c = 0; c < *npt; ++c) {
    x[3 * c] = p[c];
    y[3 * c] = p[*ld + c];
    wc[c] = w[c];
    fc[c] = flags[3 * c + 2];
    if (on(flags[3 * c + 1])) {
      x[3 * c + 1] = d1[c];
      y[3 * c + 1] = d1[*ld + c];
    }
  }
  return 0;
}

int32_t latipg(const double* p, const double* d1, const double* d2, const int32_t* ld, const double* w,
               const int8_t* flags, const int32_t* npt, double* x, double* y, double* z) {
  double* u[3] = {x, y, z};
  for (int c = 0; c < *npt; ++c)
    for (int k = 0; k < 3; ++k) {
      u[k][3 * c] = p[k * *ld + c];
      if (on(flags[3 * c + 1])) {
        u[k][3 * c + 1] = d1[k * *ld + c];
        if (on(flags[3 * c + 2])) u[k][3 * c + 2] = w[c] * d2[k * *ld + c];
      }
    }
  return 0;
}

int32_t latnpp(const double* t, double* y, const int32_t* npt_in, int8_t* flags, const double* w, const int8_t* fc,
               double* a) {
  const int npt = *npt_in;
  if (plain_pair(npt, flags)) {
    // The straight line through the two points. Derivatives are taken
    // along |x| (the intervals of the matrix and of the record are |dx|),
    // so the slope is over |x2 - x1|: over x2 - x1, decreasing abscissae
    // would give a line that leaves its second point.
    straight(y, std::fabs(t[1] - t[0]));
    return 0;
  }
  const int32_t n = 3 * npt;
  const int8_t factor = -1, keep = 0;
  auto curvature = [&](int c) { y[3 * c + 2] = w[c] * std::pow(1.0 + y[3 * c + 1] * y[3 * c + 1], 1.5); };
  // First solution: only the points with a curvature and a given slope
  // have their second derivative imposed.
  for (int c = 0; c < npt; ++c) {
    const bool fixed = on(fc[c]) && on(flags[3 * c + 1]);
    set_on(&flags[3 * c + 2], fixed);
    if (fixed) curvature(c);
  }
  latmat(npt_in, t, a);
  latski(a, &n, flags, y, &factor);
  // The points with a curvature but no slope take it from the solved
  // slope, and the system is solved again: at most three solutions, the
  // factorisation made for the second kept for the third.
  bool later = false;
  for (int c = 0; c < npt; ++c)
    if (on(fc[c]) && !on(flags[3 * c + 1])) later = true;
  for (int solution = 2; later && solution <= 3; ++solution) {
    for (int c = 0; c < npt; ++c)
      if (on(fc[c]) && !on(flags[3 * c + 1])) {
        curvature(c);
        set_on(&flags[3 * c + 2], true);
      }
    if (solution == 2) latmat(npt_in, t, a);
    latski(a, &n, flags, y, solution == 2 ? &factor : &keep);
  }
  return 0;
}

int32_t latppl(double* x, double* y, const int32_t* npt_in, int8_t* flags, const double* w, const int8_t* fc,
               double* t, double* a) {
  const int npt = *npt_in;
  double* const u[2] = {x, y};
  if (!chord_parameters(u, 2, npt, t)) return 1;
  if (plain_pair(npt, flags)) {  // a straight segment
    straight(x, t[1]);
    straight(y, t[1]);
    return 0;
  }
  // Second derivatives from the curvatures: along the unit tangent turned
  // by a quarter turn when a tangent is given, 0 for no curvature, else
  // left free for the first solution and fixed after it from the solved
  // derivative.
  std::vector<char> after_first(static_cast<size_t>(npt), 0);
  for (int c = 0; c < npt; ++c) {
    set_on(&flags[3 * c + 2], false);
    if (!on(fc[c])) continue;
    if (on(flags[3 * c + 1])) {
      const double tx = x[3 * c + 1], ty = y[3 * c + 1], l = std::hypot(tx, ty);
      const double ux = l > 0.0 ? tx / l : 0.0, uy = l > 0.0 ? ty / l : 0.0;
      x[3 * c + 2] = -w[c] * uy;
      y[3 * c + 2] = w[c] * ux;
      set_on(&flags[3 * c + 2], true);
    } else if (w[c] == 0.0) {
      x[3 * c + 2] = y[3 * c + 2] = 0.0;
      set_on(&flags[3 * c + 2], true);
    } else {
      after_first[static_cast<size_t>(c)] = 1;
    }
  }
  solve_coordinates(npt, t, u, 2, flags, a);
  for (int c = 0; c < npt; ++c)
    if (after_first[static_cast<size_t>(c)]) {
      const double dx = x[3 * c + 1], dy = y[3 * c + 1], k = w[c] * std::hypot(dx, dy);
      x[3 * c + 2] = -k * dy;
      y[3 * c + 2] = k * dx;
      set_on(&flags[3 * c + 2], true);
    }
  remeasure(npt, t, u, 2, flags, a);
  return 0;
}

int32_t latpga(double* x, double* y, double* z, const int32_t* npt_in, const int8_t* flags, double* t, double* a) {
  const int npt = *npt_in;
  double* const u[3] = {x, y, z};
  if (!chord_parameters(u, 3, npt, t)) return 1;
  if (plain_pair(npt, flags)) {  // a straight segment
    for (double* v : u) straight(v, t[1]);
    return 0;
  }
  // The preparation puts W times the normal in the second-derivative slots
  // of the points that have a tangent and a curvature: those are imposed.
  // A curvature without a tangent has no direction to be imposed along and
  // leaves its second derivative free (imposing the empty slot would make
  // the curve straight there).
  std::vector<int8_t> mask(flags, flags + 3 * npt);
  for (int c = 0; c < npt; ++c) set_on(&mask[3 * c + 2], on(flags[3 * c + 1]) && on(flags[3 * c + 2]));
  solve_coordinates(npt, t, u, 3, mask.data(), a);
  remeasure(npt, t, u, 3, mask.data(), a);
  return 0;
}

int32_t latcou(const double* t, const double* work, const int32_t* layout, double* out) {
  const int npt = layout[0], kind = layout[1];
  const int coords = kind == kPlane ? 2 : kind == kSpace ? 3 : 1;
  const double* x[3] = {work + (layout[3] - 1), work + (layout[4] - 1), work + (layout[5] - 1)};
  cv::set_header(out, 1, {static_cast<int16_t>(npt - 1), cv::kSpaceCurve, 0, 0});
  const int len = cv::arc_length_words(3, 6);
  for (int m = 1; m < npt; ++m) {
    const int w = cv::kCurveFirstArc + (m - 1) * len;
    cv::HeaderWord h = cv::header(out, w);
    h.f1 = static_cast<int16_t>(len);
    h.f2 = 6;
    cv::set_header(out, w, h);
    double* coef = out + w;  // word w + 1, 0-based pointer
    std::fill(coef, coef + 18, 0.0);
    const double dt = std::fabs(t[m] - t[m - 1]);
    int d = 0;
    if (kind == kFunction) {
      coef[0] = t[m - 1];
      coef[1] = t[m] - t[m - 1];
      d = 1;
    }
    for (int k = 0; k < coords; ++k) {
      const double* u = x[k];
      double* c = coef + 6 * d++;
      const double p0 = u[3 * m - 3], d0 = u[3 * m - 2], s0 = u[3 * m - 1];
      const double p1 = u[3 * m], d1 = u[3 * m + 1], s1 = u[3 * m + 2];
      c[0] = p0;
      c[1] = d0 * dt;
      if (s0 == 0.0 && s1 == 0.0 && std::fabs(d1 - d0) < 1e-5 && std::fabs((p1 - p0) / dt - d0) < 1e-5) continue;
      c[2] = s0 * dt * dt / 2.0;
      const double a = p1 - p0 - c[1] - c[2], b = d1 * dt - c[1] - 2.0 * c[2], cc = (s1 - s0) * dt * dt;
      c[3] = 10 * a - 4 * b + cc / 2;
      c[4] = -15 * a + 7 * b - cc;
      c[5] = 6 * a - 3 * b + cc / 2;
    }
  }
  return 0;
}

int32_t latini(const int32_t* dim, const int32_t* npt_in, const int32_t* ld_in, const double* p, int8_t* flags,
               const double* d1, const double* d2, const double* w, int32_t* mode, double* out, double* t,
               double* work) {
  const int d = *dim, npt = *npt_in, ld = *ld_in;
  // Fewer than two points, a column count outside 1 to 3 or a leading
  // dimension shorter than the points would be read outside P.
  if (npt < 2 || d < 1 || d > 3 || ld < npt) {
    *mode = 1;
    return 0;
  }
  if (*mode != 1) {
    if (d == 3) {
      *mode = 1;
      return 0;
    }
    const double s = p[1] - p[0];
    for (int i = 1; i < npt; ++i)
      if (!((p[i] - p[i - 1]) * s > 0.0)) {
        *mode = 1;
        return 0;
      }
  }
  int kind = d + *mode - 1;
  if (kind != kPlane && kind != kSpace) kind = kFunction;
  // A variant that needs more columns than P has is refused.
  if ((kind == kFunction && d < 2) || (kind == kPlane && d < 2) || (kind == kSpace && d < 3)) {
    *mode = 1;
    return 0;
  }
  const int n3 = 3 * npt;
  const int x0 = 18 * npt + kBandStart;  // 1-based
  double* a = work + (kBandStart - 1);
  auto at = [&](int element) { return work + (element - 1); };
  // Layout of WORK: the unknown vectors from X0, three reals a point each;
  // a function's copied curvatures and flags from X0 + 4N and X0 + 5N; a
  // plane curve's curvatures from X0 + 8N and their flags from X0 + 6N,
  // which keeps them within the 27 N + 205 reals of the work area.
  int wpos = 0, fpos = 0;
  if (kind == kFunction) wpos = x0 + 4 * npt, fpos = x0 + 5 * npt;
  if (kind == kPlane) wpos = x0 + 8 * npt, fpos = x0 + 6 * npt;
  const int coords = kind == kFunction ? 1 : kind;
  std::fill(at(x0), at(x0) + coords * n3, 0.0);
  int32_t refused = 0;
  if (kind == kFunction) {
    std::copy(p, p + npt, t);
    const double sign = p[1] - p[0] >= 0.0 ? 1.0 : -1.0;
    int8_t* fc = reinterpret_cast<int8_t*>(at(fpos));
    refused = latinp(p + ld, d1, ld_in, w, flags, npt_in, &sign, at(x0), at(wpos), fc);
    if (refused == 0) latnpp(t, at(x0), npt_in, flags, at(wpos), fc, a);
  } else if (kind == kPlane) {
    int8_t* fc = reinterpret_cast<int8_t*>(at(fpos));
    latipp(p, d1, ld_in, w, flags, npt_in, at(x0), at(x0 + n3), at(wpos), fc);
    refused = latppl(at(x0), at(x0 + n3), npt_in, flags, at(wpos), fc, t, a);
  } else {
    latipg(p, d1, d2, ld_in, w, flags, npt_in, at(x0), at(x0 + n3), at(x0 + 2 * n3));
    refused = latpga(at(x0), at(x0 + n3), at(x0 + 2 * n3), npt_in, flags, t, a);
  }
  if (refused != 0) {
    *mode = 1;
    return 0;
  }
  // The summary of the layout, two small integers a real: point count and
  // kind, band and first vector, second and third vectors, curvatures and
  // their flags.
  const int32_t layout[12] = {npt, kind, kBandStart, x0, x0 + n3, x0 + 2 * n3, wpos, fpos, 0, 0, 0, 0};
  std::memcpy(work, layout, sizeof layout);
  latcou(t, work, layout, out);
  if (d == 2) cv::set_field(out, 1, 2, cv::kPlaneCurve);
  return 0;
}
