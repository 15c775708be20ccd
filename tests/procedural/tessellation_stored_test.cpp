// Stored tessellations of polyhedral elements: domains as vertex chains,
// vertex normals shared across smooth bars and split across sharp ones,
// the mesh structure of a sub-volume, and the interface's stored path.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "kov/lxsyscomd.h"
#include "kov/meshheader.h"
#include "kov/polyblock.h"
#include "kovfixtures.h"
#include "kovlxsystem.h"
#include "kovlxsystem_tables.h"
#include "kovmeshstructure.h"
#include "kovtessellation.h"
#include "poolcount.h"
#include "kovlxgutil.h"
#include "kovsolidtree.h"
#include "solid_road_reset.h"
#include "tess_fixture.h"
#include "tess_solids.h"
#include "tess_tables.h"
#include "toposcript.h"

namespace {

using kov::fx::Vec3;

// Element k of a work table on `data` of `unit`-byte elements.
unsigned char* element_at(const int32_t* desc, int32_t unit, int32_t k) {
  return reinterpret_cast<unsigned char*>(data) + static_cast<int64_t>(unit) * (desc[1] - 1 + k - 1);
}

// 16-bit word k (1-based) of the 8-byte word w (1-based) of a table.
int32_t half(const unsigned char* table, int32_t w, int32_t k) {
  return kov::load<int16_t>(table, 8u * static_cast<size_t>(w - 1) + 2u * static_cast<size_t>(k - 1));
}

class StoredTest : public kov::test::MesherTest {
 protected:
  // The unit cube's block, its bars' attributes set by `attribute` (bar
  // ends, 1-based) .
  std::vector<double> block(const std::vector<Vec3>& v, const std::vector<std::vector<int32_t>>& faces) {
    return kov::fx::polyhedral_block(v, faces);
  }
  static void set_attribute(std::vector<double>& blk, int32_t bar, int16_t value) {
    kov::pb::Block b(blk.data());
    b.set_i16(kov::pb::unit_byte(b.ibar()) + kov::pb::kBarBytes * static_cast<size_t>(bar - 1) + 4, value);
  }
  // Normal numbers of every vertex occurrence of face f of sub-volume 1, as
  // ystcpn reads them back, with the chain of the face's one domain.
  std::vector<std::array<double, 4>> face_normals(const std::vector<double>& blk, const int32_t* idesc,
                                                  const int32_t* udesc, int32_t f) {
    const kov::pb::Block b(const_cast<double*>(blk.data()));
    int32_t q = b.first_subvolume_unit() + kov::pb::kSvFirstFaceUnit - 1;
    for (int32_t k = 1; k < f; ++k) q += b.fa_length(q);
    const int32_t n = b.word(q, kov::pb::kFaFirstDomainWord);
    const int16_t* list = reinterpret_cast<const int16_t*>(blk.data() + q - 1) + kov::pb::kFaFirstDomainWord;
    std::vector<int32_t> chain(4 + 2 * n, 0);
    int32_t status = 0;
    const int16_t* bars = reinterpret_cast<const int16_t*>(blk.data() + b.ibar() - 1);
    EXPECT_EQ(ystcnt(list, &n, bars, nullptr, chain.data(), &status), 0);
    const int32_t sizes[2] = {1, n}, s = 1;
    std::vector<double> entries(4 * static_cast<size_t>(n));
    int32_t next = 1;
    ystcpn(reinterpret_cast<const double*>(element_at(idesc, 8, 1)), &s, &f, chain.data(), sizes,
           reinterpret_cast<const double*>(element_at(udesc, 8, 1)), nullptr, entries.data(), entries.data(), &next,
           &status);
    EXPECT_EQ(next, n + 1);
    std::vector<std::array<double, 4>> out;
    for (int32_t k = 0; k < n; ++k) {
      int32_t vertex = 0;
      std::memcpy(&vertex, &entries[4 * k], 4);
      out.push_back({static_cast<double>(vertex), entries[4 * k + 1], entries[4 * k + 2], entries[4 * k + 3]});
    }
    return out;
  }
  // virnor on the block, its packed normals made unit as solchr makes them.
  void normals(std::vector<double>& blk, int32_t* idesc, int32_t* pdesc, int32_t* udesc) {
    int32_t status = 0;
    ASSERT_EQ(virnor(reinterpret_cast<const int16_t*>(blk.data()), reinterpret_cast<const int32_t*>(blk.data()),
                     blk.data(), idesc, pdesc, &status),
              0)
        << status;
    const int32_t n = kov::load<int32_t>(element_at(pdesc, 8, 1), 0), kind = 3, words = 3 * n;
    ASSERT_EQ(altes(data, &kind, &words, &udesc[1], &udesc[0]), 0);
    for (int32_t j = 0; j < n; ++j) {
      float f[3];
      std::memcpy(f, element_at(pdesc, 8, 1) + 8 + 12 * j, 12);
      const double len = std::sqrt(double(f[0]) * f[0] + double(f[1]) * f[1] + double(f[2]) * f[2]);
      for (int c = 0; c < 3; ++c)
        kov::store<double>(element_at(udesc, 8, 3 * j + 1), 8u * c, len > 0 ? f[c] / len : (c == 0 ? 1.0 : 0.0));
    }
  }
  void release(std::initializer_list<int32_t*> descs) {
    for (int32_t* d : descs)
      if (d[0]) detes(&d[0]);
  }
};

TEST_F(StoredTest, DomainChainsStartAtTheVertexSharedWithTheLastBar) {
  // Bars of a square 1-2-3-4 stored in mixed directions.
  const int16_t bars[] = {1, 2, 0, 3, 2, 0, 3, 4, 0, 1, 4, 0, 5, 6, 0};
  struct Case {
    std::vector<int16_t> list;
    std::vector<int32_t> pairs;  // (vertex, bar) ...
    int32_t status;
  };
  const Case cases[] = {
      {{1, 2, 3, 4}, {1, 1, 2, 2, 3, 3, 4, 4}, 0},
      {{2, 1, 4, 3}, {3, 2, 2, 1, 1, 4, 4, 3}, 0},
      {{-1, 2, 3, 4}, {1, 1, 2, 2, 3, 3, 4, 4}, 0},  // bar numbers are taken whichever way they run
      {{1, 5, 3}, {}, 400},                         // the first two bars share no vertex
      {{1, 2, 5}, {}, 400},                         // a later bar does not continue the chain
      {{1}, {}, 400},                               // no chain of one bar
  };
  for (const Case& c : cases) {
    std::vector<int32_t> chain(4 + 2 * c.list.size(), 0);
    const int32_t n = static_cast<int32_t>(c.list.size());
    int32_t status = -5;
    EXPECT_EQ(ystcnt(c.list.data(), &n, bars, nullptr, chain.data(), &status), c.status ? 1 : 0);
    EXPECT_EQ(status, c.status);
    if (c.status) continue;
    EXPECT_EQ(chain[3], n);
    EXPECT_EQ(std::vector<int32_t>(chain.begin() + 4, chain.end()), c.pairs);
  }
  EXPECT_TRUE(kov::test::tess_traced(400 + 2000, "( YSTCNT  );"));
}

TEST_F(StoredTest, FacesWithOnlySharpBarsTakeTheirFaceNormal) {
  std::vector<double> blk = block(kov::fx::box_vertices({0, 0, 0}, {1, 1, 1}), kov::fx::box_faces());
  const int before = kov::test::pool_blocks(1);
  int32_t idesc[5] = {0, 1, 0, 0, 3}, pdesc[5] = {0, 1, 0, 0, 3}, udesc[5] = {0, 1, 0, 0, 3};
  normals(blk, idesc, pdesc, udesc);
  // One normal per face, each face one domain of count 1.
  EXPECT_EQ(kov::load<int32_t>(element_at(pdesc, 8, 1), 0), 6);
  EXPECT_EQ(pdesc[3], 1 + 9);
  const unsigned char* t = element_at(idesc, 8, 1);
  EXPECT_EQ(half(t, 1, 2), 1);              // NSV
  EXPECT_EQ(half(t, 2, 1), 2 + 6 * 2);      // the sub-volume's record
  EXPECT_EQ(half(t, 2, 2), 6);
  for (int32_t f = 1; f <= 6; ++f) {
    const int32_t w = 4 + 2 * (f - 1);
    EXPECT_EQ(half(t, w, 1), 2) << f;
    EXPECT_EQ(half(t, w, 2), 1) << f;
    EXPECT_EQ(half(t, w + 1, 1), 1) << f;
    EXPECT_EQ(half(t, w + 1, 2), f) << f;
  }
  // Face 1 is the bottom: all four occurrences take (0, 0, -1).
  for (const auto& e : face_normals(blk, idesc, udesc, 1)) {
    EXPECT_NEAR(e[1], 0.0, 1e-12);
    EXPECT_NEAR(e[3], -1.0, 1e-12);
  }
  release({idesc, pdesc, udesc});
  EXPECT_EQ(kov::test::pool_blocks(1), before);
}

TEST_F(StoredTest, SmoothBarsShareTheNormalOfTheirFacesAcrossTheCrease) {
  // The box with its four vertical bars smooth (end codes 1): the side
  // faces' corners take the mean of the two side faces around them, the
  // bottom and top stay flat.
  std::vector<double> blk = block(kov::fx::box_vertices({0, 0, 0}, {1, 1, 1}), kov::fx::box_faces());
  const kov::pb::Block b(blk.data());
  for (int32_t k = 1; k <= b.nb(); ++k) {
    const int32_t v1 = b.bar(k, 0), v2 = b.bar(k, 1);
    if (std::abs(v1 - v2) == 4) set_attribute(blk, k, 11);
  }
  int32_t idesc[5] = {0, 1, 0, 0, 3}, pdesc[5] = {0, 1, 0, 0, 3}, udesc[5] = {0, 1, 0, 0, 3};
  normals(blk, idesc, pdesc, udesc);
  EXPECT_EQ(kov::load<int32_t>(element_at(pdesc, 8, 1), 0), 2 + 4 * 4);
  for (int32_t f = 3; f <= 6; ++f)
    for (const auto& e : face_normals(blk, idesc, udesc, f)) {
      const int32_t v = static_cast<int32_t>(e[0]);
      const double* x = blk.data() + 3 * v + 2;  // vertex v at units 3v+3..
      // Horizontal, pointing from the box's axis to the corner.
      EXPECT_NEAR(e[3], 0.0, 1e-6) << f;
      EXPECT_NEAR(e[1], (x[0] - 0.5) * std::sqrt(2.0), 1e-6) << f << " " << v;
      EXPECT_NEAR(e[2], (x[1] - 0.5) * std::sqrt(2.0), 1e-6) << f << " " << v;
    }
  for (const auto& e : face_normals(blk, idesc, udesc, 2)) EXPECT_NEAR(e[3], 1.0, 1e-12);
  release({idesc, pdesc, udesc});
}

TEST_F(StoredTest, SubVolumeStructureHoldsItsUsedVerticesBarsAndTriangles) {
  // Face 1 of the cube (1, 4, 3, 2) cut by the added bar 13 from 1 to 3.
  std::vector<double> blk = block(kov::fx::box_vertices({0, 0, 0}, {1, 1, 1}), kov::fx::box_faces());
  const int32_t first[3][6] = {{2, 1, 1, 1, 2, 0}, {1, 1, 4, 2, 3, 13}, {1, 13, 3, 3, 2, 4}};
  const int32_t nv = 8, nbars = 13;
  std::vector<int32_t> vmap(2 * nv), bmap(6 * nbars);
  int32_t vdesc[5] = {0, 1, nv, 0, 3}, bdesc[5] = {0, 1, nbars, 0, -24}, status = 0;
  ystcpb(&first[0][0], &nv, &nbars, vmap.data(), vdesc, bmap.data(), bdesc, &status);
  ASSERT_EQ(vdesc[3], 4);
  ASSERT_EQ(bdesc[3], 5);
  EXPECT_EQ(std::vector<int32_t>(vmap.begin(), vmap.begin() + 8), (std::vector<int32_t>{1, 1, 2, 2, 3, 3, 4, 4}));
  // Bar 13 is the fifth used bar, from vertex 1 (local 1) to 3 (local 3).
  EXPECT_EQ(std::vector<int32_t>(bmap.begin() + 24, bmap.begin() + 30), (std::vector<int32_t>{5, 13, 1, 3, 1, 3}));
  int32_t st = 0;
  ASSERT_EQ(yszyui(&st), 0);
  int32_t header = 0;
  ASSERT_EQ(ysttpc(blk.data(), blk.data(), &first[0][0], vmap.data(), vdesc, bmap.data(), bdesc, &header, &status), 0)
      << status;
  using namespace kov::mesh;
  auto table = [&](int32_t id, int32_t* length) {
    int32_t offset = 0, capacity = 0, s = 0;
    EXPECT_EQ(yuttab(&id, length, &offset, &capacity, &s), 0);
    return dynar + static_cast<int64_t>(*length) * offset;
  };
  int32_t l = 0;
  const unsigned char* h = table(header, &l);
  auto row = [&](int r) { return kov::load<int32_t>(h, 4u * (r - 1)); };
  EXPECT_EQ(row(kVertices), 4);
  EXPECT_EQ(row(kCells), 2);
  EXPECT_EQ(row(kBars), 5);
  EXPECT_EQ(row(kBarsNumbered), 5);
  EXPECT_EQ(row(kBlocks), 1);
  EXPECT_EQ(row(kParamTable) + row(kNormalTable) + row(kContourTable), 0);
  const unsigned char* bars = table(row(kBarTable), &l);
  EXPECT_EQ(kov::load<int32_t>(bars, 4 * 12 + 8), 2);  // the added bar
  for (int j = 0; j < 4; ++j) EXPECT_EQ(kov::load<int32_t>(bars, 12u * j + 8), 0);
  const unsigned char* cells = table(row(kCellTable), &l);
  EXPECT_EQ(kov::load<int32_t>(cells, 4), 7);
  EXPECT_EQ(kov::load<int32_t>(cells, 8), 8);
  EXPECT_EQ(kov::load<int32_t>(cells, 56 + 8), 0);
  const int32_t ibar[2][4] = {{3, 1, 2, 5}, {3, 5, 3, 4}};
  for (int c = 0; c < 2; ++c)
    for (int j = 0; j < 4; ++j) EXPECT_EQ(kov::load<int32_t>(cells, 56u * c + 40 + 4u * j), ibar[c][j]);
  const unsigned char* blocks = table(row(kBlockTable), &l);
  float box[6];
  std::memcpy(box, blocks + 16, sizeof box);
  EXPECT_EQ(std::vector<float>(box, box + 6), (std::vector<float>{0, 1, 0, 1, 0, 0}));
  const unsigned char* verts = table(row(kVertexTable), &l);
  EXPECT_EQ(kov::load<double>(verts, 24 * 2), 1.0);  // local 3 is (1, 1, 0)
  EXPECT_EQ(kov::load<double>(verts, 24 * 2 + 8), 1.0);
  yszyuf(&st);
}

// gcwtri on an element; its status, the counts left in `t`.
int32_t tessellate(int32_t id, kov::test::Tables& t) {
  const int32_t context = 0;
  const double sag = 0.01, step = 1.0;
  int32_t status = 0;
  gcwtri(&context, &id, &sag, &step, utili1, &t.ph, &t.po, &t.pc, utili2, &t.nh, &t.no, &t.nc,
         reinterpret_cast<int32_t*>(utili3), &t.th, &t.to, &t.tc, &status);
  return status;
}

TEST_F(StoredTest, ElementsWithoutTrianglesGiveEmptyTables) {
  // No blocks at all; an element of type 18 while the outside modeller is
  // not bound (no block count); a block whose faces (flat ones, their
  // vertices on one line) cannot be triangulated, when it has several.
  const std::vector<Vec3> line = {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}};
  const int32_t elements[] = {m.element(16), m.element(18),
                              kov::fx::polyhedron(m, 16, line, {{1, 2, 3}, {3, 2, 1}})};
  const int before = kov::test::pool_blocks(1);
  for (const int32_t el : elements) {
    kov::test::Tables t;
    EXPECT_EQ(tessellate(m.id(el), t), 0) << el;
    EXPECT_EQ(t.pc + t.nc + t.tc, 0) << el;
  }
  EXPECT_EQ(kov::test::pool_blocks(1), before);
  EXPECT_TRUE(kov::fx::verify().empty());
}

