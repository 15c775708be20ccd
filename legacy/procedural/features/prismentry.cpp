// The prism and cylinder entries of the contour sweeps: the straight guide
// line, the axis system and the reference plane a contour sweep needs,
// handed to the driver as a prism (kind 4) or a cylinder (kind 7). Every
// element made here is erased before returning, on every path.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

#include "kov/outofmemory.h"
#include "contoursweep_internal.h"
#include "features_internal.h"
#include "kov/lxsyscomd.h"
#include "kov/sharedwords.h"
#include "kovcdbentity.h"
#include "kovfeatures.h"
#include "kovgeometry.h"
#include "kovlxsystem.h"
#include "kovmaths_core.h"
#include "kovtopology.h"

using namespace kov::feat;
using namespace kov::feat::sweep;

namespace {

constexpr int32_t kNoRecord = 202, kPrism = 4, kCylinder = 7, kLineChain = 122, kBadContour = 27, kOffPlane = 23;
constexpr double kPi = 3.14159265358979323846;

// The elements made for one request (identifiers), erased together. The
// room is taken before the first element is made, so that the heap running
// out cannot lose one that is made.
struct Made {
  std::vector<int32_t> ids;
  Made() { ids.reserve(8); }
  void add(int32_t id) { ids.push_back(id); }
  ~Made() {
    for (auto it = ids.rbegin(); it != ids.rend(); ++it) {
      int32_t e = 0, s = 0;
      if (*it == 0 || giucnz(&*it, &e, &s) != 0) continue;
      // A line or a circle goes with its geometry.
      int32_t geometry = 0;
      const int32_t chain = kLineChain, start = 0;
      const bool has_geometry = lecchn(&chain, &e, &start, &geometry) == 0 && geometry != 0;
      mbueff(&e, &s);
      if (has_geometry) mbueff(&geometry, &s);
    }
  }
};

// Each son of an element, walked in place: the walks after the driver's
// success take no heap memory, so that nothing can fail once the result
// is made.
template <class Visit>
void for_each_son(int32_t element, Visit visit) {
  int32_t next = 0, code = 0, son = 0;
  for (int32_t cursor = 0; lecpas(&element, &cursor, &next, &code, &son) == 0; cursor = next) visit(son);
}

// Each face of each solid of the result table.
template <class Visit>
void for_each_result_face(const void* base, const int32_t* result, Visit visit) {
  for (int32_t k = 1; k <= result[wt::kCount]; ++k) {
    int32_t id = int_at(base, result, k), solid = 0, st = 0;
    if (id == 0 || giucnz(&id, &solid, &st) != 0) continue;
    for_each_son(solid, visit);
  }
}

void keep(Made* made, int32_t id) {
  auto& ids = made->ids;
  ids.erase(std::remove(ids.begin(), ids.end(), id), ids.end());
}

// The elements of the request that a face of a result lies on stay: the
// generator draws a face on an existing plane where there is one, and
// erasing it would leave the result's face without its support.
void keep_supports(Made* made, const void* base, const int32_t* result) {
  for_each_result_face(base, result, [&](int32_t face) {
    int32_t plane = 0, plane_id = 0, st = 0;
    if (lecnpl(&face, &plane) != 0 || giurec(&plane, &plane_id, &st) != 0) return;
    keep(made, plane_id);
  });
}

// The planes of the request that an edge of a result is drawn on stay:
// the generator keeps the circle of a cylinder as the edge of its start
// face, and erasing the circle's plane would leave that edge without its
// curve. (The circle itself is erased as asked: the edge holds it.)
void keep_edge_planes(Made* made, const void* base, const int32_t* result) {
  for_each_result_face(base, result, [&](int32_t face) {
    for_each_son(face, [&](int32_t e) {
      // A wire's curve is the geometry it carries; its first son is the
      // plane a conic is drawn on.
      int32_t geometry = 0, cursor = 0, next = 0, code = 0, son = 0, son_id = 0, type = 0, subtype = 0, st = 0;
      const int32_t chain = kLineChain, start = 0;
      if (lecchn(&chain, &e, &start, &geometry) != 0 || geometry == 0) geometry = e;
      if (lecpas(&geometry, &cursor, &next, &code, &son) != 0) return;
      lectyp(&son, &type, &subtype);
      if (type != 4 || giurec(&son, &son_id, &st) != 0) return;
      keep(made, son_id);
    });
  });
}

void unit(double* v) {
  const int32_t three = 3;
  devor(v, &three);
}

// A plane element of a frame (origin, first, second direction, by columns)
// and its identifier; false with the failing step.
bool make_plane(const double* origin, const double* u, const double* v, int32_t* id, int32_t* st,
                int32_t plane_step, int32_t id_step, int32_t* step) {
  double frame[9];
  for (int c = 0; c < 3; ++c) frame[3 * c] = origin[c], frame[3 * c + 1] = u[c], frame[3 * c + 2] = v[c];
  const int32_t zero = 0;
  int32_t element = 0;
  if (defpl(&zero, &zero, frame, &element, st) != 0 || *st != 0) return *step = plane_step, false;
  if (giurec(&element, id, st) != 0) return mbueff(&element, st), *step = id_step, false;
  return true;
}

// A line element through a point along a unit direction over a range.
bool make_line(const double* direction, const double* point, double start, double end, int32_t* id, int32_t* st,
               int32_t line_step, int32_t id_step, int32_t* step) {
  const double frame[6] = {direction[0], direction[1], direction[2], point[0], point[1], point[2]};
  const double range[3] = {start, end, 0.0};
  const int32_t zero = 0;
  int32_t element = 0;
  if (defln2(&zero, frame, range, &zero, &element, st) != 0 || *st != 0) return *step = line_step, false;
  if (giurec(&element, id, st) != 0) return mbueff(&element, st), *step = id_step, false;
  return true;
}

// The axis-system element: record of kind 2, 12 reals.
bool make_axes(const double* record, int32_t* id, int32_t* st, int32_t axes_step, int32_t id_step, int32_t* step) {
  const int32_t zero = 0, type = 8, kind = 2, length = 12;
  int32_t element = 0;
  if (defele(&zero, &type, &zero, &zero, &zero, &zero, &zero, &zero, &kind, &length, record, &element, st) != 0 ||
      *st != 0)
    return *step = axes_step, false;
  if (giurec(&element, id, st) != 0) return mbueff(&element, st), *step = id_step, false;
  return true;
}

// The declaration of a made curve to the journal when it asks for it.
bool declare(bool asked, int16_t value, int32_t id, int32_t* st) {
  if (!asked) return true;
  const int32_t zero = 0, kind = 24, three = 3, word = value;
  int32_t out1 = 0, out2 = 0;
  return istece(&zero, &kind, &word, &zero, &zero, &three, &id, &zero, &out1, &out2, st) != 1 && *st == 0;
}

bool journal_asked() {
  const int32_t read = 2;
  int32_t word = 0;
  return (swcrep(&read, &word) & 1) != 0;
}

// Whether every point sampled along the n curves lies within the point
// tolerance of the plane through origin of the normal (any length): false
// with status 23 when one does not, or the sampling's status.
bool in_plane(const int32_t* curves, int32_t n, const double* origin, const double* normal, int32_t* status) {
  OwnTable points{wt::kItems};
  int32_t st = 0;
  if (prxvdx(curves, &n, data, points.d, &st) != 0 || st != 0) return *status = st != 0 ? st : kBadContour, false;
  const double length = std::sqrt(normal[0] * normal[0] + normal[1] * normal[1] + normal[2] * normal[2]);
  if (!(length > 0.0)) return *status = kOffPlane, false;
  const double* p = kov::legacy_elem(data, points.d[wt::kPosition]);
  const double t = tolerance(1);
  for (int32_t k = 0; k < points.count(); ++k, p += 3) {
    const double h = ((p[0] - origin[0]) * normal[0] + (p[1] - origin[1]) * normal[1] + (p[2] - origin[2]) * normal[2]) / length;
    if (!(std::fabs(h) <= t)) return *status = kOffPlane, false;
  }
  return true;
}

int32_t report(int32_t step, int32_t status, const char* tag) {
  const int32_t diag = 1000 * step + status;
  bftier(&diag, tag, 8);
  return 1;
}

}  // namespace

