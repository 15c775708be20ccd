// The tangent law of a guide curve over a patchwork surface. suijbt samples
// the guide, follows its samples' foot points from patch to patch (or asks
// the guide saved pile, or takes a fixed normal), picks one direction rule
// for the whole guide, turns the directions between the prescribed
// junction tangents and fits each arc. suijb1 blends prescribed junction
// vectors instead (cubic Hermite), optionally kept in the surface's
// tangent plane and scaled by a scalar law, fits each arc with its end
// conditions and measures the worst angle between the result and the
// surface.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "kov/kovcurves.h"
#include "kov/legacy.h"
#include "kov/lxsyscomd.h"
#include "kov/sharedwords.h"
#include "kovgeometry.h"
#include "kovgeometry_patchwalk.h"
#include "kovlxmaths.h"
#include "kovlxsystem.h"
#include "kovsweepcurves.h"
#include "kovsweepfit.h"
#include "fit_table_state.h"
#include "kovsweepsurfaces.h"

namespace cv = kov::curves;

namespace {

const int32_t kThree = 3;
constexpr double kPi = 3.14159265358979323846;
constexpr int32_t kNoMemory = 36, kNotFound = 182;

double dot(const double* a, const double* b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }
bool yes(const int8_t* b) { return (*b & 1) != 0; }

// A work table of 8-byte words in `dynar`, given back when it goes.
struct Table {
  int32_t index = 0, handle = 0;
  bool take(int32_t count) {
    const int32_t type = 3;
    count = std::max(count, 1);
    if (altes(dynar, &type, &count, &index, &handle) != 0) {
      handle = 0;
      return false;
    }
    return true;
  }
  double* reals() const { return kov::legacy_elem(reinterpret_cast<double*>(dynar), index); }
  void release() {
    if (handle != 0) detes(&handle);
    handle = 0;
  }
  ~Table() { release(); }
};

using kov::sw::fit_table;

// Words 2 and 4 of the current tolerance set, replaced while the reference
// is searched: kept once, put back exactly once on whatever path the call
// leaves by, and never touched when nothing replaced them.
struct SearchTolerances {
  bool held = false;
  double length = 0.0, square = 0.0;
  void replace(double t2, double t4) {
    length = kov::shw::tolerance(2);
    square = kov::shw::tolerance(4);
    held = true;
    kov::shw::tolerance_slot(2) = t2;
    kov::shw::tolerance_slot(4) = t4;
  }
  void restore() {
    if (!held) return;
    kov::shw::tolerance_slot(2) = length;
    kov::shw::tolerance_slot(4) = square;
    held = false;
  }
  ~SearchTolerances() { restore(); }
};

// The guide's arcs: word positions, sample counts and the first sample of
// each (arcs from 1). An arc of NC = 2 is sampled 20 times its sample
// count, every arc at least 10 times; sample 1 of an arc after the first
// repeats the previous arc's last.
struct Samples {
  const double* guide = nullptr;
  int32_t na = 0, S = 0, smax = 0, dim = 3;
  std::vector<int32_t> adr, np, base, nc;
  bool read(const double* g) {
    guide = g;
    na = cv::field(g, 1, 1);
    if (na < 1) return false;
    dim = cv::field(g, 1, 2) == cv::kSpaceCurve ? 3 : 2;
    adr.assign(static_cast<size_t>(na + 2), 0);
    np = base = nc = adr;
    for (int32_t a = 1; a <= na; ++a) {
      int32_t arc = a, w = 0;
      adrarc(g, &arc, &w);
      const auto i = static_cast<size_t>(a);
      adr[i] = w;
      nc[i] = cv::field(g, w, 2);
      const int32_t count = std::max(10, cv::field(g, w, 3) * (nc[i] == 2 ? 20 : 1));
      np[i] = count;
      base[i] = S;
      S += count;
      smax = std::max(smax, count);
    }
    base[static_cast<size_t>(na + 1)] = S;
    return true;
  }
  static double parameter(int32_t m, int32_t count) { return m == count - 1 ? 1.0 : double(m) / (count - 1); }
  void eval(int32_t a, double t, int32_t order, double* p) const {
    p[2] = 0.0;
    appor(guide + (adr[static_cast<size_t>(a)] - 1), &t, p, &dim, &order);
  }
};

// The segments of the guide: first and last arc of segment k (1..n), the
// break list naming the first arcs of segments 2..n. False when the breaks
// do not rise strictly within 2..NA.
struct Segments {
  int32_t n = 1, na = 1;
  const int32_t* brk = nullptr;
  bool set(int32_t count, const int32_t* b, int32_t arcs) {
    n = count, brk = b, na = arcs;
    if (n < 1) return false;
    for (int32_t k = 2; k <= n; ++k) {
      const int32_t f = brk[k - 2];
      if (f < 2 || f > na || (k > 2 && f <= brk[k - 3])) return false;
    }
    return true;
  }
  int32_t first(int32_t k) const { return k == 1 ? 1 : brk[k - 2]; }
  int32_t last(int32_t k) const { return k == n ? na : brk[k - 1] - 1; }
};

// c := unit c, reversed when it points away from d.
void orient(double* c, const double* d) {
  devor(c, &kThree);
  if (dot(c, d) < 0.0)
    for (int q = 0; q < 3; ++q) c[q] = -c[q];
}

// c := c cos(theta) + b sin(theta), b the unit of n x c (a turn about n).
void turn(double* c, const double* n, double theta) {
  double b[3];
  parbis(n, c, b, &kThree);
  for (int q = 0; q < 3; ++q) c[q] = c[q] * std::cos(theta) + b[q] * std::sin(theta);
}

// The twist angle that carries the candidate c onto the prescribed q (both
// unit) about n, signed by the side of q.
double twist(const double* c, const double* q, const double* n) {
  double b[3];
  parbis(n, c, b, &kThree);
  const double cc = std::clamp(dot(c, q), -1.0, 1.0);
  const double angle = std::acos(cc);
  return dot(b, q) < 0.0 ? -angle : angle;
}

// Arc length from the guide's start to (a, t), from the abscrb table.
double length_at(const double* abs, int32_t a, double t) {
  const int32_t terms = 21;
  return cor(abs + 21 * (a - 1), &terms, &t);
}

// Writes output arc `a` at word `w` from the fitted coefficients.
void write_arc(double* out, int32_t w, const Samples& g, int32_t a, int32_t ncl, const double* coef) {
  const cv::HeaderWord h = cv::header(g.guide, g.adr[static_cast<size_t>(a)]);
  cv::set_header(out, w, {static_cast<int16_t>(3 * ncl + 4), static_cast<int16_t>(ncl), h.f3, h.f4});
  std::memcpy(out + w, coef, 3 * static_cast<size_t>(ncl) * sizeof(double));
}

// The value of output arc `a` (at word w, NCL coefficients a coordinate) at t.
void law_value(const double* out, int32_t w, int32_t ncl, double t, double* v) {
  for (int c = 0; c < 3; ++c) {
    double s = 0.0;
    for (int32_t k = ncl - 1; k >= 0; --k) s = s * t + out[w + c * ncl + k];
    v[c] = s;
  }
}

}  // namespace

