// The faces of one conical or cylindrical surface between two circular
// ends: one face for a partial sector, two half faces for a full turn, an
// apex in place of a null end. The curves and edges of their boundaries
// are built here; joining the faces into a volume is the generator's.
#include <cmath>
#include <cstddef>
#include <cstring>

#include "kov/fail.h"
#include "kov/legacy.h"
#include "kov/lxsyscomd.h"
#include "kovcdbentity.h"
#include "kovgeneration.h"
#include "kovgeometry.h"
#include "kovlxsystem.h"
#include "kovmaths_core.h"
#include "kovtopology.h"
#include "primitive_records.h"

namespace {

constexpr double kTwoPi = 6.283185307179586;
constexpr double kPi = 3.141592653589793;

// The exact cone of a surface's record 51 (forms 7 and 9).
struct ExactCone {
  int32_t form = 0;
  double centre[2][3] = {};
  double radius[2] = {};
  double reference[3] = {};
  double angles[2] = {};
};

ExactCone exact_of(const int32_t* surface) {
  ExactCone c;
  const kov::gen::NodeRecord r = kov::gen::record_of(surface, 51);
  if (!r.found()) return c;
  c.form = r.word(1, 1);
  for (int k = 0; k < 3; ++k) {
    c.centre[0][k] = r.real(2 + k);
    c.centre[1][k] = r.real(5 + k);
    c.reference[k] = r.real(10 + k);
  }
  c.radius[0] = r.real(8);
  c.radius[1] = r.real(9);
  c.angles[0] = r.real(13);
  c.angles[1] = r.real(14);
  return c;
}

}  // namespace

int32_t prfco3(const int32_t* sectors, const int32_t* surface, const unsigned char* null_radius, int32_t* curves,
               int32_t* curve_count, int32_t* edges, int32_t* edge_count, int32_t* status) {
  *status = 0;
  *curve_count = 0;
  *edge_count = 0;
  int32_t table[5] = {0, 1, 0, 0, 3};
  auto end = [&](int32_t code, int32_t step) {
    detes(&table[0]);
    if (step == 0) return 0;
    return kov::gen::report(status, code, step, "PRFCO3; ");
  };
  int32_t nu = 0, nv = 0, code = 0;
  if (const int32_t failed = kov::gen::iso_scratch(surface, table, &nu, &nv, &code)) return end(code, failed);
  double* iso = kov::legacy_elem(data, table[1]);
  const ExactCone exact = exact_of(surface);
  const bool circles = exact.form == 7 || exact.form == 9;
  int32_t length = 0, points = 0;
  auto add = [&](int32_t curve, int32_t* edge) {
    curves[(*curve_count)++] = curve;
    int32_t st = 0;
    if (defare(&curve, surface, edge, &st) != 0) return st;
    edges[(*edge_count)++] = *edge;
    return 0;
  };
  // The end curves: per end whose radius is not null, one arc a sector.
  double axis[3], second[3];
  for (int k = 0; k < 3; ++k) axis[k] = exact.centre[1][k] - exact.centre[0][k];
  const int32_t three = 3;
  parbis(axis, exact.reference, second, &three);
  for (int32_t e = 0; e < 2; ++e) {
    if (null_radius[e] != 0) continue;
    const int32_t dir = 0, patch = e == 0 ? 1 : nu;
    const double at = e == 0 ? 0.0 : 1.0;
    if (areiso(surface, &dir, &at, &patch, iso, &length, &points) != 0 || points < 2 || length < 7)
      return end(142, 3);
    // Without the exact form: the curves through the iso-curve's points,
    // whole for a partial sector, halved at its middle in a full turn.
    const int32_t middle = *sectors == 2 ? kov::gen::iso_middle(iso) : points;
    if (!circles && *sectors == 2 && (middle < 2 || middle >= points)) return end(142, 17);
    for (int32_t s = 0; s < *sectors && !circles; ++s) {
      const int32_t first = s == 0 ? 1 : middle, last = *sectors == 1 || s == 1 ? points : middle;
      int32_t curve = 0, st = 0;
      const int32_t refused = kov::gen::iso_curve_edge(surface, iso, first, last, &curve, &st);
      if (curve != 0) curves[(*curve_count)++] = curve;
      if (refused != 0) return end(st, refused == 3 ? 7 : 4 + refused);
      edges[(*edge_count)++] = curve;
    }
    for (int32_t s = 0; s < *sectors && circles; ++s) {
      double request[8] = {};
      const int32_t lead[2] = {5, 0};
      std::memcpy(request, lead, sizeof lead);
      request[4] = exact.radius[e];
      if (*sectors == 1) {
        request[6] = exact.angles[0];
        request[7] = exact.angles[1];
      } else {
        request[6] = exact.angles[0] + kPi * s;
        request[7] = exact.angles[0] + kPi * (s + 1);
      }
      double frame[9];
      for (int k = 0; k < 3; ++k) {
        frame[3 * k] = exact.centre[e][k];
        frame[3 * k + 1] = exact.reference[k];
        frame[3 * k + 2] = second[k];
      }
      int32_t circle = 0, edge = 0, st = 0;
      if (crecr1(request, frame, &circle, &st) != 0) return end(st, 4);
      if ((st = add(circle, &edge)) != 0) return end(st, 7);
    }
  }
  // The lines along the generators at the angular limits: (patch,
  // parameter) of their iso-curves. In a full turn the second half's lines
  // are the first half's, crosswise.
  struct Station {
    int32_t patch;
    double at;
  };
  Station stations[2];
  if (*sectors == 1) {
    stations[0] = {1, 0.0};
    stations[1] = {nv, 1.0};
  } else {
    stations[0] = {1, 0.0};
    stations[1] = {nv == 1 ? 1 : nv / 2, 1.0};
  }
  int32_t lines[2] = {0, 0};
  for (int32_t side = 0; side < 2; ++side) {
    const int32_t dir = 1;
    if (areiso(surface, &dir, &stations[side].at, &stations[side].patch, iso, &length, &points) != 0 || points < 2)
      return end(142, 8);
    const double* a = iso + 1;
    const double* b = iso + 1 + 3 * (points - 1);
    double frame[6];
    int32_t st = 0;
    if (ptptln(a, b, frame, &st) != 0) return end(st, 10);
    const double dx = b[0] - a[0], dy = b[1] - a[1], dz = b[2] - a[2];
    const double limits[3] = {0.0, std::sqrt(dx * dx + dy * dy + dz * dz), 0.0};
    const int32_t zero = 0;
    if (defln(&zero, frame, limits, &zero, &lines[side], &st) != 0) return end(st, 11);
    int32_t edge = 0;
    if ((st = add(lines[side], &edge)) != 0) return end(st, 12);
  }
  if (*sectors == 2) {
    // The second half starts on the first half's end line and ends on its
    // start line: the same edges again.
    edges[(*edge_count)++] = lines[1];
    edges[(*edge_count)++] = lines[0];
  }
  return end(0, 0);
}

