// The contour sweeps of the feature operations: the saved limit triples
// and the operation on a list of elements. The topology library's list
// operation and its making of usable elements from faces, surfaces and
// planes are host computations: scripted.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "cdbtable.h"
#include "feature_records.h"
#include "kov/lxsyscomd.h"
#include "kovcdbentity.h"
#include "kovfeatures.h"
#include "kovfixtures.h"
#include "kovtopology.h"
#include "kovtopology_draft.h"
#include "poolcount.h"
#include "worktables_count.h"
#include "toposcript.h"

#define KOV_TRACEHOOK_READER
#include "tracehook.h"

namespace {


using kov::test::work_tables;

// ---------------------------------------------------------------- swecom

TEST(SavedLimits, StoreFetchAndClear) {
  // Traces are recorded globally, so earlier entries have to go first: the last line of this test
  // expects the list to be empty.
  kov::test::traces().clear();
  int32_t status = -1, op = 0, slot = 0;
  std::array<int32_t, 3> t{};
  // Stored triples outlive a call, so the test begins from cleared slots instead of whatever an
  // earlier caller saved.
  ASSERT_EQ(swecom(&op, &slot, t.data(), &status), 0);
  // Stored triples come back per slot; the other slot is left alone.
  op = 1, slot = 1, t = {7, 8, 9};
  ASSERT_EQ(swecom(&op, &slot, t.data(), &status), 0);
  op = 1, slot = 2, t = {4, 5, 6};
  ASSERT_EQ(swecom(&op, &slot, t.data(), &status), 0);
  // The array is zeroed before the fetch, so 7, 8, 9 can only come out of the store.
  op = 2, slot = 1, t = {};
  ASSERT_EQ(swecom(&op, &slot, t.data(), &status), 0);
  EXPECT_EQ(t, (std::array<int32_t, 3>{7, 8, 9}));
  // The array still holds slot 1's triple here, so the fetch has to overwrite it to give 4, 5, 6.
  op = 2, slot = 2;
  ASSERT_EQ(swecom(&op, &slot, t.data(), &status), 0);
  EXPECT_EQ(t, (std::array<int32_t, 3>{4, 5, 6}));
  // Operation 0 clears both slots whatever the slot argument says.
  op = 0, slot = 77;
  ASSERT_EQ(swecom(&op, &slot, t.data(), &status), 0);
  for (int32_t s : {1, 2}) {
    // Ones are put in first: the expected zeros then prove that the fetch wrote the cleared triple
    // and did not merely leave the array alone.
    op = 2, slot = s, t = {1, 1, 1};
    ASSERT_EQ(swecom(&op, &slot, t.data(), &status), 0);
    EXPECT_EQ(t, (std::array<int32_t, 3>{0, 0, 0})) << "slot " << s;
    EXPECT_EQ(status, 0);
  }
  EXPECT_TRUE(kov::test::traces().empty()) << kov::test::trace_dump();
}

TEST(SavedLimits, RefusesOtherOperationsAndSlots) {
  struct Case {
    int32_t op, slot;
  };
  // The first two cases pair a bad operation with a good slot, the other three a good operation
  // with a bad slot, so neither check can hide behind the other.
  for (const Case c : {Case{3, 1}, Case{-1, 1}, Case{1, 3}, Case{2, 0}, Case{1, -5}}) {
    kov::test::traces().clear();
    int32_t op = c.op, slot = c.slot, status = 0;
    std::array<int32_t, 3> t{11, 12, 13};
    EXPECT_EQ(swecom(&op, &slot, t.data(), &status), 1);
    EXPECT_EQ(status, 27);
    EXPECT_EQ(t, (std::array<int32_t, 3>{11, 12, 13})) << "nothing written";
    ASSERT_EQ(kov::test::traces().size(), 1u);
    // A trace number is the step times 1000 plus the status: step 1 with status 27 gives 1027. The
    // other trace numbers expected in these tests are built the same way.
    EXPECT_EQ(kov::test::traces()[0].first, 1027) << c.op << " " << c.slot;
  }
}

// ---------------------------------------------------------------- cntsen

class ChainOrientation : public ::testing::Test {
 protected:
  kov::fx::Model m;
  // Descriptor of the result table: [0] is the table to free, 0 when there is none, [1] locates
  // its first entry in data and [3] is the entry count. [4] is set to 2 before the call.
  int32_t result[5] = {0, 0, 0, 0, 2};
  int tables_before = 0;
  void SetUp() override {
    kov::test::start_fillet_test(m);
    kov::test::traces().clear();
    // The baseline is taken after the model is set up, so TearDown compares just what the test
    // itself took and freed.
    tables_before = work_tables();
  }
  void TearDown() override {
    // A table the test still holds must be freed before the count below, or it would be reported
    // as left over.
    if (result[0] != 0) detes(&result[0]);
    EXPECT_EQ(work_tables(), tables_before) << "a work table was left";
    EXPECT_TRUE(kov::fx::verify().empty());
  }
  // A straight curve from a to b.
  int32_t segment(const kov::fx::Vec3& a, const kov::fx::Vec3& b) {
    // The direction is divided by the length so that the parameter runs from 0 to the true
    // distance. The ends must differ: a zero length would divide by zero.
    const kov::fx::Vec3 d = {b[0] - a[0], b[1] - a[1], b[2] - a[2]};
    const double l = std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
    return m.id(m.line(a, {d[0] / l, d[1] / l, d[2] / l}, 0.0, l));
  }
  // Reads the sense table through the descriptor: entry k, counted from 1, is at data[result[1] +
  // k - 1], so the first sense is at data[result[1]]. A zero count gives an empty vector.
  std::vector<int32_t> senses() const {
    std::vector<int32_t> out;
    for (int32_t k = 1; k <= result[3]; ++k) out.push_back(reinterpret_cast<const int32_t*>(data)[result[1] + k - 1]);
    return out;
  }
};

// A sense of 1 keeps a curve's drawn direction and -1 reverses it. In the first triangle the sides
// are o to x, y to x and y to o; reversing the second gives o, x, y, o, hence 1, -1, 1 and closed.
// Where two segments do not meet, both senses are 0 and the call still succeeds.
TEST_F(ChainOrientation, SensesAndClosedFlag) {
  struct Case {
    const char* what;
    std::vector<std::array<kov::fx::Vec3, 2>> curves;
    std::vector<int32_t> senses;
    int32_t closed;
  };
  const kov::fx::Vec3 o = {0, 0, 0}, x = {1, 0, 0}, y = {0, 1, 0};
  const std::vector<Case> cases = {
      {"triangle, the middle side drawn backwards", {{o, x}, {y, x}, {y, o}}, {1, -1, 1}, 1},
      {"triangle, the first side drawn backwards", {{x, o}, {x, y}, {y, o}}, {-1, 1, 1}, 1},
      {"open chain", {{o, x}, {x, y}}, {1, 1}, 0},
      {"one segment", {{o, x}}, {1}, 0},
      {"two segments that do not meet: open, not a failure", {{o, x}, {y, {0, 2, 0}}}, {0, 0}, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<int32_t> ids;
    for (const auto& s : c.curves) ids.push_back(segment(s[0], s[1]));
    const int32_t n = static_cast<int32_t>(ids.size());
    // Both outputs start at -1, a value no case expects, so a flag the call leaves unwritten shows
    // up.
    int32_t closed = -1, status = -1;
    ASSERT_EQ(cntsen(ids.data(), &n, data, result, &closed, &status), 0) << kov::test::trace_dump();
    EXPECT_EQ(status, 0);
    EXPECT_EQ(closed, c.closed);
    EXPECT_EQ(senses(), c.senses);
    // Each case takes its own table and TearDown knows just the last descriptor, so the table is
    // freed here. The reset leaves result[4] at 2 for the next call.
    detes(&result[0]);
    result[1] = result[2] = result[3] = 0;
  }
  EXPECT_TRUE(kov::test::traces().empty()) << kov::test::trace_dump();
}

// A single curve can close on itself: the full circle reports closed with sense 1, unlike the
// single segment of the test above.
TEST_F(ChainOrientation, FullCircleIsClosedAndEmptyChainMakesNoTable) {
  const int32_t plane = m.plane({0, 0, 0}, {1, 0, 0}, {0, 1, 0});
  const int32_t circle = m.id(m.circle(plane, 0.0, 0.0, 2.0));
  int32_t n = 1, closed = 0, status = 0;
  ASSERT_EQ(cntsen(&circle, &n, data, result, &closed, &status), 0) << kov::test::trace_dump();
  EXPECT_EQ(closed, 1);
  EXPECT_EQ(senses(), (std::vector<int32_t>{1}));
  detes(&result[0]);
  result[1] = result[2] = result[3] = 0;
  // With a count of 0 the identifier passed is not part of the chain. The flag and status are set
  // to -1 to show that the call writes 0 to both.
  n = 0, closed = -1, status = -1;
  ASSERT_EQ(cntsen(&circle, &n, data, result, &closed, &status), 0);
  EXPECT_EQ(closed, 0);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(result[0], 0) << "no table";
}

// The first identifier is valid and the second is not, so the failure comes from looking up a
// later curve. It must happen without leaving a result table behind.
TEST_F(ChainOrientation, UnknownIdentifierFailsAtStep2) {
  const int32_t ids[2] = {segment({0, 0, 0}, {1, 0, 0}), 987654};
  const int32_t n = 2;
  int32_t closed = 0, status = 0;
  EXPECT_EQ(cntsen(ids, &n, data, result, &closed, &status), 1);
  EXPECT_EQ(status, 27);
  ASSERT_EQ(kov::test::traces().size(), 1u);
  EXPECT_EQ(kov::test::traces()[0].first, 2027);
  EXPECT_EQ(result[0], 0) << "no result table taken";
}

// ---------------------------------------------------------------- extents

// A unit square profile in the plane z = 0 swept along z by a short guide
// line (0 to 2 x tolerance 1), as the prism entry hands it over.
class LimitExtents : public ::testing::Test {
 protected:
  kov::fx::Model m;
  std::vector<int32_t> square;
  // The routines take their integer arguments by address, so even constants such as 1, 4, 0 and -1
  // need named variables.
  int32_t axis = 0, guide = 0, orientation = 1, one = 1, four = 4, zero = 0, minus = -1;
  int tables_before = 0;
  static constexpr double a = 3e-6;  // 3 x tolerance 1
  void SetUp() override {
    kov::test::start_fillet_test(m);
    kov::test::traces().clear();
    const kov::fx::Vec3 c[4] = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}};
    for (int k = 0; k < 4; ++k) {
      const auto& p = c[k];
      // The modulo joins the last corner back to the first. Each side has length 1, so the plain
      // difference of its corners is already a unit direction and the parameter range is 0 to 1.
      const auto& q = c[(k + 1) % 4];
      square.push_back(m.id(m.line(p, {q[0] - p[0], q[1] - p[1], 0.0}, 0.0, 1.0)));
    }
    axis = m.id(m.element(8, 0, {{2, {1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0}}}));
    guide = m.id(m.line({0, 0, 0}, {0, 0, 1}, 0.0, 2e-6));
    tables_before = work_tables();
  }
  void TearDown() override {
    EXPECT_EQ(work_tables(), tables_before) << "a work table was left";
    EXPECT_TRUE(kov::fx::verify().empty());
  }
  int32_t plane_z(double z) { return m.id(m.plane({0, 0, z}, {1, 0, 0}, {0, 1, 0})); }
  // What one call gives back: the return value, the status, the sense and the two extents.
  struct Out {
    int32_t result, status, iextra;
    double r1, r2;
  };
  // Runs the extent computation on the square and the guide for two limits. A limit is a code with
  // an offset, a single element (iprop) or a list; a nonzero iprop replaces the list and counts as
  // one element.
  Out extents(int32_t code1, double offset1, int32_t iprop1, int32_t code2, double offset2, int32_t iprop2,
              std::vector<int32_t> list1 = {}, std::vector<int32_t> list2 = {}) {
    // The sense starts at 7, a value that is no real sense, so a result of 7 means the call left
    // it as the caller set it. The extents start at -1 for a similar reason.
    Out o{0, 0, 7, 0, 0};
    double r[2] = {-1, -1};
    const int32_t n1 = iprop1 != 0 ? 1 : int32_t(list1.size()), n2 = iprop2 != 0 ? 1 : int32_t(list2.size());
    if (iprop1 != 0) list1 = {iprop1};
    if (iprop2 != 0) list2 = {iprop2};
    // The counts were taken above, so this trailing 0 is not counted. It keeps data() pointing at
    // a readable integer when a list is empty.
    list1.push_back(0), list2.push_back(0);
    o.result = sweext(&four, square.data(), &one, &four, &axis, &one, &guide, &zero, &zero, &orientation, &zero,
                      &zero, &zero, &minus, &zero, &zero, &code1, &offset1, &iprop1, &n1, list1.data(), &code2,
                      &offset2, &iprop2, &n2, list2.data(), r, &o.iextra, &o.status);
    o.r1 = r[0], o.r2 = r[1];
    return o;
  }
};

