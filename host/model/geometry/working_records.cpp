// Temporary records in the data area: the preparation of the arc or patch
// a temporary curve or surface record currently points at.
//
// A temporary record here is a block of 8-byte elements in `data`; its
// 4-byte integers, counted from its first element: 1 its type (3, 5, 15 a
// curve; 4 a surface; the sign is not read), 3 the 1-based `data` position
// of the curve or patchwork record it stands for (positions are signed:
// the data area may lie before `data`), 11 and 12 the arc or
// patch prepared, 13 the `data` position of that arc, 15 the position of
// that patch plus 5.
#include <algorithm>

#include "geo_internal.h"
#include "kovcdbentity.h"
#include "kov/kovcurves.h"
#include "kov/lxsyscomd.h"
#include "kovgeometry.h"
#include "kovlxmaths.h"

using namespace kov::geo;
namespace cv = kov::curves;

namespace {

constexpr int kType = 1, kSource = 3, kIndex1 = 11, kIndex2 = 12, kArc = 13, kPatch = 15;
constexpr int32_t kPatchBias = 5;

double* data_at(int32_t p) { return kov::legacy_elem(data, p); }

}  // namespace

int32_t ypuopm(const int32_t* reference, const int32_t* index, int32_t* status) {
  *status = 0;
  if (reference[0] != 0) return 0;  // a model element needs no preparation
  if (reference[1] == 0) return kov::fail_quietly(status, kBadData);
  double* t = data_at(reference[1]);
  int32_t type = kov::word(t, kType);
  if (type < 0) type = -type;
  const int32_t source = kov::word(t, kSource);
  if (source == 0) return kov::fail_quietly(status, kBadData);
  const double* record = data_at(source);
  const int32_t rows = cv::field(record, 1, 1), columns = cv::field(record, 1, 2);
  int32_t word = 0;
  if (type == 3 || type == 5 || type == 15) {
    if (index[0] < 1 || index[0] > rows) return kov::fail_quietly(status, kBadData);
    adrarc(record, &index[0], &word);
    kov::set_word(t, kIndex1, index[0]);
    kov::set_word(t, kArc, source + word - 1);
    return 0;
  }
  if (type != 4) return kov::fail_quietly(status, kBadData);
  if (index[0] < 1 || index[0] > rows || index[1] < 1 || index[1] > columns) return kov::fail_quietly(status, kBadData);
  adrcar(record, &index[0], &index[1], &word);
  kov::set_word(t, kIndex1, index[0]);
  kov::set_word(t, kIndex2, index[1]);
  kov::set_word(t, kPatch, source + word - 1 + kPatchBias);
  return 0;
}

// ------------------------------------------- curve-plane intersection aids

int32_t wsiopt(const int32_t* options, const int32_t* size, int32_t* record, int32_t* status) {
  *status = 0;
  // The option list of the isocline search: two words, the first 0 or 1
  // (treat the discontinuities), the second 1 to 3 (the closed directions,
  // as 2 * closure + 1).
  if (*size == 7) {
    if ((options[0] != 0 && options[0] != 1) || options[1] < 1 || options[1] > 3)
      return kov::fail_quietly(status, kBadData);
    record[0] = options[0], record[1] = options[1];
    return 0;
  }
  if (*size < 11) return kov::fail_quietly(status, kBadData);
  std::fill(record, record + *size, 0);
  std::copy(options, options + 11, record);
  return 0;
}

int32_t wsicmd(const int32_t* commands, const int32_t* size, int32_t* record, int32_t* status) {
  *status = 0;
  if (*size < 7) return kov::fail_quietly(status, kBadData);
  std::fill(record, record + *size, 0);
  std::copy(commands, commands + 7, record);
  return 0;
}

int32_t ypunat(const int32_t* reference, int32_t* nature, int32_t* status) {
  *status = 0;
  *nature = reference[0] != 0 ? 1 : 2;
  return 0;
}

int32_t ypxjme(const int32_t* reference, int32_t* copy, int32_t* status) {
  *status = 0;
  copy[0] = reference[0];
  copy[1] = reference[1];
  return 0;
}

int32_t ysirpl(const int32_t* plane, double* equation, int32_t* status) {
  *status = 0;
  int32_t element = 0;
  Record r;
  if (giucnz(&plane[0], &element, status) != 0 || real_type(element) != kPlane ||
      !record_of(element, kMainRecord, &r) || r.length < kPlaneWords)
    return kov::fail_quietly(status, kNoElement);
  double n[3], o[3];
  frame_normal(r.words, n);
  frame_point(r.words, 0.0, 0.0, o);
  equation[0] = -(n[0] * o[0] + n[1] * o[1] + n[2] * o[2]);
  std::copy(n, n + 3, equation + 1);
  return 0;
}

int32_t yprxyz(const int32_t* curve, const int32_t* arc, double* box, int32_t* status) {
  *status = 0;
  int32_t element = 0, type = 0;
  Record r;
  if (giucnz(&curve[0], &element, status) != 0) return 1;
  const int32_t g = geometry_of(element, &type);
  CurveView v;
  if (g == 0 || type != kCurve || !record_of(g, kMainRecord, &r) || !v.open(r.words, r.length))
    return kov::fail_quietly(status, kNoElement);
  if (*arc < 1 || *arc > v.arcs()) return kov::fail_quietly(status, kBadData);
  const int32_t w = v.arc_word(*arc), length = cv::field(r.words, w, 1);
  for (int c = 0; c < 3; ++c) {
    if (c < v.dim()) {
      const cv::BoxWord b = cv::box(r.words, w + length - v.dim() + c);
      box[c] = b.min;
      box[3 + c] = b.max;
    } else {
      box[c] = box[3 + c] = 0.0;
    }
  }
  return 0;
}
