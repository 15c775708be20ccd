// Continuity breaks of curves found and repaired through the exported
// interface routine, on curves built with the fixture API.
#include <gtest/gtest.h>

#include <cstring>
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

// Record 2 of a rational B-spline curve: header (n, degree, m, further
// word), points, weights, distinct knots, cumulative counts two to a word.
std::vector<double> spline(int32_t degree, const std::vector<double>& points, const std::vector<double>& weights,
                           const std::vector<double>& knots, const std::vector<int32_t>& counts) {
  const int32_t header[4] = {static_cast<int32_t>(weights.size()), degree, static_cast<int32_t>(knots.size()), 5};
  std::vector<double> r(2, 0.0);
  std::memcpy(r.data(), header, sizeof header);
  r.insert(r.end(), points.begin(), points.end());
  r.insert(r.end(), weights.begin(), weights.end());
  r.insert(r.end(), knots.begin(), knots.end());
  std::vector<double> packed((counts.size() + 1) / 2, 0.0);
  std::memcpy(packed.data(), counts.data(), counts.size() * sizeof(int32_t));
  r.insert(r.end(), packed.begin(), packed.end());
  return r;
}

std::vector<double> record2(const Model& m, int32_t element) {
  int32_t address = 0, length = 0;
  const int32_t two = 2;
  if (adres1(&element, &two, &address, &length) != 0) return {};
  const double* w = m.record(element, 2);
  return std::vector<double>(w, w + length);
}

struct Spline {
  int32_t degree;
  std::vector<double> points, weights, knots;
  std::vector<int32_t> counts;
  std::vector<double> record() const { return spline(degree, points, weights, knots, counts); }
};

TEST(CurveContinuity, InteriorKnotsOfFullMultiplicityAreFoundAndMerged) {
  // Control points P1 .. P6 along distinct places, so that a wrong merge or
  // shift shows in the written record.
  const std::vector<double> p = {0, 0, 0, 1, 0, 0, 2, 1, 0, 3, 1, 1, 4, 2, 1, 5, 2, 2};
  auto pts = [&](std::initializer_list<int> idx) {
    std::vector<double> r;
    for (int i : idx)
      for (int k = 0; k < 3; ++k) r.push_back(p[3 * (i - 1) + k]);
    return r;
  };
  auto mid = [&](int a, int b) {
    std::vector<double> r;
    for (int k = 0; k < 3; ++k) r.push_back((p[3 * (a - 1) + k] + p[3 * (b - 1) + k]) * 0.5);
    return r;
  };
  auto cat = [](std::vector<std::vector<double>> parts) {
    std::vector<double> r;
    for (const auto& x : parts) r.insert(r.end(), x.begin(), x.end());
    return r;
  };
  struct Case {
    const char* name;
    Spline before;
    int32_t option;
    int32_t answer;
    Spline after;
  };
  const Spline broken = {1, pts({1, 2, 3, 4}), {1, 1, 1, 1}, {0, 1, 2}, {2, 4, 6}};
  const Spline merged = {1, cat({pts({1}), mid(2, 3), pts({4})}), {1, 1, 1}, {0, 1, 2}, {2, 3, 5}};
  const Spline two_breaks = {1, pts({1, 2, 3, 4, 5, 6}), {1, 1, 1, 1, 1, 1}, {0, 1, 2, 3}, {2, 4, 6, 8}};
  const Spline end_only = {1, pts({1, 2}), {1, 1}, {0, 1}, {2, 4}};
  const Spline smooth = {2, pts({1, 2, 3, 4}), {1, 1, 1, 1}, {0, 1, 2}, {3, 5, 7}};
  const Case cases[] = {
      {"degree 1, knots 0 0 1 1 2 2, repaired", broken, 1, 1, merged},
      {"the same with option 0: found, left as it is", broken, 0, 1, broken},
      {"only the two end knots", end_only, 1, 0, end_only},
      {"degree 2, interior knot of multiplicity 2 < order", smooth, 1, 0, smooth},
      {"two adjacent breaks, each lowering the counts after it", two_breaks, 1, 1,
       {1, cat({pts({1}), mid(2, 3), mid(4, 5), pts({6})}), {1, 1, 1, 1}, {0, 1, 2, 3}, {2, 3, 4, 6}}},
      // Weights 1, 2, 4, 1: the merged point keeps weight 2, the point moved
      // down takes 2 / 4 of its own.
      {"weights scaled past the break", {1, pts({1, 2, 3, 4}), {1, 2, 4, 1}, {0, 1, 2}, {2, 4, 6}}, 1, 1,
       {1, cat({pts({1}), mid(2, 3), pts({4})}), {1, 2, 0.5}, {0, 1, 2}, {2, 3, 5}}},
  };
  for (const Case& c : cases) {
    Model m;
    const int32_t curve = m.element(46, 0, {{2, c.before.record()}});
    const int32_t context = 0, entity = m.id(curve);
    int32_t answer = -1, status = -1;
    EXPECT_EQ(gscbcv(&context, &entity, &c.option, &answer, &status), 0) << c.name;
    EXPECT_EQ(status, 0) << c.name;
    EXPECT_EQ(answer, c.answer) << c.name;
    EXPECT_EQ(record2(m, curve), c.after.record()) << c.name;
    EXPECT_TRUE(verify().empty()) << c.name;
  }
}

