// Planar faces of a mathematical block replaced in place by triangles.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstring>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "kov/legacy.h"
#include "kov/lxsyscomd.h"
#include "kovfixtures.h"
#include "kovlxsystem.h"
#include "kovtessellation.h"
#include "poolcount.h"
#include "tess_traces.h"

namespace {

// A block of one sub-volume with one face in a work table of `data`:
// element 1 the counts, 2 the bar block's element, vertices from 6, the
// sub-volume header, the face, then the bar block.
struct Block {
  std::vector<std::array<double, 3>> vertices;
  std::vector<std::array<int, 2>> bars;
  std::vector<std::vector<int>> domains;  // bar numbers
  double normal[3] = {0, 0, 1};
  int32_t handle = 0, index = 0, capacity = 0, face = 0, subvol = 0, last = 0, count = 0, status = 0;
  int32_t K = 0;

  unsigned char* bytes() const { return reinterpret_cast<unsigned char*>(data + index - 1); }
  int16_t h(int e, int w) const { return kov::load<int16_t>(bytes(), 8 * (e - 1) + 2 * (w - 1)); }
  void seth(int e, int w, int v) { kov::store<int16_t>(bytes(), 8 * (e - 1) + 2 * (w - 1), static_cast<int16_t>(v)); }
  double r(int e) const { return kov::load<double>(bytes(), 8 * (e - 1)); }
  int32_t bar_element() const { return kov::load<int32_t>(bytes(), 8); }
  int bar_count() const { return h(1, 3); }
  std::array<int, 3> bar(int b) const {
    std::array<int, 3> v;
    for (int k = 0; k < 3; ++k) v[k] = kov::load<int16_t>(bytes(), 8 * (bar_element() - 1) + 2 * (3 * (b - 1) + k));
    return v;
  }

