// Moves of the record layouts that several transformers share: a placement
// record, a node's axis block and a list of point items.
#pragma once

#include <cstdint>
#include <vector>

namespace kov::trf {

// The 12-real placement in record `kind` replaced by the matrix after it
// and rewritten (moddat when `keep` is set, else moddes). Absent: nothing
// to do. A record too short to hold a placement, or a failed rewrite:
// false with status 110.
bool compose_placement(const int32_t* element, int32_t kind, const double* matrix, bool keep, int32_t* status);

// The axis block of record 3 (index 0) or 203 (index 1): when its header
// fields 2 to 4 are 1, 1, 3, the point moves by the matrix and the three
// axes by its linear part; the record is written back and its work table
// freed. 0 on success, else the failing step: 4 reading, 5 moving (186: too
// short for a point and three axes), 6 writing; the status is the callee's.
int32_t move_axis_block(const int32_t* element, int32_t index, const double* matrix, int32_t* status);

// Record 4 of the element, a list of items (a header word holding the
// item's length in words as its second 16-bit value, then a point), as a
// copy with every point moved. False with status 110 when an item would
// not advance or has no room for its point (the record is not touched);
// items is left empty when there is no record 4.
bool moved_point_items(const int32_t* element, const double* matrix, std::vector<double>* items, int32_t* status);

}  // namespace kov::trf
