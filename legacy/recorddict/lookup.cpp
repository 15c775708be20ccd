// Lookup routines: each turns keys into the byte offset of its own table
// from the caller's array.
#include <cstring>

#include "wobgrpt.h"

namespace {

constexpr size_t kHeadWords = 12;  // 96-byte head

// Over 8 characters; a NUL in both ends the comparison as equal.
bool same_key(const char* a, const char* b) {
  for (int i = 0; i < 8; ++i) {
    if (a[i] != b[i]) return false;
    if (a[i] == '\0') return true;
  }
  return true;
}

int32_t lookup(const uint64_t* table, const int32_t* n, const char* keys, const void* base,
               int32_t* offsets) {
  if (*n <= 0) return 0;
  uint32_t units;
  std::memcpy(&units, reinterpret_cast<const char*>(table) + 20, 4);
  const char* entry_key = reinterpret_cast<const char*>(table + kHeadWords + units);
  // Distance computed on integers: base and table are unrelated objects.
  int64_t distance = int64_t(reinterpret_cast<uintptr_t>(table)) -
                     int64_t(reinterpret_cast<uintptr_t>(base));
  bool fits = distance >= INT32_MIN && distance <= INT32_MAX;
  for (int32_t i = 0; i < *n; ++i) {
    offsets[i] = 0;
    if (fits && same_key(keys + 8 * size_t(i), entry_key)) offsets[i] = int32_t(distance);
  }
  return 0;
}

}  // namespace

#define KOV_WOBGRPT_DEFINE(name, table)                                                    \
  KOV_API int32_t name(const int32_t* n, const char* keys, const void* base, int32_t* offsets) { \
    return lookup(table, n, keys, base, offsets);                                          \
  }

KOV_WOBGRPT_DEFINE(fsprmo, fsprmost)
KOV_WOBGRPT_DEFINE(lfm7st, lfm7stst)
KOV_WOBGRPT_DEFINE(pcscmp, pcscmpst)
KOV_WOBGRPT_DEFINE(pdiden, pdidenst)
KOV_WOBGRPT_DEFINE(s9s1se, s9s1sest)
KOV_WOBGRPT_DEFINE(s9s2se, s9s2sest)
KOV_WOBGRPT_DEFINE(sf014x, sf014xst)
KOV_WOBGRPT_DEFINE(sf172x, sf172xst)
KOV_WOBGRPT_DEFINE(sf196x, sf196xst)
KOV_WOBGRPT_DEFINE(sfa003, sfa003st)
KOV_WOBGRPT_DEFINE(sfd224, sfd224st)
KOV_WOBGRPT_DEFINE(sfpxmo, sfpxmost)
KOV_WOBGRPT_DEFINE(sfsdcs, sfsdcsst)
KOV_WOBGRPT_DEFINE(sfsvae, sfsvaest)
KOV_WOBGRPT_DEFINE(vi177d, vi177dst)
KOV_WOBGRPT_DEFINE(vid173, vid173st)
KOV_WOBGRPT_DEFINE(ybd1fu, ybd1fust)
KOV_WOBGRPT_DEFINE(ybd2fx, ybd2fxst)
