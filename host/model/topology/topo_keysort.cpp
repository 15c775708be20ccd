// The sort of fixed-length integer records on a list of keys, for the
// choice among the candidates of the chain-end elimination.
#include <algorithm>
#include <vector>

#include "kov/fail.h"
#include "kovtopology.h"

int32_t tousor(int32_t* table, const int32_t* length, const int32_t* count, const int32_t* keys,
               const int32_t* key_count, int32_t* status) {
  *status = 0;
  const int32_t l = *length, n = *count, nk = *key_count;
  if (l < 1 || n < 0 || nk < 1) return kov::fail(status, 161, 1, "TOUSOR  ");
  for (int32_t k = 0; k < nk; ++k)
    if (keys[k] < 1 || keys[k] > l) return kov::fail(status, 161, 2, "TOUSOR  ");
  std::vector<std::vector<int32_t>> rows(static_cast<std::size_t>(n));
  for (int32_t r = 0; r < n; ++r) rows[static_cast<std::size_t>(r)].assign(table + r * l, table + (r + 1) * l);
  std::stable_sort(rows.begin(), rows.end(), [&](const std::vector<int32_t>& x, const std::vector<int32_t>& y) {
    for (int32_t k = 0; k < nk; ++k) {
      const std::size_t w = static_cast<std::size_t>(keys[k] - 1);
      if (x[w] != y[w]) return x[w] < y[w];
    }
    return false;
  });
  for (int32_t r = 0; r < n; ++r) std::copy(rows[static_cast<std::size_t>(r)].begin(), rows[static_cast<std::size_t>(r)].end(), table + r * l);
  return 0;
}
