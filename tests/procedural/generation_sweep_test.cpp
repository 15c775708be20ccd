// Exact generation of sweep nodes and the face builders of the sweep.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "cdbtable.h"
#include "kov/lxsyscomd.h"
#include "kov/sharedwords.h"
#include "kovchecking.h"
#include "kovcdbentity.h"
#include "kovevaluation.h"
#include "kovfeatures.h"
#include "kovfixtures.h"
#include "kovgeneration.h"
#include "kovgeometry.h"
#include "kovlxgutil.h"
#include "kovlxsystem.h"
#include "kovprocedural_testing.h"
#include "kovsolidtree.h"
#include "kovtopology.h"
#include "kovtopology_draft.h"
#include "poolcount.h"
#include "solid_road_reset.h"
#include "toporecords.h"
#include "toposcript.h"
#define KOV_TRACEHOOK_READER
#include "tracehook.h"

using kov::test::traced;

namespace {

constexpr double kIdentity[12] = {1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0};

class SweepFaces : public ::testing::Test {
 protected:
  void SetUp() override {
    kov::test::traces().clear();
    model.tolerance_set({1e-6, 1e-6, 1e6, 1e-12, 1e-9});
  }
  void TearDown() override { EXPECT_EQ(kov::fx::verify(), std::vector<std::string>{}); }

  int32_t elements() const { return static_cast<int32_t>(kov::cdb::table().size()); }
  // The start and end points of a curve (identifier).
  std::vector<double> ends(int32_t id) {
    int32_t e = 0, st = 0;
    std::vector<double> out(6, NAN);
    if (giucnz(&id, &e, &st) == 0) tmnext(&e, out.data(), &st);
    return out;
  }
  void erase(const std::vector<int32_t>& ids) {
    for (int32_t id : ids) {
      int32_t e = 0, st = 0;
      if (id != 0 && giucnz(&id, &e, &st) == 0) mbueff(&e, &st);
    }
  }

  kov::fx::Model model;
};

void expect_points(const std::vector<double>& got, const std::vector<double>& want, const char* what) {
  ASSERT_EQ(got.size(), want.size()) << what;
  for (std::size_t k = 0; k < want.size(); ++k) EXPECT_NEAR(got[k], want[k], 1e-12) << what << " " << k;
}

TEST_F(SweepFaces, LineOnLineGivesThePlaneOfTheRectangle) {
  // The profile x = 0..1 (at y = z = 0) moved along the centre line y =
  // 0..3: the plane z = 0 and the rectangle's four sides.
  const int32_t centre = model.line({0, 0, 0}, {0, 1, 0}, 0.0, 3.0);
  const int32_t profile = model.line({0, 0, 0}, {1, 0, 0}, 0.0, 1.0);
  const int32_t s = model.id(centre), p = model.id(profile);
  int32_t support = -1, e[4] = {1, 1, 1, 1}, status = -1;
  ASSERT_EQ(prlnln(&s, &p, &support, e, &status), 0);
  ASSERT_EQ(status, 0);
  int32_t plane = 0, st = 0;
  ASSERT_EQ(giucnz(&support, &plane, &st), 0);
  int32_t type = 0, subtype = 0;
  lectyp(&plane, &type, &subtype);
  EXPECT_EQ(type, 4);
  const double* frame = model.record(plane, 2);
  ASSERT_NE(frame, nullptr);
  // Its normal is the z axis (either way), its origin the profile's start.
  const double u[3] = {frame[1], frame[4], frame[7]}, v[3] = {frame[2], frame[5], frame[8]};
  EXPECT_NEAR(std::fabs(u[0] * v[1] - u[1] * v[0]), 1.0, 1e-12);
  EXPECT_NEAR(frame[6], 0.0, 1e-12);
  expect_points(ends(e[0]), {0, 0, 0, 1, 0, 0}, "e1");
  expect_points(ends(e[1]), {0, 0, 0, 0, 3, 0}, "e2");
  expect_points(ends(e[2]), {0, 3, 0, 1, 3, 0}, "e3");
  expect_points(ends(e[3]), {1, 0, 0, 1, 3, 0}, "e4");
  // Words not asked for stay as they are; a plane equal to one that
  // exists is that plane.
  int32_t again = 0, f[4] = {0, 1, 0, 0};
  ASSERT_EQ(prlnln(&s, &p, &again, f, &status), 0);
  ASSERT_EQ(status, 0);
  EXPECT_EQ(again, support);
  EXPECT_EQ(f[0], 0);
  EXPECT_EQ(f[2], 0);
  EXPECT_EQ(f[3], 0);
  expect_points(ends(f[1]), {0, 0, 0, 0, 3, 0}, "e2 again");
  // The profile run the other way spans the same plane turned over: that
  // plane too.
  const int32_t back = model.id(model.line({1, 0, 0}, {-1, 0, 0}, 0.0, 1.0));
  int32_t turned = 0, g[4] = {0, 0, 0, 0};
  ASSERT_EQ(prlnln(&s, &back, &turned, g, &status), 0);
  ASSERT_EQ(status, 0);
  EXPECT_EQ(turned, support);
  erase({e[0], e[1], e[2], e[3], f[1], support});
}

TEST_F(SweepFaces, RefusedLinePairsLeaveNothing) {
  const int32_t centre = model.line({0, 0, 0}, {0, 1, 0}, 0.0, 3.0);
  const int32_t along = model.line({0, 1, 0}, {0, 1, 0}, 0.0, 1.0);
  const int32_t ground = model.plane({0, 0, 0}, {1, 0, 0}, {0, 1, 0});
  const int32_t circle = model.circle(ground, 0, 0, 1);
  const struct {
    const char* what;
    int32_t profile;
    int32_t status, diag;
  } cases[] = {
      {"a circle profile", model.id(circle), 27, 27 + 2000},
      {"an unknown profile", 999999, 27, 27 + 1000},
      {"a profile along the centre", model.id(along), 0, 4000},
  };
  for (const auto& c : cases) {
    kov::test::traces().clear();
    const int32_t s = model.id(centre), before = elements();
    int32_t support = -1, e[4] = {1, 1, 1, 1}, status = 0;
    EXPECT_EQ(prlnln(&s, &c.profile, &support, e, &status), 0) << c.what;
    EXPECT_NE(status, 0) << c.what;
    if (c.status != 0) {
      EXPECT_EQ(status, c.status) << c.what;
    }
    EXPECT_TRUE(traced(status + c.diag - c.status, "PRLNLN;")) << c.what;
    EXPECT_EQ(support, 0) << c.what;
    for (int k = 0; k < 4; ++k) EXPECT_EQ(e[k], 0) << c.what;
    EXPECT_EQ(elements(), before) << c.what;
  }
}

TEST_F(SweepFaces, BreaksLengthenBothCurvesByTheMitre) {
  // Lines of length 2 meeting at the corner (2, 0, 0) at an angle of
  // 90 degrees, and at 60 degrees off straight; a curve given as 0 takes
  // 20 times the second tolerance alone.
  const double pi = 3.141592653589793;
  const struct {
    const char* what;
    double turn;  // the direction change of B against A
    bool second;  // b given
    double d, length;
  } cases[] = {
      {"right angle", pi / 2, true, 1.0, 1.05},
      {"right angle, d = 2", pi / 2, true, 2.0, 2.1},
      {"60 degrees off straight", pi / 3, true, 1.0, 1.05 / std::tan(pi / 3)},
      {"b not given", pi / 2, false, 1.0, 20.0 * 1e-6},
  };
  for (const auto& c : cases) {
    const int32_t a = model.line({0, 0, 0}, {1, 0, 0}, 0.0, 2.0);
    const int32_t b = model.line({2, 0, 0}, {std::cos(c.turn), std::sin(c.turn), 0}, 0.0, 2.0);
    const int32_t before = elements(), old_a = model.id(a), old_b = model.id(b);
    int32_t ia = old_a, ib = c.second ? old_b : 0, status = -1;
    ASSERT_EQ(ytexts(&c.d, &ia, &ib, &status), 0) << c.what;
    ASSERT_EQ(status, 0) << c.what;
    // The old lines are gone, their extensions in their place.
    EXPECT_NE(ia, old_a) << c.what;
    EXPECT_EQ(elements(), before) << c.what;
    const std::vector<double> ea = ends(ia);
    EXPECT_NEAR(ea[0], 0.0, 1e-12) << c.what;
    EXPECT_NEAR(ea[3], 2.0 + c.length, 1e-12) << c.what;
    if (c.second) {
      const std::vector<double> eb = ends(ib);
      EXPECT_NEAR(std::hypot(eb[3] - eb[0], eb[4] - eb[1]), 2.0 + c.length, 1e-12) << c.what;
      EXPECT_NEAR(eb[3], 2.0 + 2.0 * std::cos(c.turn), 1e-12) << c.what;
      erase({ib});
    } else {
      erase({old_b});
    }
    erase({ia});
  }
}

TEST_F(SweepFaces, BreaksTooSharpForTheLargestLengthAreRefused) {
  // B nearly turns back on A: the extension passes the third tolerance
  // (1e6) and nothing is lengthened.
  const int32_t a = model.line({0, 0, 0}, {1, 0, 0}, 0.0, 2.0);
  const double back = 3.141592653589793 - 1e-7;
  const int32_t b = model.line({2, 0, 0}, {std::cos(back), std::sin(back), 0}, 0.0, 2.0);
  int32_t ia = model.id(a), ib = model.id(b), status = 0;
  const double d = 1.0;
  EXPECT_EQ(ytexts(&d, &ia, &ib, &status), 0);
  EXPECT_EQ(status, 466);
  EXPECT_TRUE(traced(466 + 11000, "YTEXTS;"));
  EXPECT_EQ(ia, model.id(a));
  EXPECT_EQ(ib, model.id(b));
}

TEST_F(SweepFaces, JunctionsMarkedInTheSectionTableAreLengthened) {
  // A square of four lines of length 2; the table marks the end of curve
  // k in its first half (amplitude r1 = 1) or its second (r2 = 2).
  const struct {
    const char* what;
    int32_t ncc;
    std::vector<int32_t> first, second;  // curves whose end is marked
    std::vector<double> start_out, end_out;  // how far each curve grew
  } cases[] = {
      {"open, first junction", 0, {1}, {}, {0, 1.05, 0, 0}, {1.05, 0, 0, 0}},
      {"open, both halves", 0, {2}, {2}, {0, 0, 2.1, 0}, {0, 2.1, 0, 0}},
      {"open, last end ignored", 0, {4}, {}, {0, 0, 0, 0}, {0, 0, 0, 0}},
      {"closed, last junction", 1, {4}, {}, {1.05, 0, 0, 0}, {0, 0, 0, 1.05}},
  };
  const std::vector<std::array<double, 2>> corners = {{0, 0}, {2, 0}, {2, 2}, {0, 2}};
  for (const auto& c : cases) {
    std::vector<int32_t> centres;
    for (int k = 0; k < 4; ++k) {
      const auto& p = corners[static_cast<std::size_t>(k)];
      const auto& q = corners[static_cast<std::size_t>((k + 1) % 4)];
      centres.push_back(model.id(model.line({p[0], p[1], 0}, {(q[0] - p[0]) / 2, (q[1] - p[1]) / 2, 0}, 0.0, 2.0)));
    }
    int32_t table[5] = {0, 0, 16, 16, 2};
    ASSERT_EQ(altes(data, &table[4], &table[2], &table[1], &table[0]), 0);
    for (int i = 0; i < 16; ++i) kov::store<int32_t>(data, 4u * static_cast<std::size_t>(table[1] - 1 + i), 0);
    for (int32_t k : c.first) kov::store<int32_t>(data, 4u * static_cast<std::size_t>(table[1] - 1 + 2 * k - 1), 1);
    for (int32_t k : c.second) kov::store<int32_t>(data, 4u * static_cast<std::size_t>(table[1] - 1 + 8 + 2 * k - 1), 1);
    const double r[2] = {1.0, 2.0};
    const int32_t nc = 4;
    int32_t status = -1;
    std::vector<int32_t> out = centres;
    EXPECT_EQ(ytextt(&c.ncc, r, data, table, &nc, out.data(), &status), 0) << c.what;
    EXPECT_EQ(status, 0) << c.what;
    detes(&table[0]);
    for (int k = 0; k < 4; ++k) {
      const std::vector<double> e = ends(out[static_cast<std::size_t>(k)]);
      const auto& p = corners[static_cast<std::size_t>(k)];
      const auto& q = corners[static_cast<std::size_t>((k + 1) % 4)];
      const double dx = (q[0] - p[0]) / 2, dy = (q[1] - p[1]) / 2;
      const double so = c.start_out[static_cast<std::size_t>(k)], eo = c.end_out[static_cast<std::size_t>(k)];
      EXPECT_NEAR(e[0], p[0] - so * dx, 1e-12) << c.what << " curve " << k + 1;
      EXPECT_NEAR(e[1], p[1] - so * dy, 1e-12) << c.what << " curve " << k + 1;
      EXPECT_NEAR(e[3], q[0] + eo * dx, 1e-12) << c.what << " curve " << k + 1;
      EXPECT_NEAR(e[4], q[1] + eo * dy, 1e-12) << c.what << " curve " << k + 1;
      EXPECT_EQ(out[static_cast<std::size_t>(k)] == centres[static_cast<std::size_t>(k)], so == 0 && eo == 0)
          << c.what << " curve " << k + 1;
    }
    erase(out);
  }
}

// The faces (positions in the volume's face list) of each group of a
// volume record.
std::vector<std::vector<int32_t>> groups_of(const double* r) {
  const auto word = [&](int u, int w) { return kov::load<int16_t>(r, 8u * (u - 1) + 2u * (w - 1)); };
  std::vector<std::vector<int32_t>> out;
  int u = 6;
  for (int g = 0; g < word(1, 2); ++g) {
    const int k = word(u, 2);
    std::vector<int32_t> members;
    for (int m = 0; m < k; ++m) members.push_back(kov::load<int32_t>(r, 8u * (u + 1 + m / 2) + 4u * (m % 2)));
    out.push_back(members);
    u += (k + 1) / 2 + 2;
  }
  return out;
}

TEST_F(SweepFaces, FinishedSweepsGroupTheirFaces) {
  // The six faces of the unit box as the slots of three sweeps: four
  // lateral faces then the two end faces.
  const struct {
    const char* what;
    int32_t np, npc, nc, ncc;
    std::vector<std::vector<int32_t>> groups;
  } cases[] = {
      {"four profile curves along one centre curve", 4, 1, 1, 0, {{1}, {2}, {3}, {4}, {5}, {6}}},
      {"a closed profile curve along two centre curves", 1, 1, 2, 0, {{1, 2}, {3, 4}, {5}, {6}}},
      {"two profile curves along a closed centre curve", 2, 0, 1, 1, {{1, 3}, {2, 4}, {5}, {6}}},
  };
  const double identity[12] = {1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0}, point[3] = {0, 0, 0};
  const double edges[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
  const int32_t descriptor[4] = {101, 4, 0, 1};
  for (const auto& c : cases) {
    const int32_t one = 1;
    int32_t box[6] = {}, st = 0;
    ASSERT_EQ(prfcub(identity, &one, point, edges, box, &st), 0) << c.what;
    // x = 0, y = 0, x = 1, y = 1 round the sides, then z = 0 and z = 1.
    const int32_t order[6] = {0, 2, 1, 3, 4, 5};
    int32_t faces[6];
    for (int k = 0; k < 6; ++k) faces[k] = model.id(box[order[k]]);
    const int32_t nf = 6, ne = 2;
    int32_t result = -1, status = -1;
    ASSERT_EQ(ytfrsw(&c.np, &c.npc, &c.nc, &c.ncc, &nf, &ne, faces, descriptor, &result, &status), 0) << c.what;
    ASSERT_EQ(status, 0) << c.what;
    int32_t volume = 0;
    ASSERT_EQ(giucnz(&result, &volume, &st), 0) << c.what;
    const double* r = model.record(volume, 2);
    ASSERT_NE(r, nullptr) << c.what;
    EXPECT_EQ(groups_of(r), c.groups) << c.what;
    int32_t gone = 0;
    soxeff(&result, &gone);
  }
}

// The solid (identifier) of the unit square of the plane x = 0 swept along
// the x axis over the length: four lateral faces and two end faces, each
// its own group; its box the square carried along the length; the faces'
// areas the square's at the ends and its sides times the length at the
// sides, closing the volume of the square's area times the length.
void expect_unit_square_along_x(int32_t result, double length) {
  int32_t volume = 0, st = 0;
  ASSERT_EQ(giucnz(&result, &volume, &st), 0);
  int32_t faces = 0;
  lectp0(&volume, &faces);
  EXPECT_EQ(faces, 6);
  int32_t address = 0, words = 0;
  const int32_t two = 2;
  ASSERT_EQ(adres1(&volume, &two, &address, &words), 0);
  const double* r = kov::shw::record(address);
  EXPECT_EQ(groups_of(r), (std::vector<std::vector<int32_t>>{{1}, {2}, {3}, {4}, {5}, {6}}));
  const float lo[3] = {0, 0, 0}, hi[3] = {static_cast<float>(length), 1, 1};
  for (int k = 0; k < 3; ++k) {
    EXPECT_NEAR(kov::load<float>(r, 16u + 8u * static_cast<unsigned>(k)), lo[k], 1e-6) << k;
    EXPECT_NEAR(kov::load<float>(r, 20u + 8u * static_cast<unsigned>(k)), hi[k], 1e-6) << k;
  }
  std::vector<int32_t> list(static_cast<std::size_t>(faces));
  lectp1(&volume, &faces, list.data());
  std::vector<double> areas;
  for (int32_t face : list) {
    // Each face lies on a plane: the lateral ones the planes of a side of
    // the square along the line, the end ones the square's planes.
    int32_t support = 0, kind = 0;
    ASSERT_EQ(recfon(&face, &support, &kind), 0);
    EXPECT_EQ(kind, 4);
    // Each face is a rectangle along the axes: its area the product of the
    // two extents of its edges' ends.
    int32_t ne = 0;
    lectp0(&face, &ne);
    std::vector<int32_t> edges(static_cast<std::size_t>(ne));
    lectp1(&face, &ne, edges.data());
    double lo_f[3] = {1e9, 1e9, 1e9}, hi_f[3] = {-1e9, -1e9, -1e9};
    for (int32_t e : edges) {
      double p[6];
      if (tmnext(&e, p, &st) != 0) continue;
      for (int k = 0; k < 6; ++k) lo_f[k % 3] = std::min(lo_f[k % 3], p[k]), hi_f[k % 3] = std::max(hi_f[k % 3], p[k]);
    }
    std::vector<double> extent = {hi_f[0] - lo_f[0], hi_f[1] - lo_f[1], hi_f[2] - lo_f[2]};
    std::sort(extent.begin(), extent.end());
    EXPECT_NEAR(extent[0], 0.0, 1e-9);
    areas.push_back(extent[1] * extent[2]);
  }
  std::sort(areas.begin(), areas.end());
  const std::vector<double> want = {1, 1, length, length, length, length};
  for (std::size_t k = 0; k < want.size(); ++k) EXPECT_NEAR(areas[k], want[k], 1e-9) << k;
  EXPECT_NEAR(areas[0] * (hi[0] - lo[0]), length, 1e-6);
}

// A sweep node: the reference plane and the profile's axis element as its
// parameters 1 and 2, then its centre curves and its profile (one closed
// contour), no spine list; the centre-curve flag as given.
class SweepRoad : public SweepFaces {
 protected:
  void SetUp() override {
    SweepFaces::SetUp();
    kov::shw::clear_temporary_flag();
    kov::test::reset_solid_road();
  }
  int32_t node(int32_t reference, const std::vector<int32_t>& centres, const std::vector<int32_t>& profile,
               int32_t flag = 0, int32_t profile_contours = 1,
               const std::vector<double>& frame = {1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0}) {
    std::vector<double> r(8, 0.0);
    kov::store<int32_t>(r.data(), 8u * 2, flag);
    const int16_t counts[4] = {0, 0, 0, static_cast<int16_t>(centres.size())};
    for (int k = 0; k < 4; ++k) kov::store<int16_t>(r.data(), 8u * 3 + 2u * k, counts[k]);
    kov::store<int16_t>(r.data(), 8u * 5, static_cast<int16_t>(profile_contours));
    kov::store<int16_t>(r.data(), 8u * 5 + 2u, static_cast<int16_t>(profile.size()));
    const int32_t axes = model.element(8, 0, {{2, frame}});
    std::vector<int32_t> sons{reference, axes};
    sons.insert(sons.end(), centres.begin(), centres.end());
    sons.insert(sons.end(), profile.begin(), profile.end());
    // Placed where it stands (an identity placement).
    const int32_t n = model.element(255, 24, {{14, r}, {34, {1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0}}});
    for (int32_t c : sons) {
      const int32_t one = 1, code = 0;
      int32_t first = 0, count = 0, st = 0;
      ajopar(&n, &one, &code, &c, &first, &count, &st);
    }
    return n;
  }
  // The square [0, 1] x [0, 1] in the plane x = 0 (y, z), as four lines;
  // drawn in the plane z = 0 (x, y) of its own axes when local.
  std::vector<int32_t> square(bool local = false) {
    std::vector<std::array<double, 3>> p = {{0, 0, 0}, {0, 1, 0}, {0, 1, 1}, {0, 0, 1}};
    if (local) p = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}};
    std::vector<int32_t> out;
    for (std::size_t k = 0; k < 4; ++k) {
      const auto& a = p[k];
      const auto& b = p[(k + 1) % 4];
      out.push_back(model.line(a, {b[0] - a[0], b[1] - a[1], b[2] - a[2]}, 0.0, 1.0));
    }
    return out;
  }
  // The polyhedral solid the solid-node generator makes of the node.
  int32_t solid_of(int32_t node, int32_t* status) {
    const int32_t option = -1;
    int32_t solid = 0;
    sogenr(&node, prxcre, &option, &solid, status);
    return solid;
  }
};

