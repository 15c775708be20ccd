// The refinement of the mesh of a single face on a patchwork surface: the
// sides of its triangles are split until their chords keep within the
// target deviation of the surface; and the refusals of its steps.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "kovfixtures.h"
#include "kovtessellation.h"
#include "poolcount.h"
#include "tess_solids.h"
#include "tess_tables.h"
#include "tess_traces.h"

namespace {


class Refinement : public kov::test::SolidMesherTest {
 protected:
  void set_ratio(float ratio) {
    const int32_t n = 1, code = 5;
    int32_t value = 0, st = 0;
    std::memcpy(&value, &ratio, sizeof value);
    ASSERT_EQ(ysyopt(&n, &code, &value, &st), 0) << st;
  }
  void TearDown() override {
    set_ratio(1.0f);
    SolidMesherTest::TearDown();
  }
};

double off_sphere(const double* p, double r) { return std::fabs(std::sqrt(p[0] * p[0] + p[1] * p[1] + p[2] * p[2]) - r); }

// The triangles of the mesher's own table of one face: its primitive
// count, then each primitive's type and count and its (point, normal)
// pairs, as triangles by point number.
std::vector<std::array<int32_t, 3>> own_triangles(const int32_t* w, int32_t words) {
  std::vector<std::array<int32_t, 3>> out;
  const int32_t primitives = words > 0 ? w[0] : 0;
  for (int32_t k = 0, at = 1; k < primitives && at + 2 <= words; ++k) {
    const int32_t type = w[at], n = w[at + 1];
    const int32_t* e = w + at + 2;
    auto pt = [&](int32_t i) { return e[2 * i]; };
    if (type == 1)
      for (int32_t i = 0; i + 2 < n; ++i)
        out.push_back(i % 2 == 0 ? std::array<int32_t, 3>{pt(i), pt(i + 1), pt(i + 2)}
                                 : std::array<int32_t, 3>{pt(i + 1), pt(i), pt(i + 2)});
    if (type == 2)
      for (int32_t i = 0; i + 2 < n; i += 3) out.push_back({pt(i), pt(i + 1), pt(i + 2)});
    if (type == 3)
      for (int32_t i = 1; i + 1 < n; ++i) out.push_back({pt(0), pt(i), pt(i + 1)});
    at += 2 + 2 * n;
  }
  return out;
}

// The largest distance from the sphere of the midpoints of the triangles'
// sides, and the triangle count; every corner must lie on the sphere.
std::pair<double, size_t> side_error(const std::vector<std::array<int32_t, 3>>& tris, const double* points,
                                     double r) {
  double worst = 0.0;
  for (const auto& tri : tris)
    for (int k = 0; k < 3; ++k) {
      const double *a = points + 3 * (tri[k] - 1), *b = points + 3 * (tri[(k + 1) % 3] - 1);
      EXPECT_LT(off_sphere(a, r), 1e-9) << "a point off the sphere";
      const double mid[3] = {(a[0] + b[0]) / 2, (a[1] + b[1]) / 2, (a[2] + b[2]) / 2};
      worst = std::max(worst, off_sphere(mid, r));
    }
  // The mesh stays one sheet facing outward: no side is walked twice the
  // same way, and every triangle turns away from the centre.
  std::map<std::pair<int32_t, int32_t>, int> sides;
  int inward = 0;
  for (const auto& tri : tris) {
    for (int k = 0; k < 3; ++k) ++sides[{tri[k], tri[(k + 1) % 3]}];
    const double *a = points + 3 * (tri[0] - 1), *b = points + 3 * (tri[1] - 1), *c = points + 3 * (tri[2] - 1);
    const double u[3] = {b[0] - a[0], b[1] - a[1], b[2] - a[2]}, v[3] = {c[0] - a[0], c[1] - a[1], c[2] - a[2]};
    const double n[3] = {u[1] * v[2] - u[2] * v[1], u[2] * v[0] - u[0] * v[2], u[0] * v[1] - u[1] * v[0]};
    if (n[0] * a[0] + n[1] * a[1] + n[2] * a[2] <= 0.0) ++inward;
  }
  EXPECT_EQ(inward, 0);
  for (const auto& [side, uses] : sides) EXPECT_EQ(uses, 1) << side.first << "-" << side.second;
  return {worst, tris.size()};
}

TEST_F(Refinement, AHalfSphereFaceIsSplitUntilItsSidesKeepWithinTheTarget) {
  // The mesher driver on one half of the sphere (a single face), with the
  // options of the triangle tables and a refinement ratio of 1 (none) and
  // of one half (the target: half the sag).
  const double r = 2.0, sag = 0.05 * r, step = 10.0 * r;
  const kov::fx::Solid s = kov::fx::meshing_sphere(m, r, 21);
  const int before = kov::test::pool_blocks(1);
  auto run = [&](float ratio, std::pair<double, size_t>* error) {
    const int32_t id = m.id(s.faces[0]), zero = 0;
    int32_t st = 0;
    ASSERT_EQ(ysyotr(&zero, &zero, &zero, &st), 0);
    set_ratio(ratio);
    int32_t p[5] = {0, 1, 0, 0, 3}, n[5] = {0, 1, 0, 0, 3}, t[5] = {0, 1, 0, 0, 2}, corr[5] = {0, 1, 0, 0, 3},
            rd[5] = {0, 1, 0, 0, 3};
    ASSERT_EQ(ysymsh(&id, &zero, &id, &sag, &step, utili1, p, utili2, n, reinterpret_cast<int32_t*>(utili3), t,
                     reinterpret_cast<int32_t*>(utili4), corr, reinterpret_cast<int32_t*>(utili5), rd, &st),
              0)
        << st;
    const auto tris = own_triangles(reinterpret_cast<const int32_t*>(utili3) + (t[1] - 1), t[3]);
    *error = side_error(tris, utili1 + (p[1] - 1), r);
    for (int32_t* d : {p, n, t, corr, rd})
      if (d[0]) detes(&d[0]);
  };
  std::pair<double, size_t> coarse, fine;
  run(1.0f, &coarse);
  run(0.5f, &fine);
  // The grid keeps the sides within the sag; the refinement brings them
  // within half of it.
  const double target = 0.5 * sag;
  EXPECT_GT(coarse.first, target);
  EXPECT_LE(fine.first, 1.02 * target) << coarse.first;
  EXPECT_GT(fine.second, coarse.second);
  EXPECT_EQ(kov::test::pool_blocks(1), before);
  // The meridians are circles, whose limits the geometry library does not
  // give: their sides are left as they are (the decision's refusal is
  // traced and counts as nothing to do), and nothing else fails.
  for (const auto& [code, text] : kov::test::tess_traces())
    if (text.find("ICOD") != std::string::npos && text.find("WSDIFA") == std::string::npos)
      ADD_FAILURE() << code << " " << text;
  EXPECT_TRUE(kov::fx::verify().empty());
}

TEST_F(Refinement, RefusalsOfTheDriverAndOfTheDecision) {
  const kov::fx::Solid s = kov::fx::meshing_sphere(m, 2.0, 5);
  const int32_t plane = m.plane({0, 0, 0}, {1, 0, 0}, {0, 1, 0});
  const double target = 0.1;
  int32_t st = 0;
  // No face in the mesher's tables: neither the driver nor the vertex step
  // runs.
  EXPECT_EQ(ysyraf(&target, &st), 1);
  EXPECT_EQ(st, 3999);
  EXPECT_EQ(ysyra2(&target, &st), 1);
  EXPECT_EQ(st, 3999);
  const double ends[6] = {0, 0, 2, 2, 0, 0};
  int32_t idx[4] = {1, 1, 2, 2}, result = -1, arc = 0, patch[2] = {0, 0};
  double par[4] = {0.1, 0.9, 0.1, 0.9}, dev = 0, cpar = 0, uv[2] = {0, 0}, at[3] = {0, 0, 0};
  struct Case {
    int32_t n, element, status;
  };
  for (const Case& c : {Case{21, m.id(s.surfaces[0]), 4718}, Case{-1, m.id(s.surfaces[0]), 4718},
                        Case{1, m.id(plane), 4818}}) {
    result = -1;
    EXPECT_EQ(wsdifa(&c.n, ends, &c.element, idx, par, &target, &result, &dev, &cpar, &arc, uv, patch, at, &st), 1);
    EXPECT_EQ(st, c.status);
    EXPECT_EQ(result, 0);
  }
  // A chord no longer than the target is never measured.
  const double near[6] = {0, 0, 2, 0.05, 0, 2};
  const int32_t one = 1, surface = m.id(s.surfaces[0]);
  EXPECT_EQ(wsdifa(&one, near, &surface, idx, par, &target, &result, &dev, &cpar, &arc, uv, patch, at, &st), 0);
  EXPECT_EQ(result, 0);
  EXPECT_EQ(dev, target);
  EXPECT_TRUE(kov::fx::verify().empty());
}

}  // namespace
