// Whether an element is held in exact (boundary) form. A polyhedral solid
// or surface answers by its version: the oldest solids by their
// representation bit, the middle versions never, the current ones by the
// B-rep flag (11) of their construction history.
#include "kov/fail.h"
#include "kovcdbentity.h"
#include "kovevaluation.h"
#include "kovlxgutil.h"

int32_t solbrp(const int32_t* element, int32_t* brep, int32_t* status) {
  *status = 0;
  *brep = 0;
  int32_t e = *element, type = 0, subtype = 0;
  lectyp(&e, &type, &subtype);
  if (type == 232) type = subtype;
  if (type == 244 || type == 245) {
    int32_t w1 = 0, w2 = 0;
    lecdpa(element, &w1, &w2, &e);
    lectyp(&e, &type, &subtype);
    if (type == 232) type = subtype;
  }
  switch (type) {
    case 17:
    case 16: {
      int32_t version = 0;
      if (solver(&e, &version, status) != 0) return kov::fail(status, *status, *status + 1000, "SOLBRP;", 7);
      if (version == 0) {
        *brep = (lvisvl(&e) & 1) != 0 ? 1 : 0;
      } else if (version >= 6) {
        const int32_t kind = 11;
        int32_t flag = 0;
        if (csglcs(&e, &kind, &flag, status) != 0) return kov::fail(status, *status, *status + 2000, "SOLBRP;", 7);
        *brep = flag != 0 ? 1 : 0;
      }
      return 0;
    }
    case 7:
    case 13:
    case 6:
      *brep = 1;
      return 0;
    case 18:
    case 24:
      return 0;
    case 254:
    case 253:
      *brep = (lvisvl(&e) & 1) != 0 ? 1 : 0;
      return 0;
    default:
      return kov::fail(status, 408, 408 + 3000, "SOLBRP;", 7);
  }
}
