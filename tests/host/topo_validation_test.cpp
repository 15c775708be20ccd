// The topology stand-in's checks for the validation of volumes, computed
// on the faces it keeps: face integrity, volume orientation, orientation of
// a face list and the links between the faces of a list.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "cdbtable.h"
#include "kov/lxsyscomd.h"
#include "kovcdbentity.h"
#include "kovfixtures.h"
#include "kovlxsystem.h"
#include "kovtopology.h"
#include "toporecords.h"
#include "toposcript.h"

using kov::fx::Model;
using kov::fx::Son;

namespace {

class Validation : public ::testing::Test {
 protected:
  void SetUp() override {
    kov::topo::clear_script();
    cube_ = m.cube();
  }
  void TearDown() override {
    EXPECT_EQ(kov::topo::scripted_calls(), std::vector<std::string>{}) << "nothing is answered from a script";
    EXPECT_EQ(kov::fx::verify(), std::vector<std::string>{});
  }
  // Turns one face over through a skin of it alone.
  void turn(int32_t face) {
    const int32_t skin = m.tree(13, 0, {Son{face, 62}});
    int32_t status = -1;
    ASSERT_EQ(trsski(&skin, &status), 0);
    int32_t st = 0, s = skin;
    mbueff(&s, &st);
  }
  int32_t vorvol_answer(int32_t volume) {
    const int32_t one = 1;
    int32_t answer = -1, status = -1;
    EXPECT_EQ(vorvol(&one, &volume, &answer, &status), 0);
    EXPECT_EQ(status, 0);
    return answer;
  }
  Model m;
  kov::fx::Solid cube_;
};

TEST_F(Validation, AFaceIsSoundUntilItsLoopNoLongerCloses) {
  const int32_t zero = 0;
  int32_t answer = -1, status = -1;
  for (int32_t f : cube_.faces) {
    ASSERT_EQ(verfa2(&zero, &f, &answer, &status), 0);
    EXPECT_EQ(answer, 0);
  }
  // Two edges of the loop swapped: it no longer closes.
  const int32_t f = cube_.faces[0];
  std::swap(kov::cdb::table()[f].sons[0], kov::cdb::table()[f].sons[1]);
  ASSERT_EQ(verfa2(&zero, &f, &answer, &status), 0);
  EXPECT_EQ(answer, 1);
  std::swap(kov::cdb::table()[f].sons[0], kov::cdb::table()[f].sons[1]);
  // Not a face.
  EXPECT_EQ(verfa2(&zero, &cube_.volume, &answer, &status), 1);
  EXPECT_EQ(status, 186);
}

TEST_F(Validation, AVolumeIsOrientedWhenClosedConsistentAndOutward) {
  EXPECT_EQ(vorvol_answer(cube_.volume), 0);
  int32_t status = -1;
  ASSERT_EQ(trsvol(&cube_.volume, &status), 0);
  EXPECT_EQ(vorvol_answer(cube_.volume), 2) << "every face turned: inward";
  ASSERT_EQ(trsvol(&cube_.volume, &status), 0);
  turn(cube_.faces[3]);
  EXPECT_EQ(vorvol_answer(cube_.volume), 1) << "one face turned";
  turn(cube_.faces[3]);
  std::vector<Son> five;
  for (int k = 0; k < 5; ++k) five.push_back(Son{cube_.faces[static_cast<std::size_t>(k)], 62});
  const int32_t open = m.tree(254, 0, {five[0], five[1], five[2], five[3], five[4]});
  EXPECT_EQ(vorvol_answer(open), 1) << "a face missing";
  int32_t st = 0, o = open;
  mbueff(&o, &st);
  const int32_t one = 1, point = m.point({0, 0, 0});
  int32_t answer = -1;
  EXPECT_EQ(vorvol(&one, &point, &answer, &status), 1);
  EXPECT_EQ(status, 186);
}

TEST_F(Validation, FacesAreOrientedByPartsFromTheirFirstFace) {
  const kov::fx::Solid& c = cube_;
  struct Case {
    const char* what;
    std::vector<int32_t> faces;
    std::vector<unsigned char> bytes;
    int32_t status;
  };
  turn(c.faces[2]);
  for (const Case& k : {
           Case{"the cube with one face turned", c.faces, {1, 1, 0, 1, 1, 1}, 0},
           Case{"the turned face first", {c.faces[2], c.faces[0], c.faces[1]}, {1, 0, 0}, 0},
           Case{"two parts that do not touch", {c.faces[0], c.faces[1]}, {1, 1}, 0},
           Case{"a face twice", {c.faces[0], c.faces[0]}, {}, 142},
       }) {
    const int32_t n = static_cast<int32_t>(k.faces.size());
    std::vector<unsigned char> bytes(k.faces.size(), 9);
    int32_t status = -1;
    EXPECT_EQ(ornsk1(k.faces.data(), &n, bytes.data(), &status), k.status == 0 ? 0 : 1) << k.what;
    EXPECT_EQ(status, k.status) << k.what;
    if (k.status == 0) {
      EXPECT_EQ(bytes, k.bytes) << k.what;
    }
  }
  turn(c.faces[2]);
}

TEST_F(Validation, FacesAreLinkedThroughTheEdgesTheyShare) {
  std::vector<int32_t> ids;
  for (int32_t f : cube_.faces) ids.push_back(m.id(f));
  struct Case {
    const char* what;
    int32_t count;
    int32_t links, free_edges, status;
  };
  // The first three: x = 0 and x = 1 each meet y = 0 along one edge.
  for (const Case& k : {Case{"the whole cube", 6, 12, 0, 0}, Case{"three faces", 3, 2, 8, 0},
                        Case{"one face", 1, 0, 4, 90}}) {
    int32_t links = -1, free_edges = -1, status = -1, link_d[5] = {0, 0, 0, 0, 2}, free_d[5] = {0, 0, 0, 0, 2};
    const int32_t rc = ytlkf2b(&k.count, ids.data(), &links, &free_edges, dynar, link_d, free_d, &status);
    EXPECT_EQ(rc, k.status == 0 ? 0 : 1) << k.what;
    EXPECT_EQ(status, k.status) << k.what;
    EXPECT_EQ(links, k.links) << k.what;
    EXPECT_EQ(free_edges, k.free_edges) << k.what;
    // Each descriptor's index word is its table's element index minus 1:
    // word 1 of a table is element index + 1.
    const int32_t* words = reinterpret_cast<const int32_t*>(dynar) + link_d[1];
    const std::vector<int32_t> given(ids.begin(), ids.begin() + k.count);
    auto listed = [&](int32_t face) { return std::find(given.begin(), given.end(), face) != given.end(); };
    for (int32_t l = 0; l < links; ++l) {
      // Two faces of the list and the edge they share, twice.
      EXPECT_TRUE(listed(words[5 * l]) && listed(words[5 * l + 1])) << k.what;
      EXPECT_NE(words[5 * l], words[5 * l + 1]) << k.what;
      EXPECT_EQ(words[5 * l + 2], words[5 * l + 3]) << k.what;
      EXPECT_NE(words[5 * l + 2], 0) << k.what;
      EXPECT_EQ(words[5 * l + 4], 0) << k.what;
    }
    const int32_t* free_words = reinterpret_cast<const int32_t*>(dynar) + free_d[1];
    for (int32_t e = 0; e < free_edges; ++e) {
      // A face of the list and an edge of it.
      EXPECT_TRUE(listed(free_words[2 * e])) << k.what;
      EXPECT_NE(free_words[2 * e + 1], 0) << k.what;
    }
    if (link_d[0] != 0) detes(&link_d[0]);
    if (free_d[0] != 0) detes(&free_d[0]);
  }
}

}  // namespace
