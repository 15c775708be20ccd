// Closure nodes: an open skin closed by planar faces on its border loops
// into a volume, the refusals of planar supports and of supports whose
// border needs faces the library is not asked for, nothing left behind.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cdbtable.h"
#include "kovcdbentity.h"
#include "kovfixtures.h"
#include "kovgeneration.h"
#include "kovgeometry.h"
#include "kovlxsystem.h"
#include "kovsolidtree.h"
#include "kovtopology.h"
#include "poolcount.h"
#include "toposcript.h"
#include "volume_record_view.h"
#define KOV_TRACEHOOK_READER
#include "tracehook.h"

using kov::test::traced;

namespace {

constexpr double kIdentity[12] = {1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0};
const int32_t kDescriptor[4] = {101, 4, 0, 1};

using kov::test::group_sizes;

class Closure : public ::testing::Test {
 protected:
  void SetUp() override {
    kov::test::traces().clear();
    model.tolerance_set({1e-6, 1e-6, 1e6, 1e-12, 1e-9});
  }
  void TearDown() override {
    kov::topo::clear_script();
    EXPECT_EQ(kov::fx::verify(), std::vector<std::string>{});
  }

  int32_t elements() const { return static_cast<int32_t>(kov::cdb::table().size()); }

  // A closure node (kind 18) of one support.
  int32_t node(int32_t support) {
    const int32_t n = model.element(255, 18, {{14, std::vector<double>(2, 0.0)}});
    const int32_t one = 1, code = 0;
    int32_t first = 0, count = 0, st = 0;
    ajopar(&n, &one, &code, &support, &first, &count, &st);
    return n;
  }
  int32_t skin(const std::vector<int32_t>& faces) {
    const int32_t n = static_cast<int32_t>(faces.size());
    int32_t s = 0, st = 0;
    EXPECT_EQ(defski(&n, faces.data(), &s, &st), 0) << st;
    return s;
  }
  // The generator on a node: its status, and the volume it made (0 none).
  int32_t close(int32_t n, int32_t* status) {
    const int32_t id = model.id(n), one = 1;
    int32_t result = -1;
    prxclo(&id, kDescriptor, kIdentity, &one, &result, status);
    if (result == 0) return 0;
    int32_t volume = 0, st = 0;
    giucnz(&result, &volume, &st);
    return volume;
  }
  std::vector<int32_t> faces_of(int32_t volume) {
    int32_t n = 0;
    lecnpa(&volume, &n);
    std::vector<int32_t> list(static_cast<std::size_t>(n));
    if (n > 0) lectp1(&volume, &n, list.data());
    return list;
  }
  bool closed(int32_t volume) {
    int32_t answer = -1, st = 0;
    const int32_t check = 1;
    vorvol(&check, &volume, &answer, &st);
    return answer == 0 && st == 0;
  }

