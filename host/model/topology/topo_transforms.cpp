// Orientation reversal of volumes and skins after a mirror move, and the
// face move of exact solids (a host computation: scripted).
#include <algorithm>
#include <vector>

#include "kov/sharedwords.h"
#include "kovcdbentity.h"
#include "kovgeometry.h"
#include "kovgeometry_offsets.h"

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
  // The curves of the uses in the support's parameters stay with their
  // uses: only their order changes.
  std::vector<std::size_t> order(links.size());
  for (std::size_t k = 0; k < order.size(); ++k) order[k] = k;
  for (int16_t count : rec.counts) {
    const std::size_t n = static_cast<std::size_t>(count);
    for (std::size_t i = 0, j = n; i + 1 < j; ++i, --j) {
      std::swap(e->sons[links[first + i]], e->sons[links[first + j - 1]]);
      std::swap(rec.senses[first + i], rec.senses[first + j - 1]);
      std::swap(order[first + i], order[first + j - 1]);
    }
    for (std::size_t i = 0; i < n; ++i) rec.senses[first + i] = static_cast<int16_t>(-rec.senses[first + i]);
    first += n;
  }
  rec.orientation = static_cast<int16_t>(-rec.orientation);
  if (!write_face(face, rec)) return false;
  permute_use_curves(face, order);
  return true;
}

