// Record layouts of the geometric elements, as the mathematics library and
// the kernel read them in `data`. Records are arrays of 8-byte words
// numbered from 1; the 16-bit and 4-byte fields below are read and written
// through these types with memcpy (kov::load / kov::store), never through
// aliasing casts. The platform is little-endian.
#pragma once

#include <cstddef>
#include <cstdint>

#include "kov/legacy.h"
#include "kov/kovcurves.h"

namespace kov::geo {

// ------------------------------------------------------- element types
constexpr int32_t kPoint = 1;
constexpr int32_t kLineWire = 2;    // wire element of a line
constexpr int32_t kCurveWire = 3;   // wire element of a conic or a polynomial curve
constexpr int32_t kPlane = 4;
constexpr int32_t kSurface = 5;     // patchwork surface
constexpr int32_t kWrapped = 232;   // the subtype is the real type
constexpr int32_t kLine = 246;      // line geometry
constexpr int32_t kCurve = 247;     // piecewise polynomial curve geometry
constexpr int32_t kConic = 248;     // conic geometry (a circle when e = 0)
constexpr int32_t kFaceCurve = 249; // curve in the parameter plane of its support

// Link code of the chain from a wire element to its geometry.
constexpr int32_t kGeometryChain = 122;
// Record kinds: the element's own record and its range (limits) record.
constexpr int32_t kMainRecord = 2;
constexpr int32_t kRangeRecord = 3;

// --------------------------------------------------------------- points
// Record 2 of a point: x, y, z.
constexpr int32_t kPointWords = 3;

// ---------------------------------------------------------------- lines
// Record 2 of a line: the line frame, unit direction then a point; the
// point of parameter u is P + u D. Record 3: start and end parameter and a
// spare word.
struct LineFrame {
  double direction[3];
  double point[3];
};
static_assert(sizeof(LineFrame) == 48);
static_assert(offsetof(LineFrame, point) == 24);
constexpr int32_t kLineWords = 6;
struct LineLimits {
  double start, end, spare;
};
static_assert(sizeof(LineLimits) == 24);
constexpr int32_t kLimitWords = 3;

// --------------------------------------------------------------- planes
// Record 2 of a plane: the plane frame, nine reals by columns: element
// (i, k) (row i = origin, first direction, second direction; coordinate k)
// at real (k - 1) 3 + i. So reals 1, 4, 7 are the origin, 2, 5, 8 the first
// direction and 3, 6, 9 the second.
constexpr int32_t kPlaneWords = 9;
// 0-based index of coordinate k (0..2) of row i (0 origin, 1 first, 2 second).
constexpr int frame_at(int row, int coordinate) { return 3 * coordinate + row; }

// --------------------------------------------------------------- conics
// Record 2 of a conic: a 2-D conic arc in the plane of its support plane.
// e: 0 circle, below 1 ellipse, 1 parabola, above 1 hyperbola; (x0, y0) the
// centre (the vertex of a parabola); a the radius, semi-major or
// semi-transverse axis, or the parameter of a parabola; theta the angle of
// the conic's axis; t1, t2 the parameter bounds (angles for a circle or an
// ellipse).
struct ConicRecord {
  double e, x0, y0, a, theta, t1, t2;
};
static_assert(sizeof(ConicRecord) == 56);
static_assert(offsetof(ConicRecord, t1) == 40);
constexpr int32_t kConicWords = 7;

// ------------------------------------------- piecewise polynomial curves
// Word 1 of a curve record: four 16-bit fields.
struct CurveHeader {
  int16_t arcs;  // NA
  int16_t type;  // 111 space curve (DIM 3), anything else plane (DIM 2)
  int16_t third, fourth;
};
static_assert(sizeof(CurveHeader) == 8);
static_assert(offsetof(CurveHeader, type) == 2);
using kov::curves::kPlaneCurve;
using kov::curves::kSpaceCurve;

// First word of an arc sub-record: L counts the header, NC coefficients per
// coordinate, NS samples for the box. L = 1 + DIM NC + DIM: DIM coefficient
// blocks, ascending powers of t in [0, 1], then DIM box words.
struct ArcHeader {
  int16_t length;        // L
  int16_t coefficients;  // NC
  int16_t samples;       // NS
  int16_t fourth;
};
static_assert(sizeof(ArcHeader) == 8);
static_assert(offsetof(ArcHeader, coefficients) == 2);
static_assert(offsetof(ArcHeader, samples) == 4);

// Box words and the arc range record (record 3 of a curve: first and last
// arc, a spare word written 0, the local start parameter on the first arc
// and the local end parameter on the last) are the maths library's.
using kov::curves::ArcRange;
using kov::curves::BoxWord;
constexpr int32_t kRangeWords = 3;

constexpr int arc_length(int dim, int nc) { return kov::curves::arc_length_words(dim, nc); }

// ------------------------------------------------- patchwork surfaces
// Word 1: patch rows NR (along the first parameter), patch columns NCOL,
// the code KR and a fourth field. Words 2 to 4: the surface box (three box
// words). Patches from word 5, row by row: patch (I, J) is the
// ((I - 1) NCOL + J)-th.
struct SurfaceHeader {
  int16_t rows, columns, code, fourth;
};
static_assert(sizeof(SurfaceHeader) == 8);
constexpr int32_t kFirstPatchWord = 5;

// Patch sub-record: word 1 (L = 3 NU NV + 5, NU, NV, K4), word 2 (K3 and
// three fields written 0), words 3 to 5 the patch box, then the x, y and z
// coefficient blocks of NU NV reals, coefficient (i, j) at (i - 1) + NU (j - 1).
struct PatchHeader {
  int16_t length, nu, nv, k4;
};
static_assert(sizeof(PatchHeader) == 8);
struct PatchCodes {
  int16_t k3, zero1, zero2, zero3;
};
static_assert(sizeof(PatchCodes) == 8);
constexpr int32_t kPatchCoefficientWord = 6;  // first x coefficient, from the patch header
constexpr int kMaxCoefficients = kov::curves::kMaxPatchCount;  // the patch block holds 21 by 21
constexpr int patch_length(int nu, int nv) { return kov::curves::patch_length_words(nu, nv); }

// ---------------------------------------- curves on a support (face curves)
// Record 2 of a face curve: word 1 a curve header (NA, 11, ...), then NA arc
// sub-records in the parameter plane of the support: header word (L, NC,
// NS, fourth), word 2 the patch (I, J) of the support on which the arc lies
// and two fields not read, then the NC coefficients of u(t) and the NC
// coefficients of v(t). L is at least 2 + 2 NC. Record 3: the arc range.
// The support is the one the model database names for the element (recfon).
struct PatchPair {
  int16_t i, j, third, fourth;
};
static_assert(sizeof(PatchPair) == 8);

// 8-byte word n (1-based) of a record read as T.
template <typename T>
inline T read_word(const double* record, int32_t n) {
  return kov::load<T>(record, 8u * static_cast<std::size_t>(n - 1));
}
template <typename T>
inline void write_word(double* record, int32_t n, const T& v) {
  kov::store<T>(record, 8u * static_cast<std::size_t>(n - 1), v);
}

}  // namespace kov::geo
