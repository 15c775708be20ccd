// The nearest places of a point on one block of a polyhedral solid or
// surface: a face, a bar or a vertex of the unit cube, what a solid hides
// from the point, and the refusals.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <vector>

#include "checking_blocks.h"
#include "kov/lxsyscomd.h"
#include "kov/sharedwords.h"
#include "cdbtable.h"
#include "kovcdbentity.h"
#include "kovchecking.h"
#include "kovfixtures.h"
#include "kovgeometry.h"
#include "kovlxsystem.h"
#include "kov/polyblock.h"
#define KOV_TRACEHOOK_READER
#include "tracehook.h"

namespace {

struct Found {
  int32_t kind, index;
  double d2;
  std::array<double, 3> foot;
};

// The squared distance of candidate k (1-based) of a table of 40-byte
// candidates.
double candidate_distance(const unsigned char* table, int32_t k) {
  double d2 = 0.0;
  std::memcpy(&d2, table + 40 * (k - 1) + 8, 8);
  return d2;
}

struct Projection : ::testing::Test {
  kov::fx::Model m;
  void SetUp() override { m.tolerance_set({1e-6, 1e-6, 1e6, 1e-10}); }
  void TearDown() override { EXPECT_TRUE(kov::fx::verify().empty()); }
  // solpsl on a copy of the cube; the results read back and their table freed.
  static int32_t project(int32_t type, const std::array<double, 3>& p, std::vector<Found>* out,
                         std::vector<double> copy = kov::test::cube_block(), int16_t* descriptor = nullptr) {
    const double eps = 1e-6;
    int32_t capacity = 0, index = 0, handle = 0, count = 0, status = -1;
    int16_t own[64] = {};
    if (descriptor == nullptr) descriptor = own;
    solpsl(copy.data(), &type, p.data(), &eps, data, &capacity, &index, &handle, &count, descriptor, &status);
    for (int32_t k = 0; k < count; ++k) {
      Found f;
      const unsigned char* r = kov::byte_at(data, 40 * static_cast<std::ptrdiff_t>(index - 1 + k));
      std::memcpy(&f.kind, r, 4);
      std::memcpy(&f.index, r + 4, 4);
      std::memcpy(&f.d2, r + 8, 8);
      std::memcpy(f.foot.data(), r + 16, 24);
      out->push_back(f);
    }
    detes(&handle);
    return status;
  }
};

TEST_F(Projection, NearestFaceBarOrVertexOfASolid) {
  struct Case {
    std::array<double, 3> point;
    int32_t kind;
    double d2;
    std::array<double, 3> foot;
  };
  const Case cases[] = {
      {{0.5, 0.5, 2.0}, 3, 1.0, {0.5, 0.5, 1.0}},  // above the top face
      {{2.0, 2.0, 0.5}, 2, 2.0, {1.0, 1.0, 0.5}},  // beside a vertical edge
      {{2.0, 2.0, 2.0}, 1, 3.0, {1.0, 1.0, 1.0}},  // beyond a corner
      {{0.5, 1.0, 3.0}, 2, 4.0, {0.5, 1.0, 1.0}},  // a foot on the top face's edge: its bar
  };
  for (const Case& c : cases) {
    std::vector<Found> found;
    EXPECT_EQ(project(17, c.point, &found), 0);
    ASSERT_FALSE(found.empty()) << c.point[0];
    EXPECT_EQ(found[0].kind, c.kind) << c.point[0];
    EXPECT_NEAR(found[0].d2, c.d2, 1e-12);
    for (int d = 0; d < 3; ++d) EXPECT_NEAR(found[0].foot[d], c.foot[d], 1e-12);
    EXPECT_EQ(found.size(), 1u) << c.point[0];
  }
}

TEST_F(Projection, SurfaceFacesAreAllSeenAndEqualDistancesAllKept) {
  std::vector<Found> found;
  EXPECT_EQ(project(16, {0.5, 0.5, 0.5}, &found), 0);
  ASSERT_EQ(found.size(), 6u);
  for (const Found& f : found) {
    EXPECT_EQ(f.kind, 3);
    EXPECT_NEAR(f.d2, 0.25, 1e-12);
  }
  // Off centre: the nearest face first, the others dropped.
  found.clear();
  EXPECT_EQ(project(16, {0.5, 0.5, 0.9}, &found), 0);
  ASSERT_EQ(found.size(), 1u);
  EXPECT_NEAR(found[0].foot[2], 1.0, 1e-12);
}

TEST_F(Projection, Refusals) {
  std::vector<Found> found;
  // Inside a solid the point sees no face: no visible bar.
  EXPECT_EQ(project(17, {0.5, 0.5, 0.5}, &found), 23);
  EXPECT_EQ(project(5, {0.5, 0.5, 2.0}, &found), 89);
  EXPECT_TRUE(found.empty());
  // The block's sizes.
  const std::vector<double> cube = kov::test::cube_block();
  int32_t face = 0, faces = 0;
  sogrfc(cube.data(), &face, &faces);
  EXPECT_EQ(face, 6);
  EXPECT_EQ(faces, 6);
}

TEST_F(Projection, EachStageReportsItsFailureUnderItsOwnName) {
  namespace pb = kov::pb;
  // A face whose first bar number is 0.
  std::vector<double> zero_bar = kov::test::cube_block();
  {
    pb::Block b(zero_bar.data());
    b.set_word(b.first_subvolume_unit() + pb::kSvFirstFaceUnit - 1, pb::kFaFirstDomainWord + 1, 0);
  }
  // A triangle with a side shorter than the tolerance, the point beside it.
  const std::vector<double> short_side =
      kov::test::block_of({{0, 0, 0}, {1, 0, 0}, {1, 1e-7, 0}}, {{1, 2, 3}});
  struct Case {
    const char* what;
    int32_t type;
    std::array<double, 3> point;
    std::vector<double> block;
    int32_t status;         // of solpsl
    const char* stage;      // the stage's report
    int32_t stage_step, step;  // its step, and that of solpsl
  };
  const Case cases[] = {
      {"no polyhedral type", 5, {0.5, 0.5, 2.0}, kov::test::cube_block(), 89, " SOLPVU;", 1, 3},
      {"a face of no bar", 17, {0.5, 0.5, 2.0}, zero_bar, 89, " SOLPVU;", 2, 3},
      {"inside the solid", 17, {0.5, 0.5, 0.5}, kov::test::cube_block(), 23, " SOLPVU;", 4, 3},
      {"a surface face of no bar", 16, {0.5, 0.5, 2.0}, zero_bar, 89, " SOLFCD;", 1, 5},
      {"a bar shorter than the tolerance", 16, {0.5, 5.0, 1.0}, short_side, 89, " SOLACD;", 2, 6},
  };
  for (const Case& c : cases) {
    kov::test::traces().clear();
    std::vector<Found> found;
    EXPECT_EQ(project(c.type, c.point, &found, c.block), c.status) << c.what;
    EXPECT_TRUE(found.empty()) << c.what;
    EXPECT_TRUE(kov::test::traced(c.stage_step, c.stage)) << c.what << ":" << kov::test::trace_dump();
    EXPECT_TRUE(kov::test::traced(c.step, " SOLPSL;")) << c.what << ":" << kov::test::trace_dump();
  }
}

TEST_F(Projection, TheStagesAreRoutinesOfTheirOwn) {
  // Each stage called by name on a cube copy moved so that the point is the
  // origin: what the solid hides, then every face, bar and vertex
  // candidate with the nearest of each stage, each stage hiding what it
  // found from the next.
  namespace pb = kov::pb;
  struct Case {
    std::array<double, 3> point;
    int32_t visible, faces, bars, vertices;
    double nearest;  // squared distance of the last stage's nearest
  };
  const Case cases[] = {
      {{0.5, 0.5, 2.0}, 4, 1, 0, 0, 1.0},  // above the top: its face hides the rest
      {{2.0, 2.0, 0.5}, 7, 0, 3, 0, 2.0},  // beside a vertical edge: three bars, their ends hidden
      {{2.0, 2.0, 2.0}, 9, 0, 0, 7, 3.0},  // beyond a corner: the seven vertices it sees
  };
  const double eps = 1e-6, eps2 = eps * eps;
  for (const Case& c : cases) {
    std::vector<double> copy = kov::test::cube_block();
    pb::Block b(copy.data());
    for (int32_t v = 1; v <= b.nv(); ++v)
      for (int d = 0; d < 3; ++d) copy[static_cast<size_t>(3 * v + 2 + d)] -= c.point[static_cast<size_t>(d)];
    solpsb(reinterpret_cast<int32_t*>(copy.data()), nullptr);
    const double* vertices = copy.data() + 5;
    const unsigned char* area = b.b + pb::unit_byte(b.first_subvolume_unit());
    const unsigned char* bars = b.b + pb::unit_byte(b.ibar());
    const int32_t nv = b.nv(), ns = b.ns(), nb = b.nb(), solid = 17;
    int32_t visible = -1, status = -1;
    EXPECT_EQ(solpvu(&solid, &eps, &nv, vertices, &ns, area, area, &nb, bars, bars, &visible, &status), 0);
    EXPECT_EQ(visible, c.visible) << c.point[0] << c.point[2];
    unsigned char table[40 * 16];
    int16_t desc[64] = {};
    int32_t n = -1, nearest = -1;
    EXPECT_EQ(solfcd(&eps, vertices, bars, bars, area, area, area, desc, copy.data(), table, table, &n, &nearest,
                     &status), 0);
    EXPECT_EQ(n, c.faces);
    if (n > 0) {
      EXPECT_EQ(nearest, 1);
      int32_t kind = 0;
      std::memcpy(&kind, table, 4);
      EXPECT_EQ(kind, 3);
      // The top face's foot lies inside it; its corner is on its boundary,
      // a point beyond it outside.
      const double inside[3] = {0.0, 0.0, -1.0}, corner[3] = {0.5, 0.5, -1.0}, beyond[3] = {2.0, 0.0, -1.0};
      EXPECT_EQ(facpos(inside, copy.data(), desc, &eps), 0);
      EXPECT_EQ(facpos(corner, copy.data(), desc, &eps), 2);
      EXPECT_EQ(facpos(beyond, copy.data(), desc, &eps), 1);
    }
    double last = n > 0 ? candidate_distance(table, nearest) : -1.0;
    EXPECT_EQ(solacd(&eps2, vertices, &nb, bars, bars, table, table, &n, &nearest, &status), 0);
    EXPECT_EQ(n, c.bars);
    if (n > 0) last = candidate_distance(table, nearest);
    EXPECT_EQ(solscd(&nv, vertices, bars, table, table, &n, &nearest, &status), 0);
    EXPECT_EQ(n, c.vertices);
    if (n > 0) last = candidate_distance(table, nearest);
    EXPECT_NEAR(last, c.nearest, 1e-12) << c.point[0] << c.point[2];
  }
  // Refusals by name: a type that is no polyhedral one, a block without a
  // vertex.
  const std::vector<double> cube = kov::test::cube_block();
  const pb::Block b(const_cast<double*>(cube.data()));
  const int32_t nv = b.nv(), ns = b.ns(), nb = b.nb(), five = 5, none = 0;
  const unsigned char* area = b.b + pb::unit_byte(b.first_subvolume_unit());
  int32_t visible = 0, status = 0, n = 0, nearest = 0;
  EXPECT_EQ(solpvu(&five, &eps, &nv, cube.data() + 5, &ns, area, area, &nb, area, area, &visible, &status), 1);
  EXPECT_EQ(status, 3);
  unsigned char table[40];
  EXPECT_EQ(solscd(&none, cube.data() + 5, area, table, table, &n, &nearest, &status), 1);
  EXPECT_EQ(status, 1);
}

TEST_F(Projection, TheFaceDescriptorIsBuiltInTheCallersBuffer) {
  // Seen from above the top face, the solid's only visible face is the
  // top: it is described for its position test in the buffer given, by
  // its length + 1, its one domain, its axis z, and the start vertices of
  // its four bars.
  std::vector<Found> found;
  std::vector<int16_t> descriptor(4 * (6 + 1), -1);
  EXPECT_EQ(project(17, {0.5, 0.5, 2.0}, &found, kov::test::cube_block(), descriptor.data()), 0);
  ASSERT_EQ(found.size(), 1u);
  EXPECT_EQ(found[0].kind, 3);
  EXPECT_EQ(descriptor[0], 7);
  EXPECT_EQ(descriptor[1], 1);
  EXPECT_EQ(descriptor[2], 3);
  EXPECT_EQ(descriptor[20], 4);
  std::vector<int16_t> starts(descriptor.begin() + 21, descriptor.begin() + 25);
  std::sort(starts.begin(), starts.end());
  EXPECT_EQ(starts, (std::vector<int16_t>{5, 6, 7, 8}));
}

// The whole element, block by block: every kept place with its unit normal,
// its distance and its block.
struct Result {
  std::array<double, 3> foot, normal;
  double distance;
  int32_t block;
};

std::vector<Result> results(int32_t index, int32_t count) {
  std::vector<Result> out;
  for (int32_t k = 0; k < count; ++k) {
    const unsigned char* r = kov::byte_at(data, 64 * static_cast<std::ptrdiff_t>(index - 1 + k));
    Result x;
    std::memcpy(x.foot.data(), r, 24);
    std::memcpy(x.normal.data(), r + 24, 24);
    std::memcpy(&x.distance, r + 48, 8);
    std::memcpy(&x.block, r + 56, 4);
    out.push_back(x);
  }
  return out;
}

TEST_F(Projection, ElementResultsCarryTheNormalOfTheirPlace) {
  const int32_t cube = kov::fx::polyhedral_cube(m);
  struct Case {
    std::array<double, 3> point, foot, normal;
    double distance;
  };
  const double h = std::sqrt(0.5);
  const Case cases[] = {
      {{0.5, 0.5, 2.0}, {0.5, 0.5, 1.0}, {0.0, 0.0, 1.0}, 1.0},            // a face: its normal
      {{0.5, -3.0, 0.5}, {0.5, 0.0, 0.5}, {0.0, -1.0, 0.0}, 3.0},          // another face
      {{2.0, 2.0, 0.5}, {1.0, 1.0, 0.5}, {h, h, 0.0}, std::sqrt(2.0)},     // a bar: its faces' mean
  };
  for (const Case& c : cases) {
    const int32_t point = m.point({c.point[0], c.point[1], c.point[2]});
    const int32_t type = 17;
    const double eps = 1e-6;
    int32_t capacity = 0, index = 0, handle = 0, count = -1, status = -1;
    EXPECT_EQ(solppt(&point, &cube, &type, &eps, data, data, &capacity, &index, &handle, &count, &status), 0);
    EXPECT_EQ(status, 0);
    const std::vector<Result> r = results(index, count);
    ASSERT_EQ(r.size(), 1u) << c.point[1];
    for (int d = 0; d < 3; ++d) {
      EXPECT_NEAR(r[0].foot[d], c.foot[d], 1e-12) << c.point[1];
      EXPECT_NEAR(r[0].normal[d], c.normal[d], 1e-12) << c.point[1];
    }
    EXPECT_NEAR(r[0].distance, c.distance, 1e-12);
    EXPECT_EQ(r[0].block, 1);
    detes(&handle);
  }
}

TEST_F(Projection, ElementRefusals) {
  const int32_t cube = kov::fx::polyhedral_cube(m);
  const int32_t inside = m.point({0.5, 0.5, 0.5});
  const int32_t type = 17;
  const double eps = 1e-6;
  int32_t capacity = 0, index = 0, handle = 0, count = -1, status = -1;
  // Not a point; not a polyhedral element; a point that sees no bar.
  EXPECT_EQ(solppt(&cube, &cube, &type, &eps, data, data, &capacity, &index, &handle, &count, &status), 1);
  EXPECT_EQ(status, 27);
  EXPECT_EQ(solppt(&inside, &inside, &type, &eps, data, data, &capacity, &index, &handle, &count, &status), 1);
  EXPECT_EQ(status, 27);
  EXPECT_EQ(solppt(&inside, &cube, &type, &eps, data, data, &capacity, &index, &handle, &count, &status), 1);
  EXPECT_EQ(status, 23);
  EXPECT_EQ(count, 0);
  EXPECT_EQ(handle, 0);
}

// gsoppz: the pairs of a foot point and its normal vector, read back
// through the caller's numbers.
struct Pair {
  std::array<double, 3> foot, normal;
};

std::vector<Pair> pairs_of(int32_t stack, int32_t count) {
  std::vector<Pair> out;
  for (int32_t k = 1; k <= count; ++k) {
    int32_t pair[2] = {0, 0};
    EXPECT_EQ(lecpil(&stack, &k, pair), 0);
    int32_t point = 0, vector = 0, st = 0, word = 0, at = 0;
    giucnz(&pair[0], &point, &st);
    giucnz(&pair[1], &vector, &st);
    Pair x{};
    EXPECT_EQ(adrpnt(&point, &word, &at), 1);
    std::memcpy(x.foot.data(), kov::shw::record(at), 24);
    int32_t geometry = 0, frame = 0, limits = 0, length = 0;
    EXPECT_EQ(adrlne(&vector, &geometry, &frame, &limits, &length), 1);
    std::memcpy(x.normal.data(), kov::shw::record(frame), 24);
    out.push_back(x);
  }
  return out;
}

TEST_F(Projection, InterfaceGivesFootPointsAndNormalVectors) {
  struct Case {
    int32_t type;
    std::array<double, 3> point;
    size_t pairs;
    std::array<double, 3> foot, normal;
  };
  const Case cases[] = {
      {17, {0.5, 0.5, 2.0}, 1, {0.5, 0.5, 1.0}, {0.0, 0.0, 1.0}},
      {16, {0.5, 0.5, 0.5}, 6, {}, {}},  // the centre of a surface: every face
  };
  for (const Case& c : cases) {
    const int32_t solid = m.id(kov::fx::polyhedral_cube(m, c.type));
    const int32_t point = m.id(m.point({c.point[0], c.point[1], c.point[2]}));
    const int32_t context = 0;
    int32_t count = -1, stack = 0, status = -1;
    EXPECT_EQ(gsoppz(&context, &point, &solid, &count, &stack, &status), 0);
    EXPECT_EQ(status, 0);
    ASSERT_EQ(count, static_cast<int32_t>(c.pairs));
    const std::vector<Pair> got = pairs_of(stack, count);
    if (c.pairs == 1)
      for (int d = 0; d < 3; ++d) {
        EXPECT_NEAR(got[0].foot[d], c.foot[d], 1e-12);
        EXPECT_NEAR(got[0].normal[d], c.normal[d], 1e-12);
      }
    for (const Pair& p : got) {
      // Every normal handed back is a unit vector.
      double len = 0.0;
      for (int d = 0; d < 3; ++d) len += p.normal[d] * p.normal[d];
      EXPECT_NEAR(len, 1.0, 1e-12);
    }
    if (stack != 0) finpil(&stack);
  }
}

TEST_F(Projection, InterfaceRefusals) {
  const int32_t cube = kov::fx::polyhedral_cube(m);
  const int32_t solid = m.id(cube);
  const int32_t inside = m.id(m.point({0.5, 0.5, 0.5}));
  const int32_t context = 0;
  struct Case {
    int32_t point, target, status;
  };
  const Case cases[] = {
      {solid, solid, 27},    // not a point
      {inside, inside, 27},  // not a polyhedral element
      {inside, solid, 1997},  // the point sees no bar of the solid
  };
  for (const Case& c : cases) {
    int32_t count = -1, stack = -1, status = 0;
    EXPECT_EQ(gsoppz(&context, &c.point, &c.target, &count, &stack, &status), 1);
    EXPECT_EQ(status, c.status);
    EXPECT_EQ(count, 0);
    EXPECT_EQ(stack, 0);
  }
}

}  // namespace

