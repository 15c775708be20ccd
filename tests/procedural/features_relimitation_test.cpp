// The relimitation curves of drafted faces on the fixtures' exact solids:
// the face walk over the cube's planar faces (no curve), the walk reaching
// the curved side of a cylinder, its isoclines cut by the side's circles
// into generators, and the search of the faces a draft reaches. The faces
// the topology library adds are scripted.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "cdbtable.h"
#include "features_internal.h"
#include "kov/lxsyscomd.h"
#include "kovcdbentity.h"
#include "kovfeatures.h"
#include "kovfixtures.h"
#include "kovgeometry.h"
#include "kovgeometry_isoclines.h"
#include "kovlxsystem.h"
#include "kovmaths_tables.h"
#include "kovsolidtree.h"
#include "kovtopology.h"
#include "kovtopology_draft.h"
#include "kovtopology_relimitation.h"
#include "poolcount.h"
#include "worktables_count.h"
#include "toposcript.h"
#include "feature_records.h"

#define KOV_TRACEHOOK_READER
#include "tracehook.h"

namespace {


using kov::test::work_tables;

class Relimitation : public ::testing::Test {
 protected:
  kov::fx::Model m;
  int tables_before = 0;
  std::size_t elements_before = 0;
  int32_t descriptor[5] = {0, 0, 0, 0, 2};
  void SetUp() override {
    kov::test::start_fillet_test(m);
    kov::topo::draft_calls().clear();
    kov::test::traces().clear();
  }
  // Counts taken once the fixture's solids are made.
  void mark() {
    tables_before = work_tables();
    elements_before = kov::cdb::table().size();
  }
  void TearDown() override {
    if (descriptor[0] != 0) detes(&descriptor[0]);
    EXPECT_EQ(work_tables(), tables_before) << "a work table was left";
    EXPECT_EQ(kov::cdb::table().size(), elements_before) << "an element was left or lost";
    EXPECT_TRUE(kov::fx::verify().empty());
  }
  int32_t run(int32_t mode, int32_t element, std::vector<int32_t>& faces, double* block, int32_t* records,
              int32_t* stop, int32_t* status, int32_t* count = nullptr) {
    const double box[6] = {};
    const int32_t pair[2] = {0, 0};
    int32_t n = static_cast<int32_t>(faces.size());
    faces.push_back(0);
    const int32_t r = todrla(&mode, &element, count ? count : &n, faces.data(), block, box, pair, &element, records,
                             data, descriptor, stop, status);
    return r;
  }
};

TEST_F(Relimitation, PlanarFacesGiveNoCurveAndTheDraftFindsNothingToRelimit) {
  // The cube's faces are planar: no record, which the draft (modes 0 to
  // 2) refuses with 27 at step 4, named faces or all of them.
  const kov::fx::Solid cube = m.cube();
  mark();
  const int32_t solid = m.id(cube.volume);
  struct Case {
    int32_t mode;
    bool named;
  };
  for (const Case& c : {Case{0, false}, Case{0, true}, Case{1, false}, Case{2, true}}) {
    SCOPED_TRACE(c.mode);
    kov::test::traces().clear();
    std::vector<int32_t> faces;
    if (c.named) faces.push_back(m.id(cube.faces[1]));
    double block[6] = {0, 0, 2, 5.0, 1.0, 7.0};
    int32_t records = -1, stop = -1, status = 0;
    EXPECT_EQ(run(c.mode, solid, faces, block, &records, &stop, &status), 1);
    EXPECT_EQ(status, 27);
    EXPECT_TRUE(kov::test::traced(2704, "TODRLA  ")) << kov::test::trace_dump();
    EXPECT_EQ(records, 0);
    EXPECT_EQ(stop, 0);
    EXPECT_EQ(descriptor[3], 0);
    EXPECT_EQ(block[5], 0.0) << "no side found yet";
    EXPECT_EQ(block[2], 1.0) << "the direction normalised";
  }
  // Another element than a solid, a skin or a volume: 1 at step 1; the
  // search without named face: 27 at step 4.
  std::vector<int32_t> none;
  double block[6] = {0, 0, 1, 5.0, 1.0, 0.0};
  int32_t records = 0, stop = 0, status = 0;
  const int32_t plane = m.id(kov::cdb::find(cube.faces[0])->support);
  EXPECT_EQ(run(0, plane, none, block, &records, &stop, &status), 1);
  EXPECT_EQ(status, 1);
  EXPECT_TRUE(kov::test::traced(101, "TODRLA  "));
  none.clear();
  EXPECT_EQ(run(-1, solid, none, block, &records, &stop, &status), 1);
  EXPECT_EQ(status, 27);
}

TEST_F(Relimitation, TheSearchOfReachedFacesOverPlanarFacesFindsNone) {
  // A named planar face: no curve reaches any face; the list is emptied,
  // the count 0, and the side real -1.0 for no side found.
  const kov::fx::Solid cube = m.cube();
  mark();
  std::vector<int32_t> faces{m.id(cube.faces[1])};
  double block[6] = {0, 0, 1, 5.0, 1.0, 0.0};
  int32_t records = -1, stop = -1, status = 0, count = 1;
  EXPECT_EQ(run(-1, m.id(cube.volume), faces, block, &records, &stop, &status, &count), 0) << kov::test::trace_dump();
  EXPECT_EQ(status, 0);
  EXPECT_EQ(count, 0);
  EXPECT_EQ(faces[0], 0);
  EXPECT_EQ(block[5], -1.0);
  EXPECT_EQ(records, 0);
  EXPECT_EQ(descriptor[0], 0) << "mode -1 keeps no record table";
}

TEST_F(Relimitation, TheWalkReachesTheCurvedSideAndAsksForItsIsoclines) {
  // The cylinder's planar discs give no curve; its side is curved: its
  // edge lists are asked for, the draft cone made, its isoclines computed
  // and the cone erased. Drafted along the axis the side has no isocline;
  // across it (along x, 5 degrees) two generators, which the host cuts by
  // the face's edges (scripted: no piece inside). Either way no record is
  // made and the draft finds nothing to relimit (27 at step 4).
  const kov::fx::Solid c = m.cylinder(1.0, 2.0);
  mark();
  struct Case {
    const char* name;
    bool named;
    double direction[3];
    long zfocil;
  };
  for (const Case& k : {Case{"named, along the axis", true, {0, 0, 1}, 0}, Case{"along the axis", false, {0, 0, 1}, 0},
                        Case{"across the axis", true, {1, 0, 0}, 2}}) {
    SCOPED_TRACE(k.name);
    kov::topo::clear_script();
    kov::topo::draft_calls().clear();
    kov::test::traces().clear();
    kov::topo::script("surclo", {0, 0, {0}, {}});
    for (long z = 0; z < k.zfocil; ++z) kov::topo::script("zfocil", {0, 0, {0, 0, 0, 0}, {}});
    std::vector<int32_t> faces;
    if (k.named) faces.push_back(m.id(c.faces[2]));
    double block[6] = {k.direction[0], k.direction[1], k.direction[2], 5.0, 1.0, 0.0};
    int32_t records = 0, stop = 0, status = 0;
    EXPECT_EQ(run(0, m.id(c.volume), faces, block, &records, &stop, &status), 1);
    EXPECT_EQ(status, 27);
    EXPECT_TRUE(kov::test::traced(2704, "TODRLA  ")) << kov::test::trace_dump();
    const std::vector<std::string>& calls = kov::topo::scripted_calls();
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "zfocil"), k.zfocil) << "one cut a curve";
    EXPECT_EQ(kov::topo::draft_calls()["ysdout"].size(), 1u);
    EXPECT_EQ(kov::geo::draft_cones_open(), 0);
    EXPECT_EQ(records, 0);
  }
}

// ------------------------------------------------------------ reached faces

