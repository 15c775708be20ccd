// The contours of drafted faces: the working curves' ends as arc numbers,
// the closure of a contour, and the contour nets that build one curve on a
// face's plane per edge through the contour points.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "kov/sharedwords.h"
#include "kov/window.h"
#include "cdbtable.h"
#include "kovcdbentity.h"
#include "kovconstructions.h"
#include "kovfixtures.h"
#include "kovgeometry.h"
#include "kovgeometry_surfacecurves.h"
#include "kovlxsystem.h"
#include "kovmaths_curves.h"
#include "tracehook.h"

using kov::fx::Arc;
using kov::fx::FaceArc;
using kov::fx::Model;
using kov::fx::verify;

namespace {

// Six 4-byte integers and a double fill 32 bytes, the same as four doubles, which is how the
// tested functions receive a table of these. The tests initialise records by member order, so
// moving a member changes what each brace list means.
struct PointRecord {
  int32_t link, support, row, column, arc, kind;
  double position;
};
// The copies below use a literal 32 and four doubles per record. With padding or an extra member
// they would cut records short or shift each one after the first.
static_assert(sizeof(PointRecord) == 32);

// Packs the records end to end into a double array, since the tested functions take their tables
// as double pointers. memcpy moves the bytes unchanged, so the six integers fill the first three
// words of a record and the position the fourth.
std::vector<double> records_of(const std::vector<PointRecord>& points) {
  std::vector<double> words(4 * points.size());
  std::memcpy(words.data(), points.data(), 32 * points.size());
  return words;
}

TEST(ContourHelpers, CurveEndsBecomeTheArcsTheyEndOn) {
  // Only kind-1 records count; a position on an arc end belongs to the arc
  // that ends there.
  const std::vector<double> records = records_of({{0, 0, 0, 0, 0, 1, 4.0},
                                                  {0, 0, 0, 0, 0, 2, 2.5},
                                                  {0, 0, 0, 0, 0, 1, 3.5},
                                                  {0, 0, 0, 0, 0, 0, 1.2},
                                                  {0, 0, 0, 0, 0, 1, 2.0}});
  const int32_t count = 5;
  // The -1 filling shows which entries get written: three of the five records have kind 1, so the
  // fourth entry must still be -1 afterwards.
  int32_t arcs[5] = {-1, -1, -1, -1, -1}, status = -1;
  EXPECT_EQ(woibcr(records.data(), &count, arcs, &status), 0);
  EXPECT_EQ(status, 0);
  // The answers stand close together in record order, not at the index of their record: the kind-1
  // records 1, 3 and 5 give entries 1, 2 and 3.
  EXPECT_EQ(std::vector<int32_t>(arcs, arcs + 4), (std::vector<int32_t>{3, 3, 1, -1}));
}

// Bit 3 is added to the option when the contour's two ends lie apart, so 4 becomes 4 + 8 = 12.
// With option 12 on entry the same open curve leaves the points unwritten, since the bit is
// already there.
TEST(ContourHelpers, AClosedContourWhoseEndsAreApartAsksForNewEnds) {
  Model m;
  m.tolerance_set({1e-6, 1e-5, 100.0, 1e-10});
  // An arc lists its x, y and z polynomials in rising powers. This curve goes (0, 0) -> (1, 0) ->
  // (1, 1), so its ends are apart and their midpoint is (0.5, 0.5, 0).
  const std::vector<double> open = kov::fx::curve_record({Arc{{0, 1}, {0, 0}, {0, 0}}, Arc{{1, 0}, {0, 1}, {0, 0}}});
  const std::vector<double> closed =
      kov::fx::curve_record({Arc{{0, 1}, {0, 0}, {0, 0}}, Arc{{1, -1}, {0, 0}, {0, 0}}});
  struct Case {
    const char* name;
    const std::vector<double>* record;
    int32_t option, expected;
    double midpoint[3];
  };
  const Case cases[] = {
      {"ends apart: bit 3 set, the midpoint given", &open, 4, 12, {0.5, 0.5, 0.0}},
      {"ends met: nothing changes", &closed, 4, 4, {-9, -9, -9}},
      {"bit 3 already set: the ends are not looked at", &open, 12, 12, {-9, -9, -9}},
  };
  for (const Case& c : cases) {
    // The value -9 marks untouched output. The cases that change nothing expect to find it again,
    // which tells "not written" from "written as zero".
    double points[6] = {-9, -9, -9, -9, -9, -9};
    int32_t out = -1, status = -1, spare = 0;
    EXPECT_EQ(woptob(&c.option, &spare, c.record->data(), points, &out, &status), 0) << c.name;
    EXPECT_EQ(out, c.expected) << c.name;
    for (int k = 0; k < 3; ++k) {
      EXPECT_DOUBLE_EQ(points[k], c.midpoint[k]) << c.name;
      // Both triples must hold the same midpoint, so that the new start and the new end of the
      // contour coincide.
      EXPECT_DOUBLE_EQ(points[3 + k], c.midpoint[k]) << c.name;
    }
  }
}

// Two edges on the plane z = 0 that do not meet: edge 1 runs (0, 0) ->
// (1, 0) -> (1, 1) over an arc of 2 points and one of 8, edge 2 (1, 1.5) ->
// (0, 1.5) over one arc of 3 points; the reference curve is their space
// curve, 3 arcs; one contour point ends each edge.
struct TwoEdges {
  // In the reference curve arc 2 ends at (1, 1) and arc 3 starts at (1, 1.5). Position 3.0
  // therefore names two different points, and several tests below depend on which of them is
  // taken.
  Model m;
  int32_t plane = 0, edge1 = 0, edge2 = 0;
  std::vector<double> reference, records;
  TwoEdges() {
    m.tolerance_set({1e-6, 1e-5, 100.0, 1e-10});
    plane = m.plane({0, 0, 0}, {1, 0, 0}, {0, 1, 0});
    // A face arc gives its patch row and column, then the u and v polynomials. Trailing zero
    // coefficients leave the line straight but raise the arc's point count: the second arc is
    // still a straight line, yet has 8 points.
    edge1 = m.face_curve(plane,
                         kov::fx::face_curve_record({FaceArc{1, 1, {0, 1}, {0, 0}},
                                                     FaceArc{1, 1, {1, 0, 0, 0, 0, 0, 0, 0}, {0, 1, 0, 0, 0, 0, 0, 0}}}),
                         kov::fx::range_record(1, 0.0, 2, 1.0));
    // The constant 1.5 in v leaves a distance of 0.5 between the end of edge 1 at (1, 1) and the
    // start of this edge. That distance is the gap the junction tests look for.
    edge2 = m.face_curve(plane, kov::fx::face_curve_record({FaceArc{1, 1, {1, -1, 0}, {1.5, 0, 0}}}),
                         kov::fx::range_record(1, 0.0, 1, 1.0));
    reference = kov::fx::curve_record({Arc{{0, 1}, {0, 0}, {0, 0}}, Arc{{1, 0}, {0, 1}, {0, 0}},
                                       Arc{{1, -1}, {1.5, 0}, {0, 0}}});
    const int32_t support = m.id(plane);
    // The arc number counts within the edge, the position along the whole contour. Edge 1 ends
    // with its own arc 2 at 3.0; edge 2 ends with its own arc 1, which is contour arc 3, at 4.0.
    records = records_of({{m.id(edge1), support, 1, 1, 2, 1, 3.0}, {m.id(edge2), support, 1, 1, 1, 1, 4.0}});
  }
};

// The (u, v) of the start of a built curve's first arc and of the end of
// its last; its arc count.
struct Built {
  int32_t arcs;
  double start[2], end[2];
};
// Takes an element number, not an identifier. The checks are EXPECT because gtest's ASSERT macros
// need a function returning void; after a failed check the reading therefore goes on with whatever
// was found.
Built built(int32_t element) {
  int32_t length = 0, curve = 0, range = 0, third = 0, support = 0, kind = 0;
  EXPECT_EQ(adrare(&element, &length, &curve, &range, &third, &support, &kind), 1);
  EXPECT_EQ(kind, 4);
  const double* r = kov::shw::record(curve);
  // The arc count is a 16-bit number at the very start of the record's first word, hence the copy
  // of two bytes.
  int16_t arcs = 0;
  std::memcpy(&arcs, r, sizeof arcs);
  // Straight arcs of 6 words: header, patch, u0, du, v0, dv.
  const double* last = r + 1 + 6 * (arcs - 1);
  // In arc 1, r[1] is the header and r[2] the patch, so u0 is r[3] and v0 is r[5]. A straight arc
  // ends at parameter 1, where the value is u0 + du and v0 + dv. Arcs with more coefficients would
  // be longer than 6 words and break this indexing.
  return {arcs, {r[3], r[5]}, {last[2] + last[3], last[4] + last[5]}};
}

// With 0.5 between the two edges, neither can be kept as it is: each is sampled arc by arc and
// rebuilt as a curve on the plane, while its end at the contour point is taken from the reference
// curve.
TEST(ContourNets, EdgesApartEachGetACurveSampledArcByArc) {
  TwoEdges f;
  // The log gathers entries across calls, so it is emptied before the call whose entries are
  // compared.
  kov::geo::clear_surface_curve_log();
  // The array is input and output. Identifiers go in at indices 0 and 2, and the new curves come
  // back in the same places as element numbers, which is why they go straight to lectyp and recfon
  // below.
  int32_t edges[4] = {f.m.id(f.edge1), 1, f.m.id(f.edge2), 2};
  const int32_t option = 0, count = 2, K = 2, closing = 2;
  const int32_t senses[2] = {0, 0}, signs[2] = {1, 1}, side_to_sense[2] = {2, 3};
  const double limits[2] = {3.0, 4.0};
  int32_t status = -1;
  EXPECT_EQ(woneta(&option, senses, nullptr, nullptr, nullptr, limits, f.records.data(), &count, f.reference.data(),
                   edges, &K, signs, &closing, side_to_sense, &status),
            0);
  EXPECT_EQ(status, 0);
  // Arcs of 2 and 8 points give 6 + 8 - 1 = 13 points; an arc of 3, 6.
  EXPECT_EQ(kov::geo::surface_curve_log(), (std::vector<std::vector<int32_t>>{{13}, {6}}));
  // The surface curve objects are working storage for the call. A count of zero shows that both
  // were closed again after their curves had been made.
  EXPECT_EQ(kov::geo::surface_curves_open(), 0);
  for (int k : {0, 2}) {
    int32_t type = 0, subtype = 0;
    lectyp(&edges[k], &type, &subtype);
    EXPECT_EQ(type, 249);
    int32_t support = 0, kind = 0;
    EXPECT_EQ(recfon(&edges[k], &support, &kind), 0);
    EXPECT_EQ(support, f.plane);
  }
  // Edge 1 keeps its start (the contour's own start) and ends on the
  // reference curve's end of arc 2, the contour point 3.0 being the start
  // of arc 3; edge 2 starts there, at the reference curve's arc 3.
  const Built one = built(edges[0]), two = built(edges[2]);
  // Straight arcs join neighbouring samples, so a piece has one arc fewer than points: 13 points
  // give 12 arcs here, and 6 points give 5 for edge 2.
  EXPECT_EQ(one.arcs, 12);
  EXPECT_NEAR(one.start[0], 0.0, 1e-12);
  EXPECT_NEAR(one.start[1], 0.0, 1e-12);
  EXPECT_NEAR(one.end[0], 1.0, 1e-12);
  EXPECT_NEAR(one.end[1], 1.0, 1e-12);
  EXPECT_EQ(two.arcs, 5);
  // Edge 1 ended at (1, 1) for the same contour position 3.0. Each edge takes the point from its
  // own side of the position, so the gap of 0.5 stays in the result.
  EXPECT_NEAR(two.start[0], 1.0, 1e-12);
  EXPECT_NEAR(two.start[1], 1.5, 1e-12);
  EXPECT_NEAR(two.end[0], 0.0, 1e-12);
  EXPECT_NEAR(two.end[1], 1.5, 1e-12);
  EXPECT_TRUE(verify().empty());
}

TEST(ContourNets, EdgesThatDoNotCloseTheContourStillReadTheirJunctions) {
  // Two edges of a contour of three sides: the junction between them is
  // looked at all the same, and decides that both get a curve.
  TwoEdges f;
  kov::geo::clear_surface_curve_log();
  int32_t edges[4] = {f.m.id(f.edge1), 1, f.m.id(f.edge2), 2};
  // The closing number is 3 while only K = 2 edges are given, so signs and side_to_sense hold
  // three entries, one for each side of the contour.
  const int32_t option = 0, count = 2, K = 2, closing = 3;
  const int32_t senses[2] = {0, 0}, signs[3] = {1, 1, 1}, side_to_sense[3] = {2, 3, 3};
  const double limits[2] = {3.0, 4.0};
  int32_t status = -1;
  EXPECT_EQ(woneta(&option, senses, nullptr, nullptr, nullptr, limits, f.records.data(), &count, f.reference.data(),
                   edges, &K, signs, &closing, side_to_sense, &status),
            0);
  EXPECT_EQ(status, 0);
  // The same sampling as for the closed contour of two sides: the unclosed third side changes
  // neither the number of curves nor their points.
  EXPECT_EQ(kov::geo::surface_curve_log(), (std::vector<std::vector<int32_t>>{{13}, {6}}));
  EXPECT_TRUE(verify().empty());
}

// With one edge and one record there is neither a junction with a gap nor a split inside the edge,
// so nothing calls for a new curve. The call succeeds and leaves the caller's array alone.
TEST(ContourNets, ASingleEdgeOfOneRecordGetsNoCurve) {
  TwoEdges f;
  kov::geo::clear_surface_curve_log();
  const int32_t id1 = f.m.id(f.edge1);
  int32_t edges[2] = {id1, 1};
  const int32_t option = 0, count = 1, K = 1, closing = 1;
  const int32_t senses[1] = {0}, signs[1] = {1}, side_to_sense[1] = {2};
  const double limits[1] = {3.0};
  int32_t status = -1;
  EXPECT_EQ(woneta(&option, senses, nullptr, nullptr, nullptr, limits, f.records.data(), &count, f.reference.data(),
                   edges, &K, signs, &closing, side_to_sense, &status),
            0);
  EXPECT_EQ(status, 0);
  // Where no curve is built the entry still holds the identifier, while a built curve leaves an
  // element number there. Code that reads the array after the call has to tell these apart.
  EXPECT_EQ(edges[0], id1);
  EXPECT_TRUE(kov::geo::surface_curve_log().empty());
  EXPECT_TRUE(verify().empty());
}

// woarco compares the end of an edge with the start of the next and stores 1 where they lie apart
// and 0 where they meet. Edge 1 ends at (1, 1); edge 2 starts at (1, 1.5), edge3 at (1, 1).
TEST(ContourNets, EdgesThatMeetHaveNoJunctionAndAnEdgeOffItsSupportIsRefused) {
  TwoEdges f;
  // Edge 2 moved to start where edge 1 ends.
  const int32_t edge3 = f.m.face_curve(f.plane, kov::fx::face_curve_record({FaceArc{1, 1, {1, -1}, {1, 0}}}),
                                       kov::fx::range_record(1, 0.0, 1, 1.0));
  const int32_t point = f.m.point({0, 0, 0});
  struct Case {
    const char* name;
    int32_t second;
    int32_t result, status, junction;
  };
  // The junction -1 in the last case is a marker of the test and means that no entry is read: a
  // refused call has no answer to compare.
  const Case cases[] = {
      {"apart", f.edge2, 0, 0, 1},
      {"joined", edge3, 0, 0, 0},
      {"a point is no edge", point, 1, 27, -1},
  };
  for (const Case& c : cases) {
    const int32_t edges[4] = {f.m.id(f.edge1), 1, f.m.id(c.second), 2}, signs[2] = {1, 1}, n = 2;
    int32_t descriptor[3] = {0, 0, 0}, status = -1;
    EXPECT_EQ(woarco(&n, edges, signs, reinterpret_cast<int32_t*>(dynar), descriptor, &status), c.result) << c.name;
    EXPECT_EQ(status, c.status) << c.name;
    if (c.junction >= 0) {
      // The second descriptor word is the place of the first entry in dynar counted in 4-byte
      // integers from 1, hence the subtraction.
      EXPECT_EQ(reinterpret_cast<int32_t*>(dynar)[descriptor[1] - 1], c.junction) << c.name;
    }
    // Each case gets a new descriptor, so the block is given back inside the loop, after its entry
    // has been read. The refused case passes here too.
    detes(&descriptor[0]);
  }
  EXPECT_TRUE(verify().empty());
}

// An edge of three arcs on the plane z = 0, (0, 0) -> (1, 0) -> (2, 0),
// then (2, 0.5) -> (3, 0.5) across a gap, run backwards by the contour:
// its three contour points come in the order of travel, from its end to
// its start, and split it after arc 2 (across the gap) and after arc 1.
// The splits are told in the order of travel (the gap first), and the
// limit values go to the curve in that order too.
TEST(ContourNets, ABackwardRunIsToldInTheOrderOfTravel) {
  TwoEdges f;
  const int32_t edge = f.m.face_curve(
      f.plane,
      kov::fx::face_curve_record(
          {FaceArc{1, 1, {0, 1}, {0, 0}}, FaceArc{1, 1, {1, 1}, {0, 0}}, FaceArc{1, 1, {2, 1}, {0.5, 0}}}),
      kov::fx::range_record(1, 0.0, 3, 1.0));
  // The contour: the edge reversed, (3, 0.5) -> (2, 0.5), (2, 0) -> (1, 0)
  // -> (0, 0).
  const std::vector<double> reference = kov::fx::curve_record(
      {Arc{{3, -1}, {0.5, 0}, {0, 0}}, Arc{{2, -1}, {0, 0}, {0, 0}}, Arc{{1, -1}, {0, 0}, {0, 0}}});
  const int32_t id = f.m.id(edge), support = f.m.id(f.plane);
  // Record j: the arc at which travel piece j ends, and the contour
  // position there.
  const std::vector<double> records =
      records_of({{id, support, 1, 1, 3, 2, 2.0}, {id, support, 1, 1, 2, 2, 3.0}, {id, support, 1, 1, 1, 1, 4.0}});
  int32_t element = 0, st = 0;
  // The identifier has to be turned into an element number first, since adrare reads elements.
  // ASSERT stops the test here because later steps would use the result as an address.
  ASSERT_EQ(giucnz(&id, &element, &st), 0);
  int32_t length = 0, curve = 0, range = 0, third = 0, address = 0, kind = 0;
  ASSERT_EQ(adrare(&element, &length, &curve, &range, &third, &address, &kind), 1);
  // woiaco takes the sense as -1 for backwards, while woneta below gets the same sense as a 0 in
  // its signs array. The two conventions must not be exchanged.
  const int32_t r = 3, backwards = -1;
  int32_t gap = -1, descriptor[3] = {0, 0, 0}, status = -1;
  ASSERT_EQ(woiaco(&element, kov::shw::record(address), &kind, &r, records.data(), &backwards, &gap,
                   reinterpret_cast<int32_t*>(dynar), descriptor, &status),
            0);
  EXPECT_EQ(status, 0);
  // A single flag for the whole edge: at least one of its inner splits lies across a gap.
  EXPECT_EQ(gap, 1);
  const int32_t* interior = reinterpret_cast<int32_t*>(dynar) + descriptor[1] - 1;
  // Three records make three pieces and so two inner splits. The one after travel piece 1 crosses
  // the gap and gives 1; the one after piece 2 is continuous and gives 0.
  EXPECT_EQ((std::vector<int32_t>{interior[0], interior[1]}), (std::vector<int32_t>{1, 0}));
  // The entries were copied into vectors for the comparison, so nothing needs the block any
  // longer, and woneta can start without it.
  detes(&descriptor[0]);

  kov::geo::clear_surface_curve_log();
  int32_t edges[2] = {id, 1};
  const int32_t option = 0, count = 3, K = 1, closing = 1;
  const int32_t senses[1] = {0}, signs[1] = {0}, side_to_sense[1] = {1};
  // Three different values, unrelated to the contour positions, so that a reversal or a mix-up
  // with the positions 2.0, 3.0 and 4.0 shows in the comparison.
  const double limits[3] = {10.0, 20.0, 30.0};
  ASSERT_EQ(woneta(&option, senses, nullptr, nullptr, nullptr, limits, records.data(), &count, reference.data(),
                   edges, &K, signs, &closing, side_to_sense, &status),
            0)
      << status;
  EXPECT_EQ(status, 0);
  // One piece an arc of 2 points, sampled at 6.
  EXPECT_EQ(kov::geo::surface_curve_log(), (std::vector<std::vector<int32_t>>{{6, 6, 6}}));
  EXPECT_EQ(kov::geo::surface_curve_limits(), (std::vector<std::vector<double>>{{10.0, 20.0, 30.0}}));
  // The gap inside the edge is enough to replace it, although K is 1 and no second edge exists. A
  // single edge with one record kept its identifier.
  EXPECT_NE(edges[0], id);
  EXPECT_EQ(kov::geo::surface_curves_open(), 0);
  EXPECT_TRUE(verify().empty());
}

// On this plane (u, v) equals (x, y), so expected values can be read off the reference arcs. Arc 2
// is x = 1, y = t: at fraction 0.5 it gives the point (1, 0.5) and the tangent (0, 1).
TEST(ContourNets, TheImageOfAnEndOnAPlane) {
  TwoEdges f;
  int32_t word = 0, address = 0;
  ASSERT_EQ(adrpln(&f.plane, &word, &address), 1);
  const double* frame = kov::shw::record(address);
  const int32_t kind = 4, patch[2] = {1, 1}, forwards = 1, backwards = -1;
  // A point far from the reference curve, so that a result of (7, 8) can only be the input passed
  // through and not a point computed from an arc.
  const double input[2] = {7.0, 8.0};
  struct Case {
    const char* name;
    int32_t mode, direction, arc;
    double fraction;
    int32_t arc_out;
    double fraction_out, uv[2], duv[2];
  };
  // Position 2 + 0.0 and position 1 + 1.0 are the same place. Mode -1 turns arc 2 at 0.0 into arc
  // 1 at 1.0, so the tangent is arc 1's (1, 0). Mode 2 keeps arc 2 at 1.0 and gives (1, 1), not
  // the (1, 1.5) where arc 3 starts.
  const Case cases[] = {
      {"mode 1: the reference point and its tangent", 1, forwards, 2, 0.5, 2, 0.5, {1.0, 0.5}, {0.0, 1.0}},
      {"backwards: the tangent turned", 1, backwards, 2, 0.5, 2, 0.5, {1.0, 0.5}, {0.0, -1.0}},
      {"mode 0 keeps the (u, v)", 0, forwards, 1, 0.25, 1, 0.25, {7.0, 8.0}, {1.0, 0.0}},
      {"a piece's end on the end of the arc before it", -1, forwards, 2, 0.0, 1, 1.0, {7.0, 8.0}, {1.0, 0.0}},
      {"a piece's start before a gap stays on its arc", 2, forwards, 2, 1.0, 2, 1.0, {1.0, 1.0}, {0.0, 1.0}},
  };
  for (const Case& c : cases) {
    // Arc and fraction are input and output, as the call may move them to the neighbouring arc, so
    // each case works on copies of its table values.
    int32_t arc = c.arc, status = -1;
    double fraction = c.fraction, uv[2] = {0, 0}, duv[2] = {0, 0};
    EXPECT_EQ(woimex(frame, &kind, patch, input, &c.direction, &c.mode, f.reference.data(), &arc, &fraction, uv, duv,
                     &status),
              0)
        << c.name;
    EXPECT_EQ(status, 0) << c.name;
    EXPECT_EQ(arc, c.arc_out) << c.name;
    EXPECT_DOUBLE_EQ(fraction, c.fraction_out) << c.name;
    for (int k = 0; k < 2; ++k) {
      EXPECT_NEAR(uv[k], c.uv[k], 1e-12) << c.name;
      EXPECT_NEAR(duv[k], c.duv[k], 1e-12) << c.name;
    }
  }
  // A reference curve that does not move gives no tangent.
  const std::vector<double> still = kov::fx::curve_record({Arc{{2, 0}, {3, 0}, {0, 0}}});
  int32_t arc = 1, status = -1;
  const int32_t mode = 1;
  // The tangent starts as 9, 9, so the zeros expected below prove that it was written and not
  // merely left alone.
  double fraction = 0.5, uv[2] = {0, 0}, duv[2] = {9, 9};
  woimex(frame, &kind, patch, input, &forwards, &mode, still.data(), &arc, &fraction, uv, duv, &status);
  EXPECT_EQ(status, 0);
  EXPECT_DOUBLE_EQ(uv[0], 2.0);
  EXPECT_DOUBLE_EQ(uv[1], 3.0);
  EXPECT_DOUBLE_EQ(duv[0], 0.0);
  EXPECT_DOUBLE_EQ(duv[1], 0.0);
}

// The image of an end on a patchwork of two flat patches side by side,
// patch (1, 2) the square (u, 1 + v, 0): the point P that the input (u, v)
// gives decides whether the reference point Q is projected on one side of
// the patch or on the patch itself.
TEST(ContourNets, TheImageOfAnEndOnAPatchTakesTheSideItsPointIsOn) {
  Model m;
  m.tolerance_set({1e-6, 1e-5, 100.0, 1e-10});
  const int32_t surface = m.surface(kov::fx::patchwork_record(
      1, 2, {kov::fx::flat_patch({0, 0, 0}, {1, 0, 0}, {0, 1, 0}), kov::fx::flat_patch({0, 1, 0}, {1, 0, 0}, {0, 1, 0})}));
  int32_t word = 0, address = 0, nu = 0, nv = 0;
  ASSERT_EQ(adrsur(&surface, &word, &address, &nu, &nv), 1);
  const double* support = kov::shw::record(address);
  // Q = (0.5, 1.2, 0), (0.5, 0.2) on the patch, the curve running along u.
  const std::vector<double> reference = kov::fx::curve_record({Arc{{0, 1}, {1.2, 0}, {0, 0}}});
  // Patch (1, 2) starts at y = 1, so the reference point's y = 1.2 becomes v = 0.2 there. The
  // support kind is 5 for this patchwork and 4 for the plane in the test before.
  const int32_t kind = 5, patch[2] = {1, 2}, forwards = 1, mode = 1;
  struct Case {
    const char* name;
    double input[2], uv[2];
  };
  // In the corner both v = 0 and u = 0 fit, and the other order would give (0, 0.2) instead of
  // (0.5, 0). The last case lies 2e-5 from the side, beyond the second tolerance of 1e-5, and so
  // counts as inside.
  const Case cases[] = {
      {"P on the side v = 0: Q projected on it", {0.3, 0.0}, {0.5, 0.0}},
      {"P on the side u = 1", {1.0, 0.6}, {1.0, 0.2}},
      {"P on the side v = 1", {0.9, 1.0}, {0.5, 1.0}},
      {"P in the corner of v = 0 and u = 0: the side v = 0 is tried first", {0.0, 0.0}, {0.5, 0.0}},
      {"P inside: Q projected on the patch", {0.5, 0.5}, {0.5, 0.2}},
      {"P just farther than the second tolerance from v = 0", {0.3, 2e-5}, {0.5, 0.2}},
  };
  // Counts the defined entries of the entity table, so that a temporary object left behind by the
  // call appears as a difference.
  auto defined = [] {
    return std::count_if(kov::cdb::table().begin(), kov::cdb::table().end(),
                         [](const auto& e) { return e.second.defined; });
  };
  for (const Case& c : cases) {
    // Taken before each call, as a count taken once before the loop would not show which case left
    // something behind.
    const auto elements = defined();
    int32_t arc = 1, status = -1;
    double fraction = 0.5, uv[2] = {-9, -9}, duv[2] = {-9, -9};
    EXPECT_EQ(woimex(support, &kind, patch, c.input, &forwards, &mode, reference.data(), &arc, &fraction, uv, duv,
                     &status),
              0)
        << c.name;
    EXPECT_EQ(status, 0) << c.name;
    EXPECT_NEAR(uv[0], c.uv[0], 1e-7) << c.name;
    EXPECT_NEAR(uv[1], c.uv[1], 1e-7) << c.name;
    // The tangent is the curve's direction along u in each case, even with P on the side u = 1,
    // where Q's projection itself could not move along u.
    EXPECT_NEAR(duv[0], 1.0, 1e-9) << c.name;
    EXPECT_NEAR(duv[1], 0.0, 1e-9) << c.name;
    // The patch and side objects are all deleted again.
    EXPECT_EQ(defined(), elements) << c.name;
  }
}

}  // namespace

