// Limits, modes and points of curves and surfaces for the characteristic
// points of an entity: the arc or patch range of an object (the four-word
// form of ysrlim), the parameter interval at one arc or patch (the
// five-word form of yprlim), the object's mode (ypumod) and the point made
// in that mode (ymwele).
#include <cmath>

#include "cdbtable.h"
#include "geo_internal.h"
#include "geomoves.h"
#include "kovcdbentity.h"
#include "kovgeometry.h"
#include "kovlxsystem.h"

using namespace kov::geo;

namespace {

// The element named by a number or a persistent identifier.
int32_t element_of(int32_t object) {
  if (object >= kov::cdb::kFirstIdentifier) return kov::cdb::number_of(object);
  return object;
}

bool open_surface(int32_t element, SurfaceView* s) {
  Record r;
  return real_type(element) == kSurface && record_of(element, kMainRecord, &r) && s->open(r.words, r.length);
}

// The arcs of a curve over its range; lines and conics are one arc.
bool arc_span(const Curve& c, int32_t* first, int32_t* last, double t[2]) {
  int arc[2];
  if (!curve_ends(c, arc, t)) return false;
  const bool one_piece = c.type == kLine || c.type == kConic;
  *first = one_piece ? 1 : arc[0];
  *last = one_piece ? 1 : arc[1];
  return true;
}

}  // namespace

int32_t ysrlim(const int32_t* object, int32_t* first, int32_t* last, int32_t* status) {
  *status = 0;
  const int32_t element = element_of(*object);
  SurfaceView s;
  if (open_surface(element, &s)) {
    first[0] = first[1] = 1;
    last[0] = s.rows();
    last[1] = s.columns();
    return 0;
  }
  Curve c;
  if (const int32_t code = open_curve(element, &c)) return kov::fail_quietly(status, code);
  int32_t a = 0, b = 0;
  double t[2];
  if (!arc_span(c, &a, &b, t)) return kov::fail_quietly(status, kBadData);
  *first = a;
  *last = b;
  return 0;
}

int32_t yprlim(const int32_t* object, const int32_t* location, double* lower, double* upper, int32_t* status) {
  *status = 0;
  const int32_t element = element_of(*object);
  SurfaceView s;
  if (open_surface(element, &s)) {
    double p[3];
    if (!s.point(location[0], location[1], 0.0, 0.0, p)) return kov::fail_quietly(status, kBadData);
    lower[0] = lower[1] = 0.0;
    upper[0] = upper[1] = 1.0;
    return 0;
  }
  Curve c;
  if (const int32_t code = open_curve(element, &c)) return kov::fail_quietly(status, code);
  int32_t a = 0, b = 0;
  double t[2];
  if (!arc_span(c, &a, &b, t) || *location < a || *location > b) return kov::fail_quietly(status, kBadData);
  *lower = *location == a ? t[0] : 0.0;
  *upper = *location == b ? t[1] : 1.0;
  return 0;
}

int32_t ypumod(const int32_t* object, int32_t* mode, int32_t* word, int32_t* status) {
  *status = 0;
  const int32_t element = element_of(*object);
  if (real_type(element) == 0) return kov::fail_quietly(status, kNoElement);
  *mode = (leltem(&element) & 1) != 0 ? 2 : 1;
  *word = 0;
  return 0;
}

int32_t ymwele(const int32_t* mode, const double* xyz, int32_t* scratch1, int32_t* scratch2, int32_t* entity,
               int32_t* status) {
  *status = 0;
  *entity = 0;
  *scratch1 = *scratch2 = 0;
  if (!finite(xyz, 3)) return kov::fail_quietly(status, kBadData);
  int32_t point = 0, word = 0;
  const int32_t zero = 0, all = 255;
  const int32_t made = *mode == -1 ? dftpt(&zero, &all, &zero, xyz, &point, &word) : defpt(&zero, xyz, &point, &word);
  if (made != 0 || word != 0) return kov::fail_quietly(status, word != 0 ? word : kNoRoom);
  giupla(&point, entity);
  return 0;
}

int32_t gsctmp(const int32_t*, const int32_t*, int32_t* curve, int32_t* status) {
  *curve = 0;
  return refuse_not_served("GSCTMP  ", status);
}

int32_t gdoika(const int32_t*, const int32_t*, int32_t* main, int32_t* second, int32_t* third, int32_t* status) {
  *main = *second = *third = 0;
  return refuse_not_served("GDOIKA  ", status);
}

int32_t gsoika(const int32_t*, const int32_t*, int32_t* temporary, int32_t* main, int32_t* second, int32_t* third,
               int32_t* status) {
  *temporary = *main = *second = *third = 0;
  return refuse_not_served("GSOIKA  ", status);
}
