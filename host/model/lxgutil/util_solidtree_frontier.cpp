// Utilities the expansion and validation of frontier elements call: the
// host's mode bit that chooses how expanded members are built, the face
// mode switch, the finishing check of a rebuilt skin and the item list of
// an item set.
#include <cstring>

#include "cdbtable.h"
#include "kov/fail.h"
#include "kov/legacy.h"
#include "kovcdbentity.h"
#include "kovlxgutil.h"

namespace kov::lxg {

FrontierSettings& frontier_settings() {
  static FrontierSettings s;
  return s;
}

void reset_frontier_settings() { frontier_settings() = FrontierSettings{}; }

}  // namespace kov::lxg

int32_t tstfan() { return kov::lxg::frontier_settings().fan ? kov::kTrue : kov::kFalse; }

int32_t tofaon(const int32_t* flag) {
  kov::lxg::FrontierSettings& s = kov::lxg::frontier_settings();
  s.face_mode = kov::is_true(*flag);
  s.switches.push_back(s.face_mode ? 1 : 0);
  return 0;
}

int32_t tofaof() {
  kov::lxg::FrontierSettings& s = kov::lxg::frontier_settings();
  s.face_mode = false;
  s.switches.push_back(0);
  return 0;
}

int32_t vi177c(const int32_t* element, int32_t* status) {
  *status = 0;
  const kov::cdb::Element* e = kov::cdb::look(*element);
  return e != nullptr && e->defined ? 0 : kov::fail(status, 27, 1, "VI177C  ");
}

int32_t anlcle(const int32_t* set, const double* /*context*/, const int32_t* /*zero*/, const int32_t* mode,
               int32_t* count, int32_t* list, int32_t* status) {
  *status = 0;
  int32_t type = 0, subtype = 0;
  if (lectyp(set, &type, &subtype) != 0 || type != 35) return kov::fail(status, 27, 1, "ANLCLE  ");
  int32_t items = 0;
  lecnpa(set, &items);
  if (*mode == 0) {
    *count = items;
    return 0;
  }
  // The list holds room for the count the caller was given first.
  if (*count < items) return kov::fail(status, 256, 2, "ANLCLE  ");
  for (int32_t k = 1; k <= items; ++k) lecpa2(set, &k, &list[k - 1]);
  *count = items;
  return 0;
}
