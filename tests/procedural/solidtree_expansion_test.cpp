// Expansion of frontier elements into model elements: point sets, curve
// sets and face sets, the host's mode bit and the options, and what a
// failed expansion leaves behind.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "cdbtable.h"
#include "kov/lxsyscomd.h"
#include "kovcdbentity.h"
#include "kovfixtures.h"
#include "kovlxgutil.h"
#include "kovsolidtree.h"
#include "solidtree_fixture.h"
#include "toposcript.h"

namespace {

using kov::fx::Rec;
using kov::fx::Son;

int32_t defined_elements() {
  int32_t n = 0;
  for (const auto& [number, e] : kov::cdb::table()) n += e.defined ? 1 : 0;
  return n;
}

int32_t type_of(int32_t element) {
  int32_t type = 0, subtype = 0;
  lectyp(&element, &type, &subtype);
  return type * 1000 + subtype;
}

class Expansion : public kov::test::SolidTreeTest {
 protected:
  void SetUp() override {
    SolidTreeTest::SetUp();
    kov::lxg::reset_frontier_settings();
    kov::topo::clear_script();
  }
  void TearDown() override {
    kov::lxg::reset_frontier_settings();
    kov::topo::clear_script();
    SolidTreeTest::TearDown();
  }
  // Expands and hands back the entries; the table is given back here.
  std::vector<int32_t> expand(int32_t mode, int32_t option, int32_t frontier, int32_t* status) {
    int32_t count = -1, d[5] = {7, 7, 7, 7, 7};
    expfrn(&mode, &option, &frontier, &count, dynar, d, status);
    std::vector<int32_t> out;
    if (*status == 0) {
      EXPECT_EQ(count, d[3]);
      for (int32_t k = 1; k <= count; ++k) out.push_back(static_cast<int32_t*>(static_cast<void*>(dynar))[d[1] + k - 1]);
    }
    if (d[0] != 0) detes(&d[0]);
    return out;
  }
  std::vector<double> coordinates(int32_t point) {
    const double* r = m_.record(point, 2);
    return {r[0], r[1], r[2]};
  }
  std::vector<double> plane_frame(int32_t plane) {
    const double* r = m_.record(plane, 2);
    return std::vector<double>(r, r + 9);
  }
};

TEST_F(Expansion, PointSetsGiveTheirPointsCopiesOrOnePointSetEach) {
  const std::vector<int32_t> points = {m_.point({0, 0, 0}), m_.point({1, 2, 3}), m_.point({-4, 5, 0.5})};
  int32_t set = 0, status = -1;
  const int32_t three = 3;
  ASSERT_EQ(crefr0(&three, points.data(), &set, &status), 0);
  ASSERT_EQ(status, 0);
  const int32_t set_id = m_.id(set);
  std::vector<int32_t> ids;
  for (int32_t p : points) ids.push_back(m_.id(p));

  // The points themselves, as identifiers or element numbers.
  int32_t before = defined_elements();
  EXPECT_EQ(expand(1, 0, set_id, &status), ids);
  EXPECT_EQ(expand(0, 0, set, &status), points);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(defined_elements(), before);

  // With the mode bit false: new points at the same coordinates.
  kov::lxg::frontier_settings().fan = false;
  const std::vector<int32_t> copies = expand(0, 0, set, &status);
  ASSERT_EQ(status, 0);
  ASSERT_EQ(copies.size(), 3u);
  for (std::size_t k = 0; k < 3; ++k) {
    EXPECT_NE(copies[k], points[k]);
    EXPECT_EQ(type_of(copies[k]), 1000);
    EXPECT_EQ(coordinates(copies[k]), coordinates(points[k]));
  }
  EXPECT_EQ(defined_elements(), before + 3);
  // One point set a point wants the mode bit: status 3, nothing made.
  before = defined_elements();
  EXPECT_TRUE(expand(0, 1, set, &status).empty());
  EXPECT_EQ(status, 3);
  EXPECT_EQ(defined_elements(), before);

  kov::lxg::frontier_settings().fan = true;
  const std::vector<int32_t> sets = expand(1, 1, set_id, &status);
  ASSERT_EQ(status, 0);
  ASSERT_EQ(sets.size(), 3u);
  for (std::size_t k = 0; k < 3; ++k) {
    int32_t element = 0, st = 0, n = 0;
    ASSERT_EQ(giucnz(&sets[k], &element, &st), 0);
    EXPECT_EQ(type_of(element), 253050);
    fr0cpt(&sets[k], &n, &st);
    int32_t member = 0;
    fr0gpt(&sets[k], &n, &member, &st);
    EXPECT_EQ(n, 1);
    EXPECT_EQ(member, ids[k]);
  }
}

TEST_F(Expansion, OptionsThatDoNotFitTheElementAreRefused) {
  const int32_t point = m_.point({0, 0, 0}), one = 1;
  int32_t set = 0, status = -1;
  crefr0(&one, &point, &set, &status);
  const int32_t line = m_.line({0, 0, 0}, {1, 0, 0}, 0, 1), line_id = m_.id(line), plus = 1;
  int32_t curves = 0;
  ASSERT_EQ(ytcfr1(&one, &one, &one, &line_id, &one, &plus, &curves, &status), 0);
  int32_t curve_set = 0, st = 0;
  giucnz(&curves, &curve_set, &st);
  struct Case {
    const char* what;
    int32_t mode, option, element, status;
  };
  const int32_t before = defined_elements();
  for (const Case& c : {Case{"linked copies of a point set", 0, 10, set, 27},
                        Case{"linked copies with one set a chain", 0, 11, curve_set, 27},
                        Case{"not a frontier element", 0, 0, point, 27},
                        Case{"another subtype", 0, 0, m_.element(253, 53), 27},
                        Case{"an unknown identifier", 1, 0, 987654, 14}}) {
    EXPECT_TRUE(expand(c.mode, c.option, c.element, &status).empty()) << c.what;
    EXPECT_EQ(status, c.status) << c.what;
  }
  EXPECT_EQ(defined_elements(), before + 1);  // the subtype-53 element of the table
}

TEST_F(Expansion, CurveSetsGiveOneCurveSetAChainOrFailWithoutJoiningTheirCopies) {
  const double r2 = std::sqrt(0.5);
  const std::vector<int32_t> wires = {m_.line({0, 0, 0}, {1, 0, 0}, 0, 1),
                                      m_.line({1, 0, 0}, {-r2, r2, 0}, 0, std::sqrt(2.0)),
                                      m_.line({0, 1, 0}, {0, -1, 0}, 0, 1), m_.line({5, 0, 0}, {1, 0, 0}, 0, 1),
                                      m_.line({6, 0, 0}, {0, 1, 0}, 0, 1)};
  std::vector<int32_t> ids;
  for (int32_t w : wires) ids.push_back(m_.id(w));
  const int32_t n = 2, m = 5, given = 1, sizes[2] = {3, 2}, senses[5] = {1, 1, 1, 1, 1};
  int32_t set_id = 0, status = -1;
  ASSERT_EQ(ytcfr1(&n, sizes, &m, ids.data(), &given, senses, &set_id, &status), 0);
  int32_t set = 0, st = 0;
  giucnz(&set_id, &set, &st);

  // One curve set a chain, as element numbers in mode 0.
  const std::vector<int32_t> chains = expand(0, 1, set, &status);
  ASSERT_EQ(status, 0);
  ASSERT_EQ(chains.size(), 2u);
  for (std::size_t c = 0; c < 2; ++c) {
    EXPECT_EQ(type_of(chains[c]), 253051);
    int32_t id = m_.id(chains[c]), k = 0, position = 0, count = 0, ids_at = 0, senses_at = 0, handle = 0;
    double box[6];
    ASSERT_EQ(expfr1(&id, box, dynar, &k, &position, &count, &ids_at, &senses_at, &handle, &st), 0);
    EXPECT_EQ(k, 1);
    EXPECT_EQ(count, sizes[c]);
    EXPECT_EQ(static_cast<int32_t*>(static_cast<void*>(dynar))[ids_at], ids[c == 0 ? 0 : 3]);
    detes(&handle);
  }
  // Copies joined into one curve a chain: the joining is a host computation
  // not served here; the copies made on the way are erased again.
  const int32_t before = defined_elements();
  ::testing::internal::CaptureStdout();
  EXPECT_TRUE(expand(1, 0, set_id, &status).empty());
  const std::string printed = ::testing::internal::GetCapturedStdout();
  EXPECT_EQ(status, 3999);
  EXPECT_NE(printed.find(" SOF1F1 BOUCHONNE DANS EXPFRN "), std::string::npos);
  EXPECT_EQ(defined_elements(), before);
  // Copied with the elements linked to a geometric curve: those copies go
  // as well.
  m_.chain(124, m_.geometry(wires[0]), {m_.point({0, 0, 0}), m_.point({1, 0, 0})});
  kov::lxg::frontier_settings().fan = false;
  const int32_t linked_before = defined_elements();
  EXPECT_TRUE(expand(0, 10, set, &status).empty());
  EXPECT_EQ(status, 3999);
  EXPECT_EQ(defined_elements(), linked_before);
}

TEST_F(Expansion, AFaceSetOfOnePlaneGivesOnePlaneOrOnePlanarSkin) {
  const int32_t plane = m_.plane({1, 2, 3}, {1, 0, 0}, {0, 1, 0});
  // The set's record 59: one group of one face, sense byte clear (-1).
  std::vector<double> r59(2, 0.0);
  const int16_t halves[2] = {1, 1};
  std::memcpy(r59.data(), halves, sizeof halves);
  const int32_t reversed = m_.tree(253, 52, {Son{plane}}, {Rec{59, r59}});
  std::vector<double> forward59 = r59;
  reinterpret_cast<unsigned char*>(forward59.data())[8] = 1;
  const int32_t forward = m_.tree(253, 52, {Son{plane}}, {Rec{59, forward59}});
  int32_t status = -1;
  const std::vector<double> frame = plane_frame(plane);
  std::vector<double> turned = frame;
  for (int k : {1, 4, 7}) turned[static_cast<std::size_t>(k)] = -turned[static_cast<std::size_t>(k)];
  for (const auto& [set, expected] : {std::pair<int32_t, std::vector<double>>{forward, frame},
                                      std::pair<int32_t, std::vector<double>>{reversed, turned}}) {
    const std::vector<int32_t> got = expand(1, 0, m_.id(set), &status);
    ASSERT_EQ(status, 0);
    ASSERT_EQ(got.size(), 1u);
    int32_t p = 0, st = 0;
    ASSERT_EQ(giucnz(&got[0], &p, &st), 0);
    EXPECT_NE(p, plane);
    EXPECT_EQ(type_of(p), 4000);
    EXPECT_EQ(plane_frame(p), expected);
  }
  // A skin of one face on it: the skin is a host computation not served
  // here, and the face made for it goes again.
  const int32_t face = m_.element(6, 0);
  kov::topo::script("plnfac", {0, 0, {m_.id(face)}, {}});
  int32_t before = defined_elements();
  EXPECT_TRUE(expand(0, 100, forward, &status).empty());
  EXPECT_EQ(status, 3999);
  EXPECT_EQ(defined_elements(), before - 1);
  // An option past 0 and 1 for such a set is refused before anything is made.
  before = defined_elements();
  EXPECT_TRUE(expand(0, 200, forward, &status).empty());
  EXPECT_EQ(status, 27);
  EXPECT_EQ(defined_elements(), before);

  // With the mode bit false the topology says which plane bounds the set.
  kov::lxg::frontier_settings().fan = false;
  const std::vector<double> bound = {0, 1, 0, 0, 0, 1, 5, 0, 0};
  kov::topo::script("fr2bpl", {0, 0, {1, -1}, bound});
  const std::vector<int32_t> got = expand(0, 0, forward, &status);
  ASSERT_EQ(status, 0);
  ASSERT_EQ(got.size(), 1u);
  std::vector<double> bound_turned = bound;
  for (int k : {1, 4, 7}) bound_turned[static_cast<std::size_t>(k)] = -bound_turned[static_cast<std::size_t>(k)];
  EXPECT_EQ(plane_frame(got[0]), bound_turned);
  // The topology's failure is the expansion's.
  before = defined_elements();
  kov::topo::script("fr2bpl", {1, 186, {}, {}});
  EXPECT_TRUE(expand(0, 0, forward, &status).empty());
  EXPECT_EQ(status, 186);
  EXPECT_EQ(defined_elements(), before);
}

TEST_F(Expansion, TheGroupsOfAFaceSetBecomeSkinsOrFaceSets) {
  const kov::fx::Solid cube = m_.cube();
  std::vector<double> r59(2, 0.0);
  const int16_t halves[3] = {2, 1, 1};
  std::memcpy(r59.data(), halves, sizeof halves);
  const unsigned char bytes[2] = {1, 0};
  std::memcpy(r59.data() + 1, bytes, sizeof bytes);
  const int32_t set = m_.tree(253, 52, {Son{cube.faces[0]}, Son{cube.faces[1]}}, {Rec{59, r59}});
  int32_t status = -1;
  // One face set a group: each is decomposed, none is ever defined.
  kov::topo::script("fr2dcp", {0, 0, {1, 1, 1, cube.faces[0], 0}, {}});
  kov::topo::script("fr2dcp", {0, 0, {1, 1, 1, cube.faces[1], 0}, {}});
  ::testing::internal::CaptureStdout();
  EXPECT_EQ(expand(0, 1, set, &status), std::vector<int32_t>({0, 0}));
  ::testing::internal::GetCapturedStdout();
  EXPECT_EQ(status, 0);
  int32_t old = -1, back = 0;
  const int32_t zero = 0;
  fr2cxt(&zero, &old);
  fr2cxt(&old, &back);
  EXPECT_EQ(old, 0) << "the context word is given back";
  // One skin a group, made by the topology library.
  const int32_t before = defined_elements();
  const std::vector<int32_t> skins = expand(0, 0, set, &status);
  EXPECT_EQ(status, 0);
  ASSERT_EQ(skins.size(), 2u);
  EXPECT_EQ(defined_elements(), before + 2);
  for (int32_t skin : skins) {
    EXPECT_EQ(type_of(skin), 13000);
    int32_t st = 0;
    mbueff(&skin, &st);
  }
}

// ------------------------------------------------------ item-set moves

TEST_F(Expansion, AnItemSetMovesTheSkinOfItsOneFaceSetOrRefuses) {
  const int32_t plane = m_.plane({0, 0, 0}, {1, 0, 0}, {0, 1, 0});
  const int32_t one_plane = m_.tree(253, 52, {Son{plane}});
  const kov::fx::Solid cube = m_.cube();
  std::vector<double> r59(2, 0.0);
  const int16_t halves[2] = {1, 1};
  std::memcpy(r59.data(), halves, sizeof halves);
  const int32_t faces = m_.tree(253, 52, {Son{cube.faces[0]}}, {Rec{59, r59}});
  const int32_t point = m_.point({0, 0, 0});
  struct Case {
    const char* what;
    int32_t set, mode, status;
  };
  const double matrix[12] = {1, 0, 0, 0, 1, 0, 0, 0, 1, 5, 0, 0}, value = 0.0;
  for (const Case& c : {Case{"no face set among the items", m_.tree(35, 0, {Son{point}}), 0, 19},
                        Case{"two face sets", m_.tree(35, 0, {Son{one_plane}, Son{faces}}), 0, 256},
                        Case{"two items read one by one", m_.tree(35, 0, {Son{point}, Son{faces}}), 1, 256},
                        Case{"a face set that gives a plane, not a skin", m_.tree(35, 0, {Son{one_plane}}), 1, 406},
                        Case{"a skin whose move is not served here", m_.tree(35, 0, {Son{faces}}), 0, 3999},
                        Case{"not an item set", point, 1, 27}}) {
    const int32_t before = defined_elements();
    int32_t result = -1, status = 0;
    EXPECT_EQ(traitm(&c.set, &c.mode, &value, matrix, &result, &status), 1) << c.what;
    EXPECT_EQ(status, c.status) << c.what;
    EXPECT_EQ(result, 0) << c.what;
    EXPECT_EQ(defined_elements(), before) << c.what << ": the copy and its expansion are erased";
  }
}

// ------------------------------------------- validation of frontier sets

TEST_F(Expansion, TheChainsOfACurveSetAreTestedOnlyWhenTheyAreSound) {
  // A polynomial wire of two arcs that leave a gap between them, and a
  // sound line.
  const int32_t broken = m_.curve(kov::fx::curve_record({kov::fx::Arc{{0, 1}, {0, 0}, {}},
                                                         kov::fx::Arc{{2, 1}, {0, 0}, {}}}),
                                  kov::fx::range_record(1, 0.0, 2, 1.0));
  const int32_t sound = m_.line({0, 5, 0}, {1, 0, 0}, 0, 1);
  auto curve_set = [&](int32_t wire) {
    const int32_t one = 1, id = m_.id(wire);
    int32_t set = 0, status = 0;
    EXPECT_EQ(ytcfr1(&one, &one, &one, &id, &one, &one, &set, &status), 0);
    EXPECT_EQ(status, 0);
    return set;
  };
  const int32_t lone_link = curve_set(m_.line({0, 9, 0}, {1, 0, 0}, 0, 1));
  for (int32_t wire : {broken, sound}) m_.chain(122, wire, {m_.point({9, 9, 9})});
  struct Case {
    const char* what;
    int32_t set, result, status, defect;
    std::vector<int32_t> switches;
  };
  for (const Case& c : {Case{"a wire on one link only", lone_link, 0, 0, 1, {1}},
                        Case{"a gap inside a curve: no intersection test", curve_set(broken), 0, 0, 1, {1}},
                        Case{"sound chains go to the intersection test, which cannot join them here",
                             curve_set(sound), 1, 3999, 1, {1}}}) {
    kov::lxg::reset_frontier_settings();
    const int32_t before = defined_elements(), unread = 0;
    int32_t junctions[5], gaps[5], defect = -1, status = -1;
    ::testing::internal::CaptureStdout();
    EXPECT_EQ(valvom(&c.set, &unread, junctions, gaps, &defect, &status), c.result) << c.what;
    ::testing::internal::GetCapturedStdout();
    EXPECT_EQ(status, c.status) << c.what;
    if (c.status == 0) {
      EXPECT_EQ(defect, c.defect) << c.what;
    }
    EXPECT_EQ(kov::lxg::frontier_settings().switches, c.switches) << c.what << ": the face mode stays on";
    EXPECT_EQ(defined_elements(), before) << c.what;
  }
  // The intersection test itself: a failed expansion is a failure, not
  // "no intersection".
  const int32_t id = curve_set(sound), checks = 7;
  int32_t answer = 5, status = 0;
  ::testing::internal::CaptureStdout();
  EXPECT_EQ(fr1vto(&id, &checks, &answer, &status), 0);
  ::testing::internal::GetCapturedStdout();
  EXPECT_EQ(status, 3999);
  EXPECT_EQ(answer, -1);
}

TEST_F(Expansion, AFaceSetIsCheckedForOrientationThenContinuityThenAsSkins) {
  // Two opposite faces of a cube, each kept as it is by the library's
  // orientation; the set's stored senses (1: +1) are compared with it.
  const kov::fx::Solid cube = m_.cube();
  auto face_set = [&](unsigned char first, unsigned char second) {
    std::vector<double> r59(2, 0.0);
    const int16_t halves[2] = {1, 2};
    std::memcpy(r59.data(), halves, sizeof halves);
    const unsigned char bytes[2] = {first, second};
    std::memcpy(r59.data() + 1, bytes, sizeof bytes);
    // Record 2 holds the continuity class (0) in half 3 of word 1.
    return m_.tree(253, 52, {Son{cube.faces[0]}, Son{cube.faces[1]}},
                   {Rec{2, std::vector<double>(1, 0.0)}, Rec{59, r59}});
  };
  const int32_t unread = 0;
  int32_t junctions[5], gaps[5], defect = -1, status = -1;
  // The first face agrees with the computed orientation, the second not.
  int32_t id = m_.id(face_set(1, 0));
  ::testing::internal::CaptureStdout();
  EXPECT_EQ(valvom(&id, &unread, junctions, gaps, &defect, &status), 0);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(defect, 2);
  for (const std::string& call : kov::topo::scripted_calls()) EXPECT_NE(call, "surlis");
  // Both agree; the planar faces have no continuity to test; the skin of
  // the group is made and checked face by face, and the edges' curve
  // records, which the geometry library gives only for curves on a
  // surface, are not had for the cube's line edges (27).
  kov::topo::clear_script();
  kov::lxg::reset_frontier_settings();
  id = m_.id(face_set(1, 1));
  const int32_t before = defined_elements();
  EXPECT_EQ(valvom(&id, &unread, junctions, gaps, &defect, &status), 1);
  ::testing::internal::GetCapturedStdout();
  EXPECT_EQ(status, 27);
  EXPECT_EQ(defect, 0);
  EXPECT_EQ(kov::lxg::frontier_settings().switches, (std::vector<int32_t>{1, 0}));
  EXPECT_EQ(defined_elements(), before);
}

// ------------------------------------------------------- unmoved copies

TEST_F(Expansion, APolyhedralElementIsCopiedWithItsBlocksAndNotMoved) {
  const int32_t block = m_.element(253, 0, {Rec{2, kov::fx::polyhedral_block(kov::fx::box_vertices({0, 0, 0}, {1, 1, 1}),
                                                                              kov::fx::box_faces())}});
  const int32_t solid = m_.tree(17, 0, {Son{block}});
  const int32_t yes = kov::kTrue, mode = -1;
  int32_t copy = 0, status = -1;
  ASSERT_EQ(soldpx(&solid, &mode, &yes, &copy, &status), 0);
  EXPECT_EQ(status, 0);
  ASSERT_NE(copy, solid);
  EXPECT_EQ(type_of(copy), 17000);
  int32_t one = 1, copied_block = 0;
  lecpa2(&copy, &one, &copied_block);
  EXPECT_NE(copied_block, block);
  EXPECT_EQ(std::memcmp(m_.record(copied_block, 2), m_.record(block, 2), 8), 0);
  int32_t st = 0;
  mbueff(&copied_block, &st);
  mbueff(&copy, &st);
  // A point is no polyhedral element.
  const int32_t point = m_.point({0, 0, 0});
  copy = -1;
  EXPECT_EQ(soldpx(&point, &mode, &yes, &copy, &status), 1);
  EXPECT_EQ(status, 27);
  EXPECT_EQ(copy, 0);
}

}  // namespace

