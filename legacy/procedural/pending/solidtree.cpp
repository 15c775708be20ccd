// Provisional form of the block locator of the solid node tree: the n-th son
// of type 253 or 254 of a polyhedral solid or surface, its record 2 being
// the block. No reference elements.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "kov/fail.h"
#include "kov/legacy.h"
#include "kov/lxsyscomd.h"
#include "kov/polyblock.h"
#include "kovcdbentity.h"
#include "kovlxsystem.h"
#include "kovmaths_core.h"
#include "kovmaths_numeric.h"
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

// Provisional forms of the solid node tree's record and block services that
// the element moves call.
namespace {

// A mathematical block of `length` 8-byte words moved by the matrix: the
// vertices, the face normals (by the linear part, made unit again) and the
// box. A mirror would also have to turn the face loops over, which this
// form does not do: it is refused (nothing changed).
int32_t move_block(double* block, int32_t length, const double* m, int32_t* status, const char* name8) {
  const int32_t three = 3;
  double det = 0.0;
  int32_t scratch = 0;
  ynmxmr(&three, m, &det, &scratch);
  if (!(det > 0.0)) return kov::pending::refuse(name8, status);
  kov::pb::Block b(block);
  const int32_t nv = b.nv();
  if (nv < 0 || b.first_subvolume_unit() - 1 > length) return kov::fail(status, 186, 1, name8);
  float box[6] = {0, 0, 0, 0, 0, 0};
  for (int32_t v = 1; v <= nv; ++v) {
    double p[3] = {b.vertex(v, 0), b.vertex(v, 1), b.vertex(v, 2)};
    fmat6(p, p + 1, p + 2, m, p, p + 1, p + 2);
    for (int c = 0; c < 3; ++c) {
      b.set_r8(kov::pb::unit_byte(3 * v + 3) + 8u * static_cast<std::size_t>(c), p[c]);
      const float f = static_cast<float>(p[c]);
      if (v == 1 || f < box[2 * c]) box[2 * c] = f;
      if (v == 1 || f > box[2 * c + 1]) box[2 * c + 1] = f;
    }
  }
  std::memcpy(block + kov::pb::kBoxByte / 8, box, sizeof box);
  int32_t p = b.first_subvolume_unit();
  for (int32_t s = 0; s < b.ns() && p <= length; ++s) {
    int32_t f = p + kov::pb::kSvFirstFaceUnit - 1;
    for (int32_t k = 0; k < b.sv_faces(p) && f + 3 <= length; ++k) {
      double n[3] = {b.fa_normal(f, 0), b.fa_normal(f, 1), b.fa_normal(f, 2)};
      fmat61(n, n + 1, n + 2, m, n, n + 1, n + 2);
      const double r = std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
      for (int c = 0; c < 3 && r > 0.0; ++c)
        b.set_r8(kov::pb::unit_byte(f) + kov::pb::kFaNormalByte + 8u * static_cast<std::size_t>(c), n[c] / r);
      if (b.fa_length(f) < 1) return kov::fail(status, 186, 2, name8);
      f += b.fa_length(f);
    }
    if (b.sv_length(p) < 1) return kov::fail(status, 186, 3, name8);
    p += b.sv_length(p);
  }
  return 0;
}

}  // namespace

// The mathematical block (record 2) of a block element (types 253, 254), or
// of every block element of a polyhedral solid or surface, moved by the
// matrix (see move_block). Element numbers never change: count and
// position := 0. 27 for another element, 202 a block without record.
KOV_API int32_t sotrfr(const int32_t* element, const double* matrix, const int32_t* classify, int32_t* count,
                       int32_t* position, int32_t* status) {
  (void)classify;
  *status = 0;
  *count = 0;
  *position = 0;
  int32_t type = 0, subtype = 0;
  lectyp(element, &type, &subtype);
  std::vector<int32_t> blocks;
  if (type == 253 || type == 254) {
    blocks.push_back(*element);
  } else if (type == 16 || type == 17 || type == 18) {
    int32_t n = 0;
    lectp0(element, &n);
    std::vector<int32_t> sons(static_cast<std::size_t>(n > 0 ? n : 1));
    if (n > 0) lectp1(element, &n, sons.data());
    for (int32_t k = 0; k < n; ++k) {
      int32_t t = 0, s = 0;
      lectyp(&sons[static_cast<std::size_t>(k)], &t, &s);
      if (t == 253 || t == 254) blocks.push_back(sons[static_cast<std::size_t>(k)]);
    }
  } else {
    return kov::fail(status, 27, 1, "SOTRFR  ");
  }
  for (int32_t b : blocks) {
    const int32_t kind = 2;
    int32_t address = 0, length = 0;
    if (adres1(&b, &kind, &address, &length) != 0) return kov::fail(status, 202, 2, "SOTRFR  ");
    if (move_block(data + decale[8] + address - 1, length, matrix, status, "SOTRFR  ") != 0) return 1;
  }
  return 0;
}

