// The exact solid of a sphere node (a sphere, or a hollow sphere of two
// concentric spheres) and the faces of one spherical surface over a
// longitude range and a polar-angle range: one face for a partial range,
// two half faces for a full turn, bounded by the meridians at the
// longitude limits and the circles at the polar-angle limits that are not
// poles.
#include <cmath>
#include <cstring>

#include "kov/fail.h"
#include "kov/legacy.h"
#include "kov/lxsyscomd.h"
#include "kovcdbentity.h"
#include "kovgeneration.h"
#include "kovgeometry.h"
#include "kovlxsystem.h"
#include "kovmaths_core.h"
#include "kovpending.h"
#include "kovsolidtree.h"
#include "kovtopology.h"
#include "primitive_records.h"

namespace {

constexpr double kTwoPi = 6.283185307179586;
constexpr double kPi = 3.141592653589793;

// The exact sphere of a surface's record 51 (form 5).
struct ExactSphere {
  int32_t form = 0;
  double centre[3] = {}, radius = 0.0, axis[3] = {}, zero[3] = {}, longitudes[2] = {}, polar[2] = {};
};

ExactSphere sphere_of(const int32_t* surface) {
  ExactSphere s;
  const kov::gen::NodeRecord r = kov::gen::record_of(surface, 51);
  if (!r.found()) return s;
  s.form = r.word(1, 1);
  for (int k = 0; k < 3; ++k) {
    s.centre[k] = r.real(2 + k);
    s.axis[k] = r.real(7 + k);
    s.zero[k] = r.real(10 + k);
  }
  s.radius = r.real(5);
  s.longitudes[0] = r.real(13);
  s.longitudes[1] = r.real(14);
  s.polar[0] = r.real(15);
  s.polar[1] = r.real(16);
  return s;
}

// The circle of radius r around `centre` in the plane of u and v from
// angle a0 to a1, as a curve made an edge of the surface.
int32_t circle_edge(const int32_t* surface, const double* centre, const double* u, const double* v, double r,
                    double a0, double a1, int32_t* curve, int32_t* status, int32_t* step, int32_t curve_step,
                    int32_t edge_step) {
  double request[8] = {};
  request[0] = 5.0;
  request[4] = r;
  request[6] = a0;
  request[7] = a1;
  double frame[9];
  for (int k = 0; k < 3; ++k) {
    frame[3 * k] = centre[k];
    frame[3 * k + 1] = u[k];
    frame[3 * k + 2] = v[k];
  }
  if (crecr1(request, frame, curve, status) != 0) {
    *step = curve_step;
    return 1;
  }
  int32_t edge = 0;
  if (defare(curve, surface, &edge, status) != 0) {
    *step = edge_step;
    return 1;
  }
  return 0;
}

}  // namespace

