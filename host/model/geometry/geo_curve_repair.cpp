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

int32_t ysrtyp(const int32_t* entity, const int32_t* count, int32_t* codes, int32_t* position, int32_t* status) {
  // The kind codes asked about: 8451 (the isocline search's question: a
  // patchwork surface can be searched patch by patch), 73988 a patchwork
  // surface, 4611 a plane, 4355 a single line or curve. position := the
  // first code the element answers to, 0 when none. A list that holds any
  // other code asks what this stand-in does not know: not served.
  const int32_t n = *count;
  for (int32_t k = 0; k < n; ++k) {
    const int32_t c = codes[k];
    if (c != kIsoclineQuestion && c != 73988 && c != 4611 && c != 4355) {
      // The word of the continuity repair's store (a kind of curve to make
      // of it) is given back cleared.
      if (n == 1) codes[0] = 0;
      *position = 0;
      return refuse_not_served("YSRTYP  ", status);
    }
  }
  *status = 0;
  *position = 0;
  int32_t element = *entity, st = 0;
  if (real_type(element) == 0 && giucnz(entity, &element, &st) != 0) element = 0;
  const int32_t type = real_type(element);
  for (int32_t k = 0; k < n && *position == 0; ++k) {
    const int32_t c = codes[k];
    const bool yes = (c == kIsoclineQuestion || c == 73988) ? type == kPatchworkType
                     : c == 4611                           ? type == kPlane
                                                           : type == kLine || type == kCurve;
    if (yes) *position = k + 1;
  }
  return 0;
}
