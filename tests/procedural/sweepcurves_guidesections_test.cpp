// The section procedure of the guide-curve sweep: chord sections, angle
// laws read at the spine's arc length (moving on to the next law arc), and
// the area extra.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "kov/legacy.h"
#include "kov/lxsyscomd.h"
#include "kovfixtures.h"
#include "kovlxsystem.h"
#include "kovsweepcurves.h"

namespace {

constexpr double kPi = 3.141592653589793;

// A table of reals in `dynar`, given back at the end.
struct Table {
  int32_t index = 0, handle = 0;
  explicit Table(const std::vector<double>& v) {
    const int32_t type = 3, n = static_cast<int32_t>(v.size());
    altes(dynar, &type, &n, &index, &handle);
    std::memcpy(reinterpret_cast<double*>(dynar) + (index - 1), v.data(), v.size() * sizeof(double));
  }
  ~Table() { detes(&handle); }
};

// A law record of arcs (abscissa from a to b, value from v to w) over u.
std::vector<double> law(std::vector<std::array<double, 4>> arcs) {
  std::vector<double> r(1 + 22 * arcs.size(), 0.0);
  for (size_t k = 0; k < arcs.size(); ++k) {
    double* a = r.data() + 1 + 22 * k + 1;
    a[0] = arcs[k][0];
    a[1] = arcs[k][1] - arcs[k][0];
    a[6] = arcs[k][2];
    a[7] = arcs[k][3] - arcs[k][2];
  }
  return r;
}

struct GuideSections : ::testing::Test {
  kov::fx::Model m;
  double rrec[12] = {0};
  int32_t irec[14] = {0};
  Table spine{std::vector<double>(21, 0.0)};
  void SetUp() override {
    std::memset(utili5, 0, 300 * sizeof(double));
    double* row = reinterpret_cast<double*>(dynar) + (spine.index - 1);
    row[1] = 10.0;  // the spine's length is 10 t
    const int32_t arc = 1, count = 2;
    std::memcpy(reinterpret_cast<char*>(utili5) + 8, &arc, 4);
    std::memcpy(reinterpret_cast<char*>(utili5) + 12, &count, 4);
    irec[0] = spine.index;
    irec[9] = 1;
    utili5[0] = 0.5;  // station at t = 0.5: arc length 5
    set(6, {1, 0, 0});
    set(9, {5, 1, 0});
    set(12, {5, -1, 0});
  }
  void TearDown() override { EXPECT_TRUE(kov::fx::verify().empty()); }
  void set(int real, std::array<double, 3> v) {
    for (int i = 0; i < 3; ++i) utili5[real - 1 + i] = v[i];
  }
  void expect_slot(int k, std::array<double, 3> v) {
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(utili5[108 + 3 * (k - 1) + i], v[i], 1e-6) << "slot " << k << " " << i;
  }
  void flags(std::initializer_list<int> on) {
    for (int b : on) reinterpret_cast<int8_t*>(rrec)[b - 1] = -1;
  }
};

TEST_F(GuideSections, ChordSectionAndTheAreaOfItsSizeLaw) {
  Table size(law({{0.0, 10.0, 2.0, 2.0}}));
  flags({1, 7});  // H1: the chord; G3: the area
  irec[5] = size.index;
  irec[6] = 1;
  irec[7] = 1;
  EXPECT_EQ(cancr1(rrec, irec), 0);
  EXPECT_NEAR(utili5[198], 5.0, 1e-12);
  expect_slot(1, {5, 1, 0});
  expect_slot(2, {0, -2, 0});
  expect_slot(3, {0, 0, -2});
  EXPECT_NEAR(utili5[199], 4.0 * kPi, 1e-6);
}

TEST_F(GuideSections, AngleLawAtTheSpineArcLength) {
  Table twist(law({{0.0, 10.0, 0.0, kPi / 2}}));
  rrec[3] = 1.0;  // V along z
  irec[1] = twist.index;
  irec[2] = 1;
  irec[7] = 1;
  cancr1(rrec, irec);
  const double h = std::sqrt(0.5);
  expect_slot(1, {5, 1, 0});
  expect_slot(2, {0, h, h});
  expect_slot(3, {0, -h, h});
  EXPECT_NEAR(rrec[4], 0.5, 1e-4);
}

TEST_F(GuideSections, ALengthBeyondTheLawArcMovesToTheNext) {
  Table twist(law({{0.0, 4.0, 0.0, 0.0}, {4.0, 10.0, 0.0, kPi}}));
  rrec[3] = 1.0;
  irec[1] = twist.index;
  irec[2] = 1;
  irec[7] = 2;
  utili5[0] = 0.7;  // arc length 7: half way along the second law arc
  cancr1(rrec, irec);
  EXPECT_EQ(irec[2], 2);
  EXPECT_NEAR(rrec[4], 0.5, 1e-4);
  expect_slot(2, {0, 0, 1});  // angle pi / 2
}

TEST_F(GuideSections, FixedAngleWithItsSigns) {
  flags({3});  // H3: the fixed angle m1
  set(93, {0, 0, 1});
  utili5[98] = 90.0;
  const int16_t signs[2] = {1, -1};
  std::memcpy(reinterpret_cast<char*>(rrec) + 72, signs, 4);
  cancr1(rrec, irec);
  // W = unit(N x T) = y, W2 = T x W = z; the sine's sign turned.
  expect_slot(2, {0, 0, -1});
  expect_slot(3, {0, 1, 0});
}

}  // namespace
