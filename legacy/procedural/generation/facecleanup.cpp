// The clean-up of a refused generator or face builder: the faces and
// curves it made go, with what they were built of (edges, vertices, the
// geometry of the curves, the surfaces and planes they lie on) as far as
// nothing else uses it afterwards.
#include <algorithm>
#include <cstddef>
#include <cstring>
#include <new>

#include "cdbtable.h"
#include "kov/fail.h"
#include "kov/lxsyscomd.h"
#include "kovcdbentity.h"
#include "kovgeneration.h"
#include "kovgeometry.h"
#include "kovlxgutil.h"
#include "kovlxsystem.h"
#include "kovsolidtree.h"
#include "kovmaths_core.h"
#include "kovtopology.h"
#include "primitive_records.h"

namespace {

constexpr int32_t kVolumeType = 254;
// The chain from a wire to its geometry.
constexpr int32_t kGeometryChain = 122;

// The element numbers a clean-up works through. The clean-ups run also
// when the heap has run out (a refused routine giving back what it made),
// so a list is held on the stack up to kRoom numbers and only a longer one
// asks the heap for room, without an exception: a number it is refused is
// left out (its element stays), the rest is cleaned up.
class Numbers {
 public:
  static constexpr std::size_t kRoom = 256;
  Numbers() = default;
  Numbers(const Numbers&) = delete;
  Numbers& operator=(const Numbers&) = delete;
  ~Numbers() { delete[] far_; }
  // Appends e; false when no room could be had for it.
  bool add(int32_t e) {
    if (size_ == capacity_ && !grow()) return false;
    data()[size_++] = e;
    return true;
  }
  // Appends e unless it is there already.
  void add_once(int32_t e) {
    if (!contains(e)) add(e);
  }
  bool contains(int32_t e) const { return std::find(begin(), end(), e) != end(); }
  int32_t* data() { return far_ != nullptr ? far_ : near_; }
  const int32_t* data() const { return far_ != nullptr ? far_ : near_; }
  int32_t* begin() { return data(); }
  int32_t* end() { return data() + size_; }
  const int32_t* begin() const { return data(); }
  const int32_t* end() const { return data() + size_; }
  std::size_t size() const { return size_; }
  int32_t& operator[](std::size_t k) { return data()[k]; }

 private:
  bool grow() {
    const std::size_t wanted = 2 * capacity_;
    int32_t* more = new (std::nothrow) int32_t[wanted];
    if (more == nullptr) return false;
    std::copy(begin(), end(), more);
    delete[] far_;
    far_ = more;
    capacity_ = wanted;
    return true;
  }
  int32_t near_[kRoom];
  int32_t* far_ = nullptr;
  std::size_t size_ = 0, capacity_ = kRoom;
};

bool exists(int32_t e) { return e != 0 && kov::cdb::find(e) != nullptr; }

// What an element is made of: its sons, the members of its geometry chain
// and the element it lies on.
void parts_of(int32_t e, Numbers* parts) {
  auto add = [&](int32_t p) {
    if (exists(p)) parts->add_once(p);
  };
  int32_t next = 0, code = 0, son = 0;
  for (int32_t cursor = 0; lecpas(&e, &cursor, &next, &code, &son) == 0; cursor = next) add(son);
  const int32_t chain = kGeometryChain;
  int32_t previous = 0;
  next = 0;
  while (lecchn(&chain, &e, &previous, &next) == 0 && next != 0 && next != previous) {
    add(next);
    previous = next;
  }
  add(kov::cdb::find(e)->support);
}

// True when nothing names the element any more: the geometry a wire
// still standing holds on its chain is that wire's, whoever else made it.
bool orphan(int32_t e) {
  const kov::cdb::Element* x = kov::cdb::find(e);
  if (x == nullptr || x->in_use || x->named != 0 || x->on.count(kGeometryChain) != 0) return false;
  int32_t references = 0;
  lecnfi(&e, &references);
  return references == 0;
}

// The parts of the elements, and their parts in turn.
void all_parts(const Numbers& top, Numbers* parts) {
  for (int32_t t : top) parts_of(t, parts);
  for (std::size_t i = 0; i < parts->size(); ++i) parts_of((*parts)[i], parts);
}

// Erases the parts nothing uses, until none is left to erase; the spared
// elements stay whatever.
void sweep(Numbers& parts, const int32_t* spared = nullptr, int32_t nspared = 0) {
  for (int32_t& p : parts)
    if (std::find(spared, spared + std::max(nspared, 0), p) != spared + std::max(nspared, 0)) p = 0;
  for (bool erased = true; erased;) {
    erased = false;
    for (int32_t& p : parts) {
      if (p == 0 || !orphan(p)) continue;
      int32_t st = 0;
      mbueff(&p, &st);
      p = 0;
      erased = true;
    }
  }
}

}  // namespace

void kov::gen::erase_finishing_volume(const int32_t* face_ids, int32_t n) {
  Numbers volumes;
  for (int32_t i = 0; i < n; ++i) {
    const int32_t f = kov::cdb::number_of(face_ids[i]);
    if (!exists(f)) continue;
    for (int32_t v : kov::cdb::find(f)->fathers)
      if (exists(v) && kov::cdb::find(v)->type == kVolumeType) volumes.add_once(v);
  }
  for (int32_t v : volumes)
    if (exists(v) && orphan(v)) {
      int32_t st = 0;
      mbueff(&v, &st);
    }
}

void kov::gen::erase_faces(const int32_t* faces, int32_t n) { erase_faces_sparing(faces, n, nullptr, 0); }

