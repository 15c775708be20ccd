// Draft cones and the isocline curves of the exact cylinders and cones:
// their starting curves patch by patch, the curves connected from them
// and the point records of those curves.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <map>
#include <vector>

#include "kov/fail.h"
#include "kov/lxsyscomd.h"
#include "kov/kovcurves.h"
#include "kov/window.h"
#include "geo_internal.h"
#include "kovcdbentity.h"
#include "kovgeometry.h"
#include "kovgeometry_isoclines.h"
#include "kovgeometry_surfacecurves.h"
#include "kovlxsystem.h"
#include "kovlxsystem_tables.h"

using namespace kov::geo;

namespace {

// Computes isoclines, the generators of an exact cylinder or cone along which the surface normal
// makes a given angle with a draft direction, and keeps the draft cones, starting curves and curve
// sets under integer handles. wsrfcc is called patch by patch and puts one piece per isocline into
// the caller's table, remembering it in starts(). wsconca then joins pieces end to end into
// surface curves and stores them as a set. yscrer and yscrir read that set, wsclare turns one of
// its curves into a point record whose length ypulon gives, and yscend closes the set.
constexpr int32_t kConeToken = 0x54000000, kSetToken = 0x55000000;
constexpr int32_t kNoCone = 4812, kNoSurface = 4812, kNoRoomHere = 36, kNoSuch = 27;
constexpr int32_t kExact = 51;
constexpr int16_t kCylinder = 7, kCone = 9;

using V3 = std::array<double, 3>;
V3 add(V3 a, V3 b) { return {a[0] + b[0], a[1] + b[1], a[2] + b[2]}; }
V3 sub(V3 a, V3 b) { return {a[0] - b[0], a[1] - b[1], a[2] - b[2]}; }
V3 mul(double k, V3 a) { return {k * a[0], k * a[1], k * a[2]}; }
double dot(V3 a, V3 b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }
V3 cross(V3 a, V3 b) { return {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]}; }
V3 unit(V3 a) {
  // A zero vector comes back unchanged instead of being divided by its zero length, so a caller
  // gets a unit vector only from a nonzero one.
  const double n = std::sqrt(dot(a, a));
  return n > 0 ? mul(1.0 / n, a) : a;
}

// make_draft_cone stores the direction at unit length and the angle as given. wsrfcc does not look
// here: it takes the direction and the cosine from its own array argument.
struct DraftCone {
  V3 direction;
  double angle;
};
std::map<int32_t, DraftCone>& cones() {
  static std::map<int32_t, DraftCone> c;
  return c;
}
// Incremented before use and never reset, so a closed handle's number is not handed out again and
// the first cone is 0x54000001. No handle is 0, which yscend relies on to mean "no set".
int32_t next_cone = 0, next_set = 0;

// The set owns its curves: yscend ends them together with the set, so a curve handle obtained
// through yscrir is good only while the set is open.
struct CurveSet {
  int32_t surface = 0;
  std::vector<int32_t> curves;
};
std::map<int32_t, CurveSet>& sets() {
  static std::map<int32_t, CurveSet> s;
  return s;
}
// The starting curves made for each surface and not yet connected.
std::map<int32_t, std::vector<int32_t>>& starts() {
  static std::map<int32_t, std::vector<int32_t>> s;
  return s;
}

// The exact cylinder or cone of a surface element: c1 + s (c2 - c1) +
// r(s) (cos a x + sin a y), a = a1 + (a2 - a1) t, its patchwork's rows
// (along s) and columns (along t).
struct Revolved {
  V3 c1, c2, x, y;
  double r1, r2, a1, a2;
  int rows, columns;
  V3 at(double s, double t) const {
    const double a = a1 + (a2 - a1) * t, r = r1 + (r2 - r1) * s;
    return add(add(c1, mul(s, sub(c2, c1))), add(mul(r * std::cos(a), x), mul(r * std::sin(a), y)));
  }
  // The unit normal (the s derivative across the t derivative) at angle a.
  V3 normal(double a) const {
    // e is the radial direction at angle a and de its derivative by a. The result does not depend
    // on s, so the normal is constant along a generator; this is why an isocline here is a whole
    // generator.
    const V3 e = add(mul(std::cos(a), x), mul(std::sin(a), y));
    const V3 de = add(mul(-std::sin(a), x), mul(std::cos(a), y));
    const V3 ds = add(sub(c2, c1), mul(r2 - r1, e));
    // The sign follows the direction in which t turns, since de is taken by the angle and not by
    // t. With the axis along z, x = (1, 0, 0), a = 0 and a2 > a1, a cylinder gives z x y = (-1, 0,
    // 0), a normal towards the axis.
    return unit(mul(a2 > a1 ? 1.0 : -1.0, cross(ds, de)));
  }
};

