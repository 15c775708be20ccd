// Parameter bounds of an edge on its support, for the face integration.
#include <cmath>
#include <vector>

#include "kov/fail.h"
#include "kov/legacy.h"
#include "kov/lxsyscomd.h"
#include "kovcdbentity.h"
#include "kovgeometry.h"
#include "kovmaths_curves.h"
#include "kovtopology.h"
#include "toporecords.h"
#include "toposcript.h"

int32_t areti1(const int32_t* edge, double* bounds, int32_t* status) {
  *status = 0;
  int32_t out[6] = {0, 0, 0, 0, 0, 0};
  if (adrare(edge, out) != 1) return kov::fail_quietly(status, 27);
  const double* curve = data + decale[8] + out[1] - 1;
  const double* range = data + decale[8] + out[2] - 1;
  const int32_t a = kov::load<int16_t>(range, 0), b = kov::load<int16_t>(range, 2);
  const int32_t arcs = kov::load<int16_t>(curve, 0);
  if (a < 1 || b > arcs || a > b) return kov::fail_quietly(status, 27);
  bounds[0] = bounds[2] = 10000.0;
  bounds[1] = bounds[3] = -10000.0;
  // Global parameters (patch number less one plus the local one), sampled
  // at 33 points of each piece.
  for (int32_t j = a; j <= b; ++j) {
    int32_t at = 0;
    adrarc(curve, &j, &at);
    const double* arc = curve + at - 1;
    const int32_t nc = kov::load<int16_t>(arc, 2), row = kov::load<int16_t>(arc, 8), column = kov::load<int16_t>(arc, 10);
    const double t0 = j == a ? range[1] : 0.0, t1 = j == b ? range[2] : 1.0;
    for (int s = 0; s <= 32; ++s) {
      const double t = t0 + (t1 - t0) * s / 32.0;
      const double u = cor(arc + 2, &nc, &t) + (row - 1), v = cor(arc + 2 + nc, &nc, &t) + (column - 1);
      bounds[0] = std::fmin(bounds[0], u), bounds[1] = std::fmax(bounds[1], u);
      bounds[2] = std::fmin(bounds[2], v), bounds[3] = std::fmax(bounds[3], v);
    }
  }
  return 0;
}

// Given a face, klborn answers the bound of one of its edges (scripted, see
// topo_solidtree.cpp); given a volume or skin, the shell and orientation of
// one of its faces.
int32_t klborn(const int32_t* volume, const int32_t* position, int32_t* value, int32_t* shell, int32_t* status) {
  *status = 0;
  int32_t type = 0, subtype = 0;
  if (lectyp(volume, &type, &subtype) != 0) return kov::fail_quietly(status, 27);
  if (type == kov::topo::kFace) return kov::topo::klborn_face(volume, position, value, shell, status);
  const int32_t kind = type == 7 ? 2 : 59;
  int32_t address = 0, length = 0;
  if (adres1(volume, &kind, &address, &length) != 0) return kov::fail_quietly(status, 27);
  const double* rec = data + decale[8] + address - 1;
  const int32_t shells = kov::load<int16_t>(rec, 0);
  if (shells < 1 || shells + 1 > 4 * length) return kov::fail_quietly(status, 27);
  int32_t count = 0, sons = 0;
  lectp0(volume, &sons);
  if (*position < 1 || *position > sons) return kov::fail_quietly(status, 27);
  *shell = 0;
  for (int32_t s = 1; s <= shells && *shell == 0; ++s) {
    count += kov::load<int16_t>(rec, 2u * static_cast<std::size_t>(s));
    if (*position <= count) *shell = s;
  }
  if (*shell == 0) return kov::fail_quietly(status, 27);
  // The face's orientation word (after its loop counts), +1 without one.
  std::vector<int32_t> list(static_cast<std::size_t>(sons));
  lectp1(volume, &sons, list.data());
  const int32_t face = list[static_cast<std::size_t>(*position - 1)], two = 2;
  *value = 1;
  if (adres1(&face, &two, &address, &length) == 0) {
    const double* f = data + decale[8] + address - 1;
    const int32_t loops = kov::load<int16_t>(f, 0);
    if (loops >= 0 && loops + 2 <= 4 * length) {
      const int32_t o = kov::load<int16_t>(f, 2u * static_cast<std::size_t>(loops + 1));
      *value = o < 0 ? -1 : 1;
    }
  }
  return 0;
}
