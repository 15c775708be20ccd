// Evaluation of tensor-product polynomial patches: points and partial
// derivatives, normals, iso-parametric curves, the patch loaded in the patch
// block, and curves drawn on patches and on plane frames.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "kov/lxsyscomd.h"
#include "kov/kovcurves.h"
#include "kovlxmaths.h"
#include "kovmaths_rulelines.h"
#include "polyinternal.h"

namespace cv = kov::curves;
using kov::poly::factor;
using kov::poly::factor_d;
// Sums and Horner steps are carried in the widest real type (extended
// precision) and stored as 8-byte reals: a patch chosen for cancellation
// loses up to six times more in double.
using ld = long double;
namespace {
// N sums carried side by side, each lane in extended precision: the chains
// of several columns, coordinates or points run together so that they do
// not wait on each other. A lane cannot go through the processor's double
// lanes without losing its extra bits, so the lanes are separate reals.
template <int N>
struct Wide {
  ld v[N];
  ld& operator[](int i) { return v[i]; }
  ld operator[](int i) const { return v[i]; }
};
template <int N>
inline Wide<N> operator*(const Wide<N>& a, const Wide<N>& b) {
  Wide<N> r;
  for (int i = 0; i < N; ++i) r.v[i] = a.v[i] * b.v[i];
  return r;
}
template <int N>
inline Wide<N> operator*(const Wide<N>& a, ld s) {
  Wide<N> r;
  for (int i = 0; i < N; ++i) r.v[i] = a.v[i] * s;
  return r;
}
template <int N>
inline Wide<N> operator*(ld s, const Wide<N>& a) {
  Wide<N> r;
  for (int i = 0; i < N; ++i) r.v[i] = s * a.v[i];
  return r;
}
template <int N>
inline Wide<N> operator+(const Wide<N>& a, const Wide<N>& b) {
  Wide<N> r;
  for (int i = 0; i < N; ++i) r.v[i] = a.v[i] + b.v[i];
  return r;
}
template <int N>
inline Wide<N> operator+(const Wide<N>& a, ld s) {
  Wide<N> r;
  for (int i = 0; i < N; ++i) r.v[i] = a.v[i] + s;
  return r;
}
// s - 0 in every lane: s itself, a zero's sign kept.
template <int N>
inline Wide<N> operator-(ld s, const Wide<N>& a) {
  Wide<N> r;
  for (int i = 0; i < N; ++i) r.v[i] = s - a.v[i];
  return r;
}
// Four consecutive reals (8-byte or extended) into four lanes, and back.
template <class T>
inline Wide<4> load4(const T* x) {
  return Wide<4>{{x[0], x[1], x[2], x[3]}};
}
}  // namespace
// Two lanes of sums.
using Pair = Wide<2>;

namespace {
// Point and partials up to order 2 (when second) of one block at (u, v).
// out: p, pu, pv, puu, pvv, puv.
void tensor(const double* c, int32_t nu, int32_t nv, ld u, ld v, bool second, ld* out) {
  ld p = 0, pu = 0, pv = 0, puu = 0, pvv = 0, puv = 0;
  for (int32_t j = nv - 1; j >= 0; --j) {
    const double* col = c + (int64_t)nu * j;
    // Horner along u with the first and second derivatives.
    ld a = col[nu - 1], da = 0, dda = 0;
    for (int32_t i = nu - 2; i >= 0; --i) {
      dda = dda * u + 2 * da;
      da = da * u + a;
      a = a * u + col[i];
    }
    // Fold along v: value, d/dv, d2/dv2 of the running sums.
    if (second) {
      pvv = pvv * v + 2 * pv;
      puv = puv * v + pu;
      puu = puu * v + dda;
    }
    pv = pv * v + p;
    pu = pu * v + da;
    p = p * v + a;
  }
  out[0] = p;
  out[1] = pu;
  out[2] = pv;
  out[3] = puu;
  out[4] = pvv;
  out[5] = puv;
}
}  // namespace

double surf(const double* c, const int32_t* nu, const int32_t* nv, const double* u, const double* v) {
  int32_t NU = *nu, NV = *nv;
  if (NU < 1 || NV < 1) return 0.0;
  ld U = *u, V = *v, r = 0;
  for (int32_t j = NV - 1; j >= 0; --j) {
    const double* col = c + (int64_t)NU * j;
    ld a = col[NU - 1];
    for (int32_t i = NU - 2; i >= 0; --i) a = a * U + col[i];
    r = r * V + a;
  }
  return (double)r;
}

namespace {
// The point and first partials of one parameter pair, one coordinate at a
// time, a column at a time: each coordinate's sums along u and their fold
// along v, its five sums and the two parameters held in the processor's
// extended registers (three coordinates side by side spilled them). Written
// once all are summed, so that an output may be an input.
void partials_alone(const double* cx, const double* cy, const double* cz, int32_t nu, int32_t nv, double u, double v,
                    double* p, double* pu, double* pv) {
  const ld U = u, V = v;
  const double* blk[3] = {cx, cy, cz};
  double r[3], ru[3], rv[3];
  for (int c = 0; c < 3; ++c) {
    const double* b = blk[c];
    ld s = 0, su = 0, sv = 0;
    for (int32_t j = nv - 1; j >= 0; --j) {
      const int64_t o = (int64_t)nu * j;
      ld a = b[o + nu - 1] - (ld)0, da = 0;
      for (int32_t i = nu - 2; i >= 0; --i) {
        da = da * U + a;
        a = a * U + b[o + i];
      }
      sv = sv * V + s;
      su = su * V + da;
      s = s * V + a;
    }
    r[c] = (double)s, ru[c] = (double)su, rv[c] = (double)sv;
  }
  for (int c = 0; c < 3; ++c) p[c] = r[c], pu[c] = ru[c], pv[c] = rv[c];
}
}  // namespace

int32_t surder(const double* cx, const double* cy, const double* cz, const int32_t* nu, const int32_t* nv,
               const double* u, const double* v, double* p, double* pu, double* pv) {
  if (*nu < 1 || *nv < 1) return 0;
  partials_alone(cx, cy, cz, *nu, *nv, *u, *v, p, pu, pv);
  return 0;
}

int32_t surtou(const double* cx, const double* cy, const double* cz, const int32_t* nu, const int32_t* nv,
               const double* u, const double* v, double* p, double* pu, double* pv, double* puu, double* pvv,
               double* puv) {
  if (*nu < 1 || *nv < 1) return 0;
  const double* blk[3] = {cx, cy, cz};
  for (int c = 0; c < 3; ++c) {
    ld o[6];
    tensor(blk[c], *nu, *nv, *u, *v, true, o);
    p[c] = (double)o[0];
    pu[c] = (double)o[1];
    pv[c] = (double)o[2];
    puu[c] = (double)o[3];
    pvv[c] = (double)o[4];
    puv[c] = (double)o[5];
  }
  return 0;
}

namespace {
// d^(a+b) P / du^a dv^b of one block, a, b >= 0.
double mixed(const double* c, int32_t nu, int32_t nv, ld u, ld v, int32_t a, int32_t b) {
  if (a >= nu || b >= nv) return 0.0;
  ld r = 0;
  for (int32_t j = nv; j >= b + 1; --j) {
    const double* col = c + (int64_t)nu * (j - 1);
    ld s = factor(nu - a, a) * col[nu - 1];
    for (int32_t i = nu - 1; i >= a + 1; --i) s = s * u + factor(i - a, a) * col[i - 1];
    r = r * v + factor(j - b, b) * s;
  }
  return (double)r;
}
}  // namespace

double du1dv2(const double* c, const int32_t* nu, const int32_t* nv, const double* u, const double* v) {
  if (*nu <= 1 || *nv <= 2) return 0.0;
  return mixed(c, *nu, *nv, *u, *v, 1, 2);
}

double du2dv1(const double* c, const int32_t* nu, const int32_t* nv, const double* u, const double* v) {
  if (*nu <= 2 || *nv <= 1) return 0.0;
  return mixed(c, *nu, *nv, *u, *v, 2, 1);
}

namespace {
void unit(double* w) {
  double n = std::sqrt(w[0] * w[0] + w[1] * w[1] + w[2] * w[2]);
  if (n != 0.0)
    for (int e = 0; e < 3; ++e) w[e] /= n;
}
void put(double* arr, int32_t ld_, int32_t k, const double* w, int32_t flag) {
  double t[3] = {w[0], w[1], w[2]};
  if (flag == 2) unit(t);
  for (int e = 0; e < 3; ++e) arr[(int64_t)e * ld_ + k] = t[e];
}
// The point of one parameter pair, one coordinate at a time, four columns
// at a time: the operations of surf on each coordinate, with few enough
// sums (four columns and the fold) to stay in the processor's extended
// registers.
void point_alone(const double* cx, const double* cy, const double* cz, int32_t nu, int32_t nv, double u, double v,
                 double* p) {
  const ld U = u, V = v;
  const double* blk[3] = {cx, cy, cz};
  for (int c = 0; c < 3; ++c) {
    const double* b = blk[c];
    ld r = 0;
    for (int32_t j = nv - 1; j >= 0; j -= 4) {
      const int64_t o0 = (int64_t)nu * j, o1 = (int64_t)nu * std::max(j - 1, 0),
                    o2 = (int64_t)nu * std::max(j - 2, 0), o3 = (int64_t)nu * std::max(j - 3, 0);
      // x - 0 is x, a zero's sign kept, as the first coefficient is taken.
      ld x0 = b[o0 + nu - 1] - (ld)0, x1 = b[o1 + nu - 1] - (ld)0, x2 = b[o2 + nu - 1] - (ld)0,
         x3 = b[o3 + nu - 1] - (ld)0;
      for (int32_t i = nu - 2; i >= 0; --i) {
        x0 = x0 * U + b[o0 + i];
        x1 = x1 * U + b[o1 + i];
        x2 = x2 * U + b[o2 + i];
        x3 = x3 * U + b[o3 + i];
      }
      const int live = std::min(4, j + 1);
      r = r * V + x0;
      if (live > 1) r = r * V + x1;
      if (live > 2) r = r * V + x2;
      if (live > 3) r = r * V + x3;
    }
    p[c] = (double)r;
  }
}
}  // namespace

