// Section functions of the tangent segment, the radius circle, the normal
// segment and the two-surface circle, and the
// reflection of a vector with its derivative, on the section solver area
// of utili1.
#include <algorithm>
#include <cmath>
#include <cstdint>

#include "kov/legacy.h"
#include "kov/lxsyscomd.h"
#include "kov/sharedwords.h"
#include "kovlxmaths.h"
#include "kovsweepstarts.h"

namespace {

// 8-byte word w (1-based) of the solver area.
double* word(int w) { return utili1 + (w - 1); }
// The patch's place in dynar is read from the first 32-bit word of utili1, so the caller has to
// set it before a section function runs.
const double* patch() {
  return kov::legacy_elem(reinterpret_cast<const double*>(dynar), kov::load<int32_t>(utili1, 0));
}

double dot(const double* a, const double* b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }
void cross(const double* a, const double* b, double* c) {
  const double x = a[1] * b[2] - a[2] * b[1], y = a[2] * b[0] - a[0] * b[2], z = a[0] * b[1] - a[1] * b[0];
  c[0] = x, c[1] = y, c[2] = z;
}

// Given as both function values, with scales of 1, where no section exists, so that the solver
// cannot take the point for a root.
constexpr double kNone = 1e10;

// S, Su, Sv, N (and the second derivatives when asked) at (u, v) into
// words 9-11, 15-17, 18-20, 21-23 and 24-32.
void evaluate(const double* uv, bool second, int first_second = 24) {
  const int32_t ld = 1, npt = 1, yes = 1, no = 0;
  // With second false the three second derivatives are switched off and their pointers go to
  // scratch, leaving the words from first_second on untouched.
  const int32_t* k2 = second ? &yes : &no;
  double scratch[9];
  const int w = first_second;
  // The second derivatives lie in the order Suu, Svv, Suv: with the default start these are words
  // 24, 27 and 30.
  colt(patch(), &uv[0], &uv[1], &ld, &npt, &yes, &yes, &yes, k2, k2, k2, &yes, word(9), word(15), word(18),
       second ? word(w) : scratch, second ? word(w + 3) : scratch + 3, second ? word(w + 6) : scratch + 6, word(21));
}

// Column-major with 1-based indices: for ld = 2, J(2,1) is j[1] and J(1,2) is j[2].
double& J(double* j, int32_t ld, int r, int c) { return j[(c - 1) * ld + (r - 1)]; }

void answer(double* f, double* g, double f1, double f2, double g1, double g2) {
  f[0] = f1, f[1] = f2, g[0] = g1, g[1] = g2;
}

}  // namespace

// Mode 0 reflects a in the plane through the origin normal to v: a = (1,0,0), v = (1,1,0) gives k
// = 1 and out = (0,-1,0). Mode 1 gives the derivative of that result for changes da and dv. A zero
// v returns 1 and writes nothing.
int32_t ctderv(const double* a, const double* v, const double* da, const double* dv, double* out,
               const int32_t* mode) {
  // Kept between calls: mode 1 uses the values of the latest mode 0 call, which must have had the
  // same a and v.
  static double half = 0.0, k = 0.0;
  if (*mode == 0) {
    const double vv = dot(v, v);
    if (vv == 0.0) return 1;
    half = vv / 2.0;
    k = 2.0 * dot(a, v) / vv;
    for (int i = 0; i < 3; ++i) out[i] = a[i] - k * v[i];
    return 0;
  }
  // s is minus the derivative of k, which is why s * v is added below.
  const double s = (k * dot(v, dv) - dot(da, v) - dot(a, dv)) / half;
  for (int i = 0; i < 3; ++i) out[i] = da[i] - k * dv[i] + s * v[i];
  return 0;
}