// The square is measured in its own plane. The box holds the lowest and highest first coordinate,
// then the same for the second, widened by a: 0 to 1 becomes -0.000003 to 1.000003. The centroid
// is that of the square itself.
TEST_F(LimitExtents, ProfileFrameBoxAndCentroid) {
  double frame[9], box[4], centroid[2];
  int32_t status = -1;
  ASSERT_EQ(sweblo(square.data(), &one, &four, &axis, frame, box, centroid, &status), 0) << kov::test::trace_dump();
  // Read by rows, the nine numbers are (0, 0, 0), (1, 0, 0) and (0, 1, 0), which match the origin
  // and the two directions of the profile plane.
  const double expected_frame[9] = {0, 1, 0, 0, 0, 1, 0, 0, 0};  // by columns
  for (int k = 0; k < 9; ++k) EXPECT_EQ(frame[k], expected_frame[k]) << k;
  EXPECT_NEAR(box[0], -a, 1e-12);
  EXPECT_NEAR(box[1], 1 + a, 1e-12);
  EXPECT_NEAR(box[2], -a, 1e-12);
  EXPECT_NEAR(box[3], 1 + a, 1e-12);
  EXPECT_NEAR(centroid[0], 0.5, 1e-12);
  EXPECT_NEAR(centroid[1], 0.5, 1e-12);
}

