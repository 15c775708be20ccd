// The moving frame of a sweep: the frame at one end of a centre curve (its
// tangent axis from the curve or from the spine, its reference direction
// from the reference plane), the axis-system element that records it, and
// copies of the profile curves moved from the profile's own axis system
// into that frame.
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <vector>

#include "kov/gmacer.h"
#include "kov/legacy.h"
#include "kov/lxsyscomd.h"
#include "kov/sharedwords.h"
#include "kovcdbentity.h"
#include "kovgeneration.h"
#include "kovgeometry.h"
#include "kovgeometry_axes.h"
#include "kovgeometry_patchwalk.h"
#include "kovlxsystem.h"
#include "kovmaths_core.h"
#include "kovmaths_numeric.h"
#include "kovpending.h"
#include "kovtopology.h"
#include "primitive_records.h"
#include "sweep_curves.h"

using namespace kov::gen::swc;

namespace {

// Computes where a profile stands at one end of a centre curve and puts copies of it there.
// ytswppd leads: it finds the end, has ytswaxc compute the frame and ytswdax record it as an axis
// element, then moves each profile curve and, if asked, re-bases the copies with ytswd2. ytswd1
// and ytswdd are two fixed modes of it. The frame is twelve reals, three axes and then the origin,
// with the tangent axis third, and the functions rely on that order. Until ytswppd succeeds, a
// failure erases the copies and the axis.
constexpr int32_t kNoProjection = 4922;

// The foot of a point on a patchwork surface (within the length tolerance)
// and the two tangents of the surface there: false when it has none.
bool surface_tangents(int32_t surface, const double* p, double* du, double* dv) {
  const int32_t two = 2;
  int32_t address = 0, length = 0;
  if (adres1(&surface, &two, &address, &length) != 0 || length < 1) return false;
  double u = 0.0, v = 0.0, foot[3];
  int32_t iu = 0, iv = 0;
  souper(p, kov::shw::record(address), &u, &v, &iu, &iv, foot, du, dv);
  return iu != 0;
}

// The face of a skin whose support holds the foot (the first one), and
// the two tangents of that support there: a plane's two directions, a
// surface's derivatives. false when no face's support holds it.
bool face_tangents(int32_t skin, const double* foot, int32_t* face, double* du, double* dv) {
  int32_t count = 0;
  lectp0(&skin, &count);
  std::vector<int32_t> faces(static_cast<std::size_t>(std::max(count, 0)));
  if (count > 0) lectp1(&skin, &count, faces.data());
  const double t = kov::gen::tolerance(2);
  for (int32_t f : faces) {
    int32_t support = 0, kind = 0;
    if (recfon(&f, &support, &kind) != 0 || support == 0) continue;
    const int32_t type = real_type(support);
    if (type == kPlane) {
      const int32_t two = 2;
      int32_t address = 0, length = 0;
      if (adres1(&support, &two, &address, &length) != 0 || length < 9) continue;
      const double* g = kov::shw::record(address);
      // The plane record is stored by coordinate: origin in 0, 3, 6, first direction in 1, 4, 7,
      // second in 2, 5, 8, which is why nine reals are required.
      const double a[3] = {g[1], g[4], g[7]}, b[3] = {g[2], g[5], g[8]};
      double nn[3];
      cross(a, b, nn);
      if (!unit(nn)) continue;
      // Signed distance of the foot from the plane; the normal must be a unit vector here, or the
      // tolerance test would scale with its length.
      const double h = (foot[0] - g[0]) * nn[0] + (foot[1] - g[3]) * nn[1] + (foot[2] - g[6]) * nn[2];
      // The negated form also refuses a distance that is not a number. The limits of the face are
      // not looked at, so of two coplanar faces the first listed answers.
      if (!(std::fabs(h) <= t)) continue;
      std::memcpy(du, a, sizeof a);
      std::memcpy(dv, b, sizeof b);
    } else if (type != kSurface || !surface_tangents(support, foot, du, dv)) {
      continue;
    }
    *face = f;
    return true;
  }
  return false;
}

}  // namespace