int32_t swepln(const int32_t* plane, int32_t* reversed, int32_t* status) {
  *status = 0;
  *reversed = 0;
  int32_t element = 0, st = 0, address = 0, length = 0;
  const int32_t two = 2;
  if (giucnz(plane, &element, &st) != 0) return *status = st, report(1, st, "SWEPLN  ");
  if (adres1(&element, &two, &address, &length) != 0 || length < 9)
    return *status = kNoRecord, report(2, kNoRecord, "SWEPLN  ");
  const double* f = kov::shw::record(address);
  // The same origin with the two directions exchanged: the normal reversed.
  double frame[9];
  for (int c = 0; c < 3; ++c) frame[3 * c] = f[3 * c], frame[3 * c + 1] = f[3 * c + 2], frame[3 * c + 2] = f[3 * c + 1];
  const int32_t zero = 0;
  int32_t made = 0;
  if (defpl(&zero, &zero, frame, &made, &st) != 0 || st != 0) return *status = st, report(3, st, "SWEPLN  ");
  if (giurec(&made, reversed, &st) != 0) {
    int32_t s = 0;
    mbueff(&made, &s);
    return *status = st, report(4, st, "SWEPLN  ");
  }
  return 0;
}

int32_t swepri(const double* dir, const int32_t* jcon, const int32_t* ndom, const int32_t* per_domain,
               const int32_t* jplncon, const int32_t* code1, const double* offset1, const int32_t* iprop1,
               const int32_t* n1, const int32_t* list1, const int32_t* code2, const double* offset2,
               const int32_t* iprop2, const int32_t* n2, const int32_t* list2, const int32_t* oper,
               const int32_t* nfrctx, const int32_t* jfrctx, void* base, int32_t* result, int32_t* status) try {
  *status = 0;
  Made made;
  int32_t step = 0, st = 0;
  auto fail = [&](int32_t s) {
    *status = st;
    return report(s, st, "SWEPRI  ");
  };
  int32_t element = 0, address = 0, length = 0;
  const int32_t two = 2, three = 3;
  if (giucnz(jplncon, &element, &st) != 0) return fail(1);
  if (adres1(&element, &two, &address, &length) != 0 || length < 9) return st = kNoRecord, fail(2);
  const double* f = kov::shw::record(address);
  const double origin[3] = {f[0], f[3], f[6]}, u[3] = {f[1], f[4], f[7]}, v[3] = {f[2], f[5], f[8]};
  double normal[3];
  parvis(u, v, normal, &three);
  // The contours: every domain of at least one curve, and every curve in
  // the contours' plane (within the point tolerance), before anything is
  // made of them.
  int32_t curves = 0;
  for (int32_t k = 0; k < std::max(*ndom, 1); ++k) {
    if (per_domain[k] < 1) return st = kBadContour, fail(16);
    curves += per_domain[k];
  }
  if (!in_plane(jcon, curves, origin, normal, &st)) return fail(17);
  std::printf(" DIRECTION DU PRISME:  %.10G %.10G %.10G\n", dir[0], dir[1], dir[2]);
  std::printf(" ORIGINE DU PLAN :  %.10G %.10G %.10G\n", origin[0], origin[1], origin[2]);
  std::printf(" NORMALE AU PLAN :  %.10G %.10G %.10G\n", normal[0], normal[1], normal[2]);

  // A direction against the plane's normal sweeps from a temporary plane
  // with the reversed normal; the caller's plane is not touched.
  int32_t plane = *jplncon;
  if (prosca(normal, dir) < 0.0) {
    if (swepln(jplncon, &plane, &st) != 0) return fail(15);
    made.add(plane);
  }
  double w[3];
  if (ynjovh(&three, normal, dir, w, &st) != 0) return fail(3);

  // The axis system: three unit vectors and the profile's start point.
  double d[3] = {dir[0], dir[1], dir[2]};
  unit(d);
  double first[3], second[3], third[3];
  const bool oblique = vor(w, &three) > tolerance(5);
  if (oblique) {
    unit(w);
    parbis(d, w, second, &three);
    parbis(w, second, third, &three);
    for (int c = 0; c < 3; ++c) first[c] = w[c];
  } else {
    for (int c = 0; c < 3; ++c) first[c] = u[c], third[c] = d[c];
    unit(first);
    parbis(d, first, second, &three);
  }
  int32_t curve = 0, chain_cursor = 0, geometry = 0, geometry_id = 0;
  if (giucnz(&jcon[0], &curve, &st) != 0) return fail(1);
  const int32_t chain = kLineChain;
  if (lecchn(&chain, &curve, &chain_cursor, &geometry) != 0) return st = 0, fail(14);
  if (giurec(&geometry, &geometry_id, &st) != 0) return fail(7);
  int32_t arc_first = 0, arc_last = 0;
  double t0 = 0.0, t1 = 0.0, p[3];
  if (yprlel(&geometry_id, &arc_first, &arc_last, &t0, &t1, &st) != 0) return fail(4);
  const int32_t one = 1;
  if (ypreva(&geometry_id, &arc_first, &one, &t0, &one, p, &st) != 0) return fail(5);
  double axes[12];
  for (int c = 0; c < 3; ++c) axes[c] = first[c], axes[3 + c] = second[c], axes[6 + c] = third[c], axes[9 + c] = p[c];
  int32_t axis = 0;
  if (!make_axes(axes, &axis, &st, 6, 7, &step)) return fail(step);
  made.add(axis);

  // The guide line through P along the direction: over the two offsets,
  // or a short line that the limits prolong.
  const bool offsets = *code1 == 1 && *code2 == 1;
  double start = 0.0, end = 2.0 * tolerance(1);
  int32_t sense = 1;
  if (offsets) {
    start = std::min(*offset1, *offset2), end = std::max(*offset1, *offset2);
    sense = *offset1 > *offset2 ? -1 : 1;
  }
  int32_t guide = 0;
  if (!make_line(d, p, start, end, &guide, &st, 8, 7, &step)) return fail(step);
  made.add(guide);
  const bool asked = journal_asked();
  if (!declare(asked, 0, guide, &st)) return fail(12);

  double across[3];
  parbis(second, d, across, &three);
  int32_t reference = 0;
  if (!make_plane(p, d, across, &reference, &st, 10, 7, &step)) return fail(step);
  made.add(reference);

  int32_t spine = 0, nspi = 0, jplnspi = reference;
  if (oblique) {
    if (!make_line(w, p, 0.0, 1.0, &spine, &st, 9, 7, &step)) return fail(step);
    made.add(spine);
    nspi = 1, jplnspi = -1;
  }
  print_int("IEXTRA : ", sense);

  const int32_t kind = kPrism, nctv = 1, zero = 0;
  const bool swap = sense == -1;
  const int32_t* c1 = swap ? code2 : code1;
  const double* o1 = swap ? offset2 : offset1;
  const int32_t *p1 = swap ? iprop2 : iprop1, *m1 = swap ? n2 : n1, *l1 = swap ? list2 : list1;
  const int32_t* c2 = swap ? code1 : code2;
  const double* o2 = swap ? offset1 : offset2;
  const int32_t *p2 = swap ? iprop1 : iprop2, *m2 = swap ? n1 : n2, *l2 = swap ? list1 : list2;
  if (swecre(&kind, jcon, ndom, per_domain, &plane, &axis, &nctv, &guide, &zero, &reference, &nspi, &spine, &zero,
             &jplnspi, &zero, &zero, c1, o1, p1, m1, l1, c2, o2, p2, m2, l2, oper, nfrctx, jfrctx, base, result,
             &st) == 1)
    return fail(11);
  keep_supports(&made, base, result);
  return 0;
} catch (const std::bad_alloc&) {
  return kov::out_of_memory(status, "SWEPRI  ");
}

