// Services of the march of sections against a patchwork surface: patch
// counts, a patch in a plane's frame, the branches of a plane's trace on a
// patch, the refinement of a section condition and a surface tangent.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

#include "kov/kovcurves.h"
#include "kov/legacy.h"
#include "kov/lxsyscomd.h"
#include "kovgeometry_surface_march.h"
#include "kovlxmaths.h"
#include "kovlxsystem.h"

namespace cv = kov::curves;

namespace {

constexpr int32_t kRefused = 36;

// Coordinate c of the patch sub-record at (u, v).
double coordinate(const double* patch, int c, double u, double v) {
  const int nu = cv::field(patch, 1, 2), nv = cv::field(patch, 1, 3);
  const double* x = patch + (cv::kPatchCoefficients - 1) + c * nu * nv;
  double s = 0.0;
  for (int b = nv - 1; b >= 0; --b) {
    double r = 0.0;
    for (int a = nu - 1; a >= 0; --a) r = r * u + x[a + nu * b];
    s = s * v + r;
  }
  return s;
}

const double* patch_of(const double* surface, int32_t i, int32_t j) {
  int32_t adr = 0;
  adrcar(surface, &i, &j, &adr);
  return surface + (adr - 1);
}

// The zero of h along a cell side from a (value ha) to b (value hb), the
// signs being opposite or hb zero, by regula falsi (Illinois) to tol.
template <class H>
double side_zero(H h, double a, double ha, double b, double hb, double tol) {
  if (hb == 0.0) return b;
  double lo = a, hi = b, flo = ha, fhi = hb;
  int side = 0;
  double x = a;
  for (int it = 0; it < 60; ++it) {
    x = (lo * fhi - hi * flo) / (fhi - flo);
    const double fx = h(x);
    if (std::fabs(fx) <= tol || std::fabs(hi - lo) <= 1e-15) break;
    if ((fx < 0.0) == (flo < 0.0)) {
      lo = x, flo = fx;
      if (side == -1) fhi /= 2;
      side = -1;
    } else {
      hi = x, fhi = fx;
      if (side == 1) flo /= 2;
      side = 1;
    }
  }
  return x;
}

}  // namespace

int32_t s2npuv(const double* patch, int32_t* nu, int32_t* nv) {
  *nu = cv::field(patch, 1, 2);
  *nv = cv::field(patch, 1, 3);
  return 0;
}

int32_t chacal(const double* patch, const double* m, double* out) {
  const int nu = cv::field(patch, 1, 2), nv = cv::field(patch, 1, 3), n = nu * nv;
  std::memmove(out, patch, (cv::kPatchCoefficients - 1) * sizeof(double));
  const double* x = patch + (cv::kPatchCoefficients - 1);
  double* y = out + (cv::kPatchCoefficients - 1);
  for (int k = 0; k < n; ++k) {
    const double p[3] = {x[k], x[n + k], x[2 * n + k]};
    for (int r = 0; r < 3; ++r) y[r * n + k] = m[3 * r] * p[0] + m[3 * r + 1] * p[1] + m[3 * r + 2] * p[2];
  }
  return 0;
}

