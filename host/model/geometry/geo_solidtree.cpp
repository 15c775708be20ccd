// Geometry answers of the solid generation road: the exact-mode check and
// the surface version checks.
#include "kov/lxsyscomd.h"
#include "kovgeometry.h"

namespace kov::geo {

SolidRoadAnswers& solid_road_answers() {
  static SolidRoadAnswers a;
  return a;
}

void reset_solid_road_answers() { solid_road_answers() = SolidRoadAnswers{}; }

}  // namespace kov::geo

int32_t sovep1(const int32_t*, int32_t* answer, int32_t* status) {
  const kov::geo::SolidRoadAnswers& a = kov::geo::solid_road_answers();
  *answer = a.exact_answer;
  *status = a.exact_status;
  return a.exact_status != 0 ? 1 : 0;
}

int32_t verdur(const double*, int32_t* code) {
  *code = kov::geo::solid_road_answers().durability;
  return 0;
}

int32_t srdiag(const double*, const double*, int32_t* diagnosis) {
  *diagnosis = kov::geo::solid_road_answers().diagnosis;
  return 0;
}

