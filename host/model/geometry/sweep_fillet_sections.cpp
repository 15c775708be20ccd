// Fillet sections between two patchwork surfaces: the centre of a rolling
// circle offset from each, solved in a section plane, its start on a
// spine, and the circle sections of a march laid out for the assembly.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "kov/kovcurves.h"
#include "kov/legacy.h"
#include "kov/lxsyscomd.h"
#include "kov/sharedwords.h"
#include "kovgeometry.h"
#include "kovgeometry_surface_march.h"
#include "kovlxmaths.h"
#include "kovlxsystem.h"

namespace cv = kov::curves;

namespace {

double dot(const double* a, const double* b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }
// The products go through locals before c is written, so c may be the same array as a or b.
void cross(const double* a, const double* b, double* c) {
  const double x = a[1] * b[2] - a[2] * b[1], y = a[2] * b[0] - a[0] * b[2], z = a[0] * b[1] - a[1] * b[0];
  c[0] = x, c[1] = y, c[2] = z;
}

// Patch numbers i and j count from 1, and adrcar's address is a 1-based word position, hence the
// minus one.
const double* patch_of(const double* surface, int32_t i, int32_t j) {
  int32_t adr = 0;
  adrcar(surface, &i, &j, &adr);
  return surface + (adr - 1);
}

// (patch, parameter) moved across the patch edges of a direction of n
// patches, held at its border.
void across(int32_t& patch, double& t, int32_t n) {
  while (t < 0.0 && patch > 1) t += 1.0, --patch;
  while (t > 1.0 && patch < n) t -= 1.0, ++patch;
  // A value still outside 0..1 here belongs to a border patch and is held at the edge: t = -0.3 in
  // patch 3 becomes 0.7 in patch 2, but in patch 1 it becomes 0.
  t = std::clamp(t, 0.0, 1.0);
}

}  // namespace

// Gives the surface point and unit normal, with du and dv the derivatives of the offset point S +
// d N, not of S itself. The caller adds d times the normal to reach the offset point. Returns 1
// for a patch number out of range or where the normal vanishes.
int32_t cbderv(const double* surface, const int32_t* i, const int32_t* j, const double* u, const double* v,
               const double* d, double* point, double* normal, double* du, double* dv) {
  const int32_t rows = cv::field(surface, 1, 1), columns = cv::field(surface, 1, 2);
  if (*i < 1 || *i > rows || *j < 1 || *j > columns) return 1;
  const int32_t ld = 1, npt = 1, yes = 1, no = 0;
  double su[3], sv[3], suu[3], svv[3], suv[3], unused[3];
  colt(patch_of(surface, *i, *j), u, v, &ld, &npt, &yes, &yes, &yes, &yes, &yes, &yes, &no, point, su, sv, suu, svv,
       suv, unused);
  double n[3], a[3], b[3], nu[3], nv[3];
  cross(su, sv, n);
  const double l = std::sqrt(dot(n, n));
  if (!(l > 0.0)) return 1;
  // Product rule on N = Su x Sv: N_u = Suu x Sv + Su x Suv, and likewise for v below.
  cross(suu, sv, a);
  cross(su, suv, b);
  for (int k = 0; k < 3; ++k) nu[k] = a[k] + b[k];
  cross(suv, sv, a);
  cross(su, svv, b);
  for (int k = 0; k < 3; ++k) nv[k] = a[k] + b[k];
  for (int k = 0; k < 3; ++k) normal[k] = n[k] / l;
  // The unit normal's derivatives: the part of N' across N, over |N|.
  const double pu = dot(normal, nu), pv = dot(normal, nv);
  for (int k = 0; k < 3; ++k) {
    du[k] = su[k] + *d * (nu[k] - pu * normal[k]) / l;
    dv[k] = sv[k] + *d * (nv[k] - pv * normal[k]) / l;
  }
  return 0;
}

