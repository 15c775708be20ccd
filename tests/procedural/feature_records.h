// Lookups in the topology work block the fillet routines load: the face
// record of a face (by identifier) and the edge record between two faces;
// the journal's error code.
#pragma once

#include <cstdint>

#include "features_internal.h"
#include "kovfixtures.h"
#include "kovtopology.h"
#include "toposcript.h"

namespace kov::test {

// The start of a fillet test on a model: the tolerances the fillet runs
// with, the stand-in's script and its log of the fillet calls forgotten.
inline void start_fillet_test(kov::fx::Model& m) {
  m.tolerance_set({1e-6, 1e-7, 1e6, 1e-6, 1e-3, 0, 0, 0, 0, 0, 0, 1e-12});
  kov::topo::clear_script();
  kov::topo::fillet_calls().clear();
}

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

// The journal's error code (0: none), and the error record cleared.
inline int32_t journal_code() {
  int32_t code = 0, value = 0, count = 0, list[16] = {}, status = 0;
  double reals[3] = {};
  char text[35];
  isterr(&code, text, &value, reals, &count, list, &status, 35);
  return code;
}
inline void clear_journal_error() {
  const int32_t zero = 0, none[1] = {};
  const double reals[3] = {};
  int32_t status = 0;
  isterw(&zero, &zero, &zero, reals, &zero, none, &status);
}

}  // namespace kov::test
