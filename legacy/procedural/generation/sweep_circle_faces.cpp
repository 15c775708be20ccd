// The exact faces of a sweep whose centre piece is a circle arc and whose
// profile piece is a line: a planar ring when the line stands
// perpendicular to the arc's axis, otherwise a cylinder or a cone built as
// a surface of revolution.
#include <cmath>
#include <vector>

#include "kov/legacy.h"
#include "kov/lxsyscomd.h"
#include "kovcdbentity.h"
#include "kovgeneration.h"
#include "kovgeometry.h"
#include "kovmaths_core.h"
#include "kovpending.h"
#include "primitive_records.h"
#include "sweep_curves.h"

using namespace kov::gen::swc;

namespace {

// A circle arc read through its conic geometry and its support plane: the
// conic record (e, x0, y0, a, theta, t1, t2), the plane frame, the centre
// in space and the unit axis (the plane's normal).
struct Arc {
  double conic[7] = {}, frame[9] = {}, centre[3] = {}, axis[3] = {};
  double extent() const { return conic[6] - conic[5]; }
};

// 0, or the failing step with the status.
int32_t read_arc(const int32_t* id, Arc* a, int32_t* status, int32_t record_step) {
  int32_t wire = 0, st = 0;
  if (giucnz(id, &wire, &st) != 0 || wire == 0) return *status = 27, 1;
  const int32_t type = real_type(wire);
  if (type != kCurveWire && type != kConic) return *status = 27, 2;
  const int32_t g = geometry_of(wire);
  if (g == 0 || real_type(g) != kConic) return *status = 27, 2;
  const kov::gen::NodeRecord r = kov::gen::record_of(&g, 2);
  if (!r.has(7)) return *status = 202, record_step;
  for (int k = 0; k < 7; ++k) a->conic[k] = r.real(1 + k);
  if (a->conic[0] != 0.0) return *status = 27, 2;
  // The conic's support plane is its geometry's first son.
  const int32_t first = 1;
  int32_t plane = 0;
  if (lecpa2(&g, &first, &plane) != 0 || plane == 0 || real_type(plane) != kPlane) return *status = 202, record_step;
  const kov::gen::NodeRecord f = kov::gen::record_of(&plane, 2);
  if (!f.has(9)) return *status = 202, record_step;
  for (int k = 0; k < 9; ++k) a->frame[k] = f.real(1 + k);
  double offset = 0.0;
  provec(a->frame, a->axis, &offset);
  if (!unit(a->axis)) return *status = 202, record_step;
  const double* fr = a->frame;
  for (int k = 0; k < 3; ++k) a->centre[k] = fr[3 * k] + a->conic[1] * fr[3 * k + 1] + a->conic[2] * fr[3 * k + 2];
  return 0;
}

// The profile line: its end points. 0, or the failing step with the status.
int32_t read_line_ends(const int32_t* id, double* ends, int32_t* status, int32_t record_step, int32_t ends_step) {
  int32_t wire = 0, st = 0;
  if (giucnz(id, &wire, &st) != 0 || wire == 0) return *status = 27, 1;
  const int32_t g = geometry_of(wire);
  if (g == 0 || real_type(g) != kLine) return *status = 27, 2;
  const kov::gen::NodeRecord r = kov::gen::record_of(&g, 2);
  if (!r.has(6)) return *status = 202, record_step;
  if (tmnext(&wire, ends, &st) != 0) return *status = st != 0 ? st : 23, ends_step;
  return 0;
}

// The foot of a point on the arc's axis.
void axis_foot(const Arc& a, const double* p, double* foot) {
  const double e[3] = {p[0] - a.centre[0], p[1] - a.centre[1], p[2] - a.centre[2]}, along = dot(e, a.axis);
  for (int k = 0; k < 3; ++k) foot[k] = a.centre[k] + along * a.axis[k];
}

double distance2(const double* a, const double* b) {
  const double d[3] = {a[0] - b[0], a[1] - b[1], a[2] - b[2]};
  return dot(d, d);
}

// Erases the elements made (element numbers), last first.
void erase_made(std::vector<int32_t>* made) {
  for (auto it = made->rbegin(); it != made->rend(); ++it) {
    int32_t e = *it, st = 0;
    if (e == 0 || kov::is_true(lecefa(&e))) continue;
    const int32_t type = real_type(e);
    if (type == kLineWire || type == kCurveWire) kov::gen::erase_curves(&e, 1);
    else mbueff(&e, &st);
  }
  made->clear();
}

}  // namespace

