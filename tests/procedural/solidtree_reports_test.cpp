// What the frontier-element routines report when they fail: the
// diagnostic number and the routine's name, exactly as long as the name
// is, that reach the trace hook; and the check that the chains of a curve
// list join, called under its own name.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "kov/lxsyscomd.h"
#include "kovcdbentity.h"
#include "kovfixtures.h"
#include "kovsolidtree.h"
#include "solidtree_fixture.h"
#include "toposcript.h"
#define KOV_TRACEHOOK_READER
#include "tracehook.h"

// The check of the joins of a curve list, exported by the solid node tree
// under the name the mathematics library also gives one of its stubs (so
// not declared in a shared header).
extern "C" int32_t verjoin(const int32_t* n, const int32_t* sizes, const int32_t* m, const int32_t* curves,
                           const int32_t* senses, int32_t* repeats, int32_t* status);

namespace {

constexpr int32_t kUnknown = 987654;

class Reports : public kov::test::SolidTreeTest {
 protected:
  void SetUp() override {
    SolidTreeTest::SetUp();
    // Two lines that meet at (1, 0, 0), and one apart from them.
    lines_ = {m_.line({0, 0, 0}, {1, 0, 0}, 0, 1), m_.line({1, 0, 0}, {0, 1, 0}, 0, 1),
              m_.line({1, 1, 0}, {-1, 0, 0}, 0, 1), m_.line({5, 0, 0}, {1, 0, 0}, 0, 1)};
    kov::test::traces().clear();
    kov::topo::clear_script();
  }
  // The topology library's calls made here (a face set decomposed without
  // an answer) are not left for the next test to see.
  void TearDown() override {
    kov::topo::clear_script();
    SolidTreeTest::TearDown();
  }
  std::vector<int32_t> lines_;
};

TEST_F(Reports, AFailingRoutineTracesItsDiagnosticUnderItsOwnName) {
  struct Case {
    const char* what;
    std::function<void(int32_t* status)> call;
    int32_t status;  // 0: whatever the callee gave
    int32_t step;
    std::string name;
  };
  const std::vector<Case> cases = {
      {"a curve set that cannot be defined",
       [](int32_t* st) {
         const int32_t none = -1, length = 6;
         const double record[6] = {};
         int32_t result = 0;
         deffr1(&none, nullptr, nullptr, &length, record, &result, st);
       },
       0, 1, "DEFFR1 "},
      {"a curve set to expand that is unknown",
       [](int32_t* st) {
         double box[6];
         int32_t n = 0, position = 0, m = 0, ids = 0, senses = 0, handle = 0;
         expfr1(&kUnknown, box, data, &n, &position, &m, &ids, &senses, &handle, st);
       },
       14, 1, "EXPFR1 "},
      {"a skin that is a line",
       [this](int32_t* st) {
         int32_t count = 0, faces[4] = {}, senses[4] = {};
         skiori(&lines_[0], &count, faces, senses, st);
       },
       27, 1, "SKIORI "},
      {"the continuity of a face set given as a bad identifier",
       [](int32_t* st) {
         const int32_t id = -5;
         int32_t continuity = 0;
         fr2ver(&id, &continuity, st);
       },
       27, 1, "FR2VER "},
      {"a face set whose groups cannot be decomposed",
       [this](int32_t* st) {
         const int32_t mode = 0, n = 1, sizes[1] = {1}, faces[1] = {m_.id(lines_[0])}, senses[1] = {1};
         int32_t result = 0;
         crefr2(&mode, &n, sizes, faces, senses, &result, st);
       },
       0, 1, "CREFR2 "},
      {"the edge classes of an unknown face",
       [](int32_t* st) {
         int32_t classes[5];
         yttrouf(&kUnknown, classes, st);
       },
       14, 1, "YTTROUF  "},
      {"the contours of an unknown profile node",
       [](int32_t* st) {
         const int32_t selector = 1, argument = 0;
         int32_t a[4], b[4], c[4], d[4];
         dcdfcs(&kUnknown, &selector, &argument, data, a, b, c, d, st);
       },
       27, 1, "DCDFCS;"},
      {"a contour of an unknown curve",
       [](int32_t* st) {
         const int32_t n = 1, per[1] = {1}, ids[1] = {kUnknown}, argument = 0;
         int32_t a[2] = {}, b[2] = {}, c[2] = {}, d[4] = {}, total = 0;
         conana(&n, per, ids, &argument, a, b, c, &total, d, st);
       },
       0, 1, "CONANA;"},
      {"the box of a line taken for a frontier element",
       [this](int32_t* st) {
         double box[6];
         blecfr(&lines_[0], box, st);
       },
       27, 2, "ICOD =           2( BLECFR  );"},
  };
  for (const Case& c : cases) {
    kov::test::traces().clear();
    int32_t status = 0;
    c.call(&status);
    if (c.status != 0) {
      EXPECT_EQ(status, c.status) << c.what;
    }
    EXPECT_NE(status, 0) << c.what;
    EXPECT_TRUE(kov::test::traced(status + 1000 * c.step, c.name))
        << c.what << ", traced:" << kov::test::trace_dump();
  }
}

TEST_F(Reports, TheJoinCheckOfCurveChainsAnswersUnderItsOwnName) {
  const int32_t a = lines_[0], b = lines_[1], c = lines_[2], apart = lines_[3];
  struct Case {
    const char* what;
    int32_t n, m;
    std::vector<int32_t> sizes, curves, senses;
    int32_t status, step, repeats;
  };
  // The curve and sense lists may be longer than m: nothing past m is read.
  const std::vector<Case> cases = {
      {"a chain that joins", 1, 3, {3}, {a, b, c}, {1, 1, 1}, 0, 0, 0},
      {"a chain run backwards", 1, 2, {2}, {b, a}, {-1, -1}, 0, 0, 0},
      {"one curve", 1, 1, {1}, {apart}, {7}, 0, 0, 0},
      {"a curve given twice, in two chains", 2, 2, {1, 1}, {a, a}, {1, 1}, 0, 0, 1},
      {"a gap", 1, 2, {2}, {a, apart}, {1, 1}, 15, 3, 0},
      {"a bad sense", 1, 2, {2}, {a, b}, {1, 0}, 27, 1, 0},
      {"chains that run past the m curves", 2, 3, {2, 2}, {a, b, c, apart}, {1, 1, 1, 1}, 27, 1, 0},
      {"a chain longer than the m curves", 1, 2, {3}, {a, b, c}, {1, 1, 1}, 27, 1, 0},
  };
  for (const Case& k : cases) {
    kov::test::traces().clear();
    int32_t repeats = -1, status = -1;
    EXPECT_EQ(verjoin(&k.n, k.sizes.data(), &k.m, k.curves.data(), k.senses.data(), &repeats, &status),
              k.status == 0 ? 0 : 1)
        << k.what;
    EXPECT_EQ(status, k.status) << k.what;
    EXPECT_EQ(repeats, k.repeats) << k.what;
    if (k.status != 0) {
      EXPECT_TRUE(kov::test::traced(k.status + 1000 * k.step, "VERJOIN ")) << k.what << kov::test::trace_dump();
    }
  }
}

}  // namespace
