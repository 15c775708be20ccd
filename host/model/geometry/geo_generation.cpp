// Requests of the primitive generation: iso-curves of a patchwork surface
// and exact circles from a circle request.
#include <cstring>

#include "geo_internal.h"
#include "kovcdbentity.h"
#include "kovgeometry.h"

using namespace kov::geo;

int32_t areiso(const int32_t* surface, const int32_t* direction, const double* value, const int32_t* patch,
               double* table, int32_t* length, int32_t* info) {
  *length = 0;
  *info = 0;
  Record r;
  SurfaceView s;
  if (real_type(*surface) != kSurface || !record_of(*surface, kMainRecord, &r) || !s.open(r.words, r.length))
    return 1;
  const bool across = *direction == 0;
  const int fixed_count = across ? s.rows() : s.columns();
  const int along_count = across ? s.columns() : s.rows();
  if (*patch < 1 || *patch > fixed_count) return 1;
  int32_t n = 0;
  for (int k = 1; k <= along_count + 1; ++k) {
    const int piece = k <= along_count ? k : along_count;
    const double t = k <= along_count ? 0.0 : 1.0;
    double p[3];
    const bool ok = across ? s.point(*patch, piece, *value, t, p) : s.point(piece, *patch, t, *value, p);
    if (!ok) return 1;
    std::memcpy(table + 1 + 3 * n, p, sizeof p);
    ++n;
  }
  table[0] = n;
  *length = 1 + 3 * n;
  *info = n;
  return 0;
}

int32_t crecr1(const double* request, const double* frame, int32_t* circle, int32_t* status) {
  *status = 0;
  *circle = 0;
  // The leading 5, as two 32-bit integers (5, 0) or as the real 5.0.
  int32_t lead[2];
  std::memcpy(lead, request, sizeof lead);
  if (!((lead[0] == 5 && lead[1] == 0) || request[0] == 5.0)) return kov::fail_quietly(status, kBadData);
  const int32_t zero = 0;
  int32_t plane = 0;
  if (defpl(&zero, &zero, frame, &plane, status) != 0) return 1;
  const double conic[kConicWords] = {0.0, 0.0, 0.0, request[4], 0.0, request[6], request[7]};
  if (defcan(&zero, conic, &plane, &zero, circle, status) != 0) {
    int32_t st = 0;
    mbueff(&plane, &st);
    return 1;
  }
  return 0;
}
