// The faces of the general surface of revolution of one profile element:
// the surface from the topology library (turned over under a mirroring
// placement) or a kept one, cut along its boundary and middle iso-curves
// as the torus faces are. The first parameter of the surface is the angle
// of revolution, the second runs along the profile element; its parallels
// are exact circles when the surface carries its description of
// revolution, its other iso-curves polynomial curves through their points.
#include <algorithm>
#include <cmath>
#include <vector>

#include "iso_stations.h"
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

namespace iso = kov::gen::iso;

// Control runs from prfvas through prfva1 to prfva3. prfvas accepts a surface identifier or has a
// surface made, turns it over where needed, and translates its two flags into the layout numbers k
// and w. prfva1 first finds which end parallels have shrunk onto the axis, then has prfva3 cut the
// edges, and last joins the edges into faces; the order matters because a collapsed parallel must
// get no edge. When a step fails, each function undoes what it made itself, sets its counts to
// zero and reports the step number, so a caller never has to clean up a partial result.
constexpr int32_t kNoDescription = 202, kBadElement = 27, kNoRoom = 36, kDegenerateIso = 142;

// The elements of identifiers (0 and unknown ones left out).
std::vector<int32_t> elements_of(const int32_t* ids, int32_t n) {
  std::vector<int32_t> out;
  for (int32_t i = 0; i < n; ++i) {
    int32_t e = 0, st = 0;
    // An identifier that cannot be converted is dropped without an error, which suits the cleanup
    // in prfva1. The result may be shorter than n, so its positions do not correspond to those of
    // ids.
    if (ids[i] != 0 && giucnz(&ids[i], &e, &st) == 0) out.push_back(e);
  }
  return out;
}

// The surface's description of revolution (record 51 with a non-zero lead
// word): the unit axis as a line (direction, then a point) and the angle.
struct Revolution {
  // The axis and the angle mean something only when this is true; revolution_of sets it last.
  bool exact = false;
  double axis[6] = {};
  double angle = 0.0;
};

// Any refusal returns the default value with exact false, which is not an error: prfva3 then
// builds the parallels as polynomial curves too.
Revolution revolution_of(const int32_t* surface) {
  Revolution r;
  const kov::gen::NodeRecord d = kov::gen::record_of(surface, 51);
  if (!d.found() || d.word(1, 1) == 0) return r;
  const double a[3] = {d.real(5), d.real(6), d.real(7)};
  const double n = std::sqrt(a[0] * a[0] + a[1] * a[1] + a[2] * a[2]);
  // Written as a negation so that a NaN length is refused along with a zero one. A direction of
  // (0, 0, 2) passes and is stored as (0, 0, 1).
  if (!(n > 0.0)) return r;
  for (int q = 0; q < 3; ++q) {
    r.axis[q] = a[q] / n;
    r.axis[3 + q] = d.real(8 + q);
  }
  r.angle = d.real(11);
  r.exact = true;
  return r;
}

}  // namespace

