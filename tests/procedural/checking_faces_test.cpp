// Mass properties of exact faces: planar faces with and without holes and a
// cylindrical face on a polynomial patchwork, against closed forms; the
// failures of the loop walk.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>

#include "cdbtable.h"
#include "kovcdbentity.h"
#include "kov/legacy.h"
#include "kovchecking.h"
#include "kovlxsystem.h"
#include "kovfixtures.h"
#include "poolcount.h"

namespace {

using kov::fx::Vec3;
constexpr double kPi = 3.14159265358979323846;

struct Faces : ::testing::Test {
  kov::fx::Model m;
  void SetUp() override { m.tolerance_set({1e-6, 1e-6, 1e6, 1e-10, 0, 0, 0, 0, 0, 0, 0, 1e-12}); }
  void TearDown() override { EXPECT_TRUE(kov::fx::verify().empty()); }

  // A straight edge on a support from (u0, v0) to (u1, v1) of patch (i, j).
  int32_t segment(int32_t support, double u0, double v0, double u1, double v1, int i = 1, int j = 1) {
    return m.face_curve(support, kov::fx::face_curve_record({{i, j, {u0, u1 - u0}, {v0, v1 - v0}}}),
                        kov::fx::range_record(1, 0.0, 1, 1.0));
  }
  // The edges of a polygon of a plane, in order.
  std::vector<int32_t> polygon(int32_t plane, const std::vector<std::array<double, 2>>& p) {
    std::vector<int32_t> e;
    for (std::size_t k = 0; k < p.size(); ++k) {
      const auto& a = p[k];
      const auto& b = p[(k + 1) % p.size()];
      e.push_back(segment(plane, a[0], a[1], b[0], b[1]));
    }
    return e;
  }
  // The circle at height v of a cylinder patchwork (one arc a patch).
  int32_t circle(int32_t s, double v) {
    return m.face_curve(s,
                        kov::fx::face_curve_record({{1, 1, {0, 1}, {v, 0}}, {2, 1, {0, 1}, {v, 0}},
                                                    {3, 1, {0, 1}, {v, 0}}, {4, 1, {0, 1}, {v, 0}}}),
                        kov::fx::range_record(1, 0.0, 4, 1.0));
  }
  // A face (its own type, not one of the topology library's) of these loops.
  int32_t face(const std::vector<std::vector<int32_t>>& loops) {
    std::vector<int16_t> counts = {static_cast<int16_t>(loops.size())};
    std::vector<int32_t> sons, codes;
    for (const auto& l : loops) {
      counts.push_back(static_cast<int16_t>(l.size()));
      for (int32_t e : l) sons.push_back(e), codes.push_back(61);
    }
    std::vector<double> rec((counts.size() + 3) / 4, 0.0);
    std::memcpy(rec.data(), counts.data(), 2 * counts.size());
    int32_t f = 0, status = 0, zero = 0, none = 0, type = 6, n = static_cast<int32_t>(sons.size());
    EXPECT_EQ(defele(&zero, &type, &zero, &n, codes.data(), sons.data(), &zero, &zero, &none, &zero, nullptr, &f,
                     &status), 0);
    int32_t kind = 2, len = static_cast<int32_t>(rec.size()), address = 0, err = 0;
    EXPECT_EQ(ajodes(&f, &kind, &len, rec.data(), &zero, &address, &err), 0);
    int32_t support = 0, what = 0;
    EXPECT_EQ(recfon(&sons[0], &support, &what), 0);
    EXPECT_TRUE(kov::cdb::set_support(f, support));
    return f;
  }
  std::vector<double> record(int32_t f, int32_t n) {
    std::vector<double> r(static_cast<std::size_t>(n) + 14, -1.0);
    int32_t nn = 0, status = -1;
    const double value = 2.5;
    const int before = kov::test::pool_blocks(1);
    EXPECT_EQ(ansfak(&f, &nn, &value, r.data(), &status), 0);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(nn, n);
    EXPECT_EQ(kov::test::pool_blocks(1), before);
    return r;
  }
};

TEST_F(Faces, SquareInAPlane) {
  // The square [0, 2]^2 of the plane z = 3 (origin (1, 2, 3)).
  const int32_t plane = m.plane({1, 2, 3}, {1, 0, 0}, {0, 1, 0});
  const int32_t f = face({polygon(plane, {{0, 0}, {2, 0}, {2, 2}, {0, 2}})});
  const std::vector<double> r = record(f, 1);
  const double a = 4.0, s2 = 4.0;
  const double want[15] = {0, a, 2, 3, 3, a * s2 / 12, a * s2 / 12, a * s2 / 6, 0, 0, 0, 0, a, 2.5, 0};
  for (int i = 1; i < 15; ++i) EXPECT_NEAR(r[static_cast<std::size_t>(i)], want[i], 1e-9) << "word " << i + 1;
  EXPECT_EQ(kov::load<int16_t>(r.data(), 0), 1);
  // Walked the other way round, the same record.
  const int32_t g = face({polygon(plane, {{0, 0}, {0, 2}, {2, 2}, {2, 0}})});
  const std::vector<double> q = record(g, 1);
  for (int i = 1; i < 15; ++i) EXPECT_NEAR(q[static_cast<std::size_t>(i)], want[i], 1e-9) << "word " << i + 1;
  double area = 0.0;
  int32_t status = -1;
  EXPECT_EQ(airfac(&f, &area, &status), 0);
  EXPECT_NEAR(area, 4.0, 1e-9);
}

TEST_F(Faces, TiltedPlaneWithHoleLargestLoopIsOuter) {
  // A tilted plane: u along (0.6, 0.8, 0), v along z. The hole comes first:
  // the larger loop is still the outer one.
  const int32_t plane = m.plane({0, 0, 0}, {0.6, 0.8, 0}, {0, 0, 1});
  const std::vector<int32_t> hole = polygon(plane, {{1, 1}, {1, 2}, {2, 2}, {2, 1}});
  const std::vector<int32_t> outer = polygon(plane, {{0, 0}, {4, 0}, {4, 4}, {0, 4}});
  const int32_t f = face({hole, outer});
  const std::vector<double> r = record(f, 2);
  EXPECT_EQ(kov::load<int16_t>(r.data(), 0), 2);
  EXPECT_NEAR(r[1], 15.0, 1e-9);
  const double c = (16 * 2.0 - 1.5) / 15;  // centre in (u, v)
  EXPECT_NEAR(r[2], 0.6 * c, 1e-9);
  EXPECT_NEAR(r[3], 0.8 * c, 1e-9);
  EXPECT_NEAR(r[4], c, 1e-9);
  EXPECT_NEAR(r[12], 1.0, 1e-9);
  EXPECT_NEAR(r[13], 16.0, 1e-9);
  EXPECT_EQ(r[14], 2.5);
  double area = 0.0;
  int32_t status = -1;
  EXPECT_EQ(airfac(&f, &area, &status), 0);
  EXPECT_NEAR(area, 15.0, 1e-9);
}

TEST_F(Faces, ALoopOfALaterTypeTakesTheDirectionOfTheLoopBefore) {
  // The direction of the last loop integrated is kept: a support of a type
  // from 26 to 29 takes it, also when that loop lay on a plane (direction
  // 1). The direction the bands ran in is left in the work area.
  auto flat = [&](int16_t type) {
    kov::fx::Patch p{2, 2, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 0}};
    std::vector<double> rec = kov::fx::patchwork_record(1, 1, {p});
    kov::store<int16_t>(rec.data(), 4, type);
    return m.surface(rec);
  };
  auto square_on = [&](int32_t support) {
    return face({{segment(support, 0, 0, 1, 0), segment(support, 1, 0, 1, 1), segment(support, 1, 1, 0, 1),
                  segment(support, 0, 1, 0, 0)}});
  };
  auto direction = [] { return kov::load<int32_t>(utili2, 608); };
  const int32_t low = square_on(flat(5)), later = square_on(flat(27));
  const int32_t plane = m.plane({0, 0, 0}, {1, 0, 0}, {0, 1, 0});
  const int32_t on_plane = face({polygon(plane, {{0, 0}, {1, 0}, {1, 1}, {0, 1}})});
  struct Step {
    int32_t face, direction;
  };
  const Step steps[] = {{low, 2}, {later, 2}, {on_plane, 1}, {later, 1}};
  for (const Step& st : steps) {
    EXPECT_NEAR(record(st.face, 1)[1], 1.0, 1e-9);
    EXPECT_EQ(direction(), st.direction) << st.face;
  }
}

