// Iso-line counts and patch sampling of patchwork surfaces, as the
// tessellation and the mesh structure builder ask for them.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "geo_internal.h"
#include "geo_splines.h"
#include "kov/fail.h"
#include "kovcdbentity.h"
#include "kovgeometry.h"
#include "kovmaths_core.h"
#include "kovmaths_curves.h"
#include "kovlxsystem.h"
#include "kov/lxsyscomd.h"
#include "kov/widevectors.h"

using namespace kov::geo;

namespace {

// The patchwork record of a surface element and its patch counts.
bool surface_record(int32_t element, Record* r, int* ncu, int* ncv) {
  if (!surface_of(element, r)) return false;
  const auto h = read_word<SurfaceHeader>(r->words, 1);
  *ncu = h.rows;
  *ncv = h.columns;
  return *ncu >= 1 && *ncv >= 1;
}

}  // namespace

namespace kov::geo {

// Sub-record of patch (i, j), checked against the record's length.
const double* patch_of(const Record& r, int ncu, int ncv, int i, int j, int* nu, int* nv) {
  // The walk to the patch follows the patch lengths: a record whose patches
  // do not hold together within the words it may take is not walked.
  if (i < 1 || i > ncu || j < 1 || j > ncv || (!r.whole && kov::curves::patchwork_words(r.words, r.length, false) == 0))
    return nullptr;
  const auto head = read_word<SurfaceHeader>(r.words, 1);
  if (i > head.rows || j > head.columns) return nullptr;
  int32_t adr = 0;
  adrcar(r.words, &i, &j, &adr);
  if (adr < kFirstPatchWord || adr > r.length) return nullptr;
  const auto ph = read_word<PatchHeader>(r.words, adr);
  if (ph.length < 1 || adr - 1 + ph.length > r.length) return nullptr;
  *nu = ph.nu;
  *nv = ph.nv;
  return r.words + adr - 1;
}

// Point and unit normal of a patch sub-record at (u, v); false when the
// normal vanishes.
bool point_and_normal(const double* patch, double u, double v, double p[3], double n[3]) {
  const int32_t one = 1, zero = 0, two = 2;
  double du[3], dv[3], duu[3], dvv[3], duv[3];
  colt(patch, &u, &v, &one, &one, &one, &zero, &zero, &zero, &zero, &zero, &two, p, du, dv, duu, dvv, duv, n);
  return std::fabs(n[0]) + std::fabs(n[1]) + std::fabs(n[2]) > 0.0 && std::isfinite(n[0]);
}

void patch_point(const double* patch, double u, double v, double p[3]) {
  const int32_t one = 1;
  coltpt(patch, &u, &v, &one, &one, p);
}

}  // namespace kov::geo

int32_t ysrsel(const int32_t* surface, int32_t* nu, int32_t* nv, int32_t* status) {
  *status = 0;
  if (is_spline_surface(*surface)) return spline_ysrsel(*surface, nu, nv, status);
  Record r;
  int ncu = 0, ncv = 0;
  if (!surface_record(*surface, &r, &ncu, &ncv)) return kov::fail_quietly(status, kNoElement);
  *nu = ncu;
  *nv = ncv;
  return 0;
}

int32_t yprndi(const int32_t* surface, const int32_t* i, const int32_t* j, const int32_t* /*mode*/, int32_t* counts,
               int32_t* status) {
  *status = 0;
  if (is_spline_surface(*surface)) return spline_yprndi(*surface, *i, *j, counts, status);
  Record r;
  int ncu = 0, ncv = 0, nu = 0, nv = 0;
  if (!surface_record(*surface, &r, &ncu, &ncv)) return kov::fail_quietly(status, kNoElement);
  if (!patch_of(r, ncu, ncv, *i, *j, &nu, &nv)) return kov::fail_quietly(status, kBadData);
  counts[0] = std::max(2, 2 * (nu - 1));
  counts[1] = std::max(2, 2 * (nv - 1));
  return 0;
}

