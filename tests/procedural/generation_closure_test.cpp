// Closure nodes: an open skin closed by planar faces on its border loops
// into a volume, the refusals of planar supports and of supports whose
// border needs faces the library is not asked for, nothing left behind.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "cdbtable.h"
#include "kovcdbentity.h"
#include "kovfixtures.h"
#include "kovgeneration.h"
#include "kovgeometry.h"
#include "kovlxsystem.h"
#include "kovsolidtree.h"
#include "kovtopology.h"
#include "poolcount.h"
#include "toposcript.h"
#include "volume_record_view.h"
#define KOV_TRACEHOOK_READER
#include "tracehook.h"

using kov::test::traced;

namespace {

constexpr double kIdentity[12] = {1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0};
const int32_t kDescriptor[4] = {101, 4, 0, 1};

using kov::test::group_sizes;

class Closure : public ::testing::Test {
 protected:
  void SetUp() override {
    kov::test::traces().clear();
    // The topology calls that an earlier test made are not this one's.
    kov::topo::clear_script();
    model.tolerance_set({1e-6, 1e-6, 1e6, 1e-12, 1e-9});
  }
  void TearDown() override {
    kov::topo::clear_script();
    EXPECT_EQ(kov::fx::verify(), std::vector<std::string>{});
  }

  int32_t elements() const { return static_cast<int32_t>(kov::cdb::table().size()); }

  // A closure node (kind 18) of one support.
  int32_t node(int32_t support) {
    const int32_t n = model.element(255, 18, {{14, std::vector<double>(2, 0.0)}});
    const int32_t one = 1, code = 0;
    int32_t first = 0, count = 0, st = 0;
    ajopar(&n, &one, &code, &support, &first, &count, &st);
    return n;
  }
  int32_t skin(const std::vector<int32_t>& faces) {
    const int32_t n = static_cast<int32_t>(faces.size());
    int32_t s = 0, st = 0;
    EXPECT_EQ(defski(&n, faces.data(), &s, &st), 0) << st;
    return s;
  }
  // The generator on a node: its status, and the volume it made (0 none).
  int32_t close(int32_t n, int32_t* status) {
    const int32_t id = model.id(n), one = 1;
    int32_t result = -1;
    prxclo(&id, kDescriptor, kIdentity, &one, &result, status);
    if (result == 0) return 0;
    int32_t volume = 0, st = 0;
    giucnz(&result, &volume, &st);
    return volume;
  }
  std::vector<int32_t> faces_of(int32_t volume) {
    int32_t n = 0;
    lecnpa(&volume, &n);
    std::vector<int32_t> list(static_cast<std::size_t>(n));
    if (n > 0) lectp1(&volume, &n, list.data());
    return list;
  }
  bool closed(int32_t volume) {
    int32_t answer = -1, st = 0;
    const int32_t check = 1;
    vorvol(&check, &volume, &answer, &st);
    return answer == 0 && st == 0;
  }

