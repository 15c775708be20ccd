// The solid generation road: the solid of a face or a volume through its
// solid node, the creation callback and the definition of the polyhedral
// result; the refusals of the entry with their messages; the driver, the
// definition of polyhedral solids, the node makers, the face checks and
// the error context on their own.
//
// The entry runs the kernel's own road: the face or volume node, the
// exact generator of its kind and the face check. Where a test must make
// the generation fail at a given status, or see how the driver calls its
// callback, a creation callback of the test's own stands in: it records
// how it is called and defines a block element (type 254, record 2 a
// mathematical block) and returns it, or fails with the status the test
// gives it. The face check's pairing of the faces that meet (ytlkf2) and
// its classification of the edges between them (tpviar) are host
// computations answered from the script; the tests check what the kernel
// does with them.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "kov/gmacer.h"
#include "kov/lxsyscomd.h"
#include "kov/sharedwords.h"
#include "kovcdbentity.h"
#include "kovfixtures.h"
#include "kovgeometry.h"
#include "kovlxgutil.h"
#include "kovlxsystem.h"
#include "kovsolidtree.h"
#include "kovprocedural_testing.h"
#include "kovtopology.h"
#include "poolcount.h"
#include "solid_road_reset.h"
#include "toposcript.h"
#include "tracehook.h"

namespace {

int32_t work_tables() { return kov::test::pool_blocks(1); }

unsigned char& temporary_byte() {
  gesvir0();
  return reinterpret_cast<unsigned char*>(ensor)[decalv[3] + 34];
}

int32_t half(const double* record, int h) { return kov::load<int16_t>(record, 2u * h); }

int32_t type_of(int32_t element, int32_t* subtype = nullptr) {
  int32_t type = 0, sub = 0;
  lectyp(&element, &type, &sub);
  if (subtype) *subtype = sub;
  return type;
}

std::vector<int32_t> sons_of(int32_t element, std::vector<int32_t>* codes = nullptr) {
  int32_t n = 0;
  lectp0(&element, &n);
  std::vector<int32_t> sons(static_cast<std::size_t>(n > 0 ? n : 1)), c(sons.size());
  if (n > 0) lectp2(&element, &n, c.data(), sons.data());
  sons.resize(static_cast<std::size_t>(n));
  c.resize(sons.size());
  if (codes) *codes = c;
  return sons;
}

// ------------------------------------------------ the stand-in generator
struct Generator {
  kov::fx::Model* model = nullptr;
  int32_t fail_with = 0;  // status the callback answers (0: it succeeds)
  int32_t calls = 0;
  int32_t node = 0;
  std::vector<int32_t> descriptor;
  std::vector<double> placement;
  kov_visual_callback visual = nullptr;
  int32_t made = 0;
  // Faces to hang on the block (their records as the face check reads).
  std::vector<int32_t> faces;
};
Generator gen;

int32_t generate(const int32_t* node, const double* placement, kov_visual_callback visual, int32_t* result,
                 int32_t* auxiliary, const int32_t* descriptor, int32_t* status) {
  ++gen.calls;
  gen.node = *node;
  gen.placement.assign(placement, placement + 12);
  gen.descriptor.assign(descriptor, descriptor + descriptor[1]);
  gen.visual = visual;
  *result = 0;
  *auxiliary = 0;
  *status = 0;
  if (gen.fail_with != 0) {
    *status = gen.fail_with;
    return 1;
  }
  const std::vector<double> block = kov::fx::polyhedral_block(
      {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {0, 0, 1}, {1, 0, 1}, {1, 1, 1}, {0, 1, 1}},
      {{1, 4, 3, 2}, {5, 6, 7, 8}, {1, 2, 6, 5}, {2, 3, 7, 6}, {3, 4, 8, 7}, {4, 1, 5, 8}});
  std::initializer_list<kov::fx::Son> none = {};
  gen.made = gen.model->tree(254, 0, none, {{2, block}});
  for (int32_t f : gen.faces) {
    const int32_t n = 1, code = 62;
    int32_t first = 0, count = 0, st = 0;
    ajopar(&gen.made, &n, &code, &f, &first, &count, &st);
  }
  *result = gen.made;
  return 0;
}

// A face record of a block as the face check reads it: unit 1 (no vertex,
// one group), the box in units 3-5, the group at unit 6 naming
// construction parameter h and, as its m items, sons 1 to m of the block.
std::vector<double> face_record(int32_t h, int32_t m = 1) {
  std::vector<double> r(static_cast<std::size_t>(7 + (m + 1) / 2), 0.0);
  kov::store<int16_t>(r.data(), 2, 1);                                  // one group
  kov::store<int16_t>(r.data(), 8 * 5 + 2, static_cast<int16_t>(m));  // unit 6: m items
  kov::store<int16_t>(r.data(), 8 * 6, static_cast<int16_t>(h));      // unit 7: parameter h
  for (int32_t i = 0; i < m; ++i) kov::store<int32_t>(r.data(), 8 * 7 + 4 * i, i + 1);
  return r;
}

class SolidRoad : public ::testing::Test {
 protected:
  void SetUp() override {
    temporary_byte() = 0;
    kov::test::reset_solid_road();
    gen = Generator{};
    gen.model = &model;
  }
  // The test's own creation callback in place of the exact generator.
  void install() { kov::pending::set_creation_stand_in(generate); }
  // The face check's pairing of the faces that meet, for each block of a
  // result: none.
  void no_pairs(int blocks = 1) {
    for (int b = 0; b < blocks; ++b) kov::topo::script("ytlkf2", {0, 0, {}, {}});
  }
  void TearDown() override {
    kov::pending::set_creation_stand_in(nullptr);
    temporary_byte() = 0;
    geinplf____no_exp_();
    EXPECT_EQ(kov::fx::verify(), std::vector<std::string>{});
  }

  // Runs the entry on an element; the model's size and the work tables
  // are compared around it by the caller.
  int32_t solid_of(int32_t element, int32_t selector, int32_t count, int32_t* result, int32_t* status) {
    const int32_t context = 1, id = model.id(element);
    return gcwsvo(&context, &id, &selector, &count, result, status);
  }

  // A face node (kind 104) of a face of a fixture cube.
  int32_t face_node() {
    double record[3] = {};
    int32_t kind = 0, length = 0, node = 0, status = 0;
    const int32_t a = 1, one = 1;
    pcffac(&kind, &a, record, &length);
    const kov::fx::Solid cube = model.cube();
    EXPECT_EQ(defpca(&kind, record, &length, &cube.faces[0], &one, &node, &status), 0);
    return node;
  }

  // A volume (type 7) of the model: m items of counts, its faces as sons
  // linked with `code` (62 as the host's volumes link them).
  int32_t volume(const std::vector<int16_t>& counts, const std::vector<int32_t>& faces, int32_t code = 0) {
    std::vector<double> r((counts.size() + 1 + 3) / 4 + 1, 0.0);
    kov::store<int16_t>(r.data(), 0, static_cast<int16_t>(counts.size()));
    for (std::size_t j = 0; j < counts.size(); ++j) kov::store<int16_t>(r.data(), 2 * (j + 1), counts[j]);
    const int32_t v = model.element(7, 0, {{2, r}});
    for (int32_t f : faces) {
      const int32_t n = 1;
      int32_t first = 0, count = 0, st = 0;
      ajopar(&v, &n, &code, &f, &first, &count, &st);
    }
    return v;
  }

