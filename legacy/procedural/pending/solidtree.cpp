// Provisional form of the block locator of the solid node tree: the n-th son
// of type 253 or 254 of a polyhedral solid or surface, its record 2 being
// the block. No reference elements.
#include <vector>

#include "kov/legacy.h"
#include "kovcdbentity.h"
#include "pending_trace.h"

KOV_API int32_t adrpel(const int32_t* element, const int32_t* n, int32_t* address, int32_t* length,
                       int32_t* status) {
  *status = 0;
  int32_t type = 0, subtype = 0;
  if (lectyp(element, &type, &subtype) != 0 || (type != 16 && type != 17 && type != 18)) {
    *status = 1;
    return 0;
  }
  int32_t count = 0;
  lectp0(element, &count);
  std::vector<int32_t> sons(static_cast<std::size_t>(count > 0 ? count : 1));
  if (count > 0) lectp1(element, &count, sons.data());
  int32_t seen = 0;
  const int32_t wanted = *n < 1 ? 1 : *n;
  for (int32_t k = 0; k < count; ++k) {
    int32_t t = 0, s = 0;
    if (lectyp(&sons[static_cast<std::size_t>(k)], &t, &s) != 0 || (t != 253 && t != 254)) continue;
    if (++seen < wanted) continue;
    const int32_t kind = 2;
    if (adres1(&sons[static_cast<std::size_t>(k)], &kind, address, length) != 0) {
      *status = 4;
      return 0;
    }
    return 1;
  }
  *status = 3;
  return 0;
}

// Limit regeneration of a split parameter of a prism or cylinder: not
// built yet.
KOV_API int32_t sovoun(const int32_t*, const int32_t*, int32_t* status) {
  return kov::pending::refuse("SOVOUN  ", status);
}
