// Vector routines: distances, products, norms, parallelism, projections,
// the derivative of a unit vector, 2x2 eigenvectors, largest cofactor,
// matrix product, a tensor mixed derivative, gcd and a key filter.
#include <cmath>

#include "kovlxmaths.h"

using ld = long double;

// The result is the squared distance, as no root is taken: (0,0) and (3,4) give 25. A count of
// zero or less gives 0.
double cadis(const double* a, const double* b, const int32_t* n) {
  ld s = 0;
  for (int32_t i = *n - 1; i >= 0; --i) {
    ld d = (ld)b[i] - a[i];
    s += d * d;
  }
  return (double)s;
}

double prosca(const double* a, const double* b) {
  ld s = (ld)a[0] * b[0];
  s += (ld)a[1] * b[1];
  s += (ld)a[2] * b[2];
  return (double)s;
}

double vor(const double* v, const int32_t* n) {
  ld s = 0;
  for (int32_t i = 0; i < *n; ++i) s += (ld)v[i] * v[i];
  return (double)s;
}

// Scales v in place to unit length but returns the squared length it had before: (3,4) becomes
// (0.6,0.8) and 25 comes back. A zero vector stays as it is and gives 0.
double devor(double* v, const int32_t* n) {
  ld s = 0;
  for (int32_t i = *n - 1; i >= 0; --i) s += (ld)v[i] * v[i];
  if (s != 0) {
    ld r = std::sqrt(s);
    for (int32_t i = *n - 1; i >= 0; --i) v[i] = (double)(v[i] / r);
  }
  return (double)s;
}

double tamul(const double* a, const int32_t* inca, const double* b, const int32_t* incb, const int32_t* n) {
  ld s = 0;
  for (int32_t k = *n - 1; k >= 0; --k) s += (ld)a[(int64_t)k * *inca] * b[(int64_t)k * *incb];
  return (double)s;
}

double promix(const double* a, const double* b, const double* c) {
  ld x = (ld)a[1] * b[2] - (ld)a[2] * b[1];
  ld y = (ld)a[2] * b[0] - (ld)a[0] * b[2];
  ld z = (ld)a[0] * b[1] - (ld)a[1] * b[0];
  return (double)(x * c[0] + y * c[1] + z * c[2]);
}

double duvet(const double* c, const int32_t* nu, const int32_t* nv, const double* u, const double* v) {
  const int32_t NU = *nu, NV = *nv;
  if (NU < 2 || NV < 2) return 0.0;
  ld r = 0;
  for (int32_t j = NV; j >= 2; --j) {
    ld t = 0;
    // Horner in u along column j, each coefficient multiplied by its power k - 1; the outer loop
    // does the same in v. With NU = NV = 2 only c[3], the factor of u*v, is left.
    for (int32_t k = NU; k >= 2; --k) t = t * *u + (ld)(k - 1) * c[(int64_t)(j - 1) * NU + (k - 1)];
    r = r * *v + (ld)(j - 1) * t;
  }
  return (double)r;
}

// Shared body of the parallelism tests.
static int32_t parallel_test(int32_t n, const double* a, const double* b, double eps) {
  double s = 0, sa = 0, sb = 0;
  for (int32_t i = 0; i < n; ++i) {
    s = s + a[i] * b[i];
    sa += a[i] * a[i];
    sb += b[i] * b[i];
  }
  double e2 = eps * eps;
  // The bracket is sin(eps) squared up to its eps**4 term, so 2 means perpendicular within eps. A
  // zero vector or an empty count gives 2 as well.
  if (n <= 0 || sa == 0 || sb == 0 || s * s <= sa * sb * (e2 - e2 * e2 / 3)) return 2;
  double p = std::sqrt(sa * sb);
  double h;
  // h is p * (1 - cos(eps)); the sine form avoids the cancellation of 1 - cos, and for tiny eps
  // the leading term is enough.
  if (eps < 3e-08) {
    h = p * e2 / 2;
  } else {
    double si = std::sin(eps / 2);
    h = 2 * p * si * si;
  }
  // Opposite vectors count as parallel too, which is why p + s is tested when s is negative.
  if (s > 0) return (p - s <= h) ? 1 : 0;
  return (p + s <= h) ? 1 : 0;
}

