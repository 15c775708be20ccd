// The border rework of the patch in the patch block: the patch leaves each
// flagged border along the tangents given there, the border and the legs
// at its ends kept; patches it cannot rework are refused untouched.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <limits>
#include <vector>

#include "kov/kovcurves.h"
#include "kov/legacy.h"
#include "kov/lxsyscomd.h"
#include "kovfixtures.h"
#include "kovgeometry.h"
#include "kovgeometry_sweeps.h"
#include "kovlxsystem.h"

namespace cv = kov::curves;

namespace {

using V3 = std::array<double, 3>;

struct BorderRework : ::testing::Test {
  kov::fx::Model m;  // a model of its own, whatever an earlier test left
  void SetUp() override {
    inikovlx();
    kov::geo::clear_border_rework_script();
  }
  void TearDown() override {
    kov::geo::clear_border_rework_script();
    EXPECT_TRUE(kov::fx::verify().empty());
  }
  // Loads a curved patch of nu x nv power coefficients: x = 3u + 0.2 uv,
  // y = 2v + 0.5 v^2 + 0.3 u^2 v, z = u^2 v - 0.4 u v^2 (terms beyond the
  // counts dropped).
  void load(int nu, int nv) {
    std::fill(utili4 + cv::kPbX - 1, utili4 + cv::pb_word(2, 21, 21), 0.0);
    kov::set_word(utili4, cv::kPbNu, nu);
    kov::set_word(utili4, cv::kPbNv, nv);
    auto put = [&](int c, int i, int j, double a) {
      if (i <= nu && j <= nv) utili4[cv::pb_word(c, i, j) - 1] = a;
    };
    put(0, 2, 1, 3.0), put(0, 2, 2, 0.2);
    put(1, 1, 2, 2.0), put(1, 1, 3, 0.5), put(1, 3, 2, 0.3);
    put(2, 3, 2, 1.0), put(2, 2, 3, -0.4);
  }
  std::vector<double> block() const {
    return std::vector<double>(utili4 + cv::kPbX - 1, utili4 + cv::pb_word(2, 21, 21));
  }
};

// The point (order 0) or the u or v derivative (order 1) of the loaded patch.
V3 at(double u, double v, int du, int dv) {
  const int nu = kov::word(utili4, cv::kPbNu), nv = kov::word(utili4, cv::kPbNv);
  V3 p{};
  for (int c = 0; c < 3; ++c)
    for (int i = du; i < nu; ++i)
      for (int j = dv; j < nv; ++j)
        p[c] += utili4[cv::pb_word(c, i + 1, j + 1) - 1] * (du ? i : 1) * (dv ? j : 1) *
                std::pow(u, i - du) * std::pow(v, j - dv);
  return p;
}

double norm(const V3& a) { return std::sqrt(a[0] * a[0] + a[1] * a[1] + a[2] * a[2]); }
double dot(const V3& a, const V3& b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }
// The sine of the angle between two vectors.
double off(const V3& a, const V3& b) {
  const V3 x{a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
  return norm(x) / (norm(a) * norm(b));
}

// The point of Bezier points (three reals each) at s.
V3 bezier(std::vector<double> d, double s) {
  const int n = static_cast<int>(d.size()) / 3;
  for (int r = n - 1; r > 0; --r)
    for (int q = 0; q < r; ++q)
      for (int c = 0; c < 3; ++c) d[3 * q + c] = (1 - s) * d[3 * q + c] + s * d[3 * (q + 1) + c];
  return {d[0], d[1], d[2]};
}

// Where border b lies at s and the derivative across it (d/du on 1 and 3,
// d/dv on 2 and 4).
V3 border_point(int b, double s, int order) {
  switch (b) {
    case 1: return at(0.0, s, order, 0);
    case 2: return at(s, 0.0, 0, order);
    case 3: return at(1.0, s, order, 0);
    default: return at(s, 1.0, 0, order);
  }
}

TEST_F(BorderRework, ThePatchLeavesEachFlaggedBorderAlongItsTangents) {
  // One direction in every place, or the Bezier points of a tangent law
  // along the border (pointing into the patch); borders 1 and 3 together
  // on a patch of four rows across. The borders stay where they were, the
  // derivative across them turns onto the tangent at every point, and
  // keeps its length at the border's ends.
  struct Case {
    const char* name;
    int nu, nv;
    std::vector<int> borders;
    std::vector<std::vector<double>> laws;  // per border, Bezier points
  };
  const std::vector<double> up{1.0, 0.0, 1.0};
  const std::vector<Case> cases{
      {"one direction on border 1", 4, 3, {1}, {{}}},
      {"a law on border 1", 4, 3, {1}, {{1.0, 0.0, 0.0, 1.0, 1.0, 0.0}}},
      {"a law on border 3", 4, 3, {3}, {{-1.0, 0.2, 0.0, -1.0, -0.5, 0.5}}},
      {"borders 1 and 3", 4, 4, {1, 3}, {{1.0, 0.0, 0.5, 0.5, 0.5, 0.0}, {}}},
      {"a law on border 2", 3, 4, {2}, {{0.0, 1.0, 0.0, 0.3, 1.0, 0.2}}},
  };
  for (const Case& t : cases) {
    SCOPED_TRACE(t.name);
    load(t.nu, t.nv);
    int8_t flags[4] = {};
    std::vector<double> tangents(4 * 63, 0.0);
    std::vector<std::vector<double>> law(5);
    for (std::size_t k = 0; k < t.borders.size(); ++k) {
      const int b = t.borders[k];
      flags[b - 1] = 1;
      if (t.laws[k].empty()) {
        // The direction of the border's inward side.
        const std::vector<double> d = b == 3 ? std::vector<double>{-1.0, 0.0, -1.0} : up;
        for (int q = 0; q < 21; ++q)
          for (int c = 0; c < 3; ++c) tangents[63 * (b - 1) + 3 * q + c] = d[c];
        law[b] = d;
      } else {
        law[b] = t.laws[k];
        std::copy(law[b].begin(), law[b].end(), tangents.begin() + 63 * (b - 1));
      }
    }
    std::vector<std::array<V3, 11>> before(5), across(5);
    for (int b : t.borders)
      for (int s = 0; s <= 10; ++s) {
        before[b][s] = border_point(b, s / 10.0, 0);
        across[b][s] = border_point(b, s / 10.0, 1);
      }
    int32_t status = -1;
    EXPECT_EQ(catin(flags, tangents.data(), &status), 0);
    ASSERT_EQ(status, 0);
    EXPECT_EQ(kov::word(utili4, cv::kPbNu), t.nu);
    EXPECT_EQ(kov::word(utili4, cv::kPbNv), t.nv);
    for (int b : t.borders) {
      SCOPED_TRACE(b);
      for (int s = 0; s <= 10; ++s) {
        const V3 p = border_point(b, s / 10.0, 0), d = border_point(b, s / 10.0, 1), want = bezier(law[b], s / 10.0);
        for (int c = 0; c < 3; ++c) EXPECT_NEAR(p[c], before[b][s][c], 1e-12) << s;
        EXPECT_LT(off(d, want), 1e-12) << s;
        // Inward: along the tangent on borders 1 and 2, against it (the
        // derivative points outward) on 3 and 4.
        EXPECT_GT(b <= 2 ? dot(d, want) : -dot(d, want), 0.0) << s;
      }
      EXPECT_NEAR(norm(border_point(b, 0.0, 1)), norm(across[b][0]), 1e-12);
      EXPECT_NEAR(norm(border_point(b, 1.0, 1)), norm(across[b][10]), 1e-12);
    }
    EXPECT_EQ(kov::geo::border_rework_calls().back().nu, t.nu);
  }
}

TEST_F(BorderRework, ALawTooLongForTheBorderIsMetAtItsEnds) {
  // A law of three or five points on a border of three: the product with
  // the changing leg ratio no longer fits, so the patch meets the law's
  // direction and the legs' lengths exactly at the border's ends and comes
  // near it between them.
  for (const std::vector<double>& law :
       {std::vector<double>{1.0, 0.0, 0.0, 1.0, 0.6, 0.2, 1.0, 1.0, 0.0},
        std::vector<double>{1.0, 0.0, 0.0, 1.0, 0.3, 0.0, 1.0, 0.6, 0.4, 1.0, 0.8, 0.2, 1.0, 1.0, 0.0}}) {
    SCOPED_TRACE(law.size() / 3);
    load(4, 3);
    int8_t flags[4] = {1, 0, 0, 0};
    std::vector<double> tangents(4 * 63, 0.0);
    std::copy(law.begin(), law.end(), tangents.begin());
    const double l0 = norm(at(0.0, 0.0, 1, 0)), l1 = norm(at(0.0, 1.0, 1, 0));
    int32_t status = -1;
    catin(flags, tangents.data(), &status);
    ASSERT_EQ(status, 0);
    EXPECT_LT(off(at(0.0, 0.0, 1, 0), bezier(law, 0.0)), 1e-12);
    EXPECT_LT(off(at(0.0, 1.0, 1, 0), bezier(law, 1.0)), 1e-12);
    EXPECT_NEAR(norm(at(0.0, 0.0, 1, 0)), l0, 1e-12);
    EXPECT_NEAR(norm(at(0.0, 1.0, 1, 0)), l1, 1e-12);
    for (int s = 1; s < 10; ++s) EXPECT_LT(off(at(0.0, s / 10.0, 1, 0), bezier(law, s / 10.0)), 0.1) << s;
  }
}

TEST_F(BorderRework, APatchThatCannotBeReworkedIsLeftAsItWas) {
  // Too few rows across the border (two; three for two opposite borders),
  // tangents all zero or not finite, an empty block: status 186. A failure
  // the test makes comes back as it is. The block is left untouched.
  struct Case {
    const char* name;
    int nu, nv;
    int8_t flags[4];
    double value;
    int32_t script, status;
  };
  const double nan = std::numeric_limits<double>::quiet_NaN();
  for (const Case& t : {Case{"two rows", 2, 3, {1, 0, 0, 0}, 1.0, 0, 186},
                        Case{"three rows, both borders", 3, 3, {1, 0, 1, 0}, 1.0, 0, 186},
                        Case{"two rows across border 2", 4, 2, {0, 1, 0, 0}, 1.0, 0, 186},
                        Case{"zero tangents", 4, 3, {1, 0, 0, 0}, 0.0, 0, 186},
                        Case{"tangents not finite", 4, 3, {1, 0, 0, 0}, nan, 0, 186},
                        Case{"no patch", 0, 3, {1, 0, 0, 0}, 1.0, 0, 186},
                        Case{"made to fail", 4, 3, {1, 0, 0, 0}, 1.0, 61, 61}}) {
    SCOPED_TRACE(t.name);
    load(t.nu, t.nv);
    if (t.script != 0) kov::geo::script_catin(t.script);
    std::vector<double> tangents(4 * 63, 0.0);
    for (int q = 0; q < 63; ++q) tangents[q] = tangents[126 + q] = tangents[63 + q] = t.value;
    const std::vector<double> was = block();
    int32_t status = -1;
    EXPECT_EQ(catin(t.flags, tangents.data(), &status), 1);
    EXPECT_EQ(status, t.status);
    EXPECT_EQ(block(), was);
  }
}

}  // namespace
