// Provisional forms of the block routines of the solid evaluation and of
// the node readers the solid generation road calls.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "kov/fail.h"
#include "kov/legacy.h"
#include "kov/lxsyscomd.h"
#include "kov/sharedwords.h"
#include "kov/polyblock.h"
#include "kovcdbentity.h"
#include "kovpending.h"
#include "kovtopology.h"
#include "pending_trace.h"

// The path kind of a point path (type 36): with sons, kind 17 and the
// first son's identifier; without, kind 35. The path kind is the first
// 4-byte integer of its record of kind 2 (-255 without one). 27 for
// another element.
KOV_API int32_t lecpts(const int32_t* path, int32_t* first, int32_t* kind, int32_t* path_kind, int32_t* status) {
  *first = *kind = 0;
  *path_kind = -255;
  *status = 0;
  int32_t type = 0, subtype = 0;
  lectyp(path, &type, &subtype);
  if (type != 36) return *status = 27, 0;
  int32_t sons = 0;
  lecnpa(path, &sons);
  const int32_t two = 2;
  int32_t address = 0, length = 0;
  if (adres1(path, &two, &address, &length) == 0 && length >= 1)
    *path_kind = kov::load<int32_t>(kov::shw::record(address), 0);
  if (sons == 0) {
    *kind = 35;
    return 0;
  }
  const int32_t one = 1;
  int32_t son = 0, st = 0;
  lecpa2(path, &one, &son);
  giurec(&son, first, &st);
  *kind = 17;
  return 0;
}

// The recomputation of the point paths of faces and of curves between two
// faces: not built yet.
KOV_API int32_t sosvrs(const int32_t*, const int32_t*, const int32_t*, const int32_t*, const int32_t*, const int32_t*,
                       const int32_t*, const int32_t*, const int32_t*, const int32_t*, void*, int32_t*,
                       int32_t* status) {
  kov::pending::refuse("SOSVRS ;", status);
  return 0;
}
KOV_API int32_t sosvre(const int32_t*, const int32_t*, const int32_t*, const int32_t*, const int32_t*, const int32_t*,
                       const int32_t*, const int32_t*, const int32_t*, const int32_t*, const int32_t*, int32_t*,
                       int32_t* status) {
  kov::pending::refuse("SOSVRE ;", status);
  return 0;
}

KOV_API int32_t sorfcb(const int32_t*, const int32_t*, const int32_t*, void*, int32_t*, void*, int32_t*,
                       int32_t* status) {
  return kov::pending::refuse("SORFCB  ", status, 3999);
}
