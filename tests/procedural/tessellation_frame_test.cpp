// The tessellation interface brings its points and normals into the model's
// local axis system when the system state area's transformation switch asks
// for it.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "kov/sharedwords.h"
#include "kovfixtures.h"
#include "kovlxsystem.h"
#include "kovmaths_core.h"
#include "kovtessellation.h"

namespace {

struct Mesh {
  std::vector<double> points, normals;
};

// gcwtri on one element: the points and normals it hands back.
Mesh tessellate(int32_t id) {
  int32_t ph = 0, po = 0, pc = 0, nh = 0, no = 0, nc = 0, th = 0, to = 0, tc = 0, status = 0;
  const int32_t context = 0;
  const double sag = 0.01, step = 10.0;
  int32_t* tbase = reinterpret_cast<int32_t*>(utili3);
  Mesh m;
  if (gcwtri(&context, &id, &sag, &step, utili1, &ph, &po, &pc, utili2, &nh, &no, &nc, tbase, &th, &to, &tc,
             &status) == 0) {
    m.points.assign(utili1 + po, utili1 + po + pc);
    m.normals.assign(utili2 + no, utili2 + no + nc);
  }
  for (int32_t* h : {&ph, &nh, &th})
    if (*h) detes(h);
  return m;
}

class TessellationFrame : public ::testing::Test {
 protected:
  void SetUp() override {
    gesvir0();
    m.tolerance_set({0.1, 1e-6, 1e6, 1e-12, 0.0, 0.01, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0});
  }
  void TearDown() override {
    kov::shw::set_state_word_at(kov::shw::kStateTransformWordByte, 0);
    kov::shw::model_word_at_byte(kov::shw::kModelAxisSystemByte) = 0;
    EXPECT_TRUE(kov::fx::verify().empty());
  }
  kov::fx::Model m;
};

// A quarter turn about z followed by a shift: its 12 reals as the maths
// library reads them.
const double kFrame[12] = {0, 1, 0, -1, 0, 0, 0, 0, 1, 10, 20, 30};

TEST_F(TessellationFrame, SwitchInTheStateAreaMovesPointsAndNormals) {
  const int32_t surface = m.id(m.surface(
      kov::fx::patchwork_record(1, 1, {kov::fx::flat_patch({0, 0, 0}, {1, 0, 0}, {0, 1, 0})})));
  const int32_t axes = m.element(9, 0, {kov::fx::Rec{2, std::vector<double>(kFrame, kFrame + 12)}});
  const Mesh plain = tessellate(surface);
  ASSERT_EQ(plain.points.size(), 12u);
  ASSERT_EQ(plain.normals.size(), 12u);

  struct Case {
    int32_t transform_switch;
    bool axes_named;
    bool moved;
  };
  for (const Case& c : {Case{1, true, true}, Case{0, true, false}, Case{2, true, false}, Case{1, false, false}}) {
    kov::shw::set_state_word_at(kov::shw::kStateTransformWordByte, c.transform_switch);
    kov::shw::model_word_at_byte(kov::shw::kModelAxisSystemByte) = c.axes_named ? axes : 0;
    const Mesh got = tessellate(surface);
    ASSERT_EQ(got.points.size(), plain.points.size());
    for (std::size_t k = 0; k < got.points.size(); k += 3) {
      double p[3] = {got.points[k], got.points[k + 1], got.points[k + 2]};
      double n[3] = {got.normals[k], got.normals[k + 1], got.normals[k + 2]};
      // Mapped back by the frame, a moved point is the plain one again.
      if (c.moved) {
        fmat6(&p[0], &p[1], &p[2], kFrame, &p[0], &p[1], &p[2]);
        fmat61(&n[0], &n[1], &n[2], kFrame, &n[0], &n[1], &n[2]);
      }
      for (int i = 0; i < 3; ++i) {
        EXPECT_NEAR(p[i], plain.points[k + i], 1e-12) << c.transform_switch << " point " << k / 3;
        EXPECT_NEAR(n[i], plain.normals[k + i], 1e-12) << c.transform_switch << " normal " << k / 3;
      }
    }
    if (c.moved) {
      EXPECT_GT(std::fabs(got.points[0] - plain.points[0]) + std::fabs(got.points[2] - plain.points[2]), 1.0);
    }
  }
}

}  // namespace
