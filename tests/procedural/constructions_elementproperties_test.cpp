// The properties of one element for an outside caller (girele).
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "cdbtable.h"
#include "kovconstructions.h"
#include "kovfixtures.h"

namespace {

// The words are counted from 1: byte 668 is 167 whole words of four bytes in, hence word 168. In
// the same way byte 808 gives 202 + 1 = 203.
constexpr int32_t kCurrentSetWord = 168;    // byte 668 of the model's area
constexpr int32_t kCurrentPlaneWord = 203;  // byte 808

TEST(ElementProperties, PermanenceOwnershipAndPlaneAreReported) {
  kov::fx::Model m;
  const int32_t outside = m.point({0, 0, 0});
  const int32_t set = m.element(9);
  // The ownership answer is measured against this word, so a point joined to the set reports 1 and
  // the point left outside reports 0.
  m.ges_word(kCurrentSetWord, set);
  const int32_t permanent = m.point({1, 0, 0}), temporary = m.point({2, 0, 0}, true);
  ASSERT_TRUE(kov::cdb::join_set(permanent, set));
  ASSERT_TRUE(kov::cdb::join_set(temporary, set));
  const int32_t plane = m.plane({0, 0, 0}, {1, 0, 0}, {0, 1, 0}), other = m.plane({0, 0, 1}, {1, 0, 0}, {0, 1, 0});
  const int32_t flat = m.element(80, 0, {{2, {1.0, 2.0}}});
  // The support is what gets compared with the current plane word; the element's two coordinates
  // alone do not name a plane.
  kov::cdb::set_support(flat, plane);
  m.ges_word(kCurrentPlaneWord, plane);
  struct Case {
    const char* what;
    int32_t element, permanent, own, in_plane;
  };
  // Space points report 1 for the plane although a current plane is set, so the last column can
  // drop to 0 only for a plane point, as the check after the loop shows.
  const Case cases[] = {
      {"a permanent point of the current set", permanent, 1, 1, 1},
      {"a temporary point", temporary, 0, 1, 1},
      {"a point of no set", outside, 1, 0, 1},
      {"a plane point on the current plane", flat, 1, 0, 1},
  };
  const int32_t context = 0;
  for (const Case& c : cases) {
    const int32_t id = m.id(c.element);
    int32_t p = -1, number = -1, found = -1, own = -1, in_plane = -1, status = -1;
    EXPECT_EQ(girele(&context, &id, &p, &number, &found, &own, &in_plane, &status), 0) << c.what;
    EXPECT_EQ(status, 0) << c.what;
    EXPECT_EQ(p, c.permanent) << c.what;
    EXPECT_EQ(found, 1) << c.what;
    EXPECT_EQ(own, c.own) << c.what;
    EXPECT_EQ(in_plane, c.in_plane) << c.what;
  }
  // Off the current plane.
  m.ges_word(kCurrentPlaneWord, other);
  // The element is unchanged and just the current plane word has moved to the parallel plane at z
  // = 1, so the result follows the word at the time of the call.
  const int32_t id = m.id(flat);
  int32_t p = -1, number = -1, found = -1, own = -1, in_plane = -1, status = -1;
  EXPECT_EQ(girele(&context, &id, &p, &number, &found, &own, &in_plane, &status), 0);
  EXPECT_EQ(in_plane, 0);
  // An identifier the database refuses (27) is answered all the same.
  const int32_t never = 999999;
  // The status is reset because the previous call left it at 0, which would hide a call that does
  // not write it.
  status = -1;
  EXPECT_EQ(girele(&context, &never, &p, &number, &found, &own, &in_plane, &status), 0);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(kov::fx::verify(), std::vector<std::string>{});
}

}  // namespace