// One walk over the stations serves both families of iso-curves, with make building the one or two
// pieces at each station. The caller must give room for 8 curve and 16 edge identifiers, since a
// failure zeroes that many whatever the counts are.
int32_t prfva3(const int32_t* k, const int32_t* w, const int32_t* surface_id, const unsigned char* degenerate,
               int32_t* curves, int32_t* curve_count, int32_t* edges, int32_t* edge_count, int32_t* status) {
  *status = 0;
  *curve_count = *edge_count = 0;
  int32_t table[5] = {0, 1, 0, 0, 3};
  int32_t made_curves[8] = {}, made_edges[16] = {}, nc = 0, ne = 0;
  // Every exit passes through here, so the point buffer is released on success as well. Step 0
  // means success and keeps the curves; any other step erases them.
  auto end = [&](int32_t code, int32_t step) {
    detes(&table[0]);
    if (step == 0) return 0;
    // The curves are the edges: nothing made is left.
    kov::gen::erase_curves(made_curves, nc);
    std::fill(curves, curves + 8, 0);
    std::fill(edges, edges + 16, 0);
    *curve_count = *edge_count = 0;
    return kov::gen::report(status, code, step, "PRFVA3; ");
  };
  int32_t surface = 0, st = 0;
  if (giucnz(surface_id, &surface, &st) != 0) return end(kBadElement, 12);
  const kov::gen::NodeRecord patchwork = kov::gen::record_of(&surface, 2);
  if (!patchwork.found()) return end(kNoDescription, 1);
  const int32_t nu = patchwork.word(1, 1), nv = patchwork.word(1, 2);
  // The buffer takes the points of one iso-curve at a time, so it is sized by the larger patch
  // count: 4 by 10 patches give 21 * 10 + 200 = 410 words.
  table[2] = 21 * std::max(nu, nv) + 200;
  if (altes(data, &table[4], &table[2], &table[1], &table[0]) != 0) return end(kNoRoom, 2);
  double* points = kov::legacy_elem(data, table[1]);
  iso::Station first[4], second[4];
  iso::stations_of(nu, false, first);
  iso::stations_of(nv, false, second);
  // Only the first and last stations of the second direction can be left out, each by its own
  // flag; the two middle ones are always cut.
  const bool skip[2][4] = {{false, false, false, false}, {degenerate[0] != 0, false, false, degenerate[1] != 0}};
  const Revolution revolution = revolution_of(&surface);
  const double tol = kov::gen::tolerance(2);
  // Returns 0 or the step number that prfva3 reports, and sets *status itself before returning a
  // step wherever no called function has done so.
  auto make = [&](int32_t family, int32_t, const iso::Station& at, int32_t pieces, int32_t* made) -> int32_t {
    int32_t length = 0, count = 0;
    if (areiso(&surface, &family, &at.at, &at.patch, points, &length, &count) != 0 || count < 2) {
      *status = kDegenerateIso;
      return 3;
    }
    if (family == 1 && revolution.exact) {
      // A parallel: the circle of the iso-curve's first point about the
      // axis, from angle 0 there to the angle of revolution (or each half).
      const double p[3] = {points[1], points[2], points[3]};
      double foot[3];
      xptln(p, revolution.axis, foot);
      const double radial[3] = {p[0] - foot[0], p[1] - foot[1], p[2] - foot[2]};
      const double radius = std::sqrt(radial[0] * radial[0] + radial[1] * radial[1] + radial[2] * radial[2]);
      // A point on the axis gives no radial direction, and the division by the radius below needs
      // a length clearly above zero.
      if (!std::isfinite(radius) || radius <= tol) {
        *status = kBadElement;
        return 8;
      }
      const double* a = revolution.axis;
      const double x[3] = {radial[0] / radius, radial[1] / radius, radial[2] / radius};
      // The axis crossed with x. Both are unit vectors at right angles, so y needs no normalising,
      // and angles grow right-handed about the axis. With axis (0, 0, 1) and first point (3, 0,
      // 5), the foot is (0, 0, 5), x is (1, 0, 0) and y is (0, 1, 0).
      const double y[3] = {a[1] * x[2] - a[2] * x[1], a[2] * x[0] - a[0] * x[2], a[0] * x[1] - a[1] * x[0]};
      double frame[9];
      for (int q = 0; q < 3; ++q) {
        // The frame is stored by coordinate: each row holds one coordinate of the centre, of x and
        // of y.
        frame[3 * q] = foot[q];
        frame[3 * q + 1] = x[q];
        frame[3 * q + 2] = y[q];
      }
      const double half = 0.5 * revolution.angle;
      for (int32_t piece = 0; piece < pieces; ++piece) {
        double request[8] = {5.0, 0, 0, 0, radius, 0, 0.0, revolution.angle};
        // Two pieces share the angle at half the turn, so their ends meet: an angle of 6 gives 0
        // to 3 and 3 to 6.
        if (pieces == 2) {
          request[6] = piece == 0 ? 0.0 : half;
          request[7] = piece == 0 ? half : revolution.angle;
        }
        if (crecr1(request, frame, &made[piece], status) != 0) return 9;
        int32_t edge = 0;
        if (defare(&made[piece], &surface, &edge, status) != 0) return 6;
      }
      return 0;
    }
    const int32_t middle = pieces == 2 ? kov::gen::iso_middle(points) : count;
    // The middle must lie strictly inside the points, otherwise one half would have fewer than two
    // of them.
    if (pieces == 2 && (middle < 2 || middle >= count)) {
      *status = kDegenerateIso;
      return 7;
    }
    for (int32_t piece = 0; piece < pieces; ++piece) {
      // Both halves include the middle point, so that they join there. With 9 points and middle 5
      // the pieces are 1 to 5 and 5 to 9; a single piece takes 1 to 9.
      const int32_t from = piece == 0 ? 1 : middle, to = pieces == 1 || piece == 1 ? count : middle;
      const int32_t refused = kov::gen::iso_curve_edge(&surface, points, from, to, &made[piece], status);
      // The helper's own step is shifted by 3 to keep it distinct from step 3 above, while a
      // degenerate curve is reported as step 7 like a missing middle.
      if (refused != 0) return *status == kDegenerateIso ? 7 : 3 + refused;
    }
    return 0;
  };
  const int32_t failed = iso::walk_stations(*k, *w, first, second, skip, made_curves, &nc, made_edges, &ne, make);
  if (failed != 0) return end(*status, failed);
  // Identifiers are gathered locally first, so the caller's arrays are filled only after every
  // conversion has succeeded.
  int32_t curve_ids[8] = {}, edge_ids[16] = {};
  for (int32_t i = 0; i < nc; ++i)
    if (giurec(&made_curves[i], &curve_ids[i], &st) != 0) return end(kBadElement, 10);
  for (int32_t i = 0; i < ne; ++i)
    if (giurec(&made_edges[i], &edge_ids[i], &st) != 0) return end(kBadElement, 11);
  for (int32_t i = 0; i < nc; ++i) curves[i] = curve_ids[i];
  for (int32_t i = 0; i < ne; ++i) edges[i] = edge_ids[i];
  *curve_count = nc;
  *edge_count = ne;
  return end(0, 0);
}

