// The exact faces of a sweep whose centre piece is a circle arc and whose
// profile piece is a line: a planar ring when the line stands
// perpendicular to the arc's axis, otherwise a cylinder or a cone built as
// a surface of revolution.
#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include "kov/legacy.h"
#include "kov/lxsyscomd.h"
#include "kovcdbentity.h"
#include "kovgeneration.h"
#include "kovgeometry.h"
#include "kovmaths_core.h"
#include "kovmaths_numeric.h"
#include "kovpending.h"
#include "kovsolidtree.h"
#include "kov/kovcurves.h"
#include "kovlxsystem.h"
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

// 0, or the failing step with the status: 1 the element not found, 2 no
// conic geometry, `shape_step` a geometry that is no conic or a conic that
// is no circle.
int32_t read_arc(const int32_t* id, Arc* a, int32_t* status, int32_t record_step, int32_t shape_step = 2) {
  int32_t wire = 0, st = 0;
  if (giucnz(id, &wire, &st) != 0 || wire == 0) return *status = 27, 1;
  const int32_t type = real_type(wire);
  if (type != kCurveWire && type != kConic) return *status = 27, 2;
  const int32_t g = geometry_of(wire);
  if (g == 0) return *status = 27, 2;
  if (real_type(g) != kConic) return *status = 27, shape_step;
  const kov::gen::NodeRecord r = kov::gen::record_of(&g, 2);
  if (!r.has(7)) return *status = 202, record_step;
  for (int k = 0; k < 7; ++k) a->conic[k] = r.real(1 + k);
  if (a->conic[0] != 0.0) return *status = 27, shape_step;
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

// The profile line: its end points. 0, or the failing step with the status
// (the end points' failure under `ends_status`, or the reader's own status
// when that is 0).
int32_t read_line_ends(const int32_t* id, double* ends, int32_t* status, int32_t record_step, int32_t ends_step,
                       int32_t ends_status = 0) {
  int32_t wire = 0, st = 0;
  if (giucnz(id, &wire, &st) != 0 || wire == 0) return *status = 27, 1;
  const int32_t g = geometry_of(wire);
  if (g == 0 || real_type(g) != kLine) return *status = 27, 2;
  const kov::gen::NodeRecord r = kov::gen::record_of(&g, 2);
  if (!r.has(6)) return *status = 202, record_step;
  if (tmnext(&wire, ends, &st) != 0) return *status = ends_status != 0 ? ends_status : st != 0 ? st : 23, ends_step;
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
    return kov::gen::report(status, code, step, "PRSPLN;"), 0;
  };
  Arc arc;
  double ends[6];
  int32_t st = 0;
  if (const int32_t step = read_arc(centre, &arc, &st, 15)) return failed(st, step);
  if (const int32_t step = read_line_ends(profile, ends, &st, 15, 16, 23)) return failed(st, step);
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
  // The arcs traced by the profile's ends (none for an end on the axis),
  // written in the frame of the plane that holds them: a plane found with
  // that equation keeps its own frame, whose normal may run against the
  // axis (the arc then runs the other way in it).
  double held[9];
  std::copy(frame, frame + 9, held);
  {
    const kov::gen::NodeRecord f = kov::gen::record_of(&plane, 2);
    if (f.has(9))
      for (int k = 0; k < 9; ++k) held[k] = f.real(1 + k);
  }
  const double hu[3] = {held[1], held[4], held[7]}, hv[3] = {held[2], held[5], held[8]};
  double hn[3];
  cross(hu, hv, hn);
  const bool along = dot(hn, arc.axis) >= 0.0;
  const double ho[3] = {held[0], held[3], held[6]}, fo[3] = {foot[0] - ho[0], foot[1] - ho[1], foot[2] - ho[2]};
  const double hx0 = dot(fo, hu), hy0 = dot(fo, hv);
  for (int w : {1, 3}) {
    if (edges[w] != 1) continue;
    edges[w] = 0;
    const int p = w == 1 ? 0 : 1;
    const double* q = ends + 3 * p;
    const double e[3] = {q[0] - foot[0], q[1] - foot[1], q[2] - foot[2]};
    const double a0 = std::atan2(dot(e, hv), dot(e, hu));
    const double a1 = along ? a0 : a0 - arc.extent(), a2 = along ? a0 + arc.extent() : a0;
    const double record[7] = {0.0, hx0, hy0, radius[p], 0.0, a1, a2};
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
    return kov::gen::report(status, code, step, "PRCILN;"), 0;
  };
  Arc arc;
  double ends[6];
  int32_t st = 0;
  if (const int32_t step = read_arc(centre, &arc, &st, 3)) return failed(st, step);
  if (const int32_t step = read_line_ends(profile, ends, &st, 3, 18)) return failed(st, step);
  // A line whose ends have one foot on the axis stands perpendicular to
  // it: a planar ring. Otherwise the cosine c of the angle between the line
  // and the axis tells a cylinder (c above 1 - 1e-15) from a cone, and a
  // ring again below 1e-15.
  const double t2 = kov::gen::tolerance(2), margin = 1e-15;
  double f1[3], f2[3], d[3] = {ends[3] - ends[0], ends[4] - ends[1], ends[5] - ends[2]};
  axis_foot(arc, ends, f1);
  axis_foot(arc, ends + 3, f2);
  bool ring = distance2(f1, f2) <= t2 * t2;
  double c = 0.0;
  if (!ring) {
    if (!unit(d)) return failed(27, 2);
    c = std::fabs(dot(d, arc.axis));
    ring = c < margin;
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
  const bool cylinder = c > 1.0 - margin;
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
    // The surface prcicv made goes too; a support recorded for the face
    // stays.
    {
      const int32_t kind = 24, reference = 13;
      int32_t recorded = 0, e = 0, s = 0;
      solfjl(&kind, &reference, &label[0], &label[1], desc, &recorded, &s);
      if (*support != 0 && *support != recorded && giucnz(support, &e, &s) == 0 && e != 0)
        made.insert(made.begin(), e);
    }
    erase_made(&made);
    return failed(code, step);
  };
  int32_t surface = 0;
  if (giucnz(support, &surface, &st) != 0 || surface == 0) return undo(27, 6);
  // The arcs' centres and radii, an end on the axis standing as the apex.
  double points[2][3], radii[2] = {0.0, 0.0}, starts[2][3], finishes[2][3], sweep = arc.extent(), normal[3] = {};
  bool first = true;
  int32_t arcs = 0;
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
    if (first) sweep = a.extent(), first = false, std::copy(a.axis, a.axis + 3, normal);
    ++arcs;
    double e[6];
    int32_t w = 0;
    if (giucnz(&id, &w, &st) != 0 || tmnext(&w, e, &st) != 0) return undo(27, 8 + p);
    std::copy(e, e + 3, starts[p]);
    std::copy(e + 3, e + 6, finishes[p]);
  }
  // With both arcs the second centre follows the first along the normal
  // of the arcs' support.
  {
    const double step[3] = {points[1][0] - points[0][0], points[1][1] - points[0][1], points[1][2] - points[0][2]};
    if (arcs == 2 && dot(step, normal) < 0.0) {
      for (int k = 0; k < 3; ++k) std::swap(points[0][k], points[1][k]);
      std::swap(radii[0], radii[1]);
    }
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

namespace {

// The profile of a revolution: its wire element and its geometry (a line,
// a conic or a polynomial curve). 0, or the failing step with the status.
int32_t read_profile(const int32_t* id, int32_t* wire, int32_t* geometry, int32_t* status) {
  int32_t st = 0;
  if (giucnz(id, wire, &st) != 0 || *wire == 0) return *status = 27, 5;
  const int32_t type = real_type(*wire);
  if (type != kLineWire && type != kCurveWire && type != kLine && type != kConic && type != kPolynomial)
    return *status = 27, 6;
  *geometry = geometry_of(*wire);
  if (*geometry == 0) return *status = 27, 6;
  const int32_t kind = 2;
  int32_t address = 0, length = 0;
  if (adres1(geometry, &kind, &address, &length) != 0) return *status = 200, 7;
  return 0;
}

// The circle frame of an arc (12 reals: the radial direction towards the
// arc's start, the second direction, the axis, the centre).
void arc_frame(const Arc& a, double* frame) {
  const double u[3] = {a.frame[1], a.frame[4], a.frame[7]}, v[3] = {a.frame[2], a.frame[5], a.frame[8]};
  const double c = std::cos(a.conic[5]), s = std::sin(a.conic[5]);
  double r[3], b[3];
  for (int k = 0; k < 3; ++k) r[k] = c * u[k] + s * v[k];
  cross(a.axis, r, b);
  for (int k = 0; k < 3; ++k) frame[k] = r[k], frame[3 + k] = b[k], frame[6 + k] = a.axis[k], frame[9 + k] = a.centre[k];
}

}  // namespace

int32_t prcicv(const int32_t* centre, const int32_t* profile, const int32_t* label, const int32_t* desc,
               int32_t* support, int32_t* edges, int32_t* status) {
  *status = 0;
  *support = 0;
  std::vector<int32_t> made;
  int32_t table = 0, work = 0;
  const auto failed = [&](int32_t code, int32_t step) {
    detes(&table);
    detes(&work);
    erase_made(&made);
    *support = 0;
    for (int k = 0; k < 4; ++k) edges[k] = 0;
    return kov::gen::report(status, code, step, "PRCICV;"), 0;
  };
  int32_t st = 0;
  // A support recorded for this face under its face number.
  int32_t recorded = 0, surface = 0;
  {
    const int32_t kind = 24, reference = 13;
    if (solfjl(&kind, &reference, &label[0], &label[1], desc, &recorded, &st) != 0 || st != 0)
      return failed(st != 0 ? st : 27, 24);
    if (recorded > 0) {
      if (giucnz(&recorded, &surface, &st) != 0 || surface == 0) return failed(14, 25);
      const int32_t type = real_type(surface);
      if (type != kSurface && type != kPlane) return failed(2, 26);
    }
  }
  Arc arc;
  if (const int32_t step = read_arc(centre, &arc, &st, 4, 3)) return failed(st, step);
  int32_t wire = 0, g = 0;
  if (const int32_t step = read_profile(profile, &wire, &g, &st)) return failed(st, step);
  const double t1 = kov::gen::tolerance(1);
  if (recorded > 0) {
    *support = recorded;
  } else {
    // The surface of revolution of the profile about the arc's axis, over
    // the arc's extent.
    double frame[12];
    arc_frame(arc, frame);
    int32_t address = 0, plen = 0;
    {
      const int32_t kind = 2;
      adres1(&g, &kind, &address, &plen);
    }
    int32_t words = 2 * plen + 400, at = 0, length = 0;
    const int32_t code = 3;
    if (altes(data, &code, &words, &at, &work) != 0) return failed(36, 9);
    const double extent = arc.extent();
    if (revuly(frame, &wire, &extent, &data[at - 1], &words, &length, &st) != 0) return failed(st, 10);
    int32_t durability = 0;
    verdur(&data[at - 1], &durability);
    if (durability == 142 || durability == 57) return failed(466, 28);
    if (durability != 0) return failed(durability, 28);
    const int32_t form = 6;
    if (defsur(&form, &length, &data[at - 1], &surface, &st) != 0 || surface == 0) return failed(st != 0 ? st : 27, 11);
    made.push_back(surface);
    const int32_t zero = 0;
    int32_t secondary = 0;
    if (surdes(&surface, &zero, &secondary) != 0 || secondary != 0) return failed(secondary != 0 ? secondary : 27, 12);
    detes(&work);
    // The revolution's description, for a polynomial profile: a point of
    // the profile off the axis, the axis, the centre and the extent.
    if (real_type(g) == kPolynomial) {
      double ends[6];
      if (tmnext(&wire, ends, &st) != 0) return failed(23, 23);
      const double* p = nullptr;
      for (int e = 0; e < 2 && p == nullptr; ++e) {
        double foot[3];
        axis_foot(arc, ends + 3 * e, foot);
        if (distance2(ends + 3 * e, foot) > t1 * t1) p = ends + 3 * e;
      }
      if (p == nullptr) return failed(23, 23);
      double r[11] = {};
      kov::store<int16_t>(r, 0, static_cast<int16_t>(6));
      for (int k = 0; k < 3; ++k) r[1 + k] = p[k], r[4 + k] = arc.axis[k], r[7 + k] = arc.centre[k];
      r[10] = extent;
      const int32_t kind = 51, eleven = 11;
      int32_t where = 0;
      if (adres1(&surface, &kind, &where, &length) != 0 &&
          (defdes(&surface, &kind, &eleven, r, &zero, &where, &st) != 0 || st != 0))
        return failed(st != 0 ? st : 27, 13);
    }
    if (giurec(&surface, support, &st) != 0) return failed(14, 12);
  }
  // The boundary curves: iso-curves of the support, the profile's copies as
  // polynomial curves and the arcs its ends trace as exact arcs.
  int32_t rows = 0, columns = 0;
  {
    const int32_t kind = 2;
    int32_t address = 0, length = 0;
    if (adres1(&surface, &kind, &address, &length) != 0 || length < 1) return failed(202, 15);
    const double* r = kov::shw::record(address);
    rows = kov::load<int16_t>(r, 0);
    columns = kov::load<int16_t>(r, 2);
  }
  const int32_t most = std::max(rows, columns);
  int32_t words = std::max(7 * most, 4 + 3 * most) + 1 + 10 * most, at = 0;
  {
    const int32_t code = 3;
    if (altes(data, &code, &words, &at, &table) != 0) return failed(36, 16);
  }
  double* iso = &data[at - 1];
  double* record = iso + std::max(7 * most, 4 + 3 * most);
  const struct {
    int32_t direction;
    double value;
    int32_t patch;
  } iso_of[4] = {{0, 0.0, 1}, {1, 0.0, 1}, {0, 1.0, rows}, {1, 1.0, columns}};
  for (int w = 0; w < 4; ++w) {
    if (edges[w] != 1) continue;
    edges[w] = 0;
    int32_t length = 0, info = 0;
    if (areiso(&surface, &iso_of[w].direction, &iso_of[w].value, &iso_of[w].patch, iso, &length, &info) != 0 ||
        length < 7)
      continue;
    int32_t curve = 0;
    if (w == 0 || w == 2) {
      int32_t rlen = 0;
      if (wlarcr(iso, &length, record, &rlen, &st) != 0) return failed(st, 18);
      const kov::curves::ArcRange range{1, kov::curves::field(record, 1, 1), 0, 0.0, 1.0};
      double words3[3];
      kov::store(words3, 0, range);
      const int32_t zero = 0;
      if (defcrv(&zero, &rlen, record, words3, &zero, &curve, &st) != 0 || curve == 0) return failed(st, 19);
    } else {
      // The arc about the axis through the iso-curve's start; none when
      // that end of the profile lies on the axis.
      const int32_t n = static_cast<int32_t>(iso[0]);
      const double* p = iso + 1;
      const double* q = iso + 1 + 3 * (n - 1);
      double foot[3];
      axis_foot(arc, p, foot);
      const double radius = std::sqrt(distance2(p, foot));
      if (!(radius > t1)) continue;
      double d0[3] = {p[0] - foot[0], p[1] - foot[1], p[2] - foot[2]}, d1[3];
      unit(d0);
      cross(arc.axis, d0, d1);
      // The angle the iso-curve turns, read from its last point.
      const double e[3] = {q[0] - foot[0], q[1] - foot[1], q[2] - foot[2]};
      double sweep = std::atan2(dot(e, d1), dot(e, d0));
      if (sweep <= 0.0) sweep += 2.0 * std::acos(-1.0);
      if (std::fabs(sweep - arc.extent()) < 1e-6 || n < 2) sweep = arc.extent();
      double request[8] = {};
      kov::store<int32_t>(request, 0, 5);
      request[4] = radius;
      request[6] = 0.0;
      request[7] = sweep;
      const double circle_frame[9] = {foot[0], d0[0], d1[0], foot[1], d0[1], d1[1], foot[2], d0[2], d1[2]};
      if (crecr1(request, circle_frame, &curve, &st) != 0 || curve == 0) return failed(st != 0 ? st : 27, 21);
    }
    made.push_back(curve);
    if (giurec(&curve, &edges[w], &st) != 0) return failed(14, 22);
  }
  detes(&table);
  return 0;
}


int32_t prcici(const int32_t* centre, const int32_t* profile, const int32_t* label, const int32_t* desc,
               int32_t* support, int32_t* edges, int32_t* status) {
  *status = 0;
  *support = 0;
  std::vector<int32_t> made;
  int32_t table = 0;
  const auto failed = [&](int32_t code, int32_t step) {
    detes(&table);
    erase_made(&made);
    *support = 0;
    for (int k = 0; k < 4; ++k) edges[k] = 0;
    return kov::gen::report(status, code, step, "PRCICI;"), 0;
  };
  int32_t st = 0;
  Arc arc, prof;
  if (const int32_t step = read_arc(centre, &arc, &st, 3)) return failed(st, step);
  if (const int32_t step = read_arc(profile, &prof, &st, 3)) return failed(st, step == 1 ? 2 : step);
  // The profile circle's distance from the axis tells a torus from a
  // sphere.
  const double t2 = kov::gen::tolerance(2);
  double foot[3];
  axis_foot(arc, prof.centre, foot);
  const double d = std::sqrt(distance2(prof.centre, foot));
  const bool torus = d >= t2;
  const int32_t wanted[4] = {edges[0], edges[1], edges[2], edges[3]};
  int32_t request[4] = {0, edges[1], 0, edges[3]};
  prcicv(centre, profile, label, desc, support, request, &st);
  if (st != 0) return failed(st, 5);
  for (int w : {1, 3}) {
    int32_t e = 0, s = 0;
    if (request[w] != 0 && giucnz(&request[w], &e, &s) == 0) made.push_back(e);
  }
  int32_t surface = 0;
  if (giucnz(support, &surface, &st) != 0 || surface == 0) return failed(27, 6);
  // The exact description: a torus (centre on the axis, tube and centre
  // radii, axis, the reference point of angle 0 on the outer equator, the
  // angle ranges about the axis and about the tube) or a sphere (centre,
  // radius, polar axis, direction of longitude 0, the longitude and polar
  // ranges).
  double ends[6];
  {
    int32_t w = 0;
    if (giucnz(profile, &w, &st) != 0 || tmnext(&w, ends, &st) != 0) return failed(27, 2);
  }
  const int32_t described = 51;
  int32_t at = 0, len = 0;
  if (adres1(&surface, &described, &at, &len) != 0) {
    double r[16] = {};
    const double r_tube = prof.conic[3], extent = arc.extent(), pi = std::acos(-1.0);
    double radial[3] = {prof.centre[0] - foot[0], prof.centre[1] - foot[1], prof.centre[2] - foot[2]};
    double side[3];  // the profile plane's direction across the axis
    cross(prof.axis, arc.axis, side);
    if (!torus) {
      std::copy(side, side + 3, radial);
      const double mid[3] = {ends[0] + ends[3] - 2 * prof.centre[0], ends[1] + ends[4] - 2 * prof.centre[1],
                             ends[2] + ends[5] - 2 * prof.centre[2]};
      if (dot(mid, radial) < 0.0)
        for (double& x : radial) x = -x;
    }
    if (!unit(radial)) return failed(27, 6);
    kov::store<int16_t>(r, 0, static_cast<int16_t>(torus ? 11 : 5));
    for (int k = 0; k < 3; ++k) r[1 + k] = foot[k], r[6 + k] = arc.axis[k];
    r[12] = 0.0;
    r[13] = extent;
    // The profile's ends as angles about the tube (torus) or from the
    // polar axis (sphere).
    double a[2];
    for (int e = 0; e < 2; ++e) {
      const double* q = ends + 3 * e;
      const double v[3] = {q[0] - prof.centre[0], q[1] - prof.centre[1], q[2] - prof.centre[2]};
      a[e] = torus ? std::atan2(dot(v, arc.axis), dot(v, radial)) : std::acos(std::max(-1.0, std::min(1.0, dot(v, arc.axis) / r_tube)));
    }
    if (torus) {
      double turn[3];
      cross(radial, arc.axis, turn);
      const double start = dot(prof.axis, turn) >= 0.0 ? a[0] : a[1];
      r[4] = r_tube;
      r[5] = d;
      for (int k = 0; k < 3; ++k) r[9 + k] = foot[k] + (d + r_tube) * radial[k];
      r[14] = start;
      r[15] = start + prof.extent();
      if (r[15] <= r[14]) r[15] += 2 * pi;
    } else {
      r[4] = r_tube;
      for (int k = 0; k < 3; ++k) r[9 + k] = radial[k];
      r[14] = std::min(a[0], a[1]);
      r[15] = std::max(a[0], a[1]);
    }
    const int32_t sixteen = 16, zero = 0;
    if (ajodes(&surface, &described, &sixteen, r, &zero, &at, &st) != 0) return failed(st != 0 ? st : 27, 7);
  }
  // The profile at the start and at the end of the arc: the exact circles
  // of the surface's iso-curves there, through three points of each.
  int32_t rows = 0, columns = 0;
  {
    const int32_t kind = 2;
    int32_t address = 0, length = 0;
    if (adres1(&surface, &kind, &address, &length) != 0 || length < 1) return failed(202, 8);
    const double* rr = kov::shw::record(address);
    rows = kov::load<int16_t>(rr, 0);
    columns = kov::load<int16_t>(rr, 2);
  }
  const int32_t most = std::max(rows, columns);
  int32_t words = std::max(7 * most, 4 + 3 * most) + 1 + 10 * most, ti = 0;
  {
    const int32_t code = 3;
    if (altes(data, &code, &words, &ti, &table) != 0) return failed(36, 9);
  }
  double* iso = &data[ti - 1];
  double* curve = iso + std::max(7 * most, 4 + 3 * most);
  int32_t out[4] = {0, request[1], 0, request[3]};
  for (int w : {0, 2}) {
    if (wanted[w] != 1) continue;
    const int32_t direction = 0, patch = w == 0 ? 1 : rows;
    const double value = w == 0 ? 0.0 : 1.0;
    int32_t length = 0, info = 0, clen = 0;
    if (areiso(&surface, &direction, &value, &patch, iso, &length, &info) != 0 || length < 7) return failed(23, 10);
    if (wlarcr(iso, &length, curve, &clen, &st) != 0) return failed(23, 10);
    // The points of the iso-curve at fractions of its window: its ends
    // tell a closed curve (a whole profile circle) from an arc. An arc's
    // circle runs from its start through its middle to its end; a closed
    // one's is the whole circle through its start, its quarter and its
    // middle, for its ends coincide.
    const kov::curves::ArcRange range{1, kov::curves::field(curve, 1, 1), 0, 0.0, 1.0};
    double window[3];
    kov::store(window, 0, range);
    double points[9], tangent[3];
    const auto point_at = [&](double fraction, double* p) {
      int32_t a = 0;
      double t = 0.0;
      propan(window, &fraction, &a, &t);
      return aretan(curve, &a, &t, p, tangent) == 0;
    };
    double last[3];
    if (!point_at(0.0, points) || !point_at(1.0, last)) return failed(23, 11);
    const double t1 = kov::gen::tolerance(1);
    const bool closed = distance2(points, last) <= t1 * t1;
    if (!point_at(closed ? 0.25 : 0.5, points + 3)) return failed(23, 11);
    if (closed) {
      if (!point_at(0.5, points + 6)) return failed(23, 11);
    } else {
      std::copy(last, last + 3, points + 6);
    }
    const int32_t option = closed ? 0 : 1;
    double c[3], axes[6], circle_record[5], angles[2];
    if (ynlckc(points, &option, c, axes, circle_record, angles, &st) != 0) return failed(23, 11);
    double request8[8] = {};
    kov::store<int32_t>(request8, 0, 5);
    request8[4] = circle_record[1];
    request8[6] = angles[0];
    request8[7] = angles[1];
    const double frame[9] = {c[0], axes[0], axes[3], c[1], axes[1], axes[4], c[2], axes[2], axes[5]};
    int32_t circle = 0;
    if (crecr1(request8, frame, &circle, &st) != 0 || circle == 0) return failed(st != 0 ? st : 27, 11);
    made.push_back(circle);
    if (giurec(&circle, &out[w], &st) != 0) return failed(27, 12);
  }
  detes(&table);
  for (int k = 0; k < 4; ++k) edges[k] = out[k];
  return 0;
}
