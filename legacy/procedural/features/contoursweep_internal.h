// Helpers shared by the entries of the contour sweeps (the driver, the
// prism, cylinder and revolution entries): one limit of a request, the
// request printing and the result list.
#pragma once

#include <cstdint>

namespace kov::feat::sweep {

// The limit lists of a request hold this many identifiers.
constexpr int32_t kListRoom = 100;

// One limit of a request: code, offset (an angle for a revolution),
// IPROP, count and list.
struct Limit {
  int32_t code;
  double offset;
  int32_t iprop, count;
  const int32_t* list;
};

// List-directed lines on standard output: the text, then the value.
void print_text(const char* text);
void print_int(const char* text, int32_t value);
void print_real(const char* text, double value);
// The limit as the driver prints it after the generation: code, offset,
// IPROP, the list's count and first element.
void print_limits(const char* tag, const Limit& l, const int32_t* list, int32_t count);

// The type and subtype of the element of an identifier (0 when none).
int32_t element_type(int32_t id);
int32_t element_subtype(int32_t id);
// a, b, c, d of the plane of an identifier; false when it has no plane record.
bool plane_equation(int32_t id, double* abcd);

// A limit is malformed when its code's absolute value is outside 1 to 4,
// when an offset limit names an element or a list, or when its list does
// not fit the kListRoom places of the driver's lists.
bool valid_limit(const Limit& l);
// The limit's list as the driver keeps it: IPROP alone for the codes 3
// and 4 (either sign), else a copy of the list.
void fill_list(const Limit& l, int32_t* list, int32_t* count);

// The result descriptor of an entry before anything is made: no table,
// index 1, capacity 0, count 0, 4-byte identifiers.
void clear_result(int32_t* result);
// The one result entry: a table of one identifier on the base.
bool single_result(void* base, int32_t* result, int32_t solid);

}  // namespace kov::feat::sweep