TEST_F(StoredTest, TheOnlyFaceOfABlockMustBeTriangulated) {
  const std::vector<Vec3> line = {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}};
  const int32_t el = kov::fx::polyhedron(m, 16, line, {{1, 2, 3}});
  const int before = kov::test::pool_blocks(1);
  {
    kov::test::Tables t;
    EXPECT_EQ(tessellate(m.id(el), t), 4775);
  }
  EXPECT_TRUE(kov::test::tess_traced(3999 + 22000, "( SOLCHR  );"));
  EXPECT_TRUE(kov::test::tess_traced(4775 + 5000, "( GCWTRI  );"));
  EXPECT_EQ(kov::test::pool_blocks(1), before);
}

TEST_F(StoredTest, GridAndTypeElevenElementsGoToTheGeometryLibrary) {
  struct Case {
    int32_t type, status;
    const char* callee;
  };
  for (const Case& c : {Case{25, 3999, "GSSSNT  "}, Case{11, 27, "CPTCHR  "}}) {
    kov::test::tess_traces().clear();
    kov::test::Tables t;
    EXPECT_EQ(tessellate(m.id(m.element(c.type)), t), c.status) << c.type;
    EXPECT_TRUE(kov::test::tess_traced(3999, c.callee)) << c.type;
    EXPECT_EQ(t.pc + t.nc + t.tc + t.ph + t.nh + t.th, 0) << c.type;
  }
}


