// The face mesher on a patchwork surface, step by step on faces bounded by
// curves on the patches of a flat patchwork: the boundary read into loops
// and items, discretised into rings of contour bars, the grid of iso lines
// laid over it and the points near a grid line entered into its chain.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <new>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "facework_testing.h"
#include "kovheap_testing.h"
#include "kovcdbentity.h"
#include "kovfixtures.h"
#include "kov/meshheader.h"
#include "kovlxsystem_tables.h"
#include "kovmeshstructure.h"
#include "structure_tables.h"
#include "tracehook.h"
#include "worktables_count.h"

using kov::fx::Model;
using kov::fx::verify;
namespace ft = kov::msf::testing;

namespace {

constexpr double kT = 1.0e-6;

template <typename T>
T at(const unsigned char* r, int offset) {
  T v;
  std::memcpy(&v, r + offset, sizeof v);
  return v;
}

struct Vertex {
  int gi, gj;
  double fu, fv, lu, lv;
  double u() const { return gi + fu; }
  double v() const { return gj + fv; }
};
Vertex vertex(int32_t k) {
  const unsigned char* r = ft::record(ft::kVerts, k);
  return {at<int16_t>(r, 0), at<int16_t>(r, 2), at<double>(r, 16), at<double>(r, 24), at<double>(r, 32),
          at<double>(r, 40)};
}
struct FaceBar {
  int kind, owner;
  int32_t next, v1, v2;
};
FaceBar face_bar(int32_t k) {
  const unsigned char* r = ft::record(ft::kBars, k);
  return {at<int16_t>(r, 0), at<int16_t>(r, 2), at<int32_t>(r, 4), at<int32_t>(r, 16), at<int32_t>(r, 20)};
}

class FaceMesher : public ::testing::Test {
 protected:
  void SetUp() override {
    // Value 6 of the set is 1.0: a sag of 0.25 doubles the sample counts.
    m_.tolerance_set({kT, kT, 1.0e6, 1.0e-12, 0.0, 1.0});
    // One flat patch 4 long in u and 3 in v, its sides' lengths in record
    // 45 (reals 5 and 6 the sides u = 0 and u = 1, 7 and 8 the sides v = 0
    // and v = 1).
    surface_ = m_.surface(kov::fx::patchwork_record(1, 1, {kov::fx::flat_patch({0, 0, 0}, {4, 0, 0}, {0, 3, 0})}));
    std::vector<double> lengths = {0, 0, 0, 0, 3, 3, 4, 4};
    const int32_t kind = 45, length = 8, zero = 0;
    int32_t address = 0, status = 0;
    ajodes(&surface_, &kind, &length, lengths.data(), &zero, &address, &status);
  }
  void TearDown() override { ft::empty_tables(); }
  // A face of one loop through these patch points, one straight curve an
  // edge, each used forward; the loop's flag says it runs clockwise.
  int32_t polygon_face(const std::vector<std::array<double, 2>>& p, bool clockwise = false) {
    std::vector<int32_t> edges;
    for (std::size_t k = 0; k < p.size(); ++k) {
      const auto& a = p[k];
      const auto& b = p[(k + 1) % p.size()];
      edges.push_back(m_.face_curve(surface_, kov::fx::face_curve_record({{1, 1, {a[0], b[0] - a[0]}, {a[1], b[1] - a[1]}}}),
                                    kov::fx::range_record(1, 0.0, 1, 1.0)));
    }
    const int32_t face = kov::fx::curve_face(m_, edges, std::vector<int16_t>(p.size(), 1));
    if (clockwise) {
      // The face record's halves: loops, items, orientation, the loop's
      // flag, the senses.
      double* r = m_.record(face, 2);
      const int16_t one = 1;
      std::memcpy(reinterpret_cast<unsigned char*>(r) + 6, &one, sizeof one);
    }
    return face;
  }
  Model m_;
  int32_t surface_ = 0;
};

// The polygon of cell c from bar `first`: each bar followed, on the side of
// its cell word equal to c, by the next bar there; its bar count, 0 when
// it does not close within the table.
int polygon_bars(int32_t c, int32_t first, std::vector<int32_t>* bars = nullptr) {
  int n = 0;
  for (int32_t b = first; b > 0 && n <= ft::count(ft::kBars);) {
    const unsigned char* r = ft::record(ft::kBars, b);
    if (bars) bars->push_back(b);
    ++n;
    b = at<int32_t>(r, std::abs(at<int32_t>(r, 32)) == c ? 40 : 44);
    if (b == first) return n;
  }
  return 0;
}

// The ring of contour bars of a loop from its first item's first bar: each
// bar starts where the one before ends; the signed area of the ring in grid
// positions.
double ring_area(int32_t first, int* bars) {
  double area = 0.0;
  *bars = 0;
  int32_t b = first;
  do {
    const FaceBar r = face_bar(b);
    EXPECT_EQ(r.kind, 1);
    const FaceBar n = face_bar(r.next);
    EXPECT_EQ(r.v2, n.v1) << "bar " << b << " ends where bar " << r.next << " starts";
    const Vertex p = vertex(r.v1), q = vertex(r.v2);
    area += 0.5 * (p.u() * q.v() - q.u() * p.v());
    b = r.next;
    ++*bars;
  } while (b != first && *bars <= ft::count(ft::kBars));
  return area;
}

TEST_F(FaceMesher, ARectangleInsideThePatchIsARingOfContourBarsOverAGridOfTwoByTwoLines) {
  const int32_t face = polygon_face({{0.25, 0.25}, {0.75, 0.25}, {0.75, 0.75}, {0.25, 0.75}});
  int32_t status = 0;
  ft::run_face_mesher(m_.id(face), 0.25, 0.0, &status);
  EXPECT_EQ(status, 0);
  // One loop, counter-clockwise: its items are chained in order with their
  // own senses.
  ASSERT_EQ(ft::count(ft::kLoops), 1);
  ASSERT_EQ(ft::count(ft::kItems), 4);
  const unsigned char* lp = ft::record(ft::kLoops, 1);
  EXPECT_EQ(at<int16_t>(lp, 0), 0);
  EXPECT_EQ(at<int16_t>(lp, 2), 1);
  for (int k = 1; k <= 4; ++k) {
    const unsigned char* it = ft::record(ft::kItems, k);
    EXPECT_EQ(at<int16_t>(it, 8), 1) << k;
    EXPECT_EQ(at<int16_t>(it, 10), k < 4 ? k + 1 : 0) << k;
  }
  // Each straight arc gives (1.0 x 2 samples x factor 2) = 4 points and 3
  // bars, the shared corners joined and each curve's bars merged down to
  // two; the flat patch (NU = NV = 2) gets 2 lines each way, none of them
  // kept. Renumbered: the 4 grid nodes, then the 8 contour points inside
  // the cell (and 10 spare records); the 4 cell edges' places, empty, then
  // the 8 contour bars.
  EXPECT_EQ(ft::count(ft::kVerts), 4 + 8 + 10);
  EXPECT_EQ(ft::count(ft::kBars), 4 + 8);
  for (int32_t b = 1; b <= 4; ++b) EXPECT_EQ(face_bar(b).kind, 0) << b;
  for (int32_t b = 5; b <= 12; ++b) EXPECT_EQ(face_bar(b).kind, 1) << b;
  int32_t nu = 0, nv = 0;
  ft::line_counts(&nu, &nv);
  EXPECT_EQ(nu, 2);
  EXPECT_EQ(nv, 2);
  for (int f = 0; f < 2; ++f)
    for (int l = 1; l <= 2; ++l) {
      const unsigned char* r = ft::iso_line(f, l);
      EXPECT_EQ(at<int16_t>(r, 0), f);
      EXPECT_EQ(at<int16_t>(r, 2), 1);
      EXPECT_EQ(at<double>(r, 8), l - 1.0);
      // No contour point lies on a grid line: each line lost its bar.
      EXPECT_EQ(at<int32_t>(r, 4), 0);
    }
  // Vertex 5, the first point inside the cell, lies in cell (1, 1) of 4 by 3.
  const Vertex v1 = vertex(5);
  EXPECT_EQ(v1.gi, 1);
  EXPECT_EQ(v1.gj, 1);
  EXPECT_DOUBLE_EQ(v1.lu, 4.0);
  EXPECT_DOUBLE_EQ(v1.lv, 3.0);
  // The ring starts at the first curve and runs counter-clockwise, the
  // points shared by two curves joined. Each straight curve's three bars
  // lie in the one cell and merge, but an item's first bar keeps a bar
  // after it: two bars an item.
  const int32_t first = at<int32_t>(ft::record(ft::kItems, 1), 4);
  int bars = 0;
  EXPECT_NEAR(ring_area(first, &bars), 0.25, 1e-12);
  EXPECT_EQ(bars, 8);
  for (int32_t b = first, n = 0; n < 8; ++n, b = face_bar(b).next) {
    EXPECT_EQ(at<int32_t>(ft::record(ft::kBars, b), 32), 1) << "bar " << b << " lies in cell 1";
    EXPECT_EQ(at<int32_t>(ft::record(ft::kBars, b), 36), 0) << "a contour bar has no second cell";
  }
  // The one cell holds the whole contour: one closed polygon of its 8 bars,
  // no polygon record.
  ASSERT_EQ(ft::count(ft::kCells), 1);
  const unsigned char* cell = ft::record(ft::kCells, 1);
  EXPECT_EQ(at<int16_t>(cell, 0), 2);
  EXPECT_EQ(at<int32_t>(cell, 4), 0);
  EXPECT_EQ(polygon_bars(1, at<int32_t>(cell, 8)), 8);
  // The face mesh record: its header, a grid part of 2 + 1 + 1 units (one
  // patch), the 8 inside points by their patch parameters, the 4 items of
  // 2 bars each, no whole cell and one cell piece of one polygon of 8 bars.
  int32_t units = 0;
  const double* rec = ft::face_record(&units);
  ASSERT_NE(rec, nullptr);
  std::vector<int32_t> w(static_cast<std::size_t>(2 * units));
  std::memcpy(w.data(), rec, 8u * static_cast<std::size_t>(units));
  auto word = [&](int32_t unit, int k) { return w[static_cast<std::size_t>(2 * unit + k - 1)]; };
  EXPECT_EQ(word(0, 1), 5);
  EXPECT_EQ(word(1, 1), 5);
  const int32_t ov = word(1, 2), oc = word(2, 1), ol = word(2, 2);
  EXPECT_EQ(ov - 5, 2 + 1 + 1);
  EXPECT_EQ(word(6, 1), 2);
  EXPECT_EQ(word(6, 2), 2);
  EXPECT_EQ(word(ov, 1), 2 + 3 * 8);
  EXPECT_EQ(word(ov, 2), 0);
  EXPECT_EQ(word(ov + 1, 1), 0);
  EXPECT_EQ(word(ov + 1, 2), 8);
  EXPECT_EQ(oc - ov, 2 + 3 * 8);
  EXPECT_EQ(word(oc, 1), 2 + 4 * 3);
  EXPECT_EQ(word(oc + 1, 1), 0);
  EXPECT_EQ(word(oc + 1, 2), 8);
  for (int k = 0; k < 4; ++k) {
    EXPECT_EQ(word(oc + 2 + 3 * k, 1), k + 1);
    EXPECT_EQ(word(oc + 2 + 3 * k, 2), 2);
  }
  EXPECT_EQ(ol - oc, 2 + 4 * 3);
  EXPECT_EQ(word(ol + 1, 1), 0);
  EXPECT_EQ(word(ol + 1, 2), 1);
  EXPECT_EQ(word(ol + 2, 1), 6);
  EXPECT_EQ(word(ol + 2, 2), 1);
  EXPECT_EQ(word(ol + 3, 1), 8);
  EXPECT_EQ(word(ol + 3, 2), 0);
  EXPECT_EQ(units, ol + 8);
  EXPECT_TRUE(verify().empty());
}

TEST_F(FaceMesher, PointsOnTheGridLinesLieOnThemAndSharedCornersAreOneVertex) {
  // The right half of the patch: its points on u = 1 and on v = 0 and v = 1
  // lie on grid lines and go into their chains, the corners shared by two
  // curves merged into one vertex.
  const int32_t face = polygon_face({{0.5, 0.0}, {1.0, 0.0}, {1.0, 1.0}, {0.5, 1.0}});
  int32_t status = 0;
  ft::run_face_mesher(m_.id(face), 0.25, 0.0, &status);
  EXPECT_EQ(status, 0);
  // Every point of the curves along u = 1 and v = 0, v = 1 lies on its
  // line, the corners shared by two curves merged into one vertex: the
  // ring's 8 bars meet in 8 vertices, each listing its two contour bars.
  // The grid bars all run along the contour: none is kept inside. In the
  // new numbering the corners on u = 1 are the grid nodes (2, 1) and (2, 2),
  // vertices 2 and 4; then the one point on the first-family line u = 1
  // only (5), the four on second-family lines only (6 to 9) and the one
  // inside the cell (10).
  EXPECT_EQ(ft::count(ft::kVerts), 4 + 6 + 10);
  for (int32_t k : {2, 4}) {
    EXPECT_EQ(vertex(k).gi, 2);
    EXPECT_EQ(vertex(k).gj, k / 2);
    EXPECT_EQ(vertex(k).fu, 0.0);
    EXPECT_EQ(vertex(k).fv, 0.0);
  }
  EXPECT_EQ(vertex(5).fu, 0.0);
  EXPECT_NE(vertex(5).fv, 0.0);
  for (int32_t k = 6; k <= 9; ++k) {
    EXPECT_NE(vertex(k).fu, 0.0) << k;
    EXPECT_EQ(vertex(k).fv, 0.0) << k;
  }
  EXPECT_NE(vertex(10).fu, 0.0);
  EXPECT_NE(vertex(10).fv, 0.0);
  for (int f = 0; f < 2; ++f)
    for (int l = 1; l <= 2; ++l) EXPECT_EQ(at<int32_t>(ft::iso_line(f, l), 4), 0) << f << " " << l;
  // The ring still closes over the merged corners. It runs
  // counter-clockwise, so the cell on the left of a bar along a border line
  // (u = 2, v = 1, v = 2) is the grid's own cell 1.
  int bars = 0;
  const int32_t first = at<int32_t>(ft::record(ft::kItems, 1), 4);
  EXPECT_NEAR(ring_area(first, &bars), 0.5, 1e-12);
  EXPECT_EQ(bars, 8);
  for (int32_t b = first, n = 0; n < 8; ++n, b = face_bar(b).next) {
    const FaceBar r = face_bar(b);
    const Vertex p = vertex(r.v1);
    if (p.u() == 2.0) {
      EXPECT_EQ(p.fu, 0.0);
    }
    if (p.v() == 1.0 || p.v() == 2.0) {
      EXPECT_EQ(p.fv, 0.0);
    }
    // The vertex's bar list, made anew in the new numbering: this bar and
    // the one before it, and nothing else.
    std::vector<int32_t> list;
    int32_t k = at<int32_t>(ft::record(ft::kVerts, r.v1), 4);
    for (int n = 0; k > 0 && n < 20; ++n) {
      const unsigned char* kr = ft::record(ft::kBars, k);
      list.push_back(k);
      k = at<int32_t>(kr, at<int32_t>(kr, 16) == r.v1 ? 24 : 28);
    }
    EXPECT_EQ(k, 0) << "the list ends";
    EXPECT_EQ(list.size(), 2u) << "vertex " << r.v1;
    EXPECT_NE(std::find(list.begin(), list.end(), b), list.end()) << "vertex " << r.v1;
    EXPECT_EQ(at<int32_t>(ft::record(ft::kBars, b), 32), 1) << "bar " << b;
  }
  EXPECT_TRUE(verify().empty());
}

TEST_F(FaceMesher, WithAStepTheContourIsCutAtEveryGridLineAndOnlyInsideGridBarsStay) {
  // A step of 0.5 lays more lines over the patch; a slanted quadrilateral
  // crosses several of them.
  const int32_t face = polygon_face({{0.1, 0.15}, {0.9, 0.3}, {0.8, 0.85}, {0.2, 0.7}});
  int32_t status = 0;
  ft::run_face_mesher(m_.id(face), 0.25, 0.5, &status);
  EXPECT_EQ(status, 0);
  int32_t nu = 0, nv = 0;
  ft::line_counts(&nu, &nv);
  EXPECT_GT(nu, 4);
  EXPECT_GT(nv, 4);
  // No contour bar crosses a grid line any more, and each lies in the cell
  // of its midpoint.
  const int32_t first = at<int32_t>(ft::record(ft::kItems, 1), 4);
  int bars = 0;
  const double corners[4][2] = {{0.1, 0.15}, {0.9, 0.3}, {0.8, 0.85}, {0.2, 0.7}};
  double area = 0.0;
  for (int k = 0; k < 4; ++k)
    area += 0.5 * (corners[k][0] * corners[(k + 1) % 4][1] - corners[(k + 1) % 4][0] * corners[k][1]);
  area *= (nu - 1) * (nv - 1);
  EXPECT_NEAR(ring_area(first, &bars), area, 1e-9);
  int crossings = 0;
  for (int32_t b = first, n = 0; n < bars; ++n, b = face_bar(b).next) {
    const FaceBar r = face_bar(b);
    const Vertex p = vertex(r.v1), q = vertex(r.v2);
    for (double k = 1; k <= std::max(nu, nv); ++k) {
      EXPECT_FALSE(std::min(p.u(), q.u()) < k && k < std::max(p.u(), q.u())) << "bar " << b << " crosses u = " << k;
      EXPECT_FALSE(std::min(p.v(), q.v()) < k && k < std::max(p.v(), q.v())) << "bar " << b << " crosses v = " << k;
    }
    if (p.fu == 0.0 || p.fv == 0.0) ++crossings;
    const int32_t cell = at<int32_t>(ft::record(ft::kBars, b), 32);
    const int iu = static_cast<int>(0.5 * (p.u() + q.u())), iv = static_cast<int>(0.5 * (p.v() + q.v()));
    const bool along_line = (p.fu == 0.0 && q.fu == 0.0 && p.gi == q.gi) || (p.fv == 0.0 && q.fv == 0.0 && p.gj == q.gj);
    if (!along_line) {
      EXPECT_EQ(cell, (iu - 1) * (nv - 1) + iv) << "bar " << b;
    }
  }
  EXPECT_GE(crossings, (nu - 2) + (nv - 2));
  // The grid bars kept lie inside the face, each line's chain running from
  // a contour point to a contour point.
  auto inside = [&](double u, double v) {
    bool in = false;
    for (int k = 0; k < 4; ++k) {
      const double* a = corners[k];
      const double* c = corners[(k + 1) % 4];
      const double au = a[0] * (nu - 1) + 1, av = a[1] * (nv - 1) + 1, cu = c[0] * (nu - 1) + 1, cv = c[1] * (nv - 1) + 1;
      if ((av > v) != (cv > v) && u < au + (v - av) * (cu - au) / (cv - av)) in = !in;
    }
    return in;
  };
  int kept = 0;
  for (int f = 0; f < 2; ++f)
    for (int l = 1; l <= (f == 0 ? nu : nv); ++l)
      for (int32_t b = at<int32_t>(ft::iso_line(f, l), 4); b > 0; b = face_bar(b).next) {
        const FaceBar r = face_bar(b);
        ASSERT_GT(r.v1, 0);
        ASSERT_GT(r.v2, 0);
        const Vertex p = vertex(r.v1), q = vertex(r.v2);
        EXPECT_TRUE(inside(0.5 * (p.u() + q.u()), 0.5 * (p.v() + q.v()))) << "family " << f << " line " << l;
        ++kept;
      }
  EXPECT_GT(kept, 0);
  // The cell edges between inserted grid nodes sit at their places: the
  // second-family edge from node (I, J) at (J - 1)(nU - 1) + I, the
  // first-family edge at (nU - 1) nV + (I - 1)(nV - 1) + J; contour bars and
  // partial grid bars follow.
  const int32_t E = (nu - 1) * nv + nu * (nv - 1);
  int edges = 0;
  for (int32_t b = 1; b <= ft::count(ft::kBars); ++b) {
    const FaceBar r = face_bar(b);
    if (b > E) {
      EXPECT_TRUE(r.kind == 1 || r.kind == 5) << b;
      continue;
    }
    if (r.kind == 0) continue;
    ++edges;
    const Vertex p = vertex(r.v1), q = vertex(r.v2);
    EXPECT_EQ(r.v1, (p.gj - 1) * nu + p.gi) << "bar " << b << " starts at a node";
    EXPECT_EQ(r.v2, (q.gj - 1) * nu + q.gi) << "bar " << b << " ends at a node";
    if (r.kind == 3)
      EXPECT_EQ(b, (p.gj - 1) * (nu - 1) + std::min(p.gi, q.gi));
    else
      EXPECT_EQ(b, (nu - 1) * nv + (p.gi - 1) * (nv - 1) + std::min(p.gj, q.gj));
  }
  EXPECT_GT(edges, 0);
  // Every cell the face covers is one closed polygon: a whole cell its four
  // edges, a cut cell pieces of grid lines and contour bars; each bar of
  // the face lies in the polygons of its cells.
  int whole = 0, cut = 0;
  std::vector<int> uses(static_cast<std::size_t>(ft::count(ft::kBars)) + 1, 0);
  for (int32_t c = 1; c <= ft::count(ft::kCells); ++c) {
    const unsigned char* cr = ft::record(ft::kCells, c);
    const int kind = at<int16_t>(cr, 0);
    if (kind == 0) continue;
    std::vector<int32_t> polygon;
    const int n = polygon_bars(c, at<int32_t>(cr, 8), &polygon);
    EXPECT_GE(n, 3) << "cell " << c;
    for (int32_t b : polygon) ++uses[static_cast<std::size_t>(b)];
    if (kind == 1) {
      ++whole;
      EXPECT_EQ(n, 4) << "cell " << c;
      for (int32_t b : polygon) EXPECT_TRUE(face_bar(b).kind == 2 || face_bar(b).kind == 3) << "cell " << c;
    } else {
      ++cut;
      EXPECT_EQ(at<int32_t>(cr, 4), 0) << "cell " << c << ": one polygon";
    }
  }
  EXPECT_GT(whole, 0);
  EXPECT_GT(cut, 0);
  for (int32_t b = 1; b <= ft::count(ft::kBars); ++b) {
    const FaceBar r = face_bar(b);
    if (r.kind == 0) continue;
    EXPECT_EQ(uses[static_cast<std::size_t>(b)], r.kind == 1 ? 1 : 2) << "bar " << b << " of kind " << r.kind;
  }
  EXPECT_TRUE(verify().empty());
}

TEST_F(FaceMesher, AThreeByTwoLineGridNumbersItsNodesAndCellEdgesFirst) {
  // Two flat patches side by side, each 2 x 2 lines: 3 x 2 lines. The face
  // is the whole patchwork, its bottom and top curves an arc on each patch.
  const int32_t two = m_.surface(kov::fx::patchwork_record(
      2, 1, {kov::fx::flat_patch({0, 0, 0}, {1, 0, 0}, {0, 1, 0}), kov::fx::flat_patch({1, 0, 0}, {1, 0, 0}, {0, 1, 0})}));
  std::vector<double> lengths = {0, 0, 0, 0, 1, 1, 1, 1, 0, 0, 0, 0, 1, 1, 1, 1};
  const int32_t kind = 45, length = 16, zero = 0;
  int32_t address = 0, status = 0;
  ajodes(&two, &kind, &length, lengths.data(), &zero, &address, &status);
  auto curve = [&](std::initializer_list<kov::fx::FaceArc> arcs) {
    return m_.face_curve(two, kov::fx::face_curve_record(arcs), kov::fx::range_record(1, 0.0, int(arcs.size()), 1.0));
  };
  const int32_t face = kov::fx::curve_face(
      m_, {curve({{1, 1, {0, 1}, {0, 0}}, {2, 1, {0, 1}, {0, 0}}}), curve({{2, 1, {1, 0}, {0, 1}}}),
           curve({{2, 1, {1, -1}, {1, 0}}, {1, 1, {1, -1}, {1, 0}}}), curve({{1, 1, {0, 0}, {1, -1}}})},
      {1, 1, 1, 1});
  ft::run_face_mesher(m_.id(face), 0.25, 0.0, &status);
  EXPECT_EQ(status, 0);
  int32_t nu = 0, nv = 0;
  ft::line_counts(&nu, &nv);
  ASSERT_EQ(nu, 3);
  ASSERT_EQ(nv, 2);
  // Node (I, J) is vertex (J - 1) nU + I: (2, 2) is vertex 5, (2, 1) vertex
  // 2; the points on lines only follow from vertex 7.
  for (int32_t k = 1; k <= 6; ++k) {
    SCOPED_TRACE(k);
    EXPECT_EQ(vertex(k).gi, (k - 1) % 3 + 1);
    EXPECT_EQ(vertex(k).gj, (k - 1) / 3 + 1);
    EXPECT_EQ(vertex(k).fu, 0.0);
    EXPECT_EQ(vertex(k).fv, 0.0);
  }
  for (int32_t k = 7; k <= ft::count(ft::kVerts) - 10; ++k) EXPECT_TRUE(vertex(k).fu == 0.0 || vertex(k).fv == 0.0) << k;
  // E = 2 x 2 + 3 x 1 = 7 cell-edge places (empty here: no grid node lies
  // inside the face), then the contour bars and the middle line's piece
  // between the two contour points (2, 1) and (2, 2): kind 5, cell 1 on its
  // left and cell 2 on its right.
  for (int32_t b = 1; b <= 7; ++b) EXPECT_EQ(face_bar(b).kind, 0) << b;
  int partial = 0;
  for (int32_t b = 8; b <= ft::count(ft::kBars); ++b) {
    const FaceBar r = face_bar(b);
    EXPECT_TRUE(r.kind == 1 || r.kind == 5) << b;
    if (r.kind != 5) continue;
    ++partial;
    EXPECT_EQ(r.v1, 2);
    EXPECT_EQ(r.v2, 5);
    EXPECT_EQ(at<int32_t>(ft::record(ft::kBars, b), 32), 1);
    EXPECT_EQ(at<int32_t>(ft::record(ft::kBars, b), 36), 2);
    EXPECT_EQ(at<int32_t>(ft::iso_line(0, 2), 4), b) << "the middle line's chain";
  }
  EXPECT_EQ(partial, 1);
  EXPECT_TRUE(verify().empty());
}

TEST_F(FaceMesher, ALoopRunningClockwiseIsWalkedTheOtherWay) {
  // The rectangle given clockwise, its flag saying so: the items are
  // chained in reverse order with their senses negated, and the ring runs
  // counter-clockwise all the same.
  const int32_t face = polygon_face({{0.25, 0.25}, {0.25, 0.75}, {0.75, 0.75}, {0.75, 0.25}}, true);
  int32_t status = 0;
  ft::run_face_mesher(m_.id(face), 0.25, 0.0, &status);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(at<int16_t>(ft::record(ft::kLoops, 1), 2), 4);
  for (int k = 1; k <= 4; ++k) {
    const unsigned char* it = ft::record(ft::kItems, k);
    EXPECT_EQ(at<int16_t>(it, 8), -1) << k;
    EXPECT_EQ(at<int16_t>(it, 10), k - 1) << k;
  }
  int bars = 0;
  EXPECT_NEAR(ring_area(at<int32_t>(ft::record(ft::kItems, 4), 4), &bars), 0.25, 1e-12);
  EXPECT_EQ(bars, 8);
  EXPECT_TRUE(verify().empty());
}

// The area of each cell of a structure in the xy plane (its first domain
// less the others), its vertices taken where consecutive bars meet; the
// cell records one after the other in the table.
std::vector<double> cell_areas(int32_t structure) {
  using namespace kov::mesh;
  const auto rows = kov::test::rows_of(structure);
  auto row = [&](int r) { return rows[static_cast<std::size_t>(r - 1)]; };
  const auto v = kov::test::table_of<std::array<double, 3>>(row(kVertexTable));
  const auto b = kov::test::table_of<std::array<int32_t, 3>>(row(kBarTable));
  const auto c = kov::test::table_of<int32_t>(row(kCellTable));
  std::vector<double> areas;
  for (int32_t at = 1, n = 0; at >= 1 && n < row(kCells); ++n) {
    const std::size_t w = static_cast<std::size_t>(2 * (at - 1));
    double area = 0.0;
    std::size_t d = w + 10;
    for (int32_t dom = 0; dom < c[w + 3]; ++dom) {
      const int32_t nb = c[d];
      std::vector<int32_t> bars(c.begin() + static_cast<std::ptrdiff_t>(d + 1),
                                c.begin() + static_cast<std::ptrdiff_t>(d + 1 + nb));
      double a = 0.0;
      for (int32_t k = 0; k < nb; ++k) {
        auto meet = [&](int32_t x, int32_t y) {
          const auto& p = b[static_cast<std::size_t>(x - 1)];
          const auto& q = b[static_cast<std::size_t>(y - 1)];
          return p[0] == q[0] || p[0] == q[1] ? p[0] : p[1];
        };
        const int32_t u = meet(bars[k], bars[(k + 1) % nb]), e = meet(bars[(k + 1) % nb], bars[(k + 2) % nb]);
        const auto& pa = v[static_cast<std::size_t>(u - 1)];
        const auto& pe = v[static_cast<std::size_t>(e - 1)];
        a += 0.5 * (pa[0] * pe[1] - pe[0] * pa[1]);
      }
      // The first domain bounds the cell, the others are its holes.
      area += dom == 0 ? std::fabs(a) : -std::fabs(a);
      d += 1 + static_cast<std::size_t>(nb);
    }
    areas.push_back(area);
    at += c[w + 1];
  }
  return areas;
}

TEST_F(FaceMesher, TheStructureWriterMeshesAFaceOnAPatchworkSurface) {
  // The rectangle x in [1, 3], y in [0.75, 2.25] of the patch, written
  // through the structure writer with a sag of 0.25 and a step of 0.5.
  const int32_t face = polygon_face({{0.25, 0.25}, {0.75, 0.25}, {0.75, 0.75}, {0.25, 0.75}});
  int32_t st = 0;
  yszyui(&st);
  for (const int32_t normals : {0, 1}) {
    SCOPED_TRACE(normals);
    const int32_t id = m_.id(face), row2 = 7;
    const double sag = 0.25, step = 0.5;
    int32_t structure = 0, status = -1;
    ASSERT_EQ(yszbcv(&id, &row2, &sag, &step, &sag, &step, &normals, &structure, &status), 0);
    EXPECT_EQ(status, 0);
    using namespace kov::mesh;
    const auto rows = kov::test::rows_of(structure);
    auto row = [&](int r) { return rows[static_cast<std::size_t>(r - 1)]; };
    EXPECT_EQ(row(kType), 5);
    EXPECT_EQ(row(kIdent), 7);
    EXPECT_EQ(row(kPersistent), m_.id(surface_));
    double reals[4];
    std::memcpy(reals, &rows[kReals - 1], sizeof reals);
    EXPECT_EQ(reals[0], sag);
    EXPECT_EQ(reals[1], step);
    EXPECT_EQ(reals[2], sag);
    EXPECT_EQ(reals[3], step);
    EXPECT_EQ(row(kOrientation), 1);
    EXPECT_EQ(row(kContours), 1);
    EXPECT_EQ(row(kNormals), normals ? row(kVertices) : 0);
    // One contour of one loop of the face's four items, listing every
    // contour bar (attribute 0).
    const auto contours = kov::test::table_of<int32_t>(row(kContourTable));
    const auto bars = kov::test::table_of<std::array<int32_t, 3>>(row(kBarTable));
    int on_contour = 0;
    for (int32_t k = 0; k < row(kBars); ++k) on_contour += bars[static_cast<std::size_t>(k)][2] == 0;
    EXPECT_EQ(contours[1], 1);
    EXPECT_EQ(contours[3], on_contour);
    EXPECT_EQ(contours[12 + 1], 4) << "four pieces in the loop";
    // Every vertex on the patch inside the rectangle.
    const auto v = kov::test::table_of<std::array<double, 3>>(row(kVertexTable));
    for (int32_t k = 0; k < row(kVertices); ++k) {
      EXPECT_NEAR(v[k][2], 0.0, 1e-12) << k;
      EXPECT_GE(v[k][0], 1.0 - 1e-9) << k;
      EXPECT_LE(v[k][0], 3.0 + 1e-9) << k;
      EXPECT_GE(v[k][1], 0.75 - 1e-9) << k;
      EXPECT_LE(v[k][1], 2.25 + 1e-9) << k;
    }
    if (normals) {
      const auto n = kov::test::table_of<std::array<double, 3>>(row(kNormalTable));
      for (int32_t k = 0; k < row(kVertices); ++k) EXPECT_NEAR(n[k][2], 1.0, 1e-12) << k;
    }
    // Whole grid cells are one domain of four bars, ILONG 8; the cells
    // cover the rectangle.
    const auto c = kov::test::table_of<int32_t>(row(kCellTable));
    int whole = 0;
    for (int32_t at = 1, n = 0; at >= 1 && n < row(kCells); ++n) {
      const std::size_t w = static_cast<std::size_t>(2 * (at - 1));
      if (c[w + 3] == 1 && c[w + 10] == 4) {
        EXPECT_EQ(c[w + 1], 8);
        ++whole;
      }
      at += c[w + 1];
    }
    EXPECT_GT(whole, 0);
    double total = 0.0;
    for (double a : cell_areas(structure)) total += a;
    EXPECT_NEAR(total, 3.0, 1e-9);
    yszend(&structure, &status);
  }
  yszyuf(&st);
  EXPECT_TRUE(verify().empty());
}

TEST_F(FaceMesher, AFaceWithAHoleIsMeshedAroundIt) {
  // The rectangle [0.1, 0.9]^2 of the patch (3.2 by 2.4) less an inner
  // rectangle given clockwise as the face's second loop: one across grid
  // lines, one lying inside a single cell, hung on it as a hole; and a
  // face whose two loops both lie inside one cell (of 0.125 by 1/6), whose
  // outer loop becomes that cell's boundary and the inner one its hole.
  struct Case {
    const char* what;
    double lo, hi, a = 0.1, e = 0.9;
  };
  for (const Case& c : {Case{"a hole across the grid", 0.35, 0.65}, Case{"a hole inside one cell", 0.41, 0.43},
                        Case{"a face and its hole inside one cell", 0.42, 0.44, 0.40, 0.46}}) {
    SCOPED_TRACE(c.what);
    auto segment = [&](double u0, double v0, double u1, double v1) {
      return m_.face_curve(surface_, kov::fx::face_curve_record({{1, 1, {u0, u1 - u0}, {v0, v1 - v0}}}),
                           kov::fx::range_record(1, 0.0, 1, 1.0));
    };
    const double a = c.a, e = c.e, l = c.lo, h = c.hi;
    const std::vector<int32_t> edges = {segment(a, a, e, a), segment(e, a, e, e), segment(e, e, a, e), segment(a, e, a, a),
                                        segment(l, l, l, h), segment(l, h, h, h), segment(h, h, h, l), segment(h, l, l, l)};
    // The face record: 2 loops of 4 items, orientation 1, the hole's flag
    // set (it runs clockwise), the senses.
    const std::vector<double> words = kov::fx::words32({2 | (4 << 16), 4 | (1 << 16), 0 | (1 << 16), 1 | (1 << 16),
                                                        1 | (1 << 16), 1 | (1 << 16), 1 | (1 << 16), 0});
    const int32_t face = m_.tree(6, 0,
                                 {{edges[0], 61}, {edges[1], 61}, {edges[2], 61}, {edges[3], 61}, {edges[4], 61},
                                  {edges[5], 61}, {edges[6], 61}, {edges[7], 61}},
                                 {{2, words}});
    ASSERT_TRUE(kov::cdb::set_support(face, surface_));
    int32_t st = 0;
    yszyui(&st);
    const int32_t id = m_.id(face), row2 = 0, normals = 0;
    const double sag = 0.25, step = 0.5;
    int32_t structure = 0, status = -1;
    kov::test::traces().clear();
    ASSERT_EQ(yszbcv(&id, &row2, &sag, &step, &sag, &step, &normals, &structure, &status), 0)
        << status << kov::test::trace_dump();
    EXPECT_EQ(status, 0);
    double total = 0.0;
    for (double x : cell_areas(structure)) total += x;
    const double hole = (h - l) * 4.0 * (h - l) * 3.0;
    EXPECT_NEAR(total, (e - a) * 4.0 * (e - a) * 3.0 - hole, 1e-9);
    // The contour record holds two loops.
    const auto rows = kov::test::rows_of(structure);
    const auto contours = kov::test::table_of<int32_t>(rows[kov::mesh::kContourTable - 1]);
    EXPECT_EQ(contours[1], 2);
    // Every contour bar of the structure (attribute 0) is on the contour
    // record's lists.
    const auto bars = kov::test::table_of<std::array<int32_t, 3>>(rows[kov::mesh::kBarTable - 1]);
    int on_contour = 0;
    for (int32_t k = 0; k < rows[kov::mesh::kBars - 1]; ++k) on_contour += bars[static_cast<std::size_t>(k)][2] == 0;
    EXPECT_EQ(contours[3], on_contour);
    yszend(&structure, &status);
    yszyuf(&st);
  }
}

TEST_F(FaceMesher, AFaceAcrossFourPatchesOfAParaboloidLiesOnItWithinTheSag) {
  // z = x^2 + y^2 over the unit square as 2 x 2 bi-quadratic patches; the
  // face x, y in [0.2, 0.8], each of its curves an arc on two patches.
  const int32_t para = m_.surface(kov::fx::patchwork_record(2, 2, kov::fx::paraboloid_patches(2)));
  std::vector<double> lengths(32, 0.0);
  for (int k = 0; k < 4; ++k)
    for (int w = 4; w <= 7; ++w) lengths[static_cast<std::size_t>(8 * k + w)] = 0.6;
  const int32_t kind = 45, length = 32, zero = 0;
  int32_t address = 0, status = 0;
  ajodes(&para, &kind, &length, lengths.data(), &zero, &address, &status);
  auto curve = [&](std::initializer_list<kov::fx::FaceArc> arcs) {
    return m_.face_curve(para, kov::fx::face_curve_record(arcs), kov::fx::range_record(1, 0.0, int(arcs.size()), 1.0));
  };
  const int32_t face = kov::fx::curve_face(
      m_,
      {curve({{1, 1, {0.4, 0.6}, {0.4, 0}}, {2, 1, {0, 0.6}, {0.4, 0}}}),
       curve({{2, 1, {0.6, 0}, {0.4, 0.6}}, {2, 2, {0.6, 0}, {0, 0.6}}}),
       curve({{2, 2, {0.6, -0.6}, {0.6, 0}}, {1, 2, {1, -0.6}, {0.6, 0}}}),
       curve({{1, 2, {0.4, 0}, {0.6, -0.6}}, {1, 1, {0.4, 0}, {1, -0.6}}})},
      {1, 1, 1, 1});
  int32_t st = 0;
  yszyui(&st);
  const int32_t id = m_.id(face), row2 = 0, normals = 1;
  const double sag = 0.001, step = 0.1;
  int32_t structure = 0;
  ASSERT_EQ(yszbcv(&id, &row2, &sag, &step, &sag, &step, &normals, &structure, &status), 0);
  using namespace kov::mesh;
  const auto rows = kov::test::rows_of(structure);
  auto row = [&](int r) { return rows[static_cast<std::size_t>(r - 1)]; };
  const auto v = kov::test::table_of<std::array<double, 3>>(row(kVertexTable));
  const auto n = kov::test::table_of<std::array<double, 3>>(row(kNormalTable));
  const auto b = kov::test::table_of<std::array<int32_t, 3>>(row(kBarTable));
  for (int32_t k = 0; k < row(kVertices); ++k) {
    const auto& p = v[static_cast<std::size_t>(k)];
    EXPECT_NEAR(p[2], p[0] * p[0] + p[1] * p[1], 1e-12) << k + 1;
    EXPECT_GE(p[0], 0.2 - 1e-9);
    EXPECT_LE(p[0], 0.8 + 1e-9);
    EXPECT_GE(p[1], 0.2 - 1e-9);
    EXPECT_LE(p[1], 0.8 + 1e-9);
    // The unit normal along (-2x, -2y, 1).
    const double len = std::sqrt(4 * p[0] * p[0] + 4 * p[1] * p[1] + 1);
    EXPECT_NEAR(n[static_cast<std::size_t>(k)][2], 1.0 / len, 1e-9) << k + 1;
  }
  for (int32_t k = 0; k < row(kBars); ++k) {
    const auto& p = v[static_cast<std::size_t>(b[static_cast<std::size_t>(k)][0] - 1)];
    const auto& q = v[static_cast<std::size_t>(b[static_cast<std::size_t>(k)][1] - 1)];
    const double x = 0.5 * (p[0] + q[0]), y = 0.5 * (p[1] + q[1]), z = 0.5 * (p[2] + q[2]);
    EXPECT_LE(z - (x * x + y * y), 1.5 * sag) << "bar " << k + 1;
    EXPECT_LE(std::hypot(q[0] - p[0], q[1] - p[1]), step + 1e-9) << "bar " << k + 1;
  }
  double total = 0.0;
  for (double a : cell_areas(structure)) total += a;
  EXPECT_NEAR(total, 0.36, 1e-9);
  yszend(&structure, &status);
  yszyuf(&st);
  EXPECT_TRUE(verify().empty());
}

TEST_F(FaceMesher, AStoredFaceMeshRecordIsReadInsteadAndADamagedOneIsRefused) {
  const int32_t face = polygon_face({{0.25, 0.25}, {0.75, 0.25}, {0.75, 0.75}, {0.25, 0.75}});
  int32_t status = 0;
  ft::run_face_mesher(m_.id(face), 0.25, 0.5, &status);
  ASSERT_EQ(status, 0);
  int32_t units = 0;
  const double* packed = ft::face_record(&units);
  const std::vector<double> good(packed, packed + units);
  ft::empty_tables();
  // The stored record names the sag and step it was made with: a structure
  // written from it carries them, whatever the writer was asked.
  struct Case {
    const char* what;
    std::vector<double> record;
    int32_t step;  // of the refusal, 0 when read
  };
  std::vector<double> short_cells = good;
  const std::size_t cells_at = static_cast<std::size_t>(kov::load<int32_t>(good.data(), 20));
  int32_t too_long = units * 4;
  std::memcpy(&short_cells[cells_at], &too_long, 4);
  // The grid part's patch range (four halves: I-min, I-max, J-min, J-max)
  // said to reach a patch the one-patch surface does not have; the first
  // vertex on a first-family line put on patch 0 of the second parameter.
  std::vector<double> wide_range = good, off_patch = good;
  const std::size_t grid_at = static_cast<std::size_t>(kov::load<int32_t>(good.data(), 8));
  const int16_t two = 2;
  std::memcpy(reinterpret_cast<unsigned char*>(&wide_range[grid_at]) + 2, &two, sizeof two);
  const std::size_t verts_at = static_cast<std::size_t>(kov::load<int32_t>(good.data(), 12));
  ASSERT_GE(kov::load<int32_t>(&good[verts_at], 4), 1) << "the record has vertices on first-family lines";
  const int32_t no_patch = 0;
  std::memcpy(reinterpret_cast<unsigned char*>(&off_patch[verts_at + 2]) + 4, &no_patch, sizeof no_patch);
  const Case cases[] = {
      {"the stored record", good, 0},
      {"a record cut after its header", std::vector<double>(good.begin(), good.begin() + 3), 11},
      {"a cell part longer than the record", short_cells, 13},
      {"a patch range past the surface's patches", wide_range, 11},
      {"a vertex on a patch outside the face's range", off_patch, 12},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case on an empty model of its own: the patch and the face again.
    const Model fresh;
    SetUp();
    const int32_t f = polygon_face({{0.25, 0.25}, {0.75, 0.25}, {0.75, 0.75}, {0.25, 0.75}});
    const int32_t kind = 171, length = static_cast<int32_t>(c.record.size()), zero = 0;
    int32_t address = 0;
    ASSERT_EQ(ajodes(&f, &kind, &length, c.record.data(), &zero, &address, &status), 0);
    int32_t st = 0;
    yszyui(&st);
    const int32_t id = m_.id(f), row2 = 0, normals = 0;
    const double sag = 0.2, step = 0.4;
    int32_t structure = 0;
    kov::test::traces().clear();
    const int32_t r = yszbcv(&id, &row2, &sag, &step, &sag, &step, &normals, &structure, &status);
    if (c.step == 0) {
      ASSERT_EQ(r, 0);
      const auto rows = kov::test::rows_of(structure);
      double reals[2];
      std::memcpy(reals, &rows[kov::mesh::kReals - 1], sizeof reals);
      EXPECT_EQ(reals[0], 0.25);
      EXPECT_EQ(reals[1], 0.5);
      double total = 0.0;
      for (double a : cell_areas(structure)) total += a;
      EXPECT_NEAR(total, 3.0, 1e-9);
      yszend(&structure, &status);
    } else {
      // Refused with 4777 by the structure step (the face pipeline fails at
      // its step 2); what the writer then makes of the face by its fallback
      // is not read from the record.
      EXPECT_TRUE(kov::test::traced(2, "YSZNEW;")) << kov::test::trace_dump();
      if (r == 0) yszend(&structure, &status);
      bool refused = false;
      for (const auto& t : kov::test::traces()) refused = refused || t.first == 4777 + 1000 * c.step;
      EXPECT_TRUE(refused) << kov::test::trace_dump();
    }
    ft::empty_tables();
    yszyuf(&st);
  }
}

// The contour part of a stored record lists its items loop after loop,
// each with the bars the cells use; an entry that breaks this fails the
// structure's contours (step 8) instead of being passed over.
TEST_F(FaceMesher, ItemEntriesOfTheContourPartThatNameNoUsedBarOrNoItemFailTheContours) {
  const int32_t face = polygon_face({{0.25, 0.25}, {0.75, 0.25}, {0.75, 0.75}, {0.25, 0.75}});
  int32_t status = 0;
  ft::run_face_mesher(m_.id(face), 0.25, 0.5, &status);
  ASSERT_EQ(status, 0);
  int32_t units = 0;
  const double* packed = ft::face_record(&units);
  const std::vector<double> good(packed, packed + units);
  ft::empty_tables();
  // Word k (from 1) of unit u (from 0) of a record.
  auto word = [](std::vector<double>& r, int32_t u, int k) -> int32_t* {
    return reinterpret_cast<int32_t*>(&r[static_cast<std::size_t>(u)]) + (k - 1);
  };
  std::vector<double> base = good;
  const int32_t oc = *word(base, 2, 1), first = oc + 2;
  const int32_t item = *word(base, first, 1), bars = *word(base, first, 2);
  ASSERT_GE(bars, 2) << "the first item is cut into several bars";
  struct Case {
    const char* what;
    std::vector<double> record;
    int32_t status;  // 0: read
  };
  // The first entry split into one of no bar and one of the others, the
  // units of the part unchanged: its first bar is given up to the header.
  std::vector<double> empty_entry = base;
  *word(empty_entry, first, 2) = 0;
  *word(empty_entry, first + 1, 1) = item;
  *word(empty_entry, first + 1, 2) = bars - 1;
  *word(empty_entry, oc + 1, 2) -= 1;
  // The first entry said to be an item past the face's four.
  std::vector<double> no_item = base;
  *word(no_item, first, 1) = 9;
  const Case cases[] = {
      {"the stored record", base, 0},
      {"an item entry of no bar", empty_entry, 23},
      {"an item entry past the face's items", no_item, 27},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const Model fresh;
    SetUp();
    const int32_t f = polygon_face({{0.25, 0.25}, {0.75, 0.25}, {0.75, 0.75}, {0.25, 0.75}});
    const int32_t kind = 171, length = static_cast<int32_t>(c.record.size()), zero = 0;
    int32_t address = 0;
    ASSERT_EQ(ajodes(&f, &kind, &length, c.record.data(), &zero, &address, &status), 0);
    int32_t st = 0;
    yszyui(&st);
    const int32_t id = m_.id(f), row2 = 0, normals = 0;
    const double sag = 0.25, step = 0.5;
    int32_t structure = 0;
    kov::test::traces().clear();
    const int32_t r = yszbcv(&id, &row2, &sag, &step, &sag, &step, &normals, &structure, &status);
    bool traced = false;
    for (const auto& t : kov::test::traces()) traced = traced || t.first == c.status + 1000 * 8;
    if (c.status == 0) {
      EXPECT_EQ(r, 0);
      EXPECT_EQ(status, 0);
      EXPECT_FALSE(kov::test::traced(2, "YSZNEW;")) << kov::test::trace_dump();
    } else {
      // The face's structure step fails on the contours; the pipeline
      // reports its step 2.
      EXPECT_TRUE(traced) << kov::test::trace_dump();
      EXPECT_TRUE(kov::test::traced(2, "YSZNEW;")) << kov::test::trace_dump();
    }
    if (r == 0) yszend(&structure, &st);
    ft::empty_tables();
    yszyuf(&st);
  }
}

// The loops of a face follow one another in the contour part: an entry of
// the second loop before any of the first fails the contours.
TEST_F(FaceMesher, AnItemEntryOfTheSecondLoopBeforeTheFirstLoopFailsTheContours) {
  auto segment = [&](double u0, double v0, double u1, double v1) {
    return m_.face_curve(surface_, kov::fx::face_curve_record({{1, 1, {u0, u1 - u0}, {v0, v1 - v0}}}),
                         kov::fx::range_record(1, 0.0, 1, 1.0));
  };
  // The rectangle [0.1, 0.9]^2 less [0.35, 0.65]^2 given clockwise.
  auto holed_face = [&]() {
    const double a = 0.1, e = 0.9, l = 0.35, h = 0.65;
    const std::vector<int32_t> edges = {segment(a, a, e, a), segment(e, a, e, e), segment(e, e, a, e), segment(a, e, a, a),
                                        segment(l, l, l, h), segment(l, h, h, h), segment(h, h, h, l), segment(h, l, l, l)};
    const std::vector<double> words = kov::fx::words32({2 | (4 << 16), 4 | (1 << 16), 0 | (1 << 16), 1 | (1 << 16),
                                                        1 | (1 << 16), 1 | (1 << 16), 1 | (1 << 16), 0});
    const int32_t f = m_.tree(6, 0,
                              {{edges[0], 61}, {edges[1], 61}, {edges[2], 61}, {edges[3], 61}, {edges[4], 61},
                               {edges[5], 61}, {edges[6], 61}, {edges[7], 61}},
                              {{2, words}});
    EXPECT_TRUE(kov::cdb::set_support(f, surface_));
    return f;
  };
  int32_t status = 0;
  ft::run_face_mesher(m_.id(holed_face()), 0.25, 0.5, &status);
  ASSERT_EQ(status, 0);
  int32_t units = 0;
  const double* packed = ft::face_record(&units);
  std::vector<double> record(packed, packed + units);
  ft::empty_tables();
  auto word = [&](int32_t u, int k) -> int32_t* {
    return reinterpret_cast<int32_t*>(&record[static_cast<std::size_t>(u)]) + (k - 1);
  };
  const int32_t first = *word(2, 1) + 2;
  ASSERT_LE(*word(first, 1), 4) << "the first entry is an item of the outer loop";
  for (const int32_t item : {*word(first, 1), 5}) {
    SCOPED_TRACE(item);
    *word(first, 1) = item;
    const Model fresh;
    SetUp();
    const int32_t f = holed_face();
    const int32_t kind = 171, length = static_cast<int32_t>(record.size()), zero = 0;
    int32_t address = 0;
    ASSERT_EQ(ajodes(&f, &kind, &length, record.data(), &zero, &address, &status), 0);
    int32_t st = 0;
    yszyui(&st);
    const int32_t id = m_.id(f), row2 = 0, normals = 0;
    const double sag = 0.25, step = 0.5;
    int32_t structure = 0;
    kov::test::traces().clear();
    const int32_t r = yszbcv(&id, &row2, &sag, &step, &sag, &step, &normals, &structure, &status);
    bool refused = false;
    for (const auto& t : kov::test::traces()) refused = refused || t.first == 23 + 1000 * 8;
    EXPECT_EQ(refused, item == 5) << kov::test::trace_dump();
    if (item != 5) {
      EXPECT_EQ(r, 0);
      const auto rows = kov::test::rows_of(structure);
      const auto contours = kov::test::table_of<int32_t>(rows[kov::mesh::kContourTable - 1]);
      EXPECT_EQ(contours[1], 2) << "two loop records";
    }
    if (r == 0) yszend(&structure, &st);
    ft::empty_tables();
    yszyuf(&st);
  }
}

TEST_F(FaceMesher, AHeapThatRunsOutInTheFaceStepsAnswers36AtTheStepOfTheTableItRefused) {
  // The face mesher run with the heap refusing each of its requests in
  // turn. A refusal inside the packing of the face mesh record answers 36
  // with the packer's step (1 the grid part, 2 the vertex part, 3 the
  // contour part, 4 the cell part's packer failed, 5 the record), and the
  // cell part's own packer reports its step (1 its scratch lists, 2 the
  // part); a refused crossing list of the contour cut answers 36 at its
  // step 8 (1000 x step + status); no exception leaves them. Refusals met
  // in the face's other steps are not this test's subject.
  const int32_t face = polygon_face({{0.25, 0.25}, {0.75, 0.25}, {0.75, 0.75}, {0.25, 0.75}});
  int32_t status = -1;
  kov::testing::heap_fails_after(-1);
  ASSERT_EQ(ft::run_face_mesher(m_.id(face), 0.25, 0.5, &status), 0);
  const long served = kov::testing::heap_fails_after(-1);
  ft::empty_tables();
  std::set<int32_t> packer, cells;
  bool crossings = false;
  for (long k = 0; k < served; ++k) {
    SCOPED_TRACE(k);
    kov::test::traces().clear();
    status = -1;
    bool thrown = false;
    kov::testing::heap_fails_after(k);
    try {
      ft::run_face_mesher(m_.id(face), 0.25, 0.5, &status);
    } catch (const std::bad_alloc&) {
      thrown = true;
    }
    kov::testing::heap_fails_after(-1);
    ft::empty_tables();
    for (const auto& [code, name] : kov::test::traces()) {
      if (name == "YSZFS1  ") packer.insert(code);
      if (name == "YSZFS2  ") cells.insert(code);
      if (name == "YSZFA7;" && code == 8036) crossings = true;
      if (name == "YSZFS1  " || name == "YSZFS2  " || name == "YSZFA7;") {
        EXPECT_FALSE(thrown);
        EXPECT_EQ(status, 36);
      }
    }
  }
  EXPECT_EQ(packer, (std::set<int32_t>{1, 2, 3, 4, 5}));
  EXPECT_TRUE(cells.count(1)) << kov::test::trace_dump();
  EXPECT_TRUE(crossings);
}

TEST_F(FaceMesher, AFaceMeshedAfterOneTheHeapRanOutOnIsMeshedAsAlone) {
  // The structure writer run on a face with the heap refusing each of its
  // requests in turn, then once more with the heap let through: whatever
  // the refused run left, the next one starts on empty face tables and
  // gives the structure of the face meshed alone. The refused runs keep
  // neither a work table (the boundary scratch of a face of more than 50
  // items among them) nor a structure.
  std::vector<std::array<double, 2>> ring;
  for (int k = 0; k < 51; ++k) {
    const double a = 2.0 * 3.14159265358979323846 * k / 51;
    ring.push_back({0.5 + 0.3 * std::cos(a), 0.5 + 0.3 * std::sin(a)});
  }
  struct Case {
    const char* what;
    int32_t face;
  };
  const Case cases[] = {{"a square of four items", polygon_face({{0.25, 0.25}, {0.75, 0.25}, {0.75, 0.75}, {0.25, 0.75}})},
                        {"a ring of 51 items", polygon_face(ring)}};
  int32_t st = 0;
  yszyui(&st);
  const int32_t row2 = 0, normals = 0;
  const double sag = 0.25, step = 0.5;
  using namespace kov::mesh;
  // The counts and the vertices of a structure.
  auto summary = [](int32_t structure) {
    const auto rows = kov::test::rows_of(structure);
    std::vector<double> out;
    for (int r : {kVertices, kCells, kBars, kBarsNumbered, kBlocks, kContours}) out.push_back(rows[r - 1]);
    for (const auto& v : kov::test::table_of<std::array<double, 3>>(rows[kVertexTable - 1]))
      out.insert(out.end(), v.begin(), v.end());
    return out;
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const int32_t id = m_.id(c.face);
    int32_t structure = 0, status = -1;
    kov::testing::heap_fails_after(-1);
    ASSERT_EQ(yszbcv(&id, &row2, &sag, &step, &sag, &step, &normals, &structure, &status), 0) << status;
    const long served = kov::testing::heap_fails_after(-1);
    const std::vector<double> alone = summary(structure);
    yszend(&structure, &st);
    const int32_t before = kov::test::work_tables();
    for (long k = 0; k < served; ++k) {
      SCOPED_TRACE(k);
      structure = 0, status = -1;
      kov::testing::heap_fails_after(k);
      const int32_t r = yszbcv(&id, &row2, &sag, &step, &sag, &step, &normals, &structure, &status);
      kov::testing::heap_fails_after(-1);
      if (r != 0) {
        EXPECT_EQ(structure, 0);
      } else {
        yszend(&structure, &st);
      }
      EXPECT_EQ(kov::test::work_tables(), before);
      structure = 0;
      ASSERT_EQ(yszbcv(&id, &row2, &sag, &step, &sag, &step, &normals, &structure, &status), 0) << status;
      EXPECT_EQ(summary(structure), alone);
      yszend(&structure, &st);
    }
  }
  yszyuf(&st);
}

TEST_F(FaceMesher, AFaceOfManyItemsTakesItsBoundaryScratchAndGivesItBack) {
  // 51 items need 153 words of boundary scratch, past the 150 kept in
  // static room: a work table, given back after each face; the face tables
  // themselves stay from face to face.
  for (const int n : {50, 51}) {
    SCOPED_TRACE(n);
    std::vector<std::array<double, 2>> p;
    for (int k = 0; k < n; ++k) {
      const double a = 2.0 * 3.14159265358979323846 * k / n;
      p.push_back({0.5 + 0.3 * std::cos(a), 0.5 + 0.3 * std::sin(a)});
    }
    const int32_t face = polygon_face(p);
    int32_t status = 0, before = 0;
    for (int run = 0; run < 3; ++run) {
      ft::run_face_mesher(m_.id(face), 0.25, 0.5, &status);
      EXPECT_EQ(status, 0);
      EXPECT_EQ(ft::count(ft::kItems), n);
      ft::empty_tables();
      if (run == 1) before = kov::test::work_tables();
      if (run == 2) {
        EXPECT_EQ(kov::test::work_tables(), before);
      }
    }
  }
  EXPECT_TRUE(verify().empty());
}

TEST_F(FaceMesher, AFaceOnAPlaneOrWithoutItsRecordIsRefused) {
  const int32_t plane = m_.plane({0, 0, 0}, {1, 0, 0}, {0, 1, 0});
  const int32_t on_plane = m_.element(6, 0, {{2, kov::fx::words32({1 | (1 << 16), 0})}});
  ASSERT_TRUE(kov::cdb::set_support(on_plane, plane));
  int32_t status = 0;
  ft::run_face_mesher(m_.id(on_plane), 0.25, 0.0, &status);
  EXPECT_EQ(status, 27);
  EXPECT_EQ(ft::count(ft::kItems), 0);
  ft::run_face_mesher(99999, 0.25, 0.0, &status);
  EXPECT_EQ(status, 27);
}

}  // namespace