// Computes the tangent t, the reference direction w and b = w x t at one point of the curve. dir
// and frame are written only at the very end, so a failure leaves them as the caller had them.
int32_t ytswaxc(const int32_t* opt, const int32_t* curve, const int32_t* arc, const double* param, const int32_t* ns,
                const int32_t* spine, const int32_t* sense, const int32_t* ref, double* dir, double* frame,
                int32_t* status) {
  *status = 0;
  namespace gm = kov::gm;
  gm::set(gm::kErrorWord, 0);
  gm::set(gm::kIntCount, 0);
  gm::set(gm::kRealCount, 0);
  gm::set(gm::kTextCount, 0);
  const int32_t o = *opt;
  // opt is read by decimal digits: units 0 means curve and spine are identifiers to resolve, tens
  // 1 takes the tangent from the curve and squares it to a single spine curve, hundreds 1 leaves
  // the normal unsquared. ref is resolved as an identifier in every case.
  const bool ids = o % 10 == 0, separate = (o / 10) % 10 == 1, unorthogonal = (o / 100) % 10 == 1;
  const auto failed = [&](int32_t code, int32_t step) {
    // Code 0 defers to the shared error word: 200 and 201 become 7, anything else 1997, including
    // the 202 set for a short plane record.
    if (code == 0) {
      const int32_t word = gm::get(gm::kErrorWord);
      code = word == 200 || word == 201 ? 7 : 1997;
    }
    *status = code;
    const int32_t diag = step + 100 * code;
    bftier(&diag, "YTSWAXC POSITIONNE TRIEDRE COURANT SWEEP;", 41);
    return 0;
  };
  const auto element = [&](int32_t v, int32_t* e) {
    int32_t st = 0;
    if (!ids) return *e = v, v != 0;
    return giucnz(&v, e, &st) == 0 && *e != 0;
  };
  if (*ns == 0) return failed(4607, 1);
  if (separate && *ns != 1) return failed(4607, 10);
  std::vector<int32_t> spines(static_cast<std::size_t>(*ns), 0);
  for (int32_t k = 0; k < *ns; ++k)
    if (!element(spine[k], &spines[static_cast<std::size_t>(k)])) return failed(14, separate ? 24 : 16);
  int32_t c = 0;
  if (!element(*curve, &c)) return failed(14, 21);
  double p[3] = {0, 0, 0}, d[3] = {0, 0, 0}, t[3] = {0, 0, 0};
  bool own = separate;
  // A curve that is itself one of the spine curves supplies its own tangent, and no foot has to be
  // searched.
  for (int32_t s : spines) own = own || s == c;
  if (own) {
    if (!point_and_derivative(c, *arc, *param, p, d)) return failed(27, 23);
    std::memcpy(t, d, sizeof t);
    if (!unit(t)) return failed(4607, 2);
    if (*sense == -1)
      for (double& x : t) x = -x;
    if (separate) {
      double q[3], s[3];
      if (!point_and_derivative(spines[0], 1, 0.0, q, s) || !unit(s)) return failed(4607, 25);
      // The part of t along the spine is taken out: t = (0.6, 0.8, 0) and s = (1, 0, 0) leave (0,
      // 0.8, 0), normalised to (0, 1, 0). A tangent parallel to the spine leaves nothing to
      // normalise, hence step 26.
      const double along = dot(t, s);
      for (int k = 0; k < 3; ++k) t[k] -= along * s[k];
      if (!unit(t)) return failed(4607, 26);
    }
  } else {
    std::vector<int32_t> senses(spines.size(), 1);
    // Several spine curves may run in mixed directions; sensco gives each a sense, and -1 reverses
    // its tangent below. A single curve keeps sense 1.
    if (*ns >= 2) {
      const double tol = kov::gen::tolerance(1);
      int32_t st = 0;
      if (sensco(spines.data(), ns, senses.data(), &tol, &st) != 0 || st != 0) return failed(4917, 17);
    }
    if (!point_and_derivative(c, *arc, *param, p, d)) return failed(27, 18);
    // The foot on the spine curves: the first whose limits hold it.
    bool on = false;
    double best = INFINITY;
    for (std::size_t k = 0; k < spines.size(); ++k) {
      int32_t a = 0;
      double u = 0.0, f[3], g[3];
      if (!foot_on_curve(spines[k], p, &a, &u, f, g)) return failed(4601, 19);
      const double e[3] = {f[0] - p[0], f[1] - p[1], f[2] - p[2]}, dist = dot(e, e);
      // dist is a squared distance, which is enough for comparing. The nearest foot wins and the
      // strict test keeps the earlier curve on a tie; one spine curve for which foot_on_curve
      // fails ends the whole search.
      if (dist < best) {
        best = dist;
        on = true;
        for (int i = 0; i < 3; ++i) t[i] = senses[k] == -1 ? -g[i] : g[i];
      }
    }
    if (!on) return failed(4119, 20);
  }
  // The reference normal at the point.
  int32_t r = 0;
  {
    int32_t st = 0;
    if (giucnz(ref, &r, &st) != 0 || r == 0) return failed(14, 6);
  }
  double n[3] = {0, 0, 0};
  const int32_t type = real_type(r);
  if (type == kPlane) {
    const int32_t two = 2;
    int32_t address = 0, length = 0;
    if (adres1(&r, &two, &address, &length) != 0 || length < 9) {
      gm::set(gm::kErrorWord, 202);
      return failed(0, 7);
    }
    const double* f = kov::shw::record(address);
    const double u[3] = {f[1], f[4], f[7]}, v[3] = {f[2], f[5], f[8]};
    cross(u, v, n);
  } else if (type == kSurface) {
    // The foot of the point on the surface and its two tangents there.
    double u[3], v[3];
    if (!surface_tangents(r, p, u, v)) return failed(kNoProjection, 8);
    cross(u, v, n);
  } else if (type == kSkin) {
    // The foot of the point on the skin, the face it lies on and the
    // tangents of that face's support there, turned with the skin's
    // orientation at the face.
    const int32_t one = 1, none = 0;
    int32_t count = 0, depth = 0, first = 0, second = 0, error = 0, face = 0;
    double foot[3], fu = 0.0, fv = 0.0, u[3], v[3];
    if (propts(p, &r, &one, &none, &none, &none, &count, &depth, foot, &first, &second, &fu, &fv, &error) != 0 ||
        error != 0 || count < 1 || !face_tangents(r, foot, &face, u, v)) {
      bftier(&error, "PROPTS. PROJ PT/SKIN", 20);
      return failed(kNoProjection, 8);
    }
    int32_t orientation = 1, st = 0;
    if (offvos(&r, &face, &orientation, &st) != 0 || st != 0) return failed(st, 28);
    // Turning one tangent reverses the cross product; turning both would cancel out.
    if (orientation < 0)
      for (double& x : u) x = -x;
    cross(u, v, n);
  } else {
    return failed(0, 27);
  }
  if (!unit(n)) return failed(4607, 9);
  double w[3] = {n[0], n[1], n[2]}, b[3];
  if (!unorthogonal) {
    // Removes the part of the normal along t: n = (0, 0.6, 0.8) and t = (0, 0, 1) leave (0, 0.6,
    // 0), so w = (0, 1, 0). A normal along t leaves no reference direction.
    const double along = dot(n, t);
    for (int k = 0; k < 3; ++k) w[k] = n[k] - along * t[k];
    if (!unit(w)) return failed(4607, 9);
  }
  // This order makes b, w, t right-handed when w is square to t: w = (0, 1, 0) and t = (0, 0, 1)
  // give b = (1, 0, 0). With an unsquared normal b is still square to both.
  cross(w, t, b);
  if (!unit(b)) return failed(4607, 9);
  // dir is the curve's own direction, which can differ from t when the tangent comes from a spine;
  // it is only turned to the same side as t.
  double direction[3] = {d[0], d[1], d[2]};
  if (!unit(direction)) return failed(4607, 2);
  if (dot(direction, t) < 0.0)
    for (double& x : direction) x = -x;
  std::memcpy(dir, direction, sizeof direction);
  std::memcpy(frame, b, sizeof b);
  std::memcpy(frame + 3, w, sizeof w);
  std::memcpy(frame + 6, t, sizeof t);
  std::memcpy(frame + 9, p, sizeof p);
  return 0;
}

