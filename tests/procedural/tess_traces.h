// Traces the kernel reported to the trace hook during a tessellation test.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace kov::test {

std::vector<std::pair<int32_t, std::string>>& tess_traces();

inline bool tess_traced(int32_t code, const std::string& text) {
  for (auto& t : tess_traces())
    if (t.first == code && t.second.find(text) != std::string::npos) return true;
  return false;
}

}  // namespace kov::test
