#include <cmath>
#include <cstring>

#include "maths_fixture.h"

namespace {
const double kMirror[12] = {1, 0, 0, 0, 1, 0, 0, 0, -1, 0, 0, 0};  // z := -z
const double kShift[12] = {1, 0, 0, 0, 1, 0, 0, 0, 1, 1, 2, 3};

TEST(Records, PlaneFrameRecordCopiesItsBlocks) {
  double r[20] = {}, out[20];
  for (double& x : out) x = -9;
  // Frame slots 3-11 by columns (origin 3,6,9; u 4,7,10; v 5,8,11), point 12-14.
  r[2] = 1;
  r[3] = 1;
  r[7] = 1;
  r[11] = 4;
  // Blocks: the first of 2 slots (its length in the second word of slot 15), three empty.
  kov::store<int32_t>(&r[14], 4, 2);
  r[15] = 77;
  tastra(r, kShift, out);
  EXPECT_EQ(out[2], 2.0);   // origin x shifted
  EXPECT_EQ(out[5], 2.0);   // origin y shifted
  EXPECT_EQ(out[3], 1.0);   // u x not shifted
  EXPECT_EQ(out[11], 5.0);  // point x shifted
  EXPECT_EQ(out[15], 77.0);
  // Blocks 2-4 start at slots 17, 17, 17: their zero lengths end the copy.
  EXPECT_EQ(out[17], -9.0);
}

// A negative block length counts as an empty block: the copy ends at slot 14
// and the point of slots 12-14 is moved from the record's own values.
TEST(Records, NegativeBlockLengthCopiesNoLess) {
  double r[20] = {}, out[20];
  for (double& x : out) x = -9;
  r[11] = 4;
  kov::store<int32_t>(&r[14], 4, -5);
  tastra(r, kShift, out);
  EXPECT_EQ(out[11], 5.0);
  EXPECT_EQ(out[13], 3.0);
  EXPECT_EQ(out[14], -9.0);
}

// The wall record: slot 5 names 9 slots before the blocks, a block of one
// slot at slot 15; a mirror negates the 16-bit word of slot 3 and the real
// of slot 4, the rest of slot 3 kept.
TEST(Records, WallRecordUnderAMirror) {
  double r[20] = {}, out[20];
  for (double& x : out) x = -9;
  kov::store<int16_t>(&r[4], 6, 9);
  kov::store<int16_t>(&r[2], 0, 5);
  kov::store<int16_t>(&r[2], 2, 77);
  r[3] = 2.5;
  const double frame[9] = {1, 1, 0, 2, 0, 1, 3, 0, 0};  // origin (1,2,3), u = x, v = y
  std::memcpy(&r[5], frame, sizeof frame);
  kov::store<int32_t>(&r[14], 4, 1);
  waltra(r, kMirror, out);
  EXPECT_EQ(kov::load<int16_t>(&out[2], 0), -5);
  EXPECT_EQ(kov::load<int16_t>(&out[2], 2), 77);
  EXPECT_EQ(out[3], -2.5);
  EXPECT_EQ(out[11], -3.0);  // origin z mirrored
  EXPECT_EQ(out[6], 1.0);    // u x kept
  EXPECT_EQ(out[10], 1.0);   // v y kept
  EXPECT_EQ(kov::load<int32_t>(&out[14], 4), 1);
  EXPECT_EQ(out[15], -9.0);
}

TEST(Records, LineRecordUnderAMirrorExchangesItsEnds) {
  double r[30] = {};
  kov::store<int32_t>(&r[5], 4, 3);    // w6
  kov::store<int32_t>(&r[15], 4, 16);  // w16: 5 + 3 + 16 = 24 slots
  kov::store<int16_t>(&r[15], 0, 1);   // one entry
  const double p1[3] = {0, 0, 0}, p2[3] = {3, 0, 4};
  std::memcpy(&r[6], p1, sizeof p1);
  std::memcpy(&r[9], p2, sizeof p2);
  const double entry[8] = {1, 0, 0, 1, 2, 0, 1, 0};  // tau, A, sigma, B
  std::memcpy(&r[16], entry, sizeof entry);
  lnrtra(r, kMirror, r);
  EXPECT_EQ(r[9], 0.0);  // P2 is the old P1
  EXPECT_EQ(r[6], 3.0);
  EXPECT_EQ(r[8], -4.0);
  EXPECT_EQ(r[16], 3.0);  // tau := L - sigma
  EXPECT_EQ(r[18], 1.0);  // A := B (already mirrored, no z)
  EXPECT_EQ(r[20], 4.0);  // sigma := L - tau
  EXPECT_EQ(r[23], -1.0);  // B := A mirrored
}

TEST(Utilities, SelectionPackingAndParity) {
  const double iv[2] = {1, 2}, tol = 0.1;
  const double v[4] = {0.95, 2.2, 1.5, 1.5};
  const int32_t active[4] = {1, 1, 0, 1};
  int32_t n = 4, count = -1, flags[10];
  intlid(iv, &n, active, v, &count, flags, &tol);
  EXPECT_EQ(count, 2);
  const int32_t expected[10] = {1, 0, 0, 1, 0, 0, 0, 0, 0, 0};
  for (int i = 0; i < 10; ++i) EXPECT_EQ(flags[i], expected[i]);
  // More results than the flag array holds: only the first 10 are examined.
  int32_t many = 12, act[12], fl[10];
  double vals[12];
  for (int i = 0; i < 12; ++i) {
    act[i] = 1;
    vals[i] = 1.5;
  }
  intlid(iv, &many, act, vals, &count, fl, &tol);
  EXPECT_EQ(count, 10);

  int32_t f3[3] = {0, 1, 1}, a[3] = {1, 2, 3}, three = 3;
  double b[3] = {10, 20, 30}, p[9] = {1, 1, 1, 2, 2, 2, 3, 3, 3}, q[9] = {};
  inttas(&three, f3, a, b, p, q, &count, a, b, p, q);
  EXPECT_EQ(count, 2);
  EXPECT_EQ(a[0], 2);
  EXPECT_EQ(a[1], 3);
  EXPECT_EQ(b[1], 30.0);
  EXPECT_EQ(p[3], 3.0);
  // Two result sets sharing the flags.
  int32_t f2[3] = {1, 0, 1}, a1[3] = {1, 2, 3}, a2[3] = {4, 5, 6};
  double b1[3] = {1, 2, 3}, b2[3] = {4, 5, 6}, p1[9] = {0, 0, 0, 1, 1, 1, 2, 2, 2}, q1[9] = {0, 0, 0, 3, 3, 3, 4, 4, 4},
         p2[9] = {0, 0, 0, 5, 5, 5, 6, 6, 6};
  intta2(&three, f2, a1, b1, p1, q1, a2, b2, p2, &count, a1, b1, p1, q1, a2, b2, p2);
  EXPECT_EQ(count, 2);
  EXPECT_EQ(a1[1], 3);
  EXPECT_EQ(b1[1], 3.0);
  EXPECT_EQ(p1[3], 2.0);
  EXPECT_EQ(q1[5], 4.0);
  EXPECT_EQ(a2[1], 6);
  EXPECT_EQ(b2[1], 6.0);
  EXPECT_EQ(p2[4], 6.0);
  EXPECT_EQ(a1[0], 1);
  EXPECT_EQ(a1[2], 3);  // the third place is not cleared
  int32_t m3 = -3, z = 0;
  EXPECT_EQ(ipur(&m3), -1);
  EXPECT_EQ(ipur(&z), 1);
  EXPECT_EQ(overfl(), 0);
}

TEST(Utilities, TwoVariableProducts) {
  const double a[2] = {1, 1};  // 1 + u
  const double b[2] = {1, 1};  // 1 + v
  int32_t na = 2, ma = 1, nb = 1, mb = 2, nc = 0, mc = 0, lda = 2, ldb = 1, ldc = 3;
  double c[9];
  for (double& x : c) x = 5;
  bulles(a, b, c, &na, &ma, &nb, &mb, &nc, &mc, &lda, &ldb, &ldc);
  EXPECT_EQ(nc, 2);
  EXPECT_EQ(mc, 2);
  const double expected[9] = {1, 1, 0, 1, 1, 0, 5, 5, 5};
  for (int i = 0; i < 9; ++i) EXPECT_EQ(c[i], expected[i]) << i;
  bullis(a, b, c, &na, &ma, &nb, &mb, &lda, &ldb, &ldc);
  EXPECT_EQ(c[4], 2.0);
}
}  // namespace
