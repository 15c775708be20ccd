// The patch integrands and the band and rectangle integrators of the face and
// volume integration, against closed forms on flat and curved patches.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <vector>

#include "kovchecking.h"
#include "kov/lxsyscomd.h"
#include "kovfixtures.h"
#include "kovmaths_curves.h"

namespace {

const int32_t kFace[10] = {1, 6, 6, 6, 7, 7, 7, 8, 8, 8};
const int32_t kVolume[11] = {2, 3, 3, 3, 4, 4, 4, 5, 5, 5, 1};

// The patch x = u, y = v, z = c + a u^2 (NU = 3, NV = 2).
std::vector<double> parabolic(double a, double c) {
  kov::fx::Patch p{3, 2, {0, 1, 0, 0, 0, 0}, {0, 0, 0, 1, 0, 0}, {c, 0, a, 0, 0, 0}};
  return kov::fx::patchwork_record(1, 1, {p});
}

// The first arc of a one-arc face curve record, from its descriptor word.
struct OneArc {
  std::vector<double> rec;
  const double* arc() const {
    const int32_t one = 1;
    int32_t at = 0;
    adrarc(rec.data(), &one, &at);
    return rec.data() + at - 1;
  }
};
OneArc line_arc(double u0, double u1, double v0, double v1) {
  return {kov::fx::face_curve_record({{1, 1, {u0, u1 - u0}, {v0, v1 - v0}}})};
}

TEST(CheckingIntegrands, RectangleOfFlatPatchGivesClosedForms) {
  // z = 1 over [0, 1]^2: area 1, moments of the square, and the column down
  // to z = 0 is the unit cube; within the ten digits of the rule's abscissa.
  const std::vector<double> s = parabolic(0.0, 1.0);
  const int32_t one = 1, n10 = 10, n11 = 11;
  const double a = 0.0, b = 1.0, z0 = 0.0;
  double r[11];
  valais(s.data(), &one, &one, &a, &b, &a, &b, &z0, r, kFace, &n10);
  const double face[10] = {1, 0.5, 0.5, 1, 4.0 / 3, 4.0 / 3, 2.0 / 3, 0.5, 0.5, 0.25};
  for (int i = 0; i < 10; ++i) EXPECT_NEAR(r[i], face[i], 2e-11) << "face value " << i;
  valais(s.data(), &one, &one, &a, &b, &a, &b, &z0, r, kVolume, &n11);
  const double cube[11] = {1, 0.5, 0.5, 0.5, 2.0 / 3, 2.0 / 3, 2.0 / 3, 0.25, 0.25, 0.25, 1};
  for (int i = 0; i < 11; ++i) EXPECT_NEAR(r[i], cube[i], 2e-11) << "volume value " << i;
}

TEST(CheckingIntegrands, ThreeValueCodesSkipTheirTwoFollowers) {
  const std::vector<double> s = parabolic(0.0, 2.0);
  const int32_t one = 1, n = 4, codes[4] = {1, 6, 1, 1};
  const double a = 0.0, b = 1.0, z0 = 0.0;
  double r[4];
  valais(s.data(), &one, &one, &a, &b, &a, &b, &z0, r, codes, &n);
  const double want[4] = {1, 0.5, 0.5, 2};
  for (int i = 0; i < 4; ++i) EXPECT_NEAR(r[i], want[i], 1e-12) << i;
}

TEST(CheckingIntegrands, BandUnderArcBothDirections) {
  // Flat unit square; the arc from (0, 0.5) to (1, 1).
  const std::vector<double> s = parabolic(0.0, 0.0);
  const OneArc arc = line_arc(0.0, 1.0, 0.5, 1.0);
  const double t0 = 0.0, t1 = 1.0, lower = 0.0, z0 = 0.0;
  const int32_t d1 = 1, d2 = 2, n = 4, codes[4] = {1, 6, 6, 6};
  double r[4], e0 = -1, e1 = -1;
  // The band leaves its patch's row and column in the work area.
  kov::store<int32_t>(utili2, 612, -7);
  kov::store<int32_t>(utili2, 616, -7);
  ASSERT_EQ(falais(s.data(), arc.arc(), &t0, &t1, &lower, &z0, &d1, r, codes, &n, &e0, &e1), 0);
  EXPECT_EQ(kov::load<int32_t>(utili2, 612), 1);
  EXPECT_EQ(kov::load<int32_t>(utili2, 616), 1);
  EXPECT_NEAR(r[0], 0.75, 1e-12);               // under the arc, down to v = 0
  EXPECT_NEAR(r[1], 0.25 + 1.0 / 6, 1e-12);     // its x moment
  EXPECT_DOUBLE_EQ(e0, 0.0);
  EXPECT_DOUBLE_EQ(e1, 1.0);
  ASSERT_EQ(falais(s.data(), arc.arc(), &t0, &t1, &lower, &z0, &d2, r, codes, &n, &e0, &e1), 0);
  EXPECT_NEAR(r[0], 0.25, 1e-12);  // left of the arc, to u = 0, for v in [0.5, 1]
  EXPECT_DOUBLE_EQ(e0, 0.5);
  EXPECT_DOUBLE_EQ(e1, 1.0);
  // A piece of zero length integrates nothing.
  ASSERT_EQ(falais(s.data(), arc.arc(), &t1, &t1, &lower, &z0, &d1, r, codes, &n, &e0, &e1), 0);
  for (double v : r) EXPECT_EQ(v, 0.0);
}

TEST(CheckingIntegrands, BandOnCurvedPatchMatchesRectangle) {
  // On z = 0.5 + u^2 the band under the top edge (direction 1) and the band
  // left of the right edge (direction 2) are the whole patch: the iso-curve
  // road of the bands must give what the patch road of the rectangle gives:
  // closely where the integrand is of degree 5 at most in u (what the
  // product rule integrates exactly), to the product rule's accuracy for
  // the z^3 terms and the square root of the area element.
  const std::vector<double> s = parabolic(1.0, 0.5);
  const int32_t one = 1, d1 = 1, d2 = 2, n10 = 10, n11 = 11;
  const double a = 0.0, b = 1.0, z0 = 0.0, lower = 0.0;
  for (const int32_t* codes : {kFace, kVolume}) {
    const int32_t* n = codes == kFace ? &n10 : &n11;
    auto tol = [&](int i) { return codes == kFace || i == 4 || i == 5 || i == 10 ? 1e-5 : 1e-10; };
    double whole[11], band[11], e0, e1;
    valais(s.data(), &one, &one, &a, &b, &a, &b, &z0, whole, codes, n);
    const OneArc top = line_arc(0.0, 1.0, 1.0, 1.0), right = line_arc(1.0, 1.0, 0.0, 1.0);
    falais(s.data(), top.arc(), &a, &b, &lower, &z0, &d1, band, codes, n, &e0, &e1);
    for (int i = 0; i < *n; ++i) EXPECT_NEAR(band[i], whole[i], tol(i) * (1 + std::fabs(whole[i]))) << "dir 1, " << i;
    falais(s.data(), right.arc(), &a, &b, &lower, &z0, &d2, band, codes, n, &e0, &e1);
    for (int i = 0; i < *n; ++i) EXPECT_NEAR(band[i], whole[i], tol(i) * (1 + std::fabs(whole[i]))) << "dir 2, " << i;
  }
  // The area of z = u^2 over the square: (2 sqrt 5 + asinh 2) / 4.
  double r[1];
  const int32_t n1 = 1, area[1] = {1};
  valais(s.data(), &one, &one, &a, &b, &a, &b, &z0, r, area, &n1);
  EXPECT_NEAR(r[0], (2 * std::sqrt(5.0) + std::asinh(2.0)) / 4, 1e-5);
  // The volume under it down to z = 0: 0.5 + 1/3.
  valais(s.data(), &one, &one, &a, &b, &a, &b, &z0, r, kVolume, &n1);
  EXPECT_NEAR(r[0], 0.5 + 1.0 / 3, 2e-11);
}

TEST(CheckingIntegrands, BandsOfTheFaceAndVolumeListsAreThoseOfTheSameCodesOneByOne) {
  // The face and volume lists are summed four points at a time; a list
  // with one more code is summed value by value. Their common values agree
  // bit for bit, in both directions, along a slanted arc (a new iso-curve at
  // every point) with a reference height and a lower limit.
  const std::vector<double> s = parabolic(1.0, 0.5);
  const OneArc slant = line_arc(0.1, 0.9, 0.2, 0.95);
  const int32_t face_more[11] = {1, 6, 6, 6, 7, 7, 7, 8, 8, 8, 1};
  const int32_t volume_more[12] = {2, 3, 3, 3, 4, 4, 4, 5, 5, 5, 1, 1};
  const double t0 = 0.0, t1 = 1.0, z0 = 0.25, lower = 0.05;
  for (int32_t direction : {1, 2})
    for (bool volume : {false, true}) {
      const int32_t n = volume ? 11 : 10, more = n + 1;
      double listed[12], one_by_one[12], e0, e1;
      falais(s.data(), slant.arc(), &t0, &t1, &lower, &z0, &direction, listed, volume ? kVolume : kFace, &n, &e0,
             &e1);
      falais(s.data(), slant.arc(), &t0, &t1, &lower, &z0, &direction, one_by_one, volume ? volume_more : face_more,
             &more, &e0, &e1);
      for (int i = 0; i < n; ++i)
        EXPECT_EQ(std::memcmp(&listed[i], &one_by_one[i], sizeof(double)), 0)
            << "direction " << direction << (volume ? ", volume " : ", face ") << i << ": " << listed[i] << " "
            << one_by_one[i];
      EXPECT_NE(listed[0], 0.0);
    }
}

TEST(CheckingIntegrands, RectanglesOfTheFaceAndVolumeListsAreThoseOfTheSameCodesOneByOne) {
  // The face and volume lists are summed over the grid of the rule's
  // points a line at a time; a list with one more code is summed point by
  // point, piece by piece. Their common values agree bit for bit, and so
  // does what the rule leaves in the work areas, on a patch of unequal
  // sizes and on a full 21 x 21 one, over the whole patch, a slanted part
  // of it cut in many pieces and a rectangle walked backwards, with a
  // reference height.
  std::vector<double> full;
  {
    kov::fx::Patch p{21, 21, std::vector<double>(441), std::vector<double>(441), std::vector<double>(441)};
    for (int j = 0; j < 21; ++j)
      for (int i = 0; i < 21; ++i) {
        const double f = std::pow(0.6, i + j) / (1 + i + j);
        p.x[21 * j + i] = (i == 1 && j == 0 ? 1.0 : 0.0) + f * std::sin(1.0 + i - 2 * j);
        p.y[21 * j + i] = (i == 0 && j == 1 ? 1.0 : 0.0) + f * std::cos(3.0 * i + j);
        p.z[21 * j + i] = 0.5 * f * std::sin(0.5 + i * j);
      }
    full = kov::fx::patchwork_record(1, 1, {p});
  }
  const std::vector<double> unequal = parabolic(1.0, 0.5);
  const int32_t face_more[11] = {1, 6, 6, 6, 7, 7, 7, 8, 8, 8, 1};
  const int32_t volume_more[12] = {2, 3, 3, 3, 4, 4, 4, 5, 5, 5, 1, 1};
  struct Box { double ua, ub, va, vb; } boxes[] = {{0.0, 1.0, 0.0, 1.0}, {0.05, 0.9, 0.1, 0.97}, {0.8, 0.15, 0.0, 0.6}};
  const int32_t one = 1;
  const double z0 = 0.25;
  const std::vector<double>* const patches[2] = {&unequal, &full};
  for (const std::vector<double>* s : patches)
    for (const Box& b : boxes)
      for (bool volume : {false, true}) {
        const int32_t n = volume ? 11 : 10, more = n + 1;
        double listed[12], one_by_one[12], left[2][12];
        valais(s->data(), &one, &one, &b.ua, &b.ub, &b.va, &b.vb, &z0, listed, volume ? kVolume : kFace, &n);
        for (int k = 0; k < n; ++k) left[0][k] = utili5[k];
        valais(s->data(), &one, &one, &b.ua, &b.ub, &b.va, &b.vb, &z0, one_by_one, volume ? volume_more : face_more,
               &more);
        for (int k = 0; k < n; ++k) left[1][k] = utili5[k];
        const char* what = s == &full ? "21 x 21" : "3 x 2";
        for (int i = 0; i < n; ++i) {
          EXPECT_EQ(std::memcmp(&listed[i], &one_by_one[i], sizeof(double)), 0)
              << what << " from u " << b.ua << (volume ? ", volume " : ", face ") << i << ": " << listed[i] << " "
              << one_by_one[i];
          EXPECT_EQ(std::memcmp(&left[0][i], &left[1][i], sizeof(double)), 0) << what << ", the last point's value " << i;
        }
        EXPECT_NE(listed[0], 0.0);
      }
}

TEST(CheckingIntegrands, ASpanWalkedBackwardsIsCutAsFinelyAsForwards) {
  // On z = 0.5 + u^2 the area element is no polynomial, so the rules' error
  // shows in how many pieces a span is cut: a rectangle or band walked
  // backwards (an edge running against its patch's parameter) gives minus
  // what it gives forwards, to the rounding, not one piece's coarser sum.
  const std::vector<double> s = parabolic(1.0, 0.5);
  const int32_t one = 1, d1 = 1, n10 = 10;
  const double a = 0.0, b = 1.0, z0 = 0.0, lower = 0.0;
  double forward[10], backward[10], e0 = 0, e1 = 0;
  struct Walk {
    const char* what;
    std::function<void(double*, bool)> run;
  };
  const OneArc top = line_arc(0.0, 1.0, 1.0, 1.0);
  const std::vector<Walk> walks = {
      {"rectangle in u",
       [&](double* r, bool back) { valais(s.data(), &one, &one, back ? &b : &a, back ? &a : &b, &a, &b, &z0, r, kFace, &n10); }},
      {"band in t", [&](double* r, bool back) {
         falais(s.data(), top.arc(), back ? &b : &a, back ? &a : &b, &lower, &z0, &d1, r, kFace, &n10, &e0, &e1);
       }}};
  for (const Walk& w : walks) {
    w.run(forward, false);
    w.run(backward, true);
    for (int i = 0; i < 10; ++i)
      EXPECT_NEAR(backward[i], -forward[i], 1e-14 * (1 + std::fabs(forward[i]))) << w.what << ", value " << i;
  }
}

TEST(CheckingIntegrands, ArcOfTooManyCoefficientsRefused) {
  // 22 coefficients do not fit the arc array: refused, nothing integrated.
  std::vector<double> u(22, 0.0), v(22, 0.0);
  u[1] = 1.0;
  const OneArc arc{kov::fx::face_curve_record({{1, 1, u, v}})};
  const std::vector<double> s = parabolic(0.0, 0.0);
  const double t0 = 0.0, t1 = 1.0, lower = 0.0, z0 = 0.0;
  const int32_t d1 = 1, n = 1, codes[1] = {1};
  double r[1] = {7.0}, e0 = 3, e1 = 3;
  EXPECT_EQ(falais(s.data(), arc.arc(), &t0, &t1, &lower, &z0, &d1, r, codes, &n, &e0, &e1), 1);
  EXPECT_EQ(r[0], 0.0);
}

}  // namespace
