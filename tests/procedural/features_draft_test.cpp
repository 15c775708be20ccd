// The face draft on the fixtures' exact cube: the plain draft end to end
// through ytedep (the drafted face's plane, the shrunk top face, the one
// journal), the cylinder's side drafted into a cone, its early failures, and the pieces it rests on: the
// extrapolation lengths, the offset tables, the per-kind slot tables, the
// error report and the cut. The host's cut and join are scripted.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "cdbtable.h"
#include "draft_internal.h"
#include "kov/gmacer.h"
#include "features_internal.h"
#include "kov/lxsyscomd.h"
#include "kovcdbentity.h"
#include "kovfeatures.h"
#include "kovfixtures.h"
#include "kovgeometry_surfacecurves.h"
#include "kovlxsystem.h"
#include "kovmaths_tables.h"
#include "kovtopology.h"
#include "kovtopology_draft.h"
#include "poolcount.h"
#include "worktables_count.h"
#include "toposcript.h"
#include "feature_records.h"

#define KOV_TRACEHOOK_READER
#include "tracehook.h"

namespace {

namespace blk = kov::topo::block;
constexpr double kDeg = 0.017453292519943295;

// A draft definition with its kind word 24 bytes before its first real:
// real 1 the number of entries, then per entry the draft block
// (direction, angle, lower, upper), the face and the neutral element.
struct Definition {
  std::vector<double> reals = std::vector<double>(3 + 1, 0.0);
  explicit Definition(int32_t kind = 0) { std::memcpy(reals.data(), &kind, 4); }
  void add(const std::array<double, 3>& direction, double angle, int32_t face, int32_t neutral) {
    reals[3] += 1;
    for (double v : {direction[0], direction[1], direction[2], angle, 0.0, 0.0, double(face), double(neutral)})
      reals.push_back(v);
  }
  double* data() { return reals.data() + 3; }
};

kov::fx::Vec3 point_of(kov::fx::Model& m, int32_t vertex) {
  const double* p = m.record(vertex, 2);
  return {p[0], p[1], p[2]};
}
// The vertices of a face (element numbers), each once.
std::vector<int32_t> face_vertices(int32_t face) {
  std::vector<int32_t> out;
  for (const auto& l : kov::cdb::find(face)->sons)
    for (const auto& v : kov::cdb::find(l.son)->sons)
      if (v.code == 31 && std::find(out.begin(), out.end(), v.son) == out.end()) out.push_back(v.son);
  return out;
}


// Work tables in use: the blocks of pool 1 less those that hold the records
// of the model's elements (a draft makes elements).
using kov::test::work_tables;

class Draft : public ::testing::Test {
 protected:
  kov::fx::Model m;
  kov::fx::Solid cube;
  int32_t solid = 0, side = 0, bottom_edge = 0;
  int tables_before = 0;
  void SetUp() override {
    kov::test::start_fillet_test(m);
    kov::topo::draft_calls().clear();
    kov::test::traces().clear();
    cube = m.cube();
    solid = m.id(cube.volume);
    // The face x = 1 and its edge on z = 0.
    side = cube.faces[1];
    for (const auto& l : kov::cdb::find(side)->sons) {
      const auto& ends = kov::cdb::find(l.son)->sons;
      if (point_of(m, ends[0].son)[2] == 0.0 && point_of(m, ends[1].son)[2] == 0.0) bottom_edge = l.son;
    }
    ASSERT_NE(bottom_edge, 0);
    kov::topo::journal_counts() = {};
    tables_before = work_tables();
  }
  void TearDown() override {
    EXPECT_EQ(work_tables(), tables_before) << "a work table was left";
    EXPECT_EQ(istini(), 0) << "a journal was left open";
    EXPECT_EQ(istdel(), 0);
    EXPECT_TRUE(kov::fx::verify().empty());
  }
};

TEST_F(Draft, PlainDraftTiltsTheFaceAboutItsNeutralEdgeAndShrinksTheTop) {
  Definition def;
  def.add({0, 0, 1}, 85.0, m.id(side), m.id(bottom_edge));
  int32_t s = solid, result = 0, status = 0;
  const int32_t parting = 0, kind = 0;
  ASSERT_EQ(ytedep(&s, &parting, &kind, def.data(), &result, &status), 0) << status << kov::test::trace_dump();
  EXPECT_EQ(status, 0);
  ASSERT_NE(result, solid);
  EXPECT_EQ(kov::cdb::number_of(solid), 0) << "the caller's solid is replaced";
  const auto& c = kov::topo::journal_counts();
  EXPECT_EQ(c.opened, 1);
  EXPECT_EQ(c.committed, 1);
  EXPECT_EQ(c.closed, 1);
  EXPECT_EQ(c.dropped, 0);

  const int32_t volume = kov::cdb::number_of(result);
  ASSERT_NE(volume, 0);
  std::vector<int32_t> faces;
  for (const auto& l : kov::cdb::find(volume)->sons) faces.push_back(l.son);
  ASSERT_EQ(faces.size(), 6u);
  const double t = std::tan(5 * kDeg);
  int drafted = 0, top = 0;
  for (int32_t f : faces) {
    const std::vector<int32_t> vs = face_vertices(f);
    ASSERT_EQ(vs.size(), 4u);
    bool all_top = true, tilted = true;
    for (int32_t v : vs) {
      const auto p = point_of(m, v);
      all_top = all_top && std::abs(p[2] - 1.0) < 1e-9;
      // On the plane through x = 1, z = 0 leaning in by 5 degrees.
      tilted = tilted && std::abs(p[0] - (1.0 - t * p[2])) < 1e-9;
    }
    if (tilted) {
      ++drafted;
      const double* frame = m.record(kov::cdb::find(f)->support, 2);
      // The frame by rows: its second and third columns span the plane.
      const double u[3] = {frame[1], frame[4], frame[7]}, v[3] = {frame[2], frame[5], frame[8]};
      const double n[3] = {u[1] * v[2] - u[2] * v[1], u[2] * v[0] - u[0] * v[2], u[0] * v[1] - u[1] * v[0]};
      EXPECT_NEAR(std::abs(n[0]), std::cos(5 * kDeg), 1e-9);
      EXPECT_NEAR(std::abs(n[2]), std::sin(5 * kDeg), 1e-9);
      EXPECT_NEAR(n[1], 0.0, 1e-12);
    }
    if (all_top) {
      ++top;
      double xmax = -1;
      for (int32_t v : vs) xmax = std::max(xmax, point_of(m, v)[0]);
      EXPECT_NEAR(xmax, 1.0 - t, 1e-9) << "the top face shrinks by tan 5";
    }
  }
  EXPECT_EQ(drafted, 1);
  EXPECT_EQ(top, 1);
  // The drafting of the one piece, loaded as journal number 1.
  auto& calls = kov::topo::draft_calls();
  EXPECT_EQ(calls["todmjt"], (std::vector<std::vector<int32_t>>{{1, solid, 1, 1}, {2, solid, 1, 1}}));
  EXPECT_EQ(calls["istdep"], (std::vector<std::vector<int32_t>>{{0, 1}, {1, 1}, {2, 1}}));
  EXPECT_EQ(calls["isvsol"], (std::vector<std::vector<int32_t>>{{12, 1}}));
  EXPECT_TRUE(calls["iss000"].empty()) << "one piece: no join";
}

// Each side of a cube drafted about its bottom edge: where the drafted
// face's orientation no longer is its record's (word 20), the library is
// told with the work word it gave for the face (here the record's number).
TEST_F(Draft, ATurnedDraftedFaceIsToldWithTheWorkWordOfItsRecord) {
  int turned = 0;
  for (int k = 0; k < 6; ++k) {
    kov::fx::Model& model = m;
    kov::topo::draft_calls().clear();
    const kov::fx::Solid c = model.cube();
    int32_t face = c.faces[k], edge = 0;
    for (const auto& l : kov::cdb::find(face)->sons) {
      const auto& ends = kov::cdb::find(l.son)->sons;
      if (point_of(model, ends[0].son)[2] == 0.0 && point_of(model, ends[1].son)[2] == 0.0) edge = l.son;
    }
    if (edge == 0) continue;  // the top and the bottom
    Definition def;
    def.add({0, 0, 1}, 85.0, model.id(face), model.id(edge));
    int32_t s = model.id(c.volume), result = 0, status = 0;
    const int32_t parting = 0, kind = 0;
    // The geometry of some of these drafts is refused later on (the
    // marking is done by then).
    ytedep(&s, &parting, &kind, def.data(), &result, &status);
    for (const auto& call : kov::topo::draft_calls()["todeos"]) {
      EXPECT_EQ(call, (std::vector<int32_t>{0, 0, 1})) << k;
      ++turned;
    }
  }
  EXPECT_GT(turned, 0) << "some drafted face is turned";
  kov::topo::journal_counts() = {};
}

TEST_F(Draft, NeutralPlaneAwayFromTheFaceGivesNoNeutralEdgeAnd491) {
  const int32_t away = m.plane({0, 0, 5}, {1, 0, 0}, {0, 1, 0});
  Definition def;
  def.add({0, 0, 1}, 85.0, m.id(side), m.id(away));
  int32_t s = solid, result = 0, status = 0;
  const int32_t parting = 0, kind = 0;
  EXPECT_EQ(ytedep(&s, &parting, &kind, def.data(), &result, &status), 1);
  EXPECT_EQ(status, 491) << kov::test::trace_dump();
  EXPECT_TRUE(kov::test::traced(491 * 100 + 7, "YTEDEP  "));
  EXPECT_NE(kov::cdb::number_of(solid), 0);
  const auto& c = kov::topo::journal_counts();
  EXPECT_EQ(c.opened, 1);
  EXPECT_EQ(c.closed, 1);
  EXPECT_EQ(c.committed, 0);
  ASSERT_FALSE(kov::topo::draft_calls()["todrsx"].empty());
  EXPECT_EQ(kov::topo::draft_calls()["todrsx"].back()[0], 3697);
}

TEST_F(Draft, ADefinitionWithoutFaceGivesTheSolidBackWithStatus6) {
  Definition def;
  int32_t s = solid, result = 0, status = 0;
  const int32_t parting = 0, kind = 0;
  EXPECT_EQ(ytedep(&s, &parting, &kind, def.data(), &result, &status), 1);
  EXPECT_EQ(status, 6);
  EXPECT_EQ(result, solid);
  EXPECT_TRUE(kov::test::traced(606, "YTEDEP  "));
  EXPECT_EQ(kov::topo::journal_counts().opened, 0) << "no journal for nothing to draft";
}

TEST_F(Draft, AFlatDraftAngleFailsInTheSurfacesAndLeavesTheSolid) {
  // 0 degrees from the plane across the direction: refused with 23, the
  // draft surfaces made so far erased, nothing committed.
  Definition def;
  def.add({0, 0, 1}, 0.0, m.id(side), m.id(bottom_edge));
  int32_t s = solid, result = 0, status = 0;
  const int32_t parting = 0, kind = 0;
  EXPECT_EQ(ytedep(&s, &parting, &kind, def.data(), &result, &status), 1);
  EXPECT_EQ(status, 23);
  EXPECT_TRUE(kov::test::traced(23 * 100 + 1, "YTEDEP  "));
  EXPECT_TRUE(kov::test::traced(2 * 1000 + 23, "TODDEG;"));
  EXPECT_EQ(kov::cdb::number_of(solid), cube.volume);
  EXPECT_EQ(kov::topo::journal_counts().committed, 0);
}

TEST_F(Draft, ADirectionOrAngleThatIsNoNumberIsRefusedBeforeTheJournal) {
  for (const bool in_angle : {true, false}) {
    Definition def;
    def.add({0, 0, in_angle ? 1.0 : std::nan("")}, in_angle ? HUGE_VAL : 5.0, m.id(side), m.id(bottom_edge));
    int32_t s = solid, result = 0, status = 0;
    const int32_t parting = 0, kind = 0;
    EXPECT_EQ(ytedep(&s, &parting, &kind, def.data(), &result, &status), 1);
    EXPECT_EQ(status, 23);
    EXPECT_TRUE(kov::test::traced(23 * 100 + 32, "YTEDEP  "));
    EXPECT_EQ(kov::gm::get(kov::gm::kRealCount), 1);
    EXPECT_EQ(kov::cdb::number_of(solid), cube.volume);
    EXPECT_EQ(kov::topo::journal_counts().opened, 0);
  }
}

// The entry count of a definition is a whole number of the solid's faces,
// each named once: a count that is no number, huge, negative, broken or
// beyond the cube's six faces (the definition holds one entry: the
// records would be read past it), a face named twice, and an identifier
// that is no whole number are refused by the topology library before any
// record is made, and the draft ends at its first step with the solid as
// it was.
TEST_F(Draft, ADefinitionCountThatIsNoWholeNumberOfFacesIsRefused) {
  const struct {
    const char* what;
    double count;
    double face;  // the identifier of the entry's face, 0: the side
    bool twice;
    int32_t status, step;
  } cases[] = {
      {"a count that is no number", std::nan(""), 0, false, 186, 5},
      {"a huge count", 1e20, 0, false, 186, 5},
      {"a negative count", -1, 0, false, 186, 5},
      {"a broken count", 1.5, 0, false, 186, 5},
      {"more entries than the solid has faces", 7, 0, false, 186, 5},
      {"a face named twice", 2, 0, true, 186, 5},
      {"a face identifier that is no whole number", 1, 0.5, false, 27, 2},
  };
  for (const auto& c : cases) {
    kov::test::traces().clear();
    Definition def;
    def.add({0, 0, 1}, 85.0, m.id(side), m.id(bottom_edge));
    if (c.twice) def.add({0, 0, 1}, 85.0, m.id(side), m.id(bottom_edge));
    def.data()[0] = c.count;
    if (c.face != 0) def.data()[7] = c.face;
    int32_t records[5] = {0, 0, 0, 0, 2}, neutral[5] = {0, 0, 0, 0, 3}, temporaries[5] = {0, 0, 0, 0, 2};
    int32_t status = 0;
    const int32_t zero = 0;
    EXPECT_EQ(todcht(&solid, def.data(), &zero, records, neutral, temporaries, &status), 1) << c.what;
    EXPECT_EQ(status, c.status) << c.what;
    EXPECT_TRUE(kov::test::traced(c.step, "TODCHT  ")) << c.what;
    if (!c.twice) {
      EXPECT_EQ(records[3], 0) << c.what << ": no record made";
    }
    detes(&records[0]);
    detes(&neutral[0]);
    int32_t s = solid, result = 0;
    const int32_t parting = 0, kind = 0;
    status = 0;
    EXPECT_EQ(ytedep(&s, &parting, &kind, def.data(), &result, &status), 1) << c.what;
    EXPECT_EQ(status, c.status) << c.what;
    EXPECT_TRUE(kov::test::traced(c.status * 100 + 1, "YTEDEP  ")) << c.what;
    EXPECT_EQ(kov::cdb::number_of(solid), cube.volume) << c.what;
    EXPECT_EQ(kov::topo::journal_counts().opened, 0) << c.what;
  }
}

TEST_F(Draft, ARebuiltSolidThatFailsItsCheckIsTakenBackAndTheSolidKept) {
  // The volume check flags the rebuilt solid (an answer the test queues in
  // place of the computed one): what the rebuild made and the draft
  // surface are erased, nothing is committed.
  Definition def;
  def.add({0, 0, 1}, 85.0, m.id(side), m.id(bottom_edge));
  kov::topo::script("isvvol", {0, 0, {1}, {}});
  const std::size_t elements_before = kov::cdb::table().size();
  int32_t s = solid, result = 0, status = 0;
  const int32_t parting = 0, kind = 0;
  EXPECT_EQ(ytedep(&s, &parting, &kind, def.data(), &result, &status), 1);
  EXPECT_EQ(status, 475);
  EXPECT_TRUE(kov::test::traced(9 * 1000 + 475, "TODDEG;")) << kov::test::trace_dump();
  EXPECT_TRUE(kov::test::traced(475 * 100 + 1, "YTEDEP  "));
  // The report of message kind 11 with 475, then the error report of the solid.
  const auto& todier_calls = kov::topo::draft_calls()["todier"];
  ASSERT_FALSE(todier_calls.empty());
  EXPECT_EQ(todier_calls.front(), (std::vector<int32_t>{11, 475}));
  EXPECT_EQ(kov::cdb::number_of(solid), cube.volume);
  EXPECT_EQ(kov::cdb::table().size(), elements_before) << "every element the draft made is gone";
  EXPECT_EQ(kov::topo::journal_counts().committed, 0);
  EXPECT_EQ(kov::topo::journal_counts().closed, 1);
}

// ------------------------------------------------------ extrapolation lengths

TEST_F(Draft, ExtrapolationLengthsGrowByATenthAndFollowTheDraftAngle) {
  struct Case {
    double angle, lower, upper, shift;
    int32_t status;
    double r5, r6;
  };
  const Case cases[] = {
      {45.0, -2.0, 3.0, 0.0, 0, -3.11127, 4.66690},
      {90.0, -2.0, 3.0, 0.0, 0, -2.2, 3.3},
      // The lower length is never positive, the upper never negative.
      {90.0, 1.0, -1.0, 0.5, 0, 0.0, 0.0},
      {89.99, 0.0, 0.0, 0.0, 0, 0.0, 0.0},
      {0.0, -2.0, 3.0, 0.0, 23, 7.0, 8.0},
      {95.0, -2.0, 3.0, 0.0, 23, 7.0, 8.0},
  };
  const int32_t n = 1, six = 6, edge = m.id(bottom_edge);
  for (const Case& k : cases) {
    kov::topo::clear_script();
    kov::topo::script("todelg", {0, 0, {}, {k.lower, k.upper}});
    double block[6] = {0, 0, 1, k.angle, 7.0, 8.0};
    int32_t status = 0;
    todclg(&solid, &n, &edge, &k.shift, &six, block, &status);
    EXPECT_EQ(status, k.status) << k.angle;
    EXPECT_NEAR(block[4], k.r5, 1e-5) << k.angle;
    EXPECT_NEAR(block[5], k.r6, 1e-5) << k.angle;
  }
}

TEST_F(Draft, ExtrapolationLengthsFromTheBoxesOfTheSolidAndTheEdges) {
  // Unscripted: the cube reaches from the bottom edge 0 down and 1 up.
  const int32_t n = 1, six = 6, edge = m.id(bottom_edge);
  const double shift = 0.0;
  double block[6] = {0, 0, 1, 60.0, 0, 0};
  int32_t status = 0;
  todclg(&solid, &n, &edge, &shift, &six, block, &status);
  ASSERT_EQ(status, 0);
  EXPECT_DOUBLE_EQ(block[4], 0.0);
  EXPECT_NEAR(block[5], 1.1 / std::cos(30 * kDeg), 1e-6);
}

// The neutral edges of one face that the library chains apart (the bottom
// and the top edge of the side x = 1): status 142, and the face is
// reported, related to its solid, with the elements of its edges.
TEST_F(Draft, AFaceWhoseNeutralEdgesFormTwoChainsIsReportedWithItsEdges) {
  int32_t top_edge = 0;
  for (const auto& l : kov::cdb::find(side)->sons) {
    const auto& ends = kov::cdb::find(l.son)->sons;
    if (point_of(m, ends[0].son)[2] == 1.0 && point_of(m, ends[1].son)[2] == 1.0) top_edge = l.son;
  }
  ASSERT_NE(top_edge, 0);
  std::vector<int32_t> record(22, 0);
  record[0] = m.id(side), record[2] = solid, record[6] = 1, record[12] = 1, record[13] = 1, record[14] = 2;
  record[19] = 1;
  std::vector<double> neutral(12, 0.0);
  kov::store<int32_t>(neutral.data(), 0, m.id(bottom_edge));
  kov::store<int32_t>(neutral.data(), 48, m.id(top_edge));
  // The draft block at byte 8: direction z, 85 degrees.
  double definition[8] = {0, 0, 0, 1, 85.0, 0, 0, 0};
  const int32_t j = 1, group = 1, count = 1;
  int32_t status = -1;
  todde1(&j, &group, &count, record.data(), definition, neutral.data(), nullptr, &status);
  EXPECT_EQ(status, 142);
  EXPECT_TRUE(kov::test::traced(0, "TODDE1 NEUT.EDGE DISC;"));
  EXPECT_TRUE(kov::test::traced(17 + 100 * 142, "TODDE1  "));
  const auto& reports = kov::topo::draft_calls()["todrsx"];
  ASSERT_FALSE(reports.empty());
  // Message, detail, the face, then its edges (in the order of their chains).
  std::vector<int32_t> got = reports.back();
  ASSERT_EQ(got.size(), 5u);
  EXPECT_EQ((std::vector<int32_t>(got.begin(), got.begin() + 3)), (std::vector<int32_t>{12, 0, side}));
  std::sort(got.begin() + 3, got.end());
  std::vector<int32_t> edges{bottom_edge, top_edge};
  std::sort(edges.begin(), edges.end());
  EXPECT_EQ((std::vector<int32_t>(got.begin() + 3, got.end())), edges);
}

// ------------------------------------------------------- moved neutral plane

TEST_F(Draft, ANeutralPlaneMovesToTheMiddleOfFacesAlongTheDirection) {
  // The faces x = 0 and x = 1 about the bottom plane, drafted along z:
  // both reach from z = 0 to z = 1, so the plane moves to z = 0.5. A face
  // across the direction (the top) keeps the plane.
  const double* bottom = m.record(kov::cdb::find(cube.faces[4])->support, 2);
  double plane[9];
  std::copy(bottom, bottom + 9, plane);
  const double u[3] = {0, 0, 1};
  struct Case {
    std::vector<int32_t> faces;
    int32_t moved;
    double distance, shift;
  };
  const Case cases[] = {{{cube.faces[0], cube.faces[1]}, 1, 0.5, -0.5}, {{cube.faces[0], cube.faces[5]}, 0, 0.0, 1.0}};
  for (const Case& c : cases) {
    std::vector<int32_t> records(22 * c.faces.size(), 0);
    for (std::size_t k = 0; k < c.faces.size(); ++k) records[22 * k] = m.id(c.faces[k]);
    const int32_t n = static_cast<int32_t>(c.faces.size()), length = 22;
    double matrix[12] = {}, distance = 0.0;
    int32_t moved = -1, status = 0;
    ASSERT_EQ(todxvl3(&n, &length, records.data(), u, plane, matrix, &distance, &moved, &status), 0);
    EXPECT_EQ(moved, c.moved);
    EXPECT_NEAR(distance, c.distance, 1e-12);
    // The identity with the translation -s u (u itself while not moved).
    EXPECT_EQ((std::vector<double>(matrix, matrix + 9)), (std::vector<double>{1, 0, 0, 0, 1, 0, 0, 0, 1}));
    EXPECT_NEAR(matrix[11], c.shift, 1e-12);
  }
}

// ------------------------------------------------------------ offset tables

int32_t offset_op(int32_t op, int32_t* table, int32_t kind, int32_t* cap, int32_t* len, const void* source = nullptr) {
  int32_t status = 0;
  topalof(&op, table, &kind, cap, len, source, &status);
  return status;
}

TEST_F(Draft, OffsetTablesCarryTheirHeaderAndRefuseMisuse) {
  int32_t t = 0, cap = 0, len = 0;
  // Inquiry on no table: 0 and 0, no error.
  EXPECT_EQ(offset_op(5, &t, 2, &cap, &len), 0);
  EXPECT_EQ(cap, 0);
  EXPECT_EQ(len, 0);
  const int32_t source[3] = {11, 22, 33};
  cap = 5, len = 3;
  ASSERT_EQ(offset_op(3, &t, 2, &cap, &len, source), 0);
  auto word = [](int32_t w) { return kov::load<int32_t>(dynar + 4 * static_cast<std::ptrdiff_t>(w), 0); };
  EXPECT_EQ(word(t - 6), t);
  EXPECT_EQ(word(t - 5), 5);
  EXPECT_EQ(word(t - 4), 3);
  EXPECT_EQ(word(t - 3), 2);
  EXPECT_EQ(word(t - 2), 210694);
  EXPECT_EQ(word(t - 1), 5);
  EXPECT_EQ(word(t + 2), 33);
  // A duplicate has the old capacity, length and elements.
  int32_t copy = t, c2 = 0, l2 = 0;
  ASSERT_EQ(offset_op(6, &copy, 2, &c2, &l2), 0);
  EXPECT_NE(copy, t);
  EXPECT_EQ(c2, 5);
  EXPECT_EQ(l2, 3);
  EXPECT_EQ(word(copy + 1), 22);
  EXPECT_EQ(offset_op(2, &copy, 2, &c2, &l2), 0);
  // Misuse: 228 with its step.
  int32_t none = 0;
  EXPECT_EQ(offset_op(2, &none, 2, &cap, &len), 228);
  EXPECT_TRUE(kov::test::traced(5228, "TOPALOF, POINTEUR NUL, LIBERATION IMPOSS"));
  EXPECT_EQ(offset_op(6, &none, 2, &cap, &len), 228);
  EXPECT_EQ(cap, 0);
  EXPECT_TRUE(kov::test::traced(6228, "TOPALOF, POINTEUR NUL, DUPLICATION IMPOS"));
  EXPECT_EQ(offset_op(1, &none, 4, &cap, &len), 228);
  EXPECT_TRUE(kov::test::traced(1228, " ERREUR TOPALOF: ALLOCATION PAR OFFSET  "));
  // A kind other than 4-byte elements is refused before any block is taken.
  const int before = work_tables();
  cap = 4, len = 0;
  EXPECT_EQ(offset_op(1, &none, 3, &cap, &len), 228);
  EXPECT_EQ(work_tables(), before);
  EXPECT_EQ(none, 0);
  // Freed once; the second free meets the name 0.
  EXPECT_EQ(offset_op(2, &t, 2, &cap, &len), 0);
  EXPECT_EQ(t, 0);
  EXPECT_EQ(offset_op(2, &t, 2, &cap, &len), 228);
  // A table whose guard was overwritten is refused.
  int32_t g = 0;
  cap = 2, len = 0;
  ASSERT_EQ(offset_op(1, &g, 2, &cap, &len), 0);
  kov::store<int32_t>(dynar + 4 * static_cast<std::ptrdiff_t>(g - 2), 0, 7);
  EXPECT_EQ(offset_op(5, &g, 2, &cap, &len), 228);
  EXPECT_TRUE(kov::test::traced(4228, " ERREUR TOPALOF: ALLOCATION PAR OFFSET  "));
  kov::store<int32_t>(dynar + 4 * static_cast<std::ptrdiff_t>(g - 2), 0, 210694);
  EXPECT_EQ(offset_op(2, &g, 2, &cap, &len), 0);
}

// A cut of a solid by element 900 under a cut code: the piece counts and
// the offset tables of its pieces and n-uplets, freed when it goes.
struct Cut {
  static constexpr int32_t kCutting = 900;
  int32_t counts[4] = {}, pieces = 0, nuplets = 0, status = 0;
  int32_t run(int32_t solid, int32_t code) {
    const int32_t cutting = kCutting, zero = 0;
    return istplif(&solid, &zero, &cutting, &code, &zero, counts, &pieces, &nuplets, &status);
  }
  static int32_t length(int32_t* table) {
    int32_t cap = 0, len = 0;
    offset_op(5, table, 2, &cap, &len);
    return len;
  }
  ~Cut() {
    int32_t cap = 0, len = 0;
    offset_op(2, &pieces, 2, &cap, &len);
    offset_op(2, &nuplets, 2, &cap, &len);
  }
};

TEST_F(Draft, TheCutKeepsItsPiecesAndFaceCorrespondenceInOffsetTables) {
  // Two pieces on side +1 and one on side -1; two n-uplets (piece face,
  // uncut face, piece, side) that the table holds as (piece face, piece,
  // uncut face, side).
  kov::topo::script("iss000", {0, 0, {2, 1, 501, 502, 503, 2, 61, 71, 501, 1, 62, 72, 503, -1}, {}});
  Cut cut;
  ASSERT_EQ(cut.run(solid, 610), 0) << cut.status;
  EXPECT_EQ(cut.counts[0], 3);
  EXPECT_EQ(cut.counts[1], 2);
  EXPECT_EQ(cut.counts[2], 1);
  EXPECT_EQ(Cut::length(&cut.pieces), 3);
  ASSERT_EQ(Cut::length(&cut.nuplets), 8);
  auto word = [](int32_t p, int32_t k) { return kov::load<int32_t>(dynar + 4 * static_cast<std::ptrdiff_t>(p + k - 1), 0); };
  const int32_t pieces = cut.pieces, nuplets = cut.nuplets;
  EXPECT_EQ((std::vector<int32_t>{word(pieces, 1), word(pieces, 2), word(pieces, 3)}), (std::vector<int32_t>{501, 502, 503}));
  EXPECT_EQ((std::vector<int32_t>{word(nuplets, 5), word(nuplets, 6), word(nuplets, 7), word(nuplets, 8)}),
            (std::vector<int32_t>{62, 503, 72, -1}));
  EXPECT_EQ(kov::topo::draft_calls()["iss000"].front(), (std::vector<int32_t>{610, 1, Cut::kCutting, 1, solid}));
}

TEST_F(Draft, ACutWithoutFaceCorrespondenceCountsOnePiece) {
  kov::topo::script("iss000", {0, 0, {0, 0, 0}, {}});
  Cut cut;
  ASSERT_EQ(cut.run(solid, 611), 0);
  EXPECT_EQ(cut.counts[0], 1);
  EXPECT_EQ(cut.counts[1], 1);
  EXPECT_EQ(Cut::length(&cut.nuplets), 0);
}

// ------------------------------------------------------------------- split

// The tables of a split: one record of 22 zero words and the list of
// pieces the split fills, freed when they go.
struct SplitTables {
  int32_t records[5] = {0, 0, 0, 0, 2}, parts[5] = {0, 0, 0, 0, 2}, status = 0;
  int32_t make() {
    const int32_t want = 22, zero = 0;
    if (sorall(data, records, &want, &zero, &status) != 0) return 1;
    records[3] = 22;
    const kov::feat::draft::Records rec = kov::feat::draft::records_of(records);
    for (int w = 1; w <= 22; ++w) rec.set(1, w, 0);
    return 0;
  }
  ~SplitTables() {
    detes(&records[0]);
    detes(&parts[0]);
  }
};

TEST_F(Draft, TheSplitSharesTheRecordsOverThePieces) {
  // The cut gives pieces 501 and 502 on side +1 and 503 on side -1; the
  // drafted face F lies in 501 (as 61) and in 503 (as 62); 502 holds no
  // drafted face.
  const kov::fx::Solid other = m.cube();
  const int32_t parting = m.id(other.volume), f = m.id(side);
  kov::topo::script("iss000", {0, 0, {2, 1, 501, 502, 503, 2, 61, f, 501, 1, 62, f, 503, -1}, {}});
  SplitTables tables;
  ASSERT_EQ(tables.make(), 0);
  int32_t *records = tables.records, *parts = tables.parts, &status = tables.status;
  const int32_t zero = 0;
  const kov::feat::draft::Records rec = kov::feat::draft::records_of(records);
  rec.set(1, 1, f), rec.set(1, 5, f), rec.set(1, 4, 0), rec.set(1, 7, 1);
  int32_t n = 1, pieces = 0, cutting = 0, made_here = 0;
  ASSERT_EQ(tosplid(&solid, &parting, &zero, &n, records, &pieces, parts, &cutting, &made_here, &status), 0) << status << kov::test::trace_dump();
  EXPECT_EQ(cutting, parting);
  EXPECT_EQ(made_here, 0);
  EXPECT_EQ(pieces, 3);
  ASSERT_EQ(n, 3);
  EXPECT_EQ(records[3], 66);
  const kov::feat::draft::Records out = kov::feat::draft::records_of(records);
  // Face, piece, side, work, neutral kind of each record.
  std::vector<std::vector<int32_t>> got;
  for (int32_t k = 1; k <= n; ++k) got.push_back({out.get(k, 1), out.get(k, 3), out.get(k, 4), out.get(k, 16)});
  // The n-uplets in ascending sides: the record itself takes the first
  // match, the second is appended after it, then the piece without face.
  EXPECT_EQ(got, (std::vector<std::vector<int32_t>>{{62, 503, -1, 0}, {61, 501, 1, 0}, {0, 502, 1, 4}}));
  std::vector<int32_t> list;
  for (int32_t k = 1; k <= parts[3]; ++k) list.push_back(kov::feat::int_at(data, parts, k));
  EXPECT_EQ(list, (std::vector<int32_t>{501, 1, 502, 1, 503, -1}));
  // The cut ran in a journal of its own, closed again.
  EXPECT_EQ(kov::topo::journal_counts().opened, 1);
  EXPECT_EQ(kov::topo::journal_counts().closed, 1);
}

TEST_F(Draft, WithoutPartingElementTheSolidIsTheOnlyPiece) {
  SplitTables tables;
  ASSERT_EQ(tables.make(), 0);
  int32_t *records = tables.records, *parts = tables.parts, &status = tables.status;
  const int32_t zero = 0;
  const kov::feat::draft::Records rec = kov::feat::draft::records_of(records);
  rec.set(1, 5, m.id(side));
  int32_t n = 1, pieces = 0, cutting = 0, made_here = 0;
  ASSERT_EQ(tosplid(&solid, &zero, &zero, &n, records, &pieces, parts, &cutting, &made_here, &status), 0);
  EXPECT_EQ(pieces, 1);
  EXPECT_EQ(cutting, 0);
  EXPECT_EQ(rec.get(1, 1), m.id(side));
  EXPECT_EQ(kov::feat::int_at(data, parts, 1), solid);
  EXPECT_EQ(kov::feat::int_at(data, parts, 2), 1);
  // A skin is no solid to cut.
  const int32_t skin = m.id(m.tree(13, 0, {{side, 62}}));
  EXPECT_EQ(tosplid(&skin, &zero, &zero, &n, records, &pieces, parts, &cutting, &made_here, &status), 1);
  EXPECT_EQ(status, 27);
}

// --------------------------------------------------------- per-kind slots

TEST_F(Draft, SlotsOfAKindFollowEachOtherAndTheEleventhIsRefused) {
  ASSERT_EQ(istini(), 0);
  int32_t number = 0, status = 0;
  ASSERT_EQ(istcha(&solid, &number, &status), 0);
  const int32_t open = 1, close = 0, edges = 2, faces = 5, bad = 8;
  ASSERT_EQ(isaini(&open, &status), 0);
  int32_t first = 0, second = 0;
  ASSERT_EQ(isanew(&edges, &first, &status), 0);
  ASSERT_EQ(isanew(&edges, &second, &status), 0);
  EXPECT_EQ(first, 1);
  EXPECT_EQ(second, 2);
  // One zeroed word per edge record (24 for the cube) in each slot.
  kov::feat::draft::set_slot_word(edges, 1, 24, 3);
  EXPECT_EQ(kov::feat::draft::slot_word(edges, 2, 1), 0);
  EXPECT_EQ(kov::feat::draft::slot_word(edges, 1, 24), 3);
  int32_t slot = 0;
  for (int k = 3; k <= 10; ++k) ASSERT_EQ(isanew(&faces, &slot, &status), 0) << k;
  ASSERT_EQ(isanew(&faces, &slot, &status), 0);
  ASSERT_EQ(isanew(&faces, &slot, &status), 0);
  EXPECT_EQ(slot, 10);
  EXPECT_EQ(isanew(&faces, &slot, &status), 1) << "all ten slots are taken";
  EXPECT_EQ(status, 1);
  EXPECT_EQ(isanew(&bad, &slot, &status), 1);
  EXPECT_TRUE(kov::test::traced(1001, "ISTDE3;"));
  ASSERT_EQ(isaini(&close, &status), 0);
  const int32_t two = 2;
  EXPECT_EQ(isaini(&two, &status), 1);
  EXPECT_EQ(status, 1);
  EXPECT_EQ(istdel(), 0);
}

// ---------------------------------------------------- smoothed edge curves

// The curves of an edge that the draft made smooth, on the loaded cube
// (the host's readings of the curves, their new curves and the real of a
// curved support scripted): both supports planes flag the edge, clear its
// curve and its vertices' points; curved supports take the new curves when
// the library's flags accept them (the senses halved), or have the pair of
// supports recorded in the error words; a curve the library cannot read
// fails with status 1 (step 1).
TEST_F(Draft, ASmoothedEdgeTakesItsNewCurvesOrIsFlaggedOnPlanes) {
  namespace f = kov::feat;
  ASSERT_EQ(istini(), 0);
  int32_t number = 0, status = 0;
  ASSERT_EQ(istcha(&solid, &number, &status), 0);
  const int32_t e = 1, p = f::get(blk::kEdge, e, f::edge_at::kPartner);
  const int32_t plane = m.id(cube.surfaces[0]);
  const int32_t curved = m.id(m.cylinder(1.0, 2.0).surfaces[2]);
  struct Case {
    const char* what;
    int32_t support, kind;
    std::vector<int32_t> flags;  // the library's new curves and flags; empty: none asked
    bool read;
    int32_t status;
    bool renewed;
  };
  const Case cases[] = {
      {"two planes", plane, 3, {}, true, 0, false},
      {"curved, accepted", curved, 1, {801, 802, 1, 0}, true, 0, true},
      {"curved, refused", curved, 3, {801, 802, 0, 0}, true, 0, false},
      {"unread", plane, 3, {}, false, 1, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    kov::topo::clear_script();
    kov::test::traces().clear();
    kov::topo::draft_calls().clear();
    const int32_t curves[2] = {701, 702};
    for (int32_t x : {e, p}) {
      f::put(blk::kEdge, x, f::edge_at::kCurve, curves[x == e ? 0 : 1]);
      f::put<int16_t>(blk::kEdge, x, f::edge_at::kSense, 2);
      for (int32_t at : {f::edge_at::kStart, f::edge_at::kEnd}) f::put(blk::kVertex, f::get(blk::kEdge, x, at), f::vertex_at::kPoint, 5);
    }
    f::put<int16_t>(blk::kEdge, e, kov::feat::draft::mark_at::kEdgeNew, 1);
    if (c.read)
      for (int k = 0; k < 2; ++k) kov::topo::script("isglcz", {0, 0, {1, c.support}, {0.0, 1.0}});
    if (c.support == curved)
      for (int k = 0; k < 2; ++k) kov::topo::script("teta1", {0, 0, {}, {0.5}});
    if (!c.flags.empty()) kov::topo::script("shleam", {0, 0, c.flags, {}});
    EXPECT_EQ(istis0(&e, &c.kind, &status), c.status == 0 ? 0 : 1);
    EXPECT_EQ(status, c.status);
    const int32_t start = f::get(blk::kEdge, e, f::edge_at::kStart);
    if (c.status != 0) {
      EXPECT_TRUE(kov::test::traced(1001, "ISTIS0  ;")) << kov::test::trace_dump();
      continue;
    }
    if (c.support == plane) {
      EXPECT_EQ(f::get<int16_t>(blk::kEdge, e, kov::feat::draft::mark_at::kEdgeNew), 3);
      EXPECT_EQ(f::get(blk::kEdge, e, f::edge_at::kCurve), 0);
      EXPECT_EQ(f::get(blk::kVertex, start, f::vertex_at::kPoint), 0);
      EXPECT_EQ(f::get(blk::kEdge, p, f::edge_at::kCurve), 702) << "the partner keeps its curve";
    } else if (c.renewed) {
      EXPECT_EQ(f::get(blk::kEdge, e, f::edge_at::kCurve), 801);
      EXPECT_EQ(f::get(blk::kEdge, p, f::edge_at::kCurve), 802);
      EXPECT_EQ(f::get<int16_t>(blk::kEdge, e, f::edge_at::kSense), 1);
      EXPECT_EQ(f::get<int16_t>(blk::kEdge, p, f::edge_at::kSense), 1);
      EXPECT_EQ(f::get(blk::kVertex, start, f::vertex_at::kPoint), 0);
    } else {
      EXPECT_EQ(f::get(blk::kEdge, e, f::edge_at::kCurve), 701);
      EXPECT_EQ(f::get(blk::kVertex, start, f::vertex_at::kPoint), 5);
    }
  }
  EXPECT_EQ(istdel(), 0);
}

// A smoothed edge whose curves cannot be had stops the second marking pass
// (step 3): the report names the solid, the edge's support and the edge.
TEST_F(Draft, ASmoothedEdgeWithoutCurvesIsReportedWithItsSupport) {
  namespace f = kov::feat;
  ASSERT_EQ(istini(), 0);
  int32_t number = 0, status = 0;
  ASSERT_EQ(istcha(&solid, &number, &status), 0);
  const int32_t open = 1, close = 0, edges = 2;
  int32_t slot = 0;
  ASSERT_EQ(isaini(&open, &status), 0);
  ASSERT_EQ(isanew(&edges, &slot, &status), 0);
  // Edge 1 renamed, smooth, with the draft code of a smooth edge.
  const int32_t e = 1, id = f::get(blk::kEdge, e, f::edge_at::kId);
  f::put(blk::kEdge, e, f::edge_at::kOldId, id);
  f::put(blk::kEdge, e, f::edge_at::kId, 0);
  f::put<int16_t>(blk::kEdge, e, f::edge_at::kConvexity, 0);
  kov::feat::draft::set_slot_word(edges, slot, e, kov::feat::draft::kSmoothPlus);
  const int32_t support = f::get(blk::kSupport, f::get(blk::kEdge, e, f::edge_at::kSupport), f::support_at::kId);
  const int32_t zero = 0;
  int32_t pairs = 0, pair_list[8] = {};
  double definition[8] = {};
  istde8(&number, nullptr, &zero, &zero, &zero, &slot, &pairs, pair_list, definition, &status);
  EXPECT_NE(status, 0);
  EXPECT_TRUE(kov::test::traced(3000 + status, "ISTDE8;")) << kov::test::trace_dump();
  const auto& reports = kov::topo::draft_calls()["todrsx"];
  ASSERT_FALSE(reports.empty());
  EXPECT_EQ(reports.back(), (std::vector<int32_t>{12, 0, cube.volume, kov::cdb::number_of(support), kov::cdb::number_of(id)}));
  ASSERT_EQ(isaini(&close, &status), 0);
  EXPECT_EQ(istdel(), 0);
}

// --------------------------------------------------------------- error report

TEST_F(Draft, TheErrorReportSetsTheStatusByKindAndMode) {
  struct Case {
    int32_t kind, mode, entry, expected;
    bool reported;
  };
  const Case cases[] = {
      {12, 2, 0, 0, false},      // nothing failed: nothing reported
      {12, 2, 77, 463, true},    // drafted pieces clash
      {12, 1, 77, 475, true},    // any other mode below 1000
      {12, 1000, 77, 0, true},   // a detail number
      {14, 0, 77, 77, true},     // the shell keeps its status
      {1012, 3, 77, 77, true},
  };
  const int32_t face = m.id(side);
  for (const Case& c : cases) {
    kov::topo::draft_calls().clear();
    const int32_t one = 1, code = 5;
    const double reals[3] = {};
    int32_t st = 0;
    isterw(&one, &code, &one, reals, &one, &face, &st);
    int32_t status = c.entry;
    EXPECT_EQ(toderi(&c.kind, &c.mode, &one, &solid, &status), 0);
    EXPECT_EQ(status, c.expected) << c.kind << " " << c.mode;
    const auto& reports = kov::topo::draft_calls()["todrsx"];
    EXPECT_EQ(!reports.empty(), c.reported) << c.kind << " " << c.mode;
    if (c.reported && !reports.empty()) {
      EXPECT_EQ(reports[0][0], c.kind > 1000 ? c.kind - 1000 : c.kind);
      EXPECT_EQ(reports[0][1], c.kind == 12 ? (c.mode >= 1000 ? c.mode : 0) : (c.mode != 0 ? c.mode : 1));
      EXPECT_EQ(reports[0][2], side) << "the face the error names";
    }
  }
  kov::test::clear_journal_error();
}

TEST_F(Draft, AFaceWithoutIdentifierFailsTheFaceTableCheck) {
  ASSERT_EQ(istini(), 0);
  int32_t number = 0, status = 0;
  ASSERT_EQ(istcha(&solid, &number, &status), 0);
  EXPECT_EQ(istor1(&status), 0);
  kov::feat::put(blk::kFace, 3, kov::topo::face_at::kId, 0);
  EXPECT_EQ(istor1(&status), 1);
  EXPECT_EQ(status, 161);
  EXPECT_TRUE(kov::test::traced(1, "ISTOR1  "));
  EXPECT_EQ(istdel(), 0);
}

}  // namespace

// ------------------------------------------------------- the relimited draft

// The elements of the model by type.
std::map<int32_t, int> element_types() {
  std::map<int32_t, int> out;
  for (const auto& [n, e] : kov::cdb::table()) ++out[e.type];
  return out;
}

// The identifiers of the elements of the model.
std::vector<int32_t> element_ids() {
  std::vector<int32_t> out;
  for (const auto& [n, e] : kov::cdb::table()) out.push_back(kov::cdb::find(n) ? n : 0);
  return out;
}

TEST_F(Draft, ARelimitedDraftThatFailsLeavesTheCubeAsItWas) {
  // Definition kind 4: no split, the pieces relimited. On the cube the
  // relimitation finds no curve (its faces are planar): it fails with 481,
  // and so does the draft, the model as it was, the journal closed
  // without commit, no skin of the drafted faces left behind. With a
  // parting element (another cube), kinds 2 and 3 reach the relimitation
  // too; kind 4 is refused with 256 before it.
  const kov::fx::Solid other = m.cube();
  const int32_t other_id = m.id(other.volume);
  struct Case {
    int32_t parting, kind, status;
  };
  const Case cases[] = {{0, 0, 481}, {other_id, 2, 481}, {other_id, 3, 481}, {other_id, 4, 256}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kind);
    kov::test::traces().clear();
    kov::topo::journal_counts() = {};
    const auto types = element_types();
    Definition def(4);
    def.add({0, 0, 1}, 85.0, m.id(side), m.id(bottom_edge));
    int32_t s = solid, result = 0, status = 0;
    EXPECT_EQ(ytedep(&s, &c.parting, &c.kind, def.data(), &result, &status), 1);
    EXPECT_EQ(status, c.status) << kov::test::trace_dump();
    EXPECT_EQ(s, solid);
    EXPECT_TRUE(kov::test::traced(c.status * 100 + (c.status == 481 ? 10 : 7), "ISTDRS;")) << kov::test::trace_dump();
    EXPECT_TRUE(kov::test::traced(c.status * 100 + 9, "YTEDEP  ")) << kov::test::trace_dump();
    // The faces of the cube are planar: the relimitation finds no curve
    // on them (27 at its step 4).
    EXPECT_EQ(kov::test::traced(2704, "TODRLA  "), c.status == 481) << kov::test::trace_dump();
    EXPECT_EQ(element_types(), types) << "the model is as it was";
    const auto& j = kov::topo::journal_counts();
    EXPECT_EQ(j.opened, 1);
    EXPECT_EQ(j.closed, 1);
    EXPECT_EQ(j.committed, 0);
    EXPECT_TRUE(kov::topo::draft_calls()["todde2"].empty());
  }
}

