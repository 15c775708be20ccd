// Where a line meets faces, for the limit regeneration of prisms and
// cylinders: each face is cut through its support (a plane, or a surface
// whose exact form the geometry library cuts).
#include <cmath>

#include "kov/fail.h"
#include "kov/lxsyscomd.h"
#include "kov/sharedwords.h"
#include "kovcdbentity.h"
#include "kovgeometry.h"
#include "kovtopology.h"

int32_t tofxlf(const int32_t* count, const int32_t* faces, const double* line, const int32_t* capacity, int32_t* n,
               double* parameters, int32_t* status) {
  *status = 0;
  *n = 0;
  const char* tag = "TOFXLF  ";
  for (int32_t k = 0; k < *count; ++k) {
    int32_t support = 0, kind = 0;
    if (recfon(&faces[k], &support, &kind) != 0 || support == 0) return kov::fail(status, 27, 27, tag);
    if (kind == 4) {
      int32_t address = 0, length = 0;
      const int32_t two = 2;
      if (adres1(&support, &two, &address, &length) != 0 || length < 9) return kov::fail(status, 202, 202, tag);
      double point[3];
      int32_t st = 0;
      // A line parallel to the plane does not meet the face.
      if (xlnpln(line, kov::shw::record(address), point, &st) != 0) {
        if (st == 129) continue;
        return kov::fail(status, st, st, tag);
      }
      if (*n < *capacity) {
        // The parameter of the point along the (unit) direction.
        const double* d = line;
        const double dd = d[0] * d[0] + d[1] * d[1] + d[2] * d[2];
        parameters[*n] =
            ((point[0] - line[3]) * d[0] + (point[1] - line[4]) * d[1] + (point[2] - line[5]) * d[2]) / dd;
      }
      ++*n;
      continue;
    }
    double t[2];
    const int32_t two = 2;
    int32_t m = 0, st = 0;
    if (xlnsur(&support, line, &two, t, &m, &st) != 0) return kov::fail(status, st, st, tag);
    for (int32_t j = 0; j < m; ++j) {
      if (*n < *capacity) parameters[*n] = t[j];
      ++*n;
    }
  }
  return 0;
}
