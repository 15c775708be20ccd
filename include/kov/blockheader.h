// The header of a block of the legacy allocator's pools. A block is {header,
// slack, elements, end marker}; a handle is the legacy address of its header.
// The header is 12 4-byte words (1-based below); the words that hold
// addresses keep legacy addresses (32-bit window offsets).
#pragma once

#include <cstdint>
#include <cstring>

#include "kov/poison.h"

namespace kov::block {

constexpr int32_t kHeaderBytes = 48;

// Header words.
enum : int {
  kNext = 1,   // the next older block of the pool, 0 for the oldest
  kPrev = 2,   // the next newer block of the pool, 0 for the newest
  kSize = 3,   // bytes of the block, header included
  kSelf = 4,   // the block's own legacy address (the handle)
  kOwner = 5,  // 8-character owner name, words 5 and 6
  kZero = 7,   // always 0
  kPool = 8,   // pool number
  kSlack = 9,  // bytes between the header and the first element
  kEnd = 10,   // legacy address of the end marker
};

// The 8 bytes right behind the last element.
constexpr char kEndMarker[9] = "CHURCH  ";

// True when the 8 bytes at p are the end marker. The marker is poisoned for
// AddressSanitizer (a write past the last element is reported), so it is
// read through peek.
inline bool has_end_marker(const void* p) {
  uint64_t want;
  std::memcpy(&want, kEndMarker, 8);
  return kov::peek<uint64_t>(p) == want;
}

}  // namespace kov::block
