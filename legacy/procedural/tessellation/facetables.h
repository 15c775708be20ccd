// Record layouts of the eight per-face tables of the face mesher and the
// accessors of the current face's tables on the mesher base array.
#pragma once

#include <cstdint>
#include <cstring>

#include "kovlxsystem.h"
#include "tess_internal.h"

namespace kov::tess::ft {

// Contour table: one word a record.
namespace con {
constexpr int kWords = 1;
constexpr int NEXT = 0, FIRST = 2;  // int16 each
}  // namespace con
// Contour edge table: three words a record.
namespace are {
constexpr int kWords = 3;
constexpr int CURVE = 0, FBAR = 4, SENSE = 8, NEXT = 10, KIND = 12, TEDGE = 16;
}  // namespace are
// Iso-line table: two words a record.
namespace fon {
constexpr int kWords = 2;
constexpr int DIR = 0, PATCH = 2, FBAR = 4, PARAM = 8;
}  // namespace fon
// Face point table: nine words a record.
namespace som {
constexpr int kWords = 9;
constexpr int SIU = 0, SIV = 2, SBAR = 4, STRAV = 8, INI = 12, COD = 14, SWU = 16, SWV = 24, SDU = 32, SDV = 40,
              XYZ = 48;
}  // namespace som
// Face bar table: seven words a record.
namespace fbar {
constexpr int kWords = 7;
constexpr int TYP = 0, NAR = 2, BANX = 4, BTRAV = 8, BPRE = 12, SOM1 = 16, SOM2 = 20, BAR1 = 24, BAR2 = 28, MAI1 = 32,
              MAI2 = 36, BMA1 = 40, BMA2 = 44, BTR1 = 48, BTR2 = 52;
}  // namespace fbar
// Face cell table: three words a record.
namespace mai {
constexpr int kWords = 3;
constexpr int TYP = 0, PLN = 2, LOO = 4, BAR = 8, MANX = 12, IU = 16, IV = 18;
}  // namespace mai
// Face loop table: two words a record.
namespace loo {
constexpr int kWords = 2;
constexpr int NX = 0, BAR = 4, TYP = 8, TRAV = 12;
}  // namespace loo

constexpr int kTableWords[8] = {con::kWords, are::kWords, fon::kWords, 1, som::kWords, fbar::kWords, mai::kWords,
                                loo::kWords};

// Byte address of record k of table t of a per-face state.
inline unsigned char* rec(const FaceState& s, int t, int32_t k) {
  double* first = mesher_base() + (s.tables[t][1] - 1) + static_cast<int64_t>(kTableWords[t]) * (k - 1);
  return reinterpret_cast<unsigned char*>(first);
}
// The same for the current face.
inline unsigned char* rec(int t, int32_t k) { return rec(face_state(), t, k); }
inline int32_t count(const FaceState& s, int t) { return s.tables[t][0] ? s.tables[t][3] : 0; }
inline int32_t count(int t) { return count(face_state(), t); }

// Gives table t of state s a capacity of `capacity` records, contents kept.
inline bool resize(FaceState& s, int t, int32_t capacity) {
  int32_t* d = s.tables[t];
  const int32_t kind = 3, words = capacity * kTableWords[t];
  int32_t index = 0;
  if (altes(mesher_base(), &kind, &words, &index, &d[0]) != 0) return false;
  d[1] = index;
  d[2] = capacity;
  return true;
}
// Room for `more` records after the count: when short, the capacity becomes
// count + more + margin.
inline bool room(FaceState& s, int t, int32_t more, int32_t margin) {
  int32_t* d = s.tables[t];
  if (d[0] != 0 && d[2] - d[3] >= more) return true;
  return resize(s, t, d[3] + more + margin);
}
// Appends one zeroed record (growing by `margin` records when full); 0 when
// the table cannot grow.
inline int32_t append(FaceState& s, int t, int32_t margin) {
  if (!room(s, t, 1, margin - 1)) return 0;
  const int32_t k = ++s.tables[t][3];
  std::memset(rec(s, t, k), 0, 8u * kTableWords[t]);
  return k;
}

// Grid step table entries: NSU(c) of column c, NSV(r) of row r (int32 in
// 8-byte slots), XLU(c, r) and XLV(c, r) (column index first).
inline int32_t* nsu_slot(const FaceState& s, int32_t c) {
  return reinterpret_cast<int32_t*>(mesher_base() + (s.tables[kINU][1] - 1) + (c - 1));
}
inline int32_t* nsv_slot(const FaceState& s, int32_t r) {
  return reinterpret_cast<int32_t*>(mesher_base() + (s.jitinv - 1) + (r - 1));
}
inline double* xlu_slot(const FaceState& s, int32_t c, int32_t r) {
  return mesher_base() + (s.jitxlu - 1) + (c - 1) + static_cast<int64_t>(s.ncu) * (r - 1);
}
inline double* xlv_slot(const FaceState& s, int32_t c, int32_t r) {
  return mesher_base() + (s.jitxlv - 1) + (c - 1) + static_cast<int64_t>(s.ncu + 1) * (r - 1);
}
// Iso-line record of iso-U line l (d = 0) or iso-V line l (d = 1).
inline unsigned char* line(const FaceState& s, int d, int32_t l) {
  const int32_t first = d == 0 ? s.tables[kFON][1] : s.jitfov;
  return reinterpret_cast<unsigned char*>(mesher_base() + (first - 1) + static_cast<int64_t>(fon::kWords) * (l - 1));
}

inline double getd(const unsigned char* r, int at) { return kov::load<double>(r, static_cast<size_t>(at)); }
inline void putd(unsigned char* r, int at, double v) { kov::store<double>(r, static_cast<size_t>(at), v); }

// The stored per-face state of face f, read without making f current.
inline FaceState saved_state(int32_t f) {
  FaceState s;
  const unsigned char* r = top_record(0, f);
  unsigned char* to = reinterpret_cast<unsigned char*>(&s);
  std::memcpy(to, r + face::IFNIU, 32);
  std::memcpy(to + 32, r + face::kSaved, face::kSavedBytes);
  return s;
}
// Table t's descriptor of state s written back into face f's record.
inline void save_table(int32_t f, const FaceState& s, int t) {
  std::memcpy(top_record(0, f) + face::kSaved + 16 * t, s.tables[t], 16);
}

// Patch coordinates (patch column and row, local parameters) of a point of
// a face of state s from its grid coordinates.
inline void patch_coords(const FaceState& s, const unsigned char* p, int16_t* iu, double* su, int16_t* iv,
                         double* sv) {
  const int32_t lu = get16(p, som::SIU), lv = get16(p, som::SIV);
  const unsigned char* l = line(s, 0, lu);
  const int32_t c = get16(l, fon::PATCH);
  const int32_t steps_u = *nsu_slot(s, c + 1) - *nsu_slot(s, c);
  *iu = static_cast<int16_t>(c);
  *su = getd(p, som::SWU) / (steps_u > 0 ? steps_u : 1) + getd(l, fon::PARAM);
  const unsigned char* m = line(s, 1, lv);
  const int32_t r = get16(m, fon::PATCH);
  const int32_t steps_v = *nsv_slot(s, r + 1) - *nsv_slot(s, r);
  *iv = static_cast<int16_t>(r);
  *sv = getd(p, som::SWV) / (steps_v > 0 ? steps_v : 1) + getd(m, fon::PARAM);
}

// The error entry of edge e being worked on by the steps between the phases.
void record_edge_error(int32_t e);

// Positions in space of the face's points not yet placed (only_grid: of
// those on grid lines), from the support; status 202 (record, step 4, or 2
// with only_grid) or the evaluator's (step 5).
void place_points(bool only_grid, const int32_t* support_id, const int32_t* support, const int32_t* type,
                  int32_t* status, int32_t* step);
// An edge whose first bar was removed takes the next live bar of its own,
// or collapses to the first bar's start point (edge kind 1): false then.
bool live_first_bar(int32_t e);
// The first live bar of every edge of every contour (see live_first_bar).
void first_live_bars();

}  // namespace kov::tess::ft
