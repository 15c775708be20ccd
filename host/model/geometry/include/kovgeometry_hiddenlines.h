// KovLxGeometry: the box of an element of type 11 and the side answer of
// an edge's record for the hidden-line engine (host stand-in). The host
// computes them itself; here a test records them.
#pragma once

#include <array>
#include <cstdint>

#include "kov/legacy.h"

namespace kov::geo {
// Records (or replaces) the box (xmin, xmax, ymin, ymax, zmin, zmax) that
// iwqvol gives for the element; clear_element_boxes forgets them all.
KOV_EXPORT void set_element_box(int32_t element, const std::array<float, 6>& box);
KOV_EXPORT void clear_element_boxes();
// Records the answer that ytlfch gives for a persistent identifier;
// clear_side_answers forgets them all.
KOV_EXPORT void set_side_answer(int32_t identifier, int32_t answer);
KOV_EXPORT void clear_side_answers();
}  // namespace kov::geo