int32_t neslin(const double* a, const double* b, const double* eps) { return parallel_test(3, a, b, *eps); }
int32_t nesliq(const int32_t* n, const double* a, const double* b, const double* eps) {
  return parallel_test(*n, a, b, *eps);
}

int32_t ipegas(const int32_t* ia, const int32_t* ib) {
  int64_t a = *ia, b = *ib, c = 1;
  for (;;) {
    int64_t r = a % b;
    if (r == 0) return (int32_t)(b * c);
    float x = (float)r / (float)b;
    // Ratios near 0.62 are the slow case of Euclid, with quotient 1 step after step. Outside
    // 0.61..0.63 the plain step is taken.
    if ((x - 0.61f) * (x - 0.63f) >= 0) {
      a = b;
      b = r;
      continue;
    }
    // An odd b shares no factor 2 with r, so doubling r keeps the gcd and makes the next
    // remainders shrink faster: 21, 13 goes on as 13, 16, then 16, 13, then 13, 3.
    if (b % 2 != 0) {
      a = b;
      b = 2 * r;
      continue;
    }
    // b is even at the start of each pass. A factor 2 found in b alone is dropped; one shared with
    // r goes into c, so 42, 26 ends as 1 * 2.
    for (;;) {
      b /= 2;
      if (r % 2 != 0) {
        a = b;
        b = r;
        break;
      }
      r /= 2;
      c *= 2;
      if (b % 2 != 0) {
        a = b;
        b = 2 * r;
        break;
      }
    }
  }
}

// c must not overlap a or b, which are still read after c[0] is written. A count other than 3 is
// taken as plane vectors.
int32_t parvis(const double* a, const double* b, double* c, const int32_t* n) {
  if (*n == 3) {
    c[0] = a[1] * b[2] - a[2] * b[1];
    c[1] = a[2] * b[0] - a[0] * b[2];
    c[2] = a[0] * b[1] - a[1] * b[0];
  } else {
    c[0] = 0;
    c[1] = 0;
    c[2] = a[0] * b[1] - a[1] * b[0];
  }
  return 0;
}

int32_t parbis(const double* a, const double* b, double* c, const int32_t* n) {
  if (*n != 3) {
    c[0] = c[1] = c[2] = 0;
    return 0;
  }
  // The three components are complete before c is written, so c may be a or b here.
  ld x = (ld)a[1] * b[2] - (ld)a[2] * b[1];
  ld y = (ld)a[2] * b[0] - (ld)a[0] * b[2];
  ld z = (ld)a[0] * b[1] - (ld)a[1] * b[0];
  ld l = std::sqrt(x * x + y * y + z * z);
  if (l == 0) {
    c[0] = c[1] = c[2] = 0;
  } else {
    c[0] = (double)(x / l);
    c[1] = (double)(y / l);
    c[2] = (double)(z / l);
  }
  return 0;
}

// Shared body of the projections: P = ((A.B)/(B.B)) B, optionally Q = A - P.
static int32_t project(const double* a, const double* b, double* p, double* q, int32_t n, int32_t* ierr) {
  ld ab = 0, bb = 0;
  for (int32_t i = 0; i < n; ++i) {
    ab += (ld)a[i] * b[i];
    bb += (ld)b[i] * b[i];
  }
  // On this exit p and q are not written.
  if (n <= 0 || bb == 0) {
    *ierr = 1;
    return 0;
  }
  *ierr = 0;
  ld f = ab / bb;
  for (int32_t i = 0; i < n; ++i) {
    double pi = (double)(f * b[i]);
    // a[i] is read before p[i] is stored, so q stays right when p is a itself.
    double ai = a[i];
    p[i] = pi;
    if (q) q[i] = ai - pi;
  }
  return 0;
}

int32_t foucos(const double* a, const double* b, double* p, double* q, int32_t* ierr) {
  return project(a, b, p, q, 3, ierr);
}
int32_t prives(const double* a, const double* b, double* p, const int32_t* n, int32_t* ierr) {
  return project(a, b, p, nullptr, *n, ierr);
}