namespace {

// Three straight arcs: (0, 0, 0) -> (1, 0, 0), -> (1, 3, 0), and after a
// step of 0.5 in z (1, 3, 0.5) -> (2, 3, 0.5); lengths 1, 3, 1.
struct Group {
  Model m;
  std::vector<double> curve = kov::fx::curve_record({Arc{{0, 1}, {0, 0}, {0, 0}}, Arc{{1, 0}, {0, 3}, {0, 0}},
                                                     Arc{{1, 1}, {3, 0}, {0.5, 0}}});
  // The lengths match the arcs above and are passed to the sampler separately, so a test can give
  // it other lengths for the same curve, as the last test of this group does.
  const double lengths[3] = {1.0, 3.0, 1.0};
  // Words used here: 0 is the handle, 1 the place of the first entry counted from 1, 3 the number
  // of entries and, for points, 4 the distance between the x, y and z columns.
  int32_t points[5] = {0, 0, 0, 0, 0}, marks[4] = {0, 0, 0, 0};
  Group() { m.tolerance_set({1e-6, 1e-5, 100.0, 1e-10}); }
  // Releases both tables after each case. Where the sampler made no table the handle is 0, and
  // detes gets that 0.
  ~Group() {
    detes(&points[0]);
    detes(&marks[0]);
  }
  // Point i (1-based) of the sample table.
  std::vector<double> point(int32_t i) const {
    const double* x = data + points[1] - 1;
    return {x[i - 1], x[points[4] + i - 1], x[2 * points[4] + i - 1]};
  }
  // The entries are pairs of integers, the record number of a mark and the number of its sample,
  // and are read from dynar while the points are read from data.
  const int32_t* mark_entries() const { return reinterpret_cast<int32_t*>(dynar) + marks[1] - 1; }
};

// At level 0, point 3 is (1, 3, 0): the step in z at that joint is not averaged. At level 1 the
// arcs of length 1 and 3 give 2 * 6 - 1 = 11 points over a length of 4. Point 4 lies at 1.2, which
// is 0.2 up arc 2.
TEST(ContourSampling, ArcEndsOrEvenlyByLength) {
  struct Case {
    const char* name;
    int32_t level, first, last, count;
    std::vector<std::pair<int32_t, std::vector<double>>> expected;
  };
  const Case cases[] = {
      {"level 0: the arc ends", 0, 1, 3, 4, {{1, {0, 0, 0}}, {2, {1, 0, 0}}, {3, {1, 3, 0}}, {4, {2, 3, 0.5}}}},
      {"level 1: two arcs of 6 samples, 11 points 0.4 apart",
       1,
       1,
       2,
       11,
       {{1, {0, 0, 0}}, {2, {0.4, 0, 0}}, {4, {1, 0.2, 0}}, {11, {1, 3, 0}}}},
  };
  for (const Case& c : cases) {
    Group g;
    const int32_t range[2] = {c.first, c.last};
    // From 1 to 0 is an empty range of marks, which is why the mark table can be null in this
    // call.
    int32_t mark_range[2] = {1, 0}, status = -1;
    EXPECT_EQ(wodico(&c.level, range, nullptr, mark_range, g.curve.data(), g.lengths, data, g.points,
                     reinterpret_cast<int32_t*>(dynar), g.marks, &status),
              0)
        << c.name;
    EXPECT_EQ(status, 0) << c.name;
    EXPECT_EQ(g.points[3], c.count) << c.name;
    EXPECT_EQ(g.marks[0], 0) << c.name;
    for (const auto& [i, p] : c.expected) {
      const std::vector<double> got = g.point(i);
      for (int k = 0; k < 3; ++k) EXPECT_NEAR(got[k], p[k], 1e-12) << c.name << " point " << i;
    }
  }
}

TEST(ContourSampling, AMarkOnAnArcJointIsTheMeanOfBothArcEnds) {
  Group g;
  // The mark at 3.0, on a group of arcs 2 and 3: the end of arc 2 and the
  // start of arc 3, averaged, between the samples at 2.8 and 3.2.
  struct MarkRecord {
    double position;
    int32_t record, spare;
  };
  // The 3.0 is a contour position, the end of arc 2. It equals the length from the group's start
  // to that joint only because arc 2 is 3 long.
  const MarkRecord mark[1] = {{3.0, 7, 0}};
  double words[2];
  std::memcpy(words, mark, sizeof words);
  const int32_t level = 2, range[2] = {2, 3};
  int32_t mark_range[2] = {1, 1}, status = -1;
  EXPECT_EQ(wodico(&level, range, words, mark_range, g.curve.data(), g.lengths, data, g.points,
                   reinterpret_cast<int32_t*>(dynar), g.marks, &status),
            0);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(g.points[3], 12);
  EXPECT_EQ(g.marks[3], 1);
  EXPECT_EQ(g.mark_entries()[0], 7);
  // The entry names the sample made for record 7, which lets the record be found again among the
  // points.
  EXPECT_EQ(g.mark_entries()[1], 9);
  const std::vector<double> at = g.point(9), before = g.point(8), after = g.point(10);
  EXPECT_NEAR(at[1], 3.0, 1e-12);
  // Arc 2 ends at z = 0 and arc 3 starts at z = 0.5, so the mean is 0.25. Taking either end alone
  // would give 0 or 0.5.
  EXPECT_NEAR(at[2], 0.25, 1e-12);
  EXPECT_NEAR(before[1], 2.8, 1e-12);
  EXPECT_NEAR(after[0], 1.2, 1e-12);
  EXPECT_EQ(mark_range[0], 1);
}

// The three lengths add up to 1e-6, which equals the first tolerance and so does not exceed it. No
// table is made, and this counts as success, so a caller has to check the count before reading
// points.
TEST(ContourSampling, AGroupNoLongerThanTheToleranceHasNoPoint) {
  Group g;
  const double none[3] = {0.0, 1e-6, 0.0};
  const int32_t level = 1, range[2] = {1, 3};
  int32_t mark_range[2] = {1, 0}, status = -1;
  EXPECT_EQ(wodico(&level, range, nullptr, mark_range, g.curve.data(), none, data, g.points,
                   reinterpret_cast<int32_t*>(dynar), g.marks, &status),
            0);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(g.points[0], 0);
  EXPECT_EQ(g.points[3], 0);
}

}  // namespace

