// Patchwork surface records, the patch block and patch evaluation: addresses,
// load and store round trips, plane records, and every evaluator against
// the tensor polynomial evaluated term by term.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <random>
#include <tuple>
#include <utility>
#include <vector>

#include "kov/lxsyscomd.h"
#include "kov/kovcurves.h"
#include "kovmaths_curves.h"
#include "kovmaths_rulelines.h"
#include "maths_fixture.h"

namespace cv = kov::curves;

namespace {
// d^(a+b)/du^a dv^b of a block C(NU, NV) at (u, v), term by term.
double partial(const double* c, int nu, int nv, double u, double v, int a, int b) {
  long double s = 0;
  for (int j = b; j < nv; ++j)
    for (int i = a; i < nu; ++i) {
      long double f = 1;
      for (int p = 0; p < a; ++p) f *= (i - p);
      for (int p = 0; p < b; ++p) f *= (j - p);
      s += f * c[i + nu * j] * std::pow((long double)u, i - a) * std::pow((long double)v, j - b);
    }
  return (double)s;
}

// A patchwork record of NR x NCOL patches with NU x NV coefficients each.
struct Surface {
  std::vector<double> w;
  int nu, nv;
  Surface(int nr, int ncol, int nu_, int nv_, unsigned seed = 1) : nu(nu_), nv(nv_) {
    int len = cv::patch_length_words(nu, nv);
    w.assign(4 + (size_t)nr * ncol * len, 0.0);
    cv::set_header(w.data(), 1, cv::HeaderWord{(int16_t)nr, (int16_t)ncol, 77, 0});
    std::mt19937_64 g(seed);
    std::uniform_real_distribution<double> u(-1, 1);
    for (int k = 0; k < nr * ncol; ++k) {
      int adr = 5 + k * len;
      cv::set_header(w.data(), adr, cv::HeaderWord{(int16_t)len, (int16_t)nu, (int16_t)nv, (int16_t)(40 + k)});
      cv::set_header(w.data(), adr + 1, cv::HeaderWord{(int16_t)(60 + k), 5, 6, 7});
      for (int c = 0; c < 3; ++c) cv::set_box(w.data(), adr + 2 + c, cv::BoxWord{(float)(-k - c), (float)(k + c)});
      for (int i = 0; i < 3 * nu * nv; ++i) w[adr + 4 + i] = u(g);
    }
  }
  const double* patch(int adr) const { return w.data() + adr - 1; }
  double* patch(int adr) { return w.data() + adr - 1; }
  const double* block(int adr, int c) const { return patch(adr) + 5 + c * nu * nv; }
};

int32_t pbint(int i) { return kov::word(utili4, i); }
double pbword(int w) { return utili4[w - 1]; }

// Tests that change the widening slot put it back to its load value.
class PatchRecords : public Tolerances {
 protected:
  void TearDown() override { kov_comd_set_tolerance(6, 0.0); }
};

TEST_F(PatchRecords, PatchAddresses) {
  Surface s(2, 3, 2, 3);  // L = 23
  struct Case { int32_t i, j, adr; } cases[] = {
      {1, 1, 5}, {0, 1, 5}, {1, 0, 5}, {0, 0, 5}, {2, 1, 5 + 3 * 23}, {2, 3, 5 + 5 * 23}, {1, 3, 5 + 2 * 23},
      {3, 1, 5}, {1, 4, 5}, {-1, 1, 5}};
  for (auto k : cases) {
    int32_t adr = -1;
    adrcar(s.w.data(), &k.i, &k.j, &adr);
    EXPECT_EQ(adr, k.adr) << k.i << "," << k.j;
  }
  // The loader falls back to the first patch too.
  const int32_t row = 3, col = 2;
  faicar(s.w.data(), &row, &col);
  EXPECT_EQ(pbint(cv::kPbK4), 40);
}

TEST_F(PatchRecords, PatchAddressesFollowARecordRewrittenInPlace) {
  // One buffer rewritten in turn with patchworks of 3 x 4 patches of other
  // sizes (the record's first four words unchanged): every lookup answers
  // the patch's word in the record as it now stands, however the lookups
  // before it went.
  const std::vector<std::vector<int16_t>> layouts = {
      {2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2},  // sizes (nu = nv) of the patches, row by row
      {3, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2},  // the first patch longer
      {2, 3, 2, 3, 2, 3, 2, 3, 2, 3, 2, 3},
      {2, 2, 3, 3, 2, 2, 3, 3, 2, 2, 3, 3},  // patch 3 at the same word as before, patch 2 not
      {4, 1, 1, 4, 4, 1, 1, 4, 1, 1, 1, 1},
      {2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2},
  };
  std::vector<double> w(4 + 12 * cv::patch_length_words(4, 4), 0.0);
  cv::set_header(w.data(), 1, cv::HeaderWord{3, 4, 0, 0});
  for (std::size_t l = 0; l < layouts.size(); ++l) {
    SCOPED_TRACE(l);
    std::vector<int32_t> expected;
    int32_t at = cv::kSurfaceFirstPatch;
    for (int16_t n : layouts[l]) {
      expected.push_back(at);
      cv::set_header(w.data(), at, cv::HeaderWord{(int16_t)cv::patch_length_words(n, n), n, n, 0});
      for (int k = 0; k < 3 * n * n + 4; ++k) w[static_cast<std::size_t>(at + k)] = 0.25 * (k + 1);
      at += cv::patch_length_words(n, n);
    }
    // Backwards, then forwards, then the last patch alone.
    for (int32_t k = 11; k >= 0; --k) {
      int32_t i = k / 4 + 1, j = k % 4 + 1, adr = -1;
      adrcar(w.data(), &i, &j, &adr);
      EXPECT_EQ(adr, expected[static_cast<std::size_t>(k)]) << k;
    }
    for (int32_t k = 0; k < 12; ++k) {
      int32_t i = k / 4 + 1, j = k % 4 + 1, adr = -1;
      adrcar(w.data(), &i, &j, &adr);
      EXPECT_EQ(adr, expected[static_cast<std::size_t>(k)]) << k;
    }
  }
}

TEST_F(PatchRecords, LoadAndStoreRoundTrip) {
  Surface s(2, 3, 3, 4);
  const int32_t i = 2, j = 1;
  faicar(s.w.data(), &i, &j);
  const int adr = 5 + 3 * cv::patch_length_words(3, 4);  // the fourth patch
  EXPECT_EQ(pbint(cv::kPbNu), 3);
  EXPECT_EQ(pbint(cv::kPbNv), 4);
  EXPECT_EQ(pbint(cv::kPbK3), 63);
  EXPECT_EQ(pbint(cv::kPbK4), 43);
  EXPECT_EQ(pbint(cv::kPbKr), 77);
  EXPECT_EQ(pbint(cv::kPbMark), 111);
  EXPECT_EQ(pbword(cv::kPbBox), -3.0);
  EXPECT_EQ(pbword(cv::kPbBox + 5), 5.0);
  for (int c = 0; c < 3; ++c)
    for (int jj = 1; jj <= 4; ++jj)
      for (int ii = 1; ii <= 3; ++ii)
        EXPECT_EQ(pbword(cv::pb_word(c, ii, jj)), s.block(adr, c)[(ii - 1) + 3 * (jj - 1)]);
  std::vector<double> before = s.w;
  tercar(s.w.data(), &i, &j);
  cv::HeaderWord h2 = cv::header(s.w.data(), adr + 1);
  EXPECT_EQ(h2.f1, 63);
  EXPECT_EQ(h2.f2, 0);
  EXPECT_EQ(h2.f4, 0);
  cv::set_header(s.w.data(), adr + 1, cv::header(before.data(), adr + 1));
  EXPECT_EQ(std::memcmp(s.w.data(), before.data(), 8 * before.size()), 0);
  // biscar stores into the patch last located; faica1 and cafait by address.
  utili4[cv::pb_word(1, 2, 2) - 1] = 42.0;
  biscar(s.w.data());
  EXPECT_EQ(s.block(adr, 1)[1 + 3], 42.0);
  faica1(s.patch(5));
  EXPECT_EQ(pbint(cv::kPbK4), 40);
  EXPECT_EQ(pbint(cv::kPbKr), 77);
  // cafhea: header and box only; discar: the staged header with the codes of the block.
  utili4[cv::kPbBox] = 9.5;  // xmax
  const double x11 = s.block(5, 0)[0];
  utili4[cv::pb_word(0, 1, 1) - 1] = 1234.0;
  cafhea(s.patch(5));
  EXPECT_EQ(cv::box(s.w.data(), 7).max, 9.5f);
  EXPECT_EQ(s.block(5, 0)[0], x11);
  Surface f(1, 2, 3, 4);
  const int32_t one = 1, two = 2;
  faicar(f.w.data(), &one, &two);
  kov::set_word(utili4, cv::kPbK4, 99);
  kov::set_word(utili4, cv::kPbK3, 98);
  const int at = 5 + cv::patch_length_words(3, 4);
  discar(f.w.data());
  EXPECT_EQ(cv::field(f.w.data(), at, 4), 99);
  EXPECT_EQ(cv::field(f.w.data(), at + 1, 1), 98);
  EXPECT_EQ(cv::field(f.w.data(), at + 1, 2), 5);  // the staged fields stay
  EXPECT_EQ(cv::field(f.w.data(), at, 1), cv::patch_length_words(3, 4));
}

TEST_F(PatchRecords, FullSizePatchKeepsItsLastCoefficientAndItsBox) {
  Surface s(1, 1, 21, 21, 3);
  const int32_t one = 1;
  const double z2121 = s.block(5, 2)[440];
  faicar(s.w.data(), &one, &one);
  EXPECT_EQ(pbword(cv::pb_word(2, 21, 21)), z2121);  // read by position
  std::vector<double> before = s.w;
  tercar(s.w.data(), &one, &one);
  EXPECT_EQ(s.block(5, 2)[440], z2121);
  EXPECT_EQ(cv::box(s.w.data(), 7).min, 0.0f);  // xmin of patch 1
  cv::set_header(s.w.data(), 6, cv::header(before.data(), 6));
  EXPECT_EQ(std::memcmp(s.w.data(), before.data(), 8 * before.size()), 0);
  // More than 21 coefficients a way: refused, nothing written past the block.
  Surface big(1, 1, 22, 2);
  utili4[cv::kPbTensor - 1] = 5.0;
  faicar(big.w.data(), &one, &one);
  EXPECT_EQ(pbint(cv::kPbNu), 0);
  EXPECT_EQ(utili4[cv::kPbTensor - 1], 5.0);
  std::vector<double> kept = big.w;
  tercar(big.w.data(), &one, &one);
  EXPECT_EQ(std::memcmp(big.w.data(), kept.data(), 8 * kept.size()), 0);
}

TEST_F(PatchRecords, PlaneRecords) {
  kov_comd_set_tolerance(3, 0.5);
  kov_comd_set_tolerance(6, 0.0);
  // Plane frame element (row, coordinate) at (k-1) 3 + row.
  const double pl[9] = {1, 1, 0, 2, 0, 1, 3, 0, 0};  // O (1,2,3), U (1,0,0), V (0,1,0)
  double rec[21];
  palpor(pl, rec);
  EXPECT_EQ(cv::field(rec, 1, 1), 1);
  EXPECT_EQ(cv::field(rec, 1, 2), 1);
  EXPECT_EQ(cv::field(rec, 5, 1), 17);
  EXPECT_EQ(cv::field(rec, 5, 4), 40);
  EXPECT_EQ(cv::field(rec, 6, 1), 40);
  const double wx[4] = {1, 1, 0, 0}, wy[4] = {2, 0, 1, 0}, wz[4] = {3, 0, 0, 0};
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(rec[9 + i], wx[i]);
    EXPECT_EQ(rec[13 + i], wy[i]);
    EXPECT_EQ(rec[17 + i], wz[i]);
  }
  EXPECT_EQ(cv::box(rec, 2).min, 0.5f);
  EXPECT_EQ(cv::box(rec, 9).max, 3.5f);
  // palpos: a square of side 1 centred on O.
  palpos(pl, rec);
  const int32_t ld = 1, npt = 1;
  for (auto [s, t, x, y] : {std::tuple{0.0, 0.0, 0.5, 1.5}, std::tuple{1.0, 1.0, 1.5, 2.5},
                            std::tuple{0.5, 0.5, 1.0, 2.0}}) {
    double p[3];
    coltpt(rec + 4, &s, &t, &ld, &npt, p);
    EXPECT_EQ(p[0], x);
    EXPECT_EQ(p[1], y);
    EXPECT_EQ(p[2], 3.0);
  }
  kov_comd_set_tolerance(6, 0.25);
  const double h = 1.75;
  palpot(pl, rec, &h);
  EXPECT_EQ(rec[10], 4.0);  // 2 h U_x with h = 2
  EXPECT_EQ(cv::box(rec, 4).min, 1.0f);
}