  kov::fx::Model model;
};

TEST_F(SolidRoad, PlanarFaceBecomesAPermanentPolyhedralSolid) {
  const kov::fx::Solid cube = model.cube();
  const int32_t face = cube.faces[0];
  const int32_t tables = work_tables();
  no_pairs();
  int32_t result = -1, status = -1;
  ASSERT_EQ(solid_of(face, 1, 1, &result, &status), 0) << status;
  EXPECT_EQ(status, 0);
  int32_t solid = 0, st = 0;
  ASSERT_EQ(giucnz(&result, &solid, &st), 0);
  EXPECT_EQ(type_of(solid), 17);
  EXPECT_FALSE(kov::is_true(leltem(&solid)));

  // The solid: the node as its construction parameter (code 6), the block
  // of the face attached, the history {2, 1} and its placement record.
  std::vector<int32_t> codes;
  const std::vector<int32_t> sons = sons_of(solid, &codes);
  ASSERT_EQ(sons.size(), 2u);
  gen.node = sons[0];
  gen.made = sons[1];
  EXPECT_EQ(codes[0], 6);
  EXPECT_EQ(type_of(gen.made), 254);
  EXPECT_EQ(sons_of(gen.made), std::vector<int32_t>{face});
  const double* history = model.record(solid, 11);
  ASSERT_NE(history, nullptr);
  EXPECT_EQ(half(history, 0), 2);
  EXPECT_EQ(half(history, 1), 1);
  ASSERT_NE(model.record(solid, 2), nullptr);
  EXPECT_EQ(model.record(solid, 2)[0], 1.0);

  // The node: a face node on a plane (kind 104) with the face as its one
  // parameter, its data, placement and state records; marked in B-rep mode.
  const int32_t node = gen.node;
  int32_t kind = 0;
  EXPECT_EQ(type_of(node, &kind), 255);
  EXPECT_EQ(kind, 104);
  EXPECT_EQ(sons_of(node), std::vector<int32_t>{face});
  ASSERT_NE(model.record(node, 14), nullptr);
  EXPECT_EQ(half(model.record(node, 14), 8), 1);
  ASSERT_NE(model.record(node, 34), nullptr);
  const double* state = model.record(node, 172);
  ASSERT_NE(state, nullptr);
  EXPECT_EQ(kov::load<uint8_t>(state, 3), 3);
  EXPECT_EQ(kov::load<int16_t>(state, 6), 7);

  // The topology settings made and put back, the host told of the result.
  const kov::topo::SolidRoadLog& log = kov::topo::solid_road_log();
  EXPECT_EQ(log.razes, 1);
  const std::vector<std::vector<int32_t>> expected = {{0, 1, 0}, {6, 0, 0}, {1, 1, 0}, {1, 2, 0}, {4, 0, -1},
                                                      {3, 1, 0}};
  EXPECT_EQ(log.settings, expected);
  EXPECT_EQ(log.published, std::vector<int32_t>{result});
  EXPECT_EQ(work_tables(), tables + static_cast<int32_t>(kov::cdb::find(solid)->records.size() +
                                                         kov::cdb::find(node)->records.size() +
                                                         kov::cdb::find(gen.made)->records.size()));
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(kov::gm::bytes()), 8), "GCWSVO  ");
}

TEST_F(SolidRoad, VolumeBecomesASolidThroughAVolumeNode) {
  const kov::fx::Solid cube = model.cube();
  const int32_t v = volume({6}, cube.faces);
  no_pairs();
  int32_t result = 0, status = 0;
  ASSERT_EQ(solid_of(v, 3, 9, &result, &status), 0) << status;
  int32_t solid = 0, st = 0;
  giucnz(&result, &solid, &st);
  EXPECT_EQ(type_of(solid), 17);
  const int32_t node = sons_of(solid)[0];
  int32_t kind = 0;
  type_of(node, &kind);
  EXPECT_EQ(kind, 16);
  EXPECT_EQ(sons_of(node), std::vector<int32_t>{v});
  const double* r = model.record(node, 14);
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(half(r, 8), 0);  // the flag half stays 0
  EXPECT_EQ(half(r, 9), 9);  // the count, not the selector
  EXPECT_EQ(half(r, 12), 1);
  EXPECT_EQ(half(r, 13), 6);
  // The box record (1, 0, 1, 2) of a volume node ends computed, with its
  // box: the result is held in boundary form.
  const double* box = model.record(node, 3);
  ASSERT_NE(box, nullptr);
  EXPECT_EQ(half(box, 0), 1);
  EXPECT_EQ(half(box, 1), 1);
  EXPECT_EQ(half(box, 2), 1);
  EXPECT_EQ(half(box, 3), 3);
  // The data check marked the node's visual attribute word.
  EXPECT_EQ(kov::load<int32_t>(r, 4), 0x41);
}

TEST_F(SolidRoad, RefusalsGiveTheirMessagesAndLeaveTheModelAsItWas) {
  const kov::fx::Solid cube = model.cube();
  const kov::fx::Solid cylinder = model.cylinder();
  const int32_t line = model.line({0, 0, 0}, {1, 0, 0}, 0.0, 1.0);
  int32_t curved = 0;
  for (int32_t f : cylinder.faces) {
    int32_t support = 0, support_type = 0;
    recfon(&f, &support, &support_type);
    if (support_type == 5) curved = f;
  }
  ASSERT_NE(curved, 0);
  struct Case {
    const char* what;
    int32_t element, selector, count;
    void (*setup)();
    int32_t message;
    std::vector<int32_t> params;  // expected integer parameters (element identifiers filled in)
  };
  const int32_t face = cube.faces[0];
  const std::vector<Case> cases = {
      {"count 0", face, 1, 0, nullptr, 3448, {0, 1, 100}},
      {"count 101", face, 1, 101, nullptr, 3448, {101, 1, 100}},
      {"selector 0", face, 0, 1, nullptr, 3452, {0}},
      {"count checked first", face, 0, 0, nullptr, 3448, {0, 1, 100}},
      {"wire", line, 1, 1, nullptr, 27, {-1, 2, 0}},
      {"curved face", curved, 1, 1, nullptr, 27, {-1, 5, 1}},
      {"workspace busy", face, 1, 1, [] { kov::cdb::context().workspace_state = 2; }, 3001, {2}},
      {"workspace closed", face, 1, 1, [] { kov::cdb::context().workspace_answer = 1; }, 3002, {}},
      {"context refused", face, 1, 1, [] { kov::cdb::context().context_status = 5; }, 5, {}},
      {"mode unreadable", face, 1, 1, [] { kov::lxg::solid_road_settings().mode_status = 9; }, 3011, {}},
      {"no exact solids", face, 1, 1, [] { kov::geo::solid_road_answers().exact_answer = 0; }, 3016, {}},
      {"temporary in B-rep", face, 1, 1, [] { temporary_byte() = 1; }, 48, {}},
      {"copy refused", face, 1, 1,
       [] {
         kov::lxg::solid_road_settings().usable = false;
         kov::lxg::solid_road_settings().mark_error = 250;
         temporary_byte() = 1;
       },
       3910, {}},
  };
  for (const Case& c : cases) {
    kov::cdb::context() = kov::cdb::Context{};
    kov::lxg::reset_solid_road_settings();
    kov::geo::reset_solid_road_answers();
    kov::topo::reset_solid_road_log();
    if (c.setup) c.setup();
    const std::size_t elements = kov::cdb::table().size();
    const int32_t tables = work_tables();
    int32_t result = -1, status = 0;
    EXPECT_EQ(solid_of(c.element, c.selector, c.count, &result, &status), 1) << c.what;
    EXPECT_EQ(status, c.message) << c.what;
    EXPECT_EQ(result, 0) << c.what;
    EXPECT_EQ(temporary_byte(), 0) << c.what;
    EXPECT_EQ(kov::cdb::table().size(), elements) << c.what;
    EXPECT_EQ(work_tables(), tables) << c.what;
    EXPECT_EQ(kov::topo::solid_road_log().setting, 0) << c.what;
    std::vector<int32_t> expected = c.params;
    if (!expected.empty() && expected[0] == -1) expected[0] = model.id(c.element);
    const int32_t n = kov::gm::get(kov::gm::kIntCount);
    std::vector<int32_t> got;
    for (int32_t k = 0; k < n; ++k) got.push_back(kov::gm::get(kov::gm::kIntFirst + k));
    if (c.message != 5) {
      EXPECT_EQ(got, expected) << c.what;
    }
  }
  kov::cdb::context() = kov::cdb::Context{};
  kov::lxg::reset_solid_road_settings();
  no_pairs();
  int32_t result = 0, status = 0;
  EXPECT_EQ(solid_of(face, 1, 100, &result, &status), 0) << "a count of 100 passes";
}

TEST_F(SolidRoad, FailingCallbackLeavesNoNodeAndMapsItsStatus) {
  const kov::fx::Solid cube = model.cube();
  install();
  struct Case {
    int32_t status, message, error;
  };
  const Case cases[] = {{186, 3999, 469}, {36, 36, 36},   {200, 7, 200},    {90, 3997, 90},
                        {99, 3994, 99},   {27, 3960, 27}, {4, 3960, 4},     {1234, 3999, 1234}};
  for (const Case& c : cases) {
    gen.fail_with = c.status;
    const std::size_t elements = kov::cdb::table().size();
    const int32_t tables = work_tables();
    int32_t result = -1, status = 0;
    EXPECT_EQ(solid_of(cube.faces[1], 1, 1, &result, &status), 1) << c.status;
    EXPECT_EQ(status, c.message) << c.status;
    EXPECT_EQ(kov::gm::get(kov::gm::kErrorWord), c.error) << c.status;
    EXPECT_EQ(kov::cdb::table().size(), elements) << c.status;
    EXPECT_EQ(work_tables(), tables) << c.status;
    EXPECT_EQ(type_of(gen.node), 0) << "the node is erased";
  }
}

