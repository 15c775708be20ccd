// Tables of fixed-length records kept in order through an index column: the
// position of a probe record in the lexicographic order of key fields, and
// the merge of two sorted runs of such an index.
//
// Real tables: record r is a block of LD 8-byte slots, read through R as reals
// and through T as 4-byte words (the same memory). Word IW of the record at
// position p holds BASE - 1 + the number of the record standing at p. Every
// record number taken from the index is checked against the table before a
// record is read: the search answers 0 and the merge leaves POS = 0 without a
// write when an index word names no record, or a key, index or link number
// lies outside the record.
#include <cmath>
#include <algorithm>
#include <cstddef>
#include <vector>

#include "kovlxmaths.h"

namespace {

// Work values of the searches (not re-entrant).
int32_t s_lo, s_hi, s_start;

// Key field `key` of the records of a table of reals, through the index.
struct RealKeys {
  const void* r;
  const void* t;
  int32_t ld, n, iw, base, key;
  // Record number at position p, 0 when the index names no record.
  int32_t record(int32_t p) const {
    const int64_t rec = (int64_t)kov::load<int32_t>(t, ((size_t)(p - 1) * ld) * 8 + 4 * (size_t)(iw - 1)) -
                        ((int64_t)base - 1);
    return rec >= 1 && rec <= n ? (int32_t)rec : 0;
  }
  double value(int32_t rec) const { return kov::load<double>(r, ((size_t)(rec - 1) * ld + (key - 1)) * 8); }
};

// The same for tables of 16-bit words.
struct WordKeys {
  const int16_t* t;
  int32_t l, n, iw, base, key;
  int32_t record(int32_t p) const {
    const int64_t rec = (int64_t)t[(size_t)(p - 1) * l + (iw - 1)] - ((int64_t)base - 1);
    return rec >= 1 && rec <= n ? (int32_t)rec : 0;
  }
  double value(int32_t rec) const { return t[(size_t)(rec - 1) * l + (key - 1)]; }
};

// Key at position p; false when the index word names no record.
template <typename Keys>
bool key_at(const Keys& k, int32_t p, double* v) {
  const int32_t rec = k.record(p);
  if (rec == 0) return false;
  *v = k.value(rec);
  return true;
}

// Largest position p in lo..hi with key(p) <= f, lo - 1 when none. `gap` is
// the least key difference that allows interpolation (0 for reals, 1 for
// 16-bit words); mode < 0 interpolates, mode 1 starts at lo, else at hi.
// False when the index names no record.
template <typename Keys>
bool locate(const Keys& k, int32_t lo, int32_t hi, double f, int32_t mode, double gap, int32_t* out) {
  s_lo = lo;
  s_hi = hi;
  if (s_lo > s_hi) {
    *out = lo - 1;
    return true;
  }
  double v;
  if (mode < 0) {
    s_start = s_hi;
    for (int step = 0; step < 2 && s_hi > s_lo + 64; ++step) {
      double vlo, vhi;
      if (!key_at(k, s_lo, &vlo) || !key_at(k, s_hi, &vhi)) return false;
      if (!(vlo + gap < vhi)) break;
      const double m = std::trunc(s_lo + (f - vlo) * (s_hi - s_lo) / (vhi - vlo));
      if (!(m >= s_lo && m < s_hi)) break;
      s_start = (int32_t)m;
      if (!key_at(k, s_start, &v)) return false;
      if (v <= f)
        s_lo = s_start;
      else
        s_hi = s_start;
    }
  } else {
    s_start = mode == 1 ? s_lo : s_hi;
  }
  // Exponential steps from the start bracket the answer between a (key <= f,
  // or lo - 1) and b (key > f, or hi + 1); bisection closes the bracket.
  int32_t a, b;
  if (!key_at(k, s_start, &v)) return false;
  if (v <= f) {
    a = s_start;
    b = s_hi + 1;
    for (int64_t step = 1; a < s_hi; step *= 2) {
      const int32_t p = (int32_t)std::min<int64_t>(a + step, s_hi);
      if (!key_at(k, p, &v)) return false;
      if (v > f) {
        b = p;
        break;
      }
      a = p;
    }
  } else {
    b = s_start;
    a = s_lo - 1;
    for (int64_t step = 1; b > s_lo; step *= 2) {
      const int32_t p = (int32_t)std::max<int64_t>(b - step, s_lo);
      if (!key_at(k, p, &v)) return false;
      if (v <= f) {
        a = p;
        break;
      }
      b = p;
    }
  }
  while (b - a > 1) {
    const int32_t m = a + (b - a) / 2;
    if (!key_at(k, m, &v)) return false;
    if (v <= f)
      a = m;
    else
      b = m;
  }
  *out = a;
  return true;
}

// Number of positions whose record is at most the probe. `lower` gives the
// value just below a key value of the probe.
// Key numbers lie in 1..nslots, the index word in 1..iwmax.
template <typename Keys, typename Probe, typename Lower>
int32_t search(Keys k, int32_t n, const Probe& probe, int32_t nk, const int32_t* keys, int32_t nslots,
               int32_t iwmax, int32_t mode, double gap, Lower lower) {
  int32_t d = 0, b = n < 0 ? 0 : n;
  if (b == 0) return 0;
  if (k.iw < 1 || k.iw > iwmax) return 0;
  for (int32_t i = 0; i < nk; ++i)
    if (keys[i] < 1 || keys[i] > nslots) return 0;
  for (int32_t i = 0; i < nk; ++i) {
    k.key = keys[i];
    const double f = probe(keys[i]);
    int32_t h;
    if (!locate(k, d + 1, b, f, mode, gap, &h)) return 0;
    b = h;
    if (b == 0 || i == nk - 1) return b;
    int32_t dd;
    if (!locate(k, d + 1, b, lower(f), mode, gap, &dd)) return 0;
    d = dd;
    if (d == b) return b;
  }
  return b;
}

}  // namespace