// The relimited draft (kind 4) of the cylinder r = 1, h = 2 across its
// axis along x by 5 degrees: its side named, about its base plane.
struct CylinderSideDraft {
  kov::fx::Solid c;
  int32_t cylinder = 0;
  Definition def{4};
  explicit CylinderSideDraft(kov::fx::Model& m) : c(m.cylinder(1.0, 2.0)), cylinder(m.id(c.volume)) {
    def.add({1, 0, 0}, 85.0, m.id(c.faces[2]), m.id(kov::cdb::find(c.faces[0])->support));
  }
};

TEST_F(Draft, ARelimitedDraftOfTheCylindersSideAcrossItsAxisReachesTheDraftedPieces) {
  // The relimitation finds the side's two isoclines, cuts them by the
  // circles into generators, makes their bounding curves on the side, the
  // chain element of each and the draft plane along it; the construction
  // of the drafted pieces from them (`todde2`) is the topology library's,
  // here unscripted: 3999 at step 20 of the solid's relimited draft. The
  // model is as it was (the planes, bounding curves and chain elements go
  // with the failure), the journal closed without commit. The closure of
  // the side (`surclo`) is the one host answer given: open.
  CylinderSideDraft d(m);
  const std::map<int32_t, int> types = element_types();
  const std::size_t elements = kov::cdb::table().size();
  tables_before = work_tables();
  kov::topo::journal_counts() = {};
  kov::topo::clear_script();
  kov::topo::script("surclo", {0, 0, {0}, {}});
  int32_t s = d.cylinder, result = 0, status = 0;
  const int32_t parting = 0, kind = 0;
  EXPECT_EQ(ytedep(&s, &parting, &kind, d.def.data(), &result, &status), 1);
  EXPECT_EQ(status, 3999) << kov::test::trace_dump();
  EXPECT_TRUE(kov::test::traced(399920, "ISTDRS;")) << kov::test::trace_dump();
  EXPECT_FALSE(kov::test::traced(2310, "TODRLA  ")) << "the bounding curves are made";
  EXPECT_EQ(s, d.cylinder);
  EXPECT_EQ(element_types(), types) << "the model is as it was";
  EXPECT_EQ(kov::cdb::table().size(), elements);
  const auto& j = kov::topo::journal_counts();
  EXPECT_EQ(j.opened, 1);
  EXPECT_EQ(j.closed, 1);
  EXPECT_EQ(j.committed, 0);
  EXPECT_EQ(kov::topo::draft_calls()["todde2"], (std::vector<std::vector<int32_t>>{{1, 2}}))
      << "the pieces of the solid's journal number from its two records";
  EXPECT_EQ(kov::topo::scripted_calls(), (std::vector<std::string>{"surclo", "todde2"}))
      << "no other host answer is asked for";
}

