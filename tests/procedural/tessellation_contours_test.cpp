// Polygon normals, projection axes and the contour triangulation of stored
// planar faces.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <vector>

#include "kov/lxsyscomd.h"
#include "kovfixtures.h"
#include "kovlxsystem.h"
#include "kovtessellation.h"
#include "poolcount.h"
#include "tess_traces.h"

namespace {

class Polygons : public ::testing::Test {
 protected:
  void SetUp() override {
    m.tolerance_set({0.1, 1e-6, 1e6, 1e-12, 0.0, 0.01, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0});
    kov::test::tess_traces().clear();
  }
  kov::fx::Model m;
};

TEST_F(Polygons, AreaNormalAndConvexity) {
  int32_t status = 0;
  double n[3];
  const std::vector<double> square = {0, 0, 0, 1, 0, 0, 1, 1, 0, 0, 1, 0};
  int32_t convex = 1, four = 4;
  ASSERT_EQ(ysaevd(&four, square.data(), n, &convex, &status), 0);
  EXPECT_DOUBLE_EQ(n[2], 2.0);
  EXPECT_DOUBLE_EQ(n[0] * n[0] + n[1] * n[1], 0.0);
  EXPECT_EQ(convex, 1);
  // L-shaped hexagon, counter-clockwise: reflex at (1, 1).
  const std::vector<double> ell = {0, 0, 0, 2, 0, 0, 2, 1, 0, 1, 1, 0, 1, 2, 0, 0, 2, 0};
  int32_t six = 6;
  convex = 1;
  ASSERT_EQ(ysaevd(&six, ell.data(), n, &convex, &status), 0);
  EXPECT_DOUBLE_EQ(n[2], 6.0);
  EXPECT_EQ(convex, 0);
  // A flag other than 1 asks for no test and comes back 0.
  convex = 5;
  ysaevd(&four, square.data(), n, &convex, &status);
  EXPECT_EQ(convex, 0);
  // Collinear: three points give a zero normal quietly, four fail with 142.
  const std::vector<double> line = {0, 0, 0, 1, 0, 0, 2, 0, 0, 3, 0, 0};
  int32_t three = 3;
  EXPECT_EQ(ysaevd(&three, line.data(), n, &convex, &status), 0);
  EXPECT_EQ(n[0] * n[0] + n[1] * n[1] + n[2] * n[2], 0.0);
  EXPECT_EQ(ysaevd(&four, line.data(), n, &convex, &status), 1);
  EXPECT_EQ(status, 142);
}

TEST_F(Polygons, ChainVerticesAndUnitNormal) {
  int32_t status = 0;
  // Quadrilateral 1..4 wound clockwise about +z; the first bar is stored
  // backwards, so the chain starts at its second vertex.
  const std::vector<double> pts = {0, 0, 0, 0, 1, 0, 1, 1, 0, 1, 0, 0};
  const std::vector<int16_t> bars = {2, 1, 0, 2, 3, 0, 3, 4, 0, 4, 1, 0};
  const std::vector<int16_t> chain = {1, 2, 3, 4};
  int16_t v[5] = {};
  int32_t mode = 2, n = 4;
  ASSERT_EQ(yscevd(&mode, &n, chain.data(), bars.data(), pts.data(), v, nullptr, &status), 0);
  EXPECT_EQ(std::vector<int16_t>(v, v + 5), (std::vector<int16_t>{1, 2, 3, 4, 1}));
  const std::vector<int16_t> from_two = {2, 3, 4, 1};
  const std::vector<int16_t> forward = {1, 2, 0, 2, 3, 0, 3, 4, 0, 4, 1, 0};
  mode = 0;
  yscevd(&mode, &n, from_two.data(), forward.data(), pts.data(), v, nullptr, &status);
  EXPECT_EQ(std::vector<int16_t>(v, v + 4), (std::vector<int16_t>{2, 3, 4, 1}));
  double normal[3];
  ASSERT_EQ(ysnevd(&n, chain.data(), bars.data(), pts.data(), normal, &status), 0) << status;
  EXPECT_NEAR(normal[2], -1.0, 1e-12);
  int32_t zero = 0;
  EXPECT_EQ(yscevd(&mode, &zero, chain.data(), bars.data(), pts.data(), v, nullptr, &status), 1);
  EXPECT_EQ(status, 4772);
  // Three collinear points as a chain: no normal.
  const std::vector<double> line = {0, 0, 0, 1, 0, 0, 2, 0, 0};
  const std::vector<int16_t> tri = {1, 2, 0, 2, 3, 0, 3, 1, 0};
  int32_t three = 3;
  EXPECT_EQ(ysnevd(&three, chain.data(), tri.data(), line.data(), normal, &status), 1);
  EXPECT_EQ(status, 4778);
}

TEST_F(Polygons, LongChainsTakeAWorkTableAndGiveItBack) {
  for (int32_t count : {99, 100, 250}) {
    std::vector<double> pts;
    std::vector<int16_t> bars, chain;
    for (int32_t k = 0; k < count; ++k) {
      const double a = 2 * M_PI * k / count;
      pts.insert(pts.end(), {std::cos(a), std::sin(a), 0.5 * std::cos(a)});
      bars.insert(bars.end(), {static_cast<int16_t>(k + 1), static_cast<int16_t>((k + 1) % count + 1), 0});
      chain.push_back(static_cast<int16_t>(k + 1));
    }
    const int before = kov::test::pool_blocks(1);
    int32_t status = 0;
    double n[3];
    ASSERT_EQ(ysnevd(&count, chain.data(), bars.data(), pts.data(), n, &status), 0) << count;
    // The plane z = x / 2, counter-clockwise seen from above.
    const double len = std::sqrt(1.25);
    EXPECT_NEAR(n[0], -0.5 / len, 1e-9) << count;
    EXPECT_NEAR(n[2], 1.0 / len, 1e-9) << count;
    EXPECT_EQ(kov::test::pool_blocks(1), before) << count;
  }
}

TEST_F(Polygons, ProjectionAxes) {
  struct Case {
    double n[3];
    int32_t dropped_in, first, second, dropped, sign;
  };
  const Case cases[] = {
      {{0, 0, 0}, 2, 3, 1, 2, 1},      {{1, 1, 0}, 3, 2, 3, 1, 1},  {{0, 0, -1}, 1, 1, 2, 3, -1},
      {{0, -0.0, 0}, 2, 3, 1, 2, -1},  {{0.2, -0.9, 0.3}, 1, 3, 1, 2, -1},
  };
  for (const Case& c : cases) {
    int32_t f = 0, s = 0, d = c.dropped_in, sign = 0;
    phaxis(c.n, &f, &s, &d, &sign);
    EXPECT_EQ(std::vector<int32_t>({f, s, d, sign}), std::vector<int32_t>({c.first, c.second, c.dropped, c.sign}));
  }
  const double n[3] = {0.1, -0.7, 0.3};
  int32_t r[12];
  phaxi3(n, r);
  EXPECT_EQ(std::vector<int32_t>(r, r + 12), (std::vector<int32_t>{3, 1, 2, -1, 1, 2, 3, 1, 2, 3, 1, 1}));
}

TEST_F(Polygons, SegmentCrossingAndCornerAngles) {
  struct Case {
    double a[2], b[2], c[2], d[2], e[2];
    int32_t crossing;
  };
  const Case cases[] = {
      {{0, 0}, {2, 0}, {1, -1}, {1, 1}, {9, 9}, 1},    // proper crossing
      {{0, 0}, {2, 0}, {1, 0}, {1, 1}, {9, 9}, 0},     // C on AB (r = 0)
      {{0, 0}, {2, 0}, {1, -1}, {1, 0}, {9, 9}, 1},    // D on AB (r = 1)
      {{0, 0}, {2, 0}, {0, 0}, {1, 1}, {0, 0}, 0},     // shared end exempt
      {{0, 0}, {2, 0}, {0, 1}, {2, 1}, {9, 9}, 0},     // parallel
      {{0, 0}, {2, 0}, {3, -1}, {3, 1}, {9, 9}, 0},    // beyond B
  };
  const double t = 1e-9;
  for (const Case& c : cases) {
    int32_t x = -7, status = 0;
    ASSERT_EQ(calint(&c.a[0], &c.a[1], &c.b[0], &c.b[1], &c.c[0], &c.c[1], &c.d[0], &c.d[1], &c.e[0], &c.e[1], &t,
                     &x, &status),
              0);
    EXPECT_EQ(x, c.crossing) << c.c[0] << "," << c.c[1] << " " << c.d[0] << "," << c.d[1];
  }
  int32_t x = 0, status = 0;
  const double p[2] = {1, 1};
  EXPECT_EQ(calint(&p[0], &p[1], &p[0], &p[1], &p[0], &p[1], &p[0], &p[1], &p[0], &p[1], &t, &x, &status), 1);
  EXPECT_EQ(status, -3);
  // Corner at O = 1 between P = 2 and N = 3; Q = 4 on the direction of N.
  const std::vector<double> xyz = {0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 2, 0, 1, 1, 0};
  const int32_t o = 1, pp = 2, nn = 3, q = 4, inside = 5, fa = 1, sa = 2;
  double a = 0, b = 0;
  ASSERT_EQ(testba(&o, &pp, &nn, &q, xyz.data(), &fa, &sa, &t, &a, &b, &status), 0);
  EXPECT_EQ(a, b);
  testba(&o, &pp, &nn, &inside, xyz.data(), &fa, &sa, &t, &a, &b, &status);
  EXPECT_LT(a, b);
  EXPECT_EQ(testba(&o, &o, &nn, &q, xyz.data(), &fa, &sa, &t, &a, &b, &status), 1);
  EXPECT_EQ(status, -3);
}

// One planar face of a stored block: its vertices, its domains as (vertex,
// bar) pairs, and what the triangulation made of it.
struct Face {
  std::vector<double> xyz;
  std::vector<std::vector<int32_t>> domains;  // vertex numbers; bar k leaves the k-th pair
  double normal[3] = {0, 0, 1};
  int32_t nb = 0;  // bars of the block before the triangulation
  int32_t option = 0;