int32_t colt(const double* patch, const double* u, const double* v, const int32_t* ld_, const int32_t* npt,
             const int32_t* kpt, const int32_t* kdu, const int32_t* kdv, const int32_t* kduu, const int32_t* kdvv,
             const int32_t* kduv, const int32_t* knor, double* p, double* du, double* dv, double* duu, double* dvv,
             double* duv, double* nor) {
  cv::HeaderWord h = cv::header(patch, 1);
  int32_t nu = h.f2, nv = h.f3, LD = *ld_, nn = nu * nv;
  if (nu < 1 || nv < 1) return 0;
  const double* cx = patch + (cv::kPatchCoefficients - 1);
  const double* cy = cx + nn;
  const double* cz = cy + nn;
  bool second = *kduu || *kdvv || *kduv;
  bool first = second || *kdu || *kdv || *knor;
  int32_t k0 = 0;
  if (*kpt && !first) {
    // Points alone, one by one: a point's sums are those of surf, whatever
    // the count.
    for (; k0 < *npt; ++k0) {
      double P[3];
      point_alone(cx, cy, cz, nu, nv, u[k0], v[k0], P);
      for (int e = 0; e < 3; ++e) p[(int64_t)e * LD + k0] = P[e];
    }
    return 0;
  }
  auto put_all = [&](int32_t k, const double* P, const double* PU, const double* PV, const double* PUU,
                     const double* PVV, const double* PUV) {
    if (*kpt)
      for (int e = 0; e < 3; ++e) p[(int64_t)e * LD + k] = P[e];
    if (*kdu) put(du, LD, k, PU, *kdu);
    if (*kdv) put(dv, LD, k, PV, *kdv);
    if (*kduu) put(duu, LD, k, PUU, *kduu);
    if (*kdvv) put(dvv, LD, k, PVV, *kdvv);
    if (*kduv) put(duv, LD, k, PUV, *kduv);
    if (*knor) {
      double n[3] = {PU[1] * PV[2] - PU[2] * PV[1], PU[2] * PV[0] - PU[0] * PV[2], PU[0] * PV[1] - PU[1] * PV[0]};
      put(nor, LD, k, n, *knor);
    }
  };
  if (first && !second) {
    // Points with their first partials, one by one, as surder sums them.
    for (; k0 < *npt; ++k0) {
      double P[3], PU[3], PV[3];
      partials_alone(cx, cy, cz, nu, nv, u[k0], v[k0], P, PU, PV);
      put_all(k0, P, PU, PV, nullptr, nullptr, nullptr);
    }
  }
  for (int32_t k = k0; k < *npt; ++k) {
    double P[3], PU[3], PV[3], PUU[3], PVV[3], PUV[3];
    if (second)
      surtou(cx, cy, cz, &nu, &nv, &u[k], &v[k], P, PU, PV, PUU, PVV, PUV);
    else if (first)
      surder(cx, cy, cz, &nu, &nv, &u[k], &v[k], P, PU, PV);
    else
      continue;
    put_all(k, P, PU, PV, PUU, PVV, PUV);
  }
  return 0;
}

int32_t coltpt(const double* patch, const double* u, const double* v, const int32_t* ld_, const int32_t* npt,
               double* p) {
  const int32_t one = 1, zero = 0;
  return colt(patch, u, v, ld_, npt, &one, &zero, &zero, &zero, &zero, &zero, &zero, p, nullptr, nullptr, nullptr,
              nullptr, nullptr, nullptr);
}

int32_t colt3(const double* patch, const double* u, const double* v, double* puuu, double* puuv, double* puvv,
              double* pvvv) {
  cv::HeaderWord h = cv::header(patch, 1);
  int32_t nu = h.f2, nv = h.f3, nn = nu * nv;
  if (nu < 1 || nv < 1) return 0;
  const double* blk = patch + (cv::kPatchCoefficients - 1);
  for (int c = 0; c < 3; ++c) {
    const double* b = blk + (int64_t)c * nn;
    puuu[c] = mixed(b, nu, nv, *u, *v, 3, 0);
    puuv[c] = du2dv1(b, &nu, &nv, u, v);
    puvv[c] = du1dv2(b, &nu, &nv, u, v);
    pvvv[c] = mixed(b, nu, nv, *u, *v, 0, 3);
  }
  return 0;
}

int32_t tencol(const double* c, const int32_t* nu, const int32_t* nv, const double* v, double* out) {
  int32_t NU = *nu, NV = *nv;
  ld V = *v;
  for (int32_t i = 0; i < NU; ++i) {
    ld s = NV > 0 ? c[i + (int64_t)NU * (NV - 1)] : 0;
    for (int32_t j = NV - 2; j >= 0; --j) s = s * V + c[i + (int64_t)NU * j];
    out[i] = (double)s;
  }
  return NU - 1;
}

int32_t tenlig(const double* c, const int32_t* nu, const int32_t* nv, const double* u, double* out) {
  int32_t NU = *nu, NV = *nv;
  for (int32_t j = 0; j < NV; ++j) out[j] = cor(c + (int64_t)NU * j, nu, u);
  return NV - 1;
}

void tenc3d(const double* cx, const double* cy, const double* cz, const int32_t* nu, const int32_t* nv,
            const double* v, double* ox, double* oy, double* oz) {
  // Each coefficient as tencol gives it, the three blocks side by side, two
  // coefficients at a time so that the six sums overlap (a lone last one
  // summed twice); every sum has tencol's operations.
  const int32_t NU = *nu, NV = *nv;
  const ld V = *v;
  const int64_t top = (int64_t)NU * (NV - 1);
  for (int32_t i = 0; i < NU; i += 2) {
    const int32_t h = std::min(i + 1, NU - 1);
    ld x = 0, y = 0, z = 0, X = 0, Y = 0, Z = 0;
    if (NV > 0) x = cx[top + i], y = cy[top + i], z = cz[top + i], X = cx[top + h], Y = cy[top + h], Z = cz[top + h];
    for (int32_t j = NV - 2; j >= 0; --j) {
      const int64_t k = (int64_t)NU * j;
      x = x * V + cx[k + i];
      y = y * V + cy[k + i];
      z = z * V + cz[k + i];
      X = X * V + cx[k + h];
      Y = Y * V + cy[k + h];
      Z = Z * V + cz[k + h];
    }
    ox[i] = (double)x, oy[i] = (double)y, oz[i] = (double)z;
    ox[h] = (double)X, oy[h] = (double)Y, oz[h] = (double)Z;
  }
}

void tenl3d(const double* cx, const double* cy, const double* cz, const int32_t* nu, const int32_t* nv,
            const double* u, double* ox, double* oy, double* oz) {
  // Each coefficient as tenlig gives it (cor's sum in extended precision),
  // the three blocks side by side, two coefficients at a time so that the
  // six sums overlap (a lone last one summed twice); every sum has cor's
  // operations.
  using xd = long double;
  const int32_t NU = *nu, NV = *nv;
  const xd U = *u;
  if (NU <= 0) {
    for (int32_t j = 0; j < NV; ++j) ox[j] = oy[j] = oz[j] = 0.0;
    return;
  }
  for (int32_t j = 0; j < NV; j += 2) {
    const int32_t h = std::min(j + 1, NV - 1);
    const int64_t o = (int64_t)NU * j, q = (int64_t)NU * h;
    xd x = cx[o + NU - 1], y = cy[o + NU - 1], z = cz[o + NU - 1];
    xd X = cx[q + NU - 1], Y = cy[q + NU - 1], Z = cz[q + NU - 1];
    for (int32_t i = NU - 2; i >= 0; --i) {
      x = x * U + cx[o + i];
      y = y * U + cy[o + i];
      z = z * U + cz[o + i];
      X = X * U + cx[q + i];
      Y = Y * U + cy[q + i];
      Z = Z * U + cz[q + i];
    }
    ox[j] = (double)x, oy[j] = (double)y, oz[j] = (double)z;
    ox[h] = (double)X, oy[h] = (double)Y, oz[h] = (double)Z;
  }
}

int32_t soeur(const double* patch, const int32_t* mode, const double* t, double* cx, double* cy, double* cz) {
  cv::HeaderWord h = cv::header(patch, 1);
  int32_t nu = h.f2, nv = h.f3, nn = nu * nv;
  const double* x = patch + (cv::kPatchCoefficients - 1);
  if (*mode == 1)
    tenc3d(x, x + nn, x + 2 * nn, &nu, &nv, t, cx, cy, cz);
  else
    tenl3d(x, x + nn, x + 2 * nn, &nu, &nv, t, cx, cy, cz);
  return 0;
}

int32_t tencul(const int32_t* mode, const double* c, const double* patch, const double* t, double* out) {
  int32_t nu = cv::field(patch, 1, 2), nv = cv::field(patch, 1, 3);
  if (*mode == 2)
    tenlig(c, &nu, &nv, t, out);
  else
    tencol(c, &nu, &nv, t, out);
  return 0;
}