TEST_F(Faces, CylindricalFaceAgainstClosedForms) {
  const double rad = 1.5, h = 2.0;
  const int32_t s = m.surface(kov::fx::cylinder_patchwork(rad, h, 21));
  // Bottom and top circles (one arc a patch), the seam at both of its ends.
  const int32_t bottom = circle(s, 0.0), top = circle(s, 1.0);
  const int32_t seam_end = segment(s, 1, 0, 1, 1, 4, 1), seam_start = segment(s, 0, 0, 0, 1, 1, 1);
  const int32_t f = face({{bottom, seam_end, top, seam_start}});
  const std::vector<double> r = record(f, 1);
  const double a = 2 * kPi * rad * h;
  EXPECT_NEAR(r[1], a, 1e-9 * a);
  for (int c = 0; c < 2; ++c) EXPECT_NEAR(r[static_cast<std::size_t>(2 + c)], 0.0, 1e-9);
  EXPECT_NEAR(r[4], h / 2, 1e-9);
  const double ixx = a * (rad * rad / 2 + h * h / 12), izz = a * rad * rad;
  EXPECT_NEAR(r[5], ixx, 1e-8 * ixx);
  EXPECT_NEAR(r[6], ixx, 1e-8 * ixx);
  EXPECT_NEAR(r[7], izz, 1e-8 * izz);
  for (int k = 8; k < 11; ++k) EXPECT_NEAR(r[static_cast<std::size_t>(k)], 0.0, 1e-8) << "product " << k - 7;
  std::printf("cylindrical face: area error %.3g, Ixx error %.3g, Izz error %.3g\n", r[1] - a, r[5] - ixx,
              r[7] - izz);
}

