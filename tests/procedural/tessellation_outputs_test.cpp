// The outputs of the mesher driver other than triangle tables: the points
// of the mesh, the polyhedral elements and the mesh structures, on the
// parameter cube and on small plane faces.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "kov/lxsyscomd.h"
#include "kov/polyblock.h"
#include "kovcdbentity.h"
#include "kovchecking.h"
#include "kovfixtures.h"
#include "kovlxsystem.h"
#include "kovmeshstructure.h"
#include "kovtessellation.h"
#include "plane_faces.h"
#include "poolcount.h"
#include "tess_traces.h"

namespace {

using Key = std::array<long, 3>;
Key key(const double* x) { return {std::lround(x[0] * 1e6), std::lround(x[1] * 1e6), std::lround(x[2] * 1e6)}; }

class Outputs : public ::testing::Test {
 protected:
  void SetUp() override {
    m.tolerance_set({0.1, 1e-6, 1e6, 1e-12, 0.0, 0.01, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0});
    kov::test::tess_traces().clear();
    ysyinc();
  }
  void TearDown() override {
    const int32_t a = 0;
    int32_t st = 0;
    ysyotr(&a, &a, &a, &st);
    EXPECT_EQ(kov::test::pool_blocks(1), before);
    // The run leaves the model as it found it.
    EXPECT_EQ(kov::fx::verify(), problems);
  }
  // The model as built, before any run: its work tables and its problems.
  void built() {
    before = kov::test::pool_blocks(1);
    problems = kov::fx::verify();
  }
  // The triangle preset with another output kind.
  static void output_kind(int32_t kind) {
    const int32_t a = 0, n = 1, code = 6;
    int32_t st = 0;
    ASSERT_EQ(ysyotr(&a, &a, &a, &st), 0);
    ASSERT_EQ(ysyopt(&n, &code, &kind, &st), 0);
  }

