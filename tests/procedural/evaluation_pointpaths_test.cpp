// Point paths of the faces of a re-evaluated solid and of stack pairs of
// curves, their reuse, and the history path of an element read back.
#include <algorithm>
#include <array>
#include <cstddef>
#include <string>
#include <utility>
#include <vector>

#include "kov/lxsyscomd.h"
#include "evaluation_cube.h"
#include "evaluation_paths.h"
#include "kovevaluation.h"
#include "kovlxgutil.h"
#include "kovmaths_tables.h"
#include "toposcript.h"
#include "tracehook.h"

namespace {

using kov::test::make_stack;
using kov::test::stack_values;
using kov::test::traced;
using kov::test::traces;

// A point path as it reads back, with its mode.
struct Read : kov::test::PathRead {
  int32_t mode = 0;
};
Read read(int32_t id) {
  Read r{kov::test::read_path(id)};
  int32_t st = 0;
  EXPECT_EQ(lecpt2(&id, &r.mode, &st), 0);
  return r;
}

class PointPaths : public kov::test::PathTest {
 protected:
  void SetUp() override {
    PathTest::SetUp();
    // The generated cube with its block on its sub-volume chain, as the
    // face walks of the topology library find sub-volumes.
    const int32_t cube = generated_cube();
    kov::lxg::set_representation_bit(cube, true);
    model.chain(159, cube, {block});
    take_solid(cube);
    traces().clear();
  }
  // sosvrs on faces of the cube's one sub-volume (selector 1, joins 2 +
  // the face number): the identifiers in order.
  std::vector<int32_t> face_paths(const std::vector<int32_t>& faces, int32_t options, int32_t mode = 0,
                                  int32_t context = 0) {
    const int32_t n = static_cast<int32_t>(faces.size()), spare = 0;
    std::vector<int32_t> subs(faces.size(), 1), selectors(faces.size(), 1), joins;
    for (int32_t f : faces) joins.push_back(f + 2);
    int32_t out[5] = {0, 1, 0, 0, 2};
    status = -1;
    EXPECT_EQ(sosvrs(&sid, &context, &spare, &mode, &options, &n, subs.data(), faces.data(), selectors.data(),
                     joins.data(), data, out, &status),
              0);
    std::vector<int32_t> ids = kov::test::list_of(data, out);
    if (out[0] != 0) detes(&out[0]);
    return ids;
  }
};

TEST_F(PointPaths, FacesGetPathsThroughTheirHistoryAndEqualFacesShareOne) {
  // Two faces: the fixed pair storage; the same faces again with a third
  // equal to the first: a pair table, and one identifier for both.
  const std::vector<int32_t> two = face_paths({1, 2}, 3);
  ASSERT_EQ(status, 0);
  ASSERT_EQ(two.size(), 2u);
  EXPECT_NE(two[0], two[1]);
  for (int32_t k = 0; k < 2; ++k) {
    const Read r = read(two[static_cast<std::size_t>(k)]);
    EXPECT_EQ(r.kind, -6);
    EXPECT_FALSE(r.temporary);
    ASSERT_GE(r.path.size(), 2u);
    EXPECT_EQ(r.path.front(), sid);
    EXPECT_EQ(r.path.back(), nid);
    // A single face: 0, 0 and one face reference, the cube's own.
    ASSERT_EQ(r.refs.size(), 4u);
    EXPECT_EQ(r.refs[0], 0);
    EXPECT_EQ(r.refs[1], 0);
    int32_t kind = 0, index = 0, st = 0, face = k + 1;
    soscjf(&node, &face, &kind, &index, &st);
    EXPECT_EQ((std::vector<int32_t>{r.refs[2], r.refs[3]}), (std::vector<int32_t>{kind, index}));
  }
  const std::vector<int32_t> three = face_paths({1, 2, 1}, 3);
  ASSERT_EQ(status, 0);
  EXPECT_EQ(three, (std::vector<int32_t>{two[0], two[1], two[0]}));
  // Without option bit 0 the recorded paths are still found, the others
  // give 0.
  EXPECT_EQ(face_paths({2, 4}, 0), (std::vector<int32_t>{two[1], 0}));
  // A context element heads the path stack.
  const int32_t extra = model.element(2);
  const int32_t context = stack({model.id(extra)});
  const std::vector<int32_t> placed = face_paths({1}, 1, 0, context);
  ASSERT_EQ(placed.size(), 1u);
  EXPECT_EQ(read(placed[0]).path.front(), model.id(extra));
  EXPECT_TRUE(read(placed[0]).temporary);
  EXPECT_TRUE(traces().empty());
}

TEST_F(PointPaths, TheFacePathOfACubeReadsBackToItsFace) {
  const std::vector<int32_t> made = face_paths({3}, 3);
  ASSERT_EQ(made.size(), 1u);
  int32_t first = 0, kind = 0, path_kind = 0, st = -1;
  EXPECT_EQ(lecpts(&made[0], &first, &kind, &path_kind, &st), 0);
  EXPECT_EQ(st, 0);
  EXPECT_EQ((std::vector<int32_t>{first, kind, path_kind}), (std::vector<int32_t>{sid, 17, -6}));
  const int32_t context = 0;
  int32_t result = 0;
  ASSERT_EQ(girkrs(&context, &made[0], &result, &st), 0) << st;
  EXPECT_EQ(stack_values(result), (std::vector<int32_t>{6 + model.id(face(3))}));
  finpil(&result);
}

TEST_F(PointPaths, FacePathRefusals) {
  const int32_t plain = model.id(model.element(17));
  struct Case {
    const char* what;
    int32_t solid, code, step;
  } cases[] = {
      {"no such solid", 987654, 27, 1},
      {"a solid without sub-volumes", plain, 186, 2},
  };
  for (const Case& c : cases) {
    const int32_t n = 1, one = 1, zero = 0, options = 1, face = 1, join = 3;
    int32_t out[5] = {0, 1, 0, 0, 2};
    status = -1;
    EXPECT_EQ(sosvrs(&c.solid, &zero, &zero, &zero, &options, &n, &one, &face, &one, &join, data, out, &status), 0);
    EXPECT_EQ(status, c.code) << c.what;
    EXPECT_EQ(out[3], 0) << c.what;
    EXPECT_TRUE(traced(c.code + 1000 * c.step, "SOSVRS ;")) << c.what;
  }
}

// sopaar on hand-made pairs: path stacks of the solid and the node twice,
// reference stacks led by 10.
class CurvePaths : public PointPaths {
 protected:
  std::vector<int32_t> curves(const std::vector<int32_t>& handles, int32_t options, int32_t mode = 0) {
    int32_t pairs[5] = {0, 1, 0, 0, 2};
    int32_t n = static_cast<int32_t>(handles.size());
    const int32_t spare = 0, order = 0;
    soral2(data, pairs, &n, &spare, &status);
    pairs[3] = n;
    for (int32_t k = 1; k <= n; ++k) put(pairs, k, handles[k - 1]);
    int32_t none[5] = {0, 1, 0, 0, 2}, out[5] = {-1, -1, -1, -1, -1};
    status = -1;
    EXPECT_EQ(sopaar(data, pairs, data, none, &mode, &spare, &options, &order, data, out, &status), 0);
    std::vector<int32_t> ids = kov::test::list_of(data, out);
    if (out[0] != 0) detes(&out[0]);
    detes(&pairs[0]);
    return ids;
  }
  static void put(const int32_t* d, int32_t k, int32_t v) {
    kov::store<int32_t>(reinterpret_cast<unsigned char*>(data) + 4 * (static_cast<std::ptrdiff_t>(d[1]) + k - 2), 0, v);
  }
};

TEST_F(CurvePaths, EqualPairsShareOnePathAndTheOptionsDecideWhatIsMade) {
  const auto pair = [&](int32_t j) {
    return std::array<int32_t, 2>{stack({sid, nid, nid}), stack({10, 0, 1, j, 1, j + 1})};
  };
  const auto p1 = pair(3), p2 = pair(3), p3 = pair(5);
  // Two equal pairs under other handles and a third: two paths.
  const std::vector<int32_t> made = curves({p1[0], p1[1], p2[0], p2[1], p3[0], p3[1]}, 1 | 2 | 8);
  ASSERT_EQ(status, 0);
  ASSERT_EQ(made.size(), 3u);
  EXPECT_EQ(made[0], made[1]);
  EXPECT_NE(made[0], made[2]);
  const Read r = read(made[0]);
  EXPECT_EQ(r.kind, -249);
  EXPECT_EQ(r.path, (std::vector<int32_t>{sid, nid, nid}));
  EXPECT_EQ(r.refs, (std::vector<int32_t>{10, 0, 1, 3, 1, 4}));
  EXPECT_FALSE(r.temporary);
  EXPECT_EQ(r.mode, 1);
  // In a later call the recorded path is found again and takes the mode
  // asked for; mode 1 finds it too but leaves it and makes temporary
  // paths; option bit 0 clear gives 0 for a pair without equal path.
  const auto p4 = pair(3), p5 = pair(7), p6 = pair(3), p7 = pair(9), p8 = pair(11);
  EXPECT_EQ(curves({p4[0], p4[1]}, 1 | 2 | 16), (std::vector<int32_t>{made[0]}));
  EXPECT_EQ(read(made[0]).mode, 2);
  const std::vector<int32_t> temp = curves({p6[0], p6[1], p5[0], p5[1]}, 1 | 2, 1);
  ASSERT_EQ(temp.size(), 2u);
  EXPECT_EQ(temp[0], made[0]);
  EXPECT_EQ(read(made[0]).mode, 2);
  EXPECT_TRUE(read(temp[1]).temporary);
  EXPECT_EQ(curves({p7[0], p7[1]}, 0), (std::vector<int32_t>{0}));
  // Bit 0 alone: temporary, unless the path stack holds half as many
  // entries as the reference stack (3 and 6 here): permanent, mode 0.
  const std::vector<int32_t> half = curves({p8[0], p8[1]}, 1);
  ASSERT_EQ(half.size(), 1u);
  EXPECT_FALSE(read(half[0]).temporary);
  EXPECT_EQ(read(half[0]).mode, 0);
  // The lookup reports every search; nothing else is traced.
  for (const auto& t : traces()) EXPECT_EQ(t, (std::pair<int32_t, std::string>{0, "SOFRCP ;"}));
}

TEST_F(CurvePaths, AReusedPermanentPathIsNamedAsAFacePathIs) {
  const auto pair = [&] { return std::array<int32_t, 2>{stack({sid, nid, nid}), stack({10, 0, 1, 4, 1, 5})}; };
  const auto p1 = pair(), p2 = pair();
  const std::vector<int32_t> made = curves({p1[0], p1[1]}, 1 | 2);
  ASSERT_EQ(made.size(), 1u);
  int32_t e = 0, st = 0, length = 0;
  char name[72];
  giucnz(&made[0], &e, &st);
  lecide(&e, &length, name, 72);
  EXPECT_EQ(length, 0);
  // Found again with the flag asked for: the identifier is given with the
  // prefix of reused paths.
  EXPECT_EQ(curves({p2[0], p2[1]}, 1 | 2 | 4), made);
  ASSERT_EQ(status, 0);
  lecide(&e, &length, name, 72);
  ASSERT_GE(length, 4);
  EXPECT_EQ(std::string(name + 1, 3), "RSU");
}

TEST_F(CurvePaths, TheResultTableStartsClearedAndTakesOnePairInPlace) {
  // No pair, and a first path stack that cannot be read: the result
  // descriptor stays cleared; one pair: element 1 of the result base.
  const int32_t spare = 0, order = 0, mode = 0, options = 1;
  int32_t none[5] = {0, 1, 0, 0, 2}, out[5] = {-1, -1, -1, -1, -1};
  int32_t empty[5] = {0, 1, 0, 0, 2};
  sopaar(data, empty, data, none, &mode, &spare, &options, &order, data, out, &status);
  EXPECT_EQ(status, 0);
  EXPECT_EQ((std::vector<int32_t>(out, out + 5)), (std::vector<int32_t>{0, 0, 0, 0, 2}));
  int32_t zeros[2] = {0, 0}, fixed[5] = {0, 1, 2, 2, 2};
  std::fill(out, out + 5, -1);
  sopaar(zeros, fixed, data, none, &mode, &spare, &options, &order, data, out, &status);
  EXPECT_EQ(status, 344);
  EXPECT_TRUE(traced(344 + 2000, "SOPAAR ;"));
  EXPECT_EQ((std::vector<int32_t>(out, out + 5)), (std::vector<int32_t>{0, 0, 0, 0, 2}));
  int32_t pairs[5] = {0, 1, 0, 0, 2}, two = 2;
  soral2(data, pairs, &two, &spare, &status);
  pairs[3] = 2;
  put(pairs, 1, stack({sid, nid, nid}));
  put(pairs, 2, stack({10, 0, 1, 6, 1, 7}));
  int32_t result[1] = {0};
  sopaar(data, pairs, data, none, &mode, &spare, &options, &order, result, out, &status);
  detes(&pairs[0]);
  EXPECT_EQ(status, 0);
  EXPECT_EQ((std::vector<int32_t>(out, out + 5)), (std::vector<int32_t>{0, 1, 1, 1, 2}));
  EXPECT_NE(result[0], 0);
}

TEST_F(CurvePaths, APathStackWithOneSolidNodeIsRefused) {
  const int32_t a = stack({sid, nid}), b = stack({10, 0, 1, 3});
  EXPECT_EQ(curves({a, b}, 1), std::vector<int32_t>{});
  EXPECT_EQ(status, 344);
  EXPECT_TRUE(traced(344 + 14000, "SOPAAR ;"));
}

TEST_F(PointPaths, HistoryPathsOfElementsWithAndWithoutParameters) {
  // A path with parameters goes through its first one; one without
  // through the element it stands for: a set, or anything else.
  const int32_t through = point_path({solid, node}, {-6, 0});
  const int32_t set = model.element(35), other = model.element(2);
  const int32_t bare_set = point_path({}, {-5}), bare_other = point_path({}, {-3});
  for (const auto& [owner, path] : {std::array<int32_t, 2>{set, bare_set}, {other, bare_other}}) {
    int32_t e = 0, st = 0, first = 0, count = 0;
    const int32_t n = 1, code = 0;
    giucnz(&path, &e, &st);
    ajopar(&owner, &n, &code, &e, &first, &count, &st);
  }
  struct Case {
    const char* what;
    int32_t path, first, kind, path_kind;
  } cases[] = {
      {"with parameters", through, sid, 17, -6},
      {"under a set", bare_set, 0, 35, -5},
      {"under another element", bare_other, 0, 1000, -3},
  };
  for (const Case& c : cases) {
    int32_t first = -1, kind = -1, path_kind = -1, st = -1;
    EXPECT_EQ(lecpts(&c.path, &first, &kind, &path_kind, &st), 0) << c.what;
    EXPECT_EQ(st, 0) << c.what;
    EXPECT_EQ((std::vector<int32_t>{first, kind, path_kind}), (std::vector<int32_t>{c.first, c.kind, c.path_kind}))
        << c.what;
  }
  // A path nothing holds stands for itself; an unknown identifier fails.
  const int32_t lone = point_path({}, {-5});
  int32_t first = -1, kind = -1, path_kind = -1, st = -1;
  EXPECT_EQ(lecpts(&lone, &first, &kind, &path_kind, &st), 0);
  EXPECT_EQ((std::vector<int32_t>{first, kind, path_kind, st}), (std::vector<int32_t>{0, 1000, -5, 0}));
  const int32_t unknown = 987654;
  EXPECT_EQ(lecpts(&unknown, &first, &kind, &path_kind, &st), 1);
  EXPECT_EQ(st, 27);
  EXPECT_TRUE(traced(27 + 1000, "LECPTS ;"));
}

// The curves two faces of the cube share (element numbers).
std::vector<int32_t> shared(int32_t solid, int32_t f, int32_t g) {
  int32_t d[5] = {0, 1, 0, 0, 2}, st = -1;
  const int32_t one = 1;
  EXPECT_EQ(soswig(&solid, &one, &f, &one, &g, data, d, &st), 0);
  EXPECT_EQ(st, 0);
  std::vector<int32_t> v = kov::test::list_of(data, d);
  if (d[0] != 0) detes(&d[0]);
  return v;
}

TEST_F(PointPaths, CurvesBetweenTwoFacesGetPathsMarkedByHowTheyWereFound) {
  // Face 1 meets four faces of the cube in one edge each and is opposite
  // the fifth.
  std::vector<int32_t> next, opposite;
  for (int32_t g = 2; g <= 6; ++g) {
    const std::vector<int32_t> c = shared(solid, 1, g);
    (c.empty() ? opposite : next).push_back(g);
    EXPECT_LE(c.size(), 1u) << g;
  }
  ASSERT_EQ(next.size(), 4u);
  ASSERT_EQ(opposite.size(), 1u);
  // The faces on either side of an edge come from the topology library's
  // script: the edge's two faces, one on each side.
  const auto sides = [&](int32_t f, int32_t g) {
    kov::topo::script("ytfecv", {0, 0, {2, model.id(face(f)), model.id(face(g)), 1, 2}, {}});
  };
  const auto edge_paths = [&](const std::vector<std::array<int32_t, 2>>& pairs, int32_t options) {
    const int32_t n = static_cast<int32_t>(pairs.size()), spare = 0, mode = 0, context = 0;
    for (const auto& p : pairs) sides(p[0], p[1]);
    std::vector<int32_t> subs(pairs.size(), 1), faces, selectors(2 * pairs.size(), 1), joins, curves;
    for (const auto& p : pairs) {
      faces.insert(faces.end(), {p[0], p[1]});
      joins.insert(joins.end(), {p[0] + 2, p[1] + 2});
      const std::vector<int32_t> c = shared(solid, p[0], p[1]);
      curves.push_back(c.empty() ? 0 : c[0]);
    }
    std::vector<int32_t> ids(pairs.size(), -1);
    status = -1;
    EXPECT_EQ(sosvre(&sid, &context, &spare, &mode, &options, &n, subs.data(), faces.data(), selectors.data(),
                     joins.data(), curves.data(), ids.data(), &status),
              0);
    return ids;
  };
  // One edge: one common curve, one entry per face: word 1 is 10.
  const std::vector<int32_t> one = edge_paths({{1, next[0]}}, 3);
  ASSERT_EQ(status, 0);
  const Read r = read(one[0]);
  EXPECT_EQ(r.kind, -249);
  ASSERT_FALSE(r.refs.empty());
  EXPECT_EQ(r.refs[0], 10);
  EXPECT_EQ(r.path.front(), sid);
  // Two edges and the first again: the pair table, equal curves one path,
  // and the paths found again in a later call.
  const std::vector<int32_t> three = edge_paths({{1, next[0]}, {1, next[1]}, {1, next[0]}}, 3);
  ASSERT_EQ(status, 0);
  EXPECT_EQ(three[0], one[0]);
  EXPECT_EQ(three[2], one[0]);
  EXPECT_NE(three[1], one[0]);
  // Opposite faces share no curve.
  edge_paths({{1, opposite[0]}}, 3);
  EXPECT_EQ(status, 27);
  EXPECT_TRUE(traced(27 + 8000, "SOSVRE ;"));
  kov::topo::clear_script();
}

TEST_F(PointPaths, CommonCurvesAreChainedAndTheItemsCurveSoughtAmongThem) {
  // Two lines end to end make one chain, which is the chain of any curve;
  // two apart make two, and a curve in neither is refused.
  const int32_t a = model.line({0, 0, 0}, {1, 0, 0}, 0, 1), b = model.line({1, 0, 0}, {0, 1, 0}, 0, 1);
  const int32_t far = model.line({5, 5, 5}, {0, 0, 1}, 0, 1), other = model.line({9, 9, 9}, {0, 0, 1}, 0, 1);
  const auto chains = [&](int32_t curve, std::vector<int32_t> curves, std::vector<int32_t>* mine,
                          std::vector<int32_t>* rest) {
    int32_t d1[5] = {0, 1, 0, 0, 2}, d2[5] = {0, 1, 0, 0, 2}, d3[5] = {0, 1, 0, 0, 2}, st = -1;
    const int32_t n = static_cast<int32_t>(curves.size());
    EXPECT_EQ(sorcon(&curve, curves.data(), &n, data, d1, data, d2, data, d3, &st), 0);
    *mine = kov::test::list_of(data, d1);
    *rest = kov::test::list_of(data, d3);
    for (int32_t* d : {d1, d2, d3})
      if (d[0] != 0) detes(&d[0]);
    return st;
  };
  std::vector<int32_t> mine, rest;
  EXPECT_EQ(chains(far, {a, b}, &mine, &rest), 0);
  std::sort(mine.begin(), mine.end());
  EXPECT_EQ(mine, (std::vector<int32_t>{a, b}));
  EXPECT_TRUE(rest.empty());
  EXPECT_EQ(chains(other, {a, other}, &mine, &rest), 0);
  EXPECT_EQ(mine, (std::vector<int32_t>{other}));
  ASSERT_EQ(rest.size(), 3u);
  EXPECT_EQ((std::vector<int32_t>{rest[0], rest[1]}), (std::vector<int32_t>{1, a}));
  traces().clear();
  EXPECT_EQ(chains(far, {a, other}, &mine, &rest), 27);
  EXPECT_TRUE(traced(27 + 6000, "SORCON ;"));
  // Faces 1 and 2 of the cube sharing two curves apart (the solid's cached
  // curve pairs say so): the chains are those of the common curves, and a
  // curve that is neither is not between the two faces.
  kov::test::store_pairs(sid, 306, {{model.id(a), 1}, {model.id(a), 2}, {model.id(other), 1}, {model.id(other), 2}});
  const int32_t n = 1, spare = 0, mode = 0, options = 3, context = 0, sub = 1;
  const int32_t faces[2] = {1, 2}, selectors[2] = {1, 1}, joins[2] = {3, 4};
  int32_t path = -1;
  traces().clear();
  status = -1;
  EXPECT_EQ(sosvre(&sid, &context, &spare, &mode, &options, &n, &sub, faces, selectors, joins, &far, &path, &status),
            0);
  EXPECT_EQ(status, 27);
  EXPECT_TRUE(traced(27 + 6000, "SORCON ;"));
  EXPECT_TRUE(traced(27 + 12000, "SOSVRE ;"));
}

}  // namespace
