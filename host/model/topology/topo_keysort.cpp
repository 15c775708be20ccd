// The stable sort of fixed-length integer records on a list of key words,
// for the draft's records and the choice among the candidates of the
// chain-end elimination.
#include <algorithm>
#include <cstring>
#include <numeric>
#include <vector>

#include "kov/fail.h"
#include "kovtopology.h"

int32_t tousor(const int32_t* key_count, const int32_t* keys, const int32_t* length, const int32_t* count,
               void* records, int32_t* status) {
  *status = 0;
  const int32_t l = *length, n = *count, nk = *key_count;
  if (l < 1 || n < 0 || nk < 1) return kov::fail(status, 161, 1, "TOUSOR  ");
  for (int32_t k = 0; k < nk; ++k)
    if (keys[k] < 1 || keys[k] > l) return kov::fail(status, 161, 2, "TOUSOR  ");
  const std::size_t w = static_cast<std::size_t>(l);
  std::vector<int32_t> all(w * static_cast<std::size_t>(n));
  if (!all.empty()) std::memcpy(all.data(), records, 4 * all.size());
  std::vector<std::size_t> order(static_cast<std::size_t>(n));
  std::iota(order.begin(), order.end(), std::size_t{0});
  std::stable_sort(order.begin(), order.end(), [&](std::size_t x, std::size_t y) {
    for (int32_t k = 0; k < nk; ++k) {
      const int32_t a = all[w * x + static_cast<std::size_t>(keys[k] - 1)];
      const int32_t b = all[w * y + static_cast<std::size_t>(keys[k] - 1)];
      if (a != b) return a < b;
    }
    return false;
  });
  for (std::size_t i = 0; i < order.size(); ++i)
    std::memcpy(static_cast<unsigned char*>(records) + 4 * w * i, all.data() + w * order[i], 4 * w);
  return 0;
}
