// Private state and record layouts of the hidden-line engine: the view
// state, the engine's tables and counters, the face record, the filling
// tables' items, and small accessors that read them without aliasing casts.
#pragma once

#include <cstdint>
#include <cstring>

#include "kov/fail.h"
#include "kov/legacy.h"
#include "kov/lxsyscomd.h"
#include "kov/polyblock.h"
#include "kovhiddenlines.h"

namespace kov::hl {

// ------------------------------------------------------------ tables
// A work-table descriptor: handle, element index (stored 1 lower, so that
// element j is at index + j), capacity, count in use, element kind.
enum : int { kHandle = 0, kIndex = 1, kCap = 2, kCount = 3, kKind = 4 };

// The engine's word base: the base array of every table of 4-byte words
// (face table, filling items, grid, lists). Real tables live in `data`.
int32_t* words();
inline int32_t* wordp(int32_t w) { return words() + (w - 1); }  // 1-based word w of the word base

// Allocate (handle 0) or resize a table of `cap` elements of `kind` in
// `base`; the index is stored 1 lower. False when refused.
bool tab_alloc(void* base, int32_t* d, int32_t kind, int32_t cap);
void tab_free(int32_t* d);
// Make room for `need` elements in use, growing by at least `step`.
bool tab_room(void* base, int32_t* d, int32_t need, int32_t step);
// Element e (1-based) of a table of the word base seen as 4-byte words.
inline int32_t* wtab(const int32_t* d, int32_t e) {
  const int32_t unit = d[kKind] == 3 ? 2 : 1;
  return words() + static_cast<std::ptrdiff_t>(d[kIndex] + e - 1) * unit;
}
// Element e (1-based) of a real table of `data`.
inline double* rtab(const int32_t* d, int32_t e) { return kov::legacy_elem(data, d[kIndex] + e); }

// Single reals inside 4-byte word records.
inline float getf(const int32_t* w, int n) { float f; std::memcpy(&f, w + (n - 1), 4); return f; }
inline void setf(int32_t* w, int n, float f) { std::memcpy(w + (n - 1), &f, 4); }
inline double getd(const int32_t* w, int n) { double d; std::memcpy(&d, w + (n - 1), 8); return d; }
inline void setd(int32_t* w, int n, double d) { std::memcpy(w + (n - 1), &d, 8); }
inline int32_t lo16(int32_t w) { return static_cast<int16_t>(w & 0xFFFF); }
inline int32_t hi16(int32_t w) { return static_cast<int16_t>((static_cast<uint32_t>(w) >> 16) & 0xFFFF); }
inline int32_t halves(int32_t lo, int32_t hi) {
  return static_cast<int32_t>((static_cast<uint32_t>(hi) << 16) | (static_cast<uint32_t>(lo) & 0xFFFFu));
}

// The mathematical block whose first 8-byte word is data[index] (0-based).
inline kov::pb::Block block_at(int32_t index) { return kov::pb::Block(kov::at_elements(data, index)); }

// --------------------------------------------------------- face record
// 128 bytes, 32 columns from 1 (rec[c - 1]); columns 21 to 26 single reals.
enum : int {
  cElem = 1, cCarried = 2, cInst = 3, cFaces = 4, cOrdinal = 5, cType = 6, cSub = 7, cFace = 8, cKind = 9,
  cAttr = 10, cItem = 11, cCursor = 12, cBlock = 13, cLen = 15, cMatrix = 19, cExtra = 20, cBox = 21,
  cLabel = 27, cOpaque = 28, cHead1 = 29, cHead5 = 30, cHead6 = 31, cFlags = 32
};
constexpr int kRecWords = 32;
constexpr int kRecUnits = 16;  // 8-byte elements per face record

// ----------------------------------------------------- filling items
constexpr int kFaceItemWords = 20, kEdgeItemWords = 22, kHidingWords = 18, kHoleWords = 6, kBarItemWords = 4;
// Face item words.
enum : int { fClass = 1, fService = 2, fW3 = 3, fInst = 4, fElem = 5, fLabel = 6, fFlags = 7, fOrdinal = 8,
             fBlock = 9, fInside = 10, fEdge0 = 11, fEdges = 12, fPoint0 = 13, fPoints = 14, fBox = 15 };
// Edge item words.
enum : int { eSv1 = 1, eSv2 = 2, eRec1 = 3, eRec2 = 4, eIdent = 5, eHead = 6, eVis = 9, eHid = 10, eBar0 = 11,
             eBars = 12, ePt0 = 13, ePts = 14, eHf0 = 15, eHfs = 16, eBox = 17 };
// Hiding face words.
enum : int { hFace = 1, hData = 2, hPlane = 3, hBox = 11, hHole0 = 17, hHoles = 18 };

// Filling tables 1 to 11 (index 0 to 10).
enum : int { tFace = 0, tPoint, tEdge, tHiding, tHole, tBarItem, tPtItem, tClip, tSide, tSvIndex, tPlane };

// ----------------------------------------------------------- state
struct View {
  int32_t visu = 0;          // 1 visualisation mode
  int32_t option = 0;        // projection option number
  int32_t depth_clip = 0;
  int32_t projection = 1;    // 1 parallel, 2 central
  int32_t hl_attr = 0;       // hidden-line attribute word
  int32_t opt_d = 0, opt_a = 0, first_elem = 0, view_number = -1, grid_skip = 0;
  double matrix[16] = {};    // model to view, by columns
  double central[16] = {};   // central projection
  double eye[3] = {};
  double near_v = 0.0, far_v = 0.0, shift = 0.0;
  double window[4] = {-1.0e20, 1.0e20, -1.0e20, 1.0e20};
  double lower = -1.0e20, upper = 1.0e20;
  double scaled_tol = 0.0, tol = 0.0;
};

struct Engine {
  KovLxHLRMotor* motor = nullptr;  // the motor of the run (engine motor word)
  int32_t face_table[5] = {0, 0, 0, 0, 3};
  int32_t matrices[5] = {0, 0, 0, 0, 3};
  int32_t extras[5] = {0, 0, 0, 0, 3};
  int32_t face_list[5] = {0, 0, 0, 0, 2};
  int32_t grid[3][5] = {{0, 0, 0, 0, 3}, {0, 0, 0, 0, 0}, {0, 0, 0, 0, 3}};
  int32_t fill[11][5] = {};
  int32_t records = 0, elements = 0, first_pass = -1, growth = 2048, refused = 0, give_up = 0;
  int32_t need_faces = 0, need_matrices = 0;
  int32_t sizes[11] = {};
  int32_t counts[5] = {};    // face counts record: N0, N1, N2, N, element count
  int32_t closed_skin = 0;   // closed-skin word of the host's element
  int32_t print = 0;         // -1 when the driver turned printing on
  // The status with which the element loop gave up the first instance it
  // could not read (a face, a table, a box), 0 when none: the run goes on
  // without it, and the motor's LastStatus() tells the host.
  int32_t skipped = 0;
};

View& view();
Engine& engine();
KovLxHLRMotor** motor_word();  // the engine's handle: the address of its motor word

// Standard failure trace of the engine: "ICOD =" with the step and the
// routine's name between parentheses; status := code. Answers 1.
int32_t fail_icod(int32_t* status, int32_t code, int32_t step, const char* name6);
// Short trace "NAME;" with the step.
int32_t fail_short(int32_t* status, int32_t code, int32_t step, const char* tag8);

// Grid of the faces (the query needs it).
struct Grid {
  double x0 = 0, y0 = 0, cw = 1, ch = 1;
  int32_t nx = 1, ny = 1, layer2 = 0, total = 0;
};
Grid& grid();

// Helpers shared by the filling writers.
void widen_box(float* box, double tol);          // each bound by max(|v| 1e-6, tol)
void box_extend(float* box, const double* p);    // box of view points
void box_empty(float* box);

}  // namespace kov::hl