int32_t swecyl(const double* centre, const double* axis_dir, const double* radius, const int32_t* code1,
               const double* offset1, const int32_t* iprop1, const int32_t* n1, const int32_t* list1,
               const int32_t* code2, const double* offset2, const int32_t* iprop2, const int32_t* n2,
               const int32_t* list2, const int32_t* oper, const int32_t* nfrctx, const int32_t* jfrctx, void* base,
               int32_t* result, int32_t* status) try {
  *status = 0;
  Made made;
  int32_t step = 0, st = 0;
  auto fail = [&](int32_t s) {
    *status = st;
    return report(s, st, "SWECYL  ");
  };
  const bool asked = journal_asked();
  const int32_t three = 3;

  // The circle's plane: normal to the axis, through the centre.
  double frame[9];
  const double zero_d = 0.0;
  eparmp(&axis_dir[0], &axis_dir[1], &axis_dir[2], &zero_d, frame);
  for (int c = 0; c < 3; ++c) frame[3 * c] = centre[c];
  const double u[3] = {frame[1], frame[4], frame[7]}, v[3] = {frame[2], frame[5], frame[8]};
  double axes[12];
  for (int c = 0; c < 3; ++c) axes[c] = u[c], axes[3 + c] = v[c], axes[6 + c] = axis_dir[c], axes[9 + c] = centre[c];
  int32_t axis = 0;
  if (!make_axes(axes, &axis, &st, 4, 2, &step)) return fail(step);
  made.add(axis);
  int32_t plane = 0;
  if (!make_plane(centre, u, v, &plane, &st, 5, 2, &step)) return fail(step);
  made.add(plane);

  // The full circle of the radius about the centre.
  double uv[2];
  giuplc(frame, centre, uv);
  const double circle_record[7] = {0.0, uv[0], uv[1], *radius, 0.0, 0.0, 2.0 * kPi};
  int32_t plane_element = 0, circle_element = 0, circle = 0;
  const int32_t zero = 0;
  if (giucnz(&plane, &plane_element, &st) != 0) return fail(2);
  if (defcan(&zero, circle_record, &plane_element, &zero, &circle_element, &st) != 0 || st != 0) return fail(6);
  if (giurec(&circle_element, &circle, &st) != 0) {
    int32_t s = 0;
    mbueff(&circle_element, &s);
    return fail(2);
  }
  made.add(circle);
  if (!declare(asked, 1, circle, &st)) return fail(9);

  // The guide along the axis: over the two offsets, or a short line that
  // the limits prolong (the driver measures the extents on it).
  const bool offsets = *code1 == 1 && *code2 == 1;
  double start = 0.0, end = 2.0 * tolerance(1);
  int32_t sense = 1;
  if (offsets) {
    start = std::min(*offset1, *offset2), end = std::max(*offset1, *offset2);
    sense = *offset1 > *offset2 ? -1 : 1;
  }
  double d[3] = {axis_dir[0], axis_dir[1], axis_dir[2]};
  unit(d);
  int32_t guide = 0;
  if (!make_line(d, centre, start, end, &guide, &st, 1, 2, &step)) return fail(step);
  made.add(guide);
  if (!declare(asked, 0, guide, &st)) return fail(9);

  double across[3];
  parbis(v, axis_dir, across, &three);
  int32_t reference = 0;
  if (!make_plane(centre, d, across, &reference, &st, 3, 2, &step)) return fail(step);
  made.add(reference);

  const int32_t kind = kCylinder, one = 1;
  const bool swap = sense == -1;
  const int32_t* c1 = swap ? code2 : code1;
  const double* o1 = swap ? offset2 : offset1;
  const int32_t *p1 = swap ? iprop2 : iprop1, *m1 = swap ? n2 : n1, *l1 = swap ? list2 : list1;
  const int32_t* c2 = swap ? code1 : code2;
  const double* o2 = swap ? offset1 : offset2;
  const int32_t *p2 = swap ? iprop1 : iprop2, *m2 = swap ? n1 : n2, *l2 = swap ? list1 : list2;
  if (swecre(&kind, &circle, &one, &one, &plane, &axis, &one, &guide, &zero, &reference, &zero, &zero, &zero, &zero,
             &zero, &zero, c1, o1, p1, m1, l1, c2, o2, p2, m2, l2, oper, nfrctx, jfrctx, base, result, &st) == 1)
    return fail(7);
  keep_supports(&made, base, result);
  keep_edge_planes(&made, base, result);
  return 0;
} catch (const std::bad_alloc&) {
  return kov::out_of_memory(status, "SWECYL  ");
}
