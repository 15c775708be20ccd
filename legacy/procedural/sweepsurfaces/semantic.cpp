// Semantic analysis of a sweep-surface request: tangent continuity of the
// spine, and for the classes that sweep against a reference surface,
// whether the reference curve lies on that surface.
#include "kov/kovcurves.h"
#include "kovcdbentity.h"
#include "kovgeometry.h"
#include "kovlxmaths.h"
#include "kovlxsystem.h"
#include "kovsweepsurfaces.h"
#include "sweep_internal.h"

using namespace kov::sw;

namespace {

// One row of the table of classes that get the curve-on-surface test. The kind and syntax class
// select the row, and the two roles tell which reference entries hold the curve and the surface.
struct SurfaceClass {
  int32_t kind, cls, curve_role, surface_role;
};
// A pair absent from this table ends the analysis right after the spine tests, with the flag still
// kNo. The surface is role 6 in every row; the curve role varies, for example 3 for kSegment class
// 13 and 4 for class 14.
constexpr SurfaceClass kSurfaceClasses[] = {
    {kFillet, 2, 2, 6}, {kCircle, 9, 2, 6}, {kSegment, 11, 2, 6}, {kSegment, 12, 2, 6},
    {kSegment, 13, 3, 6}, {kSegment, 14, 4, 6},
};

int32_t semantic_failure(int32_t status) { return trace_pair("ANALYSE SEMANTIQUE;", "S2MSMA;", status); }

// First entry of a role over the whole pile: its identifier and element.
int32_t first_of_role(int32_t pile, int32_t count, int32_t role, int32_t* id, int32_t* element, int32_t* status) {
  int32_t buffer[16], bounds[2] = {1, count}, pos[2] = {0, 0}, st = 0;
  const int32_t column = 2;
  // An empty pile is not searched: it counts as result 1, the absent role, and so ends in status
  // 196 like a role that is not found.
  const int32_t r = count < 1 ? 1 : ri4pil(&pile, buffer, &column, &role, bounds, pos, &st);
  if (r == 2) return kov::fail_quietly(status, 199);
  if (r == 1) {
    params({0, pile});
    return kov::fail_quietly(status, 196);
  }
  *id = buffer[0];
  int32_t type = 0, subtype = 0, n = 0;
  return giucn1(id, element, &type, &subtype, &n, status);
}

// True when every sample of the curve lies within the length tolerance of
// its first point.
bool degenerate_curve(int32_t crv, int32_t range) {
  const int32_t three = 3;
  // The tolerance is squared because cadis is compared as a squared distance, here and in the
  // sampling of s2msma.
  const double bound = tol(1) * tol(1);
  double first[3] = {0.0, 0.0, 0.0};
  // Seventeen samples from u = 0 to u = 1, both ends included. A closed spine returns to its first
  // point at u = 1 but is told apart by the samples between.
  for (int32_t j = 0; j <= 16; ++j) {
    const double u = j / 16.0;
    int32_t arc = 0;
    double local = 0.0, p[3];
    propan(at(range), &u, &arc, &local);
    coutap(at(crv), &arc, &local, p);
    if (j == 0) {
      for (int k = 0; k < 3; ++k) first[k] = p[k];
    } else if (!(cadis(p, first, &three) <= bound)) {
      // The negated comparison also leads here when the distance is not a number, so such a curve
      // counts as not degenerate.
      return false;
    }
  }
  return true;
}

}  // namespace