class PatchEvaluation : public Tolerances {
 protected:
  void TearDown() override { kov_comd_set_tolerance(6, 0.0); }
};

TEST_F(PatchEvaluation, ColtAgainstTermByTermEvaluation) {
  Surface s(1, 1, 5, 4, 9);
  const double* patch = s.patch(5);
  const int nu = 5, nv = 4;
  const int32_t npt = 7, ld = 8, one = 1, two = 2, zero = 0;
  double u[7], v[7];
  for (int k = 0; k < 7; ++k) {
    u[k] = k / 6.0;
    v[k] = 1 - k * k / 36.0;
  }
  std::vector<double> out[7];
  for (auto& o : out) o.assign(24, -5.0);
  colt(patch, u, v, &ld, &npt, &one, &one, &one, &one, &one, &one, &one, out[0].data(), out[1].data(), out[2].data(),
       out[3].data(), out[4].data(), out[5].data(), out[6].data());
  const int orders[6][2] = {{0, 0}, {1, 0}, {0, 1}, {2, 0}, {0, 2}, {1, 1}};
  double worst = 0;
  for (int k = 0; k < 7; ++k) {
    double d[6][3];
    for (int q = 0; q < 6; ++q)
      for (int c = 0; c < 3; ++c) {
        d[q][c] = partial(s.block(5, c), nu, nv, u[k], v[k], orders[q][0], orders[q][1]);
        worst = std::max(worst, std::fabs(out[q][c * 8 + k] - d[q][c]));
      }
    double n[3] = {d[1][1] * d[2][2] - d[1][2] * d[2][1], d[1][2] * d[2][0] - d[1][0] * d[2][2],
                   d[1][0] * d[2][1] - d[1][1] * d[2][0]};
    for (int c = 0; c < 3; ++c) EXPECT_NEAR(out[6][c * 8 + k], n[c], 1e-12);
  }
  std::printf("patch evaluation against term-by-term: worst %.3g\n", worst);
  EXPECT_LT(worst, 1e-13);
  for (auto& o : out)
    EXPECT_EQ(o[7], -5.0);  // row 8 of LD 8 is not one of the points
  // Points only: the same as coltpt; NPT 0 writes nothing.
  std::vector<double> p1(24, -5.0), p2(24, -5.0);
  colt(patch, u, v, &ld, &npt, &one, &zero, &zero, &zero, &zero, &zero, &zero, p1.data(), nullptr, nullptr, nullptr,
       nullptr, nullptr, nullptr);
  coltpt(patch, u, v, &ld, &npt, p2.data());
  EXPECT_EQ(p1, p2);
  for (int c = 0; c < 3; ++c) EXPECT_EQ(p1[c * 8], out[0][c * 8]);
  const int32_t none = 0;
  std::vector<double> p3(24, -5.0);
  coltpt(patch, u, v, &ld, &none, p3.data());
  for (double x : p3) EXPECT_EQ(x, -5.0);
  // Unit vectors with flag 2.
  std::vector<double> du(24), nor(24);
  colt(patch, u, v, &ld, &npt, &zero, &two, &zero, &zero, &zero, &zero, &two, nullptr, du.data(), nullptr, nullptr,
       nullptr, nullptr, nor.data());
  for (int k = 0; k < 7; ++k) {
    EXPECT_NEAR(std::hypot(du[k], du[8 + k], du[16 + k]), 1.0, 1e-15);
    EXPECT_NEAR(std::hypot(nor[k], nor[8 + k], nor[16 + k]), 1.0, 1e-15);
    EXPECT_NEAR(du[k] * out[1][8 + k] - du[8 + k] * out[1][k], 0.0, 1e-12);  // parallel to DU
  }
}

