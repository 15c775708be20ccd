// The insertion of points onto the face mesher's grid lines with the lines'
// chains kept between points gives, table word for table word, what the
// walk of each line from its head gives: on ordered chains, on chains out
// of order, cut short, looping, running into other lines' bars or through
// bars of no second point, and through the merges that move points.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "gridwalk_testing.h"
#include "kovtessellation.h"
#include "tess_fixture.h"

namespace {

using kov::tess::testing::GridFace;
using kov::tess::testing::GridResult;
using kov::tess::testing::GridStep;

// Byte offsets of the fields of a point (nine words) and of a bar (seven).
constexpr int kSIU = 0, kSIV = 2, kINI = 12, kSWU = 16, kSWV = 24, kSDU = 32, kSDV = 40, kXYZ = 48;
constexpr int kTYP = 0, kNAR = 2, kBANX = 4, kSOM1 = 16, kSOM2 = 20;

template <class T>
void put(std::vector<double>& words, size_t record, int record_words, int at, T v) {
  std::memcpy(reinterpret_cast<unsigned char*>(words.data() + record * record_words) + at, &v, sizeof v);
}

struct Point {
  int16_t iu = 1;
  double su = 0.5;
  int16_t iv = 1;
  double sv = 0.5;
  double du = 1.0, dv = 1.0;
  int16_t ini = 0;
  std::array<double, 3> xyz{};
};
struct Bar {
  int32_t next, first, second;
  int16_t type = 2, line = 1;
};

void add(GridFace& f, const Point& p) {
  const size_t k = f.points.size() / 9;
  f.points.resize(f.points.size() + 9, 0.0);
  put(f.points, k, 9, kSIU, p.iu), put(f.points, k, 9, kSIV, p.iv), put(f.points, k, 9, kINI, p.ini);
  put(f.points, k, 9, kSWU, p.su), put(f.points, k, 9, kSWV, p.sv);
  put(f.points, k, 9, kSDU, p.du), put(f.points, k, 9, kSDV, p.dv);
  for (int c = 0; c < 3; ++c) put(f.points, k, 9, kXYZ + 8 * c, p.xyz[static_cast<size_t>(c)]);
}
void add(GridFace& f, const Bar& b) {
  const size_t k = f.bars.size() / 7;
  f.bars.resize(f.bars.size() + 7, 0.0);
  put(f.bars, k, 7, kTYP, b.type), put(f.bars, k, 7, kNAR, b.line);
  put(f.bars, k, 7, kBANX, b.next), put(f.bars, k, 7, kSOM1, b.first), put(f.bars, k, 7, kSOM2, b.second);
}

bool same_words(const std::vector<double>& a, const std::vector<double>& b) {
  return a.size() == b.size() && std::memcmp(a.data(), b.data(), 8 * a.size()) == 0;
}

// Runs the steps with the chains kept, with the library's insertion walking
// from the head, and with the reference walk; every table word, status,
// point and trace agrees.
void expect_as_walk(const GridFace& face, const std::vector<GridStep>& steps, const std::string& name) {
  kov::test::tess_traces().clear();
  const GridResult walked = kov::tess::testing::run_grid_steps_walking(face, steps);
  const auto walked_traces = kov::test::tess_traces();
  for (bool kept : {true, false}) {
    kov::test::tess_traces().clear();
    const GridResult got = kov::tess::testing::run_grid_steps(face, steps, kept);
    EXPECT_EQ(got.statuses, walked.statuses) << name << " kept " << kept;
    EXPECT_EQ(got.points, walked.points) << name << " kept " << kept;
    EXPECT_TRUE(same_words(got.point_words, walked.point_words)) << name << " kept " << kept;
    EXPECT_TRUE(same_words(got.bar_words, walked.bar_words)) << name << " kept " << kept;
    EXPECT_EQ(kov::test::tess_traces(), walked_traces) << name << " kept " << kept;
  }
  EXPECT_FALSE(walked.point_words.empty()) << name;
}

class GridWalk : public kov::test::MesherTest {};

// One iso-U line (line 2 of 3) holding points 1..n at rising positions
// along it, as its chain of bars; points n+1..n+m to be put onto it.
GridFace one_line(const std::vector<double>& along, const std::vector<double>& added, double spacing = 1.0) {
  GridFace f;
  f.niu = 3, f.niv = 6;
  for (double v : along) add(f, Point{2, 0.0, static_cast<int16_t>(v), v - static_cast<int16_t>(v), spacing, spacing});
  for (double v : added)
    add(f, Point{1, 0.9999, static_cast<int16_t>(v), v - static_cast<int16_t>(v), spacing, spacing});
  const int32_t n = static_cast<int32_t>(along.size());
  for (int32_t k = 0; k <= n; ++k) add(f, Bar{k < n ? k + 2 : 0, k == 0 ? -1 : k, k < n ? k + 1 : -2});
  f.heads.assign(static_cast<size_t>(f.niu + f.niv), 0);
  f.heads[1] = 1;
  return f;
}

std::vector<GridStep> near_steps(int32_t from, int32_t to, double tol) {
  std::vector<GridStep> s;
  for (int32_t p = from; p <= to; ++p) s.push_back({true, p, 0, 0, tol});
  return s;
}

TEST_F(GridWalk, KeptChainsGiveTheWalksTablesOnLaidOutLines) {
  struct Case {
    std::string name;
    GridFace face;
    std::vector<GridStep> steps;
  };
  std::vector<Case> cases;
  std::vector<double> rising, falling, mixed;
  for (int k = 0; k < 40; ++k) rising.push_back(1.05 + 0.1 * k), falling.push_back(4.98 - 0.1 * k);
  for (int k = 0; k < 40; ++k) mixed.push_back(1.02 + 0.1 * ((k * 17) % 40));
  cases.push_back({"rising points", one_line({1.5, 2.5, 3.5}, rising), near_steps(4, 43, 1e-3)});
  cases.push_back({"falling points", one_line({1.5, 2.5, 3.5}, falling), near_steps(4, 43, 1e-3)});
  cases.push_back({"scattered points", one_line({1.5, 2.5, 3.5}, mixed), near_steps(4, 43, 1e-3)});
  // Wide tolerances: most points merge into their neighbours, moving them.
  cases.push_back({"merging points", one_line({1.5, 2.5, 3.5}, mixed, 1.0), near_steps(4, 43, 0.2)});
  {
    // The line's chain out of order: the walk stops at the first bar whose
    // second point is not before the point.
    Case c{"chain out of order", one_line({3.5, 1.5, 4.5, 2.5}, rising), near_steps(5, 44, 1e-3)};
    cases.push_back(std::move(c));
  }
  {
    // A point whose position along the line is no number stops every walk
    // at the line's first bar, before the points after it.
    Case c{"point of no position", one_line({1.5, 2.5, 3.5}, rising), near_steps(4, 43, 1e-3)};
    put(c.face.points, 3, 9, kSWV, std::nan(""));
    std::swap(c.steps[0], c.steps[10]);
    cases.push_back(std::move(c));
  }
  {
    Case c{"bars of no second point", one_line({1.5, 2.5, 3.5, 4.5}, mixed), near_steps(5, 44, 1e-3)};
    put(c.face.bars, 1, 7, kSOM2, int32_t{0});
    put(c.face.bars, 3, 7, kSOM2, int32_t{-7});
    cases.push_back(std::move(c));
  }
  {
    // The chain runs back into itself: the guard ends the walk.
    Case c{"looping chain", one_line({1.5, 2.5, 3.5}, rising), near_steps(4, 43, 1e-3)};
    put(c.face.bars, 3, 7, kBANX, int32_t{2});
    put(c.face.bars, 3, 7, kSOM2, int32_t{3});
    cases.push_back(std::move(c));
  }
  {
    // The chain's last bar leads to a bar number past the table, which the
    // first insertions make.
    Case c{"chain into bars yet to be made", one_line({1.5, 2.5, 3.5}, mixed), near_steps(4, 43, 1e-3)};
    put(c.face.bars, 3, 7, kBANX, int32_t{6});
    put(c.face.bars, 3, 7, kSOM2, int32_t{3});
    cases.push_back(std::move(c));
  }
  {
    // Two lines whose chains share their bars from the second on.
    Case c{"lines sharing bars", one_line({1.5, 2.5, 3.5}, mixed), {}};
    add(c.face, Bar{2, -1, 1});
    c.face.heads[0] = 5;
    for (int32_t p = 4; p <= 43; ++p)
      c.steps.push_back({false, p, 0, p % 2 ? 1 : 2, 1e-3}), c.steps.push_back({true, p, 0, 0, 1e-3});
    cases.push_back(std::move(c));
  }
  {
    // Points near a node are put onto an iso-U and then an iso-V line,
    // which moves them along the first; points with xyz merge by distance.
    GridFace f;
    f.niu = 4, f.niv = 4;
    const int32_t n = 30;
    for (int32_t k = 0; k < n; ++k) {
      const double v = 1.0 + 2.9 * k / n;
      add(f, Point{static_cast<int16_t>(1 + k % 3), k % 2 ? 0.9999 : 0.0001, static_cast<int16_t>(v),
                   k % 3 ? v - static_cast<int16_t>(v) : 0.0001, 1.0, 1.0, static_cast<int16_t>(k % 4 == 0),
                   {0.5 * (k / 4), 0.0, 0.0}});
    }
    for (int32_t l = 1; l <= 8; ++l) add(f, Bar{0, l <= 4 ? -1 : -3, l <= 4 ? -2 : -4, l <= 4 ? int16_t{2} : int16_t{3},
                                               static_cast<int16_t>(l <= 4 ? l : l - 4)});
    f.heads = {1, 2, 3, 4, 5, 6, 7, 8};
    cases.push_back({"points near nodes", f, near_steps(1, n, 0.01)});
    std::vector<GridStep> twice = near_steps(1, n, 0.01);
    for (GridStep s : near_steps(1, n, 0.3)) twice.push_back(s);
    cases.push_back({"points near nodes twice", f, twice});
  }
  for (const Case& c : cases) expect_as_walk(c.face, c.steps, c.name);
}

// Random faces: points on and off lines, of equal or near positions, with
// and without xyz; chains in and out of order, with bars of no second
// point, heads and links to any bar, past the table or nowhere; steps
// putting points near lines onto them, or points onto given lines, at
// tolerances from none to wide.
TEST_F(GridWalk, KeptChainsGiveTheWalksTablesOnRandomFaces) {
  std::mt19937 rng(20261218);
  const auto pick = [&](int n) { return static_cast<int32_t>(rng() % static_cast<uint32_t>(n)); };
  const double fractions[] = {0.0, 1e-4, 0.25, 0.5, 0.75, 0.9999, 1.0};
  const double tols[] = {1e-6, 1e-3, 0.05, 0.3, 2.0};
  for (int run = 0; run < 400; ++run) {
    GridFace f;
    f.niu = 2 + pick(5), f.niv = 2 + pick(5);
    const int32_t np = 4 + pick(40);
    for (int32_t k = 0; k < np; ++k) {
      Point p;
      p.iu = static_cast<int16_t>(1 + pick(f.niu)), p.iv = static_cast<int16_t>(1 + pick(f.niv));
      p.su = pick(3) ? fractions[pick(7)] : (rng() % 1000) / 1000.0;
      p.sv = pick(3) ? fractions[pick(7)] : (rng() % 1000) / 1000.0;
      p.du = pick(2) ? 1.0 : 0.01, p.dv = pick(2) ? 1.0 : 100.0;
      p.ini = static_cast<int16_t>(pick(3) == 0);
      p.xyz = {0.1 * pick(4), 0.1 * pick(4), 0.0};
      add(f, p);
    }
    f.heads.assign(static_cast<size_t>(f.niu + f.niv), 0);
    for (int32_t l = 1; l <= f.niu + f.niv; ++l) {
      const int d = l <= f.niu ? 0 : 1;
      std::vector<std::pair<double, int32_t>> on;
      for (int32_t p = 1; p <= np; ++p)
        if (pick(4) == 0) on.push_back({1.0 * pick(100), p});
      if (pick(4)) std::sort(on.begin(), on.end());
      const int32_t first = static_cast<int32_t>(f.bars.size() / 7) + 1, n = static_cast<int32_t>(on.size());
      for (int32_t k = 0; k <= n; ++k) {
        Bar b{k < n ? first + k + 1 : 0, k == 0 ? (d == 0 ? -1 : -3) : on[static_cast<size_t>(k - 1)].second,
              k < n ? on[static_cast<size_t>(k)].second : (d == 0 ? -2 : -4), static_cast<int16_t>(d == 0 ? 2 : 3),
              static_cast<int16_t>(d == 0 ? l : l - f.niu)};
        if (pick(12) == 0) b.second = -pick(6);
        add(f, b);
      }
      f.heads[static_cast<size_t>(l - 1)] = first;
    }
    const int32_t nb = static_cast<int32_t>(f.bars.size() / 7);
    for (int32_t k = 0; k < nb; ++k)
      if (pick(15) == 0) put(f.bars, static_cast<size_t>(k), 7, kBANX, static_cast<int32_t>(pick(nb + 4)));
    for (int32_t& h : f.heads)
      if (pick(10) == 0) h = pick(nb + 3);
    f.bar_room = pick(3);
    std::vector<GridStep> steps;
    const int32_t nsteps = 1 + pick(40);
    for (int32_t k = 0, next = 1 + pick(np); k < nsteps; ++k) {
      GridStep s;
      s.tol = tols[pick(5)];
      if (pick(10) < 7) {
        s.near_lines = true;
        s.point = next <= np ? next++ : 1 + pick(np);
      } else {
        s.near_lines = false;
        s.point = 1 + pick(np);
        s.dir = pick(2);
        s.line = 1 + pick(s.dir == 0 ? f.niu + 1 : f.niv);
      }
      steps.push_back(s);
    }
    expect_as_walk(f, steps, "random face " + std::to_string(run));
    if (HasFailure()) break;
  }
}

}  // namespace
