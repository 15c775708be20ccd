// Planarity of a patchwork surface and the reference plane of a single
// flat patch, with the Legendre basis conversions of the planarity test.
#include <algorithm>
#include <cmath>

#include "kov/kovcurves.h"
#include "kovgeometry.h"
#include "kovlxmaths.h"
#include "kovsweepsurfaces.h"
#include "sweep_internal.h"

using namespace kov::sw;
namespace cv = kov::curves;

namespace {

// Power coefficients of sqrt((2n + 1) / 2) P_n on [-1, 1], n = 0..15, by
// parity: row n holds the coefficients of x^n, x^(n-2), ... down to x^0 or x^1.
struct Legendre {
  double c[16][16];  // c[n][k]: coefficient of x^k in the orthonormal P_n
  Legendre() {
    for (auto& r : c)
      for (double& x : r) x = 0.0;
    double p[16][16] = {};
    p[0][0] = 1.0;
    p[1][1] = 1.0;
    // Three-term recurrence (n+1) P_{n+1} = (2n+1) x P_n - n P_{n-1}, where multiplying by x moves
    // a coefficient up one column. For n = 1 it gives p[2][0] = -0.5 and p[2][2] = 1.5. It stops
    // at n = 14 because it writes row n + 1.
    for (int n = 1; n < 15; ++n)
      for (int k = 0; k <= n + 1; ++k) {
        const double a = k > 0 ? (2.0 * n + 1.0) * p[n][k - 1] : 0.0;
        p[n + 1][k] = (a - n * p[n - 1][k]) / (n + 1.0);
      }
    for (int n = 0; n < 16; ++n)
      for (int k = 0; k <= n; ++k) c[n][k] = std::sqrt((2.0 * n + 1.0) / 2.0) * p[n][k];
  }
};
const Legendre& legendre() {
  static const Legendre table;
  return table;
}

// Signed distance of a point to the plane a x + b y + c z + d = 0.
double distance(const double* e, double x, double y, double z) { return e[0] * x + e[1] * y + e[2] * z + e[3]; }

}  // namespace

// Moves the polynomial from [0, 1] to [-1, 1], then solves for its orthonormal Legendre
// coefficients. The input is read completely into c before any output is written, so both may be
// the same array, as in surpln. The count is held to the table's 16 and later entries stay
// untouched.
int32_t trileg(double* input, const int32_t* in_stride, double* output, const int32_t* out_stride,
               const int32_t* count) {
  const int32_t n = std::clamp(*count, 0, 16);
  double c[16], w = 0.0;
  for (int32_t k = 0; k < n; ++k) c[k] = input[k * *in_stride];
  const double half = 0.5;
  fosfor(c, c, &n, &half, &half, &w);
  const Legendre& L = legendre();
  double a[16] = {};
  // Back substitution from the highest degree down: x^m occurs only in rows j >= m, so once the
  // higher a[j] are known, a[m] is what is left of c[m] over L.c[m][m]. The constant 1 gives a[0]
  // = 1 / sqrt(0.5), about 1.414.
  for (int32_t m = n - 1; m >= 0; --m) {
    double r = c[m];
    for (int32_t j = m + 1; j < n; ++j) r -= a[j] * L.c[j][m];
    a[m] = r / L.c[m][m];
  }
  for (int32_t k = 0; k < n; ++k) output[k * *out_stride] = a[k];
  return 0;
}

// Inverse of trileg: sums the Legendre rows into powers of x, then substitutes x = 2t - 1 to
// return to [0, 1]. The output array comes first in the argument list here, unlike in trileg.
int32_t legtri(double* output, const int32_t* out_stride, double* input, const int32_t* in_stride,
               const int32_t* count) {
  const int32_t n = std::clamp(*count, 0, 16);
  const Legendre& L = legendre();
  double c[16] = {}, w = 0.0;
  for (int32_t j = 0; j < n; ++j)
    for (int32_t k = 0; k <= j; ++k) c[k] += input[j * *in_stride] * L.c[j][k];
  const double two = 2.0, minus_one = -1.0;
  fosfor(c, c, &n, &two, &minus_one, &w);
  for (int32_t k = 0; k < n; ++k) output[k * *out_stride] = c[k];
  return 0;
}

