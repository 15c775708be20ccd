// Evaluation of the patch loaded in the patch block for the mass-property
// integrands: partials at a point and iso-parametric curves with their cross
// derivatives, 21 coefficients of 3 components each.
#include <algorithm>
#include <cmath>
#include <vector>

#include "kov/legacy.h"
#include "kov/widevectors.h"
#include "kovgeometry.h"
#include "kovmaths_curves.h"

namespace {
constexpr int32_t kThree = 3, kPointMode = 1;
}  // namespace

int32_t tonsur(const double* u, const double* v, const int32_t* ku, const int32_t* kv, double* out) {
  return ponsur(u, v, out, &kThree, ku, kv, &kPointMode, nullptr);
}

int32_t coir(const double* u, const int32_t* ku, double* out) {
  for (int k = 0; k < 63; ++k) out[k] = 0.0;
  const int32_t zero = 0;
  return cois(u, &kThree, ku, &zero, out);
}

int32_t loir(const double* v, const int32_t* kv, double* out) {
  for (int k = 0; k < 63; ++k) out[k] = 0.0;
  const int32_t zero = 0;
  return lois(v, &kThree, &zero, kv, out);
}

namespace {

// Point of a parameter arc (descriptor word on) at t, on a plane frame
// (kind 4) or on its patch of a patchwork record.
void arc_point(const double* arc, int32_t kind, const double* surface, double t, double* p) {
  const int32_t zero = 0;
  if (kind == 4) appas(arc, surface, &t, p, &zero);
  else appar(arc, surface, &t, p, &zero);
}

bool arc_of(const double* curve, int32_t n, const double** arc) {
  const int32_t arcs = kov::load<int16_t>(curve, 0);
  if (n < 1 || n > arcs) return false;
  int32_t at = 0;
  adrarc(curve, &n, &at);
  if (at < 2) return false;
  *arc = curve + at - 1;
  return true;
}

}  // namespace

int32_t mnpext(const int32_t* mode, const double* curve, const double* range, const int32_t* kind,
               const double* surface, int32_t* first, int32_t* last, double* t0, double* t1, double* p0, double* p1) {
  (void)mode;
  const int32_t a = kov::load<int16_t>(range, 0), b = kov::load<int16_t>(range, 2);
  const double s0 = range[1], s1 = range[2];
  const double* arc_a = nullptr;
  const double* arc_b = nullptr;
  if (a > b || !arc_of(curve, a, &arc_a) || !arc_of(curve, b, &arc_b)) return 1;
  double q0[3], q1[3];
  arc_point(arc_a, *kind, surface, s0, q0);
  arc_point(arc_b, *kind, surface, s1, q1);
  *first = a, *last = b, *t0 = s0, *t1 = s1;
  for (int c = 0; c < 3; ++c) p0[c] = q0[c], p1[c] = q1[c];
  return 0;
}

int32_t wtrpla(const double* plane, const double* point, double* frame, double* du, double* dv) {
  // Plane frame by columns: origin (1, 4, 7), U (2, 5, 8), V (3, 6, 9).
  double d[3], uu = 0, uv = 0, vv = 0, du0 = 0, dv0 = 0;
  for (int c = 0; c < 3; ++c) {
    d[c] = point[c] - plane[3 * c];
    const double u = plane[3 * c + 1], v = plane[3 * c + 2];
    uu += u * u, uv += u * v, vv += v * v, du0 += d[c] * u, dv0 += d[c] * v;
  }
  const double det = uu * vv - uv * uv;
  const double a = det != 0.0 ? (du0 * vv - dv0 * uv) / det : 0.0;
  const double b = det != 0.0 ? (dv0 * uu - du0 * uv) / det : 0.0;
  for (int c = 0; c < 3; ++c) {
    frame[3 * c] = plane[3 * c] + a * plane[3 * c + 1] + b * plane[3 * c + 2];
    frame[3 * c + 1] = plane[3 * c + 1];
    frame[3 * c + 2] = plane[3 * c + 2];
  }
  *du = a, *dv = b;
  return det != 0.0 ? 0 : 1;
}

int32_t asurde(const double* surface, int32_t* type) {
  *type = kov::load<int16_t>(surface, 4);
  return 0;
}

