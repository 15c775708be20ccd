// Editing of the assembled mesh of the cube of parameter edges: point
// insertion, bar collapse, vertex merge, pinches and the cleaning passes,
// each leaving one closed pseudo-polyhedron (every live bar in one ring,
// twinned with a live bar running the other way).
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstring>
#include <cstdio>
#include <map>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "cdbtable.h"
#include "kov/lxsyscomd.h"
#include "kovfixtures.h"
#include "kovlxsystem.h"
#include "kovtessellation.h"
#include "plane_faces.h"
#include "poolcount.h"
#include "pseudopoly_dump.h"
#include "tess_traces.h"

namespace {

using Record = std::map<std::string, int>;

struct Point {
  int iu = 0, iv = 0, ini = 0, cod = 0;
  double su = 0.0, sv = 0.0;
  std::array<double, 3> x{};
  double u() const { return iu + su; }
  double v() const { return iv + sv; }
};

class AssembledCube : public ::testing::Test {
 protected:
  // The element to mesh.
  virtual int32_t build() { return kov::fx::uv_cube(m); }
  // Tolerance real 2 of the model's set (the mesher's distance tolerance).
  virtual double tolerance2() const { return 1e-6; }
  void SetUp() override {
    m.tolerance_set({0.1, tolerance2(), 1e6, 1e-12, 0.0, 0.01, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0});
    kov::test::tess_traces().clear();
    ysyinc();
    const int32_t cube = build(), id = m.id(cube), context = 0;
    before_ = kov::test::pool_blocks(1);
    // A first run fixes the mesher's working values for this sag and step.
    const double sag = 0.01, step = 0.3;
    int32_t ph = 0, po = 0, pc = 0, nh = 0, no = 0, nc = 0, th = 0, to = 0, tc = 0, status = 0;
    gcwtri(&context, &id, &sag, &step, utili1, &ph, &po, &pc, utili2, &nh, &no, &nc,
           reinterpret_cast<int32_t*>(utili3), &th, &to, &tc, &status);
    for (int32_t* handle : {&ph, &nh, &th})
      if (*handle != 0) detes(handle);
    ysyinc();
    const int32_t zero = 0, one = 1, two = 2;
    ASSERT_EQ(ysyt01(&id, &zero, nullptr, &status), 0) << status;
    ASSERT_EQ(ysyne1(&one, scratch_, &status), 0);
    ysyrg6(&status);
    ysyrg5(&status);
    const double working[4] = {0.01, 0.01, 1e-6, 0.3};
    ysyrg0(working, scratch_, &status);
    ASSERT_EQ(ysyne1(&two, scratch_, &status), 0);
    ASSERT_EQ(status, 0);
    // The assembly as the triangulation finds it: facets and seams, then
    // the first collapse and cleaning passes.
    ASSERT_EQ(kov::tess::assemble_facets(scratch_, &status), 0) << status;
    const double length = 1e-6;
    int32_t changed = 0, unchanged = -1;
    const int32_t whole = 0;
    ASSERT_EQ(ysymm7(&length, &changed, &status), 0) << status;
    ASSERT_EQ(ysymm8(&unchanged, &whole, &status), 0) << status;
    kov::test::tess_traces().clear();
  }
  void TearDown() override {
    const int32_t release = 3;
    int32_t status = 0;
    if (scratch_[0]) detes(&scratch_[0]);
    ysysi2(&release, &status);
    ysyt03();
    ysyinc();
    EXPECT_EQ(kov::test::pool_blocks(1), before_);
  }

