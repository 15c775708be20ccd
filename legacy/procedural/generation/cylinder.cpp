// The exact solids of cylinder nodes (a cylinder, or a tube of two coaxial
// cylinders) and cone nodes (a cone or truncated cone): lateral half faces
// over the full turn, planar end faces bounded by the half circles.
#include <cmath>

#include "kov/fail.h"
#include "kov/legacy.h"
#include "kovcdbentity.h"
#include "kovgeneration.h"
#include "kovgeometry.h"
#include "kovmaths_core.h"
#include "kovsolidtree.h"
#include "kovtopology.h"
#include "primitive_records.h"
#include "profile_walk.h"

namespace {

// With angles 0 and this value, prfcon's remaining angle times the radius is 0, under its
// tolerance, so it builds two half faces.
constexpr double kTwoPi = 6.283185307179586;

// The clean-up and report of a refused cylinder or cone generator.
struct Made {
  // End faces take the first slots and the lateral halves follow; a tube fills all six. The
  // generators write here directly, so fail finds whatever was built before a refusal.
  int32_t faces[6] = {};
  int32_t planes[2] = {};
  const char* name;
  explicit Made(const char* n) : name(n) {}
  // Returns 0 like the generators, whose callers read status. The faces are dealt with first; a
  // plane then goes only when lecnfi finds no reference left to it.
  int32_t fail(int32_t* status, int32_t* result, int32_t code, int32_t step) {
    kov::gen::refuse_generator(status, result, code, step, faces, 6, name);
    // Only the planes made here go: a plane of the model found on an end
    // plane stays.
    for (int32_t& p : planes)
      if (p != 0) {
        int32_t st = 0, refs = 0;
        lecnfi(&p, &refs);
        int32_t type = 0, subtype = 0;
        if (lectyp(&p, &type, &subtype) == 0 && refs == 0) mbueff(&p, &st);
        p = 0;
      }
    return 0;
  }
};

// The plane frame (interleaved by coordinate) normal to the axis: its
// first direction is the direction of angle 0.
void axis_frame(const double* p1, const double* p2, double* frame) {
  // With d at 0 the plane passes through the origin, so only the frame's two directions are of
  // use; end_face supplies the origin from the end's centre.
  const double a = p2[0] - p1[0], b = p2[1] - p1[1], c = p2[2] - p1[2], d = 0.0;
  eparmp(&a, &b, &c, &d, frame);
}

// The planar end face at `centre` bounded by `loops` loops of two curves.
int32_t end_face(const double* placement, int32_t mclass, const double* axis, const double* centre,
                 const int32_t* curves, int32_t loops, int32_t* plane, int32_t* face, int32_t* status,
                 int32_t* step) {
  double frame[9];
  for (int k = 0; k < 3; ++k) {
    frame[3 * k] = centre[k];
    frame[3 * k + 1] = axis[3 * k + 1];
    frame[3 * k + 2] = axis[3 * k + 2];
  }
  bool defined = false;
  int32_t found = 0;
  const int32_t made = kov::gen::placed_plane(frame, placement, mclass, &found, &defined, status);
  // Noted before the failure test, so a plane defined by a call that then fails is still cleaned
  // up.
  if (defined) *plane = found;
  if (made != 0) {
    if (made == 1) *status = 186;
    *step = 4 + made;
    return 1;
  }
  // A disc passes 2 curves in one loop, the ring of a tube 4 curves in two loops.
  const int32_t sizes[2] = {2, 2}, total = 2 * loops;
  if (prfpln(curves, sizes, &total, &loops, &found, face, status) != 0) {
    *step = 7;
    return 1;
  }
  return 0;
}

// The faces of the generator into identifiers, the creation flag, and the
// volume.
int32_t finish(int32_t kind, const int32_t* descriptor, int32_t nf, int32_t ng, const int32_t* faces,
               const int32_t* groups, const int32_t* kinds, const int32_t* index, int32_t* result, int32_t* status,
               int32_t* step) {
  int32_t ids[6] = {}, st = 0;
  for (int32_t i = 0; i < nf; ++i)
    if (giurec(&faces[i], &ids[i], &st) != 0) {
      *status = 27;
      *step = 8;
      return 1;
    }
  int32_t flag = 0;
  if (solfrl(descriptor, &flag, status) != 0) {
    *step = 11;
    return 1;
  }
  const int32_t one = 1, nw = 1;
  // Passes one set holding all nf faces, where prxcub passes six faces for each of its boxes.
  prxfin(&kind, &one, &flag, &nf, &ng, ids, groups, kinds, index, &nw, &nf, result, status);
  if (*status != 0) {
    *step = 9;
    return 1;
  }
  return 0;
}

// A surface to reuse for the face reference, named in the descriptor: 0
// when none. Statuses as the generators give them.
int32_t reused_surface(int32_t kind, int32_t reference, int32_t index, const int32_t* descriptor, int32_t* surface,
                       int32_t* status, int32_t* step, int32_t unknown) {
  const int32_t steps[3] = {10, 12, 13};
  *step = kov::gen::reuse_surface(kind, reference, index, 1, descriptor, surface, status, steps, unknown);
  // Step 0 with surface still 0 is a normal outcome: prfcon then creates the surface itself.
  return *step != 0 ? 1 : 0;
}

}  // namespace

