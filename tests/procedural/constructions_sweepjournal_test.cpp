// The follow-ups of a sweep's faces and limit curves (ytswsui): what the
// journal records, what goes to the fillet's hooks, and the traces.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "kovconstructions.h"
#include "kovfixtures.h"
#include "kovtopology.h"
#include "toporecords.h"
#define KOV_TRACEHOOK_READER
#include "tracehook.h"

namespace {

// Runs ytswsui over a table of cases with one fixed profile and one fixed spine, and compares the
// recorded follow-ups, the status and the routine's own traces with the expected ones. The journal
// switch, the follow-ups and the traces outlive a call, so the loop sets the switch and empties
// both lists before each case. After the loop the switch is turned off and the records are
// cleared, so that nothing carries over to later tests.
TEST(SweepJournal, FollowUpsAreRecordedByCase) {
  kov::fx::Model m;
  const kov::fx::Solid cube = m.cube();
  const int32_t face = cube.faces[0], curve = cube.edges[0];
  const int32_t p1 = cube.edges[1], p2 = cube.edges[2], s1 = cube.edges[3];
  // Positions in the profile count from 1: i = 3 names p2, and i = 2 meets the zero, which is left
  // out of the record so that the spine item stands alone.
  const int32_t profile[3] = {p1, 0, p2}, spine[1] = {s1}, np = 3, nc = 1;
  using Words = std::vector<int32_t>;
  using Trace = std::pair<int32_t, std::string>;
  struct Case {
    const char* what;
    bool journal;  // the journal's recording switch
    int32_t kase, i, j, element, closing;
    // In a lateral record the face is followed by the number of items, a 3 for each item, then the
    // items: 2, 3, 3, p2, s1 for two, and 1, 3, s1 for one. The closing face under index 2 has 2
    // in the fourth word instead of 11, and no items.
    std::vector<Words> recorded;
    int32_t status;
    std::vector<Trace> traces;
  };
  const Case cases[] = {
      {"lateral face of two items", true, 0, 3, 1, face, 0, {{0, 24, 0, 11, 0, 6, face, 2, 3, 3, p2, s1}}, 0, {}},
      {"lateral face, a zero entry in A", true, 0, 2, 1, face, 0, {{0, 24, 0, 11, 0, 6, face, 1, 3, s1}}, 0, {}},
      {"lateral face, none in B", true, 0, 1, 0, face, 0, {{0, 24, 0, 11, 0, 6, face, 1, 3, p1}}, 0, {}},
      {"lateral face, a position beyond A", true, 0, 4, 1, face, 0, {{0, 24, 0, 11, 0, 6, face, 1, 3, s1}}, 0, {}},
      {"closing face under its index", true, 0, 3, 1, face, 2, {{0, 24, 0, 2, 0, 6, face, 0}}, 0, {}},
      {"limit curve, journal path", true, 10, 1, 1, curve, 3, {}, 0, {}},
      {"single follow-up", true, 20, 1, 1, face, 0, {}, 0, {}},
      {"journal off", false, 0, 1, 1, face, 0, {}, 0, {}},
      {"fillet hooks: lateral face", true, 1, 1, 1, face, 0, {}, 0, {}},
      {"fillet hooks: closing face", true, 1, 1, 1, face, 3, {}, 0, {{-3, "BIZZARE. -IND FACE FERMETURE"}}},
      {"fillet hooks: limit curve", false, 11, 1, 1, curve, 2, {}, 0, {}},
  };
  for (const Case& c : cases) {
    const int32_t set = 1, on = c.journal ? 1 : 0;
    swcrep(&set, &on);
    kov::topo::clear_follow_ups();
    kov::test::traces().clear();
    int32_t status = -1;
    EXPECT_EQ(ytswsui(&c.kase, profile, &np, &c.i, spine, &nc, &c.j, &c.element, &c.closing, &status), 0) << c.what;
    EXPECT_EQ(status, c.status) << c.what;
    EXPECT_EQ(kov::topo::follow_ups(), c.recorded) << c.what;
    std::vector<Trace> mine;
    // Traces of other routines are dropped, so only texts that begin with one of these two
    // prefixes can make a case fail.
    for (const Trace& t : kov::test::traces())
      if (t.second.rfind("YTSWSUI", 0) == 0 || t.second.rfind("BIZZARE", 0) == 0) mine.push_back(t);
    EXPECT_EQ(mine, c.traces) << c.what;
  }
  const int32_t set = 1, off = 0;
  swcrep(&set, &off);
  kov::topo::clear_follow_ups();
  EXPECT_EQ(kov::fx::verify(), std::vector<std::string>{});
}

}  // namespace