// Tangent segment: F1 = D.T puts S in the section plane, F2 = D.N puts the guide point in the
// surface's tangent plane at S. G holds the squared scale of each function. The unit direction
// goes to words 12-14.
int32_t stasps(const double* uv, double* f, double* g, double* j, const int32_t* ld, const int32_t* flag) {
  const bool derivatives = *flag != 0;
  evaluate(uv, derivatives);
  const double *p = word(3), *t = word(6), *s = word(9), *su = word(15), *sv = word(18), *n = word(21);
  const double d[3] = {s[0] - p[0], s[1] - p[1], s[2] - p[2]};
  const double dd = dot(d, d), tol = kov::shw::tolerance(4);
  if (derivatives) {
    double nu[3], nv[3], a[3], b[3];
    cross(word(24), sv, a);
    cross(su, word(30), b);
    for (int i = 0; i < 3; ++i) nu[i] = a[i] + b[i];
    cross(word(30), sv, a);
    cross(su, word(27), b);
    for (int i = 0; i < 3; ++i) nv[i] = a[i] + b[i];
    J(j, *ld, 1, 1) = dot(su, t), J(j, *ld, 1, 2) = dot(sv, t);
    // The term Su.N of the product rule is missing because N = Su x Sv makes it zero; likewise
    // Sv.N.
    J(j, *ld, 2, 1) = dot(d, nu), J(j, *ld, 2, 2) = dot(d, nv);
  }
  if (derivatives ? dd < tol : dd <= tol) {
    // The guide point lies on the surface: the section is the tangent.
    cross(t, n, word(12));
    const int32_t three = 3;
    devor(word(12), &three);
    answer(f, g, 0, 0, 1, 1);
    return 0;
  }
  const double len = std::sqrt(dd);
  for (int i = 0; i < 3; ++i) word(12)[i] = d[i] / len;
  answer(f, g, dot(d, t), dot(d, n), dd, dot(n, n) * dd);
  // A vanishing normal makes F2 meaningless, so the point is answered as solved.
  if (g[1] < tol * tol) answer(f, g, 0, 0, 1, 1);
  return 0;
}

// Normal segment: D is perpendicular to both T and T x N, so it runs along the part of the surface
// normal lying in the section plane. Words 12-14 receive the unit T x N.
int32_t starps(const double* uv, double* f, double* g, double* j, const int32_t* ld, const int32_t* flag) {
  const bool derivatives = *flag != 0;
  evaluate(uv, derivatives);
  const double *p = word(3), *t = word(6), *s = word(9), *su = word(15), *sv = word(18), *n = word(21);
  const double d[3] = {s[0] - p[0], s[1] - p[1], s[2] - p[2]};
  const double dd = dot(d, d);
  double w[3];
  cross(t, n, w);
  answer(f, g, dot(d, t), dot(d, w), dd, dot(n, n) * dd);
  if (derivatives) {
    // d(T x N)/du = T x N_u.
    double nu[3], nv[3], a[3], b[3], wu[3], wv[3];
    cross(word(24), sv, a);
    cross(su, word(30), b);
    for (int i = 0; i < 3; ++i) nu[i] = a[i] + b[i];
    cross(word(30), sv, a);
    cross(su, word(27), b);
    for (int i = 0; i < 3; ++i) nv[i] = a[i] + b[i];
    cross(t, nu, wu);
    cross(t, nv, wv);
    J(j, *ld, 1, 1) = dot(su, t), J(j, *ld, 1, 2) = dot(sv, t);
    J(j, *ld, 2, 1) = dot(su, w) + dot(d, wu), J(j, *ld, 2, 2) = dot(sv, w) + dot(d, wv);
  }
  if (dd < kov::shw::tolerance(4)) answer(f, g, 0, 0, 1, 1);
  for (int i = 0; i < 3; ++i) word(12)[i] = w[i];
  const int32_t three = 3;
  // T parallel to N leaves no such direction. This test comes last, so it overrides the answer for
  // coincident points just above.
  if (devor(word(12), &three) == 0.0) {
    answer(f, g, kNone, kNone, 1, 1);
    if (derivatives)
      for (int r = 1; r <= 2; ++r)
        for (int c = 1; c <= 2; ++c) J(j, *ld, r, c) = 0.0;
  }
  return 0;
}

