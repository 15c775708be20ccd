// Planar faces of a mathematical block replaced in place by triangles.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstring>
#include <map>
#include <vector>

#include "kov/legacy.h"
#include "kov/lxsyscomd.h"
#include "kovfixtures.h"
#include "kovlxsystem.h"
#include "kovtessellation.h"
#include "planar_block.h"
#include "poolcount.h"
#include "tess_traces.h"

namespace {

using kov::test::planar::Block;
using kov::test::planar::Planar;

// Every old bar bounds one triangle, every new bar two.
void expect_closed(const Block& b, int old_bars) {
  std::map<int, int> uses;
  for (auto& t : b.triangles())
    for (int x : t) ++uses[x];
  for (auto [bar, n] : uses) {
    ASSERT_GE(bar, 1);
    ASSERT_LE(bar, b.bar_count());
    EXPECT_EQ(n, bar <= old_bars ? 1 : 2) << bar;
    if (bar > old_bars) {
      EXPECT_EQ(b.bar(bar)[2], 2) << bar;
    }
  }
}

TEST_F(Planar, QuadrilateralGivesTwoTrianglesAndOneNewBar) {
  const int before = kov::test::pool_blocks(1);
  Block b;
  b.vertices = {{0, 0, 0}, {2, 0, 0}, {2, 1, 0}, {0, 1, 0}};
  b.bars = {{1, 2}, {2, 3}, {3, 4}, {4, 1}};
  b.domains = {{1, 2, 3, 4}};
  b.make();
  const int32_t subvol = b.subvol, old_face = b.face;
  ASSERT_EQ(b.run(scatr0), 0) << b.status;
  EXPECT_EQ(b.count, 2);
  EXPECT_EQ(b.bar_count(), 5);
  EXPECT_EQ(b.h(subvol, 1), 10);  // the face of 6 elements became two of 5
  EXPECT_EQ(b.h(subvol, 2), 2);
  EXPECT_EQ(b.face, old_face + 5);
  EXPECT_EQ(b.bar_element(), old_face + 10);
  EXPECT_EQ(b.last, b.bar_element() + 3);
  expect_closed(b, 4);
  EXPECT_NEAR(b.area(), 2.0, 1e-12);
  for (int k = 0; k < 2; ++k) EXPECT_NEAR(b.r(subvol + 1 + 5 * k + 3), 1.0, 1e-12);  // unit normals along +z
  b.release();
  EXPECT_EQ(kov::test::pool_blocks(1), before);
}

TEST_F(Planar, SquareWithAHoleIsBridgedOnce) {
  Block b;
  b.vertices = {{0, 0, 0}, {4, 0, 0}, {4, 4, 0}, {0, 4, 0}, {1, 1, 0}, {1, 3, 0}, {3, 3, 0}, {3, 1, 0}};
  b.bars = {{1, 2}, {2, 3}, {3, 4}, {4, 1}, {5, 6}, {6, 7}, {7, 8}, {8, 5}};
  b.domains = {{1, 2, 3, 4}, {5, 6, 7, 8}};
  b.make();
  ASSERT_EQ(b.run(scatr0), 0) << b.status;
  EXPECT_EQ(b.count, 8);
  EXPECT_EQ(b.bar_count(), 8 + 8);  // the bridge and seven diagonals
  expect_closed(b, 8);
  EXPECT_NEAR(b.area(), 12.0, 1e-12);
  b.release();
}

TEST_F(Planar, TrianglesPlanarFacesAndFailures) {
  // A face that is already a triangle stays.
  Block t;
  t.vertices = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
  t.bars = {{1, 2}, {2, 3}, {3, 1}};
  t.domains = {{1, 2, 3}};
  t.make();
  ASSERT_EQ(t.K, 5);
  ASSERT_EQ(t.run(scatr0), 0);
  EXPECT_EQ(t.count, 1);
  EXPECT_EQ(t.bar_count(), 3);
  t.release();
  // scatri keeps a planar face and refits its normal; scatr0 cuts it.
  Block p;
  p.vertices = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}};
  p.bars = {{1, 2}, {2, 3}, {3, 4}, {4, 1}};
  p.domains = {{1, 2, 3, 4}};
  p.normal[0] = 0.1, p.normal[2] = 0.9;
  p.make();
  ASSERT_EQ(p.run(scatri), 0) << p.status;
  EXPECT_EQ(p.count, 1);
  EXPECT_EQ(p.bar_count(), 4);
  EXPECT_NEAR(p.r(p.face + 1), 0.0, 1e-12);
  EXPECT_NEAR(p.r(p.face + 3), 1.0, 1e-12);
  ASSERT_EQ(p.run(scatr0), 0);
  EXPECT_EQ(p.count, 2);
  p.release();
  // A hole vertex on an outer vertex with another number: 23, block untouched.
  Block bad;
  bad.vertices = {{0, 0, 0}, {4, 0, 0}, {4, 4, 0}, {0, 4, 0}, {0, 0, 0}, {1, 2, 0}, {2, 1, 0}};
  bad.bars = {{1, 2}, {2, 3}, {3, 4}, {4, 1}, {5, 6}, {6, 7}, {7, 5}};
  bad.domains = {{1, 2, 3, 4}, {5, 6, 7}};
  bad.make();
  const int32_t k = bad.K;
  EXPECT_EQ(bad.run(scatr0), 1);
  EXPECT_EQ(bad.status, 23);
  EXPECT_TRUE(kov::test::tess_traced(23, "SCATRI"));
  EXPECT_EQ(bad.h(bad.face, 1), k);
  EXPECT_EQ(bad.bar_count(), 7);
  bad.release();
  // Two bars of a domain that share no vertex.
  Block broken;
  broken.vertices = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}};
  broken.bars = {{1, 2}, {3, 4}, {2, 3}, {4, 1}};
  broken.domains = {{1, 2, 3, 4}};
  broken.make();
  EXPECT_EQ(broken.run(scatr0), 1);
  EXPECT_EQ(broken.status, 23);
  EXPECT_TRUE(kov::test::tess_traced(400 + 2000, "( PHCONT  );"));
  broken.release();
}