TEST_F(Relimitation, TheFacesADraftReachesAreTheNamedAndTheAddedFaces) {
  // The named side face, the top that the topology library adds, and no
  // face reached by a curve on the cube; option 2 keeps the curves and
  // joins the chain ends first (none here). The temporary skin of the
  // faces is erased.
  const kov::fx::Solid cube = m.cube();
  mark();
  const int32_t solid = m.id(cube.volume), side = m.id(cube.faces[1]), top = m.id(cube.faces[5]);
  for (int32_t option : {1, 2}) {
    SCOPED_TRACE(option);
    kov::topo::clear_script();
    kov::topo::script("ytfrvi", {0, 0, {top}, {}});
    const double block[6] = {0, 0, 1, 85.0, 0.0, 0.0};
    const int32_t count = 1;
    int32_t status = 0;
    ASSERT_EQ(ytfrdr(&option, &solid, block, &count, &side, data, descriptor, &status), 0) << kov::test::trace_dump();
    ASSERT_EQ(descriptor[3], 2);
    EXPECT_EQ(kov::feat::int_at(data, descriptor, 1), side);
    EXPECT_EQ(kov::feat::int_at(data, descriptor, 2), top);
    EXPECT_EQ(descriptor[4], 2);
    detes(&descriptor[0]);
    for (int k = 0; k < 4; ++k) descriptor[k] = 0;
  }
}

