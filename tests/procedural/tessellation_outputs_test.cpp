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
#include "kovcdbentity.h"
#include "kovchecking.h"
#include "kovfixtures.h"
#include "kovlxsystem.h"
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
  ysyinc();
  ASSERT_EQ(ysyt01(&id, &zero, nullptr, &status), 0) << status;
  int32_t scratch[18] = {0, 1, 0, 0, 1, 0, 0, 1, 0, 0, 1, 0, 0, 1, 0, 0, 1, 0};
  EXPECT_EQ(ysyneu(scratch, &status), 0);
  ASSERT_EQ(status, 0);
  fprintf(stderr, "DEBUG driver %d\n", *driver_status);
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

}  // namespace
