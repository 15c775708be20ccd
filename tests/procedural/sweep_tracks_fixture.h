// The point tracks, station frames, law values and output area of the
// section-placement callbacks, laid out in `dynar` for their tests.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <vector>

#include "kov/legacy.h"
#include "kov/lxsyscomd.h"
#include "kovfixtures.h"
#include "kovsweepcurves.h"

namespace kov::test::tracks {


using V3 = std::array<double, 3>;
using Poly = std::array<double, 6>;

// Frames at element 2001 of `dynar`, laws at 3001, output at 4001, tracks
// from word 10001 (two arcs a track).
constexpr int32_t kFrames = 2001, kLaws = 3001, kOut = 4001, kTracks = 10001, kStride = 44;
constexpr double kUnset = -555.0;

inline double* reals() { return reinterpret_cast<double*>(dynar); }

struct Tracks : ::testing::Test {
  kov::fx::Model m;
  unsigned char flags[8] = {};
  int32_t record[12] = {kTracks, kStride, 1, 2, 0, 0, 0, 0, 0, 0, 0, 0};
  double context[12] = {};
  void SetUp() override {
    m.tolerance_set({1e-6, 1e-6, 1e6, 1e-10});
    kov::store<int32_t>(utili5, 1672, kFrames);
    kov::store<int32_t>(utili5, 1676, kLaws);
    kov::store<int32_t>(utili5, 1684, kOut);
    for (int e = 0; e < 200; ++e) reals()[kOut - 1 + e] = kUnset;
  }
  void TearDown() override { EXPECT_TRUE(kov::fx::verify().empty()); }
  // Station j: origin (0, 0, j), axes a and (0, 1, 0), sweep parameter l.
  static void station(int32_t j, double l, const V3& a = {1, 0, 0}) {
    const double f[9] = {0, 0, double(j), a[0], a[1], a[2], 0, 1, 0};
    for (int r = 0; r < 9; ++r) reals()[kFrames - 1 + 9 * (j - 1) + r] = f[r];
    reals()[kLaws - 1 + (j - 1)] = l;
  }
  // Arc a of track q: u, v, w polynomials.
  static void arc(int32_t q, int32_t a, const Poly& u, const Poly& v, const Poly& w) {
    double* t = reals() + (kTracks - 1 + q * kStride + 22 * (a - 1));
    for (int k = 0; k < 6; ++k) t[2 + k] = u[k], t[8 + k] = v[k], t[14 + k] = w[k];
  }
  using Callback = int32_t (*)(void*, void*, double*, int32_t*, int32_t*, int32_t*, int32_t*, int32_t*);
  Callback callback = repcr1;
  int32_t run(int32_t first, int32_t count, int32_t k, int32_t m_) {
    int32_t status = -1;
    EXPECT_EQ(callback(flags, record, context, &first, &count, &k, &m_, &status), 0);
    return status;
  }
  static V3 out(int32_t slot, int32_t point, int32_t n) {
    V3 p;
    for (int d = 0; d < 3; ++d) p[d] = reals()[kOut - 1 + (slot - 1) + (3 * (point - 1) + d) * n];
    return p;
  }
};

#define EXPECT_V3(a, b)                                                             \
  do {                                                                              \
    const V3 x_ = (a), y_ = (b);                                                    \
    for (int i_ = 0; i_ < 3; ++i_) EXPECT_NEAR(x_[i_], y_[i_], 1e-9) << #a << i_; \
  } while (0)

}  // namespace kov::test::tracks
