// The exact solid of a revolution node: a planar profile turned about an
// axis through an angle range, its line segments as planar rings and
// discs or as cone and cylinder faces, the end faces and the seam of a
// partial turn. Circle arcs and other curves of the profile go to their
// own builder.
#include <algorithm>
#include <array>
#include <cmath>
#include <utility>
#include <vector>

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
#include "profile_walk.h"

namespace {

// Turns the profile of a revolution node into faces and joins them into one solid. prxvas drives
// the work: it decodes the node, makes a temporary axis and profile plane, and walks the contours,
// sending straight elements to prxvdt and curved ones to prxvcv. prxvdt picks prfvad for a flat
// face or prfvap for a cone or cylinder, then sorts the curves into fixed output slots, from which
// prxvas gathers the parallels and the edges of the end faces. Parallels are joined after the
// walk, and the end faces of a partial turn come last. The builders exchange identifiers and look
// up element numbers when they touch geometry.
constexpr double kTwoPi = 6.283185307179586;
constexpr double kPi = 3.141592653589793;
// kRevolution and kEndFaces are both 10 but fill different arguments: the first goes to
// walk.prepare and walk.finish, the second to walk.set_face.
constexpr int32_t kRevolution = 10, kProfileFaces = 5, kEndFaces = 10;

using kov::gen::dot;
using kov::gen::V3;
V3 sub(const V3& a, const V3& b) { return {a[0] - b[0], a[1] - b[1], a[2] - b[2]}; }
V3 cross(const V3& a, const V3& b) {
  return {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
}
V3 unit(const V3& a) {
  const double n = std::sqrt(dot(a, a));
  // A zero vector comes back unchanged, so no division by zero spreads NaN into the frames built
  // from it.
  return n > 0.0 ? V3{a[0] / n, a[1] / n, a[2] / n} : a;
}

// The axis line (unit direction, point) of a line element's record.
bool axis_of(int32_t line, double* axis) {
  int32_t geometry = 0, frame = 0, limits = 0, words = 0;
  if (adrlne(&line, &geometry, &frame, &limits, &words) != 1) return false;
  const double* f = kov::shw::record(frame);
  // The six values are copied out, so the caller's axis does not depend on the record staying
  // where it is.
  for (int k = 0; k < 6; ++k) axis[k] = f[k];
  return true;
}

// A profile segment: the line element of a wire (the first of its chain
// for a type-2 wire). Answers 0, 1 (no chain), 2 (no line).
int32_t segment_of(int32_t element, int32_t* line) {
  int32_t geometry = 0, type = 0;
  if (kov::gen::curve_geometry(element, &geometry, &type) != 0) return 1;
  if (type == 2) {
    const int32_t code = 122;
    int32_t previous = 0, next = 0;
    // A chain call that fails and a chain with no next element give the same answer, since neither
    // leads to a geometry.
    if (lecchn(&code, &element, &previous, &next) != 0 || next == 0) return 1;
    int32_t t = 0, subtype = 0;
    lectyp(&next, &t, &subtype);
    geometry = next;
    // Type 232 is a wrapper here: the subtype decides whether the chained element counts as a
    // line.
    type = t == 232 ? subtype : t;
  }
  if (type != 246) return 2;
  *line = geometry;
  return 0;
}

// The axis (unit direction, point) and the profile segment (its line and
// end points) of a revolved element, from their identifiers. Answers 0, or
// the stage that failed: 1 the axis unknown, 2 the axis without its line
// record, 3 the element unknown, 4 a wire without chain, 5 no line, 6 the
// line's end points.
int32_t axis_and_segment(const int32_t* axis_id, const int32_t* element_id, double* axis, int32_t* line,
                         double* ends) {
  int32_t axis_element = 0, element = 0, st = 0;
  if (giucnz(axis_id, &axis_element, &st) != 0) return 1;
  if (!axis_of(axis_element, axis)) return 2;
  if (giucnz(element_id, &element, &st) != 0) return 3;
  const int32_t seg = segment_of(element, line);
  // The answers 1 and 2 of segment_of become stages 4 and 5. Callers index their code and step
  // tables with stage - 1, so the numbering here and the order of those tables must change
  // together.
  if (seg != 0) return 3 + seg;
  return tmnext(line, ends, &st) != 0 ? 6 : 0;
}

// An end point of the segment turned about the axis by the angle: its
// foot on the axis and its distance (0 within the point tolerance).
struct Ring {
  V3 point, foot;
  double radius = 0;
};
Ring ring_of(const double* e, const double* axis, const double* rotation) {
  Ring r;
  double q[3];
  fmat6(&e[0], &e[1], &e[2], rotation, &q[0], &q[1], &q[2]);
  r.point = {q[0], q[1], q[2]};
  double foot[3];
  xptln(q, axis, foot);
  r.foot = {foot[0], foot[1], foot[2]};
  const V3 d = sub(r.point, r.foot);
  const double t1 = kov::gen::tolerance(1);
  // The squared distance is compared to avoid a needless root, and a small radius becomes exactly
  // 0.0. The callers rely on that when they test radius == 0.0 to set on_axis.
  r.radius = dot(d, d) <= t1 * t1 ? 0.0 : std::sqrt(dot(d, d));
  return r;
}

// A point and a direction in model space.
V3 placed_point(const double* placement, int32_t mclass, const V3& p) {
  if (mclass == 1) return p;
  V3 out;
  fmat6(&p[0], &p[1], &p[2], placement, &out[0], &out[1], &out[2]);
  return out;
}
V3 placed_vector(const double* placement, int32_t mclass, const V3& v) {
  if (mclass == 1) return v;
  // The image of the origin is subtracted so that the translation of the placement cancels and
  // only its linear part acts on the direction. Any scale stays in, which is why callers apply
  // unit afterwards.
  return sub(placed_point(placement, mclass, v), placed_point(placement, mclass, {0, 0, 0}));
}

// Element numbers to identifiers, -1 and 0 kept; false when one has none.
bool to_ids(int32_t* list, int32_t n) {
  for (int32_t i = 0; i < n; ++i) {
    if (list[i] <= 0) continue;
    int32_t id = 0, st = 0;
    if (giurec(&list[i], &id, &st) != 0) return false;
    list[i] = id;
  }
  return true;
}

// The list may mix faces and curves, so both erase calls are tried on an element. An identifier
// that no longer resolves is just cleared to 0.
void erase_ids(int32_t* list, int32_t n) {
  for (int32_t i = 0; i < n; ++i) {
    if (list[i] <= 0) continue;
    int32_t element = 0, st = 0;
    if (giucnz(&list[i], &element, &st) == 0) {
      kov::gen::erase_faces(&element, 1);
      kov::gen::erase_curves(&element, 1);
    }
    list[i] = 0;
  }
}

// The curve output of a segment's builder from the builder's curves, with
// copies at the end angles first (-1 when the builder made none) and the
// circles of the segment's first and second end: the parallels of the
// segment's start and end along the profile, -1 for an end on the axis.
void segment_outputs(bool full, const int32_t* made, int32_t nc, const unsigned char* on_axis, int32_t orient,
                     int32_t* out, int32_t* count) {
  // True when exactly one end lies on the axis, in which case the builder made one parallel
  // instead of two.
  const bool one = (on_axis[0] != 0) != (on_axis[1] != 0);
  // first_gone: the collapsed end is the profile element's start.
  const bool first_gone = (on_axis[0] != 0 && orient == 1) || (on_axis[1] != 0 && orient == -1);
  out[0] = made[0];
  out[1] = made[1];
  // A full turn splits a parallel into two half circles, a partial turn has one arc. Slots 2-3 and
  // 4-5 are then the two ends of a full turn, slots 2 and 3 those of a partial one.
  const int32_t per = full ? 2 : 1;
  *count = full ? 6 : 4;
  for (int32_t i = 2; i < 6; ++i) out[i] = -1;
  // The curve count is checked before made is read, so missing parallels stay -1. For a full turn
  // with orient -1, made {p, q, a, b, c, d} becomes {p, q, c, d, a, b}.
  if (!one && nc >= 2 + 2 * per) {
    const bool forward = orient == 1;
    if (full) {
      out[2] = made[forward ? 2 : 4];
      out[3] = made[forward ? 3 : 5];
      out[4] = made[forward ? 4 : 2];
      out[5] = made[forward ? 5 : 3];
    } else {
      out[2] = made[forward ? 2 : 3];
      out[3] = made[forward ? 3 : 2];
    }
  } else if (one && nc >= 2 + per) {
    if (full) {
      out[first_gone ? 4 : 2] = made[2];
      out[first_gone ? 5 : 3] = made[3];
    } else {
      out[first_gone ? 3 : 2] = made[2];
    }
  }
}

}  // namespace

int32_t prfvad(const int32_t* full, const double* placement, const int32_t* mclass, const int32_t* element_id,
               const int32_t* axis_id, const double* angles, int32_t* curves, int32_t* curve_count, int32_t* face,
               unsigned char* on_axis, int32_t* status) {
  *status = 0;
  *face = 0;
  on_axis[0] = on_axis[1] = 0;
  const bool turn = *full == 1;
  // A partial turn keeps slots 0 and 1 free for the copies of the segment, because the arcs are
  // made before them. A full turn has no copies and fills from 0.
  int32_t nc = turn ? 0 : 2, plane = 0, st = 0;
  int32_t made[6] = {};
  bool defined_plane = false;
  // Undoes in reverse order of making: the face, then the curves, then the plane. Unused slots of
  // made are 0, and the plane is removed only when this call defined it.
  auto failed = [&](int32_t code, int32_t step) {
    if (*face != 0) {
      int32_t f = 0, s = 0;
      if (giucnz(face, &f, &s) == 0) kov::gen::erase_faces(&f, 1);
      *face = 0;
    }
    kov::gen::erase_curves(made, 6);
    if (defined_plane) mbueff(&plane, &st);
    for (int32_t i = 0; i < 6; ++i) curves[i] = 0;
    *curve_count = 0;
    return kov::gen::report(status, code, step, "PRFVAD; ");
  };
  int32_t line = 0;
  double axis[6], e[6];
  {
    static const int32_t kCodes[6] = {27, 202, 27, 27, 27, 27}, kSteps[6] = {1, 2, 3, 4, 5, 7};
    if (const int32_t stage = axis_and_segment(axis_id, element_id, axis, &line, e))
      return failed(kCodes[stage - 1], kSteps[stage - 1]);
  }
  double rotation[12];
  // Both end points are turned to the start angle first, so the arcs below can run from 0 to the
  // span instead of between absolute angles. From 0.5 to 2.0 radians the arc parameters are 0 and
  // 1.5.
  matrot(axis, &angles[0], rotation);
  const Ring rings[2] = {ring_of(e, axis, rotation), ring_of(e + 3, axis, rotation)};
  const V3 dir{axis[0], axis[1], axis[2]};
  V3 radial{};
  bool framed = false;
  // The direction comes from the first end that is off the axis, so a segment that starts on the
  // axis still gets a usable zero direction for its arc.
  for (const Ring& r : rings)
    if (r.radius > 0.0 && !framed) radial = unit(sub(r.point, r.foot)), framed = true;
  const double t2 = kov::gen::tolerance(2);
  const double span = angles[1] - angles[0];
  for (int32_t end = 0; end < 2; ++end) {
    const Ring& r = rings[end];
    if (!(r.radius > t2)) continue;
    const V3 centre = placed_point(placement, *mclass, r.foot), x = unit(placed_vector(placement, *mclass, radial));
    V3 axis_placed = unit(placed_vector(placement, *mclass, dir));
    // With y as axis cross x, a growing circle parameter turns right-handed about the placed axis.
    const V3 y = cross(axis_placed, x);
    double frame[9];
    // The frame is stored by coordinate, not by vector: entries 0, 3 and 6 hold the centre, 1, 4
    // and 7 hold x, 2, 5 and 8 hold y.
    for (int k = 0; k < 3; ++k) frame[3 * k] = centre[k], frame[3 * k + 1] = x[k], frame[3 * k + 2] = y[k];
    // One plane serves both circles, because prxvdt sends only segments here that it found square
    // to the axis. It is defined from the first circle's frame.
    if (plane == 0) {
      const int32_t ws = 0, subtype = 24;
      if (defpl(&ws, &subtype, frame, &plane, &st) != 0) return failed(st, 10);
      defined_plane = true;
    }
    // A full circle is made as two halves, 0 to pi and pi to 2 pi, which gives the ring or disc
    // loops two edges per circle.
    for (int32_t piece = 0; piece < (turn ? 2 : 1); ++piece) {
      double request[8] = {5.0, 0, 0, 0, r.radius, 0, 0, 0};
      request[6] = turn ? kPi * piece : 0.0;
      request[7] = turn ? kPi * (piece + 1) : span;
      int32_t circle = 0;
      if (crecr1(request, frame, &circle, &st) != 0) return failed(st, 11);
      made[nc++] = circle;
    }
  }
  if (!turn) {
    // The segment's copies at the start and end angles.
    for (int32_t k = 0; k < 2; ++k) {
      double turned[12];
      // Here the absolute angles are used, since the copies start from the unturned end points in
      // e. made[0] is the copy at the start angle and made[1] the one at the end angle.
      matrot(axis, &angles[k], turned);
      const Ring a = ring_of(e, axis, turned), b = ring_of(e + 3, axis, turned);
      const V3 p = placed_point(placement, *mclass, a.point), q = placed_point(placement, *mclass, b.point);
      double frame[6];
      if (ptptln(p.data(), q.data(), frame, &st) != 0) return failed(st, 12);
      const V3 pq = sub(q, p);
      const double limits[3] = {0.0, std::sqrt(dot(pq, pq)), 0.0};
      const int32_t zero = 0;
      if (defln(&zero, frame, limits, &zero, &made[k], &st) != 0) return failed(st, 12);
    }
  }
  for (int32_t end = 0; end < 2; ++end) on_axis[end] = rings[end].radius == 0.0 ? 1 : 0;
  // No plane means that neither end had a radius above the tolerance, so there is no area to
  // bound. Copies already made are removed by failed.
  if (plane == 0) return failed(23, 161);
  // The loops: a partial turn one loop; a full turn a ring (the larger
  // circle first) or a disc.
  std::vector<int32_t> loop;
  std::vector<int32_t> sizes;
  // The edges are listed in the order they meet round the face: start copy, first arc, end copy,
  // second arc. With one end on the axis the second arc is missing and the two copies meet there,
  // giving three edges.
  if (!turn) {
    loop = nc == 3 ? std::vector<int32_t>{made[0], made[2], made[1]}
                   : std::vector<int32_t>{made[0], made[2], made[1], made[3]};
    sizes = {static_cast<int32_t>(loop.size())};
  } else if (nc == 4) {
    const bool first_larger = rings[0].radius >= rings[1].radius;
    loop = first_larger ? std::vector<int32_t>{made[0], made[1], made[2], made[3]}
                        : std::vector<int32_t>{made[2], made[3], made[0], made[1]};
    sizes = {2, 2};
  } else {
    loop = {made[0], made[1]};
    sizes = {2};
  }
  const int32_t total = static_cast<int32_t>(loop.size()), loops = static_cast<int32_t>(sizes.size());
  int32_t f = 0;
  if (prfpln(loop.data(), sizes.data(), &total, &loops, &plane, &f, &st) != 0) return failed(st, 14);
  if (giurec(&f, face, &st) != 0) {
    // failed finds the face through its identifier, which is not available here, so the face is
    // erased by its element number first.
    kov::gen::erase_faces(&f, 1);
    return failed(27, 15);
  }
  // The curves are copied before conversion, so made still holds element numbers if to_ids fails
  // and failed has to erase them.
  for (int32_t i = 0; i < nc; ++i) curves[i] = made[i];
  if (!to_ids(curves, nc)) return failed(27, 13);
  *curve_count = nc;
  return 0;
}

int32_t prfvap(const int32_t* given, const int32_t* full, const double* placement, const int32_t* mclass,
               const int32_t* element_id, const int32_t* axis_id, const double* angles, int32_t* curves,
               int32_t* curve_count, int32_t* faces, int32_t* face_count, unsigned char* on_axis, int32_t* status) {
  *status = 0;
  *curve_count = *face_count = 0;
  on_axis[0] = on_axis[1] = 0;
  int32_t made[8] = {}, made_faces[2] = {}, nc = 0, nf = 0, st = 0;
  auto failed = [&](int32_t code, int32_t step) {
    kov::gen::undo_lateral(made, &nc, made_faces, &nf);
    for (int32_t i = 0; i < 6; ++i) curves[i] = 0;
    faces[0] = faces[1] = 0;
    *curve_count = *face_count = 0;
    return kov::gen::report(status, code, step, "PRFVAP; ");
  };
  (void)full;
  int32_t line = 0;
  double axis[6], e[6];
  {
    static const int32_t kCodes[6] = {27, 202, 27, 27, 27, 14}, kSteps[6] = {1, 2, 3, 4, 5, 7};
    if (const int32_t stage = axis_and_segment(axis_id, element_id, axis, &line, e))
      return failed(kCodes[stage - 1], kSteps[stage - 1]);
  }
  double rotation[12];
  matrot(axis, &angles[0], rotation);
  Ring rings[2] = {ring_of(e, axis, rotation), ring_of(e + 3, axis, rotation)};
  // Taken before the ends may be exchanged below, so the flags stay tied to the segment's own
  // start and end, as segment_outputs expects.
  for (int32_t end = 0; end < 2; ++end) on_axis[end] = rings[end].radius == 0.0 ? 1 : 0;
  V3 radial{};
  bool framed = false;
  for (const Ring& r : rings)
    if (r.radius > 0.0 && !framed) radial = unit(sub(r.point, r.foot)), framed = true;
  // The centres and the reference direction are already at the start angle, so the range starts at
  // 0 and ends at the span.
  double range[2] = {0.0, angles[1] - angles[0]};
  const V3 dir{axis[0], axis[1], axis[2]};
  // prfcon is given the two ends in order along the axis. With the axis along +z and feet at z = 5
  // and z = 2, the product is -3, so the ends are swapped and the centres run from 2 to 5.
  const bool exchanged = dot(sub(rings[1].foot, rings[0].foot), dir) < 0.0;
  if (exchanged) std::swap(rings[0], rings[1]);
  const double centres[6] = {rings[0].foot[0], rings[0].foot[1], rings[0].foot[2],
                             rings[1].foot[0], rings[1].foot[1], rings[1].foot[2]};
  const double reference[3] = {radial[0], radial[1], radial[2]}, radii[2] = {rings[0].radius, rings[1].radius};
  if (prfcon(given, placement, mclass, centres, reference, radii, range, made, &nc, made_faces, &nf, &st) != 0)
    return failed(st, 8);
  const double t1 = kov::gen::tolerance(1);
  // The circles came in axis order and are put back in segment order when both ends have one. Four
  // curves hold one circle per end in slots 0 and 1, six hold two halves per end in 0-1 and 2-3.
  // This must precede the rotation below, which moves those slots.
  if (exchanged && radii[0] > t1 && radii[1] > t1) {
    if (nc == 4) std::swap(made[0], made[1]);
    if (nc == 6) std::swap(made[0], made[2]), std::swap(made[1], made[3]);
  }
  // The copies at the end angles (the two lines, made last) come first.
  if (nc >= 2) std::rotate(made, made + nc - 2, made + nc);
  for (int32_t i = 0; i < nc; ++i) curves[i] = made[i];
  for (int32_t i = 0; i < nf; ++i) faces[i] = made_faces[i];
  if (!to_ids(curves, nc)) return failed(27, 9);
  if (!to_ids(faces, nf)) return failed(27, 10);
  *curve_count = nc;
  *face_count = nf;
  return 0;
}

int32_t prxvdt(const int32_t* given, const int32_t* full, const double* placement, const int32_t* mclass,
               const int32_t* element_id, const int32_t* orient, const int32_t* axis_id, const double* angles,
               int32_t* out, int32_t* count, int32_t* faces, int32_t* face_count, int32_t* status) {
  *status = 0;
  *count = *face_count = 0;
  int32_t made[8] = {}, nc = 0, st = 0;
  unsigned char on_axis[2] = {0, 0};
  // Both builders hand back identifiers rather than element numbers, so the cleanup goes through
  // erase_ids, which also skips the -1 entries.
  auto failed = [&](int32_t code, int32_t step) {
    erase_ids(faces, 4);
    erase_ids(made, 8);
    *count = *face_count = 0;
    return kov::gen::report(status, code, step, "PRXVDT; ");
  };
  int32_t line = 0;
  double axis[6], e[6];
  {
    static const int32_t kCodes[6] = {27, 27, 27, 27, 27, 27}, kSteps[6] = {1, 1, 2, 3, 4, 5};
    if (const int32_t stage = axis_and_segment(axis_id, element_id, axis, &line, e))
      return failed(kCodes[stage - 1], kSteps[stage - 1]);
  }
  const double d[3] = {e[3] - e[0], e[4] - e[1], e[5] - e[2]};
  const double l = std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
  // The length tolerance becomes a relative one: 0.01 over a segment of 100 gives 0.0001, so a
  // long segment must meet the direction test more tightly. A segment of no length gets 1.0 in
  // place of a division by zero.
  const double relative = l > 0.0 ? kov::gen::tolerance(2) / l : 1.0;
  const int32_t three = 3;
  const bool turn = *full == 1;
  // An answer of 2 selects the flat face, so it stands for a segment square to the axis. Other
  // directions go to the cone and cylinder builder.
  if (nesliq(&three, d, axis, &relative) == 2) {
    int32_t face = 0;
    if (prfvad(full, placement, mclass, element_id, axis_id, angles, made, &nc, &face, on_axis, &st) != 0)
      return failed(st, 6);
    faces[0] = face;
    *face_count = 1;
    // The curves move up two slots so that the parallels start at slot 2, as after prfvap: {a, b,
    // c, d} becomes {-1, -1, a, b, c, d}. The loop runs from the back, since going forward would
    // overwrite c with a before c had moved.
    if (turn) {
      // No copies at the end angles in a full turn.
      for (int32_t i = nc - 1; i >= 0; --i) made[i + 2] = made[i];
      made[0] = made[1] = -1;
      nc += 2;
    }
  } else if (prfvap(given, full, placement, mclass, element_id, axis_id, angles, made, &nc, faces, face_count, on_axis,
                    &st) != 0) {
    return failed(st, 7);
  }
  segment_outputs(turn, made, nc, on_axis, *orient, out, count);
  return 0;
}

int32_t prxvse(const double* placement, const int32_t* mclass, const int32_t* axis_id, const int32_t* first,
               const int32_t* first_orient, const int32_t* last, const int32_t* last_orient, int32_t* seam,
               int32_t* status) {
  *status = 0;
  *seam = 0;
  auto failed = [&](int32_t code, int32_t step) { return kov::gen::report(status, code, step, "PRXVSE; "); };
  int32_t axis_element = 0, st = 0;
  if (giucnz(axis_id, &axis_element, &st) != 0) return failed(27, 9);
  double axis[6];
  if (!axis_of(axis_element, axis)) return failed(27, 9);
  const double t1 = kov::gen::tolerance(1);
  V3 feet[2];
  for (int32_t k = 0; k < 2; ++k) {
    int32_t element = 0;
    if (giucnz(k == 0 ? first : last, &element, &st) != 0) return failed(27, 7);
    double e[6];
    if (tmnext(&element, e, &st) != 0) return failed(st, 1);
    // Reversed elements get their end points exchanged, so that the choice of the free end below
    // follows the direction of the profile.
    if ((k == 0 ? *first_orient : *last_orient) == -1)
      for (int q = 0; q < 3; ++q) std::swap(e[q], e[3 + q]);
    // The free end: the first element's start, the last element's end.
    const double* p = k == 0 ? e : e + 3;
    double foot[3];
    xptln(p, axis, foot);
    const double dx = p[0] - foot[0], dy = p[1] - foot[1], dz = p[2] - foot[2];
    // An open profile can be closed along the axis only when its free ends lie on it. An end
    // further away than the point tolerance fails here.
    if (dx * dx + dy * dy + dz * dz > t1 * t1) return failed(27, 4);
    // The foot is used rather than the end point itself, so the seam lies exactly on the axis.
    // Points there do not move in the turn, which lets one seam serve both end faces.
    feet[k] = placed_point(placement, *mclass, {foot[0], foot[1], foot[2]});
  }
  double frame[6];
  if (ptptln(feet[0].data(), feet[1].data(), frame, &st) != 0) return failed(st, 5);
  const V3 span = sub(feet[1], feet[0]);
  const double limits[3] = {0.0, std::sqrt(dot(span, span)), 0.0};
  const int32_t zero = 0;
  int32_t line = 0;
  if (defln(&zero, frame, limits, &zero, &line, &st) != 0) return failed(st, 6);
  // Without an identifier the caller could not remove the line, so it is deleted here by its
  // element number.
  if (giurec(&line, seam, &st) != 0) {
    mbueff(&line, &st);
    return failed(27, 8);
  }
  return 0;
}

int32_t prxvfe(const int32_t* curve_ids, const int32_t* n, const int32_t* sizes, const int32_t* loops,
               const int32_t* plane_id, const double* angle, const int32_t* axis_id, const double* placement,
               const int32_t* mclass, int32_t* face, int32_t* status) {
  *status = 0;
  *face = 0;
  int32_t plane = 0, st = 0;
  // Set only when this call defines the plane. A plane found in the model may carry other faces
  // and must survive a failure.
  bool defined = false;
  auto failed = [&](int32_t code, int32_t step) {
    if (defined) mbueff(&plane, &st);
    return kov::gen::report(status, code, step, "PRXVFE; ");
  };
  // At least one entry is allocated, so data() points at real storage even when *n is 0.
  std::vector<int32_t> curves(static_cast<std::size_t>(std::max(*n, 1)), 0);
  int32_t axis_element = 0, profile = 0;
  if (giucnz(axis_id, &axis_element, &st) != 0) return failed(27, 8);
  double axis[6];
  if (!axis_of(axis_element, axis)) return failed(27, 8);
  if (giucnz(plane_id, &profile, &st) != 0) return failed(27, 9);
  const kov::gen::NodeRecord r = kov::gen::record_of(&profile, 2);
  if (!r.found()) return failed(202, 10);
  double frame[9];
  for (int k = 0; k < 9; ++k) frame[k] = r.real(1 + k);
  double m[12];
  // The axis belongs to the node's own space, so the turn is combined with the placement
  // afterwards and not the other way round. mclass 1 needs no placement.
  matrot(axis, angle, m);
  if (*mclass != 1) fmat4(m, placement, m);
  double moved[9], normal[9];
  trcpf1(m, frame, moved);
  int32_t bad = 0;
  normpl(moved, normal, &bad);
  if (bad != 0) return failed(27, 2);
  // A plane of the model on the end plane, else a new one.
  plane = iadp24(normal);
  if (plane == 0) {
    const int32_t ws = 0, subtype = 24;
    if (defpl(&ws, &subtype, normal, &plane, &st) != 0) return failed(st, 3);
    defined = true;
  }
  // prfpln works on element numbers, so the identifiers are looked up first. One that does not
  // resolve fails the face before it is built.
  for (int32_t i = 0; i < *n; ++i)
    if (giucnz(&curve_ids[i], &curves[static_cast<std::size_t>(i)], &st) != 0) return failed(27, 5);
  int32_t f = 0;
  if (prfpln(curves.data(), sizes, n, loops, &plane, &f, &st) != 0) return failed(st, 6);
  if (giurec(&f, face, &st) != 0) {
    kov::gen::erase_faces(&f, 1);
    return failed(27, 7);
  }
  return 0;
}

int32_t prxvas(const int32_t* node_id, const int32_t* descriptor, const double* placement, const int32_t* mclass,
               int32_t* result, int32_t* status) {
  *status = 0;
  *result = 0;
  kov::gen::ProfileWalk walk("PRXVAS; ");
  int32_t line = 0, plane = 0, seam = 0, st = 0;
  // A line goes with its geometry.
  auto drop = [&](int32_t* id) {
    int32_t element = 0, s = 0;
    if (*id != 0 && giucnz(id, &element, &s) == 0) kov::gen::erase_curves(&element, 1);
    if (*id != 0 && giucnz(id, &element, &s) == 0) mbueff(&element, &s);
    *id = 0;
  };
  auto failed = [&](int32_t code, int32_t step) {
    drop(&seam);
    drop(&line);
    drop(&plane);
    return walk.fail(status, result, code, step);
  };
  int32_t node = 0;
  if (giucnz(node_id, &node, &st) != 0) return failed(27, 1);
  const kov::gen::NodeRecord r = kov::gen::node_record(&node);
  if (!r.found()) return failed(202, 2);
  const double angles[2] = {r.real(10), r.real(11)};
  // A span above one full turn would overlap itself and is refused before anything is built.
  if (angles[1] - angles[0] > kTwoPi) return failed(23, 26);
  double words[15];
  // words[k] is real 1 + k of the record: the axis line starts at words[3], the two angles are
  // words[9] and words[10], and the profile plane's four values are words[11] to words[14].
  for (int k = 0; k < 15; ++k) words[k] = r.real(1 + k);
  const int32_t selector = 1, argument = 3;
  if (walk.decode(node_id, &selector, &argument, &st) != 0) return failed(st, 4);
  const int32_t total = walk.total();
  int32_t closed = 0;
  if (total < 1 || walk.closes(&closed) != 0) return failed(27, 4);
  // The temporary axis and profile plane.
  const double t = kov::gen::tolerance(3), limits[3] = {-t, t, 0.0};
  const int32_t zero = 0, sub_plane = 24;
  int32_t element = 0;
  if (dftln(&zero, &zero, &zero, words + 3, limits, &element, &st) != 0) return failed(st, 5);
  if (giurec(&element, &line, &st) != 0) {
    mbueff(&element, &st);
    return failed(27, 6);
  }
  double frame[9];
  // The four plane values become the nine-value frame that prxvfe later reads back from the
  // plane's record and turns to the end angles.
  eparmp(&words[11], &words[12], &words[13], &words[14], frame);
  const double none[3] = {0.0, 0.0, 0.0};
  if (dftpl(&zero, &zero, &sub_plane, frame, none, &element, &st) != 0) return failed(st, 7);
  if (giurec(&element, &plane, &st) != 0) {
    mbueff(&element, &st);
    return failed(27, 8);
  }
  std::vector<int32_t> ids;
  for (int32_t k = 1; k <= total; ++k) ids.push_back(walk.id(k));
  int32_t full = 0;
  if (congeo(&line, &plane, angles, &total, ids.data(), &full, &st) != 0) return failed(st, 9);
  // A partial turn keeps the first two face places for its end faces, so the profile faces are
  // numbered after them: contour 1 gets number 3, or 1 in a full turn.
  const int32_t reserved = full == 0 ? 2 : 0;
  // Only an open profile in a partial turn needs the seam, as the closing edge of its end faces. A
  // full turn has no end faces.
  if (full == 0 && closed == 0) {
    const int32_t first = walk.id(1), last = walk.id(total), o1 = walk.sense(1), o2 = walk.sense(total);
    if (prxvse(placement, mclass, &line, &first, &o1, &last, &o2, &seam, &st) != 0) return failed(st, 10);
  }
  walk.reserve_faces(reserved);
  std::vector<int32_t> elements(static_cast<std::size_t>(total), 0);
  for (int32_t k = 1; k <= total; ++k) {
    int32_t type = 0;
    if (walk.curve(k, &elements[static_cast<std::size_t>(k - 1)], &type) != 0) return failed(27, 11);
  }
  int32_t expected = 0;
  if (prxmjo(elements.data(), &total, &expected, &st) != 0) return failed(st, 12);
  // Side 2 marks a single element that closes on itself. It has no neighbour to share a parallel
  // with, and prxvcv then returns the curves as made instead of sorting them into slots.
  const int32_t side = total == 1 && closed == 1 ? 2 : 1;
  std::vector<int32_t> bounds[2], ends[2];
  // k counts through all contours, while i starts again in each one. walk.id, walk.sense and the
  // other walk calls by element take k.
  int32_t k = 0;
  for (int32_t contour = 1; contour <= walk.contours(); ++contour) {
    const int32_t n = walk.curves_of(contour);
    walk.start_contour();
    for (int32_t i = 1; i <= n; ++i) {
      ++k;
      kov::gen::Lateral l;
      const int32_t steps[5] = {27, 29, 31, 15, 12};
      if (const int32_t step = walk.prepare(kRevolution, kProfileFaces, k, n, 1, descriptor, steps, &l, &st))
        return failed(st, step);
      int32_t geometry = 0, type = 0;
      if (kov::gen::curve_geometry(l.curve, &geometry, &type) != 0) return failed(27, 18);
      int32_t lead = 0, sub_type = 0;
      lectyp(&l.curve, &lead, &sub_type);
      if (lead == 232) lead = sub_type;
      const int32_t id = walk.id(k), orient = walk.sense(k);
      int32_t out[8] = {}, nc = 0, face_ids[4] = {}, nf = 0;
      if (lead == 2 || lead == 246) {
        if (prxvdt(&l.surface, &full, placement, mclass, &id, &orient, &line, angles, out, &nc, face_ids, &nf, &st) !=
            0)
          return failed(st, 16);
      } else if (lead == 248 || lead == 3 || lead == 247) {
        // The profile plane's four values are passed on for curves that need the general surface.
        const double* equation = words + 11;
        if (prxvcv(&l.surface, &full, &side, placement, mclass, &id, &orient, &line, angles, equation, out, &nc,
                   face_ids, &nf, &st) != 0)
          return failed(st, 17);
      } else {
        return failed(27, 18);
      }
      kov::gen::CurveFaces made(2);
      for (int32_t f = 0; f < nf; ++f) giucnz(&face_ids[f], &made.faces[static_cast<std::size_t>(f)], &st);
      made.face_count = nf;
      // The faces are handed to the walk before erase_curve and add_faces, since either of these
      // can still fail.
      walk.track(made);
      if (walk.erase_curve(k) != 0) return failed(27, 19);
      if (walk.add_faces(made, contour + reserved, kProfileFaces, contour) != 0) return failed(27, 19);
      // Drops the -1 of an end collapsed on the axis and empty slots, so the lists hold real
      // identifiers.
      auto keep = [](std::vector<int32_t>& list, int32_t c) {
        if (c > 0) list.push_back(c);
      };
      // A full turn sorts the half circles into two lists, first halves in slots 2 and 4, second
      // halves in 3 and 5, so that a half is joined only with its counterpart on the next face.
      if (side == 1) {
        if (full == 0) {
          keep(bounds[0], out[2]);
          keep(bounds[0], out[3]);
        } else {
          keep(bounds[0], out[2]);
          keep(bounds[0], out[4]);
          keep(bounds[1], out[3]);
          keep(bounds[1], out[5]);
        }
      }
      if (full == 0) {
        // The copies at the start angle bound the first end face, those at the end angle the
        // second. With side 2 there are two copies per angle, in slots 0-1 and 2-3.
        if (side == 1) {
          keep(ends[0], out[0]);
          keep(ends[1], out[1]);
        } else {
          keep(ends[0], out[0]);
          keep(ends[0], out[1]);
          keep(ends[1], out[2]);
          keep(ends[1], out[3]);
        }
      }
    }
    walk.end_contour(0);
  }
  // The parallels that neighbouring faces share become one; also the one
  // pair of a profile of two elements, which would otherwise leave their
  // faces apart.
  for (int32_t list = 0; list < (full == 1 ? 2 : 1); ++list) {
    const int32_t count = static_cast<int32_t>(bounds[list].size());
    // Joining works on pairs, so an odd list is left as it is. An open profile of three elements
    // with both ends on the axis gives four entries, b, b', c, c', where neighbours stand side by
    // side.
    if (count < 2 || count % 2 != 0) continue;
    std::vector<int32_t> numbers(bounds[list].size(), 0);
    for (std::size_t i = 0; i < numbers.size(); ++i) giucnz(&bounds[list][i], &numbers[i], &st);
    // In a closed profile the last element also meets the first, so the first and last entries of
    // the list belong together as well.
    const int32_t mode = closed == 1 ? 1 : 0;
    if (prxchn(&mode, numbers.data(), &count, &st) != 0) return failed(st, 20 + list);
  }
  if (full == 0) {
    for (int32_t e = 0; e < 2; ++e) {
      // The same seam closes both end faces. It stays in the finished solid and is not dropped
      // with the temporary axis and plane.
      if (closed == 0 && seam != 0) ends[e].push_back(seam);
      const int32_t n = static_cast<int32_t>(ends[e].size()), one = 1;
      int32_t face = 0, number = 0;
      if (prxvfe(ends[e].data(), &n, &n, &one, &plane, &angles[e], &line, placement, mclass, &face, &st) != 0)
        return failed(st, 22);
      giucnz(&face, &number, &st);
      // The end faces go into the two places reserved before the walk, so their order does not
      // depend on how many profile faces were made.
      if (walk.set_face(e, number, 1 + e, kEndFaces, 1 + e) != 0) return failed(27, 22);
    }
  }
  int32_t flag = 0;
  if (solfrl(descriptor, &flag, &st) != 0) return failed(st, 28);
  if (walk.finish(kRevolution, 1, flag, result, &st) != 0) return failed(st, 23);
  walk.release();
  // The temporary axis and plane go.
  int32_t temporary = 0;
  // From here the solid is finished and the walk released, so errors go through fail_finished
  // instead of failed. The lookup comes first because drop passes over an identifier it cannot
  // resolve without reporting it.
  if (giucnz(&line, &temporary, &st) != 0) return walk.fail_finished(status, result, 27, 24);
  drop(&line);
  if (giucnz(&plane, &temporary, &st) != 0) return walk.fail_finished(status, result, 27, 25);
  drop(&plane);
  return 0;
}