int32_t ytswdax(const int32_t* opt, const double* frame, int32_t* axis, int32_t* status) {
  *status = 0;
  *axis = 0;
  char name[8];
  std::memset(name, 0, sizeof name);
  int32_t made = 0, st = 0;
  const auto failed = [&](int32_t code, int32_t step) {
    // An axis created before a later step fails is erased, so a failure returns axis 0. Code 0
    // becomes 27 below, since a call can fail without setting st.
    if (made != 0) {
      int32_t e = 0, s = 0;
      const int32_t context = 0;
      if (giucnz(&made, &e, &s) == 0) gieras(&context, &e, &s);
    }
    *axis = 0;
    *status = code != 0 ? code : 27;
    const int32_t diag = step + 100 * *status;
    bftier(&diag, "YTSWDAX;", 8);
    return 0;
  };
  int32_t e1 = 0, e2 = 0, e3 = 0;
  if (girenv(&e1, &e2, &e3, &st) != 0 || st != 0) return failed(st, 1);
  if (e2 == 1) {
    const int32_t off = 0;
    if (gicaxm(&off, &st) == 1) return failed(st, 2);
  }
  // This exit leaves axis at 0 with status 0, so a zero axis alone does not mean failure.
  if (e1 == 1 && gictem(&st) == 1) return 0;
  const int32_t four = 4;
  if (gcwaxs(name, frame + 9, frame, frame + 3, &four, &made, &st, 8) != 0 || st != 0 || made == 0)
    return failed(st, 4);
  if (e2 == 1) {
    const int32_t on = 1;
    if (gicaxm(&on, &st) == 1) return failed(st, 5);
  }
  // made is an identifier; a units digit other than 0 asks for the element number instead.
  if (*opt % 10 == 0) {
    *axis = made;
  } else {
    if (giucnz(&made, axis, &st) != 0) return failed(14, 6);
  }
  return 0;
}

