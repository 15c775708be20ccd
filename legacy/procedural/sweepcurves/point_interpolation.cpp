// Interpolation through points: a piecewise quintic through a list of
// points, with optional tangents and curvatures, whose free values, first
// and second derivatives minimise the integral of the squared third
// derivative. Three variants: a function y(x) over given abscissae, a plane
// parametric curve and a space parametric curve. The result is a curve
// record of one arc of six coefficients per interval.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "kov/kovcurves.h"
#include "kov/legacy.h"
#include "kov/sharedwords.h"
#include "kovsweepcurves.h"

namespace cv = kov::curves;

namespace {

constexpr int kBand = 6;        // diagonal and five upper diagonals
constexpr int kBandStart = 205;  // 1-based element of the band matrix in WORK

enum Kind { kFunction = 1, kPlane = 2, kSpace = 3 };

bool on(int8_t b) { return (b & 1) != 0; }

// The solver's state for one parameterisation: the band matrix A (3N rows
// of six reals), the mask of imposed unknowns and its Cholesky factor over
// the free unknowns.
struct Band {
  int n = 0;  // unknowns (3 per point)
  double* a = nullptr;
  std::vector<double> factor;
  std::vector<int8_t> mask;
  bool factored = false;

  double& at(int i, int j) { return a[kBand * i + (j - i)]; }  // j in i .. i+5
  double get(int i, int j) const {
    if (j < i) std::swap(i, j);
    if (j - i >= kBand) return 0.0;
    return a[kBand * i + (j - i)];
  }
};

// Band matrix of the squared third derivative of the quintic Hermite
// elements on the intervals of T.
void latmat(int npt, const double* t, double* a) {
  std::fill(a, a + kBand * 3 * npt, 0.0);
  for (int i = 0; i + 1 < npt; ++i) {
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
}

// Cholesky factor of the band restricted to the free unknowns (imposed rows
// and columns are left out).
void factorise(Band& b) {
  b.factor.assign(static_cast<size_t>(kBand) * b.n, 0.0);
  auto f = [&](int i, int j) -> double& { return b.factor[kBand * i + (j - i)]; };
  for (int i = 0; i < b.n; ++i) {
    if (on(b.mask[i])) continue;
    for (int j = i; j < std::min(b.n, i + kBand); ++j) {
      if (on(b.mask[j])) continue;
      double s = b.get(i, j);
      for (int k = std::max(0, j - kBand + 1); k < i; ++k)
        if (!on(b.mask[k])) s -= f(k, i) * f(k, j);
      if (j == i)
        f(i, i) = s > 0.0 ? std::sqrt(s) : 0.0;
      else
        f(i, j) = f(i, i) > 0.0 ? s / f(i, i) : 0.0;
    }
  }
  b.factored = true;
}

// Solves in place: imposed unknowns keep their values, the free ones
// minimise the energy.
void latski(Band& b, double* v) {
  if (!b.factored) factorise(b);
  std::vector<double> rhs(b.n, 0.0);
  for (int i = 0; i < b.n; ++i) {
    if (on(b.mask[i])) continue;
    for (int j = std::max(0, i - kBand + 1); j < std::min(b.n, i + kBand); ++j)
      if (on(b.mask[j])) rhs[i] -= b.get(i, j) * v[j];
  }
  auto f = [&](int i, int j) { return b.factor[kBand * i + (j - i)]; };
  for (int i = 0; i < b.n; ++i) {  // forward: L y = rhs
    if (on(b.mask[i])) continue;
    double s = rhs[i];
    for (int k = std::max(0, i - kBand + 1); k < i; ++k)
      if (!on(b.mask[k])) s -= f(k, i) * rhs[k];
    rhs[i] = f(i, i) > 0.0 ? s / f(i, i) : 0.0;
  }
  for (int i = b.n - 1; i >= 0; --i) {  // backward: L^T x = y
    if (on(b.mask[i])) continue;
    double s = rhs[i];
    for (int k = i + 1; k < std::min(b.n, i + kBand); ++k)
      if (!on(b.mask[k])) s -= f(i, k) * rhs[k];
    rhs[i] = f(i, i) > 0.0 ? s / f(i, i) : 0.0;
    v[i] = rhs[i];
  }
}

void set_mask(Band& b, const std::vector<int8_t>& mask) {
  if (b.mask != mask) b.factored = false;
  b.mask = mask;
}

// Length of one piece by the five-node rule, from its end values,
// derivatives and second derivatives on the old interval h.
double piece_length(const std::vector<double*>& x, int i, double h) {
  static const double c[5][5] = {{8, 32, 68, -512, 181},
                                 {28, 22, 268, -82, 811},
                                 {18, -18, 258, 258, 1141},
                                 {-22, -28, -82, 268, 811},
                                 {-32, -8, -512, 68, 181}};
  double sum = 0.0;
  for (const auto& k : c) {
    double v2 = 0.0;
    for (double* u : x) {
      const double p0 = u[3 * i], d0 = u[3 * i + 1], s0 = u[3 * i + 2];
      const double p1 = u[3 * i + 3], d1 = u[3 * i + 4], s1 = u[3 * i + 5];
      const double v = ((k[0] * s1 + k[1] * s0) * (-h) + k[2] * d1 + k[3] * d0) * (-h) + k[4] * (p1 - p0);
      v2 += v * v;
    }
    sum += std::sqrt(v2);
  }
  return 0.00032 * sum;
}

// Writes the curve record: one arc of six coefficients per interval.
void latcou(int npt, int kind, const double* t, const std::vector<double*>& x, int16_t type, double* out) {
  const int16_t arcs = static_cast<int16_t>(npt - 1);
  cv::set_header(out, 1, {arcs, type, 0, 0});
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
    for (double* u : x) {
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
}

// Mask of imposed unknowns from the point flags: value, first derivative,
// second derivative.
std::vector<int8_t> mask_of(const int8_t* flags, int npt) {
  return std::vector<int8_t>(flags, flags + 3 * npt);
}

// Function y(x): prepares the values and slopes; 1 when a tangent is too
// close to vertical to be a slope.
int32_t latinp(const double* y, const double* d1, int ld, const double* w, const int8_t* flags, int npt, double sign,
               double* yv, double* wc, int8_t* fc) {
  for (int c = 0; c < npt; ++c) {
    yv[3 * c] = y[c];
    wc[c] = w[c];
    fc[c] = flags[3 * c + 2];
    if (on(flags[3 * c + 1])) {
      const double tx = d1[c], ty = d1[ld + c];
      if (tx * sign <= kov::shw::tolerance(5)) return 1;
      yv[3 * c + 1] = sign * ty / tx;
    }
  }
  return 0;
}

void latnpp(const double* t, double* y, int npt, const int8_t* flags, const double* w, const int8_t* fc, double* a) {
  Band b;
  b.n = 3 * npt;
  b.a = a;
  bool plain = npt == 2;
  for (int c = 0; c < npt; ++c) plain = plain && !on(flags[3 * c + 1]) && !on(flags[3 * c + 2]);
  if (plain) {  // the straight line through the two points
    const double slope = (y[3] - y[0]) / std::fabs(t[1] - t[0]);
    y[1] = y[4] = slope;
    y[2] = y[5] = 0.0;
    return;
  }
  latmat(npt, t, a);
  std::vector<int8_t> mask = mask_of(flags, npt);
  for (int c = 0; c < npt; ++c) {
    mask[3 * c + 2] = 0;
    if (on(fc[c]) && on(flags[3 * c + 1])) {
      y[3 * c + 2] = w[c] * std::pow(1.0 + y[3 * c + 1] * y[3 * c + 1], 1.5);
      mask[3 * c + 2] = -1;
    }
  }
  set_mask(b, mask);
  latski(b, y);
  for (int pass = 2; pass <= 3; ++pass) {
    bool again = false;
    for (int c = 0; c < npt; ++c)
      if (on(fc[c]) && !on(flags[3 * c + 1])) {
        y[3 * c + 2] = w[c] * std::pow(1.0 + y[3 * c + 1] * y[3 * c + 1], 1.5);
        mask[3 * c + 2] = -1;
        again = true;
      }
    if (!again) break;
    set_mask(b, mask);
    latski(b, y);
  }
}

// Plane and space parametric curves: solve with chord-length parameters,
// then up to three passes that re-measure the pieces. Returns 1 when two
// consecutive points coincide (no parameter interval).
int32_t latparam(int npt, int kind, const int8_t* flags, const double* w, const int8_t* fc, double* t,
                 std::vector<double*>& x, double* a) {
  bool plain = npt == 2;
  for (int c = 0; c < npt; ++c) plain = plain && !on(flags[3 * c + 1]) && !on(flags[3 * c + 2]);
  t[0] = 0.0;
  for (int i = 1; i < npt; ++i) {
    double s = 0.0;
    for (double* u : x) s += (u[3 * i] - u[3 * i - 3]) * (u[3 * i] - u[3 * i - 3]);
    if (!(std::sqrt(s) > 0.0)) return 1;
    t[i] = t[i - 1] + std::sqrt(s);
  }
  if (plain) {  // straight segment
    for (double* u : x) {
      u[1] = u[4] = (u[3] - u[0]) / t[1];
      u[2] = u[5] = 0.0;
    }
    return 0;
  }
  Band b;
  b.n = 3 * npt;
  b.a = a;
  std::vector<int8_t> base = mask_of(flags, npt);
  // Second derivatives imposed before the solve; plane points with a
  // curvature but no tangent are fixed from the first solution.
  std::vector<char> later(npt, 0);
  for (int c = 0; c < npt; ++c) {
    base[3 * c + 2] = 0;
    if (!on(fc[c])) continue;
    if (kind == kPlane) {
      if (on(flags[3 * c + 1])) {
        const double tx = x[0][3 * c + 1], ty = x[1][3 * c + 1];
        x[0][3 * c + 2] = -w[c] * ty;
        x[1][3 * c + 2] = w[c] * tx;
        base[3 * c + 2] = -1;
      } else if (w[c] == 0.0) {
        x[0][3 * c + 2] = x[1][3 * c + 2] = 0.0;
        base[3 * c + 2] = -1;
      } else {
        later[c] = 1;
      }
    } else if (on(flags[3 * c + 1])) {
      base[3 * c + 2] = -1;  // W times the normal, placed by the preparation
    }
  }
  auto solve = [&]() {
    latmat(npt, t, a);
    b.factored = false;
    std::vector<int8_t> mask = base;
    set_mask(b, mask);
    for (double* u : x) latski(b, u);
    bool fix = false;
    for (int c = 0; c < npt; ++c)
      if (later[c]) {
        const double dx = x[0][3 * c + 1], dy = x[1][3 * c + 1];
        const double k = w[c] * std::sqrt(dx * dx + dy * dy);
        x[0][3 * c + 2] = -k * dy;
        x[1][3 * c + 2] = k * dx;
        mask[3 * c + 2] = -1;
        fix = true;
      }
    if (fix) {
      set_mask(b, mask);
      for (double* u : x) latski(b, u);
    }
  };
  solve();
  std::vector<double> len(npt, 0.0);
  for (int pass = 1; pass <= 3; ++pass) {
    bool stop = false;
    for (int i = 0; i + 1 < npt; ++i) {
      const double h = std::fabs(t[i + 1] - t[i]);
      len[i] = piece_length(x, i, h);
      if (len[i] > (pass == 1 ? 8.0 : 1.5) * h) stop = true;
      if (!(len[i] > 0.0)) stop = true;
    }
    if (std::find_if(len.begin(), len.end() - 1, [](double l) { return !(l > 0.0); }) != len.end() - 1) break;
    for (int i = 1; i < npt; ++i) t[i] = t[i - 1] + len[i - 1];
    if (stop) break;
    solve();
  }
  return 0;
}

}  // namespace

int32_t latini(const int32_t* dim, const int32_t* npt_in, const int32_t* ld_in, const double* p, int8_t* flags,
               const double* d1, const double* d2, const double* w, int32_t* mode, double* out, double* t,
               double* work) {
  const int d = *dim, npt = *npt_in, ld = *ld_in;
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
  const int n3 = 3 * npt;
  const int x0 = 18 * npt + kBandStart;  // 1-based
  double* a = work + (kBandStart - 1);
  std::vector<double*> x;
  std::vector<double> wc(npt, 0.0);
  std::vector<int8_t> fc(npt, 0);
  if (kind == kFunction) {
    if (d < 2) {
      *mode = 1;
      return 0;
    }
    double* y = work + (x0 - 1);
    std::fill(y, y + n3, 0.0);
    for (int i = 0; i < npt; ++i) t[i] = p[i];
    const double sign = p[1] - p[0] >= 0.0 ? 1.0 : -1.0;
    if (latinp(p + ld, d1, ld, w, flags, npt, sign, y, wc.data(), fc.data()) != 0) {
      *mode = 1;
      return 0;
    }
    latnpp(t, y, npt, flags, wc.data(), fc.data(), a);
    x.push_back(y);
  } else {
    const int coords = kind == kPlane ? 2 : 3;
    if (coords > d) {  // MODE above 1 asks for more columns than P has
      *mode = 1;
      return 0;
    }
    for (int k = 0; k < coords; ++k) {
      double* u = work + (x0 - 1) + k * n3;
      std::fill(u, u + n3, 0.0);
      for (int c = 0; c < npt; ++c) {
        u[3 * c] = p[k * ld + c];
        if (on(flags[3 * c + 1])) u[3 * c + 1] = d1[k * ld + c];
        if (kind == kSpace && on(flags[3 * c + 1]) && on(flags[3 * c + 2])) u[3 * c + 2] = w[c] * d2[k * ld + c];
      }
      x.push_back(u);
    }
    for (int c = 0; c < npt; ++c) {
      wc[c] = w[c];
      fc[c] = flags[3 * c + 2];
    }
    if (latparam(npt, kind, flags, wc.data(), fc.data(), t, x, a) != 0) {
      *mode = 1;
      return 0;
    }
  }
  work[0] = npt;
  work[1] = kind;
  work[2] = kBandStart;
  work[3] = x0;
  work[4] = x0 + n3;
  work[5] = x0 + 2 * n3;
  latcou(npt, kind, t, x, d == 2 ? cv::kPlaneCurve : cv::kSpaceCurve, out);
  return 0;
}