int32_t prfsp2(const int32_t* sectors, const int32_t* surface, const unsigned char* poles, int32_t* curves,
               int32_t* curve_count, int32_t* edges, int32_t* edge_count, int32_t* status) {
  *status = 0;
  *curve_count = 0;
  *edge_count = 0;
  int32_t table[5] = {0, 1, 0, 0, 3}, step = 0;
  auto end = [&](int32_t code, int32_t s) {
    detes(&table[0]);
    if (s == 0) return 0;
    return kov::gen::report(status, code, s, "PRFSP2; ");
  };
  int32_t nu = 0, nv = 0, code = 0;
  if (const int32_t failed = kov::gen::iso_scratch(surface, table, &nu, &nv, &code)) return end(code, failed);
  double* iso = kov::legacy_elem(data, table[1]);
  const ExactSphere s = sphere_of(surface);
  if (s.form != 5) return end(202, 3);
  double side[3];
  const int32_t three = 3;
  parbis(s.axis, s.zero, side, &three);
  int32_t length = 0, points = 0, st = 0;
  // The new meridians: at the longitude limits, or at 0 and pi in a full
  // turn, whose second half reuses them crosswise.
  const double theta[2] = {*sectors == 1 ? s.longitudes[0] : 0.0, *sectors == 1 ? s.longitudes[1] : kPi};
  const int32_t stations[2] = {1, nu};
  const double at[2] = {0.0, 1.0};
  int32_t meridians[2] = {0, 0};
  for (int32_t m = 0; m < 2; ++m) {
    const int32_t dir = 0;
    if (areiso(surface, &dir, &at[m], &stations[m], iso, &length, &points) != 0 || points < 2) return end(142, 4);
    double e[3];
    for (int k = 0; k < 3; ++k) e[k] = std::cos(theta[m]) * s.zero[k] + std::sin(theta[m]) * side[k];
    const double n = std::sqrt(e[0] * e[0] + e[1] * e[1] + e[2] * e[2]);
    for (double& x : e) x /= n;
    if (circle_edge(surface, s.centre, s.axis, e, s.radius, s.polar[0], s.polar[1], &meridians[m], &st, &step, 5, 6) !=
        0)
      return end(st, step);
    curves[(*curve_count)++] = meridians[m];
    edges[(*edge_count)++] = meridians[m];
  }
  if (*sectors == 2) {
    edges[(*edge_count)++] = meridians[1];
    edges[(*edge_count)++] = meridians[0];
  }
  // The circles at the polar-angle limits that are not poles.
  for (int32_t l = 0; l < 2; ++l) {
    if (poles[l] != 0) continue;
    const int32_t dir = 1, patch = l == 0 ? 1 : nv;
    const double where = l == 0 ? 0.0 : 1.0;
    if (areiso(surface, &dir, &where, &patch, iso, &length, &points) != 0 || points < 2) return end(142, 7);
    const double phi = s.polar[l];
    double centre[3];
    for (int k = 0; k < 3; ++k) centre[k] = s.centre[k] + s.radius * std::cos(phi) * s.axis[k];
    for (int32_t h = 0; h < *sectors; ++h) {
      const double a0 = *sectors == 1 ? s.longitudes[0] : kPi * h, a1 = *sectors == 1 ? s.longitudes[1] : kPi * (h + 1);
      int32_t circle = 0;
      if (circle_edge(surface, centre, s.zero, side, s.radius * std::sin(phi), a0, a1, &circle, &st, &step, 8, 9) != 0)
        return end(st, step);
      curves[(*curve_count)++] = circle;
      edges[(*edge_count)++] = circle;
    }
  }
  return end(0, 0);
}

int32_t prfsp3(const int32_t* sectors, const int32_t* surface, const unsigned char* poles, int32_t* curves,
               int32_t* curve_count, int32_t* edges, int32_t* edge_count, int32_t* status) {
  *status = 0;
  *curve_count = 0;
  *edge_count = 0;
  int32_t table[5] = {0, 1, 0, 0, 3};
  auto end = [&](int32_t code, int32_t s) {
    detes(&table[0]);
    if (s == 0) return 0;
    return kov::gen::report(status, code, s, "PRFSP3; ");
  };
  int32_t nu = 0, nv = 0, code = 0;
  if (const int32_t failed = kov::gen::iso_scratch(surface, table, &nu, &nv, &code)) return end(code, failed);
  double* iso = kov::legacy_elem(data, table[1]);
  int32_t length = 0, points = 0, st = 0;
  // A curve through the iso-curve's points first .. last, made an edge;
  // the steps of wlarcr, defcrv and defare from `base` on.
  auto curve_edge = [&](int32_t first, int32_t last, int32_t base, int32_t* curve) {
    const int32_t refused = kov::gen::iso_curve_edge(surface, iso, first, last, curve, &st);
    if (*curve != 0) curves[(*curve_count)++] = *curve;
    if (refused != 0) return base + refused - 1;
    edges[(*edge_count)++] = *curve;
    return 0;
  };
  // The meridians at the longitude limits, or at the start and the middle
  // of a full turn, whose second half reuses them crosswise.
  struct Station {
    int32_t patch;
    double at;
  };
  Station stations[2] = {{1, 0.0}, {nu, 1.0}};
  if (*sectors == 2) stations[1] = nu % 2 == 1 ? Station{nu / 2 + 1, 0.5} : Station{nu / 2, 1.0};
  int32_t meridians[2] = {0, 0};
  for (int32_t m = 0; m < 2; ++m) {
    const int32_t dir = 0;
    if (areiso(surface, &dir, &stations[m].at, &stations[m].patch, iso, &length, &points) != 0 || points < 2)
      return end(142, 3);
    if (const int32_t step = curve_edge(1, points, 4, &meridians[m])) return end(st, step);
  }
  if (*sectors == 2) {
    edges[(*edge_count)++] = meridians[1];
    edges[(*edge_count)++] = meridians[0];
  }
  // The circles at the polar-angle limits that are not poles: whole, or
  // halved at their middle in a full turn.
  for (int32_t l = 0; l < 2; ++l) {
    if (poles[l] != 0) continue;
    const int32_t dir = 1, patch = l == 0 ? 1 : nv;
    const double where = l == 0 ? 0.0 : 1.0;
    if (areiso(surface, &dir, &where, &patch, iso, &length, &points) != 0 || points < 2) return end(142, 7);
    const int32_t middle = *sectors == 2 ? kov::gen::iso_middle(iso) : points;
    if (*sectors == 2 && (middle < 2 || middle >= points)) return end(142, 11);
    for (int32_t h = 0; h < *sectors; ++h) {
      int32_t circle = 0;
      const int32_t first = h == 0 ? 1 : middle, last = *sectors == 1 || h == 1 ? points : middle;
      if (const int32_t step = curve_edge(first, last, 8, &circle)) return end(st, step);
    }
  }
  return end(0, 0);
}