// Extents are measured from the guide's ends, not from the profile. The plane z = 5 gives 5 + 5a =
// 5.000015 less the guide's 0.000002, so 5.000013. The plane z = -4 is measured backwards from z =
// 0 and gives 4 + 3a = 4.000009. When the limits come in reverse order, the extents are exchanged
// and the sense is -1.
TEST_F(LimitExtents, PrismExtentsFromTheLimits) {
  struct Case {
    const char* what;
    int32_t code1;
    double offset1;
    double z1;
    int32_t code2;
    double offset2;
    double z2;
    int32_t iextra;
    double r1, r2;
  };
  const std::vector<Case> cases = {
      // Both offsets: the offsets themselves, the sense as the caller set it.
      {"two offsets", 1, 3.0, 0, 1, 8.0, 0, 7, 3.0, 8.0},
      // The far end of the widened range of the plane z = 5 (5 + 5a).
      {"offset then up to the next", 1, 0.0, 0, 3, 0.0, 5.0, 1, 0.0, 5 + 5 * a - 2e-6},
      // Limit 1 ahead (z = 5), limit 2 behind (z = -4): exchanged.
      {"limits in reverse order", 3, 0.0, 5.0, -3, 0.0, -4.0, -1, 4 + 3 * a, 5 + 5 * a - 2e-6},
      {"limits in order", -3, 0.0, -4.0, 3, 0.0, 5.0, 1, 4 + 3 * a, 5 + 5 * a - 2e-6},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    kov::test::traces().clear();
    // Code 1 works from the offset alone, so it gets 0 in place of a plane; the other codes here
    // get a plane at the case's height.
    const int32_t p1 = c.code1 == 1 ? 0 : plane_z(c.z1), p2 = c.code2 == 1 ? 0 : plane_z(c.z2);
    testing::internal::CaptureStdout();
    const Out o = extents(c.code1, c.offset1, p1, c.code2, c.offset2, p2);
    // The capture ends before the first assertion that could leave the test, otherwise standard
    // output would stay redirected.
    const std::string out = testing::internal::GetCapturedStdout();
    ASSERT_EQ(o.result, 0) << o.status << kov::test::trace_dump();
    EXPECT_EQ(o.iextra, c.iextra);
    // The tolerance of 1e-9 is far below the micrometre-sized terms, so a missing 3a or guide
    // length would fail the comparison.
    EXPECT_NEAR(o.r1, c.r1, 1e-9);
    EXPECT_NEAR(o.r2, c.r2, 1e-9);
    EXPECT_NE(out.find("IEXTRA    = "), std::string::npos) << out;
    // The text about a contextual limit must appear exactly when at least one of the two limits is
    // not a plain offset.
    EXPECT_EQ(out.find("LIMITANTE CONTEXTUELLE") != std::string::npos, c.code1 != 1 || c.code2 != 1) << out;
  }
}

