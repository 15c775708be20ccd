// The position in `data` of one arc of a curve or one patch of a surface,
// for a model element or for a temporary record in the data area.
#include "kov/kovcurves.h"
#include "kov/sharedwords.h"
#include "kovcdbentity.h"
#include "kovgeometry.h"
#include "kovlxmaths.h"
#include "kovsweepsurfaces.h"
#include "sweep_internal.h"

namespace {

constexpr int32_t kNoGeometry = 4501;
constexpr int32_t kNoArcs = 4505;
constexpr int32_t kUnreadable = 4510;

// Type codes of the classification: a patchwork surface, a curve of
// polynomial arcs, a curve of rational arcs; any curve.
constexpr int32_t kCodeSurface = 73988;
constexpr int32_t kCodePolynomial = 69892;
constexpr int32_t kCodeRational = 200964;
constexpr int32_t kCodeCurve = 4355;

// Model types met on the way to the record: wires and the curve geometry
// that carries arcs.
constexpr int32_t kLineWire = 2, kCurveWire = 3, kCurveGeometry = 247, kSurface = 5;
constexpr int32_t kGeometryChain = 122;
constexpr int32_t kMainRecord = 2;

// Integers of a temporary record (4-byte words from its first element).
constexpr int kTempType = 1, kTempIndex1 = 11, kTempIndex2 = 12, kTempArc = 13, kTempPatch = 15;
constexpr int32_t kPatchBias = 5;

// 1-based element position p of `data` as a pointer.
double* data_at(int32_t p) { return kov::legacy_elem(data, p); }

int32_t temporary_address(const int32_t* reference, const int32_t* index, int32_t* address, int32_t* status) {
  const double* t = data_at(reference[1]);
  int32_t type = kov::word(t, kTempType);
  if (type < 0) type = -type;
  const bool curve = type == 3 || type == 5 || type == 15;
  if (!curve && type != 4) return kov::fail(status, kNoArcs, kNoArcs, "YPUADS  ");
  const bool prepared = curve ? kov::word(t, kTempIndex1) == index[0]
                              : kov::word(t, kTempIndex1) == index[0] && kov::word(t, kTempIndex2) == index[1];
  if (!prepared && ypuopm(reference, index, status) == 1) return 1;
  *address = curve ? kov::word(t, kTempArc) : kov::word(t, kTempPatch) - kPatchBias;
  return 0;
}

}  // namespace

int32_t ypuads(const int32_t* reference, const int32_t* index, const int32_t* dimension, int32_t* address,
               int32_t* status) {
  *status = 0;
  *address = 0;
  if (*dimension != 2) return kov::fail(status, kUnreadable, kUnreadable, "YPUADS  ");
  if (reference[0] == 0) {
    if (reference[1] == 0) return kov::fail(status, kNoGeometry, kNoGeometry, "YPUADS  ");
    return temporary_address(reference, index, address, status);
  }
  int32_t code = 0;
  if (ysrtyp(&reference[0], &code, status) == 1) return 1;
  int32_t cls = 0;
  if (code == kCodeSurface) cls = 1;
  else if (code == kCodePolynomial || code == kCodeCurve) cls = 2;
  else if (code == kCodeRational) cls = 3;
  if (cls == 0) return kov::fail(status, kNoArcs, kNoArcs, "YPUADS  ");
  int32_t element = 0;
  if (giucnz(&reference[0], &element, status) == 1) return 1;
  int32_t type = 0, subtype = 0;
  lectyp(&element, &type, &subtype);
  if (type == kLineWire || type == kCurveWire) {
    const int32_t zero = 0;
    int32_t geometry = 0;
    if (lecchn(&kGeometryChain, &element, &zero, &geometry) == 1 || geometry == 0)
      return kov::fail(status, kUnreadable, kUnreadable, "YPUADS  ");
    element = geometry;
    lectyp(&element, &type, &subtype);
  }
  // Only the curve geometry and the patchwork surface carry arcs or patches.
  if (type != (cls == 1 ? kSurface : kCurveGeometry)) return kov::fail(status, kNoArcs, kNoArcs, "YPUADS  ");
  int32_t p = 0, length = 0;
  if (adres1(&element, &kMainRecord, &p, &length) == 1) return kov::fail(status, kUnreadable, kUnreadable, "YPUADS  ");
  const double* record = kov::shw::record(p);
  // An arc or patch the record does not hold cannot be read from it.
  const int32_t rows = kov::curves::field(record, 1, 1), columns = kov::curves::field(record, 1, 2);
  const bool held = cls == 1 ? index[0] >= 1 && index[0] <= rows && index[1] >= 1 && index[1] <= columns
                             : index[0] >= 1 && index[0] <= rows;
  if (!held) return kov::fail(status, kUnreadable, kUnreadable, "YPUADS  ");
  int32_t word = 0;
  if (cls == 1) adrcar(record, &index[0], &index[1], &word);
  else adrarc(record, &index[0], &word);
  if (word < 1 || word > length) return kov::fail(status, kUnreadable, kUnreadable, "YPUADS  ");
  *address = kov::shw::records_offset() + word + p - 1;
  return 0;
}
