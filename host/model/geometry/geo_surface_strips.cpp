// Strips of patches of a surface, as the recognition of translational
// surfaces asks for them: the patch counts and straight directions of a
// surface (gsdisf), its four corner points (gsoisl), its boundary curves
// (gsctis) and the points of one arc of a curve (gsoima). Served for the
// surfaces that carry their exact form (cylinders, cones, spheres, tori),
// whose patchworks are bilinear: their boundaries are exact polylines.
#include <cmath>
#include <vector>

#include "geo_internal.h"
#include "kov/kovcurves.h"
#include "kovcdbentity.h"
#include "kovgeometry.h"
#include "kovgeometry_strips.h"

using namespace kov::geo;

namespace {

constexpr int32_t kExactRecord = 51;
constexpr int16_t kCylinderCode = 7;
constexpr int32_t kArcPoints = 16;

// The patchwork of a surface entity and the code of its exact form; false
// (status set) when it is none.
bool open_surface(const int32_t* context, const int32_t* surface, SurfaceView* view, int16_t* form, int32_t* status,
                  const char* tag) {
  *status = 0;
  if (giuchg(context, status) != 0) return false;
  int32_t element = 0;
  Record main, exact;
  if (giucnz(surface, &element, status) != 0 || real_type(element) != kSurface ||
      !record_of(element, kMainRecord, &main) || !view->open(main.words, main.length)) {
    kov::fail(status, kNoElement, 1, tag);
    return false;
  }
  if (!record_of(element, kExactRecord, &exact) || exact.length < 1) {
    refuse_not_served(tag, status);
    return false;
  }
  *form = kov::curves::field(exact.words, 1, 1);
  return true;
}

// A temporary element handed back as its identifier; false when refused.
bool identify(int32_t element, int32_t* id) {
  return giupla(&element, id) == 0 && *id != 0;
}

void erase_id(int32_t id) {
  int32_t element = 0, st = 0;
  if (id != 0 && giucnz(&id, &element, &st) == 0) mbueff(&element, &st);
}

}  // namespace

int32_t gsdisf(const int32_t* context, const int32_t* surface, int32_t* count_u, int32_t* count_v, int32_t* flag_u,
               int32_t* flag_v, int32_t* spare1, int32_t* spare2, int32_t* status) {
  *count_u = *count_v = *flag_u = *flag_v = *spare1 = *spare2 = 0;
  SurfaceView view;
  int16_t form = 0;
  if (!open_surface(context, surface, &view, &form, status, "GSDISF  ")) return 1;
  *count_u = view.rows(), *count_v = view.columns();
  // A cylinder's patch rows run along its axis: straight in u.
  if (form == kCylinderCode) *flag_u = 1;
  return 0;
}

int32_t gsoisl(const int32_t* context, const int32_t* surface, int32_t* c1, int32_t* c2, int32_t* c3, int32_t* c4,
               int32_t* status) {
  int32_t* out[4] = {c1, c2, c3, c4};
  for (int32_t* c : out) *c = 0;
  SurfaceView view;
  int16_t form = 0;
  if (!open_surface(context, surface, &view, &form, status, "GSOISL  ")) return 1;
  const int nr = view.rows(), nc = view.columns();
  const int at[4][4] = {{1, 1, 0, 0}, {1, nc, 0, 1}, {nr, 1, 1, 0}, {nr, nc, 1, 1}};
  for (int k = 0; k < 4; ++k) {
    double p[3];
    int32_t element = 0, st = 0;
    const int32_t zero = 0;
    if (!view.point(at[k][0], at[k][1], at[k][2], at[k][3], p) || dftpt(&zero, &zero, &zero, p, &element, &st) != 0 ||
        !identify(element, out[k])) {
      for (int32_t* c : out) erase_id(*c), *c = 0;
      return kov::fail(status, kNoRoom, 2, "GSOISL  ");
    }
  }
  return 0;
}

int32_t gsctis(const int32_t* context, const int32_t* surface, const int32_t* direction, const int32_t* patch,
               const double* parameter, int32_t* curve, int32_t* status) {
  *curve = 0;
  SurfaceView view;
  int16_t form = 0;
  const char* tag = "GSCTIS  ";
  if (!open_surface(context, surface, &view, &form, status, tag)) return 1;
  const bool across_u = *direction == 0;
  const int along = across_u ? view.columns() : view.rows(), fixed = *patch;
  if ((*direction != 0 && *direction != 1) || fixed < 1 || fixed > (across_u ? view.rows() : view.columns()))
    return kov::fail(status, kBadData, 2, tag);
  // The boundary at the parameter: the corners of the patches it crosses.
  std::vector<double> iso = {double(along + 1)};
  for (int k = 1; k <= along + 1; ++k) {
    const int n = k <= along ? k : along;
    const double t = k <= along ? 0.0 : 1.0;
    double p[3];
    const bool ok = across_u ? view.point(fixed, n, *parameter, t, p) : view.point(n, fixed, t, *parameter, p);
    if (!ok) return kov::fail(status, kBadData, 3, tag);
    iso.insert(iso.end(), p, p + 3);
  }
  const int32_t iso_length = static_cast<int32_t>(iso.size());
  std::vector<double> record(1 + static_cast<std::size_t>(kov::curves::arc_length_words(3, 2)) * along);
  int32_t length = 0, element = 0;
  if (wlarcr(iso.data(), &iso_length, record.data(), &length, status) != 0) return kov::fail(status, kBadData, 4, tag);
  const int32_t arcs = kov::curves::field(record.data(), 1, 1), one = 1;
  double range[3] = {0.0, 0.0, 1.0};
  kov::store<kov::curves::ArcRange>(range, 0, {1, static_cast<int16_t>(arcs), 0, 0.0, 1.0});
  if (giwcrv(&one, &length, record.data(), range, &element, status) != 0 || !identify(element, curve)) {
    int32_t st = 0;
    if (element != 0) mbueff(&element, &st);
    *curve = 0;
    return kov::fail(status, kNoRoom, 5, tag);
  }
  return 0;
}

int32_t gsoima(const int32_t* context, const int32_t* curve, const int32_t* arc, double* points, int32_t* count,
               int32_t* status) {
  *status = 0;
  *count = 0;
  if (giuchg(context, status) != 0) return 1;
  int32_t element = 0;
  Curve c;
  if (giucnz(curve, &element, status) != 0 || open_curve(element, &c) != 0 || c.poly.arcs() < *arc || *arc < 1)
    return kov::fail(status, kNoElement, 1, "GSOIMA  ");
  for (int k = 0; k < kArcPoints; ++k)
    if (!curve_point(c, *arc, double(k) / (kArcPoints - 1), points + 3 * k))
      return kov::fail(status, kBadData, 2, "GSOIMA  ");
  *count = kArcPoints;
  return 0;
}