// Polyhedral solids meshed from their stored blocks: the unit cube, written
// directly as a block and made by the solid road from the exact cube.
class PolyhedralCubeTest : public kov::test::SolidMesherTest {
 protected:
  void SetUp() override {
    kov::test::reset_solid_road();
    SolidMesherTest::SetUp();
  }
  void TearDown() override {
    kov::topo::clear_script();
    kov::lxg::reset_solid_states();
    SolidMesherTest::TearDown();
  }
  // The closed mesh of the unit cube, area 6; its triangles.
  static std::vector<std::array<int32_t, 3>> expect_closed_cube(const kov::test::Tables& t) {
    const auto tris = expect_closed(t, {0.5, 0.5, 0.5});
    double area = 0.0;
    for (const auto& tri : tris) {
      const auto n = kov::test::normal_of(t, tri);
      area += 0.5 * std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
    }
    EXPECT_NEAR(area, 6.0, 1e-9);
    return tris;
  }
  // The stored unit cube: 12 triangles over its 8 corners, every corner used.
  static void expect_unit_cube(const kov::test::Tables& t) {
    ASSERT_EQ(t.pc, 3 * 8);
    const auto tris = expect_closed_cube(t);
    ASSERT_EQ(tris.size(), 12u);
    std::vector<int> used(9, 0);
    for (const auto& tri : tris)
      for (const int32_t p : tri) {
        ASSERT_GE(p, 1);
        ASSERT_LE(p, 8);
        used[p] = 1;
      }
    EXPECT_EQ(std::count(used.begin() + 1, used.end(), 1), 8);
    for (int32_t p = 1; p <= 8; ++p)
      for (int c = 0; c < 3; ++c) {
        const double x = t.point(p)[c];
        EXPECT_TRUE(std::abs(x) < 1e-9 || std::abs(x - 1.0) < 1e-9) << p << " " << x;
      }
  }
};