// Circle of radius r through the guide point P and tangent to the surface at S, in the plane
// normal to T. F2 = N.W - h N.D vanishes when the in-plane normal points along the radius at S.
// The centre goes to words 12-14.
int32_t stacps(const double* uv, double* f, double* g, double* j, const int32_t* ld, const int32_t* flag) {
  const bool derivatives = *flag != 0;
  evaluate(uv, derivatives);
  const double r = *word(2);
  const double *p = word(3), *t = word(6), *s = word(9), *su = word(15), *sv = word(18), *n = word(21);
  const double d[3] = {s[0] - p[0], s[1] - p[1], s[2] - p[2]};
  const double q = dot(d, d);
  auto clear_j = [&] {
    if (derivatives)
      for (int a = 1; a <= 2; ++a)
        for (int b = 1; b <= 2; ++b) J(j, *ld, a, b) = 0.0;
  };
  if (q == 0.0) {
    // S on P: the circle is tangent to the surface at the guide point.
    double v[3], w[3];
    cross(t, n, v);
    if (derivatives) {
      J(j, *ld, 1, 1) = dot(su, t), J(j, *ld, 1, 2) = dot(sv, t);
      // With D = 0 the terms holding D drop out of the derivative, leaving Su.V and Sv.V.
      J(j, *ld, 2, 1) = dot(su, v), J(j, *ld, 2, 2) = dot(sv, v);
    }
    cross(t, v, w);
    const double ww = dot(w, w);
    if (ww != 0.0) {
      for (int i = 0; i < 3; ++i) word(12)[i] = s[i] - (r / ww) * w[i];
      answer(f, g, 0, 0, 1, 1);
    } else {
      answer(f, g, kNone, kNone, 1, 1);
      clear_j();
    }
    return 0;
  }
  // h is twice the centre's distance from the chord over the chord length. With r = 5 and a chord
  // of 8, x = 100 / 64 - 1 = 0.5625 and h = 0.75: the centre lies 3 off the chord, and 3, 4, 5
  // close the triangle.
  const double x = 4.0 * r * r / q - 1.0;
  // A chord as long as the diameter or longer has no real h; the floor keeps the functions
  // defined, and h then counts as constant in the derivatives.
  const bool clamped = x < 1e-10;
  double h = std::sqrt(clamped ? 1e-10 : x);
  double w[3];
  cross(d, t, w);
  const double a = dot(n, w), b = dot(n, d);
  // The centre is put on the side where a and h * b have the same sign, since only there can their
  // difference vanish.
  if (a * b < 0.0) h = -h;
  const double tn = dot(t, n);
  const double np[3] = {n[0] - tn * t[0], n[1] - tn * t[1], n[2] - tn * t[2]};
  const double g2 = dot(np, np) * 4.0 * r * r;
  // No normal component in the section plane, or a zero radius: there is no circle to fit.
  if (g2 == 0.0) {
    answer(f, g, kNone, kNone, 1, 1);
    clear_j();
    return 0;
  }
  answer(f, g, dot(d, t), a - h * b, q, g2);
  for (int i = 0; i < 3; ++i) word(12)[i] = s[i] - (h * w[i] + d[i]) / 2.0;
  if (derivatives) {
    const double* sd[2] = {su, sv};
    double nd[2][3], tmp1[3], tmp2[3];
    cross(word(24), sv, tmp1);
    cross(su, word(30), tmp2);
    for (int i = 0; i < 3; ++i) nd[0][i] = tmp1[i] + tmp2[i];
    cross(word(30), sv, tmp1);
    cross(su, word(27), tmp2);
    for (int i = 0; i < 3; ++i) nd[1][i] = tmp1[i] + tmp2[i];
    for (int c = 0; c < 2; ++c) {
      double wd[3];
      cross(sd[c], t, wd);
      const double ad = dot(nd[c], w) + dot(n, wd);
      const double bd = dot(nd[c], d) + dot(n, sd[c]);
      const double qd = 2.0 * dot(d, sd[c]);
      // Follows from h * h = 4 r * r / q - 1; dividing by h keeps the sign chosen above.
      const double hd = clamped ? 0.0 : -2.0 * r * r * qd / (q * q * h);
      J(j, *ld, 1, c + 1) = dot(sd[c], t);
      J(j, *ld, 2, c + 1) = ad - hd * b - h * bd;
    }
  }
  return 0;
}

