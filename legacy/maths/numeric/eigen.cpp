// Eigenvalues and eigenvectors of real symmetric 2 x 2 and 3 x 3 matrices in
// closed form: roots of the characteristic polynomial, eigenvectors from
// cross products of the columns of A - lambda I, with explicit handling of
// diagonal matrices and of double and triple eigenvalues.
#include "numeric_internal.h"

using namespace kov::num;

namespace {
// A double eigenvalue comes out of the cubic split by about the square root
// of the rounding unit; the cross products of the columns of S - lambda I then
// point anywhere in the double eigenspace, and two eigenvectors may come out
// (nearly) equal. Eigenvectors whose dot product exceeds this are rebuilt.
constexpr double kNotOrthogonal = 1e-8;
double s_s[9];      // scaled copy of the 3 x 3 matrix, by columns
double s_cubic[4];  // characteristic cubic
double s_roots[6];  // its roots
double s_val[3];

double& S(int i, int j) { return s_s[(j - 1) * 3 + (i - 1)]; }

// Steps shared by the 3 x 3 workers: transposed copy, scaling by the largest
// entry (a zero matrix is kept as it is), cleaning. Answers the scale; the
// failing step number in *step.
bool scaled_copy(const double* a, double* scale, int* step, int32_t* status) {
  for (int i = 1; i <= 3; ++i)
    for (int j = 1; j <= 3; ++j) S(i, j) = a[(i - 1) * 3 + (j - 1)];
  const int32_t nine = 9, kind0 = 0, gap = 1;
  const double tol = 1e-15;
  *scale = 1.0;
  if (yntrnr(&nine, s_s, &kind0, s_s, scale, status) != 0) {
    if (*status != kNullVector) {
      *step = 2;
      return false;
    }
    *status = 0;
    *scale = 1.0;
  }
  if (yntrzr(&nine, s_s, &tol, &gap, s_s, status) != 0) {
    *step = 3;
    return false;
  }
  return true;
}

bool off_diagonal_negligible() {
  for (int i = 1; i <= 3; ++i)
    for (int j = 1; j <= 3; ++j)
      if (i != j && std::fabs(S(i, j)) > 1e-15) return false;
  return true;
}

// Characteristic cubic -x^3 + t x^2 - m x + det of S, cleaned and solved.
bool solve_cubic(int* step, int32_t* status) {
  const double t = S(1, 1) + S(2, 2) + S(3, 3);
  const double m = (S(1, 1) * S(2, 2) - S(1, 2) * S(2, 1)) + (S(1, 1) * S(3, 3) - S(1, 3) * S(3, 1)) +
                   (S(2, 2) * S(3, 3) - S(2, 3) * S(3, 2));
  const double det = S(1, 1) * (S(2, 2) * S(3, 3) - S(3, 2) * S(2, 3)) -
                     S(1, 2) * (S(2, 1) * S(3, 3) - S(3, 1) * S(2, 3)) +
                     S(1, 3) * (S(2, 1) * S(3, 2) - S(3, 1) * S(2, 2));
  s_cubic[0] = -1;
  s_cubic[1] = t;
  s_cubic[2] = -m;
  s_cubic[3] = det;
  const int32_t four = 4, gap = 1;
  const double tol = 1e-15;
  if (yntrzr(&four, s_cubic, &tol, &gap, s_cubic, status) != 0) {
    *step = 4;
    return false;
  }
  if (ynze3r(s_cubic, s_roots, status) != 0) {
    *step = 5;
    return false;
  }
  return true;
}

void unit_axis(double* vectors, int column, int axis) {
  for (int i = 0; i < 3; ++i) vectors[column * 3 + i] = (i == axis) ? 1.0 : 0.0;
}

bool normalise3(double* v) {
  const double r = std::sqrt(norm2(3, v));
  if (!(r > 0)) return false;
  for (int i = 0; i < 3; ++i) v[i] /= r;
  return true;
}

// A unit vector v normal to w: (0, w2, -w1) when w has next to no x and z
// parts, else (w2, 0, -w0), normalised.
void unit_normal_to(const double* w, double* v) {
  if (w[0] * w[0] + w[2] * w[2] <= 1e-24) {
    v[0] = 0, v[1] = w[2], v[2] = -w[1];
  } else {
    v[0] = w[2], v[1] = 0, v[2] = -w[0];
  }
  normalise3(v);
}
}  // namespace

