// The ordering of curves into chains and the removal of negligible runs,
// on lines built with the fixture API.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "kovconstructions.h"
#include "kov/lxsyscomd.h"
#include "kovfixtures.h"
#include "kovlxsystem.h"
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

// ------------------------------------------------ the steps one by one

// The ordering proper run by itself on a list, with every matrix and table
// it fills kept for the steps that follow it.
struct Proper {
  int32_t n = 0, m = 0, result = -1, status = -1, chains = 0, runs = 0, valence = 0, ambiguity = 0;
  std::vector<double> p, d, record;
  std::vector<int32_t> a, b, f, e, runs_per_chain, items_per_run, ids;
  explicit Proper(std::vector<int32_t> list, double tolerance = 0.1) : ids(std::move(list)) {
    n = static_cast<int32_t>(ids.size());
    m = 2 * n;
    const std::size_t mm = static_cast<std::size_t>(m) * static_cast<std::size_t>(m);
    p.assign(static_cast<std::size_t>(3 * m), 0.0);
    d.assign(mm, -1.0);
    a.assign(mm, -1);
    b.assign(mm, 0);
    f.assign(static_cast<std::size_t>(n), -1);
    e.assign(static_cast<std::size_t>(m), -1);
    record.assign(static_cast<std::size_t>(3 * n + 5), -1.0);
    runs_per_chain.assign(static_cast<std::size_t>(n), 0);
    items_per_run.assign(static_cast<std::size_t>(n), 0);
    result = ordmn2(&n, &m, ids.data(), &tolerance, p.data(), d.data(), a.data(), b.data(), f.data(), e.data(),
                    &chains, runs_per_chain.data(), &runs, items_per_run.data(), record.data(), record.data(),
                    record.data(), &valence, &ambiguity, &status);
  }
  int32_t joined(int32_t i, int32_t j) const { return a[static_cast<std::size_t>((j - 1) * m + i - 1)]; }
  int32_t items() const {
    int32_t w[2];
    std::memcpy(w, record.data(), 8);
    return w[1];
  }
  int32_t vertices() const {
    int32_t w[2];
    std::memcpy(w, &record[1], 8);
    return w[1];
  }
  Item item(int32_t i) const {
    Item it;
    std::memcpy(&it, &record[static_cast<std::size_t>(4 + i)], 8);
    return it;
  }
  // The run (1-based) whose items hold curve c.
  int32_t run_of(int32_t c) const {
    int32_t first = 1;
    for (int32_t r = 1; r <= runs; ++r) {
      for (int32_t i = first; i < first + items_per_run[static_cast<std::size_t>(r - 1)]; ++i)
        if (item(i).curve == c) return r;
      first += items_per_run[static_cast<std::size_t>(r - 1)];
    }
    return 0;
  }
};

// The ordering proper fills the extremities, the distances, the
// coincidences and the degenerate flags, and writes the record as ordfr1
// hands it on.
TEST(OrderingSteps, TheOrderingProperFillsItsMatricesAndTheRecord) {
  LinesModel model;
  const int32_t a = model.segment({0, 0, 0}, {1, 0, 0}), b = model.segment({1, 0.05, 0}, {1, 1, 0});
  const int32_t dot = model.segment({3, 0, 0}, {3.01, 0, 0});
  const Proper o({a, b, dot});
  ASSERT_EQ(o.result, 0);
  EXPECT_EQ(o.status, 0);
  EXPECT_EQ(o.p[3], 1.0);  // extremity 2, the end of a
  EXPECT_NEAR(o.d[static_cast<std::size_t>(2 * o.m + 1)], 0.0025, 1e-12);  // D(2, 3)
  EXPECT_EQ(o.joined(2, 3), 1);
  EXPECT_EQ(o.joined(3, 2), 1);
  EXPECT_EQ(o.joined(1, 3), 0);
  EXPECT_EQ(o.f, (std::vector<int32_t>{0, 0, 1}));  // the short curve's ends meet
  EXPECT_EQ(o.chains, 2);
  EXPECT_EQ(o.ambiguity, 0);
  EXPECT_EQ(o.items(), 3);
  EXPECT_EQ(o.item(1), (Item{1, 1, 1, 2}));
  EXPECT_EQ(o.item(2), (Item{2, 1, 2, 3}));
  // A degenerate curve keeps its two ends on two vertices.
  EXPECT_EQ(o.item(3), (Item{3, 1, 4, 5}));
  EXPECT_EQ(o.vertices(), 5);
  const Ordering whole = order({a, b, dot});
  EXPECT_EQ(whole.items, (std::vector<Item>{o.item(1), o.item(2), o.item(3)}));
  EXPECT_TRUE(verify().empty());
}