int32_t yprlim(const int32_t* surface, const int32_t* i, const int32_t* j, double* lower, double* upper,
               int32_t* status) {
  *status = 0;
  if (is_spline_surface(*surface)) return spline_yprlim(*surface, *i, *j, lower, upper, status);
  Record r;
  int ncu = 0, ncv = 0, nu = 0, nv = 0;
  if (!surface_record(*surface, &r, &ncu, &ncv)) return kov::fail_quietly(status, kNoElement);
  if (!patch_of(r, ncu, ncv, *i, *j, &nu, &nv)) return kov::fail_quietly(status, kBadData);
  lower[0] = lower[1] = 0.0;
  upper[0] = upper[1] = 1.0;
  return 0;
}

int32_t yssnca(const int32_t* surface, const int32_t* i, const int32_t* j, const int32_t* counts,
               const double* lower, const double* upper, const int32_t* option, double* points, double* normals,
               int32_t* status) {
  *status = 0;
  if (is_spline_surface(*surface))
    return spline_yssnca(*surface, *i, *j, counts, lower, upper, *option, points, normals, status);
  Record r;
  int ncu = 0, ncv = 0, nu = 0, nv = 0;
  if (!surface_record(*surface, &r, &ncu, &ncv)) return kov::fail_quietly(status, kNoElement);
  const double* patch = patch_of(r, ncu, ncv, *i, *j, &nu, &nv);
  if (!patch || counts[0] < 1 || counts[1] < 1) return kov::fail_quietly(status, kBadData);
  const bool want_normals = *option == 3;
  const double du = counts[0] > 1 ? (upper[0] - lower[0]) / (counts[0] - 1) : 0.0;
  const double dv = counts[1] > 1 ? (upper[1] - lower[1]) / (counts[1] - 1) : 0.0;
  bool all_normals = true;
  for (int b = 0; b < counts[1]; ++b)
    for (int a = 0; a < counts[0]; ++a) {
      const int k = b * counts[0] + a;
      double p[3], n[3];
      const double u = lower[0] + a * du, v = lower[1] + b * dv;
      if (!want_normals) {
        patch_point(patch, u, v, p);
      } else {
        if (!point_and_normal(patch, u, v, p, n)) all_normals = false;
        std::memcpy(normals + 3 * k, n, sizeof n);
      }
      std::memcpy(points + 3 * k, p, sizeof p);
    }
  if (want_normals && !all_normals) *status = 4814;
  return *status ? 1 : 0;
}

