// Section placement from point tracks: the track search for the station's
// sweep parameter, the placement in the station's frame, the turn onto the
// frame's chord, fixed end sections and the refusals.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <vector>

#include "kov/legacy.h"
#include "kov/lxsyscomd.h"
#include "kovfixtures.h"
#include "kovsweepcurves.h"

#include "sweep_tracks_fixture.h"

namespace {

using namespace kov::test::tracks;

TEST_F(Tracks, PointsFoundOnTheirTracksAndPlacedInTheFrames) {
  // Point 1 stays at (0, 0); point 2 runs u = 2t, v = 1 with w = t^2.
  arc(0, 1, {0}, {0}, {0, 1});
  arc(1, 1, {0, 2}, {1}, {0, 0, 1});
  station(1, 0.25);
  station(2, 0.5);
  EXPECT_EQ(run(1, 2, 1, 2), 0);
  EXPECT_V3(out(1, 1, 2), (V3{0, 0, 1}));
  EXPECT_V3(out(1, 2, 2), (V3{1, 1, 1}));
  EXPECT_V3(out(2, 2, 2), (V3{2 * std::sqrt(0.5), 1, 2}));
  // A later batch leaves the shared slot 1 to the assembly.
  for (int e = 0; e < 12; ++e) reals()[kOut - 1 + e] = kUnset;
  station(3, 0.75);
  EXPECT_EQ(run(2, 2, 1, 2), 0);
  EXPECT_EQ(out(1, 2, 2)[0], kUnset);
  EXPECT_V3(out(2, 2, 2), (V3{2 * std::sqrt(0.75), 1, 3}));
}

TEST_F(Tracks, ArcEndsAndTracksThatNeverReachTheParameter) {
  // Arc 1 carries w from 0 to 0.5 at u = 10, arc 2 from 0.5 to 1 at u = 20.
  for (int32_t q : {0, 1}) {
    arc(q, 1, {10.0 * q}, {0}, {0, 0.5});
    arc(q, 2, {20.0 * q}, {0}, {0.5, 0.5});
  }
  station(1, 0.0);
  station(2, 0.5);  // exactly the end of arc 1
  station(3, 2.0);  // beyond every track
  EXPECT_EQ(run(1, 3, 1, 2), 0);
  EXPECT_V3(out(2, 2, 3), (V3{10, 0, 2}));
  EXPECT_V3(out(3, 2, 3), (V3{20, 0, 3}));
}

TEST_F(Tracks, TurnedAndStretchedOntoTheChord) {
  // Under context byte 8 the chord from point 1 to point m becomes A.
  arc(0, 1, {1}, {1}, {0, 1});
  arc(1, 1, {1}, {4}, {0, 1});
  arc(2, 1, {4}, {4}, {0, 1});
  station(1, 0.5, {2, 0, 0});
  reinterpret_cast<unsigned char*>(context)[8] = 0xFF;
  EXPECT_EQ(run(1, 1, 1, 3), 0);
  EXPECT_V3(out(1, 1, 1), (V3{0, 0, 1}));
  EXPECT_V3(out(1, 3, 1), (V3{2, 0, 1}));
  // The middle point keeps its place relative to the chord, u stretched by
  // |A| / l = 2 / (3 sqrt 2), v unit.
  const double l = 3 * std::sqrt(2.0), c = 3 / l, s = 3 / l;
  EXPECT_V3(out(1, 2, 1), (V3{(c * 0 + s * 3) * 2 / l, c * 3 - s * 0, 1}));
}

TEST_F(Tracks, JoinsFollowTheRatioOfTheFirstSlot) {
  // Two curves of two points; curve 2's second point runs away from its
  // track's start, but inside the batch it follows the join ratio of slot
  // 1 (2) unless the list of unsmoothed joins names curve 2.
  arc(0, 1, {0}, {0}, {0, 1});
  arc(1, 1, {1}, {0}, {0, 1});
  arc(2, 1, {1}, {0}, {0, 1});
  arc(3, 1, {3, 10}, {0}, {0, 1});
  station(1, 0.0);
  station(2, 0.5);
  station(3, 1.0);
  struct Case {
    bool unsmoothed;
    double inner_u;
  };
  for (const Case& c : {Case{false, 3.0}, Case{true, 8.0}}) {
    flags[1] = c.unsmoothed ? 0xFF : 0;
    record[7] = 2;
    EXPECT_EQ(run(1, 3, 2, 2), 0);
    EXPECT_V3(out(1, 4, 3), (V3{3, 0, 1}));
    EXPECT_V3(out(2, 4, 3), (V3{c.inner_u, 0, 2}));
    EXPECT_V3(out(3, 4, 3), (V3{13, 0, 3}));  // the last slot is solved
  }
}

TEST_F(Tracks, FixedEndSectionsAndRefusals) {
  for (int32_t q = 0; q < 4; ++q) arc(q, 1, {double(q)}, {0}, {0, 1});
  station(1, 0.0);
  station(2, 0.5);
  station(3, 1.0);
  flags[3] = flags[4] = 0xFF;
  context[6] = 7, context[7] = 8, context[8] = 9;
  context[9] = -1, context[10] = -2, context[11] = -3;
  EXPECT_EQ(run(1, 3, 2, 2), 0);
  for (int32_t p = 1; p <= 4; ++p) {
    EXPECT_V3(out(1, p, 3), (V3{7, 8, 9}));
    EXPECT_V3(out(3, p, 3), (V3{-1, -2, -3}));
  }
  EXPECT_V3(out(2, 4, 3), (V3{3, 0, 2}));
  // With one curve the fixed ends do not apply.
  EXPECT_EQ(run(1, 3, 1, 2), 0);
  EXPECT_V3(out(1, 2, 3), (V3{1, 0, 1}));
  // A sweep parameter that goes back: 23, nothing written.
  for (int e = 0; e < 200; ++e) reals()[kOut - 1 + e] = kUnset;
  station(3, 0.25);
  EXPECT_EQ(run(1, 3, 2, 2), 23);
  EXPECT_EQ(out(1, 1, 3)[0], kUnset);
}

}  // namespace
