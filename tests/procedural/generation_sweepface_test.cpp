// The general face of a sweep (the swept surface of the generator, or the
// plane of both pieces, bounded by its iso-parameter curves) and the check
// of a finished volume in the journal.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "cdbtable.h"
#include "kov/kovcurves.h"
#include "kov/legacy.h"
#include "kov/lxsyscomd.h"
#include "kov/sharedwords.h"
#include "kovcdbentity.h"
#include "kovfixtures.h"
#include "kovgeneration.h"
#include "kovgeometry.h"
#include "kovlxsystem.h"
#include "kovtopology.h"
#include "poolcount.h"
#include "toporecords.h"
#include "toposcript.h"
#define KOV_TRACEHOOK_READER
#include "tracehook.h"

using kov::fx::Arc;
using kov::test::traced;

namespace {

int32_t elements_of_type(int32_t type) {
  int32_t n = 0;
  for (auto& [number, e] : kov::cdb::table()) {
    int32_t t = 0, s = 0, num = number;
    if (lectyp(&num, &t, &s) == 0 && (t == type || (t == 232 && s == type))) ++n;
  }
  return n;
}

// The points of a polynomial curve (identifier) at the ends and the middle
// of every arc.
std::vector<std::array<double, 3>> arc_points(kov::fx::Model& m, int32_t id) {
  int32_t e = 0, st = 0, previous = 0, g = 0;
  const int32_t code = 122;
  std::vector<std::array<double, 3>> out;
  if (giucnz(&id, &e, &st) != 0 || lecchn(&code, &e, &previous, &g) != 0) return out;
  const double* r = m.record(g, 2);
  if (r == nullptr) return out;
  const int32_t arcs = kov::curves::field(r, 1, 1), one = 1;
  for (int32_t a = 1; a <= arcs; ++a)
    for (double t : {0.0, 0.5, 1.0}) {
      std::array<double, 3> p{NAN, NAN, NAN};
      int32_t arc = a;
      ypreva(&e, &arc, &one, &t, &one, p.data(), &st);
      out.push_back(p);
    }
  return out;
}

class SweepFace : public ::testing::Test {
 protected:
  void SetUp() override {
    inikovlx();
    kov::test::traces().clear();
    m.tolerance_set({1e-3, 1e-3, 1e4, 1e-6, 1e-4, 1e-9, 0.1, 0, 0, 1e-3, 0, 1e-9, 1e-2, 0, 0, 0, 0, 0, 0, 0, 0, 0,
                     0, 0, 0, 0, 0});
    ground = m.plane({0, 0, 0}, {1, 0, 0}, {0, 1, 0});
    axes = m.element(8, 0, {{2, {1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0}}});
  }
  void TearDown() override { EXPECT_EQ(kov::fx::verify(), std::vector<std::string>{}); }

  int32_t segment(const kov::fx::Vec3& a, const kov::fx::Vec3& b) {
    return m.curve(kov::fx::curve_record({Arc{{a[0], b[0] - a[0]}, {a[1], b[1] - a[1]}, {a[2], b[2] - a[2]}}}),
                   kov::fx::range_record(1, 0.0, 1, 1.0));
  }
  // The sweep parameter record of a segment profile swept with its guide
  // (the centre piece) along the spine over the ground plane.
  std::array<int32_t, 20> record(int32_t spine, int32_t segment_word = 1) {
    std::array<int32_t, 20> r{};
    r[0] = m.id(ground);
    r[1] = m.id(axes);
    r[9] = spine != 0 ? m.id(spine) : 0;
    r[10] = segment_word;
    return r;
  }
  std::vector<double> ends(int32_t id) {
    int32_t e = 0, st = 0;
    std::vector<double> out(6, NAN);
    if (giucnz(&id, &e, &st) == 0) tmnext(&e, out.data(), &st);
    return out;
  }
  void expect_ends(int32_t id, const std::vector<double>& want, const char* what) {
    const std::vector<double> got = ends(id);
    for (int k = 0; k < 6; ++k) EXPECT_NEAR(got[static_cast<std::size_t>(k)], want[static_cast<std::size_t>(k)], 1e-9)
        << what << " " << k;
  }
  int32_t type_of_id(int32_t id) {
    int32_t e = 0, st = 0, t = 0, s = 0;
    if (giucnz(&id, &e, &st) != 0) return 0;
    lectyp(&e, &t, &s);
    return t == 232 ? s : t;
  }

