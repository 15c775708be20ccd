// Damaged stored data: a polyhedral block with changed counts, indices or
// lengths, in the model or in a hidden-line host's table, is refused by its
// readers (mass properties, triangle tables, hidden lines) with their
// status for data they cannot use, never read past; random damage of one
// or eight bytes, or a zeroed block, never crashes a reader nor leaves the
// model or the tables worse; and what a reader cannot make of damaged data
// is never answered as a success.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "hlr_host.h"
#include "kov/gmacer.h"
#include "kov/lxsyscomd.h"
#include "kov/meshheader.h"
#include "kov/polyblock.h"
#include "kovcdbentity.h"
#include "kovchecking.h"
#include "kovfixtures.h"
#include "kovhiddenlines.h"
#include "kovlxsystem.h"
#include "kovlxsystem_tables.h"
#include "kovmeshstructure.h"
#include "kovtessellation.h"
#include "poolcount.h"
#include "tess_tables.h"
#include "toporecords.h"

namespace {

namespace pb = kov::pb;
namespace gm = kov::gm;
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

std::vector<double> cube_block() { return kov::fx::polyhedral_block(kov::fx::box_vertices({0, 0, 0}, {1, 1, 1}), kov::fx::box_faces()); }

// The byte of the cube's block where each count, index or length lies.
struct Damage {
  const char* what;
  std::size_t byte;  // in the block
  int16_t value;     // written as a 16-bit word (a 32-bit word for ibar)
  bool wide;
};
std::vector<Damage> targeted() {
  std::vector<double> cube = cube_block();
  const pb::Block b(cube.data());
  const std::size_t sv = pb::unit_byte(b.first_subvolume_unit()), face = sv + 16;
  const std::size_t bars = pb::unit_byte(b.ibar());
  return {{"vertices", pb::kNvByte, 30000, false},
          {"vertices below zero", pb::kNvByte, -3, false},
          {"sub-volumes", pb::kNsByte, 3000, false},
          {"bars", pb::kNbByte, 32000, false},
          {"bar block", pb::kIbarByte, 20000, true},
          {"sub-volume length", sv + pb::kSvLengthByte, 0, false},
          {"faces", sv + pb::kSvFacesByte, 900, false},
          {"face length", face + pb::kFaLengthByte, 0, false},
          {"face length past the sub-volume", face + pb::kFaLengthByte, 400, false},
          {"domains", face + pb::kFaDomainsByte, 50, false},
          {"domain count", face + 2 * (pb::kFaFirstDomainWord - 1), 2000, false},
          {"bar of a domain", face + 2 * pb::kFaFirstDomainWord, 9000, false},
          {"bar below every bar", face + 2 * pb::kFaFirstDomainWord, -9000, false},
          {"end of a bar", bars, 700, false},
          {"end of a bar below zero", bars + 2, -4, false}};
}

std::vector<double> damaged(const Damage& d) {
  std::vector<double> b = cube_block();
  if (d.wide) kov::store<int32_t>(b.data(), d.byte, d.value);
  else kov::store<int16_t>(b.data(), d.byte, d.value);
  return b;
}

// Random damage: `bytes` bytes set to random values, or the whole block
// zeroed when `bytes` is 0.
std::vector<double> seeded(uint32_t seed, int bytes) {
  std::vector<double> b = cube_block();
  auto* p = reinterpret_cast<unsigned char*>(b.data());
  const std::size_t n = b.size() * sizeof(double);
  if (bytes == 0) {
    std::memset(p, 0, n);
    return b;
  }
  std::mt19937 r(seed);
  for (int k = 0; k < bytes; ++k) p[r() % n] = static_cast<unsigned char>(r());
  return b;
}

// Every damage case: the targeted ones, 400 seeds of one byte, 300 of
// eight bytes and the zeroed block.
template <typename F>
void for_each_random(F f) {
  for (uint32_t s = 0; s < 400; ++s) f(seeded(s, 1), "one byte, seed " + std::to_string(s));
  for (uint32_t s = 0; s < 300; ++s) f(seeded(s, 8), "eight bytes, seed " + std::to_string(s));
  f(seeded(0, 0), "zeroed");
}

class DamagedBlocks : public ::testing::Test {
 protected:
  void SetUp() override {
    m.tolerance_set({0.1, 1e-6, 1e6, 1e-12, 0.0, 0.01, 0.0, 0.0, 0.0, 0.0, 0.0, 1e-12});
    ysyinc();
  }
  void TearDown() override {
    ysyt03();
    EXPECT_TRUE(kov::fx::verify().empty());
  }
  int32_t solid(const std::vector<double>& block, int32_t type = 17) {
    return m.tree(type, 0, {kov::fx::Son{m.element(253, 0, {kov::fx::Rec{2, block}})}});
  }
  int32_t mass(int32_t solid, int32_t* status) {
    const int32_t context = 0, id = m.id(solid);
    const double value = 0.0;
    return gsdifv(&context, &id, &value, status);
  }
  int32_t mesh(int32_t solid, kov::test::Tables* t, int32_t* status) {
    const int32_t context = 0, id = m.id(solid);
    const double sag = 0.01, step = 10.0;
    return gcwtri(&context, &id, &sag, &step, utili1, &t->ph, &t->po, &t->pc, utili2, &t->nh, &t->no, &t->nc,
                  reinterpret_cast<int32_t*>(utili3), &t->th, &t->to, &t->tc, status);
  }
  kov::fx::Model m;
};

TEST_F(DamagedBlocks, ACountIndexOrLengthOutOfTheBlockIsRefused) {
  // The sound cube first: both readers serve it.
  {
    int32_t status = -1;
    EXPECT_EQ(mass(solid(cube_block()), &status), 0);
    EXPECT_EQ(status, 0);
    kov::test::Tables t;
    EXPECT_EQ(mesh(solid(cube_block()), &t, &status), 0);
    EXPECT_EQ(status, 0);
  }
  for (const Damage& d : targeted()) {
    SCOPED_TRACE(d.what);
    const std::vector<double> block = damaged(d);
    EXPECT_FALSE(pb::holds_together(block.data(), static_cast<int64_t>(block.size())));
    const int32_t s = solid(block), tables = kov::test::pool_blocks(1);
    int32_t status = 0;
    EXPECT_EQ(mass(s, &status), 1);
    EXPECT_EQ(status, 1997);
    {
      kov::test::Tables t;
      status = 0;
      EXPECT_EQ(mesh(s, &t, &status), 1);
      EXPECT_EQ(status, 4775);
      EXPECT_EQ(t.pc, 0);
      EXPECT_EQ(t.tc, 0);
    }
    EXPECT_EQ(kov::test::pool_blocks(1), tables);
  }
}

TEST_F(DamagedBlocks, RandomDamageIsReadSafelyOrRefused) {
  for_each_random([&](const std::vector<double>& block, const std::string& what) {
    SCOPED_TRACE(what);
    const int32_t s = solid(block);
    // Every table taken is given back, but for the record of mass
    // properties that a measured solid keeps.
    int32_t tables = kov::test::pool_blocks(1), status = 0;
    const int32_t answer = mass(s, &status);
    EXPECT_TRUE((answer == 0 && status == 0) || (answer == 1 && status != 0)) << answer << " " << status;
    if (m.record(s, 13) != nullptr) ++tables;
    {
      kov::test::Tables t;
      status = 0;
      const int32_t meshed = mesh(s, &t, &status);
      EXPECT_TRUE((meshed == 0 && status == 0) || (meshed == 1 && status != 0)) << meshed << " " << status;
    }
    EXPECT_EQ(kov::test::pool_blocks(1), tables);
  });
}

// The hidden-line engine's sizes of a face read the face's block by its
// counts: a block that does not hold together within the record's length
// is refused (27) before any count is used, a zeroed block too.
TEST_F(DamagedBlocks, TheFaceSizesOfADamagedBlockAreRefused) {
  auto sizes = [](const std::vector<double>& block, int32_t* s, int32_t* status) {
    int32_t handle = 0, index = 0;
    const int32_t kind = 3, count = static_cast<int32_t>(block.size());
    EXPECT_EQ(altes(data, &kind, &count, &index, &handle), 0);
    std::memcpy(kov::legacy_elem(data, index), block.data(), block.size() * sizeof(double));
    // Columns 9 (face kind), 13 (the block's offset in the record area)
    // and 15 (its length).
    int32_t rec[32] = {};
    rec[8] = 1, rec[12] = index - 1, rec[14] = count;
    const int32_t answer = vshlfr(rec, s, status);
    detes(&handle);
    return answer;
  };
  int32_t s[11] = {}, status = -1;
  ASSERT_EQ(sizes(cube_block(), s, &status), 0);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(s[1], 3 * 8);
  EXPECT_EQ(s[7], 12);
  EXPECT_EQ(s[10], 5 * 6);
  std::vector<Damage> cases = targeted();
  cases.push_back({"zeroed", 0, 0, false});
  for (const Damage& d : cases) {
    SCOPED_TRACE(d.what);
    std::vector<double> block = d.byte == 0 && d.value == 0 ? seeded(0, 0) : damaged(d);
    status = 0;
    EXPECT_EQ(sizes(block, s, &status), 1);
    EXPECT_EQ(status, 27);
  }
}

// The hidden-line engine on the host's table of one damaged cube: the
// element it cannot read is left out of the drawing, as any element the
// engine cannot place, and the run answers the status it was left out with.
TEST_F(DamagedBlocks, AHostTableWithADamagedBlockIsNotDrawn) {
  auto run = [](const std::vector<double>& block) {
    kov::test::PolyhedraHost host({kov::test::polyline_table(block)}, {{0, {0, 0, 0}}});
    host.keep = false;
    host.StartComputation();
    return std::make_pair(host.LastStatus(), host.headers);
  };
  EXPECT_EQ(run(cube_block()).first, 0);
  EXPECT_GT(run(cube_block()).second, 0);
  for (const Damage& d : targeted()) {
    SCOPED_TRACE(d.what);
    const auto [status, headers] = run(damaged(d));
    EXPECT_EQ(headers, 0) << status;
    EXPECT_NE(status, 0);
  }
  for_each_random([&](const std::vector<double>& block, const std::string& what) {
    SCOPED_TRACE(what);
    const auto [status, headers] = run(block);
    if (status != 0) {
      EXPECT_EQ(headers, 0);
    }
  });
}

// Results that are no results are answered as failures: a structure of a
// patchwork whose coefficients are no numbers, mass properties that are
// not finite, stored blocks that cannot be cut into triangles, a mesh that
// lacks a face the mesher gave up, and a hidden-line view that lacks an
// element or a face the engine could not read. Each entry refuses with its
// status, or, where the work goes on without the face or element, says so.

// The volume the triangles enclose (each seen from the origin).
double triangles_volume(const kov::test::Tables& t) {
  double v = 0.0;
  for (const auto& tri : kov::test::triangles_of(t)) {
    const double *a = t.point(tri[0]), *b = t.point(tri[1]), *c = t.point(tri[2]);
    v += (a[0] * (b[1] * c[2] - b[2] * c[1]) - a[1] * (b[0] * c[2] - b[2] * c[0]) +
          a[2] * (b[0] * c[1] - b[1] * c[0])) / 6.0;
  }
  return v;
}

// A flat patchwork of one patch 4 by 3 with the lengths of its sides, and
// a face of one rectangular loop on it; `nan` spoils one coefficient of
// the patch (its x at u = v = 0) after both are made.
struct Patchwork {
  int32_t surface = 0, face = 0;
};
Patchwork flat_patchwork(kov::fx::Model& m, bool nan) {
  Patchwork p;
  p.surface = m.surface(kov::fx::patchwork_record(1, 1, {kov::fx::flat_patch({0, 0, 0}, {4, 0, 0}, {0, 3, 0})}));
  std::vector<double> lengths = {0, 0, 0, 0, 3, 3, 4, 4};
  const int32_t kind = 45, length = 8, zero = 0;
  int32_t address = 0, status = 0;
  EXPECT_EQ(ajodes(&p.surface, &kind, &length, lengths.data(), &zero, &address, &status), 0);
  const std::vector<std::array<double, 2>> corners = {{0.25, 0.25}, {0.75, 0.25}, {0.75, 0.75}, {0.25, 0.75}};
  std::vector<int32_t> edges;
  for (std::size_t k = 0; k < corners.size(); ++k) {
    const auto& a = corners[k];
    const auto& b = corners[(k + 1) % corners.size()];
    edges.push_back(m.face_curve(p.surface, kov::fx::face_curve_record({{1, 1, {a[0], b[0] - a[0]}, {a[1], b[1] - a[1]}}}),
                                 kov::fx::range_record(1, 0.0, 1, 1.0)));
  }
  p.face = kov::fx::curve_face(m, edges, std::vector<int16_t>(corners.size(), 1));
  // The record: a header of 4 units, then the patch, its coefficients
  // from its sixth unit.
  if (nan) m.record(p.surface, 2)[4 + 5] = kNaN;
  return p;
}

TEST_F(DamagedBlocks, AStructureOfAPatchworkThatIsNoNumberIsRefused) {
  int32_t zone = 0;
  ASSERT_EQ(yszyui(&zone), 0);
  const Patchwork sound = flat_patchwork(m, false), spoilt = flat_patchwork(m, true);
  struct Case {
    const char* what;
    int32_t element;
    int32_t answer, status;
  };
  const Case cases[] = {
      {"the sound surface", sound.surface, 0, 0},
      {"the sound face", sound.face, 0, 0},
      // Its samples are no numbers: inconsistent data.
      {"the surface", spoilt.surface, 1, 186},
      // Its support's record does not hold together: the face is refused
      // before a point of it is computed, as inconsistent data too.
      {"a face on it", spoilt.face, 1, 186},
  };
  for (const Case& c : cases)
    for (const int32_t normals : {0, 1}) {
      SCOPED_TRACE(std::string(c.what) + (normals ? ", normals" : ""));
      const int32_t id = m.id(c.element), row2 = 0;
      const double sag = 0.25, step = 0.5;
      int32_t structure = -1, status = -1;
      EXPECT_EQ(yszbcv(&id, &row2, &sag, &step, &sag, &step, &normals, &structure, &status), c.answer);
      EXPECT_EQ(status, c.status);
      if (c.answer != 0) {
        EXPECT_EQ(structure, 0);
        continue;
      }
      // A sound structure: every vertex a number.
      int32_t rows[kov::mesh::kHeaderRows], st = 0;
      const int32_t first = 1, n = kov::mesh::kHeaderRows;
      ASSERT_EQ(yutrea(&structure, &first, &n, rows, &st), 0);
      int32_t table = rows[kov::mesh::kVertexTable - 1], length = 0, capacity = 0;
      yutinf(&table, &length, &capacity, &st);
      std::vector<double> v(3u * static_cast<std::size_t>(capacity));
      ASSERT_EQ(yutrea(&table, &first, &capacity, v.data(), &st), 0);
      ASSERT_GT(rows[kov::mesh::kVertices - 1], 0);
      for (int32_t k = 0; k < 3 * rows[kov::mesh::kVertices - 1]; ++k) EXPECT_TRUE(std::isfinite(v[k])) << k;
      yszend(&structure, &st);
    }
  yszyuf(&zone);
}

TEST_F(DamagedBlocks, MassPropertiesThatAreNoFiniteNumbersAreRefused) {
  // A vertex of the stored cube near the end of the reals: the moments
  // overflow, the centre is no number.
  std::vector<double> far = cube_block();
  pb::Block(far.data()).set_r8(pb::unit_byte(pb::kFirstVertexUnit), 1e303);
  struct Case {
    const char* what;
    std::vector<double> block;
    int32_t type, answer, status, error;
  };
  const Case cases[] = {
      {"the cube", cube_block(), 17, 0, 0, 0},
      {"a solid with a vertex near 1e303", far, 17, 1, 1997, 186},
      {"a surface with a vertex near 1e303", far, 16, 1, 1997, 186},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const int32_t s = solid(c.block, c.type), context = 0, id = m.id(s), tables = kov::test::pool_blocks(1);
    const double value = 0.5;
    int32_t status = -1;
    EXPECT_EQ(gsdifv(&context, &id, &value, &status), c.answer);
    EXPECT_EQ(status, c.status);
    EXPECT_EQ(gm::get(gm::kErrorWord), c.error);
    // No record of what is no result.
    EXPECT_EQ(m.record(s, 13) != nullptr, c.answer == 0);
    if (const double* r = m.record(s, 13)) {
      for (int k = 1; k < 12; ++k) EXPECT_TRUE(std::isfinite(r[k])) << k;
    }
    EXPECT_EQ(kov::test::pool_blocks(1), tables + (c.answer == 0 ? 1 : 0));
  }
}

TEST_F(DamagedBlocks, AStoredBlockThatCannotBeCutIntoTrianglesIsRefused) {
  struct Case {
    const char* what;
    std::vector<double> block;
    int32_t answer, status;
  };
  std::vector<double> no_faces = cube_block(), vertex_zero = cube_block();
  {
    pb::Block b(no_faces.data());
    b.set_i16(pb::unit_byte(b.first_subvolume_unit()) + pb::kSvFacesByte, 0);
  }
  {
    // Vertex 1 renamed 0 in every bar: the domains still chain.
    pb::Block b(vertex_zero.data());
    for (int32_t k = 1; k <= b.nb(); ++k)
      for (int e = 0; e < 2; ++e)
        if (b.bar(k, e) == 1) b.set_i16(pb::unit_byte(b.ibar()) + pb::kBarBytes * (k - 1) + 2u * e, 0);
  }
  const Case cases[] = {
      {"the cube", cube_block(), 0, 0},
      {"a sub-volume of no face", no_faces, 1, 4775},
      {"bars that name vertex 0", vertex_zero, 1, 4775},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The block's layout holds: only the triangles' reader can tell.
    EXPECT_TRUE(pb::holds_together(c.block.data(), static_cast<int64_t>(c.block.size())));
    const int32_t s = solid(c.block), tables = kov::test::pool_blocks(1);
    {
      kov::test::Tables t;
      int32_t status = -1;
      EXPECT_EQ(mesh(s, &t, &status), c.answer);
      EXPECT_EQ(status, c.status);
      if (c.answer == 0) {
        EXPECT_EQ(kov::test::triangles_of(t).size(), 12u);
        EXPECT_NEAR(triangles_volume(t), 1.0, 1e-12);
      } else {
        EXPECT_EQ(t.pc, 0);
        EXPECT_EQ(t.tc, 0);
      }
    }
    EXPECT_EQ(kov::test::pool_blocks(1), tables);
  }
}

TEST_F(DamagedBlocks, AMeshThatLacksAFaceTheMesherGaveUpIsAnsweredSo) {
  // The cylinder of radius 1 and height 2 (volume 2 pi) of two discs and
  // two halves; the second half loses the curve of one of its edges in
  // its parameters, so that its meshing fails and the face error
  // tolerance gives it up.
  struct Case {
    const char* what;
    int edge;  // the edge of the second half whose curve is lost, -1 none
  };
  const Case cases[] = {{"the whole cylinder", -1}, {"its first edge's curve lost", 0}, {"its third edge's", 2}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const kov::fx::Solid cyl = kov::fx::meshing_cylinder(m, 1.0, 2.0, 21);
    const int32_t half = cyl.faces[3];
    if (c.edge >= 0) {
      double* curves = m.record(half, kov::topo::kParameterCurveRecord);
      ASSERT_NE(curves, nullptr);
      kov::store<int32_t>(curves, 4u * static_cast<std::size_t>(c.edge), 0);
    }
    const int32_t tables = kov::test::pool_blocks(1);
    {
      kov::test::Tables t;
      int32_t status = -1;
      const int32_t answer = mesh(cyl.volume, &t, &status);
      const double volume = triangles_volume(t);
      if (c.edge < 0) {
        EXPECT_EQ(answer, 0);
        EXPECT_EQ(status, 0);
        EXPECT_NEAR(volume, 2 * M_PI, 0.1);
      } else {
        EXPECT_EQ(answer, 1);
        EXPECT_EQ(status, 4775);
        // The count of faces given up and the face; the tables keep the
        // other three faces' triangles, open where the half lies.
        ASSERT_EQ(gm::get(gm::kIntCount), 2);
        EXPECT_EQ(gm::get(gm::kIntFirst), 1);
        EXPECT_EQ(gm::get(gm::kIntFirst + 1), m.id(half));
        EXPECT_GT(t.tc, 0);
        EXPECT_LT(volume, 2 * M_PI - 1.0);
        for (int32_t k = 0; k < t.pc; ++k) EXPECT_TRUE(std::isfinite(utili1[t.po + k])) << k;
      }
    }
    // The interface of correspondence and seams answers the same, with no
    // correspondence for a mesh it does not take.
    {
      kov::test::Tables t;
      const int32_t context = 0, id = m.id(cyl.volume), none = 0;
      const double sag = 0.01, step = 10.0;
      int32_t status = -1;
      EXPECT_EQ(gcwtrr(&context, &id, &none, &id, &sag, &step, utili1, &t.ph, &t.po, &t.pc, utili2, &t.nh, &t.no,
                       &t.nc, reinterpret_cast<int32_t*>(utili3), &t.th, &t.to, &t.tc,
                       reinterpret_cast<int32_t*>(utili4), &t.ch, &t.co, &t.cc, reinterpret_cast<int32_t*>(utili5),
                       &t.rh, &t.ro, &t.rc, &status),
                c.edge < 0 ? 0 : 1);
      EXPECT_EQ(status, c.edge < 0 ? 0 : 4775);
      EXPECT_EQ(t.cc > 0, c.edge < 0);
    }
    EXPECT_EQ(kov::test::pool_blocks(1), tables);
  }
}

// A host of two elements: the sound cube (element 1), and element 2, the
// cube's block under one damage, placed beside it.
TEST_F(DamagedBlocks, AViewThatLacksAnElementItCouldNotReadIsAnsweredSo) {
  std::vector<double> beyond = cube_block(), vertices = cube_block(), zeroed(cube_block().size(), 0.0);
  {
    pb::Block b(beyond.data());
    const int32_t face = b.first_subvolume_unit() + pb::kSvFirstFaceUnit - 1;
    b.set_word(face, pb::kFaFirstDomainWord + 1, 9000);  // a domain's bar beyond the bars
    pb::Block(vertices.data()).set_i16(pb::kNvByte, 30000);  // vertices beyond the block
  }
  struct Case {
    const char* what;
    std::vector<double> second;
    int32_t status;  // what LastStatus() answers
  };
  const Case cases[] = {
      {"two sound cubes", cube_block(), 0},
      {"a domain's bar beyond the bars", beyond, 27},
      {"more vertices than the block holds", vertices, 27},
      {"a zeroed block", zeroed, 27},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    kov::test::PolyhedraHost host({kov::test::unit_cube_table(), kov::test::polyline_table(c.second)},
                                  {{0, {0, 0, 0}}, {1, {3, 0, 0}}});
    host.keep = false;
    const int32_t tables = kov::test::pool_blocks(1);
    host.StartComputation();
    EXPECT_EQ(host.LastStatus(), c.status);
    // The sound cube is drawn either way; the damaged one is not.
    ASSERT_GE(host.drawn.size(), 1u);
    EXPECT_TRUE(host.drawn[0]);
    EXPECT_EQ(host.drawn.size() > 1 && host.drawn[1], c.status == 0);
    EXPECT_EQ(kov::test::pool_blocks(1), tables);
  }
}

// A model element drawn by the engine's own meshing: the cube whose plane
// faces carry their edges' curves; its last face loses the curve of one
// edge, so that the mesher gives that face up and meshes the others.
TEST_F(DamagedBlocks, AViewThatLacksAFaceTheMesherGaveUpIsAnsweredSo) {
  for (const bool lost : {false, true}) {
    SCOPED_TRACE(lost ? "a face given up" : "the whole cube");
    const kov::fx::Solid cube = m.cube();
    kov::fx::plane_parameter_curves(m, cube);
    if (lost) {
      double* curves = m.record(cube.faces[5], kov::topo::kParameterCurveRecord);
      ASSERT_NE(curves, nullptr);
      kov::store<int32_t>(curves, 0, 0);
    }
    kov::test::ModelElementHost host(cube.volume);
    host.keep = false;
    const int32_t tables = kov::test::pool_blocks(1);
    host.StartComputation();
    EXPECT_EQ(host.LastStatus(), lost ? 4775 : 0);
    EXPECT_GT(host.visible, 0);
    EXPECT_EQ(kov::test::pool_blocks(1), tables);
  }
}

}  // namespace