  // The bar (1) or facet (2) records as the pseudo-polyhedron dump prints
  // them, record k at index k - 1.
  static std::vector<Record> table(int32_t selection) {
    return kov::test::pseudo_polyhedron_records<int>(selection);
  }
  static std::vector<Record> bars() { return table(1); }
  static std::vector<Record> facets() { return table(2); }
  static const Record& at(const std::vector<Record>& t, int k) { return t.at(static_cast<size_t>(k - 1)); }
  // The bars of the ring of record q.
  static std::vector<int> ring(const std::vector<Record>& b, const std::vector<Record>& q, int k) {
    std::vector<int> r;
    const int first = at(q, k).at("IQABAR");
    for (int x = first; x >= 1 && x <= static_cast<int>(b.size()) && r.size() <= b.size();) {
      r.push_back(x);
      x = at(b, x).at("ICSUIV");
      if (x == first) break;
    }
    return r;
  }
  // Point p of face f as the face dump prints it.
  static Point point(int32_t f, int32_t p) {
    const int32_t one_record = 0, faces = 1;
    int32_t status = 0;
    testing::internal::CaptureStdout();
    ysyfda(&one_record, &faces, &f, &status);
    const std::string faces_out = testing::internal::GetCapturedStdout();
    std::smatch mt;
    std::array<int32_t, 4> som{};
    static const std::regex som_line(R"(IF_SOM =\s+([0-9A-F]{8})\s+(-?\d+)\s+(-?\d+)\s+3\s+(-?\d+))");
    static const std::regex u_line(R"(I2SIU\s*=\s*(-?\d+) SWU\s*=\s*(\S+))"), v_line(R"(I2SIV\s*=\s*(-?\d+) SWV\s*=\s*(\S+))");
    static const std::regex code_line(R"(INI COD=\s*(-?\d+)\s+(-?\d+))");
    static const std::regex xyz_line(R"(SSXYZ\s*:\s*(\S+)\s*,\s*(\S+)\s*,\s*(\S+))");
    if (std::regex_search(faces_out, mt, som_line))
      som = {static_cast<int32_t>(std::stoul(mt[1], nullptr, 16)), std::stoi(mt[2]), std::stoi(mt[3]),
             std::stoi(mt[4])};
    const int32_t mode = 3, none[4] = {0, 1, 0, 0};
    testing::internal::CaptureStdout();
    ysyfd5(&mode, &p, none, none, none, som.data(), none, none, none, &status);
    const std::string out = testing::internal::GetCapturedStdout();
    Point pt;
    if (std::regex_search(out, mt, u_line))
      pt.iu = std::stoi(mt[1]), pt.su = std::stod(mt[2]);
    if (std::regex_search(out, mt, v_line))
      pt.iv = std::stoi(mt[1]), pt.sv = std::stod(mt[2]);
    if (std::regex_search(out, mt, code_line))
      pt.ini = std::stoi(mt[1]), pt.cod = std::stoi(mt[2]);
    if (std::regex_search(out, mt, xyz_line))
      pt.x = {std::stod(mt[1]), std::stod(mt[2]), std::stod(mt[3])};
    return pt;
  }
  // One closed mesh: the check of the pseudo-polyhedron prints nothing,
  // every live bar lies in exactly one ring of a live record, and its twin
  // is a live bar running the other way (through the same points in its
  // face, or through points at the same places in another face); with
  // free borders, a bar on an edge may have no twin.
  static void expect_closed(const char* where, bool free_borders = false) {
    SCOPED_TRACE(where);
    const int32_t mode = 0;
    int32_t status = 0;
    testing::internal::CaptureStdout();
    ysyfd7(&mode, &status);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    const auto b = bars();
    const auto q = facets();
    std::vector<int> uses(b.size() + 1, 0);
    for (int k = 1; k <= static_cast<int>(q.size()); ++k) {
      if (at(q, k).at("IQTYPE") == 0 || at(q, k).at("IQABAR") == 0) continue;
      for (int x : ring(b, q, k)) {
        ++uses[static_cast<size_t>(x)];
        const Record& r = at(b, x);
        EXPECT_EQ(r.at("ICCONT"), k) << x;
        ASSERT_NE(r.at("ICTYPE"), 0) << x;
        const int t = r.at("ICJUME");
        if (free_borders && t == 0 && r.at("ICTYPE") < 0) continue;
        ASSERT_GE(t, 1) << x;
        ASSERT_LE(t, static_cast<int>(b.size())) << x;
        const Record& tr = at(b, t);
        EXPECT_EQ(tr.at("ICJUME"), x) << x;
        EXPECT_NE(tr.at("ICTYPE"), 0) << x;
        if (tr.at("ICFACE") == r.at("ICFACE")) {
          EXPECT_EQ(tr.at("ICSOM1"), r.at("ICSOM2")) << x;
          EXPECT_EQ(tr.at("ICSOM2"), r.at("ICSOM1")) << x;
        } else {
          const auto p = point(r.at("ICFACE"), r.at("ICSOM1")).x, o = point(tr.at("ICFACE"), tr.at("ICSOM2")).x;
          for (int c = 0; c < 3; ++c) EXPECT_NEAR(p[static_cast<size_t>(c)], o[static_cast<size_t>(c)], 1e-7) << x;
        }
      }
    }
    for (int x = 1; x <= static_cast<int>(b.size()); ++x)
      EXPECT_EQ(uses[static_cast<size_t>(x)], at(b, x).at("ICTYPE") != 0 ? 1 : 0) << x;
  }
  // A pending facet of face f: with four bars, all inside the face (every
  // bar's twin in f) when inner, else with a bar on an edge.
  static int quad(int f, bool inner, int skip = 0) {
    const auto b = bars();
    const auto q = facets();
    for (int k = 1; k <= static_cast<int>(q.size()); ++k) {
      if (k == skip || at(q, k).at("IQFACE") != f || at(q, k).at("IQTYPE") == 0) continue;
      const auto r = ring(b, q, k);
      bool all_inner = true;
      for (int x : r) all_inner = all_inner && at(b, x).at("ICTYPE") > 0;
      if (inner ? all_inner && r.size() == 4 : !all_inner) return k;
    }
    return 0;
  }
  // No routine reported a failure.
  static void expect_no_traces() {
    for (auto& t : kov::test::tess_traces()) ADD_FAILURE() << t.second;
  }
  static int live_bars() {
    int n = 0;
    for (const auto& r : bars()) n += r.at("ICTYPE") != 0;
    return n;
  }