TEST_F(SolidRoad, WorkingCopyServesAsTheParameterAndGoesOnFailure) {
  const kov::fx::Solid cube = model.cube();
  const int32_t v = volume({6}, cube.faces);
  kov::lxg::solid_road_settings().usable = false;
  no_pairs();
  int32_t result = 0, status = 0;
  ASSERT_EQ(solid_of(v, 1, 1, &result, &status), 0) << status;
  int32_t solid = 0, st = 0;
  giucnz(&result, &solid, &st);
  const std::vector<int32_t> parameters = sons_of(sons_of(solid)[0]);
  ASSERT_EQ(parameters.size(), 1u);
  EXPECT_NE(parameters[0], v);
  EXPECT_EQ(type_of(parameters[0]), 7);

  // A failed generation takes the copy away with the node.
  install();
  gen.fail_with = 36;
  const std::size_t elements = kov::cdb::table().size();
  EXPECT_EQ(solid_of(v, 1, 1, &result, &status), 1);
  EXPECT_EQ(status, 36);
  EXPECT_EQ(kov::cdb::table().size(), elements);
}

TEST_F(SolidRoad, OutsideExactModeNothingIsGenerated) {
  const kov::fx::Solid cube = model.cube();
  kov::lxg::solid_road_settings().mode = 0;
  const std::size_t elements = kov::cdb::table().size();
  int32_t result = -1, status = 0;
  EXPECT_EQ(solid_of(cube.faces[0], 1, 1, &result, &status), 1);
  // The do-nothing callback leaves no result, whose exact-form test finds
  // no element of a known type (408).
  EXPECT_EQ(status, 3999);
  EXPECT_EQ(kov::gm::get(kov::gm::kErrorWord), 408);
  EXPECT_EQ(kov::cdb::table().size(), elements);
  EXPECT_TRUE(kov::topo::solid_road_log().settings.empty());
}

TEST_F(SolidRoad, FailedFaceCheckErasesResultAndNode) {
  const kov::fx::Solid cube = model.cube();
  // The library fails to pair the faces of the result: the check fails,
  // and the result goes with the node and the block the generator made
  // (the open volume of the face); the face stays.
  kov::topo::script("ytlkf2", {1, 3999, {}, {}});
  auto blocks = [] {
    std::vector<int32_t> out;
    for (const auto& [n, e] : kov::cdb::table())
      if (e.defined && e.type == 254) out.push_back(n);
    return out;
  };
  const std::size_t elements = kov::cdb::table().size();
  const std::vector<int32_t> before = blocks();
  const int32_t tables = work_tables();
  int32_t result = -1, status = 0;
  EXPECT_EQ(solid_of(cube.faces[0], 1, 1, &result, &status), 1);
  EXPECT_EQ(status, 3960);
  EXPECT_EQ(result, 0);
  EXPECT_EQ(kov::cdb::table().size(), elements);
  EXPECT_EQ(blocks(), before);
  int32_t type = 0, subtype = 0, face = cube.faces[0];
  lectyp(&face, &type, &subtype);
  EXPECT_EQ(type, 6);
  EXPECT_EQ(work_tables(), tables);
}

// The solid of a volume is held in boundary form on the volume's own
// faces: reading its faces wrote each face's box onto the face. A failed
// face check erases the solid and leaves the faces as they were, their
// records and the work tables included.
TEST_F(SolidRoad, FailedFaceCheckOfAVolumeLeavesItsFacesAsTheyWere) {
  const kov::fx::Solid cube = model.cube();
  const int32_t v = volume({6}, cube.faces);
  kov::topo::script("ytlkf2", {1, 3999, {}, {}});
  auto records = [&] {
    std::vector<std::vector<int32_t>> kinds;
    for (int32_t f : cube.faces) {
      kinds.emplace_back();
      for (const auto& r : kov::cdb::find(f)->records) kinds.back().push_back(r.kind);
    }
    return kinds;
  };
  const std::size_t elements = kov::cdb::table().size();
  const auto before = records();
  const int32_t tables = work_tables();
  int32_t result = -1, status = 0;
  EXPECT_EQ(solid_of(v, 3, 9, &result, &status), 1);
  EXPECT_EQ(status, 3960);
  EXPECT_EQ(result, 0);
  EXPECT_EQ(kov::cdb::table().size(), elements);
  EXPECT_EQ(records(), before);
  EXPECT_EQ(work_tables(), tables);
}

TEST_F(SolidRoad, ExtendedErrorGivesItsMessageAndTheElement) {
  const kov::fx::Solid cube = model.cube();
  install();
  const int32_t face = cube.faces[3];
  const int32_t bits = 8 * 5;
  int32_t st = 0;
  ajoide(&face, &bits, "FACE3", &st, 5);
  struct Case {
    const char* domain;
    int32_t code, value, count, message;
    bool named;  // the element named in gmacer
  };
  // Conversion code 1 stands for the generic 3999, which the exit makes
  // 3960 (the error word is 0); the element is named all the same.
  const Case cases[] = {
      {"MSP_PR_SOL_Lx_R0", 12, 7, 1, 3559, true},     {"MSP_PR_SOL_Lx_R0", 12, 1, 1, 3960, true},
      {"MSP_PR_SOL_Lx_R0", 12, 2001, 1, 2001, true},  {"MSP_PR_SOL_Lx_R0", 12, 0, 1, 3960, false},
      {"MSP_PR_SOL_Lx_R0", 12, 7, 2, 3960, false},    {"OTHER_DOMAIN____", 12, 7, 1, 3960, false},
      {"MSP_PR_SOL_Lx_R0", 0, 7, 1, 3960, false},
  };
  for (const Case& c : cases) {
    geinplf____no_exp_();
    const int32_t mode = 2;
    ASSERT_EQ(gecrerf(&mode, c.domain, &c.code, 16), 0);
    const int32_t type = 4, size = 4, none = 0, id_length = 8;
    const int32_t values[2] = {c.value, c.value};
    ASSERT_EQ(gecrdof(&type, &size, &c.count, values, &none, "", &id_length, "CONVERTI"), 0);
    gen.fail_with = 27;
    int32_t result = 0, status = 0;
    EXPECT_EQ(solid_of(face, 1, 1, &result, &status), 1);
    EXPECT_EQ(status, c.message) << c.value;
    if (!c.named) {
      EXPECT_EQ(kov::gm::get(kov::gm::kIntCount), 0) << c.value;
      continue;
    }
    EXPECT_EQ(kov::gm::get(kov::gm::kIntCount), 1);
    EXPECT_EQ(kov::gm::get(kov::gm::kIntFirst), model.id(face));
    EXPECT_EQ(kov::gm::get(kov::gm::kTextCount), 1);
    EXPECT_EQ(kov::gm::get(kov::gm::kTextLenFirst), 5);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(kov::gm::text(1)), 6), "FACE3 ");
  }
}

TEST_F(SolidRoad, ErrorContextAloneOnTheErrorStack) {
  int32_t message = -1, status = -1;
  const int32_t none = 0;
  EXPECT_EQ(soperr("CALLER  ", &none, &message, &status, 8), 0);
  EXPECT_EQ(message, 0);
  EXPECT_EQ(status, 0);
  // An error of another domain first: the later one of the domain is used.
  const int32_t mode = 2, code = 3;
  gecrerf(&mode, "MSP_PR_SOL_Lx_R0", &code, 16);
  const int32_t type = 4, size = 4, count = 1, zero = 0, eight = 8, seven = 1030;
  gecrdof(&type, &size, &count, &seven, &zero, "", &eight, "CONVERTI");
  gecrerf(&mode, "ANOTHER_DOMAIN__", &code, 16);
  EXPECT_EQ(soperr("CALLER  ", &none, &message, &status, 8), 0);
  EXPECT_EQ(message, 3961);
  EXPECT_EQ(kov::gm::get(kov::gm::kIntCount), 0);  // no element named
  // sofier: an unknown type is refused, a missing key is not found.
  int32_t t = 5, w1 = 0, w2 = 0;
  EXPECT_EQ(sofier("CONVERTI", &t, &w1, &w2, &status, 8), 1);
  EXPECT_EQ(status, 2);
}

