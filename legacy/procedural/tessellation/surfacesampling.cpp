// Tessellation of a whole surface on an iso-parametric grid, and the
// iso-line counts of a patch for a sag and a step length.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <initializer_list>

#include "kov/fail.h"
#include "kov/kovcurves.h"
#include "kov/lxsyscomd.h"
#include "kov/sharedwords.h"
#include "kov/widevectors.h"
#include "kovcdbentity.h"
#include "kovgeometry.h"
#include "kovlxgutil.h"
#include "kovlxsystem.h"
#include "kovmaths_core.h"
#include "kovmaths_curves.h"
#include "kovmaths_numeric.h"
#include "kovtessellation.h"
#include "outside_calls.h"
#include "tess_internal.h"

using namespace kov::tess;

namespace {

// Patch sub-record: header word (length, NU, NV, samples as 16-bit values),
// coefficient blocks x, y, z from word 6.
constexpr int kPatchCoefficientWord = 6;
constexpr int kMaxDerivativeReals = 1452;

double* record_words(int32_t address) { return kov::shw::record(address); }

int16_t h16(const double* w, int k) { return kov::load<int16_t>(w, 2 * k); }

// The surface's main record: 0, 202 when it has none, 186 when its patches
// do not hold together within its length (their walks and tables are sized
// by its counts).
int32_t surface_record(int32_t element, double** rec, int32_t* length) {
  const int32_t kind = 2;
  int32_t address = 0, len = 0;
  if (adres1(&element, &kind, &address, &len) != 0) return 202;
  if (!support_record_holds(record_words(address), len)) return 186;
  *rec = record_words(address);
  *length = len;
  return 0;
}

// Sag and step clamped to the tolerance bounds as the mesher clamps them.
void clamp_sag_step(double* s, double* t) {
  const double r2 = kov_comd_tolerance(2), r3 = kov_comd_tolerance(3);
  if (!(*s < r3) && r3 > 0.0) *s = r3;
  if (!(*s > r2)) *s = r2;
  if (!(*t < r3) && r3 > 0.0) *t = r3;
  if (!(*t > 10.0 * r2)) *t = 10.0 * r2;
}

// Two lanes of reals, as the processor takes them in one operation.
typedef double Pair __attribute__((vector_size(2 * sizeof(double))));
constexpr int32_t kMaxNetCount = 21;

// Horner sums of the three blocks' columns (or rows) at six parameters side
// by side, three pairs of lanes: each lane runs Horner from the highest of
// `count` coefficients spaced `stride` apart, starting from zero, in the
// order and with the operations of the multivariate evaluation.
constexpr int kSide = 6;
struct Sums {
  Pair x[3], y[3], z[3];
};
inline Sums horner6(const double* bx, const double* by, const double* bz, int32_t count, int64_t stride,
                    const Pair t[3]) {
  Sums s{};
  for (int32_t e = count - 1; e >= 0; --e) {
    const int64_t k = e * stride;
    const double cx = bx[k], cy = by[k], cz = bz[k];
    for (int l = 0; l < 3; ++l) {
      s.x[l] = s.x[l] * t[l] + cx;
      s.y[l] = s.y[l] * t[l] + cy;
      s.z[l] = s.z[l] * t[l] + cz;
    }
  }
  return s;
}
inline double lane(const Pair* p, int l) { return p[l >> 1][l & 1]; }

// The sums along u of the columns of three blocks at up to eight rows'
// parameters in the four-real lanes of the wider vector unit, two groups of
// lanes side by side, each lane with the operations of horner6 (sums and
// products only, none fused): line[l][x c2 + q] for l < rows. Two columns
// are summed together (the last one twice when their count is odd), so that
// the processor has twelve chains to overlap.
__attribute__((target("avx2"))) void rows_wide(const double* net, int64_t P, int32_t c1, int32_t c2,
                                               const double* us, int rows, double (*line)[3 * kMaxNetCount]) {
  typedef double Quad __attribute__((vector_size(4 * sizeof(double))));
  const Quad t0 = {us[0], us[1], us[2], us[3]}, t1 = {us[4], us[5], us[6], us[7]};
  for (int32_t q = 0; q < c2; q += 2) {
    const int32_t r = q + 1 < c2 ? q + 1 : q;
    const double* ax = net + static_cast<int64_t>(q) * c1;
    const double* bx = net + static_cast<int64_t>(r) * c1;
    Quad x0 = {}, x1 = {}, y0 = {}, y1 = {}, z0 = {}, z1 = {};
    Quad X0 = {}, X1 = {}, Y0 = {}, Y1 = {}, Z0 = {}, Z1 = {};
    for (int32_t e = c1 - 1; e >= 0; --e) {
      const double cx = ax[e], cy = ax[P + e], cz = ax[2 * P + e];
      const double dx = bx[e], dy = bx[P + e], dz = bx[2 * P + e];
      x0 = x0 * t0 + cx, x1 = x1 * t1 + cx;
      y0 = y0 * t0 + cy, y1 = y1 * t1 + cy;
      z0 = z0 * t0 + cz, z1 = z1 * t1 + cz;
      X0 = X0 * t0 + dx, X1 = X1 * t1 + dx;
      Y0 = Y0 * t0 + dy, Y1 = Y1 * t1 + dy;
      Z0 = Z0 * t0 + dz, Z1 = Z1 * t1 + dz;
    }
    for (int l = 0; l < rows; ++l) {
      const int i = l & 3;
      const bool low = l < 4;
      line[l][q] = low ? x0[i] : x1[i], line[l][c2 + q] = low ? y0[i] : y1[i];
      line[l][2 * c2 + q] = low ? z0[i] : z1[i];
      line[l][r] = low ? X0[i] : X1[i], line[l][c2 + r] = low ? Y0[i] : Y1[i];
      line[l][2 * c2 + r] = low ? Z0[i] : Z1[i];
    }
  }
}


// The values of a net of three coefficient blocks of counts[0] x counts[1]
// at an n x m grid of (lower, upper): along u at each row, then along v.
// Each row's sums along u are those the evaluation with u fixed gives, and
// each value the fold of that row's sums along v; six rows, then six
// values of a row, are taken side by side, every lane with the operations
// of one evaluation. False when the evaluation fails (its status in
// *status).
bool net_grid(const double* net, const int32_t* counts, int32_t n, int32_t m, const double* lower,
              const double* upper, double* values, int32_t* status) {
  const int32_t c1 = counts[0], c2 = counts[1];
  if (c1 < 1 || c2 < 1 || c1 > kMaxNetCount || c2 > kMaxNetCount) {
    // Counts the side-by-side sums do not take: one row at a time.
    const int32_t n3 = 3, k2 = 2;
    for (int32_t r = 0; r < n; ++r) {
      const double u = n > 1 ? lower[0] + r * (upper[0] - lower[0]) / (n - 1) : lower[0];
      const int32_t c = 1, index = 1;
      int32_t free_count = 0, count = 0;
      double line[3 * kMaxNetCount * kMaxNetCount];
      if (ynuepp(&n3, &k2, counts, net, &c, &index, &u, &free_count, &count, line, status) != 0) return false;
      for (int32_t q = 0; q < m; ++q) {
        const double v = m > 1 ? lower[1] + q * (upper[1] - lower[1]) / (m - 1) : lower[1];
        for (int x = 0; x < 3; ++x) {
          double h = 0.0;
          for (int32_t e = count - 1; e >= 0; --e) h = h * v + line[x * count + e];
          values[3 * (static_cast<int64_t>(q) * n + r) + x] = h;
        }
      }
    }
    return true;
  }
  *status = 0;
  const int64_t P = static_cast<int64_t>(c1) * c2;
  auto u_at = [&](int32_t r) { return n > 1 ? lower[0] + r * (upper[0] - lower[0]) / (n - 1) : lower[0]; };
  auto v_at = [&](int32_t q) { return m > 1 ? lower[1] + q * (upper[1] - lower[1]) / (m - 1) : lower[1]; };
  // The sums along u of rows r0 .. r0 + 5, each coordinate's columns one
  // after the other.
  double line[kSide][3 * kMaxNetCount];
  for (int32_t r0 = 0; r0 < n; r0 += kSide) {
    const int32_t rows = std::min(kSide, n - r0);
    Pair uu[3];
    for (int l = 0; l < kSide; ++l) uu[l >> 1][l & 1] = u_at(r0 + std::min(l, rows - 1));
    if (kov::wide_vectors) {
      double wide[8];
      for (int l = 0; l < 8; ++l) wide[l] = u_at(r0 + std::min(l, rows - 1));
      rows_wide(net, P, c1, c2, wide, rows, line);
    }
    for (int32_t q = 0; !kov::wide_vectors && q < c2; ++q) {
      const int64_t o = static_cast<int64_t>(q) * c1;
      const Sums s = horner6(net + o, net + P + o, net + 2 * P + o, c1, 1, uu);
      for (int l = 0; l < rows; ++l) {
        line[l][q] = lane(s.x, l);
        line[l][c2 + q] = lane(s.y, l);
        line[l][2 * c2 + q] = lane(s.z, l);
      }
    }
    for (int l = 0; l < rows; ++l) {
      const int32_t r = r0 + l;
      for (int32_t q0 = 0; q0 < m; q0 += kSide) {
        const int32_t points = std::min(kSide, m - q0);
        Pair vv[3];
        for (int k = 0; k < kSide; ++k) vv[k >> 1][k & 1] = v_at(q0 + std::min(k, points - 1));
        const Sums h = horner6(line[l], line[l] + c2, line[l] + 2 * c2, c2, 1, vv);
        for (int k = 0; k < points; ++k) {
          double* out = values + 3 * (static_cast<int64_t>(q0 + k) * n + r);
          out[0] = lane(h.x, k), out[1] = lane(h.y, k), out[2] = lane(h.z, k);
        }
      }
    }
  }
  return true;
}

// One first-order derivative step of a net (step: 1, 0 along u; 0, 1 along
// v) into `out`, its counts (at least 1) into out_counts.
bool derive(const double* net, const int32_t* counts, const int32_t* step, double* out, int32_t* out_counts,
            int32_t* status) {
  const int32_t n3 = 3, k2 = 2;
  int32_t got[2];
  if (ynudpp(&n3, &k2, counts, net, step, got, out, status) != 0) return false;
  out_counts[0] = std::max(got[0], 1);
  out_counts[1] = std::max(got[1], 1);
  return true;
}

// The first and second partials Su, Sv, Suv, Suu, Svv of a net of three
// coefficient blocks of c1 x c2 (at most kMaxNetCount each) at the
// kGrid x kGrid grid of the parameters us (along u) and vs (along v), out of
// the net itself: at each row the sums along u of every column with their
// first and second derivatives (Horner with derivatives), then along v the
// sums of those with the derivatives each partial takes. The five rows go in
// G groups of L lanes (a lane past the last row repeats it), C columns at a
// time; then the five values of a row in the same lanes. d[k][3 (q kGrid +
// r) + x] is partial k of coordinate x at (us[r], vs[q]).
constexpr int kGrid = 5;
template <class Lanes, int L, int C>
[[gnu::always_inline]] inline void partials_in_lanes(const double* net, int32_t c1, int32_t c2, const double* us,
                                                     const double* vs, double (*d)[3 * kGrid * kGrid]) {
  constexpr int G = (kGrid + L - 1) / L;
  const int64_t P = static_cast<int64_t>(c1) * c2;
  Lanes U[G], V[G];
  for (int g = 0; g < G; ++g)
    for (int l = 0; l < L; ++l) U[g][l] = us[std::min(g * L + l, kGrid - 1)], V[g][l] = vs[std::min(g * L + l, kGrid - 1)];
  // Sums along u at each row (value, first and second derivative) of each
  // coordinate's columns.
  double a[3][3][kGrid][kMaxNetCount];
  for (int x = 0; x < 3; ++x)
    for (int32_t j = 0; j < c2; j += C) {
      const double* col[C];
      for (int c = 0; c < C; ++c) col[c] = net + x * P + static_cast<int64_t>(std::min(j + c, c2 - 1)) * c1;
      Lanes b0[C][G], b1[C][G] = {}, b2[C][G] = {};
      for (int c = 0; c < C; ++c)
        for (int g = 0; g < G; ++g) b0[c][g] = Lanes{} + col[c][c1 - 1];
      for (int32_t i = c1 - 2; i >= 0; --i)
        for (int c = 0; c < C; ++c) {
          const double e = col[c][i];
          for (int g = 0; g < G; ++g) {
            b2[c][g] = b2[c][g] * U[g] + b1[c][g];
            b1[c][g] = b1[c][g] * U[g] + b0[c][g];
            b0[c][g] = b0[c][g] * U[g] + e;
          }
        }
      for (int c = 0; c < C && j + c < c2; ++c)
        for (int r = 0; r < kGrid; ++r) {
          a[x][0][r][j + c] = b0[c][r / L][r % L];
          a[x][1][r][j + c] = b1[c][r / L][r % L];
          a[x][2][r][j + c] = 2.0 * b2[c][r / L][r % L];
        }
    }
  // Along v at the five values of each row: the value's sums with their
  // first and second derivatives, the u-derivative's with its first, the
  // second u-derivative's alone.
  for (int x = 0; x < 3; ++x)
    for (int r = 0; r < kGrid; ++r) {
      const double *a0 = a[x][0][r], *a1 = a[x][1][r], *a2 = a[x][2][r];
      Lanes p0[G], p1[G] = {}, p2[G] = {}, q0[G], q1[G] = {}, s0[G];
      for (int g = 0; g < G; ++g) p0[g] = Lanes{} + a0[c2 - 1], q0[g] = Lanes{} + a1[c2 - 1], s0[g] = Lanes{} + a2[c2 - 1];
      for (int32_t j = c2 - 2; j >= 0; --j)
        for (int g = 0; g < G; ++g) {
          p2[g] = p2[g] * V[g] + p1[g];
          p1[g] = p1[g] * V[g] + p0[g];
          p0[g] = p0[g] * V[g] + a0[j];
          q1[g] = q1[g] * V[g] + q0[g];
          q0[g] = q0[g] * V[g] + a1[j];
          s0[g] = s0[g] * V[g] + a2[j];
        }
      for (int q = 0; q < kGrid; ++q) {
        const int g = q / L, l = q % L;
        const int w = 3 * (q * kGrid + r) + x;
        d[0][w] = q0[g][l], d[1][w] = p1[g][l], d[2][w] = q1[g][l], d[3][w] = s0[g][l], d[4][w] = 2.0 * p2[g][l];
      }
    }
}

// In pairs of lanes, one column at a time; in the four lanes of the wider
// vector unit, two columns at a time.
void partials_two(const double* net, int32_t c1, int32_t c2, const double* us, const double* vs,
                  double (*d)[3 * kGrid * kGrid]) {
  partials_in_lanes<Pair, 2, 1>(net, c1, c2, us, vs, d);
}
__attribute__((target("avx2"))) void partials_four(const double* net, int32_t c1, int32_t c2, const double* us,
                                                   const double* vs, double (*d)[3 * kGrid * kGrid]) {
  typedef double Quad __attribute__((vector_size(4 * sizeof(double))));
  partials_in_lanes<Quad, 4, 2>(net, c1, c2, us, vs, d);
}


// The record the open scope vouches for.
SupportRecordScope::State g_support;

}  // namespace

