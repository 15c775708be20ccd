// Selection in a solid's tree record (packed pre-order entries of 24 bytes:
// subtree size, son count, node word, mark, element, placement number):
// a son of an entry, a son of the root, and the elements of a branch up
// to a mark with their placements. Also the element kind classes and
// three small logical tests on elements.
#include <algorithm>
#include <cstring>

#include "kov/fail.h"
#include "kovcdbentity.h"
#include "kovlxgutil.h"
#include "kovlxsystem.h"
#include "kovmaths_core.h"
#include "kovsolidtree.h"
#include "records_layout.h"

namespace {

using namespace kov::st;

constexpr const char* kCsgxpa = "CSGXPA  ";
constexpr const char* kCsgxi0 = "CSGXI0  ";
constexpr const char* kCsgxf0 = "CSGXF0  ";

// Entry i (from 1) of a tree record.
struct Tree {
  const int16_t* h;
  int32_t size(int32_t i) const { return h[12 * (i - 1)]; }
  int32_t sons(int32_t i) const { return h[12 * (i - 1) + 1]; }
  int32_t mark(int32_t i) const { return h[12 * (i - 1) + 3]; }
  // Halves 3 and 4 read as one 32-bit integer.
  int32_t word(int32_t i) const { return kov::load<int32_t>(h, 24u * static_cast<unsigned>(i - 1) + 4u); }
  int32_t element(int32_t i) const { return kov::load<int32_t>(h, 24u * static_cast<unsigned>(i - 1) + 16u); }
  int32_t placement(int32_t i) const { return kov::load<int32_t>(h, 24u * static_cast<unsigned>(i - 1) + 20u); }
  int32_t count() const { return size(1); }
};

// The (mask, value) pairs of the 36 classes: a directory of (count, first
// pair) and the pairs; classes 32 and 35 reuse the pairs of 5 and 9, and
// of 12 and 13.
struct Pair {
  uint32_t mask, value;
};
constexpr Pair kPairs[35] = {
    {0xF, 0x0},         {0xF, 0x4},         {0xF, 0x8},         {0xF, 0xD},         {0xF, 0xA},
    {0x7F, 0x13},       {0xF, 0x2},         {0xF, 0x3},         {0x7F, 0x3},        {0x7F, 0x43},
    {0x7F, 0x53},       {0x7F, 0x23},       {0x8B, 0x80},       {0x100, 0x100},     {0x20B, 0x200},
    {0x40F, 0x402},     {0x80F, 0x802},     {0x300F, 0x3},      {0x300F, 0x1003},   {0x300F, 0x2003},
    {0x300F, 0x3003},   {0x10000, 0x10000}, {0x20000, 0x20000}, {0x40000, 0x40000}, {0x80000, 0x80000},
    {0x100000, 0x100000}, {0x200000, 0x200000}, {0x400000, 0x400000}, {0x470000, 0x0}, {0xF, 0xF},
    {0xB, 0x0},         {0x400F, 0x400A},   {0x407F, 0x4013},   {0x8000, 0x8000},   {0xFF, 0x83},
};
struct Directory {
  int8_t count, first;  // first: index into kPairs
};
// Class 9's pair stands right after class 5's, and class 13's right after
// class 12's, so that classes 32 and 35 take two consecutive pairs.
constexpr Directory kClasses[36] = {
    {1, 0},  {1, 1},  {1, 2},  {1, 3},  {1, 4},  {1, 6},  {1, 7},  {1, 8},  {1, 5},  {1, 9},  {1, 10}, {1, 11},
    {1, 12}, {1, 13}, {1, 14}, {1, 15}, {1, 16}, {1, 17}, {1, 18}, {1, 19}, {1, 20}, {1, 21}, {1, 22}, {1, 23},
    {1, 24}, {1, 25}, {1, 26}, {1, 27}, {1, 28}, {1, 29}, {1, 30}, {2, 4},  {2, 31}, {1, 33}, {2, 11}, {1, 34},
};

}  // namespace

int32_t lsotyp(const int32_t* klass, const int32_t* word) {
  if (*klass < 1 || *klass > 36) return 0;
  const Directory& d = kClasses[*klass - 1];
  const uint32_t w = static_cast<uint32_t>(*word);
  for (int32_t k = 0; k < d.count; ++k) {
    const Pair& p = kPairs[d.first + k];
    if ((w & p.mask) == p.value) return 1;
  }
  return 0;
}

