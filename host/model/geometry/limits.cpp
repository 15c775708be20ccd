// Limits of a curve element as the kernel's curve readers take them: the
// record addresses and curve code (adrmnd), the two ends of a space curve
// (mnpexd) and of a plane curve (mnpex2).
#include <cmath>

#include "geo_internal.h"
#include "kovgeometry.h"
#include "kovlxsystem.h"

using namespace kov::geo;

int32_t adrmnd(const int32_t* element, const int32_t*, int32_t* r1, int32_t* r2, int32_t* r3, int32_t* code,
               int32_t* r4, int32_t* word) {
  int32_t type = 0;
  const int32_t g = geometry_of(*element, &type);
  if (g == 0 || type != kLine) return 0;
  Record frame, limits;
  if (!record_of(g, kMainRecord, &frame) || !record_of(g, kRangeRecord, &limits)) return 0;
  if (frame.length < kLineWords || limits.length < kLimitWords) return 0;
  *r1 = g;
  *r2 = frame.address;
  *r3 = limits.address;
  *code = kLine;
  *r4 = 0;
  *word = 0;
  return 1;
}

int32_t mnpexd(const int32_t* code, const double* r2, const double* r3, const int32_t*, const double*, int32_t* flag1,
               int32_t* flag2, double* p1, double* p2, double* xyz1, double* xyz2) {
  if (*code != kLine) return 1;
  if (!finite(r2, kLineWords) || !finite(r3, 2)) return 1;
  const auto f = read_word<LineFrame>(r2, 1);
  const auto l = read_word<LineLimits>(r3, 1);
  for (int k = 0; k < 3; ++k) {
    xyz1[k] = f.point[k] + l.start * f.direction[k];
    xyz2[k] = f.point[k] + l.end * f.direction[k];
  }
  *p1 = l.start;
  *p2 = l.end;
  *flag1 = 1;
  *flag2 = 1;
  return 0;
}

int32_t mnpex2(const int32_t*, const double*, const double*, const int32_t*, const double*, int32_t*, int32_t*,
               double*, double*, double*, double*) {
  return 1;  // no plane curve is kept by this library
}
