// Internal view of the structured-table header, shared by the table
// routines, the zone and the dump.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "kov/lxsyscomd.h"
#include "kov/poison.h"

namespace kov::sys::tab {

// Header words (1-based) of the 24-byte header at the table reference.
constexpr int kHandle = 1;    // storage handle (zone tables: zone position)
constexpr int kUnit = 2;      // allocation unit u in bytes
constexpr int kUnits = 3;     // allocation units occupied
constexpr int kTag = 4;       // "YUTS" while valid
constexpr int kLength = 5;    // element length
constexpr int kCapacity = 6;  // capacity in elements
constexpr int kHeaderBytes = 24;

struct Header {
  int32_t w[6];
  int32_t& operator[](int n) { return w[n - 1]; }
  int32_t operator[](int n) const { return w[n - 1]; }
};
static_assert(sizeof(Header) == kHeaderBytes);

// Byte `index` (1-based) of dynar; references and zone positions may lie
// beyond the block itself, in the rest of the legacy window.
inline unsigned char* at(int64_t index) { return dynar + static_cast<std::ptrdiff_t>(index - 1); }

// A reference may name a released table (a stale copy): its header is read
// through peek, since the allocator has poisoned it.
inline Header read(int32_t ref) {
  Header h;
  for (int i = 0; i < 6; ++i) h.w[i] = kov::peek<int32_t>(at(ref) + 4 * i);
  return h;
}
inline void write(int32_t ref, const Header& h) { std::memcpy(at(ref), h.w, sizeof h.w); }

inline bool tagged(const Header& h) { return std::memcmp(&h.w[kTag - 1], "YUTS", 4) == 0; }
inline void set_tag(Header& h, bool valid) { std::memcpy(&h.w[kTag - 1], valid ? "YUTS" : "    ", 4); }

// Elements the header occupies.
inline int64_t header_elements(int32_t length) { return 23 / length + 1; }
// Allocation unit: the length doubled until it is at least 8.
inline int32_t unit_of(int32_t length) {
  int64_t u = length;
  while (u < 8) u *= 2;
  return static_cast<int32_t>(u);
}
// Units occupied by header and capacity: ceiling of (C + h) x L / u.
inline int64_t units_of(int32_t length, int32_t capacity, int32_t unit) {
  int64_t bytes = (static_cast<int64_t>(capacity) + header_elements(length)) * length;
  return (bytes + unit - 1) / unit;
}
// First byte of element k.
inline unsigned char* element(int32_t ref, int32_t length, int64_t k) {
  return at(static_cast<int64_t>(ref) + (header_elements(length) + k - 1) * length);
}

// Reads the header of `ref`: 0, or 65 when the reference is 0 or the header
// does not carry the tag.
inline int32_t fetch(int32_t ref, Header* h) {
  if (ref == 0) return 65;
  *h = read(ref);
  return tagged(*h) ? 0 : 65;
}

// True when `ref` lies inside a block of the open table zone.
bool in_zone(int32_t ref);
// 0 when yutmnc may resize the table; else its refusal (65 or 66).
int32_t resizable(int32_t ref);

}  // namespace kov::sys::tab