namespace {

// 16 bytes, copied as two doubles. The record field is the number, counted from 1, of an entry in
// the point table, and position and kind are those of that entry.
struct Ordered {
  double position;
  int32_t record, kind;
};

// The place in the descriptor counts whole records of four doubles from 1, so record 1 lies at the
// base itself. The entries are copied out and stay valid after the block is released.
std::vector<PointRecord> point_table(const double* base, const int32_t* d) {
  std::vector<PointRecord> out(static_cast<std::size_t>(d[3]));
  std::memcpy(out.data(), base + 4 * (d[1] - 1), 32 * out.size());
  return out;
}
// Works like point_table, but an entry is two doubles wide, so the step and the byte count are
// half as large.
std::vector<Ordered> ordered_table(const double* base, const int32_t* d) {
  std::vector<Ordered> out(static_cast<std::size_t>(d[3]));
  std::memcpy(out.data(), base + 2 * (d[1] - 1), 16 * out.size());
  return out;
}

// A face curve across two flat patches of a 1 x 2 patchwork: arc 1 on
// patch (1, 1) from (0, 0.5, 0) to (1, 0.5, 0), arc 2 on patch (1, 2) on to
// (2, 0.5, 0); the contour curve is its space curve.
struct TwoPatches {
  Model m;
  int32_t surface = 0, curve = 0;
  std::vector<double> contour;
  TwoPatches() {
    m.tolerance_set({1e-6, 1e-5, 100.0, 1e-10});
    surface = m.surface(kov::fx::patchwork_record(
        1, 2, {kov::fx::flat_patch({0, 0, 0}, {1, 0, 0}, {0, 1, 0}), kov::fx::flat_patch({1, 0, 0}, {1, 0, 0}, {0, 1, 0})}));
    curve = m.face_curve(surface,
                         kov::fx::face_curve_record({FaceArc{1, 1, {0, 1}, {0.5, 0}}, FaceArc{1, 2, {0, 1}, {0.5, 0}}}),
                         kov::fx::range_record(1, 0.0, 2, 1.0));
    contour = kov::fx::curve_record({Arc{{0, 1}, {0.5, 0}, {0, 0}}, Arc{{1, 1}, {0.5, 0}, {0, 0}}});
  }
};

// The curve crosses from patch (1, 1) to patch (1, 2) at x = 1, so it is split there. The split
// gets kind 2 and the end of the curve kind 1, as records 1 and 2 show.
TEST(ContourPoints, AFaceCurveAcrossTwoPatchesGivesOneRecordAPatch) {
  TwoPatches f;
  const int32_t id = f.m.id(f.curve), surface = f.m.id(f.surface);
  const int32_t links[2] = {id, 1}, link_count = 1, curves = 1, arc_ends[1] = {2}, signs[1] = {1};
  const int32_t classes[1] = {0}, option = 36;
  const double tolerance = 1e-6;
  // The descriptors start as 9 so that a word left unwritten cannot pass for a valid zero.
  int32_t points[4] = {9, 9, 9, 9}, ordered[4] = {9, 9, 9, 9}, status = -1;
  EXPECT_EQ(woinfa(&tolerance, &option, classes, &link_count, links, &curves, arc_ends, signs, f.contour.data(), data,
                   points, data, ordered, &status),
            0);
  EXPECT_EQ(status, 0);
  const std::vector<PointRecord> got = point_table(data, points);
  // ASSERT is needed here because the next lines index both entries; with a shorter table they
  // would read past the vector.
  ASSERT_EQ(got.size(), 2u);
  EXPECT_EQ(got[0].link, id);
  EXPECT_EQ(got[0].support, surface);
  EXPECT_EQ(std::vector<int32_t>({got[0].row, got[0].column, got[0].arc, got[0].kind}),
            (std::vector<int32_t>{1, 1, 1, 2}));
  EXPECT_DOUBLE_EQ(got[0].position, 2.0);
  EXPECT_EQ(std::vector<int32_t>({got[1].row, got[1].column, got[1].arc, got[1].kind}),
            (std::vector<int32_t>{1, 2, 2, 1}));
  EXPECT_DOUBLE_EQ(got[1].position, 3.0);
  const std::vector<Ordered> order = ordered_table(data, ordered);
  ASSERT_EQ(order.size(), 2u);
  EXPECT_EQ(order[0].record, 1);
  EXPECT_EQ(order[1].record, 2);
  EXPECT_EQ(order[1].kind, 1);
  detes(&points[0]);
  detes(&ordered[0]);
  EXPECT_TRUE(verify().empty());
}

// Without links the curves themselves give the records. Curve 1 ends with arc 1 and curve 2 with
// arc 2, so the positions are 1 + 1 = 2.0 and 2 + 1 = 3.0.
TEST(ContourPoints, WithoutLinkedArcsOneRecordACurveAndBelowTwoNothing) {
  TwoPatches f;
  const int32_t curves = 2, arc_ends[2] = {1, 2}, signs[2] = {1, 1}, classes[1] = {0}, none = 0;
  const double tolerance = 1e-6;
  for (const int32_t option : {1, -13}) {
    int32_t points[4] = {9, 9, 9, 9}, ordered[4] = {9, 9, 9, 9}, status = -1;
    EXPECT_EQ(woinfa(&tolerance, &option, classes, &none, nullptr, &curves, arc_ends, signs, f.contour.data(), data,
                     points, data, ordered, &status),
              0);
    // With an option below 2 all four words of both descriptors are set to zero, not left as they
    // were, so the caller finds empty tables. There is no block to release.
    EXPECT_EQ(std::vector<int32_t>(points, points + 4), std::vector<int32_t>(4, 0)) << option;
    EXPECT_EQ(std::vector<int32_t>(ordered, ordered + 4), std::vector<int32_t>(4, 0)) << option;
  }
  const int32_t option = 4;
  int32_t points[4] = {0, 0, 0, 0}, ordered[4] = {0, 0, 0, 0}, status = -1;
  EXPECT_EQ(woinfa(&tolerance, &option, classes, &none, nullptr, &curves, arc_ends, signs, f.contour.data(), data,
                   points, data, ordered, &status),
            0);
  const std::vector<PointRecord> got = point_table(data, points);
  ASSERT_EQ(got.size(), 2u);
  EXPECT_EQ(got[1].kind, 1);
  EXPECT_DOUBLE_EQ(got[0].position, 2.0);
  EXPECT_DOUBLE_EQ(got[1].position, 3.0);
  const std::vector<Ordered> order = ordered_table(data, ordered);
  ASSERT_EQ(order.size(), 2u);
  EXPECT_DOUBLE_EQ(order[1].position, 3.0);
  EXPECT_EQ(order[1].record, 2);
  detes(&points[0]);
  detes(&ordered[0]);
}

// The window moves past an arc whose end the point meets: from 1 to 2 for the end of arc 1, and to
// 3, beyond the last arc, for the end of arc 2. In the two cases off the arc ends it stays at 1.
TEST(ContourPoints, APointOnAnArcEndOrNot) {
  TwoPatches f;
  struct Case {
    const char* name;
    double point[3];
    int32_t joint, mode_in, mode_out, window_out, broken, result, status;
    double position;
  };
  // A mode of 0 on return means that nothing is to be recorded. In the tangent case the position
  // and the window are still set; in the "arc ends only" case the position keeps its -1. The
  // projected point lies half way along arc 1, hence 1.5.
  const Case cases[] = {
      {"on the end of arc 1", {1, 0.5, 0}, 0, 2, 2, 2, 0, 0, 0, 2.0},
      {"on a broken joint", {1, 0.5, 0}, -1, 2, 2, 2, 1, 0, 0, 2.0},
      {"a tangent joint records nothing", {1, 0.5, 0}, 2, 2, 0, 2, 0, 0, 0, 2.0},
      {"off every arc end, arc ends only", {0.5, 0.5, 0}, 0, 2, 0, 1, 0, 0, 0, -1.0},
      {"on the end of the last arc: no joint after it is read", {2, 0.5, 0}, -1, 2, 2, 3, 0, 0, 0, 3.0},
      {"off every arc end, projected on the contour", {0.5, 0.5, 0}, 0, 1, 1, 1, 0, 0, 0, 1.5},
  };
  for (const Case& c : cases) {
    // Two arcs have one joint, so there is one class. In the case on the end of arc 2 it is set to
    // -1: reading it by mistake would report a broken joint, and reading a second class would
    // leave the array.
    const int32_t classes[1] = {c.joint};
    int32_t window[2] = {1, 2}, mode = c.mode_in, broken = -1, status = -1;
    double position = -1.0;
    EXPECT_EQ(wougfb(nullptr, classes, c.point, f.contour.data(), window, &mode, &position, &broken, &status), c.result)
        << c.name;
    EXPECT_EQ(status, c.status) << c.name;
    EXPECT_EQ(mode, c.mode_out) << c.name;
    EXPECT_EQ(window[0], c.window_out) << c.name;
    EXPECT_EQ(broken, c.broken) << c.name;
    EXPECT_DOUBLE_EQ(position, c.position) << c.name;
  }
}

// Records 1 and 3 both lie at 2.0. Record 3 belongs to the later pair (12) and goes first; after
// that the positions alone decide: 2.5, 3.0, 4.0.
TEST(ContourPoints, RecordsOfALaterPairGoFirstAtEqualPositions) {
  Model m;
  const std::vector<double> records = records_of({{11, 0, 0, 0, 0, 1, 2.0},
                                                  {11, 0, 0, 0, 0, 2, 3.0},
                                                  {12, 0, 0, 0, 0, 0, 2.0},
                                                  {12, 0, 0, 0, 0, 2, 2.5},
                                                  {13, 0, 0, 0, 0, 1, 4.0}});
  const int32_t links[6] = {11, 1, 12, 1, 13, 2}, link_count = 3, curves = 2, count = 5;
  int32_t ordered[4] = {0, 0, 0, 0}, status = -1;
  EXPECT_EQ(woorpt(&curves, &link_count, links, records.data(), &count, data, ordered, &status), 0);
  std::vector<int32_t> order;
  for (const Ordered& o : ordered_table(data, ordered)) order.push_back(o.record);
  EXPECT_EQ(order, (std::vector<int32_t>{3, 1, 4, 2, 5}));
  detes(&ordered[0]);
}

}  // namespace