namespace {

// Eight samples' points of a patch's blocks in the four-real lanes of the
// wider vector unit, two groups of lanes side by side, each lane with the
// operations of coltpt in its order (sums and products only, none fused).
// Two columns are summed together (a column below the first is the first
// again, left out of the fold), so that the processor has twelve chains to
// overlap.
__attribute__((target("avx2"))) void eight_points_wide(const double* cx, const double* cy, const double* cz, int pu,
                                                       int pv, const double* us, const double* vs,
                                                       double (*pts)[3]) {
  typedef double Quad __attribute__((vector_size(4 * sizeof(double))));
  const Quad u0 = {us[0], us[1], us[2], us[3]}, u1 = {us[4], us[5], us[6], us[7]};
  const Quad v0 = {vs[0], vs[1], vs[2], vs[3]}, v1 = {vs[4], vs[5], vs[6], vs[7]};
  Quad rx0 = {}, rx1 = {}, ry0 = {}, ry1 = {}, rz0 = {}, rz1 = {};
  for (int j = pv - 1; j >= 0; j -= 2) {
    const int64_t o = static_cast<int64_t>(pu) * j, q = static_cast<int64_t>(pu) * std::max(j - 1, 0);
    // x - 0 is x, a zero's sign kept, as the first coefficient is taken.
    Quad ax0 = cx[o + pu - 1] - Quad{}, ay0 = cy[o + pu - 1] - Quad{}, az0 = cz[o + pu - 1] - Quad{};
    Quad bx0 = cx[q + pu - 1] - Quad{}, by0 = cy[q + pu - 1] - Quad{}, bz0 = cz[q + pu - 1] - Quad{};
    Quad ax1 = ax0, ay1 = ay0, az1 = az0, bx1 = bx0, by1 = by0, bz1 = bz0;
    for (int i = pu - 2; i >= 0; --i) {
      const double x = cx[o + i], y = cy[o + i], z = cz[o + i];
      const double X = cx[q + i], Y = cy[q + i], Z = cz[q + i];
      ax0 = ax0 * u0 + x;
      ax1 = ax1 * u1 + x;
      ay0 = ay0 * u0 + y;
      ay1 = ay1 * u1 + y;
      az0 = az0 * u0 + z;
      az1 = az1 * u1 + z;
      bx0 = bx0 * u0 + X;
      bx1 = bx1 * u1 + X;
      by0 = by0 * u0 + Y;
      by1 = by1 * u1 + Y;
      bz0 = bz0 * u0 + Z;
      bz1 = bz1 * u1 + Z;
    }
    rx0 = rx0 * v0 + ax0, rx1 = rx1 * v1 + ax1;
    ry0 = ry0 * v0 + ay0, ry1 = ry1 * v1 + ay1;
    rz0 = rz0 * v0 + az0, rz1 = rz1 * v1 + az1;
    if (j >= 1) {
      rx0 = rx0 * v0 + bx0, rx1 = rx1 * v1 + bx1;
      ry0 = ry0 * v0 + by0, ry1 = ry1 * v1 + by1;
      rz0 = rz0 * v0 + bz0, rz1 = rz1 * v1 + bz1;
    }
  }
  for (int l = 0; l < 4; ++l) {
    pts[l][0] = rx0[l], pts[l][1] = ry0[l], pts[l][2] = rz0[l];
    pts[4 + l][0] = rx1[l], pts[4 + l][1] = ry1[l], pts[4 + l][2] = rz1[l];
  }
}

constexpr int kArcSamples = 17;
typedef double Pair __attribute__((vector_size(2 * sizeof(double))));

// The sums along lines of three blocks: line k (k < count) has n
// coefficients, coefficient e at k * across + e * along, summed by Horner
// at t from the last (taken as it is), four lines at a time in two pairs of
// lanes so that their chains overlap (a line past the last is the last
// again): out[x][k].
void fold_lines(const double* const* blocks, int count, int n, int64_t across, int64_t along, double t,
                double (*out)[kMaxCoefficients]) {
  for (int k = 0; k < count; k += 4) {
    int64_t line[4];
    for (int l = 0; l < 4; ++l) line[l] = std::min(k + l, count - 1) * across;
    auto at = [&](int x, int l, int e) { return blocks[x][line[l] + e * along]; };
    Pair a[3], b[3];
    for (int x = 0; x < 3; ++x)
      a[x] = Pair{at(x, 0, n - 1), at(x, 1, n - 1)}, b[x] = Pair{at(x, 2, n - 1), at(x, 3, n - 1)};
    for (int e = n - 2; e >= 0; --e)
      for (int x = 0; x < 3; ++x) {
        a[x] = a[x] * t + Pair{at(x, 0, e), at(x, 1, e)};
        b[x] = b[x] * t + Pair{at(x, 2, e), at(x, 3, e)};
      }
    for (int x = 0; x < 3; ++x) {
      const double got[4] = {a[x][0], a[x][1], b[x][0], b[x][1]};
      for (int l = 0; l < 4 && k + l < count; ++l) out[x][k + l] = got[l];
    }
  }
}

// The sums by Horner of n coefficients b[x] at the samples' parameters ts,
// each sample in a lane, two groups of L lanes at a time (the samples left
// over with those before them): from zero, or from the last coefficient
// taken as it is (x - 0 is x, a zero's sign kept). Each lane has the
// operations of the sum taken alone.
template <class Lanes, int L>
[[gnu::always_inline]] inline void sample_sums(const double (*b)[kMaxCoefficients], int n, bool from_zero,
                                               const double* ts, double (*pts)[3]) {
  constexpr int S = 2 * L;
  for (int k0 = 0; k0 < kArcSamples; k0 += S) {
    if (k0 + S > kArcSamples) k0 = kArcSamples - S;
    Lanes t0, t1;
    for (int l = 0; l < L; ++l) t0[l] = ts[k0 + l], t1[l] = ts[k0 + L + l];
    Lanes r0[3], r1[3];
    int e = n - 1;
    for (int x = 0; x < 3; ++x) r0[x] = r1[x] = from_zero ? Lanes{} : b[x][e] - Lanes{};
    if (!from_zero) --e;
    for (; e >= 0; --e)
      for (int x = 0; x < 3; ++x) r0[x] = r0[x] * t0 + b[x][e], r1[x] = r1[x] * t1 + b[x][e];
    for (int l = 0; l < L; ++l)
      for (int x = 0; x < 3; ++x) pts[k0 + l][x] = r0[x][l], pts[k0 + L + l][x] = r1[x][l];
  }
}
void sample_sums_two(const double (*b)[kMaxCoefficients], int n, bool from_zero, const double* ts,
                     double (*pts)[3]) {
  sample_sums<Pair, 2>(b, n, from_zero, ts, pts);
}
__attribute__((target("avx2"))) void sample_sums_four(const double (*b)[kMaxCoefficients], int n, bool from_zero,
                                                      const double* ts, double (*pts)[3]) {
  typedef double Quad __attribute__((vector_size(4 * sizeof(double))));
  sample_sums<Quad, 4>(b, n, from_zero, ts, pts);
}

}  // namespace

