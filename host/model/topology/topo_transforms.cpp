// Orientation reversal of volumes and skins after a mirror move, and the
// face move of exact solids (a host computation: scripted).
#include <algorithm>

#include "kovtopology.h"
#include "topo_internal.h"
#include "toposcript.h"

namespace kov::topo {

// One face turned over: its normal flips and each loop runs the other way
// (edges in reverse order, each walked against its former sense), so that
// the loops stay closed and counter-clockwise around the new normal.
bool turn_face(int32_t face) {
  FaceRecord rec;
  std::vector<int32_t> edges;
  if (!read_face(face, &rec, &edges)) return false;
  kov::cdb::Element* e = element(face);
  std::vector<std::size_t> links;  // positions of the edge links, in order
  for (std::size_t k = 0; k < e->sons.size(); ++k)
    if (e->sons[k].code == kEdgeLink) links.push_back(k);
  if (links.size() != rec.senses.size()) return false;
  std::size_t first = 0;
  for (int16_t count : rec.counts) {
    const std::size_t n = static_cast<std::size_t>(count);
    for (std::size_t i = 0, j = n; i + 1 < j; ++i, --j) {
      std::swap(e->sons[links[first + i]], e->sons[links[first + j - 1]]);
      std::swap(rec.senses[first + i], rec.senses[first + j - 1]);
    }
    for (std::size_t i = 0; i < n; ++i) rec.senses[first + i] = static_cast<int16_t>(-rec.senses[first + i]);
    first += n;
  }
  rec.orientation = static_cast<int16_t>(-rec.orientation);
  return write_face(face, rec);
}

namespace {

int32_t turn_solid(const int32_t* solid, int32_t kind, int32_t* status, const char* name8) {
  *status = 0;
  if (!element(*solid)) return kov::fail(status, kNoElement, 1, name8);
  if (type_of(*solid) != kind) return kov::fail(status, kRefused, 2, name8);
  const std::vector<int32_t> faces = sons_with(*solid, kFaceLink);
  // Every face is read first, so that a face that cannot be turned leaves
  // the solid as it was.
  for (int32_t f : faces) {
    FaceRecord rec;
    std::vector<int32_t> edges;
    if (!read_face(f, &rec, &edges)) return kov::fail(status, kRefused, 3, name8);
  }
  for (int32_t f : faces)
    if (!turn_face(f)) return kov::fail(status, kRefused, 4, name8);
  reload_current();
  return 0;
}

}  // namespace
}  // namespace kov::topo

using namespace kov::topo;

int32_t trsvol(const int32_t* volume, int32_t* status) { return turn_solid(volume, kVolume, status, "TRSVOL  "); }

int32_t trsski(const int32_t* skin, int32_t* status) { return turn_solid(skin, kSkin, status, "TRSSKI  "); }

int32_t ytelf3(const int32_t* count, const int32_t* faces, const double* matrix, int32_t* a1, int32_t* a2,
               int32_t* table, int32_t* a3, int32_t* a4, int32_t* status) {
  (void)count;
  (void)faces;
  (void)matrix;
  (void)table;
  *status = 0;
  Answer answer;
  if (!next_answer("ytelf3", &answer)) return kov::fail(status, kNotServed, 1, "YTELF3  ");
  int32_t* outs[4] = {a1, a2, a3, a4};
  for (std::size_t k = 0; k < 4 && k < answer.integers.size(); ++k) *outs[k] = answer.integers[k];
  *status = answer.status;
  return answer.result;
}

namespace {
bool recording = false;  // the journal's recording switch (off unless set)
}  // namespace

int32_t swcrep(const int32_t* code, const int32_t* value) {
  if (*code == 1) recording = *value != 0;
  return recording ? kov::kTrue : kov::kFalse;
}

int32_t istesu(const int32_t*, const int32_t*, const int32_t*, const int32_t*, const int32_t*, const int32_t*,
               int32_t* status) {
  *status = 0;
  return 0;
}

int32_t dpelfn(const int32_t* element, const double* matrix, int32_t* copy, int32_t* status) {
  (void)element;
  (void)matrix;
  *status = 0;
  Answer answer;
  if (!next_answer("dpelfn", &answer)) return kov::fail(status, kNotServed, 1, "DPELFN  ");
  if (!answer.integers.empty()) *copy = answer.integers[0];
  *status = answer.status;
  return answer.result;
}