TEST_F(SolidRoad, DriverSkipsAValidNodeAndDefinesATemporaryResult) {
  const int32_t node = face_node();
  int32_t status = 0;

  const int32_t option = -1;
  int32_t result = 0;
  const int32_t tables = work_tables();
  temporary_byte() = 1;  // the definition makes a temporary solid
  ASSERT_EQ(sogenr(&node, generate, &option, &result, &status), 0);
  temporary_byte() = 0;
  const int32_t temporary = result;
  EXPECT_EQ(type_of(temporary), 17);
  EXPECT_TRUE(kov::is_true(leltem(&temporary)));
  EXPECT_EQ(gen.calls, 1);
  EXPECT_EQ(work_tables(), tables + 3) << "the solid's two records and the block's";

  // A node marked valid is not generated again: result 0, no call.
  const int32_t two = 2, valid[2] = {1, 0};
  ASSERT_EQ(socedh(&node, &two, valid, &status), 0);
  EXPECT_EQ(kov::load<uint8_t>(model.record(node, 172), 3), 1);
  ASSERT_EQ(sogenr(&node, generate, &option, &result, &status), 0);
  EXPECT_EQ(result, 0);
  EXPECT_EQ(gen.calls, 1);

  // State fields: byte 4 rewritten only when it changes; no mode 7.
  const int32_t four = 4, byte[2] = {0, 0}, seven = 7;
  EXPECT_EQ(socedh(&node, &four, byte, &status), 0);
  EXPECT_EQ(socedh(&node, &seven, byte, &status), 1);
  EXPECT_EQ(status, 256);
  int32_t st = 0;
  mbueff(&temporary, &st);
  mbueff(&gen.made, &st);
}

TEST_F(SolidRoad, ModelFlagByteIsClearedDuringGenerationAndPutBack) {
  const int32_t node = face_node();
  int32_t status = 0;
  kov::cdb::set_ges_byte(kov::cdb::ges_at::kModelFlags, 0x05);
  static int32_t seen = -1;
  seen = -1;
  struct Watch {
    static int32_t run(const int32_t* n, const double* p, kov_visual_callback v, int32_t* r, int32_t* x,
                       const int32_t* d, int32_t* s) {
      seen = kov::cdb::ges_byte(kov::cdb::ges_at::kModelFlags);
      return generate(n, p, v, r, x, d, s);
    }
  };
  const int32_t option = -1;
  int32_t result = 0;
  ASSERT_EQ(sogenr(&node, Watch::run, &option, &result, &status), 0);
  EXPECT_EQ(seen, 0);
  EXPECT_EQ(kov::cdb::ges_byte(kov::cdb::ges_at::kModelFlags), 0x05);
  kov::cdb::set_ges_byte(kov::cdb::ges_at::kModelFlags, 0);
}

TEST_F(SolidRoad, CreationDescriptorReaders) {
  const int32_t descriptor[8] = {101, 8, 5, 9, 3, 30, 4, 40};
  int32_t w3 = 0, w4 = 0, table[5] = {-1, -1, -1, -1, -1}, status = 0;
  const int32_t tables = work_tables();
  ASSERT_EQ(ordd01(descriptor, &w3, &w4, data, table, &status), 0);
  EXPECT_EQ(w3, 5);
  EXPECT_EQ(w4, 9);
  EXPECT_EQ(table[2], 4);
  EXPECT_EQ(table[3], 4);
  const int32_t* pairs = reinterpret_cast<const int32_t*>(data) + (table[1] - 1);
  EXPECT_EQ(std::vector<int32_t>(pairs, pairs + 4), (std::vector<int32_t>{3, 30, 4, 40}));
  detes(&table[0]);
  const int32_t four[4] = {101, 4, 0, 1};
  ASSERT_EQ(ordd01(four, &w3, &w4, data, table, &status), 0);
  EXPECT_EQ(table[0], 0);
  int32_t flag = 0;
  EXPECT_EQ(solfrl(four, &flag, &status), 0);
  EXPECT_EQ(flag, 1);
  const int32_t wrong[4] = {100, 4, 0, 1};
  EXPECT_EQ(ordd01(wrong, &w3, &w4, data, table, &status), 1);
  EXPECT_EQ(status, 186);
  EXPECT_EQ(solfrl(wrong, &flag, &status), 1);
  EXPECT_EQ(status, 186);
  // The value is keyed by the face's join number + 2: face 12 of a cube
  // (join 12) by 14; a face reference without a join number has no key.
  int32_t value = -1;
  const int32_t cube = 3, reference = 10, index = 12, count = 0, other = 11;
  const int32_t keyed[8] = {101, 8, 0, 1, 3, 55, 14, 77};
  EXPECT_EQ(solfjl(&cube, &reference, &index, &count, keyed, &value, &status), 0);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(value, 77);
  EXPECT_EQ(solfjl(&cube, &reference, &index, &count, four, &value, &status), 0);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(value, 0);
  EXPECT_EQ(solfjl(&cube, &other, &index, &count, keyed, &value, &status), 0);
  EXPECT_EQ(status, 256);
  EXPECT_EQ(value, 0);
  EXPECT_EQ(work_tables(), tables);
}

// ------------------------------------------------ polyhedral definitions
class PolyhedralDefinition : public SolidRoad {
 protected:
  // n solid nodes of a kind, without parameters.
  std::vector<int32_t> nodes(int32_t kind, int n) {
    std::vector<int32_t> out;
    for (int k = 0; k < n; ++k) {
      double record[3] = {};
      int32_t length = 3, node = 0, status = 0, none = 0;
      defpca(&kind, record, &length, nullptr, &none, &node, &status);
      out.push_back(node);
    }
    return out;
  }
};

TEST_F(PolyhedralDefinition, HistoryChecksByCase) {
  const std::vector<int32_t> cubes = nodes(3, 3);
  const std::vector<int32_t> shell = nodes(32, 1);
  const int16_t op1 = static_cast<int16_t>(0x8008), op2 = static_cast<int16_t>(0x8001);
  const int16_t op14 = static_cast<int16_t>(0x800E), op4 = static_cast<int16_t>(0x8004);
  struct Case {
    const char* what;
    std::vector<int16_t> history;
    int32_t l;
    std::vector<int32_t> parameters;
    int32_t status;
  };
  const std::vector<Case> cases = {
      {"one parameter", {2, 1}, 1, {cubes[0]}, 0},
      {"h1 must be 2n", {2, 1}, 1, {cubes[0], cubes[1]}, 186},
      {"l two words too long", {2, 1}, 3, {cubes[0]}, 186},
      {"prefix in three passes", {6, op1, op2, 1, 2, 3}, 2, {cubes[0], cubes[1], cubes[2]}, 0},
      {"shell operand must be SHEL", {4, op14, 1, 2}, 1, {cubes[0], cubes[1]}, 186},
      {"shell operand", {4, op14, 1, 2}, 1, {cubes[0], shell[0]}, 0},
      {"a plane first", {4, op4, 1, 2}, 1, {cubes[0], cubes[1]}, 186},
      {"operation without its operands", {4, 1, op2, 2}, 1, {cubes[0], cubes[1]}, 186},
      {"no parameter no history", {}, 0, {}, 0},
  };
  for (const Case& c : cases) {
    const int32_t type = 17, auxiliary = 0, n = static_cast<int32_t>(c.parameters.size());
    int32_t mode = 0, element = -1, status = -1;
    const std::size_t elements = kov::cdb::table().size();
    const int32_t tables = work_tables();
    std::vector<int16_t> h = c.history;
    h.resize(4 * static_cast<std::size_t>(c.l > 0 ? c.l : 1), 0);
    const int32_t answer = defsol(&type, &auxiliary, &mode, h.data(), &c.l, c.parameters.data(), &n, &element,
                                  &status);
    EXPECT_EQ(status, c.status) << c.what;
    EXPECT_EQ(answer, c.status == 0 ? 0 : 1) << c.what;
    if (c.status != 0) {
      EXPECT_EQ(element, 0) << c.what;
      EXPECT_EQ(kov::cdb::table().size(), elements) << c.what;
      EXPECT_EQ(work_tables(), tables) << c.what;
      continue;
    }
    EXPECT_EQ(type_of(element), 17) << c.what;
    std::vector<int16_t> back(h.size() + 1, 0);
    std::vector<int32_t> listed(static_cast<std::size_t>(n + 1), 0);
    EXPECT_EQ(hisver(&element, back.data(), listed.data(), &status), 0) << c.what;
    if (!c.history.empty()) {
      EXPECT_EQ(back[1], c.history[1]) << "the history comes back unreduced";
    }
    int32_t st = 0;
    mbueff(&element, &st);
  }
}

