// Sense words, curve translation, bar attributes and principal axes.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "kovchecking.h"
#include "kovfixtures.h"

namespace {

TEST(CheckingTools, SenseWordsFillFirstThenSecond) {
  kov::fx::Model m;
  const int32_t edge = m.element(2);
  int32_t s = 99;
  lecsen(&edge, &s);
  EXPECT_EQ(s, 0);
  const int16_t minus = -1, plus = 1, five = 5;
  wrisen(&edge, &minus);
  lecsen(&edge, &s);
  EXPECT_EQ(s, -1);  // sign-extended
  wrysen(&edge);
  lecsen(&edge, &s);
  EXPECT_EQ(s, 1);   // the first word negated
  wrisen(&edge, &plus);
  wrisen(&edge, &five);  // overwrites the second
  lecsen(&edge, &s);
  EXPECT_EQ(s, 5);
  wrysen(&edge);
  lecsen(&edge, &s);
  EXPECT_EQ(s, -5);
  // The first word kept its value under the second.
  const int16_t low = -32768;
  const int32_t other = m.element(2);
  wrisen(&other, &low);
  wrysen(&other);
  lecsen(&other, &s);
  EXPECT_EQ(s, -32768);  // 16-bit negation of -32768
  EXPECT_TRUE(kov::fx::verify().empty());
}

TEST(CheckingTools, CurveTranslationAndBarAttributes) {
  // A parameter curve of two arcs (descriptor, patch word, u then v).
  std::vector<double> rec = kov::fx::face_curve_record({{1, 1, {1.0, 2.0, 3.0}, {4.0, 5.0, 6.0}}, {1, 1, {7.0, 8.0}, {9.0, 1.0}}});
  const std::vector<double> before = rec;
  const double dx = 0.5, dy = -2.0;
  wtrare(rec.data(), &dx, &dy);
  // Only the constant x and y coefficients of each arc move.
  int changed = 0;
  for (std::size_t i = 0; i < rec.size(); ++i)
    if (rec[i] != before[i]) ++changed;
  EXPECT_EQ(changed, 4);
  bool found[4] = {false, false, false, false};
  for (std::size_t i = 0; i < rec.size(); ++i) {
    if (before[i] == 1.0 && rec[i] == 0.5) found[0] = true;
    if (before[i] == 4.0 && rec[i] == 6.0) found[1] = true;
    if (before[i] == 7.0 && rec[i] == 6.5) found[2] = true;
    if (before[i] == 9.0 && rec[i] == 11.0) found[3] = true;
  }
  for (bool f : found) EXPECT_TRUE(f);
  // No arc: nothing changes.
  std::vector<double> empty(3, 0.0);
  wtrare(empty.data(), &dx, &dy);
  for (double w : empty) EXPECT_EQ(w, 0.0);

  int16_t bars[15] = {1, 2, 3, 2, 3, 0x0103, 3, 4, 3, 4, 5, 0x0207, 5, 6, 3};
  const int32_t old3 = 3, new6 = 6, four = 4;
  somrbr(&old3, &new6, &four, bars);
  EXPECT_EQ(bars[2], 6);
  EXPECT_EQ(bars[5], 0x0103);
  EXPECT_EQ(bars[8], 6);
  EXPECT_EQ(bars[14], 3);  // fifth record not asked
  const int32_t minus3 = -3, wide = 0x10006, zero = 0;
  somrbr(&zero, &zero, &minus3, bars);
  EXPECT_EQ(bars[5], 0x0100);
  EXPECT_EQ(bars[11], 0x0207);
  const int32_t six = 6, one = 1;
  EXPECT_EQ(bars[2], 0);
  somrbr(&zero, &wide, &one, bars);  // the new value's low 16 bits
  EXPECT_EQ(bars[2], 6);
  int16_t copy[15];
  for (int i = 0; i < 15; ++i) copy[i] = bars[i];
  somrbr(&six, &new6, &zero, bars);
  for (int i = 0; i < 15; ++i) EXPECT_EQ(bars[i], copy[i]);
}

TEST(CheckingTools, PrincipalAxes) {
  double axes[9], moments[3];
  const double diagonal[6] = {2.0, 5.0, 3.0, 0.0, 0.0, 0.0};
  axipas(axes, moments, diagonal);
  for (int i = 0; i < 3; ++i) {
    const double* a = axes + 3 * i;
    int big = 0;
    for (int c = 1; c < 3; ++c)
      if (std::fabs(a[c]) > std::fabs(a[big])) big = c;
    EXPECT_NEAR(std::fabs(a[big]), 1.0, 1e-12);
    EXPECT_NEAR(moments[i], diagonal[big], 1e-12);
    double along = 0.0;
    momies(axes, moments, a, &along);
    EXPECT_NEAR(along, moments[i], 1e-12);
  }
  // Right-handed: axis 3 = axis 1 x axis 2.
  const double* a = axes;
  const double* b = axes + 3;
  const double c[3] = {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
  for (int k = 0; k < 3; ++k) EXPECT_NEAR(axes[6 + k], c[k], 1e-12);
  // A product of inertia: the moments about the diagonals (1 -+ p).
  const double tilted[6] = {1.0, 1.0, 4.0, 0.0, 0.0, 0.5};
  axipas(axes, moments, tilted);
  std::vector<double> got(moments, moments + 3);
  std::sort(got.begin(), got.end());
  EXPECT_NEAR(got[0], 0.5, 1e-12);
  EXPECT_NEAR(got[1], 1.5, 1e-12);
  EXPECT_NEAR(got[2], 4.0, 1e-12);
  // No mass: finite axes and zero moments, no division by zero.
  const double none[6] = {0, 0, 0, 0, 0, 0};
  axipas(axes, moments, none);
  for (double v : axes) EXPECT_TRUE(std::isfinite(v));
  for (double v : moments) EXPECT_EQ(v, 0.0);
}

}  // namespace
