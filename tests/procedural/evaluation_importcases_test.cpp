// The tree nodes that tie a face reference of a solid to its construction
// tree: the branch from a parameter down to the record holding the face of
// a join number, the join number of that record, on a generated cube's own
// path and on a deeper path laid out by hand; the refusals with their
// statuses. Every test gives back its tables.
#include <cstddef>
#include <cstring>
#include <vector>

#include "kov/lxsyscomd.h"
#include "kovevaluation.h"
#include "kovgeneration.h"
#include "kovsolidtree.h"
#include "solidtree_paths_support.h"
#define KOV_TRACEHOOK_READER
#include "tracehook.h"

namespace {

using kov::fx::Son;

constexpr int32_t kJoinOptions = 28;  // the start, the nodes on the way, the target; the join number

// A descriptor over `data`; the table is freed with it.
struct Desc {
  int32_t d[5];
  explicit Desc(int32_t kind) : d{0, 0, 0, 0, kind} {}
  ~Desc() {
    if (d[0] != 0) detes(&d[0]);
  }
  std::vector<int32_t> values() const {
    std::vector<int32_t> out;
    // The index counts 4-byte elements from `data`, and may lie below it.
    const unsigned char* first = reinterpret_cast<const unsigned char*>(data) + 4 * static_cast<std::ptrdiff_t>(d[1] - 1);
    for (int32_t k = 0; k < d[3]; ++k) out.push_back(kov::load<int32_t>(first, 4u * static_cast<unsigned>(k)));
    return out;
  }
};

class FaceJoins : public kov::test::NodeTest {
 protected:
  void SetUp() override {
    NodeTest::SetUp();
    model.tolerance_set({1e-6, 1e-6, 1e6, 1e-12, 1e-9});
  }
  // A path laid out in `data` (records of 3 units: size, sons and first
  // face number, the element), as a built path would leave it.
  struct Record {
    int32_t size, sons, first_face, element;
  };
  void lay_out(Desc& path, const std::vector<Record>& records) {
    int32_t units = 3 * static_cast<int32_t>(records.size()), index = 0;
    ASSERT_EQ(altes(data, &path.d[4], &units, &index, &path.d[0]), 0);
    path.d[1] = index - 1;
    path.d[2] = path.d[3] = units;
    unsigned char* p = reinterpret_cast<unsigned char*>(data + path.d[1]);
    std::memset(p, 0, 24 * records.size());
    for (std::size_t i = 0; i < records.size(); ++i) {
      unsigned char* r = p + 24 * i;
      kov::store<int16_t>(r, 0, static_cast<int16_t>(records[i].size));
      kov::store<int16_t>(r, 2, static_cast<int16_t>(records[i].sons));
      kov::store<int16_t>(r, 4, static_cast<int16_t>(i == 0 ? 0x100 : 3));
      kov::store<int16_t>(r, 6, static_cast<int16_t>(records[i].first_face));
      kov::store<int32_t>(r, 16, records[i].element);
    }
  }
};

TEST_F(FaceJoins, GeneratedCubeTiesItsFacesToItsNode) {
  const int32_t node = kov::test::placed_cube_node(model);
  const int32_t solid = generate(node);
  Desc path(3);
  // By its parameter, then by the face alone; the path is built once, on
  // the first call, and left to the caller.
  for (int32_t index : {1, 0}) {
    // The solid's record counts one face of its own: the node's faces are
    // numbered from 2.
    for (int32_t face : {2, 4, 7}) {
      Desc result(2);
      int32_t join = -1, status = -1;
      EXPECT_EQ(soccs2(&solid, &index, &face, &kJoinOptions, path.d, data, data, data, result.d, &join, &status), 0);
      EXPECT_EQ(status, 0) << index << " " << face;
      EXPECT_EQ(result.values(), std::vector<int32_t>{node}) << index << " " << face;
      EXPECT_EQ(result.d[4], 2);
      EXPECT_EQ(join, 2) << "the node's first face number";
    }
  }
  ASSERT_NE(path.d[0], 0);
  EXPECT_EQ(path.d[3], 6) << "two records of three units";
  EXPECT_EQ(kov::load<int16_t>(data + path.d[1], 24 + 6), 2);
}

TEST_F(FaceJoins, BranchDownToTheRecordOfTheFace) {
  const int32_t a = model.element(255, 3), b = model.element(255, 30), c = model.element(255, 3),
                d = model.element(255, 31), e = model.element(255, 3);
  const int32_t solid = model.tree(17, 0, {Son{a}, Son{b}});
  // The solid's faces: A owns 1-6, B's subtree 7 on: C 7-12, D (over E) 13 on.
  Desc path(3);
  lay_out(path, {{6, 2, 1, solid}, {1, 0, 1, a}, {4, 2, 7, b}, {1, 0, 7, c}, {2, 1, 13, d}, {1, 0, 13, e}});
  struct Case {
    int32_t index, face;
    std::vector<int32_t> branch;
    int32_t join;
  };
  const Case cases[] = {
      {2, 14, {b, d, e}, 13}, {2, 8, {b, c}, 7},     {1, 3, {a}, 1},
      {0, 14, {b, d, e}, 13}, {0, 40, {b, d, e}, 13}, {0, 6, {a}, 1},
  };
  for (const Case& k : cases) {
    Desc result(2);
    int32_t join = -1, status = -1;
    EXPECT_EQ(soccs2(&solid, &k.index, &k.face, &kJoinOptions, path.d, data, data, data, result.d, &join, &status), 0);
    EXPECT_EQ(status, 0) << k.index << " " << k.face;
    EXPECT_EQ(result.values(), k.branch) << k.index << " " << k.face;
    EXPECT_EQ(join, k.join) << k.index << " " << k.face;
  }
  // Without the join bit (the target's bit too): found by the face alone,
  // the start and the nodes on the way, no join number; by a plain
  // parameter, the parameter alone.
  const int32_t face = 14, no_target = 24;
  for (int32_t index : {0, 2}) {
    Desc result(2);
    int32_t join = -1, status = -1;
    EXPECT_EQ(soccs2(&solid, &index, &face, &no_target, path.d, data, data, data, result.d, &join, &status), 0);
    EXPECT_EQ(result.values(), index == 0 ? (std::vector<int32_t>{b, d}) : std::vector<int32_t>{b});
    EXPECT_EQ(join, 0);
  }
}

TEST_F(FaceJoins, JoinNumberSearchOfATree) {
  Desc path(3);
  lay_out(path, {{6, 2, 1, 1}, {1, 0, 1, 2}, {4, 2, 7, 3}, {1, 0, 7, 4}, {2, 1, 13, 5}, {1, 0, 13, 6}});
  const void* first = data + path.d[1];
  struct Case {
    int32_t value, join;
  };
  // At or past the last key: the last leaf's key.
  for (const Case& c : {Case{1, 1}, Case{6, 1}, Case{7, 7}, Case{12, 7}, Case{13, 13}, Case{500, 13}}) {
    int32_t join = -1;
    EXPECT_EQ(socarj(first, &c.value, &join), 0);
    EXPECT_EQ(join, c.join) << c.value;
  }
  // A tree of its root alone reaches no single record.
  Desc root(3);
  lay_out(root, {{1, 0, 1, 1}});
  const int32_t value = 3;
  int32_t join = -1;
  socarj(data + root.d[1], &value, &join);
  EXPECT_EQ(join, 0);
}

TEST_F(FaceJoins, ParameterAloneAndRefusals) {
  const int32_t a = model.element(255, 3), ditt = model.element(255, 20), e = model.element(255, 3);
  const int32_t solid = model.tree(17, 0, {Son{a}, Son{ditt}});
  struct Case {
    const char* what;
    int32_t index, face, options;
    bool laid_out;
    int32_t status, step;
    std::vector<int32_t> result;
  };
  const Case cases[] = {
      {"no parameter, no options", 0, 5, 0, false, 27, 11, {}},
      {"no parameter, no face", 0, 0, kJoinOptions, false, 27, 11, {}},
      {"index past the parameters", 3, 5, kJoinOptions, false, 27, 1, {}},
      {"negative index", -1, 5, kJoinOptions, false, 27, 8, {}},
      // No walk needed: the parameter itself, no path built.
      {"start bit, plain parameter", 1, 5, 16, false, 0, 0, {a}},
      {"no options", 1, 5, 0, false, 0, 0, {a}},
      {"face 0", 2, 0, kJoinOptions, false, 0, 0, {ditt}},
      // A DITT parameter is walked with the start bit alone.
      {"start bit, DITT parameter", 2, 9, 16, true, 0, 0, {ditt}},
      {"no parameter: the latest branch", 0, 0x7fff, kJoinOptions, true, 0, 0, {ditt, e}},
      {"an empty tree node", 1, 3, kJoinOptions, true, 27, 10, {}},
  };
  for (const Case& c : cases) {
    Desc path(3), result(2);
    if (c.laid_out) {
      // The first son's record names no element.
      lay_out(path, {{4, 2, 1, solid}, {1, 0, 1, 0}, {2, 1, 7, ditt}, {1, 0, 7, e}});
    }
    int32_t join = -1, status = -1;
    kov::test::traces().clear();
    const int32_t answer =
        soccs2(&solid, &c.index, &c.face, &c.options, path.d, data, data, data, result.d, &join, &status);
    EXPECT_EQ(answer, c.status == 0 ? 0 : 1) << c.what;
    EXPECT_EQ(status, c.status) << c.what;
    EXPECT_EQ(result.values(), c.result) << c.what;
    EXPECT_EQ(result.d[0] != 0, !c.result.empty()) << c.what << ": a result table only with a result";
    if (c.step != 0) {
      EXPECT_TRUE(kov::test::traced(c.status + 1000 * c.step, " SOCCS2;")) << c.what;
    }
    if (!c.laid_out) {
      EXPECT_EQ(path.d[0], 0) << c.what << ": no path built";
    }
  }
  // A face before the first son's first face: the selection finds no branch.
  Desc path(3), result(2);
  lay_out(path, {{2, 1, 1, solid}, {1, 0, 5, a}});
  const int32_t index = 0, face = 3;
  int32_t join = -1, status = -1;
  EXPECT_EQ(soccs2(&solid, &index, &face, &kJoinOptions, path.d, data, data, data, result.d, &join, &status), 1);
  EXPECT_EQ(status, 186);
  EXPECT_EQ(result.d[0], 0);
}

}  // namespace
