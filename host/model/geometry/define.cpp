// Definition of points, lines, planes, conics, polynomial curves and
// patchwork surfaces, permanent (def*) and temporary (dft*).
#include <cmath>
#include <vector>

#include "kov/fail.h"
#include "geo_internal.h"
#include "kovcdbentity.h"
#include "kovgeometry.h"
#include "kovgeometry_offsets.h"

using namespace kov::geo;

namespace {

// The workspace check every definition starts with.
bool workspace_accepts() {
  const int32_t zero = 0;
  int32_t st = 0;
  // The status in `st` is dropped; callers report kRefusedWs instead.
  return giuwst(&zero, &zero, &zero, &st) == 0;
}

// A new element of that type with record 2 and, when given, one son.
int32_t make(bool temporary, int32_t type, int32_t subtype, int32_t length, const double* record, int32_t son,
             int32_t* element) {
  // Without a record the kind is 0, and without a son the count is 0, so `son` is then not counted
  // as one.
  const int32_t zero = 0, kind = record ? kMainRecord : 0, n = son ? 1 : 0;
  int32_t e = 0, st = 0;
  // The two calls take the son count in different places, third after the subtype for dftele and
  // first for defele, so their argument lists cannot be swapped.
  const int32_t r = temporary ? dftele(&zero, &type, &subtype, &zero, &zero, &n, &zero, &son, &kind, &length,
                                       record, &e, &st)
                              : defele(&zero, &type, &subtype, &n, &zero, &son, &zero, &zero, &kind, &length, record,
                                       &e, &st);
  // A failure that left no status becomes kNoRoom. Callers take 0 for success, so a failure must
  // not come back as 0.
  if (r != 0) return st == 0 ? kNoRoom : st;
  *element = e;
  return 0;
}

// Used to undo a partly built definition. Its own status is dropped, so that the caller reports
// the failure that led here.
void erase(int32_t element) {
  int32_t st = 0;
  mbueff(&element, &st);
}

// One element holding `record` as record 2.
int32_t define_one(bool temporary, int32_t type, int32_t subtype, int32_t length, const double* record,
                   int32_t* element, int32_t* status) {
  if (!workspace_accepts()) return kov::fail_quietly(status, kRefusedWs);
  int32_t e = 0;
  // The number goes to the caller only on success; a failed call leaves `element` as it was.
  if (const int32_t code = make(temporary, type, subtype, length, record, 0, &e)) return kov::fail_quietly(status, code);
  *element = e;
  return 0;
}

// A wire element of type `wire` heading chain 122 to a new geometry of type
// `geometry` with record 2, record 3 when given, and a son when given.
struct Geometry {
  // `range` null means no record 3 and `son` 0 means no son. The pointers belong to the caller and
  // are needed only during define_wired().
  int32_t wire, type, length;
  const double* record;
  int32_t range_length;
  const double* range;
  int32_t son;
};

int32_t define_wired(bool temporary, const Geometry& g, int32_t* element, int32_t* status) {
  if (!workspace_accepts()) return kov::fail_quietly(status, kRefusedWs);
  // Built in the order geometry, range record, wire, chain. Each failure erases what exists by
  // then, so either the complete pair remains or neither element does.
  int32_t geo = 0, wire = 0, st = 0;
  if (const int32_t code = make(temporary, g.type, 0, g.length, g.record, g.son, &geo)) return kov::fail_quietly(status, code);
  if (g.range) {
    const int32_t kind = kRangeRecord, zero = 0;
    int32_t address = 0;
    if (ajodes(&geo, &kind, &g.range_length, g.range, &zero, &address, &st) != 0) {
      // The wire does not exist yet, so the geometry is all there is to undo.
      erase(geo);
      return kov::fail_quietly(status, kNoRoom);
    }
  }
  // The wire carries neither record nor son; it leads to its geometry through the chain alone.
  if (const int32_t code = make(temporary, g.wire, 0, 0, nullptr, 0, &wire)) {
    erase(geo);
    return kov::fail_quietly(status, code);
  }
  const int32_t chain = kGeometryChain;
  if (ajochn(&chain, &geo, &wire) != 0) {
    // Both elements exist but are not joined, so each is erased by itself.
    erase(wire);
    erase(geo);
    return kov::fail_quietly(status, kNoRoom);
  }
  *element = wire;
  return 0;
}

int32_t point(bool temporary, const double* xyz, int32_t* element, int32_t* status) {
  *status = 0;
  // Infinite or NaN coordinates are refused before the workspace is asked and before anything is
  // made.
  if (!finite(xyz, kPointWords)) return kov::fail_quietly(status, kBadData);
  return define_one(temporary, kPoint, 0, kPointWords, xyz, element, status);
}

int32_t line(bool temporary, const double* frame, const double* limits, int32_t* element, int32_t* status) {
  *status = 0;
  const double* d = frame;
  // The first three words of the frame are the direction. A zero vector is refused because each
  // parameter would give the same point, but any other length is accepted: the direction need not
  // be a unit vector.
  if (!finite(frame, kLineWords) || !finite(limits, kLimitWords) || d[0] * d[0] + d[1] * d[1] + d[2] * d[2] == 0)
    return kov::fail_quietly(status, kBadData);
  return define_wired(temporary, {kLineWire, kLine, kLineWords, frame, kLimitWords, limits, 0}, element, status);
}

int32_t plane(bool temporary, int32_t subtype, const double* frame, int32_t* element, int32_t* status) {
  *status = 0;
  // The frame is checked before an element is made; the subtype is passed on as given.
  if (!spans_plane(frame)) return kov::fail_quietly(status, kBadData);
  return define_one(temporary, kPlane, subtype, kPlaneWords, frame, element, status);
}

int32_t conic(bool temporary, const double* record, int32_t plane_element, int32_t* element, int32_t* status) {
  *status = 0;
  Record frame;
  // The conic needs a plane with a complete record 2. That plane becomes the son of the conic's
  // geometry, and open_curve() later takes the frame from there.
  if (real_type(plane_element) != kPlane || !record_of(plane_element, kMainRecord, &frame) ||
      frame.length < kPlaneWords)
    return kov::fail_quietly(status, kNoElement);
  const auto c = read_word<ConicRecord>(record, 1);
  // The eccentricity `e` may be 0, which gives a circle, but not negative, and the size `a` must
  // be above 0.
  if (!finite(record, kConicWords) || c.e < 0 || c.a <= 0) return kov::fail_quietly(status, kBadData);
  // No range record: a conic carries its limits t1 and t2 in its main record, where curve_ends()
  // reads them.
  return define_wired(temporary, {kCurveWire, kConic, kConicWords, record, 0, nullptr, plane_element}, element,
                      status);
}

int32_t curve(bool temporary, int32_t length, const double* record, const double* range, int32_t* element,
              int32_t* status) {
  *status = 0;
  CurveView v;
  // The record must open first, because the range is checked against its number of arcs.
  if (!v.open(record, length) || !valid_range(range, v.arcs())) return kov::fail_quietly(status, kBadData);
  return define_wired(temporary, {kCurveWire, kCurve, length, record, kRangeWords, range, 0}, element, status);
}

int32_t surface(bool temporary, int32_t code, int32_t length, const double* record, int32_t* element,
                int32_t* status) {
  *status = 0;
  SurfaceView v;
  if (!v.open(record, length)) return kov::fail_quietly(status, kBadData);
  // define_one() has already set the status, so its failure is passed on unchanged.
  if (define_one(temporary, kSurface, code, length, record, element, status) != 0) return 1;
  // A surface of revolution (code 6) with the lengths of its patches' sides
  // (record 45), as the face meshers and the structure writer size their
  // grids from.
  if (code != 6) return 0;
  // The side lengths are computed from a copy of the caller's record, not read back from the new
  // element.
  const std::vector<double> sides = patch_side_lengths(std::vector<double>(record, record + length));
  const int32_t kind = 45, n = static_cast<int32_t>(sides.size()), flag = 0;
  int32_t address = 0, st = 0;
  // When there are no lengths the surface is kept without record 45, and the call succeeds.
  if (n > 0 && ajodes(element, &kind, &n, sides.data(), &flag, &address, &st) != 0) {
    // define_one() has already given the caller the number, so after erasing the element it must
    // be set back to 0.
    mbueff(element, &st);
    *element = 0;
    return kov::fail_quietly(status, kNoRoom);
  }
  return 0;
}

}  // namespace

