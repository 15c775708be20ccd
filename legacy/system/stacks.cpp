// Stacks of fixed-length elements named by checked handles
// (slot * 256 + generation).
//
// The slot table and every stack lie in legacy memory: a live slot holds the
// legacy address of its 32-byte descriptor {capacity, count, data, element
// length, data end, next, owner[8]}. A slot's generation advances each time
// its stack is released, and the slot table is kept for the life of the
// process, so a released handle stays invalid.
//
// The stack last found valid is held in the record kov_stack_last, its count
// and next with it; a push or a pop on it is compiled into its callers
// (kovlxsystem.h). This file holds the routines themselves, and every one of
// them reaches a descriptor through lookup, which first writes the held
// count and next back into their descriptor.
#define KOV_STACK_ROUTINES
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "system_internal.h"
#include "kov/window.h"
#include "kovlxsystem.h"

namespace kov::sys {
namespace {

constexpr int32_t kGrow = 256;
constexpr int32_t kMaxSlots = 8000000;
constexpr int32_t kLive = 0x100;  // in a generation word: the slot holds a stack
constexpr int32_t kDescBytes = 32;

// Descriptor words, 1-based, as the header lays them out.
enum : int {
  kCap = kKovStackCapacity / 4 + 1,
  kCount = kKovStackCount / 4 + 1,
  kData = kKovStackData / 4 + 1,
  kLen = kKovStackLength / 4 + 1,
  kDataEnd = kKovStackDataEnd / 4 + 1,
  kNextPos = kKovStackNext / 4 + 1,
};
static_assert(kCap == 1 && kCount == 2 && kData == 3 && kLen == 4 && kDataEnd == 5 && kNextPos == 6);

struct Slots {
  int32_t* slot = nullptr;  // descriptor address, or the next free slot
  int32_t* gen = nullptr;   // generation | kLive
  int32_t count = 0;
  int32_t free_head = 0;
  int32_t live = 0;
  bool first = true;
  bool trace = false;
};
Slots sl;

inline unsigned char* desc(int32_t s) { return from_legacy(sl.slot[s - 1]); }
inline int32_t dw(const unsigned char* d, int w) { return word(d, w); }
inline void set_dw(unsigned char* d, int w, int32_t v) { set_word(d, w, v); }

}  // namespace
}  // namespace kov::sys

// The stack last found valid, its count and next held with it. Released
// with its stack. With no stack held the bounds let no address pass.
constexpr KovStackLast kNoStack = {0, 0, nullptr, UINTPTR_MAX, 0, UINTPTR_MAX, 0, nullptr};
KovStackLast kov_stack_last = kNoStack;
// The library's own reads and writes go to its own record, also where a
// process has loaded another copy of the library first.
extern "C" KovStackLast kov_stack_last_own __attribute__((alias("kov_stack_last"), visibility("hidden")));