TEST_F(Draft, AFailureAtEachStepAfterTheCylindersRelimitationRestoresTheModel) {
  // With the host's answers scripted up to one step that refuses, the
  // relimited draft of the cylinder's side fails there: the model holds
  // the elements it held, the journal is closed without commit and no work
  // table is left.
  CylinderSideDraft d(m);
  struct Case {
    const char* what;
    std::vector<std::pair<const char*, kov::topo::Answer>> script;
    int32_t status, step;  // of the solid's relimited draft
  };
  const kov::topo::Answer piece{0, 0, {0, 1, 1}, {}}, refused{1, 23, {}, {}};
  const Case cases[] = {
      // Inside the relimitation: the chain element of the first chain,
      // after its bounding curves were made (481 at step 10).
      {"chain element", {{"todccv", refused}}, 481, 10},
      {"pieces refused", {{"todde2", {1, 105, {}, {}}}}, 105, 21},
      {"pieces failed", {{"todde2", refused}}, 23, 20},
      {"relimitation of the piece", {{"todde2", piece}, {"isrel", refused}}, 475, 11},
      {"result", {{"todde2", piece}, {"isrel", {}}, {"isw000", refused}}, 23, 50},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    kov::test::traces().clear();
    kov::topo::journal_counts() = {};
    kov::topo::clear_script();
    kov::topo::script("surclo", {0, 0, {0}, {}});
    for (const auto& [routine, answer] : c.script) kov::topo::script(routine, answer);
    const std::vector<int32_t> kept = element_ids();
    const int tables = work_tables();
    int32_t s = d.cylinder, result = 0, status = 0;
    const int32_t parting = 0, kind = 0;
    EXPECT_EQ(ytedep(&s, &parting, &kind, d.def.data(), &result, &status), 1);
    EXPECT_EQ(status, c.status) << kov::test::trace_dump();
    EXPECT_TRUE(kov::test::traced(c.status * 100 + c.step, "ISTDRS;")) << kov::test::trace_dump();
    EXPECT_EQ(s, d.cylinder);
    EXPECT_EQ(element_ids(), kept) << "the model holds what it held";
    EXPECT_EQ(work_tables(), tables) << "a work table was left";
    const auto& j = kov::topo::journal_counts();
    EXPECT_EQ(j.opened, 1);
    EXPECT_EQ(j.closed, 1);
    EXPECT_EQ(j.committed, 0);
  }
}

