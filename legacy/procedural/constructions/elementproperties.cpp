// The properties of one element for an outside caller (girele): whether it
// is permanent, its number, whether it was found, whether it belongs to the
// current workspace and whether it lies in the current plane.
#include <cstdint>

#include "kov/gmacer.h"
#include "kov/sharedwords.h"
#include "kovcdbentity.h"
#include "kovconstructions.h"
#include "kovlxsystem.h"
#include "interface.h"

namespace {

constexpr char kName[] = "GIRELE  ";

// The call ends as every interface routine's does.
int32_t finish(int32_t* status) { return kov::trf::finish_call(status, kName); }

}  // namespace

int32_t girele(const int32_t* context, const int32_t* entity, int32_t* permanent, int32_t* number, int32_t* found,
               int32_t* own, int32_t* in_plane, int32_t* status) {
  giuope();
  kov::gm::open(kName);
  *status = 0;
  if (giuchg(context, status) != 0) return finish(status);
  int32_t element = 0, code = 0, third = 0;
  giucnv(entity, &element, &code, &third, found, status);
  // An entity refused with 27 still gets its properties.
  if (*status != 0 && *status != 27) return finish(status);
  *status = 0;
  kov::gm::set(kov::gm::kIntCount, 0);
  *permanent = kov::is_true(leltem(&element)) ? 0 : 1;
  *number = 0;
  lecnuo(&element, number);
  int32_t set = 0;
  rececc(&element, &set);
  *own = set == kov::shw::current_set_word() || (set == kov::shw::workspace_word() && third == 24 && code == 4) ? 1 : 0;
  int32_t type = 0, subtype = 0;
  giuuty(&element, &type, &subtype);
  if (!kov::is_true(giudre(&type))) {
    *in_plane = 1;
  } else {
    int32_t plane = 0;
    lecnpl(&element, &plane);
    *in_plane = plane == kov::shw::current_plane_word() ? 1 : 0;
  }
  giuclo(kName, 8);
  return 0;
}