TEST_F(SweepRoad, SquareAlongALineInItsReferencePlane) {
  // The square swept along the x axis from 0 to 3, which lies in the
  // reference plane z = 0: four lateral faces and two end faces, each its
  // own group, closing the volume of the square's area times the length.
  const int32_t ground = model.plane({0, 0, 0}, {1, 0, 0}, {0, 1, 0});
  const int32_t centre = model.line({0, 0, 0}, {1, 0, 0}, 0.0, 3.0);
  const int32_t n = node(ground, {centre}, square());
  const int32_t id = model.id(n), one = 1, before = elements();
  int32_t result = -1, status = -1;
  const int32_t descriptor[4] = {101, 4, 0, 1};
  ASSERT_EQ(prxswe(&id, descriptor, kIdentity, &one, &result, &status), 0);
  ASSERT_EQ(status, 0) << [&] {
    std::string all;
    for (const auto& t : kov::test::traces()) all += std::to_string(t.first) + " " + t.second + "; ";
    return all;
  }();
  expect_unit_square_along_x(result, 3.0);
  int32_t gone = 0;
  soxeff(&result, &gone);
  EXPECT_GE(elements(), before);
}

// Under a placement of class 3 the swept volume is re-framed by the
// library (a host computation, ytfrmg, scripted here): a refusal for two
// elements in conflict (77) is shown to the user (report 1022) and the
// volume goes; another refusal goes without a report. Either ends at step
// 18 with the library's status.
TEST_F(SweepRoad, AReFramingConflictIsReportedAndTheVolumeErased) {
  const int32_t ground = model.plane({0, 0, 0}, {1, 0, 0}, {0, 1, 0});
  for (const int32_t refusal : {77, 23}) {
    const int32_t centre = model.line({0, 0, 0}, {1, 0, 0}, 0.0, 3.0);
    const int32_t n = node(ground, {centre}, square());
    const int32_t id = model.id(n), three = 3, before = elements();
    kov::test::traces().clear();
    kov::topo::clear_script();
    kov::topo::reset_solid_road_log();
    kov::topo::script("ytfrmg", {1, refusal, {}, {}});
    int32_t result = -1, status = -1;
    const int32_t descriptor[4] = {101, 4, 0, 1};
    ASSERT_EQ(prxswe(&id, descriptor, kIdentity, &three, &result, &status), 0);
    EXPECT_EQ(status, refusal) << kov::test::trace_dump();
    EXPECT_TRUE(traced(18000 + refusal, "PRXSWE;")) << kov::test::trace_dump();
    EXPECT_EQ(result, 0);
    EXPECT_EQ(kov::topo::scripted_calls(), std::vector<std::string>{"ytfrmg"});
    const std::vector<int32_t>& shown = kov::topo::solid_road_log().messages;
    EXPECT_EQ(std::count(shown.begin(), shown.end(), 1022), refusal == 77 ? 1 : 0) << refusal;
    EXPECT_EQ(elements(), before) << refusal;
  }
  kov::topo::clear_script();
}

}  // namespace


namespace {

TEST_F(SweepRoad, SquareDrawnInItsAxesIsPlacedAtTheStartOfTheLine) {
  // The square drawn in the plane z = 0 of the profile's axes (the
  // identity): the moving frame at the start of the centre line (tangent
  // x, the reference normal z made its second axis, y its first) places
  // it in the plane x = 0, where the exact road of the node sweeps it.
  const int32_t ground = model.plane({0, 0, 0}, {1, 0, 0}, {0, 1, 0});
  const int32_t centre = model.line({0, 0, 0}, {1, 0, 0}, 0.0, 3.0);
  const int32_t n = node(ground, {centre}, square(true));
  int32_t result = 0, auxiliary = 0, status = -1;
  const int32_t descriptor[4] = {101, 4, 0, 1};
  prxcre(&n, kIdentity, prmvis, &result, &auxiliary, descriptor, &status);
  ASSERT_EQ(status, 0) << [&] {
    std::string all;
    for (const auto& t : kov::test::traces()) all += std::to_string(t.first) + " " + t.second + "; ";
    return all;
  }();
  int32_t id = 0, st = 0;
  ASSERT_EQ(giurec(&result, &id, &st), 0);
  expect_unit_square_along_x(id, 3.0);
  int32_t gone = 0;
  soxeff(&id, &gone);
  // The whole road: the node's polyhedral solid through the driver.
  int32_t driven = -1;
  const int32_t again = node(ground, {model.line({0, 0, 0}, {1, 0, 0}, 0.0, 3.0)}, square(true));
  const int32_t solid = solid_of(again, &driven);
  ASSERT_EQ(driven, 0) << [&] {
    std::string all;
    for (const auto& t : kov::test::traces()) all += std::to_string(t.first) + " " + t.second + "; ";
    return all;
  }();
  int32_t type = 0, subtype = 0;
  lectyp(&solid, &type, &subtype);
  EXPECT_EQ(type, 17);
}

// The update of the sweep node failing once the sweep's volume is made:
// the creation callback fails with its status, and the volume, its faces
// and the node's moved copy go with the failure; a pool of work tables
// back as it was.
TEST_F(SweepRoad, AFailedUpdateOfTheSweepNodeLeavesNothingBehind) {
  const int32_t ground = model.plane({0, 0, 0}, {1, 0, 0}, {0, 1, 0});
  const int32_t n = node(ground, {model.line({0, 0, 0}, {1, 0, 0}, 0.0, 3.0)}, square(true));
  struct Seam {
    Seam() {
      kov::gen::set_sweep_update_stand_in([](const int32_t*, int32_t* status) {
        *status = 27;
        return 1;
      });
    }
    ~Seam() { kov::gen::set_sweep_update_stand_in(nullptr); }
  } seam;
  const int32_t before = elements(), tables = kov::test::pool_blocks(1);
  kov::test::traces().clear();
  int32_t result = -1, auxiliary = 0, status = 0;
  const int32_t descriptor[4] = {101, 4, 0, 1};
  EXPECT_EQ(prxcre(&n, kIdentity, prmvis, &result, &auxiliary, descriptor, &status), 1);
  EXPECT_EQ(status, 27);
  EXPECT_EQ(result, 0);
  EXPECT_TRUE(traced(27 + 6000, "SOXCRE  ")) << kov::test::trace_dump();
  EXPECT_EQ(elements(), before);
  EXPECT_EQ(kov::test::pool_blocks(1), tables);
}

TEST_F(SweepRoad, AShearedSweepNodeIsRefusedThroughTheDriver) {
  // The node under a shear, both times brought into its frame on copies of
  // its curves first. In its own frame record (placement class 0) the
  // sweep answers 63 before it reads the node; in its placement the copies
  // are sheared back and the sweep itself refuses the second side of the
  // square (186 from the side's plane, after the first side's piece was
  // recorded), which the driver answers with 469. The copies, the curves
  // decoded on the way and the pieces recorded go with their geometry:
  // the model is left as it was.
  const double shear[12] = {1, 0.5, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0};
  const struct {
    int32_t record, status, diag;
    const char* tag;
  } cases[] = {{2, 63, 888 * 1000 + 63, "PRXSWE;"}, {34, 469, 4 * 1000 + 186, "PRLNLN;"}};
  for (const auto& c : cases) {
    kov::test::traces().clear();
    const int32_t ground = model.plane({0, 0, 0}, {1, 0, 0}, {0, 1, 0});
    const int32_t centre = model.line({0, 0, 0}, {1, 0, 0}, 0.0, 3.0);
    const int32_t n = node(ground, {centre}, square());
    const int32_t twelve = 12, flag = 0, replace = 1;
    int32_t address = 0, st = 0;
    if (c.record == 34) {
      ASSERT_EQ(moddes(&n, &c.record, &twelve, shear, &replace, &address, &st), 0);
    } else {
      ASSERT_EQ(ajodes(&n, &c.record, &twelve, shear, &flag, &address, &st), 0);
    }
    const int32_t before = elements(), last = kov::cdb::table().rbegin()->first;
    int32_t driven = -1;
    const int32_t solid = solid_of(n, &driven);
    EXPECT_EQ(driven, c.status) << c.record << kov::test::trace_dump();
    EXPECT_EQ(solid, 0);
    EXPECT_TRUE(traced(c.diag, c.tag)) << c.record << kov::test::trace_dump();
    for (auto& [number, e] : kov::cdb::table()) {
      int32_t t = 0, sub = 0, num = number;
      lectyp(&num, &t, &sub);
      EXPECT_LE(number, last) << c.record << ": " << number << " of type " << t;
    }
    EXPECT_EQ(elements(), before) << c.record;
  }
}

TEST_F(SweepRoad, PlacementClassesNotGeneratedAreRefusedFirst) {
  // Classes 0, 2 and 6 are refused with 63 before the node is read: an
  // unknown node gives the same answer.
  const int32_t descriptor[4] = {101, 4, 0, 1}, nobody = 999999;
  for (const int32_t mclass : {0, 2, 6}) {
    kov::test::traces().clear();
    const int32_t before = elements();
    int32_t result = -1, status = 0;
    EXPECT_EQ(prxswe(&nobody, descriptor, kIdentity, &mclass, &result, &status), 0) << mclass;
    EXPECT_EQ(status, 63) << mclass;
    EXPECT_EQ(result, 0) << mclass;
    EXPECT_TRUE(traced(888 * 1000 + 63, "PRXSWE;")) << mclass;
    EXPECT_EQ(elements(), before) << mclass;
  }
}

}  // namespace