bool patch_counts(int32_t surface, int* rows, int* columns) {
  Record p;
  if (!surface_of(surface, &p)) return false;
  const auto h = kov::curves::header(p.words, 1);
  *rows = h.f1, *columns = h.f2;
  return *rows >= 1 && *columns >= 1;
}

// Reads the exact description in record 51, which must have at least 14 words. The rows and
// columns come from the patchwork record and are already written when a later check answers false.
bool revolved(int32_t surface, Revolved* f) {
  Record e;
  if (!patch_counts(surface, &f->rows, &f->columns) || !record_of(surface, kExact, &e) || e.length < 14) return false;
  const int16_t code = kov::curves::header(e.words, 1).f1;
  if (code != kCylinder && code != kCone) return false;
  const double* w = e.words;
  f->c1 = {w[1], w[2], w[3]}, f->c2 = {w[4], w[5], w[6]}, f->x = {w[9], w[10], w[11]};
  f->r1 = w[7], f->r2 = w[8], f->a1 = w[12], f->a2 = w[13];
  // Axis across x completes a right-handed frame, so angles grow counterclockwise when seen
  // against the direction from c1 to c2.
  f->y = cross(unit(sub(f->c2, f->c1)), f->x);
  return true;
}

// The parameters t in [0, 1] where the normal meets the cone: the sign
// changes of n . d - cos b over a fine sampling, refined by bisection, and
// the samples where it vanishes.
std::vector<double> isocline_angles(const Revolved& f, const V3& d, double cosb) {
  // With d and the normal at unit length the dot product is the cosine of the angle between them,
  // so g is zero on the cone and positive where the normal is nearer to d.
  auto g = [&](double t) { return dot(f.normal(f.a1 + (f.a2 - f.a1) * t), d) - cosb; };
  constexpr int kSamples = 4096;
  constexpr double kZero = 1e-12;
  std::vector<double> roots;
  double t0 = 0.0, g0 = g(0.0);
  if (std::fabs(g0) <= kZero) roots.push_back(0.0);
  for (int k = 1; k <= kSamples; ++k) {
    const double t1 = static_cast<double>(k) / kSamples, g1 = g(t1);
    if (std::fabs(g1) <= kZero) {
      roots.push_back(t1);
    } else if (std::fabs(g0) > kZero && (g0 < 0) != (g1 < 0)) {
      double lo = t0, hi = t1, glo = g0;
      for (int it = 0; it < 80; ++it) {
        const double mid = 0.5 * (lo + hi), gm = g(mid);
        // glo keeps the sign found at lo, so the sign change stays between lo and hi. Eighty
        // halvings of an interval of 1/4096 go beyond what a double can resolve.
        if ((gm < 0) == (glo < 0)) lo = mid, glo = gm;
        else hi = mid;
      }
      roots.push_back(0.5 * (lo + hi));
    }
    t0 = t1, g0 = g1;
  }
  return roots;
}

// The surface point of (u, v) on patch (i, j) of an exact surface.
V3 patch_point(const Revolved& f, int32_t i, int32_t j, double u, double v) {
  // Patch numbers are 1-based and local u and v run from 0 to 1. With 2 rows, i = 2 and u = 0.5
  // give s = (2 - 1 + 0.5) / 2 = 0.75.
  return f.at((i - 1 + u) / f.rows, (j - 1 + v) / f.columns);
}