namespace kov::tess {

void SupportRecordScope::open(const double* words, int32_t length) {
  if (!opened_) opened_ = true, saved_ = g_support;
  g_support = {words, length, -1, words == nullptr};
}

SupportRecordScope::~SupportRecordScope() {
  if (opened_) g_support = saved_;
}

bool support_record_holds(const double* words, int32_t length) {
  if (words != nullptr && g_support.armed) g_support = {words, length, -1, false};
  if (words == nullptr || words != g_support.words || length != g_support.length)
    return kov::curves::patchwork_holds(words, length);
  if (g_support.verdict < 0) g_support.verdict = kov::curves::patchwork_holds(words, length) ? 1 : 0;
  return g_support.verdict == 1;
}

}  // namespace kov::tess

int32_t ysydi5(const double* patch, const int32_t* nu, const int32_t* nv, const double* lower, const double* upper,
               const int32_t* orders, double* values, int32_t* status) {
  *status = 0;
  const int32_t cu = h16(patch, 1), cv = h16(patch, 2);
  const int32_t ku = orders[0], kv = orders[1];
  auto fail = [&](int32_t step, int32_t code) {
    *status = code;
    const int32_t diag = 1000 * step + code;
    bftier(&diag, "YSYDI5; ", 7);
    return 1;
  };
  if (3 * std::max(0, cu - ku) * std::max(0, cv - kv) > kMaxDerivativeReals) return fail(1, 27);
  // Derivative of orders (ku, kv) as a chain of first-order steps.
  int32_t steps[2][2];
  int nsteps = 0;
  if ((ku == 0 && kv == 0) || (ku + kv == 1)) {
    steps[0][0] = ku, steps[0][1] = kv, nsteps = 1;
  } else if (ku == 2 && kv == 0) {
    steps[0][0] = steps[1][0] = 1, steps[0][1] = steps[1][1] = 0, nsteps = 2;
  } else if (ku == 0 && kv == 2) {
    steps[0][0] = steps[1][0] = 0, steps[0][1] = steps[1][1] = 1, nsteps = 2;
  } else if (ku == 1 && kv == 1) {
    steps[0][0] = 1, steps[0][1] = 0, steps[1][0] = 0, steps[1][1] = 1, nsteps = 2;
  } else {
    return fail(4, 186);
  }
  // The steps go from the patch's net to one buffer and from buffer to
  // buffer, without copying the nets.
  static double a[kMaxDerivativeReals * 2], b[kMaxDerivativeReals * 2];
  int32_t counts[2] = {cu, cv};
  const double* net = patch + kPatchCoefficientWord - 1;
  double* next = a;
  for (int s = 0; s < nsteps; ++s) {
    if (!derive(net, counts, steps[s], next, counts, status)) return fail(2, *status);
    net = next;
    next = next == a ? b : a;
  }
  if (!net_grid(net, counts, *nu, *nv, lower, upper, values, status)) return fail(3, *status);
  return 0;
}