namespace {

// The moving frame at an end of a centre curve in the reference plane
// z = 0: (B, W, T, P) and the curve's direction there.
TEST_F(SweepFaces, MovingFrameAtTheEndsOfACentreCurve) {
  const double kPi = 3.141592653589793;
  const int32_t ground = model.plane({0, 0, 0}, {1, 0, 0}, {0, 1, 0});
  const int32_t line = model.id(model.line({0, 0, 0}, {1, 0, 0}, 0.0, 3.0));
  const int32_t arc = model.id(model.circle(ground, 0, 0, 1, 0.0, kPi / 2));
  const int32_t beside = model.id(model.line({0, 2, 0}, {1, 0, 0}, 0.0, 3.0));
  const struct {
    const char* what;
    int32_t opt, curve;
    double param;
    int32_t sense;
    std::vector<int32_t> spine;
    std::vector<double> frame, dir;
  } cases[] = {
      {"start of a line", 0, line, 0.0, 1, {line}, {0, 1, 0, 0, 0, 1, 1, 0, 0, 0, 0, 0}, {1, 0, 0}},
      // The end, the tangent reversed; the direction still along it.
      {"end of a line", 0, line, 3.0, -1, {line}, {0, -1, 0, 0, 0, 1, -1, 0, 0, 3, 0, 0}, {-1, 0, 0}},
      {"start of a quarter circle", 0, arc, 0.0, 1, {arc}, {-1, 0, 0, 0, 0, 1, 0, 1, 0, 1, 0, 0}, {0, 1, 0}},
      // A curve beside its spine takes the tangent of the spine at the
      // foot of its point.
      {"a curve along a separate line", 0, beside, 0.0, 1, {line}, {0, 1, 0, 0, 0, 1, 1, 0, 0, 0, 2, 0}, {1, 0, 0}},
      {"a quarter circle along a line", 0, arc, kPi / 2, 1, {line}, {0, 1, 0, 0, 0, 1, 1, 0, 0, 0, 1, 0}, {1, 0, 0}},
  };
  const int32_t ref = model.id(ground);
  for (const auto& c : cases) {
    const int32_t ns = static_cast<int32_t>(c.spine.size()), arcno = 0;
    double dir[3] = {NAN, NAN, NAN}, frame[12];
    int32_t status = -1;
    EXPECT_EQ(ytswaxc(&c.opt, &c.curve, &arcno, &c.param, &ns, c.spine.data(), &c.sense, &ref, dir, frame, &status),
              0)
        << c.what;
    ASSERT_EQ(status, 0) << c.what;
    for (int k = 0; k < 12; ++k) EXPECT_NEAR(frame[k], c.frame[static_cast<std::size_t>(k)], 1e-9) << c.what << " " << k;
    for (int k = 0; k < 3; ++k) EXPECT_NEAR(dir[k], c.dir[static_cast<std::size_t>(k)], 1e-9) << c.what << " " << k;
  }
  // Without a spine there is no tangent axis.
  const int32_t none = 0, zero = 0, one = 1;
  const double t = 0.0;
  double dir[3], frame[12];
  int32_t status = 0;
  ytswaxc(&zero, &line, &zero, &t, &none, &line, &one, &ref, dir, frame, &status);
  EXPECT_EQ(status, 4607);
  EXPECT_TRUE(traced(1 + 100 * 4607, "YTSWAXC POSITIONNE TRIEDRE COURANT SWEEP;"));
}

// A reference surface gives its normal at the foot of the frame's point;
// a reference skin the normal of the face the point projects on, turned
// with the skin's orientation there: the cube's bottom face looks down,
// and the same skin turned over looks up. A point that projects on
// neither fails with 4922 at step 8.
TEST_F(SweepFaces, TheReferenceNormalOfASurfaceOrSkinIsTakenAtTheFoot) {
  const double r2 = std::sqrt(0.5);
  const int32_t sheet = model.id(
      model.surface(kov::fx::patchwork_record(1, 1, {kov::fx::flat_patch({0, 0, 0}, {4, 0, 0}, {0, 2, 2})})));
  const kov::fx::Solid cube = model.cube();
  int32_t bottom = 0;
  for (int32_t f : cube.faces) {
    bool low = true;
    for (const auto& l : kov::cdb::find(f)->sons)
      for (const auto& v : kov::cdb::find(l.son)->sons)
        if (v.code == kov::topo::kVertexLink) low = low && model.record(v.son, 2)[2] == 0.0;
    if (low) bottom = f;
  }
  ASSERT_NE(bottom, 0);
  const int32_t one = 1, count = 1;
  int32_t skin = 0, st = 0;
  ASSERT_EQ(defski(&count, &bottom, &skin, &st), 0);
  const int32_t on_sheet = model.id(model.line({0.5, 1, 1}, {1, 0, 0}, 0.0, 1.0));
  const int32_t on_face = model.id(model.line({0.2, 0.5, 0}, {1, 0, 0}, 0.0, 0.6));
  const int32_t away = model.id(model.line({0.2, 5, 0}, {1, 0, 0}, 0.0, 0.6));
  const int32_t skin_id = model.id(skin);
  const auto frame_of = [&](int32_t ref, int32_t curve, int32_t* status) {
    const int32_t opt = 0, arc = 0;
    const double t = 0.0;
    double dir[3], frame[12];
    *status = -1;
    kov::test::traces().clear();
    EXPECT_EQ(ytswaxc(&opt, &curve, &arc, &t, &one, &curve, &one, &ref, dir, frame, status), 0);
    return std::vector<double>(frame, frame + 12);
  };
  const auto expect_frame = [](const std::vector<double>& got, const std::vector<double>& want, const char* what) {
    for (int k = 0; k < 12; ++k) EXPECT_NEAR(got[static_cast<std::size_t>(k)], want[static_cast<std::size_t>(k)], 1e-9) << what << " " << k;
  };
  int32_t status = 0;
  expect_frame(frame_of(sheet, on_sheet, &status), {0, r2, r2, 0, -r2, r2, 1, 0, 0, 0.5, 1, 1}, "the tilted sheet");
  EXPECT_EQ(status, 0) << kov::test::trace_dump();
  expect_frame(frame_of(skin_id, on_face, &status), {0, -1, 0, 0, 0, -1, 1, 0, 0, 0.2, 0.5, 0}, "the bottom face");
  EXPECT_EQ(status, 0) << kov::test::trace_dump();
  ASSERT_EQ(trsski(&skin, &st), 0);
  expect_frame(frame_of(skin_id, on_face, &status), {0, 1, 0, 0, 0, 1, 1, 0, 0, 0.2, 0.5, 0}, "the skin turned over");
  EXPECT_EQ(status, 0) << kov::test::trace_dump();
  for (const int32_t ref : {sheet, skin_id}) {
    frame_of(ref, away, &status);
    EXPECT_EQ(status, 4922) << ref;
    EXPECT_TRUE(traced(8 + 100 * 4922, "YTSWAXC POSITIONNE TRIEDRE COURANT SWEEP;")) << kov::test::trace_dump();
    EXPECT_EQ(traced(0, "PROPTS. PROJ PT/SKIN"), ref == skin_id) << kov::test::trace_dump();
  }
  ASSERT_EQ(trsski(&skin, &st), 0);
  mbueff(&skin, &st);
}

// The profile drawn in its own axes is copied into the frame at the start
// (side 1) or the end (side -1) of the centre curve; the frame is made an
// axis system.
TEST_F(SweepFaces, ProfileCopiedIntoTheMovingFrame) {
  const int32_t ground = model.id(model.plane({0, 0, 0}, {1, 0, 0}, {0, 1, 0}));
  const int32_t centre = model.id(model.line({0, 0, 0}, {1, 0, 0}, 0.0, 3.0));
  const int32_t axes = model.id(model.element(8, 0, {{2, {1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0}}}));
  const int32_t profile[2] = {model.id(model.line({0, 0, 0}, {1, 0, 0}, 0.0, 1.0)),
                              model.id(model.line({1, 0, 0}, {0, 1, 0}, 0.0, 1.0))};
  const struct {
    int32_t side;
    std::vector<double> first, second;  // the ends of the placed curves
  } cases[] = {
      {1, {0, 0, 0, 0, 1, 0}, {0, 1, 0, 0, 1, 1}},
      {-1, {3, 0, 0, 3, -1, 0}, {3, -1, 0, 3, -1, 1}},
  };
  for (const auto& c : cases) {
    const int32_t mode = 0, np = 2, ns = 1;
    int32_t out[2] = {-1, -1}, axis = 0, status = -1;
    ASSERT_EQ(ytswppd(&mode, &ground, &axes, &centre, &c.side, &np, profile, &ns, &centre, out, &axis, &status), 0);
    ASSERT_EQ(status, 0) << c.side;
    expect_points(ends(out[0]), c.first, "first");
    expect_points(ends(out[1]), c.second, "second");
    int32_t a = 0, st = 0, type = 0, sub = 0;
    ASSERT_EQ(giucnz(&axis, &a, &st), 0);
    lectyp(&a, &type, &sub);
    EXPECT_EQ(type, 8);
    const double* r = model.record(a, 2);
    ASSERT_NE(r, nullptr);
    EXPECT_NEAR(r[9], c.side == 1 ? 0.0 : 3.0, 1e-12);
    EXPECT_NEAR(r[1], c.side, 1e-12) << "the frame's first axis";
    erase({out[0], out[1], axis});
  }
  // Refusals leave nothing and clear the output: a singular profile frame
  // is the routine's own failure (27, or 3999 in the status word of mode
  // 100); an unknown centre curve is a conversion's (14).
  const int32_t flat = model.id(model.element(8, 0, {{2, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}}}));
  const struct {
    const char* what;
    int32_t mode, place, curve, status, diag;
  } refusals[] = {
      {"singular frame", 0, flat, centre, 27, 12 + 100 * 27},
      {"singular frame, mode 100", 100, flat, centre, 3999, 12 + 100 * 3999},
      {"unknown centre curve", 0, axes, 999999, 14, 1 + 100 * 14},
  };
  for (const auto& r : refusals) {
    kov::test::traces().clear();
    const int32_t before = elements(), np = 2, ns = 1, side = 1;
    int32_t out[2] = {-1, -1}, axis = -1, status = 0;
    ytswppd(&r.mode, &ground, &r.place, &r.curve, &side, &np, profile, &ns, &centre, out, &axis, &status);
    EXPECT_EQ(status, r.status) << r.what;
    EXPECT_TRUE(traced(r.diag, "YTSWD1")) << r.what;
    EXPECT_EQ(out[0], 0) << r.what;
    EXPECT_EQ(out[1], 0) << r.what;
    EXPECT_EQ(axis, 0) << r.what;
    EXPECT_EQ(elements(), before) << r.what;
  }
}

// Mode 1 re-bases the placed curves on the frame's axis system: a line
// becomes a polynomial curve defined in the frame's plane with the same
// ends, a circle stays the copy made in the frame.
TEST_F(SweepFaces, PlacedProfileReBasedOnTheFrameAxes) {
  const double kPi = 3.141592653589793;
  const int32_t ground_plane = model.plane({0, 0, 0}, {1, 0, 0}, {0, 1, 0});
  const int32_t ground = model.id(ground_plane);
  const int32_t centre = model.id(model.line({0, 0, 0}, {1, 0, 0}, 0.0, 3.0));
  const int32_t axes = model.id(model.element(8, 0, {{2, {1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0}}}));
  const int32_t profile[2] = {model.id(model.line({1, 0, 0}, {0, 1, 0}, 0.0, 1.0)),
                              model.id(model.circle(ground_plane, 0.0, 0.0, 0.5, 0.0, kPi / 2))};
  const int32_t mode = 1, np = 2, ns = 1, side = -1;
  int32_t out[2] = {-1, -1}, axis = 0, status = -1;
  const int32_t before = elements();
  ASSERT_EQ(ytswppd(&mode, &ground, &axes, &centre, &side, &np, profile, &ns, &centre, out, &axis, &status), 0);
  ASSERT_EQ(status, 0);
  // At the end of the centre line with the tangent reversed: B = (0, -1,
  // 0), W = (0, 0, 1), P = (3, 0, 0).
  expect_points(ends(out[0]), {3, -1, 0, 3, -1, 1}, "re-based line");
  int32_t e = 0, st = 0;
  ASSERT_EQ(giucnz(&out[0], &e, &st), 0);
  const auto geometry_type = [&](int32_t wire) {
    int32_t g = model.geometry(wire), type = 0, sub = 0;
    lectyp(&g, &type, &sub);
    return type;
  };
  EXPECT_EQ(geometry_type(e), 247);
  ASSERT_EQ(giucnz(&out[1], &e, &st), 0);
  EXPECT_EQ(geometry_type(e), 248) << "a circle is kept as placed";
  // The re-based line (wire and geometry), the placed circle (wire,
  // geometry and its plane) and the axis system, nothing else: the straight
  // copy that was re-based is gone.
  EXPECT_EQ(elements(), before + 2 + 3 + 1);
  erase({out[0], out[1], axis});

  // A curve off the axis plane is not re-based (23, step 8), and an axis
  // that does not exist is refused (14, step 3): nothing made stays and
  // the output is cleared.
  const int32_t off = model.id(model.line({0, 0, 5}, {1, 0, 0}, 0.0, 1.0));
  const int32_t flat = model.id(model.element(8, 0, {{2, {0, 0, 1, 1, 0, 0, 0, 0, 0, 0, 0, 0}}}));
  const struct {
    const char* what;
    int32_t curves[2], axis, status, diag;
  } refusals[] = {
      {"curve off the plane", {profile[0], off}, flat, 23, 8 * 1000 + 23},
      {"unknown axis", {profile[0], off}, 999999, 14, 3 * 1000 + 14},
  };
  for (const auto& r : refusals) {
    kov::test::traces().clear();
    const int32_t count = elements(), tables = kov::test::pool_blocks(1);
    int32_t got[2] = {-1, -1}, s = 0;
    EXPECT_EQ(ytswd2(&np, r.curves, &r.axis, got, &s), 0) << r.what;
    EXPECT_EQ(kov::test::pool_blocks(1), tables) << r.what;
    EXPECT_EQ(s, r.status) << r.what;
    EXPECT_TRUE(traced(r.diag, "YTSWD2  ")) << r.what;
    EXPECT_EQ(got[0], 0) << r.what;
    EXPECT_EQ(got[1], 0) << r.what;
    EXPECT_EQ(elements(), count) << r.what;
  }
}

}  // namespace

namespace {

// The spine against the centre curve x = 1..4: kept, turned over or
// relimited by where the centre curve's ends fall on it and how its
// tangents run there.
TEST_F(SweepFaces, SpineTurnedAndRelimitedAsTheCentreCurveRuns) {
  const int32_t forward = model.id(model.line({0, 0, 0}, {1, 0, 0}, 0.0, 5.0));
  const int32_t backward = model.id(model.line({5, 0, 0}, {-1, 0, 0}, 0.0, 5.0));
  const int32_t centre = model.id(model.line({1, 0, 0}, {1, 0, 0}, 0.0, 3.0));
  const int32_t away = model.id(model.line({10, 0, 0}, {1, 0, 0}, 0.0, 2.0));
  const struct {
    const char* what;
    int32_t opt, spine, curve, sense, diag;
    std::vector<double> ends;  // of the new spine; empty: the spine itself
  } cases[] = {
      {"along the centre curve", 100, forward, centre, 1, 0, {}},
      {"against it", 100, backward, centre, 1, 1, {0, 0, 0, 5, 0, 0}},
      // The centre curve runs backward in its chain: so does the spine.
      {"both backward", 100, forward, centre, -1, 0, {}},
      {"backward in its chain, the spine against it", 100, backward, centre, -1, 1, {0, 0, 0, 5, 0, 0}},
      {"beyond the spine", 100, forward, away, 1, 2, {}},
      {"relimited", 10100, forward, centre, 1, 3, {1, 0, 0, 4, 0, 0}},
      {"turned and relimited", 10100, backward, centre, 1, 4, {1, 0, 0, 4, 0, 0}},
  };
  for (const auto& c : cases) {
    const int32_t one = 1, before = elements();
    int32_t newspine = -1, diag = -1, status = -1;
    EXPECT_EQ(ytsworc(&c.opt, &c.spine, &one, &c.curve, &c.sense, &newspine, &diag, &status), 0) << c.what;
    ASSERT_EQ(status, 0) << c.what;
    EXPECT_EQ(diag, c.diag) << c.what;
    if (c.ends.empty()) {
      EXPECT_EQ(newspine, c.spine) << c.what;
      EXPECT_EQ(elements(), before) << c.what;
    } else {
      EXPECT_NE(newspine, c.spine) << c.what;
      expect_points(ends(newspine), c.ends, c.what);
      erase({newspine});
    }
  }
  // An unknown spine is a failed conversion: its status with the option's
  // hundreds digit 0, 23 with 1.
  const int32_t nobody = 999999, one = 1, sense = 1;
  for (const int32_t opt : {0, 100}) {
    int32_t newspine = 0, diag = -1, status = 0;
    ytsworc(&opt, &nobody, &one, &centre, &sense, &newspine, &diag, &status);
    EXPECT_EQ(status, opt == 0 ? 27 : 23) << opt;
    EXPECT_EQ(newspine, nobody) << opt;
    EXPECT_EQ(diag, 0) << opt;
  }
}

}  // namespace