int32_t prfco1(const int32_t* sectors, const int32_t* surface, const unsigned char* null_radius, int32_t* curves,
               int32_t* curve_count, int32_t* faces, int32_t* status) {
  *status = 0;
  int32_t edges[8] = {}, edge_count = 0, st = 0;
  faces[0] = faces[1] = 0;
  auto failed = [&](int32_t code, int32_t step) {
    kov::gen::erase_sector_faces(faces, 2);
    return kov::gen::report(status, code, step, "PRFCO1; ");
  };
  if (prfco3(sectors, surface, null_radius, curves, curve_count, edges, &edge_count, &st) != 0) return failed(st, 1);
  // Edges in creation order: the arcs of the present ends, then the lines
  // (start and end of each sector).
  const int32_t ends = (null_radius[0] == 0 ? 1 : 0) + (null_radius[1] == 0 ? 1 : 0);
  const int32_t n = ends == 2 ? 4 : 3;
  for (int32_t s = 0; s < *sectors; ++s) {
    int32_t loop[4];
    const int32_t arcs = ends * *sectors;
    const int32_t start = edges[arcs + 2 * s], stop = edges[arcs + 2 * s + 1];
    if (ends == 2) {
      loop[0] = edges[s];
      loop[1] = start;
      loop[2] = edges[*sectors + s];
      loop[3] = stop;
    } else {
      loop[0] = edges[s];
      loop[1] = start;
      loop[2] = stop;
    }
    if (const int32_t step = kov::gen::sector_face(loop, n, *sectors, &faces[s], &st, 6, 9)) return failed(st, step);
  }
  return 0;
}

int32_t prfcon(const int32_t* given, const double* placement, const int32_t* mclass, const double* centres,
               const double* reference, const double* radii, double* angles, int32_t* curves, int32_t* curve_count,
               int32_t* faces, int32_t* face_count, int32_t* status) {
  *status = 0;
  *curve_count = 0;
  *face_count = 0;
  const double t1 = kov::gen::tolerance(1), t2 = kov::gen::tolerance(2);
  const double mixed = promix(placement, placement + 3, placement + 6);
  int32_t surface = 0, st = 0;
  bool made_surface = false;
  auto failed = [&](int32_t code, int32_t step) {
    kov::gen::undo_surface_faces(faces, curves, curve_count, &surface, made_surface);
    *face_count = 0;
    return kov::gen::report(status, code, step, "PRFCON; ");
  };
  faces[0] = faces[1] = 0;
  if (angles[1] < angles[0]) return failed(290, 1);
  const unsigned char null_radius[2] = {static_cast<unsigned char>(radii[0] < t1 ? 1 : 0),
                                        static_cast<unsigned char>(radii[1] < t1 ? 1 : 0)};
  if (null_radius[0] != 0 && null_radius[1] != 0) return failed(292, 2);
  if (*given == 0) {
    if (prscon(placement, mclass, centres, reference, radii, angles, &surface, &st) != 0) return failed(st, 3);
    made_surface = true;
  } else if (*given < 0) {
    return failed(12, 6);
  } else if (giucnz(given, &surface, &st) != 0) {
    return failed(14, 5);
  }
  const double r = std::max(radii[0], radii[1]);
  int32_t sectors = 1;
  if ((kTwoPi - (angles[1] - angles[0])) * r < t2) {
    angles[0] = 0.0;
    angles[1] = kTwoPi;
    sectors = 2;
  }
  if (prfco1(&sectors, &surface, null_radius, curves, curve_count, faces, &st) != 0) return failed(st, 4);
  *face_count = sectors;
  const ExactCone exact = exact_of(&surface);
  if (mixed < 0.0 && (exact.form == 7 || exact.form == 9) && *curve_count >= 2)
    std::swap(curves[*curve_count - 2], curves[*curve_count - 1]);
  return 0;
}