namespace kov::geo {

// Points to place along an arc (u(t), v(t)) of NC coefficients each on a
// patch between t0 and t1: enough for the step along its length and for the
// sag from the second differences of 17 samples; 2 to 1000.
int32_t arc_point_count(const double* patch, int nc, const double* u, const double* v, double t0, double t1,
                        double sag, double step) {
  constexpr int kSamples = kArcSamples;
  double pts[kSamples][3], us[kSamples], vs[kSamples];
  bool constant_u = true;
  for (int k = 0; k < kSamples; ++k) {
    const double t = t0 + (t1 - t0) * k / (kSamples - 1);
    us[k] = horner(u, nc, t), vs[k] = horner(v, nc, t);
    constant_u = constant_u && std::memcmp(&us[k], &us[0], sizeof(double)) == 0;
  }
  const auto ph = read_word<PatchHeader>(patch, 1);
  const int pu = ph.nu, pv = ph.nv;
  bool constant_v = true;
  for (int k = 1; constant_v && k < kSamples; ++k) constant_v = std::memcmp(&vs[k], &vs[0], sizeof(double)) == 0;
  const int64_t nn = static_cast<int64_t>(pu) * pv;
  const double* const blocks[3] = {patch + (kPatchCoefficientWord - 1), patch + (kPatchCoefficientWord - 1) + nn,
                                   patch + (kPatchCoefficientWord - 1) + 2 * nn};
  double sums[3][kMaxCoefficients];
  if (constant_v && !constant_u && pu >= 1 && pv >= 1 && pu <= kMaxCoefficients) {
    // Along an iso-line of v the line's coefficients along u are folded
    // from the rows once, and each sample is a sum along u of those. The
    // points are the patch's to rounding, not always bit for bit those of
    // patch_point, which sums along u first; they only size the count. At
    // v = 0 each coefficient is the first column's, and the points are
    // patch_point's up to the sign of a zero coordinate.
    fold_lines(blocks, pu, pv, 1, pu, vs[0], sums);
    if (kov::wide_vectors)
      sample_sums_four(sums, pu, false, us, pts);
    else
      sample_sums_two(sums, pu, false, us, pts);
  } else if (constant_u && pu >= 1 && pv >= 1 && pv <= kMaxCoefficients) {
    // Along an iso-line of u each column's sum along u is the same at every
    // sample: it is taken once, and each sample folds the columns along v,
    // in the order and with the operations of coltpt, so that the points
    // are those of patch_point.
    fold_lines(blocks, pv, pu, pu, 1, us[0], sums);
    if (kov::wide_vectors)
      sample_sums_four(sums, pv, true, vs, pts);
    else
      sample_sums_two(sums, pv, true, vs, pts);
  } else if (pu >= 1 && pv >= 1) {
    // Four samples' sums run side by side in two pairs of lanes, each lane
    // with the operations of coltpt in its order, so that the points are
    // those of patch_point.
    const double *cx = blocks[0], *cy = blocks[1], *cz = blocks[2];
    int k0 = 0;
    if (kov::wide_vectors) {
      for (; k0 + 8 <= kSamples; k0 += 8) eight_points_wide(cx, cy, cz, pu, pv, us + k0, vs + k0, pts + k0);
      // The samples left over with the seven before them: the same points
      // for those, in the time of eight.
      if (k0 < kSamples && kSamples >= 8) {
        k0 = kSamples - 8;
        eight_points_wide(cx, cy, cz, pu, pv, us + k0, vs + k0, pts + k0);
        k0 = kSamples;
      }
    }
    for (; k0 + 4 <= kSamples; k0 += 4) {
      const Pair u0 = {us[k0], us[k0 + 1]}, u1 = {us[k0 + 2], us[k0 + 3]};
      const Pair v0 = {vs[k0], vs[k0 + 1]}, v1 = {vs[k0 + 2], vs[k0 + 3]};
      Pair rx0 = {}, rx1 = {}, ry0 = {}, ry1 = {}, rz0 = {}, rz1 = {};
      for (int j = pv - 1; j >= 0; --j) {
        const int64_t o = static_cast<int64_t>(pu) * j;
        // x - 0 is x, a zero's sign kept, as the first coefficient is taken.
        Pair ax0 = cx[o + pu - 1] - Pair{}, ay0 = cy[o + pu - 1] - Pair{}, az0 = cz[o + pu - 1] - Pair{};
        Pair ax1 = ax0, ay1 = ay0, az1 = az0;
        for (int i = pu - 2; i >= 0; --i) {
          const double x = cx[o + i], y = cy[o + i], z = cz[o + i];
          ax0 = ax0 * u0 + x;
          ax1 = ax1 * u1 + x;
          ay0 = ay0 * u0 + y;
          ay1 = ay1 * u1 + y;
          az0 = az0 * u0 + z;
          az1 = az1 * u1 + z;
        }
        rx0 = rx0 * v0 + ax0, rx1 = rx1 * v1 + ax1;
        ry0 = ry0 * v0 + ay0, ry1 = ry1 * v1 + ay1;
        rz0 = rz0 * v0 + az0, rz1 = rz1 * v1 + az1;
      }
      for (int l = 0; l < 2; ++l) {
        pts[k0 + l][0] = rx0[l], pts[k0 + l][1] = ry0[l], pts[k0 + l][2] = rz0[l];
        pts[k0 + 2 + l][0] = rx1[l], pts[k0 + 2 + l][1] = ry1[l], pts[k0 + 2 + l][2] = rz1[l];
      }
    }
    for (int k = k0; k < kSamples; ++k) patch_point(patch, us[k], vs[k], pts[k]);
  } else {
    for (int k = 0; k < kSamples; ++k) patch_point(patch, us[k], vs[k], pts[k]);
  }
  double length = 0.0, curvature = 0.0;
  const double h = 1.0 / (kSamples - 1);
  for (int k = 1; k < kSamples; ++k) {
    double s = 0.0;
    for (int x = 0; x < 3; ++x) s += (pts[k][x] - pts[k - 1][x]) * (pts[k][x] - pts[k - 1][x]);
    length += std::sqrt(s);
    if (k + 1 < kSamples) {
      double q = 0.0;
      for (int x = 0; x < 3; ++x) {
        const double dd = pts[k + 1][x] - 2.0 * pts[k][x] + pts[k - 1][x];
        q += dd * dd;
      }
      curvature = std::max(curvature, std::sqrt(q) / (h * h));
    }
  }
  double n = 2.0;
  if (step > 0.0) n = std::max(n, std::ceil(length / step) + 1.0);
  if (sag > 0.0 && curvature > 1e-12) n = std::max(n, std::ceil(1.0 / std::sqrt(8.0 * sag / curvature)) + 1.0);
  return static_cast<int32_t>(std::min(n, 1000.0));
}

}  // namespace kov::geo

