#include <cmath>

#include <gtest/gtest.h>

#include "kovlxmaths.h"

extern "C" int cpipe_round_trip();

namespace {
struct Case {
  const char* what;
  std::vector<double> v;
  double eps;
  int32_t kept;
  std::vector<double> front;
};
}  // namespace

TEST(Directions, RemovesParallelAndOppositeVectors) {
  const double c = std::cos(0.1 * M_PI / 180), s = std::sin(0.1 * M_PI / 180);
  const Case cases[] = {
      {"opposite removed", {1, 0, 0, -1, 0, 0, 0, 1, 0}, 1e-6, 2, {1, 0, 0, 0, 1, 0}},
      {"0.1 degree apart kept", {1, 0, 0, c, s, 0}, 1e-6, 2, {1, 0, 0, c, s, 0}},
      {"removed vector is no reference", {1, 0, 0, -1, 0, 0, 1, 0, 0, 0, 0, 1}, 1e-6, 2, {1, 0, 0, 0, 0, 1}},
      {"single vector", {0, 0, 1}, 1e-6, 1, {0, 0, 1}},
  };
  for (const Case& k : cases) {
    std::vector<double> v = k.v;
    int32_t n = static_cast<int32_t>(v.size() / 3), m = -1, status = -1;
    EXPECT_EQ(kov_pipe2(v.data(), &n, &m, &k.eps, &status), 0) << k.what;
    EXPECT_EQ(status, 0) << k.what;
    ASSERT_EQ(m, k.kept) << k.what;
    for (size_t i = 0; i < k.front.size(); ++i) EXPECT_EQ(v[i], k.front[i]) << k.what << " word " << i;
  }
}

// KovLxMaths exports pipe2 under its own version: a library bound to the C
// library's pipe2 still gets a working pipe while KovLxMaths is loaded.
TEST(Directions, CLibraryPipe2IsNotReplaced) {
  EXPECT_EQ(cpipe_round_trip(), 0);
  double v[3] = {1, 0, 0};
  int32_t n = 1, m = 0, status = 0;
  const double eps = 1e-6;
  kov_pipe2(v, &n, &m, &eps, &status);  // keeps KovLxMaths needed by this program
  EXPECT_EQ(m, 1);
}
