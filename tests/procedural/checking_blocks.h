// Mathematical blocks for the structure and verification tests.
#pragma once

#include <cstdint>
#include <cstring>
#include <vector>

#include "kovfixtures.h"

namespace kov::test {

// A block with four spare units after it, so that lengthened records stay
// inside the array.
inline std::vector<double> block_of(const std::vector<kov::fx::Vec3>& v, const std::vector<std::vector<int32_t>>& f) {
  std::vector<double> b = kov::fx::polyhedral_block(v, f);
  b.resize(b.size() + 4, 0.0);
  return b;
}

inline const std::vector<kov::fx::Vec3> kCubeVertices = kov::fx::box_vertices({0, 0, 0}, {1, 1, 1});
inline const std::vector<std::vector<int32_t>>& kCubeFaces = kov::fx::box_faces();

inline std::vector<double> cube_block() { return block_of(kCubeVertices, kCubeFaces); }
inline std::vector<double> tetra_block() {
  return block_of({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}}, {{1, 3, 2}, {1, 2, 4}, {2, 3, 4}, {3, 1, 4}});
}

// The block as 4-byte words.
inline std::vector<int32_t> words_of(const std::vector<double>& block) {
  std::vector<int32_t> w(2 * block.size());
  std::memcpy(w.data(), block.data(), block.size() * sizeof(double));
  return w;
}
inline void back_to(const std::vector<int32_t>& w, std::vector<double>* block) {
  std::memcpy(block->data(), w.data(), block->size() * sizeof(double));
}

}  // namespace kov::test
