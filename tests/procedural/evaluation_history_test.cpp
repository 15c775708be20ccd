// Item numbers of polyhedral solids and the history routines that answer
// with them: the item table of a generated cube, pair and chain records
// from stored element lists, and the translations between face ordinals,
// elements and item numbers.
#include <algorithm>
#include <array>
#include <cstddef>
#include <functional>
#include <map>
#include <string>
#include <tuple>
#include <vector>

#include "kov/gmacer.h"
#include "kov/lxsyscomd.h"
#include "kovevaluation.h"
#include "kovgeneration.h"
#include "kovlxgutil.h"
#include "kovsolidtree.h"
#include "kovtopology.h"
#include "evaluation_cube.h"
#include "solidtree_paths_support.h"
#define KOV_TRACEHOOK_READER
#include "tracehook.h"
#undef KOV_TRACEHOOK_READER

namespace {

using kov::test::stack_values;

// Element k of a 4-byte table whose index names its first element.
int32_t element4(const int32_t* d, int32_t k) {
  return kov::load<int32_t>(reinterpret_cast<unsigned char*>(data) + 4 * (static_cast<std::ptrdiff_t>(d[1]) + k - 2), 0);
}

// Word w of 8-byte element k of a table whose index names its first element.
int32_t element8(const int32_t* d, int32_t k, int32_t w) {
  return kov::load<int32_t>(
      reinterpret_cast<unsigned char*>(data) + 8 * (static_cast<std::ptrdiff_t>(d[1]) + k - 2) + 4 * (w - 1), 0);
}

// A work table of the caller: descriptor and base.
struct Table {
  int32_t d[5] = {0, 1, 1, 0, -16};
  ~Table() {
    if (d[0] != 0) detes(&d[0]);
  }
  unsigned char* at(int32_t record, int32_t w) const {
    return reinterpret_cast<unsigned char*>(data) + 16 * (static_cast<std::ptrdiff_t>(d[1]) + record - 2) + 4 * (w - 1);
  }
  int32_t word(int32_t record, int32_t w) const { return kov::load<int32_t>(at(record, w), 0); }
  void set_word(int32_t record, int32_t w, int32_t v) { kov::store<int32_t>(at(record, w), 0, v); }
  std::array<int32_t, 4> record(int32_t r) const { return {word(r, 1), word(r, 2), word(r, 3), word(r, 4)}; }
};

using History = kov::test::CubeTest;

TEST_F(History, ItemTableOfAGeneratedCube) {
  const int32_t solid = generated_cube(), id = model.id(solid);
  Table items;
  int32_t status = -1;
  ASSERT_EQ(sotowf(&solid, data, items.d, &status), 0);
  EXPECT_EQ(status, 0);
  // Six single records and one pair record for each of the twelve edges,
  // which the topology finds around the faces: (edge, item, the two faces'
  // ordinals), in the order of the face pairs; an edge is a chain of its
  // own. F0 is the face count, 6.
  std::map<int32_t, std::vector<int32_t>> faces_of_edge;
  for (int32_t k = 1; k <= 6; ++k) {
    const int32_t f = face(k);
    int32_t n = 0;
    lectp0(&f, &n);
    std::vector<int32_t> edges(static_cast<std::size_t>(n));
    lectp1(&f, &n, edges.data());
    for (int32_t e : edges) faces_of_edge[model.id(e)].push_back(k);
  }
  std::vector<std::array<int32_t, 4>> pairs;
  for (const auto& [edge, ordinals] : faces_of_edge) {
    ASSERT_EQ(ordinals.size(), 2u) << edge;
    pairs.push_back({edge, 6 + edge, ordinals[0], ordinals[1]});
  }
  std::sort(pairs.begin(), pairs.end(), [](const auto& x, const auto& y) {
    return std::tie(x[2], x[3], x[0]) < std::tie(y[2], y[3], y[0]);
  });
  ASSERT_EQ(pairs.size(), 12u);
  ASSERT_EQ(items.d[3], 19);
  EXPECT_EQ(items.record(1), (std::array<int32_t, 4>{6, 12, id, 0}));
  for (int32_t k = 1; k <= 6; ++k) {
    const int32_t f = model.id(face(k));
    EXPECT_EQ(items.record(k + 1), (std::array<int32_t, 4>{f, 6 + f, k, 0})) << k;
  }
  for (std::size_t k = 0; k < pairs.size(); ++k) EXPECT_EQ(items.record(8 + static_cast<int32_t>(k)), pairs[k]) << k;
  // An edge's faces key its item, in either order; its item names it.
  for (const auto& p : pairs) {
    const int32_t keys[2] = {p[3], p[2]}, two = 2;
    int32_t stack = 0, item = 0, back[2] = {0, 0}, count = 0;
    ASSERT_EQ(sosvit(&id, keys, &two, data, items.d, &stack, &status), 0);
    EXPECT_EQ(stack_values(stack), (std::vector<int32_t>{p[1]}));
    finpil(&stack);
    ASSERT_EQ(sobrit(&id, &p[0], data, items.d, &item, &status), 0);
    EXPECT_EQ(item, p[1]);
    ASSERT_EQ(soitsv(&id, &item, data, items.d, back, &count, &status), 0);
    EXPECT_EQ((std::array<int32_t, 3>{count, back[0], back[1]}), (std::array<int32_t, 3>{2, p[2], p[3]}));
  }
  // The lists are kept on the solid for the next build: the edges with
  // each face they bound (A), the faces (B and C).
  for (int32_t code : {306, 308, 309}) {
    int32_t address = 0, length = 0, st = 0;
    EXPECT_EQ(adresb(&id, &code, &address, &length, &st), 0) << code;
    EXPECT_EQ(length, code == 306 ? 24 : 6) << code;
  }
  // Keys, elements and item numbers.
  for (int32_t k = 1; k <= 6; ++k) {
    const int32_t one = 1;
    int32_t stack = 0;
    ASSERT_EQ(sosvit(&id, &k, &one, data, items.d, &stack, &status), 0);
    EXPECT_EQ(stack_values(stack), (std::vector<int32_t>{6 + model.id(face(k))}));
    finpil(&stack);
    const int32_t f = model.id(face(k));
    int32_t item = 0;
    ASSERT_EQ(sobrit(&id, &f, data, items.d, &item, &status), 0);
    EXPECT_EQ(item, 6 + f);
    // Its item names the face.
    ASSERT_EQ(soitbr(&id, &item, data, items.d, &stack, &status), 0);
    EXPECT_EQ(stack_values(stack), (std::vector<int32_t>{f}));
    finpil(&stack);
  }
  // The block is item 1: its position among the sub-volumes.
  const int32_t block_id = model.id(block);
  int32_t item = 0;
  ASSERT_EQ(sobrit(&id, &block_id, data, items.d, &item, &status), 0);
  EXPECT_EQ(item, 1);
  // Face ordinals to sub-volumes.
  int32_t position = 0, entry = 0, sub = 0;
  const int32_t last = 6, past = 7, none = 0;
  ASSERT_EQ(sorlsv(&solid, &last, &position, &entry, &sub, &status), 0);
  EXPECT_EQ(position, 1);
  EXPECT_EQ(entry, 6);
  EXPECT_EQ(sub, block);
  EXPECT_EQ(sorlsv(&solid, &past, &position, &entry, &sub, &status), 0);
  EXPECT_EQ(status, 27);
  EXPECT_EQ(sorlsv(&solid, &none, &position, &entry, &sub, &status), 0);
  EXPECT_EQ(status, 256);
  // The face list of entry 3 is its face; an entry past the record adds
  // nothing; the entries already in the table stay.
  int32_t list[5] = {0, 1, 0, 0, 2};
  const int32_t three = 3, nine = 9;
  ASSERT_EQ(sofanv(&block, &three, data, list, &status), 0);
  ASSERT_EQ(sofanv(&block, &nine, data, list, &status), 0);
  ASSERT_EQ(sofanv(&block, &last, data, list, &status), 0);
  ASSERT_EQ(list[3], 2);
  EXPECT_EQ(element4(list, 1), model.id(face(3)));
  EXPECT_EQ(element4(list, 2), model.id(face(6)));
  detes(&list[0]);
}

// A solid holding some of its element lists but not all: the three are
// computed and given, only the missing ones stored.
TEST_F(History, ElementListsComputedWhenOneIsMissing) {
  const int32_t solid = generated_cube(), id = model.id(solid);
  kov::test::store_pairs(id, 306, {{1, 1}});
  int32_t ad[5] = {0, 1, 0, 0, 3}, bd[5] = {0, 1, 0, 0, 3}, cd[5] = {0, 1, 0, 0, 3};
  int32_t f0 = 0, status = -1;
  ASSERT_EQ(solcrf(&solid, &f0, ad, data, bd, data, cd, data, &status), 0) << status;
  EXPECT_EQ(f0, 6);
  // The edges with each face they bound, and the faces.
  EXPECT_EQ((std::array<int32_t, 3>{ad[3], bd[3], cd[3]}), (std::array<int32_t, 3>{24, 6, 6}));
  for (int32_t k = 1; k <= ad[3]; ++k) EXPECT_NE(element8(ad, k, 1), 1) << k;
  const std::array<std::pair<int32_t, int32_t>, 3> kept{{{306, 1}, {308, 6}, {309, 6}}};
  for (const auto& [code, length] : kept) {
    int32_t address = 0, words = 0, st = 0;
    EXPECT_EQ(adresb(&id, &code, &address, &words, &st), 0) << code;
    EXPECT_EQ(words, length) << code;
  }
  for (int32_t* d : {ad, bd, cd})
    if (d[0] != 0) detes(&d[0]);
}

// The readers of face ordinals, face lists and description records answer 0
// also when they fail: only their status tells it.
TEST_F(History, ReadersAnswerZeroAndTellAFailureByTheirStatus) {
  const int32_t solid = generated_cube(), path = point_path({}, {-249, 0});
  int32_t position = 0, entry = 0, sub = 0, flag = 0, values[10] = {0};
  int32_t list[5] = {0, 1, 0, 0, 2};
  const int32_t past = 7, none = 0, three = 3, bad_mode = 2;
  const int32_t not_a_block = face(1);
  struct Case {
    const char* what;
    std::function<int32_t(int32_t*)> call;
    int32_t status;
  } cases[] = {
      {"sorlsv past the last face", [&](int32_t* st) { return sorlsv(&solid, &past, &position, &entry, &sub, st); },
       27},
      {"sorlsv ordinal 0", [&](int32_t* st) { return sorlsv(&solid, &none, &position, &entry, &sub, st); }, 256},
      {"sofanv on no sub-volume", [&](int32_t* st) { return sofanv(&not_a_block, &three, data, list, st); }, 202},
      {"soldet in an unknown mode",
       [&](int32_t* st) { return soldet(&path, &bad_mode, &flag, values, data, list, st); }, 256},
  };
  for (const Case& c : cases) {
    int32_t status = 0;
    EXPECT_EQ(c.call(&status), 0) << c.what;
    EXPECT_EQ(status, c.status) << c.what;
  }
  EXPECT_EQ(list[0], 0);
  // A face list that fails gives the caller's table back, with the entries
  // it held before the call.
  int32_t status = -1;
  ASSERT_EQ(sofanv(&block, &three, data, list, &status), 0);
  ASSERT_NE(list[0], 0);
  ASSERT_EQ(list[3], 1);
  EXPECT_EQ(sofanv(&not_a_block, &three, data, list, &status), 0);
  EXPECT_EQ(status, 202);
  EXPECT_EQ(list[0], 0);
  EXPECT_EQ(list[3], 0);
}

// An element of an item set is numbered by the mathematics library, whose
// form announces itself: success, the item as the caller left it.
TEST_F(History, ItemNumberOnAnItemSetGoesToTheMathematicsLibrary) {
  generated_cube();
  const int32_t f = model.id(face(1));
  Table items;
  for (const std::array<int32_t, 2> kind : {std::array<int32_t, 2>{35, 0}, std::array<int32_t, 2>{0, 46}}) {
    const int32_t set_element = model.element(kind[0], kind[1]), set = model.id(set_element);
    int32_t item = -5, status = -1;
    testing::internal::CaptureStdout();
    const int32_t answer = sobrit(&set, &f, data, items.d, &item, &status);
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(answer, 0) << kind[0];
    EXPECT_EQ(status, 0) << kind[0];
    EXPECT_EQ(item, -5) << kind[0];
    EXPECT_EQ(out, "Bouchon NxSolB   sobri2 appele\n") << kind[0];
    // Its constituents and its item table likewise: no stack, no table.
    int32_t stack = -1;
    testing::internal::CaptureStdout();
    EXPECT_EQ(soitbr(&set, &f, data, items.d, &stack, &status), 0) << kind[0];
    EXPECT_EQ(sotowf(&set_element, data, items.d, &status), 0) << kind[0];
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "Bouchon NxSolB   soitb2 appele\nBouchon NxSolB   sotow2 appele\n")
        << kind[0];
    EXPECT_EQ(status, 0) << kind[0];
    EXPECT_EQ(stack, 0) << kind[0];
  }
  EXPECT_EQ(items.d[0], 0);
}

