// Triangulation of the facets of assembled faces: a square, a concave L and
// a concave U, each one cell of its face, then the triangle normal's
// refusals.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <cmath>
#include <cstring>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "cdbtable.h"
#include "kov/lxsyscomd.h"
#include "kovcdbentity.h"
#include "kovfixtures.h"
#include "kovlxsystem.h"
#include "kovtessellation.h"
#include "plane_faces.h"
#include "poolcount.h"
#include "pseudopoly_dump.h"
#include "tess_fixture.h"
#include "tess_tables.h"
#include "tess_traces.h"

namespace {

using kov::test::Loop;
using Record = std::map<std::string, double>;
using kov::test::normal_of;
using kov::test::Tables;
using kov::test::triangles_of;

class Cells : public kov::test::MesherTest {
 protected:
  int32_t face(const std::vector<Loop>& loops) { return kov::test::plane_face(m, loops); }

  // Meshes the face through both phases and the assembly with a grid step
  // (by default larger than the face: one cell), triangulates what is still pending,
  // calls `body`, and gives every table back.
  template <class Body>
  void assembled(int32_t f, Body body, double grid_step = 10.0) {
    const int before = kov::test::pool_blocks(1);
    {
      const int32_t id = m.id(f), context = 0;
      const double sag = 0.01, step = grid_step;
      int32_t ph = 0, po = 0, pc = 0, nh = 0, no = 0, nc = 0, th = 0, to = 0, tc = 0, status = 0;
      gcwtri(&context, &id, &sag, &step, utili1, &ph, &po, &pc, utili2, &nh, &no, &nc,
             reinterpret_cast<int32_t*>(utili3), &th, &to, &tc, &status);
      for (int32_t* h : {&ph, &nh, &th})
        if (*h) detes(h);
      ysyinc();
    }
    const int32_t id = m.id(f), zero = 0, one = 1, two = 2, release = 3;
    int32_t status = 0;
    ASSERT_EQ(ysyt01(&id, &zero, nullptr, &status), 0) << status;
    int32_t scratch[18] = {0, 1, 0, 0, 1, 0, 0, 1, 0, 0, 1, 0, 0, 1, 0, 0, 1, 0};
    ysysi2(&zero, &status);
    EXPECT_EQ(ysyne1(&one, scratch, &status), 0);
    EXPECT_EQ(ysyne1(&two, scratch, &status), 0);
    ASSERT_EQ(status, 0);
    const double length = 1e-6;
    ysymm4(scratch, &length, &status);
    // The assembly stops before its triangulation when a cleaning pass is
    // refused; what it left pending is triangulated here.
    EXPECT_EQ(ysytri(scratch, &status), 0);
    EXPECT_EQ(status, 0);
    body(scratch);
    for (int t = 0; t < 6; ++t)
      if (scratch[3 * t]) detes(&scratch[3 * t]);
    ysysi2(&release, &status);
    ysyt03();
    ysyinc();
    EXPECT_EQ(kov::test::pool_blocks(1), before);
  }

  // Records of the pseudo-polyhedron (selection 1 bars, 2 facets) as the
  // dump prints them.
  static std::vector<Record> table(int32_t selection) {
    return kov::test::pseudo_polyhedron_records<double>(selection);
  }

