// Boxes of type-11 elements for the hidden-line engine. The host computes
// them from its own description of the element, which is not kept here: a
// box recorded by a test is answered, any other element gets 3999.
#include <map>

#include "kov/fail.h"
#include "kovgeometry.h"
#include "kovgeometry_hiddenlines.h"

namespace {
std::map<int32_t, std::array<float, 6>>& boxes() {
  static std::map<int32_t, std::array<float, 6>> b;
  return b;
}
}  // namespace

void kov::geo::set_element_box(int32_t element, const std::array<float, 6>& box) { boxes()[element] = box; }
void kov::geo::clear_element_boxes() { boxes().clear(); }

int32_t iwqvol(const int32_t* element, float* box, int32_t* status) {
  *status = 0;
  const auto it = boxes().find(*element);
  if (it == boxes().end()) return kov::fail(status, 3999, 1, "IWQVOL  ");
  for (int k = 0; k < 6; ++k) box[k] = it->second[static_cast<std::size_t>(k)];
  return 0;
}