TEST_F(PatchEvaluation, PartialsOfSeveralPointsAreThoseOfEachPointAlone) {
  // colt takes points four or two at a time: points alone, and points with
  // partials, unit partials and normals, bit for bit as one point at a time
  // gives them, at counts that leave one to three points over, on patches
  // of one column or row, odd and even sizes and the largest.
  std::mt19937_64 g(29);
  std::uniform_real_distribution<double> r(-0.2, 1.2);
  for (auto [nu, nv] : {std::pair{1, 1}, std::pair{1, 3}, std::pair{4, 1}, std::pair{3, 4}, std::pair{5, 6},
                        std::pair{20, 21}, std::pair{21, 21}})
    for (const int32_t npt : {4, 5, 7, 9}) {
      Surface s(1, 1, nu, nv, nu * 13 + nv + npt);
      std::vector<double> u(npt), v(npt);
      for (int k = 0; k < npt; ++k) u[k] = r(g), v[k] = r(g);
      const int32_t one = 1, two = 2, zero = 0;
      std::vector<double> p(3 * npt), du(3 * npt), dv(3 * npt), nor(3 * npt);
      colt(s.patch(5), u.data(), v.data(), &npt, &npt, &one, &one, &two, &zero, &zero, &zero, &two, p.data(),
           du.data(), dv.data(), nullptr, nullptr, nullptr, nor.data());
      for (int k = 0; k < npt; ++k) {
        double q[3], qu[3], qv[3], qn[3];
        colt(s.patch(5), &u[k], &v[k], &one, &one, &one, &one, &two, &zero, &zero, &zero, &two, q, qu, qv, nullptr,
             nullptr, nullptr, qn);
        for (int c = 0; c < 3; ++c) {
          const double got[4] = {p[c * npt + k], du[c * npt + k], dv[c * npt + k], nor[c * npt + k]};
          const double want[4] = {q[c], qu[c], qv[c], qn[c]};
          EXPECT_EQ(std::memcmp(got, want, sizeof got), 0) << nu << "x" << nv << " of " << npt << " point " << k;
        }
      }
      coltpt(s.patch(5), u.data(), v.data(), &npt, &npt, p.data());
      for (int k = 0; k < npt; ++k) {
        double q[3];
        coltpt(s.patch(5), &u[k], &v[k], &one, &one, q);
        for (int c = 0; c < 3; ++c)
          EXPECT_EQ(std::memcmp(&p[c * npt + k], &q[c], sizeof q[c]), 0)
              << "points alone " << nu << "x" << nv << " of " << npt << " point " << k;
      }
    }
}

