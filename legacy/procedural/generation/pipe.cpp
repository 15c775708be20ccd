// The exact solid of a pipe node: a tube of constant radius around a spine
// of lines, circle arcs and other curves, with two planar end faces when
// the spine is open; and the exact faces of the tube around one line (two
// half cylinders) or one circle arc (torus faces).
#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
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
#include "kovsolidtree.h"
#include "kovtopology.h"
#include "primitive_records.h"
#include "profile_walk.h"

namespace {

// Builds a pipe solid by walking the decoded spine, putting lateral faces on each element and,
// when the spine is open, closing the two ends. prxpip drives the walk and calls prxpmn for each
// element; prxpmn picks the line builder prfpdr, the arc builder prfpic or the general prfpip. The
// exact builders take or make the surface, attach an analytic description as record 51, then cut
// it into faces and return identifiers. Callers rely on the slot order of the returned edges: 0
// and 1 are the two halves of the start circle, 2 and 3 those of the end circle. Each builder
// undoes its own work before it reports a failing step.
constexpr double kTwoPi = 6.283185307179586;
constexpr int32_t kPipe = 8, kSpineFaces = 12, kEndFaces = 10;
// These form codes go into the first of the four 16-bit integers packed in the leading 8-byte word
// of record 51.
constexpr int16_t kCylinderForm = 7, kTorusForm = 11;

using kov::gen::V3;
V3 sub(const V3& a, const V3& b) { return {a[0] - b[0], a[1] - b[1], a[2] - b[2]}; }
// Gives s * a + b: the scale applies to the first vector only.
V3 axpy(double s, const V3& a, const V3& b) { return {s * a[0] + b[0], s * a[1] + b[1], s * a[2] + b[2]}; }
V3 cross(const V3& a, const V3& b) {
  return {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
}
double length(const V3& a) { return std::sqrt(kov::gen::dot(a, a)); }
// A zero vector comes back unchanged instead of being divided by zero, so the result has length 1
// only for a non-zero input.
V3 unit(const V3& a) {
  const double n = length(a);
  return n > 0.0 ? V3{a[0] / n, a[1] / n, a[2] / n} : a;
}

// A point in model space: moved by the placement unless the class is 1.
V3 placed(const double* placement, int32_t mclass, const V3& p) {
  if (mclass == 1) return p;
  V3 out = p;
  trcpf2(placement, p.data(), out.data());
  return out;
}

// The element a spine wire stands for: the first element of its chain
// (code 122) for a wire of the given type, the element itself otherwise;
// type := its type (232 unwrapped). 1 when the chain cannot be read.
int32_t chained(int32_t element, int32_t wire, int32_t* geometry, int32_t* type) {
  int32_t t = 0, subtype = 0;
  lectyp(&element, &t, &subtype);
  // Type 232 is a wrapper whose subtype holds the real type, so it is unwrapped before the
  // comparison with the wire type.
  if (t == 232) t = subtype;
  *geometry = element;
  *type = t;
  if (t != wire) return 0;
  const int32_t code = 122;
  int32_t previous = 0, next = 0;
  // A chain that reads well but has no next element counts as unreadable too, so the caller never
  // gets 0 as geometry.
  if (lecchn(&code, &element, &previous, &next) != 0 || next == 0) return 1;
  *geometry = next;
  lectyp(&next, &t, &subtype);
  *type = t == 232 ? subtype : t;
  return 0;
}

// The surface of a pipe face builder: made by the topology library for the
// spine element (given 0) or the kept one. surface := its element number.
// 0, or the failing step with the status (steps: made, negative, unknown).
int32_t pipe_surface(const int32_t* given, const double* placement, const int32_t* mclass, const int32_t* spine,
                     const double* radius, const double* px, int32_t* surface, bool* made, int32_t* status,
                     const int32_t* steps, int32_t negative, int32_t made_code) {
  int32_t id = *given, st = 0;
  if (*given == 0) {
    // With made_code 0 the caller sees prspip's own status, as in prfpdr; another value replaces
    // it, as the 27 passed by prfpic.
    if (prspip(placement, mclass, spine, radius, px, &id, &st) != 0) return *status = made_code == 0 ? st : made_code, steps[0];
    *made = true;
  } else if (*given < 0) {
    return *status = negative, steps[1];
  }
  // When the surface was made here, made is already true at this point, so the caller's cleanup is
  // told that the surface is its own to undo.
  if (giucnz(&id, surface, &st) != 0) return *status = 27, steps[2];
  return 0;
}

// The corner point of a surface at (0, 0) of its first patch, and the
// points of its start iso-curve of the first family, in a scratch table
// (five-word descriptor, freed by the caller). False when refused.
bool start_iso(const int32_t* surface, int32_t* table, std::vector<V3>* points, int32_t* code) {
  int32_t nu = 0, nv = 0;
  // The table may be taken even when a later call refuses, which is why the caller frees it in
  // both outcomes. A refusal by areiso sets no code of its own, so the caller's initial value of
  // code serves as the default.
  if (kov::gen::iso_scratch(surface, table, &nu, &nv, code) != 0) return false;
  double* iso = kov::legacy_elem(data, table[1]);
  const int32_t family = 0, patch = 1;
  const double at = 0.0;
  int32_t words = 0, n = 0;
  if (areiso(surface, &family, &at, &patch, iso, &words, &n) != 0 || n < 2) return false;
  // iso[0] is the leading count word, so point i starts at 1 + 3 * i: point 0 is in words 1 to 3,
  // point 1 in words 4 to 6.
  for (int32_t i = 0; i < n; ++i) points->push_back({iso[1 + 3 * i], iso[2 + 3 * i], iso[3 + 3 * i]});
  return true;
}

// Element numbers to identifiers; false when one has none.
bool identifiers(const int32_t* elements, int32_t n, int32_t* ids) {
  // Stops at the first element without an identifier and leaves the earlier slots filled; the
  // callers then clear the whole output array.
  for (int32_t i = 0; i < n; ++i) {
    int32_t st = 0;
    if (giurec(&elements[i], &ids[i], &st) != 0) return false;
  }
  return true;
}

}  // namespace

// Faces around a line: finds the line behind the spine, takes or makes the surface, describes it
// as a cylinder if it has no description yet, then has prfco1 cut it into two faces. edge_ids must
// have room for six entries and face_ids for two.
int32_t prfpdr(const int32_t* given, const double* placement, const int32_t* mclass, const int32_t* spine,
               const double* radius, const double* px, int32_t* edge_ids, int32_t* edge_count, int32_t* face_ids,
               int32_t* face_count, int32_t* status) {
  *status = 0;
  *edge_count = *face_count = 0;
  for (int32_t i = 0; i < 6; ++i) edge_ids[i] = 0;
  face_ids[0] = face_ids[1] = 0;
  int32_t surface = 0, edges[8] = {}, faces[2] = {}, ne = 0, st = 0;
  bool made = false;
  int32_t table[5] = {0, 1, 0, 0, 3};
  // Every exit after this point that is not a success goes through here: the scratch table is
  // freed, the faces, edges and own surface are undone, and the outputs are cleared so that no
  // identifier of an erased element reaches the caller.
  auto failed = [&](int32_t code, int32_t step) {
    if (table[0] != 0) detes(&table[0]);
    kov::gen::undo_surface_faces(faces, edges, &ne, &surface, made);
    for (int32_t i = 0; i < 6; ++i) edge_ids[i] = 0;
    face_ids[0] = face_ids[1] = 0;
    *edge_count = *face_count = 0;
    return kov::gen::report(status, code, step, "PRFPDR; ");
  };
  int32_t element = 0, line = 0, type = 0;
  if (giucnz(spine, &element, &st) != 0) return failed(27, 1);
  if (chained(element, 2, &line, &type) != 0) return failed(202, 2);
  if (type != 246) return failed(27, 3);
  const int32_t steps[3] = {4, 13, 5};
  if (const int32_t step = pipe_surface(given, placement, mclass, spine, radius, px, &surface, &made, &st, steps, 12, 0))
    return failed(st, step);
  // For other placement classes the analytic description is skipped, but the faces are still made
  // on the surface.
  if (*mclass >= 1 && *mclass <= 4) {
    int32_t geometry = 0, frame = 0, limits = 0, words = 0;
    if (adrlne(&line, &geometry, &frame, &limits, &words) != 1) return failed(27, 6);
    double e[6];
    if (tmnext(&line, e, &st) != 0) return failed(27, 7);
    const V3 p1 = placed(placement, *mclass, {e[0], e[1], e[2]}), p2 = placed(placement, *mclass, {e[3], e[4], e[5]});
    int32_t address = 0, nu = 0, nv = 0;
    if (adrsur(&surface, &words, &address, &nu, &nv) != 1) return failed(27, 8);
    // A kept surface may already carry record 51, and it is then left as it is, so a second pass
    // adds no duplicate.
    if (!kov::gen::record_of(&surface, 51).found()) {
      // The radial direction of angle 0: from the first end point to the
      // surface's corner above it.
      std::vector<V3> iso;
      int32_t code = 27;
      if (!start_iso(&surface, table, &iso, &code)) return failed(code, 8);
      const V3 radial = sub(iso.front(), p1);
      // The radius is measured on the placed geometry instead of being copied from the argument,
      // so the description agrees with the surface as built. For a line from (0,0,0) to (0,0,5)
      // and a corner at (2,0,0), r is 2 and d is (1,0,0).
      const double r = length(radial);
      const V3 d = unit(radial);
      // Layout of the cylinder's 14 words: 0 the form, 1-3 and 4-6 the axis ends, 7 and 8 the
      // radius at each end (equal here), 9-11 the direction of angle 0, 12 and 13 the angular
      // range.
      double description[14] = {};
      const int16_t lead[4] = {kCylinderForm, 0, 0, 0};
      std::memcpy(description, lead, sizeof lead);
      for (int k = 0; k < 3; ++k) description[1 + k] = p1[k], description[4 + k] = p2[k], description[9 + k] = d[k];
      description[7] = description[8] = r;
      description[12] = 0.0;
      description[13] = kTwoPi;
      const int32_t kind = 51, n = 14, flag = 0;
      int32_t at = 0;
      if (ajodes(&surface, &kind, &n, description, &flag, &at, &st) != 0) return failed(st, 9);
    }
  }
  const int32_t k = 2;
  const unsigned char no_null[2] = {0, 0};
  if (prfco1(&k, &surface, no_null, edges, &ne, faces, &st) != 0) return failed(st, 10);
  if (!identifiers(edges, ne, edge_ids)) return failed(27, 11);
  if (!identifiers(faces, k, face_ids)) return failed(27, 12);
  if (table[0] != 0) detes(&table[0]);
  *edge_count = ne;
  *face_count = k;
  return 0;
}

// Faces around a circle arc: the same path as prfpdr, with a torus description and a check on the
// direction of the tube's parameter, which can reverse the surface's patches before prfto1 cuts
// them. curve_ids needs room for eight entries and face_ids for four.
int32_t prfpic(const int32_t* given, const int32_t* side, const double* placement, const int32_t* mclass,
               const int32_t* spine, const double* radius, const double* px, int32_t* curve_ids, int32_t* curve_count,
               int32_t* face_ids, int32_t* face_count, int32_t* status) {
  *status = 0;
  *curve_count = *face_count = 0;
  for (int32_t i = 0; i < 8; ++i) curve_ids[i] = 0;
  for (int32_t i = 0; i < 4; ++i) face_ids[i] = 0;
  // The triple product of the placement's three vectors is negative when the placement mirrors;
  // the axis below needs that sign.
  const double mixed = promix(placement, placement + 3, placement + 6);
  int32_t surface = 0, curves[8] = {}, faces[4] = {}, nc = 0, st = 0;
  bool made = false;
  int32_t table[5] = {0, 1, 0, 0, 3}, reversal[5] = {0, 1, 0, 0, 3};
  auto release = [&] {
    if (table[0] != 0) detes(&table[0]);
    if (reversal[0] != 0) detes(&reversal[0]);
  };
  auto failed = [&](int32_t code, int32_t step) {
    release();
    // The face slots are erased and cleared first, all four of them, so that undo_surface_faces is
    // left with the curves and the surface and does not meet the same faces again.
    kov::gen::erase_sector_faces(faces, 4);
    kov::gen::undo_surface_faces(faces, curves, &nc, &surface, made);
    for (int32_t i = 0; i < 8; ++i) curve_ids[i] = 0;
    for (int32_t i = 0; i < 4; ++i) face_ids[i] = 0;
    *curve_count = *face_count = 0;
    return kov::gen::report(status, code, step, "PRFPIC; ");
  };
  int32_t element = 0, conic = 0, type = 0;
  if (giucnz(spine, &element, &st) != 0) return failed(27, 1);
  if (chained(element, 3, &conic, &type) != 0) return failed(202, 2);
  if (type != 248) return failed(27, 3);
  const int32_t steps[3] = {4, 19, 5};
  if (const int32_t step = pipe_surface(given, placement, mclass, spine, radius, px, &surface, &made, &st, steps, 2, 27))
    return failed(st, step);
  bool reversed = false;
  if (*mclass >= 1 && *mclass <= 4) {
    int32_t kind = 0, frame = 0, record = 0, words = 0;
    if (adrcan(&conic, &kind, &frame, &record, &words) != 1) return failed(27, 6);
    kov::gen::Circle c;
    // Both signs of kind 1 denote a circle; other conics are refused because a torus cannot
    // describe their tube.
    if (std::abs(kind) != 1 || !kov::gen::circle_of(conic, &c)) return failed(27, 7);
    double e[6];
    if (tmnext(&conic, e, &st) != 0) return failed(27, 7);
    const V3 centre = placed(placement, *mclass, c.centre), start = placed(placement, *mclass, {e[0], e[1], e[2]});
    // The arc's axis: the normal of its plane the way it turns, turned by
    // the placement and reversed under a mirror.
    V3 axis = unit(c.t2 < c.t1 ? V3{-c.normal[0], -c.normal[1], -c.normal[2]} : c.normal);
    if (*mclass != 1) {
      // The tip of the axis is placed as a point and the placed centre subtracted, which removes
      // the translation; unit removes any scale.
      axis = unit(sub(placed(placement, *mclass, axpy(1.0, axis, c.centre)), centre));
      // A mirror carries the axis vector along but flips the sense of rotation about it. An arc
      // from x to y has axis +z; under z -> -z the tip lands on -z while the arc still turns from
      // x to y, so the axis must go back to +z.
      if (mixed < 0.0) axis = {-axis[0], -axis[1], -axis[2]};
    }
    int32_t address = 0, nu = 0, nv = 0;
    if (adrsur(&surface, &words, &address, &nu, &nv) != 1) return failed(27, 8);
    // The start iso-curve of the surface (the tube circle at the arc's
    // start): its point farthest from the arc's centre is the reference
    // point of the torus.
    std::vector<V3> iso;
    // 36 is what remains when areiso refuses or gives fewer than two points, unless iso_scratch
    // has changed it. Code 36 is reported as step 16, anything else as step 17, with 202 turned
    // into 27.
    int32_t code = 36;
    if (!start_iso(&surface, table, &iso, &code)) return failed(code == 202 ? 27 : code, code == 36 ? 16 : 17);
    std::size_t far = 0;
    // The strict comparison keeps the first of equally distant points, so a closing point that
    // repeats the first one does not replace it.
    for (std::size_t i = 1; i < iso.size(); ++i)
      if (length(sub(iso[i], centre)) > length(sub(iso[far], centre))) far = i;
    const V3 p = iso[far];
    // For an arc of radius 10 and a tube of radius 2 the tube circle lies between 8 and 12 from
    // the centre: p is at 12, major is 10 and minor is 2.
    const double major = length(sub(start, centre)), minor = length(sub(start, p));
    if (!kov::gen::record_of(&surface, 51).found()) {
      // Layout of the torus's 16 words: 1-3 the centre, 4 the tube radius, 5 the arc radius, 6-8
      // the axis, 9-11 the reference point, 12 and 13 the range along the arc, 14 and 15 the range
      // around the tube. The arc range starts at 0 and takes the absolute sweep because the axis
      // already carries the direction of turn.
      double description[16] = {};
      const int16_t lead[4] = {kTorusForm, 0, 0, 0};
      std::memcpy(description, lead, sizeof lead);
      for (int k = 0; k < 3; ++k) description[1 + k] = centre[k], description[6 + k] = axis[k], description[9 + k] = p[k];
      description[4] = minor;
      description[5] = major;
      description[12] = 0.0;
      description[13] = std::fabs(c.t2 - c.t1);
      description[14] = 0.0;
      description[15] = kTwoPi;
      const int32_t kind51 = 51, n = 16, flag = 0;
      int32_t at = 0;
      if (ajodes(&surface, &kind51, &n, description, &flag, &at, &st) != 0) return failed(27, 9);
    }
    // The tube's second parameter must turn about the arc's tangent the
    // way the arc runs; otherwise the surface's patches are reversed.
    const V3 rel = sub(p, centre);
    // Removing the part of rel along the axis leaves the direction in the arc's plane; major times
    // d then leads from the centre to the centre of the tube circle.
    const V3 d = unit(axpy(-kov::gen::dot(rel, axis), axis, rel));
    const V3 tube = axpy(major, d, centre);
    // The neighbours of p give the tangent of the tube circle by a chord. At either end of the
    // list the missing neighbour is replaced by p itself, so no index runs out of range.
    const std::size_t before = far == 0 ? 0 : far - 1, after = far + 1 < iso.size() ? far + 1 : far;
    const V3 dv = unit(sub(iso[after], iso[before]));
    // cross(axis, d) is the arc's tangent at its start. With axis z, d = x and p outside the tube
    // centre, the tangent is y: if the samples pass p towards +z, x cross z is -y, the product is
    // -1 and the patches stay; towards -z it is +1 and they are reversed.
    if (kov::gen::dot(cross(unit(sub(p, tube)), dv), cross(axis, d)) > 0.0) {
      int32_t length_words = 0, patches = 0, pu = 0, pv = 0;
      adrsur(&surface, &length_words, &patches, &pu, &pv);
      // The scratch table is sized to the surface's whole patch record, since wreobi writes a full
      // reversed copy there before moddes puts it in place of record 2.
      reversal[2] = length_words;
      if (altes(data, &reversal[4], &reversal[2], &reversal[1], &reversal[0]) != 0) return failed(36, 10);
      double* out = kov::legacy_elem(data, reversal[1]);
      if (wreobi(kov::legacy_elem(data, patches), &length_words, out, &st) != 0) return failed(st, 11);
      const int32_t kind2 = 2, flag = 0;
      int32_t at = 0;
      if (moddes(&surface, &kind2, &length_words, out, &flag, &at, &st) != 0) return failed(st, 12);
      reversed = true;
    }
  }
  // Side 2 stands for a tube that closes on itself and is cut into four faces; any other value
  // gives two faces.
  const int32_t k = *side != 2 ? 2 : 4, w = *side != 2 ? 1 : 0;
  if (prfto1(&k, &w, &surface, curves, &nc, faces, &st) != 0) return failed(st, 13);
  // Reversing the patches exchanges the two halves of each end circle. prxpip gathers slots 0 and
  // 2 in one list and 1 and 3 in the other, so the swap keeps each list on the same half along the
  // spine.
  if (reversed && nc == 6) {
    std::swap(curves[0], curves[1]);
    std::swap(curves[2], curves[3]);
  }
  if (!identifiers(curves, nc, curve_ids)) return failed(27, 14);
  if (!identifiers(faces, k, face_ids)) return failed(27, 15);
  release();
  *curve_count = nc;
  *face_count = k;
  return 0;
}

// Chooses the face builder for one spine element. The exact builders are used only when the flag
// in pd allows it and the element is a line or a circle; everything else that is accepted goes to
// prfpip.
int32_t prxpmn(const int32_t* given, const int32_t* side, const double* placement, const int32_t* mclass,
               const int32_t* spine, const double* radius, const double* px, const unsigned char* pd, int32_t* curves,
               int32_t* curve_count, int32_t* faces, int32_t* face_count, int32_t* status) {
  *status = 0;
  *curve_count = *face_count = 0;
  auto failed = [&](int32_t code, int32_t step) { return kov::gen::report(status, code, step, "PRXPMN; "); };
  int32_t element = 0, st = 0, type = 0, subtype = 0;
  if (giucnz(spine, &element, &st) != 0) return failed(27, 1);
  lectyp(&element, &type, &subtype);
  if (type == 232) type = subtype;
  const bool exact = (pd[0] & 1) != 0;
  // The builder's own edge count stays in this local. The caller is told 4, or 0 for side 2,
  // because it reads only the four end-circle slots.
  int32_t nc = 0;
  if (exact && (type == 2 || type == 246)) {
    if (prfpdr(given, placement, mclass, spine, radius, px, curves, &nc, faces, face_count, &st) != 0)
      return failed(st, 2);
  } else {
    if (type != 246 && type != 2 && type != 248 && type != 3 && type != 247) return failed(27, 7);
    bool circle = false;
    if (exact) {
      int32_t geometry = element, t = type;
      // A type 3 wire must be followed to its first element to learn whether it is a circle. If
      // the chain leads to something other than type 248, circle stays false and prfpip takes
      // over.
      if (type == 3 && chained(element, 3, &geometry, &t) != 0) return failed(202, 3);
      if (t == 248) {
        int32_t kind = 0, frame = 0, record = 0, words = 0;
        if (adrcan(&geometry, &kind, &frame, &record, &words) != 1) return failed(27, 4);
        circle = kind == 1 || kind == -1;
      }
    }
    if (circle) {
      if (prfpic(given, side, placement, mclass, spine, radius, px, curves, &nc, faces, face_count, &st) != 0)
        return failed(st, 5);
    } else if (prfpip(given, side, placement, mclass, spine, radius, px, pd, curves, &nc, faces, face_count, &st) !=
               0) {
      return failed(st, 6);
    }
  }
  *curve_count = *side != 2 ? 4 : 0;
  return 0;
}

// Generates the solid of a pipe node in a fixed order: decode the spine, orient its curves, derive
// the pipe data, build the lateral faces, pass the end edges to prxchn, add the end faces, and
// finish the volume. The status tells success from failure, and result stays 0 until finish sets
// it.
int32_t prxpip(const int32_t* node_id, const int32_t* descriptor, const double* placement, const int32_t* mclass,
               int32_t* result, int32_t* status) {
  *status = 0;
  *result = 0;
  kov::gen::ProfileWalk walk("PRXPIP; ");
  auto failed = [&](int32_t code, int32_t step) { return walk.fail(status, result, code, step); };
  int32_t node = 0, st = 0;
  if (giucnz(node_id, &node, &st) != 0) return failed(27, 1);
  const kov::gen::NodeRecord r = kov::gen::node_record(&node);
  if (!r.found()) return failed(202, 2);
  const double radius = r.real(4);
  // The spine may stay open: the decode is asked for an open chain. The
  // record's word 5 starts with the contour count that the decode reads,
  // so the spine's closure is taken from the decoded chain itself.
  const int32_t selector = 1, open = 1;
  if (walk.decode(node_id, &selector, &open, &st) != 0) return failed(st, 3);
  const int32_t total = walk.total();
  if (total < 1) return failed(23, 3);
  int32_t closed = 0;
  if (walk.closes(&closed) != 0) return failed(27, 3);
  std::vector<int32_t> sizes, ids, senses;
  for (int32_t c = 1; c <= walk.contours(); ++c) sizes.push_back(walk.curves_of(c));
  for (int32_t k = 1; k <= total; ++k) ids.push_back(walk.id(k)), senses.push_back(walk.sense(k));
  // A single curve has no neighbour to agree with and keeps its decoded sense. With several,
  // consen handles their orientation and then each sense is set to 1, both in the walk and in the
  // array that prxpdi reads.
  if (total >= 2) {
    const int32_t groups = walk.contours(), mode = 0;
    if (consen(&groups, sizes.data(), ids.data(), senses.data(), &mode, &st) != 0) return failed(st, 4);
    for (int32_t k = 1; k <= total; ++k) walk.set_sense(k, 1), senses[static_cast<std::size_t>(k - 1)] = 1;
  }
  // The pipe data: four reals, then four an element.
  std::vector<double> pipe_data(4 + 4 * static_cast<std::size_t>(total), 0.0);
  double* px = pipe_data.data();
  unsigned char pd[8] = {};
  if (prxpdi(&radius, &closed, &total, ids.data(), senses.data(), px, pd, &st) != 0) return failed(st, 5);
  // Faces 1 and 2 are the end faces of an open spine.
  const int32_t reserved = closed == 0 ? 2 : 0;
  // The slots must be reserved before any lateral face is added, because set_face fills slots 0
  // and 1 only at the end. Lateral faces are numbered after them: contour 1 gets number 3 on an
  // open spine and 1 on a closed one.
  walk.reserve_faces(reserved);
  std::vector<int32_t> elements(static_cast<std::size_t>(total), 0);
  for (int32_t k = 1; k <= total; ++k) {
    int32_t type = 0;
    if (walk.curve(k, &elements[static_cast<std::size_t>(k - 1)], &type) != 0) return failed(27, 6);
  }
  int32_t expected = 0;
  if (prxmjo(elements.data(), &total, &expected, &st) != 0) return failed(st, 7);
  // Only a single curve that closes on itself has no end circles; a closed spine of several curves
  // still has a circle at each joint.
  const int32_t side = total == 1 && closed == 1 ? 2 : 1;
  std::vector<int32_t> first_ends, second_ends;
  int32_t k = 0;
  for (int32_t contour = 1; contour <= walk.contours(); ++contour) {
    const int32_t n = walk.curves_of(contour);
    walk.start_contour();
    for (int32_t i = 1; i <= n; ++i) {
      ++k;
      kov::gen::Lateral l;
      const int32_t steps[5] = {18, 20, 21, 10, 7};
      if (const int32_t step = walk.prepare(kPipe, kSpineFaces, k, n, 1, descriptor, steps, &l, &st))
        return failed(st, step);
      if (l.type != 248 && l.type != 247 && l.type != 3 && l.type != 2 && l.type != 246) return failed(27, 12);
      kov::gen::CurveFaces out(2);
      int32_t curve_ids[8] = {}, face_ids[4] = {}, nc = 0, nf = 0;
      const int32_t spine = walk.id(k);
      if (prxpmn(&l.surface, &side, placement, mclass, &spine, &radius, px, pd, curve_ids, &nc, face_ids, &nf, &st) !=
          0)
        return failed(st, 11);
      // The builders return identifiers while the walk keeps element numbers, so the faces are
      // converted before they are tracked and added.
      for (int32_t f = 0; f < nf; ++f) giucnz(&face_ids[f], &out.faces[static_cast<std::size_t>(f)], &st);
      out.face_count = nf;
      walk.track(out);
      if (walk.add_faces(out, contour + reserved, kSpineFaces, contour) != 0) return failed(27, 11);
      // Each element adds its start and end half circle to each list. Two elements give start 1,
      // end 1, start 2, end 2, where end 1 and start 2 lie at the shared joint.
      if (nc != 0) {
        first_ends.push_back(curve_ids[0]);
        first_ends.push_back(curve_ids[2]);
        second_ends.push_back(curve_ids[1]);
        second_ends.push_back(curve_ids[3]);
      }
      // The spine curve is erased only after its faces have been built and added, since prxpmn
      // reads it through its identifier.
      if (walk.erase_curve(k) != 0) return failed(27, 13);
    }
    walk.end_contour(0);
  }
  const int32_t ends = static_cast<int32_t>(first_ends.size());
  // One open element gives two entries and has no joint, so it is skipped; two elements give four.
  // On a closed spine, mode 1 tells prxchn that the list is a closed one.
  if (ends >= 3 && ends % 2 == 0) {
    const int32_t mode = closed == 1 ? 1 : 0;
    int32_t step = 14;
    for (std::vector<int32_t>* list : {&first_ends, &second_ends}) {
      std::vector<int32_t> numbers(list->size(), 0);
      for (std::size_t i = 0; i < list->size(); ++i) giucnz(&(*list)[i], &numbers[i], &st);
      if (prxchn(&mode, numbers.data(), &ends, &st) != 0) return failed(st, step);
      // The numbers are turned back into identifiers after prxchn, so the end faces below take
      // their edges from the lists as that call left them.
      for (std::size_t i = 0; i < list->size(); ++i) giurec(&numbers[i], &(*list)[i], &st);
      ++step;
    }
  }
  if (closed == 0) {
    if (first_ends.empty()) return failed(23, 16);
    for (int32_t e = 0; e < 2; ++e) {
      // The fronts of the two lists are the halves of the first circle and the backs those of the
      // last, so each pair bounds one end face.
      const int32_t a = e == 0 ? first_ends.front() : first_ends.back();
      const int32_t b = e == 0 ? second_ends.front() : second_ends.back();
      int32_t face = 0;
      if (prxpfe(&a, &b, &face, &st) != 0) return failed(st, 16);
      if (walk.set_face(e, face, 1 + e, kEndFaces, 1 + e) != 0) return failed(27, 16);
    }
  }
  int32_t flag = 0;
  if (solfrl(descriptor, &flag, &st) != 0) return failed(st, 19);
  if (walk.finish(kPipe, 1, flag, result, &st) != 0) return failed(st, 17);
  // The walk is released only once finish has succeeded; until then a failing step still needs it
  // to refuse the result.
  walk.release();
  return 0;
}
