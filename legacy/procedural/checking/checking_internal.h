// Walks over the faces of a mathematical block, shared by the shell and
// mass-property routines.
#pragma once

#include <cstdint>
#include <vector>

#include "kov/polyblock.h"

namespace kov::chk {

// Units of every face record, in block order, and for each its sub-volume's
// unit.
struct FaceList {
  std::vector<int32_t> face, subvolume;
};

inline FaceList faces_of(const kov::pb::Block& b) {
  FaceList out;
  int32_t p = b.first_subvolume_unit();
  for (int32_t s = 0; s < b.ns(); ++s) {
    int32_t f = p + kov::pb::kSvFirstFaceUnit - 1;
    for (int32_t m = 0; m < b.sv_faces(p); ++m) {
      out.face.push_back(f);
      out.subvolume.push_back(p);
      f += b.fa_length(f);
    }
    p += b.sv_length(p);
  }
  return out;
}

// The bar numbers of each domain of the face at unit f, as stored.
inline std::vector<std::vector<int32_t>> domains_of(const kov::pb::Block& b, int32_t f) {
  std::vector<std::vector<int32_t>> out;
  int32_t w = kov::pb::kFaFirstDomainWord;
  for (int32_t d = 0; d < b.fa_domains(f); ++d) {
    const int32_t c = b.word(f, w);
    std::vector<int32_t> bars;
    for (int32_t k = 1; k <= c; ++k) bars.push_back(b.word(f, w + k));
    out.push_back(bars);
    w += c + 1;
  }
  return out;
}

}  // namespace kov::chk
