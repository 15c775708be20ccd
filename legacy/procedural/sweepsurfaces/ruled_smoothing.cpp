// Smoothing of curves sampled at common stations into piecewise
// polynomial curves of one arc structure, the evening out of their arc
// junctions, and the ruled surface between two such curves.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

#include "kov/kovcurves.h"
#include "kov/legacy.h"
#include "kov/lxsyscomd.h"
#include "kovgeometry.h"
#include "kovgeometry_assembly.h"
#include "kovgeometry_surface_march.h"
#include "kovlxmaths.h"
#include "kovlxsystem.h"
#include "kovsweepcurves.h"
#include "kovsweepfit.h"
#include "kovsweepstarts.h"

namespace cv = kov::curves;

namespace {

constexpr int32_t kReals = 3;
constexpr int32_t kRefused = 36;
constexpr int32_t kNoArc = 23;
constexpr int32_t kTogether = 8;
constexpr int kMax = cv::kMaxPatchCount;

double* table_at(int32_t index) { return kov::legacy_elem(reinterpret_cast<double*>(dynar), index); }

// A work table of `count` reals in `dynar`, or the one held grown to it.
bool take(int32_t count, int32_t* index, int32_t* handle) {
  return altes(dynar, &kReals, &count, index, handle) == 0;
}

// The fit tables of the least-squares fit's state given back.
void free_fit_state() {
  int32_t state[12];
  alolir(state);
  for (int w : {0, 3})
    if (state[w] != 0) detes(&state[w]);
  state[0] = state[1] = state[2] = state[3] = state[4] = state[5] = 0;
  aloliw(state);
}

// One arc of a curve record decoded: its sample count, tag and Bernstein
// points (component fastest).
struct Arc {
  int32_t nc, ns, tag;
  double b[3 * kMax];
};

// The junction smoother's body: D components, TAGS one tag element after
// each arc header, BOXES the arcs' boxes stored.
int32_t smooth(const double* rec, double* out, int32_t* len, const int32_t* kc, int d, bool tags, bool boxes) {
  const int32_t narc = cv::field(rec, 1, 1);
  const int32_t order = std::max<int32_t>(*kc, 1);
  // The record as it stands: header, then per arc (header[, tag], d blocks
  // of NC coefficients[, d box elements]).
  int32_t w = 2;
  if (narc <= 1) {
    // One arc: the record as it is.
    const int32_t length = narc == 1 ? std::max<int32_t>(cv::field(rec, 2, 1), 1) : 0;
    std::memmove(out, rec, sizeof(double) * static_cast<size_t>(1 + length));
    *len = 1 + length;
    return 0;
  }
  std::vector<Arc> arcs(narc);
  for (int32_t a = 0; a < narc; ++a) {
    const double* arc = rec + (w - 1);
    Arc& x = arcs[a];
    x.nc = cv::field(arc, 1, 2), x.ns = cv::field(arc, 1, 3);
    x.tag = tags ? kov::load<int32_t>(arc + 1, 0) : 0;
    const double* c = arc + (tags ? 2 : 1);
    double power[3 * kMax] = {0};
    for (int k = 0; k < d; ++k)
      for (int32_t j = 0; j < x.nc; ++j) power[3 * j + k] = c[k * x.nc + j];
    if (x.nc < 2 * order) {
      // Raised to 2 KC coefficients: the same curve.
      x.nc = std::min(2 * order, kMax);
    }
    nomgor(x.b, power, &x.nc, &d);
    w += std::max<int32_t>(cv::field(arc, 1, 1), 1);
  }
  {
    for (int32_t a = 0; a + 1 < narc; ++a) {
      Arc &p = arcs[a], &q = arcs[a + 1];
      // Arcs of different tags meet where they are: their junction is
      // copied as it is.
      if (tags && p.tag != q.tag) continue;
      double* pe = p.b + 3 * (p.nc - 1);
      double* qs = q.b;
      double m[3] = {0, 0, 0};
      for (int k = 0; k < d; ++k) m[k] = 0.5 * (pe[k] + qs[k]);
      if (order >= 2 && p.nc >= 2 && q.nc >= 2) {
        double* pl = p.b + 3 * (p.nc - 2);
        double* q2 = q.b + 3;
        double l1v[3] = {0, 0, 0}, l2v[3] = {0, 0, 0}, dir[3] = {0, 0, 0};
        for (int k = 0; k < d; ++k) l1v[k] = pe[k] - pl[k], l2v[k] = q2[k] - qs[k], dir[k] = l1v[k] + l2v[k];
        const double l1 = std::sqrt(l1v[0] * l1v[0] + l1v[1] * l1v[1] + l1v[2] * l1v[2]);
        const double l2 = std::sqrt(l2v[0] * l2v[0] + l2v[1] * l2v[1] + l2v[2] * l2v[2]);
        const int32_t dd = d;
        if (devor(dir, &dd) > 0.0) {
          const double line[6] = {dir[0], dir[1], dir[2], m[0], m[1], m[2]};
          double f1[3] = {0, 0, 0}, f2[3] = {0, 0, 0};
          double a3[3] = {pl[0], d > 1 ? pl[1] : 0, d > 2 ? pl[2] : 0}, b3[3] = {q2[0], d > 1 ? q2[1] : 0, d > 2 ? q2[2] : 0};
          xptln(a3, line, f1);
          xptln(b3, line, f2);
          for (int k = 0; k < d; ++k) {
            pl[k] = 0.5 * (f1[k] + m[k] - l1 * dir[k]);
            q2[k] = 0.5 * (f2[k] + m[k] + l2 * dir[k]);
          }
        }
      }
      for (int k = 0; k < d; ++k) pe[k] = qs[k] = m[k];
      if (order >= 3 && d >= 2 && p.nc >= 3 && q.nc >= 3) {
        // Both ends given the harmonic mean of their turning, each arc's
        // measured on its whole control polygon (its degree enters it).
        const int32_t ld = 3, end1 = 1, end2 = 2;
        const double c1 = rexas(&p.nc, p.b, &d, &ld, &end2), c2 = rexas(&q.nc, q.b, &d, &ld, &end1);
        const double r = std::fabs(c1 + c2) <= 1e-20 ? 0.0 : 2.0 * c1 * c2 / (c1 + c2);
        rexys(&p.nc, p.b, &d, &ld, &end2, &r);
        rexys(&q.nc, q.b, &d, &ld, &end1, &r);
      }
    }
  }
  // Back to power form, into OUT.
  std::memmove(out, rec, sizeof(double));
  int32_t o = 2;
  for (const Arc& x : arcs) {
    double* arc = out + (o - 1);
    // Curve arcs keep room for their box (stored by billat); the tagged
    // arcs of billet and the arcs of a law have none.
    const int32_t box = !tags && (boxes || d >= 2) ? d : 0;
    const int32_t length = 1 + (tags ? 1 : 0) + d * x.nc + box;
    std::fill(arc, arc + length, 0.0);
    cv::set_field(arc, 1, 1, static_cast<int16_t>(length));
    cv::set_field(arc, 1, 2, static_cast<int16_t>(x.nc));
    cv::set_field(arc, 1, 3, static_cast<int16_t>(x.ns));
    if (tags) kov::store<int32_t>(arc + 1, 0, x.tag);
    double power[3 * kMax] = {0};
    int32_t nc = x.nc;
    gonoms(x.b, power, &nc, &d);
    double* c = arc + (tags ? 2 : 1);
    for (int k = 0; k < d; ++k)
      for (int32_t j = 0; j < x.nc; ++j) c[k * x.nc + j] = power[3 * j + k];
    o += length;
  }
  *len = o - 1;
  if (boxes) voiles(out);
  return 0;
}

int dimension_of(const double* rec) {
  const int32_t type = cv::field(rec, 1, 2);
  return type == cv::kSpaceCurve ? 3 : type == 1 ? 1 : 2;
}

}  // namespace

