// The section work area in `utili5` through which the sweep hands each
// station to the section procedure and receives the section's end data:
// positions are 1-based reals (8-byte slots), 4-byte words and bytes of
// the block. A 3-vector holds x, y, z from its first real.
#pragma once

#include <cstdint>
#include <cstring>

#include "kov/legacy.h"
#include "kov/lxsyscomd.h"

namespace kov::section {

// Reals.
constexpr int kS = 1;          // spine parameter of the station
constexpr int kO = 3;          // spine point
constexpr int kT = 6;          // unit normal of the section plane
constexpr int kP1 = 9;         // station points P1, P2, P3, P4
constexpr int kP2 = 12;
constexpr int kP3 = 15;
constexpr int kP4 = 18;
constexpr int kN = 93;         // first direction
constexpr int kN2 = 96;        // second direction
constexpr int kM1 = 99;        // section parameters m1 .. m7 (real 98 + j)
constexpr int kAngle102 = 102; // angle in radians of some circle cases (also m4)
constexpr int kSense = 108;    // angle sense +1 / -1
constexpr int kA = 109;        // result vectors A, B, Q, Q2
constexpr int kB = 112;
constexpr int kQ = 115;
constexpr int kQ2 = 118;
constexpr int kU = 133;        // plane directions of the third curve case
constexpr int kV = 136;
constexpr int kR = 199;        // first length
constexpr int kR2 = 200;       // second length
constexpr int kDegrees = 201;  // angle in degrees
constexpr int kRadians = 202;  // the angle converted

// Bytes.
constexpr int kF0 = 849, kF1 = 850, kF2 = 851, kF3 = 852;
constexpr int kShortArc = 1665, kOrderFlag = 1666, kExchange = 1667;
// The radius factor: the single-precision real in the second half of real 107.
constexpr int kFactorByte = 853;

inline double& real(int k) { return utili5[k - 1]; }
inline double* vec(int k) { return &utili5[k - 1]; }
inline double m(int j) { return real(kM1 + j - 1); }
inline unsigned char* bytes() { return reinterpret_cast<unsigned char*>(utili5); }
inline bool flag(int b) { return (bytes()[b - 1] & 1u) != 0; }
inline void set_flag(int b, bool v) { bytes()[b - 1] = v ? 0xFF : 0; }
inline float factor() { return kov::load<float>(utili5, kFactorByte - 1); }
inline void set_factor(float f) { kov::store<float>(utili5, kFactorByte - 1, f); }

constexpr double kDegree = 0.017453292519943295;

// Small 3-vector helpers over the area and locals.
inline void copy(double* to, const double* from) { std::memcpy(to, from, 3 * sizeof(double)); }
inline void set(double* to, double x, double y, double z) {
  to[0] = x;
  to[1] = y;
  to[2] = z;
}
inline double dot(const double* a, const double* b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }
inline void cross(const double* a, const double* b, double* c) {
  const double x = a[1] * b[2] - a[2] * b[1], y = a[2] * b[0] - a[0] * b[2], z = a[0] * b[1] - a[1] * b[0];
  set(c, x, y, z);
}
// c = a + s b
inline void axpy(const double* a, double s, const double* b, double* c) {
  set(c, a[0] + s * b[0], a[1] + s * b[1], a[2] + s * b[2]);
}
inline void sub(const double* a, const double* b, double* c) { set(c, a[0] - b[0], a[1] - b[1], a[2] - b[2]); }

}  // namespace kov::section
