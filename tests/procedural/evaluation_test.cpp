// The readers of solid node records and the numbering of face references.
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <utility>
#include <vector>

#include "kov/lxsyscomd.h"
#include "kovcdbentity.h"
#include "kovevaluation.h"
#include "kovfixtures.h"
#include "kovlxsystem.h"
#include "poolcount.h"
#include "tracehook.h"

using kov::test::traced;

namespace {

// A record of n units; word(u, w, v) sets 16-bit word w of unit u,
// half(u, h, v) its 32-bit half h.
struct Units {
  std::vector<double> r;
  explicit Units(int n) : r(static_cast<size_t>(n), 0.0) {}
  Units& word(int u, int w, int v) {
    kov::store<int16_t>(r.data(), 8u * (u - 1) + 2u * (w - 1), static_cast<int16_t>(v));
    return *this;
  }
  Units& half(int u, int h, int32_t v) {
    kov::store<int32_t>(r.data(), 8u * (u - 1) + 4u * (h - 1), v);
    return *this;
  }
};

// n 4-byte slots in a work table of `data`, inside the legacy window, as
// the base array of the readers' descriptors.
struct Slots {
  int32_t handle = 0, index = 0;
  int32_t* base = nullptr;
  explicit Slots(int32_t n) {
    const int32_t four = 2;
    altes(data, &four, &n, &index, &handle);
    base = reinterpret_cast<int32_t*>(data) + (index - 1);
  }
  ~Slots() { detes(&handle); }
};

class Evaluation : public ::testing::Test {
 protected:
  void SetUp() override {
    kov::test::traces().clear();
    model.tolerance_set({1e-6, 1e-6, 1e6, 1e-12, 1e-9});
  }
  void TearDown() override { EXPECT_EQ(kov::fx::verify(), std::vector<std::string>{}); }

  // A solid node of the kind with its data record and, when given, its
  // face-count record.
  int32_t node(int32_t kind, const Units& data, std::vector<int32_t> sons = {}, const Units* counts = nullptr) {
    const int32_t n = model.element(255, kind, {{14, data.r}});
    for (int32_t s : sons) {
      const int32_t one = 1, code = 0;
      int32_t first = 0, count = 0, st = 0;
      ajopar(&n, &one, &code, &s, &first, &count, &st);
    }
    if (counts != nullptr) {
      int32_t address = 0, st = 0;
      const int32_t kind224 = 224, length = static_cast<int32_t>(counts->r.size()), flag = 0;
      ajodes(&n, &kind224, &length, counts->r.data(), &flag, &address, &st);
    }
    return n;
  }
  std::vector<int32_t> lines(int n) {
    std::vector<int32_t> v;
    for (int i = 0; i < n; ++i) v.push_back(model.line({0, 0, double(i)}, {1, 0, 0}, 0, 1));
    return v;
  }
  // A prism whose profile is one contour (contour word 0) of n curves.
  int32_t prism(int n, int extra = 0) {
    Units d(20);
    d.word(19, 1, 0).word(19, 2, n);
    return node(4, d, lines(n + extra));
  }

