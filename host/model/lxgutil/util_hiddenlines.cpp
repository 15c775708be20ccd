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

