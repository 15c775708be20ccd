// What the stand-in's routines of the feature operations share.
#pragma once

#include <cstdint>

namespace kov::topo {

// Appends a 4-byte integer to the caller's work table (descriptor of five
// integers: handle, 0-based position, capacity, count, kind), grown when
// full. False when it cannot grow or the table is not one of integers.
bool append(void* base, int32_t* d, int32_t value, int32_t* status);

}  // namespace kov::topo
