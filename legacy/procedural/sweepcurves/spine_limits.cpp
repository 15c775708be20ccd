// Limits of a straight spine from a box: the box's extent along the spine
// and the arc range it leaves.
#include <algorithm>
#include <cstddef>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "kov/kovcurves.h"
#include "kov/legacy.h"
#include "kov/lxsyscomd.h"
#include "kov/sharedwords.h"
#include "kovlxmaths.h"
#include "kovlxsystem.h"
#include "kovsweepfit.h"

namespace cv = kov::curves;

namespace {

constexpr int32_t kReals = 3;
constexpr int32_t kThree = 3;
constexpr int kFixedBoxes = 5;
// Holds the n minima first, then the n maxima, for up to five boxes. Every inispn call within that
// limit overwrites it.
double g_fixed[2 * kFixedBoxes];

double project(const double* line, double x, double y, double z) {
  return (x - line[3]) * line[0] + (y - line[4]) * line[1] + (z - line[5]) * line[2];
}

// The 7 is the text's length with its semicolon, so the two must change together.
void trace(int32_t code) { bftier(&code, "SURSPN;", 7); }

}  // namespace

// Each box is six floats, paired as x, x, y, y, z, z. The return value is 0 even when allocation
// fails: only status 36 tells, and t, out and kind are then left unset.
int32_t inispn(const float* boxes, const int32_t* nb, const double* line, const double* s, double* t, double* out,
               int32_t* kind, int32_t* status) {
  *status = 0;
  const int32_t n = std::max(*nb, 0);
  int32_t index = 0, handle = 0;
  double* lo = g_fixed;
  if (n > kFixedBoxes) {
    const int32_t type = kReals, count = 2 * n;
    if (altes(dynar, &type, &count, &index, &handle) != 0) {
      *status = 36;
      return 0;
    }
    lo = kov::legacy_elem(reinterpret_cast<double*>(dynar), index);
  }
  double* hi = lo + n;
  for (int32_t b = 0; b < n; ++b) {
    const float* box = boxes + 6 * b;
    double smin = 0.0, smax = 0.0;
    for (int corner = 0; corner < 8; ++corner) {
      // The three bits of corner choose one value from each pair: corner 5 takes box[1], box[2]
      // and box[5].
      const double p = project(line, box[corner & 1], box[2 + ((corner >> 1) & 1)], box[4 + ((corner >> 2) & 1)]);
      if (corner == 0 || p < smin) smin = p;
      if (corner == 0 || p > smax) smax = p;
    }
    lo[b] = smin;
    hi[b] = smax;
  }
  double lo_min = 0.0, lo_max = 0.0, hi_min = 0.0, hi_max = 0.0;
  if (n > 0) {
    lo_min = *std::min_element(lo, lo + n);
    lo_max = *std::max_element(lo, lo + n);
    hi_min = *std::min_element(hi, hi + n);
    hi_max = *std::max_element(hi, hi + n);
  }
  // True when all boxes share a stretch of the line: [0,4] and [1,6] give [1,4]. Otherwise the
  // whole span is used: [0,1] and [3,5] give [0,5]. A box of zero extent, or n = 0, also takes the
  // second branch.
  if (hi_min > lo_max) {
    const double a = std::max(lo_max, s[0]), b = std::min(hi_min, s[1]);
    if (b > a) {
      out[0] = a, out[1] = b, *kind = 0;
    } else {
      // With no overlap with s, the unclipped limits are returned and the odd kind reports it.
      out[0] = lo_max, out[1] = hi_min, *kind = 1;
    }
  } else {
    const double a = std::max(lo_min, s[0]), b = std::min(hi_max, s[1]);
    if (b > a) {
      out[0] = a, out[1] = b, *kind = 2;
    } else {
      out[0] = lo_min, out[1] = hi_max, *kind = 3;
    }
  }
  out[2] = 0.0;
  *t = (out[0] + out[1]) * 0.5;
  if (handle != 0) detes(&handle);
  return 0;
}

// On failure it returns 1, copies the input range to newrange and leaves flag and t untouched; the
// reason goes only to the trace.
int32_t surspn(const float* box, const double* spine, const double* range, double* newrange, int32_t* flag,
               double* t) {
  // The range is read whole before anything is written: NEWRANGE may be RANGE.
  const cv::ArcRange in = kov::load<cv::ArcRange>(range, 0);
  int32_t code = 0;
  double ua = 0.0, ub = 0.0, tm = 0.0;
  int32_t arc = 1, adr = 0;
  if (cv::field(spine, 1, 1) != 1) {
    code = -4;
  } else {
    adrarc(spine, &arc, &adr);
    const double* rec = spine + (adr - 1);
    if (cv::field(rec, 1, 2) != 2) code = -5;
  }
  double ul = 0.0, uh = 0.0, sl = 0.0, sh = 0.0;
  double line[6] = {0, 0, 0, 0, 0, 0};
  if (code == 0) {
    const double* rec = spine + (adr - 1);
    // Sorting lets a reversed range work, but the result then runs upward.
    ul = std::min(in.t0, in.t1);
    uh = std::max(in.t0, in.t1);
    const double mid = (in.t0 + in.t1) * 0.5;
    const int32_t zero = 0, one = 1;
    appor(rec, &mid, line + 3, &kThree, &zero);
    appor(rec, &mid, line, &kThree, &one);
    if (devor(line, &kThree) < kov::shw::tolerance(4)) code = -11;
    if (code == 0) {
      double q[3];
      appor(rec, &ul, q, &kThree, &zero);
      sl = project(line, q[0], q[1], q[2]);
      appor(rec, &uh, q, &kThree, &zero);
      sh = project(line, q[0], q[1], q[2]);
      const double s[2] = {sl, sh};
      double out[3] = {0, 0, 0}, ts = 0.0;
      int32_t kind = 0, st = 0, nb = 1;
      inispn(box, &nb, line, s, &ts, out, &kind, &st);
      if (st != 0) {
        code = -st;
      } else if (kind != 0) {
        code = -kind;
      } else if (std::fabs(sh - sl) <= kov::shw::tolerance(12)) {
        // Guards the division by sh - sl below.
        code = -12;
      } else {
        // The arc is straight: the projection is linear in the parameter.
        const double f = (uh - ul) / (sh - sl);
        // For ul = 0, uh = 1 and a spine of length 10, sl = -5 and sh = 5. A box spanning -2 to 3
        // gives f = 0.1, ua = 0.3, ub = 0.8 and tm = 0.55.
        ua = ul + (out[0] - sl) * f;
        ub = ul + (out[1] - sl) * f;
        tm = ul + (ts - sl) * f;
      }
    }
  }
  trace(code);
  if (code != 0) {
    kov::store<cv::ArcRange>(newrange, 0, in);
    return 1;
  }
  cv::ArcRange r{};
  // Both arc numbers are 1 because only single-arc spines get this far.
  r.a = 1;
  r.b = 1;
  r.spare = 0;
  r.t0 = ua;
  r.t1 = ub;
  kov::store<cv::ArcRange>(newrange, 0, r);
  *flag = 1;
  *t = tm;
  return 0;
}
