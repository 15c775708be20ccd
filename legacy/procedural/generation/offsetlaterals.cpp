// The lateral faces that close the gap between the two offsets of an
// offset solid: between two edges (on a plane through them or on the
// ruled surface of their curves), or between an edge and a point (on a
// cone). Lateral edge list: the edge on offset 1, the edge on offset 2,
// the first side edge, the second side edge.
#include <cmath>
#include <cstring>
#include <vector>

#include "kov/fail.h"
#include "kov/legacy.h"
#include "kov/lxsyscomd.h"
#include "kov/sharedwords.h"
#include "kovcdbentity.h"
#include "kovgeneration.h"
#include "kovgeometry.h"
#include "kovgeometry_facecurves.h"
#include "kovlxsystem.h"
#include "kovmaths_core.h"
#include "kovmaths_numeric.h"
#include "kovtopology.h"
#include "primitive_records.h"

namespace {

// An identity matrix in the first nine words and a null translation in the last three, so prffac
// makes its faces where the support already lies.
constexpr double kIdentity[12] = {1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0};

// Type 232 gives way to its subtype, so callers compare one number: a curve answered as (247, x)
// and one answered as (232, 247) both come out as 247.
int32_t real_type(int32_t element) {
  int32_t type = 0, subtype = 0;
  lectyp(&element, &type, &subtype);
  return type == 232 ? subtype : type;
}

// The curve of an edge: a wire (type 2 or 3) gives way to the geometry
// chained to it under link code 122. False when there is none.
bool curve_of(int32_t edge, int32_t* curve) {
  const int32_t t = real_type(edge);
  if (t != 2 && t != 3) {
    *curve = edge;
    return true;
  }
  const int32_t code = 122, cursor = 0;
  int32_t next = 0;
  // A zero answer without an error also means no geometry. In both cases *curve is left as the
  // caller set it.
  if (lecchn(&code, &edge, &cursor, &next) != 0 || next == 0) return false;
  *curve = next;
  return true;
}

// The unit vector of v; false when v is null.
bool unit(double* v) {
  // Only an exactly zero length is refused, and v is then unchanged. For (3, 0, 4) the length is 5
  // and v becomes (0.6, 0, 0.8).
  const double l = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
  if (l == 0.0) return false;
  for (int k = 0; k < 3; ++k) v[k] /= l;
  return true;
}

// A copy of the edge's curve as a new element in the plane (lines, conics,
// polynomial curves and curves on a support). 0, or the status with the step.
int32_t copy_in_plane(int32_t curve, int32_t plane, int32_t* copy, int32_t* status, int32_t* step) {
  const int32_t ws = 0, word = 0;
  int32_t st = 0;
  switch (real_type(curve)) {
    case 246: {
      int32_t g = 0, frame = 0, limits = 0, length = 0;
      // The adr routines succeed with 1 and the def routines with 0, hence the opposite tests. The
      // comma expression fills step and status first, and its last value, 1, is what is returned.
      if (adrlne(&curve, &g, &frame, &limits, &length) != 1) return *step = 12, *status = 27, 1;
      if (defln2(&ws, kov::shw::record(frame), kov::shw::record(limits), &word, copy, &st) != 0)
        return *step = 13, *status = st, 1;
      return 0;
    }
    case 247: {
      int32_t length = 0, record = 0, range = 0, third = 0, fourth = 0;
      if (adrcrb(&curve, &length, &record, &range, &third, &fourth) != 1) return *step = 14, *status = 27, 1;
      if (defcrv(&ws, &length, kov::shw::record(record), kov::shw::record(range), &word, copy, &st) != 0)
        return *step = 15, *status = st, 1;
      return 0;
    }
    case 248: {
      int32_t kind = 0, frame = 0, record = 0, length = 0;
      if (adrcan(&curve, &kind, &frame, &record, &length) != 1) return *step = 17, *status = 27, 1;
      // Of the four kinds, this is the one whose copy is defined with the plane itself. The others
      // are rebuilt from their own records, so their curve must already lie in the plane.
      if (defcan(&ws, kov::shw::record(record), &plane, &word, copy, &st) != 0) return *step = 18, *status = st, 1;
      return 0;
    }
    case 249: {
      // A curve on a support: its space curve, from its parameter curve on
      // that support.
      int32_t length = 0, record = 0, range = 0, third = 0, held = 0, kind = 0;
      if (adrare(&curve, &length, &record, &range, &third, &held, &kind) != 1 || held == 0)
        return *step = 20, *status = 27, 1;
      // Derived from the kind adrare gives: kind 1 makes 4, kind 2 makes 3.
      const int32_t two = 2, flat = 5 - kind;
      const double none = 0.0;
      // A zero copy counts as a failure even when the call reports none. Status 27 then stands in
      // for the missing one, so the caller never sees a failure with status 0.
      if (dfcva1(&two, &flat, &curve, &length, kov::shw::record(record), kov::shw::record(range),
                 kov::shw::record(held), &none, copy, &st) != 0 ||
          *copy == 0)
        return *step = 22, *status = st != 0 ? st : 27, 1;
      return 0;
    }
    default:
      // A curve of another kind is not redefined.
      *step = 20;
      *status = 27;
      return 1;
  }
}

// The straight side edge from a to b; 0 or the status.
int32_t side_line(const double* a, const double* b, int32_t* line, int32_t* status) {
  double d[3] = {b[0] - a[0], b[1] - a[1], b[2] - a[2]};
  // Taken before unit() scales d, since it becomes the upper limit of the line. From (0, 0, 0) to
  // (3, 0, 4) the direction is (0.6, 0, 0.8) and the limits run from 0 to 5.
  const double l = std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
  // Coincident points give no direction, so no line is made and the status is 23.
  if (!unit(d)) return *status = 23, 1;
  const double frame[6] = {d[0], d[1], d[2], a[0], a[1], a[2]};
  const double limits[3] = {0.0, l, 0.0};
  const int32_t ws = 0, word = 0;
  return defln2(&ws, frame, limits, &word, line, status) != 0 ? 1 : 0;
}

}  // namespace

