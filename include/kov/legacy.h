// Common conventions of the legacy routines: export macro, logical values,
// and byte-exact accessors for storage read through several views.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

#define KOV_EXPORT __attribute__((visibility("default")))
#define KOV_LOCAL __attribute__((visibility("hidden")))

#ifdef __cplusplus
#define KOV_EXTERN_C extern "C"
#else
#define KOV_EXTERN_C
#endif

#define KOV_API KOV_EXTERN_C KOV_EXPORT

namespace kov {

// A legacy logical is true when the low byte of the value has all bits set;
// callers test bit 0.
constexpr int32_t kTrue = -1;
constexpr int32_t kFalse = 0;
inline bool is_true(int32_t v) { return (v & 1) != 0; }

// The storage `bytes` bytes past `base` (before it for a negative count).
// Legacy storage is reached by offsets from a base array that often lies
// outside the array itself (an element of a work table in the arena is
// indexed from a shared block or a library's static array), where pointer
// arithmetic is undefined: the address is computed as an integer.
inline unsigned char* byte_at(const void* base, std::ptrdiff_t bytes) {
  return reinterpret_cast<unsigned char*>(reinterpret_cast<std::uintptr_t>(base) +
                                          static_cast<std::uintptr_t>(bytes));
}
// Element `offset` of an array of T seen from `base` (base + offset), and
// the 1-based element `index` (base + index - 1), computed the same way.
template <typename T>
inline T* at_elements(T* base, std::ptrdiff_t offset) {
  return reinterpret_cast<T*>(byte_at(base, offset * static_cast<std::ptrdiff_t>(sizeof(T))));
}
template <typename T>
inline T* legacy_elem(T* base, std::ptrdiff_t index) {
  return at_elements(base, index - 1);
}

// Read or write a value of type T at a byte offset of some storage, without
// aliasing casts. An offset computed from a negative count wraps as an
// unsigned number and still reaches the storage before `base`.
template <typename T>
inline T load(const void* base, std::size_t byte_offset) {
  T v;
  std::memcpy(&v, byte_at(base, static_cast<std::ptrdiff_t>(byte_offset)), sizeof v);
  return v;
}
template <typename T>
inline void store(void* base, std::size_t byte_offset, T v) {
  std::memcpy(byte_at(base, static_cast<std::ptrdiff_t>(byte_offset)), &v, sizeof v);
}

// 1-based 4-byte word n of a block seen as 4-byte words.
inline int32_t word(const void* base, int n) { return load<int32_t>(base, 4u * (n - 1)); }
inline void set_word(void* base, int n, int32_t v) { store<int32_t>(base, 4u * (n - 1), v); }

// Copy a C text into a blank-padded fixed field of `len` bytes.
inline void set_text(void* field, const char* text, std::size_t len) {
  std::size_t n = std::strlen(text);
  if (n > len) n = len;
  std::memcpy(field, text, n);
  std::memset(static_cast<char*>(field) + n, ' ', len - n);
}

}  // namespace kov