TEST_F(PatchEvaluation, EverySizeAgainstTermByTermEvaluation) {
  // Points and first partials through colt for sizes up to 21 x 21; the
  // worst error relative to the size of the coefficients is printed.
  std::mt19937_64 g(17);
  std::uniform_real_distribution<double> r(0, 1);
  double worst = 0;
  for (auto [nu, nv] : {std::pair{2, 2}, std::pair{4, 4}, std::pair{7, 3}, std::pair{12, 12}, std::pair{21, 21}}) {
    Surface s(1, 1, nu, nv, nu * 31 + nv);
    const int32_t npt = 50, ld = 50, one = 1, zero = 0;
    std::vector<double> u(npt), v(npt), p(3 * npt), du(3 * npt), dv(3 * npt);
    for (int k = 0; k < npt; ++k) {
      u[k] = r(g);
      v[k] = r(g);
    }
    colt(s.patch(5), u.data(), v.data(), &ld, &npt, &one, &one, &one, &zero, &zero, &zero, &zero, p.data(), du.data(),
         dv.data(), nullptr, nullptr, nullptr, nullptr);
    for (int k = 0; k < npt; ++k)
      for (int c = 0; c < 3; ++c) {
        const double* b = s.block(5, c);
        worst = std::max({worst, std::fabs(p[c * npt + k] - partial(b, nu, nv, u[k], v[k], 0, 0)),
                          std::fabs(du[c * npt + k] - partial(b, nu, nv, u[k], v[k], 1, 0)) / nu,
                          std::fabs(dv[c * npt + k] - partial(b, nu, nv, u[k], v[k], 0, 1)) / nv});
      }
  }
  std::printf("patch points and partials, sizes up to 21 x 21: worst error %.3g\n", worst);
  EXPECT_LT(worst, 1e-14);
}

TEST_F(PatchEvaluation, IsoCurvesOfAllThreeBlocksAreThoseOfOneBlockAtATime) {
  // soeur sums two lines of the net at a time: odd and even counts, a lone
  // line and the largest patch give each block's coefficients bit for bit
  // as tencol (v fixed) and tenlig (u fixed) give them.
  // At 0 and 1 the sums are short-cut: nets with zero first terms of
  // either sign, and an infinite and an undefined term, give those bits
  // too.
  struct Case { int nu, nv, odd; } cases[] = {{1, 1, 0}, {1, 4, 0}, {4, 1, 0}, {3, 5, 0}, {5, 4, 0}, {20, 21, 0},
                                              {21, 21, 0}, {4, 5, 1}, {5, 4, 2}, {1, 3, 2}, {3, 1, 1}};
  for (const auto& k : cases) {
    Surface s(1, 1, k.nu, k.nv, 7 + k.nu * k.nv);
    int32_t nu = k.nu, nv = k.nv;
    for (int c = 0; k.odd && c < 3; ++c) {
      double* b = const_cast<double*>(s.block(5, c));
      if (k.odd == 1) {
        // The first row's and the first column's terms zero, some negative.
        for (int i = 0; i < k.nu; ++i) b[i] = i % 2 ? -0.0 : 0.0;
        for (int j = 0; j < k.nv; ++j) b[k.nu * j] = j % 2 ? 0.0 : -0.0;
      } else {
        // The last term infinite, a first one undefined.
        if (c == 1) b[k.nu * k.nv - 1] = INFINITY;
        if (c == 2) b[k.nu * (k.nv - 1)] = NAN;
      }
    }
    for (const double t : {0.0, -0.0, 0.37, 1.0, -0.6}) {
      for (int32_t mode : {1, 2}) {
        double out[3][21], one_block[21];
        soeur(s.patch(5), &mode, &t, out[0], out[1], out[2]);
        for (int c = 0; c < 3; ++c) {
          if (mode == 1)
            tencol(s.block(5, c), &nu, &nv, &t, one_block);
          else
            tenlig(s.block(5, c), &nu, &nv, &t, one_block);
          for (int e = 0; e < (mode == 1 ? k.nu : k.nv); ++e)
            EXPECT_EQ(std::memcmp(&out[c][e], &one_block[e], sizeof(double)), 0)
                << k.nu << "x" << k.nv << " t " << t << " mode " << mode << " block " << c << " " << e;
        }
      }
    }
  }
}

