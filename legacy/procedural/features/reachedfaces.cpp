// The faces that a face draft reaches (ytfrdr): the faces named by the
// caller, those that the topology library adds to them, and every face
// that the relimitation curves of the draft reach from the named faces,
// found by the relimitation's search of reached faces over a temporary
// skin of the faces, without building any surface.
#include <algorithm>
#include <vector>

#include "draft_internal.h"
#include "kovcdbentity.h"
#include "kovfeatures.h"
#include "kovlxgutil.h"
#include "kovlxsystem.h"
#include "kovmaths_tables.h"
#include "kovtopology.h"
#include "kovtopology_relimitation.h"

using namespace kov::feat;
using kov::feat::draft::trace_text;

namespace {
constexpr int32_t kNoRoom = 36, kBadFace = 256, kNoSkin = 413;
}

int32_t ytfrdr(const int32_t* option, const int32_t* solid, const double* block, const int32_t* count,
               const int32_t* faces, void* base, int32_t* descriptor, int32_t* status) {
  *status = 0;
  OwnTable list{wt::kIntegers}, zeros{wt::kIntegers}, records{wt::kIntegers};
  int32_t step = 0, skin = 0;
  auto end = [&]() {
    if (skin != 0) {
      int32_t st = 0;
      soxeff(&skin, &st);
    }
    if (step != 0 || *status != 0) {
      trace_text(*status * 100 + step, "YTFRDR ");
      return 1;
    }
    return 0;
  };
  auto fail = [&](int32_t s, int32_t st) {
    step = s;
    if (st != 0) *status = st;
    return end();
  };
  if (descriptor[wt::kHandle] == 0) descriptor[wt::kCapacity] = 0, descriptor[wt::kKind] = wt::kIntegers;
  // 1. The solid and its faces.
  int32_t element = 0, nf = 0;
  if (giucnz(solid, &element, status) != 0) return fail(1, 0);
  lectp0(&element, &nf);
  if (*count < 0 || nf < *count) return fail(2, kBadFace);
  // 2. The face list that the relimitation rewrites, the zeros of the skin
  // and the result table, each with room for all faces.
  {
    const int32_t room = nf + 1, extra = 10;
    int32_t st = 0;
    if (sorall(data, list.d, &room, &extra, &st) != 0 || sorall(data, zeros.d, &room, &extra, &st) != 0)
      return fail(3, kNoRoom);
    for (int32_t k = 1; k <= room; ++k) set_int_at(data, list.d, k, k <= *count ? faces[k - 1] : 0), set_int_at(data, zeros.d, k, 0);
    list.d[wt::kCount] = zeros.d[wt::kCount] = room;
    if (descriptor[wt::kCapacity] < room && sorall(base, descriptor, &room, &extra, &st) != 0) return fail(4, kNoRoom);
    for (int32_t k = 1; k <= *count; ++k) set_int_at(base, descriptor, k, faces[k - 1]);
    descriptor[wt::kCount] = *count;
  }
  // 3. The faces the topology library adds.
  if (ytfrvi(solid, count, faces, base, descriptor, status) != 0) return fail(1, 0);
  // 4. A temporary skin of the result's faces, oriented as the first.
  const int32_t n = descriptor[wt::kCount];
  if (n < 1) return fail(2, kBadFace);
  std::vector<int32_t> elements(static_cast<std::size_t>(n) + 1, 0);
  for (int32_t k = 1; k <= n; ++k) {
    int32_t id = int_at(base, descriptor, k), face = 0, at = 0;
    if (giucnz(&id, &face, status) != 0) return fail(1, 0);
    const int32_t zero = 0;
    lecnup(&element, &face, &zero, &at);
    if (at < 1) return fail(2, kBadFace);
    elements[static_cast<std::size_t>(k - 1)] = face;
  }
  int32_t orientation = 0;
  {
    const int32_t zero = 0;
    int32_t at = 0, shell = 0;
    lecnup(&element, &elements[0], &zero, &at);
    if (klborn(&element, &at, &orientation, &shell, status) != 0) return fail(2, kBadFace);
  }
  {
    int32_t made = 0, n2 = n;
    const std::vector<int32_t> z = ints_of(zeros);
    if (creski(&n2, elements.data(), z.data(), &orientation, &made, status) != 0) return fail(6, kNoSkin);
    if (giurec(&made, &skin, status) != 0) {
      int32_t st = 0;
      mbueff(&made, &st);
      return fail(6, kNoSkin);
    }
  }
  // 5. The relimitation's search of reached faces.
  double copy[6];
  std::copy(block, block + 6, copy);
  copy[3] = 90.0 - copy[3];
  const double box[6] = {};
  const int32_t pair[2] = {0, 0}, mode = *option == 2 ? -2 : -1;
  int32_t searched = *count, found = 0, stop = 0;
  int32_t* reached = reinterpret_cast<int32_t*>(kov::byte_at(data, 4 * static_cast<std::ptrdiff_t>(list.d[wt::kPosition])));
  if (todrla(&mode, &skin, &searched, reached, copy, box, pair, solid, &found, data, records.d, &stop, status) != 0)
    return fail(5, 0);
  // 6. The reached faces that are not in the result yet, in order.
  for (int32_t k = 1; k <= searched; ++k) {
    const int32_t f = int_at(data, list.d, k);
    bool known = f == 0;
    for (int32_t q = 1; q <= descriptor[wt::kCount] && !known; ++q) known = int_at(base, descriptor, q) == f;
    if (known) continue;
    const int32_t want = descriptor[wt::kCount] + 1, extra = 10;
    int32_t st = 0;
    if (descriptor[wt::kCapacity] < want && sorall(base, descriptor, &want, &extra, &st) != 0) return fail(4, kNoRoom);
    set_int_at(base, descriptor, want, f);
    descriptor[wt::kCount] = want;
  }
  return end();
}