TEST_F(Draft, TheCylindersRelimitedDraftSucceedsWithTheHostsPiecesScripted) {
  // The drafted pieces, their relimitation and the result are the topology
  // library's: scripted, the piece is the solid's own journal volume and
  // the result the cylinder. The draft succeeds and commits; the draft
  // planes along the two generators stay for the pieces built on them,
  // and the solid passes the model's check.
  CylinderSideDraft d(m);
  const std::map<int32_t, int> types = element_types();
  kov::topo::journal_counts() = {};
  kov::topo::clear_script();
  kov::topo::script("surclo", {0, 0, {0}, {}});
  kov::topo::script("todde2", {0, 0, {0, 1, 1}, {}});
  kov::topo::script("isrel", {0, 0, {}, {}});
  kov::topo::script("isw000", {0, 0, {d.cylinder}, {}});
  int32_t s = d.cylinder, result = 0, status = 0;
  const int32_t parting = 0, kind = 0;
  ASSERT_EQ(ytedep(&s, &parting, &kind, d.def.data(), &result, &status), 0) << kov::test::trace_dump();
  EXPECT_EQ(status, 0);
  EXPECT_EQ(result, d.cylinder);
  const auto& j = kov::topo::journal_counts();
  EXPECT_EQ(j.opened, 1);
  EXPECT_EQ(j.closed, 1);
  EXPECT_EQ(j.committed, 1);
  auto& calls = kov::topo::draft_calls();
  EXPECT_EQ(calls["todde2"], (std::vector<std::vector<int32_t>>{{1, 2}}));
  ASSERT_EQ(calls["isrel"].size(), 1u);
  EXPECT_EQ(calls["isrel"][0][0], 1) << "the new volume";
  EXPECT_EQ(calls["isrel"][0][1], 0) << "no parting element";
  EXPECT_EQ(kov::topo::scripted_calls(), (std::vector<std::string>{"surclo", "todde2", "isrel", "isw000"}));
  std::map<int32_t, int> now = element_types();
  EXPECT_EQ(now[4], types.at(4) + 2) << "the two draft planes";
  EXPECT_NE(kov::cdb::find(d.c.volume), nullptr);
  EXPECT_TRUE(kov::fx::verify().empty());
}

