// Reading a generated volume's record in the generator tests: its 16-bit
// words, the face count of each group and its box.
#pragma once

#include <cstdint>
#include <vector>

#include "kov/legacy.h"

namespace kov::test {

// 16-bit word w of unit u of a record.
inline int32_t record_word(const double* r, int u, int w) {
  return kov::load<int16_t>(r, 8u * (u - 1) + 2u * (w - 1));
}

// The face count of each group of a volume record.
inline std::vector<int32_t> group_sizes(const double* r) {
  std::vector<int32_t> out;
  int u = 6;
  for (int g = 0; g < record_word(r, 1, 2); ++g) {
    const int32_t k = record_word(r, u, 2);
    out.push_back(k);
    u += (k + 1) / 2 + 2;
  }
  return out;
}

// The volume's box: six 4-byte reals in units 3 to 5 of its record.
inline std::vector<float> volume_box(const double* r) {
  std::vector<float> b(6);
  for (int i = 0; i < 6; ++i) b[static_cast<std::size_t>(i)] = kov::load<float>(r, 16u + 4u * static_cast<unsigned>(i));
  return b;
}

}  // namespace kov::test
