// Polyhedral-data locators: a polyhedral element holds its blocks as son
// elements of type 253 or 254.
#include "kovlxgutil.h"

#include <vector>

#include "kov/lxsyscomd.h"
#include "kov/sharedwords.h"
#include "kovcdbentity.h"

namespace {

// The result is 1 only when the element's type can be read and is the wanted one. Otherwise it is
// 0 with status 0, and address, b, c and blocks keep what the caller had in them, so test the
// result before reading them.
int32_t locate(const int32_t* element, int32_t wanted, int32_t* address, int32_t* b, int32_t* c, int32_t* blocks,
               int32_t* status) {
  *status = 0;
  int32_t type = 0, subtype = 0;
  if (lectyp(element, &type, &subtype) != 0 || type != wanted) return 0;
  int32_t count = 0;
  lectp0(element, &count);
  std::vector<int32_t> sons(static_cast<std::size_t>(count > 0 ? count : 1));
  if (count > 0) lectp1(element, &count, sons.data());
  int32_t n = 0;
  // Sons of type 253 or 254 are counted here, before lectp2 below is handed the same sons buffer.
  for (int32_t k = 0; k < count; ++k) {
    int32_t t = 0, s = 0;
    if (lectyp(&sons[static_cast<std::size_t>(k)], &t, &s) == 0 && (t == 253 || t == 254)) ++n;
  }
  // The construction history: its record (kind 11) and its length, the
  // 16-bit value that starts it; b the parameters (sons of link code 6).
  int32_t parameters = 0, codes_count = 0;
  std::vector<int32_t> codes(static_cast<std::size_t>(count > 0 ? count : 1));
  if (count > 0) lectp2(element, &codes_count, codes.data(), sons.data());
  for (int32_t k = 0; k < codes_count; ++k)
    if (codes[static_cast<std::size_t>(k)] == 6) ++parameters;
  // An element with no history record, or an empty one, still gives result 1: address and c are
  // then 0, while b and blocks hold their counts.
  int32_t history = 0, words = 0, length = 0;
  const int32_t kind = 11;
  if (adres1(element, &kind, &history, &words) == 0 && words >= 1)
    length = kov::load<int16_t>(kov::shw::record(history), 0);
  else
    history = 0;
  *address = history;
  *b = parameters;
  *c = length;
  *blocks = n;
  return 1;
}

}  // namespace

KOV_API int32_t adrpso(const int32_t* element, int32_t* address, int32_t* b, int32_t* c, int32_t* blocks,
                       int32_t* status) {
  return locate(element, 17, address, b, c, blocks, status);
}

KOV_API int32_t adrpsu(const int32_t* element, int32_t* address, int32_t* b, int32_t* c, int32_t* blocks,
                       int32_t* status) {
  return locate(element, 16, address, b, c, blocks, status);
}

// Answers 0 whatever the element; the argument is not read.
KOV_API int32_t visele(const int32_t* element) {
  (void)element;
  return 0;
}