// A bare solid whose element lists are stored: F0 is its face count (the
// first element of its face chain has two sons), nothing is walked.
class StoredLists : public History {
 protected:
  int32_t solid_with(const std::vector<std::array<int32_t, 2>>& a, const std::vector<std::array<int32_t, 2>>& c) {
    solid = model.element(17);
    const int32_t holder = model.tree(6, 0, {{model.element(1), 1}, {model.element(1), 1}});
    model.chain(122, solid, {holder});
    const int32_t id = model.id(solid);
    supdtb(&id);
    kov::test::store_pairs(id, 306, a);
    kov::test::store_pairs(id, 308, a);
    kov::test::store_pairs(id, 309, c);
    return id;
  }
  int32_t line(double x0, double x1, double y = 0.0) {
    return model.id(model.line({x0, y, 0}, {1, 0, 0}, 0.0, x1 - x0));
  }
  int32_t solid = 0;
};

TEST_F(StoredLists, PairsOfElementsMetTwiceAndTheirChains) {
  const int32_t f1 = model.id(model.element(6)), f2 = model.id(model.element(6));
  // u met three times (faces 9, 4, 6), v once; p and q join end to end
  // between faces 2 and 5, r lies apart between the same faces.
  const int32_t u = line(0, 1, 3), v = line(0, 1, 4), p = line(0, 1), q = line(1, 2), r = line(5, 6);
  const int32_t id = solid_with({{u, 9}, {u, 4}, {u, 6}, {v, 3}, {p, 2}, {p, 5}, {q, 5}, {q, 2}, {r, 2}, {r, 5}},
                                {{f1, 1}, {f2, 1}});
  Table items;
  int32_t status = -1;
  ASSERT_EQ(sotowf(&solid, data, items.d, &status), 0) << status;
  const int32_t f0 = 2;
  ASSERT_EQ(items.d[3], 1 + 2 + 4);
  EXPECT_EQ(items.record(1), (std::array<int32_t, 4>{2, 4, id, 0}));
  // Both elements of face 1 share the item of the first.
  EXPECT_EQ(items.record(2), (std::array<int32_t, 4>{f1, f0 + f1, 1, 0}));
  EXPECT_EQ(items.record(3), (std::array<int32_t, 4>{f2, f0 + f1, 1, 0}));
  // Pairs by (lower, higher, element): p, q, r on (2, 5), then u on (4, 6).
  // p and q make one chain numbered by p; r is a chain of its own.
  EXPECT_EQ(items.record(4), (std::array<int32_t, 4>{p, f0 + p, 2, 5}));
  EXPECT_EQ(items.record(5), (std::array<int32_t, 4>{q, f0 + p, 2, 5}));
  EXPECT_EQ(items.record(6), (std::array<int32_t, 4>{r, f0 + r, 2, 5}));
  EXPECT_EQ(items.record(7), (std::array<int32_t, 4>{u, f0 + u, 4, 6}));
  // Two keys in either order find the same items, each once.
  for (auto keys : {std::array<int32_t, 2>{5, 2}, std::array<int32_t, 2>{2, 5}}) {
    const int32_t two = 2;
    int32_t stack = 0;
    ASSERT_EQ(sosvit(&id, keys.data(), &two, data, items.d, &stack, &status), 0);
    EXPECT_EQ(stack_values(stack), (std::vector<int32_t>{f0 + p, f0 + r}));
    finpil(&stack);
  }
  // The keys of an item and the curves of a chain item.
  int32_t keys[2] = {0, 0}, count = 0;
  const int32_t chain_item = f0 + p;
  ASSERT_EQ(soitsv(&id, &chain_item, data, items.d, keys, &count, &status), 0);
  EXPECT_EQ(count, 2);
  EXPECT_EQ(keys[0], 2);
  EXPECT_EQ(keys[1], 5);
  int32_t stack = 0;
  ASSERT_EQ(soitbr(&id, &chain_item, data, items.d, &stack, &status), 0);
  EXPECT_EQ(stack_values(stack), (std::vector<int32_t>{p, q}));
  finpil(&stack);
  // An item not above the face count has no keys.
  EXPECT_EQ(soitsv(&id, &f0, data, items.d, keys, &count, &status), 1);
  EXPECT_EQ(status, 256);
}