namespace {

TEST_F(FaceMesher, AnEdgeWhoseSupportIsNoPatchworkFailsTheContoursAtItsArcCount) {
  // One edge of the rectangle drawn on a line instead of the face's
  // patchwork: its arcs cannot be counted along the surface, which the
  // arc count reports as "YSZAR1;" with its step 1 (status 2), and the
  // contours at their step 5.
  const int32_t face = polygon_face({{0.25, 0.25}, {0.75, 0.25}, {0.75, 0.75}, {0.25, 0.75}});
  std::vector<int32_t> sons(4, 0);
  int32_t n = 4;
  ASSERT_EQ(lectp1(&face, &n, sons.data()), 0);
  const int32_t line = m_.line({0, 0, 0}, {1, 0, 0}, 0, 1);
  ASSERT_TRUE(kov::cdb::set_support(sons[1], line));
  const double values[2] = {0.2, 0.4};
  int32_t header = -1, status = 0;
  kov::test::traces().clear();
  EXPECT_EQ(ft::face_contours(m_.id(face), values, &header, &status), 1);
  EXPECT_EQ(status, 2);
  EXPECT_EQ(header, 0);
  EXPECT_TRUE(kov::test::traced(1, "YSZAR1;")) << kov::test::trace_dump();
  EXPECT_TRUE(kov::test::traced(5002, "ICOD =           5( YSZCON  );")) << kov::test::trace_dump();
}

TEST_F(FaceMesher, TheFallbackReportsRefusedNormalsOnceInItsShortForm) {
  // A stored face mesh record cut after its header fails the face
  // pipeline with 4777, so the writer meshes the face by its fallback; the
  // normals it then asks for are refused (the test's seam answers 36): the
  // fallback fails at its step 19, reported once as "YSZFCR;" with the
  // step, and the writer at its step 7.
  const int32_t face = polygon_face({{0.25, 0.25}, {0.75, 0.25}, {0.75, 0.75}, {0.25, 0.75}});
  int32_t status = 0;
  ft::run_face_mesher(m_.id(face), 0.25, 0.5, &status);
  ASSERT_EQ(status, 0);
  int32_t units = 0;
  const double* packed = ft::face_record(&units);
  std::vector<double> cut(packed, packed + 3);
  ft::empty_tables();
  const int32_t kind = 171, length = static_cast<int32_t>(cut.size()), zero = 0;
  int32_t address = 0;
  ASSERT_EQ(ajodes(&face, &kind, &length, cut.data(), &zero, &address, &status), 0);
  int32_t st = 0;
  yszyui(&st);
  const int32_t id = m_.id(face), row2 = 0, normals = 1;
  const double sag = 0.2, step = 0.4;
  int32_t structure = -1;
  kov::test::traces().clear();
  ft::refuse_normals_once(36);
  EXPECT_EQ(yszbcv(&id, &row2, &sag, &step, &sag, &step, &normals, &structure, &status), 1);
  ft::refuse_normals_once(0);
  EXPECT_EQ(status, 36);
  EXPECT_EQ(structure, 0);
  std::vector<std::pair<int32_t, std::string>> fallback;
  for (const auto& t : kov::test::traces())
    if (t.second.find("YSZFCR") != std::string::npos) fallback.push_back(t);
  const std::vector<std::pair<int32_t, std::string>> expected = {{19, "YSZFCR;"}};
  EXPECT_EQ(fallback, expected) << kov::test::trace_dump();
  EXPECT_TRUE(kov::test::traced(7, "YSZBCV  ")) << kov::test::trace_dump();
  ft::empty_tables();
  yszyuf(&st);
}

TEST(FaceMesherSphere, TheContoursOfAFaceOfTheSphereLieOnItAndCloseLoopByLoop) {
  // The discontinuity contour of the fixture sphere's first face (radius
  // 2): one record whose loops hold one piece an edge of the face, each
  // piece's vertices on the sphere with the edge's place as their support
  // number; bar i joins vertices i and i + 1 except that each loop's last
  // bar closes on the loop's first vertex.
  Model m;
  m.tolerance_set({1e-6, 1e-6, 1.0e6, 1.0e-12, 0.0, 1.0});
  const kov::fx::Solid sphere = kov::fx::meshing_sphere(m, 2.0, 13);
  const double values[2] = {0.01, 0.5};
  int32_t header = 0, status = -1;
  ASSERT_EQ(ft::face_contours(m.id(sphere.faces[0]), values, &header, &status), 0) << status;
  const auto h = kov::test::table_of<int32_t>(header);
  EXPECT_EQ(h[0], m.id(sphere.faces[0]));
  EXPECT_EQ(h[3], 1);
  const int32_t npt = h[1], nbar = h[2];
  EXPECT_EQ(npt, nbar);
  const auto xyz = kov::test::table_of<std::array<double, 3>>(h[4]);
  const auto uv = kov::test::table_of<std::array<int32_t, 6>>(h[5]);
  const auto bars = kov::test::table_of<std::array<int32_t, 3>>(h[6]);
  const auto c = kov::test::table_of<int32_t>(h[7]);
  EXPECT_EQ(c[2], npt);
  EXPECT_EQ(c[3], nbar);
  EXPECT_EQ(c[4], 6);
  EXPECT_EQ(c[5], 1);
  std::set<int32_t> edges;
  int32_t listed = 0, position = 0;
  for (int32_t l = 0, la = 6; l < c[1]; ++l) {
    const int32_t* loop = &c[2 * static_cast<std::size_t>(la)];
    const int32_t loop_first = listed + 1;
    for (int32_t k = 0, pa = la + 5; k < loop[1]; ++k) {
      SCOPED_TRACE(::testing::Message() << "loop " << l << " piece " << k);
      const int32_t* piece = &c[2 * static_cast<std::size_t>(pa)];
      EXPECT_TRUE(edges.insert(piece[3]).second);
      ++position;
      EXPECT_GE(piece[10], 1);
      // Its length as laid: the merge of close points takes bars from the
      // list but leaves the length.
      EXPECT_GE(piece[0], 5 + (piece[10] + 2) / 2);
      for (int32_t q = 1; q <= piece[10]; ++q) {
        const int32_t b = piece[10 + q];
        ASSERT_EQ(b, listed + q);
        const auto& bar = bars[static_cast<std::size_t>(b - 1)];
        EXPECT_EQ(bar[0], b);
        const bool closes = k == loop[1] - 1 && q == piece[10];
        EXPECT_EQ(bar[1], closes ? loop_first : b + 1);
        EXPECT_EQ(std::abs(uv[static_cast<std::size_t>(b - 1)][5]), position);
        const auto& x = xyz[static_cast<std::size_t>(b - 1)];
        EXPECT_NEAR(std::sqrt(x[0] * x[0] + x[1] * x[1] + x[2] * x[2]), 2.0, 1e-6);
      }
      listed += piece[10];
      pa += piece[0];
    }
    la += loop[0];
  }
  EXPECT_EQ(listed, nbar);
  int32_t st = 0;
  for (int w = 4; w < 8; ++w) {
    int32_t t = h[static_cast<std::size_t>(w)];
    yutend(&t, &st);
  }
  yutend(&header, &st);
  EXPECT_TRUE(kov::fx::verify().empty());
}

TEST(FaceMesherSphere, ATrimmedFaceOfTheSphereIsMeshedOnTheSphereAlongItsTrimmingCurves) {
  // The face of the fixture sphere (radius 2) between longitudes 45 and 135
  // degrees and latitudes -45 and 45: four curves on its patches, each an
  // arc on each of the two patches it crosses.
  Model m;
  m.tolerance_set({1e-6, 1e-6, 1.0e6, 1.0e-12, 0.0, 1.0});
  const kov::fx::Solid sphere = kov::fx::meshing_sphere(m, 2.0, 13);
  const int32_t side = sphere.surfaces[0];
  auto curve = [&](std::initializer_list<kov::fx::FaceArc> arcs) {
    return m.face_curve(side, kov::fx::face_curve_record(arcs), kov::fx::range_record(1, 0.0, int(arcs.size()), 1.0));
  };
  const int32_t face = kov::fx::curve_face(
      m,
      {curve({{1, 1, {0.5, 0.5}, {0.5, 0}}, {2, 1, {0, 0.5}, {0.5, 0}}}),
       curve({{2, 1, {0.5, 0}, {0.5, 0.5}}, {2, 2, {0.5, 0}, {0, 0.5}}}),
       curve({{2, 2, {0.5, -0.5}, {0.5, 0}}, {1, 2, {1, -0.5}, {0.5, 0}}}),
       curve({{1, 2, {0.5, 0}, {0.5, -0.5}}, {1, 1, {0.5, 0}, {1, -0.5}}})},
      {1, 1, 1, 1});
  int32_t st = 0;
  yszyui(&st);
  const int32_t id = m.id(face), row2 = 0, normals = 1;
  const double sag = 0.01, step = 0.5;
  int32_t structure = 0, status = -1;
  ASSERT_EQ(yszbcv(&id, &row2, &sag, &step, &sag, &step, &normals, &structure, &status), 0);
  EXPECT_EQ(status, 0);
  using namespace kov::mesh;
  const auto rows = kov::test::rows_of(structure);
  auto row = [&](int r) { return rows[static_cast<std::size_t>(r - 1)]; };
  const auto v = kov::test::table_of<std::array<double, 3>>(row(kVertexTable));
  const auto n = kov::test::table_of<std::array<double, 3>>(row(kNormalTable));
  const auto b = kov::test::table_of<std::array<int32_t, 3>>(row(kBarTable));
  EXPECT_GT(row(kCells), 8);
  const double s45 = std::sqrt(0.5);
  for (int32_t k = 0; k < row(kVertices); ++k) {
    const auto& p = v[static_cast<std::size_t>(k)];
    const double r = std::sqrt(p[0] * p[0] + p[1] * p[1] + p[2] * p[2]);
    EXPECT_NEAR(r, 2.0, 1e-6) << "vertex " << k + 1 << " on the sphere";
    // Inside the trimmed region, its normal the radial direction.
    EXPECT_LE(std::fabs(p[2]), 2.0 * s45 + 1e-6) << k + 1;
    EXPECT_GE(p[1], std::fabs(p[0]) - 1e-6) << k + 1;
    for (int c = 0; c < 3; ++c) EXPECT_NEAR(std::fabs(n[static_cast<std::size_t>(k)][c]), std::fabs(p[c] / r), 1e-6);
  }
  int contour = 0;
  for (int32_t k = 0; k < row(kBars); ++k) {
    const auto& e = b[static_cast<std::size_t>(k)];
    const auto& p = v[static_cast<std::size_t>(e[0] - 1)];
    const auto& q = v[static_cast<std::size_t>(e[1] - 1)];
    // Every bar's midpoint within the sag of the sphere.
    double mid[3], r = 0.0;
    for (int c = 0; c < 3; ++c) mid[c] = 0.5 * (p[c] + q[c]), r += mid[c] * mid[c];
    EXPECT_LE(2.0 - std::sqrt(r), sag + 1e-6) << "bar " << k + 1;
    if (e[2] != 0) continue;
    // A contour bar runs along a trimming curve: both ends on the same
    // parallel at 45 degrees or on the same meridian at 45 or 135 degrees.
    ++contour;
    auto on = [&](const std::array<double, 3>& x, int which) {
      switch (which) {
        case 0: return std::fabs(x[2] - 2.0 * s45) < 1e-6;
        case 1: return std::fabs(x[2] + 2.0 * s45) < 1e-6;
        case 2: return std::fabs(x[0] - x[1]) < 1e-6;
        default: return std::fabs(x[0] + x[1]) < 1e-6;
      }
    };
    bool along = false;
    for (int which = 0; which < 4; ++which) along = along || (on(p, which) && on(q, which));
    EXPECT_TRUE(along) << "contour bar " << k + 1;
  }
  EXPECT_GT(contour, 8);
  yszend(&structure, &status);
  yszyuf(&st);
  EXPECT_TRUE(verify().empty());
}

}  // namespace

