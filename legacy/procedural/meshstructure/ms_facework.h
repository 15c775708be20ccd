// The face work tables of the face mesher on a patchwork surface: the
// loops, boundary items, iso lines, grid sizing area, vertices, bars, cells
// and polygons of the face being meshed, each a work table kept by four
// words (element index, handle, capacity, count in use) on one base array
// of this library, plus a spare vertex table and a spare bar table. The
// tables are taken on demand, grown, emptied after each face and never
// freed.
#pragma once

#include <cstdint>
#include <cstring>

#include "kov/legacy.h"
#include "kov/sharedwords.h"

namespace kov::msf {

enum TableId : int {
  kLoops = 0,   // 8-byte records
  kItems = 1,   // 16-byte records
  kLines = 2,   // 16-byte records
  kGrid = 3,    // 8-byte elements
  kVerts = 4,   // 48-byte records
  kBars = 5,    // 56-byte records
  kCells = 6,   // 16-byte records
  kPolys = 7,   // 16-byte records
  kSpareVerts = 8,
  kSpareBars = 9,
  kTableCount = 10
};
// Record size of each table in 8-byte elements.
constexpr int kUnits[kTableCount] = {1, 2, 2, 1, 6, 7, 2, 2, 6, 7};

// Loop record.
namespace loop {
constexpr int NEXT = 0, FIRST = 2;  // int16
}
// Boundary item record.
namespace item {
constexpr int ELEMENT = 0, FBAR = 4;      // int32
constexpr int SENSE = 8, NEXT = 10, CLOSED = 12;  // int16
}
// Iso-line record.
namespace line {
constexpr int FAMILY = 0, PATCH = 2;  // int16
constexpr int FBAR = 4;               // int32
constexpr int PARAM = 8;              // double
}
// Face vertex record.
namespace vert {
constexpr int GI = 0, GJ = 2;                  // int16: grid indices (patch numbers before the grid)
constexpr int FBAR = 4, MARK = 8, WORD = 12;   // int32
constexpr int FU = 16, FV = 24, LU = 32, LV = 40;  // double: fractions, cell lengths
}
// Face bar record.
namespace bar {
constexpr int KIND = 0, OWNER = 2;  // int16
constexpr int NEXT = 4, INSIDE = 8, WORD = 12, V1 = 16, V2 = 20, NB1 = 24, NB2 = 28, CELL1 = 32, CELL2 = 36,
              PNEXT1 = 40, PNEXT2 = 44, CNEXT1 = 48, CNEXT2 = 52;  // int32
}
// Face cell record.
namespace cell {
constexpr int KIND = 0;                       // int16
constexpr int POLY = 4, FBAR = 8, NEXT = 12;  // int32
}
// Face polygon record.
namespace poly {
constexpr int NEXT = 0, FBAR = 4;  // int32
constexpr int KIND = 8, WORD = 10;  // int16
constexpr int CELL = 12;            // int32
}

// The descriptors and the grid words of the face being meshed.
struct FaceWork {
  int32_t d[kTableCount][4] = {};  // element index, handle, capacity, count
  int32_t nu = 0, nv = 0;          // iso lines of each family
  int32_t second = 0;              // element index where the second family starts
  int32_t ni = 0, nj = 0;          // patch counts of the support
  int32_t a0 = 0, a1 = 0, a2 = 0, a3 = 0;  // element indices of the grid sizing arrays
  int32_t record[4] = {};                  // the face mesh record in `data`: index, handle, capacity, length
  // The bar that yszfa6 split last (0 when it merged the point instead):
  // the node insertion hands the split bar's second-side links to the new
  // piece without looking for it among all the bars.
  int32_t split = 0;
};
FaceWork& face_work();
double* face_base();

inline unsigned char* rec(int t, int32_t k) {
  const FaceWork& w = face_work();
  return reinterpret_cast<unsigned char*>(face_base() + (w.d[t][0] - 1) +
                                          static_cast<int64_t>(kUnits[t]) * (k - 1));
}
inline int32_t count(int t) { return face_work().d[t][1] ? face_work().d[t][3] : 0; }
inline int32_t capacity(int t) { return face_work().d[t][1] ? face_work().d[t][2] : 0; }
inline void set_count(int t, int32_t n) { face_work().d[t][3] = n; }

// Capacity `records`, contents kept (a new table when there is none).
bool grow(int t, int32_t records);
// A new table of `records` when the current one holds fewer (its old
// contents dropped, count 0); false when refused, the table then freed.
bool fresh(int t, int32_t records);
// Appends one cleared record, growing the table by `margin` records when
// full; 0 when refused.
int32_t append(int t, int32_t margin);
// Exchanges the descriptors of two tables.
void exchange(int a, int b);

inline int16_t g16(const unsigned char* r, int at) { return kov::load<int16_t>(r, static_cast<std::size_t>(at)); }
inline int32_t g32(const unsigned char* r, int at) { return kov::load<int32_t>(r, static_cast<std::size_t>(at)); }
inline double gd(const unsigned char* r, int at) { return kov::load<double>(r, static_cast<std::size_t>(at)); }
inline void s16(unsigned char* r, int at, int32_t v) { kov::store<int16_t>(r, static_cast<std::size_t>(at), static_cast<int16_t>(v)); }
inline void s32(unsigned char* r, int at, int32_t v) { kov::store<int32_t>(r, static_cast<std::size_t>(at), v); }
inline void sd(unsigned char* r, int at, double v) { kov::store<double>(r, static_cast<std::size_t>(at), v); }

// Field accessors of the current tables.
inline unsigned char* V(int32_t k) { return rec(kVerts, k); }
inline unsigned char* B(int32_t k) { return rec(kBars, k); }
inline unsigned char* I(int32_t k) { return rec(kItems, k); }
inline unsigned char* L(int32_t k) { return rec(kLoops, k); }
// Iso line l of family f (0 first, 1 second).
inline unsigned char* line_rec(int f, int32_t l) {
  const FaceWork& w = face_work();
  const int32_t first = f == 0 ? w.d[kLines][0] : w.second;
  return reinterpret_cast<unsigned char*>(face_base() + (first - 1) + 2 * static_cast<int64_t>(l - 1));
}
// Grid sizing arrays: A0(i), i = 1..nI+1 and A1(j), j = 1..nJ+1 as 32-bit
// integers in 8-byte elements; A2(i, j), i = 1..nI, j = 0..nJ and A3(i, j),
// i = 0..nI, j = 1..nJ.
inline int32_t* A0(int32_t i) {
  return reinterpret_cast<int32_t*>(face_base() + (face_work().a0 - 1) + (i - 1));
}
inline int32_t* A1(int32_t j) {
  return reinterpret_cast<int32_t*>(face_base() + (face_work().a1 - 1) + (j - 1));
}
inline double* A2(int32_t i, int32_t j) {
  const FaceWork& w = face_work();
  return face_base() + (w.a2 - 1) + (i - 1) + static_cast<int64_t>(w.ni) * j;
}
inline double* A3(int32_t i, int32_t j) {
  const FaceWork& w = face_work();
  return face_base() + (w.a3 - 1) + i + static_cast<int64_t>(w.ni + 1) * (j - 1);
}

// Grid position of a vertex along a parameter (index plus fraction).
inline double gu(const unsigned char* v) { return g16(v, vert::GI) + gd(v, vert::FU); }
inline double gv(const unsigned char* v) { return g16(v, vert::GJ) + gd(v, vert::FV); }

// Cell lengths at (patch i, j, local u, v) from the grid sizing arrays.
inline double cell_length_u(int32_t i, int32_t j, double v) {
  return ((*A2(i, j) - *A2(i, j - 1)) * v + *A2(i, j - 1)) / (*A0(i + 1) - *A0(i));
}
inline double cell_length_v(int32_t i, int32_t j, double u) {
  return ((*A3(i, j) - *A3(i - 1, j)) * u + *A3(i - 1, j)) / (*A1(j + 1) - *A1(j));
}

// The cell (iu, iv) of a bar from A to B by the midpoint rule, clamped
// into the grid (clamped := true then); the cell on the other side of a
// bar running along a grid line when `right`.
int32_t bar_cell(double ua, double va, double ub, double vb, bool right, bool* clamped);

}  // namespace kov::msf

