// The entries of the contour sweeps: a square profile swept by the prism
// entry through the driver into the solid the sweep generator makes, the
// profile's position on its guide, and the failures of the entries' own
// steps. Nothing is scripted on the prism road: the guide meets the
// contour plane, the sweep node is generated and erased by the kernel.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "cdbtable.h"
#include "feature_records.h"
#include "kov/kovcurves.h"
#include "kov/lxsyscomd.h"
#include "kov/sharedwords.h"
#include "kovcdbentity.h"
#include "kovevaluation.h"
#include "kovfeatures.h"
#include "kovfixtures.h"
#include "kovgeometry.h"
#include "kovlxgutil.h"
#include "kovlxsystem.h"
#include "kovtopology.h"
#include "poolcount.h"
#include "solid_road_reset.h"
#include "toporecords.h"
#include "kovtopology_draft.h"
#include "kovtopology_shell.h"
#include "kovtopology_sweeps.h"
#include "toposcript.h"

#define KOV_TRACEHOOK_READER
#include "tracehook.h"

// The variable sections of a sweep, as the sweep face generation calls them.
extern "C" int32_t ytvals(const int32_t* context, const int32_t* n1, const int32_t* contour1, const int32_t* closed1,
                          const int32_t* n2, const int32_t* contour2, const int32_t* closed2, const int32_t* mode,
                          double* offsets, void* base, int32_t* sections, int32_t* plane2, int32_t* plane1,
                          int32_t* code1, int32_t* code2, int32_t* status);

// The further check of two planar contours of variable sections.
extern "C" int32_t ytsvcr(const int32_t* opt, const int32_t* np, const int32_t* prof, const int32_t* planep,
                          const int32_t* nc, const int32_t* cent, const int32_t* planec, int32_t* diag,
                          int32_t* status);
// The prolongation of a sweep node's guide.
extern "C" int32_t prexsw(int32_t* node, const double* extents, int32_t* status);
// The sections of a planar contour, as the variable sections ask them.
extern "C" int32_t ytvaco(const int32_t* n, const int32_t* contour, const int32_t* mode, const int32_t* plane,
                          const int32_t* ncorners, const double* corners, const int32_t* closed,
                          const double* offsets, const double* directions, void* base, int32_t* sections,
                          int32_t* code, int32_t* status);

namespace {


bool has_trace(int32_t code, const std::string& tag) {
  for (const auto& [c, n] : kov::test::traces())
    if (c == code && n.rfind(tag, 0) == 0) return true;
  return false;
}

// A unit square in the plane z = 0 (a chain of four lines) and that plane.
class ContourSweeps : public ::testing::Test {
 protected:
  kov::fx::Model m;
  std::vector<int32_t> square;
  int32_t plane = 0;
  int32_t result[5] = {0, 0, 0, 0, 2};
  int32_t one = 1, four = 4, zero = 0;
  void SetUp() override {
    m.tolerance_set({1e-6, 1e-6, 1e6, 1e-12, 1e-9});
    kov::shw::clear_temporary_flag();
    kov::test::reset_solid_road();
    kov::topo::journal_counts() = {};
    const kov::fx::Vec3 c[4] = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}};
    for (int k = 0; k < 4; ++k) {
      const auto& p = c[k];
      const auto& q = c[(k + 1) % 4];
      square.push_back(m.id(m.line(p, {q[0] - p[0], q[1] - p[1], 0.0}, 0.0, 1.0)));
    }
    plane = m.id(m.plane({0, 0, 0}, {1, 0, 0}, {0, 1, 0}));
    kov::test::traces().clear();
  }
  void TearDown() override {
    if (result[0] != 0) detes(&result[0]);
    EXPECT_TRUE(kov::fx::verify().empty());
  }
  std::vector<double> plane_record(int32_t id) {
    int32_t e = 0, st = 0, address = 0, length = 0;
    const int32_t two = 2;
    giucnz(&id, &e, &st);
    adres1(&e, &two, &address, &length);
    const double* r = kov::shw::record(address);
    return std::vector<double>(r, r + 9);
  }
  int32_t elements() const { return static_cast<int32_t>(kov::cdb::table().size()); }
  // The prism of the square along dir between two offset limits.
  int32_t prism(const double* dir, int32_t plane_id, double offset1, double offset2, int32_t* status,
                std::string* out, int32_t code1 = 1, int32_t iprop1 = 0) {
    const int32_t code2 = 1, none = 0, oper = 0;
    const int32_t list[1] = {0};
    ::testing::internal::CaptureStdout();
    const int32_t r = swepri(dir, square.data(), &one, &four, &plane_id, &code1, &offset1, &iprop1, &none, list,
                             &code2, &offset2, &none, &none, list, &oper, &none, list, data, result, status);
    *out = ::testing::internal::GetCapturedStdout();
    return r;
  }
  int32_t result_solid() const { return reinterpret_cast<const int32_t*>(data)[result[1]]; }
};

TEST_F(ContourSweeps, PrismOfTwoOffsetsIsTheSweptSolid) {
  // Limit 1 at 10 and limit 2 at 0: the guide runs from 0 to 10 and the
  // limits reach the driver exchanged. The node is built, its profile
  // placed on the guide and handed to the sweep generator, whose variable
  // sections check the square's copies on its plane: the result is the
  // square swept over 10, a volume of 10 times its area.
  const double dir[3] = {0, 0, 10};
  const std::vector<double> before = plane_record(plane);
  int32_t status = -1;
  std::string out;
  ASSERT_EQ(prism(dir, plane, 10.0, 0.0, &status, &out), 0) << kov::test::trace_dump();
  EXPECT_EQ(status, 0);
  EXPECT_TRUE(kov::test::traces().empty()) << kov::test::trace_dump();
  EXPECT_NE(out.find(" DIRECTION DU PRISME:  0 0 10\n ORIGINE DU PLAN :  0 0 0\n NORMALE AU PLAN :  0 0 1\n"),
            std::string::npos)
      << out;
  EXPECT_NE(out.find(" IEXTRA :  -1\n"), std::string::npos) << out;
  // The driver's request shows the exchanged limits.
  EXPECT_NE(out.find(" ICOD_LIM1  =  1\n OFFSET1    =  0\n"), std::string::npos) << out;
  EXPECT_NE(out.find(" ICOD_LIM2  =  1\n OFFSET2    =  10\n"), std::string::npos) << out;
  EXPECT_NE(out.find("FIN SWECRE========================================"), std::string::npos);
  ASSERT_EQ(result[3], 1);
  // Six faces: four sides along z and the two ends; its box the square
  // carried from 0 to 10; the faces' areas the square's at the ends and 10
  // at the sides, closing a volume of the end area times the length, 10.
  const int32_t solid = result_solid();
  int32_t volume = 0, st = 0, faces = 0;
  ASSERT_EQ(giucnz(&solid, &volume, &st), 0);
  lectp0(&volume, &faces);
  ASSERT_EQ(faces, 6);
  const double* r = m.record(volume, 2);
  ASSERT_NE(r, nullptr);
  const float lo[3] = {0, 0, 0}, hi[3] = {1, 1, 10};
  for (int k = 0; k < 3; ++k) {
    EXPECT_NEAR(kov::load<float>(r, 16u + 8u * static_cast<unsigned>(k)), lo[k], 1e-5) << k;
    EXPECT_NEAR(kov::load<float>(r, 20u + 8u * static_cast<unsigned>(k)), hi[k], 1e-5) << k;
  }
  std::vector<int32_t> list(static_cast<std::size_t>(faces));
  lectp1(&volume, &faces, list.data());
  std::vector<double> areas, ends;
  for (int32_t face : list) {
    int32_t ne = 0;
    lectp0(&face, &ne);
    std::vector<int32_t> edges(static_cast<std::size_t>(ne));
    lectp1(&face, &ne, edges.data());
    double flo[3] = {1e9, 1e9, 1e9}, fhi[3] = {-1e9, -1e9, -1e9};
    for (int32_t e : edges) {
      double p[6];
      if (tmnext(&e, p, &st) != 0) continue;
      for (int k = 0; k < 6; ++k) flo[k % 3] = std::min(flo[k % 3], p[k]), fhi[k % 3] = std::max(fhi[k % 3], p[k]);
    }
    std::vector<double> extent = {fhi[0] - flo[0], fhi[1] - flo[1], fhi[2] - flo[2]};
    if (extent[2] < 1e-9) ends.push_back(extent[0] * extent[1]);
    std::sort(extent.begin(), extent.end());
    EXPECT_NEAR(extent[0], 0.0, 1e-9);
    areas.push_back(extent[1] * extent[2]);
  }
  std::sort(areas.begin(), areas.end());
  const std::vector<double> want = {1, 1, 10, 10, 10, 10};
  for (std::size_t k = 0; k < want.size(); ++k) EXPECT_NEAR(areas[k], want[k], 1e-9) << k;
  ASSERT_EQ(ends.size(), 2u);
  EXPECT_NEAR(ends[0] * (hi[2] - lo[2]), 10.0, 1e-9);
  // No journal of the entry's own: both limits are offsets and no
  // operation is asked; the generator's sweep stage closes its own without
  // a commit.
  EXPECT_EQ(kov::topo::journal_counts().opened, kov::topo::journal_counts().closed);
  EXPECT_EQ(kov::topo::journal_counts().committed, 0);
  EXPECT_EQ(plane_record(plane), before) << "the caller's plane is untouched";
  for (int32_t id : square) {
    int32_t e = 0;
    EXPECT_EQ(giucnz(&id, &e, &st), 0) << id;
  }
  // Nothing the entry, the driver or the section checks made for the
  // request is left but the planes the solid's faces lie on (the guide's
  // reference plane carries a side face).
  std::vector<int32_t> supports;
  for (int32_t face : list) {
    int32_t p = 0;
    if (lecnpl(&face, &p) == 0) supports.push_back(p);
  }
  EXPECT_EQ(supports.size(), 6u) << "every face lies on a plane";
  for (const auto& [n, e] : kov::cdb::table()) {
    EXPECT_NE(e.type, 255) << "a node left";
    EXPECT_NE(e.type, 8) << "an axis system left";
    // A curve in the parameters of a plane is left only as the curve an
    // edge of the solid runs along on one of its faces' planes.
    if (e.type == 249) {
      EXPECT_NE(std::find(supports.begin(), supports.end(), e.support), supports.end()) << "a section curve left";
      EXPECT_EQ(e.fathers.size(), 1u) << "a section curve left";
    }
    if (e.type == 4 && m.id(n) != plane) {
      EXPECT_NE(std::find(supports.begin(), supports.end(), n), supports.end()) << "a plane left: " << n;
    }
  }
  int32_t gone = 0;
  soxeff(&solid, &gone);
  result[0] = 0;
}

