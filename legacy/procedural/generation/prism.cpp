// The exact solid of a prism node: a planar profile of closed contours
// extruded along a direction between two limit planes. Each profile curve
// gives its lateral faces (a planar face for a line, a cylinder sector for
// a circle extruded along its normal, a ruled face otherwise), the limit
// planes the two end faces.
#include <algorithm>
#include <cmath>
#include <vector>

#include "kov/fail.h"
#include "kov/legacy.h"
#include "kov/lxsyscomd.h"
#include "kov/sharedwords.h"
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

// These are the node kinds prxpri accepts; another one is refused with 27. The walk is given
// kPrism for both, so the faces of an offset node carry prism references.
constexpr int32_t kPrism = 4, kOffset = 12;

// The description as the generator works on it: unit u at d[u - 1].
struct Description {
  // Units 4 to 6 hold the extrusion direction D, 7 to 10 and 11 to 14 the two limit planes as
  // normal and constant (n.x + constant = 0), 15 to 17 the normal of the profile's plane. prxpr1
  // counts the same array from 0, so unit 4 is description[3] there.
  std::vector<double> d;
  double& unit(int32_t u) { return d[static_cast<std::size_t>(u - 1)]; }
  double* at(int32_t u) { return d.data() + (u - 1); }
};

// The lateral faces of one line of the profile, or of one other curve.
int32_t lateral(int32_t surface, int32_t sectors, const double* placement, const int32_t* mclass, int32_t curve,
                int32_t type, Description& desc, kov::gen::CurveFaces* out, int32_t* status, int32_t* step) {
  if (type == 2 || type == 246) {
    if (prfprp(placement, mclass, &curve, &out->reversed, desc.at(4), desc.at(7), out->curves.data(), &out->count,
               out->faces.data(), status) != 0)
      return *step = 12, 1;
    // prfprp has no output for the number of faces, so the count is set here once it has
    // succeeded.
    out->face_count = 1;
    return 0;
  }
  if (type == 248 || type == 3 || type == 247) {
    prxpr1(&surface, &sectors, placement, mclass, &curve, &out->reversed, desc.d.data(), out->curves.data(),
           &out->count, out->faces.data(), &out->face_count, status);
    return *status != 0 ? (*step = 13, 1) : 0;
  }
  *status = 27;
  *step = 14;
  return 1;
}

// Replaces the limit plane j (1 or 2) by a plane square to D beyond the
// profile's box (centre m, half diagonal rho). False when the plane is
// too oblique for it.
bool square_plane(Description& desc, int32_t j, const V3& m, double rho) {
  const V3 dir{desc.unit(4), desc.unit(5), desc.unit(6)};
  double c[2], t[2];
  for (int32_t k = 0; k < 2; ++k) {
    const V3 n{desc.unit(7 + 4 * k), desc.unit(8 + 4 * k), desc.unit(9 + 4 * k)};
    // t is where the line through m along D meets the plane: n.(m + t D) + constant = 0 gives t =
    // -(n.m + constant) / c. A plane running along D has c = 0 and no such point; t = 0 then
    // avoids the division.
    c[k] = kov::gen::dot(dir, n);
    t[k] = c[k] == 0.0 ? 0.0 : -(kov::gen::dot(m, n) + desc.unit(10 + 4 * k)) / c[k];
  }
  // Sigma points from plane 1 towards plane 2, so that the shift below moves either plane away
  // from the other.
  const double sigma = t[1] > t[0] ? 1.0 : -1.0;
  // With unit vectors cj is the cosine of the tilt and s its squared sine. Rounding can push s
  // just below 0, hence the test before the root.
  const double cj = c[j - 1], s = 1.0 - cj * cj, tol1 = kov::gen::tolerance(1);
  const double mm = s < 0 ? 2.0 * tol1 : std::max(2.0 * tol1, std::sqrt(s));
  if (std::fabs(cj) < mm * rho / kov::gen::tolerance(3)) return false;
  const int32_t u = 7 + 4 * (j - 1);
  for (int32_t k = 0; k < 3; ++k) desc.unit(u + k) = desc.unit(4 + k);
  // mm / cj is the tangent of the tilt, so shift is how far the oblique plane can run along D
  // within rho of the centre. A tilt of 45 degrees and rho = 10 give 10; with m at the origin,
  // t[0] = 0 and t[1] = 50, plane 1 gets the constant 10 and lies at D.x = -10.
  const double shift = std::fabs(mm / cj) * sigma * rho;
  desc.unit(u + 3) = -kov::gen::dot(m, dir) - (j == 1 ? t[0] - shift : t[1] + shift);
  return true;
}

