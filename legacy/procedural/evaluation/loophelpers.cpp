// Small services of the loop building: operands inserted into an origin
// list below one of its items, the linked elements of an element filtered
// by link kind and solid kind, and the point paths that the first
// operation of a solid using a point path pairs with it.
#include <cstdint>
#include <cstring>
#include <vector>

#include "kov/sharedwords.h"
#include "history_tables.h"
#include "kovevaluation.h"

namespace {

using namespace kov::hist;

// An origin item: five 4-byte integers (path stack, depth, size, reference
// stack, point path).
constexpr int32_t kItemBytes = 20;
constexpr int32_t kDepth = 2, kSize = 3;

int32_t origin_word(void* base, const int32_t* d, int32_t item, int32_t w) {
  return kov::load<int32_t>(at(base, d[kIndex], item, kItemBytes), 4u * static_cast<unsigned>(w - 1));
}
void set_origin_word(void* base, const int32_t* d, int32_t item, int32_t w, int32_t v) {
  kov::store<int32_t>(at(base, d[kIndex], item, kItemBytes), 4u * static_cast<unsigned>(w - 1), v);
}

constexpr int32_t kSortNode = 97, kConstructionLink = 6;
constexpr int32_t kOperationRecord = 224;

bool operation_kind(int32_t kind) {
  switch (kind) {
    case 26: case 28: case 30: case 32: case 36: case 38: case 40: case 42: case 44:
      return true;
    default:
      return false;
  }
}

}  // namespace

KOV_API int32_t sorgre(const int32_t* kind, const int32_t* n, void* b1, const int32_t* d1, void* b2,
                       const int32_t* d2, void* b3, const int32_t* d3, void* tbase, int32_t* tdesc,
                       int32_t* status) {
  *status = 0;
  const char* name = "SORGRE ;";
  const int32_t c = tdesc[kCount], m = d1[kCount], i = *n;
  // The caller makes room for the new items; an item outside the list or
  // a list without that room is refused rather than written past.
  if (i < 1 || i > c || c + m > tdesc[kCapacity]) return fail_at(status, 256, 1, name), 0;
  if (m <= 0) return 0;
  const int32_t depth = origin_word(tbase, tdesc, i, kDepth);
  // The items behind i move down by m.
  std::vector<unsigned char> behind(static_cast<std::size_t>(c - i) * kItemBytes);
  if (!behind.empty()) std::memcpy(behind.data(), at(tbase, tdesc[kIndex], i + 1, kItemBytes), behind.size());
  for (int32_t k = 1; k <= m; ++k) {
    unsigned char* r = at(tbase, tdesc[kIndex], i + k, kItemBytes);
    std::memset(r, 0, kItemBytes);
    kov::store<int32_t>(r, 0, get4(b1, d1[kIndex], k));
    kov::store<int32_t>(r, 4, depth + 1);
    kov::store<int32_t>(r, 8, 1);
    if (*kind == -5) {
      kov::store<int32_t>(r, 12, k <= d2[kCount] ? get4(b2, d2[kIndex], k) : 0);
      kov::store<int32_t>(r, 16, k <= d3[kCount] ? get4(b3, d3[kIndex], k) : 0);
    }
  }
  if (!behind.empty()) std::memcpy(at(tbase, tdesc[kIndex], i + m + 1, kItemBytes), behind.data(), behind.size());
  tdesc[kCount] = c + m;
  // Item i and its ancestors (the nearest earlier item of each smaller
  // depth) hold m more; earlier items of the same or a greater depth are
  // siblings or their subtrees and keep their sizes.
  set_origin_word(tbase, tdesc, i, kSize, origin_word(tbase, tdesc, i, kSize) + m);
  int32_t below = depth;
  for (int32_t k = i - 1; k >= 1 && below > 1; --k) {
    const int32_t d = origin_word(tbase, tdesc, k, kDepth);
    if (d >= below) continue;
    set_origin_word(tbase, tdesc, k, kSize, origin_word(tbase, tdesc, k, kSize) + m);
    below = d;
  }
  return 0;
}