// ------------------------------------------------ the loaded patch block
namespace {
int32_t block_nu() { return kov::word(utili4, cv::kPbNu); }
int32_t block_nv() { return kov::word(utili4, cv::kPbNv); }
const double* coord(int c) { return utili4 + (cv::pb_word(c, 1, 1) - 1); }
double* scratch() { return utili4 + (cv::kPbScratch - 1); }

// Derivative of order k at t along the lines of the net for every line o
// (ncomp coordinates): res[o 3 + c]. A line has n points, point i of line o
// being coordinate entry i * step + o * across, read in place.
void along(int32_t n, int32_t step, int32_t lines, int32_t across, int32_t ncomp, double t, int32_t k, double* res) {
  for (int c = 0; c < ncomp; ++c) {
    const double* net = coord(c);
    for (int32_t o = 0; o < lines; ++o)
      kov::poly::strided_derivative(net + o * across, res + 3 * o + c, n, t, k, 1, step);
  }
}
// Along u of order ku at u for every column j: res[(j-1) 3 + c].
void along_u(int32_t nu, int32_t nv, int32_t ncomp, double u, int32_t ku, double* res) {
  along(nu, 1, nv, 21, ncomp, u, ku, res);
}
// Along v of order kv at v for every row i: res[(i-1) 3 + c].
void along_v(int32_t nu, int32_t nv, int32_t ncomp, double v, int32_t kv, double* res) {
  along(nv, 21, nu, 1, ncomp, v, kv, res);
}
}  // namespace

int32_t ponsur(const double* u, const double* v, double* out, const int32_t* ncomp, const int32_t* ku,
               const int32_t* kv, const int32_t* mode, const double* w) {
  int32_t nu = block_nu(), nv = block_nv(), KU = *ku, KV = *kv;
  int32_t nc = *ncomp < 0 ? 0 : *ncomp;
  int32_t m = nc > 3 ? 3 : nc;
  for (int32_t c = 0; c < nc; ++c) out[c] = 0.0;
  if (KU >= nu || KV >= nv || KU < 0 || KV < 0) return 0;
  if (*mode == 2) {
    kov::poly::strided_derivative(w, out, nu, *u, KU, m, nc);
    return 0;
  }
  if (*mode == 3) {
    kov::poly::strided_derivative(w, out, nv, *v, KV, m, nc);
    return 0;
  }
  double* res = scratch() + 63;
  if (KU <= KV) {
    along_u(nu, nv, m, *u, KU, res);
    kov::poly::strided_derivative(res, out, nv, *v, KV, m, 3);
  } else {
    along_v(nu, nv, m, *v, KV, res);
    kov::poly::strided_derivative(res, out, nu, *u, KU, m, 3);
  }
  return 0;
}

namespace {
// Coefficients of the iso curve at U (cois) or at V (lois), derived KU
// times in u and KV times in v: the fixed parameter is taken out first, then
// the free direction's coefficients are derived.
int32_t iso_coefficients(bool at_u, double t, int32_t nc, int32_t KU, int32_t KV, double* out) {
  int32_t nu = block_nu(), nv = block_nv();
  int32_t m = nc > 3 ? 3 : nc;
  if (KU >= nu || KV >= nv || KU < 0 || KV < 0 || m < 1) return 0;
  double* res = scratch() + 63;
  if (at_u) along_u(nu, nv, m, t, KU, res);
  else along_v(nu, nv, m, t, KV, res);
  const int32_t count = at_u ? nv : nu, k = at_u ? KV : KU;
  for (int32_t j = 1; j <= count; ++j)
    for (int32_t c = 0; c < nc; ++c) {
      double r = 0.0;
      if (c < m && j <= count - k) r = (double)(factor(j, k) * res[3 * (j + k - 1) + c]);
      out[(int64_t)(j - 1) * nc + c] = r;
    }
  return 0;
}
}  // namespace