TEST_F(Faces, WrapCounterAndNormals) {
  const int32_t s = m.surface(kov::fx::cylinder_patchwork(1.0, 2.0, 9));
  const int32_t bottom = circle(s, 0.0), top = circle(s, 1.0);
  const std::vector<int32_t> loop = {bottom, segment(s, 1, 0, 1, 1, 4, 1), top, segment(s, 0, 0, 0, 1, 1, 1)};
  const int32_t f = face({loop});
  const int32_t count = 4, u = 1, patches = 4, first = 1, second = 2, last = 4;
  unsigned char flag = 0;
  // The 9-term series miss the circle's start by about 1e-3, so the loop
  // runs along the bottom (the seam end meets its end exactly), passes the
  // seam at the end of its last piece and comes back along the top: the
  // count is highest from the bottom's last piece to the top's first.
  EXPECT_EQ(limfo2(loop.data(), &count, &bottom, &last, &u, &patches, &flag), 0);
  EXPECT_NE(flag, 0);
  EXPECT_EQ(limfo2(loop.data(), &count, &bottom, &first, &u, &patches, &flag), 0);
  EXPECT_EQ(flag, 0);
  EXPECT_EQ(limfo2(loop.data(), &count, &top, &second, &u, &patches, &flag), 0);
  EXPECT_EQ(flag, 0);
  EXPECT_EQ(limfo1(&f, &bottom, &last, &u, &patches, &flag), 0);
  EXPECT_NE(flag, 0);
  // More edges than the counter's list holds.
  std::vector<int32_t> long_loop(34, bottom);
  const int32_t many = 34;
  EXPECT_EQ(limfo2(long_loop.data(), &many, &bottom, &first, &u, &patches, &flag), 1);

  // Normals of a planar face: its plane's, as often as asked.
  const int32_t plane = m.plane({0, 0, 0}, {0, 1, 0}, {1, 0, 0});
  const int32_t g = face({polygon(plane, {{0, 0}, {1, 0}, {1, 1}})});
  const int32_t zero = 0, three = 3, ints[3] = {1, 1, 1};
  const double reals[3] = {0.1, 0.2, 0.3};
  double normals[9];
  int32_t status = -1;
  ASSERT_EQ(tonief(&g, &zero, &three, ints, ints, reals, reals, normals, &status), 0);
  for (int k = 0; k < 3; ++k) {
    EXPECT_DOUBLE_EQ(normals[3 * k], 0.0);
    EXPECT_DOUBLE_EQ(normals[3 * k + 1], 0.0);
    EXPECT_DOUBLE_EQ(normals[3 * k + 2], -1.0);
  }
  const int32_t one = 1;
  EXPECT_EQ(tonief(&g, &one, &three, ints, ints, reals, reals, normals, &status), 1);
  EXPECT_EQ(status, 3999);
}