TEST_F(PatchEvaluation, NormalsOfPlanesAndDegeneratePatches) {
  kov_comd_set_tolerance(3, 1.0);
  kov_comd_set_tolerance(6, 0.0);
  struct Case { double pl[9]; double n[3]; } cases[] = {
      {{0, 2, 0, 0, 0, 3, 0, 0, 0}, {0, 0, 1}},      // U = 2 x, V = 3 y
      {{1, 0, 1, 1, 1, 0, 1, 1, 0}, {0, 1 / std::sqrt(2.0), -1 / std::sqrt(2.0)}},  // U (0,1,1), V (1,0,0)
      {{0, 1, 2, 0, 1, 2, 0, 1, 2}, {0, 0, 0}}};    // U parallel to V
  for (auto& k : cases) {
    double rec[21];
    palpor(k.pl, rec);
    const int32_t ld = 2, npt = 2, two = 2, zero = 0;
    const double u[2] = {0.1, 0.9}, v[2] = {0.7, 0.2};
    double nor[6];
    colt(rec + 4, u, v, &ld, &npt, &zero, &zero, &zero, &zero, &zero, &zero, &two, nullptr, nullptr, nullptr, nullptr,
         nullptr, nullptr, nor);
    for (int p = 0; p < 2; ++p)
      for (int c = 0; c < 3; ++c) EXPECT_NEAR(nor[2 * c + p], k.n[c], 1e-15);
  }
}

TEST_F(PatchEvaluation, IsoCurvesFromTheLaidOutNetAndRuleRowsAreThoseOfTheNetItself) {
  // The laid-out net's iso-curves and the rule's points by rows against
  // iso_curve_pair and curve_pairs_at, bit for bit, on patches of every
  // shape a rule meets (one line, few lines, full size), in both directions,
  // with the reals past the lines left at nothing.
  auto same = [](const double* a, const double* b, int n) { return std::memcmp(a, b, sizeof(double) * n) == 0; };
  const double ts[3] = {0.0, 0.37, 0.999};
  for (auto [nu, nv] : {std::pair{1, 5}, std::pair{5, 1}, std::pair{2, 21}, std::pair{21, 2}, std::pair{4, 7},
                        std::pair{21, 21}}) {
    Surface s(1, 1, nu, nv, nu * 7 + nv);
    const int32_t one = 1;
    faicar(s.w.data(), &one, &one);
    cv::IsoNet net;
    net.reset();
    // The same places for every curve, as the band integration keeps them.
    double got[2][63];
    for (double& x : got[0]) x = 99.0;
    for (double& x : got[1]) x = 99.0;
    for (bool at_u : {true, false})
      for (double t : ts) {
        double want[2][63];
        cv::iso_curve_pair(at_u, t, want[0], want[1]);
        net.pair(at_u, t, got[0], got[1]);
        EXPECT_TRUE(same(want[0], got[0], 63) && same(want[1], got[1], 63)) << nu << " x " << nv << " at " << t;
        // The rule's points on that curve, by rows and one by one.
        const int32_t n = at_u ? nv : nu;
        const double at[11] = {0.0, 1.0, 0.1, 0.9, 0.2, 0.8, 0.3, 0.7, 0.4, 0.6, 0.5};
        double value[3 * 11], slope[3 * 11], other[3 * 11];
        cv::curve_pairs_at(want[0], want[1], n, at, 11, value, slope, other);
        double rows[3][3][cv::kRulePoints];
        cv::curve_pairs_rows(want[0], want[1], n, at, 11, rows[0], rows[1], rows[2]);
        for (int k = 0; k < 11; ++k)
          for (int j = 0; j < 3; ++j)
            EXPECT_TRUE(same(&rows[0][j][k], &value[3 * k + j], 1) && same(&rows[1][j][k], &slope[3 * k + j], 1) &&
                        same(&rows[2][j][k], &other[3 * k + j], 1))
                << nu << " x " << nv << " point " << k;
      }
  }
}

TEST_F(PatchEvaluation, PointsOfAGridAreThoseOfEachPointAlone) {
  // The grid's points, a line at u at a time and up to sixteen from a
  // multiple of four, against partials point by point, bit for bit: on
  // patches of unequal sizes both ways and the largest, with one point, a
  // group and a few over, and the most columns. A patch of one
  // coefficient in a direction and too many columns are refused.
  auto same = [](const double* a, const double* b) { return std::memcmp(a, b, sizeof(double)) == 0; };
  std::mt19937_64 g(41);
  std::uniform_real_distribution<double> r(-0.1, 1.1);
  for (auto [nu, nv] : {std::pair{2, 2}, std::pair{3, 5}, std::pair{7, 4}, std::pair{2, 21}, std::pair{21, 21}})
    for (const int32_t count : {1, 6, 13, cv::PatchLines::kGridColumns}) {
      Surface s(1, 1, nu, nv, nu * 11 + nv + count);
      const int32_t one = 1;
      faicar(s.w.data(), &one, &one);
      cv::PatchLines grid, alone;
      grid.clear();
      alone.clear();
      std::vector<double> v(static_cast<std::size_t>(count));
      for (double& x : v) x = r(g);
      ASSERT_TRUE(grid.grid_columns(v.data(), count));
      for (const double u : {0.0, r(g), 1.0})
        for (int32_t from = 0; from < count; from += 16) {
          double p[3][16], pu[3][16], pv[3][16];
          grid.grid_rows(u, from, 16, p, pu, pv);
          for (int32_t k = 0; k < std::min(16, count - from); ++k) {
            double q[3], qu[3], qv[3];
            alone.partials(u, v[from + k], q, qu, qv);
            for (int c = 0; c < 3; ++c)
              EXPECT_TRUE(same(&p[c][k], &q[c]) && same(&pu[c][k], &qu[c]) && same(&pv[c][k], &qv[c]))
                  << nu << " x " << nv << " of " << count << " point " << from + k << " at u " << u;
          }
        }
    }
  for (auto [nu, nv, count] : {std::tuple{1, 5, 4}, std::tuple{5, 1, 4}, std::tuple{4, 4, 49}}) {
    Surface s(1, 1, nu, nv, 3);
    const int32_t one = 1;
    faicar(s.w.data(), &one, &one);
    cv::PatchLines grid;
    grid.clear();
    const std::vector<double> v(static_cast<std::size_t>(count), 0.5);
    EXPECT_FALSE(grid.grid_columns(v.data(), count)) << nu << " x " << nv << " of " << count;
  }
}