void kov::gen::erase_faces_sparing(const int32_t* faces, int32_t n, const int32_t* spared, int32_t nspared) {
  Numbers top, ids;
  for (int32_t i = 0; i < n; ++i) {
    int32_t id = 0, st = 0;
    if (!exists(faces[i]) || giurec(&faces[i], &id, &st) != 0) continue;
    // A face is erased only with its identifier at hand.
    if (!ids.add(id)) break;
    top.add(faces[i]);
  }
  erase_finishing_volume(ids.data(), static_cast<int32_t>(ids.size()));
  Numbers parts;
  all_parts(top, &parts);
  int32_t st = 0;
  const int32_t count = static_cast<int32_t>(ids.size());
  if (count > 0) prxeff(ids.data(), &count, &st);
  sweep(parts, spared, nspared);
}

void kov::gen::erase_volume(const int32_t* volume, const int32_t* spared, int32_t nspared) {
  int32_t element = 0, st = 0;
  if (giucnz(volume, &element, &st) != 0) return;
  Numbers faces;
  int32_t next = 0, code = 0, son = 0;
  for (int32_t cursor = 0; lecpas(&element, &cursor, &next, &code, &son) == 0; cursor = next) faces.add(son);
  soxeff(volume, &st);
  erase_faces_sparing(faces.data(), static_cast<int32_t>(faces.size()), spared, nspared);
}

int32_t kov::gen::erase_moved_node(const int32_t* node, int32_t* status) {
  // The geometry of the node's curves hangs on their chains, not below the
  // node: soeffc erases the curves and would leave it.
  Numbers geometry;
  const int32_t chain = kGeometryChain;
  int32_t after = 0, code = 0, s = 0;
  for (int32_t cursor = 0; lecpas(node, &cursor, &after, &code, &s) == 0; cursor = after) {
    int32_t previous = 0, next = 0;
    while (lecchn(&chain, &s, &previous, &next) == 0 && next != 0 && next != previous) {
      geometry.add_once(next);
      previous = next;
    }
  }
  Numbers parts;
  for (int32_t g : geometry) parts.add(g);
  all_parts(geometry, &parts);
  const int32_t answer = soeffc(node, status);
  // Only what no chain holds any more goes (a curve of the node left in
  // place keeps its geometry).
  for (int32_t& p : parts)
    if (exists(p) && !kov::cdb::find(p)->on.empty()) p = 0;
  sweep(parts);
  return answer;
}

void kov::gen::erase_curves(const int32_t* curves, int32_t n) {
  Numbers top;
  for (int32_t i = 0; i < n; ++i)
    if (exists(curves[i])) top.add_once(curves[i]);
  Numbers parts;
  all_parts(top, &parts);
  for (int32_t c : top)
    if (orphan(c)) {
      int32_t st = 0;
      mbueff(&c, &st);
    }
  sweep(parts);
}

int32_t kov::gen::report(int32_t* status, int32_t code, int32_t step, const char* name) {
  *status = code;
  const int32_t diag = code + 1000 * step;
  bftier(&diag, name, static_cast<int32_t>(std::strlen(name)));
  return 1;
}

void kov::gen::erase_sector_faces(int32_t* faces, int32_t n) {
  for (int32_t i = 0; i < n; ++i)
    if (faces[i] != 0) {
      int32_t st = 0;
      mbueff(&faces[i], &st);
      faces[i] = 0;
    }
}

int32_t kov::gen::sector_face(const int32_t* loop, int32_t n, int32_t sectors, int32_t* face, int32_t* status,
                              int32_t face_step, int32_t done_step) {
  const int16_t header[4] = {1, static_cast<int16_t>(n), 0, 0};
  const int32_t zeros[4] = {0, 0, 0, 0}, zero = 0, one = 1;
  int32_t scratch = 0;
  if (deffac(&zero, &zero, &n, zeros, loop, &one, header, &zero, &zero, &scratch, face, status) != 0) return face_step;
  const int32_t mode = sectors == 1 ? 2 : 1;
  if (tovif0(face, &mode, status) != 0) return done_step;
  return 0;
}

void kov::gen::undo_surface_faces(int32_t* faces, int32_t* curves, int32_t* curve_count, int32_t* surface,
                                  bool made) {
  erase_sector_faces(faces, 2);
  erase_curves(curves, *curve_count);
  *curve_count = 0;
  if (made) {
    int32_t st = 0;
    mbueff(surface, &st);
  }
}

int32_t kov::gen::refuse_generator(int32_t* status, int32_t* result, int32_t code, int32_t step,
                                   const int32_t* faces, int32_t n, const char* name8) {
  *result = 0;
  erase_faces(faces, n);
  report(status, code, step, name8);
  return 0;
}

int32_t kov::gen::iso_scratch(const int32_t* surface, int32_t* table, int32_t* nu, int32_t* nv, int32_t* code) {
  const NodeRecord patchwork = record_of(surface, 2);
  if (!patchwork.found()) return *code = 202, 1;
  *nu = patchwork.word(1, 1);
  *nv = patchwork.word(1, 2);
  table[2] = 14 * std::max(*nu, *nv) + 100;
  if (altes(data, &table[4], &table[2], &table[1], &table[0]) != 0) return *code = 36, 2;
  return 0;
}

int32_t kov::gen::placed_plane(const double* frame, const double* placement, int32_t mclass, int32_t* plane,
                               bool* defined, int32_t* status) {
  *defined = false;
  double placed[9];
  const double* use = frame;
  if (mclass != 1) {
    double moved[9];
    trcpf1(placement, frame, moved);
    int32_t ierr = 0;
    normpl(moved, placed, &ierr);
    if (ierr != 0) return 1;
    use = placed;
  }
  *plane = iadp24(use);
  if (*plane != 0) return 0;
  const int32_t zero = 0, subtype = 24;
  if (defpl(&zero, &subtype, use, plane, status) != 0) return 2;
  *defined = true;
  return 0;
}