// The box of the node's parameters of code 0: its centre and half
// diagonal. False when a box cannot be read.
bool parameter_box(const int32_t* node, V3* centre, double* rho) {
  double lo[3] = {1e300, 1e300, 1e300}, hi[3] = {-1e300, -1e300, -1e300};
  int32_t cursor = 0, next = 0, code = 0, son = 0;
  bool any = false;
  while (lecpas(node, &cursor, &next, &code, &son) == 0 && next != 0) {
    // The cursor moves on before the code is tested; otherwise a skipped parameter would be read
    // again without end.
    cursor = next;
    if (code != 0) continue;
    double box[6];
    const int32_t zero = 0;
    int32_t st = 0;
    if (tpgbox(&son, &zero, box, &st) != 0) return false;
    for (int k = 0; k < 3; ++k) lo[k] = std::min(lo[k], box[2 * k]), hi[k] = std::max(hi[k], box[2 * k + 1]);
    any = true;
  }
  if (!any) return false;
  double r2 = 0.0;
  for (int k = 0; k < 3; ++k) {
    (*centre)[k] = 0.5 * (lo[k] + hi[k]);
    // Half of each side goes in squared: a flat box of 6 by 8 gives 9 + 16 = 25, so rho = 5.
    r2 += 0.25 * (hi[k] - lo[k]) * (hi[k] - lo[k]);
  }
  *rho = std::sqrt(r2);
  return true;
}

// The temporary line in which crossing limit planes meet; deleted on
// every path.
struct CrossingLine {
  // 0 stands for no line, and the destructor then does nothing. Copying is barred because two
  // owners would erase the same element.
  int32_t element = 0;
  CrossingLine() = default;
  CrossingLine(const CrossingLine&) = delete;
  CrossingLine& operator=(const CrossingLine&) = delete;
  ~CrossingLine() {
    if (element != 0) kov::gen::erase_curves(&element, 1);
  }
  // True when the line meets the curve (or the meeting cannot be told).
  bool meets(int32_t curve) const {
    const int32_t room = 0;
    int32_t count = 0, st = 0;
    return xelel1(&element, &curve, &room, &count, nullptr, &st) != 0 || count > 0;
  }
};

}  // namespace