int32_t deven3(const double* v, const double* dv, double* out, int32_t* ierr) {
  *ierr = 0;
  // This clearing comes before v and dv are read, so out must be separate storage. A zero dv then
  // leaves the zero result with ierr 0.
  out[0] = out[1] = out[2] = 0;
  double sv = prosca(v, v);
  if (sv <= 1e-15) {
    *ierr = 1;
    return 0;
  }
  double w = 1.0 / sv;
  double r = std::sqrt(w);
  if (prosca(dv, dv) <= 0) return 0;
  double f = prosca(v, dv) * w;
  // Removes from dv its part along v and divides by the length: v = (2,0,0), dv = (1,4,0) give f =
  // 0.5 and (0,2,0).
  for (int i = 0; i < 3; ++i) out[i] = r * (dv[i] - f * v[i]);
  return 0;
}

// Same formula as deven3, but the caller supplies 1/|v| in r, and it is not checked against v.
int32_t deveno(const double* v, const double* dv, const double* r, const int32_t* n, double* out) {
  if (*n <= 0) return 0;
  ld vd = 0;
  for (int32_t i = 0; i < *n; ++i) vd += (ld)v[i] * dv[i];
  double R = *r;
  double f = (double)(R * R * vd);
  for (int32_t i = 0; i < *n; ++i) out[i] = R * (dv[i] - f * v[i]);
  return 0;
}

int32_t vectp2(const double* a, const double* x, double* v) {
  double r1a = a[0] - *x, r1b = a[2];
  double r2a = a[1], r2b = a[3] - *x;
  // The eigenvector is perpendicular to both rows of a - x*I, so it is built from the longer one,
  // which suffers less from rounding.
  if (r2b * r2b + r2a * r2a > r1b * r1b + r1a * r1a) {
    v[0] = *x - a[3];
    v[1] = a[1];
  } else {
    v[0] = a[2];
    v[1] = *x - a[0];
  }
  const int32_t two = 2;
  devor(v, &two);
  return 0;
}

int32_t extdet(const double* a, int32_t* ld_, int32_t* i_out, int32_t* j_out, double* det) {
  // The spacing has to be saved here because ld_ is overwritten with 3 below.
  const int64_t L = *ld_;
  auto A = [&](int i, int j) { return a[(int64_t)(j - 1) * L + (i - 1)]; };
  *det = 0;
  *ld_ = 3;
  for (int i = 1; i <= 3; ++i) {
    // Cyclic indices give the cofactor its sign without a factor: i = 2 takes rows 3 and 1.
    int i1 = i % 3 + 1, i2 = (i + 1) % 3 + 1;
    for (int j = 1; j <= 3; ++j) {
      int j1 = j % 3 + 1, j2 = (j + 1) % 3 + 1;
      double x = A(i1, j1) * A(i2, j2) - A(i2, j1) * A(i1, j2);
      // The strict test keeps the first of equal cofactors; if all are zero, i_out and j_out are
      // not written.
      if (std::fabs(*det) < std::fabs(x)) {
        *det = x;
        *i_out = i;
        *j_out = j;
      }
    }
  }
  return 0;
}

int32_t prmato(const int32_t* m, const int32_t* l, const int32_t* n, const double* a, const double* b, double* c) {
  const int32_t M = *m, L = *l, N = *n;
  if (M <= 0) return 0;
  for (int32_t i = 0; i < M; ++i)
    for (int32_t j = 0; j < N; ++j) {
      ld s = 0;
      for (int32_t k = 0; k < L; ++k) s += (ld)a[(int64_t)k * M + i] * b[(int64_t)j * L + k];
      c[(int64_t)j * M + i] = (double)s;
    }
  return 0;
}

int32_t filcou(const int32_t* n, const int32_t* key, const int32_t* val, const int32_t* limit, int32_t* m,
               int32_t* keyout, int32_t* valout) {
  int32_t k = 0;
  for (int32_t i = 0; i < *n; ++i)
    if (key[i] < *limit) {
      // k does not pass i, so the kept pairs stay in order and the outputs may be the input
      // arrays.
      keyout[k] = key[i];
      valout[k] = val[i];
      ++k;
    }
  *m = k;
  return 0;
}
