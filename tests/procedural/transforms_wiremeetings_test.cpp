// A wire entity met with planes, polyhedral solids and exact faces through
// gsoxmb and gsoxmb2: the points made, their order on the result stack,
// the reason codes and the refusals.
#include <gtest/gtest.h>

#include <vector>

#include "cdbtable.h"
#include "kov/gmacer.h"
#include "kovcdbentity.h"
#include "kovfixtures.h"
#include "kovgeometry.h"
#include "kovlxsystem.h"
#include "kovtransforms.h"
#include "toposcript.h"

using kov::fx::Model;
using kov::fx::Vec3;
using kov::fx::verify;

namespace {

struct WireModel : Model {
  WireModel() { tolerance_set({1e-6, 1e-9, 1000.0, 1e-12, 1e-6}); }
};

// The points of a result stack, the newest first, their coordinates read
// back; the stack released.
std::vector<Vec3> popped(int32_t stack) {
  std::vector<Vec3> out;
  for (;;) {
    int32_t entity = 0, empty = 0, status = 0;
    guspop(&stack, &entity, &empty, &status);
    if (empty != 0 || status != 0) break;
    double xyz[3] = {};
    const int32_t context = 0, three = 3;
    girmat(&context, &entity, &three, xyz, &status);
    out.push_back({xyz[0], xyz[1], xyz[2]});
  }
  int32_t st = 0;
  gusend(&stack, &st);
  return out;
}

// The U-shaped prism: arms along y from the base 0 <= y <= 1, x in [0, 1]
// and [2, 3], height 0 <= z <= 1.
int32_t u_prism(Model& m) {
  const std::vector<std::array<double, 2>> u = {{0, 0}, {3, 0}, {3, 2}, {2, 2}, {2, 1}, {1, 1}, {1, 2}, {0, 2}};
  std::vector<Vec3> v;
  for (double z : {0.0, 1.0})
    for (const auto& p : u) v.push_back({p[0], p[1], z});
  std::vector<std::vector<int32_t>> faces;
  faces.push_back({1, 8, 7, 6, 5, 4, 3, 2});        // bottom, seen from below
  faces.push_back({9, 10, 11, 12, 13, 14, 15, 16});  // top
  for (int32_t k = 1; k <= 8; ++k) {
    const int32_t next = k % 8 + 1;
    faces.push_back({k, next, next + 8, k + 8});
  }
  return kov::fx::polyhedron(m, 17, v, faces);
}

TEST(WireMeetings, LineThroughAPolyhedralSolidThreeTimes) {
  WireModel m;
  const int32_t solid = u_prism(m);
  // Along x at y = 1.5 from x = -1 to 2.5: in at 0, out at 1, in at 2.
  const int32_t line = m.line({-1, 1.5, 0.5}, {1, 0, 0}, 0.0, 3.5);
  const int32_t ctx = 0, e1 = m.id(line), e2 = m.id(solid);
  int32_t count = -1, stack = -1, status = -1, reason = -1;
  EXPECT_EQ(gsoxmb2(&ctx, &e1, &e2, &count, &stack, &reason, &status), 0);
  EXPECT_EQ(status, 0);
  ASSERT_EQ(count, 3);
  const std::vector<Vec3> pts = popped(stack);
  ASSERT_EQ(pts.size(), 3u);
  // The block's sides meet the line at x = 3, 2, 1, 0 in that order; the
  // one beyond the line's end gives its place to the last: 0, 2, 1, the
  // first of them newest on the stack.
  const double xs[3] = {0, 2, 1};
  for (int k = 0; k < 3; ++k) {
    EXPECT_NEAR(pts[static_cast<std::size_t>(k)][0], xs[k], 1e-12) << k;
    EXPECT_NEAR(pts[static_cast<std::size_t>(k)][1], 1.5, 1e-12);
  }
  // The whole line: four points, the side at x = 3 (the block's second
  // face) now first and newest.
  const int32_t whole = m.id(m.line({-1, 1.5, 0.5}, {1, 0, 0}, 0.0, 10.0));
  EXPECT_EQ(gsoxmb(&ctx, &whole, &e2, &count, &stack, &status), 0);
  EXPECT_EQ(count, 4);
  EXPECT_NEAR(popped(stack).front()[0], 3.0, 1e-12);
  EXPECT_TRUE(verify().empty());
}

TEST(WireMeetings, LineAndPlaneCasesAndReasons) {
  WireModel m;
  const int32_t ctx = 0;
  const int32_t plane = m.id(m.plane({0, 0, 1}, {1, 0, 0}, {0, 1, 0}));
  struct Case {
    Vec3 point, direction;
    double start, end;
    int32_t count, reason;
  };
  const std::vector<Case> cases = {
      {{0.5, 0.5, 0}, {0, 0, 1}, 0, 2, 1, -1},   // crosses within its limits
      {{0.5, 0.5, 0}, {0, 0, 1}, 0, 0.5, 0, 10}, // the crossing beyond its end: the point goes
      {{0, 0, 0}, {1, 0, 0}, 0, 1, 0, 21},       // parallel
      {{0, 0, 1}, {1, 0, 0}, 0, 1, 0, 11},       // in the plane
  };
  for (const Case& c : cases) {
    const int32_t line = m.id(m.line(c.point, c.direction, c.start, c.end));
    int32_t count = -1, stack = 0, status = -1, reason = -1;
    const int32_t before = static_cast<int32_t>(kov::fx::verify().size());
    EXPECT_EQ(gsoxmb2(&ctx, &line, &plane, &count, &stack, &reason, &status), 0);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(count, c.count) << c.reason;
    if (c.reason >= 0) {
      EXPECT_EQ(reason, c.reason);
    }
    const std::vector<Vec3> pts = popped(stack);
    ASSERT_EQ(static_cast<int32_t>(pts.size()), c.count);
    if (c.count == 1) {
      EXPECT_NEAR(pts[0][2], 1.0, 1e-12);
    }
    EXPECT_EQ(static_cast<int32_t>(kov::fx::verify().size()), before);
  }
}

TEST(WireMeetings, ExactFacesAndRefusals) {
  WireModel m;
  const int32_t ctx = 0;
  const kov::fx::Solid cube = m.cube();
  const int32_t line = m.id(m.line({0.5, 0.5, -1}, {0, 0, 1}, -10, 10));
  const int32_t volume = m.id(cube.faces[0]);
  // The host's meeting with a face: two points, the first newest.
  kov::topo::clear_script();
  kov::topo::script("xelel2", kov::topo::Answer{0, 0, {2, 1, 1}, {0.5, 0.5, 0, 0.5, 0.5, 1, 0.0, 1.0}});
  int32_t count = -1, stack = 0, status = -1;
  EXPECT_EQ(gsoxmb(&ctx, &line, &volume, &count, &stack, &status), 0);
  EXPECT_EQ(status, 0);
  ASSERT_EQ(count, 2);
  const std::vector<Vec3> pts = popped(stack);
  EXPECT_EQ(pts[0][2], 0.0);
  EXPECT_EQ(pts[1][2], 1.0);
  // Unscripted: the meeting fails (1997) and nothing is left.
  kov::topo::clear_script();
  EXPECT_EQ(gsoxmb(&ctx, &line, &volume, &count, &stack, &status), 1);
  EXPECT_EQ(status, 1997);
  EXPECT_EQ(count, 0);

  // A plane as the first entity, a line as the second: 27.
  const int32_t plane = m.id(m.plane({0, 0, 1}, {1, 0, 0}, {0, 1, 0}));
  EXPECT_EQ(gsoxmb(&ctx, &plane, &volume, &count, &stack, &status), 1);
  EXPECT_EQ(status, 27);
  EXPECT_EQ(gsoxmb(&ctx, &line, &line, &count, &stack, &status), 1);
  EXPECT_EQ(status, 27);

  // A reference to a polyhedral solid: the host keeps no placement context,
  // so the call fails with the error word 256, and a status that says it
  // failed (not 0).
  const int32_t cube17 = kov::fx::polyhedral_cube(m);
  const int32_t ref = m.element(244, 17);
  ASSERT_TRUE(kov::cdb::set_reference(ref, cube17));
  const int32_t ref_id = m.id(ref);
  EXPECT_EQ(gsoxmb(&ctx, &line, &ref_id, &count, &stack, &status), 1);
  EXPECT_EQ(status, 1997);
  EXPECT_EQ(kov::gm::get(kov::gm::kErrorWord), 256);
  EXPECT_EQ(count, 0);
  EXPECT_TRUE(verify().empty());
}

}  // namespace
