// The curves that bound drafted faces: curves drawn on a face of a solid
// refitted and drawn again on the face through their contour points, and
// the calls that refuse their input.
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <vector>

#include "kov/lxsyscomd.h"
#include "kov/sharedwords.h"
#include "cdbtable.h"
#include "kovcdbentity.h"
#include "kovconstructions.h"
#include "kovfixtures.h"
#include "kovgeometry.h"
#include "kovlxsystem.h"
#include "kovmaths_curves.h"
#define KOV_TRACEHOOK_READER
#include "tracehook.h"
#include "worktables_count.h"

using kov::fx::FaceArc;
using kov::fx::Model;
using kov::fx::Vec3;
using kov::fx::verify;

namespace {

// The (u, v) of a point of a plane element in its own parameters.
std::array<double, 2> plane_uv(int32_t plane, const Vec3& p) {
  const int32_t patch[2] = {1, 1}, three = 3, one = 1;
  const double at[6] = {0, 0, 1, 0, 0, 1};
  double f[9];
  int32_t status = 0;
  EXPECT_EQ(ypreva(&plane, patch, &three, at, &one, f, &status), 0);
  double u[3], v[3], d[3];
  for (int k = 0; k < 3; ++k) u[k] = f[3 + k] - f[k], v[k] = f[6 + k] - f[k], d[k] = p[k] - f[k];
  auto dot = [](const double* a, const double* b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; };
  const double uu = dot(u, u), uv = dot(u, v), vv = dot(v, v), du = dot(d, u), dv = dot(d, v);
  const double det = uu * vv - uv * uv;
  return {(du * vv - dv * uv) / det, (dv * uu - du * uv) / det};
}

// The space point of (u, v) on a plane element.
Vec3 plane_point(int32_t plane, double u, double v) {
  const int32_t patch[2] = {1, 1}, one = 1;
  const double at[2] = {u, v};
  double f[3];
  int32_t status = 0;
  EXPECT_EQ(ypreva(&plane, patch, &one, at, &one, f, &status), 0);
  return {f[0], f[1], f[2]};
}

// The bottom face of the exact cube (z = 0) and four curves drawn on its
// plane along its sides, (0, 0) -> (1, 0) -> (1, 1) -> (0, 1) -> (0, 0).
struct BottomSquare {
  Model m;
  kov::fx::Solid cube;
  int32_t plane = 0;
  std::vector<int32_t> curves;
  const std::vector<Vec3> corners = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}};
  // `lift` moves the start of the third side away from the second's end.
  explicit BottomSquare(double lift = 0.0) {
    m.tolerance_set({1e-6, 1e-5, 100.0, 1e-10, 1e-6, 1e-6, 1e-6, 1e-6, 1e-6, 0.1});
    cube = m.cube();
    for (int32_t f : cube.faces) {
      const int32_t support = kov::cdb::find(f)->support;
      const Vec3 a = plane_point(support, 0, 0), b = plane_point(support, 1, 0), c = plane_point(support, 0, 1);
      if (std::abs(a[2]) < 1e-12 && std::abs(b[2]) < 1e-12 && std::abs(c[2]) < 1e-12) plane = support;
    }
    for (std::size_t k = 0; k < 4; ++k) {
      Vec3 from = corners[k];
      if (k == 2) from[1] += lift;
      const auto a = plane_uv(plane, from), b = plane_uv(plane, corners[(k + 1) % 4]);
      const int32_t curve = m.face_curve(
          plane, kov::fx::face_curve_record({FaceArc{1, 1, {a[0], b[0] - a[0]}, {a[1], b[1] - a[1]}}}),
          kov::fx::range_record(1, 0.0, 1, 1.0));
      curves.push_back(m.id(curve));
    }
  }
};

// The number of wires (type 3) in the model: the space curves made on the
// way are wires.
std::size_t wires() {
  std::size_t n = 0;
  for (const auto& [number, e] : kov::cdb::table()) n += e.type == 3 ? 1 : 0;
  return n;
}

