// Table services of the geometry routines, which keep points, curves and
// topology as tables of fixed-length records stored row after row: sorts
// of whole records and of index columns, removal of repeated records,
// reversal and reshaping, membership, the growth of a table held through a
// work-table descriptor, the temporary-result flag and the hidden-line
// display-mode switches.
#include <algorithm>
#include <cstring>
#include <vector>

#include "kov/lxsyscomd.h"
#include "kov/sharedwords.h"
#include "kov/window.h"
#include "kovlxmaths.h"
#include "kov/partition_sort.h"
#include "kovlxsystem.h"
#include "kov/legacy.h"

// ========================================================== record sorts

namespace {

// Deferred parts of alibar and alibor (first and last record).
constexpr int kParts = 19;
int32_t part_first[kParts], part_last[kParts];

// Quicksort on whole records 1..n with the first record of each part as
// pivot. key(i) is the key of record i, move(from, to) copies a record,
// save(i) / restore(i) keep the pivot aside. 1 when a part could not be
// deferred (a table beyond what the part stack holds): the records are all
// there, not all in order.
template <typename Key, typename Move, typename Save, typename Restore>
int32_t first_pivot_sort(int32_t n, Key key, Move move, Save save, Restore restore) {
  int32_t depth = 0, f = 1, l = n;
  for (;;) {
    if (l - f + 1 < 2) {
      if (depth == 0) return 0;
      --depth;
      f = part_first[depth];
      l = part_last[depth];
      continue;
    }
    const double x = key(f);
    save(f);
    int32_t k = f;  // the free slot
    for (int32_t j = l; j > k; --j) {
      if (!(key(j) < x)) continue;
      move(j, k);
      do ++k;
      while (k < j && key(k) <= x);
      if (k == j) break;
      move(k, j);
    }
    restore(k);
    int32_t df, dl;
    if (2 * static_cast<int64_t>(k) < static_cast<int64_t>(f) + l) {
      df = k + 1, dl = l, l = k - 1;
    } else {
      df = f, dl = k - 1, f = k + 1;
    }
    if (dl - df + 1 >= 2) {
      if (depth == kParts) return 1;
      part_first[depth] = df;
      part_last[depth] = dl;
      ++depth;
    }
  }
}

int32_t sort_reals(double* table, int32_t* companion, int32_t n, int32_t key, int32_t l) {
  if (n < 2 || l < 1 || key < 1 || key > l) return 0;
  const std::size_t bytes = static_cast<std::size_t>(l) * 8;
  std::vector<double> pivot(static_cast<std::size_t>(l));
  int32_t pivot_mate = 0;
  auto rec = [&](int32_t i) { return table + static_cast<std::ptrdiff_t>(i - 1) * l; };
  return first_pivot_sort(
      n, [&](int32_t i) { return rec(i)[key - 1]; },
      [&](int32_t from, int32_t to) {
        std::memcpy(rec(to), rec(from), bytes);
        if (companion) companion[to - 1] = companion[from - 1];
      },
      [&](int32_t i) {
        std::memcpy(pivot.data(), rec(i), bytes);
        if (companion) pivot_mate = companion[i - 1];
      },
      [&](int32_t i) {
        std::memcpy(rec(i), pivot.data(), bytes);
        if (companion) companion[i - 1] = pivot_mate;
      });
}

}  // namespace

int32_t alibar(double* table, const int32_t* count, const int32_t* key, const int32_t* l) {
  return sort_reals(table, nullptr, *count, *key, *l);
}

int32_t alibor(double* table, int32_t* companion, const int32_t* count, const int32_t* key, const int32_t* l) {
  return sort_reals(table, companion, *count, *key, *l);
}

int32_t multir(int32_t* table, const int32_t* count, const int32_t* l_, const int32_t* key_count,
               const int32_t* keys) {
  const int32_t n = *count, l = *l_, m = *key_count;
  if (n < 2 || l < 1 || m < 1) return 0;
  for (int32_t i = 0; i < m; ++i)
    if (keys[i] < 1 || keys[i] > l) return 0;
  // Work table: per key level the next record to scan, the last record of
  // the level's run and the run's key value; then the scratch record.
  int32_t type = 2, cells = 3 * m + l, index = 0, handle = 0;
  if (altes(dynar, &type, &cells, &index, &handle) != 0) return 0;
  int32_t* work = reinterpret_cast<int32_t*>(kov::at_elements(dynar, 4 * (static_cast<std::ptrdiff_t>(index) - 1)));
  int32_t* scratch = work + 3 * m;
  auto rec = [&](int32_t i) { return table + static_cast<std::ptrdiff_t>(i - 1) * l; };
  auto sort_run = [&](int32_t first, int32_t last, int32_t level) {
    const int32_t c = last - first + 1;
    sori4(rec(first), &l, &c, &keys[level], scratch);
  };
  kov::sys::multi_key_sort(
      1, n, m, work, [&](int32_t i, int32_t level) { return rec(i)[keys[level] - 1]; }, sort_run);
  detes(&handle);
  return 0;
}

