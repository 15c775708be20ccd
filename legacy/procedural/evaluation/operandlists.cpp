// The operands of an operation face: for one join number of a fillet,
// draft, chamfer, shell, split, thickness or transformation node, the
// sorted positions of the operands its face comes from, read from the
// items of the node's face-count record; and the renumbering of the items
// of kind 10 of a shell or thickness record before they are scanned.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "history_tables.h"
#include "kovevaluation.h"
#include "node_records.h"
#include "operand_items.h"

namespace {

using kov::hist::fail_at;
namespace h = kov::hist;
namespace oi = kov::ev::items;

constexpr int32_t kFill = 26, kDraft = 28, kChamfer = 30, kShell = 32, kSplit = 36, kThickness = 40,
                  kTransform = 44;

bool scanned_kind(int32_t kind) {
  return kind == kFill || kind == kDraft || kind == kChamfer || kind == kShell || kind == kSplit ||
         kind == kThickness || kind == kTransform;
}

// The positions gathered by the scan: a value already taken is not taken
// again, so that the list never holds more than the T items give and fits
// the room made for them.
struct Positions {
  void* base;
  int32_t* d;
  void take(int32_t v) {
    for (int32_t k = 1; k <= d[h::kCount]; ++k)
      if (h::get4(base, d[h::kIndex], k) == v) return;
    if (d[h::kCount] >= d[h::kCapacity]) return;
    h::put4(base, d[h::kIndex], ++d[h::kCount], v);
  }
};

}  // namespace

int32_t sosshl(const int32_t* node, double* copy, const int32_t* length, int32_t* status) {
  *status = 0;
  int32_t c1 = 0, c2 = 0, st = 0;
  sofnct(node, &c1, &c2, &st);
  if (st != 0) return fail_at(status, st, 1, "SOSSHL ;");
  oi::Items items{copy, *length};
  int32_t i = 0;
  for (int32_t k = 1; k <= items.count(); ++k)
    if (items.kind(k) == 10) items.set_link(k, c2 + ++i);
  return 0;
}

int32_t sosjtp(const int32_t* node, const int32_t* join, void* base, int32_t* d, int32_t* status) {
  *status = 0;
  h::reset(d, 1, 1, 2);
  const char* name = "SOSJTP ;";
  std::vector<double> renumbered;
  auto failed = [&](int32_t code, int32_t step) {
    h::release(d);
    fail_at(status, code, step, name);
    return 0;
  };
  const int32_t kind = kov::ev::node_kind(node);
  if (kind < 0) return failed(27, 1);
  if (!scanned_kind(kind)) return failed(27, 2);
  const kov::ev::Record r = kov::ev::record_of(node, kov::ev::kFaceCountRecord);
  if (!r.found()) return failed(202, 3);
  oi::Items items{r.first, r.length};
  if (kind == kShell || kind == kThickness) {
    // The scan reads a renumbered copy; the node's record stays as it is.
    renumbered.assign(r.first, r.first + r.length);
    int32_t st = 0;
    const int32_t units = r.length;
    if (sosshl(node, renumbered.data(), &units, &st) != 0) return failed(st, 9);
    items = oi::Items{renumbered.data(), r.length};
  }
  if (items.format() != 1) return failed(186, 4);
  const int32_t n = items.faces(), t = items.count(), j = *join;
  if (kind == kFill && j > n) return 0;
  if (j < 1 || j > n) return failed(256, 5);
  if (t > 1) {
    int32_t index = 0, capacity = t;
    if (altes(base, &d[h::kKind], &capacity, &index, &d[h::kHandle]) != 0) return failed(36, 6);
    d[h::kIndex] = index;
    d[h::kCapacity] = capacity;
  }
  Positions out{base, d};
  int32_t link = 0, operand = 0;
  const bool twice = kind == kDraft || kind == kShell || kind == kFill;
  auto further = [&](int32_t k) {
    if (items.link(k) == link || items.link(k) == j) out.take(items.operand(k));
    if (twice && items.link(k) == operand) out.take(items.operand(k));
  };
  auto skipped = [&](int32_t k) { return items.kind(k) == 1 || items.kind(k) == 4 || items.kind(k) == 6; };
  if (j < n - items.threshold() + 1) {
    for (int32_t k = 1; k <= t; ++k) {
      if (skipped(k)) continue;
      if (items.kind(k) == 5) break;
      further(k);
    }
  } else {
    bool matched = false;
    int32_t counter = n;
    for (int32_t k = t; k >= 1; --k) {
      if (skipped(k)) continue;
      if (matched) {
        further(k);
        continue;
      }
      if (counter-- != j) continue;
      matched = true;
      const int32_t value = items.operand(k);
      if (kind == kDraft || kind == kShell) {
        operand = -value;
      } else if (kind == kSplit) {
        return failed(256, 8);
      } else if (kind == kFill && value < 0) {
        operand = -value;
      } else {
        out.take(value);
      }
      link = -items.link(k);
    }
  }
  if (d[h::kCount] == 0) {
    h::release(d);
    h::reset(d, 1, 1, 2);
    return 0;
  }
  std::vector<int32_t> sorted;
  for (int32_t k = 1; k <= d[h::kCount]; ++k) sorted.push_back(h::get4(base, d[h::kIndex], k));
  std::sort(sorted.begin(), sorted.end());
  for (int32_t k = 1; k <= d[h::kCount]; ++k) h::put4(base, d[h::kIndex], k, sorted[static_cast<std::size_t>(k - 1)]);
  return 0;
}