// A sweep whose relimitation refuses (the cut of the topology library
// unscripted: 3999) gives back the solid it swept, with its faces, their
// supports and curves, the lengthened guide and the copies of the profile:
// the model is as it was, sound. The square swept up through the unit
// cube, limited by the cube's next face or combined with it as context.
TEST_F(ContourSweeps, ARefusedRelimitationLeavesTheModelAsItWas) {
  const int32_t cube = m.id(m.cube().volume);
  struct Case {
    const char* what;
    int32_t code1, iprop1, oper, nfrctx;
  };
  for (const Case c : {Case{"limited by the next face", 3, cube, 0, 0}, Case{"with the context", 1, 0, 2, 1}}) {
    SCOPED_TRACE(c.what);
    std::map<int32_t, std::pair<int32_t, int32_t>> before;
    for (const auto& [n, e] : kov::cdb::table()) before[n] = {e.type, e.subtype};
    kov::test::traces().clear();
    const double dir[3] = {0, 0, 1}, at1 = 0.0, at2 = 2.0;
    const int32_t code2 = 1, none = 0, list[1] = {0};
    int32_t status = -1;
    ::testing::internal::CaptureStdout();
    EXPECT_EQ(swepri(dir, square.data(), &one, &four, &plane, &c.code1, &at1, &c.iprop1, &none, list, &code2, &at2,
                     &none, &none, list, &c.oper, &c.nfrctx, &cube, data, result, &status),
              1);
    ::testing::internal::GetCapturedStdout();
    EXPECT_EQ(status, 3999);
    EXPECT_EQ(result[3], 0);
    EXPECT_TRUE(has_trace(1, "ISS100")) << kov::test::trace_dump();
    EXPECT_TRUE(has_trace(4000 + 3999, "SWECRE")) << kov::test::trace_dump();
    std::map<int32_t, std::pair<int32_t, int32_t>> after;
    for (const auto& [n, e] : kov::cdb::table()) after[n] = {e.type, e.subtype};
    EXPECT_EQ(after, before);
    EXPECT_EQ(kov::fx::verify(), std::vector<std::string>{});
    if (result[0] != 0) detes(&result[0]);
    result[0] = 0;
  }
}

TEST_F(ContourSweeps, DirectionAgainstTheNormalSweepsFromAReversedPlane) {
  const double dir[3] = {0, 0, -4};
  const std::vector<double> before = plane_record(plane);
  int32_t status = -1;
  std::string out;
  ASSERT_EQ(prism(dir, plane, 0.0, 4.0, &status, &out), 0) << kov::test::trace_dump();
  EXPECT_EQ(status, 0);
  EXPECT_NE(out.find(" IEXTRA :  1\n"), std::string::npos) << out;
  // The request names the temporary plane, whose normal is reversed.
  EXPECT_EQ(out.find(" JPLN_CON   =  " + std::to_string(plane) + "\n"), std::string::npos) << out;
  EXPECT_NE(out.find(" C =  -1\n"), std::string::npos) << out.substr(0, 900);
  EXPECT_EQ(plane_record(plane), before);
  // The solid lies below the plane, z from -4 to 0.
  ASSERT_EQ(result[3], 1);
  const int32_t solid = result_solid();
  int32_t volume = 0, st = 0;
  ASSERT_EQ(giucnz(&solid, &volume, &st), 0);
  const double* r = m.record(volume, 2);
  ASSERT_NE(r, nullptr);
  const float lo[3] = {0, 0, -4}, hi[3] = {1, 1, 0};
  for (int k = 0; k < 3; ++k) {
    EXPECT_NEAR(kov::load<float>(r, 16u + 8u * static_cast<unsigned>(k)), lo[k], 1e-5) << k;
    EXPECT_NEAR(kov::load<float>(r, 20u + 8u * static_cast<unsigned>(k)), hi[k], 1e-5) << k;
  }
  int32_t gone = 0;
  soxeff(&solid, &gone);
  result[0] = 0;
}

// Offsets are positions along the direction from the profile's start: the
// prism lies between them wherever they fall, on either side of the
// profile's plane and in either order, and its volume is the square's
// area times their distance.
TEST_F(ContourSweeps, PrismLiesBetweenItsOffsetsWhereverTheyFall) {
  struct Case {
    const char* what;
    double offset1, offset2, lo, hi;
  };
  const double dir[3] = {0, 0, 1};
  for (const Case c : {Case{"across the plane", -3.0, 5.0, -3.0, 5.0}, Case{"across, exchanged", 5.0, -3.0, -3.0, 5.0},
                       Case{"wholly above the plane", 2.0, 6.0, 2.0, 6.0},
                       Case{"wholly below, exchanged", -1.0, -4.0, -4.0, -1.0}}) {
    SCOPED_TRACE(c.what);
    int32_t status = -1;
    std::string out;
    ASSERT_EQ(prism(dir, plane, c.offset1, c.offset2, &status, &out), 0) << kov::test::trace_dump();
    EXPECT_EQ(status, 0);
    ASSERT_EQ(result[3], 1);
    const int32_t solid = result_solid();
    int32_t volume = 0, st = 0;
    ASSERT_EQ(giucnz(&solid, &volume, &st), 0);
    const double* r = m.record(volume, 2);
    ASSERT_NE(r, nullptr);
    const float lo[3] = {0, 0, static_cast<float>(c.lo)}, hi[3] = {1, 1, static_cast<float>(c.hi)};
    for (int k = 0; k < 3; ++k) {
      EXPECT_NEAR(kov::load<float>(r, 16u + 8u * static_cast<unsigned>(k)), lo[k], 1e-5) << k;
      EXPECT_NEAR(kov::load<float>(r, 20u + 8u * static_cast<unsigned>(k)), hi[k], 1e-5) << k;
    }
    // Its two ends: the unit square at each offset, across the direction;
    // the four sides run between them: a volume of the square's area
    // times the distance between the offsets.
    int32_t nf = 0;
    lectp0(&volume, &nf);
    ASSERT_EQ(nf, 6);
    std::vector<int32_t> faces(static_cast<std::size_t>(nf));
    lectp1(&volume, &nf, faces.data());
    std::vector<double> end_levels;
    double end_area = 0.0;
    for (int32_t face : faces) {
      int32_t ne = 0;
      lectp0(&face, &ne);
      std::vector<int32_t> edges(static_cast<std::size_t>(ne));
      lectp1(&face, &ne, edges.data());
      double flo[3] = {1e9, 1e9, 1e9}, fhi[3] = {-1e9, -1e9, -1e9};
      for (int32_t e : edges) {
        double p[6];
        ASSERT_EQ(tmnext(&e, p, &st), 0);
        for (int k = 0; k < 6; ++k) flo[k % 3] = std::min(flo[k % 3], p[k]), fhi[k % 3] = std::max(fhi[k % 3], p[k]);
      }
      if (fhi[2] - flo[2] < 1e-9) {
        end_levels.push_back(flo[2]);
        end_area = (fhi[0] - flo[0]) * (fhi[1] - flo[1]);
      } else {
        EXPECT_NEAR(flo[2], c.lo, 1e-9) << "a side from one offset";
        EXPECT_NEAR(fhi[2], c.hi, 1e-9) << "to the other";
      }
    }
    ASSERT_EQ(end_levels.size(), 2u);
    std::sort(end_levels.begin(), end_levels.end());
    EXPECT_NEAR(end_levels[0], c.lo, 1e-9);
    EXPECT_NEAR(end_levels[1], c.hi, 1e-9);
    EXPECT_NEAR(end_area * (end_levels[1] - end_levels[0]), c.hi - c.lo, 1e-9) << "the volume";
    EXPECT_TRUE(kov::fx::verify().empty());
    int32_t gone = 0;
    soxeff(&solid, &gone);
    detes(&result[0]);
    result[0] = 0;
    result[3] = 0;
  }
}

