// Face pairs translated through the join records of a history level.
#include <utility>
#include <vector>

#include "kov/lxsyscomd.h"
#include "kovevaluation.h"
#include "solidtree_paths_support.h"
#define KOV_TRACEHOOK_READER
#include "tracehook.h"

namespace {

using Pairs = std::vector<std::pair<int32_t, int32_t>>;
using Routine = int32_t (*)(const int32_t*, const int32_t*, const int32_t*, const int32_t*, void*, int32_t*,
                            int32_t*);

class JoinLists : public kov::test::NodeTest {
 protected:
  // The routine run on the joins and pairs into a fresh result list of
  // the given kind; the pairs it holds after.
  Pairs run(Routine routine, const std::vector<int32_t>& joins, const std::vector<int32_t>& pairs, int32_t* status,
            int32_t kind = 3, int32_t* answer = nullptr) {
    int32_t d[5] = {0, 1, 0, 0, kind};
    const int32_t nj = static_cast<int32_t>(joins.size() / 4), np = static_cast<int32_t>(pairs.size() / 2);
    const int32_t a = routine(joins.data(), &nj, pairs.data(), &np, data, d, status);
    if (answer != nullptr) *answer = a;
    Pairs out;
    for (int32_t k = 1; k <= d[3]; ++k) {
      const unsigned char* e = reinterpret_cast<unsigned char*>(data) + 8 * (static_cast<std::ptrdiff_t>(d[1]) + k - 2);
      out.emplace_back(kov::load<int32_t>(e, 0), kov::load<int32_t>(e, 4));
    }
    if (d[0] != 0) detes(&d[0]);
    return out;
  }
};

TEST_F(JoinLists, ChainsFollowedToTheirEnd) {
  const std::vector<int32_t> joins{1, 5, 2, 7, 2, 7, 3, 9, 6, 1, 6, 2};
  struct Case {
    const char* what;
    std::vector<int32_t> pairs;
    Pairs result;
  } cases[] = {
      {"two joins in a row", {1, 5}, {{3, 9}}},
      {"from the middle of the chain", {2, 7}, {{3, 9}}},
      {"a face no join starts from", {4, 4}, {}},
      {"pairs in order, the unmoved left out", {6, 1, 4, 4, 1, 5}, {{6, 2}, {3, 9}}},
  };
  for (const Case& c : cases) {
    int32_t status = -1, answer = -1;
    EXPECT_EQ(run(sijl22, joins, c.pairs, &status, 3, &answer), c.result) << c.what;
    EXPECT_EQ(answer, 0) << c.what;
    EXPECT_EQ(status, 0) << c.what;
  }
}

TEST_F(JoinLists, OneStepToEveryContinuation) {
  const std::vector<int32_t> joins{1, 5, 2, 7, 2, 7, 3, 9, 1, 5, 2, 8};
  int32_t status = -1;
  EXPECT_EQ(run(sijl23, joins, {1, 5, 2, 7, 4, 4}, &status), (Pairs{{2, 7}, {2, 8}, {3, 9}}));
  EXPECT_EQ(status, 0);
}

TEST_F(JoinLists, RefusedListsAndCycles) {
  // A result list of 4-byte elements would be overrun by the pairs; joins
  // that run round a cycle would never end.
  struct Case {
    const char* what;
    Routine routine;
    std::vector<int32_t> joins;
    int32_t kind, diag;
    const char* name;
  } cases[] = {
      {"kind 2 list", sijl22, {1, 5, 2, 7}, 2, 1027, "SIJL22 ;"},
      {"kind 2 list, one step", sijl23, {1, 5, 2, 7}, 2, 1027, "SIJL23 ;"},
      {"a cycle", sijl22, {1, 5, 2, 7, 2, 7, 1, 5}, 3, 2027, "SIJL22 ;"},
  };
  for (const Case& c : cases) {
    kov::test::traces().clear();
    int32_t status = -1, answer = -1;
    EXPECT_EQ(run(c.routine, c.joins, {1, 5}, &status, c.kind, &answer), Pairs{}) << c.what;
    EXPECT_EQ(answer, 1) << c.what;
    EXPECT_EQ(status, 27) << c.what;
    EXPECT_TRUE(kov::test::traced(c.diag, c.name)) << c.what;
  }
}

}  // namespace