int32_t s2msma(const int32_t* profile, const int32_t* reference, const int32_t* kind, const int32_t* cls,
               int8_t* flag, int32_t* status) {
  (void)profile;
  *status = 0;
  *flag = kNo;
  kov::gm::set(kov::gm::kErrorWord, 0);
  kov::gm::set(kov::gm::kIntCount, 0);
  for (int k = 0; k < 5; ++k) kov::gm::set(kov::gm::kIntFirst + k, 0);
  int32_t handle = 0;
  // Failures leave through this lambda so that the work table, once allocated, is released before
  // the status is traced.
  auto fail = [&](int32_t s) {
    if (handle != 0) detes(&handle);
    *status = s;
    return semantic_failure(s);
  };
  int32_t length = 0, count = 0;
  if (infpil(reference, &length, &count) == 1) return fail(199);
  int32_t spine_id = 0, spine = 0;
  if (first_of_role(*reference, count, 1, &spine_id, &spine, status) == 1) return fail(*status);
  int32_t elrec = 0, crv = 0, range = 0, ana = 0, st = 0;
  if (adrspn(&spine, &elrec, &crv, &range, &ana, &st) == 1) return fail(7);
  // A spine that stays within the length tolerance of its start has no
  // tangent to sweep along: it is refused as a spine without a continuous
  // tangent, before any section is computed.
  if (degenerate_curve(crv, range)) {
    params({spine_id});
    return fail(4101);
  }
  if (ana != 0) {
    int32_t n1 = 0, n2 = 0, closed = 0;
    const double bound = tol(1), angle = tol(10);
    dictgt(at(range), at(ana), &bound, &angle, &n1, &n2, &closed);
    // Only n2 refuses the spine; n1 is ignored here, while s2mini reports either of them.
    if (n2 > 0) {
      params({spine_id});
      return fail(4101);
    }
  }
  const SurfaceClass* sc = nullptr;
  for (const SurfaceClass& c : kSurfaceClasses)
    if (c.kind == *kind && c.cls == *cls) sc = &c;
  if (!sc) return 0;
  int32_t curve_id = 0, curve = 0, surface_id = 0, surface = 0;
  if (first_of_role(*reference, count, sc->curve_role, &curve_id, &curve, status) == 1) return fail(*status);
  if (first_of_role(*reference, count, sc->surface_role, &surface_id, &surface, status) == 1) return fail(*status);
  // Set before the test so that a final 4124 names the curve, then the surface. The 4116 of a
  // fillet replaces them in the opposite order.
  params({curve_id, surface_id});
  *flag = kYes;
  int32_t face[6] = {0, 0, 0, 0, 0, 0};
  // A result of 1 settles the question with the flag at kYes. Otherwise a fillet is refused, and
  // the other kinds are decided by sampling the curve.
  if (adfare(&curve, &surface, face) != 1) {
    if (*kind == kFillet) {
      params({surface_id, curve_id});
      return fail(4116);
    }
    if (adrspn(&curve, &elrec, &crv, &range, &ana, &st) == 1) return fail(7);
    int32_t surfrec = 0, secondary = 0;
    const double* record = nullptr;
    // A surface gives its own record. Anything else is accepted for a circle only, as a plane
    // whose patch is built in a temporary table that must live until the sampling ends.
    if (adrsu5(&surface, &surfrec, &secondary) == 1) {
      record = at(surfrec);
    } else if (*kind == kCircle) {
      int32_t word = 0, frame = 0;
      if (adrpln(&surface, &word, &frame) != 1) return fail(1994);
      int32_t type = 3, fifty = 50, index = 0;
      if (altes(data, &type, &fifty, &index, &handle) == 1) return fail(36);
      palpos(at(frame), &data[index - 1]);
      record = &data[index - 1];
    } else {
      return fail(1994);
    }
    *flag = kNo;
    bool on = true;
    // Each pass adds the midpoints of the previous one: 1/2, then 1/4 and 3/4, then 1/8, 3/8, 5/8
    // and 7/8. Up to n = 32 this makes 31 distinct parameters, none repeated, and the ends 0 and 1
    // are not tested. The first miss stops both loops.
    for (int32_t n = 2; n <= 32 && on; n *= 2) {
      for (int32_t j = 1; j <= n / 2 && on; ++j) {
        const double u = (2.0 * j - 1.0) / n;
        int32_t arc = 0;
        double local = 0.0, p[3], q[3], pu = 0.0, pv = 0.0;
        int32_t found = 0;
        propan(at(range), &u, &arc, &local);
        coutap(at(crv), &arc, &local, p);
        souper(p, record, q, &pu, &pv, &found);
        const int32_t three = 3;
        if (found == 0 || cadis(p, q, &three) > tol(1) * tol(1)) on = false;
      }
    }
    if (on) *flag = kYes;
  }
  if (handle != 0) detes(&handle);
  // For these two classes a curve lying on the surface is an error; the other classes of the table
  // return normally with the flag at kYes.
  if (yes(*flag) && ((*kind == kSegment && *cls == 11) || (*kind == kCircle && *cls == 9))) return fail(4124);
  return 0;
}
