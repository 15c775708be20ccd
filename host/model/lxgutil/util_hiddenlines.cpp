// Utilities the hidden-line engine calls: printing switch, attribute word.
#include <algorithm>
#include <cmath>
#include <vector>

#include "kov/fail.h"
#include "kov/legacy.h"
#include "kov/sharedwords.h"
#include "kovcdbentity.h"
#include "kovlxgutil.h"
#include "kovlxgutil_hiddenlines.h"
#include "kovtopology.h"

namespace {
int32_t g_print = 1;
}

int32_t lauprt(void) { return g_print; }
int32_t lprton(void) {
  g_print = 1;
  return 0;
}
int32_t lprtoff(void) {
  g_print = 1;
  return 0;
}

int32_t vishdk(const int32_t*, int32_t* word, const int32_t*, const int32_t*, const int32_t* hidden, const int32_t*,
               const int32_t*) {
  *word = 1 << 13;
  if (*hidden == 1) *word |= 1 << 10;
  return 0;
}


namespace kov::lxg {
HiddenLineDisplay& hidden_line_display() {
  static HiddenLineDisplay d;
  return d;
}
void reset_hidden_line_display() { hidden_line_display() = HiddenLineDisplay{}; }
}  // namespace kov::lxg

namespace {
void give(const kov::lxg::DisplayAttributes& a, int32_t* word, int32_t* word2, double* reals) {
  *word = a.word;
  *word2 = a.word2;
  reals[0] = a.reals[0];
  reals[1] = a.reals[1];
}
}  // namespace

namespace {

// The element whose attributes were last asked for: the defaults of a type
// are sized on it.
int32_t g_in_hand = 0;

// The diagonal of the box of the element's faces (the edges of each face
// sampled), 0 when it has none.
double element_size(int32_t element) {
  float lo[3] = {HUGE_VALF, HUGE_VALF, HUGE_VALF}, hi[3] = {-HUGE_VALF, -HUGE_VALF, -HUGE_VALF};
  auto take = [&](int32_t face) {
    int32_t id = 0, st = 0;
    const int32_t code = -1;
    float box[6];
    double scratch[8];
    if (giurec(&face, &id, &st) != 0 || ytvifa(&id, &code, box, scratch, &st) != 0 || st != 0) return;
    for (int k = 0; k < 3; ++k) lo[k] = std::min(lo[k], box[2 * k]), hi[k] = std::max(hi[k], box[2 * k + 1]);
  };
  const int32_t faces = 1;
  int32_t previous = 0, next = 0, end = 0, st = 0;
  for (int guard = 0; guard < 100000 && sofrsa(&element, &faces, &previous, &next, &end, &st) == 0 && next != 0;
       ++guard) {
    take(next);
    previous = next;
    if (end != 0) break;
  }
  if (previous == 0) take(element);
  if (!(lo[0] <= hi[0])) return 0.0;
  const double d[3] = {double(hi[0]) - lo[0], double(hi[1]) - lo[1], double(hi[2]) - lo[2]};
  return std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
}

// The mesher reals a type answers by default under codes 2 and 6: a sag of
// a thousandth of the element's size, and a step of a quarter of it, never
// below ten times the length tolerance; without an element in hand (or of
// no size), a size of a thousand times that tolerance.
kov::lxg::DisplayAttributes default_attributes() {
  const double t = kov::shw::tolerance(2) > 0.0 ? kov::shw::tolerance(2) : 1e-7;
  const double size = g_in_hand != 0 ? element_size(g_in_hand) : 0.0;
  const double d = size > 1000.0 * t ? size : 1000.0 * t;
  kov::lxg::DisplayAttributes a;
  a.reals[0] = std::max(10.0 * t, 1e-3 * d);
  a.reals[1] = std::max(10.0 * t, 0.25 * d);
  return a;
}

}  // namespace

int32_t vi173r(const int32_t* element, const int32_t* code, int32_t* word, int32_t* word2, double* reals,
               int32_t* missing) {
  const auto& m = kov::lxg::hidden_line_display().by_element;
  const auto it = m.find({*element, *code});
  *missing = it == m.end() ? 1 : 0;
  g_in_hand = *element;
  if (it != m.end()) give(it->second, word, word2, reals);
  return 0;
}

int32_t vi173s(const int32_t* type, const int32_t* code, int32_t* word, int32_t* word2, double* reals,
               int32_t* missing) {
  const auto& m = kov::lxg::hidden_line_display().by_type;
  const auto it = m.find({*type, *code});
  if (it != m.end()) {
    *missing = 0;
    give(it->second, word, word2, reals);
    return 0;
  }
  if (*code != 2 && *code != 6) {
    *missing = 1;
    return 1;
  }
  *missing = 0;
  give(default_attributes(), word, word2, reals);
  return 0;
}

int32_t ugrbel(const int32_t* grid, float* box, int32_t*, int32_t* status) {
  *status = 0;
  const auto& m = kov::lxg::hidden_line_display().grid_boxes;
  const auto it = m.find(*grid);
  if (it == m.end()) return kov::fail(status, 27, 1, "UGRBEL  ");
  for (int k = 0; k < 6; ++k) box[k] = it->second[static_cast<std::size_t>(k)];
  return 0;
}
