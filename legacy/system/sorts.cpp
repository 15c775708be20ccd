// Sorts and reorderings of record tables: records of 4-byte integers, 2-byte
// integers, 8-byte reals or bytes, stored row after row.
#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "kov/window.h"
#include "kov/partition_sort.h"
#include "kovlxsystem.h"

using kov::sys::partition_sort;

namespace {

// The partition scheme over records of L integers, L known to the compiler
// when it is small, so that a record moves in a few instructions.
template <int32_t Fixed>
void sori4_records(int32_t* table, int32_t length, int32_t n, int32_t k, int32_t* scratch) {
  const int32_t L = Fixed > 0 ? Fixed : length;
  auto rec = [&](int32_t i) { return table + static_cast<std::ptrdiff_t>(i) * L; };
  const std::size_t bytes = static_cast<std::size_t>(L) * 4;
  auto copy = [&](int32_t* to, const int32_t* from) {
    if constexpr (Fixed > 0)
      std::memcpy(to, from, static_cast<std::size_t>(Fixed) * 4);
    else
      std::memcpy(to, from, bytes);
  };
  partition_sort(
      0, n - 1, [&](int32_t i) { return rec(i)[k]; }, [&](int32_t from, int32_t to) { copy(rec(to), rec(from)); },
      [&](int32_t i) { copy(scratch, rec(i)); }, [&](int32_t i) { copy(rec(i), scratch); }, [](int32_t, int32_t) {},
      1);
}

}  // namespace

int32_t sori4(int32_t* table, const int32_t* length, const int32_t* count, const int32_t* key, int32_t* scratch) {
  const int32_t L = *length, n = *count, k = *key - 1;
  if (n < 2 || L <= 0) return 0;
  switch (L) {
    case 1:
      // A record is its key: every ascending order is the same table.
      std::sort(table, table + n);
      return 0;
    case 2: sori4_records<2>(table, L, n, k, scratch); return 0;
    case 3: sori4_records<3>(table, L, n, k, scratch); return 0;
    case 4: sori4_records<4>(table, L, n, k, scratch); return 0;
    default: sori4_records<0>(table, L, n, k, scratch); return 0;
  }
}

namespace {

// Key of the qsort-based sorts while qsort runs.
struct SortKey {
  std::size_t offset;
  std::size_t length;
} g_key;

int compare_i2(const void* a, const void* b) {
  int16_t x, y;
  std::memcpy(&x, static_cast<const unsigned char*>(a) + g_key.offset, 2);
  std::memcpy(&y, static_cast<const unsigned char*>(b) + g_key.offset, 2);
  return (x > y) - (x < y);
}

int compare_bytes(const void* a, const void* b) {
  return std::memcmp(static_cast<const unsigned char*>(a) + g_key.offset,
                     static_cast<const unsigned char*>(b) + g_key.offset, g_key.length);
}

}  // namespace

namespace {

// An 8-byte real as an unsigned key in the order of the comparison: -0 and
// +0 are one key.
inline uint64_t real_key(double x) {
  uint64_t u;
  std::memcpy(&u, &x, 8);
  if (u == 0x8000000000000000u) u = 0;
  return (u & 0x8000000000000000u) ? ~u : (u | 0x8000000000000000u);
}

// Stable least-significant-byte-first radix sort of `n` items on key(item),
// through `spare` (room for n items); bytes every key shares are skipped.
template <typename T, typename Key>
void radix_sort(T* items, T* spare, std::size_t n, Key key) {
  std::vector<std::array<std::size_t, 256>> counts(8);
  for (auto& c : counts) c.fill(0);
  for (std::size_t i = 0; i < n; ++i) {
    const uint64_t k = key(items[i]);
    for (int b = 0; b < 8; ++b) ++counts[b][(k >> (8 * b)) & 0xFF];
  }
  T* from = items;
  T* to = spare;
  for (int b = 0; b < 8; ++b) {
    std::array<std::size_t, 256>& c = counts[b];
    if (std::find(c.begin(), c.end(), n) != c.end()) continue;  // one value of this byte
    std::size_t at = 0;
    for (std::size_t& x : c) {
      const std::size_t here = x;
      x = at;
      at += here;
    }
    for (std::size_t i = 0; i < n; ++i) to[c[(key(from[i]) >> (8 * b)) & 0xFF]++] = from[i];
    std::swap(from, to);
  }
  if (from != items) std::copy(from, from + n, items);
}

}  // namespace