// Newton's method on four unknowns, the (u, v) of each surface: three equations make the two
// offset points coincide, the fourth puts that common centre in the plane through p normal to p1.
// It works on copies, so patches and parameters keep the caller's start when it returns 1. On
// success first and second are the contact points and third is the centre.
int32_t cbnur(const double* surface1, const double* surface2, const double* d1, const double* d2,
              const double* tolerance2, const double* p, const double* p1, int32_t* patches, double* parameters,
              double* first, double* second, double* third) {
  double t[3] = {p1[0], p1[1], p1[2]};
  const double tl = std::sqrt(dot(t, t));
  if (!(tl > 0.0)) return 1;
  // With a unit normal the fourth residual is a distance like the other three, so their squares
  // can be summed and held against one squared tolerance.
  for (double& x : t) x /= tl;
  int32_t pt[4] = {patches[0], patches[1], patches[2], patches[3]};
  double x[4] = {parameters[0], parameters[1], parameters[2], parameters[3]};
  const int32_t n[4] = {cv::field(surface1, 1, 1), cv::field(surface1, 1, 2), cv::field(surface2, 1, 1),
                        cv::field(surface2, 1, 2)};
  double s1[3], s2[3], n1[3], n2[3], a1[3], b1[3], a2[3], b2[3];
  bool done = false;
  for (int it = 0; it < 60 && !done; ++it) {
    if (cbderv(surface1, &pt[0], &pt[1], &x[0], &x[1], d1, s1, n1, a1, b1) == 1) return 1;
    if (cbderv(surface2, &pt[2], &pt[3], &x[2], &x[3], d2, s2, n2, a2, b2) == 1) return 1;
    double f[4], o1[3];
    for (int k = 0; k < 3; ++k) {
      o1[k] = s1[k] + *d1 * n1[k];
      f[k] = o1[k] - (s2[k] + *d2 * n2[k]);
    }
    double r[3] = {o1[0] - p[0], o1[1] - p[1], o1[2] - p[2]};
    f[3] = dot(r, t);
    // Taken before the solve, because dslin replaces f with the Newton step.
    const double mismatch = f[0] * f[0] + f[1] * f[1] + f[2] * f[2] + f[3] * f[3];
    // J by columns: dF/du1, dF/dv1, dF/du2, dF/dv2.
    double jm[16];
    for (int k = 0; k < 3; ++k) {
      // The second surface's columns are negative since F is offset point 1 minus offset point 2.
      // The plane equation uses point 1 alone, hence the zeros in its last two entries.
      jm[k] = a1[k], jm[4 + k] = b1[k], jm[8 + k] = -a2[k], jm[12 + k] = -b2[k];
    }
    jm[3] = dot(a1, t), jm[7] = dot(b1, t), jm[11] = 0.0, jm[15] = 0.0;
    int32_t ier = 0;
    const int32_t four = 4;
    dslin(jm, f, &four, &ier);
    if (ier != 0) return 1;
    double big = 0.0;
    for (double dx : f) big = std::max(big, std::fabs(dx));
    // No parameter moves more than half a patch per step, and the direction is kept: a largest
    // change of 2 gives scale 0.25.
    const double scale = big > 0.5 ? 0.5 / big : 1.0;
    for (int k = 0; k < 4; ++k) x[k] -= scale * f[k];
    for (int k = 0; k < 4; ++k) across(pt[k], x[k], n[k]);
    // The residual is that of the position before this step, so the first test also wants a
    // negligible step. The second accepts a residual far below the tolerance even if the step is
    // not that small.
    if (mismatch <= *tolerance2 && big <= 1e-12) done = true;
    if (it > 0 && mismatch <= *tolerance2 * 1e-12) done = true;
  }
  // The last step moved the parameters after their evaluation, so points and residual are computed
  // afresh. This final residual alone decides success, even when the loop ran out of iterations.
  if (cbderv(surface1, &pt[0], &pt[1], &x[0], &x[1], d1, s1, n1, a1, b1) == 1) return 1;
  if (cbderv(surface2, &pt[2], &pt[3], &x[2], &x[3], d2, s2, n2, a2, b2) == 1) return 1;
  double o1[3], mismatch = 0.0;
  for (int k = 0; k < 3; ++k) {
    o1[k] = s1[k] + *d1 * n1[k];
    const double e = o1[k] - (s2[k] + *d2 * n2[k]);
    mismatch += e * e;
  }
  const double r[3] = {o1[0] - p[0], o1[1] - p[1], o1[2] - p[2]};
  mismatch += dot(r, t) * dot(r, t);
  // Written as a negation so that a NaN residual is refused too.
  if (!(mismatch <= *tolerance2)) return 1;
  for (int k = 0; k < 4; ++k) patches[k] = pt[k], parameters[k] = x[k];
  for (int k = 0; k < 3; ++k) first[k] = s1[k], second[k] = s2[k], third[k] = o1[k];
  return 0;
}