int32_t wiplca(const double* patch, const double* offset, const double* step, const double* tolerance, double* base,
               int32_t* handle, int32_t* first, int32_t* second, int32_t* n, int8_t* more, int32_t* status) {
  *status = 0;
  if (*handle != 0) {
    // The next branch of the table traced on the first call.
    *n = 0;
    if ((*more & 1) == 0) return 0;
    *first += 2 + 2 * *second;
    const double* block = base + (*first - 1);
    *n = static_cast<int32_t>(block[0]);
    *second = static_cast<int32_t>(block[1]);
    *more = static_cast<int8_t>(block[2 + 2 * *second] > 0.0 ? -1 : 0);
    return 0;
  }
  // A grid of about one cell per step of the patch's extent.
  double extent = 0.0;
  {
    double c[4][2];
    const double corner[4][2] = {{0, 0}, {1, 0}, {0, 1}, {1, 1}};
    for (int k = 0; k < 4; ++k)
      for (int r = 0; r < 2; ++r) c[k][r] = coordinate(patch, r, corner[k][0], corner[k][1]);
    for (int a = 0; a < 4; ++a)
      for (int b = a + 1; b < 4; ++b) extent = std::max(extent, std::hypot(c[a][0] - c[b][0], c[a][1] - c[b][1]));
  }
  const double h_step = *step > 0.0 ? *step : 0.01;
  const int g = std::clamp(static_cast<int>(std::ceil(extent / h_step)), 8, 256);
  const double tol = std::max(*tolerance, 1e-14);
  std::vector<std::vector<int>> chains;
  std::vector<double> su, sv;
  // A level along the patch's border gives no crossing of a cell side:
  // it is traced again a tolerance inside.
  for (const double z : {*offset, *offset + tol, *offset - tol}) {
    std::vector<double> value((g + 1) * (g + 1));
    auto node = [&](int i, int j) -> double& { return value[j * (g + 1) + i]; };
    for (int j = 0; j <= g; ++j)
      for (int i = 0; i <= g; ++i) node(i, j) = coordinate(patch, 2, double(i) / g, double(j) / g) - z;
    // Sides: u sides (i, j)-(i + 1, j) numbered j g + i, v sides (i, j)-(i, j + 1)
    // numbered after them. A side is crossed when its ends lie on either
    // side of the level (zero counting as above).
    const int nus = g * (g + 1);
    auto above = [](double x) { return x >= 0.0; };
    su.assign(2 * nus, -1.0);
    sv.assign(2 * nus, -1.0);
    chains.clear();
    auto crossing = [&](int side) -> bool {
      if (su[side] >= 0.0) return true;
      double ua, va, ub, vb;
      if (side < nus) {
        const int i = side % g, j = side / g;
        ua = double(i) / g, ub = double(i + 1) / g, va = vb = double(j) / g;
      } else {
        const int s = side - nus, i = s % (g + 1), j = s / (g + 1);
        ua = ub = double(i) / g, va = double(j) / g, vb = double(j + 1) / g;
      }
      const double ha = coordinate(patch, 2, ua, va) - z, hb = coordinate(patch, 2, ub, vb) - z;
      if (above(ha) == above(hb)) return false;
      // Refined from the end below the level.
      const bool flip = above(ha);
      const double a0 = flip ? 1.0 : 0.0, fa = flip ? hb : ha, fb = flip ? ha : hb;
      auto h = [&](double s) {
        const double w = flip ? 1.0 - s : s;
        return coordinate(patch, 2, ua + w * (ub - ua), va + w * (vb - va)) - z;
      };
      double s = side_zero(h, 0.0, fa, 1.0, fb, tol);
      if (flip) s = 1.0 - s;
      (void)a0;
      su[side] = ua + s * (ub - ua);
      sv[side] = va + s * (vb - va);
      return true;
    };
    // Each crossed side links to the crossed sides of its (at most two) cells.
    std::vector<int> link(2 * (2 * nus), -1);
    auto join = [&](int a, int b) {
      link[2 * a + (link[2 * a] < 0 ? 0 : 1)] = b;
      link[2 * b + (link[2 * b] < 0 ? 0 : 1)] = a;
    };
    for (int j = 0; j < g; ++j)
      for (int i = 0; i < g; ++i) {
        const int bottom = j * g + i, top = (j + 1) * g + i, left = nus + j * (g + 1) + i, right = left + 1;
        int sides[4], k = 0;
        for (int s : {bottom, right, top, left})
          if (crossing(s)) sides[k++] = s;
        if (k == 2) {
          join(sides[0], sides[1]);
        } else if (k == 4) {
          // A saddle: the centre's side decides which corners are joined.
          const double c = coordinate(patch, 2, (i + 0.5) / g, (j + 0.5) / g) - z;
          const bool corner_up = above(node(i, j));
          if (above(c) == corner_up) {
            join(bottom, right), join(top, left);
          } else {
            join(bottom, left), join(right, top);
          }
        }
      }
    // Chains: those with an end on the patch's border first, then loops.
    std::vector<char> used(2 * nus, 0);
    auto walk = [&](int start) {
      std::vector<int> chain{start};
      used[start] = 1;
      int prev = -1, cur = start;
      for (;;) {
        int next = -1;
        for (int e = 0; e < 2; ++e) {
          const int c = link[2 * cur + e];
          if (c >= 0 && c != prev && !used[c]) next = c;
        }
        if (next < 0) break;
        used[next] = 1;
        chain.push_back(next);
        prev = cur, cur = next;
      }
      // A loop is closed on its first point.
      if (chain.size() > 2 && (link[2 * cur] == start || link[2 * cur + 1] == start)) chain.push_back(start);
      chains.push_back(std::move(chain));
    };
    for (int s = 0; s < 2 * nus; ++s)
      if (su[s] >= 0.0 && !used[s] && (link[2 * s] < 0 || link[2 * s + 1] < 0)) walk(s);
    for (int s = 0; s < 2 * nus; ++s)
      if (su[s] >= 0.0 && !used[s]) walk(s);
    if (!chains.empty()) break;
  }
  // The table: per branch (n, n, u(n), v(n)), then a closing (0, 0).
  int32_t size = 2;
  for (const auto& c : chains) size += 2 + 2 * static_cast<int32_t>(c.size());
  const int32_t type = 3;
  int32_t index = 0;
  if (altes(base, &type, &size, &index, handle) == 1) {
    *handle = 0;
    *n = 0;
    *status = kRefused;
    return 1;
  }
  double* t = base + (index - 1);
  for (const auto& c : chains) {
    const int m = static_cast<int>(c.size());
    t[0] = m, t[1] = m;
    for (int k = 0; k < m; ++k) t[2 + k] = su[c[k]], t[2 + m + k] = sv[c[k]];
    t += 2 + 2 * m;
  }
  t[0] = 0.0, t[1] = 0.0;
  *first = index;
  const double* block = base + (index - 1);
  *n = static_cast<int32_t>(block[0]);
  *second = static_cast<int32_t>(block[1]);
  *more = static_cast<int8_t>(*n > 0 && block[2 + 2 * *second] > 0.0 ? -1 : 0);
  return 0;
}