TEST_F(StoredLists, TableKeptForItsSolidAndRebuiltForAnother) {
  const int32_t f1 = model.id(model.element(6));
  const int32_t first = solid_with({}, {{f1, 1}});
  const int32_t first_solid = solid;
  const int32_t f2 = model.id(model.element(6));
  const int32_t second = solid_with({}, {{f2, 1}});
  Table items;
  int32_t status = -1, stack = 0;
  const int32_t one = 1;
  ASSERT_EQ(sosvit(&first, &one, &one, data, items.d, &stack, &status), 0);
  EXPECT_EQ(stack_values(stack), (std::vector<int32_t>{2 + f1}));
  finpil(&stack);
  // A table of this solid is read as it stands.
  items.set_word(2, 2, 77);
  ASSERT_EQ(sosvit(&first, &one, &one, data, items.d, &stack, &status), 0);
  EXPECT_EQ(stack_values(stack), (std::vector<int32_t>{77}));
  finpil(&stack);
  // Another solid's question rebuilds it.
  ASSERT_EQ(sosvit(&second, &one, &one, data, items.d, &stack, &status), 0);
  EXPECT_EQ(stack_values(stack), (std::vector<int32_t>{2 + f2}));
  EXPECT_EQ(items.word(1, 3), second);
  finpil(&stack);
  // No record of that key: no stack, no failure.
  const int32_t absent = 4;
  ASSERT_EQ(sosvit(&second, &absent, &one, data, items.d, &stack, &status), 0);
  EXPECT_EQ(stack, 0);
  (void)first_solid;
}