// The ends of a face curve (an identifier) in space.
std::array<Vec3, 2> face_curve_ends(int32_t entity, int32_t plane) {
  int32_t element = 0, st = 0;
  EXPECT_EQ(giucnz(&entity, &element, &st), 0);
  int32_t length = 0, curve = 0, range = 0, third = 0, support = 0, kind = 0;
  EXPECT_EQ(adrare(&element, &length, &curve, &range, &third, &support, &kind), 1);
  EXPECT_EQ(kind, 4);
  const double* r = kov::shw::record(curve);
  int16_t arcs = 0;
  std::memcpy(&arcs, r, sizeof arcs);
  // Straight arcs of 6 words: header, patch, u0, du, v0, dv.
  const double* first = r + 1;
  const double* last = r + 1 + 6 * (arcs - 1);
  return {plane_point(plane, first[2], first[4]), plane_point(plane, last[2] + last[3], last[4] + last[5])};
}

// The four sides of the square meet end to end: no curve needs drawing
// again, so the table holds the four face curves themselves, and the space
// curves made on the way are gone.
TEST(DraftCurves, CurvesThatMeetOnTheCubesBottomFaceComeBackAsTheyAre) {
  BottomSquare f;
  ASSERT_NE(f.plane, 0);
  kov::test::traces().clear();
  const int32_t count = 4, signs[4] = {1, 1, 1, 1}, zero = 0, option = 36, surfaces = 0, breaks = 0, spare = 0;
  const double stream = 0.0;
  double tolerance = 1e-4;
  const std::size_t wires_before = wires();
  int32_t result = -1, table[5] = {7, 7, 7, 7, 2}, status = -1;
  EXPECT_EQ(ytspve(f.curves.data(), &count, signs, &stream, &surfaces, &breaks, &spare, &zero, &option, &zero,
                   &tolerance, &result, dynar, table, &status),
            0);
  ASSERT_EQ(status, 0) << kov::test::trace_dump();
  EXPECT_EQ(result, 0);
  ASSERT_NE(table[0], 0);
  EXPECT_EQ(table[2], 8);
  const int32_t* made = reinterpret_cast<int32_t*>(dynar) + table[1];
  EXPECT_EQ(std::vector<int32_t>(made, made + 4), f.curves);
  EXPECT_EQ(wires(), wires_before);
  detes(&table[0]);
  EXPECT_TRUE(verify().empty());
}

// The third side starts 0.2 beyond the second's end: the two sides along
// that gap are drawn again, meeting half way on the refitted contour; the
// other two stay as they were.
TEST(DraftCurves, SidesAlongAGapAreDrawnAgainToMeetOnTheContour) {
  BottomSquare f(0.2);
  kov::test::traces().clear();
  const int32_t count = 4, signs[4] = {1, 1, 1, 1}, zero = 0, option = 36, surfaces = 0, breaks = 0, spare = 0;
  const double stream = 0.0;
  double tolerance = 1e-4;
  const std::size_t wires_before = wires();
  int32_t result = -1, table[5] = {0, 0, 0, 0, 2}, status = -1;
  EXPECT_EQ(ytspve(f.curves.data(), &count, signs, &stream, &surfaces, &breaks, &spare, &zero, &option, &zero,
                   &tolerance, &result, dynar, table, &status),
            0);
  ASSERT_EQ(status, 0) << kov::test::trace_dump();
  const int32_t* made = reinterpret_cast<int32_t*>(dynar) + table[1];
  const std::vector<int32_t> got(made, made + 4);
  EXPECT_EQ(wires(), wires_before);
  EXPECT_EQ(got[0], f.curves[0]);
  EXPECT_NE(got[1], f.curves[1]);
  EXPECT_NE(got[2], f.curves[2]);
  EXPECT_EQ(got[3], f.curves[3]);
  const std::vector<std::array<Vec3, 2>> want = {{Vec3{1, 0, 0}, Vec3{1, 1.1, 0}}, {Vec3{1, 1.1, 0}, Vec3{0, 1, 0}}};
  for (int k = 1; k <= 2; ++k) {
    int32_t element = 0, st = 0, support = 0, kind = 0;
    ASSERT_EQ(giucnz(&got[static_cast<std::size_t>(k)], &element, &st), 0) << k;
    EXPECT_EQ(recfon(&element, &support, &kind), 0) << k;
    EXPECT_EQ(support, f.plane) << k;
    const auto ends = face_curve_ends(got[static_cast<std::size_t>(k)], f.plane);
    for (int e = 0; e < 2; ++e)
      for (int c = 0; c < 3; ++c)
        EXPECT_NEAR(ends[static_cast<std::size_t>(e)][static_cast<std::size_t>(c)],
                    want[static_cast<std::size_t>(k - 1)][static_cast<std::size_t>(e)][static_cast<std::size_t>(c)],
                    1e-9)
            << k << " end " << e;
  }
  detes(&table[0]);
  EXPECT_TRUE(verify().empty());
}

