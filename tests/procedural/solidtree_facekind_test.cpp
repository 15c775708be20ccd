// The kind of the face a point path names, as the interface gives it.
#include <vector>

#include "kov/gmacer.h"
#include "kovsolidtree.h"
#include "solidtree_paths_support.h"

namespace {

using kov::fx::Rec;
using kov::fx::Son;

class FaceKind : public kov::test::NodeTest {
 protected:
  void SetUp() override {
    NodeTest::SetUp();
    solid = model.element(17);
    prism = model.element(255, 4);
    sweep = model.element(255, 24);
    import = model.element(255, 46);
  }
  // A point path over these elements, with its path kind and reference
  // stack.
  int32_t path(std::initializer_list<int32_t> elements, std::initializer_list<int32_t> record) {
    return point_path(elements, record);
  }
  int32_t solid = 0, prism = 0, sweep = 0, import = 0;
};

TEST_F(FaceKind, StoredReferenceKind) {
  struct Case {
    int32_t id, kind;
  } cases[] = {
      {path({solid, prism}, {-5, 10, 3}), 10},
      {path({solid, sweep}, {-5, 21, 1}), 10},
      {path({solid, import}, {-5, 21, 1}), 22},
      {path({solid, prism}, {-5, 21, 1}), 21},
      // The first level of a path of kind -6: its first face reference.
      {path({solid, prism, sweep}, {-6, 0, 0, 12, 4}), 12},
  };
  const int32_t context = 0, one = 1, three = 3;
  for (const Case& c : cases) {
    int32_t kind = -1, status = -1;
    EXPECT_EQ(girfty(&context, &c.id, &one, &kind, &status), 0);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(kind, c.kind);
    EXPECT_EQ(girfty(&context, &c.id, &three, &kind, &status), 0) << "another mode does nothing";
    EXPECT_EQ(kind, 0);
  }
  // A path without parameters names no face.
  const int32_t bare = path({}, {-5});
  int32_t kind = -1, status = -1;
  EXPECT_EQ(girfty(&context, &bare, &one, &kind, &status), 0);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(kind, 0);
}

TEST_F(FaceKind, Refusals) {
  const int32_t context = 0, one = 1, two = 2;
  const int32_t other_kind = path({solid, prism}, {-249, 0, 0, 10, 1});
  const int32_t no_path = model.id(prism);
  struct Case {
    int32_t id, mode, status, params;
  } cases[] = {{other_kind, 1, 27, 3}, {no_path, 1, 27, 3}};
  for (const Case& c : cases) {
    int32_t kind = -1, status = 0;
    girfty(&context, &c.id, &c.mode, &kind, &status);
    EXPECT_EQ(status, c.status);
    EXPECT_EQ(kov::gm::get(kov::gm::kIntCount), c.params);
    EXPECT_EQ(kov::gm::get(kov::gm::kIntFirst), c.id);
    EXPECT_EQ(kind, 0);
  }
  // A path kind -6 whose levels name no significant node.
  const int32_t no_level = path({solid}, {-6, 0, 0, 12, 4});
  int32_t kind = -1, status = 0;
  girfty(&context, &no_level, &one, &kind, &status);
  EXPECT_EQ(status, 3999);
  EXPECT_EQ(kov::gm::get(kov::gm::kErrorWord), 27);
  // A solid not in exact form holds no face to evaluate: kind 0.
  const int32_t evaluated = path({solid, prism}, {-5, 10, 1});
  status = -1;
  EXPECT_EQ(girfty(&context, &evaluated, &two, &kind, &status), 0);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(kind, 0);
}

}  // namespace

namespace {

class Dependencies : public FaceKind {};

TEST_F(Dependencies, SolidAndNodeOfAPath) {
  const int32_t before = model.element(5);
  struct Case {
    int32_t id, mode, solid, next, status;
  } cases[] = {
      {path({before, solid, prism}, {-5, 10, 1}), 2, solid, prism, 0},
      {path({before, solid, prism}, {-5, 10, 1}), 1, 0, 0, 27},   // kind -5 refuses mode 1
      {path({solid, prism}, {-6, 0, 0, 10, 1}), 4, solid, prism, 0},
      {path({solid, prism}, {-6, 0, 0, 10, 1}), 2, 0, 0, 27},
      {path({solid, prism}, {-249, 0, 0, 10, 1}), 4, solid, 0, 0},
      {path({solid}, {-5, 10, 1}), 2, solid, 0, 0},
      {path({before, prism}, {-5, 10, 1}), 2, 0, 0, 27},          // no polyhedral entry
      {path({before, solid, prism}, {-255}), -3, 0, 0, 27},       // mode -3 wants the solid first
  };
  for (const Case& c : cases) {
    int32_t s = -1, n = -1, status = -1;
    EXPECT_EQ(sopasf(&c.id, &c.mode, &s, &n, &status), c.status ? 1 : 0);
    EXPECT_EQ(status, c.status) << c.mode;
    EXPECT_EQ(s, c.solid) << c.mode;
    EXPECT_EQ(n, c.next) << c.mode;
  }
  const int32_t stored = path({solid, prism}, {-255}), minus3 = -3;
  int32_t s = 0, n = 0, status = 0;
  EXPECT_EQ(sopasf(&stored, &minus3, &s, &n, &status), 0);
  EXPECT_EQ(n, model.id(prism)) << "mode -3 gives the node as stored";
}

TEST_F(Dependencies, ParameterRecordOfAPath) {
  auto marked = [&](std::initializer_list<int32_t> firsts, int sons) {
    kov::test::Words w;
    size_t at = 2;
    for (int32_t f : firsts) w.half(at++, 1, f);
    const int32_t p = model.element(36, 0, {Rec{190, w}});
    for (int i = 0; i < sons; ++i) {
      const int32_t n = 1, code = 0, e = prism;
      int32_t first = 0, count = 0, st = 0;
      ajopar(&p, &n, &code, &e, &first, &count, &st);
    }
    return model.id(p);
  };
  struct Case {
    int32_t id, status;
  } cases[] = {{marked({1, 1}, 2), 0}, {marked({1, 1, 1}, 2), -27}, {marked({1, 0, 1}, 2), -27},
               {marked({1}, 2), -27}};
  for (const Case& c : cases) {
    int32_t status = 5;
    EXPECT_EQ(sodure(&c.id, &status), 0);
    EXPECT_EQ(status, c.status);
  }
  const int32_t bare = model.id(model.element(36));
  int32_t status = 0;
  EXPECT_EQ(sodure(&bare, &status), 1);
  EXPECT_EQ(status, 202);
}

}  // namespace
