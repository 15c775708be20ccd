// Pools of legacy blocks: chains, checks, control files, listings.
//
// A block is {48-byte header, slack, elements, "CHURCH  " end marker}. Header
// words keep legacy addresses (32-bit window offsets), so a handle is the
// legacy address of its block's header.
//
// Under AddressSanitizer the end marker and the block's bytes behind it are
// poisoned, so that a write past the last element is reported at once; the
// pools read headers and markers through peek (a handle may name any
// address) and open the block again before it is resized or released.
#include <unistd.h>

#include <bit>
#include <cstdio>
#include <cstring>
#include <string>

#include "kov/blockheader.h"
#include "kov/poison.h"
#include "kov/window.h"
#include "system_internal.h"
#include "kovlxsystem.h"
#include "kovsysgroup.h"

namespace kov::sys {
namespace {

using kov::block::kEndMarker;
constexpr char kBlank8[9] = "        ";
constexpr const char* kDashes = "-------------------------------------------------\n";

using kov::block::kEnd;
using kov::block::kNext;
using kov::block::kOwner;
using kov::block::kPool;
using kov::block::kPrev;
using kov::block::kSelf;
using kov::block::kSize;
using kov::block::kSlack;
using kov::block::kZero;

struct Registry {
  int32_t newest[kPoolCount] = {};
  bool precheck[kPoolCount] = {};
  bool member[kPoolCount] = {};
  bool owner[kPoolCount] = {};
  bool print = false;
  bool diagnostics = false;  // some pool checks or names its blocks
  bool first_memall = true;
  bool first_adios = true;
  bool listing = false;
  std::intptr_t reachable = 0;  // the last base found within reach of every block
};
Registry reg;

struct Skip {
  const char* name;
  int n;
};
const Skip kSkip0[] = {{"gusini", 6}, {"inipil", 6}};
const Skip kSkip1[] = {{"altes", 5}, {"memall", 6}, {"yut", 3}, {"efaloc", 6}, {"gial", 4}};
const Skip kSkip2[] = {{"envget", 6}, {"memall", 6}, {"envwri", 6}, {"giawri", 6}};
const Skip kSkip3[] = {{"alpatt", 6}, {"memall", 6}, {"alproj", 6}, {"ibapl", 5}, {"giualp", 6}, {"giawri", 6}};
const Skip kSkip9[] = {{"gpmaloc", 7}, {"gpcaloc", 7}, {"gprealoc", 8}, {"memall", 6}};
const Skip kSkip10[] = {{"gimaloc", 7}, {"gicaloc", 7}, {"girealoc", 8}, {"memall", 6}};

inline unsigned char* hdr(int32_t handle) { return from_legacy(handle); }
inline int32_t hw(const unsigned char* h, int w) { return peek<int32_t>(h + 4 * (w - 1)); }
inline void set_hw(unsigned char* h, int w, int32_t v) { set_word(h, w, v); }
inline unsigned char* marker_of(const unsigned char* h) { return from_legacy(hw(h, kEnd)); }
inline bool marker_ok(const unsigned char* h) { return kov::block::has_end_marker(marker_of(h)); }
// The marker and what follows it closed; the whole block open again.
inline void close_marker(const unsigned char* h, const unsigned char* m) {
  poison(m, static_cast<std::size_t>(h + hw(h, kSize) - m));
}
inline void open_block(const unsigned char* h) { unpoison(h, static_cast<std::size_t>(hw(h, kSize))); }
// The marker blanked before the block goes back to the allocation layer.
inline void blank_marker(const unsigned char* h) {
  open_block(h);
  std::memcpy(marker_of(h), kBlank8, 8);
}

[[gnu::noinline, gnu::cold]] void notice(const char* l1, const char* l2) {
  std::fputs(kDashes, stderr);
  std::fputs(l1, stderr);
  std::fputs(l2, stderr);
  std::fputs(kDashes, stderr);
}

void all(bool* flags) {
  for (int p = 0; p < kPoolCount; ++p) flags[p] = true;
}

// The block event "h" 304: {own address, size - 48, owner name, 0}.
[[gnu::noinline, gnu::cold]] void event_304(const unsigned char* h) {
  unsigned char rec[17];
  store<int32_t>(rec, 0, hw(h, kSelf));
  store<int32_t>(rec, 4, hw(h, kSize) - kHeaderBytes);
  std::memcpy(rec + 8, h + 16, 8);
  rec[16] = 0;
  event("h", 304, rec, sizeof rec);
}

[[gnu::noinline, gnu::cold]] void marker_fault(const unsigned char* h, const char* fmt, int32_t pool) {
  if (reg.print) std::fprintf(stderr, fmt, pool);
  std::fflush(stderr);
  event_304(h);
}

bool in_chain(int32_t pool, int32_t handle) {
  int32_t guard = 0;
  for (int32_t b = reg.newest[pool]; b != 0; b = hw(hdr(b), kNext)) {
    if (b == handle) return true;
    if (!pool_block(-1, b) || ++guard > (1 << 24)) return false;
  }
  return false;
}

// The membership check of a block named for `pool`: raises the event of a
// handle missing from the pool's chain (membership check on) and of a block
// of another pool, and answers the header of the live block the handle
// names, whatever its pool, or null when it names none. A block of another
// pool is resized or released all the same, in its own chain: unlinked
// through the pool asked it would leave that pool's chain naming it and its
// own pool's chain naming a freed block. A handle that names no live block
// is refused, since nothing could be resized or released through it.
[[gnu::noinline, gnu::cold]] unsigned char* check_member_fully(int32_t pool, int32_t handle, const char* kind,
                                                               int32_t code, int32_t* handle_var) {
  unsigned char* h = pool_block(-1, handle);
  auto raise = [&](int32_t concerned) {
    if (code == 302) {
      unsigned char rec[16];
      int32_t var = iaddr(handle_var);
      store<int32_t>(rec, 0, concerned);
      store<int32_t>(rec, 4, handle);
      store<int32_t>(rec, 8, var);
      store<int32_t>(rec, 12, var);
      event(kind, code, rec, sizeof rec);
    } else {
      event(kind, code, nullptr, 0);
    }
  };
  if (!h || (reg.member[pool] && !in_chain(pool, handle))) raise(pool);
  if (h && hw(h, kPool) != pool) raise(hw(h, kPool));
  return h;
}

// The usual case (no chain walk asked, the handle names a live block of the
// pool) is answered here; the rest, with its events, by the full check.
inline unsigned char* check_member(int32_t pool, int32_t handle, const char* kind, int32_t code,
                                   int32_t* handle_var) {
  if (!reg.member[pool])
    if (unsigned char* h = pool_block(pool, handle)) return h;
  return check_member_fully(pool, handle, kind, code, handle_var);
}

// Points the chain around block h (its newer neighbour's next word, or the
// pool's newest-block word, and its older neighbour's previous word) at the
// given blocks.
void point_neighbours(int32_t pool, const unsigned char* h, int32_t newer_next, int32_t older_prev) {
  int32_t next = hw(h, kNext), prev = hw(h, kPrev);
  if (prev)
    set_hw(hdr(prev), kNext, newer_next);
  else
    reg.newest[pool] = newer_next;
  if (next) set_hw(hdr(next), kPrev, older_prev);
}

void unlink(int32_t pool, unsigned char* h) { point_neighbours(pool, h, hw(h, kNext), hw(h, kPrev)); }

int32_t element_size(int32_t type, bool* ok) {
  *ok = true;
  if (type >= 0 && type <= 30) return int32_t{1} << type;
  if (type < 0 && type >= -(1 << 30)) return -type;
  *ok = false;
  return 0;
}

}  // namespace

[[gnu::noinline, gnu::cold]] void event(const char* kind, int32_t code, const void* record, std::size_t) {
  int32_t c = code;
  if (record)
    abevtp(kind, &c, record, 1);
  else
    abevt(kind, &c, 1);
}

[[gnu::noinline, gnu::cold]] bool control_file(const char* name) {
  const char* dir = KovGetEnv("BaseTrace");
  std::string path = std::string(dir ? dir : ".") + "/" + name;
  return access(path.c_str(), F_OK) == 0;
}

[[gnu::noinline, gnu::cold]] void owner_name(int32_t pool, char out[8]) {
  if (pool < 0 || pool >= kPoolCount || !reg.owner[pool]) {
    std::memcpy(out, "UNKNOWN\0", 8);
    return;
  }
  const Skip* skip = nullptr;
  int ns = 0;
  switch (pool) {
    case 0: skip = kSkip0; ns = 2; break;
    case 1: skip = kSkip1; ns = 5; break;
    case 2: skip = kSkip2; ns = 4; break;
    case 3: skip = kSkip3; ns = 6; break;
    case 9: skip = kSkip9; ns = 4; break;
    case 10: skip = kSkip10; ns = 4; break;
    default: break;
  }
  std::memcpy(out, kBlank8, 8);
  if (!skip) return;
  char names[5 * 8];
  int32_t max = 5, count = 0;
  incal(names, &max, &count, nullptr, nullptr);
  for (int32_t i = 0; i < count && i < 5; ++i) {
    bool skipped = false;
    for (int s = 0; s < ns; ++s)
      if (std::strncmp(names + 8 * i, skip[s].name, skip[s].n) == 0) skipped = true;
    if (!skipped) {
      std::memcpy(out, names + 8 * i, 8);
      return;
    }
  }
}

unsigned char* pool_block(int32_t pool, int32_t handle) {
  // Every header is a 16-byte aligned block of the used part of the arena.
  if (handle < 32 || (handle & 15) != 0 || static_cast<uint32_t>(handle) + kHeaderBytes > arena_top()) return nullptr;
  unsigned char* h = hdr(handle);
  if (peek<uint32_t>(h - 4) != 0xFEFEFEFEu) return nullptr;
  if (hw(h, kSelf) != handle || hw(h, kSize) != peek<int32_t>(h - 8)) return nullptr;
  int32_t p = hw(h, kPool);
  if (p < 1 || p >= kPoolCount) return nullptr;
  if (pool >= 0 && p != pool) return nullptr;
  // The chain must lead to the block: from its newer neighbour, or from the
  // pool's newest-block word.
  int32_t prev = hw(h, kPrev);
  if (prev == 0) {
    if (reg.newest[p] != handle) return nullptr;
  } else {
    if (prev < 32 || (prev & 15) != 0 || static_cast<uint32_t>(prev) + kHeaderBytes > arena_top()) return nullptr;
    if (hw(hdr(prev), kNext) != handle) return nullptr;
  }
  const int32_t size = hw(h, kSize), m = hw(h, kEnd);
  if (size < kHeaderBytes + 8 || m < handle + kHeaderBytes || m > handle + size - 8) return nullptr;
  return h;
}

// The control files, read at the first take of a block.
[[gnu::noinline, gnu::cold]] static void read_controls() {
  reg.first_memall = false;
  if (control_file("memchk")) {
    all(reg.precheck);
    all(reg.member);
    reg.print = true;
    notice("-------fichier memchk present dans $BaseTrace----\n",
           "-----check chainage allocations dynamiques-------\n");
  }
  if (control_file("memfiltre")) {
    all(reg.owner);
    notice("-------fichier memfiltre present dans $BaseTrace-\n",
           "-------- Recherche noms des routines  -----------\n");
  } else if (control_file("memlis")) {
    all(reg.owner);
  }
  if (control_file("memprt")) reg.print = true;
  reg.diagnostics = reg.precheck[0] || reg.owner[0];
}

namespace {
// Where the first element of a block at h falls for elements of s bytes: a
// whole number of elements from the base at a, just after the header.
struct Placement {
  int64_t index0;  // the first element's index less 1
  int32_t slack;   // bytes between the header and the first element
};
// Elements of 2^shift bytes.
inline Placement place_shifted(const unsigned char* h, std::intptr_t a, int shift) {
  const int64_t d = reinterpret_cast<std::intptr_t>(h) + kHeaderBytes - a;
  const int64_t s = int64_t{1} << shift;
  const int64_t index0 = d > 0 ? (d + s - 1) >> shift : -((-d) >> shift);
  return {index0, static_cast<int32_t>((index0 << shift) - d)};
}
inline Placement place(const unsigned char* h, std::intptr_t a, int64_t s) {
  if ((s & (s - 1)) == 0) return place_shifted(h, a, std::countr_zero(static_cast<uint64_t>(s)));
  const int64_t d = reinterpret_cast<std::intptr_t>(h) + kHeaderBytes - a;
  const int64_t index0 = d > 0 ? (d + s - 1) / s : d / s;
  return {index0, static_cast<int32_t>(s * index0 - d)};
}

// A new block h (legacy address self) at the head of its pool's chain.
inline void link_newest(int32_t pool, unsigned char* h, int32_t self) {
  const int32_t newest = reg.newest[pool];
  set_hw(h, kNext, newest);
  set_hw(h, kPrev, 0);
  if (newest) set_hw(hdr(newest), kPrev, self);
  reg.newest[pool] = self;
}

// The header words of block h of `bsize` bytes, the end marker behind
// `bytes` bytes of elements, then the handle and the element index.
inline void close_table(int32_t pool, unsigned char* h, const char* owner, int64_t bsize, int32_t self,
                        const Placement& at, int64_t bytes, int32_t* index, int32_t* handle) {
  std::memcpy(h + 16, owner, 8);
  set_hw(h, kSize, static_cast<int32_t>(bsize));
  set_hw(h, kSelf, self);
  set_hw(h, kZero, 0);
  set_hw(h, kPool, pool);
  set_hw(h, kSlack, at.slack);
  unsigned char* m = h + kHeaderBytes + at.slack + bytes;
  set_hw(h, kEnd, self + static_cast<int32_t>(m - h));
  std::memcpy(m, kEndMarker, 8);
  close_marker(h, m);
  *handle = self;
  *index = static_cast<int32_t>(at.index0 + 1);
}

// Block h of `pool` released: its marker blanked, out of the chain, back to
// the allocation layer; handle := 0.
inline void release_table(int32_t pool, unsigned char* h, int32_t* handle) {
  blank_marker(h);
  unlink(pool, h);
  set_hw(h, kPool, 0);
  deloc(h);
  *handle = 0;
}
}  // namespace

// Compiled in one unit with the allocation layer and the arena (see the
// library's CMakeLists), memall and detes2 run inline; the reading of the
// control files, the diagnostics and the refusals are calls kept out of
// them.
[[gnu::flatten, gnu::noinline]] int32_t memall(int32_t pool, void* base, int32_t type, int32_t count, int32_t* index,
                                int32_t* handle) {
  if (reg.first_memall) read_controls();
  // A pool number outside the registry is reported, and refused: going on
  // would read and write past the registry's arrays.
  if (pool < 0 || pool >= kPoolCount) {
    event("d", 300, nullptr, 0);
    trace_refusal("memall", "pool number out of range", pool);
    return 1;
  }
  char owner[8];
  if (reg.diagnostics) {
    owner_name(pool, owner);
    if (reg.precheck[pool]) altver2(pool);
  } else {
    std::memcpy(owner, "UNKNOWN\0", 8);
  }
  if (type >= -7 && type <= -1) event("d", 300, nullptr, 0);

  // Requests whose sizes do not fit the block's 32-bit words are refused:
  // an element type beyond 2^30 bytes, a negative count, a block past 2 GB.
  bool ok;
  int64_t s = element_size(type, &ok);
  if (!ok) {
    trace_refusal("memall", "element type out of range", type);
    return 1;
  }
  if (count < 0) {
    trace_refusal("memall", "negative element count", count);
    return 1;
  }
  int64_t bsize = ((static_cast<int64_t>(count) + 1) * s + 63) & ~int64_t{7};
  if (bsize > INT32_MAX - 64) {
    trace_refusal("memall", "table too large", count);
    return 1;
  }
  // Every block of the arena must be a whole 32-bit index away from the
  // base, whatever block the allocator picks (then so is every element and
  // the end marker, for any element size).
  const auto a = reinterpret_cast<std::intptr_t>(base);
  if (a != reg.reachable) {
    int32_t base_addr;
    const auto arena_lo = reinterpret_cast<std::intptr_t>(kov_arena_base());
    const int64_t d_lo = arena_lo + kHeaderBytes - a;
    const int64_t d_hi = arena_lo + static_cast<int64_t>(kov_arena_size()) - a;
    if (!to_legacy(base, &base_addr) || d_lo < INT32_MIN + 2 || d_hi > INT32_MAX - 2) {
      trace_refusal("memall", "base array outside the legacy window", 0);
      return 1;
    }
    reg.reachable = a;
  }

  unsigned char* h = nullptr;
  int32_t old_slack = 0;
  int32_t own = pool;  // the chain the block belongs to
  bool fresh = *handle == 0;
  if (!fresh) {
    h = check_member(pool, *handle, "e", 301, handle);
    if (!h) {
      trace_refusal("memall", "handle names no live block", *handle);
      return 1;
    }
    // A block of another pool stays in its own chain.
    own = hw(h, kPool);
    if (!marker_ok(h)) {
      if (reg.print) std::fprintf(stderr, "104 plus de marqueur qd realoc____no_exp_ pool : %d\n", pool);
      event_304(h);
    }
    old_slack = hw(h, kSlack);
  }

  Placement at{0, 0};
  // The block's legacy address, taken once: the header's address words are
  // derived from it.
  int32_t self;
  if (fresh) {
    h = static_cast<unsigned char*>(alloc(static_cast<int32_t>(bsize)));
    if (!h) return 1;
    at = place(h, a, s);
    self = addr(h);
    link_newest(pool, h, self);
  } else {
    open_block(h);
    if (bsize != hw(h, kSize)) {
      unsigned char* n = static_cast<unsigned char*>(realoc(h, static_cast<int32_t>(bsize)));
      if (!n) {
        close_marker(h, marker_of(h));
        return 1;
      }
      if (n != h) {
        point_neighbours(own, n, addr(n), addr(n));
        h = n;
      }
    }
    at = place(h, a, s);
    self = addr(h);
    // The elements follow the slack, also when the block keeps its size:
    // a resize against another base than the last one places the first
    // element elsewhere in the block, and the index answered names it.
    if (at.slack != old_slack)
      std::memmove(h + kHeaderBytes + at.slack, h + kHeaderBytes + old_slack, static_cast<std::size_t>(s * count));
  }

  close_table(own, h, owner, bsize, self, at, s * count, index, handle);
  return 0;
}

[[gnu::flatten, gnu::noinline]] int32_t detes2(int32_t pool, int32_t* handle) {
  if (*handle == 0) return 0;
  // As in memall: a pool number outside the registry is refused.
  if (pool < 0 || pool >= kPoolCount) {
    trace_refusal("detes2", "pool number out of range", pool);
    return 1;
  }
  if (reg.precheck[pool]) altver2(pool);
  unsigned char* h = check_member(pool, *handle, "h", 302, handle);
  if (!h) {
    trace_refusal("detes2", "handle names no live block", *handle);
    return 1;
  }
  if (!marker_ok(h)) marker_fault(h, "104 plus de marqueur qd detes2____no_exp_ pool : %d\n", pool);
  // A block of another pool leaves its own chain.
  release_table(hw(h, kPool), h, handle);
  return 0;
}

bool take_kept(int32_t pool, void* base, int32_t type, int32_t count, int32_t* index, int32_t* handle) {
  const auto a = reinterpret_cast<std::intptr_t>(base);
  if (reg.first_memall || reg.diagnostics || *handle != 0 || a != reg.reachable) return false;
  if (static_cast<uint32_t>(type) > 30u || count < 0) return false;
  const int64_t s = int64_t{1} << type;
  const int64_t bsize = ((static_cast<int64_t>(count) + 1) * s + 63) & ~int64_t{7};
  if (bsize > static_cast<int64_t>(kKeptBytes) - 8) return false;
  auto* h = static_cast<unsigned char*>(alloc_kept(static_cast<int32_t>(bsize)));
  if (!h) return false;
  const int32_t self = addr(h);
  link_newest(pool, h, self);
  close_table(pool, h, "UNKNOWN\0", bsize, self, place_shifted(h, a, type), s * count, index, handle);
  return true;
}

bool give_back(int32_t pool, int32_t* handle) {
  if (reg.precheck[pool] || reg.member[pool]) return false;
  unsigned char* h = pool_block(pool, *handle);
  if (!h || !marker_ok(h)) return false;
  release_table(pool, h, handle);
  return true;
}

int32_t adios2(int32_t pool) {
  if (pool < 0 || pool >= kPoolCount) return 0;
  if (reg.precheck[pool]) altver2(pool);
  int32_t b = reg.newest[pool];
  while (b != 0) {
    unsigned char* h = pool_block(pool, b);
    if (!h) {
      if (reg.print) std::fprintf(stderr, "104 pb chainage adios____no_exp_2 pool : %d\n", pool);
      std::fflush(stderr);
      break;
    }
    int32_t next = hw(h, kNext);
    set_hw(h, kPool, 0);
    if (!marker_ok(h)) marker_fault(h, "104 plus de marqueur qd adios____no_exp_2 pool : %d\n", pool);
    blank_marker(h);
    // Detach before release so that the next block's check finds its chain.
    reg.newest[pool] = next;
    if (next) set_hw(hdr(next), kPrev, 0);
    deloc(h);
    b = next;
  }
  reg.newest[pool] = 0;
  return 0;
}

[[gnu::noinline, gnu::cold]] int32_t altver2(int32_t pool) {
  if (pool < 0 || pool >= kPoolCount || reg.newest[pool] == 0) return 0;
  unsigned char* h = pool_block(-1, reg.newest[pool]);
  if (!h) {
    if (reg.print) std::fprintf(stderr, "104 pb chainage altver2____no_exp_ pool : %d\n", pool);
    std::fflush(stderr);
    return 0;
  }
  if (!marker_ok(h)) marker_fault(h, "104 plus de marqueur ds altver2____no_exp_ pool : %d\n", pool);
  int32_t prev = reg.newest[pool];
  for (int32_t b = hw(h, kNext); b != 0;) {
    unsigned char* bh = pool_block(-1, b);
    if (!bh || hw(hdr(prev), kNext) != b) {
      if (reg.print) std::fprintf(stderr, "104 pb chainage altver2____no_exp_ pool : %d\n", pool);
      std::fflush(stderr);
      if (bh) event_304(bh);
      return 0;
    }
    if (!marker_ok(bh)) marker_fault(bh, "104 pb altver2____no_exp_ marqueur pool : %d\n", pool);
    prev = b;
    b = hw(bh, kNext);
  }
  return 0;
}

void adios() {
  if (reg.first_adios) {
    reg.first_adios = false;
    if (control_file("memlis")) {
      reg.listing = true;
      std::fputs(kDashes, stderr);
      std::fputs("-------fichier memlis present dans $BaseTrace---------\n", stderr);
      std::fputs("--check allocations non desallouees dans adios --\n", stderr);
      std::fputs(kDashes, stderr);
    }
  }
  if (reg.listing) {
    std::fputs("------ ADIOS____NO_EXP_ : ALLOCS NON LIBEREES --------------\n", stdout);
    for (int32_t p = 0; p < kPoolCount; ++p) {
      int32_t cursor = 0, length = 0, state = 0;
      char name[8];
      for (;;) {
        meminf(&p, &cursor, name, &length, &state, 8);
        if (state != 0 && state != 1) break;
        std::printf("POOL = %d ROUTINE = %.8s LALLOC = %.10d ADRESSE = 0X%X\n", p, name, length,
                    static_cast<unsigned>(cursor));
        if (state != 0) break;
      }
    }
    std::fflush(stdout);
  }
  adios2(10);
  adios2(1);
}

[[gnu::noinline, gnu::cold]] void trace_refusal(const char* routine, const char* what, long long value) {
  std::fprintf(stderr, " %s: %s (%lld), request refused\n", routine, what, value);
}

}  // namespace kov::sys

