// Utilities the tessellation calls: colour components and the face-by-face
// switch of polyhedral solids.
#include <set>

#include "kovlxgutil.h"

namespace {
std::set<int32_t>& face_meshed() {
  static std::set<int32_t> s;
  return s;
}
}  // namespace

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

int32_t lvisvl(const int32_t* element) { return face_meshed().count(*element) ? kov::kTrue : kov::kFalse; }

void kov_lxg_set_face_meshed(int32_t element, int32_t meshed) {
  if (meshed) face_meshed().insert(element);
  else face_meshed().erase(element);
}