TEST_F(Faces, NormalsAlongAPath) {
  // The box's first face lies on a plane of normal -z; reached from the
  // volume (depth 1) or from an element holding the volume (depth 2), its
  // normals follow its orientation in the volume.
  const int32_t box = kov::fx::curve_box(m, {0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}, 1, 1, 1);
  const int32_t holder = m.tree(20, 0, {kov::fx::Son{box, 1}});
  int32_t first = 0;
  const int32_t position = 1;
  ASSERT_EQ(lecpa2(&box, &position, &first), 0);
  const int32_t two = 2, three = 3, ints[2] = {1, 1};
  const double reals[2] = {0.5, 0.5};
  double normals[6];
  int32_t status = -1;
  struct Case {
    int32_t element, depth;
    int16_t orientation;
    double z;
  };
  const Case cases[] = {{first, 0, 1, -1.0}, {box, 1, 1, -1.0}, {holder, 2, 1, -1.0},
                        {box, 1, -1, 1.0},   {holder, 2, -1, 1.0}, {first, 0, -1, -1.0}};
  for (const Case& c : cases) {
    // The orientation word follows the loop count and the edge count.
    kov::store<int16_t>(m.record(first, 2), 4, c.orientation);
    for (double& w : normals) w = 7.0;
    ASSERT_EQ(tonief(&c.element, &c.depth, &two, ints, ints, reals, reals, normals, &status), 0) << c.depth;
    EXPECT_EQ(status, 0);
    for (int k = 0; k < 2; ++k) {
      EXPECT_DOUBLE_EQ(normals[3 * k], 0.0);
      EXPECT_DOUBLE_EQ(normals[3 * k + 2], c.z) << "depth " << c.depth << " orientation " << c.orientation;
    }
  }
  // A path that ends at an edge, or breaks before its depth.
  EXPECT_EQ(tonief(&holder, &three, &two, ints, ints, reals, reals, normals, &status), 1);
  EXPECT_EQ(status, 27);
  const int32_t bare = m.element(20), one = 1;
  EXPECT_EQ(tonief(&bare, &one, &two, ints, ints, reals, reals, normals, &status), 1);
  EXPECT_EQ(status, 27);
}

TEST_F(Faces, ContourMeasures) {
  auto stack_of = [](std::initializer_list<int32_t> elements) {
    const int32_t four = 4;
    int32_t handle = 0, position = 0;
    EXPECT_EQ(inipil(&four, &handle), 0);
    for (int32_t e : elements) EXPECT_EQ(empile(&handle, &e, &position), 0);
    return handle;
  };
  double centre[3], area = 0, length = 0;
  int32_t status = -1;
  // One segment: its length and middle.
  const int32_t a = m.line({1, 0, 0}, {0, 1, 0}, 0.0, 2.0);
  int32_t h = stack_of({a});
  EXPECT_EQ(sobinf(&h, centre, &area, &length, &status), kov::kFalse);
  EXPECT_EQ(status, 0);
  EXPECT_NEAR(length, 2.0, 1e-12);
  EXPECT_EQ(area, -1.0);
  EXPECT_NEAR(centre[0], 1.0, 1e-12);
  EXPECT_NEAR(centre[1], 1.0, 1e-12);
  finpil(&h);
  // Two segments that follow one another; two that do not.
  const int32_t b = m.line({1, 2, 0}, {1, 0, 0}, 0.0, 3.0);
  h = stack_of({a, b});
  EXPECT_EQ(sobinf(&h, centre, &area, &length, &status), kov::kFalse);
  EXPECT_NEAR(length, 5.0, 1e-12);
  finpil(&h);
  // A segment followed by a polynomial curve: the lengths of both.
  const int32_t p = m.curve(kov::fx::curve_record({kov::fx::Arc{{1, 3}, {2, 0}, {0, 0}}}),
                            kov::fx::range_record(1, 0.0, 1, 1.0));
  h = stack_of({a, p});
  EXPECT_EQ(sobinf(&h, centre, &area, &length, &status), kov::kFalse);
  EXPECT_NEAR(length, 5.0, 1e-9);
  EXPECT_NEAR(centre[0], 1.75, 1e-12);
  finpil(&h);
  // A quarter circle: measured through its polynomial form.
  const int32_t xy = m.plane({0, 0, 0}, {1, 0, 0}, {0, 1, 0});
  const int32_t quarter = m.circle(xy, 0.0, 0.0, 2.0, 0.0, M_PI / 2);
  h = stack_of({quarter});
  EXPECT_EQ(sobinf(&h, centre, &area, &length, &status), kov::kFalse) << status;
  EXPECT_NEAR(length, M_PI, 1e-9);
  EXPECT_NEAR(centre[0], 1.0, 1e-12);
  EXPECT_NEAR(centre[1], 1.0, 1e-12);
  finpil(&h);
  const int32_t c = m.line({9, 9, 9}, {1, 0, 0}, 0.0, 1.0);
  h = stack_of({a, c});
  EXPECT_EQ(sobinf(&h, centre, &area, &length, &status), kov::kTrue);
  EXPECT_EQ(status, 27);
  finpil(&h);
  // Two faces: their areas summed.
  const int32_t plane = m.plane({0, 0, 0}, {1, 0, 0}, {0, 1, 0});
  const int32_t f = face({polygon(plane, {{0, 0}, {2, 0}, {2, 1}, {0, 1}})});
  const int32_t g = face({polygon(plane, {{0, 0}, {1, 0}, {0, 1}})});
  h = stack_of({f, g});
  EXPECT_EQ(sobinf(&h, centre, &area, &length, &status), kov::kFalse);
  EXPECT_NEAR(area, 2.5, 1e-9);
  EXPECT_EQ(length, -1.0);
  EXPECT_EQ(centre[0], 0.0);
  finpil(&h);
}