TEST_F(StoredLists, Refusals) {
  Table items;
  int32_t status = 0, stack = 0, item = 0;
  const int32_t one = 1, face = model.id(model.element(6)), curve = model.id(model.element(1));
  // Not a solid.
  EXPECT_EQ(sosvit(&face, &one, &one, data, items.d, &stack, &status), 1);
  EXPECT_EQ(status, 256);
  EXPECT_EQ(sobrit(&face, &face, data, items.d, &item, &status), 1);
  EXPECT_EQ(status, 27);
  EXPECT_EQ(soitbr(&face, &one, data, items.d, &stack, &status), 1);
  EXPECT_EQ(status, 27);
  EXPECT_EQ(stack, 0);
  const int32_t id = solid_with({}, {{face, 1}});
  // An element of a kind that has no item: 256 through sobrit's step 3.
  EXPECT_EQ(sobrit(&id, &curve, data, items.d, &item, &status), 1);
  EXPECT_EQ(status, 256);
  // A face the table does not hold.
  const int32_t other = model.id(model.element(6));
  EXPECT_EQ(sobrit(&id, &other, data, items.d, &item, &status), 1);
  EXPECT_EQ(status, 256);
  EXPECT_EQ(sotowf(&face, data, items.d, &status), 1);
  EXPECT_EQ(status, 256);
  // A curve list of none is the end mark alone.
  int32_t chain[5] = {0, 1, 0, 0, 2};
  const int32_t zero = 0;
  ASSERT_EQ(socrch(&face, &zero, data, chain, &status), 0);
  ASSERT_EQ(chain[3], 1);
  EXPECT_EQ(element4(chain, 1), -99);
  detes(&chain[0]);
  // Declared blocks: none of that code, another mode.
  int32_t list[5] = {0, 1, 0, 0, 3};
  const int32_t read = 1, bad = 3, code = 307;
  soldab(&id, &read, &code, list, data, &status);
  EXPECT_EQ(status, 2);
  soldab(&id, &bad, &code, list, data, &status);
  EXPECT_EQ(status, 1);
  EXPECT_EQ(list[0], 0);
}

// The faces of a history walk as the walk leaves them (4-byte table whose
// index is one below its first element).
std::vector<int32_t> walked(const int32_t* d) {
  std::vector<int32_t> v;
  for (int32_t k = 1; k <= d[3]; ++k) v.push_back(element4(d, k + 1));
  return v;
}

