// Records that cross the boundary of the legacy drafting API, byte for byte:
// 32-bit signed integers, IEEE reals (32-bit where marked), little-endian,
// natural alignment, no gaps.
#pragma once

#include <cstddef>
#include <cstdint>

// Handle of one element of the open legacy model.
struct ZylElmPtr {
  int32_t first;
  int32_t second;
};

// Legacy text parameters.
struct TextData {
  float ChrHeight;  // character height, legacy units
  float ChrWidth;   // character width, legacy units
  float HzSpace;    // horizontal character spacing, legacy units
  float VtSpace;    // vertical line spacing, legacy units
  float LineWt;     // line weight; non-zero is bold
  int32_t Angle;    // tenths of a degree
  int32_t SclTurn;  // 0 none, 1 scale, 2 turn, 3 scale and turn
  int32_t Font;
  int32_t MFSclTrn;
  int32_t Just;     // 0 left, 1 centre, 2 right, 3 fill
  int32_t HzPos;
  int32_t VPos;
  int32_t Slant;    // tenths of a degree
  int32_t Span;     // wrapping width in horizontal spacings; 0 none
};

// Legacy view axis.
struct TRNAXIS {
  double x;
  double y;
  double cosine;
  double sine;
  double scale;
};

struct Point2D {
  double x;
  double y;
};

struct Vector2D {
  double x;
  double y;
};

// Integer words of an area fill boundary: [2] solid fill colour, [3] boundary
// visibility, [4] hatch pattern, [6] number of boundary polygons.
struct FillIntOut {
  int32_t w[7];
};

// Real words of an area fill boundary: [3] hatch angle, [4] pattern scale,
// [5] second hatching ratio.
struct FillDouble {
  double r[6];
};

static_assert(sizeof(ZylElmPtr) == 8 && offsetof(ZylElmPtr, second) == 4);
static_assert(sizeof(TextData) == 56);
static_assert(offsetof(TextData, LineWt) == 16 && offsetof(TextData, Angle) == 20);
static_assert(offsetof(TextData, Just) == 36 && offsetof(TextData, Span) == 52);
static_assert(sizeof(TRNAXIS) == 40 && offsetof(TRNAXIS, scale) == 32);
static_assert(sizeof(Point2D) == 16 && sizeof(Vector2D) == 16);
static_assert(sizeof(FillIntOut) == 28 && sizeof(FillDouble) == 48);

// Legacy text buffer: 318 units of 16 bits, each stored high byte first,
// ended by a unit 0.
constexpr int kZylTextUnits = 318;
constexpr int kZylTextBytes = 2 * kZylTextUnits;
