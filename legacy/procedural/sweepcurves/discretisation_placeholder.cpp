// Temporary forms of the common discretisation of the guide curves and of
// the guide routines of the sweep-surface generator that the guide-curve
// driver calls: `pagogo` builds the common record of guides whose windows
// are each one arc with at most NC coefficients (one common arc); every
// other case, `pakoko`, `padodo`, `suijbt`, `splsu1` and `su2err` trace
// their name and answer 3999.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "kov/fail.h"
#include "kov/kovcurves.h"
#include "kov/lxsyscomd.h"
#include "kovlxmaths.h"
#include "kovlxsystem.h"
#include "kovsweepcurves.h"
#include "kovsweepsurfaces.h"

namespace cv = kov::curves;

namespace {
// The answer 1 marks the refusal for callers that have no status, while status, where there is
// one, receives the code after bftier has been called with it.
int32_t not_here(const char* name8, int32_t* status) {
  int32_t code = 3999;
  bftier(&code, name8, 8);
  if (status) *status = code;
  return 1;
}
}  // namespace

int32_t pagogo(double* base, const int32_t* curves, const int32_t* windows, const int32_t* ng, const int32_t* dim,
               int32_t* nc, double*, const int32_t*, const int32_t* two, int8_t*, const int32_t*, int32_t* kout,
               int32_t*, const int32_t* mode, KovGuideDeviation* report, int32_t* index, int32_t* handle,
               int32_t* status) {
  *status = 0;
  *kout = 0;
  *index = 1;
  *handle = 0;
  // The outputs are already cleared, so a caller refused here finds handle 0. Three coordinates
  // are required because the record reserves exactly 3 * NC words of coefficients per guide.
  if (*dim != 3 || *ng < 1) return not_here("PAGOGO  ", status);
  // The size of nc is the upper limit on coefficients and its sign picks the order below; 0 sets
  // no limit at this point.
  const int32_t n = *ng, limit = std::abs(*nc);
  struct Guide {
    const double* arc;
    cv::ArcRange w;
  };
  std::vector<Guide> g(static_cast<std::size_t>(n));
  int32_t largest = 0;
  bool all_points = true;
  for (int32_t i = 0; i < n; ++i) {
    // The curve and window entries are 1-based positions in base, hence the - 1.
    const double* curve = base + (curves[i] - 1);
    g[i].w = kov::load<cv::ArcRange>(base + (windows[i] - 1), 0);
    if (g[i].w.a != g[i].w.b) return not_here("PAGOGO  ", status);
    int32_t arc = g[i].w.a, adr = 0;
    adrarc(curve, &arc, &adr);
    g[i].arc = curve + (adr - 1);
    const int32_t count = cv::field(g[i].arc, 1, 2);
    if (count < 1 || (limit > 0 && count > limit)) return not_here("PAGOGO  ", status);
    largest = std::max(largest, count);
    if (g[i].w.t1 > g[i].w.t0) all_points = false;
  }
  // One guide with a window of positive length is enough to go on; only when every window is empty
  // or reversed is the answer -1.
  if (all_points) return kov::fail_quietly(status, -1);
  // A positive nc fixes the common order, otherwise the largest count among the guides is used.
  // Guides with 4 and 6 coefficients give order 8 for nc = 8, but order 6 for nc = -8.
  const int32_t NC = *nc <= 0 || limit == 0 ? largest : limit;
  if (NC > 21) return not_here("PAGOGO  ", status);
  // One guide takes a header word, 3 * NC coefficients and three further words that stay 0; the
  // record adds one leading header. Two guides of order 6 need 1 + 2 * 22 = 45 words.
  const int32_t words = 3 * NC + 4, length = 1 + n * words, type = 3;
  int32_t idx = 0;
  // On success the handle goes out with the record still allocated, so releasing it falls to the
  // caller.
  if (altes(dynar, &type, &length, &idx, handle) == 1) return kov::fail_quietly(status, 36);
  double* r = reinterpret_cast<double*>(dynar) + (idx - 1);
  // Zeros fill the higher coefficients of guides below the common order, so raising the order does
  // not change their shape.
  std::fill(r, r + length, 0.0);
  cv::set_header(r, 1, cv::HeaderWord{1, 0, 0, 0});
  for (int32_t i = 0; i < n; ++i) {
    double* to = r + 1 + i * words;
    const cv::HeaderWord h = cv::header(g[i].arc, 1);
    cv::set_header(to, 1, cv::HeaderWord{static_cast<int16_t>(words), static_cast<int16_t>(NC), h.f3, h.f4});
    double t0 = g[i].w.t0, t1 = g[i].w.t1;
    // An empty or reversed window shrinks to its start parameter, so s below becomes 0.
    if (!(t1 > t0)) t1 = t0;
    for (int c = 0; c < 3; ++c) {
      double* block = to + 1 + c * NC;
      std::memcpy(block, g[i].arc + 1 + c * h.f2, sizeof(double) * static_cast<std::size_t>(h.f2));
      // A full window from 0 to 1 needs no change. Any other is converted in place from its length
      // and start: 0.25 to 0.75 passes s = 0.5 and t0 = 0.25.
      if (t0 != 0.0 || t1 != 1.0) {
        double s = t1 - t0, w = 0.0;
        fosfor(block, block, &NC, &s, &t0, &w);
      }
    }
    // With two equal to 2 the record keeps polynomial coefficients, all of one coordinate
    // together; otherwise they are replaced by control points, which changes the layout that
    // readers of the record must expect.
    if (*two != 2) {
      // Control points, interleaved by point.
      double c[3 * 21], p[3 * 21];
      const int32_t three = 3;
      for (int32_t q = 0; q < NC; ++q)
        for (int k = 0; k < 3; ++k) c[3 * q + k] = to[1 + k * NC + q];
      nomgor(p, c, &NC, &three);
      std::memcpy(to + 1, p, sizeof(double) * static_cast<std::size_t>(3 * NC));
    }
  }
  // Reports distance 0 at the start of the guide. That point is the constant coefficient of each
  // coordinate in the polynomial layout and the first three values in the control point layout.
  const auto write_report = [&](int32_t i, KovGuideDeviation* rp) {
    rp->distance = 0.0;
    rp->arc = 1;
    rp->parameter = 0.0;
    rp->guide = i + 1;
    const double* a = r + 1 + i * words;
    for (int c = 0; c < 3; ++c) rp->point[c] = *two == 2 ? a[1 + c * NC] : a[1 + c];
  };
  // Modes 0 and 1 fill one report, for the first guide. Mode 2 fills one per guide, so the
  // caller's array must hold ng of them; other modes write none.
  if (*mode == 0 || *mode == 1) write_report(0, report);
  if (*mode == 2)
    for (int32_t i = 0; i < n; ++i) write_report(i, report + i);
  *index = idx;
  *nc = NC;
  return 0;
}

