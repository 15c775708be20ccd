// Number of live blocks of a pool of the system services (0 stacks, 1 work
// tables, ...), walked with meminf: tests compare it before and after a call
// to show that every table taken was given back.
#pragma once

#include <cstdint>

#include "kovlxsystem.h"

namespace kov::test {

inline int32_t pool_blocks(int32_t pool) {
  int32_t cursor = 0, length = 0, state = 0, n = 0;
  char name[8];
  for (;;) {
    meminf(&pool, &cursor, name, &length, &state, 8);
    if (state == 2) break;
    ++n;
    if (state == 1) break;
  }
  return n;
}

}  // namespace kov::test