namespace {

// The unit square of z = 0 as four straight polynomial curves, the second
// one drawn backwards.
struct Square {
  Model m;
  std::vector<int32_t> ids;
  Square() {
    m.tolerance_set({1e-6, 1e-5, 100.0, 1e-10});
    // The second arc is x = 1, y = 1 - t and runs from (1, 1) down to (1, 0). Run backwards it
    // fits between the ends of the first and the third.
    const std::vector<Arc> arcs = {Arc{{0, 1}, {0, 0}, {0, 0}}, Arc{{1, 0}, {1, -1}, {0, 0}},
                                   Arc{{1, -1}, {1, 0}, {0, 0}}, Arc{{0, 0}, {1, -1}, {0, 0}}};
    for (const Arc& a : arcs) ids.push_back(line_curve(a, 0.0));
  }
  // Wraps one arc as a curve used from parameter t0 to 1.0 of that arc and returns its identifier.
  // The arc itself is stored whole, so a t0 above 0 leaves the trimming to the code that reads the
  // curve.
  int32_t line_curve(const Arc& a, double t0) {
    return m.id(m.curve(kov::fx::curve_record({a}), kov::fx::range_record(1, t0, 1, 1.0)));
  }
  // adrarc gives the place of an arc counted from 1 within the record, hence the subtraction
  // before appor evaluates the three coordinates at t.
  std::vector<double> point(const double* record, int32_t arc, double t) const {
    int32_t adr = 0;
    adrarc(record, &arc, &adr);
    const int32_t three = 3, zero = 0;
    double p[3];
    appor(record + adr - 1, &t, p, &three, &zero);
    return {p[0], p[1], p[2]};
  }
};

void expect_point(const std::vector<double>& got, const std::vector<double>& want, const char* what) {
  for (int k = 0; k < 3; ++k) EXPECT_NEAR(got[k], want[k], 1e-12) << what;
}

// A sign of 0 turns a curve round. With the second curve turned, the four arcs run (0, 0) -> (1,
// 0) -> (1, 1) -> (0, 1) -> (0, 0) without a gap.
TEST(ContourCurve, WorkingCurvesConcatenatedInTheirSenses) {
  Square s;
  const int32_t signs[4] = {1, 0, 1, 1}, count = 4, mode = 0, links[2] = {0, 0};
  const double tolerance = 1e-6;
  int32_t descriptor[3] = {9, 9, 9}, arc_ends[4] = {0, 0, 0, 0}, cleaned = -1, status = -1;
  EXPECT_EQ(wocoeq(s.ids.data(), signs, &count, &mode, links, &tolerance, data, descriptor, arc_ends, &cleaned,
                   &status),
            0);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(cleaned, 0);
  // The number of the last arc of each working curve, counted through the whole contour. Each
  // curve here has one arc, so the numbers rise by one.
  EXPECT_EQ(std::vector<int32_t>(arc_ends, arc_ends + 4), (std::vector<int32_t>{1, 2, 3, 4}));
  // No 1 is subtracted, unlike for the point tables: places count from 1, so the curve record
  // starts at the second word of the block.
  const double* record = data + descriptor[1];
  int16_t header[2];
  std::memcpy(header, record, sizeof header);
  EXPECT_EQ(header[0], 4);
  EXPECT_EQ(header[1], 111);
  expect_point(s.point(record, 2, 0.0), {1, 0, 0}, "curve 2 turned");
  expect_point(s.point(record, 2, 1.0), {1, 1, 0}, "curve 2 turned");
  expect_point(s.point(record, 4, 1.0), {0, 0, 0}, "closed");
  // The descriptor is used again by the next call, which would overwrite the handle of this block.
  detes(&descriptor[0]);

  // A curve whose range starts half way along its arc gives that half.
  const int32_t half = s.line_curve(Arc{{0, 2}, {0, 0}, {0, 0}}, 0.5), one = 1, plain[1] = {1};
  EXPECT_EQ(wocoeq(&half, plain, &one, &mode, links, &tolerance, data, descriptor, arc_ends, &cleaned, &status), 0);
  EXPECT_EQ(status, 0);
  expect_point(s.point(data + descriptor[1], 1, 0.0), {1, 0, 0}, "trimmed start");
  expect_point(s.point(data + descriptor[1], 1, 0.5), {1.5, 0, 0}, "trimmed middle");
  detes(&descriptor[0]);

  // A line is a curve of another kind; an unknown entity is refused.
  const int32_t line = s.m.id(s.m.line({0, 0, 0}, {1, 0, 0}, 0, 1)), unknown = 987654;
  for (const auto& [entity, code] : {std::pair{line, 201}, std::pair{unknown, 14}}) {
    // Both refusals still return 0 and show themselves only in the status, so the return value is
    // not enough to detect them. woansp, for the same kind of line, returns 1.
    EXPECT_EQ(wocoeq(&entity, plain, &one, &mode, links, &tolerance, data, descriptor, arc_ends, &cleaned, &status), 0);
    EXPECT_EQ(status, code);
    detes(&descriptor[0]);
  }
  EXPECT_TRUE(verify().empty());
}

// The classes are 0 for a corner, 2 for arcs in line and -1 for a broken joint. A closed contour
// of n arcs has n joints, because the last arc meets the first; an open one has n - 1.
TEST(ContourCurve, JointClassesAndTheWidenedGap) {
  Square s;
  struct Case {
    const char* name;
    std::vector<double> record;
    int32_t closed, gap_flag;
    std::vector<int32_t> classes;
    double tolerance;
  };
  // In both gap cases the second arc starts at x = 1.01, a gap of 0.01. Without the gap flag the
  // tolerance grows from 1e-6 to 0.01 and the joint counts as met; with the flag it stays at 1e-6
  // and the joint is -1.
  const Case cases[] = {
      {"the closed square: four corners",
       kov::fx::curve_record({Arc{{0, 1}, {0, 0}, {0, 0}}, Arc{{1, 0}, {0, 1}, {0, 0}}, Arc{{1, -1}, {1, 0}, {0, 0}},
                              Arc{{0, 0}, {1, -1}, {0, 0}}}),
       1, 0, {0, 0, 0, 0}, 1e-6},
      {"two straight arcs in line", kov::fx::curve_record({Arc{{0, 1}, {0, 0}, {0, 0}}, Arc{{1, 1}, {0, 0}, {0, 0}}}), 0,
       0, {2}, 1e-6},
      {"a gap widens the tolerance, and then the arcs are in line",
       kov::fx::curve_record({Arc{{0, 1}, {0, 0}, {0, 0}}, Arc{{1.01, 1}, {0, 0}, {0, 0}}}), 0, 0, {2}, 0.01},
      {"a gap with the gap flag is broken",
       kov::fx::curve_record({Arc{{0, 1}, {0, 0}, {0, 0}}, Arc{{1.01, 1}, {0, 0}, {0, 0}}}), 0, 1, {-1}, 1e-6},
      {"one open arc: no joint", kov::fx::curve_record({Arc{{0, 1}, {0, 0}, {0, 0}}}), 0, 0, {}, 1e-6},
  };
  for (const Case& c : cases) {
    const double tolerance = 1e-6;
    const int32_t option = 2;
    int32_t arcs = 0, descriptor[3] = {0, 0, 0}, status = -1;
    double widened = 0.0;
    EXPECT_EQ(wococo(c.record.data(), &c.closed, &tolerance, &option, &c.gap_flag, &arcs,
                     reinterpret_cast<int32_t*>(dynar), descriptor, &widened, &status),
              0)
        << c.name;
    EXPECT_EQ(status, 0) << c.name;
    // The third descriptor word carries the number of classes here, and it must be 0 for a single
    // open arc.
    EXPECT_EQ(descriptor[2], static_cast<int32_t>(c.classes.size())) << c.name;
    const int32_t* got = reinterpret_cast<int32_t*>(dynar) + descriptor[1];
    EXPECT_EQ(std::vector<int32_t>(got, got + c.classes.size()), c.classes) << c.name;
    EXPECT_NEAR(widened, c.tolerance, 1e-12) << c.name;
    detes(&descriptor[0]);
  }
}

// The second curve is drawn against the others and no senses are passed, so the joining has to
// find its direction from the ends.
TEST(ContourCurve, WorkingCurvesJoinedIntoOneComposite) {
  Square s;
  const int32_t four = 4;
  int32_t result = -1, status = -1;
  EXPECT_EQ(wocccv(s.ids.data(), &four, &result, &status), 0);
  EXPECT_EQ(status, 0);
  int32_t element = 0, st = 0;
  ASSERT_EQ(giucnz(&result, &element, &st), 0);
  int32_t type = 0, subtype = 0;
  lectyp(&element, &type, &subtype);
  // The composite built from the four curves is an element of type 12, while its pieces are of
  // type 3, as the test that cuts a wire shows.
  EXPECT_EQ(type, 12);
  // Two curves that do not meet are two chains.
  const int32_t apart[2] = {s.ids[0], s.ids[2]}, two = 2;
  EXPECT_EQ(wocccv(apart, &two, &result, &status), 0);
  // Curves 1 and 3 are opposite sides of the square. The call still returns 0; the status 23 and a
  // result of 0 are what tell the caller that nothing was joined.
  EXPECT_EQ(status, 23);
  EXPECT_EQ(result, 0);
  EXPECT_TRUE(verify().empty());
}

}  // namespace