int32_t lsofil(const int32_t* bit, const int32_t* set) {
  // A bit outside the set is not read: it counts as clear.
  if (*bit < 0 || *bit > 255) return 1;
  const uint32_t word = static_cast<uint32_t>(set[*bit / 32]);
  return (word >> (31 - *bit % 32) & 1u) == 0 ? 1 : 0;
}

int32_t lsoiao(const int32_t* element) {
  int32_t type = 0, subtype = 0;
  lectyp(element, &type, &subtype);
  if (type == 18) return subtype == 0 || subtype == 1 || subtype == 3 ? 1 : 0;
  if (type != 24) return 0;
  if (subtype == 4 || subtype == 103 || subtype == 101) return 1;
  if (subtype < 1 || subtype > 3) return 0;
  const int32_t code = 126, zero = 0;
  int32_t found = 0, next = 0;
  if (recchn(element, &code, &found) != 0) return 1;
  return lecchn(&code, element, &zero, &next) != 0 ? 1 : 0;
}

int32_t lsoass(const int32_t* element, const int32_t* type, const int32_t* unused, const int32_t* options) {
  (void)unused;
  const int32_t m = *options;
  int32_t result = (m & 1) != 0 ? lsoiao(element) : 0;
  if ((m & 7) == 7) {
    result |= *type == 17 ? 1 : 0;
  } else if (*type == 17 && (m & 6) != 0) {
    const int32_t kind = 11;
    int32_t flag = 0, st = 0;
    const bool failed = csglcs(element, &kind, &flag, &st) != 0 || st != 0;
    if ((m & 2) != 0) result |= (failed ? 0 : flag) == 0 ? 1 : 0;
    if ((m & 4) != 0) result |= (failed ? 1 : flag) != 0 ? 1 : 0;
  }
  if ((m & 8) != 0) result |= *type == 7 ? 1 : 0;
  return result;
}

int32_t csgxpa(const int16_t* tree, const int32_t* i, const int32_t* k, int32_t* number, int32_t* entry,
               int32_t* status) {
  *status = 0;
  *number = *entry = 0;
  const Tree t{tree};
  const int32_t n = t.count();
  if (*k < 0 || *i < 1 || *i > n) return kov::fail(status, 186, 186 + 1000, kCsgxpa);
  if (*k >= t.sons(*i)) return 0;
  const int32_t end = std::min(*i + t.size(*i), n + 1);
  int32_t s = *i + 1;
  for (int32_t j = 1; s < end; ++j) {
    if (j == *k + 1) {
      *number = j;
      *entry = s;
      return 0;
    }
    if (t.size(s) < 1) break;
    s += t.size(s);
  }
  return kov::fail(status, 186, 186 + 2000, kCsgxpa);
}

int32_t csgxi0(const int16_t* tested, const int16_t* tree, const int32_t* k, int32_t* entry, int32_t* status) {
  *status = 0;
  *entry = 0;
  const Tree t{tree};
  if (t.count() < 2) return kov::fail(status, 302, 302 + 1000, kCsgxi0);
  const int32_t word = kov::load<int32_t>(tested, 4), klass = 31;
  if (lsotyp(&klass, &word) == 0) return kov::fail(status, 27, 27 + 2000, kCsgxi0);
  const int32_t root = 1, before = *k - 1;
  int32_t number = 0, st = 0;
  if (csgxpa(tree, &root, &before, &number, entry, &st) != 0) return kov::fail(status, 186, 186 + 3000, kCsgxi0);
  if (number != *k) {
    *entry = 0;
    return kov::fail(status, 186, 186 + 4000, kCsgxi0);
  }
  return 0;
}