namespace {

// Value just below a real key: F - |F| 1e-15 - 1e-38.
double below_real(double f) { return f - std::fabs(f) * 1e-15 - 1e-38; }
double below_word(double f) { return f - 1; }

int32_t search_reals(const double* r, const int32_t* t, int32_t ld, int32_t n, const double* probe, int32_t nk,
                     const int32_t* keys, int32_t iw, int32_t base, int32_t mode) {
  const RealKeys k{r, t, ld, n, iw, base, 0};
  auto field = [probe](int32_t s) { return kov::load<double>(probe, 8 * (size_t)(s - 1)); };
  return search(k, n, field, nk, keys, ld, 2 * ld, mode, 0.0, below_real);
}

int32_t search_words(const int16_t* t, int32_t l, int32_t n, const int16_t* probe, int32_t nk, const int32_t* keys,
                     int32_t iw, int32_t base, int32_t mode) {
  const WordKeys k{t, l, n, iw, base, 0};
  auto field = [probe](int32_t w) { return (double)probe[w - 1]; };
  return search(k, n, field, nk, keys, l, l, mode, 1.0, below_word);
}

}  // namespace

int32_t macfus(const double* r, const int32_t* t, const int32_t* ld, const int32_t* n, const double* probe,
               const int32_t* nk, const int32_t* keys, const int32_t* iw, const int32_t* base) {
  return search_reals(r, t, *ld, *n, probe, *nk, keys, *iw, *base, -1);
}

int32_t macfur(const double* r, const int32_t* t, const int32_t* ld, const int32_t* n, const double* probe,
               const int32_t* nk, const int32_t* keys, const int32_t* iw, const int32_t* base, const int32_t* mode) {
  return search_reals(r, t, *ld, *n, probe, *nk, keys, *iw, *base, *mode == 1 ? 1 : 0);
}

int32_t macius(const int16_t* t, const int32_t* l, const int32_t* n, const int16_t* probe, const int32_t* nk,
               const int32_t* keys, const int32_t* iw, const int32_t* base) {
  return search_words(t, *l, *n, probe, *nk, keys, *iw, *base, -1);
}

int32_t maciur(const int16_t* t, const int32_t* l, const int32_t* n, const int16_t* probe, const int32_t* nk,
               const int32_t* keys, const int32_t* iw, const int32_t* base, const int32_t* mode) {
  return search_words(t, *l, *n, probe, *nk, keys, *iw, *base, *mode == 1 ? 1 : 0);
}

namespace {

// Byte offsets of slot s and of word w of record rec.
size_t slot_at(int32_t ld, int32_t rec, int32_t s) { return ((size_t)(rec - 1) * ld + (s - 1)) * 8; }
size_t word_at(int32_t ld, int32_t rec, int32_t w) { return (size_t)(rec - 1) * ld * 8 + 4 * (size_t)(w - 1); }

// Value of magnitude |v| with the sign of `like`.
int32_t with_sign(int32_t v, int32_t like) { return like < 0 ? -std::abs(v) : std::abs(v); }

}  // namespace

