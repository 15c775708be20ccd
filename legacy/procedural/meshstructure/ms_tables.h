// Tables of a mesh structure seen in place, the record words of its
// variable-length tables, its boxes, and the two failure traces of the
// builder ("ICOD =" with the step and the routine's name, or the short
// name with the step's number).
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <new>

#include "kov/legacy.h"
#include "kov/lxsyscomd.h"
#include "kov/meshheader.h"
#include "kov/sharedwords.h"
#include "kov/fail.h"
#include "kovlxsystem_tables.h"

namespace kov::ms {

// A structured table in `dynar`: element k (from 1) at at(k); a record of a
// variable-length table at its address a (8-byte units from element 1).
struct Table {
  int32_t number = 0, length = 0, capacity = 0;
  unsigned char* base = nullptr;
  bool open(int32_t table, int32_t* status) {
    int32_t offset = 0;
    number = table;
    if (table == 0 || yuttab(&table, &length, &offset, &capacity, status) != 0) return false;
    base = dynar + static_cast<std::ptrdiff_t>(length) * offset;
    return true;
  }
  unsigned char* at(int32_t k) const { return base + static_cast<std::ptrdiff_t>(length) * (k - 1); }
  unsigned char* unit(int32_t a) const { return base + 8 * static_cast<std::ptrdiff_t>(a - 1); }
  int64_t bytes() const { return static_cast<int64_t>(length) * capacity; }
  // Whether `units` 8-byte units from address a lie inside the table.
  bool holds(int32_t a, int64_t units) const { return a >= 1 && 8LL * (a - 1 + units) <= bytes(); }
};

// Word w (from 1) of a record, and the 4-byte real of a box word.
inline int32_t wd(const unsigned char* rec, int64_t w) { return kov::load<int32_t>(rec, 4u * static_cast<std::size_t>(w - 1)); }
inline void set_wd(unsigned char* rec, int64_t w, int32_t v) { kov::store<int32_t>(rec, 4u * static_cast<std::size_t>(w - 1), v); }
inline int16_t half(const unsigned char* rec, int64_t h) { return kov::load<int16_t>(rec, 2u * static_cast<std::size_t>(h - 1)); }
inline void set_half(unsigned char* rec, int64_t h, int16_t v) { kov::store<int16_t>(rec, 2u * static_cast<std::size_t>(h - 1), v); }

// Header rows.
inline int32_t row(const Table& h, int r) { return wd(h.base, r); }
inline void set_row(const Table& h, int r, int32_t v) { set_wd(h.base, r, v); }

// Vertex records (X, Y, Z) and parameter-value records (PU, PV, IU, IV,
// NUSUP), 24 bytes each; bar records (NUSOM1, NUSOM2, IATT), 12 bytes.
constexpr int kVertexBytes = 24, kParamBytes = 24, kBarBytes = 12;
inline double pu(const unsigned char* p) { return kov::load<double>(p, 0); }
inline double pv(const unsigned char* p) { return kov::load<double>(p, 8); }
inline int32_t iu(const unsigned char* p) { return kov::load<int16_t>(p, 16); }
inline int32_t iv(const unsigned char* p) { return kov::load<int16_t>(p, 18); }
inline int32_t nusup(const unsigned char* p) { return kov::load<int32_t>(p, 20); }
inline void set_param(unsigned char* p, double u, double v, int32_t i, int32_t j, int32_t sup) {
  kov::store<double>(p, 0, u);
  kov::store<double>(p, 8, v);
  kov::store<int16_t>(p, 16, static_cast<int16_t>(i));
  kov::store<int16_t>(p, 18, static_cast<int16_t>(j));
  kov::store<int32_t>(p, 20, sup);
}
inline void set_nusup(unsigned char* p, int32_t sup) { kov::store<int32_t>(p, 20, sup); }
struct Bar {
  int32_t n1, n2, att;
};
inline Bar bar(const unsigned char* bars, int32_t b) {
  const unsigned char* r = bars + kBarBytes * static_cast<std::ptrdiff_t>(b - 1);
  return {kov::load<int32_t>(r, 0), kov::load<int32_t>(r, 4), kov::load<int32_t>(r, 8)};
}
inline void set_bar(unsigned char* bars, int32_t b, Bar v) {
  unsigned char* r = bars + kBarBytes * static_cast<std::ptrdiff_t>(b - 1);
  kov::store<int32_t>(r, 0, v.n1);
  kov::store<int32_t>(r, 4, v.n2);
  kov::store<int32_t>(r, 8, v.att);
}

// Boxes: six 4-byte reals (xmin, xmax, ymin, ymax, zmin, zmax).
inline void reset_box(float* b) {
  for (int k = 0; k < 6; k += 2) b[k] = 1.0e35f, b[k + 1] = -1.0e35f;
}
inline void widen_box(float* b, const float* by) {
  for (int k = 0; k < 6; k += 2) {
    if (by[k] < b[k]) b[k] = by[k];
    if (by[k + 1] > b[k + 1]) b[k + 1] = by[k + 1];
  }
}
inline void get_box(const unsigned char* rec, int w, float* b) { std::memcpy(b, rec + 4 * (w - 1), 24); }
inline void put_box(unsigned char* rec, int w, const float* b) { std::memcpy(rec + 4 * (w - 1), b, 24); }

// The model tolerance T.
inline double model_tolerance() { return kov::shw::tolerance(2); }

// "ICOD =" with the step, then the name between parentheses (30 characters);
// the diagnostic is the step times 1000 plus the status.
inline int32_t icod(int32_t* status, int32_t step, const char* name8) {
  char text[31];
  std::snprintf(text, sizeof text, "ICOD =%12d( %.8s);", step, name8);
  const int32_t diag = *status + 1000 * step;
  bftier(&diag, text, 30);
  return 1;
}
inline int32_t icod(int32_t* status, int32_t code, int32_t step, const char* name8) {
  *status = code;
  return icod(status, step, name8);
}
// The short form: the routine's name as given (such as "YSZFCR; ") with the
// step's number.
inline int32_t short_trace(int32_t* status, int32_t step, const char* name8) {
  bftier(&step, name8, 8);
  (void)status;
  return 1;
}
// The same with a text of its own length (such as "YSZFCR;", 7).
inline int32_t short_trace(int32_t* status, int32_t step, const char* text, int32_t length) {
  bftier(&step, text, length);
  (void)status;
  return 1;
}

// A work array of reals or words taken for one call: static room up to
// `Static` items, else one taken from the heap (refused: status 36) and
// given back by the destructor. Cleared when taken.
template <typename T, int Static>
struct Work {
  T room[Static] = {};
  std::unique_ptr<T[]> heap;
  T* w = room;
  bool take(int64_t n, int32_t* status) {
    if (n <= Static) {
      std::memset(static_cast<void*>(room), 0, sizeof room);
      w = room;
      return true;
    }
    heap.reset(new (std::nothrow) T[static_cast<std::size_t>(n)]());
    if (!heap) {
      *status = 36;
      return false;
    }
    w = heap.get();
    return true;
  }
};

}  // namespace kov::ms
