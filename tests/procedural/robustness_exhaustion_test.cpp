// The kernel out of heap memory: a triangle-table request whose heap runs
// out at any of its requests either does without what it could not have
// (the same triangles as a whole run) or answers status 36 with no table
// for the caller and the model as it was; no exception leaves the
// interface.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "kov/lxsyscomd.h"
#include "kovfixtures.h"
#include "kovheap_testing.h"
#include "kovtessellation.h"
#include "tess_tables.h"

namespace {

class Exhaustion : public ::testing::Test {
 protected:
  void SetUp() override {
    m.tolerance_set({0.1, 1e-6, 1e6, 1e-12, 0.0, 0.01, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0});
    ysyinc();
  }
  void TearDown() override {
    kov::testing::heap_fails_after(-1);
    ysyt03();
    EXPECT_TRUE(kov::fx::verify().empty());
  }
  int32_t mesh(int32_t volume, double sag, kov::test::Tables* t, int32_t* status) {
    const int32_t context = 0, id = m.id(volume);
    const double step = 10.0;
    return gcwtri(&context, &id, &sag, &step, utili1, &t->ph, &t->po, &t->pc, utili2, &t->nh, &t->no, &t->nc,
                  reinterpret_cast<int32_t*>(utili3), &t->th, &t->to, &t->tc, status);
  }
  kov::fx::Model m;
};

TEST_F(Exhaustion, TheTrianglesOfASphereAnswer36WhereverTheHeapRunsOut) {
  const kov::fx::Solid sphere = kov::fx::meshing_sphere(m, 1.0, 21);
  const double sag = 1e-3;
  // The requests of heap memory of the whole run, and its triangles.
  kov::testing::heap_fails_after(-1);
  int32_t points = 0, words = 0;
  {
    kov::test::Tables t;
    int32_t status = -1;
    ASSERT_EQ(mesh(sphere.volume, sag, &t, &status), 0);
    ASSERT_EQ(status, 0);
    points = t.pc, words = t.tc;
  }
  const long served = kov::testing::heap_fails_after(-1);
  ASSERT_GT(served, 0);
  for (const long k : kov::testing::heap_failure_points(served, 40, 60)) {
    SCOPED_TRACE("the heap runs out after " + std::to_string(k) + " of " + std::to_string(served));
    {
      kov::test::Tables t;
      int32_t status = 0, answer = -1;
      kov::testing::heap_fails_after(k);
      EXPECT_NO_THROW(answer = mesh(sphere.volume, sag, &t, &status));
      kov::testing::heap_fails_after(-1);
      if (answer == 0) {
        EXPECT_EQ(status, 0);
        EXPECT_EQ(t.pc, points);
        EXPECT_EQ(t.tc, words);
      } else {
        EXPECT_EQ(answer, 1);
        EXPECT_EQ(status, 36);
        EXPECT_EQ(t.ph, 0);
        EXPECT_EQ(t.th, 0);
      }
    }
  }
  // The same run whole once the heap serves again.
  kov::test::Tables t;
  int32_t status = -1;
  EXPECT_EQ(mesh(sphere.volume, sag, &t, &status), 0);
  EXPECT_EQ(status, 0);
}

}  // namespace
