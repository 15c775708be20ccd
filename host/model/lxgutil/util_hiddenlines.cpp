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

// Whether a polyhedral solid can be projected: here, a type-17 element that
// holds at least one block (a son of type 253 or 254).
int32_t csglcs(const int32_t* element, const int32_t* mode, int32_t* solid, int32_t* status) {
  *status = 0;
  *solid = kov::kFalse;
  if (*mode != 12) return kov::fail(status, 186, 1, "CSGLCS  ");
  int32_t type = 0, subtype = 0;
  if (lectyp(element, &type, &subtype) != 0) return kov::fail(status, 27, 2, "CSGLCS  ");
  if (type != 17) return 0;
  int32_t count = 0;
  lectp0(element, &count);
  if (count < 1) return 0;
  std::vector<int32_t> sons(static_cast<std::size_t>(count));
  lectp1(element, &count, sons.data());
  for (int32_t s : sons) {
    int32_t t = 0, u = 0;
    if (lectyp(&s, &t, &u) == 0 && (t == 253 || t == 254)) {
      *solid = kov::kTrue;
      break;
    }
  }
  return 0;
}