TEST_F(LimitExtents, MeanOfNothingCrossedIsRefused) {
  // A point is no limiting element: nothing is crossed, so code 2 has no
  // mean position.
  const int32_t point = m.id(m.point({0, 0, 3}));
  const Out o = extents(1, 0.0, 0, 2, 0.0, 0, {}, {point});
  EXPECT_EQ(o.result, 1);
  EXPECT_EQ(o.status, 186);
  // The inner routine records its failure before the caller adds its own, so the trace list reads
  // from the innermost step outwards, with status 186 in both entries.
  ASSERT_GE(kov::test::traces().size(), 2u) << kov::test::trace_dump();
  EXPECT_EQ(kov::test::traces()[0].first, 11186) << "swebl3 step 11";
  EXPECT_EQ(kov::test::traces()[1].first, 6186) << "sweext step 6";
}

// The line holds its direction in the first three numbers and its point in the last three. It
// starts at a guide end and points away from the guide: limit 1 with orientation 1 starts at z = 0
// and goes down. Orientation -1 swaps the ends, so limit 1 then starts at z = 2e-6 and goes up.
TEST_F(LimitExtents, SweepLineAtEachEndOfTheGuide) {
  struct Case {
    int32_t limit, orientation;
    double z, dz;
  };
  // The guide runs from z = 0 to z = 2e-6.
  for (const Case c : {Case{1, 1, 0.0, -1.0}, Case{1, -1, 2e-6, 1.0}, Case{2, 1, 2e-6, 1.0}, Case{2, -1, 0.0, -1.0}}) {
    double line[6];
    int32_t status = -1, limit = c.limit, o = c.orientation;
    ASSERT_EQ(swebl0(&limit, &one, &guide, &zero, &zero, &o, line, &status), 0) << kov::test::trace_dump();
    EXPECT_EQ(line[2], c.dz) << c.limit << " " << c.orientation;
    EXPECT_NEAR(line[5], c.z, 1e-15);
  }
  // A quarter circle of radius 1 about the z axis, from (1, 0, 0) to
  // (0, 1, 0): the lines leave it along its tangents at its ends.
  const int32_t plane = m.id(m.plane({0, 0, 0}, {1, 0, 0}, {0, 1, 0}));
  int32_t plane_element = 0, st = 0;
  // The circle is built on an element number, while the plane is held as an identifier, so it is
  // converted back first.
  giucnz(&plane, &plane_element, &st);
  const int32_t arc = m.id(m.circle(plane_element, 0.0, 0.0, 1.0, 0.0, 1.5707963267948966));
  struct Arc {
    int32_t limit;
    double p[3], d[3];
  };
  // The arc runs counterclockwise. At its start the tangent is (0, 1, 0), and leaving the arc
  // there means going against it, hence (0, -1, 0). At its end the tangent (-1, 0, 0) already
  // leads away.
  for (const Arc c : {Arc{1, {1, 0, 0}, {0, -1, 0}}, Arc{2, {0, 1, 0}, {-1, 0, 0}}}) {
    double line[6];
    int32_t status = -1, limit = c.limit;
    ASSERT_EQ(swebl0(&limit, &one, &arc, &zero, &zero, &one, line, &status), 0) << kov::test::trace_dump();
    for (int k = 0; k < 3; ++k) {
      EXPECT_NEAR(line[k], c.d[k], 1e-12) << c.limit << " direction " << k;
      EXPECT_NEAR(line[3 + k], c.p[k], 1e-12) << c.limit << " point " << k;
    }
  }
}