int32_t suijbt(const double* guide, const double* dir_in, const int32_t* ncl, const double* surf,
               const int32_t* pile, const int8_t* nostep, const double* tol, const int8_t* fixed, const double* fixn,
               const int8_t* ends, const int32_t* nbrk, const int32_t* brk, const double* pres, double* out,
               int32_t* status) {
  *status = 0;
  fit_table(false);
  Table lengths, refs, main, weights;
  SearchTolerances search;
  const auto finish = [&](int32_t code) {
    search.restore();
    lengths.release();
    refs.release();
    main.release();
    weights.release();
    fit_table(true);
    *status = code;
    return 0;
  };
  Samples g;
  Segments seg;
  const int32_t NCL = *ncl;
  if (!g.read(guide) || NCL < 1 || !seg.set(*nbrk + 1, brk, g.na)) return finish(kNotFound);
  const int32_t n = seg.n, S = g.S, smax = g.smax;
  const bool start_on = yes(&ends[0]), end_on = yes(&ends[1]);
  const bool twisting = start_on || end_on || n > 1;
  const bool is_fixed = yes(fixed), on_surface = *pile == 0 && !is_fixed;
  double dir[3] = {dir_in[0], dir_in[1], dir_in[2]};
  devor(dir, &kThree);

  // 1. Arc lengths when twisting.
  if (twisting) {
    if (!lengths.take(21 * g.na)) return finish(kNoMemory);
    std::fill(lengths.reals(), lengths.reals() + 21 * g.na, 0.0);
    const cv::ArcRange whole{1, static_cast<int16_t>(g.na), 0, 0.0, 1.0};
    double total = 0.0;
    abscrb(reinterpret_cast<const double*>(&whole), guide, &kThree, lengths.reals(), &total);
  }
  // 2, 3. Patch counts and the tables.
  const int32_t NU = on_surface ? cv::field(surf, 1, 1) : 0, NV = on_surface ? cv::field(surf, 1, 2) : 0;
  if (!refs.take(12 * S + 3 * smax) || !main.take(4 * S + 3 * smax + 3 * NCL + 2 * n + 1) || !weights.take(smax))
    return finish(kNoMemory);
  double *N = refs.reals(), *T = N + 3 * S, *DU = T + 3 * S + 3 * smax, *DV = DU + 3 * S;
  double *FIT = main.reals(), *U = FIT + 3 * smax, *COEF = U + S, *P = COEF + 3 * NCL, *ANG = P + 3 * S,
         *CNT = ANG + (n + 1);
  double* W = weights.reals();
  std::fill(W, W + smax, 1.0);
  // 4. The first sample.
  std::memcpy(out, guide, sizeof(double));
  U[0] = 0.0;
  g.eval(1, 0.0, 0, P);
  g.eval(1, 0.0, 1, T);
  devor(T, &kThree);

  // The reference at a sample: the foot point's patch and parameters, DU, DV.
  int32_t iu = 0, iv = 0;
  double u = 0.0, v = 0.0;
  const auto full_search = [&](const double* p, double* du, double* dv) {
    double foot[3];
    souper(p, surf, &u, &v, &iu, &iv, foot, du, dv);
    if (iu == 0) return false;
    faicar(surf, &iu, &iv);
    return true;
  };
  const auto walk = [&](const double* p, double* du, double* dv) {
    for (int steps = 0;; ++steps) {
      int32_t st = 10;
      double foot[3], distance = 0.0, a = u, b = v;
      siter(&a, &b, p, foot, du, dv, &distance, &kThree, &st);
      if (st != 0) return full_search(p, du, dv);
      u = a, v = b;
      int di = 0, dj = 0;
      if (u < 0 && v < 0 && iu > 1 && iv > 1) di = -1, dj = -1;
      else if (u > 1 && v > 1 && iu < NU && iv < NV) di = 1, dj = 1;
      else if (u < 0 && v > 1 && iu > 1 && iv < NV) di = -1, dj = 1;
      else if (u > 1 && v < 0 && iu < NU && iv > 1) di = 1, dj = -1;
      else if (u < 0 && iu > 1) di = -1;
      else if (u > 1 && iu < NU) di = 1;
      else if (v < 0 && iv > 1) dj = -1;
      else if (v > 1 && iv < NV) dj = 1;
      if ((di == 0 && dj == 0) || steps == 2) return true;
      if (yes(nostep)) return full_search(p, du, dv);
      iu += di, iv += dj;
      if (di != 0) u = di < 0 ? 1.0 : 0.0;
      if (dj != 0) v = dj < 0 ? 1.0 : 0.0;
      faicar(surf, &iu, &iv);
    }
  };
  const auto from_pile = [&](const double* p, double* du, double* dv, double* nn) {
    double scratch[3];
    int32_t st = 0;
    return s2xtgt(pile, p, &iu, &iv, &u, &v, scratch, du, dv, nn, &st) == 0 && st == 0;
  };
  double gu_min = 0, gu_max = 0, gv_min = 0, gv_max = 0;
  const auto normal = [&](int32_t s) {
    if (is_fixed) {
      std::memcpy(N + 3 * s, fixn, 3 * sizeof(double));
    } else {
      // From the guide saved pile the normal is the pile's answer: for a
      // plane or a fixed direction it gives no second derivative, so
      // DU x DV would be made of what no step wrote.
      if (*pile == 0) parbis(DU + 3 * s, DV + 3 * s, N + 3 * s, &kThree);
      const double gu = iu + u, gv = iv + v;
      gu_min = std::min(gu_min, gu), gu_max = std::max(gu_max, gu);
      gv_min = std::min(gv_min, gv), gv_max = std::max(gv_max, gv);
    }
  };
  // The first point: the search tolerances set, then a full search.
  double kept_length = kov::shw::tolerance(2);
  if (!is_fixed) {
    const double t2 = *pile == 0 ? *tol : std::min(kov::shw::tolerance(1), *tol);
    search.replace(t2, t2 * t2);
    kept_length = search.length;
    if (*pile == 0) {
      if (!full_search(P, DU, DV)) return finish(kNotFound);
    } else {
      iu = iv = 0, u = v = 0.0;
      std::memcpy(DU, T, 3 * sizeof(double));
      if (!from_pile(P, DU, DV, N)) return finish(kNotFound);
    }
    gu_min = gu_max = iu + u;
    gv_min = gv_max = iv + v;
  }
  normal(0);

  // Pass 1: the samples and their references.
  for (int32_t k = 1; k <= n; ++k) {
    for (int32_t a = seg.first(k); a <= seg.last(k); ++a) {
      const int32_t b = g.base[static_cast<size_t>(a)], count = g.np[static_cast<size_t>(a)];
      if (a > 1) {
        // Sample 1 repeats the previous arc's last, at parameter 0.
        U[b] = 0.0;
        for (double* blk : {P, T, N, DU, DV}) std::memcpy(blk + 3 * b, blk + 3 * (b - 1), 3 * sizeof(double));
      }
      for (int32_t m = 1; m < count; ++m) {
        const int32_t s = b + m;
        U[s] = Samples::parameter(m, count);
        g.eval(a, U[s], 0, P + 3 * s);
        g.eval(a, U[s], 1, T + 3 * s);
        devor(T + 3 * s, &kThree);
        if (!is_fixed) {
          bool found = false;
          if (*pile == 0) {
            found = walk(P + 3 * s, DU + 3 * s, DV + 3 * s);
          } else {
            std::memcpy(DU + 3 * s, T + 3 * s, 3 * sizeof(double));
            found = from_pile(P + 3 * s, DU + 3 * s, DV + 3 * s, N + 3 * s);
          }
          if (!found) return finish(kNotFound);
        }
        normal(s);
      }
    }
    CNT[k - 1] = g.base[static_cast<size_t>(seg.last(k) + 1)];
  }
  search.restore();

  // The direction rule, once for the whole guide.
  int rule = 0;
  if (!is_fixed) {
    if (gu_max - gu_min < 0.1) {
      rule = 1;
    } else if (gv_max - gv_min < 0.1) {
      rule = 2;
    } else if (*pile != 0) {
      double du[3], dv[3];
      std::memcpy(du, DU, sizeof du);
      std::memcpy(dv, DV, sizeof dv);
      devor(du, &kThree);
      devor(dv, &kThree);
      if (std::fabs(dot(du, dir)) <= kept_length) rule = 2;
      else if (std::fabs(dot(dv, dir)) <= kept_length) rule = 1;
    }
  }
  const auto candidate = [&](int32_t s, double* c) {
    kov::sw::rule_direction(rule, s, DU, DV, N, dir, c);
    orient(c, dir);
  };

  // Junctions: the twist angles, and the first FIT row.
  double first_row[3] = {0.0, 0.0, 0.0};
  for (int32_t k = 1; k <= n + 1; ++k) {
    const int32_t s = k == 1 ? 0 : static_cast<int32_t>(CNT[k - 2]) - 1;
    double c[3];
    candidate(s, c);
    const bool prescribed = k == 1 ? start_on : (k == n + 1 ? end_on : true);
    if (!prescribed) {
      ANG[k - 1] = 0.0;
      if (k == 1) std::memcpy(first_row, c, sizeof c);
      continue;
    }
    const int32_t entry = k == 1 ? 1 : (k == n + 1 ? 2 : k - 1 + start_on + end_on);
    double q[3];
    std::memcpy(q, pres + 3 * (entry - 1), sizeof q);
    orient(q, dir);
    ANG[k - 1] = twist(c, q, N + 3 * s);
    if (k == 1) std::memcpy(first_row, q, sizeof q);
  }

  // Pass 2: the directions of each arc and their fit.
  int32_t word = cv::kCurveFirstArc;
  double L0 = 0.0;
  for (int32_t k = 1; k <= n; ++k) {
    const double len = twisting ? length_at(lengths.reals(), seg.last(k), 1.0) - L0 : 0.0;
    for (int32_t a = seg.first(k); a <= seg.last(k); ++a) {
      const int32_t b = g.base[static_cast<size_t>(a)], count = g.np[static_cast<size_t>(a)];
      // Row 1: the junction's direction on the guide's first arc, else the
      // previous arc's last row (kept in first_row).
      for (int q = 0; q < 3; ++q) FIT[q * smax] = first_row[q];
      for (int32_t m = 1; m < count; ++m) {
        const int32_t s = b + m;
        double c[3];
        candidate(s, c);
        if (twisting && len > 0.0) {
          const double sigma = (length_at(lengths.reals(), a, U[s]) - L0) / len;
          const double w = (3.0 - 2.0 * sigma) * sigma * sigma;
          turn(c, N + 3 * s, w * ANG[k] + (1.0 - w) * ANG[k - 1]);
        }
        for (int q = 0; q < 3; ++q) FIT[q * smax + m] = c[q];
      }
      for (int q = 0; q < 3; ++q) first_row[q] = FIT[q * smax + count - 1];
      const double smooth = 0.0;
      int32_t nc = NCL, st = 0;
      // An arc of fewer samples than NCL is fitted with as many
      // coefficients as samples and the fit writes no more: the others are
      // 0, not what the table held.
      std::fill(COEF, COEF + 3 * NCL, 0.0);
      cocas(&smooth, U + b, W, FIT, &count, &smax, &kThree, &nc, &NCL, COEF, &st);
      if (st != 0) return finish(st);
      write_arc(out, word, g, a, NCL, COEF);
      word += 3 * NCL + 4;
    }
    L0 += len;
  }
  return finish(0);
}