TEST_F(Relimitation, TheSearchRefusesMoreFacesThanTheSolidHasAndFacesOutsideIt) {
  const kov::fx::Solid cube = m.cube(), other = m.cube();
  mark();
  const int32_t solid = m.id(cube.volume), option = 1;
  const double block[6] = {0, 0, 1, 85.0, 0.0, 0.0};
  std::vector<int32_t> seven(7, m.id(cube.faces[0]));
  struct Case {
    const char* what;
    int32_t count;
    const int32_t* faces;
    bool added;
    int32_t status, step;
  };
  const int32_t outside = m.id(other.faces[0]);
  const Case cases[] = {
      {"seven faces", 7, seven.data(), true, 256, 2},
      {"a face of another solid", 1, &outside, true, 256, 2},
      {"nothing added", 1, seven.data(), false, 3999, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    kov::topo::clear_script();
    kov::test::traces().clear();
    if (c.added) kov::topo::script("ytfrvi", {0, 0, {}, {}});
    int32_t status = 0;
    EXPECT_EQ(ytfrdr(&option, &solid, block, &c.count, c.faces, data, descriptor, &status), 1);
    EXPECT_EQ(status, c.status);
    EXPECT_TRUE(kov::test::traced(c.status * 100 + c.step, "YTFRDR ")) << kov::test::trace_dump();
    if (descriptor[0] != 0) detes(&descriptor[0]);
    for (int k = 0; k < 4; ++k) descriptor[k] = 0;
  }
}

// ------------------------------------------------------- chain-end joins

// A table of n zeroed curve records on `data`, freed when it goes.
struct CurveTable {
  int32_t d[5] = {0, 0, 0, 0, 2};
  explicit CurveTable(int32_t n) {
    const int32_t want = 46 * n, zero = 0;
    int32_t st = 0;
    if (n > 0 && sorall(data, d, &want, &zero, &st) == 0) {
      d[3] = want;
      for (int32_t k = 1; k <= want; ++k) kov::feat::set_int_at(data, d, k, 0);
    }
  }
  void set(int32_t r, int w, int32_t v) { kov::feat::set_int_at(data, d, 46 * (r - 1) + w, v); }
  void set_real(int32_t r, int w, double v) {
    int32_t two[2];
    std::memcpy(two, &v, 8);
    set(r, w, two[0]), set(r, w + 1, two[1]);
  }
  ~CurveTable() {
    if (d[0] != 0) detes(&d[0]);
  }
};

TEST_F(Relimitation, ChainEndsAreJoinedOnlyWhenTheyStopOnAFace) {
  // No record: nothing to join. Records without chain: 23 at step 2. A
  // free end with no face across: 23 at step 10. Two free ends on a
  // curved face in its first loop: the face must be planar (step 13).
  const kov::fx::Solid c = m.cylinder(1.0, 2.0);
  mark();
  const int32_t solid = m.id(c.volume), one = 1, zero = 0;
  const double block[6] = {0, 0, 1, 85.0, 1.0, 0.0};
  std::vector<int32_t> faces(c.faces.begin(), c.faces.end());
  {
    CurveTable t(0);
    int32_t chains = 0, records = 0, status = 0;
    EXPECT_EQ(todrke(&zero, &solid, block, faces.data(), &chains, data, t.d, &records, &status), 0);
    EXPECT_EQ(records, 0);
  }
  struct Case {
    const char* what;
    int32_t chains;
    std::vector<kov::topo::Answer> across;
    int32_t step;
  };
  const int32_t side = c.faces[2];
  const Case cases[] = {
      {"no chain", 0, {}, 2},
      {"no face across", 2, {{0, 0, {0, 0}, {}}}, 10},
      {"the second end with no face across", 2, {{0, 0, {side, 0}, {}}, {0, 0, {0, 0}, {}}}, 10},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    kov::topo::clear_script();
    kov::test::traces().clear();
    for (const auto& a : k.across) kov::topo::script("tofafva", a);
    CurveTable t(2);
    const int32_t curve = m.id(c.edges[0]);
    for (int32_t r = 1; r <= 2; ++r) {
      t.set(r, 1, curve), t.set(r, 3, 3), t.set(r, 4, r), t.set(r, 5, 1), t.set(r, 6, 1);
    }
    int32_t chains = k.chains, records = 2, status = 0;
    EXPECT_EQ(todrke(&one, &solid, block, faces.data(), &chains, data, t.d, &records, &status), 1);
    EXPECT_EQ(status, 23);
    EXPECT_TRUE(kov::test::traced(2300 + k.step, "TODRKE;")) << kov::test::trace_dump();
  }
  // Two free ends on the curved side, both in its first loop.
  kov::topo::clear_script();
  kov::test::traces().clear();
  for (int k = 0; k < 2; ++k) kov::topo::script("tofafva", {0, 0, {side, 0}, {}});
  for (int k = 0; k < 2; ++k) kov::topo::script("klbdoml", {0, 0, {1, 1, 3}, {}});
  CurveTable t(2);
  const int32_t curve = m.id(c.edges[0]);
  t.set(1, 1, curve), t.set(1, 3, 3), t.set(1, 4, 1), t.set(1, 5, 1), t.set(1, 6, 1), t.set(1, 13, 2);
  t.set(2, 1, curve), t.set(2, 3, 3), t.set(2, 4, 1), t.set(2, 5, 2), t.set(2, 6, 1), t.set(2, 14, 1);
  int32_t chains = 1, records = 2, status = 0;
  EXPECT_EQ(todrke(&one, &solid, block, faces.data(), &chains, data, t.d, &records, &status), 1);
  EXPECT_EQ(status, 23);
  EXPECT_TRUE(kov::test::traced(2313, "TODRKE;")) << kov::test::trace_dump();
}

TEST_F(Relimitation, TwoChainsStoppingOnThePlanarTopAreJoinedAlongItsEdges) {
  // Chain 1 (one record on the face x = 1) stops at its end 2 on an edge
  // of the top, chain 2 (one record on x = 0) at its end 1 on the next
  // edge of the top's loop: two edge records, one per end, join them into
  // one chain of four records; the record whose first limiting element is
  // set comes first.
  const kov::fx::Solid cube = m.cube();
  const int32_t top = cube.faces[5], solid = m.id(cube.volume), zero = 0;
  int32_t count = 0;
  lectp0(&top, &count);
  ASSERT_EQ(count, 4);
  std::vector<int32_t> edges(5, 0), senses(5, 0);
  lectp1(&top, &count, edges.data());
  int32_t st = 0;
  ASSERT_EQ(sensfa(&top, senses.data(), &st), 0);
  const int32_t e1 = edges[0], n2 = senses[0] > 0 ? 2 : 4, e2 = edges[static_cast<std::size_t>(n2 - 1)];
  // The pieces of the split copies of e1 and e2, linked to their edges
  // (taken off the chains of their lines, which the face builder hung them on).
  std::vector<int32_t> pieces;
  for (int k = 0; k < 4; ++k) pieces.push_back(m.line({0, 0, 1}, {1, 0, 0}, 0.0, 1.0));
  const int32_t use_chain = 124;
  for (int32_t e : {e1, e2}) ASSERT_EQ(supchn(&use_chain, &e), 0);
  m.chain(124, pieces[1], {e1});
  m.chain(124, pieces[3], {e2});
  const int32_t vA = cube.vertices[4], vB = cube.vertices[5];
  mark();
  std::vector<int32_t> before;
  for (const auto& [n, e] : kov::cdb::table()) before.push_back(n);
  namespace tp = kov::topo;
  tp::clear_script();
  tp::script("tofafva", {0, 0, {cube.faces[2], 0}, {}});
  tp::script("tofafva", {0, 0, {top, vA}, {}});
  tp::script("tofafva", {0, 0, {top, vB}, {}});
  tp::script("tofafva", {0, 0, {cube.faces[3], 0}, {}});
  for (int k = 0; k < 2; ++k) tp::script("klbdoml", {0, 0, {1, 1, 4}, {}});
  tp::script("tombed", {0, 0, {2, pieces[0], pieces[1]}, {}});
  tp::script("tombed", {0, 0, {2, pieces[2], pieces[3]}, {}});
  for (int k = 0; k < 2; ++k) {
    tp::script("extmn1", {0, 0, {}, {1, 0, 0}});
    tp::script("todbas", {0, 0, {}, {1, 0, 0}});
  }
  tp::script("klbdoml", {0, 0, {1, 1, 4}, {}});
  tp::script("klbdoml", {0, 0, {1, 1, 4}, {}});
  CurveTable t(2);
  const int32_t curve = m.id(cube.edges[0]);
  // Record 1: face 2 (x = 1), chain 1, stopping at end 2 on e1; record 2:
  // face 1 (x = 0), chain 2, stopping at end 1 on e2, its first limiting
  // element set.
  t.set(1, 1, curve), t.set(1, 3, 2), t.set(1, 4, 1), t.set(1, 5, 1), t.set(1, 6, 1), t.set(1, 10, m.id(e1));
  t.set(2, 1, curve), t.set(2, 3, 1), t.set(2, 4, 2), t.set(2, 5, 1), t.set(2, 6, 1), t.set(2, 9, m.id(e2));
  t.set(2, 11, 999);
  std::vector<int32_t> faces(cube.faces.begin(), cube.faces.end());
  const double block[6] = {0, 0, 1, 85.0, 1.0, 0.0};
  int32_t chains = 2, records = 2, status = 0;
  ASSERT_EQ(todrke(&zero, &solid, block, faces.data(), &chains, data, t.d, &records, &status), 0) << kov::test::trace_dump();
  EXPECT_EQ(records, 4);
  EXPECT_EQ(chains, 1);
  ASSERT_EQ(t.d[3], 4 * 46);
  EXPECT_TRUE(kov::test::traced(0, "TODRKE MODIF PREMIERE ARETE ;"));
  auto w = [&](int32_t r, int k) { return kov::feat::int_at(data, t.d, 46 * (r - 1) + k); };
  // Face index, chain, position, neighbours before and after.
  std::vector<std::vector<int32_t>> got;
  for (int32_t r = 1; r <= 4; ++r) got.push_back({w(r, 3), w(r, 4), w(r, 5), w(r, 8) != 0 ? 1 : 0});
  EXPECT_EQ(got, (std::vector<std::vector<int32_t>>{{1, 1, 1, 0}, {2, 1, 2, 0}, {0, 1, 3, 1}, {0, 1, 4, 1}}));
  // Record 2 (now first) meets the second edge record, record 1 the first.
  EXPECT_EQ(w(1, 13), 4);
  EXPECT_EQ(w(2, 14), 3);
  // The edge records run from the first free end's vertex to the second's
  // on the top, on the chosen pieces.
  EXPECT_EQ(w(3, 8), m.id(top));
  EXPECT_EQ(w(3, 9), m.id(vA));
  EXPECT_EQ(w(4, 9), m.id(vB));
  EXPECT_EQ(w(3, 1), m.id(pieces[1]));
  EXPECT_EQ(w(4, 1), m.id(pieces[3]));
  // The pieces no edge record took went with the join (each with its line).
  for (int k : {0, 2}) EXPECT_EQ(kov::cdb::find(pieces[static_cast<std::size_t>(k)]), nullptr);
  elements_before -= 4;
  // The edge copies the split worked on go with the test.
  for (const auto& n : [&] {
         std::vector<int32_t> made;
         for (const auto& [k, e] : kov::cdb::table())
           if (std::find(before.begin(), before.end(), k) == before.end()) made.push_back(k);
         return made;
       }()) {
    int32_t e = n;
    if (kov::cdb::find(e) != nullptr) mbueff(&e, &st);
  }
}

// Records 1 and 2 of t: the cylinder's two generators at angles a[0] (chain 1,
// from the bottom circle c0 up to the top one c1) and a[1] (chain 2, from
// c1 down to c0), both on the side's curve, each end on its circle at its
// angle.
void set_generators(CurveTable& t, kov::fx::Model& m, const kov::fx::Solid& c, int32_t c0, int32_t c1,
                    const double* a) {
  const int32_t curve = m.id(c.edges[0]);
  for (int32_t r = 1; r <= 2; ++r) {
    const double angle = a[r - 1];
    t.set(r, 1, curve), t.set(r, 3, 3), t.set(r, 4, r), t.set(r, 5, 1), t.set(r, 6, 1);
    t.set(r, 9, m.id(r == 1 ? c0 : c1)), t.set(r, 10, m.id(r == 1 ? c1 : c0)), t.set(r, 39, 1), t.set(r, 40, 1);
    t.set_real(r, 41, angle), t.set_real(r, 43, angle);
  }
}

TEST_F(Relimitation, TwoGeneratorsEndingOnOneCircleJoinOnOneSplitBetweenTheirPoints) {
  // Generator 1 runs up the side at 95 degrees from the bottom circle to
  // the top one, generator 2 down at 265 degrees: the ends of the two
  // records on each circle make a pair. Both ends of a pair lie on one
  // circle, so its copy is split once at both angles (by the host's split
  // of an edge on a plane: three arcs drawn on that plane) and the join is
  // the part of the circle between the two points on the side the first
  // end chooses: the middle arc (one edge record a pair), or the rest of
  // the circle through its vertex (two). The top pair joins the two
  // chains, the bottom pair closes the one chain; the arcs no record takes
  // go.
  const kov::fx::Solid c = m.cylinder(1.0, 2.0);
  const int32_t bottom = c.faces[0], top = c.faces[1], solid = m.id(c.volume), zero = 0;
  const int32_t c0 = kov::cdb::find(bottom)->sons[0].son, c1 = kov::cdb::find(top)->sons[0].son;
  const double a[2] = {95 * 0.017453292519943295, 265 * 0.017453292519943295};
  mark();
  // The chain as it closes: generator 2 from the bottom up, the top's
  // record(s) from 265 to 95 degrees (backwards on the middle arc, or on
  // round the circle's vertex at 0), generator 1 down, the bottom's from 95
  // to 265 degrees; each arc drawn from its lower angle to its higher.
  struct Case {
    const char* what;
    bool middle;  // the first end turns away from the arc outside the points
    std::vector<std::vector<int32_t>> records;  // face index, chain, position, direction, neighbours
    std::vector<std::array<double, 2>> arcs;    // the angles each edge record's arc runs over
  };
  const double deg = 0.017453292519943295;
  const Case cases[] = {
      {"the middle arc",
       true,
       {{3, 1, 1, -1, 2, 4}, {0, 1, 2, -1, 3, 1}, {3, 1, 3, -1, 4, 2}, {0, 1, 4, 1, 3, 1}},
       {{95 * deg, 265 * deg}, {95 * deg, 265 * deg}}},
      {"the rest of the circle",
       false,
       {{3, 1, 1, -1, 2, 6}, {0, 1, 2, 1, 1, 3}, {0, 1, 3, 1, 2, 4}, {3, 1, 4, -1, 5, 3}, {0, 1, 5, -1, 6, 4},
        {0, 1, 6, -1, 1, 5}},
       {{265 * deg, 360 * deg}, {0.0, 95 * deg}, {0.0, 95 * deg}, {265 * deg, 360 * deg}}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    namespace tp = kov::topo;
    tp::clear_script();
    // The faces across the free ends: generator 1 bottom then top,
    // generator 2 top then bottom; each pair's ends in loop 1 of its face.
    for (int32_t f : {bottom, top, top, bottom}) tp::script("tofafva", {0, 0, {f, 0}, {}});
    for (int q = 0; q < 4; ++q) tp::script("klbdoml", {0, 0, {1, 1, 1}, {}});
    for (int pair = 0; pair < 2; ++pair) {
      for (double angle : a) {
        // The arc's tangent at the point and the generator's vector there.
        const double turn = angle == a[0] && k.middle ? -1.0 : 1.0;
        tp::script("extmn1", {0, 0, {}, {-turn * std::sin(angle), turn * std::cos(angle), 0}});
        tp::script("todbas", {0, 0, {}, {-std::sin(angle), std::cos(angle), 0}});
      }
      // Round the circle, a loop of one edge: the circle follows itself.
      if (!k.middle)
        for (int q = 0; q < 2; ++q) tp::script("klbdoml", {0, 0, {1, 1, 1}, {}});
    }
    CurveTable t(2);
    set_generators(t, m, c, c0, c1, a);
    std::vector<int32_t> faces(c.faces.begin(), c.faces.end());
    // Along x at 85 degrees, as the relimited draft hands it on.
    const double block[6] = {1, 0, 0, 5.0, 1.0, 0.0};
    int32_t chains = 2, records = 2, status = 0;
    ASSERT_EQ(todrke(&zero, &solid, block, faces.data(), &chains, data, t.d, &records, &status), 0)
        << kov::test::trace_dump();
    const int32_t n = static_cast<int32_t>(k.records.size());
    EXPECT_EQ(records, n);
    EXPECT_EQ(chains, 1);
    ASSERT_EQ(t.d[3], n * 46);
    auto w = [&](int32_t r, int q) { return kov::feat::int_at(data, t.d, 46 * (r - 1) + q); };
    std::vector<std::vector<int32_t>> got;
    for (int32_t r = 1; r <= n; ++r) got.push_back({w(r, 3), w(r, 4), w(r, 5), w(r, 6), w(r, 13), w(r, 14)});
    EXPECT_EQ(got, k.records);
    // Each edge record lies on its planar face, on an arc of its circle
    // drawn on the face's plane between the angles of the case, linked to
    // the circle; top first.
    std::vector<int32_t> arcs;
    for (int32_t r = 1; r <= n; ++r)
      if (w(r, 3) == 0) arcs.push_back(r);
    ASSERT_EQ(arcs.size(), k.arcs.size());
    for (std::size_t q = 0; q < arcs.size(); ++q) {
      SCOPED_TRACE(q);
      const bool on_top = q < arcs.size() / 2;
      const int32_t r = arcs[q], face = on_top ? top : bottom, circle = on_top ? c1 : c0;
      EXPECT_EQ(w(r, 8), m.id(face));
      int32_t id = w(r, 1), arc = 0, st = 0;
      ASSERT_EQ(giucnz(&id, &arc, &st), 0);
      int32_t length = 0, pcurve = 0, range = 0, third = 0, support = 0, kind = 0;
      EXPECT_EQ(adrare(&arc, &length, &pcurve, &range, &third, &support, &kind), 1) << "a curve on a support";
      EXPECT_EQ(kind, 4);
      double e[6];
      ASSERT_EQ(tmnext(&arc, e, &st), 0);
      const double z = on_top ? 2.0 : 0.0;
      for (int end = 0; end < 2; ++end) {
        const double angle = k.arcs[q][static_cast<std::size_t>(end)];
        EXPECT_NEAR(e[3 * end], std::cos(angle), 1e-6);
        EXPECT_NEAR(e[3 * end + 1], std::sin(angle), 1e-6);
        EXPECT_NEAR(e[3 * end + 2], z, 1e-6);
      }
      const int32_t links = 124;
      int32_t cursor = 0, next = 0;
      ASSERT_EQ(lecchn(&links, &arc, &cursor, &next), 0);
      EXPECT_EQ(next, circle);
    }
    // One split a pair, none asked of the host.
    EXPECT_EQ(std::count(tp::scripted_calls().begin(), tp::scripted_calls().end(), "tombed"), 0);
    // The arcs the records took go with the test; no other arc is left.
    for (int32_t r : arcs) {
      int32_t id = w(r, 1), e = 0, st = 0;
      if (giucnz(&id, &e, &st) == 0) mbueff(&e, &st);
    }
    EXPECT_EQ(kov::cdb::table().size(), elements_before);
  }
  // A generator's vector across the circle at the first end (d = 0) fails
  // the join once the circle is split: step 31, and neither the copy nor
  // its arcs are left.
  namespace tp = kov::topo;
  tp::clear_script();
  kov::test::traces().clear();
  for (int32_t f : {bottom, top, top, bottom}) tp::script("tofafva", {0, 0, {f, 0}, {}});
  for (int q = 0; q < 4; ++q) tp::script("klbdoml", {0, 0, {1, 1, 1}, {}});
  tp::script("extmn1", {0, 0, {}, {-std::sin(a[0]), std::cos(a[0]), 0}});
  tp::script("todbas", {0, 0, {}, {0, 0, 1}});
  CurveTable t(2);
  set_generators(t, m, c, c0, c1, a);
  std::vector<int32_t> faces(c.faces.begin(), c.faces.end());
  const double block[6] = {1, 0, 0, 5.0, 1.0, 0.0};
  int32_t chains = 2, records = 2, status = 0;
  EXPECT_EQ(todrke(&zero, &solid, block, faces.data(), &chains, data, t.d, &records, &status), 1);
  EXPECT_EQ(status, 23);
  EXPECT_TRUE(kov::test::traced(2331, "TODRKE;")) << kov::test::trace_dump();
  EXPECT_EQ(kov::cdb::table().size(), elements_before);
}

TEST_F(Relimitation, TwoChainsEndingOnOneLineEdgeJoinBetweenTheirPointsOrRoundTheLoop) {
  // Chain 1 stops at 0.3 along an edge of the cube's top, chain 2 at 0.7
  // along the same edge: the edge's copy is split once at both points into
  // three lines (the host's split, scripted). Turning towards the other
  // point the join is the middle line alone; turning away it leaves the
  // edge at its start, follows the other three edges of the top's loop and
  // comes back along the last line to the second point. The lines no
  // record takes go.
  const kov::fx::Solid cube = m.cube();
  const int32_t top = cube.faces[5], solid = m.id(cube.volume), zero = 0;
  int32_t count = 0, st = 0;
  lectp0(&top, &count);
  ASSERT_EQ(count, 4);
  std::vector<int32_t> edges(5, 0), senses(5, 0);
  lectp1(&top, &count, edges.data());
  ASSERT_EQ(sensfa(&top, senses.data(), &st), 0);
  const int32_t e1 = edges[0];
  double ends[6];
  ASSERT_EQ(tmnext(&e1, ends, &st), 0);
  const kov::fx::Vec3 A{ends[0], ends[1], ends[2]}, D{ends[3] - ends[0], ends[4] - ends[1], ends[5] - ends[2]};
  const int32_t vA = cube.vertices[4], vB = cube.vertices[5];
  // The other edges of the loop, walked against e1's sense from its start,
  // each run along its own sense or against it as the walk goes.
  std::vector<int32_t> round, runs{-1};
  for (int k = 0, at = 0; k < 3; ++k) {
    at = ((at - senses[0]) % 4 + 4) % 4;
    round.push_back(m.id(edges[static_cast<std::size_t>(at)]));
    runs.push_back(-senses[0] * senses[static_cast<std::size_t>(at)]);
  }
  runs.push_back(-1);
  mark();
  struct Case {
    const char* what;
    bool towards;  // the generator's vector along the edge
    std::vector<int32_t> slots;  // the edge words of the edge records
    std::vector<int32_t> runs;   // and their directions
    std::vector<int> lines;      // the lines the first and last edge records take
  };
  const Case cases[] = {{"between the points", true, {m.id(vA)}, {1}, {1, 1}},
                        {"round the loop", false, {m.id(vA), round[0], round[1], round[2], m.id(vB)}, runs, {0, 2}}};
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    namespace tp = kov::topo;
    tp::clear_script();
    const std::vector<int32_t> lines{m.line(A, D, 0.0, 0.3), m.line(A, D, 0.3, 0.7), m.line(A, D, 0.7, 1.0)};
    std::vector<int32_t> line_ids;
    for (int32_t l : lines) line_ids.push_back(m.id(l));
    tp::script("tofafva", {0, 0, {cube.faces[2], 0}, {}});
    tp::script("tofafva", {0, 0, {top, vA}, {}});
    tp::script("tofafva", {0, 0, {top, vB}, {}});
    tp::script("tofafva", {0, 0, {cube.faces[3], 0}, {}});
    for (int q = 0; q < 2; ++q) tp::script("klbdoml", {0, 0, {1, 1, 4}, {}});
    tp::script("tombed", {0, 0, {3, lines[0], lines[1], lines[2]}, {}});
    // The lines' tangents along the edge; the generators' vectors along it
    // or against it.
    const double along = k.towards ? 1.0 : -1.0;
    for (int q = 0; q < 2; ++q) {
      tp::script("extmn1", {0, 0, {}, {D[0], D[1], D[2]}});
      tp::script("todbas", {0, 0, {}, {along * D[0], along * D[1], along * D[2]}});
    }
    if (!k.towards)
      for (int q = 0; q < 2; ++q) tp::script("klbdoml", {0, 0, {1, 1, 4}, {}});
    CurveTable t(2);
    const int32_t curve = m.id(cube.edges[0]);
    t.set(1, 1, curve), t.set(1, 3, 2), t.set(1, 4, 1), t.set(1, 5, 1), t.set(1, 6, 1), t.set(1, 10, m.id(e1));
    t.set(1, 40, 1), t.set_real(1, 43, 0.3);
    t.set(2, 1, curve), t.set(2, 3, 1), t.set(2, 4, 2), t.set(2, 5, 1), t.set(2, 6, 1), t.set(2, 9, m.id(e1));
    t.set(2, 39, 1), t.set_real(2, 41, 0.7);
    std::vector<int32_t> faces(cube.faces.begin(), cube.faces.end());
    const double block[6] = {0, 0, 1, 85.0, 1.0, 0.0};
    int32_t chains = 2, records = 2, status = 0;
    ASSERT_EQ(todrke(&zero, &solid, block, faces.data(), &chains, data, t.d, &records, &status), 0)
        << kov::test::trace_dump();
    const int32_t m_slots = static_cast<int32_t>(k.slots.size());
    EXPECT_EQ(records, 2 + m_slots);
    EXPECT_EQ(chains, 1);
    auto w = [&](int32_t r, int q) { return kov::feat::int_at(data, t.d, 46 * (r - 1) + q); };
    // Chain 1, the edge records, chain 2: one open chain.
    EXPECT_EQ((std::vector<int32_t>{w(1, 5), w(1, 13), w(1, 14)}), (std::vector<int32_t>{1, 0, 2}));
    const int32_t last = 2 + m_slots;
    EXPECT_EQ((std::vector<int32_t>{w(last, 5), w(last, 13), w(last, 14)}), (std::vector<int32_t>{last, last - 1, 0}));
    // The lines run from the first point along the edge, or against it.
    std::vector<int32_t> words, runs_got;
    for (int32_t r = 2; r < last; ++r) {
      words.push_back(w(r, 9)), runs_got.push_back(w(r, 6));
      EXPECT_EQ(w(r, 8), m.id(top));
    }
    EXPECT_EQ(words, k.slots);
    EXPECT_EQ(runs_got, k.runs);
    EXPECT_EQ(w(2, 1), line_ids[static_cast<std::size_t>(k.lines[0])]);
    EXPECT_EQ(w(last - 1, 1), line_ids[static_cast<std::size_t>(k.lines[1])]);
    for (int q = 0; q < 3; ++q) {
      const bool taken = q == k.lines[0] || q == k.lines[1];
      EXPECT_EQ(kov::cdb::find(lines[static_cast<std::size_t>(q)]) != nullptr, taken) << q;
    }
    // The lines and edge copies the records took go with the test.
    for (int32_t r = 2; r < last; ++r) {
      int32_t id = w(r, 1), e = 0;
      if (giucnz(&id, &e, &st) == 0) mbueff(&e, &st);
    }
    EXPECT_EQ(kov::cdb::table().size(), elements_before);
  }
}

TEST_F(Relimitation, OnePieceWithBothEndsOnOneCircleClosesOnTheMiddleArcOfOneSplit) {
  // Both ends of one record stop on the bottom circle, at 3 and 1 radians:
  // the circle's copy is split once at both points, taken in the order of
  // their parameters (so turned over here), into three arcs. The first end
  // turns away from the arc outside the two points, so one edge record is
  // made, on the middle arc, run backwards, and the chain of the record
  // closes on it; the outer arcs go.
  const kov::fx::Solid c = m.cylinder(1.0, 2.0);
  const int32_t bottom = c.faces[0], solid = m.id(c.volume), zero = 0;
  const int32_t c0 = kov::cdb::find(bottom)->sons[0].son, plane = kov::cdb::find(bottom)->support;
  const int32_t arcs[3] = {m.circle(plane, 0, 0, 1.0, 0.0, 1.0), m.circle(plane, 0, 0, 1.0, 1.0, 3.0),
                           m.circle(plane, 0, 0, 1.0, 3.0, 2 * M_PI)};
  mark();
  namespace tp = kov::topo;
  tp::clear_script();
  for (int k = 0; k < 2; ++k) tp::script("tofafva", {0, 0, {bottom, 0}, {}});
  for (int k = 0; k < 2; ++k) tp::script("klbdoml", {0, 0, {1, 1, 1}, {}});
  tp::script("tombed", {0, 0, {3, arcs[0], arcs[1], arcs[2]}, {}});
  for (int k = 0; k < 2; ++k) {
    tp::script("extmn1", {0, 0, {}, {0, 1, 0}});
    tp::script("todbas", {0, 0, {}, {0, 1, 0}});
  }
  CurveTable t(1);
  t.set(1, 1, m.id(c.edges[0])), t.set(1, 3, 3), t.set(1, 4, 1), t.set(1, 5, 1), t.set(1, 6, 1);
  t.set(1, 9, m.id(c0)), t.set(1, 10, m.id(c0)), t.set(1, 39, 1), t.set(1, 40, 1);
  t.set_real(1, 41, 3.0), t.set_real(1, 43, 1.0);
  std::vector<int32_t> faces(c.faces.begin(), c.faces.end());
  const double block[6] = {1, 0, 0, 5.0, 1.0, 0.0};
  int32_t chains = 1, records = 1, status = 0;
  ASSERT_EQ(todrke(&zero, &solid, block, faces.data(), &chains, data, t.d, &records, &status), 0)
      << kov::test::trace_dump();
  EXPECT_EQ(records, 2);
  EXPECT_EQ(chains, 1);
  auto w = [&](int32_t r, int k) { return kov::feat::int_at(data, t.d, 46 * (r - 1) + k); };
  std::vector<std::vector<int32_t>> got;
  for (int32_t r = 1; r <= 2; ++r) got.push_back({w(r, 3), w(r, 4), w(r, 5), w(r, 6), w(r, 13), w(r, 14)});
  // The record turned over for the join, and the edge record whose two
  // ends meet it.
  EXPECT_EQ(got, (std::vector<std::vector<int32_t>>{{3, 1, 1, -1, 2, 2}, {0, 1, 2, -1, 1, 1}}));
  EXPECT_EQ(w(2, 1), m.id(arcs[1])) << "the middle arc";
  EXPECT_EQ(w(2, 8), m.id(bottom));
  for (int k : {0, 2}) EXPECT_EQ(kov::cdb::find(arcs[k]), nullptr);
  elements_before -= 4;
  EXPECT_EQ(tp::scripted_calls(), (std::vector<std::string>{"tofafva", "tofafva", "klbdoml", "klbdoml", "tombed",
                                                               "extmn1", "todbas", "extmn1", "todbas"}));
}

}  // namespace