TEST_F(ContourSweeps, CylinderOfTwoOffsetsSweepsItsCircleAlongTheAxis) {
  // Radius 2 about (1, 1, 0) along z, limit 1 at 5 and limit 2 at -1: the
  // guide runs from -1 to 5 and the limits reach the driver exchanged. Both
  // limits are offsets and no operation is asked: the result is the
  // generated cylinder, one face on the swept surface whose loop crosses
  // the seam twice and two end faces on planes, each bounded by one circle.
  const double centre[3] = {1, 1, 0}, axis[3] = {0, 0, 3}, radius = 2.0, o1 = 5.0, o2 = -1.0;
  const int32_t code = 1, none = 0, oper = 0, list[1] = {0};
  int32_t status = -1;
  ::testing::internal::CaptureStdout();
  ASSERT_EQ(swecyl(centre, axis, &radius, &code, &o1, &none, &none, list, &code, &o2, &none, &none, list, &oper,
                   &none, list, data, result, &status),
            0)
      << kov::test::trace_dump();
  const std::string out = ::testing::internal::GetCapturedStdout();
  EXPECT_EQ(status, 0);
  EXPECT_NE(out.find(" OFFSET1    =  -1\n"), std::string::npos) << out;
  EXPECT_NE(out.find(" OFFSET2    =  5\n"), std::string::npos) << out;
  EXPECT_NE(out.find(" ITYPP =  3\n"), std::string::npos) << "the circle is the contour";
  EXPECT_NE(out.find("FIN SWECRE========================================"), std::string::npos);
  ASSERT_EQ(result[3], 1);
  const int32_t solid = result_solid();
  int32_t volume = 0, st = 0, nf = 0;
  ASSERT_EQ(giucnz(&solid, &volume, &st), 0);
  lectp0(&volume, &nf);
  ASSERT_EQ(nf, 3);
  std::vector<int32_t> faces(3);
  lectp1(&volume, &nf, faces.data());
  std::vector<double> ends;
  int32_t lateral = 0;
  // The sense in which each face walks each circle: the side and the end
  // face through a circle walk it opposite ways.
  std::map<int32_t, std::vector<int16_t>> walks;
  auto record_of_face = [&](int32_t face) {
    int32_t address = 0, length = 0;
    const int32_t two = 2;
    kov::topo::FaceRecord r;
    EXPECT_EQ(adres1(&face, &two, &address, &length), 0);
    EXPECT_TRUE(r.unpack(kov::shw::record(address), length));
    return r;
  };
  for (int32_t face : faces) {
    int32_t ne = 0, support = 0, kind = 0, type = 0, subtype = 0;
    lectp0(&face, &ne);
    std::vector<int32_t> edges(static_cast<std::size_t>(ne));
    lectp1(&face, &ne, edges.data());
    ASSERT_EQ(recfon(&face, &support, &kind), 0);
    lectyp(&support, &type, &subtype);
    const kov::topo::FaceRecord fr = record_of_face(face);
    ASSERT_EQ(fr.senses.size(), edges.size());
    if (type == 5) {
      // The swept face: start circle, seam, end circle, seam again; the
      // two circles run the same way round the axis, so the loop walks
      // them opposite ways, and the seam once each way.
      ++lateral;
      ASSERT_EQ(ne, 4);
      EXPECT_EQ(edges[1], edges[3]) << "the seam bounds the face on both sides";
      EXPECT_NE(edges[0], edges[2]);
      EXPECT_EQ(fr.senses[0], -fr.senses[2]) << "the circles";
      EXPECT_EQ(fr.senses[1], -fr.senses[3]) << "the seam";
      walks[edges[0]].push_back(fr.senses[0]);
      walks[edges[2]].push_back(fr.senses[2]);
      double seam[6];
      ASSERT_EQ(tmnext(&edges[1], seam, &st), 0);
      EXPECT_NEAR(std::hypot(seam[0] - 1, seam[1] - 1), radius, 1e-9);
      EXPECT_NEAR(std::fabs(seam[5] - seam[2]), 6.0, 1e-9) << "the guide's length, 5 - (-1)";
      continue;
    }
    walks[edges[0]].push_back(fr.senses[0]);
    // An end face: a plane normal to the axis bounded by one full circle
    // of radius 2 about it.
    EXPECT_EQ(type, 4);
    ASSERT_EQ(ne, 1);
    const double* r = m.record(support, 2);
    ASSERT_NE(r, nullptr);
    const double n[3] = {r[4] * r[8] - r[7] * r[5], r[7] * r[2] - r[1] * r[8], r[1] * r[5] - r[4] * r[2]};
    EXPECT_NEAR(std::fabs(n[2]) / std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]), 1.0, 1e-12);
    double p[6];
    ASSERT_EQ(tmnext(&edges[0], p, &st), 0) << "the circle keeps the plane it is drawn on";
    EXPECT_NEAR(std::hypot(p[0] - 1, p[1] - 1), radius, 1e-9);
    for (int k = 0; k < 3; ++k) EXPECT_NEAR(p[k], p[3 + k], 1e-9) << "a closed circle";
    ends.push_back(p[2]);
    // The end face looks out of the cylinder: down at its low end, up at
    // its high end.
    const double out = n[2] * fr.orientation * (p[2] < 2.0 ? -1.0 : 1.0);
    EXPECT_GT(out, 0.0) << "the end face at z = " << p[2];
  }
  EXPECT_EQ(lateral, 1);
  for (const auto& [edge, senses] : walks) {
    ASSERT_EQ(senses.size(), 2u) << edge;
    EXPECT_EQ(senses[0], -senses[1]) << "circle " << edge << " walked once each way";
  }
  ASSERT_EQ(ends.size(), 2u);
  EXPECT_NEAR(std::fabs(ends[1] - ends[0]), 6.0, 1e-9);
  // The cylinder spans its offsets, distances along the axis from the
  // centre: its ends at z = -1 and z = 5.
  std::sort(ends.begin(), ends.end());
  EXPECT_NEAR(ends[0], -1.0, 1e-9);
  EXPECT_NEAR(ends[1], 5.0, 1e-9);
  // A closed volume: every edge used twice, once each way.
  const int32_t whole = 0;
  int32_t answer = -1;
  ASSERT_EQ(tstvol(&volume, &whole, &answer, &st), 0);
  EXPECT_EQ(answer, 0);
  // The entry's axis system, guide and reference plane are gone; planes
  // left are the ones the result's faces and circles lie on.
  for (const auto& [n, e] : kov::cdb::table()) {
    EXPECT_NE(e.type, 255) << "a node left";
    EXPECT_NE(e.type, 8) << "an axis system left";
  }
  EXPECT_EQ(kov::topo::journal_counts().opened, kov::topo::journal_counts().closed);
  int32_t gone = 0;
  soxeff(&solid, &gone);
  result[0] = 0;
}

// Two half circles of radius 1 about the origin, turning either way about
// their plane z = 0, swept up or down by 1: every face of the cylinder
// looks out of it. (A circle whose plane's normal points against the sweep
// gets the description of its cylinder from the far end: the side's
// curves in its parameters follow the patchwork all the same.)
TEST_F(ContourSweeps, ACirclesPrismLooksOutWhicheverWayItTurnsAndIsSwept) {
  const double kPi = 3.141592653589793;
  for (const bool clockwise : {false, true})
    for (const bool down : {false, true}) {
      SCOPED_TRACE(clockwise ? "clockwise" : "counter-clockwise");
      SCOPED_TRACE(down ? "down" : "up");
      const int32_t drawn = m.plane({0, 0, 0}, {1, 0, 0}, {0, clockwise ? -1.0 : 1.0, 0});
      std::vector<int32_t> circle = {m.id(m.circle(drawn, 0, 0, 1, 0, kPi)), m.id(m.circle(drawn, 0, 0, 1, kPi, 2 * kPi))};
      const double dir[3] = {0, 0, down ? -1.0 : 1.0}, at1 = 0.0, at2 = 1.0;
      const int32_t two = 2, code = 1, none = 0, list[1] = {0};
      int32_t status = -1;
      ::testing::internal::CaptureStdout();
      ASSERT_EQ(swepri(dir, circle.data(), &one, &two, &plane, &code, &at1, &none, &none, list, &code, &at2, &none,
                       &none, list, &none, &none, list, data, result, &status),
                0)
          << kov::test::trace_dump();
      ::testing::internal::GetCapturedStdout();
      ASSERT_EQ(result[3], 1);
      const int32_t solid = result_solid();
      int32_t volume = 0, st = 0, nf = 0;
      ASSERT_EQ(giucnz(&solid, &volume, &st), 0);
      lectp0(&volume, &nf);
      std::vector<int32_t> faces(static_cast<std::size_t>(nf));
      lectp1(&volume, &nf, faces.data());
      const double middle = down ? -0.5 : 0.5;
      int32_t looked = 0;
      for (int32_t face : faces) {
        int32_t support = 0, kind = 0, type = 0, subtype = 0, address = 0, length = 0;
        ASSERT_EQ(recfon(&face, &support, &kind), 0);
        lectyp(&support, &type, &subtype);
        const int32_t two_ = 2;
        ASSERT_EQ(adres1(&face, &two_, &address, &length), 0);
        kov::topo::FaceRecord fr;
        ASSERT_TRUE(fr.unpack(kov::shw::record(address), length));
        double p[3], n[3];
        if (type == 4) {
          const double* r = m.record(support, 2);
          p[0] = r[0], p[1] = r[3], p[2] = r[6];
          n[0] = r[4] * r[8] - r[7] * r[5], n[1] = r[7] * r[2] - r[1] * r[8], n[2] = r[1] * r[5] - r[4] * r[2];
          // Out of the cylinder along its axis.
          EXPECT_GT(fr.orientation * n[2] * (p[2] - middle), 0.0) << "the end face at z = " << p[2];
        } else {
          // The side at the middle of its first patch: out from the axis.
          const int32_t patch[2] = {1, 1}, count = 3, values = 1;
          const double at[6] = {0.5, 0.5, 0.5 + 1e-6, 0.5, 0.5, 0.5 + 1e-6};
          double f[9];
          ASSERT_EQ(ypreva(&support, patch, &count, at, &values, f, &st), 0);
          const double du[3] = {f[3] - f[0], f[4] - f[1], f[5] - f[2]}, dv[3] = {f[6] - f[0], f[7] - f[1], f[8] - f[2]};
          n[0] = du[1] * dv[2] - du[2] * dv[1], n[1] = du[2] * dv[0] - du[0] * dv[2], n[2] = du[0] * dv[1] - du[1] * dv[0];
          EXPECT_GT(fr.orientation * (n[0] * f[0] + n[1] * f[1]), 0.0) << "a side face";
        }
        ++looked;
      }
      EXPECT_EQ(looked, 4);
      int32_t gone = 0;
      soxeff(&solid, &gone);
      detes(&result[0]);
      result[0] = 0;
    }
}

TEST_F(ContourSweeps, MalformedLimitsFailWithStatusZero) {
  struct Case {
    const char* what;
    int32_t code1, iprop1, trace;
  };
  const int32_t other = square[0];
  for (const Case c : {Case{"offset limit naming an element", 1, other, 9000}, Case{"code 5", 5, 0, 9000},
                       Case{"code 0", 0, 0, 9000}}) {
    SCOPED_TRACE(c.what);
    kov::test::traces().clear();
    const double dir[3] = {0, 0, 10};
    int32_t status = -1;
    std::string out;
    EXPECT_EQ(prism(dir, plane, 0.0, 10.0, &status, &out, c.code1, c.iprop1), 1);
    EXPECT_EQ(status, 0);
    EXPECT_TRUE(has_trace(c.trace, "SWECRE")) << kov::test::trace_dump();
    EXPECT_TRUE(has_trace(11000, "SWEPRI")) << kov::test::trace_dump();
    EXPECT_EQ(result[3], 0);
    EXPECT_NE(out.find("FIN SWECRE"), std::string::npos);
  }
}

TEST_F(ContourSweeps, UnknownPlaneFailsAtStep1) {
  const double dir[3] = {0, 0, 10};
  int32_t status = 0;
  std::string out;
  EXPECT_EQ(prism(dir, 987654, 0.0, 10.0, &status, &out), 1);
  EXPECT_EQ(status, 27);
  EXPECT_TRUE(has_trace(1027, "SWEPRI")) << kov::test::trace_dump();
}

// A domain of fewer than one curve (the walk over the contours would run
// off the list by the domain before it) and a square lying off the plane
// named as its own are refused before anything is made or printed.
TEST_F(ContourSweeps, ContourCountsBelowOneAndProfilesOffTheirPlaneAreRefused) {
  const int32_t far = m.id(m.plane({0, 0, 5}, {1, 0, 0}, {0, 1, 0}));
  const struct {
    const char* what;
    int32_t ndom;
    std::vector<int32_t> per_domain;
    int32_t plane;  // 0: the square's own
    int32_t status, trace;
  } cases[] = {
      {"a domain of -4 curves", 1, {-4}, 0, 27, 16027},
      {"an open profile of -4 curves", 0, {-4}, 0, 27, 16027},
      {"a second domain of -4 after one of 8", 2, {8, -4}, 0, 27, 16027},
      {"an empty domain", 2, {4, 0}, 0, 27, 16027},
      {"the square 5 below the plane named", 1, {4}, far, 23, 17023},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    kov::test::traces().clear();
    const int32_t before = elements(), code = 1, none = 0, oper = 0, list[1] = {0};
    const int32_t plane_id = c.plane != 0 ? c.plane : plane;
    const double dir[3] = {0, 0, 10}, offset1 = 0.0, offset2 = 10.0;
    int32_t status = -1;
    ::testing::internal::CaptureStdout();
    const int32_t r = swepri(dir, square.data(), &c.ndom, c.per_domain.data(), &plane_id, &code, &offset1, &none,
                             &none, list, &code, &offset2, &none, &none, list, &oper, &none, list, data, result,
                             &status);
    const std::string out = ::testing::internal::GetCapturedStdout();
    EXPECT_EQ(r, 1);
    EXPECT_EQ(status, c.status);
    EXPECT_TRUE(has_trace(c.trace, "SWEPRI")) << kov::test::trace_dump();
    EXPECT_EQ(kov::test::traces().size(), 1u) << kov::test::trace_dump();
    EXPECT_EQ(out, "") << "nothing printed";
    EXPECT_EQ(result[3], 0);
    EXPECT_EQ(elements(), before);
  }
}

