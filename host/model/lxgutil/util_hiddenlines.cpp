// Utilities the hidden-line engine calls: printing switch, attribute word.
#include <vector>

#include "kov/fail.h"
#include "kov/legacy.h"
#include "kovcdbentity.h"
#include "kovlxgutil_hiddenlines.h"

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

int32_t vi173r(const int32_t* element, const int32_t* code, int32_t* word, int32_t* word2, double* reals,
               int32_t* missing) {
  const auto& m = kov::lxg::hidden_line_display().by_element;
  const auto it = m.find({*element, *code});
  *missing = it == m.end() ? 1 : 0;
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
  give(kov::lxg::DisplayAttributes{}, word, word2, reals);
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
