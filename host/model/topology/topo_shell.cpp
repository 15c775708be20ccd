// What the shell operation asks of the topology library: the
// simplification of the loaded topology, the elements of the new volumes
// made from the records, the loaded volumes brought up to date, the
// journal's check of the result and the checks of faces and volumes.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <vector>

#include "kov/legacy.h"
#include "kov/lxsyscomd.h"
#include "kovcdbentity.h"
#include "kovtopology.h"
#include "kovtopology_shell.h"
#include "topo_internal.h"
#include "toposcript.h"

using namespace kov::topo;
namespace blk = kov::topo::block;

namespace {

template <typename T = int32_t>
T field(int32_t kind, int32_t k, int32_t at) {
  return kov::load<T>(record_bytes(kind, k), static_cast<std::size_t>(at));
}
template <typename T = int32_t>
void put(int32_t kind, int32_t k, int32_t at, T v) {
  kov::store<T>(record_bytes(kind, k), static_cast<std::size_t>(at), v);
}

bool outside(int32_t* status, const char* tag) {
  if (journal_is_open()) return false;
  kov::fail(status, kNoElement, 1, tag);
  return true;
}

// The face records of the shells of volume record v, shell after shell;
// false on a broken chain.
bool faces_of_volume(int32_t v, std::vector<int32_t>* faces) {
  const int32_t nf = table_count(blk::kFace), ns = table_count(blk::kShell);
  int32_t guard = 0;
  for (int32_t s = field(blk::kVolume, v, volume_at::kShell); s != 0; s = field(blk::kShell, s, shell_at::kNext)) {
    if (s < 0 || s > ns || ++guard > ns) return false;
    int32_t g = 0;
    for (int32_t f = field(blk::kShell, s, shell_at::kFace); f > 0; f = field(blk::kFace, f, face_at::kNext)) {
      if (f > nf || ++g > nf) return false;
      faces->push_back(f);
    }
  }
  return true;
}

// Gives the volume element made of volume record v its record of shells
// (59): the shell count, then the face count of each shell of faces.
bool write_shells(int32_t v, int32_t volume) {
  std::vector<int16_t> counts;
  const int32_t nf = table_count(blk::kFace), ns = table_count(blk::kShell);
  int32_t guard = 0;
  for (int32_t s = field(blk::kVolume, v, volume_at::kShell); s != 0; s = field(blk::kShell, s, shell_at::kNext)) {
    if (s < 0 || s > ns || ++guard > ns) return false;
    int16_t n = 0;
    for (int32_t f = field(blk::kShell, s, shell_at::kFace); f > 0 && n <= nf; f = field(blk::kFace, f, face_at::kNext)) ++n;
    if (n > 0) counts.push_back(n);
  }
  if (counts.empty()) return false;
  std::vector<double> words((counts.size() + 4) / 4, 0.0);
  kov::store<int16_t>(words.data(), 0, static_cast<int16_t>(counts.size()));
  for (std::size_t k = 0; k < counts.size(); ++k) kov::store<int16_t>(words.data(), 2 * (k + 1), counts[k]);
  const int32_t kind = kShellRecord, flag = 0, length = static_cast<int32_t>(words.size());
  int32_t address = 0, st = 0, e = volume;
  return ajodes(&e, &kind, &length, words.data(), &flag, &address, &st) == 0;
}

// The edge records of a face record's loops; false on a broken loop.
bool edges_of_face(int32_t f, std::vector<std::vector<int32_t>>* loops) {
  const int32_t nl = table_count(blk::kLoop), ne = table_count(blk::kEdge);
  int32_t guard = 0;
  for (int32_t l = field(blk::kFace, f, face_at::kLoop); l != 0; l = field(blk::kLoop, l, loop_at::kNext)) {
    if (l < 0 || l > nl || ++guard > nl) return false;
    std::vector<int32_t> loop;
    const int32_t first = field(blk::kLoop, l, loop_at::kEdge);
    for (int32_t e = first, g = 0;;) {
      if (e < 1 || e > ne || ++g > ne) return false;
      loop.push_back(e);
      e = field(blk::kEdge, e, edge_at::kNext);
      if (e == first) break;
    }
    loops->push_back(loop);
  }
  return true;
}

// The further loop link of a face record (byte 24): the first of the
// loops its boundary edges lie in.
constexpr int32_t kFurtherLoop = 24;

// Whether an edge runs where the support's parameters meet themselves (the
// seam of a full turn): the curves of its uses on that support lie at
// different places in its parameters, so that faces meeting there do not
// meet in the parameters and merged would not close there.
bool across_seam(int32_t edge, int32_t support) {
  std::vector<std::array<double, 4>> places;
  const kov::cdb::Element* e = look_element(edge);
  if (e == nullptr) return false;
  for (const auto& l : e->sons) {
    const kov::cdb::Element* c = look_element(l.son);
    if (c == nullptr || c->type != 249 || c->support != support) continue;
    std::array<double, 4> box{};
    int32_t st = 0, n = l.son;
    if (areti1(&n, box.data(), &st) != 0) continue;
    for (const auto& other : places)
      for (std::size_t k = 0; k < 4; ++k)
        if (std::fabs(other[k] - box[k]) > 1e-9) return true;
    places.push_back(box);
  }
  return false;
}

// Whether edge record e joins two live, marked faces of one orientation on
// one support (a and b, its face and its partner's), so that they can be
// merged along it; a seam (both uses on one face) joins nothing.
bool mergeable(int32_t e, int32_t* a, int32_t* b) {
  const int32_t ne = table_count(blk::kEdge), nf = table_count(blk::kFace);
  const int32_t p = field(blk::kEdge, e, edge_at::kPartner);
  if (p < 1 || p > ne || p == e || field(blk::kEdge, p, edge_at::kPartner) != e) return false;
  if (field(blk::kEdge, e, edge_at::kNext) <= 0 || field(blk::kEdge, p, edge_at::kNext) <= 0) return false;
  *a = field(blk::kEdge, e, edge_at::kFace), *b = field(blk::kEdge, p, edge_at::kFace);
  if (*a == *b || *a < 1 || *b < 1 || *a > nf || *b > nf) return false;
  for (int32_t f : {*a, *b})
    if (field(blk::kFace, f, face_at::kNext) < 0 || field<int16_t>(blk::kFace, f, face_at::kMark) == 0) return false;
  const int32_t support = field(blk::kFace, *a, face_at::kSurface);
  return support != 0 && support == field(blk::kFace, *b, face_at::kSurface) &&
         field<int16_t>(blk::kFace, *a, face_at::kOrientation) == field<int16_t>(blk::kFace, *b, face_at::kOrientation) &&
         !across_seam(number_of_id(field(blk::kEdge, e, edge_at::kId)), number_of_id(support));
}

// The loop records of a face in chain order; false on a broken chain.
bool loops_of_face(int32_t f, std::vector<int32_t>* loops) {
  const int32_t nl = table_count(blk::kLoop);
  for (int32_t l = field(blk::kFace, f, face_at::kLoop), g = 0; l != 0; l = field(blk::kLoop, l, loop_at::kNext)) {
    if (l < 0 || l > nl || ++g > nl) return false;
    loops->push_back(l);
  }
  return true;
}

// Takes vertex record v out of its ring (left a ring of its own).
void leave_ring(int32_t v) {
  const int32_t nv = table_count(blk::kVertex);
  if (v < 1 || v > nv) return;
  int32_t before = v;
  for (int32_t g = 0; g <= nv; ++g) {
    const int32_t w = field(blk::kVertex, before, vertex_at::kRing);
    if (w < 1 || w > nv) return;
    if (w == v) break;
    before = w;
  }
  if (before != v) put(blk::kVertex, before, vertex_at::kRing, field(blk::kVertex, v, vertex_at::kRing));
  put(blk::kVertex, v, vertex_at::kRing, v);
}

// Merges face record b into face record a along edge records ea (of a) and
// eb (of b), partners: the loops that hold them are joined into one of a
// (a hole when either was one), b's other loops go to a, the two edge
// records leave the boundary (no previous nor next edge) and their vertex
// records their rings, b leaves its shell (its next-face link -1), and a
// becomes new (its identifier moved to byte 4): its element no longer
// bounds it. 0, or the status of a broken record (nothing changed then);
// `done` false when the merged face would be left without a loop (the two
// faces make up a whole closed support), nothing changed.
struct Gone {
  std::vector<int32_t> edges, loops;
};
int32_t merge_faces(int32_t a, int32_t b, int32_t ea, int32_t eb, bool* done, Gone* gone) {
  *done = false;
  std::vector<int32_t> la_loops, lb_loops;
  if (!loops_of_face(a, &la_loops) || !loops_of_face(b, &lb_loops)) return kRefused;
  const int32_t la = field(blk::kEdge, ea, edge_at::kLoop), lb = field(blk::kEdge, eb, edge_at::kLoop);
  if (std::find(la_loops.begin(), la_loops.end(), la) == la_loops.end() ||
      std::find(lb_loops.begin(), lb_loops.end(), lb) == lb_loops.end())
    return kRefused;
  // The shell chain b leaves: the face before it (0: b is the first).
  const int32_t s = field(blk::kFace, b, face_at::kShell);
  if (s < 1 || s > table_count(blk::kShell)) return kRefused;
  int32_t before = 0;
  for (int32_t f = field(blk::kShell, s, shell_at::kFace), g = 0; f != b; f = field(blk::kFace, f, face_at::kNext)) {
    if (f < 1 || f > table_count(blk::kFace) || ++g > table_count(blk::kFace)) return kRefused;
    before = f;
  }
  const int32_t pa = field(blk::kEdge, ea, edge_at::kPrevious), na = field(blk::kEdge, ea, edge_at::kNext);
  const int32_t pb = field(blk::kEdge, eb, edge_at::kPrevious), nb = field(blk::kEdge, eb, edge_at::kNext);
  const bool alone_a = na == ea, alone_b = nb == eb;
  // A face left without a loop bounds nothing (two faces that make up a
  // whole closed support): not merged.
  if (alone_a && alone_b && la_loops.size() == 1 && lb_loops.size() == 1) return 0;
  // The edges of b's loop at eb go to a's loop at ea.
  std::vector<int32_t> moved;
  for (int32_t e = nb, g = 0; e != eb; e = field(blk::kEdge, e, edge_at::kNext)) {
    if (e < 1 || e > table_count(blk::kEdge) || ++g > table_count(blk::kEdge)) return kRefused;
    moved.push_back(e);
  }
  *done = true;
  if (alone_a && alone_b) {
    la_loops.erase(std::find(la_loops.begin(), la_loops.end(), la));
    put(blk::kLoop, la, loop_at::kFace, 0), put(blk::kLoop, la, loop_at::kNext, 0), put(blk::kLoop, la, loop_at::kEdge, 0);
    gone->loops.push_back(la);
  } else if (alone_a) {
    put(blk::kEdge, pb, edge_at::kNext, nb), put(blk::kEdge, nb, edge_at::kPrevious, pb);
    put(blk::kLoop, la, loop_at::kEdge, nb);
  } else if (alone_b) {
    put(blk::kEdge, pa, edge_at::kNext, na), put(blk::kEdge, na, edge_at::kPrevious, pa);
  } else {
    put(blk::kEdge, pa, edge_at::kNext, nb), put(blk::kEdge, nb, edge_at::kPrevious, pa);
    put(blk::kEdge, pb, edge_at::kNext, na), put(blk::kEdge, na, edge_at::kPrevious, pb);
  }
  if (!alone_a && field(blk::kLoop, la, loop_at::kEdge) == ea) put(blk::kLoop, la, loop_at::kEdge, na);
  for (int32_t e : moved) put(blk::kEdge, e, edge_at::kFace, a), put(blk::kEdge, e, edge_at::kLoop, la);
  if (field<int16_t>(blk::kLoop, lb, loop_at::kSense) < 0) put<int16_t>(blk::kLoop, la, loop_at::kSense, -1);
  // b's other loops, with their edges, go to a; a's loops that run round
  // its area first.
  for (int32_t l : lb_loops) {
    if (l == lb) continue;
    put(blk::kLoop, l, loop_at::kFace, a);
    const int32_t first = field(blk::kLoop, l, loop_at::kEdge);
    for (int32_t e = first, g = 0; g == 0 || e != first; e = field(blk::kEdge, e, edge_at::kNext), ++g) {
      if (e < 1 || e > table_count(blk::kEdge) || g > table_count(blk::kEdge)) break;
      put(blk::kEdge, e, edge_at::kFace, a);
    }
    la_loops.push_back(l);
  }
  std::stable_partition(la_loops.begin(), la_loops.end(),
                        [](int32_t l) { return field<int16_t>(blk::kLoop, l, loop_at::kSense) > 0; });
  put(blk::kFace, a, face_at::kLoop, la_loops.empty() ? 0 : la_loops.front());
  for (std::size_t k = 0; k < la_loops.size(); ++k)
    put(blk::kLoop, la_loops[k], loop_at::kNext, k + 1 < la_loops.size() ? la_loops[k + 1] : 0);
  put(blk::kLoop, lb, loop_at::kFace, 0), put(blk::kLoop, lb, loop_at::kNext, 0), put(blk::kLoop, lb, loop_at::kEdge, 0);
  gone->loops.push_back(lb);
  gone->edges.push_back(ea), gone->edges.push_back(eb);
  // The edge records along which the faces met leave the boundary.
  for (int32_t e : {ea, eb}) {
    put(blk::kEdge, e, edge_at::kPrevious, 0), put(blk::kEdge, e, edge_at::kNext, 0);
    leave_ring(field(blk::kEdge, e, edge_at::kStart));
    leave_ring(field(blk::kEdge, e, edge_at::kEnd));
  }
  // b leaves its shell.
  const int32_t after = field(blk::kFace, b, face_at::kNext);
  if (before == 0) put(blk::kShell, s, shell_at::kFace, after);
  else put(blk::kFace, before, face_at::kNext, after);
  put(blk::kFace, b, face_at::kNext, -1), put(blk::kFace, b, face_at::kLoop, 0), put(blk::kFace, b, kFurtherLoop, 0);
  // a is new: its element bounds only what a was.
  const int32_t id = field(blk::kFace, a, face_at::kId);
  if (id != 0) put(blk::kFace, a, face_at::kOldId, id), put(blk::kFace, a, face_at::kId, 0);
  return 0;
}

// Takes the edge records and loop records that left the boundary, and the
// vertex records of those edges, out of their tables: the records after
// them move down and every link to a record is renumbered, so that the
// tables hold the simplified topology alone. Face records stay where they
// are (the caller's tables number them), a face merged away marked by its
// negative next-face link.
void compact(const Gone& gone) {
  auto renumber = [](int32_t kind, const std::vector<int32_t>& out) {
    const int32_t n = table_count(kind);
    std::vector<int32_t> to(static_cast<std::size_t>(n) + 1, 0);
    std::vector<bool> drop(static_cast<std::size_t>(n) + 1, false);
    for (int32_t r : out)
      if (r >= 1 && r <= n) drop[static_cast<std::size_t>(r)] = true;
    for (int32_t r = 1, k = 0; r <= n; ++r)
      if (!drop[static_cast<std::size_t>(r)]) to[static_cast<std::size_t>(r)] = ++k;
    return to;
  };
  std::vector<int32_t> vertices;
  for (int32_t e : gone.edges)
    for (int32_t at : {edge_at::kStart, edge_at::kEnd}) vertices.push_back(field(blk::kEdge, e, at));
  const std::vector<int32_t> edge = renumber(blk::kEdge, gone.edges), vertex = renumber(blk::kVertex, vertices),
                             loop = renumber(blk::kLoop, gone.loops);
  auto map = [](const std::vector<int32_t>& to, int32_t r) {
    return r >= 1 && r < static_cast<int32_t>(to.size()) ? to[static_cast<std::size_t>(r)] : r;
  };
  for (int32_t f = 1; f <= table_count(blk::kFace); ++f) {
    put(blk::kFace, f, face_at::kLoop, map(loop, field(blk::kFace, f, face_at::kLoop)));
    const int32_t further = map(loop, field(blk::kFace, f, kFurtherLoop));
    put(blk::kFace, f, kFurtherLoop, further != 0 ? further : field(blk::kFace, f, face_at::kLoop));
  }
  for (int32_t l = 1; l <= table_count(blk::kLoop); ++l) {
    put(blk::kLoop, l, loop_at::kNext, map(loop, field(blk::kLoop, l, loop_at::kNext)));
    put(blk::kLoop, l, loop_at::kEdge, map(edge, field(blk::kLoop, l, loop_at::kEdge)));
  }
  for (int32_t e = 1; e <= table_count(blk::kEdge); ++e) {
    for (int32_t at : {edge_at::kPartner, edge_at::kPrevious, edge_at::kNext}) put(blk::kEdge, e, at, map(edge, field(blk::kEdge, e, at)));
    put(blk::kEdge, e, edge_at::kLoop, map(loop, field(blk::kEdge, e, edge_at::kLoop)));
    for (int32_t at : {edge_at::kStart, edge_at::kEnd}) put(blk::kEdge, e, at, map(vertex, field(blk::kEdge, e, at)));
  }
  for (int32_t v = 1; v <= table_count(blk::kVertex); ++v) {
    put(blk::kVertex, v, vertex_at::kEdge, map(edge, field(blk::kVertex, v, vertex_at::kEdge)));
    put(blk::kVertex, v, vertex_at::kRing, map(vertex, field(blk::kVertex, v, vertex_at::kRing)));
  }
  // The records move down in their tables, the counts lowered.
  auto squeeze = [](int32_t kind, const std::vector<int32_t>& to) {
    const int32_t n = table_count(kind), bytes = blk::kRecordBytes[kind - 1];
    int32_t kept = 0;
    for (int32_t r = 1; r <= n; ++r) {
      const int32_t k = to[static_cast<std::size_t>(r)];
      if (k == 0) continue;
      kept = k;
      if (k != r) std::memmove(record_bytes(kind, k), record_bytes(kind, r), static_cast<std::size_t>(bytes));
    }
    kov::store<int32_t>(topolo, static_cast<std::size_t>(blk::descriptor(kind, 3)), kept);
  };
  squeeze(blk::kEdge, edge);
  squeeze(blk::kVertex, vertex);
  squeeze(blk::kLoop, loop);
}

}  // namespace