int32_t stock(kov_section_function function, const double* surface, const double* tolerance, int32_t* i,
              int32_t* j, double* u, double* v) {
  const int32_t rows = cv::field(surface, 1, 1), columns = cv::field(surface, 1, 2);
  if (*i < 1 || *i > rows || *j < 1 || *j > columns) return 1;
  int32_t pi = *i, pj = *j;
  double uv[2] = {*u, *v};
  const int32_t ld = 2, with = 1, without = 0;
  double f[2], g[2], jm[4];
  auto place = [&] { kov::store<int32_t>(utili1, 0, ideca8(dynar, patch_of(surface, pi, pj))); };
  auto scaled = [&](int r) { return g[r] > 0.0 ? f[r] / std::sqrt(g[r]) : f[r]; };
  bool converged = false;
  for (int it = 0; it < 60 && !converged; ++it) {
    place();
    function(uv, f, g, jm, &ld, &with);
    const double f1 = scaled(0), f2 = scaled(1), r2 = f1 * f1 + f2 * f2;
    if (r2 == 0.0) {
      converged = true;
      break;
    }
    // The Newton step on the scaled conditions.
    const double s1 = g[0] > 0.0 ? 1.0 / std::sqrt(g[0]) : 1.0, s2 = g[1] > 0.0 ? 1.0 / std::sqrt(g[1]) : 1.0;
    const double a = jm[0] * s1, b = jm[2] * s1, c = jm[1] * s2, d = jm[3] * s2;
    const double det = a * d - b * c;
    if (!(std::fabs(det) > 1e-300) || !std::isfinite(det)) return 1;
    double du = (d * f1 - b * f2) / det, dv = (a * f2 - c * f1) / det;
    const double big = std::max(std::fabs(du), std::fabs(dv));
    if (big > 0.5) du *= 0.5 / big, dv *= 0.5 / big;
    uv[0] -= du, uv[1] -= dv;
    // Across the patch edges; held at the surface's border.
    while (uv[0] < 0.0 && pi > 1) uv[0] += 1.0, --pi;
    while (uv[0] > 1.0 && pi < rows) uv[0] -= 1.0, ++pi;
    while (uv[1] < 0.0 && pj > 1) uv[1] += 1.0, --pj;
    while (uv[1] > 1.0 && pj < columns) uv[1] -= 1.0, ++pj;
    uv[0] = std::clamp(uv[0], 0.0, 1.0);
    uv[1] = std::clamp(uv[1], 0.0, 1.0);
    if (r2 <= *tolerance && std::max(std::fabs(du), std::fabs(dv)) <= 1e-10) converged = true;
  }
  place();
  function(uv, f, g, jm, &ld, &without);
  const double f1 = g[0] > 0.0 ? f[0] / std::sqrt(g[0]) : f[0], f2 = g[1] > 0.0 ? f[1] / std::sqrt(g[1]) : f[1];
  if (!(f1 * f1 + f2 * f2 <= *tolerance)) return 1;
  *i = pi, *j = pj, *u = uv[0], *v = uv[1];
  return 0;
}

