// Exact generation of revolution nodes: a profile of line segments turned
// about an axis, its end faces and seam in a partial turn, and the
// refusals that leave nothing behind.
#include <gtest/gtest.h>

#include <array>
#include <set>
#include <cmath>
#include <string>
#include <vector>

#include "cdbtable.h"
#include "kovcdbentity.h"
#include "kovchecking.h"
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
constexpr double kPi = 3.141592653589793, kTwoPi = 6.283185307179586;
const int32_t kDescriptor[4] = {101, 4, 0, 1};

using kov::test::group_sizes;
std::vector<float> box(const double* r) { return kov::test::volume_box(r); }

int32_t temporaries() {
  int32_t n = 0;
  for (const auto& [number, e] : kov::cdb::table()) n += e.temporary ? 1 : 0;
  return n;
}

class Revolution : public ::testing::Test {
 public:
  void SetUp() override {
    kov::test::traces().clear();
    model.tolerance_set({1e-6, 1e-6, 1e6, 1e-12, 1e-9});
  }
  void TearDown() override { EXPECT_EQ(kov::fx::verify(), std::vector<std::string>{}); }

  int32_t elements() const { return static_cast<int32_t>(kov::cdb::table().size()); }

  // A closed polygon of lines through the points of the plane y = 0, (x, z).
  std::vector<int32_t> polygon(const std::vector<std::array<double, 2>>& p, bool close = true) {
    std::vector<int32_t> out;
    const std::size_t n = close ? p.size() : p.size() - 1;
    for (std::size_t i = 0; i < n; ++i) {
      const auto& a = p[i];
      const auto& b = p[(i + 1) % p.size()];
      const double dx = b[0] - a[0], dz = b[1] - a[1], l = std::hypot(dx, dz);
      out.push_back(model.line({a[0], 0, a[1]}, {dx / l, 0, dz / l}, 0.0, l));
    }
    return out;
  }
  // A revolution node of the profile (one contour in the plane y = 0)
  // about the z axis through the angles.
  int32_t node(const std::vector<int32_t>& profile, double a0, double a1) {
    std::vector<double> r(16, 0.0);
    r[5] = 1.0;  // axis direction (0, 0, 1), through the origin
    r[9] = a0;
    r[10] = a1;
    r[12] = 1.0;  // the plane y = 0
    kov::store<int16_t>(r.data(), 15 * 8, 1);
    kov::store<int16_t>(r.data(), 15 * 8 + 2, static_cast<int16_t>(profile.size()));
    const int32_t n = model.element(255, 10, {{14, r}});
    for (int32_t c : profile) {
      const int32_t one = 1, code = 0;
      int32_t first = 0, count = 0, st = 0;
      ajopar(&n, &one, &code, &c, &first, &count, &st);
    }
    return n;
  }
  int32_t create(int32_t n, int32_t* status) {
    int32_t result = -1, auxiliary = -1;
    prxcre(&n, kIdentity, prmvis, &result, &auxiliary, kDescriptor, status);
    return result;
  }

  kov::fx::Model model;
};

// A square profile beside the axis turned through a full turn is a closed
// ring: two planar rings and two cylinders of two halves each, no end face;
// through a half turn each of them once and the two end faces; a triangle
// touching the axis gives a cone and a disc, and over a partial turn its
// ends meet the axis without a seam.
TEST_F(Revolution, ProfilesGiveTheirFacesAndEndFaces) {
  const struct {
    const char* what;
    std::vector<std::array<double, 2>> points;
    double a1;
    std::vector<int32_t> groups;
    std::vector<float> box;
  } cases[] = {
      {"square, full turn", {{1, 0}, {2, 0}, {2, 1}, {1, 1}}, kTwoPi, {6}, {-2, 2, -2, 2, 0, 1}},
      {"square, half turn", {{1, 0}, {2, 0}, {2, 1}, {1, 1}}, kPi, {1, 1, 4}, {-2, 2, 0, 2, 0, 1}},
      {"cone of an open profile, full turn", {{0, 0}, {2, 0}, {0, 1}}, kTwoPi, {3}, {-2, 2, -2, 2, 0, 1}},
      {"cone of an open profile, quarter turn", {{0, 0}, {2, 0}, {0, 1}}, kPi / 2, {1, 1, 2}, {0, 2, 0, 2, 0, 1}},
  };
  for (const auto& c : cases) {
    // A profile that starts on the axis stays open: the axis closes it.
    const int32_t n = node(polygon(c.points, c.points[0][0] != 0.0), 0.0, c.a1);
    const int32_t before = temporaries();
    int32_t status = -1;
    const int32_t volume = create(n, &status);
    ASSERT_EQ(status, 0) << c.what;
    EXPECT_EQ(temporaries(), before) << c.what;
    const double* r = model.record(volume, 2);
    EXPECT_EQ(group_sizes(r), c.groups) << c.what;
    const std::vector<float> b = box(r);
    for (int i = 0; i < 6; ++i) EXPECT_NEAR(b[i], c.box[i], 0.05) << c.what << " box " << i;
    int32_t answer = -1, st = 0;
    const int32_t check = 1;
    vorvol(&check, &volume, &answer, &st);
    EXPECT_EQ(answer, 0) << c.what;
  }
}