namespace kov::topo {

std::function<void(const std::string&)>& journal_observer() {
  static std::function<void(const std::string&)> observer;
  return observer;
}

}  // namespace kov::topo

int32_t istsim(const int32_t*, const int32_t* f1, const int32_t* f2, const int32_t* f3, const int32_t* f4,
               int32_t* c1, int32_t* c2, int32_t* c3, int32_t* status) {
  *status = 0;
  *c1 = *c2 = *c3 = 0;
  const char* tag = "ISTSIM  ";
  if (outside(status, tag)) return 1;
  if (journal_observer()) journal_observer()("istsim");
  if (*f1 == 0 && *f2 == 0 && *f3 == 0 && *f4 == 0) return 0;
  // A queued answer stands in for the simplification (a test that makes
  // it fail).
  if (has_answer("istsim")) {
    Answer ans;
    next_answer("istsim", &ans);
    if (!answer_fills(ans, 3, 0, tag, status)) return 1;
    if (ans.integers.size() >= 3) *c1 = ans.integers[0], *c2 = ans.integers[1], *c3 = ans.integers[2];
    *status = ans.status;
    return ans.result;
  }
  // Flag 1 asks for the marked faces (byte 42 not 0) that lie on one
  // support and meet at an edge to be merged; the other flags ask for
  // nothing this library simplifies (its edges and vertices stay).
  if (*f1 == 0) return 0;
  int32_t merged = 0;
  Gone gone;
  for (int32_t e = 1; e <= table_count(blk::kEdge); ++e) {
    int32_t a = 0, b = 0;
    const int32_t p = field(blk::kEdge, e, edge_at::kPartner);
    if (!mergeable(e, &a, &b)) continue;
    bool done = false;
    const int32_t st = merge_faces(a, b, e, p, &done, &gone);
    if (st != 0) return kov::fail(status, st, 3, tag);
    merged += done ? 1 : 0;
  }
  *c1 = merged;
  // The tables now hold the simplified topology: making the loaded
  // element current again keeps them.
  if (merged > 0) compact(gone), keep_current_edits();
  return 0;
}

