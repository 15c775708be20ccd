// The face entries of a polyhedral solid that carry given face pairs
// (selector, join number): one result of five integers per entry found
// (running number over all sub-volumes, the pair, its parameter count,
// the sub-volume), with the parameters of the entries when the walk asks
// for them.
#include <algorithm>
#include <cstdint>
#include <vector>

#include "history_tables.h"
#include "kovevaluation.h"

namespace {

using namespace kov::hist;

// A record is five 4-byte integers, so 5 * 4 = 20 bytes, filled below at offsets 0, 4, 8, 12 and
// 16.
constexpr int32_t kResultBytes = 20, kResultKind = -20;

// Results found before a failure stay in both lists, since the counts are not set back.
int32_t collect(const int32_t* solid, const int32_t* count, const int32_t* pairs, void* rbase, int32_t* rdesc,
                void* pbase, int32_t* pdesc, int32_t* status, bool anew) {
  *status = 0;
  const char* name = "SOCLSV ;";
  if (anew) {
    release(rdesc);
    reset(rdesc, 1, 0, kResultKind);
    release(pdesc);
    reset(pdesc, 1, 0, 2);
  }
  // A kind of 0 is filled in here for lists that were not reset above; another kind is kept.
  if (rdesc[kKind] == 0) rdesc[kKind] = kResultKind;
  if (pdesc[kKind] == 0) pdesc[kKind] = 2;
  int32_t s = 0, st = 0;
  if (giucnz(solid, &s, &st) != 0) return fail_at(status, 27, 1, name);
  const int32_t walk = -1;
  // Each sub-volume found is handed back as `previous` to get the next one; 0 starts the walk.
  int32_t previous = 0, running = 0;
  for (;;) {
    int32_t v = 0, state = 0;
    if (sofrsa(&s, &walk, &previous, &v, &state, &st) != 0) return fail_at(status, st, 2, name);
    if (state == 1 && v == 0) return 0;
    previous = v;
    int32_t vid = 0;
    if (giurec(&v, &vid, &st) != 0) return fail_at(status, 27, 3, name);
    SubVolume record;
    std::vector<FaceEntry> entries;
    if (!sub_volume(&v, &record) || !face_entries(record, 3 * record.c() + 6, &entries))
      return fail_at(status, 202, 4, name);
    bool room = false;
    for (const FaceEntry& e : entries) {
      // Counted before the pair test and not restarted per sub-volume: after a first one with 3
      // entries, the second begins at 4 even if none matched.
      ++running;
      // The search stops at the first equal pair, so a pair given twice still yields one result
      // per entry.
      bool carried = false;
      for (int32_t k = 0; k < *count && !carried; ++k)
        carried = pairs[2 * k] == e.selector && pairs[2 * k + 1] == e.join;
      if (!carried) continue;
      // The first match reserves for all entries of this sub-volume, so later matches append
      // without growing: with 10 results held and 5 entries, 95 are asked for.
      if (!room) {
        if (!grow(rbase, rdesc, rdesc[kCount] + static_cast<int32_t>(entries.size()) + 80, 0))
          return fail_at(status, 36, 5, name);
        room = true;
      }
      unsigned char* r = at(rbase, rdesc[kIndex], ++rdesc[kCount], kResultBytes);
      kov::store<int32_t>(r, 0, running);
      kov::store<int32_t>(r, 4, e.selector);
      kov::store<int32_t>(r, 8, e.join);
      kov::store<int32_t>(r, 12, e.parameters);
      kov::store<int32_t>(r, 16, vid);
      // In other states the result still holds its parameter count, but no parameter ids are
      // appended.
      if (state != 1) continue;
      if (!grow(pbase, pdesc, pdesc[kCount] + e.parameters + 20, 0)) return fail_at(status, 36, 6, name);
      for (int32_t index : e.indexes) {
        int32_t p = 0, pid = 0;
        if (lecpa2(&v, &index, &p) != 0 || giurec(&p, &pid, &st) != 0) return fail_at(status, 27, 7, name);
        put4(pbase, pdesc[kIndex], ++pdesc[kCount], pid);
      }
    }
  }
}

}  // namespace

KOV_API int32_t soclsv(const int32_t* solid, const int32_t* count, const int32_t* pairs, void* rbase, int32_t* rdesc,
                       void* pbase, int32_t* pdesc, int32_t* status) {
  // The return value is 0 even on failure, so callers must read `status`.
  collect(solid, count, pairs, rbase, rdesc, pbase, pdesc, status, true);
  return 0;
}

KOV_API int32_t soclsv1(const int32_t* solid, const int32_t* count, const int32_t* pairs, void* rbase,
                        int32_t* rdesc, void* pbase, int32_t* pdesc, int32_t* status) {
  // Results go behind those already held, while their running numbers begin again at 1.
  collect(solid, count, pairs, rbase, rdesc, pbase, pdesc, status, false);
  return 0;
}
