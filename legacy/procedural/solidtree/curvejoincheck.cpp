// The check that the chains of a curve list join, under its own name for
// outside callers. The mathematics library exports a stub of the same name
// and declares it in its core header, so this file does not include that
// header. A program that links this library ahead of the mathematics
// library is answered by this definition.
#include <cstdint>

#include "kov/legacy.h"
#include "solidelements.h"

extern "C" KOV_EXPORT int32_t verjoin(const int32_t* n, const int32_t* sizes, const int32_t* m, const int32_t* curves,
                                      const int32_t* senses, int32_t* repeats, int32_t* status) {
  return kov::solidtree::verjoin(n, sizes, m, curves, senses, repeats, status);
}
