// The helpers of the curve-chain computation: configuration flags, the
// surface check through the error register, the folding of types.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "kovfixtures.h"
#include "kovgeometry.h"
#include "kovlxsystem.h"
#include "kovsweepsurfaces.h"

namespace {

TEST(CurveChainHelpers, ConfigurationFlagsOfBothModes) {
  struct Case {
    int32_t mode, r2, r5, r8, r11, w9;
    bool flag;
    std::string expected;  // one character per flag, 1 for all ones
  };
  // In the mode 0 rows r2 picks one of the first three flags: 0 the first, 1 the second, 2 the
  // third. In mode 1 the same three read 000, 010 and 101 for r2 = 0, 1 and 2.
  const Case cases[] = {
      {0, 0, 1, 2, 0, 0, false, "10011100"}, {0, 2, 0, 1, 1, 0, false, "00101011"},
      {0, 1, 0, 0, 0, 1, false, "01000010"}, {1, 2, 1, 1, 0, 0, true, "10110000"},
      {1, 1, 0, 1, 0, 0, false, "01001000"}, {1, 0, 0, 2, 3, 0, false, "00001111"},
  };
  for (const Case& c : cases) {
    int8_t flag = c.flag ? -1 : 0, out[8];
    // 0x55 is neither 0 nor -1, so a flag that typer leaves unwritten becomes '?' and fails the
    // comparison.
    std::memset(out, 0x55, sizeof out);
    ASSERT_EQ(typer(&c.mode, &c.r2, &c.r5, &c.r8, &c.r11, &c.w9, &flag, out), 0);
    std::string got;
    for (int8_t b : out) got += b == -1 ? '1' : b == 0 ? '0' : '?';
    EXPECT_EQ(got, c.expected) << c.mode << " " << c.r2 << c.r5 << c.r8 << c.r11;
  }
}

TEST(CurveChainHelpers, SurfaceCheckRegistersItsCodeWithItsSeverity) {
  inikovlx();
  kov::fx::Model m;
  struct Case {
    int32_t durability, code, result, severity;
  };
  // Only 142 makes verdor return 1, with severity 3. Durability 1 is registered as code 57, while
  // 77 keeps its own number; both have severity 2 and return 0.
  for (const Case& c : {Case{0, 0, 0, 0}, Case{142, 142, 1, 3}, Case{1, 57, 0, 2}, Case{77, 77, 0, 2}}) {
    const int32_t zero = 0, five = 5;
    const int8_t yes = -1;
    su2ier(&zero, &five, &yes);
    kov::geo::solid_road_answers().durability = c.durability;
    double record[8] = {};
    int32_t code = -1, held = -1, severity = -1;
    EXPECT_EQ(verdor(record, &code), c.result);
    EXPECT_EQ(code, c.code);
    su2get(&held, &severity);
    EXPECT_EQ(held, c.code) << c.durability;
    if (c.code != 0) {
      EXPECT_EQ(severity, c.severity);
    }
  }
  // The preset durability outlives the loop; without this reset later tests in the same process
  // would still find 77.
  kov::geo::reset_solid_road_answers();
  EXPECT_EQ(kov::fx::verify(), std::vector<std::string>{});
}

TEST(CurveChainHelpers, TypesFoldToSurfacesAndCurves) {
  struct Case {
    int32_t type, folded, subtype;
  };
  // A folded type leaves its old number, negated, in the subtype: 25 becomes 5 with -25. Type 4 is
  // not folded, so the subtype keeps the 7 it came in with.
  for (const Case& c : {Case{25, 5, -25}, Case{47, 5, -47}, Case{46, 3, -46}, Case{12, 3, -12}, Case{4, 4, 7}}) {
    int32_t type = c.type, subtype = 7;
    EXPECT_EQ(s2switp(&type, &subtype), 0);
    EXPECT_EQ(type, c.folded);
    EXPECT_EQ(subtype, c.subtype);
  }
}

}  // namespace
