// AddressSanitizer annotations of memory that the allocators manage
// themselves (the arena's free space and boundary tags, the pools' end
// markers). In a build without AddressSanitizer every routine here is the
// plain operation: poisoning does nothing, peek and poke are plain copies.
//
// Poisoned bytes may be read and written only through peek and poke, which
// AddressSanitizer does not check: the allocators use them for their own
// headers, and checks that look at arbitrary addresses (is this a block?)
// use them too.
#pragma once

#include <cstddef>
#include <cstring>

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define KOV_ASAN 1
#endif
#endif
#if !defined(KOV_ASAN) && defined(__SANITIZE_ADDRESS__)
#define KOV_ASAN 1
#endif

#ifdef KOV_ASAN
#include <sanitizer/asan_interface.h>
#define KOV_UNCHECKED __attribute__((no_sanitize_address))
#endif

namespace kov {

#ifdef KOV_ASAN
inline void poison(const void* p, std::size_t n) { ASAN_POISON_MEMORY_REGION(p, n); }
inline void unpoison(const void* p, std::size_t n) { ASAN_UNPOISON_MEMORY_REGION(p, n); }
// True when some byte of [p, p + n) is poisoned.
inline bool poisoned(const void* p, std::size_t n) { return __asan_region_is_poisoned(const_cast<void*>(p), n) != nullptr; }

// Byte by byte through volatile pointers, so that the compiler makes no
// library call of them (the library's copies are checked).
template <typename T>
KOV_UNCHECKED inline T peek(const void* p) {
  T v;
  auto* d = reinterpret_cast<unsigned char*>(&v);
  auto* s = static_cast<const volatile unsigned char*>(p);
  for (std::size_t i = 0; i < sizeof v; ++i) d[i] = s[i];
  return v;
}
template <typename T>
KOV_UNCHECKED inline void poke(void* p, T v) {
  auto* s = reinterpret_cast<const unsigned char*>(&v);
  auto* d = static_cast<volatile unsigned char*>(p);
  for (std::size_t i = 0; i < sizeof v; ++i) d[i] = s[i];
}
#else
inline void poison(const void*, std::size_t) {}
inline void unpoison(const void*, std::size_t) {}
inline bool poisoned(const void*, std::size_t) { return false; }

template <typename T>
inline T peek(const void* p) {
  T v;
  std::memcpy(&v, p, sizeof v);
  return v;
}
template <typename T>
inline void poke(void* p, T v) {
  std::memcpy(p, &v, sizeof v);
}
#endif

// True when AddressSanitizer watches this build's memory.
constexpr bool kAddressSanitizer =
#ifdef KOV_ASAN
    true;
#else
    false;
#endif

}  // namespace kov
