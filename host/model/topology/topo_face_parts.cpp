// The curves the edges of a generated solid run along in the parameters of
// its faces' supports: one for each face an edge bounds, kept as a son of
// the edge (type 249 on that face's support), as the host's face builders
// leave edges. The mass properties read a face's edges through them.
#include <vector>

#include "cdbtable.h"
#include "kovcdbentity.h"
#include "kovtopology.h"
#include "topo_internal.h"
#include "toporecords.h"

namespace kov::topo {

namespace {

constexpr int32_t kFaceCurveType = 249;  // a curve in the parameters of its support
constexpr int32_t kPlaneType = 4;

// Whether the edge has a son of type 249 on the support already.
bool has_curve_on(int32_t edge, int32_t support) {
  for (int32_t c : sons_with(edge, 0))
    if (type_of(c) == kFaceCurveType && support_of(c) == support) return true;
  return false;
}

}  // namespace

void give_face_curves(int32_t volume) {
  // An open volume (of a skin's faces) has no mass properties: its faces,
  // often the caller's own, are left as they are.
  const kov::cdb::Element* v = element(volume);
  if (v == nullptr || v->type != kVolume || v->subtype == kOpenVolume) return;
  for (int32_t f : sons_with(volume, kFaceLink)) {
    const int32_t support = support_of(f);
    if (support == 0 || type_of(support) != kPlaneType) continue;
    for (int32_t e : sons_with(f, kEdgeLink)) {
      if (type_of(e) != kLineEdge || has_curve_on(e, support)) continue;
      // A curve that could not be made is left out: that face's edge then
      // has no curve on its support, which its reader sees.
      std::vector<int32_t> made;
      if (!attach_plane_curve(e, support, &made))
        for (int32_t c : made) {
          int32_t st = 0, n = c;
          if (element(n) != nullptr) mbueff(&n, &st);
        }
    }
  }
}

}  // namespace kov::topo