int32_t csgxf0(const int32_t* tree_words, const int16_t* tree, const double* matrices, const int8_t* wanted,
               const int32_t* k, const int32_t* limit, const int32_t* options, const int32_t* mode,
               const double* extra, void* base1, int32_t* list, void* base2, int32_t* matrix_list, int32_t* status) {
  (void)tree_words;
  *status = 0;
  const int32_t empty_list[5] = {0, 0, 1, 0, 3}, empty_matrices[5] = {0, 0, 1, 0, -96};
  std::memcpy(list, empty_list, sizeof empty_list);
  if (*wanted) std::memcpy(matrix_list, empty_matrices, sizeof empty_matrices);
  auto fail = [&](int32_t code, int32_t step) {
    if (list[kDescHandle] != 0) detes(&list[kDescHandle]);
    std::memcpy(list, empty_list, sizeof empty_list);
    if (*wanted) {
      if (matrix_list[kDescHandle] != 0) detes(&matrix_list[kDescHandle]);
      std::memcpy(matrix_list, empty_matrices, sizeof empty_matrices);
    }
    return kov::fail(status, code, code + 1000 * step, kCsgxf0);
  };
  const Tree t{tree};
  const int32_t n = t.count();
  // One selection byte per entry, in a cleared work table of its own that
  // every path gives back.
  const int32_t bytes = 0, entries = n < 1 ? 1 : n;
  int32_t table = 0, first = 0;
  if (altes(dynar, &bytes, &entries, &first, &table) != 0) return fail(36, 1);
  struct Selection {
    int32_t* table;
    ~Selection() { detes(table); }
  } release{&table};
  unsigned char* const bytes_of = element_at(dynar, first, 1, 1);
  std::memset(bytes_of, 0, static_cast<size_t>(entries));
  // Entry e's byte.
  const auto selected = [bytes_of](int32_t e) -> unsigned char& { return bytes_of[e - 1]; };
  if (n < 1) return fail(186, 2);
  // The start entry.
  int32_t s = 0;
  if (*k == 0) {
    for (int32_t e = 2; e <= n && s == 0; e += t.size(e)) {
      const int32_t next = e + t.size(e);
      if (t.mark(e) <= *limit && (next > n || t.mark(next) > *limit)) s = e;
      if (t.size(e) < 1) break;
    }
    if (s == 0) return fail(186, 2);
  } else {
    const int32_t root = 1, before = *k - 1;
    int32_t number = 0, st = 0;
    if (csgxpa(tree, &root, &before, &number, &s, &st) != 0) return fail(st, 3);
    if (number != *k) return fail(186, 4);
  }
  const int32_t end = std::min(s + t.size(s), n + 1);  // first entry past s's subtree
  if ((*options & 16) != 0) selected(s) = 1;
  // Down the latest branch within the mark limit to the target.
  int32_t target = 0;
  for (int32_t i = s; i < end && t.mark(i) <= *limit && target == 0;) {
    const int32_t sibling = i + (t.size(i) < 1 ? 1 : t.size(i));
    if (sibling < end && t.mark(sibling) <= *limit) {
      i = sibling;
    } else if (t.sons(i) == 0 || i + 1 >= end || t.mark(i + 1) > *limit) {
      target = i;
    } else {
      if ((*options & 8) != 0 && i != s) selected(i) = 1;
      i = i + 1;
    }
  }
  if (target == 0) return fail(186, 5);
  if ((*options & 4) != 0) selected(target) = 1;
  const int32_t klass = 7;
  for (int32_t e = s + 1; e < end; ++e) {
    if (e == target) continue;
    if ((*options & 2) != 0 && t.sons(e) > 0) selected(e) = 1;
    const int32_t word = t.word(e);
    if ((*options & 1) != 0 && t.sons(e) == 0 && lsotyp(&klass, &word)) selected(e) = 1;
  }
  int32_t count = 0;
  for (int32_t e = s; e < end; ++e) count += selected(e);
  if (count == 0) return fail(186, 8);
  // Every list gets a table of its own, even for one element: the base
  // array's first element may be anyone's data.
  const int32_t eight = 3, ninety_six = -96;
  if (altes(base1, &eight, &count, &list[kDescIndex], &list[kDescHandle]) != 0) return fail(36, 6);
  list[kDescIndex] -= 1;
  list[kDescCapacity] = list[kDescCount] = count;
  if (*wanted) {
    if (altes(base2, &ninety_six, &count, &matrix_list[kDescIndex], &matrix_list[kDescHandle]) != 0)
      return fail(36, 7);
    matrix_list[kDescIndex] -= 1;
    matrix_list[kDescCapacity] = matrix_list[kDescCount] = count;
  }
  int32_t j = 0;
  for (int32_t e = s; e < end; ++e) {
    if (!selected(e)) continue;
    ++j;
    unsigned char* item = element_at(base1, list[kDescIndex] + 1, j, 8);
    kov::store<int32_t>(item, 0, t.element(e));
    kov::store<int32_t>(item, 4, 0);
    if (!*wanted) continue;
    double* m = reinterpret_cast<double*>(element_at(base2, matrix_list[kDescIndex] + 1, j, 96));
    const int32_t p = t.placement(e);
    if (*mode == 0) {
      if (p == 0) continue;
      std::memcpy(m, matrices + 12 * (p - 1), 12 * sizeof(double));
    } else if (p == 0) {
      std::memcpy(m, extra, 12 * sizeof(double));
    } else {
      fmat4(matrices + 12 * (p - 1), extra, m);
    }
    kov::store<int32_t>(item, 4, j);
  }
  return 0;
}