// A stored history that no longer fits its parameters is refused, and
// the caller's history is left reduced as far as the refused operation:
// an operation's entries are marked before its operands' kinds are
// checked.
TEST_F(PolyhedralDefinition, RefusedHistoryIsLeftReducedSoFar) {
  const std::vector<int32_t> cubes = nodes(3, 3);
  const int16_t op2 = static_cast<int16_t>(0x8001), op14 = static_cast<int16_t>(0x800E);
  const int16_t reduced = static_cast<int16_t>(0xC000), removed = static_cast<int16_t>(0x8000);
  struct Case {
    const char* what;
    std::vector<int16_t> defined, stored, left;
  } cases[] = {
      {"the only operation refused", {4, op2, 1, 2}, {4, op14, 1, 2}, {4, reduced, removed, removed}},
      {"the outer operation refused in the second pass",
       {6, op2, op2, 1, 2, 3},
       {6, op14, op2, 1, 2, 3},
       {6, reduced, removed, removed, removed, removed}},
  };
  for (const Case& c : cases) {
    const int32_t type = 17, auxiliary = 0, n = static_cast<int32_t>(c.defined.size()) / 2, l = (2 * n + 3) / 4;
    int32_t mode = 0, element = 0, status = -1;
    std::vector<int16_t> h = c.defined;
    h.resize(8, 0);
    ASSERT_EQ(defsol(&type, &auxiliary, &mode, h.data(), &l, cubes.data(), &n, &element, &status), 0) << c.what;
    int32_t address = 0, count = 0, length = 0, blocks = 0, st = 0;
    ASSERT_EQ(adrpso(&element, &address, &count, &length, &blocks, &st), 1) << c.what;
    ASSERT_EQ(length, static_cast<int32_t>(c.stored.size())) << c.what;
    std::memcpy(kov::shw::record(address), c.stored.data(), 2u * c.stored.size());
    std::vector<int16_t> back(c.stored.size(), -7);
    std::vector<int32_t> listed(static_cast<std::size_t>(n), 0);
    EXPECT_EQ(hisver(&element, back.data(), listed.data(), &status), 1) << c.what;
    EXPECT_EQ(status, 186) << c.what;
    EXPECT_EQ(back, c.left) << c.what;
    EXPECT_EQ(listed, std::vector<int32_t>(cubes.begin(), cubes.begin() + n)) << c.what;
    mbueff(&element, &st);
  }
}

TEST_F(PolyhedralDefinition, ModesTypesAndTheShortEntries) {
  const std::vector<int32_t> cube = nodes(3, 1);
  const int16_t history[4] = {2, 1, 0, 0};
  const int32_t l = 1, n = 1, auxiliary = 0, t27 = 27, t16 = 16, t5 = 5;
  int32_t mode = 1, element = 0, status = 0;
  EXPECT_EQ(defsol(&t27, &auxiliary, &mode, history, &l, cube.data(), &n, &element, &status), 1);
  EXPECT_EQ(status, 256);
  EXPECT_EQ(defsol(&t5, &auxiliary, &mode, history, &l, cube.data(), &n, &element, &status), 1);
  EXPECT_EQ(status, 27);
  const int32_t a = 0, b = 255;
  EXPECT_EQ(dftsol(&a, &b, &t27, &auxiliary, &mode, history, &l, cube.data(), &n, &element, &status), 0);
  EXPECT_TRUE(kov::is_true(leltem(&element)));
  int32_t st = 0;
  mbueff(&element, &st);
  mode = 1;
  EXPECT_EQ(dftsol(&a, &b, &t16, &auxiliary, &mode, history, &l, cube.data(), &n, &element, &status), 0);
  EXPECT_EQ(mode, 0);
  EXPECT_EQ(type_of(element), 16);
  mbueff(&element, &st);
  // A parameter that is no solid node.
  const int32_t point = model.point({1, 2, 3});
  mode = 0;
  EXPECT_EQ(defsol(&t16, &auxiliary, &mode, history, &l, &point, &n, &element, &status), 1);
  EXPECT_EQ(status, 256);
  EXPECT_EQ(vrfpar(&point, &n, &status), 1);
  EXPECT_EQ(status, 186);
  // The shorter entries follow the temporary-result flag.
  ASSERT_EQ(defpso(&auxiliary, history, &l, cube.data(), &n, &element, &status), 0);
  EXPECT_FALSE(kov::is_true(leltem(&element)));
  EXPECT_EQ(type_of(element), 17);
  // A permanent solid made stand-alone loses its history and its node,
  // and the decoded history kept for it: a later read finds no history.
  {
    int32_t d[5] = {}, root = -1;
    csglhs(&element, data, d, &root, &status);
    ASSERT_EQ(status, 0);
    detes(&d[0]);
  }
  ASSERT_EQ(soisol(&element, &status), 0);
  EXPECT_EQ(model.record(element, 11), nullptr);
  {
    int32_t d[5] = {}, root = -1;
    csglhs(&element, data, d, &root, &status);
    EXPECT_EQ(status, 2) << "the history cache outlived the history";
    EXPECT_EQ(d[0], 0);
  }
  EXPECT_EQ(type_of(cube[0]), 0);
  mbueff(&element, &st);
  temporary_byte() = 1;
  const std::vector<int32_t> other = nodes(3, 1);
  ASSERT_EQ(defpsu(&auxiliary, history, &l, other.data(), &n, &element, &status), 0);
  temporary_byte() = 0;
  EXPECT_TRUE(kov::is_true(leltem(&element)));
  EXPECT_EQ(type_of(element), 16);
  mbueff(&element, &st);
  mbueff(&other[0], &st);
  // The temporary short entries make temporary elements whatever the flag
  // says; one made stand-alone is defined anew as a temporary element of
  // its class, the old one deleted.
  struct Temporary {
    int32_t (*entry)(const int32_t*, const int32_t*, const int32_t*, const int16_t*, const int32_t*,
                     const int32_t*, const int32_t*, int32_t*, int32_t*);
    int32_t type;
  } temporaries[] = {{dftpso, 17}, {dftpsu, 16}};
  for (const Temporary& t : temporaries) {
    const std::vector<int32_t> parameter = nodes(3, 1);
    ASSERT_EQ(t.entry(&a, &b, &auxiliary, history, &l, parameter.data(), &n, &element, &status), 0) << t.type;
    EXPECT_TRUE(kov::is_true(leltem(&element))) << t.type;
    EXPECT_EQ(type_of(element), t.type);
    const int32_t before = element;
    ASSERT_EQ(soisol(&element, &status), 0) << t.type;
    EXPECT_NE(element, before) << t.type;
    EXPECT_TRUE(kov::is_true(leltem(&element))) << t.type;
    EXPECT_EQ(type_of(element), t.type);
    EXPECT_EQ(type_of(before), 0) << "the old element deleted";
    EXPECT_EQ(type_of(parameter[0]), 0) << "its parameter erased";
    mbueff(&element, &st);
  }
  // The block element of a volume's type is refused at once, the status
  // left clear, by both entries.
  const int32_t volume = model.element(7);
  for (auto entry : {defpel, dftpel}) {
    int32_t block = -1;
    status = -1;
    EXPECT_EQ(entry(&volume, &a, &b, &block, &status), 1);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(block, 0);
  }
}

