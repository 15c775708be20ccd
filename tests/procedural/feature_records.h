// Lookups in the topology work block the fillet routines load: the face
// record of a face (by identifier) and the edge record between two faces.
#pragma once

#include <cstdint>

#include "features_internal.h"

namespace kov::test {

// The face record whose face has this identifier; 0 when none.
inline int32_t face_record_of(int32_t id) {
  namespace feat = kov::feat;
  for (int32_t f = 1; f <= feat::count_of(feat::blk::kFace); ++f)
    if (feat::get(feat::blk::kFace, f, feat::face_at::kId) == id) return f;
  return 0;
}

// The edge record of face record f whose partner lies on face record g; 0
// when none.
inline int32_t edge_between(int32_t f, int32_t g) {
  namespace feat = kov::feat;
  for (int32_t e = 1; e <= feat::count_of(feat::blk::kEdge); ++e) {
    const int32_t p = feat::get(feat::blk::kEdge, e, feat::edge_at::kPartner);
    if (feat::get(feat::blk::kEdge, e, feat::edge_at::kFace) == f &&
        feat::get(feat::blk::kEdge, p, feat::edge_at::kFace) == g)
      return e;
  }
  return 0;
}

}  // namespace kov::test
