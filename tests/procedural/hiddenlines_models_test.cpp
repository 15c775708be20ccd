// Hidden lines of model elements through the kernel's own mesher, in the
// product library (no test seam at all): a surface of one patch, the
// exact cube the kernel generates as a polyhedral solid, and a face of a
// sphere trimmed by curves on its patches.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <set>
#include <string>
#include <vector>

#include "hlr_host.h"
#include "kov/legacy.h"
#include "kovcdbentity.h"
#include "kovevaluation.h"
#include "kovfixtures.h"
#include "kovlxgutil_hiddenlines.h"
#include "kovsolidtree.h"
#include "kovtopology.h"
#include "solid_road_reset.h"

namespace {

using kov::test::Segment;
using kov::test::Vec;

// A host whose instances are model elements at the origin.
class ModelHost : public kov::test::PolyhedraHost {
 public:
  explicit ModelHost(std::vector<int32_t> elements)
      : PolyhedraHost({}, std::vector<Instance>(elements.size(), Instance{0, {0, 0, 0}})), elements_(elements) {}
  int GetInstance(int index, int& answer, int& element, double* matrix) override {
    const double m[12] = {1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0};
    std::memcpy(matrix, m, sizeof m);
    answer = 0;
    element = elements_[static_cast<std::size_t>(index)];
    return 0;
  }
  std::vector<int32_t> elements_;
};

bool near(const Vec& a, const Vec& b) {
  return std::fabs(a[0] - b[0]) + std::fabs(a[1] - b[1]) + std::fabs(a[2] - b[2]) < 1e-6;
}

class ModelElements : public ::testing::Test {
 protected:
  void SetUp() override {
    m_.tolerance_set({1e-6, 1e-6, 1e6, 1e-12, 1e-9, 1.0});
    kov::lxg::reset_hidden_line_display();
  }
  void TearDown() override {
    kov::lxg::reset_hidden_line_display();
    kov::topo::clear_script();
    kov::lxg::reset_solid_states();
  }
  kov::fx::Model m_;
};

TEST_F(ModelElements, SurfaceOfOnePatchShowsItsBorderBarsOnly) {
  // The strip [0, 2] x [0, 1] at z = 0, meshed 3 x 2 (a step of 1.0): its
  // six border bars are drawn, the inner bar between its two cells is not.
  const int32_t s =
      m_.surface(kov::fx::patchwork_record(1, 1, {kov::fx::flat_patch({0, 0, 0}, {2, 0, 0}, {0, 1, 0})}));
  kov::lxg::hidden_line_display().by_element[{s, 6}] = kov::lxg::DisplayAttributes{0, 0, {0.01, 1.0}};
  ModelHost host({s});
  host.StartComputation();
  ASSERT_EQ(host.LastStatus(), 0);
  EXPECT_EQ(host.visible, 6);
  EXPECT_EQ(host.hidden, 0);
  // Each segment joins two neighbours of the border, seen along the view;
  // none joins (1, 0) to (1, 1), the inner bar.
  const std::vector<Vec> border = {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {2, 1, 0}, {1, 1, 0}, {0, 1, 0}};
  auto corner = [&](const Vec& q) {
    for (std::size_t k = 0; k < border.size(); ++k)
      if (near(q, kov::test::diagonal_view(border[k]))) return static_cast<int>(k);
    return -1;
  };
  std::set<std::pair<int, int>> sides;
  for (const Segment& g : host.out) {
    const int a = corner(g.a), b = corner(g.b);
    ASSERT_TRUE(a >= 0 && b >= 0);
    EXPECT_TRUE((a + 1) % 6 == b || (b + 1) % 6 == a) << a << " " << b;
    sides.insert(std::minmax(a, b));
  }
  EXPECT_EQ(sides.size(), 6u);
  EXPECT_TRUE(kov::fx::verify().empty());
}

TEST_F(ModelElements, GeneratedExactCubeShowsNineEdgesAndHidesThree) {
  // The unit cube's volume made a polyhedral solid by the kernel's own
  // generation: it stays in its exact form, its faces those of its block.
  // Meshed face by face, its twelve edges come out as the polylines of its
  // table and are judged by their two faces: seen along the diagonal view,
  // the three edges at the origin are hidden, the nine others visible.
  kov::test::reset_solid_road();
  const kov::fx::Solid exact = m_.cube();
  kov::fx::plane_parameter_curves(m_, exact);
  const int32_t volume = kov::fx::curve_volume(m_, exact.faces);
  kov::topo::script("ytlkf2", {0, 0, {}, {}});
  const int32_t context = 1, vid = m_.id(volume), selector = 1, count = 1;
  int32_t result = -1, status = -1, solid = 0;
  ASSERT_EQ(gcwsvo(&context, &vid, &selector, &count, &result, &status), 0) << status;
  ASSERT_EQ(giucnz(&result, &solid, &status), 0);
  ASSERT_TRUE(kov::is_true(lvisvl(&solid)));
  // Its faces are counted and found through its block: six, in the block's
  // order, their boxes making the unit cube.
  int32_t mode = -1, faces = 0;
  ASSERT_EQ(sofrna(&solid, &mode, &faces, &status), 0) << status;
  EXPECT_EQ(mode, 1);
  EXPECT_EQ(faces, 6);
  const int32_t parts = -1;
  int32_t block = 0, end = 0, previous = 0, third = 0, plain = 0;
  ASSERT_EQ(sofrsa(&solid, &parts, &previous, &block, &end, &status), 0);
  int32_t n = 0, sons[6] = {};
  lectp0(&block, &n);
  ASSERT_EQ(n, 6);
  lectp1(&block, &n, sons);
  const int32_t k = 3;
  ASSERT_EQ(sofraa(&solid, &plain, &k, &third, &status), 0) << status;
  EXPECT_EQ(third, sons[2]);
  float box[6];
  const int32_t all = 0;
  ASSERT_EQ(solen2(&solid, &all, box, &status), 0) << status;
  for (int c = 0; c < 6; ++c) EXPECT_NEAR(box[c], c % 2, 1e-6) << c;
  kov::lxg::hidden_line_display().by_element[{solid, 2}] = kov::lxg::DisplayAttributes{0, 0, {0.01, 2.0}};
  ModelHost host({solid});
  host.StartComputation();
  ASSERT_EQ(host.LastStatus(), 0);
  EXPECT_EQ(host.headers, 12);
  EXPECT_EQ(host.visible, 9);
  EXPECT_EQ(host.hidden, 3);
  const Vec origin = kov::test::diagonal_view({0, 0, 0});
  for (const Segment& g : host.out) {
    const bool at_origin = near(g.a, origin) || near(g.b, origin);
    EXPECT_EQ(g.hidden, at_origin);
  }
  EXPECT_TRUE(kov::fx::verify().empty());
}

}  // namespace

