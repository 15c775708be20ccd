// Record kinds and layouts of solid nodes and polyhedral solids, and the
// accessors through which this subsystem reads and writes them. Words are
// 8-byte words numbered from 1; halves are the four 16-bit integers of a
// word, numbered from 1 in storage order.
#pragma once

#include <cstddef>
#include <cstdint>

#include "kov/fail.h"
#include "kov/legacy.h"
#include "kov/lxsyscomd.h"
#include "kov/sharedwords.h"

namespace kov::st {

// Element types.
constexpr int32_t kSolidNode = 255, kPolySolid = 17, kPolySurface = 16, kFamily = 232, kPointPath = 36;
constexpr int32_t kRefA = 244, kRefB = 245, kTransformElement = 9;

// Record kinds; a saved copy of kind k has kind 200 + k.
constexpr int32_t kPlacementRecord = 2, kSavedPlacementRecord = 202;
constexpr int32_t kBoxRecord = 3, kSavedBoxRecord = 203;
constexpr int32_t kHistoryRecord = 11, kSavedHistoryRecord = 211;
constexpr int32_t kDataRecord = 14, kSavedDataRecord = 214;
constexpr int32_t kTransformRecord = 34;
constexpr int32_t kNameRecord = 110;
constexpr int32_t kHistoryCacheBlock = 310;
constexpr int32_t kSavedOffset = 200;

// Node kinds read here.
constexpr int32_t kKindSort = 97, kKindPlane = 99, kKindLimit = 36, kKindTran = 44;

// A placement: the 3-by-3 linear part by columns, then the translation.
constexpr int32_t kPlacementReals = 12;
inline constexpr double kIdentityPlacement[12] = {1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0};

// Limit node (kind 36), data record: word 3 halves 1, 2 and 4 the limit
// kind, value and item count; items from word 5, each a header word
// (length in words, code, primary count a, limiting count b) and the
// item's 8-byte value in the word after it.
constexpr int32_t kLimitWord = 3, kLimitKindHalf = 1, kLimitValueHalf = 2, kLimitCountHalf = 4;
constexpr int32_t kLimitFirstItemWord = 5;
constexpr int32_t kItemLengthHalf = 1, kItemCodeHalf = 2, kItemPrimaryHalf = 3, kItemLimitingHalf = 4;

// Transformation node (kind 44), data record: word 4 half 1 the count n,
// halves 2 and 3 two further integers; items from word 5, half 1 the code
// (1 or 2 a son, 3 an explicit matrix in the 12 words after the item word),
// half 2 the son's number, half 3 a flag, half 4 the subtype of a matrix.
constexpr int32_t kTranWord = 4, kTranCountHalf = 1, kTranSecondHalf = 2, kTranThirdHalf = 3;
constexpr int32_t kTranFirstItemWord = 5;
constexpr int32_t kTranCodeHalf = 1, kTranSonHalf = 2, kTranFlagHalf = 3, kTranSubtypeHalf = 4;

// Box record (kind 3 or 203): word 1 holds h1 to h4 (h2: a box follows,
// h3: must be 1, h4: the box state); words 2 to 7 the box as 12 single
// reals: the minimum corner, then the three edge vectors.
constexpr int32_t kBoxBoxWords = 6;
constexpr int32_t kBoxKept = 1, kBoxToCompute = 2, kBoxComputed = 3;

// A work-table descriptor of five words: handle, element index, capacity,
// count in use, element kind.
constexpr int kDescHandle = 0, kDescIndex = 1, kDescCapacity = 2, kDescCount = 3, kDescKind = 4;

// First 8-byte word of a record at an address that adres1 gave.
inline double* record_at(int32_t address) {
  return kov::shw::record(address);
}
// Half h (1 to 4) of word w (from 1) of a record, signed 16-bit.
inline int32_t half(const double* record, int32_t w, int32_t h) {
  return kov::load<int16_t>(record, 8u * static_cast<unsigned>(w - 1) + 2u * static_cast<unsigned>(h - 1));
}
inline void set_half(double* record, int32_t w, int32_t h, int32_t value) {
  kov::store<int16_t>(record, 8u * static_cast<unsigned>(w - 1) + 2u * static_cast<unsigned>(h - 1),
                      static_cast<int16_t>(value & 0xFFFF));
}
// Element k (from 1) of a table of `bytes`-byte elements whose first
// element has the 1-based index `index` in the base array.
inline unsigned char* element_at(void* base, int32_t index, int32_t k, int32_t bytes) {
  return static_cast<unsigned char*>(base) +
         static_cast<std::ptrdiff_t>(bytes) * (static_cast<std::ptrdiff_t>(index) + k - 2);
}
// The failure of step `step` with `code`, traced as code + 1000 x step.
inline int32_t fail_step(int32_t* status, int32_t code, int32_t step, const char* tag) {
  return kov::fail(status, code, code + 1000 * step, tag);
}

// The workspace word every definition names: 4-byte word decale(2) + 167.
inline int32_t workspace_word() { return kov::shw::current_set_word(); }

inline int32_t get_i4(void* base, int32_t index, int32_t k) { return kov::load<int32_t>(element_at(base, index, k, 4), 0); }
inline void set_i4(void* base, int32_t index, int32_t k, int32_t v) { kov::store<int32_t>(element_at(base, index, k, 4), 0, v); }

}  // namespace kov::st
