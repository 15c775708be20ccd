// The ordering of curves into chains and the removal of negligible runs,
// on lines built with the fixture API.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "kovconstructions.h"
#include "kovfixtures.h"
#include "poolcount.h"
#include "tracehook.h"

using kov::fx::Model;
using kov::fx::Vec3;
using kov::fx::verify;

namespace {

// A model whose first tolerance is 0.1 and whose half-size is 1000.
struct LinesModel : Model {
  LinesModel() { tolerance_set({0.1, 1e-6, 1000.0, 1e-12, 1e-6}); }
  // The identifier of the straight line from a to b.
  int32_t segment(const Vec3& a, const Vec3& b) {
    const Vec3 d{b[0] - a[0], b[1] - a[1], b[2] - a[2]};
    double len = std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
    const Vec3 u = len > 0 ? Vec3{d[0] / len, d[1] / len, d[2] / len} : Vec3{1, 0, 0};
    return id(line(a, u, 0.0, len));
  }
};

struct Item {
  int16_t curve, sense, begin, end;
  bool operator==(const Item&) const = default;
};

// What ordfr1 gives, read back from its record.
struct Ordering {
  int32_t result = -1, status = -1, chains = 0, runs = 0, kept = 0, valence = 0, ambiguity = 0;
  std::vector<int32_t> runs_per_chain, items_per_run;
  std::vector<Item> items;
  std::vector<int16_t> vertex_ends;
  std::vector<float> box;
  int32_t length = 0, vertices = 0;
};

Ordering order(std::vector<int32_t> ids, double tolerance = 0.1, int32_t elimination = 0) {
  const int32_t n = static_cast<int32_t>(ids.size());
  std::vector<double> record(static_cast<std::size_t>(3 * n + 5), -1.0);
  Ordering o;
  o.runs_per_chain.assign(static_cast<std::size_t>(n), 0);
  o.items_per_run.assign(static_cast<std::size_t>(n), 0);
  o.result = ordfr1(&n, ids.data(), &tolerance, &elimination, record.data(), &o.chains, o.runs_per_chain.data(),
                    &o.runs, o.items_per_run.data(), &o.kept, &o.valence, &o.ambiguity, &o.status);
  if (o.result != 0) return o;
  int32_t words[4];
  std::memcpy(words, record.data(), 16);
  o.length = words[0];
  o.vertices = words[3];
  o.box.resize(6);
  std::memcpy(o.box.data(), &record[2], 24);
  for (int32_t i = 0; i < words[1]; ++i) {
    Item it;
    std::memcpy(&it, &record[static_cast<std::size_t>(5 + i)], 8);
    o.items.push_back(it);
  }
  o.vertex_ends.resize(static_cast<std::size_t>(o.vertices));
  std::memcpy(o.vertex_ends.data(), &record[static_cast<std::size_t>(5 + words[1])], 2 * o.vertex_ends.size());
  o.runs_per_chain.resize(static_cast<std::size_t>(o.chains));
  o.items_per_run.resize(static_cast<std::size_t>(o.runs));
  return o;
}

TEST(ChainOrdering, OneOpenCurveIsOneChainOfOneRun) {
  LinesModel m;
  const int32_t c = m.segment({0, 0, 0}, {5, 0, 0});
  const int32_t before = kov::test::pool_blocks(1);
  const Ordering o = order({c});
  ASSERT_EQ(o.result, 0);
  EXPECT_EQ(o.status, 0);
  EXPECT_EQ(o.chains, 1);
  EXPECT_EQ(o.runs, 1);
  EXPECT_EQ(o.items, (std::vector<Item>{{1, 1, 1, 2}}));
  EXPECT_EQ(o.vertices, 2);
  EXPECT_EQ(o.vertex_ends, (std::vector<int16_t>{1, 2}));
  EXPECT_EQ(o.valence, 1);
  EXPECT_EQ(o.length, 5 + 1 + 1);
  const std::vector<float> box{0, 5, 0, 0, 0, 0};
  for (std::size_t k = 0; k < 6; ++k) EXPECT_NEAR(o.box[k], box[k], 1e-5);
  EXPECT_EQ(kov::test::pool_blocks(1), before);
  EXPECT_TRUE(verify().empty());
}

// Runs, senses and vertices of small configurations of segments.
TEST(ChainOrdering, RunsSensesAndVerticesFollowTheEnds) {
  struct Case {
    const char* what;
    std::vector<std::pair<Vec3, Vec3>> segments;
    int32_t chains, valence;
    std::vector<int32_t> items_per_run;
    std::vector<Item> items;
  };
  const std::vector<Case> cases = {
      {"end to start: one run in list order", {{{0, 0, 0}, {1, 0, 0}}, {{1, 0, 0}, {1, 1, 0}}}, 1, 2, {2},
       {{1, 1, 1, 2}, {2, 1, 2, 3}}},
      {"end to end: the second curve reversed", {{{0, 0, 0}, {1, 0, 0}}, {{2, 0, 0}, {1.05, 0, 0}}}, 1, 2, {2},
       {{1, 1, 1, 2}, {2, -1, 2, 3}}},
      {"closed loop walked in list order from the first curve",
       {{{0, 0, 0}, {1, 0, 0}}, {{1, 0, 0}, {0, 1, 0}}, {{0, 1, 0}, {0, 0, 0}}}, 1, 2, {3},
       {{1, 1, 1, 2}, {2, 1, 2, 3}, {3, 1, 3, 1}}},
      {"branch: a one-curve run found from its end is turned",
       {{{-1, 0, 0}, {0, 0, 0}}, {{0, 0, 0}, {1, 0, 0}}, {{0, -1, 0}, {0, 0, 0}}}, 1, 3, {1, 1, 1},
       {{1, 1, 1, 2}, {2, 1, 2, 3}, {3, 1, 4, 2}}},
      {"two separate chains", {{{0, 0, 0}, {1, 0, 0}}, {{5, 0, 0}, {6, 0, 0}}}, 2, 1, {1, 1},
       {{1, 1, 1, 2}, {2, 1, 3, 4}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    LinesModel m;
    std::vector<int32_t> ids;
    for (const auto& s : c.segments) ids.push_back(m.segment(s.first, s.second));
    const Ordering o = order(ids);
    ASSERT_EQ(o.result, 0);
    EXPECT_EQ(o.chains, c.chains);
    EXPECT_EQ(o.valence, c.valence);
    EXPECT_EQ(o.items_per_run, c.items_per_run);
    EXPECT_EQ(o.items, c.items);
    EXPECT_EQ(o.ambiguity, 0);
    EXPECT_TRUE(verify().empty());
  }
}

TEST(ChainOrdering, OrdmnpGivesTheIdentifiersInChainOrderAndRestoresTheList) {
  LinesModel m;
  // Listed out of order: the walk starts at the first free end in list
  // order (b's start) and runs b, a, then c reversed.
  const int32_t a = m.segment({1, 0, 0}, {2, 0, 0});
  const int32_t b = m.segment({0, 0, 0}, {1, 0, 0});
  const int32_t c = m.segment({3, 0, 0}, {2, 0, 0});
  std::vector<int32_t> ids{a, b, c};
  const int32_t options = 0, n = 3;
  int32_t chains = 0, count = 0, valence = 0, status = -1;
  std::vector<int32_t> items(3), ordered(3), senses(3);
  ASSERT_EQ(ordmnp(&options, &n, ids.data(), &chains, items.data(), ordered.data(), &count, senses.data(), &valence,
                   &status),
            0);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(chains, 1);
  EXPECT_EQ(count, 3);
  EXPECT_EQ(items[0], 3);
  EXPECT_EQ(ordered, (std::vector<int32_t>{b, a, c}));
  EXPECT_EQ(senses, (std::vector<int32_t>{1, 1, -1}));
  EXPECT_EQ(ids, (std::vector<int32_t>{a, b, c}));
  EXPECT_TRUE(verify().empty());
}

// A-B and B-C within the tolerance, A-C not: the group is ambiguous and its
// longest join (B-C) goes first.
TEST(ChainOrdering, AmbiguousGroupDropsItsLongestJoin) {
  LinesModel m;
  const int32_t a = m.segment({-5, 0, 0}, {0, 0, 0});
  const int32_t b = m.segment({0.05, 0, 0}, {0.05, 5, 0});
  const int32_t c = m.segment({0.12, 0, 0}, {5, 0, 0});
  const Ordering o = order({a, b, c});
  ASSERT_EQ(o.result, 0);
  EXPECT_EQ(o.ambiguity, -1);
  // a runs into b; c stands apart.
  EXPECT_EQ(o.chains, 2);
  EXPECT_EQ(o.items, (std::vector<Item>{{1, 1, 1, 2}, {2, 1, 2, 3}, {3, 1, 4, 5}}));

  std::vector<int32_t> ids{a, b, c};
  const int32_t options = 0, n = 3;
  int32_t chains = 0, count = 0, valence = 0, status = 0;
  std::vector<int32_t> items(3), ordered(3), senses(3);
  kov::test::traces().clear();
  EXPECT_EQ(ordmnp(&options, &n, ids.data(), &chains, items.data(), ordered.data(), &count, senses.data(), &valence,
                   &status),
            1);
  EXPECT_EQ(status, 23);
  EXPECT_TRUE(kov::test::traced(3, "ORDMNP;"));
  EXPECT_EQ(ids, (std::vector<int32_t>{a, b, c}));
  EXPECT_TRUE(verify().empty());
}

TEST(ChainOrdering, FirstMissingJoinOfAGroup) {
  // Extremities 1-3 labelled 1, 4 labelled 2; 1-2 and 2-3 joined.
  const int32_t m = 4, label = 1, level = 1;
  std::vector<int32_t> a(16, 0), e{1, 1, 1, 2};
  for (int i = 1; i <= 4; ++i) a[static_cast<std::size_t>((i - 1) * 4 + i - 1)] = 1;
  auto join = [&](int i, int j) { a[static_cast<std::size_t>((j - 1) * 4 + i - 1)] = a[static_cast<std::size_t>((i - 1) * 4 + j - 1)] = 1; };
  join(1, 2);
  join(2, 3);
  int32_t first = -1, second = -1;
  orcpnj(e.data(), a.data(), &m, &label, &level, &first, &second);
  EXPECT_EQ(first, 1);
  EXPECT_EQ(second, 3);
  join(1, 3);
  orcpnj(e.data(), a.data(), &m, &label, &level, &first, &second);
  EXPECT_EQ(first, 0);
  EXPECT_EQ(second, 0);
}

TEST(ChainOrdering, ShortCurveWithCoincidentEndsIsNotALoop) {
  LinesModel m;
  const int32_t c = m.segment({0, 0, 0}, {0.01, 0, 0});
  const Ordering o = order({c});
  ASSERT_EQ(o.result, 0);
  EXPECT_EQ(o.vertices, 2);
  EXPECT_EQ(o.items, (std::vector<Item>{{1, 1, 1, 2}}));
  EXPECT_TRUE(verify().empty());
}

TEST(ChainOrdering, InfiniteLineIsClippedToTheModelCube) {
  LinesModel m;
  // Limits at the model half-size: clipped to 1000 - 0.1.
  const int32_t c = m.id(m.line({0, 2, 0}, {1, 0, 0}, -1000.0, 1000.0));
  const Ordering o = order({c});
  ASSERT_EQ(o.result, 0);
  const std::vector<float> box{-999.9f, 999.9f, 2, 2, 0, 0};
  for (std::size_t k = 0; k < 6; ++k) EXPECT_NEAR(o.box[k], box[k], 1e-3);
  EXPECT_TRUE(verify().empty());
}

TEST(ChainOrdering, UnknownIdentifierFailsAndTablesAreFreed) {
  LinesModel m;
  const int32_t c = m.segment({0, 0, 0}, {1, 0, 0});
  const int32_t before = kov::test::pool_blocks(1);
  const Ordering o = order({c, 999999});
  EXPECT_EQ(o.result, 1);
  EXPECT_NE(o.status, 0);
  EXPECT_EQ(kov::test::pool_blocks(1), before);
  EXPECT_TRUE(verify().empty());
}

// A short spur at the joint of two long segments: with the elimination it
// is dropped and the two segments make one run.
TEST(NegligibleRuns, PendantSpurAtABranchIsRemoved) {
  LinesModel m;
  const int32_t a = m.segment({-5, 0, 0}, {0, 0, 0});
  const int32_t b = m.segment({0, 0, 0}, {5, 0, 0});
  const int32_t spur = m.segment({0, 0, 0}, {0, 0.01, 0});
  const Ordering kept = order({a, b, spur});
  ASSERT_EQ(kept.result, 0);
  EXPECT_EQ(kept.runs, 3);
  EXPECT_EQ(kept.valence, 3);
  EXPECT_EQ(kept.kept, 3);

  const int32_t before = kov::test::pool_blocks(1);
  const Ordering o = order({a, b, spur}, 0.1, 1);
  ASSERT_EQ(o.result, 0) << o.status;
  EXPECT_EQ(o.kept, 2);
  EXPECT_EQ(o.chains, 1);
  EXPECT_EQ(o.items_per_run, (std::vector<int32_t>{2}));
  EXPECT_EQ(o.items, (std::vector<Item>{{1, 1, 1, 2}, {2, 1, 2, 3}}));
  EXPECT_EQ(o.vertices, 3);
  EXPECT_EQ(o.length, 5 + 2 + 1);
  EXPECT_EQ(o.valence, 2);
  EXPECT_EQ(kov::test::pool_blocks(1), before);

  std::vector<int32_t> ids{a, b, spur};
  const int32_t options = 1, n = 3;
  int32_t chains = 0, count = 0, valence = 0, status = -1;
  std::vector<int32_t> items(3), ordered(3), senses(3);
  ASSERT_EQ(ordmnp(&options, &n, ids.data(), &chains, items.data(), ordered.data(), &count, senses.data(), &valence,
                   &status),
            0) << status;
  EXPECT_EQ(count, 2);
  EXPECT_EQ((std::vector<int32_t>{ordered[0], ordered[1]}), (std::vector<int32_t>{a, b}));
  EXPECT_EQ(ids, (std::vector<int32_t>{a, b, spur}));
  EXPECT_TRUE(verify().empty());
}

// Two spurs at one joint: a round with two candidates scores them by the
// distance and tangent angle to their neighbours; the rounds go on until
// neither is left.
TEST(NegligibleRuns, TwoSpursAreScoredAndBothRemoved) {
  LinesModel m;
  const int32_t a = m.segment({-5, 0, 0}, {0, 0, 0});
  const int32_t b = m.segment({0, 0, 0}, {5, 0, 0});
  const int32_t up = m.segment({0, 0, 0}, {0, 0.01, 0});
  const int32_t down = m.segment({0, 0, 0}, {0, 0, 0.02});
  const Ordering o = order({a, b, up, down}, 0.1, 1);
  ASSERT_EQ(o.result, 0) << o.status;
  EXPECT_EQ(o.kept, 2);
  EXPECT_EQ(o.items, (std::vector<Item>{{1, 1, 1, 2}, {2, 1, 2, 3}}));
  EXPECT_TRUE(verify().empty());
}

// A tiny loop of two short curves at the joint of two long segments is a
// closed negligible run: the cycle search finds it and it is removed.
TEST(NegligibleRuns, NegligibleLoopAtAJointIsRemovedAsACycle) {
  LinesModel m;
  const int32_t a = m.segment({-5, 0, 0}, {0, 0, 0});
  const int32_t b = m.segment({0, 0, 0}, {5, 0, 0});
  const int32_t out = m.segment({0, 0, 0}, {0, 0.01, 0});
  const int32_t back = m.segment({0, 0.01, 0}, {0, 0, 0});
  const Ordering whole = order({a, b, out, back});
  ASSERT_EQ(whole.result, 0);
  EXPECT_EQ(whole.valence, 4);
  EXPECT_EQ(whole.items_per_run, (std::vector<int32_t>{1, 1, 2}));
  const Ordering o = order({a, b, out, back}, 0.1, 1);
  ASSERT_EQ(o.result, 0) << o.status;
  EXPECT_EQ(o.kept, 2);
  EXPECT_EQ(o.items, (std::vector<Item>{{1, 1, 1, 2}, {2, 1, 2, 3}}));
  EXPECT_EQ(o.valence, 2);
  EXPECT_TRUE(verify().empty());
}

// Three equal spurs of a star are chosen together, which would remove
// their whole chain, so they are kept; with nothing but negligible runs the
// cycle search cannot finish and the ordering fails.
TEST(NegligibleRuns, ChainMadeOnlyOfChosenRunsIsKept) {
  LinesModel m;
  const Vec3 q{10, 0, 0};
  std::vector<int32_t> ids;
  for (double angle : {0.0, 2.0943951023931957, 4.1887902047863905})
    ids.push_back(m.segment(q, {q[0] + 0.01 * std::cos(angle), q[1] + 0.01 * std::sin(angle), 0}));
  kov::test::traces().clear();
  const Ordering alone = order(ids, 0.1, 1);
  EXPECT_EQ(alone.result, 1);
  EXPECT_EQ(alone.status, 161);
  EXPECT_TRUE(kov::test::traced(4, "ORDAFD;"));

  ids.push_back(m.segment({0, 0, 0}, {5, 0, 0}));
  const Ordering o = order(ids, 0.1, 1);
  ASSERT_EQ(o.result, 0) << o.status;
  EXPECT_EQ(o.valence, 3);
  EXPECT_EQ(o.kept, 4);
  EXPECT_EQ(o.chains, 2);
  EXPECT_EQ(o.runs, 4);
  EXPECT_TRUE(verify().empty());
}

TEST(NegligibleRuns, UnknownOptionsAreRefused) {
  LinesModel m;
  const int32_t a = m.segment({-5, 0, 0}, {0, 0, 0});
  const int32_t b = m.segment({0, 0, 0}, {5, 0, 0});
  const int32_t c = m.segment({0, 0, 0}, {0, 5, 0});
  kov::test::traces().clear();
  const Ordering o = order({a, b, c}, 0.1, 2);
  EXPECT_EQ(o.result, 1);
  EXPECT_EQ(o.status, 161);
  EXPECT_TRUE(kov::test::traced(1, "ORDNOI;"));
  EXPECT_TRUE(verify().empty());
}

}  // namespace