// The end faces of a half turn lie on the plane that the model holds on
// their plane, either way round (the first plane there when the model
// holds none: the one made for the first end face); never on the
// temporary profile plane, which the generation erases.
void expect_end_faces_on(Revolution* t, int32_t plane) {
  const int32_t n = t->node(t->polygon({{1, 0}, {2, 0}, {2, 1}, {1, 1}}), 0.0, kPi);
  int32_t status = -1;
  const int32_t volume = t->create(n, &status);
  ASSERT_EQ(status, 0);
  int32_t count = 0;
  lecnpa(&volume, &count);
  std::vector<int32_t> faces(static_cast<std::size_t>(count));
  lectp1(&volume, &count, faces.data());
  int32_t supports[2] = {};
  for (int32_t e = 0; e < 2; ++e) {
    int32_t kind = 0;
    ASSERT_EQ(recfon(&faces[static_cast<std::size_t>(e)], &supports[e], &kind), 0) << e;
    EXPECT_EQ(kind, 4);
    ASSERT_NE(kov::cdb::look(supports[e]), nullptr) << e;
    EXPECT_FALSE(kov::is_true(leltem(&supports[e]))) << e;
  }
  EXPECT_EQ(supports[0], supports[1]);
  if (plane != 0) {
    EXPECT_EQ(supports[0], plane);
  }
  int32_t answer = -1, st = 0;
  const int32_t check = 1;
  vorvol(&check, &volume, &answer, &st);
  EXPECT_EQ(answer, 0);
}

TEST_F(Revolution, EndFacesTakeUpThePlaneOfTheModel) {
  expect_end_faces_on(this, model.plane({5, 0, 5}, {0, 0, 1}, {1, 0, 0}));  // y = 0, normal -y
}

TEST_F(Revolution, EndFacesShareThePlaneMadeForTheFirst) { expect_end_faces_on(this, 0); }

// The whole road through the driver for a full turn.
TEST_F(Revolution, DriverDefinesTheSolidOfARevolutionNode) {
  const int32_t n = node(polygon({{1, 0}, {2, 0}, {2, 1}, {1, 1}}), 0.0, kTwoPi);
  const int32_t option = -1;
  int32_t solid = 0, status = -1;
  ASSERT_EQ(sogenr(&n, prxcre, &option, &solid, &status), 0) << status;
  int32_t type = 0, subtype = 0;
  lectyp(&solid, &type, &subtype);
  EXPECT_EQ(type, 17);
}

// The mass properties of revolved rectangles through the driver: the
// exact integration over their cylinders and planar rings (the seam met at
// both ends of the full turn's cylinders) gives the closed form of the
// ring's volume pi (R^2 - r^2) h, its centre on the axis at mid-height and
// its area; through a half turn with its two end faces.
TEST_F(Revolution, MassPropertiesOfARevolvedRectangleAreItsClosedForm) {
  const struct {
    double r, R, z0, h, turn;
  } cases[] = {{1, 2, 0, 1, kTwoPi}, {0.5, 3, -1, 2.5, kTwoPi}, {1, 2, 0, 1, kPi}};
  for (const auto& k : cases) {
    const int32_t n = node(polygon({{k.r, k.z0}, {k.R, k.z0}, {k.R, k.z0 + k.h}, {k.r, k.z0 + k.h}}), 0.0, k.turn);
    const int32_t option = -1;
    int32_t solid = 0, status = -1;
    ASSERT_EQ(sogenr(&n, prxcre, &option, &solid, &status), 0) << status;
    const int32_t context = 0, id = model.id(solid), tables = kov::test::pool_blocks(1);
    const double value = 1.0;
    ASSERT_EQ(gsdifv(&context, &id, &value, &status), 0) << status << kov::test::trace_dump();
    EXPECT_EQ(status, 0);
    EXPECT_EQ(kov::test::pool_blocks(1), tables + 1);
    const double* r = model.record(solid, 13);
    ASSERT_NE(r, nullptr);
    // A half turn: half of it, its centre off the axis at the half ring's
    // centroid 4 (R^3 - r^3) / (3 pi (R^2 - r^2)), and its two end faces.
    const double half = k.turn < kTwoPi ? 0.5 : 1.0;
    const double volume = half * kPi * (k.R * k.R - k.r * k.r) * k.h;
    const double area = half * (2 * kPi * (k.R * k.R - k.r * k.r) + 2 * kPi * (k.R + k.r) * k.h) +
                        (half < 1 ? 2 * (k.R - k.r) * k.h : 0.0);
    const double y = half < 1 ? 4 * (k.R * k.R * k.R - k.r * k.r * k.r) / (3 * kPi * (k.R * k.R - k.r * k.r)) : 0.0;
    EXPECT_NEAR(r[1], volume, 1e-9 * volume) << k.R;
    EXPECT_NEAR(r[2], 0.0, 1e-9) << k.R;
    EXPECT_NEAR(r[3], y, 1e-9) << k.R;
    EXPECT_NEAR(r[4], k.z0 + k.h / 2, 1e-9) << k.R;
    EXPECT_NEAR(r[11], area, 1e-9 * area) << k.R;
  }
}