  kov::fx::Model model;
};

TEST_F(Evaluation, FaceReferenceCountsByKind) {
  Units counts(1);
  counts.half(1, 1, 1).word(1, 3, 6);
  const struct {
    const char* what;
    int32_t node;
    int32_t count;
  } cases[] = {
      {"cube", node(3, Units(16)), 13},
      {"sphere", node(5, Units(4)), 3},
      {"cylinder", node(7, Units(4)), 5},
      {"cone", node(9, Units(4)), 4},
      {"sort", node(97, Units(4)), 1},
      {"limit", node(48, Units(4)), 1},
      {"prism of four lines", prism(4), 7},
      {"prism with its count recorded", node(4, Units(20), {}, &counts), 9},
      {"draft without count record", node(28, Units(4)), 2},
  };
  for (const auto& c : cases) {
    int32_t count = -1, status = -1;
    EXPECT_EQ(solnsu(&c.node, &count, &status), 0) << c.what;
    EXPECT_EQ(status, 0) << c.what;
    EXPECT_EQ(count, c.count) << c.what;
  }
}

TEST_F(Evaluation, FaceReferenceCountRefusals) {
  // A kind without a count: result 1, status 0, the count untouched.
  const int32_t ditto = node(20, Units(4));
  int32_t count = -7, status = -1;
  EXPECT_EQ(solnsu(&ditto, &count, &status), 1);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(count, -7);
  const int32_t line = model.line({0, 0, 0}, {1, 0, 0}, 0, 1);
  EXPECT_EQ(solnsu(&line, &count, &status), 1);
  EXPECT_EQ(status, 27);
}

TEST_F(Evaluation, CountsOfElementsWithoutAServiceAndOfCompositeProfiles) {
  // Elements of types 18 and 24: the absent counting service announces
  // itself and gives nothing, so no count is answered.
  for (const int32_t type : {18, 24}) {
    const int32_t e = model.element(type);
    int32_t count = -7, status = -1;
    kov::test::traces().clear();
    testing::internal::CaptureStdout();
    EXPECT_EQ(solnsu(&e, &count, &status), 1) << type;
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "Bouchon NxSolB   sonsps appele\n") << type;
    EXPECT_EQ(status, 0) << type;
    EXPECT_EQ(count, -7) << type;
    EXPECT_TRUE(traced(21, "SOLNSU ;")) << type;
  }
  // A prism of one composite curve of three pieces, one of no length: the
  // pieces the curve holds (the geometry library's count), 3 + 2 + 1.
  std::vector<int32_t> pieces;
  for (const double end : {1.0, 0.0, 2.0}) pieces.push_back(model.element(246, 0, {{3, {0.0, end}}}));
  const int32_t composite = model.element(12);
  model.chain(122, composite, {pieces[0], pieces[1], pieces[2]});
  const int32_t prism = node(4, Units(20), {composite});
  int32_t count = -1, status = -1;
  EXPECT_EQ(solnsu(&prism, &count, &status), 0);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(count, 6);
}

TEST_F(Evaluation, SupportCountsOfAnOffset) {
  // One parameter, a skin held under type 232: its faces and their edges.
  const auto face = [&](int edges) { return node(0, Units(1), lines(edges)); };
  const int32_t skin = model.tree(232, 13, {kov::fx::Son{face(4)}, kov::fx::Son{face(3)}});
  const int32_t on_skin = node(12, Units(4), {skin});
  int32_t c1 = -1, c2 = -1, status = -1;
  EXPECT_EQ(socofs(&on_skin, &c1, &c2, &status), 0);
  EXPECT_EQ(status, 0);
  EXPECT_EQ((std::vector<int32_t>{c1, c2}), (std::vector<int32_t>{4 + 3 - 4 + 2, 2}));
  // No parameter: the node must refer to something (the switched record
  // lookup says so), else 90; referring, its reference is asked of a
  // service that announces itself and names nothing: no support count.
  const int32_t bare = node(12, Units(4));
  kov::test::traces().clear();
  EXPECT_EQ(socofs(&bare, &c1, &c2, &status), 1);
  EXPECT_EQ(status, 90);
  EXPECT_TRUE(traced(90 + 12000, "SOCOFS ;"));
  model.set_switch("KOV_SDM_MDL_FR7", true);
  const int32_t referring = model.element(255, 12, {{14, Units(4).r}, {14384, Units(1).r}});
  testing::internal::CaptureStdout();
  EXPECT_EQ(socofs(&referring, &c1, &c2, &status), 0);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "Bouchon NxSolB   soacln appele\n");
  EXPECT_EQ(status, 0);
  EXPECT_EQ((std::vector<int32_t>{c1, c2}), (std::vector<int32_t>{0, 0}));
}

