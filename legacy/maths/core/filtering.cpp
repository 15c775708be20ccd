// Post-processing of intersection results (selection by parameter interval,
// packing of the kept results), a parity sign, the overflow stub, and the
// products of two-variable polynomial tables.
#include <cstdio>
#include <cstring>

#include "kovlxmaths.h"
#include "kovlxsystem.h"

namespace {
// Selects intersection results, packs them, and multiplies polynomial tables. intlid marks the
// active results inside an interval; inttas and intta2 take flags of that form and slide the kept
// entries of parallel arrays to the front through pack. bulles sizes and clears a product table
// before bullis accumulates into it.
int32_t s_flags[10];  // selection flags of intlid
}

int32_t intlid(const double* iv, const int32_t* n, const int32_t* active, const double* v, int32_t* count,
               int32_t* flags, const double* tol) {
  const int32_t forty = 40;
  const int32_t zero = 0;
  crcmac(s_flags, &forty, &zero);
  *count = 0;
  // The flag array has room for 10 results: later ones are not examined.
  const int32_t n_used = *n < 10 ? *n : 10;
  // Both ends are closed and widened: interval 0 to 1 with tolerance 0.01 accepts -0.01 to 1.01.
  for (int32_t i = 0; i < n_used; ++i)
    if (active[i] != 0 && iv[0] - *tol <= v[i] && v[i] <= iv[1] + *tol) {
      s_flags[i] = 1;
      ++*count;
    }
  // All 40 bytes are copied, so the caller's array needs room for ten flags even when *n is
  // smaller.
  crccop(s_flags, &forty, flags);
  return 0;
}

namespace {
// Packs the kept results of one result set: 4-byte value, 8-byte real and up
// to two 24-byte vectors.
void pack(int32_t i, int32_t k, const int32_t* a, const double* b, const double* p, const double* q, int32_t* ao,
          double* bo, double* po, double* qo) {
  const int32_t bytes = 24;
  ao[k] = a[i];
  bo[k] = b[i];
  crccop(&p[3 * (int64_t)i], &bytes, &po[3 * (int64_t)k]);
  if (q) crccop(&q[3 * (int64_t)i], &bytes, &qo[3 * (int64_t)k]);
}
}  // namespace

int32_t inttas(const int32_t* n, const int32_t* flags, const int32_t* a, const double* b, const double* p,
               const double* q, int32_t* count, int32_t* ao, double* bo, double* po, double* qo) {
  int32_t k = 0;
  for (int32_t i = 0; i < *n; ++i) {
    if (flags[i] == 0) continue;
    // Entries already in place are not copied, so the packed set is complete only when the outputs
    // are the input arrays. Flags 1, 0, 1 leave entry 0, move entry 2 to 1 and give count 2.
    if (i != k) pack(i, k, a, b, p, q, ao, bo, po, qo);
    ++k;
  }
  *count = k;
  return 0;
}

int32_t intta2(const int32_t* n, const int32_t* flags, const int32_t* a1, const double* b1, const double* p1,
               const double* q1, const int32_t* a2, const double* b2, const double* p2, int32_t* count, int32_t* a1o,
               double* b1o, double* p1o, double* q1o, int32_t* a2o, double* b2o, double* p2o) {
  int32_t k = 0;
  for (int32_t i = 0; i < *n; ++i) {
    if (flags[i] == 0) continue;
    // One flag array drives both result sets, which keeps their entries paired by position.
    if (i != k) {
      pack(i, k, a1, b1, p1, q1, a1o, b1o, p1o, q1o);
      pack(i, k, a2, b2, p2, nullptr, a2o, b2o, p2o, nullptr);
    }
    ++k;
  }
  *count = k;
  return 0;
}

// The test against 0 also holds for negative values: -3 % 2 is -1, which gives -1.
int32_t ipur(const int32_t* i) { return (*i % 2 == 0) ? 1 : -1; }

int32_t overfl(void) {
  if (ldasys() != 0) std::fputs("routine bidon OVERFL\n", stderr);
  return 0;
}

int32_t bullis(const double* a, const double* b, double* c, const int32_t* na, const int32_t* ma, const int32_t* nb,
               const int32_t* mb, const int32_t* lda, const int32_t* ldb, const int32_t* ldc) {
  const int64_t LA = *lda, LB = *ldb, LC = *ldc;
  for (int32_t i = 0; i < *na; ++i)
    for (int32_t j = 0; j < *ma; ++j)
      for (int32_t k = 0; k < *nb; ++k)
        for (int32_t l = 0; l < *mb; ++l) c[(j + l) * LC + (i + k)] += a[j * LA + i] * b[l * LB + k];
  return 0;
}

int32_t bulles(const double* a, const double* b, double* c, const int32_t* na, const int32_t* ma, const int32_t* nb,
               const int32_t* mb, int32_t* nc, int32_t* mc, const int32_t* lda, const int32_t* ldb,
               const int32_t* ldc) {
  *nc = *na + *nb - 1;
  *mc = *ma + *mb - 1;
  // Clears whole columns, including rows between *nc and *ldc. With *mc = 4 and *ldc = 5 this is
  // 160 bytes.
  const int32_t bytes = *mc > 0 ? 8 * *ldc * *mc : 0;
  const int32_t zero = 0;
  crcmac(c, &bytes, &zero);
  return bullis(a, b, c, na, ma, nb, mb, lda, ldb, ldc);
}