// Square matrices of integers for the group steps, by columns.
struct Joins {
  int32_t m;
  std::vector<int32_t> a;
  explicit Joins(int32_t size) : m(size), a(static_cast<std::size_t>(size * size), 0) {
    for (int32_t i = 1; i <= m; ++i) set(i, i, 1);
  }
  void set(int32_t i, int32_t j, int32_t v) {
    a[static_cast<std::size_t>((j - 1) * m + i - 1)] = v;
    a[static_cast<std::size_t>((i - 1) * m + j - 1)] = v;
  }
  int32_t get(int32_t i, int32_t j) const { return a[static_cast<std::size_t>((j - 1) * m + i - 1)]; }
};

// Extremities 2, 3 and 5 of three curves: 2-3 and 3-5 joined, 2-5 not (the
// distances 0.05, 0.07 and 0.12 apart): one group of three that is no
// clique, resolved by dropping its longest join.
TEST(OrderingSteps, GroupsCliquesAndTheResolutionOfAnAmbiguousGroup) {
  Joins j(6);
  j.set(2, 3, 1);
  j.set(3, 5, 1);
  std::vector<double> d(36, 0.0);
  auto distance = [&](int32_t x, int32_t y, double v) { d[static_cast<std::size_t>((y - 1) * 6 + x - 1)] = v * v; };
  distance(2, 3, 0.05);
  distance(3, 5, 0.07);
  distance(2, 5, 0.12);
  std::vector<int32_t> e(6, 0);
  const int32_t m = 6, one = 1, zero = 0;
  int32_t last = 0, count = -1;
  EXPECT_EQ(ordccx(&m, j.a.data(), &one, &zero, &last, e.data(), &count), 0);
  EXPECT_EQ(count, 4);  // {1}, {2, 3, 5}, {4}, {6}
  EXPECT_EQ(e[1], e[2]);
  EXPECT_EQ(e[2], e[4]);
  EXPECT_NE(e[0], e[1]);
  EXPECT_NE(e[3], e[5]);
  EXPECT_EQ(last, 5);  // new labels from last + 2: 2 to 5 (the marker was 1)
  int32_t group = e[1], members = -1, missing = -1, first = -1, second = -1;
  EXPECT_EQ(orexam(e.data(), j.a.data(), &m, &group, &one, &members, &missing), 0);
  EXPECT_EQ(members, 3);
  EXPECT_EQ(missing, 1);
  orcpnj(e.data(), j.a.data(), &m, &group, &one, &first, &second);
  EXPECT_EQ(first, 2);
  EXPECT_EQ(second, 5);

  const std::vector<int32_t> f(3, 0);
  std::vector<int32_t> b(36, -1);
  int32_t extra = -1, valence = -1, status = -1;
  double diameter = -1.0;
  ASSERT_EQ(orambi(f.data(), d.data(), &m, &group, j.a.data(), e.data(), &last, b.data(), &extra, &valence,
                   &diameter, &status),
            0);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(extra, 1);  // two groups: {2, 3} and {5}
  EXPECT_EQ(e[1], e[2]);
  EXPECT_NE(e[2], e[4]);
  EXPECT_EQ(j.get(3, 5), 0);  // the longest join is gone
  EXPECT_EQ(j.get(2, 3), 1);
  EXPECT_EQ(valence, 2);
  EXPECT_NEAR(diameter, 0.05, 1e-12);
  EXPECT_EQ(orexam(e.data(), j.a.data(), &m, &e[1], &one, &members, &missing), 0);
  EXPECT_EQ(missing, 0);

  // A join that leaves the group is inconsistent data.
  Joins k(6);
  k.set(2, 3, 1);
  std::vector<int32_t> labels{0, 7, 8, 0, 0, 0};
  int32_t seven = 7, last7 = 8;
  kov::test::traces().clear();
  EXPECT_EQ(orambi(f.data(), d.data(), &m, &seven, k.a.data(), labels.data(), &last7, b.data(), &extra, &valence,
                   &diameter, &status),
            1);
  EXPECT_EQ(status, 161);
  EXPECT_TRUE(kov::test::traced(1, "ORAMBI;"));
}

