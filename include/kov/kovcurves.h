// Layouts of the polynomial curve and patch records and of the patch block
// in `utili4`, shared by every library that reads or writes them.
//
// Records are arrays of 8-byte words numbered from 1. A header word holds
// four 16-bit signed integers in storage order; a box word holds two 4-byte
// reals (minimum, maximum). Read them with the accessors below (memcpy, no
// aliasing casts); the platform is little-endian.
#pragma once

#include <cstddef>
#include <cstdint>

#include "kov/legacy.h"

namespace kov::curves {

// One header word: four 16-bit fields.
struct HeaderWord {
  int16_t f1, f2, f3, f4;
};
static_assert(sizeof(HeaderWord) == 8);
static_assert(offsetof(HeaderWord, f1) == 0 && offsetof(HeaderWord, f2) == 2);
static_assert(offsetof(HeaderWord, f3) == 4 && offsetof(HeaderWord, f4) == 6);

// One box word: minimum then maximum of a coordinate.
struct BoxWord {
  float min, max;
};
static_assert(sizeof(BoxWord) == 8 && offsetof(BoxWord, min) == 0 && offsetof(BoxWord, max) == 4);

// Field k (1..4) of 8-byte word w (1-based) of a record.
inline int16_t field(const void* rec, int w, int k) {
  return kov::load<int16_t>(rec, 8u * (unsigned)(w - 1) + 2u * (unsigned)(k - 1));
}
inline void set_field(void* rec, int w, int k, int16_t v) {
  kov::store<int16_t>(rec, 8u * (unsigned)(w - 1) + 2u * (unsigned)(k - 1), v);
}
inline HeaderWord header(const void* rec, int w) { return kov::load<HeaderWord>(rec, 8u * (unsigned)(w - 1)); }
inline void set_header(void* rec, int w, HeaderWord h) { kov::store<HeaderWord>(rec, 8u * (unsigned)(w - 1), h); }
inline BoxWord box(const void* rec, int w) { return kov::load<BoxWord>(rec, 8u * (unsigned)(w - 1)); }
inline void set_box(void* rec, int w, BoxWord b) { kov::store<BoxWord>(rec, 8u * (unsigned)(w - 1), b); }

// ---------------------------------------- piecewise polynomial curve record
// Word 1: NA (arc count), TYPE (111 space curve, any other value plane
// curve), two fields carried for other writers. Arcs follow from word 2.
constexpr int kCurveFirstArc = 2;
constexpr int16_t kSpaceCurve = 111;
constexpr int16_t kPlaneCurve = 11;
// Arc sub-record at word ADR: header (L, NC, NS, spare), DIM blocks of NC
// coefficients from ADR + 1 (x, y, z), DIM box words ending at ADR + L - 1.
// L = 1 + DIM NC + DIM.
constexpr int arc_length_words(int dim, int nc) { return 1 + dim * nc + dim; }

// Arc range record: arcs A to B, local start t0 on A, local end t1 on B.
struct ArcRange {
  int16_t a, b;
  int32_t spare;  // written 0
  double t0, t1;
};
static_assert(sizeof(ArcRange) == 24);
static_assert(offsetof(ArcRange, a) == 0 && offsetof(ArcRange, b) == 2 && offsetof(ArcRange, spare) == 4);
static_assert(offsetof(ArcRange, t0) == 8 && offsetof(ArcRange, t1) == 16);

// One-piece law record: word 1 (1, N, 1, B), word 2 global start, word 3
// global end, word 4 (N + 1, 1, 2, 0), words 5 .. 4 + N the coefficients.
constexpr int kLawFirstCoefficient = 5;

// ---------------------------------------------- patchwork surface record
// Word 1: NR (patch rows), NCOL (patch columns), KR, spare. Words 2-4: the
// surface box. Patches from word 5, row by row.
constexpr int kSurfaceFirstPatch = 5;
// Patch sub-record at word ADR: header (L = 3 NU NV + 5, NU, NV, K4),
// word ADR + 1 (K3, 0, 0, 0), box words ADR + 2 .. ADR + 4, then the x, y and
// z blocks of NU NV coefficients, u fastest, from ADR + 5.
constexpr int kPatchBox = 3;           // 1-based word of the patch's box
constexpr int kPatchCoefficients = 6;  // 1-based word of the first x coefficient
constexpr int patch_length_words(int nu, int nv) { return 3 * nu * nv + 5; }
constexpr int kMaxPatchCount = 21;  // coefficients per direction

// Curve-on-surface record: word 1 an arc header (spare, NC, NS, spare),
// word 2 (I, J, spare, spare), u(t) from word 3, v(t) from word 3 + NC.
constexpr int kCurveOnSurfaceU = 3;

// ------------------------------------------------------ `utili4` patch block
// 1-based positions. Integers (4-byte) 1-5 and 7; 8-byte words otherwise.
constexpr int kPbNu = 1, kPbNv = 2, kPbK3 = 3, kPbK4 = 4, kPbKr = 5, kPbMark = 7;
constexpr int32_t kPbLoaded = 111;
constexpr int kPbX = 7;               // X(21, 21): words 7 .. 447
constexpr int kPbY = kPbX + 441;      // Y(21, 21): words 448 .. 888
constexpr int kPbZ = kPbY + 441;      // Z(21, 21): words 889 .. 1329
constexpr int kPbBox = 1329;          // xmin, xmax, ymin, ymax, zmin, zmax
constexpr int kPbScratch = 1335;      // words 1335 .. 1460
constexpr int kPbScratchWords = 126;
constexpr int kPbStagedHeader = 1461; // words 1461 .. 1465
// Z(21, 21) and the box's xmin share word 1329. A 21-by-21 patch keeps its
// coefficient there and the box's xmin in this otherwise unused word, so the
// coefficient reads by position and a load-store round trip keeps both.
constexpr int kPbBoxXminFull = 1466;
constexpr int kPbTensor = 1501;       // scratch of the tensor basis conversions
static_assert(kPbZ + 440 == kPbBox, "Z(21,21) shares its word with the box");
static_assert(kPbBox + 6 == kPbScratch && kPbScratch + kPbScratchWords == kPbStagedHeader);
static_assert(kPbTensor + 3 * 441 - 1 == 2823);

// Coefficient (i, j) of coordinate c (0 x, 1 y, 2 z) of the block: 1-based word.
inline int pb_word(int c, int i, int j) { return kPbX + 441 * c + (i - 1) + 21 * (j - 1); }

}  // namespace kov::curves
