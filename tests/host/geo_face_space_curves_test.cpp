// The space curve of a curve drawn on a plane or a patchwork surface
// (dfcva1): the arcs composed exactly with the support, the range carried
// over, and the requests refused.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "cdbtable.h"
#include "kovcdbentity.h"
#include "kovfixtures.h"
#include "kovgeometry.h"
#include "kovgeometry_facecurves.h"

using kov::fx::FaceArc;
using kov::fx::Model;

namespace {

struct FaceCurveModel : Model {
  FaceCurveModel() { tolerance_set({1e-6, 1e-9, 1000.0, 1e-12}); }

  // dfcva1 in mode 2 on a face curve element and its support.
  int32_t space_curve(int32_t face, int32_t support, int32_t plane, int32_t* status, int32_t mode = 2) {
    const int32_t two = 2;
    int32_t address = 0, length = 0;
    adres1(&face, &two, &address, &length);
    const double zero = 0.0;
    int32_t curve = 0;
    dfcva1(&mode, &plane, &face, &length, record(face, 2), record(face, 3), record(support, 2), &zero, &curve,
           status);
    return curve;
  }
};

std::array<double, 3> at(int32_t curve, int32_t arc, double t) {
  const int32_t one = 1;
  std::array<double, 3> p{};
  int32_t st = 0;
  EXPECT_EQ(ypreva(&curve, &arc, &one, &t, &one, p.data(), &st), 0);
  return p;
}

TEST(FaceSpaceCurves, ArcsOnAPlaneFollowTheFrame) {
  FaceCurveModel m;
  const int32_t plane = m.plane({1, 2, 3}, {0, 1, 0}, {0, 0, 2});
  // A parabola arc then a straight one, on the plane's (u, v).
  const int32_t face = m.face_curve(plane,
                                    kov::fx::face_curve_record({FaceArc{1, 1, {0.0, 1.0, 0.0}, {0.0, 0.0, 1.0}},
                                                                FaceArc{1, 1, {1.0, -1.0}, {1.0, 0.5}}}),
                                    kov::fx::range_record(1, 0.25, 2, 0.75));
  int32_t status = -1;
  const int32_t curve = m.space_curve(face, plane, 1, &status);
  ASSERT_EQ(status, 0);
  ASSERT_NE(curve, 0);
  for (double t : {0.0, 0.3, 1.0}) {
    const double u1 = t, v1 = t * t, u2 = 1.0 - t, v2 = 1.0 + 0.5 * t;
    const auto p = at(curve, 1, t), q = at(curve, 2, t);
    EXPECT_NEAR(p[0], 1.0, 1e-14);
    EXPECT_NEAR(p[1], 2.0 + u1, 1e-14);
    EXPECT_NEAR(p[2], 3.0 + 2.0 * v1, 1e-14);
    EXPECT_NEAR(q[1], 2.0 + u2, 1e-14);
    EXPECT_NEAR(q[2], 3.0 + 2.0 * v2, 1e-14);
  }
  // The range is the face curve's.
  double ends[6];
  ASSERT_EQ(tmnext(&curve, ends, &status), 0);
  EXPECT_NEAR(ends[1], 2.25, 1e-14);
  EXPECT_NEAR(ends[4], 2.25, 1e-14);
  EXPECT_NEAR(ends[5], 3.0 + 2.0 * 1.375, 1e-14);
  EXPECT_TRUE(kov::fx::verify().empty());
}

TEST(FaceSpaceCurves, ArcsOnPatchesLieOnTheSurface) {
  FaceCurveModel m;
  // z = x^2 + y^2 in 2 x 2 bi-quadratic patches.
  const int32_t surface = m.surface(kov::fx::patchwork_record(2, 2, kov::fx::paraboloid_patches(2)));
  const int32_t face = m.face_curve(surface,
                                    kov::fx::face_curve_record({FaceArc{1, 2, {0.1, 0.8}, {0.2, 0.5}},
                                                                FaceArc{2, 2, {0.0, 0.5, 0.25}, {0.7, -0.6, 0.0}}}),
                                    kov::fx::range_record(1, 0.0, 2, 1.0));
  int32_t status = -1;
  const int32_t curve = m.space_curve(face, surface, 0, &status);
  ASSERT_EQ(status, 0);
  for (int32_t arc : {1, 2})
    for (double t : {0.0, 0.2, 0.5, 0.9, 1.0}) {
      const auto p = at(curve, arc, t);
      EXPECT_NEAR(p[2], p[0] * p[0] + p[1] * p[1], 1e-12) << arc << " " << t;
    }
  // The first arc runs on patch (1, 2): x in the first half, y in the
  // second.
  const auto s = at(curve, 1, 0.0);
  EXPECT_NEAR(s[0], 0.05, 1e-12);
  EXPECT_NEAR(s[1], 0.6, 1e-12);
  EXPECT_TRUE(kov::fx::verify().empty());
}

TEST(FaceSpaceCurves, AGeneratorOfACylindersSideIsAStraightArc) {
  // The fixture cylinder's side (r = 1, h = 2) is a series patchwork whose
  // patches run along the axis in s (degree 1) and over a quarter turn in
  // T (degree 20). A curve at constant T adds no degree: the generator
  // composes into a straight arc; a curve at constant s into a circle arc
  // of the patch's own degree in T.
  FaceCurveModel m;
  const kov::fx::Solid c = m.cylinder(1.0, 2.0);
  const int32_t support = kov::cdb::find(c.faces[2])->support;
  struct Case {
    const char* what;
    FaceArc arc;
    int32_t coefficients;
  };
  for (const Case& k : {Case{"generator", FaceArc{1, 2, {0.0, 1.0}, {0.25, 0.0}}, 2},
                        Case{"circle", FaceArc{1, 2, {0.5, 0.0}, {0.0, 1.0}}, 21}}) {
    SCOPED_TRACE(k.what);
    const int32_t face = m.face_curve(support, kov::fx::face_curve_record({k.arc}), kov::fx::range_record(1, 0.0, 1, 1.0));
    int32_t status = -1;
    int32_t curve = m.space_curve(face, support, 0, &status);
    ASSERT_EQ(status, 0);
    ASSERT_NE(curve, 0);
    const int32_t chain = 122, zero = 0;
    int32_t geometry = 0;
    ASSERT_EQ(lecchn(&chain, &curve, &zero, &geometry), 0);
    const double* r = m.record(geometry, 2);
    int16_t arc_header[4];
    std::memcpy(arc_header, r + 1, sizeof arc_header);
    EXPECT_EQ(arc_header[1], k.coefficients);
    const double z0 = at(curve, 1, 0.0)[2], z1 = at(curve, 1, 1.0)[2];
    EXPECT_NEAR(std::abs(z1 - z0), k.coefficients == 2 ? 2.0 : 0.0, 1e-12);
    for (double t : {0.0, 0.3, 0.7, 1.0}) {
      const auto p = at(curve, 1, t);
      EXPECT_NEAR(std::hypot(p[0], p[1]), 1.0, 1e-12) << t;
      EXPECT_NEAR(p[2], z0 + t * (z1 - z0), 1e-12) << t;
    }
    int32_t st = 0;
    mbueff(&curve, &st);
    mbueff(&face, &st);
  }
  EXPECT_TRUE(kov::fx::verify().empty());
}

TEST(FaceSpaceCurves, RequestsItCannotServeAreRefused) {
  FaceCurveModel m;
  const int32_t plane = m.plane({0, 0, 0}, {1, 0, 0}, {0, 1, 0});
  const int32_t face = m.face_curve(plane, kov::fx::face_curve_record({FaceArc{1, 1, {0.0, 1.0}, {0.0, 1.0}}}),
                                    kov::fx::range_record(1, 0.0, 1, 1.0));
  int32_t status = -1;
  EXPECT_EQ(m.space_curve(face, plane, 1, &status, 4), 0);
  EXPECT_EQ(status, 3999);
  // Mode 3 takes the face curve record whole, on a plane as mode 2 does.
  EXPECT_NE(m.space_curve(face, plane, 1, &status, 3), 0);
  EXPECT_EQ(status, 0);
  // The plane read as a patchwork record.
  EXPECT_EQ(m.space_curve(face, plane, 0, &status), 0);
  EXPECT_EQ(status, 186);
  EXPECT_TRUE(kov::fx::verify().empty());
}

}  // namespace