namespace {

// The spine of a chain of centre curves: their elementary copies joined
// two by two by the topology library (a host computation, answered here
// by the joins the test makes), the last join kept as the spine, the
// copies and the intermediate joins erased.
TEST_F(SweepFaces, SpineOfAChainIsItsJoinedCurve) {
  const int32_t ground = model.plane({0, 0, 0}, {1, 0, 0}, {0, 1, 0});
  const int32_t a = model.line({0, 0, 0}, {1, 0, 0}, 0.0, 1.0), b = model.line({1, 0, 0}, {0, 1, 0}, 0.0, 1.0);
  const int32_t c = model.line({1, 1, 0}, {-1, 0, 0}, 0.0, 1.0);
  const int32_t first = model.line({0, 0, 0}, {0, 0, 1}, 0.0, 2.0), last = model.circle(ground, 0, 0, 1, 0.0, 1.0);
  const int32_t ids[3] = {model.id(a), model.id(b), model.id(c)}, three = 3, none = 0;
  kov::topo::clear_script();
  kov::topo::script("toccmm", {0, 0, {first}, {}});
  kov::topo::script("toccmm", {0, 0, {last}, {}});
  const int32_t before = elements();
  int32_t spine = -1, ko = -1, status = -1;
  ASSERT_EQ(ytcrsp(ids, &three, &none, &spine, &ko, &status), 0);
  ASSERT_EQ(status, 0);
  EXPECT_EQ(ko, 0);
  EXPECT_EQ(spine, model.id(last));
  EXPECT_EQ(kov::topo::scripted_calls(), (std::vector<std::string>{"toccmm", "toccmm"}));
  // The three copies and the first join are gone; the join kept is the
  // spine.
  EXPECT_EQ(elements(), before - 2);
  int32_t type = 0, subtype = 0, st = 0, e = 0;
  ASSERT_EQ(giucnz(&spine, &e, &st), 0);
  lectyp(&first, &type, &subtype);
  EXPECT_EQ(type, 0) << "the intermediate join is erased";
  // With a reference plane, a joined curve other than a line is not
  // projected by the stand-in: 3999, nothing left, the join erased too.
  const int32_t two = 2, ref = model.id(ground), again = model.circle(ground, 0, 0, 2, 0.0, 1.0);
  kov::test::traces().clear();
  kov::topo::script("toccmm", {0, 0, {again}, {}});
  const int32_t with_join = elements();
  ASSERT_EQ(ytcrsp(ids, &two, &ref, &spine, &ko, &status), 0);
  EXPECT_EQ(status, 3999);
  EXPECT_TRUE(traced(3999 + 25000, "YTCRSP  "));
  EXPECT_EQ(spine, 0);
  EXPECT_EQ(elements(), with_join - 2) << "the join and its geometry";
  erase({model.id(last)});
  kov::topo::clear_script();
}

}  // namespace

namespace {

// Whether a centre piece runs parallel to the reference plane z = 0.
TEST_F(SweepFaces, CentrePiecesParallelToTheReferencePlane) {
  const double kPi = 3.141592653589793;
  const int32_t ground = model.plane({0, 0, 0}, {1, 0, 0}, {0, 1, 0});
  const int32_t high = model.plane({0, 0, 3}, {1, 0, 0}, {0, 1, 0});
  const int32_t upright = model.plane({0, 0, 0}, {1, 0, 0}, {0, 0, 1});
  const struct {
    const char* what;
    int32_t centre;
    bool parallel;
  } cases[] = {
      {"a line in the plane", model.line({0, 0, 0}, {1, 0, 0}, 0.0, 3.0), true},
      {"a line above it", model.line({0, 0, 2}, {0, 1, 0}, 0.0, 3.0), true},
      {"a rising line", model.line({0, 0, 0}, {std::sqrt(0.8), 0, std::sqrt(0.2)}, 0.0, 1.0), false},
      // Its ends' heights differ by 3e-4, their squares by less than the
      // length tolerance (1e-6): the heights themselves are compared.
      {"a line rising by 3e-4", model.line({0, 0, 0}, {1, 0, 3e-4}, 0.0, 1.0), false},
      {"a quarter circle in the plane", model.circle(ground, 3, 2, 2, -kPi / 2, 0.0), true},
      {"a quarter circle in a parallel plane", model.circle(high, 0, 0, 1, 0.0, kPi / 2), true},
      {"a quarter circle standing up", model.circle(upright, 0, 0, 1, 0.0, kPi / 2), false},
  };
  int32_t rec[20] = {};
  rec[0] = model.id(ground);
  for (const auto& c : cases) {
    const int32_t id = model.id(c.centre);
    int32_t parallel = 7, status = -1;
    EXPECT_EQ(ytcaco(&id, rec, &parallel, &status), 0) << c.what;
    EXPECT_EQ(status, 0) << c.what;
    EXPECT_EQ(parallel & 1, c.parallel ? 1 : 0) << c.what;
  }
  // A reference surface answers false at once; a reference of another kind
  // is refused.
  const int32_t line = model.id(model.line({0, 0, 0}, {1, 0, 0}, 0.0, 3.0));
  rec[0] = model.id(model.element(5));
  int32_t parallel = 7, status = -1;
  ytcaco(&line, rec, &parallel, &status);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(parallel, 0);
  rec[0] = line;
  ytcaco(&line, rec, &parallel, &status);
  EXPECT_EQ(status, 27);
  EXPECT_TRUE(traced(27 + 2000, "YTCACO  "));
}

}  // namespace

namespace {

// A line profile swept along the quarter circle about (3, 2, 0) of radius
// 2 from (3, 0, 0) to (5, 2, 0) in the plane z = 0: a radial line gives a
// planar ring, bounded by the arcs its ends trace and the profile at both
// ends of the arc; a line along the axis needs the surface of revolution.
TEST_F(SweepFaces, RadialLinesAlongACircleGiveRings) {
  const double kPi = 3.141592653589793;
  const int32_t ground = model.plane({0, 0, 0}, {1, 0, 0}, {0, 1, 0});
  const int32_t arc = model.id(model.circle(ground, 3, 2, 2, -kPi / 2, 0.0));
  const struct {
    const char* what;
    std::array<double, 3> a, b;
    bool on_ground;
    std::vector<double> e1, e2, e3, e4;
  } cases[] = {
      {"in the arc's plane", {3, 0, 0}, {3, 1, 0}, true, {3, 0, 0, 3, 1, 0}, {3, 0, 0, 5, 2, 0}, {5, 2, 0, 4, 2, 0},
       {3, 1, 0, 4, 2, 0}},
      {"one above it, inwards out", {3, 1, 1}, {3, 0, 1}, false, {3, 1, 1, 3, 0, 1}, {3, 1, 1, 4, 2, 1},
       {4, 2, 1, 5, 2, 1}, {3, 0, 1, 5, 2, 1}},
  };
  for (const auto& c : cases) {
    for (const bool through_prciln : {false, true}) {
      const auto& [a, b] = std::pair{c.a, c.b};
      const int32_t line = model.id(model.line(a, {b[0] - a[0], b[1] - a[1], b[2] - a[2]}, 0.0, 1.0));
      const int32_t prof[2] = {line, line}, label[2] = {1, 1}, desc[4] = {101, 4, 0, 1};
      int32_t support = -1, e[4] = {1, 1, 1, 1}, status = -1;
      if (through_prciln)
        prciln(&arc, prof, label, desc, &support, e, &status);
      else
        prspln(&arc, prof, &support, e, &status);
      ASSERT_EQ(status, 0) << c.what;
      int32_t plane = 0, st = 0;
      ASSERT_EQ(giucnz(&support, &plane, &st), 0) << c.what;
      EXPECT_EQ(plane == ground, c.on_ground) << c.what;
      expect_points(ends(e[0]), c.e1, "e1");
      expect_points(ends(e[1]), c.e2, "e2");
      expect_points(ends(e[2]), c.e3, "e3");
      expect_points(ends(e[3]), c.e4, "e4");
      erase({e[0], e[1], e[2], e[3], line});
      if (!c.on_ground) erase({support});
    }
  }
  // Along the axis or slanted to it: the surface of revolution of the line
  // about the arc's axis (x, y) = (3, 2) over the quarter turn, described
  // as a cylinder (7) or a cone (9) by its arcs' centres and radii, an end
  // on the axis standing as the apex without an arc. The description's two
  // circles (centres, then radii) come in the order of the arcs' normal
  // (+z), whichever way the line runs; a line within 1e-15 of the axis in
  // cosine is a cylinder, one a little more slanted a cone, whatever the
  // angle tolerance (1e-9 here).
  const double tilt = 1e-8, wider = 1e-6;
  const struct {
    const char* what;
    std::array<double, 3> start, direction;
    int16_t code;
    double r1, r2;                 // the arcs' radii, in the profile's order
    std::vector<double> circles;   // the description's, when not r1 and r2
  } surfaces[] = {
      {"along the axis", {3, 0, 0}, {0, 0, 1}, 7, 2.0, 2.0, {3, 2, 0, 3, 2, 1, 2.0, 2.0}},
      {"slanted", {3, 0, 0}, {0, 0.6, 0.8}, 9, 2.0, 1.4, {}},
      {"from the axis", {3, 2, 0}, {0, -0.6, 0.8}, 9, 0.0, 0.6, {}},
      {"along the axis, downwards", {3, 0, 1}, {0, 0, -1}, 7, 2.0, 2.0, {3, 2, 0, 3, 2, 1, 2.0, 2.0}},
      {"slanted, downwards", {3, 0, 1}, {0, 0.6, -0.8}, 9, 2.0, 1.4, {3, 2, 0.2, 3, 2, 1, 1.4, 2.0}},
      {"tilted by 1e-8", {3, 0, 0}, {0, std::sin(tilt), std::cos(tilt)}, 7, 2.0, 2.0 - std::sin(tilt),
       {3, 2, 0, 3, 2, std::cos(tilt), 2.0, 2.0}},
      {"tilted by 1e-6", {3, 0, 0}, {0, std::sin(wider), std::cos(wider)}, 9, 2.0, 2.0 - std::sin(wider),
       {3, 2, 0, 3, 2, std::cos(wider), 2.0, 2.0 - std::sin(wider)}},
  };
  for (const auto& c : surfaces) {
    const int32_t line = model.id(model.line(c.start, c.direction, 0.0, 1.0));
    const int32_t prof[2] = {line, line}, label[2] = {1, 1}, desc[4] = {101, 4, 0, 1};
    int32_t support = -1, e[4] = {1, 1, 1, 1}, status = -1;
    prciln(&arc, prof, label, desc, &support, e, &status);
    ASSERT_EQ(status, 0) << c.what << kov::test::trace_dump();
    int32_t surface = 0, st = 0;
    ASSERT_EQ(giucnz(&support, &surface, &st), 0) << c.what;
    const double* d = model.record(surface, 51);
    ASSERT_NE(d, nullptr) << c.what;
    EXPECT_EQ(kov::load<int16_t>(d, 0), c.code) << c.what;
    if (c.circles.empty()) {
      EXPECT_NEAR(d[7], c.r1, 1e-9) << c.what;
      EXPECT_NEAR(d[8], c.r2, 1e-9) << c.what;
    } else {
      for (std::size_t k = 0; k < 8; ++k) EXPECT_NEAR(d[1 + k], c.circles[k], 1e-9) << c.what << " " << k;
      expect_points({d[9], d[10], d[11]}, {0, 0, 1}, c.what);
    }
    EXPECT_NEAR(d[13], kPi / 2, 1e-12) << c.what;
    // The arcs the ends trace about the axis, a quarter turn each, and the
    // profile at both ends of the arc.
    const double radius[2] = {c.r1, c.r2};
    for (int k = 0; k < 2; ++k) {
      const int32_t traced_arc = e[k == 0 ? 1 : 3];
      if (radius[k] == 0.0) {
        EXPECT_EQ(traced_arc, 0) << c.what;
        continue;
      }
      const std::vector<double> p = ends(traced_arc);
      const double z = c.start[2] + k * c.direction[2];
      expect_points(p, {3, 2 - radius[k], z, 3 + radius[k], 2, z}, c.what);
    }
    const std::vector<double> first = ends(e[0]), last = ends(e[2]);
    EXPECT_NEAR(first[2], c.start[2], 1e-9) << c.what;
    EXPECT_NEAR(last[0], 3 + (2 - c.start[1]), 1e-9) << c.what << " the profile turned to the arc's end";
    erase({e[0], e[1], e[2], e[3], line, support});
  }
}

}  // namespace

namespace {

// The domains of a skin: a square's one domain has four edges and is only
// walked; a disc's is bounded by a single edge, read through the curve it
// runs along on the disc's plane: a closed domain of one edge, counted,
// refuses the skin (161, step 15) without a word on the output.
TEST_F(SweepFaces, SkinDomainsOfASingleEdge) {
  const int32_t ground = model.plane({0, 0, 0}, {1, 0, 0}, {0, 1, 0});
  const std::vector<std::array<double, 3>> corners = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}};
  std::vector<int32_t> square;
  for (std::size_t k = 0; k < 4; ++k) {
    const auto& p = corners[k];
    const auto& q = corners[(k + 1) % 4];
    square.push_back(model.line(p, {q[0] - p[0], q[1] - p[1], q[2] - p[2]}, 0.0, 1.0));
  }
  const int32_t circle = model.circle(ground, 5, 5, 1);
  const int32_t one = 1, four = 4;
  int32_t tile = 0, disc = 0, st = 0;
  ASSERT_EQ(prfpln(square.data(), &four, &four, &one, &ground, &tile, &st), 0);
  ASSERT_EQ(prfpln(&circle, &one, &one, &one, &ground, &disc, &st), 0);
  const struct {
    const char* what;
    int32_t face, opt, status, diag;
  } cases[] = {
      {"a square, counting", tile, 1, 0, 0},
      {"a square, walking", tile, 0, 0, 0},
      {"a disc", disc, 1, 161, 161 + 15000},
      {"a disc, walking", disc, 0, 0, 0},
  };
  for (const auto& c : cases) {
    int32_t skin = 0;
    ASSERT_EQ(defski(&one, &c.face, &skin, &st), 0) << c.what;
    const int32_t id = model.id(skin);
    kov::test::traces().clear();
    testing::internal::CaptureStdout();
    int32_t status = -1;
    EXPECT_EQ(ytfska(&id, &c.opt, &status), 0) << c.what;
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "") << c.what;
    EXPECT_EQ(status, c.status) << c.what;
    if (c.diag != 0) {
      EXPECT_TRUE(traced(c.diag, "YTFSKA  ")) << c.what;
    }
    int32_t gone = 0;
    mbueff(&skin, &gone);
  }
  const int32_t nobody = 999999;
  int32_t status = 0;
  ytfska(&nobody, &one, &status);
  EXPECT_EQ(status, 14);
  EXPECT_TRUE(traced(14 + 1000, "YTFSKA  "));
}

}  // namespace
namespace {

// Generated twice: the rebuild of the node where nothing moves keeps the
// node's own profile axes (its second parameter), so the node is as it was
// and generates again.
TEST_F(SweepRoad, ANodeGeneratesAgainWithItsSonsKept) {
  const int32_t ground = model.plane({0, 0, 0}, {1, 0, 0}, {0, 1, 0});
  const int32_t n = node(ground, {model.line({0, 0, 0}, {1, 0, 0}, 0.0, 3.0)}, square(true));
  const auto sons = [&]() {
    int32_t m = 0;
    lectp0(&n, &m);
    std::vector<int32_t> out(static_cast<std::size_t>(m));
    lectp1(&n, &m, out.data());
    return out;
  };
  const std::vector<int32_t> before = sons();
  for (int k = 0; k < 2; ++k) {
    int32_t driven = -1;
    const int32_t solid = solid_of(n, &driven);
    ASSERT_EQ(driven, 0) << k;
    int32_t type = 0, subtype = 0;
    lectyp(&solid, &type, &subtype);
    EXPECT_EQ(type, 17) << k;
    EXPECT_EQ(sons(), before) << k;
  }
}

}  // namespace

