// Reads a shared block through the library's target alone: its include
// path and its -fPIC come with it.
#include <cstdio>

#include "kov/lxsyscomd.h"

#ifndef PARENT_FLAGS_KEPT
#error "the parent's own flags were dropped"
#endif

int main() {
  data[0] = 1.5;
  std::printf("block data at %p holds %g\n", static_cast<void*>(data), data[0]);
  return data[0] == 1.5 ? 0 : 1;
}