// The lateral faces come before the end faces, because the ends are bounded by the arcs that
// prfcon returns.
int32_t prxcyl(const int32_t* node_id, const int32_t* descriptor, const double* placement, const int32_t* mclass,
               int32_t* result, int32_t* status) {
  *status = 0;
  *result = 0;
  Made made("PRXCYL; ");
  int32_t node = 0, st = 0, step = 0;
  if (giucnz(node_id, &node, &st) != 0) return made.fail(status, result, 27, 1);
  const kov::gen::NodeRecord r = kov::gen::node_record(&node);
  if (!r.found()) return made.fail(status, result, 202, 2);
  const double tol = kov::gen::tolerance(1);
  const int32_t n = r.half(4, 1);
  double centres[6];
  for (int k = 0; k < 6; ++k) centres[k] = r.real(7 + k);
  const double dx = centres[3] - centres[0], dy = centres[4] - centres[1], dz = centres[5] - centres[2];
  // Coincident centres give no axis direction, so they are refused before axis_frame needs one.
  if (std::sqrt(dx * dx + dy * dy + dz * dz) < tol) return made.fail(status, result, 23, 14);
  double axis[9];
  axis_frame(centres, centres + 3, axis);
  if (n < 1 || n > 2) return made.fail(status, result, 23, 3);
  // Elements 1, 4 and 7 of the interleaved frame are the first direction, so the surface and the
  // end planes measure from the same angle 0.
  const double reference[3] = {axis[1], axis[4], axis[7]};
  // Six curves a cylinder: two arcs at the first end, two at the second, then two lines.
  int32_t curves[12] = {}, count = 0;
  for (int32_t p = 0; p < n; ++p) {
    int32_t surface = 0;
    if (reused_surface(7, 2, p + 1, descriptor, &surface, status, &step, 27) != 0)
      return made.fail(status, result, *status, step);
    // Equal radii at both ends make prfcon's conical surface a cylinder.
    const double radii[2] = {r.real(5 + p), r.real(5 + p)};
    // Set afresh for each cylinder, because prfcon may overwrite the angles.
    double angles[2] = {0.0, kTwoPi};
    int32_t made_curves = 0, faces = 0;
    // The first cylinder's halves go to slots 2 and 3, the second's to 4 and 5; slots 0 and 1 wait
    // for the ends.
    if (prfcon(&surface, placement, mclass, centres, reference, radii, angles, curves + count, &made_curves,
               made.faces + 2 + 2 * p, &faces, &st) != 0)
      return made.fail(status, result, st, 4);
    count += made_curves;
  }
  for (int32_t e = 0; e < 2; ++e) {
    // One loop per cylinder: its two half circles at this end.
    int32_t loops[4];
    for (int32_t p = 0; p < n; ++p) {
      // The second cylinder at the second end (p = 1, e = 1) gives curves 8 and 9. The swap prfcon
      // makes for a mirrored placement touches only the two lines, so the arcs keep these places.
      loops[2 * p] = curves[6 * p + 2 * e];
      loops[2 * p + 1] = curves[6 * p + 2 * e + 1];
    }
    if (end_face(placement, *mclass, axis, centres + 3 * e, loops, n, &made.planes[e], &made.faces[e], &st, &step) !=
        0)
      return made.fail(status, result, st, step);
  }
  // Both halves of a lateral surface share a group: a cylinder passes 4 faces in 3 groups, a tube
  // 6 faces in 4.
  static const int32_t kGroups[6] = {1, 2, 3, 3, 4, 4}, kKinds[6] = {10, 10, 2, 2, 2, 2};
  static const int32_t kIndex[6] = {1, 2, 1, 1, 2, 2};
  if (finish(7, descriptor, 2 + 2 * n, 2 + n, made.faces, kGroups, kKinds, kIndex, result, status, &step) != 0)
    return made.fail(status, result, *status, step);
  return 0;
}

