// The erasure of an evaluated element with what belongs to it alone.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cdbtable.h"
#include "evaluation_cube.h"
#include "kovevaluation.h"
#include "tracehook.h"

namespace {

using kov::test::traced;

class Erasure : public kov::test::NodeTest {
 protected:
  void SetUp() override {
    NodeTest::SetUp();
    kov::test::traces().clear();
    // A volume of two faces: face 1 bounded by edges a, b, face 2 by b, c;
    // a third face outside the volume also uses c. Each face of the volume
    // lies on its own support; edge a has a synonym whose geometry has no
    // users.
    a = model.element(2);
    b = model.element(2);
    c = model.element(2);
    f1 = model.tree(6, 0, {{a}, {b}});
    f2 = model.tree(6, 0, {{b}, {c}});
    outside = model.tree(6, 0, {{c}});
    s1 = model.element(5);
    s2 = model.element(5);
    kov::cdb::set_support(f1, s1);
    kov::cdb::set_support(f2, s2);
    synonym = model.element(3);
    geometry = model.element(248);
    model.chain(122, synonym, {geometry});
    kov::cdb::set_synonym(a, synonym);
    volume = model.tree(7, 0, {{f1}, {f2}});
    for (int32_t e : {a, b, c, f1, f2, outside, s1, s2, synonym, volume}) ids.push_back(model.id(e));
  }
  // The elements (in the order of ids) still there.
  std::vector<bool> alive() const {
    std::vector<bool> out;
    for (int32_t id : ids) {
      int32_t e = 0, st = 0;
      out.push_back(giucnz(&id, &e, &st) == 0);
    }
    return out;
  }
  int32_t a = 0, b = 0, c = 0, f1 = 0, f2 = 0, outside = 0, s1 = 0, s2 = 0, synonym = 0, geometry = 0, volume = 0;
  std::vector<int32_t> ids;
};

TEST_F(Erasure, AVolumeGoesWithWhatOnlyItUses) {
  const int32_t id = model.id(volume);
  int32_t status = -1;
  testing::internal::CaptureStdout();
  EXPECT_EQ(soxefb(&id, &status), 0);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
  EXPECT_EQ(status, 0);
  // a, b, c, f1, f2, outside, s1, s2, synonym, volume: the edge the
  // outside face uses stays, with that face.
  EXPECT_EQ(alive(), (std::vector<bool>{false, false, true, false, false, true, false, false, false, false}));
}

TEST_F(Erasure, TheReportingEntryWritesALinePerFace) {
  const int32_t id = model.id(volume);
  int32_t status = -1;
  testing::internal::CaptureStdout();
  EXPECT_EQ(soxef2(&id, &status), 0);
  const std::string out = testing::internal::GetCapturedStdout();
  EXPECT_EQ(status, 0);
  const std::string line = " ++++++++ SOXEFB : AVANT SWCREP / ISTESU";
  EXPECT_EQ(out, line + std::string(12 - std::to_string(ids[3]).size(), ' ') + std::to_string(ids[3]) + "\n" + line +
                     std::string(12 - std::to_string(ids[4]).size(), ' ') + std::to_string(ids[4]) + "\n");
}

TEST_F(Erasure, WhatIsUsedOrProtectedIsLeft) {
  // A volume something refers to: nothing is erased.
  const int32_t holder = model.tree(13, 0, {{volume}});
  const int32_t id = model.id(volume);
  int32_t status = -1;
  EXPECT_EQ(soxefb(&id, &status), 0);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(alive(), std::vector<bool>(ids.size(), true));
  // Free again, with the first face's support protected: that support
  // stays.
  int32_t st = 0;
  mbuef2(&holder, &st);
  kov::cdb::find(s1)->kept = true;
  EXPECT_EQ(soxefb(&id, &status), 0);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(alive(), (std::vector<bool>{false, false, true, false, false, true, true, false, false, false}));
}

TEST_F(Erasure, Refusals) {
  const int32_t solid = model.id(model.element(17));
  struct Case {
    const char* what;
    int32_t id, step;
  } cases[] = {{"no such element", 987654, 1}, {"a polyhedral solid", solid, 2}};
  for (const Case& k : cases) {
    int32_t status = -1;
    EXPECT_EQ(soxefb(&k.id, &status), 1) << k.what;
    EXPECT_EQ(status, 27) << k.what;
    EXPECT_TRUE(traced(27 + 1000 * k.step, "SOXEFB;")) << k.what;
  }
  EXPECT_EQ(alive(), std::vector<bool>(ids.size(), true));
}

}  // namespace
