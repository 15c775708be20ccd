// The numerical library's base array: every work table of the library is
// addressed as elements of this static array, which lies inside the legacy
// window with the rest of the library's static data.
#include "numeric_internal.h"

namespace {
alignas(64) unsigned char s_work_base[64];
}  // namespace

unsigned char* kov::num::work_base() { return s_work_base; }
