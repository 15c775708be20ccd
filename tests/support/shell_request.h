// A shell request record as its callers build it: 32-bit words in 8-byte
// units, the removed faces, then the thickness groups (their faces
// numbered 1, 2, ... in the order given), the mode in the first group.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

namespace kov::test {

struct ShellRequest {
  std::vector<int32_t> w;
  struct Group {
    int32_t kind;
    double first, second;
    std::vector<int32_t> faces;  // identifiers
  };
  ShellRequest(int32_t mode, const std::vector<int32_t>& removed, const std::vector<Group>& groups) {
    const int32_t p = std::max<int32_t>(1, (static_cast<int32_t>(removed.size()) + 3) / 2);
    w.assign(2 * (p + 1), 0);
    w[1] = static_cast<int32_t>(groups.size()), w[2] = p, w[3] = static_cast<int32_t>(removed.size());
    for (std::size_t k = 0; k < removed.size(); ++k) w[4 + k] = removed[k];
    bool first = true;
    for (const Group& g : groups) {
      const int32_t n = static_cast<int32_t>(g.faces.size());
      w.push_back(n + 4), w.push_back(n);
      w.push_back(g.kind), w.push_back(first ? mode : 0);
      for (double v : {g.first, g.second}) {
        int32_t half[2];
        std::memcpy(half, &v, sizeof v);
        w.push_back(half[0]), w.push_back(half[1]);
      }
      for (int32_t k = 0; k < n; ++k) w.push_back(g.faces[k]), w.push_back(k + 1);
      first = false;
    }
    w[0] = static_cast<int32_t>(w.size() / 2);
  }
};

}  // namespace kov::test