extern "C" {
// Steps of the face mesher (see the source files).
int32_t yszfa1(const int32_t* face, const double* sag, const double* step, int32_t* status);
int32_t yszfa2(const int32_t* first_loop, const double* surface, const int32_t* type, const double* sag,
               const double* step, int32_t* imin, int32_t* imax, int32_t* jmin, int32_t* jmax, int32_t* status);
int32_t yszfa5(const int32_t* first_loop, int32_t* status);
int32_t yszfa3(const int32_t* surface, const int32_t* type, const double* sag, const double* step,
               const double* merge, int32_t* a0, int32_t* a1, double* a2, double* a3, const int32_t* ni,
               const int32_t* nj, const int32_t* imin, const int32_t* imax, const int32_t* jmin, const int32_t* jmax,
               int32_t* status);
int32_t yszfa6(int32_t* vertex, const int32_t* family, const int32_t* line_no, const double* merge, int32_t* status);
int32_t yszfa7(const int32_t* first_loop, int32_t* a0, int32_t* a1, double* a2, double* a3, const int32_t* ni,
               const int32_t* nj, const double* merge, int32_t* status);
int32_t yszfa9(const int32_t* first_loop, const double* sag, const double* step, const double* merge,
               int32_t* status);
int32_t yszfa4();
int32_t yszfa8(int32_t* status);
int32_t yszf11(const int32_t* contour_bar, const int32_t* grid_bar, int32_t* status);
int32_t yszft1(int32_t* status);
int32_t yszft2(int32_t* a0, int32_t* a1, double* a2, double* a3, const int32_t* ni, const int32_t* nj,
               const double* merge, int32_t* status);
int32_t yszft3();
int32_t yszfr1(int32_t* status);
int32_t yszfr3(int32_t* status);
int32_t yszfr6(const int32_t* cell, const int32_t* n, int32_t* list, int32_t* status);
int32_t yszfr4(const int32_t* hole, const int32_t* cell, int32_t* built, int32_t* containing, int32_t* t1, int32_t* t2,
               int32_t* t3, int32_t* status);
int32_t yszfr5(int32_t* result, int32_t* status);
int32_t yszfs1(const double* sag, const double* step, const int32_t* ni, const int32_t* nj, int32_t* a0, int32_t* a1,
               const int32_t* imin, const int32_t* imax, const int32_t* jmin, const int32_t* jmax, int32_t* status);
int32_t yszfs2(int32_t* status);
int32_t yszfi0(const int32_t* mode);
}
