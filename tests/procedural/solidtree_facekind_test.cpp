// The kind of the face a point path names, as the interface gives it.
#include <array>
#include <cmath>
#include <cstring>
#include <vector>

#include "kov/gmacer.h"
#include "kov/lxsyscomd.h"
#include "kovsolidtree.h"
#include "kovtopology.h"
#include "solidtree_paths_support.h"
#define KOV_TRACEHOOK_READER
#include "tracehook.h"
#undef KOV_TRACEHOOK_READER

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

// The dependency records of the point paths on a solid, read back.
struct Dependency {
  int32_t path, kind, first, second, ref[4], mark;
  bool operator==(const Dependency&) const = default;
};
std::vector<Dependency> dependencies(const int32_t* d) {
  std::vector<Dependency> out;
  for (int32_t k = 1; k <= d[3]; ++k) {
    int32_t w[10];
    std::memcpy(w, reinterpret_cast<unsigned char*>(dynar) + 40 * (static_cast<std::ptrdiff_t>(d[1]) + k - 1), 40);
    out.push_back({w[0], w[1], w[2], w[3], {w[4], w[5], w[6], w[7]}, w[8]});
  }
  return out;
}

TEST_F(Dependencies, RecordsOfThePathsOnASolid) {
  const int32_t copy = model.element(255, 20), cylinder = model.element(255, 7);
  auto number = [&](int32_t id) {
    int32_t e = 0, st = 0;
    giucnz(&id, &e, &st);
    return e;
  };
  const int32_t face = path({solid, prism}, {-5, 10, 1});
  // A second node asked for: the copy and the node it copies are passed
  // over, the node after them is recorded with the second reference.
  const int32_t through_copy = path({solid, copy, prism, cylinder}, {-3, 10, 1, 20, 2});
  const int32_t second = path({solid, prism, cylinder}, {-3, 10, 1, 20, 2});
  const int32_t level = path({solid, prism}, {-6, 0, 0, 10, 3});
  path({solid}, {-5, 10, 1});          // the solid alone: not concerned
  path({solid, sweep}, {-255});        // a kind the selector does not take
  const int32_t broken = path({solid, copy}, {-6, 0, 0, 10, 1});  // no node for its level
  const int32_t other = model.element(17);
  path({other, prism}, {-5, 10, 1});   // on another solid
  const int32_t marked = model.id(prism), one = 1;
  int32_t records[5] = {0, 0, 0, 0, -40}, status = -1;
  EXPECT_EQ(solpt1(&solid, &marked, &one, &one, dynar, records, &one, &status), 0);
  EXPECT_EQ(status, 0);
  const std::vector<Dependency> expected = {
      {number(face), -5, prism, 0, {10, 1, 0, 0}, 1},
      {number(through_copy), -3, copy, cylinder, {10, 1, 20, 2}, 0},
      {number(second), -3, prism, cylinder, {10, 1, 20, 2}, 1},
      {number(level), -6, prism, 0, {10, 3, 0, 0}, 1},
  };
  EXPECT_EQ(dependencies(records), expected);
  // Mode 1 passes the path that no longer evaluates over and keeps it;
  // another mode erases it, having no dependants, and continues the table.
  EXPECT_NE(number(broken), 0);
  const int32_t zero = 0;
  EXPECT_EQ(solpt1(&solid, &marked, &one, &one, dynar, records, &zero, &status), 0);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(records[3], 8);
  int32_t e = 0, st = 0;
  EXPECT_EQ(giucnz(&broken, &e, &st), 1) << "erased";
  // A solid no point path depends on adds nothing.
  const int32_t lone = model.element(17);
  EXPECT_EQ(solpt1(&lone, &marked, &one, &one, dynar, records, &one, &status), 0);
  EXPECT_EQ(records[3], 8);
  detes(&records[0]);
}

