// The corner faces of a cross corner: a fillet face whose boundary the
// host's computation gives is made with its loop in the tables, so that the
// corner builder can cut and link it. The curves of the boundary are the
// host's (scripted); the records, rings and links are this library's.
#include <cstring>

#include "kov/fail.h"
#include "kov/lxsyscomd.h"
#include "kovtopology.h"
#include "topo_features_internal.h"
#include "topo_internal.h"
#include "toposcript.h"

using namespace kov::topo;
namespace blk = kov::topo::block;

namespace {

constexpr int32_t kLoopEdges = 4;
constexpr int16_t kCutMark = -7, kSideMark = 7, kFilletEdge = 6;
constexpr int32_t kEdgeStateWord = 70;  // 16-bit: 6 on an edge a fillet made
constexpr int32_t kFaceLoopLink = 24;   // the loop a face's boundary edges lie in

bool in_table(int32_t kind, int32_t k) { return k >= 1 && k <= table_count(kind); }

void set_count(int32_t kind, int32_t n) {
  kov::store<int32_t>(topolo, static_cast<std::size_t>(blk::descriptor(kind, 3)), n);
}

void clear_record(int32_t kind, int32_t k) {
  std::memset(record_bytes(kind, k), 0, static_cast<std::size_t>(blk::kRecordBytes[kind - 1]));
}

}  // namespace

int32_t kov::topo::corner_face_loop(int32_t face, const int32_t* contact, int32_t support, int32_t* status) {
  *status = 0;
  Answer a;
  next_answer("isfcft", &a);
  if (a.status != 0 || a.result != 0) {
    // The host refused the face: the record goes again.
    set_count(blk::kFace, face - 1);
    *status = a.status;
    return a.result != 0 ? a.result : 1;
  }
  const int32_t n = 3, kinds[3] = {blk::kEdge, blk::kVertex, blk::kLoop}, extra[3] = {kLoopEdges, 2 * kLoopEdges, 1};
  if (istall(&n, kinds, extra, status) != 0) {
    set_count(blk::kFace, face - 1);
    return kov::fail(status, kNoRoom, 4, "ISFCFT  ");
  }
  const int32_t e0 = table_count(blk::kEdge) + 1, v0 = table_count(blk::kVertex) + 1, l = table_count(blk::kLoop) + 1;
  set_count(blk::kEdge, e0 + kLoopEdges - 1);
  set_count(blk::kVertex, v0 + 2 * kLoopEdges - 1);
  set_count(blk::kLoop, l);
  clear_record(blk::kLoop, l);
  set_record_word(blk::kLoop, l, loop_at::kFace, face);
  set_record_word(blk::kLoop, l, loop_at::kEdge, e0);
  set_record_word(blk::kLoop, l, loop_at::kSense, 1);
  set_record_word(blk::kFace, face, face_at::kLoop, l);
  set_record_word(blk::kFace, face, kFaceLoopLink, l);
  // The loop: the side along the first face, the cut, the side along the
  // second face, the side that closes the corner.
  for (int32_t k = 0; k < kLoopEdges; ++k) {
    const int32_t e = e0 + k;
    clear_record(blk::kEdge, e);
    unsigned char* r = record_bytes(blk::kEdge, e);
    kov::store<int32_t>(r, edge_at::kSupport, support);
    kov::store<int32_t>(r, edge_at::kPartner, e);
    kov::store<int32_t>(r, edge_at::kPrevious, e0 + (k + kLoopEdges - 1) % kLoopEdges);
    kov::store<int32_t>(r, edge_at::kNext, e0 + (k + 1) % kLoopEdges);
    kov::store<int32_t>(r, edge_at::kFace, face);
    kov::store<int32_t>(r, edge_at::kLoop, l);
    kov::store<int32_t>(r, edge_at::kCurve, k < static_cast<int32_t>(a.integers.size()) ? a.integers[k] : 0);
    kov::store<int32_t>(r, edge_at::kStart, v0 + 2 * k);
    kov::store<int32_t>(r, edge_at::kEnd, v0 + 2 * k + 1);
    kov::store<int16_t>(r, edge_at::kSense, 1);
    kov::store<int16_t>(r, edge_at::kMark, k == 1 ? kCutMark : k == 3 ? kSideMark : 0);
    kov::store<int16_t>(r, kEdgeStateWord, kFilletEdge);
    for (int32_t end = 0; end < 2; ++end) {
      const int32_t v = v0 + 2 * k + end;
      clear_record(blk::kVertex, v);
      set_record_word(blk::kVertex, v, vertex_at::kEdge, e);
      set_record_word(blk::kVertex, v, vertex_at::kRing, v);
    }
  }
  // The corners of the loop: the end of each edge and the start of the next
  // are one point.
  for (int32_t k = 0; k < kLoopEdges; ++k) {
    const int32_t end = v0 + 2 * k + 1, start = v0 + 2 * ((k + 1) % kLoopEdges);
    if (isbchs(&end, &start, status) != 0) return 1;
  }
  // The sides along the two faces take the contact edges as partners; a
  // contact edge runs the other way, so its start is at the side's end.
  for (int32_t side = 0; side < 2; ++side) {
    const int32_t e = e0 + 2 * side, c = contact[side];
    if (!in_table(blk::kEdge, c)) continue;
    set_record_word(blk::kEdge, e, edge_at::kPartner, c);
    set_record_word(blk::kEdge, c, edge_at::kPartner, e);
    const int32_t ends[2][2] = {{record_word(blk::kEdge, e, edge_at::kStart), record_word(blk::kEdge, c, edge_at::kEnd)},
                                {record_word(blk::kEdge, e, edge_at::kEnd), record_word(blk::kEdge, c, edge_at::kStart)}};
    for (const auto& pair : ends)
      if (in_table(blk::kVertex, pair[1]) && isbchs(&pair[0], &pair[1], status) != 0) return 1;
  }
  return 0;
}
