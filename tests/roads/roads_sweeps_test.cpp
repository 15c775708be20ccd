// The contour sweeps a host runs on the solids the kernel generates: the
// prism sweep of a generated face's contour (the cube's top face, the
// cylinder's top circle), the revolution of a face's contour, the cylinder
// sweep, each result through the roads' chain (meshed closed on the exact
// surfaces, measured against the closed form, drawn, a structure per face)
// with nothing scripted; and the sweeps limited by the next face or
// combined with the cube as context, which reach the topology library's
// boolean (`iss100`, a host computation): unscripted it refuses and the
// model is left as it was, scripted its answer is taken up by the next
// operation.

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <map>
#include <string>
#include <tuple>
#include <vector>

#include "cdbtable.h"
#include "kov/legacy.h"
#include "kov/lxsyscomd.h"
#include "kovcdbentity.h"
#include "kovfeatures.h"
#include "kovfixtures.h"
#include "kovgeneration.h"
#include "kovgeometry.h"
#include "kovlxsystem.h"
#include "kovsolidtree.h"
#include "kovtopology.h"
#include "kovtopology_draft.h"
#include "roads_chain.h"
#include "toposcript.h"
#define KOV_TRACEHOOK_READER
#include "tracehook.h"

namespace {

using namespace kov::roads;

// The generated cube of the roads: 2 x 1 x 0.5 from its corner (0.5, -1,
// 0.25); and the generated cylinder of radius 1 on the z axis from z = 0
// to 2, its caps each two half circles meeting over (0, 1) and (0, -1).
const Vec kCorner{0.5, -1, 0.25}, kEdges{2, 1, 0.5};
constexpr double kRadius = 1.0, kHeight = 2.0;

int32_t generated(kov::fx::Model& m, int32_t kind, std::vector<double> record) {
  const int32_t node = m.element(255, kind, {{14, std::move(record)}}), option = -1;
  int32_t solid = 0, status = -1;
  EXPECT_EQ(sogenr(&node, prxcre, &option, &solid, &status), 0);
  EXPECT_EQ(status, 0) << kov::test::trace_dump();
  return solid;
}

int32_t generated_cube(kov::fx::Model& m) {
  std::vector<double> r = reals(16);
  for (int k = 0; k < 3; ++k) r[3 + k] = kCorner[k], r[6 + 4 * k] = kEdges[k];
  return generated(m, 3, r);
}

int32_t generated_cylinder(kov::fx::Model& m) {
  std::vector<double> w = reals(12);
  kov::store<int32_t>(w.data(), 24, 1);
  w[4] = kRadius, w[11] = kHeight;
  return generated(m, 7, w);
}

// A face's contour as a sweep takes it: its edges' identifiers in the
// loop's order, and its plane's.
struct Contour {
  std::vector<int32_t> curves;
  int32_t plane = 0;
};

Contour contour_of(kov::fx::Model& m, int32_t face) {
  Contour c;
  int32_t n = 0, plane = 0;
  lectp0(&face, &n);
  std::vector<int32_t> edges(static_cast<std::size_t>(n));
  lectp1(&face, &n, edges.data());
  for (int32_t e : edges) c.curves.push_back(m.id(e));
  lecnpl(&face, &plane);
  c.plane = m.id(plane);
  return c;
}

// The only solid of a feature's result table (its element number; 0 and
// a failure when there is not one), the table given back.
int32_t only_result(int32_t* result) {
  int32_t element = 0;
  EXPECT_EQ(result[3], 1);
  if (result[3] == 1) {
    const int32_t id = reinterpret_cast<const int32_t*>(data)[result[1]];
    int32_t st = 0;
    EXPECT_EQ(giucnz(&id, &element, &st), 0);
  }
  if (result[0] != 0) detes(&result[0]);
  result[0] = result[1] = result[2] = result[3] = 0;
  return element;
}

// The two limits of a sweep and its operation with the context.
struct Limits {
  int32_t code1 = 1;
  double at1 = 0.0;
  int32_t iprop1 = 0;
  int32_t code2 = 1;
  double at2 = 0.0;
  int32_t oper = 0, nfrctx = 0, context = 0;
};

// The prism sweep of the face's contour along `dir` (swepri's answer).
int32_t prism(kov::fx::Model& m, int32_t face, const Vec& dir, const Limits& l, int32_t* result, int32_t* status) {
  const Contour c = contour_of(m, face);
  const int32_t one = 1, count = static_cast<int32_t>(c.curves.size()), none = 0, list[1] = {0};
  ::testing::internal::CaptureStdout();
  const int32_t answer = swepri(dir.data(), c.curves.data(), &one, &count, &c.plane, &l.code1, &l.at1, &l.iprop1,
                                &none, list, &l.code2, &l.at2, &none, &none, list, &l.oper, &l.nfrctx, &l.context,
                                data, result, status);
  ::testing::internal::GetCapturedStdout();
  return answer;
}

// The exact solid x moved by d.
Exact moved(const Exact& x, const Vec& d) {
  Exact y = x;
  y.f = [f = x.f, d](const Vec& q) { return f(sub(q, d)); };
  for (Piece& p : y.edges) p.a = add(p.a, d), p.b = add(p.b, d), p.c = add(p.c, d);
  y.centre = add(x.centre, d);
  return y;
}

// The annular sector between the radii r1 < r2 about the z axis, from
// z = z1 to z2, over the angles 0 to `turn` (below pi).
Exact annular_sector(double r1, double r2, double z1, double z2, double turn) {
  Exact x;
  const double h = z2 - z1;
  const Vec end{std::cos(turn), std::sin(turn), 0}, beyond{-std::sin(turn), std::cos(turn), 0};
  x.f = [=](const Vec& q) {
    const double rho = std::hypot(q[0], q[1]);
    return std::max({rho - r2, r1 - rho, z1 - q[2], q[2] - z2, -q[1], dot(q, beyond)});
  };
  for (double z : {z1, z2})
    for (double r : {r1, r2}) x.edges.push_back(Piece::circle({0, 0, z}, X, Y, r, 0, turn));
  for (const Vec& dir : {X, end}) {
    for (double z : {z1, z2}) x.edges.push_back(Piece::segment(add(mul(r1, dir), {0, 0, z}), add(mul(r2, dir), {0, 0, z})));
    for (double r : {r1, r2}) x.edges.push_back(Piece::segment(add(mul(r, dir), {0, 0, z1}), add(mul(r, dir), {0, 0, z2})));
  }
  const double ring = turn / 2 * (r2 * r2 - r1 * r1);
  x.area = 2 * ring + turn * (r1 + r2) * h + 2 * (r2 - r1) * h;
  x.volume = ring * h;
  // The first moment of the sector: the integral of rho^2 drho times the
  // integrals of cos and sin over the turn.
  const double m1 = (r2 * r2 * r2 - r1 * r1 * r1) / 3 * h;
  const Vec c{m1 * std::sin(turn) / x.volume, m1 * (1 - std::cos(turn)) / x.volume, (z1 + z2) / 2};
  x.centre = c;
  // The second moments: the integral of rho^3 drho times those of cos^2
  // and sin^2 over the turn, less the centre's share; along z h^2 / 12.
  const double m2 = (r2 * r2 * r2 * r2 - r1 * r1 * r1 * r1) / 4 * h;
  const double xx = m2 * (turn / 2 + std::sin(2 * turn) / 4) - x.volume * c[0] * c[0];
  const double yy = m2 * (turn / 2 - std::sin(2 * turn) / 4) - x.volume * c[1] * c[1];
  const double zz = x.volume * h * h / 12;
  x.inertia = {yy + zz, xx + zz, xx + yy};
  x.radius = r1;
  return x;
}

// A road: what the host does on a generated solid (the result's element
// number) and the exact result.
struct SweepRoad {
  const char* name;
  std::function<int32_t(kov::fx::Model&)> run;
  Exact exact;
};

std::vector<SweepRoad> sweep_roads() {
  std::vector<SweepRoad> out;
  // The cube's top face (z = 0.75) swept up by 1: the box above the cube.
  out.push_back({"cube_top_prism",
                 [](kov::fx::Model& m) {
                   const int32_t solid = generated_cube(m);
                   const int32_t top = face_on_plane(m, solid, Z, kCorner[2] + kEdges[2]);
                   int32_t result[5] = {0, 0, 0, 0, 2}, status = -1;
                   Limits l;
                   l.at2 = 1.0;
                   EXPECT_EQ(prism(m, top, Z, l, result, &status), 0) << kov::test::trace_dump();
                   EXPECT_EQ(status, 0);
                   return only_result(result);
                 },
                 box(add(kCorner, {0, 0, kEdges[2]}), {kEdges[0], kEdges[1], 1.0})});
  // The cylinder's top face (z = 2, two half circles) swept up by 1: the
  // cylinder above it, its side two faces meeting over the caps' seams.
  out.push_back({"cylinder_top_prism",
                 [](kov::fx::Model& m) {
                   const int32_t solid = generated_cylinder(m);
                   const int32_t top = face_on_plane(m, solid, Z, kHeight);
                   int32_t result[5] = {0, 0, 0, 0, 2}, status = -1;
                   Limits l;
                   l.at2 = 1.0;
                   EXPECT_EQ(prism(m, top, Z, l, result, &status), 0) << kov::test::trace_dump();
                   EXPECT_EQ(status, 0);
                   return only_result(result);
                 },
                 moved(cylinder(kRadius, 1.0, {{0, kRadius, 0}, {0, -kRadius, 0}}), {0, 0, kHeight})});
  // The cylinder's bottom face (z = 0), whose loop walks its half circles
  // against their direction, swept down by 1: the cylinder below it.
  out.push_back({"cylinder_bottom_prism",
                 [](kov::fx::Model& m) {
                   const int32_t solid = generated_cylinder(m);
                   const int32_t bottom = face_on_plane(m, solid, Z, 0.0);
                   int32_t result[5] = {0, 0, 0, 0, 2}, status = -1;
                   Limits l;
                   l.at2 = 1.0;
                   EXPECT_EQ(prism(m, bottom, mul(-1, Z), l, result, &status), 0) << kov::test::trace_dump();
                   EXPECT_EQ(status, 0);
                   return only_result(result);
                 },
                 moved(cylinder(kRadius, 1.0, {{0, kRadius, 0}, {0, -kRadius, 0}}), {0, 0, -1.0})});
  // The cube's face on the plane y = 0 (x from 0.5 to 2.5, z from 0.25 to
  // 0.75) turned about the z axis by a quarter turn.
  out.push_back({"cube_side_revolution",
                 [](kov::fx::Model& m) {
                   const int32_t solid = generated_cube(m);
                   const int32_t side = face_on_plane(m, solid, Y, 0.0);
                   Contour c = contour_of(m, side);
                   const double pt0[3] = {0, 0, 0}, dir[3] = {0, 0, 1}, a1 = 0.0, a2 = 90.0;
                   const int32_t one = 1, count = static_cast<int32_t>(c.curves.size()), code = 1, none = 0,
                                 list[1] = {0};
                   int32_t result[5] = {0, 0, 0, 0, 2}, status = -1;
                   ::testing::internal::CaptureStdout();
                   const int32_t answer =
                       swerev(pt0, dir, c.curves.data(), &one, &count, &c.plane, &code, &a1, &none, &none, list, &code,
                              &a2, &none, &none, list, &none, &none, list, data, result, &status);
                   ::testing::internal::GetCapturedStdout();
                   EXPECT_EQ(answer, 0) << kov::test::trace_dump();
                   EXPECT_EQ(status, 0);
                   return only_result(result);
                 },
                 annular_sector(kCorner[0], kCorner[0] + kEdges[0], kCorner[2], kCorner[2] + kEdges[2], kPi / 2)});
  // The circle of radius 1 about the origin, normal to z, swept from 0 to
  // 2 along z: its side meets itself over (0, 1).
  out.push_back({"cylinder_sweep",
                 [](kov::fx::Model&) {
                   const double centre[3] = {0, 0, 0}, axis[3] = {0, 0, 1}, o1 = 0.0, o2 = kHeight;
                   const int32_t code = 1, none = 0, list[1] = {0};
                   int32_t result[5] = {0, 0, 0, 0, 2}, status = -1;
                   ::testing::internal::CaptureStdout();
                   const int32_t answer = swecyl(centre, axis, &kRadius, &code, &o1, &none, &none, list, &code, &o2,
                                                 &none, &none, list, &none, &none, list, data, result, &status);
                   ::testing::internal::GetCapturedStdout();
                   EXPECT_EQ(answer, 0) << kov::test::trace_dump();
                   EXPECT_EQ(status, 0);
                   return only_result(result);
                 },
                 cylinder(kRadius, kHeight, {{0, kRadius, 0}})});
  return out;
}

const SweepRoad& sweep_road_named(const std::string& name) {
  static const std::vector<SweepRoad> all = sweep_roads();
  for (const SweepRoad& r : all)
    if (name == r.name) return r;
  static const SweepRoad none{"", nullptr, {}};
  return none;
}

class RoadsSweeps : public ::testing::TestWithParam<const char*> {
 protected:
  void SetUp() override {
    m.tolerance_set({1e-6, 1e-6, 1e6, 1e-12, 1e-9, 0.01});
    kov::test::traces().clear();
  }
  kov::fx::Model m;
};

TEST_P(RoadsSweeps, TheSweptSolidMeshesIntegratesDrawsItsHiddenLinesAndGivesFaceStructures) {
  ASSERT_TRUE(nothing_scripted());
  const SweepRoad& road = sweep_road_named(GetParam());
  ASSERT_TRUE(road.run != nullptr);
  {
    const int32_t made = road.run(m);
    ASSERT_NE(made, 0) << kov::test::trace_dump();
    check_chain(m, made, road.exact, road.name);
  }
  EXPECT_EQ(kov::fx::verify(), std::vector<std::string>{});
  EXPECT_TRUE(nothing_scripted());
}

INSTANTIATE_TEST_SUITE_P(Generated, RoadsSweeps,
                         ::testing::Values("cube_top_prism", "cylinder_top_prism", "cylinder_bottom_prism",
                                           "cube_side_revolution", "cylinder_sweep"),
                         [](const auto& info) { return std::string(info.param); });

// The model's elements by number, with their type and subtype.
std::map<int32_t, std::pair<int32_t, int32_t>> elements() {
  std::map<int32_t, std::pair<int32_t, int32_t>> all;
  for (const auto& [n, e] : kov::cdb::table()) all[n] = {e.type, e.subtype};
  return all;
}

// The cube's top face swept down into the cube: limited by the next face
// of the cube's block (limit code 3), or from 0 to 1 combined with the
// block as context. Both reach the cut of the swept solid by the
// topology library (`iss100`), which is a host computation.
struct Relimited {
  const char* what;
  bool next_face;
};
const Relimited kRelimited[] = {{"limited by the next face", true}, {"combined with the context", false}};

Limits relimited(kov::fx::Model& m, int32_t solid, bool next_face) {
  int32_t block = 0, end = 0, previous = 0, st = 0;
  const int32_t parts = -1;
  EXPECT_EQ(sofrsa(&solid, &parts, &previous, &block, &end, &st), 0);
  Limits l;
  l.at2 = 1.0;
  if (next_face) {
    l.code1 = 3, l.iprop1 = m.id(block);
  } else {
    l.oper = 2, l.nfrctx = 1, l.context = m.id(block);
  }
  return l;
}

// Unscripted, the cut refuses (3999); the sweep fails and gives back all it
// made: the swept solid, its faces and supports, the lengthened guide and
// the copies of the profile, so the model is as it was.
TEST(RoadsRelimitedSweeps, TheUnscriptedCutFailsTheSweepAndLeavesTheModelAsItWas) {
  for (const Relimited& c : kRelimited) {
    SCOPED_TRACE(c.what);
    kov::fx::Model m;
    m.tolerance_set({1e-6, 1e-6, 1e6, 1e-12, 1e-9, 0.01});
    const int32_t solid = generated_cube(m);
    const int32_t top = face_on_plane(m, solid, Z, kCorner[2] + kEdges[2]);
    const Limits l = relimited(m, solid, c.next_face);
    const auto before = elements();
    kov::test::traces().clear();
    int32_t result[5] = {0, 0, 0, 0, 2}, status = -1;
    EXPECT_EQ(prism(m, top, mul(-1, Z), l, result, &status), 1);
    EXPECT_EQ(status, 3999);
    EXPECT_EQ(result[3], 0);
    EXPECT_TRUE(kov::test::traced(1, "ISS100  ")) << kov::test::trace_dump();
    // The relimitation at its step 5, the swept solid's creation at its
    // step 4, the prism entry at its step 11.
    EXPECT_TRUE(kov::test::traced(5 + 100 * 3999, "SWELIM  ")) << kov::test::trace_dump();
    EXPECT_TRUE(kov::test::traced(4000 + 3999, "SWECRE  ")) << kov::test::trace_dump();
    EXPECT_TRUE(kov::test::traced(11000 + 3999, "SWEPRI  ")) << kov::test::trace_dump();
    if (result[0] != 0) detes(&result[0]);
    EXPECT_EQ(elements(), before);
    EXPECT_EQ(kov::fx::verify(), std::vector<std::string>{});
    EXPECT_TRUE(nothing_scripted());
  }
}

// This test scripts the cut (`iss100`: answered 0), a boolean of the
// topology library and so a host computation. The kernel has loaded
// the block and the swept solid into the journal and passes them with the
// operation word; it goes on to the next operation of the topology
// library, the marking of the solid's pieces (`iss200`, unscripted:
// 3999), fails there (step 17), drops the journal uncommitted and leaves
// the model as it was.
TEST(RoadsRelimitedSweeps, AScriptedCutIsTakenUpByTheNextOperationOfTheLibrary) {
  for (const Relimited& c : kRelimited) {
    SCOPED_TRACE(c.what);
    kov::fx::Model m;
    m.tolerance_set({1e-6, 1e-6, 1e6, 1e-12, 1e-9, 0.01});
    const int32_t solid = generated_cube(m);
    const int32_t top = face_on_plane(m, solid, Z, kCorner[2] + kEdges[2]);
    const Limits l = relimited(m, solid, c.next_face);
    const auto before = elements();
    kov::topo::clear_script();
    kov::topo::draft_calls().clear();
    kov::topo::journal_counts() = {};
    kov::topo::script("iss100", {});
    kov::test::traces().clear();
    int32_t result[5] = {0, 0, 0, 0, 2}, status = -1;
    EXPECT_EQ(prism(m, top, mul(-1, Z), l, result, &status), 1);
    EXPECT_EQ(status, 3999);
    EXPECT_EQ(result[3], 0);
    // The routines that asked the script: the cut, answered, and the
    // marking, which found nothing queued.
    EXPECT_EQ(kov::topo::scripted_calls(), (std::vector<std::string>{"iss100", "iss200"}));
    auto& calls = kov::topo::draft_calls();
    // The swept solid's handle, one operand (the block), no limit slot,
    // the operation word the caller gave (0 without context: the next
    // face is the operand).
    ASSERT_EQ(calls["iss100"].size(), 1u);
    const std::vector<int32_t> cut = calls["iss100"][0];
    ASSERT_EQ(cut.size(), 4u);
    EXPECT_NE(cut[0], 0);
    EXPECT_EQ(std::vector<int32_t>(cut.begin() + 1, cut.end()), (std::vector<int32_t>{1, 0, l.oper}));
    // The marking of the swept solid alone, under the same handle.
    ASSERT_EQ(calls["iss200"].size(), 1u);
    EXPECT_EQ(calls["iss200"][0], (std::vector<int32_t>{cut[0], 1, l.oper}));
    EXPECT_TRUE(kov::test::traced(1, "ISS200  ")) << kov::test::trace_dump();
    EXPECT_FALSE(kov::test::traced(1, "ISS100  ")) << kov::test::trace_dump();
    EXPECT_TRUE(kov::test::traced(17 + 100 * 3999, "SWELIM  ")) << kov::test::trace_dump();
    EXPECT_TRUE(kov::test::traced(4000 + 3999, "SWECRE  ")) << kov::test::trace_dump();
    EXPECT_TRUE(kov::test::traced(11000 + 3999, "SWEPRI  ")) << kov::test::trace_dump();
    // Every journal opened is closed, none committed.
    const auto& j = kov::topo::journal_counts();
    EXPECT_GE(j.opened, 1);
    EXPECT_EQ(std::make_tuple(j.closed, j.committed), std::make_tuple(j.opened, 0));
    if (result[0] != 0) detes(&result[0]);
    EXPECT_EQ(elements(), before);
    EXPECT_EQ(kov::fx::verify(), std::vector<std::string>{});
    EXPECT_EQ(kov::topo::queued_answers(), 0u);
    kov::topo::clear_script();
  }
}

}  // namespace