// Finds the surface that carries a lateral face between two edges and gives its identifier. The
// points of both curves are pooled and tested for a common plane. If they share one and the curves
// start apart, a plane is defined, otherwise a ruled surface is built from the two curve records.
// The return value is 0 even on failure, so callers must read status.
int32_t prsola(const int32_t* edge1, const int32_t* edge2, int32_t* surface, int32_t* status) {
  *status = 0;
  *surface = 0;
  static const char* const kName = "PRSOLA; ";
  std::vector<double> points;
  int32_t table = 0;  // the ruled surface's table in `data`
  // A curve is entered here once adrcrb has given its record, so done() gives back just those
  // curves whose records were obtained, including the first when the second fails.
  int32_t released[2] = {0, 0};
  auto done = [&]() {
    detes(&table);
    for (int32_t c : released)
      if (c != 0) mbures(&c);
  };
  // Releases before reporting, so each failure leaves neither the ruled table nor a curve record
  // held.
  auto failed = [&](int32_t code, int32_t step) {
    done();
    kov::gen::report(status, code, step, kName);
    return 0;
  };
  int32_t e[2] = {0, 0}, c[2] = {0, 0}, st = 0;
  if (giucnz(edge1, &e[0], &st) != 0) return failed(27, 1);
  if (giucnz(edge2, &e[1], &st) != 0) return failed(27, 2);
  for (int32_t k = 0; k < 2; ++k)
    if (!curve_of(e[k], &c[k])) return failed(27, 3 + k);
  // Curves on a support stop here, before any points are computed. copy_in_plane can therefore
  // meet one only when prfola was given an imposed plane.
  if (real_type(c[0]) == 249 || real_type(c[1]) == 249) return failed(27, 5);
  for (int32_t k = 0; k < 2; ++k) {
    // The points of the edge's curve, in a work table of their own.
    int32_t id = 0, desc[5] = {};
    const int32_t one = 1;
    if (giurec(&c[k], &id, &st) != 0) return failed(27, 19);
    if (prxvdx(&id, &one, data, desc, &st) != 0 || st != 0) {
      // The work table may exist even though the call failed, so it is deleted here; done()
      // doesn't know of it.
      if (desc[0] != 0) detes(&desc[0]);
      return failed(st != 0 ? st : 27, 19);
    }
    // desc[1] is a 1-based index into data and desc[3] a number of points: with 101 and 2,
    // data[100] to data[105] are read. The values are copied because the table is deleted just
    // below.
    for (int32_t q = 0; q < 3 * desc[3]; ++q)
      points.push_back(kov::load<double>(data, 8 * (static_cast<std::size_t>(desc[1] - 1) + static_cast<std::size_t>(q))));
    detes(&desc[0]);
  }
  // Points of both curves together: 10 on one and 12 on the other give 66 values and m = 22.
  const int32_t three = 3, m = static_cast<int32_t>(points.size() / 3), kind = 274, shape = 2;
  int32_t count = 0;
  double centre[3], axes[9];
  if (ynlalh(&three, &m, points.data(), &kind, &shape, &count, centre, axes, &st) != 0 || count < 2)
    return failed(23, 21);
  const int32_t two = 2;
  int32_t flat = 0;
  const double tol2 = kov::gen::tolerance(2);
  if (yngcoa(&three, &m, points.data(), &kind, &two, centre, axes, &tol2, &flat, &st) != 0) return failed(23, 22);
  if (flat == 1) {
    double ends1[6], ends2[6];
    if (tmnext(&c[0], ends1, &st) != 0) return failed(27, 23);
    if (tmnext(&c[1], ends2, &st) != 0) return failed(st, 24);
    // tmnext gives the start point in the first three words and the end point in the last three,
    // so v joins the two starts.
    double v[3] = {ends2[0] - ends1[0], ends2[1] - ends1[1], ends2[2] - ends1[2]};
    // A squared length is compared here. When the starts coincide, v can't orient a plane, and
    // control falls through to the ruled surface even though the points are coplanar.
    if (v[0] * v[0] + v[1] * v[1] + v[2] * v[2] >= kov::gen::tolerance(4)) {
      // The tangent at the start of edge 1 orients the plane.
      double t[3] = {ends1[3] - ends1[0], ends1[4] - ends1[1], ends1[5] - ends1[2]};
      if (extmn1(&c[0], t, &st) != 0) return failed(st, 29);
      unit(t);
      unit(v);
      double mv[3], w[3];
      const int32_t n3 = 3;
      parbis(v, t, mv, &n3);
      parbis(axes, axes + 3, w, &n3);
      // Exchanging the two axes turns the plane's normal over. With w = (0, 0, 1) and mv = (0, 0,
      // -1) the product is -1, so the second axis comes first. A zero product also exchanges them.
      const bool swap = mv[0] * w[0] + mv[1] * w[1] + mv[2] * w[2] <= 0.0;
      const double* a1 = swap ? axes + 3 : axes;
      const double* a2 = swap ? axes : axes + 3;
      double frame[9];
      for (int32_t k = 0; k < 3; ++k) {
        // Origin and axes are interleaved by coordinate: frame[0], frame[1] and frame[2] hold the
        // x of the centre, of the first axis and of the second.
        frame[3 * k] = centre[k];
        frame[3 * k + 1] = a1[k];
        frame[3 * k + 2] = a2[k];
      }
      const int32_t ws = 0, sub = 24;
      int32_t plane = 0;
      if (defpl(&ws, &sub, frame, &plane, &st) != 0) return failed(st, 30);
      if (giurec(&plane, surface, &st) != 0) return failed(27, 31);
      done();
      return 0;
    }
  }
  // Not coplanar: the ruled surface between the two curves.
  int32_t records[2] = {0, 0};
  for (int32_t k = 0; k < 2; ++k) {
    const int32_t t = real_type(c[k]);
    if (t != 246 && t != 247 && t != 248) return failed(27, 12);
    int32_t length = 0, record = 0, range = 0, third = 0, fourth = 0;
    const int32_t answer = adrcrb(&c[k], &length, &record, &range, &third, &fourth);
    if (answer == 2) return failed(201, 6);
    if (answer != 1) return failed(27, 7);
    // Both records have to stay available until worusu has read them together, so their release is
    // left to done() and not made inside this loop.
    records[k] = record;
    released[k] = c[k];
  }
  int32_t flag = 0, descriptor[3] = {0, 0, 0};
  if (worusu(kov::shw::record(records[0]), kov::shw::record(records[1]), nullptr, &flag, data, descriptor, &st) != 0)
    return failed(st, 14);
  // Noted before the later calls so that their failures delete the table too. ruled points into
  // that table, which must therefore live until defsur has read it.
  table = descriptor[0];
  const double* ruled = &data[descriptor[1] - 1];
  int32_t length = 0;
  lonsrf(ruled, &length);
  const int32_t code = 5;
  int32_t element = 0;
  if (defsur(&code, &length, ruled, &element, &st) != 0) return failed(st, 15);
  const int32_t zero = 0;
  int32_t secondary = 0;
  // The third argument brings back the status that is reported on failure; st isn't set by this
  // call.
  if (surdes(&element, &zero, &secondary) != 0) return failed(secondary, 16);
  if (giurec(&element, surface, &st) != 0) return failed(27, 17);
  done();
  return 0;
}