int32_t raysur(const double* surface, const int32_t* i, const int32_t* j, const double* u, const double* v,
               const double* du, const double* dv, double* point, double* tangent, double* factor) {
  const int32_t rows = cv::field(surface, 1, 1), columns = cv::field(surface, 1, 2);
  if (*i < 1 || *i > rows || *j < 1 || *j > columns) return 1;
  const int32_t ld = 1, npt = 1, yes = 1, no = 0;
  double su[3], sv[3], unused[3];
  colt(patch_of(surface, *i, *j), u, v, &ld, &npt, &yes, &yes, &yes, &no, &no, &no, &no, point, su, sv, unused,
       unused, unused, unused);
  for (int k = 0; k < 3; ++k) tangent[k] = su[k] * *du + sv[k] * *dv;
  const double l = std::sqrt(tangent[0] * tangent[0] + tangent[1] * tangent[1] + tangent[2] * tangent[2]);
  *factor = l > 0.0 ? 1.0 / l : 0.0;
  return 0;
}

namespace {

// The space point of arc `a` of a curve drawn on SURFACE at t.
void drawn_point(const double* curve, const double* surface, int32_t a, double t, double* point) {
  int32_t adr = 0;
  adrarc(curve, &a, &adr);
  const double* arc = curve + (adr - 1);
  int32_t nc = cv::field(arc, 1, 2);
  const double* uc = arc + (cv::kCurveOnSurfaceU - 1);
  const double u = cor(uc, &nc, &t), v = cor(uc + nc, &nc, &t);
  const double* patch = patch_of(surface, cv::field(arc, 2, 1), cv::field(arc, 2, 2));
  for (int c = 0; c < 3; ++c) point[c] = coordinate(patch, c, u, v);
}

}  // namespace

int32_t wxplar(const double* curve, const double* surface, const double* plane, double* parameters, int32_t* arcs,
               const double*, int32_t* count, int32_t* flag, double* points) {
  constexpr int kSamples = 64, kMax = 10;
  *count = 0;
  *flag = 0;
  const int32_t na = cv::field(curve, 1, 1);
  if (na < 1) {
    *flag = 1;
    return 0;
  }
  auto h = [&](int32_t a, double t) {
    double p[3];
    drawn_point(curve, surface, a, t, p);
    return plane[0] * p[0] + plane[1] * p[1] + plane[2] * p[2] + plane[3];
  };
  for (int32_t a = 1; a <= na && *count < kMax; ++a) {
    double t0 = 0.0, h0 = h(a, 0.0);
    for (int s = 1; s <= kSamples && *count < kMax; ++s) {
      const double t1 = double(s) / kSamples, h1 = h(a, t1);
      // A zero at a sample counts once, as the start of the next interval
      // (the arc's end when it is the last sample).
      double t = -1.0;
      if (h0 == 0.0) {
        t = t0;
      } else if (h1 == 0.0) {
        if (s == kSamples) t = t1;
      } else if ((h0 < 0.0) != (h1 < 0.0)) {
        double lo = t0, hi = t1, flo = h0;
        for (int it = 0; it < 60; ++it) {
          const double mid = 0.5 * (lo + hi), fm = h(a, mid);
          if ((fm < 0.0) == (flo < 0.0)) lo = mid, flo = fm;
          else hi = mid;
        }
        t = 0.5 * (lo + hi);
      }
      // One crossing at an arc's end shared with the next arc's start.
      const bool repeat = t == 0.0 && *count > 0 && arcs[*count - 1] == a - 1 && parameters[*count - 1] == 1.0;
      if (t >= 0.0 && !repeat) {
        parameters[*count] = t;
        arcs[*count] = a;
        drawn_point(curve, surface, a, t, points + 3 * *count);
        ++*count;
      }
      t0 = t1, h0 = h1;
    }
  }
  return 0;
}

namespace {
double g_cbnin1_fraction = 0.0;
}  // namespace

double kov::geo::cbnin1_fraction() { return g_cbnin1_fraction; }

int32_t cbnin1(double* a, const int32_t* n, int32_t* m, const int32_t* nsp, const int32_t* npl, const int32_t* nlw,
               const double* fraction) {
  g_cbnin1_fraction = fraction ? *fraction : std::nan("");
  const int32_t columns = 3 * *nsp + 2 * *npl + *nlw, ld = *n;
  int32_t kept = std::min(*m, 1);
  for (int32_t i = 1; i < *m; ++i) {
    bool same = true;
    for (int32_t c = 0; c < columns && same; ++c) same = a[c * ld + i] == a[c * ld + kept - 1];
    if (same) continue;
    for (int32_t c = 0; c < columns; ++c) a[c * ld + kept] = a[c * ld + i];
    ++kept;
  }
  *m = kept;
  return 0;
}