namespace {

// A host of model elements that keeps the polyline table the engine hands
// back for each of them.
class SavingHost : public ModelHost {
 public:
  using ModelHost::ModelHost;
  int SaveTabPol(int&, int& length, double* t) override {
    saved.assign(t, t + length);
    return 0;
  }
  std::vector<double> saved;
};

// The volume of the model's cube meshed by the kernel's own mesher, its
// display the host's defaults: every polyline entry of its table is one of
// its edges, labelled with the edge's item number (after the six faces'),
// and its drawing shows the twelve edges, the three at the origin hidden.
TEST_F(ModelElements, VolumeShowsEveryEdgeLabelledWithItsItem) {
  const kov::fx::Solid cube = m_.cube();
  std::vector<int32_t> fr(4 * 6), er(5 * 12);
  int32_t fcap = 24, ecap = 60, nf = 0, ne = 0, status = 0;
  ASSERT_EQ(sorskb(&cube.volume, &fcap, &nf, fr.data(), &ecap, &ne, er.data(), &status), 0);
  ASSERT_EQ(ne, 12);
  SavingHost host({cube.volume});
  host.StartComputation();
  ASSERT_EQ(host.LastStatus(), 0);
  const std::vector<double>& t = host.saved;
  ASSERT_GE(t.size(), 1u);
  const auto word = [&](std::size_t w, int n) { return kov::load<int32_t>(t.data() + w, 4u * (n - 1)); };
  EXPECT_EQ(word(0, 1), 6) << "a face entry a face";
  const std::size_t p = static_cast<std::size_t>(word(0, 2));
  ASSERT_GT(p, 0u);
  ASSERT_LE(p, t.size());
  const int32_t m = word(p - 1, 1);
  EXPECT_EQ(m, 12);
  std::set<int32_t> labels;
  std::size_t w = p;
  for (int32_t j = 0; j < m && w + 3 <= t.size(); ++j) {
    const int32_t edge = word(w, 1), l = word(w, 2), label = word(w, 3);
    int32_t item = 0;
    for (int32_t i = 0; i < ne; ++i)
      if (er[5 * static_cast<std::size_t>(i)] == edge) item = er[5 * static_cast<std::size_t>(i) + 3];
    EXPECT_NE(item, 0) << "polyline " << j << " is an edge of the volume";
    EXPECT_EQ(label, item) << j;
    labels.insert(label);
    w += 3 + static_cast<std::size_t>(l);
  }
  EXPECT_EQ(labels.size(), 12u);
  // Every segment on an edge of the cube, hidden exactly at the origin;
  // every edge drawn.
  const std::array<Vec, 8> corner = {Vec{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0},
                                     {0, 0, 1}, {1, 0, 1}, {0, 1, 1}, {1, 1, 1}};
  auto model = [](const Vec& q) {
    const double s2 = std::sqrt(2.0), s3 = std::sqrt(3.0), s6 = std::sqrt(6.0);
    return Vec{q[0] / s2 + q[1] / s6 + q[2] / s3, -q[0] / s2 + q[1] / s6 + q[2] / s3, -2 * q[1] / s6 + q[2] / s3};
  };
  std::set<std::pair<int, int>> drawn;
  for (const Segment& g : host.out) {
    const Vec a = model(g.a), b = model(g.b);
    // The edge both ends lie on: the coordinates they share at 0 or 1.
    int edge = -1;
    for (int i = 0; i < 8 && edge < 0; ++i)
      for (int k = 0; k < 8; ++k) {
        if (__builtin_popcount(static_cast<unsigned>(i ^ k)) != 1 || i > k) continue;
        const int axis = __builtin_ctz(static_cast<unsigned>(i ^ k));
        bool on = true;
        for (int c = 0; c < 3; ++c)
          if (c != axis)
            on = on && std::fabs(a[c] - corner[i][c]) < 1e-9 && std::fabs(b[c] - corner[i][c]) < 1e-9;
        if (on) {
          edge = 8 * i + k;
          drawn.insert({i, k});
          EXPECT_EQ(g.hidden, i == 0) << i << " " << k;
          break;
        }
      }
    EXPECT_GE(edge, 0) << "a segment on no edge";
  }
  EXPECT_EQ(drawn.size(), 12u);
  EXPECT_TRUE(kov::fx::verify().empty());
}

TEST_F(ModelElements, TrimmedFaceOfTheSphereShowsItsTrimmingCurves) {
  // The face of the fixture sphere (radius 2) between longitudes 45 and 135
  // degrees and latitudes -45 and 45, bounded by four curves on the
  // sphere's patches, drawn as a model element: its box comes from its
  // curves evaluated on the sphere, its mesh from the tessellation's own
  // mesher. Seen along the diagonal view, the face turns away from the
  // viewer beyond the great circle x + y + z = 0: the parallel at -45
  // degrees west of longitude 90 and the meridian at 135 degrees south of
  // the equator lie behind the face itself.
  const kov::fx::Solid sphere = kov::fx::meshing_sphere(m_, 2.0, 13);
  const int32_t side = sphere.surfaces[0];
  auto curve = [&](std::initializer_list<kov::fx::FaceArc> arcs) {
    return m_.face_curve(side, kov::fx::face_curve_record(arcs), kov::fx::range_record(1, 0.0, int(arcs.size()), 1.0));
  };
  const int32_t face = kov::fx::curve_face(
      m_,
      {curve({{1, 1, {0.5, 0.5}, {0.5, 0}}, {2, 1, {0, 0.5}, {0.5, 0}}}),
       curve({{2, 1, {0.5, 0}, {0.5, 0.5}}, {2, 2, {0.5, 0}, {0, 0.5}}}),
       curve({{2, 2, {0.5, -0.5}, {0.5, 0}}, {1, 2, {1, -0.5}, {0.5, 0}}}),
       curve({{1, 2, {0.5, 0}, {0.5, -0.5}}, {1, 1, {0.5, 0}, {1, -0.5}}})},
      {1, 1, 1, 1});
  const double sag = 0.01;
  kov::lxg::hidden_line_display().by_element[{face, 6}] = kov::lxg::DisplayAttributes{0, 0, {sag, 0.5}};
  ModelHost host({face});
  host.StartComputation();
  ASSERT_EQ(host.LastStatus(), 0);
  EXPECT_EQ(host.visible, 72);
  EXPECT_EQ(host.hidden, 16);
  // The segments back in model coordinates (the view is a rotation).
  auto model = [](const Vec& q) {
    const double s2 = std::sqrt(2.0), s3 = std::sqrt(3.0), s6 = std::sqrt(6.0);
    return Vec{q[0] / s2 + q[1] / s6 + q[2] / s3, -q[0] / s2 + q[1] / s6 + q[2] / s3, -2 * q[1] / s6 + q[2] / s3};
  };
  const double h = 2.0 * std::sqrt(0.5), eps = 1e-5;
  // The trimming curve a point lies on: 0 the parallel at 45 degrees, 1 at
  // -45, 2 the meridian at 45 degrees, 3 at 135 (chords of a parallel or a
  // meridian stay in its plane); -1 none.
  auto on = [&](const Vec& p, int c) {
    const bool inside_lon = p[1] >= std::fabs(p[0]) - eps, inside_lat = std::fabs(p[2]) <= h + eps;
    switch (c) {
      case 0: return std::fabs(p[2] - h) < eps && inside_lon;
      case 1: return std::fabs(p[2] + h) < eps && inside_lon;
      case 2: return std::fabs(p[0] - p[1]) < eps && p[1] > 0 && inside_lat;
      default: return std::fabs(p[0] + p[1]) < eps && p[1] > 0 && inside_lat;
    }
  };
  auto facing = [](const Vec& p) { return (p[0] + p[1] + p[2]) / std::sqrt(3.0); };
  auto radius = [](const Vec& p) { return std::sqrt(p[0] * p[0] + p[1] * p[1] + p[2] * p[2]); };
  int shown[4] = {}, behind[4] = {}, outline = 0;
  std::vector<std::pair<Vec, Vec>> rim;  // the silhouette's bars
  std::vector<Vec> turns[4];             // ends of hidden segments on each curve
  std::vector<Vec> lit[4];               // ends of visible segments on each curve
  for (const Segment& g : host.out) {
    const Vec a = model(g.a), b = model(g.b);
    int c = 0;
    while (c < 4 && !(on(a, c) && on(b, c))) ++c;
    if (c < 4) {
      (g.hidden ? behind : shown)[c]++;
      for (const Vec& x : {a, b}) (g.hidden ? turns : lit)[c].push_back(x);
      // What is hidden turns away from the viewer.
      if (g.hidden) {
        const Vec mid = {(a[0] + b[0]) / 2, (a[1] + b[1]) / 2, (a[2] + b[2]) / 2};
        EXPECT_LT(facing(mid), 0.0) << c;
      }
      continue;
    }
    // Any other segment is a visible bar of the face's outline on the
    // sphere, across the great circle where the face turns away.
    ++outline;
    EXPECT_FALSE(g.hidden);
    for (const Vec& x : {a, b}) {
      EXPECT_NEAR(radius(x), 2.0 - sag / 2, sag / 2 + eps);
      EXPECT_LT(std::fabs(facing(x)), 0.2);
    }
    rim.push_back({a, b});
  }
  const int expected_shown[4] = {18, 10, 18, 10}, expected_behind[4] = {0, 8, 0, 8};
  for (int c = 0; c < 4; ++c) {
    EXPECT_EQ(shown[c], expected_shown[c]) << c;
    EXPECT_EQ(behind[c], expected_behind[c]) << c;
  }
  EXPECT_EQ(outline, 16);
  // The outline runs from where the parallel at -45 degrees goes behind
  // to where the meridian at 135 degrees does: the ends of its chain are
  // the points shared by a hidden and a visible segment of those curves.
  auto same = [](const Vec& p, const Vec& q) { return near(p, q); };
  auto turn_of = [&](int c) {
    std::vector<Vec> out;
    for (const Vec& x : turns[c])
      for (const Vec& y : lit[c])
        if (same(x, y) && std::none_of(out.begin(), out.end(), [&](const Vec& z) { return same(z, x); }))
          out.push_back(x);
    return out;
  };
  const std::vector<Vec> south = turn_of(1), west = turn_of(3);
  ASSERT_EQ(south.size(), 1u);
  ASSERT_EQ(west.size(), 1u);
  std::vector<Vec> loose;
  for (const auto& [a, b] : rim)
    for (const Vec& x : {a, b}) {
      int n = 0;
      for (const auto& [p, q] : rim) n += same(x, p) + same(x, q);
      if (n == 1) loose.push_back(x);
    }
  ASSERT_EQ(loose.size(), 2u);
  EXPECT_TRUE((same(loose[0], south[0]) && same(loose[1], west[0])) ||
              (same(loose[0], west[0]) && same(loose[1], south[0])));
  EXPECT_TRUE(kov::fx::verify().empty());
}

}  // namespace