  kov::fx::Model m;
  int32_t scratch_[18] = {0, 1, 0, 0, 1, 0, 0, 1, 0, 0, 1, 0, 0, 1, 0, 0, 1, 0};
  int before_ = 0;
};

TEST_F(AssembledCube, InsertedPointSplitsABarAndItsTwin) {
  expect_closed("as assembled");
  // A bar on a cube edge (its twin in the next face) and a bar inside a face.
  for (const auto& [inner, t] : std::vector<std::pair<bool, double>>{{false, 0.25}, {true, 0.5}}) {
    SCOPED_TRACE(inner ? "inside a face" : "on an edge");
    const auto b0 = bars();
    const auto q0 = facets();
    const int q = quad(1, inner);
    ASSERT_GT(q, 0);
    int32_t h = 0;
    for (int x : ring(b0, q0, q))
      if (!h && (at(b0, x).at("ICTYPE") > 0) == inner) h = x;
    ASSERT_GT(h, 0);
    const Record hb = at(b0, h);
    const int32_t f = hb.at("ICFACE"), mbar = hb.at("ICJUME"), fm = at(b0, mbar).at("ICFACE");
    EXPECT_EQ(fm == f, inner);
    int32_t pair[2] = {7, 7}, status = 0;
    EXPECT_EQ(ysym01(&q, &h, &t, pair, &status), 0);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(pair[0], 0);
    EXPECT_EQ(pair[1], 0);
    const auto b = bars();
    ASSERT_EQ(b.size(), b0.size() + 2);
    const int n = static_cast<int>(b0.size()) + 1, nm = n + 1;
    const int p = at(b, h).at("ICSOM2"), pm = at(b, mbar).at("ICSOM1");
    // h ends at the new point, the new bar goes on to h's old end.
    EXPECT_EQ(at(b, h).at("ICSUIV"), n);
    EXPECT_EQ(at(b, n).at("ICPREC"), h);
    EXPECT_EQ(at(b, n).at("ICSOM1"), p);
    EXPECT_EQ(at(b, n).at("ICSOM2"), hb.at("ICSOM2"));
    EXPECT_EQ(at(b, n).at("ICTYPE"), hb.at("ICTYPE"));
    EXPECT_EQ(at(b, n).at("ICCONT"), hb.at("ICCONT"));
    // The twin is cut at the same place, the new pieces twinned.
    EXPECT_EQ(at(b, nm).at("ICSUIV"), mbar);
    EXPECT_EQ(at(b, nm).at("ICSOM1"), at(b0, mbar).at("ICSOM1"));
    EXPECT_EQ(at(b, nm).at("ICSOM2"), pm);
    EXPECT_EQ(at(b, n).at("ICJUME"), nm);
    EXPECT_EQ(at(b, h).at("ICJUME"), mbar);
    if (inner) {
      EXPECT_EQ(pm, p);  // the twin lies in the same face: one new point
    }
    const Point a = point(f, hb.at("ICSOM1")), z = point(f, hb.at("ICSOM2")), np = point(f, p), npm = point(fm, pm);
    EXPECT_EQ(np.ini, 1);
    EXPECT_EQ(np.cod, 1);
    for (size_t c = 0; c < 3; ++c) {
      EXPECT_NEAR(np.x[c], (1 - t) * a.x[c] + t * z.x[c], 1e-7);
      EXPECT_NEAR(npm.x[c], np.x[c], 1e-7);
    }
    // Between two grid nodes the grid coordinate moves at the same rate.
    EXPECT_NEAR(np.u(), (1 - t) * a.u() + t * z.u(), 1e-7);
    EXPECT_NEAR(np.v(), (1 - t) * a.v() + t * z.v(), 1e-7);
    const auto qs = facets();
    EXPECT_EQ(at(qs, hb.at("ICCONT")).at("IQTYPE"), 2);
    EXPECT_EQ(at(qs, at(b, mbar).at("ICCONT")).at("IQTYPE"), 2);
    expect_closed("after the insertion");
  }
}

TEST_F(AssembledCube, CollapsedBarsLeaveAClosedMesh) {
  const int q = quad(1, true);
  ASSERT_GT(q, 0);
  auto b0 = bars();
  auto q0 = facets();
  const int32_t h = ring(b0, q0, q)[0], twin = at(b0, h).at("ICJUME"), other = at(b0, twin).at("ICCONT");
  const int live = live_bars();
  int32_t status = 0;
  // A bar inside a face: both cells beside it become triangles.
  EXPECT_EQ(ysym17(&h, &status), 0);
  EXPECT_EQ(status, 0);
  auto b = bars();
  auto qs = facets();
  EXPECT_EQ(at(b, h).at("ICTYPE"), 0);
  EXPECT_EQ(at(b, twin).at("ICTYPE"), 0);
  EXPECT_EQ(ring(b, qs, q).size(), 3u);
  EXPECT_EQ(ring(b, qs, other).size(), 3u);
  EXPECT_EQ(live_bars(), live - 2);
  expect_closed("after a bar inside a face");

  // A bar of one of the triangles: its ring keeps two bars and goes, its
  // outer twins glued to each other.
  const int32_t g = ring(b, qs, q)[0];
  EXPECT_EQ(ysym17(&g, &status), 0);
  EXPECT_EQ(status, 0);
  qs = facets();
  EXPECT_EQ(at(qs, q).at("IQTYPE"), 0);
  EXPECT_EQ(at(qs, q).at("IQABAR"), 0);
  EXPECT_EQ(live_bars(), live - 2 - 4);
  expect_closed("after a bar of a triangle");
  // The emptied facet has no ring to locate a point against.
  int32_t position = 5, p = 1;
  const double normal[3] = {0, 0, 1};
  EXPECT_EQ(ysym19(&q, &p, &position, normal, &status), 0);
  EXPECT_EQ(status, -1);
  kov::test::tess_traces().clear();

  // A bar on a cube edge: the faces on both sides lose it together.
  const int e = quad(2, false);
  ASSERT_GT(e, 0);
  b = bars();
  qs = facets();
  int32_t edge_bar = 0;
  for (int x : ring(b, qs, e))
    if (!edge_bar && at(b, x).at("ICTYPE") < 0) edge_bar = x;
  const int32_t across = at(b, edge_bar).at("ICJUME");
  EXPECT_EQ(ysym17(&edge_bar, &status), 0);
  EXPECT_EQ(status, 0);
  b = bars();
  EXPECT_EQ(at(b, edge_bar).at("ICTYPE"), 0);
  EXPECT_EQ(at(b, across).at("ICTYPE"), 0);
  expect_closed("after a bar on an edge");
  expect_no_traces();
}

TEST_F(AssembledCube, MergingABarsStartIntoAnotherVertexLeavesItsTwinWhole) {
  // The start a of a bar on a cube edge merged into the end of the next bar
  // of its facet: the copies of a in the neighbouring face move there, and
  // the twin there keeps two distinct ends (only a collapse of the bar
  // itself collapses its twin).
  const int q = quad(1, false);
  ASSERT_GT(q, 0);
  const auto b0 = bars();
  int32_t h = 0;
  for (int x : ring(b0, facets(), q))
    if (!h && at(b0, x).at("ICTYPE") < 0) h = x;
  ASSERT_GT(h, 0);
  const int32_t twin = at(b0, h).at("ICJUME"), minus = -h;
  ASSERT_NE(at(b0, twin).at("ICFACE"), at(b0, h).at("ICFACE"));
  int32_t keep = at(b0, at(b0, h).at("ICSUIV")).at("ICSOM2"), drop = at(b0, h).at("ICSOM1"), endflag = 7,
          status = 0;
  EXPECT_EQ(ysymep(&minus, &keep, &drop, &endflag, &status), 0);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(endflag, 0);
  const auto b = bars();
  EXPECT_EQ(at(b, h).at("ICSOM1"), keep);
  EXPECT_EQ(at(b, twin).at("ICSOM1"), at(b0, twin).at("ICSOM1"));
  EXPECT_EQ(at(b, twin).at("ICSOM2"), at(b0, twin).at("ICSOM2"));
  const auto moved = point(at(b, twin).at("ICFACE"), at(b, twin).at("ICSOM2")).x, to = point(1, keep).x;
  for (size_t c = 0; c < 3; ++c) EXPECT_NEAR(moved[c], to[c], 1e-7);
  expect_closed("after the merge");
  expect_no_traces();
}

TEST_F(AssembledCube, ShortBarPassCollapsesOnlyBarsBelowTheLength) {
  const auto b0 = bars();
  const double tiny = 1e-9;
  int32_t changed = 7, unchanged = 7, status = 0;
  const int32_t pending_only = 0;
  // Nothing on the sound mesh is short, nothing has two bars.
  EXPECT_EQ(ysymm7(&tiny, &changed, &status), 0);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(changed, 0);
  EXPECT_EQ(ysymm8(&unchanged, &pending_only, &status), 0);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(unchanged, -1);
  EXPECT_EQ(bars(), b0);

  // A point inserted at a bar's start makes a bar of length 0.
  const int q = quad(2, true);
  ASSERT_GT(q, 0);
  const int32_t h = ring(b0, facets(), q)[1];
  const double at_start = 0.0;
  int32_t pair[2];
  ysym01(&q, &h, &at_start, pair, &status);
  ASSERT_EQ(status, 0);
  const int live = live_bars();
  EXPECT_EQ(ysymm7(&tiny, &changed, &status), 0);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(changed, -1);
  EXPECT_EQ(live_bars(), live - 2);
  const auto b = bars();
  for (int x = 1; x <= static_cast<int>(b.size()); ++x) {
    const Record& r = at(b, x);
    if (r.at("ICTYPE") == 0) continue;
    const auto s = point(r.at("ICFACE"), r.at("ICSOM1")).x, e = point(r.at("ICFACE"), r.at("ICSOM2")).x;
    EXPECT_GT(std::fabs(s[0] - e[0]) + std::fabs(s[1] - e[1]) + std::fabs(s[2] - e[2]), 1e-3) << x;
  }
  expect_closed("after the short-bar pass");
}

TEST_F(AssembledCube, PinchedContourSplitsIntoTwoFacets) {
  // A cell a, b, c, d gets points in the middle of a-b and c-d, and the
  // first is merged into the second: the ring then passes twice through one
  // vertex, and the cleaning splits it there into two triangles.
  const int q = quad(1, true);
  ASSERT_GT(q, 0);
  auto b = bars();
  const auto r = ring(b, facets(), q);
  const double half = 0.5;
  int32_t pair[2], status = 0;
  int32_t ab = r[0], cd = r[2];
  ysym01(&q, &ab, &half, pair, &status);
  ASSERT_EQ(status, 0);
  ysym01(&q, &cd, &half, pair, &status);
  ASSERT_EQ(status, 0);
  b = bars();
  const int32_t after_p = at(b, ab).at("ICSUIV");
  int32_t keep = at(b, cd).at("ICSOM2"), drop = at(b, ab).at("ICSOM2"), endflag = 7;
  const int32_t minus = -after_p;
  EXPECT_EQ(ysymep(&minus, &keep, &drop, &endflag, &status), 0);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(endflag, 0);
  b = bars();
  EXPECT_EQ(at(b, ab).at("ICSOM2"), keep);
  EXPECT_EQ(at(b, after_p).at("ICSOM1"), keep);
  const int nq = static_cast<int>(facets().size());
  int32_t unchanged = 7;
  const int32_t pending_only = 0;
  EXPECT_EQ(ysymm8(&unchanged, &pending_only, &status), 0);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(unchanged, -1);  // a split removes no contour of two bars
  b = bars();
  const auto qs = facets();
  ASSERT_EQ(static_cast<int>(qs.size()), nq + 1);
  const int n = nq + 1;
  EXPECT_EQ(ring(b, qs, q).size(), 3u);
  EXPECT_EQ(ring(b, qs, n).size(), 3u);
  EXPECT_EQ(at(qs, n).at("IQQSUI"), -n);
  EXPECT_EQ(at(qs, n).at("IQTYPE"), 2);
  EXPECT_EQ(at(qs, n).at("IQFACE"), 1);
  EXPECT_EQ(at(qs, q).at("IQFSUI"), n);
  // Both triangles go through the pinch vertex.
  for (int k : {q, n}) {
    bool through = false;
    for (int x : ring(b, qs, k)) through = through || at(b, x).at("ICSOM1") == keep;
    EXPECT_TRUE(through) << k;
  }
  // The new facet is on the pending chain.
  bool queued = false;
  for (int k = 1, guard = 0; k >= 1 && guard <= n; ++guard) {
    queued = queued || k == n;
    k = at(qs, k).at("IQTRAV");
  }
  EXPECT_TRUE(queued);
  expect_closed("after the split");
}

TEST_F(AssembledCube, LongPinchedContoursSplitWhereAWalkRoundTheRingFindsThePinch) {
  // A cell whose sides are cut into m pieces each (a ring of 4m bars, long
  // enough to be searched through its end map), with the ends of pieces of
  // other sides merged into the end of one piece of side c-d, so that the
  // ring passes two or three times through that vertex: the split is where
  // a walk round the ring from its first bar first finds it, whether the
  // ring is searched through sorted pairs or through its vertices' groups.
  struct Case {
    int m;                                // pieces per side
    std::vector<std::pair<int, int>> to;  // (side 0, 1 or 3; piece) merged into the end of piece `into` of side 2
    int into;
  };
  const Case cases[] = {
      // Rings searched through sorted pairs (up to 64 bars).
      {5, {{0, 0}}, 2},
      {6, {{1, 2}}, 3},
      {9, {{0, 4}, {1, 6}}, 1},
      // Rings searched through the groups of their vertices.
      {17, {{0, 3}}, 0},
      {17, {{3, 1}}, 15},
      {18, {{0, 9}, {1, 12}}, 2},
  };
  bool first = true;
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "m " << c.m << " into " << c.into);
    if (!first) TearDown(), SetUp();
    first = false;
    const int q = quad(1, true);
    ASSERT_GT(q, 0);
    const auto sides = ring(bars(), facets(), q);
    ASSERT_EQ(sides.size(), 4u);
    // Each side cut from its end, so that the side's first bar stays the
    // first piece and the pieces follow it round the ring.
    int32_t pair[2], status = 0;
    for (int32_t x : sides)
      for (int k = c.m; k >= 2; --k) {
        const double t = (k - 1.0) / k;
        ysym01(&q, &x, &t, pair, &status);
        ASSERT_EQ(status, 0);
      }
    std::vector<std::vector<int32_t>> piece(4);
    const auto cut = bars();
    for (int side = 0; side < 4; ++side)
      for (int32_t x = sides[static_cast<size_t>(side)], k = 0; k < c.m; ++k, x = at(cut, x).at("ICSUIV"))
        piece[static_cast<size_t>(side)].push_back(x);
    for (const auto& [side, k] : c.to) {
      const auto b = bars();
      const int32_t from = piece[static_cast<size_t>(side)][static_cast<size_t>(k)];
      const int32_t minus = -at(b, from).at("ICSUIV");
      int32_t keep = at(b, piece[2][static_cast<size_t>(c.into)]).at("ICSOM2"), drop = at(b, from).at("ICSOM2"),
              endflag = 0;
      ASSERT_EQ(ysymep(&minus, &keep, &drop, &endflag, &status), 0);
      ASSERT_EQ(status, 0);
    }
    // Where a walk round the pinched ring from its first bar splits it:
    // the first bar h that starts where a bar met after it, before h's
    // predecessor, ends; the part from h to that bar becomes a facet.
    const auto b0 = bars();
    const auto r0 = ring(b0, facets(), q);
    const size_t n = r0.size();
    ASSERT_EQ(n, static_cast<size_t>(4 * c.m));
    size_t lobe = 0;
    for (size_t i = 0; i < n && !lobe; ++i)
      for (size_t d = 1; d + 1 < n && !lobe; ++d)
        if (at(b0, r0[(i + d) % n]).at("ICSOM2") == at(b0, r0[i]).at("ICSOM1")) lobe = d + 1;
    ASSERT_GT(lobe, 0u);
    const int nq = static_cast<int>(facets().size());
    EXPECT_EQ(ysym12(&status), 0);
    EXPECT_EQ(status, 0);
    const auto b = bars();
    const auto qs = facets();
    ASSERT_EQ(static_cast<int>(qs.size()), nq + 1);
    EXPECT_EQ(std::multiset<size_t>({ring(b, qs, q).size(), ring(b, qs, nq + 1).size()}),
              std::multiset<size_t>({lobe, n - lobe}));
    expect_closed("after the splits", true);
  }
}

