// The section solver: every point of a patchwork surface, on the plane
// through a guide point normal to the spine, that meets a section's
// condition. The plane's trace is followed across the patches, the
// condition watched along it, and each zero refined on the surface.
#include <algorithm>
#include <cmath>
#include <cstdint>

#include "kov/kovcurves.h"
#include "kov/legacy.h"
#include "kov/lxsyscomd.h"
#include "kov/sharedwords.h"
#include "kovgeometry_surface_march.h"
#include "kovlxmaths.h"
#include "kovlxsystem.h"
#include "kovsweepstarts.h"

namespace cv = kov::curves;

namespace {

constexpr int32_t kMissed = 6;
constexpr int32_t kRefused = 36;
constexpr int32_t kThree = 3;
// The patch re-expressed in the plane's frame lies in utili4 from this
// 8-byte word (beyond the patch block of the maths library).
constexpr int kFramePatch = 3001;

double* word(int w) { return utili1 + (w - 1); }
double tol(int k) { return kov::shw::tolerance(k); }

// The trace table of the current patch, given back before each patch and
// at the end.
struct Trace {
  int32_t handle = 0;
  void free() {
    if (handle != 0) detes(&handle);
    handle = 0;
  }
  ~Trace() { free(); }
};

}  // namespace

int32_t stick(const int32_t* kind, kov_section_function function, const double* value, const double* p,
              const double* t, const double* surface, const int32_t* capacity, int32_t* found, int32_t* ii,
              int32_t* jj, double* u, double* v, double* points, double* second, int32_t* status) {
  *found = 0;
  // 1. The section plane.
  double n[3] = {t[0], t[1], t[2]};
  devor(n, &kThree);
  const double plane[4] = {n[0], n[1], n[2], -(n[0] * p[0] + n[1] * p[1] + n[2] * p[2])};
  if (!kov::is_true(lovset(reinterpret_cast<const float*>(surface + 1), plane))) {
    *status = kMissed;
    return 1;
  }
  // 2. The solver area.
  *status = 0;
  if (*kind == 2) *word(2) = value[0];
  for (int c = 0; c < 3; ++c) *word(3 + c) = p[c], *word(6 + c) = t[c];
  if (*kind == 4)
    for (int c = 0; c < 3; ++c) *word(12 + c) = value[c];
  // 3. Tolerances, the trace step and the plane's frame.
  const double f_tol = tol(5);
  double step = tol(13);
  if (*kind == 2 && value[0] < tol(7)) step *= tol(7) / value[0];
  const double trace_tol = 0.5 * tol(2);
  double offset = 0.0, frame[9];
  chappe(plane, &offset, frame);
  // 4. The trace across every patch the plane cuts.
  const int32_t rows = cv::field(surface, 1, 1), columns = cv::field(surface, 1, 2);
  const int32_t cap = *capacity;
  const int32_t ld = 2, without = 0, with = 1;
  Trace trace;
  int32_t candidates = 0;
  bool full = false;
  for (int32_t i = 1; i <= rows && !full; ++i) {
    for (int32_t j = 1; j <= columns && !full; ++j) {
      int32_t adr = 0;
      adrcar(surface, &i, &j, &adr);
      const double* patch = surface + (adr - 1);
      if (!kov::is_true(lovset(reinterpret_cast<const float*>(patch + (cv::kPatchBox - 1)), plane))) continue;
      int32_t nu = 0, nv = 0;
      s2npuv(patch, &nu, &nv);
      const double patch_step = (nu < 3 || nv < 3) ? 5.0 * step : step;
      double* in_frame = utili4 + (kFramePatch - 1);
      chacal(patch, frame, in_frame);
      kov::store<int32_t>(utili1, 0, ideca8(dynar, patch));
      trace.free();
      int32_t first = 0, second_dim = 0, count = 0, st = 0;
      int8_t more = 0;
      for (;;) {
        wiplca(in_frame, &offset, &patch_step, &trace_tol, reinterpret_cast<double*>(dynar), &trace.handle, &first,
               &second_dim, &count, &more, &st);
        if (st == kRefused) {
          *status = kRefused;
          return 1;
        }
        if (st != 0 || count < 2) {
          if (st != 0) *status = st;
          break;
        }
        const double* table = kov::legacy_elem(reinterpret_cast<const double*>(dynar), first);
        double f_prev = 0.0, f[2], g[2], jm[4];
        for (int32_t k = 1; k <= count && !full; ++k) {
          const double uv[2] = {table[1 + k], table[1 + second_dim + k]};
          function(uv, f, g, jm, &ld, &without);
          const double fk = g[1] > 0.0 ? f[1] / std::sqrt(g[1]) : f[1];
          bool candidate = std::fabs(fk) <= f_tol;
          if (!candidate && k > 1) {
            const double next = 2.0 * fk - f_prev;
            candidate = std::fabs(next) <= f_tol || next * f_prev <= 0.0;
          }
          if (candidate) {
            if (candidates >= cap) {
              full = true;
              break;
            }
            double cu = uv[0], cv_ = uv[1];
            function(uv, f, g, jm, &ld, &with);
            bool moved = false;
            if (g[0] > 0.0 && g[1] > 0.0) {
              // One Newton step on the scaled conditions.
              const double s1 = 1.0 / std::sqrt(g[0]), s2 = 1.0 / std::sqrt(g[1]);
              double a[4] = {jm[0] * s1, jm[1] * s2, jm[2] * s1, jm[3] * s2};
              double b[2] = {f[0] * s1, f[1] * s2};
              const int32_t two = 2;
              if (!kov::is_true(lalyr(a, b, &two, &two))) {
                const double nu_ = uv[0] - b[0], nv_ = uv[1] - b[1];
                if (nu_ >= 0.0 && nu_ <= 1.0 && nv_ >= 0.0 && nv_ <= 1.0) cu = nu_, cv_ = nv_, moved = true;
              }
            }
            if (!moved && k > 1 && std::fabs(fk - f_prev) > tol(12)) {
              const double pu = table[k], pv = table[second_dim + k], r = fk / (fk - f_prev);
              cu = uv[0] - (uv[0] - pu) * r;
              cv_ = uv[1] - (uv[1] - pv) * r;
            }
            const int32_t c = candidates;
            const bool same = c > 0 && ii[c - 1] == i && jj[c - 1] == j && std::fabs(u[c - 1] - cu) <= 1e-7 &&
                              std::fabs(v[c - 1] - cv_) <= 1e-7;
            if (!same) {
              ii[c] = i, jj[c] = j, u[c] = cu, v[c] = cv_;
              ++candidates;
            }
          }
          f_prev = fk;
        }
        if (full) break;
      }
    }
  }
  trace.free();
  // 5. Each candidate refined on the surface; the kept ones packed.
  if (candidates == 0) return 1;
  const double match = tol(5) * tol(5);
  const int second_word = *kind == 4 ? 24 : 12;
  int32_t kept = 0;
  for (int32_t c = 0; c < candidates; ++c) {
    int32_t i = ii[c], j = jj[c];
    double cu = u[c], cv_ = v[c];
    if (stock(function, surface, &match, &i, &j, &cu, &cv_) == 1) continue;
    const double* s = word(9);
    const double* q = word(second_word);
    if (*kind == 2) {
      const double r = value[0] + tol(2);
      if (cadis(p, q, &kThree) > r * r) continue;
    }
    if (*kind == 3 && cadis(p, s, &kThree) > tol(1) * tol(1)) continue;
    ii[kept] = i, jj[kept] = j, u[kept] = cu, v[kept] = cv_;
    for (int k = 0; k < 3; ++k) points[3 * kept + k] = s[k], second[3 * kept + k] = q[k];
    ++kept;
  }
  // 6. Of solutions closer than the tolerance the last is kept.
  int32_t distinct = 0;
  for (int32_t a = 0; a < kept; ++a) {
    bool later = false;
    for (int32_t b = a + 1; b < kept && !later; ++b) later = cadis(points + 3 * a, points + 3 * b, &kThree) <= tol(4);
    if (later) continue;
    ii[distinct] = ii[a], jj[distinct] = jj[a], u[distinct] = u[a], v[distinct] = v[a];
    for (int k = 0; k < 3; ++k) points[3 * distinct + k] = points[3 * a + k], second[3 * distinct + k] = second[3 * a + k];
    ++distinct;
  }
  *found = distinct;
  return distinct >= 1 ? 0 : 1;
}
