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
#include "kov/legacy.h"

namespace kov::shw {

// ---------------------------------------------------------------- decale
// word 1: offset of the current model's area in `ges` in 8-byte units (the
// `ges` real at `decale`(1) + 110 is the axis-system coordinate offset)
constexpr int kDecaleModelArea8 = 1;
// word 2: offset of the current model's area in `ges` (4-byte words)
constexpr int kDecaleModelArea = 2;
// word 4: byte offset of the current model's area in `ges`
constexpr int kDecaleModelAreaBytes = 4;
// word 5: offset of the current tolerance set in `toler`
constexpr int kDecaleToleranceSet = 5;
// word 6: offset of the current tolerance set in `toler` seen as 4-byte units
constexpr int kDecaleToleranceSet4 = 6;
// word 9: offset of the model's records in `data` (8-byte words)
constexpr int kDecaleRecords = 9;

inline int32_t decale_word(int w) { return decale[w - 1]; }
inline void set_decale_word(int w, int32_t v) { decale[w - 1] = v; }

inline int32_t model_area_offset() { return decale_word(kDecaleModelArea); }
inline int32_t model_area_byte_offset() { return decale_word(kDecaleModelAreaBytes); }
inline int32_t tolerance_set() { return decale_word(kDecaleToleranceSet); }
inline int32_t records_offset() { return decale_word(kDecaleRecords); }

// The host's side: place the current model's area (4-byte words; words 1,
// 2, 3 and 4 in their units), the current tolerance set (words 5 and 6) and
// the records (word 9).
inline void set_model_area(int32_t words4) {
  set_decale_word(kDecaleModelArea8, words4 / 2);
  set_decale_word(kDecaleModelArea, words4);
  set_decale_word(3, 2 * words4);
  set_decale_word(kDecaleModelAreaBytes, 4 * words4);
}
inline void set_tolerance_set(int32_t offset) {
  set_decale_word(kDecaleToleranceSet, offset);
  set_decale_word(kDecaleToleranceSet4, 2 * offset);
}
inline void set_records_offset(int32_t offset) { set_decale_word(kDecaleRecords, offset); }

// ---------------------------------------------------------------- toler
// Slot k (1-based) of the current tolerance set: toler(decale(5) + k).
inline double tolerance(int k) { return toler[tolerance_set() + k - 1]; }
inline double& tolerance_slot(int k) { return toler[tolerance_set() + k - 1]; }
// Slot k (1-based) of the tolerance set at offset `set` of `toler` (an
// element's own set, as the model database names it).
inline double tolerance_in_set(int32_t set, int k) { return toler[set + k - 1]; }
// 4-byte unit m (1-based) of the current tolerance set: `toler` seen as
// 4-byte units at `decale`(6) + m (m = 47 is the integer in the first half of word 24).
inline int32_t tolerance_word4(int m) {
  int32_t v;
  std::memcpy(&v, reinterpret_cast<const unsigned char*>(toler) + 8 * static_cast<std::ptrdiff_t>(tolerance_set()) + 4 * (m - 1), 4);
  return v;
}

// ---------------------------------------------------------------- data
// Word u (1-based) of the record at legacy address `address` (the answer
// of `adres1`): data(decale(9) + address + u - 1).
inline double* record(int32_t address) {
  return kov::at_elements(data, static_cast<std::ptrdiff_t>(records_offset()) + address - 1);
}

// ---------------------------------------------------------------- ges
// Bytes (0-based) of the current model's area in `ges`:
// the workspace state word, handed to `giutws` (the 4-byte word 156 words
// after the start of the area)
constexpr int kModelWorkspaceByte = 624;
// the element of the local axis system (word 161 counted from 1); its
// record of kind 2 holds a transformation matrix of 12 reals
constexpr int kModelAxisSystemByte = 640;
// the current set, head of the model's chain (word 168 counted from 1),
// the model word handed to the element definitions
constexpr int kModelCurrentSetByte = 668;
// the current plane, compared with a plane element's plane
constexpr int kModelCurrentPlaneByte = 808;
// the display-mode word: word `decale`(2) + 214
constexpr int kModelDisplayModeByte = 852;
// the flag byte whose bit 0 is the family-handled flag (byte offset `decale`(4))
constexpr int kModelFamilyFlagByte = 857;
// the model flag byte (bit 0), saved, cleared and restored by the generation
constexpr int kModelFlagByte = 867;
// the view code: coordinate number 1, 2 or 3 (the word at `decale`(2) + 218)
constexpr int kModelViewCodeByte = 868;
// the axis-system coordinate offset, an 8-byte real
constexpr int kModelViewOffsetByte = 872;

// Word w (1-based) of the current model's area: ges(decale(2) + w).
inline int32_t& model_word(int w) { return ges[model_area_offset() + w - 1]; }
// The 4-byte word at byte b (0-based) of the current model's area.
inline int32_t& model_word_at_byte(int b) { return model_word(b / 4 + 1); }
// Byte b (0-based) of the current model's area.
inline unsigned char* model_bytes() { return reinterpret_cast<unsigned char*>(&ges[model_area_offset()]); }
// Byte b (0-based) of the current model's area, located by its byte offset `decale`(4).
inline unsigned char& model_flag_byte(int b) {
  return reinterpret_cast<unsigned char*>(ges)[static_cast<std::ptrdiff_t>(model_area_byte_offset()) + b];
}
inline int32_t workspace_word() { return model_word_at_byte(kModelWorkspaceByte); }
inline int32_t axis_system_word() { return model_word_at_byte(kModelAxisSystemByte); }
inline int32_t current_set_word() { return model_word_at_byte(kModelCurrentSetByte); }
inline int32_t current_plane_word() { return model_word_at_byte(kModelCurrentPlaneByte); }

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

// True once start-up has placed the area (`decalv` words 1 or 4 not 0).
inline bool state_area_placed() { return decalv_word(kDecalvWords8) != 0 || decalv_word(kDecalvBytes) != 0; }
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
// Reads the temporary-result flag and clears its bit 0 alone: true when
// it was set.
inline bool take_temporary_bit() {
  unsigned char& f = state_byte(kStateTemporaryByte);
  const bool was = (f & 1u) != 0;
  f = static_cast<unsigned char>(f & ~1u);
  return was;
}
inline void mark_state_done() { state_byte(kStateDoneByte) = 0xFF; }
inline bool transform_switch_on() { return state_word_at(kStateTransformWordByte) == 1; }

}  // namespace kov::shw