namespace {

// The plane holding a profile and a centre curve, if any.
TEST_F(SweepFaces, CommonPlaneOfAProfileAndACentreCurve) {
  const double kPi = 3.141592653589793;
  const int32_t ground = model.plane({0, 0, 0}, {1, 0, 0}, {0, 1, 0});
  const int32_t high = model.plane({0, 0, 1}, {1, 0, 0}, {0, 1, 0});
  const int32_t arc = model.id(model.circle(ground, 3, 2, 2, -kPi / 2, 0.0));
  const int32_t x = model.id(model.line({0, 0, 0}, {1, 0, 0}, 0.0, 3.0));
  const int32_t s60 = model.id(model.line({0, 0, 0}, {0.5, std::sqrt(0.75), 0}, 0.0, 1.0));
  const struct {
    const char* what;
    int32_t prof, centre, diag;
    std::array<double, 3> normal;  // of the plane, either way; 0 for none
  } cases[] = {
      {"an arc profile in the arc's plane", model.id(model.circle(ground, 0, 0, 1, 0.0, 2.0)), arc, 1, {0, 0, 1}},
      {"an arc profile in a parallel plane", model.id(model.circle(high, 0, 0, 1, 0.0, 2.0)), arc, 2, {0, 0, 1}},
      {"a line in the arc's plane", model.id(model.line({0, 0, 0}, {0, 1, 0}, 0.0, 1.0)), arc, 1, {0, 0, 1}},
      {"a line above it", model.id(model.line({0, 0, 1}, {0, 1, 0}, 0.0, 1.0)), arc, 2, {0, 0, 1}},
      {"a line across it", model.id(model.line({0, 0, 0}, {0, 0, 1}, 0.0, 1.0)), arc, 0, {0, 0, 0}},
      {"two lines at right angles", model.id(model.line({0, 0, 0}, {0, 0, 1}, 0.0, 1.0)), x, 3, {0, 1, 0}},
      // Not at right angles: the profile direction made orthogonal.
      {"two lines at 60 degrees", s60, x, 4, {0, 0, 1}},
      {"two parallel lines", model.id(model.line({0, 1, 0}, {1, 0, 0}, 0.0, 1.0)), x, 0, {0, 0, 0}},
  };
  for (const auto& c : cases) {
    const int32_t one = 1;
    int32_t plane = -1, diag = -1, own = -1, status = -1;
    EXPECT_EQ(ytscve(&c.prof, &one, &c.centre, &one, &plane, &diag, &own, &status), 0) << c.what;
    ASSERT_EQ(status, 0) << c.what;
    EXPECT_EQ(diag, c.diag) << c.what;
    if (c.diag == 0) {
      EXPECT_EQ(plane, 0) << c.what;
      EXPECT_EQ(own, 0) << c.what;
      continue;
    }
    int32_t e = 0, st = 0;
    ASSERT_EQ(giucnz(&plane, &e, &st), 0) << c.what;
    const double* f = model.record(e, 2);
    ASSERT_NE(f, nullptr) << c.what;
    const double u[3] = {f[1], f[4], f[7]}, v[3] = {f[2], f[5], f[8]};
    const double n[3] = {u[1] * v[2] - u[2] * v[1], u[2] * v[0] - u[0] * v[2], u[0] * v[1] - u[1] * v[0]};
    for (int k = 0; k < 3; ++k) EXPECT_NEAR(std::fabs(n[k]), c.normal[static_cast<std::size_t>(k)], 1e-9) << c.what;
    if (own == 2) erase({plane});
  }
}

}  // namespace

namespace {

// A centre piece against the straight spine x = 0..5: parallel to it, or
// the plane holding it and the profile.
TEST_F(SweepFaces, CentrePiecesAgainstAStraightSpine) {
  const int32_t spine = model.id(model.line({0, 0, 0}, {1, 0, 0}, 0.0, 5.0));
  const int32_t along = model.id(model.line({0, 1, 0}, {1, 0, 0}, 0.0, 3.0));
  const int32_t slanted = model.id(model.line({0, 1, 0}, {std::sqrt(0.5), std::sqrt(0.5), 0}, 0.0, 1.0));
  const int32_t profile[2] = {model.id(model.line({0, 1, 0}, {0, 0, 1}, 0.0, 1.0)), 0};
  int32_t rec[20] = {};
  rec[9] = spine;
  const struct {
    const char* what;
    int32_t centre, kind;
  } cases[] = {{"parallel", along, 1}, {"slanted", slanted, 2}};
  for (const auto& c : cases) {
    int32_t kind = -1, elem = -1, own = -1, status = -1;
    EXPECT_EQ(ytcrtc(&c.centre, profile, rec, &kind, &elem, &own, &status), 0) << c.what;
    ASSERT_EQ(status, 0) << c.what;
    EXPECT_EQ(kind, c.kind) << c.what;
    if (c.kind == 1) {
      EXPECT_EQ(elem, c.centre) << c.what;
      EXPECT_EQ(own, 1) << c.what;
    } else {
      int32_t e = 0, st = 0, type = 0, sub = 0;
      ASSERT_EQ(giucnz(&elem, &e, &st), 0) << c.what;
      lectyp(&e, &type, &sub);
      EXPECT_EQ(type, 4) << c.what;
      if (own == 2) erase({elem});
    }
  }
  // With a law in word 7 nothing is decided; without a spine the request
  // is refused.
  rec[6] = 1;
  int32_t kind = -1, elem = -1, own = -1, status = -1;
  ytcrtc(&along, profile, rec, &kind, &elem, &own, &status);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(kind, 0);
  rec[6] = 0;
  rec[9] = 0;
  ytcrtc(&along, profile, rec, &kind, &elem, &own, &status);
  EXPECT_EQ(status, 27);
  EXPECT_TRUE(traced(27 + 1000, "YTCRTC  "));
}

}  // namespace

namespace {

// The unit square of the plane x = 0 swept along the x axis from 0 to 3,
// then along the quarter circle of centre (3, 2, 0) and radius 2 in the
// reference plane z = 0, which it meets tangentially: on the line four
// planar sides; on the arc the two sides across the axis trace planar
// rings (z = 0 and z = 1) and the two along it cylinders of radius 1 and
// 2 over a quarter turn; the end faces in the planes x = 0 and y = 2. Ten
// faces, each its own group, in the box [0, 5] x [0, 2] x [0, 1].
// A round tube bent along a quarter circle: the whole profile circle of
// radius 0.3 at the start of the arc swept along it gives the torus face
// and the two discs that close it, wherever the profile circle starts.
TEST_F(SweepRoad, ARoundTubeAlongAQuarterCircle) {
  const double kPi = 3.141592653589793;
  model.tolerance_set({1e-6, 1e-6, 1e6, 1e-12, 1e-9, 0, 0, 0, 0, 1e-9});
  const int32_t ground = model.plane({0, 0, 0}, {1, 0, 0}, {0, 1, 0});
  const int32_t across = model.plane({3, 0, 0}, {0, 1, 0}, {0, 0, 1});
  for (const double start : {2.0, 0.2}) {
    const int32_t centre = model.circle(ground, 3.0, 2.0, 2.0, -kPi / 2, 0.0);
    const int32_t profile = model.circle(across, 0.5, 0.0, 0.3, start, start + 2 * kPi);
    const int32_t n = node(ground, {centre}, {profile});
    const int32_t id = model.id(n), one = 1;
    int32_t result = -1, status = -1;
    const int32_t descriptor[4] = {101, 4, 0, 1};
    ASSERT_EQ(prxswe(&id, descriptor, kIdentity, &one, &result, &status), 0);
    ASSERT_EQ(status, 0) << start << kov::test::trace_dump();
    int32_t volume = 0, st = 0;
    ASSERT_EQ(giucnz(&result, &volume, &st), 0);
    int32_t count = 0;
    lectp0(&volume, &count);
    std::vector<int32_t> faces(static_cast<std::size_t>(count));
    lectp1(&volume, &count, faces.data());
    int32_t planes = 0, tori = 0;
    for (int32_t f : faces) {
      int32_t support = 0, kind = 0;
      ASSERT_EQ(recfon(&f, &support, &kind), 0);
      if (kind == 4) {
        ++planes;
      } else {
        const double* d = model.record(support, 51);
        ASSERT_NE(d, nullptr);
        EXPECT_EQ(kov::load<int16_t>(d, 0), 11);
        ++tori;
      }
      // Every edge of every face lies on the tube.
      int32_t ne = 0;
      lectp0(&f, &ne);
      std::vector<int32_t> edges(static_cast<std::size_t>(ne));
      lectp1(&f, &ne, edges.data());
      for (int32_t e : edges) {
        const int32_t capacity = 16;
        double p[48];
        int32_t m = 0;
        ASSERT_EQ(ytardi(&e, &capacity, p, &m, &st), 0);
        for (int32_t k = 0; k < m; ++k)
          EXPECT_NEAR(std::hypot(std::hypot(p[3 * k] - 3, p[3 * k + 1] - 2) - 1.5, p[3 * k + 2]), 0.3, 1e-9)
              << start << " face " << f << " edge " << e;
      }
    }
    EXPECT_EQ(tori, 1) << start;
    EXPECT_EQ(planes, 2) << start;
    int32_t gone = 0;
    soxeff(&result, &gone);
  }
}

TEST_F(SweepRoad, SquareAlongALineThenAQuarterCircle) {
  const double kPi = 3.141592653589793;
  model.tolerance_set({1e-6, 1e-6, 1e6, 1e-12, 1e-9, 0, 0, 0, 0, 1e-9});
  const int32_t ground = model.plane({0, 0, 0}, {1, 0, 0}, {0, 1, 0});
  const auto centre = [&] {
    return std::vector<int32_t>{model.line({0, 0, 0}, {1, 0, 0}, 0.0, 3.0),
                                model.circle(ground, 3.0, 2.0, 2.0, -kPi / 2, 0.0)};
  };
  const int32_t n = node(ground, centre(), square());
  const int32_t id = model.id(n), one = 1;
  int32_t result = -1, status = -1;
  const int32_t descriptor[4] = {101, 4, 0, 1};
  ASSERT_EQ(prxswe(&id, descriptor, kIdentity, &one, &result, &status), 0);
  ASSERT_EQ(status, 0) << kov::test::trace_dump();
  int32_t volume = 0, st = 0;
  ASSERT_EQ(giucnz(&result, &volume, &st), 0);
  int32_t count = 0;
  lectp0(&volume, &count);
  ASSERT_EQ(count, 10);
  const double* r = model.record(volume, 2);
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(groups_of(r),
            (std::vector<std::vector<int32_t>>{{1}, {2}, {3}, {4}, {5}, {6}, {7}, {8}, {9}, {10}}));
  const float lo[3] = {0, 0, 0}, hi[3] = {5, 2, 1};
  for (int k = 0; k < 3; ++k) {
    EXPECT_NEAR(kov::load<float>(r, 16u + 8u * static_cast<unsigned>(k)), lo[k], 1e-5) << k;
    EXPECT_NEAR(kov::load<float>(r, 20u + 8u * static_cast<unsigned>(k)), hi[k], 1e-5) << k;
  }
  // The faces' supports: eight planes and two cylinders, whose exact
  // descriptions give the radii 1 and 2 about the vertical axis through
  // (3, 2) over a quarter turn.
  std::vector<int32_t> faces(static_cast<std::size_t>(count));
  lectp1(&volume, &count, faces.data());
  int32_t planes = 0;
  std::vector<double> radii;
  for (int32_t f : faces) {
    int32_t support = 0, kind = 0;
    ASSERT_EQ(recfon(&f, &support, &kind), 0);
    if (kind == 4) {
      ++planes;
      continue;
    }
    ASSERT_EQ(kind, 5);
    const double* d = model.record(support, 51);
    ASSERT_NE(d, nullptr) << "a cylinder keeps its exact description";
    EXPECT_EQ(kov::load<int16_t>(d, 0), 7);
    EXPECT_NEAR(d[7], d[8], 1e-12);
    radii.push_back(d[7]);
    EXPECT_NEAR(d[1], 3.0, 1e-9);
    EXPECT_NEAR(d[2], 2.0, 1e-9);
    EXPECT_NEAR(std::fabs(d[11]), 1.0, 1e-9) << "the axis is vertical";
    EXPECT_NEAR(d[13], kPi / 2, 1e-12);
    // Each edge of the face keeps its ends on the cylinder.
    int32_t ne = 0;
    lectp0(&f, &ne);
    std::vector<int32_t> edges(static_cast<std::size_t>(ne));
    lectp1(&f, &ne, edges.data());
    EXPECT_EQ(ne, 4);
    for (int32_t e : edges) {
      double p[6];
      ASSERT_EQ(tmnext(&e, p, &st), 0);
      for (int k = 0; k < 2; ++k)
        EXPECT_NEAR(std::hypot(p[3 * k] - 3.0, p[3 * k + 1] - 2.0), d[7], 1e-9);
    }
  }
  EXPECT_EQ(planes, 8);
  std::sort(radii.begin(), radii.end());
  EXPECT_EQ(radii, (std::vector<double>{1.0, 2.0}));
  int32_t gone = 0;
  soxeff(&result, &gone);

  // The whole road: the node's polyhedral solid through the driver, the
  // square drawn in its own axes placed in the moving frame at the start
  // of the line.
  int32_t driven = -1;
  const int32_t solid = solid_of(node(ground, centre(), square(true)), &driven);
  ASSERT_EQ(driven, 0) << kov::test::trace_dump();
  int32_t type = 0, subtype = 0;
  lectyp(&solid, &type, &subtype);
  EXPECT_EQ(type, 17);
}

}  // namespace

namespace {

// The spine against the centre line (0, 0, 0) to (2, 0, 0): the same
// element or the same line run either way is the centre curve (1); a
// spine whose ends are not the centre curve's is not (0) without the
// curves being compared; one with the same ends along another path is
// compared and is not.
TEST_F(SweepFaces, SpineIdentifiedWithTheCentreCurve) {
  const double kPi = 3.141592653589793;
  const int32_t ground = model.plane({0, 0, 0}, {1, 0, 0}, {0, 1, 0});
  const int32_t centre = model.id(model.line({0, 0, 0}, {1, 0, 0}, 0.0, 2.0));
  const struct {
    const char* what;
    int32_t spine, same;
  } cases[] = {
      {"the centre line itself", centre, 1},
      {"the same line run backwards", model.id(model.line({2, 0, 0}, {-1, 0, 0}, 0.0, 2.0)), 1},
      {"a longer line", model.id(model.line({0, 0, 0}, {1, 0, 0}, 0.0, 3.0)), 0},
      {"a half circle on the same ends", model.id(model.circle(ground, 1.0, 0.0, 1.0, 0.0, kPi)), 0},
  };
  const int32_t one = 1;
  const double tol = 1e-6;
  for (const auto& c : cases) {
    const int32_t before = elements();
    int32_t same = -1, status = -1;
    EXPECT_EQ(ytcrts(&one, &centre, &one, &c.spine, &tol, &same, &status), 0) << c.what;
    EXPECT_EQ(status, 0) << c.what;
    EXPECT_EQ(same, c.same) << c.what;
    EXPECT_EQ(elements(), before) << c.what;
  }
  const int32_t nobody = 999999;
  int32_t same = -1, status = 0;
  ytcrts(&one, &centre, &one, &nobody, &tol, &same, &status);
  EXPECT_EQ(status, 14);
  EXPECT_EQ(same, 2);
  EXPECT_TRUE(traced(2 * 1000 + 14, "YTCRTS  "));
}

}  // namespace

