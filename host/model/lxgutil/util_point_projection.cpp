// The projection of a point onto a patchwork surface for the projection of
// points onto elements: the nearest point of the surface, kept when the
// point lies along the surface's normal there (or on the surface), made a
// point element and listed on the result list with its surface position.
#include <cmath>
#include <cstring>

#include "kov/fail.h"
#include "kov/sharedwords.h"
#include "kovcdbentity.h"
#include "kovgeometry.h"
#include "kovlxgutil.h"
#include "kovlxgutil_results.h"

namespace {
constexpr int32_t kNotFound = 27;
}  // namespace

int32_t gsopos(const int32_t*, const int32_t* point, const int32_t* target, int32_t* count, int32_t* element,
               int32_t* status) {
  *status = 0;
  *count = 0;
  *element = 0;
  int32_t pe = 0, se = 0, code = 0, third = 0, access = 0;
  if (giucnv(point, &pe, &code, &third, &access, status) != 0) return 1;
  if (giucnv(target, &se, &code, &third, &access, status) != 0) return 1;
  int32_t pa = 0, pl = 0, sa = 0, sl = 0;
  const int32_t two = 2;
  if (adres1(&pe, &two, &pa, &pl) != 0 || pl < 3) return kov::fail(status, kNotFound, 1, "GSOPOS  ");
  if (code != 5 || adres1(&se, &two, &sa, &sl) != 0) return kov::fail(status, kNotFound, 2, "GSOPOS  ");
  double p[3];
  std::memcpy(p, kov::shw::record(pa), sizeof p);
  const double* surface = kov::shw::record(sa);
  const int32_t mode = 0;
  const double far = 1e300;
  double u = 0.0, v = 0.0, foot[3], w1 = 0, w2 = 0, w3 = 0;
  int32_t iu = 0, iv = 0, st = 0;
  int32_t empty = 0, none = 0;
  giural(&none, &none, &none, &empty);
  if (wpptsr(surface, p, &mode, &far, &u, &v, &iu, &iv, foot, &w1, &w2, &w3, &st) != 0 || st != 0 || iu == 0)
    return 0;
  // A nearest point on a border of the surface that the point does not
  // lie along the normal of is no projection.
  const int32_t at[2] = {iu, iv};
  const double uv[2] = {u, v};
  double n[3];
  if (yssncr(&se, at, uv, n, &st) != 0) return 0;
  const double d[3] = {p[0] - foot[0], p[1] - foot[1], p[2] - foot[2]};
  const double dd = std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
  const double nn = std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
  const double tol = kov::shw::tolerance(2);
  if (dd > tol && (!(nn > 0.0) || std::fabs(d[0] * n[0] + d[1] * n[1] + d[2] * n[2]) < (1.0 - 1e-6) * dd * nn))
    return 0;
  const int32_t zero = 0;
  int32_t made = 0, word = 0;
  if (defpt(&zero, foot, &made, &word) != 0 || word != 0) return kov::fail(status, word != 0 ? word : 1997, 3, "GSOPOS  ");
  int32_t caller = 0;
  giupla(&made, &caller);
  int32_t record[13] = {};
  record[12] = caller;
  giursv(count, &none, &none, record, &st);
  kov::lxg::set_result_position(*count, iu, u, iv, v);
  *element = caller;
  return 0;
}