TEST_F(AssembledCube, SliverTriangleIsPinchedAway) {
  // A cell a, b, c, d gets a point p in the middle of a-b, then d goes to a
  // and c to b: the cell is the flat triangle a, p, b. The narrow-part pass
  // pinches it at p into two rings of two bars (one dropped at once), the
  // cleaning removes the other, and the cells around meet.
  const int q = quad(1, true);
  ASSERT_GT(q, 0);
  const auto r = ring(bars(), facets(), q);
  int32_t ab = r[0], bc = r[1], da = r[3], pair[2], status = 0;
  const double half = 0.5;
  ysym01(&q, &ab, &half, pair, &status);
  ASSERT_EQ(status, 0);
  for (int32_t h : {da, bc}) {
    const auto b = bars();
    const int32_t minus = -h;
    int32_t keep = h == da ? at(b, h).at("ICSOM2") : at(b, h).at("ICSOM1");
    int32_t drop = h == da ? at(b, h).at("ICSOM1") : at(b, h).at("ICSOM2"), endflag = 0;
    ASSERT_EQ(ysymep(&minus, &keep, &drop, &endflag, &status), 0);
    EXPECT_EQ(endflag, h == da ? 0 : 1);
    EXPECT_EQ(ysym17(&h, &status), 0);
    ASSERT_EQ(status, 0);
  }
  ASSERT_EQ(ring(bars(), facets(), q).size(), 3u);
  expect_closed("around the sliver");
  const int nq = static_cast<int>(facets().size());
  const double length = 1e-6;
  int32_t unchanged = 7;
  EXPECT_EQ(ysymm6(&length, &unchanged, &status), 0);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(unchanged, 0);
  auto qs = facets();
  ASSERT_EQ(static_cast<int>(qs.size()), nq + 1);
  EXPECT_EQ(qs.back().at("IQTYPE"), 0);
  EXPECT_EQ(ring(bars(), qs, q).size(), 2u);
  const int32_t pending_only = 0;
  EXPECT_EQ(ysymm8(&unchanged, &pending_only, &status), 0);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(unchanged, 0);
  qs = facets();
  EXPECT_EQ(at(qs, q).at("IQTYPE"), 0);
  EXPECT_EQ(at(qs, q).at("IQABAR"), 0);
  expect_closed("after the sliver");
  expect_no_traces();
}

