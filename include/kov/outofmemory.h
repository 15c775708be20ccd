// Out of heap memory below an exported entry. The entry is a
// function-try-block whose handler answers
//   catch (const std::bad_alloc&) { return kov::out_of_memory(status, "ROUTINE "); }
// status 36 (a table refused), reported under the entry's tag: the
// exception never leaves the C interface, and what the entry's own holders
// had made is given back as the exception leaves them.
#pragma once

#include <cstdint>
#include <new>

#include "kov/fail.h"

namespace kov {

inline int32_t out_of_memory(int32_t* status, const char* tag8) { return fail(status, 36, 36, tag8); }

}  // namespace kov