  kov::fx::Model m;
  int32_t ground = 0, axes = 0;
  const int32_t desc[4] = {101, 4, 0, 1};
  const int32_t label[2] = {1 | (1 << 16), 1};
};

TEST_F(SweepFace, ASegmentAlongItsSpineGivesTheSweptSurfaceAndItsIsoCurves) {
  // The segment from the guide y = 1 to the spine y = 0 swept along x from
  // 0 to 10: the generator's ruled surface, its four sides as curves (the
  // sections at both ends, the guide's and the spine's traces). The end
  // sections are straight: the stand-in finds no conic for them and the
  // polynomial curves stay.
  const int32_t spine = segment({0, 0, 0}, {10, 0, 0}), guide = segment({0, 1, 0}, {10, 1, 0});
  const int32_t profile = segment({0, 1, 0}, {0, 0, 0});
  const std::array<int32_t, 20> rec = record(spine);
  const int32_t centre = m.id(guide), prof[2] = {m.id(profile), m.id(profile)};
  const int32_t stacks = kov::test::pool_blocks(0), tables = kov::test::pool_blocks(1);
  const int32_t surfaces = elements_of_type(5);
  int32_t support = -1, e[4] = {1, 1, 1, 1}, status = -1;
  ASSERT_EQ(prsswe(&centre, prof, label, desc, rec.data(), &support, e, &status), 0);
  ASSERT_EQ(status, 0) << kov::test::trace_dump();
  EXPECT_EQ(type_of_id(support), 5);
  EXPECT_EQ(elements_of_type(5), surfaces + 1);
  expect_ends(e[0], {0, 1, 0, 0, 0, 0}, "E1, the section at the start");
  expect_ends(e[1], {0, 1, 0, 10, 1, 0}, "E2, the guide's trace");
  expect_ends(e[2], {10, 1, 0, 10, 0, 0}, "E3, the section at the end");
  expect_ends(e[3], {0, 0, 0, 10, 0, 0}, "E4, the spine's trace");
  EXPECT_TRUE(traced(3999, "RATTRAP IER GSTIM2"));
  // The stacks and work tables are given back: with the face's support
  // and curves erased, only the kind caches of the generator's curves stay.
  EXPECT_EQ(kov::test::pool_blocks(0), stacks);
  for (int32_t id : {e[0], e[1], e[2], e[3], support}) {
    int32_t el = 0, s = 0, previous = 0, geometry = 0;
    const int32_t code = 122;
    ASSERT_EQ(giucnz(&id, &el, &s), 0);
    const bool wire = type_of_id(id) == 3 && lecchn(&code, &el, &previous, &geometry) == 0 && geometry != 0;
    mbueff(&el, &s);
    if (wire) mbueff(&geometry, &s);
  }
  EXPECT_EQ(elements_of_type(5), surfaces);
  EXPECT_EQ(kov::test::pool_blocks(1), tables + 2);
  // Words not asked for stay as they are.
  int32_t again = 0, f[4] = {0, 0, 1, 7}, st = -1;
  ASSERT_EQ(prsswe(&centre, prof, label, desc, rec.data(), &again, f, &st), 0);
  ASSERT_EQ(st, 0);
  EXPECT_EQ(f[0], 0);
  EXPECT_EQ(f[1], 0);
  EXPECT_EQ(f[3], 7);
  expect_ends(f[2], {10, 1, 0, 10, 0, 0}, "E3 again");
}

TEST_F(SweepFace, APlaneProfileAlongASlantedGuideLiesOnTheirPlane) {
  // The guide runs from (0, 1) to (10, 2) over the ground, not parallel to
  // the spine: the profile and the guide lie in the plane z = 0, which is
  // the face's support; the surface the generator made for it is gone and
  // the four sides are curves on the plane.
  const int32_t spine = segment({0, 0, 0}, {10, 0, 0}), guide = segment({0, 1, 0}, {10, 2, 0});
  const int32_t profile = segment({0, 1, 0}, {0, 0, 0});
  const std::array<int32_t, 20> rec = record(spine);
  const int32_t centre = m.id(guide), prof[2] = {m.id(profile), m.id(profile)};
  const int32_t surfaces = elements_of_type(5);
  int32_t support = -1, e[4] = {1, 1, 1, 1}, status = -1;
  ASSERT_EQ(prsswe(&centre, prof, label, desc, rec.data(), &support, e, &status), 0);
  ASSERT_EQ(status, 0) << kov::test::trace_dump();
  EXPECT_EQ(type_of_id(support), 4) << kov::test::trace_dump();
  EXPECT_EQ(elements_of_type(5), surfaces);
  for (int k = 0; k < 4; ++k) {
    const std::vector<double> p = ends(e[k]);
    EXPECT_NEAR(p[2], 0.0, 1e-9) << k;
    EXPECT_NEAR(p[5], 0.0, 1e-9) << k;
  }
  expect_ends(e[0], {0, 1, 0, 0, 0, 0}, "E1");
  expect_ends(e[2], {10, 2, 0, 10, 0, 0}, "E3");
}

TEST_F(SweepFace, GeneratorStatusesAreMappedAndNothingIsLeft) {
  // A spine with a right-angled break (4101 of the generator) gives 23, a
  // guide whose limits cannot be settled (4119) 466, a surface without
  // extent (4302) 142;
  // the reference element or the profile's axes missing are refused
  // before any stack is made.
  const int32_t kinked = m.curve(kov::fx::curve_record({Arc{{0, 5}, {0, 0}, {0, 0}}, Arc{{5, 0}, {0, 5}, {0, 0}}}),
                                 kov::fx::range_record(1, 0.0, 2, 1.0));
  const int32_t guide = segment({0, 1, 0}, {5, 1, 0}), profile = segment({0, 1, 0}, {0, 0, 0});
  const int32_t beyond = segment({20, 1, 0}, {30, 1, 0}), point_like = segment({0, 0, 0}, {0, 0, 1e-9});
  struct Case {
    const char* what;
    int32_t word, value, status, step;
  } cases[] = {
      {"a spine with a break", -1, 0, 23, 20},
      {"a guide beyond the spine's end", -2, 0, 466, 20},
      {"a profile of no length", -3, 0, 142, 20},
      {"no reference element", 0, 0, 2, 4},
      {"no profile axes", 1, 0, 2, 6},
  };
  for (const Case& c : cases) {
    kov::test::traces().clear();
    // The guide's limits at the ends of the surface cannot be settled
    // (4119 of the generator) when it lies past the end of a straight
    // spine.
    // A profile shorter than the length tolerance, swept as an unspecified
    // curve, gives a surface without extent (4302).
    std::array<int32_t, 20> rec =
        record(c.word <= -2 ? segment({0, 0, 0}, {5, 0, 0}) : kinked, c.word == -3 ? 0 : 1);
    if (c.word >= 0) rec[static_cast<std::size_t>(c.word)] = c.value;
    const int32_t swept = c.word == -3 ? point_like : profile;
    const int32_t centre = m.id(c.word == -2 ? beyond : guide), prof[2] = {m.id(swept), m.id(swept)};
    // The elements defined (an interface number the generator reserves on
    // the way is no element of the model).
    const auto defined = [] {
      return static_cast<int32_t>(std::count_if(kov::cdb::table().begin(), kov::cdb::table().end(),
                                                [](const auto& entry) { return entry.second.defined; }));
    };
    const int32_t before = defined(), stacks = kov::test::pool_blocks(0);
    int32_t support = -1, e[4] = {1, 1, 1, 1}, status = 0;
    EXPECT_EQ(prsswe(&centre, prof, label, desc, rec.data(), &support, e, &status), 0) << c.what;
    EXPECT_EQ(status, c.status) << c.what << kov::test::trace_dump();
    EXPECT_TRUE(traced(c.status + 1000 * c.step, "PRSSWE  ")) << c.what;
    EXPECT_EQ(support, 0) << c.what;
    for (int k = 0; k < 4; ++k) EXPECT_EQ(e[k], 0) << c.what;
    EXPECT_EQ(defined(), before) << c.what;
    EXPECT_EQ(kov::test::pool_blocks(0), stacks) << c.what;
    if (c.step == 20) {
      EXPECT_TRUE(traced(20, "IER GSSCC1: SURF2")) << kov::test::trace_dump();
    }
  }
}

// ------------------------------------------------------------ the check

TEST_F(SweepFace, ACheckedVolumeIsValidAndTheJournalIsClosedAfterIt) {
  const kov::fx::Solid cube = m.cube();
  const int32_t volume = m.id(cube.volume), pair[2] = {0, 1};
  int32_t diag = -1, status = -1;
  const int32_t plain = 0;
  EXPECT_EQ(isvswe(&plain, pair, &volume, &diag, &status), 0);
  EXPECT_EQ(status, 0) << kov::test::trace_dump();
  EXPECT_EQ(diag, 0);
  // The journal it opened is closed again: a new one opens.
  ASSERT_EQ(istini(), 0);
  // A solid already loaded: its faces, and with the volume check their
  // edges, are marked in the journal, which stays open.
  int32_t index = 0;
  ASSERT_EQ(istcha(&volume, &index, &status), 0);
  kov::topo::clear_script();
  kov::topo::script("isvvol", {0, 0, {0}, {}});
  const int32_t loaded_with_volume = 110, one = 1;
  EXPECT_EQ(isvswe(&loaded_with_volume, pair, &one, &diag, &status), 0);
  EXPECT_EQ(status, 0) << kov::test::trace_dump();
  EXPECT_EQ(diag, 0);
  namespace blk = kov::topo::block;
  const unsigned char* solid = kov::topo::record_bytes(blk::kVolume, 1);
  ASSERT_NE(solid, nullptr);
  EXPECT_EQ(kov::load<int16_t>(solid, kov::topo::volume_at::kCheckSolid), 1);
  EXPECT_EQ(kov::load<int16_t>(solid, kov::topo::volume_at::kCheckVolume), 0);
  const int32_t faces = kov::topo::table_count(blk::kFace), edges = kov::topo::table_count(blk::kEdge);
  EXPECT_EQ(faces, 6);
  for (int32_t f = 1; f <= faces; ++f) {
    const unsigned char* r = kov::topo::record_bytes(blk::kFace, f);
    EXPECT_EQ(kov::load<int16_t>(r, kov::topo::face_at::kMark), 1) << f;
    EXPECT_EQ(kov::load<int16_t>(r, kov::topo::face_at::kCheck), 0) << f;
    EXPECT_NE(kov::load<int16_t>(r, kov::topo::face_at::kOrientation), 0) << "the orientation is kept";
  }
  for (int32_t k = 1; k <= edges; ++k)
    EXPECT_EQ(kov::load<int16_t>(kov::topo::record_bytes(blk::kEdge, k), kov::topo::edge_at::kCheck), 1) << k;
  // The volume check finding a fault: diagnostic 2, traced.
  kov::topo::script("isvvol", {0, 0, {1}, {}});
  kov::test::traces().clear();
  EXPECT_EQ(isvswe(&loaded_with_volume, pair, &one, &diag, &status), 0);
  EXPECT_EQ(diag, 2);
  EXPECT_TRUE(traced(2, "DIAG VERIF SWEEP"));
  // Unscripted, the volume check is computed from the loaded topology: the
  // cube passes; with one edge use's partner cut in the tables it no
  // longer closes, diagnostic 2.
  EXPECT_EQ(isvswe(&loaded_with_volume, pair, &one, &diag, &status), 0);
  EXPECT_EQ(status, 0) << kov::test::trace_dump();
  EXPECT_EQ(diag, 0);
  {
    unsigned char* use = kov::topo::record_bytes(blk::kEdge, 1);
    const int32_t partner = kov::load<int32_t>(use, kov::topo::edge_at::kPartner);
    kov::store<int32_t>(use, kov::topo::edge_at::kPartner, 0);
    EXPECT_EQ(isvswe(&loaded_with_volume, pair, &one, &diag, &status), 0);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(diag, 2);
    kov::store<int32_t>(use, kov::topo::edge_at::kPartner, partner);
  }
  // A volume check that fails (a status the test queues): step 3.
  kov::topo::script("isvvol", {1, 3999, {}, {}});
  kov::test::traces().clear();
  EXPECT_EQ(isvswe(&loaded_with_volume, pair, &one, &diag, &status), 1);
  EXPECT_EQ(status, 3999);
  EXPECT_TRUE(traced(3999 * 100 + 3, " ISVSWE "));
  // A journal index out of range: 27, and the journal stays open.
  const int32_t loaded = 100;
  for (const int32_t bad : {0, 2}) {
    kov::test::traces().clear();
    EXPECT_EQ(isvswe(&loaded, pair, &bad, &diag, &status), 1) << bad;
    EXPECT_EQ(status, 27) << bad;
    EXPECT_TRUE(traced(27 * 100 + 4, " ISVSWE ")) << bad;
  }
  EXPECT_EQ(istdel(), 0);
  // An element the journal cannot load: its status at step 1, no journal
  // left open.
  const int32_t nobody = 999999;
  EXPECT_EQ(isvswe(&plain, pair, &nobody, &diag, &status), 1);
  EXPECT_NE(status, 0);
  EXPECT_EQ(istini(), 0);
  EXPECT_EQ(istdel(), 0);
}

}  // namespace