TEST_F(AssembledCube, PinchAgainstTheOppositeBarDropsATwoBarRing) {
  const int q = quad(5, true);
  ASSERT_GT(q, 0);
  const auto b0 = bars();
  const auto q0 = facets();
  const auto r = ring(b0, q0, q);
  const int32_t h1 = r[0], h2 = r[2], flag = 0, twin = at(b0, h2).at("ICJUME");
  const double t = 0.5;
  int32_t pair[2] = {7, 7}, status = 0;
  EXPECT_EQ(ysym16(&q, &h1, &h2, &flag, &t, pair, &status), 0);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(pair[0], 0);
  EXPECT_EQ(pair[1], at(b0, twin).at("ICCONT"));
  const auto b = bars();
  const auto qs = facets();
  ASSERT_EQ(qs.size(), q0.size() + 1);
  EXPECT_EQ(qs.back().at("IQTYPE"), 0);
  EXPECT_EQ(ring(b, qs, q).size(), 3u);
  expect_closed("after the pinch");
  // Bars of another contour are refused.
  const int32_t foreign = ring(b, qs, at(b, twin).at("ICCONT"))[0];
  EXPECT_EQ(ysym16(&q, &h1, &foreign, &flag, &t, pair, &status), 1);
  EXPECT_EQ(status, 3999);
}