TEST_F(PatchEvaluation, LoadedPatchPartialsAndIsoCurves) {
  Surface s(1, 1, 4, 5, 21);
  const int nu = 4, nv = 5;
  const int32_t one = 1;
  faicar(s.w.data(), &one, &one);
  const double u = 0.3, v = 0.8;
  const int32_t three = 3, tensor = 1;
  for (int32_t ku = 0; ku <= nu; ++ku)
    for (int32_t kv = 0; kv <= nv; ++kv) {
      double out[3];
      ponsur(&u, &v, out, &three, &ku, &kv, &tensor, nullptr);
      for (int c = 0; c < 3; ++c) {
        double want = (ku >= nu || kv >= nv) ? 0.0 : partial(s.block(5, c), nu, nv, u, v, ku, kv);
        EXPECT_NEAR(out[c], want, 1e-12 * (1 + std::fabs(want))) << ku << kv;
      }
    }
  int32_t zero = 0;
  double pt[3];
  ponsur(&u, &v, pt, &three, &zero, &zero, &tensor, nullptr);
  int32_t inu = nu, inv = nv;
  for (int c = 0; c < 3; ++c) EXPECT_NEAR(pt[c], surf(s.block(5, c), &inu, &inv, &u, &v), 1e-15);
  // Caller's rows: MODE 2 along u of NU interleaved coefficients, MODE 3 along v.
  const double row[15] = {1, 0, 2, 1, 1, 0, 0, 1, 0, 3, 0, 0, 0, 0, 1};
  const int32_t m2 = 2, m3 = 3, two = 2;
  double r[3];
  ponsur(&u, &v, r, &three, &one, &zero, &m2, row);
  EXPECT_NEAR(r[0], 1 + 0 + 3 * 3 * u * u, 1e-15);
  ponsur(&u, &v, r, &three, &zero, &two, &m3, row);
  EXPECT_NEAR(r[2], 2 * 0 + 6 * 0 * v + 12 * 1 * v * v, 1e-14);
  // cois: coefficients in v of the u-derivative iso-curve, differentiated in v.
  for (int32_t ku : {0, 1}) {
    for (int32_t kv : {0, 2}) {
      double co[15], lo[12];
      cois(&u, &three, &ku, &kv, co);
      lois(&v, &three, &ku, &kv, lo);
      for (int c = 0; c < 3; ++c) {
        std::vector<double> cv_(nv), cu_(nu);
        for (int j = 0; j < nv; ++j) cv_[j] = co[3 * j + c];
        for (int i = 0; i < nu; ++i) cu_[i] = lo[3 * i + c];
        double want = partial(s.block(5, c), nu, nv, u, v, ku, kv);
        EXPECT_NEAR(partial(cv_.data(), 1, nv, 0, v, 0, 0), want, 1e-12);
        EXPECT_NEAR(partial(cu_.data(), nu, 1, u, 0, 0, 0), want, 1e-12);
      }
    }
  }
  // Iso-curves of the record: MODE 1 fixes v; T = 0 gives the first column.
  double cx[5], cy[5], cz[5];
  const double t0 = 0;
  soeur(s.patch(5), &one, &t0, cx, cy, cz);
  for (int i = 0; i < nu; ++i) EXPECT_EQ(cz[i], s.block(5, 2)[i]);
  soeur(s.patch(5), &two, &u, cx, cy, cz);
  double iso[5];
  tencul(&two, s.block(5, 1), s.patch(5), &u, iso);
  for (int j = 0; j < nv; ++j) EXPECT_EQ(iso[j], cy[j]);
  EXPECT_NEAR(partial(cy, 1, nv, 0, v, 0, 0), partial(s.block(5, 1), nu, nv, u, v, 0, 0), 1e-14);
  EXPECT_EQ(tencol(s.block(5, 0), &inu, &inv, &v, iso), nu - 1);
  EXPECT_EQ(tenlig(s.block(5, 0), &inu, &inv, &u, iso), nv - 1);
  // Third partials and the mixed ones.
  double a[3], b[3], c3[3], d[3];
  colt3(s.patch(5), &u, &v, a, b, c3, d);
  for (int c = 0; c < 3; ++c) {
    const double* blk = s.block(5, c);
    EXPECT_NEAR(a[c], partial(blk, nu, nv, u, v, 3, 0), 1e-12);
    EXPECT_NEAR(b[c], partial(blk, nu, nv, u, v, 2, 1), 1e-12);
    EXPECT_NEAR(c3[c], partial(blk, nu, nv, u, v, 1, 2), 1e-12);
    EXPECT_NEAR(d[c], partial(blk, nu, nv, u, v, 0, 3), 1e-12);
  }
  const int32_t n1 = 1;
  EXPECT_EQ(du1dv2(s.block(5, 0), &n1, &inv, &u, &v), 0.0);
  EXPECT_EQ(du2dv1(s.block(5, 0), &inu, &n1, &u, &v), 0.0);
}