  void make(int32_t room = 0) {
    const int nv = static_cast<int>(vertices.size());
    subvol = 3 * nv + 6;
    face = subvol + 1;
    int words = 16 + static_cast<int>(domains.size());
    for (auto& d : domains) words += static_cast<int>(d.size());
    K = (words + 3) / 4;
    const int bar_el = face + K, nb = static_cast<int>(bars.size());
    capacity = room ? room : bar_el + (3 * nb + 3) / 4 - 1;
    const int32_t kind = 3;
    ASSERT_EQ(altes(data, &kind, &capacity, &index, &handle), 0);
    std::memset(bytes(), 0, 8 * static_cast<size_t>(capacity));
    seth(1, 1, nv);
    seth(1, 3, nb);
    kov::store<int32_t>(bytes(), 8, bar_el);
    for (int v = 0; v < nv; ++v)
      for (int c = 0; c < 3; ++c) kov::store<double>(bytes(), 8 * (3 * (v + 1) + 3 + c - 1), vertices[v][c]);
    seth(subvol, 1, K);
    seth(subvol, 2, 1);
    seth(face, 1, K);
    seth(face, 2, static_cast<int>(domains.size()));
    for (int c = 0; c < 3; ++c) kov::store<double>(bytes(), 8 * (face + c), normal[c]);
    size_t w = 8 * static_cast<size_t>(face + 3);
    for (auto& d : domains) {
      kov::store<int16_t>(bytes(), w, static_cast<int16_t>(d.size())), w += 2;
      for (int b : d) kov::store<int16_t>(bytes(), w, static_cast<int16_t>(b)), w += 2;
    }
    for (int b = 0; b < nb; ++b)
      for (int k = 0; k < 2; ++k)
        kov::store<int16_t>(bytes(), 8 * (bar_el - 1) + 2 * (3 * b + k), static_cast<int16_t>(bars[b][k]));
  }
  using Entry = int32_t (*)(double*, void*, int32_t*, int32_t*, int32_t*, int32_t*, const int32_t*, int32_t*,
                            int32_t*, int32_t*);
  int32_t run(Entry entry) { return entry(data, data, &index, &handle, &capacity, &face, &subvol, &last, &count, &status); }
  // The triangle faces now in the sub-volume: their three bars each.
  std::vector<std::array<int, 3>> triangles() const {
    std::vector<std::array<int, 3>> t;
    for (int k = 0; k < count; ++k) {
      const int f = subvol + 1 + 5 * k;
      t.push_back({h(f + 4, 2), h(f + 4, 3), h(f + 4, 4)});
    }
    return t;
  }
  // Signed area of the triangles seen along +z, from their bars' vertices.
  double area() const {
    double s = 0;
    for (auto& t : triangles()) {
      // The vertices in order A, B, C from bars A-B, B-C.
      auto ab = bar(t[0]), bc = bar(t[1]);
      const int A = ab[0] == bc[0] || ab[0] == bc[1] ? ab[1] : ab[0];
      const int B = ab[0] == A ? ab[1] : ab[0];
      const int C = bc[0] == B ? bc[1] : bc[0];
      auto& a = vertices[A - 1];
      auto& b = vertices[B - 1];
      auto& c = vertices[C - 1];
      s += 0.5 * ((b[0] - a[0]) * (c[1] - a[1]) - (b[1] - a[1]) * (c[0] - a[0]));
    }
    return s;
  }
  void release() {
    if (handle) detes(&handle);
  }
};

class Planar : public ::testing::Test {
 protected:
  void SetUp() override {
    m.tolerance_set({0.1, 1e-6, 1e6, 1e-12, 0.0, 0.01, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0});
    kov::test::tess_traces().clear();
  }
  kov::fx::Model m;
};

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

// The ear cutting reads, for each ear, only the entries its tree finds near
// the ear. On thousands of faces of every shape the triangulation must find
// (discs of up to 1,400 points, stars, spikes, combs, self-crossing faces,
// collinear and nearly repeated points, holes, tilted and reversed planes,
// faces it refuses after its retries) it must give what reading all the
// entries gives: the same result, status, counts, block and traces.
TEST_F(Planar, NearReadingCutsAsFullReading) {
  using Ring = std::vector<std::array<double, 2>>;
  std::mt19937_64 gen(20261218);
  auto unit = [&]() { return static_cast<double>(gen() >> 11) * 0x1p-53; };
  auto below = [&](int n) { return static_cast<int>(gen() % static_cast<uint64_t>(n)); };
  // A ring of n points about a centre, radius r times `radius(k)`.
  auto around = [](int n, double cx, double cy, double r, auto radius) {
    Ring p;
    for (int k = 0; k < n; ++k) {
      const double t = 2 * M_PI * k / n, rr = r * radius(k);
      p.push_back({cx + rr * std::cos(t), cy + rr * std::sin(t)});
    }
    return p;
  };
  auto outer = [&](int kind) {
    switch (kind) {
      case 0: {  // disc
        const int n = 3 + below(1398);
        return around(n, 0, 0, 10, [](int) { return 1.0; });
      }
      case 1: {  // star
        const int n = 2 * (3 + below(300));
        const double f = 0.2 + 0.7 * unit();
        return around(n, 0, 0, 10, [f](int k) { return k % 2 ? f : 1.0; });
      }
      case 2: {  // spikes of random lengths
        std::vector<double> r(static_cast<size_t>(4 + below(400)));
        for (double& x : r) x = unit() < 0.2 ? 0.15 + 0.2 * unit() : 0.5 + 0.5 * unit();
        return around(static_cast<int>(r.size()), 0, 0, 10, [&r](int k) { return r[k]; });
      }
      case 3: {  // comb of uneven teeth
        const int teeth = 1 + below(120);
        Ring p{{-10, -10}, {10, -10}};
        const double w = 20.0 / teeth;
        for (int k = teeth - 1; k >= 0; --k) {
          const double top = -10 + 4 + 16 * unit();
          p.push_back({-10 + w * (k + 1), top});
          p.push_back({-10 + w * (k + 0.5), top});
          p.push_back({-10 + w * (k + 0.5), -8});
        }
        p.push_back({-10, -8});
        return p;
      }
      case 4: {  // random points in random order: mostly self-crossing
        Ring p(static_cast<size_t>(3 + below(40)));
        for (auto& q : p) q = {20 * unit() - 10, 20 * unit() - 10};
        return p;
      }
      default: {  // square with collinear points on its sides, some nearly repeated
        Ring p;
        const int per = 1 + below(60);
        const double corners[5][2] = {{-10, -10}, {10, -10}, {10, 10}, {-10, 10}, {-10, -10}};
        for (int s = 0; s < 4; ++s)
          for (int k = 0; k < per; ++k) {
            const double t = static_cast<double>(k) / per;
            p.push_back({corners[s][0] + t * (corners[s + 1][0] - corners[s][0]),
                         corners[s][1] + t * (corners[s + 1][1] - corners[s][1])});
            if (unit() < 0.1) {
              const double d = std::pow(10.0, -3 - 10 * unit());
              p.push_back({p.back()[0] + d * (unit() - 0.5), p.back()[1] + d * (unit() - 0.5)});
            }
          }
        return p;
      }
    }
  };
  const int faces = 4000;
  int differ = 0, refused = 0, holed = 0;
  for (int f = 0; f < faces && differ < 5; ++f) {
    const int kind = f % 6;
    std::vector<Ring> rings{outer(kind)};
    if ((f / 6) % 3 == 0) {  // holes, clockwise small rings inside or across
      const int holes = 1 + below(3);
      for (int h = 0; h < holes; ++h) {
        const double cx = 8 * unit() - 4, cy = 8 * unit() - 4, r = 0.3 + 1.2 * unit();
        Ring q = around(3 + below(kind == 0 ? 60 : 12), cx, cy, r, [](int) { return 1.0; });
        std::reverse(q.begin(), q.end());
        rings.push_back(q);
      }
      ++holed;
    }
    // The plane: tilted about x and y, its normal as given or reversed.
    const double a = unit() < 0.3 ? 0.0 : 1.4 * (unit() - 0.5), c = unit() < 0.3 ? 0.0 : 1.4 * (unit() - 0.5);
    // Mostly the rings turn the normal's way; some turn against it.
    const double flip = unit() < 0.25 ? -1.0 : 1.0;
    if ((flip < 0) != (unit() < 0.1))
      for (Ring& ring : rings) std::reverse(ring.begin(), ring.end());
    auto place = [&](const std::array<double, 2>& q) {
      const double y = q[1] * std::cos(a), z = q[1] * std::sin(a);
      return std::array<double, 3>{q[0] * std::cos(c) + z * std::sin(c), y, -q[0] * std::sin(c) + z * std::cos(c)};
    };
    const double n0[3] = {0, -std::sin(a), std::cos(a)};
    const double normal[3] = {flip * (n0[2] * std::sin(c)), flip * n0[1], flip * (n0[2] * std::cos(c))};
    Block shape;
    for (const Ring& ring : rings) {
      const int first = static_cast<int>(shape.vertices.size()) + 1, n = static_cast<int>(ring.size());
      std::vector<int> domain;
      for (int k = 0; k < n; ++k) {
        shape.vertices.push_back(place(ring[k]));
        shape.bars.push_back({first + k, first + (k + 1) % n});
        domain.push_back(static_cast<int>(shape.bars.size()));
      }
      shape.domains.push_back(domain);
    }
    for (int k = 0; k < 3; ++k) shape.normal[k] = normal[k];
    const int entry = f % 10 == 9 ? 0 : f % 5 == 3 ? 2 : 1;
    struct Outcome {
      int32_t rc, status, count, last, face, capacity;
      std::vector<unsigned char> bytes;
      std::vector<std::pair<int32_t, std::string>> traces;
    };
    auto run = [&](bool full) {
      scatr_full_reading(full);
      kov::test::tess_traces().clear();
      Block b = shape;
      b.make();
      int32_t tables[12] = {};
      const int32_t rc = entry == 0   ? b.run(scatri)
                         : entry == 1 ? b.run(scatr0)
                                      : scatr1(data, data, &b.index, &b.handle, &b.capacity, &b.face, &b.subvol,
                                               &b.last, &b.count, tables, &b.status);
      for (int w = 0; w < 4; ++w)
        if (tables[3 * w]) detes(&tables[3 * w]);
      Outcome o{rc, b.status, b.count, b.last, b.face, b.capacity, {}, kov::test::tess_traces()};
      // The block up to its last element once cut (what lies after it in a
      // grown block is the heap's), else as it was made.
      const int32_t elements = rc == 0 && b.last > 0 ? b.last : b.capacity;
      o.bytes.assign(b.bytes(), b.bytes() + 8 * static_cast<size_t>(elements));
      b.release();
      return o;
    };
    const Outcome full = run(true), near = run(false);
    scatr_full_reading(false);
    refused += full.status == 23;
    const bool same = full.rc == near.rc && full.status == near.status && full.count == near.count &&
                      full.last == near.last && full.face == near.face && full.capacity == near.capacity &&
                      full.bytes == near.bytes && full.traces == near.traces;
    differ += !same;
    EXPECT_TRUE(same) << "face " << f << " kind " << kind << " entry " << entry << " status " << full.status << "/"
                      << near.status << " count " << full.count << "/" << near.count;
  }
  // The faces reach the refusals and the holes they are meant to.
  EXPECT_GT(refused, 20);
  EXPECT_GT(holed, faces / 4);
}

}  // namespace
