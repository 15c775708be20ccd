// Provisional form of the block locator of the solid node tree: the n-th son
// of type 253 or 254 of a polyhedral solid or surface, its record 2 being
// the block. No reference elements.
#include <vector>

#include "kov/legacy.h"
#include "kov/polyblock.h"
#include "kovcdbentity.h"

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

// Provisional form of the face locator: sub-volume n and its face m of a
// mathematical block, by the records' lengths; their 1-based units.
KOV_API int32_t pladfa(const double* block, const int32_t* n, const int32_t* m, int32_t* face, int32_t* subvolume,
                       int32_t* status) {
  *status = 0;
  const kov::pb::Block b(const_cast<double*>(block));
  if (*n < 1 || *n > b.ns()) return *status = 89, 1;
  int32_t p = b.first_subvolume_unit();
  for (int32_t s = 1; s < *n; ++s) p += b.sv_length(p);
  if (*m < 1 || *m > b.sv_faces(p)) return *status = 89, 1;
  int32_t f = p + kov::pb::kSvFirstFaceUnit - 1;
  for (int32_t k = 1; k < *m; ++k) f += b.fa_length(f);
  *face = f;
  *subvolume = p;
  return 0;
}