TEST_F(Draft, ARelimitedDraftWithoutOneGroupOfFacesDoesNothing) {
  // Two faces of the cube about two neutral edges make two groups: the
  // relimitation of the solid leaves it and succeeds; nothing reaches the
  // relimitation curves and nothing is committed.
  int32_t top_edge = 0;
  for (const auto& l : kov::cdb::find(side)->sons) {
    const auto& ends = kov::cdb::find(l.son)->sons;
    if (point_of(m, ends[0].son)[2] == 1.0 && point_of(m, ends[1].son)[2] == 1.0) top_edge = l.son;
  }
  ASSERT_NE(top_edge, 0);
  const int32_t across = cube.faces[0];
  int32_t across_edge = 0;
  for (const auto& l : kov::cdb::find(across)->sons) {
    const auto& ends = kov::cdb::find(l.son)->sons;
    if (point_of(m, ends[0].son)[2] == 0.0 && point_of(m, ends[1].son)[2] == 0.0) across_edge = l.son;
  }
  ASSERT_NE(across_edge, 0);
  const auto types = element_types();
  Definition def(14);
  def.add({0, 0, 1}, 85.0, m.id(side), m.id(bottom_edge));
  def.add({0, 0, 1}, 85.0, m.id(across), m.id(across_edge));
  int32_t s = solid, result = 0, status = 0;
  const int32_t parting = 0, kind = 0;
  EXPECT_EQ(ytedep(&s, &parting, &kind, def.data(), &result, &status), 0) << kov::test::trace_dump();
  EXPECT_EQ(status, 0);
  EXPECT_EQ(s, solid);
  EXPECT_EQ(element_types(), types);
  EXPECT_FALSE(kov::test::traced(3999, "TODRLA  "));
  const auto& j = kov::topo::journal_counts();
  EXPECT_EQ(j.opened, 1);
  EXPECT_EQ(j.closed, 1);
  EXPECT_EQ(j.committed, 0);
  EXPECT_EQ(kov::topo::draft_calls()["todmjt"], (std::vector<std::vector<int32_t>>{{1, solid, 1, 2}}))
      << "the relimited draft loads the piece without neutral edges";
}