namespace {

TEST(SplitBars, AbsoluteParametersGoToTheLowerCellOnAnInnerBorder) {
  struct Case {
    double u, v;
    int32_t i, j;
    double lu, lv;
  };
  for (const Case& c : {Case{3.0, 2.5, 2, 2, 1.0, 0.5}, Case{1.0, 1.0, 1, 1, 0.0, 0.0}, Case{2.25, 1.0, 2, 1, 0.25, 0.0},
                        Case{4.5, 3.75, 4, 3, 0.5, 0.75}}) {
    SCOPED_TRACE(testing::Message() << "(" << c.u << ", " << c.v << ")");
    const double uv[2] = {c.u, c.v};
    int32_t cell[2] = {};
    double local[2] = {};
    ft::cell_of(uv, cell, local);
    EXPECT_EQ(cell[0], c.i);
    EXPECT_EQ(cell[1], c.j);
    EXPECT_DOUBLE_EQ(local[0], c.lu);
    EXPECT_DOUBLE_EQ(local[1], c.lv);
  }
}

// The rows of a structured bar table.
std::vector<int32_t> bar_rows(int32_t table, int32_t count) {
  const auto rows = kov::test::table_of<int32_t>(table);
  return std::vector<int32_t>(rows.begin(), rows.begin() + 3 * count);
}

TEST(SplitBars, ASplitBarLeadsThroughItsTreeToItsLeavesInRunningOrder) {
  Model m;
  // One bar from vertex 1 to 2, attribute 5, in a table of room for 4.
  int32_t table = 0, status = 0, count = 1, splits = 0;
  const int32_t twelve = 12, four = 4, first = 1, one = 1;
  ASSERT_EQ(yutini(&twelve, &four, &table, &status), 0);
  const int32_t bar1[3] = {1, 2, 5};
  ASSERT_EQ(yutwri(&table, &first, &one, bar1, &status), 0);
  // Split at vertex 3: bars 2 (1 to 3) and 3 (3 to 2) take its attribute.
  EXPECT_EQ(ft::split_bar(&table, 1, 3, &count, &splits, &status), 0);
  EXPECT_EQ(count, 3);
  EXPECT_EQ(splits, 1);
  EXPECT_EQ(bar_rows(table, 3), (std::vector<int32_t>{1, 2, -2, 1, 3, 5, 3, 2, 5}));
  // A split bar is not split again; a split at a bar's own end does nothing.
  EXPECT_EQ(ft::split_bar(&table, 1, 4, &count, &splits, &status), 1);
  EXPECT_EQ(status, 4777);
  EXPECT_EQ(ft::split_bar(&table, 2, 1, &count, &splits, &status), 0);
  EXPECT_EQ(count, 3);
  EXPECT_EQ(splits, 1);
  // Part 3 split at vertex 4: the table grows past its room; the leaves of
  // bar 1 come out as 2, 4, 5 (m, p, p + 1).
  EXPECT_EQ(ft::split_bar(&table, 3, 4, &count, &splits, &status), 0);
  EXPECT_EQ(count, 5);
  std::vector<int32_t> rows = bar_rows(table, 5);
  EXPECT_EQ(std::vector<int32_t>(rows.begin() + 6, rows.end()), (std::vector<int32_t>{3, 2, -4, 3, 4, 5, 4, 2, 5}));
  int32_t leaves[8] = {};
  EXPECT_EQ(ft::split_leaves(rows.data(), 1, leaves, 8, &status), 3);
  EXPECT_EQ((std::vector<int32_t>(leaves, leaves + 3)), (std::vector<int32_t>{2, 4, 5}));
  // A bar not split is its own leaf.
  EXPECT_EQ(ft::split_leaves(rows.data(), 2, leaves, 8, &status), 1);
  EXPECT_EQ(leaves[0], 2);
  yutend(&table, &status);
  EXPECT_TRUE(verify().empty());
}

TEST(SplitBars, TheLeafHoldingAParameterAlongTheBarAndItsSnappedVertex) {
  Model m;
  // Vertices at absolute parameters (1, 1), (2, 1) and the split vertex
  // (1.5, 1); bar 1 from 1 to 2 split into 2 (1 to 3) and 3 (3 to 2).
  int32_t params = 0, status = 0;
  const int32_t size = 24, three = 3, first = 1;
  ASSERT_EQ(yutini(&size, &three, &params, &status), 0);
  unsigned char rows[72] = {};
  const double pu[3] = {0.0, 1.0, 0.5};
  for (int k = 0; k < 3; ++k) {
    const int16_t cell[2] = {1, 1};
    const int32_t sup = 1;
    std::memcpy(rows + 24 * k, &pu[k], 8);
    std::memcpy(rows + 24 * k + 16, cell, 4);
    std::memcpy(rows + 24 * k + 20, &sup, 4);
  }
  ASSERT_EQ(yutwri(&params, &first, &three, rows, &status), 0);
  int32_t bars[9] = {1, 2, -2, 1, 3, 0, 3, 2, 0};
  struct Case {
    int32_t start;
    double t;
    int32_t leaf, snapped;
  };
  for (const Case& c : {Case{1, 0.5, 2, 3}, Case{1, 0.75, 3, 0}, Case{1, 0.25, 2, 0}, Case{2, 1e-16, 2, 1},
                        Case{1, 1.0, 3, 2}}) {
    SCOPED_TRACE(testing::Message() << "t = " << c.t);
    int32_t leaf = 0, snapped = -1;
    EXPECT_EQ(ft::leaf_at(bars, c.start, params, c.t, &leaf, &snapped, &status), 0);
    EXPECT_EQ(leaf, c.leaf);
    EXPECT_EQ(snapped, c.snapped);
  }
  yutend(&params, &status);
}

}  // namespace