// The (u, v) points of a piece (yscrad kind 1).
std::vector<double> piece_points(int32_t piece) {
  int32_t n = 0, address = 0, st = 0;
  const int32_t one = 1;
  if (yscrad(&piece, &one, &n, &address, &st) != 0 || n < 1) return {};
  const double* p = reinterpret_cast<const double*>(kov::from_legacy(address));
  return std::vector<double>(p, p + 2 * n);
}
// Works on the stored points themselves, so later calls of piece_points and piece_ends see the new
// order. Each u is swapped together with its v.
void reverse_piece(int32_t piece) {
  int32_t n = 0, address = 0, st = 0;
  const int32_t one = 1;
  if (yscrad(&piece, &one, &n, &address, &st) != 0) return;
  double* p = reinterpret_cast<double*>(kov::from_legacy(address));
  for (int32_t a = 0, b = n - 1; a < b; ++a, --b) std::swap(p[2 * a], p[2 * b]), std::swap(p[2 * a + 1], p[2 * b + 1]);
}
std::array<int32_t, 2> piece_patch(int32_t piece) {
  int32_t pair[2] = {0, 0}, st = 0;
  const int32_t two = 2;
  yscreb(&piece, &two, pair, &st);
  return {pair[0], pair[1]};
}
// The space ends of a piece on the exact surface.
std::array<V3, 2> piece_ends(const Revolved& f, int32_t piece) {
  const std::vector<double> uv = piece_points(piece);
  const auto pp = piece_patch(piece);
  const std::size_t n = uv.size() / 2;
  return {patch_point(f, pp[0], pp[1], uv[0], uv[1]), patch_point(f, pp[0], pp[1], uv[2 * n - 2], uv[2 * n - 1])};
}

}  // namespace

namespace kov::geo {

int32_t make_draft_cone(const double* direction, double angle) {
  const int32_t handle = kConeToken + ++next_cone;
  cones()[handle] = {unit({direction[0], direction[1], direction[2]}), angle};
  return handle;
}
bool end_draft_cone(int32_t cone) { return cones().erase(cone) == 1; }
int32_t draft_cones_open() { return static_cast<int32_t>(cones().size()); }
int32_t curve_sets_open() { return static_cast<int32_t>(sets().size()); }

}  // namespace kov::geo

int32_t ysrout(const int32_t* cone, int32_t* kind, double* reals, double* angle, int32_t* status) {
  *status = 0;
  auto it = cones().find(*cone);
  if (it == cones().end()) return kov::fail_quietly(status, kNoCone);
  *kind = 1;
  for (int k = 0; k < 3; ++k) reals[k] = it->second.direction[static_cast<std::size_t>(k)];
  *angle = it->second.angle;
  return 0;
}

// Positive where the normal is nearer to the direction than the cone's angle, given unit vectors.
// Words 1 to 3 of cone are the direction and word 4 the cosine; word 0 is not read. Normal and
// direction (0, 0, 1) with cosine 0.5 give 0.5.
int32_t wzrycr(const double* normal, const double* cone, double* value) {
  *value = normal[0] * cone[1] + normal[1] * cone[2] + normal[2] * cone[3] - cone[4];
  return 0;
}
int32_t wcrycr(const double* normal, const double* cone, double* value) { return wzrycr(normal, cone, value); }
int32_t wzrocr(const double* normal, const double* cone, double* value) { return wzrycr(normal, cone, value); }
int32_t wcrocr(const double* normal, const double* cone, double* value) { return wzrycr(normal, cone, value); }

// Adds to the table the isoclines that cross one patch. The caller passes the running count from
// patch to patch; a count of 0 means a new search. A bad patch number gives 4812, a surface that
// is neither an exact cylinder nor an exact cone 3999.
int32_t wsrfcc(const int32_t* surface, const int32_t* patch, const int32_t*, const void*, const void*, const int32_t*,
               const double*, const double* cone, int32_t* count, int32_t* table, int32_t* status) {
  *status = 0;
  int rows = 0, columns = 0;
  if (!patch_counts(*surface, &rows, &columns) || patch[0] < 1 || patch[0] > rows || patch[1] < 1 ||
      patch[1] > columns)
    return kov::fail_quietly(status, kNoSurface);
  Revolved f;
  if (!revolved(*surface, &f)) return refuse_not_served("WSRFCC  ", status);
  // A search that starts again on a surface first releases the starting
  // curves a failed one left unconnected.
  if (*count == 0) {
    for (int32_t p : starts()[*surface]) end_free_piece(p);
    starts().erase(*surface);
  }
  const V3 d = unit({cone[1], cone[2], cone[3]});
  constexpr double kOnSide = 1e-9;
  const double lo = static_cast<double>(patch[1] - 1) / columns, hi = static_cast<double>(patch[1]) / columns;
  for (double t : isocline_angles(f, d, cone[4])) {
    // The roots cover the whole surface and only those in this patch's columns are kept. The slack
    // accepts a root that rounding put just across a side, and the clamp below brings v back into
    // range. With 4 columns, t = 0.25 gives v = 1 in column 1 and v = 0 in column 2.
    if (t < lo - kOnSide || t > hi + kOnSide) continue;
    const double v = std::clamp((t - lo) * columns, 0.0, 1.0);
    // The generator across the patch. Every isocline runs along d x n (n
    // the surface's normal there), so that the part of the surface where
    // the normal comes nearer to the direction lies on the same side of
    // each: on its left, looking down the normal.
    const double a = f.a1 + (f.a2 - f.a1) * t;
    const V3 along = sub(f.at(1.0, t), f.at(0.0, t)), n = f.normal(a);
    const bool down = dot(cross(d, n), along) < 0.0;
    std::vector<double> uv;
    // Five points at constant v, with u from 0 to 1, or from 1 to 0 when the generator runs
    // against d x n. The piece thus spans the patch from side to side and can meet the piece of
    // the next row.
    for (int k = 0; k <= 4; ++k) uv.insert(uv.end(), {down ? 1.0 - k / 4.0 : k / 4.0, v});
    const int32_t piece = free_piece(uv, patch[0], patch[1]);
    if (piece == 0) return kov::fail_quietly(status, kNoRoomHere);
    // Listed before the table insertion, so that a piece whose insertion fails is still released
    // by the next search or by wsconca.
    starts()[*surface].push_back(piece);
    int32_t capacity = 0, st = 0;
    const int32_t one = 1;
    if (yutins(table, &piece, &one, count, &capacity, &st) != 0) return kov::fail_quietly(status, kNoRoomHere);
    ++*count;
  }
  return 0;
}

