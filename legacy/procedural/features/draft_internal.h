// Shared pieces of the face draft: the draft face records (22 signed 32-bit
// words each, word 1 first), the draft blocks of the draft definition, the
// neutral edge items, the marking fields of the topology records and the
// routines of the draft that call each other.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "features_internal.h"
#include "kov/legacy.h"

namespace kov::feat::draft {

constexpr int32_t kRecordWords = 22;

// Words of a draft face record (1-based).
namespace rw {
constexpr int kFace = 1;         // identifier of the face in the solid that holds it
constexpr int kFaceIndex = 2;    // face record of `topolo` once loaded (> 0: present)
constexpr int kSolid = 3;        // solid (piece) that holds the face
constexpr int kSide = 4;         // side relative to the parting element, +1 / -1
constexpr int kUncutFace = 5;    // the face before the split
constexpr int kWork = 6;         // 0 not yet drafted, 1 drafted or assigned
constexpr int kBlock = 7;        // position w of the draft block (0: none)
constexpr int kIssued = 9;       // face issued from this face
constexpr int kSecondFace = 10;  // second face record the record stands for
constexpr int kSurface = 11;     // draft surface made for the face
constexpr int kSupport = 12;     // its support record in `topolo`
constexpr int kGroup = 13;       // group number
constexpr int kJournal = 14;     // journal number of the solid
constexpr int kNeutralCount = 15;
constexpr int kNeutralKind = 16;  // 1 an element (word 17); 4 a piece without draftable face
constexpr int kNeutral = 17;      // neutral element
constexpr int kNeutralAt = 18;    // real r: the face's items begin at real r + 1
constexpr int kFollow = 19;       // follow-up word handed to istece
constexpr int kOrientation = 20;  // +1 / -1, doubled when the marking turns the face
constexpr int kMovedPlane = 21;   // record of the moved plane table
}  // namespace rw

// The 4-byte words of records laid out back to back from `base`.
struct Records {
  void* base = nullptr;
  int32_t get(int32_t i, int w) const {
    return kov::load<int32_t>(base, 4u * static_cast<std::size_t>(kRecordWords * (i - 1) + w - 1));
  }
  void set(int32_t i, int w, int32_t v) const {
    kov::store<int32_t>(base, 4u * static_cast<std::size_t>(kRecordWords * (i - 1) + w - 1), v);
  }
  unsigned char* bytes(int32_t i) const {
    return kov::byte_at(base, 4 * static_cast<std::ptrdiff_t>(kRecordWords * (i - 1)));
  }
};

// The records of a work table of 4-byte elements on `data`.
inline Records records_of(const int32_t* d) {
  return Records{kov::byte_at(data, 4 * static_cast<std::ptrdiff_t>(d[wt::kPosition]))};
}

// Real k (1-based) of the draft block that begins at byte 4 (w + 1) of the
// definition: 1-3 the draft direction, 4 the angle in degrees, 5 and 6 the
// lower and upper extrapolation lengths.
inline double block_real(const void* definition, int32_t w, int k) {
  return kov::load<double>(definition, 4u * static_cast<std::size_t>(w + 1) + 8u * static_cast<std::size_t>(k - 1));
}
inline void set_block_real(void* definition, int32_t w, int k, double v) {
  kov::store<double>(definition, 4u * static_cast<std::size_t>(w + 1) + 8u * static_cast<std::size_t>(k - 1), v);
}
// The definition kind word: the 32-bit integer 24 bytes before the
// definition's first byte; 4 or 14 select the relimited draft.
inline int32_t definition_kind(const void* definition) {
  int32_t v = 0;
  std::memcpy(&v, static_cast<const unsigned char*>(definition) - 24, 4);
  return v;
}

// A neutral edge item: six reals (twelve 32-bit words) in the neutral edge
// table; the face's items begin at real r + 1 (r = word 18).
constexpr int32_t kItemReals = 6;
namespace iw {
constexpr int kEdge = 1, kSecond = 2, kSupport = 4, kChainWord = 9, kStartLimit = 11, kEndLimit = 12;
}
inline int32_t item_word(const void* reals, int32_t r, int32_t e, int w) {
  return kov::load<int32_t>(reals, 8u * static_cast<std::size_t>(r + kItemReals * (e - 1)) + 4u * (w - 1));
}

// A moved plane record: 13 reals; real 1 holds the integer 1 in its first
// four bytes, reals 2-13 a transformation (three columns, translation).
// Bytes 4-7 of real 1 keep the identifier of the moved plane that the
// draft defined, so that a draft that fails can erase it.
constexpr int32_t kMovedPlaneReals = 13;
constexpr std::size_t kMovedPlaneId = 4;

// Marking fields of the topology records not named by the topology layout.
namespace mark_at {
constexpr int32_t kVolumeNew = 20, kVolumeKept = 22;      // volume: renamed 1, 0
constexpr int32_t kFaceNew = 50, kFaceKept = 52;          // face: renamed 1, 0
constexpr int32_t kEdgeFlag = 60, kEdgeNew = 66, kEdgeKept = 68;
constexpr int32_t kFaceRemoved = 12;                      // face: negative when removed
}  // namespace mark_at

// Edge draft codes written in the edge slot.
constexpr int32_t kSharpCode = 3, kSmoothPlus = 13, kSmoothMinus = 23, kMixedCode = 33;

// Offset tables: the header words before the data and the guard value.
namespace offset_table {
constexpr int32_t kHeaderWords = 7, kGuard = 210694;
}
bool offset_table_guarded(int32_t p);
int32_t offset_table_word(int32_t p, int32_t k);  // data word k (1-based)
void free_offset_table(int32_t* p);               // guarded tables only

// Trace of a number with a text of its own length.
void trace_text(int32_t code, const char* text);

// The per-kind slot tables: word k (1-based) of slot s of a kind, as a
// reference into `data` (the slot's first element is at `data` word
// start, counted in 4-byte words from 1).
KOV_EXPORT int32_t slot_word(int32_t kind, int32_t slot, int32_t k);
KOV_EXPORT void set_slot_word(int32_t kind, int32_t slot, int32_t k, int32_t v);

}  // namespace kov::feat::draft