// Inputs that are not curves on faces are refused at the step that reads
// them, every table given back; a single input stands as the result from
// the start.
TEST(DraftCurves, InputsThatAreNoFaceCurvesAreRefused) {
  BottomSquare f;
  const int32_t line = f.m.id(f.m.line({0, 0, 0}, {1, 0, 0}, 0, 1));
  struct Case {
    const char* name;
    std::vector<int32_t> curves;
    int32_t status, trace, result;
  };
  for (const Case& c : {Case{"an unknown identifier", {f.curves[0], 987654}, 14, 1014, 0},
                        Case{"a line", {line}, 27, 124027, line}}) {
    kov::test::traces().clear();
    const int tables = kov::test::work_tables();
    const int32_t count = static_cast<int32_t>(c.curves.size()), signs[2] = {1, 1}, zero = 0, option = 36;
    const int32_t surfaces = 0, breaks = 0, spare = 0;
    const double stream = 0.0;
    double tolerance = 1e-4;
    const std::size_t wires_before = wires();
    int32_t result = -1, table[5] = {0, 0, 0, 0, 2}, status = -1;
    EXPECT_EQ(ytspve(c.curves.data(), &count, signs, &stream, &surfaces, &breaks, &spare, &zero, &option, &zero,
                     &tolerance, &result, dynar, table, &status),
              0)
        << c.name;
    EXPECT_EQ(status, c.status) << c.name;
    EXPECT_TRUE(kov::test::traced(c.trace, "YTSPVE  ")) << c.name << kov::test::trace_dump();
    EXPECT_EQ(result, c.result) << c.name;
    EXPECT_EQ(table[0], 0) << c.name;
    EXPECT_EQ(kov::test::work_tables(), tables) << c.name;
    EXPECT_EQ(wires(), wires_before) << c.name;
  }
  EXPECT_TRUE(verify().empty());
}

// Two plain curves end to end along x and then y, without option bits:
// their duplicates are chained, refitted through their arc ends, and the
// refitted curve is the result; the duplicates are kept (no bit asks for
// their erasure) and the inputs are untouched.
TEST(DraftCurves, PlainCurvesAreRefittedIntoOneCurve) {
  Model m;
  m.tolerance_set({1e-6, 1e-5, 100.0, 1e-10});
  const int32_t a = m.id(m.curve(kov::fx::curve_record({kov::fx::Arc{{0, 2}, {0, 0}, {0, 0}}}),
                                 kov::fx::range_record(1, 0.0, 1, 1.0)));
  const int32_t b = m.id(m.curve(kov::fx::curve_record({kov::fx::Arc{{2, 0}, {0, 1}, {0, 0}}}),
                                 kov::fx::range_record(1, 0.0, 1, 1.0)));
  const int32_t curves[2] = {a, b}, count = 2, signs[2] = {1, 1}, zero = 0, option = 0;
  const int32_t surfaces = 0, breaks = 0, spare = 0;
  const double stream = 0.0;
  double tolerance = 1e-4;
  kov::test::traces().clear();
  const int tables = kov::test::work_tables();
  int32_t result = -1, table[5] = {0, 0, 0, 0, 2}, status = -1;
  EXPECT_EQ(ytspve(curves, &count, signs, &stream, &surfaces, &breaks, &spare, &zero, &option, &zero, &tolerance,
                   &result, dynar, table, &status),
            0);
  ASSERT_EQ(status, 0) << kov::test::trace_dump();
  ASSERT_NE(result, 0);
  EXPECT_NE(result, a);
  EXPECT_NE(result, b);
  int32_t element = 0, st = 0;
  ASSERT_EQ(giucnz(&result, &element, &st), 0);
  double ends[6];
  ASSERT_EQ(tmnext(&element, ends, &st), 0);
  const double want[6] = {0, 0, 0, 2, 1, 0};
  for (int k = 0; k < 6; ++k) EXPECT_NEAR(ends[k], want[k], 1e-9) << k;
  EXPECT_EQ(table[0], 0);
  EXPECT_EQ(kov::test::work_tables(), tables);
  EXPECT_TRUE(verify().empty());
}