namespace {

// Circle profiles in the plane x = 3 through the axis of the quarter
// circle of centre (3, 2, 0), radius 2, in the plane z = 0: a half circle
// off the axis turns into a torus, a half circle centred on the axis into
// a sphere; the arcs traced by the profile's ends and the profile's exact
// circles at both ends of the arc bound the face.
TEST_F(SweepFaces, CircleProfilesAlongACircleGiveToriAndSpheres) {
  const double kPi = 3.141592653589793;
  const int32_t ground = model.plane({0, 0, 0}, {1, 0, 0}, {0, 1, 0});
  const int32_t across = model.plane({3, 0, 0}, {0, 1, 0}, {0, 0, 1});
  const int32_t arc = model.id(model.circle(ground, 3, 2, 2, -kPi / 2, 0.0));
  const struct {
    const char* what;
    double cx, cy, radius, a1, a2;
    int16_t code;
    double tube, ring;              // the exact radii (the ring's is a torus's only)
    std::vector<double> e2, e4;     // the ends of the traced arcs (empty: on the axis)
    std::vector<double> e1, e3;     // the ends of the profile at both ends of the arc
  } cases[] = {
      {"off the axis", 0.5, 0.0, 0.5, 0.0, kPi, 11, 0.5, 1.5, {3, 1, 0, 4, 2, 0}, {3, 0, 0, 5, 2, 0},
       {3, 1, 0, 3, 0, 0}, {4, 2, 0, 5, 2, 0}},
      {"centred on the axis", 2.0, 0.0, 1.0, kPi / 2, 3 * kPi / 2, 5, 1.0, 0.0, {}, {}, {3, 2, 1, 3, 2, -1},
       {3, 2, 1, 3, 2, -1}},
  };
  for (const auto& c : cases) {
    const int32_t profile = model.id(model.circle(across, c.cx, c.cy, c.radius, c.a1, c.a2));
    const int32_t prof[2] = {profile, profile}, label[2] = {1, 1}, desc[4] = {101, 4, 0, 1};
    int32_t support = -1, e[4] = {1, 1, 1, 1}, status = -1;
    prcici(&arc, prof, label, desc, &support, e, &status);
    ASSERT_EQ(status, 0) << c.what << kov::test::trace_dump();
    int32_t surface = 0, st = 0;
    ASSERT_EQ(giucnz(&support, &surface, &st), 0) << c.what;
    const double* d = model.record(surface, 51);
    ASSERT_NE(d, nullptr) << c.what;
    EXPECT_EQ(kov::load<int16_t>(d, 0), c.code) << c.what;
    EXPECT_NEAR(d[4], c.tube, 1e-9) << c.what;
    if (c.code == 11) {
      EXPECT_NEAR(d[5], c.ring, 1e-9) << c.what;
    }
    EXPECT_NEAR(d[13], kPi / 2, 1e-12) << c.what;
    const auto arc_ends = [&](int32_t id, const std::vector<double>& want, const char* which) {
      if (want.empty()) {
        EXPECT_EQ(id, 0) << c.what << " " << which;
        return;
      }
      std::vector<double> got = ends(id);
      // Either way round.
      if (std::fabs(got[0] - want[0]) + std::fabs(got[1] - want[1]) + std::fabs(got[2] - want[2]) > 1e-6)
        got = {got[3], got[4], got[5], got[0], got[1], got[2]};
      for (std::size_t k = 0; k < 6; ++k) EXPECT_NEAR(got[k], want[k], 1e-6) << c.what << " " << which << " " << k;
    };
    arc_ends(e[1], c.e2, "e2");
    arc_ends(e[3], c.e4, "e4");
    arc_ends(e[0], c.e1, "e1");
    arc_ends(e[2], c.e3, "e3");
    erase({e[0], e[1], e[2], e[3], support, profile});
  }
}

// The end faces of a closed profile's sweep: one face a planar set (on the
// model's plane there, either way round), the two sets in one plane faced
// together (one face with a hole, the larger contour outer, or one face a
// contour), a set off its plane refused with nothing left; each face is
// recorded with its support and the support's type.
TEST_F(SweepFaces, EndFacesOfTheProfilesEnds) {
  const auto square = [&](double x, double y, double side, double z) {
    std::vector<int32_t> ids;
    const std::array<double, 2> p[4] = {{x, y}, {x + side, y}, {x + side, y + side}, {x, y + side}};
    for (int k = 0; k < 4; ++k) {
      const auto& a = p[k];
      const auto& b = p[(k + 1) % 4];
      const double dx = b[0] - a[0], dy = b[1] - a[1], l = std::hypot(dx, dy);
      ids.push_back(model.id(model.line({a[0], a[1], z}, {dx / l, dy / l, 0}, 0.0, l)));
    }
    return ids;
  };
  const int32_t up = model.plane({0, 0, 1}, {1, 0, 0}, {0, 1, 0}), down = model.plane({0, 0, 2}, {0, 1, 0}, {1, 0, 0});
  const struct {
    const char* what;
    std::vector<int32_t> first, second;
    int32_t status, faces;
    std::vector<int32_t> loops;    // of each face
    std::vector<int32_t> support;  // of each face, 0 for a plane made here
  } cases[] = {
      {"the end set alone, on the plane of the model", {}, square(0, 0, 1, 1), 0, 1, {1}, {up}},
      {"on the plane of the model turned over", square(0, 0, 1, 2), {}, 0, 1, {1}, {down}},
      {"two parallel planes", square(0, 0, 1, 3), square(0, 0, 1, 4), 0, 2, {1, 1}, {0, 0}},
      {"one inside the other", square(1, 1, 1, 5), square(0, 0, 3, 5), 0, 1, {2}, {0}},
      {"side by side", square(0, 0, 1, 6), square(2, 0, 1, 6), 0, 2, {1, 1}, {0, 0}},
  };
  for (const auto& c : cases) {
    const int32_t n1 = static_cast<int32_t>(c.first.size()), n2 = static_cast<int32_t>(c.second.size());
    int32_t nfaces = -1, faces[4] = {}, status = -1;
    prffer(&n1, c.first.data(), &n2, c.second.data(), &nfaces, faces, &status);
    ASSERT_EQ(status, c.status) << c.what << kov::test::trace_dump();
    ASSERT_EQ(nfaces, c.faces) << c.what;
    for (int32_t w = 1; w <= nfaces; ++w) {
      int32_t f = 0, st = 0;
      ASSERT_EQ(giucnz(&faces[w - 1], &f, &st), 0) << c.what;
      EXPECT_EQ(kov::load<int16_t>(model.record(f, 2), 0), c.loops[static_cast<std::size_t>(w - 1)]) << c.what;
      int32_t support = 0, kind = 0;
      recfon(&f, &support, &kind);
      if (c.support[static_cast<std::size_t>(w - 1)] != 0) {
        EXPECT_EQ(support, c.support[static_cast<std::size_t>(w - 1)]) << c.what;
      } else {
        EXPECT_NE(support, up) << c.what;
        EXPECT_NE(support, down) << c.what;
      }
      const int32_t fetch = 2;
      int32_t triple[3] = {}, s = 0;
      swecom(&fetch, &w, triple, &s);
      EXPECT_EQ(triple[0], faces[w - 1]) << c.what;
      EXPECT_EQ(triple[1], model.id(support)) << c.what;
      EXPECT_EQ(triple[2], 4) << c.what;
    }
    std::vector<int32_t> ids(faces, faces + nfaces);
    erase(ids);
  }
  // A set that leaves its plane: refused, nothing made.
  std::vector<int32_t> bent = square(0, 0, 1, 7);
  bent.push_back(model.id(model.line({0, 0, 7}, {0, 0, 1}, 0.0, 1.0)));
  const int32_t before = elements(), none = 0, n = static_cast<int32_t>(bent.size());
  int32_t nfaces = -1, faces[4] = {}, status = -1;
  kov::test::traces().clear();
  prffer(&n, bent.data(), &none, nullptr, &nfaces, faces, &status);
  EXPECT_EQ(status, 23);
  EXPECT_EQ(nfaces, 0);
  EXPECT_TRUE(traced(23 + 2000, " PRFFER;") || traced(23 + 4000, " PRFFER;")) << kov::test::trace_dump();
  EXPECT_EQ(elements(), before);
}

// The sweep's routines report a failing step under their own trace texts,
// at the texts' own lengths: "PRFSWE;" is seven characters, "YTSWD1" six.
TEST_F(SweepFaces, FailingStepsAreTracedUnderTheRoutinesOwnTexts) {
  const int32_t nobody = 999999, zero = 0, one = 1, label[2] = {1, 1}, desc[4] = {101, 4, 0, 1};
  const int32_t pair[2] = {nobody, nobody};
  int32_t rec[20] = {}, support = 0, e[4] = {1, 1, 1, 1}, status = 0, out[4] = {}, axis = 0;
  const int32_t ground = model.plane({0, 0, 0}, {1, 0, 0}, {0, 1, 0});
  const int32_t ellipse = model.id(model.conic(ground, {0.5, 0.0, 0.0, 1.0, 0.0, 0.0, 1.0}));
  const struct {
    const char* text;
    int32_t diag;
    std::function<void()> call;
  } cases[] = {
      {"PRCICI;", 27 + 1000, [&] { prcici(&nobody, pair, label, desc, &support, e, &status); }},
      {"PRCICV;", 27 + 1000, [&] { prcicv(&nobody, pair, label, desc, &support, e, &status); }},
      // A centre piece that is a conic but no circle is refused at step 3.
      {"PRCICV;", 27 + 3000, [&] { prcicv(&ellipse, pair, label, desc, &support, e, &status); }},
      {"PRCILN;", 27 + 1000, [&] { prciln(&nobody, pair, label, desc, &support, e, &status); }},
      {"PRSPLN;", 27 + 1000, [&] { prspln(&nobody, pair, &support, e, &status); }},
      {"PRLNLN;", 27 + 1000, [&] { prlnln(&nobody, pair, &support, e, &status); }},
      {"PRLNCV;", 27 + 1000, [&] { prlncv(&nobody, pair, label, desc, &support, e, &status); }},
      {"PRLNCI;", 27 + 1000, [&] { prlnci(&nobody, pair, label, desc, &support, e, &status); }},
      {"PRFSWE;", 14 + 13000, [&] {
         int32_t end = 0;
         prfswe(&one, pair, &one, &nobody, &one, &one, desc, rec, &one, &one, &zero, &zero, &end, &end, &status);
       }},
      {"PRXSWE;", 888 * 1000 + 63, [&] {
         int32_t result = 0;
         prxswe(&nobody, desc, kIdentity, &zero, &result, &status);
       }},
      {"YTSWEE;", 888 * 1000 + 63, [&] {
         const int32_t five = 5, closed[2] = {0, 1};
         int32_t result = 0;
         ytswee(&one, &nobody, &one, &nobody, rec, &five, closed, kIdentity, &one, desc, &result, &status);
       }},
      {"TOTRSW;", 2 + 100 * 14, [&] { totrsw(&one, &nobody, kIdentity, &one, out, &status); }},
      {"YTSWC0;", -1, [&] {
         static int32_t base[1];
         int32_t pd[5] = {}, cd[5] = {};
         ytswc0(&zero, &one, &nobody, &one, &nobody, base, kIdentity, &one, rec, pd, cd, &status);
       }},
      {"YTSWD1", 1 + 100 * 14, [&] {
         ytswppd(&zero, &nobody, &nobody, &nobody, &one, &one, &nobody, &one, &nobody, out, &axis, &status);
       }},
      {"YTEXTS;", 14 + 1000, [&] {
         const double d = 1.0;
         int32_t a = nobody, b = nobody;
         ytexts(&d, &a, &b, &status);
       }},
      {"YTEXTT;", 14 + 2000, [&] {
         const double r[2] = {1.0, 1.0};
         const int32_t table[5] = {};
         int32_t centres[2] = {nobody, nobody};
         const int32_t two = 2;
         ytextt(&zero, r, data, table, &two, centres, &status);
       }},
      {"YTFRSW;", -1, [&] {
         int32_t result = 0;
         const int32_t faces[1] = {nobody};
         ytfrsw(&one, &zero, &one, &zero, &one, &zero, faces, desc, &result, &status);
       }},
  };
  for (const auto& c : cases) {
    kov::test::traces().clear();
    status = 0;
    for (int k = 0; k < 4; ++k) e[k] = 1;
    c.call();
    EXPECT_NE(status, 0) << c.text;
    const auto& t = kov::test::traces();
    EXPECT_TRUE(std::any_of(t.begin(), t.end(),
                            [&](const auto& x) { return x.second == c.text && (c.diag < 0 || x.first == c.diag); }))
        << c.text << kov::test::trace_dump();
  }
}

// A whole profile circle of radius 0.3 whose centre stands 1.5 from the
// axis, turned a quarter about it (a round tube bent along an arc): the
// profile's copies at both ends of the arc are the exact circles of the
// tube there, of radius 0.3 about the centre of the tube's section,
// closed, and on the torus, wherever the profile circle starts.
TEST_F(SweepFaces, WholeCircleProfilesGiveTheTubesSectionsAtBothEnds) {
  const double kPi = 3.141592653589793;
  const int32_t ground = model.plane({0, 0, 0}, {1, 0, 0}, {0, 1, 0});
  const int32_t across = model.plane({3, 0, 0}, {0, 1, 0}, {0, 0, 1});
  const int32_t arc = model.id(model.circle(ground, 3, 2, 2, -kPi / 2, 0.0));
  // The sections' centres at the start and at the end of the arc.
  const std::array<double, 3> centres[2] = {{3.0, 0.5, 0.0}, {4.5, 2.0, 0.0}};
  for (const double start : {2.0, 0.2}) {
    const int32_t profile = model.id(model.circle(across, 0.5, 0.0, 0.3, start, start + 2 * kPi));
    const int32_t prof[2] = {profile, profile}, label[2] = {1, 1}, desc[4] = {101, 4, 0, 1};
    int32_t support = -1, e[4] = {1, 0, 1, 0}, status = -1;
    prcici(&arc, prof, label, desc, &support, e, &status);
    ASSERT_EQ(status, 0) << start << kov::test::trace_dump();
    for (int w : {0, 2}) {
      const auto& c = centres[w / 2];
      ASSERT_NE(e[w], 0) << start << " e" << w + 1;
      int32_t wire = 0, st = 0;
      ASSERT_EQ(giucnz(&e[w], &wire, &st), 0);
      const double* conic = model.record(model.geometry(wire), 2);
      ASSERT_NE(conic, nullptr);
      EXPECT_NEAR(conic[3], 0.3, 1e-12) << start << " e" << w + 1;
      EXPECT_NEAR(conic[6] - conic[5], 2 * kPi, 1e-9) << start << " e" << w + 1;
      const int32_t capacity = 16;
      double p[48];
      int32_t count = 0;
      ASSERT_EQ(ytardi(&wire, &capacity, p, &count, &st), 0);
      ASSERT_GE(count, 3);
      for (int32_t k = 0; k < count; ++k) {
        const double* q = p + 3 * k;
        EXPECT_NEAR(std::hypot(q[0] - c[0], q[1] - c[1], q[2] - c[2]), 0.3, 1e-9) << start << " e" << w + 1;
        // On the torus of ring radius 1.5 about the axis through (3, 2).
        EXPECT_NEAR(std::hypot(std::hypot(q[0] - 3, q[1] - 2) - 1.5, q[2]), 0.3, 1e-9) << start << " e" << w + 1;
      }
      EXPECT_NEAR(std::hypot(p[0] - p[3 * count - 3], p[1] - p[3 * count - 2], p[2] - p[3 * count - 1]), 0.0, 1e-9);
    }
    // The start copy begins where the profile does.
    const std::vector<double> first = ends(e[0]), own = ends(profile);
    for (int k = 0; k < 3; ++k) EXPECT_NEAR(first[k], own[k], 1e-9) << start;
    erase({e[0], e[2], support, profile});
  }
}

}  // namespace

namespace {

// A half circle of radius 1 about (0, 1, 0) in the plane z = 0 moved along
// the line from (0, 0, 0) to (0, 0, 2): prlnci gives the ruled face between
// the profile and its translate with the cylinder's description (axis
// along the sweep, radius 1, the half turn), the profile as exact circles at
// both ends and the lines its ends trace; prlncv gives the same ruled face
// bounded by the profile's polynomial copies.
TEST_F(SweepFaces, CircleProfileAlongALineGivesACylinder) {
  const double kPi = 3.141592653589793;
  const int32_t ground = model.plane({0, 0, 0}, {1, 0, 0}, {0, 1, 0});
  const int32_t centre = model.id(model.line({0, 0, 0}, {0, 0, 1}, 0.0, 2.0));
  const int32_t profile = model.id(model.circle(ground, 0.0, 1.0, 1.0, -kPi / 2, kPi / 2));
  const int32_t prof[2] = {profile, profile}, label[2] = {1, 1}, desc[4] = {101, 4, 0, 1};
  for (const bool exact : {true, false}) {
    int32_t support = -1, e[4] = {1, 1, 1, 1}, status = -1;
    if (exact)
      prlnci(&centre, prof, label, desc, &support, e, &status);
    else
      prlncv(&centre, prof, label, desc, &support, e, &status);
    ASSERT_EQ(status, 0) << exact << kov::test::trace_dump();
    int32_t surface = 0, st = 0;
    ASSERT_EQ(giucnz(&support, &surface, &st), 0);
    int32_t type = 0, sub = 0;
    lectyp(&surface, &type, &sub);
    EXPECT_EQ(type, 5);
    const double* d = model.record(surface, 51);
    if (exact) {
      ASSERT_NE(d, nullptr);
      EXPECT_EQ(kov::load<int16_t>(d, 0), 7);
      expect_points({d[1], d[2], d[3], d[4], d[5], d[6]}, {0, 1, 0, 0, 1, 2}, "axis points");
      EXPECT_NEAR(d[7], 1.0, 1e-12);
      EXPECT_NEAR(d[8], 1.0, 1e-12);
      EXPECT_NEAR(d[13], kPi, 1e-12);
    }
    std::vector<double> first = ends(e[0]), last = ends(e[2]);
    for (std::size_t k : {0u, 1u, 3u, 4u}) EXPECT_NEAR(first[k], last[k], 1e-9) << exact << " " << k;
    EXPECT_NEAR(first[2], 0.0, 1e-9);
    EXPECT_NEAR(last[2], 2.0, 1e-9);
    expect_points(ends(e[1]), {0, 0, 0, 0, 0, 2}, "e2");
    expect_points(ends(e[3]), {0, 2, 0, 0, 2, 2}, "e4");
    if (exact) {
      int32_t w = 0, g = 0, previous = 0;
      const int32_t code = 122;
      ASSERT_EQ(giucnz(&e[2], &w, &st), 0);
      lecchn(&code, &w, &previous, &g);
      lectyp(&g, &type, &sub);
      EXPECT_EQ(type, 248) << "the end profile is an exact circle";
    }
    erase({e[0], e[1], e[2], e[3], support});
  }
}

}  // namespace

