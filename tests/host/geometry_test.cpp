// The geometry stand-in on fixture models: definitions and the records they
// leave, the readers' addresses, evaluation of every element kind, the
// intersections and the matrix classes, with the failure answers on bad
// input.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "georecords.h"
#include "kov/lxsyscomd.h"
#include "kovcdbentity.h"
#include "kovfixtures.h"
#include "kovgeometry.h"

using kov::fx::Arc;
using kov::fx::FaceArc;
using kov::fx::Model;
using kov::fx::Patch;
using kov::fx::Rec;
using kov::fx::Son;
using kov::fx::verify;
using kov::fx::Vec3;

namespace {

constexpr double kPi = 3.141592653589793;
// A marker no expected result equals. Tests fill an output with it before a call that must fail,
// or one slot past the expected results, and then look for it unchanged; a plain zero could be
// mistaken for a computed coordinate.
constexpr double kUnset = -777.0;

// Addresses handed out by the readers count reals from 1 and are relative to `data` shifted by
// `decale[8]`. With a shift of 100, address 1 is `data[100]`; leaving the shift out would read
// another place whenever it is not zero.
const double* at_address(int32_t address) { return data + (decale[8] + address - 1); }

// The subtype is read and dropped. The type starts at 0, so a call that writes nothing gives 0 and
// not a leftover value.
int32_t type_of(int32_t element) {
  int32_t type = 0, subtype = 0;
  lectyp(&element, &type, &subtype);
  return type;
}

// A macro and not a function, so a failure is reported at the line of the test that uses it. The
// argument is parenthesised because callers pass expressions such as `ends + 3`, and do-while
// makes the three checks one statement after an `if`.
#define EXPECT_POINT(p, x, y, z)      \
  do {                                \
    EXPECT_NEAR((p)[0], (x), 1e-12);  \
    EXPECT_NEAR((p)[1], (y), 1e-12);  \
    EXPECT_NEAR((p)[2], (z), 1e-12);  \
  } while (0)

// GoogleTest builds a new fixture for each test, so the model and the status start afresh and no
// test depends on the elements another one made. The tests pass `status` to the calls themselves
// and reset it where an old value could hide a missing write.
class Geometry : public ::testing::Test {
 protected:
  // Runs while `m` still exists, since members are destroyed after TearDown. Comparing with an
  // empty list, rather than testing for emptiness, prints the messages of a damaged model when it
  // fails.
  void TearDown() override { EXPECT_EQ(verify(), std::vector<std::string>{}); }

  // A tilted plane: origin (1, 2, 3), u along y, v along z.
  int32_t tilted() { return m.plane({1, 2, 3}, {0, 1, 0}, {0, 0, 1}); }
  // Two arcs: a segment (0,0,0)-(1,0,0), then x = 1 + t, y = 2 t^2.
  std::vector<double> two_arcs() {
    // Coefficients are listed by rising power of t, and t starts again at 0 on the second arc. The
    // first arc at t = 1 and the second at t = 0 both give (1, 0, 0), so the curve is joined
    // there.
    return kov::fx::curve_record({Arc{{0, 1}, {0, 0}, {0, 0}}, Arc{{1, 1, 0}, {0, 0, 2}, {0, 0, 0}}});
  }
  // Two rows of three patches: flat unit squares at (i - 1, j - 1, 0),
  // except (2, 1): x = 1 + u, y = v, z = 2 u^2 + 4 u v (NU 3, NV 2).
  std::vector<double> grid() {
    // The power of u runs fastest in a coefficient list: 1, u, u^2, v, uv, u^2 v. So z has 2 at
    // u^2 and 4 at uv, and at u = 0.5, v = 0.25 it is 0.5 + 0.5 = 1. That height tells this patch
    // from its flat neighbours.
    const Patch curved{3, 2, {1, 1, 0, 0, 0, 0}, {0, 0, 0, 1, 0, 0}, {0, 0, 2, 0, 4, 0}};
    auto flat = [](double x, double y) { return kov::fx::flat_patch({x, y, 0}, {1, 0, 0}, {0, 1, 0}); };
    // Patches go row by row with the column running fastest, so the fourth in the list is (2, 1).
    // Moving `curved` in the list would change the patch the tests below address as row 2, column
    // 1.
    return kov::fx::patchwork_record(2, 3, {flat(0, 0), flat(0, 1), flat(0, 2), curved, flat(1, 1), flat(1, 2)});
  }

