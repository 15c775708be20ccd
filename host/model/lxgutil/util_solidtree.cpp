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


// True for a block element of type 254 that holds its mathematical block
// itself (a record 2 and no faces as sons), which counts as one block.
int32_t igrprt(const int32_t* element) {
  const kov::cdb::Element* e = kov::cdb::find(*element);
  if (!e || !e->defined || e->type != 254 || !e->sons.empty()) return kov::kFalse;
  const int32_t kind = 2;
  int32_t address = 0, length = 0;
  return adres1(element, &kind, &address, &length) == 0 ? kov::kTrue : kov::kFalse;
}

// kind := the path kind of a point path given by identifier, as solepa reads
// it: the first 4-byte integer of its record 2 (-255 without the record).
// 27 no such identifier, 186 not a point path.
int32_t lecptt(const int32_t* path_id, int32_t* kind, int32_t* status) {
  *status = 0;
  const int32_t n = kov::cdb::number_of(*path_id);
  const kov::cdb::Element* e = n != 0 ? kov::cdb::find(n) : nullptr;
  if (!e || !e->defined) return kov::fail(status, 27, 1, "LECPTT  ");
  if (e->type != 36) return kov::fail(status, 186, 2, "LECPTT  ");
  const int32_t k2 = 2;
  int32_t address = 0, length = 0;
  if (adres1(&n, &k2, &address, &length) != 0 || length < 1) {
    *kind = -255;
    return 0;
  }
  *kind = kov::load<int32_t>(data + (static_cast<std::ptrdiff_t>(decale[8]) + address - 1), 0);
  return 0;
}