namespace {

// Sections measured from the ends of the centre line (0, 0, 0) to
// (0, 0, 3) in the planes z = 0 and z = 3: an arc about the base point on
// the side of its first point gives its radius on both sides with one
// vector (the first point's: equal distances keep the first); a line
// across the base its farthest point on each side.
TEST_F(SweepFaces, SectionAmplitudesOnEachSideOfTheBase) {
  const double kPi = 3.141592653589793;
  const int32_t bottom = model.plane({0, 0, 0}, {1, 0, 0}, {0, 1, 0});
  const int32_t top = model.plane({0, 0, 3}, {1, 0, 0}, {0, 1, 0});
  const int32_t centre = model.id(model.line({0, 0, 0}, {0, 0, 1}, 0.0, 3.0));
  const struct {
    const char* what;
    int32_t curve, side, plane;
    double a1, a2;
    std::vector<double> v;
  } cases[] = {
      {"an arc about the start", model.id(model.circle(bottom, 0, 0, 1, 0.0, kPi / 3)), 1, model.id(bottom), 1.0,
       1.0, {1, 0, 0, 1, 0, 0}},
      {"an arc about the end", model.id(model.circle(top, 0, 0, 1, 0.0, kPi / 3)), -1, model.id(top), 1.0, 1.0,
       {1, 0, 0, 1, 0, 0}},
      {"a line across the start", model.id(model.line({-1, 0, 0}, {1, 0, 0}, 0.0, 3.0)), 1, model.id(bottom), 1.0,
       2.0, {-1, 0, 0, 2, 0, 0}},
  };
  for (const auto& c : cases) {
    const int32_t one = 1;
    double a[2] = {NAN, NAN}, v[6] = {NAN, NAN, NAN, NAN, NAN, NAN};
    int32_t status = -1;
    EXPECT_EQ(ytcaof(&one, &c.curve, &centre, &c.side, &c.plane, a, v, &status), 0) << c.what;
    ASSERT_EQ(status, 0) << c.what;
    EXPECT_NEAR(a[0], c.a1, 1e-6) << c.what;
    EXPECT_NEAR(a[1], c.a2, 1e-6) << c.what;
    for (int k = 0; k < 6; ++k) EXPECT_NEAR(v[k], c.v[static_cast<std::size_t>(k)], 1e-6) << c.what << " " << k;
  }
  const int32_t one = 1, nobody = 999999, line = cases[2].curve, side = 1, plane = cases[0].plane;
  double a[2], v[6];
  int32_t status = 0;
  ytcaof(&one, &line, &nobody, &side, &plane, a, v, &status);
  EXPECT_EQ(status, 14);
  EXPECT_TRUE(traced(1000 + 14, "YTCAOF  "));
}

}  // namespace

namespace {

// A polynomial profile along an arc asks for the host's general surface of
// revolution, which the geometry stand-in does not compute: the face is
// refused (3999) and nothing made is left.
TEST_F(SweepFaces, PolynomialProfileAlongACircleIsTheHostsRevolution) {
  const double kPi = 3.141592653589793;
  const int32_t ground = model.plane({0, 0, 0}, {1, 0, 0}, {0, 1, 0});
  const int32_t arc = model.id(model.circle(ground, 3, 2, 2, -kPi / 2, 0.0));
  // One cubic arc from (3, 0, 0) to (3, 1, 1) in the plane x = 3.
  std::vector<double> record(1 + 1 + 12 + 3, 0.0);
  kov::store<int16_t>(record.data(), 0, 1);
  kov::store<int16_t>(record.data(), 2, 111);
  kov::store<int16_t>(record.data(), 8, 16);
  kov::store<int16_t>(record.data(), 10, 4);
  kov::store<int16_t>(record.data(), 12, 8);
  const double x[4] = {3, 0, 0, 0}, y[4] = {0, 1, 0, 0}, z[4] = {0, 0, 0.5, 0.5};
  for (int k = 0; k < 4; ++k) record[2 + k] = x[k], record[6 + k] = y[k], record[10 + k] = z[k];
  std::vector<double> range(3, 0.0);
  kov::store<int16_t>(range.data(), 0, 1);
  kov::store<int16_t>(range.data(), 2, 1);
  range[1] = 0.0;
  range[2] = 1.0;
  const int32_t profile = model.id(model.curve(record, range));
  const int32_t prof[2] = {profile, profile}, label[2] = {1, 1}, desc[4] = {101, 4, 0, 1};
  const int32_t before = elements();
  int32_t support = -1, e[4] = {1, 1, 1, 1}, status = 0;
  prcicv(&arc, prof, label, desc, &support, e, &status);
  EXPECT_EQ(status, 3999) << kov::test::trace_dump();
  EXPECT_TRUE(traced(3999, "REVULY  "));
  EXPECT_TRUE(traced(10 * 1000 + 3999, "PRCICV;"));
  EXPECT_EQ(support, 0);
  for (int32_t w : e) EXPECT_EQ(w, 0);
  EXPECT_EQ(elements(), before);
}

}  // namespace

namespace {

// Two contours in the plane z = 0: a square inside another gives one face
// with a hole (the enclosing square its outer loop, whichever comes
// first); two squares apart give one face each.
TEST_F(SweepFaces, TwoContoursInOnePlaneGiveOneFaceWithAHoleOrTwoFaces) {
  const int32_t ground = model.plane({0, 0, 0}, {1, 0, 0}, {0, 1, 0});
  const auto square = [&](double x0, double y0, double side) {
    const std::vector<std::array<double, 3>> p = {
        {x0, y0, 0}, {x0 + side, y0, 0}, {x0 + side, y0 + side, 0}, {x0, y0 + side, 0}};
    std::vector<int32_t> out;
    for (std::size_t k = 0; k < 4; ++k) {
      const auto& a = p[k];
      const auto& b = p[(k + 1) % 4];
      out.push_back(model.line(a, {(b[0] - a[0]) / side, (b[1] - a[1]) / side, 0.0}, 0.0, side));
    }
    return out;
  };
  const struct {
    const char* what;
    double first[3], second[3];  // corner and side of each square
    int32_t faces;
    std::vector<int32_t> loops;  // the edge counts of the first face's loops
    double outer;                // the side of the first face's outer loop
  } cases[] = {
      {"the first inside the second", {1, 1, 1}, {0, 0, 4}, 1, {4, 4}, 4.0},
      {"the second inside the first", {0, 0, 4}, {1, 1, 1}, 1, {4, 4}, 4.0},
      {"apart", {0, 0, 1}, {5, 5, 1}, 2, {4}, 1.0},
  };
  for (const auto& c : cases) {
    std::vector<int32_t> curves = square(c.first[0], c.first[1], c.first[2]);
    const std::vector<int32_t> more = square(c.second[0], c.second[1], c.second[2]);
    curves.insert(curves.end(), more.begin(), more.end());
    const int32_t counts[2] = {4, 4}, total = 8, planes[2] = {ground, ground};
    int32_t nfaces = -1, faces[2] = {0, 0}, status = -1;
    EXPECT_EQ(prf2pl(curves.data(), counts, &total, planes, &nfaces, faces, &status), 0) << c.what;
    ASSERT_EQ(status, 0) << c.what << kov::test::trace_dump();
    ASSERT_EQ(nfaces, c.faces) << c.what;
    int32_t ne = 0;
    lectp0(&faces[0], &ne);
    int32_t sum = 0;
    for (int32_t l : c.loops) sum += l;
    EXPECT_EQ(ne, sum) << c.what;
    // The outer loop's first edge spans the outer square's side.
    std::vector<int32_t> edges(static_cast<std::size_t>(ne));
    lectp1(&faces[0], &ne, edges.data());
    int32_t st = 0;
    double p[6];
    ASSERT_EQ(tmnext(&edges[0], p, &st), 0);
    EXPECT_NEAR(std::hypot(p[3] - p[0], p[4] - p[1]), c.outer, 1e-9) << c.what;
    for (int32_t k = 0; k < nfaces; ++k) {
      int32_t e = faces[k];
      mbueff(&e, &st);
    }
  }
}

}  // namespace

namespace {

// The sweep itself making the result of the square swept along the x axis
// from 0 to 3: variant 1 the closed volume of the four sides and two end
// faces, variant 3 the open volume of the sides alone; variant 2 hands the
// sides to the frontier definition, whose decomposition of the faces is
// the host's (3999). A variant beyond these is an option not supported
// (63), refused before the record is touched.
TEST_F(SweepRoad, TheSweepMakesItsOwnVolumeOrFrontier) {
  const int32_t ground = model.plane({0, 0, 0}, {1, 0, 0}, {0, 1, 0});
  const int32_t axes = model.element(8, 0, {{2, {1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0}}});
  const struct {
    int32_t variant, faces, subtype, status, step;
  } cases[] = {{1, 6, 0, 0, 0}, {3, 4, 1, 0, 0}, {2, 0, 0, 3999, 8}, {77, 0, 0, 63, 888}, {-1, 0, 0, 63, 888}};
  for (const auto& c : cases) {
    kov::test::traces().clear();
    const int32_t centre = model.line({0, 0, 0}, {1, 0, 0}, 0.0, 3.0);
    std::vector<int32_t> profile;
    for (int32_t l : square()) profile.push_back(model.id(l));
    const int32_t cent = model.id(centre), np = 4, nc = 1, pair[2] = {0, 1}, one = 1;
    int32_t rec[20] = {};
    rec[0] = model.id(ground);
    rec[1] = model.id(axes);
    const int32_t descriptor[4] = {101, 4, 0, 1}, before = elements();
    const int32_t last = kov::cdb::table().rbegin()->first;
    int32_t result = -1, status = -1;
    EXPECT_EQ(ytswee(&np, profile.data(), &nc, &cent, rec, &c.variant, pair, kIdentity, &one, descriptor, &result,
                     &status),
              0);
    ASSERT_EQ(status, c.status) << c.variant << kov::test::trace_dump();
    if (c.status != 0) {
      EXPECT_EQ(result, 0);
      EXPECT_TRUE(traced(c.status + 1000 * c.step, "YTSWEE;")) << kov::test::trace_dump();
      if (c.step == 888) {
        EXPECT_EQ(rec[14], 0) << "the record as it was";
      }
      // Nothing made is left: no face, surface or volume, and not the
      // working copies of the profile, which a frontier's faces do not use.
      for (auto& [number, e] : kov::cdb::table()) {
        int32_t t = 0, sub = 0, num = number;
        lectyp(&num, &t, &sub);
        EXPECT_LE(number, last) << number << " of type " << t;
      }
      EXPECT_EQ(elements(), before);
      continue;
    }
    int32_t volume = 0, st = 0;
    ASSERT_EQ(giucnz(&result, &volume, &st), 0);
    int32_t type = 0, subtype = -1, count = 0;
    lectyp(&volume, &type, &subtype);
    EXPECT_EQ(type, 254) << c.variant;
    EXPECT_EQ(subtype, c.subtype) << c.variant;
    lectp0(&volume, &count);
    EXPECT_EQ(count, c.faces) << c.variant;
    // The faces lie in the planes of the square's sides and ends, within
    // the box of the square carried along the line.
    std::vector<int32_t> faces(static_cast<std::size_t>(count));
    lectp1(&volume, &count, faces.data());
    for (int32_t f : faces) {
      int32_t support = 0, kind = 0;
      ASSERT_EQ(recfon(&f, &support, &kind), 0);
      EXPECT_EQ(kind, 4);
      int32_t ne = 0;
      lectp0(&f, &ne);
      std::vector<int32_t> edges(static_cast<std::size_t>(ne));
      lectp1(&f, &ne, edges.data());
      for (int32_t e : edges) {
        double p[6];
        ASSERT_EQ(tmnext(&e, p, &st), 0);
        for (int k = 0; k < 6; ++k) {
          EXPECT_GE(p[k], -1e-9);
          EXPECT_LE(p[k], (k % 3 == 0 ? 3.0 : 1.0) + 1e-9);
        }
      }
    }
    soxeff(&result, &st);
  }
}

}  // namespace

namespace {

// The square swept along the x axis with a spine beside the centre line
// (the line y = -1): the spine is not the centre curve, so the finished
// solid is checked in the journal, and passes.
TEST_F(SweepRoad, ASweepAlongASpineBesideItsCentreLineIsChecked) {
  const int32_t ground = model.plane({0, 0, 0}, {1, 0, 0}, {0, 1, 0});
  const int32_t axes = model.element(8, 0, {{2, {1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0}}});
  const int32_t centre = model.line({0, 0, 0}, {1, 0, 0}, 0.0, 3.0);
  const int32_t spine = model.line({0, -1, 0}, {1, 0, 0}, 0.0, 3.0);
  std::vector<int32_t> profile;
  for (int32_t l : square()) profile.push_back(model.id(l));
  const int32_t cent = model.id(centre), np = 4, nc = 1, pair[2] = {0, 1}, one = 1, variant = 0;
  int32_t rec[20] = {};
  rec[0] = model.id(ground);
  rec[1] = model.id(axes);
  rec[9] = model.id(spine);
  const int32_t descriptor[4] = {101, 4, 0, 1};
  int32_t result = -1, status = -1;
  kov::topo::draft_calls().clear();
  EXPECT_EQ(ytswee(&np, profile.data(), &nc, &cent, rec, &variant, pair, kIdentity, &one, descriptor, &result,
                   &status),
            0);
  ASSERT_EQ(status, 0) << kov::test::trace_dump();
  // The solid alone checked (code 0, one solid), without a fault.
  EXPECT_EQ(kov::topo::draft_calls()["isvsol"], (std::vector<std::vector<int32_t>>{{0, 1}}));
  EXPECT_FALSE(traced(1, "DIAG VERIF SWEEP"));
  expect_unit_square_along_x(result, 3.0);
  int32_t gone = 0;
  soxeff(&result, &gone);
}

}  // namespace

