// The inverse and the composition of transformation elements, defined
// temporarily or permanently as the temporary-result flag of the system
// state area says.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "kov/sharedwords.h"
#include "kovcdbentity.h"
#include "kovfixtures.h"
#include "kovlxsystem.h"
#include "kovmaths_core.h"
#include "kovsweepsurfaces.h"

namespace {

// A quarter turn about z followed by a shift, and a plain shift.
const double kTurn[12] = {0, 1, 0, -1, 0, 0, 0, 0, 1, 10, 20, 30};
const double kShift[12] = {1, 0, 0, 0, 1, 0, 0, 0, 1, -4, 0, 2};

// Each test builds its elements in its own model, and the temporary-result flag is cleared again
// after it.
class SweepTransformations : public ::testing::Test {
 protected:
  void SetUp() override {
    inikovlx();
    m.tolerance_set({1e-3, 1e-3, 1e4, 1e-6, 1e-4, 1e-9, 0.1, 0, 0, 1e-3, 0, 1e-9});
  }
  void TearDown() override {
    // A failed ASSERT can leave the test while the flag is still set, so it is cleared here before
    // the model is checked.
    kov::shw::clear_temporary_flag();
    EXPECT_EQ(kov::fx::verify(), std::vector<std::string>{});
  }
  int32_t transformation(const double* matrix) {
    // The 12 reals go in as record 2 of the element, the record that image() reads back.
    return m.id(m.element(9, 9, {kov::fx::Rec{2, std::vector<double>(matrix, matrix + 12)}}));
  }
  kov::fx::Model m;
};

// Where a point p lands under the 12 reals of element `id`'s record.
std::vector<double> image(int32_t id, const double* p) {
  int32_t element = 0, status = 0, address = 0, length = 0;
  const int32_t two = 2;
  // The calls run in this order because adres1 needs the element that giucnz finds for the id. A
  // failure or a record under 12 reals gives an empty vector, so callers check the size before
  // indexing.
  if (giucnz(&id, &element, &status) != 0 || adres1(&element, &two, &address, &length) != 0 || length < 12) return {};
  const double* matrix = kov::shw::record(address);
  std::vector<double> q(3);
  fmat6(&p[0], &p[1], &p[2], matrix, &q[0], &q[1], &q[2]);
  return q;
}

TEST_F(SweepTransformations, TemporaryFlagMakesATemporaryResultAndIsCleared) {
  const int32_t turn = transformation(kTurn), shift = transformation(kShift);
  const double p[3] = {1, 2, 3};
  const std::vector<double> turned = image(turn, p);
  ASSERT_EQ(turned.size(), 3u);
  char name[80];
  std::memset(name, 0, sizeof name);
  for (bool temporary : {true, false}) {
    for (bool inverse : {true, false}) {
      // Set anew on each round, since the call under test is expected to clear the flag.
      if (temporary) kov::shw::set_temporary_flag();
      else kov::shw::clear_temporary_flag();
      // Zeroed first, so that the 0xFF expected below can only come from this round's call.
      kov::shw::state_byte(kov::shw::kStateDoneByte) = 0;
      const int32_t context = 0, qualifier = 0;
      // The status starts at -1, so a 0 afterwards shows that the call wrote it.
      int32_t result = 0, status = -1;
      const int32_t answer = inverse ? gstinv(&context, &turn, name, &qualifier, &result, &status, 80)
                                     : gstrtr(&context, &turn, &shift, name, &qualifier, &result, &status, 80);
      const std::string what = std::string(inverse ? "inverse" : "composition") + (temporary ? ", temporary" : "");
      ASSERT_EQ(answer, 0) << what << ": " << status;
      EXPECT_EQ(status, 0) << what;
      EXPECT_FALSE(kov::shw::temporary_flag()) << what;
      EXPECT_EQ(kov::shw::state_byte(kov::shw::kStateDoneByte), 0xFF) << what;
      int32_t element = 0, st = 0;
      ASSERT_EQ(giucnz(&result, &element, &st), 0) << what;
      // The low bit of the element's leltem value must be set for a temporary result and clear for
      // a permanent one.
      EXPECT_EQ((leltem(&element) & 1) != 0, temporary) << what;
      // The inverse takes the turned point back; the composition shifts it.
      const std::vector<double> q = image(result, inverse ? turned.data() : p);
      ASSERT_EQ(q.size(), 3u) << what;
      // The composition must turn first and shift second, giving the turned point plus (-4, 0, 2).
      // In the other order the quarter turn would carry the -4 from x over to y, and the check
      // would fail.
      const double want[3] = {inverse ? p[0] : turned[0] - 4, inverse ? p[1] : turned[1],
                              inverse ? p[2] : turned[2] + 2};
      for (int i = 0; i < 3; ++i) EXPECT_NEAR(q[i], want[i], 1e-12) << what << " coordinate " << i;
    }
  }
}

}  // namespace