TEST_F(Draft, AFaceOnACylinderAlongTheDirectionMovesTheNeutralPlaneToItsMiddle) {
  // The side of a cylinder of height 2 along z is translational along z:
  // with the draft along z, the plane z = 5 moves to z = 1. The same side
  // drafted across the axis keeps the plane.
  const kov::fx::Solid c = m.cylinder(1.0, 2.0);
  const double plane[9] = {0, 1, 0, 0, 0, 1, 5, 0, 0};  // origin (0, 0, 5), directions x and y, by rows
  std::vector<int32_t> records(22, 0);
  records[0] = m.id(c.faces[2]);
  const int32_t n = 1, length = 22;
  const int before = static_cast<int>(kov::cdb::table().size());
  struct Case {
    double u[3];
    int32_t moved;
    double distance;
  };
  const Case cases[] = {{{0, 0, 1}, 1, -4.0}, {{1, 0, 0}, 0, 0.0}};
  for (const Case& k : cases) {
    double matrix[12] = {}, distance = 0.0;
    int32_t moved = -1, status = 0;
    ASSERT_EQ(todxvl3(&n, &length, records.data(), k.u, plane, matrix, &distance, &moved, &status), 0) << kov::test::trace_dump();
    EXPECT_EQ(moved, k.moved);
    EXPECT_NEAR(distance, k.distance, 1e-9);
    if (k.moved == 1) {
      EXPECT_NEAR(matrix[11], 4.0, 1e-9) << "the translation -s u";
    }
  }
  EXPECT_EQ(static_cast<int>(kov::cdb::table().size()), before) << "the axis entities are erased";
}

// The new planes of the model since `before` (element numbers).
std::vector<int32_t> new_planes(const std::vector<int32_t>& before) {
  std::vector<int32_t> out;
  for (const auto& [n, e] : kov::cdb::table())
    if (e.type == 4 && std::find(before.begin(), before.end(), n) == before.end()) out.push_back(n);
  return out;
}
std::vector<int32_t> planes() { return new_planes({}); }

TEST_F(Draft, ANeutralPlaneAwayFromTheFaceMovesToItsMiddle) {
  // The plane z = 5 lies away from the face x = 1: the moved planes of the
  // piece move it to the middle of the face, z = 0.5, and keep the moved
  // plane's identifier with its transformation.
  const int32_t away = m.plane({0, 0, 5}, {1, 0, 0}, {0, 1, 0});
  const std::vector<int32_t> before = planes();
  Definition def;
  def.add({0, 0, 1}, 85.0, m.id(side), m.id(away));
  int32_t records[5] = {0, 0, 0, 0, 2}, neutral[5] = {0, 0, 0, 0, 3}, temporaries[5] = {0, 0, 0, 0, 2},
          moved[5] = {0, 0, 0, 0, 3};
  int32_t status = 0, j = 0;
  const int32_t zero = 0, one = 1;
  ASSERT_EQ(todcht(&solid, def.data(), &zero, records, neutral, temporaries, &status), 0) << status;
  int32_t n = records[3] / 22;
  ASSERT_EQ(n, 1);
  ASSERT_EQ(istini(), 0);
  ASSERT_EQ(istcha(&solid, &j, &status), 0);
  ASSERT_EQ(todmjt(&one, &solid, &j, &n, records, &zero, &status), 0);
  ASSERT_EQ(todxvl(&j, records, neutral, &status), 0);
  ASSERT_EQ(todxvl2(&j, records, neutral, def.data(), moved, &status), 0) << status << kov::test::trace_dump();
  EXPECT_EQ(istdel(), 0);
  ASSERT_EQ(moved[3], 13) << "one moved plane record";
  const unsigned char* rec = reinterpret_cast<const unsigned char*>(data + moved[1]);
  EXPECT_EQ(kov::load<int32_t>(rec, 0), 1);
  const std::vector<int32_t> made = new_planes(before);
  ASSERT_EQ(made.size(), 1u);
  EXPECT_EQ(kov::load<int32_t>(rec, 4), m.id(made[0])) << "the moved plane named in its record";
  EXPECT_EQ(kov::feat::draft::Records{reinterpret_cast<unsigned char*>(data) + 4 * records[1]}.get(1, 17), m.id(made[0]));
  const double* frame = m.record(made[0], 2);
  const double* old = m.record(away, 2);
  // The origin (the frame's first column) moved along the normal to 0.5;
  // the directions kept.
  EXPECT_NEAR(frame[0], old[0], 1e-12);
  EXPECT_NEAR(frame[3], old[3], 1e-12);
  EXPECT_NEAR(frame[6], 0.5, 1e-12);
  for (int k : {1, 2, 4, 5, 7, 8}) EXPECT_EQ(frame[k], old[k]);
  int32_t st = 0;
  todxvld(records, neutral, &st);
  for (int32_t* d : {records, neutral, temporaries, moved}) detes(&d[0]);
  int32_t plane = made[0];
  mbueff(&plane, &st);
}

TEST_F(Draft, ADraftThatFailsErasesTheNeutralPlaneItMoved) {
  // On the road the moved plane z = 0.5 meets no edge of the face: the
  // draft fails with 491 and the plane it defined goes with the failure.
  const int32_t away = m.plane({0, 0, 5}, {1, 0, 0}, {0, 1, 0});
  const std::vector<int32_t> before = planes();
  Definition def;
  def.add({0, 0, 1}, 85.0, m.id(side), m.id(away));
  int32_t s = solid, result = 0, status = 0;
  const int32_t parting = 0, kind = 0;
  EXPECT_EQ(ytedep(&s, &parting, &kind, def.data(), &result, &status), 1);
  EXPECT_EQ(status, 491) << kov::test::trace_dump();
  EXPECT_TRUE(new_planes(before).empty()) << "no moved plane is left in the model";
  EXPECT_NE(kov::cdb::number_of(m.id(away)), 0) << "the caller's plane stays";
}


