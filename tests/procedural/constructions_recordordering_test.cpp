// Records ordered by their curves (ytormo): the records come out in the
// chain order of their curves, whole, in a table of one record an element.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "kov/lxsyscomd.h"
#include "kovconstructions.h"
#include "kovfixtures.h"
#include "kovlxsystem.h"

namespace {

constexpr int32_t kWords = 4;

// The records of the ordered table, by their first word.
std::vector<int32_t> firsts(const int32_t* d) {
  std::vector<int32_t> out;
  for (int32_t k = 1; k <= d[3]; ++k) {
    int32_t w = 0;
    std::memcpy(&w, dynar + (static_cast<std::ptrdiff_t>(d[1]) + k - 1) * 4 * kWords, 4);
    out.push_back(w);
  }
  return out;
}

TEST(RecordOrdering, RecordsFollowTheChainOfTheirCurves) {
  kov::fx::Model m;
  m.tolerance_set({1e-6, 1e-6, 1e6, 1e-12, 1e-6});
  // Three lines end to end: (0,0,0)-(1,0,0), (1,0,0)-(1,1,0), (1,1,0)-(2,1,0).
  const int32_t a = m.id(m.line({0, 0, 0}, {1, 0, 0}, 0, 1)), b = m.id(m.line({1, 0, 0}, {0, 1, 0}, 0, 1)),
                c = m.id(m.line({1, 1, 0}, {1, 0, 0}, 0, 1));
  struct Case {
    const char* what;
    std::vector<int32_t> curves;  // row 1 of the records, in the records' order
    int32_t sense_row, sense;     // the sense row and every record's entry in it
    std::vector<int32_t> want;
  };
  const Case cases[] = {
      {"out of order, no sense row", {c, a, b}, 0, 0, {a, b, c}},
      {"in order, senses other than the chain's", {a, b, c}, 4, 5, {a, b, c}},
  };
  for (const Case& k : cases) {
    std::vector<int32_t> records;
    for (int32_t curve : k.curves) records.insert(records.end(), {curve, 7, 8, k.sense});
    int32_t d[5] = {0, 1, 0, 0, 2}, status = -1;
    const int32_t row = 1, n = 3, words = kWords;
    ASSERT_EQ(ytormo(records.data(), &row, &k.sense_row, &words, &n, d, &status), 0) << k.what;
    EXPECT_EQ(status, 0) << k.what;
    EXPECT_EQ(d[4], -16) << k.what;
    std::vector<int32_t> got = firsts(d);
    // The chain may run either way.
    if (!got.empty() && got.front() != k.want.front()) std::reverse(got.begin(), got.end());
    EXPECT_EQ(got, k.want) << k.what;
    detes(&d[0]);
  }
  // A record whose sense entry equals its item's sense reverses the
  // writing: the j-th record written is record n + 1 - c for the j-th
  // item's curve c.
  {
    std::vector<int32_t> plus, minus;
    for (int32_t curve : {a, b, c})
      plus.insert(plus.end(), {curve, 0, 0, 1}), minus.insert(minus.end(), {curve, 0, 0, -1});
    int32_t dp[5] = {0, 1, 0, 0, 2}, dm[5] = {0, 1, 0, 0, 2}, status = -1;
    const int32_t row = 1, sense = 4, n = 3, words = kWords;
    ASSERT_EQ(ytormo(plus.data(), &row, &sense, &words, &n, dp, &status), 0);
    ASSERT_EQ(ytormo(minus.data(), &row, &sense, &words, &n, dm, &status), 0);
    std::vector<int32_t> p = firsts(dp), q = firsts(dm);
    std::reverse(q.begin(), q.end());
    EXPECT_EQ(p, q) << "one of the two sense entries reverses the writing";
    detes(&dp[0]);
    detes(&dm[0]);
  }
  // A table that holds records of another length is refused before it is
  // touched.
  std::vector<int32_t> records = {a, 0, 0, 0, b, 0, 0, 0};
  int32_t d[5] = {0, 1, 1, 1, -8}, status = -1;
  const int32_t row = 1, none = 0, two = 2, words = kWords;
  EXPECT_EQ(ytormo(records.data(), &row, &none, &words, &two, d, &status), 1);
  EXPECT_EQ(status, 36);
  EXPECT_EQ(d[3], 1);
  EXPECT_EQ(kov::fx::verify(), std::vector<std::string>{});
}

}  // namespace