// The faces array needs room for k entries, up to 4, and degenerate for 2. The flags are an output
// for the caller as well as an input to the cutting and the layout.
int32_t prfva1(const int32_t* k, const int32_t* w, const int32_t* surface_id, int32_t* curves, int32_t* curve_count,
               int32_t* faces, unsigned char* degenerate, int32_t* status) {
  *status = 0;
  *curve_count = 0;
  degenerate[0] = degenerate[1] = 0;
  const int32_t n_faces = std::clamp(*k, 0, 4);
  std::fill(faces, faces + n_faces, 0);
  int32_t edge_ids[16] = {}, edges[16] = {}, made_faces[4] = {}, ne = 0, st = 0;
  // Faces go before the edges they are built on. The edges are found again from their identifiers,
  // which prfva3 leaves at zero if it failed, having already erased its own curves.
  auto failed = [&](int32_t code, int32_t step) {
    kov::gen::erase_sector_faces(made_faces, 4);
    std::vector<int32_t> made = elements_of(edge_ids, ne);
    const std::vector<int32_t> more = elements_of(curves, *curve_count);
    made.insert(made.end(), more.begin(), more.end());
    kov::gen::erase_curves(made.data(), static_cast<int32_t>(made.size()));
    std::fill(curves, curves + *curve_count, 0);
    std::fill(faces, faces + n_faces, 0);
    *curve_count = 0;
    return kov::gen::report(status, code, step, "PRFVA1; ");
  };
  int32_t surface = 0;
  if (giucnz(surface_id, &surface, &st) != 0) return failed(kBadElement, 1);
  const kov::gen::NodeRecord patchwork = kov::gen::record_of(&surface, 2);
  if (!patchwork.found()) return failed(kNoDescription, 2);
  const kov::gen::NodeRecord blocks = kov::gen::record_of(&surface, 45);
  if (!blocks.found()) return failed(kNoDescription, 3);
  // The parallels of the profile's start and end collapsed on the axis.
  iso::collapsed_ends(patchwork, blocks, degenerate);
  if (prfva3(k, w, surface_id, degenerate, curves, curve_count, edge_ids, &ne, &st) != 0) return failed(st, 4);
  for (int32_t i = 0; i < ne; ++i)
    if (giucnz(&edge_ids[i], &edges[i], &st) != 0) return failed(kBadElement, 11);
  // The cases without a layout are refused.
  if (const int32_t step = iso::layout_faces(*k, *w, degenerate, edges, ne, made_faces, &st, 13, 9, 12))
    return failed(st, step);
  for (int32_t i = 0; i < n_faces; ++i)
    if (giurec(&made_faces[i], &faces[i], &st) != 0) return failed(kBadElement, 10);
  return 0;
}

