// The segment starts of a march renumbered after its backward pass.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "kov/legacy.h"
#include "kov/lxsyscomd.h"
#include "kovsweepstarts.h"

int32_t invfic(const int32_t* count) {
  // The list: 4-byte integers in `dynar` from the element index of
  // `utili5` word 423 (handle in word 433): m, then the m starts.
  constexpr int kIndexWord = 423, kHandleWord = 433;
  if (kov::word(utili5, kHandleWord) == 0) return 0;
  const int32_t index = kov::word(utili5, kIndexWord);
  unsigned char* base = reinterpret_cast<unsigned char*>(dynar) + 4 * (static_cast<std::ptrdiff_t>(index) - 1);
  auto entry = [base](int32_t k) { return base + 4 * static_cast<std::ptrdiff_t>(k - 1); };
  const int32_t m = kov::load<int32_t>(entry(1), 0);
  if (m <= 1) return 0;
  std::vector<int32_t> old(static_cast<size_t>(m) + 1);
  for (int32_t j = 1; j <= m; ++j) old[static_cast<size_t>(j)] = kov::load<int32_t>(entry(j + 1), 0);
  // The same segments counted from the other end: gaps taken from the last.
  int32_t at = 1, previous = *count;
  kov::store<int32_t>(entry(2), 0, at);
  for (int32_t j = 2; j <= m; ++j) {
    const int32_t start = old[static_cast<size_t>(m - j + 2)];
    at += previous - start;
    previous = start;
    kov::store<int32_t>(entry(j + 1), 0, at);
  }
  return 0;
}