TEST_F(PatchEvaluation, CurvesOnPatchesAndPlanes) {
  Surface s(2, 2, 4, 4, 33);
  // Curve-on-surface record on patch (2, 1): u = 0.2 + 0.5 t + 0.1 t**3, v = 0.9 - 0.6 t**2.
  double crec[2 + 8] = {};
  cv::set_header(crec, 1, cv::HeaderWord{0, 4, 10, 0});
  cv::set_header(crec, 2, cv::HeaderWord{2, 1, 0, 0});
  const double cu[4] = {0.2, 0.5, 0, 0.1}, cvv[4] = {0.9, 0, -0.6, 0};
  std::memcpy(crec + 2, cu, sizeof cu);
  std::memcpy(crec + 6, cvv, sizeof cvv);
  const int adr = 5 + 2 * cv::patch_length_words(4, 4);
  const double t = 0.45;
  // Reference by finite differences of the composite, from exact partials.
  auto point = [&](double tt, int c) {
    double u = cu[0] + tt * (cu[1] + tt * (cu[2] + tt * cu[3])), v = cvv[0] + tt * (cvv[1] + tt * (cvv[2] + tt * cvv[3]));
    return partial(s.block(adr, c), 4, 4, u, v, 0, 0);
  };
  std::vector<double> before(crec, crec + 10);
  for (int32_t order = 0; order <= 4; ++order) {
    double r[3], r2[3];
    appar(crec, s.w.data(), &t, r, &order);
    appa2(crec, s.patch(adr), &t, r2, &order);
    for (int c = 0; c < 3; ++c) {
      EXPECT_EQ(r[c], r2[c]);
      double h = 1e-3, want;
      switch (order) {
        case 0: want = point(t, c); break;
        case 1: want = (point(t + h, c) - point(t - h, c)) / (2 * h); break;
        case 2: want = (point(t + h, c) - 2 * point(t, c) + point(t - h, c)) / (h * h); break;
        case 3:
          want = (point(t + 2 * h, c) - 2 * point(t + h, c) + 2 * point(t - h, c) - point(t - 2 * h, c)) / (2 * h * h * h);
          break;
        default: want = 0.0;
      }
      EXPECT_NEAR(r[c], want, order == 0 ? 1e-15 : 1e-4 * (1 + std::fabs(want))) << order;
    }
  }
  EXPECT_EQ(std::memcmp(crec, before.data(), sizeof crec), 0);
  // The straight line u = t, v = 0 on a bicubic: the third derivative is Puuu.
  double line[10] = {};
  cv::set_header(line, 1, cv::HeaderWord{0, 2, 10, 0});
  cv::set_header(line, 2, cv::HeaderWord{1, 1, 0, 0});
  line[3] = 1;
  int32_t three = 3;
  double r[3];
  appar(line, s.w.data(), &t, r, &three);
  for (int c = 0; c < 3; ++c) EXPECT_NEAR(r[c], partial(s.block(5, c), 4, 4, t, 0, 3, 0), 1e-12);
  // A patch row beyond the counts: the first patch.
  cv::set_header(line, 2, cv::HeaderWord{3, 1, 0, 0});
  int32_t zero = 0;
  appar(line, s.w.data(), &t, r, &zero);
  EXPECT_NEAR(r[0], partial(s.block(5, 0), 4, 4, t, 0, 0, 0), 1e-15);
  // In the plane of a frame: P = O + u U + v V; K >= NC gives zeros.
  const double pl[9] = {1, 1, 0, 2, 0, 1, 3, 0, 0};
  double q[3];
  appas(crec, pl, &t, q, &zero);
  double uu = cu[0] + t * (cu[1] + t * t * cu[3]), vv = cvv[0] + t * t * cvv[2];
  EXPECT_NEAR(q[0], 1 + uu, 1e-15);
  EXPECT_NEAR(q[1], 2 + vv, 1e-15);
  EXPECT_EQ(q[2], 3.0);
  int32_t one = 1, four = 4;
  appas(crec, pl, &t, q, &one);
  EXPECT_NEAR(q[0], cu[1] + 3 * t * t * cu[3], 1e-15);
  EXPECT_EQ(q[2], 0.0);
  q[0] = 7;
  appas(crec, pl, &t, q, &four);
  EXPECT_EQ(q[0], 0.0);
  // apped: KIND 2 reads from word 3 and leaves the record as it was; another KIND gives zeros.
  double d[2];
  int32_t two = 2, kind1 = 1, kind5 = 5;
  apped(crec, &t, &two, &two, &one, d);
  EXPECT_NEAR(d[0], cu[1] + 3 * t * t * cu[3], 1e-15);
  EXPECT_NEAR(d[1], 2 * t * cvv[2], 1e-15);
  apped(crec, &t, &two, &kind1, &zero, d);
  EXPECT_NEAR(d[0], cor(crec + 1, &four, &t), 1e-15);
  apped(crec, &t, &two, &kind5, &zero, d);
  EXPECT_EQ(d[0], 0.0);
  EXPECT_EQ(std::memcmp(crec, before.data(), sizeof crec), 0);
}

// d^(a+b)/du^a dv^b of a block C(NU, NV) at (u, v) in quadruple precision,
// with the sum of its terms' sizes (how much the sum cancels).
struct Exact {
  __float128 value = 0, size = 0;
};
Exact exact_partial(const double* c, int nu, int nv, double u, double v, int a, int b) {
  Exact e;
  for (int j = b; j < nv; ++j)
    for (int i = a; i < nu; ++i) {
      __float128 t = c[i + nu * j];
      for (int p = 0; p < a; ++p) t *= (i - p);
      for (int p = 0; p < b; ++p) t *= (j - p);
      for (int p = 0; p < i - a; ++p) t *= u;
      for (int p = 0; p < j - b; ++p) t *= v;
      e.value += t;
      e.size += t < 0 ? -t : t;
    }
  return e;
}

