// The assembly of conic sections stored by a sweep into a patchwork: the
// stations' frames and equations read off the sweep's tables.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <vector>

#include "kov/kovcurves.h"
#include "kov/legacy.h"
#include "kov/lxsyscomd.h"
#include "kovfixtures.h"
#include "kovgeometry.h"
#include "kovlxsystem.h"

namespace cv = kov::curves;

namespace {

struct ConicSweep : ::testing::Test {
  kov::fx::Model m;
  void SetUp() override {
    inikovlx();
    m.tolerance_set({1e-6, 1e-6, 1e6, 1e-12});
  }
  void TearDown() override { EXPECT_TRUE(kov::fx::verify().empty()); }
  // A sweep table of `count` reals in `dynar`, its index and handle in
  // `utili5` words w and w + 10.
  double* table(int w, int32_t count) {
    const int32_t type = 3;
    int32_t index = 0, handle = 0;
    EXPECT_EQ(altes(dynar, &type, &count, &index, &handle), 0);
    kov::set_word(utili5, w, index);
    kov::set_word(utili5, w + 10, handle);
    return reinterpret_cast<double*>(dynar) + (index - 1);
  }
};

std::array<double, 3> patch_point(const double* rec, int i, int j, double u, double v) {
  const int columns = cv::field(rec, 1, 2);
  int w = cv::kSurfaceFirstPatch;
  for (int k = 0; k < (i - 1) * columns + (j - 1); ++k) w += cv::field(rec, w, 1);
  const int nu = cv::field(rec, w, 2), nv = cv::field(rec, w, 3);
  const double* x = rec + (w - 1) + (cv::kPatchCoefficients - 1);
  std::array<double, 3> p{};
  for (int c = 0; c < 3; ++c) {
    double s = 0.0;
    for (int b = nv - 1; b >= 0; --b) {
      double r = 0.0;
      for (int a = nu - 1; a >= 0; --a) r = r * u + x[c * nu * nv + a + nu * b];
      s = s * v + r;
    }
    p[c] = s;
  }
  return p;
}

int32_t no_frames(void*, void*, double*, int32_t*, int32_t*, int32_t*, int32_t*, int32_t* status) {
  *status = 3999;
  return 1;
}

TEST_F(ConicSweep, StationConicsBecomeThePatchworkThroughThem) {
  // Three stations at x = 0, 5, 10: the arc from (x, 1, 0) to (x, -1, 0)
  // with its apex at (x, 0, 1) (end tangents u = v and u = 1 - v in the
  // frame X1 = (x, 1, 0), C = (0, -2, 0), Nc = (0, 0, 2)); R = 0.75 is a
  // parabola, whose middle point lies half-way to the apex, R = 0.6 an
  // ellipse, whose middle point lies a fifth of the way.
  struct Case {
    double r, middle_z;
  };
  for (const Case& c : {Case{0.75, 0.5}, Case{0.6, 0.2}}) {
    SCOPED_TRACE(c.r);
    const int32_t n = 3;
    double* points = table(419, 12 * n);
    double* reals = table(420, 3 * n);
    table(421, n);
    for (int s = 0; s < n; ++s) {
      const double x[12] = {5.0 * s, 1, 0, 0, -2, 0, 0, 0, 2, 0.25, 0, 1};
      std::copy(x, x + 12, points + 12 * s);
      reals[3 * s] = c.r;
    }
    int8_t flags[4] = {-1, 0, 0, 0}, bytes[8] = {};
    int32_t request[7] = {3, 1, 1, 8, 5, 5, 1}, stations = n, frames = 1, zero = 0, continuity = 0, sections = 5,
            k = 4, handle = 0, index = 0, out1 = 0, out2 = 0, status = -1;
    double tolerance = 0.01, span = 10.0;
    ASSERT_EQ(wlcofi(no_frames, flags, request, &tolerance, &stations, &span, &frames, &zero, &continuity, &sections,
                     &k, bytes, &tolerance, bytes, reinterpret_cast<unsigned char*>(dynar), &handle, &index, &out1,
                     &out2, &status),
              0);
    EXPECT_EQ(status, 0);
    // The sweep's tables are given back.
    EXPECT_EQ(kov::word(utili5, 429), 0);
    const double* rec = reinterpret_cast<double*>(dynar) + index;
    const int rows = cv::field(rec, 1, 1), columns = cv::field(rec, 1, 2);
    EXPECT_EQ(rows, 2);
    for (int i = 1; i <= rows; ++i) {
      const auto start = patch_point(rec, i, 1, 0, 0), middle = patch_point(rec, i, columns / 2, 0, 1),
                 end = patch_point(rec, i, columns, 1, 1);
      EXPECT_NEAR(start[1], 1.0, 1e-9);
      EXPECT_NEAR(end[1], -1.0, 1e-9);
      EXPECT_NEAR(end[0], 5.0 * i, 1e-9);
      EXPECT_NEAR(middle[1], 0.0, 1e-9);
      EXPECT_NEAR(middle[2], c.middle_z, 1e-9);
    }
    detes(&handle);
  }
  // A station whose end tangents never meet (k1 + k2 = 0) is refused.
  const int32_t n = 2;
  double* points = table(419, 12 * n);
  double* reals = table(420, 3 * n);
  table(421, n);
  for (int s = 0; s < n; ++s) {
    const double x[12] = {5.0 * s, 1, 0, 0, -2, 0, 0, 0, 2, 0.25, -2, 1};
    std::copy(x, x + 12, points + 12 * s);
    reals[3 * s] = 0.7;
  }
  int8_t flags[4] = {-1, 0, 0, 0}, bytes[8] = {};
  int32_t request[7] = {3, 1, 1, 8, 5, 5, 1}, stations = n, frames = 1, zero = 0, continuity = 0, sections = 5, k = 4,
          handle = 0, index = 0, out1 = 0, out2 = 0, status = -1;
  double tolerance = 0.01, span = 10.0;
  EXPECT_EQ(wlcofi(no_frames, flags, request, &tolerance, &stations, &span, &frames, &zero, &continuity, &sections, &k,
                   bytes, &tolerance, bytes, reinterpret_cast<unsigned char*>(dynar), &handle, &index, &out1, &out2,
                   &status),
            1);
  EXPECT_EQ(status, 14);
  EXPECT_EQ(handle, 0);
  EXPECT_EQ(kov::word(utili5, 429), 0);
}

}  // namespace