using namespace kov::sys;
using kov::from_legacy;
using kov::to_legacy;
using kov::word;

int32_t meminf(const int32_t* pool, int32_t* cursor, char* name, int32_t* length, int32_t* state, int32_t) {
  int32_t p = *pool;
  if (p == 0) {
    int32_t c = *cursor, len = 0;
    char n[8];
    int32_t r = stack_next(&c, n, &len);
    if (r == 2) {
      *state = 2;
      return 0;
    }
    *cursor = c;
    *length = len;
    std::memcpy(name, n, 8);
    *state = r;
    return 0;
  }
  if (p < 1 || p >= kPoolCount) {
    *state = 2;
    return 0;
  }
  int32_t b;
  if (*cursor == 0) {
    b = reg.newest[p];
  } else {
    if (!in_chain(p, *cursor)) {
      *state = 2;
      return 0;
    }
    b = word(from_legacy(*cursor), 1);
  }
  unsigned char* h = b ? pool_block(p, b) : nullptr;
  if (!h) {
    *state = 2;
    return 0;
  }
  *cursor = b;
  *length = word(h, 3);
  std::memcpy(name, h + 16, 8);
  *state = word(h, 1) == 0 ? 1 : 0;
  return 0;
}

int32_t altver(void) {
  for (int32_t p = 0; p <= 3; ++p) altver2(p);
  return 0;
}

int32_t altlis(int32_t* cursor, char* name, int32_t* length, int32_t* state, int32_t name_len) {
  const int32_t one = 1;
  return meminf(&one, cursor, name, length, state, name_len);
}
