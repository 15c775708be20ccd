// Loop paths (kind -5) defined for a table of stack pairs, an equal path
// that exists already being reused, and the point paths of the stacks of a
// solid path: whole-solid paths through the host, loop paths here.
#include <cstdint>

#include "history_tables.h"
#include "path_comparisons.h"
#include "kovevaluation.h"

namespace {

using namespace kov::hist;

constexpr int32_t kLoopKind = -5;
constexpr int32_t kSolidKind = -255;
constexpr int32_t kUntracked = 65;
// Stacks seen in place by 4-byte element offsets in the base array; a
// handle 0 is an empty stack.
using View = StackView<0, true>;

// The one body of sopass and sopas1; `again` keeps the paths made for
// reuse by the later pairs of the call.
int32_t pass(void* base, const int32_t* pairs, const int32_t* mode, const int32_t* klass, bool again, void* obase,
             int32_t* odesc, int32_t* status) {
  *status = 0;
  release(odesc);
  odesc[kKind] = 2;
  int32_t m = *mode;
  bool search = true;
  if (m == 2) {
    m = 0;
    search = pairs[kCount] != 2;
  } else if (m == 3) {
    m = 1;
    search = false;
  }
  if (*klass == kUntracked) {
    m = 1;
    search = false;
  }
  const int32_t n = pairs[kCount] / 2;
  if (n <= 0) return 0;
  int32_t roles = 0;
  Comparisons<View> table;
  const auto finish = [&](int32_t code, int32_t step) {
    drop(&roles);
    table.drop_existing();
    if (step == 0) return 0;
    release(odesc);
    return fail_at(status, code, step, "SOPASS ;"), 0;
  };
  const auto pair_stack = [&](int32_t k) { return get4(base, pairs[kIndex], k); };
  int32_t existing = 0, st = 0;
  if (search) {
    int32_t first = pair_stack(1), solid = 0, length = 0, count = 0;
    const int32_t one = 1;
    if (infpil(&first, &length, &count) != 0 || length != 4 || count < 1 || lecpil(&first, &one, &solid) != 0)
      return finish(27, 1);
    if (recptt(&solid, &kLoopKind, &table.list, &st) != 0) return finish(27, 1);
    if (table.list != 0 && !stack_count(table.list, &existing)) return finish(27, 1);
  }
  const int32_t records = existing + (again ? n : 0);
  if (records > 0 && !grow(data, table.d, records, 0)) return finish(36, 2);
  for (int32_t k = 1; k <= existing; ++k) {
    int32_t path = 0;
    lecpil(&table.list, &k, &path);
    if (const int32_t failed = table.add_existing(path, base, &st); failed != 0)
      return finish(failed == 1 ? (st != 0 ? st : 27) : 344, 3);
  }
  const int32_t four = 4;
  if (inipil(&four, &roles) != 0) return finish(344, 4);
  if (!grow(obase, odesc, pairs[kCount], 0)) return finish(36, 5);
  for (int32_t k = 1; k <= n; ++k) {
    int32_t a = pair_stack(2 * k - 1), b = pair_stack(2 * k);
    View va, vb;
    // A stack that cannot be read in place can give no path.
    if (!view_of(a, base, &va) || !view_of(b, base, &vb)) return finish(344, 6);
    int32_t path = table.find(base, va, vb);
    if (path == 0) {
      for (int32_t r = 0; r < va.count + vb.count; ++r)
        if (!push(&roles, r == 0 ? 1 : 2)) return finish(344, 4);
      const int32_t zero = 0;
      const int32_t failed = m == 0 && *klass != kUntracked && va.count == 2
                                 ? defpth(&a, &b, &roles, &kLoopKind, &zero, &zero, "   ", &path, &st, 3)
                                 : dftpth(&a, &b, &roles, &kLoopKind, &zero, &path, &st);
      if (failed != 0 || st != 0) return finish(st != 0 ? st : 27, 6);
      if (vidpil(&roles) != 0) return finish(344, 4);
      if (again) table.add(path, va, vb);
    }
    put4(obase, odesc[kIndex], ++odesc[kCount], path);
  }
  return finish(0, 0);
}

}  // namespace

KOV_API int32_t sopass(void* base, const int32_t* pairs, const int32_t* mode, const int32_t* spare,
                       const int32_t* klass, void* obase, int32_t* odesc, int32_t* status) {
  (void)spare;
  return pass(base, pairs, mode, klass, false, obase, odesc, status);
}

KOV_API int32_t sopas1(void* base, const int32_t* pairs, const int32_t* mode, const int32_t* spare, void* obase,
                       int32_t* odesc, int32_t* status) {
  (void)spare;
  const int32_t one = 1;
  return pass(base, pairs, mode, &one, true, obase, odesc, status);
}

KOV_API int32_t sodpfs(const int32_t* solid, const int32_t* kind, const int32_t* first, const int32_t* second,
                       const int32_t* mode, void* sbase, int32_t* sdesc, void* obase, int32_t* odesc,
                       int32_t* status) {
  *status = 0;
  // The list starts empty; a table it still held is given back, not lost.
  if (odesc[kHandle] != 0) {
    detes(&odesc[kHandle]);
    odesc[kCapacity] = 0;
  }
  odesc[kHandle] = 0;
  odesc[kCount] = 0;
  odesc[kKind] = 2;
  int32_t handles[5] = {0, 1, 0, 0, 2};
  const auto finish = [&](int32_t code, int32_t step) {
    release(handles);
    return step == 0 ? 0 : (fail_at(status, code, step, "SODPFS ;"), 0);
  };
  int32_t st = 0;
  if (*kind == kSolidKind) {
    const int32_t n = sdesc[kCount];
    if (!grow(data, handles, n, 0)) return finish(36, 1);
    for (int32_t k = 1; k <= n; ++k) put4(data, handles[kIndex], k, get8(sbase, sdesc[kIndex], k, 1));
    handles[kCount] = n;
    if (sopafc(solid, data, handles, first, second, obase, odesc, &st) != 0 || st != 0)
      return finish(st != 0 ? st : 27, 2);
  } else if (*kind == kLoopKind) {
    // The 8-byte entries (path stack, reference stack) seen as a pair table
    // of 4-byte handles, then the descriptor as it was.
    sdesc[kIndex] = 2 * sdesc[kIndex] - 1;
    sdesc[kCapacity] *= 2;
    sdesc[kCount] *= 2;
    sdesc[kKind] = 2;
    sopass(sbase, sdesc, first, second, mode, obase, odesc, &st);
    sdesc[kIndex] = (sdesc[kIndex] + 1) / 2;
    sdesc[kCapacity] /= 2;
    sdesc[kCount] /= 2;
    sdesc[kKind] = 3;
    if (st != 0) return finish(st, 3);
  }
  return finish(0, 0);
}