// Returns 1 when starts is filled and 0 otherwise, the reverse of cbnur and cbderv. A failure
// leaves starts untouched, though arc and parameter may already have been set from the window.
int32_t cbinit(int32_t* arc, double* parameter, const int32_t* surface1, const int32_t* surface2, const int32_t* spine,
               const int32_t* window, const int32_t* law, const int8_t* sides, const double* t2, const double*,
               double* starts) {
  const double* crv = kov::shw::record(*spine);
  const double* s[2] = {kov::shw::record(*surface1), kov::shw::record(*surface2)};
  if (*arc == 0) {
    const double middle = 0.5;
    propan(kov::shw::record(*window), &middle, arc, parameter);
  }
  const int32_t na = cv::field(crv, 1, 1);
  if (*arc < 1 || *arc > na) return 0;
  int32_t adr = 0;
  adrarc(crv, arc, &adr);
  double p[3], p1[3];
  const int32_t three = 3, o0 = 0, o1 = 1;
  // Order 0 gives the spine point and order 1 its derivative, which cbnur takes as the normal of
  // the section plane.
  appor(crv + (adr - 1), parameter, p, &three, &o0);
  appor(crv + (adr - 1), parameter, p1, &three, &o1);
  double values[32] = {0}, step = 0.0;
  int32_t st = 0;
  const int32_t zero = 0;
  valom(kov::shw::record(*law), arc, parameter, &zero, values, &step, &st);
  if (st != 0) return 0;
  // Bit 0 of a side flips its offset: a law value of 2 with sides 1 and 0 gives d1 = -2 and d2 =
  // 2.
  const double d1 = (sides[0] & 1) ? -values[0] : values[0], d2 = (sides[1] & 1) ? -values[0] : values[0];
  // Each surface's grid point nearest the spine point.
  int32_t patches[4] = {1, 1, 1, 1};
  double params[4] = {0.5, 0.5, 0.5, 0.5};
  for (int k = 0; k < 2; ++k) {
    // Newton needs a near start, so each patch is sampled on a 9 x 9 grid. On equal distances the
    // first point found stays.
    double best = HUGE_VAL;
    const int32_t rows = cv::field(s[k], 1, 1), columns = cv::field(s[k], 1, 2);
    for (int32_t i = 1; i <= rows; ++i)
      for (int32_t j = 1; j <= columns; ++j)
        for (int a = 0; a <= 8; ++a)
          for (int b = 0; b <= 8; ++b) {
            const double u = a / 8.0, v = b / 8.0;
            double q[3];
            const int32_t ld = 1, npt = 1;
            coltpt(patch_of(s[k], i, j), &u, &v, &ld, &npt, q);
            const double r[3] = {q[0] - p[0], q[1] - p[1], q[2] - p[2]};
            if (dot(r, r) < best) best = dot(r, r), patches[2 * k] = i, patches[2 * k + 1] = j, params[2 * k] = u,
                                  params[2 * k + 1] = v;
          }
  }
  const double tol2 = *t2 * *t2;
  double c1[3], c2[3], o[3];
  if (cbnur(s[0], s[1], &d1, &d2, &tol2, p, p1, patches, params, c1, c2, o) == 1) return 0;
  // Regrouped by surface: row, column, u, v of the first, then of the second.
  const double out[8] = {double(patches[0]), double(patches[1]), params[0], params[1],
                         double(patches[2]), double(patches[3]), params[2], params[3]};
  std::memcpy(starts, out, sizeof out);
  return 1;
}

