// The per-kind slot tables of the face draft: for each kind of topology
// table of `topolo`, a work table on `data` divided into slots of one
// 4-byte element per record of that kind, opened and freed by isaini, a
// new slot given by isanew.
#include <cstring>

#include "draft_internal.h"
#include "kov/fail.h"
#include "kovfeatures.h"
#include "kovlxsystem.h"
#include "kovmaths_tables.h"

using namespace kov::feat;

namespace {

constexpr int32_t kKinds = 7, kSlots = 10;
const char* const kTag = "ISTDE3;";

struct Kind {
  int32_t d[5] = {0, 0, 0, 0, wt::kIntegers};
  int32_t starts[kSlots] = {};  // positions in `data` in 4-byte words from 1 (0: free)
};
Kind g_kinds[kKinds];

// The record counts of `topolo` the kinds map to: 1 supports, 2 edges,
// 3 vertices, 4 loops, 5 faces, 6 shells, 7 volumes.
constexpr int32_t kTables[kKinds] = {blk::kSupport, blk::kEdge, blk::kVertex, blk::kLoop,
                                     blk::kFace,    blk::kShell, blk::kVolume};

int32_t failed(int32_t* status, int32_t step) {
  *status = 1;
  kov::feat::draft::trace_text(step * 1000 + 1, kTag);
  return 1;
}

unsigned char* data_word(int32_t position) {
  return kov::byte_at(data, 4 * static_cast<std::ptrdiff_t>(position - 1));
}

}  // namespace

namespace kov::feat::draft {

void trace_text(int32_t code, const char* text) { bftier(&code, text, static_cast<int32_t>(std::strlen(text))); }

int32_t slot_word(int32_t kind, int32_t slot, int32_t k) {
  return kov::load<int32_t>(data_word(g_kinds[kind - 1].starts[slot - 1] + k - 1), 0);
}
void set_slot_word(int32_t kind, int32_t slot, int32_t k, int32_t v) {
  kov::store<int32_t>(data_word(g_kinds[kind - 1].starts[slot - 1] + k - 1), 0, v);
}

}  // namespace kov::feat::draft

int32_t isaini(const int32_t* mode, int32_t* status) {
  *status = 0;
  if (*mode == 1) {
    for (Kind& k : g_kinds) k = Kind{};
    return 0;
  }
  if (*mode != 0) return failed(status, 1);
  for (Kind& k : g_kinds) {
    if (k.d[wt::kHandle] != 0) detes(&k.d[wt::kHandle]);
    k.d[wt::kPosition] = k.d[wt::kCapacity] = k.d[wt::kCount] = 0;
    std::memset(k.starts, 0, sizeof k.starts);
  }
  return 0;
}

int32_t isanew(const int32_t* kind, int32_t* slot, int32_t* status) {
  *status = 0;
  if (*kind < 1 || *kind > kKinds) return failed(status, 1);
  Kind& k = g_kinds[*kind - 1];
  // The first free slot; all ten taken refuses the request.
  int32_t j = 0;
  while (j < kSlots && k.starts[j] != 0) ++j;
  if (j == kSlots) return failed(status, 1);
  const int32_t n = count_of(kTables[*kind - 1]);
  int32_t& e = k.d[wt::kCount];
  if (k.d[wt::kCapacity] < e + n) {
    const int32_t before = k.d[wt::kPosition], want = e + n;
    int32_t st = 0;
    if (sorall(data, k.d, &want, &n, &st) != 0) return failed(status, 2);
    for (int32_t s = 0; s < j; ++s) k.starts[s] += k.d[wt::kPosition] - before;
  }
  k.starts[j] = j == 0 ? k.d[wt::kPosition] + 1 : k.starts[j - 1] + n;
  e += n;
  if (n > 0) std::memset(data_word(k.starts[j]), 0, 4u * static_cast<std::size_t>(n));
  *slot = j + 1;
  return 0;
}