namespace {
// Sums of the iso-curves and rules' points, four reals side by side: each
// lane does the operations of one strided_derivative taken alone (orders 0
// and 1), so that it agrees with it bit for bit. The lanes are extended
// reals, so one path serves every processor.
using Lanes = Wide<4>;
using kov::poly::factor_d;

// Orders 0 (into r) and 1 (into d, when kSlope) at t of G groups of four
// polynomials from polynomial l0 on, of n >= 2 coefficients, polynomial l's
// coefficient i at c[l % ways][(l / ways) apart + i step] (a group past
// `count` repeats the last one): r[l rs], d[l rs]. The groups' sums go on side by side, so that
// they do not wait on each other; each lane does the operations of one
// strided_derivative taken alone (orders 0 and 1), and agrees with it bit
// for bit.
template <bool kSlope, bool kSide, int G>
[[gnu::always_inline]] inline void lines_block(const double* const* c, int32_t ways, int32_t count, int32_t apart,
                                               int32_t n, int32_t step, double t, double* r, double* d,
                                               int32_t rs, int32_t l0) {
  const double* p[G][4];
  for (int g = 0; g < G; ++g)
    for (int k = 0; k < 4; ++k) {
      const int32_t l = std::min(l0 + 4 * g + k, count - 1);
      p[g][k] = c[l % ways] + (int64_t)(l / ways) * apart;
    }
  // kSide: the four polynomials of a group lie side by side (one way,
  // apart 1).
#define KOV_LOAD(v, g, o) \
  if constexpr (kSide) {                                                          \
    (v) = load4(p[g][0] + (o));                      \
  } else {                                                                        \
    (v) = Lanes{{p[g][0][o], p[g][1][o], p[g][2][o], p[g][3][o]}};               \
  }
  Lanes acc[G] = {}, slope[G] = {};
  const double top = factor_d(n - 1, 1);
  const int64_t last = (int64_t)(n - 1) * step;
  for (int g = 0; g < G; ++g) {
    KOV_LOAD(acc[g], g, last);
    if (kSlope) slope[g] = top * acc[g];
  }
  for (int32_t i = n - 1; i >= 2; --i) {
    const int64_t o = (int64_t)(i - 1) * step;
    const double f = factor_d(i - 1, 1);
    for (int g = 0; g < G; ++g) {
      Lanes ci = {};
      KOV_LOAD(ci, g, o);
      acc[g] = acc[g] * t + ci;
      if (kSlope) slope[g] = slope[g] * t + f * ci;
    }
  }
  for (int g = 0; g < G; ++g) {
    Lanes c0 = {};
    KOV_LOAD(c0, g, 0);
    acc[g] = acc[g] * t + c0;
  }
#undef KOV_LOAD
  for (int g = 0; g < G; ++g)
    for (int k = 0; k < 4 && l0 + 4 * g + k < count; ++k) {
      r[(int64_t)(l0 + 4 * g + k) * rs] = acc[g][k];
      if (kSlope) d[(int64_t)(l0 + 4 * g + k) * rs] = slope[g][k];
    }
}
// lines_block over every group of the `count` polynomials, kBlock groups
// at a time; a group reads side by side where it lies whole that way.
template <bool kSlope, int kBlock>
[[gnu::always_inline]] inline void lines_sums(const double* const* c, int32_t ways, int32_t count, int32_t apart,
                                              int32_t n, int32_t step, double t, double* r, double* d, int32_t rs) {
  int32_t l0 = 0;
  if (apart == 1 && ways == 1)
    for (; l0 + 4 * kBlock <= count; l0 += 4 * kBlock)
      lines_block<kSlope, true, kBlock>(c, ways, count, apart, n, step, t, r, d, rs, l0);
  for (; l0 + 4 * kBlock <= count; l0 += 4 * kBlock)
    lines_block<kSlope, false, kBlock>(c, ways, count, apart, n, step, t, r, d, rs, l0);
  for (; l0 + 8 <= count + 3; l0 += 8)
    lines_block<kSlope, false, 2>(c, ways, count, apart, n, step, t, r, d, rs, l0);
  for (; l0 < count; l0 += 4) lines_block<kSlope, false, 1>(c, ways, count, apart, n, step, t, r, d, rs, l0);
}
void lines_of(const double* const* c, int32_t ways, int32_t count, int32_t apart, int32_t n, int32_t step,
              double t, double* r, double* d, int32_t rs) {
  if (d) lines_sums<true, 3>(c, ways, count, apart, n, step, t, r, d, rs);
  else lines_sums<false, 4>(c, ways, count, apart, n, step, t, r, d, rs);
}
// strided_derivative of orders 0 and 1 (d null: order 0 alone) of those
// polynomials.
void lines_value_and_slope(const double* c, int32_t count, int32_t apart, int32_t n, int32_t step, double t,
                           double* r, double* d, int32_t rs) {
  if (n <= 1) {
    for (int32_t l = 0; l < count; ++l) {
      r[(int64_t)l * rs] = n == 1 ? c[(int64_t)l * apart] : 0.0;
      if (d) d[(int64_t)l * rs] = 0.0;
    }
    return;
  }
  if (count == 2 && apart == 1 && d) {
    // Two polynomials side by side (a curve's u and v): one pair of lanes,
    // read from its own two reals, each lane as lines_block's.
    auto at = [&](int32_t i) { return Pair{c[(int64_t)i * step], c[(int64_t)i * step + 1]}; };
    Pair acc = at(n - 1), slope = factor_d(n - 1, 1) * acc;
    for (int32_t i = n - 1; i >= 2; --i) {
      const Pair ci = at(i - 1);
      acc = acc * t + ci;
      slope = slope * t + factor_d(i - 1, 1) * ci;
    }
    acc = acc * t + at(0);
    for (int l = 0; l < 2; ++l) r[(int64_t)l * rs] = acc[l], d[(int64_t)l * rs] = slope[l];
    return;
  }
  lines_of(&c, 1, count, apart, n, step, t, r, d, rs);
}
// The same of the lines of the loaded patch's three coordinates at once:
// line o of coordinate j into r[3 o + j], d[3 o + j].
void net_lines(int32_t count, int32_t apart, int32_t n, int32_t step, double t, double* r, double* d) {
  // Lines lying side by side are read four at a time, a coordinate's alone.
  if (n <= 1 || (apart == 1 && count >= 12)) {
    for (int j = 0; j < 3; ++j) lines_value_and_slope(coord(j), count, apart, n, step, t, r + j, d ? d + j : d, 3);
    return;
  }
  const double* c[3] = {coord(0), coord(1), coord(2)};
  lines_of(c, 3, 3 * count, apart, n, step, t, r, d, 1);
}

// Three components side by side (component j's coefficient i at
// c[3 i + j]) in lanes 0 to 2.
#define KOV_THREE(c) (Lanes{(c)[0], (c)[1], (c)[2], 0.0})

// The value r and first derivative d at t of the three-component curve c
// of n >= 2 coefficients with the value e of the curve x, in one pass.
[[gnu::always_inline]] inline void curve_sums(const double* c, const double* x, int32_t n, double t, double* r,
                                              double* d, double* e) {
  Lanes acc = KOV_THREE(c + 3 * (n - 1)), slope = factor_d(n - 1, 1) * acc, other = KOV_THREE(x + 3 * (n - 1));
  for (int32_t i = n - 1; i >= 2; --i) {
    const Lanes ci = KOV_THREE(c + 3 * (i - 1));
    acc = acc * t + ci;
    slope = slope * t + factor_d(i - 1, 1) * ci;
    other = other * t + KOV_THREE(x + 3 * (i - 1));
  }
  acc = acc * t + KOV_THREE(c);
  other = other * t + KOV_THREE(x);
  for (int j = 0; j < 3; ++j) r[j] = acc[j], d[j] = slope[j], e[j] = other[j];
}

// The point r and partials d (along the line's own parameter t, of n
// coefficients) and e (of the line y across, at s, of m coefficients) of
// a rule's point from two lines: one pass of each, both of at least 2
// coefficients.
[[gnu::always_inline]] inline void point_sums(const double* c, int32_t n, double t, const double* y, int32_t m,
                                              double s, double* r, double* d, double* e) {
  Lanes acc = KOV_THREE(c + 3 * (n - 1)), slope = factor_d(n - 1, 1) * acc;
  Lanes across = factor_d(m - 1, 1) * KOV_THREE(y + 3 * (m - 1));
  // Lines of one length: the sums side by side.
  const int32_t both = n == m ? n : 2;
  for (int32_t i = both - 1; i >= 2; --i) {
    const Lanes ci = KOV_THREE(c + 3 * (i - 1));
    const double f = factor_d(i - 1, 1);
    acc = acc * t + ci;
    slope = slope * t + f * ci;
    across = across * s + f * KOV_THREE(y + 3 * (i - 1));
  }
  for (int32_t i = n == m ? 1 : n - 1; i >= 2; --i) {
    const Lanes ci = KOV_THREE(c + 3 * (i - 1));
    acc = acc * t + ci;
    slope = slope * t + factor_d(i - 1, 1) * ci;
  }
  acc = acc * t + KOV_THREE(c);
  for (int32_t i = n == m ? 1 : m - 1; i >= 2; --i)
    across = across * s + factor_d(i - 1, 1) * KOV_THREE(y + 3 * (i - 1));
  for (int j = 0; j < 3; ++j) r[j] = acc[j], d[j] = slope[j], e[j] = across[j];
}

// point_sums at P points of one line c, of lines of one length n >= 2
// (point q at t[q] on it, on the line y[q] across at s): the points' sums
// side by side, point q's r, d, e at 3 q. The lines hold a fourth real
// after their last coefficient, read in the unused lane.
template <int P>
[[gnu::always_inline]] inline void points_sums(const double* c, int32_t n, const double* t, const double* const* y,
                                               double s, double* r, double* d, double* e) {
#define KOV_FOUR(x) (load4(x))
  Lanes acc[P] = {}, slope[P] = {}, across[P] = {};
  const double top = factor_d(n - 1, 1);
  const Lanes cn = KOV_FOUR(c + 3 * (n - 1));
  for (int q = 0; q < P; ++q) {
    acc[q] = cn;
    slope[q] = top * cn;
    across[q] = top * KOV_FOUR(y[q] + 3 * (n - 1));
  }
  for (int32_t i = n - 1; i >= 2; --i) {
    const double f = factor_d(i - 1, 1);
    const Lanes ci = KOV_FOUR(c + 3 * (i - 1)), fci = f * ci;
    for (int q = 0; q < P; ++q) {
      acc[q] = acc[q] * t[q] + ci;
      slope[q] = slope[q] * t[q] + fci;
      across[q] = across[q] * s + f * KOV_FOUR(y[q] + 3 * (i - 1));
    }
  }
  const Lanes c0 = KOV_FOUR(c);
  for (int q = 0; q < P; ++q) acc[q] = acc[q] * t[q] + c0;
#undef KOV_FOUR
  for (int q = 0; q < P; ++q)
    for (int j = 0; j < 3; ++j) r[3 * q + j] = acc[q][j], d[3 * q + j] = slope[q][j], e[3 * q + j] = across[q][j];
}

#undef KOV_THREE

// The sums of curve_sums at the four parameters of the group from k0 on
// (a group of fewer repeats its last parameter), by component.
// The derivative's sums read the coefficients times their factors from dc
// (coefficient i's component j times factor_d(i, 1) at 3 i + j).
[[gnu::always_inline]] inline void group_sums(const double* c, const ld* dc, const double* x, int32_t n,
                                              const double* t, int32_t count, int32_t k0, Lanes* acc, Lanes* slope,
                                              Lanes* other) {
  const int32_t last = std::min(3, count - 1 - k0);
  const Lanes T = {t[k0], t[k0 + std::min(1, last)], t[k0 + std::min(2, last)], t[k0 + last]};
  for (int j = 0; j < 3; ++j) {
    acc[j] = c[3 * (n - 1) + j] - Lanes{};
    slope[j] = dc[3 * (n - 1) + j] - Lanes{};
    other[j] = x[3 * (n - 1) + j] - Lanes{};
  }
  for (int32_t i = n - 1; i >= 2; --i)
    for (int j = 0; j < 3; ++j) {
      acc[j] = acc[j] * T + c[3 * (i - 1) + j];
      slope[j] = slope[j] * T + dc[3 * (i - 1) + j];
      other[j] = other[j] * T + x[3 * (i - 1) + j];
    }
  for (int j = 0; j < 3; ++j) acc[j] = acc[j] * T + c[j], other[j] = other[j] * T + x[j];
}
// The curve's coefficients times their factors, as group_sums reads them
// (n at most kMaxLineCoefficients).
constexpr int32_t kMaxLineCoefficients = 21;
[[gnu::always_inline]] inline void slope_coefficients(const double* c, int32_t n, ld* dc) {
  for (int32_t i = 1; i < n; ++i)
    for (int j = 0; j < 3; ++j) dc[3 * i + j] = factor(i, 1) * c[3 * i + j];
}

// curve_sums at `count` parameters, four in the lanes at a time: r, d, e
// of point k at 3 k.
[[gnu::always_inline]] inline void curves_sums(const double* c, const double* x, int32_t n, const double* t,
                                               int32_t count, double* r, double* d, double* e) {
  ld dc[3 * kMaxLineCoefficients];
  slope_coefficients(c, n, dc);
  for (int32_t k0 = 0; k0 < count; k0 += 4) {
    const int32_t last = std::min(3, count - 1 - k0);
    Lanes acc[3] = {}, slope[3] = {}, other[3] = {};
    group_sums(c, dc, x, n, t, count, k0, acc, slope, other);
    for (int k = 0; k <= last; ++k)
      for (int j = 0; j < 3; ++j) {
        const int64_t at = 3 * (int64_t)(k0 + k) + j;
        r[at] = acc[j][k], d[at] = slope[j][k], e[at] = other[j][k];
      }
  }
}

// curves_sums with each component's sums kept in its row, four points at
// a time: r[j][k], d[j][k], e[j][k] (the lanes past count repeat the last
// parameter).
// P points of group_sums from point k0 on (a point past count takes the
// last parameter), a component at a time, each coefficient read once for
// the P points: each point's operations those of group_sums. Few enough
// points that their extended sums stay in the processor's registers.
template <int P>
[[gnu::always_inline]] inline void rows_points(const double* c, const ld* dc, const double* x, int32_t n,
                                               const double* t, int32_t count, int32_t k0,
                                               double (*r)[cv::kRulePoints], double (*d)[cv::kRulePoints],
                                               double (*e)[cv::kRulePoints]) {
  double T[P];
  _Pragma("GCC unroll 8") for (int q = 0; q < P; ++q) T[q] = t[std::min(k0 + q, count - 1)];
  for (int j = 0; j < 3; ++j) {
    ld acc[P], slope[P], other[P];
    _Pragma("GCC unroll 8") for (int q = 0; q < P; ++q) {
      acc[q] = c[3 * (n - 1) + j], slope[q] = dc[3 * (n - 1) + j], other[q] = x[3 * (n - 1) + j];
    }
    for (int32_t i = n - 1; i >= 2; --i) {
      const double ci = c[3 * (i - 1) + j], xi = x[3 * (i - 1) + j];
      const ld di = dc[3 * (i - 1) + j];
      _Pragma("GCC unroll 8") for (int q = 0; q < P; ++q) {
        acc[q] = acc[q] * T[q] + ci;
        slope[q] = slope[q] * T[q] + di;
        other[q] = other[q] * T[q] + xi;
      }
    }
    _Pragma("GCC unroll 8") for (int q = 0; q < P; ++q) {
      acc[q] = acc[q] * T[q] + c[j], other[q] = other[q] * T[q] + x[j];
      r[j][k0 + q] = (double)acc[q], d[j][k0 + q] = (double)slope[q], e[j][k0 + q] = (double)other[q];
    }
  }
}
#if defined(__x86_64__)
// The six sums from the top of the stack into out[0] .. out[5], popped.
#define KOV_STORE_SIX                                                                                  \
  "fstpl (%[out])\n\tfstpl 8(%[out])\n\tfstpl 16(%[out])\n\tfstpl 24(%[out])\n\tfstpl 32(%[out])\n\t" \
  "fstpl 40(%[out])\n\t"
// rows_points of two points (parameters t0 and t1) and one component of
// n >= 2 coefficients (coefficient i at c[3 i], dc[3 i], x[3 i]): the six
// extended sums held in the processor's stack of extended registers for the
// whole pass, each step the multiply and the add that rows_points makes,
// rounded alike. out: value, slope and across value at t0, then at t1.
void rows_two_points(const double* c, const ld* dc, const double* x, int32_t n, const double* t0,
                     const double* t1, double* out) {
  const double* pc = c + 3 * (int64_t)(n - 1);
  const ld* pd = dc + 3 * (int64_t)(n - 1);
  const double* px = x + 3 * (int64_t)(n - 1);
  int64_t steps = n - 2;
  // Stack from the top: value, slope, across at t0, then the same at t1.
  asm volatile(
      "fldl (%[px])\n\t"
      "fldt (%[pd])\n\t"
      "fldl (%[pc])\n\t"
      "fldl (%[px])\n\t"
      "fldt (%[pd])\n\t"
      "fldl (%[pc])\n\t"
      "test %[steps], %[steps]\n\t"
      "jle 2f\n"
      "1:\n\t"
      "subq $24, %[pc]\n\t"
      "subq $48, %[pd]\n\t"
      "subq $24, %[px]\n\t"
      "fldl (%[t0])\n\t"
      "fmul %%st, %%st(1)\n\t"
      "fmul %%st, %%st(2)\n\t"
      "fmulp %%st, %%st(3)\n\t"
      "fldl (%[t1])\n\t"
      "fmul %%st, %%st(4)\n\t"
      "fmul %%st, %%st(5)\n\t"
      "fmulp %%st, %%st(6)\n\t"
      // Each coefficient read once for the two points.
      "fldl (%[pc])\n\t"
      "fadd %%st, %%st(1)\n\t"
      "faddp %%st, %%st(4)\n\t"
      "fldt (%[pd])\n\t"
      "fadd %%st, %%st(2)\n\t"
      "faddp %%st, %%st(5)\n\t"
      "fldl (%[px])\n\t"
      "fadd %%st, %%st(3)\n\t"
      "faddp %%st, %%st(6)\n\t"
      "decq %[steps]\n\t"
      "jnz 1b\n"
      "2:\n\t"
      // The last step: the values and the across values take coefficient 0.
      "fldl (%[t0])\n\t"
      "fmul %%st, %%st(1)\n\t"
      "fmulp %%st, %%st(3)\n\t"
      "fldl (%[t1])\n\t"
      "fmul %%st, %%st(4)\n\t"
      "fmulp %%st, %%st(6)\n\t"
      "faddl (%[c0])\n\t"
      "fldl (%[c0])\n\t"
      "faddp %%st, %%st(4)\n\t"
      "fldl (%[x0])\n\t"
      "faddp %%st, %%st(3)\n\t"
      "fldl (%[x0])\n\t"
      "faddp %%st, %%st(6)\n\t"
      KOV_STORE_SIX
      : [pc] "+r"(pc), [pd] "+r"(pd), [px] "+r"(px), [steps] "+r"(steps)
      : [t0] "r"(t0), [t1] "r"(t1), [c0] "r"(c), [x0] "r"(x), [out] "r"(out)
      : "memory", "cc", "st", "st(1)", "st(2)", "st(3)", "st(4)", "st(5)", "st(6)", "st(7)");
}
#endif
void rows_sums(const double* c, const double* x, int32_t n, const double* t, int32_t count,
               double (*r)[cv::kRulePoints], double (*d)[cv::kRulePoints], double (*e)[cv::kRulePoints]) {
  ld dc[3 * kMaxLineCoefficients];
  slope_coefficients(c, n, dc);
  const int32_t rounded = (count + 3) / 4 * 4;
#if defined(__x86_64__)
  for (int32_t k0 = 0; k0 < rounded; k0 += 2) {
    const double* t0 = &t[std::min(k0, count - 1)];
    const double* t1 = &t[std::min(k0 + 1, count - 1)];
    for (int j = 0; j < 3; ++j) {
      double o[6];
      rows_two_points(c + j, dc + j, x + j, n, t0, t1, o);
      r[j][k0] = o[0], d[j][k0] = o[1], e[j][k0] = o[2];
      r[j][k0 + 1] = o[3], d[j][k0 + 1] = o[4], e[j][k0 + 1] = o[5];
    }
  }
#else
  for (int32_t k0 = 0; k0 < rounded; ++k0) rows_points<1>(c, dc, x, n, t, count, k0, r, d, e);
#endif
}

// The lines of an IsoNet's rows (see there), kSlope as lines_block, G
// groups of four lines from line l0 on, each lane with the operations of
// lines_block's.
// The derivative's sums read the net's rows times their factors from
// `slopes` (row i times factor_d(i, 1), as lines_block makes them).
//
// The lanes are extended reals, which the processor holds in a stack of
// eight registers: L lines are summed at a time, few enough that their
// sums stay in the registers for the whole pass (a sum stored and read
// back at every step costs more than the step itself).
template <bool kSlope, int L>
[[gnu::always_inline]] inline void rows_block(const double* net, const ld* slopes, int32_t n, double t,
                                              int32_t l0, double* r, double* d) {
  constexpr int64_t kRow = cv::IsoNet::kRow;
  ld acc[L], slope[L];
  const double* top = net + (int64_t)(n - 1) * kRow + l0;
  _Pragma("GCC unroll 8") for (int l = 0; l < L; ++l) {
    acc[l] = top[l];
    if (kSlope) slope[l] = slopes[(int64_t)(n - 1) * kRow + l0 + l];
  }
  for (int32_t i = n - 1; i >= 2; --i) {
    const double* row = net + (int64_t)(i - 1) * kRow + l0;
    const ld* srow = kSlope ? slopes + (int64_t)(i - 1) * kRow + l0 : nullptr;
    _Pragma("GCC unroll 8") for (int l = 0; l < L; ++l) {
      acc[l] = acc[l] * t + row[l];
      if (kSlope) slope[l] = slope[l] * t + srow[l];
    }
  }
  _Pragma("GCC unroll 8") for (int l = 0; l < L; ++l) acc[l] = acc[l] * t + net[l0 + l];
  _Pragma("GCC unroll 8") for (int l = 0; l < L; ++l) {
    r[l0 + l] = (double)acc[l];
    if (kSlope) d[l0 + l] = (double)slope[l];
  }
}
#if defined(__x86_64__)
// rows_block<true, 3>: the six extended sums held in the processor's stack
// of extended registers for the whole pass, each step the multiply and the
// add that rows_block makes, rounded alike. Row i of the slopes is the row
// times i, exact in extended precision: made again at each step, it is
// cheaper than read back.
void rows_three_lines(const double* net, const ld* slopes, int32_t n, double t, int32_t l0, double* r, double* d) {
  constexpr int64_t kRow = cv::IsoNet::kRow;
  static constexpr double kIndex[21] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20};
  const double* pr = net + (int64_t)(n - 1) * kRow + l0;
  const ld* ps = slopes + (int64_t)(n - 1) * kRow + l0;
  const double* pf = kIndex + (n - 1);
  const double* first = net + l0;
  int64_t steps = n - 2;
  // Stack from the top: the value and the slope of line l0, then of l0 + 1
  // and l0 + 2.
  asm volatile(
      "fldt 32(%[ps])\n\t"
      "fldl 16(%[pr])\n\t"
      "fldt 16(%[ps])\n\t"
      "fldl 8(%[pr])\n\t"
      "fldt (%[ps])\n\t"
      "fldl (%[pr])\n\t"
      "test %[steps], %[steps]\n\t"
      "jle 2f\n"
      "1:\n\t"
      "subq %[row], %[pr]\n\t"
      "subq $8, %[pf]\n\t"
      "fldl (%[t])\n\t"
      "fmul %%st, %%st(1)\n\t"
      "fmul %%st, %%st(2)\n\t"
      "fmul %%st, %%st(3)\n\t"
      "fmul %%st, %%st(4)\n\t"
      "fmul %%st, %%st(5)\n\t"
      "fmulp %%st, %%st(6)\n\t"
      "fldl (%[pr])\n\t"
      "fadd %%st, %%st(1)\n\t"
      "fmull (%[pf])\n\t"
      "faddp %%st, %%st(2)\n\t"
      "fldl 8(%[pr])\n\t"
      "fadd %%st, %%st(3)\n\t"
      "fmull (%[pf])\n\t"
      "faddp %%st, %%st(4)\n\t"
      "fldl 16(%[pr])\n\t"
      "fadd %%st, %%st(5)\n\t"
      "fmull (%[pf])\n\t"
      "faddp %%st, %%st(6)\n\t"
      "decq %[steps]\n\t"
      "jnz 1b\n"
      "2:\n\t"
      // The last step: the values take coefficient 0.
      "fldl (%[t])\n\t"
      "fmul %%st, %%st(1)\n\t"
      "fmul %%st, %%st(3)\n\t"
      "fmulp %%st, %%st(5)\n\t"
      "faddl (%[first])\n\t"
      "fldl 8(%[first])\n\t"
      "faddp %%st, %%st(3)\n\t"
      "fldl 16(%[first])\n\t"
      "faddp %%st, %%st(5)\n\t"
      "fstpl (%[r])\n\t"
      "fstpl (%[d])\n\t"
      "fstpl 8(%[r])\n\t"
      "fstpl 8(%[d])\n\t"
      "fstpl 16(%[r])\n\t"
      "fstpl 16(%[d])\n\t"
      : [pr] "+r"(pr), [pf] "+r"(pf), [steps] "+r"(steps)
      : [ps] "r"(ps), [t] "r"(&t), [first] "r"(first), [r] "r"(r + l0), [d] "r"(d + l0),
        [row] "r"(kRow * (int64_t)sizeof(double))
      : "memory", "cc", "st", "st(1)", "st(2)", "st(3)", "st(4)", "st(5)", "st(6)", "st(7)");
}
#endif
// rows_block over the `count` lines (rounded up to four), a few at a time:
// r (and d) hold the rounded count.
template <bool kSlope>
[[gnu::always_inline]] inline void rows_run(const double* net, const ld* slopes, int32_t count, int32_t n,
                                            double t, double* r, double* d) {
  constexpr int L = kSlope ? 3 : 6;
  const int32_t rounded = (count + 3) / 4 * 4;
  int32_t l0 = 0;
#if defined(__x86_64__)
  if constexpr (kSlope)
    if (n <= 21) {
      for (; l0 + L <= rounded; l0 += L) rows_three_lines(net, slopes, n, t, l0, r, d);
    }
#endif
  for (; l0 + L <= rounded; l0 += L) rows_block<kSlope, L>(net, slopes, n, t, l0, r, d);
  // The lines left over side by side too: one alone waits on each step.
  if constexpr (!kSlope)
    if (l0 + 4 <= rounded) rows_block<kSlope, 4>(net, slopes, n, t, l0, r, d), l0 += 4;
  if (l0 + 2 <= rounded) rows_block<kSlope, 2>(net, slopes, n, t, l0, r, d), l0 += 2;
  for (; l0 < rounded; ++l0) rows_block<kSlope, 1>(net, slopes, n, t, l0, r, d);
}
// The lines with their slopes, and their values alone.
void rows_lines(const double* net, const ld* slopes, int32_t count, int32_t n, double t, double* r, double* d) {
  rows_run<true>(net, slopes, count, n, t, r, d);
}
void rows_values(const double* net, int32_t count, int32_t n, double t, double* r) {
  rows_run<false>(net, nullptr, count, n, t, r, nullptr);
}
}  // namespace

