// The face-count record (kind 224) of an operation node as its scans read
// it: word 1 the format (first 32 bits), the result's face count N (half
// 3) and the number of entries (half 4); word 2 half 3 the count M that
// sets the threshold N - M + 1 of a backward scan, half 4 the number of
// pair entries among the entries. From word 4 on the entries are either
// triples of 16-bit values packed one after the other (item kind, link
// value, operand value) or, in format 0, one word each (four 16-bit
// values). A value outside the record reads as 0 and is never written.
#pragma once

#include <cstddef>
#include <cstdint>

#include "kov/legacy.h"

namespace kov::ev::items {

class Items {
 public:
  Items(double* first, int32_t units) : p_(first), units_(units < 0 ? 0 : units) {}
  int32_t format() const { return units_ >= 1 ? kov::load<int32_t>(p_, 0) : 0; }
  int32_t faces() const { return half16(2); }
  int32_t count() const { return half16(3); }
  int32_t threshold() const { return half16(6); }
  int32_t pairs() const { return half16(7); }
  // Packed triple k (from 1): value v (0 kind, 1 link, 2 operand).
  int32_t packed(int32_t k, int32_t v) const { return half16(12 + 3 * static_cast<int64_t>(k - 1) + v); }
  int32_t kind(int32_t k) const { return packed(k, 0); }
  int32_t link(int32_t k) const { return packed(k, 1); }
  int32_t operand(int32_t k) const { return packed(k, 2); }
  void set_link(int32_t k, int32_t v) { set_half16(12 + 3 * static_cast<int64_t>(k - 1) + 1, v); }
  // Word entry k (from 1, format 0): 16-bit value v (0 to 3).
  int32_t entry(int32_t k, int32_t v) const { return half16(4 * (3 + static_cast<int64_t>(k - 1)) + v); }

 private:
  bool inside(int64_t h) const { return h >= 0 && 2 * h + 2 <= 8 * static_cast<int64_t>(units_); }
  int32_t half16(int64_t h) const {
    return inside(h) ? kov::load<int16_t>(p_, static_cast<std::size_t>(2 * h)) : 0;
  }
  void set_half16(int64_t h, int32_t v) {
    if (inside(h)) kov::store<int16_t>(p_, static_cast<std::size_t>(2 * h), static_cast<int16_t>(v));
  }
  double* p_;
  int32_t units_;
};

}  // namespace kov::ev::items
