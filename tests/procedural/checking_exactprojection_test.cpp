// Points projected onto elements in exact form: the faces of a generated
// exact cube through the pair interface, and faces, volumes and patchwork
// surfaces through the general entry.
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <vector>

#include "cdbtable.h"
#include "kov/lxsyscomd.h"
#include "kov/sharedwords.h"
#include "kovcdbentity.h"
#include "kovchecking.h"
#include "kovfixtures.h"
#include "kovgeometry.h"
#include "kovlxgutil.h"
#include "kovlxsystem.h"
#include "kovsolidtree.h"
#include "kovtopology.h"
#include "solid_road_reset.h"

namespace {

using A3 = std::array<double, 3>;

struct ExactProjection : ::testing::Test {
  kov::fx::Model m;
  void SetUp() override {
    m.tolerance_set({1e-6, 1e-6, 1e6, 1e-10});
    kov::topo::clear_script();
  }
  void TearDown() override { EXPECT_TRUE(kov::fx::verify().empty()); }
  // The fixture cube's volume made a polyhedral solid in exact form by the
  // kernel's own generation.
  int32_t exact_cube() {
    kov::test::reset_solid_road();
    const kov::fx::Solid exact = m.cube();
    kov::fx::plane_parameter_curves(m, exact);
    const int32_t volume = kov::fx::curve_volume(m, exact.faces);
    kov::topo::script("ytlkf2", {0, 0, {}, {}});
    const int32_t context = 1, vid = m.id(volume), selector = 1, count = 1;
    int32_t result = -1, status = -1;
    EXPECT_EQ(gcwsvo(&context, &vid, &selector, &count, &result, &status), 0) << status;
    return result;
  }
  static A3 coordinates_of(int32_t entity) {
    int32_t element = 0, st = 0, word = 0, at = 0;
    giucnz(&entity, &element, &st);
    A3 x{};
    EXPECT_EQ(adrpnt(&element, &word, &at), 1);
    std::memcpy(x.data(), kov::shw::record(at), 24);
    return x;
  }
  static A3 vector_of(int32_t entity) {
    int32_t element = 0, st = 0, geometry = 0, frame = 0, limits = 0, length = 0;
    giucnz(&entity, &element, &st);
    A3 x{};
    EXPECT_EQ(adrlne(&element, &geometry, &frame, &limits, &length), 1);
    std::memcpy(x.data(), kov::shw::record(frame), 24);
    return x;
  }
  // gsopob's points, read off its stack and the stack freed.
  std::vector<A3> general(int32_t target, const A3& p, int32_t* status) {
    const int32_t point = m.id(m.point({p[0], p[1], p[2]}));
    const int32_t context = 0;
    int32_t count = -1, stack = 0;
    std::vector<A3> out;
    if (gsopob(&context, &point, &target, &count, &stack, status) != 0) return out;
    for (int32_t k = 1; k <= count; ++k) {
      int32_t entity = 0, st = 0;
      gusrea(&stack, &k, &entity, &st);
      out.push_back(coordinates_of(entity));
    }
    int32_t st = 0;
    gusend(&stack, &st);
    return out;
  }
};

#define EXPECT_A3(a, b)                                                                \
  do {                                                                                 \
    const A3 x_ = (a), y_ = (b);                                                       \
    for (int i_ = 0; i_ < 3; ++i_) EXPECT_NEAR(x_[i_], y_[i_], 1e-12) << #a << " " << i_; \
  } while (0)

TEST_F(ExactProjection, ExactCubeGivesTheFeetOnItsFacesWithTheirNormals) {
  const int32_t solid = exact_cube();
  struct Case {
    A3 point;
    int32_t pairs;
    A3 nearest, normal;
  };
  // Above the top face its foot there and on the bottom, the top last; at
  // the centre one on every face, the nearest (the bottom, 0.1 away) last.
  for (const Case& c : {Case{{0.5, 0.5, 2.0}, 2, {0.5, 0.5, 1.0}, {0, 0, 1}},
                       // A face reached without a path takes its support's
                       // normal: the bottom plane's faces up.
                       Case{{0.5, 0.4, 0.1}, 6, {0.5, 0.4, 0.0}, {0, 0, 1}},
                       Case{{3.0, 3.0, 3.0}, 0, {}, {}}}) {
    SCOPED_TRACE(c.point[0]);
    const int32_t point = m.id(m.point({c.point[0], c.point[1], c.point[2]}));
    const int32_t context = 0;
    int32_t count = -1, stack = 0, status = -1;
    ASSERT_EQ(gsoppz(&context, &point, &solid, &count, &stack, &status), 0) << status;
    ASSERT_EQ(count, c.pairs);
    if (count > 0) {
      int32_t pair[2] = {0, 0};
      lecpil(&stack, &count, pair);
      EXPECT_A3(coordinates_of(pair[0]), c.nearest);
      EXPECT_A3(vector_of(pair[1]), c.normal);
    }
    if (stack != 0) finpil(&stack);
  }
}

TEST_F(ExactProjection, GeneralEntryOntoFacesVolumesAndSurfaces) {
  const kov::fx::Solid cube = m.cube();
  int32_t status = -1;
  // A face keeps the foot that lies on it; one beside it is erased.
  const int32_t top = m.id(cube.faces[0]);
  std::vector<A3> got;
  int32_t face_with_top = -1;
  for (size_t f = 0; f < cube.faces.size(); ++f) {
    got = general(m.id(cube.faces[f]), {0.5, 0.5, 2.0}, &status);
    ASSERT_EQ(status, 0);
    if (!got.empty() && got[0][2] == 1.0) face_with_top = static_cast<int32_t>(f);
  }
  ASSERT_GE(face_with_top, 0);
  (void)top;
  const int32_t points_before = [] {
    int32_t n = 0;
    for (const auto& [k, e] : kov::cdb::table()) n += e.defined && e.type == 1 ? 1 : 0;
    return n;
  }();
  got = general(m.id(cube.faces[face_with_top]), {3.0, 0.5, 2.0}, &status);
  EXPECT_EQ(status, 0);
  EXPECT_TRUE(got.empty());
  int32_t points_after = 0;
  for (const auto& [k, e] : kov::cdb::table()) points_after += e.defined && e.type == 1 ? 1 : 0;
  EXPECT_EQ(points_after, points_before + 1);  // the query point only: the foot off the face went
  // The volume: every face the point's foot falls on, the nearest last.
  got = general(m.id(cube.volume), {0.5, 0.4, 0.1}, &status);
  EXPECT_EQ(status, 0);
  ASSERT_EQ(got.size(), 6u);
  EXPECT_A3(got.back(), (A3{0.5, 0.4, 0.0}));
  // A patchwork: the foot along its normal; none off its border.
  const int32_t surface = m.id(m.surface(kov::fx::patchwork_record(
      1, 2, {kov::fx::flat_patch({0, 0, 0}, {1, 0, 0}, {0, 1, 0}), kov::fx::flat_patch({1, 0, 0}, {1, 0, 0}, {0, 1, 0})})));
  got = general(surface, {1.5, 0.25, 3.0}, &status);
  EXPECT_EQ(status, 0);
  ASSERT_EQ(got.size(), 1u);
  EXPECT_A3(got[0], (A3{1.5, 0.25, 0.0}));
  got = general(surface, {3.0, 0.25, 3.0}, &status);
  EXPECT_EQ(status, 0);
  EXPECT_TRUE(got.empty());
}

TEST_F(ExactProjection, CurvedFacesAreTheHostsAndRefusalsLeaveNothing) {
  // A volume with a face off the planes is a host computation: unscripted
  // the general entry fails (1997, the projection's 3999 as its error
  // word) and leaves no stack.
  const kov::fx::Solid cylinder = m.cylinder();
  const int32_t point = m.id(m.point({0.0, 0.0, 5.0}));
  const int32_t context = 0, target = m.id(cylinder.volume);
  int32_t count = -1, stack = -1, status = 0;
  EXPECT_EQ(gsopob(&context, &point, &target, &count, &stack, &status), 1);
  EXPECT_EQ(status, 1997);
  EXPECT_EQ(count, 0);
  EXPECT_EQ(stack, 0);
  // Scripted, its answer is taken: one foot on the top.
  kov::topo::script("propts", {0, 0, {1, 0, 1, 1}, {0.0, 0.0, 2.0, 0.5, 0.5}});
  std::vector<A3> got = general(target, {0.0, 0.0, 5.0}, &status);
  EXPECT_EQ(status, 0);
  ASSERT_EQ(got.size(), 1u);
  EXPECT_A3(got[0], (A3{0.0, 0.0, 2.0}));
}

}  // namespace