TEST_F(Faces, InterfaceRoutineKeepsTheFaceRecord) {
  const int32_t plane = m.plane({0, 0, 0}, {1, 0, 0}, {0, 0, 1});
  const int32_t f = face({polygon(plane, {{0, 0}, {3, 0}, {3, 1}, {0, 1}})});
  const int32_t context = 0, id = m.id(f);
  const double value = 4.0;
  int32_t status = -1;
  const int before = kov::test::pool_blocks(1);
  ASSERT_EQ(gsdifv(&context, &id, &value, &status), 0);
  EXPECT_EQ(status, 0);
  const double* r = m.record(f, 13);
  ASSERT_NE(r, nullptr);
  EXPECT_NEAR(r[1], 3.0, 1e-9);
  EXPECT_NEAR(r[2], 1.5, 1e-9);
  EXPECT_NEAR(r[4], 0.5, 1e-9);
  EXPECT_NEAR(r[12], 3.0, 1e-9);
  EXPECT_EQ(r[13], 4.0);
  EXPECT_EQ(kov::test::pool_blocks(1) - before, 1);  // the new record only
}

TEST_F(Faces, RefusedLoopsAndFaces) {
  const int32_t plane = m.plane({0, 0, 0}, {1, 0, 0}, {0, 1, 0});
  int32_t n = 0, status = 0;
  const double value = 0.0;
  double r[20];
  // Edges that do not meet.
  const int32_t open = face({{segment(plane, 0, 0, 1, 0), segment(plane, 2, 0, 2, 1), segment(plane, 0, 1, 0, 0)}});
  EXPECT_EQ(ansfak(&open, &n, &value, r, &status), 1);
  EXPECT_EQ(status, 37);
  // No record 2: 142 for the record, 202 for the area.
  const int32_t bare = m.element(6);
  n = 0;
  EXPECT_EQ(ansfac(&bare, &n, &value, r, &status), 1);
  EXPECT_EQ(status, 142);
  double area = 1.0;
  EXPECT_EQ(airfac(&bare, &area, &status), 1);
  EXPECT_EQ(status, 202);
  // A face without area (a loop there and back).
  const int32_t flat = face({{segment(plane, 0, 0, 1, 0), segment(plane, 1, 0, 0, 0)}});
  n = 0;
  EXPECT_EQ(ansfak(&flat, &n, &value, r, &status), 1);
  EXPECT_EQ(status, 142);
  // More loops asked for than the record holds.
  const int32_t sq = face({polygon(plane, {{0, 0}, {1, 0}, {1, 1}, {0, 1}})});
  n = 9;
  EXPECT_EQ(ansfak(&sq, &n, &value, r, &status), 1);
  EXPECT_EQ(status, 142);
}

}  // namespace
