// Helpers of the numerical-library tests: live work tables, random inputs.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <random>
#include <vector>

#include "kov/window.h"
#include "kovlxmaths.h"
#include "kovlxsystem.h"

using namespace kov::num;

// Number of live work tables of pool 1.
inline int live_tables() {
  const int32_t pool = 1;
  int32_t cursor = 0, length = 0, state = 0;
  char name[8];
  int count = 0;
  for (;;) {
    meminf(&pool, &cursor, name, &length, &state, 8);
    if (state == 2) return count;
    ++count;
    if (state == 1) return count;
  }
}

inline std::vector<double> random_vector(std::mt19937_64& g, int n, double lo = -1, double hi = 1) {
  std::uniform_real_distribution<double> u(lo, hi);
  std::vector<double> v(n);
  for (double& x : v) x = u(g);
  return v;
}

// A value no routine writes, to see what a failing call left alone.
constexpr double kUntouched = -12345.678;
constexpr double kPi = 3.14159265358979323846;

inline void kov_num_cross(const double* a, const double* b, double* c) {
  double x = a[1] * b[2] - a[2] * b[1], y = a[2] * b[0] - a[0] * b[2], z = a[0] * b[1] - a[1] * b[0];
  c[0] = x, c[1] = y, c[2] = z;
}

// True when a request of `bytes` can never be served by the allocation arena.
inline bool beyond_arena(double bytes) { return bytes > (double)kov_arena_size(); }

// A polynomial record of ynf1po: (N, flag), coefficients constant first,
// then scale and offset.
inline std::vector<double> ynf1po_record(const std::vector<double>& a, int32_t flag = 0, double scale = 1,
                                         double offset = 0) {
  std::vector<double> r(1 + a.size() + 2, 0.0);
  const int32_t head[2] = {static_cast<int32_t>(a.size()), flag};
  std::memcpy(r.data(), head, 8);
  for (size_t i = 0; i < a.size(); ++i) r[1 + i] = a[i];
  r[1 + a.size()] = scale;
  r[2 + a.size()] = offset;
  return r;
}
