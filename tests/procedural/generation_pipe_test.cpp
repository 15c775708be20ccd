// Exact generation of pipe nodes: the tube around a spine of one line or
// circle arc, its end faces, and the refusals that leave nothing behind.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "cdbtable.h"
#include "kovcdbentity.h"
#include "kovchecking.h"
#include "kovfixtures.h"
#include "kovgeneration.h"
#include "kovgeometry.h"
#include "kovlxsystem.h"
#include "kovsolidtree.h"
#include "kovtopology.h"
#include "poolcount.h"
#include "volume_record_view.h"
#define KOV_TRACEHOOK_READER
#include "tracehook.h"

using kov::test::traced;

namespace {

constexpr double kIdentity[12] = {1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0};
constexpr double kPi = 3.141592653589793;
const int32_t kDescriptor[4] = {101, 4, 0, 1};

using kov::test::group_sizes;
std::vector<float> box(const double* r) { return kov::test::volume_box(r); }

class Pipe : public ::testing::Test {
 protected:
  void SetUp() override {
    kov::test::traces().clear();
    model.tolerance_set({1e-6, 1e-6, 1e6, 1e-12, 1e-9});
    ground = model.plane({0, 0, 0}, {1, 0, 0}, {0, 1, 0});
  }
  void TearDown() override { EXPECT_EQ(kov::fx::verify(), std::vector<std::string>{}); }

  int32_t elements() const { return static_cast<int32_t>(kov::cdb::table().size()); }

  // A pipe node of radius r around the spine curves (one contour).
  int32_t node(const std::vector<int32_t>& spine, double r, bool = false) {
    std::vector<double> rec(6, 0.0);
    rec[3] = r;
    kov::store<int16_t>(rec.data(), 4 * 8, 1);
    kov::store<int16_t>(rec.data(), 4 * 8 + 2, static_cast<int16_t>(spine.size()));
    const int32_t n = model.element(255, 8, {{14, rec}});
    for (int32_t c : spine) {
      const int32_t one = 1, code = 0;
      int32_t first = 0, count = 0, st = 0;
      ajopar(&n, &one, &code, &c, &first, &count, &st);
    }
    return n;
  }
  int32_t create(int32_t n, int32_t* status, const double* placement = kIdentity) {
    int32_t result = -1, auxiliary = -1;
    prxcre(&n, placement, prmvis, &result, &auxiliary, kDescriptor, status);
    return result;
  }

