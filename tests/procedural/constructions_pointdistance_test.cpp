// The distance between two point entities through the exported interface
// routine.
#include <gtest/gtest.h>

#include <vector>

#include "kov/gmacer.h"
#include "kovcdbentity.h"
#include "kovconstructions.h"
#include "kovfixtures.h"

using kov::fx::Model;
using kov::fx::verify;

namespace {

TEST(PointDistance, SpacePointsAndPlanePointsOfOneKind) {
  Model m;
  const int32_t context = 0;
  // The differences are 3, 4 and 12, so the distance is sqrt(9 + 16 + 144) = 13; without z it
  // would be 5.
  const int32_t p = m.point({1, 2, 3}), q = m.point({4, 6, 15});
  const int32_t u = m.element(80, 0, {{2, {1, 1}}}), v = m.element(80, 0, {{2, {4, 5}}});
  const int32_t line = m.line({0, 0, 0}, {1, 0, 0}, 0, 1);
  struct Case {
    const char* name;
    int32_t a, b;
    int32_t result, status;
    double distance;
    std::vector<int32_t> params;
  };
  // A refusal is expected to report the id, type and subtype of the refused element. The line's
  // type is asked of giuuty, so the table does not depend on its number.
  const int32_t pid = m.id(p), uid = m.id(u), lid = m.id(line);
  int32_t line_type = 0, line_subtype = 0;
  giuuty(&line, &line_type, &line_subtype);
  const Case cases[] = {
      {"two space points", p, q, 0, 0, 13.0, {}},
      {"two plane points: two coordinates", u, v, 0, 0, 5.0, {}},
      {"a point with itself", p, p, 0, 0, 0.0, {}},
      {"a space point and a plane point: entity 2 refused", p, u, 1, 27, 0.0, {uid, 80, 0}},
      {"a plane point and a space point", u, p, 1, 27, 0.0, {pid, 1, 0}},
      {"entity 1 no point", line, p, 1, 27, 0.0, {lid, line_type, line_subtype}},
  };
  for (const Case& c : cases) {
    const int32_t a = m.id(c.a), b = m.id(c.b);
    // Both outputs start at -1, so the zeros expected below, also the distance of a refused pair,
    // have to be written by the call.
    double distance = -1.0;
    int32_t status = -1;
    EXPECT_EQ(gsoioo(&context, &a, &b, &distance, &status), c.result) << c.name;
    EXPECT_EQ(status, c.status) << c.name;
    EXPECT_DOUBLE_EQ(distance, c.distance) << c.name;
    if (!c.params.empty()) {
      // The whole list is compared, so an extra integer fails like a wrong one.
      std::vector<int32_t> got;
      for (int k = 0; k < kov::gm::get(kov::gm::kIntCount); ++k) got.push_back(kov::gm::get(kov::gm::kIntFirst + k));
      EXPECT_EQ(got, c.params) << c.name;
    }
  }
  EXPECT_TRUE(verify().empty());
}

}  // namespace