int32_t wnmdm2(const int32_t* option, const double* a, int32_t* count, double* vectors, double* values,
               int32_t* status) {
  *count = 0;
  *status = 0;
  const double a11 = a[0], b = a[1], c = a[2], d = a[3];
  const bool bsmall = std::fabs(b) <= 1e-15, csmall = std::fabs(c) <= 1e-15;
  double l1, l2;
  if (bsmall && csmall) {
    const bool keep = a11 <= d;
    values[0] = keep ? a11 : d;
    values[1] = keep ? d : a11;
    vectors[0] = keep ? 1 : 0;
    vectors[1] = keep ? 0 : 1;
    vectors[2] = keep ? 0 : 1;
    vectors[3] = keep ? 1 : 0;
    *count = 2;
    return 0;
  }
  if (!bsmall && !csmall) {
    const double q[3] = {1, -(a11 + d), a11 * d - b * c};
    double z[4];
    if (ynze2r(q, z, status) != 0) return 1;
    if (*option != 1 && z[1] != 0.0) return fail_quietly(status, kEigenFailed);
    l1 = z[0];
    l2 = z[2];
    if (std::fabs(l1 - l2) < 1e-12) {
      values[0] = l1;
      values[1] = l1;
      vectors[0] = 1;
      vectors[1] = 0;
      vectors[2] = 0;
      vectors[3] = 1;
      *count = 2;
      return 0;
    }
    if (l1 > l2) std::swap(l1, l2);
  } else {
    l1 = std::min(a11, d);
    l2 = std::max(a11, d);
  }
  double v[4];
  vectp2(a, &l1, v);
  vectp2(a, &l2, v + 2);
  const int32_t two = 2;
  const double tol = 1e-12;
  int32_t flag = 0;
  if (ynvovv(&two, v, v + 2, &tol, &flag, status) != 0) return 1;
  if (flag == 1) return fail_quietly(status, kEigenFailed);
  values[0] = l1;
  values[1] = l2;
  for (int i = 0; i < 4; ++i) vectors[i] = v[i];
  *count = 2;
  return 0;
}

int32_t wnmdm3(const int32_t* option, const double* a, int32_t* count, double* vectors, double* values,
               int32_t* status) {
  *count = 0;
  *status = 0;
  double scale = 1;
  int step = 0;
  if (!scaled_copy(a, &scale, &step, status)) return 1;
  if (off_diagonal_negligible()) {
    int axis[3] = {0, 1, 2};
    double v[3] = {a[0], a[4], a[8]};
    for (int pass = 0; pass < 2; ++pass)
      for (int k = 0; k < 2; ++k)
        if (v[k] - v[k + 1] > 1e-12) {
          std::swap(v[k], v[k + 1]);
          std::swap(axis[k], axis[k + 1]);
        }
    for (int k = 0; k < 3; ++k) {
      values[k] = v[k];
      unit_axis(vectors, k, axis[k]);
    }
    *count = 3;
    return 0;
  }
  if (!solve_cubic(&step, status)) return 1;
  int32_t found = 0;
  for (int k = 0; k < 3; ++k)
    if (*option == 1 || s_roots[2 * k + 1] == 0.0) s_val[found++] = s_roots[2 * k];
  *count = found;
  if (found < 3) return fail_quietly(status, kEigenFailed);
  const int32_t three = 3, gap = 1;
  const double tol12 = 1e-12;
  if (yntrzr(&three, s_val, &tol12, &gap, s_val, status) != 0) return 1;
  for (int pass = 0; pass < 2; ++pass)
    for (int k = 0; k < 2; ++k)
      if (s_val[k] > s_val[k + 1]) std::swap(s_val[k], s_val[k + 1]);
  double vec[9];
  for (int k = 0; k < 3; ++k) {
    const double lam = s_val[k];
    double m[9];
    for (int j = 0; j < 3; ++j)
      for (int i = 0; i < 3; ++i) m[j * 3 + i] = s_s[j * 3 + i] - (i == j ? lam : 0.0);
    const bool band = k < 2 && (1 - 1e-12) * lam <= s_val[k + 1] && s_val[k + 1] <= (1 + 1e-12) * lam;
    if (!band) {
      static const int pairs[3][2] = {{1, 2}, {2, 0}, {0, 1}};
      double best = 1e-24, keep[3] = {0.0, 0.0, 0.0};
      bool kept = false;
      for (const auto& p : pairs) {
        const double* x = m + 3 * p[0];
        const double* y = m + 3 * p[1];
        if (norm2(3, x) > 1e-24 && norm2(3, y) > 1e-24) {
          double c[3];
          cross3(x, y, c);
          const double q = norm2(3, c);
          if (q > 1e-24 && q > best) {
            best = q;
            for (int i = 0; i < 3; ++i) keep[i] = c[i];
            kept = true;
          }
        }
      }
      if (kept) {
        normalise3(keep);
        for (int i = 0; i < 3; ++i) vec[k * 3 + i] = keep[i];
        continue;
      }
    }
    // M of rank at most one.
    int col = -1;
    double big = 1e-24;
    for (int j = 0; j < 3; ++j) {
      const double q = norm2(3, m + 3 * j);
      if (q > big) {
        big = q;
        col = j;
      }
    }
    if (col < 0) {  // M = 0: a triple eigenvalue
      for (int j = k + 1; j < 3; ++j) s_val[j] = s_val[k];
      for (int j = 0; j < 3; ++j) unit_axis(vec, j, j);
      break;
    }
    const double* w = m + 3 * col;
    double v[3];
    unit_normal_to(w, v);
    for (int i = 0; i < 3; ++i) vec[k * 3 + i] = v[i];
    if (k < 2) {
      double x[3];
      cross3(w, v, x);
      const double r = std::sqrt(norm2(3, w));
      for (int i = 0; i < 3; ++i) vec[(k + 1) * 3 + i] = x[i] / r;
      s_val[k + 1] = s_val[k];
      ++k;
    }
  }
  // Repair of a split double eigenvalue: keep the eigenvector of the most
  // isolated eigenvalue, complete it by an orthonormal pair and give the pair
  // its mean value, as for a double eigenvalue.
  double worst = 0;
  for (int a = 0; a < 3; ++a)
    for (int b = a + 1; b < 3; ++b) worst = std::max(worst, std::fabs(dot(3, vec + 3 * a, vec + 3 * b)));
  if (worst > kNotOrthogonal) {
    const double g0 = s_val[1] - s_val[0], g2 = s_val[2] - s_val[1];
    const int iso = (g0 >= g2) ? 0 : 2, p = (iso == 0) ? 1 : 0, q = (iso == 0) ? 2 : 1;
    const double* w = vec + 3 * iso;
    double v[3];
    unit_normal_to(w, v);
    double x[3];
    cross3(w, v, x);
    normalise3(x);
    for (int i = 0; i < 3; ++i) vec[3 * p + i] = v[i], vec[3 * q + i] = x[i];
    s_val[p] = s_val[q] = (s_val[p] + s_val[q]) / 2;  // the split keeps their sum
  }
  for (int k = 0; k < 2; ++k) {
    int32_t flag = 0;
    if (ynvovv(&three, vec + 3 * k, vec + 3 * (k + 1), &tol12, &flag, status) != 0) return 1;
    if (flag == 1) *status = kEigenFailed;
  }
  for (int k = 0; k < 3; ++k) values[k] = s_val[k] * scale;
  for (int i = 0; i < 9; ++i) vectors[i] = vec[i];
  return *status != 0 ? 1 : 0;
}

