// Numbers the triangle-table interface refuses before any work: sags and
// steps that are no number, not positive or finer than the model's length
// tolerance, negative counts and listed identifiers that name no face; and
// the work bound of a face whose grid would be too fine.
#include <gtest/gtest.h>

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

TEST_F(Refusals, SagsAndStepsOutOfRangeAreRefusedBeforeAnyWork) {
  // The model's length tolerance is 1e-6: the mesher works no finer than
  // that for the sag and ten times it for the step.
  const kov::fx::Solid c = kov::fx::meshing_cylinder(m, 1.0, 2.0, 21);
  const int32_t id = m.id(c.volume);
  struct Case {
    double sag, step;
  };
  const Case cases[] = {{kNaN, 10.0}, {kInf, 10.0}, {-kInf, 10.0}, {0.0, 10.0}, {-0.01, 10.0}, {1e-7, 10.0},
                        {0.01, kNaN}, {0.01, kInf}, {0.01, 0.0}, {0.01, -1.0}, {0.01, 1e-12}, {0.01, 5e-6}};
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
  for (const double sag : {kNaN, 0.0, -1.0}) {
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

TEST_F(Refusals, CountsAndListsThatNameNoFaceAreRefused) {
  // A list stands for faces of the element: a negative count, an
  // identifier that names nothing, or one that names an element other than
  // a face is refused instead of meshing the whole solid.
  const kov::fx::Solid c = kov::fx::meshing_cylinder(m, 1.0, 2.0, 21);
  const int32_t id = m.id(c.volume), face = m.id(c.faces[0]), edge = m.id(c.edges[0]);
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
      {"the solid itself", {id}, 1, 27},
      {"an edge", {edge}, 1, 27},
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
    if (k.status == 27) {
      EXPECT_EQ(gm::get(gm::kIntCount), 3) << k.what;
      EXPECT_EQ(gm::get(gm::kIntFirst), k.list[0]) << k.what;
    }
    if (k.n < 0) {
      EXPECT_EQ(gm::get(gm::kIntFirst), -1) << k.what;
    }
  }
  EXPECT_EQ(kov::test::pool_blocks(1), before);
  // A list of its faces is taken: every face record names one of them.
  Tables t;
  int32_t status = 0;
  ASSERT_EQ(trr(id, 1, &face, 0.05, 10.0, &t, &status), 0) << status;
  ASSERT_GT(t.cc, 0);
  int owned = 0;
  for (int32_t k = 0; k < t.cc; k += 2) {
    EXPECT_TRUE(t.corr()[k] == face || t.corr()[k] == 0) << t.corr()[k];
    owned += t.corr()[k] == face;
  }
  EXPECT_GT(owned, 0);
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
