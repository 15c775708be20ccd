// The frame of the interface routines of the element moves: the
// temporary-result flag and the end of a call.
#pragma once

#include <cstdint>

namespace kov::trf {

// Reads and clears bit 0 of the temporary-result flag; true when it was set.
bool take_temporary_flag();
// Success closes the call (result 0); a failure is reported, handed to
// giufin and closed (result giufin's answer).
int32_t finish_call(int32_t* status, const char* name8);

// The persistent identifier of an element / the element of an identifier;
// 0 when there is none.
int32_t id_of(int32_t element);
int32_t element_of(int32_t id);

}  // namespace kov::trf
