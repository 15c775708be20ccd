// Utilities the tessellation calls: colour components.

#include "kovlxgutil.h"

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