  std::vector<int32_t> chain, sizes;
  int32_t tdesc[5] = {0, 1, 0, 0, 0}, wdesc[5] = {0, 1, 0, 0, 0}, status = 0;
  int32_t* tbase = reinterpret_cast<int32_t*>(utili3);
  int32_t* wbase = reinterpret_cast<int32_t*>(utili4);

  void run() {
    chain = {0, 0, 0, 0};
    sizes = {static_cast<int32_t>(domains.size())};
    int32_t pairs = 0, bar = 0;
    for (auto& d : domains) {
      sizes.push_back(static_cast<int32_t>(d.size()));
      for (int32_t v : d) chain.insert(chain.end(), {v, ++bar}), ++pairs;
    }
    if (nb == 0) nb = bar;
    chain[3] = pairs;
    ystact(xyz.data(), &pairs, &nb, normal, &option, chain.data(), sizes.data(), wbase, tbase, tdesc, wdesc,
           &status);
  }
  const int32_t* block() const { return tbase + 6 * (tdesc[1] - 1); }
  int32_t triangles() const { return block()[0]; }
  // Uses of each bar number over the triangles' sides.
  std::map<int32_t, int> bar_uses() const {
    std::map<int32_t, int> uses;
    for (int32_t t = 1; t <= triangles(); ++t)
      for (int k : {1, 3, 5}) ++uses[block()[6 * t + k]];
    return uses;
  }
  // Sum of the triangles' signed areas in the plane z = 0.
  double area() const {
    double s = 0;
    for (int32_t t = 1; t <= triangles(); ++t) {
      const int32_t* r = block() + 6 * t;
      const double* a = &xyz[3 * (r[0] - 1)];
      const double* b = &xyz[3 * (r[2] - 1)];
      const double* c = &xyz[3 * (r[4] - 1)];
      s += 0.5 * ((b[0] - a[0]) * (c[1] - a[1]) - (b[1] - a[1]) * (c[0] - a[0]));
    }
    return s;
  }
  void release() {
    if (tdesc[0]) detes(&tdesc[0]);
    if (wdesc[0]) detes(&wdesc[0]);
  }
};

// Every bar of the face bounds one triangle, every new bar two; new bars
// are numbered from nb + 1 without a gap or a repeat.
void expect_closed_fan(const Face& f, int32_t new_bars) {
  const auto uses = f.bar_uses();
  const int32_t original = static_cast<int32_t>(f.chain.size() - 4) / 2;
  ASSERT_EQ(static_cast<int32_t>(uses.size()), original + new_bars);
  for (auto [bar, n] : uses) {
    if (bar <= original) {
      EXPECT_EQ(n, 1) << bar;
    } else {
      EXPECT_GT(bar, f.nb);
      EXPECT_LE(bar, f.nb + new_bars);
      EXPECT_EQ(n, 2) << bar;
    }
  }
  EXPECT_EQ(f.chain[0], f.nb + new_bars);
}

TEST_F(Polygons, SquareFaceGivesTwoTrianglesAndOneNewBar) {
  const int before = kov::test::pool_blocks(1);
  Face f;
  f.xyz = {0, 0, 0, 1, 0, 0, 1, 1, 0, 0, 1, 0};
  f.domains = {{1, 2, 3, 4}};
  f.nb = 10;
  f.run();
  ASSERT_EQ(f.status, 0);
  EXPECT_EQ(std::vector<int32_t>(f.block(), f.block() + 6), (std::vector<int32_t>{2, 2, 2, 0, 0, 0}));
  expect_closed_fan(f, 1);
  EXPECT_EQ(f.bar_uses().count(11), 1u);
  EXPECT_NEAR(f.area(), 1.0, 1e-12);
  EXPECT_EQ(f.tdesc[4], -24);
  EXPECT_EQ(f.wdesc[4], -16);
  f.release();
  EXPECT_EQ(kov::test::pool_blocks(1), before);
}

TEST_F(Polygons, TrianglesAndShortDomains) {
  Face tri;
  tri.xyz = {0, 0, 0, 1, 0, 0, 0, 1, 0};
  tri.domains = {{1, 2, 3}};
  tri.run();
  ASSERT_EQ(tri.status, 0);
  ASSERT_EQ(tri.triangles(), 1);
  EXPECT_EQ(std::vector<int32_t>(tri.block() + 6, tri.block() + 12), (std::vector<int32_t>{3, 3, 1, 1, 2, 2}));  // the ear at vertex 1
  tri.release();
  Face two;
  two.xyz = {0, 0, 0, 1, 0, 0};
  two.domains = {{1, 2}};
  two.run();
  EXPECT_EQ(two.status, 0);
  EXPECT_EQ(two.triangles(), 0);
  two.release();
}

TEST_F(Polygons, HolesAreBridgedOrSplicedWithUniqueBars) {
  // Square 4 x 4 with a square hole (clockwise): one bridge, eight triangles.
  Face f;
  f.xyz = {0, 0, 0, 4, 0, 0, 4, 4, 0, 0, 4, 0, 1, 1, 0, 1, 3, 0, 3, 3, 0, 3, 1, 0};
  f.domains = {{1, 2, 3, 4}, {5, 6, 7, 8}};
  f.run();
  ASSERT_EQ(f.status, 0);
  EXPECT_EQ(f.triangles(), 8);
  expect_closed_fan(f, 8);  // the bridge and seven diagonals
  EXPECT_NEAR(f.area(), 12.0, 1e-12);
  f.release();
  // A hole touching the outer square at vertex 1 is spliced there; a second
  // hole is bridged. Spliced joins give no bar, so every new number differs.
  Face g;
  g.xyz = {0, 0, 0, 10, 0, 0, 10, 10, 0, 0, 10, 0, 1, 2, 0, 2, 1, 0, 6, 6, 0, 6, 8, 0, 8, 8, 0, 8, 6, 0};
  g.domains = {{1, 2, 3, 4}, {1, 5, 6}, {7, 8, 9, 10}};
  g.run();
  ASSERT_EQ(g.status, 0);
  EXPECT_EQ(g.triangles(), 4 + 3 + 4 + 2 - 2);
  expect_closed_fan(g, 1 + 10);  // one bridge, ten diagonals
  EXPECT_NEAR(g.area(), 100.0 - 0.5 * 3 - 4.0, 1e-9);
  g.release();
}

TEST_F(Polygons, FacesThatCannotBeCut) {
  const int before = kov::test::pool_blocks(1);
  // Pair counts that do not add up to the chain: refused before any table.
  Face bad;
  bad.xyz = {0, 0, 0, 1, 0, 0, 1, 1, 0};
  bad.domains = {{1, 2, 3}};
  int32_t pairs = 3, nb = 3, sizes[2] = {1, 4}, chain[10] = {0, 0, 0, 3, 1, 1, 2, 2, 3, 3};
  ystact(bad.xyz.data(), &pairs, &nb, bad.normal, &bad.option, chain, sizes, bad.wbase, bad.tbase, bad.tdesc,
         bad.wdesc, &bad.status);
  EXPECT_EQ(bad.status, -2);
  // A chain read from a damaged block: a pair naming no vertex or a bar the
  // block does not have, or a header whose pair count is not the chain's,
  // is refused before a vertex is read (vertex 0 would be read before the
  // coordinates).
  const struct {
    const char* what;
    int at, value;
  } damaged[] = {{"vertex 0", 4, 0}, {"a vertex below 0", 6, -7},  {"bar 0", 5, 0},
                 {"a bar past the block's", 7, 4}, {"a pair count unlike the chain's", 3, 2}};
  for (const auto& d : damaged) {
    SCOPED_TRACE(d.what);
    int32_t three = 3, bars = 3, two[2] = {1, 3}, c[10] = {0, 0, 0, 3, 1, 1, 2, 2, 3, 3};
    c[d.at] = d.value;
    Face f;
    f.xyz = {0, 0, 0, 1, 0, 0, 1, 1, 0};
    ystact(f.xyz.data(), &three, &bars, f.normal, &f.option, c, two, f.wbase, f.tbase, f.tdesc, f.wdesc, &f.status);
    EXPECT_EQ(f.status, -2);
    EXPECT_EQ(f.wdesc[0], 0);
  }
  // A hole vertex on an outer vertex with another number: no retry helps.
  Face same;
  same.xyz = {0, 0, 0, 4, 0, 0, 4, 4, 0, 0, 4, 0, 0, 0, 0, 1, 2, 0, 2, 1, 0};
  same.domains = {{1, 2, 3, 4}, {5, 6, 7}};
  same.option = 1;
  same.run();
  EXPECT_EQ(same.status, -2);
  EXPECT_TRUE(kov::test::tess_traced(-2 + 3000, "( YSTACT  );"));
  EXPECT_EQ(same.wdesc[0], 0);
  EXPECT_EQ(same.tdesc[0], 0);  // option bit 0: the block table goes too
  // Collinear outline: every attempt fails, the work list is given back.
  Face flat;
  flat.xyz = {0, 0, 0, 1, 0, 0, 2, 0, 0, 3, 0, 0};
  flat.domains = {{1, 2, 3, 4}};
  flat.run();
  EXPECT_EQ(flat.status, -2);
  EXPECT_EQ(flat.wdesc[0], 0);
  flat.release();
  EXPECT_EQ(kov::test::pool_blocks(1), before);
}

}  // namespace