  kov::fx::Model model;
  int32_t ground = 0;
};

// A pipe along a line is two half cylinders and two disc ends; along an
// arc two torus faces and two ends; around a closed circle the four faces
// of a torus and no end. Each is a closed volume whose box is the tube's.
TEST_F(Pipe, SpinesGiveTheirTubeAndEndFaces) {
  const double mirror[12] = {1, 0, 0, 0, 1, 0, 0, 0, -1, 0, 0, 0};
  const struct {
    const char* what;
    int32_t spine;
    bool closed;
    const double* placement;
    std::vector<int32_t> groups;
    std::vector<float> box;
  } cases[] = {
      {"line", model.line({0, 0, 0}, {1, 0, 0}, 0.0, 5.0), false, kIdentity, {1, 1, 2}, {0, 5, -1, 1, -1, 1}},
      {"half circle", model.circle(ground, 0, 0, 5, 0, kPi), false, kIdentity, {1, 1, 2}, {-6, 6, 0, 6, -1, 1}},
      {"half circle under a mirror", model.circle(ground, 0, 0, 5, 0, kPi), false, mirror, {1, 1, 2},
       {-6, 6, 0, 6, -1, 1}},
      {"closed circle", model.circle(ground, 0, 0, 5), true, kIdentity, {4}, {-6, 6, -6, 6, -1, 1}},
  };
  for (const auto& c : cases) {
    const int32_t n = node({c.spine}, 1.0, c.closed);
    int32_t status = -1;
    const int32_t volume = create(n, &status, c.placement);
    ASSERT_EQ(status, 0) << c.what;
    const double* r = model.record(volume, 2);
    EXPECT_EQ(group_sizes(r), c.groups) << c.what;
    int32_t faces = 0;
    lecnpa(&volume, &faces);
    std::vector<int32_t> list(static_cast<std::size_t>(faces));
    lectp1(&volume, &faces, list.data());
    for (int32_t f : list) {
      int32_t edges = 0;
      lecnpa(&f, &edges);
      // The tube faces are bounded by four curves, the ends by two halves.
      EXPECT_TRUE(edges == 4 || edges == 2) << c.what;
    }
    // The sampled box may lie a little inside a curved face's true one.
    const std::vector<float> b = box(r);
    for (int i = 0; i < 6; ++i) EXPECT_NEAR(b[i], c.box[i], 0.05) << c.what << " box " << i;
    int32_t answer = -1, st = 0;
    const int32_t check = 1;
    vorvol(&check, &volume, &answer, &st);
    EXPECT_EQ(answer, 0) << c.what;
  }
}

// The whole road: the pipe node's polyhedral solid through the driver.
TEST_F(Pipe, DriverDefinesTheSolidOfAPipeNode) {
  const int32_t n = node({model.line({1, 2, 3}, {0, 0, 1}, 0.0, 4.0)}, 0.5, false);
  const int32_t option = -1;
  int32_t solid = 0, status = -1;
  ASSERT_EQ(sogenr(&n, prxcre, &option, &solid, &status), 0) << status;
  EXPECT_EQ(status, 0);
  int32_t type = 0, subtype = 0;
  lectyp(&solid, &type, &subtype);
  EXPECT_EQ(type, 17);
}

// The mass properties of pipes through the driver: the exact integration
// over their tubes and end discs gives pi r^2 times the spine's length,
// along a line and along a quarter circle.
TEST_F(Pipe, MassPropertiesOfAPipeAreItsClosedForm) {
  const struct {
    const char* what;
    int32_t spine;
    double length;
  } cases[] = {
      {"line", model.line({1, 2, 3}, {0, 0, 1}, 0.0, 4.0), 4.0},
      {"quarter circle", model.circle(ground, 0, 0, 3, 0, kPi / 2), 3 * kPi / 2},
  };
  for (const auto& c : cases) {
    const double r = 0.5;
    const int32_t n = node({c.spine}, r);
    const int32_t option = -1;
    int32_t solid = 0, status = -1;
    ASSERT_EQ(sogenr(&n, prxcre, &option, &solid, &status), 0) << c.what << " " << status;
    const int32_t context = 0, id = model.id(solid);
    const double value = 1.0;
    ASSERT_EQ(gsdifv(&context, &id, &value, &status), 0) << c.what << " " << status << kov::test::trace_dump();
    EXPECT_EQ(status, 0) << c.what;
    const double* m = model.record(solid, 13);
    ASSERT_NE(m, nullptr) << c.what;
    const double volume = kPi * r * r * c.length;
    EXPECT_NEAR(m[1], volume, 1e-9 * volume) << c.what;
  }
  // The line's tube is centred half-way along it.
  const int32_t n = node({model.line({1, 2, 3}, {0, 0, 1}, 0.0, 4.0)}, 0.5);
  const int32_t option = -1;
  int32_t solid = 0, status = -1;
  ASSERT_EQ(sogenr(&n, prxcre, &option, &solid, &status), 0) << status;
  const int32_t context = 0, id = model.id(solid);
  const double value = 1.0;
  ASSERT_EQ(gsdifv(&context, &id, &value, &status), 0) << status;
  const double* m = model.record(solid, 13);
  ASSERT_NE(m, nullptr);
  EXPECT_NEAR(m[2], 1.0, 1e-9);
  EXPECT_NEAR(m[3], 2.0, 1e-9);
  EXPECT_NEAR(m[4], 5.0, 1e-9);
}

// Refused pipes leave no element and no work table behind.
TEST_F(Pipe, RefusedPipesLeaveNothing) {
  const struct {
    const char* what;
    int32_t spine;
    double radius;
    int32_t status, diagnostic;
  } cases[] = {
      // The tube would cross the arc's axis: no torus (prspip), the arc's
      // builder reports step 4, the pipe step 11.
      {"radius of the arc", model.circle(ground, 0, 0, 1, 0, kPi), 1.5, 27, 27 + 11000},
      // A null radius: no pipe data.
      {"null radius", model.line({0, 0, 0}, {1, 0, 0}, 0.0, 1.0), 0.0, 186, 186 + 5000},
  };
  for (const auto& c : cases) {
    const int32_t n = node({c.spine}, c.radius, false);
    kov::test::traces().clear();
    const int32_t before = elements(), tables = kov::test::pool_blocks(1);
    const int32_t id = model.id(n), one = 1;
    int32_t result = -1, status = 0;
    prxpip(&id, kDescriptor, kIdentity, &one, &result, &status);
    EXPECT_EQ(status, c.status) << c.what;
    EXPECT_EQ(result, 0) << c.what;
    EXPECT_TRUE(traced(c.diagnostic, "PRXPIP; ")) << c.what;
    EXPECT_EQ(elements(), before) << c.what;
    EXPECT_EQ(kov::test::pool_blocks(1), tables) << c.what;
  }
  // A spine whose chain runs against its curves: the chain check turns the
  // decoded chain over, then the corner between them, where no tube meets
  // the next, is refused (step 14); nothing is left and the spine's curves
  // run as they did.
  const int32_t a = model.line({0, 0, 0}, {1, 0, 0}, 0.0, 2.0);
  const int32_t b = model.line({2, 0, 0}, {0, 1, 0}, 0.0, 2.0);
  const int32_t n = node({b, a}, 0.5, false);
  kov::test::traces().clear();
  const int32_t before = elements(), id = model.id(n), one = 1;
  int32_t result = -1, status = 0;
  prxpip(&id, kDescriptor, kIdentity, &one, &result, &status);
  EXPECT_EQ(status, 186);
  EXPECT_TRUE(traced(186 + 14000, "PRXPIP; ")) << kov::test::trace_dump();
  EXPECT_EQ(elements(), before);
  double ea[6], eb[6];
  int32_t st = 0;
  ASSERT_EQ(tmnext(&a, ea, &st), 0);
  ASSERT_EQ(tmnext(&b, eb, &st), 0);
  EXPECT_EQ(std::vector<double>(ea, ea + 6), std::vector<double>({0, 0, 0, 2, 0, 0}));
  EXPECT_EQ(std::vector<double>(eb, eb + 6), std::vector<double>({2, 0, 0, 2, 2, 0}));
}

// The faces of one spine element: the cylinder's edges are its end arcs
// (start, then end) and its lines; a negative kept surface is refused.
TEST_F(Pipe, FacesAroundOneSpineElement) {
  const int32_t line = model.line({0, 0, 0}, {0, 0, 1}, 0.0, 3.0), one = 1;
  const int32_t id = model.id(line);
  // The pipe data of that one line: no direction of angle 0 given.
  const double r = 1.0, px[8] = {1, 0, 1, 0, static_cast<double>(id), 0, 0, 0};
  int32_t edges[6] = {}, ne = 0, faces[2] = {}, nf = 0, status = -1, none = 0;
  ASSERT_EQ(prfpdr(&none, kIdentity, &one, &id, &r, px, edges, &ne, faces, &nf, &status), 0);
  ASSERT_EQ(ne, 6);
  EXPECT_EQ(nf, 2);
  for (int32_t e = 0; e < 4; ++e) {
    double ends[6] = {};
    int32_t element = 0, st = 0;
    giucnz(&edges[e], &element, &st);
    ASSERT_EQ(tmnext(&element, ends, &st), 0);
    EXPECT_NEAR(ends[2], e < 2 ? 0.0 : 3.0, 1e-12) << e;
    EXPECT_NEAR(std::hypot(ends[0], ends[1]), 1.0, 1e-12) << e;
  }
  int32_t st = 0;
  prxeff(faces, &nf, &st);
  const int32_t negative = -4, before = elements();
  EXPECT_EQ(prfpdr(&negative, kIdentity, &one, &id, &r, px, edges, &ne, faces, &nf, &status), 1);
  EXPECT_EQ(status, 12);
  EXPECT_EQ(elements(), before);
  const int32_t arc = model.circle(ground, 0, 0, 4, 0, kPi), arc_id = model.id(arc), side = 1;
  int32_t curves[8] = {}, tube[4] = {};
  const int32_t with_arc = elements();
  EXPECT_EQ(prfpic(&negative, &side, kIdentity, &one, &arc_id, &r, px, curves, &ne, tube, &nf, &status), 1);
  EXPECT_EQ(status, 2);
  EXPECT_EQ(elements(), with_arc);
}

}  // namespace

