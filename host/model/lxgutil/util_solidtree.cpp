// Utilities the solid node tree calls: the standard settings of new nodes
// and the host's answers on the solid generation road.
#include "kovlxgutil.h"

#include "cdbtable.h"
#include "kov/fail.h"
#include "kov/lxsyscomd.h"
#include "kovcdbentity.h"

int32_t solstd(const int32_t* code, const int32_t*, int32_t* integer, const int32_t*, double* reals,
               int32_t* status) {
  *status = 0;
  if (*code == 15912) {
    *integer = 3;
    return 0;
  }
  if (*code == 15911) {
    *integer = 0;
    reals[0] = 0.0;
    reals[1] = 0.0;
    return 0;
  }
  *status = 186;
  return 1;
}

int32_t mbushp(const int32_t*, const int32_t* element) {
  int32_t type = 0, subtype = 0;
  return lectyp(element, &type, &subtype) == 1 ? 1 : 0;
}

// ------------------------------------------- solid generation road calls

namespace kov::lxg {

SolidRoadSettings& solid_road_settings() {
  static SolidRoadSettings s;
  return s;
}

void reset_solid_road_settings() { solid_road_settings() = SolidRoadSettings{}; }

}  // namespace kov::lxg

namespace {

bool exists(const int32_t* element) {
  const kov::cdb::Element* e = kov::cdb::find(*element);
  return e != nullptr && e->defined;
}

}  // namespace

int32_t girbrp(const int32_t*, int32_t* mode, int32_t* status) {
  const kov::lxg::SolidRoadSettings& s = kov::lxg::solid_road_settings();
  *status = s.mode_status;
  if (s.mode_status != 0) return 1;
  *mode = s.mode;
  return 0;
}

int32_t lptrok(const int32_t* element) {
  return exists(element) && kov::lxg::solid_road_settings().usable ? kov::kTrue : kov::kFalse;
}

int32_t mbufa1(const int32_t* element, int32_t* error) {
  *error = 0;
  kov::cdb::Element* e = kov::cdb::find(*element);
  if (e == nullptr || !e->defined) return kov::fail(error, 27, 1, "MBUFA1  ");
  if (kov::lxg::solid_road_settings().mark_error != 0)
    return kov::fail(error, kov::lxg::solid_road_settings().mark_error, 2, "MBUFA1  ");
  e->temporary = true;
  return 0;
}

int32_t solmo0(int32_t* value, int32_t* words) {
  *value = 0;
  for (int k = 0; k < 3; ++k) words[k] = 0;
  return 0;
}

int32_t vi173c(const int32_t* element, int32_t* status) {
  *status = 0;
  return exists(element) ? 0 : kov::fail(status, 27, 1, "VI173C  ");
}

int32_t effpth(const int32_t* solid, int32_t* status) {
  *status = 0;
  return exists(solid) ? 0 : kov::fail(status, 27, 1, "EFFPTH  ");
}