// ------------------------------------------------------------ node makers
TEST_F(SolidRoad, VolumeNodeRecordSizes) {
  const kov::fx::Solid cube = model.cube();
  struct Case {
    std::vector<int16_t> counts;
    int32_t words;
  };
  const Case cases[] = {{{2}, 4}, {{1, 1}, 5}, {{1, 1, 1, 1, 2}, 6}};
  for (const Case& c : cases) {
    // The items take the volume's faces in order, as many as they count.
    int32_t faces = 0;
    for (int16_t n : c.counts) faces += n;
    const int32_t v = volume(c.counts, std::vector<int32_t>(cube.faces.begin(), cube.faces.begin() + faces));
    const int32_t tables = work_tables();
    const int32_t zero = 0, count = 4;
    int32_t node = 0, status = 0;
    ASSERT_EQ(sofcvo(&v, &zero, &zero, &count, &node, &status), 0);
    int32_t address = 0, length = 0;
    const int32_t k14 = 14;
    adres1(&node, &k14, &address, &length);
    EXPECT_EQ(length, c.words);
    const double* r = model.record(node, 14);
    EXPECT_EQ(half(r, 12), static_cast<int32_t>(c.counts.size()));
    for (std::size_t j = 0; j < c.counts.size(); ++j) {
      EXPECT_EQ(half(r, 13 + 2 * static_cast<int>(j)), c.counts[j]);
      EXPECT_EQ(half(r, 14 + 2 * static_cast<int>(j)), 0);
    }
    EXPECT_EQ(work_tables(), tables + static_cast<int32_t>(kov::cdb::find(node)->records.size()));
  }
  // A record whose count m runs past it is refused before it is read.
  std::vector<double> short_record(1, 0.0);
  kov::store<int16_t>(short_record.data(), 0, 50);
  const int32_t bad = model.element(7, 0, {{2, short_record}});
  const std::size_t elements = kov::cdb::table().size();
  const int32_t zero = 0, count = 1;
  int32_t node = -1, status = 0;
  EXPECT_EQ(sofcvo(&bad, &zero, &zero, &count, &node, &status), 1);
  EXPECT_EQ(status, 27);
  EXPECT_EQ(node, 0);
  EXPECT_EQ(kov::cdb::table().size(), elements);
}

// Items that describe no volume of the faces it holds (linked as the host
// links them, 62, or with 0): no item, an item of no face or of fewer than
// none, items that need more faces than there are. Each is refused with 27
// (the volume, its type and subtype in gmacer), nothing made, every table
// given back.
TEST_F(SolidRoad, VolumeItemsThatCountOtherFacesThanItHoldsAreRefused) {
  const kov::fx::Solid cube = model.cube();
  const std::vector<int32_t> two = {cube.faces[0], cube.faces[1]};
  struct Case {
    const char* what;
    std::vector<int16_t> counts;
    std::vector<int32_t> faces;
    int32_t step;
  };
  const Case cases[] = {
      {"no item", {}, two, 1},
      {"an item of no face", {0}, two, 2},
      {"an item of fewer than none", {2, -1}, two, 2},
      {"three faces of two", {3}, two, 2},
      {"two items after the faces", {2, 1}, two, 2},
      {"101 faces of the cube's six", {101}, cube.faces, 2},
  };
  for (const bool host_links : {false, true}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.what) + (host_links ? ", faces linked 62" : ", faces linked 0"));
      const int32_t v = volume(c.counts, c.faces, host_links ? 62 : 0);
      const std::size_t elements = kov::cdb::table().size();
      const int32_t tables = work_tables();
      const int32_t zero = 0, count = 1;
      int32_t node = -1, status = 0;
      kov::test::traces().clear();
      EXPECT_EQ(sofcvo(&v, &zero, &zero, &count, &node, &status), 1);
      EXPECT_EQ(status, 27);
      EXPECT_EQ(node, 0);
      EXPECT_TRUE(kov::test::traced(27 + 10000 * c.step, "SOFCVO ;")) << kov::test::trace_dump();
      EXPECT_EQ(kov::gm::get(kov::gm::kIntCount), 3);
      EXPECT_EQ(kov::gm::get(kov::gm::kIntFirst), model.id(v));
      EXPECT_EQ(kov::gm::get(kov::gm::kIntFirst + 1), 7);
      EXPECT_EQ(kov::cdb::table().size(), elements);
      EXPECT_EQ(work_tables(), tables);
    }
  }
}

TEST_F(SolidRoad, PlacementCheckOfAVolumeParameter) {
  const kov::fx::Solid cube = model.cube();
  const int32_t v = volume({2}, {cube.faces[0], cube.faces[1]});
  const int32_t zero = 0, count = 1, brep = 1;
  int32_t node = 0, status = 0;
  // An identity placement is never checked by the library (no script).
  ASSERT_EQ(sofcvo(&v, &brep, &zero, &count, &node, &status), 0) << status;
  // A turned placement is: the library's refusal is 496.
  const double turned[12] = {2, 0, 0, 0, 2, 0, 0, 0, 2, 5, 0, 0};  // not rigid
  const int32_t k34 = 34, twelve = 12, flag = 0;
  int32_t address = 0, st = 0;
  moddes(&node, &k34, &twelve, turned, &flag, &address, &st);
  kov::topo::script("ytgeva", {0, 0, {1}, {}});
  int32_t id = 0;
  giurec(&node, &id, &st);
  EXPECT_EQ(sorcop(&id, &brep, &status), 1);
  EXPECT_EQ(status, 496);
  kov::topo::script("ytgeva", {0, 0, {0}, {}});
  EXPECT_EQ(sorcop(&id, &brep, &status), 0);
}

TEST_F(SolidRoad, SurfaceVersionAnswers) {
  double r2[1] = {}, r45[1] = {}, work[1] = {};
  struct Case {
    int32_t durability, diagnosis, answer;
  };
  const Case cases[] = {{57, 0, 1}, {142, 0, 2}, {286, 0, 3}, {0, 1, 4}, {0, 3, 6}, {5, 4, 0}};
  for (const Case& c : cases) {
    kov::geo::solid_road_answers().durability = c.durability;
    kov::geo::solid_road_answers().diagnosis = c.diagnosis;
    int32_t answer = -1, status = 0;
    const int32_t mode = 0;
    EXPECT_EQ(wsvers1(r2, work, r45, &mode, &answer, &status), 0);
    EXPECT_EQ(answer, c.answer) << c.durability << " " << c.diagnosis;
  }
  int32_t answer = 0, status = 0;
  const int32_t three = 3;
  EXPECT_EQ(wsvers1(r2, work, r45, &three, &answer, &status), 1);
  EXPECT_EQ(status, 4812);
}

// ------------------------------------------------------------ face checks
class FaceChecks : public SolidRoad {
 protected:
  // A polyhedral solid of one node whose data record's visual word is
  // `visual`, and one block of k faces of a cube (an open volume, subtype
  // 1) whose first m the node produced; edge holds the cube's edges.
  void build(int32_t visual, int k, int m = -1) {
    if (m < 0) m = k;
    double record[3] = {};
    kov::store<int32_t>(record, 4, visual);
    const int32_t kind = 3, length = 3, none = 0;
    int32_t status = 0;
    defpca(&kind, record, &length, nullptr, &none, &node, &status);
    const kov::fx::Solid cube = model.cube();
    edge = cube.edges;
    faces.assign(cube.faces.begin(), cube.faces.begin() + k);
    face = faces[0];
    block = model.element(254, 1, {{2, face_record(1, m)}});
    const int32_t one = 1, f62 = 62;
    for (int32_t f : faces) {
      int32_t first = 0, count = 0;
      ajopar(&block, &one, &f62, &f, &first, &count, &status);
    }
    const int16_t history[4] = {2, 1, 0, 0};
    const int32_t l = 1, auxiliary = 0;
    ASSERT_EQ(defpso(&auxiliary, history, &l, &node, &one, &solid, &status), 0);
    const int32_t brep = 0, mode = 1;
    ASSERT_EQ(sofrla(&solid, &brep, &block, &mode, &status), 0);
  }
  // Scripts one block pass: the items (face positions a, b of two faces
  // that meet and the x, y values; z the identifier of an edge between
  // them) and their codes.
  void script_face(const std::vector<std::vector<int32_t>>& items, const std::vector<int32_t>& codes) {
    std::vector<int32_t> flat;
    const int32_t edge_id = model.id(edge[0]);
    for (const auto& it : items) flat.insert(flat.end(), {it[0], it[1], it[2], it[3], edge_id});
    kov::topo::script("ytlkf2", {0, 0, flat, {}});
    kov::topo::script("tpviar", {0, 0, codes, {}});
  }
  void TearDown() override {
    int32_t st = 0;
    mbueff(&solid, &st);
    mbueff(&block, &st);
    mbueff(&node, &st);
    SolidRoad::TearDown();
  }
  int32_t node = 0, face = 0, block = 0, solid = 0;
  std::vector<int32_t> edge, faces;
};

