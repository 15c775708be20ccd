// The faces of a torus or of a torus patch, cut along the boundary and
// middle iso-curves of its two parameters into one, two or four faces,
// and the exact solid of a torus node.
#include <algorithm>
#include <array>
#include <cmath>
#include <utility>

#include "kov/fail.h"
#include "kov/legacy.h"
#include "kov/lxsyscomd.h"
#include "kovcdbentity.h"
#include "kovgeneration.h"
#include "kovgeometry.h"
#include "kovlxsystem.h"
#include "kovmaths_core.h"
#include "kovsolidtree.h"
#include "kovtopology.h"
#include "iso_stations.h"
#include "primitive_records.h"

namespace {

constexpr double kTwoPi = 6.283185307179586;
// Word 1 of record 51 must hold this value for prfto1 to take the analytic path of prfto2. Any
// other surface goes through its patches in prfto3.
constexpr int16_t kExactTorus = 11;

using V3 = std::array<double, 3>;
V3 sub(const V3& a, const V3& b) { return {a[0] - b[0], a[1] - b[1], a[2] - b[2]}; }
V3 axpy(double s, const V3& a, const V3& b) { return {s * a[0] + b[0], s * a[1] + b[1], s * a[2] + b[2]}; }
double dot(const V3& a, const V3& b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }
V3 cross(const V3& a, const V3& b) {
  return {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
}
// A zero vector comes back unchanged, which avoids a division by zero. Callers can therefore get a
// result that is not of length one.
V3 unit(const V3& a) {
  const double n = std::sqrt(dot(a, a));
  return n > 0.0 ? V3{a[0] / n, a[1] / n, a[2] / n} : a;
}

using kov::gen::iso::Station;
using kov::gen::iso::stations_of;
using kov::gen::iso::walk_stations;

}  // namespace

// Builds the boundary and middle curves of an exact torus as true circular arcs. It rebuilds the
// torus frame from record 51, then walk_stations calls make for the stations that the layout k, w
// needs. Curves and edges go to the caller's arrays, and their counts are kept up to date so that
// the caller can erase them after a failure.
int32_t prfto2(const int32_t* k, const int32_t* w, const int32_t* surface, int32_t* curves, int32_t* curve_count,
               int32_t* edges, int32_t* edge_count, int32_t* status) {
  *status = 0;
  int32_t table[5] = {0, 1, 0, 0, 3};
  // Every exit goes through here, so the scratch block is released on success and failure alike.
  // Step 0 means success; any other step is reported with its code.
  auto end = [&](int32_t code, int32_t step) {
    detes(&table[0]);
    if (step == 0) return 0;
    return kov::gen::report(status, code, step, "PRFTO2; ");
  };
  int32_t nu = 0, nv = 0, code = 0;
  if (const int32_t failed = kov::gen::iso_scratch(surface, table, &nu, &nv, &code)) return end(code, failed);
  double* iso = kov::legacy_elem(data, table[1]);
  const kov::gen::NodeRecord r = kov::gen::record_of(surface, 51);
  if (!r.found()) return end(202, 3);
  const V3 c{r.real(2), r.real(3), r.real(4)}, a = unit({r.real(7), r.real(8), r.real(9)});
  const V3 p{r.real(10), r.real(11), r.real(12)};
  const double minor = r.real(5), major = r.real(6);
  const double ru[2] = {r.real(13), r.real(14)}, rv[2] = {r.real(15), r.real(16)};
  const double snap = kov::gen::tolerance(5);
  // Signed height of the reference point above the centre plane, measured along the axis. Heights
  // within the tolerance become exactly 0, so that noise does not tilt the frame.
  double h = dot(p, a) - dot(c, a);
  if (std::fabs(h) < snap) h = 0.0;
  // Removing the height leaves the radial part of the reference point, which is the direction of u
  // = 0. With e0 = a x d0, the triple d0, e0, a is right-handed. A reference point on the axis
  // would leave d0 zero.
  const V3 d0 = unit(axpy(-h, a, sub(p, c))), e0 = cross(a, d0);
  // The phase: minus the angle about A x d0 from d0 to the reference
  // point seen from the tube centre.
  const V3 tube = sub(p, axpy(major, d0, c));
  // Works out as the elevation of the reference point on the tube circle. At the top of the tube
  // the cross term is -minor and the radial term 0, so atan2 gives -pi/2 and phi is +pi/2. Then v
  // = 0 falls on the reference point.
  double phi = -std::atan2(dot(cross(d0, tube), e0), dot(d0, tube));
  if (std::fabs(phi) < snap) phi = 0.0;
  // Brings the phase into 0 to two pi. The snap comes first, so a tiny negative angle becomes 0
  // and not nearly a full turn.
  if (phi < 0.0) phi += kTwoPi;
  const double um = 0.5 * (ru[0] + ru[1]), vm = 0.5 * (rv[0] + rv[1]);
  Station first[4], second[4];
  stations_of(nu, true, first);
  stations_of(nv, true, second);
  const bool skip[2][4] = {};
  // The parameter value of each station.
  const double uvalue[4] = {ru[0], um, um, ru[1]}, vvalue[4] = {rv[0], vm, vm, rv[1]};
  // Makes the one or two arcs of a station. The points from areiso serve only as a check that the
  // iso-curve can be evaluated; the arc itself comes from the torus formula. The returned number
  // is the step that end reports, 0 for success.
  auto make = [&](int32_t family, int32_t s, const Station& at, int32_t pieces, int32_t* made) -> int32_t {
    int32_t length = 0, points = 0;
    if (areiso(surface, &family, &at.at, &at.patch, iso, &length, &points) != 0 || points < 2) {
      const int32_t message = 1014, zero = 0;
      torgra(&message, surface, &zero, &zero);
      *status = 470;
      return 4;
    }
    V3 origin, x, y;
    double radius, range[2];
    if (family == 0) {
      // A meridian circle at u.
      const double u = uvalue[s];
      // du = cos(u) d0 + sin(u) e0, the outward direction at u. The tube centre lies at distance
      // major along it.
      const V3 du = axpy(std::sin(u), e0, V3{std::cos(u) * d0[0], std::cos(u) * d0[1], std::cos(u) * d0[2]});
      origin = axpy(major, du, c);
      x = du;
      y = a;
      radius = minor;
      // The circle's own angle starts at the outer equator, while v starts at the reference point,
      // so the phase is added to both ends.
      range[0] = rv[0] + phi;
      range[1] = rv[1] + phi;
    } else {
      // A parallel circle at v.
      const double v = vvalue[s] + phi;
      // With major 3, minor 1 and v + phi = pi/2, the parallel lies at height 1 with radius 3; at
      // 0 it lies at height 0 with radius 4.
      origin = axpy(minor * std::sin(v), a, c);
      x = d0;
      y = e0;
      radius = major + minor * std::cos(v);
      range[0] = ru[0];
      range[1] = ru[1];
    }
    const double middle = 0.5 * (range[0] + range[1]);
    for (int32_t piece = 0; piece < pieces; ++piece) {
      double request[8] = {5.0, 0, 0, 0, radius, 0, 0, 0};
      // One piece takes the whole range. Two pieces meet at the middle: 0 to two pi becomes 0 to
      // pi, then pi to two pi.
      request[6] = pieces == 1 ? range[0] : (piece == 0 ? range[0] : middle);
      request[7] = pieces == 1 ? range[1] : (piece == 0 ? middle : range[1]);
      double frame[9];
      // The frame is stored by coordinate: each row of three holds that coordinate of the origin,
      // of x and of y.
      for (int q = 0; q < 3; ++q) {
        frame[3 * q] = origin[q];
        frame[3 * q + 1] = x[q];
        frame[3 * q + 2] = y[q];
      }
      if (crecr1(request, frame, &made[piece], status) != 0) return family == 0 ? 5 : 6;
      int32_t edge = 0;
      if (defare(&made[piece], surface, &edge, status) != 0) return 7;
    }
    return 0;
  };
  const int32_t failed = walk_stations(*k, *w, first, second, skip, curves, curve_count, edges, edge_count, make);
  return end(*status, failed);
}

// Counterpart of prfto2 for a surface known by its patches: the curves are built from the points
// areiso returns, not from a circle formula. A side flagged in degenerate has collapsed and gets
// no curve.
int32_t prfto3(const int32_t* k, const int32_t* w, const int32_t* surface, const unsigned char* degenerate,
               int32_t* curves, int32_t* curve_count, int32_t* edges, int32_t* edge_count, int32_t* status) {
  *status = 0;
  int32_t table[5] = {0, 1, 0, 0, 3};
  auto end = [&](int32_t code, int32_t step) {
    detes(&table[0]);
    if (step == 0) return 0;
    return kov::gen::report(status, code, step, "PRFTO3; ");
  };
  const kov::gen::NodeRecord patchwork = kov::gen::record_of(surface, 2);
  if (!patchwork.found()) return end(202, 1);
  const int32_t nu = patchwork.word(1, 1), nv = patchwork.word(1, 2);
  // The scratch size grows with the larger patch count, since the same block serves iso-curves of
  // both families. A 10 by 4 surface asks for 21 * 10 + 200 = 410.
  table[2] = 21 * std::max(nu, nv) + 200;
  if (altes(data, &table[4], &table[2], &table[1], &table[0]) != 0) return end(36, 2);
  double* iso = kov::legacy_elem(data, table[1]);
  Station first[4], second[4];
  stations_of(nu, false, first);
  stations_of(nv, false, second);
  // The flags concern only the first and last stations of the second family; middle stations are
  // kept in any case.
  const bool skip[2][4] = {{false, false, false, false},
                           {degenerate[0] != 0, false, false, degenerate[1] != 0}};
  auto make = [&](int32_t family, int32_t, const Station& at, int32_t pieces, int32_t* made) -> int32_t {
    int32_t length = 0, points = 0;
    if (areiso(surface, &family, &at.at, &at.patch, iso, &length, &points) != 0 || points < 2) {
      *status = 142;
      return 3;
    }
    const int32_t middle = pieces == 2 ? kov::gen::iso_middle(iso) : points;
    // The middle must lie strictly inside, so that both pieces have at least two points. With 5
    // points and middle 3 the pieces are 1 to 3 and 3 to 5, sharing point 3.
    if (pieces == 2 && (middle < 2 || middle >= points)) {
      *status = 142;
      return 7;
    }
    for (int32_t piece = 0; piece < pieces; ++piece) {
      const int32_t from = piece == 0 ? 1 : middle, to = pieces == 1 || piece == 1 ? points : middle;
      const int32_t refused = kov::gen::iso_curve_edge(surface, iso, from, to, &made[piece], status);
      if (refused != 0) return *status == 142 ? 7 : 3 + refused;
    }
    return 0;
  };
  const int32_t failed = walk_stations(*k, *w, first, second, skip, curves, curve_count, edges, edge_count, make);
  return end(*status, failed);
}

// Chooses the curve builder, then has layout_faces assemble the k faces from the edges. On failure
// it erases its faces and edges but leaves the curves to the caller, which holds their count.
int32_t prfto1(const int32_t* k, const int32_t* w, const int32_t* surface, int32_t* curves, int32_t* curve_count,
               int32_t* faces, int32_t* status) {
  *status = 0;
  int32_t edges[16] = {}, edge_count = 0, st = 0;
  unsigned char degenerate[2] = {0, 0};
  // Cleared before anything can fail, because the failure path hands these slots to
  // erase_sector_faces.
  for (int32_t i = 0; i < *k && i < 4; ++i) faces[i] = 0;
  auto failed = [&](int32_t code, int32_t step) {
    kov::gen::erase_sector_faces(faces, *k < 4 ? *k : 4);
    kov::gen::erase_curves(edges, edge_count);
    return kov::gen::report(status, code, step, "PRFTO1; ");
  };
  const kov::gen::NodeRecord exact = kov::gen::record_of(surface, 51);
  if (exact.found() && exact.word(1, 1) == kExactTorus) {
    if (prfto2(k, w, surface, curves, curve_count, edges, &edge_count, &st) != 0) return failed(st, 1);
  } else {
    const kov::gen::NodeRecord patchwork = kov::gen::record_of(surface, 2);
    if (!patchwork.found()) return failed(202, 2);
    const kov::gen::NodeRecord blocks = kov::gen::record_of(surface, 45);
    if (!blocks.found()) return failed(202, 3);
    // Only patch surfaces are tested for collapsed ends; for an exact torus both flags stay 0.
    kov::gen::iso::collapsed_ends(patchwork, blocks, degenerate);
    if (prfto3(k, w, surface, degenerate, curves, curve_count, edges, &edge_count, &st) != 0) return failed(st, 4);
  }
  // The cases without a layout are refused.
  if (const int32_t step = kov::gen::iso::layout_faces(*k, *w, degenerate, edges, edge_count, faces, &st, 11, 9, 10))
    return failed(st, step);
  return 0;
}

// Makes the faces for the ranges ru and rv on a surface that is either given or built here. radii
// holds the tube radius first, then the main radius. A failure leaves no faces, a zero k and a
// zero curve count.
int32_t prftor(const int32_t* given, const double* placement, const int32_t* mclass, const double* points,
               const double* axis, const double* radii, const double* ru, const double* rv, int32_t* curves,
               int32_t* curve_count, int32_t* faces, int32_t* k, int32_t* status) {
  *status = 0;
  *k = 0;
  *curve_count = 0;
  int32_t surface = 0, w = 0, st = 0;
  bool made_surface = false;
  for (int32_t i = 0; i < 4; ++i) faces[i] = 0;
  auto failed = [&](int32_t code, int32_t step) {
    kov::gen::erase_sector_faces(faces, 4);
    kov::gen::erase_curves(curves, *curve_count);
    *curve_count = 0;
    // Only a surface built here is erased; a given one belongs to the caller. The code was passed
    // by value, so mbueff may overwrite st without losing the error to report.
    if (made_surface) mbueff(&surface, &st);
    *k = 0;
    return kov::gen::report(status, code, step, "PRFTOR; ");
  };
  // Reversed ranges are refused; a range of zero width passes this test.
  if (ru[1] < ru[0] || rv[1] < rv[0]) return failed(27, 1);
  if (*given == 0) {
    if (prstor(placement, mclass, points, axis, radii, ru, rv, &surface, &st) != 0) return failed(st, 2);
    made_surface = true;
  } else if (*given < 0) {
    return failed(12, 5);
  } else if (giucnz(given, &surface, &st) != 0) {
    return failed(14, 4);
  }
  const double tol = kov::gen::tolerance(2);
  // Fullness is judged by the length of the remaining gap, not by its angle. With main radius 10
  // and a span of 6.2831 the gap is about 0.00085, which counts as closed only if the tolerance is
  // larger.
  const bool first_full = (kTwoPi - (ru[1] - ru[0])) * radii[1] < tol;
  const bool second_full = (kTwoPi - (rv[1] - rv[0])) * radii[0] < tol;
  if (first_full && second_full) {
    *k = 4;
  } else if (first_full || second_full) {
    *k = 2;
    // w tells which direction closes: 1 the second, 2 the first. It stays 0 when both or neither
    // close.
    w = second_full ? 1 : 2;
  } else {
    *k = 1;
  }
  if (prfto1(k, &w, &surface, curves, curve_count, faces, &st) != 0) return failed(st, 3);
  const double mixed = promix(placement, placement + 3, placement + 6);
  // A negative triple product means that the placement mirrors. Only the order of the returned
  // curves changes here; the faces are already built.
  if (mixed < 0.0 && *mclass != 0) {
    if (*k == 1 && *curve_count >= 2) {
      std::swap(curves[0], curves[1]);
    } else if (*k == 2 && *curve_count >= 4 && ru[0] != ru[1] &&
               std::fabs(ru[0] - ru[1]) * radii[1] < kTwoPi * radii[1] - tol) {
      std::swap(curves[0], curves[2]);
      std::swap(curves[1], curves[3]);
    }
  }
  return 0;
}

// Reads the torus node, reuses a surface kept from before if solfjl finds one, has prftor make the
// faces over two full turns, and passes their identifiers to prxfin for the finished solid.
int32_t prxtor(const int32_t* node_id, const int32_t* descriptor, const double* placement, const int32_t* mclass,
               int32_t* result, int32_t* status) {
  *status = 0;
  *result = 0;
  int32_t faces[4] = {}, ids[4] = {}, curves[8] = {}, n = 0, nc = 0;
  auto failed = [&](int32_t code, int32_t step) {
    return kov::gen::refuse_generator(status, result, code, step, faces, 4, "PRXTOR; ");
  };
  int32_t node = 0, st = 0;
  if (giucnz(node_id, &node, &st) != 0) return failed(27, 1);
  const kov::gen::NodeRecord r = kov::gen::node_record(&node);
  if (!r.found()) return failed(202, 2);
  // This record holds the main radius before the tube radius, the reverse of record 51 and of the
  // radii array below.
  const double major = r.real(4), minor = r.real(5);
  double centre[3] = {r.real(6), r.real(7), r.real(8)}, axis[3] = {r.real(9), r.real(10), r.real(11)};
  // The outer equator's point lies along the first direction of the
  // plane frame normal to the axis.
  double frame[9];
  const double zero = 0.0;
  eparmp(&axis[0], &axis[1], &axis[2], &zero, frame);
  const int32_t three = 3;
  devor(axis, &three);
  double points[9];
  for (int q = 0; q < 3; ++q) {
    points[q] = centre[q];
    points[3 + q] = centre[q] + (major + minor) * frame[3 * q + 1];
    points[6 + q] = axis[q];
  }
  // Both ranges are full turns, so prftor takes its four-face layout.
  const double radii[2] = {minor, major}, range[2] = {0.0, kTwoPi};
  const int32_t kind = 11, reference = 4, one = 1;
  int32_t kept = 0;
  solfjl(&kind, &reference, &one, &one, descriptor, &kept, &st);
  if (st != 0) return failed(st, 6);
  // A kept surface must be of type 5 before it is reused. With kept at 0 prftor builds a new one,
  // and it refuses a negative value itself.
  if (kept > 0) {
    int32_t element = 0, type = 0, subtype = 0;
    if (giucnz(&kept, &element, &st) != 0) return failed(14, 8);
    lectyp(&element, &type, &subtype);
    if (type != 5) return failed(2, 9);
  }
  if (prftor(&kept, placement, mclass, points, axis, radii, range, range, curves, &nc, faces, &n, &st) != 0)
    return failed(st, 3);
  for (int32_t i = 0; i < n; ++i)
    if (giurec(&faces[i], &ids[i], &st) != 0) return failed(27, 4);
  int32_t flag = 0;
  if (solfrl(descriptor, &flag, &st) != 0) return failed(st, 7);
  static const int32_t kGroups[4] = {1, 1, 1, 1}, kKinds[4] = {4, 4, 4, 4}, kIndex[4] = {1, 1, 1, 1};
  const int32_t words[1] = {n};
  prxfin(&kind, &one, &flag, &n, &one, ids, kGroups, kKinds, kIndex, &one, words, result, &st);
  if (st != 0) return failed(st, 5);
  return 0;
}
