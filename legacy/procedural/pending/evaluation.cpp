// Provisional forms of the block routines of the solid evaluation and of
// the node readers the solid generation road calls.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "kov/fail.h"
#include "kov/legacy.h"
#include "kov/lxsyscomd.h"
#include "kov/polyblock.h"
#include "kovcdbentity.h"
#include "kovpending.h"
#include "kovtopology.h"
#include "pending_trace.h"

// total := number of faces over all sub-volumes.
KOV_API int32_t sonbfc(const double* block, int32_t* total) {
  kov::pb::Block b(const_cast<double*>(block));
  int32_t p = b.first_subvolume_unit(), n = 0;
  for (int32_t s = 0; s < b.ns(); ++s) {
    n += b.sv_faces(p);
    p += b.sv_length(p);
  }
  *total = n;
  return 0;
}

// Places of a bar in the face domains: per occurrence the pair (sub-volume,
// face number within it) and the positions (unit of the sub-volume, unit of
// the face, 16-bit position of the domain's count, of the value).
KOV_API int32_t sofapr(const int32_t* bar, const double* block, int32_t* count, int32_t* pairs, int32_t* positions) {
  kov::pb::Block b(const_cast<double*>(block));
  int32_t n = 0, p = b.first_subvolume_unit();
  for (int32_t s = 1; s <= b.ns(); ++s) {
    int32_t f = p + kov::pb::kSvFirstFaceUnit - 1;
    for (int32_t m = 1; m <= b.sv_faces(p); ++m) {
      int32_t w = kov::pb::kFaFirstDomainWord;
      for (int32_t d = 0; d < b.fa_domains(f); ++d) {
        const int32_t c = b.word(f, w);
        for (int32_t k = 1; k <= c; ++k) {
          const int32_t v = b.word(f, w + k);
          if ((v < 0 ? -v : v) != *bar) continue;
          pairs[2 * n] = s;
          pairs[2 * n + 1] = m;
          positions[4 * n] = p;
          positions[4 * n + 1] = f;
          positions[4 * n + 2] = w;
          positions[4 * n + 3] = w + k;
          ++n;
        }
        w += c + 1;
      }
      f += b.fa_length(f);
    }
    p += b.sv_length(p);
  }
  *count = n;
  return 0;
}

// A polyhedral element is held in boundary form when the topology holds its
// first sub-volume as a volume element (sofraa finds it).
KOV_API int32_t solbrp(const int32_t* element, int32_t* brep, int32_t* status) {
  *status = 0;
  const int32_t first = 1, yes = kov::kTrue;
  int32_t volume = 0, st = 0;
  *brep = sofraa(element, &yes, &first, &volume, &st) == 0 ? kov::kTrue : kov::kFalse;
  return 0;
}

// Working provisional form: the faces of a polyhedral solid or surface
// (types 16, 17, 27) are its sons (its element count minus 1); another
// type: 1 with status 27.
KOV_API int32_t solnfr(const int32_t* element, int32_t* faces, int32_t* status) {
  *status = 0;
  *faces = 0;
  int32_t type = 0, subtype = 0;
  if (lectyp(element, &type, &subtype) != 0 || (type != 16 && type != 17 && type != 27)) {
    std::printf("Bouchon NxSolB   %s appele\n", "SOLNFR");
    *status = 27;
    return 1;
  }
  lectp0(element, faces);
  return 0;
}

// Working provisional form: the header of a face record (a mathematical
// block): point count, sub-volume count, bar count, fourth 16-bit value.
KOV_API int32_t sofrlh(const double* face, int32_t* header) {
  const kov::pb::Block b(const_cast<double*>(face));
  header[0] = b.nv();
  header[1] = b.ns();
  header[2] = b.nb();
  header[3] = kov::load<int16_t>(face, 6);
  return 0;
}

// Working provisional form: the 24-byte box (words 3 to 5) of the face
// record at that address of the model's record area.
KOV_API int32_t sofrbe(const int32_t* address, float* box) {
  std::memcpy(box, data + (static_cast<std::ptrdiff_t>(decale[8]) + *address - 1 + 2), 24);
  return 0;
}

