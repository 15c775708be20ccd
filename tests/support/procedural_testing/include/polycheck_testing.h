// A pseudo-polyhedron of one face laid out by a test for the consistency
// check of the mesher's tables, in the testing build of the library
// (KovLxProceduralTesting) only: the product neither exports nor reads it.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "kov/legacy.h"

namespace kov::tess::testing {

// Face 1 (identifier 7, meshed) with its points (codes 1), its bars (start
// point, end point, twin; all in face 1) and its facets, each a ring of bar
// numbers, chained as the face's facets; then `loose` facets of the face
// that its chain does not reach, each naming bar `loose_bar` first.
struct CheckLayout {
  std::vector<std::array<double, 3>> points;
  std::vector<std::array<int32_t, 3>> bars;
  std::vector<std::vector<int32_t>> facets;
  int32_t loose = 0, loose_bar = 0;
};

// Lays the tables out, runs the check with `mode` and gives every table
// back; the check's answer and status.
KOV_EXPORT int32_t run_check(const CheckLayout& layout, int32_t mode, int32_t* status);

}  // namespace kov::tess::testing