int32_t mages1(const double* line, const double* surface, const double* t0, const double* t1, const double* sag,
               const double* step) {
  // The line: header word, patch word (i, j), then u = a + b t, v = c + d t.
  const auto pp = read_word<PatchPair>(line, 2);
  const int ncu = read_word<SurfaceHeader>(surface, 1).rows;
  const int ncv = read_word<SurfaceHeader>(surface, 1).columns;
  int32_t i = pp.i, j = pp.j;
  if (i < 1 || i > ncu || j < 1 || j > ncv) return 2;
  int32_t adr = 0;
  adrcar(surface, &i, &j, &adr);
  return arc_point_count(surface + adr - 1, 2, line + 2, line + 4, *t0, *t1, *sag, *step);
}

namespace {

// The point count along an arc of a circle of radius `radius` over the
// angle `angle` (a straight piece of that length when the radius is 0 or
// less) that keeps each chord within the sag of the arc and no longer than
// the step, as arc_point_count counts them.
double arc_count(double radius, double angle, double length, double sag, double step) {
  double n = 2.0;
  if (step > 0.0) n = std::max(n, std::ceil(length / step) + 1.0);
  if (sag > 0.0 && radius > 0.0 && angle > 0.0) n = std::max(n, std::ceil(angle * std::sqrt(radius / (8.0 * sag))) + 1.0);
  return std::min(n, 1000.0);
}

}  // namespace

