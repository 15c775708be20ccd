// The tangent law of a guide curve that must leave the swept surface
// tangent to a reference: the guide sampled, the reference's tangent plane
// taken at each sample, a direction picked in it, turned to meet the
// tangents prescribed at the guide's ends and breaks, and each arc's
// directions fitted by a polynomial. The reference is a guide-saved-pile
// entry (skitgt) or a patchwork surface record (surtgt).
#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "kov/kovcurves.h"
#include "kov/legacy.h"
#include "kov/lxsyscomd.h"
#include "kov/sharedwords.h"
#include "kovgeometry.h"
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
// Limit on 1 - |cos| between unit vectors, an angle of about 2.6 degrees.
constexpr double kSmooth = 0.001;

// The temporary elements of the surface mode (two words each).
int32_t g_whole[2] = {0, 0}, g_part[2] = {0, 0};

double dot(const double* a, const double* b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }

// A zero first word means there is no element. Clearing both words makes a repeated call do
// nothing.
void drop(int32_t* t) {
  if (t[0] == 0) return;
  int32_t st = 0;
  const int32_t zero = 0;
  ypudel(t, &zero, &st);
  t[0] = t[1] = 0;
}

using kov::sw::fit_table;

struct Work {
  int32_t handle = 0;
  ~Work() {
    if (handle != 0) detes(&handle);
  }
};