TEST_F(History, WalkOfTheNodesFacesAndItsRefusals) {
  const int32_t solid = generated_cube();
  int32_t table[5] = {0, 0, 0, 0, 2}, status = 0;
  // Kind -255 through the cube's node: every face entry of its selector.
  const int32_t whole = point_path({solid, node}, {-255});
  ASSERT_EQ(sohise(&whole, data, table, &status), 0) << status;
  EXPECT_EQ(walked(table), (std::vector<int32_t>{1, 2, 3, 4, 5, 6}));
  // sohisu on the cube itself as the other element finds the same, after
  // the entries already there.
  const int32_t id = model.id(solid);
  ASSERT_EQ(sohisu(&id, &whole, data, table, &status), 0) << status;
  EXPECT_EQ(table[3], 12);
  detes(&table[0]);
  // The second form walks as the first.
  int32_t again[5] = {0, 0, 0, 0, 2};
  ASSERT_EQ(sohis2(&whole, data, again, &status), 0) << status;
  EXPECT_EQ(walked(again), (std::vector<int32_t>{1, 2, 3, 4, 5, 6}));
  detes(&again[0]);
  // A batch of one face number grows a table that has room for it by the
  // batch table's capacity in the first form; the second form grows a
  // table only when it lacks room.
  const int32_t one_face = point_path({solid, node}, {-5, 10, 1});
  for (const bool bounded : {false, true}) {
    int32_t roomy[5] = {0, 0, 50, 0, 2}, index = 0;
    const int32_t kind = 2;
    ASSERT_EQ(altes(data, &kind, &roomy[2], &index, &roomy[0]), 0);
    roomy[1] = index - 1;
    ASSERT_EQ((bounded ? sohis2 : sohise)(&one_face, data, roomy, &status), 0) << status;
    EXPECT_EQ(walked(roomy), (std::vector<int32_t>{1})) << bounded;
    if (bounded) {
      EXPECT_EQ(roomy[2], 50);
    } else {
      EXPECT_GT(roomy[2], 50);
    }
    detes(&roomy[0]);
  }
  struct Case {
    const char* what;
    int32_t path, code;
  } cases[] = {
      {"no polyhedral element", point_path({node}, {-255}), 344},
      {"the solid last on the path", point_path({node, solid}, {-255}), 344},
      {"an applied path", point_path({solid, node}, {-249, 0}), 27},
      {"a face path without its face reference", point_path({solid, node}, {-6, 0}), 344},
  };
  for (const Case& c : cases) {
    int32_t t[5] = {0, 0, 0, 0, 2};
    EXPECT_EQ(sohise(&c.path, data, t, &status), 1) << c.what;
    EXPECT_EQ(status, c.code) << c.what;
    EXPECT_EQ(t[0], 0) << c.what;
  }
}

TEST_F(History, ItemsAPointPathDesignatesOnAGeneratedCube) {
  const int32_t solid = generated_cube();
  kov::lxg::set_representation_bit(solid, true);
  const int32_t context = 0, path = point_path({solid, node}, {-255});
  std::vector<int32_t> faces;
  for (int32_t k = 1; k <= 6; ++k) faces.push_back(6 + model.id(face(k)));
  int32_t result = -1, status = -1;
  // The first answer gathers the solid's lists, the second reads them
  // back: the same items.
  for (int round = 0; round < 2; ++round) {
    ASSERT_EQ(girkrs(&context, &path, &result, &status), 0) << status;
    EXPECT_EQ(stack_values(result), faces) << round;
    finpil(&result);
  }
  // The caller's table is built once and kept for the same solid.
  Table items;
  ASSERT_EQ(girkrsi(&context, &path, &result, data, items.d, &status), 0);
  EXPECT_EQ(stack_values(result), faces);
  finpil(&result);
  items.set_word(2, 2, 99);
  ASSERT_EQ(girkrsi2(&context, &path, &result, data, items.d, &status), 0);
  EXPECT_EQ(stack_values(result).front(), 99);
  finpil(&result);
  // A path of a kind these routines do not answer: success, no stack.
  const int32_t other = point_path({solid, node}, {-1});
  ASSERT_EQ(girkrs(&context, &other, &result, &status), 0);
  EXPECT_EQ(result, 0);
}

TEST_F(History, InterfaceRefusals) {
  const int32_t solid = generated_cube(), context = 0;
  // The cube held in polyhedral form: face numbering by its blocks.
  kov::lxg::set_representation_bit(solid, false);
  const int32_t face_id = model.id(face(1)), old = model.element(17);
  kov::lxg::set_solid_version(old, 5);
  struct Case {
    const char* what;
    int32_t element, status, error;
    std::vector<int32_t> params;
  } cases[] = {
      {"a face is no point path", face_id, 27, 0, {face_id, 6, 1}},
      {"no solid on the path", point_path({node}, {-255}), 3999, 344, {}},
      {"a solid before version 6", point_path({old, node}, {-255}), 3564, 0, {model.id(old)}},
      // Face numbering by the polyhedral form: the walk refuses the kind.
      {"an applied path in polyhedral numbering", point_path({solid, node}, {-249, 0}), 3999, 27, {}},
  };
  for (const Case& c : cases) {
    int32_t result = -1, status = 0;
    EXPECT_EQ(girkrs(&context, &c.element, &result, &status), 1) << c.what;
    EXPECT_EQ(status, c.status) << c.what;
    EXPECT_EQ(result, 0) << c.what;
    EXPECT_EQ(kov::gm::get(kov::gm::kErrorWord), c.error) << c.what;
    ASSERT_EQ(kov::gm::get(kov::gm::kIntCount), static_cast<int32_t>(c.params.size())) << c.what;
    for (std::size_t k = 0; k < c.params.size(); ++k)
      EXPECT_EQ(kov::gm::get(kov::gm::kIntFirst + static_cast<int>(k)), c.params[k]) << c.what;
  }
}

