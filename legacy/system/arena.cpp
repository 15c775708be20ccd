// The arena allocator under the legacy allocation layer.
//
// All legacy blocks come from one arena inside the legacy window, so that
// their addresses and their distances to the base arrays fit in 32 bits.
// Blocks are kept with boundary tags and segregated free lists (two-level
// size classes with bitmaps): allocation and release take constant time and
// free neighbours coalesce at once. Memory never touched stays uncommitted.
// Freed pages below the high-water mark (kArenaKeptBytes from the base)
// stay committed, so that the large tables of the next call do not fault
// in again; large free ranges above it are handed back to the kernel.
//
// Block layout (offsets from the arena base, blocks start on 16 bytes):
//   +0 uint32 size of the physically preceding block (0 for the first)
//   +4 uint32 size of this block | kFreeBit
//   +8 payload (a free block keeps its list links here)
// Payloads therefore sit 8 bytes past a 16-byte boundary; the allocation
// layer's 8-byte prefix brings its callers' addresses back on 16 bytes.
//
// Under AddressSanitizer the arena is annotated: boundary tags, free blocks,
// the bytes of a block past the size asked for and the space above the top
// are poisoned, the bytes asked for are not. The arena reads and writes its
// own tags and links through peek and poke. Above the top, poisoning runs
// ahead of the top in steps of kPoisonStep (never the whole reservation).
#include <sys/mman.h>

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "system_internal.h"
#include "kov/poison.h"
#include "kov/window.h"