TEST_F(Evaluation, FaceNumberToFaceReference) {
  const struct {
    int32_t kind, n, face;
    int32_t ref, index, status, n_after;
  } cases[] = {
      {24, 4, 11, 13, 3 + 65536, 0, 4},  // sweep: group 3, face 1 of it
      {24, 4, 2, 10, 2, 0, 4},           // an end face of a sweep
      {6, 0, 2, 0, 0, 27, 0},            // a pyramid has no face 2
      {6, 0, 4, 11, 2, 0, 0},
      {18, 0, 3, 7, 1, 0, 1},            // closure: n 0 read as 1, written back
      {14, 2, 3, 10, 1, 0, 2},           // projection: the face after the support's
      {12, 2, 5, 7, 1, 0, 2},            // offset beyond 2n
      {3, 0, 12, 10, 12, 0, 0},
      {3, 0, 13, 0, 0, 27, 0},
      {9, 0, 3, 3, 1, 0, 0},
      {7, 0, 4, 2, 2, 0, 0},
      {5, 0, 3, 0, 0, 27, 0},
      {0, 0, 5, 30, 1, 0, 0},
      {42, 0, 1, 0, 0, 27, 0},           // a kind without numbering
      {3, 0, 0, 0, 0, 27, 0},
  };
  for (const auto& c : cases) {
    int32_t n = c.n, ref = -1, index = -1, status = -1;
    EXPECT_EQ(soscjl(&c.kind, &n, &c.face, &ref, &index, &status), 0);
    EXPECT_EQ(status, c.status) << c.kind << " face " << c.face;
    EXPECT_EQ(ref, c.ref) << c.kind << " face " << c.face;
    EXPECT_EQ(index, c.index) << c.kind << " face " << c.face;
    EXPECT_EQ(n, c.n_after) << c.kind << " face " << c.face;
  }
}

TEST_F(Evaluation, OperandCounts) {
  Units thickness(8);
  thickness.word(3, 2, 3).word(4, 1, 1).word(4, 4, 2).word(5, 1, 1).word(5, 4, 1).word(6, 1, 1).word(6, 4, 4);
  Units split(8);
  split.word(3, 4, 2).word(5, 1, 1).word(5, 3, 2).word(5, 4, 1).word(6, 1, 1).word(6, 3, 0).word(6, 4, 5);
  Units limit(8);
  limit.half(3, 1, 2).half(4, 2, 3).half(6, 2, 4);
  const struct {
    const char* what;
    int32_t node, count1, count2;
  } cases[] = {
      {"cube", node(3, Units(16)), 0, 3},
      {"thickness", node(40, thickness), 7, 7},
      {"split", node(36, split), 8, 0},
      {"limit", node(48, limit), 7, 0},
  };
  for (const auto& c : cases) {
    int32_t a = -1, b = -1, status = -1;
    EXPECT_EQ(sofnct(&c.node, &a, &b, &status), 0) << c.what;
    EXPECT_EQ(status, 0) << c.what;
    EXPECT_EQ(a, c.count1) << c.what;
    EXPECT_EQ(b, c.count2) << c.what;
  }
  const int32_t line = model.line({0, 0, 0}, {1, 0, 0}, 0, 1);
  int32_t a = 0, b = 0, status = 0;
  sofnct(&line, &a, &b, &status);
  EXPECT_EQ(status, 27);
}

TEST_F(Evaluation, ProfileOfAPrism) {
  const int32_t p = prism(4);
  Slots count_slots(8), curve_slots(8);
  int32_t* counts = count_slots.base;
  int32_t* curves = curve_slots.base;
  const int32_t tables = kov::test::pool_blocks(1);
  int32_t count_desc[5] = {0, 1, 1, 0, 2}, curve_desc[5] = {0, 1, 1, 0, 2};
  int32_t found = -1, contours = -1, status = -1;
  const int32_t one = 1;
  soclpg(&p, &one, &found, &contours, counts, count_desc, curves, curve_desc, &status);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(found, 1);
  EXPECT_EQ(contours, 0);
  EXPECT_EQ(count_desc[3], 1);  // a contour count of 0 is one contour
  EXPECT_EQ(counts[0], 4);
  ASSERT_EQ(curve_desc[3], 4);
  ASSERT_NE(curve_desc[0], 0);  // four curves took a table
  int32_t first = 0;
  const int32_t one_p = 1;
  lecpa2(&p, &one_p, &first);
  EXPECT_EQ(curves[curve_desc[1] - 1], first);
  detes(&curve_desc[0]);
  EXPECT_EQ(kov::test::pool_blocks(1), tables);

  int32_t total = -1;
  soclcn(&p, &one, &total, &status);
  EXPECT_EQ(total, 4);
  soclce(&p, &one, &total, &status);
  EXPECT_EQ(total, 4);
  // One parameter more than the profile's curves is refused.
  const int32_t longer = prism(4, 1);
  soclcn(&longer, &one, &total, &status);
  EXPECT_EQ(status, 0);
  soclpg(&longer, &one, &found, &contours, counts, count_desc, curves, curve_desc, &status);
  EXPECT_EQ(status, 34);
  if (curve_desc[0] != 0) detes(&curve_desc[0]);
  const int32_t two = 2;
  soclcd(&p, &two, &found, &contours, &status);
  EXPECT_EQ(status, 27);  // a prism has one list only
}