// Builds chains greedily: each unused piece starts one, which grows at its end and then at its
// start until nothing more meets it. A count of 0 gives an open set without curves.
int32_t wsconca(const int32_t* surface, const int32_t* count, const int32_t* table, const int32_t*,
                const double* tolerances, int32_t* set, int32_t* status) {
  *status = 0;
  *set = 0;
  std::vector<int32_t> pieces(static_cast<std::size_t>(std::max(*count, 0)));
  int32_t st = 0;
  const int32_t first = 1;
  if (*count > 0 && yutrea(table, &first, count, pieces.data(), &st) != 0) return kov::fail_quietly(status, st);
  // Starting curves that the caller took out of its table are released.
  std::vector<int32_t>& made = starts()[*surface];
  for (int32_t p : made)
    if (std::find(pieces.begin(), pieces.end(), p) == pieces.end()) end_free_piece(p);
  made.clear();
  starts().erase(*surface);
  Revolved f;
  // On a surface that is not an exact cylinder or cone the ends cannot be computed, so the joining
  // loop is not entered and each piece becomes a curve of its own.
  const bool exact = revolved(*surface, &f);
  const double tol = tolerances[0];
  auto meet = [&](const V3& a, const V3& b) { return std::sqrt(dot(sub(a, b), sub(a, b))) <= tol; };
  CurveSet cs;
  cs.surface = *surface;
  std::vector<bool> used(pieces.size(), false);
  for (std::size_t k = 0; k < pieces.size(); ++k) {
    if (used[k]) continue;
    used[k] = true;
    std::vector<int32_t> chain{pieces[k]};
    // Pieces joined at the end of the chain, turned where they meet it by
    // their end; then before its start, turned to end there.
    for (const int side : {1, 0}) {
      const int other = 1 - side;
      for (bool grown = exact; grown;) {
        grown = false;
        // Taken anew after each piece is added, because the chain's free end has moved.
        const V3 at = side == 1 ? piece_ends(f, chain.back())[1] : piece_ends(f, chain.front())[0];
        for (std::size_t m = 0; m < pieces.size() && !grown; ++m) {
          if (used[m]) continue;
          const auto e = piece_ends(f, pieces[m]);
          // At the chain's end (side 1) a piece must start at the junction, at its start (side 0)
          // it must end there. e still holds the ends from before the turn, which does no harm:
          // the next test accepts either end.
          if (meet(at, e[side]) && !meet(at, e[other])) reverse_piece(pieces[m]);
          if (!meet(at, e[0]) && !meet(at, e[1])) continue;
          used[m] = true, grown = true;
          if (side == 1)
            chain.push_back(pieces[m]);
          else
            chain.insert(chain.begin(), pieces[m]);
        }
      }
    }
    const int32_t curve = curve_of_pieces(*surface, chain);
    if (curve == 0) {
      // Nothing has been stored in sets() yet, so the curves made so far have to be ended here.
      for (int32_t c : cs.curves) end_surface_curve(c);
      return kov::fail_quietly(status, kNoRoomHere);
    }
    cs.curves.push_back(curve);
  }
  *set = kSetToken + ++next_set;
  sets()[*set] = cs;
  return 0;
}