TEST_F(Dependencies, TriplesOfAPathByKind) {
  const int32_t move = model.element(28);
  int32_t nodes[5] = {0, 0, 0, 0, -12}, levels[5] = {0, 0, 0, 0, -12};
  auto triples = [&](const int32_t* d) {
    std::vector<std::vector<int32_t>> out;
    for (int32_t k = 1; k <= d[3]; ++k) {
      const int32_t* t = reinterpret_cast<const int32_t*>(reinterpret_cast<unsigned char*>(dynar) +
                                                          12 * (static_cast<std::ptrdiff_t>(d[1]) + k - 1));
      out.push_back({t[0], t[1], t[2]});
    }
    return out;
  };
  struct Case {
    int32_t selector, id;
    uint8_t concerned;
    std::vector<std::vector<int32_t>> nodes, levels;
  } cases[] = {
      {1, path({solid, prism}, {-5, 10, 1}), 0xFF, {{prism, 10, 1}}, {}},
      {1, path({solid, prism}, {-255}), 0, {}, {}},
      {0, path({solid, prism, sweep}, {-255}), 0xFF, {{prism, 0, 0}}, {}},
      // Every entry after the first is a level of its own.
      {1, path({solid, move, prism}, {-16, 10, 1}), 0xFF, {{prism, 10, 1}}, {{move, 0, 0}, {prism, 0, 0}}},
      // A -6 path cut to its first level: its node with the first pair.
      {1, path({solid, prism, sweep}, {-6, 0, 0, 10, 1}), 0xFF, {{prism, 10, 1}}, {}},
  };
  for (const Case& c : cases) {
    int32_t kind = 0, status = -1;
    uint8_t concerned = 7;
    EXPECT_EQ(solep0(&c.selector, &c.id, &kind, &concerned, dynar, nodes, dynar, levels, &status), 0);
    EXPECT_EQ(status, 0) << kind;
    EXPECT_EQ(concerned, c.concerned) << kind;
    EXPECT_EQ(triples(nodes), c.nodes) << kind;
    EXPECT_EQ(triples(levels), c.levels) << kind;
  }
  for (int32_t* d : {nodes, levels})
    if (d[0] != 0) detes(&d[0]);
}

TEST_F(Dependencies, LowestCharacteristicPoint) {
  // Finite ends for the lines' characteristic points.
  model.tolerance_set({1e-6, 1e-6, 1e6, 1e-12, 1e-9});
  struct Case {
    std::vector<std::array<double, 6>> lines;  // start point, direction; each 2 long
    kov::fx::Vec3 lowest;
  } cases[] = {
      // The second line's start is lower in all three: it is taken.
      {{{6, 6, 6, 1, 0, 0}, {5, 5, 5, 0, 0, 1}}, {5, 5, 5}},
      // Lower in z and x only: the first point stays.
      {{{2, 2, 2, 1, 0, 0}, {1, 7, 1, 0, 1, 0}}, {2, 2, 2}},
      // The first line's end is lower in all three (equal in two).
      {{{3, 3, 3, 0, 0, -1}, {4, 4, 4, 1, 0, 0}}, {3, 3, 1}},
  };
  for (const Case& c : cases) {
    std::vector<Son> sons;
    for (const auto& l : c.lines) sons.push_back({model.line({l[0], l[1], l[2]}, {l[3], l[4], l[5]}, 0.0, 2.0)});
    const int32_t owner = model.element(255, 4);
    for (const Son& s : sons) {
      const int32_t n = 1, code = 0;
      int32_t first = 0, count = 0, st = 0;
      ajopar(&owner, &n, &code, &s.element, &first, &count, &st);
    }
    const int32_t id = model.id(owner);
    const size_t before = kov::cdb::table().size();
    int32_t point = 0, status = -1;
    EXPECT_EQ(sovou2(&id, &point, &status), 0);
    ASSERT_EQ(status, 0);
    int32_t p = 0, st = 0;
    ASSERT_EQ(giucnz(&point, &p, &st), 0);
    const double* xyz = model.record(p, 2);
    EXPECT_EQ((kov::fx::Vec3{xyz[0], xyz[1], xyz[2]}), c.lowest);
    mbueff(&p, &st);
    EXPECT_LE(kov::cdb::table().size(), before + 1) << "the characteristic points erased";
  }
  // No reference point to start from: an unknown element, an element
  // without parameters, a first parameter without characteristic points
  // (a point path). No point is made.
  const int32_t bare = model.element(255, 4);
  const int32_t pathed = model.element(255, 4);
  {
    const int32_t n = 1, code = 0, named = path({solid, prism}, {-5, 10, 1});
    int32_t first = 0, count = 0, st = 0, element = 0;
    giucnz(&named, &element, &st);
    ajopar(&pathed, &n, &code, &element, &first, &count, &st);
  }
  // The trace carries status + 10000 x step.
  struct Refusal {
    const char* what;
    int32_t id, status, step;
  } refusals[] = {{"unknown", 987654, 27, 2}, {"no parameter", model.id(bare), 27, 3},
                  {"no first point", model.id(pathed), 344, 5}};
  for (const Refusal& r : refusals) {
    const size_t before = kov::cdb::table().size();
    kov::test::traces().clear();
    int32_t point = -1, status = 0;
    EXPECT_EQ(sovou2(&r.id, &point, &status), 1) << r.what;
    EXPECT_EQ(status, r.status) << r.what;
    EXPECT_EQ(point, 0) << r.what;
    EXPECT_TRUE(kov::test::traced(r.status + 10000 * r.step, "SOVOU2 ;")) << r.what << kov::test::trace_dump();
    EXPECT_LE(kov::cdb::table().size(), before + 1) << r.what << ": no point left, only the call's number";
  }
}

