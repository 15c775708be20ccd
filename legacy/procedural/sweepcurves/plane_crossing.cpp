// The crossing of a curve window with a plane nearest to a reference point,
// through the curve-plane intersection on temporary copies of the window
// and the plane.
#include <algorithm>
#include <vector>

#include "kov/sharedwords.h"
#include "kovcdbentity.h"
#include "kovgeometry.h"
#include "kovlxmaths.h"
#include "kovlxsystem.h"
#include "kovsweepcurves.h"
#include "kovsweepsurfaces.h"

namespace {

// Status reported when the curve window does not meet the plane.
constexpr int32_t kNone = 1;

// Owns the temporary elements and result tables, so each return path of xplcr2 releases them. A
// zero element was not created and is skipped.
struct Temporaries {
  int32_t wire = 0, geometry = 0, plane = 0, table = 0, ptable = 0;
  ~Temporaries() {
    int32_t st = 0;
    const int32_t zero = 0;
    for (int32_t* e : {&wire, &geometry, &plane})
      if (*e != 0) {
        const int32_t temporary[2] = {*e, 0};
        ypudel(temporary, &zero, &st);
      }
    yutend(&table, &st);
    yutend(&ptable, &st);
  }
};

}  // namespace

// Builds both temporaries, intersects them and keeps the crossing nearest to the reference. A
// return of 1 comes with the failing call's status; arc, t and point are written only once a
// crossing has been evaluated.
int32_t xplcr2(const double* plane, const double* curve, const double* window, const double* reference, int32_t* arc,
               double* t, double* point, int32_t* status) {
  *status = 0;
  Temporaries tmp;
  int32_t length = 0, st = 0;
  loncrb(curve, &length);
  const int32_t zero = 0, chain = 122;
  if (dftcrv(&zero, &zero, &zero, &length, curve, window, &tmp.wire, status) == 1) return 1;
  // The geometry behind the wire is fetched so that the destructor can delete it too.
  lecchn(&chain, &tmp.wire, &zero, &tmp.geometry);
  if (dftpl(&zero, &zero, &zero, plane, nullptr, &tmp.plane, status) == 1) return 1;
  int32_t curve_ref[2] = {0, 0}, plane_ref[2] = {0, 0};
  if (giurec(&tmp.wire, &curve_ref[0], status) == 1 || giurec(&tmp.plane, &plane_ref[0], status) == 1) return 1;
  // Crossings, junction points and curve ends on the plane.
  int32_t options[11] = {1, 0, 0, 0, 0, 0, 0, 1, 0, 1, 0}, commands[7] = {0, 0, 0, 0, 0, 0, 0};
  const double t1 = kov::shw::tolerance(1), t2 = kov::shw::tolerance(2);
  const double tolerances[5] = {t1, t2, t2, t2, t2};
  int32_t npts = 0;
  if (ysxxmp(curve_ref, plane_ref, options, tolerances, commands, &npts, &tmp.table, &tmp.ptable, status) == 1)
    return 1;
  if (npts == 0) return kov::fail_quietly(status, kNone);
  // A negative value means no crossing kept yet.
  double best = -1.0;
  for (int32_t i = 1; i <= npts; ++i) {
    const int32_t one = 1, kind = 1, three = 3;
    int32_t count = 0, k = 0, r = 0;
    double u = 0.0, p[3] = {0, 0, 0};
    // The table gives crossing i as an arc and parameter on the temporary curve; the next call
    // turns them into a point to measure from.
    if (yscrip(&tmp.table, &one, &i, &count, &k, &r, &u, status) == 1) return 1;
    if (ypreva(&curve_ref[0], &r, &one, &u, &kind, p, status) == 1) return 1;
    const double d = cadis(p, reference, &three);
    // The strict comparison keeps the first of several equally near crossings: distances 4, 2, 2
    // select the second.
    if (best < 0.0 || d < best) {
      best = d;
      *arc = r;
      *t = u;
      std::copy(p, p + 3, point);
    }
  }
  (void)st;
  return 0;
}
