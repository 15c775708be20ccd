// The points of a list of curves, as the contour sweeps measure a profile.
#include <vector>

#include "kov/fail.h"
#include "kov/legacy.h"
#include "kov/lxsyscomd.h"
#include "kovmaths_tables.h"
#include "kovtopology.h"
#include "topo_internal.h"

using namespace kov::topo;

int32_t prxvdx(const int32_t* curves, const int32_t* count, void* base, int32_t* table, int32_t* status) {
  *status = 0;
  std::vector<double> reals;
  for (int32_t k = 0; k < *count; ++k) {
    // A curve is named by its identifier, or by its element number.
    int32_t n = number_of_id(curves[k]);
    if (n == 0) n = curves[k];
    std::vector<P3> points;
    if (!samples(n, &points)) return kov::fail(status, 27, 1, "PRXVDX  ");
    for (const P3& p : points) reals.insert(reals.end(), {p[0], p[1], p[2]});
  }
  const int32_t want = static_cast<int32_t>(reals.size()), extra = 0;
  int32_t st = 0;
  if (table[2] < want && sorall(base, table, &want, &extra, &st) != 0) return kov::fail(status, 36, 2, "PRXVDX  ");
  for (int32_t k = 0; k < want; ++k)
    kov::store<double>(base, 8u * static_cast<std::size_t>(table[1] + k), reals[static_cast<std::size_t>(k)]);
  table[3] = want;
  return 0;
}