TEST_F(AssembledCube, PointLocationAgainstAFacet) {
  const int q = quad(6, true);
  ASSERT_GT(q, 0);
  const auto b = bars();
  const auto qs = facets();
  const auto r = ring(b, qs, q);
  const int32_t a = at(b, r[0]).at("ICSOM1"), c = at(b, r[2]).at("ICSOM1");
  // The facet's plane normal from its corners.
  const auto pa = point(6, a).x, pb = point(6, at(b, r[1]).at("ICSOM1")).x, pc = point(6, c).x;
  std::array<double, 3> u{}, v{}, n{};
  for (size_t k = 0; k < 3; ++k) u[k] = pb[k] - pa[k], v[k] = pc[k] - pa[k];
  n = {u[1] * v[2] - u[2] * v[1], u[2] * v[0] - u[0] * v[2], u[0] * v[1] - u[1] * v[0]};
  const double len = std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
  for (auto& x : n) x /= len;
  // A vertex farther from a corner than the cell's diagonal lies outside.
  const double side = std::sqrt(u[0] * u[0] + u[1] * u[1] + u[2] * u[2]);
  int32_t far = 0;
  for (int k = 1; k <= static_cast<int>(qs.size()) && !far; ++k) {
    if (at(qs, k).at("IQFACE") != 6 || at(qs, k).at("IQTYPE") == 0) continue;
    for (int x : ring(b, qs, k)) {
      const auto p = point(6, at(b, x).at("ICSOM1")).x;
      const double d = std::sqrt((p[0] - pa[0]) * (p[0] - pa[0]) + (p[1] - pa[1]) * (p[1] - pa[1]) +
                                 (p[2] - pa[2]) * (p[2] - pa[2]));
      if (!far && d > 1.6 * side) far = at(b, x).at("ICSOM1");
    }
  }
  ASSERT_GT(far, 0);
  const std::array<double, 3> zero{}, twice = {2 * n[0], 2 * n[1], 2 * n[2]};
  struct Case {
    int32_t point;
    std::array<double, 3> normal;
    int32_t position;
  };
  for (const Case& k : std::vector<Case>{{a, n, 0}, {c, n, 0}, {far, n, 1}, {a, zero, 1}, {a, twice, 1}}) {
    int32_t position = 7, status = 0;
    EXPECT_EQ(ysym19(&q, &k.point, &position, k.normal.data(), &status), 0);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(position, k.position) << k.point << " normal " << k.normal[0] << k.normal[1] << k.normal[2];
  }
}