class Limits : public FaceKind {
 protected:
  void SetUp() override {
    FaceKind::SetUp();
    model.tolerance_set({1e-6, 1e-6, 1e6, 1e-12, 1e-9});
  }
  // A plane z = h.
  int32_t level(double h) { return model.plane({0, 0, h}, {1, 0, 0}, {0, 1, 0}); }
  int32_t vertical(double x) { return model.plane({x, 0, 0}, {0, 1, 0}, {0, 0, 1}); }
  // A prism along z between z = 0 and z = 1 over a profile line, or a
  // cylinder from (0, 0, 0) to (0, 0, 1).
  int32_t primitive(int32_t kind) {
    if (kind == 7) {
      kov::test::Words r;
      r.reals(7, {0, 0, 0, 0, 0, 1});
      return model.element(255, 7, {Rec{14, r}});
    }
    kov::test::Words r;
    r.reals(4, {0, 0, 1}).reals(7, {0, 0, 1, 0, 0, 0, 1, -1});
    const int32_t profile = model.line({0.5, 0.5, 0}, {1, 0, 0}, 0.0, 1.0);
    return model.tree(255, 4, {{profile}}, {Rec{14, r}});
  }
  // A limit node of kind k over two items, each a point path on the
  // primitive naming its face of the item's index, limited by one element;
  // placed by the placement given (twelve reals), if any.
  int32_t limit_node(int32_t k, int32_t node, int32_t first, int32_t second,
                     const kov::test::Words* placement = nullptr) {
    const int32_t host = model.element(17);
    kov::test::Words r;
    r.half(3, 1, k).half(3, 4, 2);
    r.half(5, 1, 2).half(5, 3, 1).half(5, 4, 1);
    r.half(7, 1, 2).half(7, 3, 1).half(7, 4, 1).real(8, 0.0);
    auto number = [&](int32_t id) {
      int32_t e = 0, st = 0;
      giucnz(&id, &e, &st);
      return e;
    };
    const int32_t one = number(path({host, node}, {-5, 10, 1})), two = number(path({host, node}, {-5, 10, 2}));
    if (placement != nullptr) return model.tree(255, 36, {{one}, {first}, {two}, {second}}, {Rec{14, r}, Rec{2, *placement}});
    return model.tree(255, 36, {{one}, {first}, {two}, {second}}, {Rec{14, r}});
  }
  std::vector<double> description(int32_t node, int from, int to) {
    const double* r = model.record(node, 14);
    return std::vector<double>(r + from - 1, r + to);
  }
};

TEST_F(Limits, PrismLimitsFromTheAxisIntersections) {
  const int32_t prism = primitive(4);
  const int32_t limit = limit_node(1, prism, level(-0.5), level(2.0));
  const int32_t three = 3;
  int32_t status = -1;
  EXPECT_EQ(sovoun(&three, &limit, &status), 0);
  EXPECT_EQ(status, 0);
  // The two limit planes now pass through the axis at z = -0.5 and z = 2,
  // still across the axis.
  const std::vector<double> e = description(prism, 7, 14);
  for (int end = 0; end < 2; ++end) {
    const double* q = &e[4 * static_cast<size_t>(end)];
    const double z = end == 0 ? -0.5 : 2.0;
    EXPECT_NEAR(q[0], 0, 1e-12);
    EXPECT_NEAR(q[1], 0, 1e-12);
    EXPECT_NEAR(std::fabs(q[2]), 1, 1e-12);
    EXPECT_NEAR(q[2] * z + q[3], 0, 1e-12) << end;
  }
}