TEST_F(Planar, KeptTablesServeTheNextCall) {
  const int before = kov::test::pool_blocks(1);
  int32_t tables[12] = {};
  for (int round = 0; round < 2; ++round) {
    Block b;
    b.vertices = {{0, 0, 0}, {3, 0, 0}, {3, 1, 0}, {2, 1, 0}, {2, 3, 0}, {0, 3, 0}};
    b.bars = {{1, 2}, {2, 3}, {3, 4}, {4, 5}, {5, 6}, {6, 1}};
    b.domains = {{1, 2, 3, 4, 5, 6}};
    b.make();
    ASSERT_EQ(scatr1(data, data, &b.index, &b.handle, &b.capacity, &b.face, &b.subvol, &b.last, &b.count, tables,
                     &b.status),
              0)
        << b.status;
    EXPECT_EQ(b.count, 4);
    expect_closed(b, 6);
    EXPECT_NEAR(b.area(), 7.0, 1e-12);
    EXPECT_NE(tables[0], 0);
    b.release();
  }
  for (int w = 0; w < 4; ++w)
    if (tables[3 * w]) detes(&tables[3 * w]);
  EXPECT_EQ(kov::test::pool_blocks(1), before);
}

TEST_F(Planar, BlockWithoutTableIsCopiedIntoOne) {
  Block b;
  b.vertices = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}};
  b.bars = {{1, 2}, {2, 3}, {3, 4}, {4, 1}};
  b.domains = {{1, 2, 3, 4}};
  b.make();
  // The block lies in the caller's table but is handed over as not yet in one.
  int32_t owner = b.handle;
  b.handle = 0;
  const int32_t old_index = b.index;
  ASSERT_EQ(b.run(scatr0), 0) << b.status;
  EXPECT_NE(b.handle, 0);
  EXPECT_NE(b.index, old_index);
  EXPECT_EQ(b.count, 2);
  expect_closed(b, 4);
  b.release();
  detes(&owner);
}

// Large faces, where the ear test must still find the one vertex that
// blocks an ear among hundreds: every face is cut whole, each old bar bounds
// one triangle and each new bar two, and the triangles cover the face's area
// exactly once.
TEST_F(Planar, LargeFacesAreCutWhole) {
  using Ring = std::vector<std::array<double, 2>>;
  auto circle = [](int n, double cx, double cy, double r, double wave) {
    Ring p;
    for (int k = 0; k < n; ++k) {
      const double t = 2 * M_PI * k / n, rr = r * (1 + wave * std::sin(7 * t));
      p.push_back({cx + rr * std::cos(t), cy + rr * std::sin(t)});
    }
    return p;
  };
  // Teeth of uneven heights over a base: most ears hide another tooth's tip.
  auto comb = [](int teeth) {
    Ring p{{0, 0}, {2.0 * teeth, 0}};
    for (int k = teeth - 1; k >= 0; --k) {
      const double top = 3 + (k * 7 % 5);
      p.push_back({2.0 * k + 2, top});
      p.push_back({2.0 * k + 1, top});
      p.push_back({2.0 * k + 1, 1});
      if (k == 0) p.push_back({0, 1});
    }
    return p;
  };
  auto square = [](double cx, double cy, double h) {  // clockwise
    return Ring{{cx - h, cy - h}, {cx - h, cy + h}, {cx + h, cy + h}, {cx + h, cy - h}};
  };
  auto area = [](const Ring& p) {
    double s = 0;
    for (size_t k = 0; k < p.size(); ++k) {
      const auto& a = p[k];
      const auto& b = p[(k + 1) % p.size()];
      s += 0.5 * (a[0] * b[1] - a[1] * b[0]);
    }
    return s;
  };
  const std::vector<std::vector<Ring>> faces = {
      {circle(500, 0, 0, 10, 0)},
      {comb(60)},
      {circle(200, 0, 0, 10, 0.2), square(-4, 0, 1), square(4, 0.5, 1.5), square(0, -4, 0.5)},
  };
  for (size_t f = 0; f < faces.size(); ++f) {
    SCOPED_TRACE(f);
    Block b;
    double expected = 0;
    int entries = 0;
    for (const Ring& ring : faces[f]) {
      const int first = static_cast<int>(b.vertices.size()) + 1, n = static_cast<int>(ring.size());
      std::vector<int> domain;
      for (int k = 0; k < n; ++k) {
        b.vertices.push_back({ring[k][0], ring[k][1], 0});
        b.bars.push_back({first + k, first + (k + 1) % n});
        domain.push_back(static_cast<int>(b.bars.size()));
      }
      b.domains.push_back(domain);
      expected += area(ring);
      entries += n + (b.domains.size() > 1 ? 2 : 0);  // a hole comes in with its bridge both ways
    }
    b.make();
    const int old_bars = b.bar_count();
    ASSERT_EQ(b.run(scatr0), 0) << b.status;
    EXPECT_EQ(b.count, entries - 2);
    expect_closed(b, old_bars);
    EXPECT_NEAR(b.area(), expected, 1e-9 * std::fabs(expected));
    b.release();
  }
}

}  // namespace
