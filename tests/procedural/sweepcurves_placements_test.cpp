// Section placement from point tracks under an area law, and grouped
// between the guide points of a station with tangent joins.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "kov/legacy.h"
#include "kov/lxsyscomd.h"
#include "sweep_tracks_fixture.h"

namespace {

using namespace kov::test::tracks;

// Station j's frame of b reals and its g law values.
void frame(int32_t j, const std::vector<double>& f) {
  for (size_t r = 0; r < f.size(); ++r) reals()[kFrames - 1 + f.size() * (j - 1) + r] = f[r];
}
void laws(int32_t j, const std::vector<double>& l) {
  for (size_t r = 0; r < l.size(); ++r) reals()[kLaws - 1 + l.size() * (j - 1) + r] = l[r];
}
unsigned char* bytes(double* context) { return reinterpret_cast<unsigned char*>(context); }

struct AreaLaw : Tracks {
  void SetUp() override {
    Tracks::SetUp();
    callback = repcr2;
  }
  // The unit square as four curves of two points, its joins left as they
  // are (the list of unsmoothed joins names curves 2 to 4).
  void square() {
    const double corner[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    for (int32_t c = 0; c < 4; ++c)
      for (int32_t p = 0; p < 2; ++p) {
        const double* xy = corner[(c + p) % 4];
        arc(2 * c + p, 1, {xy[0]}, {xy[1]}, {0, 1});
      }
    flags[0] = flags[1] = 0xFF;
    record[7] = 2, record[8] = 3, record[9] = 4, record[10] = 0;
  }
};

TEST_F(AreaLaw, InnerSectionsEncloseTheLawsArea) {
  // Three stations of law value 4: the inner section is scaled to area 4,
  // about its centroid, or about its start under byte 9 (translation
  // only); the first and the last slot keep the tracks' square.
  square();
  // Byte 14 gives the area its own law value after the sweep parameter.
  bytes(context)[14] = 0xFF;
  for (int32_t j = 1; j <= 3; ++j) {
    station(j, 0.0);
    laws(j, {0.5 * (j - 1), 4.0});
  }
  struct Case {
    unsigned char b9;
    double lo, hi;
  };
  for (const Case c : {Case{0, -0.5, 1.5}, Case{0xFF, 0.0, 2.0}}) {
    SCOPED_TRACE(int(c.b9));
    bytes(context)[9] = c.b9;
    EXPECT_EQ(run(1, 3, 4, 2), 0);
    // Points 1, 4 and 7: the first corner, the far corner (curve 2's end)
    // and the corner on the v axis (curve 4's start).
    EXPECT_V3(out(1, 4, 3), (V3{1, 1, 1}));
    EXPECT_V3(out(3, 4, 3), (V3{1, 1, 3}));
    EXPECT_V3(out(2, 1, 3), (V3{c.lo, c.lo, 2}));
    EXPECT_V3(out(2, 4, 3), (V3{c.hi, c.hi, 2}));
    EXPECT_V3(out(2, 7, 3), (V3{c.lo, c.hi, 2}));
  }
}

TEST_F(AreaLaw, OnTheChordTheFactorItselfScalesOneDirection) {
  // An open arch (0, 0), (1, 1), (2, 0): under byte 8 it is brought onto
  // the unit chord, (0, 0), (0.5, 0.5), (1, 0), enclosing 1/6 with it; a
  // law value of 1/3 doubles its height alone.
  arc(0, 1, {0}, {0}, {0, 1});
  arc(1, 1, {1}, {1}, {0, 1});
  arc(2, 1, {2}, {0}, {0, 1});
  for (int32_t j = 1; j <= 3; ++j) station(j, 1.0 / 3.0);
  bytes(context)[8] = 0xFF;
  EXPECT_EQ(run(1, 3, 1, 3), 0);
  EXPECT_V3(out(1, 2, 3), (V3{0.5, 0.5, 1}));
  EXPECT_V3(out(2, 2, 3), (V3{0.5, 1.0, 2}));
  EXPECT_V3(out(2, 3, 3), (V3{1.0, 0.0, 2}));
  // A section of no area is left as it is.
  arc(1, 1, {1}, {0}, {0, 1});
  EXPECT_EQ(run(1, 3, 1, 3), 0);
  EXPECT_V3(out(2, 2, 3), (V3{0.5, 0.0, 2}));
}

TEST_F(AreaLaw, StartTangentByAngle) {
  // Byte 12 turns the start of the arch onto the direction at the
  // station's angle (pi/2 about the frame's fourth vector: +v); byte 14
  // gives the area law its own value, here the new arch's own area.
  arc(0, 1, {0}, {0}, {0, 1});
  arc(1, 1, {1}, {1}, {0, 1});
  arc(2, 1, {2}, {0}, {0, 1});
  bytes(context)[12] = bytes(context)[14] = 0xFF;
  kov::store<int16_t>(context, 16, 1);
  kov::store<int16_t>(context, 18, 1);
  const double area = 2.0 * std::sqrt(2.0) / 3.0;
  for (int32_t j = 1; j <= 3; ++j) {
    frame(j, {0, 0, double(j), 1, 0, 0, 0, 1, 0, 0, 1, 0});
    laws(j, {0.5, M_PI / 2, area});
  }
  EXPECT_EQ(run(1, 3, 1, 3), 0);
  EXPECT_V3(out(1, 2, 3), (V3{1, 1, 1}));
  EXPECT_V3(out(2, 2, 3), (V3{0, std::sqrt(2.0), 2}));
  EXPECT_V3(out(2, 3, 3), (V3{2, 0, 2}));
}

TEST_F(AreaLaw, JoinRatiosOutliveTheCall) {
  // The join ratio of curve 2 (2) is measured in the first batch and used
  // again by a later batch of the same sweep.
  arc(0, 1, {0}, {0}, {0, 1});
  arc(1, 1, {1}, {0}, {0, 1});
  arc(2, 1, {1}, {0}, {0, 1});
  arc(3, 1, {3, 10}, {0}, {0, 1});
  for (int32_t j = 1; j <= 5; ++j) station(j, 0.25 * (j - 1));
  EXPECT_EQ(run(1, 3, 2, 2), 0);
  EXPECT_V3(out(2, 4, 3), (V3{3, 0, 2}));
  for (int e = 0; e < 200; ++e) reals()[kOut - 1 + e] = kUnset;
  EXPECT_EQ(run(3, 3, 2, 2), 0);
  EXPECT_EQ(out(1, 4, 3)[0], kUnset);
  EXPECT_V3(out(2, 4, 3), (V3{3, 0, 4}));
  EXPECT_V3(out(3, 4, 3), (V3{13, 0, 5}));
  // A track that never moves in w cannot be solved: 23.
  arc(3, 1, {3, 10}, {0}, {0});
  EXPECT_EQ(run(1, 3, 2, 2), 23);
}

TEST_F(AreaLaw, JoinRatiosBehindAFixedStartAreMeasuredOnTheTracks) {
  // Behind a fixed start the joins are measured in slot 2, from the
  // points read off their tracks (ratio 3 here), not from points
  // extrapolated with the ratio of an earlier sweep (2).
  arc(0, 1, {0}, {0}, {0, 1});
  arc(1, 1, {1}, {0}, {0, 1});
  arc(2, 1, {1}, {0}, {0, 1});
  arc(3, 1, {3}, {0}, {0, 1});
  for (int32_t j = 1; j <= 4; ++j) station(j, 0.25 * (j - 1));
  EXPECT_EQ(run(1, 4, 2, 2), 0);
  EXPECT_V3(out(3, 4, 4), (V3{3, 0, 3}));
  arc(3, 1, {4}, {0}, {0, 1});
  flags[3] = 0xFF;
  context[6] = 7, context[7] = 8, context[8] = 9;
  EXPECT_EQ(run(1, 4, 2, 2), 0);
  EXPECT_V3(out(1, 4, 4), (V3{7, 8, 9}));
  EXPECT_V3(out(2, 4, 4), (V3{4, 0, 2}));
  EXPECT_V3(out(3, 4, 4), (V3{4, 0, 3}));
}

struct Grouped : Tracks {
  void SetUp() override {
    Tracks::SetUp();
    callback = repcr3;
  }
};

TEST_F(Grouped, OneGroupOnTheFramesChord) {
  // The chord of the arch (0, 0), (1, 1), (2, 0) becomes the frame's first
  // axis from its origin; the second axis carries v.
  arc(0, 1, {0}, {0}, {0, 1});
  arc(1, 1, {1}, {1}, {0, 1});
  arc(2, 1, {2}, {0}, {0, 1});
  record[4] = 1, record[5] = 1, record[6] = 0;
  for (int32_t j = 1; j <= 2; ++j) {
    frame(j, {0, 0, double(j), 0, 3, 0, -3, 0, 0});
    laws(j, {0.5 * j});
  }
  EXPECT_EQ(run(1, 2, 1, 3), 0);
  EXPECT_V3(out(2, 1, 2), (V3{0, 0, 2}));
  EXPECT_V3(out(2, 2, 2), (V3{-1.5, 1.5, 2}));
  EXPECT_V3(out(2, 3, 2), (V3{0, 3, 2}));
}

TEST_F(Grouped, GroupsBetweenGuidePointsJoinedWithOneTangent) {
  // Two groups of one curve each. Under bytes 8 and 9 the first group is
  // turned onto Q1 Q2, the last is only moved to Q2 and laid along Q3 - Q2
  // and N x (Q3 - Q2). In the inner slot the listed join turns the points
  // beside the joint onto one direction.
  const double raw[2][3][2] = {{{0, 0}, {1, 0}, {2, 0}}, {{2, 0}, {3, 0}, {3, 0}}};
  for (int32_t c = 0; c < 2; ++c)
    for (int32_t p = 0; p < 3; ++p) arc(3 * c + p, 1, {raw[c][p][0]}, {raw[c][p][1]}, {0, 1});
  record[4] = 2, record[5] = 1, record[6] = 2, record[7] = 1, record[8] = 2;
  bytes(context)[8] = bytes(context)[9] = 0xFF;
  for (int32_t j = 1; j <= 3; ++j) {
    frame(j, {0, 0, 1, 0, 0, 0, 1, 0, 0, 1, 2, 0});
    laws(j, {0.5 * (j - 1)});
  }
  EXPECT_EQ(run(1, 3, 2, 3), 0);
  for (int32_t slot : {1, 3}) {
    EXPECT_V3(out(slot, 2, 3), (V3{0.5, 0, 0}));
    EXPECT_V3(out(slot, 3, 3), (V3{1, 0, 0}));
    EXPECT_V3(out(slot, 5, 3), (V3{1, 2, 0}));
    EXPECT_V3(out(slot, 6, 3), (V3{1, 2, 0}));
  }
  const double h = std::sqrt(0.5);
  EXPECT_V3(out(2, 2, 3), (V3{1 - 0.5 * h, -0.5 * h, 0}));
  EXPECT_V3(out(2, 4, 3), (V3{1, 0, 0}));
  EXPECT_V3(out(2, 5, 3), (V3{1 + 2 * h, 2 * h, 0}));
  // A sweep parameter that goes back: 23.
  laws(3, {0.25});
  EXPECT_EQ(run(1, 3, 2, 3), 23);
}

}  // namespace