// ------------------------------------------------- the host's cut of the side

TEST_F(Relimitation, TheHostsSplitOfAnEdgeAlongOnePlanarFaceGivesPiecesDrawnOnItsPlane) {
  // The copy of a circle edge of the cylinder is cut at its angles into
  // arcs drawn on the plane of its planar face, lowest angle first (also
  // for the top circle, which runs against its angle), each linked under
  // 124 to the circle; a cube edge given its curve on the top is cut into
  // lines on the top. Refused: a point at the circle's vertex, points out
  // of order, an arc other than the first (186); the seam, along no planar
  // face, and a cube edge along two (not served).
  const kov::fx::Solid c = m.cylinder(1.0, 2.0);
  const kov::fx::Solid cube = m.cube();
  const int32_t bottom = c.faces[0], top = c.faces[1];
  const int32_t c0 = kov::cdb::find(bottom)->sons[0].son, c1 = kov::cdb::find(top)->sons[0].son;
  const int32_t cube_top = cube.faces[5], e1 = kov::cdb::find(cube_top)->sons[0].son, e2 = kov::cdb::find(cube_top)->sons[1].son;
  int32_t seam = 0;
  for (int32_t e : c.edges)
    if (e != c0 && e != c1) seam = e;
  // e1 gets its curve on the top's plane as a son, as a generated solid's
  // edges have them.
  const int32_t top_plane = kov::cdb::find(cube_top)->support;
  const int32_t on_top = m.face_curve(top_plane, kov::fx::curve_record({{{0, 1}, {0, 0}, {}}}),
                                      kov::fx::range_record(1, 0.0, 1, 1.0));
  {
    const int32_t one = 1, code = 0;
    int32_t first = 0, count = 0, st = 0;
    ASSERT_EQ(ajopar(&e1, &one, &code, &on_top, &first, &count, &st), 0);
  }
  double ends[6];
  int32_t st = 0;
  ASSERT_EQ(tmnext(&e1, ends, &st), 0);
  mark();
  struct Case {
    const char* what;
    int32_t edge;
    std::vector<double> at;
    int32_t arc, status;
    std::vector<double> cuts;  // the ends of the pieces: angles, or fractions along the line
  };
  const Case cases[] = {
      {"the bottom circle at two angles", c0, {1.0, 4.0}, 1, 0, {0.0, 1.0, 4.0, 2 * M_PI}},
      {"the top circle at one", c1, {1.0}, 1, 0, {0.0, 1.0, 2 * M_PI}},
      {"a cube edge on the top", e1, {0.25}, 1, 0, {0.0, 0.25, 1.0}},
      {"at the circle's vertex", c0, {0.0}, 1, 186, {}},
      {"out of order", c0, {4.0, 1.0}, 1, 186, {}},
      {"on a second arc", c0, {1.0}, 2, 186, {}},
      {"the seam", seam, {0.5}, 1, 3999, {}},
      {"a cube edge along two planes", e2, {0.5}, 1, 3999, {}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    kov::topo::clear_script();
    const int32_t zero = 0;
    int32_t copy = 0;
    ASSERT_EQ(kludup(&k.edge, &zero, &copy, &st), 0);
    const int32_t n = static_cast<int32_t>(k.at.size()), arcs[2] = {k.arc, k.arc};
    int32_t work = 0, count = 0, pieces[3] = {0, 0, 0}, status = 0;
    const int32_t r = tombed(&copy, &n, arcs, k.at.data(), &work, &count, pieces, &status);
    EXPECT_EQ(status, k.status);
    if (k.status != 0) {
      EXPECT_EQ(r, 1);
      EXPECT_EQ(count, 0);
    } else {
      ASSERT_EQ(r, 0);
      ASSERT_EQ(count, n + 1);
      const bool line = k.edge == e1;
      const int32_t plane = line ? top_plane : kov::cdb::find(k.edge == c0 ? bottom : top)->support;
      const double z = line ? ends[2] : k.edge == c0 ? 0.0 : 2.0;
      for (int32_t q = 0; q < count; ++q) {
        SCOPED_TRACE(q);
        int32_t length = 0, pcurve = 0, range = 0, third = 0, support = 0, kind = 0;
        EXPECT_EQ(adrare(&pieces[q], &length, &pcurve, &range, &third, &support, &kind), 1);
        EXPECT_EQ(kov::cdb::find(pieces[q])->support, plane);
        double e[6];
        ASSERT_EQ(tmnext(&pieces[q], e, &st), 0);
        for (int end = 0; end < 2; ++end) {
          const double t = k.cuts[static_cast<std::size_t>(q + end)];
          const double x = line ? ends[0] + t * (ends[3] - ends[0]) : std::cos(t);
          const double y = line ? ends[1] + t * (ends[4] - ends[1]) : std::sin(t);
          EXPECT_NEAR(e[3 * end], x, 1e-6);
          EXPECT_NEAR(e[3 * end + 1], y, 1e-6);
          EXPECT_NEAR(e[3 * end + 2], z, 1e-6);
        }
        if (!line) {
          const int32_t links = 124;
          int32_t cursor = 0, next = 0;
          ASSERT_EQ(lecchn(&links, &pieces[q], &cursor, &next), 0);
          EXPECT_EQ(next, k.edge);
        }
        mbueff(&pieces[q], &st);
      }
    }
    mbueff(&copy, &st);
  }
}

TEST_F(Relimitation, TheSidesIsoclineIsCutByItsCirclesIntoAGeneratorOnTheSide) {
  // The host's part on the cylinder's side: its edge lists (the bottom
  // circle, the seam, the top circle, the seam; no arc range on a circle
  // or a line), a generator's points cut where they meet the circles (one
  // piece, ending on edges 1 and 3 at the generator's angle), the piece
  // drawn on the side as a line, its side towards a direction, and the
  // faces across the side's edges.
  const kov::fx::Solid c = m.cylinder(1.0, 2.0);
  const int32_t side = c.faces[2], surface = kov::cdb::find(side)->support;
  mark();
  int32_t lists[5] = {0, 0, 0, 0, 2}, n = 0, starts = 0, params = 0, w1 = 0, w2 = 0, w3 = 0, st = 0;
  const int32_t type = 5;
  ASSERT_EQ(fatare(&side, dynar, &n, &type, &starts, &params, &w1, &w2, &w3, lists, &st), 0) << st;
  ASSERT_EQ(n, 4);
  std::vector<int32_t> start_list, param_list;
  for (int32_t k = 0; k < n; ++k) {
    start_list.push_back(kov::load<int32_t>(dynar, 4u * static_cast<std::size_t>(starts + k)));
    param_list.push_back(kov::load<int32_t>(dynar, 4u * static_cast<std::size_t>(params + k)));
    EXPECT_EQ(param_list.back(), 0) << "edge " << k + 1;
  }
  const double a = 2.0;
  std::vector<double> points{15.0};
  for (int k = 0; k <= 4; ++k) points.insert(points.end(), {std::cos(a), std::sin(a), 0.5 * k});
  int32_t pieces = 0, at = 0, ends = 0, word = 0;
  ASSERT_EQ(zfocil(nullptr, &type, data, &n, start_list.data(), param_list.data(), points.data(), &pieces, dynar, &at,
                   &ends, &word, &st), 0) << st;
  ASSERT_EQ(pieces, 1);
  ASSERT_NE(word, 0) << "the table of the pieces, the caller's to give back";
  const double want[5] = {1, 5, 0, 5, 1};  // points 1 to 5: five points from the first
  for (int j = 0; j < 5; ++j) EXPECT_EQ(kov::load<double>(dynar, 8u * static_cast<std::size_t>(at + j)), want[j]) << j;
  struct Item {
    int32_t count, edge, arc;
    double t;
  };
  for (const Item& e : {Item{1, 1, 1, a}, Item{1, 3, 1, a}}) {
    const std::size_t b = 4u * static_cast<std::size_t>(ends);
    EXPECT_EQ(kov::load<int32_t>(dynar, b), e.count);
    EXPECT_EQ(kov::load<int32_t>(dynar, b + 4), e.edge);
    EXPECT_EQ(kov::load<int32_t>(dynar, b + 8), e.arc);
    EXPECT_NEAR(kov::load<double>(dynar, b + 12), e.t, 1e-9);
    ends += 1 + 4 * e.count;
  }
  detes(&word);
  // The piece on the side: a curve in the side's parameters along the
  // generator from its first to its last point.
  double reals[3] = {1, 5, 0};
  int32_t curve = 0;
  const int32_t five = 5, zero = 0;
  ASSERT_EQ(defare(&five, points.data() + 1, reals, &surface, &zero, &curve, &st), 0) << st;
  EXPECT_EQ(kov::cdb::find(curve)->type, 249);
  EXPECT_EQ(kov::cdb::find(curve)->support, surface);
  double e[6] = {};
  ASSERT_EQ(tmnext(&curve, e, &st), 0);
  for (int k = 0; k < 3; ++k) {
    EXPECT_NEAR(e[k], points[static_cast<std::size_t>(1 + k)], 1e-12);
    EXPECT_NEAR(e[3 + k], points[static_cast<std::size_t>(13 + k)], 1e-12);
  }
  // Its side: the side's own normal looks at the axis; across it, along x,
  // the direction points to -1 here; along the generator to no side.
  struct Side {
    double d[3];
    int32_t side;
  };
  for (const Side& k : {Side{{1, 0, 0}, -1}, Side{{-1, 0, 0}, 1}, Side{{0, 0, 1}, 0}}) {
    int32_t answer = 9, id = m.id(curve);
    EXPECT_EQ(wscrbel(&id, k.d, &answer, &st), 0);
    EXPECT_EQ(answer, k.side);
  }
  // Points off one line are no generator: not served.
  points[7] += 0.1;
  int32_t bent = 0;
  EXPECT_EQ(defare(&five, points.data() + 1, reals, &surface, &zero, &bent, &st), 1);
  EXPECT_EQ(st, 3999);
  EXPECT_EQ(bent, 0);
  // Across the bottom circle the bottom face; across the seam the side.
  const auto& loop = kov::cdb::find(side)->sons;
  for (int k : {0, 1}) {
    int32_t pair[2] = {side, -1}, tword = -1, edge = loop[static_cast<std::size_t>(k)].son;
    const int32_t one = 1;
    ASSERT_EQ(tofafva(&one, &c.volume, pair, &edge, &tword, &st), 0);
    EXPECT_EQ(pair[1], k == 0 ? c.faces[0] : side);
  }
  EXPECT_TRUE(kov::topo::scripted_calls().empty());
  mbueff(&curve, &st);
  detes(&lists[0]);
}

TEST_F(Relimitation, TheSidesGeneratorsBecomeBoundingCurvesWithDraftPlanesAndChainElements) {
  // Every edge of the cylinder hangs under code 124 on the geometric curve
  // it is the edge of, the one element both faces along it reach.
  const kov::fx::Solid c = m.cylinder(1.0, 2.0);
  const int32_t use_chain = 124, geometry_chain = 122, zero = 0;
  for (int32_t edge : c.edges) {
    int32_t big = 0, geometry = 0, st = 0;
    ASSERT_EQ(recbig(&use_chain, &edge, &big, &st), 0) << "edge " << edge;
    ASSERT_EQ(lecchn(&geometry_chain, &edge, &zero, &geometry), 0);
    EXPECT_EQ(big, geometry);
    EXPECT_NE(big, edge);
  }
  // With the side's closure given as open (the one host answer: the
  // isoclines of a side closed about its axis are not computed), the
  // relimitation of the side across its axis (along x by 5 degrees, no
  // parting element) cuts the side's two isoclines into generators between
  // the circles, draws them on the side, names the element of each
  // limiting edge and the face across it, and chains them, one chain each;
  // the bounding curve of each generator is a curve on the side along it,
  // the draft surface the plane through it that leans 5 degrees from x,
  // the chain element one composite curve of it.
  mark();
  kov::topo::clear_script();
  kov::topo::script("surclo", {0, 0, {0}, {}});
  const int32_t side = c.faces[2], surface = kov::cdb::find(side)->support;
  std::vector<int32_t> faces{m.id(side)};
  double block[6] = {1, 0, 0, 5.0, 1.0, 0.0};
  int32_t records = 0, stop = 0, status = 0;
  ASSERT_EQ(run(0, m.id(c.volume), faces, block, &records, &stop, &status), 0) << kov::test::trace_dump();
  EXPECT_EQ(status, 0);
  EXPECT_EQ(stop, 0);
  EXPECT_NE(block[5], 0.0) << "the side found";
  ASSERT_EQ(records, 2);
  ASSERT_EQ(descriptor[3], 2 * 46);
  auto w = [&](int32_t r, int k) { return kov::feat::int_at(data, descriptor, 46 * (r - 1) + k); };
  auto element = [&](int32_t id) {
    int32_t e = 0, st = 0;
    EXPECT_EQ(giucnz(&id, &e, &st), 0) << id;
    return e;
  };
  auto big_of = [&](int32_t edge) {
    int32_t big = 0, st = 0;
    recbig(&use_chain, &edge, &big, &st);
    return m.id(big);
  };
  const auto& loop = kov::cdb::find(side)->sons;
  const int32_t bottom = loop[0].son, top = loop[2].son;
  const double alpha = 5.0 * 3.14159265358979323846 / 180.0, theta = std::acos(std::sin(alpha));
  std::vector<double> angles;
  std::vector<int32_t> chains, sides;
  std::vector<bool> rising;
  for (int32_t r = 1; r <= 2; ++r) {
    SCOPED_TRACE(r);
    // Each record runs between the bottom circle and the top one, which
    // name their own geometry under 124, with the bottom and the top face
    // across them.
    std::vector<int32_t> across;
    for (int e = 0; e < 2; ++e) {
      across.push_back(w(r, 17 + e));
      EXPECT_EQ(w(r, 9 + e), m.id(w(r, 17 + e) == 1 ? bottom : top));
      EXPECT_EQ(w(r, 11 + e), big_of(w(r, 17 + e) == 1 ? bottom : top));
    }
    std::sort(across.begin(), across.end());
    EXPECT_EQ(across, (std::vector<int32_t>{1, 2}));
    EXPECT_EQ(w(r, 8), m.id(side));
    EXPECT_EQ(w(r, 5), 1) << "one record a chain";
    chains.push_back(w(r, 4));
    // The bounding curve: on the side, along a generator at +-theta, its
    // ends on the two circles.
    const int32_t curve = element(w(r, 1));
    ASSERT_NE(curve, 0);
    EXPECT_EQ(kov::cdb::find(curve)->type, 249);
    EXPECT_EQ(kov::cdb::find(curve)->support, surface);
    double ends[6] = {};
    int32_t st = 0;
    ASSERT_EQ(tmnext(&curve, ends, &st), 0) << st;
    EXPECT_NEAR(std::hypot(ends[0], ends[1]), 1.0, 1e-9);
    EXPECT_NEAR(ends[0], ends[3], 1e-9);
    EXPECT_NEAR(ends[1], ends[4], 1e-9);
    EXPECT_NEAR(std::abs(ends[2] - ends[5]), 2.0, 1e-9);
    angles.push_back(std::atan2(ends[1], ends[0]));
    EXPECT_NEAR(std::abs(std::cos(angles.back())), std::cos(theta), 1e-9);
    rising.push_back(ends[5] > ends[2]);
    int32_t toward = 0, id = w(r, 1);
    EXPECT_EQ(wscrbel(&id, block, &toward, &st), 0);
    sides.push_back(toward);
    // The draft plane holds the generator and leans 5 degrees from x.
    const int32_t plane = element(w(r, 7));
    ASSERT_NE(plane, 0);
    EXPECT_EQ(kov::cdb::find(plane)->type, 4);
    const double* f = m.record(plane, 2);
    const double o[3] = {f[0], f[3], f[6]}, u[3] = {f[1], f[4], f[7]}, v[3] = {f[2], f[5], f[8]};
    const double n[3] = {u[1] * v[2] - u[2] * v[1], u[2] * v[0] - u[0] * v[2], u[0] * v[1] - u[1] * v[0]};
    const double len = std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
    EXPECT_NEAR(std::abs(n[0]) / len, std::sin(alpha), 1e-9);
    for (int e = 0; e < 2; ++e) {
      const double* p = ends + 3 * e;
      EXPECT_NEAR(((p[0] - o[0]) * n[0] + (p[1] - o[1]) * n[1] + (p[2] - o[2]) * n[2]) / len, 0.0, 1e-9) << e;
    }
    // The chain element: one composite of one piece, whose box is the
    // generator's.
    const int32_t chain = element(w(r, 37));
    ASSERT_NE(chain, 0);
    EXPECT_EQ(kov::cdb::find(chain)->type, 12);
    {
      const int32_t pieces = 122;
      int32_t piece = 0, next = 0;
      ASSERT_EQ(lecchn(&pieces, &chain, &zero, &piece), 0);
      EXPECT_NE(lecchn(&pieces, &chain, &piece, &next), 0) << "one piece";
    }
    double box[6] = {};
    ASSERT_EQ(tpgbox(&chain, &zero, box, &st), 0) << st;
    const double want[6] = {ends[0], ends[0], ends[1], ends[1], 0.0, 2.0};
    for (int k = 0; k < 6; ++k) EXPECT_NEAR(box[k], want[k], 1e-6) << k;
  }
  EXPECT_NEAR(angles[0], -angles[1], 1e-9) << "the two isoclines, mirrored in y";
  // Mirrored, they run opposite ways along the axis, so that the part of
  // the side that looks along x lies on the same side of both.
  EXPECT_NE(rising[0], rising[1]);
  EXPECT_NE(sides[0], 0);
  EXPECT_EQ(sides[0], sides[1]);
  EXPECT_NE(chains[0], chains[1]);
  EXPECT_EQ(kov::geo::draft_cones_open(), 0);
  EXPECT_EQ(kov::topo::scripted_calls(), std::vector<std::string>{"surclo"})
      << "the side's closure is the only host answer asked for (none given: open)";
  // The records' elements are the caller's: given back, the model is as it
  // was.
  for (int32_t r = 1; r <= 2; ++r)
    for (int k : {1, 7, 37}) {
      int32_t e = element(w(r, k)), st = 0;
      EXPECT_EQ(mbueff(&e, &st), 0);
    }
}

// ------------------------------------ the draft planes and the chain element

namespace {

// A generator of the fixture cylinder's side at an angle, drawn on the side
// as the relimitation draws its pieces.
int32_t generator(int32_t side_surface, double angle) {
  std::vector<double> points;
  for (int k = 0; k <= 2; ++k) points.insert(points.end(), {std::cos(angle), std::sin(angle), 1.0 * k});
  double reals[3] = {1, 3, 0};
  const int32_t three = 3, zero = 0;
  int32_t curve = 0, st = 0;
  EXPECT_EQ(defare(&three, points.data(), reals, &side_surface, &zero, &curve, &st), 0) << st;
  return curve;
}

}  // namespace

TEST_F(Relimitation, TheDraftSurfaceAlongAGeneratorIsThePlaneThroughItAtTheDraftAngle) {
  // Across the axis along x by 5 degrees, the isocline of the side lies
  // where the normal makes 85 degrees with x; the draft plane through it
  // at the draft angle of 85 degrees (as the relimitation hands it) leans
  // 5 degrees from x and is the side's tangent plane there, the one that
  // does not go out of the side along x. The face turned over takes the
  // other plane through the line, mirrored in y.
  const kov::fx::Solid c = m.cylinder(1.0, 2.0);
  const int32_t surface = kov::cdb::find(c.faces[2])->support;
  mark();
  const double alpha = 5.0 * 3.14159265358979323846 / 180.0, theta = std::acos(std::sin(alpha));
  const int32_t line = generator(surface, theta), id = m.id(line);
  const double block[6] = {1, 0, 0, 85.0, -3.0, 0.0};
  // The side's orientation in the solid: its outward side.
  int32_t side_orientation = 0;
  {
    int32_t number = 3, word = 0, st = 0;
    ASSERT_EQ(klborn(&c.volume, &number, &side_orientation, &word, &st), 0) << st;
    ASSERT_NE(side_orientation, 0);
  }
  for (int32_t orientation : {side_orientation, -side_orientation}) {
    int32_t set = -1, plane = 0, zero = 0, work = 0, option = 16384, draft_option = 2, side_word = 0, one = 1;
    int32_t direction = 1, st = -1;
    double area[8] = {};
    ASSERT_EQ(ysdepf(&id, &direction, &orientation, &one, block, &zero, &work, &option, &draft_option, &side_word,
                     &one, &set, &plane, area, &st), 0) << st;
    EXPECT_EQ(st, 0);
    int32_t element = 0;
    ASSERT_EQ(giucnz(&plane, &element, &st), 0);
    EXPECT_EQ(kov::cdb::find(element)->type, 4);
    const double* f = m.record(element, 2);
    const double o[3] = {f[0], f[3], f[6]}, u[3] = {f[1], f[4], f[7]}, v[3] = {f[2], f[5], f[8]};
    const double n[3] = {u[1] * v[2] - u[2] * v[1], u[2] * v[0] - u[0] * v[2], u[0] * v[1] - u[1] * v[0]};
    const double len = std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
    // Through the generator, along the axis, at 5 degrees from x.
    EXPECT_NEAR(o[0], std::cos(theta), 1e-12);
    EXPECT_NEAR(o[1], std::sin(theta), 1e-12);
    EXPECT_NEAR(o[2], 0.0, 1e-12);
    EXPECT_NEAR(std::abs(u[2]), 1.0, 1e-12);
    EXPECT_NEAR(std::abs(n[0]) / len, std::sin(alpha), 1e-12);
    EXPECT_GT(v[0], 0.0) << "the plane's second direction runs along the draft direction";
    // The side's normal there for the face as it is, mirrored in y when turned.
    EXPECT_NEAR(n[0] / len * (n[0] > 0 ? 1 : -1), std::cos(theta), 1e-12);
    EXPECT_NEAR(std::abs(n[1]) / len, std::sin(theta), 1e-12);
    EXPECT_EQ(n[1] * n[0] > 0, orientation == side_orientation) << orientation;
    mbueff(&element, &st);
  }
  // Along the axis no plane through the generator leans 5 degrees from the
  // direction: the surface cannot be made on this record (4835).
  {
    const double along[6] = {0, 0, 1, 85.0, 0.0, 3.0};
    int32_t set = 0, plane = 0, zero = 0, work = 0, option = 16384, draft_option = 2, side_word = 0, one = 1;
    int32_t direction = 1, orientation = 1, st = 0;
    double area[8] = {};
    EXPECT_EQ(ysdepf(&id, &direction, &orientation, &one, along, &zero, &work, &option, &draft_option, &side_word,
                     &one, &set, &plane, area, &st), 1);
    EXPECT_EQ(st, 4835);
    EXPECT_EQ(plane, 0);
  }
  int32_t st = 0, e = line;
  mbueff(&e, &st);
  EXPECT_TRUE(kov::topo::scripted_calls().empty());
  // A bounding curve that is no line (the side's bottom circle) is the
  // host's: unscripted, 3999 and no plane.
  {
    const int32_t circle = m.id(kov::cdb::find(c.faces[2])->sons[0].son);
    int32_t set = 0, plane = 0, zero = 0, work = 0, option = 16384, draft_option = 2, side_word = 0, one = 1;
    int32_t direction = 1, orientation = 1;
    double area[8] = {};
    EXPECT_EQ(ysdepf(&circle, &direction, &orientation, &one, block, &zero, &work, &option, &draft_option, &side_word,
                     &one, &set, &plane, area, &st), 1);
    EXPECT_EQ(st, 3999);
    EXPECT_EQ(plane, 0);
    EXPECT_TRUE(kov::test::traced(1, "YSDEPF  ")) << kov::test::trace_dump();
  }
}

TEST_F(Relimitation, TheChainElementOfBoundingCurvesIsOneCompositeInTheOrderTheirEndsMeet) {
  // Two lines along the side joined by a line across the bottom from the
  // start of one to the start of the other, given out of order: one composite of three
  // pieces; two curves apart make no chain.
  const kov::fx::Solid c = m.cylinder(1.0, 2.0);
  const int32_t surface = kov::cdb::find(c.faces[2])->support;
  (void)surface;
  const int32_t g1 = m.line({std::cos(0.5), std::sin(0.5), 0.0}, {0, 0, 1}, 0.0, 2.0);
  const int32_t g2 = m.line({std::cos(2.5), std::sin(2.5), 0.0}, {0, 0, 1}, 0.0, 2.0);
  const double p1[3] = {std::cos(0.5), std::sin(0.5), 0.0}, p2[3] = {std::cos(2.5), std::sin(2.5), 0.0};
  const double span[3] = {p2[0] - p1[0], p2[1] - p1[1], 0.0};
  const double l = std::hypot(span[0], span[1]);
  const int32_t bottom = m.line({p1[0], p1[1], 0.0}, {span[0] / l, span[1] / l, 0.0}, 0.0, l);
  mark();
  const int32_t ids[3] = {m.id(g2), m.id(g1), m.id(bottom)}, orientations[3] = {1, 1, 1}, three = 3;
  int32_t chain = 0, st = -1;
  ASSERT_EQ(todccv(&three, ids, orientations, &chain, &st), 0) << kov::test::trace_dump();
  EXPECT_EQ(st, 0);
  int32_t element = 0;
  ASSERT_EQ(giucnz(&chain, &element, &st), 0);
  EXPECT_EQ(kov::cdb::find(element)->type, 12);
  int32_t pieces = 0;
  const int32_t code = 122;
  ASSERT_EQ(nomeci(&element, &code, &pieces), 0);
  EXPECT_EQ(pieces, 3);
  // Its pieces are copies: the curves given stay as they were.
  for (int32_t g : {g1, g2, bottom}) EXPECT_NE(kov::cdb::find(g), nullptr);
  mbueff(&element, &st);
  // The two generators alone do not meet.
  const int32_t apart[2] = {m.id(g1), m.id(g2)}, two = 2;
  chain = -1;
  EXPECT_EQ(todccv(&two, apart, orientations, &chain, &st), 1);
  EXPECT_EQ(st, 186);
  EXPECT_EQ(chain, 0);
  EXPECT_TRUE(kov::topo::scripted_calls().empty());
}
