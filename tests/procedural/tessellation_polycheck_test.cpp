// The consistency check of the pseudo-polyhedron on tables laid out with
// the faults it reports: a twin that does not run back along its bar, and
// more than a hundred facets of the face that no bar chain reaches.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "poolcount.h"
#include "polycheck_testing.h"

namespace {

using kov::tess::testing::CheckLayout;
using kov::tess::testing::run_check;

std::string checked(const CheckLayout& layout, int32_t* answer, int32_t* status) {
  const int before = kov::test::pool_blocks(1);
  const int32_t mode = 2000;  // no degenerate-bar test
  testing::internal::CaptureStdout();
  *answer = run_check(layout, mode, status);
  const std::string out = testing::internal::GetCapturedStdout();
  EXPECT_EQ(kov::test::pool_blocks(1), before);
  return out;
}

// The lines after the first line that holds `text`, up to the next line of
// another fault (a line of one space and a capital that is no dump label).
std::vector<std::string> lines_after(const std::string& out, const std::string& text) {
  std::vector<std::string> lines;
  size_t at = out.find(text);
  if (at == std::string::npos) return lines;
  at = out.find('\n', at);
  while (at != std::string::npos && at + 1 < out.size()) {
    const size_t end = out.find('\n', at + 1);
    const std::string line = out.substr(at + 1, end == std::string::npos ? std::string::npos : end - at - 1);
    if (line.find("INCOHERENCE") != std::string::npos) break;
    lines.push_back(line);
    at = end;
  }
  return lines;
}

int count_of(const std::string& out, const std::string& text) {
  int n = 0;
  for (size_t at = out.find(text); at != std::string::npos; at = out.find(text, at + 1)) ++n;
  return n;
}

// Bar 1 (1 -> 2) and its twin 4 (4 -> 1) in the same face: the twin does
// not start where bar 1 ends (fault 6), and bar 1 does not start where the
// twin ends (fault 7); each fault is followed by the dump of both bars.
TEST(PolyhedronCheck, ATwinFaultInOneFaceDumpsBothBars) {
  CheckLayout l;
  l.points = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0}};
  l.bars = {{1, 2, 4}, {2, 3, 0}, {3, 1, 0}, {4, 1, 1}, {1, 3, 0}, {3, 4, 0}};
  l.facets = {{1, 2, 3}, {4, 5, 6}};
  int32_t answer = 0, status = 0;
  const std::string out = checked(l, &answer, &status);
  EXPECT_EQ(answer, 1);
  EXPECT_EQ(status, 36);
  for (const auto& [fault, line] : {std::pair<std::string, std::string>{" INCOHERENCE JUMELLE  1 6", " NUFACE 1="},
                                    {" INCOHERENCE JUMELLE  4 7", " NUFACE  ="}}) {
    SCOPED_TRACE(fault);
    const std::vector<std::string> after = lines_after(out, fault);
    ASSERT_GE(after.size(), 3u) << out;
    EXPECT_EQ(after[0].rfind(line, 0), 0u) << after[0];
    int dumped = 0;
    for (const std::string& a : after) dumped += a.rfind(" ICPL   =", 0) == 0;
    EXPECT_EQ(dumped, 2) << out;
    bool first = false, twin = false;
    for (const std::string& a : after) {
      first = first || a.rfind(" ICPL   =          1 ", 0) == 0;
      twin = twin || a.rfind(" ICPL   =          4 ", 0) == 0;
    }
    EXPECT_TRUE(first && twin) << out;
  }
}

// A sound triangle and 101 facets of the face outside its chain whose first
// bar no ring holds: the facet pass stops after the 101st fault with the
// stop line, written once, and names the facet where it stopped.
TEST(PolyhedronCheck, MoreThanAHundredFaultsStopTheFacetPass) {
  CheckLayout l;
  l.points = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
  l.bars = {{1, 2, 0}, {2, 3, 0}, {3, 1, 0}, {1, 3, 0}};
  l.facets = {{1, 2, 3}};
  l.loose = 105, l.loose_bar = 4;
  int32_t answer = 0, status = 0;
  const std::string out = checked(l, &answer, &status);
  EXPECT_EQ(answer, 1);
  EXPECT_EQ(status, 36);
  EXPECT_EQ(count_of(out, " CONTOUR DECHAINE IQ ="), 101) << out;
  EXPECT_EQ(count_of(out, " *** STOP : PLUS DE 100 CARTONS ***"), 1);
  EXPECT_NE(out.find(" IQ     =        102 NUFACE =          1 IFJELE =          7"), std::string::npos) << out;
}

}  // namespace