int32_t prspln(const int32_t* centre, const int32_t* profile, int32_t* support, int32_t* edges, int32_t* status) {
  *status = 0;
  *support = 0;
  std::vector<int32_t> made;
  const auto failed = [&](int32_t code, int32_t step) {
    erase_made(&made);
    *support = 0;
    for (int k = 0; k < 4; ++k) edges[k] = 0;
    return kov::gen::report(status, code, step, "PRSPLN; "), 0;
  };
  Arc arc;
  double ends[6];
  int32_t st = 0;
  if (const int32_t step = read_arc(centre, &arc, &st, 15)) return failed(st, step);
  if (const int32_t step = read_line_ends(profile, ends, &st, 15, 16)) return failed(st, step);
  // The ring's plane: the arc's plane carried along the axis to the foot of
  // the profile's start.
  const double t2 = kov::gen::tolerance(2);
  double foot[3], frame[9];
  axis_foot(arc, ends, foot);
  std::copy(arc.frame, arc.frame + 9, frame);
  if (distance2(foot, arc.centre) > t2 * t2)
    for (int k = 0; k < 3; ++k) frame[3 * k] += foot[k] - arc.centre[k];
  int32_t plane = iadpeq(frame);
  if (plane == 0) {
    const int32_t ws = 0, subtype = 24;
    if (defpl(&ws, &subtype, frame, &plane, &st) != 0 || plane == 0) return failed(27, 22);
    made.push_back(plane);
  }
  if (giurec(&plane, support, &st) != 0) return failed(27, 23);
  // The centre of the ring in the plane's coordinates, and each profile
  // end's radius and angle about it.
  const double x0 = arc.conic[1], y0 = arc.conic[2];
  const double u[3] = {frame[1], frame[4], frame[7]}, v[3] = {frame[2], frame[5], frame[8]};
  double radius[2], angle[2], start[2][3], finish[2][3];
  for (int p = 0; p < 2; ++p) {
    const double* q = ends + 3 * p;
    const double e[3] = {q[0] - foot[0], q[1] - foot[1], q[2] - foot[2]};
    const double x = dot(e, u), y = dot(e, v);
    radius[p] = std::sqrt(x * x + y * y);
    angle[p] = std::atan2(y, x);
    const double a1 = angle[p] + arc.extent();
    for (int k = 0; k < 3; ++k) {
      start[p][k] = foot[k] + radius[p] * (std::cos(angle[p]) * u[k] + std::sin(angle[p]) * v[k]);
      finish[p][k] = foot[k] + radius[p] * (std::cos(a1) * u[k] + std::sin(a1) * v[k]);
    }
  }
  // The arcs traced by the profile's ends (none for an end on the axis).
  for (int w : {1, 3}) {
    if (edges[w] != 1) continue;
    edges[w] = 0;
    const int p = w == 1 ? 0 : 1;
    const double record[7] = {0.0, x0, y0, radius[p], 0.0, angle[p], angle[p] + arc.extent()};
    const int32_t ws = 0;
    int32_t circle = 0;
    if (!(radius[p] > t2) || defcan(&ws, record, &plane, &ws, &circle, &st) != 0 || circle == 0) continue;
    made.push_back(circle);
    if (giurec(&circle, &edges[w], &st) != 0) return failed(27, 18);
  }
  // The profile at the start and at the end of the arc.
  for (int w : {0, 2}) {
    if (edges[w] != 1) continue;
    edges[w] = 0;
    double line[6];
    const double* a = w == 0 ? start[0] : finish[0];
    const double* b = w == 0 ? start[1] : finish[1];
    if (ptptln(a, b, line, &st) != 0) return failed(st != 0 ? st : 27, 19);
    const double limits[3] = {0.0, std::sqrt(distance2(a, b)), 0.0};
    const int32_t ws = 0;
    int32_t l = 0;
    if (defln(&ws, line, limits, &ws, &l, &st) != 0 || l == 0) return failed(st != 0 ? st : 27, 20);
    made.push_back(l);
    if (giurec(&l, &edges[w], &st) != 0) return failed(27, 21);
  }
  return 0;
}