int32_t ysydi2(const int32_t* surface, const int16_t* indices, const double* sag, const double* step,
               int32_t* counts, int32_t* status) {
  *status = 0;
  double* rec = nullptr;
  int32_t length = 0;
  if (const int32_t code = surface_record(*surface, &rec, &length)) {
    *status = code == 202 ? 2 : code;
    return 1;
  }
  const double t0 = 0.0, t1 = 1.0;
  for (int dir = 0; dir < 2; ++dir) {
    counts[dir] = 0;
    for (int f = 0; f < 2; ++f) {
      double line[6];
      const int16_t head[4] = {6, 2, 0, 0};
      const int16_t patch[4] = {indices[0], indices[1], 0, 0};
      std::memcpy(&line[0], head, 8);
      std::memcpy(&line[1], patch, 8);
      const double fixed = f;
      if (dir == 0) line[2] = 0.0, line[3] = 1.0, line[4] = fixed, line[5] = 0.0;
      else line[2] = fixed, line[3] = 0.0, line[4] = 0.0, line[5] = 1.0;
      counts[dir] = std::max(counts[dir], mages1(line, rec, &t0, &t1, sag, step));
    }
  }
  return 0;
}

int32_t ysydi4(const int32_t* element, const int16_t* indices, const double* lower, const double* upper,
               const double* sag, const double* step, const int32_t* largest, int32_t* counts, int32_t* status) {
  *status = 0;
  const double s = *sag, t = *step;
  const double ua = lower[0], va = lower[1], du = upper[0] - lower[0], dv = upper[1] - lower[1];
  auto fail = [&](int32_t st, int32_t code) {
    *status = code;
    trace_icod(st, "YSYDI4  ", code + 1000 * st);
    return 1;
  };
  {
    const int32_t kind = 51;
    int32_t address = 0, len = 0;
    if (adres1(element, &kind, &address, &len) == 0) {
      const int16_t code = h16(record_words(address), 0);
      if (code == 11 || code == 5 || code == 7 || code == 9) {
        const double s2 = code == 7 ? 0.9 * s : s;
        const int32_t ij[2] = {indices[0], indices[1]};
        int32_t st = 0, c[2];
        wszdij(element, ij, &s2, &t, c, &st);
        if (st == 0) {
          counts[0] = c[0], counts[1] = c[1];
          return 0;
        }
      }
    }
  }
  double* rec = nullptr;
  int32_t length = 0;
  if (const int32_t code = surface_record(*element, &rec, &length)) return fail(5, code);
  int32_t i = indices[0], j = indices[1], adr = 0;
  adrcar(rec, &i, &j, &adr);
  const double* patch = rec + adr - 1;
  constexpr int32_t kN = kGrid;
  static double d[5][3 * kN * kN];
  const int32_t ord[5][2] = {{1, 0}, {0, 1}, {1, 1}, {2, 0}, {0, 2}};
  const double lo[2] = {ua + 0.01 * du, va + 0.01 * dv}, hi[2] = {ua + 0.99 * du, va + 0.99 * dv};
  // The five partials of a net the side-by-side sums take come from the
  // net at once; a larger one goes through ysydi5, order by order, with
  // its traces.
  const int32_t pu = h16(patch, 1), pv = h16(patch, 2);
  if (pu >= 1 && pv >= 1 && pu <= kMaxNetCount && pv <= kMaxNetCount) {
    double us[kN], vs[kN];
    for (int r = 0; r < kN; ++r)
      us[r] = lo[0] + r * (hi[0] - lo[0]) / (kN - 1), vs[r] = lo[1] + r * (hi[1] - lo[1]) / (kN - 1);
    const double* net = patch + kPatchCoefficientWord - 1;
    if (kov::wide_vectors)
      partials_four(net, pu, pv, us, vs, d);
    else
      partials_two(net, pu, pv, us, vs, d);
  } else {
    for (int k = 0; k < 5; ++k) {
      const int32_t n = kN;
      if (ysydi5(patch, &n, &n, lo, hi, ord[k], d[k], status) != 0) return fail(2, *status);
    }
  }
  // Su, Sv, Suv, Suu, Svv at each sample; error terms (A, B, C).
  double terms[3 * kN * kN][3];
  double su[kN * kN], sv[kN * kN];
  int nt = 0;
  const int32_t three = 3;
  for (int p = 0; p < kN * kN; ++p) {
    const double* Su = d[0] + 3 * p;
    const double* Sv = d[1] + 3 * p;
    const double* Suv = d[2] + 3 * p;
    const double* Suu = d[3] + 3 * p;
    const double* Svv = d[4] + 3 * p;
    su[p] = std::sqrt(vor(Su, &three));
    sv[p] = std::sqrt(vor(Sv, &three));
    double w[3];
    parbis(Su, Sv, w, &three);
    const double L = prosca(Suu, w), M = prosca(Suv, w), N = prosca(Svv, w);
    const double l = L / 8, m = M / 4, n = N / 8;
    auto add = [&](double A, double B, double C) { terms[nt][0] = A, terms[nt][1] = B, terms[nt][2] = C, ++nt; };
    if (L * N - M * M < 0) {
      add(l, 0, 0), add(0, n, 0), add(-l, -n, m);
    } else if (M > 0 && L < 0 && N < 0) {
      add(-l, -n, m);
    } else if (M < 0 && L > 0 && N > 0) {
      add(l, n, -m);
    } else if (M < 0 && L < 0 && N < 0) {
      add(-l, -n, 0), add(0, 0, -m);
    } else if (M > 0 && L > 0 && N > 0) {
      add(l, n, 0), add(0, 0, m);
    } else {
      add(std::fabs(l), std::fabs(n), std::fabs(m));
    }
  }
  double a = 0, b = 0, c = 0, sumax = 0, svmax = 0;
  for (int k = 0; k < nt; ++k) {
    a = std::max(a, std::fabs(terms[k][0]));
    b = std::max(b, std::fabs(terms[k][1]));
    c = std::max(c, std::fabs(terms[k][2]));
  }
  for (int p = 0; p < kN * kN; ++p) sumax = std::max(sumax, su[p]), svmax = std::max(svmax, sv[p]);
  constexpr double kZero = 1e-12;
  double hu, hv;
  if (a > kZero && b > kZero) {
    hu = std::sqrt(s * std::sqrt(b) / (c * std::sqrt(a) + 2 * a * std::sqrt(b)));
    hv = std::sqrt(s * std::sqrt(a) / (c * std::sqrt(b) + 2 * b * std::sqrt(a)));
  } else if (a > kZero) {
    hv = dv;
    hu = (std::sqrt((dv * c) * (dv * c) + 4 * a * s) - dv * c) / (2 * a);
  } else if (b > kZero) {
    hu = du;
    hv = (std::sqrt((du * c) * (du * c) + 4 * b * s) - du * c) / (2 * b);
  } else if (c > kZero) {
    hu = hv = std::sqrt(s / c);
  } else {
    hu = du, hv = dv;
  }
  if (sumax * hu + svmax * hv > t) {
    if (sumax > 0) hu = std::min(hu, t / (2 * sumax));
    if (svmax > 0) hv = std::min(hv, t / (2 * svmax));
    if (a * hu * hu + b * hv * hv + c * hu * hv > 1.06 * s) return fail(6, 186);
  }
  auto sag_ok = [&](double x, double y, double lim) {
    for (int k = 0; k < nt; ++k)
      if (std::fabs(terms[k][0] * x * x + terms[k][1] * y * y + terms[k][2] * x * y) > lim) return false;
    return true;
  };
  auto step_ok = [&](double x, double y, double lim) {
    for (int p = 0; p < kN * kN; ++p)
      if (su[p] * x + sv[p] * y > lim) return false;
    return true;
  };
  if (!sag_ok(hu, hv, 1.06 * s)) return fail(7, 186);
  if (!step_ok(hu, hv, 1.02 * t)) return fail(8, 186);
  int32_t nu = std::max(2, static_cast<int32_t>(du / hu) + 1);
  int32_t nv = std::max(2, static_cast<int32_t>(dv / hv) + 1);
  // Reduction search from (nu + 1, nv + 1).
  int32_t cu = nu + 1, cv = nv + 1;
  int mode = (cu == 2 || cv == 2) ? 2 : 1;
  for (int guard = 0; guard < 100000; ++guard) {
    int32_t xu = cu, xv = cv;
    if (mode == 1) {
      --xu, --xv;
    } else if (mode == 2) {
      if (cu >= cv) --xu; else --xv;
    } else {
      if (cv <= cu) --xv; else --xu;
    }
    const bool passes = xu >= 2 && xv >= 2 && sag_ok(du / (xu - 1), dv / (xv - 1), 1.06 * s) &&
                        step_ok(du / (xu - 1), dv / (xv - 1), t);
    if (passes) {
      cu = xu, cv = xv;
      if (cu == 2 && cv == 2) break;
      if (cu == 2 || cv == 2 || mode == 3) mode = 2;
    } else if (mode == 1) {
      mode = 2;
      if (std::max(cu, cv) == 2) break;
    } else if (mode == 2) {
      mode = 3;
      if (std::min(cu, cv) == 2) break;
    } else {
      break;
    }
  }
  int32_t edges[2];
  if (ysydi2(element, indices, sag, step, edges, status) != 0) return fail(2, *status);
  counts[0] = std::min(std::max(cu, edges[0]), *largest);
  counts[1] = std::min(std::max(cv, edges[1]), *largest);
  return 0;
}