int32_t billot(const double* rec, double* out, int32_t* len, const int32_t* kc) {
  return smooth(rec, out, len, kc, dimension_of(rec), false, false);
}
int32_t billat(const double* rec, double* out, int32_t* len, const int32_t* kc) {
  return smooth(rec, out, len, kc, dimension_of(rec), false, true);
}
int32_t billet(const double* rec, double* out, int32_t* len, const int32_t* kc) {
  return smooth(rec, out, len, kc, 2, true, false);
}

int32_t calis(double* a, const int32_t* m, const int32_t* n, const int32_t* k, const double* tol, const int32_t* kc,
              const int32_t* nsp, int32_t* idxs, int32_t* hdls, const int32_t* npl, int32_t* idxp, int32_t* hdlp,
              const int32_t* nlw, int32_t* idxl, int32_t* hdll, int32_t* narc, int32_t* status) {
  *status = 0;
  *narc = 0;
  // An arc has two coefficients at least: one would not join its neighbours.
  const int32_t K = std::clamp(*k, 2, kMax), ld = *n;
  const int32_t ncomp = 3 * *nsp + 2 * *npl + *nlw;
  kov::store<int32_t>(utili1, 16, ncomp);  // word 5
  free_fit_state();
  int32_t samples = *m;
  const double fraction = 0.01;
  cbnin1(a, n, &samples, nsp, npl, nlw, &fraction);
  // The curves' tables: kind 0 space, 1 plane, 2 law.
  struct Curve {
    int kind, first;  // first component
    int32_t *index, *handle;
    int32_t size, fill;
  };
  std::vector<Curve> curves;
  const int32_t sizes[3] = {9 * K + 13, 6 * K + 10, 3 * K + 8}, grow[3] = {3 * K + 4, 2 * K + 3, K + 1};
  const int dims[3] = {3, 2, 1};
  int comp = 0;
  for (int32_t c = 0; c < *nsp; ++c, comp += 3) curves.push_back({0, comp, &idxs[c], &hdls[c], sizes[0], 1});
  for (int32_t c = 0; c < *npl; ++c, comp += 2) curves.push_back({1, comp, &idxp[c], &hdlp[c], sizes[1], 1});
  for (int32_t c = 0; c < *nlw; ++c, comp += 1) curves.push_back({2, comp, &idxl[c], &hdll[c], sizes[2], 1});
  int32_t work_index = 0, work_handle = 0;
  auto give_back = [&] {
    if (work_handle != 0) detes(&work_handle);
    free_fit_state();
  };
  for (Curve& c : curves) {
    *c.index = 0, *c.handle = 0;
    if (!take(c.size, c.index, c.handle)) {
      *status = kRefused;
      give_back();
      return 0;
    }
  }
  if (!take(std::max(ncomp * K, 1), &work_index, &work_handle)) {
    *status = kRefused;
    give_back();
    return 0;
  }
  // Runs of samples, each fitted by one arc; the next starts at its end.
  int32_t s = 1, r = samples;
  while (r > 1) {
    int32_t count = r;
    double e = *tol, x = 0.0;
    const int32_t iw = 1;
    for (;;) {
      e = *tol;
      // A run of fewer samples than K is fitted with as many coefficients
      // as samples and the fit writes no more: the others are 0, so that
      // the K coefficients every arc carries are the curve that was fitted.
      double* coef = table_at(work_index);
      std::fill(coef, coef + ncomp * K, 0.0);
      cosac(a + (s - 1), &count, &ld, &ncomp, &K, &K, coef, &e, &iw, &x, status);
      if (*status != 0) {
        give_back();
        return 0;
      }
      if (e <= *tol || count <= K) break;
      if (count > 3 * K) count = static_cast<int32_t>(count / 1.5 + 1.0);
      else if (count > 2 * K) count = static_cast<int32_t>(count / 1.1);
      else count -= 1;
      count = std::max(count, K);
    }
    const double* coef = table_at(work_index);
    for (Curve& c : curves) {
      const int d = dims[c.kind];
      const int32_t length = 1 + d * K + (c.kind == 2 ? 0 : d);
      if (c.fill + 1 + length > c.size) {
        int32_t size = std::max(c.size + grow[c.kind], c.fill + 1 + length);
        if (altes(dynar, &kReals, &size, c.index, c.handle) != 0) {
          *status = kRefused;
          give_back();
          return 0;
        }
        c.size = size;
      }
      double* arc = table_at(*c.index) + c.fill;
      std::fill(arc, arc + length, 0.0);
      cv::set_field(arc, 1, 1, static_cast<int16_t>(length));
      cv::set_field(arc, 1, 2, static_cast<int16_t>(K));
      cv::set_field(arc, 1, 3, static_cast<int16_t>(count));
      for (int q = 0; q < d; ++q)
        for (int32_t j = 0; j < K; ++j) arc[1 + q * K + j] = coef[(c.first + q) * K + j];
      c.fill += length;
    }
    ++*narc;
    s += count - 1;
    r = samples - s + 1;
  }
  if (*narc == 0) {
    *status = kNoArc;
    give_back();
    return 0;
  }
  // Each record headed, its junctions evened out, and copied back.
  const int16_t types[3] = {cv::kSpaceCurve, 11, 1};
  const int32_t extra[3] = {12, 8, 2};
  for (Curve& c : curves) {
    double* rec = table_at(*c.index);
    rec[0] = 0.0;
    cv::set_field(rec, 1, 1, static_cast<int16_t>(*narc));
    cv::set_field(rec, 1, 2, types[c.kind]);
    int32_t length = 0;
    loncrb(rec, &length);
    int32_t size = extra[c.kind] * *narc + length;
    if (altes(dynar, &kReals, &size, &work_index, &work_handle) != 0) {
      *status = kRefused;
      give_back();
      return 0;
    }
    double* out = table_at(work_index);
    int32_t len = 0;
    const int32_t one = 1;
    if (c.kind == 2) billot(rec, out, &len, &one);
    else billat(rec, out, &len, kc);
    // A law: its header (NARC, 1, K, NARC) and breakpoints before the arcs.
    const int32_t head = c.kind == 2 ? *narc + 1 : 0;
    const int32_t need = len + head;
    if (need > c.size) {
      int32_t grown = need;
      if (altes(dynar, &kReals, &grown, c.index, c.handle) != 0) {
        *status = kRefused;
        give_back();
        return 0;
      }
      c.size = grown;
      rec = table_at(*c.index);
      out = table_at(work_index);
    }
    if (c.kind == 2) {
      rec[0] = 0.0;
      cv::set_field(rec, 1, 1, static_cast<int16_t>(*narc));
      cv::set_field(rec, 1, 2, 1);
      cv::set_field(rec, 1, 3, static_cast<int16_t>(K));
      cv::set_field(rec, 1, 4, static_cast<int16_t>(*narc));
      for (int32_t b = 0; b <= *narc; ++b) rec[1 + b] = 1.0 + b;
      std::memmove(rec + 1 + head, out + 1, sizeof(double) * static_cast<size_t>(len - 1));
    } else {
      std::memmove(rec, out, sizeof(double) * static_cast<size_t>(len));
    }
  }
  give_back();
  return 0;
}

