// The orthogonal projection of a point entity onto a plane entity, as a new
// point entity with the foot's coordinates in the plane's frame.
#include <cmath>
#include <cstdint>
#include <cstring>

#include "georecords.h"
#include "kov/fail.h"
#include "kov/sharedwords.h"
#include "kovcdbentity.h"
#include "kovgeometry.h"
#include "kovlxsystem.h"

int32_t gsopop(const int32_t* context, const int32_t* point, const int32_t* target, int32_t* result, double* u,
               double* v, int32_t* status) {
  *status = 0;
  *result = 0;
  *u = *v = 0.0;
  if (giuchg(context, status) != 0) return 1;
  int32_t pe = 0, te = 0, code = 0, third = 0, access = 0;
  if (giucnv(point, &pe, &code, &third, &access, status) != 0) return 1;
  int32_t word = 0, at = 0;
  if (adrpnt(&pe, &word, &at) != 1) return kov::fail(status, 27, 1, "GSOPOP  ");
  double p[3];
  std::memcpy(p, kov::shw::record(at), sizeof p);
  if (giucnv(target, &te, &code, &third, &access, status) != 0) return 1;
  // Only a plane is projected onto here; a surface is the host's work.
  if (adrpln(&te, &word, &at) != 1) return kov::fail(status, 3999, 2, "GSOPOP  ");
  double frame[kov::geo::kPlaneWords];
  std::memcpy(frame, kov::shw::record(at), sizeof frame);
  double o[3], a[3], b[3];
  for (int k = 0; k < 3; ++k) {
    o[k] = frame[kov::geo::frame_at(0, k)];
    a[k] = frame[kov::geo::frame_at(1, k)];
    b[k] = frame[kov::geo::frame_at(2, k)];
  }
  const double n[3] = {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
  const double nn = n[0] * n[0] + n[1] * n[1] + n[2] * n[2];
  if (!(nn > 0.0) || !std::isfinite(nn)) return kov::fail(status, 27, 3, "GSOPOP  ");
  double d[3] = {p[0] - o[0], p[1] - o[1], p[2] - o[2]};
  const double h = (d[0] * n[0] + d[1] * n[1] + d[2] * n[2]) / nn;
  double foot[3];
  for (int k = 0; k < 3; ++k) {
    foot[k] = p[k] - h * n[k];
    d[k] = foot[k] - o[k];
  }
  // The foot's coordinates on the two directions (Gram system).
  const double aa = a[0] * a[0] + a[1] * a[1] + a[2] * a[2], bb = b[0] * b[0] + b[1] * b[1] + b[2] * b[2];
  const double ab = a[0] * b[0] + a[1] * b[1] + a[2] * b[2];
  const double da = d[0] * a[0] + d[1] * a[1] + d[2] * a[2], db = d[0] * b[0] + d[1] * b[1] + d[2] * b[2];
  const double g = aa * bb - ab * ab;
  const int32_t zero = 0;
  int32_t made = 0, st = 0;
  if (defpt(&zero, foot, &made, &st) != 0 || st != 0) return kov::fail(status, st != 0 ? st : 27, 4, "GSOPOP  ");
  *u = (da * bb - db * ab) / g;
  *v = (db * aa - da * ab) / g;
  giupla(&made, result);
  return 0;
}
