// The march of a fillet section between two surfaces along the spine:
// station by station in an adaptive step, the two contact points and the
// centre solved in the plane normal to the spine, the parameter speeds of
// both surfaces predicting the next station, backwards and then forwards
// from the start.
#include <algorithm>
#include <cmath>
#include <cstdint>

#include "kov/kovcurves.h"
#include "kov/legacy.h"
#include "kov/lxsyscomd.h"
#include "kovgeometry.h"
#include "kovgeometry_surface_march.h"
#include "kovgeometry_sweeps.h"
#include "kovlxmaths.h"
#include "kovlxsystem.h"
#include "kovsweepcurves.h"
#include "kovsweepstarts.h"

namespace cv = kov::curves;

namespace {

constexpr int32_t kThree = 3;

double dot(const double* a, const double* b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }
double dist2(const double* a, const double* b) {
  const double d[3] = {a[0] - b[0], a[1] - b[1], a[2] - b[2]};
  return dot(d, d);
}

// A station: spine position, both surfaces' patches and parameters (u1,
// v1, u2, v2), their speeds, and its three points.
struct Station {
  // The arc number on the spine; `s` below is the parameter within that arc, running from 0 to 1.
  int32_t sa;
  double s;
  // Entries 0 and 1 belong to the first surface, 2 and 3 to the second, in `x` and `speed` as
  // well, so k / 2 gives the surface of entry k.
  int32_t patch[4];
  double x[4], speed[4];
  // Three xyz triples in the order `cbnur` fills them; `put` sends them to the first, second and
  // third list in that order.
  double pts[9];
};

double poly(const double* c, double x) { return c[0] + x * (c[1] + x * c[2]); }

// A law's value at the spine position and its derivative there, with the
// law's step limit.
void law_at(const double* law, int32_t arc, double s, double* value, double* slope, double* step) {
  double v[32] = {0}, a[32] = {0}, b[32] = {0}, st = 0.0;
  int32_t status = 0;
  const int32_t zero = 0;
  valom(law, &arc, &s, &zero, v, step, &status);
  // The slope is a central difference over 2e-6, cut at the arc's ends: at s = 0 it runs from 0 to
  // 1e-6 and becomes one-sided, and the division uses the width that is left. The step limits of
  // these two extra evaluations go to `st`, so the caller gets the one found at s itself.
  const double lo = std::max(s - 1e-6, 0.0), hi = std::min(s + 1e-6, 1.0);
  valom(law, &arc, &lo, &zero, a, &st, &status);
  valom(law, &arc, &hi, &zero, b, &st, &status);
  *value = v[0];
  *slope = hi > lo ? (b[0] - a[0]) / (hi - lo) : 0.0;
}

}  // namespace

// Finds how fast the four surface parameters change with the spine parameter, by differentiating
// the section's conditions at a solved station and solving the linear 4 x 4 system. The march
// multiplies these speeds by its step to predict the next station. Returns 1, leaving `speeds`
// unwritten, when a surface evaluation fails, the spine has no tangent or the system cannot be
// solved.
int32_t cbpas(const double* surface1, const double* surface2, const int32_t* patches, const double* parameters,
              const double* d, const double* dd, const double* p, const double* p1, const double* p2, double* speeds) {
  double s1[3], s2[3], n1[3], n2[3], a1[3], b1[3], a2[3], b2[3];
  if (cbderv(surface1, &patches[0], &patches[1], &parameters[0], &parameters[1], &d[0], s1, n1, a1, b1) == 1) return 1;
  if (cbderv(surface2, &patches[2], &patches[3], &parameters[2], &parameters[3], &d[1], s2, n2, a2, b2) == 1) return 1;
  const double speed = std::sqrt(dot(p1, p1));
  if (!(speed > 0.0)) return 1;
  double t[3], dt[3], o[3];
  for (int k = 0; k < 3; ++k) t[k] = p1[k] / speed;
  const double along = dot(p2, t);
  // `dt` is the derivative of the unit tangent: the part of P'' across T, divided by the speed.
  // `o` is the first surface's point moved by d[0] along its normal.
  for (int k = 0; k < 3; ++k) dt[k] = (p2[k] - along * t[k]) / speed, o[k] = s1[k] + d[0] * n1[k];
  // J dx/ds = -dF/ds on F = (O1 - O2, (O1 - P).T).
  double jm[16], rhs[4];
  for (int k = 0; k < 3; ++k) {
    // The matrix is stored by columns, one per unknown u1, v1, u2, v2. Rows 0 to 2 hold the
    // difference of the two offset points and row 3 the plane condition.
    jm[k] = a1[k], jm[4 + k] = b1[k], jm[8 + k] = -a2[k], jm[12 + k] = -b2[k];
    rhs[k] = -(dd[0] * n1[k] - dd[1] * n2[k]);
  }
  // The plane condition involves the first surface's offset point alone, so the second surface's
  // two columns end in 0.
  jm[3] = dot(a1, t), jm[7] = dot(b1, t), jm[11] = 0.0, jm[15] = 0.0;
  const double r[3] = {o[0] - p[0], o[1] - p[1], o[2] - p[2]};
  rhs[3] = dot(p1, t) - dot(r, dt);
  int32_t ier = 0;
  const int32_t four = 4;
  // The solution comes back in `rhs`, replacing the right-hand side.
  dslin(jm, rhs, &four, &ier);
  if (ier != 0) return 1;
  for (int k = 0; k < 4; ++k) speeds[k] = rhs[k];
  return 0;
}

