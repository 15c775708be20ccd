// Point paths carried over to a solid rebuilt from a node of its tree: the
// generated cube under one operation whose block was made for the branch
// of the cube's node, its face and curve paths found again on the rebuilt
// solid or not, and the steps that fail.
#include <cstdint>
#include <functional>
#include <vector>

#include "cdbtable.h"
#include "kov/lxsyscomd.h"
#include "evaluation_cube.h"
#include "evaluation_paths.h"
#include "kovevaluation.h"
#include "kovlxgutil.h"
#include "tracehook.h"

namespace {

using kov::test::stack_values;
using kov::test::traced;
using kov::test::traces;
using kov::test::Words;
using V = std::vector<int32_t>;

class PathRoots : public kov::test::PathTest {
 protected:
  void SetUp() override {
    PathTest::SetUp();
    take_solid(generated_cube());
    kov::lxg::set_representation_bit(solid, true);
    model.chain(159, solid, {block});
    traces().clear();
  }
  void TearDown() override {
    forget_current_tree();
    PathTest::TearDown();
  }
  // Gives the solid a second node (son 3) and the history of one
  // operation (0x8001, 3, 1), so that the cube's node is the right operand
  // of a step labelled 3;
  // the block made for that position carries the key (2, 3), and the
  // solid the mark of a solid with blocks made for its branches.
  void with_branch(int32_t position = 3) {
    std::vector<double> r(16, 0.0);
    const double unit[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
    for (int k = 0; k < 9; ++k) r[6 + k] = unit[k];
    const int32_t other = model.element(255, 3, {{14, r}});
    const int32_t one = 1, code = 0, eleven = 11, flag = 0, k195 = 195;
    int32_t first = 0, count = 0, address = 0, st = 0;
    ASSERT_EQ(ajopar(&solid, &one, &code, &other, &first, &count, &st), 0);
    const std::vector<double> history = Words(1).half(1, 1, 4).half(1, 2, 0x8001 - 0x10000).half(1, 3, 3).half(1, 4, 1);
    ASSERT_EQ(moddes(&solid, &eleven, &one, history.data(), &flag, &address, &st), 0);
    set_key(position);
    const double mark = 1.0;
    ASSERT_EQ(ajodes(&solid, &k195, &one, &mark, &flag, &address, &st), 0);
  }
  // The key record of the block: made for that position.
  void set_key(int32_t position) {
    const std::vector<double> key = Words(1).half(1, 1, 2).half(1, 2, position);
    const int32_t eleven = 11, one = 1, flag = 0;
    int32_t address = 0, st = 0;
    if (moddes(&block, &eleven, &one, key.data(), &flag, &address, &st) != 0)
      ajodes(&block, &eleven, &one, key.data(), &flag, &address, &st);
  }
  // Rewrites the join number of face entry k of the cube's block.
  void set_join(int32_t k, int32_t join) {
    double* r = model.record(block, 2);
    int32_t w = 3 * kov::load<int16_t>(r, 0) + 6;
    for (int32_t e = 1; e < k; ++e) w += kov::load<int16_t>(r, 8 * static_cast<std::size_t>(w - 1));
    kov::store<int16_t>(r, 8 * static_cast<std::size_t>(w - 1) + 10, static_cast<int16_t>(join));
  }
  // The rebuild leaves the solid's tree laid out again as the current
  // tree: given back after each call.
  static void forget_current_tree() {
    int32_t current[5] = {};
    const int32_t out = 1, in = 2;
    soqarb(&out, current);
    if (current[0] != 0) detes(&current[0]);
    int32_t none[5] = {0, 0, 0, 0, 3};
    soqarb(&in, none);
  }
  // Both roots on the path from the cube's node; the outcome of each.
  struct Outcome {
    int32_t answer = -1, status = -1, newpath = -1;
    int32_t tanswer = -1, tstatus = -1, code = -1;
    V items;
    bool stack = false;
  };
  Outcome both(int32_t path, int32_t tree) {
    Outcome o;
    o.answer = sorcpat(&solid, &tree, &path, &o.newpath, &o.status);
    forget_current_tree();
    int32_t items = -1;
    o.tanswer = sortpat(&solid, &tree, &path, &o.code, &items, &o.tstatus);
    forget_current_tree();
    o.stack = items != 0;
    o.items = stack_values(items);
    if (items != 0) finpil(&items);
    return o;
  }
  static size_t elements() { return kov::cdb::table().size(); }
};

TEST_F(PathRoots, NothingAskedOrNothingToCarryOver) {
  with_branch();
  const int32_t face_path = point_path({solid, node}, {-6, 0, 0, 10, 1});
  // Tree 0: nothing is done, nothing made.
  {
    const size_t before = elements();
    const Outcome o = both(face_path, 0);
    EXPECT_EQ((V{o.answer, o.status, o.newpath, o.tanswer, o.tstatus, o.code}), (V{0, 0, 0, 0, 0, 0}));
    EXPECT_FALSE(o.stack);
    EXPECT_EQ(elements(), before);
  }
  // Paths of other kinds: the solid is rebuilt, nothing is found.
  const int32_t others[] = {point_path({solid, node}, {-5, 10, 1}), point_path({solid, node}, {-3, 10, 1, 10, 2})};
  for (int32_t path : others) {
    const Outcome o = both(path, nid);
    EXPECT_EQ((V{o.answer, o.status, o.newpath, o.tanswer, o.tstatus, o.code}), (V{0, 0, 0, 0, 0, 0})) << path;
    EXPECT_FALSE(o.stack) << path;
  }
  EXPECT_TRUE(traces().empty());
}

TEST_F(PathRoots, FacePathsFoundAgainOnTheRebuiltSolid) {
  // Face entry 3 of the block carries the join of entry 1: the face
  // reference (10, 1) of the node then stands for faces 1 and 3.
  const auto several = [&] { set_join(3, 3); };
  // No face entry carries that join any more.
  const auto gone = [&] { set_join(1, 50); };
  const auto refer = [&](int32_t path) {
    int32_t p = 0, st = 0, first = 0, count = 0;
    const int32_t one = 1, code = 0, holder = model.element(2);
    giucnz(&path, &p, &st);
    ajopar(&holder, &one, &code, &p, &first, &count, &st);
  };
  struct Case {
    const char* what;
    int32_t reference;
    std::function<void()> before;
    bool referred;
    int32_t code;
    std::vector<int32_t> faces;
  } cases[] = {
      {"one face", 1, [] {}, false, 0, {1}},
      {"two faces of one reference", 1, several, false, 1, {1, 3}},
      {"no face, the path free", 1, gone, false, 3, {}},
      {"no face, the path referred to", 1, gone, true, 4, {}},
  };
  for (const Case& c : cases) {
    c.before();
    with_branch();
    const int32_t path = point_path({solid, node}, {-6, 0, 0, 10, c.reference});
    if (c.referred) refer(path);
    traces().clear();
    int32_t code = -1, items = -1, status = -1;
    const int32_t tree = nid;
    EXPECT_EQ(sortpat(&solid, &tree, &path, &code, &items, &status), 0) << c.what;
    forget_current_tree();
    EXPECT_EQ(status, 0) << c.what;
    EXPECT_EQ(code, c.code) << c.what;
    V faces;
    for (int32_t k : c.faces) faces.push_back(model.id(face(k)));
    EXPECT_EQ(items != 0, !faces.empty()) << c.what;
    EXPECT_EQ(stack_values(items), faces) << c.what;
    if (items != 0) finpil(&items);
    if (faces.empty()) {
      int32_t newpath = -1;
      EXPECT_EQ(sorcpat(&solid, &tree, &path, &newpath, &status), 0) << c.what;
      forget_current_tree();
      EXPECT_EQ(status, 0) << c.what;
      EXPECT_EQ(newpath, 0) << c.what;
    }
    for (const auto& t : traces()) ADD_FAILURE() << c.what << ": " << t.first << " " << t.second;
    TearDown();
    SetUp();
  }
}

TEST_F(PathRoots, BranchesWithoutABlockAndFailingSteps) {
  // The block carries the key of another position: no solid is rebuilt,
  // nothing else happens.
  with_branch(5);
  const int32_t path = point_path({solid, node}, {-6, 0, 0, 10, 1});
  {
    const size_t before = elements();
    const Outcome o = both(path, nid);
    EXPECT_EQ((V{o.answer, o.status, o.newpath, o.tanswer, o.tstatus, o.code}), (V{0, 0, 0, 0, 0, 0}));
    EXPECT_FALSE(o.stack);
    EXPECT_EQ(elements(), before);
    EXPECT_TRUE(traces().empty());
  }
  // A failing step ends either root with 27 whatever the callee said.
  set_key(3);
  const int32_t other = model.element(255, 3);
  struct Case {
    const char* what;
    int32_t tree, path;
  } cases[] = {
      // Its label is 0, a position the history does not hold.
      {"a node the solid does not hold", model.id(other), path},
      {"no point path", nid, nid},
  };
  for (const Case& c : cases) {
    traces().clear();
    const Outcome o = both(c.path, c.tree);
    EXPECT_EQ((V{o.answer, o.status, o.newpath, o.tanswer, o.tstatus}), (V{1, 27, 0, 1, 27})) << c.what;
    EXPECT_FALSE(o.stack) << c.what;
    EXPECT_TRUE(traced(1027, "SORCPAT;")) << c.what;
    EXPECT_TRUE(traced(1027, "SORTPAT;")) << c.what;
  }
}

TEST_F(PathRoots, FacePathCarriedOverAndFoundAgain) {
  with_branch();
  const int32_t path = point_path({solid, node}, {-6, 0, 0, 10, 1});
  int32_t newpath = -1, status = -1;
  const int32_t tree = nid;
  EXPECT_EQ(sorcpat(&solid, &tree, &path, &newpath, &status), 0);
  forget_current_tree();
  EXPECT_EQ(status, 0);
  ASSERT_NE(newpath, 0);
  EXPECT_NE(newpath, path);
  // The new path stands on the rebuilt solid, through the cube's node,
  // and names face 1 by the node's own face reference; it is permanent,
  // its element stack being half as long as its reference stack.
  const kov::test::PathRead r = kov::test::read_path(newpath);
  int32_t rebuilt = 0, type = 0, subtype = 0, st = 0;
  ASSERT_EQ(r.path.size(), 2u);
  giucnz(&r.path[0], &rebuilt, &st);
  lectyp(&rebuilt, &type, &subtype);
  EXPECT_NE(rebuilt, solid);
  EXPECT_EQ(type, 17);
  EXPECT_EQ(r.path[1], nid);
  EXPECT_EQ(r.kind, -6);
  EXPECT_FALSE(r.temporary);
  int32_t kind = 0, index = 0;
  const int32_t one = 1;
  soscjf(&node, &one, &kind, &index, &st);
  EXPECT_EQ(r.refs, (V{0, 0, kind, index}));
  // Found again through the interface: the item of face 1 on the rebuilt
  // solid, whose block holds the cube's faces.
  const int32_t context = 0;
  int32_t items = 0;
  ASSERT_EQ(girkrs(&context, &newpath, &items, &st), 0) << st;
  EXPECT_EQ(stack_values(items), (V{6 + model.id(face(1))}));
  finpil(&items);
  EXPECT_TRUE(traces().empty());
}

TEST_F(PathRoots, CurvePathBetweenFacesWithoutACommonCurve) {
  // The generated cube's item table holds no curve between the opposite
  // faces 1 and 2: the curve search's code comes back, nothing is carried
  // over.
  with_branch();
  const int32_t path = point_path({solid, node, node}, {-249, 10, 0, 10, 1, 10, 2});
  const Outcome o = both(path, nid);
  EXPECT_EQ((V{o.answer, o.status, o.newpath, o.tanswer, o.tstatus, o.code}), (V{0, 0, 0, 0, 0, 3}));
  EXPECT_FALSE(o.stack);
  EXPECT_TRUE(traces().empty());
}

TEST_F(PathRoots, CurvePathBetweenAdjacentFacesCarriedOver) {
  // Faces 1 and 3 share an edge, which the cube's item table numbers: the
  // curve search finds it, and the path is carried over to the rebuilt
  // solid with its face references.
  with_branch();
  const int32_t path = point_path({solid, node, node}, {-249, 10, 0, 10, 1, 10, 3});
  const Outcome o = both(path, nid);
  EXPECT_EQ((V{o.answer, o.status, o.tanswer, o.tstatus, o.code}), (V{0, 0, 0, 0, 1}));
  const auto edges_of = [](int32_t f) {
    int32_t n = 0;
    lectp0(&f, &n);
    V edges(static_cast<std::size_t>(n));
    lectp1(&f, &n, edges.data());
    return edges;
  };
  V common;
  for (int32_t e : edges_of(face(1)))
    for (int32_t x : edges_of(face(3)))
      if (e == x) common.push_back(model.id(e));
  EXPECT_EQ(o.items, common);
  ASSERT_NE(o.newpath, 0);
  const kov::test::PathRead r = kov::test::read_path(o.newpath);
  ASSERT_EQ(r.path.size(), 3u);
  int32_t rebuilt = 0, type = 0, subtype = 0, st = 0;
  giucnz(&r.path[0], &rebuilt, &st);
  lectyp(&rebuilt, &type, &subtype);
  EXPECT_NE(rebuilt, solid);
  EXPECT_EQ(type, 17);
  EXPECT_EQ(r.kind, -249);
  EXPECT_EQ(r.refs, (V{10, 0, 10, 1, 10, 3}));
  EXPECT_TRUE(traces().empty());
}

}  // namespace