// A face the line through the profile's centroid misses is met through all
// four corners of the profile box: a face on the sphere of radius 0.8
// about (0.7, -0.3, 5) is missed at (0.5, 0.5) and met over the corners
// (0, 0), nearer its rim, and (1, 0), nearer its centre line. The next
// limit ahead is the nearer meeting over (1, 0), not the first corner's.
TEST_F(LimitExtents, AFaceMissedAtTheCentroidIsMetThroughEveryCornerOfTheProfile) {
  // The centroid lies sqrt(0.04 + 0.64), about 0.825, from the centre line, just over the radius
  // of 0.8, so that line misses. The corners (0, 1) and (1, 1) miss as well, with squared
  // distances of 2.18 and 1.78 against 0.64.
  const double placement[12] = {}, centre[3] = {0.7, -0.3, 5.0}, axes[6] = {0, 0, 1, 1, 0, 0}, radius = 0.8,
               longitudes[2] = {0, 6.283185307179586}, polar[2] = {0, 3.141592653589793};
  const int32_t fixed = 1;
  int32_t sphere = 0, status = -1;
  ASSERT_EQ(prssph(placement, &fixed, centre, axes, &radius, longitudes, polar, &sphere, &status), 0);
  const int32_t face = m.element(6);
  ASSERT_TRUE(kov::cdb::set_support(face, sphere));
  const int32_t list[1] = {m.id(face)};
  const double line[6] = {0, 0, 1, 0, 0, 0}, frame[9] = {0, 1, 0, 0, 0, 1, 0, 0, 0}, box[4] = {0, 1, 0, 1},
               centroid[2] = {0.5, 0.5};
  // Over (0, 0) the line meets the sphere at about 4.755 and 5.245, over (1, 0) at about 4.322 and
  // 5.678. Code 3 takes the lowest of the four, code 4 the highest, and code 2 gives the middle,
  // 5.0.
  struct Case {
    int32_t code;
    double w;
  };
  // Over (0, 0) the sphere lies 0.58 off the line, over (1, 0) 0.18.
  for (const Case c : {Case{3, 5.0 - std::sqrt(0.64 - 0.18)}, Case{4, 5.0 + std::sqrt(0.64 - 0.18)},
                       Case{2, 5.0}}) {
    double wmean = 0.0;
    int32_t one = 1, code = c.code;
    status = -1;
    ASSERT_EQ(swebl3(line, frame, box, centroid, &code, &one, list, &wmean, &status), 0) << kov::test::trace_dump();
    EXPECT_EQ(status, 0);
    EXPECT_NEAR(wmean, c.w, 1e-9) << c.code;
  }
}

TEST_F(LimitExtents, RangeOfASolidByProjectionAndBySurfaceCorners) {
  const kov::fx::Solid cube = m.cube();
  const int32_t block = m.id(cube.volume);
  // The line starts at z = -2, so the cube from z = 0 to 1 lies 2 to 3 along it, and the range is
  // widened by a at both ends.
  const double line[6] = {0, 0, 1, 0.5, 0.5, -2};
  double wmin = 0, wmax = 0;
  int32_t status = -1;
  const int32_t none = 0;
  ASSERT_EQ(swebl4(line, &block, &zero, &none, &wmin, &wmax, &status), 0) << kov::test::trace_dump();
  EXPECT_NEAR(wmin, 2 - a, 1e-6);
  EXPECT_NEAR(wmax, 3 + a, 1e-6);
  // Carried onto the profile plane z = 0: the cube lies from 0 to 1.
  const double frame[9] = {0, 1, 0, 0, 0, 1, 0, 0, 0}, box[4] = {0, 1, 0, 1};
  const int32_t n = 1;
  // The same line is passed, yet the range now counts from the profile plane instead of the line's
  // point: 2 to 3 becomes 0 to 1, again widened by a.
  ASSERT_EQ(swebl2(line, frame, box, &none, &n, &block, &wmin, &wmax, &status), 0) << kov::test::trace_dump();
  EXPECT_NEAR(wmin, -a, 1e-6);
  EXPECT_NEAR(wmax, 1 + a, 1e-6);
}