// ----------------------------------------------------------- index sorts

namespace {

// Index sort of entries 0..n-1: get(i) / put(i, v) read and write the
// record number of entry i, key(v) is the key of record v. Parts of up to
// 14 entries by straight insertion (equal keys keep their order), larger
// ones by the shared partition sort.
template <typename Get, typename Put, typename Key>
void index_sort(int32_t n, Get get, Put put, Key key) {
  int32_t pivot = 0;
  kov::sys::partition_sort(
      0, n - 1, [&](int32_t i) { return key(get(i)); }, [&](int32_t from, int32_t to) { put(to, get(from)); },
      [&](int32_t i) { pivot = get(i); }, [&](int32_t i) { put(i, pivot); },
      [&](int32_t f, int32_t l) {
        for (int32_t i = f + 1; i <= l; ++i) {
          const int32_t v = get(i);
          const auto kv = key(v);
          int32_t j = i;
          for (; j > f && key(get(j - 1)) > kv; --j) put(j, get(j - 1));
          put(j, v);
        }
      },
      14);
}

}  // namespace

int32_t suri2(int16_t* rows, const int32_t* l_, const int32_t* count, const int32_t* key, const int32_t* index,
              const int32_t* first) {
  const int32_t l = *l_, n = *count, k = *key - 1, x = *index - 1, f = *first;
  if (n < 2 || l < 1) return 0;
  index_sort(
      n, [&](int32_t i) { return static_cast<int32_t>(rows[static_cast<std::ptrdiff_t>(i) * l + x]); },
      [&](int32_t i, int32_t v) { rows[static_cast<std::ptrdiff_t>(i) * l + x] = static_cast<int16_t>(v); },
      [&](int32_t v) { return rows[static_cast<std::ptrdiff_t>(v - f) * l + k]; });
  return 0;
}

int32_t surr8(double* rows, const int32_t* l_, const int32_t* count, const int32_t* key, const int32_t* index,
              const int32_t* first) {
  const int32_t l = *l_, n = *count, k = *key - 1, x = *index - 1, f = *first;
  if (n < 2 || l < 1) return 0;
  // The index column is word x (0-based) of the record seen as 4-byte words.
  auto at = [&](int32_t i) { return (static_cast<std::size_t>(i) * l) * 8 + 4 * static_cast<std::size_t>(x); };
  index_sort(
      n, [&](int32_t i) { return kov::load<int32_t>(rows, at(i)); },
      [&](int32_t i, int32_t v) { kov::store<int32_t>(rows, at(i), v); },
      [&](int32_t v) { return rows[static_cast<std::ptrdiff_t>(v - f) * l + k]; });
  return 0;
}

// ============================================== repeated and merged records

int32_t tassi4(const int32_t* table, const int32_t* l_, const int32_t* count, const int32_t* key, int32_t* output,
               int32_t* kept, int32_t* status) {
  const int32_t l = *l_, n = *count, k = *key;
  *status = 0;
  if (k < 1 || k > l || n < 1) {
    *status = 4;
    return 0;
  }
  const std::size_t bytes = static_cast<std::size_t>(l) * 4;
  std::memmove(output, table, bytes);
  int32_t last = table[k - 1], out = 1;
  for (int32_t i = 2; i <= n; ++i) {
    const int32_t* r = table + static_cast<std::ptrdiff_t>(i - 1) * l;
    if (r[k - 1] == last) continue;
    last = r[k - 1];
    std::memmove(output + static_cast<std::ptrdiff_t>(out) * l, r, bytes);
    ++out;
  }
  *kept = out;
  return 0;
}

int32_t tasses(kov_record_test test, kov_record_combine combine, kov_record_close close, double* table,
               const int32_t* l_, int32_t* count) {
  const int32_t l = *l_, n = *count;
  if (n <= 1 || l < 1) return 0;
  auto rec = [&](int32_t i) { return table + static_cast<std::ptrdiff_t>(i - 1) * l; };
  int32_t k = 1;
  for (int32_t j = 2; j <= n; ++j) {
    if ((test(rec(k), rec(j)) & 1) == 0) {
      // The caller sees copies of the loop counter and the count.
      const int32_t jj = j, nn = n;
      combine(rec(k), rec(j), &jj, &nn);
    } else {
      close(rec(k));
      ++k;
      if (k != j) std::memmove(rec(k), rec(j), static_cast<std::size_t>(l) * 8);
    }
  }
  *count = k;
  return 0;
}

// ================================================= reversal and reshaping

