// Face curves evaluated on their plane and patchwork supports, the point
// counts of arcs and patches, and patch normals where the tangents fail.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <string>
#include <tuple>
#include <vector>

#include "georecords.h"
#include "kov/lxsyscomd.h"
#include "kovcdbentity.h"
#include "kovfixtures.h"
#include "kovgeometry.h"

using kov::fx::FaceArc;
using kov::fx::Model;
using kov::fx::Patch;
using kov::fx::verify;

namespace {

constexpr double kUnset = -777.0;

double* record(int32_t element, int32_t kind = 2) {
  int32_t address = 0, length = 0;
  EXPECT_EQ(adres1(&element, &kind, &address, &length), 0);
  return data + (decale[8] + address - 1);
}

// One arc sub-record in a caller's buffer: header (L, NC, NS), patch
// (i, j), then the u and v coefficients.
std::vector<double> arc_words(int i, int j, const std::vector<double>& u, const std::vector<double>& v) {
  return kov::fx::face_curve_record({FaceArc{i, j, u, v}});
}

// An arc whose header announces no coefficients.
std::vector<double> no_coefficients() {
  auto r = arc_words(1, 1, {0, 1}, {0.5, 0});
  kov::store<int16_t>(r.data() + 1, 2, 0);
  return r;
}

class HiddenLineGeometry : public ::testing::Test {
 protected:
  void TearDown() override { EXPECT_EQ(verify(), std::vector<std::string>{}); }

  // Patch (1, 1) flat 2 x 1 at the origin; patch (1, 2) curved:
  // x = u, y = 1 + v, z = 2 u^2 (NU 3, NV 2).
  int32_t strip() {
    const Patch curved{3, 2, {0, 1, 0, 0, 0, 0}, {1, 0, 0, 1, 0, 0}, {0, 0, 2, 0, 0, 0}};
    return m.surface(
        kov::fx::patchwork_record(1, 2, {kov::fx::flat_patch({0, 0, 0}, {2, 0, 0}, {0, 1, 0}), curved}));
  }

