// The two entities of a nearness or lies-on test (gsdiee, gsdie2, gsdif2):
// their conversion to elements, the temporary curve a composite is taken
// as, their preparation for the geometry library and the one-way test.
#pragma once

#include <cstdint>

namespace kov::trf {

struct EntityOperand {
  int32_t entity = 0, element = 0, code = 0, third = 0, prepared = 0;
  int32_t curve = 0;  // the temporary curve made for a composite
  bool made = false;
  int32_t dimension = 0;  // 0 a point, 1 a curve, 2 a surface
};

// A definition or erasure refused by the model database, as the interface
// routines report it.
int32_t database_status(int32_t error);
// Points, curves, surfaces and face curves, in space or in the plane.
bool pair_code_accepted(int32_t code);
bool plane_pair_code(int32_t code);
int32_t pair_dimension(int32_t code);

// The entity, type and subtype of an element of a refused kind, as the
// report's parameters.
void report_wrong_kind(int32_t entity, int32_t element);
// Both entities converted: 6 with the entity when one is gone, 27 with its
// entity, type and subtype when it is of a refused kind (after both are
// converted). False with the status set.
bool convert_pair(EntityOperand (&op)[2], int32_t* status);
// Each composite taken as one temporary polynomial curve (made true); the
// conversion table is taken in *table and given back. The definition
// answers in gmacer's error word (7 for 200 or 201, else 1997 on failure).
bool make_composite_curves(EntityOperand (&op)[2], int32_t* table, int32_t* status);
// The geometry library's work opened (*open true) and both prepared.
bool prepare_pair(EntityOperand (&op)[2], bool* open, int32_t* status);
// Whether a lies within the tolerance of b (a's dimension at most b's).
bool pair_near(const EntityOperand& a, const EntityOperand& b, double tolerance, int32_t* answer, int32_t* status);
// The temporary curves erased. With report, a refused erasure stops there
// with its status, its answer in gmacer's error word; without, every
// erasure is tried and nothing reported.
bool erase_made(EntityOperand (&op)[2], bool report, int32_t* status);

}  // namespace kov::trf