// The torus of a circle turned about the axis: volume 2 pi^2 R r^2, area
// 4 pi^2 R r, its centre at the origin; through a half turn half of them,
// the two discs at its ends and the centre off the axis at
// 2 (R^2 + r^2 / 4) / (pi R).
TEST_F(Revolution, MassPropertiesOfATorusAreItsClosedForm) {
  const int32_t profile_plane = model.plane({0, 0, 0}, {1, 0, 0}, {0, 0, 1});
  const double R = 3, r = 1;
  for (double turn : {kTwoPi, kPi}) {
    const int32_t n = node({model.circle(profile_plane, R, 0, r)}, 0.0, turn);
    const int32_t option = -1;
    int32_t solid = 0, status = -1;
    ASSERT_EQ(sogenr(&n, prxcre, &option, &solid, &status), 0) << status;
    const int32_t context = 0, id = model.id(solid), tables = kov::test::pool_blocks(1);
    const double value = 1.0;
    ASSERT_EQ(gsdifv(&context, &id, &value, &status), 0) << status << kov::test::trace_dump();
    EXPECT_EQ(status, 0);
    EXPECT_EQ(kov::test::pool_blocks(1), tables + 1);
    const double* m = model.record(solid, 13);
    ASSERT_NE(m, nullptr);
    const double half = turn < kTwoPi ? 0.5 : 1.0;
    const double volume = half * 2 * kPi * kPi * R * r * r;
    const double area = half * 4 * kPi * kPi * R * r + (half < 1 ? 2 * kPi * r * r : 0.0);
    const double y = half < 1 ? 2 * (R * R + r * r / 4) / (kPi * R) : 0.0;
    EXPECT_NEAR(m[1], volume, 1e-9 * volume) << turn;
    // The centre sums moments of the sixteen patches of both signs: the
    // quadrature keeps it to about 1e-8.
    EXPECT_NEAR(m[2], 0.0, 1e-7) << turn;
    EXPECT_NEAR(m[3], y, 1e-7) << turn;
    EXPECT_NEAR(m[4], 0.0, 1e-7) << turn;
    EXPECT_NEAR(m[11], area, 1e-9 * area) << turn;
  }
}

// Refusals: a range wider than a full turn before anything is taken; an
// open profile whose free end is off the axis at the seam; a segment lying
// on the axis gives no planar face. Nothing is left, no temporary axis or
// plane, no work table.
TEST_F(Revolution, RefusedRevolutionsLeaveNothing) {
  const struct {
    const char* what;
    std::vector<int32_t> profile;
    double a1;
    int32_t status, diagnostic;
  } cases[] = {
      {"wider than a full turn", polygon({{1, 0}, {2, 0}, {2, 1}, {1, 1}}), kTwoPi + 1e-3, 23, 23 + 26000},
      {"open profile off the axis", polygon({{1, 0}, {2, 0}, {2, 1}}, false), kPi, 27, 27 + 10000},
  };
  for (const auto& c : cases) {
    const int32_t n = node(c.profile, 0.0, c.a1);
    kov::test::traces().clear();
    const int32_t before = elements(), tables = kov::test::pool_blocks(1), temporary = temporaries();
    const int32_t id = model.id(n), one = 1;
    int32_t result = -1, status = 0;
    prxvas(&id, kDescriptor, kIdentity, &one, &result, &status);
    EXPECT_EQ(status, c.status) << c.what;
    EXPECT_EQ(result, 0) << c.what;
    EXPECT_TRUE(traced(c.diagnostic, "PRXVAS; ")) << c.what;
    EXPECT_EQ(elements(), before) << c.what;
    EXPECT_EQ(temporaries(), temporary) << c.what;
    EXPECT_EQ(kov::test::pool_blocks(1), tables) << c.what;
  }
}