  Model m;
  int32_t status = -1;
};

TEST_F(HiddenLineGeometry, FaceCurvePointsOnPlaneAndPatchworkSupports) {
  const int32_t plane = m.plane({1, 2, 3}, {0, 1, 0}, {0, 0, 1}), surface = strip();
  // Two arcs on the plane: u = 2 t, v = 1, then u = 2, v = 1 + t.
  const int32_t on_plane = m.face_curve(
      plane, kov::fx::face_curve_record({FaceArc{1, 1, {0, 2}, {1, 0}}, FaceArc{1, 1, {2, 0}, {1, 1}}}),
      kov::fx::range_record(1, 0, 2, 1));
  // On patch (1, 2): u = t, v = 0.5.
  const int32_t on_patch =
      m.face_curve(surface, kov::fx::face_curve_record({FaceArc{1, 2, {0, 1}, {0.5, 0}}}),
                   kov::fx::range_record(1, 0, 1, 1));
  const double* prec = record(plane);
  const double* crec = record(on_plane);
  const double t = 0.5;
  double p[3] = {kUnset, kUnset, kUnset};
  for (const auto& [arc, y, z] : {std::tuple{1, 3.0, 4.0}, std::tuple{2, 4.0, 4.5}}) {
    ASSERT_EQ(aretap(prec, crec, &arc, &t, p), 0) << arc;
    EXPECT_DOUBLE_EQ(p[0], 1.0);
    EXPECT_DOUBLE_EQ(p[1], y);
    EXPECT_DOUBLE_EQ(p[2], z);
  }
  double u = kUnset, v = kUnset;
  int32_t iu = -1, iv = -1;
  const int32_t first = 1;
  ASSERT_EQ(areta1(record(on_patch), record(surface), &first, &t, p, &u, &v, &iu, &iv), 0);
  EXPECT_DOUBLE_EQ(p[0], 0.5);
  EXPECT_DOUBLE_EQ(p[1], 1.5);
  EXPECT_DOUBLE_EQ(p[2], 0.5);
  EXPECT_EQ(u, 0.5);
  EXPECT_EQ(v, 0.5);
  EXPECT_EQ(iu, 1);
  EXPECT_EQ(iv, 2);

  // An arc the record lacks, and an arc on a patch the surface lacks:
  // refused, nothing written.
  const int32_t third = 3, zero = 0;
  p[0] = kUnset;
  EXPECT_EQ(aretap(prec, crec, &third, &t, p), 1);
  EXPECT_EQ(aretap(prec, crec, &zero, &t, p), 1);
  const auto off = arc_words(2, 1, {0, 1}, {0, 0});
  EXPECT_EQ(areta1(off.data(), record(surface), &first, &t, p, &u, &v, &iu, &iv), 1);
  EXPECT_EQ(p[0], kUnset);
  EXPECT_EQ(iu, 1);
}

TEST_F(HiddenLineGeometry, ArcPointCountsFollowTheStepAndTheSag) {
  const double* srec = record(strip());
  struct Case {
    const char* what;
    std::vector<double> arc;
    double t0, t1, sag, step;
    int32_t count;
  };
  const std::vector<Case> cases = {
      {"flat, length 2 by steps of 0.25", arc_words(1, 1, {0, 1}, {0.5, 0}), 0, 1, 0, 0.25, 9},
      {"flat, half the arc", arc_words(1, 1, {0, 1}, {0.5, 0}), 0, 0.5, 0, 0.25, 5},
      // u = 0.5 t + 0.5 t^2 runs the whole side: three coefficients read.
      {"flat, quadratic arc", arc_words(1, 1, {0, 0.5, 0.5}, {0.5, 0, 0}), 0, 1, 0, 0.5, 5},
      {"flat, no step, any sag", arc_words(1, 1, {0, 1}, {0.5, 0}), 0, 1, 1e-6, 0, 2},
      // z = 2 u^2: second derivative 4, chords of 1/8 keep the sag 1/128.
      {"curved, sag", arc_words(1, 2, {0, 1}, {0, 0}), 0, 1, 1.0 / 128, 0, 9},
      // The arc is about 2.32 long: steps of 0.25 ask for more than the sag.
      {"curved, sag against a finer step", arc_words(1, 2, {0, 1}, {0, 0}), 0, 1, 1.0 / 128, 0.25, 11},
      {"patch the surface lacks", arc_words(3, 1, {0, 1}, {0, 0}), 0, 1, 0.01, 0.1, 0},
      {"no coefficients", no_coefficients(), 0, 1, 0.01, 0.1, 0},
  };
  for (const auto& c : cases)
    EXPECT_EQ(magees(c.arc.data() + 1, srec, &c.t0, &c.t1, &c.sag, &c.step), c.count) << c.what;
}

TEST_F(HiddenLineGeometry, PatchLineCountsOverThePatchOrPartOfIt) {
  const int32_t surface = strip(), id = m.id(surface);
  const double step = 0.5, sag = 0.0;
  int32_t ij[2] = {1, 1}, nu = 0, nv = 0, counts[2] = {0, 0};
  // The flat patch is 2 long in u and 1 in v.
  ASSERT_EQ(yszdi2(&id, ij, &sag, &step, &nu, &nv, &status), 0);
  EXPECT_EQ(nu, 5);
  EXPECT_EQ(nv, 3);
  const double start[2] = {0.0, 0.0}, end[2] = {0.5, 1.0};
  ASSERT_EQ(yszdi3(&id, ij, start, end, &sag, &step, counts, &status), 0);
  EXPECT_EQ(counts[0], 3);
  EXPECT_EQ(counts[1], 3);
  // On the curved patch the sag asks for more lines along u than its
  // length does; v stays straight.
  const double fine = 1.0 / 128, none = 0.0;
  ij[1] = 2;
  ASSERT_EQ(yszdi2(&id, ij, &fine, &none, &nu, &nv, &status), 0);
  EXPECT_EQ(nu, 9);
  EXPECT_EQ(nv, 2);

  struct Bad {
    int32_t surface, i, j, status;
  };
  const int32_t plane = m.plane({0, 0, 0}, {1, 0, 0}, {0, 1, 0});
  for (const Bad& b : {Bad{id, 2, 1, 186}, Bad{id, 1, 0, 186}, Bad{m.id(plane), 1, 1, 27}, Bad{999999, 1, 1, 27}}) {
    nu = nv = -1;
    const int32_t where[2] = {b.i, b.j};
    EXPECT_EQ(yszdi2(&b.surface, where, &sag, &step, &nu, &nv, &status), 1);
    EXPECT_EQ(status, b.status) << b.surface << " " << b.i << "," << b.j;
    EXPECT_EQ(nu, -1);
    EXPECT_EQ(yszdi3(&b.surface, where, start, end, &sag, &step, counts, &status), 1);
    EXPECT_EQ(status, b.status);
  }
}

TEST_F(HiddenLineGeometry, PatchNormalWhereTheTangentsFail) {
  // x = u v, y = v, z = u v: the side v = 0 is drawn into the origin; the
  // normals beside it are (-1, 0, 1) / sqrt 2. Beside it, a patch drawn
  // into one point has no normal anywhere.
  const Patch fan{2, 2, {0, 0, 0, 1}, {0, 0, 1, 0}, {0, 0, 0, 1}};
  const Patch point{2, 2, {1, 0, 0, 0}, {1, 0, 0, 0}, {1, 0, 0, 0}};
  const double* srec = record(m.surface(kov::fx::patchwork_record(1, 2, {fan, point})));
  const double r = 1.0 / std::sqrt(2.0);
  const int32_t one = 1, two = 2;
  for (const auto& uv : {std::array<double, 2>{0.5, 0.5}, std::array<double, 2>{0.5, 0.0},
                         std::array<double, 2>{1.0, 0.0}}) {
    double n[3] = {kUnset, kUnset, kUnset};
    ASSERT_EQ(poupac(srec, &one, &one, uv.data(), n, &status), 0) << uv[0] << "," << uv[1];
    EXPECT_EQ(status, 0);
    EXPECT_NEAR(n[0], -r, 1e-9);
    EXPECT_NEAR(n[1], 0.0, 1e-9);
    EXPECT_NEAR(n[2], r, 1e-9);
  }
  const double mid[2] = {0.5, 0.5};
  double n[3] = {kUnset, kUnset, kUnset};
  EXPECT_EQ(poupac(srec, &one, &two, mid, n, &status), 1);
  EXPECT_EQ(status, 4814);
  EXPECT_EQ(poupac(srec, &two, &one, mid, n, &status), 1);
  EXPECT_EQ(status, 186);
  EXPECT_EQ(n[0], kUnset);
}

TEST_F(HiddenLineGeometry, PointsProjectOntoTheirPatchWithinTheTolerance) {
  const double* srec = record(strip());
  struct Case {
    const char* what;
    std::array<double, 3> point;
    double tolerance2;
    int32_t iu, iv;
    double u, v;
    std::array<double, 3> projected;
  };
  const std::vector<Case> cases = {
      {"above the flat patch", {1.5, 0.25, 0.3}, 0.1, 1, 1, 0.75, 0.25, {1.5, 0.25, 0.0}},
      {"above it, farther than the tolerance", {1.5, 0.25, 0.3}, 0.01, 0, 0, 0.75, 0.25, {1.5, 0.25, 0.0}},
      {"on the curved patch", {0.5, 1.5, 0.5}, 1e-12, 1, 2, 0.5, 0.5, {0.5, 1.5, 0.5}},
  };
  const int32_t mode = 1;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    double u = kUnset, v = kUnset, q[3], w[3];
    int32_t iu = -1, iv = -1;
    ASSERT_EQ(wpptsr(srec, c.point.data(), &mode, &c.tolerance2, &u, &v, &iu, &iv, q, w, w, w, &status), 0);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(iu, c.iu);
    EXPECT_EQ(iv, c.iv);
    EXPECT_NEAR(u, c.u, 1e-9);
    EXPECT_NEAR(v, c.v, 1e-9);
    for (int k = 0; k < 3; ++k) EXPECT_NEAR(q[k], c.projected[k], 1e-9);
  }
  // A record whose header names no patch is refused.
  std::vector<double> empty(8, 0.0);
  const double point[3] = {0, 0, 0}, tolerance2 = 1.0;
  double u = kUnset, v = kUnset, q[3] = {kUnset, kUnset, kUnset}, w[3];
  int32_t iu = -1, iv = -1;
  EXPECT_EQ(wpptsr(empty.data(), point, &mode, &tolerance2, &u, &v, &iu, &iv, q, w, w, w, &status), 1);
  EXPECT_EQ(status, 186);
  EXPECT_EQ(iu, -1);
  EXPECT_EQ(q[0], kUnset);
}

}  // namespace
