// Boxes of type-11 elements and the side answers of edge records for the
// hidden-line engine. The host computes them from its own description of
// the element, which is not kept here: what a test recorded is answered,
// anything else gets 3999.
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

namespace {
std::map<int32_t, int32_t>& side_answers() {
  static std::map<int32_t, int32_t> a;
  return a;
}
}  // namespace

void kov::geo::set_side_answer(int32_t identifier, int32_t answer) { side_answers()[identifier] = answer; }
void kov::geo::clear_side_answers() { side_answers().clear(); }

int32_t ytlfch(const int32_t* identifier, int32_t* answer, int32_t*, int32_t* status) {
  *status = 0;
  const auto it = side_answers().find(*identifier);
  if (it == side_answers().end()) return kov::fail(status, 3999, 1, "YTLFCH  ");
  *answer = it->second;
  return 0;
}