TEST_F(Draft, AFailureAtEachStepOfTheRelimitedDraftRestoresTheModel) {
  // Each case fails at one step of the relimited draft, before or inside
  // the relimitation of the piece: the model holds the elements it held,
  // the skin made for a parting plane included, the journal is closed
  // without commit and no work table is left.
  const kov::fx::Solid other = m.cube();
  const int32_t other_id = m.id(other.volume);
  const int32_t parting_plane = m.id(m.plane({0, 0, 0.5}, {1, 0, 0}, {0, 1, 0}));
  struct Case {
    const char* what;
    int32_t parting, kind;
    bool named_face, plane_skin, skin_scripted;
    int32_t status, step;  // of ytedep
    int32_t opened;
  };
  const Case cases[] = {
      // The skin of the parting plane refused: step 1, no journal.
      {"skin of the parting plane", parting_plane, 2, true, true, false, 3999, 1, 0},
      // No draft face record: 6, the caller's solid given back.
      {"no face", 0, 0, false, false, false, 6, 6, 0},
      // The relimitation: a kind other than 2 or 3 with a parting element.
      {"kind", parting_plane, 4, true, true, true, 256, 9, 1},
      // The relimitation curves: none on planar faces (481), with the
      // parting plane's skin, with a parting solid, and without parting
      // element.
      {"curves, parting plane", parting_plane, 2, true, true, true, 481, 9, 1},
      {"curves, parting plane, kind 3", parting_plane, 3, true, true, true, 481, 9, 1},
      {"curves, parting solid", other_id, 2, true, false, false, 481, 9, 1},
      {"curves", 0, 0, true, false, false, 481, 9, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    kov::test::traces().clear();
    kov::topo::clear_script();
    kov::topo::journal_counts() = {};
    int32_t skin = 0;
    if (c.plane_skin) {
      skin = m.tree(13, 0, {{other.faces[0], 62}});
      if (c.skin_scripted) kov::topo::script("plnskf", {0, 0, {m.id(skin)}, {}});
    }
    const std::vector<int32_t> kept = element_ids();
    const int tables = work_tables();
    Definition def(4);
    if (c.named_face) def.add({0, 0, 1}, 85.0, m.id(side), m.id(bottom_edge));
    int32_t s = solid, result = 0, status = 0;
    EXPECT_EQ(ytedep(&s, &c.parting, &c.kind, def.data(), &result, &status), 1);
    EXPECT_EQ(status, c.status) << kov::test::trace_dump();
    EXPECT_TRUE(kov::test::traced(c.status * 100 + c.step, "YTEDEP  ")) << kov::test::trace_dump();
    EXPECT_EQ(s, solid);
    std::vector<int32_t> now = element_ids();
    if (c.skin_scripted) {
      EXPECT_EQ(kov::cdb::find(skin), nullptr) << "the skin of the parting plane is erased";
      now.push_back(skin);
      std::sort(now.begin(), now.end());
    }
    EXPECT_EQ(now, kept) << "the model holds what it held";
    EXPECT_NE(kov::cdb::find(other.faces[0]), nullptr);
    EXPECT_EQ(work_tables(), tables) << "a work table was left";
    const auto& j = kov::topo::journal_counts();
    EXPECT_EQ(j.opened, c.opened);
    EXPECT_EQ(j.closed, c.opened);
    EXPECT_EQ(j.committed, 0);
    if (skin != 0 && kov::cdb::find(skin) != nullptr) {
      int32_t st = 0;
      mbueff(&skin, &st);
    }
  }
}

TEST_F(Draft, TheCylindersSideDraftedAboutItsBasePlaneBecomesAConeFace) {
  // The side of the cylinder r = 1, h = 2 drafted by 5 degrees along z
  // about its base plane: its neutral edge is the bottom circle, its draft
  // surface the cone through that circle leaning in by 5 degrees, and the
  // rebuilt solid a truncated cone: the top circle of radius 1 - 2 tan 5
  // where the cone meets the top plane, the seam the cone's generator.
  const kov::fx::Solid c = m.cylinder(1.0, 2.0);
  const int32_t base = kov::cdb::find(c.faces[0])->support, cylinder = m.id(c.volume);
  tables_before = work_tables();
  Definition def;
  def.add({0, 0, 1}, 85.0, m.id(c.faces[2]), m.id(base));
  int32_t s = cylinder, result = 0, status = 0;
  const int32_t parting = 0, kind = 0;
  ASSERT_EQ(ytedep(&s, &parting, &kind, def.data(), &result, &status), 0) << status << kov::test::trace_dump();
  EXPECT_EQ(status, 0);
  EXPECT_EQ(kov::cdb::number_of(cylinder), 0) << "the caller's solid is replaced";
  const auto& j = kov::topo::journal_counts();
  EXPECT_EQ(j.opened, 1);
  EXPECT_EQ(j.committed, 1);
  EXPECT_EQ(j.closed, 1);
  EXPECT_EQ(j.dropped, 0);
  EXPECT_TRUE(kov::topo::scripted_calls().empty()) << "no host answer is scripted";

  const double h = 2.0, t = std::tan(5 * kDeg), top_radius = 1.0 - h * t;
  const int32_t volume = kov::cdb::number_of(result);
  ASSERT_NE(volume, 0);
  std::vector<int32_t> faces;
  for (const auto& l : kov::cdb::find(volume)->sons) faces.push_back(l.son);
  ASSERT_EQ(faces.size(), 3u);
  // Closed: every edge is used by exactly two faces' loops (the seam twice
  // by the side); two vertices, on the base and on the top.
  std::map<int32_t, int> uses;
  std::vector<int32_t> vertices;
  for (int32_t f : faces)
    for (const auto& l : kov::cdb::find(f)->sons) {
      ++uses[l.son];
      for (int32_t v : face_vertices(f))
        if (std::find(vertices.begin(), vertices.end(), v) == vertices.end()) vertices.push_back(v);
    }
  ASSERT_EQ(uses.size(), 3u);
  for (const auto& [e, n] : uses) EXPECT_EQ(n, 2) << "edge " << e;
  ASSERT_EQ(vertices.size(), 2u);
  for (int32_t v : vertices) {
    const auto p = point_of(m, v);
    EXPECT_NEAR(p[1], 0.0, 1e-12);
    if (p[2] < 1.0) {
      EXPECT_NEAR(p[0], 1.0, 1e-12);
      EXPECT_NEAR(p[2], 0.0, 1e-12);
    } else {
      EXPECT_NEAR(p[0], top_radius, 1e-12) << "the seam's top on the cone";
      EXPECT_NEAR(p[2], h, 1e-12);
    }
  }
  int cones = 0, planes = 0;
  double r_bottom = 0.0, r_top = 0.0, top_circle = 0.0;
  for (int32_t f : faces) {
    const int32_t support = kov::cdb::find(f)->support;
    if (kov::cdb::find(support)->type == 4) {
      ++planes;
      if (f == c.faces[0]) continue;  // the base plane's face keeps its identifier
      // The top face is new, bounded by the circle where the cone meets it.
      ASSERT_EQ(kov::cdb::find(f)->sons.size(), 1u);
      const double* conic = m.record(m.geometry(kov::cdb::find(f)->sons[0].son), 2);
      ASSERT_NE(conic, nullptr);
      top_circle = conic[3];
      EXPECT_NEAR(std::abs(conic[6] - conic[5]), 2 * 3.141592653589793, 1e-12) << "a full circle";
      continue;
    }
    ++cones;
    // The cone's exact form: end centres on the axis, radii at them.
    const double* w = m.record(support, 51);
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(kov::load<int16_t>(w, 0), 9) << "a cone";
    for (int k : {1, 2, 4, 5}) EXPECT_NEAR(w[k], 0.0, 1e-12);
    auto radius_at = [&](double z) { return w[7] + (w[8] - w[7]) * (z - w[3]) / (w[6] - w[3]); };
    r_bottom = radius_at(0.0), r_top = radius_at(h);
    EXPECT_EQ(kov::cdb::find(f)->sons.size(), 4u) << "bottom circle, seam, top circle, seam";
  }
  EXPECT_EQ(cones, 1);
  EXPECT_EQ(planes, 2);
  EXPECT_NEAR(r_bottom, 1.0, 1e-12) << "the cone keeps the neutral circle";
  EXPECT_NEAR(r_top, top_radius, 1e-12);
  EXPECT_NEAR(top_circle, top_radius, 1e-12);
  // The volume of the truncated cone the rebuilt faces bound, against its
  // closed form pi h (R^2 + R r + r^2) / 3 for R = 1, r = 1 - h tan 5.
  const double measured = 3.141592653589793 * h * (r_bottom * r_bottom + r_bottom * r_top + r_top * r_top) / 3.0;
  const double closed = 3.141592653589793 * h * (1.0 + top_radius + top_radius * top_radius) / 3.0;
  EXPECT_NEAR(measured, closed, 1e-12);
  EXPECT_NEAR(closed, 5.24789, 1e-5);
}

TEST_F(Draft, ADraftConeThatClosesBeforeTheTopIsRefusedAndTheCylinderKept) {
  // Tilted by 30 degrees the cone through the base circle of radius 1
  // reaches its apex below the top plane z = 2: the draft surface is
  // refused (186), the draft fails in its surfaces and the model holds
  // what it held, the journal closed without commit.
  const kov::fx::Solid c = m.cylinder(1.0, 2.0);
  const int32_t base = kov::cdb::find(c.faces[0])->support, cylinder = m.id(c.volume);
  const std::map<int32_t, int> types = element_types();
  const std::size_t elements = kov::cdb::table().size();
  tables_before = work_tables();
  Definition def;
  def.add({0, 0, 1}, 60.0, m.id(c.faces[2]), m.id(base));
  int32_t s = cylinder, result = 0, status = 0;
  const int32_t parting = 0, kind = 0;
  EXPECT_EQ(ytedep(&s, &parting, &kind, def.data(), &result, &status), 1);
  EXPECT_EQ(status, 186);
  EXPECT_TRUE(kov::test::traced(4, "YSDEPF  ")) << kov::test::trace_dump();
  EXPECT_TRUE(kov::test::traced(18607, "TODDE1  ")) << "the draft surface of the run refused";
  EXPECT_EQ(s, cylinder);
  EXPECT_NE(kov::cdb::number_of(cylinder), 0);
  EXPECT_EQ(element_types(), types) << "the model is as it was";
  EXPECT_EQ(kov::cdb::table().size(), elements);
  const auto& j = kov::topo::journal_counts();
  EXPECT_EQ(j.opened, 1);
  EXPECT_EQ(j.closed, 1);
  EXPECT_EQ(j.committed, 0);
  EXPECT_TRUE(kov::topo::scripted_calls().empty());
}

TEST_F(Draft, TheDraftConeFollowsTheNeutralCircleAndTheDirection) {
  // The cone keeps the neutral circle and narrows along the draft
  // direction: about the bottom circle itself as about the base plane,
  // about the top plane the bottom widens, drafted downwards about the
  // base the top widens. Read on the rebuilt side's cone (its radius at
  // z = 0 and z = 2) and on the new circle of the face across.
  const double t = std::tan(5 * kDeg);
  struct Case {
    const char* what;
    int neutral;  // 0 the bottom circle, 1 the top plane, 2 the base plane
    double dz, r0, r2;
  };
  const Case cases[] = {{"the bottom circle", 0, 1.0, 1.0, 1.0 - 2 * t},
                        {"the top plane", 1, 1.0, 1.0 + 2 * t, 1.0},
                        {"downwards about the base", 2, -1.0, 1.0, 1.0 + 2 * t}};
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    kov::topo::clear_script();
    kov::topo::journal_counts() = {};
    const kov::fx::Solid c = m.cylinder(1.0, 2.0);
    const int32_t neutral = k.neutral == 0   ? kov::cdb::find(c.faces[0])->sons[0].son
                            : k.neutral == 1 ? kov::cdb::find(c.faces[1])->support
                                             : kov::cdb::find(c.faces[0])->support;
    tables_before = work_tables();
    Definition def;
    def.add({0, 0, k.dz}, 85.0, m.id(c.faces[2]), m.id(neutral));
    int32_t s = m.id(c.volume), result = 0, status = 0;
    const int32_t parting = 0, kind = 0;
    ASSERT_EQ(ytedep(&s, &parting, &kind, def.data(), &result, &status), 0) << status << kov::test::trace_dump();
    EXPECT_EQ(tables_before, work_tables());
    double r0 = 0.0, r2 = 0.0, circle = 0.0;
    for (const auto& l : kov::cdb::find(kov::cdb::number_of(result))->sons) {
      const int32_t support = kov::cdb::find(l.son)->support;
      if (kov::cdb::find(support)->type != 4) {
        const double* w = m.record(support, 51);
        auto radius_at = [&](double z) { return w[7] + (w[8] - w[7]) * (z - w[3]) / (w[6] - w[3]); };
        r0 = radius_at(0.0), r2 = radius_at(2.0);
      } else if ((m.record(support, 2)[6] > 1.0) == (k.neutral != 1)) {
        // The plane across from the neutral circle (its frame's origin z).
        circle = m.record(m.geometry(kov::cdb::find(l.son)->sons[0].son), 2)[3];
      }
    }
    EXPECT_NEAR(r0, k.r0, 1e-12);
    EXPECT_NEAR(r2, k.r2, 1e-12);
    EXPECT_NEAR(circle, k.neutral == 1 ? k.r0 : k.r2, 1e-12) << "the circle where the cone meets the face across";
    EXPECT_TRUE(kov::fx::verify().empty());
  }
}

TEST_F(Draft, TheConeOfADraftIsDraftedAgainByItsOwnAngle) {
  // The truncated cone of a 5 degree draft drafted again about its base
  // plane by 10 degrees: the draft angle is measured from the direction,
  // so the new cone leans in by 10 degrees (top radius 1 - 2 tan 10), not
  // by 15, and the solid is rebuilt again on it.
  const kov::fx::Solid c = m.cylinder(1.0, 2.0);
  const int32_t base = kov::cdb::find(c.faces[0])->support;
  int32_t s = m.id(c.volume), result = 0, status = 0;
  const int32_t parting = 0, kind = 0;
  {
    Definition def;
    def.add({0, 0, 1}, 85.0, m.id(c.faces[2]), m.id(base));
    ASSERT_EQ(ytedep(&s, &parting, &kind, def.data(), &result, &status), 0) << status << kov::test::trace_dump();
  }
  int32_t side = 0;
  for (const auto& l : kov::cdb::find(kov::cdb::number_of(result))->sons)
    if (kov::cdb::find(kov::cdb::find(l.son)->support)->type != 4) side = l.son;
  ASSERT_NE(side, 0);
  kov::topo::journal_counts() = {};
  tables_before = work_tables();
  Definition def;
  def.add({0, 0, 1}, 80.0, m.id(side), m.id(base));
  s = result;
  ASSERT_EQ(ytedep(&s, &parting, &kind, def.data(), &result, &status), 0) << status << kov::test::trace_dump();
  EXPECT_EQ(kov::topo::journal_counts().committed, 1);
  double r0 = 0.0, r2 = 0.0;
  std::map<int32_t, int> uses;
  for (const auto& l : kov::cdb::find(kov::cdb::number_of(result))->sons) {
    for (const auto& e : kov::cdb::find(l.son)->sons) ++uses[e.son];
    const int32_t support = kov::cdb::find(l.son)->support;
    if (kov::cdb::find(support)->type == 4) continue;
    const double* w = m.record(support, 51);
    auto radius_at = [&](double z) { return w[7] + (w[8] - w[7]) * (z - w[3]) / (w[6] - w[3]); };
    r0 = radius_at(0.0), r2 = radius_at(2.0);
  }
  EXPECT_NEAR(r0, 1.0, 1e-12);
  EXPECT_NEAR(r2, 1.0 - 2 * std::tan(10 * kDeg), 1e-12);
  ASSERT_EQ(uses.size(), 3u);
  for (const auto& [e, n] : uses) EXPECT_EQ(n, 2) << "edge " << e;
}