// One limit item of a prism: an intersection whose value on the second
// limit plane (its equation as read, z - 1) is within word 2 of the
// tolerance set (0.3) moves the far end onto the near one and exchanges
// the planes. The plane z = 0.8 (value -0.2) does; the nearer z = 0.25
// (value -0.75) does not, though it lies within 0.3 of the plane z = 0
// that the exchange made second: the prism then runs from z = 0.25 to
// z = 0.
TEST_F(Limits, OneItemGoesByTheSecondPlaneAsRead) {
  model.tolerance_set({1e-6, 0.3, 1e6, 1e-12, 1e-9});
  const int32_t prism = primitive(4);
  const int32_t host = model.element(17);
  auto number = [&](int32_t id) {
    int32_t e = 0, st = 0;
    giucnz(&id, &e, &st);
    return e;
  };
  kov::test::Words r;
  r.half(3, 1, 1).half(3, 4, 1);
  r.half(5, 1, 2).half(5, 3, 1).half(5, 4, 2).real(6, 0.0);
  const int32_t primary = number(path({host, prism}, {-5, 10, 1}));
  const int32_t limit = model.tree(255, 36, {{primary}, {level(0.8)}, {level(0.25)}}, {Rec{14, r}});
  const int32_t three = 3;
  int32_t status = -1;
  ASSERT_EQ(sovoun(&three, &limit, &status), 0);
  EXPECT_EQ(status, 0);
  const std::vector<double> e = description(prism, 7, 14);
  for (int end = 0; end < 2; ++end) {
    const double* q = &e[4 * static_cast<size_t>(end)];
    const double z = end == 0 ? 0.25 : 0.0;
    EXPECT_NEAR(std::fabs(q[2]), 1, 1e-12) << end;
    EXPECT_NEAR(q[2] * z + q[3], 0, 1e-12) << "end " << end << " at z = " << -q[3] / q[2];
  }
}

TEST_F(Limits, CylinderEndsAndWhatIsLeftAlone) {
  const int32_t cylinder = primitive(7);
  const int32_t three = 3;
  int32_t status = -1;
  const int32_t limit = limit_node(2, cylinder, level(-1.0), level(3.0));
  EXPECT_EQ(sovoun(&three, &limit, &status), 0);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(description(cylinder, 7, 12), (std::vector<double>{0, 0, -1, 0, 0, 3}));
  // Limit kinds 3, 5 and 6 change nothing.
  for (int32_t k : {3, 5, 6}) {
    const int32_t other = primitive(7);
    const int32_t idle = limit_node(k, other, level(-1.0), level(3.0));
    EXPECT_EQ(sovoun(&three, &idle, &status), 0);
    EXPECT_EQ(description(other, 7, 12), (std::vector<double>{0, 0, 0, 0, 0, 1})) << k;
  }
  // Limiting planes the axis never meets: 186, the record kept, for a
  // cylinder at once and for a prism after its two recovery passes.
  for (int32_t kind : {7, 4}) {
    const int32_t node = primitive(kind);
    const std::vector<double> before = description(node, 1, kind == 7 ? 12 : 14);
    const int32_t missed = limit_node(1, node, vertical(5.0), vertical(6.0));
    EXPECT_EQ(sovoun(&three, &missed, &status), 1);
    EXPECT_EQ(status, 186) << kind;
    EXPECT_EQ(description(node, 1, kind == 7 ? 12 : 14), before) << kind;
  }
  // A limiting element that is no plane, surface, face, skin or point path.
  const int32_t odd = limit_node(1, primitive(7), model.point({0, 0, 0}), level(1.0));
  EXPECT_EQ(sovoun(&three, &odd, &status), 1);
  EXPECT_EQ(status, 186);
  // A primitive of another kind.
  const int32_t sphere = model.element(255, 5);
  const int32_t wrong = limit_node(1, sphere, level(0.0), level(1.0));
  EXPECT_EQ(sovoun(&three, &wrong, &status), 1);
  EXPECT_EQ(status, 27);
}