  kov::fx::Model model;
};

// An open box (the cube without its top) closes with one planar face on
// its one border loop; an open tube (the four sides) with one on each of
// its two loops. Each face of a skin is a group of its own, the faces
// built after the skin's.
TEST_F(Closure, OpenSkinsCloseIntoTheCube) {
  const kov::fx::Solid cube = model.cube();
  const auto& f = cube.faces;  // x = 0, x = 1, y = 0, y = 1, z = 0, z = 1
  const struct {
    const char* what;
    std::vector<int32_t> faces;
  } cases[] = {
      {"open box", {f[0], f[1], f[2], f[3], f[4]}},
      {"open tube", {f[0], f[1], f[2], f[3]}},
  };
  for (const auto& c : cases) {
    const int32_t s = skin(c.faces);
    const int32_t n = node(s);
    int32_t status = -1;
    const int32_t volume = close(n, &status);
    ASSERT_EQ(status, 0) << c.what;
    ASSERT_NE(volume, 0) << c.what;
    const std::vector<int32_t> faces = faces_of(volume);
    ASSERT_EQ(faces.size(), 6u) << c.what;
    // The skin's own faces come first and stay the skin's.
    for (std::size_t i = 0; i < c.faces.size(); ++i) EXPECT_EQ(faces[i], c.faces[i]) << c.what << " " << i;
    EXPECT_EQ(group_sizes(model.record(volume, 2)), std::vector<int32_t>(6, 1)) << c.what;
    EXPECT_TRUE(closed(volume)) << c.what;
    // The new faces lie on the planes z = 0 and z = 1 and are bounded by
    // the cube's own edges.
    for (std::size_t i = c.faces.size(); i < faces.size(); ++i) {
      int32_t edges = 0;
      lecnpa(&faces[i], &edges);
      EXPECT_EQ(edges, 4) << c.what;
    }
    int32_t members = 0;
    lectp0(&s, &members);
    EXPECT_EQ(members, static_cast<int32_t>(c.faces.size())) << c.what;
  }
}

// The whole road: the driver generates the closure node of an open box
// into a polyhedral solid, with nothing installed in a kernel routine's
// place. Moving the node's skin into the node's frame is a host
// computation (dpelfn): scripted, a skin of the same faces.
TEST_F(Closure, DriverDefinesTheSolidOfAClosureNode) {
  const kov::fx::Solid cube = model.cube();
  const auto& f = cube.faces;
  const std::vector<int32_t> open = {f[0], f[1], f[2], f[3], f[5]};
  const int32_t n = node(skin(open));
  kov::topo::script("dpelfn", {0, 0, {skin(open)}, {}});
  const int32_t option = -1;
  int32_t solid = 0, status = -1;
  const int32_t answer = sogenr(&n, prxcre, &option, &solid, &status);
  for (const auto& t : kov::test::traces()) ADD_FAILURE() << t.second << " " << t.first;
  ASSERT_EQ(answer, 0) << status;
  EXPECT_EQ(status, 0);
  int32_t type = 0, subtype = 0;
  lectyp(&solid, &type, &subtype);
  EXPECT_EQ(type, 17);
  EXPECT_EQ(kov::topo::scripted_calls(), std::vector<std::string>{"dpelfn"});
}

// A planar support has no inside: a face on a plane, a surface of one flat
// bilinear patch (161, step 35); a face of two loops is refused before (27,
// step 2). A skin whose single border loop does not lie in a plane needs
// side faces the library builds only from a script: unscripted, 3999 at
// step 18, and the working skin, the curve codes' planes and the side
// faces are gone. Nothing is left and the support stays whole.
TEST_F(Closure, RefusedSupportsLeaveNothing) {
  const kov::fx::Solid cube = model.cube();
  const auto& f = cube.faces;
  const int32_t flat = model.surface(
      kov::fx::patchwork_record(1, 1, {kov::fx::flat_patch({0, 0, 0}, {1, 0, 0}, {0, 1, 0})}));
  // A square with a square hole.
  const int32_t plane = model.plane({0, 0, 5}, {1, 0, 0}, {0, 1, 0});
  std::vector<int32_t> loops;
  for (double s : {4.0, 1.0}) {
    const double a = s == 4.0 ? 0.0 : 1.5;
    loops.push_back(model.line({a, a, 5}, {1, 0, 0}, 0, s));
    loops.push_back(model.line({a + s, a, 5}, {0, 1, 0}, 0, s));
    loops.push_back(model.line({a + s, a + s, 5}, {-1, 0, 0}, 0, s));
    loops.push_back(model.line({a, a + s, 5}, {0, -1, 0}, 0, s));
  }
  const int32_t sizes[2] = {4, 4}, total = 8, two = 2;
  int32_t holed = 0, st = 0;
  ASSERT_EQ(prfpln(loops.data(), sizes, &total, &two, &plane, &holed, &st), 0) << st;
  const int32_t corner = skin({f[0], f[2]});
  const struct {
    const char* what;
    int32_t support;
    int32_t status, diagnostic;
  } cases[] = {
      {"planar face", f[4], 161, 161 + 35000},
      {"flat patchwork", flat, 161, 161 + 35000},
      {"face with a hole", holed, 27, 27 + 2000},
      {"skin of a bent border", corner, 3999, 3999 + 18000},
  };
  for (const auto& c : cases) {
    const int32_t n = node(c.support);
    kov::test::traces().clear();
    const int32_t before = elements(), tables = kov::test::pool_blocks(1);
    int32_t status = 0;
    EXPECT_EQ(close(n, &status), 0) << c.what;
    EXPECT_EQ(status, c.status) << c.what;
    EXPECT_TRUE(traced(c.diagnostic, "PRXCLO;")) << c.what;
    EXPECT_EQ(elements(), before) << c.what;
    EXPECT_EQ(kov::test::pool_blocks(1), tables) << c.what;
  }
  int32_t members = 0;
  lectp0(&corner, &members);
  EXPECT_EQ(members, 2);
}

}  // namespace
