// KovLxGeometry: the box of an element of type 11 for the hidden-line
// engine (host stand-in). The host keeps the box of such elements itself;
// here a test records it.
#pragma once

#include <array>
#include <cstdint>

#include "kov/legacy.h"

namespace kov::geo {
// Records (or replaces) the box (xmin, xmax, ymin, ymax, zmin, zmax) that
// iwqvol gives for the element; clear_element_boxes forgets them all.
KOV_EXPORT void set_element_box(int32_t element, const std::array<float, 6>& box);
KOV_EXPORT void clear_element_boxes();
}  // namespace kov::geo