// Both node kinds are first brought into the layout of Description. Oblique limits may then give
// way to square planes beyond the profile, the walk builds the lateral faces curve by curve while
// it collects the edges of both ends, and the end faces close the solid. A refusal also answers 0,
// so callers must read the status.
int32_t prxpri(const int32_t* node_id, const int32_t* descriptor, const double* placement, const int32_t* mclass,
               int32_t* result, int32_t* status) {
  *status = 0;
  *result = 0;
  kov::gen::ProfileWalk walk("PRXPRI; ");
  auto failed = [&](int32_t code, int32_t step) { return walk.fail(status, result, code, step); };
  int32_t node = 0, st = 0, step = 0;
  if (giucnz(node_id, &node, &st) != 0) return failed(27, 1);
  const kov::gen::NodeRecord r = kov::gen::node_record(&node);
  if (!r.found()) return failed(202, 2);
  const int32_t kind = kov::ev::node_kind(&node);
  Description desc;
  if (kind == kOffset) {
    // The support face of an offset node, planar: the prism of its own
    // data along its normal, between its plane moved by t1 and by -t2.
    int32_t cursor = 0, next = 0, code = -1, face = 0;
    while (lecpsu(&node, &cursor, &next, &code, &face) == 0 && next != 0 && code != 0) cursor = next;
    // The loop stops without advancing at a son of code 0, so next stays non-zero and face holds
    // that son. Code starts at -1 so that a failed first read is not taken for a find.
    if (next == 0 || code != 0) return failed(24, 3);
    int32_t type = 0, subtype = 0;
    lectyp(&face, &type, &subtype);
    if (type == 13 || (type == 232 && subtype == 13)) return failed(496, 30);
    const int32_t spare = 0;
    int32_t address = 0, items = 0, units = 0, surface = 0;
    if (adrfac(&face, &spare, &address, &items, &units, &surface) != 1 || surface != 4) return failed(23, 4);
    int32_t plane = 0, support = 0;
    const kov::gen::NodeRecord frame = recfon(&face, &plane, &support) == 0 && plane != 0
                                           ? kov::gen::record_of(&plane, 2)
                                           : kov::gen::NodeRecord{};
    if (!frame.has(9)) return failed(23, 4);
    desc.d.assign(static_cast<std::size_t>(units) + 18, 0.0);
    eqcarp(frame.first, desc.at(15), desc.at(16), desc.at(17), desc.at(18));
    for (int32_t u : {4, 7, 11})
      for (int32_t k = 0; k < 3; ++k) desc.unit(u + k) = desc.unit(15 + k);
    const double t1 = r.has(4) ? r.first[3] : 0.0, t2 = r.has(5) ? r.first[4] : 0.0;
    // Raising the constant moves the plane against its normal. With a constant of -10 (plane at 10
    // along the normal), t1 = 2 and t2 = 3, the limits get -8 and -13 and lie at 8 and 13.
    desc.unit(10) = desc.unit(18) + t1;
    desc.unit(14) = desc.unit(18) - t2;
    const double* own = kov::shw::record(address);
    std::copy(own, own + units, desc.d.begin() + 18);
  } else if (kind == kPrism) {
    desc.d.assign(static_cast<std::size_t>(std::max(r.length, 19)), 0.0);
    std::copy(r.first, r.first + r.length, desc.d.begin());
  } else {
    return failed(27, 6);
  }
  // The limit planes: parallel, or crossing along a line.
  double f1[9], f2[9], crossing[6];
  eparmp(desc.at(7), desc.at(8), desc.at(9), desc.at(10), f1);
  eparmp(desc.at(11), desc.at(12), desc.at(13), desc.at(14), f2);
  xplpln(f1, f2, crossing, &st);
  // Status 0 comes with a crossing line. With 6, 7 or 129 the work goes on without one:
  // line.element stays 0 and the curve test in the loop is skipped.
  if (st != 0 && st != 6 && st != 7 && st != 129) return failed(23, 28);
  CrossingLine line;
  if (st == 0) {
    // The line in which the limit planes cross, seen along D in the
    // profile's plane: the profile must stay on one side of it.
    double m[12];
    if (matppe(desc.at(7), desc.at(4), desc.at(15), m, &st) != 0) return failed(23, 27);
    double frame[6];
    trcpf2(m, crossing + 3, frame + 3);
    double l2 = 0.0;
    for (int32_t r = 0; r < 3; ++r) {
      frame[r] = m[r] * crossing[0] + m[3 + r] * crossing[1] + m[6 + r] * crossing[2];
      l2 += frame[r] * frame[r];
    }
    if (std::sqrt(l2) < kov::gen::tolerance(5)) return failed(23, 27);
    for (int32_t r = 0; r < 3; ++r) frame[r] /= std::sqrt(l2);
    const double limits[3] = {-kov::gen::tolerance(3), kov::gen::tolerance(3), 0.0};
    const int32_t zero = 0;
    if (defln(&zero, frame, limits, &zero, &line.element, &st) != 0) return failed(st, 7);
  }
  // An accepted 6, 7 or 129 is still in st and must not pass for the result of a later call.
  st = 0;
  const double angle = kov::gen::tolerance(5);
  if (kind == kPrism && r.word(3, 3) != 0) {
    for (int32_t u : {4, 7, 11}) {
      const double l2 = desc.unit(u) * desc.unit(u) + desc.unit(u + 1) * desc.unit(u + 1) +
                        desc.unit(u + 2) * desc.unit(u + 2);
      if (l2 < 1e-15) return failed(23, 29);
      const double l = std::sqrt(l2);
      for (int32_t k = 0; k < 3; ++k) desc.unit(u + k) /= l;
      // The constant is scaled with the normal so that the plane stays put: (0, 0, 2) with -10
      // becomes (0, 0, 1) with -5, still z = 5. The direction has no constant; unit 7 already
      // belongs to the first plane.
      if (u != 4) desc.unit(u + 3) /= l;
    }
  }
  const V3 dir{desc.unit(4), desc.unit(5), desc.unit(6)};
  bool square[2];
  for (int32_t j = 0; j < 2; ++j)
    square[j] = kov::gen::parallel(dir, {desc.unit(7 + 4 * j), desc.unit(8 + 4 * j), desc.unit(9 + 4 * j)}, angle);
  const bool profile_square = kov::gen::parallel(dir, {desc.unit(15), desc.unit(16), desc.unit(17)}, angle);
  // prxpr1 takes the cylinder route for a circle when both limit normals are parallel to D, which
  // the replacement brings about. Without the right mclass or a square profile plane the oblique
  // limits stay as they are.
  const bool replace = !(square[0] && square[1]) && (*mclass == 1 || *mclass == 4) && profile_square;
  if (replace) {
    V3 m{};
    double rho = 0.0;
    if (!parameter_box(&node, &m, &rho)) return failed(27, 32);
    for (int32_t j = 1; j <= 2; ++j)
      if (!square[j - 1] && !square_plane(desc, j, m, rho)) return failed(23, 29);
  }
  // The profile's contours and the lateral faces of its curves.
  const int32_t selector = 1, argument = 0;
  if (walk.decode(node_id, &selector, &argument, &st) != 0) return failed(st, 7);
  // The end faces are built last but come first in the face lists, so their two slots are set
  // aside before lateral faces are appended.
  walk.reserve_faces(2);
  int32_t k = 0;
  for (int32_t contour = 1; contour <= walk.contours(); ++contour) {
    const int32_t n = walk.curves_of(contour);
    walk.start_contour();
    for (int32_t i = 1; i <= n; ++i) {
      ++k;
      kov::gen::Lateral l;
      const int32_t steps[5] = {23, 25, 26, 9, 10};
      if ((step = walk.prepare(kPrism, 6, k, n, 0, descriptor, steps, &l, &st)) != 0) return failed(st, step);
      if (line.element != 0 && contour == 1 && line.meets(l.curve)) return failed(23, 29);
      kov::gen::CurveFaces& out = l.out;
      if (lateral(l.surface, l.sectors, placement, mclass, l.curve, l.type, desc, &out, &st, &step) != 0)
        return failed(st, step);
      // Tracked straight away, so that a refusal in the steps below still erases these faces.
      walk.track(out);
      if (walk.erase_curve(k) != 0) return failed(27, 15);
      if (n > 1 && walk.add_sides(out) != 0) return failed(27, 16);
      // The curves come as the edges on end 0, as many on end 1, then two side edges. A count of 4
      // gives half = 1: curve 0, curve 1, sides 2 and 3. A count of 6 gives half = 2: curves 0 and
      // 1, curves 2 and 3, sides 4 and 5.
      const int32_t half = (out.count - 2) / 2;
      if (walk.add_ends(out, 0, half, 0) != 0 || walk.add_ends(out, half, half, 1) != 0) return failed(27, 17);
      // Groups 1 and 2 belong to the end faces, so the first curve has group 3. The faces of one
      // curve share its group.
      if (walk.add_faces(out, 2 + k, 6, k) != 0) return failed(27, 18);
    }
    walk.end_contour(2);
    if (n > 1 && walk.chain_sides(&st) != 0) return failed(st, 19);
  }
  for (int32_t e = 0; e < 2; ++e) {
    int32_t face = 0;
    const std::vector<int32_t>& edges = walk.end_edges(e);
    const std::vector<int32_t>& sizes = walk.end_sizes(e);
    const int32_t count = static_cast<int32_t>(edges.size()), loops = static_cast<int32_t>(sizes.size());
    if (prxpr2(edges.data(), &count, sizes.data(), &loops, desc.at(7 + 4 * e), placement, mclass, &face, &st) != 0)
      return failed(st, 20);
    if (walk.set_face(e, face, 1 + e, 10, 1 + e) != 0) return failed(27, 21);
  }
  int32_t flag = 0;
  if (solfrl(descriptor, &flag, &st) != 0) return failed(st, 24);
  if (walk.finish(kPrism, 0, flag, result, &st) != 0) return failed(st, 22);
  // The volume exists from here on, so a refusal goes through fail_finished, which deletes it too.
  // A 1 in squares marks a limit that was not replaced.
  if (replace) {
    const int32_t squares[2] = {square[0] ? 1 : 0, square[1] ? 1 : 0};
    if (prxpr3(result, node_id, placement, mclass, squares, &st) != 0) return walk.fail_finished(status, result, st, 31);
  }
  walk.release();
  return 0;
}