TEST(SharedPairs, PartOfTheFirstListFoundInTheSecond) {
  struct Case {
    std::vector<int32_t> a, b;
    double share;
  } cases[] = {
      {{1, 2, 3, 4, 5, 6}, {3, 4, 9, 9, 1, 2}, 66.6},
      {{1, 2, 3, 4, 5, 6}, {3, 4, 8, 8, 9, 9}, 33.3},
      // All of the first and more: above 100.
      {{1, 2, 3, 4, 5, 6}, {1, 2, 3, 4, 5, 6, 7, 8, 9, 9}, 166.6},
      // Each pair of the first list matches once.
      {{1, 1, 2, 2}, {1, 1, 1, 1}, 50.0},
      {{1, 1}, {2, 1}, 0.0},
  };
  for (const Case& c : cases) {
    const int32_t na = static_cast<int32_t>(c.a.size() / 2), nb = static_cast<int32_t>(c.b.size() / 2);
    double share = -1;
    int32_t status = -1;
    ASSERT_EQ(socmpr(c.a.data(), &na, c.b.data(), &nb, &share, &status), 0);
    EXPECT_DOUBLE_EQ(share, c.share);
  }
  const int32_t one = 1, none = 0, pair[2] = {1, 1};
  double share = 0;
  int32_t status = 0;
  EXPECT_EQ(socmpr(pair, &none, pair, &one, &share, &status), 1);
  EXPECT_EQ(status, 256);
}

TEST_F(History, DescriptionRecordOfAPointPath) {
  const int32_t path = point_path({}, {-249, 0});
  int32_t flag = -1, status = -1;
  ASSERT_EQ(socde1(&path, &flag, &status), 0);
  EXPECT_EQ(flag, 0);
  // Eleven values and a list of one: four words, the entry and 0 last.
  int32_t stack = kov::test::make_stack({70000, 1, 3, 4, 5, 6, 7, 8, 9, 10, 11, 424242});
  const int32_t permanent = 1;
  ASSERT_EQ(socdet(&path, &stack, &permanent, &flag, &status), 0) << status;
  EXPECT_EQ(flag, 1);
  int32_t element = 0, st = 0;
  giucnz(&path, &element, &st);
  int32_t address = 0, length = 0;
  const int32_t kind = 52;
  ASSERT_EQ(adres1(&element, &kind, &address, &length), 0);
  EXPECT_EQ(length, 4);
  const double* r = data + decale[8] + address - 1;
  EXPECT_EQ(kov::load<int32_t>(r, 0), 70000);
  EXPECT_EQ(kov::load<int32_t>(r, 24), 424242);
  EXPECT_EQ(kov::load<int32_t>(r, 28), 0);
  // A path that has its record keeps it: the stack is not read.
  int32_t bogus = 12345;
  ASSERT_EQ(socdet(&path, &bogus, &permanent, &flag, &status), 0);
  EXPECT_EQ(flag, 1);
  finpil(&stack);
  // Read back: n and values 3 to 11; the single entry in a table of its own.
  int32_t values[10] = {0}, list[5] = {0, 0, 0, 0, 0};
  const int32_t with_list = 1;
  ASSERT_EQ(soldet(&path, &with_list, &flag, values, data, list, &status), 0);
  EXPECT_EQ(flag, 1);
  EXPECT_EQ(std::vector<int32_t>(values, values + 10), (std::vector<int32_t>{1, 3, 4, 5, 6, 7, 8, 9, 10, 11}));
  ASSERT_NE(list[0], 0);
  EXPECT_EQ(list[3], 1);
  EXPECT_EQ(element4(list, 1), 424242);
  detes(&list[0]);
  // Three entries over two words.
  const int32_t other = point_path({}, {-249, 0});
  stack = kov::test::make_stack({1, 3, 0, 0, 0, 0, 0, 0, 0, 0, 0, 21, 22, 23});
  ASSERT_EQ(socdet(&other, &stack, &permanent, &flag, &status), 0);
  finpil(&stack);
  ASSERT_EQ(soldet(&other, &with_list, &flag, values, data, list, &status), 0);
  ASSERT_EQ(list[3], 3);
  EXPECT_EQ((std::vector<int32_t>{element4(list, 1), element4(list, 2), element4(list, 3)}),
            (std::vector<int32_t>{21, 22, 23}));
  detes(&list[0]);
  const int32_t bad = 2;
  EXPECT_EQ(soldet(&other, &bad, &flag, values, data, list, &status), 0);
  EXPECT_EQ(status, 256);
}

