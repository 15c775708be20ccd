// The surface assembly from placed sections, with a placement procedure of
// the caller's that places straight or bent sections along the x axis.
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <string>
#include <vector>

#include "kov/kovcurves.h"
#include "kov/lxsyscomd.h"
#include "kovfixtures.h"
#include "kovgeometry.h"
#include "kovlxmaths.h"
#include "kovlxsystem.h"
#include "kovsweepsurfaces.h"
#include "poolcount.h"

namespace {

namespace cv = kov::curves;

int32_t u5_word(int w) { return kov::word(utili5, w); }
void set_u5_word(int w, int32_t v) { kov::set_word(utili5, w, v); }

// Control points of the section at station s: (s - 1, k, bend k (points - 1 - k)).
double bend = 0.0;
int32_t calls = 0;
std::vector<int32_t> firsts;
int32_t place(void*, void*, double*, int32_t* first, int32_t* count, int32_t* curves, int32_t* points,
              int32_t* status) {
  *status = 0;
  ++calls;
  firsts.push_back(*first);
  double* table = reinterpret_cast<double*>(dynar) + (u5_word(422) - 1);
  int32_t sum = 0;
  for (int32_t c = 0; c < *curves; ++c) sum += points[c];
  for (int32_t row = *first == 1 ? 1 : 2; row <= *count; ++row) {
    const double x = *first + row - 2;
    for (int32_t q = 0; q < sum; ++q) {
      const double y = q, z = bend * q * (sum - 1 - q);
      const double v[3] = {x, y, z};
      for (int k = 0; k < 3; ++k) table[(row - 1) + static_cast<std::ptrdiff_t>(*count) * (3 * q + k)] = v[k];
    }
  }
  return 0;
}
int32_t refuse(void*, void*, double*, int32_t*, int32_t*, int32_t*, int32_t*, int32_t* status) {
  *status = 77;
  return 1;
}

// Point of patch (i, j) of a patchwork record at (u, v).
std::array<double, 3> point(const double* rec, int i, int j, double u, double v) {
  int32_t w = 0;
  adrcar(rec, &i, &j, &w);
  const double* p = rec + (w - 1);
  const int nu = cv::field(p, 1, 2), nv = cv::field(p, 1, 3);
  std::array<double, 3> out{};
  for (int c = 0; c < 3; ++c) {
    const double* k = p + cv::kPatchCoefficients - 1 + c * nu * nv;
    double s = 0.0, vp = 1.0;
    for (int b = 0; b < nv; ++b, vp *= v) {
      double up = 1.0;
      for (int a = 0; a < nu; ++a, up *= u) s += k[a + nu * b] * up * vp;
    }
    out[static_cast<size_t>(c)] = s;
  }
  return out;
}

class Assembly : public ::testing::Test {
 protected:
  void SetUp() override {
    inikovlx();
    m.tolerance_set({1e-3, 1e-3, 1e4, 1e-6, 1e-4, 1e-9, 0.1, 0, 0, 1e-3, 0, 1e-9, 1e-2});
    for (int w = 422; w <= 435; ++w) set_u5_word(w, 0);
    bend = 0.0;
    calls = 0;
    firsts.clear();
  }
  void TearDown() override {
    if (handle != 0) detes(&handle);
    EXPECT_EQ(kov::fx::verify(), std::vector<std::string>{});
  }
  int32_t run(kov_frame_proc proc, int32_t nst, std::vector<int32_t> npt, double divisor = 1.0) {
    int32_t ncurves = static_cast<int32_t>(npt.size()), zero = 0, k = 4, out1 = 0, st = -1;
    int8_t flag = -1, bytes[64] = {};
    int32_t word3 = 1;
    c = divisor;
    wlcofa(proc, &flag, &word3, section, &nst, &c, &ncurves, &zero, &zero, npt.data(), &k, bytes, section, bytes,
           dynar, &handle, &index, &out1, &length, &st);
    return st;
  }
  const double* record() const { return reinterpret_cast<const double*>(dynar) + index; }
  kov::fx::Model m;
  double section[4] = {0, 0, 0, 0};
  double c = 1.0;
  int32_t handle = 0, index = 0, length = 0;
};

TEST_F(Assembly, StationsOfStraightSectionsBecomeOnePatchRowPerPairOfStations) {
  const int32_t tables = kov::test::pool_blocks(1);
  ASSERT_EQ(run(place, 3, {2}, 0.25), 0);
  EXPECT_EQ(c, 1.0);  // a divisor below 1 comes back as 1
  ASSERT_NE(handle, 0);
  const double* r = record();
  EXPECT_EQ(cv::field(r, 1, 1), 2);
  EXPECT_EQ(cv::field(r, 1, 2), 1);
  int32_t expected_length = 0;
  lonsrf(r, &expected_length);
  EXPECT_EQ(length, expected_length);
  for (auto [i, u, v, x, y] : std::vector<std::array<double, 5>>{
           {1, 0, 0, 0, 0}, {1, 1, 1, 1, 1}, {2, 0, 1, 1, 1}, {2, 1, 0, 2, 0}, {2, 0.5, 0.5, 1.5, 0.5}}) {
    const auto p = point(r, static_cast<int>(i), 1, u, v);
    EXPECT_NEAR(p[0], x, 1e-12);
    EXPECT_NEAR(p[1], y, 1e-12);
    EXPECT_NEAR(p[2], 0.0, 1e-12);
  }
  // The surface box covers the stations; the section tolerance is at least
  // ten times the length tolerance; only the surface record is left.
  EXPECT_FLOAT_EQ(cv::box(r, 2).max, 2.0f);
  EXPECT_EQ(section[0], 10 * 1e-3);
  EXPECT_EQ(kov::test::pool_blocks(1), tables + 1);
  EXPECT_EQ(calls, 1);
}

TEST_F(Assembly, InteriorControlPointsComeBackUnweighted) {
  // Three control points with a section tolerance a hundred times 10 t(2):
  // the interior point is divided by 100 for the fit and multiplied back.
  bend = 1.0;
  section[0] = 1.0;
  ASSERT_EQ(run(place, 2, {3}), 0);
  // The middle control point (1, 1) lifts the section's midpoint to z = 0.5.
  const auto p = point(record(), 1, 1, 0.5, 0.5);
  EXPECT_NEAR(p[0], 0.5, 1e-12);
  EXPECT_NEAR(p[1], 1.0, 1e-12);
  EXPECT_NEAR(p[2], 0.5, 1e-12);
  EXPECT_EQ(section[0], 1.0);
}

TEST_F(Assembly, GroupsShareTheirEndStation) {
  // Two groups: stations 1-3 and 3-5.
  int32_t list = 0, at = 0;
  const int32_t four_bytes = 2, three = 3;
  ASSERT_EQ(altes(dynar, &four_bytes, &three, &at, &list), 0);
  unsigned char* entries = dynar + 4 * (static_cast<std::ptrdiff_t>(at) - 1);  // the index is signed
  for (int32_t k = 0; k < 3; ++k) kov::store<int32_t>(entries, 4u * k, k == 0 ? 2 : k == 1 ? 1 : 3);
  set_u5_word(423, at);
  set_u5_word(433, list);
  const int32_t tables = kov::test::pool_blocks(1);
  ASSERT_EQ(run(place, 5, {2, 2}), 0);
  EXPECT_EQ(firsts, (std::vector<int32_t>{1, 3}));
  const double* r = record();
  EXPECT_EQ(cv::field(r, 1, 1), 4);
  EXPECT_EQ(cv::field(r, 1, 2), 2);
  // Row 3 starts at station 3, shared by both groups; the second curve's
  // points are the third and fourth control points (y = 2, 3).
  const auto p = point(r, 3, 2, 0.0, 1.0);
  EXPECT_NEAR(p[0], 2.0, 1e-12);
  EXPECT_NEAR(p[1], 3.0, 1e-12);
  const auto q = point(r, 4, 1, 1.0, 0.0);
  EXPECT_NEAR(q[0], 4.0, 1e-12);
  // The group list was the sweep's: it is freed with the assembly's tables.
  EXPECT_EQ(u5_word(433), 0);
  EXPECT_EQ(kov::test::pool_blocks(1), tables);  // the group list gone, the surface record made
}

TEST_F(Assembly, FailuresFreeTheSweepTablesAndTheRecord) {
  struct Case {
    kov_frame_proc proc;
    int32_t nst, status;
  };
  for (const Case& k : {Case{place, 0, 14}, Case{refuse, 3, 77}}) {
    int32_t sweep = 0, at = 0;
    const int32_t eight = 3, ten = 10;
    ASSERT_EQ(altes(dynar, &eight, &ten, &at, &sweep), 0);
    set_u5_word(430, sweep);
    const int32_t tables = kov::test::pool_blocks(1);
    EXPECT_EQ(run(k.proc, k.nst, {2}), k.status);
    EXPECT_EQ(handle, 0);
    EXPECT_EQ(u5_word(430), 0);
    EXPECT_EQ(kov::test::pool_blocks(1), tables - 1);
  }
}

}  // namespace
