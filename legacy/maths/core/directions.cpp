// Sets of unit directions: removing the vectors parallel to an earlier one,
// and a direction as far as possible from being parallel to any of the set.
#include <cmath>
#include <cstring>

#include "kov/lxsyscomd.h"
#include "kovlxmaths.h"
#include "kovlxsystem.h"

namespace {
// Works on sets of unit 3-vectors stored as consecutive triples. One routine scores candidate
// directions built from triples of vectors by their largest absolute dot product with the set; the
// other removes nearly parallel vectors in place and keeps the earlier one. The search passes its
// data through these static arrays, which candidates() overwrites, so it is not re-entrant.
double s_s1[3], s_a1[3], s_s2[3], s_a2[3], s_k[4][3];  // differences, sums and candidates of pipe1
const int32_t kThree = 3;

// A direction perpendicular to vi - vj has equal dot products with both, one perpendicular to vi +
// vj has opposite ones. The four pairings cover these sign choices.
void candidates(const double* v, int32_t i, int32_t j, int32_t k) {
  for (int c = 0; c < 3; ++c) {
    s_s1[c] = v[3 * i + c] - v[3 * j + c];
    s_a1[c] = v[3 * i + c] + v[3 * j + c];
    s_s2[c] = v[3 * i + c] - v[3 * k + c];
    s_a2[c] = v[3 * i + c] + v[3 * k + c];
  }
  parbis(s_s1, s_s2, s_k[0], &kThree);
  parbis(s_s1, s_a2, s_k[1], &kThree);
  parbis(s_a1, s_s2, s_k[2], &kThree);
  parbis(s_a1, s_a2, s_k[3], &kThree);
}
}  // namespace

int32_t pipe1(const double* v, const int32_t* n, double* d, double* cmax) {
  const int32_t N = *n;
  if (N == 1) {
    *cmax = 0;
    d[0] = v[2];
    d[1] = 0;
    d[2] = -v[0];
    // For a vector along y, such as (0, 1, 0), the first choice vanishes and (y, -x, 0) = (1, 0,
    // 0) is used.
    if (devor(d, &kThree) <= 1e-06) {
      d[0] = v[1];
      d[1] = -v[0];
      d[2] = 0;
      devor(d, &kThree);
    }
    return 0;
  }
  if (N == 2) {
    *cmax = 0;
    parbis(&v[0], &v[3], d, &kThree);
    return 0;
  }
  *cmax = 1;
  int32_t bi = 0, bj = 1, bk = 2, bc = 0;
  bool done = false;
  for (int32_t i = N - 3; i >= 0 && !done; --i)
    for (int32_t j = N - 2; j >= i + 1 && !done; --j)
      for (int32_t k = N - 1; k >= j + 1 && !done; --k) {
        candidates(v, i, j, k);
        for (int32_t c = 0; c < 4; ++c) {
          double worst = 0;
          // Vectors j and k are skipped because their absolute dot product equals that of i.
          for (int32_t q = 0; q < N; ++q)
            if (q != j && q != k) worst = std::fmax(worst, std::fabs(prosca(s_k[c], &v[3 * q])));
          if (worst < *cmax) {
            *cmax = worst;
            bi = i;
            bj = j;
            bk = k;
            bc = c;
          }
        }
        done = *cmax < 0.8;
      }
  // The static arrays hold the last triple tried, not necessarily the best one, so the winner is
  // rebuilt.
  candidates(v, bi, bj, bk);
  std::memcpy(d, s_k[bc], 3 * sizeof(double));
  return 0;
}

int32_t kov_pipe2(double* v, const int32_t* n, int32_t* m, const double* eps, int32_t* status) {
  const int32_t N = *n;
  *status = 0;
  *m = N;
  if (N <= 1) return 0;
  int32_t type = 0, count = N + 1, index = 0, handle = 0;
  if (altes(dynar, &type, &count, &index, &handle) != 0) {
    detes(&handle);
    *status = 36;
    return 0;
  }
  unsigned char* removed = kov::legacy_elem(dynar, index);
  std::memset(removed, 0, static_cast<size_t>(count));
  // With eps 0.001 the limit is 0.999, about 2.6 degrees; opposite vectors count as parallel too.
  const double t = 1 - *eps;
  for (int32_t i = 0; i < N - 1; ++i) {
    // A removed vector removes no others, so one that is close only to it stays.
    if (removed[i] & 1) continue;
    for (int32_t j = i + 1; j < N; ++j)
      if (!(removed[j] & 1) && std::fabs(prosca(v + 3 * i, v + 3 * j)) > t) removed[j] = 1;
  }
  int32_t kept = 0;
  for (int32_t i = 0; i < N; ++i) {
    if (removed[i] & 1) continue;
    if (kept != i) std::memmove(v + 3 * kept, v + 3 * i, 3 * sizeof(double));
    ++kept;
  }
  *m = kept;
  detes(&handle);
  return 0;
}
