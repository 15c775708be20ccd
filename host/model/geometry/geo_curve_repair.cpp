// Host computations of the continuity repair of a type-3 curve that this
// stand-in does not perform: the conversion of its description into a
// piecewise polynomial record, the piece-by-piece check, the correction and
// the store of the corrected curve. Each traces its own name and answers its
// failure, writing nothing.
#include "geo_internal.h"
#include "geomoves.h"
#include "kovcdbentity.h"
#include "kovgeometry.h"

using namespace kov::geo;

int32_t nbcrel(const double*, const double*, double*, double*, int32_t* status) {
  return refuse_not_served("NBCREL  ", status);
}

int32_t voirc0(const double*, const int32_t*, int32_t* flag, int32_t*, int32_t* error) {
  *flag = 0;
  int32_t status = 0;
  refuse_not_served("VOIRC0  ", &status);
  *error = status;
  return 1;
}

int32_t cocote(const double*, double*, double*, const int32_t*, const int32_t*, const int32_t*, int16_t*,
               int32_t* error) {
  int32_t status = 0;
  refuse_not_served("COCOTE  ", &status);
  *error = status;
  return 1;
}

int32_t ymmele(const int32_t*, const double*, const double*, const int32_t*, int32_t* status) {
  return refuse_not_served("YMMELE  ", status);
}

constexpr int32_t kIsoclineQuestion = 8451, kPatchworkType = 5;

int32_t ysrtyp(const int32_t* entity, const int32_t*, int32_t* word, int32_t* kind, int32_t* status) {
  // The isocline search's question (word 8451): a patchwork surface can be
  // searched patch by patch (kind 1).
  if (*word == kIsoclineQuestion) {
    *status = 0;
    int32_t element = *entity, st = 0;
    if (real_type(element) == 0 && giucnz(entity, &element, &st) != 0) element = 0;
    *kind = real_type(element) == kPatchworkType ? 1 : 0;
    return 0;
  }
  *word = 0;
  *kind = 0;
  return refuse_not_served("YSRTYP  ", status);
}
