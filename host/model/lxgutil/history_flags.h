// The construction-history flags that csgecs records and csglcs answers.
#pragma once

#include <cstdint>

namespace kov::lxg {
// Records flag `number` of the element's history; false when the element
// has no identifier.
bool store_history_flag(int32_t element, int32_t number, int32_t value);
// value := the flag recorded for the element (0 or 1); false when none was.
bool stored_history_flag(int32_t element, int32_t number, int32_t* value);
}  // namespace kov::lxg