  kov::fx::Model model;
};

// An open box (the cube without its top) closes with one planar face on
// its one border loop; an open tube (the four sides) with one on each of
// its two loops. Each face of a skin is a group of its own, the faces
// built after the skin's.
TEST_F(Closure, OpenSkinsCloseIntoTheCube) {
  const kov::fx::Solid cube = model.cube();
  const auto& f = cube.faces;  // x = 0, x = 1, y = 0, y = 1, z = 0, z = 1
  const struct {
    const char* what;
    std::vector<int32_t> faces;
  } cases[] = {
      {"open box", {f[0], f[1], f[2], f[3], f[4]}},
      {"open tube", {f[0], f[1], f[2], f[3]}},
  };
  for (const auto& c : cases) {
    const int32_t s = skin(c.faces);
    const int32_t n = node(s);
    int32_t status = -1;
    const int32_t volume = close(n, &status);
    ASSERT_EQ(status, 0) << c.what;
    ASSERT_NE(volume, 0) << c.what;
    const std::vector<int32_t> faces = faces_of(volume);
    ASSERT_EQ(faces.size(), 6u) << c.what;
    // The skin's own faces come first and stay the skin's.
    for (std::size_t i = 0; i < c.faces.size(); ++i) EXPECT_EQ(faces[i], c.faces[i]) << c.what << " " << i;
    EXPECT_EQ(group_sizes(model.record(volume, 2)), std::vector<int32_t>(6, 1)) << c.what;
    EXPECT_TRUE(closed(volume)) << c.what;
    // The new faces lie on the planes z = 0 and z = 1 and are bounded by
    // the cube's own edges.
    for (std::size_t i = c.faces.size(); i < faces.size(); ++i) {
      int32_t edges = 0;
      lecnpa(&faces[i], &edges);
      EXPECT_EQ(edges, 4) << c.what;
    }
    int32_t members = 0;
    lectp0(&s, &members);
    EXPECT_EQ(members, static_cast<int32_t>(c.faces.size())) << c.what;
  }
}

// The whole road: the driver generates the closure node of an open box
// into a polyhedral solid, with nothing installed in a kernel routine's
// place. Moving the node's skin into the node's frame is a host
// computation (dpelfn): scripted, a skin of the same faces.
TEST_F(Closure, DriverDefinesTheSolidOfAClosureNode) {
  const kov::fx::Solid cube = model.cube();
  const auto& f = cube.faces;
  const std::vector<int32_t> open = {f[0], f[1], f[2], f[3], f[5]};
  const int32_t n = node(skin(open));
  kov::topo::script("dpelfn", {0, 0, {skin(open)}, {}});
  const int32_t option = -1;
  int32_t solid = 0, status = -1;
  ASSERT_EQ(sogenr(&n, prxcre, &option, &solid, &status), 0) << status;
  EXPECT_EQ(status, 0);
  int32_t type = 0, subtype = 0;
  lectyp(&solid, &type, &subtype);
  EXPECT_EQ(type, 17);
  EXPECT_EQ(kov::topo::scripted_calls(), std::vector<std::string>{"dpelfn"});
}

// A planar support has no inside: a face on a plane, a surface of one flat
// bilinear patch (161, step 35); a face of two loops is refused before (27,
// step 2). A skin whose single border loop does not lie in a plane needs
// side faces the library builds only from a script: unscripted, 3999 at
// step 18, and the working skin, the curve codes' planes and the side
// faces are gone. Nothing is left and the support stays whole.
TEST_F(Closure, RefusedSupportsLeaveNothing) {
  const kov::fx::Solid cube = model.cube();
  const auto& f = cube.faces;
  const int32_t flat = model.surface(
      kov::fx::patchwork_record(1, 1, {kov::fx::flat_patch({0, 0, 0}, {1, 0, 0}, {0, 1, 0})}));
  // A square with a square hole.
  const int32_t plane = model.plane({0, 0, 5}, {1, 0, 0}, {0, 1, 0});
  std::vector<int32_t> loops;
  for (double s : {4.0, 1.0}) {
    const double a = s == 4.0 ? 0.0 : 1.5;
    loops.push_back(model.line({a, a, 5}, {1, 0, 0}, 0, s));
    loops.push_back(model.line({a + s, a, 5}, {0, 1, 0}, 0, s));
    loops.push_back(model.line({a + s, a + s, 5}, {-1, 0, 0}, 0, s));
    loops.push_back(model.line({a, a + s, 5}, {0, -1, 0}, 0, s));
  }
  const int32_t sizes[2] = {4, 4}, total = 8, two = 2;
  int32_t holed = 0, st = 0;
  ASSERT_EQ(prfpln(loops.data(), sizes, &total, &two, &plane, &holed, &st), 0) << st;
  const int32_t corner = skin({f[0], f[2]});
  const struct {
    const char* what;
    int32_t support;
    int32_t status, diagnostic;
  } cases[] = {
      {"planar face", f[4], 161, 161 + 35000},
      {"flat patchwork", flat, 161, 161 + 35000},
      {"face with a hole", holed, 27, 27 + 2000},
      {"skin of a bent border", corner, 3999, 3999 + 18000},
      // A four-sided face on a cylinder: its sides are read from the
      // curves its edges keep in the side's parameters, and the crossing
      // test of the closing contour is handed element numbers where the
      // topology library reads identifiers (27, step 55).
      {"side of a cylinder", model.cylinder().faces[2], 27, 27 + 55000},
  };
  for (const auto& c : cases) {
    const int32_t n = node(c.support);
    kov::test::traces().clear();
    const int32_t before = elements(), tables = kov::test::pool_blocks(1);
    int32_t status = 0;
    EXPECT_EQ(close(n, &status), 0) << c.what;
    EXPECT_EQ(status, c.status) << c.what;
    EXPECT_TRUE(traced(c.diagnostic, "PRXCLO;")) << c.what;
    EXPECT_EQ(elements(), before) << c.what;
    EXPECT_EQ(kov::test::pool_blocks(1), tables) << c.what;
  }
  int32_t members = 0;
  lectp0(&corner, &members);
  EXPECT_EQ(members, 2);
}

}  // namespace