int32_t prfsp1(const int32_t* sectors, const int32_t* surface, int32_t* curves, int32_t* curve_count, int32_t* faces,
               int32_t* status) {
  *status = 0;
  int32_t edges[8] = {}, edge_count = 0, st = 0;
  faces[0] = faces[1] = 0;
  const double tol = kov::gen::tolerance(2);
  auto failed = [&](int32_t code, int32_t step) {
    kov::gen::erase_sector_faces(faces, 2);
    return kov::gen::report(status, code, step, "PRFSP1; ");
  };
  const ExactSphere s = sphere_of(surface);
  if (!kov::gen::record_of(surface, 2).found()) return failed(202, 1);
  // The poles: the polar-angle limits whose patch sides (the patch
  // blocks) add up to no length.
  unsigned char poles[2] = {0, 0};
  const kov::gen::NodeRecord blocks = kov::gen::record_of(surface, 45);
  const kov::gen::NodeRecord patchwork = kov::gen::record_of(surface, 2);
  const int32_t nu = patchwork.word(1, 1), nv = patchwork.word(1, 2);
  if (!blocks.found()) return failed(202, 2);
  double first = 0.0, second = 0.0;
  for (int32_t i = 0; i < nu; ++i) {
    first += blocks.real(7 + 8 * nv * i);
    second += blocks.real(8 * nv * (i + 1));
  }
  poles[0] = first < tol ? 1 : 0;
  poles[1] = second < tol ? 1 : 0;
  if (s.form == 5) {
    if (prfsp2(sectors, surface, poles, curves, curve_count, edges, &edge_count, &st) != 0) return failed(st, 3);
  } else if (prfsp3(sectors, surface, poles, curves, curve_count, edges, &edge_count, &st) != 0) {
    return failed(st, 4);
  }
  const int32_t circles = (poles[0] == 0 ? 1 : 0) + (poles[1] == 0 ? 1 : 0);
  const int32_t n = 2 + circles;
  for (int32_t h = 0; h < *sectors; ++h) {
    // Meridians first (two a sector), then the limit circles (one a sector
    // each), as they were made.
    const int32_t m0 = edges[2 * h], m1 = edges[2 * h + 1];
    const int32_t base = 2 * *sectors;
    int32_t loop[4], k = 0;
    loop[k++] = m0;
    if (circles >= 1) loop[k++] = edges[base + h];
    loop[k++] = m1;
    if (circles == 2) loop[k++] = edges[base + *sectors + h];
    if (circles == 1) {
      // One pole: the two meridians meet there, the remaining circle closes.
      loop[0] = m0;
      loop[1] = m1;
      loop[2] = edges[base + h];
    }
    if (const int32_t step = kov::gen::sector_face(loop, n, *sectors, &faces[h], &st, 9, 10)) return failed(st, step);
  }
  return 0;
}

