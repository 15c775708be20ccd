// The thickened-face check of the shell: after the journal's check, the
// faces of a one-layer result that were moved, and the faces around them,
// are verified once more with their volumes.
#include <cstring>
#include <cstdlib>

#include "kov/fail.h"
#include "kovfeatures.h"
#include "kovtopology.h"
#include "kovtopology_shell.h"
#include "shell_internal.h"

using namespace kov::feat;
namespace sh = kov::feat::shell;

namespace {
constexpr int32_t kBadTopology = 161;
constexpr int32_t kOneLayerShell = 28;
}  // namespace

int32_t isthkv(const int32_t* faces, const int32_t* layers, const int32_t* per_face, int32_t* marked,
               int32_t* status) {
  *status = 0;
  *marked = 0;
  const char* tag = "ISTHKV; ";
  // The walk below compares against layer 1 alone, so any other number of layers is refused, as is
  // an empty solid.
  if (*layers != 1 || *faces <= 0) return kov::fail(status, kBadTopology, 1, tag);
  const int32_t nf = count_of(blk::kFace), ne = count_of(blk::kEdge);
  // Old marks have to go first, because the counting below ignores a face that is already marked.
  for (int32_t f = 1; f <= nf; ++f) put<int16_t>(blk::kFace, f, face_at::kMark, 0);
  auto mark = [&](int32_t f) {
    if (f < 1 || f > nf || get<int16_t>(blk::kFace, f, face_at::kMark) != 0) return;
    put<int16_t>(blk::kFace, f, face_at::kMark, 1);
    ++*marked;
  };
  for (int32_t f = *faces + 1; f <= nf; ++f) {
    const int32_t kind = 6, zero = 0;
    int32_t unique = 1;
    const int32_t o = shlcnv(&kind, &f, &zero, &zero, &unique);
    if (o == 0 || unique == 0) return kov::fail(status, kBadTopology, 2, tag);
    // A face is passed over when its original in the solid has no thickness in layer 1, or when it
    // is no longer in use.
    if (sh::per_face(per_face, *faces, 1, o, sh::kThickness) <= 0 || get(blk::kFace, f, face_at::kNext) < 0) continue;
    mark(f);
    int32_t loop = 0, edge = 0, steps = 0;
    for (int32_t previous = 0; isblva(&f, &loop, &previous, &edge) == 0; previous = edge) {
      // A face can't have more edges than the whole table, so a longer walk means a damaged loop.
      if (++steps > ne) return kov::fail(status, kBadTopology, 3, tag);
      const int32_t p = get(blk::kEdge, edge, edge_at::kPartner);
      if (p >= 1 && p <= ne) mark(get(blk::kEdge, p, edge_at::kFace));
    }
  }
  return 0;
}

int32_t shlvfd(const int32_t* operation, const int32_t* faces, const int32_t* layers, const int32_t* per_face,
               int32_t* status) {
  *status = 0;
  if (std::abs(*operation) != kOneLayerShell) return 0;
  int32_t marked = 0;
  // A failed marking is reported, but the return value stays 0. The reason is left in status,
  // which a caller has to read separately.
  if (isthkv(faces, layers, per_face, &marked, status) != 0) {
    const int32_t one = 1;
    bftier(&one, "SHLVFD;", 7);
    return 0;
  }
  // With no face marked there is nothing to verify, and the volumes are left alone.
  if (marked <= 0) return 0;
  for (int32_t v = 1; v <= count_of(blk::kVolume); ++v) {
    if (get(blk::kVolume, v, volume_at::kId) <= 0) continue;
    if (isvefd(&v, status) != 0) {
      const int32_t two = 2;
      bftier(&two, "SHLVFD;", 7);
      return 0;
    }
  }
  return 0;
}
