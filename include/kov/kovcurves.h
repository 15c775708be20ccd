// Layouts of the polynomial curve and patch records and of the patch block
// in `utili4`, shared by every library that reads or writes them.
//
// Records are arrays of 8-byte words numbered from 1. A header word holds
// four 16-bit signed integers in storage order; a box word holds two 4-byte
// reals (minimum, maximum). Read them with the accessors below (memcpy, no
// aliasing casts); the platform is little-endian.
#pragma once

#include <cmath>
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

// ------------------------------------------------------ records read whole
// Checks of a record read from the model (or from a caller's table) against
// its own length, in 8-byte words, made before any walk over it: a record
// that does not hold together is refused by its reader with the status of
// inconsistent data, so that one changed word gives a refusal, never a read
// or a write past the record nor a table sized by a count it does not hold.
// With `numbers`, every coefficient must also be a number within the range
// of the 4-byte reals the record keeps its boxes in (a patch or an arc
// beyond it has no box of its own), and every box of a patchwork a box:
// two numbers, the minimum not above the maximum.

namespace detail {
inline bool numbers_at(const void* rec, int64_t first_word, int64_t count) {
  constexpr double kLargest = 3.4028234663852886e38;  // the largest 4-byte real
  for (int64_t k = 0; k < count; ++k)
    if (!(std::fabs(kov::load<double>(rec, 8u * static_cast<std::size_t>(first_word - 1 + k))) <= kLargest))
      return false;
  return true;
}
inline bool boxes_at(const void* rec, int first_word, int count) {
  for (int k = 0; k < count; ++k) {
    const BoxWord b = box(rec, first_word + k);
    if (!std::isfinite(b.min) || !std::isfinite(b.max) || b.min > b.max) return false;
  }
  return true;
}
}  // namespace detail

// The words a patchwork surface record uses (word 1 to the last word of its
// last patch) when it holds together within `length` words: NR and NCOL at
// least 1, each of the NR NCOL patches a whole sub-record inside the record
// with NU and NV from 1 to 21 and L = 3 NU NV + 5 (with `numbers`, its
// boxes and coefficients numbers as above). 0 when it does not.
inline int64_t patchwork_words(const void* rec, int64_t length, bool numbers = true) {
  if (rec == nullptr || length < kSurfaceFirstPatch) return 0;
  const HeaderWord h = header(rec, 1);
  if (h.f1 < 1 || h.f2 < 1 || (numbers && !detail::boxes_at(rec, 2, 3))) return 0;
  const int64_t patches = static_cast<int64_t>(h.f1) * h.f2;
  // Every patch takes 8 words at least: a count beyond that is refused
  // before the walk.
  if (patches > (length - kSurfaceFirstPatch + 1) / patch_length_words(1, 1)) return 0;
  int64_t at = kSurfaceFirstPatch;
  for (int64_t k = 0; k < patches; ++k) {
    if (at > length) return 0;
    const HeaderWord p = header(rec, static_cast<int>(at));
    if (p.f2 < 1 || p.f3 < 1 || p.f2 > kMaxPatchCount || p.f3 > kMaxPatchCount) return 0;
    if (p.f1 != patch_length_words(p.f2, p.f3) || at + p.f1 - 1 > length) return 0;
    if (numbers && (!detail::boxes_at(rec, static_cast<int>(at) + kPatchBox - 1, 3) ||
                    !detail::numbers_at(rec, at + kPatchCoefficients - 1, 3 * p.f2 * p.f3)))
      return 0;
    at += p.f1;
  }
  return at - 1;
}
// A patchwork record of `length` words that holds together and is made of
// its patches alone: a record longer than its patches has lost patches from
// its counts.
inline bool patchwork_holds(const void* rec, int64_t length, bool numbers = true) {
  return length > 0 && patchwork_words(rec, length, numbers) == length;
}

