// Kinds of the linear part of a 2-D or 3-D map (regular, isometry,
// similarity, homothety, identity, projector, dilation) and the four tests
// behind them, for sizes 2 to 20.
#include "numeric_internal.h"

using namespace kov::num;

namespace {
constexpr double kTol = 1e-12;
// Static scratch shared by the tests, so calls must not overlap. wnmnm4 relies on wnmnm3 writing
// s_prod only and leaving s_w, its input there, alone.
double s_prod[kMaxOrder * kMaxOrder];  // products of the tests
double s_w[kMaxOrder * kMaxOrder];     // wnmnm4: A - I, then the candidate projector
double s_scaled[9];                    // ynmnmr: A scaled to determinant +-1
int32_t s_kind[4];                     // ynmnmr: the four kind words

bool bad_size(int32_t n) { return n < 2 || n > kMaxOrder; }
}  // namespace

// kind is 1 for the identity, 2 for another multiple of it and 0 otherwise. The comparisons are
// negated, so an entry that is not a number gives 0.
int32_t wnmnm1(const int32_t* n, const double* a, int32_t* kind, int32_t* status) {
  *status = 0;
  *kind = 0;
  const int32_t N = *n;
  if (bad_size(N)) return fail_quietly(status, kBadArgument);
  for (int j = 0; j < N; ++j)
    for (int i = 0; i < N; ++i)
      if (i != j && !(std::fabs(a[j * N + i]) <= kTol)) return 0;
  for (int i = 0; i + 1 < N; ++i)
    if (!(std::fabs(a[i * N + i] - a[(i + 1) * N + i + 1]) <= kTol)) return 0;
  *kind = (std::fabs(a[0] - 1) < kTol) ? 1 : 2;
  return 0;
}

// Tests that the columns are orthonormal, over the upper triangle only since the dot products are
// symmetric. Mirrors pass too: the sign of the determinant is left to ynmnmr.
int32_t wnmnm2(const int32_t* n, const double* a, int32_t* kind, int32_t* status) {
  *status = 0;
  *kind = 0;
  const int32_t N = *n;
  if (bad_size(N)) return fail_quietly(status, kBadArgument);
  for (int j = 0; j < N; ++j)
    for (int i = 0; i <= j; ++i)
      if (!(std::fabs(dot(N, a + i * N, a + j * N) - (i == j ? 1.0 : 0.0)) <= kTol)) return 0;
  *kind = 1;
  return 0;
}

int32_t wnmnm3(const int32_t* n, const double* a, int32_t* kind, int32_t* status) {
  *status = 0;
  *kind = 0;
  const int32_t N = *n;
  if (bad_size(N)) return fail_quietly(status, kBadArgument);
  bool zero = true;
  // Zero must be caught first, because it also satisfies A A = A and would be reported as a
  // projector.
  for (int i = 0; i < N * N && zero; ++i) zero = std::fabs(a[i]) <= kTol;
  if (zero) {
    *kind = 1;
    return 0;
  }
  fmat23(n, n, n, a, a, s_prod);
  for (int i = 0; i < N * N; ++i)
    if (!(std::fabs(s_prod[i] - a[i]) <= kTol)) return 0;
  *kind = 2;
  return 0;
}

// A dilation has the eigenvalues 1 and e, so A (A - I) = e (A - I), and (A - e I) / (1 - e)
// projects onto the fixed directions. For diag(1, 3) the ratio gives e = 3 and the quotient
// diag(1, 0), hence kind 1.
int32_t wnmnm4(const int32_t* n, const double* a, int32_t* kind, int32_t* status) {
  *status = 0;
  *kind = 0;
  const int32_t N = *n;
  if (bad_size(N)) return fail_quietly(status, kBadArgument);
  for (int j = 0; j < N; ++j)
    for (int i = 0; i < N; ++i) s_w[j * N + i] = a[j * N + i] - (i == j ? 1.0 : 0.0);
  fmat23(n, n, n, a, s_w, s_prod);
  double e = 0.0;
  for (int k = 0; k < N * N; ++k) {
    if (!(std::fabs(s_w[k]) > kTol)) continue;
    const double r = s_prod[k] / s_w[k];
    if (e == 0.0)
      e = r;
    else if (!(std::fabs(r - e) <= kTol))
      return 0;
  }
  // The identity leaves e at 0 and stops here; an e near 1 would ruin the division by 1 - e below.
  if (!(std::fabs(e) >= kTol && std::fabs(e - 1) >= kTol)) return 0;
  for (int j = 0; j < N; ++j)
    for (int i = 0; i < N; ++i) s_w[j * N + i] = (a[j * N + i] - (i == j ? e : 0.0)) / (1 - e);
  int32_t k3 = 0;
  if (wnmnm3(n, s_w, &k3, status) != 0) return 1;
  *kind = (k3 == 2) ? 1 : 0;
  return 0;
}

