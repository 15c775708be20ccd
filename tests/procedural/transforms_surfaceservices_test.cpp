// Simpler forms and second descriptions of surfaces through the exported
// interface routines, on elements built with the fixture API.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <tuple>
#include <vector>

#include "cdbtable.h"
#include "kov/gmacer.h"
#include "kovcdbentity.h"
#include "kovfixtures.h"
#include "kov/sharedwords.h"
#include "kovlxgutil_frames.h"
#include "kovtransforms.h"
#define KOV_TRACEHOOK_READER
#include "tracehook.h"

using kov::fx::Model;
using kov::fx::verify;

namespace {

std::vector<int32_t> int_params() {
  std::vector<int32_t> p;
  for (int k = 0; k < kov::gm::get(kov::gm::kIntCount); ++k) p.push_back(kov::gm::get(kov::gm::kIntFirst + k));
  return p;
}

TEST(SurfaceServices, TypesAndWorkspaceAreCheckedBeforeTheAnalysis) {
  Model m;
  const int32_t context = 0, zero = 0;
  const int32_t spline = m.element(47, 2, {{2, {0, 0, 0, 0}}});
  const int32_t point = m.point({1, 2, 3});
  const std::vector<double> before = std::vector<double>(m.record(spline, 2), m.record(spline, 2) + 4);
  struct Case {
    const char* name;
    int32_t element;
    int32_t option;
    int32_t result, status, answer;
    std::vector<int32_t> params;
  };
  const int32_t sid = m.id(spline), pid = m.id(point);
  const Case cases[] = {
      {"a rational spline surface, option 0: answer 0, unchanged", spline, 0, 0, 0, 0, {}},
      {"a rational spline surface cannot be rewritten", spline, 1, 1, 4600, 0, {sid, 47, 2}},
      {"a point is no surface", point, 0, 1, 27, 0, {pid, 1, 0}},
  };
  for (const Case& c : cases) {
    const int32_t entity = m.id(c.element);
    int32_t answer = -1, status = -1;
    EXPECT_EQ(gssbsf(&context, &entity, &c.option, &answer, &status), c.result) << c.name;
    EXPECT_EQ(status, c.status) << c.name;
    EXPECT_EQ(answer, c.answer) << c.name;
    if (!c.params.empty()) {
      EXPECT_EQ(int_params(), c.params) << c.name;
    }
  }
  EXPECT_EQ(std::vector<double>(m.record(spline, 2), m.record(spline, 2) + 4), before);
  // gsspro takes surfaces of type 5 only.
  int32_t status = -1;
  EXPECT_EQ(gsspro(&context, &sid, &status), 1);
  EXPECT_EQ(status, 27);
  EXPECT_EQ(int_params(), (std::vector<int32_t>{sid, 47, 2}));
  // A workspace in state 2, or refusing changes, stops both first.
  for (const auto& [state, refused, code] : {std::tuple{2, 0, 2001}, std::tuple{0, 1, 2002}}) {
    kov::cdb::context().workspace_state = state;
    kov::cdb::context().workspace_answer = refused;
    int32_t answer = -1;
    EXPECT_EQ(gssbsf(&context, &sid, &zero, &answer, &status), 1);
    EXPECT_EQ(status, code);
    EXPECT_EQ(gsspro(&context, &sid, &status), 1);
    EXPECT_EQ(status, code);
  }
  kov::cdb::context().workspace_state = 0;
  kov::cdb::context().workspace_answer = 0;
  EXPECT_TRUE(verify().empty());
}

TEST(SurfaceServices, ASurfaceGoesToTheHostsAnalysis) {
  Model m;
  const int32_t context = 0, one = 1;
  const int32_t plane_patch =
      m.surface(kov::fx::patchwork_record(1, 1, {kov::fx::Patch{2, 2, {0, 1, 0, 1}, {0, 0, 1, 1}, {0, 0, 0, 0}}}));
  const int32_t entity = m.id(plane_patch);
  int32_t answer = -1, status = -1;
  kov::test::traces().clear();
  EXPECT_EQ(gssbsf(&context, &entity, &one, &answer, &status), 1);
  EXPECT_EQ(status, 1997);
  EXPECT_EQ(kov::gm::get(kov::gm::kErrorWord), 3999);
  EXPECT_TRUE(kov::test::traced(3999, "SRPO751 "));
  EXPECT_EQ(answer, 0);
  EXPECT_EQ(gsspro(&context, &entity, &status), 1);
  EXPECT_EQ(status, 1997);
  // A surface element without its geometry record: its size is refused, 27.
  const int32_t bare = m.element(5);
  const int32_t bare_id = m.id(bare);
  EXPECT_EQ(gssbsf(&context, &bare_id, &one, &answer, &status), 1);
  EXPECT_EQ(status, 27);
  EXPECT_TRUE(verify().empty());
}

// ------------------------------------------------- forms of surfaces

constexpr double kPi = 3.141592653589793, kDeg = 57.295779513082316;

// An analytic description (record 51): the header word with the code in
// its first 16-bit half, then the reals R1, R2, ...
std::vector<double> analytic(int16_t code, std::vector<double> reals) {
  double header = 0.0;
  std::memcpy(&header, &code, sizeof code);
  reals.insert(reals.begin(), header);
  return reals;
}

struct Form {
  int32_t result = -1, kind = -1, sub = -1, status = -1;
  std::vector<double> axis = std::vector<double>(3), d = std::vector<double>(10);
};

Form form_of(int entry, int32_t surface) {
  Form f;
  const int32_t context = 0;
  auto* call = entry == 0 ? gstisf : entry == 1 ? gstisf2 : gstisf3;
  f.result = call(&context, &surface, &f.kind, &f.sub, f.axis.data(), f.d.data(), &f.status);
  return f;
}

void expect_near(const std::vector<double>& got, const std::vector<double>& want, const char* what) {
  ASSERT_EQ(got.size(), want.size()) << what;
  for (std::size_t k = 0; k < want.size(); ++k) EXPECT_NEAR(got[k], want[k], 1e-12) << what << " [" << k << "]";
}

TEST(SurfaceForms, AnAnalyticDescriptionGivesItsKindAxisAndDescription) {
  const double r2 = std::sqrt(2.0);
  // Code 11: centre P, axis z, the circle's centre C at (3, 0, 1) off the
  // axis, radius 2; the angle from -W to E about X = W x axis.
  const double w[3] = {1, 0, 0}, x[3] = {0, -1, 0}, e[3] = {1, 0, 1};
  const double uv[3] = {-w[1] * e[2] + w[2] * e[1], -w[2] * e[0] + w[0] * e[2], -w[0] * e[1] + w[1] * e[0]};
  const double alpha = std::atan2((uv[0] * x[0] + uv[1] * x[1] + uv[2] * x[2]) / r2, -e[0] / r2);
  const double turn = alpha < 0 ? alpha + 2 * kPi : alpha;
  struct Case {
    const char* what;
    int16_t code;
    std::vector<double> reals;
    int32_t kind;
    std::vector<double> axis, d;
  };
  const std::vector<Case> cases = {
      {"code 5", 5, {1, 2, 3, 7, 0, 0, 0, 1, 1, 0, 0, kPi / 2, kPi, 0.5, 0.25}, 1, {0, 0, 1},
       {1, 2, 3, 0, 1, 0, 7, 90, 0.5 * kDeg, 0.25 * kDeg}},
      {"code 7", 7, {0, 0, 0, 0, 0, 4, 2, 0, 1, 0, 0, 0, kPi / 2}, 2, {0, 0, 1}, {0, 0, 0, 1, 0, 0, 2, 4, 90, 0}},
      {"code 9, first radius the smaller", 9, {0, 0, 0, 0, 0, 3, 1, 2, 1, 0, 0, 0, kPi / 2}, 3, {0, 0, -1},
       {0, 0, 3, 0, 1, 0, 2, 1, 3, 90}},
      {"code 9, equal radii", 9, {0, 0, 0, 0, 0, 3, 2, 2, 1, 0, 0, 0, kPi / 2}, 3, {0, 0, -1},
       {0, 0, 3, 0, 1, 0, 2, 2, 3, 90}},
      {"code 9, first radius the larger", 9, {0, 0, 0, 0, 0, 3, 2, 1, 1, 0, 0, 0, kPi / 2}, 3, {0, 0, 1},
       {0, 0, 0, 1, 0, 0, 2, 1, 3, 90}},
      {"code 11", 11, {0, 0, 0, 5, 2, 0, 0, 1, 3, 0, 1, 0, kPi / 3, 0, kPi / 2}, 4, {0, 0, 1},
       {0, 0, 0, 2, 0, 0, 5, 60, turn * kDeg, turn * kDeg + 90}},
      {"another code", 13, {1, 1, 5, 0, 0, 1, 0, 0, 0, kPi / 4}, 5, {0, 0, 1},
       {0, 0, 5, 1 / r2, 1 / r2, 0, 45, r2, 0, 0}},
  };
  for (const Case& c : cases) {
    Model m;
    const int32_t surface = m.element(5, 0, {{51, analytic(c.code, c.reals)}});
    const Form f = form_of(0, surface);
    EXPECT_EQ(f.result, 0) << c.what;
    EXPECT_EQ(f.status, 0) << c.what;
    EXPECT_EQ(f.kind, c.kind) << c.what;
    EXPECT_EQ(f.sub, 0) << c.what;
    expect_near(f.axis, c.axis, c.what);
    expect_near(f.d, c.d, c.what);
    EXPECT_EQ(std::memcmp(kov::gm::bytes(), "GSTISF  ", 8), 0) << c.what;
    // The other entries read an analytic description the same way.
    const Form f3 = form_of(2, surface);
    EXPECT_EQ(f3.kind, c.kind) << c.what;
    expect_near(f3.d, c.d, c.what);
  }
}

TEST(SurfaceForms, UnderTheTransformationSwitchTheDescriptionIsTakenIntoTheAxisSystem) {
  // The axis system: a quarter turn about z, then a shift by (10, 0, 0).
  // Points go through its inverse, directions through its transposed
  // linear part.
  kov::lxg::working_frame_settings().transformation[0] = 0;
  kov::lxg::working_frame_settings().transformation[1] = 1;
  kov::lxg::working_frame_settings().transformation[3] = -1;
  kov::lxg::working_frame_settings().transformation[4] = 0;
  kov::lxg::working_frame_settings().transformation[9] = 10;
  int32_t on = 1;
  std::memcpy(kov::shw::state_area() + kov::shw::kStateTransformWordByte, &on, 4);
  Model m;
  const int32_t surface = m.element(5, 0, {{51, analytic(7, {10, 1, 0, 10, 1, 4, 2, 0, 1, 0, 0, 0, kPi / 2})}});
  const Form f = form_of(0, surface);
  int32_t off = 0;
  std::memcpy(kov::shw::state_area() + kov::shw::kStateTransformWordByte, &off, 4);
  kov::lxg::reset_working_frame_settings();
  EXPECT_EQ(f.status, 0);
  EXPECT_EQ(f.kind, 2);
  // P (10, 1, 0) -> (1, 0, 0); Q (10, 1, 4) -> (1, 0, 4); X (1, 0, 0) ->
  // (0, -1, 0), Y = axis x X = (1, 0, 0). The direction at angle 0, (1, 0,
  // 0) of the local frame, goes through the axis system too, to (0, -1,
  // 0), before the frame takes it to -Y.
  expect_near(f.axis, {0, 0, 1}, "axis");
  expect_near(f.d, {1, 0, 0, -1, 0, 0, 2, 4, 90, 0}, "description");
}

TEST(SurfaceForms, RefusalsAndAPatchworkTheHostCannotAnalyse) {
  Model m;
  const int32_t point = m.point({1, 2, 3});
  Form f = form_of(0, point);
  EXPECT_EQ(f.result, 1);
  EXPECT_EQ(f.status, 27);
  EXPECT_EQ(int_params(), (std::vector<int32_t>{point, 1, 0}));
  // A description shorter than its code's reals is not read past its end.
  const int32_t short51 = m.element(5, 0, {{51, analytic(5, {1, 2, 3, 4})}});
  f = form_of(0, short51);
  EXPECT_EQ(f.status, 110);
  EXPECT_EQ(f.kind, 0);
  // Without an analytic description the patchwork goes to the host's
  // analysis, which this system does not make: kind 0, no failure.
  const int32_t sheet =
      m.surface(kov::fx::patchwork_record(1, 1, {kov::fx::flat_patch({0, 0, 0}, {1, 0, 0}, {0, 1, 0})}));
  const std::size_t before = kov::cdb::table().size();
  for (int entry = 0; entry < 3; ++entry) {
    f = form_of(entry, sheet);
    EXPECT_EQ(f.result, 0) << entry;
    EXPECT_EQ(f.status, 0) << entry;
    EXPECT_EQ(f.kind, 0) << entry;
    expect_near(f.d, std::vector<double>(10, 0.0), "description");
  }
  EXPECT_EQ(kov::cdb::table().size(), before) << "no element made";
  // A surface element without its patchwork record.
  f = form_of(1, m.element(5));
  EXPECT_EQ(f.status, 1997);
  EXPECT_EQ(kov::gm::get(kov::gm::kErrorWord), 27);
  EXPECT_TRUE(verify().empty());
}

}  // namespace
