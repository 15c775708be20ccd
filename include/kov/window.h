// The legacy memory window.
//
// Legacy records keep addresses and element indices in 4-byte words. All
// legacy memory therefore lives in one window around a fixed origin inside
// libLxSysCOMD: the shared data blocks, the allocation arena and the static
// data of the legacy libraries around them. A legacy address is the signed 32-bit byte
// offset of an object from the origin; 0 is never the address of an object.
#pragma once

#include <cstddef>
#include <cstdint>

#include "kov/legacy.h"
#include "kov/shareddata.h"

#define KOV_COMD_API KOV_EXTERN_C KOV_EXPORT

// Origin of the window, which is also the first byte of the allocation
// arena (reserved when libLxSysCOMD is loaded, committed page by page), and
// the arena's size. Set before any other library's code runs.
KOV_COMD_DATA unsigned char* kov_window_base;
KOV_COMD_DATA std::size_t kov_arena_bytes;

inline unsigned char* kov_window_origin(void) { return kov_window_base; }
inline unsigned char* kov_arena_base(void) { return kov_window_base; }
inline std::size_t kov_arena_size(void) { return kov_arena_bytes; }

namespace kov {

// Legacy address of p; false when p lies outside the window.
inline bool to_legacy(const void* p, int32_t* out) {
  std::intptr_t d = reinterpret_cast<std::intptr_t>(p) -
                    reinterpret_cast<std::intptr_t>(kov_window_origin());
  if (d < INT32_MIN || d > INT32_MAX) return false;
  *out = static_cast<int32_t>(d);
  return true;
}

// Legacy address of p, 0 when p lies outside the window. For objects known
// to lie inside (arena blocks, shared blocks).
inline int32_t addr(const void* p) {
  int32_t a = 0;
  return to_legacy(p, &a) ? a : 0;
}

// The object at a legacy address (0 gives null).
inline unsigned char* from_legacy(int32_t a) {
  return a == 0 ? nullptr : byte_at(kov_window_origin(), a);
}

inline bool in_window(const void* p) {
  int32_t a;
  return to_legacy(p, &a);
}

// True when p lies inside the allocation arena (the window's heap part).
inline bool in_arena(const void* p) {
  const auto c = reinterpret_cast<std::uintptr_t>(p), lo = reinterpret_cast<std::uintptr_t>(kov_arena_base());
  return c >= lo && c - lo < kov_arena_size();
}

// 1-based element index of `elem` in `base` seen as elements of `unit`
// bytes: (elem - base) / unit + 1. False when either lies outside the
// window, the distance is not a whole number of elements, or the index does
// not fit in 32 bits.
inline bool element_index(const void* base, const void* elem, int32_t unit, int32_t* out) {
  if (unit <= 0 || !in_window(base) || !in_window(elem)) return false;
  std::intptr_t d = reinterpret_cast<std::intptr_t>(elem) - reinterpret_cast<std::intptr_t>(base);
  if (d % unit != 0) return false;
  std::intptr_t i = d / unit + 1;
  if (i < INT32_MIN || i > INT32_MAX) return false;
  *out = static_cast<int32_t>(i);
  return true;
}

}  // namespace kov