// Looks for the extremes of the distance polynomial s on the edges and inside the patch. The flag
// stays 1 until every test has passed, so each early return means not flat. The corners are not
// tested here: surpln has done that before calling.
int32_t carpln(const double* patch, const double* s, const double* tolerance, int32_t* flag) {
  *flag = 1;
  const double eps = tol(5) * *tolerance;
  const int32_t nu = cv::field(patch, 1, 2), nv = cv::field(patch, 1, 3);
  for (int dir = 0; dir < 2; ++dir) {
    const int32_t n = dir == 0 ? nv : nu;  // coefficient count along the edge
    if ((dir == 0 ? nu : nv) - 1 <= 1 && n - 1 <= 1) continue;
    // A distance of degree 0 or 1 along an edge is largest at an end, which is a corner.
    if (n - 1 <= 1) continue;
    for (double edge : {0.0, 1.0}) {
      double e[21], de[21];
      const int32_t mode = dir == 0 ? 2 : 1, one = 1, ld = 21;
      tencul(&mode, s, patch, &edge, e);
      const int32_t nn = std::min(n, 21);
      derpol(e, &nn, &one, &nn, &one, &ld, de);
      const int32_t nd = nn - 1, samples = 2 * (nn - 1);
      double prev_t = 0.0, prev = 0.0;
      // Scans the derivative for zeros and sign changes. Three edge coefficients give 4 samples,
      // at t = 0, 1/3, 2/3 and 1.
      for (int32_t i = 0; i < samples; ++i) {
        const double t = samples > 1 ? static_cast<double>(i) / (samples - 1) : 0.0;
        const double v = cor(de, &nd, &t);
        double where = -1.0;
        if (v == 0.0) {
          where = t;
        } else if (i > 0 && (v > 0.0) != (prev > 0.0)) {
          int32_t fail = 0;
          double root = 0.0;
          const double y = 0.0;
          // Refines the bracketed root. If that fails, the chord's zero is used: values 1 at t = 0
          // and -1 at t = 1/3 give 1/6.
          coupla(de, &nd, &y, &prev_t, &t, &prev, &v, &eps, &fail, &root);
          where = fail ? prev_t - prev * (t - prev_t) / (v - prev) : root;
        }
        if (where >= 0.0 && std::fabs(cor(e, &nn, &where)) >= *tolerance) return 0;
        prev_t = t;
        prev = v;
      }
    }
  }
  // Interior critical points of the scaled distance loaded as a patch.
  kov::set_word(utili4, cv::kPbNu, nu);
  kov::set_word(utili4, cv::kPbNv, nv);
  kov::set_word(utili4, cv::kPbK3, cv::field(patch, 2, 1));
  kov::set_word(utili4, cv::kPbK4, cv::field(patch, 1, 4));
  kov::set_word(utili4, cv::kPbMark, cv::kPbLoaded);
  // The coefficients are divided by the tolerance, so the limit on the value from ponsur below is
  // 1. This overwrites whatever utili4 held.
  for (int32_t j = 1; j <= nv; ++j)
    for (int32_t i = 1; i <= nu; ++i) utili4[cv::pb_word(0, i, j) - 1] = s[(i - 1) + nu * (j - 1)] / *tolerance;
  // Searches from an inner grid, at u = 1/3 and 2/3 for nu = 4. With nu = 2 there is no start and
  // none is needed: where the u derivative vanishes the distance is constant along u, so an edge
  // already shows the same value.
  for (int32_t i = 1; i <= nu - 2; ++i)
    for (int32_t j = 1; j <= nv - 2; ++j) {
      double u = static_cast<double>(i) / (nu - 1), v = static_cast<double>(j) / (nv - 1);
      int32_t st = 0;
      if (norber(&u, &v, &st) == 0 && st == 0) {
        double value = 0.0;
        const int32_t one = 1, zero = 0;
        ponsur(&u, &v, &value, &one, &zero, &zero, &one, nullptr);
        if (std::fabs(value) >= 1.0) return 0;
      }
    }
  *flag = 0;
  return 0;
}