namespace {

// The square [0, 1] x [-1, 0] of the plane x = 0 swept along two lines
// meeting at a right angle in the reference plane z = 0: (0, 0, 0) to
// (2, 0, 0), then on to (2, 2, 0), with the centre-curve flag set. The
// section reaches 1 to the right of the centre curve, the outer side of
// the turn, where the offset sides part at the break: both lines are
// lengthened there by 1.05 (the mitre factor over tan 45 degrees), and the
// faces on both sides of the break are cut where they meet, on the mitre
// from (2, 0) to (3, -1).
class SweepBreak : public SweepRoad {
 protected:
  void SetUp() override {
    SweepRoad::SetUp();
    ground = model.plane({0, 0, 0}, {1, 0, 0}, {0, 1, 0});
    // The moving frame at the start of the first line: the profile's axes.
    axes = model.element(8, 0, {{2, {0, 1, 0, 0, 0, 1, 1, 0, 0, 0, 0, 0}}});
  }
  std::vector<int32_t> profile() {
    const std::vector<std::array<double, 3>> p = {{0, 0, 0}, {0, -1, 0}, {0, -1, 1}, {0, 0, 1}};
    std::vector<int32_t> out;
    for (std::size_t k = 0; k < 4; ++k) {
      const auto &a = p[k], &b = p[(k + 1) % 4];
      out.push_back(model.id(model.line(a, {b[0] - a[0], b[1] - a[1], b[2] - a[2]}, 0.0, 1.0)));
    }
    return out;
  }
  std::vector<int32_t> centre() {
    return {model.id(model.line({0, 0, 0}, {1, 0, 0}, 0.0, 2.0)), model.id(model.line({2, 0, 0}, {0, 1, 0}, 0.0, 2.0))};
  }
  std::array<int32_t, 20> record() {
    std::array<int32_t, 20> r{};
    r[0] = model.id(ground);
    r[1] = model.id(axes);
    r[8] = 1;
    return r;
  }
  // The corners of a face's edges, rounded to 1e-9.
  std::vector<std::array<double, 3>> corners(int32_t face) {
    int32_t ne = 0, st = 0;
    lectp0(&face, &ne);
    std::vector<int32_t> fe(static_cast<std::size_t>(ne));
    lectp1(&face, &ne, fe.data());
    std::vector<std::array<double, 3>> out;
    for (int32_t x : fe) {
      double p[6];
      if (tmnext(&x, p, &st) != 0) continue;
      for (int k = 0; k < 2; ++k) {
        std::array<double, 3> c{};
        for (int d = 0; d < 3; ++d) c[static_cast<std::size_t>(d)] = std::round(p[3 * k + d] * 1e9) / 1e9 + 0.0;
        if (std::find(out.begin(), out.end(), c) == out.end()) out.push_back(c);
      }
    }
    std::sort(out.begin(), out.end());
    return out;
  }
  int32_t ground = 0, axes = 0;
};

TEST_F(SweepBreak, TheCentreCurvesAreLengthenedByTheMitreAndTheFacesMeetOnIt) {
  std::vector<int32_t> prof = profile(), cent = centre();
  const std::vector<int32_t> given = cent;
  std::array<int32_t, 20> rec = record();
  const int32_t np = 4, nc = 2, pair[3] = {0, 1, 1}, descriptor[4] = {101, 4, 0, 1};
  int32_t nf = -1, faces[64] = {}, e[4] = {}, edges[64] = {}, status = -1;
  EXPECT_EQ(ytswe1(&np, prof.data(), &nc, cent.data(), descriptor, rec.data(), pair, &nf, faces, e, edges, &status),
            0);
  ASSERT_EQ(status, 0) << kov::test::trace_dump();
  // Both centre lines lengthened at the break, and put in place of the
  // lines given.
  for (int k = 0; k < 2; ++k) EXPECT_NE(cent[static_cast<std::size_t>(k)], given[static_cast<std::size_t>(k)]) << k;
  expect_points(ends(cent[0]), {0, 0, 0, 3.05, 0, 0}, "the first line");
  expect_points(ends(cent[1]), {2, -1.05, 0, 2, 2, 0}, "the second line");
  // Four faces on each side of the break, cut on the mitre: the bottom and
  // top faces are the trapezia of both sides, the outer and inner walls
  // stop where the outer (3, -1) and inner (2, 0) corners are.
  ASSERT_EQ(nf, 8);
  using C = std::vector<std::array<double, 3>>;
  std::vector<C> got;
  for (int32_t k = 0; k < nf; ++k) {
    int32_t f = 0, st = 0;
    ASSERT_EQ(giucnz(&faces[k], &f, &st), 0);
    got.push_back(corners(f));
  }
  std::sort(got.begin(), got.end());
  std::vector<C> want = {
      {{0, -1, 0}, {0, 0, 0}, {2, 0, 0}, {3, -1, 0}},  {{0, -1, 1}, {0, 0, 1}, {2, 0, 1}, {3, -1, 1}},
      {{0, -1, 0}, {0, -1, 1}, {3, -1, 0}, {3, -1, 1}}, {{0, 0, 0}, {0, 0, 1}, {2, 0, 0}, {2, 0, 1}},
      {{2, 0, 0}, {2, 2, 0}, {3, -1, 0}, {3, 2, 0}},  {{2, 0, 1}, {2, 2, 1}, {3, -1, 1}, {3, 2, 1}},
      {{3, -1, 0}, {3, -1, 1}, {3, 2, 0}, {3, 2, 1}},  {{2, 0, 0}, {2, 0, 1}, {2, 2, 0}, {2, 2, 1}},
  };
  for (C& c : want) std::sort(c.begin(), c.end());
  std::sort(want.begin(), want.end());
  EXPECT_EQ(got, want);
  // The extremity contours: the profile at the start of the first line and
  // at the end of the second.
  EXPECT_EQ(e[0], 4);
  EXPECT_EQ(e[2], 4);
}

// A wall of the plane x = 0 swept along the parabola (2t, 2t^2, 0), t in
// [0, 0.5], of the reference plane z = 0 with the centre-curve flag. The
// parabola bends towards y with a radius of 1 at its start, so its offsets
// by more than 1 on that side cannot be made. The wall from (0, 1.5, 0) up
// to (0, 1.5, 1) stays at 1.5 on that side: it sweeps no face and is passed
// over without the face builder; with no face at all the sweep then has no
// extremity contours to give (27, step 29). The wall leaning in to
// (0, 1.2, 1) does not stay at one distance: the face builder is asked for
// its face (it builds no face along a polynomial curve here: 23, step 24).
TEST_F(SweepBreak, AProfileCurveOnAVanishedOffsetOfTheCentreCurveSweepsNoFace) {
  const struct {
    double top;
    bool passed_over;
    int32_t status, step;
  } cases[] = {{1.5, true, 27, 29}, {1.2, false, 23, 24}};
  for (const auto& c : cases) {
    kov::test::traces().clear();
    std::vector<int32_t> prof = {model.id(model.line({0, 1.5, 0}, {0, c.top - 1.5, 1}, 0.0, 1.0))};
    const kov::fx::Arc parabola{{0, 2, 0}, {0, 0, 2}, {0, 0, 0}};
    std::vector<int32_t> cent = {
        model.id(model.curve(kov::fx::curve_record({parabola}), kov::fx::range_record(1, 0.0, 1, 0.5)))};
    std::array<int32_t, 20> rec = record();
    const int32_t np = 1, nc = 1, pair[3] = {0, 0, 1}, descriptor[4] = {101, 4, 0, 1};
    int32_t nf = -1, faces[64] = {}, e[4] = {}, edges[64] = {}, status = -1;
    EXPECT_EQ(ytswe1(&np, prof.data(), &nc, cent.data(), descriptor, rec.data(), pair, &nf, faces, e, edges, &status),
              0);
    EXPECT_EQ(status, c.status) << c.top << kov::test::trace_dump();
    EXPECT_TRUE(traced(c.step * 1000 + c.status, "YTSWE1;")) << c.top << kov::test::trace_dump();
    const auto& t = kov::test::traces();
    const bool built = std::any_of(t.begin(), t.end(), [](const auto& x) { return x.second == "PRFSWE;"; });
    EXPECT_EQ(built, !c.passed_over) << c.top;
    EXPECT_EQ(nf, 0) << c.top;
    erase(prof);
    erase(cent);
  }
}

TEST_F(SweepBreak, TheSweepClosesTheMitredVolume) {
  // The same sweep through its main routine: the eight lateral faces and
  // the two end faces close a volume of the section's area times the
  // length of the centre line between the mitre's ends, 3.
  const std::vector<int32_t> prof = profile(), cent = centre();
  std::array<int32_t, 20> rec = record();
  const int32_t np = 4, nc = 2, pair[2] = {0, 1}, one = 1, variant = 1, descriptor[4] = {101, 4, 0, 1};
  int32_t result = -1, status = -1;
  EXPECT_EQ(ytswee(&np, prof.data(), &nc, cent.data(), rec.data(), &variant, pair, kIdentity, &one, descriptor,
                   &result, &status),
            0);
  ASSERT_EQ(status, 0) << kov::test::trace_dump();
  int32_t volume = 0, st = 0, count = 0;
  ASSERT_EQ(giucnz(&result, &volume, &st), 0);
  lectp0(&volume, &count);
  EXPECT_EQ(count, 10);
  int32_t type = 0, subtype = 0;
  lectyp(&volume, &type, &subtype);
  EXPECT_EQ(type, 254);
  // Its box: the mitre's outer corner (3, -1) and the end of the second
  // line, not the lengthened lines' ends.
  std::vector<int32_t> fs(static_cast<std::size_t>(count));
  lectp1(&volume, &count, fs.data());
  std::array<double, 3> lo{1e9, 1e9, 1e9}, hi{-1e9, -1e9, -1e9};
  for (int32_t f : fs)
    for (const auto& c : corners(f))
      for (std::size_t k = 0; k < 3; ++k) lo[k] = std::min(lo[k], c[k]), hi[k] = std::max(hi[k], c[k]);
  EXPECT_EQ(lo, (std::array<double, 3>{0, -1, 0}));
  EXPECT_EQ(hi, (std::array<double, 3>{3, 2, 1}));
  soxeff(&result, &st);
}

}  // namespace

namespace {

// The working copies of a sweep refused after they were made: the copies
// that the contour analysis and the placement made of the profile and of
// the centre curves go with the failure; the caller's own curves stay,
// among them the centre curves that a skin keeps in their own order.
// Each case fails once both lists are filled: at the axis element of a
// mirroring frame, which does not exist (step 36), at the moved pair of
// the reference and that element (step 32), or at centre curves that do
// not chain (step 10, the profile's copies made).
TEST_F(SweepRoad, ARefusedWorkingCopyLeavesNoCurveAndKeepsTheCallersOwn) {
  constexpr double kMirror[12] = {1, 0, 0, 0, 1, 0, 0, 0, -1, 0, 0, 0};
  constexpr double kShift[12] = {1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 5};
  constexpr int32_t kNoElement = 987654;
  const struct {
    const char* what;
    bool skin, chained;
    const double* placement;
    int32_t mclass, status, step;
  } cases[] = {
      {"analysed, refused at the mirrored frame", false, true, kMirror, 1, 14, 36},
      {"kept in order on a skin, refused at the mirrored frame", true, true, kMirror, 1, 14, 36},
      {"moved, refused at the moved frame", false, true, kShift, 3, 14, 32},
      {"centre curves that do not chain", false, false, kIdentity, 1, 186, 10},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    kov::test::traces().clear();
    const int32_t reference = c.skin ? model.element(13) : model.plane({0, 0, 0}, {0, 1, 0}, {0, 0, 1});
    std::vector<int32_t> profile, centre;
    for (int32_t l : square()) profile.push_back(model.id(l));
    centre.push_back(model.id(model.line({0, 0, 0}, {1, 0, 0}, 0.0, 3.0)));
    if (!c.chained) centre.push_back(model.id(model.line({5, 5, 0}, {1, 0, 0}, 0.0, 1.0)));
    int32_t rec[20] = {};
    rec[0] = model.id(reference);
    rec[1] = kNoElement;
    rec[15] = c.skin ? 1 : 0;
    const int32_t option = 0, np = static_cast<int32_t>(profile.size()), nc = static_cast<int32_t>(centre.size());
    int32_t* base = reinterpret_cast<int32_t*>(data);
    int32_t pdesc[5] = {0, 0, 0, 0, 2}, cdesc[5] = {0, 0, 0, 0, 2}, status = -1;
    const int32_t before = elements(), tables = kov::test::pool_blocks(1);
    EXPECT_EQ(ytswc0(&option, &np, profile.data(), &nc, centre.data(), base, c.placement, &c.mclass, rec, pdesc,
                     cdesc, &status),
              0);
    EXPECT_EQ(status, c.status);
    EXPECT_TRUE(traced(c.step + 1000 * c.status, "YTSWC0;")) << kov::test::trace_dump();
    EXPECT_EQ(elements(), before) << "a working copy left";
    for (const std::vector<int32_t>* own : {&profile, &centre})
      for (int32_t id : *own) {
        int32_t e = 0, st = 0;
        EXPECT_EQ(giucnz(&id, &e, &st), 0) << "the caller's curve " << id << " erased";
      }
    EXPECT_EQ(pdesc[0], 0);
    EXPECT_EQ(cdesc[0], 0);
    EXPECT_EQ(kov::test::pool_blocks(1), tables);
  }
}

}  // namespace

namespace {

// One lateral face through the face dispatcher, a sweep stage of one
// profile piece and one centre piece open around it: the half circle of
// radius 1 about (0, 1, 0) in the plane z = 0, or a unit segment from
// (0, 0, 0) along the diagonal of x and y, swept along the line from
// (0, 0, 0) to (0, 0, 2), the reference plane z = 0 (across the centre
// piece) or x = 0 (parallel to it). The builder that ran is told by what
// the call made: `prlnci` the cylinder's description (record 51, kind 7),
// `prlnln` the plane x = y and no surface; the general swept surface,
// which the generator refuses for these pieces, by its trace under step
// 14 and no surface left.
TEST_F(SweepFaces, TheDispatcherChoosesTheExactBuilderByFlagOptionsAndReference) {
  const double kPi = 3.141592653589793;
  const int32_t ground = model.plane({0, 0, 0}, {1, 0, 0}, {0, 1, 0});
  const int32_t upright = model.plane({0, 0, 0}, {0, 1, 0}, {0, 0, 1});
  const int32_t axes = model.element(8, 0, {{2, {1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0}}});
  const int32_t centre = model.id(model.line({0, 0, 0}, {0, 0, 1}, 0.0, 2.0));
  const int32_t circle = model.id(model.circle(ground, 0.0, 1.0, 1.0, -kPi / 2, kPi / 2));
  const double h = std::sqrt(0.5);
  const int32_t segment = model.id(model.line({0, 0, 0}, {h, h, 0}, 0.0, 1.0));
  enum Made { kCylinder, kGeneral, kPlane };
  const struct {
    const char* what;
    int32_t profile, reference, flag, option;
    Made made;
  } cases[] = {
      {"FC 1, the centre across the reference plane", circle, ground, 1, 0, kCylinder},
      {"FC 0, the centre parallel to the reference plane", circle, upright, 0, 0, kCylinder},
      {"FC 0, the centre across the reference plane", circle, ground, 0, 0, kGeneral},
      {"FC 2", circle, upright, 2, 0, kGeneral},
      {"an option word", circle, upright, 1, 1, kGeneral},
      {"a line on a line under FC 2", segment, ground, 2, 0, kPlane},
  };
  for (const auto& c : cases) {
    int32_t rec[20] = {};
    rec[0] = model.id(c.reference);
    rec[1] = model.id(axes);
    rec[8] = c.flag;
    rec[6] = c.option;
    const int32_t one = 1, zero = 0, prof[2] = {c.profile, c.profile}, desc[4] = {101, 4, 0, 1};
    int32_t st = -1, status = -1, endcurve = -1, spare = 0;
    ASSERT_EQ(ytisog(&one, &one, &zero, &zero, &st), 0) << c.what;
    const int32_t last = kov::cdb::table().rbegin()->first;
    kov::test::traces().clear();
    prfswe(&one, prof, &one, &centre, &one, &one, desc, rec, &one, &one, &zero, &zero, &endcurve, &spare, &status);
    const bool general = traced(14000 + status % 1000, "PRFSWE;") && traced(20000 + status % 1000, "PRSSWE  ");
    EXPECT_EQ(general, c.made == kGeneral) << c.what << kov::test::trace_dump();
    if (c.made != kGeneral) {
      EXPECT_EQ(status, 0) << c.what << kov::test::trace_dump();
      EXPECT_NE(endcurve, 0) << c.what;
    }
    int32_t planes = 0, cylinders = 0, others = 0;
    for (auto it = kov::cdb::table().upper_bound(last); it != kov::cdb::table().end(); ++it) {
      int32_t number = it->first, type = 0, sub = 0;
      lectyp(&number, &type, &sub);
      if (type == 232) type = sub;
      if (type == 4) ++planes;
      if (type != 5) continue;
      const double* d = model.record(number, 51);
      if (d != nullptr && kov::load<int16_t>(d, 0) == 7) ++cylinders;
      else ++others;
    }
    EXPECT_EQ(cylinders, c.made == kCylinder ? 1 : 0) << c.what;
    EXPECT_EQ(others, 0) << c.what;
    if (c.made == kPlane) {
      EXPECT_EQ(planes, 1) << c.what;
    }
    // The stage closes giving back the face's elements.
    ytswef(&zero, &st);
    istdel();
  }
}

}  // namespace
