// The topology stand-in's checks for the validation of volumes, computed
// on the faces it keeps: face integrity, volume orientation, orientation of
// a face list, the links between the faces of a list, and the validity of
// a volume of the journal's loaded topology.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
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

// The volume check of the loaded topology (isvvol) on the cube and the
// cylinder (whose side runs its seam both ways): sound as loaded; turned
// inward, or with one face turned, as the model holds them; and with one
// link of the tables broken after the load, each case loaded afresh.
TEST_F(Validation, ALoadedVolumeIsValidWhenItClosesConsistentlyAndLooksOutward) {
  namespace blk = kov::topo::block;
  namespace tp = kov::topo;
  auto i32 = [](int32_t kind, int32_t k, int32_t at) {
    return kov::load<int32_t>(tp::record_bytes(kind, k), static_cast<std::size_t>(at));
  };
  auto set32 = [](int32_t kind, int32_t k, int32_t at, int32_t v) {
    kov::store<int32_t>(tp::record_bytes(kind, k), static_cast<std::size_t>(at), v);
  };
  auto check = [](int32_t number, int32_t* answer) {
    int32_t status = -1;
    *answer = -1;
    const int32_t rc = isvvol(&number, answer, &status);
    return rc != 0 ? status : 0;
  };
  const kov::fx::Solid cylinder = m.cylinder();
  ASSERT_EQ(istini(), 0);
  int32_t cube = 0, tube = 0, status = -1, answer = -1;
  int32_t id = m.id(cube_.volume);
  ASSERT_EQ(istcha(&id, &cube, &status), 0);
  id = m.id(cylinder.volume);
  ASSERT_EQ(istcha(&id, &tube, &status), 0);
  ASSERT_EQ(tube, 2);
  EXPECT_EQ(check(tube, &answer), 0);
  EXPECT_EQ(answer, 0) << "the cylinder, its seam run both ways by its side";
  // A journal number that is not the current one is made current.
  EXPECT_EQ(check(cube, &answer), 0);
  EXPECT_EQ(answer, 0);
  EXPECT_EQ(tp::table_count(blk::kFace), 6) << "the cube's topology loaded";
  struct Case {
    const char* what;
    std::function<void()> edit;
  };
  // The first use of the first face (the tables as the load lays them out:
  // a face's loop is the first of its loops, a loop's uses follow each
  // other).
  const int32_t use = i32(blk::kLoop, i32(blk::kFace, 1, tp::face_at::kLoop), tp::loop_at::kEdge);
  const int32_t partner = i32(blk::kEdge, use, tp::edge_at::kPartner);
  const Case broken[] = {
      {"a use without partner", [&] { set32(blk::kEdge, use, tp::edge_at::kPartner, 0); }},
      {"a partner that does not name the use back",
       [&] { set32(blk::kEdge, partner, tp::edge_at::kPartner, i32(blk::kEdge, use, tp::edge_at::kNext)); }},
      {"a partner running the edge the same way",
       [&] {
         kov::store<int16_t>(tp::record_bytes(blk::kEdge, partner), tp::edge_at::kSense,
                             kov::load<int16_t>(tp::record_bytes(blk::kEdge, use), tp::edge_at::kSense));
       }},
      {"a partner naming another edge", [&] { set32(blk::kEdge, partner, tp::edge_at::kId, 12345); }},
      {"a loop that does not run on from one use to the next",
       [&] { set32(blk::kEdge, use, tp::edge_at::kEnd, i32(blk::kEdge, use, tp::edge_at::kStart)); }},
      {"a loop that does not come back to its first use",
       [&] { set32(blk::kEdge, use, tp::edge_at::kNext, use); }},
      {"a face without a loop", [&] { set32(blk::kFace, 1, tp::face_at::kLoop, 0); }},
      {"a shell that lists its faces round and round",
       [&] { set32(blk::kFace, 6, tp::face_at::kNext, 1); }},
      {"a shell of no faces", [&] { set32(blk::kShell, 1, tp::shell_at::kFace, 0); }},
      {"a face of another shell", [&] { set32(blk::kFace, 3, tp::face_at::kShell, 2); }},
  };
  for (const Case& c : broken) {
    ASSERT_EQ(istch2(&cube), 0);
    c.edit();
    EXPECT_EQ(check(cube, &answer), 0) << c.what;
    EXPECT_EQ(answer, 1) << c.what;
  }
  // A volume record an operation added, without element yet: the cube,
  // loaded alone, its shell moved to the new record, is checked from the
  // tables alone, and record 1 no longer holds the shell.
  ASSERT_EQ(istdel(), 0);
  ASSERT_EQ(istini(), 0);
  id = m.id(cube_.volume);
  ASSERT_EQ(istcha(&id, &cube, &status), 0);
  ASSERT_EQ(cube, 1);
  kov::store<int32_t>(topolo, static_cast<std::size_t>(blk::descriptor(blk::kVolume, 3)), 2);
  std::memset(tp::record_bytes(blk::kVolume, 2), 0, blk::kRecordBytes[blk::kVolume - 1]);
  set32(blk::kVolume, 2, tp::volume_at::kShell, 1);
  set32(blk::kShell, 1, tp::shell_at::kVolume, 2);
  EXPECT_EQ(check(2, &answer), 0);
  EXPECT_EQ(answer, 0) << "the added record";
  EXPECT_EQ(check(3, &answer), 27) << "no volume record 3";
  EXPECT_EQ(tp::table_count(blk::kVolume), 2) << "the tables as they were";
  EXPECT_EQ(check(cube, &answer), 0);
  EXPECT_EQ(answer, 1) << "the cube's record without its shell";
  ASSERT_EQ(istch2(&cube), 0);
  // Turned inward, and one face turned, as the model holds them (loaded
  // again, as the callers make the volume current before they check it).
  int32_t st = -1;
  ASSERT_EQ(trsvol(&cube_.volume, &st), 0);
  ASSERT_EQ(istch2(&cube), 0);
  EXPECT_EQ(check(cube, &answer), 0);
  EXPECT_EQ(answer, 2) << "every face turned: inward";
  ASSERT_EQ(trsvol(&cube_.volume, &st), 0);
  turn(cube_.faces[3]);
  ASSERT_EQ(istch2(&cube), 0);
  EXPECT_EQ(check(cube, &answer), 0);
  EXPECT_EQ(answer, 1) << "one face turned";
  turn(cube_.faces[3]);
  ASSERT_EQ(istch2(&cube), 0);
  EXPECT_EQ(check(cube, &answer), 0);
  EXPECT_EQ(answer, 0);
  // A planar face whose orientation word no longer agrees with the way its
  // loop runs (its uses unchanged: still closed and consistent, the solid
  // still outward by its other faces).
  {
    int32_t f = cube_.faces[1], address = 0, length = 0;
    const int32_t kind = 2, flag = 0;
    ASSERT_EQ(adres1(&f, &kind, &address, &length), 0);
    tp::FaceRecord rec;
    ASSERT_TRUE(rec.unpack(m.record(f, kind), length));
    for (int16_t sign : {-1, 1}) {
      rec.orientation = static_cast<int16_t>(-rec.orientation);
      const std::vector<double> words = rec.pack();
      const int32_t n = static_cast<int32_t>(words.size());
      ASSERT_EQ(moddes(&f, &kind, &n, words.data(), &flag, &address, &st), 0);
      ASSERT_EQ(istch2(&cube), 0);
      EXPECT_EQ(check(cube, &answer), 0);
      EXPECT_EQ(answer, sign < 0 ? 1 : 0) << "a face against its loop, then as it was";
    }
  }
  // An answer a test queues is answered in place of the computed one.
  kov::topo::script("isvvol", {0, 0, {1}, {}});
  EXPECT_EQ(check(cube, &answer), 0);
  EXPECT_EQ(answer, 1);
  kov::topo::clear_script();
  // A number that names no volume: 27.
  EXPECT_EQ(check(7, &answer), 27);
  ASSERT_EQ(istdel(), 0);
  EXPECT_EQ(check(cube, &answer), 27) << "outside a journal";
}

}  // namespace
