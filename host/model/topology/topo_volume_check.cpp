// The validity of a volume of the loaded topology (`isvvol`): the faces of
// its shells closed by their edge uses, each use run the other way by its
// partner (on another face, or on the same face across a seam), every loop
// running on from one use's end to the next one's start and back, and, for
// a volume that names its element, its faces turned outward and its planar
// faces running their loops their own way round.
#include <cstdint>
#include <vector>

#include "kov/fail.h"
#include "kovtopology.h"
#include "topo_features_internal.h"
#include "topo_internal.h"

using namespace kov::topo;
namespace blk = kov::topo::block;

namespace {

constexpr const char* kTag = "ISVVOL  ";

bool in_table(int32_t kind, int32_t k) { return k >= 1 && k <= table_count(kind); }
int32_t word(int32_t kind, int32_t k, int32_t at) { return record_word(kind, k, at); }
int16_t half(int32_t kind, int32_t k, int32_t at) {
  return kov::load<int16_t>(record_bytes(kind, k), static_cast<std::size_t>(at));
}

// Two vertex records stand for one vertex: the same record, one ring, or
// one point element.
bool same_vertex(int32_t a, int32_t b) {
  if (!in_table(blk::kVertex, a) || !in_table(blk::kVertex, b)) return false;
  if (a == b || same_point(a, b)) return true;
  const int32_t p = word(blk::kVertex, a, vertex_at::kPoint);
  return p != 0 && p == word(blk::kVertex, b, vertex_at::kPoint);
}

// Whether volume record r is closed and consistent. Every link is checked
// against its table before it is followed, and no record is walked twice,
// so that a broken table answers "not valid" rather than looping.
bool closed_and_consistent(int32_t r) {
  std::vector<char> shell_seen(static_cast<std::size_t>(table_count(blk::kShell)) + 1, 0);
  std::vector<char> face_seen(static_cast<std::size_t>(table_count(blk::kFace)) + 1, 0);
  std::vector<char> loop_seen(static_cast<std::size_t>(table_count(blk::kLoop)) + 1, 0);
  std::vector<char> in_volume(static_cast<std::size_t>(table_count(blk::kEdge)) + 1, 0);
  std::vector<int32_t> faces, uses;
  for (int32_t s = word(blk::kVolume, r, volume_at::kShell); s != 0; s = word(blk::kShell, s, shell_at::kNext)) {
    if (!in_table(blk::kShell, s) || shell_seen[static_cast<std::size_t>(s)] != 0 ||
        word(blk::kShell, s, shell_at::kVolume) != r)
      return false;
    shell_seen[static_cast<std::size_t>(s)] = 1;
    for (int32_t f = word(blk::kShell, s, shell_at::kFace); f != 0; f = word(blk::kFace, f, face_at::kNext)) {
      if (!in_table(blk::kFace, f) || face_seen[static_cast<std::size_t>(f)] != 0 ||
          word(blk::kFace, f, face_at::kShell) != s)
        return false;
      face_seen[static_cast<std::size_t>(f)] = 1;
      faces.push_back(f);
    }
  }
  // A volume without faces encloses nothing.
  if (faces.empty()) return false;
  for (int32_t f : faces) {
    int32_t l = word(blk::kFace, f, face_at::kLoop);
    if (l == 0) return false;  // a face without a loop
    for (; l != 0; l = word(blk::kLoop, l, loop_at::kNext)) {
      if (!in_table(blk::kLoop, l) || loop_seen[static_cast<std::size_t>(l)] != 0 ||
          word(blk::kLoop, l, loop_at::kFace) != f)
        return false;
      loop_seen[static_cast<std::size_t>(l)] = 1;
      const int32_t first = word(blk::kLoop, l, loop_at::kEdge);
      int32_t e = first;
      do {
        if (!in_table(blk::kEdge, e) || in_volume[static_cast<std::size_t>(e)] != 0 ||
            word(blk::kEdge, e, edge_at::kLoop) != l || word(blk::kEdge, e, edge_at::kFace) != f)
          return false;
        in_volume[static_cast<std::size_t>(e)] = 1;
        uses.push_back(e);
        const int32_t next = word(blk::kEdge, e, edge_at::kNext);
        // The loop runs on: the next use starts where this one ends.
        if (!in_table(blk::kEdge, next) || word(blk::kEdge, next, edge_at::kPrevious) != e ||
            !same_vertex(word(blk::kEdge, e, edge_at::kEnd), word(blk::kEdge, next, edge_at::kStart)))
          return false;
        e = next;
      } while (e != first);
    }
  }
  // Closed and consistent: every use has a partner among the volume's
  // uses that names it back and runs the same edge the other way.
  for (int32_t e : uses) {
    const int32_t p = word(blk::kEdge, e, edge_at::kPartner);
    if (!in_table(blk::kEdge, p) || p == e || in_volume[static_cast<std::size_t>(p)] == 0 ||
        word(blk::kEdge, p, edge_at::kPartner) != e)
      return false;
    const int32_t a = word(blk::kEdge, e, edge_at::kId), b = word(blk::kEdge, p, edge_at::kId);
    if (a != 0 && b != 0) {
      const int16_t sa = half(blk::kEdge, e, edge_at::kSense), sb = half(blk::kEdge, p, edge_at::kSense);
      if (a != b || sa == 0 || sa != -sb) return false;
    } else if (!same_vertex(word(blk::kEdge, e, edge_at::kStart), word(blk::kEdge, p, edge_at::kEnd)) ||
               !same_vertex(word(blk::kEdge, e, edge_at::kEnd), word(blk::kEdge, p, edge_at::kStart))) {
      // Uses an operation made without their edge yet: by their ends.
      return false;
    }
  }
  return true;
}

// Whether every face of a volume element that lies on a plane runs its
// outer loops counter-clockwise around its own normal (the plane's, times
// its orientation), enclosing some area, and, bounded by lines, has no two
// edges that cross: a rebuild that moved a face's points past one another
// (a draft that leans the sides of a prism in past its top) keeps the
// loops and turns or crosses them. Faces whose edges cannot be sampled are
// not judged.
bool planar_faces_run_their_way(int32_t volume) {
  const double tol = tolerance();
  for (int32_t f : sons_with(volume, kFaceLink)) {
    bool judged = false;
    if (planar_edges_cross(f, &judged)) return false;
    P3 n{};
    if (!plane_normal(support_of(f), &n)) continue;
    FaceRecord rec;
    std::vector<int32_t> edges;
    if (!read_face(f, &rec, &edges)) return false;
    bool sampled = true;
    for (int32_t e : edges) {
      std::vector<P3> pts;
      sampled = sampled && samples(e, &pts) && !pts.empty();
    }
    if (!sampled) continue;
    std::size_t at = 0;
    for (std::size_t j = 0; j < rec.counts.size(); ++j) {
      const auto first = static_cast<std::ptrdiff_t>(at), count = static_cast<std::ptrdiff_t>(rec.counts[j]);
      at += static_cast<std::size_t>(rec.counts[j]);
      if ((rec.flags[j] & 1) != 0) continue;  // a hole runs the other way
      const std::vector<int32_t> loop(edges.begin() + first, edges.begin() + first + count);
      const std::vector<int16_t> senses(rec.senses.begin() + first, rec.senses.begin() + first + count);
      if (rec.orientation * dot(loop_normal(loop, senses), n) <= tol * tol) return false;
    }
  }
  return true;
}

}  // namespace

int32_t kov::topo::check_loaded_volume(int32_t number, int32_t* answer, int32_t* status) {
  *status = 0;
  *answer = 0;
  if (!journal_is_open()) return kov::fail(status, kNoElement, 1, kTag);
  // One element is loaded at a time, as volume record 1 of the tables: a
  // journal number is made current and names that record; another number
  // names a volume record an operation added to the tables.
  int32_t r = number;
  if (journal_has(number)) {
    if (!ensure_current(number)) return kov::fail(status, kRefused, 3, kTag);
    r = 1;
  }
  if (!in_table(blk::kVolume, r)) return kov::fail(status, kNoElement, 2, kTag);
  if (!closed_and_consistent(r)) {
    *answer = 1;
    return 0;
  }
  // Closed and consistent; a volume element must also look outward.
  int32_t v = number_of_id(record_word(blk::kVolume, r, volume_at::kId));
  if (v != 0 && type_of(v) == kVolume) {
    const int32_t mode = 0;
    int32_t turned = 0, st = 0;
    if (vorvol(&mode, &v, &turned, &st) != 0) return kov::fail(status, st, 4, kTag);
    *answer = turned != 0 ? turned : planar_faces_run_their_way(v) ? 0 : 1;
  }
  return 0;
}