// Marches from the given start towards the window's ends, writing one row per station into the
// three lists and leaving the number of rows in `count`. Each trial is predicted from the last
// accepted station, solved by `cbnur`, given new speeds by `cbpas` and then either accepted or
// tried again with a shorter step. A pass that cannot continue keeps the rows it has stored.
int32_t cbizar(const double* spine, const double* window, const int32_t* arc, const double* parameter,
               const double* surface1, const double* surface2, const int32_t* patch1, const double* parameters1,
               const int32_t* patch2, const double* parameters2, const double* law1, const double* law2,
               const int8_t* side1, const int8_t* side2, const int32_t* pass_mode, double* first, double* second,
               double* third, int32_t* count, const int32_t* capacity, const double*, const double* length_tolerance,
               const double*) {
  // 1. Set-up.
  const double tl2 = *length_tolerance * *length_tolerance;
  const cv::ArcRange w = kov::load<cv::ArcRange>(window, 0);
  const double s0 = std::max(w.t0, 0.0), s1 = std::min(w.t1, 1.0);
  int32_t st = 0;
  const int32_t one = 1, two = 2, zero = 0;
  // A march started again on a larger table opens its list afresh.
  if (kov::word(utili5, 433) != 0) reinterpret_cast<int32_t*>(dynar)[kov::word(utili5, 423) - 1] = 0;
  crefic(&one, &st);
  if (st != 0) return 0;
  int32_t& n = *count;
  n = 0;
  const int32_t cap = *capacity;
  const double* surf[2] = {surface1, surface2};
  const int32_t dirs[4] = {cv::field(surface1, 1, 1), cv::field(surface1, 1, 2), cv::field(surface2, 1, 1),
                           cv::field(surface2, 1, 2)};
  Station start{*arc, *parameter, {patch1[0], patch1[1], patch2[0], patch2[1]},
                {parameters1[0], parameters1[1], parameters2[0], parameters2[1]}, {0, 0, 0, 0}, {0}};
  const bool at_first = start.sa == w.a && start.s <= s0;
  // Pass 1 goes backwards and pass 2 forwards. Mode 1 asks for the forward pass alone and mode -1
  // for the backward one; a start already at the window's beginning has nothing behind it, so pass
  // 1 is left out.
  const int first_pass = (*pass_mode == 1 || at_first) ? 2 : 1, last_pass = *pass_mode == -1 ? 1 : 2;
  double* lists[3] = {first, second, third};
  // The lists are stored by columns with the capacity as stride: coordinate c of row r is at c *
  // cap + r, so a caller must read them with the same capacity.
  auto put = [&](int32_t row, const Station& x) {
    for (int l = 0; l < 3; ++l)
      for (int c = 0; c < 3; ++c) lists[l][static_cast<size_t>(c) * cap + row] = x.pts[3 * l + c];
  };
  for (int pass = first_pass; pass <= last_pass; ++pass) {
    const double dir = pass == 1 ? -1.0 : 1.0;
    Station last = start;
    bool stored = false, crease = false;
    // The step of 0 makes the first turn solve the start itself; its prediction is the given
    // parameters and the jump test is skipped.
    double step = 0.0, f = 1.0, retry = 0.5;
    double spine_poly[3] = {0.5, 0, 0};
    int32_t counts[4] = {1, 1, 1, 1};
    auto enter_arc = [&](int32_t a) {
      int32_t cnt = 0;
      redisk(spine, &a, &zero, spine_poly, &cnt);
    };
    // The lower bound of 1 keeps the division by count times speed in 3.7 away from zero.
    auto renew_counts = [&](const Station& x) {
      for (int k = 0; k < 2; ++k) {
        int32_t i = x.patch[2 * k], j = x.patch[2 * k + 1];
        counts[2 * k] = std::max<int32_t>(jockey(surf[k], &i, &j, &one), 1);
        counts[2 * k + 1] = std::max<int32_t>(jockey(surf[k], &i, &j, &two), 1);
      }
    };
    enter_arc(last.sa);
    renew_counts(last);
    double h = 0.0;
    for (int guard = 0; guard < 1000000; ++guard) {
      const double lo = last.sa == w.a ? s0 : 0.0, hi = last.sa == w.b ? s1 : 1.0;
      Station cur = last;
      cur.s = last.s + step;
      // Landing exactly on the limit is what lets the loop control recognise the end of the arc.
      if (dir > 0 && cur.s >= hi) cur.s = hi;
      if (dir < 0 && cur.s <= lo) cur.s = lo;
      // 3.1 The spine.
      double p[3], p1[3], p2[3];
      int32_t adr = 0;
      adrarc(spine, &cur.sa, &adr);
      const int32_t o0 = 0, o1 = 1, o2 = 2;
      appor(spine + (adr - 1), &cur.s, p, &kThree, &o0);
      appor(spine + (adr - 1), &cur.s, p1, &kThree, &o1);
      appor(spine + (adr - 1), &cur.s, p2, &kThree, &o2);
      const double speed = std::sqrt(dot(p1, p1));
      // The smallest useful step: about one length tolerance along the spine, turned into a
      // parameter. The factor `f` from 3.9 shortens it where the section's points move faster than
      // the spine: moving twice as far gives f = 1/4 and half the step.
      h = speed > 0.0 ? *length_tolerance * std::sqrt(f) / speed : *length_tolerance;
      bool failed = !(speed > 0.0);
      // 3.2 The two laws, signed by the sides.
      double d[2] = {0, 0}, dd[2] = {0, 0}, lstep[2] = {1, 1};
      law_at(law1, cur.sa, cur.s, &d[0], &dd[0], &lstep[0]);
      law_at(law2, cur.sa, cur.s, &d[1], &dd[1], &lstep[1]);
      if (*side1 & 1) d[0] = -d[0];
      if (*side2 & 1) d[1] = -d[1];
      // 3.3 The prediction and the retry factor.
      retry = 0.5;
      double incr[4];
      for (int k = 0; k < 4; ++k) {
        incr[k] = last.speed[k] * step;
        const double pred = last.x[k] + incr[k];
        // A prediction outside the patch sets the retry factor to the share of the step that just
        // reaches the border. From x = 0.9 with an increment of 0.4 the factor is 0.1 / 0.4 =
        // 0.25. When several parameters leave, the last one tested decides.
        if (pred < 0.0 && incr[k] != 0.0) retry = std::fabs(last.x[k] / incr[k]);
        if (pred > 1.0 && incr[k] != 0.0) retry = std::fabs((1.0 - last.x[k]) / incr[k]);
        cur.x[k] = std::clamp(pred, 0.0, 1.0);
      }
      // 3.4 The section.
      if (!failed && cbnur(surface1, surface2, &d[0], &d[1], &tl2, p, p1, cur.patch, cur.x, cur.pts, cur.pts + 3,
                           cur.pts + 6) == 1)
        failed = true;
      // 3.5 The new speeds.
      if (!failed && cbpas(surface1, surface2, cur.patch, cur.x, d, dd, p, p1, p2, cur.speed) == 1) failed = true;
      bool moved[2] = {false, false};
      if (!failed) {
        for (int k = 0; k < 4; ++k)
          if (cur.patch[k] != last.patch[k]) {
            moved[k / 2] = true;
            incr[k] = std::max(step * cur.speed[k], incr[k]);
          }
        // 3.6 A jump on a surface.
        if (step != 0.0)
          for (int k = 0; k < 4 && !failed; ++k) {
            // Patch number plus parameter serves as one running coordinate: going from patch 2 at
            // 0.9 to patch 3 at 0.1 is a move of 0.2, which is compared with the predicted
            // increment.
            double dj = std::fabs((cur.patch[k] - last.patch[k]) + (cur.x[k] - last.x[k]) - incr[k]);
            // A move against the prediction may be a passage over the seam of a closed surface.
            // With 4 patches, going from patch 4 at 0.9 to patch 1 at 0.1 gives -3.8; against an
            // increment of 0.2 that is 4.0 off, and taking it from 4 leaves 0.
            if ((cur.patch[k] + cur.x[k] - last.patch[k] - last.x[k]) * incr[k] < 0.0) dj = std::fabs(dirs[k] - dj);
            if (dj > std::max(std::fabs(incr[k]), 0.1)) failed = true;
          }
      }
      if (failed) {
        // 4. Again from the last station with a smaller step.
        crease = false;
        // With no station stored in this pass there is nothing to step back to, so the pass ends.
        if (!stored) break;
        step *= retry;
        if (std::fabs(step) < h) break;
        continue;
      }
      // 3.7 The next step.
      if (moved[0] || moved[1] || std::fabs(step) <= h) renew_counts(cur);
      // The next step is the smallest of the spine's, the two laws' and the surfaces' limits. A
      // count of 4 with a speed of 2 allows 1/8, which moves that parameter by a quarter of a
      // patch.
      double next = std::min({std::fabs(poly(spine_poly, cur.s)), lstep[0], lstep[1]});
      for (int k = 0; k < 4; ++k)
        if (cur.speed[k] != 0.0) next = std::min(next, 1.0 / std::fabs(counts[k] * cur.speed[k]));
      // 3.8 Creases.
      for (int k = 0; k < 2 && !crease; ++k) {
        if (!moved[k]) continue;
        const int32_t pa[2] = {last.patch[2 * k], last.patch[2 * k + 1]}, pb[2] = {cur.patch[2 * k], cur.patch[2 * k + 1]};
        const double ua[2] = {last.x[2 * k], last.x[2 * k + 1]}, ub[2] = {cur.x[2 * k], cur.x[2 * k + 1]};
        const double da[2] = {last.speed[2 * k], last.speed[2 * k + 1]}, db[2] = {cur.speed[2 * k], cur.speed[2 * k + 1]};
        double jump = 0.0;
        dcosrf(surf[k], pa, ua, da, pb, ub, db, &jump);
        if (jump > 0.01) crease = true;
        break;
      }
      // 3.9 A station close to the last one takes its place.
      bool merge = false;
      if (stored) {
        double m = 0.0;
        for (int l = 0; l < 3; ++l) m = std::max(m, dist2(cur.pts + 3 * l, last.pts + 3 * l));
        double lp[3];
        int32_t la = 0;
        adrarc(spine, &last.sa, &la);
        appor(spine + (la - 1), &last.s, lp, &kThree, &o0);
        const double q = dist2(p, lp);
        // The limit is 50 length tolerances, squared, and the farthest-moving of the three points
        // must stay below it. A merged station overwrites the last row because `n` is not raised.
        merge = m < 2500.0 * tl2;
        f = m <= q ? 1.0 : q / m;
      }
      // 3.10 The station stored.
      if (!merge) ++n;
      put(n - 1, cur);
      if (crease) {
        // Records the row just written as a crease, whether the break was found on a surface or at
        // the spine junction passed before it.
        crefic(&n, &st);
        st = 0;
        crease = false;
      }
      last = cur;
      stored = true;
      // 5. Loop control.
      if (n >= cap) return 0;
      if ((dir > 0 && last.s >= hi) || (dir < 0 && last.s <= lo)) {
        if ((dir > 0 && last.sa >= w.b) || (dir < 0 && last.sa <= w.a)) break;
        // A junction is named by the arc before it: leaving arc 3 forwards it is 3, leaving it
        // backwards it is 2.
        const int32_t junction = dir > 0 ? last.sa : last.sa - 1;
        double jump = 0.0, end = 1.0;
        int32_t js = 0;
        dcocrb(spine, &junction, &end, &jump, &js);
        if (js == 0 && jump > 0.01) crease = true;
        // The same spine point is now described on the neighbouring arc, so the next trial steps
        // away from it; the step polynomial has to be renewed with the arc.
        last.sa += dir > 0 ? 1 : -1;
        last.s = dir > 0 ? 0.0 : 1.0;
        enter_arc(last.sa);
      }
      step = next * dir;
      if (std::fabs(step) < h) break;
    }
    if (pass == 1) {
      // 6. Pass 1's stations in spine order; the start is stored again.
      if (n > 0) {
        for (double* list : lists)
          for (int c = 0; c < 3; ++c) invtab(list + static_cast<size_t>(c) * cap, list + static_cast<size_t>(c) * cap + (n - 1));
        // The crease list refers to row numbers, so it has to be turned round along with the rows.
        invfic(&n);
      }
      if (*pass_mode == -1) return 0;
      // After the reversal the start is in the last row; giving that row up lets pass 2 write its
      // own start there, without a duplicate.
      if (n > 0) --n;
    }
  }
  return 0;
}