namespace {

// The half side of a cylinder of radius 1 and height 2 (two patches of a
// quarter turn by one of the height), structured through the entry.
class FineFaceStructure : public ::testing::Test {
 protected:
  void SetUp() override {
    m_.tolerance_set({1e-6, 1e-6, 1.0e6, 1.0e-12, 0.0, 1.0});
    cylinder_ = kov::fx::meshing_cylinder(m_, 1.0, 2.0, 21);
    int32_t st = 0;
    yszyui(&st);
    kov::test::traces().clear();
  }
  void TearDown() override {
    int32_t st = 0;
    yszyuf(&st);
    ft::empty_tables();
  }
  int32_t structure(int32_t face, double step, int32_t* out, int32_t* status) {
    const int32_t id = m_.id(face), row2 = 0, normals = 0;
    const double sag = 0.5, v4 = std::min(step, 1e-3);
    return yszbcv(&id, &row2, &sag, &step, &sag, &v4, &normals, out, status);
  }
  Model m_;
  kov::fx::Solid cylinder_;
};

// Over a face that fills its patches the structure is the whole grid: one
// cell of four bars for each grid cell, every bar between two of the
// grid's nodes, as many bars as nodes and cells less one (a disc), every
// node on the cylinder. The nodes are inserted along the grid bars and
// linked to the bars and cells beside them on grids of some 2,600 and
// 16,000 nodes.
TEST_F(FineFaceStructure, AFaceThatFillsItsPatchesIsTheWholeGrid) {
  for (const double step : {0.05, 0.02}) {
    SCOPED_TRACE(step);
    int32_t s = 0, status = -1;
    ASSERT_EQ(structure(cylinder_.faces[2], step, &s, &status), 0) << kov::test::trace_dump();
    using namespace kov::mesh;
    const auto rows = kov::test::rows_of(s);
    auto row = [&](int r) { return rows[static_cast<std::size_t>(r - 1)]; };
    const int32_t nv = row(kVertices), nb = row(kBars), nc = row(kCells);
    EXPECT_GT(nv, 2000);
    EXPECT_EQ(nv - nb + nc, 1);
    const auto v = kov::test::table_of<std::array<double, 3>>(row(kVertexTable));
    const auto bars = kov::test::table_of<std::array<int32_t, 3>>(row(kBarTable));
    const auto c = kov::test::table_of<int32_t>(row(kCellTable));
    for (int32_t k = 0; k < nv; ++k) {
      const auto& p = v[static_cast<std::size_t>(k)];
      ASSERT_NEAR(p[0] * p[0] + p[1] * p[1], 1.0, 1e-6) << "vertex " << k + 1;
    }
    for (int32_t k = 0; k < nb; ++k) {
      const auto& b = bars[static_cast<std::size_t>(k)];
      ASSERT_TRUE(b[0] >= 1 && b[0] <= nv && b[1] >= 1 && b[1] <= nv && b[0] != b[1]) << "bar " << k + 1;
    }
    // Each cell one domain of four bars that close into a ring (the cells
    // one after the other, each ILONG units long).
    int32_t cells = 0;
    for (int32_t at = 1; cells < nc; ++cells) {
      const std::size_t w = static_cast<std::size_t>(2 * (at - 1));
      ASSERT_LT(w + 14, c.size()) << "cell " << cells + 1;
      ASSERT_EQ(c[w + 3], 1) << "cell " << cells + 1;
      ASSERT_EQ(c[w + 10], 4) << "cell " << cells + 1;
      std::multiset<int32_t> ends;
      for (int k = 0; k < 4; ++k) {
        const int32_t b = c[w + 11 + static_cast<std::size_t>(k)];
        ASSERT_TRUE(b >= 1 && b <= nb) << "cell " << cells + 1;
        for (int e = 0; e < 2; ++e) ends.insert(bars[static_cast<std::size_t>(b - 1)][static_cast<std::size_t>(e)]);
      }
      for (int32_t x : ends) ASSERT_EQ(ends.count(x), 2u) << "cell " << cells + 1 << " does not close";
      at += c[w + 1];
    }
    EXPECT_EQ(cells, nc);
    yszend(&s, &status);
  }
  EXPECT_TRUE(verify().empty());
}

// A step so fine that the face's grid could not fit in the legacy memory
// even alone (two patches of 1,000 lines by 1,000, some two million nodes
// for the half side; four times that for a half sphere) is refused with 36
// when the grid's lines are counted, before any is laid (the grid step,
// 3), not after the long work of filling the grid; the same face at a step
// whose grid fits is structured.
TEST_F(FineFaceStructure, AGridThatCannotFitIsRefusedBeforeItIsBuilt) {
  const kov::fx::Solid sphere = kov::fx::meshing_sphere(m_, 1.0, 21);
  struct Case {
    const char* what;
    int32_t face;
    double step;
  };
  const Case cases[] = {
      {"the cylinder's half at 2e-6", cylinder_.faces[2], 2e-6},
      {"the cylinder's half at 1e-4", cylinder_.faces[3], 1e-4},
      {"the sphere's half at 2e-6", sphere.faces[0], 2e-6},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    kov::test::traces().clear();
    int32_t s = -1, status = 0;
    EXPECT_EQ(structure(k.face, k.step, &s, &status), 1);
    EXPECT_EQ(status, 36);
    EXPECT_EQ(s, 0);
    EXPECT_TRUE(kov::test::traced(3, "YSZFA3  ")) << kov::test::trace_dump();
    EXPECT_FALSE(kov::test::traced(2, "YSZFT2 ;")) << "the grid was built";
    EXPECT_EQ(ft::count(ft::kVerts), 0);
    EXPECT_EQ(ft::count(ft::kBars), 0);
  }
  int32_t s = 0, status = -1;
  EXPECT_EQ(structure(cylinder_.faces[2], 0.05, &s, &status), 0) << status;
  yszend(&s, &status);
  EXPECT_TRUE(verify().empty());
}

}  // namespace
