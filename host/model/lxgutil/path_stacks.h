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

// The path record (kind 190) of a point path (element number): unit 1 the
// mode (16-bit word 1), the number of entries (word 2) and the path kind
// (second 32-bit word); one unit per element of the path stack (word 1 is
// 1, the element number in the second 32-bit word), then one per word of
// the reference stack (word 1 is 2, the word in the second 32-bit word).
// false when the record cannot be stored.
bool store_path_record(int32_t path, int32_t mode, int32_t kind, const std::vector<int32_t>& elements,
                       const std::vector<int32_t>& references);
// The mode and the number of reference words of that record; false when
// the path has none.
bool read_path_record(int32_t path, int32_t* mode, int32_t* references);

}  // namespace kov::lxg