// Records with equal keys keep the order they came in (that of the run
// time's merging qsort).
int32_t sorr8(double* table, const int32_t* length, const int32_t* count, const int32_t* key) {
  if (*count <= 0 || *length <= 0) return 0;
  const std::size_t n = static_cast<std::size_t>(*count), L = static_cast<std::size_t>(*length);
  const std::size_t k = static_cast<std::size_t>(*key - 1);
  if (n < 2) return 0;
  if (L == 1) {
    if (n <= 32) {
      for (std::size_t i = 1; i < n; ++i) {
        const double x = table[i];
        std::size_t j = i;
        for (; j > 0 && table[j - 1] > x; --j) table[j] = table[j - 1];
        table[j] = x;
      }
      return 0;
    }
    std::vector<double> spare(n);
    radix_sort(table, spare.data(), n, [](double x) { return real_key(x); });
    return 0;
  }
  struct Item {
    uint64_t key;
    std::size_t record;
  };
  if (n <= 16) {
    // A few records (the usual case of the mesher's grid crossings): moved
    // in place by a stable insertion on the same keys, with no counts to
    // set up.
    std::array<double, 64> held;
    std::vector<double> wide;
    double* r = held.data();
    if (L > held.size()) {
      wide.resize(L);
      r = wide.data();
    }
    auto key_of = [&](const double* rec) {
      double x;
      std::memcpy(&x, rec + k, 8);
      return real_key(x);
    };
    for (std::size_t i = 1; i < n; ++i) {
      const uint64_t ki = key_of(table + i * L);
      std::size_t j = i;
      while (j > 0 && key_of(table + (j - 1) * L) > ki) --j;
      if (j == i) continue;
      std::memcpy(r, table + i * L, 8 * L);
      std::memmove(table + (j + 1) * L, table + j * L, 8 * L * (i - j));
      std::memcpy(table + j * L, r, 8 * L);
    }
    return 0;
  }
  std::vector<Item> items(n), spare(n);
  for (std::size_t i = 0; i < n; ++i) {
    double x;
    std::memcpy(&x, table + i * L + k, 8);
    items[i] = {real_key(x), i};
  }
  radix_sort(items.data(), spare.data(), n, [](const Item& it) { return it.key; });
  std::vector<double> sorted(n * L);
  for (std::size_t i = 0; i < n; ++i) std::memcpy(sorted.data() + i * L, table + items[i].record * L, 8 * L);
  std::memcpy(table, sorted.data(), 8 * n * L);
  return 0;
}

int32_t sori2(int16_t* table, const int32_t* length, const int32_t* count, const int32_t* key) {
  if (*count <= 0 || *length <= 0) return 0;
  g_key = {static_cast<std::size_t>(*key - 1) * 2, 2};
  std::qsort(table, static_cast<std::size_t>(*count), static_cast<std::size_t>(*length) * 2, compare_i2);
  return 0;
}

int32_t sorchn(void* table, const int32_t* size, const int32_t* count, const int32_t* position,
               const int32_t* key_length) {
  if (*count <= 0 || *size <= 0) return 0;
  g_key = {static_cast<std::size_t>(*position - 1), static_cast<std::size_t>(*key_length)};
  std::qsort(table, static_cast<std::size_t>(*count), static_cast<std::size_t>(*size), compare_bytes);
  return 0;
}

int32_t kictri(int32_t* values, int32_t* count) {
  const int32_t n = *count;
  if (n <= 0) return 0;
  int64_t p = 1;
  while (p <= n) p *= 2;
  for (int64_t g = (p - 1) / 2; g >= 1; g = (g - 1) / 2) {
    for (int64_t b = 0; b < n - g; ++b) {
      for (int64_t j = b + g; j >= g && values[j] < values[j - g]; j -= g) {
        const int32_t t = values[j];
        values[j] = values[j - g];
        values[j - g] = t;
      }
    }
  }
  int32_t kept = 1;
  for (int32_t i = 1; i < n; ++i)
    if (values[i] != values[kept - 1]) values[kept++] = values[i];
  *count = kept;
  return 0;
}