TEST_F(History, SidesOfAnAppliedPathAndTheJoinsAroundAFace) {
  const int32_t solid = generated_cube();
  const int32_t ditto = model.element(255, 20), op = model.element(255, 26), end = model.element(255, 3);
  const int32_t path = kov::test::make_stack({model.id(solid), model.id(ditto), model.id(op), model.id(end)});
  const int32_t refs = kov::test::make_stack({1, 2, 3, 4});
  int32_t work = 0, a1 = 0, a2 = 0, b1 = 0, b2 = 0, node_id = 0, kind = 0, last = 0, last_kind = 0, status = -1;
  ASSERT_EQ(soacsc(&path, &refs, &work, &a1, &a2, &node_id, &kind, &b1, &b2, &last, &last_kind, &status), 0);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(stack_values(a1), (std::vector<int32_t>{model.id(solid), model.id(ditto), model.id(op)}));
  EXPECT_EQ(stack_values(b1), (std::vector<int32_t>{model.id(solid), model.id(end)}));
  EXPECT_EQ(stack_values(a2), (std::vector<int32_t>{1, 2}));
  EXPECT_EQ(stack_values(b2), (std::vector<int32_t>{3, 4}));
  EXPECT_EQ(node_id, model.id(op));
  EXPECT_EQ(kind, 26);
  EXPECT_EQ(last, model.id(end));
  for (int32_t* h : {&a1, &a2, &b1, &b2}) finpil(h);
  // No node but DITT after the solid: 344 and no stack left.
  const int32_t short_path = kov::test::make_stack({model.id(solid), model.id(ditto)});
  ASSERT_EQ(soacsc(&short_path, &refs, &work, &a1, &a2, &node_id, &kind, &b1, &b2, &last, &last_kind, &status), 0);
  EXPECT_EQ(status, 344);
  EXPECT_EQ(a1 + a2 + b1 + b2, 0);
  for (int32_t h : {path, refs, short_path}) {
    int32_t x = h;
    finpil(&x);
  }
  // The joins around the cube's first face: its four neighbours' entries.
  int32_t pairs[5] = {0, 0, 0, 0, 3};
  const int32_t first = 1;
  ASSERT_EQ(soijn2(&block, &first, data, pairs, &status), 0) << status;
  ASSERT_EQ(pairs[3], 4);
  std::vector<int32_t> joins;
  for (int32_t k = 1; k <= 4; ++k) {
    EXPECT_EQ(element8(pairs, k, 1), 1);
    joins.push_back(element8(pairs, k, 2));
  }
  EXPECT_EQ(joins, (std::vector<int32_t>{5, 6, 7, 8}));
  detes(&pairs[0]);
}

TEST_F(History, FacePairsOfAnAppliedPath) {
  const int32_t solid = generated_cube();
  // A stored answer: base number 2, sub-volumes 1 and 1.
  const int32_t path = point_path({solid, node}, {-249, 0});
  int32_t stack = kov::test::make_stack({0, 0, 2, 0, 0, 1, 1, 0, 0, 0, 0});
  int32_t flag = 0, status = -1;
  const int32_t permanent = 1;
  ASSERT_EQ(socdet(&path, &stack, &permanent, &flag, &status), 0);
  finpil(&stack);
  int32_t level[2] = {0, 1}, scratch[5] = {0, 0, 0, 0, 3}, pairs[5] = {0, 0, 0, 0, 0};
  const int32_t zero = 0;
  ASSERT_EQ(soalsv(&zero, &path, level, &zero, data, scratch, data, pairs, &status), 0);
  EXPECT_EQ(status, 0);
  ASSERT_EQ(pairs[3], 1);
  EXPECT_EQ(element8(pairs, 1, 1), 2);
  EXPECT_EQ(element8(pairs, 1, 2), 2);
  EXPECT_EQ(pairs[4], 3);
  detes(&pairs[0]);
  // Base ordinals: the first sub-volume gives the base number itself.
  int32_t ordinal = 0;
  const int32_t one = 1, seven = 7;
  ASSERT_EQ(socusv(&solid, &seven, &one, &ordinal, &status), 0);
  EXPECT_EQ(ordinal, 7);
  socusv(&solid, &seven, &zero, &ordinal, &status);
  EXPECT_EQ(status, 27);
  // Only applied paths.
  const int32_t face_path = point_path({solid, node}, {-5, 10, 1});
  soalsv(&zero, &face_path, level, &zero, data, scratch, data, pairs, &status);
  EXPECT_EQ(status, 27);
  EXPECT_EQ(pairs[0], 0);
  // A solid given that is no polyhedral solid is refused at once (27, step
  // 2), before the path is searched for its own (which this path lacks:
  // 344, step 3).
  const int32_t given_face = model.id(face(1)), no_solid = point_path({node}, {-249, 0});
  struct Refusal {
    int32_t given, path, diagnostic;
  } refusals[] = {{given_face, no_solid, 27 + 2000}, {0, no_solid, 344 + 3000}};
  for (const Refusal& r : refusals) {
    kov::test::traces().clear();
    soalsv(&r.given, &r.path, level, &zero, data, scratch, data, pairs, &status);
    EXPECT_EQ(status, r.diagnostic % 1000) << r.given;
    EXPECT_TRUE(kov::test::traced(r.diagnostic, "SOALSV")) << r.given;
    EXPECT_EQ(pairs[0], 0);
  }
}

// The tables of an application call, the caller's.
struct Application {
  int32_t level[2] = {0, 1};
  int32_t scratch[5] = {0, 0, 0, 0, 3}, r[5] = {0, 1, 0, 0, 2}, q[5] = {0, 1, 0, 0, 3};
  int32_t d1[5] = {0, 0, 0, 0, 2}, d2[5] = {0, 0, 0, 0, 2}, d3[5] = {0, 0, 0, 0, 2};
  Table items;
  int32_t code = -1, found = -1, status = -1;
  ~Application() {
    for (int32_t* d : {scratch, r, q, d1, d2, d3})
      if (d[0] != 0) detes(&d[0]);
  }
  int32_t run(int32_t option, int32_t path, int32_t solid = 0) {
    return soarcu(&option, &solid, &path, level, data, scratch, data, r, data, q, data, items.d, &code, &found, data,
                  d1, data, d2, data, d3, &status);
  }
  std::vector<int32_t> elements() const {
    std::vector<int32_t> v;
    for (int32_t k = 1; k <= r[3]; ++k) v.push_back(element4(r, k));
    return v;
  }
};