KOV_API int32_t sorcfs(const int32_t* element, const int32_t* mode, void* base, int32_t* desc, int32_t* others,
                       int32_t* status) {
  *status = 0;
  *others = 0;
  desc[kCount] = 0;
  const char* name = "SORCFS ;";
  int32_t u = 0;
  lectp0(element, &u);
  if (u <= 0) return 0;
  std::vector<int32_t> codes(static_cast<std::size_t>(u)), sons(static_cast<std::size_t>(u));
  if (u == 1) {
    // One linked element lies at element 1 of the caller's base.
    release(desc);
    desc[kIndex] = 1;
    desc[kCapacity] = 1;
  } else if (desc[kCapacity] < u) {
    release(desc);
    const int32_t four = 2;
    if (altes(base, &four, &u, &desc[kIndex], &desc[kHandle]) != 0) return fail_at(status, 36, 3, name), 0;
    desc[kCapacity] = u;
  }
  if (desc[kKind] == 0) desc[kKind] = 2;
  for (int32_t k = 1; k <= desc[kCapacity]; ++k) put4(base, desc[kIndex], k, 0);
  int32_t count = u;
  lectp2(element, &count, codes.data(), sons.data());
  for (int32_t k = 0; k < count; ++k) {
    int32_t type = 0, s = 0;
    lectyp(&sons[static_cast<std::size_t>(k)], &type, &s);
    const bool sort = s == kSortNode;
    bool take = false, counted = false;
    if (codes[static_cast<std::size_t>(k)] == kConstructionLink) {
      switch (*mode) {
        case 0: take = !sort; break;
        case 1: take = counted = sort; break;
        default: take = true; counted = sort; break;
      }
    } else {
      take = *mode > 0 && *mode != 3;
      counted = true;
    }
    if (take) put4(base, desc[kIndex], ++desc[kCount], sons[static_cast<std::size_t>(k)]);
    if (counted) ++*others;
  }
  return 0;
}

KOV_API int32_t sosilo(const int32_t* node, const int32_t* element, int32_t* d1, void* b1, int32_t* d2, void* b2,
                       int32_t* status) {
  *status = 0;
  const char* name = "SOSILO ;";
  d1[kKind] = 2;
  d2[kKind] = 2;
  int32_t e = 0, st = 0;
  const auto failed = [&](int32_t code, int32_t step) {
    release(d1);
    release(d2);
    return fail_at(status, code, step, name), 0;
  };
  if (giucnz(element, &e, &st) != 0) return failed(27, 4);
  // The node's construction steps: a single one comes back in place at
  // element 1 of the base, several in a work table of `data`.
  int32_t linked[5] = {0, 1, 0, 0, 2}, others = 0, u = 0, single = 0;
  lectp0(node, &u);
  void* lbase = u > 1 ? static_cast<void*>(data) : static_cast<void*>(&single);
  const int32_t zero = 0;
  sorcfs(node, &zero, lbase, linked, &others, &st);
  if (st != 0) return failed(st, 5);
  std::vector<int32_t> users;
  for (int32_t k = 1; k <= linked[kCount]; ++k) users.push_back(get4(lbase, linked[kIndex], k));
  release(linked);
  struct Match {
    int32_t user, position;
  };
  std::vector<Match> matches;
  for (int32_t user : users) {
    int32_t type = 0, kind = 0, code = 0, position = 0;
    lectyp(&user, &type, &kind);
    if (type != 255 || !operation_kind(kind)) continue;
    if (lecnu2(&user, &e, &code, &position) != 0) continue;
    matches.push_back({user, position});
  }
  for (const Match& match : matches) {
    int32_t address = 0, words = 0;
    // A record too short to hold a has none; one that holds a but no items
    // is still the one examined.
    if (adres1(&match.user, &kOperationRecord, &address, &words) != 0 || words < 2) continue;
    const double* r = kov::shw::record(address);
    const auto half = [&](int32_t h) { return static_cast<int32_t>(kov::load<int16_t>(r, 2u * static_cast<unsigned>(h))); };
    const int32_t a = half(7), b = half(3);
    if (a == 0) continue;
    for (int32_t item = b - a + 1; item <= b; ++item) {
      if (item < 1) continue;
      const int32_t h = 12 + 3 * (item - 1);
      // An item that leaves the record ends the list.
      if (h + 2 >= 4 * words) break;
      if (half(h + 1) != match.position) continue;
      const int32_t at_position = half(h + 2);
      int32_t parameter = 0, id = 0;
      lecpa2(&match.user, &at_position, &parameter);
      if (giurec(&parameter, &id, &st) != 0) return failed(27, 7);
      if (!grow(b1, d1, d1[kCount] + 1, 10)) return failed(36, 8);
      if (!grow(b2, d2, d2[kCount] + 1, 10)) return failed(36, 9);
      put4(b1, d1[kIndex], ++d1[kCount], id);
      put4(b2, d2[kIndex], ++d2[kCount], 1);
    }
    break;
  }
  return 0;
}