TEST_F(FaceChecks, FaceOriginPairsOfTheSolid) {
  build(0, 2);
  int32_t table[5] = {0, 0, 0, 0, 0}, status = 0;
  const int32_t tables = work_tables();
  EXPECT_EQ(sorfcf(&solid, data, table, &status), 0);
  EXPECT_EQ(status, 0);
  ASSERT_EQ(table[3], 2);
  EXPECT_EQ(table[4], 3);
  const int32_t* pair = reinterpret_cast<const int32_t*>(data + (table[1] - 1));
  EXPECT_EQ(std::vector<int32_t>(pair, pair + 4),
            (std::vector<int32_t>{model.id(node), model.id(faces[0]), model.id(node), model.id(faces[1])}));
  detes(&table[0]);
  EXPECT_EQ(work_tables(), tables);
}

TEST_F(FaceChecks, ClassifiedEdgesKeptWhenTheNodeAsks) {
  build(0x2, 3, 2);
  const int32_t tables = work_tables();
  // sohafa: the visual step gives the node's faces the standard visual
  // word, then the block pass; an item on the node's faces classified 127
  // becomes 124 (bit 1 of the node's visual word); an item on faces no
  // node produced keeps its code.
  script_face({{1, 2, 5, 6}, {3, 3, 7, 8}}, {127, 127});
  int32_t status = 0;
  EXPECT_EQ(sohafa(&solid, &status), 0) << status;
  EXPECT_EQ(kov::topo::solid_road_log().classified, (std::vector<int32_t>{124, 127}));
  // sohaf2 keeps every 127 and asks for no visual step.
  kov::topo::reset_solid_road_log();
  script_face({{1, 2, 5, 6}}, {127});
  EXPECT_EQ(sohaf2(&solid, &status), 0) << status;
  EXPECT_EQ(kov::topo::solid_road_log().classified, (std::vector<int32_t>{127}));
  EXPECT_EQ(work_tables(), tables);
  // An item naming a face the block does not have is refused.
  script_face({{1, 4, 5, 6}}, {127});
  EXPECT_EQ(sohaf2(&solid, &status), 1);
  EXPECT_EQ(status, 14);
  EXPECT_EQ(work_tables(), tables);
  kov::topo::clear_script();
}

}  // namespace

namespace {

TEST_F(SolidRoad, FaceNodeKindAndTheSurfaceVersionCheck) {
  const kov::fx::Solid cylinder = model.cylinder();
  int32_t planar = 0, curved = 0;
  for (int32_t f : cylinder.faces) {
    int32_t support = 0, support_type = 0;
    recfon(&f, &support, &support_type);
    (support_type == 5 ? curved : planar) = f;
  }
  const int32_t a = 3, b = 4, exact = 1, other = 0;
  int32_t node = 0, status = 0, kind = 0;
  ASSERT_EQ(sofcpo(&planar, &exact, &a, &b, &node, &status), 0);
  type_of(node, &kind);
  EXPECT_EQ(kind, 104);
  EXPECT_EQ(half(model.record(node, 14), 9), 0);
  ASSERT_EQ(sofcpo(&curved, &other, &a, &b, &node, &status), 0);
  type_of(node, &kind);
  EXPECT_EQ(kind, 102);
  EXPECT_EQ(half(model.record(node, 14), 8), 3);
  EXPECT_EQ(half(model.record(node, 14), 9), 4);
  EXPECT_EQ(kov::load<int16_t>(model.record(node, 172), 6), 6) << "not marked outside B-rep mode";

  // In B-rep mode the curved face's surface is checked: a durability code
  // of 57 is reported (3101) and refuses the face with 3100, its
  // identifier as the parameter, and no node is left.
  int32_t support = 0, support_type = 0;
  recfon(&curved, &support, &support_type);
  // The surface keeps the lengths of its patches' sides (record 45).
  const int32_t k45 = 45;
  int32_t address = 0, length = 0;
  ASSERT_EQ(adres1(&support, &k45, &address, &length), 0);
  kov::geo::solid_road_answers().durability = 57;
  const std::size_t elements = kov::cdb::table().size();
  EXPECT_EQ(sofcpo(&curved, &exact, &a, &b, &node, &status), 1);
  EXPECT_EQ(status, 3100);
  EXPECT_EQ(node, 0);
  EXPECT_EQ(kov::cdb::table().size(), elements);
  EXPECT_EQ(kov::gm::get(kov::gm::kIntFirst), model.id(curved));
  EXPECT_EQ(kov::topo::solid_road_log().messages, std::vector<int32_t>{3101});
  // Another answer refuses it too, without the report.
  kov::geo::solid_road_answers().durability = 0;
  kov::geo::solid_road_answers().diagnosis = 2;
  EXPECT_EQ(sofcpo(&curved, &exact, &a, &b, &node, &status), 1);
  EXPECT_EQ(status, 3100);
  EXPECT_EQ(kov::topo::solid_road_log().messages.size(), 1u);
}

// The support check of an offset or projection node whose parameter is a
// skin: the skin of one parameter stands for that parameter, which is the
// element whose face check is asked and whose support (a surface is its
// own) has its version checked in B-rep mode.
TEST_F(SolidRoad, SupportCheckThroughASkin) {
  const kov::fx::Solid cylinder = model.cylinder();
  int32_t curved = 0, surface = 0;
  for (int32_t f : cylinder.faces) {
    int32_t support = 0, support_type = 0;
    recfon(&f, &support, &support_type);
    if (support_type == 5) {
      curved = f;
      surface = support;
    }
  }
  ASSERT_NE(surface, 0);
  auto with_sons = [&](int32_t element, std::initializer_list<int32_t> sons) {
    for (int32_t son : sons) {
      const int32_t n = 1, code = 0;
      int32_t first = 0, count = 0, st = 0;
      ajopar(&element, &n, &code, &son, &first, &count, &st);
    }
    return element;
  };
  const int32_t face_skin = with_sons(model.element(13), {curved});
  const int32_t surface_skin = with_sons(model.element(13), {surface});
  const int32_t wide_skin = with_sons(model.element(13), {curved, surface});
  struct Case {
    const char* what;
    int32_t kind, parameter;
    std::vector<int32_t> checked;
  } cases[] = {
      {"offset of a one-face skin: the face", 12, face_skin, {model.id(curved)}},
      {"offset of a one-surface skin: the surface", 12, surface_skin, {model.id(surface)}},
      {"projection of a one-surface skin: the surface", 14, surface_skin, {model.id(surface)}},
      {"offset of a skin of two: the skin", 12, wide_skin, {model.id(wide_skin)}},
      {"offset of a face: the face", 12, curved, {model.id(curved)}},
      {"offset of a surface: none", 12, surface, {}},
      {"volume node of a one-surface skin: none", 16, surface_skin, {}},
  };
  const int32_t outside = 0, code = 3;
  for (const Case& c : cases) {
    const int32_t node = with_sons(model.element(255, c.kind), {c.parameter});
    const int32_t id = model.id(node);
    kov::topo::reset_solid_road_log();
    int32_t status = -1;
    EXPECT_EQ(sorcom(&id, &outside, &code, &status), 0) << c.what;
    EXPECT_EQ(status, 0) << c.what;
    EXPECT_EQ(kov::topo::solid_road_log().checked, c.checked) << c.what;
  }
  // In B-rep mode the surface standing for the skin is version-checked: a
  // durability code of 57 is reported and refuses it with 40.
  kov::geo::solid_road_answers().durability = 57;
  kov::topo::reset_solid_road_log();
  const int32_t exact = 1, node = with_sons(model.element(255, 12), {surface_skin}), id = model.id(node);
  int32_t status = 0;
  EXPECT_EQ(sorcom(&id, &exact, &code, &status), 1);
  EXPECT_EQ(status, 40);
  EXPECT_EQ(kov::topo::solid_road_log().messages, std::vector<int32_t>{3101});
  kov::geo::solid_road_answers().durability = 0;
}

TEST_F(FaceChecks, ManyFaceOriginPairsTakeAWorkTable) {
  // 21 items in the block's one group, each naming its one face: more
  // than the fixed list of 20.
  double record[3] = {};
  const int32_t kind = 3, length = 3, none = 0;
  int32_t status = 0;
  defpca(&kind, record, &length, nullptr, &none, &node, &status);
  std::vector<double> r = face_record(1, 21);
  for (int i = 0; i < 21; ++i) kov::store<int32_t>(r.data(), 8 * 7 + 4 * i, 1);
  const kov::fx::Solid cube = model.cube();
  face = cube.faces[0];
  block = model.tree(254, 1, {{face, 62}}, {{2, r}});
  const int16_t history[4] = {2, 1, 0, 0};
  const int32_t l = 1, auxiliary = 0, one = 1;
  ASSERT_EQ(defpso(&auxiliary, history, &l, &node, &one, &solid, &status), 0);
  const int32_t brep = 0, mode = 1;
  ASSERT_EQ(sofrla(&solid, &brep, &block, &mode, &status), 0);
  const int32_t tables = work_tables();
  int32_t table[5] = {0, 0, 0, 0, 0};
  EXPECT_EQ(sohafs(&solid, data, table, &status), 0);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(table[3], 21);
  detes(&table[0]);
  EXPECT_EQ(work_tables(), tables);
  // A group that runs past its record is refused, not read.
  kov::store<int16_t>(model.record(block, 2), 8 * 5 + 2, 200);
  EXPECT_EQ(sorfcf(&solid, data, table, &status), 0);
  EXPECT_EQ(status, 186);
  detes(&table[0]);
  EXPECT_EQ(work_tables(), tables);
}

}  // namespace

