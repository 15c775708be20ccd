// Shared data blocks of the legacy libraries (libLxSysCOMD).
//
// Every block is a fixed array inside the legacy memory window, zero at load,
// 64-byte aligned, shared by every library and executable of the process.
// Units: `data`, `ensor`, `toler`, `utili*` are 8-byte words; `decale`,
// `decalv`, `ges`, `visbuf`, `gmacer` are 4-byte words; `dynar`, `topolo`,
// `decldm`, `viscom` are bytes. The legacy code addresses them with 1-based
// indices; a work table placed against a block lies at indices beyond it,
// so the blocks are declared without bounds (their sizes are the constants
// below).
#pragma once

#include <cstdint>

#include "kov/window.h"

namespace kov::comd {
constexpr int kDataWords = 131072;     // 1 MiB
constexpr int kEnsorWords = 8192;      // 64 KiB
constexpr int kDynarBytes = 1 << 20;   // 1 MiB
constexpr int kDecaleWords = 64;
constexpr int kDecalvWords = 16;
constexpr int kTolerWords = 1024;      // room for several tolerance sets of 25+ slots
constexpr int kGesWords = 8192;        // 32 KiB
constexpr int kGmacerWords = 256;      // 1 KiB: the error record uses 644 bytes
constexpr int kVisbufWords = 2048;
constexpr int kTopoloBytes = 4096;
constexpr int kDecldmBytes = 65536;
constexpr int kViscomBytes = 4096;
constexpr int kUtiliWords = 8192;      // 64 KiB each of utili1..utili5, utilit
}  // namespace kov::comd

// The blocks keep their names in the code; in the object files they are
// named kov_comd_<name>, so that a global of a host program that happens to
// bear a block's name (`data`, `ges`, `toler` ...) neither clashes with a
// block nor takes the place of one in the kernel's references.
#define KOV_COMD_BLOCK(type, name) KOV_COMD_DATA type name[] __asm__("kov_comd_" #name)
KOV_COMD_BLOCK(double, data);
KOV_COMD_BLOCK(double, ensor);
KOV_COMD_BLOCK(unsigned char, dynar);
KOV_COMD_BLOCK(int32_t, decale);
KOV_COMD_BLOCK(int32_t, decalv);
KOV_COMD_BLOCK(double, toler);
KOV_COMD_BLOCK(int32_t, ges);
KOV_COMD_BLOCK(int32_t, gmacer);
KOV_COMD_BLOCK(int32_t, visbuf);
KOV_COMD_BLOCK(unsigned char, topolo);
KOV_COMD_BLOCK(unsigned char, decldm);
KOV_COMD_BLOCK(unsigned char, viscom);
KOV_COMD_BLOCK(double, utili1);
KOV_COMD_BLOCK(double, utili2);
KOV_COMD_BLOCK(double, utili3);
KOV_COMD_BLOCK(double, utili4);
KOV_COMD_BLOCK(double, utili5);
KOV_COMD_BLOCK(double, utilit);

// Test and host hooks: the host's model sets these; fixtures set their own.
// Offset of the current tolerance set (`decale` word 5) and of the current
// model's area in `ges` (`decale` word 2), and tolerance slot k (1-based) of
// the current set.
KOV_COMD_API void kov_comd_set_offsets(int32_t tolerance_set, int32_t model_area);
KOV_COMD_API void kov_comd_set_tolerance(int32_t k, double value);
KOV_COMD_API double kov_comd_tolerance(int32_t k);
// Address of `ensor` as the library sees it (an executable must see the same).
KOV_COMD_API const void* kov_comd_ensor_address(void);
