// The curve ordering's shared pieces: the ordered chain record, the square
// matrices of extremities, and the steps that the chain-end elimination
// calls back (the chain builder).
#pragma once

#include <cstdint>
#include <cstring>

#include "kov/legacy.h"
#include "kovconstructions.h"

namespace kov::ord {

// Square m-by-m matrices stored by columns, entries (i, j) 1-based.
inline std::size_t at(int32_t m, int32_t i, int32_t j) {
  return static_cast<std::size_t>(j - 1) * static_cast<std::size_t>(m) + static_cast<std::size_t>(i - 1);
}
// The other extremity of the curve of extremity e, and that curve.
inline int32_t other_end(int32_t e) { return (e % 2 != 0) ? e + 1 : e - 1; }
inline int32_t curve_of(int32_t e) { return (e + 1) / 2; }

// The ordered chain record, in 8-byte words: word 1 (length, item count N),
// word 2 (0, vertex count k), words 3-5 the box as six 4-byte reals, words
// 6 to 5+N one item each (four 16-bit integers: curve, sense, begin vertex,
// end vertex), then k 16-bit vertex entries padded to a whole word.
constexpr int kItemFirstWord = 6;
constexpr int kBoxWord = 3;

struct Item {
  int16_t curve, sense, begin, end;
};

inline unsigned char* word_bytes(double* record, int w) { return reinterpret_cast<unsigned char*>(record + (w - 1)); }
inline unsigned char* item_bytes(double* record) { return word_bytes(record, kItemFirstWord); }
inline Item item(const unsigned char* items, int32_t i) {
  Item it;
  std::memcpy(&it, items + 8 * static_cast<std::size_t>(i - 1), 8);
  return it;
}
inline void set_item(unsigned char* items, int32_t i, const Item& it) {
  std::memcpy(items + 8 * static_cast<std::size_t>(i - 1), &it, 8);
}
inline int16_t half(const unsigned char* halves, int32_t i) {
  int16_t v;
  std::memcpy(&v, halves + 2 * static_cast<std::size_t>(i - 1), 2);
  return v;
}
inline void set_half(unsigned char* halves, int32_t i, int16_t v) {
  std::memcpy(halves + 2 * static_cast<std::size_t>(i - 1), &v, 2);
}
inline void set_pair(double* record, int w, int32_t a, int32_t b) {
  std::memcpy(word_bytes(record, w), &a, 4);
  std::memcpy(word_bytes(record, w) + 4, &b, 4);
}
inline int32_t pair_first(double* record, int w) {
  int32_t v;
  std::memcpy(&v, word_bytes(record, w), 4);
  return v;
}
inline int32_t pair_second(double* record, int w) {
  int32_t v;
  std::memcpy(&v, word_bytes(record, w) + 4, 4);
  return v;
}
// Header words 1 and 2 for N items and k vertices; the halfwords after the
// k vertex entries are zeroed to the word boundary.
void write_header(double* record, int32_t items, int32_t vertices);

// The trace of a failing step of the ordering: the step alone, the
// routine's 7-character text.
int32_t fail_step(int32_t* status, int32_t code, int32_t step, const char* text7);

}  // namespace kov::ord
