// Kinds of linear maps: the kind words reached through lists of codes.
#include "numeric_fixture.h"

namespace {

// Position of each code of a one-entry list, so that the words a matrix
// reaches can be read off.
std::vector<int32_t> words(int32_t n, const std::vector<double>& a) {
  const int32_t all[] = {kRegular,   kSingularMap,    kIsometry,       kSimilarity, kDilation, kZeroMap,
                         kProjector, kDirectIsometry, kMirrorIsometry, kHomothety,  kIdentity};
  std::vector<int32_t> found;
  // The result follows the order of `all`, and the vectors are compared whole, so the expected
  // kinds of a case must be listed in that same order.
  for (int32_t code : all) {
    int32_t one = 1, pos = -1, st = -1;
    EXPECT_EQ(ynmnmr(&n, a.data(), &one, &code, &pos, &st), 0);
    // With a single code in the list the position can only be 1 for a match or 0 for none; the
    // return value stays 0 either way.
    if (pos == 1) found.push_back(code);
  }
  return found;
}

TEST(NumMatrixKinds, Classification) {
  const double c = std::cos(0.7), s = std::sin(0.7);
  struct Case {
    const char* what;
    int32_t n;
    std::vector<double> a;
    std::vector<int32_t> kinds;
  } cases[] = {
      {"identity", 3, {1, 0, 0, 0, 1, 0, 0, 0, 1}, {kRegular, kIsometry, kDirectIsometry, kIdentity}},
      {"homothety", 2, {2, 0, 0, 2}, {kRegular, kSimilarity, kHomothety}},
      {"rotation", 2, {0, 1, -1, 0}, {kRegular, kIsometry, kDirectIsometry}},
      {"reflection", 2, {1, 0, 0, -1}, {kRegular, kIsometry, kMirrorIsometry}},
      {"scaled rotation", 3, {3 * c, 3 * s, 0, -3 * s, 3 * c, 0, 0, 0, 3}, {kRegular, kSimilarity}},
      {"projector", 2, {1, 0, 0, 0}, {kSingularMap, kProjector}},
      {"zero", 2, {0, 0, 0, 0}, {kSingularMap, kZeroMap}},
      {"stretch", 2, {1, 0, 0, 5}, {kRegular, kDilation}},
      {"unit shear", 2, {1, 0, 1, 1}, {kRegular}},
      {"general", 3, {1, 2, 0, 0, 1, 3, 4, 0, 1}, {kRegular}},
  };
  // Each case pins the complete set, so an extra kind fails as much as a missing one. The unit
  // shear has determinant 1 but its columns are not orthogonal, which leaves it regular and
  // nothing more.
  for (const Case& k : cases) EXPECT_EQ(words(k.n, k.a), k.kinds) << k.what;
}

TEST(NumMatrixKinds, ListPositions) {
  const double id[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
  const double dg[4] = {2, 0, 0, 2};
  struct Case {
    int32_t n;
    const double* a;
    std::vector<int32_t> list;
    int32_t position;
  } cases[] = {
      {3, id, {kIsometry, kIdentity}, 2},  // the deepest word wins
      {3, id, {kRegular}, 1},
      {3, id, {kSingularMap, kProjector}, 0},
      {2, dg, {kRegular, 0}, 2},  // a 0 matches the unset deepest word
      {3, id, {0, kRegular}, 2},  // the identity sets every word
  };
  // Positions count from 1, and 0 means that no listed code was reached. The identity matches both
  // codes of the first list, and the answer is 2 because kIdentity is the more specific one, not
  // because it comes last.
  for (const Case& k : cases) {
    int32_t n = k.n, count = (int32_t)k.list.size(), pos = -1, st = -1;
    EXPECT_EQ(ynmnmr(&n, k.a, &count, k.list.data(), &pos, &st), 0);
    EXPECT_EQ(pos, k.position);
  }
  // Size 4 is refused. `id` holds only nine values, so the refusal has to come before a 4 x 4
  // matrix is read. The position must drop from 9 to 0.
  int32_t n = 4, count = 1, pos = 9, st = 0, code = kRegular;
  EXPECT_EQ(ynmnmr(&n, id, &count, &code, &pos, &st), 1);
  EXPECT_EQ(st, kBadArgument);
  EXPECT_EQ(pos, 0);
}

TEST(NumMatrixKinds, TestsOnLargerSizes) {
  int32_t n = 20, kind = -1, st = -1;
  std::vector<double> a((size_t)400, 0.0);
  // The diagonal entries sit 21 apart. Seven ones and thirteen zeros give a matrix equal to its
  // own square.
  for (int i = 0; i < 20; ++i) a[(size_t)i * 20 + i] = i < 7 ? 1.0 : 0.0;
  EXPECT_EQ(wnmnm3(&n, a.data(), &kind, &st), 0);
  EXPECT_EQ(kind, 2);
  // e I + (1 - e) P with e = 3 along that projector.
  for (int i = 0; i < 20; ++i) a[(size_t)i * 20 + i] = i < 7 ? 1.0 : 3.0;
  // For i < 7 the formula gives 3 + (1 - 3) = 1, and elsewhere 3, which is the diagonal just
  // stored.
  EXPECT_EQ(wnmnm4(&n, a.data(), &kind, &st), 0);
  EXPECT_EQ(kind, 1);
  EXPECT_EQ(wnmnm1(&n, a.data(), &kind, &st), 0);
  EXPECT_EQ(kind, 0);
  EXPECT_EQ(wnmnm2(&n, a.data(), &kind, &st), 0);
  EXPECT_EQ(kind, 0);
  // Size 20 was accepted above, so 21 is the first one too large, and 1 is too small. The 5 shows
  // that a refused call still clears the kind.
  for (int32_t bad : {1, 21}) {
    kind = 5;
    EXPECT_EQ(wnmnm1(&bad, a.data(), &kind, &st), 1);
    EXPECT_EQ(st, kBadArgument);
    EXPECT_EQ(kind, 0);
    EXPECT_EQ(wnmnm2(&bad, a.data(), &kind, &st), 1);
    EXPECT_EQ(wnmnm3(&bad, a.data(), &kind, &st), 1);
    EXPECT_EQ(wnmnm4(&bad, a.data(), &kind, &st), 1);
  }
}

}  // namespace
