// The face draft a host runs on the solids the kernel generates: one side
// of the generated cube drafted about its bottom edge, and the three sides
// of the generated prism drafted about its base plane (`ytedep` on the block
// each generated solid holds), each result then through the roads' chain
// (meshed closed on the exact planes, measured against the closed form of
// the drafted solid: a prism of a trapezoid, a frustum of the triangle;
// drawn along (1, 1, 1), a structure per face) and the model's integrity
// check. Nothing is scripted: the topology library's check of the rebuilt
// volume is computed from the journal's topology.

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstring>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "cdbtable.h"
#include "kov/legacy.h"
#include "kovcdbentity.h"
#include "kovfeatures.h"
#include "kovfixtures.h"
#include "kovgeneration.h"
#include "kovsolidtree.h"
#include "kovtopology.h"
#include "roads_chain.h"
#include "roads_generated.h"
#include "toposcript.h"
#define KOV_TRACEHOOK_READER
#include "tracehook.h"

namespace {

using namespace kov::roads;

constexpr double kDeg = kPi / 180;

// A draft definition as a host hands it: the kind word 24 bytes before the
// first real (0: the plain draft), real 1 the number of entries, then per
// entry the draft direction, the draft angle from it in degrees, two
// bounds, the face and the neutral element (identifiers).
struct Definition {
  std::vector<double> reals = std::vector<double>(3 + 1, 0.0);
  Definition() {
    const int32_t plain = 0;
    std::memcpy(reals.data(), &plain, 4);
  }
  void add(const Vec& direction, double angle, int32_t face, int32_t neutral) {
    reals[3] += 1;
    for (double v : {direction[0], direction[1], direction[2], angle, 0.0, 0.0, double(face), double(neutral)})
      reals.push_back(v);
  }
  double* data() { return reals.data() + 3; }
};

// The convex solid between two loops of as many corners, the second the
// first moved along d (the first runs counter-clockwise about d): its
// faces, its edges, and its area, volume, centre and moments in closed
// form, summed over the tetrahedra its faces make with the origin.
Exact loft(const std::vector<Vec>& a, const std::vector<Vec>& b) {
  const std::size_t n = a.size();
  std::vector<std::vector<Vec>> faces;
  faces.push_back(std::vector<Vec>(a.rbegin(), a.rend()));
  faces.push_back(b);
  for (std::size_t i = 0; i < n; ++i) faces.push_back({a[i], a[(i + 1) % n], b[(i + 1) % n], b[i]});
  Exact x;
  std::vector<std::pair<Vec, double>> planes;
  double s[3][3] = {};
  Vec first{};
  for (const auto& f : faces) {
    Vec newell{};
    for (std::size_t i = 0; i < f.size(); ++i) newell = add(newell, cross(f[i], f[(i + 1) % f.size()]));
    x.area += 0.5 * norm(newell);
    const Vec normal = mul(1.0 / norm(newell), newell);
    planes.push_back({normal, dot(normal, f[0])});
    for (std::size_t i = 0; i < f.size(); ++i) x.edges.push_back(Piece::segment(f[i], f[(i + 1) % f.size()]));
    for (std::size_t i = 1; i + 1 < f.size(); ++i) {
      const Vec& p = f[0];
      const Vec& q = f[i];
      const Vec& r = f[i + 1];
      const double det = dot(p, cross(q, r));
      x.volume += det / 6;
      const Vec sum = add(add(p, q), r);
      first = add(first, mul(det / 24, sum));
      for (std::size_t u = 0; u < 3; ++u)
        for (std::size_t v = 0; v < 3; ++v)
          s[u][v] += det / 120 * (p[u] * p[v] + q[u] * q[v] + r[u] * r[v] + sum[u] * sum[v]);
    }
  }
  x.f = [planes](const Vec& q) { return halves(q, planes); };
  x.centre = mul(1.0 / x.volume, first);
  for (std::size_t k = 0; k < 3; ++k) {
    const std::size_t i = (k + 1) % 3, j = (k + 2) % 3;
    x.inertia[k] = s[i][i] + s[j][j] - x.volume * (x.centre[i] * x.centre[i] + x.centre[j] * x.centre[j]);
  }
  return x;
}

// The generated cube of the roads (2 x 1 x 0.5 from its corner (0.5, -1,
// 0.25)) with its side y = 0 drafted by 5 degrees along z about its edge
// on the bottom: that side leans in to y = -0.5 tan 5 at the top, the
// solid a prism along x of the trapezoid of its section.
Exact drafted_cube() {
  const double t = std::tan(5 * kDeg), x0 = 0.5, x1 = 2.5, y0 = -1, z0 = 0.25, z1 = 0.75;
  auto section = [&](double x) {
    return std::vector<Vec>{{x, y0, z0}, {x, 0, z0}, {x, -(z1 - z0) * t, z1}, {x, y0, z1}};
  };
  Exact e = loft(section(x0), section(x1));
  // Against the prism of the trapezoid: its section's area times the length.
  EXPECT_NEAR(e.volume, (x1 - x0) * (z1 - z0) * (1 - 0.5 * (z1 - z0) * t), 1e-15);
  return e;
}

// The generated prism of the roads (the triangle (0, 0), (2, 0), (0, 1) of
// z = 0 up to z = 1.5) with its three sides drafted by 5 degrees along z
// about the base plane: each side moves in by z tan 5, the top triangle is
// the base shrunk about its incentre by 1 - 1.5 tan 5 / r (r the
// inradius), the solid a frustum of the triangle.
Exact drafted_prism() {
  const double h = 1.5, t = std::tan(5 * kDeg);
  const std::vector<Vec> base = {{0, 0, 0}, {2, 0, 0}, {0, 1, 0}};
  // The incentre: the corners weighed by the opposite sides' lengths.
  Vec incentre{};
  double perimeter = 0;
  for (std::size_t k = 0; k < 3; ++k) {
    const double opposite = norm(sub(base[(k + 1) % 3], base[(k + 2) % 3]));
    incentre = add(incentre, mul(opposite, base[k]));
    perimeter += opposite;
  }
  incentre = mul(1.0 / perimeter, incentre);
  const double area = 1.0, inradius = 2 * area / perimeter, scale = 1 - h * t / inradius;
  std::vector<Vec> top;
  for (const Vec& p : base) top.push_back(add(add(incentre, mul(scale, sub(p, incentre))), {0, 0, h}));
  Exact e = loft(base, top);
  // Against the frustum's volume h (A + a + sqrt(A a)) / 3.
  const double a = area * scale * scale;
  EXPECT_NEAR(e.volume, h * (area + a + std::sqrt(area * a)) / 3, 1e-15);
  return e;
}

// A solid generated from its node, with the block it holds.
struct Generated {
  int32_t solid = 0, block = 0;
};

Generated generate(kov::fx::Model& m, const Road& road) {
  Generated g;
  const int32_t node = road.node(m), option = -1, parts = -1;
  int32_t status = -1, previous = 0, end = 0;
  kov::test::traces().clear();
  EXPECT_EQ(sogenr(&node, prxcre, &option, &g.solid, &status), 0) << kov::test::trace_dump();
  EXPECT_EQ(status, 0);
  EXPECT_EQ(sofrsa(&g.solid, &parts, &previous, &g.block, &end, &status), 0);
  return g;
}

Vec vertex_point(kov::fx::Model& m, int32_t vertex) {
  const double* p = m.record(vertex, 2);
  return {p[0], p[1], p[2]};
}

// The edge of a face whose two ends lie on the plane z = at.
int32_t edge_at_height(kov::fx::Model& m, int32_t face, double at) {
  for (const auto& l : kov::cdb::find(face)->sons) {
    // Its vertices: the sons of code 31 (its curves on the faces' supports
    // hang on it too).
    std::vector<int32_t> ends;
    for (const auto& v : kov::cdb::find(l.son)->sons)
      if (v.code == 31) ends.push_back(v.son);
    if (ends.size() == 2 && std::fabs(vertex_point(m, ends[0])[2] - at) < 1e-12 &&
        std::fabs(vertex_point(m, ends[1])[2] - at) < 1e-12)
      return l.son;
  }
  ADD_FAILURE() << "no edge at that height";
  return 0;
}

// A road of the draft: the generated solid, the draft it asks for, and the
// drafted solid in closed form.
struct DraftRoad {
  const char* name;
  const char* solid;
  std::function<Definition(kov::fx::Model&, int32_t solid)> definition;
  std::function<Exact()> exact;
  std::size_t faces;
};

const DraftRoad kRoads[] = {
    {"cube_side", "cube",
     [](kov::fx::Model& m, int32_t solid) {
       const int32_t side = face_on_plane(m, solid, Y, 0.0);
       Definition d;
       d.add(Z, 85.0, m.id(side), m.id(edge_at_height(m, side, 0.25)));
       return d;
     },
     drafted_cube, 6},
    {"prism_sides", "prism",
     [](kov::fx::Model& m, int32_t solid) {
       const int32_t bottom = face_on_plane(m, solid, Z, 0.0), base = kov::cdb::find(bottom)->support;
       Definition d;
       for (const auto& [n, at] : std::vector<std::pair<Vec, double>>{
                {X, 0.0}, {Y, 0.0}, {mul(1 / std::sqrt(5.0), {1, 2, 0}), 2 / std::sqrt(5.0)}})
         d.add(Z, 85.0, m.id(face_on_plane(m, solid, n, at)), m.id(base));
       return d;
     },
     drafted_prism, 5},
};

void PrintTo(const DraftRoad& road, std::ostream* os) { *os << road.name; }

class Drafts : public ::testing::TestWithParam<DraftRoad> {
 protected:
  void SetUp() override {
    m.tolerance_set({1e-6, 1e-6, 1e6, 1e-12, 1e-9, 0.01});
    kov::topo::clear_script();
    kov::topo::journal_counts() = {};
    kov::test::traces().clear();
  }
  kov::fx::Model m;
};

TEST_P(Drafts, TheDraftOfAGeneratedSolidIsExactAndGoesThroughTheChain) {
  ASSERT_TRUE(nothing_scripted());
  const DraftRoad& road = GetParam();
  const Generated g = generate(m, road_named(road.solid));
  ASSERT_NE(g.block, 0);
  Definition def = road.definition(m, g.solid);
  const int32_t block = m.id(g.block), parting = 0, kind = 0;
  int32_t s = block, result = 0, status = -1;
  kov::test::traces().clear();
  ASSERT_EQ(ytedep(&s, &parting, &kind, def.data(), &result, &status), 0) << status << kov::test::trace_dump();
  EXPECT_EQ(status, 0);
  EXPECT_TRUE(kov::topo::scripted_calls().empty()) << "no routine asked for a host's answer";
  // One journal, committed once; the block replaced by the drafted one.
  const auto& j = kov::topo::journal_counts();
  EXPECT_EQ(j.opened, 1);
  EXPECT_EQ(j.committed, 1);
  EXPECT_EQ(j.closed, 1);
  EXPECT_EQ(j.dropped, 0);
  ASSERT_NE(result, block);
  EXPECT_EQ(kov::cdb::number_of(block), 0) << "the drafted block replaces the generated one";
  int32_t drafted = 0, type = 0, subtype = 0;
  ASSERT_EQ(giucnz(&result, &drafted, &status), 0);
  lectyp(&drafted, &type, &subtype);
  EXPECT_EQ(type, 254);
  EXPECT_EQ(faces_of_solid(drafted).size(), road.faces);
  // The check the draft rests on answers as the draft's journal did.
  {
    ASSERT_EQ(istini(), 0);
    int32_t number = 0, answer = -1;
    ASSERT_EQ(istcha(&result, &number, &status), 0);
    EXPECT_EQ(isvvol(&number, &answer, &status), 0);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(answer, 0) << "the drafted volume closes, consistent and outward";
    ASSERT_EQ(istdel(), 0);
  }
  const Exact x = road.exact();
  const Figures fig = check_chain(m, drafted, x, road.name);
  EXPECT_EQ(fig.faces, road.faces);
  EXPECT_EQ(kov::fx::verify(), std::vector<std::string>{});
  EXPECT_TRUE(nothing_scripted());
}

INSTANTIATE_TEST_SUITE_P(Generated, Drafts, ::testing::ValuesIn(kRoads),
                         [](const ::testing::TestParamInfo<DraftRoad>& info) { return std::string(info.param.name); });

// The live elements of the model.
std::vector<int32_t> live_elements() {
  std::vector<int32_t> out;
  for (const auto& [n, e] : kov::cdb::table())
    if (kov::cdb::find(n) != nullptr) out.push_back(n);
  return out;
}

// A draft steep enough to move a rebuilt face's corners past one another
// makes a solid that is no volume: the prism's sides leant in by 20
// degrees, 0.55 at its top against the inradius 0.38 of its triangle,
// cross above it (each side face crosses itself); the cube's side leant in
// by 70 degrees, 1.37 at its top against its depth 1, turns its top face
// over and crosses its ends. The volume check refuses the rebuilt solid
// (475), the draft takes back all it made and commits nothing: the model
// is as it was, the generated solid's block in place.
TEST_F(Drafts, ADraftThatCrossesTheRebuiltFacesIsRefusedByTheVolumeCheckAndLeavesTheModel) {
  struct Case {
    const char* what;
    const char* solid;
    std::function<Definition(kov::fx::Model&, int32_t solid)> definition;
    std::size_t faces;
  };
  const Case cases[] = {
      {"the prism's sides by 20 degrees", "prism",
       [](kov::fx::Model& m, int32_t solid) {
         const int32_t bottom = face_on_plane(m, solid, Z, 0.0), base = kov::cdb::find(bottom)->support;
         Definition d;
         for (const auto& [n, at] : std::vector<std::pair<Vec, double>>{
                  {X, 0.0}, {Y, 0.0}, {mul(1 / std::sqrt(5.0), {1, 2, 0}), 2 / std::sqrt(5.0)}})
           d.add(Z, 70.0, m.id(face_on_plane(m, solid, n, at)), m.id(base));
         return d;
       },
       5},
      {"the cube's side by 70 degrees", "cube",
       [](kov::fx::Model& m, int32_t solid) {
         const int32_t side = face_on_plane(m, solid, Y, 0.0);
         Definition d;
         d.add(Z, 20.0, m.id(side), m.id(edge_at_height(m, side, 0.25)));
         return d;
       },
       6},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    kov::topo::clear_script();
    kov::topo::journal_counts() = {};
    const Generated g = generate(m, road_named(c.solid));
    ASSERT_NE(g.block, 0);
    Definition def = c.definition(m, g.solid);
    const std::vector<int32_t> before = live_elements();
    const int32_t block = m.id(g.block), parting = 0, kind = 0;
    int32_t s = block, result = 0, status = -1;
    kov::test::traces().clear();
    EXPECT_EQ(ytedep(&s, &parting, &kind, def.data(), &result, &status), 1);
    EXPECT_EQ(status, 475);
    EXPECT_TRUE(kov::test::traced(9000, "TODDEG : ISVVOL KO;")) << kov::test::trace_dump();
    EXPECT_TRUE(kov::test::traced(9475, "TODDEG;"));
    EXPECT_TRUE(kov::test::traced(475 * 100 + 1, "YTEDEP  "));
    EXPECT_TRUE(kov::topo::scripted_calls().empty());
    const auto& j = kov::topo::journal_counts();
    EXPECT_EQ(j.opened, 1);
    EXPECT_EQ(j.committed, 0);
    EXPECT_EQ(j.closed, 1);
    EXPECT_EQ(s, block);
    EXPECT_EQ(live_elements(), before) << "the model is as it was";
    EXPECT_EQ(faces_of_solid(g.solid).size(), c.faces);
    EXPECT_EQ(kov::fx::verify(), std::vector<std::string>{});
  }
  EXPECT_TRUE(nothing_scripted());
}

}  // namespace