KOV_API int32_t soanfa(const int32_t*, int32_t* faces, int32_t* status) {
  *faces = 0;
  return kov::pending::refuse("SOANFA  ", status, 27);
}

KOV_API int32_t sornco(int32_t*, int32_t*, int32_t* distinct, int32_t* status) {
  *distinct = 0;
  return kov::pending::refuse("SORNCO  ", status);
}

KOV_API int32_t sombrp(const int32_t* element, const int32_t* mode, const int32_t*, int32_t* status) {
  *status = 0;
  if (*mode != 0 && *mode != 1) return kov::fail(status, 405, 405 + 1000, "SOMBRP; ");
  int32_t type = 0, subtype = 0;
  lectyp(element, &type, &subtype);
  if (type == 232) type = subtype;
  switch (type) {
    case 16: case 17: return 0;
    case 254: case 253: case 24: case 18: case 6: case 13: case 7:
      return kov::fail(status, 407, 407 + 3000, "SOMBRP; ");
    default: return kov::fail(status, 408, 408 + 2000, "SOMBRP; ");
  }
}

extern "C" int32_t adrpel(const int32_t* element, const int32_t* n, int32_t* address, int32_t* length,
                          int32_t* status);

// Working provisional form of the box of all faces (face number 0) of a
// polyhedral solid or surface: the smallest and largest coordinates of the
// vertices of its blocks, as (min x, max x, min y, max y, min z, max z).
// One face, another element or one without vertices: 1 with status 3999.
KOV_API int32_t solen2(const int32_t* element, const int32_t* face, float* box, int32_t* status) {
  *status = 0;
  if (*face != 0) return kov::pending::refuse("SOLEN2  ", status);
  double lo[3] = {0, 0, 0}, hi[3] = {0, 0, 0};
  bool any = false;
  for (int32_t n = 1;; ++n) {
    int32_t address = 0, length = 0, st = 0;
    if (adrpel(element, &n, &address, &length, &st) != 1) break;
    kov::pb::Block b(data + (static_cast<std::ptrdiff_t>(decale[8]) + address - 1));
    for (int32_t v = 1; v <= b.nv(); ++v) {
      for (int c = 0; c < 3; ++c) {
        const double x = b.vertex(v, c);
        if (!any || x < lo[c]) lo[c] = x;
        if (!any || x > hi[c]) hi[c] = x;
      }
      any = true;
    }
  }
  if (!any) return kov::pending::refuse("SOLEN2  ", status);
  for (int c = 0; c < 3; ++c) {
    box[2 * c] = static_cast<float>(lo[c]);
    box[2 * c + 1] = static_cast<float>(hi[c]);
  }
  return 0;
}

KOV_API int32_t soldfr(const int32_t*, const int32_t*, const int32_t*, const int32_t*, const int32_t*, const int32_t*,
                       const int32_t*, int32_t* block, int32_t* status) {
  (void)block;
  return kov::pending::refuse("SOLDFR  ", status);
}

// Face count of a solid element (solid evaluation): not built yet.
KOV_API int32_t sofrna(const int32_t*, int32_t*, int32_t* count, int32_t* status) {
  *count = 0;
  return kov::pending::refuse("SOFRNA  ", status);
}

// The tree path of a solid: not built yet.
KOV_API int32_t sogpth(const int32_t*, const int32_t*, void*, void*, int32_t*, int32_t* status) {
  return kov::pending::refuse("SOGPTH  ", status);
}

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
    *path_kind = kov::load<int32_t>(data + (static_cast<std::ptrdiff_t>(decale[8]) + address - 1), 0);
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

// The correspondence record of a pair of face references (solid
// evaluation, later Parts): not built yet.
KOV_API int32_t sodiaj(const int32_t*, const int32_t*, const int32_t*, const int32_t*, int32_t* status) {
  return kov::pending::refuse("SODIAJ  ", status);
}