int32_t wsdscnt(const int32_t*, const int32_t*, const int32_t* set, const double*, const double*, const double*,
                int32_t* status) {
  *status = 0;
  if (sets().find(*set) == sets().end()) return kov::fail_quietly(status, kNoSuch);
  return 0;
}

int32_t yscrer(const int32_t* set, const int32_t* code, int32_t* count, int32_t* status) {
  *status = 0;
  auto it = sets().find(*set);
  // 3 is the one code answered, with the number of curves in the set; another code fails like an
  // unknown set.
  if (it == sets().end() || *code != 3) return kov::fail_quietly(status, kNoSuch);
  *count = static_cast<int32_t>(it->second.curves.size());
  return 0;
}

int32_t yscrir(const int32_t* set, const int32_t* n, const int32_t*, int32_t* curve, int32_t* status) {
  *status = 0;
  auto it = sets().find(*set);
  if (it == sets().end() || *n < 1 || *n > static_cast<int32_t>(it->second.curves.size()))
    return kov::fail_quietly(status, kNoSuch);
  *curve = it->second.curves[static_cast<std::size_t>(*n - 1)];
  return 0;
}

// Writes the curve's points, piece after piece, as x, y, z into record 2 of a new element.
// reference[0] receives that element and reference[1] stays 0.
int32_t wsclare(const int32_t* curve, const int32_t*, const int32_t*, const double*, int32_t* reference,
                int32_t* status) {
  *status = 0;
  reference[0] = reference[1] = 0;
  int32_t support = 0, pieces = 0, st = 0;
  const int32_t four = 4;
  Revolved f;
  if (!surface_curve_support(*curve, &support) || !revolved(support, &f) || yscref(curve, &four, &pieces, &st) != 0)
    return kov::fail_quietly(status, kNoSuch);
  std::vector<double> xyz;
  for (int32_t k = 1; k <= pieces; ++k) {
    int32_t piece = 0;
    const int32_t one = 1;
    if (yscrif(curve, &k, &one, &piece, &st) != 0) return kov::fail_quietly(status, kNoSuch);
    const std::vector<double> uv = piece_points(piece);
    const auto pp = piece_patch(piece);
    for (std::size_t q = 0; q + 1 < uv.size(); q += 2) {
      const V3 p = patch_point(f, pp[0], pp[1], uv[q], uv[q + 1]);
      // Only a piece's first point is compared with the last one written, so a junction appears
      // once. Two joined pieces of 5 points give 9 points, a record of 27 words.
      if (!xyz.empty() && q == 0 && std::fabs(xyz[xyz.size() - 3] - p[0]) + std::fabs(xyz[xyz.size() - 2] - p[1]) +
                                            std::fabs(xyz[xyz.size() - 1] - p[2]) <=
                                        1e-12)
        continue;
      xyz.insert(xyz.end(), p.begin(), p.end());
    }
  }
  const int32_t zero = 0, type = 1, kind = 2, length = static_cast<int32_t>(xyz.size());
  int32_t made = 0;
  if (length == 0 ||
      dftele(&zero, &type, &zero, &zero, &zero, &zero, nullptr, nullptr, &kind, &length, xyz.data(), &made, &st) != 0)
    return kov::fail_quietly(status, kNoRoomHere);
  reference[0] = made;
  return 0;
}

// A handle of 0 or an unknown one also succeeds, and the caller's handle is set to 0, so closing
// twice is harmless.
int32_t yscend(int32_t* set, int32_t* status) {
  *status = 0;
  if (*set == 0) return 0;
  auto it = sets().find(*set);
  if (it != sets().end()) {
    for (int32_t c : it->second.curves) end_surface_curve(c);
    sets().erase(it);
  }
  *set = 0;
  return 0;
}

// The length is in words of record 2, three for each point that wsclare wrote. A missing element
// gives 4501, an element without that record 4510.
int32_t ypulon(const int32_t* reference, int32_t* length, int32_t* status) {
  *status = 0;
  *length = 0;
  if (real_type(reference[0]) == 0) return kov::fail_quietly(status, 4501);
  Record r;
  if (!record_of(reference[0], 2, &r)) return kov::fail_quietly(status, 4510);
  *length = r.length;
  return 0;
}