TEST_F(ContourSweeps, ReversedPlaneExchangesTheDirections) {
  int32_t reversed = 0, status = -1;
  ASSERT_EQ(swepln(&plane, &reversed, &status), 0);
  const std::vector<double> a = plane_record(plane), b = plane_record(reversed);
  // Columns: origin, first, second direction.
  for (int c = 0; c < 3; ++c) {
    EXPECT_EQ(b[3 * c], a[3 * c]);
    EXPECT_EQ(b[3 * c + 1], a[3 * c + 2]);
    EXPECT_EQ(b[3 * c + 2], a[3 * c + 1]);
  }
  int32_t e = 0, st = 0;
  giucnz(&reversed, &e, &st);
  mbueff(&e, &st);
  const int32_t nothing = 424242;
  EXPECT_EQ(swepln(&nothing, &reversed, &status), 1);
  EXPECT_TRUE(has_trace(1000 + status, "SWEPLN")) << kov::test::trace_dump();
}

TEST_F(ContourSweeps, ProfilePositionOnTheGuideFollowsThePlaneNormal) {
  // The square's node with a guide along z from -2 to 8: the profile's
  // start (the origin) lies at 0.2 of the guide's one arc, counted from
  // its far end when the contour plane's normal points the other way.
  const int32_t axis = m.id(m.element(8, 0, {{2, {1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0}}}));
  const int32_t guide = m.id(m.line({0, 0, -2}, {0, 0, 1}, 0.0, 10.0));
  const int32_t reference = m.id(m.plane({0, 0, 0}, {0, 0, 1}, {1, 0, 0}));
  const int32_t below = m.id(m.plane({0, 0, 0}, {0, 1, 0}, {1, 0, 0}));
  const int32_t node_mode = 1, closed = 0, minus = -1;
  int32_t node = 0, status = -1;
  ASSERT_EQ(swecfc(&node_mode, square.data(), &one, &four, &plane, &axis, &one, &guide, &closed, &reference, &zero,
                   &zero, &zero, &minus, &zero, &zero, &node, &status),
            0)
      << kov::test::trace_dump();
  struct Case {
    int32_t plane, point;
    double position;
  };
  const int32_t origin = m.id(m.point({0, 0, 0})), high = m.id(m.point({0.5, 0.5, 6.0}));
  for (const Case c : {Case{plane, 0, 1.2}, Case{below, 0, 1.8}, Case{plane, origin, 1.2}, Case{plane, high, 1.8},
                       Case{below, high, 1.2}}) {
    int32_t index = -1, handle = -1;
    double position = -1;
    status = -1;
    EXPECT_EQ(swecon(&node, &c.point, &c.plane, &index, &handle, &position, &status), 0);
    ASSERT_EQ(status, 0) << kov::test::trace_dump();
    EXPECT_NEAR(position, c.position, 1e-9) << c.plane << " " << c.point;
    // One space arc from the guide's record, in a table the caller frees.
    const double* rec = data + (index - 1);
    EXPECT_EQ(kov::load<int16_t>(rec, 0), 1);
    EXPECT_EQ(kov::load<int16_t>(rec, 2), 111);
    EXPECT_EQ(detes(&handle), 0);
  }
  // Not a sweep node: step 2 with 27, as step + 100 x status.
  int32_t index = 0, handle = 0;
  double position = 0;
  EXPECT_EQ(swecon(&plane, &zero, &plane, &index, &handle, &position, &status), 0);
  EXPECT_EQ(status, 27);
  EXPECT_TRUE(has_trace(2702, "SWECON")) << kov::test::trace_dump();
  EXPECT_EQ(handle, 0);
  int32_t e = 0, st = 0;
  giucnz(&node, &e, &st);
  mbueff(&e, &st);
}

// A unit square beside the z axis (x from 1 to 2, z from 0 to 1) in the
// plane y = 0, turned about the z axis.
class RevolutionEntry : public ContourSweeps {
 protected:
  std::vector<int32_t> profile;
  int32_t profile_plane = 0;
  void SetUp() override {
    ContourSweeps::SetUp();
    const kov::fx::Vec3 c[4] = {{1, 0, 0}, {2, 0, 0}, {2, 0, 1}, {1, 0, 1}};
    for (int k = 0; k < 4; ++k) {
      const auto& p = c[k];
      const auto& q = c[(k + 1) % 4];
      profile.push_back(m.id(m.line(p, {q[0] - p[0], 0.0, q[2] - p[2]}, 0.0, 1.0)));
    }
    profile_plane = m.id(m.plane({0, 0, 0}, {1, 0, 0}, {0, 0, 1}));
    kov::topo::clear_follow_ups();
    kov::test::traces().clear();
  }
  int32_t revolve(double a1, double a2, int32_t* status, std::string* out, int32_t ndom = 1, int32_t code1 = 1,
                  int32_t iprop1 = 0) {
    const double pt0[3] = {0, 0, 0}, dir[3] = {0, 0, 2};
    const int32_t code2 = 1, none = 0, oper = 0, list[1] = {0};
    ::testing::internal::CaptureStdout();
    const int32_t r = swerev(pt0, dir, profile.data(), &ndom, &four, &profile_plane, &code1, &a1, &iprop1, &none,
                             list, &code2, &a2, &none, &none, list, &oper, &none, list, data, result, status);
    *out = ::testing::internal::GetCapturedStdout();
    return r;
  }
};

TEST_F(RevolutionEntry, QuarterTurnOfTwoAnglesIsTheGeneratedSolid) {
  int32_t status = -1;
  std::string out;
  ASSERT_EQ(revolve(0.0, 90.0, &status, &out), 0) << kov::test::trace_dump() << out;
  EXPECT_EQ(status, 0);
  ASSERT_EQ(result[3], 1);
  EXPECT_NE(out.find(" ============= ENTREE DANS SWEREV\n"), std::string::npos);
  EXPECT_NE(out.find(" ANGLE2    =  90\n"), std::string::npos) << out;
  // The node's angles, in radians, gave a quarter turn: the solid lies in
  // x, y from 0 to 2 (the profile from the plane y = 0 turned to x = 0),
  // z from 0 to 1; two rings, two cylinders and the two end faces.
  const int32_t solid = result_solid();
  int32_t volume = 0, st = 0, faces = 0;
  ASSERT_EQ(giucnz(&solid, &volume, &st), 0);
  lectp0(&volume, &faces);
  EXPECT_EQ(faces, 6);
  const double* r = m.record(volume, 2);
  ASSERT_NE(r, nullptr);
  const float lo[3] = {0, 0, 0}, hi[3] = {2, 2, 1};
  for (int k = 0; k < 3; ++k) {
    EXPECT_NEAR(kov::load<float>(r, 16u + 8u * static_cast<unsigned>(k)), lo[k], 1e-3) << k;
    EXPECT_NEAR(kov::load<float>(r, 20u + 8u * static_cast<unsigned>(k)), hi[k], 1e-3) << k;
  }
  EXPECT_NE(out.find(" SWEREV ENCOMBREMENT  1"), std::string::npos) << out;
  // Each face recorded with its origin: the revolution's own faces by
  // their face number, the others by the profile curve they come from.
  EXPECT_EQ(kov::topo::follow_ups().size(), 6u);
  int from_profile = 0, own = 0;
  for (const auto& f : kov::topo::follow_ups()) {
    ASSERT_GE(f.size(), 8u);
    EXPECT_EQ(f[1], 10);
    EXPECT_EQ(f[5], 6);
    // (0, 10, 0, face number, 0, 6, face, count, kinds, sources).
    if (f[7] == 1 && f.size() == 10u && f[8] == 3 &&
        std::find(profile.begin(), profile.end(), f[9]) != profile.end())
      ++from_profile;
    if (f[7] == 0 && f[3] != 0) ++own;
  }
  EXPECT_EQ(from_profile, 4) << "the rings and cylinders come from the profile's sides" << [&] {
    std::string all;
    for (int32_t id : profile) all += std::to_string(id) + " ";
    for (const auto& f : kov::topo::follow_ups()) {
      for (int32_t w : f) all += std::to_string(w) + ",";
      all += " ; ";
    }
    return all;
  }();
  EXPECT_EQ(own, 2) << "the two end faces are the revolution's own";
  EXPECT_EQ(kov::topo::journal_counts().opened, 0);
  EXPECT_TRUE(kov::test::traces().empty()) << kov::test::trace_dump();
  for (int32_t id : profile) {
    int32_t e = 0;
    EXPECT_EQ(giucnz(&id, &e, &st), 0) << "the caller's profile stays";
  }
  int32_t gone = 0;
  soxeff(&solid, &gone);
}

TEST_F(RevolutionEntry, AnglesInDegreesAreStoredInRadians) {
  // 400 degrees is wider than a full turn: the generator refuses it (23)
  // after the angles reached the node in radians; 360 is a full turn.
  int32_t status = -1;
  std::string out;
  EXPECT_EQ(revolve(0.0, 400.0, &status, &out), 1);
  EXPECT_EQ(status, 23);
  EXPECT_TRUE(has_trace(7023, "SWEREV")) << kov::test::trace_dump();
  EXPECT_EQ(result[3], 0);
  if (result[0] != 0) detes(&result[0]);
  result[0] = 0;
  kov::test::traces().clear();
  ASSERT_EQ(revolve(0.0, 360.0, &status, &out), 0) << kov::test::trace_dump();
  int32_t volume = 0, st = 0, faces = 0;
  const int32_t solid = result_solid();
  giucnz(&solid, &volume, &st);
  lectp0(&volume, &faces);
  EXPECT_EQ(faces, 6) << "a full ring: two rings and two cylinders of two halves each, no end face";
  const double* r = m.record(volume, 2);
  ASSERT_NE(r, nullptr);
  EXPECT_NEAR(kov::load<float>(r, 16u), -2.0, 1e-3) << "round to x = -2";
  int32_t gone = 0;
  soxeff(&solid, &gone);
}

TEST_F(RevolutionEntry, OpenProfileAndMalformedLimits) {
  int32_t status = -1;
  std::string out;
  // An offset limit naming an element: step 9, status 0.
  EXPECT_EQ(revolve(0.0, 90.0, &status, &out, 1, 1, profile[0]), 1);
  EXPECT_EQ(status, 0);
  EXPECT_TRUE(has_trace(9000, "SWEREV")) << kov::test::trace_dump();
  // A profile given as open (0 domains) goes through the extension, whose
  // closed flag then counts: the closed square is turned as it is.
  kov::test::traces().clear();
  ASSERT_EQ(revolve(0.0, 90.0, &status, &out, 0), 0) << kov::test::trace_dump();
  ASSERT_EQ(result[3], 1);
  const int32_t solid = result_solid();
  int32_t volume = 0, st = 0, faces = 0;
  giucnz(&solid, &volume, &st);
  lectp0(&volume, &faces);
  EXPECT_EQ(faces, 6);
  int32_t gone = 0;
  soxeff(&solid, &gone);
}