namespace kov::sys {
namespace {

constexpr uint32_t kFreeBit = 1;
constexpr uint32_t kCachedBit = 2;  // freed, but kept on a small-block list
constexpr uint32_t kAlign = 16;
constexpr uint32_t kMinBlock = 16;
constexpr uint32_t kFirst = 16;          // offset of the first block; 0 means none
constexpr int kSlBits = 4;
constexpr int kSlCount = 1 << kSlBits;   // 16 classes per power of two
constexpr int kSmall = 256;              // sizes below: 16 linear classes of 16 bytes
constexpr int kFlShift = 7;              // log2(kSmall) - 1
constexpr int kFlCount = 25;
constexpr uint32_t kReleaseBytes = 1u << 20;  // free ranges from this size go back to the kernel above the mark
constexpr std::size_t kPage = 4096;
// Recently freed small blocks are kept, uncoalesced, on a short list per
// size and handed out again first: the common take-and-give-back of a small
// work table then costs a few instructions.
constexpr uint32_t kCacheMax = 1024;
constexpr int kCacheDepth = 32;
constexpr int kCacheClasses = kCacheMax / kAlign + 1;
constexpr uint32_t kPoisonStep = 1u << 20;

struct State {
  unsigned char* base = nullptr;  // the arena's first byte (constant once set)
  uint32_t last_size = 0; // size of the block that ends at top (0: none)
  uint32_t fl_map = 0;
  uint32_t sl_map[kFlCount] = {};
  uint32_t heads[kFlCount][kSlCount] = {};
  uint32_t cache[kCacheClasses] = {};
  uint8_t cached[kCacheClasses] = {};
  uint32_t poisoned_to = 0;  // [top, poisoned_to) is poisoned (sanitizer builds)
};
State st;
}  // namespace

uint32_t arena_top_offset = kFirst;  // first byte never handed out

namespace {

inline unsigned char* at(uint32_t off) { return st.base + off; }
inline uint32_t off_of(const void* p) { return static_cast<uint32_t>(static_cast<const unsigned char*>(p) - st.base); }
// Word of the tags or links at byte `o` of block b.
inline uint32_t tag(uint32_t b, uint32_t o) { return peek<uint32_t>(at(b) + o); }
inline void set_tag(uint32_t b, uint32_t o, uint32_t v) { poke<uint32_t>(at(b) + o, v); }
inline uint32_t prev_size(uint32_t b) { return tag(b, 0); }
inline void set_prev_size(uint32_t b, uint32_t v) { set_tag(b, 0, v); }
inline uint32_t size_word(uint32_t b) { return tag(b, 4); }
inline uint32_t size_of(uint32_t b) { return size_word(b) & ~(kAlign - 1); }
inline bool is_free(uint32_t b) { return (size_word(b) & kFreeBit) != 0; }
inline void set_size(uint32_t b, uint32_t size, bool free) { set_tag(b, 4, size | (free ? kFreeBit : 0)); }
inline uint32_t next_free(uint32_t b) { return tag(b, 8); }
inline uint32_t prev_free(uint32_t b) { return tag(b, 12); }
inline void set_links(uint32_t b, uint32_t next, uint32_t prev) {
  set_tag(b, 8, next);
  set_tag(b, 12, prev);
}

// Sanitizer builds: the first `bytes` of block b's payload open, the rest
// of the block closed; a whole block closed; the space above the top closed
// up to past `end`. No code in other builds.
inline void expose(uint32_t b, std::size_t bytes) {
  if constexpr (kAddressSanitizer) {
    unpoison(at(b) + 8, bytes);
    poison(at(b) + 8 + bytes, size_of(b) - 8 - bytes);
  }
}
inline void close_block(uint32_t b, uint32_t size) {
  if constexpr (kAddressSanitizer) poison(at(b), size);
}
inline void close_above(uint32_t end) {
  if constexpr (kAddressSanitizer) {
    if (end <= st.poisoned_to) return;
    std::size_t to = (static_cast<std::size_t>(end) + kPoisonStep - 1) / kPoisonStep * kPoisonStep;
    if (to > kov_arena_size()) to = kov_arena_size();
    poison(at(st.poisoned_to), to - st.poisoned_to);
    st.poisoned_to = static_cast<uint32_t>(to);
  }
}

inline void mapping(uint32_t size, int* fl, int* sl) {
  if (size < static_cast<uint32_t>(kSmall)) {
    *fl = 0;
    *sl = static_cast<int>(size / kAlign);
  } else {
    int l = std::bit_width(size) - 1;
    *fl = l - kFlShift;
    *sl = static_cast<int>((size >> (l - kSlBits)) ^ (1u << kSlBits));
  }
}

void insert(uint32_t b) {
  int fl, sl;
  mapping(size_of(b), &fl, &sl);
  uint32_t head = st.heads[fl][sl];
  set_links(b, head, 0);
  if (head) set_tag(head, 12, b);
  st.heads[fl][sl] = b;
  st.fl_map |= 1u << fl;
  st.sl_map[fl] |= 1u << sl;
}

void remove(uint32_t b) {
  int fl, sl;
  mapping(size_of(b), &fl, &sl);
  uint32_t n = next_free(b), p = prev_free(b);
  if (n) set_tag(n, 12, p);
  if (p) {
    set_tag(p, 8, n);
  } else {
    st.heads[fl][sl] = n;
    if (!n) {
      st.sl_map[fl] &= ~(1u << sl);
      if (!st.sl_map[fl]) st.fl_map &= ~(1u << fl);
    }
  }
}

// A free block of at least `size` bytes taken off its list, or 0.
uint32_t find(uint32_t size) {
  // Round up to the next class boundary so that any block of the class fits.
  if (size >= static_cast<uint32_t>(kSmall)) {
    uint32_t round = (1u << (std::bit_width(size) - 1 - kSlBits)) - 1;
    if (size > UINT32_MAX - round) return 0;
    size += round;
  }
  int fl, sl;
  mapping(size, &fl, &sl);
  if (fl >= kFlCount) return 0;
  uint32_t slm = st.sl_map[fl] & (~0u << sl);
  if (!slm) {
    uint32_t flm = (fl + 1 < 32) ? (st.fl_map & (~0u << (fl + 1))) : 0;
    if (!flm) return 0;
    fl = std::countr_zero(flm);
    slm = st.sl_map[fl];
  }
  sl = std::countr_zero(slm);
  uint32_t b = st.heads[fl][sl];
  remove(b);
  return b;
}

// Tells the physical successor of b (or the top) the size of b.
inline void fix_next_prev_size(uint32_t b) {
  uint32_t n = b + size_of(b);
  if (n < arena_top_offset)
    set_prev_size(n, size_of(b));
  else
    st.last_size = size_of(b);
}

// Gives the whole pages inside [from, to) above the high-water mark back to
// the kernel.
void release_pages(uint32_t from, uint32_t to) {
  if (to <= kArenaKeptBytes) return;
  if (from < kArenaKeptBytes) from = kArenaKeptBytes;
  std::uintptr_t lo = (reinterpret_cast<std::uintptr_t>(at(from)) + kPage - 1) & ~(kPage - 1);
  std::uintptr_t hi = reinterpret_cast<std::uintptr_t>(at(to)) & ~(kPage - 1);
  if (hi > lo) madvise(reinterpret_cast<void*>(lo), hi - lo, MADV_DONTNEED);
}

void release(uint32_t b, uint32_t size);

// Cuts block b (in use) to `size` bytes when the rest can make a block; the
// rest is freed and coalesced with its successor.
void split(uint32_t b, uint32_t size) {
  uint32_t have = size_of(b);
  if (have - size < kMinBlock * 2) return;
  set_size(b, size, false);
  uint32_t r = b + size;
  set_prev_size(r, size);
  set_size(r, have - size, false);
  fix_next_prev_size(r);
  release(r, have - size);
}

inline uint32_t block_size_for(std::size_t bytes, bool* ok) {
  if (bytes > kov_arena_size()) {
    *ok = false;
    return 0;
  }
  std::size_t s = (bytes + 8 + kAlign - 1) & ~std::size_t{kAlign - 1};
  if (s < kMinBlock) s = kMinBlock;
  *ok = true;
  return static_cast<uint32_t>(s);
}

}  // namespace

static_assert(kKeptBytes + 8 == kCacheMax);

void* arena_take_kept(std::size_t bytes) {
  if (bytes > kKeptBytes) return nullptr;
  const uint32_t size = static_cast<uint32_t>((bytes + 8 + kAlign - 1) & ~std::size_t{kAlign - 1});
  const uint32_t c = size / kAlign;
  const uint32_t b = st.cache[c];
  if (!b) return nullptr;  // also before the arena's first block
  st.cache[c] = next_free(b);
  --st.cached[c];
  set_size(b, size, false);
  expose(b, bytes);
  return at(b) + 8;
}

bool arena_keep(void* p) {
  const uint32_t b = off_of(p) - 8;
  const uint32_t size = size_of(b);
  if (size > kCacheMax) return false;
  const uint32_t c = size / kAlign;
  if (st.cached[c] >= kCacheDepth) return false;
  close_block(b, size);
  set_tag(b, 4, size | kCachedBit);
  set_tag(b, 8, st.cache[c]);
  st.cache[c] = b;
  ++st.cached[c];
  return true;
}

void* arena_alloc(std::size_t bytes) {
  if (!st.base) st.base = kov_arena_base();
  if (void* p = arena_take_kept(bytes)) return p;
  bool ok;
  uint32_t size = block_size_for(bytes, &ok);
  if (!ok) return nullptr;
  uint32_t b = find(size);
  if (b) {
    set_size(b, size_of(b), false);
    split(b, size);
    expose(b, bytes);
    return at(b) + 8;
  }
  if (static_cast<std::size_t>(arena_top_offset) + size > kov_arena_size()) return nullptr;
  b = arena_top_offset;
  close_above(b + size + kFirst);
  arena_top_offset += size;
  set_prev_size(b, st.last_size);
  set_size(b, size, false);
  st.last_size = size;
  expose(b, bytes);
  return at(b) + 8;
}

void arena_free(void* p) {
  if (!p || arena_keep(p)) return;
  const uint32_t b = off_of(p) - 8;
  release(b, size_of(b));
}

namespace {
// Returns block b of `size` bytes to the free lists, coalesced with its
// free neighbours, or to the top.
void release(uint32_t b, uint32_t size) {
  close_block(b, size);  // its free neighbours and the space above the top are closed already
  // Coalesce with the following block.
  uint32_t n = b + size;
  if (n < arena_top_offset && is_free(n)) {
    remove(n);
    size += size_of(n);
  }
  // Coalesce with the preceding block.
  if (b > kFirst) {
    uint32_t ps = prev_size(b);
    uint32_t pb = b - ps;
    if (is_free(pb)) {
      remove(pb);
      size += ps;
      b = pb;
    }
  }
  if (b + size == arena_top_offset) {
    // The block ends the used part of the arena: give it back to the top.
    uint32_t old = arena_top_offset;
    arena_top_offset = b;
    st.last_size = b > kFirst ? prev_size(b) : 0;
    if (size >= kReleaseBytes) release_pages(b + 16, old);
    return;
  }
  set_size(b, size, true);
  fix_next_prev_size(b);
  if (size >= kReleaseBytes) release_pages(b + 16, b + size);
  insert(b);
}

}  // namespace

void* arena_realloc(void* p, std::size_t bytes) {
  if (!p) return arena_alloc(bytes);
  bool ok;
  uint32_t want = block_size_for(bytes, &ok);
  if (!ok) return nullptr;
  uint32_t b = off_of(p) - 8;
  uint32_t have = size_of(b);
  if (want <= have) {
    split(b, want);
    expose(b, bytes);
    return p;
  }
  uint32_t n = b + have;
  // The block that ends the used part grows into the top while the arena
  // has room there; otherwise it moves like any other.
  if (n == arena_top_offset && static_cast<std::size_t>(b) + want <= kov_arena_size()) {
    close_above(b + want + kFirst);
    arena_top_offset = b + want;
    set_size(b, want, false);
    st.last_size = want;
    expose(b, bytes);
    return p;
  }
  // Above the top lies no block: at the arena's end not even memory.
  if (n < arena_top_offset && is_free(n) && have + size_of(n) >= want) {
    remove(n);
    set_size(b, have + size_of(n), false);
    fix_next_prev_size(b);
    split(b, want);
    expose(b, bytes);
    return p;
  }
  void* q = arena_alloc(bytes);
  if (!q) return nullptr;
  unpoison(p, have - 8);  // the old block's closed tail is copied too
  std::memcpy(q, p, have - 8);
  arena_free(p);
  return q;
}

bool arena_live(const void* p) {
  if (!in_arena(p)) return false;
  std::uintptr_t a = reinterpret_cast<std::uintptr_t>(p);
  if ((a & (kAlign - 1)) != 8) return false;
  uint32_t o = off_of(p);
  if (o < kFirst + 8 || o >= arena_top_offset) return false;
  uint32_t b = o - 8;
  if (size_word(b) & (kFreeBit | kCachedBit)) return false;
  uint32_t s = size_of(b);
  if (s < kMinBlock || static_cast<std::size_t>(b) + s > arena_top_offset) return false;
  if (b + s < arena_top_offset && prev_size(b + s) != s) return false;
  if (b > kFirst) {
    uint32_t ps = prev_size(b);
    if (ps < kMinBlock || ps > b - kFirst || size_of(b - ps) != ps) return false;
  }
  return true;
}

std::size_t arena_usable(const void* p) { return size_of(off_of(p) - 8) - 8; }

}  // namespace kov::sys