// Two curves end to start and a third apart: the chain builder numbers the
// vertices chain by chain, walks the runs and takes its curve links back
// out of the matrix.
TEST(OrderingSteps, ChainsVerticesAndRunsFromTheCoincidences) {
  Joins j(6);
  j.set(2, 3, 1);
  const int32_t m = 6, options = -1;
  std::vector<int32_t> e(6, -1), runs_per_chain(3, 0), items_per_run(3, 0);
  std::vector<unsigned char> items(24, 0), vertex_ends(16, 0);
  int32_t chains = 0, runs = 0, placed = 0, vertices = 0, smallest = 0, largest = 0, status = -1;
  ASSERT_EQ(ordfib(&m, &options, j.a.data(), e.data(), &chains, runs_per_chain.data(), items_per_run.data(), &runs,
                   items.data(), &placed, vertex_ends.data(), &vertices, &smallest, &largest, &status),
            0);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(chains, 2);
  EXPECT_EQ(runs, 2);
  EXPECT_EQ(placed, 3);
  EXPECT_EQ(vertices, 5);
  EXPECT_EQ(smallest, 1);
  EXPECT_EQ(largest, 2);
  EXPECT_EQ((std::vector<int32_t>{runs_per_chain[0], runs_per_chain[1]}), (std::vector<int32_t>{1, 1}));
  EXPECT_EQ((std::vector<int32_t>{items_per_run[0], items_per_run[1]}), (std::vector<int32_t>{2, 1}));
  Item got[3];
  std::memcpy(got, items.data(), sizeof got);
  EXPECT_EQ(got[0], (Item{1, 1, 1, 2}));
  EXPECT_EQ(got[1], (Item{2, 1, 2, 3}));
  EXPECT_EQ(got[2], (Item{3, 1, 4, 5}));
  int16_t lowest[5];
  std::memcpy(lowest, vertex_ends.data(), sizeof lowest);
  EXPECT_EQ((std::vector<int16_t>(lowest, lowest + 5)), (std::vector<int16_t>{1, 2, 4, 5, 6}));
  // The links of the curves' own ends (value 2) do not outlive the call.
  EXPECT_EQ(j.get(1, 2), 0);
  EXPECT_EQ(j.get(5, 6), 0);
  EXPECT_EQ(j.get(2, 3), 1);
}