TEST_F(History, ApplicationFromAnswersThePathStores) {
  const int32_t solid = generated_cube();
  const int32_t f1 = model.id(face(1)), f2 = model.id(face(2));
  // The answer kept on the stacks: the entries after the first, and the
  // pair of reference values 4 and 7.
  {
    Application a;
    const int32_t path = point_path({solid, face(1), face(2)}, {-249, -999, 0, 0, 40, 0, 0, 70});
    ASSERT_EQ(a.run(1, path), 0) << a.status;
    EXPECT_EQ(a.elements(), (std::vector<int32_t>{f1, f2}));
    ASSERT_EQ(a.q[3], 1);
    EXPECT_EQ(element8(a.q, 1, 1), 40);
    EXPECT_EQ(element8(a.q, 1, 2), 70);
    EXPECT_EQ(a.code, 1);
    EXPECT_EQ(a.found, 1);
    // The solid alone on the path: R unchanged, one pair more.
    const int32_t lone = point_path({solid}, {-249, -999, 0, 0, 4, 0, 0, 7});
    ASSERT_EQ(a.run(1, lone), 0);
    EXPECT_EQ(a.r[3], 2);
    EXPECT_EQ(a.q[3], 2);
  }
  // The answer kept in the description record: its list, without the
  // item table being built.
  {
    Application a;
    const int32_t path = point_path({solid, node}, {-249, 0});
    int32_t stack = kov::test::make_stack({0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, f2, f1});
    int32_t flag = 0, st = 0;
    const int32_t permanent = 1;
    ASSERT_EQ(socdet(&path, &stack, &permanent, &flag, &st), 0);
    finpil(&stack);
    ASSERT_EQ(a.run(-1, path), 0) << a.status;
    EXPECT_EQ(a.elements(), (std::vector<int32_t>{f2, f1}));
    EXPECT_EQ(a.code, 1);
    EXPECT_EQ(a.items.d[0], 0);
    EXPECT_EQ(a.q[3], 0);
  }
  // Only applied paths.
  Application a;
  const int32_t face_path = point_path({solid, node}, {-6, 0});
  EXPECT_EQ(a.run(1, face_path), 1);
  EXPECT_EQ(a.status, 256);
  // The shorter front gives back its own tables when the application fails.
  const int32_t option = 1, zero = 0;
  int32_t code = 0, found = 0, status = 0;
  EXPECT_EQ(soarcr(&option, &zero, &face_path, data, a.r, data, a.items.d, &code, &found, data, a.d1, data, a.d2, data,
                   a.d3, &status),
            1);
  EXPECT_EQ(status, 256);
}

TEST_F(History, ItemsOfAnAppliedPathEachOnce) {
  const int32_t solid = generated_cube();
  kov::lxg::set_representation_bit(solid, true);
  const int32_t f1 = model.id(face(1)), f3 = model.id(face(3)), context = 0;
  const int32_t path = point_path({solid, node}, {-249, 0});
  int32_t stack = kov::test::make_stack({0, 3, 0, 0, 0, 0, 0, 0, 0, 0, 0, f3, f1, f3});
  int32_t flag = 0, status = -1, result = 0;
  const int32_t permanent = 1;
  ASSERT_EQ(socdet(&path, &stack, &permanent, &flag, &status), 0);
  finpil(&stack);
  ASSERT_EQ(girkrs(&context, &path, &result, &status), 0) << status;
  EXPECT_EQ(stack_values(result), (std::vector<int32_t>{6 + f3, 6 + f1}));
  finpil(&result);
}

TEST_F(History, FacePairsAroundTheElementsChosen) {
  const int32_t solid = generated_cube(), id = model.id(solid);
  Table items;
  const int32_t r[2] = {model.id(face(2)), model.id(face(5))};
  // A face has one key, its ordinal; the pair reversed from a pair of T1
  // is turned to read as that pair.
  const int32_t t1[2] = {0, 5}, nr = 2, n1 = 1;
  int32_t q[5] = {0, 1, 0, 0, 3}, status = -1;
  ASSERT_EQ(soapp4(&id, r, &nr, data, items.d, t1, &n1, data, q, &status), 0) << status;
  ASSERT_EQ(q[3], 2);
  EXPECT_EQ((std::vector<int32_t>{element8(q, 1, 1), element8(q, 1, 2), element8(q, 2, 1), element8(q, 2, 2)}),
            (std::vector<int32_t>{2, 0, 0, 5}));
  detes(&q[0]);
}

TEST_F(History, SidesOfAnEdgePathOnlyForThatKind) {
  const int32_t solid = generated_cube();
  const int32_t path = point_path({solid, node}, {-5, 10, 1});
  int32_t a[5] = {0, 1, 0, 0, 2}, b[5] = {0, 1, 0, 0, 2}, status = 0, sub = 0, first = 0, second = 0;
  EXPECT_EQ(soacsv(&path, data, a, b, &status), 1);
  EXPECT_EQ(status, 27);
  EXPECT_EQ(a[0] + b[0], 0);
  EXPECT_EQ(soacjr(&path, &sub, &first, &second, &status), 1);
  EXPECT_EQ(status, 27);
}

}  // namespace