namespace {

TEST_F(SolidRoad, LateDriverFailureErasesTheDefinedSolidAndItsBlock) {
  const kov::fx::Solid cube = model.cube();
  const int32_t v = volume({2}, {cube.faces[0], cube.faces[1]});
  const int32_t zero = 0, count = 1;
  int32_t node = 0, status = 0;
  ASSERT_EQ(sofcvo(&v, &zero, &zero, &count, &node, &status), 0);
  // A box record whose third value is not 1 fails the box step, which
  // comes after the solid is defined.
  kov::store<int16_t>(model.record(node, 3), 4, 2);
  const std::size_t elements = kov::cdb::table().size();
  const int32_t tables = work_tables();
  const int32_t option = -1;
  int32_t result = -1;
  EXPECT_EQ(sogenr(&node, generate, &option, &result, &status), 1);
  EXPECT_EQ(status, 186);
  EXPECT_EQ(result, 0);
  EXPECT_EQ(gen.calls, 1);
  EXPECT_EQ(type_of(gen.made), 0) << "the block is erased";
  EXPECT_EQ(kov::cdb::table().size(), elements);
  EXPECT_EQ(work_tables(), tables);
}

}  // namespace

namespace {

// Routines whose names are seven characters long trace under those seven
// characters, not padded to eight: each is made to fail at a known step.
TEST_F(SolidRoad, TraceNamesAtTheirOwnLengths) {
  const kov::fx::Solid cube = model.cube();
  const int32_t volume = model.element(7);
  const int32_t unknown = 987654321;  // names no element
  double record[3] = {};
  const int32_t cube_kind = 3, three = 3, none = 0;
  int32_t node = 0, st = 0;
  ASSERT_EQ(defpca(&cube_kind, record, &three, nullptr, &none, &node, &st), 0);
  // A box record whose third value is not 1, on a node whose property
  // asks for its box.
  std::vector<double> state(2, 0.0), box(1, 0.0);
  kov::store<int16_t>(state.data(), 6, 6);
  for (int h = 0; h < 4; ++h) kov::store<int16_t>(box.data(), 2 * h, static_cast<int16_t>(h == 2 ? 2 : 1));
  const int32_t boxed = model.element(255, 3, {{3, box}, {172, state}});
  // An extended error of the generation's domain: conversion code 7, and
  // one whose conversion item holds two values.
  auto extended = [](int32_t count) {
    geinplf____no_exp_();
    const int32_t mode = 2, code = 12, type = 4, size = 4, zero = 0, eight = 8, values[2] = {7, 7};
    gecrerf(&mode, "MSP_PR_SOL_Lx_R0", &code, 16);
    gecrdof(&type, &size, &count, values, &zero, "", &eight, "CONVERTI");
  };
  struct Case {
    const char* name;
    int32_t diagnostic;
    std::function<void()> fail;
  };
  const std::vector<Case> cases = {
      {"SOPERR;", 27 + 1000,
       [&] {
         extended(1);
         int32_t message = 0, status = 0;
         soperr("CALLER  ", &unknown, &message, &status, 8);
       }},
      {"SOLEER;", 99 + 4000,
       [&] {
         extended(2);
         int32_t message = 0, status = 0;
         soperr("CALLER  ", &none, &message, &status, 8);
       }},
      {"SOFIER;", 2 + 1000,
       [] {
         int32_t type = 5, w1 = 0, w2 = 0, status = 0;
         sofier("CONVERTI", &type, &w1, &w2, &status, 8);
       }},
      {"DEFPEL;", 88 * 1000,
       [&] {
         int32_t block = 0, status = 0;
         const int32_t a = 0, b = 0;
         defpel(&volume, &a, &b, &block, &status);
       }},
      {"SORCOM;", 27 + 1000,
       [&] {
         const int32_t brep = 1, code = 3;
         int32_t status = 0;
         sorcom(&unknown, &brep, &code, &status);
       }},
      {"SOCRBE;", 186 + 3000,
       [&] {
         const int32_t selector = 2;
         int32_t h[4], d[5], status = 0;
         socrbe(&node, &selector, &h[0], &h[1], &h[2], &h[3], d, &status);
       }},
      {"SOCMBE ", 186 + 4000,
       [&] {
         const int32_t selector = 2, one = 1, d[5] = {0, 0, 0, 0, 3};
         int32_t status = 0;
         socmbe(&node, &selector, &one, &one, &one, &one, d, &status);
       }},
      {"SOCEBE ", 186 + 6000,
       [&] {
         int32_t status = 0;
         socebe(&boxed, &cube.faces[0], &status);
       }},
      {"SOCLU0 ", 27 + 1000,
       [&] {
         int32_t k = 0, v = 0, n = 0, status = 0;
         soclu0(&node, &k, &v, &n, &status);
       }},
      {"SOCLU1 ", 27 + 1000,
       [&] {
         const int32_t item = 1;
         int32_t primary = 0, d[5] = {0, 0, 0, 0, 2}, code = 0, status = 0;
         double value = 0;
         soclu1(&node, &item, &primary, dynar, d, &code, &value, &status);
       }},
      {"SOCLPT ", 186 + 1000,
       [&] {
         const int32_t bare = model.element(255, 4), one = 1;
         double values[4];
         int32_t status = 0;
         soclpt(&bare, &one, &one, values, &status);
       }},
      {"CSGLHS;", 1 + 1000,
       [&] {
         int32_t d[5], root = 0, status = 0;
         csglhs(&node, data, d, &root, &status);
       }},
  };
  for (const Case& c : cases) {
    kov::test::traces().clear();
    c.fail();
    EXPECT_TRUE(kov::test::traced(c.diagnostic, c.name)) << c.name << kov::test::trace_dump();
  }
  geinplf____no_exp_();
}

}  // namespace

namespace {

// The search of a data item by key stops a type's walk when an item's
// identifier repeats the one seen before it (the cursor no longer moves).
// What is remembered starts afresh for each type: the last identifier met
// in one type does not stop the next type at its first item, so an item
// after it is still found.
TEST_F(SolidRoad, ItemSearchRemembersAfreshForEachType) {
  geinplf____no_exp_();
  const int32_t mode = 2, code = 12, integer = 4, text = 2, four = 4, eight = 8, one = 1, zero = 0, two = 2;
  ASSERT_EQ(gecrerf(&mode, "MSP_PR_SOL_Lx_R0", &code, 16), 0);
  const int32_t value = 5;
  // Each type's items are walked from the last one added: integers ZZ
  // then YY, texts ZZ then CONVERTI.
  ASSERT_EQ(gecrdof(&integer, &four, &one, &value, &zero, "", &two, "YY"), 0);
  ASSERT_EQ(gecrdof(&integer, &four, &one, &value, &zero, "", &two, "ZZ"), 0);
  ASSERT_EQ(gecrdof(&text, &eight, &one, "ABCDEFGH", &zero, "", &eight, "CONVERTI"), 0);
  ASSERT_EQ(gecrdof(&text, &eight, &one, "ABCDEFGH", &zero, "", &two, "ZZ"), 0);
  gemjerf(&one);
  int32_t type = 0, w1 = 0, w2 = 0, status = -1;
  EXPECT_EQ(sofier("CONVERTI", &type, &w1, &w2, &status, 8), 0);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(type, 2);
  EXPECT_EQ(w1, 8);
  EXPECT_EQ(w2, 1);
  geinplf____no_exp_();
}

}  // namespace