namespace {

std::array<double, 3> coordinates_of(int32_t entity) {
  int32_t element = 0, st = 0, word = 0, at = 0;
  giucnz(&entity, &element, &st);
  std::array<double, 3> x{};
  EXPECT_EQ(adrpnt(&element, &word, &at), 1);
  std::memcpy(x.data(), kov::shw::record(at), 24);
  return x;
}

TEST_F(Projection, GeneralEntryProjectsOntoPlanesAndPolyhedralSolids) {
  const int32_t plane = m.id(m.plane({0, 0, 1}, {1, 0, 0}, {0, 1, 0}));
  const int32_t cube = m.id(kov::fx::polyhedral_cube(m));
  struct Case {
    int32_t target;
    std::array<double, 3> point, foot;
  };
  const Case cases[] = {
      {plane, {2.0, 3.0, 5.0}, {2.0, 3.0, 1.0}},
      {cube, {0.5, 0.5, 2.0}, {0.5, 0.5, 1.0}},
  };
  for (const Case& c : cases) {
    const int32_t point = m.id(m.point({c.point[0], c.point[1], c.point[2]}));
    const int32_t context = 0;
    int32_t count = -1, stack = 0, status = -1;
    const int32_t before = kov::cdb::table().rbegin()->first;
    EXPECT_EQ(gsopob(&context, &point, &c.target, &count, &stack, &status), 0);
    EXPECT_EQ(status, 0);
    ASSERT_EQ(count, 1);
    int32_t entity = 0, one = 1, st = 0;
    EXPECT_EQ(gusrea(&stack, &one, &entity, &st), 0);
    const std::array<double, 3> foot = coordinates_of(entity);
    for (int d = 0; d < 3; ++d) EXPECT_NEAR(foot[d], c.foot[d], 1e-12);
    // The normal vectors of a solid's projections are not kept.
    int32_t points = 0, wires = 0;
    for (auto it = kov::cdb::table().upper_bound(before); it != kov::cdb::table().end(); ++it) {
      points += it->second.type == 1 ? 1 : 0;
      wires += it->second.type == 2 ? 1 : 0;
    }
    EXPECT_EQ(points, 1);
    EXPECT_EQ(wires, 0);
    gusend(&stack, &st);
  }
  // Only gsoppz takes a polyhedral surface.
  const int32_t surface = m.id(kov::fx::polyhedral_cube(m, 16));
  const int32_t point = m.id(m.point({0.5, 0.5, 2.0}));
  const int32_t context = 0;
  int32_t count = -1, stack = -1, status = 0;
  EXPECT_EQ(gsopob(&context, &point, &surface, &count, &stack, &status), 1);
  EXPECT_EQ(status, 27);
  EXPECT_EQ(count, 0);
  EXPECT_EQ(stack, 0);
}

}  // namespace