namespace {
// The most lines kept of each direction: the list is emptied when full, so
// that it never moves.
constexpr std::size_t kKeptLines = 256;
}  // namespace

void kov::curves::iso_curve_pair(bool at_u, double t, double* curve, double* across) {
  for (int k = 0; k < 63; ++k) curve[k] = across[k] = 0.0;
  const int32_t nu = block_nu(), nv = block_nv();
  if (nu < 1 || nv < 1) return;
  // along_u (along_v) of orders 0 and 1 together.
  const int32_t n = at_u ? nu : nv, step = at_u ? 1 : 21, lines = at_u ? nv : nu, apart = at_u ? 21 : 1;
  net_lines(lines, apart, n, step, t, curve, across);
}

void kov::curves::curve_pair_at(const double* curve, const double* across, int32_t n, double t, double* value,
                                double* slope, double* across_value) {
  if (n <= 1) {
    for (int j = 0; j < 3; ++j)
      value[j] = n == 1 ? curve[j] : 0.0, slope[j] = 0.0, across_value[j] = n == 1 ? across[j] : 0.0;
    return;
  }
  curve_sums(curve, across, n, t, value, slope, across_value);
}

void kov::curves::values_and_slopes(const double* c, int32_t n, double t, int32_t m, int32_t inc, double* r,
                                    double* d) {
  lines_value_and_slope(c, m, 1, n, inc, t, r, d, 1);
}