namespace {

TEST_F(SweepFace, ACurvedProfileIsSweptAsAnUnspecifiedCurve) {
  // An arc of chord 1 drawn in the plane of the profile's axes, not a
  // segment (word 11 of the record 0): the generator sweeps it as an
  // unspecified curve placed at every station of the spine from x = 0 to
  // 10. The face lies on that surface: the arc at both ends, 10 apart
  // along x, and the traces of its end points straight along x between.
  const int32_t spine = segment({0, 0, 0}, {10, 0, 0}), guide = segment({0, 1, 0}, {10, 1, 0});
  const int32_t arc = m.curve(kov::fx::curve_record({Arc{{0, 1, -1}, {1, -1, 0}, {0, 0, 0}}}),
                              kov::fx::range_record(1, 0.0, 1, 1.0));
  const std::array<int32_t, 20> rec = record(spine, 0);
  const int32_t centre = m.id(guide), prof[2] = {m.id(arc), m.id(arc)};
  const int32_t surfaces = elements_of_type(5), stacks = kov::test::pool_blocks(0);
  int32_t support = -1, e[4] = {1, 1, 1, 1}, status = -1;
  ASSERT_EQ(prsswe(&centre, prof, label, desc, rec.data(), &support, e, &status), 0);
  ASSERT_EQ(status, 0) << kov::test::trace_dump();
  EXPECT_EQ(type_of_id(support), 5);
  EXPECT_EQ(elements_of_type(5), surfaces + 1);
  EXPECT_EQ(kov::test::pool_blocks(0), stacks);
  const std::vector<double> e1 = ends(e[0]), e2 = ends(e[1]), e3 = ends(e[2]), e4 = ends(e[3]);
  EXPECT_NEAR(std::hypot(e1[3] - e1[0], e1[4] - e1[1], e1[5] - e1[2]), 1.0, 1e-6) << "the arc's chord";
  EXPECT_NEAR(e1[0], 0.0, 1e-6);
  EXPECT_NEAR(e1[3], 0.0, 1e-6);
  // The section is the arc itself, not its chord: its middle lies 0.25
  // off the chord, at both ends of the face.
  for (int k : {0, 2}) {
    const auto points = arc_points(m, e[k]);
    ASSERT_EQ(points.size(), 3u) << k;
    EXPECT_NEAR(points[1][0], k == 0 ? 0.0 : 10.0, 1e-6) << k;
    EXPECT_NEAR(points[1][1], 1.25, 1e-6) << k;
    EXPECT_NEAR(points[1][2], 0.5, 1e-6) << k;
  }
  for (int k = 0; k < 3; ++k) {
    const double shift = k == 0 ? 10.0 : 0.0;
    EXPECT_NEAR(e3[k], e1[k] + shift, 1e-6) << "E3 start " << k;
    EXPECT_NEAR(e3[3 + k], e1[3 + k] + shift, 1e-6) << "E3 end " << k;
    EXPECT_NEAR(e2[k], e1[k], 1e-6) << "E2 from the arc's start " << k;
    EXPECT_NEAR(e2[3 + k], e3[k], 1e-6) << "E2 to E3's start " << k;
    EXPECT_NEAR(e4[k], e1[3 + k], 1e-6) << "E4 from the arc's end " << k;
    EXPECT_NEAR(e4[3 + k], e3[3 + k], 1e-6) << "E4 to E3's end " << k;
  }
  for (int32_t id : {e[0], e[1], e[2], e[3], support}) {
    int32_t x = 0, s2 = 0, previous = 0, geometry = 0;
    const int32_t code = 122;
    ASSERT_EQ(giucnz(&id, &x, &s2), 0);
    const bool wire = type_of_id(id) == 3 && lecchn(&code, &x, &previous, &geometry) == 0 && geometry != 0;
    mbueff(&x, &s2);
    if (wire) mbueff(&geometry, &s2);
  }
  EXPECT_EQ(elements_of_type(5), surfaces);
}

}  // namespace

