// How far a swept surface strays from the curves that defined it: each
// curve is sampled over its arc window; the boundary curves are compared
// with the surface's isoparametric boundaries (matched to them by their
// ends), the guides with the isoparametric curves through them or, on
// request, by projecting their samples onto the surface. For every curve
// the largest deviation and the point where it occurs.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "kov/kovcurves.h"
#include "kov/legacy.h"
#include "kov/lxsyscomd.h"
#include "kov/sharedwords.h"
#include "kovgeometry_contourjoins.h"
#include "kovgeometry_deviation.h"
#include "kovlxmaths.h"
#include "kovlxsystem.h"
#include "kovsweepcurves.h"
#include "kovsweepsurfaces.h"

namespace cv = kov::curves;

namespace {

constexpr int32_t kNoMemory = 36, kBadWindow = 186;
constexpr int kIsoPerPatch = 34;

double dist2(const double* a, const double* b) {
  const double d[3] = {a[0] - b[0], a[1] - b[1], a[2] - b[2]};
  return d[0] * d[0] + d[1] * d[1] + d[2] * d[2];
}

int32_t dimension(const double* crv) { return cv::field(crv, 1, 2) == cv::kSpaceCurve ? 3 : 2; }

// Arc number k of a window (above N: k - N) and its word position.
int32_t arc_word(const double* crv, int32_t k) {
  const int32_t na = cv::field(crv, 1, 1);
  int32_t arc = k > na ? k - na : k, w = 0;
  adrarc(crv, &arc, &w);
  return w;
}

void point_at(const double* crv, int32_t k, double t, double* p) {
  const int32_t dim = dimension(crv), zero = 0;
  p[2] = 0.0;
  appor(crv + (arc_word(crv, k) - 1), &t, p, &dim, &zero);
}

// Points that one arc of a window contributes between start and end.
int32_t piece_points(const double* crv, int32_t k, double start, double end) {
  const int32_t ns = cv::field(crv, arc_word(crv, k), 3);
  return std::max<int32_t>(2, static_cast<int32_t>(ns * std::fabs(end - start)));
}

// The bounds of arc k of a window run in the direction given.
void piece_bounds(const cv::ArcRange& r, bool forward, int32_t k, double* start, double* end) {
  *start = k == r.a ? r.t0 : (forward ? 0.0 : 1.0);
  *end = k == r.b ? r.t1 : (forward ? 1.0 : 0.0);
}

// Normalises one window (see su2err step 1) and counts its points; false
// for a window that names no arc of the curve.
bool normalise(const double* crv, double* range, bool forward, int32_t* points) {
  cv::ArcRange r = kov::load<cv::ArcRange>(range, 0);
  const int32_t na = cv::field(crv, 1, 1);
  const auto inside = [&](int32_t k) { return k >= 1 && k <= 2 * na; };
  if (na < 1 || !inside(r.a) || !inside(r.b)) return false;
  const double g1 = r.a + r.t0, g2 = r.b + r.t1;
  if (forward && g2 <= g1) {
    // Over the closing point: the end's arcs numbered above N.
    if (r.t0 == 1.0) r.a = static_cast<int16_t>(r.a + 1), r.t0 = 0.0;
    r.b = static_cast<int16_t>(r.b + na);
    if (r.t1 == 0.0) r.b = static_cast<int16_t>(r.b - 1), r.t1 = 1.0;
    if (r.a > na) r.a = static_cast<int16_t>(r.a - na), r.b = static_cast<int16_t>(r.b - na);
  } else if (!forward && g1 <= g2) {
    r.a = static_cast<int16_t>(r.a + na);
    if (r.t0 == 0.0) r.a = static_cast<int16_t>(r.a - 1), r.t0 = 1.0;
    if (r.t1 == 1.0) r.b = static_cast<int16_t>(r.b + 1), r.t1 = 0.0;
    if (r.a > na && r.b > na) r.a = static_cast<int16_t>(r.a - na), r.b = static_cast<int16_t>(r.b - na);
  }
  if (!inside(r.a) || !inside(r.b) || (forward ? r.b < r.a : r.b > r.a)) return false;
  // End pieces too short to sample and shorter than the tolerance are dropped.
  const double t4 = kov::shw::tolerance(4);
  const auto short_piece = [&](int32_t k) {
    double s = 0.0, e = 0.0;
    piece_bounds(r, forward, k, &s, &e);
    const int32_t ns = cv::field(crv, arc_word(crv, k), 3);
    if (static_cast<int32_t>(ns * std::fabs(e - s)) >= 2) return false;
    double p[3], q[3];
    point_at(crv, k, s, p);
    point_at(crv, k, e, q);
    return dist2(p, q) < t4;
  };
  if (r.a != r.b && short_piece(r.a)) {
    if (forward) r.a = static_cast<int16_t>(r.a + 1), r.t0 = 0.0;
    else r.a = static_cast<int16_t>(r.a - 1), r.t0 = 1.0;
  }
  if (r.a != r.b && short_piece(r.b)) {
    if (forward) r.b = static_cast<int16_t>(r.b - 1), r.t1 = 1.0;
    else r.b = static_cast<int16_t>(r.b + 1), r.t1 = 0.0;
  }
  int32_t total = 0;
  const int32_t step = forward ? 1 : -1;
  for (int32_t k = r.a;; k += step) {
    double s = 0.0, e = 0.0;
    piece_bounds(r, forward, k, &s, &e);
    total += piece_points(crv, k, s, e);
    if (k == r.b) break;
  }
  kov::store<cv::ArcRange>(range, 0, r);
  *points = total;
  return true;
}

// A comparison curve in a work table of `data`.
struct Comparison {
  int32_t handle = 0, index = 0;
  const double* record() const { return kov::legacy_elem(data, index); }
  void release() {
    if (handle != 0) detes(&handle);
    handle = 0;
  }
};

}  // namespace