TEST_F(RevolutionEntry, OpenProfileReachesTheAxisBeforeItsLimit) {
  // One segment from (1, 0, 0) to (0.5, 0, 1), heading for the axis at
  // (0, 0, 2), limited at its end by the plane z = 3: the axis comes
  // first, so the segment is prolonged by its distance to the axis and
  // limit 2 gets the point where it meets the axis.
  const double pt0[3] = {0, 0, 0}, dir[3] = {0, 0, 1}, none_angle = 0.0;
  const double l = std::sqrt(1.25);
  std::vector<int32_t> open = {m.id(m.line({1, 0, 0}, {-0.5 / l, 0, 1 / l}, 0.0, l))};
  const int32_t limit = m.id(m.plane({0, 0, 3}, {1, 0, 0}, {0, 1, 0}));
  const int32_t code1 = 1, code2 = 2, none = 0, list[1] = {0};
  int32_t closed = -1, pcode[2] = {0, 0}, pcount[2] = {0, 0}, plist1[1] = {0}, plist2[1] = {0}, side[2] = {7, 7};
  int32_t status = -1;
  const int32_t old = open[0];
  ::testing::internal::CaptureStdout();
  ASSERT_EQ(revext(pt0, dir, open.data(), &closed, &one, &profile_plane, &code1, &none_angle, &none, &none, list,
                   &pcode[0], &pcount[0], plist1, &side[0], &code2, &none_angle, &limit, &none, list, &pcode[1],
                   &pcount[1], plist2, &side[1], &none, &none, list, &status),
            0)
      << kov::test::trace_dump();
  const std::string out = ::testing::internal::GetCapturedStdout();
  EXPECT_EQ(status, 0);
  EXPECT_EQ(closed, 0);
  EXPECT_EQ(side[0], 0);
  EXPECT_EQ(side[1], 0) << "the end runs along the axis direction";
  EXPECT_NE(out.find("FIN DE LA LIMITANTE;"), std::string::npos);
  // The prolonged segment replaces the entry and ends on the axis.
  ASSERT_NE(open[0], old);
  int32_t e = 0, st = 0;
  ASSERT_EQ(giucnz(&open[0], &e, &st), 0);
  double ends[6];
  ASSERT_EQ(tmnext(&e, ends, &st), 0);
  EXPECT_NEAR(ends[0], 1.0, 1e-9);
  EXPECT_NEAR(ends[3], 0.0, 1e-9);
  EXPECT_NEAR(ends[5], 2.0, 1e-9);
  // Limit 1 (an angle) gets nothing; limit 2 the point on the axis.
  EXPECT_EQ(pcode[0], 0);
  EXPECT_EQ(pcode[1], 322);
  EXPECT_EQ(pcount[1], 1);
  int32_t p = 0, word = 0, address = 0;
  ASSERT_EQ(giucnz(&plist2[0], &p, &st), 0);
  ASSERT_EQ(adrpnt(&p, &word, &address), 1);
  const double* xyz = kov::shw::record(address);
  EXPECT_NEAR(xyz[0], 0.0, 1e-9);
  EXPECT_NEAR(xyz[2], 2.0, 1e-9);
}

TEST_F(RevolutionEntry, LimitListStandsForAMissingIprop) {
  // As above with the limiting plane in the limit's list: the same
  // prolongation up to the axis.
  const double pt0[3] = {0, 0, 0}, dir[3] = {0, 0, 1}, none_angle = 0.0;
  const double l = std::sqrt(1.25);
  std::vector<int32_t> open = {m.id(m.line({1, 0, 0}, {-0.5 / l, 0, 1 / l}, 0.0, l))};
  const int32_t limit[1] = {m.id(m.plane({0, 0, 3}, {1, 0, 0}, {0, 1, 0}))};
  const int32_t code1 = 1, code2 = 2, none = 0, list[1] = {0};
  int32_t closed = -1, pcode[2] = {0, 0}, pcount[2] = {0, 0}, plist1[1] = {0}, plist2[1] = {0}, side[2] = {7, 7};
  int32_t status = -1;
  ::testing::internal::CaptureStdout();
  ASSERT_EQ(revext(pt0, dir, open.data(), &closed, &one, &profile_plane, &code1, &none_angle, &none, &none, list,
                   &pcode[0], &pcount[0], plist1, &side[0], &code2, &none_angle, &none, &one, limit, &pcode[1],
                   &pcount[1], plist2, &side[1], &none, &none, list, &status),
            0)
      << kov::test::trace_dump();
  ::testing::internal::GetCapturedStdout();
  int32_t e = 0, st = 0;
  ASSERT_EQ(giucnz(&open[0], &e, &st), 0);
  double ends[6];
  ASSERT_EQ(tmnext(&e, ends, &st), 0);
  EXPECT_NEAR(ends[3], 0.0, 1e-9);
  EXPECT_NEAR(ends[5], 2.0, 1e-9);
  EXPECT_EQ(pcode[1], 322);
}

TEST_F(RevolutionEntry, ProfileEndAgainstTheAxisReversesItsSide) {
  // The segment (0.5, 0, 1) to (1, 0, 0): its end runs down, against the
  // axis; limited by the plane z = -3 it reaches it first (the axis lies
  // behind), prolonged down to z = -3.
  const double pt0[3] = {0, 0, 0}, dir[3] = {0, 0, 1}, none_angle = 0.0;
  const double l = std::sqrt(1.25);
  std::vector<int32_t> open = {m.id(m.line({0.5, 0, 1}, {0.5 / l, 0, -1 / l}, 0.0, l))};
  const int32_t limit = m.id(m.plane({0, 0, -3}, {1, 0, 0}, {0, 1, 0}));
  const int32_t code1 = 1, code2 = 2, none = 0, list[1] = {0};
  int32_t closed = -1, pcode[2] = {0, 0}, pcount[2] = {0, 0}, plist1[1] = {0}, plist2[1] = {0}, side[2] = {7, 7};
  int32_t status = -1;
  ::testing::internal::CaptureStdout();
  ASSERT_EQ(revext(pt0, dir, open.data(), &closed, &one, &profile_plane, &code1, &none_angle, &none, &none, list,
                   &pcode[0], &pcount[0], plist1, &side[0], &code2, &none_angle, &limit, &none, list, &pcode[1],
                   &pcount[1], plist2, &side[1], &none, &none, list, &status),
            0)
      << kov::test::trace_dump();
  ::testing::internal::GetCapturedStdout();
  EXPECT_EQ(side[1], -1);
  int32_t e = 0, st = 0;
  ASSERT_EQ(giucnz(&open[0], &e, &st), 0);
  double ends[6];
  ASSERT_EQ(tmnext(&e, ends, &st), 0);
  EXPECT_NEAR(ends[5], -3.0, 1e-4);
  EXPECT_EQ(pcode[1], 322);
}

TEST_F(ContourSweeps, ContextExtensionPlacesTheProfileAtEachEndOfTheGuide) {
  // An open profile (three sides of the square) on a node: the extension
  // reads the node's curves and places the profile in the moving frame at
  // each end of the guide (the guide its own spine, the spine plane word
  // -1), the placed curves re-based on the frame; the placed copies and
  // axes go again and no table is left.
  const int32_t axis = m.id(m.element(8, 0, {{2, {1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0}}}));
  const int32_t guide = m.id(m.line({0, 0, -2}, {0, 0, 1}, 0.0, 10.0));
  const int32_t reference = m.id(m.plane({0, 0, 0}, {0, 0, 1}, {1, 0, 0}));
  const int32_t node_mode = 1, closed = 0, minus = -1, three = 3, open = 0;
  int32_t node = 0, status = -1;
  ASSERT_EQ(swecfc(&node_mode, square.data(), &open, &three, &plane, &axis, &one, &guide, &closed, &reference, &zero,
                   &zero, &zero, &minus, &zero, &zero, &node, &status),
            0)
      << kov::test::trace_dump();
  const int32_t context = m.id(m.cube().volume), n = 1;
  const int tables = kov::test::pool_blocks(1), before = elements();
  kov::test::traces().clear();
  ::testing::internal::CaptureStdout();
  EXPECT_EQ(conext(&four, &node, square.data(), &open, &three, &axis, &one, &guide, &zero, &reference, &zero, &zero,
                   &zero, &minus, &zero, &zero, &zero, &n, &context, &status),
            0);
  ::testing::internal::GetCapturedStdout();
  EXPECT_EQ(status, 0) << kov::test::trace_dump();
  EXPECT_FALSE(has_trace(26 + 100 * 4607, "YTSWAXC")) << "the guide is no separate spine";
  EXPECT_EQ(kov::test::pool_blocks(1), tables + 3 * 2) << "only the records of the three new lines";
  int32_t left = 0;
  for (const auto& [number, entry] : kov::cdb::table())
    if (entry.type == 247) ++left;
  EXPECT_EQ(left, 0) << "a placed curve's geometry was left";
  EXPECT_EQ(elements(), before + 3 * 2) << "the two prolonged end curves and the closing line";
  int32_t e = 0, st = 0;
  giucnz(&node, &e, &st);
  mbueff(&e, &st);
}

TEST_F(ContourSweeps, AxisIsBuiltWhereTheGuideCrossesTheContourPlane) {
  // The meetings of the guides with the contour plane are scripted: no
  // crossing at all fails with step 9 and status 26; a crossing gets the
  // axis system at that guide point, its reference plane across the guide
  // (x = 0); a reference plane whose normal runs along the guide gives no
  // frame (4607 at step 7).
  const int32_t g1 = m.id(m.line({0, 0, -2}, {0, 0, 1}, 0.0, 1.0)), g2 = m.id(m.line({0, 0, -1}, {0, 0, 1}, 0.0, 10.0));
  const int32_t guides[2] = {g1, g2}, two = 2, minus = -1;
  const int32_t across = m.id(m.plane({0, 0, 0}, {0, 1, 0}, {0, 0, 1}));
  struct Case {
    const char* what;
    bool crossing;
    int32_t reference, status, trace;
  };
  for (const Case c : {Case{"no crossing", false, across, 26, 9026}, Case{"a crossing", true, across, 0, 0},
                       Case{"a reference along the guide", true, plane, 4607, 7000 + 4607}}) {
    SCOPED_TRACE(c.what);
    kov::topo::clear_script();
    kov::test::traces().clear();
    kov::topo::script("xelel2", {0, 6, {0}, {}});
    if (c.crossing)
      kov::topo::script("xelel2", {0, 0, {2, 1, 1}, {0, 0, 5, 0, 0, 0.5, 0.6, 0.15}});
    else
      kov::topo::script("xelel2", {0, 6, {0}, {}});
    int32_t axis = -1, status = -1;
    ::testing::internal::CaptureStdout();
    EXPECT_EQ(sweax2(square.data(), &one, &four, &plane, &two, guides, &zero, &c.reference, &zero, &zero, &zero, &minus,
                     &zero, &zero, &axis, &status),
              c.status == 0 ? 0 : 1);
    ::testing::internal::GetCapturedStdout();
    EXPECT_EQ(status, c.status);
    if (c.status != 0) {
      EXPECT_TRUE(has_trace(c.trace, "SWEAX2")) << kov::test::trace_dump();
      EXPECT_EQ(axis, 0);
    } else {
      // The axis system is an element of the model (type 8).
      int32_t e = 0, st = 0, type = 0, sub = 0;
      ASSERT_EQ(giucnz(&axis, &e, &st), 0);
      lectyp(&e, &type, &sub);
      EXPECT_EQ(type, 8);
      mbueff(&e, &st);
    }
  }
}