namespace kov::sys {
namespace {

KovStackLast& last = kov_stack_last_own;

// The held count and next written back into their descriptor.
inline void write_back() {
  if (KovStackDescriptor* d = last.descriptor) {
    d->count = last.count;
    d->next = kov::addr(last.next);
  }
}

// Descriptor d (of `handle`) held, its words taken as they are now.
inline void hold(int32_t handle, unsigned char* d) {
  auto* t = reinterpret_cast<KovStackDescriptor*>(d);
  last = kNoStack;
  last.handle = handle;
  last.count = t->count;
  last.next = kov_window_base + t->next;
  last.descriptor = t;
  const auto start = reinterpret_cast<std::uintptr_t>(kov_window_base + t->data);
  const auto end = reinterpret_cast<std::uintptr_t>(kov_window_base + t->data_end);
  if (t->length == 8) {
    last.start8 = start;
    last.end8 = end;
  } else if (t->length == 4) {
    last.start4 = start;
    last.end4 = end;
  }
}

// After a routine has changed descriptor d: the record takes its words again.
inline void changed(unsigned char* d) {
  if (reinterpret_cast<unsigned char*>(last.descriptor) == d) hold(last.handle, d);
}

// The descriptor of a valid handle, or null, with every held word written
// back. While the trace is on no stack is held, so that every call takes
// the traced road.
inline unsigned char* lookup(int32_t handle) {
  write_back();
  if (handle == last.handle && handle > 0) return reinterpret_cast<unsigned char*>(last.descriptor);
  if (handle <= 0) return nullptr;
  const uint32_t u = static_cast<uint32_t>(handle);
  const int32_t s = static_cast<int32_t>(u >> 8), g = static_cast<int32_t>(u & 0xFF);
  if (s < 1 || s > sl.count) return nullptr;
  if (sl.gen[s - 1] != (g | kLive)) return nullptr;
  if (sl.trace) return desc(s);
  unsigned char* d = desc(s);
  hold(handle, d);
  return d;
}

// One element copied; the usual lengths without a library call.
inline void copy_element(void* to, const void* from, int32_t len) {
  switch (len) {
    case 4: std::memcpy(to, from, 4); break;
    case 8: std::memcpy(to, from, 8); break;
    default: std::memcpy(to, from, static_cast<std::size_t>(len)); break;
  }
}

bool grow_slots() {
  int64_t bytes = 4 * static_cast<int64_t>(sl.count) + 1024;
  int32_t* ns;
  int32_t* ng;
  if (!sl.slot) {
    ns = static_cast<int32_t*>(alloc(1024));
    ng = static_cast<int32_t*>(alloc(1024));
    if (!ns || !ng) {
      deloc(ns);
      deloc(ng);
      return false;
    }
  } else {
    ns = static_cast<int32_t*>(realoc(sl.slot, static_cast<int32_t>(bytes)));
    if (!ns) return false;
    sl.slot = ns;
    ng = static_cast<int32_t*>(realoc(sl.gen, static_cast<int32_t>(bytes)));
    if (!ng) return false;
  }
  sl.slot = ns;
  sl.gen = ng;
  for (int32_t i = 0; i < kGrow; ++i) {
    int32_t s = sl.count + i + 1;
    sl.gen[s - 1] = 0;
    sl.slot[s - 1] = i + 1 < kGrow ? s + 1 : 0;
  }
  sl.free_head = sl.count + 1;
  sl.count += kGrow;
  return true;
}

void release(unsigned char* d) {
  deloc(from_legacy(dw(d, kData)));
  deloc(d);
}

void free_slot(int32_t s) {
  if (last.handle > 0 && last.handle / 256 == s) last = kNoStack;
  sl.gen[s - 1] = ((sl.gen[s - 1] & 0xFF) + 1) & 0xFF;
  sl.slot[s - 1] = sl.free_head;
  sl.free_head = s;
  --sl.live;
}

}  // namespace

int32_t stack_next(int32_t* cursor, char name[8], int32_t* length) {
  int32_t from = *cursor > 0 ? *cursor / 256 : 0;
  int32_t found = 0;
  for (int32_t s = from + 1; s <= sl.count; ++s)
    if (sl.gen[s - 1] & kLive) {
      found = s;
      break;
    }
  if (!found) return 2;
  unsigned char* d = desc(found);
  *cursor = found * 256 + (sl.gen[found - 1] & 0xFF);
  *length = dw(d, kLen) * dw(d, kCap) + kDescBytes;
  std::memcpy(name, d + 24, 8);
  for (int32_t s = found + 1; s <= sl.count; ++s)
    if (sl.gen[s - 1] & kLive) return 0;
  return 1;
}

}  // namespace kov::sys

using namespace kov::sys;
using kov::from_legacy;
using kov::to_legacy;
using kov::word;

int32_t inipil(const int32_t* length, int32_t* handle) {
  if (*length <= 0) return 1;
  if (sl.free_head == 0) {
    // Past the limit the table grows no more and every call that finds no
    // free slot is refused: slot x 256 + generation must stay a positive
    // 32-bit handle.
    if (sl.count > kMaxSlots) {
      trace_refusal("inipil", "stack slot table full", sl.count);
      return 1;
    }
    if (!grow_slots()) return 1;
    if (sl.count > kMaxSlots) return 1;
  }
  if (sl.first) {
    sl.first = false;
    sl.trace = control_file("memfiltre");
  }
  char owner[8];
  if (sl.trace)
    owner_name(0, owner);
  else
    std::memcpy(owner, "UNKNOWN ", 8);
  if (sl.trace) {
    std::printf(" longueur entete = %d\n", kDescBytes);
    std::fflush(stdout);
  }
  auto* d = static_cast<unsigned char*>(alloc(kDescBytes));
  if (!d) return 1;
  std::memset(d, 0, 24);
  set_dw(d, kLen, *length);
  std::memcpy(d + 24, owner, 8);
  int32_t s = sl.free_head;
  sl.free_head = sl.slot[s - 1];
  sl.slot[s - 1] = kov::addr(d);
  sl.gen[s - 1] |= kLive;
  ++sl.live;
  *handle = s * 256 + (sl.gen[s - 1] & 0xFF);
  if (sl.trace) {
    std::printf(" allopile = %d, %d\n", s, sl.gen[s - 1] & 0xFF);
    std::fflush(stdout);
  }
  return 0;
}

