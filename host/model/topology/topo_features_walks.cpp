// The walk over the edges of all faces of a volume record of the loaded
// topology, for the recovery of a failed fillet band.
#include <vector>

#include "kovtopology.h"
#include "topo_features_internal.h"
#include "topo_internal.h"
#include "toposcript.h"

using namespace kov::topo;
namespace blk = kov::topo::block;

namespace {

bool in(int32_t kind, int32_t k) { return k >= 1 && k <= table_count(kind); }

// The edge records of the volume record's faces, shell after shell, face
// after face, loop after loop, each loop from its first edge round.
std::vector<int32_t> edges_of_volume(int32_t volume) {
  std::vector<int32_t> out;
  if (!in(blk::kVolume, volume)) return out;
  const int32_t limit = table_count(blk::kEdge) + table_count(blk::kFace) + table_count(blk::kLoop) +
                        table_count(blk::kShell) + 4;
  int32_t steps = 0;
  for (int32_t s = record_word(blk::kVolume, volume, volume_at::kShell); in(blk::kShell, s) && ++steps < limit;
       s = record_word(blk::kShell, s, shell_at::kNext))
    for (int32_t f = record_word(blk::kShell, s, shell_at::kFace); in(blk::kFace, f) && ++steps < limit;
         f = record_word(blk::kFace, f, face_at::kNext))
      for (int32_t l = record_word(blk::kFace, f, face_at::kLoop); in(blk::kLoop, l) && ++steps < limit;
           l = record_word(blk::kLoop, l, loop_at::kNext)) {
        const int32_t first = record_word(blk::kLoop, l, loop_at::kEdge);
        for (int32_t e = first; in(blk::kEdge, e) && ++steps < limit;) {
          out.push_back(e);
          e = record_word(blk::kEdge, e, edge_at::kNext);
          if (e == first) break;
        }
      }
  return out;
}

}  // namespace

int32_t isblvo(const int32_t* band, int32_t*, const int32_t* previous, int32_t* edge) {
  fillet_calls()["isblvo"].push_back({*band, *previous});
  *edge = 0;
  // An answer a test queues is answered instead.
  if (has_answer("isblvo")) {
    int32_t status = 0;
    const int32_t r = scripted("isblvo", "ISBLVO  ", &status, {edge});
    return status != 0 ? 1 : r;
  }
  const std::vector<int32_t> edges = edges_of_volume(*band);
  std::size_t next = 0;
  if (*previous != 0) {
    while (next < edges.size() && edges[next] != *previous) ++next;
    ++next;
  }
  if (next >= edges.size()) return 1;
  *edge = edges[next];
  return 0;
}