namespace {

int32_t turn_solid(const int32_t* solid, int32_t kind, int32_t* status, const char* name8) {
  *status = 0;
  if (!look_element(*solid)) return kov::fail(status, kNoElement, 1, name8);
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

namespace {

constexpr int32_t kSurfaceType = 5, kFaceCurveType = 249;

double* record2(int32_t n, int32_t* length) {
  const int32_t kind = 2;
  int32_t address = 0;
  *length = 0;
  if (adres1(&n, &kind, &address, length) != 0) return nullptr;
  return kov::shw::record(address);
}

// Whether the stand-in moves an element of this kind itself: points,
// lines, planes, conics (which lie in their planes), polynomial curves,
// surfaces, and the topology (volumes, skins, faces, edges) whose records
// do not hold coordinates.
bool movable(int32_t n) {
  const kov::cdb::Element* e = look_element(n);
  const int32_t type = e->type == 232 ? e->subtype : e->type;
  switch (type) {
    case kVertex: case 246: case 247: case 248: case 4: case kSurfaceType: case kFace: case kSkin: case kVolume:
      return true;
    case kLineEdge: case kCurveEdge: {
      // An edge whose geometry is its chain's; the records it may carry
      // are its curve in the parameters of its support, which moves with it.
      const kov::cdb::Element* s = look_element(e->support);
      return std::all_of(e->records.begin(), e->records.end(), [](const kov::cdb::Record& r) { return r.kind == 2 || r.kind == 3; }) &&
             (e->records.empty() || (s != nullptr && (s->type == 4 || s->type == kSurfaceType)));
    }
    case kFaceCurveType: {
      // A curve in the coordinates of a plane, or in the parameters of a
      // surface, moves with its support.
      const kov::cdb::Element* s = look_element(e->support);
      return s != nullptr && (s->type == 4 || s->type == kSurfaceType);
    }
    default:
      return false;
  }
}

// The record of `kind` of an element moved in place by the geometry
// library's mover of its type; false when it has none or the mover refuses
// its layout.
bool move_record(int32_t n, int32_t type, int32_t kind, const double* m) {
  int32_t address = 0, length = 0;
  if (adres1(&n, &kind, &address, &length) != 0) return false;
  double* r = kov::shw::record(address);
  const double unit = 1.0;
  double work[12];
  return traels(&type, m, &length, r, r, &unit, work, work) == 0;
}

// The records of some elements, to give them back.
class Snapshot {
 public:
  explicit Snapshot(const std::vector<int32_t>& elements) {
    for (int32_t n : elements)
      for (const kov::cdb::Record& r : look_element(n)->records) {
        const double* w = kov::cdb::record_words(r);
        saved_.push_back({n, r.kind, std::vector<double>(w, w + r.length)});
      }
  }
  void restore() const {
    for (const Saved& s : saved_) {
      int32_t n = s.element, kind = s.kind, address = 0, st = 0;
      const int32_t length = static_cast<int32_t>(s.words.size()), flag = 0;
      moddes(&n, &kind, &length, s.words.data(), &flag, &address, &st);
    }
  }

 private:
  struct Saved {
    int32_t element, kind;
    std::vector<double> words;
  };
  std::vector<Saved> saved_;
};

bool move_one(int32_t n, const double* m) {
  const kov::cdb::Element* e = look_element(n);
  const int32_t type = e->type == 232 ? e->subtype : e->type;
  int32_t length = 0;
  double* r = record2(n, &length);
  if (type == kSurfaceType) {
    // The patchwork, its exact form and the lengths of its patches' sides.
    int32_t st = 0;
    const int32_t scale = kov::kTrue;
    if (!move_record(n, type, kPatchRecord, m) || trad51(&n, m, &scale, &st) != 0) return false;
    int32_t address = 0, words = 0;
    const int32_t kind = kPatchRecord, sides = 45, flag = 0;
    if (adres1(&n, &sides, &address, &words) == 0 && adres1(&n, &kind, &address, &length) == 0) {
      const double* w = kov::shw::record(address);
      const std::vector<double> lengths = kov::geo::patch_side_lengths(std::vector<double>(w, w + length));
      const int32_t count = static_cast<int32_t>(lengths.size());
      if (count > 0 && moddes(&n, &sides, &count, lengths.data(), &flag, &address, &st) != 0) return false;
    }
    return true;
  }
  if (type == 247) return move_record(n, type, kPatchRecord, m);
  if (!r) return true;
  if (type == kVertex && length >= 3) {
    const P3 p = place_point(m, {r[0], r[1], r[2]});
    for (int c = 0; c < 3; ++c) r[c] = p[c];
  } else if (type == 246 && length >= 6) {
    // Unit direction then a point; the limits follow the direction's stretch.
    P3 d = place_vector(m, {r[0], r[1], r[2]});
    const double stretch = norm(d);
    const P3 p = place_point(m, {r[3], r[4], r[5]});
    for (int c = 0; c < 3; ++c) r[c] = stretch > 0 ? d[c] / stretch : d[c], r[3 + c] = p[c];
    const int32_t kind = 3;
    int32_t address = 0, l3 = 0;
    if (adres1(&n, &kind, &address, &l3) == 0 && l3 >= 2) {
      double* limits = kov::shw::record(address);
      limits[0] *= stretch;
      limits[1] *= stretch;
    }
  } else if (type == 4 && length >= 9) {
    // The frame by columns: origin in reals 1, 4, 7, directions after it.
    const P3 o = place_point(m, {r[0], r[3], r[6]}), u = place_vector(m, {r[1], r[4], r[7]}),
             v = place_vector(m, {r[2], r[5], r[8]});
    for (int c = 0; c < 3; ++c) r[3 * c] = o[c], r[3 * c + 1] = u[c], r[3 * c + 2] = v[c];
  }
  return true;
}

}  // namespace

// A queued answer when a test queued one; else the elements are moved in
// place when they are made of points, lines, planes, conics, polynomial
// curves and surfaces (a volume's box in its record, when it has one,
// follows), and 3999 otherwise.
int32_t ytelf3(const int32_t* count, const int32_t* faces, const double* matrix, int32_t* a1, int32_t* a2,
               int32_t* table, int32_t* a3, int32_t* a4, int32_t* status) {
  *status = 0;
  Answer answer;
  if (next_answer("ytelf3", &answer)) {
    int32_t* outs[4] = {a1, a2, a3, a4};
    for (std::size_t k = 0; k < 4 && k < answer.integers.size(); ++k) *outs[k] = answer.integers[k];
    *status = answer.status;
    return answer.result;
  }
  // The elements the listed ones are made of, each once: their faces, the
  // edges, the vertices of the edges, the geometry of the edges (chain
  // 122) and the supports of faces and edges.
  for (int32_t k = 0; k < *count; ++k) {
    const int32_t t = type_of(faces[k]);
    if (t != kVolume && t != kSkin && t != kFace) return kov::fail(status, look_element(faces[k]) ? kRefused : kNoElement, 2, "YTELF3  ");
  }
  const std::vector<int32_t> all = kov::cdb::gather_below(std::vector<int32_t>(faces, faces + *count));
  // Everything is checked before anything moves: an element below that
  // another element outside the move also uses (a face two volumes share, a
  // plane under a face of another solid) would move that one too. The kept
  // copies of the caller (the table's second half, by identifier) may share.
  // An element is used by its fathers, by the elements whose support,
  // synonym or reference it is (a support by its faces, edges and curves,
  // an edge by the curves of its uses that name it their synonym) and by
  // the head of the chain 122 it hangs on.
  std::vector<int32_t> owners(all);
  for (int32_t k = 0; k < *count; ++k) owners.push_back(number_of_id(table[*count + k]));
  const auto inside = [&](int32_t n) { return std::find(owners.begin(), owners.end(), n) != owners.end(); };
  for (int32_t n : all) {
    if (!movable(n)) return kov::fail(status, kNotServed, 1, "YTELF3  ");
    if (std::find(faces, faces + *count, n) != faces + *count) continue;
    const kov::cdb::Element* e = look_element(n);
    int32_t naming = 0;
    for (int32_t m : all) {
      const kov::cdb::Element* o = look_element(m);
      naming += (o->support == n ? 1 : 0) + (o->synonym == n ? 1 : 0) + (o->referenced == n ? 1 : 0);
    }
    const auto on = e->on.find(122);
    if (!std::all_of(e->fathers.begin(), e->fathers.end(), inside) || e->named > naming ||
        (on != e->on.end() && !inside(on->second)))
      return kov::fail(status, kNotServed, 3, "YTELF3  ");
  }
  // A mover that refuses a record (a surface's form under a matrix it does
  // not serve) gives every element back the records it had.
  const Snapshot before(all);
  for (int32_t n : all)
    if (!move_one(n, matrix)) {
      before.restore();
      return kov::fail(status, kNotServed, 4, "YTELF3  ");
    }
  for (int32_t k = 0; k < *count; ++k) {
    int32_t length = 0;
    double* r = record2(faces[k], &length);
    if (type_of(faces[k]) != kVolume || !r || length < 5) continue;
    int32_t st = 0, v = faces[k];
    volvol(&v, r + 2, &st);
  }
  *a1 = *a2 = *a3 = *a4 = 0;
  reload_current();
  return 0;
}

// The senses of a face's edges in its loops, from its face record: every
// son edge's (which -1) or son k's alone (which k), +1 or -1.
int32_t soorfa(const int32_t* face, const int32_t* which, int32_t* orientations, int32_t* status) {
  *status = 0;
  FaceRecord rec;
  std::vector<int32_t> edges;
  if (type_of(*face) != kFace) return kov::fail(status, look_element(*face) ? kRefused : kNoElement, 1, "SOORFA  ");
  if (!read_face(*face, &rec, &edges) || rec.senses.size() != edges.size())
    return kov::fail(status, kRefused, 2, "SOORFA  ");
  const int32_t n = static_cast<int32_t>(edges.size());
  if (*which == -1) {
    for (int32_t k = 0; k < n; ++k) orientations[k] = rec.senses[static_cast<std::size_t>(k)] < 0 ? -1 : 1;
    return 0;
  }
  if (*which < 1 || *which > n) return kov::fail(status, kNoElement, 3, "SOORFA  ");
  orientations[0] = rec.senses[static_cast<std::size_t>(*which - 1)] < 0 ? -1 : 1;
  return 0;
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