int32_t suijb1(const int8_t* normal, const void*, const double* guide, const double* surf, const int32_t* nj,
               const int32_t* brk, const double* pres, const int8_t* nlaw, const double* eval, const double* midv,
               const int8_t* dflag, const double* dvec, const double* spare2, const double* slope,
               const double* scale, const int32_t* ncl, const double* tol, double* out, double* maxang,
               double* maxpt, int32_t* status) {
  *status = 0;
  fit_table(false);
  Table lengths, refs, main;
  int32_t temporary[2] = {0, 0};
  const auto finish = [&](int32_t code) {
    lengths.release();
    refs.release();
    main.release();
    fit_table(true);
    if (temporary[0] != 0) {
      int32_t st = 0;
      const int32_t zero = 0;
      ypudel(temporary, &zero, &st);
    }
    *status = code;
    return 0;
  };
  Samples g;
  Segments seg;
  const int32_t NCL = *ncl;
  if (!g.read(guide) || NCL < 1 || !seg.set(*nj - 1, brk, g.na)) return finish(kNotFound);
  const int32_t n = seg.n, S = g.S, smax = g.smax;
  const bool with_normals = yes(normal);
  if (with_normals) *maxang = 0.0;

  // 1. Arc lengths: the blend always runs on the segment's arc length.
  if (!lengths.take(21 * g.na)) return finish(kNoMemory);
  std::fill(lengths.reals(), lengths.reals() + 21 * g.na, 0.0);
  const cv::ArcRange whole{1, static_cast<int16_t>(g.na), 0, 0.0, 1.0};
  double total = 0.0;
  abscrb(reinterpret_cast<const double*>(&whole), guide, &kThree, lengths.reals(), &total);
  // 3. The tables.
  if ((with_normals && !refs.take(12 * S + 3 * smax)) || !main.take(4 * S + 3 * smax + 3 * NCL + 2 * n + 1))
    return finish(kNoMemory);
  double *N = nullptr, *T = nullptr, *ARCN = nullptr, *DU = nullptr, *DV = nullptr;
  if (with_normals) {
    N = refs.reals(), T = N + 3 * S, ARCN = T + 3 * S, DU = ARCN + 3 * smax, DV = DU + 3 * S;
  }
  double *FIT = main.reals(), *U = FIT + 3 * smax, *COEF = U + S, *P = COEF + 3 * NCL, *CNT = P + 3 * S + (n + 1);
  // 4. The first sample.
  std::memcpy(out, guide, sizeof(double));
  U[0] = 0.0;
  g.eval(1, 0.0, 0, P);

  // The surface's foot point and first derivatives at a sample.
  const auto reference = [&](int32_t s) {
    double distance = 0.0, uv[2] = {0, 0}, r[9];
    int32_t loc[2] = {0, 0}, st = 0;
    if (wsddow(P + 3 * s, temporary, &distance, loc, uv, &st) == 1) return st != 0 ? st : kNotFound;
    if (distance > *tol) return kNotFound;
    const int32_t one = 1, kind = 3;
    if (ypreva(temporary, loc, &one, uv, &kind, r, &st) == 1) return st != 0 ? st : kNotFound;
    std::memcpy(DU + 3 * s, r + 3, 3 * sizeof(double));
    std::memcpy(DV + 3 * s, r + 6, 3 * sizeof(double));
    parbis(DU + 3 * s, DV + 3 * s, N + 3 * s, &kThree);
    return 0;
  };
  if (with_normals) {
    const int32_t five = 5, one = 1, options = 0;
    int32_t st = 0;
    if (ypxbme(&five, &one, surf, &options, temporary, &st) == 1) {
      temporary[0] = 0;
      return finish(st != 0 ? st : kNotFound);
    }
    g.eval(1, 0.0, 1, T);
    devor(T, &kThree);
    if (const int32_t code = reference(0); code != 0) return finish(code);
  }

  // Pass 1: the samples (and their references).
  for (int32_t k = 1; k <= n; ++k) {
    for (int32_t a = seg.first(k); a <= seg.last(k); ++a) {
      const int32_t b = g.base[static_cast<size_t>(a)], count = g.np[static_cast<size_t>(a)];
      if (a > 1) {
        U[b] = 0.0;
        std::memcpy(P + 3 * b, P + 3 * (b - 1), 3 * sizeof(double));
        if (with_normals)
          for (double* blk : {T, N, DU, DV}) std::memcpy(blk + 3 * b, blk + 3 * (b - 1), 3 * sizeof(double));
      }
      for (int32_t m = 1; m < count; ++m) {
        const int32_t s = b + m;
        U[s] = Samples::parameter(m, count);
        g.eval(a, U[s], 0, P + 3 * s);
        if (!with_normals) continue;
        g.eval(a, U[s], 1, T + 3 * s);
        devor(T + 3 * s, &kThree);
        if (const int32_t code = reference(s); code != 0) return finish(code);
      }
    }
    CNT[k - 1] = g.base[static_cast<size_t>(seg.last(k) + 1)];
  }

  // Pass 2: the blend of each segment, its fit arc by arc.
  const double t2 = kov::shw::tolerance(2), t4 = kov::shw::tolerance(4);
  const int8_t on = -1;
  int32_t word = cv::kCurveFirstArc;
  double L0 = 0.0;
  for (int32_t k = 1; k <= n; ++k) {
    const double len = length_at(lengths.reals(), seg.last(k), 1.0) - L0;
    const double* ends = pres + 3 * (k - 1);   // PRES(k), PRES(k + 1)
    const double* derivs = dvec + 3 * (k - 1);  // DVEC(k), DVEC(k + 1)
    const int8_t* dflags = dflag + (k - 1);
    int32_t shape = 0;
    double law[5] = {0, 0, 0, 0, 0};
    if (yes(nlaw)) {
      const double e[2] = {eval[k - 1], eval[k]}, d[2] = {slope[k - 1], slope[k]};
      const int8_t slopes = yes(&dflags[0]) && yes(&dflags[1]) ? on : 0;
      appnrm(e, &midv[k - 1], &slopes, d, &shape, law);
    }
    for (int32_t a = seg.first(k); a <= seg.last(k); ++a) {
      const int32_t b = g.base[static_cast<size_t>(a)], count = g.np[static_cast<size_t>(a)];
      const bool by_length = len > 0.0 && g.nc[static_cast<size_t>(a)] > 1;
      for (int32_t m = 0; m < count; ++m) {
        const int32_t s = b + m;
        const double sig = by_length ? (length_at(lengths.reals(), a, U[s]) - L0) / len : U[s];
        double V[3];
        int32_t st = 0;
        echpgn(&sig, ends, dflags, derivs, spare2, normal, with_normals ? N + 3 * s : ends, V, &st);
        if (yes(nlaw)) nrmpgn(V, &sig, &shape, law, scale, V);
        for (int q = 0; q < 3; ++q) FIT[q * smax + m] = V[q];
        if (with_normals)
          for (int q = 0; q < 3; ++q) ARCN[q * smax + m] = N[3 * s + q];
      }
      // The arc's own end values (the junction vectors on a one-arc
      // segment) and the prescribed derivatives at the segment's own ends.
      double v0[3], v1[3];
      for (int q = 0; q < 3; ++q) v0[q] = FIT[q * smax], v1[q] = FIT[q * smax + count - 1];
      const int8_t fixd0 = a == seg.first(k) ? dflags[0] : 0, fixd1 = a == seg.last(k) ? dflags[1] : 0;
      const double angle = 0.05, stretch = 0.1, smooth = 0.05;
      const int32_t form = 1;
      double dev = 0.0, tdev = 0.0;
      int8_t anglim = 0, lenlim = 0;
      int32_t st = 0;
      apptgt(&NCL, v0, v1, derivs, derivs + 3, &on, &on, &fixd0, &fixd1, &count, &smax, U + b, FIT, normal,
             with_normals ? ARCN : FIT, &angle, &stretch, &smooth, &form, COEF, &dev, &tdev, &anglim, &lenlim, &st);
      if (st != 0) return finish(st);
      write_arc(out, word, g, a, NCL, COEF);
      if (with_normals) {
        // The worst angle between the law's surface and the reference.
        for (int32_t m = 0; m < count; ++m) {
          const int32_t s = b + m;
          double V[3], B[3], NB[3];
          law_value(out, word, NCL, Samples::parameter(m, count), V);
          if (!(dot(V, V) > t4)) continue;
          parbis(V, T + 3 * s, B, &kThree);
          const double c = dot(N + 3 * s, B);
          double angle_deg = 90.0;
          if (!(std::fabs(c) < t2)) {
            parvis(N + 3 * s, B, NB, &kThree);
            angle_deg = std::atan2(std::sqrt(dot(NB, NB)), c) * 180.0 / kPi;
            if (angle_deg > 90.0) angle_deg = 180.0 - angle_deg;
            if (angle_deg < -90.0) angle_deg += 180.0;
            if (angle_deg < 0.0) angle_deg = -angle_deg;
          }
          if (angle_deg > *maxang) {
            *maxang = angle_deg;
            std::memcpy(maxpt, P + 3 * s, 3 * sizeof(double));
          }
        }
      }
      word += 3 * NCL + 4;
    }
    L0 += len;
  }
  // Below the angle tolerance the point reported is sample S / 2 (samples
  // counted from 1).
  if (with_normals && *maxang < kov::shw::tolerance(5) * 180.0 / kPi)
    std::memcpy(maxpt, P + 3 * std::max(S / 2 - 1, 0), 3 * sizeof(double));
  return finish(0);
}
