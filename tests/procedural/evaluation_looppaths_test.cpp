// Loop paths made for stack pairs and reused, the point paths of the stacks
// of a solid path, and the point paths the origin list of a face hands
// back.
#include <array>
#include <cstddef>
#include <vector>

#include "kov/lxsyscomd.h"
#include "evaluation_cube.h"
#include "evaluation_paths.h"
#include "kovevaluation.h"
#include "kovlxgutil.h"
#include "kovmaths_tables.h"
#include "tracehook.h"

namespace {

using kov::fx::Rec;
using kov::test::list_of;
using kov::test::make_stack;
using kov::test::stack_values;
using kov::test::traced;
using kov::test::traces;
using kov::test::Words;

unsigned char* slot(void* base, const int32_t* d, int32_t k, int32_t bytes) {
  return static_cast<unsigned char*>(base) + bytes * (static_cast<std::ptrdiff_t>(d[1]) + k - 2);
}

// A work table of `data`: 4-byte values, or 8-byte entries of two values.
struct Table {
  int32_t d[5] = {0, 1, 0, 0, 2};
  Table(std::vector<int32_t> values) { fill(values, 4); }
  Table(std::vector<std::array<int32_t, 2>> entries) {
    d[4] = 3;
    std::vector<int32_t> flat;
    for (const auto& e : entries) flat.insert(flat.end(), e.begin(), e.end());
    fill(flat, 8);
  }
  ~Table() {
    if (d[0] != 0) detes(&d[0]);
  }
  void fill(const std::vector<int32_t>& values, int32_t bytes) {
    int32_t n = static_cast<int32_t>(values.size()) * 4 / bytes, st = 0;
    const int32_t spare = 0;
    if (n < 1) n = 1;
    soral2(data, d, &n, &spare, &st);
    d[3] = static_cast<int32_t>(values.size()) * 4 / bytes;
    for (std::size_t k = 0; k < values.size(); ++k)
      kov::store<int32_t>(slot(data, d, 1, bytes), 4 * k, values[k]);
  }
};

using Read = kov::test::PathRead;
Read read(int32_t id) {
  Read r = kov::test::read_path(id);
  // The host keeps the reference words in whole 8-byte units: an even
  // count reads back with one zero word more.
  if (r.refs.size() % 2 == 1 && r.refs.back() == 0) r.refs.pop_back();
  return r;
}

class LoopPaths : public kov::test::PathTest {
 protected:
  void SetUp() override {
    PathTest::SetUp();
    take_solid(unit_cube());
    traces().clear();
  }
  void TearDown() override {
    if (od[0] != 0) detes(&od[0]);
    PathTest::TearDown();
  }
  // The two stacks of a path as the host reads them back, as pairs come
  // to the loop paths; the fixture frees them.
  std::array<int32_t, 2> stacks_of(int32_t path) {
    int32_t ps = 0, rs = 0, kind = 0, st = 0;
    const int32_t one = 1;
    EXPECT_EQ(solepa(&path, &one, &ps, &rs, &kind, &st), 0);
    stacks.push_back(ps);
    stacks.push_back(rs);
    return {ps, rs};
  }
  // sopass (or sopas1) on the pairs (path stack, reference stack): the
  // identifiers in od.
  std::vector<int32_t> pass(const std::vector<int32_t>& handles, int32_t mode, int32_t klass, bool own = false) {
    Table pairs(handles);
    const int32_t spare = 0;
    status = -1;
    if (own) {
      EXPECT_EQ(sopas1(data, pairs.d, &mode, &spare, data, od, &status), 0);
    } else {
      EXPECT_EQ(sopass(data, pairs.d, &mode, &spare, &klass, data, od, &status), 0);
    }
    return list_of(data, od);
  }
  int32_t od[5] = {0, 1, 0, 0, 2};
};

TEST_F(LoopPaths, PairsGetPathsThatReadBackAndEqualPathsAreReused) {
  const std::vector<int32_t> first = pass({stack({sid, nid}), stack({10, 1}), stack({sid, nid, nid}), stack({10, 2})}, 0, 1);
  ASSERT_EQ(status, 0);
  ASSERT_EQ(first.size(), 2u);
  EXPECT_EQ(od[4], 2);
  EXPECT_NE(od[0], 0);
  // Two entries on the path stack: permanent; three: temporary.
  EXPECT_EQ(read(first[0]), (Read{{sid, nid}, {10, 1}, -5, false}));
  EXPECT_EQ(read(first[1]), (Read{{sid, nid, nid}, {10, 2}, -5, true}));
  // The stacks of both paths read back, and a new pair, with the last
  // result still held: both paths are found at the solid, the held table
  // is given back.
  const int32_t held = kov::test::NodeTest::tables();
  const auto p1 = stacks_of(first[1]), p0 = stacks_of(first[0]);
  const std::vector<int32_t> again = pass({p1[0], p1[1], p0[0], p0[1], stack({sid, nid}), stack({10, 3})}, 0, 1);
  ASSERT_EQ(status, 0);
  ASSERT_EQ(again.size(), 3u);
  EXPECT_EQ(again[0], first[1]);
  EXPECT_EQ(again[1], first[0]);
  EXPECT_NE(again[2], first[0]);
  EXPECT_EQ(read(again[2]), (Read{{sid, nid}, {10, 3}, -5, false}));
  EXPECT_EQ(kov::test::NodeTest::tables(), held);
  EXPECT_TRUE(traces().empty());
}

TEST_F(LoopPaths, ModeAndClassDecideTheSearchAndThePathsMade) {
  const std::vector<int32_t> made = pass({stack({sid, nid}), stack({10, 1})}, 0, 1);
  ASSERT_EQ(made.size(), 1u);
  const int32_t existing = made[0];
  struct Case {
    const char* what;
    int32_t mode, klass;
    bool two_pairs, reused, temporary;
  } cases[] = {
      {"mode 0 searches", 0, 1, false, true, false},
      {"mode 1 searches, makes temporary paths", 1, 1, false, true, true},
      {"mode 2, one pair: no search, permanent", 2, 1, false, false, false},
      {"mode 2, two pairs: search", 2, 1, true, true, false},
      {"mode 3: no search, temporary", 3, 1, false, false, true},
      {"class 65: no search, temporary", 0, 65, false, false, true},
      {"class 65 over mode 2 with two pairs", 2, 65, true, false, true},
  };
  for (const Case& c : cases) {
    const auto equal = stacks_of(existing);
    std::vector<int32_t> handles{equal[0], equal[1]};
    if (c.two_pairs) handles.insert(handles.end(), {stack({sid, nid, nid}), stack({10, 4})});
    const std::vector<int32_t> got = pass(handles, c.mode, c.klass);
    ASSERT_EQ(status, 0) << c.what;
    ASSERT_EQ(got.size(), handles.size() / 2) << c.what;
    EXPECT_EQ(got[0] == existing, c.reused) << c.what;
    if (!c.reused) {
      EXPECT_EQ(read(got[0]), (Read{{sid, nid}, {10, 1}, -5, c.temporary})) << c.what;
    }
  }
}

TEST_F(LoopPaths, OnlySopas1ReusesThePathsItMadeInTheCall) {
  // Equal pairs under other handles, without search of earlier paths.
  const std::vector<int32_t> plain =
      pass({stack({sid, nid, nid}), stack({10, 5}), stack({sid, nid, nid}), stack({10, 5})}, 3, 1);
  ASSERT_EQ(plain.size(), 2u);
  EXPECT_NE(plain[0], plain[1]);
  const std::vector<int32_t> own =
      pass({stack({sid, nid, nid}), stack({10, 6}), stack({sid, nid, nid}), stack({10, 6})}, 3, 1, true);
  ASSERT_EQ(status, 0);
  ASSERT_EQ(own.size(), 2u);
  EXPECT_EQ(own[0], own[1]);
  EXPECT_EQ(read(own[0]), (Read{{sid, nid, nid}, {10, 6}, -5, true}));
  // sopas1 searches too, with class 1: the path just made is found, and
  // a new one of two entries is permanent.
  const auto made = stacks_of(own[0]);
  const std::vector<int32_t> searched =
      pass({made[0], made[1], stack({sid, nid}), stack({10, 6}), stack({sid, nid}), stack({10, 6})}, 0, 1, true);
  ASSERT_EQ(searched.size(), 3u);
  EXPECT_EQ(searched[0], own[0]);
  EXPECT_EQ(searched[1], searched[2]);
  EXPECT_FALSE(read(searched[1]).temporary);
}

TEST_F(LoopPaths, RefusalsTraceTheirStepAndGiveTheResultBack) {
  int32_t wide = 0, position = 0;
  const int32_t eight = 8;
  inipil(&eight, &wide);
  const double value = 1.0;
  empile(&wide, &value, &position);
  stacks.push_back(wide);
  struct Case {
    const char* what;
    std::vector<int32_t> handles;
    int32_t mode, code, step;
  } cases[] = {
      {"no element for the first path's solid", {stack({999999, nid}), stack({10, 1})}, 0, 27, 1},
      {"a first path stack of 8-byte entries", {wide, stack({10, 1})}, 0, 27, 1},
      {"8-byte entries, not searched", {wide, stack({10, 1})}, 3, 344, 6},
      {"a path element that does not exist, after a good pair",
       {stack({sid, nid}), stack({10, 1}), stack({sid, 999999}), stack({10, 2})},
       0,
       27,
       6},
  };
  for (const Case& c : cases) {
    traces().clear();
    pass(c.handles, c.mode, 1);
    EXPECT_EQ(status, c.code) << c.what;
    EXPECT_TRUE(traced(c.code + 1000 * c.step, "SOPASS ;")) << c.what;
    EXPECT_EQ(od[0], 0) << c.what;
    EXPECT_EQ(od[3], 0) << c.what;
  }
}

TEST_F(LoopPaths, StacksOfASolidPathBecomeItsPoints) {
  const int32_t a1 = stack({sid, nid}), b1 = stack({10, 1}), a2 = stack({sid, nid, nid}), b2 = stack({10, 2});
  const int32_t zero = 0, one = 1, mode = 0;
  // Loop paths: the 8-byte list seen as pairs, its descriptor as it was
  // afterwards; the table the list held is given back.
  {
    Table list(std::vector<std::array<int32_t, 2>>{{a1, b1}, {a2, b2}});
    const std::array<int32_t, 5> before{list.d[0], list.d[1], list.d[2], list.d[3], list.d[4]};
    const int32_t tables = kov::test::NodeTest::tables(), four = 2, ten = 10;
    altes(data, &four, &ten, &od[1], &od[0]);
    od[2] = 10;
    od[3] = 4;
    const int32_t loop = -5;
    ASSERT_EQ(sodpfs(&solid, &loop, &zero, &zero, &mode, data, list.d, data, od, &status), 0);
    ASSERT_EQ(status, 0);
    EXPECT_EQ((std::array<int32_t, 5>{list.d[0], list.d[1], list.d[2], list.d[3], list.d[4]}), before);
    const std::vector<int32_t> paths = list_of(data, od);
    ASSERT_EQ(paths.size(), 2u);
    EXPECT_EQ(od[4], 2);
    EXPECT_EQ(read(paths[0]), (Read{{sid, nid}, {10, 1}, -5, false}));
    EXPECT_EQ(read(paths[1]), (Read{{sid, nid, nid}, {10, 2}, -5, true}));
    EXPECT_EQ(kov::test::NodeTest::tables(), tables + 1);
  }
  // Whole-solid paths: one per path stack, the first flag making them
  // temporary.
  for (const int32_t flag : {zero, one}) {
    Table list(std::vector<std::array<int32_t, 2>>{{a1, 0}, {a2, 0}});
    const int32_t whole = -255;
    ASSERT_EQ(sodpfs(&solid, &whole, &flag, &zero, &mode, data, list.d, data, od, &status), 0);
    ASSERT_EQ(status, 0) << flag;
    const std::vector<int32_t> paths = list_of(data, od);
    ASSERT_EQ(paths.size(), 2u);
    EXPECT_EQ(read(paths[0]), (Read{{sid, nid}, {}, -255, flag == 1}));
    EXPECT_EQ(read(paths[1]), (Read{{sid, nid, nid}, {}, -255, flag == 1}));
  }
  // Another kind: an empty list.
  Table list(std::vector<std::array<int32_t, 2>>{{a1, b1}});
  const int32_t face = -6;
  ASSERT_EQ(sodpfs(&solid, &face, &zero, &zero, &mode, data, list.d, data, od, &status), 0);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(od[0], 0);
  EXPECT_EQ(od[3], 0);
}

TEST_F(LoopPaths, SolidPathRefusals) {
  const int32_t zero = 0, mode = 0;
  // A path stack that does not start at the solid.
  Table other(std::vector<std::array<int32_t, 2>>{{stack({nid, sid}), 0}});
  const int32_t whole = -255, loop = -5;
  ASSERT_EQ(sodpfs(&solid, &whole, &zero, &zero, &mode, data, other.d, data, od, &status), 0);
  EXPECT_EQ(status, 27);
  EXPECT_TRUE(traced(27 + 2000, "SODPFS ;"));
  // A loop path that cannot be defined: the list's descriptor restored.
  Table bad(std::vector<std::array<int32_t, 2>>{{stack({sid, 999999}), stack({10, 1})}});
  const std::array<int32_t, 5> before{bad.d[0], bad.d[1], bad.d[2], bad.d[3], bad.d[4]};
  ASSERT_EQ(sodpfs(&solid, &loop, &zero, &zero, &mode, data, bad.d, data, od, &status), 0);
  EXPECT_EQ(status, 27);
  EXPECT_TRUE(traced(27 + 6000, "SOPASS ;"));
  EXPECT_TRUE(traced(27 + 3000, "SODPFS ;"));
  EXPECT_EQ((std::array<int32_t, 5>{bad.d[0], bad.d[1], bad.d[2], bad.d[3], bad.d[4]}), before);
  EXPECT_EQ(od[0], 0);
}

// A fillet whose face (reference (10, 1), join 5) comes from faces of
// eleven cubes, each named by a point path among its parameters.
class FilletLoop : public kov::test::NodeTest {
 protected:
  void SetUp() override {
    NodeTest::SetUp();
    model.tolerance_set({1e-6, 1e-6, 1e6, 1e-12, 1e-9});
    traces().clear();
  }
  // A face-number record holding one triple (reference kind, index, join).
  static Words face_number(int32_t kind, int32_t index, int32_t join) {
    Words w;
    w.half(1, 1, 7).half(1, 2, 1);
    w.flat(4, {kind, index, join});
    return w;
  }
  void build(int32_t operands) {
    Words counts(4);
    counts.i32(1, 1, 1).half(1, 3, 6).half(1, 4, operands).half(2, 3, 0);
    std::size_t h = 12;
    for (int32_t p = 1; p <= operands; ++p) counts.flat(h, {2, 5, p}), h += 3;
    fillet = model.element(255, 26, {Rec{206, face_number(10, 1, 5)}, Rec{224, counts}});
    leaf = model.element(255, 3, {Rec{206, face_number(10, 4, 4)}});
    solid = model.tree(17, 0, {{leaf, 6}, {fillet, 6}});
    sid = model.id(solid);
    for (int32_t p = 1; p <= operands; ++p) {
      const int32_t path = point_path({solid, leaf}, {-5, 10, p});
      int32_t e = 0, st = 0, first = 0, count = 0;
      giucnz(&path, &e, &st);
      const int32_t n = 1, code = 0;
      ajopar(&fillet, &n, &code, &e, &first, &count, &st);
      operand_paths.push_back(path);
    }
  }
  int32_t fillet = 0, leaf = 0, solid = 0, sid = 0;
  std::vector<int32_t> operand_paths;
};

TEST_F(FilletLoop, ElevenOriginsGrowTheListsBeyondTheirFixedArea) {
  build(11);
  const int32_t path = point_path({solid, fillet}, {-5, 10, 1});
  // The lists' first ten places are the caller's: two shared blocks.
  int32_t bd[5], cd[5], status = -1;
  ASSERT_EQ(soloop(&path, bd, utili4, cd, utili5, &status), 0);
  ASSERT_EQ(status, 0);
  EXPECT_EQ(list_of(utili4, bd), operand_paths);
  EXPECT_EQ(list_of(utili5, cd), std::vector<int32_t>(11, 1));
  EXPECT_NE(bd[0], 0);
  EXPECT_NE(cd[0], 0);
  detes(&bd[0]);
  detes(&cd[0]);
}

TEST_F(FilletLoop, WholeSolidPathsThroughAnOperation) {
  build(2);
  int32_t bb[10], cb[10], bd[5], cd[5], status = -1;
  // The origin list of kind -255 is empty: no point path, success.
  const int32_t whole = point_path({solid, fillet}, {-255});
  ASSERT_EQ(soloop(&whole, bd, bb, cd, cb, &status), 0);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(bd[3], 0);
  EXPECT_EQ(cd[3], 0);
  EXPECT_TRUE(traces().empty());
  // No polyhedral solid on the path: 344 at step 19, list C freed.
  const int32_t bare = point_path({fillet}, {-255});
  ASSERT_EQ(soloop(&bare, bd, bb, cd, cb, &status), 0);
  EXPECT_EQ(status, 344);
  EXPECT_TRUE(traced(344 + 19000, "SOLOOP ;"));
  EXPECT_EQ(cd[0], 0);
  EXPECT_EQ(cd[3], 0);
  // The same fillet face as a loop path: its two operands' paths.
  const int32_t loop = point_path({solid, fillet}, {-5, 10, 1});
  ASSERT_EQ(soloop(&loop, bd, bb, cd, cb, &status), 0);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(list_of(bb, bd), operand_paths);
  EXPECT_EQ(list_of(cb, cd), (std::vector<int32_t>{1, 1}));
}

}  // namespace