// A polyhedral record moved by the matrix into the destination (the same
// record here: the three views of each side are one record).
KOV_API int32_t trapol(double* reals, int32_t* words, int16_t* halves, const double* matrix, double* out,
                       int32_t* out_words, int16_t* out_halves, int32_t* status) {
  (void)words;
  (void)halves;
  (void)out_words;
  (void)out_halves;
  *status = 0;
  if (out != reals) return kov::pending::refuse("TRAPOL  ", status);
  // The record's length is not passed: the block's own counts bound it.
  kov::pb::Block b(reals);
  int32_t end = b.first_subvolume_unit() - 1;
  int32_t p = end + 1;
  for (int32_t s = 0; s < b.ns(); ++s) {
    if (b.sv_length(p) < 1) return kov::fail(status, 186, 1, "TRAPOL  ");
    p += b.sv_length(p);
  }
  end = p - 1;
  return move_block(reals, end, matrix, status, "TRAPOL  ");
}

// flag := 1 when the element has a record 195, else 0.
KOV_API int32_t sox7(const int32_t* element, int32_t* flag, int32_t* status) {
  *status = 0;
  const int32_t kind = 195;
  int32_t address = 0, length = 0;
  *flag = adres1(element, &kind, &address, &length) == 0 ? 1 : 0;
  return 0;
}

// Point paths are not kept by this model: nothing to renumber.
KOV_API int32_t sopauw(const int32_t* solid, int32_t* output, const int32_t* mode, int32_t* status) {
  (void)solid;
  (void)mode;
  *output = 0;
  *status = 0;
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

// A copy of a polyhedral solid or surface that is not moved: the element
// with its sons, each block element (253, 254) copied with it. The option
// words are not read. 27 for another element or a copy refused.
KOV_API int32_t soldpx(const int32_t* element, const int32_t* option1, const int32_t* option2, int32_t* copy,
                       int32_t* status) {
  (void)option1;
  (void)option2;
  *status = 0;
  int32_t type = 0, subtype = 0;
  lectyp(element, &type, &subtype);
  if (type != 16 && type != 17 && type != 18) return kov::fail_quietly(status, 27);
  const int32_t zero = 0;
  int32_t made = 0;
  if (dupels(element, &zero, &made, status) != 0) return 1;
  int32_t n = 0;
  lectp0(&made, &n);
  for (int32_t k = 1; k <= n; ++k) {
    int32_t son = 0, t = 0, s = 0, block = 0;
    lecpa2(&made, &k, &son);
    lectyp(&son, &t, &s);
    if (t != 253 && t != 254) continue;
    if (dupels(&son, &zero, &block, status) != 0 || modpar(&made, &k, &block) != 0) {
      int32_t scratch = 0;
      mbueff(&made, &scratch);
      return kov::fail_quietly(status, 27);
    }
  }
  *copy = made;
  return 0;
}

// Provisional forms of the solid node tree's services that the placed-node
// moves call.
KOV_API int32_t solext(const int32_t* identifier, int32_t* answer, int32_t* status) {
  *status = 0;
  *answer = kov::kFalse;
  int32_t node = 0, type = 0, subtype = 0;
  if (giucnz(identifier, &node, status) != 0 || lectyp(&node, &type, &subtype) != 0 || type != 255)
    return kov::fail_quietly(status, 27);
  return 0;
}

KOV_API int32_t sol245(const int32_t*, int32_t* element, int32_t* integer, double* value, double* stamp,
                       int32_t* status) {
  *status = 0;
  *element = 0;
  *integer = 0;
  *value = 0.0;
  *stamp = 0.0;
  return 0;
}

KOV_API int32_t som245(const int32_t*, const int32_t*, const int32_t*, const double*, const double*,
                       int32_t* status) {
  *status = 0;
  return 0;
}

KOV_API int32_t traitm(const int32_t*, const int32_t*, const double*, const double*, int32_t*, int32_t* status) {
  return kov::pending::refuse("TRAITM  ", status);
}

KOV_API int32_t soswec(const int32_t*, int32_t* status) { return kov::pending::refuse("SOSWEC  ", status); }

KOV_API int32_t datdif(const double* first, const double* second, const int32_t* mode, int32_t* result,
                       int32_t* status) {
  *status = 0;
  *result = 0;
  if (*mode != 3) return kov::fail_quietly(status, 256);
  *result = *first > *second ? 1 : *first < *second ? -1 : 0;
  return 0;
}

KOV_API int32_t soeffc(const int32_t* element, int32_t* status) {
  *status = 0;
  int32_t n = 0;
  lectp0(element, &n);
  std::vector<int32_t> sons(static_cast<std::size_t>(n > 0 ? n : 1), 0);
  if (n > 0) lectp1(element, &n, sons.data());
  if (mbueff(element, status) != 0) return kov::fail_quietly(status, 27);
  std::sort(sons.begin(), sons.begin() + (n > 0 ? n : 0));
  for (int32_t k = 0; k < n; ++k) {
    const int32_t son = sons[static_cast<std::size_t>(k)];
    if (son == 0 || (k > 0 && son == sons[static_cast<std::size_t>(k) - 1])) continue;
    int32_t type = 0, subtype = 0, fathers = 0;
    if (lectyp(&son, &type, &subtype) != 0) continue;  // gone already
    if (type == 232) type = subtype;
    lecnfi(&son, &fathers);
    if (type != 6 && type != 7 && type != 13 && fathers > 0) continue;
    if (soeffc(&son, status) != 0) return 1;
  }
  return 0;
}