// The smoothing of a contour record of two straight arcs in line: modes 1
// and 3 refit it whole (its ends held, its arcs kept, their sample counts
// set), mode 2 finds no tangent break and leaves it.
TEST(ContourSmoothing, AContourIsRefittedWholeOrLeftWhenNothingBreaks) {
  Model m;
  m.tolerance_set({1e-6, 1e-5, 100.0, 1e-10, 1e-6, 1e-6, 1e-6, 1e-6, 1e-6, 0.1});
  const std::vector<double> record =
      kov::fx::curve_record({kov::fx::Arc{{0, 1}, {0, 0}, {0, 0}}, kov::fx::Arc{{1, 1}, {0, 0}, {0, 0}}});
  const int tables = kov::test::work_tables();
  struct Case {
    int32_t mode, smoothed;
  };
  for (const Case& c : {Case{1, 1}, Case{2, 0}, Case{3, 1}}) {
    const int32_t closed = 0;
    const double angle = 0.1, tolerance = 1e-6;
    int32_t out[3] = {0, 0, 0}, smoothed = -1, status = -1;
    EXPECT_EQ(wodefp(record.data(), data, out, &closed, &c.mode, &angle, &tolerance, &smoothed, &status), 0) << c.mode;
    EXPECT_EQ(status, 0) << c.mode;
    EXPECT_EQ(smoothed, c.smoothed) << c.mode;
    if (c.smoothed == 0) {
      EXPECT_EQ(out[0], 0) << c.mode;
      continue;
    }
    ASSERT_NE(out[0], 0) << c.mode;
    const double* r = data + out[1];
    int16_t head[2];
    std::memcpy(head, r, sizeof head);
    EXPECT_EQ(head[0], 2) << c.mode;
    EXPECT_EQ(head[1], 111) << c.mode;
    for (int32_t a = 1; a <= 2; ++a) {
      int32_t adr = 0;
      adrarc(r, &a, &adr);
      int16_t h[3];
      std::memcpy(h, r + adr - 1, sizeof h);
      EXPECT_GE(h[2], 2) << c.mode;
    }
    int32_t arc = 2, adr = 0;
    adrarc(r, &arc, &adr);
    const double t = 1.0;
    const int32_t three = 3, zero = 0;
    double p[3];
    appor(r + adr - 1, &t, p, &three, &zero);
    EXPECT_NEAR(p[0], 2.0, 1e-12) << c.mode;
    detes(&out[0]);
  }
  EXPECT_EQ(kov::test::work_tables(), tables);
}

// The smoothing mode asking first whether the chain needs it (-3): two
// curves that meet end to end need none; the call succeeds with no result
// and the working duplicates are erased.
TEST(DraftCurves, AChainThatNeedsNoSmoothingGivesNoResult) {
  Model m;
  m.tolerance_set({1e-6, 1e-5, 100.0, 1e-10, 1e-6, 1e-6, 1e-6, 1e-6, 1e-6, 0.1});
  const int32_t a = m.id(m.curve(kov::fx::curve_record({kov::fx::Arc{{0, 2}, {0, 0}, {0, 0}}}),
                                 kov::fx::range_record(1, 0.0, 1, 1.0)));
  const int32_t b = m.id(m.curve(kov::fx::curve_record({kov::fx::Arc{{2, 0}, {0, 1}, {0, 0}}}),
                                 kov::fx::range_record(1, 0.0, 1, 1.0)));
  const int32_t curves[2] = {a, b}, count = 2, signs[2] = {1, 1}, zero = 0, option = -3;
  const int32_t surfaces = 0, breaks = 0, spare = 0;
  const double stream = 0.0;
  double tolerance = 1e-4;
  kov::test::traces().clear();
  const int tables = kov::test::work_tables();
  const std::size_t wires_before = wires();
  int32_t result = -1, table[5] = {0, 0, 0, 0, 2}, status = -1;
  EXPECT_EQ(ytspve(curves, &count, signs, &stream, &surfaces, &breaks, &spare, &zero, &option, &zero, &tolerance,
                   &result, dynar, table, &status),
            0);
  EXPECT_EQ(status, 0) << kov::test::trace_dump();
  EXPECT_EQ(result, 0);
  EXPECT_EQ(wires(), wires_before);
  EXPECT_EQ(kov::test::work_tables(), tables);
  EXPECT_TRUE(verify().empty());
}