int32_t wlptrs(double* a, const int32_t* n, const int32_t* m, const double* tol, const int32_t* kt,
               unsigned char* base, int32_t* handle, int32_t* index, int32_t* a9, int32_t* a10, int32_t* status) {
  // 1. The two curves must be apart somewhere.
  *status = kTogether;
  const int32_t ld = *n;
  bool apart = false;
  for (int32_t i = 0; i < *m && !apart; ++i) {
    double s = 0.0;
    for (int c = 0; c < 3; ++c) {
      const double d = a[(3 + c) * ld + i] - a[c * ld + i];
      s += d * d;
    }
    apart = s > *tol;
  }
  if (!apart) return 0;
  *status = 0;
  // 2. Both curves smoothed on one arc structure.
  int32_t idx[2] = {0, 0}, hdl[2] = {0, 0}, narc = 0;
  const int32_t k = *kt + 1, kc = 2, two = 2, zero = 0;
  auto free_curves = [&] {
    for (int32_t& h : hdl)
      if (h != 0) detes(&h);
  };
  calis(a, m, n, &k, tol, &kc, &two, idx, hdl, &zero, nullptr, nullptr, &zero, nullptr, nullptr, &narc, status);
  if (*status != 0) {
    free_curves();
    return 0;
  }
  // 3. One ruled patch an arc: C1(u) + v (C2(u) - C1(u)).
  kov::set_word(utili4, 2, 2);
  double* coefficients = utili4 + (11 - 1) / 2;
  int32_t w = 2;
  for (int32_t i = 1; i <= narc; ++i) {
    const double* c1 = table_at(idx[0]) + (w - 1);
    const double* c2 = table_at(idx[1]) + (w - 1);
    int32_t nj = cv::field(c1, 1, 2);
    kov::set_word(utili4, 1, nj);
    std::fill(coefficients, coefficients + 3 * 441, 0.0);
    for (int c = 0; c < 3; ++c)
      for (int32_t j = 0; j < nj; ++j) {
        const double x1 = c1[1 + c * nj + j], x2 = c2[1 + c * nj + j];
        coefficients[441 * c + j] = x1;
        coefficients[441 * c + j + 21] = x2 - x1;
      }
    gares();
    const int32_t last = i == narc ? 1 : 0, w3 = kov::word(utili4, 3), w4 = kov::word(utili4, 4), ld21 = 21,
                  one = 1;
    wspasr(base, handle, index, a9, a10, coefficients, &nj, &two, &ld21, &ld21, &w3, &w4, &last,
           utili4 + (2657 - 1) / 2, &i, &one, status);
    if (*status != 0) {
      free_curves();
      return 0;
    }
    w += std::max<int32_t>(cv::field(c1, 1, 1), 1);
  }
  // 4. The surface's box.
  volsur(reinterpret_cast<double*>(base) + *index);
  free_curves();
  return 0;
}
