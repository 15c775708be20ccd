// Shared helpers of the numerical library: the library's own base array for
// work tables, the failure line and small vector kernels.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "kov/fail.h"
#include "kovlxmaths.h"
#include "kovlxsystem.h"

namespace kov::num {

using kov::fail_quietly;

// Base array of the library's work tables (a static array inside the legacy
// window).
unsigned char* work_base();

// A work table of `count` elements of `T` (8-byte reals or 4-byte integers)
// taken on the library's base array and released when it goes out of scope.
template <typename T>
class WorkTable {
 public:
  static_assert(sizeof(T) == 8 || sizeof(T) == 4);
  // False when the table was refused.
  bool take(int32_t count) {
    int32_t type = sizeof(T) == 8 ? 3 : 2, index = 0;
    if (count < 1) count = 1;
    if (altes(work_base(), &type, &count, &index, &handle_) != 0) {
      if (handle_ != 0) detes(&handle_);
      handle_ = 0;
      return false;
    }
    data_ = reinterpret_cast<T*>(work_base() +
                                 static_cast<std::intptr_t>(index - 1) * static_cast<std::intptr_t>(sizeof(T)));
    return true;
  }
  T* data() const { return data_; }
  ~WorkTable() {
    if (handle_ != 0) detes(&handle_);
  }

 private:
  int32_t handle_ = 0;
  T* data_ = nullptr;
};

// The routine's own static array of `Static` elements, or a work table when
// more are needed.
template <typename T, int Static>
class Scratch {
 public:
  explicit Scratch(T (&small)[Static]) : small_(small) {}
  // False when the work table was refused.
  bool take(int32_t count) {
    if (count <= Static) {
      data_ = small_;
      return true;
    }
    if (!table_.take(count)) return false;
    data_ = table_.data();
    return true;
  }
  T* data() const { return data_; }
  T& operator[](int64_t i) const { return data_[i]; }

 private:
  T* small_;
  T* data_ = nullptr;
  WorkTable<T> table_;
};

inline double dot(int32_t n, const double* a, const double* b) {
  double s = 0;
  for (int32_t i = 0; i < n; ++i) s += a[i] * b[i];
  return s;
}
inline double norm2(int32_t n, const double* a) { return dot(n, a, a); }
inline void cross3(const double* a, const double* b, double* c) {
  double x = a[1] * b[2] - a[2] * b[1], y = a[2] * b[0] - a[0] * b[2], z = a[0] * b[1] - a[1] * b[0];
  c[0] = x;
  c[1] = y;
  c[2] = z;
}
// Squared norm of the exterior product a ^ b (sum of the squared 2 x 2 minors).
inline double wedge2(int32_t n, const double* a, const double* b) {
  double s = 0;
  for (int32_t i = 0; i < n; ++i)
    for (int32_t j = i + 1; j < n; ++j) {
      double m = a[i] * b[j] - a[j] * b[i];
      s += m * m;
    }
  return s;
}

constexpr double kPi = 3.14159265358979323846;

// Set `set` of the values of f at the one point x, into r.
inline int32_t evaluate_at(const void* context, KovNumFunction f, const double* x, int32_t set, double* r,
                           int32_t* status) {
  const int32_t one = 1;
  return f(context, &one, x, &set, r, status);
}

// True when x lies in the box of n (low, high) pairs.
inline bool in_box(int32_t n, const double* x, const double* box) {
  for (int32_t i = 0; i < n; ++i)
    if (x[i] < box[2 * i] || x[i] > box[2 * i + 1]) return false;
  return true;
}

// Positive nodes and weights of the 2, 4, 6, 8, 10, 12, 16 and 20-point
// Gauss-Legendre rules, rule r in entries first[r] .. first[r] + kCount[r]/2 - 1.
struct GaussRules {
  static constexpr int kCount[8] = {2, 4, 6, 8, 10, 12, 16, 20};
  int first[8];
  double x[40], w[40];
  GaussRules();
  // The smallest rule of at least n points (n taken within 1 .. 20).
  static int rule_for(int32_t n) {
    if (n < 1) n = 1;
    if (n > 20) n = 20;
    for (int r = 0; r < 8; ++r)
      if (kCount[r] >= n) return r;
    return 7;
  }
};
// The rules, computed once.
const GaussRules& gauss_rules();

// The safeguarded zero of a function of one variable on an interval whose
// end values bracket a sign change (ynzif1's search): Newton steps with the
// full set, secant steps when the function answers 4715 to it and only the
// value set serves, bisections when a step leaves the widened interval, a
// zero accepted on a sign change around it.
int32_t bracket_search(const void* context, KovNumFunction function, const double* interval, const double* values,
                       double* root, int32_t* status, int32_t full_set, int32_t value_set);

}  // namespace kov::num
