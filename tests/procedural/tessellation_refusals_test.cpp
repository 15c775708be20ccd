// Numbers the triangle-table interface refuses before any work: sags and
// steps that are no number or negative (0 and fine ones are raised to the
// model's tolerance), negative counts, listed identifiers that name
// nothing and faces of another element; points that are no number; and
// the work bound of a face whose grid would be too fine.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "kov/gmacer.h"
#include "kov/lxsyscomd.h"
#include "kovfixtures.h"
#include "kovtessellation.h"
#include "poolcount.h"
#include "tess_fixture.h"
#include "tess_solids.h"
#include "tess_tables.h"
#include "tess_traces.h"

namespace {

using kov::test::Tables;
namespace gm = kov::gm;

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

class Refusals : public kov::test::SolidMesherTest {
 protected:
  // gcwtrr on `id` with these numbers; the tables land in `t`.
  int32_t trr(int32_t id, int32_t n, const int32_t* list, double sag, double step, Tables* t, int32_t* status) {
    const int32_t context = 0;
    return gcwtrr(&context, &id, &n, list, &sag, &step, utili1, &t->ph, &t->po, &t->pc, utili2, &t->nh, &t->no,
                  &t->nc, reinterpret_cast<int32_t*>(utili3), &t->th, &t->to, &t->tc,
                  reinterpret_cast<int32_t*>(utili4), &t->ch, &t->co, &t->cc, reinterpret_cast<int32_t*>(utili5),
                  &t->rh, &t->ro, &t->rc, status);
  }
  static void expect_no_tables(const Tables& t, const std::string& what) {
    for (int32_t h : {t.ph, t.nh, t.th, t.ch, t.rh}) EXPECT_EQ(h, 0) << what;
    for (int32_t c : {t.pc, t.nc, t.tc, t.cc, t.rc}) EXPECT_EQ(c, 0) << what;
  }
};

TEST_F(Refusals, SagsAndStepsThatAreNoNumberOrNegativeAreRefusedBeforeAnyWork) {
  const kov::fx::Solid c = kov::fx::meshing_cylinder(m, 1.0, 2.0, 21);
  const int32_t id = m.id(c.volume);
  struct Case {
    double sag, step;
  };
  const Case cases[] = {{kNaN, 10.0}, {kInf, 10.0},  {-kInf, 10.0}, {-0.01, 10.0},
                        {0.01, kNaN}, {0.01, kInf}, {0.01, -1.0}};
  const int before = kov::test::pool_blocks(1);
  for (const Case& k : cases) {
    const std::string what = std::to_string(k.sag) + " " + std::to_string(k.step);
    kov::test::tess_traces().clear();
    Tables t;
    t.ph = t.pc = -7;  // the caller's words are cleared on a refusal too
    int32_t status = 0;
    EXPECT_EQ(trr(id, 0, &id, k.sag, k.step, &t, &status), 1) << what;
    EXPECT_EQ(status, 4775) << what;
    expect_no_tables(t, what);
    // gmacer names the routine below that refused and holds both numbers.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(gm::bytes()), 8), "GCWTRS  ") << what;
    ASSERT_EQ(gm::get(gm::kRealCount), 2) << what;
    EXPECT_TRUE(gm::real(1) == k.sag || (std::isnan(k.sag) && std::isnan(gm::real(1)))) << what;
    EXPECT_TRUE(gm::real(2) == k.step || (std::isnan(k.step) && std::isnan(gm::real(2)))) << what;
    EXPECT_TRUE(kov::test::tess_traced(4775 + 3000, "GCWTRS  ")) << what;
    // Nothing below the interface ran.
    for (const auto& [code, text] : kov::test::tess_traces())
      EXPECT_TRUE(text.find("GCWTR") != std::string::npos) << what << ": " << text;
  }
  EXPECT_EQ(kov::test::pool_blocks(1), before);
  // The same solid meshes with numbers in range.
  Tables t;
  int32_t status = 0;
  EXPECT_EQ(trr(id, 0, &id, 0.05, 10.0, &t, &status), 0) << status;
  EXPECT_GT(t.tc, 0);
  EXPECT_TRUE(kov::fx::verify().empty());
}

TEST_F(Refusals, GcwtriRefusesTheSameNumbersWithItsOwnStep) {
  const kov::fx::Solid c = kov::fx::meshing_cylinder(m, 1.0, 2.0, 21);
  const int32_t id = m.id(c.volume), context = 0;
  for (const double sag : {kNaN, -1.0}) {
    kov::test::tess_traces().clear();
    const double step = 10.0;
    Tables t;
    int32_t status = 0;
    EXPECT_EQ(gcwtri(&context, &id, &sag, &step, utili1, &t.ph, &t.po, &t.pc, utili2, &t.nh, &t.no, &t.nc,
                     reinterpret_cast<int32_t*>(utili3), &t.th, &t.to, &t.tc, &status),
              1);
    EXPECT_EQ(status, 4775);
    EXPECT_TRUE(kov::test::tess_traced(4775 + 15000, "GCWTRI  ")) << sag;
    expect_no_tables(t, std::to_string(sag));
  }
  EXPECT_TRUE(kov::fx::verify().empty());
}

TEST_F(Refusals, ASagOfZeroOrFinerThanTheToleranceIsRaisedToIt) {
  // The model's length tolerance is 1e-6: a sag of 0 or below it meshes as
  // that tolerance does, and a step of 0 or below ten times it as that.
  const kov::fx::Solid cube = m.cube();
  kov::fx::plane_parameter_curves(m, cube);
  const int32_t id = m.id(cube.volume);
  auto mesh = [&](double sag, double step, Tables* t) {
    int32_t status = 0;
    trr(id, 0, &id, sag, step, t, &status);
    return status;
  };
  Tables at_tolerance;
  ASSERT_EQ(mesh(1e-6, 10.0, &at_tolerance), 0);
  ASSERT_GT(at_tolerance.tc, 0);
  for (const double sag : {0.0, -0.0, 1e-9}) {
    Tables t;
    ASSERT_EQ(mesh(sag, 10.0, &t), 0) << sag;
    ASSERT_EQ(t.tc, at_tolerance.tc) << sag;
    ASSERT_EQ(t.pc, at_tolerance.pc) << sag;
    EXPECT_TRUE(std::equal(t.tri(), t.tri() + t.tc, at_tolerance.tri())) << sag;
    EXPECT_TRUE(std::equal(t.point(1), t.point(1) + t.pc, at_tolerance.point(1))) << sag;
  }
  // A step of 0 is one of ten times the tolerance: the grid of the faces
  // at that step is beyond the work bound (36), refused as a table.
  Tables fine;
  const int32_t fine_status = mesh(0.05, 1e-5, &fine);
  EXPECT_EQ(fine_status, 36);
  for (const double step : {0.0, 1e-12}) {
    Tables t;
    EXPECT_EQ(mesh(0.05, step, &t), fine_status) << step;
    EXPECT_EQ(t.tc, fine.tc) << step;
  }
  // The sphere at a sag of 0 is meshed at the tolerance, whose grid is
  // beyond the work bound: refused as a table (36), not as a number.
  const kov::fx::Solid sphere = kov::fx::meshing_sphere(m, 1.0, 21);
  const int32_t cid = m.id(sphere.volume);
  Tables t;
  int32_t status = 0;
  EXPECT_EQ(trr(cid, 0, &cid, 0.0, 10.0, &t, &status), 1);
  EXPECT_EQ(status, 36);
  EXPECT_TRUE(kov::fx::verify().empty());
}

TEST_F(Refusals, ListsOfWhatIsNoElementOrAFaceOfAnotherAreRefused) {
  // A negative count, an identifier that names nothing, or a face of
  // another solid is refused instead of meshing the solid for nothing.
  const kov::fx::Solid c = kov::fx::meshing_cylinder(m, 1.0, 2.0, 21);
  const kov::fx::Solid other = kov::fx::meshing_cylinder(m, 1.0, 1.0, 21);
  const int32_t id = m.id(c.volume), face = m.id(c.faces[0]), foreign = m.id(other.faces[0]);
  const int before = kov::test::pool_blocks(1);
  struct Case {
    const char* what;
    std::vector<int32_t> list;
    int32_t n;
    int32_t status;  // 0: any failure status of the identifier lookup
  };
  const Case cases[] = {
      {"count below 0", {face}, -1, 4775},
      {"nothing named", {987654}, 1, 0},
      {"a face then nothing", {face, 987654}, 2, 0},
      {"a face of another solid", {face, foreign}, 2, 3671},
  };
  for (const Case& k : cases) {
    Tables t;
    int32_t status = 0;
    EXPECT_EQ(trr(id, k.n, k.list.data(), 0.05, 10.0, &t, &status), 1) << k.what;
    if (k.status) {
      EXPECT_EQ(status, k.status) << k.what;
    } else {
      EXPECT_NE(status, 0) << k.what;
    }
    expect_no_tables(t, k.what);
    if (k.n < 0) {
      EXPECT_EQ(gm::get(gm::kIntFirst), -1) << k.what;
    }
    if (k.status == 3671) {
      // The face not found among the element's is named.
      EXPECT_EQ(gm::get(gm::kErrorWord), 256) << k.what;
      EXPECT_EQ(gm::get(gm::kIntCount), 1) << k.what;
      EXPECT_EQ(gm::get(gm::kIntFirst), foreign) << k.what;
      EXPECT_TRUE(kov::test::tess_traced(3671 + 100000, "GCWTRS  ")) << k.what;
    }
  }
  EXPECT_EQ(kov::test::pool_blocks(1), before);
  EXPECT_TRUE(kov::fx::verify().empty());
}

TEST_F(Refusals, ListedItemsThatAreNoFacesOwnNoFaceRecord) {
  // A list of its faces gives each face record the face it came from; an
  // item that is no face (the solid itself, an edge) is taken as it is
  // and owns no face record (0), and the whole solid is meshed.
  const kov::fx::Solid c = kov::fx::meshing_cylinder(m, 1.0, 2.0, 21);
  const int32_t id = m.id(c.volume), face = m.id(c.faces[0]), edge = m.id(c.edges[0]);
  Tables whole;
  int32_t status = 0;
  ASSERT_EQ(trr(id, 0, &id, 0.05, 10.0, &whole, &status), 0) << status;
  ASSERT_GT(whole.cc, 0);
  struct Case {
    const char* what;
    std::vector<int32_t> list;
    int owned;  // face records owned by the face listed
  };
  const Case cases[] = {{"its face", {face}, 1}, {"the solid itself", {id}, 0}, {"an edge", {edge}, 0},
                        {"an edge and its face", {edge, face}, 1}};
  for (const Case& k : cases) {
    Tables t;
    status = 0;
    ASSERT_EQ(trr(id, static_cast<int32_t>(k.list.size()), k.list.data(), 0.05, 10.0, &t, &status), 0)
        << k.what << " " << status;
    EXPECT_EQ(t.cc, whole.cc) << k.what;
    EXPECT_EQ(t.tc, whole.tc) << k.what;
    int owned = 0;
    for (int32_t r = 0; r < t.cc; r += 2) {
      EXPECT_TRUE(t.corr()[r] == face || t.corr()[r] == 0) << k.what << ": " << t.corr()[r];
      owned += t.corr()[r] == face;
      EXPECT_EQ(t.corr()[r + 1], whole.corr()[r + 1]) << k.what;
    }
    EXPECT_EQ(owned, k.owned) << k.what;
  }
  EXPECT_TRUE(kov::fx::verify().empty());
}

TEST_F(Refusals, AStoredSolidWithAVertexThatIsNoNumberGivesNoPoints) {
  // The stored tessellation of a polyhedral box one of whose corners is no
  // number fails (4775) instead of handing that corner out as a point.
  for (const double bad : {kNaN, kInf}) {
    std::vector<kov::fx::Vec3> v = kov::fx::box_vertices({0, 0, 0}, {1, 1, 1});
    v[6][2] = bad;
    const int32_t box = kov::fx::polyhedron(m, 17, v, kov::fx::box_faces()), id = m.id(box), context = 0;
    const double sag = 0.01, step = 1.0;
    for (int variant = 0; variant < 3; ++variant) {
      kov::test::tess_traces().clear();
      Tables t;
      int32_t status = 0;
      auto* tri = variant == 0 ? gcwtri : variant == 1 ? gcwtri1 : gcwtri2;
      EXPECT_EQ(tri(&context, &id, &sag, &step, utili1, &t.ph, &t.po, &t.pc, utili2, &t.nh, &t.no, &t.nc,
                    reinterpret_cast<int32_t*>(utili3), &t.th, &t.to, &t.tc, &status),
                1)
          << bad << " " << variant;
      EXPECT_EQ(status, 4775) << bad << " " << variant;
      const char* name = variant == 0 ? "GCWTRI  " : variant == 1 ? "GCWTRI1 " : "GCWTRI2 ";
      EXPECT_TRUE(kov::test::tess_traced(4775 + 5000, name)) << bad << " " << variant;
    }
  }
  // The same box with numbers for corners is tessellated.
  const int32_t box = kov::fx::polyhedral_box(m, {0, 0, 0}, {1, 1, 1}), id = m.id(box), context = 0;
  const double sag = 0.01, step = 1.0;
  Tables t;
  int32_t status = 0;
  EXPECT_EQ(gcwtri(&context, &id, &sag, &step, utili1, &t.ph, &t.po, &t.pc, utili2, &t.nh, &t.no, &t.nc,
                   reinterpret_cast<int32_t*>(utili3), &t.th, &t.to, &t.tc, &status),
            0);
  EXPECT_GT(t.pc, 0);
  EXPECT_TRUE(kov::fx::verify().empty());
}

TEST_F(Refusals, AFaceGridBeyondTheWorkBoundIsRefusedBeforeItsTablesAreTaken) {
  // The sphere at the finest sag the bound lets through would take a grid
  // of millions of points on each half: the mesher refuses it (36) before
  // it takes the grid's tables, and gives every table back.
  const kov::fx::Solid s = kov::fx::meshing_sphere(m, 1.0, 21);
  const int32_t id = m.id(s.volume);
  const int before = kov::test::pool_blocks(1);
  Tables t;
  int32_t status = 0;
  EXPECT_EQ(trr(id, 0, &id, 1e-6, 10.0, &t, &status), 1);
  EXPECT_EQ(status, 36);
  EXPECT_EQ(t.tc, 0);
  EXPECT_EQ(kov::test::pool_blocks(1), before);
  EXPECT_TRUE(kov::fx::verify().empty());
}

}  // namespace