TEST_F(AssembledCube, CuttingPassesLeaveASoundMeshAlone) {
  const auto b0 = bars();
  const auto q0 = facets();
  const double length = 1e-6, limit = 0.001;
  int32_t unchanged = 7, status = 0;
  EXPECT_EQ(ysymm6(&length, &unchanged, &status), 0);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(unchanged, -1);
  // Every vertex lies farther than the limit from the bars not at it (the
  // nearest are the edge points 0.0083 from a grid line).
  EXPECT_EQ(ysym66(scratch_, &limit, &length, &unchanged, &status), 0);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(unchanged, -1);
  // Facets without holes keep their long bars.
  EXPECT_EQ(ysym67(scratch_, &length, &unchanged, &status), 0);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(unchanged, -1);
  EXPECT_EQ(bars(), b0);
  EXPECT_EQ(facets(), q0);
}

// A unit plate in the plane's (u, v) with a small triangular hole inside
// one cell of its grid: that cell's facet has the hole as a second contour.
class HoledPlate : public AssembledCube {
 protected:
  int32_t build() override {
    // The hole clockwise.
    return kov::test::plane_face(m, {{{0, 0}, {1, 0}, {1, 1}, {0, 1}}, {{0.45, 0.45}, {0.5, 0.55}, {0.55, 0.45}}});
  }
  // The facet record with a hole, and its hole.
  static std::pair<int, int> holed() {
    const auto q = facets();
    for (int k = 1; k <= static_cast<int>(q.size()); ++k) {
      const int h = at(q, k).at("IQQSUI");
      if (h > 0 && at(q, k).at("IQTYPE") != 0) return {k, h};
    }
    return {0, 0};
  }
};

TEST_F(HoledPlate, HoleJoinedToItsFacetAndSplitBackIntoAHole) {
  expect_closed("as assembled", true);
  const auto [q, hole] = holed();
  ASSERT_GT(q, 0);
  auto b = bars();
  auto qs = facets();
  EXPECT_EQ(at(qs, hole).at("IQQSUI"), -q);
  const auto outer = ring(b, qs, q), inner = ring(b, qs, hole);
  EXPECT_EQ(inner.size(), 3u);
  // The hole's corners lie inside the facet's outer ring; the hole stays
  // when the holes outside are handed over.
  const double normal[3] = {0, 0, 1};
  for (int x : inner) {
    int32_t position = 7, status = 0;
    const int32_t p = at(b, x).at("ICSOM1");
    EXPECT_EQ(ysym19(&q, &p, &position, normal, &status), 0);
    EXPECT_EQ(position, -1);
  }
  int32_t status = 0;
  const int32_t other = q == 1 ? 2 : 1;
  EXPECT_EQ(ysymci(&q, &other, &status), 0);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(facets(), qs);

  // No narrow place in the square ring: the hole is joined to it at its
  // corner nearest to a bar of the ring (that bar split at the corner, or
  // the corner merged into the bar's end when the foot lies at the end).
  const double limit = 0.1, length = 1e-6;
  int32_t unchanged = 7;
  EXPECT_EQ(ysym66(scratch_, &limit, &length, &unchanged, &status), 0);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(unchanged, 0);
  b = bars();
  qs = facets();
  EXPECT_EQ(at(qs, q).at("IQQSUI"), -q);
  EXPECT_EQ(at(qs, hole).at("IQTYPE"), 0);
  EXPECT_EQ(at(qs, hole).at("IQABAR"), 0);
  const size_t joined = ring(b, qs, q).size(), split = joined - outer.size() - inner.size();
  EXPECT_TRUE(split == 0 || split == 1) << joined;
  expect_closed("after the join", true);

  // The joined ring passes twice through that corner; the cleaning splits
  // it there, and the inner part, lying within the outer one, becomes a
  // hole again.
  const int nq = static_cast<int>(qs.size());
  const int32_t pending_only = 0;
  EXPECT_EQ(ysymm8(&unchanged, &pending_only, &status), 0);
  EXPECT_EQ(status, 0);
  b = bars();
  qs = facets();
  ASSERT_EQ(static_cast<int>(qs.size()), nq + 1);
  const int n = nq + 1;
  EXPECT_EQ(at(qs, q).at("IQQSUI"), n);
  EXPECT_EQ(at(qs, n).at("IQQSUI"), -q);
  EXPECT_EQ(at(qs, n).at("IQFSUI"), 0);
  EXPECT_EQ(ring(b, qs, n).size(), inner.size());
  EXPECT_EQ(ring(b, qs, q).size(), outer.size() + split);
  expect_closed("after the split", true);
}

