// The volume record (description record of kind 2) that the finishing step
// writes on a generated volume: unit 1 word 2 the group count, units 3-5
// the box as six 4-byte reals, from unit 6 one entry per face group (unit 1:
// its length in units and face count; unit 2: the creation flag and the
// group's face number plus 2; then the face positions, two 32-bit integers
// a unit).
#pragma once

#include <cstdint>

#include "kov/legacy.h"

namespace kov::gen::vr {

constexpr int32_t kGroupCountWord = 2, kBoxUnit = 3, kFirstEntryUnit = 6;

// Units that any split of nf faces into ng groups fits in.
inline int32_t body_bound(int32_t nf, int32_t ng) { return (nf / 2 + 3) * ng + 5; }

inline int32_t word(const double* r, int32_t u, int32_t w) {
  return kov::load<int16_t>(r, 8u * static_cast<unsigned>(u - 1) + 2u * static_cast<unsigned>(w - 1));
}
inline void set_word(double* r, int32_t u, int32_t w, int32_t v) {
  kov::store<int16_t>(r, 8u * static_cast<unsigned>(u - 1) + 2u * static_cast<unsigned>(w - 1),
                      static_cast<int16_t>(v & 0xFFFF));
}

}  // namespace kov::gen::vr