// Makes one lateral face between two edges, on the imposed surface or on one from prsola. On a
// plane the boundary is built here, from copies of both curves and two straight sides, and closed
// by prfpln. On another surface prffac makes face and edges, which are then put in the lateral
// order. The return value is 0 even on failure; status tells the outcome, and edge_count is 4
// either way.
int32_t prfola(const int32_t* imposed, const int32_t* edge1, const int32_t* edge2, int32_t* face, int32_t* surface,
               int32_t* edges, int32_t* edge_count, int32_t* status) {
  *status = 0;
  *face = *surface = 0;
  for (int32_t k = 0; k < 4; ++k) edges[k] = 0;
  *edge_count = 4;
  static const char* const kName = "PRFOLA; ";
  // Tells failed() whether the surface was made here. An imposed one belongs to the caller and
  // must survive a failure.
  bool made_support = false;
  // Undoes the work from the top down: the face, then the edges already entered in edges, then the
  // support if it was made here. The outputs are zeroed so that the caller is left with no
  // identifier of an erased element.
  auto failed = [&](int32_t code, int32_t step) {
    int32_t st = 0, element = 0;
    if (*face != 0 && giucnz(face, &element, &st) == 0) {
      const int32_t one = 1;
      prxeff(face, &one, &st);
    }
    for (int32_t k = 0; k < 4; ++k) {
      if (edges[k] > 0 && giucnz(&edges[k], &element, &st) == 0) mbueff(&element, &st);
      edges[k] = 0;
    }
    if (made_support && *surface != 0 && giucnz(surface, &element, &st) == 0) mbueff(&element, &st);
    *face = *surface = 0;
    kov::gen::report(status, code, step, kName);
    return 0;
  };
  int32_t st = 0;
  if (*imposed != 0) {
    if (*imposed < 1) return failed(12, 8);
    *surface = *imposed;
  } else {
    // prsola returns 0 on its failures too, so it is the test of st that catches them.
    if (prsola(edge1, edge2, surface, &st) != 0 || st != 0) return failed(st, 1);
    made_support = true;
  }
  int32_t support = 0;
  if (giucnz(surface, &support, &st) != 0) return failed(27, 9);
  if (real_type(support) == 4) {
    double ends[2][6];
    int32_t curves[4] = {0, 0, 0, 0};  // the loop: edge 1, side 2, edge 2, side 1
    // The curves are copied so that the face gets edges of its own. Each copy's identifier goes
    // into edges at once, which lets failed() erase it if a later step stops.
    for (int32_t k = 0; k < 2; ++k) {
      int32_t e = 0, c = 0, copy = 0, step = 0;
      if (giucnz(k == 0 ? edge1 : edge2, &e, &st) != 0) return failed(27, 10 + k);
      if (!curve_of(e, &c)) return failed(27, 28);
      if (copy_in_plane(c, support, &copy, &st, &step) != 0) return failed(st, step);
      if (giurec(&copy, &edges[k], &st) != 0) return failed(27, 29);
      // Edge 1 takes slot 0 of the loop and edge 2 slot 2, leaving slots 1 and 3 for the sides
      // between them.
      curves[2 * k] = copy;
      if (tmnext(&copy, ends[k], &st) != 0) return failed(st, 23);
    }
    for (int32_t j = 0; j < 2; ++j) {
      int32_t line = 0;
      // j = 0 joins the two start points and j = 1 the two end points. The curves must therefore
      // run the same way, and edges that meet at an end fail here, since side_line refuses a zero
      // length.
      if (side_line(ends[0] + 3 * j, ends[1] + 3 * j, &line, &st) != 0) return failed(st, 24);
      if (giurec(&line, &edges[2 + j], &st) != 0) return failed(27, 26);
      // The side through the starts closes the loop in slot 3; the side through the ends follows
      // edge 1 in slot 1. The edges list keeps them as third and fourth.
      curves[j == 0 ? 3 : 1] = line;
    }
    const int32_t sizes[1] = {4}, total = 4, loops = 1;
    int32_t made = 0;
    if (prfpln(curves, sizes, &total, &loops, &support, &made, &st) != 0 || st != 0) return failed(st, 25);
    if (giurec(&made, face, &st) != 0) return failed(27, 27);
    return 0;
  }
  const int32_t none = 0, one = 1;
  int32_t four[4] = {0, 0, 0, 0}, n = 0, made[4] = {0, 0, 0, 0}, count = 0;
  if (prffac(&support, &none, kIdentity, &one, four, &n, made, &count, &st) != 0 || st != 0) return failed(st, 2);
  // A lateral must be a single face. The extra ones are erased here because *face is still 0, so
  // failed() wouldn't reach them.
  if (count != 1) {
    const int32_t c = count;
    prxeff(made, &c, &st);
    return failed(3, 15);
  }
  *face = made[0];
  int32_t element = 0;
  if (giucnz(face, &element, &st) != 0) return failed(27, 6);
  // If prffac gives 10, 20, 30, 40, edges becomes 40, 20, 10, 30: the two offset edges first, then
  // the two sides.
  const int32_t order[4] = {3, 1, 0, 2};  // (a, b, c, d) -> (d, b, a, c)
  for (int32_t k = 0; k < 4; ++k) edges[k] = four[order[k]];
  return 0;
}