namespace {

// Mode bit 0 compares the ends of neighbouring curves and looks for arcs that are too short; bit 1
// also takes corners for breaks. That is why the same closed square gives 0 with mode 1 and 1 with
// mode 2.
TEST(ContourSmoothing, GapsShortArcsAndBreaksAskForSmoothing) {
  Square s;
  s.m.tolerance_set({1e-6, 1e-5, 100.0, 1e-10, 1e-7, 1e-7, 1e-7, 1e-7, 1e-7, 1e-3});
  // The square's fourth side lifted to z = 0.1, far above the tolerance of 1e-6, so it misses both
  // of its neighbours.
  const int32_t moved = s.line_curve(Arc{{0, 0}, {1, -1}, {0.1, 0}}, 0.0);
  const int32_t open = s.m.id(s.m.curve(kov::fx::curve_record({Arc{{0, 1}, {0, 0}, {0, 0}}, Arc{{1, 0}, {0, 1}, {0, 0}}}),
                                        kov::fx::range_record(1, 0.0, 2, 1.0)));
  // The arc is 1e-8 long, a hundredth of the tolerance passed to the call. Its contour is open and
  // has no other curve, so the length alone can raise the flag.
  const int32_t tiny = s.line_curve(Arc{{0, 1e-8}, {0, 0}, {0, 0}}, 0.0);
  struct Case {
    const char* name;
    std::vector<int32_t> curves, signs;
    int32_t closed, mode, found;
  };
  const std::vector<int32_t> square = s.ids, senses = {1, 0, 1, 1};
  // The curve "open" goes from (0, 0) to (1, 1). Its ends are compared only if the contour is said
  // to be closed, so the same curve gives 0 with closed = 0 and 1 with closed = 1.
  const Case cases[] = {
      {"the closed square meets everywhere", square, senses, 1, 1, 0},
      {"mode 0 looks at nothing", {moved}, {1}, 1, 0, 0},
      {"a curve moved off the chain", {square[0], square[1], square[2], moved}, senses, 1, 1, 1},
      {"one open curve: its arcs only", {open}, {1}, 0, 1, 0},
      {"one curve said closed whose ends are apart", {open}, {1}, 1, 1, 1},
      {"an arc shorter than the tolerance", {tiny}, {1}, 0, 1, 1},
      {"mode bit 1: the square's corners are breaks", square, senses, 1, 2, 1},
  };
  const double tolerance = 1e-6;
  for (const Case& c : cases) {
    const int32_t count = static_cast<int32_t>(c.curves.size());
    int32_t found = -1, status = -1;
    EXPECT_EQ(woansp(c.curves.data(), c.signs.data(), &count, &c.closed, &c.mode, &tolerance, &found, &status), 0)
        << c.name;
    EXPECT_EQ(status, 0) << c.name;
    EXPECT_EQ(found, c.found) << c.name;
  }
  const int32_t line = s.m.id(s.m.line({0, 0, 0}, {1, 0, 0}, 0, 1)), one = 1, sign = 1, mode = 1, closed = 0;
  int32_t found = -1, status = -1;
  EXPECT_EQ(woansp(&line, &sign, &one, &closed, &mode, &tolerance, &found, &status), 1);
  EXPECT_EQ(status, 201);
  EXPECT_TRUE(verify().empty());
}

}  // namespace

