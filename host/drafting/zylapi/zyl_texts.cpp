// Boxes of the texts of the legacy model.
#include <algorithm>
#include <cmath>

#include "zylapi.h"
#include "zylapi_internal.h"

using zyl::detail::Enter;

// The box of a text, or of the text of an arrow (3018/1, whose text origin
// is reals 4-5): the eight reals kept after the origin when the element has
// them, else the box of its lines: each unit one
// horizontal spacing wide (the character width when the spacing is 0), the
// first line one character height high and each further line one vertical
// spacing, from the origin at the lower left, turned by the text's angle.
void txtbox(ZylElmPtr* elm, double* corners) {
  Enter("txtbox", {elm, corners});
  const zyl::Element* e = zyl::detail::Live(elm);
  bool arrow = e && e->type == zyl::kTypeArrow && e->subtype == 1 && e->reals.size() >= 6;
  if (!e || (!arrow && (e->type != zyl::kTypeText || e->reals.size() < 2))) {
    std::fill_n(corners, 8, 0.0);
    return zyl::detail::Note("txtbox: refused");
  }
  std::size_t o = arrow ? 4 : 0;
  if (e->reals.size() >= o + 10) {
    std::copy_n(e->reals.begin() + static_cast<std::ptrdiff_t>(o + 2), 8, corners);
    return;
  }
  std::size_t longest = 0, current = 0, lines = 1;
  for (char16_t u : e->text) {
    if (u == 0xF700) {
      longest = std::max(longest, current), current = 0, ++lines;
      continue;
    }
    ++current;
  }
  longest = std::max(longest, current);
  const TextData& p = e->params;
  double unit = p.HzSpace != 0 ? p.HzSpace : p.ChrWidth;
  double w = std::abs(unit) * static_cast<double>(longest);
  double h = std::abs(p.ChrHeight) + std::abs(p.VtSpace) * static_cast<double>(lines - 1);
  double a = p.Angle * 0.1 * 3.14159265358979323846 / 180.0, c = std::cos(a), s = std::sin(a);
  double x = e->reals[o], y = e->reals[o + 1];
  const double local[4][2] = {{0, 0}, {w, 0}, {w, h}, {0, h}};
  for (int k = 0; k < 4; ++k) {
    corners[2 * k] = x + local[k][0] * c - local[k][1] * s;
    corners[2 * k + 1] = y + local[k][0] * s + local[k][1] * c;
  }
}