// A given value of 0 asks for a new surface, a positive one names a kept surface, and a negative
// one is refused.
int32_t prfvas(const int32_t* given, const int32_t* full, const int32_t* side, const double* placement,
               const int32_t* mclass, const int32_t* element, const int32_t* axis, const double* angles,
               const double* equation, int32_t* curves, int32_t* curve_count, int32_t* faces, int32_t* face_count,
               unsigned char* degenerate, int32_t* status) {
  *status = 0;
  *curve_count = *face_count = 0;
  int32_t surface_id = 0, surface = 0, st = 0;
  int32_t reversal[5] = {0, 1, 0, 0, 3};
  bool made = false;
  auto failed = [&](int32_t code, int32_t step) {
    detes(&reversal[0]);
    // Only a surface made in this call is deleted; a kept one belongs to the caller and survives
    // the failure.
    if (made && surface_id != 0 && giucnz(&surface_id, &surface, &st) == 0) mbueff(&surface, &st);
    *curve_count = *face_count = 0;
    return kov::gen::report(status, code, step, "PRFVAS; ");
  };
  // Equal angles pass this test; only a decreasing pair is refused.
  if (angles[1] < angles[0]) return failed(27, 1);
  if (*given == 0) {
    if (prsvas(placement, mclass, element, axis, angles, equation, &surface_id, &st) != 0 || st != 0)
      return failed(st, 2);
    made = true;
  } else if (*given < 0) {
    return failed(12, 4);
  } else {
    surface_id = *given;
  }
  // A full turn under a mirroring placement: the surface just made is
  // turned over (its patches reversed, its record 3's direction negated).
  if (*full == 1 && made && promix(placement, placement + 3, placement + 6) < 0.0) {
    if (giucnz(&surface_id, &surface, &st) != 0) return failed(14, 7);
    kov::gen::NodeRecord third = kov::gen::record_of(&surface, 3);
    const kov::gen::NodeRecord patches = kov::gen::record_of(&surface, 2);
    if (!third.has(6) || !patches.found()) return failed(kNoDescription, 8);
    // The reversed patches are first written to a buffer of the same length, then put back in
    // place of record 2.
    reversal[2] = patches.length;
    if (altes(data, &reversal[4], &reversal[2], &reversal[1], &reversal[0]) != 0) return failed(kNoRoom, 9);
    double* out = kov::legacy_elem(data, reversal[1]);
    if (wreobi(patches.first, &patches.length, out, &st) != 0 || st != 0) return failed(st, 9);
    const int32_t kind2 = 2, flag = 0;
    int32_t at = 0;
    if (moddes(&surface, &kind2, &patches.length, out, &flag, &at, &st) != 0) return failed(st, 9);
    // Record 3 is looked up again because moddes has just rewritten part of the surface, and the
    // earlier pointer may no longer point to it.
    third = kov::gen::record_of(&surface, 3);
    for (int32_t u = 4; u <= 6; ++u) third.first[u - 1] = -third.first[u - 1];
    detes(&reversal[0]);
  }
  // The pair (k, w) is (4, 0) for a full turn with side 2, (2, 2) for another full turn, (2, 1)
  // for a partial turn with side 2, and (1, 0) otherwise. k is also the number of face slots.
  int32_t k = 1, w = 0;
  if (*full == 1 && *side == 2) {
    k = 4;
  } else if (*full == 1) {
    k = 2, w = 2;
  } else if (*side == 2) {
    k = 2, w = 1;
  }
  if (prfva1(&k, &w, &surface_id, curves, curve_count, faces, degenerate, &st) != 0) return failed(st, 3);
  // Slots left at zero are not counted, so the count can be below k and callers must not take it
  // as the index of the last face.
  for (int32_t i = 0; i < k; ++i)
    if (faces[i] != 0) ++*face_count;
  return 0;
}
