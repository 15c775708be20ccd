// The elementary curves of a chain for the spine of a sweep.
#pragma once

#include <cstdint>

#include "kovtopology.h"

// The elementary curves of the n curves (identifiers) of a chain, in
// order, as copies: a line or curve wire (types 2 and 3) one copy, a
// composite curve (type 12) one copy of each of its pieces. A new work
// table of 4-byte integers in the base (desc: handle, 1-based index,
// capacity, count) holds their identifiers; the caller erases the copies
// and frees the table. 27 a curve of another type or one that cannot be
// copied (nothing left), 36 no table.
KOV_TOPO_API int32_t ytdecc(const int32_t* curves, const int32_t* n, void* base, int32_t* desc, int32_t* status);
