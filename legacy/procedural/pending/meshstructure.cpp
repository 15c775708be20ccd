// Provisional stubs of the mesh structure builder's routines that the
// tessellation calls: each traces its own name, answers its failure status
// and writes nothing.
#include <cstdint>

#include "kov/fail.h"
#include "kov/legacy.h"

namespace {
int32_t stub(int32_t* status, int32_t code, const char* name8) { return kov::fail(status, code, code, name8); }
}  // namespace

KOV_API int32_t yszyui(int32_t* status) { return stub(status, 66, "YSZYUI  "); }
KOV_API int32_t yszyuf(int32_t* status) { return stub(status, 3999, "YSZYUF  "); }
KOV_API int32_t yszvch(const double*, const int32_t*, const int32_t*, const double*, const int32_t*, const int32_t*,
                       const int32_t*, const int32_t*, const int32_t*, int32_t* status) {
  return stub(status, 3999, "YSZVCH  ");
}