int32_t invtal(const void* table, const int32_t* bytes, const int32_t* count, void* output) {
  const int32_t b = *bytes, n = *count;
  if (n <= 0 || b <= 0) return 0;
  const std::size_t rb = static_cast<std::size_t>(b), total = rb * static_cast<std::size_t>(n);
  const unsigned char* in = static_cast<const unsigned char*>(table);
  unsigned char* out = static_cast<unsigned char*>(output);
  if (n == 1) {
    std::memmove(out, in, rb);
    return 0;
  }
  if (in == out) {
    std::vector<unsigned char> t(rb);
    for (std::size_t i = 0, j = static_cast<std::size_t>(n) - 1; i < j; ++i, --j) {
      std::memcpy(t.data(), out + i * rb, rb);
      std::memcpy(out + i * rb, out + j * rb, rb);
      std::memcpy(out + j * rb, t.data(), rb);
    }
    return 0;
  }
  // Tables that overlap otherwise are read from a copy.
  std::vector<unsigned char> copy;
  if (out < in + total && in < out + total) {
    copy.assign(in, in + total);
    in = copy.data();
  }
  for (std::size_t i = 0; i < static_cast<std::size_t>(n); ++i)
    std::memcpy(out + i * rb, in + (static_cast<std::size_t>(n) - 1 - i) * rb, rb);
  return 0;
}

namespace {

void reshape(double* table, int32_t a, int32_t b, int32_t n, bool all, int64_t shift) {
  if (a == b || a < 1 || b < 1 || n < 1) return;
  const int32_t from = all ? 1 : 2;
  auto src = [&](int32_t i) { return table + static_cast<std::ptrdiff_t>(i - 1) * a; };
  if (b < a) {
    for (int32_t i = from; i <= n; ++i)
      std::memmove(table + (static_cast<std::ptrdiff_t>(i - 1) * b - shift), src(i), static_cast<std::size_t>(b) * 8);
  } else {
    for (int32_t i = n; i >= from; --i)
      std::memmove(table + (static_cast<std::ptrdiff_t>(i - 1) * b + shift), src(i), static_cast<std::size_t>(a) * 8);
  }
}

}  // namespace

int32_t rear(double* table, const int32_t* a, const int32_t* b, const int32_t* count) {
  reshape(table, *a, *b, *count, false, 0);
  return 0;
}

int32_t reas(double* table, const int32_t* a, const int32_t* b, const int32_t* count, const int32_t* shift) {
  reshape(table, *a, *b, *count, true, *shift);
  return 0;
}

int32_t memtab(const int32_t* value, const int32_t* list, const int32_t* n) {
  for (int32_t i = 0; i < *n; ++i)
    if (list[i] == *value) return kov::kTrue;
  return kov::kFalse;
}

// ======================================================== table growth

namespace {

// Descriptor words.
constexpr int kHandle = 0, kPosition = 1, kCapacity = 2, kInUse = 3, kType = 4;

int32_t sorall_fail(int32_t* status, int32_t code) {
  *status = 36;
  bftier(&code, "SORALL  ", 8);
  return kov::kTrue;
}

}  // namespace

int32_t sorall(void* base, int32_t* d, const int32_t* n_, const int32_t* extra, int32_t* status) {
  *status = 0;
  if (d[kCapacity] < 0 || d[kInUse] < 0) return sorall_fail(status, 1);
  const int32_t n = *n_;
  if (n <= d[kCapacity]) return kov::kFalse;
  const int32_t type = d[kType];
  const int64_t size = type >= 0 ? (type < 31 ? int64_t{1} << type : INT64_MAX) : -static_cast<int64_t>(type);
  const bool held = d[kHandle] != 0;
  int32_t index = 0, handle = d[kHandle];
  int32_t got = 0;
  const int64_t wide = static_cast<int64_t>(n) + *extra;
  if (*extra > 0 && wide <= INT32_MAX) {
    const int32_t c = static_cast<int32_t>(wide);
    if (altes(base, &type, &c, &index, &handle) == 0) got = c;
  }
  if (got == 0) {
    if (altes(base, &type, &n, &index, &handle) != 0) return sorall_fail(status, 2);
    got = n;
  }
  if (!held) {
    // The elements in use move from where the descriptor placed them.
    const int64_t used = std::min(d[kInUse], d[kCapacity]);
    const int64_t nbytes = used * size;
    if (used > 0 && nbytes <= INT32_MAX) {
      const int32_t c = static_cast<int32_t>(nbytes);
      const unsigned char* from = static_cast<unsigned char*>(base) + static_cast<std::ptrdiff_t>(d[kPosition]) * size;
      unsigned char* to = static_cast<unsigned char*>(base) + (static_cast<std::ptrdiff_t>(index) - 1) * size;
      crccop(from, &c, to);
    }
  }
  d[kHandle] = handle;
  d[kCapacity] = got;
  d[kPosition] = index - 1;
  return kov::kFalse;
}

