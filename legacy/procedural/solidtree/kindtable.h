// The solid kind table: the 36 node kinds (the subtypes of solid nodes) and
// their four-character labels, for the labels and the kind checks of this
// subsystem.
#pragma once

#include <cstdint>

namespace kov::st {

constexpr int32_t kKindCount = 36;

// Position (1 to 36) of the first entry of that kind; 0 when none.
int32_t kind_position(int32_t kind);
// The four characters of entry i (1 to 36), not terminated.
const char* kind_label(int32_t position);

}  // namespace kov::st
