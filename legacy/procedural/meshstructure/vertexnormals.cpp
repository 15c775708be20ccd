// Vertex normals of a mesh structure: one unit normal of the supporting
// surface per vertex, at the vertex's parameter values on its patch; on a
// plane, the plane's normal for every vertex.
#include <algorithm>
#include <cmath>
#include <vector>

#include "kovcdbentity.h"
#include "kovgeometry.h"
#include "kovmaths_numeric.h"
#include "ms_routines.h"
#include "ms_tables.h"

using namespace kov::ms;

// Fills the caller's table with three reals per vertex, first making sure the table has room, then
// branching on the surface type. A plane gets one normal computed from its record and copied to
// every vertex, so the parameter table is not opened; other surfaces are evaluated vertex by
// vertex. Both branches write through the same helper, which applies the orientation sign.
int32_t ysznor(const int32_t* surface, const int32_t* count, const int32_t* params, const int32_t* orientation,
               int32_t* normals, int32_t* status) {
  *status = 0;
  const int32_t n = std::max(*count, 0);
  const char* name = "YSZNOR  ";
  int32_t length = 8;
  if (*normals != 0) {
    int32_t capacity = 0;
    if (yutinf(normals, &length, &capacity, status) != 0) return icod(status, 1, name);
    // Sizes are compared in bytes, 24 per normal, so a table with another unit length is kept if
    // it is large enough.
    if (static_cast<int64_t>(length) * capacity < 24LL * n && yutend(normals, status) != 0) return icod(status, 2, name);
  }
  if (*normals == 0) {
    // Units are single reals: 4 vertices need 12 units of 8 bytes. With no vertices, one unit is
    // still asked for.
    const int32_t eight = 8, capacity = std::max(3 * n, 1);
    if (yutini(&eight, &capacity, normals, status) != 0) return icod(status, 3, name);
  }
  Table out;
  if (!out.open(*normals, status)) return icod(status, 4, name);
  int32_t el = 0, type = 0, sub = 0;
  if (giucnz(surface, &el, status) != 0) return icod(status, 27, 9, name);
  lectyp(&el, &type, &sub);
  // Only -1 flips the normals; any other value, 0 included, leaves them as computed.
  const double sign = *orientation == -1 ? -1.0 : 1.0;
  // Here k counts from 0: k = 2 writes at bytes 48, 56 and 64.
  auto put = [&](int32_t k, const double* v) {
    for (int c = 0; c < 3; ++c) kov::store<double>(out.base, 24u * static_cast<std::size_t>(k) + 8u * c, sign * v[c]);
  };
  if (type == 4) {
    int32_t word = 0, address = 0;
    if (adrpln(&el, &word, &address) != 1) return icod(status, 27, 10, name);
    const double* r = kov::shw::record(address);
    // The frame's two directions (its origin comes first in each triple).
    const double v[6] = {r[1], r[4], r[7], r[2], r[5], r[8]};
    const int32_t three = 3;
    double w[3] = {0, 0, 0};
    if (ynvvvv(&three, v, w, status) != 0) return icod(status, 10, name);
    const double l = std::sqrt(w[0] * w[0] + w[1] * w[1] + w[2] * w[2]);
    // A zero vector is left undivided, which avoids NaN normals.
    if (l > 0.0)
      for (double& c : w) c /= l;
    for (int32_t k = 0; k < n; ++k) put(k, w);
    return 0;
  }
  Table pv;
  if (n > 0 && !pv.open(*params, status)) return icod(status, 5, name);
  int32_t word = 0, address = 0, nu = 0, nv = 0;
  const double* rec = nullptr;
  for (int32_t k = 1; k <= n;) {
    // A run of vertices on one patch.
    const int32_t i = iu(pv.at(k)), j = iv(pv.at(k));
    int32_t end = k;
    while (end + 1 <= n && iu(pv.at(end + 1)) == i && iv(pv.at(end + 1)) == j) ++end;
    // The record is fetched at the first run and kept for later ones, since the surface does not
    // change.
    if (rec == nullptr) {
      if (adrsur(&el, &word, &address, &nu, &nv) != 1) return icod(status, 27, 10, name);
      rec = kov::shw::record(address);
    }
    for (int32_t q = k; q <= end; ++q) {
      const double uv[2] = {pu(pv.at(q)), kov::ms::pv(pv.at(q))};
      double nrm[3] = {0, 0, 0};
      if (poupac(rec, &i, &j, uv, nrm, status) != 0 || *status != 0) return icod(status, 4710, 8, name);
      put(q - 1, nrm);
    }
    k = end + 1;
  }
  return 0;
}