void kov::curves::curve_pairs_at(const double* curve, const double* across, int32_t n, const double* t,
                                 int32_t count, double* value, double* slope, double* across_value) {
  if (n <= 1 || n > kMaxLineCoefficients) {
    for (int32_t k = 0; k < count; ++k) curve_pair_at(curve, across, n, t[k], value + 3 * k, slope + 3 * k,
                                                      across_value + 3 * k);
    return;
  }
  curves_sums(curve, across, n, t, count, value, slope, across_value);
}

void kov::curves::curve_pairs_rows(const double* curve, const double* across, int32_t n, const double* t,
                                   int32_t count, double (*value)[kRulePoints], double (*slope)[kRulePoints],
                                   double (*across_value)[kRulePoints]) {
  count = std::min(count, kRulePoints);
  if (count < 1) return;
  if (n > 1 && n <= kMaxLineCoefficients) {
    rows_sums(curve, across, n, t, count, value, slope, across_value);
    return;
  }
  for (int32_t k = 0; k < (count + 3) / 4 * 4; ++k) {
    double r[3], d[3], e[3];
    curve_pair_at(curve, across, n, t[std::min(k, count - 1)], r, d, e);
    for (int j = 0; j < 3; ++j) value[j][k] = r[j], slope[j][k] = d[j], across_value[j][k] = e[j];
  }
}

void kov::curves::IsoNet::reset() { held_[0] = held_[1] = cleared_[0] = cleared_[1] = false; }

namespace {
// The loaded patch's net laid out for its lines at u (at_u) or at v: row i
// holds coefficient i of every line, line o's coordinate c at 3 o + c, as
// net_lines reads them, the rest of the row nothing.
void lay_out_net(bool at_u, double* net) {
  constexpr int64_t kRow = cv::IsoNet::kRow;
  const int32_t nu = block_nu(), nv = block_nv();
  const int32_t n = at_u ? nu : nv, lines = at_u ? nv : nu;
  for (int32_t i = 0; i < n; ++i) {
    double* row = net + (int64_t)i * kRow;
    for (int32_t o = 0; o < lines; ++o)
      for (int c = 0; c < 3; ++c) row[3 * o + c] = coord(c)[at_u ? o * 21 + i : i * 21 + o];
    for (int32_t l = 3 * lines; l < kRow; ++l) row[l] = 0.0;
  }
}
}  // namespace

void kov::curves::IsoNet::pair(bool at_u, double t, double* curve, double* across) {
  const int32_t nu = block_nu(), nv = block_nv();
  const int32_t n = at_u ? nu : nv, lines = at_u ? nv : nu;
  if (nu < 1 || nv < 1 || n <= 1 || nu > 21 || nv > 21) {
    iso_curve_pair(at_u, t, curve, across);
    return;
  }
  // Laid out once for the loaded patch.
  double* net = rows_[at_u ? 0 : 1];
  ld* slopes = slopes_[at_u ? 0 : 1];
  if (!held_[at_u ? 0 : 1]) {
    lay_out_net(at_u, net);
    // The factors of the derivative's sums (those rows_block takes).
    for (int32_t i = 1; i < n; ++i) {
      const ld f = factor(i, 1);
      for (int32_t l = 0; l < kRow; ++l) slopes[(int64_t)i * kRow + l] = f * net[(int64_t)i * kRow + l];
    }
    held_[at_u ? 0 : 1] = true;
  }
  const int32_t count = 3 * lines;
  double r[kRow], d[kRow];
  rows_lines(net, slopes, count, n, t, r, d);
  for (int32_t l = 0; l < count; ++l) curve[l] = r[l], across[l] = d[l];
  // The rest of the 63 reals is nothing; it stays so from one line to the
  // next of the same places and direction.
  const int which = at_u ? 0 : 1;
  if (cleared_[which] && cleared_curve_ == curve && cleared_across_ == across) return;
  for (int32_t l = count; l < 63; ++l) curve[l] = across[l] = 0.0;
  cleared_[which] = true, cleared_[1 - which] = false;
  cleared_curve_ = curve, cleared_across_ = across;
}

void kov::curves::PatchLines::clear() {
  held_[0] = held_[1] = false;
  grid_held_ = false, grid_count_ = 0;
  for (Lines* l : {&at_u_, &at_v_}) {
    l->kept.clear();
    l->kept.reserve(kKeptLines);
    l->next = 0;
  }
}