TEST_F(PolyhedralCubeTest, SeparateTrianglesOfTheStoredCube) {
  const int32_t cube = kov::fx::polyhedral_cube(m, 17);
  const int before = kov::test::pool_blocks(1);
  {
    kov::test::Tables t;
    const int32_t id = m.id(cube), context = 0;
    const double sag = 0.01, step = 1.0;
    int32_t status = -1;
    ASSERT_EQ(gcwtri1(&context, &id, &sag, &step, utili1, &t.ph, &t.po, &t.pc, utili2, &t.nh, &t.no, &t.nc,
                      reinterpret_cast<int32_t*>(utili3), &t.th, &t.to, &t.tc, &status),
              0)
        << status;
    EXPECT_EQ(status, 0);
    expect_unit_cube(t);
  }
  EXPECT_EQ(kov::test::pool_blocks(1), before);
  EXPECT_TRUE(kov::fx::verify().empty());
}

TEST_F(PolyhedralCubeTest, SolidMadeFromTheExactCubeIsMeshedClosed) {
  const kov::fx::Solid exact = m.cube();
  kov::fx::plane_parameter_curves(m, exact);
  const int32_t volume = kov::fx::curve_volume(m, exact.faces);
  kov::topo::script("ytlkf2", {0, 0, {}, {}});
  const int32_t context = 1, vid = m.id(volume), selector = 1, count = 1;
  int32_t solid = -1, status = -1;
  ASSERT_EQ(gcwsvo(&context, &vid, &selector, &count, &solid, &status), 0) << status;
  // The road's solid is in exact form: it is meshed from its faces, closed,
  // its area the cube's.
  kov::test::Tables t;
  EXPECT_EQ(tessellate(solid, t), 0);
  EXPECT_GT(t.pc, 3 * 8);
  expect_closed_cube(t);
  EXPECT_TRUE(kov::fx::verify().empty());
}

}  // namespace