// One profile segment turned about the z axis: a ring or a disc when it is
// perpendicular to the axis, cylinder or cone faces otherwise; the curve
// output holds the copies at the end angles, then the parallel of the
// segment's start and that of its end (halves in a full turn), -1 where
// an end lies on the axis, whichever way the segment runs.
TEST_F(Revolution, SegmentFacesAndTheirBoundaryCurves) {
  const int32_t axis = model.id(model.line({0, 0, 0}, {0, 0, 1}, -10.0, 10.0)), one = 1, surface = 0;
  const struct {
    const char* what;
    kov::fx::Vec3 a, b;
    int32_t orient;
    double a1;
    int32_t faces;
    // z and radius of the parallels at out[2..5] (radius -1: none, -2: no
    // entry in a partial turn), and whether the copies exist.
    double z[4], radius[4];
    bool copies;
  } cases[] = {
      {"ring, full turn", {1, 0, 0}, {2, 0, 0}, 1, kTwoPi, 1, {0, 0, 0, 0}, {1, 1, 2, 2}, false},
      {"ring walked back, full turn", {1, 0, 0}, {2, 0, 0}, -1, kTwoPi, 1, {0, 0, 0, 0}, {2, 2, 1, 1}, false},
      {"disc, full turn", {0, 0, 0}, {2, 0, 0}, 1, kTwoPi, 1, {0, 0, 0, 0}, {-1, -1, 2, 2}, false},
      {"disc walked back, full turn", {0, 0, 0}, {2, 0, 0}, -1, kTwoPi, 1, {0, 0, 0, 0}, {2, 2, -1, -1}, false},
      {"disc, quarter turn", {0, 0, 0}, {2, 0, 0}, 1, kPi / 2, 1, {0, 0, 0, 0}, {-1, 2, -2, -2}, true},
      {"cylinder, quarter turn", {2, 0, 0}, {2, 0, 1}, 1, kPi / 2, 1, {0, 1, 0, 0}, {2, 2, -2, -2}, true},
      {"cone running against the axis, full turn", {1, 0, 1}, {2, 0, 0}, 1, kTwoPi, 2, {1, 1, 0, 0}, {1, 1, 2, 2},
       true},
  };
  for (const auto& c : cases) {
    const double dx = c.b[0] - c.a[0], dz = c.b[2] - c.a[2], l = std::hypot(dx, dz);
    const int32_t segment = model.id(model.line(c.a, {dx / l, 0, dz / l}, 0.0, l));
    const int32_t full = c.a1 == kTwoPi ? 1 : 0;
    const double angles[2] = {0.0, c.a1};
    int32_t out[6] = {}, count = 0, faces[4] = {}, nf = 0, status = -1;
    ASSERT_EQ(prxvdt(&surface, &full, kIdentity, &one, &segment, &c.orient, &axis, angles, out, &count, faces, &nf,
                     &status),
              0)
        << c.what << " " << status;
    EXPECT_EQ(count, full == 1 ? 6 : 4) << c.what;
    EXPECT_EQ(nf, c.faces) << c.what;
    for (int32_t i = 0; i < 2; ++i) EXPECT_EQ(out[i] > 0, c.copies) << c.what << " copy " << i;
    for (int32_t i = 0; i < (full == 1 ? 4 : 2); ++i) {
      if (c.radius[i] == -1) {
        EXPECT_EQ(out[2 + i], -1) << c.what << " parallel " << i;
        continue;
      }
      int32_t element = 0, st = 0;
      ASSERT_EQ(giucnz(&out[2 + i], &element, &st), 0) << c.what << " parallel " << i;
      double e[6];
      ASSERT_EQ(tmnext(&element, e, &st), 0);
      EXPECT_NEAR(e[2], c.z[i], 1e-9) << c.what << " parallel " << i;
      EXPECT_NEAR(std::hypot(e[0], e[1]), c.radius[i], 1e-9) << c.what << " parallel " << i;
    }
    int32_t st = 0;
    prxeff(faces, &nf, &st);
  }
}

}  // namespace