namespace {
// The growth of a full stack: room for twice its capacity (256 elements at
// the first push). 0 done, 2 memory refused.
int32_t grow(unsigned char* d) {
  const int32_t len = dw(d, kLen);
  const int64_t cap = dw(d, kCap);
  const int64_t room = 2 * (cap > 128 ? cap : 128);
  const int64_t bytes = (room * len + 7) / 8 * 8;
  if (bytes > INT32_MAX - 64) return 2;
  void* old = from_legacy(dw(d, kData));
  auto* p = static_cast<unsigned char*>(old ? realoc(old, static_cast<int32_t>(bytes))
                                            : alloc(static_cast<int32_t>(bytes)));
  if (!p) return 2;
  set_dw(d, kData, kov::addr(p));
  set_dw(d, kNextPos, kov::addr(p + len * cap));
  set_dw(d, kDataEnd, kov::addr(p + room * len));
  set_dw(d, kCap, cap == 0 ? 256 : static_cast<int32_t>(2 * cap));
  return 0;
}
}  // namespace

namespace {
// A push by the general road: the trace, the growth, any element length.
[[gnu::noinline]] int32_t push(unsigned char* d, int32_t handle, const void* element, int32_t* position) {
  if (sl.trace) {
    std::printf(" allopile = %d, %d, %d\n", handle / 256, handle % 256, kov::addr(d));
    std::fflush(stdout);
  }
  if (dw(d, kNextPos) >= dw(d, kDataEnd))
    if (int32_t r = grow(d)) return r;
  const int32_t len = dw(d, kLen), next = dw(d, kNextPos), count = dw(d, kCount) + 1;
  copy_element(from_legacy(next), element, len);
  set_dw(d, kCount, count);
  *position = count;
  set_dw(d, kNextPos, next + len);
  changed(d);
  return 0;
}

[[gnu::noinline]] int32_t pop(unsigned char* d, void* element) {
  const int32_t count = dw(d, kCount);
  if (count == 0) return 2;
  const int32_t len = dw(d, kLen), next = dw(d, kNextPos) - len;
  set_dw(d, kCount, count - 1);
  set_dw(d, kNextPos, next);
  copy_element(element, from_legacy(next), len);
  changed(d);
  return 0;
}

// Elements of 4 or 8 bytes are pushed and popped here without a call; the
// rest, a full stack and the traced runs go by the general road.
inline bool short_element(int32_t len) { return len == 8 || len == 4; }
}  // namespace

int32_t empile(const int32_t* handle, const void* element, int32_t* position) {
  unsigned char* d = lookup(*handle);
  if (!d) return 1;
  const int32_t len = dw(d, kLen), next = dw(d, kNextPos);
  if (__builtin_expect(sl.trace || next >= dw(d, kDataEnd) || !short_element(len), 0))
    return push(d, *handle, element, position);
  unsigned char* to = from_legacy(next);
  if (len == 8)
    std::memcpy(to, element, 8);
  else
    std::memcpy(to, element, 4);
  const int32_t count = dw(d, kCount) + 1;
  set_dw(d, kCount, count);
  *position = count;
  set_dw(d, kNextPos, next + len);
  changed(d);
  return 0;
}

int32_t depile(const int32_t* handle, void* element) {
  unsigned char* d = lookup(*handle);
  if (!d) return 1;
  const int32_t count = dw(d, kCount), len = dw(d, kLen);
  if (__builtin_expect(count == 0 || !short_element(len), 0)) return pop(d, element);
  const int32_t next = dw(d, kNextPos) - len;
  set_dw(d, kCount, count - 1);
  set_dw(d, kNextPos, next);
  const unsigned char* from = from_legacy(next);
  if (len == 8)
    std::memcpy(element, from, 8);
  else
    std::memcpy(element, from, 4);
  changed(d);
  return 0;
}

namespace {
unsigned char* element_at(const int32_t* handle, const int32_t* position, int32_t* answer) {
  unsigned char* d = lookup(*handle);
  if (!d) {
    *answer = 1;
    return nullptr;
  }
  if (*position < 1 || *position > dw(d, kCount)) {
    *answer = 2;
    return nullptr;
  }
  *answer = 0;
  return from_legacy(dw(d, kData)) + static_cast<int64_t>(dw(d, kLen)) * (*position - 1);
}
}  // namespace

