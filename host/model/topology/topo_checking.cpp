// Parameter bounds of an edge on its support, for the face integration.
#include <algorithm>
#include <cmath>
#include <vector>

#include "kov/fail.h"
#include "kov/legacy.h"
#include "kov/lxsyscomd.h"
#include "kov/sharedwords.h"
#include "kovcdbentity.h"
#include "kovgeometry.h"
#include "kovmaths_curves.h"
#include "kovtopology.h"
#include "toporecords.h"
#include "topo_internal.h"
#include "toposcript.h"

int32_t areti1(const int32_t* edge, double* bounds, int32_t* status) {
  *status = 0;
  int32_t length = 0, at_curve = 0, at_range = 0, third = 0, at_support = 0, kind = 0;
  if (adrare(edge, &length, &at_curve, &at_range, &third, &at_support, &kind) != 1)
    return kov::fail_quietly(status, 27);
  const double* curve = kov::shw::record(at_curve);
  const double* range = kov::shw::record(at_range);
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

namespace {

// The face's orientation word (after its loop counts), +1 without one.
int32_t face_orientation(int32_t face) {
  const int32_t two = 2;
  int32_t address = 0, length = 0;
  if (adres1(&face, &two, &address, &length) != 0) return 1;
  const double* f = kov::shw::record(address);
  const int32_t loops = kov::load<int16_t>(f, 0);
  if (loops < 0 || loops + 2 > 4 * length) return 1;
  return kov::load<int16_t>(f, 2u * static_cast<std::size_t>(loops + 1)) < 0 ? -1 : 1;
}

// The path form of klborn: from an element without a record of shells, the
// first son at every level down to a face `depth` levels below; value := the
// orientation of that face in its record (+1 without one), shell := 1 when
// the face's father is a volume or skin, else 0. 27 when the path breaks or
// does not end at a face.
int32_t klborn_path(const int32_t* element, const int32_t* depth, int32_t* value, int32_t* shell,
                    int32_t* status) {
  if (*depth < 1) return kov::fail_quietly(status, 27);
  int32_t father = *element, face = *element;
  for (int32_t d = 0; d < *depth; ++d) {
    const int32_t from = 0;
    int32_t next = 0, code = 0, son = 0;
    if (lecpas(&face, &from, &next, &code, &son) != 0 || son == 0) return kov::fail_quietly(status, 27);
    father = face;
    face = son;
  }
  int32_t type = 0, subtype = 0;
  if (lectyp(&face, &type, &subtype) != 0 || type != kov::topo::kFace) return kov::fail_quietly(status, 27);
  lectyp(&father, &type, &subtype);
  *shell = type == kov::topo::kVolume || type == kov::topo::kSkin || type == 7 ? 1 : 0;
  *value = face_orientation(face);
  return 0;
}

}  // namespace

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
  if (adres1(volume, &kind, &address, &length) != 0) {
    // A volume or skin without a record of shells is one shell of all its
  // faces.
    int32_t sons = 0;
    lectp0(volume, &sons);
    if ((type == kov::topo::kVolume || type == kov::topo::kSkin) && *position >= 1 && *position <= sons) {
      std::vector<int32_t> list(static_cast<std::size_t>(sons));
      lectp1(volume, &sons, list.data());
      const int32_t face = list[static_cast<std::size_t>(*position - 1)];
      if (lectyp(&face, &type, &subtype) == 0 && type == kov::topo::kFace) {
        *shell = 1;
        *value = face_orientation(face);
        return 0;
      }
    }
    return klborn_path(volume, position, value, shell, status);
  }
  const double* rec = kov::shw::record(address);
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
  std::vector<int32_t> list(static_cast<std::size_t>(sons));
  lectp1(volume, &sons, list.data());
  *value = face_orientation(list[static_cast<std::size_t>(*position - 1)]);
  return 0;
}

int32_t kov::topo::face_parameter_box(const int32_t* id, void* box, int32_t* status) {
  *status = 0;
  int32_t face = 0, st = 0, type = 0, subtype = 0;
  if (giucnz(id, &face, &st) != 0 || face == 0 || lectyp(&face, &type, &subtype) != 0 || type != kov::topo::kFace)
    return kov::fail_quietly(status, 27);
  int32_t n = 0;
  lectp0(&face, &n);
  if (n < 1) return kov::fail_quietly(status, 27);
  std::vector<int32_t> edges(static_cast<std::size_t>(n));
  lectp1(&face, &n, edges.data());
  // The edges of a generated face are read through their curves on its
  // support.
  const std::vector<int32_t> parts = kov::topo::face_part_curves(face);
  if (parts.size() == edges.size()) edges = parts;
  double lo[2] = {1e30, 1e30}, hi[2] = {-1e30, -1e30};
  for (int32_t e : edges) {
    double b[4];
    if (areti1(&e, b, &st) != 0) return kov::fail_quietly(status, 27);
    for (int c = 0; c < 2; ++c) lo[c] = std::fmin(lo[c], b[2 * c]), hi[c] = std::fmax(hi[c], b[2 * c + 1]);
  }
  // A low bound on a patch boundary starts the next patch, a high one ends
  // the patch before it.
  unsigned char* out = static_cast<unsigned char*>(box);
  for (int c = 0; c < 2; ++c) {
    const int32_t first = static_cast<int32_t>(std::floor(lo[c])) + 1;
    const int32_t last = std::max(first, static_cast<int32_t>(std::ceil(hi[c])));
    kov::store<int16_t>(out, 4u * static_cast<std::size_t>(c), static_cast<int16_t>(first));
    kov::store<int16_t>(out, 4u * static_cast<std::size_t>(c) + 2, static_cast<int16_t>(last));
    kov::store<float>(out, 8u + 8u * static_cast<std::size_t>(c), static_cast<float>(lo[c] - (first - 1)));
    kov::store<float>(out, 12u + 8u * static_cast<std::size_t>(c), static_cast<float>(hi[c] - (last - 1)));
  }
  return 0;
}

int32_t relsrf(const double* surface, const float*, double* out, int32_t* unchanged, int32_t* status) {
  *status = 0;
  kov::topo::Answer a;
  if (!kov::topo::next_answer("relsrf", &a)) return kov::fail(status, kov::topo::kNotServed, 1, "RELSRF  ");
  *unchanged = a.integers.empty() ? 1 : a.integers[0];
  if (*unchanged == 0) {
    int32_t words = 0;
    lonsrf(surface, &words);
    for (int32_t k = 0; k < words; ++k) out[k] = surface[k];
    kov::store<int16_t>(out, 4, static_cast<int16_t>(a.integers.size() > 1 ? a.integers[1] : 0));
  }
  *status = a.status;
  return a.result;
}

int32_t sofraa(const int32_t* element, const int32_t* brep, const int32_t* k, int32_t* volume, int32_t* status) {
  *status = 0;
  *volume = 0;
  if (*brep == 0) return kov::topo::polyhedral_son(element, k, volume, status);
  // A solid without a sub-volume chain, as one rebuilt from a branch of its
  // tree, holds its blocks on its chain 122.
  int32_t head = 0;
  const int32_t code = recchn(element, &kov::topo::kSubvolumeChain, &head) == 0 ? kov::topo::kSubvolumeChain : 122;
  int32_t cursor = 0;
  for (int32_t n = 1; *k >= 1 && n <= *k; ++n) {
    int32_t next = 0;
    if (lecchn(&code, element, &cursor, &next) != 0 || next == 0)
      return kov::fail_quietly(status, 27);
    cursor = next;
  }
  if (cursor == 0) return kov::fail_quietly(status, 27);
  *volume = cursor;
  return 0;
}

