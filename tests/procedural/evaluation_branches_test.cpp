// The history routines on a generated cube whose block joins are rewritten
// so that one face pair is carried by several faces: applied paths whose
// sides are found again and scored by the joins they recorded, the walk of
// a copied node's faces, and applications without a stored answer.
#include <array>
#include <cstddef>
#include <vector>

#include "kov/gmacer.h"
#include "kov/lxsyscomd.h"
#include "kovevaluation.h"
#include "kovlxgutil.h"
#include "kovmaths_tables.h"
#include "kovsolidtree.h"
#include "evaluation_cube.h"
#include "solidtree_paths_support.h"
#include "tracehook.h"

namespace {

using kov::test::stack_values;
using V = std::vector<int32_t>;

int32_t counts(int32_t first, int32_t second) { return (second << 16) | (first & 0xFFFF); }

// The 8-byte pairs of a table whose index names its first element.
std::vector<std::array<int32_t, 2>> pairs_of(const int32_t* d) {
  std::vector<std::array<int32_t, 2>> v;
  for (int32_t k = 1; k <= d[3]; ++k) {
    const unsigned char* e = reinterpret_cast<unsigned char*>(data) + 8 * (static_cast<std::ptrdiff_t>(d[1]) + k - 2);
    v.push_back({kov::load<int32_t>(e, 0), kov::load<int32_t>(e, 4)});
  }
  return v;
}
using Pairs = std::vector<std::array<int32_t, 2>>;

class Branches : public kov::test::CubeTest {
 protected:
  void SetUp() override {
    CubeTest::SetUp();
    kov::test::traces().clear();
    solid = generated_cube();
    sid = model.id(solid);
  }
  // Rewrites the join number of face entry k of the cube's block.
  void set_join(int32_t k, int32_t join) {
    double* r = model.record(block, 2);
    int32_t w = 3 * kov::load<int16_t>(r, 0) + 6;
    for (int32_t e = 1; e < k; ++e) w += kov::load<int16_t>(r, 8 * static_cast<std::size_t>(w - 1));
    kov::store<int16_t>(r, 8 * static_cast<std::size_t>(w - 1) + 10, static_cast<int16_t>(join));
  }
  // A point path over the elements with its parameter record (path kind,
  // then the reference stack).
  int32_t path_of(const V& elements, const V& record) {
    std::vector<double> words((record.size() + 1) / 2, 0.0);
    for (std::size_t k = 0; k < record.size(); ++k) kov::store<int32_t>(words.data(), 4 * k, record[k]);
    const int32_t p = model.element(36, 0, {kov::fx::Rec{2, words}});
    for (int32_t e : elements) {
      const int32_t n = 1, code = 0;
      int32_t first = 0, count = 0, status = 0;
      ajopar(&p, &n, &code, &e, &first, &count, &status);
    }
    return model.id(p);
  }
  // An applied path through the cube's node: the two sides on the cube's
  // faces a and b, and the joins recorded for each side as the cube's faces
  // (10, k) on levels of their own. One level of the node for each side and
  // each recorded join.
  int32_t applied(int32_t header, int32_t a, int32_t b, const V& joins_a = {}, const V& joins_b = {}) {
    V elements = {solid, node, node};
    V record = {-249, header, counts(static_cast<int32_t>(joins_a.size()), static_cast<int32_t>(joins_b.size())),
                10, a, 10, b};
    for (const V* side : {&joins_a, &joins_b})
      for (int32_t k : *side) {
        elements.push_back(node);
        record.push_back(10);
        record.push_back(k);
      }
    return path_of(elements, record);
  }
  // The face pairs soalsv gives for the path on the cube (status out).
  Pairs face_pairs(int32_t path, int32_t* status, int32_t given = 0) {
    int32_t level[2] = {0, 1}, scratch[5] = {0, 0, 0, 0, 0}, t1[5] = {0, 0, 0, 0, 0};
    const int32_t zero = 0;
    EXPECT_EQ(soalsv(&given, &path, level, &zero, data, scratch, data, t1, status), 0);
    const Pairs out = pairs_of(t1);
    for (int32_t* d : {scratch, t1})
      if (d[0] != 0) detes(&d[0]);
    return out;
  }
  int32_t solid = 0, sid = 0;
};

// The cube's faces k carry the pairs (1, k + 2); the joins around a face
// are those of its four neighbours (faces 1 and 2, 3 and 4, 5 and 6 lie
// opposite). A face reference (10, k) of the node is the cube's join k + 2.
TEST_F(Branches, FacePairsOfSidesFoundAgain) {
  struct Case {
    const char* what;
    std::vector<std::array<int32_t, 2>> rewritten;  // (entry, join)
    int32_t header, a, b;
    V joins_a, joins_b;
    Pairs pairs;
  } cases[] = {
      {"one face a side", {}, 10, 1, 2, {}, {}, {{1, 2}}},
      // Nothing recorded: every face of one side with every face of the
      // other, side A outer.
      {"sides of two and three faces", {{2, 3}, {4, 5}, {5, 5}}, 10, 1, 3, {}, {}, {{1, 3}, {1, 4}, {1, 5}, {2, 3}, {2, 4}, {2, 5}}},
      // One face a side needs no choice, whatever was recorded.
      {"one face a side, joins recorded", {}, 10, 1, 2, {3}, {}, {{1, 2}}},
      // Faces 1 and 3 carry join 3. Around face 1: joins 3, 6, 7, 8; around
      // face 3: 3, 4, 7, 8; around face 2 (side B): 3, 6, 7, 8.
      // Recorded 4, 7, 5: face 3 holds two of them, face 1 one.
      {"the nearest share", {{3, 3}}, 10, 1, 2, {2, 5, 3}, {4}, {{3, 2}}},
      // Recorded 6, 4: half of them around each face; both kept.
      {"two equal shares", {{3, 3}}, 10, 1, 2, {4, 2}, {4}, {{1, 2}, {3, 2}}},
      // Faces 1, 3 and 5 carry join 3. Around face 1: 3, 3, 6, 8; face 3:
      // 3, 3, 4, 8; face 5: 3, 3, 4, 6. Recorded 4, 8: face 1 holds half,
      // face 3 all and more, face 5 half again: from face 3 on nothing short
      // of all counts.
      {"all and more", {{3, 3}, {5, 3}}, 10, 1, 2, {2, 6}, {1}, {{3, 2}}},
      // Recorded 3: all three hold it and more; the third tie takes the
      // second's place.
      {"three equal shares", {{3, 3}, {5, 3}}, 10, 1, 2, {1}, {1}, {{1, 2}, {5, 2}}},
      // A header below 10: the sides straight from the path.
      {"the sides as recorded", {}, 0, 1, 2, {}, {}, {{1, 2}}},
      {"the sides as recorded, two faces on one", {{3, 3}}, 0, 1, 2, {}, {}, {{1, 2}, {3, 2}}},
  };
  for (const Case& c : cases) {
    for (const auto& [entry, join] : c.rewritten) set_join(entry, join);
    int32_t status = -1;
    EXPECT_EQ(face_pairs(applied(c.header, c.a, c.b, c.joins_a, c.joins_b), &status), c.pairs) << c.what;
    EXPECT_EQ(status, 0) << c.what;
    for (int32_t k = 1; k <= 6; ++k) set_join(k, k + 2);
  }
  // Two faces on side A and nothing recorded for side B: side B's share
  // cannot be taken (no join to compare), and the path gives no pair.
  set_join(3, 3);
  int32_t status = -1;
  EXPECT_EQ(face_pairs(applied(10, 1, 2, {2}, {}), &status), Pairs{});
  EXPECT_EQ(status, 256);
  EXPECT_TRUE(kov::test::traced(256 + 19000, "SOALSV"));
  // The same cube given as the solid searched: the same pairs.
  EXPECT_EQ(face_pairs(applied(10, 1, 2, {4, 2}, {4}), &status, sid), (Pairs{{1, 2}, {3, 2}}));
  EXPECT_EQ(status, 0);
}

// The faces a history walk leaves (4-byte table, index one below the
// first element).
V walked(const int32_t* d) {
  V v;
  for (int32_t k = 1; k <= d[3]; ++k)
    v.push_back(
        kov::load<int32_t>(reinterpret_cast<unsigned char*>(data) + 4 * (static_cast<std::ptrdiff_t>(d[1]) + k - 1), 0));
  return v;
}

TEST_F(Branches, WalkOfTheFacesOfACopiedNode) {
  // A copy node on the solid, and a stored tree path that places the cube
  // node behind it with its faces numbered from 5.
  const int32_t ditto = model.element(255, 20);
  const int32_t one = 1, code = 0;
  int32_t first = 0, count = 0, status = -1;
  ASSERT_EQ(ajopar(&solid, &one, &code, &ditto, &first, &count, &status), 0);
  std::vector<double> tree(9, 0.0);
  const auto record = [&](int32_t i, int32_t size, int32_t offset, int32_t element) {
    unsigned char* r = reinterpret_cast<unsigned char*>(tree.data()) + 24 * (i - 1);
    kov::store<int16_t>(r, 0, static_cast<int16_t>(size));
    kov::store<int16_t>(r, 6, static_cast<int16_t>(offset));
    kov::store<int32_t>(r, 16, element);
  };
  record(1, 3, 0, sid);
  record(2, 2, 0, model.id(ditto));
  record(3, 1, 4, model.id(node));
  const int32_t kind = 307, length = 9;
  int32_t address = 0;
  ASSERT_EQ(ajodtb(&sid, &kind, &length, tree.data(), &address, &status), 0);
  // Entry 1 carries face number 7 as entry 5 does.
  set_join(1, 7);
  struct Case {
    const char* what;
    V elements, record, faces;
  } cases[] = {
      // Face numbers 5 to 15 (the node's twelve less one): each number's
      // entries once, in number order.
      {"all the node's faces", {solid, ditto, node}, {-255}, {3, 4, 1, 5, 6}},
      // Face number 4 + 2 (the node's face (10, 2) is its join 2).
      {"one face reference", {solid, ditto, node}, {-5, 10, 2}, {4}},
      // A copy node last: its own entries by its son number (none).
      {"the copy node alone", {solid, ditto}, {-255}, {}},
      // A node of one face behind the copy: no face number.
      {"a node of one face", {solid, ditto, model.element(255, 11)}, {-255}, {}},
  };
  for (const Case& c : cases) {
    int32_t table[5] = {0, 0, 0, 0, 2};
    const int32_t path = path_of(c.elements, c.record);
    ASSERT_EQ(sohise(&path, data, table, &status), 0) << c.what << " " << status;
    EXPECT_EQ(walked(table), c.faces) << c.what;
    if (table[0] != 0) detes(&table[0]);
  }
}

// An item table of the caller for the cube: its six faces and the curves
// given, each a chain of its own between the two faces of its keys.
struct CubeItems {
  int32_t d[5] = {0, 1, 0, 0, -16};
  CubeItems(int32_t sid, const std::vector<int32_t>& faces, const std::vector<std::array<int32_t, 3>>& curves) {
    const int32_t kind = -16;
    int32_t capacity = 1 + static_cast<int32_t>(faces.size() + curves.size()), index = 0;
    altes(data, &kind, &capacity, &index, &d[0]);
    d[1] = index;
    d[2] = d[3] = capacity;
    const int32_t f = static_cast<int32_t>(faces.size());
    set(1, {f, static_cast<int32_t>(curves.size()), sid, 0});
    for (int32_t k = 1; k <= f; ++k) set(1 + k, {faces[k - 1], f + faces[k - 1], k, 0});
    for (std::size_t c = 0; c < curves.size(); ++c)
      set(2 + f + static_cast<int32_t>(c), {curves[c][0], f + curves[c][0], curves[c][1], curves[c][2]});
  }
  ~CubeItems() {
    if (d[0] != 0) detes(&d[0]);
  }
  void set(int32_t record, std::array<int32_t, 4> w) {
    unsigned char* r = reinterpret_cast<unsigned char*>(data) + 16 * (static_cast<std::ptrdiff_t>(d[1]) + record - 2);
    for (int k = 0; k < 4; ++k) kov::store<int32_t>(r, 4 * static_cast<unsigned>(k), w[static_cast<std::size_t>(k)]);
  }
};

TEST_F(Branches, ApplicationOfSidesFoundAgain) {
  kov::lxg::set_representation_bit(solid, true);
  std::vector<int32_t> faces;
  for (int32_t k = 1; k <= 6; ++k) faces.push_back(model.id(face(k)));
  // Two curves between faces 1 and 3.
  const int32_t c1 = model.id(model.element(2)), c2 = model.id(model.element(2));
  CubeItems items(sid, faces, {{c1, 1, 3}, {c2, 1, 3}});
  const int32_t path = applied(10, 1, 3);
  // The application: both curves, several answers (no pair recorded on the
  // path to choose between them), the faces on their sides.
  {
    const int32_t option = 1, zero = 0;
    int32_t level[2] = {0, 1}, scratch[5] = {0, 0, 0, 0, 3}, r[5] = {0, 1, 0, 0, 2}, q[5] = {0, 1, 0, 0, 3};
    int32_t d1[5] = {0, 0, 0, 0, 2}, d2[5] = {0, 0, 0, 0, 2}, d3[5] = {0, 0, 0, 0, 2};
    int32_t code = -1, found = -1, status = -1;
    ASSERT_EQ(soarcu(&option, &zero, &path, level, data, scratch, data, r, data, q, data, items.d, &code, &found, data,
                     d1, data, d2, data, d3, &status),
              0)
        << status;
    EXPECT_EQ(code, 2);
    EXPECT_EQ(found, 2);
    V elements;
    for (int32_t k = 1; k <= r[3]; ++k)
      elements.push_back(kov::load<int32_t>(
          reinterpret_cast<unsigned char*>(data) + 4 * (static_cast<std::ptrdiff_t>(r[1]) + k - 2), 0));
    EXPECT_EQ(elements, (V{c1, c2}));
    EXPECT_EQ(pairs_of(q), (Pairs{{1, 3}, {1, 3}}));
    for (int32_t* d : {scratch, r, q, d1, d2, d3})
      if (d[0] != 0) detes(&d[0]);
    // The second form, without pairs recorded on the path to select by,
    // answers the same.
    code = found = status = -1;
    for (int32_t* d : {scratch, r, q, d1, d2, d3}) d[0] = d[2] = d[3] = 0;
    ASSERT_EQ(soarcu2(&option, &zero, &path, level, data, scratch, data, r, data, q, data, items.d, &code, &found,
                      data, d1, data, d2, data, d3, &status),
              0)
        << status;
    EXPECT_EQ(code, 2);
    EXPECT_EQ(found, 2);
    EXPECT_EQ(r[3], 2);
    EXPECT_EQ(pairs_of(q), (Pairs{{1, 3}, {1, 3}}));
    for (int32_t* d : {scratch, r, q, d1, d2, d3})
      if (d[0] != 0) detes(&d[0]);
  }
  // A result table that already holds an element (face 2): the faces on
  // the sides of every element of the table are given, its own first.
  {
    const int32_t option = 1, zero = 0;
    int32_t level[2] = {0, 1}, scratch[5] = {0, 0, 0, 0, 3}, r[5] = {0, 1, 0, 0, 2}, q[5] = {0, 1, 0, 0, 3};
    int32_t d1[5] = {0, 0, 0, 0, 2}, d2[5] = {0, 0, 0, 0, 2}, d3[5] = {0, 0, 0, 0, 2};
    int32_t code = -1, found = -1, status = -1, room = 1, spare = 0;
    ASSERT_EQ(soral2(data, r, &room, &spare, &status), 0);
    kov::store<int32_t>(reinterpret_cast<unsigned char*>(data) + 4 * (static_cast<std::ptrdiff_t>(r[1]) - 1), 0,
                        faces[1]);
    r[3] = 1;
    ASSERT_EQ(soarcu(&option, &zero, &path, level, data, scratch, data, r, data, q, data, items.d, &code, &found, data,
                     d1, data, d2, data, d3, &status),
              0)
        << status;
    EXPECT_EQ(r[3], 3);
    EXPECT_EQ(pairs_of(q), (Pairs{{2, 0}, {1, 3}, {1, 3}}));
    for (int32_t* d : {scratch, r, q, d1, d2, d3})
      if (d[0] != 0) detes(&d[0]);
  }
  // Several answers where one is asked for: refused, unless unchecked.
  const int32_t context = 0;
  int32_t result = -1, status = -1;
  EXPECT_EQ(girkrsi(&context, &path, &result, data, items.d, &status), 1);
  EXPECT_EQ(status, 3466);
  EXPECT_EQ(result, 0);
  EXPECT_EQ(kov::gm::get(kov::gm::kIntCount), 1);
  EXPECT_EQ(kov::gm::get(kov::gm::kIntFirst), path);
  ASSERT_EQ(girkrsi2(&context, &path, &result, data, items.d, &status), 0) << status;
  EXPECT_EQ(stack_values(result), (V{6 + c1, 6 + c2}));
  finpil(&result);
  // One curve there: a single answer, which needs no check.
  {
    CubeItems single(sid, faces, {{c1, 1, 3}});
    ASSERT_EQ(girkrsi(&context, &path, &result, data, single.d, &status), 0) << status;
    EXPECT_EQ(stack_values(result), (V{6 + c1}));
    finpil(&result);
  }
  // The cube's own table numbers its edges: the one edge between faces 1
  // and 3 is the single answer.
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
      if (e == x) common.push_back(e);
  ASSERT_EQ(common.size(), 1u);
  ASSERT_EQ(girkrs(&context, &path, &result, &status), 0) << status;
  EXPECT_EQ(stack_values(result), (V{6 + model.id(common[0])}));
  finpil(&result);
  // Between opposite faces there is none: the second attempt asks for the
  // joins of a level the cube's history does not have.
  const int32_t opposite = applied(10, 1, 2);
  EXPECT_EQ(girkrs(&context, &opposite, &result, &status), 1);
  EXPECT_EQ(status, 3999);
  EXPECT_EQ(kov::gm::get(kov::gm::kErrorWord), 186);
  EXPECT_EQ(result, 0);
}

// A support curve (type 249) is numbered by the geometry of the first
// element of its chain 124 that is no support curve itself: the chain is
// walked past the support curves it holds.
TEST_F(Branches, ItemOfASupportCurveThroughItsChain) {
  V faces;
  for (int32_t k = 1; k <= 6; ++k) faces.push_back(model.id(face(k)));
  const int32_t curve = model.element(2), geometry = model.element(2);
  model.chain(122, curve, {geometry});
  const int32_t g = model.id(geometry);
  CubeItems items(sid, faces, {{g, 1, 3}});
  const int32_t support = model.element(249), first = model.element(249), second = model.element(249);
  model.chain(124, support, {first, second, curve});
  const int32_t id = model.id(support);
  int32_t item = 0, status = -1;
  ASSERT_EQ(sobrit(&sid, &id, data, items.d, &item, &status), 0) << status;
  EXPECT_EQ(item, 6 + g);
  // A chain of support curves alone leads to no element: refused at step 7.
  const int32_t lone = model.element(249), only = model.element(249);
  model.chain(124, lone, {only});
  const int32_t lone_id = model.id(lone);
  kov::test::traces().clear();
  EXPECT_EQ(sobrit(&sid, &lone_id, data, items.d, &item, &status), 1);
  EXPECT_EQ(status, 256);
  EXPECT_TRUE(kov::test::traced(256 + 7000, "SOBRI1"));
}

}  // namespace
