// Conic arcs of the 2-D conic arc record: the box of an arc placed in space
// by a plane frame, and the part of an open arc's parameter interval that
// stays inside the square of the model space.
#include <cmath>

#include "kov/lxsyscomd.h"
#include "kov/sharedwords.h"
#include "kovlxmaths.h"

namespace {
constexpr double kPi = 3.14159265358979323846, kTwoPi = 2 * kPi;
double tol(int k) { return kov::shw::tolerance(k); }

double s_origin[3], s_axes[6], s_conic[5], s_range[2], s_box[6];  // canenc
double s_values[8], s_coef[3], s_z[4];                             // canlim
}  // namespace

int32_t canenc(const double* c, const double* pl, float* box) {
  // Plane frame: the x coordinates of origin, u and v, then y, then z.
  for (int j = 0; j < 3; ++j) {
    s_origin[j] = pl[3 * j];
    s_axes[j] = pl[3 * j + 1];
    s_axes[3 + j] = pl[3 * j + 2];
  }
  s_conic[0] = c[0];
  s_conic[1] = c[3];
  s_conic[2] = c[1];
  s_conic[3] = c[2];
  s_conic[4] = c[4];
  s_range[0] = c[5];
  s_range[1] = c[6];
  if (s_conic[0] < 1) {
    if (s_range[0] >= kTwoPi && s_range[0] < s_range[1]) {
      s_range[0] -= kTwoPi;
      s_range[1] -= kTwoPi;
    }
    if (s_range[1] > s_range[0] + kTwoPi && s_range[1] < s_range[0] + kTwoPi + 1e-6) s_range[1] = s_range[0] + kTwoPi;
  }
  // A refused arc leaves the box of the plane's origin, never an earlier box.
  for (int i = 0; i < 3; ++i) s_box[i] = s_box[3 + i] = s_origin[i];
  const int32_t arc = 1;
  int32_t status = 0;
  ynwvkv(s_origin, s_axes, s_conic, &arc, s_range, s_box, &status);
  const double t2 = tol(2);
  for (int i = 0; i < 3; ++i) {
    box[2 * i] = static_cast<float>(s_box[i] - t2);
    box[2 * i + 1] = static_cast<float>(s_box[3 + i] + t2);
  }
  return 0;
}

int32_t canlim(const double* c, double* t) {
  const double e = c[0], x0 = c[1], y0 = c[2], a = c[3], th = c[4];
  if (e < 1) return 1;
  const double L = tol(3) - tol(1), t12 = tol(12);
  const bool hyperbola = e > 1;
  const double b = hyperbola ? a * std::sqrt(e * e - 1) : 0;
  const double ct = std::cos(th), st = std::sin(th);
  t[0] = std::min(c[5], c[6]);
  t[1] = std::max(c[5], c[6]);
  auto at = [&](double u, double* x, double* y) {
    double X, Y;
    if (hyperbola) {
      X = a * std::cosh(u);
      Y = b * std::sinh(u);
    } else {
      X = a * u * u;
      Y = a * u;
    }
    *x = x0 + ct * X - st * Y;
    *y = y0 + st * X + ct * Y;
  };
  auto outside = [&](double u) {
    double x, y;
    at(u, &x, &y);
    return std::fabs(x) > L || std::fabs(y) > L;
  };
  if (!outside(c[5]) && !outside(c[6]) && !(c[5] * c[6] < 0 && outside(0))) return 0;

  // Crossings of x = +-L, then y = +-L: quadratics in u = e^t (hyperbola) or in t.
  int n = 0;
  bool found_x = false, found_y = false;
  for (int k = 0; k < 4; ++k) {
    const bool in_x = k < 2;
    const double side = (k % 2 == 0) ? L : -L;
    const double o = in_x ? x0 : y0;
    const double cx = in_x ? ct : st, cy = in_x ? -st : ct;  // coordinate = o + cx X + cy Y
    if (hyperbola) {
      s_coef[0] = cx * a + cy * b;
      s_coef[1] = 2 * (o - side);
      s_coef[2] = cx * a - cy * b;
    } else {
      s_coef[0] = cx * a;
      s_coef[1] = cy * a;
      s_coef[2] = o - side;
    }
    int32_t kind = 0;
    duos(s_coef, s_z, &kind);
    const int roots = kind == 3 ? 1 : kind == 0 ? 2 : 0;
    for (int r = 0; r < roots; ++r) {
      double u = s_z[2 * r];
      if (hyperbola && u <= t12) continue;
      (in_x ? found_x : found_y) = true;
      const double par = hyperbola ? std::log(u) : u;
      double x, y;
      at(par, &x, &y);
      if (std::fabs(in_x ? y : x) > L) continue;
      if (n < 8) s_values[n++] = par;
    }
  }
  if (!found_x || !found_y) return 1;
  if (n != 2 && n != 4 && n != 6) return 1;
  for (int i = 1; i < n; ++i) {
    const double x = s_values[i];
    int j = i;
    while (j > 0 && s_values[j - 1] > x) {
      s_values[j] = s_values[j - 1];
      --j;
    }
    s_values[j] = x;
  }
  auto v = [](int i) { return s_values[i - 1]; };  // 1-based
  int i1 = 0, i2 = 0;
  for (int i = 0; i < n; ++i) {
    if (s_values[i] <= t[0]) ++i1;
    if (s_values[i] <= t[1]) ++i2;
  }
  const int d = i2 - i1;
  const bool odd1 = i1 % 2 == 1, odd2 = i2 % 2 == 1;
  if (odd1 && odd2) {
    if (d == 0) return 0;
    if (v(i1 + 1) * v(i1 + 2) < 0) return 1;
    if (d == 2) return 0;
    return v(i1 + 3) * v(i1 + 4) < 0 ? 1 : 0;
  }
  if (odd1) {
    t[1] = v(i1 + 1);
    if (d != 1 && !(v(i1 + 1) * v(i1 + 2) < 0)) {
      t[1] = v(i1 + 3);
      if (d != 3 && !(v(i1 + 3) * v(i1 + 4) < 0)) t[1] = v(i1 + 5);
    }
    return 0;
  }
  if (!odd2) {
    if (d == 0) return 1;
    t[0] = v(i1 + 1);
    t[1] = v(i1 + 2);
    if (d != 2 && !(v(i1 + 2) * v(i1 + 3) < 0)) {
      t[1] = v(i1 + 4);
      if (d != 4 && !(v(i1 + 4) * v(i1 + 5) < 0)) t[1] = v(i1 + 6);
    }
    return 0;
  }
  t[0] = v(i2);
  if (d != 1 && !(v(i2 - 1) * v(i2) < 0)) {
    t[0] = v(i2 - 2);
    if (d != 3 && !(v(i2 - 3) * v(i2 - 2) < 0)) t[0] = v(i2 - 4);
  }
  return 0;
}
