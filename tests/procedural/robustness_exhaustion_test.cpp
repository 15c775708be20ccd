// The kernel out of heap memory: a triangle-table request whose heap runs
// out at any of its requests either does without what it could not have
// (the same triangles as a whole run) or answers status 36 with no table
// for the caller and the model as it was; no exception leaves the
// interface. So do the other entries that take heap memory: the mass
// properties, the shell, the solid of a volume, the prism, the mesh
// structures and the hidden-line engine, giving back the work tables they
// took and leaving the model's elements as they were (where the case table
// says so).
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <functional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "cdbtable.h"
#include "hlr_host.h"
#include "kov/lxsyscomd.h"
#include "kovcdbentity.h"
#include "kovchecking.h"
#include "kovfeatures.h"
#include "kovfixtures.h"
#include "kovheap_testing.h"
#include "kovmeshstructure.h"
#include "kovsolidtree.h"
#include "kovtessellation.h"
#include "kovtopology.h"
#include "poolcount.h"
#include "tess_tables.h"
#include "toposcript.h"

namespace {

class Exhaustion : public ::testing::Test {
 protected:
  void SetUp() override {
    m.tolerance_set({0.1, 1e-6, 1e6, 1e-12, 0.0, 0.01, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0});
    ysyinc();
  }
  void TearDown() override {
    kov::testing::heap_fails_after(-1);
    ysyt03();
    EXPECT_TRUE(kov::fx::verify().empty());
  }
  int32_t mesh(int32_t volume, double sag, kov::test::Tables* t, int32_t* status) {
    const int32_t context = 0, id = m.id(volume);
    const double step = 10.0;
    return gcwtri(&context, &id, &sag, &step, utili1, &t->ph, &t->po, &t->pc, utili2, &t->nh, &t->no, &t->nc,
                  reinterpret_cast<int32_t*>(utili3), &t->th, &t->to, &t->tc, status);
  }
  kov::fx::Model m;
};

TEST_F(Exhaustion, TheTrianglesOfASphereAnswer36WhereverTheHeapRunsOut) {
  const kov::fx::Solid sphere = kov::fx::meshing_sphere(m, 1.0, 21);
  const double sag = 1e-3;
  // The requests of heap memory of the whole run, and its triangles.
  kov::testing::heap_fails_after(-1);
  int32_t points = 0, words = 0;
  {
    kov::test::Tables t;
    int32_t status = -1;
    ASSERT_EQ(mesh(sphere.volume, sag, &t, &status), 0);
    ASSERT_EQ(status, 0);
    points = t.pc, words = t.tc;
  }
  const long served = kov::testing::heap_fails_after(-1);
  ASSERT_GT(served, 0);
  for (const long k : kov::testing::heap_failure_points(served, 40, 60)) {
    SCOPED_TRACE("the heap runs out after " + std::to_string(k) + " of " + std::to_string(served));
    {
      kov::test::Tables t;
      int32_t status = 0, answer = -1;
      kov::testing::heap_fails_after(k);
      EXPECT_NO_THROW(answer = mesh(sphere.volume, sag, &t, &status));
      kov::testing::heap_fails_after(-1);
      if (answer == 0) {
        EXPECT_EQ(status, 0);
        EXPECT_EQ(t.pc, points);
        EXPECT_EQ(t.tc, words);
      } else {
        EXPECT_EQ(answer, 1);
        EXPECT_EQ(status, 36);
        EXPECT_EQ(t.ph, 0);
        EXPECT_EQ(t.th, 0);
      }
    }
  }
  // The same run whole once the heap serves again.
  kov::test::Tables t;
  int32_t status = -1;
  EXPECT_EQ(mesh(sphere.volume, sag, &t, &status), 0);
  EXPECT_EQ(status, 0);
}

// One call of an entry on fixtures its case built beforehand: the entry's
// answer and status. The call gives back what a success handed to it.
using Call = std::function<std::pair<int32_t, int32_t>()>;
using Prepare = Call (*)(kov::fx::Model&);

Call mass_of_the_polyhedral_cube(kov::fx::Model& m) {
  const int32_t id = m.id(kov::fx::polyhedral_cube(m));
  return [id] {
    const int32_t context = 0;
    const double value = 0.0;
    int32_t status = -1;
    const int32_t answer = gsdifv(&context, &id, &value, &status);
    return std::make_pair(answer, status);
  };
}

// A shell of the exact cube between two layers at 1 and 3 on every face.
Call shell_of_the_cube(kov::fx::Model& m) {
  const kov::fx::Solid cube = m.cube();
  std::vector<int32_t> w = {0, 1, 1, 0};
  const int32_t n = static_cast<int32_t>(cube.faces.size());
  w.insert(w.end(), {n + 4, n, 3, 0});
  for (double v : {3.0, 1.0}) {
    int32_t half[2];
    std::memcpy(half, &v, sizeof v);
    w.insert(w.end(), {half[0], half[1]});
  }
  for (int32_t k = 0; k < n; ++k) w.insert(w.end(), {m.id(cube.faces[static_cast<std::size_t>(k)]), k + 1});
  w[0] = static_cast<int32_t>(w.size() / 2);
  const int32_t solid = m.id(cube.volume);
  return [w, solid] {
    const int32_t commit = 0, edge_option = 0, pass = -1;
    int32_t tables[15] = {}, result[5] = {0, 0, 0, 0, 2}, status = -1;
    const int32_t answer = yshell(w.data(), &solid, &commit, &edge_option, &pass, tables, data, result, &status);
    if (result[0] != 0) detes(&result[0]);
    return std::make_pair(answer, status);
  };
}

// The solid of the exact cube's faces as a volume; the topology library's
// pairing of the faces that meet is scripted (none).
Call solid_of_a_volume(kov::fx::Model& m) {
  const kov::fx::Solid exact = m.cube();
  kov::fx::plane_parameter_curves(m, exact);
  const int32_t id = m.id(kov::fx::curve_volume(m, exact.faces));
  return [id] {
    kov::topo::clear_script();
    kov::topo::script("ytlkf2", {0, 0, {}, {}});
    const int32_t context = 1, selector = 1, count = 1;
    int32_t solid = 0, status = -1;
    const int32_t answer = gcwsvo(&context, &id, &selector, &count, &solid, &status);
    kov::topo::clear_script();
    return std::make_pair(answer, status);
  };
}

// The prism of the unit square in z = 0 along z between the offsets 0 and
// 2.
Call prism_of_a_square(kov::fx::Model& m) {
  std::vector<int32_t> square;
  const kov::fx::Vec3 c[4] = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}};
  for (int k = 0; k < 4; ++k) {
    const auto& p = c[k];
    const auto& q = c[(k + 1) % 4];
    square.push_back(m.id(m.line(p, {q[0] - p[0], q[1] - p[1], 0.0}, 0.0, 1.0)));
  }
  const int32_t plane = m.id(m.plane({0, 0, 0}, {1, 0, 0}, {0, 1, 0}));
  return [square, plane] {
    const double dir[3] = {0, 0, 2}, offset1 = 0.0, offset2 = 2.0;
    const int32_t one = 1, four = 4, code = 1, none = 0, oper = 0, list[1] = {0};
    int32_t result[5] = {0, 0, 0, 0, 2}, status = -1;
    ::testing::internal::CaptureStdout();
    const int32_t answer = swepri(dir, square.data(), &one, &four, &plane, &code, &offset1, &none, &none, list, &code,
                                  &offset2, &none, &none, list, &oper, &none, list, data, result, &status);
    ::testing::internal::GetCapturedStdout();
    if (result[0] != 0) detes(&result[0]);
    return std::make_pair(answer, status);
  };
}