int32_t prciln(const int32_t* centre, const int32_t* profile, const int32_t* label, const int32_t* desc,
               int32_t* support, int32_t* edges, int32_t* status) {
  *status = 0;
  *support = 0;
  const auto failed = [&](int32_t code, int32_t step) {
    *support = 0;
    for (int k = 0; k < 4; ++k) edges[k] = 0;
    return kov::gen::report(status, code, step, "PRCILN; "), 0;
  };
  Arc arc;
  double ends[6];
  int32_t st = 0;
  if (const int32_t step = read_arc(centre, &arc, &st, 3)) return failed(st, step);
  if (const int32_t step = read_line_ends(profile, ends, &st, 3, 18)) return failed(st, step);
  // A line whose ends have one foot on the axis stands perpendicular to
  // it: a planar ring. Otherwise the angle between the line and the axis
  // tells a cylinder (parallel) from a cone, within the angle tolerance.
  const double t2 = kov::gen::tolerance(2), t5 = kov::gen::tolerance(5);
  double f1[3], f2[3], d[3] = {ends[3] - ends[0], ends[4] - ends[1], ends[5] - ends[2]};
  axis_foot(arc, ends, f1);
  axis_foot(arc, ends + 3, f2);
  bool ring = distance2(f1, f2) <= t2 * t2;
  if (!ring) {
    if (!unit(d)) return failed(27, 2);
    ring = std::fabs(dot(d, arc.axis)) < std::sin(t5);
  }
  if (ring) {
    int32_t request[4] = {edges[0], 1, 1, 1};
    prspln(centre, profile, support, request, &st);
    if (st != 0) return failed(st, 4);
    for (int k = 0; k < 4; ++k) edges[k] = request[k];
    return 0;
  }
  // A cylinder or a cone: the surface of revolution of the line about the
  // arc's axis, with the arcs its ends trace.
  const bool cylinder = std::fabs(dot(d, arc.axis)) > std::cos(t5);
  const int32_t wanted[4] = {edges[0], edges[1], edges[2], edges[3]};
  int32_t request[4] = {0, 1, 0, 1};
  prcicv(centre, profile, label, desc, support, request, &st);
  if (st != 0) return failed(st, 5);
  std::vector<int32_t> made;
  const auto undo = [&](int32_t code, int32_t step) {
    for (int32_t id : request)
      if (id != 0) {
        int32_t e = 0, s = 0;
        if (giucnz(&id, &e, &s) == 0) made.push_back(e);
      }
    erase_made(&made);
    return failed(code, step);
  };
  int32_t surface = 0;
  if (giucnz(support, &surface, &st) != 0 || surface == 0) return undo(27, 6);
  // The arcs' centres and radii, an end on the axis standing as the apex.
  double points[2][3], radii[2] = {0.0, 0.0}, starts[2][3], finishes[2][3], sweep = arc.extent();
  bool first = true;
  for (int p = 0; p < 2; ++p) {
    const int32_t id = request[p == 0 ? 1 : 3];
    const double* q = ends + 3 * p;
    if (id == 0) {
      std::copy(q, q + 3, points[p]);
      std::copy(q, q + 3, starts[p]);
      std::copy(q, q + 3, finishes[p]);
      continue;
    }
    Arc a;
    if (const int32_t step = read_arc(&id, &a, &st, p == 0 ? 10 : 11)) return undo(st, step == 1 || step == 2 ? 8 + p : step);
    std::copy(a.centre, a.centre + 3, points[p]);
    radii[p] = a.conic[3];
    if (first) sweep = a.extent(), first = false;
    double e[6];
    int32_t w = 0;
    if (giucnz(&id, &w, &st) != 0 || tmnext(&w, e, &st) != 0) return undo(27, 8 + p);
    std::copy(e, e + 3, starts[p]);
    std::copy(e + 3, e + 6, finishes[p]);
  }
  if (cylinder) radii[1] = radii[0];
  const int32_t described = 51;
  int32_t at = 0, len = 0;
  if (adres1(&surface, &described, &at, &len) != 0) {
    double r[14] = {};
    kov::store<int16_t>(r, 0, static_cast<int16_t>(cylinder ? 7 : 9));
    double axis[3] = {points[1][0] - points[0][0], points[1][1] - points[0][1], points[1][2] - points[0][2]};
    if (!unit(axis)) std::copy(arc.axis, arc.axis + 3, axis);
    for (int k = 0; k < 3; ++k) r[1 + k] = points[0][k], r[4 + k] = points[1][k], r[9 + k] = axis[k];
    r[7] = radii[0];
    r[8] = radii[1];
    r[13] = sweep;
    const int32_t fourteen = 14, zero = 0;
    if (ajodes(&surface, &described, &fourteen, r, &zero, &at, &st) != 0) return undo(st != 0 ? st : 27, 12);
  }
  // The profile at the start and at the end of the arc, when asked.
  int32_t out[4] = {0, wanted[1] == 1 ? request[1] : 0, 0, wanted[3] == 1 ? request[3] : 0};
  for (int w : {0, 2}) {
    if (wanted[w] != 1) continue;
    const double* a = w == 0 ? starts[0] : finishes[0];
    const double* b = w == 0 ? starts[1] : finishes[1];
    double line[6];
    if (ptptln(a, b, line, &st) != 0) return undo(st != 0 ? st : 27, 13);
    const double limits[3] = {0.0, std::sqrt(distance2(a, b)), 0.0};
    const int32_t ws = 0;
    int32_t l = 0;
    if (defln(&ws, line, limits, &ws, &l, &st) != 0 || l == 0) return undo(st != 0 ? st : 27, 14);
    made.push_back(l);
    if (giurec(&l, &out[w], &st) != 0) return undo(27, 15);
  }
  // Arcs made but not asked for are not kept.
  for (int w : {1, 3})
    if (wanted[w] != 1 && request[w] != 0) {
      int32_t e = 0, s = 0;
      if (giucnz(&request[w], &e, &s) == 0) kov::gen::erase_curves(&e, 1);
    }
  for (int k = 0; k < 4; ++k) edges[k] = out[k];
  return 0;
}
