// Vectors of n-space: norms, exterior products, angles, the parallel or
// orthogonal test, the generalised cross product and Gram-Schmidt.
#include "numeric_fixture.h"

namespace {

// Calls the vector routines with arguments passed by pointer and compares return code, status word
// and outputs with hand-worked values or an independent formula. A return of 0 goes with success,
// and 1 with a refusal whose reason is left in st. Outputs preset to kUntouched show what a
// refused call has written, and random inputs come from fixed seeds, so a failure repeats.
TEST(NumVectors, NormsAndUnitVectors) {
  int32_t n = 1, st = -1;
  double v = -3, unit = 0, norm = 0;
  EXPECT_EQ(ynvuvv(&n, &v, &unit, &norm, &st), 0);
  EXPECT_EQ(norm, 3.0);
  // With one coordinate the unit vector is just the sign: -3 / 3 = -1.
  EXPECT_EQ(unit, -1.0);
  // A null vector: n = 1 leaves the norm, n >= 2 writes it, neither writes the unit.
  double z[2] = {1e-16, 0}, u2[2] = {kUntouched, kUntouched};
  // The call above left 3.0 here, so the marker must be set again before testing that norm is not
  // written.
  norm = kUntouched;
  EXPECT_EQ(ynvuvv(&n, z, u2, &norm, &st), 1);
  EXPECT_EQ(st, kNullVector);
  EXPECT_EQ(norm, kUntouched);
  n = 2;
  EXPECT_EQ(ynvuvv(&n, z, u2, &norm, &st), 1);
  EXPECT_EQ(norm, 1e-16);
  EXPECT_EQ(u2[0], kUntouched);
  double w[3] = {3, 0, 4};
  n = 3;
  // Input and output are the same array, so the norm must be complete before the first component
  // is replaced: (3, 0, 4) / 5 = (0.6, 0, 0.8).
  EXPECT_EQ(ynvuvv(&n, w, w, &norm, &st), 0);  // in place
  EXPECT_EQ(norm, 5.0);
  EXPECT_DOUBLE_EQ(w[2], 0.8);
  n = 0;
  EXPECT_EQ(ynvuvv(&n, w, w, &norm, &st), 1);
  EXPECT_EQ(st, kBadArgument);
  EXPECT_EQ(ynvpvv(&n, w, w, &norm, &st), 1);
  EXPECT_EQ(st, kBadArgument);
}

TEST(NumVectors, ExteriorProductAndHyperplaneValue) {
  int32_t n = 4, st = -1;
  double u[4] = {1, 2, 3, 4}, v[4] = {0, 1, 0, 2}, w[6];
  // Component (i, j) is u_i v_j - u_j v_i, giving n (n - 1) / 2 = 6 values for n = 4. Pair 23 is 2
  // * 0 - 3 * 1 = -3.
  EXPECT_EQ(ynvevv(&n, u, v, w, &st), 0);
  const double expect[6] = {1, 0, 2, -3, 0, 6};  // pairs 12 13 14 23 24 34
  for (int i = 0; i < 6; ++i) EXPECT_EQ(w[i], expect[i]) << i;
  double c = 2, value = 0;
  EXPECT_EQ(ynphoh(&n, u, &c, v, &value, &st), 0);
  // The dot product plus the constant: 2 * 1 + 4 * 2 + 2 = 12.
  EXPECT_EQ(value, 12.0);
  // One coordinate has no pairs, so there is no exterior product to form.
  n = 1;
  EXPECT_EQ(ynvevv(&n, u, v, w, &st), 1);
  EXPECT_EQ(st, kBadArgument);
  EXPECT_EQ(ynphoh(&n, u, &c, v, &value, &st), 1);
}

TEST(NumVectors, Angles) {
  int32_t n = 3, st = -1;
  double a = 0;
  double big1[3] = {1e36, 0, 0}, big2[3] = {0, 1e36, 0};
  EXPECT_EQ(ynvrvv(&n, big1, big2, &a, &st), 0);  // through the overflow guard
  EXPECT_DOUBLE_EQ(a, kPi / 2);
  double zero[3] = {0, 0, 0}, x[3] = {1, 0, 0}, my[3] = {0, -1, 0}, y[3] = {0, 1, 0}, ez[3] = {0, 0, 1},
         mez[3] = {0, 0, -1};
  EXPECT_EQ(ynvrvv(&n, zero, x, &a, &st), 1);
  EXPECT_EQ(st, kNullVector);
  EXPECT_EQ(ynvivv(zero, x, ez, &a, &st), 1);
  EXPECT_EQ(st, kNullVector);
  EXPECT_EQ(ynvivv(x, my, ez, &a, &st), 0);
  // The third vector gives the sense of rotation and the result runs past pi: from x to -y about
  // +z is three quarter turns, not minus one.
  EXPECT_DOUBLE_EQ(a, 3 * kPi / 2);
  // This form returns a signed angle instead, so reversing the reference vector reverses the sign.
  EXPECT_DOUBLE_EQ(ynvavv(x, y, mez), -kPi / 2);
  EXPECT_DOUBLE_EQ(ynvavv(x, y, ez), kPi / 2);
  // There is no status here: a zero vector yields a quarter turn, and either sign is accepted.
  EXPECT_DOUBLE_EQ(std::fabs(ynvavv(zero, y, ez)), kPi / 2);
  // Random vectors in 2..6 dimensions against acos of the normalised dot product.
  std::mt19937_64 g(7201);
  for (int t = 0; t < 300; ++t) {
    int32_t k = 2 + t % 5;
    std::vector<double> p = random_vector(g, k), q = random_vector(g, k);
    ASSERT_EQ(ynvrvv(&k, p.data(), q.data(), &a, &st), 0);
    double d = 0, pp = 0, qq = 0;
    for (int i = 0; i < k; ++i) d += p[i] * q[i], pp += p[i] * p[i], qq += q[i] * q[i];
    // Near 0 and pi, acos turns a rounding error of 1e-16 in its argument into about 1e-8 in the
    // angle, so the tolerance allows for the reference formula.
    EXPECT_NEAR(a, std::acos(d / std::sqrt(pp * qq)), 1e-7);
  }
}

TEST(NumVectors, ParallelOrOrthogonal) {
  struct Case {
    int32_t n;
    std::vector<double> u, v;
    // Tolerance in radians. For the 1e-8 case the cosine differs from 1 by only 5e-17, which a
    // double cannot hold, so the cosine alone could not tell it from the 1e-10 case.
    double alpha;
    // 1 for parallel, 2 for orthogonal, 0 for neither.
    int32_t flag;
  } cases[] = {
      {4, {1, 0, 0, 0}, {-1, 0.001, 0, 0}, 0.01, 0},  // nearly opposite is not parallel above 3-D
      {3, {1, 0, 0}, {-1, 0.001, 0}, 0.01, 1},
      {4, {1, 0, 0, 0}, {-1, 0, 0, 0}, 0.01, 1},
      {3, {1, 0, 0}, {-1, 0, 0}, 0.01, 1},
      {4, {1, 0, 0, 0}, {1, 0.001, 0, 0}, 0.01, 1},
      {2, {1, 0}, {0.001, 1}, 0.01, 2},
      {2, {1, 0}, {1, 1}, 0.01, 0},
      {3, {1, 0, 0}, {1, 1e-10, 0}, 1e-9, 1},  // small-angle forms
      {3, {1, 0, 0}, {1, 1e-8, 0}, 1e-9, 0},
  };
  for (const Case& c : cases) {
    int32_t n = c.n, flag = -1, st = -1;
    EXPECT_EQ(ynvovv(&n, c.u.data(), c.v.data(), &c.alpha, &flag, &st), 0);
    EXPECT_EQ(flag, c.flag) << c.n << " " << c.v[0] << " " << c.v[1];
    EXPECT_EQ(st, 0);
  }
  int32_t n = 3, flag = -1, st = 0;
  double u[3] = {1, 0, 0}, z[3] = {0, 0, 0}, half = kPi / 2, a = 0.1;
  EXPECT_EQ(ynvovv(&n, u, u, &half, &flag, &st), 1);
  EXPECT_EQ(st, kBadArgument);
  // The refused call still writes the flag: it was -1 before.
  EXPECT_EQ(flag, 0);
  EXPECT_EQ(ynvovv(&n, u, z, &a, &flag, &st), 1);
  EXPECT_EQ(st, kNullVector);
}

TEST(NumVectors, OrthogonalToColumns) {
  int32_t n = 2, st = -1;
  double v2[2] = {1, 0}, w[22];
  EXPECT_EQ(ynvvvv(&n, v2, w, &st), 0);
  EXPECT_EQ(w[0], 0.0);
  // The sign for n = 2 is its own: det(X, V) would give (0, -1) here, which is why the determinant
  // check below starts at 3.
  EXPECT_EQ(w[1], 1.0);
  n = 4;
  double e[12] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0};
  EXPECT_EQ(ynvvvv(&n, e, w, &st), 0);
  // Moving X past three columns changes the sign three times, so det(X, e1, e2, e3) = -x4.
  const double expect[4] = {0, 0, 0, -1};
  for (int i = 0; i < 4; ++i) EXPECT_EQ(w[i], expect[i]);
  // Random columns for 3..21: orthogonal, and W . X = det(X, V).
  std::mt19937_64 g(7202);
  const int before = live_tables();
  for (int32_t k = 3; k <= 21; ++k) {
    std::vector<double> v = random_vector(g, k * (k - 1)), x = random_vector(g, k), m;
    ASSERT_EQ(ynvvvv(&k, v.data(), w, &st), 0) << k;
    double scale = 0;
    for (int i = 0; i < k; ++i) scale = std::max(scale, std::fabs(w[i]));
    for (int j = 0; j < k - 1; ++j) {
      double d = 0;
      for (int i = 0; i < k; ++i) d += w[i] * v[(size_t)j * k + i];
      // Rounding in the sum grows with the size of W and the number of terms, and so does the
      // tolerance.
      EXPECT_NEAR(d, 0.0, 1e-12 * scale * k) << k;
    }
    if (k > kMaxOrder) continue;  // det(X, V) itself is beyond the cap
    m = x;
    // X must come first, as the order of the columns fixes the sign of the determinant.
    m.insert(m.end(), v.begin(), v.end());
    double det = 0, wx = 0;
    ASSERT_EQ(ynmxmr(&k, m.data(), &det, &st), 0);
    for (int i = 0; i < k; ++i) wx += w[i] * x[i];
    EXPECT_NEAR(wx, det, 1e-11 * (scale + std::fabs(det))) << k;
  }
  EXPECT_EQ(live_tables(), before);
  n = 22;
  std::vector<double> v((size_t)22 * 21, 1.0);
  EXPECT_EQ(ynvvvv(&n, v.data(), w, &st), 1);
  EXPECT_EQ(st, kTooLarge);
  EXPECT_EQ(live_tables(), before);
}