// The cylinder's mesh structure, split into triangles and refined.
Call refined_cylinder_structure(kov::fx::Model& m) {
  const int32_t id = m.id(m.surface(kov::fx::cylinder_patchwork(1.0, 2.0, 21)));
  return [id] {
    int32_t st = 0;
    yszyui(&st);
    const int32_t row2 = 0, normals = 0;
    const double sag = 0.2, step = 10.0, size = 0.05;
    int32_t structure = 0, copy = 0, refined = 0, status = -1;
    int32_t answer = yszbcv(&id, &row2, &sag, &step, &sag, &step, &normals, &structure, &status);
    if (answer == 0) answer = yszetr(&structure, &copy, &status);
    if (answer == 0) answer = yszraf(&id, &size, &copy, &refined, &status);
    for (int32_t* s : {&refined, &copy, &structure}) yszend(s, &st);
    yszyuf(&st);
    return std::make_pair(answer, status);
  };
}

// The hidden lines of two cubes, one behind the other. The lines go to the
// host edge by edge as they are cut, so a run that fails there has sent a
// part of the drawing: its status tells the host that it is incomplete.
Call hidden_lines_of_two_cubes(kov::fx::Model&) {
  return [] {
    kov::test::PolyhedraHost host({kov::test::unit_cube_table()}, {{0, {0, 0, 0}}, {0, {-1, -1, -1}}});
    host.keep = false;
    host.StartComputation();
    const int32_t s = host.LastStatus();
    return std::make_pair(s == 0 ? 0 : 1, s);
  };
}

std::set<int32_t> model_elements() {
  std::set<int32_t> numbers;
  for (const auto& entry : kov::cdb::table()) numbers.insert(entry.first);
  return numbers;
}

