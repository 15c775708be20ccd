// Face pairs translated through the join records of a history level.
#include <algorithm>
#include <array>
#include <utility>
#include <vector>

#include "kov/lxsyscomd.h"
#include "kovevaluation.h"
#include "kovlxgutil.h"
#include "evaluation_cube.h"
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

namespace {

using kov::fx::Rec;
using kov::test::Words;

// A table of `kind` elements (16-byte join records or 8-byte pairs) in
// `data` holding the values; freed with the fixture.
struct Table {
  int32_t d[5] = {0, 1, 0, 0, 3};
  Table(int32_t kind, const std::vector<int32_t>& values) {
    d[4] = kind;
    const int32_t width = kind == -16 ? 4 : 2, n = static_cast<int32_t>(values.size()) / width;
    int32_t index = 0, capacity = std::max(n, 1);
    altes(data, &kind, &capacity, &index, &d[0]);
    d[1] = index;
    d[2] = capacity;
    d[3] = n;
    for (size_t k = 0; k < values.size(); ++k)
      kov::store<int32_t>(reinterpret_cast<unsigned char*>(data) + 4 * (static_cast<std::ptrdiff_t>(width) * (index - 1)),
                          4 * k, values[k]);
  }
  ~Table() {
    if (d[0] != 0) detes(&d[0]);
  }
  std::vector<int32_t> values(int32_t width) const {
    std::vector<int32_t> out;
    const unsigned char* first = reinterpret_cast<unsigned char*>(data) + 4 * (static_cast<std::ptrdiff_t>(width) * (d[1] - 1));
    for (int32_t k = 0; k < width * d[3]; ++k) out.push_back(kov::load<int32_t>(first, 4u * static_cast<unsigned>(k)));
    return out;
  }
};

// The face pairs of a result list (index: its first element) in `data`.
Pairs pairs_of(const int32_t* d) {
  Pairs out;
  for (int32_t k = 1; k <= d[3]; ++k) {
    const unsigned char* e = reinterpret_cast<unsigned char*>(data) + 8 * (static_cast<std::ptrdiff_t>(d[1]) + k - 2);
    out.emplace_back(kov::load<int32_t>(e, 0), kov::load<int32_t>(e, 4));
  }
  return out;
}

// Element k of a 4-byte list (index: its first element) in `data`.
int32_t four(const int32_t* d, int32_t k) {
  return kov::load<int32_t>(reinterpret_cast<unsigned char*>(data) + 4 * (static_cast<std::ptrdiff_t>(d[1]) + k - 2), 0);
}

class HistoryLevel : public kov::test::CubeTest {
 protected:
  void TearDown() override {
    if (path[0] != 0) detes(&path[0]);
    CubeTest::TearDown();
  }
  int32_t cube() { return unit_cube(); }
  int32_t path[5] = {0, 0, 0, 0, 3};
};

TEST_F(HistoryLevel, NumberingOfANodeAndBack) {
  const int32_t solid = model.id(cube());
  std::vector<int32_t> pairs{1, 5, 1, 8};
  const int32_t one = 1, two = 2, n = 2;
  int32_t status = -1;
  ASSERT_EQ(sijlo5(&one, &solid, data, data, path, pairs.data(), &n, &status), 0);
  EXPECT_EQ(status, 0);
  EXPECT_NE(path[0], 0) << "the path table is built once";
  const std::vector<int32_t> node_numbers = pairs;
  ASSERT_EQ(sijlo5(&two, &solid, data, data, path, pairs.data(), &n, &status), 0);
  EXPECT_EQ(pairs, (std::vector<int32_t>{1, 5, 1, 8}));
  EXPECT_EQ(node_numbers[1] - 5, node_numbers[3] - 8);
  // Pairs of the solid's numbering through joins of the node's: converted
  // there and back (mode 1); with a sub-volume solid (mode 3) a chain goes
  // on past a face its sub-volumes do not hold.
  // (The cube's node is the solid's only one: its numbers start where the
  // solid's do, so the shift is 0 here.)
  const int32_t shift = node_numbers[1] - 5;
  struct Case {
    int32_t mode;
    std::vector<int32_t> joins;
  } cases[] = {
      {1, {1, 5 + shift, 1, 8 + shift}},
      {3, {1, 5 + shift, 1, 20 + shift, 1, 20 + shift, 1, 8 + shift}},
  };
  for (const Case& c : cases) {
    Table joins(-16, c.joins), fillets(-16, {});
    std::vector<int32_t> given{1, 5};
    const int32_t level = 0, single = 1;
    int32_t d[5] = {0, 1, 0, 0, 3};
    ASSERT_EQ(sijlour(&c.mode, &solid, &solid, &level, data, data, path, data, joins.d, data, fillets.d,
                      given.data(), &single, data, d, &status),
              0)
        << c.mode;
    EXPECT_EQ(pairs_of(d), (Pairs{{1, 8}})) << c.mode;
    if (d[0] != 0) detes(&d[0]);
  }
  // A selector naming no construction parameter.
  std::vector<int32_t> bad{7, 5};
  const int32_t single = 1;
  kov::test::traces().clear();
  EXPECT_EQ(sijlo5(&one, &solid, data, data, path, bad.data(), &single, &status), 1);
  EXPECT_EQ(bad, (std::vector<int32_t>{7, 5}));
}

TEST_F(HistoryLevel, ChainsEndAtAFaceOfTheSubVolumes) {
  const int32_t solid = model.id(cube());
  struct Case {
    const char* what;
    std::vector<int32_t> joins, pairs;
    Pairs result;
  } cases[] = {
      {"through an absent face to a present one", {1, 20, 1, 21, 1, 21, 1, 5}, {1, 20}, {{1, 5}}},
      {"the first present face ends the chain", {1, 20, 1, 5, 1, 5, 1, 6}, {1, 20}, {{1, 5}}},
      {"a chain ending at an absent face", {1, 20, 1, 21}, {1, 20}, {{1, 21}}},
      {"an ambiguous join stops the list there",
       {1, 22, 1, 4, 1, 20, 1, 5, 1, 20, 1, 6},
       {1, 22, 1, 20, 1, 22},
       {{1, 4}}},
  };
  const int32_t mode = 4;
  for (const Case& c : cases) {
    int32_t d[5] = {0, 1, 0, 0, 3}, status = -1;
    const int32_t nj = static_cast<int32_t>(c.joins.size() / 4), np = static_cast<int32_t>(c.pairs.size() / 2);
    EXPECT_EQ(sijl24(&mode, &solid, data, data, path, c.joins.data(), &nj, c.pairs.data(), &np, data, d, &status), 0)
        << c.what;
    EXPECT_EQ(status, 0) << c.what;
    EXPECT_EQ(pairs_of(d), c.result) << c.what;
    if (d[0] != 0) detes(&d[0]);
  }
  // Joins round a cycle of absent faces would never end.
  const std::vector<int32_t> cycle{1, 20, 1, 21, 1, 21, 1, 20}, from{1, 20};
  const int32_t nj = 2, np = 1;
  int32_t d[5] = {0, 1, 0, 0, 3}, status = -1;
  kov::test::traces().clear();
  EXPECT_EQ(sijl24(&mode, &solid, data, data, path, cycle.data(), &nj, from.data(), &np, data, d, &status), 1);
  EXPECT_EQ(status, 27);
  EXPECT_TRUE(kov::test::traced(5027, "SIJL24 ;"));
  if (d[0] != 0) detes(&d[0]);
}

}  // namespace