int32_t suri4(int32_t* rows, const int32_t* length, const int32_t* count, const int32_t* key, const int32_t* index,
              const int32_t* context) {
  const int32_t L = *length, n = *count, k = *key - 1, x = *index - 1, f = context[0];
  if (n < 2 || L <= 0) return 0;
  auto slot = [&](int32_t i) -> int32_t& { return rows[static_cast<std::ptrdiff_t>(i) * L + x]; };
  auto key_of = [&](int32_t v) { return rows[static_cast<std::ptrdiff_t>(v - f) * L + k]; };
  int32_t saved = 0;
  partition_sort(
      0, n - 1, [&](int32_t i) { return key_of(slot(i)); }, [&](int32_t from, int32_t to) { slot(to) = slot(from); },
      [&](int32_t i) { saved = slot(i); }, [&](int32_t i) { slot(i) = saved; },
      [&](int32_t lo, int32_t hi) {
        for (int32_t i = lo + 1; i <= hi; ++i) {
          const int32_t v = slot(i), kv = key_of(v);
          int32_t j = i;
          for (; j > lo && key_of(slot(j - 1)) > kv; --j) slot(j) = slot(j - 1);
          slot(j) = v;
        }
      },
      14);
  return 0;
}

namespace {
// Base array of multur's work table.
int32_t g_work_base[4];
}  // namespace

int32_t multur(int32_t* rows, const int32_t* count, const int32_t* length, const int32_t* key_count,
               const int32_t* keys, const int32_t* index, const int32_t* first) {
  const int32_t n = *count, L = *length, m = *key_count, x = *index - 1, f = *first;
  if (n < 2 || L <= 0 || m <= 0) return 0;
  int32_t type = 2, cells = 3 * m, wi = 0, handle = 0;
  if (altes(g_work_base, &type, &cells, &wi, &handle) != 0) return 0;
  // Element wi of the base: the table's block, reached through its legacy
  // address (it lies outside the base array itself).
  int32_t* work = reinterpret_cast<int32_t*>(
      kov::from_legacy(kov::addr(g_work_base) + 4 * (wi - 1)));  // per level: next entry, last entry, key value
  auto slot = [&](int32_t i) { return rows[static_cast<std::ptrdiff_t>(i) * L + x]; };
  auto key_of = [&](int32_t i, int32_t level) {
    return rows[static_cast<std::ptrdiff_t>(slot(i) - f) * L + keys[level] - 1];
  };
  // Sorts the index values of entries lo..hi on key column `level`. Seen
  // from row lo, record v is row v - (f + lo) + 1.
  auto sort_part = [&](int32_t lo, int32_t hi, int32_t level) {
    const int32_t c = hi - lo + 1, ctx[1] = {f + lo};
    suri4(rows + static_cast<std::ptrdiff_t>(lo) * L, &L, &c, &keys[level], index, ctx);
  };
  kov::sys::multi_key_sort(0, n - 1, m, work, key_of, sort_part);
  detes(&handle);
  return 0;
}

int32_t tassin(const int32_t* key, const int32_t* rows, const int32_t* length, const int32_t* count, int32_t* output,
               int32_t* kept) {
  const int32_t L = *length, n = *count, v = *key;
  if (n <= 0 || L <= 0) return 0;  // nothing at all, the kept count unwritten
  int32_t out = 0;
  for (int32_t i = 0; i < n; ++i) {
    const int32_t* r = rows + static_cast<std::ptrdiff_t>(i) * L;
    bool all = true;
    for (int32_t j = 0; j < L && all; ++j) all = r[j] == v;
    if (!all) {
      std::memmove(output + static_cast<std::ptrdiff_t>(out) * L, r, static_cast<std::size_t>(L) * 4);
      ++out;
    }
  }
  *kept = out;
  return 0;
}

int32_t invtab(double* first, double* last) {
  for (double *a = first, *b = last; a < b; ++a, --b) {
    const double t = *a;
    *a = *b;
    *b = t;
  }
  return 0;
}

int32_t invbi2(unsigned char* bits, const int32_t* bit_count) {
  const int32_t n = *bit_count;
  if (n <= 0) return 0;
  // Bit j of the string is bit 7 - j % 8 of byte j / 8.
  auto get = [&](int32_t j) { return (bits[j / 8] >> (7 - j % 8)) & 1; };
  auto put = [&](int32_t j, int b) {
    unsigned char& c = bits[j / 8];
    const unsigned char m = static_cast<unsigned char>(1u << (7 - j % 8));
    c = static_cast<unsigned char>(b ? (c | m) : (c & ~m));
  };
  for (int32_t i = 0, j = n - 1; i <= j; ++i, --j) {
    const int a = get(i), b = get(j);
    put(i, !b);
    put(j, !a);
  }
  return 0;
}