int32_t wszdij(const int32_t* element, const int32_t* indices, const double* sag, const double* step,
               int32_t* counts, int32_t* status) {
  // The iso-line counts of a patch of an exact cylinder or cone (forms 7
  // and 9: one row along the axis, the angle across the columns, or the
  // turn along the rows of a line turned about an axis), torus
  // (11: the angle about the axis across the rows, about the tube across
  // the columns) or sphere (5: longitude across the rows, polar angle
  // across the columns), from the exact form: a patch's iso-lines are arcs
  // of circles (or the generators of a cone).
  *status = 0;
  Record exact, patches;
  int ncu = 0, ncv = 0;
  if (!surface_record(*element, &patches, &ncu, &ncv) || !record_of(*element, 51, &exact) || exact.length < 14)
    return kov::fail(status, kNotServed, 1, "WSZDIJ  ");
  if (indices[0] < 1 || indices[0] > ncu || indices[1] < 1 || indices[1] > ncv)
    return kov::fail(status, kNotServed, 2, "WSZDIJ  ");
  const double* w = exact.words;
  int16_t form = 0;  // the first 16-bit word of the exact form
  std::memcpy(&form, w, sizeof form);
  double u[3] = {0, 0, 0}, v[3] = {0, 0, 0};  // radius, angle, length of each family's lines
  if (form == 7 || form == 9) {
    const double d[3] = {w[4] - w[1], w[5] - w[2], w[6] - w[3]};
    const double h = std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]), r = std::max(w[7], w[8]);
    // The surface of a line turned about an axis runs its turn along the
    // rows: told across the patch's middle, the turn keeping its height
    // along the axis.
    bool turned = false;
    int nu = 0, nv = 0;
    if (const double* patch = patch_of(patches, ncu, ncv, indices[0], indices[1], &nu, &nv)) {
      double a[3], b[3], e[3], g[3];
      patch_point(patch, 0.0, 0.5, a);
      patch_point(patch, 1.0, 0.5, b);
      patch_point(patch, 0.5, 0.0, e);
      patch_point(patch, 0.5, 1.0, g);
      const double along_u = (b[0] - a[0]) * d[0] + (b[1] - a[1]) * d[1] + (b[2] - a[2]) * d[2];
      const double along_v = (g[0] - e[0]) * d[0] + (g[1] - e[1]) * d[1] + (g[2] - e[2]) * d[2];
      turned = std::fabs(along_u) < std::fabs(along_v);
    }
    const double a = std::fabs(w[13] - w[12]) / (turned ? ncu : ncv), l = std::hypot(h, w[8] - w[7]) / (turned ? ncv : ncu);
    double* turn = turned ? u : v;
    (turned ? v : u)[2] = l;
    turn[0] = r, turn[1] = a, turn[2] = r * a;
  } else if ((form == 11 || form == 5) && exact.length >= 16) {
    const double r = w[4], big = form == 11 ? w[5] : 0.0;
    const double a = std::fabs(w[13] - w[12]) / ncu, b = std::fabs(w[15] - w[14]) / ncv;
    u[0] = big + r, u[1] = a, u[2] = (big + r) * a;
    v[0] = r, v[1] = b, v[2] = r * b;
  } else {
    return kov::fail(status, kNotServed, 3, "WSZDIJ  ");
  }
  counts[0] = static_cast<int32_t>(arc_count(u[0], u[1], u[2], *sag, *step));
  counts[1] = static_cast<int32_t>(arc_count(v[0], v[1], v[2], *sag, *step));
  return 0;
}