namespace {

// The surface curve is built by hand so that its stored points can be seen before and after:
// womodf writes through the same slots into the memory that uv and duv point to.
TEST(ContourNets, AnExistingCurveIsAdjustedAtTheContourPoints) {
  TwoEdges f;
  // A curve of two pieces of 3 points on the plane, all at (9, 9).
  const int32_t surface[3] = {f.m.id(f.plane), 0, 0}, two = 2;
  int32_t curve = 0, error = -1, list = 0, status = -1;
  ASSERT_EQ(ysccef(surface, &two, &curve, &error), 0);
  ASSERT_EQ(yscraf(&curve, &two, &list, &status), 0);
  int32_t* slots = reinterpret_cast<int32_t*>(kov::from_legacy(list));
  // Data kind 1 holds the (u, v) and kind 3 their tangents. Six values of each are three points of
  // two coordinates, so the last point of a piece starts at index 4.
  const int32_t kinds[2] = {2, 11}, settings[2] = {2, 0}, data_kinds[2] = {1, 3}, sizes[2] = {6, 6};
  double* uv[2];
  double* duv[2];
  for (int k = 0; k < 2; ++k) {
    ASSERT_EQ(yscceb(kinds, settings, data_kinds, sizes, &slots[k], &error), 0);
    int32_t count = 0, a1 = 0, a3 = 0;
    const int32_t one = 1, three = 3;
    ASSERT_EQ(yscrad(&slots[k], &one, &count, &a1, &status), 0);
    ASSERT_EQ(yscrad(&slots[k], &three, &count, &a3, &status), 0);
    uv[k] = reinterpret_cast<double*>(kov::from_legacy(a1));
    duv[k] = reinterpret_cast<double*>(kov::from_legacy(a3));
    // With all points at (9, 9), a point the call has set cannot be confused with one it has left.
    std::fill(uv[k], uv[k] + 6, 9.0);
  }
  // Contour points at 2.0 (between the pieces) and 3.0 (the end of piece
  // 2); the reference curve's arc 3 starts apart from where arc 2 ends.
  const int32_t support = f.m.id(f.plane);
  const std::vector<double> records = records_of({{0, support, 1, 1, 0, 2, 2.0}, {0, support, 1, 1, 0, 1, 3.0}});
  const int32_t count = 2;
  EXPECT_EQ(womodf(&curve, records.data(), &count, f.reference.data(), &status), 0);
  EXPECT_EQ(status, 0);
  const std::vector<double> end1(uv[0] + 4, uv[0] + 6), start2(uv[1], uv[1] + 2), end2(uv[1] + 4, uv[1] + 6);
  EXPECT_EQ(end1, (std::vector<double>{1.0, 0.0}));
  EXPECT_EQ(start2, (std::vector<double>{1.0, 0.0}));
  // Position 3.0 is read as the start of arc 3, (1, 1.5), not as the end of arc 2, (1, 1). woneta
  // takes the end of arc 2 for the same position when it ends edge 1.
  EXPECT_EQ(end2, (std::vector<double>{1.0, 1.5}));
  // The tangents: arc 1's at its end, arc 2's at its start, arc 3's.
  EXPECT_EQ(std::vector<double>(duv[0] + 4, duv[0] + 6), (std::vector<double>{1.0, 0.0}));
  // Both pieces share the point (1, 0) but not the tangent: piece 1 ends along arc 1, (1, 0), and
  // piece 2 starts along arc 2, (0, 1), so the corner is kept.
  EXPECT_EQ(std::vector<double>(duv[1], duv[1] + 2), (std::vector<double>{0.0, 1.0}));
  EXPECT_EQ(std::vector<double>(duv[1] + 4, duv[1] + 6), (std::vector<double>{-1.0, 0.0}));
  // The middle points are not touched.
  EXPECT_EQ(uv[0][2], 9.0);
  // A support whose record cannot be read (a line) fails at step 5; one
  // read but neither a patchwork nor a plane (a point) at step 7.
  struct Refusal {
    const char* what;
    int32_t support, diag;
  };
  // The expected trace number is the step times 1000 plus the status 27, so 5027 and 7027 tell
  // apart two refusals whose return value and status are equal.
  for (const Refusal& r : {Refusal{"a line", f.m.id(f.m.line({0, 0, 0}, {1, 0, 0}, 0, 1)), 5027},
                           Refusal{"a point", f.m.id(f.m.point({0, 0, 0})), 7027}}) {
    SCOPED_TRACE(r.what);
    const std::vector<double> bad = records_of({{0, r.support, 1, 1, 0, 2, 2.0}, {0, r.support, 1, 1, 0, 1, 3.0}});
    // Emptied for each refusal, as a trace from the one before would otherwise remain and could
    // satisfy the check.
    kov::test::traces().clear();
    EXPECT_EQ(womodf(&curve, bad.data(), &count, f.reference.data(), &status), 1);
    EXPECT_EQ(status, 27);
    // The routine name is padded with blanks to eight characters, and the comparison needs them.
    EXPECT_TRUE(kov::test::traced(r.diag, "WOMODF  "));
  }
  // This curve was opened by the test and not by womodf, which changes it in place, so the test
  // has to close it before the count of open ones can be zero.
  kov::geo::end_surface_curve(curve);
  EXPECT_EQ(kov::geo::surface_curves_open(), 0);
  EXPECT_TRUE(verify().empty());
}

}  // namespace