// Sums that cancel: 8 x 8 patches of alternating coefficients near u = v = 1,
// where the terms are up to a hundred times the result. Carried in the
// widest real type, every routine's result is the exact value rounded to a
// double, to within a hair (half a unit in the last place is 1.11e-16 of
// it); carried in double the worst are several units off.
TEST_F(PatchEvaluation, SumsThatCancelAreRoundedOnceFromTheirExactValue) {
  constexpr int nu = 8, nv = 8, npt = 8;
  const int32_t NU = nu, NV = nv, ld = npt, n8 = npt, one = 1, zero = 0;
  struct Worst {
    double error = 0;
    int patches = 0;
  };
  const char* names[] = {"surf",   "surder", "surtou", "du1dv2", "du2dv1",  "colt points",
                         "colt partials",    "colt3",  "tencol", "tenc3d", "ygones", "colt lone points"};
  constexpr int kinds = sizeof names / sizeof names[0];
  Worst worst[kinds];
  int checked = 0;
  // got: a routine's result; want: the exact one; only sums cancelling at
  // most a hundredfold are counted (beyond, the data's own rounding rules).
  auto count = [&](int kind, double got, const Exact& want) {
    if (want.value == 0 || want.size > 100 * (want.value < 0 ? -want.value : want.value)) return;
    __float128 rel = ((__float128)got - want.value) / want.value;
    double r = (double)(rel < 0 ? -rel : rel);
    worst[kind].error = std::max(worst[kind].error, r);
    ++checked;
  };
  std::mt19937_64 g(2024);
  std::uniform_real_distribution<double> coef(0.2, 1.0), near_one(0.6, 1.0);
  for (int p = 0; p < 60; ++p) {
    Surface s(1, 1, nu, nv, 1);
    double* blk = s.patch(5) + 5;
    for (int i = 0; i < 3 * nu * nv; ++i) {
      const int k = i % (nu * nv);
      blk[i] = ((k % nu + k / nu) % 2 ? -1 : 1) * coef(g);
    }
    const double* patch = s.patch(5);
    const double* b[3] = {s.block(5, 0), s.block(5, 1), s.block(5, 2)};
    double u[npt], v[npt];
    for (int k = 0; k < npt; ++k) u[k] = near_one(g), v[k] = near_one(g);
    double P[3 * npt], DU[3 * npt], DV[3 * npt];
    colt(patch, u, v, &ld, &n8, &one, &zero, &zero, &zero, &zero, &zero, &zero, P, nullptr, nullptr, nullptr, nullptr,
         nullptr, nullptr);
    for (int k = 0; k < npt; ++k)
      for (int c = 0; c < 3; ++c) count(5, P[c * npt + k], exact_partial(b[c], nu, nv, u[k], v[k], 0, 0));
    for (int k = 0; k < npt; ++k) {
      double q[3];
      coltpt(patch, &u[k], &v[k], &one, &one, q);
      for (int c = 0; c < 3; ++c) count(11, q[c], exact_partial(b[c], nu, nv, u[k], v[k], 0, 0));
    }
    colt(patch, u, v, &ld, &n8, &one, &one, &one, &zero, &zero, &zero, &zero, P, DU, DV, nullptr, nullptr, nullptr,
         nullptr);
    for (int k = 0; k < npt; ++k)
      for (int c = 0; c < 3; ++c) {
        count(6, P[c * npt + k], exact_partial(b[c], nu, nv, u[k], v[k], 0, 0));
        count(6, DU[c * npt + k], exact_partial(b[c], nu, nv, u[k], v[k], 1, 0));
        count(6, DV[c * npt + k], exact_partial(b[c], nu, nv, u[k], v[k], 0, 1));
      }
    for (int k = 0; k < npt; ++k) {
      double p3[3], pu[3], pv[3], puu[3], pvv[3], puv[3], q3[3], r3[3], s3[3], t3[3];
      surder(b[0], b[1], b[2], &NU, &NV, &u[k], &v[k], p3, pu, pv);
      for (int c = 0; c < 3; ++c) {
        count(0, surf(b[c], &NU, &NV, &u[k], &v[k]), exact_partial(b[c], nu, nv, u[k], v[k], 0, 0));
        count(1, p3[c], exact_partial(b[c], nu, nv, u[k], v[k], 0, 0));
        count(1, pu[c], exact_partial(b[c], nu, nv, u[k], v[k], 1, 0));
        count(1, pv[c], exact_partial(b[c], nu, nv, u[k], v[k], 0, 1));
        count(3, du1dv2(b[c], &NU, &NV, &u[k], &v[k]), exact_partial(b[c], nu, nv, u[k], v[k], 1, 2));
        count(4, du2dv1(b[c], &NU, &NV, &u[k], &v[k]), exact_partial(b[c], nu, nv, u[k], v[k], 2, 1));
      }
      surtou(b[0], b[1], b[2], &NU, &NV, &u[k], &v[k], p3, pu, pv, puu, pvv, puv);
      colt3(patch, &u[k], &v[k], q3, r3, s3, t3);
      for (int c = 0; c < 3; ++c) {
        count(2, puu[c], exact_partial(b[c], nu, nv, u[k], v[k], 2, 0));
        count(2, pvv[c], exact_partial(b[c], nu, nv, u[k], v[k], 0, 2));
        count(2, puv[c], exact_partial(b[c], nu, nv, u[k], v[k], 1, 1));
        count(7, q3[c], exact_partial(b[c], nu, nv, u[k], v[k], 3, 0));
        count(7, t3[c], exact_partial(b[c], nu, nv, u[k], v[k], 0, 3));
      }
      // The iso-curve v = V: its coefficient i is row i of the block at V.
      double ox[nu], oy[nu], oz[nu], o1[nu];
      tenc3d(b[0], b[1], b[2], &NU, &NV, &v[k], ox, oy, oz);
      tencol(b[1], &NU, &NV, &v[k], o1);
      const double* o3[3] = {ox, oy, oz};
      for (int i = 0; i < nu; ++i)
        for (int c = 0; c < 3; ++c) {
          double row[nv];
          for (int j = 0; j < nv; ++j) row[j] = b[c][i + nu * j];
          const Exact want = exact_partial(row, 1, nv, 0, v[k], 0, 0);
          if (c == 1) count(8, o1[i], want);
          count(9, o3[c][i], want);
        }
      // Rows u of the three blocks interleaved, and their derivatives.
      for (int j = 0; j < nv; ++j) {
        double rows[3 * nu], r[3];
        for (int i = 0; i < nu; ++i)
          for (int c = 0; c < 3; ++c) rows[3 * i + c] = b[c][i + nu * j];
        for (int32_t kd = 0; kd <= 2; ++kd) {
          const int32_t m = 3;
          ygones(rows, r, &NU, &u[k], &kd, &m, &m);
          for (int c = 0; c < 3; ++c) count(10, r[c], exact_partial(b[c] + nu * j, nu, 1, u[k], 0, kd, 0));
        }
      }
    }
  }
  EXPECT_GT(checked, 10000);
  for (int k = 0; k < kinds; ++k) EXPECT_LE(worst[k].error, 1.2e-16) << names[k];
}

}  // namespace