  // What the triangulated face must be: every live facet a ring of three
  // bars turning with the face's normal, every bar inside the face used
  // twice (once each way), nothing pending, and the triangle count that a
  // triangulation of the face's points has.
  static void expect_triangulated(int32_t triangles, int32_t holes) {
    const auto bars = table(1), facets = table(2);
    int32_t live = 0;
    for (size_t q = 0; q < facets.size(); ++q) {
      const Record& r = facets[q];
      if (r.at("IQTYPE") == 0) continue;
      if (r.at("IQQSUI") != -static_cast<double>(q + 1)) continue;  // an emptied hole contour
      ++live;
      EXPECT_EQ(r.at("IQTYPE"), 1) << q + 1;
      EXPECT_EQ(r.at("IQTRAV"), 0) << q + 1;
      const int b1 = static_cast<int>(r.at("IQABAR"));
      ASSERT_GE(b1, 1);
      ASSERT_LE(b1, static_cast<int>(bars.size()));
      const int b2 = static_cast<int>(bars[b1 - 1].at("ICSUIV")), b3 = static_cast<int>(bars[b2 - 1].at("ICSUIV"));
      EXPECT_EQ(bars[b3 - 1].at("ICSUIV"), b1) << "facet " << q + 1 << " is not a triangle";
      for (int b : {b1, b2, b3}) {
        EXPECT_EQ(bars[b - 1].at("ICCONT"), static_cast<double>(q + 1));
        const int next = static_cast<int>(bars[b - 1].at("ICSUIV"));
        EXPECT_EQ(bars[b - 1].at("ICSOM2"), bars[next - 1].at("ICSOM1"));
      }
      EXPECT_NEAR(r.at("QN2"), 1.0, 1e-6) << q + 1;
    }
    EXPECT_EQ(live, triangles);
    std::set<std::pair<int, int>> inner, border;
    std::set<int> points, border_points;
    for (size_t k = 0; k < bars.size(); ++k) {
      const Record& b = bars[k];
      if (b.at("ICTYPE") == 0) continue;
      const int s1 = static_cast<int>(b.at("ICSOM1")), s2 = static_cast<int>(b.at("ICSOM2"));
      points.insert(s1);
      if (b.at("ICTYPE") < 0) {
        EXPECT_TRUE(border.insert({s1, s2}).second);
        border_points.insert(s1);
        EXPECT_EQ(b.at("ICJUME"), 0);
        continue;
      }
      EXPECT_TRUE(inner.insert({s1, s2}).second) << "bar " << k + 1 << " used twice the same way";
      const int twin = static_cast<int>(b.at("ICJUME"));
      ASSERT_GE(twin, 1) << k + 1;
      EXPECT_EQ(bars[twin - 1].at("ICJUME"), static_cast<double>(k + 1));
      EXPECT_EQ(bars[twin - 1].at("ICSOM1"), s2);
      EXPECT_EQ(bars[twin - 1].at("ICSOM2"), s1);
    }
    for (const auto& [a, b] : inner) EXPECT_TRUE(inner.count({b, a})) << a << " " << b;
    const int32_t v = static_cast<int32_t>(points.size()), vb = static_cast<int32_t>(border_points.size());
    EXPECT_EQ(triangles, 2 * v - vb - 2 + 2 * holes);
  }
};

TEST_F(Cells, SquareSplitsIntoTwoTriangles) {
  assembled(face({{{0, 0}, {1, 0}, {1, 1}, {0, 1}}}), [&](int32_t*) { expect_triangulated(2, 0); });
}

TEST_F(Cells, ConcaveLSplitsIntoFourTriangles) {
  assembled(face({{{0, 0}, {2, 0}, {2, 1}, {1, 1}, {1, 2}, {0, 2}}}), [&](int32_t*) { expect_triangulated(4, 0); });
}

TEST_F(Cells, EightPointsGoThroughThePlanarTriangulation) {
  // A U of eight points: too many for a fixed split, six triangles.
  assembled(face({{{0, 0}, {3, 0}, {3, 3}, {2, 3}, {2, 1}, {1, 1}, {1, 3}, {0, 3}}}),
            [&](int32_t*) { expect_triangulated(6, 0); });
}

TEST_F(Cells, TriangleNormalRefusesShortSidesAndFlatTriangles) {
  // t2 = 1e-6: sides and heights below 5e-7 are refused.
  const double e = 4e-7;
  struct Case {
    std::array<double, 3> p2, p3;
    int32_t result;
  };
  const Case cases[] = {
      {{1, 0, 0}, {0, 1, 0}, 0},   // a right triangle
      {{e, 0, 0}, {0, 1, 0}, 1},   // first side too short
      {{1, 0, 0}, {1, e, 0}, 1},   // second side too short
      {{1, 0, 0}, {2, e, 0}, 1},   // height too small
      {{1, 0, 0}, {2, 0, 0}, 1},   // collinear
      {{0, 1, 0}, {1, 0, 0}, 0},   // clockwise: normal down
  };
  const double p1[3] = {0, 0, 0};
  const int32_t element = m.point({0, 0, 0});
  int32_t st = 0;
  ASSERT_EQ(ysytol(&element, &st), 0);
  for (const Case& c : cases) {
    double n[3] = {9, 9, 9};
    int32_t status = -5;
    EXPECT_EQ(ysytr3(p1, c.p2.data(), c.p3.data(), n, &status), c.result);
    EXPECT_EQ(status, c.result ? 142 : 0);
    if (c.result) {
      EXPECT_EQ(n[0], 9.0);
    } else {
      EXPECT_NEAR(std::fabs(n[2]), 1.0, 1e-15);
      EXPECT_EQ(n[2] > 0, c.p2[0] == 1.0);
    }
  }
}

TEST_F(Cells, SquareFaceGivesOneStripAndItsCorrespondence) {
  const int32_t f = face({{{0, 0}, {1, 0}, {1, 1}, {0, 1}}});
  const int before = kov::test::pool_blocks(1);
  const int32_t id = m.id(f), context = 0, none = 0;
  const double sag = 0.01, step = 10.0;
  Tables t;
  int32_t status = 0;
  ASSERT_EQ(gcwtrs(&context, &id, &none, &id, &sag, &step, utili1, &t.ph, &t.po, &t.pc, utili2, &t.nh, &t.no, &t.nc,
                   reinterpret_cast<int32_t*>(utili3), &t.th, &t.to, &t.tc, reinterpret_cast<int32_t*>(utili4),
                   &t.ch, &t.co, &t.cc, &status),
            0)
      << status;
  EXPECT_EQ(status, 0);
  // One strip of the four corners: the header, then four point numbers.
  ASSERT_EQ(t.tc, 10);
  EXPECT_EQ(t.tri()[4], 1);
  EXPECT_EQ(t.tri()[5], 4);
  std::set<int32_t> numbers(t.tri() + 6, t.tri() + 10);
  EXPECT_EQ(numbers, (std::set<int32_t>{1, 2, 3, 4}));
  EXPECT_EQ(t.pc, 12);
  EXPECT_EQ(t.nc, 12);
  std::set<std::pair<double, double>> corners;
  for (int32_t k = 1; k <= 4; ++k) {
    corners.insert({t.point(k)[0], t.point(k)[1]});
    EXPECT_EQ(t.point(k)[2], 0.0);
    EXPECT_NEAR(utili2[t.no + 3 * (k - 1) + 2], 1.0, 1e-12);
  }
  EXPECT_EQ(corners, (std::set<std::pair<double, double>>{{0, 0}, {1, 0}, {1, 1}, {0, 1}}));
  double area = 0;
  for (const auto& tri : triangles_of(t)) {
    const auto n = normal_of(t, tri);
    EXPECT_GT(n[2], 0.0);
    area += 0.5 * n[2];
  }
  EXPECT_NEAR(area, 1.0, 1e-12);
  // The face's record, then the closing pair.
  ASSERT_EQ(t.cc, 2);
  EXPECT_EQ(t.corr()[0], -id);  // a face on a plane: negated
  EXPECT_EQ(t.corr()[1], 0);
  EXPECT_EQ(t.corr()[2], 0);
  EXPECT_EQ(t.corr()[3], 10);
  EXPECT_EQ(kov::test::pool_blocks(1), before + 4);  // the caller's four tables
}

TEST_F(Cells, SeparateTrianglesVariantGivesOneGroup) {
  const int32_t f = face({{{0, 0}, {1, 0}, {1, 1}, {0, 1}}});
  const int32_t id = m.id(f), context = 0;
  const double sag = 0.01, step = 10.0;
  Tables t;
  int32_t status = 0;
  ASSERT_EQ(gcwtri1(&context, &id, &sag, &step, utili1, &t.ph, &t.po, &t.pc, utili2, &t.nh, &t.no, &t.nc,
                    reinterpret_cast<int32_t*>(utili3), &t.th, &t.to, &t.tc, &status),
            0)
      << status;
  ASSERT_EQ(t.tc, 12);
  EXPECT_EQ(t.tri()[4], 2);
  EXPECT_EQ(t.tri()[5], 6);
  EXPECT_EQ(t.pc, 12);
  for (const auto& tri : triangles_of(t)) EXPECT_GT(normal_of(t, tri)[2], 0.0);
}

TEST_F(Cells, SixWordVariantCarriesThePatchParameters) {
  // On the plane's one patch the parameters of a corner are its (x, y).
  const int32_t f = face({{{0, 0}, {1, 0}, {1, 1}, {0, 1}}});
  const int32_t id = m.id(f), context = 0;
  const double sag = 0.01, step = 10.0;
  Tables t;
  int32_t status = 0;
  ASSERT_EQ(gcwtri2(&context, &id, &sag, &step, utili1, &t.ph, &t.po, &t.pc, utili2, &t.nh, &t.no, &t.nc,
                    reinterpret_cast<int32_t*>(utili3), &t.th, &t.to, &t.tc, &status),
            0)
      << status;
  ASSERT_EQ(t.pc, 24);
  EXPECT_EQ(t.nc, 12);
  for (int32_t k = 1; k <= 4; ++k) {
    const double* r = t.point(k, 6);
    int32_t patch[2];
    std::memcpy(patch, &r[3], sizeof patch);
    EXPECT_EQ(patch[0], 1);
    EXPECT_EQ(patch[1], 1);
    EXPECT_NEAR(r[4], r[0], 1e-12) << k;
    EXPECT_NEAR(r[5], r[1], 1e-12) << k;
  }
}

TEST_F(Cells, TriangleTablesNeedThePointCoordinates) {
  // Triangle output without the coordinates bit would write points into
  // records without room for them: refused before any table is made.
  const int32_t n = 2, codes[2] = {6, 21}, values[2] = {3, 2};
  int32_t status = 0;
  ASSERT_EQ(ysyopt(&n, codes, values, &status), 0) << status;
  ASSERT_EQ(ysyini(&status), 0);
  int32_t scratch[18] = {0, 1, 0, 0, 1, 0, 0, 1, 0, 0, 1, 0, 0, 1, 0, 0, 1, 0};
  int32_t pd[5] = {0, 1, 0, 0, 3}, nd[5] = {0, 1, 0, 0, 3}, td[5] = {0, 1, 0, 0, 2}, cd[5] = {0, 1, 0, 0, 3};
  int32_t faces = -1;
  const int before = kov::test::pool_blocks(1);
  EXPECT_EQ(ysyg00(scratch, utili1, pd, utili2, nd, reinterpret_cast<int32_t*>(utili3), td,
                   reinterpret_cast<int32_t*>(utili4), cd, &faces, &status),
            1);
  EXPECT_EQ(status, 3999);
  EXPECT_EQ(faces, 0);
  EXPECT_EQ(pd[0] + nd[0] + td[0] + cd[0], 0);
  EXPECT_EQ(kov::test::pool_blocks(1), before);
}

TEST_F(Cells, PrimitivesCoverAFaceOnce) {
  // A 2 x 1 rectangle on a grid of half-unit cells, and an octagon of one
  // cell: the primitives' triangles turn with the face, cover its area,
  // and use every inner side once each way.
  struct Case {
    Loop loop;
    double step, area, perimeter;
  };
  Loop octagon;
  for (int k = 0; k < 8; ++k) octagon.push_back({std::cos(k * M_PI / 4), std::sin(k * M_PI / 4)});
  const Case cases[] = {{{{0, 0}, {2, 0}, {2, 1}, {0, 1}}, 0.5, 2.0, 6.0},
                        {octagon, 10.0, 2.0 * std::sqrt(2.0), 16.0 * std::sin(M_PI / 8)}};
  for (const Case& c : cases) {
    const int32_t f = face({c.loop});
    const int32_t id = m.id(f), context = 0;
    const double sag = 0.01;
    Tables t;
    int32_t status = 0;
    ASSERT_EQ(gcwtri(&context, &id, &sag, &c.step, utili1, &t.ph, &t.po, &t.pc, utili2, &t.nh, &t.no, &t.nc,
                     reinterpret_cast<int32_t*>(utili3), &t.th, &t.to, &t.tc, &status),
              0)
        << status;
    double area = 0;
    std::map<std::pair<int32_t, int32_t>, int> sides;
    std::map<int32_t, int> types;
    for (int32_t at = 0; at + 6 <= t.tc; at += 6 + t.tri()[at + 5]) ++types[t.tri()[at + 4]];
    for (const auto& tri : triangles_of(t)) {
      const auto n = normal_of(t, tri);
      EXPECT_GT(n[2], 0.0);
      area += 0.5 * n[2];
      for (int k = 0; k < 3; ++k) ++sides[{tri[k], tri[(k + 1) % 3]}];
    }
    EXPECT_NEAR(area, c.area, 1e-9);
    // The sides without a reverse make the face's border.
    double border = 0;
    for (const auto& [side, uses] : sides) {
      EXPECT_EQ(uses, 1);
      if (sides.count({side.second, side.first})) continue;
      const double *a = t.point(side.first), *b = t.point(side.second);
      border += std::hypot(b[0] - a[0], b[1] - a[1]);
    }
    EXPECT_NEAR(border, c.perimeter, 1e-9) << c.step;
    EXPECT_GE(types[1] + types[3], 1);  // strips or fans, not only lone triangles
  }
}

TEST(Convexity, CornersTurningAgainstTheNormalAreReflex) {
  struct Case {
    std::vector<double> points;
    int32_t convex;
  };
  const Case cases[] = {
      {{0, 0, 0, 1, 0, 0, 1, 1, 0, 0, 1, 0}, 1},                          // square
      {{0, 0, 0, 2, 0, 0, 2, 1, 0, 1, 1, 0, 1, 2, 0, 0, 2, 0}, 0},        // L
      {{0, 0, 0, 1, 0, 0, 2, -1e-12, 0, 2, 1, 0, 0, 1, 0}, 1},            // a corner flat within the threshold
      {{0, 0, 0, 0, 1, 0, 1, 1, 0, 1, 0, 0}, 0},                          // square turning the other way
  };
  const double normal[3] = {0, 0, 1}, tol = 1e-6;
  for (const Case& c : cases) {
    const int32_t n = static_cast<int32_t>(c.points.size() / 3);
    int32_t convex = -5;
    EXPECT_EQ(ysaevx(&n, c.points.data(), normal, &tol, &convex), 0);
    EXPECT_EQ(convex, c.convex) << n;
  }
}

int live_facets(const std::vector<Record>& recs) {
  int n = 0;
  for (size_t q = 0; q < recs.size(); ++q)
    n += recs[q].at("IQTYPE") != 0 && recs[q].at("IQQSUI") == -static_cast<double>(q + 1);
  return n;
}

TEST_F(Cells, FacetsOfAFaceFollowOneAnotherByCell) {
  // A rectangle of several cells: after the triangulation the face's chain
  // runs through every live facet, the facets of one grid position
  // together, each with the link back to the one before it.
  assembled(face({{{0, 0}, {2, 0}, {2, 1}, {0, 1}}}), [&](int32_t*) {
    int32_t status = 0;
    ASSERT_EQ(ysym44(&status), 0);
    const int32_t whole = 1, facets = 2, zero = 0;
    testing::internal::CaptureStdout();
    ysyfd9(&whole, &facets, &zero, &status);
    const std::string out = testing::internal::GetCapturedStdout();
    std::regex cell(R"(IQCARR =\s*(-?\d+)\s*(-?\d+))");
    std::vector<std::pair<int, int>> cells;
    for (std::sregex_iterator it(out.begin(), out.end(), cell), end; it != end; ++it)
      cells.push_back({std::stoi((*it)[1]), std::stoi((*it)[2])});
    const auto recs = table(2);
    ASSERT_EQ(cells.size(), recs.size());
    // The chain from the facet no other facet names.
    std::set<int> named;
    for (const Record& r : recs)
      if (r.at("IQFSUI") > 0) named.insert(static_cast<int>(r.at("IQFSUI")));
    int first = 0;
    for (size_t q = 1; q <= recs.size() && !first; ++q)
      if (recs[q - 1].at("IQTYPE") != 0 && recs[q - 1].at("IQQSUI") < 0 && !named.count(static_cast<int>(q)))
        first = static_cast<int>(q);
    ASSERT_GT(first, 0);
    std::set<std::pair<int, int>> done;
    std::pair<int, int> current{-1, -1};
    int previous = 0, seen = 0;
    for (int q = first; q > 0 && seen <= static_cast<int>(recs.size()); ++seen) {
      EXPECT_EQ(recs[q - 1].at("IQTRAV"), previous) << q;
      if (cells[q - 1] != current) {
        EXPECT_TRUE(done.insert(cells[q - 1]).second) << "cell met again at facet " << q;
        current = cells[q - 1];
      }
      previous = q;
      q = static_cast<int>(recs[q - 1].at("IQFSUI"));
    }
    EXPECT_EQ(seen, live_facets(recs)) << out;
  }, 0.5);
}

TEST(Fans, SevenTrianglesAroundAPointMakeOneClosedFan) {
  // Point 1 inside, rim points 2..8: triangle t is (1, r_t, r_t+1).
  const int32_t T = 7, H = 3 * T;
  std::vector<int32_t> start(H), end(H), tri(H), next(H), prev(H), opp(H, 0), counter(9, 0);
  auto rim = [](int32_t t) { return 2 + (t - 1) % 7; };
  for (int32_t t = 1; t <= T; ++t) {
    const int32_t h = 3 * t - 2, pts[3] = {1, rim(t), rim(t + 1)};
    for (int k = 0; k < 3; ++k) {
      start[h - 1 + k] = pts[k], end[h - 1 + k] = pts[(k + 1) % 3], tri[h - 1 + k] = t;
      next[h - 1 + k] = h + (k + 1) % 3, prev[h - 1 + k] = h + (k + 2) % 3;
    }
    const int32_t back = 3 * t, out = 3 * (t % T + 1) - 2;  // r_t+1 -> 1 against 1 -> r_t+1
    opp[back - 1] = out, opp[out - 1] = back;
  }
  for (int32_t h = 1; h <= H; ++h)
    for (int32_t p : {start[h - 1], end[h - 1]}) counter[p - 1] += opp[h - 1] ? 1 : 2;
  EXPECT_EQ(counter[0], 14);
  std::vector<int32_t> out(64, 0);
  int32_t highest = 8, fans = 0, length = 0, status = -1;
  ASSERT_EQ(ysysfa(&H, &highest, start.data(), end.data(), tri.data(), next.data(), prev.data(), opp.data(),
                   counter.data(), &fans, out.data(), &length, &status),
            0);
  EXPECT_EQ(status, 0);
  ASSERT_EQ(fans, 1);
  // The centre, the rim from the start half-edge round, and back to its
  // first rim point: seven triangles.
  const std::vector<int32_t> fan(out.begin(), out.begin() + length);
  EXPECT_EQ(fan, (std::vector<int32_t>{3, 9, 1, 8, 2, 3, 4, 5, 6, 7, 8}));
  for (int32_t h = 1; h <= H; ++h) {
    EXPECT_LT(start[h - 1], 0) << h;
    EXPECT_EQ(opp[h - 1], 0) << h;
  }
  // Nothing is left for the strips.
  int32_t prims = -1;
  ysyst0(&H, start.data(), end.data(), tri.data(), next.data(), prev.data(), opp.data(), &prims, out.data(), &length,
         &status);
  EXPECT_EQ(prims, 0);
  EXPECT_EQ(length, 0);
}

// The fans of larger faces: each point where more than six triangles meet
// starts its fan at its first half-edge (lowest number) on the border that
// is still free, else at its highest free one; the point's half-edges are
// found through an index by point. Its fans must be those of the search
// over all half-edges, on grids of squares cut into four triangles about
// their centres (eight triangles about every inner corner), some left out.
TEST(Fans, EveryPointOfManyTrianglesAsTheSearchOverAllHalfEdgesFindsIt) {
  struct Mesh {
    std::vector<int32_t> start, end, tri, next, prev, opp, counter;
    int32_t highest = 0;
  };
  auto grid = [](int n, int m, unsigned seed, int holes) {
    Mesh g;
    std::srand(seed);
    auto corner = [&](int i, int j) { return 1 + i + (n + 1) * j; };
    const int32_t corners = (n + 1) * (m + 1);
    std::map<std::pair<int32_t, int32_t>, int32_t> half_of;
    int32_t t = 0;
    for (int i = 0; i < n; ++i)
      for (int j = 0; j < m; ++j) {
        const int32_t c = corners + 1 + i + n * j;
        const int32_t ring[4] = {corner(i, j), corner(i + 1, j), corner(i + 1, j + 1), corner(i, j + 1)};
        for (int k = 0; k < 4; ++k) {
          if (holes > 0 && std::rand() % 11 == 0) {
            --holes;
            continue;
          }
          const int32_t p[3] = {c, ring[k], ring[(k + 1) % 4]};
          ++t;
          for (int e = 0; e < 3; ++e) {
            const int32_t h = 3 * t - 2 + e;
            g.start.push_back(p[e]), g.end.push_back(p[(e + 1) % 3]), g.tri.push_back(t);
            g.next.push_back(3 * t - 2 + (e + 1) % 3), g.prev.push_back(3 * t - 2 + (e + 2) % 3), g.opp.push_back(0);
            half_of[{p[e], p[(e + 1) % 3]}] = h;
          }
        }
      }
    for (const auto& [ends, h] : half_of) {
      const auto twin = half_of.find({ends.second, ends.first});
      if (twin != half_of.end()) g.opp[h - 1] = twin->second;
    }
    g.highest = corners + n * m;
    g.counter.assign(static_cast<std::size_t>(g.highest), 0);
    for (std::size_t h = 0; h < g.start.size(); ++h)
      for (int32_t q : {g.start[h], g.end[h]}) g.counter[static_cast<std::size_t>(q - 1)] += g.opp[h] ? 1 : 2;
    return g;
  };
  // The search over all half-edges for each point's first.
  auto search = [](Mesh& g, std::vector<int32_t>& out, int32_t* fans) {
    const int32_t H = static_cast<int32_t>(g.start.size());
    auto at = [](std::vector<int32_t>& a, int32_t h) -> int32_t& { return a[static_cast<std::size_t>(h - 1)]; };
    auto cut = [&](int32_t h) {
      if (at(g.opp, h) != 0) at(g.opp, at(g.opp, h)) = 0;
      at(g.opp, h) = 0;
    };
    auto use = [&](int32_t h) { at(g.start, h) = -std::abs(at(g.start, h)); };
    int32_t w = 0;
    *fans = 0;
    for (int32_t v = 1; v <= g.highest; ++v) {
      if (at(g.counter, v) <= 12) continue;
      int32_t e = 0;
      for (int32_t h = 1; h <= H && !e; ++h)
        if (at(g.start, h) == v && at(g.opp, h) == 0) e = h;
      for (int32_t h = H; h >= 1 && !e; --h)
        if (at(g.start, h) == v) e = h;
      if (!e) continue;
      out[static_cast<std::size_t>(w)] = 3;
      const int32_t npts = w + 1;
      out[static_cast<std::size_t>(w + 2)] = v;
      w += 3;
      for (int32_t guard = 0; guard < H; ++guard) {
        const int32_t rim = at(g.end, e);
        out[static_cast<std::size_t>(w++)] = rim;
        if (rim >= 1 && rim <= g.highest) at(g.counter, rim) -= 2;
        cut(e), use(e);
        const int32_t e1 = at(g.next, e);
        cut(e1), use(e1);
        const int32_t e2 = at(g.next, e1);
        use(e2);
        if (at(g.opp, e2) == 0) {
          const int32_t last = std::abs(at(g.start, e2));
          out[static_cast<std::size_t>(w++)] = last;
          if (last >= 1 && last <= g.highest) at(g.counter, last) -= 2;
          break;
        }
        e = at(g.opp, e2);
      }
      out[static_cast<std::size_t>(npts)] = w - npts - 1;
      ++*fans;
    }
    return w;
  };
  const struct {
    int n, m;
    unsigned seed;
    int holes;
  } cases[] = {{3, 3, 1, 0}, {12, 9, 2, 0}, {12, 9, 3, 20}, {30, 20, 4, 150}, {40, 40, 5, 0}};
  for (const auto& c : cases) {
    const std::string what = std::to_string(c.n) + " x " + std::to_string(c.m) + " seed " + std::to_string(c.seed);
    Mesh mine = grid(c.n, c.m, c.seed, c.holes), theirs = mine;
    const int32_t H = static_cast<int32_t>(mine.start.size());
    std::vector<int32_t> out(4 * static_cast<std::size_t>(H) + 16, 0), want(out.size(), 0);
    int32_t fans = -1, length = -1, status = -1, want_fans = -1;
    ASSERT_EQ(ysysfa(&H, &mine.highest, mine.start.data(), mine.end.data(), mine.tri.data(), mine.next.data(),
                     mine.prev.data(), mine.opp.data(), mine.counter.data(), &fans, out.data(), &length, &status),
              0)
        << what;
    const int32_t want_length = search(theirs, want, &want_fans);
    EXPECT_EQ(status, 0) << what;
    EXPECT_GT(want_fans, 1) << what;
    EXPECT_EQ(fans, want_fans) << what;
    ASSERT_EQ(length, want_length) << what;
    EXPECT_EQ(std::vector<int32_t>(out.begin(), out.begin() + length),
              std::vector<int32_t>(want.begin(), want.begin() + length))
        << what;
    EXPECT_EQ(mine.start, theirs.start) << what;
    EXPECT_EQ(mine.opp, theirs.opp) << what;
    EXPECT_EQ(mine.counter, theirs.counter) << what;
  }
}

// The strips of larger faces come from an index of the border strips kept
// as strips are written; they must be the strips the one-by-one search
// takes: at each step the first free border half-edge of the longest strip
// (ysyst3), written by ysyst2. Grids of triangles with their diagonals
// drawn at random, some triangles left out (holes, so paths of corners of
// every length), and grids closed round into a band (rings of corners
// that a strip must first open). The points, primitives and the arrays
// left must be those of the search.
TEST(Strips, LongestFirstAsTheOneByOneSearchTakesThem) {
  struct Mesh {
    std::vector<int32_t> start, end, tri, next, prev, opp;
  };
  // An n x m grid of squares of points (i, j), each cut along a diagonal;
  // `band` joins column n back to column 0.
  auto grid = [](int n, int m, bool band, unsigned seed, int holes) {
    Mesh g;
    std::srand(seed);
    const int columns = band ? n : n + 1;
    auto point = [&](int i, int j) { return 1 + (i % columns) + columns * j; };
    std::map<std::pair<int32_t, int32_t>, int32_t> half_of;
    int32_t t = 0;
    for (int i = 0; i < n; ++i)
      for (int j = 0; j < m; ++j) {
        const int32_t a = point(i, j), b = point(i + 1, j), c = point(i + 1, j + 1), d = point(i, j + 1);
        const bool diagonal = std::rand() % 2 == 0;
        const int32_t tris[2][3] = {{a, b, diagonal ? c : d}, {diagonal ? a : b, c, d}};
        for (const auto& p : tris) {
          if (holes > 0 && std::rand() % 9 == 0) {
            --holes;
            continue;
          }
          ++t;
          for (int k = 0; k < 3; ++k) {
            const int32_t h = 3 * t - 2 + k;
            g.start.push_back(p[k]), g.end.push_back(p[(k + 1) % 3]), g.tri.push_back(t);
            g.next.push_back(3 * t - 2 + (k + 1) % 3), g.prev.push_back(3 * t - 2 + (k + 2) % 3), g.opp.push_back(0);
            half_of[{p[k], p[(k + 1) % 3]}] = h;
          }
        }
      }
    for (const auto& [ends, h] : half_of) {
      const auto twin = half_of.find({ends.second, ends.first});
      if (twin != half_of.end()) g.opp[h - 1] = twin->second;
    }
    return g;
  };
  // The one-by-one search.
  auto search = [](Mesh& g, std::vector<int32_t>& out, int32_t* prims) {
    const int32_t H = static_cast<int32_t>(g.start.size());
    int32_t w = 0, group = -1;
    *prims = 0;
    for (int32_t guard = 0; guard <= H; ++guard) {
      int32_t best = 0, best_length = 0, best_direction = 1;
      for (int32_t h = 1; h <= H; ++h) {
        if (g.start[h - 1] <= 0 || g.opp[h - 1] != 0) continue;
        int32_t len = 0, dir = 1;
        ysyst3(&h, g.prev.data(), g.next.data(), g.opp.data(), &len, &dir);
        if (len > best_length) best = h, best_length = len, best_direction = dir;
      }
      if (!best) break;
      int32_t written = 0;
      auto write = [&](int32_t at) {
        ysyst2(&best, &best_direction, g.start.data(), g.end.data(), g.prev.data(), g.next.data(), g.opp.data(),
               g.tri.data(), out.data() + at, &written);
      };
      if (best_length >= 4) {
        out[w] = 1, write(w + 2), out[w + 1] = written, w += 2 + written, group = -1, ++*prims;
      } else if (group >= 0) {
        write(w), out[group] += written, w += written;
      } else {
        out[w] = 2, group = w + 1, write(w + 2), out[group] = written, w += 2 + written, ++*prims;
      }
    }
    return w;
  };
  const struct {
    int n, m;
    bool band;
    unsigned seed;
    int holes;
  } cases[] = {{4, 3, false, 1, 0},  {12, 9, false, 2, 0}, {12, 9, false, 3, 14}, {30, 20, false, 4, 60},
               {16, 5, true, 5, 0},  {16, 5, true, 6, 3},  {40, 40, false, 7, 0}, {25, 30, true, 8, 40}};
  for (const auto& c : cases) {
    Mesh mine = grid(c.n, c.m, c.band, c.seed, c.holes), theirs = mine;
    const int32_t H = static_cast<int32_t>(mine.start.size());
    std::vector<int32_t> out(4 * static_cast<std::size_t>(H) + 16, 0), want(out.size(), 0);
    int32_t prims = -1, length = -1, status = -1, want_prims = -1;
    ysyst0(&H, mine.start.data(), mine.end.data(), mine.tri.data(), mine.next.data(), mine.prev.data(),
           mine.opp.data(), &prims, out.data(), &length, &status);
    const int32_t want_length = search(theirs, want, &want_prims);
    const std::string what = std::to_string(c.n) + " x " + std::to_string(c.m) + " seed " + std::to_string(c.seed);
    EXPECT_EQ(status, 0) << what;
    EXPECT_GT(want_prims, 1) << what;
    EXPECT_EQ(prims, want_prims) << what;
    ASSERT_EQ(length, want_length) << what;
    EXPECT_EQ(std::vector<int32_t>(out.begin(), out.begin() + length),
              std::vector<int32_t>(want.begin(), want.begin() + length))
        << what;
    EXPECT_EQ(mine.start, theirs.start) << what;
    EXPECT_EQ(mine.opp, theirs.opp) << what;
  }
}

TEST_F(Cells, ParameterCubeGivesTwelveTrianglesClosedAlongItsSeams) {
  const int32_t cube = kov::fx::uv_cube(m);
  const int before = kov::test::pool_blocks(1);
  const int32_t id = m.id(cube), context = 0, none = 0;
  const double sag = 0.01, step = 10.0;
  int32_t status = 0;
  {
    Tables t;
    ASSERT_EQ(gcwtrr(&context, &id, &none, &id, &sag, &step, utili1, &t.ph, &t.po, &t.pc, utili2, &t.nh, &t.no,
                     &t.nc, reinterpret_cast<int32_t*>(utili3), &t.th, &t.to, &t.tc,
                     reinterpret_cast<int32_t*>(utili4), &t.ch, &t.co, &t.cc, reinterpret_cast<int32_t*>(utili5),
                     &t.rh, &t.ro, &t.rc, &status),
              0)
        << status;
    const auto tris = triangles_of(t);
    EXPECT_EQ(tris.size(), 12u);
    // Each oriented side once, and its reverse once (seams shared by two
    // faces, whose points are output once per face); every triangle outward.
    auto key = [&](int32_t p) {
      const double* x = t.point(p);
      return std::array<long, 3>{std::lround(x[0] * 1e6), std::lround(x[1] * 1e6), std::lround(x[2] * 1e6)};
    };
    std::map<std::pair<std::array<long, 3>, std::array<long, 3>>, int> sides;
    for (const auto& tri : tris) {
      for (int k = 0; k < 3; ++k) ++sides[{key(tri[k]), key(tri[(k + 1) % 3])}];
      const auto n = normal_of(t, tri);
      const double* a = t.point(tri[0]);
      EXPECT_GT(n[0] * (a[0] - 0.5) + n[1] * (a[1] - 0.5) + n[2] * (a[2] - 0.5), 0.0);
    }
    EXPECT_EQ(sides.size(), 36u);
    for (const auto& [side, uses] : sides) {
      EXPECT_EQ(uses, 1);
      EXPECT_EQ(sides.count({side.second, side.first}), 1u);
    }
    EXPECT_EQ(t.pc, 3 * 24);  // four corners a face
    EXPECT_EQ(t.cc, 12);      // six faces
    EXPECT_EQ(t.corr()[12], 0);
    EXPECT_EQ(t.corr()[13], t.tc);
    // The seams: each pair names the same position as output for both faces.
    ASSERT_GT(t.rc, 0);
    const int32_t* r = t.redges();
    int seams = 0;
    for (int32_t at = 0; at < t.rc / 2;) {
      at += 1;  // faces
      for (bool more = true; more;) {
        at += 1;  // edges
        const int32_t n = r[2 * at];
        more = r[2 * at + 1] == 1;
        at += 1;
        ++seams;
        for (int32_t k = 0; k < n; ++k, ++at) {
          ASSERT_GE(r[2 * at], 1);
          ASSERT_GE(r[2 * at + 1], 1);
          EXPECT_EQ(key(r[2 * at]), key(r[2 * at + 1]));
        }
      }
    }
    EXPECT_EQ(seams, 12);
  }
  EXPECT_EQ(kov::test::pool_blocks(1), before);
}

TEST_F(Cells, CellWithAHoleIsTriangulatedAroundIt) {
  // One cell holding the whole face: the square hole must be found inside
  // the outer contour (its edges are curves in the plane's parameters) and
  // joined to it, giving the eight triangles of a square ring.
  assembled(face({{{0, 0}, {4, 0}, {4, 4}, {0, 4}}, {{1, 1}, {1, 3}, {3, 3}, {3, 1}}}),
            [&](int32_t*) { expect_triangulated(8, 1); });
  for (const auto& [code, text] : kov::test::tess_traces())
    if (text.find("ICOD") != std::string::npos) ADD_FAILURE() << code << " " << text;  // a mesher failure
}

// A contour bar through grid nodes (the diagonal of a square grid) is cut
// once at each node: the crossing of the iso-U line and that of the iso-V
// line there become one point, on both lines.
TEST_F(Cells, DiagonalThroughGridNodesIsCutOnceAtEachNode) {
  kov::test::tess_traces().clear();
  assembled(
      face({{{0, 0}, {4, 0}, {4, 4}}}),
      [&](int32_t*) {
        int32_t live = 0;
        const auto facets = table(2);
        for (size_t q = 0; q < facets.size(); ++q)
          if (facets[q].at("IQTYPE") != 0 && facets[q].at("IQQSUI") == -static_cast<double>(q + 1)) ++live;
        expect_triangulated(live, 0);
      },
      1.0);
  for (const auto& [code, text] : kov::test::tess_traces())
    if (text.find("ICOD") != std::string::npos) ADD_FAILURE() << code << " " << text;
}

// A hole inside a cell that the grid cuts is joined to the closed loop of
// that cell that encloses it, also when the loop has more corners than
// the search's static buffers hold and its cell more bars than the static
// cell list (a zigzag side of 600 points).
TEST_F(Cells, HoleInACutCellIsFoundInsideItsLoop) {
  // The search and the repair of an open chain are routines of the
  // library's own, found by their names.
  for (const char* name : {"ysyfr4", "ysyfr7"}) EXPECT_NE(dlsym(RTLD_DEFAULT, name), nullptr) << name;
  auto ring = [&](int32_t side_points) {
    Loop outer;
    for (int32_t k = 0; k < side_points; ++k) outer.push_back({4.0 * k / side_points, k % 2 == 0 ? 0.0 : -0.05});
    for (const auto& p : Loop{{4, 0}, {4, 4}, {0, 4}}) outer.push_back(p);
    return outer;
  };
  for (int32_t side_points : {1, 600}) {
    SCOPED_TRACE(side_points);
    kov::test::tess_traces().clear();
    assembled(
        face({ring(side_points), {{0.5, 0.5}, {0.5, 1.5}, {1.5, 1.5}, {1.5, 0.5}}}),
        [&](int32_t*) {
          int32_t live = 0;
          const auto facets = table(2);
          for (size_t q = 0; q < facets.size(); ++q)
            if (facets[q].at("IQTYPE") != 0 && facets[q].at("IQQSUI") == -static_cast<double>(q + 1)) ++live;
          expect_triangulated(live, 1);
        },
        3.0);
    // Cells whose bars the zigzag leaves open are dissolved into the
    // remainder cell (their chaining traces); nothing else may fail.
    for (const auto& [code, text] : kov::test::tess_traces())
      if (text.find("ICOD") != std::string::npos && text.find("YSYFR6") == std::string::npos &&
          text.find("YSYFR7") == std::string::npos)
        ADD_FAILURE() << code << " " << text;
  }
}

}  // namespace