int32_t soral2(void* base, int32_t* d, const int32_t* n, const int32_t* extra, int32_t* status) {
  d[kPosition] -= 1;
  if (kov::is_true(sorall(base, d, n, extra, status))) {
    // The caller keeps a descriptor it can still use.
    d[kPosition] += 1;
    int32_t code = 1;
    bftier(&code, "SORAL2;", 7);
    return kov::kTrue;
  }
  d[kPosition] += 1;
  return kov::kFalse;
}

// ============================================ flags and display switches

int32_t lsotmp(void) {
  // decalv words 1 and 4: the area's offset in 8-byte and in 1-byte units.
  const int32_t words = kov::shw::decalv_word(kov::shw::kDecalvWords8), bytes = kov::shw::decalv_word(kov::shw::kDecalvBytes);
  if (words == 0 && bytes == 0) return kov::kFalse;  // start-up has not made it
  const unsigned char* flag = &kov::shw::state_byte(kov::shw::kStateTemporaryByte);
  if (!kov::in_arena(flag)) return kov::kFalse;
  return (*flag & 1) != 0 ? kov::kTrue : kov::kFalse;
}

namespace {

// A text equals an 8-character keyword when it matches it with blanks
// padding the shorter one.
bool keyword(const char* text, int32_t len, const char* word8) {
  const int32_t n = std::max(len, 8);
  for (int32_t i = 0; i < n; ++i) {
    const char a = i < len ? text[i] : ' ';
    const char b = i < 8 ? word8[i] : ' ';
    if (a != b) return false;
  }
  return true;
}

struct Switch {
  const char* name;
  int32_t bit;    // lowest bit
  int32_t width;  // 1 or 2 bits
  int32_t max;    // largest value that may be written
  bool inverted;
  int32_t bad_value, bad_mode;  // codes
};

constexpr Switch kSwitches[] = {
    {"STANDARD", 6, 1, 1, false, 3, 4},  {"PARTICIP", 7, 1, 1, true, 3, 4},   {"WIREFRAM", 12, 1, 1, false, 3, 4},
    {"HLCHOOSE", 13, 1, 1, false, 3, 4}, {"HLTEXTUR", 8, 2, 3, false, 5, 6}, {"HLTHICKN", 10, 2, 2, false, 7, 8},
};

}  // namespace

int32_t solrdk(const int32_t* mode, int32_t* word, const char* family, const char* option, int32_t* value,
               int32_t* status, int32_t family_len, int32_t option_len) {
  *status = 0;
  int32_t code = 0;
  const Switch* sw = nullptr;
  if (!keyword(family, family_len, "HLR     ")) {
    code = 1;
  } else {
    for (const Switch& s : kSwitches)
      if (keyword(option, option_len, s.name)) sw = &s;
    if (!sw) code = 8;
  }
  if (sw) {
    const uint32_t mask = ((1u << sw->width) - 1) << sw->bit;
    const uint32_t w = static_cast<uint32_t>(*word);
    if (*mode == 1) {
      int32_t v = static_cast<int32_t>((w & mask) >> sw->bit);
      if (sw->inverted) v = 1 - v;
      *value = v;
    } else if (*mode == 2) {
      if (*value < 0 || *value > sw->max) {
        code = sw->bad_value;
        *status = 228;
      } else {
        const uint32_t v = static_cast<uint32_t>(sw->inverted ? 1 - *value : *value);
        *word = static_cast<int32_t>((w & ~mask) | (v << sw->bit));
      }
    } else {
      code = sw->bad_mode;
    }
  }
  if (code == 1 || code == 4 || code == 6 || code == 8) *status = 256;
  if (*status == 0) return kov::kFalse;
  bftier(&code, "SOLRDK ", 7);
  return kov::kTrue;
}

int32_t solsvs(const int32_t* mode, const char* family, const char* option, int32_t* value, int32_t* status,
               int32_t family_len, int32_t option_len) {
  *status = 0;
  int32_t code = 0;
  if (keyword(option, option_len, "STANDARD")) {
    code = 2;
    *status = 256;
  } else {
    // The display-mode word of the current model's area in `ges`.
    int32_t& shared = kov::shw::model_word_at_byte(kov::shw::kModelDisplayModeByte);
    int32_t copy = shared;
    if (kov::is_true(solrdk(mode, &copy, family, option, value, status, family_len, option_len)))
      code = 1;
    else if (*mode == 2)
      shared = copy;
  }
  if (*status == 0) return kov::kFalse;
  bftier(&code, "SOLSVS ", 7);
  return kov::kTrue;
}