namespace {

TEST_F(HistoryLevel, PairsThroughTheJoinsOrAFilletFirst) {
  // Joins already gathered: (1, 5) -> (2, 7) -> (3, 9); the fillet joins
  // take (4, 4) one step to (2, 7), from where the joins go on.
  Table joins(-16, {1, 5, 2, 7, 2, 7, 3, 9}), fillets(-16, {4, 4, 2, 7, 6, 6, 5, 5});
  const int32_t solid = 0, sub = 0, level = 0, mode = 2;
  std::vector<int32_t> pairs{1, 5, 4, 4, 8, 8, 6, 6};
  const int32_t n = 4;
  int32_t d[5] = {0, 1, 0, 0, 3}, status = -1;
  ASSERT_EQ(sijlour(&mode, &solid, &sub, &level, data, data, path, data, joins.d, data, fillets.d, pairs.data(), &n,
                    data, d, &status),
            0);
  EXPECT_EQ(status, 0);
  // (8, 8) goes nowhere; (6, 6) reaches (5, 5), which no join continues.
  EXPECT_EQ(pairs_of(d), (Pairs{{3, 9}, {3, 9}}));
  if (d[0] != 0) detes(&d[0]);
  // A result list of 4-byte elements is refused before anything is read
  // or converted.
  int32_t narrow[5] = {0, 1, 0, 0, 2};
  const int32_t one = 1;
  kov::test::traces().clear();
  EXPECT_EQ(sijlour(&one, &solid, &sub, &level, data, data, path, data, joins.d, data, fillets.d, pairs.data(), &n,
                    data, narrow, &status),
            1);
  EXPECT_EQ(status, 27);
  EXPECT_TRUE(kov::test::traced(1027, "SIJLOU;"));
  EXPECT_EQ(pairs, (std::vector<int32_t>{1, 5, 4, 4, 8, 8, 6, 6}));
  EXPECT_EQ(narrow[0], 0);
}

TEST_F(HistoryLevel, OperationNodesOfASolid) {
  const int32_t fillet = model.element(255, 26), draft = model.element(255, 28), move = model.element(255, 44);
  const int32_t prism = model.element(255, 4), line = model.element(18);
  const int32_t solid = model.element(17);
  auto son = [&](int32_t e, int32_t code) {
    const int32_t one = 1;
    int32_t first = 0, count = 0, status = 0;
    ajopar(&solid, &one, &code, &e, &first, &count, &status);
  };
  son(prism, 6), son(fillet, 6), son(line, 0), son(draft, 8), son(move, 6);
  const int32_t id = model.id(solid);
  struct Case {
    int32_t mode;
    std::vector<int32_t> nodes, positions;
  } cases[] = {
      {1, {model.id(fillet), model.id(move)}, {2, 4}},
      {2, {model.id(fillet), model.id(draft), model.id(move)}, {2, 3, 4}},
  };
  for (const Case& c : cases) {
    int32_t nd[5] = {0, 1, 0, 0, 2}, pd[5] = {0, 1, 0, 0, 2}, status = -1;
    ASSERT_EQ(soulot(&c.mode, &id, data, nd, data, pd, &status), 0) << c.mode;
    std::vector<int32_t> nodes, positions;
    for (int32_t k = 1; k <= nd[3]; ++k) nodes.push_back(four(nd, k));
    for (int32_t k = 1; k <= pd[3]; ++k) positions.push_back(four(pd, k));
    EXPECT_EQ(nodes, c.nodes) << c.mode;
    EXPECT_EQ(positions, c.positions) << c.mode;
    detes(&nd[0]);
    detes(&pd[0]);
  }
  // A construction parameter that is no solid node.
  son(line, 6);
  int32_t nd[5] = {0, 1, 0, 0, 2}, pd[5] = {0, 1, 0, 0, 2}, status = -1;
  const int32_t one = 1;
  kov::test::traces().clear();
  EXPECT_EQ(soulot(&one, &id, data, nd, data, pd, &status), 1);
  EXPECT_EQ(status, 27);
  EXPECT_TRUE(kov::test::traced(4027, "SOULOT; "));
  detes(&nd[0]);
  detes(&pd[0]);
}

// A face-count record of word entries: b entries, the last a of them
// pairs, each entry four 16-bit values.
Words word_entries(const std::vector<std::array<int32_t, 4>>& items, const std::vector<std::array<int32_t, 4>>& pairs) {
  Words w(3);
  w.half(1, 4, static_cast<int32_t>(items.size() + pairs.size())).half(2, 4, static_cast<int32_t>(pairs.size()));
  size_t u = 4;
  for (const auto& list : {items, pairs})
    for (const auto& e : list) {
      for (int h = 0; h < 4; ++h) w.half(u, h + 1, e[static_cast<size_t>(h)]);
      ++u;
    }
  return w;
}

TEST_F(HistoryLevel, JoinsOfWordEntries) {
  // Items (kind, link, operand position, operand face): kinds 2, 3, 10
  // taken, 4 only with an operand; pair entries (g1, g2, g3, g4) give
  // (g3, g4, g1, g2) unless both halves are equal.
  const Words record = word_entries({{2, 3, 1, 5}, {4, 1, 0, 2}, {4, 6, 2, 2}, {7, 1, 1, 1}, {10, 4, 2, 9}},
                                    {{2, 7, 1, 5}, {3, 3, 3, 3}});
  const std::vector<int32_t> pairs_only{1, 5, 2, 7};
  struct Case {
    const char* what;
    int32_t kind, draft;
    std::vector<int32_t> joins, fillets;
  } cases[] = {
      {"a draft", 28, 0, {1, 5, 6, 5, 2, 2, 6, 8, 2, 9, 6, 6, 1, 5, 2, 7}, {}},
      {"a split takes no kind 4", 36, 0, {1, 5, 6, 5, 2, 9, 6, 6, 1, 5, 2, 7}, {}},
      {"a chamfer reads pairs only", 30, 0, pairs_only, {}},
      {"a fillet without draft", 26, 0, pairs_only, {}},
      {"a fillet under a draft of mode 4", 26, 1, pairs_only, {1, 5, 6, 5, 2, 2, 6, 8, 2, 9, 6, 6}},
  };
  for (const Case& c : cases) {
    const int32_t n = model.element(255, c.kind, {Rec{224, record}});
    Table joins(-16, {}), fillets(-16, {});
    std::vector<double> copy = record;
    const int32_t length = static_cast<int32_t>(copy.size()), v = 6;
    int32_t status = -1;
    ASSERT_EQ(sijlo3(&n, copy.data(), &length, &v, &c.draft, data, joins.d, data, fillets.d, &status), 0) << c.what;
    EXPECT_EQ(joins.values(4), c.joins) << c.what;
    EXPECT_EQ(fillets.values(4), c.fillets) << c.what;
  }
  // Tables of another kind.
  const int32_t n = model.element(255, 28, {Rec{224, record}});
  std::vector<double> copy = record;
  const int32_t length = static_cast<int32_t>(copy.size()), v = 6, yes = 1;
  Table pairs(3, {}), joins(-16, {});
  int32_t status = -1;
  kov::test::traces().clear();
  EXPECT_EQ(sijlo3(&n, copy.data(), &length, &v, &yes, data, pairs.d, data, joins.d, &status), 1);
  EXPECT_TRUE(kov::test::traced(1027, "SIJLO3;"));
  EXPECT_EQ(sijlo3(&n, copy.data(), &length, &v, &yes, data, joins.d, data, pairs.d, &status), 1);
  EXPECT_TRUE(kov::test::traced(3027, "SIJLO3;"));
  EXPECT_EQ(joins.d[3], 0);
}

}  // namespace

