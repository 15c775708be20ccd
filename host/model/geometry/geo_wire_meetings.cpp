// Wire entities met with planes and surfaces for the interface
// intersections: a line and a plane exactly; the others are not computed.
#include <cmath>
#include <cstring>

#include "geomoves.h"
#include "kov/fail.h"
#include "kov/sharedwords.h"
#include "kovcdbentity.h"
#include "kovgeometry.h"
#include "kovgeometry_wires.h"

// Meets a line with a plane, makes a point entity where they cross and grades the result in
// `which`; the other entry points here zero their outputs and report failure. Entities become
// elements, then record addresses, and xlnpln computes the crossing from those records. The grade
// is 0 for a crossing within the line's limits, 1 for one beyond them, 2 for a parallel line off
// the plane and 3 for a line in it. A point is made for grades 0 and 1, while 2 and 3 leave it
// zero.
int32_t gsoxlp(const int32_t* context, const int32_t* line, const int32_t* plane, int32_t* point, int32_t* which,
               int32_t* status) {
  *status = 0;
  *point = 0;
  *which = 0;
  int32_t le = 0, pe = 0, st = 0;
  if (giucnz(line, &le, &st) != 0 || giucnz(plane, &pe, &st) != 0) return kov::fail_quietly(status, 27);
  int32_t geometry = 0, frame = 0, limits = 0, length = 0, word = 0, at = 0;
  if (adrlne(&le, &geometry, &frame, &limits, &length) != 1 || adrpln(&pe, &word, &at) != 1)
    return kov::fail_quietly(status, 27);
  const double* f = kov::shw::record(frame);
  const double* lim = kov::shw::record(limits);
  const double* pl = kov::shw::record(at);
  double p[3];
  int32_t xs = 0;
  xlnpln(f, pl, p, &xs);
  // Code 129 is an answer rather than a failure, so it is handled before the general test on xs.
  if (xs == 129) {
    // Parallel: in the plane when the line's point is on it.
    const double u[3] = {pl[1], pl[4], pl[7]}, v[3] = {pl[2], pl[5], pl[8]};
    const double n[3] = {u[1] * v[2] - u[2] * v[1], u[2] * v[0] - u[0] * v[2], u[0] * v[1] - u[1] * v[0]};
    const double len = std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
    // The signed distance from the line's point to the plane; dividing by len is needed because u
    // and v need not be unit vectors.
    const double d = ((f[3] - pl[0]) * n[0] + (f[4] - pl[3]) * n[1] + (f[5] - pl[6]) * n[2]) / len;
    const double tol = kov::shw::tolerance(1) > 0.0 ? kov::shw::tolerance(1) : 1e-7;
    *which = std::fabs(d) <= tol ? 3 : 2;
    return 0;
  }
  if (xs != 0) return kov::fail_quietly(status, xs);
  const double t = (p[0] - f[3]) * f[0] + (p[1] - f[4]) * f[1] + (p[2] - f[5]) * f[2];
  const double dd = std::sqrt(f[0] * f[0] + f[1] * f[1] + f[2] * f[2]);
  const double tol = kov::shw::tolerance(1) > 0.0 ? kov::shw::tolerance(1) : 1e-7;
  // s counts in lengths of the direction vector, as the limits do; multiplying by dd turns both
  // into distances, so the tolerance is a length too. With direction (2, 0, 0), limits 0 and 1 and
  // a crossing 3 from the line's point, t is 6, s is 1.5, and 3 exceeds 2, giving 1.
  const double s = t / (dd * dd);
  *which = (s * dd < lim[0] * dd - tol || s * dd > lim[1] * dd + tol) ? 1 : 0;
  return giwpt(context, p, point, status) != 0 ? 1 : 0;
}

namespace {
// Clears the three outputs so that a caller does not take old values for a result.
int32_t not_served(const char* tag8, int32_t* which, int32_t* count, int32_t* point, int32_t* status) {
  *which = *count = *point = 0;
  return kov::fail(status, 3999, 3999, tag8);
}
}  // namespace

int32_t gsoxls(const int32_t*, const int32_t*, const int32_t*, int32_t* which, int32_t* count, int32_t* point,
               int32_t* status) {
  return not_served("GSOXLS  ", which, count, point, status);
}
int32_t gsoxcp(const int32_t*, const int32_t*, const int32_t*, int32_t* which, int32_t* count, int32_t* point,
               int32_t* status) {
  return not_served("GSOXCP  ", which, count, point, status);
}
int32_t gsoxkp(const int32_t*, const int32_t*, const int32_t*, int32_t* which, int32_t* count, int32_t* point,
               int32_t* status) {
  return not_served("GSOXKP  ", which, count, point, status);
}
int32_t gsoxcs(const int32_t*, const int32_t*, const int32_t*, int32_t* which, int32_t* count, int32_t* point,
               int32_t* status) {
  return not_served("GSOXCS  ", which, count, point, status);
}
int32_t gscted(const int32_t*, const int32_t*, int32_t* curve, int32_t*, int32_t* status) {
  *curve = 0;
  return kov::fail(status, 3999, 3999, "GSCTED  ");
}