// ---------------------------------------------------------------- sweep node

TEST_F(LimitExtents, SweepNodeHoldsTheRequestAndItsCurvesComeBackOriented) {
  const int32_t reference = plane_z(0.0);
  const int32_t spine = m.id(m.line({0, 0, 0}, {1, 0, 0}, 0.0, 1.0));
  // The code has a bit above the low 16, so the stored value differs from the one passed: 0x12345
  // is kept as 0x2345. The spine plane of -1 stands for none.
  const int32_t node_mode = 1, closed = 0, code = 0x12345, spine_plane = -1;
  int32_t node = 0, status = -1;
  ASSERT_EQ(swecfc(&node_mode, square.data(), &one, &four, &reference, &axis, &one, &guide, &closed, &reference, &one,
                   &spine, &code, &spine_plane, &zero, &zero, &node, &status),
            0)
      << status << kov::test::trace_dump();
  const int32_t element = kov::cdb::number_of(node);
  ASSERT_NE(element, 0);
  std::vector<int32_t> sons;
  for (const auto& l : kov::cdb::find(element)->sons) sons.push_back(m.id(l.son));
  // The order of the sons is part of what is checked: the reference, the axis, the spine, the
  // guide and then the profile curves in the order given. The reference is passed twice but is
  // linked once.
  EXPECT_EQ(sons, (std::vector<int32_t>{reference, axis, spine, guide, square[0], square[1], square[2], square[3]}));
  const auto* r = reinterpret_cast<const unsigned char*>(m.record(element, 14));
  ASSERT_NE(r, nullptr);
  // Reads a 16-bit field at a byte offset from the start of the record. Copying the bytes avoids
  // reading through a pointer of the wrong type or alignment.
  auto i16 = [&](int b) {
    int16_t v;
    std::memcpy(&v, r + b, 2);
    return v;
  };
  int32_t guide_kind;
  std::memcpy(&guide_kind, r + 16, 4);
  EXPECT_EQ(guide_kind, 1) << "a planar reference";
  EXPECT_EQ(i16(20), 2) << "a spine without a spine plane";
  EXPECT_EQ(i16(24), 0x2345) << "the spine code's low 16 bits";
  EXPECT_EQ(i16(26), 1);
  EXPECT_EQ(i16(28), 0);
  EXPECT_EQ(i16(30), 1);
  EXPECT_EQ(i16(40), 1);
  EXPECT_EQ(i16(42), 4);

  // Its profile and guide, as identifiers, with their senses.
  for (const int32_t kind : {1, 2}) {
    // Kind 1 asks for the profile and kind 2 for the guide. Curves and senses come back in two
    // separate tables, each with its own descriptor.
    int32_t curves[5] = {0, 0, 0, 0, 2}, senses[5] = {0, 0, 0, 0, 2};
    ASSERT_EQ(cntse2(&node, &kind, data, curves, senses, &status), 0) << status << kov::test::trace_dump();
    std::vector<int32_t> ids, s;
    // Curves are read one integer earlier than senses: the first curve is at data[curves[1] - 1],
    // the first sense at data[senses[1]]. The two index formulas must not be made alike.
    for (int32_t k = 1; k <= curves[3]; ++k) ids.push_back(reinterpret_cast<int32_t*>(data)[curves[1] + k - 2]);
    for (int32_t k = 1; k <= senses[3]; ++k) s.push_back(reinterpret_cast<int32_t*>(data)[senses[1] + k - 1]);
    if (kind == 1) {
      EXPECT_EQ(ids, square);
      EXPECT_EQ(s, (std::vector<int32_t>{1, 1, 1, 1}));
    } else {
      EXPECT_EQ(ids, (std::vector<int32_t>{guide}));
      EXPECT_EQ(s, (std::vector<int32_t>{1}));
    }
    // Both tables are freed in each round, because the next round starts with fresh descriptors
    // and TearDown would count any left over.
    detes(&curves[0]);
    detes(&senses[0]);
  }
  int32_t st = 0, e = element;
  mbueff(&e, &st);
}

TEST_F(LimitExtents, SweepNodeRefusesAnUnknownCurve) {
  const int32_t node_mode = 1, closed = 0, reference = plane_z(0.0);
  // The third profile curve is replaced by an unknown identifier. The node starts at -1, so the 0
  // expected below shows that the failing call resets it.
  square[2] = 987654;
  int32_t node = -1, status = 0;
  EXPECT_EQ(swecfc(&node_mode, square.data(), &one, &four, &reference, &axis, &one, &guide, &closed, &reference, &zero,
                   &zero, &zero, &minus, &zero, &zero, &node, &status),
            1);
  EXPECT_EQ(status, 27);
  EXPECT_EQ(node, 0);
  ASSERT_EQ(kov::test::traces().size(), 1u) << kov::test::trace_dump();
  EXPECT_EQ(kov::test::traces()[0].first, 2027);
}

// ---------------------------------------------------------------- sweope

