// What the shell's side faces ask of the topology library: a loop moved to
// another face, a loop taken out, and (not served) the connecting edges of
// a run and the assembly of a side face's boundary from them.
#include "kov/fail.h"
#include "kov/legacy.h"
#include "kovtopology_shell.h"
#include "topo_internal.h"

using namespace kov::topo;

namespace {

namespace blk = kov::topo::block;

template <typename T = int32_t>
T rec(int32_t kind, int32_t k, int32_t at) {
  return kov::load<T>(record_bytes(kind, k), static_cast<std::size_t>(at));
}
template <typename T = int32_t>
void set_rec(int32_t kind, int32_t k, int32_t at, T v) {
  kov::store<T>(record_bytes(kind, k), static_cast<std::size_t>(at), v);
}
bool in(int32_t kind, int32_t k) { return k >= 1 && k <= table_count(kind); }

// Takes loop l out of its face's chain of loops; false on a broken chain.
bool unlink_loop(int32_t l) {
  const int32_t f = rec(blk::kLoop, l, loop_at::kFace);
  if (!in(blk::kFace, f)) return true;
  int32_t at = rec(blk::kFace, f, face_at::kLoop);
  if (at == l) {
    set_rec(blk::kFace, f, face_at::kLoop, rec(blk::kLoop, l, loop_at::kNext));
    return true;
  }
  for (int32_t g = 0; in(blk::kLoop, at) && ++g <= table_count(blk::kLoop); at = rec(blk::kLoop, at, loop_at::kNext))
    if (rec(blk::kLoop, at, loop_at::kNext) == l) {
      set_rec(blk::kLoop, at, loop_at::kNext, rec(blk::kLoop, l, loop_at::kNext));
      return true;
    }
  return false;
}

// Applies fn to every edge of loop l; false on a broken loop.
template <typename Fn>
bool each_edge(int32_t l, Fn fn) {
  const int32_t first = rec(blk::kLoop, l, loop_at::kEdge), ne = table_count(blk::kEdge);
  for (int32_t e = first, g = 0;;) {
    if (!in(blk::kEdge, e) || ++g > ne) return false;
    const int32_t next = rec(blk::kEdge, e, edge_at::kNext);
    fn(e);
    e = next;
    if (e == first) return true;
  }
}

}  // namespace

int32_t isbclf(const int32_t* loop, const int32_t* face, int32_t* status) {
  *status = 0;
  const char* tag = "ISBCLF  ";
  if (!in(blk::kLoop, *loop) || !in(blk::kFace, *face)) return kov::fail(status, kNoElement, 1, tag);
  if (!unlink_loop(*loop)) return kov::fail(status, kRefused, 2, tag);
  // Last in the new face's chain.
  set_rec(blk::kLoop, *loop, loop_at::kNext, 0);
  int32_t at = rec(blk::kFace, *face, face_at::kLoop);
  if (at == 0) {
    set_rec(blk::kFace, *face, face_at::kLoop, *loop);
  } else {
    for (int32_t g = 0; rec(blk::kLoop, at, loop_at::kNext) != 0; at = rec(blk::kLoop, at, loop_at::kNext))
      if (!in(blk::kLoop, rec(blk::kLoop, at, loop_at::kNext)) || ++g > table_count(blk::kLoop))
        return kov::fail(status, kRefused, 2, tag);
    set_rec(blk::kLoop, at, loop_at::kNext, *loop);
  }
  set_rec(blk::kLoop, *loop, loop_at::kFace, *face);
  if (!each_edge(*loop, [&](int32_t e) { set_rec(blk::kEdge, e, edge_at::kFace, *face); }))
    return kov::fail(status, kRefused, 3, tag);
  return 0;
}

int32_t isbdlo(const int32_t* loop, int32_t* status) {
  *status = 0;
  const char* tag = "ISBDLO  ";
  if (!in(blk::kLoop, *loop)) return kov::fail(status, kNoElement, 1, tag);
  if (!unlink_loop(*loop)) return kov::fail(status, kRefused, 2, tag);
  // Its edges are dead: no next edge, no face.
  if (rec(blk::kLoop, *loop, loop_at::kEdge) != 0 && !each_edge(*loop, [](int32_t e) {
        set_rec(blk::kEdge, e, edge_at::kNext, 0);
        set_rec(blk::kEdge, e, edge_at::kFace, 0);
      }))
    return kov::fail(status, kRefused, 3, tag);
  set_rec(blk::kLoop, *loop, loop_at::kFace, 0);
  set_rec(blk::kLoop, *loop, loop_at::kNext, 0);
  set_rec(blk::kLoop, *loop, loop_at::kEdge, 0);
  return 0;
}

int32_t istcza(const int32_t*, const int32_t*, int32_t*, int32_t* edge, int32_t* status) {
  // A connecting edge between the two copies of a run: not served.
  *edge = 0;
  return kov::fail(status, kNotServed, 1, "ISTCZA  ");
}

int32_t isbcal(const int32_t*, const int32_t*, const int32_t*, int32_t* loops, int32_t* status) {
  // The boundary of a side face assembled from a run and its connecting
  // edges: not served.
  *loops = 0;
  return kov::fail(status, kNotServed, 1, "ISBCAL  ");
}