// Turns each station's two contacts and centre into chord midpoint M, half chord H, in-plane
// vector Q and a radius. Old tables are released first, so after a later failure the handle words
// are 0.
int32_t pnt2x6(double* stations, const int32_t* count, const int32_t* capacity, int32_t* request, int32_t* status) {
  *status = 0;
  const int32_t n = *count, cap = *capacity;
  if (n < 2) return kov::fail_quietly(status, 14);
  const bool two_surfaces = request[0] == 8 && request[1] == 1;
  // First columns of the contacts c and e and the centre o. In the second layout columns 0 to 2
  // hold the section axis, which shifts the rest by three.
  const int cc = two_surfaces ? 0 : 3, cs = two_surfaces ? 3 : 6, co = two_surfaces ? 6 : 9;
  // Stations are stored by column with capacity as the stride: with capacity 100, column 4 of row
  // 2 is element 402.
  auto at = [&](int column, int32_t row) { return stations[static_cast<size_t>(column) * cap + row]; };
  // The three tables, in place of any the sweep left.
  constexpr int kWords[3] = {419, 420, 421}, kHandles[3] = {429, 430, 431};
  for (int h : kHandles) {
    int32_t handle = kov::word(utili5, h);
    if (handle != 0) detes(&handle);
    kov::set_word(utili5, h, 0);
  }
  // Points and radii are reals, the short-arc flags one byte a station: the
  // index of word 421 counts bytes, as the sweep and the frames read it.
  const int32_t types[3] = {3, 3, 0}, sizes[3] = {9 * n, n, n};
  int32_t index[3] = {0, 0, 0}, handle[3] = {0, 0, 0};
  for (int k = 0; k < 3; ++k)
    if (altes(dynar, &types[k], &sizes[k], &index[k], &handle[k]) == 1) {
      for (int32_t& h : handle)
        if (h != 0) detes(&h);
      return kov::fail_quietly(status, 36);
    }
  double* points = kov::legacy_elem(reinterpret_cast<double*>(dynar), index[0]);
  double* radii = kov::legacy_elem(reinterpret_cast<double*>(dynar), index[1]);
  unsigned char* bytes = kov::legacy_elem(reinterpret_cast<unsigned char*>(dynar), index[2]);
  for (int32_t s = 0; s < n; ++s) {
    double c[3], e[3], o[3], m[3], h[3], axis[3], q[3];
    for (int k = 0; k < 3; ++k) c[k] = at(cc + k, s), e[k] = at(cs + k, s), o[k] = at(co + k, s);
    for (int k = 0; k < 3; ++k) m[k] = 0.5 * (c[k] + e[k]), h[k] = 0.5 * (e[k] - c[k]);
    if (two_surfaces) {
      const double a[3] = {c[0] - o[0], c[1] - o[1], c[2] - o[2]}, b[3] = {e[0] - o[0], e[1] - o[1], e[2] - o[2]};
      // The two radii span the section plane. If they are collinear the axis is null, Q becomes
      // null and the station is refused below.
      cross(a, b, axis);
    } else {
      for (int k = 0; k < 3; ++k) axis[k] = at(k, s);
    }
    // Q = H x T with T the unit axis: as long as H.
    const double al = std::sqrt(dot(axis, axis));
    if (al > 0.0)
      for (double& x : axis) x /= al;
    cross(h, axis, q);
    const double om[3] = {o[0] - m[0], o[1] - m[1], o[2] - m[2]};
    // Q must point from the chord away from the centre, to the short arc's side. For contacts
    // (1,0,0) and (0,1,0) about the origin, M and Q are both (0.5,0.5,0), and no flip is needed.
    if (dot(om, q) > 0.0)
      for (double& x : q) x = -x;
    const double r = std::sqrt((c[0] - o[0]) * (c[0] - o[0]) + (c[1] - o[1]) * (c[1] - o[1]) + (c[2] - o[2]) * (c[2] - o[2]));
    // One degenerate station fails the whole call: coincident contacts, an axis null or parallel
    // to the chord, or a zero radius.
    if (!(dot(h, h) > 0.0) || !(dot(q, q) > 0.0) || !(r > 0.0)) {
      for (int32_t& hh : handle) detes(&hh);
      return kov::fail_quietly(status, 14);
    }
    for (int k = 0; k < 3; ++k) points[9 * s + k] = m[k], points[9 * s + 3 + k] = h[k], points[9 * s + 6 + k] = q[k];
    radii[s] = r;
    bytes[s] = 0xFF;
  }
  // The shared words are set only once every station has passed, so they never refer to tables
  // released on failure.
  for (int k = 0; k < 3; ++k) kov::set_word(utili5, kWords[k], index[k]), kov::set_word(utili5, kHandles[k], handle[k]);
  request[3] = 1;
  return 0;
}
