// Simpler forms and second descriptions of surfaces through the exported
// interface routines, on elements built with the fixture API.
#include <gtest/gtest.h>

#include <tuple>
#include <vector>

#include "cdbtable.h"
#include "kov/gmacer.h"
#include "kovcdbentity.h"
#include "kovfixtures.h"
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

}  // namespace
