// Sorts and reorderings of record tables: records of 4-byte integers, 2-byte
// integers, 8-byte reals or bytes, stored row after row.
#include <cstdlib>
#include <cstring>

#include "kov/window.h"
#include "kov/partition_sort.h"
#include "kovlxsystem.h"

using kov::sys::partition_sort;

int32_t sori4(int32_t* table, const int32_t* length, const int32_t* count, const int32_t* key, int32_t* scratch) {
  const int32_t L = *length, n = *count, k = *key - 1;
  if (n < 2 || L <= 0) return 0;
  auto rec = [&](int32_t i) { return table + static_cast<std::ptrdiff_t>(i) * L; };
  const std::size_t bytes = static_cast<std::size_t>(L) * 4;
  partition_sort(
      0, n - 1, [&](int32_t i) { return rec(i)[k]; },
      [&](int32_t from, int32_t to) { std::memcpy(rec(to), rec(from), bytes); },
      [&](int32_t i) { std::memcpy(scratch, rec(i), bytes); }, [&](int32_t i) { std::memcpy(rec(i), scratch, bytes); },
      [](int32_t, int32_t) {}, 1);
  return 0;
}

namespace {

// Key of the qsort-based sorts while qsort runs.
struct SortKey {
  std::size_t offset;
  std::size_t length;
} g_key;

int compare_r8(const void* a, const void* b) {
  double x, y;
  std::memcpy(&x, static_cast<const unsigned char*>(a) + g_key.offset, 8);
  std::memcpy(&y, static_cast<const unsigned char*>(b) + g_key.offset, 8);
  if (x > y) return 1;
  if (x == y) return 0;
  return -1;
}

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

int32_t sorr8(double* table, const int32_t* length, const int32_t* count, const int32_t* key) {
  if (*count <= 0 || *length <= 0) return 0;
  g_key = {static_cast<std::size_t>(*key - 1) * 8, 8};
  std::qsort(table, static_cast<std::size_t>(*count), static_cast<std::size_t>(*length) * 8, compare_r8);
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
  *kept = 0;
  if (n <= 0 || L <= 0) return 0;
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