namespace {

constexpr int32_t op(int32_t code) { return 0x8000 | code; }

// A record of 8-byte words of 16-bit values, four a word.
std::vector<double> halves16(std::initializer_list<int32_t> values) {
  Words w(1);
  w.flat(0, values);
  return w;
}

TEST_F(HistoryLevel, JoinsGatheredOverALevel) {
  // A history of three leaves (op 3 of (op 1 of 1 and 2) and 3): a plain
  // node, a draft and a fillet, each with its face-count record.
  const std::vector<double> history = halves16({6, op(3), op(1), 1, 2, 3});
  const Words fillet_counts = word_entries({{2, 1, 1, 6}}, {{2, 7, 1, 5}});
  const Words draft_counts = word_entries({{2, 3, 1, 5}}, {});
  struct Case {
    const char* what;
    int32_t draft_mode;
    std::vector<int32_t> joins, fillets;
  } cases[] = {
      {"a draft of mode 4 keeps the fillet's items apart", 4, {1, 5, 2, 5, 1, 5, 2, 7}, {1, 6, 3, 3}},
      {"otherwise the fillet gives its pairs only", 1, {1, 5, 2, 5, 1, 5, 2, 7}, {}},
  };
  for (const Case& c : cases) {
    const int32_t plain = model.element(255, 3);
    const int32_t draft = model.element(255, 28, {Rec{14, Words(4).half(3, 3, c.draft_mode)}, Rec{224, draft_counts}});
    const int32_t fillet = model.element(255, 26, {Rec{224, fillet_counts}});
    const int32_t solid = model.element(17, 0, {Rec{11, history}});
    for (int32_t e : {plain, draft, fillet}) {
      const int32_t one = 1, code = 6;
      int32_t first = 0, count = 0, status = 0;
      ajopar(&solid, &one, &code, &e, &first, &count, &status);
    }
    const int32_t id = model.id(solid), level = 0;
    Table joins(-16, {}), fillets(-16, {});
    int32_t status = -1;
    ASSERT_EQ(sijlo1(&id, &level, data, joins.d, data, fillets.d, &status), 0) << c.what;
    EXPECT_EQ(status, 0) << c.what;
    EXPECT_EQ(joins.values(4), c.joins) << c.what;
    EXPECT_EQ(fillets.values(4), c.fillets) << c.what;
    // Through sijlour with an empty join table the joins are gathered
    // first: (1, 5) continues as (2, 5), the first join from it.
    Table fresh(-16, {}), fresh_fillets(-16, {});
    std::vector<int32_t> pairs{1, 5};
    const int32_t mode = 2, sub = 0, n = 1;
    int32_t d[5] = {0, 1, 0, 0, 3};
    ASSERT_EQ(sijlour(&mode, &id, &sub, &level, data, data, path, data, fresh.d, data, fresh_fillets.d, pairs.data(),
                      &n, data, d, &status),
              0)
        << c.what;
    EXPECT_EQ(pairs_of(d), (Pairs{{2, 5}})) << c.what;
    if (d[0] != 0) detes(&d[0]);
  }
  // A positive level and a join table of another kind are refused.
  const int32_t solid = model.id(model.element(17, 0, {Rec{11, history}})), up = 1, level = 0;
  Table joins(-16, {}), pairs(3, {});
  int32_t status = -1;
  kov::test::traces().clear();
  EXPECT_EQ(sijlo1(&solid, &up, data, joins.d, data, joins.d, &status), 1);
  EXPECT_TRUE(kov::test::traced(11027, "SIJLO1;"));
  EXPECT_EQ(sijlo1(&solid, &level, data, pairs.d, data, joins.d, &status), 1);
  EXPECT_TRUE(kov::test::traced(2027, "SIJLO1;"));
}

TEST_F(HistoryLevel, FacesOfPathsOfAnOperationNode) {
  const int32_t solid = cube();
  // Face paths (kind -5) of the cube's node: its position 1 and the join
  // number of the reference.
  const int32_t path1 = point_path({solid, node}, {-5, 10, 1}), path2 = point_path({solid, node}, {-5, 10, 2});
  int32_t e1 = 0, e2 = 0, st = 0;
  giucnz(&path1, &e1, &st);
  giucnz(&path2, &e2, &st);
  int32_t selector = -1, join1 = -1, join2 = -1, status = -1;
  const int32_t ten = 10, one = 1, two = 2;
  int32_t expected1 = 0, expected2 = 0;
  soljrf(&node, &ten, &one, &expected1, &st);
  soljrf(&node, &ten, &two, &expected2, &st);
  ASSERT_EQ(soptij(&e1, &selector, &join1, &status), 0);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(selector, 1);
  EXPECT_EQ(join1, expected1);
  ASSERT_EQ(soptij(&e2, &selector, &join2, &status), 0);
  EXPECT_EQ(join2, expected2);
  EXPECT_NE(join1, join2);
  EXPECT_GT(join1, 0);
  // A split of the two paths: its item gives (1, J1 + 2) -> (v, link + 2),
  // its pair entry (1, J2 + 2) -> (1, J1 + 2).
  Words counts(4);
  counts.i32(1, 1, 1).half(1, 4, 2).half(2, 4, 1).flat(12, {2, 4, 1, 0, 1, 2});
  const int32_t split = model.element(255, 36, {Rec{224, counts}});
  for (int32_t e : {e1, e2}) {
    const int32_t n = 1, code = 0;
    int32_t first = 0, count = 0;
    ajopar(&split, &n, &code, &e, &first, &count, &st);
  }
  std::vector<double> copy = counts;
  const int32_t length = static_cast<int32_t>(copy.size()), v = 5, no = 0;
  Table joins(-16, {}), fillets(-16, {});
  ASSERT_EQ(sijlo4(&split, copy.data(), &length, &v, &no, data, joins.d, data, fillets.d, &status), 0);
  EXPECT_EQ(joins.values(4), (std::vector<int32_t>{1, join1 + 2, 5, 6, 1, join2 + 2, 1, join1 + 2}));
  // Refusals: another path kind; a path without a solid node.
  const int32_t applied = point_path({solid, node}, {-6, 0}), bare = point_path({solid}, {-5, 10, 1});
  int32_t ea = 0, eb = 0;
  giucnz(&applied, &ea, &st);
  giucnz(&bare, &eb, &st);
  kov::test::traces().clear();
  EXPECT_EQ(soptij(&ea, &selector, &join1, &status), 1);
  EXPECT_EQ(status, 27);
  EXPECT_TRUE(kov::test::traced(3027, "SOPTIJ;"));
  EXPECT_EQ(soptij(&eb, &selector, &join1, &status), 1);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(selector, 0);
  EXPECT_TRUE(kov::test::traced(12000, "SOPTIJ;"));
}

}  // namespace

// The entry without sub-volume solid, exported under the name the maths
// library also gives one of its stubs.
extern "C" int32_t sijlou(const int32_t* mode, const int32_t* solid, const int32_t* level, void* path_base,
                          void* same_base, int32_t* path_desc, void* jbase, int32_t* jdesc, void* fbase,
                          int32_t* fdesc, int32_t* pairs, const int32_t* npairs, void* base, int32_t* desc,
                          int32_t* status);

namespace {

TEST_F(HistoryLevel, TheEntryWithoutSubVolumeSolid) {
  Table joins(-16, {1, 5, 2, 7, 2, 7, 3, 9}), fillets(-16, {});
  std::vector<int32_t> pairs{1, 5};
  const int32_t mode = 2, solid = 0, level = 0, n = 1;
  int32_t d[5] = {0, 1, 0, 0, 3}, status = -1;
  ASSERT_EQ(sijlou(&mode, &solid, &level, data, data, path, data, joins.d, data, fillets.d, pairs.data(), &n, data, d,
                   &status),
            0);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(pairs_of(d), (Pairs{{3, 9}}));
  if (d[0] != 0) detes(&d[0]);
}

}  // namespace