int32_t surchr(const int32_t* context, const int32_t* surface, const double* sag, const double* step, double* pbase,
               int32_t* pdesc, double* nbase, int32_t* ndesc, int32_t* tbase, int32_t* tdesc, int32_t* status) {
  *status = 0;
  for (int32_t* dsc : {pdesc, ndesc, tdesc}) dsc[0] = 0, dsc[1] = 1, dsc[2] = 0, dsc[3] = 0;
  pdesc[4] = 3, ndesc[4] = 3, tdesc[4] = 2;
  int32_t counts_handle = 0;
  int32_t step_no = 0;
  auto fail = [&](int32_t st, int32_t code) {
    *status = code;
    step_no = st;
    return 1;
  };
  double s = *sag, t = *step;
  clamp_sag_step(&s, &t);
  const double f = std::sqrt(kov_comd_tolerance(6) / s);
  const int32_t factor = iface().variant2 ? 2 : 1;
  int32_t element = 0, type = 0, subtype = 0, ncu = 0, ncv = 0;
  int32_t* U = nullptr;
  if (giucnz(surface, &element, status) != 0) fail(8, *status);
  if (!step_no) {
    lectyp(&element, &type, &subtype);
    if (ysrsel(&element, &ncu, &ncv, status) != 0) fail(1, *status);
  }
  if (!step_no) {
    const int32_t kind = 2, n = ncu + ncv;
    int32_t index = 0;
    if (altes(iface_base(), &kind, &n, &index, &counts_handle) != 0) fail(3, 36);
    else {
      U = reinterpret_cast<int32_t*>(iface_base()) + index - 1;
      std::fill(U, U + n, 0);
    }
  }
  int32_t* V = U ? U + ncu : nullptr;
  // The patches' sampling walks the surface's record once.
  SupportRecordScope support_scope;
  support_scope.open(nullptr, 0);
  for (int32_t i = 1; !step_no && i <= ncu; ++i)
    for (int32_t j = 1; !step_no && j <= ncv; ++j) {
      int32_t c[2];
      if (type == 5) {
        const int16_t ij[2] = {static_cast<int16_t>(i), static_cast<int16_t>(j)};
        const double lo[2] = {0.0, 0.0}, hi[2] = {1.0, 1.0};
        const int32_t largest = 100;
        if (ysydi4(&element, ij, lo, hi, &s, &t, &largest, c, status) != 0) {
          fail(2, *status);
          break;
        }
      } else {
        const int32_t one = 1;
        int32_t c0[2];
        if (yprndi(&element, &i, &j, &one, c0, status) != 0) {
          fail(2, *status);
          break;
        }
        c[0] = static_cast<int32_t>(c0[0] * f + 1.0);
        c[1] = static_cast<int32_t>(c0[1] * f + 1.0);
      }
      U[i - 1] = std::max({U[i - 1], c[0], 2});
      V[j - 1] = std::max({V[j - 1], c[1], 2});
    }
  int32_t npu = 1, npv = 1;
  if (!step_no) {
    for (int32_t i = 0; i < ncu; ++i) npu += U[i] - 1;
    for (int32_t j = 0; j < ncv; ++j) npv += V[j] - 1;
    const int32_t k3 = 3, k2 = 2;
    const int32_t used = 3 * npu * npv, cap = used * factor;
    int32_t index = 0;
    if (altes(pbase, &k3, &cap, &index, &pdesc[0]) != 0) fail(4, 36);
    else pdesc[1] = index, pdesc[2] = cap, pdesc[3] = used;
    if (!step_no) {
      const int32_t ncap = cap / factor;
      if (altes(nbase, &k3, &ncap, &index, &ndesc[0]) != 0) fail(5, 36);
      else ndesc[1] = index, ndesc[2] = ncap, ndesc[3] = ncap;
    }
    if (!step_no) {
      const int32_t words = (std::min(npu, npv) - 1) * (2 * std::max(npu, npv) + 6);
      if (altes(tbase, &k2, &words, &index, &tdesc[0]) != 0) fail(6, 36);
      else tdesc[1] = index - 1, tdesc[2] = words, tdesc[3] = words;
    }
  }
  // The patches' grids into the point and normal tables.
  int32_t j0 = 1;
  for (int32_t j = 1; !step_no && j <= ncv; ++j) {
    int32_t i0 = 1;
    for (int32_t i = 1; !step_no && i <= ncu; ++i) {
      const int32_t skip = (i == ncu ? 1 : 0) + (j == ncv ? 2 : 0);
      const int32_t mode = 1, pvflag = 0;
      static double pv_word;
      if (yszfo3(&element, &i, &j, pbase + pdesc[1] - 1, nbase + ndesc[1] - 1, &mode, &pv_word, &pv_word, &pvflag,
                 &npu, &npv, &U[i - 1], &V[j - 1], &i0, &j0, &skip, status) != 0)
        fail(7, *status);
      i0 += U[i - 1] - 1;
    }
    j0 += V[j - 1] - 1;
  }
  float rgb[3] = {1.0f, 1.0f, 1.0f};
  int32_t head = 1;
  if (!step_no) {
    int32_t visual = 0, colour = 0, opaque = 0;
    lecivi(&element, &visual);
    velcol(&visual, &colour);
    velopq(&visual, &opaque);
    if (kov::is_true(opaque)) head = -1;
    double r, g, b;
    if (girrgb(context, &colour, &r, &g, &b, status) != 0) fail(9, *status);
    else rgb[0] = static_cast<float>(r), rgb[1] = static_cast<float>(g), rgb[2] = static_cast<float>(b);
  }
  if (!step_no) {
    int32_t* w = tbase + tdesc[1];
    auto number = [&](int32_t a, int32_t b) { return npu * (b - 1) + a; };
    const bool rows = npv < npu;
    const int32_t strips = rows ? npv - 1 : npu - 1, len = rows ? npu : npv;
    for (int32_t k = 1; k <= strips; ++k) {
      *w++ = head;
      for (float c : rgb) std::memcpy(w++, &c, 4);
      *w++ = 1;
      *w++ = 2 * len;
      for (int32_t m = 1; m <= len; ++m) {
        if (rows) *w++ = number(m, k + 1), *w++ = number(m, k);
        else *w++ = number(k, m), *w++ = number(k + 1, m);
      }
    }
  }
  if (counts_handle) detes(&counts_handle);
  if (step_no) {
    trace_icod(step_no, "SURCHR  ", *status + 1000 * step_no);
    return 1;
  }
  return 0;
}
