// The user-parameter record held in a work table of 8-byte words based on
// `data`, and the trace of the user-parameter routines.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "kov/legacy.h"

namespace kov::upr {

// Work-table descriptor words (handle, 0-based position of element 1,
// capacity, count in use, element kind).
constexpr int kHandle = 0, kPosition = 1, kCapacity = 2, kCount = 3, kKind = 4;

// Statuses of the record routines.
constexpr int32_t kUnknown = 21, kNoRoom = 36, kMalformed = 100, kNoStack = 344, kNoEntry = 3333,
                  kNotValue = 4444;
// Link names.
inline constexpr char kSelfLink[] = "UWLFC   ";
inline constexpr char kSurfaceLink[] = "UWLSU   ";
constexpr int32_t kUserParameter = 137, kSurface = 5, kWrapped = 232;

// The record of a descriptor: word w (1-based) and its two 32-bit halves.
struct View {
  unsigned char* p = nullptr;
  int32_t words = 0;
  int32_t lo(int32_t w) const { return kov::load<int32_t>(p, 8u * static_cast<std::size_t>(w - 1)); }
  int32_t hi(int32_t w) const { return kov::load<int32_t>(p, 8u * static_cast<std::size_t>(w - 1) + 4u); }
  unsigned char* at(int32_t w) const { return p + 8u * static_cast<std::size_t>(w - 1); }
};
View view(const int32_t* descriptor);

// Step trace: step times 1000 plus the status, under the routine's name
// ("PUINIT;").
void trace(const char* name, int32_t step, int32_t status);
// The trace of a failing step; answers 1.
int32_t failed(int32_t* status, const char* name, int32_t step, int32_t code);

// The type and subtype of an element (0, 0 when it has none).
void type_of(int32_t element, int32_t* type, int32_t* subtype);

// A list of 4-byte integers in a work table based on `data` (soral2
// convention: position 1-based), freed on destruction.
struct IdList {
  int32_t d[5] = {0, 0, 0, 0, 2};
  IdList() = default;
  IdList(const IdList&) = delete;
  IdList& operator=(const IdList&) = delete;
  ~IdList();
  int32_t count() const { return d[kCount]; }
  int32_t at(int32_t k) const;
};

}  // namespace kov::upr
