/*
 * Looks for the stretch that two plane polylines have in common and checks where it begins and
 * ends on both. The helper runs cnfseg on coordinate vectors and hands back status and positions,
 * which the two tests compare with tables of accepted and refused pairs. A position is a segment
 * number counted from 1 and a fraction from 0 to 1 along that segment.
 */
#include <gtest/gtest.h>

#include <vector>

#include "kovlxmaths.h"

namespace {

struct Stretch {
  int32_t status;
  int32_t iseg1[2], iseg2[2];
  double t1[2], t2[2];
};

Stretch common(const std::vector<double>& x1, const std::vector<double>& y1, const std::vector<double>& x2,
               const std::vector<double>& y2, double lref, double eps = 1e-6) {
  // The -7 fill lets the refusal test see that outputs were left alone. A refusal still returns 0
  // from cnfseg, so the outcome has to be read from the status.
  Stretch s{-1, {-7, -7}, {-7, -7}, {-7, -7}, {-7, -7}};
  const int32_t n1 = (int32_t)x1.size(), n2 = (int32_t)x2.size();
  EXPECT_EQ(cnfseg(x1.data(), y1.data(), &n1, x2.data(), y2.data(), &n2, s.iseg1, s.t1, s.iseg2, s.t2, &lref, &eps,
                   &s.status),
            0);
  return s;
}

TEST(CommonStretch, Found) {
  struct Case {
    std::vector<double> x1, y1, x2, y2;
    double lref;
    int32_t iseg1[2], iseg2[2];
    double t1[2], t2[2];
  } cases[] = {
      // Overlapping collinear segments, same way: polyline 1 from its middle to its end.
      {{0, 2}, {0, 0}, {1, 3}, {0, 0}, 1, {1, 1}, {1, 1}, {0.5, 1}, {0, 0.5}},
      // The same segment run the other way: polyline 2 ends given in polyline 1 order.
      {{0, 2}, {0, 0}, {2, 0}, {0, 0}, 1, {1, 1}, {1, 1}, {0, 1}, {1, 0}},
      // Polyline 2 of two segments lies inside polyline 1.
      {{0, 4}, {0, 0}, {1, 2, 3}, {0, 0, 0}, 1, {1, 1}, {1, 2}, {0.25, 0.75}, {0, 1}},
      // Short opposite overlap, long enough against a small reference length.
      {{0, 1}, {0, 0}, {2, 0.95}, {0, 0}, 0.1, {1, 1}, {1, 1}, {0.95, 1}, {1, 1 / 1.05}},
  };
  // Third case: x = 1 and x = 3 on a segment of length 4 give 0.25 and 0.75. Fourth case: x = 1
  // lies 1 along a segment of length 1.05, and the overlap of 0.05 exceeds a tenth of 0.1.
  for (const Case& c : cases) {
    const Stretch s = common(c.x1, c.y1, c.x2, c.y2, c.lref);
    ASSERT_EQ(s.status, 0) << c.x2[0];
    for (int k = 0; k < 2; ++k) {
      EXPECT_EQ(s.iseg1[k], c.iseg1[k]) << c.x2[0] << " " << k;
      EXPECT_EQ(s.iseg2[k], c.iseg2[k]) << c.x2[0] << " " << k;
      EXPECT_NEAR(s.t1[k], c.t1[k], 1e-12) << c.x2[0] << " " << k;
      EXPECT_NEAR(s.t2[k], c.t2[k], 1e-12) << c.x2[0] << " " << k;
    }
  }
}

TEST(CommonStretch, Refused) {
  struct Case {
    const char* what;
    std::vector<double> x1, y1, x2, y2;
    double lref;
  } cases[] = {
      {"touch at one end point", {0, 1}, {0, 0}, {1, 1}, {0, 1}, 1},
      {"apart", {0, 1}, {0, 0}, {0, 1}, {1, 1}, 1},
      {"one end point on the other", {0, 2}, {0, 0}, {1, 3}, {0, 1e-3}, 1},
      {"ends meet but the middle departs", {0, 4}, {0, 0}, {1, 2, 3}, {0, 1, 0}, 1},
      {"shorter than a tenth of the reference", {0, 1}, {0, 0}, {2, 0.95}, {0, 0}, 1},
      {"smaller than a hundredth of the reference", {0, 2}, {0, 0}, {1, 3}, {0, 0}, 200},
      {"single point", {0}, {0}, {0, 1}, {0, 0}, 1},
  };
  // The overlap of 0.05 accepted above is refused here, since a tenth of the reference length 1 is
  // 0.1.
  for (const Case& c : cases) {
    const Stretch s = common(c.x1, c.y1, c.x2, c.y2, c.lref);
    EXPECT_EQ(s.status, 1) << c.what;
    EXPECT_EQ(s.iseg1[0], -7) << c.what;  // outputs left as they were
    EXPECT_EQ(s.t2[1], -7.0) << c.what;
  }
}

}  // namespace