TEST_F(HoledPlate, HoleOutsideBothPartsOfASplitFacetGoesToTheNewFacet) {
  // The holed cell a, b, c, d gets points in the middle of a-b and c-d and
  // the first is merged into the second: the split leaves two triangles at
  // the cell's sides and the hole in the wedge between them, outside the
  // facet's part, so it moves to the new facet.
  const auto [q, hole] = holed();
  ASSERT_GT(q, 0);
  auto b = bars();
  const auto r = ring(b, facets(), q);
  ASSERT_EQ(r.size(), 4u);
  const double half = 0.5;
  int32_t pair[2], status = 0, ab = r[0], cd = r[2];
  ysym01(&q, &ab, &half, pair, &status);
  ysym01(&q, &cd, &half, pair, &status);
  ASSERT_EQ(status, 0);
  b = bars();
  const int32_t minus = -at(b, ab).at("ICSUIV");
  int32_t keep = at(b, cd).at("ICSOM2"), drop = at(b, ab).at("ICSOM2"), endflag = 0;
  ASSERT_EQ(ysymep(&minus, &keep, &drop, &endflag, &status), 0);
  const int nq = static_cast<int>(facets().size());
  EXPECT_EQ(ysym12(&status), 0);
  EXPECT_EQ(status, 0);
  const auto qs = facets();
  ASSERT_EQ(static_cast<int>(qs.size()), nq + 1);
  const int n = nq + 1;
  EXPECT_EQ(at(qs, q).at("IQQSUI"), -q);
  EXPECT_EQ(at(qs, n).at("IQQSUI"), hole);
  EXPECT_EQ(at(qs, hole).at("IQQSUI"), -n);
  EXPECT_EQ(ring(bars(), qs, q).size(), 3u);
  EXPECT_EQ(ring(bars(), qs, n).size(), 3u);
  expect_closed("after the split", true);
}

// The same plate with a coarser distance tolerance, so that the pieces of
// the long-bar pass are shorter than the cells' sides.
class CoarsePlate : public HoledPlate {
 protected:
  double tolerance2() const override { return 0.005; }
  static double length_of(const std::vector<Record>& b, int x) {
    const Record& r = at(b, x);
    const auto s = point(r.at("ICFACE"), r.at("ICSOM1")).x, e = point(r.at("ICFACE"), r.at("ICSOM2")).x;
    return std::sqrt((s[0] - e[0]) * (s[0] - e[0]) + (s[1] - e[1]) * (s[1] - e[1]) + (s[2] - e[2]) * (s[2] - e[2]));
  }
};

TEST_F(CoarsePlate, LongBarsOfAFacetWithAHoleAreCut) {
  const auto [q, hole] = holed();
  ASSERT_GT(q, 0);
  auto b = bars();
  auto qs = facets();
  double shortest = 1e9;
  size_t before = 0;
  for (int k : {q, hole})
    for (int x : ring(b, qs, k)) shortest = std::min(shortest, length_of(b, x)), ++before;
  const double length = 1e-6;
  int32_t unchanged = 7, status = 0;
  EXPECT_EQ(ysym67(scratch_, &length, &unchanged, &status), 0);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(unchanged, 0);
  b = bars();
  qs = facets();
  // Every bar of both contours is cut into pieces of one length and a
  // remainder no longer than it.
  size_t after = 0;
  double piece = 0.0;
  for (int k : {q, hole})
    for (int x : ring(b, qs, k)) piece = std::max(piece, length_of(b, x)), ++after;
  EXPECT_GT(after, 2 * before);
  EXPECT_LT(piece, shortest);
  for (int k : {q, hole})
    for (int x : ring(b, qs, k)) EXPECT_LE(length_of(b, x), piece + length);
  expect_closed("after the cuts", true);
  // Pieces of that length are not cut again.
  EXPECT_EQ(ysym67(scratch_, &length, &unchanged, &status), 0);
  EXPECT_EQ(unchanged, -1);
  EXPECT_EQ(bars(), b);
}

}  // namespace