int32_t ytswppd(const int32_t* mode, const int32_t* ref, const int32_t* place, const int32_t* curve,
                const int32_t* side, const int32_t* np, const int32_t* prof, const int32_t* ns, const int32_t* spine,
                int32_t* out, int32_t* axis, int32_t* status) {
  // Units 1 re-bases the copies, tens 1 asks ytswaxc for the tangent squared to a single spine
  // curve, and hundreds sets how failures are reported. With hundreds 2, status must have room for
  // two values.
  const int32_t m = *mode, reporting = (m / 100) % 10;
  const int32_t n = *np > 0 ? *np : 0;
  for (int32_t k = 0; k < n; ++k) out[k] = 0;
  status[0] = 0;
  if (reporting == 2) status[1] = 0;
  *axis = 0;
  int32_t made_axis = 0;
  std::vector<int32_t> copies(static_cast<std::size_t>(n), 0);
  // c: the status a called routine returned; r: the status set here.
  int32_t c = 0;
  const auto failed = [&](int32_t r, int32_t step) {
    for (int32_t id : copies) erase_id(id);
    for (int32_t k = 0; k < n; ++k) out[k] = 0;
    erase_id(made_axis);
    *axis = 0;
    // Reporting 0 returns the code chosen here; otherwise it is the called routine's status, or
    // 3999 when there is none. If ytswaxc gives 4922, reporting 0 returns 472, 1 returns 4922, and
    // 2 returns 4922 with 472 in status[1].
    int32_t shown = r;
    if (reporting == 0) {
      status[0] = shown = r != 0 ? r : 23;
    } else {
      status[0] = shown = c != 0 ? c : 3999;
      if (reporting == 2) status[1] = r;
    }
    const int32_t diag = step + 100 * shown;
    bftier(&diag, "YTSWD1", 6);
    return 0;
  };
  int32_t e = 0, st = 0;
  if (giucnz(curve, &e, &st) != 0) return c = st, failed(14, 1);
  if (e == 0) return failed(27, 3);
  const int32_t g = geometry_of(e);
  if (g == 0) return failed(202, 2);
  int32_t arc = 0;
  double t = 0.0;
  if (const int32_t step = end_location(g, *side, &arc, &t)) return failed(202, step);
  const int32_t option = (m / 10) % 10 == 1 ? 10 : 0;
  double dir[3], frame[12];
  // side serves twice: it picks the end in end_location and is passed here as the sense, where -1
  // reverses a tangent taken from the curve itself.
  ytswaxc(&option, curve, &arc, &t, ns, spine, side, ref, dir, frame, &st);
  if (st != 0) {
    c = st;
    return failed(st == 4922 ? 472 : st == 4119 ? 245 : 27, 7);
  }
  const int32_t zero = 0;
  ytswdax(&zero, frame, &made_axis, &st);
  if (st != 0) return c = st, failed(27, 11);
  int32_t p = 0;
  if (giucnz(place, &p, &st) != 0 || p == 0) return c = st, failed(14, 8);
  const int32_t two = 2;
  int32_t address = 0, length = 0;
  if (adres1(&p, &two, &address, &length) != 0 || length < 12) return failed(202, 9);
  double own[12], inverse[12], placing[12];
  std::memcpy(own, kov::shw::record(address), sizeof own);
  int32_t singular = 0;
  // The profile's axis system must be invertible because its placement is undone before the new
  // one is applied; a point at the profile's own origin lands on the end point of the centre
  // curve.
  inmat3(own, inverse, &singular);
  if (singular != 0) return failed(27, 12);
  // The profile's own axes undone first, the frame applied second.
  fmat4(inverse, frame, placing);
  for (int32_t k = 0; k < n; ++k) {
    int32_t pe = 0, copy = 0;
    if (giucnz(&prof[k], &pe, &st) != 0 || pe == 0) return c = st, failed(14, 14);
    if (dplccv(&pe, placing, &copy, &st) != 0 || st != 0) return failed(st != 0 ? st : 27, 15);
    // Without an identifier the copy is not in copies and failed cannot reach it, so it is erased
    // here by its element number.
    if (giurec(&copy, &copies[static_cast<std::size_t>(k)], &st) != 0) {
      int32_t s = 0;
      mbueff(&copy, &s);
      return failed(14, 16);
    }
  }
  if (m % 10 == 1) {
    ytswd2(&n, copies.data(), &made_axis, out, &st);
    // On failure ytswd2 has erased the curves it made but not the copies, which failed then
    // removes.
    if (st != 0) return failed(st, 17);
    // The re-based curves stand for the copies, which go unless they are
    // the re-based curves themselves.
    for (int32_t k = 0; k < n; ++k)
      if (out[k] != copies[static_cast<std::size_t>(k)]) erase_id(copies[static_cast<std::size_t>(k)]);
  } else {
    for (int32_t k = 0; k < n; ++k) out[k] = copies[static_cast<std::size_t>(k)];
  }
  *axis = made_axis;
  return 0;
}

int32_t ytswd1(const int32_t* ref, const int32_t* place, const int32_t* curve, const int32_t* side, const int32_t* np,
               const int32_t* prof, const int32_t* ns, const int32_t* spine, int32_t* out, int32_t* axis,
               int32_t* status) {
  // Mode 1 gives re-based curves and writes a single status value.
  const int32_t one = 1;
  return ytswppd(&one, ref, place, curve, side, np, prof, ns, spine, out, axis, status);
}

int32_t ytswdd(const int32_t* ref, const int32_t* place, const int32_t* curve, const int32_t* side, const int32_t* np,
               const int32_t* prof, const int32_t* ns, const int32_t* spine, int32_t* out, int32_t* axis,
               int32_t* status) {
  // Mode 0 returns the moved copies without re-basing, with the same reporting as ytswd1.
  const int32_t zero = 0;
  return ytswppd(&zero, ref, place, curve, side, np, prof, ns, spine, out, axis, status);
}
