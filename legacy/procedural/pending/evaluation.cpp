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

// The polyhedral elements of this model are never held in boundary form.
KOV_API int32_t solbrp(const int32_t* element, int32_t* brep, int32_t* status) {
  (void)element;
  *status = 0;
  *brep = kov::kFalse;
  return 0;
}

KOV_API int32_t solnfr(const int32_t*, int32_t*, int32_t* status) {
  std::printf("Bouchon NxSolB   %s appele\n", "SOLNFR");
  *status = 27;
  return 1;
}

KOV_API int32_t sofrlh(const double*, int32_t*) {
  std::printf("Bouchon NxSolB   %s appele\n", "SOFRLH");
  return 1;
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

// Join number of a face reference by the node kind's numbering rule.
KOV_API int32_t soljrl(const int32_t* kind, const int32_t* reference, const int32_t* index, const int32_t* count,
                       int32_t* join, int32_t* status) {
  *join = 0;
  *status = 0;
  const int32_t r = *reference, i = *index, c0 = *count, c = c0 == 0 ? 1 : c0;
  int32_t code = 0, value = 0;
  auto row = [&](bool known, int32_t v, bool within) {
    if (!known) code = 2;
    else if (!within) code = 3;
    else value = v;
  };
  if (r < 0) {
    code = 2;
  } else {
    switch (*kind) {
      case 0: case 99: case 100: case 102: case 104: value = 1; break;
      case 3: row(r == 10, i, i <= 12); break;
      case 4: row(r == 10 || r == 6 || r == 13, r == 10 ? i : i + 2, r != 10 || i <= 2); break;
      case 5: row(r == 1, i, i <= 2); break;
      case 6: row(r == 10 || r == 11, r == 10 ? 1 : i + 2, true); break;
      case 7: row(r == 10 || r == 2, r == 10 ? i : i + 2, i <= 2); break;
      case 8: row(r == 10 || r == 12 || r == 13, r == 10 ? i : i + 2, r != 10 || i <= 2); break;
      case 9: row(r == 10 || r == 3, r == 10 ? i : 3, r != 10 || i <= 2); break;
      case 10: row(r == 10 || r == 5 || r == 13, r == 10 ? i : i + 2, r != 10 || i <= 2); break;
      case 11: row(r == 4, 1, true); break;
      case 12: row(r == 21 || r == 7, r == 21 ? i : i + 2 * c, r != 21 || i <= 2 * c); break;
      case 14: row(r == 21 || r == 10 || r == 7, r == 21 ? i : r == 10 ? c + 1 : i + c + 1, r != 21 || i <= c); break;
      case 16: case 106: row(r == 21, i, true); break;
      case 18: row(r == 21 || r == 7, r == 21 ? i : i + c + 1, true); break;
      case 20: value = i; break;
      case 24:
        if (r == 10 || r == 21) value = i;
        else if (r != 13) code = 2;
        else if (c0 < 1) code = 4;
        else value = ((i & 0xFFFF) - 1) * c0 + ((i >> 16) & 0xFFFF) + 2;
        break;
      case 26: row(r == 14, i, true); break;
      default: code = 1; break;
    }
  }
  if (code == 0) {
    *join = value;
    return 0;
  }
  *status = code;
  bftier(&code, "PB SOLJRL;", 10);
  return 1;
}

KOV_API int32_t soldfr(const int32_t*, const int32_t*, const int32_t*, const int32_t*, const int32_t*, const int32_t*,
                       const int32_t*, int32_t* block, int32_t* status) {
  (void)block;
  return kov::pending::refuse("SOLDFR  ", status);
}

// The correspondence record of a node's face references (solid evaluation,
// later Parts): sodili reads no record here (flag 1: none), so every face
// keeps the reference its numbering gives; sodilj and sodiaj are not built
// (3999). soe205 answers a count of 0 (the node's own count unknown), so
// that the face-count record's second count serves.
KOV_API int32_t sodili(const int32_t*, const int32_t*, int32_t* kind, int32_t* index, int32_t* flag,
                       int32_t* status) {
  *status = 0;
  *kind = *index = 0;
  *flag = 1;
  return 0;
}
KOV_API int32_t sodilj(const int32_t*, const int32_t*, const int32_t*, int32_t* face, int32_t* flag,
                       int32_t* status) {
  *face = 0;
  *flag = 1;
  return kov::pending::refuse("SODILJ  ", status);
}
KOV_API int32_t sodiaj(const int32_t*, const int32_t*, const int32_t*, const int32_t*, int32_t* status) {
  return kov::pending::refuse("SODIAJ  ", status);
}
KOV_API int32_t soe205(const int32_t*, int32_t* count, int32_t* spare, int32_t* status) {
  *status = 0;
  *count = 0;
  *spare = 0;
  return 0;
}