TEST_F(Evaluation, SingleCurveGoesIntoTheFirstElementWithoutATable) {
  const int32_t p = prism(1);
  Slots count_slots(2), curve_slots(2);
  int32_t* counts = count_slots.base;
  int32_t* curves = curve_slots.base;
  const int32_t tables = kov::test::pool_blocks(1);
  int32_t count_desc[5] = {0, 1, 1, 0, 2}, curve_desc[5] = {77, 5, 1, 0, 2};
  int32_t found = 0, contours = 0, status = -1;
  const int32_t one = 1;
  soclpg(&p, &one, &found, &contours, counts, count_desc, curves, curve_desc, &status);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(curve_desc[0], 0);
  EXPECT_EQ(curve_desc[1], 1);
  int32_t first = 0;
  lecpa2(&p, &one, &first);
  EXPECT_EQ(curves[0], first);
  EXPECT_EQ(kov::test::pool_blocks(1), tables);
}

TEST_F(Evaluation, SweepListsAndTheirCounts) {
  // Spine list of 1 element, centre list of 2, profile of 3 curves; the
  // sweep's parameters 1 and 2 come before its lists.
  Units d(8);
  d.half(3, 1, 1).word(3, 3, 1).word(4, 1, 1).word(4, 2, 1).word(4, 3, 1).word(4, 4, 2).word(6, 1, 1).word(6, 2, 3);
  const int32_t sweep = node(24, d, lines(2 + 1 + 2 + 3));
  int32_t count = -1, status = -1;
  EXPECT_EQ(solnsu(&sweep, &count, &status), 0);
  EXPECT_EQ(count, 3 * 2 + 2 + 1);
  for (int32_t selector : {1, 2, 3}) {
    int32_t found = -1, contours = -1;
    soclcd(&sweep, &selector, &found, &contours, &status);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(found, 1) << selector;
  }
  // A spine kind other than 0, 1, 2 with spine elements is refused.
  Units bad = d;
  bad.word(3, 3, 5);
  const int32_t odd = node(24, bad, lines(8));
  const int32_t three = 3;
  int32_t total = 0;
  soclcn(&odd, &three, &total, &status);
  EXPECT_EQ(status, 186);
}

TEST_F(Evaluation, FaceCountRecordFields) {
  Units counts(3);
  counts.half(1, 1, 1).word(1, 3, 5).word(1, 4, 2).word(2, 1, 11).word(2, 2, 12).word(2, 3, 13).word(2, 4, 14);
  counts.word(3, 1, 21);
  const int32_t n = node(3, Units(16), {}, &counts);
  const int32_t bare = node(3, Units(16));
  int32_t value = -1, status = -1;
  soclc2(&bare, &value, &status);
  EXPECT_EQ(value, 0);
  EXPECT_EQ(status, 0);
  soclc2(&n, &value, &status);
  EXPECT_EQ(value, 5);
  soclc1(&n, &value, &status);
  EXPECT_EQ(value, 2);
  const int32_t selectors[6] = {2, 3, 6, 7, 10, 4};
  int32_t values[6] = {}, count = 0;
  const int32_t six = 6;
  soclcb(&n, &six, selectors, values, &count, &status);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(count, 5);
  EXPECT_EQ((std::vector<int32_t>(values, values + 6)), (std::vector<int32_t>{3, 11, 14, 0, 21, 12}));
  // Eleven selectors, a selector beyond 10, the draft selector on a cube.
  const int32_t eleven[11] = {3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3};
  int32_t many[11] = {};
  const int32_t n11 = 11, one = 1;
  soclcb(&n, &n11, eleven, many, &count, &status);
  EXPECT_EQ(status, 256);
  for (int32_t bad : {11, 1}) {
    soclcb(&n, &one, &bad, values, &count, &status);
    EXPECT_EQ(status, 256) << bad;
    EXPECT_EQ(count, 0);
  }
  // A node without the record answers zeros for every selector, even
  // those that read its operands, and refuses nothing.
  int32_t cleared[6] = {9, 9, 9, 9, 9, 9};
  count = -1;
  soclcb(&bare, &six, selectors, cleared, &count, &status);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(count, 0);
  EXPECT_EQ((std::vector<int32_t>(cleared, cleared + 6)), (std::vector<int32_t>(6, 0)));
  soclcb(&bare, &n11, eleven, many, &count, &status);
  EXPECT_EQ(status, 0);
  const int32_t line = model.line({0, 0, 0}, {1, 0, 0}, 0, 1);
  soclc2(&line, &value, &status);
  EXPECT_EQ(status, 27);
}

