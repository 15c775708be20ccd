// Layout of the solid tree of an element: a preorder table of records of
// 8-byte units. A working record has 7 units, a finished tree record the
// first 3 of them:
//   unit 1  word 1 subtree size (the record included), word 2 sons added,
//           word 3 the node word's low 16 bits, word 4 the face count (after
//           the face numbering: the first face number of the record);
//           words 3 and 4 read together as one 32-bit integer are what the
//           class tests look at;
//   unit 2  the version pair of the element;
//   unit 3  half 1 the element (a persistent identifier in stored forms),
//           half 2 a placement-matrix index or a resolution mark;
//   units 4-7 (working records only) the level set, eight 32-bit words.
// All access is byte-exact: the storage is one table seen through several
// views by the callers.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "kov/legacy.h"

namespace kov::ev {

constexpr int32_t kWorkUnits = 7;   // units of a working record
constexpr int32_t kTreeUnits = 3;   // units of a tree record
constexpr int32_t kLevelWords = 8;  // 32-bit words of a level set

// The records of a table of `units`-unit records whose record 1 starts at
// `first` (any storage).
class TreeTable {
 public:
  TreeTable(void* first, int32_t units) : p_(static_cast<unsigned char*>(first)), units_(units) {}
  unsigned char* record(int32_t i) const {
    return p_ + 8 * static_cast<std::ptrdiff_t>(units_) * static_cast<std::ptrdiff_t>(i - 1);
  }
  int32_t units() const { return units_; }
  int32_t word(int32_t i, int32_t w) const { return kov::load<int16_t>(record(i), 2u * (w - 1)); }
  void set_word(int32_t i, int32_t w, int32_t v) const {
    kov::store<int16_t>(record(i), 2u * (w - 1), static_cast<int16_t>(v));
  }
  // Half h of unit u.
  int32_t half(int32_t i, int32_t u, int32_t h) const {
    return kov::load<int32_t>(record(i), 8u * (u - 1) + 4u * (h - 1));
  }
  void set_half(int32_t i, int32_t u, int32_t h, int32_t v) const {
    kov::store<int32_t>(record(i), 8u * (u - 1) + 4u * (h - 1), v);
  }
  int32_t size(int32_t i) const { return word(i, 1); }
  int32_t count() const { return word(1, 1); }
  // The class-test word: words 3 and 4 as one 32-bit integer.
  int32_t node_word(int32_t i) const { return half(i, 1, 2); }
  int32_t low_word(int32_t i) const { return word(i, 3) & 0xFFFF; }
  void set_low_bit(int32_t i, int32_t bit, bool on) const {
    int32_t w = low_word(i);
    w = on ? (w | (1 << bit)) : (w & ~(1 << bit));
    set_word(i, 3, w);
  }
  int32_t element(int32_t i) const { return half(i, 3, 1); }
  void set_element(int32_t i, int32_t e) const { set_half(i, 3, 1, e); }
  int32_t mark(int32_t i) const { return half(i, 3, 2); }
  void set_mark(int32_t i, int32_t v) const { set_half(i, 3, 2, v); }
  // The level set of a working record.
  void levels(int32_t i, int32_t* set) const { std::memcpy(set, record(i) + 24, 4 * kLevelWords); }
  void set_levels(int32_t i, const int32_t* set) const { std::memcpy(record(i) + 24, set, 4 * kLevelWords); }
  void copy(int32_t to, const TreeTable& from, int32_t i, int32_t units) const {
    std::memmove(record(to), from.record(i), 8u * static_cast<std::size_t>(units));
  }

 private:
  unsigned char* p_;
  int32_t units_;
};

// Record 1 of a table of 8-byte elements whose descriptor index is the
// 0-based offset of its first element.
inline void* first_record(void* base, int32_t offset) {
  return static_cast<unsigned char*>(base) + 8 * static_cast<std::ptrdiff_t>(offset);
}

// Descriptor fields: handle, index, capacity, count, kind.
enum TreeDesc : int { kHandle = 0, kIndex = 1, kCapacity = 2, kCount = 3, kKind = 4 };

}  // namespace kov::ev