int32_t wnmdm3c(const double* a, double* values, int32_t* status) {
  *status = 0;
  double scale = 1;
  int step = 0;
  bool ok = scaled_copy(a, &scale, &step, status);
  if (ok && off_diagonal_negligible()) {
    double v[3] = {a[0], a[4], a[8]};
    for (int pass = 0; pass < 2; ++pass)
      for (int k = 0; k < 2; ++k)
        if (std::fabs(v[k]) - std::fabs(v[k + 1]) > 1e-12) std::swap(v[k], v[k + 1]);
    for (int k = 0; k < 3; ++k) {
      values[2 * k] = v[k];
      values[2 * k + 1] = 0.0;
    }
    return 0;
  }
  if (ok) ok = solve_cubic(&step, status);
  if (!ok) {
    int32_t code = step + 100 * *status;
    bftier(&code, "WNMDM3C;", 8);
    return 1;
  }
  double z[6];
  std::memcpy(z, s_roots, sizeof z);
  auto mod = [&z](int k) { return std::hypot(z[2 * k], z[2 * k + 1]); };
  for (int pass = 0; pass < 2; ++pass)
    for (int k = 0; k < 2; ++k)
      if (mod(k) - mod(k + 1) > 1e-12) {
        std::swap(z[2 * k], z[2 * k + 2]);
        std::swap(z[2 * k + 1], z[2 * k + 3]);
      }
  for (int i = 0; i < 6; ++i) values[i] = z[i] * scale;
  return 0;
}

int32_t ynmdsy(const int32_t* n, const double* a, double* vectors, double* values, int32_t* status) {
  *status = 0;
  const int32_t N = *n;
  if (N < 2) return fail_quietly(status, kBadArgument);
  if (N > 3) return fail_quietly(status, kTooLarge);
  for (int i = 0; i < N; ++i)
    for (int j = i + 1; j < N; ++j)
      if (a[j * N + i] != a[i * N + j]) return fail_quietly(status, kEigenFailed);
  const int32_t option = 1;
  int32_t count = 0;
  const int32_t r = (N == 2) ? wnmdm2(&option, a, &count, vectors, values, status)
                             : wnmdm3(&option, a, &count, vectors, values, status);
  if (r != 0 || count != N) return fail_quietly(status, kEigenFailed);
  return 0;
}