TEST_F(Evaluation, AttributeFieldsAndPropertyByKind) {
  Units pipe(4);
  pipe.half(2, 1, 5);
  Units pipe1(4);
  pipe1.half(2, 1, 1);
  const struct {
    const char* what;
    int32_t node, value;
  } cases[] = {{"pipe 5", node(8, pipe), 0}, {"pipe 1", node(8, pipe1), 1}, {"sort", node(97, Units(4)), 7},
               {"cube", node(3, Units(16)), 0}};
  for (const auto& c : cases) {
    int32_t value = -2, status = -1;
    EXPECT_EQ(soutif(&c.node, &value, &status), 0);
    EXPECT_EQ(value, c.value) << c.what;
    EXPECT_EQ(sovrfc(&c.node, &value, &status), 0);
    EXPECT_EQ(value, c.value) << c.what;
  }
  // An attribute record of three units is not read, and nothing is traced.
  const int32_t odd = model.element(255, 3, {{14, Units(16).r}, {172, Units(3).r}});
  int32_t value[2] = {-1, -1}, status = -1;
  const int32_t six = 6;
  kov::test::traces().clear();
  EXPECT_EQ(socldh(&odd, &six, value, &status), 0);
  EXPECT_EQ(status, 27);
  EXPECT_TRUE(kov::test::traces().empty());
  Units attr(2);
  attr.word(1, 4, 9).half(2, 1, 31).half(2, 2, 32);
  const int32_t good = model.element(255, 3, {{14, Units(16).r}, {172, attr.r}});
  int32_t v = -1;
  sovrfc(&good, &v, &status);
  EXPECT_EQ(v, 9);
  const int32_t three = 3, seven = 7;
  socldh(&good, &three, value, &status);
  EXPECT_EQ(value[0], 31);
  EXPECT_EQ(value[1], 32);
  EXPECT_EQ(socldh(&good, &seven, value, &status), 1);
  EXPECT_EQ(status, 256);
}

TEST_F(Evaluation, SwitchIsAskedOnce) {
  model.set_switch("KOV_CSGBRP", true);
  char name[16];
  kov::set_text(name, "KOV_CSGBRP", 16);
  int32_t value = 0, status = -1;
  EXPECT_EQ(soflog(name, &value, &status, 16), 0);
  EXPECT_TRUE(kov::is_true(value));
  model.set_switch("KOV_CSGBRP", false);
  EXPECT_EQ(soflog(name, &value, &status, 16), 0);
  EXPECT_TRUE(kov::is_true(value));  // the cached value
}