int32_t lecpil(const int32_t* handle, const int32_t* position, void* element) {
  int32_t answer;
  unsigned char* e = element_at(handle, position, &answer);
  if (e) std::memcpy(element, e, static_cast<std::size_t>(dw(lookup(*handle), kLen)));
  return answer;
}

int32_t modpil(const int32_t* handle, const int32_t* position, const void* element) {
  int32_t answer;
  unsigned char* e = element_at(handle, position, &answer);
  if (e) std::memcpy(e, element, static_cast<std::size_t>(dw(lookup(*handle), kLen)));
  return answer;
}

int32_t infpil(const int32_t* handle, int32_t* length, int32_t* count) {
  unsigned char* d = lookup(*handle);
  if (!d) return 1;
  *length = dw(d, kLen);
  *count = dw(d, kCount);
  return 0;
}

int32_t accpil(const int32_t* handle, const void* base, int32_t* length, int32_t* byte_index, int32_t* count) {
  unsigned char* d = lookup(*handle);
  if (!d) return 1;
  int32_t bi = 0;
  if (dw(d, kData) != 0 && !kov::element_index(base, from_legacy(dw(d, kData)), 1, &bi)) {
    trace_refusal("accpil", "base array outside the legacy window", 0);
    return 1;
  }
  *length = dw(d, kLen);
  *byte_index = bi;
  *count = dw(d, kCount);
  return 0;
}

int32_t vidpil(const int32_t* handle) {
  unsigned char* d = lookup(*handle);
  if (!d) return 1;
  set_dw(d, kCount, 0);
  set_dw(d, kNextPos, dw(d, kData));
  changed(d);
  return 0;
}

int32_t finpil(int32_t* handle) {
  if (*handle != 0) {
    unsigned char* d = lookup(*handle);
    if (!d) return 1;
    if (sl.trace) {
      std::printf(" desallopile = %d\n", *handle);
      std::fflush(stdout);
    }
    free_slot(*handle / 256);
    release(d);
    *handle = 0;
    return 0;
  }
  // Every stack released as one release would do it: its slot's
  // generation advances, and the slot table stays when no stack is left.
  // Started afresh at generation 0, the slots would give the next stacks
  // the handles of released ones, and a handle kept from before would name
  // a stack that is not its own.
  for (int32_t s = 1; s <= sl.count; ++s)
    if (sl.gen[s - 1] & kLive) {
      release(desc(s));
      free_slot(s);
    }
  sl.live = 0;
  return 0;
}

// An invalid handle answers 3: 1 means equal, and a caller testing for 1
// would take two stacks it cannot read for equal ones.
int32_t cmppil(const int32_t* handle1, const int32_t* handle2) {
  unsigned char* a = lookup(*handle1);
  unsigned char* b = lookup(*handle2);
  if (!a || !b) return 3;
  if (dw(a, kLen) != 4 || dw(b, kLen) != 4) return 2;
  if (dw(a, kCount) != dw(b, kCount)) return 0;
  const int32_t n = dw(a, kCount);
  if (n == 0) return 1;
  return std::memcmp(from_legacy(dw(a, kData)), from_legacy(dw(b, kData)), 4u * static_cast<std::size_t>(n)) == 0
             ? 1
             : 0;
}

// Pushes onto stack 2 as many 4-byte words from the start of stack 1's data
// as stack 1 has elements, whatever the element lengths, except where the
// copy would read outside its data: stack 1's elements shorter than 4
// bytes (the words would run past its elements) or stack 2's longer than 4
// (each push copies its element length from the one word).
int32_t coppil(const int32_t* handle1, const int32_t* handle2) {
  unsigned char* a = lookup(*handle1);
  unsigned char* b = lookup(*handle2);
  if (!a || !b) return 1;
  if (dw(a, kLen) < 4 || dw(b, kLen) > 4) {
    trace_refusal("coppil", "element lengths would read outside the elements",
                  dw(a, kLen) < 4 ? dw(a, kLen) : dw(b, kLen));
    return 1;
  }
  const int32_t n = dw(a, kCount);
  for (int32_t i = 0; i < n; ++i) {
    // The source may move when both handles name one stack: re-read it.
    int32_t w, pos;
    std::memcpy(&w, from_legacy(dw(lookup(*handle1), kData)) + 4 * static_cast<int64_t>(i), 4);
    if (empile(handle2, &w, &pos) != 0) return 1;
  }
  return 0;
}