// The public definitions only choose between permanent (false) and temporary (true) and pass their
// arguments on. Parameters without a name are accepted and not read.
int32_t defpt(const int32_t*, const double* xyz, int32_t* element, int32_t* status) {
  return point(false, xyz, element, status);
}
int32_t dftpt(const int32_t*, const int32_t*, const int32_t*, const double* xyz, int32_t* element, int32_t* status) {
  return point(true, xyz, element, status);
}

int32_t defln(const int32_t*, const double* frame, const double* limits, const int32_t*, int32_t* element,
              int32_t* status) {
  return line(false, frame, limits, element, status);
}
// Does the same as defln; both names lead to line().
int32_t defln2(const int32_t*, const double* frame, const double* limits, const int32_t*, int32_t* element,
               int32_t* status) {
  return line(false, frame, limits, element, status);
}
int32_t dftln(const int32_t*, const int32_t*, const int32_t*, const double* frame, const double* limits,
              int32_t* element, int32_t* status) {
  return line(true, frame, limits, element, status);
}

int32_t defpl(const int32_t*, const int32_t* subtype, const double* frame, int32_t* element, int32_t* status) {
  return plane(false, *subtype, frame, element, status);
}
// The second array of reals is not read, so the plane comes from `frame` alone, as in defpl.
int32_t dftpl(const int32_t*, const int32_t*, const int32_t* subtype, const double* frame, const double*,
              int32_t* element, int32_t* status) {
  return plane(true, *subtype, frame, element, status);
}

int32_t defcan(const int32_t*, const double* record, const int32_t* plane_element, const int32_t*, int32_t* element,
               int32_t* status) {
  return conic(false, record, *plane_element, element, status);
}
// Takes the plane before the record, while defcan takes the record first.
int32_t dftcan(const int32_t*, const int32_t*, const int32_t*, const int32_t* plane_element, const double* record,
               int32_t* element, int32_t* status) {
  return conic(true, record, *plane_element, element, status);
}

int32_t defcrv(const int32_t*, const int32_t* length, const double* record, const double* range, const int32_t*,
               int32_t* element, int32_t* status) {
  return curve(false, *length, record, range, element, status);
}
int32_t dftcrv(const int32_t*, const int32_t*, const int32_t*, const int32_t* length, const double* record,
               const double* range, int32_t* element, int32_t* status) {
  return curve(true, *length, record, range, element, status);
}

int32_t defsur(const int32_t* code, const int32_t* length, const double* record, int32_t* element,
               int32_t* status) {
  return surface(false, *code, *length, record, element, status);
}
// Applies the same rule for code 6 as defsur, so a temporary surface of revolution gets record 45
// too.
int32_t dftsur(const int32_t*, const int32_t*, const int32_t* code, const int32_t* length, const double* record,
               int32_t* element, int32_t* status) {
  return surface(true, *code, *length, record, element, status);
}
