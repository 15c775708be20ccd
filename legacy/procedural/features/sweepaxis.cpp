// The axis element of a contour sweep whose request gives none: the axis
// system built where the guide crosses the contour plane nearest the start
// of the first contour curve.
#include <cstdio>
#include <vector>

#include "features_internal.h"
#include "kov/fail.h"
#include "kov/lxsyscomd.h"
#include "kovcdbentity.h"
#include "kovfeatures.h"
#include "kovgeneration.h"
#include "kovgeometry.h"
#include "kovlxsystem.h"
#include "kovpending.h"
#include "kovtopology_meetings.h"

using namespace kov::feat;

namespace {

constexpr int32_t kNoCrossing = 26, kMostPoints = 100;

int32_t report(int32_t* status, int32_t step, int32_t st) {
  return kov::fail(status, st, 1000 * step + st, "SWEAX2  ");
}

}  // namespace

int32_t sweax2(const int32_t* jcon, const int32_t*, const int32_t*, const int32_t* jplncon, const int32_t* nctv,
               const int32_t* jctv, const int32_t*, const int32_t* jref, const int32_t* nspi, const int32_t* jspi,
               const int32_t*, const int32_t*, const int32_t*, const int32_t*, int32_t* axis, int32_t* status) {
  *status = 0;
  *axis = 0;
  int32_t first = 0, st = 0;
  double ends[6];
  if (giucnz(&jcon[0], &first, &st) != 0 || tmnext(&first, ends, &st) != 0) return report(status, 1, st);
  OwnTable orientation{wt::kIntegers};
  int32_t closed = 0;
  if (cntsen(jctv, nctv, data, orientation.d, &closed, &st) != 0) return report(status, 1, st);

  int32_t plane = 0;
  if (giucnz(jplncon, &plane, &st) != 0) return report(status, 8, st);
  // The crossing nearest the first extremity; ties keep the earlier one.
  double best = 1.0e20, best_t = 0.0;
  int32_t best_curve = 0, best_arc = 0;
  for (int32_t k = 0; k < *nctv; ++k) {
    int32_t curve = 0, count = 0, error = 0, arcs[kMostPoints];
    double points[3 * kMostPoints], params[kMostPoints];
    if (giucnz(&jctv[k], &curve, &st) != 0) return report(status, 8, st);
    const int32_t yes = kov::kTrue, no = kov::kFalse;
    xelel2(&curve, &plane, &yes, &no, &no, &count, &error, points, params, arcs);
    if (error == 6) continue;
    if (error != 0) return report(status, 8, error);
    for (int32_t i = 0; i < count && i < kMostPoints; ++i) {
      double d2 = 0.0;
      for (int c = 0; c < 3; ++c) d2 += (points[3 * i + c] - ends[c]) * (points[3 * i + c] - ends[c]);
      if (d2 < best) {
        best = d2, best_curve = jctv[k], best_t = params[i], best_arc = arcs[i];
      }
    }
  }
  if (best_curve == 0) return report(status, 9, kNoCrossing);

  // The axis system at the kept point (its arc and parameter on the kept
  // guide curve), along the spine or the guide.
  const int32_t zero = 0;
  const int32_t spine_count = *nspi > 0 ? *nspi : *nctv;
  const int32_t* spine = *nspi > 0 ? jspi : jctv;
  const int32_t* senses = reinterpret_cast<const int32_t*>(data) + orientation.d[wt::kPosition];
  double direction[3] = {0.0, 0.0, 0.0}, frame[12];
  if (ytswaxc(&zero, &best_curve, &best_arc, &best_t, &spine_count, spine, senses, jref, direction, frame, &st) != 0 ||
      st != 0)
    return report(status, 7, st);
  if (ytswdax(&zero, frame, axis, &st) != 0 || st != 0) return report(status, 10, st);
  return 0;
}