// Sets the flag to 1 when the surface leaves the plane of the frame by more than the tolerance.
// Cheap tests come first: all corners, then for each patch bounds that accept it, a mean that
// rejects it, and carpln for what remains undecided.
int32_t surpln(const double* record, const double* frame, const double* tolerance, int32_t* flag) {
  *flag = 0;
  double e[4];
  eqcarp(frame, &e[0], &e[1], &e[2], &e[3]);
  const int32_t rows = cv::field(record, 1, 1), cols = cv::field(record, 1, 2);
  int32_t largest = 0;
  for (int32_t i = 1; i <= rows; ++i)
    for (int32_t j = 1; j <= cols; ++j) {
      int32_t adr = 0;
      adrcar(record, &i, &j, &adr);
      const double* p = record + adr - 1;
      const int32_t nu = cv::field(p, 1, 2), nv = cv::field(p, 1, 3), o = nu * nv;
      const double* x = p + cv::kPatchCoefficients - 1;
      const double* y = x + o;
      const double* z = y + o;
      auto corner = [&](bool u1, bool v1) {
        double cx = 0, cy = 0, cz = 0;
        for (int32_t b = 0; b < nv; ++b)
          for (int32_t a = 0; a < nu; ++a) {
            // At parameter 0 only the constant power survives and at 1 all powers count, so a
            // corner is a plain sum of coefficients.
            if ((!u1 && a > 0) || (!v1 && b > 0)) continue;
            cx += x[a + nu * b];
            cy += y[a + nu * b];
            cz += z[a + nu * b];
          }
        return distance(e, cx, cy, cz);
      };
      for (bool u1 : {false, true})
        for (bool v1 : {false, true})
          if (std::fabs(corner(u1, v1)) > *tolerance) {
            *flag = 1;
            return 0;
          }
      largest = std::max(largest, o);
    }
  // Up to four coefficients, as in a 2 by 2 patch, the distance is greatest at a corner, and the
  // corners have passed.
  if (largest < 5) return 0;
  const double plane[4] = {e[0], e[1], e[2], e[3]};
  double offset = 0.0, m[9];
  chappe(plane, &offset, m);
  const double* n = m + 6;
  for (int32_t i = 1; i <= rows; ++i)
    for (int32_t j = 1; j <= cols; ++j) {
      int32_t adr = 0;
      adrcar(record, &i, &j, &adr);
      const double* p = record + adr - 1;
      const int32_t nu = cv::field(p, 1, 2), nv = cv::field(p, 1, 3), o = nu * nv;
      if (o < 5) continue;
      const double* x = p + cv::kPatchCoefficients - 1;
      // Room for 21 by 21 coefficients, the largest patch this routine can take.
      double s[441], w[441];
      double biggest = 0.0;
      for (int32_t k = 0; k < o; ++k) {
        s[k] = n[0] * x[k] + n[1] * x[k + o] + n[2] * x[k + 2 * o];
        // The plane's offset is a constant, so it is taken from the constant coefficient alone.
        if (k == 0) s[k] -= offset;
        biggest = std::max(biggest, std::fabs(s[k]));
      }
      // Powers of u and v do not exceed 1 on the patch, so o terms of at most tolerance / o cannot
      // add up to more than the tolerance.
      if (biggest <= *tolerance / o) continue;
      // Chebyshev rows, then columns.
      std::copy(s, s + o, w);
      double row[21], out[21];
      for (int32_t b = 0; b < nv; ++b) {
        for (int32_t a = 0; a < nu; ++a) row[a] = w[a + nu * b];
        cherus(row, out, &nu);
        for (int32_t a = 0; a < nu; ++a) w[a + nu * b] = out[a];
      }
      for (int32_t a = 0; a < nu; ++a) {
        for (int32_t b = 0; b < nv; ++b) row[b] = w[a + nu * b];
        cherus(row, out, &nv);
        for (int32_t b = 0; b < nv; ++b) w[a + nu * b] = out[b];
      }
      // Chebyshev polynomials stay within -1 and 1, so this sum bounds the distance over the whole
      // patch.
      double sum = 0.0;
      for (int32_t k = 0; k < o; ++k) sum += std::fabs(w[k]);
      if (sum <= *tolerance) continue;
      // Legendre rows, then columns (at most 16 coefficients each way).
      std::copy(s, s + o, w);
      const int32_t one = 1, stride_u = nu, cu = std::min(nu, 16), cvn = std::min(nv, 16);
      for (int32_t b = 0; b < nv; ++b) trileg(w + nu * b, &one, w + nu * b, &one, &cu);
      for (int32_t a = 0; a < nu; ++a) trileg(w + a, &stride_u, w + a, &stride_u, &cvn);
      // In an orthonormal basis the sum of squares is the integral of the squared distance over
      // [-1, 1] by [-1, 1].
      double squares = 0.0;
      for (int32_t k = 0; k < o; ++k) squares += w[k] * w[k];
      if (squares >= *tolerance * *tolerance) {
        *flag = 1;
        return 0;
      }
      int32_t f = 0;
      carpln(p, s, tolerance, &f);
      if (f == 1) {
        *flag = 1;
        return 0;
      }
    }
  return 0;
}

