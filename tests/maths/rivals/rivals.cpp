// A library that defines, with answers of its own, names that KovLxMaths
// also exports: the stub adrsug and the arc cosine darcos. It stands for the
// procedural library, which defines for real routines that the mathematics
// library exports as stubs.
#include "kovlxmaths.h"

// Sets its seventh argument to 4242 where the stub sets 27.
int32_t adrsug(const void*, const void*, const void*, const void*, const void*, const void*, int32_t* a7) {
  *a7 = 4242;
  return 0;
}

// A quarter, whatever the cosine.
double darcos(const double*) { return 0.25; }