TEST_F(Limits, CurvedLimitsOfACylinder) {
  const double identity[12] = {1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0};
  const int32_t fixed = 1;
  int32_t st = 0;
  // A sphere of radius 2 about the origin, a cylinder of radius 0.5 along
  // x through (0, 0, -1), a cone about the same axis.
  int32_t ball = 0, tube = 0, cone = 0;
  const double centre[3] = {0, 0, 0}, axes[6] = {0, 0, 1, 1, 0, 0}, radius = 2, longitudes[2] = {0, 6.283185307179586},
               polar[2] = {0, 3.141592653589793};
  ASSERT_EQ(prssph(identity, &fixed, centre, axes, &radius, longitudes, polar, &ball, &st), 0);
  const double centres[6] = {-5, 0, -1, 5, 0, -1}, reference[3] = {0, 0, 1}, radii[2] = {0.5, 0.5},
               cone_radii[2] = {0.5, 1.5}, angles[2] = {0, 6.283185307179586};
  ASSERT_EQ(prscon(identity, &fixed, centres, reference, radii, angles, &tube, &st), 0);
  ASSERT_EQ(prscon(identity, &fixed, centres, reference, cone_radii, angles, &cone, &st), 0);
  // The top face (z = 1) of a cube.
  const kov::fx::Solid cube = model.cube();
  int32_t top = 0;
  for (int32_t f : cube.faces) {
    int32_t support = 0, kind = 0;
    recfon(&f, &support, &kind);
    const double* frame = model.record(support, 2);
    if (kind == 4 && frame[6] == 1.0 && frame[1] * frame[5] - frame[4] * frame[2] != 0) top = f;
  }
  ASSERT_NE(top, 0);
  const int32_t three = 3;
  struct Case {
    const char* what;
    int32_t first, second;
    std::vector<double> ends;
  } cases[] = {
      // The axis meets the sphere at z = -2 and z = 2: the cut nearest the
      // middle of the current extent (z = 0.5) is kept.
      {"sphere and plane", ball, level(3.0), {0, 0, 2, 0, 0, 3}},
      // The cylinder at z = -0.5 and z = -1.5; the face through its plane.
      {"cylinder and face", tube, top, {0, 0, -0.5, 0, 0, 1}},
      {"plane and sphere", level(-3.0), ball, {0, 0, -3, 0, 0, 2}},
  };
  for (const Case& c : cases) {
    const int32_t cylinder = primitive(7);
    const int32_t limit = limit_node(1, cylinder, c.first, c.second);
    int32_t status = -1;
    EXPECT_EQ(sovoun(&three, &limit, &status), 0) << c.what;
    EXPECT_EQ(status, 0) << c.what;
    const std::vector<double> ends = description(cylinder, 7, 12);
    for (int k = 0; k < 6; ++k) EXPECT_NEAR(ends[static_cast<size_t>(k)], c.ends[static_cast<size_t>(k)], 1e-12) << c.what;
  }
  // Under a placement of the limit node (a move by (0, 0, 1)) the limiting
  // elements are taken moved: the sphere about (0, 0, 1) is met at z = -1
  // and z = 3, z = -1 nearest the middle (z = 0.5); the planes lie at
  // z = 4 and z = -2.
  {
    kov::test::Words moved;
    moved.reals(1, {1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 1});
    struct Placed {
      const char* what;
      int32_t first, second;
      std::vector<double> ends;
    } placed[] = {
        {"moved sphere and plane", ball, level(3.0), {0, 0, -1, 0, 0, 4}},
        {"moved plane and sphere", level(-3.0), ball, {0, 0, -2, 0, 0, -1}},
    };
    for (const Placed& c : placed) {
      const int32_t cylinder = primitive(7);
      const int32_t limit = limit_node(1, cylinder, c.first, c.second, &moved);
      int32_t status = -1;
      EXPECT_EQ(sovoun(&three, &limit, &status), 0) << c.what;
      EXPECT_EQ(status, 0) << c.what;
      const std::vector<double> ends = description(cylinder, 7, 12);
      for (int k = 0; k < 6; ++k)
        EXPECT_NEAR(ends[static_cast<size_t>(k)], c.ends[static_cast<size_t>(k)], 1e-12) << c.what;
    }
  }
  // A cone is no form the host cuts: refused, the record kept.
  const int32_t cylinder = primitive(7);
  const int32_t limit = limit_node(1, cylinder, cone, level(3.0));
  int32_t status = 0;
  EXPECT_EQ(sovoun(&three, &limit, &status), 1);
  EXPECT_EQ(status, 3999);
  EXPECT_EQ(description(cylinder, 7, 12), (std::vector<double>{0, 0, 0, 0, 0, 1}));
}

