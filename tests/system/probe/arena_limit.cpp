// A program that only loads the system library: it prints the size of its
// legacy memory arena in MiB and takes and gives back a work table of 8 MB
// in it (exit status 0, 1 when the table is refused).
#include <cstdio>

#include "kov/lxsyscomd.h"
#include "kovlxsystem.h"

int main() {
  std::printf("%zu\n", kov_arena_size() >> 20);
  const int32_t kind = 3, count = 1 << 20;
  int32_t index = 0, handle = 0;
  if (altes(data, &kind, &count, &index, &handle) != 0) return 1;
  double* table = kov::legacy_elem(data, index);
  for (int32_t k = 0; k < count; k += 512) table[k] = k;
  detes(&handle);
  return 0;
}
