// Loop paths (kind -5) defined for a table of stack pairs, an equal path
// that exists already being reused, and the point paths of the stacks of a
// solid path: whole-solid paths through the host, loop paths here.
#include <cstdint>
#include <cstring>
#include <vector>

#include "history_tables.h"
#include "kovevaluation.h"

namespace {

using namespace kov::hist;

constexpr int32_t kLoopKind = -5;
constexpr int32_t kSolidKind = -255;
constexpr int32_t kUntracked = 65;
// A comparison record: path identifier, position and count of the path
// stack's data, position and count of the reference stack's data (4-byte
// element offsets in the caller's base array), the two stack handles.
constexpr int32_t kRecordBytes = 28, kRecordKind = -28;

// A stack's data seen in place in the base array; a handle 0 is an empty
// stack.
struct View {
  int32_t position = 0, count = 0, handle = 0;
};
bool view_of(int32_t handle, const void* base, View* v) {
  *v = View{};
  v->handle = handle;
  if (handle == 0) return true;
  int32_t length = 0, byte_index = 0, count = 0;
  if (accpil(&handle, base, &length, &byte_index, &count) != 0 || length != 4) return false;
  if (count > 0 && (byte_index - 1) % 4 != 0) return false;
  v->position = (byte_index - 1) / 4;
  v->count = count;
  return true;
}
const unsigned char* words_of(const void* base, const View& v) {
  return static_cast<const unsigned char*>(base) + 4 * static_cast<std::ptrdiff_t>(v.position);
}
bool same(const void* base, const View& x, const View& y) {
  return x.count == y.count &&
         (x.count == 0 || std::memcmp(words_of(base, x), words_of(base, y), 4 * static_cast<std::size_t>(x.count)) == 0);
}

struct Comparisons {
  int32_t d[5] = {0, 1, 0, 0, kRecordKind};
  ~Comparisons() { release(d); }
  unsigned char* record(int32_t k) { return at(data, d[kIndex], k, kRecordBytes); }
  int32_t word(int32_t k, int32_t w) { return kov::load<int32_t>(record(k), 4u * static_cast<unsigned>(w - 1)); }
  void add(int32_t path, const View& a, const View& b) {
    unsigned char* r = record(++d[kCount]);
    const int32_t w[7] = {path, a.position, a.count, b.position, b.count, a.handle, b.handle};
    for (unsigned k = 0; k < 7; ++k) kov::store<int32_t>(r, 4 * k, w[k]);
  }
  // The path of the first record whose two stacks equal a and b; 0 when
  // none.
  int32_t find(const void* base, const View& a, const View& b) {
    for (int32_t k = 1; k <= d[kCount]; ++k) {
      const View ra{word(k, 2), word(k, 3), word(k, 6)}, rb{word(k, 4), word(k, 5), word(k, 7)};
      if (same(base, ra, a) && same(base, rb, b)) return word(k, 1);
    }
    return 0;
  }
};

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
  int32_t list = 0, roles = 0;
  std::vector<int32_t> read;  // the stacks read from existing paths
  Comparisons table;
  const auto finish = [&](int32_t code, int32_t step) {
    drop(&roles);
    drop(&list);
    for (int32_t& h : read) drop(&h);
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
    if (recptt(&solid, &kLoopKind, &list, &st) != 0) return finish(27, 1);
    if (list != 0 && !stack_count(list, &existing)) return finish(27, 1);
  }
  const int32_t records = existing + (again ? n : 0);
  if (records > 0 && !grow(data, table.d, records, 0)) return finish(36, 2);
  for (int32_t k = 1; k <= existing; ++k) {
    int32_t path = 0, a = 0, b = 0, length = 0;
    lecpil(&list, &k, &path);
    if (lecpth(&path, &a, &b, &length, &st) != 0) return finish(st != 0 ? st : 27, 3);
    read.push_back(a);
    read.push_back(b);
    View va, vb;
    if (!view_of(a, base, &va) || !view_of(b, base, &vb)) return finish(344, 3);
    table.add(path, va, vb);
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