namespace {

// A spine of several elements: each element gives its tube faces, the end
// circles where two elements meet are one (the neighbouring faces share
// them), and the open ends get their two end faces: one closed volume.
TEST_F(Pipe, SpineOfSeveralElements) {
  const struct {
    const char* what;
    std::vector<int32_t> spine;
    std::vector<int32_t> groups;
    std::vector<float> box;
  } cases[] = {
      {"two lines", {model.line({0, 0, 0}, {1, 0, 0}, 0.0, 2.0), model.line({2, 0, 0}, {1, 0, 0}, 0.0, 3.0)},
       {1, 1, 4},
       {0, 5, -1, 1, -1, 1}},
      // Listed the other way round, each walked against its direction: the
      // chain check turns them over first.
      {"two lines walked against their direction",
       {model.line({2, 0, 0}, {1, 0, 0}, 0.0, 3.0), model.line({0, 0, 0}, {1, 0, 0}, 0.0, 2.0)},
       {1, 1, 4},
       {0, 5, -1, 1, -1, 1}},
      {"three lines",
       {model.line({0, 0, 0}, {0, 0, 1}, 0.0, 1.0), model.line({0, 0, 1}, {0, 0, 1}, 0.0, 1.0),
        model.line({0, 0, 2}, {0, 0, 1}, 0.0, 2.0)},
       {1, 1, 6},
       {-1, 1, -1, 1, 0, 4}},
      {"two arcs of one circle", {model.circle(ground, 0, 0, 5, 0, kPi / 2), model.circle(ground, 0, 0, 5, kPi / 2, kPi)},
       {1, 1, 4},
       {-6, 6, 0, 6, -1, 1}},
      // A line, then the quarter circle it runs into: two half cylinders
      // and two torus faces, the circle between them shared.
      {"line then tangent arc", {model.line({5, -3, 0}, {0, 1, 0}, 0.0, 3.0), model.circle(ground, 0, 0, 5, 0, kPi / 2)},
       {1, 1, 4},
       {0, 6, -3, 6, -1, 1}},
      // The same the other way round: the arc, then the line leaving it.
      {"tangent arc then line", {model.circle(ground, 0, 0, 5, 0, kPi / 2), model.line({0, 5, 0}, {-1, 0, 0}, 0.0, 3.0)},
       {1, 1, 4},
       {-3, 6, 0, 6, -1, 1}},
      // A line between two arcs turning the same way, lines running on.
      {"arc, two lines, arc",
       {model.circle(ground, 0, 0, 5, -kPi / 2, 0), model.line({5, 0, 0}, {0, 1, 0}, 0.0, 1.0),
        model.line({5, 1, 0}, {0, 1, 0}, 0.0, 1.0), model.circle(ground, 0, 2, 5, 0, kPi / 2)},
       {1, 1, 8},
       {0, 6, -6, 8, -1, 1}},
      // A line between two arcs turning opposite ways: the tubes' circles
      // are cut where the first arc's are, carried along the line into the
      // second arc, whose tube starts there.
      {"arc, line, arc turning back",
       {model.circle(ground, 0, 0, 5, -kPi / 2, 0), model.line({5, 0, 0}, {0, 1, 0}, 0.0, 1.0),
        model.circle(model.plane({0, 0, 0}, {1, 0, 0}, {0, -1, 0}), 10, -1, 5, kPi, 1.5 * kPi)},
       {1, 1, 6},
       {0, 10, -6, 7, -1, 1}},
  };
  for (const auto& c : cases) {
    const int32_t n = node(c.spine, 1.0, false);
    int32_t status = -1;
    const int32_t volume = create(n, &status);
    ASSERT_EQ(status, 0) << c.what;
    const double* r = model.record(volume, 2);
    EXPECT_EQ(group_sizes(r), c.groups) << c.what;
    const std::vector<float> b = box(r);
    for (int i = 0; i < 6; ++i) EXPECT_NEAR(b[i], c.box[i], 0.05) << c.what << " box " << i;
    int32_t answer = -1, st = 0;
    const int32_t check = 1;
    vorvol(&check, &volume, &answer, &st);
    EXPECT_EQ(answer, 0) << c.what;
  }
}

}  // namespace
namespace {

// The cylinder around the line takes its angle 0 from the placed arc, and
// an arc after the line starts its tube there, so the circles they share
// are one under a mirror or a turn as well.
TEST_F(Pipe, LineAndTangentArcUnderPlacements) {
  const double mirror[12] = {1, 0, 0, 0, 1, 0, 0, 0, -1, 0, 0, 0};
  const double turn[12] = {0, 1, 0, -1, 0, 0, 0, 0, 1, 1, 2, 3};
  const int32_t flipped = model.plane({0, 0, 0}, {1, 0, 0}, {0, -1, 0});
  for (const double* p : {mirror, turn})
    for (bool back : {false, true}) {
      // The line into its arc, or an arc, the line and an arc turning back.
      const int32_t n =
          back ? node({model.circle(ground, 0, 0, 5, -kPi / 2, 0), model.line({5, 0, 0}, {0, 1, 0}, 0.0, 1.0),
                       model.circle(flipped, 10, -1, 5, kPi, 1.5 * kPi)},
                      1.0, false)
               : node({model.line({5, -3, 0}, {0, 1, 0}, 0.0, 3.0), model.circle(ground, 0, 0, 5, 0, kPi / 2)}, 1.0, false);
      int32_t status = -1;
      const int32_t volume = create(n, &status, p);
      ASSERT_EQ(status, 0);
      EXPECT_EQ(group_sizes(model.record(volume, 2)), (std::vector<int32_t>{1, 1, back ? 6 : 4}));
      int32_t answer = -1, st = 0;
      const int32_t check = 1;
      vorvol(&check, &volume, &answer, &st);
      EXPECT_EQ(answer, 0);
    }
}

}  // namespace
