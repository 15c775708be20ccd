// The turning radius at one end of a chain of points, and the move of the
// end's third point that gives the end a prescribed radius.
#include <cmath>
#include <cstdint>

#include "kovlxmaths.h"
#include "kovsweepcurves.h"

namespace {

// Estimates the radius of curvature at one end of a chain, with the factor that holds for Bezier
// control points, and moves the end's third point to impose a radius. Points are numbered inward
// from the chosen end, so the same formulas serve both ends. Imposing first rescales the second
// segment, then falls back on a shift along the line to the fourth point. Only the third point is
// ever written.
constexpr double kFlat = 1e-28;  // |C|^2 below this: a straight end
constexpr double kLimit = 3.0;   // largest scale of a segment

// The end's points P1 .. P4 as 3-vectors (z 0 for a planar chain), read
// from and written back to the caller's array.
struct End {
  double* x;
  int32_t n, d, ld;
  bool from_first;
  int32_t dims() const { return d == 3 ? 3 : 2; }
  double* at(int32_t k) const {  // k = 1 .. 4
    // From the last end of a 5-point chain, k = 1 is point 5 and k = 2 is point 4.
    const int32_t i = from_first ? k : n + 1 - k;
    return x + static_cast<std::ptrdiff_t>(i - 1) * ld;
  }
  void get(int32_t k, double* p) const {
    p[2] = 0.0;
    for (int32_t c = 0; c < dims(); ++c) p[c] = at(k)[c];
  }
  void put(int32_t k, const double* p) const {
    for (int32_t c = 0; c < dims(); ++c) at(k)[c] = p[c];
  }
};

double dot(const double* a, const double* b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }
void sub(const double* a, const double* b, double* c) {
  for (int k = 0; k < 3; ++k) c[k] = a[k] - b[k];
}
void axpy(const double* a, double s, const double* b, double* c) {
  for (int k = 0; k < 3; ++k) c[k] = a[k] + s * b[k];
}

struct Shape {
  double p[5][3];  // p[1] .. p[4]
  double d1[3], d2[3], c[3], s, c2;
};

Shape shape(const End& e) {
  Shape s{};
  const int32_t m = e.n >= 4 ? 4 : 3;
  for (int32_t k = 1; k <= m; ++k) e.get(k, s.p[k]);
  sub(s.p[2], s.p[1], s.d1);
  sub(s.p[3], s.p[2], s.d2);
  parvis(s.d1, s.d2, s.c, &e.d);
  s.s = dot(s.d1, s.d1);
  s.c2 = dot(s.c, s.c);
  return s;
}

double radius(const int32_t* n, double* x, const int32_t* d, const int32_t* ld, const int32_t* end) {
  if (*n < 3) return 0.0;
  const Shape s = shape(End{x, *n, *d, *ld, *end == 1});
  if (s.c2 < kFlat) return 0.0;
  // This is (n - 1) / (n - 2) times |d1|^3 / |C|. For (0,0), (1,0), (1,1) both lengths are 1 and
  // the result is 2.
  return (double(*n - 1) / double(*n - 2)) * std::sqrt(s.s * s.s * s.s / s.c2);
}

// Moves P3 so that the end's estimate becomes r; false when the last
// fallback cannot do it.
bool impose(const int32_t* n, double* x, const int32_t* d, const int32_t* ld, const int32_t* end, double r) {
  if (*n < 3) return true;
  const End e{x, *n, *d, *ld, *end == 1};
  Shape s = shape(e);
  double* p2 = s.p[2];
  double* p3 = s.p[3];
  double* p4 = s.p[4];
  double moved[3];
  // Radius 0 means a straight end, as in the estimate: P3 goes onto the line of the first segment
  // or onto P2, so that C vanishes.
  if (std::fabs(r) <= 1e-20) {
    if (s.c2 < kFlat) return true;
    if (*n == 4) {
      double u = 0.0, v = 0.0, area = 0.0;
      patris(p2, p3, s.p[1], p4, &u, &v, &area);
      double w[3], a[3], b[3];
      for (int k = 0; k < 3; ++k) w[k] = (u - 1.0) * s.d2[k] - v * s.d1[k];
      parvis(s.d1, w, a, d);
      parvis(s.d2, w, b, d);
      const double aa = dot(a, a);
      if (aa < kFlat)
        e.put(3, p2);
      else {
        axpy(p2, std::sqrt(dot(b, b)) / std::sqrt(aa), s.d1, moved);
        e.put(3, moved);
      }
    } else {
      e.put(3, p2);
    }
    return true;
  }
  const double f = double(*n - 1) / (double(*n - 2) * r);
  const double s3 = s.s * s.s * s.s;
  if (s.c2 >= kFlat) {
    // Lambda is the present radius over the wanted one, since scaling d2 scales C alike. Going
    // from 2 to 4 gives 0.5 and halves the second segment.
    const double lambda = f * std::sqrt(s3 / s.c2);
    if (std::fabs(lambda) <= kLimit) {
      axpy(p2, lambda, s.d2, moved);
      if (*n == 4) {
        double q[3], t[3], x1[3], x2[3];
        sub(p4, p2, q);
        sub(p3, p4, t);
        parvis(s.d1, q, x1, d);
        parvis(s.d1, t, x2, d);
        // With four points P3 is slid along the line P3 P4 instead, which keeps the other end's
        // tangent line. The quadratic sets |d1 x (q + z t)| to the needed size, and the root
        // nearest the old P3 wins.
        const double coef[3] = {dot(x2, x2), dot(x1, x2), dot(x1, x1) - f * f * s3};
        double z[4] = {0, 0, 0, 0};
        int32_t kind = 0;
        duos(coef, z, &kind);
        if (kind == 0) {
          double best = -1.0;
          for (int k = 0; k < 2; ++k) {
            double cand[3], g[3];
            axpy(p4, z[2 * k], t, cand);
            sub(cand, p3, g);
            const double dist = dot(g, g);
            if (best < 0.0 || dist < best) {
              best = dist;
              for (int c = 0; c < 3; ++c) moved[c] = cand[c];
            }
          }
        }
      }
      e.put(3, moved);
      return true;
    }
  }
  if (*n == 3) return true;
  double d3[3], c2[3];
  sub(p3, p4, d3);
  parvis(s.d1, d3, c2, d);
  const double cc = dot(c2, c2);
  if (cc >= kFlat) {
    // On a straight end d1 x d2 adds nothing, so the shift along d3 alone supplies C; a positive r
    // moves P3 towards P4.
    const double mu = -f * std::sqrt(s3 / cc);
    if (std::fabs(mu) <= kLimit) {
      axpy(p3, mu, d3, moved);
      e.put(3, moved);
      return true;
    }
  }
  return false;
}

}  // namespace

double rexas(const int32_t* n, double* x, const int32_t* d, const int32_t* ld, const int32_t* end) {
  return radius(n, x, d, ld, end);
}

void rexys(const int32_t* n, double* x, const int32_t* d, const int32_t* ld, const int32_t* end, const double* r) {
  impose(n, x, d, ld, end, *r);
}

// Sets ok to -1 on success and 0 on failure. Chains of fewer than 3 points, or of 3 that cannot be
// adjusted, stay unchanged and still give -1.
void rexy2(const int32_t* n, double* x, const int32_t* d, const int32_t* ld, const int32_t* end, const double* r,
           int32_t* ok) {
  *ok = -1;
  if (!impose(n, x, d, ld, end, *r)) *ok = 0;
}

double texas() { return 0.0; }