namespace {

// Each piece has four values, that is two points, its start and its end, so it has no inner point
// that could be dropped. One piece and three pieces must both give an empty answer.
TEST(ContourHelpers, APolylineWithNothingToRemoveGivesNoList) {
  TwoEdges f;
  const int32_t surface[3] = {f.m.id(f.plane), 0, 0};
  for (const int32_t pieces : {1, 3}) {
    int32_t curve = 0, error = -1, list = 0, status = -1;
    ASSERT_EQ(ysccef(surface, &pieces, &curve, &error), 0);
    ASSERT_EQ(yscraf(&curve, &pieces, &list, &status), 0);
    int32_t* slots = reinterpret_cast<int32_t*>(kov::from_legacy(list));
    const int32_t kinds[2] = {2, 11}, settings[2] = {2, 0}, data_kinds[2] = {1, 3}, sizes[2] = {4, 4};
    for (int k = 0; k < pieces; ++k) ASSERT_EQ(yscceb(kinds, settings, data_kinds, sizes, &slots[k], &error), 0);
    int32_t descriptor[3] = {9, 9, 9}, found = -1;
    double gap = -1.0;
    EXPECT_EQ(woptsp(&curve, data, descriptor, &gap, &found, &status), 0) << pieces;
    EXPECT_EQ(status, 0) << pieces;
    EXPECT_EQ(found, 0) << pieces;
    EXPECT_EQ(gap, 0.0) << pieces;
    // All three words change from 9 to 0: the call clears the descriptor even when it has no list
    // to return, and there is no block to release.
    EXPECT_EQ(std::vector<int32_t>(descriptor, descriptor + 3), std::vector<int32_t>(3, 0)) << pieces;
    kov::geo::end_surface_curve(curve);
  }
  // An object that is none: the count is refused.
  int32_t none = 12345, descriptor[3] = {0, 0, 0}, found = -1, status = -1;
  double gap = 0.0;
  EXPECT_EQ(woptsp(&none, data, descriptor, &gap, &found, &status), 1);
  EXPECT_EQ(status, 27);
}

}  // namespace

