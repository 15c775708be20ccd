// Curves turned in place, polynomial curves copied under a matrix and the
// boxes of conics, for the joining of edge curves and the boxes of the
// solid node tree.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "geo_internal.h"
#include "geomoves.h"
#include "kov/fail.h"
#include "kovcdbentity.h"
#include "kovgeometry.h"

using namespace kov::geo;

// The new curve is built from buffers: the main record is moved through the matrix, while the
// range record passes unchanged, since moving the points does not alter the parameters. *copy is
// written only once defcrv has succeeded.
int32_t kov::geo::copy_polynomial(int32_t geometry, const double* matrix, int32_t* copy, int32_t* status) {
  Record curve, range;
  CurveView view;
  if (!record_of(geometry, kMainRecord, &curve) || !record_of(geometry, kRangeRecord, &range) ||
      range.length < kRangeWords || !view.open(curve.words, curve.length))
    return kov::fail(status, kBadData, 5, "DPLCCV  ");
  // Starting from a full copy means that words trcour does not write keep the source's values.
  std::vector<double> moved(curve.words, curve.words + curve.length);
  int32_t work = 0;
  const int32_t homothety = 0;
  const double det = 1.0;
  if (trcour(&work, &homothety, &det, matrix, curve.words, moved.data()) != 0)
    return kov::fail(status, kBadData, 6, "DPLCCV  ");
  std::vector<double> r(range.words, range.words + kRangeWords);
  const int32_t ws = 0, word = 0;
  int32_t made = 0;
  if (defcrv(&ws, &curve.length, moved.data(), r.data(), &word, &made, status) != 0) return 1;
  *copy = made;
  return 0;
}

int32_t kov::geo::conic_box(int32_t geometry, double* low, double* high, int32_t* status) {
  Curve c;
  int arc[2] = {0, 0};
  double t[2] = {0.0, 0.0};
  if (open_curve(geometry, &c) != 0 || !curve_ends(c, arc, t)) return kov::fail(status, 4505, 6, "YSRXYZ  ");
  const auto rec = read_word<ConicRecord>(c.main.words, 1);
  // A conic may run downwards, as turn_geometry swaps its limits without ordering them; the search
  // below needs t0 <= t1.
  const double t0 = std::min(t[0], t[1]), t1 = std::max(t[0], t[1]);
  std::vector<double> at = {t0, t1};
  if (rec.e < 1.0) {
    // P(t) = C + A cos t + B sin t: each coordinate is extreme where
    // tan t = B / A, every half turn.
    double p0[3], p90[3], p180[3];
    conic_point(rec, c.frame, 0.0, p0);
    conic_point(rec, c.frame, M_PI / 2, p90);
    conic_point(rec, c.frame, M_PI, p180);
    for (int k = 0; k < 3; ++k) {
      // The points at 0 and pi lie opposite each other, so their midpoint is the centre; a and b
      // are then this coordinate's parts of A and B.
      const double centre = 0.5 * (p0[k] + p180[k]), a = p0[k] - centre, b = p90[k] - centre;
      // A coordinate that stays constant, such as z on a circle in a level plane, has no turning
      // point to add.
      if (a == 0.0 && b == 0.0) continue;
      const double s = std::atan2(b, a);
      // Starts at the first extreme not before t0. With s = 0.5, t0 = 1 and t1 = 7, ceil(0.16) = 1
      // gives 3.64, then 6.78; 9.92 is past the end.
      for (double x = s + std::ceil((t0 - s) / M_PI) * M_PI; x <= t1; x += M_PI) at.push_back(x);
    }
  } else {
    // Parabolas and hyperbolas: sampled (a box may lie slightly inside).
    for (int k = 1; k < 1024; ++k) at.push_back(t0 + (t1 - t0) * k / 1024.0);
  }
  for (int k = 0; k < 3; ++k) low[k] = HUGE_VAL, high[k] = -HUGE_VAL;
  for (double x : at) {
    double p[3];
    conic_point(rec, c.frame, x, p);
    for (int k = 0; k < 3; ++k) low[k] = std::min(low[k], p[k]), high[k] = std::max(high[k], p[k]);
  }
  return 0;
}

// Rewrites the element's own records, so its number stays valid. Each false return comes before
// the first write to them.
bool kov::geo::turn_geometry(int32_t geometry) {
  Record main, range;
  switch (real_type(geometry)) {
    case kLine: {
      if (!record_of(geometry, kMainRecord, &main) || !record_of(geometry, kRangeRecord, &range) ||
          main.length < kLineWords || range.length < kLimitWords)
        return false;
      double frame[kLineWords], limits[kLimitWords];
      ytinvd(main.words, range.words, frame, limits);
      std::memcpy(main.words, frame, sizeof frame);
      // Only the two limits go back; further words of the range record stay as they were.
      std::memcpy(range.words, limits, 2 * sizeof(double));
      return true;
    }
    case kConic: {
      if (!record_of(geometry, kMainRecord, &main) || main.length < kConicWords) return false;
      auto c = read_word<ConicRecord>(main.words, 1);
      // Limits 0.2 to 1.5 become 1.5 to 0.2: the same points in the opposite order, with the frame
      // untouched.
      std::swap(c.t1, c.t2);
      write_word(main.words, 1, c);
      return true;
    }
    case kCurve: {
      if (!record_of(geometry, kMainRecord, &main) || !record_of(geometry, kRangeRecord, &range) ||
          range.length < kRangeWords)
        return false;
      std::vector<double> record(static_cast<std::size_t>(main.length)), turned(kRangeWords);
      int32_t st = 0;
      // parvo fills separate buffers, so a failure leaves the stored curve as it was.
      if (parvo(main.words, &main.length, range.words, record.data(), turned.data(), &st) != 0) return false;
      std::copy(record.begin(), record.end(), main.words);
      std::copy(turned.begin(), turned.end(), range.words);
      return true;
    }
    default:
      return false;
  }
}

int32_t invccv(const int32_t* curve, int32_t* status) {
  *status = 0;
  int32_t type = 0;
  const int32_t geometry = geometry_of(*curve, &type);
  if (geometry == 0) return kov::fail(status, kNoElement, 1, "INVCCV  ");
  if (type != kLine && type != kConic && type != kCurve) return kov::fail(status, kNoElement, 4, "INVCCV  ");
  Record main, range;
  // Looked up ahead of turn_geometry so that an absent record is reported as 2, apart from a
  // failed turn, 3. A conic keeps its limits in the main record and needs no range record.
  if (!record_of(geometry, kMainRecord, &main) || (type != kConic && !record_of(geometry, kRangeRecord, &range)))
    return kov::fail(status, kNoElement, 2, "INVCCV  ");
  if (!turn_geometry(geometry)) return kov::fail(status, kBadData, 3, "INVCCV  ");
  return 0;
}
