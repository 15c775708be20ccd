// Moves and copies of the solids the kernel generates: each solid is made
// from its node (the node made as the kernel makes every node), then moved
// in place by a transformation entity, copied under a matrix (a turn, a
// mirror, a homothety) with what the model database says goes with it, or
// moved element by element by class; every result goes through the whole
// chain (meshed, integrated, drawn, a structure per face) against the
// original's exact solid moved by the matrix, its node generates the same
// solid again, and the model's integrity check closes each road. Nothing is
// scripted.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "cdbtable.h"
#include "kov/gmacer.h"
#include "kov/legacy.h"
#include "kovcdbentity.h"
#include "kovfixtures.h"
#include "kovgeneration.h"
#include "kovgeometry.h"
#include "kovsolidtree.h"
#include "kovtransforms.h"
#include "roads_chain.h"
#include "roads_generated.h"
#define KOV_TRACEHOOK_READER
#include "tracehook.h"

namespace {

using namespace kov::roads;

// A 12-real matrix: the linear part by columns, then the translation.
using Matrix = std::array<double, 12>;

Vec place(const Matrix& m, const Vec& p, bool point = true) {
  Vec r{};
  for (int i = 0; i < 3; ++i)
    r[static_cast<std::size_t>(i)] = m[i] * p[0] + m[3 + i] * p[1] + m[6 + i] * p[2] + (point ? m[9 + i] : 0.0);
  return r;
}

double det3(const Matrix& m) {
  return m[0] * (m[4] * m[8] - m[7] * m[5]) - m[3] * (m[1] * m[8] - m[7] * m[2]) + m[6] * (m[1] * m[5] - m[4] * m[2]);
}

Matrix inverse(const Matrix& m) {
  const double d = det3(m);
  Matrix r{};
  // The inverse of the linear part by cofactors, then its translation.
  auto at = [&](int row, int col) { return m[3 * col + row]; };
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) {
      const int a = (j + 1) % 3, b = (j + 2) % 3, c = (i + 1) % 3, e = (i + 2) % 3;
      r[3 * j + i] = (at(a, c) * at(b, e) - at(a, e) * at(b, c)) / d;
    }
  const Vec t = place(r, {m[9], m[10], m[11]}, false);
  for (int k = 0; k < 3; ++k) r[9 + k] = -t[static_cast<std::size_t>(k)];
  return r;
}

// The exact solid moved by a similarity of ratio s (its linear part s times
// an orthogonal one): its function measured in the moved space, its edges,
// area, volume, centre and moments moved by the matrix. The moments along
// the axes are the diagonal of s^5 R J R^T, J the original's moments along
// its axes (its products of inertia are 0: its axes are its principal ones).
Exact moved(const Exact& x, const Matrix& m) {
  const double s = std::cbrt(std::fabs(det3(m)));
  const Matrix back = inverse(m);
  Exact y = x;
  const auto f = x.f;
  y.f = [f, back, s](const Vec& q) { return s * f(place(back, q)); };
  for (Piece& p : y.edges) {
    if (p.arc) {
      p.c = place(m, p.c), p.x = mul(1 / s, place(m, p.x, false)), p.y = mul(1 / s, place(m, p.y, false));
      p.r *= s;
    } else {
      p.a = place(m, p.a), p.b = place(m, p.b);
    }
  }
  y.area = s * s * x.area, y.volume = s * s * s * x.volume, y.radius = s * x.radius;
  y.centre = place(m, x.centre);
  if (x.inertia[2] > 0) {
    for (std::size_t i = 0; i < 3; ++i) {
      double sum = 0;
      for (std::size_t k = 0; k < 3; ++k) {
        const double r = m[3 * k + i] / s;
        sum += r * r * x.inertia[k];
      }
      y.inertia[i] = std::pow(s, 5) * sum;
    }
  }
  return y;
}