// Builds a flat bilinear patch in the plane of a one-patch surface, large enough for the curve's
// box plus the margin. Status stays 1 until the patch is complete; the return value is 0 in either
// case.
int32_t planre(const double* surface, const double* curve, const double* range, const double* margin,
               double* patch, int32_t* status) {
  (void)range;
  *status = 1;
  if (cv::field(surface, 1, 1) != 1 || cv::field(surface, 1, 2) != 1) return 0;
  std::memcpy(patch, surface, 8);
  const double* p = surface + cv::kSurfaceFirstPatch - 1;
  const double half = 0.5;
  const int32_t ld = 1, npt = 1, yes1 = 1, no = 0;
  double P[3], Su[3], Sv[3], Suu[3], Svv[3], Suv[3], N[3];
  colt(p, &half, &half, &ld, &npt, &yes1, &yes1, &yes1, &yes1, &no, &yes1, &no, P, Su, Sv, Suu, Svv, Suv, N);
  const int32_t three = 3;
  const double t4 = tol(4);
  auto sq = [](const double* v) { return v[0] * v[0] + v[1] * v[1] + v[2] * v[2]; };
  // The tolerance applies to squared lengths. The negated comparisons also turn away a first
  // derivative that is not a number.
  if (sq(Suu) > t4 || sq(Suv) > t4 || !(sq(Su) > t4) || !(sq(Sv) > t4)) return 0;
  devor(Su, &three);
  devor(Sv, &three);
  double W[3];
  // Sv need not be perpendicular to Su, so the frame takes its second direction from N and Su.
  parvis(Su, Sv, N, &three);
  parbis(N, Su, W, &three);
  // Plane frame by columns: origin, first and second direction.
  const double frame[9] = {P[0], Su[0], W[0], P[1], Su[1], W[1], P[2], Su[2], W[2]};
  int32_t flag = 0;
  const double t1 = tol(1);
  surpln(surface, frame, &t1, &flag);
  if (flag != 0) return 0;
  const int32_t nu = cv::field(p, 1, 2), nv = cv::field(p, 1, 3), o = nu * nv;
  const double* x = p + cv::kPatchCoefficients - 1;
  double corner[3] = {x[0], x[o], x[2 * o]};
  float box[6];
  volcou(curve, box);
  double E = 0.0, C0[3];
  for (int k = 0; k < 3; ++k) {
    E = std::max(E, static_cast<double>(box[2 * k + 1]) - box[2 * k]);
    C0[k] = 0.5 * (box[2 * k] + box[2 * k + 1]) - corner[k];
  }
  const double u = C0[0] * Su[0] + C0[1] * Su[1] + C0[2] * Su[2];
  const double w = C0[0] * Sv[0] + C0[1] * Sv[1] + C0[2] * Sv[2];
  // Half the side of the new patch. An extent of 10 with margin 1 gives 11, so a centre at u = 4
  // spans -7 to 15 along Su.
  const double A = E + *margin;
  double* coefficients = patch + 9;
  for (int k = 0; k < 3; ++k) {
    const double c00 = corner[k] + (u - A) * Su[k] + (w - A) * Sv[k];
    const double c10 = 2 * A * Su[k], c01 = 2 * A * Sv[k];
    coefficients[4 * k + 0] = c00;
    coefficients[4 * k + 1] = c10;
    coefficients[4 * k + 2] = c01;
    coefficients[4 * k + 3] = 0.0;
    // The patch has no uv term, so its extremes are at corners: c00 = 1, c10 = -4, c01 = 2 give -3
    // and 3.
    const float lo = static_cast<float>(c00 + std::min(c10, 0.0) + std::min(c01, 0.0));
    const float hi = static_cast<float>(c00 + std::max(c10, 0.0) + std::max(c01, 0.0));
    // With a single patch, the surface's box and the patch's box are the same.
    cv::set_box(patch, 2 + k, cv::BoxWord{lo, hi});
    cv::set_box(patch, 7 + k, cv::BoxWord{lo, hi});
  }
  // 17 words are the patch header, the word after it, three box words and 12 coefficients; with
  // the four words before them the caller's array needs 21.
  cv::set_header(patch, 5, cv::HeaderWord{17, 2, 2, cv::field(p, 1, 4)});
  patch[5] = p[1];
  *status = 0;
  return 0;
}
