// Geometry calls of the solid node tree's boxes and curve sets: the box of a
// curve, a box moved by a placement, and the boxes that are host
// computations not served here.
#include <algorithm>
#include <cstring>

#include "geo_internal.h"
#include "kov/fail.h"
#include "kov/movedbox.h"
#include "kov/lxsyscomd.h"
#include "kov/sharedwords.h"
#include "kovcdbentity.h"
#include "kovgeometry.h"
#include "kovmaths_core.h"

int32_t ysrxyz(const int32_t* id, double* low, double* high, int32_t* status) {
  *status = 0;
  int32_t element = 0;
  if (id == nullptr || *id == 0 || giucnz(id, &element, status) != 0) return kov::fail(status, 4501, 1, "YSRXYZ  ");
  int32_t type = 0, subtype = 0;
  lectyp(&element, &type, &subtype);
  if (type == 2 || type == 3) {
    const int32_t chain = 122, zero = 0;
    int32_t geometry = 0;
    if (lecchn(&chain, &element, &zero, &geometry) != 0 || geometry == 0) return kov::fail(status, 4501, 2, "YSRXYZ  ");
    element = geometry;
    lectyp(&element, &type, &subtype);
  }
  if (type == 246) {
    double ends[6];
    if (tmnext(&element, ends, status) != 0) return kov::fail(status, 4501, 3, "YSRXYZ  ");
    for (int k = 0; k < 3; ++k) low[k] = std::min(ends[k], ends[3 + k]), high[k] = std::max(ends[k], ends[3 + k]);
    return 0;
  }
  if (type == 247) {
    int32_t length = 0, record = 0, range = 0, third = 0, fourth = 0;
    if (adrcrb(&element, &length, &record, &range, &third, &fourth) != 1) return kov::fail(status, 4505, 4, "YSRXYZ  ");
    float box[6];
    volcou(kov::shw::record(record), box);
    for (int k = 0; k < 3; ++k) low[k] = box[2 * k], high[k] = box[2 * k + 1];
    return 0;
  }
  if (type == 248) return kov::geo::conic_box(element, low, high, status);
  // The other kinds: not served here.
  return kov::fail(status, 4505, 5, "YSRXYZ  ");
}

int32_t gsbtbx(const int32_t*, const double* low, const double* high, const double* placement, double* moved_low,
               double* moved_high, int32_t* error) {
  *error = 0;
  // The box of the moved box: its eight corners moved.
  kov::moved_box(
      low, high,
      [placement](const double* p, double* q) { fmat6(&p[0], &p[1], &p[2], placement, &q[0], &q[1], &q[2]); },
      moved_low, moved_high);
  return 0;
}

int32_t voluge(const int32_t*, double*, int32_t* status) { return kov::fail(status, 3999, 1, "VOLUGE  "); }
int32_t litrhug(const int32_t*, const int32_t*, int32_t*, int32_t*, int32_t*, float*, int32_t* status) {
  return kov::fail(status, 3999, 1, "LITRHUG ");
}

int32_t ypuade(const int32_t* reference, int32_t* address, int32_t* status) {
  *status = 0;
  *address = 0;
  // The reference names its element by number or by identifier (numbers
  // stay below the identifiers).
  int32_t element = reference[0], st = 0;
  if (giucnz(&reference[0], &element, &st) != 0 || element == 0) element = reference[0];
  int32_t type = 0, subtype = 0;
  if (lectyp(&element, &type, &subtype) != 0) return kov::fail(status, 4501, 1, "YPUADE  ");
  if (type == 232) type = subtype;
  // A point's coordinates, or a plane's frame or a patchwork's record.
  if (type != 1 && type != 4 && type != 5) return kov::fail(status, 4505, 2, "YPUADE  ");
  const int32_t k2 = 2;
  int32_t length = 0;
  if (adres1(&element, &k2, address, &length) != 0 || length < 3) {
    *address = 0;
    return kov::fail(status, 4510, 3, "YPUADE  ");
  }
  return 0;
}

