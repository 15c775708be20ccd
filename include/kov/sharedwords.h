// The words and bytes of the shared data blocks that the legacy routines
// read and write by position, by name.
//
// Numbering, settled once for the whole system:
// - words are 1-based, in the block's own unit (4-byte words of `decale`,
//   `decalv`, `ges`; 8-byte words of `toler`, `data`, `ensor`);
// - bytes of an area are 0-based offsets from the area's first byte
//   ("byte 34 of the system state area" is the 35th byte).
//
// Every routine of the kernel and of the host stand-ins reaches these blocks
// through this header: no raw index into `decale`, `decalv`, `toler` or the
// state area is written anywhere else.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "kov/lxsyscomd.h"

namespace kov::shw {

// ---------------------------------------------------------------- decale
// word 2: offset of the current model's area in `ges` (4-byte words)
constexpr int kDecaleModelArea = 2;
// word 5: offset of the current tolerance set in `toler`
constexpr int kDecaleToleranceSet = 5;
// word 9: offset of the model's records in `data` (8-byte words)
constexpr int kDecaleRecords = 9;

inline int32_t decale_word(int w) { return decale[w - 1]; }
inline void set_decale_word(int w, int32_t v) { decale[w - 1] = v; }

inline int32_t model_area_offset() { return decale_word(kDecaleModelArea); }
inline int32_t tolerance_set() { return decale_word(kDecaleToleranceSet); }
inline int32_t records_offset() { return decale_word(kDecaleRecords); }

// ---------------------------------------------------------------- toler
// Slot k (1-based) of the current tolerance set: toler(decale(5) + k).
inline double tolerance(int k) { return toler[tolerance_set() + k - 1]; }
inline double& tolerance_slot(int k) { return toler[tolerance_set() + k - 1]; }

// ---------------------------------------------------------------- data
// Word u (1-based) of the record at legacy address `address` (the answer
// of `adres1`): data(decale(9) + address + u - 1).
inline double* record(int32_t address) {
  return data + (static_cast<std::ptrdiff_t>(records_offset()) + address - 1);
}

// ---------------------------------------------------------------- ges
// Word w (1-based) of the current model's area: ges(decale(2) + w).
inline int32_t& model_word(int w) { return ges[model_area_offset() + w - 1]; }
// The 4-byte word at byte b (0-based) of the current model's area.
inline int32_t& model_word_at_byte(int b) { return model_word(b / 4 + 1); }
// Byte b (0-based) of the current model's area.
inline unsigned char* model_bytes() { return reinterpret_cast<unsigned char*>(&ges[model_area_offset()]); }

// ---------------------------------------------------------------- state area
// The system state area: 295 8-byte words in `ensor`, placed by `gesvir0`,
// its offsets in `decalv` words 1 to 4 (8-, 4-, 2- and 1-byte units).
constexpr int kDecalvWords8 = 1;
constexpr int kDecalvWords4 = 2;
constexpr int kDecalvWords2 = 3;
constexpr int kDecalvBytes = 4;
constexpr int kStateAreaWords = 295;

// bytes 8 to 23: four 4-byte integers, 0 after start-up
constexpr int kStateJournalWordByte = 16;    // word at byte 16: cleared for a call by `soctsp` and the transformation layer
constexpr int kStateTransformWordByte = 20;  // word at byte 20: transformation switch (1: points go through the axis-system matrix)
constexpr int kStateTemporaryByte = 34;      // bit 0: the temporary-result flag
constexpr int kStateDoneByte = 36;           // set to all ones by interface routines on success

inline int32_t decalv_word(int w) { return decalv[w - 1]; }
inline void set_decalv_word(int w, int32_t v) { decalv[w - 1] = v; }

inline unsigned char* state_area() {
  return reinterpret_cast<unsigned char*>(ensor) + static_cast<std::ptrdiff_t>(decalv_word(kDecalvBytes));
}
inline unsigned char& state_byte(int b) { return state_area()[b]; }
inline int32_t state_word_at(int b) {
  int32_t v;
  std::memcpy(&v, state_area() + b, 4);
  return v;
}
inline void set_state_word_at(int b, int32_t v) { std::memcpy(state_area() + b, &v, 4); }

inline bool temporary_flag() { return (state_byte(kStateTemporaryByte) & 1u) != 0; }
inline void set_temporary_flag() { state_byte(kStateTemporaryByte) = 0xFF; }
inline void clear_temporary_flag() { state_byte(kStateTemporaryByte) = 0; }
// Reads the temporary-result flag and clears it: true when it was set.
inline bool take_temporary_flag() {
  const bool was = temporary_flag();
  if (was) clear_temporary_flag();
  return was;
}
inline void mark_state_done() { state_byte(kStateDoneByte) = 0xFF; }
inline bool transform_switch_on() { return state_word_at(kStateTransformWordByte) == 1; }

}  // namespace kov::shw