// Chooses the builder for a curve that is not a line: prfprc for a circle whose axis and limit
// normals are parallel to the direction, prfpri otherwise. Both write into the caller's arrays,
// and a refusal erases what the counts say is there.
int32_t prxpr1(const int32_t* surface, const int32_t* sectors, const double* placement, const int32_t* mclass,
               const int32_t* curve, int32_t* reversed, const double* description, int32_t* curves,
               int32_t* curve_count, int32_t* faces, int32_t* face_count, int32_t* status) {
  *status = 0;
  *reversed = 0;
  *curve_count = *face_count = 0;
  auto failed = [&](int32_t code, int32_t step) {
    kov::gen::undo_lateral(curves, curve_count, faces, face_count);
    return kov::gen::report(status, code, step, "PRXPR1; ");
  };
  int32_t geometry = 0, type = 0;
  if (kov::gen::curve_geometry(*curve, &geometry, &type) != 0) return failed(202, 1);
  if (type != 248 && type != 247) return failed(27, 2);
  const double angle = kov::gen::tolerance(5);
  const V3 dir{description[3], description[4], description[5]};
  kov::gen::Circle c;
  int32_t st = 0;
  // circle_of fills c before c.normal is read, so the order of these tests must stay.
  const bool right = type == 248 && kov::gen::circle_of(geometry, &c) && *mclass >= 1 && *mclass <= 4 &&
                     kov::gen::parallel(dir, c.normal, angle) &&
                     kov::gen::parallel(dir, {description[6], description[7], description[8]}, angle) &&
                     kov::gen::parallel(dir, {description[10], description[11], description[12]}, angle);
  if (right) {
    int32_t spare = 0;
    prfprc(surface, sectors, placement, mclass, curve, &spare, description + 3, description + 6, curves,
           curve_count, faces, face_count, &st);
    if (st != 0) return failed(st, 3);
    *reversed = spare;
    return 0;
  }
  prfpri(surface, sectors, placement, mclass, curve, reversed, description, curves, curve_count, faces, face_count,
         &st);
  if (st != 0) return failed(st, 4);
  return 0;
}

