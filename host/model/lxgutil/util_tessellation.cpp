// Utilities the tessellation calls: colour components and the members of
// an item set.

#include "kov/fail.h"
#include "kovcdbentity.h"
#include "kovlxgutil.h"
#include "kovlxsystem.h"

int32_t girrgb(const int32_t* /*context*/, const int32_t* colour, double* red, double* green, double* blue,
               int32_t* status) {
  *status = 0;
  const int32_t c = *colour;
  if (c < 0) {
    *status = 186;
    return 1;
  }
  if (c == 0) {
    *red = *green = *blue = 1.0;
  } else if (c <= 7) {
    *red = (c & 1) ? 1.0 : 0.0;
    *green = (c & 2) ? 1.0 : 0.0;
    *blue = (c & 4) ? 1.0 : 0.0;
  } else {
    *red = ((c >> 16) & 255) / 255.0;
    *green = ((c >> 8) & 255) / 255.0;
    *blue = (c & 255) / 255.0;
  }
  return 0;
}


// Members of an item set: its sons, in order, as element numbers in a work
// table of 4-byte words on `base`, grown when it is too small.
int32_t lecitm(const int32_t* element, const int32_t* /*mode*/, int32_t* base, int32_t* desc, int32_t* status) {
  *status = 0;
  int32_t type = 0, subtype = 0, count = 0;
  if (lectyp(element, &type, &subtype) != 0) {
    *status = 27;
    bftier(status, "LECITM  ", 8);
    return 1;
  }
  lecnpa(element, &count);
  if (desc[0] == 0 || desc[2] < count) {
    const int32_t kind = 2, room = count > 10 ? count : 10;
    if (altes(base, &kind, &room, &desc[1], &desc[0]) != 0) {
      *status = 36;
      bftier(status, "LECITM  ", 8);
      return 1;
    }
    desc[2] = room;
  }
  for (int32_t k = 1; k <= count; ++k) lecpa2(element, &k, &base[desc[1] - 1 + k - 1]);
  desc[3] = count;
  return 0;
}
