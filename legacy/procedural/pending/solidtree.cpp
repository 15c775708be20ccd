// Provisional forms of solid node tree routines not built yet: the record
// services of the element moves (the unmoved copy of a polyhedral element,
// item-set moves and sweep updates).
#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "kov/fail.h"
#include "kov/legacy.h"
#include "kov/lxsyscomd.h"
#include "kov/polyblock.h"
#include "kovcdbentity.h"
#include "kovgeometry.h"
#include "kovlxsystem.h"
#include "kovmaths_core.h"
#include "kovmaths_numeric.h"
#include "pending_trace.h"


// Provisional forms of the solid node tree's record services that the
// element moves call.

// A copy of a polyhedral solid or surface that is not moved: the element
// with its sons, each block element (253, 254) copied with it. The option
// words are not read. 27 for another element or a copy refused.
KOV_API int32_t soldpx(const int32_t* element, const int32_t* option1, const int32_t* option2, int32_t* copy,
                       int32_t* status) {
  (void)option1;
  (void)option2;
  *status = 0;
  int32_t type = 0, subtype = 0;
  lectyp(element, &type, &subtype);
  if (type != 16 && type != 17 && type != 18) return kov::fail_quietly(status, 27);
  const int32_t zero = 0;
  int32_t made = 0;
  if (dupels(element, &zero, &made, status) != 0) return 1;
  int32_t n = 0;
  lectp0(&made, &n);
  for (int32_t k = 1; k <= n; ++k) {
    int32_t son = 0, t = 0, s = 0, block = 0;
    lecpa2(&made, &k, &son);
    lectyp(&son, &t, &s);
    if (t != 253 && t != 254) continue;
    if (dupels(&son, &zero, &block, status) != 0 || modpar(&made, &k, &block) != 0) {
      int32_t scratch = 0;
      mbueff(&made, &scratch);
      return kov::fail_quietly(status, 27);
    }
  }
  *copy = made;
  return 0;
}