int32_t prfprc(const int32_t* surface, const int32_t* sectors, const double* placement, const int32_t* mclass,
               const int32_t* curve, int32_t* reversed, const double* direction, const double* planes,
               int32_t* curves, int32_t* curve_count, int32_t* faces, int32_t* face_count, int32_t* status) {
  *status = 0;
  *curve_count = *face_count = 0;
  *reversed = 0;
  int32_t cylinder = 0, st = 0;
  auto failed = [&](int32_t code, int32_t step) {
    // The cylinder is marked for removal when it was made here, that is when no surface was handed
    // in for reuse.
    kov::gen::undo_surface_faces(faces, curves, curve_count, &cylinder, *surface == 0 && cylinder != 0);
    *face_count = 0;
    return kov::gen::report(status, code, step, "PRFPRC; ");
  };
  int32_t geometry = 0, type = 0;
  if (kov::gen::curve_geometry(*curve, &geometry, &type) != 0) return failed(27, 1);
  if (type != 248) return failed(27, 2);
  if (prsprc(surface, placement, mclass, &geometry, direction, planes, &cylinder, reversed, &st) != 0)
    return failed(st, 3);
  const unsigned char no_null[2] = {0, 0};
  if (prfco1(sectors, &cylinder, no_null, curves, curve_count, faces, &st) != 0) return failed(st, 4);
  *face_count = *sectors;
  // The swapped pair is at indices 2 and 3 when there are 4 curves, and at 4 and 5 when there are
  // more.
  if (*reversed == 1 && *curve_count >= 4) {
    const int32_t a = *curve_count == 4 ? 2 : 4;
    std::swap(curves[a], curves[a + 1]);
  }
  return 0;
}