namespace {

TEST_F(SweepFace, ACircleProfileIsSweptThroughItsPolynomialForm) {
  // A half circle of radius 0.5 of the ground, from (0, 0) round (0.5,
  // 0.5) to (0, 1), as an unspecified curve along the spine from x = 0 to
  // 10: the generator reads the conic through its polynomial form and
  // places it at every station, in the plane x = 0 at the start: the half
  // circle about (0, 1, 0.5) from (0, 1, 0) to (0, 1, 1), bulging to y =
  // 1.5. The face's end sections are that half circle at x = 0 and x = 10.
  const double kPi = 3.141592653589793;
  const int32_t spine = segment({0, 0, 0}, {10, 0, 0}), guide = segment({0, 1, 0}, {10, 1, 0});
  const int32_t circle = m.circle(ground, 0.0, 0.5, 0.5, -kPi / 2, kPi / 2);
  const std::array<int32_t, 20> rec = record(spine, 0);
  const int32_t centre = m.id(guide), prof[2] = {m.id(circle), m.id(circle)};
  // Twice: the second time the conic's polynomial records are rewritten in
  // place.
  for (int pass = 0; pass < 2; ++pass) {
    int32_t support = -1, e[4] = {1, 1, 1, 1}, status = -1;
    ASSERT_EQ(prsswe(&centre, prof, label, desc, rec.data(), &support, e, &status), 0);
    ASSERT_EQ(status, 0) << pass << kov::test::trace_dump();
    EXPECT_EQ(type_of_id(support), 5);
    for (int k : {0, 2}) {
      const double x = k == 0 ? 0.0 : 10.0;
      const auto points = arc_points(m, e[k]);
      ASSERT_GE(points.size(), 3u) << k;
      double bulge = 0.0;
      for (const auto& p : points) {
        EXPECT_NEAR(p[0], x, 1e-6) << k;
        // Within the generator's fit of the cubic arcs (its tolerance here
        // is 1e-2).
        EXPECT_NEAR(std::hypot(p[1] - 1.0, p[2] - 0.5), 0.5, 1e-4) << k;
        bulge = std::max(bulge, p[1]);
      }
      EXPECT_NEAR(bulge, 1.5, 1e-4) << k;
      const auto& a = points.front();
      const auto& b = points.back();
      EXPECT_NEAR(std::hypot(a[1] - 1.0, a[2]) * std::hypot(b[1] - 1.0, b[2] - 1.0), 0.0, 1e-9) << k;
    }
    for (int32_t id : {e[0], e[1], e[2], e[3], support}) {
      int32_t x = 0, s2 = 0, previous = 0, geometry = 0;
      const int32_t code = 122;
      ASSERT_EQ(giucnz(&id, &x, &s2), 0);
      const bool wire = type_of_id(id) == 3 && lecchn(&code, &x, &previous, &geometry) == 0 && geometry != 0;
      mbueff(&x, &s2);
      if (wire) mbueff(&geometry, &s2);
    }
  }
}

}  // namespace