const double* kov::curves::PatchLines::line(Lines& lines, bool at_u, double t) {
  // The lines of a rule come back in turn: the one after the last found
  // first, then those before it back to the first (a rule's column starts
  // again a few lines back), then the rest. Parameters are told apart by
  // their bits.
  std::vector<Line>& kept = lines.kept;
  auto found = [&](std::size_t k) {
    lines.next = k + 1;
    return kept[k].c;
  };
  const std::size_t next = std::min(lines.next, kept.size());
  if (next < kept.size() && std::memcmp(&kept[next].t, &t, sizeof t) == 0) return found(next);
  for (std::size_t k = next; k-- > 0;)
    if (std::memcmp(&kept[k].t, &t, sizeof t) == 0) return found(k);
  for (std::size_t k = kept.size(); k-- > next + 1;)
    if (std::memcmp(&kept[k].t, &t, sizeof t) == 0) return found(k);
  if (kept.size() >= kKeptLines) kept.clear(), ++lines.clears;
  kept.emplace_back();
  lines.next = kept.size();
  Line& l = kept.back();
  l.t = t;
  // along_u (along_v) of order 0: from the net laid out by coefficient
  // (each line's sums those of net_lines, read four lines at a time).
  const int32_t nu = block_nu(), nv = block_nv();
  const int32_t n = at_u ? nu : nv, count = 3 * (at_u ? nv : nu);
  if (nu >= 1 && nv >= 1 && n > 1 && nu <= 21 && nv <= 21) {
    double* net = rows_[at_u ? 0 : 1];
    if (!held_[at_u ? 0 : 1]) {
      lay_out_net(at_u, net);
      held_[at_u ? 0 : 1] = true;
    }
    rows_values(net, count, n, t, l.c);
    return l.c;
  }
  if (at_u) net_lines(nv, 21, nu, 1, t, l.c, nullptr);
  else net_lines(nu, 1, nv, 21, t, l.c, nullptr);
  return l.c;
}

void kov::curves::PatchLines::partials(double u, double v, double* p, double* pu, double* pv) {
  const int32_t nu = block_nu(), nv = block_nv();
  for (int c = 0; c < 3; ++c) p[c] = pu[c] = pv[c] = 0.0;
  if (nu < 1 || nv < 1) return;
  // The point and its partial in v from the column sums at u; the partial
  // in u from the row sums at v.
  const double* at_u = line(at_u_, true, u);
  if (nu > 1 && nv > 1) {
    const double* at_v = line(at_v_, false, v);
    point_sums(at_u, nv, v, at_v, nu, u, p, pv, pu);
    return;
  }
  // A patch of one coefficient in a direction has no partial along it.
  for (int c = 0; c < 3; ++c) {
    ld acc = at_u[3 * (nv - 1) + c];
    for (int32_t i = nv - 1; i >= 1; --i) acc = acc * v + at_u[3 * (i - 1) + c];
    p[c] = acc;
    if (nv < 2) continue;
    acc = factor_d(nv - 1, 1) * at_u[3 * (nv - 1) + c];
    for (int32_t i = nv - 1; i >= 2; --i) acc = acc * v + factor_d(i - 1, 1) * at_u[3 * (i - 1) + c];
    pv[c] = acc;
  }
  if (nu > 1) {
    const double* at_v = line(at_v_, false, v);
    for (int c = 0; c < 3; ++c) {
      ld acc = factor_d(nu - 1, 1) * at_v[3 * (nu - 1) + c];
      for (int32_t i = nu - 1; i >= 2; --i) acc = acc * u + factor_d(i - 1, 1) * at_v[3 * (i - 1) + c];
      pu[c] = acc;
    }
  }
}

void kov::curves::PatchLines::partials3(double u, const double* v, double* p, double* pu, double* pv) {
  const int32_t nu = block_nu(), nv = block_nv();
  if (nu == nv && nu > 1) {
    const int32_t clears = at_v_.clears;
    const double* at_u = line(at_u_, true, u);
    const double* at_v[3];
    for (int k = 0; k < 3; ++k) at_v[k] = line(at_v_, false, v[k]);
    // Lines emptied on the way are gone: the points one by one then.
    if (at_v_.clears == clears) {
      points_sums<3>(at_u, nv, v, at_v, u, p, pv, pu);
      return;
    }
  }
  for (int k = 0; k < 3; ++k) partials(u, v[k], p + 3 * k, pu + 3 * k, pv + 3 * k);
}

namespace {
// The points of grid_rows (see there) from the line at u (nv coefficients,
// `line`, and times their factors, `slopes`) and the grid's lines at v
// laid out for their derivatives (nu coefficients, `across`, from column
// `from` on): each point's sums with the operations of point_sums on it,
// the points past count those of the last parameter. A point and a
// component at a time, so that the three extended sums stay in the
// processor's registers.
#if defined(__x86_64__)
// grid_sums of two points (parameters at v0 and v1, across columns col and
// col + 1) and one component, on a patch of n >= 2 coefficients both ways
// (line, slopes: coefficient i at 3 i; across: coefficient i at 3 i
// kGridColumns): the six extended sums held in the processor's stack of
// extended registers for the whole pass, each step the multiply and the
// add that grid_sums makes, rounded alike. out: value, slope along v and
// slope along u at v0, then at v1.
void grid_two_points(const double* line, const ld* slopes, const ld* col, int32_t n, const double* v0,
                     const double* v1, const double* u, double* out) {
  constexpr int64_t kColumns = cv::PatchLines::kGridColumns;
  const double* pl = line + 3 * (int64_t)(n - 1);
  const ld* ps = slopes + 3 * (int64_t)(n - 1);
  const ld* pa = col + 3 * (int64_t)(n - 1) * kColumns;
  int64_t steps = n - 2;
  // Stack from the top: value, slope along v, slope along u at v0, then
  // the same at v1.
  asm volatile(
      "fldt 16(%[pa])\n\t"
      "fldt (%[ps])\n\t"
      "fldl (%[pl])\n\t"
      "fldt (%[pa])\n\t"
      "fldt (%[ps])\n\t"
      "fldl (%[pl])\n\t"
      "test %[steps], %[steps]\n\t"
      "jle 2f\n"
      "1:\n\t"
      "subq $24, %[pl]\n\t"
      "subq $48, %[ps]\n\t"
      "subq %[across], %[pa]\n\t"
      "fldl (%[v0])\n\t"
      "fmul %%st, %%st(1)\n\t"
      "fmulp %%st, %%st(2)\n\t"
      "fldl (%[v1])\n\t"
      "fmul %%st, %%st(4)\n\t"
      "fmulp %%st, %%st(5)\n\t"
      "fldl (%[u])\n\t"
      "fmul %%st, %%st(3)\n\t"
      "fmulp %%st, %%st(6)\n\t"
      // The line's coefficients read once for the two points.
      "fldl (%[pl])\n\t"
      "fadd %%st, %%st(1)\n\t"
      "faddp %%st, %%st(4)\n\t"
      "fldt (%[ps])\n\t"
      "fadd %%st, %%st(2)\n\t"
      "faddp %%st, %%st(5)\n\t"
      "fldt (%[pa])\n\t"
      "faddp %%st, %%st(3)\n\t"
      "fldt 16(%[pa])\n\t"
      "faddp %%st, %%st(6)\n\t"
      "decq %[steps]\n\t"
      "jnz 1b\n"
      "2:\n\t"
      // The last step: the values take coefficient 0.
      "fldl (%[v0])\n\t"
      "fmulp %%st, %%st(1)\n\t"
      "fldl (%[v1])\n\t"
      "fmulp %%st, %%st(4)\n\t"
      "fldl (%[l0])\n\t"
      "fadd %%st, %%st(1)\n\t"
      "faddp %%st, %%st(4)\n\t"
      KOV_STORE_SIX
      : [pl] "+r"(pl), [ps] "+r"(ps), [pa] "+r"(pa), [steps] "+r"(steps)
      : [v0] "r"(v0), [v1] "r"(v1), [u] "r"(u), [l0] "r"(line), [out] "r"(out),
        [across] "r"(3 * kColumns * (int64_t)sizeof(ld))
      : "memory", "cc", "st", "st(1)", "st(2)", "st(3)", "st(4)", "st(5)", "st(6)", "st(7)");
}
#undef KOV_STORE_SIX
#endif
void grid_sums(const double* line, const ld* slopes, int32_t nv, const ld* across, int32_t nu, double u,
               const double* v, int32_t from, int32_t count, double (*p)[cv::kRulePoints],
               double (*pu)[cv::kRulePoints], double (*pv)[cv::kRulePoints]) {
  constexpr int64_t kColumns = cv::PatchLines::kGridColumns;
  const int32_t rounded = (count + 3) / 4 * 4;
  int32_t k = 0;
#if defined(__x86_64__)
  if (nu == nv)
    for (; k < count; k += 2) {
      const double* v0 = &v[from + std::min(k, count - 1)];
      const double* v1 = &v[from + std::min(k + 1, count - 1)];
      for (int c = 0; c < 3; ++c) {
        double o[6];
        grid_two_points(line + c, slopes + c, across + from + k + c * kColumns, nv, v0, v1, &u, o);
        p[c][k] = o[0], pv[c][k] = o[1], pu[c][k] = o[2];
        p[c][k + 1] = o[3], pv[c][k + 1] = o[4], pu[c][k + 1] = o[5];
      }
    }
#endif
  k = std::min(k, count);
  for (; k < count; ++k) {
    const double at = v[from + k];
    const ld* col = across + from + k;
    for (int c = 0; c < 3; ++c) {
      ld acc = line[3 * (nv - 1) + c], slope = slopes[3 * (nv - 1) + c];
      ld side = col[(3 * (int64_t)(nu - 1) + c) * kColumns];
      int32_t i = nv - 1, h = nu - 1;
      // The sums along v and across side by side while both go on.
      for (; i >= 2 && h >= 2; --i, --h) {
        acc = acc * at + line[3 * (i - 1) + c];
        slope = slope * at + slopes[3 * (i - 1) + c];
        side = side * u + col[(3 * (int64_t)(h - 1) + c) * kColumns];
      }
      for (; i >= 2; --i) {
        acc = acc * at + line[3 * (i - 1) + c];
        slope = slope * at + slopes[3 * (i - 1) + c];
      }
      for (; h >= 2; --h) side = side * u + col[(3 * (int64_t)(h - 1) + c) * kColumns];
      acc = acc * at + line[c];
      p[c][k] = (double)acc, pv[c][k] = (double)slope, pu[c][k] = (double)side;
    }
  }
  // The points past count are the last one again.
  for (k = count; k < rounded; ++k)
    for (int c = 0; c < 3; ++c) p[c][k] = p[c][count - 1], pv[c][k] = pv[c][count - 1], pu[c][k] = pu[c][count - 1];
}
}  // namespace

