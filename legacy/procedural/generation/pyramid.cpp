// The exact solid of a pyramid node: a planar base profile of closed
// contours joined to an apex. Each profile curve gives its lateral faces
// (a planar triangle for a line, a right cone sector for a circle whose
// axis passes through the apex, a ruled face otherwise); the base plane
// gives one base face bounded by all the contours.
#include <algorithm>
#include <cmath>
#include <vector>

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

using kov::gen::V3;

constexpr int32_t kPyramid = 6;
constexpr double kTwoPi = 6.283185307179586;

}  // namespace

int32_t prxpyr(const int32_t* node_id, const int32_t* descriptor, const double* placement, const int32_t* mclass,
               int32_t* result, int32_t* status) {
  *status = 0;
  *result = 0;
  kov::gen::ProfileWalk walk("PRXPYR; ");
  auto failed = [&](int32_t code, int32_t step) { return walk.fail(status, result, code, step); };
  int32_t node = 0, st = 0, step = 0;
  if (giucnz(node_id, &node, &st) != 0) return failed(27, 1);
  const kov::gen::NodeRecord r = kov::gen::node_record(&node);
  if (!r.found()) return failed(202, 2);
  if (kov::ev::node_kind(&node) != kPyramid) return failed(27, 4);
  // The description: the apex (units 4-6) and the base plane (7-10).
  std::vector<double> desc(static_cast<std::size_t>(std::max(r.length, 11)), 0.0);
  // The vector holds at least 11 zeroed words, so the apex and base pointers below stay within it
  // even when the record is shorter.
  std::copy(r.first, r.first + r.length, desc.begin());
  const double* apex = desc.data() + 3;
  const double* base = desc.data() + 6;
  const int32_t selector = 1, argument = 0;
  if (walk.decode(node_id, &selector, &argument, &st) != 0) return failed(st, 5);
  // Room for the base face, which is filled by set_face only after the loop.
  walk.reserve_faces(1);
  int32_t k = 0;
  for (int32_t contour = 1; contour <= walk.contours(); ++contour) {
    const int32_t n = walk.curves_of(contour);
    walk.start_contour();
    for (int32_t i = 1; i <= n; ++i) {
      // k runs on across contours while i restarts: with contours of 3 and 2 curves, the second
      // contour starts at k = 4.
      ++k;
      kov::gen::Lateral l;
      const int32_t steps[5] = {21, 23, 24, 7, 8};
      // A nonzero return is itself the step to report, with the code in st.
      if ((step = walk.prepare(kPyramid, 11, k, n, 1, descriptor, steps, &l, &st)) != 0) return failed(st, step);
      kov::gen::CurveFaces& out = l.out;
      const int32_t type = l.type, sectors = l.sectors;
      int32_t curve = l.curve;
      if (type == 2 || type == 246) {
        if (prfpyp(placement, mclass, &curve, &out.reversed, apex, base, out.curves.data(), &out.count,
                   out.faces.data(), &st) != 0)
          return failed(st, 10);
        // prfpyp returns no face count, so it is set here for add_faces; the other branch gets it
        // from prxpy1.
        out.face_count = 1;
      } else if (type == 248 || type == 3 || type == 247) {
        prxpy1(&l.surface, &sectors, placement, mclass, &curve, &out.reversed, desc.data(), out.curves.data(),
               &out.count, out.faces.data(), &out.face_count, &st);
        if (st != 0) return failed(st, 11);
      } else {
        return failed(27, 12);
      }
      walk.track(out);
      // The profile curve may go only now, since the face routines above read it.
      if (walk.erase_curve(k) != 0) return failed(27, 13);
      // A contour of a single curve has no neighbour to join, so both this call and chain_sides
      // are skipped for it.
      if (n > 1 && walk.add_sides(out) != 0) return failed(27, 14);
      // The last two curves of a lateral are its sides, so only the first count - 2 are base
      // edges: 1 of them when count is 3.
      if (walk.add_ends(out, 0, out.count - 2, 0) != 0) return failed(27, 15);
      // The second argument starts at 2 for the first curve; the base face is set below with 1.
      if (walk.add_faces(out, 1 + k, 11, k) != 0) return failed(27, 16);
    }
    if (n > 1 && walk.chain_sides(&st) != 0) return failed(st, 17);
    walk.end_contour(1);
  }
  // The base face over every contour's base edges.
  std::vector<int32_t> edges;
  // The walk holds elements but prxpyf takes identifiers, which it resolves again with giucnz.
  for (int32_t e : walk.end_edges(0)) {
    int32_t id = 0;
    if (giurec(&e, &id, &st) != 0) return failed(27, 18);
    edges.push_back(id);
  }
  // The sizes cut the flat edge list into loops: contours of 4 and 3 base edges give count 7 and
  // loops 2.
  const std::vector<int32_t>& sizes = walk.end_sizes(0);
  const int32_t count = static_cast<int32_t>(edges.size()), loops = static_cast<int32_t>(sizes.size());
  int32_t face = 0;
  prxpyf(edges.data(), &count, sizes.data(), &loops, base, placement, mclass, &face, &st);
  if (st != 0) return failed(st, 18);
  if (walk.set_face(0, face, 1, 10, 1) != 0) return failed(27, 19);
  int32_t flag = 0;
  if (solfrl(descriptor, &flag, &st) != 0) return failed(st, 22);
  if (walk.finish(kPyramid, 1, flag, result, &st) != 0) return failed(st, 20);
  walk.release();
  return 0;
}