int32_t istsic(void*, int32_t*, int32_t* status) {
  // The simplification of this library makes no temporary element.
  *status = 0;
  return outside(status, "ISTSIC  ") ? 1 : 0;
}

int32_t istkre(const int32_t*, const int32_t* v, const int32_t*, void*, int32_t*, int32_t* status) {
  *status = 0;
  const char* tag = "ISTKRE  ";
  if (outside(status, tag)) return 1;
  if (*v < 1 || *v > table_count(blk::kVolume)) return kov::fail(status, kNoElement, 1, tag);
  std::vector<int32_t> faces;
  if (!faces_of_volume(*v, &faces) || faces.empty()) return kov::fail(status, kRefused, 2, tag);
  std::vector<int32_t> made;
  auto undo = [&]() {
    int32_t st = 0;
    for (auto it = made.rbegin(); it != made.rend(); ++it) mbueff(&*it, &st);
  };
  std::vector<int32_t> sons;
  for (int32_t f : faces) {
    std::vector<std::vector<int32_t>> loops;
    if (!edges_of_face(f, &loops)) return undo(), kov::fail(status, kRefused, 3, tag);
    // The edges: a record without element takes its curve, made an edge
    // (its end points the vertices) the first time.
    for (const auto& loop : loops)
      for (int32_t e : loop) {
        if (field(blk::kEdge, e, edge_at::kId) != 0) continue;
        const int32_t curve = number_of_id(field(blk::kEdge, e, edge_at::kCurve));
        if (curve == 0) return undo(), kov::fail(status, kRefused, 4, tag);
        if (!make_edge(curve)) return undo(), kov::fail(status, kRefused, 4, tag);
        put(blk::kEdge, e, edge_at::kId, id_of(curve));
      }
    if (field(blk::kFace, f, face_at::kId) == 0) {
      const int32_t plane = number_of_id(field(blk::kFace, f, face_at::kSurface));
      P3 n{};
      Revolved form;
      const bool curved = !plane_normal(plane, &n) && revolved_of(plane, &form);
      if (!curved && !plane_normal(plane, &n)) return undo(), kov::fail(status, kNotServed, 5, tag);
      const int16_t orientation = field<int16_t>(blk::kFace, f, face_at::kOrientation) < 0 ? -1 : 1;
      FaceRecord rec;
      rec.orientation = orientation;
      std::vector<int32_t> edges;
      // A face on a cylinder's or cone's side: its loops as the records
      // walk them; a closed edge (a circle) in its use's sense, an open one
      // the way that starts it where the edge before it ends.
      if (curved) {
        for (std::size_t k = 0; k < loops.size(); ++k) {
          P3 last{};
          bool placed = false;
          for (int32_t e : loops[k]) {
            const int32_t el = number_of_id(field(blk::kEdge, e, edge_at::kId));
            int32_t a = 0, b = 0;
            P3 pa{}, pb{};
            if (!ends_of(el, &a, &b) || !point_of(a, &pa) || !point_of(b, &pb)) return undo(), kov::fail(status, kRefused, 6, tag);
            int16_t sense = field<int16_t>(blk::kEdge, e, edge_at::kSense) < 0 ? -1 : 1;
            const double tol = 10 * tolerance();
            if (norm(sub(pa, pb)) > tol && placed) sense = norm(sub(pa, last)) <= tol ? 1 : -1;
            last = sense > 0 ? pb : pa;
            placed = true;
            edges.push_back(el);
            rec.senses.push_back(sense);
          }
          rec.counts.push_back(static_cast<int16_t>(loops[k].size()));
          rec.flags.push_back(0);
        }
        loops.clear();
        // Completed as a side of a whole turn or of a part of one.
        rec.completion = std::fabs(form.a2 - form.a1 - 6.283185307179586) < 1e-9 ? 1 : 2;
      }
      // The loop that encloses the others first (the largest), whatever
      // the order of the loop records.
      std::vector<std::pair<double, std::vector<int32_t>>> ordered;
      for (const auto& l : loops) {
        std::vector<int32_t> loop;
        for (int32_t e : l) loop.push_back(number_of_id(field(blk::kEdge, e, edge_at::kId)));
        std::vector<int16_t> senses;
        const double area = chain_senses(loop, &senses) ? norm(loop_normal(loop, senses)) : 0.0;
        ordered.emplace_back(area, std::move(loop));
      }
      std::stable_sort(ordered.begin(), ordered.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
      for (const auto& l : ordered)
        if (!add_planar_loop(l.second, n, orientation, &rec, &edges)) return undo(), kov::fail(status, kRefused, 6, tag);
      const int32_t face = new_element(kFace, kExactFace, edges, kEdgeLink);
      if (face == 0) return undo(), kov::fail(status, kNoRoom, 7, tag);
      made.push_back(face);
      if (!write_face(face, rec) || !kov::cdb::set_support(face, plane)) return undo(), kov::fail(status, kNoRoom, 7, tag);
      write_use_curves(face);
      put(blk::kFace, f, face_at::kId, id_of(face));
    }
    sons.push_back(number_of_id(field(blk::kFace, f, face_at::kId)));
  }
  if (field(blk::kVolume, *v, volume_at::kId) == 0) {
    const kov::cdb::Element* o = look_element(number_of_id(field(blk::kVolume, *v, volume_at::kOldId)));
    const int32_t volume = new_element(kVolume, o ? o->subtype : 0, sons, kFaceLink);
    if (volume == 0) return undo(), kov::fail(status, kNoRoom, 8, tag);
    put(blk::kVolume, *v, volume_at::kId, id_of(volume));
    // Its record of shells: the shell count, then the face count of each
    // shell, in the order of its faces (the journal's shells, one after
    // the other).
    if (!write_shells(*v, volume)) {
      put(blk::kVolume, *v, volume_at::kId, 0);
      int32_t st = 0, e = volume;
      mbueff(&e, &st);
      return undo(), kov::fail(status, kNoRoom, 8, tag);
    }
    // A closed volume's edges get their curves in the parameters of each
    // face's support, as a generated solid's do: the mass properties read
    // its faces through them.
    give_face_curves(volume);
    // The loaded volume it derives from is superseded in the journal.
    const int32_t from = field(blk::kVolume, *v, volume_at::kOldId);
    for (int32_t w = 1; from != 0 && w <= table_count(blk::kVolume); ++w)
      if (w != *v && field(blk::kVolume, w, volume_at::kId) == from) put(blk::kVolume, w, volume_at::kId, 0);
  }
  return 0;
}

int32_t istevo(const int32_t* v, int32_t* status) {
  *status = 0;
  const char* tag = "ISTEVO  ";
  if (outside(status, tag)) return 1;
  if (*v < 1 || *v > table_count(blk::kVolume)) return kov::fail(status, kNoElement, 1, tag);
  // The element stays as it is while its face records do; a loaded
  // volume whose faces changed is not served here.
  const int32_t id = field(blk::kVolume, *v, volume_at::kId);
  if (id <= 0) return 0;
  std::vector<int32_t> faces;
  if (!faces_of_volume(*v, &faces)) return kov::fail(status, kRefused, 2, tag);
  std::vector<int32_t> now;
  for (int32_t f : faces) now.push_back(field(blk::kFace, f, face_at::kId));
  std::vector<int32_t> was;
  for (int32_t f : sons_with(number_of_id(id), kFaceLink)) was.push_back(id_of(f));
  std::sort(now.begin(), now.end());
  std::sort(was.begin(), was.end());
  if (now != was) return kov::fail(status, kNotServed, 3, tag);
  return 0;
}

int32_t istver(const int32_t*, int32_t* flag, int32_t* status) {
  *status = 0;
  *flag = 0;
  if (outside(status, "ISTVER  ")) return 1;
  // The records of the result: every live edge of a live face has a live
  // partner that names it back and runs the other way in its loop.
  const int32_t ne = table_count(blk::kEdge);
  for (int32_t f = 1; f <= table_count(blk::kFace); ++f) {
    if (field(blk::kFace, f, face_at::kNext) < 0) continue;
    std::vector<std::vector<int32_t>> loops;
    if (!edges_of_face(f, &loops)) return *flag = 1, 0;
    for (const auto& loop : loops)
      for (int32_t e : loop) {
        const int32_t p = field(blk::kEdge, e, edge_at::kPartner);
        if (p < 1 || p > ne || p == e || field(blk::kEdge, p, edge_at::kPartner) != e ||
            field(blk::kEdge, p, edge_at::kNext) <= 0)
          return *flag = 1, 0;
        const int32_t a = field(blk::kEdge, e, edge_at::kStart), b = field(blk::kEdge, p, edge_at::kEnd);
        if (a < 1 || b < 1 || a > table_count(blk::kVertex) || b > table_count(blk::kVertex)) return *flag = 1, 0;
      }
  }
  return 0;
}

int32_t isvefd(const int32_t* v, int32_t* status) {
  *status = 0;
  const char* tag = "ISVEFD  ";
  if (outside(status, tag)) return 1;
  if (*v < 1 || *v > table_count(blk::kVolume)) return kov::fail(status, kNoElement, 1, tag);
  std::vector<int32_t> faces;
  if (!faces_of_volume(*v, &faces)) return kov::fail(status, kRefused, 2, tag);
  for (int32_t f : faces) {
    std::vector<std::vector<int32_t>> loops;
    if (!edges_of_face(f, &loops) || loops.empty()) return kov::fail(status, kRefused, 3, tag);
  }
  return 0;
}

int32_t frxmaj(const int32_t* element_, int32_t* status) {
  // The volumes of this library keep no frontier records to update.
  *status = 0;
  if (look_element(*element_) == nullptr) return kov::fail(status, kNoElement, 1, "FRXMAJ  ");
  return 0;
}

int32_t toppsv(const int32_t* record, const int32_t*, int32_t* status) {
  // Nothing of a volume's saved state is kept apart here.
  *status = 0;
  if (look_element(*record) == nullptr) return kov::fail(status, kNoElement, 1, "TOPPSV  ");
  return 0;
}

int32_t tstvol(const int32_t* element_, const int32_t*, int32_t* answer, int32_t* status) {
  *status = 0;
  *answer = 0;
  if (type_of(*element_) != kVolume) return kov::fail(status, look_element(*element_) ? kRefused : kNoElement, 1, "TSTVOL  ");
  const int32_t mode = 0;
  return vorvol(&mode, element_, answer, status);
}

