// Edge helpers of the mesh builders: the ordering of the bars of a
// polyhedral outline into connected chains with their directions.
#include <cstdint>
#include <vector>

#include "kov/fail.h"
#include "kov/legacy.h"
#include "kovsolidtree.h"
#include "tablewords.h"

namespace {

struct Entry {
  int32_t bar, chain;
};

}  // namespace

int32_t sorbo2(const int16_t* bars, const int32_t* count, int32_t* list, int32_t* status) {
  *status = 0;
  const int32_t n = *count;
  if (n < 1) return kov::solidtree::fail_named(status, 3999, 3999 + 1000, "SORBO2;");
  auto vertex = [&](int32_t bar, int e) { return static_cast<int32_t>(bars[3 * (bar - 1) + e]); };
  std::vector<Entry> e(static_cast<std::size_t>(n));
  for (int32_t i = 0; i < n; ++i) e[static_cast<std::size_t>(i)] = {list[2 * i], list[2 * i + 1]};
  int32_t chain = 1;
  std::size_t start = 0;  // the slot of the current chain's first entry
  e[0].chain = chain;
  int32_t tail = vertex(e[0].bar, 0), head = vertex(e[0].bar, 1);
  for (std::size_t h = 1; h < e.size(); ++h) {
    bool taken = false;
    for (std::size_t j = h; j < e.size() && !taken; ++j) {
      const int32_t a = vertex(e[j].bar, 0), b = vertex(e[j].bar, 1);
      if (a == head || b == head) {
        head = a == head ? b : a;
        std::swap(e[j], e[h]);
        e[h].chain = chain;
        taken = true;
      } else if (a == tail || b == tail) {
        tail = a == tail ? b : a;
        // The entry moves to the front of its chain (of the list while the
        // first chain is built), the entries before slot h one place back;
        // the entry that stood in slot h takes its former place.
        Entry moved = e[j];
        const Entry at_h = e[h];
        for (std::size_t k = h; k > start; --k) e[k] = e[k - 1];
        moved.chain = chain;
        e[start] = moved;
        if (j != h) e[j] = at_h;
        taken = true;
      }
    }
    if (!taken) {
      ++chain;
      start = h;
      e[h].chain = chain;
      tail = vertex(e[h].bar, 0);
      head = vertex(e[h].bar, 1);
    }
  }
  // Directions: a bar runs from its first vertex to its second unless its
  // second vertex is not on the next bar of its chain (the last bar of a
  // chain: unless its first vertex is on the one before it).
  auto on = [&](int32_t v, int32_t bar) { return v == vertex(bar, 0) || v == vertex(bar, 1); };
  if (e.size() > 1) {
    for (std::size_t i = 0; i < e.size(); ++i) {
      const bool next_same = i + 1 < e.size() && e[i + 1].chain == e[i].chain;
      const bool prev_same = i > 0 && e[i - 1].chain == e[i].chain;
      bool reversed = false;
      if (next_same)
        reversed = !on(vertex(e[i].bar, 1), e[i + 1].bar);
      else if (prev_same)
        reversed = !on(vertex(e[i].bar, 0), e[i - 1].bar);
      if (reversed) e[i].chain = -e[i].chain;
    }
  }
  for (int32_t i = 0; i < n; ++i) {
    list[2 * i] = e[static_cast<std::size_t>(i)].bar;
    list[2 * i + 1] = e[static_cast<std::size_t>(i)].chain;
  }
  return 0;
}