int32_t discrb(const double* crv, const double* range, double* p, const int32_t* ldp, int32_t* count,
               const int8_t* forward) {
  const cv::ArcRange r = kov::load<cv::ArcRange>(range, 0);
  const bool fwd = (*forward & 1) != 0;
  const int32_t step = fwd ? 1 : -1, dim = dimension(crv), one = 1, zero = 0;
  *count = 0;
  if (cv::field(crv, 1, 1) < 1 || (fwd ? r.b < r.a : r.b > r.a)) return 0;
  for (int32_t k = r.a;; k += step) {
    double s = 0.0, e = 0.0;
    piece_bounds(r, fwd, k, &s, &e);
    const int32_t n = piece_points(crv, k, s, e);
    const double h = (e - s) / (n - 1);
    const double* arc = crv + (arc_word(crv, k) - 1);
    for (int32_t i = 0; i < n && *count < *ldp; ++i) {
      const double t = i == n - 1 ? e : s + i * h;
      double q[3] = {0, 0, 0}, d[3], work[3];
      kid(arc, &one, &dim, &t, ldp, &one, &one, &zero, &zero, q, d, work);
      for (int c = 0; c < 3; ++c) p[c * *ldp + *count] = q[c];
      ++*count;
    }
    if (k == r.b) break;
  }
  return 0;
}