class ListOperation : public ::testing::Test {
 protected:
  kov::fx::Model m;
  int tables_before = 0;
  // The nines mean not yet written. They make the zeros expected after a failure meaningful, and
  // reset_result must not take the 9 for a table to free.
  int32_t result[5] = {9, 9, 9, 9, 9};
  void SetUp() override {
    kov::test::start_fillet_test(m);
    kov::topo::draft_calls().clear();
    kov::test::traces().clear();
    kov::topo::journal_counts() = {};
    const int32_t set = 1, off = 0;
    // The switch keeps its value between calls, so it is turned off here and again in TearDown;
    // one test turns it on to get the creation messages.
    swcrep(&set, &off);
    tables_before = work_tables();
  }
  void TearDown() override {
    // The result table must go before the work tables are counted below.
    reset_result();
    const int32_t set = 1, off = 0;
    swcrep(&set, &off);
    EXPECT_EQ(work_tables(), tables_before) << "a work table was left";
    // Opening a journal as a probe succeeds when none is open; the next line then drops the probe.
    EXPECT_EQ(istini(), 0) << "a journal was left open";
    EXPECT_EQ(istdel(), 0);
    EXPECT_TRUE(kov::fx::verify().empty());
  }
  void reset_result() {
    if (result[0] != 0 && result[0] != 9) detes(&result[0]);
    result[0] = 0;
  }
  // Runs the list operation on the given identifiers. The count is taken before the 0 is appended,
  // so the operation sees the real length, and an empty list still has a readable address.
  int32_t run(int32_t code, std::vector<int32_t> ids, int32_t* status) {
    const int32_t n = static_cast<int32_t>(ids.size()), w4 = 41, w5 = 51;
    ids.push_back(0);
    return sweope(&code, &n, ids.data(), &w4, &w5, data, result, status);
  }
  std::vector<int32_t> results() const {
    std::vector<int32_t> out;
    for (int32_t k = 1; k <= result[3]; ++k) out.push_back(reinterpret_cast<const int32_t*>(data)[result[1] + k - 1]);
    return out;
  }
  // Gives the integers handed to the first scripted operation call: the code, the count, then the
  // identifiers. If the operation was never reached, at(0) throws and the test fails.
  const std::vector<int32_t>& operands() { return kov::topo::draft_calls()["iss000 operands"].at(0); }
};

TEST_F(ListOperation, NothingMadeFailsWithStatus6AndClosesTheJournalOnce) {
  // Eleven elements: one more than the static operand area holds.
  std::vector<int32_t> ids;
  for (int i = 0; i < 11; ++i) ids.push_back(m.id(m.point({double(i), 0, 0})));
  // A scripted answer begins with the return value and the status, followed by the integers handed
  // back. Here the operation succeeds, but its three counts are all 0, so nothing was made.
  kov::topo::script("iss000", {0, 0, {0, 0, 0}, {}});
  int32_t status = 0;
  EXPECT_EQ(run(5, ids, &status), 1);
  EXPECT_EQ(status, 6);
  ASSERT_EQ(kov::test::traces().size(), 1u) << kov::test::trace_dump();
  EXPECT_EQ(kov::test::traces()[0].first, 12006);
  const auto& c = kov::topo::journal_counts();
  // The journal must be dropped and closed exactly once on this path; a second close would show as
  // 2.
  EXPECT_EQ(c.dropped, 1);
  EXPECT_EQ(c.closed, 1);
  EXPECT_EQ(result[0], 0) << "no result table";
  EXPECT_EQ(result[3], 0);
  EXPECT_EQ(result[4], 2);
  std::vector<int32_t> expected = {5, 11};
  expected.insert(expected.end(), ids.begin(), ids.end());
  EXPECT_EQ(operands(), expected) << "the whole list goes to the operation";
}

TEST_F(ListOperation, SplittingCodesMakeSurfacesUsableAndCountAllThreeCounts) {
  const int32_t plane = m.plane({0, 0, 0}, {1, 0, 0}, {0, 1, 0});
  const int32_t line = m.line({0, 0, 0}, {0, 0, 1}, 0.0, 1.0);
  const int32_t p1 = m.point({1, 1, 1}), p2 = m.point({2, 2, 2});
  // The replacement element has two points as its parameters, so two declarations are expected
  // below, one for each point.
  const int32_t usable = m.tree(20, 0, {{p1}, {p2}});
  const int32_t r1 = m.point({5, 0, 0}), r2 = m.point({6, 0, 0});
  kov::topo::script("spltrxf", {0, 0, {usable}, {}});
  // The three counts 1, 0 and 1 come before the identifiers. Code 4 adds them all and returns both
  // points; the next test gives the same answer under code 5 and gets just the first.
  kov::topo::script("iss000", {0, 0, {1, 0, 1, m.id(r1), m.id(r2)}, {}});
  const int32_t set = 1, on = 1;
  swcrep(&set, &on);
  testing::internal::CaptureStdout();
  int32_t status = 0;
  ASSERT_EQ(run(4, {m.id(plane), m.id(line)}, &status), 0) << status << kov::test::trace_dump();
  const std::string out = testing::internal::GetCapturedStdout();
  EXPECT_EQ(status, 0);
  EXPECT_EQ(results(), (std::vector<int32_t>{m.id(r1), m.id(r2)}));
  // The plane's place in the list is taken by the usable element, while the line passes through
  // unchanged and the count stays 2.
  EXPECT_EQ(operands(), (std::vector<int32_t>{4, 2, m.id(usable), m.id(line)})) << "the plane is replaced";
  // Each parameter of the made element is declared as made from the plane.
  const std::vector<std::vector<int32_t>> declared = {{0, 6, m.id(plane), 1, m.id(p1), 1},
                                                      {0, 6, m.id(plane), 1, m.id(p2), 1}};
  EXPECT_EQ(kov::topo::draft_calls()["istecu"], declared);
  EXPECT_NE(out.find("SWEOPE CREATION DE " + std::to_string(m.id(p1)) + " A PARTIR DE " + std::to_string(m.id(plane))),
            std::string::npos)
      << out;
  EXPECT_EQ(kov::topo::journal_counts().closed, 1);
}