namespace detail {
// The words a record of NA arc sub-records from word 2 uses when NA is at
// least 1 and every arc lies inside `length` words and is taken by
// `fits`(word of its header, header); 0 otherwise.
template <typename Fits>
inline int64_t arc_walk(const void* rec, int64_t length, Fits fits) {
  if (rec == nullptr || length < kCurveFirstArc) return 0;
  const HeaderWord h = header(rec, 1);
  if (h.f1 < 1 || h.f1 > length - 1) return 0;
  int64_t at = kCurveFirstArc;
  for (int k = 0; k < h.f1; ++k) {
    if (at + 1 > length) return 0;
    const HeaderWord a = header(rec, static_cast<int>(at));
    if (a.f1 < 1 || at + a.f1 - 1 > length || !fits(at, a)) return 0;
    at += a.f1;
  }
  return at - 1;
}
}  // namespace detail

// The words a piecewise polynomial curve record uses when it holds together
// within `length` words: NA at least 1, each arc a whole sub-record inside
// the record with NC at least 1 and L = 1 + DIM NC + DIM. 0 when it does not.
inline int64_t curve_words(const void* rec, int64_t length, bool numbers = true) {
  if (rec == nullptr || length < kCurveFirstArc) return 0;
  const int dim = header(rec, 1).f2 == kSpaceCurve ? 3 : 2;
  return detail::arc_walk(rec, length, [&](int64_t at, const HeaderWord& a) {
    return a.f2 >= 1 && a.f1 == arc_length_words(dim, a.f2) &&
           (!numbers || detail::numbers_at(rec, at + 1, static_cast<int64_t>(dim) * a.f2));
  });
}

// The same for a curve-on-surface record (the parameter curves of a face's
// edges): NA at least 1, each arc a header (L, NC, NS, -), the word of its
// patch (I, J) and the NC coefficients of u(t) and of v(t), NC from 1 to 21
// (what a patch takes), L at least 2 + 2 NC, inside the record. With `rows`
// and `columns` (the support's patch counts, 0 when not known) every patch
// named must be one of the support's.
inline int64_t surface_curve_words(const void* rec, int64_t length, bool numbers = true, int rows = 0,
                                   int columns = 0) {
  return detail::arc_walk(rec, length, [&](int64_t at, const HeaderWord& a) {
    if (a.f2 < 1 || a.f2 > kMaxPatchCount || a.f1 < 2 + 2 * a.f2) return false;
    const HeaderWord ij = header(rec, static_cast<int>(at + 1));
    if (rows > 0 && (ij.f1 < 1 || ij.f1 > rows)) return false;
    if (columns > 0 && (ij.f2 < 1 || ij.f2 > columns)) return false;
    return !numbers || detail::numbers_at(rec, at + 2, 2 * static_cast<int64_t>(a.f2));
  });
}

// The words a record of arc sub-records uses by its arcs' own lengths,
// whether it is a curve record or a curve-on-surface record: NA at least 1,
// each arc at least its header, a second word and two blocks of its NC (at
// least 1) coefficients, inside `length` words. 0 when it does not hold
// together. For readers that only measure a record.
inline int64_t arc_record_words(const void* rec, int64_t length) {
  return detail::arc_walk(rec, length, [](int64_t, const HeaderWord& a) { return a.f2 >= 1 && a.f1 >= 2 + 2 * a.f2; });
}

// An arc range record on a curve of `arcs` arcs: first and last arc in
// 1..arcs in order, local parameters in [0, 1].
inline bool range_holds(const void* range, int arcs) {
  if (range == nullptr) return false;
  const ArcRange r = kov::load<ArcRange>(range, 0);
  return r.a >= 1 && r.b >= r.a && r.b <= arcs && std::isfinite(r.t0) && std::isfinite(r.t1) && r.t0 >= 0 &&
         r.t0 <= 1 && r.t1 >= 0 && r.t1 <= 1;
}

}  // namespace kov::curves