// Two passes over the same samples: the first stores the point, tangent and reference data and
// chooses a rule for each arc, the second turns these into directions and fits them arc by arc.
// Mode 1 reads ref and mode 2 reads surf. The temporary elements are file-level variables, so
// calls must not overlap.
int32_t body(int mode, const int32_t* ref, const double* surf, const double* guide, const double* dir_in,
             const int32_t* ncl, const int8_t* ends, const int32_t* nbrk, const int32_t* brk, const double* pres,
             double* out, int32_t* status) {
  *status = 0;
  g_whole[0] = g_whole[1] = g_part[0] = g_part[1] = 0;
  fit_table(false);
  Work work;
  int32_t inner = 0;  // the callee's own code, for the trace
  // Every return after fit_table(false) must pass through here, as this switches the table back
  // and releases the elements, the part before the whole it was taken from. Status keeps 36 and
  // turns any other failure into 182, while the trace shows the callee's own code if there is one.
  const auto exit = [&](int32_t code) {
    if (work.handle != 0) detes(&work.handle);
    fit_table(true);
    drop(g_part);
    drop(g_whole);
    if (code == 0) return 0;
    *status = code == 36 ? 36 : 182;
    int32_t diag = inner != 0 ? inner : code;
    bftier(&diag, "SKITGT;", 7);
    return 1;
  };
  double dir[3] = {dir_in[0], dir_in[1], dir_in[2]};
  devor(dir, &kThree);
  const int32_t na = cv::field(guide, 1, 1), n = *nbrk + 1, nc_out = *ncl;
  if (na < 1 || n < 1 || nc_out < 1) return exit(182);
  // Samples of the arcs.
  std::vector<int32_t> adr(static_cast<size_t>(na + 1)), np(static_cast<size_t>(na + 1)), base(static_cast<size_t>(na + 2));
  int32_t S = 0, smax = 0;
  for (int32_t a = 1; a <= na; ++a) {
    int32_t arc = a, w = 0;
    adrarc(guide, &arc, &w);
    adr[static_cast<size_t>(a)] = w;
    const int32_t nc = cv::field(guide, w, 2), ns = cv::field(guide, w, 3);
    // At least 10 samples, which also keeps the divisions by count - 1 valid. An arc of two
    // coefficients gets 20 per unit of ns, so ns = 1 gives 20.
    const int32_t count = std::max(10, ns * (nc == 2 ? 20 : 1));
    np[static_cast<size_t>(a)] = count;
    base[static_cast<size_t>(a)] = S;
    S += count;
    smax = std::max(smax, count);
  }
  base[static_cast<size_t>(na + 1)] = S;
  const bool twisting = (ends[0] & 1) != 0 || (ends[1] & 1) != 0 || n > 1;
  // Must match the pointers laid out below: five vectors and two scalars per sample make 17 S, FIT
  // and W take 4 smax, and ANG and CNT together 2 n + 1. Any new array needs its share here.
  const int32_t length = 17 * S + 4 * smax + 3 * nc_out + (twisting ? 21 * na : 0) + 2 * n + 1;
  int32_t index = 0;
  const int32_t type = 3;
  if (altes(dynar, &type, &length, &index, &work.handle) == 1) {
    // Nothing was allocated, so exit must not release it.
    work.handle = 0;
    return exit(36);
  }
  double* t = kov::legacy_elem(reinterpret_cast<double*>(dynar), index);
  std::fill(t, t + length, 0.0);
  double *N = t, *T = N + 3 * S, *DU = T + 3 * S, *DV = DU + 3 * S, *P = DV + 3 * S, *U = P + 3 * S,
         *CODE = U + S, *FIT = CODE + S, *W = FIT + 3 * smax, *COEF = W + smax, *ABS = COEF + 3 * nc_out,
         *ANG = ABS + (twisting ? 21 * na : 0), *CNT = ANG + (n + 1);
  std::fill(W, W + smax, 1.0);
  if (twisting) {
    const cv::ArcRange whole{1, static_cast<int16_t>(na), 0, 0.0, 1.0};
    double total = 0.0;
    abscrb(reinterpret_cast<const double*>(&whole), guide, &kThree, ABS, &total);
  }
  if (mode == 2) {
    const int32_t five = 5, one = 1, options = 0;
    int32_t st = 0;
    if (ypxbme(&five, &one, surf, &options, g_whole, &st) == 1) return inner = st, exit(182);
  }
  // Breaks are the first arcs of spans 2 and up. With 5 arcs and a break at 3, span 1 has arcs 1
  // and 2 and span 2 has arcs 3 to 5.
  const auto first_arc = [&](int32_t k) { return k == 1 ? 1 : brk[k - 2]; };
  const auto last_arc = [&](int32_t k) { return k == n ? na : brk[k - 1] - 1; };
  const auto eval = [&](int32_t a, double u, int32_t order, double* p) {
    const int32_t dim = cv::field(guide, 1, 2) == cv::kSpaceCurve ? 3 : 2;
    // A plane curve fills only two coordinates.
    p[2] = 0.0;
    appor(guide + (adr[static_cast<size_t>(a)] - 1), &u, p, &dim, &order);
  };
  // The first patch row and column of the sub-element, less one.
  int32_t part_offset[2] = {0, 0};
  // The reference data at a point: patch, local parameters, DU, DV, N.
  const auto reference = [&](const double* p, int32_t* iu, int32_t* iv, double* u, double* v, double* du,
                             double* dv, double* nn, const int32_t* element) -> bool {
    int32_t st = 0;
    if (mode == 1) {
      double sp[3];
      if (s2xtgt(ref, p, iu, iv, u, v, sp, du, dv, nn, &st) != 0 || st != 0) return inner = st, false;
      return true;
    }
    double distance = 0.0, uv[2] = {0, 0};
    int32_t loc[2] = {0, 0};
    if (wsddow(p, element, &distance, loc, uv, &st) == 1) return inner = st, false;
    // Point, u derivative and v derivative, three numbers each; only the derivatives are used.
    double r[9];
    const int32_t one = 1, kind = 3;
    if (ypreva(element, loc, &one, uv, &kind, r, &st) == 1) return inner = st, false;
    std::memcpy(du, r + 3, 3 * sizeof(double));
    std::memcpy(dv, r + 6, 3 * sizeof(double));
    parbis(du, dv, nn, &kThree);
    // The sub-element numbers its patches from its block's first: the
    // patch's place in the whole surface, so that the parameter ranges of
    // the rule compare one numbering over the whole guide.
    const bool part = element == g_part;
    *iu = loc[0] + (part ? part_offset[0] : 0), *iv = loc[1] + (part ? part_offset[1] : 0);
    *u = uv[0], *v = uv[1];
    return true;
  };

  // Pass 1: the reference data.
  double gu_min = 0, gu_max = 0, gv_min = 0, gv_max = 0;
  for (int32_t k = 1; k <= n; ++k) {
    for (int32_t a = first_arc(k); a <= last_arc(k); ++a) {
      double mid[3], du[3], dv[3], nn[3], u = 0, v = 0;
      int32_t iu = 0, iv = 0;
      eval(a, 0.5, 0, mid);
      eval(a, 0.5, 1, du);
      if (!reference(mid, &iu, &iv, &u, &v, du, dv, nn, g_whole)) return exit(182);
      const int32_t* search = g_whole;
      if (mode == 2) {
        // The previous arc's sub-element must go before ypxslm writes a new one into the same
        // variable.
        drop(g_part);
        // The patches the arc's samples lie on.
        int16_t ranges[4] = {static_cast<int16_t>(iu), static_cast<int16_t>(iu), static_cast<int16_t>(iv),
                             static_cast<int16_t>(iv)};
        const double t4 = kov::shw::tolerance(4);
        for (int32_t m = 0; m < np[static_cast<size_t>(a)]; ++m) {
          const double s = m == np[static_cast<size_t>(a)] - 1 ? 1.0 : double(m) / (np[static_cast<size_t>(a)] - 1);
          double p[3], sdu[3], sdv[3], sn[3], su = 0, sv = 0;
          int32_t siu = 0, siv = 0;
          eval(a, s, 0, p);
          if (!reference(p, &siu, &siv, &su, &sv, sdu, sdv, sn, g_whole)) return exit(182);
          const int32_t idx[2] = {siu, siv};
          const double loc[2] = {su, sv};
          const double* d[2] = {sdu, sdv};
          for (int i = 0; i < 2; ++i) {
            const double d2 = dot(d[i], d[i]);
            // A sample on the near border of the next patch does not need that patch. With the
            // maximum at 3, a sample in patch 4 at local parameter 0 leaves it at 3. The distance
            // from the border is measured in space, as the squared parameter times the squared
            // derivative.
            if (idx[i] > ranges[2 * i + 1])
              ranges[2 * i + 1] = static_cast<int16_t>(loc[i] * loc[i] * d2 <= t4 ? idx[i] - 1 : idx[i]);
            if (idx[i] < ranges[2 * i])
              ranges[2 * i] = static_cast<int16_t>((1 - loc[i]) * (1 - loc[i]) * d2 <= t4 ? idx[i] + 1 : idx[i]);
          }
        }
        int32_t st = 0;
        int32_t packed[2];
        std::memcpy(packed, ranges, sizeof ranges);
        if (ypxslm(g_whole, packed, g_part, &st) == 1) return inner = st, exit(182);
        // The sub-element counts its patches from 1, so a block starting at patch 3 needs 2 added.
        part_offset[0] = std::max<int32_t>(ranges[0], 1) - 1;
        part_offset[1] = std::max<int32_t>(ranges[2], 1) - 1;
        search = g_part;
      }
      // Mode 1 measures the parameter ranges for each arc alone. Mode 2 starts them at the first
      // arc and lets them grow over the guide, so an arc's rule also depends on the arcs before
      // it.
      if (mode == 1 || a == 1) {
        // Patch number and local parameter in one value. The factor 10 keeps patches apart: the
        // end of patch 2 is 21 and the start of patch 3 is 30, so crossing a border always exceeds
        // the 0.1 limit used below.
        gu_min = gu_max = 10.0 * iu + u;
        gv_min = gv_max = 10.0 * iv + v;
      }
      const int32_t b = base[static_cast<size_t>(a)], count = np[static_cast<size_t>(a)];
      for (int32_t m = 0; m < count; ++m) {
        const int32_t s = b + m;
        const double par = m == count - 1 ? 1.0 : double(m) / (count - 1);
        U[s] = par;
        eval(a, par, 0, P + 3 * s);
        eval(a, par, 1, T + 3 * s);
        devor(T + 3 * s, &kThree);
        // DU goes into the call holding the guide's tangent and comes back holding the reference's
        // u derivative.
        std::memcpy(DU + 3 * s, T + 3 * s, 3 * sizeof(double));
        int32_t siu = 0, siv = 0;
        double su = 0, sv = 0;
        if (!reference(P + 3 * s, &siu, &siv, &su, &sv, DU + 3 * s, DV + 3 * s, N + 3 * s, search))
          return exit(182);
        devor(N + 3 * s, &kThree);
        gu_min = std::min(gu_min, 10.0 * siu + su);
        gu_max = std::max(gu_max, 10.0 * siu + su);
        gv_min = std::min(gv_min, 10.0 * siv + sv);
        gv_max = std::max(gv_max, 10.0 * siv + sv);
      }
      const double range_u = gu_max - gu_min, range_v = gv_max - gv_min, r = std::min(0.1, range_u);
      // Rule 1 when u hardly varies, rule 2 when only v is nearly constant, else 0. Ranges of 0.8
      // in u and 0.05 in v give 2.
      const double code = range_u < 0.1 ? 1.0 : (range_v < r ? 2.0 : 0.0);
      std::fill(CODE + b, CODE + b + count, code);
    }
    // One past the span's last sample, which is the first sample of the next span.
    CNT[k - 1] = base[static_cast<size_t>(last_arc(k) + 1)];
  }

  // The candidate direction of a sample under a rule.
  const auto candidate = [&](int32_t s, int rule, double* c) { kov::sw::rule_direction(rule, s, DU, DV, N, dir, c); };
  // Unit length, and on the same side as the wanted direction.
  const auto orient = [&](double* c) {
    devor(c, &kThree);
    if (dot(c, dir) < 0.0)
      for (int q = 0; q < 3; ++q) c[q] = -c[q];
  };

  // The junctions' twist angles.
  const int32_t s_on = (ends[0] & 1) != 0, e_on = (ends[1] & 1) != 0;
  double carried[3] = {0, 0, 0};
  // Junction k is the start of span k, and n + 1 is the guide's last sample. Each angle is the
  // turn about the normal from the rule's direction to the prescribed one, and is 0 at an end with
  // nothing prescribed.
  for (int32_t k = 1; k <= n + 1; ++k) {
    const int32_t s = k == 1 ? 0 : (k <= n ? static_cast<int32_t>(CNT[k - 2]) : S - 1);
    double c[3];
    candidate(s, static_cast<int>(CODE[s]), c);
    orient(c);
    const bool prescribed = k == 1 ? s_on != 0 : (k == n + 1 ? e_on != 0 : true);
    if (!prescribed) {
      ANG[k - 1] = 0.0;
      if (k == 1) std::memcpy(carried, c, sizeof c);
      continue;
    }
    const int32_t entry = k == 1 ? 1 : (k == n + 1 ? 2 : k - 1 + s_on + e_on);
    double b[3], q[3];
    std::memcpy(q, pres + 3 * (entry - 1), sizeof q);
    orient(q);
    parbis(N + 3 * s, c, b, &kThree);
    const double cc = dot(c, q);
    // Rounding can push the cosine past 1, where acos has no value, so the ends are handled apart.
    // The product with b then gives the sign that acos loses.
    double angle = cc <= -1.0 ? kPi : (cc >= 1.0 ? 0.0 : std::acos(cc));
    if (dot(b, q) < 0.0) angle = -angle;
    ANG[k - 1] = angle;
    if (k == 1) std::memcpy(carried, q, sizeof q);
  }

  // Pass 2: the directions of each arc and their fit.
  std::memcpy(out, guide, sizeof(double));
  int32_t word = cv::kCurveFirstArc;
  double L0 = 0.0;
  const auto arc_length = [&](int32_t a, double u) {
    const int32_t terms = 21;
    return cor(ABS + 21 * (a - 1), &terms, &u);
  };
  for (int32_t k = 1; k <= n; ++k) {
    double len = 0.0;
    if (twisting) {
      // ABS runs on along the whole guide, so the span's length is the value at its end less the
      // length L0 before it.
      const int32_t last = last_arc(k);
      len = arc_length(last, 1.0) - L0;
    }
    for (int32_t a = first_arc(k); a <= last_arc(k); ++a) {
      const int32_t b = base[static_cast<size_t>(a)], count = np[static_cast<size_t>(a)];
      // The arc starts with the last direction of the arc before, so the fitted data agree at the
      // joint.
      if (a != 1)
        for (int q = 0; q < 3; ++q) FIT[q * smax] = carried[q];
      for (int32_t m = 0; m < count; ++m) {
        const int32_t s = b + m;
        int rule = static_cast<int>(CODE[s]);
        double c[3];
        // At a joint inside a span, sample s + 1 is the start of the next arc. Ends of spans are
        // left out, which also keeps s + 1 inside the arrays at the last sample of all.
        if (m == count - 1 && a != last_arc(k)) {
          const double cn = dot(N + 3 * s, N + 3 * (s + 1));
          const double ct = dot(T + 3 * s, T + 3 * (s + 1));
          // A corner of the guide within one tangent plane takes the difference of the tangents,
          // which bisects it: (1, 0, 0) and (0, 1, 0) give (1, -1, 0). If the normals differ, the
          // direction comes from both normals and lies in both tangent planes.
          if (1.0 - std::fabs(cn) <= kSmooth && 1.0 - std::fabs(ct) > kSmooth) {
            rule = 4;
            for (int q = 0; q < 3; ++q) c[q] = T[3 * s + q] - T[3 * (s + 1) + q];
          } else if (1.0 - std::fabs(cn) > kSmooth) {
            rule = 3;
            parvis(N + 3 * s, N + 3 * (s + 1), c, &kThree);
          }
        }
        if (rule <= 2) candidate(s, rule, c);
        orient(c);
        if (twisting && len > 0.0) {
          double bb[3];
          parbis(N + 3 * s, c, bb, &kThree);
          // The turn follows arc length and has zero slope at both ends of the span, so it starts
          // and stops smoothly. A quarter of the way along, the weight is 2.5 * 0.0625, about
          // 0.156.
          const double sigma = (arc_length(a, U[s]) - L0) / len, w = (3.0 - 2.0 * sigma) * sigma * sigma;
          const double theta = w * ANG[k] + (1.0 - w) * ANG[k - 1];
          for (int q = 0; q < 3; ++q) c[q] = c[q] * std::cos(theta) + bb[q] * std::sin(theta);
        }
        // The first slot already holds the carried direction; only the very first sample of the
        // guide writes its own.
        if (m == 0 && s != 0) continue;
        for (int q = 0; q < 3; ++q) FIT[q * smax + m] = c[q];
      }
      for (int q = 0; q < 3; ++q) carried[q] = FIT[q * smax + count - 1];
      const double smooth = 0.0;
      int32_t nc = nc_out, st = 0;
      // An arc of fewer samples than NCL is fitted with as many
      // coefficients as samples and the fit writes no more: the others are
      // 0, not what the previous arc's fit left.
      std::fill(COEF, COEF + 3 * nc_out, 0.0);
      cocas(&smooth, U + b, W, FIT, &count, &smax, &kThree, &nc, &nc_out, COEF, &st);
      if (st != 0) return inner = st, exit(st == 36 ? 36 : 182);
      const cv::HeaderWord h = cv::header(guide, adr[static_cast<size_t>(a)]);
      cv::set_header(out, word, {static_cast<int16_t>(3 * nc_out + 4), static_cast<int16_t>(nc_out), h.f3, h.f4});
      // The position counts from 1, so this is the place just after the header.
      std::memcpy(out + word, COEF, 3 * static_cast<size_t>(nc_out) * sizeof(double));
      word += 3 * nc_out + 4;
    }
    if (twisting) L0 += len;
  }
  return exit(0);
}

}  // namespace

// Mode 1 does not read the surface record, so it is null here.
int32_t skitgt(const int32_t* ref, const double* guide, const double* dir, const int32_t* ncl, const int8_t* ends,
               const int32_t* nbrk, const int32_t* brk, const double* pres, double* out, int32_t* status) {
  return body(1, ref, nullptr, guide, dir, ncl, ends, nbrk, brk, pres, out, status);
}

// Mode 2 does not read the pile entry; it builds an element from the record and deletes it before
// returning.
int32_t surtgt(const double* surf, const double* guide, const double* dir, const int32_t* ncl, const int8_t* ends,
               const int32_t* nbrk, const int32_t* brk, const double* pres, double* out, int32_t* status) {
  return body(2, nullptr, surf, guide, dir, ncl, ends, nbrk, brk, pres, out, status);
}
