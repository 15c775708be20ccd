// Swept surfaces measured between their stations: requests through the
// entry on a curved spine, the surface made compared with the section
// swept along the spine at fifty parameters between every two stations.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "kov/kovcurves.h"
#include "kov/lxsyscomd.h"
#include "kov/sharedwords.h"
#include "kovcdbentity.h"
#include "kovfixtures.h"
#include "kovgeometry.h"
#include "kovgeometry_sweeps.h"
#include "kovlxsystem.h"
#include "sweep_testing.h"
#include "kovsweepsurfaces.h"
#define KOV_TRACEHOOK_READER
#include "tracehook.h"

using kov::fx::Arc;
using kov::fx::Model;
using kov::fx::verify;
namespace cv = kov::curves;

namespace {

using V3 = std::array<double, 3>;
using kov::test::Pile;
using kov::test::patch_point;
using kov::test::set_degrees;
V3 sub(const V3& a, const V3& b) { return {a[0] - b[0], a[1] - b[1], a[2] - b[2]}; }
V3 add(const V3& a, const V3& b) { return {a[0] + b[0], a[1] + b[1], a[2] + b[2]}; }
V3 mul(double s, const V3& a) { return {s * a[0], s * a[1], s * a[2]}; }
double dot(const V3& a, const V3& b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }
V3 cross(const V3& a, const V3& b) {
  return {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
}
double norm(const V3& a) { return std::sqrt(dot(a, a)); }
V3 unit(const V3& a) { return mul(1.0 / norm(a), a); }

// A space curve of one polynomial arc, coefficients in ascending powers.
struct Poly {
  std::vector<double> x, y, z;
  V3 point(double t) const { return {eval(x, t, 0), eval(y, t, 0), eval(z, t, 0)}; }
  V3 derivative(double t) const { return {eval(x, t, 1), eval(y, t, 1), eval(z, t, 1)}; }
  static double eval(const std::vector<double>& c, double t, int order) {
    double s = 0.0;
    for (int i = static_cast<int>(c.size()) - 1; i >= order; --i) {
      double f = 1.0;
      for (int k = 0; k < order; ++k) f *= i - k;
      s = s * t + f * c[i];
    }
    return s;
  }
  Poly shifted(const V3& d) const {
    Poly p = *this;
    p.x[0] += d[0];
    p.y[0] += d[1];
    p.z[0] += d[2];
    return p;
  }
};

// The spine of every case: (10t, 3t^2, 0).
const Poly kSpine{{0, 10, 0}, {0, 0, 3}, {0, 0, 0}};

// Where a curve crosses the normal plane of the spine at s (the curve's
// parameter near s).
V3 crossing(const Poly& c, double s) {
  const V3 o = kSpine.point(s), n = unit(kSpine.derivative(s));
  double t = s;
  for (int k = 0; k < 60; ++k) {
    const double d = dot(n, c.derivative(t));
    if (std::fabs(d) < 1e-14) break;
    const double step = dot(n, sub(c.point(t), o)) / d;
    t -= step;
    if (std::fabs(step) < 1e-15) break;
  }
  return c.point(t);
}

// The spine parameter whose normal plane holds the point.
double spine_foot(const V3& p) {
  auto f = [&](double s) { return dot(kSpine.derivative(s), sub(p, kSpine.point(s))); };
  double s = 0.0, best = 1e300;
  for (int i = 0; i <= 400; ++i) {
    const double x = -0.2 + 1.4 * i / 400.0;
    const V3 q = sub(p, kSpine.point(x));
    if (dot(q, q) < best) best = dot(q, q), s = x;
  }
  for (int k = 0; k < 60; ++k) {
    const double h = 1e-6, d = (f(s + h) - f(s - h)) / (2 * h);
    if (!(std::fabs(d) > 0.0)) break;
    const double step = f(s) / d;
    s -= step;
    if (std::fabs(step) < 1e-15) break;
  }
  return s;
}

// A swept section: its point at spine parameter s and section parameter
// w in [0, 1].
using Section = std::function<V3(double s, double w)>;

// Distance from a point to the section at s: the nearest of 64 samples,
// then a golden-section search about it.
double section_distance(const V3& p, const Section& section, double s) {
  auto d = [&](double w) { return norm(sub(p, section(s, w))); };
  double best = 1e300, at = 0.0;
  for (int i = 0; i <= 64; ++i)
    if (d(i / 64.0) < best) best = d(i / 64.0), at = i / 64.0;
  double lo = std::max(0.0, at - 1.0 / 64), hi = std::min(1.0, at + 1.0 / 64);
  const double g = (std::sqrt(5.0) - 1.0) / 2.0;
  for (int k = 0; k < 60; ++k) {
    const double a = hi - g * (hi - lo), b = lo + g * (hi - lo);
    if (d(a) < d(b)) hi = b;
    else lo = a;
  }
  return std::min(best, d(0.5 * (lo + hi)));
}

// What a request made: its status, the surface record and its station count.
struct Made {
  int32_t status = -1;
  std::vector<double> surface;
  int rows = 0, columns = 0;
};

// The largest distance from the surface to the swept section, at fifty
// parameters between every two stations (and at the stations) and at
// eleven parameters across every patch; the largest angle between the
// tangents along the sweep of two rows where they meet.
struct Deviation {
  double largest = 0.0, at_stations = 0.0, turn = 0.0;
};
Deviation measure(const Made& made, const Section& section,
                  const std::function<double(const V3&)>& foot = spine_foot, int first_row = 1) {
  Deviation d;
  for (int i = first_row; i <= made.rows; ++i)
    for (int k = 0; k <= 51; ++k) {
      const double u = k / 51.0;
      for (int j = 1; j <= made.columns; ++j)
        for (int l = 0; l <= 10; ++l) {
          const V3 p = patch_point(made.surface.data(), i, j, u, l / 10.0);
          const double e = section_distance(p, section, foot(p));
          d.largest = std::max(d.largest, e);
          if (k == 0 || k == 51) d.at_stations = std::max(d.at_stations, e);
          if (k == 51 && i < made.rows) {
            const V3 a = patch_point(made.surface.data(), i, j, 1.0, l / 10.0, 1),
                     b = patch_point(made.surface.data(), i + 1, j, 0.0, l / 10.0, 1);
            d.turn = std::max(d.turn, std::atan2(norm(cross(a, b)), dot(a, b)));
          }
        }
    }
  return d;
}

// The frame of the spine's normal plane at s: its point, the spine's unit
// tangent, the plane's direction across the spine (in the spine's plane)
// and the spine plane's normal.
struct NormalPlane {
  V3 o, t, across, up;
};
NormalPlane normal_plane(double s) {
  NormalPlane f;
  f.o = kSpine.point(s);
  f.t = unit(kSpine.derivative(s));
  f.up = {0, 0, 1};
  f.across = cross(f.t, f.up);
  return f;
}
// The circle of that radius about c in the normal plane at s, from the
// direction `up`, turned a full turn, or half a turn through the side
// across (sense +1) or against it (-1).
V3 circle_point(double s, const V3& c, double radius, double w, double half = 0.0) {
  const NormalPlane f = normal_plane(s);
  const double a = half == 0.0 ? 2.0 * M_PI * w : M_PI * w;
  const double side = half == 0.0 ? 1.0 : half;
  return add(c, mul(radius, add(mul(std::cos(a), f.up), mul(side * std::sin(a), f.across))));
}

class SweepStations : public ::testing::Test {
 protected:
  void SetUp() override {
    inikovlx();
    // Surface tolerance 0.001 x 10 for every kind but the segments; the
    // order limit of the section arcs (4-byte word 49) 9.
    m.tolerance_set({1e-3, 1e-3, 1e4, 1e-6, 1e-4, 1e-9, 0.1, 0, 0, 1e-3, 0, 1e-9, 1e-2, 0, 0, 0, 0, 0, 0, 0, 0, 0,
                     0, 0, 0, 0, 0});
    const int32_t order_limit = 9;
    std::memcpy(reinterpret_cast<unsigned char*>(toler) + 8 * kov::shw::tolerance_set() + 4 * 48, &order_limit, 4);
  }
  void TearDown() override { EXPECT_EQ(verify(), std::vector<std::string>{}); }

  int32_t curve(const Poly& p) {
    return m.curve(kov::fx::curve_record({Arc{p.x, p.y, p.z}}), kov::fx::range_record(1, 0.0, 1, 1.0));
  }
  // A law of one constant value along the spine.
  int32_t law(int32_t spine, double value, int32_t subtype = 0) {
    std::vector<double> w(5 + 14, 0.0);
    cv::set_header(w.data(), 1, cv::HeaderWord{1, 1, 1, 1});
    w[1] = 1.0;
    w[2] = 2.0;
    cv::set_header(w.data(), 4, cv::HeaderWord{2, 1, 2, 0});
    w[4] = value;
    return m.tree(15, subtype, {kov::fx::Son{spine}}, {kov::fx::Rec{2, w}});
  }

  // The request of that piece kind on the references (element, role).
  Made run(int32_t kind, const std::vector<std::pair<int32_t, int32_t>>& references) {
    Pile profile(8), reference(12);
    const int32_t head[2] = {kind, 0};
    profile.push(head);
    for (const auto& [element, role] : references) reference.ref(m.id(element), role);
    return run(profile, reference);
  }
  // A curve chain along the spine between the guides: each curve of the
  // chain with its support (0 for none), used as it is.
  Made run_chain(int32_t spine, const std::vector<int32_t>& guides,
                 const std::vector<std::pair<int32_t, int32_t>>& chain) {
    Pile profile(20), reference(12);
    const int32_t head[5] = {7, 0, 0, 0, 0};
    profile.push(head);
    for (const auto& [curve, support] : chain) {
      const int32_t e[5] = {m.id(curve), support != 0 ? m.id(support) : 0, 0, 1, 0};
      profile.push(e);
    }
    reference.ref(m.id(spine), 1);
    for (int32_t g : guides) reference.ref(m.id(g), 2);
    return run(profile, reference);
  }
  Made run(Pile& profile, Pile& reference) {
    const int32_t mode = 2;
    int32_t handle = 0, result = 0, flag = -1, secondary = -1;
    Made made;
    kov::test::traces().clear();
    gsscc2(&ctx, &profile.handle, &reference.handle, &handle, &mode, &result, &flag, &secondary, &made.status);
    Pile back = Pile::adopt(handle), results = Pile::adopt(result);
    if (made.status != 0 || result == 0) return made;
    int32_t length = 0, count = 0, id = 0, element = 0, st = 0;
    infpil(&results.handle, &length, &count);
    lecpil(&results.handle, &count, &id);
    giucnz(&id, &element, &st);
    int32_t word = 0, address = 0, nu = 0, nv = 0;
    if (adrsur(&element, &word, &address, &nu, &nv) != 1) return made;
    const double* rec = kov::shw::record(address);
    made.surface.assign(rec, rec + word);
    made.rows = cv::field(rec, 1, 1);
    made.columns = cv::field(rec, 1, 2);
    return made;
  }

  Model m;
  int32_t ctx = 0;
};

TEST_F(SweepStations, CirclesOfEveryClassFollowTheCurvedSpineBetweenTheirStations) {
  // Circles in the spine's normal planes along the curved spine: class 1
  // half circles of radius 1 about the spine through guides one above and
  // one below it; class 6 the unit circle about the spine through a guide
  // above it; class 7 the circle of the radius law's 0.5 about a guide two
  // above the spine; class 8 the unit circle about the spine alone. The
  // surface meets each station's circle and lies within the surface
  // tolerance (0.001 x 10) of the swept circles between the stations, its
  // tangent along the sweep continuous. The requests run one after another
  // on one model, so a flag an earlier request leaves (the exchange of the
  // guides of class 1) must not steer a later one. The half tube keeps the
  // stations the sweep chose: t = 0, 0.05, 0.15, 0.3, 0.55, 0.9, 1.
  const int32_t spine = curve(kSpine), up1 = curve(kSpine.shifted({0, 0, 1}));
  const int32_t down1 = curve(kSpine.shifted({0, 0, -1})), up2 = curve(kSpine.shifted({0, 0, 2}));
  const int32_t radius = law(spine, 0.5, 1);
  struct Case {
    int cls;
    std::vector<std::pair<int32_t, int32_t>> references;
    std::function<V3(double, double, double)> section;  // s, w, the side of a half circle
  };
  const Case cases[] = {
      {1, {{spine, 1}, {up1, 2}, {down1, 2}, {spine, 4}},
       [](double s, double w, double side) { return circle_point(s, kSpine.point(s), 1.0, w, side); }},
      {6, {{spine, 1}, {up1, 2}, {radius, 9}},
       [](double s, double w, double) { return circle_point(s, kSpine.point(s), 1.0, w); }},
      {7, {{spine, 1}, {up2, 4}, {radius, 9}},
       [](double s, double w, double) { return circle_point(s, add(kSpine.point(s), {0, 0, 2}), 0.5, w); }},
      {8, {{spine, 1}}, [](double s, double w, double) { return circle_point(s, kSpine.point(s), 1.0, w); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.cls);
    const Made made = run(2, c.references);
    ASSERT_EQ(made.status, 0) << kov::test::trace_dump();
    ASSERT_GE(made.rows, 2);
    // The side of the half circles: that of the first section's middle.
    const V3 middle = patch_point(made.surface.data(), 1, (made.columns + 1) / 2, 0.0, made.columns % 2 ? 0.5 : 0.0);
    const double side = dot(sub(middle, kSpine.point(0.0)), normal_plane(0.0).across) > 0.0 ? 1.0 : -1.0;
    const Deviation d = measure(made, [&](double s, double w) { return c.section(s, w, side); });
    if (c.cls == 1) {
      std::vector<double> stations;
      for (int i = 1; i <= made.rows; ++i) stations.push_back(spine_foot(patch_point(made.surface.data(), i, 1, 0, 0)));
      stations.push_back(spine_foot(patch_point(made.surface.data(), made.rows, 1, 1, 0)));
      const std::vector<double> chosen = {0, 0.05, 0.15, 0.3, 0.55, 0.9, 1};
      ASSERT_EQ(stations.size(), chosen.size());
      for (std::size_t k = 0; k < chosen.size(); ++k) EXPECT_NEAR(stations[k], chosen[k], 1e-6) << k;
    }
    EXPECT_LT(d.at_stations, 1e-6);
    EXPECT_LT(d.largest, 0.01) << made.rows + 1 << " stations";
    EXPECT_LT(d.turn, 1e-9) << "the tangent along the sweep breaks at a station";
  }
}

}  // namespace

namespace {

// The barycentric coordinates of a point of the plane of a, b, c.
V3 barycentric(const V3& p, const V3& a, const V3& b, const V3& c) {
  const V3 e1 = sub(b, a), e2 = sub(c, a), d = sub(p, a);
  const double g11 = dot(e1, e1), g12 = dot(e1, e2), g22 = dot(e2, e2), r1 = dot(d, e1), r2 = dot(d, e2);
  const double det = g11 * g22 - g12 * g12, y = (r1 * g22 - r2 * g12) / det, z = (g11 * r2 - g12 * r1) / det;
  return {1.0 - y - z, y, z};
}

TEST_F(SweepStations, ConicsOfEveryRatioLawFollowTheCurvedSpineBetweenTheirStations) {
  // CONIC of class 3: the section of each station runs from the first
  // guide's point to the second's, tangent there to the lines towards the
  // apex, the spine's point, and through the shoulder, the point of the
  // third curve moved towards the apex by the ratio law's value; a law of
  // 0.75 throughout makes every section the parabola of the two ends and
  // the apex. A law of 0.6 has the elliptic frames computed, 0.75 the
  // stored frames taken as they are, 0.85 the fitted frames; each surface
  // meets its sections within the surface tolerance (0.001 x 10) and
  // follows them between the stations. Run one after another, a later
  // law's class is its own, not what an earlier law left.
  const int32_t spine = curve(kSpine);
  const Poly g1 = kSpine.shifted({0, 1, 1}), g2 = kSpine.shifted({0, 1, -1}), third = kSpine.shifted({0, 2, 0});
  const int32_t e1 = curve(g1), e2 = curve(g2), e3 = curve(third);
  for (double ratio : {0.6, 0.75, 0.85}) {
    SCOPED_TRACE(ratio);
    const Made made = run(3, {{spine, 1}, {e1, 2}, {e2, 2}, {law(spine, ratio, 2), 10}, {e3, 5}});
    ASSERT_EQ(made.status, 0) << kov::test::trace_dump();
    ASSERT_GE(made.rows, 2);
    const Deviation d = measure(made, [&](double s, double w) {
      const V3 a = crossing(g1, s), b = crossing(g2, s), apex = kSpine.point(s);
      const V3 shoulder = add(mul(1.0 - ratio, crossing(third, s)), mul(ratio, apex));
      // The weight of the rational quadratic (a, apex, b) through the shoulder.
      const V3 l = barycentric(shoulder, a, apex, b);
      const double weight = ratio == 0.75 ? 1.0 : l[1] / (2.0 * std::sqrt(l[0] * l[2]));
      const double b0 = (1 - w) * (1 - w), b1 = 2 * weight * w * (1 - w), b2 = w * w;
      return mul(1.0 / (b0 + b1 + b2), add(add(mul(b0, a), mul(b1, apex)), mul(b2, b)));
    });
    EXPECT_LT(d.largest, 0.01) << made.rows + 1 << " stations";
    EXPECT_LT(d.turn, 1e-9) << "the tangent along the sweep breaks at a station";
  }
}

TEST_F(SweepStations, ASegmentBetweenTwoGuidesFollowsTheCurvedSpineBetweenItsStations) {
  // SEGMENT of class 6: each section runs from the first guide's point
  // through the second's, its middle, to as far again; the first guide lies
  // above the spine, the second beside it (so that it meets each normal
  // plane at another parameter than the spine). The surface tolerance of a
  // segment is 0.001 x 1000; the surface follows the swept segments far
  // closer than that.
  const Poly g1 = kSpine.shifted({0, 0, 1}), g2 = kSpine.shifted({0, 1, 0});
  const int32_t spine = curve(kSpine), e1 = curve(g1), e2 = curve(g2);
  const Made made = run(1, {{spine, 1}, {e1, 2}, {e2, 2}});
  ASSERT_EQ(made.status, 0) << kov::test::trace_dump();
  ASSERT_GE(made.rows, 2);
  ASSERT_EQ(made.columns, 1);
  const Deviation d = measure(made, [&](double s, double w) {
    const V3 a = crossing(g1, s), middle = crossing(g2, s);
    return add(a, mul(2.0 * w, sub(middle, a)));
  });
  EXPECT_LT(d.at_stations, 1e-9);
  EXPECT_LT(d.largest, 0.01);
  EXPECT_LT(d.turn, 1e-9) << "the tangent along the sweep breaks at a station";
}

}  // namespace

namespace {

TEST_F(SweepStations, ACurveChainLeavesItsSupportedCurveAlongTheSupportAndFollowsItsSectionsElsewhere) {
  // A chain along the spine x from 0 to 10 between the guides y = 1 and
  // y = -1: a flat curve at x = 2, given a support or none, and a curve
  // bowed up to z = 1 - y^2 at x = 8. Both ends being sections, the chain
  // is blended straight along the spine: the section at x is the bow
  // scaled by (x - 2) / 6, which rises from the first curve at 1/6 along
  // its middle. The surface meets that section at every station and
  // follows it within the surface tolerance (0.001) at fifty parameters
  // between every two stations. A support along (1, 0, 0) there (a line,
  // the plane z = 0 or a patchwork lying in it) asks that the surface leave
  // the first curve flat: the patches along that curve have their legs
  // across it turned onto the support, nothing scripted, so the first row
  // leaves the curve at slope 0 and meets the next station's section with
  // that section's slope; it departs from the sections in between by the
  // bend this asks, (4/27) (1/6) times the row's length, largest a third
  // of the way along it.
  set_degrees(3);
  const auto segment = [&](const V3& a, const V3& b) {
    return curve(Poly{{a[0], b[0] - a[0]}, {a[1], b[1] - a[1]}, {a[2], b[2] - a[2]}});
  };
  const int32_t spine = segment({0, 0, 0}, {10, 0, 0});
  const int32_t g1 = segment({0, 1, 0}, {10, 1, 0}), g2 = segment({0, -1, 0}, {10, -1, 0});
  const int32_t flat = segment({2, 1, 0}, {2, -1, 0});
  const int32_t bow = curve(Poly{{8.0, 0.0, 0.0}, {1.0, -2.0, 0.0}, {0.0, 4.0, -4.0}});
  const int32_t line = m.line({2, 0, 0}, {1, 0, 0}, 0.0, 1.0);
  const int32_t plane = m.plane({0, 0, 0}, {1, 0, 0}, {0, 1, 0});
  const int32_t floor =
      m.surface(kov::fx::patchwork_record(1, 1, {kov::fx::flat_patch({-1, -3, 0}, {12, 0, 0}, {0, 6, 0})}));
  const Section section = [](double x, double w) {
    return V3{x, 1.0 - 2.0 * w, (x - 2.0) / 6.0 * 4.0 * w * (1.0 - w)};
  };
  const auto along_x = [](const V3& p) { return p[0]; };
  const double tolerance = kov::shw::tolerance(1);
  struct Case {
    const char* what;
    int32_t support;
  };
  for (const Case& c : {Case{"no support", 0}, Case{"on a line", line}, Case{"on a plane", plane},
                        Case{"on a surface", floor}}) {
    SCOPED_TRACE(c.what);
    kov::geo::clear_border_rework_script();
    const Made made = run_chain(spine, {g1, g2}, {{flat, c.support}, {bow, 0}});
    ASSERT_EQ(made.status, 0) << kov::test::trace_dump();
    ASSERT_GE(made.rows, 2);
    const bool supported = c.support != 0;
    EXPECT_EQ(static_cast<int>(kov::geo::border_rework_calls().size()), supported ? made.columns : 0);
    const Deviation all = measure(made, section, along_x);
    EXPECT_LT(all.at_stations, 1e-9);
    // The rows after the first follow the sections.
    EXPECT_LT(measure(made, section, along_x, 2).largest, tolerance);
    // The slope along the spine where the surface leaves the first curve.
    for (int j = 1; j <= made.columns; ++j)
      for (double v : {0.25, 0.5, 0.75}) {
        const V3 p = patch_point(made.surface.data(), 1, j, 0.0, v),
                 d = patch_point(made.surface.data(), 1, j, 0.0, v, 1);
        EXPECT_NEAR(d[2] / d[0], supported ? 0.0 : (1.0 - p[1] * p[1]) / 6.0, 1e-9) << p[1];
      }
    const double length = patch_point(made.surface.data(), 1, 1, 1.0, 0.0)[0] - 2.0;
    EXPECT_NEAR(all.largest, supported ? 4.0 / 27.0 * length / 6.0 : 0.0, 1e-6)
        << "first row " << length << " long, " << made.rows + 1 << " stations";
  }
}

}  // namespace