namespace {

// The five points give a curve of four straight arcs. The records' positions go in as 0.0 and come
// back as the parameters of their points, 3.0 for point 3 and 5.0 for point 5.
TEST(ContourRefit, GivenPointsFittedWithTheRecordsParametersAndDeviations) {
  Model m;
  m.tolerance_set({1e-6, 1e-5, 100.0, 1e-10});
  // Five points along x, three columns; the records end at points 3 and 5.
  const double given[15] = {0, 1, 2, 3, 4, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
  std::vector<double> records = records_of({{0, 0, 0, 0, 3, 1, 0.0}, {0, 0, 0, 0, 5, 1, 0.0}});
  const int32_t option = 16 + 4, count = 2, none = 0, codes[2] = {3, 3};
  const double value = 1e-6, ends[6] = {};
  int32_t deviation[3] = {0, 0, 0}, result[3] = {0, 0, 0}, status = -1;
  // The address of the second code is passed, so one code stands before the place the callee
  // starts from. The call below does the same, and there the pointer lands on the code of the
  // joint.
  EXPECT_EQ(wonetc(&value, &option, given, &none, codes + 1, &none, records.data(), &count, ends, nullptr, &none,
                   nullptr, data, deviation, data, result, &status),
            0);
  EXPECT_EQ(status, 0);
  const double* header = data + result[1];
  int16_t words[2];
  std::memcpy(words, header, sizeof words);
  EXPECT_EQ(words[0], 4);
  EXPECT_EQ(words[1], 111);
  int32_t second_half = -1;
  std::memcpy(&second_half, reinterpret_cast<const unsigned char*>(header) + 4, 4);
  EXPECT_EQ(second_half, 0);
  std::vector<PointRecord> got(2);
  // The record table is input and output, so the positions are read back from the same words that
  // were passed in.
  std::memcpy(got.data(), records.data(), 64);
  EXPECT_DOUBLE_EQ(got[0].position, 3.0);
  EXPECT_DOUBLE_EQ(got[1].position, 5.0);
  // The fit passes through the points: every deviation stays at the
  // second tolerance.
  const double* dev = data + deviation[1] - 1;
  EXPECT_DOUBLE_EQ(dev[0], 1e-5);
  EXPECT_DOUBLE_EQ(dev[1], 1e-5);
  detes(&deviation[0]);
  detes(&result[0]);
}

// Without given points, the option here being 4 and not 16 + 4, the samples are taken from the
// contour curve itself, and the fit is then made through them.
TEST(ContourRefit, AContourCurveIsSampledByArcLengthAndRefitted) {
  Model m;
  m.tolerance_set({1e-6, 1e-5, 100.0, 1e-10});
  // Two straight arcs along x joined in line (code 2): one group, sampled
  // evenly by length; the record on the contour's end.
  const std::vector<double> curve = kov::fx::curve_record({Arc{{0, 1}, {0, 0}, {0, 0}}, Arc{{1, 1}, {0, 0}, {0, 0}}});
  std::vector<double> records = records_of({{0, 0, 0, 0, 0, 1, 3.0}});
  // The three codes are the start of the contour, its one joint and its end. The 2 in the middle
  // says that the arcs are in line, so both are sampled as one group with no fixed point at the
  // joint.
  const int32_t option = 4, count = 1, none = 0, one = 1, codes[3] = {3, 2, 3};
  // The record's marked position: (position, record 1, kind 1).
  double marks[2] = {3.0, 0.0};
  const int32_t mark_words[2] = {1, 1};
  std::memcpy(&marks[1], mark_words, sizeof mark_words);
  const double value = 1e-6, ends[6] = {};
  int32_t deviation[3] = {0, 0, 0}, result[3] = {0, 0, 0}, status = -1;
  EXPECT_EQ(wonetc(&value, &option, nullptr, &none, codes + 1, &none, records.data(), &count, ends, marks, &one,
                   curve.data(), data, deviation, data, result, &status),
            0);
  EXPECT_EQ(status, 0);
  const double* header = data + result[1];
  int16_t words[2];
  std::memcpy(words, header, sizeof words);
  EXPECT_EQ(words[1], 111);
  const int32_t arcs = words[0];
  // At least six points an arc of the contour: the straight fit has an arc
  // between each pair of samples, and runs from the start to the end.
  EXPECT_GE(arcs, 10);
  auto point = [&](int32_t arc, double t) {
    int32_t adr = 0;
    adrarc(header, &arc, &adr);
    const int32_t three = 3, zero = 0;
    std::vector<double> p(3);
    appor(header + adr - 1, &t, p.data(), &three, &zero);
    return p;
  };
  const std::vector<double> first = point(1, 0.0), last = point(arcs, 1.0), middle = point(arcs / 2, 1.0);
  EXPECT_NEAR(first[0], 0.0, 1e-12);
  EXPECT_NEAR(last[0], 2.0, 1e-12);
  // Evenly by length: the middle sample lies half way.
  if (arcs % 2 == 0) {
    EXPECT_NEAR(middle[0], 1.0, 1e-9);
  }
  std::vector<PointRecord> got(1);
  std::memcpy(got.data(), records.data(), 32);
  // The record ends the contour, so its position is the end of the last arc in the new curve's own
  // numbering. The 3.0 it came with belonged to the old curve of two arcs.
  EXPECT_DOUBLE_EQ(got[0].position, arcs + 1.0);
  const double* dev = data + deviation[1] - 1;
  EXPECT_DOUBLE_EQ(dev[0], 1e-5);
  detes(&deviation[0]);
  detes(&result[0]);
}

}  // namespace

namespace {

// The loop is y = t - t * t: it starts and ends at 0 and rises to 0.25, so it is 0.5 long. The dot
// has the same form at a scale of 1e-7 and is 5e-8 long, below the tolerance of 1e-6.
TEST(WorkingCurves, CurvesAreDuplicatedAndDegenerateOnesDroppedOnRequest) {
  Square s;
  const int32_t loop = s.line_curve(Arc{{0, 0, 0}, {0, 1, -1}, {0, 0, 0}}, 0.0);  // ends meet
  // A short loop: its ends meet and it is no longer than the tolerance.
  const int32_t dot = s.line_curve(Arc{{0, 1e-7, -1e-7}, {0, 0, 0}, {0, 0, 0}}, 0.0);
  struct Case {
    const char* name;
    std::vector<int32_t> inputs;
    int32_t mode, closed, kept, single;
  };
  // Mode 2 sets bit 1, which asks for the dropping. On an open contour it is enough that a curve's
  // ends meet; on a closed one the curve must also be no longer than the tolerance.
  const Case cases[] = {
      {"a lone curve is answered single", {s.ids[0]}, 2, 0, 1, 1},
      {"a curve whose ends meet is dropped", {s.ids[0], loop}, 2, 0, 1, 0},
      {"without bit 1 every curve is kept", {s.ids[0], loop}, 0, 0, 2, 0},
      // On a closed contour a curve whose ends meet is measured by its
      // identifier: the loop is longer than the tolerance, the dot is not.
      {"a closed contour keeps a loop longer than the tolerance", {s.ids[0], loop}, 2, 1, 2, 0},
      {"a closed contour drops a loop within the tolerance", {s.ids[0], dot}, 2, 1, 1, 0},
  };
  const double tolerance = 1e-6;
  for (const Case& c : cases) {
    const int32_t count = static_cast<int32_t>(c.inputs.size());
    // The count n goes in as the number of inputs and comes back as the number of curves kept. The
    // columns have room for four entries each, more than a case here needs.
    int32_t n = count, columns[5][4] = {}, dropped_count = -1, link_count = -1, single = -1, status = -1;
    int32_t descriptor[3] = {0, 0, 0};
    EXPECT_EQ(wolech(c.inputs.data(), &count, &c.closed, &c.mode, &tolerance, &n, columns[0], columns[1], columns[2],
                     columns[3], columns[4], &dropped_count, &link_count, reinterpret_cast<int32_t*>(dynar), descriptor,
                     &single, &status),
              0)
        << c.name;
    EXPECT_EQ(status, 0) << c.name;
    EXPECT_EQ(n, c.kept) << c.name;
    EXPECT_EQ(single, c.single) << c.name;
    // The working curves are new duplicates, never the inputs.
    for (int32_t k = 0; k < n; ++k) {
      // No case has more than two inputs, so comparing with the first and the last covers them
      // all. The third column holds the identifiers of the working curves.
      EXPECT_NE(columns[2][k], c.inputs[0]) << c.name;
      EXPECT_NE(columns[2][k], c.inputs.back()) << c.name;
      EXPECT_EQ(columns[1][k], 1) << c.name;
    }
  }
  EXPECT_TRUE(verify().empty());
}

// The wire is made by wocccv from two sides of the square that meet at (1, 0), so a single input
// has to give two working curves.
TEST(WorkingCurves, AWireIsCutIntoItsPieces) {
  Square s;
  const int32_t two = 2;
  int32_t wire = 0, status = -1;
  ASSERT_EQ(wocccv(s.ids.data(), &two, &wire, &status), 0);
  ASSERT_EQ(status, 0);
  const int32_t count = 1, closed = 0, mode = 3;
  const double tolerance = 1e-6;
  int32_t n = 2, columns[5][4] = {}, dropped_count = -1, link_count = -1, single = -1;
  int32_t descriptor[3] = {0, 0, 0};
  EXPECT_EQ(wolech(&wire, &count, &closed, &mode, &tolerance, &n, columns[0], columns[1], columns[2], columns[3],
                   columns[4], &dropped_count, &link_count, reinterpret_cast<int32_t*>(dynar), descriptor, &single,
                   &status),
            0);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(n, 2);
  // Single stays 0 although one entity was given: the answer depends on the wire's pieces and not
  // on the number of inputs.
  EXPECT_EQ(single, 0);
  EXPECT_EQ(link_count, 0);
  for (int32_t k = 0; k < 2; ++k) {
    int32_t element = 0, st = 0, type = 0, subtype = 0;
    ASSERT_EQ(giucnz(&columns[2][k], &element, &st), 0);
    lectyp(&element, &type, &subtype);
    // The pieces are elements of type 3 again and not the type 12 of the composite they came from.
    EXPECT_EQ(type, 3);
  }
  detes(&descriptor[0]);
  // An unknown entity is refused.
  const int32_t unknown = 987654;
  EXPECT_EQ(wolech(&unknown, &count, &closed, &mode, &tolerance, &n, columns[0], columns[1], columns[2], columns[3],
                   columns[4], &dropped_count, &link_count, reinterpret_cast<int32_t*>(dynar), descriptor, &single,
                   &status),
            1);
  EXPECT_EQ(status, 14);
  detes(&descriptor[0]);
  EXPECT_TRUE(verify().empty());
}

}  // namespace

namespace {

// No source edges exist here, so the identifiers go in as 0. The curves are built from the listed
// points on the listed surfaces, and the new elements come back in edges[0] and edges[2].
TEST(ContourNets, GivenPointsOnOneSurfaceAContourGiveOneCurveEach) {
  TwoEdges f;
  kov::geo::clear_surface_curve_log();
  // Seven given points (u, v, unused), the header's second word their count.
  std::vector<double> stream(1 + 3 * 7, 0.0);
  const int32_t header[2] = {0, 7};
  std::memcpy(stream.data(), header, sizeof header);
  // All points have v = 0.5, a height at which no curve end is expected, so the ends at v = 0 and
  // v = 1 below must come from the reference curve.
  for (int q = 0; q < 7; ++q) stream[1 + 3 * q] = 0.1 * q, stream[2 + 3 * q] = 0.5;
  const int32_t plane = f.m.id(f.plane);
  // The count of contours comes first, then three numbers for each contour beginning with the
  // identifier of its surface.
  const int32_t surfaces[7] = {2, plane, 4, 1, plane, 4, 1};
  // One contour point ends each contour: cumulative points 3 and 6.
  const std::vector<double> records = records_of({{0, plane, 1, 1, 3, 1, 2.0}, {0, plane, 1, 1, 6, 1, 3.0}});
  int32_t edges[4] = {0, 1, 0, 2};
  const int32_t option = 16 + 256, count = 2, K = 2, closing = 2, breaks[2] = {0, 0};
  const int32_t senses[2] = {0, 0}, signs[2] = {1, 1}, side_to_sense[2] = {2, 3};
  const double limits[2] = {2.0, 3.0};
  int32_t status = -1;
  EXPECT_EQ(woneta(&option, senses, stream.data(), surfaces, breaks, limits, records.data(), &count,
                   f.reference.data(), edges, &K, signs, &closing, side_to_sense, &status),
            0);
  EXPECT_EQ(status, 0);
  // The curves take 3 and 4 points as listed; no arc is raised to six points here as happens when
  // edges are sampled.
  EXPECT_EQ(kov::geo::surface_curve_log(), (std::vector<std::vector<int32_t>>{{3}, {4}}));
  // The ends recomputed on the reference curve: the first contour from its
  // start to the end of arc 1, the second from there to the end of arc 2.
  const Built one = built(edges[0]), two = built(edges[2]);
  EXPECT_NEAR(one.start[0], 0.0, 1e-12);
  EXPECT_NEAR(one.end[0], 1.0, 1e-12);
  EXPECT_NEAR(one.end[1], 0.0, 1e-12);
  EXPECT_NEAR(two.start[0], 1.0, 1e-12);
  EXPECT_NEAR(two.end[0], 1.0, 1e-12);
  EXPECT_NEAR(two.end[1], 1.0, 1e-12);
  // The second contour's inner points follow the first contour's last.
  EXPECT_EQ(two.arcs, 3);
  EXPECT_EQ(kov::geo::surface_curves_open(), 0);
  EXPECT_TRUE(verify().empty());
}

}  // namespace
