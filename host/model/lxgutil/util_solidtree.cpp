// Utilities the solid node tree calls: the standard settings of new nodes.
#include "kovlxgutil.h"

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