// The matrices of the roads: a turn of 0.7 about the axis (1, 2, 2) / 3
// then a shift, the mirror in the plane n.p = 0.4 (n along (1, -1, 0.5)),
// and the homothety of ratio 1.5 about the point (1, -0.5, 2) / 1.5 ... as
// its translation puts it.
Matrix turn() {
  const Vec a = mul(1.0 / 3, {1, 2, 2});
  const double c = std::cos(0.7), s = std::sin(0.7);
  Matrix m{};
  for (int j = 0; j < 3; ++j)
    for (int i = 0; i < 3; ++i) {
      const std::size_t ui = static_cast<std::size_t>(i), uj = static_cast<std::size_t>(j);
      double v = (1 - c) * a[ui] * a[uj] + (i == j ? c : 0.0);
      const int k = 3 - i - j;
      if (i != j) {
        // The cross-product term: +s a_k when (i, j, k) is a cyclic order
        // of the rows and columns (the entry R(i, j)).
        const double sign = ((j - i + 3) % 3 == 1) ? -1.0 : 1.0;
        v += sign * s * a[static_cast<std::size_t>(k)];
      }
      m[static_cast<std::size_t>(3 * j + i)] = v;
    }
  m[9] = 0.3, m[10] = -1.2, m[11] = 2.5;
  return m;
}

Matrix mirror() {
  Vec n{1, -1, 0.5};
  n = mul(1 / norm(n), n);
  const double d = 0.4;
  Matrix m{};
  for (std::size_t j = 0; j < 3; ++j)
    for (std::size_t i = 0; i < 3; ++i) m[3 * j + i] = (i == j ? 1.0 : 0.0) - 2 * n[i] * n[j];
  for (std::size_t k = 0; k < 3; ++k) m[9 + k] = 2 * d * n[k];
  return m;
}

Matrix homothety() { return {1.5, 0, 0, 0, 1.5, 0, 0, 0, 1.5, -0.5, 0.25, 1.0}; }

class Moves : public ::testing::TestWithParam<const char*> {
 protected:
  void SetUp() override {
    m.tolerance_set({1e-6, 1e-6, 1e6, 1e-12, 1e-9, 0.01});
    // The host's current set, which the in-place move works in.
    set = m.element(100);
    kov::cdb::set_ges_word(kov::cdb::ges_at::kCurrentSet, set);
    kov::test::traces().clear();
  }
  // The road's node made as the kernel makes every node (defpca: its
  // placement, box and state records with its data), from the kind and the
  // data of the road's own node.
  int32_t node_of(const Road& road) {
    const int32_t bare = road.node(m), data = 14;
    int32_t type = 0, kind = 0, address = 0, length = 0, node = 0, status = -1;
    lectyp(&bare, &type, &kind);
    EXPECT_EQ(adres1(&bare, &data, &address, &length), 0);
    const std::vector<double> words(m.record(bare, data), m.record(bare, data) + length);
    const int32_t none = 0;
    EXPECT_EQ(defpca(&kind, words.data(), &length, nullptr, &none, &node, &status), 0);
    EXPECT_EQ(status, 0);
    return node;
  }
  int32_t generate(int32_t node) {
    const int32_t option = -1;
    int32_t solid = 0, status = -1;
    kov::test::traces().clear();
    EXPECT_EQ(sogenr(&node, prxcre, &option, &solid, &status), 0) << kov::test::trace_dump();
    EXPECT_EQ(status, 0) << kov::test::trace_dump();
    return solid;
  }
  // What the model database says goes with an element (the element first).
  static std::vector<int32_t> family_of(int32_t element) {
    int32_t n = 0;
    EXPECT_EQ(nomedf(&element, &n), 0);
    std::vector<int32_t> family(static_cast<std::size_t>(n)), types(family.size()), third(family.size());
    int32_t count = 0, isolation = kov::kTrue;
    const int32_t no = kov::kFalse;
    EXPECT_EQ(fampar(&element, &n, &no, &no, &count, family.data(), types.data(), third.data(), &isolation), 0);
    EXPECT_EQ(count, n);
    return family;
  }
  kov::fx::Model m;
  int32_t set = 0;
};

// The copies run on the torus too (its form moved as a whole).
class Copies : public Moves {};

