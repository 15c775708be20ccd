// The entries of a stack of 4-byte integers, as the point-path routines
// read the stacks they are given.
#pragma once

#include <cstdint>
#include <vector>

#include "kovlxsystem.h"

namespace kov::lxg {

// The entries of the stack (none for a handle 0); false when it cannot be
// read or has no 4-byte elements.
inline bool stack_words(int32_t handle, std::vector<int32_t>* out) {
  out->clear();
  if (handle == 0) return true;
  int32_t length = 0, count = 0;
  if (infpil(&handle, &length, &count) != 0 || length != 4) return false;
  for (int32_t p = 1; p <= count; ++p) {
    int32_t v = 0;
    if (lecpil(&handle, &p, &v) != 0) return false;
    out->push_back(v);
  }
  return true;
}

}  // namespace kov::lxg