TEST(NumVectors, GramSchmidt) {
  std::mt19937_64 g(7203);
  double worst = 0;
  for (int t = 0; t < 200; ++t) {
    // k never exceeds n, since more than n vectors cannot be independent.
    int32_t n = 1 + t % 25, k = 1 + (int32_t)(g() % n), st = -1;
    std::vector<double> v = random_vector(g, n * k), w(v.size());
    const bool in_place = t % 2 == 0;
    // Half the trials overwrite v, so the input is kept for the direction check.
    std::vector<double> ref = v;
    ASSERT_EQ(ynvgvv(&n, &k, v.data(), in_place ? v.data() : w.data(), &st), 0);
    const std::vector<double>& out = in_place ? v : w;
    for (int a = 0; a < k; ++a)
      for (int b = 0; b <= a; ++b) {
        double d = 0;
        for (int i = 0; i < n; ++i) d += out[(size_t)a * n + i] * out[(size_t)b * n + i];
        worst = std::max(worst, std::fabs(d - (a == b ? 1.0 : 0.0)));
      }
    // The first column keeps the direction of the first input vector.
    double d = 0, r = 0;
    for (int i = 0; i < n; ++i) d += out[i] * ref[i], r += ref[i] * ref[i];
    // If the first output is ref / |ref|, its dot product with ref is |ref|; a reversed direction
    // would give -|ref|.
    EXPECT_NEAR(d, std::sqrt(r), 1e-12);
  }
  EXPECT_LT(worst, 1e-10);
  int32_t n = 3, k = 3, st = 0;
  // The third vector is the sum of the first two, so nothing remains of it once their parts are
  // removed.
  double dep[9] = {1, 0, 0, 0, 1, 0, 1, 1, 0}, w[9];
  std::fill(w, w + 9, kUntouched);
  EXPECT_EQ(ynvgvv(&n, &k, dep, w, &st), 1);
  EXPECT_EQ(st, kNullVector);
  EXPECT_EQ(w[3], 0.0);  // the first two columns are written
  EXPECT_EQ(w[6], kUntouched);
  // Four vectors in 3-space are refused by the counts alone; dep holds only three.
  k = 4;
  EXPECT_EQ(ynvgvv(&n, &k, dep, w, &st), 1);
  EXPECT_EQ(st, kBadArgument);
}

}  // namespace
