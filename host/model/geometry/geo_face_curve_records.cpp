// The records of a curve drawn on a support: the curve element itself (type
// 249) or the first such curve hung (chain 124) on a curve or on the
// geometry of a wire, its records 2 (the
// arcs in the support's parameters) and 3 (the arc range), and the main
// record of the support it lies on.
#include "geo_internal.h"
#include "georecords.h"
#include "kovcdbentity.h"
#include "kovgeometry.h"

using namespace kov::geo;

namespace {
constexpr int32_t kFaceCurveType = 249;

// The first curve on a support hung (chain 124) on a curve element.
int32_t face_on(int32_t curve) {
  const int32_t c124 = 124;
  int32_t cursor = 0, face = 0;
  while (lecchn(&c124, &curve, &cursor, &face) == 0) {
    if (real_type(face) == kFaceCurveType) return face;
    cursor = face;
  }
  return 0;
}

// The curve on a support an element stands for: itself, or the first one
// hung on the element or, for a wire, on a member of its geometry chain.
int32_t face_curve_of(int32_t element) {
  const int32_t type = real_type(element);
  if (type == kFaceCurveType) return element;
  if (type != 2 && type != 3) return face_on(element);
  const int32_t c122 = 122;
  int32_t cursor = 0, member = 0;
  while (lecchn(&c122, &element, &cursor, &member) == 0) {
    if (real_type(member) == kFaceCurveType) return member;
    if (const int32_t face = face_on(member)) return face;
    cursor = member;
  }
  return 0;
}
}  // namespace

int32_t adrcrv(const int32_t* element, int32_t* records, int32_t* status) {
  if (status) *status = 0;
  records[0] = records[1] = records[2] = 0;
  const int32_t curve = face_curve_of(*element);
  Record arcs, range, frame;
  const int32_t support = curve != 0 ? support_of(curve) : 0;
  if (curve == 0 || support == 0 || !record_of(curve, kMainRecord, &arcs) || !record_of(curve, kRangeRecord, &range) ||
      !record_of(support, kMainRecord, &frame))
    return 2;
  records[0] = arcs.address;
  records[1] = range.address;
  records[2] = frame.address;
  return 1;
}