TEST_P(Copies, ACopyUnderAMatrixTakesItsNodeAndBoundaryAlongAndLeavesTheOriginal) {
  ASSERT_TRUE(nothing_scripted());
  const Road& s = road_named(GetParam());
  ASSERT_NE(s.node, nullptr);
  struct Case {
    const char* what;
    Matrix matrix;
    bool isometry;
  };
  const int32_t node = node_of(s), solid = generate(node);
  const std::vector<int32_t> original = family_of(solid);
  ASSERT_NE(std::find(original.begin(), original.end(), node), original.end());
  for (const Case& c :
       {Case{"turn", turn(), true}, Case{"mirror", mirror(), true}, Case{"homothety", homothety(), false}}) {
    SCOPED_TRACE(c.what);
    const int32_t type = 17;
    int32_t copy = 0, status = -1;
    kov::test::traces().clear();
    ASSERT_EQ(giuap1(&solid, &type, c.matrix.data(), &copy, &status), 0) << status << kov::test::trace_dump();
    ASSERT_NE(copy, solid);
    // The copy has a family of its own, as large as the original's and
    // sharing nothing with it. Its node is placed by the matrix under an
    // isometry (moved by class); under any other matrix the elements are
    // moved type by type, and the node of a solid held in exact faces is
    // left as it was copied (the identity placement of the original's).
    const std::vector<int32_t> family = family_of(copy);
    ASSERT_EQ(family.size(), original.size());
    for (int32_t e : family) EXPECT_EQ(std::find(original.begin(), original.end(), e), original.end()) << e;
    int32_t copied_node = 0;
    for (int32_t e : family) {
      int32_t type = 0, subtype = 0;
      lectyp(&e, &type, &subtype);
      if (type == 255) copied_node = e;
    }
    ASSERT_NE(copied_node, 0);
    const double* placement = m.record(copied_node, 2);
    ASSERT_NE(placement, nullptr);
    const Matrix expected = c.isometry ? c.matrix : Matrix{1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0};
    for (std::size_t k = 0; k < 12; ++k) EXPECT_NEAR(placement[k], expected[k], 1e-12) << k;
    const std::string label = std::string(s.name) + "_" + c.what;
    check_chain(m, copy, moved(s.exact, c.matrix), label.c_str());
  }
  // The original is where it was.
  check_chain(m, solid, s.exact, s.name);
  EXPECT_EQ(kov::fx::verify(), std::vector<std::string>{});
  EXPECT_TRUE(nothing_scripted());
}

TEST_P(Moves, AnInPlaceMoveByATransformationEntityMovesTheSolidAndItsNode) {
  ASSERT_TRUE(nothing_scripted());
  const Road& s = road_named(GetParam());
  ASSERT_NE(s.node, nullptr);
  const int32_t node = node_of(s), solid = generate(node);
  const int32_t context = 0, entity = m.id(solid), subtype = 0;
  auto by = [&](const Matrix& matrix) {
    int32_t t = 0, status = -1;
    EXPECT_EQ(deftr("MOVE", &subtype, matrix.data(), &t, &status, 4), 0);
    return m.id(t);
  };
  // A solid held in exact faces moves in place only rigidly: the mirror
  // and the homothety are refused, nothing moved (the turn below finds the
  // solid where it was).
  for (const Matrix& refused : {mirror(), homothety()}) {
    const int32_t moved_by = by(refused);
    int32_t status = -1;
    EXPECT_EQ(gtsrp1(&context, &entity, &moved_by, &status), 1);
    EXPECT_EQ(status, 2995);
    EXPECT_EQ(kov::gm::get(kov::gm::kErrorWord), 263);
  }
  const Matrix t = turn();
  const int32_t moved_by = by(t);
  int32_t status = -1;
  kov::test::traces().clear();
  ASSERT_EQ(gtsrp1(&context, &entity, &moved_by, &status), 0) << status << kov::test::trace_dump();
  EXPECT_EQ(status, 0);
  const Exact x = moved(s.exact, t);
  check_chain(m, solid, x, (std::string(s.name) + "_in_place").c_str());
  // The node moved with it: generated again, it gives the moved solid.
  const int32_t again = generate(node);
  check_chain(m, again, x, (std::string(s.name) + "_again").c_str());
  EXPECT_EQ(kov::fx::verify(), std::vector<std::string>{});
  EXPECT_TRUE(nothing_scripted());
}

// A solid that keeps its sub-volumes (record 195) lists its volume twice
// for the move, once among its parts and once among the kept ones: the
// volume moves once, and the move reads no more of its tables than they
// hold.
TEST_F(Moves, ASolidKeepingItsSubVolumesMovesItsVolumeOnce) {
  ASSERT_TRUE(nothing_scripted());
  const Road& s = road_named("cube");
  const int32_t node = node_of(s);
  int32_t solid = generate(node);
  const int32_t kept = 195, one = 1, flag = 0;
  const double word = 0.0;
  int32_t address = 0, status = -1;
  ASSERT_EQ(moddes(&solid, &kept, &one, &word, &flag, &address, &status), 0);
  const Matrix t = turn();
  kov::test::traces().clear();
  ASSERT_EQ(trasol(&solid, t.data(), &status), 0) << status << kov::test::trace_dump();
  EXPECT_EQ(status, 0);
  check_chain(m, solid, moved(s.exact, t), "cube_kept_parts");
  EXPECT_EQ(kov::fx::verify(), std::vector<std::string>{});
  EXPECT_TRUE(nothing_scripted());
}

