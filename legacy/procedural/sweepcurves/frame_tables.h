// The frame tables that the sweep hands to its frame and placement
// callbacks: indices kept at fixed bytes of `utili5`, the tables themselves
// in `dynar` taken as an array of 8-byte reals (1-based element indices).
#pragma once

#include <cstddef>
#include <cstdint>

#include "kov/legacy.h"
#include "kov/lxsyscomd.h"

namespace kov::frames {

// Byte offsets in `utili5` of the 4-byte indices.
constexpr std::size_t kStoredFramesByte = 1672;  // element index of the stored frame table
constexpr std::size_t kLawValuesByte = 1676;     // element index of the per-station law values
constexpr std::size_t kOrientationByte = 1680;   // byte index of the conic orientation bytes
constexpr std::size_t kOutputByte = 1684;        // element index of the batch's output area

inline int32_t u5_index(std::size_t byte) { return kov::load<int32_t>(utili5, byte); }

// Real at 1-based element index e of `dynar`.
inline double dynar_real(int32_t e) { return kov::load<double>(dynar, 8u * static_cast<std::size_t>(e - 1)); }
inline void set_dynar_real(int32_t e, double v) { kov::store<double>(dynar, 8u * static_cast<std::size_t>(e - 1), v); }

// Real r (1-based) of station j's block of b reals in the stored frame table.
inline double frame_real(int32_t j, int32_t b, int32_t r) {
  return dynar_real(u5_index(kStoredFramesByte) + b * (j - 1) + (r - 1));
}
// Law value r of station j (g values a station).
inline double law_value(int32_t j, int32_t g, int32_t r) {
  return dynar_real(u5_index(kLawValuesByte) + g * (j - 1) + (r - 1));
}
// Component r of slot i of an output area of n rows.
inline void set_output(int32_t i, int32_t r, int32_t n, double v) {
  set_dynar_real(u5_index(kOutputByte) + (i - 1) + (r - 1) * n, v);
}
inline double output(int32_t i, int32_t r, int32_t n) {
  return dynar_real(u5_index(kOutputByte) + (i - 1) + (r - 1) * n);
}

// First slot a callback writes: the assembly has already copied the shared
// station of a later batch into slot 1.
inline int32_t first_slot(const int32_t* first) { return *first == 1 ? 1 : 2; }

}  // namespace kov::frames