TEST_F(Limits, SweepPathsRepointed) {
  const int32_t three = 3;
  int32_t status = -1;
  // Each item's primary path names the face of its own index: nothing to
  // re-point, and the last item is not visited.
  const int32_t limit = limit_node(1, sweep, level(0.0), level(1.0));
  int32_t before = 0, after = 0;
  const int32_t one = 1;
  lecpa2(&limit, &one, &before);
  EXPECT_EQ(sovoun(&three, &limit, &status), 0);
  EXPECT_EQ(status, 0);
  lecpa2(&limit, &one, &after);
  EXPECT_EQ(after, before);
  const int32_t count = 1;
  EXPECT_EQ(sovosw(&limit, &count, &status), 0);
}

}  // namespace

namespace {

// The creation callbacks of the driver tests: one that fails (the status
// it gives is what the driver answers after the data check) and one that
// makes nothing, as for an operation node.
int32_t driver_calls = 0;
int32_t failing_creation(const int32_t*, const double*, kov_visual_callback, int32_t* result, int32_t* auxiliary,
                         const int32_t*, int32_t* status) {
  ++driver_calls;
  *result = *auxiliary = 0;
  *status = 99;
  return 1;
}
int32_t empty_creation(const int32_t*, const double*, kov_visual_callback, int32_t* result, int32_t* auxiliary,
                       const int32_t*, int32_t* status) {
  ++driver_calls;
  *result = *auxiliary = *status = 0;
  return 0;
}

// The generation driver regenerates the limits of a prism whose polyhedral
// solid holds a limit node after it, before it checks the data and calls
// the creation callback, when bit 0 of the option word is clear; with the
// bit set the prism is left as it is. A prism that no solid holds is
// refused with 27 at step 18.
TEST_F(Limits, DriverRegeneratesThePrismsLimitsFirstUnlessTheOptionSaysNot) {
  for (const int32_t option : {0, -1}) {
    SCOPED_TRACE(option);
    kov::test::Words r;
    r.reals(4, {0, 0, 1}).reals(7, {0, 0, 1, 0, 0, 0, 1, -1}).reals(15, {0, 0, 1});
    const int32_t profile = model.line({0.5, 0.5, 0}, {1, 0, 0}, 0.0, 1.0);
    const int32_t prism = model.tree(255, 4, {{profile}}, {Rec{14, r}});
    const int32_t limit = limit_node(1, prism, level(-0.5), level(2.0));
    model.tree(17, 0, {Son{prism, 6}, Son{limit, 6}});
    const std::vector<double> before = description(prism, 7, 14);
    driver_calls = 0;
    int32_t result = -1, status = 0;
    EXPECT_EQ(sogenr(&prism, failing_creation, &option, &result, &status), 1);
    EXPECT_EQ(status, 99);
    EXPECT_EQ(driver_calls, 1);
    const std::vector<double> e = description(prism, 7, 14);
    if (option == -1) {
      EXPECT_EQ(e, before);
      continue;
    }
    for (int end = 0; end < 2; ++end) {
      const double* q = &e[4 * static_cast<size_t>(end)];
      EXPECT_NEAR(q[2] * (end == 0 ? -0.5 : 2.0) + q[3], 0, 1e-12) << end;
    }
  }
  const int32_t alone = model.element(255, 4, {Rec{14, std::vector<double>(17, 0.0)}});
  const int32_t option = 0;
  int32_t result = -1, status = 0;
  driver_calls = 0;
  kov::test::traces().clear();
  EXPECT_EQ(sogenr(&alone, failing_creation, &option, &result, &status), 1);
  EXPECT_EQ(status, 27);
  EXPECT_EQ(driver_calls, 0);
  EXPECT_TRUE(kov::test::traced(27 + 18000, "SOGENR  ")) << kov::test::trace_dump();
}

// An operation node (a draft here) is its own result: the callback runs and
// nothing is defined.
TEST_F(Limits, DriverTakesAnOperationNodeAsItsOwnResult) {
  const int32_t draft = model.element(255, 28, {Rec{14, std::vector<double>(3, 0.0)}});
  const std::size_t elements = kov::cdb::table().size();
  const int32_t option = -1;
  int32_t result = 0, status = -1;
  driver_calls = 0;
  EXPECT_EQ(sogenr(&draft, empty_creation, &option, &result, &status), 0);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(result, draft);
  EXPECT_EQ(driver_calls, 1);
  EXPECT_EQ(kov::cdb::table().size(), elements);
}

}  // namespace
