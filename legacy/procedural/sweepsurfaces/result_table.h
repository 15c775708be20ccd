// What the intersection routines of this folder read of a result table
// beside its five owners.
#pragma once

#include <cstdint>

namespace kov::sw::result_table {

// Kind k of a table (its first integer) and, for a point table, the number
// of points it holds; the status of the table services.
int32_t kind_of(const int32_t* table, int32_t* kind, int32_t* points, int32_t* status);
// The number of values of point p (1-based); 4812 when there is no such point.
int32_t value_count(const int32_t* table, int32_t p, int32_t* count, int32_t* status);

}  // namespace kov::sw::result_table