// The product a after b: b first.
Matrix after(const Matrix& a, const Matrix& b) {
  Matrix r{};
  for (int j = 0; j < 4; ++j) {
    const Vec c = place(a, {b[3 * j], b[3 * j + 1], b[3 * j + 2]}, j == 3);
    for (int i = 0; i < 3; ++i) r[static_cast<std::size_t>(3 * j + i)] = c[static_cast<std::size_t>(i)];
  }
  return r;
}

TEST_P(Moves, TheFamilyOfTheSolidMovedByClassMovesTheSolidAndItsNode) {
  ASSERT_TRUE(nothing_scripted());
  const Road& s = road_named(GetParam());
  ASSERT_NE(s.node, nullptr);
  const int32_t node = node_of(s), solid = generate(node);
  // What the model database moves with the solid: itself, its node, its
  // block and everything its boundary is made of.
  std::vector<int32_t> family = family_of(solid);
  const int32_t count = static_cast<int32_t>(family.size());
  ASSERT_GT(count, 2);
  EXPECT_EQ(family[0], solid);
  EXPECT_NE(std::find(family.begin(), family.end(), node), family.end());
  Matrix total{1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0};
  struct Case {
    const char* what;
    Matrix matrix;
  };
  auto move = [&](const Case& c) {
    SCOPED_TRACE(c.what);
    int32_t status = -1;
    kov::test::traces().clear();
    ASSERT_EQ(dupob3(family.data(), &count, c.matrix.data(), &status), 0) << status << kov::test::trace_dump();
    total = after(c.matrix, total);
    check_chain(m, solid, moved(s.exact, total), (std::string(s.name) + "_dupob3_" + c.what).c_str());
  };
  move({"turn", turn()});
  move({"mirror", mirror()});
  move({"homothety", homothety()});
  // The node's placement is the whole product.
  const double* placement = m.record(node, 2);
  ASSERT_NE(placement, nullptr);
  for (std::size_t k = 0; k < 12; ++k) EXPECT_NEAR(placement[k], total[k], 1e-12) << k;
  // Shrunk back by the inverse homothety, the node generates the solid the
  // turn and the mirror make of the original.
  move({"shrink", inverse(homothety())});
  check_chain(m, generate(node), moved(s.exact, total), (std::string(s.name) + "_node").c_str());
  EXPECT_EQ(kov::fx::verify(), std::vector<std::string>{});
  EXPECT_TRUE(nothing_scripted());
}

// The generated node moved alone by class: its placement composed with the
// matrix (and its own placement record too when it has one), so that it
// generates the moved solid; a node without its placement record is
// damaged and refused, unchanged.
TEST_P(Moves, TheNodeAloneMovedByClassGeneratesTheMovedSolid) {
  ASSERT_TRUE(nothing_scripted());
  const Road& s = road_named(GetParam());
  ASSERT_NE(s.node, nullptr);
  const int32_t node = node_of(s);
  ASSERT_NE(m.record(node, 2), nullptr);
  const Matrix t = turn();
  const int32_t one = 1;
  int32_t status = -1;
  ASSERT_EQ(dupob3(&node, &one, t.data(), &status), 0) << status << kov::test::trace_dump();
  check_chain(m, generate(node), moved(s.exact, t), (std::string(s.name) + "_node_alone").c_str());
  // The road's own node carries its data only: no placement to compose.
  const int32_t bare = s.node(m);
  status = -1;
  EXPECT_EQ(dupob3(&bare, &one, t.data(), &status), 1);
  EXPECT_EQ(status, 110);
  EXPECT_EQ(m.record(bare, 2), nullptr);
  EXPECT_EQ(kov::fx::verify(), std::vector<std::string>{});
  EXPECT_TRUE(nothing_scripted());
}

std::string named(const ::testing::TestParamInfo<const char*>& info) { return std::string(info.param); }

INSTANTIATE_TEST_SUITE_P(Generated, Copies, ::testing::Values("cube", "cylinder", "sphere", "torus"), named);
INSTANTIATE_TEST_SUITE_P(Generated, Moves, ::testing::Values("cube", "cylinder", "sphere"), named);

}  // namespace