// ---------------------------------------------------------------- ytvals
TEST_F(ContourSweeps, VariableSectionsCheckThePlanesOfTheContours) {
  auto polyline = [&](const std::vector<kov::fx::Vec3>& p, bool close) {
    std::vector<int32_t> out;
    const std::size_t n = close ? p.size() : p.size() - 1;
    for (std::size_t k = 0; k < n; ++k) {
      const auto& a = p[k];
      const auto& b = p[(k + 1) % p.size()];
      const double d[3] = {b[0] - a[0], b[1] - a[1], b[2] - a[2]};
      const double l = std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
      out.push_back(m.id(m.line(a, {d[0] / l, d[1] / l, d[2] / l}, 0.0, l)));
    }
    return out;
  };
  const std::vector<int32_t> line = {square[0]};
  const std::vector<int32_t> skew = polyline({{0, 0, 0}, {1, 0, 0}, {1, 1, 1}, {0, 1, 0}}, true);
  const std::vector<int32_t> straight = polyline({{0, 0, 0}, {1, 0, 0}, {2, 0, 0}}, false);
  struct Case {
    const char* what;
    std::vector<int32_t> first, second;
    int32_t status, code1, code2;
    bool plane1, plane2;
    int32_t count;
  };
  const std::vector<Case> cases = {
      {"one straight element, then a contour out of its plane", line, skew, 0, 0, -1, false, false, 0},
      {"collinear points give no plane and no sections", line, straight, 0, 0, 0, false, false, 0},
      {"a planar second contour gets its sections: the square offset by 1 and joined at its corners, and its copy",
       line, square, 0, 0, 0, false, true, 16},
      {"a planar first contour passes its section check; the second, offset by its amplitudes, crosses itself",
       square, square, 0, 0, 2, true, true, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    kov::test::traces().clear();
    const int32_t n1 = static_cast<int32_t>(c.first.size()), n2 = static_cast<int32_t>(c.second.size());
    int32_t sections[5] = {0, 0, 0, 0, 2};
    const int32_t kind = 2, capacity = 4 * std::max(n1, n2);
    ASSERT_EQ(altes(data, &kind, &capacity, &sections[1], &sections[0]), 0);
    sections[2] = capacity;
    int32_t* words = reinterpret_cast<int32_t*>(data) + (sections[1] - 1);
    std::fill(words, words + capacity, 0);
    int32_t closed1 = 0, closed2 = 1, mode = 0, plane1 = -1, plane2 = -1, code1 = 9, code2 = 9, status = -1;
    double offsets[2] = {7, 7};
    EXPECT_EQ(ytvals(&zero, &n1, c.first.data(), &closed1, &n2, c.second.data(), &closed2, &mode, offsets, data,
                     sections, &plane2, &plane1, &code1, &code2, &status),
              0);
    EXPECT_EQ(status, c.status) << kov::test::trace_dump();
    EXPECT_EQ(code1, c.code1);
    EXPECT_EQ(code2, c.code2);
    EXPECT_EQ(plane1 != 0, c.plane1);
    EXPECT_EQ(plane2 != 0, c.plane2);
    if (plane2 != 0) {
      int32_t e = 0, st = 0, type = 0, subtype = 0;
      giucnz(&plane2, &e, &st);
      lectyp(&e, &type, &subtype);
      EXPECT_EQ(type, 4);
    }
    EXPECT_EQ(sections[3], c.count);
    if (c.count != 0) {
      // The first section: the four sides moved out by 1 and their joins,
      // each element starting where the one before it ends.
      EXPECT_EQ(offsets[0], 1.0);
      EXPECT_EQ(offsets[1], 0.0);
      double first[6], p[6];
      int32_t e = 0, st = 0;
      ASSERT_EQ(giucnz(&words[0], &e, &st), 0);
      ASSERT_EQ(tmnext(&e, first, &st), 0);
      const double want[6] = {0, -1, 0, 1, -1, 0};
      for (int k = 0; k < 6; ++k) EXPECT_NEAR(first[k], want[k], 1e-9) << k;
      double end[3] = {first[3], first[4], first[5]};
      for (int k = 1; k < 8; ++k) {
        ASSERT_EQ(giucnz(&words[k], &e, &st), 0) << k;
        ASSERT_EQ(tmnext(&e, p, &st), 0);
        for (int w = 0; w < 3; ++w) EXPECT_NEAR(p[w], end[w], 1e-9) << k;
        std::copy(p + 3, p + 6, end);
      }
      for (int w = 0; w < 3; ++w) EXPECT_NEAR(end[w], first[w], 1e-9) << "a closed section";
    }
    for (int32_t k = 0; k < sections[3]; ++k) {
      int32_t e = 0, st = 0;
      if (words[k] != 0 && giucnz(&words[k], &e, &st) == 0) mbueff(&e, &st);
    }
    for (int32_t* p : {&plane1, &plane2}) {
      int32_t e = 0, st = 0;
      if (*p > 0 && giucnz(p, &e, &st) == 0) mbueff(&e, &st);
    }
    detes(&sections[0]);
  }
}

// ---------------------------------------------------------------- prexsw
// The square's sweep node along a guide on z from -2 to 8, prolonged by
// the extents at the guide's start and end.
TEST_F(ContourSweeps, GuideOfASweepNodeIsProlongedByItsExtents) {
  struct Case {
    const char* what;
    double start, end, low, high;
  };
  for (const Case c : {Case{"no extents: nothing changes", 0.0, 0.0, -2.0, 8.0},
                       Case{"both ends of a single guide curve", 2.0, 3.0, -4.0, 11.0},
                       Case{"the end only", 0.0, 1.5, -2.0, 9.5}}) {
    SCOPED_TRACE(c.what);
    kov::test::traces().clear();
    std::vector<int32_t> callers;
    for (const auto& [n, el] : kov::cdb::table()) callers.push_back(n);
    const int32_t axis = m.id(m.element(8, 0, {{2, {1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0}}}));
    const int32_t guide = m.id(m.line({0, 0, -2}, {0, 0, 1}, 0.0, 10.0));
    const int32_t reference = m.id(m.plane({0, 0, 0}, {0, 0, 1}, {1, 0, 0}));
    const int32_t node_mode = 1, closed = 0, minus = -1;
    int32_t node = 0, status = -1;
    ASSERT_EQ(swecfc(&node_mode, square.data(), &one, &four, &plane, &axis, &one, &guide, &closed, &reference, &zero,
                     &zero, &zero, &minus, &zero, &zero, &node, &status),
              0)
        << kov::test::trace_dump();
    const int32_t before = node;
    const double ext[2] = {c.start, c.end};
    ASSERT_EQ(prexsw(&node, ext, &status), 0);
    ASSERT_EQ(status, 0) << kov::test::trace_dump();
    if (c.start == 0.0 && c.end == 0.0) {
      EXPECT_EQ(node, before);
    }
    // The node's centre curve now runs over the prolonged range.
    int32_t e = 0, st = 0;
    ASSERT_EQ(giucnz(&node, &e, &st), 0);
    int32_t counts[5] = {0, 0, 0, 0, 2}, curves[5] = {0, 0, 0, 0, 2}, found = 0, contours = 0;
    const int32_t centre = 2;
    soclpg(&e, &centre, &found, &contours, data, counts, data, curves, &st);
    ASSERT_EQ(st, 0);
    ASSERT_EQ(curves[3], 1);
    int32_t curve = reinterpret_cast<const int32_t*>(data)[curves[1] - 1];
    double ends[6];
    ASSERT_EQ(tmnext(&curve, ends, &st), 0);
    EXPECT_NEAR(std::min(ends[2], ends[5]), c.low, 1e-9);
    EXPECT_NEAR(std::max(ends[2], ends[5]), c.high, 1e-9);
    detes(&counts[0]);
    detes(&curves[0]);
    if (node != before) {
      int32_t old = 0;
      EXPECT_NE(giucnz(&before, &old, &st), 0) << "the old node is erased";
    }
    for (int32_t id : square) {
      int32_t se = 0;
      EXPECT_EQ(giucnz(&id, &se, &st), 0) << "the caller's profile stays";
    }
    for (int32_t id : {axis, guide, reference, plane}) {
      int32_t se = 0;
      EXPECT_EQ(giucnz(&id, &se, &st), 0) << "the node's parameters stay " << id;
    }
    // Every line made since is the node's: a curve lengthened and then
    // lengthened again, or left by the old node, is not left over.
    callers.push_back(kov::cdb::number_of(guide));
    for (const auto& [n, el] : kov::cdb::table()) {
      if (el.type != 2 || std::find(callers.begin(), callers.end(), n) != callers.end()) continue;
      EXPECT_NE(std::find(el.fathers.begin(), el.fathers.end(), e), el.fathers.end()) << "line " << n << " left over";
    }
    mbueff(&e, &st);
  }
  // A node that is not there: status 90 at step 1.
  int32_t nothing = 424242, status = 0;
  const double ext[2] = {1.0, 1.0};
  EXPECT_EQ(prexsw(&nothing, ext, &status), 0);
  EXPECT_EQ(status, 90);
  EXPECT_TRUE(has_trace(9001, "PREXSW")) << kov::test::trace_dump();
}

// ---------------------------------------------------------------- ytsvcr
// A closed centre square (0 to 4 in x and y) in the plane z = 0 and an open
// profile in the plane x = 1, which meets it along y: the axis rises
// through (1, 2, 0), the midpoint of the two points where the centre meets
// that line, and the profile is closed onto it. Whether the midpoint lies
// inside the centre's area is the library's answer (scripted).
TEST_F(ContourSweeps, FurtherCheckClosesTheProfileOntoTheSectionAxis) {
  auto polyline = [&](const std::vector<kov::fx::Vec3>& p, bool close) {
    std::vector<int32_t> out;
    const std::size_t n = close ? p.size() : p.size() - 1;
    for (std::size_t k = 0; k < n; ++k) {
      const auto& a = p[k];
      const auto& b = p[(k + 1) % p.size()];
      const double d[3] = {b[0] - a[0], b[1] - a[1], b[2] - a[2]};
      const double l = std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
      out.push_back(m.id(m.line(a, {d[0] / l, d[1] / l, d[2] / l}, 0.0, l)));
    }
    return out;
  };
  const std::vector<int32_t> centre = polyline({{0, 0, 0}, {4, 0, 0}, {4, 4, 0}, {0, 4, 0}}, true);
  const int32_t planec = m.id(m.plane({0, 0, 0}, {1, 0, 0}, {0, 1, 0}));
  const int32_t planep = m.id(m.plane({1, 0, 0}, {0, 1, 0}, {0, 0, 1}));
  const int32_t above = m.id(m.plane({0, 0, 1}, {1, 0, 0}, {0, 1, 0}));
  const std::vector<int32_t> simple = polyline({{1, 2.5, 0}, {1, 3, 1}, {1, 2.5, 2}}, false);
  // Its second piece comes back across the closing segment at its start.
  const std::vector<int32_t> crossing = polyline({{1, 2.5, 0}, {1, 3, 2}, {1, 2.25, -0.5}}, false);
  const std::vector<int32_t> flat = polyline({{1, 2.5, 1}, {1, 3, 1}, {2, 3, 1}}, false);
  struct Case {
    const char* what;
    std::vector<int32_t> profile;
    int32_t plane, opt;
    bool scripted;
    int32_t status, diag, trace;
  };
  const std::vector<Case> cases = {
      {"a simple section", simple, planep, 1, true, 0, 0, 0},
      {"a section crossing itself", crossing, planep, 1, true, 0, 1, 0},
      {"crossings not looked for", crossing, planep, 0, true, 0, 0, 0},
      {"parallel planes have no line in common", flat, above, 1, true, 129, 0, 39129},
      {"the area test unscripted", simple, planep, 1, false, 3999, 0, 20000 + 3999},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    kov::test::traces().clear();
    kov::topo::clear_script();
    if (c.scripted) kov::topo::script("pptfap", {0, 0, {0}, {}});
    const int32_t before = elements();
    const int32_t np = static_cast<int32_t>(c.profile.size()), nc = 4;
    int32_t diag = -1, status = -1;
    EXPECT_EQ(ytsvcr(&c.opt, &np, c.profile.data(), &c.plane, &nc, centre.data(), &planec, &diag, &status), 0);
    EXPECT_EQ(status, c.status) << kov::test::trace_dump();
    EXPECT_EQ(diag, c.diag);
    if (c.trace != 0) {
      EXPECT_TRUE(has_trace(c.trace, "YTSVCR")) << kov::test::trace_dump();
    }
    EXPECT_EQ(elements(), before) << "the projected arcs, the lines and the closing segments go";
  }
  kov::topo::clear_script();
}

// ---------------------------------------------------------------- ytvaco
// The sections of the unit square on its plane z = 0 (corners at its four
// vertices) as copies, and of a contour that crosses itself.
TEST_F(ContourSweeps, SectionsOfAPlanarContour) {
  const int32_t bow = m.id(m.line({0, 0, 0}, {1, 0, 0}, 0.0, 1.0));
  const double r2 = std::sqrt(2.0);
  const int32_t cross1 = m.id(m.line({1, 0, 0}, {-1 / r2, 1 / r2, 0}, 0.0, r2));
  const int32_t top = m.id(m.line({0, 1, 0}, {1, 0, 0}, 0.0, 1.0));
  const int32_t cross2 = m.id(m.line({1, 1, 0}, {-1 / r2, -1 / r2, 0}, 0.0, r2));
  const std::vector<int32_t> bowtie = {bow, cross1, top, cross2};
  const double corners[13] = {0, 0, 0, 1, 0, 0, 1, 1, 0, 0, 1, 0, 0};
  struct Case {
    const char* what;
    std::vector<int32_t> contour;
    int32_t mode;
    double d1, d2;
    int32_t status, code, count, messages, trace;
  };
  int32_t plane_element = 0, st0 = 0;
  giucnz(&plane, &plane_element, &st0);
  const int32_t circle = m.id(m.circle(plane_element, 0.5, 0.5, 0.5));
  const std::vector<Case> cases = {
      {"no offsets: one section, the copies of the square", square, 0, 0.0, 0.0, 0, 0, 8, 0, 0},
      {"a contour that crosses itself: code 1, nothing made", bowtie, 0, 0.0, 0.0, 0, 1, 0, 0, 0},
      {"copies at two offsets: cut at their corners, the sections cross", square, 1, 0.5, 0.5, 0, 3, 16, 2, 0},
      {"a circle: copied from the polynomial form the geometry keeps of it", {circle}, 0, 0.0, 0.0, 0, 0, 2, 0, 0},
  };
  auto face_curves = [] {
    int32_t n = 0;
    for (const auto& [k, e] : kov::cdb::table()) n += e.type == 249;
    return n;
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    kov::test::traces().clear();
    kov::topo::reset_solid_road_log();
    const int32_t n = static_cast<int32_t>(c.contour.size()), nc = 4, closed = 1;
    int32_t sections[5] = {0, 0, 0, 0, 2};
    const int32_t kind = 2, capacity = 4 * n;
    ASSERT_EQ(altes(data, &kind, &capacity, &sections[1], &sections[0]), 0);
    sections[2] = capacity;
    int32_t* words = reinterpret_cast<int32_t*>(data) + (sections[1] - 1);
    std::fill(words, words + capacity, 0);
    const double offsets[2] = {c.d1, c.d2}, directions[6] = {0, -1, 0, 0, -1, 0};
    int32_t code = -1, status = -1;
    EXPECT_EQ(ytvaco(&n, c.contour.data(), &c.mode, &plane, &nc, corners, &closed, offsets, directions, data,
                     sections, &code, &status),
              0);
    EXPECT_EQ(status, c.status) << kov::test::trace_dump();
    EXPECT_EQ(code, c.code);
    EXPECT_EQ(sections[3], c.count);
    EXPECT_EQ(static_cast<int32_t>(kov::topo::solid_road_log().messages.size()), c.messages);
    if (c.trace != 0) {
      EXPECT_TRUE(has_trace(c.trace, "YTVACO")) << kov::test::trace_dump();
    }
    // Each section: the contour's curves copied onto the plane, in the
    // contour's order, each starting and ending where its curve does; no
    // joins.
    std::vector<int32_t> listed;
    for (int32_t k = 0; k < sections[3]; ++k) {
      if (k % 2 == 1) {
        EXPECT_EQ(words[k], 0) << k;
        continue;
      }
      int32_t e = 0, st = 0, type = 0, sub = 0, p = 0, side = 0;
      ASSERT_EQ(giucnz(&words[k], &e, &st), 0) << k;
      lectyp(&e, &type, &sub);
      EXPECT_EQ(type, 249);
      ASSERT_EQ(lecnpl(&e, &p), 0);
      EXPECT_EQ(m.id(p), plane);
      double got[6], want[6];
      ASSERT_EQ(tmnext(&e, got, &st), 0);
      int32_t se = 0;
      giucnz(&c.contour[static_cast<std::size_t>((k / 2) % n)], &se, &side);
      ASSERT_EQ(tmnext(&se, want, &st), 0);
      for (int q = 0; q < 6; ++q) EXPECT_NEAR(got[q], want[q], 1e-9) << k << " " << q;
      if (c.contour.front() == circle) {
        // The copy runs round the circle, not just between its ends.
        // It is a face curve of the plane, whose coordinates are x and y:
        // each arc its header, its patch, then u(t) and v(t) in ascending
        // powers of t.
        int32_t address = 0, length = 0;
        const int32_t two = 2;
        ASSERT_EQ(adres1(&e, &two, &address, &length), 0);
        const double* record = kov::shw::record(address);
        const int32_t arcs = kov::curves::field(record, 1, 1);
        int32_t at = 2;
        for (int32_t arc = 1; arc <= arcs; ++arc) {
          const int32_t words = kov::curves::field(record, at, 1), nc = kov::curves::field(record, at, 2);
          ASSERT_EQ(words, 2 + 2 * nc) << arc;
          double u = 0.0, v = 0.0;
          for (int32_t j = nc; j-- > 0;) {
            u = 0.5 * u + record[at + 1 + j];
            v = 0.5 * v + record[at + 1 + nc + j];
          }
          EXPECT_NEAR(std::hypot(u - 0.5, v - 0.5), 0.5, 1e-9) << arc;
          at += words;
        }
        EXPECT_GE(arcs, 4) << "a whole turn";
      }
      listed.push_back(e);
    }
    // The section curves are the only ones left; the caller erases them.
    EXPECT_EQ(face_curves(), static_cast<int32_t>(listed.size()));
    for (int32_t e : listed) {
      int32_t st = 0;
      mbueff(&e, &st);
    }
    EXPECT_EQ(face_curves(), 0);
    detes(&sections[0]);
  }
}

// The offset sections of the unit square in mode 0: each side drawn again
// at the distance outside the square (the side the directions choose), the
// offsets of two sides joined by a straight element across each corner
// (they do not meet there); at 0.25 and 0.5 the two sections do not cross,
// at 0.5 twice they lie on each other (code 3). The second section starts
// at the second half of the caller's table, also when the table is larger
// than the two sections (a sweep's table holds room for its longer list).
TEST_F(ContourSweeps, OffsetSectionsOfAPlanarContourAreJoinedAtItsCorners) {
  const double corners[13] = {0, 0, 0, 1, 0, 0, 1, 1, 0, 0, 1, 0, 0};
  struct Case {
    double d1, d2;
    int32_t code, capacity;
  };
  for (const Case c : {Case{0.25, 0.5, 0, 16}, Case{0.5, 0.5, 3, 16}, Case{0.25, 0.5, 0, 24}}) {
    SCOPED_TRACE(c.d1);
    SCOPED_TRACE(c.capacity);
    kov::test::traces().clear();
    kov::topo::reset_solid_road_log();
    const int32_t n = 4, nc = 4, closed = 1, mode = 0;
    int32_t sections[5] = {0, 0, 0, 0, 2};
    const int32_t kind = 2, capacity = c.capacity, half = capacity / 2;
    ASSERT_EQ(altes(data, &kind, &capacity, &sections[1], &sections[0]), 0);
    sections[2] = capacity;
    int32_t* words = reinterpret_cast<int32_t*>(data) + (sections[1] - 1);
    std::fill(words, words + capacity, 0);
    const double offsets[2] = {c.d1, c.d2}, directions[6] = {0, -1, 0, 0, -1, 0};
    int32_t code = -1, status = -1;
    EXPECT_EQ(ytvaco(&n, square.data(), &mode, &plane, &nc, corners, &closed, offsets, directions, data, sections,
                     &code, &status),
              0);
    EXPECT_EQ(status, 0) << kov::test::trace_dump();
    EXPECT_EQ(code, c.code);
    ASSERT_EQ(sections[3], 16);
    // The square's sides run (0,0)-(1,0)-(1,1)-(0,1); outside is on their
    // right.
    const double side[4][4] = {{0, 0, 1, 0}, {1, 0, 1, 1}, {1, 1, 0, 1}, {0, 1, 0, 0}};
    for (int s = 0; s < 2; ++s) {
      const double d = s == 0 ? c.d1 : c.d2;
      std::vector<std::array<double, 6>> ends;
      for (int k = 0; k < 8; ++k) {
        int32_t e = 0, st = 0, type = 0, sub = 0;
        ASSERT_EQ(giucnz(&words[half * s + k], &e, &st), 0) << s << " " << k;
        lectyp(&e, &type, &sub);
        EXPECT_EQ(type, 249);
        std::array<double, 6> p{};
        ASSERT_EQ(tmnext(&e, p.data(), &st), 0);
        ends.push_back(p);
      }
      for (int k = 0; k < 4; ++k) {
        const double* q = side[k];
        const double tx = q[2] - q[0], ty = q[3] - q[1];
        const double want[6] = {q[0] + d * ty, q[1] - d * tx, 0, q[2] + d * ty, q[3] - d * tx, 0};
        for (int w = 0; w < 6; ++w) EXPECT_NEAR(ends[2 * k][w], want[w], 1e-9) << s << " side " << k << " " << w;
        // The join after side k runs from its end to the next side's start.
        const auto& join = ends[2 * k + 1];
        const auto& next = ends[(2 * k + 2) % 8];
        for (int w = 0; w < 3; ++w) {
          EXPECT_NEAR(join[w], ends[2 * k][3 + w], 1e-9) << s << " join " << k;
          EXPECT_NEAR(join[3 + w], next[w], 1e-9) << s << " join " << k;
        }
      }
    }
    for (int k = 0; k < capacity; ++k) {
      int32_t e = 0, st = 0;
      if (words[k] != 0 && giucnz(&words[k], &e, &st) == 0) mbueff(&e, &st);
    }
    detes(&sections[0]);
  }
}

// ---------------------------------------------------------------- swelim
// The relimitation of a swept solid (a cube standing for it) against a
// context cube. The cutting and joining operations are host computations:
// scripted; the tests check what the relimitation does with their answers.
class SweepRelimitation : public ::testing::Test {
 protected:
  kov::fx::Model m;
  int32_t solid = 0, context = 0;
  int32_t result[5] = {0, 0, 0, 0, 2};
  int32_t code1 = 1, code2 = 1, iprop1 = 0, iprop2 = 0, zero = 0, oper = 2, nfrctx = 1;
  int32_t guide_index = 7, guide_handle = 0;
  double position = 1.5;
  int32_t triple[3] = {0, 0, 0};
  void SetUp() override {
    kov::test::start_fillet_test(m);
    kov::topo::draft_calls().clear();
    kov::topo::journal_counts() = {};
    solid = m.id(m.cube().volume);
    context = m.id(m.cube().volume);
    const int32_t clear = 0, slot = 1;
    int32_t st = 0;
    swecom(&clear, &slot, triple, &st);
    kov::test::traces().clear();
  }
  void TearDown() override {
    if (result[0] != 0) detes(&result[0]);
    const int32_t set = 1, off = 0;
    swcrep(&set, &off);
    EXPECT_TRUE(kov::fx::verify().empty());
  }
  // The answers of a relimitation that keeps volume record `kept`.
  void script_road(int32_t word_after, int32_t kept) {
    for (const char* r : {"iss100", "iss200", "iss200", "iss3x1", "iss3x6", "iss3x2"}) kov::topo::script(r, {});
    kov::topo::script("iss3x3", {0, 0, {word_after}, {}});
    kov::topo::script("iss3x8", {});
    kov::topo::script("iss340", {0, 0, {1, 0, 0, kept}, {}});
    kov::topo::script("iss360", {0, 0, {0}, {}});
    kov::topo::script("iss362", {0, 0, {0}, {}});
    kov::topo::script("iss500", {0, 0, {1, 0, 0}, {}});
  }
  int32_t run(int32_t* status, std::string* out) {
    const int32_t none[1] = {0};
    ::testing::internal::CaptureStdout();
    swelim(&zero, &solid, &zero, &code1, &position, &iprop1, &zero, none, &code2, &position, &iprop2, &zero, none,
           &guide_index, &guide_handle, &position, &oper, &nfrctx, &context, &zero, none, &zero, &zero, &zero, none,
           data, result, status);
    *out = ::testing::internal::GetCapturedStdout();
    return result[3];
  }
  int32_t entry(int32_t k) const { return reinterpret_cast<const int32_t*>(data)[result[1] + k - 1]; }
};

TEST_F(SweepRelimitation, ContextOperationGivesTheVolumesOfTheResult) {
  const int32_t on = 1, set = 1;
  swcrep(&set, &on);
  script_road(1, 1);
  int32_t status = -1;
  std::string out;
  ASSERT_EQ(run(&status, &out), 1) << kov::test::trace_dump();
  EXPECT_EQ(status, 0) << kov::test::trace_dump();
  // Volume record 1 of the loaded topology: the last element loaded, the
  // solid.
  EXPECT_EQ(entry(1), solid);
  const std::vector<std::string> want = {"iss100", "iss200", "iss200", "iss3x1", "iss3x6", "iss3x2",
                                         "iss3x3", "iss3x8", "iss340", "iss360", "iss362", "iss500"};
  EXPECT_EQ(kov::topo::scripted_calls(), want);
  auto& calls = kov::topo::draft_calls();
  // The context first, then the solid; the operation word as asked.
  ASSERT_EQ(calls["iss100"].size(), 1u);
  EXPECT_EQ(calls["iss100"][0][1], 1) << "one operand";
  EXPECT_EQ(calls["iss100"][0][3], 2) << "the operation word";
  EXPECT_EQ(calls["iss3x2"][0], (std::vector<int32_t>{7, 0, 1500})) << "the guide and the profile's position";
  EXPECT_EQ(calls["istsui2"][0], (std::vector<int32_t>{1, 2, solid}));
  EXPECT_EQ(calls["istsui3"][0], (std::vector<int32_t>{2, 2, context, solid}));
  const auto& j = kov::topo::journal_counts();
  EXPECT_EQ(j.opened, 1);
  EXPECT_EQ(j.closed, 1);
  EXPECT_EQ(j.committed, 1);
  EXPECT_NE(out.find("FIN SWELIM===================================="), std::string::npos);
  EXPECT_TRUE(kov::test::traces().empty()) << kov::test::trace_dump();
}

TEST_F(SweepRelimitation, NothingToCutOrCombineIsTheSolidItself) {
  nfrctx = 0;
  int32_t status = -1;
  std::string out;
  ASSERT_EQ(run(&status, &out), 1);
  EXPECT_EQ(entry(1), solid);
  EXPECT_EQ(kov::topo::journal_counts().opened, 0);
  EXPECT_TRUE(kov::topo::scripted_calls().empty());
}

TEST_F(SweepRelimitation, FailuresCloseTheJournalWithoutCommit) {
  struct Case {
    const char* what;
    int32_t word_after, saved, status, trace;
  };
  for (const Case c : {Case{"an operation word other than 1 or 3", 5, 0, 14, 30 + 1400},
                       Case{"a result volume off the saved limit element", 1, 1, 161, 1 + 16100}}) {
    SCOPED_TRACE(c.what);
    kov::topo::clear_script();
    kov::topo::journal_counts() = {};
    kov::test::traces().clear();
    if (result[0] != 0) detes(&result[0]);
    result[0] = result[1] = result[2] = result[3] = 0;
    // The next limit through the context cube; a saved limit face that is
    // not on the result.
    code1 = 3, iprop1 = context, nfrctx = 0;
    triple[0] = m.id(m.plane({0, 0, 5}, {1, 0, 0}, {0, 1, 0})), triple[1] = triple[2] = 0;
    const int32_t store = 1, slot = 1;
    int32_t st = 0;
    if (c.saved != 0) swecom(&store, &slot, triple, &st);
    script_road(c.word_after, 1);
    kov::topo::script("iss3x4", {});
    int32_t status = 0;
    std::string out;
    EXPECT_EQ(run(&status, &out), 0) << kov::test::trace_dump();
    EXPECT_EQ(status, c.status);
    EXPECT_TRUE(has_trace(c.trace, "SWELIM")) << kov::test::trace_dump();
    EXPECT_EQ(kov::topo::journal_counts().closed, 1);
    EXPECT_EQ(kov::topo::journal_counts().committed, 0);
    const int32_t clear = 0;
    swecom(&clear, &slot, triple, &st);
  }
  // The solid erased with the result it became.
  int32_t e = 0, st = 0;
  EXPECT_NE(giucnz(&solid, &e, &st), 0);
}

// A result volume without a shell leaves the result after the shell test,
// and the count of the group it stood in goes down with it: the final
// operation is handed the counts of what is left. The shell test answers
// that the solid's volume record (1) was left without a shell; the second
// result volume, no record of the loaded topology, stays.
TEST_F(SweepRelimitation, AVolumeWithoutShellLeavesTheResultAndItsGroupsCount) {
  for (const char* r : {"iss100", "iss200", "iss200", "iss3x1", "iss3x6", "iss3x2"}) kov::topo::script(r, {});
  kov::topo::script("iss3x3", {0, 0, {1}, {}});
  kov::topo::script("iss3x8", {});
  kov::topo::script("iss340", {0, 0, {1, 1, 0, 1, 99}, {}});
  kov::topo::script("iss360", {0, 0, {1, 1}, {}});
  kov::topo::script("iss362", {0, 0, {0}, {}});
  kov::topo::script("iss500", {0, 0, {0, 1, 0}, {}});
  int32_t status = -1;
  std::string out;
  ASSERT_EQ(run(&status, &out), 1) << kov::test::trace_dump();
  EXPECT_EQ(status, 0) << kov::test::trace_dump();
  auto& calls = kov::topo::draft_calls();
  ASSERT_EQ(calls["iss340"].size(), 1u);
  ASSERT_EQ(calls["iss500"].size(), 1u);
  // One volume left, in the second group; the first group emptied.
  EXPECT_EQ(calls["iss500"][0], (std::vector<int32_t>{1, 0, 1, 0}));
}

TEST_F(SweepRelimitation, TwoNextLimitsOnOneSideAreMadeOpposite) {
  code1 = 3, code2 = 3, iprop1 = iprop2 = context, nfrctx = 0;
  script_road(1, 1);
  kov::topo::script("iss3x4", {});
  kov::topo::script("iss3x4", {});
  int32_t status = -1;
  std::string out;
  ASSERT_EQ(run(&status, &out), 1) << kov::test::trace_dump();
  EXPECT_EQ(code2, -3);
  auto& calls = kov::topo::draft_calls();
  EXPECT_EQ(calls["iss100"][0][1], 1) << "the limiting element loaded once";
  ASSERT_EQ(calls["iss3x4"].size(), 2u);
  EXPECT_EQ(calls["iss3x4"][1][0], -3);
}

}  // namespace