TEST_F(Evaluation, FaceReferencesOfOperationNodes) {
  // A draft whose groups hold 2, 3, 0, 0 and 1 faces of 10: the draft
  // acts on two listed faces (selector 1), its items count 3 faces
  // (selector 2), the face-count record gives the rest.
  Units draft(12);
  draft.word(3, 1, 2).word(3, 2, 1);                                   // two listed faces, one item
  draft.word(5, 1, 6).word(5, 2, 0).word(9, 1, 1).word(10, 1, 1).word(10, 2, 3);  // a sub-item of 3 faces
  Units counts(2);
  counts.half(1, 1, 1).word(1, 3, 10).word(2, 1, 0).word(2, 2, 0).word(2, 3, 1);
  const int32_t n = node(28, draft, lines(5), &counts);
  const struct {
    int32_t face, kind, index, status;
  } cases[] = {{10, 44, 1, 0}, {9, 41, 3, 0}, {7, 41, 1, 0}, {6, 40, 2, 0}, {5, 40, 1, 0}, {4, 0, 0, 27}};
  for (const auto& c : cases) {
    int32_t kind = -1, index = -1, status = -1;
    EXPECT_EQ(soscjf(&n, &c.face, &kind, &index, &status), 0);
    EXPECT_EQ(status, c.status) << c.face;
    EXPECT_EQ(kind, c.kind) << c.face;
    EXPECT_EQ(index, c.index) << c.face;
    soscjf2(&n, &c.face, &kind, &index, &status);
    EXPECT_EQ(kind, c.kind) << c.face;
  }
  // A sweep, a transformation, a cube.
  const struct {
    int32_t kind, face, ref, index;
  } rules[] = {{24, 1, 21, 1}, {24, 3, 13, 1}, {44, 4, 80, 4}, {3, 5, 10, 5}};
  for (const auto& r : rules) {
    const int32_t e = node(r.kind, Units(8));
    int32_t kind = -1, index = -1, status = -1;
    soscjf(&e, &r.face, &kind, &index, &status);
    EXPECT_EQ(status, 0) << r.kind;
    EXPECT_EQ(kind, r.ref) << r.kind;
    EXPECT_EQ(index, r.index) << r.kind;
  }
  const int32_t line = model.line({0, 0, 0}, {1, 0, 0}, 0, 1);
  int32_t kind = 0, index = 0, status = 0;
  const int32_t one = 1;
  soscjf(&line, &one, &kind, &index, &status);
  EXPECT_EQ(status, 27);
}

// A correspondence record of these (reference kind, index, face) entries,
// three 16-bit values each from unit 2 on.
Units correspondences(std::initializer_list<std::array<int32_t, 3>> entries) {
  Units u(1 + static_cast<int>((3 * entries.size() + 3) / 4));
  u.word(1, 2, static_cast<int32_t>(entries.size()));
  int h = 4;
  for (const auto& e : entries)
    for (int32_t v : e) {
      u.word(h / 4 + 1, h % 4 + 1, v);
      ++h;
    }
  return u;
}

TEST_F(Evaluation, FacesOfOneNodeNeverShareAReference) {
  // A cube whose record gives face 5 the reference (10, 1) that face 1
  // computes: face 1 is moved past every number the record holds and the
  // move is recorded; face 6 then computes what face 1 was moved to and is
  // moved again. A face that computes a free reference keeps it and is not
  // recorded.
  const int32_t cube = model.element(255, 3, {{206, correspondences({{10, 1, 5}}).r}});
  const auto reference = [&](int32_t face) {
    int32_t kind = -1, index = -1, status = -1;
    EXPECT_EQ(soscjf(&cube, &face, &kind, &index, &status), 0);
    EXPECT_EQ(status, 0) << face;
    return std::array<int32_t, 2>{kind, index};
  };
  using R = std::array<int32_t, 2>;
  EXPECT_EQ(reference(5), (R{10, 1}));
  EXPECT_EQ(reference(1), (R{10, 6}));
  EXPECT_EQ(reference(1), (R{10, 6}));
  EXPECT_EQ(reference(6), (R{10, 7}));
  EXPECT_EQ(reference(2), (R{10, 2}));
  std::vector<R> all;
  for (int32_t f = 1; f <= 7; ++f) all.push_back(reference(f));
  for (std::size_t a = 0; a < all.size(); ++a)
    for (std::size_t b = a + 1; b < all.size(); ++b) EXPECT_NE(all[a], all[b]) << a + 1 << " " << b + 1;
  int32_t listed = 0, found = -1, status = -1;
  const int32_t ten = 10, six = 6, seven = 7, two = 2;
  sodilj(&cube, &ten, &six, &listed, &found, &status);
  EXPECT_EQ((R{found, listed}), (R{0, 1}));
  sodilj(&cube, &ten, &seven, &listed, &found, &status);
  EXPECT_EQ((R{found, listed}), (R{0, 6}));
  sodilj(&cube, &ten, &two, &listed, &found, &status);
  EXPECT_EQ(found, 2);
  // The reference alone reads and writes no record; a node without a
  // record keeps what it computes.
  const int32_t one = 1;
  int32_t kind = -1, index = -1;
  soscjf2(&cube, &one, &kind, &index, &status);
  EXPECT_EQ((R{kind, index}), (R{10, 1}));
  const int32_t bare = model.element(255, 3);
  soscjf(&bare, &one, &kind, &index, &status);
  EXPECT_EQ((R{kind, index}), (R{10, 1}));
  EXPECT_EQ(model.record(bare, 206), nullptr);
}