  Model m;
  int32_t status = -1;
};

// Checks type, temporary mark and record length for each way of making an element. Curves are made
// as a wire with a geometry under it, and both are checked; a point, a plane or a surface is its
// own geometry, which the table marks with geometry type 0.
TEST_F(Geometry, DefinitionsLeaveTheElementsAndRecordsTheKernelReads) {
  struct Case {
    const char* what;
    int32_t made, wire_type, geometry_type, main_words;
    bool temporary;
  };
  const int32_t plane = tilted(), zero = 0;
  // A line is given as its direction followed by a point on it, here the x axis through the
  // origin; the limits begin with the start and end parameters.
  const double frame[6] = {1, 0, 0, 0, 0, 0}, limits[3] = {0, 1, 0};
  int32_t second = 0;
  ASSERT_EQ(defln2(&zero, frame, limits, &zero, &second, &status), 0);
  // The elements are made while this list is built, from top to bottom, and stay in the model
  // together. A surface record takes 4 words, then 5 + 3 NU NV words a patch: 17 for a flat 2 by 2
  // patch and 23 for the 3 by 2 one, 112 in total.
  const std::vector<Case> cases = {
      {"point", m.point({1, 2, 3}), 1, 0, 3, false},
      {"temporary point", m.point({1, 2, 3}, true), 1, 0, 3, true},
      {"plane", m.plane({0, 0, 0}, {1, 0, 0}, {0, 1, 0}, 24), 4, 0, 9, false},
      {"temporary plane", m.plane({0, 0, 0}, {1, 0, 0}, {0, 1, 0}, 0, true), 4, 0, 9, true},
      {"line", m.line({1, 1, 1}, {0, 0, 1}, -2, 5), 2, 246, 6, false},
      {"temporary line", m.line({1, 1, 1}, {0, 0, 1}, -2, 5, true), 2, 246, 6, true},
      {"line by defln2", second, 2, 246, 6, false},
      {"circle", m.circle(plane, 1, 0, 2), 3, 248, 7, false},
      {"temporary conic", m.conic(plane, {0.6, 0, 0, 5, 0, 0, kPi}, true), 3, 248, 7, true},
      {"curve", m.curve(two_arcs(), kov::fx::range_record(1, 0, 2, 1)), 3, 247, 24, false},
      {"temporary curve", m.curve(two_arcs(), kov::fx::range_record(1, 0, 2, 1), true), 3, 247, 24, true},
      {"surface", m.surface(grid(), 11), 5, 0, 4 + 5 * 17 + 23, false},
      {"temporary surface", m.surface(grid(), 0, true), 5, 0, 4 + 5 * 17 + 23, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(type_of(c.made), c.wire_type);
    EXPECT_EQ(kov::is_true(leltem(&c.made)), c.temporary);
    // Geometry type 0 means there is no separate geometry to look up, so the checks below then run
    // on the element itself.
    const int32_t g = c.geometry_type ? m.geometry(c.made) : c.made;
    ASSERT_NE(g, 0);
    EXPECT_EQ(type_of(g), c.geometry_type ? c.geometry_type : c.wire_type);
    // The temporary mark has to be on the geometry as well as on the wire, or the two would
    // disagree about being temporary.
    EXPECT_EQ(kov::is_true(leltem(&g)), c.temporary);
    // Record kind 2 holds the main data: coordinates, frame, conic constants, arcs or patches.
    // Limits and ranges are in record 3, so they do not count in this length.
    int32_t address = 0, length = 0, kind = 2;
    ASSERT_EQ(adres1(&g, &kind, &address, &length), 0);
    EXPECT_EQ(length, c.main_words);
  }
  // The plane's subtype and the surface's code are kept; the records hold
  // what was given.
  auto made = [&](const std::string& what) {
    // Looks the element up by its label, so rows can be added or moved without touching the checks
    // below. An unknown label gives 0, which is no element.
    for (const Case& c : cases)
      if (what == c.what) return c.made;
    return 0;
  };
  const int32_t plane24 = made("plane"), surface11 = made("surface");
  int32_t type = 0, subtype = 0;
  lectyp(&plane24, &type, &subtype);
  EXPECT_EQ(subtype, 24);
  lectyp(&surface11, &type, &subtype);
  EXPECT_EQ(subtype, 11);
  EXPECT_EQ(m.record(made("point"), 2)[2], 3.0);
  // Record 3 of the line's geometry holds its limits, start first, so index 1 is the end parameter
  // 5.
  EXPECT_EQ(m.record(m.geometry(made("line")), 3)[1], 5.0);
  // A conic record is eccentricity, centre in the plane (two reals), size, axis angle and the two
  // limits. Index 3 is the size, which for a circle is the radius.
  EXPECT_EQ(m.record(m.geometry(made("circle")), 2)[3], 2.0);
  // The conic keeps its plane as its first son.
  int32_t son = 0;
  const int32_t one = 1, circle = m.geometry(made("circle"));
  EXPECT_EQ(lecpa2(&circle, &one, &son), 0);
  EXPECT_EQ(son, plane);
}

// A refused definition must return 1, give its status, leave the caller's element alone and add
// nothing to the table. Bad numbers answer 186, and a conic without a plane under it answers 27.
TEST_F(Geometry, BadDefinitionsAnswerFailureAndMakeNothing) {
  const int32_t plane = tilted(), line = m.line({0, 0, 0}, {1, 0, 0}, 0, 1), zero = 0, nine = 9;
  const double nan = std::nan("");
  const double good_point[3] = {1, 2, 3}, bad_point[3] = {1, nan, 3};
  const double null_line[6] = {0, 0, 0, 1, 1, 1}, x_line[6] = {1, 0, 0, 0, 0, 0}, limits[3] = {0, 1, 0};
  // A plane frame is stored a coordinate at a time: origin, first and second direction in x, then
  // the same in y and in z. Read that way the directions are (1, 2, 0) and (2, 4, 0), which span
  // no plane.
  const double flat[9] = {0, 1, 2, 0, 2, 4, 0, 0, 0};  // both directions along (1, 2, 0)
  const double circle[7] = {0, 0, 0, 1, 0, 0, 1}, no_radius[7] = {0, 0, 0, 0, 0, 0, 1};
  std::vector<double> curve = two_arcs();
  // A range names its start arc and parameter, then its end arc and parameter. `range` runs over
  // both arcs in full, while `beyond` ends on arc 3 of a curve that has two.
  const std::vector<double> range = kov::fx::range_record(1, 0, 2, 1), beyond = kov::fx::range_record(1, 0, 3, 1);
  std::vector<double> short_arc = curve;
  // Words count from 1, so word 2 is the header just after the curve's own. The total length
  // passed later stays right, so the fault can be found only by checking the arc's length against
  // its contents.
  kov::geo::write_word(short_arc.data(), 2, kov::geo::ArcHeader{5, 2, 2, 0});  // L should be 10
  std::vector<double> surface = grid();
  std::vector<double> wide = surface;
  // Word 5 is the first patch header, after the surface's four words.
  kov::geo::write_word(wide.data(), 5, kov::geo::PatchHeader{17, 2, 22, 0});  // NV above 21
  // The cut lengths claim one word less than the arrays hold. The data itself stays whole, so the
  // test reads no memory outside the vectors.
  const int32_t curve_len = static_cast<int32_t>(curve.size()), cut = curve_len - 1;
  const int32_t surface_len = static_cast<int32_t>(surface.size()), surface_cut = surface_len - 1;

  struct Case {
    const char* what;
    // Wraps definitions with different argument lists behind one call that takes the element and
    // the status, so a single loop can check them.
    std::function<int32_t(int32_t*, int32_t*)> define;
    int32_t status;
  };
  const std::vector<Case> cases = {
      {"point with a NaN", [&](int32_t* e, int32_t* s) { return defpt(&zero, bad_point, e, s); }, 186},
      {"null line direction", [&](int32_t* e, int32_t* s) { return defln(&zero, null_line, limits, &zero, e, s); },
       186},
      {"flat plane frame", [&](int32_t* e, int32_t* s) { return defpl(&zero, &zero, flat, e, s); }, 186},
      {"circle of radius 0", [&](int32_t* e, int32_t* s) { return defcan(&zero, no_radius, &plane, &zero, e, s); },
       186},
      {"conic on a line", [&](int32_t* e, int32_t* s) { return defcan(&zero, circle, &line, &zero, e, s); }, 27},
      {"conic on nothing", [&](int32_t* e, int32_t* s) { return dftcan(&zero, &zero, &zero, &nine, circle, e, s); },
       27},
      {"curve cut short",
       [&](int32_t* e, int32_t* s) { return defcrv(&zero, &cut, curve.data(), range.data(), &zero, e, s); }, 186},
      {"arc of a wrong length",
       [&](int32_t* e, int32_t* s) {
         return dftcrv(&zero, &zero, &zero, &curve_len, short_arc.data(), range.data(), e, s);
       },
       186},
      {"range beyond the arcs",
       [&](int32_t* e, int32_t* s) { return defcrv(&zero, &curve_len, curve.data(), beyond.data(), &zero, e, s); },
       186},
      {"surface cut short",
       [&](int32_t* e, int32_t* s) { return defsur(&zero, &surface_cut, surface.data(), e, s); }, 186},
      {"patch of 22 coefficients",
       [&](int32_t* e, int32_t* s) { return dftsur(&zero, &zero, &zero, &surface_len, wide.data(), e, s); }, 186},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Taken again for each case, so a definition that wrongly makes an element fails its own case
    // and not those after it.
    const std::size_t before = kov::cdb::table().size();
    // No definition hands out -5, so finding it afterwards shows that the element was not written.
    // The status is set to 0 for the same reason: an error there must come from this call.
    int32_t element = -5;
    status = 0;
    EXPECT_EQ(c.define(&element, &status), 1);
    EXPECT_EQ(status, c.status);
    EXPECT_EQ(element, -5);
    EXPECT_EQ(kov::cdb::table().size(), before);
  }
  // A workspace that refuses changes: 200, nothing made.
  m.answers().workspace_status = 2001;
  const std::size_t before = kov::cdb::table().size();
  int32_t element = -5;
  EXPECT_EQ(defpt(&zero, good_point, &element, &status), 1);
  EXPECT_EQ(status, 200);
  EXPECT_EQ(defln(&zero, x_line, limits, &zero, &element, &status), 1);
  EXPECT_EQ(status, 200);
  EXPECT_EQ(element, -5);
  EXPECT_EQ(kov::cdb::table().size(), before);
  // The same point that was refused above is accepted once the workspace answers 0 again, which
  // shows that the refusal left nothing behind that blocks later definitions.
  m.answers().workspace_status = 0;
  EXPECT_EQ(defpt(&zero, good_point, &element, &status), 0);
  EXPECT_EQ(status, 0);
}

TEST_F(Geometry, ReadersGiveDataRelativeAddressesOfTheRecords) {
  // Zero, positive and negative shifts: an address that ignored the shift would still pass with 0
  // and fail with the other two.
  for (int32_t offset : {0, 100, -50}) {
    SCOPED_TRACE(offset);
    m.data_offset(offset);
    const int32_t plane = tilted();
    const int32_t line = m.line({1, 1, 1}, {0, 0, 1}, -2, 5);
    const int32_t circle = m.circle(plane, 1, 0, 2, 0, kPi / 2);
    const int32_t curve = m.curve(two_arcs(), kov::fx::range_record(1, 0.25, 2, 0.5));
    const int32_t surface = m.surface(grid());
    const int32_t point = m.point({7, 8, 9});
    // `third` and `fourth` start at -1 because the curve reader is expected to write 0 in them;
    // starting at 0 would hide a missing write.
    int32_t word = 0, address = 0, limits = 0, length = 0, kind = 0, frame = 0, range = 0, third = -1, fourth = -1;
    int32_t nu = 0, nv = 0, geometry = 0;

    // The readers return 1 when they have an answer and 0 when they have none, the reverse of the
    // definitions and evaluations, which return 0 on success.
    ASSERT_EQ(adrpnt(&point, &word, &address), 1);
    EXPECT_EQ(word, 3);
    EXPECT_EQ(at_address(address)[2], 9.0);

    ASSERT_EQ(adrpln(&plane, &word, &address), 1);
    EXPECT_EQ(word, 9);
    EXPECT_EQ(at_address(address)[0], 1.0);  // origin x
    // Index 4 is the y of the first direction, because the frame is stored by coordinate: indices
    // 0 to 2 are x of origin, u and v, and 3 to 5 are y of the same.
    EXPECT_EQ(at_address(address)[4], 1.0);  // first direction y

    // A line is read through its wire or its geometry alike.
    for (int32_t e : {line, m.geometry(line)}) {
      ASSERT_EQ(adrlne(&e, &geometry, &frame, &limits, &length), 1);
      EXPECT_EQ(geometry, m.geometry(line));
      EXPECT_EQ(length, 6);
      // Indices 0 to 2 are the direction and 3 to 5 the point, so this is the direction's z and
      // the next line the point's z.
      EXPECT_EQ(at_address(frame)[2], 1.0);
      EXPECT_EQ(at_address(frame)[5], 1.0);
      EXPECT_EQ(at_address(limits)[0], -2.0);
      EXPECT_EQ(at_address(limits)[1], 5.0);
    }

    ASSERT_EQ(adrcan(&circle, &kind, &frame, &address, &length), 1);
    EXPECT_EQ(kind, 1);
    EXPECT_EQ(length, 7);
    EXPECT_EQ(at_address(address)[3], 2.0);
    int32_t plane_word = 0, plane_address = 0;
    adrpln(&plane, &plane_word, &plane_address);
    // The conic has no frame of its own: both readers must give the same address. The conic
    // therefore depends on the plane's record, and loses its frame when the plane is erased.
    EXPECT_EQ(frame, plane_address);  // the plane's own frame record

    ASSERT_EQ(adrcrb(&curve, &length, &address, &range, &third, &fourth), 1);
    EXPECT_EQ(length, 24);
    EXPECT_EQ(kov::geo::read_word<kov::geo::CurveHeader>(at_address(address), 1).arcs, 2);
    // The range begins on arc 1 at 0.25 and ends on arc 2 at 0.5; each parameter belongs to its
    // own arc and is not a length along the whole curve.
    const auto r = kov::geo::read_word<kov::geo::ArcRange>(at_address(range), 1);
    EXPECT_EQ(r.a, 1);
    EXPECT_EQ(r.b, 2);
    EXPECT_EQ(r.t1, 0.5);
    EXPECT_EQ(third, 0);
    EXPECT_EQ(fourth, 0);

    ASSERT_EQ(adrsur(&surface, &word, &address, &nu, &nv), 1);
    EXPECT_EQ(word, 4 + 5 * 17 + 23);
    // `nu` counts the rows of patches and `nv` the patches in a row, here 2 and 3. They are not
    // the coefficient counts NU and NV of a single patch.
    EXPECT_EQ(nu, 2);
    EXPECT_EQ(nv, 3);
    EXPECT_EQ(kov::geo::read_word<kov::geo::PatchHeader>(at_address(address), 5).length, 17);
  }
}

TEST_F(Geometry, ReadersAnswerZeroForOtherKindsAndWriteNothing) {
  const int32_t plane = tilted(), line = m.line({0, 0, 0}, {1, 0, 0}, 0, 1);
  const int32_t curve = m.curve(two_arcs(), kov::fx::range_record(1, 0, 2, 1));
  const int32_t point = m.point({0, 0, 0}), none = 999;
  // A circle whose plane was erased has no frame any more.
  const int32_t orphan = m.circle(m.plane({0, 0, 0}, {1, 0, 0}, {0, 1, 0}), 0, 0, 1);
  const int32_t circle = m.geometry(orphan), first = 1;
  int32_t plane_of = 0, st = 0;
  ASSERT_EQ(lecpa2(&circle, &first, &plane_of), 0);
  ASSERT_EQ(mbueff(&plane_of, &st), 0);
  // One set of outputs serves all the loops below. Since none of the calls may write, a single
  // check at the end covers them.
  int32_t a = -3, b = -3, c = -3, d = -3, e = -3;
  for (int32_t x : {line, curve, point, none}) EXPECT_EQ(adrpln(&x, &a, &b), 0);
  for (int32_t x : {plane, line, curve, none}) EXPECT_EQ(adrpnt(&x, &a, &b), 0);
  for (int32_t x : {plane, curve, point, none}) EXPECT_EQ(adrlne(&x, &a, &b, &c, &d), 0);
  // `orphan` is a circle, yet it is refused like the other kinds: without its plane the reader has
  // no frame address to give, and it must not give a stale one.
  for (int32_t x : {plane, line, curve, orphan, none}) EXPECT_EQ(adrcan(&x, &a, &b, &c, &d), 0);
  for (int32_t x : {plane, line, orphan, none}) EXPECT_EQ(adrcrb(&x, &a, &b, &c, &d, &e), 0);
  for (int32_t x : {plane, line, curve, none}) EXPECT_EQ(adrsur(&x, &a, &b, &c, &d), 0);
  for (int32_t v : {a, b, c, d, e}) EXPECT_EQ(v, -3);
}

// The size of the kind follows from the eccentricity: 0 gives 1 (circle), below 1 gives 2
// (ellipse), exactly 1 gives 3 (parabola), above 1 gives 4 (hyperbola). The sign is negative when
// the second limit is below the first, so 1.5 run from 1 to -1 gives -4.
TEST_F(Geometry, ConicKindsFollowTheShapeAndTheSenseOfTravel) {
  const int32_t plane = tilted();
  struct Case {
    double e, t1, t2;
    int32_t kind;
  };
  for (const Case& c : {Case{0, 0, 1, 1}, Case{0, 1, 0, -1}, Case{0.6, 0, 1, 2}, Case{1, -1, 1, 3},
                        Case{1.5, 1, -1, -4}}) {
    SCOPED_TRACE(c.e);
    const int32_t conic = m.conic(plane, {c.e, 0, 0, 2, 0, c.t1, c.t2});
    int32_t kind = 0, frame = 0, address = 0, length = 0;
    ASSERT_EQ(adrcan(&conic, &kind, &frame, &address, &length), 1);
    EXPECT_EQ(kind, c.kind);
  }
}

TEST_F(Geometry, PointsOfEveryKindOfElement) {
  const int32_t plane = tilted();
  const int32_t line = m.line({1, 1, 1}, {0, 0, 1}, -2, 5);
  const int32_t circle = m.circle(plane, 1, 0, 2);
  // Eccentricity 0.6 and size 5 make the other half axis 5 sqrt(1 - 0.36) = 4. The angle pi/2
  // turns the long axis from the plane's first direction to its second.
  const int32_t ellipse = m.conic(plane, {0.6, 0, 0, 5, kPi / 2, 0, kPi});
  const int32_t parabola = m.conic(plane, {1, 0, 0, 2, 0, -1, 1});
  // With eccentricity sqrt 2 both half axes equal the size 1, so the point at t is (cosh t, sinh
  // t) in the plane.
  const int32_t hyperbola = m.conic(plane, {std::sqrt(2.0), 0, 0, 1, 0, -1, 1});
  const int32_t curve = m.curve(two_arcs(), kov::fx::range_record(1, 0, 2, 1));
  const int32_t surface = m.surface(grid());
  const int32_t point_kind = 1;
  struct Case {
    const char* what;
    int32_t object;
    // The arc number for a curve, the row and column of the patch for a surface. Lines, conics and
    // planes have a single piece; the line is answered with 1 here and its geometry with 0.
    std::vector<int32_t> location;
    // One parameter a point on a curve, a (u, v) pair a point on a surface or plane.
    std::vector<double> parameters;
    std::vector<double> expected;  // three reals a point
  };
  const double ch = std::cosh(0.5), sh = std::sinh(0.5);
  // The tilted plane sends (a, b) to (1, 2 + a, 3 + b), which is how the conics' expected values
  // are written. On a flat patch (i, j) the point is (i - 1 + u, j - 1 + v, 0): patch (1, 3) at
  // (0.5, 0.25) gives (0.5, 2.25, 0).
  const std::vector<Case> cases = {
      {"line", line, {1}, {3.0}, {1, 1, 4}},
      {"line geometry, two parameters", m.geometry(line), {0}, {-2.0, 0.5}, {1, 1, -1, 1, 1, 1.5}},
      {"circle in the tilted plane", circle, {0}, {kPi / 2}, {1, 2 + 1, 3 + 2}},
      // Axis turned by pi/2: x' = 5 cos t, y' = 4 sin t becomes (-4 sin t, 5 cos t).
      {"ellipse", ellipse, {0}, {kPi / 2}, {1, 2 - 4, 3}},
      {"parabola", parabola, {0}, {0.5}, {1, 2 + 0.5, 3 + 1}},
      {"hyperbola", hyperbola, {0}, {0.5}, {1, 2 + ch, 3 + sh}},
      {"curve, arc 2", curve, {2}, {0.5}, {1.5, 0.5, 0}},
      {"curve, arc 1", m.geometry(curve), {1}, {0.25}, {0.25, 0, 0}},
      {"surface, patch (2, 1)", surface, {2, 1}, {0.5, 0.25}, {1.5, 0.25, 1.0}},
      {"surface, patch (1, 3), two points", surface, {1, 3}, {0.5, 0.25, 1, 1}, {0.5, 2.25, 0, 1, 3, 0}},
      {"surface, patch (2, 3)", surface, {2, 3}, {0.5, 0.5}, {1.5, 2.5, 0}},
      {"plane", plane, {1, 1}, {2, 3}, {1, 4, 6}},
      {"surface by its identifier", m.id(surface), {2, 1}, {0, 1}, {1, 1, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const int32_t n = static_cast<int32_t>(c.expected.size() / 3);
    // One real more than the answer needs, to catch a write past the last point.
    std::vector<double> out(c.expected.size() + 1, kUnset);
    status = -1;
    ASSERT_EQ(ypreva(&c.object, c.location.data(), &n, c.parameters.data(), &point_kind, out.data(), &status), 0);
    EXPECT_EQ(status, 0);
    for (std::size_t k = 0; k < c.expected.size(); ++k) EXPECT_NEAR(out[k], c.expected[k], 1e-12) << k;
    EXPECT_EQ(out.back(), kUnset);  // nothing beyond the points asked
  }
}

TEST_F(Geometry, CurvesOnASupportGiveTheirSupportParametersAndPoints) {
  const int32_t surface = m.surface(grid()), plane = tilted();
  // On patch (2, 1): u = t, v = 0.25.
  const auto on_patch = kov::fx::face_curve_record({FaceArc{2, 1, {0, 1}, {0.25, 0}}});
  const int32_t edge = m.face_curve(surface, on_patch, kov::fx::range_record(1, 0, 1, 1));
  // Here u = 2t and v = 1, and the range stops at t = 0.5. The end is therefore (u, v) = (1, 1),
  // the point (1, 3, 4), and not the arc's own end at t = 1.
  const int32_t on_plane = m.face_curve(plane, kov::fx::face_curve_record({FaceArc{1, 1, {0, 2}, {1, 0}}}),
                                        kov::fx::range_record(1, 0, 1, 0.5), true);
  const int32_t arc = 1, n = 1, support_kind = 33, point_kind = 1;
  const double t = 0.5;
  // Kind 33 gives the pair (u, v) and no third real, so the last slot must keep the marker.
  double uv[3] = {kUnset, kUnset, kUnset}, p[3];
  ASSERT_EQ(ypreva(&edge, &arc, &n, &t, &support_kind, uv, &status), 0);
  EXPECT_EQ(uv[0], 0.5);
  EXPECT_EQ(uv[1], 0.25);
  EXPECT_EQ(uv[2], kUnset);
  ASSERT_EQ(ypreva(&edge, &arc, &n, &t, &point_kind, p, &status), 0);
  EXPECT_POINT(p, 1.5, 0.25, 1.0);
  ASSERT_EQ(ypreva(&on_plane, &arc, &n, &t, &point_kind, p, &status), 0);
  EXPECT_POINT(p, 1, 2 + 1, 3 + 1);
  // End points over the range.
  double ends[6];
  ASSERT_EQ(tmnext(&edge, ends, &status), 0);
  EXPECT_POINT(ends, 1, 0.25, 0);
  // At t = 1 the curve is at u = 1, v = 0.25 of the curved patch: z = 2 + 4 x 0.25 = 3. A chord or
  // a flat patch would not give this height.
  EXPECT_POINT(ends + 3, 2, 0.25, 3);
  ASSERT_EQ(tmnext(&on_plane, ends, &status), 0);
  EXPECT_POINT(ends + 3, 1, 2 + 1, 3 + 1);
}

TEST_F(Geometry, ACurveOnASupportLiesOnTheSupportTheModelNames) {
  const int32_t surface = m.surface(grid()), plane = tilted();
  const auto record = kov::fx::face_curve_record({FaceArc{1, 1, {0, 1}, {0.5, 0}}});
  const auto range = kov::fx::range_record(1, 0, 1, 1);
  // A son is not a support: the curve names none and is not evaluated.
  const int32_t son_only = m.tree(249, 0, {Son{surface}}, {Rec{2, record}, Rec{3, range}});
  const int32_t edge = m.face_curve(plane, record, range);
  const int32_t arc = 1, n = 1, point_kind = 1;
  const double t = 1.0;
  double p[3] = {kUnset, kUnset, kUnset}, ends[6];
  EXPECT_EQ(ypreva(&son_only, &arc, &n, &t, &point_kind, p, &status), 1);
  EXPECT_EQ(status, 27);
  EXPECT_EQ(tmnext(&son_only, ends, &status), 1);
  EXPECT_EQ(status, 27);
  EXPECT_EQ(p[0], kUnset);
  // The support named, not the first son, decides the point.
  ASSERT_TRUE(kov::cdb::set_support(son_only, plane));
  ASSERT_EQ(ypreva(&son_only, &arc, &n, &t, &point_kind, p, &status), 0);
  // On the plane, u = 1 and v = 0.5 give (1, 3, 3.5). Had the surface, still the first son, been
  // used, the same parameters would give (1, 0.5, 0).
  EXPECT_POINT(p, 1, 2 + 1, 3 + 0.5);
  // Erasing the support leaves the curve without one: refused, nothing read
  // from a freed record.
  ASSERT_EQ(mbueff(&plane, &status), 0);
  // The successful call above filled `p`, so the marker has to be put back before checking that a
  // refusal writes nothing.
  p[0] = kUnset;
  EXPECT_EQ(ypreva(&edge, &arc, &n, &t, &point_kind, p, &status), 1);
  EXPECT_EQ(status, 27);
  EXPECT_EQ(p[0], kUnset);
}

TEST_F(Geometry, EvaluationRefusesWhatItCannotAnswerAndWritesNothing) {
  const int32_t line = m.line({1, 1, 1}, {0, 0, 1}, -2, 5);
  const int32_t curve = m.curve(two_arcs(), kov::fx::range_record(1, 0, 2, 1));
  const int32_t surface = m.surface(grid()), point = m.point({0, 0, 0});
  // The arc names row 3 of a surface with two rows. The curve can still be made; the missing patch
  // is found when a point is asked for.
  const int32_t edge = m.face_curve(surface, kov::fx::face_curve_record({FaceArc{3, 1, {0, 1}, {0, 0}}}),
                                    kov::fx::range_record(1, 0, 1, 1));
  const double nan = std::nan("");
  struct Case {
    const char* what;
    int32_t object;
    std::vector<int32_t> location;
    int32_t count, kind;
    std::vector<double> parameters;
    int32_t status;
  };
  // Status 3999 stands for a request that is not served, 186 for a bad count, location or
  // parameter, and 27 for an element that cannot answer. The huge count must be refused before a
  // parameter is read, since three reals a point pass the 32-bit range and the list holds a single
  // value.
  const std::vector<Case> cases = {
      {"second derivatives are not served", curve, {1}, 1, 3, {0.5}, 3999},
      {"first derivatives only one at a time", curve, {1}, 2, 2, {0.5, 0.6}, 3999},
      {"no point asked", curve, {1}, 0, 1, {0.5}, 186},
      {"a count beyond 32-bit indices", curve, {1}, 0x7fffffff, 1, {0.5}, 186},
      {"arc beyond the curve", curve, {3}, 1, 1, {0.5}, 186},
      {"arc 0", curve, {0}, 1, 1, {0.5}, 186},
      {"patch beyond the surface", surface, {3, 1}, 1, 1, {0.5, 0.5}, 186},
      {"column beyond the surface", surface, {1, 4}, 1, 1, {0.5, 0.5}, 186},
      {"patch column 0", surface, {1, 0}, 1, 1, {0.5, 0.5}, 186},
      {"second point a NaN", line, {0}, 2, 1, {0.5, nan}, 186},
      {"support parameters of a line", line, {0}, 1, 33, {0.5}, 27},
      {"support parameters of a surface", surface, {1, 1}, 1, 33, {0.5, 0.5}, 27},
      {"an arc on a patch the support lacks", edge, {1}, 1, 1, {0.5}, 186},
      {"a point element", point, {1}, 1, 1, {0.5}, 27},
      {"no element", 999, {1}, 1, 1, {0.5}, 27},
      {"an identifier never handed out", 900000, {1}, 1, 1, {0.5}, 27},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Room for two points. In the case whose second parameter is a NaN the first point must stay
    // unwritten too, so the parameters have to be checked before output starts.
    std::vector<double> out(6, kUnset);
    status = -1;
    EXPECT_EQ(ypreva(&c.object, c.location.data(), &c.count, c.parameters.data(), &c.kind, out.data(), &status), 1);
    EXPECT_EQ(status, c.status);
    for (double v : out) EXPECT_EQ(v, kUnset);
  }
}

TEST_F(Geometry, EvaluationGivesTheFirstDerivativeOfALine) {
  const int32_t line = m.line({1, 1, 1}, {0, 0, 1}, -2, 5);
  const int32_t arc = 1, one = 1, kind = 2;
  const double t = 0.5;
  std::vector<double> out(3, kUnset);
  status = -1;
  EXPECT_EQ(ypreva(&line, &arc, &one, &t, &kind, out.data(), &status), 0);
  EXPECT_EQ(status, 0);
  // The derivative of a line is its direction at any parameter. It is compared exactly because the
  // stored (0, 0, 1) needs no rounding.
  EXPECT_EQ(out, (std::vector<double>{0, 0, 1}));
}

TEST_F(Geometry, EndPointsOfCurvesOverTheirLimits) {
  const int32_t plane = tilted();
  struct Case {
    const char* what;
    int32_t curve;
    double expected[6];
  };
  // The circle's centre is (1, 0) in the plane and its radius 2, so it runs from (3, 0) to (1, 2),
  // then moved by the plane's origin. The partial curve starts a quarter along the segment and
  // ends at x = 1.5, y = 2 x 0.25 = 0.5 on the second arc.
  const std::vector<Case> cases = {
      {"line", m.line({1, 1, 1}, {0, 0, 1}, -2, 5), {1, 1, -1, 1, 1, 6}},
      {"quarter circle", m.circle(plane, 1, 0, 2, 0, kPi / 2), {1, 2 + 3, 3, 1, 2 + 1, 3 + 2}},
      {"curve over part of its arcs", m.curve(two_arcs(), kov::fx::range_record(1, 0.25, 2, 0.5)),
       {0.25, 0, 0, 1.5, 0.5, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    double ends[6];
    // The wire and the geometry under it must give the same ends, so callers may pass either.
    for (int32_t e : {c.curve, m.geometry(c.curve)}) {
      ASSERT_EQ(tmnext(&e, ends, &status), 0);
      for (int k = 0; k < 6; ++k) EXPECT_NEAR(ends[k], c.expected[k], 1e-12) << k;
    }
  }
}

TEST_F(Geometry, EndPointsRefuseNonCurvesAndDamagedRecords) {
  const int32_t plane = tilted(), none = 999;
  const int32_t curve = m.curve(two_arcs(), kov::fx::range_record(1, 0, 2, 1));
  // A second curve like the first, so that each carries one kind of damage and its refusal can be
  // traced to that damage.
  const int32_t bent = m.curve(two_arcs(), kov::fx::range_record(1, 0, 2, 1));
  // The kernel may rewrite records: a header claiming 5 arcs, a range
  // naming arc 3.
  int32_t g = m.geometry(curve), address = 0;
  std::vector<double> damaged = two_arcs();
  kov::geo::write_word(damaged.data(), 1, kov::geo::CurveHeader{5, 111, 0, 0});
  const int32_t len = static_cast<int32_t>(damaged.size()), two = 2, three = 3, zero = 0, rlen = 3;
  // The records are replaced after the curve was made, because a definition refuses inconsistent
  // ones. Record 2 holds the arcs; record 3, changed below on the other curve, holds the range.
  ASSERT_EQ(moddes(&g, &two, &len, damaged.data(), &zero, &address, &status), 0);
  g = m.geometry(bent);
  const auto beyond = kov::fx::range_record(1, 0, 3, 1);
  ASSERT_EQ(moddes(&g, &three, &rlen, beyond.data(), &zero, &address, &status), 0);
  struct Case {
    const char* what;
    int32_t curve, status;
  };
  for (const Case& c : {Case{"a plane", plane, 27}, Case{"no element", none, 27},
                        Case{"a header beyond the record", curve, 186}, Case{"a range beyond the arcs", bent, 186}}) {
    SCOPED_TRACE(c.what);
    // Filled again for each case, since both end points must stay unwritten even when only the
    // second one is at fault, as with the range ending on arc 3.
    double ends[6] = {kUnset, kUnset, kUnset, kUnset, kUnset, kUnset};
    EXPECT_EQ(tmnext(&c.curve, ends, &status), 1);
    EXPECT_EQ(status, c.status);
    for (double v : ends) EXPECT_EQ(v, kUnset);
  }
}

TEST_F(Geometry, PointOfAPlaneFrame) {
  const double frame[9] = {1, 1, 0, 2, 0, 0, 3, 0, 1};  // origin (1, 2, 3), u = x, v = z
  const double u = 2, v = -1, w = 0;
  const int32_t one = 1;
  double x = 0, y = 0, z = 0;
  // Origin + 2 u - v = (1 + 2, 2, 3 - 1) = (3, 2, 2). These small whole numbers are exact in
  // floating point, so no tolerance is needed.
  EXPECT_EQ(pnpln(frame, &u, &v, &one, &w, &x, &y, &z), 0);
  EXPECT_EQ(x, 3.0);
  EXPECT_EQ(y, 2.0);
  EXPECT_EQ(z, 2.0);
  const double nan = std::nan("");
  x = y = z = kUnset;
  EXPECT_EQ(pnpln(frame, &nan, &v, &one, &w, &x, &y, &z), 1);
  EXPECT_EQ(x, kUnset);
  EXPECT_EQ(z, kUnset);
}

// Frame from origin and two directions (by columns).
std::vector<double> frame(const Vec3& o, const Vec3& u, const Vec3& v) {
  // Written a coordinate at a time, the order the plane records use: f[0], f[1], f[2] are the x of
  // origin, u and v. Storing the three vectors one after another would give a different plane.
  std::vector<double> f(9);
  for (int k = 0; k < 3; ++k) {
    f[3 * k] = o[k];
    f[3 * k + 1] = u[k];
    f[3 * k + 2] = v[k];
  }
  return f;
}

// The result is a unit direction followed by a point, even when the frames' directions are not
// unit. Fixing the point as the foot of the perpendicular from the first plane's origin makes it
// unique, so it can be compared; it also makes the order of the two planes matter.
TEST_F(Geometry, PlanesMeetInALineThroughTheFootOfTheFirstOrigin) {
  struct Case {
    const char* what;
    std::vector<double> a, b;
    double line[6];
  };
  const std::vector<Case> cases = {
      // z = 1 and x = 2 meet along y through (2, 5, 1), the foot of (0, 5, 1).
      {"axis planes", frame({0, 5, 1}, {1, 0, 0}, {0, 1, 0}), frame({2, 0, 0}, {0, 1, 0}, {0, 0, 1}), {0, -1, 0, 2, 5, 1}},
      // z = 0 and the plane x = z through the origin, directions not unit.
      {"oblique", frame({3, 0, 0}, {2, 0, 0}, {0, 3, 0}), frame({0, 0, 0}, {1, 0, 1}, {0, 4, 0}), {0, 1, 0, 0, 0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    double line[6];
    ASSERT_EQ(xplpln(c.a.data(), c.b.data(), line, &status), 0);
    EXPECT_EQ(status, 0);
    // The direction may come either way.
    const double sign = line[0] * c.line[0] + line[1] * c.line[1] + line[2] * c.line[2] < 0 ? -1 : 1;
    for (int k = 0; k < 3; ++k) EXPECT_NEAR(sign * line[k], c.line[k], 1e-12) << k;
    for (int k = 3; k < 6; ++k) EXPECT_NEAR(line[k], c.line[k], 1e-12) << k;
  }
  // Parallel planes, and a frame whose directions span no plane.
  const auto z0 = frame({0, 0, 0}, {1, 0, 0}, {0, 1, 0}), z1 = frame({0, 0, 1}, {0, 2, 0}, {3, 0, 0});
  const auto flat = frame({0, 0, 0}, {1, 1, 0}, {2, 2, 0});
  double line[6] = {kUnset, kUnset, kUnset, kUnset, kUnset, kUnset};
  EXPECT_EQ(xplpln(z0.data(), z1.data(), line, &status), 1);
  EXPECT_EQ(status, 129);
  // A plane met with itself has no single line either, and gets the same 129 as two separate
  // parallel planes. A frame that spans no plane is bad input and gets 186.
  EXPECT_EQ(xplpln(z0.data(), z0.data(), line, &status), 1);
  EXPECT_EQ(status, 129);
  EXPECT_EQ(xplpln(flat.data(), z0.data(), line, &status), 1);
  EXPECT_EQ(status, 186);
  // The three refusals share this array, so one check shows that none of them wrote to it.
  for (double v : line) EXPECT_EQ(v, kUnset);
}

TEST_F(Geometry, LineMeetsPlane) {
  const auto tilted_frame = frame({0, 0, 2}, {1, 0, 0}, {0, 1, 1});  // the plane z - y = 2
  struct Case {
    const char* what;
    double line[6];
    int32_t result, status;
    double point[3];
  };
  // The line is endless both ways: from (5, 0, 0) with direction (0, 0, -4) the plane is reached
  // at parameter -0.5, at (5, 0, 2). A line lying in the plane has no single point and is answered
  // like a parallel one outside it.
  const std::vector<Case> cases = {
      {"along z", {0, 0, 1, 1, 1, 0}, 0, 0, {1, 1, 3}},
      {"not unit, backwards", {0, 0, -4, 5, 0, 0}, 0, 0, {5, 0, 2}},
      {"parallel", {1, 0, 0, 0, 0, 0}, 1, 129, {kUnset, kUnset, kUnset}},
      {"in the plane", {0, 1, 1, 0, 0, 2}, 1, 129, {kUnset, kUnset, kUnset}},
      {"null direction", {0, 0, 0, 1, 1, 1}, 1, 186, {kUnset, kUnset, kUnset}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    double p[3] = {kUnset, kUnset, kUnset};
    EXPECT_EQ(xlnpln(c.line, tilted_frame.data(), p, &status), c.result);
    EXPECT_EQ(status, c.status);
    // For refused cases the expected values are the markers, so this one comparison also checks
    // that the point was left alone.
    for (int k = 0; k < 3; ++k) EXPECT_NEAR(p[k], c.point[k], 1e-12) << k;
  }
  const auto flat = frame({0, 0, 0}, {1, 0, 0}, {0, 0, 0});
  const double up[6] = {0, 0, 1, 0, 0, 0};
  double p[3];
  EXPECT_EQ(xlnpln(up, flat.data(), p, &status), 1);
  EXPECT_EQ(status, 186);
}

// The placement class that the generators derive from tsttrf.
int placement_class(int32_t f1, int32_t f2, int32_t f3, int32_t f4) {
  // The order of the tests matters. The fourth flag wins over the others; then exactly one of the
  // first two decides between 4 and 3; when those two agree the third gives 2, and otherwise the
  // class is 0.
  const bool a = kov::is_true(f1), b = kov::is_true(f2), c = kov::is_true(f3), d = kov::is_true(f4);
  return d ? 1 : (a && !b) ? 4 : (b && !a) ? 3 : c ? 2 : 0;
}

TEST_F(Geometry, MatrixClasses) {
  struct Case {
    const char* what;
    // Nine reals of the linear part, then the three of the shift.
    double m[12];
    // The cube root of the determinant with its sign: a mirror with scale 2 has determinant -8 and
    // gives -2, stretching x alone by 2 gives cbrt 2, and a flattening gives 0. A scale of 1 does
    // not prove a rigid placement, as the shear shows.
    double scale;
    int klass;
    // `negative` follows the sign of the determinant. `similarity` is expected only for an even
    // scaling by a factor other than 1 or -1, so the plain mirror is neither rigid nor a
    // similarity here.
    bool rigid, singular, negative, similarity, identity;
  };
  const std::vector<Case> cases = {
      {"identity", {1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0}, 1, 1, true, false, false, false, true},
      {"translation", {1, 0, 0, 0, 1, 0, 0, 0, 1, 5, 0, 0}, 1, 4, true, false, false, false, false},
      {"quarter turn about z", {0, 1, 0, -1, 0, 0, 0, 0, 1, 0, 0, 0}, 1, 4, true, false, false, false, false},
      {"mirror in x", {-1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0}, -1, 3, false, false, true, false, false},
      {"scale 2", {2, 0, 0, 0, 2, 0, 0, 0, 2, 1, 1, 1}, 2, 2, false, false, false, true, false},
      {"mirror and scale 2", {-2, 0, 0, 0, 2, 0, 0, 0, 2, 0, 0, 0}, -2, 2, false, false, true, true, false},
      {"scale 2 along x only", {2, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0}, std::cbrt(2.0), 0, false, false, false, false,
       false},
      {"shear", {1, 0, 0, 1, 1, 0, 0, 0, 1, 0, 0, 0}, 1, 0, false, false, false, false, false},
      {"flattening", {1, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0}, 0, 0, false, true, false, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    double scale = kUnset;
    // Started at 7 so that a flag the call leaves unwritten does not pass for a false one in the
    // checks on the answers.
    int32_t f1 = 7, f2 = 7, f3 = 7, f4 = 7;
    ASSERT_EQ(tsttrf(c.m, &scale, &f1, &f2, &f3, &f4), 0);
    EXPECT_NEAR(scale, c.scale, 1e-12);
    EXPECT_EQ(placement_class(f1, f2, f3, f4), c.klass);
    int32_t a[5] = {7, 7, 7, 7, 7}, b[4] = {7, 7, 7, 7};
    ASSERT_EQ(typtr1(c.m, &a[0], &a[1], &a[2], &a[3], &a[4]), 0);
    ASSERT_EQ(typtr(c.m, &b[0], &b[1], &b[2], &b[3]), 0);
    // The order must be that of the arguments of `typtr1`, because the loop compares by position.
    const bool want[5] = {c.rigid, c.singular, c.negative, c.similarity, c.identity};
    for (int k = 0; k < 5; ++k) {
      EXPECT_EQ(a[k], want[k] ? kov::kTrue : kov::kFalse) << k;
      if (k < 4) {
        // `typtr` gives the first four answers of `typtr1` and leaves out the identity, so the two
        // must agree wherever both answer.
        EXPECT_EQ(b[k], a[k]) << k;
      }
    }
  }
  // A matrix with a NaN is refused outright.
  double bad[12] = {1, 0, 0, 0, 1, 0, 0, 0, 1, std::nan(""), 0, 0};
  double scale = kUnset;
  int32_t f[5] = {7, 7, 7, 7, 7};
  EXPECT_EQ(tsttrf(bad, &scale, &f[0], &f[1], &f[2], &f[3]), 1);
  EXPECT_EQ(typtr(bad, &f[0], &f[1], &f[2], &f[3]), 1);
  EXPECT_EQ(typtr1(bad, &f[0], &f[1], &f[2], &f[3], &f[4]), 1);
  EXPECT_EQ(scale, kUnset);
  // The three refused calls wrote to the same flags, so one pass shows that none of them changed a
  // value.
  for (int32_t v : f) EXPECT_EQ(v, 7);
}

}  // namespace