// The handle is cleared before the refusal, so the caller has no storage to release; the index and
// the other outputs keep their values.
int32_t pakoko(double*, const int32_t*, const int32_t*, const int32_t*, const int32_t*, int32_t*, double*,
               const int32_t*, const int32_t*, int8_t*, const int32_t*, const int32_t*, int32_t*, int32_t*,
               const int32_t*, KovGuideDeviation*, int32_t*, int32_t* handle, int32_t* status) {
  *handle = 0;
  return not_here("PAKOKO  ", status);
}

// As in pakoko, only the handle and status are written.
int32_t padodo(double*, const int32_t*, const int32_t*, const int32_t*, const int32_t*, const double*,
               const int32_t*, const int32_t*, const int32_t*, int32_t*, double*, const int32_t*, const int32_t*,
               int8_t*, const int32_t*, const int32_t*, int32_t*, int32_t*, int32_t*, const int32_t*,
               KovGuideDeviation*, int32_t*, int32_t* handle, int32_t* status) {
  *handle = 0;
  return not_here("PADODO  ", status);
}

// The result array is left as it was, so it must not be read after the answer 1.
int32_t suijbt(const double*, const double*, const int32_t*, const double*, const int32_t*, const int8_t*,
               const double*, const int8_t*, const double*, const int8_t*, const int32_t*, const int32_t*,
               const double*, double*, int32_t* status) {
  return not_here("SUIJBT  ", status);
}

// No status: the refusal is the answer 1, which the driver reads.
int32_t splsu1(const double*, const double*, const int32_t*, const int32_t*, const int32_t*, const double*,
               const double*, const double*, const int32_t*, double*, double*) {
  return not_here("SPLSU1  ", nullptr);
}

// The refusal shows both in status and in the answer 1; the arrays passed in are not touched.
int32_t su2err(const int32_t*, double*, double*, const int32_t*, const int32_t*, const int32_t*, const int32_t*,
               const int32_t*, const int32_t*, const int8_t*, const int8_t*, double*, int32_t* status) {
  return not_here("SU2ERR  ", status);
}