int32_t prfsph(const int32_t* given, const double* placement, const int32_t* mclass, const double* centre,
               const double* axes, const double* radius, const double* longitudes, const double* polar,
               int32_t* curves, int32_t* curve_count, int32_t* faces, int32_t* sectors, int32_t* status) {
  *status = 0;
  *sectors = 0;
  *curve_count = 0;
  const double tol = kov::gen::tolerance(2);
  int32_t surface = 0, st = 0;
  bool made_surface = false;
  faces[0] = faces[1] = 0;
  auto failed = [&](int32_t code, int32_t step) {
    kov::gen::undo_surface_faces(faces, curves, curve_count, &surface, made_surface);
    *sectors = 0;
    return kov::gen::report(status, code, step, "PRFSPH; ");
  };
  if (longitudes[1] < longitudes[0] || polar[1] < polar[0]) return failed(27, 1);
  if (*given == 0) {
    if (prssph(placement, mclass, centre, axes, radius, longitudes, polar, &surface, &st) != 0) return failed(st, 2);
    made_surface = true;
  } else if (*given < 0) {
    return failed(12, 5);
  } else if (giucnz(given, &surface, &st) != 0) {
    return failed(14, 4);
  }
  const int32_t n = (kTwoPi - (longitudes[1] - longitudes[0])) * *radius >= tol ? 1 : 2;
  if (prfsp1(&n, &surface, curves, curve_count, faces, &st) != 0) return failed(st, 3);
  *sectors = n;
  const double mixed = promix(placement, placement + 3, placement + 6);
  if (mixed < 0.0 && *mclass != 0) {
    if (n == 1 && *curve_count >= 2) {
      std::swap(curves[0], curves[1]);
    } else if (n == 2 && *curve_count >= 4 && longitudes[0] != longitudes[1] &&
               std::fabs(longitudes[1] - longitudes[0]) * *radius < kTwoPi * *radius - tol) {
      std::swap(curves[0], curves[2]);
      std::swap(curves[1], curves[3]);
    }
  }
  return 0;
}

int32_t prxsph(const int32_t* node_id, const int32_t* descriptor, const double* placement, const int32_t* mclass,
               int32_t* result, int32_t* status) {
  *status = 0;
  *result = 0;
  int32_t faces[4] = {}, ids[4] = {};
  auto failed = [&](int32_t code, int32_t step) {
    return kov::gen::refuse_generator(status, result, code, step, faces, 4, "PRXSPH; ");
  };
  int32_t node = 0, st = 0;
  if (giucnz(node_id, &node, &st) != 0) return failed(27, 1);
  const kov::gen::NodeRecord r = kov::gen::node_record(&node);
  if (!r.found()) return failed(202, 2);
  const int32_t spheres = r.half(4, 1);
  // Without a sphere the volume would have no face, and a third radius
  // would be read past the record's two: refused as the cylinder count is.
  if (spheres < 1 || spheres > 2) return failed(23, 3);
  const double centre[3] = {r.real(7), r.real(8), r.real(9)};
  const double axes[6] = {0, 0, 1, 1, 0, 0}, longitudes[2] = {0.0, kTwoPi}, polar[2] = {0.0, kPi};
  int32_t nf = 0;
  for (int32_t p = 1; p <= spheres; ++p) {
    const int32_t kind = 5, reference = 1, one = 1;
    int32_t value = 0, surface = 0;
    solfjl(&kind, &reference, &p, &one, descriptor, &value, &st);
    if (st != 0) return failed(st, 6);
    if (value != 0) {
      int32_t element = 0, type = 0, subtype = 0;
      if (giucnz(&value, &element, &st) != 0) return failed(14, 8);
      lectyp(&element, &type, &subtype);
      if (type != 5) return failed(2, 9);
      surface = value;
    }
    const double radius = r.real(4 + p);
    int32_t curves[6] = {}, count = 0, sectors = 0;
    if (prfsph(&surface, placement, mclass, centre, axes, &radius, longitudes, polar, curves, &count, faces + nf,
               &sectors, &st) != 0)
      return failed(st, 3);
    nf += sectors;
  }
  for (int32_t i = 0; i < nf; ++i)
    if (giurec(&faces[i], &ids[i], &st) != 0) return failed(27, 4);
  int32_t flag = 0;
  if (solfrl(descriptor, &flag, &st) != 0) return failed(st, 7);
  static const int32_t kGroups[4] = {1, 1, 2, 2}, kKinds[4] = {1, 1, 1, 1}, kIndex[4] = {1, 1, 2, 2};
  const int32_t kind = 5, one = 1, words[2] = {2, 2};
  prxfin(&kind, &one, &flag, &nf, &spheres, ids, kGroups, kKinds, kIndex, &spheres, words, result, &st);
  if (st != 0) return failed(st, 5);
  return 0;
}