int32_t prxcon(const int32_t* node_id, const int32_t* descriptor, const double* placement, const int32_t* mclass,
               int32_t* result, int32_t* status) {
  *status = 0;
  *result = 0;
  Made made("PRXCON; ");
  int32_t node = 0, st = 0, step = 0;
  if (giucnz(node_id, &node, &st) != 0) return made.fail(status, result, 27, 1);
  const kov::gen::NodeRecord r = kov::gen::node_record(&node);
  if (!r.found()) return made.fail(status, result, 202, 2);
  const double tol = kov::gen::tolerance(1);
  const double radii[2] = {r.real(4), r.real(5)};
  const bool null1 = radii[0] < tol, null2 = radii[1] < tol;
  // One null radius is an apex and is allowed; two would leave no surface.
  if (null1 && null2) return made.fail(status, result, 23, 3);
  const int32_t ends = (null1 || null2) ? 1 : 2;
  double centres[6];
  for (int k = 0; k < 6; ++k) centres[k] = r.real(6 + k);
  double axis[9];
  axis_frame(centres, centres + 3, axis);
  const double reference[3] = {axis[1], axis[4], axis[7]};
  double angles[2] = {0.0, kTwoPi};
  int32_t surface = 0;
  if (reused_surface(9, 3, 1, descriptor, &surface, status, &step, 14) != 0)
    return made.fail(status, result, *status, step);
  int32_t curves[8] = {}, count = 0, faces = 0;
  // The lateral halves follow the end faces: slots 1 and 2 with an apex, 2 and 3 for a truncated
  // cone.
  if (prfcon(&surface, placement, mclass, centres, reference, radii, angles, curves, &count, made.faces + ends, &faces,
             &st) != 0)
    return made.fail(status, result, st, 4);
  // Counts the ends present, not the end number, so an apex at the first end leaves no gap before
  // the lateral faces.
  int32_t slot = 0;
  for (int32_t e = 0; e < 2; ++e) {
    if ((e == 0 && null1) || (e == 1 && null2)) continue;
    // An apex contributes no arcs, so the remaining end's half circles are curves 0 and 1 even
    // when it is the second end.
    const int32_t* loop = (ends == 2 && e == 1) ? curves + 2 : curves;
    if (end_face(placement, *mclass, axis, centres + 3 * e, loop, 1, &made.planes[slot], &made.faces[slot], &st,
                 &step) != 0)
      return made.fail(status, result, st, step);
    ++slot;
  }
  int32_t groups[4], kinds[4], index[4];
  if (ends == 2) {
    const int32_t g[4] = {1, 2, 3, 3}, k[4] = {10, 10, 3, 3}, i[4] = {1, 2, 1, 1};
    for (int j = 0; j < 4; ++j) groups[j] = g[j], kinds[j] = k[j], index[j] = i[j];
  } else {
    // The end face keeps the number of its own end: with the apex at the first end its index is 2,
    // as in a truncated cone.
    const int32_t g[3] = {1, 2, 2}, k[3] = {10, 3, 3}, i[3] = {null1 ? 2 : 1, 1, 1};
    for (int j = 0; j < 3; ++j) groups[j] = g[j], kinds[j] = k[j], index[j] = i[j];
  }
  // A truncated cone passes 4 faces in 3 groups, a pointed one 3 faces in 2.
  if (finish(9, descriptor, ends + 2, ends + 1, made.faces, groups, kinds, index, result, status, &step) != 0)
    return made.fail(status, result, *status, step);
  return 0;
}
