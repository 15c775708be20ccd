// Polyhedral-data locators: a polyhedral element holds its blocks as son
// elements of type 253 or 254.
#include "kovlxgutil.h"

#include <vector>

#include "kovcdbentity.h"

namespace {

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
  for (int32_t k = 0; k < count; ++k) {
    int32_t t = 0, s = 0;
    if (lectyp(&sons[static_cast<std::size_t>(k)], &t, &s) == 0 && (t == 253 || t == 254)) ++n;
  }
  *address = 0;
  *b = 0;
  *c = 0;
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

KOV_API int32_t visele(const int32_t* element) {
  (void)element;
  return 0;
}