// Chooses between the right cone and the general ruled face for one curve. The cone is taken only
// for a readable circle, an mclass from 1 to 4, and an apex lying along the circle's normal from
// its centre, within the angular tolerance.
int32_t prxpy1(const int32_t* surface, const int32_t* sectors, const double* placement, const int32_t* mclass,
               const int32_t* curve, int32_t* reversed, const double* description, int32_t* curves,
               int32_t* curve_count, int32_t* faces, int32_t* face_count, int32_t* status) {
  *status = 0;
  *reversed = 0;
  *curve_count = *face_count = 0;
  // Both counts are zeroed on entry, so an early failure has nothing to undo; a later one drops
  // what the face routine had already made.
  auto failed = [&](int32_t code, int32_t step) {
    kov::gen::undo_lateral(curves, curve_count, faces, face_count);
    return kov::gen::report(status, code, step, "PRXPY1; ");
  };
  int32_t geometry = 0, type = 0, st = 0;
  if (kov::gen::curve_geometry(*curve, &geometry, &type) != 0) return failed(202, 1);
  const double angle = kov::gen::tolerance(5);
  kov::gen::Circle c;
  bool right = false;
  if (type == 248 && kov::gen::circle_of(geometry, &c) && *mclass >= 1 && *mclass <= 4) {
    const V3 w{description[3] - c.centre[0], description[4] - c.centre[1], description[5] - c.centre[2]};
    right = kov::gen::parallel(w, c.normal, angle);
  }
  if (right) {
    // prfpyc never writes this argument: it corrects the side order itself, so *reversed stays 0
    // for a cone.
    int32_t spare = 0;
    prfpyc(surface, sectors, placement, mclass, curve, &spare, description + 3, description + 6, curves,
           curve_count, faces, face_count, &st);
  } else {
    prfpyr(surface, sectors, placement, mclass, curve, reversed, description, curves, curve_count, faces,
           face_count, &st);
  }
  if (st != 0) return failed(st, 2);
  return 0;
}

// Makes the cone sector as a prfcon cone whose second radius is 0 at the apex. On failure it only
// reports; prxpy1 undoes the curves and faces.
int32_t prfpyc(const int32_t* surface, const int32_t*, const double* placement, const int32_t* mclass,
               const int32_t* curve, int32_t*, const double* apex, const double*, int32_t* curves,
               int32_t* curve_count, int32_t* faces, int32_t* face_count, int32_t* status) {
  *status = 0;
  *curve_count = *face_count = 0;
  auto failed = [&](int32_t code, int32_t step) { return kov::gen::report(status, code, step, "PRFPYC; "); };
  int32_t geometry = 0, type = 0, st = 0;
  if (kov::gen::curve_geometry(*curve, &geometry, &type) != 0) return failed(27, 1);
  if (type != 248) return failed(27, 2);
  kov::gen::Circle c;
  if (!kov::gen::circle_of(geometry, &c)) return failed(27, 3);
  const double centres[6] = {c.centre[0], c.centre[1], c.centre[2], apex[0], apex[1], apex[2]};
  const double radii[2] = {c.radius, 0.0};
  const V3 w{apex[0] - c.centre[0], apex[1] - c.centre[1], apex[2] - c.centre[2]};
  // The cone's axis runs from the centre to the apex. When the circle's normal points the other
  // way, angles about that axis turn in the opposite sense.
  const bool reversed = kov::gen::dot(w, c.normal) < 0.0;
  double angles[2] = {c.t1, c.t2};
  // Each angle t becomes 2 pi - t, and the ends trade places to keep the range ascending: 30 to 90
  // degrees becomes 270 to 330.
  if (reversed) angles[0] = kTwoPi - c.t2, angles[1] = kTwoPi - c.t1;
  double reference[3];
  double l = 0.0;
  for (int k = 0; k < 3; ++k) {
    // The zero direction of the angles is the circle's u axis turned by theta towards v; it holds
    // for both senses.
    reference[k] = std::cos(c.theta) * c.u[k] + std::sin(c.theta) * c.v[k];
    l += reference[k] * reference[k];
  }
  l = std::sqrt(l);
  if (l > 0.0)
    for (double& x : reference) x /= l;
  if (prfcon(surface, placement, mclass, centres, reference, radii, angles, curves, curve_count, faces, face_count,
             &st) != 0)
    return failed(st, 4);
  // The mirrored range starts at the arc's end, so the two side curves come out exchanged;
  // swapping them restores the profile curve's order.
  if (reversed && *curve_count >= 2) std::swap(curves[*curve_count - 2], curves[*curve_count - 1]);
  return 0;
}

// Places the base plane, then bounds it by the loops given in edges and sizes.
int32_t prxpyf(const int32_t* edges, const int32_t* count, const int32_t* sizes, const int32_t* loops,
               const double* plane, const double* placement, const int32_t* mclass, int32_t* face, int32_t* status) {
  *status = 0;
  *face = 0;
  int32_t element = 0, st = 0;
  bool defined = false;
  auto failed = [&](int32_t code, int32_t step) {
    // The plane is erased only once it has been defined. The erasure may overwrite st, but code
    // was passed by value and keeps the original error.
    if (defined) mbueff(&element, &st);
    return kov::gen::report(status, code, step, "PRXPYF; ");
  };
  double frame[9];
  eparmp(&plane[0], &plane[1], &plane[2], &plane[3], frame);
  const int32_t made = kov::gen::placed_plane(frame, placement, *mclass, &element, &defined, &st);
  // A return of 1 reports 186 at step 2; a return of 2 reports st at step 3.
  if (made != 0) return failed(made == 1 ? 186 : st, 1 + made);
  std::vector<int32_t> list(static_cast<std::size_t>(std::max(*count, 0)));
  for (int32_t i = 0; i < *count; ++i)
    if (giucnz(&edges[i], &list[static_cast<std::size_t>(i)], &st) != 0) return failed(27, 4);
  if (prfpln(list.data(), sizes, count, loops, &element, face, &st) != 0) return failed(st, 5);
  return 0;
}