// Circle tangent to two surfaces, at the guide point with normal M and at S with normal N. A = T x
// M is its tangent at the guide point, and C, the reflection of A across the chord, its tangent at
// S; C must be parallel to B = T x N. M is read from words 12-14, which this function leaves
// alone.
int32_t stacas(const double* uv, double* f, double* g, double* j, const int32_t* ld, const int32_t* flag) {
  const bool derivatives = *flag != 0;
  // The circle's centre takes words 24-26: the second derivatives go to 27-35.
  evaluate(uv, derivatives, 27);
  const double *p = word(3), *t = word(6), *s = word(9), *su = word(15), *sv = word(18), *n = word(21);
  const double* m = word(12);
  const double d[3] = {s[0] - p[0], s[1] - p[1], s[2] - p[2]};
  auto degenerate = [&] {
    answer(f, g, 1, 1, 1, 1);
    if (derivatives) J(j, *ld, 1, 1) = 1, J(j, *ld, 1, 2) = 0, J(j, *ld, 2, 1) = 0, J(j, *ld, 2, 2) = 1;
    return 0;
  };
  double a[3], b[3], c[3], h[3], ab[3], cb[3];
  cross(t, m, a);
  cross(t, n, b);
  const int32_t mode0 = 0, mode1 = 1;
  const double zero[3] = {0, 0, 0};
  // Coincident points are tested first, so ctderv is not reached with a zero chord.
  if (dot(d, d) == 0.0 || ctderv(a, d, zero, zero, c, &mode0) != 0) return degenerate();
  // A reflection keeps length, so |C| = |A| and the same scale serves both sines.
  const double norms = std::sqrt(dot(b, b)) * std::sqrt(dot(t, t)) * std::sqrt(dot(a, a));
  cross(a, t, h);
  const double bh = dot(b, h);
  if (norms == 0.0 || bh == 0.0) return degenerate();
  const double sc = 1.0 / norms;
  const double pi = std::acos(-1.0);
  cross(a, b, ab);
  double alpha1 = std::asin(std::clamp(dot(t, ab) * sc, -1.0, 1.0));
  // asin reaches only -pi/2 to pi/2; the sign of the cosine extends the angle to the other half
  // turn.
  if (dot(a, b) < 0.0) alpha1 = pi - alpha1;
  cross(c, b, cb);
  const double x = std::clamp(dot(t, cb) * sc, -1.0, 1.0);
  double alpha2 = std::asin(x);
  const bool back = dot(c, b) < 0.0;
  if (back) alpha2 = pi - alpha2;
  // Places the centre P + k H so that the line from it to S is perpendicular to B.
  const double k = dot(b, d) / bh;
  *word(2) = k;
  for (int i = 0; i < 3; ++i) word(24)[i] = p[i] + k * h[i];
  const double half = (alpha1 + alpha2) / 2.0;
  // tan has no value at a half angle of pi/2, and the chain factor divides by sqrt(1 - x * x), so
  // both cases are refused.
  if (std::fabs(std::fabs(half) - pi / 2.0) <= kov::shw::tolerance(5) || std::fabs(x) == 1.0) return degenerate();
  const double th = std::tan(half);
  // F2 is zero when alpha2 is 0 or pi, that is when C is parallel to B: for alpha1 = 1 and alpha2
  // = 0 both tangents are tan(0.5).
  answer(f, g, dot(d, t), th - std::tan(alpha2 <= pi / 2.0 ? alpha1 / 2.0 : alpha1 / 2.0 + pi / 2.0),
         dot(t, t) * dot(d, d), 1.0);
  // The chain factor of the second function, d F(2) / d (T.(C x B)).
  double chain = (1.0 + th * th) / 2.0 * sc / std::sqrt(1.0 - x * x);
  // On this branch alpha2 is pi minus the arcsine, so its derivative changes sign.
  if (back) chain = -chain;
  *word(58) = chain;
  if (derivatives) {
    const double* sd[2] = {su, sv};
    double nd[2][3], t1[3], t2[3];
    cross(word(27), sv, t1);
    cross(su, word(33), t2);
    for (int i = 0; i < 3; ++i) nd[0][i] = t1[i] + t2[i];
    cross(word(33), sv, t1);
    cross(su, word(30), t2);
    for (int i = 0; i < 3; ++i) nd[1][i] = t1[i] + t2[i];
    for (int col = 0; col < 2; ++col) {
      double dc[3], bd[3], x1[3], x2[3];
      // The derivative of A is zero because T and M stay fixed while u and v vary; the mode 0 call
      // above supplied the stored factors.
      ctderv(a, d, zero, sd[col], dc, &mode1);
      cross(t, nd[col], bd);
      cross(dc, b, x1);
      cross(c, bd, x2);
      J(j, *ld, 1, col + 1) = dot(sd[col], t);
      // The change of alpha1 with B is not included; where F2 = 0 its two contributions cancel.
      J(j, *ld, 2, col + 1) = (dot(t, x1) + dot(t, x2)) * chain;
    }
  }
  return 0;
}
