// The decoding of a profile node's contours for the exact generators: the
// contours are analysed one by one by the topology library, which orders
// and orients each contour's curves, and its answers are placed in four
// tables of the caller's base array.
#include <algorithm>

#include "kov/lxsyscomd.h"
#include "kovcdbentity.h"
#include "kovevaluation.h"
#include "kovlxsystem.h"
#include "kovsolidtree.h"
#include "kovtopology.h"
#include "tablewords.h"

namespace {

// Descriptor words: allocation handle, element index, capacity, count.
constexpr int kHandle = 0, kIndex = 1, kCapacity = 2, kCount = 3;

int32_t trace(int32_t* status, int32_t code, int32_t step, const char* name) {
  kov::solidtree::fail_at(status, code, step, name);
  return 0;
}

// Element k (from 1) of a table whose index is 0-based.
int32_t* at(void* base, const int32_t* desc, int32_t k) { return static_cast<int32_t*>(base) + desc[kIndex] + k - 1; }

// A table of 4-byte integers of the given capacity, cleared, its index
// made 0-based. False when refused.
bool take(void* base, int32_t* desc, int32_t capacity) {
  const int32_t kind = 2;
  desc[kCapacity] = capacity;
  if (altes(base, &kind, &desc[kCapacity], &desc[kIndex], &desc[kHandle]) != 0) {
    desc[kHandle] = desc[kIndex] = desc[kCapacity] = 0;
    return false;
  }
  desc[kIndex] -= 1;
  std::fill_n(at(base, desc, 1), capacity, 0);
  return true;
}

}  // namespace

int32_t dcdfcs(const int32_t* node_id, const int32_t* selector, const int32_t* argument, void* base, int32_t* a,
               int32_t* b, int32_t* c, int32_t* d, int32_t* status) {
  *status = 0;
  for (int32_t* desc : {a, b, c, d}) std::fill_n(desc, 4, 0);
  // The two local tables of the profile reader (five words: the fifth
  // the element kind), given back on every path.
  int32_t counts[5] = {0, 1, 0, 0, 2}, curves[5] = {0, 1, 0, 0, 2};
  auto leave = [&](int32_t code, int32_t step) {
    if (counts[kHandle] != 0) detes(&counts[kHandle]);
    if (curves[kHandle] != 0) detes(&curves[kHandle]);
    if (code != 0) trace(status, code, step, "DCDFCS;");
    return 0;
  };
  int32_t node = 0, st = 0;
  if (giucnz(node_id, &node, &st) != 0) return leave(27, 1);
  int32_t found = 0, n = 0;
  soclpg(&node, selector, &found, &n, data, counts, data, curves, &st);
  if (st != 0) return leave(st, 2);
  // The reader's tables are 1-based: element k at index + k - 2.
  const int32_t total = curves[kCount];
  // An open chain counts no closed contour, yet its curves are one
  // contour of the decode, analysed as an open chain (the topology
  // library's analysis argument 1): the reader's count table holds their
  // number.
  const bool open = n == 0 && total > 0;
  if (open) n = 1;
  const int32_t open_chain = 1;
  int32_t* elements = total > 0 ? static_cast<int32_t*>(static_cast<void*>(data)) + curves[kIndex] - 1 : nullptr;
  const int32_t* per_contour =
      n > 0 ? static_cast<int32_t*>(static_cast<void*>(data)) + counts[kIndex] - 1 : nullptr;
  int32_t m = 0;
  if (prxmjo(elements, &total, &m, &st) != 0) return leave(st, 3);
  if (!take(base, b, m) || !take(base, c, m) || !take(base, d, m) || !take(base, a, std::max(n, 1)))
    return leave(36, 4);
  for (int32_t i = 0; i < total; ++i) {
    int32_t id = 0;
    if (giurec(&elements[i], &id, &st) != 0) return leave(27, 5);
    elements[i] = id;
  }
  int32_t t = 0;
  conana(&n, per_contour, elements, open ? &open_chain : argument, at(base, a, 1), at(base, b, 1), at(base, c, 1), &t, at(base, d, 1),
         &st);
  if (st != 0) return leave(st, 6);
  int32_t sum = 0;
  for (int32_t i = 1; i <= n; ++i) sum += *at(base, a, i);
  a[kCount] = n;
  b[kCount] = c[kCount] = sum;
  d[kCount] = t;
  return leave(0, 0);
}

int32_t conana(const int32_t* n, const int32_t* per_contour, const int32_t* ids, const int32_t* argument, int32_t* a,
               int32_t* b, int32_t* c, int32_t* total, int32_t* d, int32_t* status) {
  *status = 0;
  *total = 0;
  int32_t e = 0, v = 0, t = 0;
  for (int32_t i = 0; i < *n; ++i) {
    int32_t count = 0, st = 0;
    anadom(&per_contour[i], ids + e, argument, &a[i], b + v, c + v, &count, d + t, &st);
    if (st != 0) return trace(status, st, 1, "CONANA;");
    e += per_contour[i];
    v += a[i];
    t += count;
  }
  *total = t;
  return 0;
}