// The relimited draft of the cylinder's side with the parting plane z = 1
// (kind 2), and the host's answers of its road as the fixture has them.
// The relimitation joins the open ends of the two generators (the first
// down the side, the second up) across the planar ends of the cylinder:
// the faces across the circles the generators end on, then at each free
// end the face across and no vertex, both end points in loop 1 of that
// face, the arc's tangent at the generator's angle and the generator's
// vector along the circle, and the loop of the circle (one edge) as the
// join goes round it. Both ends of a pair lie on one circle: its copy is
// split once at both angles, by the host's split of an edge on a plane,
// into arcs drawn on that plane; the join takes the two arcs round the
// circle's vertex, and the chain of six records closes. Further on: no
// connecting surface to join where the chain passes from the side to a
// circle's arc, the draft surfaces along the arcs (planes of the fixture
// stand in for them), the piece (the solid's own journal volume), its
// relimitation by the parting plane and the joins, and the result (the
// cylinder).
struct PartingPlaneRoad {
  kov::fx::Model& m;
  CylinderSideDraft d;
  int32_t parting = 0, skin = 0;
  std::vector<int32_t> arc_surfaces;
  std::vector<std::pair<std::string, kov::topo::Answer>> answers;
  explicit PartingPlaneRoad(kov::fx::Model& model) : m(model), d(model) {
    const int32_t plane = m.plane({0, 0, 1}, {1, 0, 0}, {0, 1, 0});
    parting = m.id(plane);
    const double a[2] = {95 * kDeg, 265 * kDeg};
    // The faces across the generators' ends: the first's bottom and top,
    // the second's top and bottom (the generators run the way the side,
    // looking outward, turns them).
    const int32_t across[4] = {d.c.faces[0], d.c.faces[1], d.c.faces[1], d.c.faces[0]};
    auto add = [&](const char* routine, const kov::topo::Answer& answer) { answers.emplace_back(routine, answer); };
    add("surclo", {0, 0, {0}, {}});
    for (int32_t f : across) add("tofafva", {0, 0, {f, 0}, {}});
    // The free ends: g1 e1 (bottom), g1 e2 (top), g2 e1 (top, pairs
    // with g1 e2), g2 e2 (bottom, pairs with g1 e1); then the four splits.
    for (int k = 0; k < 4; ++k) {
      add("tofafva", {0, 0, {across[k], 0}, {}});
      if (k >= 2)
        for (int j = 0; j < 2; ++j) add("klbdoml", {0, 0, {1, 1, 1}, {}});
    }
    for (int k = 0; k < 4; ++k) {
      const double angle = a[k % 2];
      add("extmn1", {0, 0, {}, {-std::sin(angle), std::cos(angle), 0}});
      add("todbas", {0, 0, {}, {-std::sin(angle), std::cos(angle), 0}});
      if (k % 2 == 1)
        for (int j = 0; j < 2; ++j) add("klbdoml", {0, 0, {1, 1, 1}, {}});
    }
    // Along the chain: the second generator, the two arcs of the bottom
    // circle, the first generator, the two arcs of the top circle (their
    // surfaces made with each script).
    add("ysdepc", {0, 0, {0, 0}, {}});
    for (int k = 0; k < 2; ++k) add("ysdepf", {});
    add("ysdepc", {0, 0, {0, 0}, {}});
    add("ysdepc", {0, 0, {0, 0}, {}});
    for (int k = 0; k < 2; ++k) add("ysdepf", {});
    add("ysdepc", {0, 0, {0, 0}, {}});
    add("todde2", {0, 0, {0, 1, 1}, {}});
    add("isrel", {0, 0, {}, {}});
    add("isrelcj", {0, 0, {}, {}});
    add("isw000", {0, 0, {d.cylinder}, {}});
  }
  // The script of the road, up to the n-th answer, the refusal of that one
  // when given; the skin of the parting plane made anew (a face of its own
  // on the plane, which the road may turn and erases).
  std::vector<std::string> script(std::size_t n, const kov::topo::Answer* refusal = nullptr) {
    const int32_t rim = m.circle(kov::cdb::number_of(parting), 0, 0, 2.0, 0, 2 * 3.141592653589793);
    int32_t face = 0, st = 0, plane = kov::cdb::number_of(parting);
    const int32_t one = 1;
    EXPECT_EQ(prfpln(&rim, &one, &one, &one, &plane, &face, &st), 0);
    skin = m.tree(13, 0, {{face, 62}});
    kov::topo::clear_script();
    kov::topo::script("plnskf", {0, 0, {m.id(skin)}, {}});
    std::vector<std::string> calls{"plnskf"};
    arc_surfaces.clear();
    for (std::size_t k = 0; k < n && k < answers.size(); ++k) {
      kov::topo::Answer answer = answers[k].second;
      if (answers[k].first == "ysdepf") {
        arc_surfaces.push_back(m.plane({0, 0, arc_surfaces.size() < 2 ? 0.0 : 2.0}, {1, 0, 0}, {0, 1, 0}));
        answer = {0, 0, {m.id(arc_surfaces.back()), 0}, {}};
      }
      kov::topo::script(answers[k].first, k + 1 == n && refusal != nullptr ? *refusal : answer);
      calls.push_back(answers[k].first);
    }
    return calls;
  }
  std::size_t position(const std::string& routine) const {
    for (std::size_t k = 0; k < answers.size(); ++k)
      if (answers[k].first == routine) return k + 1;
    return 0;
  }
};

TEST_F(Draft, TheCylindersRelimitedDraftWithAPartingPlaneSucceedsWithTheHostsComputationsScripted) {
  // The chain that closes across both circles runs end to end in the
  // directions of its records, so no curve on a face has to be rebuilt for
  // it (none is asked of the curves on supports). The draft planes along
  // the two generators make 5 degrees with x; the piece is relimited
  // by the parting plane on the side its chain's curves give, the draft
  // commits once, and the solid passes the model's check.
  PartingPlaneRoad road(m);
  const std::vector<std::string> calls = road.script(road.answers.size());
  const std::vector<int32_t> before = element_ids();
  kov::geo::clear_surface_curve_log();
  kov::topo::journal_counts() = {};
  int32_t s = road.d.cylinder, result = 0, status = 0;
  const int32_t kind = 2;
  ASSERT_EQ(ytedep(&s, &road.parting, &kind, road.d.def.data(), &result, &status), 0) << kov::test::trace_dump();
  EXPECT_EQ(status, 0);
  EXPECT_EQ(result, road.d.cylinder);
  EXPECT_EQ(kov::topo::scripted_calls(), calls) << "every host answer is asked for, once";
  const auto& j = kov::topo::journal_counts();
  EXPECT_EQ(j.opened, 1);
  EXPECT_EQ(j.closed, 1);
  EXPECT_EQ(j.committed, 1);
  EXPECT_TRUE(kov::geo::surface_curve_log().empty()) << "the chain's curves meet: none rebuilt";
  auto& dc = kov::topo::draft_calls();
  EXPECT_EQ(dc["todde2"], (std::vector<std::vector<int32_t>>{{1, 6}})) << "the six records of the closed chain";
  ASSERT_EQ(dc["isrel"].size(), 1u);
  EXPECT_EQ(dc["isrel"][0][0], 1) << "the new volume";
  EXPECT_NE(dc["isrel"][0][1], 0) << "the parting plane's journal";
  EXPECT_EQ(dc["isrel"][0][2], 1) << "the side the chain's curves give";
  EXPECT_EQ(dc["isrelcj"].size(), 1u);
  EXPECT_EQ(kov::cdb::find(road.skin), nullptr) << "the skin of the parting plane is erased";
  // The new planes: the draft planes along the generators at 95 and 265
  // degrees, each through its generator with N . x = cos 85 degrees.
  std::vector<int32_t> drafts;
  for (int32_t p : planes())
    if (std::find(before.begin(), before.end(), p) == before.end()) drafts.push_back(p);
  ASSERT_EQ(drafts.size(), 2u);
  for (int32_t p : drafts) {
    const double* f = m.record(p, 2);
    const double u[3] = {f[1], f[4], f[7]}, v[3] = {f[2], f[5], f[8]};
    const double n[3] = {u[1] * v[2] - u[2] * v[1], u[2] * v[0] - u[0] * v[2], u[0] * v[1] - u[1] * v[0]};
    const double nn = std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
    EXPECT_NEAR(std::abs(n[0]) / nn, std::cos(85 * kDeg), 1e-9);
    EXPECT_NEAR(f[0] * f[0] + f[3] * f[3], 1.0, 1e-9) << "its origin on the side";
    EXPECT_NEAR(std::abs(f[0]), std::sin(5 * kDeg), 1e-9) << "on a generator at 95 or 265 degrees";
    EXPECT_NEAR(std::abs(u[2]), 1.0, 1e-9) << "along the generator";
  }
  EXPECT_TRUE(kov::fx::verify().empty());
}

// A connecting surface that asks to be joined to the next record's surface
// (kind 2) is joined to it when that record's surface is made: the host's
// join gets that surface and the request, and the record takes the joined
// surface.
TEST_F(Draft, AConnectingSurfaceOfKindTwoIsJoinedToTheNextRecordsSurface) {
  PartingPlaneRoad road(m);
  const int32_t joined = m.id(m.plane({0, 0, 0}, {1, 0, 0}, {0, 1, 0}));
  const std::size_t at = road.position("ysdepc");
  road.answers[at - 1].second = {0, 0, {2, 7}, {}};
  // The next record's surface, then the join.
  std::size_t next = at;
  while (road.answers[next].first != "ysdepf") ++next;
  road.answers.insert(road.answers.begin() + static_cast<std::ptrdiff_t>(next) + 1, {"wscattj", {0, 0, {joined}, {}}});
  const std::vector<std::string> calls = road.script(road.answers.size());
  int32_t s = road.d.cylinder, result = 0, status = 0;
  const int32_t kind = 2;
  ASSERT_EQ(ytedep(&s, &road.parting, &kind, road.d.def.data(), &result, &status), 0) << kov::test::trace_dump();
  EXPECT_EQ(kov::topo::scripted_calls(), calls) << "every host answer is asked for, once";
  ASSERT_FALSE(road.arc_surfaces.empty());
  EXPECT_EQ(kov::topo::draft_calls()["wscattj"], (std::vector<std::vector<int32_t>>{{m.id(road.arc_surfaces[0]), 7}}));
  EXPECT_EQ(kov::topo::journal_counts().committed, 1);
}

TEST_F(Draft, TheCylindersRelimitedDraftWithAPartingPlaneFailsAtEachLaterStepAndRestoresTheModel) {
  // The road refused at one host answer: the draft fails with the step's
  // status, the model holds what it held (the parting plane's skin and the
  // surfaces scripted for the arcs aside), the journal is closed without
  // commit and no table is left. A refusal at the first free end stops the
  // join at once.
  PartingPlaneRoad road(m);
  struct Case {
    const char* what;
    std::size_t at;  // the refused answer, 1-based in the road
    kov::topo::Answer refusal;
    int32_t status, trace;
    const char* where;
  };
  const kov::topo::Answer refused{1, 23, {}, {}};
  const Case cases[] = {
      {"the first free end", 6, refused, 481, 2301, "TODRKE;"},
      {"the first connecting surface", road.position("ysdepc"), refused, 481, 47513, "TODRLA  "},
      {"a draft surface along an arc", road.position("ysdepf"), refused, 481, 2307, "TODRLA  "},
      {"the pieces", road.position("todde2"), refused, 23, 2320, "ISTDRS;"},
      {"the relimitation by the parting plane", road.position("isrel"), refused, 475, 47511, "ISTDRS;"},
      {"the joins", road.position("isrelcj"), refused, 475, 47540, "ISTDRS;"},
      {"the result", road.position("isw000"), refused, 23, 2350, "ISTDRS;"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::vector<std::string> calls = road.script(c.at, &c.refusal);
    kov::test::traces().clear();
    kov::topo::journal_counts() = {};
    std::vector<int32_t> kept = element_ids();
    const int tables = work_tables();
    int32_t s = road.d.cylinder, result = 0, status = 0;
    const int32_t kind = 2;
    EXPECT_EQ(ytedep(&s, &road.parting, &kind, road.d.def.data(), &result, &status), 1);
    EXPECT_EQ(status, c.status) << kov::test::trace_dump();
    EXPECT_TRUE(kov::test::traced(c.trace, c.where)) << kov::test::trace_dump();
    EXPECT_TRUE(kov::test::traced(c.status * 100 + 9, "YTEDEP  ")) << kov::test::trace_dump();
    EXPECT_EQ(kov::topo::scripted_calls(), calls);
    EXPECT_EQ(s, road.d.cylinder);
    EXPECT_EQ(kov::cdb::find(road.skin), nullptr) << "the skin of the parting plane is erased";
    std::vector<int32_t> now = element_ids();
    now.push_back(road.skin);
    std::sort(now.begin(), now.end());
    kept.erase(std::remove_if(kept.begin(), kept.end(), [&](int32_t e) {
                 return std::find(road.arc_surfaces.begin(), road.arc_surfaces.end(), e) != road.arc_surfaces.end() &&
                        std::find(now.begin(), now.end(), e) == now.end();
               }),
               kept.end());
    EXPECT_EQ(now, kept) << "the model holds what it held";
    EXPECT_EQ(work_tables(), tables) << "a work table was left";
    const auto& j = kov::topo::journal_counts();
    EXPECT_EQ(j.opened, 1);
    EXPECT_EQ(j.closed, 1);
    EXPECT_EQ(j.committed, 0);
  }
}