int32_t mufus(double* r, int32_t* t, const int32_t* ld_, const int32_t* n1_, const int32_t* n2_, const int32_t* keys,
              const int32_t* nk_, const int32_t* k2_, const int32_t* iw_, const int32_t* base_, const int32_t* off_,
              const int32_t* lw_, int32_t* pos) {
  const int32_t ld = *ld_, nk = *nk_, k2 = *k2_, iw = *iw_, lw = *lw_;
  const int64_t n1 = std::max(*n1_, 0), n2 = std::max(*n2_, 0), n = n1 + n2;
  const int64_t shift = (int64_t)*base_ - 1 - *off_;  // link value = record + shift
  *pos = 0;
  if (ld < 1 || iw < 1 || iw > 2 * ld || lw < 1 || lw > 2 * ld || k2 < 0 || k2 > ld || n > INT32_MAX) return 0;
  for (int32_t i = 0; i < nk; ++i)
    if (keys[i] < 1 || keys[i] > ld) return 0;
  // The entries of both runs, read before any write.
  std::vector<int32_t> entry((size_t)n);
  for (int64_t p = 1; p <= n; ++p) {
    const int64_t rec = (int64_t)kov::load<int32_t>(t, word_at(ld, (int32_t)p, iw)) - ((int64_t)*base_ - 1);
    if (rec < 1 || rec > n) return 0;
    entry[(size_t)p - 1] = (int32_t)rec;
  }
  auto link = [&](int32_t rec) { return kov::load<int32_t>(t, word_at(ld, rec, lw)); };
  auto set_link = [&](int32_t rec, int64_t v) { kov::store<int32_t>(t, word_at(ld, rec, lw), (int32_t)v); };
  auto slot = [&](int32_t rec, int32_t s) { return kov::load<double>(r, slot_at(ld, rec, s)); };
  // -1, 0, 1 as record a is below, equal to or above record b over the keys.
  auto compare = [&](int32_t a, int32_t b) {
    for (int32_t i = 0; i < nk; ++i) {
      const double va = slot(a, keys[i]), vb = slot(b, keys[i]);
      if (va < vb) return -1;
      if (va > vb) return 1;
    }
    return 0;
  };

  for (int32_t rec = 1; rec <= n; ++rec) set_link(rec, 1);
  int32_t k = 0;
  auto emit = [&](int32_t row) {
    ++k;
    set_link(k, with_sign((int32_t)(row + shift), link(k)));
    if (k < row) set_link(row, with_sign(k, link(row)));
  };
  size_t ia = 0, ib = (size_t)n1;
  while (ia < (size_t)n1 && ib < (size_t)n) {
    const int32_t a = entry[ia], b = entry[ib];
    const int c = compare(a, b);
    if (c < 0) {
      emit(a);
      ++ia;
    } else if (c > 0) {
      emit(b);
      ++ib;
    } else if (k2 == 0) {
      emit(a);
      ++ia;
    } else {
      const bool keep_a = slot(a, k2) >= slot(b, k2);
      const int32_t dropped = keep_a ? b : a;
      set_link(dropped, -std::abs(link(dropped)));
      emit(keep_a ? a : b);
      ++ia;
      ++ib;
    }
  }
  for (; ia < (size_t)n1; ++ia) emit(entry[ia]);
  for (; ib < (size_t)n; ++ib) emit(entry[ib]);
  const int32_t count = k;

  // Dropped records inside 1..count are replaced by the live records beyond;
  // the position that named a moved record is made to name its new place.
  int32_t q = count;
  for (int32_t j = 1; j <= count; ++j) {
    const int32_t own = link(j);
    if (own >= 0) continue;
    do ++q;
    while (q <= n && link(q) < 0);
    if (q > n) break;
    const int32_t from = link(q);
    std::memmove(r + (size_t)(j - 1) * ld, r + (size_t)(q - 1) * ld, (size_t)ld * 8);
    set_link(j, std::abs(own));
    if (from >= 1 && from <= count) set_link(from, with_sign((int32_t)(j + shift), link(from)));
  }
  for (int32_t j = 1; j <= count; ++j)
    kov::store<int32_t>(t, word_at(ld, j, iw), (int32_t)(link(j) + (int64_t)*off_));
  *pos = count;
  return 0;
}
