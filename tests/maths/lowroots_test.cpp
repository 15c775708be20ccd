// Roots of polynomials of degree 1 to 4, the complex quadratic, and the two
// coefficient helpers; accuracy on random polynomials with known roots.
#include <algorithm>
#include <complex>
#include <cstdio>

#include "numeric_fixture.h"

namespace {
using cplx = std::complex<double>;

// Roots come as real and imaginary parts in turn, so z must hold 2 * n values.
std::vector<cplx> pairs(const double* z, int n) {
  std::vector<cplx> r;
  for (int k = 0; k < n; ++k) r.emplace_back(z[2 * k], z[2 * k + 1]);
  return r;
}

// Largest error of the best matching of the computed roots with the known
// ones, relative to max(1, |known root|).
double match_error(std::vector<cplx> got, std::vector<cplx> want) {
  std::sort(want.begin(), want.end(), [](cplx a, cplx b) { return a.real() < b.real(); });
  std::vector<int> idx(got.size());
  // next_permutation stops after the last arrangement in sorted order, so starting from ascending
  // indices is what makes the loop visit them all.
  for (size_t i = 0; i < idx.size(); ++i) idx[i] = (int)i;
  double best = 1e300;
  do {
    double e = 0;
    for (size_t i = 0; i < want.size(); ++i)
      e = std::max(e, std::abs(got[idx[i]] - want[i]) / std::max(1.0, std::abs(want[i])));
    best = std::min(best, e);
  } while (std::next_permutation(idx.begin(), idx.end()));
  return best;
}

// Coefficients (highest first) of lead * prod (x - r).
std::vector<double> from_roots(const std::vector<cplx>& roots, double lead) {
  // Starts from the constant lead and multiplies in one factor (x - r) at a time. The x part keeps
  // a coefficient in its slot, the -r part adds to the next one: {1} with root 2 gives {1, -2},
  // and root 1 then gives {1, -3, 2}.
  std::vector<cplx> c{lead};
  for (cplx r : roots) {
    std::vector<cplx> d(c.size() + 1, 0.0);
    for (size_t i = 0; i < c.size(); ++i) {
      d[i] += c[i];
      d[i + 1] -= c[i] * r;
    }
    c = d;
  }
  std::vector<double> out;
  // Dropping the imaginary part is valid only if complex roots come with their conjugates, as
  // random_roots supplies them.
  for (cplx x : c) out.push_back(x.real());
  return out;
}

// Random roots: real ones, or conjugate pairs, in [-10, 10], at least 0.5 apart.
std::vector<cplx> random_roots(std::mt19937_64& g, int degree, bool complex_pairs) {
  std::uniform_real_distribution<double> u(-10, 10);
  // Draws a whole new set until the roots are far enough apart, since nearly equal roots are badly
  // conditioned and would swamp the error limits.
  for (;;) {
    std::vector<cplx> r;
    // A single root cannot have a conjugate partner, so degree 1 gets a real root even when pairs
    // are asked for.
    if (complex_pairs && degree >= 2) {
      // The imaginary part is at least 0.5, which keeps the root and its conjugate at least 1
      // apart.
      cplx z(u(g), 0.5 + std::fabs(u(g)) / 2);
      r.push_back(z);
      r.push_back(std::conj(z));
    }
    while ((int)r.size() < degree) r.emplace_back(u(g), 0.0);
    bool apart = true;
    for (size_t i = 0; i < r.size(); ++i)
      for (size_t j = 0; j < i; ++j) apart = apart && std::abs(r[i] - r[j]) >= 0.5;
    if (apart) return r;
  }
}

TEST(NumLowRoots, QuadraticCases) {
  struct Case {
    double c[3];
    // The root with the plus sign in (-b ± sqrt(D)) / 2a comes first. That gives 2 before 1 for
    // {1, -3, 2}, and a negative leading coefficient swaps the pair: {-1, 0, -1} starts with -i.
    double z[4];
  } cases[] = {
      {{1, -2, 1}, {1, 0, 1, 0}},
      {{1, 0, 1}, {0, 1, 0, -1}},
      {{-1, 0, -1}, {0, -1, 0, 1}},
      {{1, -3, 2}, {2, 0, 1, 0}},
  };
  for (const Case& c : cases) {
    double z[4];
    int32_t st = -1;
    EXPECT_EQ(ynze2r(c.c, z, &st), 0);
    EXPECT_EQ(st, 0);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(z[i], c.z[i]) << c.c[0] << c.c[1] << c.c[2] << " " << i;
  }
  // A zero leading coefficient is refused rather than solved as a line, and the marker in z[0]
  // must survive.
  double lin[3] = {0, 1, 1}, z[4] = {kUntouched};
  int32_t st = 0;
  EXPECT_EQ(ynze2r(lin, z, &st), 1);
  EXPECT_EQ(st, kZeroLeading);
  EXPECT_EQ(z[0], kUntouched);
}

TEST(NumLowRoots, CubicOrderAndDeflation) {
  double c[4] = {1, -6, 11, -6}, z[6];
  int32_t st = -1;
  EXPECT_EQ(ynze3r(c, z, &st), 0);
  EXPECT_NEAR(z[0], 1, 1e-15);
  // The order 1, 3, 2 follows from splitting off the root 1: what remains is x^2 - 5x + 6, whose
  // roots come in the quadratic order, 3 before 2.
  EXPECT_NEAR(z[2], 3, 1e-14);
  EXPECT_NEAR(z[4], 2, 1e-14);
  for (int k = 0; k < 3; ++k) EXPECT_EQ(z[2 * k + 1], 0.0);
  double triple[4] = {2, -6, 6, -2};  // 2 (x - 1)^3
  EXPECT_EQ(ynze3r(triple, z, &st), 0);
  // A triple root moves with the cube root of a coefficient error, about 6e-6 for double
  // precision, so 1e-14 would be out of reach here.
  for (int k = 0; k < 3; ++k) EXPECT_NEAR(z[2 * k], 1, 1e-5);
  double zero_root[4] = {1, -1, 0, 0};  // x^2 (x - 1)
  EXPECT_EQ(ynze3r(zero_root, z, &st), 0);
  std::vector<cplx> want{0.0, 0.0, 1.0};
  EXPECT_LT(match_error(pairs(z, 3), want), 1e-12);
  double none[4] = {0, 1, 2, 3};
  EXPECT_EQ(ynze3r(none, z, &st), 1);
  EXPECT_EQ(st, kZeroLeading);
}

TEST(NumLowRoots, FallingDegrees) {
  struct Case {
    int32_t degree;
    std::vector<double> c;
    // Leading zeros lower the degree, so {0, 0, 2, -4} is 2x - 4 with the root 2. A nonzero
    // constant succeeds with count 0, while an all-zero polynomial fails with kUndetermined and
    // count 1. The -7 rows expect count to be left alone. If 1e-20 were not dropped from {1e-20,
    // 3}, a root near -3e20 would appear.
    int32_t result, status, count;
    double root;
  } cases[] = {
      {3, {0, 0, 2, -4}, 0, 0, 1, 2},   {4, {0, 0, 0, 2, -4}, 0, 0, 1, 2},
      {2, {0, 0, 5}, 0, 0, 0, 0},       {2, {0, 0, 0}, 1, kUndetermined, 1, 0},
      {1, {1e-20, 3}, 0, 0, 0, 0},  // the gap cleaning drops the leading 1e-20
      {0, {1}, 1, kBadArgument, -7, 0}, {5, {1, 0, 0, 0, 0, 0}, 1, kTooLarge, -7, 0},
  };
  for (const Case& c : cases) {
    int32_t count = -7, st = -1;
    double z[8] = {};
    EXPECT_EQ(ynzenr(&c.degree, c.c.data(), &count, z, &st), c.result) << c.degree;
    EXPECT_EQ(st, c.status) << c.degree;
    EXPECT_EQ(count, c.count) << c.degree;
    // The failing all-zero row also has count 1 but no root to compare.
    if (c.count == 1 && c.result == 0) {
      EXPECT_EQ(z[0], c.root);
    }
  }
}

TEST(NumLowRoots, ComplexQuadratic) {
  struct Case {
    // Three complex coefficients, highest power first, each as real and imaginary part. The last
    // row expands (z - 2)(z - 1 - i) to z^2 - (3 + i) z + (2 + 2i).
    double c[6];
    // A count of 3 stands for the zero polynomial, which each number solves. A nonzero constant
    // gives 0.
    int32_t count;
    std::vector<cplx> roots;
  } cases[] = {
      {{0, 0, 0, 0, 0, 0}, 3, {}},
      {{0, 0, 0, 0, 1, 0}, 0, {}},
      {{0, 0, 1, 0, 0, 0}, 1, {0.0}},
      {{1, 0, 0, 0, 0, 0}, 2, {0.0, 0.0}},
      {{0, 0, 2, 0, 4, 0}, 1, {-2.0}},
      {{1, 0, 0, 0, 4, 0}, 2, {cplx(0, 2), cplx(0, -2)}},
      {{1, 0, 3, 0, 0, 0}, 2, {-3.0, 0.0}},
      {{1, 0, cplx(-3, -1).real(), -1, cplx(2, 2).real(), 2}, 2, {cplx(2, 0), cplx(1, 1)}},  // (z-2)(z-1-i)
  };
  for (const Case& c : cases) {
    double z[4] = {};
    int32_t count = -1;
    EXPECT_EQ(ynze2c(c.c, z, &count), 0);
    EXPECT_EQ(count, c.count);
    // Compared by position, so the order of the roots is part of what is checked.
    for (size_t k = 0; k < c.roots.size(); ++k) EXPECT_LT(std::abs(cplx(z[2 * k], z[2 * k + 1]) - c.roots[k]), 1e-14);
  }
}

TEST(NumLowRoots, CleaningAndNorms) {
  struct Case {
    // Mode 0 clears values up to tol itself. Mode 2 scales tol by the largest magnitude: with 10
    // the limit is 1e-14, so 1e-14 goes and 1e-13 stays. Mode 1 looks for a gap in the sorted
    // magnitudes: in the second row 1e-19 is below 1e-15 times 1e-3, so it and the smaller 1e-20
    // are cleared, while 1e-3 stays.
    int32_t mode;
    std::vector<double> in, out;
  } cases[] = {
      {1, {1, 1e-20, 0.5}, {1, 0, 0.5}},
      {1, {1e-3, 1, 1e-20, 1e-19, 1}, {1e-3, 1, 0, 0, 1}},
      {1, {0, 0, 0}, {0, 0, 0}},
      {0, {1e-16, -1, 1e-15}, {0, -1, 0}},
      {2, {1e-16, -10, 1e-14, 1e-13}, {0, -10, 0, 1e-13}},
  };
  const double tol = 1e-15;
  for (const Case& c : cases) {
    int32_t n = (int32_t)c.in.size(), st = -1;
    std::vector<double> v = c.in;
    EXPECT_EQ(yntrzr(&n, v.data(), &tol, &c.mode, v.data(), &st), 0);  // in place
    EXPECT_EQ(v, c.out) << c.mode;
  }
  int32_t n = 3, mode = 3, st = 0;
  double v[3] = {1, 2, 3}, out[3], norm = -1;
  EXPECT_EQ(yntrzr(&n, v, &tol, &mode, out, &st), 1);
  EXPECT_EQ(st, kTooLarge);
  // The gap mode above its static list, and the refused table.
  std::mt19937_64 g(7301);
  std::vector<double> many = random_vector(g, 1000, 1, 2);
  // The lone value beyond the gap, so exactly this entry must be cleared.
  many[500] = 1e-30;
  std::vector<double> cleaned(1000);
  n = 1000;
  mode = 1;
  const int before = live_tables();
  EXPECT_EQ(yntrzr(&n, many.data(), &tol, &mode, cleaned.data(), &st), 0);
  for (int i = 0; i < 1000; ++i) EXPECT_EQ(cleaned[i], i == 500 ? 0.0 : many[i]);
  n = 500000000;  // refused before a value is read
  // many holds 1000 values while n claims 500 million. The call is made only when the table cannot
  // be allocated, as it would otherwise read far past the end.
  if (beyond_arena(4.0 * n)) {
    EXPECT_EQ(yntrzr(&n, many.data(), &tol, &mode, cleaned.data(), &st), 1);
    EXPECT_EQ(st, kNoMemory);
  }
  EXPECT_EQ(live_tables(), before);
  // Norms.
  n = 3;
  // For (1, 2, 3), kind 0 is the largest magnitude, kind 1 the sum of magnitudes and kind 2 the
  // Euclidean length.
  const double expect_norm[3] = {3, 6, std::sqrt(14.0)};
  for (int32_t kind = 0; kind < 3; ++kind) {
    EXPECT_EQ(yntrnr(&n, v, &kind, out, &norm, &st), 0);
    EXPECT_DOUBLE_EQ(norm, expect_norm[kind]);
    EXPECT_DOUBLE_EQ(out[2], 3 / expect_norm[kind]);
  }
  int32_t kind = 4;
  EXPECT_EQ(yntrnr(&n, v, &kind, out, &norm, &st), 1);
  EXPECT_EQ(st, kTooLarge);
  // An unknown kind sets the norm to 0 as well as failing.
  EXPECT_EQ(norm, 0.0);
  // A zero vector cannot be scaled to length 1, so out must keep its marker.
  double z[3] = {0, 0, 0};
  kind = 0;
  out[0] = kUntouched;
  EXPECT_EQ(yntrnr(&n, z, &kind, out, &norm, &st), 1);
  EXPECT_EQ(st, kNullVector);
  EXPECT_EQ(out[0], kUntouched);
}

// Many random polynomials of degree 1 to 4 with known roots (real, or with
// a conjugate pair), random leading coefficients.
TEST(NumLowRoots, AccuracyOnKnownRoots) {
  std::mt19937_64 g(7302);
  std::uniform_real_distribution<double> lead(0.1, 10);
  // Slot 0 collects ynzenr over all degrees, slot 1 its degree 1 cases, and slots 2 and 3 the
  // direct quadratic and cubic solvers. Slot 4 stays 0, as no direct quartic solver is called.
  double worst[5] = {0, 0, 0, 0, 0};
  for (int t = 0; t < 20000; ++t) {
    const int degree = 1 + t % 4;
    // Changes every four steps, so eight consecutive values of t cover each degree with and
    // without a conjugate pair.
    const bool cpx = (t / 4) % 2 == 1;
    std::vector<cplx> want = random_roots(g, degree, cpx);
    std::vector<double> c = from_roots(want, (g() % 2 ? 1 : -1) * lead(g));
    double z[8];
    int32_t st = -1, count = 0;
    double e = 0;
    if (degree == 2) {
      ASSERT_EQ(ynze2r(c.data(), z, &st), 0);
      e = match_error(pairs(z, 2), want);
    } else if (degree == 3) {
      ASSERT_EQ(ynze3r(c.data(), z, &st), 0);
      e = match_error(pairs(z, 3), want);
    }
    if (degree >= 2) worst[degree] = std::max(worst[degree], e);
    int32_t d = degree;
    ASSERT_EQ(ynzenr(&d, c.data(), &count, z, &st), 0);
    // Must hold before the matching, which reads one computed root for each known one.
    ASSERT_EQ(count, degree);
    worst[0] = std::max(worst[0], match_error(pairs(z, count), want));
    if (degree == 1) worst[1] = std::max(worst[1], match_error(pairs(z, 1), want));
  }
  std::printf("worst relative root error: ynze2r %.2e, ynze3r %.2e, ynzenr (degrees 1-4) %.2e, degree 1 %.2e\n",
              worst[2], worst[3], worst[0], worst[1]);
  EXPECT_LT(worst[2], 1e-13);
  EXPECT_LT(worst[3], 1e-12);
  // Looser than the two limits above because this figure includes the quartics.
  EXPECT_LT(worst[0], 1e-9);
}

// The helpers against straightforward references on random vectors.
TEST(NumLowRoots, HelpersAgainstReferences) {
  std::mt19937_64 g(7303);
  std::uniform_real_distribution<double> ex(-30, 0);
  double worst_norm = 0;
  for (int t = 0; t < 2000; ++t) {
    int32_t n = 1 + t % 150, st = -1, mode = t % 3;
    std::vector<double> v(n), out(n);
    // Magnitudes spread evenly in the exponent from 1e-30 to 1, so gaps and tiny values occur
    // often.
    for (double& x : v) x = (g() % 2 ? 1 : -1) * std::pow(10.0, ex(g));
    // The cast comes before the minus sign because g() is unsigned and negating it directly would
    // wrap around.
    const double tol = std::pow(10.0, -(double)(g() % 20));
    ASSERT_EQ(yntrzr(&n, v.data(), &tol, &mode, out.data(), &st), 0);
    std::vector<double> ref(n);
    double big = 0;
    for (double x : v) big = std::max(big, std::fabs(x));
    if (mode == 0 || mode == 2) {
      const double lim = mode == 0 ? tol : tol * big;
      // The strict comparison clears a value equal to the limit, as the 1e-15 in the mode 0 table
      // row requires.
      for (int i = 0; i < n; ++i) ref[i] = lim < std::fabs(v[i]) ? v[i] : 0.0;
    } else {
      std::vector<double> mags;
      for (double x : v) mags.push_back(std::fabs(x));
      std::sort(mags.rbegin(), mags.rend());
      // -1 means no gap found. The search stops at the first gap from the top, and that value and
      // anything smaller is cleared.
      double cut = -1;
      for (int j = 1; j < n && cut < 0; ++j)
        if (mags[j] < tol * mags[j - 1]) cut = mags[j];
      for (int i = 0; i < n; ++i) ref[i] = (cut >= 0 && std::fabs(v[i]) <= cut) ? 0.0 : v[i];
    }
    // Exact equality is fair, since values are either copied unchanged or set to zero.
    ASSERT_EQ(out, ref) << t;
    int32_t kind = t % 3;
    double norm = 0;
    ASSERT_EQ(yntrnr(&n, v.data(), &kind, out.data(), &norm, &st), 0);
    double again = 0;
    // Recomputes the norm of the scaled vector in the same kind, which should give 1. Kind 2 sums
    // squares and takes the root afterwards.
    for (double x : out) again = kind == 0 ? std::max(again, std::fabs(x)) : again + (kind == 1 ? std::fabs(x) : x * x);
    if (kind == 2) again = std::sqrt(again);
    worst_norm = std::max(worst_norm, std::fabs(again - 1));
  }
  std::printf("worst norm of a normalised vector minus 1: %.2e\n", worst_norm);
  EXPECT_LT(worst_norm, 1e-13);
}

}  // namespace