int32_t su2err(const int32_t* crvs, double* ranges, const double* surf, const int32_t* ncrv, const int32_t* nb,
               const int32_t* kex, const int32_t* ng, const int32_t* gidx, const int32_t* flag, const int8_t* proj,
               const int8_t* dirs, double* result, int32_t* status) {
  *status = 0;
  int32_t handle = 0;
  Comparison comp[2];
  const auto finish = [&](int32_t code) {
    if (handle != 0) detes(&handle);
    comp[0].release();
    comp[1].release();
    *status = code;
    bftier(status, "SU2ERR;", 7);
    return 0;
  };
  // The curves are given by their word addresses in `data`.
  const auto curve = [&](int32_t c) -> const double* { return kov::legacy_elem(data, crvs[c]); };
  const auto window = [&](int32_t c) { return ranges + 3 * c; };
  const auto forward = [&](int32_t c) { return (dirs[c] & 1) != 0; };
  // 1. The windows and their point counts.
  const int32_t n = *ncrv, NB = std::clamp(*nb, 0, 2);
  int32_t pmax = 0, pmin = 0;
  for (int32_t c = 0; c < n; ++c) {
    int32_t points = 0;
    if (!normalise(curve(c), window(c), forward(c), &points)) return finish(kBadWindow);
    pmax = c == 0 ? points : std::max(pmax, points);
    pmin = c == 0 ? points : std::min(pmin, points);
  }
  // 2. The sample table: two blocks of samples, the isoparametric data.
  const int32_t N1 = cv::field(surf, 1, 1), N2 = cv::field(surf, 1, 2);
  const int32_t size = kIsoPerPatch * std::max(N1, 1) + 6 * pmax + 4, type = 3;
  int32_t index = 0;
  if (altes(data, &type, &size, &index, &handle) != 0) {
    handle = 0;
    return finish(kNoMemory);
  }
  double* blocks[2] = {kov::legacy_elem(data, index), kov::legacy_elem(data, index) + 3 * pmax};
  double* iso = blocks[1] + 3 * pmax;
  double* head = iso + kIsoPerPatch * std::max(N1, 1);
  int32_t counts[2] = {0, 0};
  const auto sample = [&](int32_t c, int32_t block) {
    const int8_t f = forward(c) ? -1 : 0;
    discrb(curve(c), window(c), blocks[block], &pmax, &counts[block], &f);
  };
  // The isoparametric curve at (column, t) as comparison curve `slot`.
  const auto build = [&](int32_t slot, int32_t column, double t, int32_t* st) {
    comp[slot].release();
    const int32_t one = 1;
    int32_t words = 0, length = 0;
    areis2(surf, &one, &t, &column, iso, &words, head);
    return wlarcr(surf, iso, head, data, &comp[slot].handle, &comp[slot].index, &length, st) == 0;
  };
  const auto measure = [&](int32_t slot, int32_t block, double* out) {
    int32_t at = 0, st = 0;
    const int32_t three = 3;
    calerr(comp[slot].record(), blocks[block], &counts[block], &pmax, &three, &out[3], &at, out, &st);
    return st;
  };
  const auto sample_point = [&](int32_t block, int32_t i, double* p) {
    for (int q = 0; q < 3; ++q) p[q] = blocks[block][q * pmax + i];
  };
  const auto curve_end = [&](int32_t slot, bool last, double* p) {
    const double* r = comp[slot].record();
    const int32_t na = cv::field(r, 1, 1);
    point_at(r, last ? na : 1, last ? 1.0 : 0.0, p);
  };

  // 3. The boundary curves and the surface's boundaries.
  if (NB > 0) {
    for (int32_t k = 0; k < NB; ++k) sample(k, k);
    for (int32_t turn = 0; turn < 2; ++turn) {
      int32_t st = 0;
      if (build(turn, turn == 0 ? 1 : N2, turn == 0 ? 0.0 : 1.0, &st)) continue;
      // A boundary that is a point, matched with a boundary curve that is one.
      double s[3], e[3];
      const int32_t five = 5;
      if ((turn >= NB || counts[turn] == 2) && head[0] > 0.0) {
        areext(iso, &five, surf, s, e);
        if (dist2(s, e) <= kov::shw::tolerance(4)) {
          const int32_t eight = 8, three = 3;
          if (altes(data, &type, &eight, &comp[turn].index, &comp[turn].handle) != 0) {
            comp[turn].handle = 0;
            return finish(kNoMemory);
          }
          double window_words[3];
          int32_t length = 0;
          ptcrv(s, &three, &length, kov::legacy_elem(data, comp[turn].index), window_words);
          continue;
        }
      }
      return finish(st != 0 ? st : kBadWindow);
    }
    // 4. Which boundary goes with which curve: by the first samples against
    // the boundaries' starts, then by the last samples against their ends,
    // then by the feet of the middle samples.
    double d[2][2], start[2][3], end[2][3], first[2][3], last[2][3];
    for (int32_t c = 0; c < 2; ++c) curve_end(c, false, start[c]), curve_end(c, true, end[c]);
    for (int32_t k = 0; k < NB; ++k) sample_point(k, 0, first[k]), sample_point(k, counts[k] - 1, last[k]);
    const auto fill = [&](double (*pts)[3], double (*ref)[3]) {
      for (int32_t k = 0; k < NB; ++k)
        for (int32_t c = 0; c < 2; ++c) d[k][c] = dist2(pts[k], ref[c]);
    };
    const double t1 = kov::shw::tolerance(1);
    const auto ambiguous = [&] { return NB == 2 && d[0][0] < t1 * t1 && d[1][0] < t1 * t1; };
    fill(first, start);
    if (ambiguous()) {
      fill(last, end);
      if (ambiguous()) {
        for (int32_t k = 0; k < NB; ++k) {
          double mid[3], foot[3], t = 0.0, d2 = 0.0;
          int32_t arc = 0;
          sample_point(k, std::min(pmin / 2, counts[k] - 1), mid);
          for (int32_t c = 0; c < 2; ++c) {
            kuiper(mid, comp[c].record(), &arc, &t, foot, &d2);
            d[k][c] = d2;
          }
        }
      }
    }
    if (d[0][1] < d[0][0] || (NB == 2 && d[1][0] < d[1][1])) std::swap(comp[0], comp[1]);
    for (int32_t k = 0; k < NB; ++k)
      if (const int32_t st = measure(k, k, result + 4 * k); st != 0) return finish(st);
  }

  // 5, 6. The guides, against their isoparametric curves or by projection.
  const auto project = [&](int32_t c, double* out) {
    sample(c, 0);
    double d2 = 0.0, foot[3];
    int32_t at = 0, st = 0;
    const int32_t one = 1;
    droopy(surf, blocks[0], &one, &pmax, &one, &counts[0], &d2, foot, &at, &st);
    if (st != 0) return st;
    sample_point(0, at - 1, out);
    out[3] = std::sqrt(d2);
    return 0;
  };
  for (int32_t g = 1; g <= *ng; ++g) {
    const int32_t c = NB + g - 1;
    if (c >= n) break;
    double* out = result + 4 * (NB + g - 1);
    if ((*proj & 1) != 0) {
      if (const int32_t st = project(c, out); st != 0) return finish(st);
      continue;
    }
    sample(c, 0);
    const bool inside = gidx[g - 1] <= N2;
    int32_t st = 0;
    if (!build(0, inside ? gidx[g - 1] : N2, inside ? 0.0 : 1.0, &st)) return finish(st != 0 ? st : kBadWindow);
    if ((st = measure(0, 0, out)) != 0) return finish(st);
  }
  if ((*proj & 1) != 0 && *flag != 0 && NB + *kex < n)
    if (const int32_t st = project(NB + *kex, result + 4 * (NB + *ng)); st != 0) return finish(st);
  return finish(0);
}
