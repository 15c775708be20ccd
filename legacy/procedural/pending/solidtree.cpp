// Provisional form of the block locator of the solid node tree: the n-th son
// of type 253 or 254 of a polyhedral solid or surface, its record 2 being
// the block. No reference elements.
#include <cstring>
#include <vector>

#include "kov/legacy.h"
#include "kov/lxsyscomd.h"
#include "kovcdbentity.h"
#include "kovmaths_core.h"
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

// Provisional forms of node readers that the solid node tree's record
// Parts give; they go when those Parts are built.
// Node data check: only the record's presence is checked (202); the code
// is left as it is.
KOV_API int32_t soldat(const int32_t* node, int32_t* code, int32_t* status) {
  (void)code;
  *status = 0;
  int32_t type = 0, kind = 0;
  lectyp(node, &type, &kind);
  if (kind == 97) return 0;
  int32_t address = 0, length = 0;
  const int32_t record = 14;
  if (adres1(node, &record, &address, &length) != 0) *status = 202;
  return 0;
}

// Box record of a generated node: left as it is.
KOV_API int32_t socebe(const int32_t*, const int32_t*, int32_t* status) {
  *status = 0;
  return 0;
}

// Inverse of the kind-34 transformation of a node.
KOV_API int32_t soclmp(const int32_t* node, int32_t* transformed, double* matrix, int32_t* status) {
  *status = 0;
  *transformed = 1;
  int32_t address = 0, length = 0;
  const int32_t kind = 34;
  if (adres1(node, &kind, &address, &length) != 0 || length != 12) {
    *transformed = 0;
    return 0;
  }
  double record[12];
  std::memcpy(record, data + (decale[8] + address - 1), sizeof record);
  int32_t singular = 0;
  inmat3(record, matrix, &singular);
  if (singular != 0) {
    *status = 186;
    const int32_t diag = 186 + 2000;
    bftier(&diag, "SOCLMP ;", 8);
    return 0;
  }
  const double identity[12] = {1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0};
  if (std::memcmp(matrix, identity, sizeof identity) == 0) *transformed = 0;
  return 0;
}

// The k-th son of a polyhedral solid or surface (references followed).
KOV_API int32_t csgca1(const int32_t* solid, const int32_t* k, int32_t* son, int32_t* status) {
  int32_t type = 0, subtype = 0, target = *solid;
  lectyp(solid, &type, &subtype);
  if (type == 244 || type == 245) {
    int32_t w1 = 0, w2 = 0;
    lecdpa(solid, &w1, &w2, &target);
    lectyp(&target, &type, &subtype);
  }
  if (type != 16 && type != 17) {
    *status = 1;
    return 1;
  }
  int32_t count = 0;
  lecnpa(solid, &count);
  if (*k < 0 || *k > count) {
    *status = 4;
    return 1;
  }
  if (*k == 0) return 0;
  lecpa2(solid, k, son);
  *status = 0;
  return 0;
}