// The smoothing mode (-1) on a chain with a gap of 1e-4 between its curves
// (beyond the squared-gap tolerance, within the curve and position
// tolerances): the chain
// needs smoothing, its contour record is smoothed, cut back into one curve
// per working curve and joined into one composite curve from the chain's
// start to its end.
TEST(DraftCurves, AChainWithAGapIsSmoothedIntoOneCompositeCurve) {
  Model m;
  m.tolerance_set({1e-3, 1e-3, 100.0, 1e-10, 1e-6, 1e-6, 1e-6, 1e-6, 1e-6, 0.1});
  const int32_t a = m.id(m.curve(kov::fx::curve_record({kov::fx::Arc{{0, 2}, {0, 0}, {0, 0}}}),
                                 kov::fx::range_record(1, 0.0, 1, 1.0)));
  const int32_t b = m.id(m.curve(kov::fx::curve_record({kov::fx::Arc{{2, 0}, {1e-4, 1}, {0, 0}}}),
                                 kov::fx::range_record(1, 0.0, 1, 1.0)));
  const int32_t curves[2] = {a, b}, count = 2, signs[2] = {1, 1}, zero = 0, option = -1;
  const int32_t surfaces = 0, breaks = 0, spare = 0;
  const double stream = 0.0;
  double tolerance = 1e-4;
  kov::test::traces().clear();
  const int tables = kov::test::work_tables();
  int32_t result = -1, table[5] = {0, 0, 0, 0, 2}, status = -1;
  EXPECT_EQ(ytspve(curves, &count, signs, &stream, &surfaces, &breaks, &spare, &zero, &option, &zero, &tolerance,
                   &result, dynar, table, &status),
            0);
  ASSERT_EQ(status, 0) << kov::test::trace_dump();
  ASSERT_NE(result, 0);
  int32_t element = 0, st = 0, type = 0, subtype = 0;
  ASSERT_EQ(giucnz(&result, &element, &st), 0);
  lectyp(&element, &type, &subtype);
  EXPECT_EQ(type, 12);
  // Its two pieces run from the chain's start to the corner and on to
  // the chain's end.
  const std::vector<int32_t> pieces = kov::cdb::find(element)->chains[122];
  ASSERT_EQ(pieces.size(), 2u);
  double first[6], last[6];
  int32_t p0 = pieces[0], p1 = pieces[1];
  ASSERT_EQ(tmnext(&p0, first, &st), 0);
  ASSERT_EQ(tmnext(&p1, last, &st), 0);
  const double want[6] = {0, 0, 0, 2, 1 + 1e-4, 0};
  for (int k = 0; k < 3; ++k) {
    EXPECT_NEAR(first[k], want[k], 1e-9) << k;
    EXPECT_NEAR(last[3 + k], want[3 + k], 1e-9) << k;
  }
  EXPECT_EQ(kov::test::work_tables(), tables);
  EXPECT_TRUE(verify().empty());
}

// Bits 1 and 2 with curves on faces (38): the sides along the gap are
// drawn again, the refitted contour is cut back into one curve per side,
// and the result table holds the link elements themselves (the new curves
// where they were drawn again, the face curves elsewhere).
TEST(DraftCurves, TheRefittedContourCutBackKeepsTheLinkElementsInTheTable) {
  BottomSquare f(0.2);
  kov::test::traces().clear();
  const int32_t count = 4, signs[4] = {1, 1, 1, 1}, zero = 0, option = 38, surfaces = 0, breaks = 0, spare = 0;
  const double stream = 0.0;
  double tolerance = 1e-4;
  const int tables = kov::test::work_tables();
  int32_t result = -1, table[5] = {0, 0, 0, 0, 2}, status = -1;
  EXPECT_EQ(ytspve(f.curves.data(), &count, signs, &stream, &surfaces, &breaks, &spare, &zero, &option, &zero,
                   &tolerance, &result, dynar, table, &status),
            0);
  ASSERT_EQ(status, 0) << kov::test::trace_dump();
  ASSERT_NE(table[0], 0);
  const int32_t* made = reinterpret_cast<int32_t*>(dynar) + table[1];
  const std::vector<int32_t> got(made, made + 4);
  EXPECT_EQ(got[0], f.curves[0]);
  EXPECT_NE(got[1], f.curves[1]);
  EXPECT_NE(got[2], f.curves[2]);
  EXPECT_EQ(got[3], f.curves[3]);
  for (int32_t e : got) {
    int32_t element = 0, st = 0;
    EXPECT_EQ(giucnz(&e, &element, &st), 0) << e;
  }
  detes(&table[0]);
  EXPECT_EQ(kov::test::work_tables(), tables);
  EXPECT_TRUE(verify().empty());
}

}  // namespace
