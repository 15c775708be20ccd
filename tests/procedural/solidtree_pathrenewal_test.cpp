// Renewal of the point paths of a solid after some of its elements moved.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cdbtable.h"
#include "kovcdbentity.h"
#include "kovfixtures.h"
#include "kovsolidtree.h"
#include "solidtree_fixture.h"

namespace {

using kov::fx::Rec;
using kov::fx::Son;

class PathRenewal : public kov::test::SolidTreeTest {
 protected:
  // A point path of that kind through the elements, numbered (flag 1).
  int32_t path(int32_t kind, std::initializer_list<Son> through) {
    const int32_t p = m_.tree(36, 0, through, {Rec{2, kov::fx::words32({kind, 0})}});
    const int32_t one = 1;
    numflg(&p, &one);
    return p;
  }
  static bool renewed(int32_t path) {
    int32_t number = -1, second = 0, w = 0;
    lecnum(&path, &number, &second, &w, &w, &w, &w);
    const int32_t kind = 2;
    int32_t address = 0, length = 0;
    return number == 0 && adres1(&path, &kind, &address, &length) != 0;
  }
};

TEST_F(PathRenewal, AllPathsOrThoseThroughTheListedElements) {
  const int32_t a = m_.element(254), b = m_.element(254);
  struct Case {
    std::vector<int32_t> listed;
    std::vector<bool> expected;  // p1 (a), p2 (b), p3 (kind -6), p4 (-249), p5 (not of the solid)
  };
  for (const Case& c : {Case{{}, {true, true, true, true, false}}, Case{{a}, {true, false, true, true, false}},
                        Case{{b, a}, {true, true, true, true, false}}}) {
    const int32_t solid = m_.tree(17, 0, {Son{a}, Son{b}});
    const std::vector<int32_t> paths = {path(-5, {Son{solid}, Son{a}}), path(-5, {Son{solid}, Son{b}}),
                                        path(-6, {Son{solid}}), path(-249, {Son{solid}}), path(-5, {Son{a}})};
    const int32_t count = static_cast<int32_t>(c.listed.size());
    int32_t status = -1;
    EXPECT_EQ(sopauw(&solid, c.listed.data(), &count, &status), 0);
    EXPECT_EQ(status, 0);
    for (std::size_t k = 0; k < paths.size(); ++k) EXPECT_EQ(renewed(paths[k]), c.expected[k]) << count << " " << k;
  }
}

TEST_F(PathRenewal, SolidsWithoutPathsAndUnknownElements) {
  const int32_t solid = m_.tree(17, 0, {Son{m_.element(254)}});
  const int32_t count = 0;
  int32_t status = -1;
  EXPECT_EQ(sopauw(&solid, nullptr, &count, &status), 0);
  EXPECT_EQ(status, 0);
  const int32_t missing = 99999;
  EXPECT_EQ(sopauw(&missing, nullptr, &count, &status), 0);
  EXPECT_EQ(status, 27);
  // A listed element that is not in the model.
  const int32_t p = path(-5, {Son{solid}});
  const int32_t one = 1;
  EXPECT_EQ(sopauw(&solid, &missing, &one, &status), 0);
  EXPECT_EQ(status, 27);
  EXPECT_FALSE(renewed(p));
}

}  // namespace