namespace {

// Profiles of circle arcs: a circle beside the axis turns into a torus
// (four faces in a full turn; two and the two discs at its ends in a half
// turn); a half circle centred on the axis into a sphere of two faces;
// a quarter circle and a radius on the axis into a hemisphere and its
// disc. Each is a closed volume.
TEST_F(Revolution, ArcProfilesGiveSphereAndTorusFaces) {
  const int32_t profile_plane = model.plane({0, 0, 0}, {1, 0, 0}, {0, 0, 1});
  const struct {
    const char* what;
    std::vector<int32_t> profile;
    double a1;
    std::vector<int32_t> groups;
    std::vector<float> box;
  } cases[] = {
      {"torus, full turn", {model.circle(profile_plane, 3, 0, 1)}, kTwoPi, {4}, {-4, 4, -4, 4, -1, 1}},
      {"torus, half turn", {model.circle(profile_plane, 3, 0, 1)}, kPi, {1, 1, 2}, {-4, 4, 0, 4, -1, 1}},
      // The box samples the edges: the two meridians of the sphere's halves
      // lie in the profile plane.
      {"sphere, full turn", {model.circle(profile_plane, 0, 0, 2, -kPi / 2, kPi / 2)}, kTwoPi, {2},
       {-2, 2, 0, 0, -2, 2}},
      {"hemisphere and disc",
       {model.line({0, 0, 0}, {1, 0, 0}, 0.0, 2.0), model.circle(profile_plane, 0, 0, 2, 0, kPi / 2)},
       kTwoPi,
       {3},
       {-2, 2, -2, 2, 0, 2}},
  };
  for (const auto& c : cases) {
    const int32_t n = node(c.profile, 0.0, c.a1);
    const int32_t before = temporaries();
    int32_t status = -1;
    const int32_t volume = create(n, &status);
    ASSERT_EQ(status, 0) << c.what;
    EXPECT_EQ(temporaries(), before) << c.what;
    const double* r = model.record(volume, 2);
    EXPECT_EQ(group_sizes(r), c.groups) << c.what;
    const std::vector<float> b = box(r);
    for (int i = 0; i < 6; ++i) EXPECT_NEAR(b[i], c.box[i], 0.1) << c.what << " box " << i;
    int32_t answer = -1, st = 0;
    const int32_t check = 1;
    vorvol(&check, &volume, &answer, &st);
    EXPECT_EQ(answer, 0) << c.what;
  }
}

// A circle that reaches the axis gives no torus, and a polynomial curve no
// exact face: their general surface of revolution is the topology
// library's computation (prsvas), unscripted here: 3999 at the element's
// step 17, and nothing is left, no temporary axis or plane.
TEST_F(Revolution, GeneralSurfacesOfRevolutionAreAskedOfTheLibrary) {
  const int32_t profile_plane = model.plane({0, 0, 0}, {1, 0, 0}, {0, 0, 1});
  const kov::fx::Arc straight{{1, 1}, {0, 0}, {0, 1}};
  const struct {
    const char* what;
    int32_t element;
  } cases[] = {
      {"circle across the axis", model.circle(profile_plane, 1, 0, 1.5)},
      {"polynomial curve", model.curve(kov::fx::curve_record({straight}), kov::fx::range_record(1, 0.0, 1, 1.0))},
  };
  for (const auto& c : cases) {
    const int32_t n = node({c.element}, 0.0, kTwoPi);
    kov::test::traces().clear();
    kov::topo::clear_script();
    const int32_t before = elements(), temporary = temporaries(), tables = kov::test::pool_blocks(1);
    const int32_t id = model.id(n), one = 1;
    int32_t result = -1, status = 0;
    prxvas(&id, kDescriptor, kIdentity, &one, &result, &status);
    EXPECT_EQ(result, 0) << c.what;
    EXPECT_EQ(status, 3999) << c.what;
    EXPECT_TRUE(traced(3999 + 5000, "PRXVCV; ")) << c.what;
    EXPECT_TRUE(traced(3999 + 17000, "PRXVAS; ")) << c.what;
    EXPECT_EQ(kov::topo::scripted_calls(), std::vector<std::string>{"prsvas"}) << c.what;
    EXPECT_EQ(elements(), before) << c.what;
    EXPECT_EQ(temporaries(), temporary) << c.what;
    EXPECT_EQ(kov::test::pool_blocks(1), tables) << c.what;
  }
  kov::topo::clear_script();
}

// A patchwork surface of revolution about the z axis as the topology
// library would make it (its computation, prsvas, is scripted here): the
// profile polyline (r, z) turned over `angle` in `rows` rows of bilinear
// patches, the first parameter the angle (clockwise when `dir` is -1), the
// second along the profile; its patch blocks (record 45: the lengths of
// each patch's two parallel sides as its seventh and eighth reals), a
// record 3 whose reals 4 to 6 are the axis, and, when `exact`, its
// description of revolution (record 51: axis direction, axis point and
// angle).
struct RevolvedSurface {
  std::vector<double> patchwork, blocks;
};
RevolvedSurface revolved(const std::vector<std::array<double, 2>>& profile, int rows, double angle, double dir) {
  using V = kov::fx::Vec3;
  auto at = [&](std::size_t j, int i) {
    const double t = dir * angle * i / rows;
    return V{profile[j][0] * std::cos(t), profile[j][0] * std::sin(t), profile[j][1]};
  };
  auto bilinear = [](const V& a, const V& b, const V& c, const V& d) {
    kov::fx::Patch p{2, 2, {}, {}, {}};
    std::vector<double>* blocks[3] = {&p.x, &p.y, &p.z};
    for (int q = 0; q < 3; ++q) *blocks[q] = {a[q], b[q] - a[q], c[q] - a[q], d[q] - b[q] - c[q] + a[q]};
    return p;
  };
  auto distance = [](const V& a, const V& b) { return std::hypot(a[0] - b[0], a[1] - b[1], a[2] - b[2]); };
  RevolvedSurface out;
  std::vector<kov::fx::Patch> patches;
  const int columns = static_cast<int>(profile.size()) - 1;
  for (int i = 0; i < rows; ++i)
    for (std::size_t j = 0; j + 1 < profile.size(); ++j) {
      patches.push_back(bilinear(at(j, i), at(j, i + 1), at(j + 1, i), at(j + 1, i + 1)));
      std::vector<double> block(8, 0.0);
      block[6] = distance(at(j, i), at(j, i + 1));
      block[7] = distance(at(j + 1, i), at(j + 1, i + 1));
      out.blocks.insert(out.blocks.end(), block.begin(), block.end());
    }
  out.patchwork = kov::fx::patchwork_record(rows, columns, patches);
  return out;
}

// The faces of a general surface of revolution from the surface the
// library makes for the profile element: a full turn gives two faces, of
// four edges, or of two when both ends of the element lie on the axis (its
// parallels there collapsed: both degeneracy flags); a partial turn one
// face. With the surface's description of revolution its parallels are
// exact circles about the axis, half circles for a full turn. Under a
// mirroring placement the surface of a full turn is turned over first: its
// patches as the library reverses them (wreobi, scripted) and the axis of
// its record 3 negated.
TEST_F(Revolution, GeneralSurfaceOfRevolutionCutIntoItsFaces) {
  const std::vector<std::array<double, 2>> wall = {{1, 0}, {1, 1}}, arc = {{0, -1}, {1, 0}, {0, 1}};
  const double mirror[12] = {1, 0, 0, 0, 1, 0, 0, 0, -1, 0, 0, 0};
  const struct {
    const char* what;
    std::vector<std::array<double, 2>> profile;
    int rows;
    double angle;
    bool exact, mirrored;
    int32_t faces, edges, curves, circles;
    unsigned char g0, g1;
  } cases[] = {
      {"a full turn of a wall", wall, 4, kTwoPi, true, false, 2, 4, 6, 4, 0, 0},
      {"the same without its description: polynomial parallels", wall, 4, kTwoPi, false, false, 2, 4, 6, 0, 0, 0},
      {"a full turn of an arc from the axis to the axis", arc, 4, kTwoPi, true, false, 2, 2, 2, 0, 1, 1},
      {"a half turn of a wall", wall, 2, kPi, true, false, 1, 4, 4, 2, 0, 0},
      {"a half turn of a cone from the axis", {{0, 0}, {1, 1}}, 2, kPi, true, false, 1, 3, 3, 1, 1, 0},
      {"a half turn of an arc from the axis to the axis", arc, 2, kPi, true, false, 1, 2, 2, 0, 1, 1},
      {"a full turn under a mirror", wall, 4, kTwoPi, false, true, 2, 4, 6, 0, 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    kov::test::traces().clear();
    kov::topo::clear_script();
    const RevolvedSurface made = revolved(c.profile, c.rows, c.angle, 1.0);
    std::vector<double> r51(11, 0.0);
    kov::store<int16_t>(r51.data(), 0, 1);
    r51[6] = 1.0;
    r51[10] = c.angle;
    const int32_t surface = c.exact ? model.element(5, 0, {{2, made.patchwork}, {45, made.blocks},
                                                           {3, {0, 0, 0, 0, 0, 1}}, {51, r51}})
                                    : model.element(5, 0, {{2, made.patchwork}, {45, made.blocks},
                                                           {3, {0, 0, 0, 0, 0, 1}}});
    kov::topo::script("prsvas", {0, 0, {model.id(surface)}, {}});
    // Turned over, the surface runs the other way about the axis.
    const RevolvedSurface reversed = revolved(c.profile, c.rows, c.angle, -1.0);
    if (c.mirrored) kov::topo::script("wreobi", {0, 0, {}, reversed.patchwork});
    const int32_t given = 0, full = c.angle == kTwoPi ? 1 : 0, side = 1, mclass = c.mirrored ? 2 : 1, none = 0;
    const double angles[2] = {0.0, c.angle}, equation[4] = {0, 1, 0, 0};
    int32_t curves[8] = {}, nc = -1, faces[4] = {}, nf = -1, status = -1;
    unsigned char g[2] = {9, 9};
    EXPECT_EQ(prfvas(&given, &full, &side, c.mirrored ? mirror : kIdentity, &mclass, &none, &none, angles, equation,
                     curves, &nc, faces, &nf, g, &status),
              0);
    ASSERT_EQ(status, 0) << kov::test::trace_dump();
    EXPECT_EQ(nf, c.faces);
    EXPECT_EQ(nc, c.curves);
    EXPECT_EQ(g[0], c.g0);
    EXPECT_EQ(g[1], c.g1);
    for (int32_t i = 0; i < nf; ++i) {
      int32_t f = 0, st = 0, n = 0;
      ASSERT_EQ(giucnz(&faces[i], &f, &st), 0) << i;
      lectp0(&f, &n);
      EXPECT_EQ(n, c.edges) << i;
    }
    // The parallels (after the meridians): circles of radius 1 about the
    // axis when exact, from the wall's first point.
    int32_t circles = 0;
    for (int32_t i = 0; i < nc; ++i) {
      int32_t e = 0, st = 0, type = 0, sub = 0;
      ASSERT_EQ(giucnz(&curves[i], &e, &st), 0) << i;
      const int32_t g122 = model.geometry(e);
      lectyp(&g122, &type, &sub);
      if (type != 248) continue;
      ++circles;
      double p[6];
      ASSERT_EQ(tmnext(&e, p, &st), 0);
      EXPECT_NEAR(std::hypot(p[0], p[1]), 1.0, 1e-9) << i;
      EXPECT_NEAR(std::hypot(p[3], p[4]), 1.0, 1e-9) << i;
    }
    EXPECT_EQ(circles, c.circles);
    const double* r3 = model.record(surface, 3);
    EXPECT_EQ(r3[5], c.mirrored ? -1.0 : 1.0);
    if (c.mirrored) {
      const double* r2 = model.record(surface, 2);
      EXPECT_TRUE(std::equal(reversed.patchwork.begin(), reversed.patchwork.end(), r2));
      EXPECT_EQ(kov::topo::scripted_calls(), (std::vector<std::string>{"prsvas", "wreobi"}));
    } else {
      EXPECT_EQ(kov::topo::scripted_calls(), std::vector<std::string>{"prsvas"});
    }
  }
  kov::topo::clear_script();
}

// The refusals of the general surface of revolution leave nothing, the
// surface made for the call included: a surface without its patch blocks
// (202 at the face step), a kept surface unknown (27), a surface to turn
// over without its record 3 (202).
TEST_F(Revolution, RefusedGeneralSurfacesOfRevolutionLeaveNothing) {
  const RevolvedSurface made = revolved({{1, 0}, {1, 1}}, 4, kTwoPi, 1.0);
  const double mirror[12] = {1, 0, 0, 0, 1, 0, 0, 0, -1, 0, 0, 0};
  const struct {
    const char* what;
    bool blocks, third, mirrored;
    int32_t given, status, faces_trace, trace;
  } cases[] = {
      {"no patch blocks", false, true, false, 0, 202, 3202, 3202},
      {"an unknown kept surface", true, true, false, 987654, 27, 1027, 3027},
      {"nothing to turn over", true, false, true, 0, 202, 0, 8202},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    kov::test::traces().clear();
    kov::topo::clear_script();
    const int32_t before = elements();
    std::vector<double> third = {0, 0, 0, 0, 0, 1};
    const int32_t surface = c.blocks ? (c.third ? model.element(5, 0, {{2, made.patchwork}, {45, made.blocks}, {3, third}})
                                                : model.element(5, 0, {{2, made.patchwork}, {45, made.blocks}}))
                                     : model.element(5, 0, {{2, made.patchwork}, {3, third}});
    kov::topo::script("prsvas", {0, 0, {model.id(surface)}, {}});
    const int32_t full = 1, side = 1, mclass = c.mirrored ? 2 : 1, none = 0;
    const double angles[2] = {0.0, kTwoPi}, equation[4] = {0, 1, 0, 0};
    int32_t curves[8] = {}, nc = -1, faces[4] = {}, nf = -1, status = -1;
    unsigned char g[2] = {9, 9};
    EXPECT_NE(prfvas(&c.given, &full, &side, c.mirrored ? mirror : kIdentity, &mclass, &none, &none, angles, equation,
                     curves, &nc, faces, &nf, g, &status),
              0);
    EXPECT_EQ(status, c.status) << kov::test::trace_dump();
    EXPECT_EQ(nf, 0);
    EXPECT_EQ(nc, 0);
    if (c.faces_trace != 0) {
      EXPECT_TRUE(traced(c.faces_trace, "PRFVA1; ")) << kov::test::trace_dump();
    }
    EXPECT_TRUE(traced(c.trace, "PRFVAS; ")) << kov::test::trace_dump();
    if (c.given == 0) {
      EXPECT_EQ(elements(), before) << "the surface made for the call goes";
    } else {
      EXPECT_EQ(elements(), before + 1) << "the surface of another call stays";
      int32_t st = 0, e = surface;
      mbueff(&e, &st);
    }
  }
  kov::topo::clear_script();
}

// Through the revolution of a curve: the flags of the general surface's
// parallels collapsed on the axis reach the boundary curves, -1 for both
// parallels of an arc from the axis to the axis.
TEST_F(Revolution, CollapsedParallelsOfAGeneralSurfaceAreNoBoundaryCurves) {
  const RevolvedSurface made = revolved({{0, -1}, {1, 0}, {0, 1}}, 4, kTwoPi, 1.0);
  const int32_t surface = model.element(5, 0, {{2, made.patchwork}, {45, made.blocks}, {3, {0, 0, 0, 0, 0, 1}}});
  kov::topo::clear_script();
  kov::topo::script("prsvas", {0, 0, {model.id(surface)}, {}});
  const kov::fx::Arc bow{{0, 2, -2}, {0, 0, 0}, {-1, 2, 0}};
  const int32_t element = model.id(model.curve(kov::fx::curve_record({bow}), kov::fx::range_record(1, 0.0, 1, 1.0)));
  const int32_t axis = model.id(model.line({0, 0, 0}, {0, 0, 1}, -2.0, 2.0));
  const int32_t given = 0, full = 1, side = 1, mclass = 1, orient = 1;
  const double angles[2] = {0.0, kTwoPi}, equation[4] = {0, 1, 0, 0};
  int32_t out[8] = {}, count = -1, faces[4] = {}, nf = -1, status = -1;
  EXPECT_EQ(prxvcv(&given, &full, &side, kIdentity, &mclass, &element, &orient, &axis, angles, equation, out, &count,
                   faces, &nf, &status),
            0);
  ASSERT_EQ(status, 0) << kov::test::trace_dump();
  EXPECT_EQ(nf, 2);
  EXPECT_EQ(count, 6);
  for (int i = 2; i < 6; ++i) EXPECT_EQ(out[i], -1) << i;
  kov::topo::clear_script();
}

}  // namespace

// Through the creation callback the generator works on a copy of the node
// whose profile curves are placed copies: the copy goes on every path with
// the geometry of its curves. A refused revolution leaves no element, and
// a generated one leaves only its volume and what the volume is made of.
TEST_F(Revolution, CallbackLeavesNoCopyOfTheProfile) {
  const struct {
    const char* what;
    double a1;
    int32_t status;
  } cases[] = {
      {"wider than a full turn", kTwoPi + 1e-3, 23},
      {"half turn", kPi, 0},
      {"full turn", kTwoPi, 0},
  };
  for (const auto& c : cases) {
    const int32_t n = node(polygon({{1, 0}, {2, 0}, {2, 1}, {1, 1}}), 0.0, c.a1);
    std::set<int32_t> before;
    for (const auto& [number, e] : kov::cdb::table()) before.insert(number);
    const int32_t tables = kov::test::pool_blocks(1);
    int32_t status = -1;
    const int32_t volume = create(n, &status);
    EXPECT_EQ(status, c.status) << c.what;
    if (c.status != 0) {
      EXPECT_EQ(volume, 0) << c.what;
      EXPECT_EQ(kov::test::pool_blocks(1), tables) << c.what;
      EXPECT_EQ(static_cast<std::size_t>(elements()), before.size()) << c.what;
      continue;
    }
    // No new curve or curve geometry stands alone: no father, no chain,
    // nothing naming it.
    for (const auto& [number, e] : kov::cdb::table())
      if (!before.count(number) && (e.type == 2 || e.type == 3 || (e.type >= 246 && e.type <= 248))) {
        EXPECT_FALSE(e.fathers.empty() && e.on.empty() && e.chains.empty() && e.named == 0)
            << c.what << ": element " << number << " of type " << e.type;
      }
  }
}