// Makes the lateral face where one offset has shrunk to a point. The surface is the imposed one,
// whose word is then set to 0, or a cone from srconi through the edge and the point. prffac bounds
// it, and the side of null length decides how its three edges are listed. side names the offset
// that is the point. The return value is 0 even on failure, so status must be read.
int32_t prfcof(int32_t* imposed, const int32_t* edge, const double* point, const int32_t* side, int32_t* surface,
               int32_t* faces, int32_t* edges, int32_t* edge_count, int32_t* status) {
  *status = 0;
  *surface = 0;
  faces[0] = 0;
  for (int32_t k = 0; k < 4; ++k) edges[k] = 0;
  *edge_count = 0;
  // The cone's sides are told degenerate at 1e-9; the shared parameter
  // tolerance is given back as it was, so that no later curve routine
  // depends on this call.
  const double saved = kov::gen::parameter_tolerance();
  kov::gen::set_parameter_tolerance(1e-9);
  int32_t curve = 0;
  // Needed on each way out after this point: it gives back the curve and restores the shared
  // tolerance.
  auto done = [&]() {
    if (curve != 0) mbures(&curve);
    kov::gen::set_parameter_tolerance(saved);
  };
  auto failed = [&](int32_t code, int32_t step) {
    done();
    kov::gen::report(status, code, step, "PRFCOF  ");
    return 0;
  };
  int32_t st = 0;
  if (*imposed == 0) {
    int32_t element = 0;
    if (giucnz(edge, &element, &st) != 0) return failed(14, 1);
    int32_t c = 0;
    if (!curve_of(element, &c)) return failed(27, 3);
    int32_t length = 0, record = 0, range = 0, third = 0, fourth = 0;
    const int32_t answer = adrcrb(&c, &length, &record, &range, &third, &fourth);
    if (answer == 2) return failed(201, 2);
    // Failing to get the record is fatal for type 247 alone; curves of the other types still go on
    // to srconi.
    if (answer != 1 && real_type(c) == 247) return failed(27, 3);
    curve = c;
    int32_t cone = 0;
    if (srconi(&c, point, &cone, &st) != 0 || st != 0) return failed(st, 4);
    *surface = cone;
  } else {
    *surface = *imposed;
    *imposed = 0;
  }
  int32_t support = 0;
  if (giucnz(surface, &support, &st) != 0) return failed(14, 7);
  const int32_t none = 0, one = 1;
  int32_t four[4] = {0, 0, 0, 0}, n = 0, count = 0;
  if (prffac(&support, &none, kIdentity, &one, four, &n, faces, &count, &st) != 0 || st != 0) return failed(st, 8);
  // One face with a collapsed side is wanted. Four real edges mean that no side has shrunk to a
  // point, so the face is erased and refused with step 10, while a wrong number of faces gives
  // step 9.
  if (count != 1 || n == 4) {
    prxeff(faces, &count, &st);
    faces[0] = 0;
    return failed(23, count != 1 ? 9 : 10);
  }
  *edge_count = 4;
  double lengths[4];
  if (surcot(&support, lengths, &st) != 0) {
    prxeff(faces, &count, &st);
    faces[0] = 0;
    return failed(st, 11);
  }
  // Reads back the 1e-9 set above, so it has to come before done() restores the saved value.
  const double tol = kov::gen::parameter_tolerance();
  const int32_t l1 = four[0], l2 = four[1], l3 = four[2];
  // One row for each side that may be degenerate: the edge facing the point, then the two side
  // edges. With edges 10, 20, 30 and the second length null, the row is 30, 10, 20. For side 1 the
  // result is 0, 30, 10, 20, and for side 2 it is 30, 0, 10, 20.
  const int32_t by_side[4][3] = {{l2, l1, l3}, {l3, l1, l2}, {l2, l3, l1}, {l1, l3, l2}};
  for (int32_t s = 0; s < 4; ++s) {
    if (lengths[s] > tol) continue;
    const int32_t real_edge = by_side[s][0];
    edges[0] = *side == 1 ? 0 : real_edge;
    edges[1] = *side == 1 ? real_edge : 0;
    edges[2] = by_side[s][1];
    edges[3] = by_side[s][2];
  }
  done();
  return 0;
}