TEST_F(ListOperation, OtherCodesPassSurfacesUnchangedAndCountTheFirstCountOnly) {
  const int32_t plane = m.plane({0, 0, 0}, {1, 0, 0}, {0, 1, 0});
  const int32_t r1 = m.point({5, 0, 0}), r2 = m.point({6, 0, 0});
  kov::topo::script("iss000", {0, 0, {1, 0, 1, m.id(r1), m.id(r2)}, {}});
  int32_t status = 0;
  ASSERT_EQ(run(5, {m.id(plane)}, &status), 0) << status << kov::test::trace_dump();
  EXPECT_EQ(result[3], 1);
  EXPECT_EQ(results(), (std::vector<int32_t>{m.id(r1)}));
  EXPECT_EQ(operands(), (std::vector<int32_t>{5, 1, m.id(plane)}));
  EXPECT_TRUE(kov::topo::draft_calls()["istecu"].empty());
}

TEST_F(ListOperation, FailuresEraseTheResultsAndReportTheirStep) {
  struct Case {
    int32_t code;
    kov::topo::Answer split, operation;
    int32_t diag, status;
  };
  const int32_t plane = m.plane({0, 0, 0}, {1, 0, 0}, {0, 1, 0});
  const int32_t usable = m.tree(20, 0, {{m.point({1, 1, 1})}});
  // For code 9 the counts 0, 0, 2 sum to 0 over the first two, which is refused with 343 at step
  // 10 although two elements were made. The other cases fail at step 7, in the operation, and at
  // step 3, before it.
  std::vector<Case> cases = {
      // Splitting codes need something in the first two counts.
      {9, {0, 0, {usable}, {}}, {0, 0, {0, 0, 2, 0, 0}, {}}, 10343, 343},
      // The operation refused.
      {5, {}, {1, 55, {}, {}}, 7055, 55},
      // No usable element made from the plane.
      {8, {1, 71, {}, {}}, {}, 3071, 71},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.diag);
    kov::topo::clear_script();
    kov::test::traces().clear();
    kov::topo::journal_counts() = {};
    const int32_t r1 = m.id(m.point({7, 0, 0})), r2 = m.id(m.point({8, 0, 0}));
    // The result points are made afresh for each case, so their identifiers can only be filled in
    // here, after the three counts.
    if (c.code == 9) c.operation.integers[3] = r1, c.operation.integers[4] = r2;
    // Answers are scripted just for the calls a case reaches: code 5 does not replace surfaces,
    // and code 8 fails before the operation.
    if (c.code != 5) kov::topo::script("spltrxf", c.split);
    if (c.code != 8) kov::topo::script("iss000", c.operation);
    int32_t status = 0;
    EXPECT_EQ(run(c.code, {m.id(plane)}, &status), 1);
    EXPECT_EQ(status, c.status);
    ASSERT_FALSE(kov::test::traces().empty());
    // The last trace is the one compared, since routines further in may record theirs first.
    EXPECT_EQ(kov::test::traces().back().first, c.diag) << kov::test::trace_dump();
    EXPECT_EQ(result[0], 0) << "the result table is freed";
    EXPECT_EQ(result[3], 0);
    if (c.code == 9) {
      // An identifier that no longer leads to an element gives number 0, which is how the erasure
      // is seen.
      EXPECT_EQ(kov::cdb::number_of(r1), 0) << "result elements are erased";
      EXPECT_EQ(kov::cdb::number_of(r2), 0);
    }
    // Code 8 fails before a journal is opened, so no close is counted; the other two cases close
    // theirs once.
    EXPECT_EQ(kov::topo::journal_counts().closed, c.code == 8 ? 0 : 1);
    // Dropping a journal succeeds when one is open, so success here is the failure. Checking
    // inside the loop ties a leftover journal to its case.
    if (istdel() == 0) ADD_FAILURE() << "a journal was left open";
  }
}

}  // namespace
