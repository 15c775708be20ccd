// Internal to ZylImport: legacy units to millimetres, the current view's
// scale, and the end points of a legacy element in millimetres.
#pragma once

#include <cmath>

#include "zylimport.h"

namespace zylimport_units {

// Legacy units per inch of the current model; 25.4 when there is none.
inline double upi() {
  ZylImportableModel* m = ZylImportableModel::Current();
  return m ? m->units_per_inch : 25.4;
}
inline double mm(double v) { return v * 25.4 / upi(); }

// Scale of the current view's make-up; 1 when it has none.
inline double view_scale() {
  KovIDftViewMakeUp* m = KovFindViewMakeUp(ZylImportStatics().view);
  return m ? m->GetScale() : 1.0;
}

struct Point {
  double x = 0, y = 0;
};
inline double distance(const Point& a, const Point& b) { return std::hypot(a.x - b.x, a.y - b.y); }

// The end points of an element in millimetres.
inline void ends(ZylElmPtr e, Point& a, Point& b) {
  int32_t status = 0;
  double r[4] = {0, 0, 0, 0};
  Zylapi::CurAPI->EndPts(&e, &r[0], &r[1], &r[2], &r[3], &status);
  a = {mm(r[0]), mm(r[1])};
  b = {mm(r[2]), mm(r[3])};
}

}  // namespace zylimport_units