namespace {

// The starting side that the corners' order along their mean line gives:
// corners at t (t, -t, 0) in tag order; the product of the tags of the
// first and the last corner along the line names the side.
TEST(ClosureContours, CornersAlongTheirLineNameTheStartingSide) {
  const struct {
    std::vector<double> t;
    int32_t status, code;
  } cases[] = {
      {{0, 1, 2, 3}, 0, 4},     // tags 1 and 4
      {{0, 3, 1, 2}, 0, 1},     // tags 1 and 2
      {{1, 0, 3, 2}, 0, 2},     // tags 2 and 3
      {{0, 1, 3, 2}, 0, 3},     // tags 1 and 3
      {{0, 1, 2, 3, 4}, 23, 0}, // tags 1 and 5: no side
  };
  for (const auto& c : cases) {
    std::vector<double> corners;
    for (double t : c.t) corners.insert(corners.end(), {t, -t, 0.0});
    std::vector<double> written = corners;
    const double t2 = 1e-6;
    const int32_t m = static_cast<int32_t>(c.t.size());
    int32_t code = -1, status = -1;
    kov::test::traces().clear();
    clotu5(&t2, corners.data(), written.data(), &m, &code, &status);
    EXPECT_EQ(status, c.status) << c.t.size();
    if (c.status == 0) {
      EXPECT_EQ(code, c.code) << c.t[1];
    } else {
      // Under its own trace text, nine characters.
      EXPECT_TRUE(traced(c.status + 2000, "CLOTU5  ;")) << kov::test::trace_dump();
    }
  }
}

// Two sides closed on themselves in one plane: the one inside the other
// takes 6 and the outer 5 (the second's middle point inside the first, or
// the reverse); in two planes they keep their codes; a flat side beside
// them is refused (23, step 4).
TEST(ClosureContours, TwoClosedSidesInOnePlane) {
  auto square = [](double s, double z) {
    std::vector<double> p;
    for (auto [x, y] : std::vector<std::pair<double, double>>{{-s, -s}, {s, -s}, {s, s}, {-s, s}, {-s, -s}})
      p.insert(p.end(), {x, y, z});
    return p;
  };
  const struct {
    const char* what;
    double s1, z1, s2, z2;
    int32_t flat, status;
    std::vector<int32_t> codes;
  } cases[] = {
      {"first outside", 2, 0, 1, 0, 0, 0, {5, 1, 6, 1}},
      {"first inside", 1, 0, 2, 0, 0, 0, {6, 1, 5, 1}},
      {"two planes", 1, 0, 1, 1, 0, 0, {4, 1, 4, 1}},
      {"a flat side", 2, 0, 1, 0, 1, 23, {4, 1, 4, 1}},
  };
  for (const auto& c : cases) {
    std::vector<double> points = square(c.s1, c.z1);
    const std::vector<double> second = square(c.s2, c.z2);
    points.insert(points.end(), second.begin(), second.end());
    const int32_t firsts[4] = {0, 0, 5, 0}, counts[4] = {5, 0, 5, 0}, closed[2] = {1, 3}, two = 2;
    int32_t codes[4] = {4, 1, 4, 1}, status = -1;
    const double t2 = 1e-6;
    kov::test::traces().clear();
    clotu7(&t2, closed, &two, &c.flat, points.data(), firsts, counts, codes, &status);
    EXPECT_EQ(status, c.status) << c.what;
    EXPECT_EQ(std::vector<int32_t>(codes, codes + 4), c.codes) << c.what;
    if (c.flat > 0) {
      EXPECT_TRUE(traced(23 + 4000, "CLOTU7;")) << c.what << kov::test::trace_dump();
    }
  }
  // A side element that names nothing.
  const int32_t nobody = 999999, yes = -1, mode = 0;
  int32_t count = 0, code = 0, status = 0;
  double points[30];
  kov::test::traces().clear();
  clotu6(&nobody, &nobody, &yes, &mode, &count, points, &code, &status);
  EXPECT_EQ(status, 27);
  EXPECT_TRUE(traced(27 + 1000, "CLOTU6;")) << kov::test::trace_dump();
}

class ClosureFaces : public ::testing::Test {
 protected:
  void SetUp() override {
    kov::test::traces().clear();
    model.tolerance_set({1e-6, 1e-6, 1e6, 1e-12, 1e-9});
  }
  kov::fx::Model model;
};

// The sides of a rectangle of four straight curves on its plane: its four
// edges in loop order, present, each collinear (code 3), the corners in
// one plane; the tables are given back.
TEST_F(ClosureFaces, SidesOfAFourEdgedFace) {
  const int32_t box = kov::fx::curve_box(model, {0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}, 2, 3, 4);
  int32_t n = 0;
  lecnpa(&box, &n);
  std::vector<int32_t> faces(static_cast<std::size_t>(n));
  lectp1(&box, &n, faces.data());
  const int32_t face = faces[0], keep = -1;
  int32_t edges = 0;
  lecnpa(&face, &edges);
  ASSERT_EQ(edges, 4);
  const int32_t tables = kov::test::pool_blocks(1);
  int32_t absent[4], codes[4], sides[4], count = 0, closed = 0, cu = 0, cv = 0, skew = 0, status = -1;
  ASSERT_EQ(tesclo(&face, &keep, absent, codes, &closed, &cu, &cv, &skew, sides, &count, &status), 0) << status;
  EXPECT_EQ(count, 4);
  EXPECT_EQ(std::vector<int32_t>(codes, codes + 4), (std::vector<int32_t>{3, 3, 3, 3}));
  for (int k = 0; k < 4; ++k) EXPECT_EQ(absent[k] & 1, 0) << k;
  EXPECT_EQ(skew & 1, 0);
  EXPECT_EQ(closed & 1, 0);
  std::vector<int32_t> loop(4);
  lectp1(&face, &edges, loop.data());
  std::vector<int32_t> found(sides, sides + 4);
  std::sort(found.begin(), found.end());
  std::sort(loop.begin(), loop.end());
  EXPECT_EQ(found, loop);
  EXPECT_EQ(kov::test::pool_blocks(1), tables);

  // The ordering of its edges: four, with their curve and range records;
  // a face without its record is refused (27).
  int32_t curves[4] = {}, ranges[4] = {}, senses[4] = {}, listed = 0, ids[4] = {};
  const int32_t spare = 0;
  lrtraj(&face, &spare, curves, ranges, senses, &listed, ids, &status);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(listed, 4);
  for (int k = 0; k < 4; ++k) {
    EXPECT_NE(curves[k], 0) << k;
    EXPECT_NE(ranges[k], 0) << k;
    EXPECT_EQ(std::abs(senses[k]), 1) << k;
  }
  const int32_t bare = model.element(6);  // a face without its record
  lrtraj(&bare, &spare, curves, ranges, senses, &listed, ids, &status);
  EXPECT_EQ(status, 27);
  EXPECT_TRUE(traced(27, "LRTRAI  "));
}

// The sides of a surface: its four boundary iso-curves as temporary
// curves, each discretised. On a flat patch every side is straight (code
// 3); on the paraboloid z = x^2 + y^2 of 2 x 2 patches the sides are plane
// parabolas whose corners lie in one plane: the first two sides take faces
// of their own, the last two lie in one plane with their corners. Whether
// the surface closes on itself is the library's answer (surclo, scripted:
// no). Unscripted, the tests fail at step 18 and leave no curve.
TEST_F(ClosureFaces, SidesOfASurface) {
  const struct {
    const char* what;
    std::vector<double> record;
    std::vector<int32_t> codes;
  } cases[] = {
      {"flat patch", kov::fx::patchwork_record(1, 1, {kov::fx::flat_patch({0, 0, 0}, {1, 0, 0}, {0, 1, 0})}),
       {3, 3, 3, 3}},
      {"paraboloid", kov::fx::patchwork_record(2, 2, kov::fx::paraboloid_patches(2)), {1, 1, 4, 4}},
  };
  for (const auto& c : cases) {
    const int32_t surface = model.surface(c.record);
    kov::topo::script("surclo", {0, 0, {0}, {}});
    const int32_t keep = -1, elements = static_cast<int32_t>(kov::cdb::table().size());
    int32_t absent[4], codes[4], sides[4], count = 0, closed = 0, cu = 0, cv = 0, skew = 0, status = -1;
    ASSERT_EQ(tesclo(&surface, &keep, absent, codes, &closed, &cu, &cv, &skew, sides, &count, &status), 0)
        << c.what << " " << status;
    EXPECT_EQ(count, 4) << c.what;
    EXPECT_EQ(std::vector<int32_t>(codes, codes + 4), c.codes) << c.what;
    EXPECT_EQ(skew & 1, 0) << c.what;
    EXPECT_EQ(closed & 1, 0) << c.what;
    for (int k = 0; k < 4; ++k) {
      int32_t type = 0, subtype = 0;
      lectyp(&sides[k], &type, &subtype);
      EXPECT_EQ(type, 3) << c.what << " " << k;
    }
    const int32_t made = static_cast<int32_t>(kov::cdb::table().size());
    EXPECT_GT(made, elements) << c.what;
    kov::topo::clear_script();
    EXPECT_EQ(tesclo(&surface, &keep, absent, codes, &closed, &cu, &cv, &skew, sides, &count, &status), 1);
    EXPECT_EQ(status, 3999) << c.what;
    EXPECT_TRUE(traced(3999 + 18000, "TESCLO;")) << c.what;
    EXPECT_EQ(static_cast<int32_t>(kov::cdb::table().size()), made) << c.what;
  }
}

}  // namespace