namespace {

// Every coefficient but the first of the three blocks of nc at `c` moved
// by the matrix without its translation (the + 0.0 is kept: it turns a
// -0.0 into +0.0). The blocks do not overlap, so the loop runs in vector
// lanes, each lane with the same operations in the same order.
inline void move_block(const double* m, double* c, int32_t nc) {
  double* __restrict cx = c;
  double* __restrict cy = c + nc;
  double* __restrict cz = c + 2 * static_cast<int64_t>(nc);
  for (int32_t k = 1; k < nc; ++k) {
    const double x = cx[k], y = cy[k], z = cz[k];
    cx[k] = m[0] * x + m[3] * y + m[6] * z + 0.0;
    cy[k] = m[1] * x + m[4] * y + m[7] * z + 0.0;
    cz[k] = m[2] * x + m[5] * y + m[8] * z + 0.0;
  }
}

void move_coefficients(const double* m, double* c, int32_t nc) { move_block(m, c, nc); }
__attribute__((target("avx2"))) void move_coefficients_four(const double* m, double* c, int32_t nc) {
  move_block(m, c, nc);
}

}  // namespace

int32_t tpsurf(const double* matrix, const double* surface, double* out) {
  int32_t length = 0;
  lonsrf(surface, &length);
  for (int32_t k = 0; k < length; ++k) out[k] = surface[k];
  const int32_t rows = kov::load<int16_t>(surface, 0), columns = kov::load<int16_t>(surface, 2);
  for (int32_t i = 1; i <= rows; ++i)
    for (int32_t j = 1; j <= columns; ++j) {
      int32_t at = 0;
      adrcar(out, &i, &j, &at);
      double* patch = out + at - 1;
      const int32_t nu = kov::load<int16_t>(patch, 2), nv = kov::load<int16_t>(patch, 4), nc = nu * nv;
      if (nc < 1) continue;
      double* cx = patch + 5;
      const double* m = matrix;
      const double x = cx[0], y = cx[nc], z = cx[2 * nc];
      cx[0] = m[0] * x + m[3] * y + m[6] * z + m[9];
      cx[nc] = m[1] * x + m[4] * y + m[7] * z + m[10];
      cx[2 * nc] = m[2] * x + m[5] * y + m[8] * z + m[11];
      if (kov::wide_vectors) move_coefficients_four(m, cx, nc);
      else move_coefficients(m, cx, nc);
    }
  return 0;
}

int32_t ptptln(const double* a, const double* b, double* line, int32_t* status) {
  *status = 0;
  double d[3], len = 0.0;
  for (int c = 0; c < 3; ++c) {
    d[c] = b[c] - a[c];
    len += d[c] * d[c];
  }
  len = std::sqrt(len);
  if (!(len > 0.0) || !std::isfinite(len)) {
    *status = 186;
    return 1;
  }
  for (int c = 0; c < 3; ++c) {
    line[c] = d[c] / len;
    line[3 + c] = a[c];
  }
  return 0;
}

int32_t sensco(const int32_t* curves, const int32_t* n, int32_t* senses, const double* tolerance, int32_t* status) {
  *status = 0;
  const double t2 = *tolerance * *tolerance;
  auto near = [&](const double* a, const double* b) {
    double s = 0.0;
    for (int c = 0; c < 3; ++c) s += (a[c] - b[c]) * (a[c] - b[c]);
    return s <= t2;
  };
  std::vector<double> ends(6 * static_cast<std::size_t>(std::max(*n, 0)));
  for (int32_t k = 0; k < *n; ++k)
    if (tmnext(&curves[k], &ends[6 * static_cast<std::size_t>(k)], status) != 0) return 1;
  auto start_of = [&](int32_t k) { return &ends[6 * static_cast<std::size_t>(k)]; };
  auto end_of = [&](int32_t k) { return &ends[6 * static_cast<std::size_t>(k) + 3]; };
  std::vector<int32_t> out(static_cast<std::size_t>(std::max(*n, 0)), 1);
  // The first curve runs along the chain when its end meets the second.
  if (*n >= 2 && !near(end_of(0), start_of(1)) && !near(end_of(0), end_of(1))) {
    if (!near(start_of(0), start_of(1)) && !near(start_of(0), end_of(1))) return *status = 186, 1;
    out[0] = -1;
  }
  for (int32_t k = 1; k < *n; ++k) {
    const double* reached = out[static_cast<std::size_t>(k - 1)] > 0 ? end_of(k - 1) : start_of(k - 1);
    if (near(reached, start_of(k)))
      out[static_cast<std::size_t>(k)] = 1;
    else if (near(reached, end_of(k)))
      out[static_cast<std::size_t>(k)] = -1;
    else
      return *status = 186, 1;
  }
  std::copy(out.begin(), out.end(), senses);
  return 0;
}

int32_t dftvec(const int32_t* a, const int32_t* b, const int32_t* c, const double* reals, int32_t* element,
               int32_t* status) {
  // A temporary line along the direction from the origin, over the two
  // limits that follow them.
  const double limits[3] = {reals[6], reals[7], 0.0};
  const double frame[6] = {reals[0], reals[1], reals[2], reals[3], reals[4], reals[5]};
  return dftln(a, b, c, frame, limits, element, status);
}