bool kov::curves::PatchLines::grid_columns(const double* v, int32_t count) {
  const int32_t nu = block_nu(), nv = block_nv();
  grid_count_ = 0;
  if (nu < 2 || nv < 2 || nu > 21 || nv > 21 || count < 1 || count > kGridColumns) return false;
  double* net = rows_[1];
  if (!held_[1]) {
    lay_out_net(false, net);
    held_[1] = true;
  }
  // Each line at v as line() folds it, its coefficients times their
  // factors (those point_sums takes for the partial in u) put by column.
  for (int32_t k = 0; k < (count + 3) / 4 * 4; ++k) {
    double c[64];
    const double at = v[std::min(k, count - 1)];
    rows_values(net, 3 * nu, nv, at, c);
    for (int32_t i = 1; i < nu; ++i)
      for (int j = 0; j < 3; ++j) grid_slopes_[(3 * i + j) * kGridColumns + k] = factor(i, 1) * c[3 * i + j];
  }
  std::copy(v, v + count, grid_v_);
  grid_count_ = count;
  return true;
}

void kov::curves::PatchLines::grid_rows(double u, int32_t from, int32_t count, double (*p)[16], double (*pu)[16],
                                        double (*pv)[16]) {
  static_assert(kRulePoints == 16);
  const int32_t nu = block_nu(), nv = block_nv();
  count = std::min({count, kRulePoints, grid_count_ - from});
  if (count < 1 || from < 0 || from % 4 != 0) return;
  if (!grid_held_ || std::memcmp(&grid_u_, &u, sizeof u) != 0) {
    // The line at u as line() folds it, and its coefficients times their
    // factors (those point_sums takes for the partial in v).
    double* net = rows_[0];
    if (!held_[0]) {
      lay_out_net(true, net);
      held_[0] = true;
    }
    rows_values(net, 3 * nv, nu, u, grid_line_);
    for (int32_t i = 1; i < nv; ++i)
      for (int j = 0; j < 3; ++j) grid_line_slopes_[3 * i + j] = factor(i, 1) * grid_line_[3 * i + j];
    grid_u_ = u, grid_held_ = true;
  }
  grid_sums(grid_line_, grid_line_slopes_, nv, grid_slopes_, nu, u, grid_v_, from, count, p, pu, pv);
}

int32_t cois(const double* u, const int32_t* ncomp, const int32_t* ku, const int32_t* kv, double* out) {
  return iso_coefficients(true, *u, *ncomp, *ku, *kv, out);
}

int32_t lois(const double* v, const int32_t* ncomp, const int32_t* ku, const int32_t* kv, double* out) {
  return iso_coefficients(false, *v, *ncomp, *ku, *kv, out);
}

int32_t ois(const double* c, const int32_t* m, const int32_t* n, const int32_t* k, double* d) {
  int32_t M = *m, N = *n, K = *k;
  if (K < 0 || K >= N || M < 1 || M > 3) return 0;
  // Stage C(., K+1..N) in the scratch (three interleaved columns), so that D may be C.
  int32_t cnt = N - K;
  if (3 * cnt > cv::kPbScratchWords) return 0;
  double* s = scratch();
  for (int32_t j = 0; j < cnt; ++j)
    for (int32_t e = 0; e < M; ++e) s[3 * j + e] = c[(int64_t)(j + K) * M + e];
  for (int32_t e = 0; e < M; ++e) {
    for (int32_t j = 1; j <= cnt; ++j) d[(int64_t)(j - 1) * M + e] = (double)(factor(j, K) * s[3 * (j - 1) + e]);
    for (int32_t j = cnt + 1; j <= N; ++j) d[(int64_t)(j - 1) * M + e] = 0.0;
  }
  return 0;
}

// ------------------------------------------------ curves on patches and planes
namespace {
// Patch of SURF named by word 2 of CREC (the first patch when out of range).
const double* patch_of(const double* crec, const double* surf) {
  int32_t i = cv::field(crec, 2, 1), j = cv::field(crec, 2, 2);
  int32_t nr = cv::field(surf, 1, 1), ncol = cv::field(surf, 1, 2);
  const int32_t a = i <= nr && j <= ncol ? kov::poly::patch_word(surf, (i - 1) * ncol + j - 1) : cv::kSurfaceFirstPatch;
  return surf + (a - 1);
}

void curve_on_patch(const double* crec, const double* patch, double t, double* r, int32_t order) {
  int32_t nc = cv::field(crec, 1, 2);
  const double* cu = crec + (cv::kCurveOnSurfaceU - 1);
  const double* cvv = cu + nc;
  for (int e = 0; e < 3; ++e) r[e] = 0.0;
  if (order < 0 || order > 3 || nc < 1) return;
  double u, du, v, dv;
  corde2(&t, &nc, cu, &u, &du, cvv, &v, &dv);
  const int32_t one = 1, zero = 0, two = 2;
  if (order == 0) {
    coltpt(patch, &u, &v, &one, &one, r);
    return;
  }
  double P[3], PU[3], PV[3], PUU[3], PVV[3], PUV[3];
  colt(patch, &u, &v, &one, &one, &one, &one, &one, order >= 2 ? &one : &zero, order >= 2 ? &one : &zero,
       order >= 2 ? &one : &zero, &zero, P, PU, PV, PUU, PVV, PUV, nullptr);
  if (order == 1) {
    for (int e = 0; e < 3; ++e) r[e] = PU[e] * du + PV[e] * dv;
    return;
  }
  double ddu = dersec(cu, &nc, &t), ddv = dersec(cvv, &nc, &t);
  if (order == 2) {
    for (int e = 0; e < 3; ++e)
      r[e] = PUU[e] * du * du + 2 * PUV[e] * du * dv + PVV[e] * dv * dv + PU[e] * ddu + PV[e] * ddv;
    return;
  }
  double d3[2];
  const int32_t three = 3;
  apped(crec, &t, &two, &two, &three, d3);
  double UUU[3], UUV[3], UVV[3], VVV[3];
  colt3(patch, &u, &v, UUU, UUV, UVV, VVV);
  for (int e = 0; e < 3; ++e)
    r[e] = UUU[e] * du * du * du + 3 * UUV[e] * du * du * dv + 3 * UVV[e] * du * dv * dv + VVV[e] * dv * dv * dv +
           3 * PUU[e] * du * ddu + 3 * PUV[e] * (du * ddv + ddu * dv) + 3 * PVV[e] * dv * ddv + PU[e] * d3[0] +
           PV[e] * d3[1];
}
}  // namespace

int32_t appar(const double* crec, const double* surf, const double* t, double* r, const int32_t* order) {
  curve_on_patch(crec, patch_of(crec, surf), *t, r, *order);
  return 0;
}

int32_t appa2(const double* crec, const double* patch, const double* t, double* r, const int32_t* order) {
  curve_on_patch(crec, patch, *t, r, *order);
  return 0;
}

int32_t appas(const double* crec, const double* pl, const double* t, double* r, const int32_t* k) {
  int32_t nc = cv::field(crec, 1, 2), K = *k < 0 ? 0 : *k;
  for (int e = 0; e < 3; ++e) r[e] = 0.0;
  if (K >= nc || nc > 41) return 0;
  double* w = utili2;  // u and v interleaved
  const double* cu = crec + (cv::kCurveOnSurfaceU - 1);
  for (int32_t i = 0; i < nc; ++i) {
    w[2 * i] = cu[i];
    w[2 * i + 1] = cu[nc + i];
  }
  double uv[2];
  kov::poly::strided_derivative(w, uv, nc, *t, K, 2, 2);
  for (int e = 0; e < 3; ++e) {
    double o = pl[3 * e], a = pl[3 * e + 1], b = pl[3 * e + 2];
    r[e] = (K == 0 ? o : 0.0) + uv[0] * a + uv[1] * b;
  }
  return 0;
}

int32_t apped(const double* crec, const double* t, const int32_t* n, const int32_t* kind, const int32_t* k,
              double* r) {
  int32_t nc = cv::field(crec, 1, 2), N = *n;
  // The blocks are read in place: the record is not touched.
  const double* blocks = *kind == 1 ? crec + 1 : *kind == 2 ? crec + 2 : nullptr;
  if (!blocks) {
    for (int32_t e = 0; e < N; ++e) r[e] = 0.0;
    return 0;
  }
  kov::poly::strided_derivative(blocks, r, nc, *t, *k < 0 ? 0 : *k, N, 1, nc);
  return 0;
}