TEST(CurveContinuity, OtherTypesAnswerNothingAndFailuresAreReported) {
  Model m;
  const int32_t context = 0, one = 1;
  int32_t answer = -1, status = -1;
  // A point and a line: no curve to check, answer 0, status 0.
  for (const int32_t e : {m.point({1, 2, 3}), m.line({0, 0, 0}, {1, 0, 0}, 0, 1)}) {
    const int32_t entity = m.id(e);
    EXPECT_EQ(gscbcv(&context, &entity, &one, &answer, &status), 0);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(answer, 0);
  }
  // A type-3 curve without its linked element: 27 with (entity, type,
  // subtype).
  const int32_t bare = m.element(3, 4, {{2, {1, 2, 3}}});
  const int32_t bare_id = m.id(bare);
  EXPECT_EQ(gscbcv(&context, &bare_id, &one, &answer, &status), 1);
  EXPECT_EQ(status, 27);
  EXPECT_EQ(answer, 0);
  EXPECT_EQ(kov::gm::get(kov::gm::kIntCount), 3);
  EXPECT_EQ((std::vector<int32_t>{kov::gm::get(kov::gm::kIntFirst), kov::gm::get(kov::gm::kIntFirst + 1),
                                  kov::gm::get(kov::gm::kIntFirst + 2)}),
            (std::vector<int32_t>{bare_id, 3, 4}));
  // A polynomial curve: its description goes to the host's conversion,
  // which this geometry library does not serve.
  const int32_t curve = m.curve(kov::fx::curve_record({{{0, 1}, {0, 1}, {0, 0}}}), kov::fx::range_record(1, 0, 1, 1));
  const int32_t curve_id = m.id(curve);
  kov::test::traces().clear();
  EXPECT_EQ(gscbcv(&context, &curve_id, &one, &answer, &status), 1);
  EXPECT_EQ(status, 3999);
  EXPECT_TRUE(kov::test::traced(3999, "NBCREL  "));
  EXPECT_TRUE(kov::test::traced(3999, "GSCBCV  "));
  // A workspace in state 2 refuses the call before the curve is read.
  const int32_t spline_curve = m.element(46, 0, {{2, spline(1, {0, 0, 0, 1, 0, 0}, {1, 1}, {0, 1}, {2, 4})}});
  const int32_t spline_id = m.id(spline_curve);
  kov::cdb::context().workspace_state = 2;
  EXPECT_EQ(gscbcv(&context, &spline_id, &one, &answer, &status), 1);
  EXPECT_EQ(status, 2001);
  kov::cdb::context().workspace_state = 0;
  EXPECT_TRUE(verify().empty());
}

}  // namespace

namespace {

TEST(CurveContinuity, TheWorkspaceWordOfTheModelDecidesTheWorkspaceCheck) {
  // The host keeps the current workspace in the word at byte 624 of the
  // model's area; the model database answers the state of the workspace
  // that word names, so that only a busy workspace refuses the call.
  Model m;
  const int32_t context = 0, one = 1;
  const int32_t curve = m.element(46, 0, {{2, spline(1, {0, 0, 0, 1, 0, 0}, {1, 1}, {0, 1}, {2, 4})}});
  const int32_t id = m.id(curve), busy = 7001, free_one = 7002;
  kov::cdb::context().workspaces[busy] = {2, 0};
  kov::cdb::context().workspaces[free_one] = {0, 0};
  struct Case {
    int32_t word;
    int32_t result, status;
  };
  for (const Case& k : {Case{busy, 1, 2001}, Case{free_one, 0, 0}, Case{busy, 1, 2001}}) {
    kov::cdb::set_ges_word(kov::cdb::ges_at::kWorkspace, k.word);
    int32_t answer = -1, status = -1;
    EXPECT_EQ(gscbcv(&context, &id, &one, &answer, &status), k.result) << k.word;
    EXPECT_EQ(status, k.status) << k.word;
    if (k.status == 2001) {
      EXPECT_EQ(kov::gm::get(kov::gm::kIntCount), 1);
      EXPECT_EQ(kov::gm::get(kov::gm::kIntFirst), 2);
    }
  }
  kov::cdb::set_ges_word(kov::cdb::ges_at::kWorkspace, 0);
  kov::cdb::context().workspaces.clear();
  EXPECT_TRUE(verify().empty());
}

}  // namespace
