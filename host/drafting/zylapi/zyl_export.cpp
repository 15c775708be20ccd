// Functions of the legacy drafting API that the drawing export writes with:
// the reals of a line between two points, a conic from its eight reals and
// a spline through points with their tangents.
#include <cmath>
#include <string>

#include "zylapi.h"
#include "zylapi_internal.h"

namespace {

bool is_point(const zyl::Element* e) { return e && e->type == 1 && e->reals.size() >= 2; }

}  // namespace

void line(ZylElmPtr* p1, ZylElmPtr* p2, double* start, double* end, double* reals, int32_t* status) {
  zyl::detail::Enter("line", {p1, p2, start, end, reals, status});
  if (!is_point(zyl::detail::Live(p1)) || !is_point(zyl::detail::Live(p2))) {
    zyl::detail::Note("line: refused, both ends must be stored points");
    *status = kZylBadElement;
    return;
  }
  reals[0] = start[0], reals[1] = start[1], reals[2] = end[0], reals[3] = end[1];
  reals[4] = std::hypot(end[0] - start[0], end[1] - start[1]);
  *status = kZylOk;
}

void cvelrp(double* reals, ZylElmPtr* elm, int32_t* status) {
  zyl::detail::Enter("cvelrp", {reals, elm, status});
  zyl::Element e;
  e.type = 12, e.subtype = 1;
  e.reals.assign(reals, reals + 8);
  *elm = zyl::Add(std::move(e));
  *status = kZylOk;
}

void stospl(int32_t* count, Point2D* points, Vector2D* tangents, double* reals, ZylElmPtr* elm,
            int32_t* status) {
  zyl::detail::Enter("stospl", {count, points, tangents, reals, elm, status});
  if (*count < 2 || *count > (1 << 20)) {
    zyl::detail::Note("stospl: refused, " + std::to_string(*count) + " points");
    *status = kZylBadArgument;
    return;
  }
  zyl::Element e;
  e.type = 12, e.subtype = 2;
  e.ints = {0};
  // Offset 0; the bays run over the parameters 0 to 1.
  e.reals = {0.0, 0.0, 1.0};
  for (int32_t i = 0; i < *count; ++i)
    e.reals.insert(e.reals.end(), {points[i].x, points[i].y, tangents[i].x, tangents[i].y});
  *elm = zyl::Add(std::move(e));
  *status = kZylOk;
}
