// Layout of the error record `gmacer` that interface routines reset and fill
// and the host reads. Positions are 1-based 4-byte words or 1-based bytes.
#pragma once

#include <cstdint>
#include <cstring>

#include "kov/legacy.h"
#include "kov/lxsyscomd.h"

namespace kov::gm {

constexpr int kNameByte = 1;        // bytes 1-8: routine name
constexpr int kErrorWord = 4;       // the error word cleared by every interface routine
constexpr int kIntCount = 5;        // number of integer parameters
constexpr int kIntFirst = 6;        // words 6-17: integer parameters 1-12
constexpr int kRealCount = 18;      // number of real parameters
constexpr int kRealFirstByte = 73;  // bytes 73-168: twelve 8-byte reals
constexpr int kTextCount = 43;      // number of text parameters
constexpr int kTextLenFirst = 44;   // words 44-48: lengths of the five texts
constexpr int kTextFirstByte = 193; // bytes 193-592: five texts of 80 characters
constexpr int kTextLength = 80;

inline unsigned char* bytes() { return reinterpret_cast<unsigned char*>(gmacer); }
inline int32_t get(int w) { return gmacer[w - 1]; }
inline void set(int w, int32_t v) { gmacer[w - 1] = v; }
inline void set_name(const char name[8]) { std::memcpy(bytes() + kNameByte - 1, name, 8); }
inline double real(int k) { return load<double>(bytes(), kRealFirstByte - 1 + 8 * (k - 1)); }
inline void set_real(int k, double v) { store<double>(bytes(), kRealFirstByte - 1 + 8 * (k - 1), v); }
inline unsigned char* text(int k) { return bytes() + kTextFirstByte - 1 + kTextLength * (k - 1); }

// The opening of every interface routine: name, error word and the three
// parameter counts cleared.
inline void open(const char name[8]) {
  set_name(name);
  set(kErrorWord, 0);
  set(kIntCount, 0);
  set(kRealCount, 0);
  set(kTextCount, 0);
}

// Record integer parameters of the current report.
inline void int_params(int32_t n, const int32_t* v) {
  set(kIntCount, n);
  for (int32_t k = 0; k < n; ++k) set(kIntFirst + k, v[k]);
}
// Record three integer parameters (an entity, its type and subtype).
inline void int_params3(int32_t a, int32_t b, int32_t c) {
  const int32_t v[3] = {a, b, c};
  int_params(3, v);
}
// Record real parameters of the current report (at most twelve).
inline void real_params(int32_t n, const double* v) {
  set(kRealCount, n);
  for (int32_t k = 0; k < n; ++k) set_real(k + 1, v[k]);
}

}  // namespace kov::gm