// An infinite line is clipped to the model cube (half-size 1000 less the
// first tolerance); a line within it and a curve are left; an identifier
// that names nothing cannot be read (1997).
TEST(OrderingSteps, AnInfiniteLineIsClippedToTheModelCubeAndOthersAreLeft) {
  LinesModel model;
  struct Case {
    const char* what;
    int32_t id;
    int32_t result, status, replaced;
    std::vector<double> ends;
  };
  const int32_t infinite = model.id(model.line({0, 2, 0}, {1, 0, 0}, -1000.0, 1000.0));
  const int32_t bounded = model.segment({0, 0, 0}, {5, 0, 0});
  const std::vector<Case> cases = {
      {"infinite line", infinite, 0, 0, 0xFF, {-999.9, 2, 0, 999.9, 2, 0}},
      {"bounded line", bounded, 0, 0, 0, {0, 0, 0, 0, 0, 0}},
      {"no element", 999999, 1, 1997, 0, {0, 0, 0, 0, 0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    unsigned char replaced = 7;
    double ends[6] = {-1, -1, -1, -1, -1, -1};
    int32_t status = -1;
    kov::test::traces().clear();
    EXPECT_EQ(extdinf(&c.id, &replaced, ends, &status), c.result);
    EXPECT_EQ(status, c.status);
    EXPECT_EQ(replaced, c.replaced);
    for (int k = 0; k < 6; ++k) EXPECT_NEAR(ends[k], c.ends[static_cast<std::size_t>(k)], 1e-9);
    if (c.status != 0) {
      EXPECT_TRUE(kov::test::traced(10000 + 1997, "EXTDINF "));
    }
  }
  EXPECT_TRUE(verify().empty());
}

// The options of the removal: nothing asked, the one set of options, and
// any other value refused.
TEST(NegligibleSteps, OptionsDecodedIntoSwitchesPrioritiesAndWeights) {
  struct Case {
    int32_t options, result, status, pendant, cycle, whole;
    std::vector<int32_t> priorities;
    double distance, angle;
  };
  const std::vector<Case> cases = {
      {0, 0, 0, 0, 0, 0, {0, 0, 0, 0, 0, 0}, 0.0, 0.0},
      {1, 0, 0, -1, -1, 0, {3, 4, 1, 2, 5, 6}, 1.0, 5.0},
      {2, 1, 161, 0, 0, 0, {0, 0, 0, 0, 0, 0}, 0.0, 0.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.options);
    alignas(8) int32_t block[10];
    std::fill(block, block + 10, -9);
    int32_t pendant = 9, cycle = 9, whole = 9, status = -1;
    kov::test::traces().clear();
    EXPECT_EQ(ordnoi(&c.options, &pendant, &cycle, &whole, block, reinterpret_cast<double*>(block), &status),
              c.result);
    EXPECT_EQ(status, c.status);
    EXPECT_EQ(kov::is_true(pendant), kov::is_true(c.pendant));
    EXPECT_EQ(kov::is_true(cycle), kov::is_true(c.cycle));
    EXPECT_EQ(kov::is_true(whole), kov::is_true(c.whole));
    EXPECT_EQ(std::vector<int32_t>(block, block + 6), c.priorities);
    double weights[2];
    std::memcpy(weights, block + 6, sizeof weights);
    EXPECT_EQ(weights[0], c.distance);
    EXPECT_EQ(weights[1], c.angle);
    if (c.status != 0) {
      EXPECT_TRUE(kov::test::traced(1, "ORDNOI;"));
    }
  }
}

// A run table by hand: begin vertex, end vertex, class.
using RunTable = std::vector<int32_t>;

// Pendants: a negligible run between a free end and a branch vertex; not
// a normal run, not a closed one, not one between two branch vertices.
TEST(NegligibleSteps, PendantRunsHangFromABranchVertex) {
  struct Case {
    const char* what;
    RunTable runs;
    std::vector<int32_t> valence;
    int32_t pendant;
    RunTable after;
  };
  const std::vector<Case> cases = {
      {"spur at a branch", {1, 2, 1, 2, 3, 1, 2, 4, 2}, {1, 3, 1, 1}, 1, {1, 2, 1, 2, 3, 1, 2, 4, 3}},
      {"spur reaching the branch by its end", {4, 2, 2, 1, 2, 1}, {1, 2, 0, 1}, 1, {4, 2, 3, 1, 2, 1}},
      {"normal run", {1, 2, 1}, {1, 3}, 0, {1, 2, 1}},
      {"closed negligible run", {2, 2, 2}, {0, 3}, 0, {2, 2, 2}},
      {"between two branch vertices", {1, 2, 2}, {3, 3}, 0, {1, 2, 2}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    RunTable runs = c.runs;
    const int32_t count = static_cast<int32_t>(runs.size() / 3);
    int32_t pendant = -1, status = -1;
    EXPECT_EQ(ordetp(&count, c.valence.data(), runs.data(), &pendant, &status), 0);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(pendant, c.pendant);
    EXPECT_EQ(runs, c.after);
  }
  const int32_t none = 0;
  int32_t pendant = 0, status = 0;
  kov::test::traces().clear();
  EXPECT_EQ(ordetp(&none, nullptr, nullptr, &pendant, &status), 1);
  EXPECT_EQ(status, 161);
  EXPECT_TRUE(kov::test::traced(1, "ORDETP;"));
}

// Cycles of negligible runs found by the depth-first search; a search that
// marks no more than one run each time runs out of attempts.
TEST(NegligibleSteps, NegligibleCyclesAreFoundRunByRun) {
  struct Case {
    const char* what;
    RunTable runs;
    int32_t result, status, cycle_runs;
    RunTable after;
  };
  const std::vector<Case> cases = {
      {"a closed run is a cycle by itself", {1, 2, 1, 2, 2, 2}, 0, 0, 1, {1, 2, 1, 2, 2, 4}},
      {"three runs round a triangle", {1, 2, 2, 2, 3, 2, 3, 1, 2, 4, 1, 1}, 0, 0, 3,
       {1, 2, 4, 2, 3, 4, 3, 1, 4, 4, 1, 1}},
      {"two runs back to back", {1, 2, 2, 1, 2, 2}, 0, 0, 2, {1, 2, 4, 1, 2, 4}},
      {"an open negligible run beside a normal one", {1, 2, 1, 2, 3, 2}, 0, 0, 0, {1, 2, 1, 2, 3, 2}},
      {"nothing but an open negligible run", {1, 2, 2}, 1, 161, -1, {1, 2, 50}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    RunTable runs = c.runs;
    const int32_t count = static_cast<int32_t>(runs.size() / 3), vertices = 0;
    int32_t cycle_runs = -1, status = -1;
    kov::test::traces().clear();
    EXPECT_EQ(ordafd(&count, &vertices, nullptr, runs.data(), &cycle_runs, &status), c.result);
    EXPECT_EQ(status, c.status);
    EXPECT_EQ(cycle_runs, c.cycle_runs);
    EXPECT_EQ(runs, c.after);
    if (c.status != 0) {
      EXPECT_TRUE(kov::test::traced(4, "ORDAFD;"));
    }
  }
}

// Two spurs at the joint of two long segments, step by step: the run
// table, the pendants, the tangents at the branch vertex, the choice
// between the two (equal by every key: both chosen) and their removal.
TEST(NegligibleSteps, RunTableTangentsChoiceAndRemoval) {
  LinesModel model;
  const int32_t a = model.segment({-5, 0, 0}, {0, 0, 0}), b = model.segment({0, 0, 0}, {5, 0, 0});
  const int32_t up = model.segment({0, 0, 0}, {0, 0.01, 0}), down = model.segment({0, 0, 0}, {0, 0, 0.02});
  Proper o({a, b, up, down});
  ASSERT_EQ(o.result, 0) << o.status;
  ASSERT_EQ(o.runs, 4);
  const double tolerance = 0.1;
  int32_t k = o.vertices(), negligible = -1, status = -1;
  RunTable runs(static_cast<std::size_t>(3 * o.runs), 0);
  std::vector<int32_t> valence(static_cast<std::size_t>(k), -1);
  ASSERT_EQ(ordegf(&o.n, &o.m, &k, &tolerance, o.d.data(), o.f.data(), &o.runs, o.items_per_run.data(),
                   o.record.data(), o.record.data(), valence.data(), runs.data(), &negligible, &status),
            0);
  EXPECT_EQ(negligible, 2);
  const int32_t ra = o.run_of(1), rb = o.run_of(2), ru = o.run_of(3), rd = o.run_of(4);
  auto cls = [&](int32_t r) { return runs[static_cast<std::size_t>(3 * (r - 1) + 2)]; };
  EXPECT_EQ((std::vector<int32_t>{cls(ra), cls(rb), cls(ru), cls(rd)}), (std::vector<int32_t>{1, 1, 2, 2}));
  // The branch vertex holds four run ends.
  const int32_t branch = runs[static_cast<std::size_t>(3 * (ra - 1) + 1)];
  EXPECT_EQ(valence[static_cast<std::size_t>(branch - 1)], 4);
  int32_t pendant = 0;
  ASSERT_EQ(ordetp(&o.runs, valence.data(), runs.data(), &pendant, &status), 0);
  EXPECT_EQ(pendant, 2);
  EXPECT_EQ(cls(ru), 3);

  // Unit tangents into the runs at the branch vertex, none at the free
  // ends; both tables are work tables of the shared blocks.
  int32_t index_d[5] = {0, 0, 0, 0, 2}, tangent_words[5] = {0, 0, 0, 0, 3};
  ASSERT_EQ(ordtgt(&o.n, &o.runs, o.items_per_run.data(), o.record.data(), o.record.data(), o.ids.data(),
                   runs.data(), valence.data(), dynar, index_d, data, tangent_words, &status),
            0)
      << status;
  const int32_t* at = kov::at_elements(reinterpret_cast<int32_t*>(dynar), index_d[1]);
  const double* t = kov::at_elements(data, tangent_words[1]);
  EXPECT_EQ(index_d[3], 8);
  EXPECT_EQ(tangent_words[3], 12);
  auto tangent_of = [&](int32_t extremity) {
    const int32_t i = at[extremity - 1];
    return i > 0 ? std::vector<double>(t + 3 * (i - 1), t + 3 * i) : std::vector<double>{};
  };
  EXPECT_EQ(tangent_of(2), (std::vector<double>{-1, 0, 0}));  // a's end, pointing back into a
  EXPECT_EQ(tangent_of(3), (std::vector<double>{1, 0, 0}));
  EXPECT_EQ(tangent_of(5), (std::vector<double>{0, 1, 0}));
  EXPECT_EQ(tangent_of(7), (std::vector<double>{0, 0, 1}));
  for (int32_t free_end : {1, 4, 6, 8}) EXPECT_EQ(at[free_end - 1], 0) << free_end;

  // The choice among the two candidates; then the removal of the chosen.
  alignas(8) int32_t block[10];
  const int32_t one = 1;
  int32_t p = 0, c = 0, w = 0;
  ordnoi(&one, &p, &c, &w, block, reinterpret_cast<double*>(block), &status);
  for (int32_t r : {ru, rd}) runs[static_cast<std::size_t>(3 * (r - 1) + 2)] = -3;
  ASSERT_EQ(ordcfe(&o.runs, o.items_per_run.data(), o.record.data(), &o.m, o.d.data(), o.ids.data(), block, at, t,
                   runs.data(), &status),
            0)
      << status;
  EXPECT_EQ((std::vector<int32_t>{cls(ra), cls(rb), cls(ru), cls(rd)}), (std::vector<int32_t>{1, 1, 99, 99}));
  int32_t largest = 0, curves = -1, removed = -1, lost = -1;
  ASSERT_EQ(ordelf(&o.n, &o.m, &tolerance, o.d.data(), o.f.data(), o.a.data(), &o.chains, o.runs_per_chain.data(),
                   &o.runs, o.items_per_run.data(), runs.data(), valence.data(), o.record.data(), o.record.data(),
                   &largest, &negligible, &curves, &removed, &lost, &status),
            0)
      << status;
  EXPECT_EQ(curves, 2);
  EXPECT_EQ(removed, 2);
  EXPECT_EQ(lost, 0);
  EXPECT_EQ(largest, 2);
  EXPECT_EQ(negligible, 0);
  EXPECT_EQ(o.items(), 2);
  EXPECT_EQ(o.runs, 1);
  EXPECT_EQ(o.item(1), (Item{1, 1, 1, 2}));
  EXPECT_EQ(o.item(2), (Item{2, 1, 2, 3}));
  EXPECT_EQ((RunTable{runs[0], runs[1], runs[2]}), (RunTable{1, 3, 1}));
  // A single candidate is chosen without scoring; no key at all is refused.
  runs[2] = -3;
  const int32_t single = 1;
  EXPECT_EQ(ordcfe(&single, o.items_per_run.data(), o.record.data(), &o.m, o.d.data(), o.ids.data(), block, at, t,
                   runs.data(), &status),
            0);
  EXPECT_EQ(runs[2], 99);
  detes(&index_d[0]);
  detes(&tangent_words[0]);
  EXPECT_TRUE(verify().empty());
}

}  // namespace