TEST_F(Evaluation, AnOffsetOnAWrappedSkinCountsTheSkinsFaces) {
  // Without a face-count record an offset takes its support's faces from
  // its first parameter; a skin held under type 232 counts its faces as a
  // skin: face 4 of three support faces is a support face (21, 4), not a
  // face beyond one support face (7, 2).
  const int32_t f1 = model.element(6), f2 = model.element(6), f3 = model.element(6);
  const int32_t skin = model.tree(232, 13, {kov::fx::Son{f1}, kov::fx::Son{f2}, kov::fx::Son{f3}});
  const int32_t offset = model.tree(255, 12, {kov::fx::Son{skin}});
  const int32_t four = 4;
  int32_t kind = -1, index = -1, status = -1;
  soscjf(&offset, &four, &kind, &index, &status);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(kind, 21);
  EXPECT_EQ(index, 4);
}

TEST_F(Evaluation, TheDraftListsTheFacesOfItsItems) {
  // Two listed faces before the items; one item whose one sub-item names
  // three faces: parameters 3 to 5, listed by identifier in the caller's
  // array (room for every parameter), and counted by the other entry.
  Units draft(12);
  draft.word(3, 1, 2).word(3, 2, 1).word(5, 1, 6).word(9, 1, 1).word(10, 1, 1).word(10, 2, 3);
  const std::vector<int32_t> sons = lines(5);
  const int32_t n = node(28, draft, sons);
  Slots list(5);
  int32_t desc[5] = {-1, -1, -1, -1, -1}, status = -1;
  const int32_t ignored = 0;
  ASSERT_EQ(socld4(&n, &ignored, list.base, desc, &status), 0);
  EXPECT_EQ(status, 0);
  EXPECT_EQ((std::vector<int32_t>(desc, desc + 5)), (std::vector<int32_t>{0, 1, 5, 3, 2}));
  EXPECT_EQ((std::vector<int32_t>(list.base, list.base + 3)),
            (std::vector<int32_t>{model.id(sons[2]), model.id(sons[3]), model.id(sons[4])}));
  int32_t c1 = -1, c2 = -1;
  EXPECT_EQ(socld5(&n, &c1, &c2, &status), 0);
  EXPECT_EQ((std::vector<int32_t>{c1, c2}), (std::vector<int32_t>{5, 3}));
  const int32_t cube = node(3, Units(16));
  EXPECT_EQ(socld4(&cube, &ignored, list.base, desc, &status), 1);
  EXPECT_EQ(status, 27);
  EXPECT_TRUE(traced(27 + 1000, "SOCLD4 ;"));
}

TEST_F(Evaluation, ShortRecordsReadAsZeros) {
  // A prism whose data record ends before its profile counts: no curve is
  // read from beyond the record, the profile is one empty contour.
  const int32_t p = node(4, Units(2));
  int32_t total = -1, status = -1;
  const int32_t one = 1;
  soclcn(&p, &one, &total, &status);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(total, 0);
  int32_t count = -1;
  EXPECT_EQ(solnsu(&p, &count, &status), 0);
  EXPECT_EQ(count, 3);
}

}  // namespace