  kov::fx::Model m;
  int before = 0;
  std::vector<std::string> problems;
};

// The two point tables of one driver run, given back at the end.
struct PointTables {
  int32_t in[5] = {0, 0, 0, 0, 24}, out[5] = {0, 0, 0, 0, 24};
  ~PointTables() {
    for (int32_t* d : {in, out})
      if (d[0]) detes(&d[0]);
  }
  std::vector<Key> keys(const double* base, const int32_t* d) const {
    std::vector<Key> k;
    for (int32_t r = 1; r <= d[3]; ++r) k.push_back(key(base + 3 * (d[1] + r - 1)));
    return k;
  }
  std::vector<Key> inner() const { return keys(utili1, in); }
  std::vector<Key> border() const { return keys(utili2, out); }
};

int32_t mesh_points(int32_t id, double step, PointTables& t, int32_t* status) {
  const int32_t zero = 0;
  const double sag = 0.01;
  int32_t d[5] = {0, 1, 0, 0, 3};
  return ysymsh(&id, &zero, &id, &sag, &step, utili1, t.in, utili2, t.out, nullptr, d, nullptr, d, nullptr, d,
                status);
}

TEST_F(Outputs, ClosedCubeHasOnlyInnerPointsEachOnce) {
  const int32_t cube = kov::fx::uv_cube(m);
  built();
  output_kind(4);
  {
    PointTables t;
    // A table of another record kind is given up and made anew.
    t.in[4] = 3;
    int32_t status = 0;
    ASSERT_EQ(mesh_points(m.id(cube), 10.0, t, &status), 0) << status;
    const auto inner = t.inner();
    EXPECT_EQ(inner.size(), 8u);
    EXPECT_EQ(t.out[3], 0);
    EXPECT_EQ(t.in[4], 24);
    std::set<Key> corners(inner.begin(), inner.end()), expected;
    for (int x = 0; x < 2; ++x)
      for (int y = 0; y < 2; ++y)
        for (int z = 0; z < 2; ++z) expected.insert({x * 1000000L, y * 1000000L, z * 1000000L});
    EXPECT_EQ(corners, expected);
  }
  ysyinc();
}

TEST_F(Outputs, OpenFaceSplitsItsPointsBetweenInsideAndBorder) {
  // A 2 x 2 square on a grid of n x n cells: (n - 1)^2 points inside, 4n
  // on the border.
  const int32_t f = kov::test::plane_face(m, {{{0, 0}, {2, 0}, {2, 2}, {0, 2}}});
  built();
  output_kind(4);
  {
    PointTables t;
    int32_t status = 0;
    // A table of the right kind and room enough is kept and written after its offset.
    const int32_t kind = -24, cap = 40;
    int32_t index = 0;
    ASSERT_EQ(altes(utili1, &kind, &cap, &index, &t.in[0]), 0);
    const int32_t handle = t.in[0];
    t.in[1] = index - 1, t.in[2] = cap;
    ASSERT_EQ(mesh_points(m.id(f), 0.5, t, &status), 0) << status;
    EXPECT_EQ(t.in[0], handle);
    const auto inner = t.inner(), border = t.border();
    std::set<Key> all(inner.begin(), inner.end());
    all.insert(border.begin(), border.end());
    EXPECT_EQ(all.size(), inner.size() + border.size()) << "a point written twice";
    const size_t n = border.size() / 4;
    EXPECT_GE(n, 2u);
    EXPECT_EQ(border.size(), 4 * n);
    EXPECT_EQ(inner.size(), (n - 1) * (n - 1));
    for (const Key& k : inner) {
      EXPECT_GT(k[0], 0);
      EXPECT_LT(k[0], 2000000);
      EXPECT_GT(k[1], 0);
      EXPECT_LT(k[1], 2000000);
    }
    for (const Key& k : border)
      EXPECT_TRUE(k[0] == 0 || k[0] == 2000000 || k[1] == 0 || k[1] == 2000000) << k[0] << " " << k[1];
  }
  ysyinc();
}

// Runs the driver on `element` with polyhedral output (which sets the
// flags and working values of the run), then builds its topology tables and
// runs the face pipeline again so that `body` sees the assembled mesh with
// the driver's scratch tables.
template <class Body>
void assembled_for_output(int32_t id, int32_t* driver_status, Body body) {
  const int32_t zero = 0;
  const double sag = 0.01, step = 10.0;
  int32_t d[5] = {0, 1, 0, 0, 3}, corr[4] = {}, cdesc[5] = {0, 1, 2, 0, 3};
  ysymsh(&id, &zero, &id, &sag, &step, utili1, d, utili2, d, nullptr, d, corr, cdesc, nullptr, d, driver_status);
  int32_t status = 0;
  // The driver's own polyhedral result (an identifier) and its block
  // elements are not what the test looks at.
  if (*driver_status == 0 && corr[1] != 0) {
    int32_t made = 0, code = 0, third = 0, access = 0, count = 0;
    if (giucn1(&corr[1], &made, &code, &third, &access, &status) == 0 && lectp0(&made, &count) == 0) {
      std::vector<int32_t> sons(static_cast<size_t>(count) + 1, 0);
      lectp1(&made, &count, sons.data());
      mbueff(&made, &status);
      for (int32_t k = 0; k < count; ++k) mbueff(&sons[static_cast<size_t>(k)], &status);
    }
  }
  status = 0;
  ysyinc();
  ASSERT_EQ(ysyt01(&id, &zero, nullptr, &status), 0) << status;
  int32_t scratch[18] = {0, 1, 0, 0, 1, 0, 0, 1, 0, 0, 1, 0, 0, 1, 0, 0, 1, 0};
  EXPECT_EQ(ysyneu(scratch, &status), 0);
  ASSERT_EQ(status, 0);
  body(scratch);
  for (int t = 0; t < 6; ++t)
    if (scratch[3 * t]) detes(&scratch[3 * t]);
  ysyt03();
  ysyinc();
}

TEST_F(Outputs, CubeBlockHoldsEachVertexAndBarOnce) {
  const int32_t cube = kov::fx::uv_cube(m);
  built();
  output_kind(1);
  int32_t driver = 0;
  // Polyhedral output keeps the convex cells whole: one square a face. The
  // bars of the cube's edges have attribute 3 on a surface (both faces in
  // the block) and 0 on a solid.
  for (const int32_t solid : {kov::kFalse, kov::kTrue}) {
    assembled_for_output(m.id(cube), &driver, [&](int32_t* scratch) {
      const int32_t first = 1, last = 6;
      int32_t size = 0, status = 0;
      ASSERT_EQ(ysym14(&solid, &first, &last, scratch, &size, &status), 0) << status;
      double* block = data + (scratch[1] - 1);
      int16_t counts[4];
      int32_t word2[2];
      std::memcpy(counts, block, 8);
      std::memcpy(word2, block + 1, 8);
      const int32_t nv = counts[0], nsv = counts[1], nb = counts[2], ibar = word2[0];
      EXPECT_EQ(nv, 8);
      EXPECT_EQ(nsv, 6);  // one grid cell a face
      EXPECT_EQ(nb, 12);
      EXPECT_EQ(word2[1], 2);
      EXPECT_EQ(size, ibar - 1 + (3 * nb + 3) / 4);
      float box[6];
      std::memcpy(box, block + 2, sizeof box);
      for (int k = 0; k < 6; ++k) EXPECT_NEAR(box[k], k % 2 ? 1.0 : 0.0, 1e-3) << k;
      std::set<Key> corners;
      for (int32_t v = 1; v <= nv; ++v) corners.insert(key(block + 3 * v + 2));
      EXPECT_EQ(corners.size(), 8u);
      std::vector<int16_t> bars(4 * static_cast<size_t>(nb) + 4);
      std::memcpy(bars.data(), block + ibar - 1, 2 * bars.size() - 8);
      std::set<std::pair<int, int>> sides;
      int by_attribute[4] = {};
      for (int32_t b = 0; b < nb; ++b) {
        const int v1 = bars[3 * b], v2 = bars[3 * b + 1], a = bars[3 * b + 2];
        EXPECT_TRUE(v1 >= 1 && v1 <= nv && v2 >= 1 && v2 <= nv && v1 != v2) << b + 1;
        EXPECT_TRUE(sides.insert({std::min(v1, v2), std::max(v1, v2)}).second) << "bar " << b + 1 << " twice";
        ASSERT_TRUE(a >= 0 && a <= 3);
        ++by_attribute[a];
      }
      EXPECT_EQ(by_attribute[kov::is_true(solid) ? 0 : 3], 12);
      // Sub-volumes of one square each; every bar on two block faces.
      std::vector<int> uses(static_cast<size_t>(nb) + 1, 0);
      int32_t at = 3 * nv + 5;  // 0-based word of the first sub-volume
      for (int32_t sv = 0; sv < nsv; ++sv) {
        int16_t h[4];
        std::memcpy(h, block + at, 8);
        EXPECT_EQ(h[1], 1);
        EXPECT_EQ(h[2], 0x41);
        int32_t fa = at + 2;
        for (int k = 0; k < h[1]; ++k) {
          int16_t fh[4], dom[8];
          std::memcpy(fh, block + fa, 8);
          std::memcpy(dom, block + fa + 4, 16);
          EXPECT_EQ(fh[0], 6);
          EXPECT_EQ(fh[1], 1);
          EXPECT_EQ(fh[2] & 0xFF, 0x41);
          // A square facet is marked convex where the hidden-line cut
          // reads the mark.
          EXPECT_TRUE(kov::pb::Block(block).face_marked_convex(fa + 1));
          EXPECT_EQ(dom[0], 4);
          for (int j = 1; j <= 4; ++j)
            if (dom[j] >= 1 && dom[j] <= nb) ++uses[dom[j]];
          fa += fh[0];
        }
        EXPECT_EQ(h[0], fa - at);
        at = fa;
      }
      EXPECT_EQ(at + 1, ibar);
      for (int32_t b = 1; b <= nb; ++b) EXPECT_EQ(uses[b], 2) << b;
      // The block passes the domain and bar-side check of the solid checking.
      std::vector<int16_t> work(4 * static_cast<size_t>(nb) + 4);
      int32_t largest = 0, position = 0, result[5] = {};
      const int32_t level = 3;
      sovet3(block, reinterpret_cast<const int16_t*>(block + ibar - 1), &level, work.data(), &largest, &position,
             result, &status);
      EXPECT_EQ(status, 0);
      EXPECT_EQ(largest, 4);
    });
  }
  // The whole road defines the element only when its block passes the
  // model's block check; a refused block leaves no element behind.
  if (driver != 0) {
    EXPECT_EQ(driver, 23);
    EXPECT_TRUE(kov::test::tess_traced(23 + 7000, "( YSYMMO  );"));
  }
}

TEST_F(Outputs, NoFaceGroupDefinesNoElement) {
  built();
  ysyinc();
  int32_t scratch[18] = {0, 1, 0, 0, 1, 0, 0, 1, 0, 0, 1, 0, 0, 1, 0, 0, 1, 0}, result = 5, status = 0;
  const int32_t solid = kov::kTrue;
  EXPECT_EQ(ysymmo(&solid, scratch, &result, &status), 1);
  EXPECT_EQ(status, 3999);
  EXPECT_EQ(result, 0);
}

// A mesh structure in the table zone with a support and the parameter
// values of its vertices, and no normals.
class Normals : public Outputs {
 protected:
  void SetUp() override {
    Outputs::SetUp();
    int32_t st = 0;
    ASSERT_EQ(yszyui(&st), 0);
  }
  void TearDown() override {
    int32_t st = 0;
    yszyuf(&st);
    Outputs::TearDown();
  }
  struct Vertex {
    double u, v;
    int16_t iu, iv;
  };
  int32_t structure(int32_t support, const std::vector<Vertex>& vertices) {
    int32_t st = 0, header = 0, params = 0;
    const int32_t four = 4, rows = 36, bytes = 24, n = static_cast<int32_t>(vertices.size()), first = 1;
    EXPECT_EQ(yutinis(&four, &rows, &header, &st), 0);
    EXPECT_EQ(yutinis(&bytes, &n, &params, &st), 0);
    std::vector<unsigned char> records(24 * vertices.size(), 0);
    for (size_t k = 0; k < vertices.size(); ++k) {
      unsigned char* r = records.data() + 24 * k;
      std::memcpy(r, &vertices[k].u, 8);
      std::memcpy(r + 8, &vertices[k].v, 8);
      std::memcpy(r + 16, &vertices[k].iu, 2);
      std::memcpy(r + 18, &vertices[k].iv, 2);
      const int32_t one = 1;
      std::memcpy(r + 20, &one, 4);
    }
    EXPECT_EQ(yutwri(&params, &first, &n, records.data(), &st), 0);
    int32_t h[36] = {};
    h[0] = 5, h[1] = h[17] = m.id(support), h[2] = n, h[10] = params, h[32] = 1;
    EXPECT_EQ(yutwri(&header, &first, &rows, h, &st), 0);
    return header;
  }
  static std::array<int32_t, 36> rows(int32_t header) {
    std::array<int32_t, 36> h{};
    int32_t st = 0;
    const int32_t first = 1, n = 36;
    yutrea(&header, &first, &n, h.data(), &st);
    return h;
  }
  static std::vector<double> normals(int32_t table, int32_t n) {
    std::vector<double> out(3 * static_cast<size_t>(n));
    int32_t st = 0;
    const int32_t first = 1, reals = 3 * n;
    EXPECT_EQ(yutrea(&table, &first, &reals, out.data(), &st), 0);
    return out;
  }
};

TEST_F(Normals, PlaneGivesEveryVertexItsNormalOnce) {
  const int32_t plane = m.plane({0, 0, 0}, {2, 0, 0}, {0, 0, 3});  // normal -y
  built();
  const int32_t s = structure(plane, {{0.1, 0.2, 1, 1}, {0.9, 0.5, 1, 1}, {0.3, 0.7, 1, 1}});
  int32_t found = 5, status = 0;
  ASSERT_EQ(ysymi7(&s, &found, &status), 0) << status;
  EXPECT_EQ(found, 0);
  const auto h = rows(s);
  EXPECT_EQ(h[7], 3);
  ASSERT_NE(h[12], 0);
  const auto n = normals(h[12], 3);
  for (int k = 0; k < 3; ++k) {
    EXPECT_NEAR(n[3 * k], 0.0, 1e-15);
    EXPECT_NEAR(n[3 * k + 1], -1.0, 1e-15);
    EXPECT_NEAR(n[3 * k + 2], 0.0, 1e-15);
  }
  // A structure that has its normals keeps them.
  EXPECT_EQ(ysymi7(&s, &found, &status), 0);
  EXPECT_EQ(found, -1);
  EXPECT_EQ(rows(s)[12], h[12]);
  // Reversed for orientation -1, into a new table when the one given is too small.
  int32_t small = 0, table = 0;
  const int32_t eight = 8, two = 2, minus = -1, count = 3, id = m.id(plane);
  ASSERT_EQ(yutinis(&eight, &two, &small, &status), 0);
  table = small;
  ASSERT_EQ(ysynor(&id, &count, &h[10], &minus, &table, &status), 0) << status;
  EXPECT_NE(table, small);
  EXPECT_NEAR(normals(table, 3)[4], 1.0, 1e-15);
}

TEST_F(Normals, PatchworkNormalsAreUnitAndRadial) {
  const int32_t cylinder = m.surface(kov::fx::cylinder_patchwork(2.0, 3.0, 16));
  built();
  // Patch indices below 1 or beyond the surface's patches are taken on its
  // first patch: the patch after the last of the closed turn is the first.
  const std::vector<Vertex> vertices = {{0.0, 0.0, 1, 1}, {0.5, 0.5, 1, 1}, {0.25, 1.0, 2, 1}, {0.5, 0.3, 3, 1},
                                        {0.5, 0.3, 9, 1}, {0.5, 0.3, 0, 4}, {0.25, 0.3, 5, 1}};
  const double turns[] = {0.0, 0.5, 1.25, 2.5, 0.5, 0.5, 0.25};  // quarter turns from the x axis
  const int32_t s = structure(cylinder, vertices);
  int32_t found = 0, status = 0;
  ASSERT_EQ(ysymi7(&s, &found, &status), 0) << status;
  const auto n = normals(rows(s)[12], static_cast<int32_t>(vertices.size()));
  double side = 0;
  for (size_t k = 0; k < vertices.size(); ++k) {
    const double a = turns[k] * M_PI / 2;
    const double* nk = &n[3 * k];
    EXPECT_NEAR(nk[0] * nk[0] + nk[1] * nk[1] + nk[2] * nk[2], 1.0, 1e-12) << k;
    EXPECT_NEAR(nk[2], 0.0, 1e-9) << k;
    const double dot = nk[0] * std::cos(a) + nk[1] * std::sin(a);
    EXPECT_NEAR(std::fabs(dot), 1.0, 1e-6) << k;
    if (k == 0) side = dot;
    EXPECT_GT(dot * side, 0.0) << k;
  }
}

TEST_F(Normals, AVertexWhereThePatchTangentsFailTakesTheNormalBesideIt) {
  // x = u v, y = v, z = u v: the side v = 0 is drawn into the origin, the
  // normals beside it are (-1, 0, 1) / sqrt 2 (reversed for orientation -1).
  const kov::fx::Patch fan{2, 2, {0, 0, 0, 1}, {0, 0, 1, 0}, {0, 0, 0, 1}};
  const int32_t surface = m.surface(kov::fx::patchwork_record(1, 1, {fan}));
  built();
  const int32_t s = structure(surface, {{0.5, 0.5, 1, 1}, {0.5, 0.0, 1, 1}, {0.0, 0.0, 1, 1}});
  const auto h = rows(s);
  int32_t table = 0, status = 0;
  const int32_t count = 3, id = m.id(surface);
  const double r = 1.0 / std::sqrt(2.0);
  for (const int32_t orientation : {0, -1}) {
    ASSERT_EQ(ysynor(&id, &count, &h[10], &orientation, &table, &status), 0) << status;
    const double sign = orientation == -1 ? -1.0 : 1.0;
    const auto n = normals(table, count);
    for (int k = 0; k < count; ++k) {
      EXPECT_NEAR(n[3 * k], -sign * r, 1e-9) << k;
      EXPECT_NEAR(n[3 * k + 1], 0.0, 1e-9) << k;
      EXPECT_NEAR(n[3 * k + 2], sign * r, 1e-9) << k;
    }
  }
}

// Face structures of the hidden-line road, inside a mesher use.
class Structures : public Outputs {
 protected:
  void SetUp() override {
    Outputs::SetUp();
    const int32_t first = 1;
    int32_t st = 0;
    ASSERT_EQ(ysyvin(&first, &st), 0);
  }
  void TearDown() override {
    int32_t st = 0;
    for (int32_t* d : {tdesc, cdesc})
      if (d[0]) detes(&d[0]);
    ysyvou(&st);
    Outputs::TearDown();
  }
  // The first n elements of structured table t (all of them for n < 0),
  // as values of type T.
  template <class T>
  static std::vector<T> table(int32_t t, int32_t n) {
    int32_t length = 0, capacity = 0, st = 0;
    EXPECT_EQ(yutinf(&t, &length, &capacity, &st), 0);
    if (n < 0) n = capacity;
    std::vector<T> out((static_cast<size_t>(n) * length + sizeof(T) - 1) / sizeof(T));
    const int32_t first = 1;
    if (n > 0) {
      EXPECT_EQ(yutrea(&t, &first, &n, out.data(), &st), 0);
    }
    return out;
  }
  int32_t* tbase = reinterpret_cast<int32_t*>(utili3);
  int32_t* cbase = reinterpret_cast<int32_t*>(utili4);
  int32_t tdesc[5] = {0, 1, 0, 0, 2}, cdesc[5] = {0, 0, 0, 0, 3};
};

TEST_F(Structures, CubeFacesGetOneStructureEachAndShareTheirEdgeTraces) {
  const int32_t cube = kov::fx::uv_cube(m);
  built();
  int32_t n = 0;
  lectp0(&cube, &n);
  ASSERT_EQ(n, 6);
  std::vector<int32_t> faces(6), ids(6);
  lectp1(&cube, &n, faces.data());
  for (int k = 0; k < 6; ++k) ids[k] = m.id(faces[k]);
  const int32_t second_table = 1, id = m.id(cube);
  int32_t st = 0;
  ASSERT_EQ(ysyohl(&second_table, &st), 0);
  const double sag = 0.01, step = 10.0;
  int32_t d[5] = {0, 1, 0, 0, 3}, r[4] = {0, 0, 0, 0}, status = 0;
  ASSERT_EQ(ysymsh(&id, &n, ids.data(), &sag, &step, utili1, d, utili2, d, tbase, tdesc, cbase, cdesc, nullptr, r,
                   &status),
            0)
      << status;
  ASSERT_EQ(cdesc[3], 6);
  std::set<int32_t> keys;
  for (int32_t k = 0; k < 6; ++k) {
    const int32_t* rec = cbase + 2 * (cdesc[1] - 1 + k);
    EXPECT_EQ(rec[0], ids[k]);
    const int32_t s = rec[1];
    ASSERT_TRUE(s != 0 && s != -1) << k;
    const auto h = table<int32_t>(s, 36);
    EXPECT_EQ(h[0], 5);
    EXPECT_EQ(h[2], 4);  // the face's four corners
    EXPECT_EQ(h[6], 1);
    EXPECT_EQ(h[8], 1);
    EXPECT_EQ(std::abs(h[32]), 1);
    const int32_t nv = h[2], nb = h[5], ncells = h[3];
    std::set<Key> corners;
    for (const auto& v : table<std::array<double, 3>>(h[9], nv)) {
      corners.insert(key(v.data()));
      for (double c : v) EXPECT_TRUE(c == 0.0 || c == 1.0) << c;
    }
    EXPECT_EQ(corners.size(), 4u);
    std::set<std::pair<double, double>> uv;
    for (const auto& p : table<std::array<double, 3>>(h[10], nv)) uv.insert({p[0], p[1]});
    EXPECT_EQ(uv.size(), 4u);
    // The cells through the block and its sub-blocks: every bar on the
    // face's border once, every inner bar twice.
    const auto bars = table<std::array<int32_t, 3>>(h[11], nb);
    const auto cells = table<int32_t>(h[16], -1);
    const auto subs = table<int32_t>(h[15], -1);
    std::vector<int> uses(static_cast<size_t>(nb) + 1, 0);
    int32_t seen = 0;
    for (int32_t sb = 1, g = 0; sb > 0 && g < 6; ++g) {
      const int32_t* rs = subs.data() + 2 * (sb - 1);
      for (int32_t c = rs[3], gc = 0; c > 0 && gc < ncells; ++gc) {
        const int32_t* rc = cells.data() + 2 * (c - 1);
        ++seen;
        int32_t at = 10;
        for (int32_t dom = 0; dom < rc[3]; ++dom) {
          const int32_t nbar = rc[at];
          for (int32_t j = 1; j <= nbar; ++j) {
            const int32_t b = rc[at + j];
            ASSERT_TRUE(b >= 1 && b <= nb);
            ++uses[b];
          }
          at += 1 + nbar;
        }
        EXPECT_EQ(rc[1], (at + 1) / 2);
        c = rc[2];
      }
      sb = rs[2];
    }
    EXPECT_EQ(seen, ncells);
    int border = 0;
    for (int32_t b = 1; b <= nb; ++b) {
      const auto& br = bars[b - 1];
      EXPECT_TRUE(br[0] >= 1 && br[0] <= nv && br[1] >= 1 && br[1] <= nv && br[0] != br[1]);
      EXPECT_EQ(uses[b], br[2] == 0 ? 1 : 2) << b;
      border += br[2] == 0;
    }
    EXPECT_EQ(border, 4);
    // One contour of four traces of one bar each.
    ASSERT_NE(h[13], 0);
    const auto disc = table<int32_t>(h[13], -1);
    EXPECT_EQ(disc[1], 1);
    EXPECT_EQ(disc[2], 4);
    EXPECT_EQ(disc[3], 4);
    EXPECT_EQ(disc[13], 4);  // NTRC of the group at base 1
    for (int t = 0, p = 1; t < 4; ++t) {
      EXPECT_EQ(disc[p + 31], 1);
      const int32_t b = disc[p + 32];
      EXPECT_TRUE(b >= 1 && b <= nb && bars[b - 1][2] == 0);
      keys.insert(disc[p + 24]);
      p += 2 * disc[p + 21];
    }
  }
  EXPECT_EQ(keys.size(), 12u);  // each edge a trace on both of its faces
  // The edge trace table: one record per edge naming both faces and both traces.
  ASSERT_EQ(tdesc[3], 65);
  const int32_t* t = tbase + (tdesc[1] - 1);
  EXPECT_EQ(t[0], 12);
  std::set<int32_t> edges;
  for (int32_t k = 1; k <= 12; ++k) {
    const int32_t* rec = t + 5 * k;
    EXPECT_TRUE(rec[0] >= 1 && rec[0] <= 6 && rec[1] >= 1 && rec[1] <= 6 && rec[0] != rec[1]) << k;
    EXPECT_GT(rec[2], 0);
    EXPECT_GT(rec[3], 0);
    edges.insert(rec[4]);
  }
  EXPECT_EQ(edges, keys);
}

// The faces of curved solids on the hidden-line road: each face gets a
// structure, and each of the `edges` edges with bars one record naming
// both faces and the traces they made of it, the edge being known through
// its faces' curves along it, whose synonym it is.
void expect_shared_traces(kov::fx::Model& m, const kov::fx::Solid& s, int32_t edges, int32_t* tbase, int32_t* tdesc,
                          int32_t* cbase, int32_t* cdesc) {
  const int32_t n = static_cast<int32_t>(s.faces.size());
  std::vector<int32_t> ids;
  for (int32_t f : s.faces) ids.push_back(m.id(f));
  const int32_t second_table = 1, id = m.id(s.volume);
  int32_t st = 0;
  ASSERT_EQ(ysyohl(&second_table, &st), 0);
  const double sag = 0.05, step = 10.0;
  int32_t d[5] = {0, 1, 0, 0, 3}, r[4] = {0, 0, 0, 0}, status = 0;
  kov::test::tess_traces().clear();
  ASSERT_EQ(ysymsh(&id, &n, ids.data(), &sag, &step, utili1, d, utili2, d, tbase, tdesc, cbase, cdesc, nullptr, r,
                   &status),
            0)
      << status;
  ASSERT_EQ(cdesc[3], n);
  for (int32_t k = 0; k < n; ++k) {
    const int32_t* rec = cbase + 2 * (cdesc[1] - 1 + k);
    EXPECT_TRUE(rec[1] != 0 && rec[1] != -1) << k;
  }
  const int32_t* t = tbase + (tdesc[1] - 1);
  ASSERT_EQ(t[0], edges);
  ASSERT_EQ(tdesc[3], 5 * edges + 5);
  std::set<int32_t> keys;
  for (int32_t k = 1; k <= t[0]; ++k) {
    const int32_t* rec = t + 5 * k;
    EXPECT_TRUE(rec[0] >= 1 && rec[0] <= n && rec[1] >= 1 && rec[1] <= n) << k;
    EXPECT_GT(rec[2], 0) << k;
    EXPECT_GT(rec[3], 0) << k;
    keys.insert(rec[4]);
  }
  EXPECT_EQ(keys.size(), static_cast<size_t>(edges));
}

TEST_F(Structures, CylinderFacesShareTheirEdgeTraces) {
  const kov::fx::Solid c = kov::fx::meshing_cylinder(m, 1.0, 2.0, 21);
  built();
  expect_shared_traces(m, c, 6, tbase, tdesc, cbase, cdesc);
}

// The poles are edges of no length, without bars: only the two meridians
// are traced.
TEST_F(Structures, SphereFacesShareTheirEdgeTraces) {
  const kov::fx::Solid c = kov::fx::meshing_sphere(m, 1.0, 21);
  built();
  expect_shared_traces(m, c, 2, tbase, tdesc, cbase, cdesc);
}

// A side face that runs up and down its seam: each use of the seam is a
// trace of the face's contour, and the two traces list the same bars.
TEST_F(Structures, BothUsesOfASeamAreTracesOfTheirFace) {
  const kov::fx::Solid c = m.cylinder(1.0, 2.0);
  built();
  const int32_t n = static_cast<int32_t>(c.faces.size());
  std::vector<int32_t> ids;
  for (int32_t f : c.faces) ids.push_back(m.id(f));
  const int32_t second_table = 1, id = m.id(c.volume);
  int32_t st = 0;
  ASSERT_EQ(ysyohl(&second_table, &st), 0);
  const double sag = 0.05, step = 10.0;
  int32_t d[5] = {0, 1, 0, 0, 3}, r[4] = {0, 0, 0, 0}, status = 0;
  ASSERT_EQ(ysymsh(&id, &n, ids.data(), &sag, &step, utili1, d, utili2, d, tbase, tdesc, cbase, cdesc, nullptr, r,
                   &status),
            0)
      << status;
  ASSERT_EQ(cdesc[3], n);
  const int32_t s = cbase[2 * (cdesc[1] - 1 + 2) + 1];  // the side face's structure
  ASSERT_TRUE(s != 0 && s != -1);
  const auto h = table<int32_t>(s, 36);
  ASSERT_NE(h[13], 0);
  const auto disc = table<int32_t>(h[13], -1);
  ASSERT_EQ(disc[1], 1);   // one contour
  ASSERT_EQ(disc[13], 4);  // round the bottom, up the seam, round the top, down the seam
  std::vector<std::multiset<int32_t>> traces;
  std::set<int32_t> keys;
  for (int t = 0, p = 1; t < 4; ++t) {
    std::multiset<int32_t> bars(disc.begin() + p + 32, disc.begin() + p + 32 + disc[p + 31]);
    traces.push_back(bars);
    keys.insert(disc[p + 24]);
    p += 2 * disc[p + 21];
  }
  EXPECT_EQ(keys.size(), 4u);
  int seams = 0;
  for (int a = 0; a < 4; ++a)
    for (int b = a + 1; b < 4; ++b) seams += traces[a] == traces[b];
  EXPECT_EQ(seams, 1);
  EXPECT_EQ(disc[2], disc[3]);
  size_t listed = 0;
  for (const auto& t : traces) listed += t.size();
  EXPECT_EQ(disc[2], static_cast<int32_t>(listed));
}

TEST_F(Structures, SampledSurfaceGetsOneStructureOfTrianglesOnItsGrid) {
  // A surface's structure is sampled by the mesh structure builder on a
  // grid of its patches; the mesher splits its cells into triangles and
  // keeps the copy in the table zone.
  const int32_t surface = m.surface(kov::fx::cylinder_patchwork(1.0, 1.0, 8));
  built();
  const int32_t flag = 0, id = m.id(surface), one = 1;
  int32_t st = 0;
  ASSERT_EQ(ysyohl(&flag, &st), 0);
  const double sag = 0.01, step = 1.0;
  int32_t d[5] = {0, 1, 0, 0, 3}, r[4] = {0, 0, 0, 0}, status = 0;
  ASSERT_EQ(ysymsh(&id, &one, &id, &sag, &step, utili1, d, utili2, d, tbase, tdesc, cbase, cdesc, nullptr, r,
                   &status),
            0)
      << status;
  ASSERT_EQ(cdesc[3], 1);
  const int32_t s = cbase[2 * (cdesc[1] - 1) + 1];
  ASSERT_NE(s, 0);
  const auto h = table<int32_t>(s, 36);
  EXPECT_EQ(h[0], 5);
  EXPECT_EQ(h[32], 1);
  const int32_t nv = h[2], ncells = h[3], nb = h[4];
  ASSERT_GT(nv, 0);
  // A grid of V vertices on an open strip: its triangles and bars follow
  // Euler's relation V - E + F = 1 for a disc.
  EXPECT_EQ(nv - nb + ncells, 1);
  const auto cells = table<int32_t>(h[16], -1);
  for (int32_t k = 0; k < ncells; ++k) {
    EXPECT_EQ(cells[14 * static_cast<std::size_t>(k) + 1], 7) << k;
    EXPECT_EQ(cells[14 * static_cast<std::size_t>(k) + 10], 3) << k;
  }
}

TEST_F(Outputs, BarsOfAnEdgeAreChainedAndAStrayPieceDropped) {
  built();
  // Bars by their vertex numbers: 1 (1-2), 2 (7-8), 3 (3-2), 4 (3-4).
  const int32_t bars[] = {1, 2, 0, 7, 8, 0, 3, 2, 0, 3, 4, 0};
  struct Case {
    std::vector<int32_t> order, chained;
    int32_t status;
  };
  const Case cases[] = {
      {{4, 1, 3}, {1, 3, 4}, 0},     // met out of order, joined at both ends
      {{1, 3, 4}, {1, 3, 4}, 0},     // already in order
      {{1, 2, 3, 4}, {1, 3, 4}, 3999},  // bar 2 joins nothing: dropped
  };
  for (const Case& c : cases) {
    std::vector<int32_t> list;
    for (int32_t b : c.order) list.insert(list.end(), {b, 50, 1, 0, 0});
    const int32_t n = static_cast<int32_t>(c.order.size());
    int32_t chained = 0, status = 0;
    std::vector<int32_t> chain(8, 0);
    EXPECT_EQ(ysymi5(&n, list.data(), chain.data(), bars, &chained, &status), c.status ? 1 : 0);
    EXPECT_EQ(status, c.status);
    ASSERT_EQ(chained, static_cast<int32_t>(c.chained.size()));
    for (int32_t k = 0; k < chained; ++k) EXPECT_EQ(list[5 * k], c.chained[k]) << k;
  }
}

}  // namespace