// Fills s_kind from the general word to the special one, then gives the 1-based place in list of
// the most special word found there, or 0.
int32_t ynmnmr(const int32_t* n, const double* a, const int32_t* count, const int32_t* list, int32_t* position,
               int32_t* status) {
  *status = 0;
  *position = 0;
  for (int32_t& w : s_kind) w = 0;
  const int32_t N = *n;
  if (N < 2 || N > 3) return fail_quietly(status, kBadArgument);
  const double det = (N == 2) ? a[0] * a[3] - a[2] * a[1]
                              : a[0] * (a[4] * a[8] - a[5] * a[7]) - a[3] * (a[1] * a[8] - a[2] * a[7]) +
                                    a[6] * (a[1] * a[5] - a[2] * a[4]);
  int32_t k = 0, st = 0;
  auto test = [&](int32_t (*routine)(const int32_t*, const double*, int32_t*, int32_t*), const double* m) {
    if (routine(n, m, &k, &st) != 0) return false;
    return true;
  };
  if (std::fabs(det) < kTol) {
    s_kind[0] = kSingularMap;
    if (!test(wnmnm3, a)) return fail_quietly(status, kBadArgument);
    if (k == 1) s_kind[1] = kZeroMap;
    if (k == 2) s_kind[1] = kProjector;
  } else {
    s_kind[0] = kRegular;
    if (std::fabs(std::fabs(det) - 1) < kTol) {
      if (!test(wnmnm2, a)) return fail_quietly(status, kBadArgument);
      if (k == 1) {
        s_kind[1] = kIsometry;
        if (det >= 0.0) {
          s_kind[2] = kDirectIsometry;
          if (!test(wnmnm1, a)) return fail_quietly(status, kBadArgument);
          if (k == 1) s_kind[3] = kIdentity;
        } else {
          s_kind[2] = kMirrorIsometry;
        }
      } else {
        // With determinant +-1 the factor e can only be -1 here: a reflection along directions
        // that are not perpendicular to the fixed ones.
        if (!test(wnmnm4, a)) return fail_quietly(status, kBadArgument);
        if (k == 1) s_kind[1] = kDilation;
      }
    } else {
      if (!test(wnmnm1, a)) return fail_quietly(status, kBadArgument);
      if (k == 2) {
        s_kind[1] = kSimilarity;
        s_kind[2] = kHomothety;
      } else if (k == 1) {
        // Reached when the diagonal entries are within kTol of 1 but their product is not, as with
        // three entries of 1 + 0.9e-12.
        s_kind[1] = kIsometry;
        s_kind[2] = kDirectIsometry;
        s_kind[3] = kIdentity;
      } else {
        const double f = (N == 2) ? 1 / std::sqrt(std::fabs(det)) : std::pow(std::fabs(det), -1.0 / N);
        // Scaling by |det|^(-1/N) brings the determinant to +-1, so a similarity becomes an
        // isometry: for N = 3 and determinant 8 the factor is 0.5.
        for (int i = 0; i < N * N; ++i) s_scaled[i] = a[i] * f;
        if (!test(wnmnm2, s_scaled)) return fail_quietly(status, kBadArgument);
        if (k == 1) {
          s_kind[1] = kSimilarity;
        } else {
          if (!test(wnmnm4, a)) return fail_quietly(status, kBadArgument);
          if (k == 1) s_kind[1] = kDilation;
        }
      }
    }
  }
  // Going down from the most special word, an identity is still found as an isometry when list
  // holds only that word. Unfilled words are 0, so list should hold no 0.
  for (int w = 3; w >= 0; --w)
    for (int32_t i = 0; i < *count; ++i)
      if (list[i] == s_kind[w]) {
        *position = i + 1;
        return 0;
      }
  return 0;
}