// The elements of the model that are not among `before`.
std::vector<int32_t> elements_made(const std::set<int32_t>& before) {
  std::vector<int32_t> made;
  for (int32_t n : model_elements())
    if (!before.count(n)) made.push_back(n);
  return made;
}

TEST_F(Exhaustion, EveryEntryAnswers36WhereverTheHeapRunsOutAndKeepsNothing) {
  // `tables`: every work table the call took is given back when it fails;
  // `model`: the model's elements are those it had.
  const struct {
    const char* what;
    Prepare prepare;
    bool tables, model;
  } cases[] = {
      {"mass properties (gsdifv)", mass_of_the_polyhedral_cube, true, true},
      {"shell (yshell)", shell_of_the_cube, true, true},
      {"solid of a volume (gcwsvo)", solid_of_a_volume, true, true},
      {"prism (swepri)", prism_of_a_square, true, true},
      {"mesh structures (yszbcv, yszetr, yszraf)", refined_cylinder_structure, true, true},
      {"hidden lines (the motor)", hidden_lines_of_two_cubes, true, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // The whole run, served throughout.
    const Call whole = c.prepare(m);
    kov::testing::heap_fails_after(-1);
    ASSERT_EQ(whole(), std::make_pair(0, 0));
    const long served = kov::testing::heap_fails_after(-1);
    ASSERT_GT(served, 0);
    for (const long k : kov::testing::heap_failure_points(served, 8, 12)) {
      SCOPED_TRACE("the heap runs out after " + std::to_string(k) + " of " + std::to_string(served));
      const Call call = c.prepare(m);
      const int32_t tables = kov::test::pool_blocks(1), stacks = kov::test::pool_blocks(0);
      const std::set<int32_t> elements = model_elements();
      std::pair<int32_t, int32_t> got{-1, -1};
      kov::testing::heap_fails_after(k);
      EXPECT_NO_THROW(got = call());
      kov::testing::heap_fails_after(-1);
      if (got.first != 0) {
        EXPECT_EQ(got, std::make_pair(1, 36));
        if (c.tables) {
          EXPECT_EQ(kov::test::pool_blocks(1), tables);
        }
        if (c.model) {
          EXPECT_EQ(elements_made(elements), std::vector<int32_t>{});
        }
      }
      EXPECT_EQ(kov::test::pool_blocks(0), stacks);
      EXPECT_TRUE(kov::fx::verify().empty());
    }
  }
}


// The branch selection of a tree record keeps its selection bytes in a
// work table, and the replacement of a node's parameters its list of sons:
// the heap running out does not reach them.
TEST_F(Exhaustion, TheParametersOfANodeAreReplacedWithoutHeap) {
  const int32_t node = m.element(255, 4), a = m.element(4), b = m.element(4);
  const int32_t sons[2] = {m.id(a), m.id(b)}, id = m.id(node), two = 2;
  int32_t status = -1, answer = -1;
  kov::testing::heap_fails_after(0);
  EXPECT_NO_THROW(answer = socpar(&id, sons, &two, &status));
  kov::testing::heap_fails_after(-1);
  EXPECT_EQ(answer, 0);
  EXPECT_EQ(status, 0);
  int32_t count = 0;
  lecnpa(&node, &count);
  EXPECT_EQ(count, 2);
}

TEST_F(Exhaustion, TheBranchSelectionOfATreeRecordNeedsNoHeap) {
  std::vector<int16_t> tree(36, 0);
  const int32_t entries[3][3] = {{3, 2, 100}, {1, 0, 101}, {1, 0, 102}};  // size, sons, element
  for (int e = 0; e < 3; ++e) {
    tree[static_cast<size_t>(12 * e)] = static_cast<int16_t>(entries[e][0]);
    tree[static_cast<size_t>(12 * e + 1)] = static_cast<int16_t>(entries[e][1]);
    kov::store<int32_t>(tree.data(), 24u * static_cast<unsigned>(e) + 16u, entries[e][2]);
  }
  const int8_t wanted = 0;
  const int32_t k = 0, limit = 0, target_only = 4, mode = 0;
  int32_t list[5] = {}, matrices[5] = {}, status = -1;
  kov::testing::heap_fails_after(0);
  int32_t answer = -1;
  EXPECT_NO_THROW(answer = csgxf0(nullptr, tree.data(), nullptr, &wanted, &k, &limit, &target_only, &mode, nullptr,
                                  dynar, list, data, matrices, &status));
  kov::testing::heap_fails_after(-1);
  EXPECT_EQ(answer, 0);
  EXPECT_EQ(status, 0);
  ASSERT_EQ(list[3], 1);
  EXPECT_EQ(kov::load<int32_t>(dynar + 8 * static_cast<std::ptrdiff_t>(list[1]), 0), 102);  // the latest leaf
  detes(&list[0]);
}

}  // namespace
