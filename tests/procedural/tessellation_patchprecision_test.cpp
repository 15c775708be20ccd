// The patches of the fixtures' surfaces (the paraboloid patchwork, the
// cylinder and the sphere as series of up to 21 terms) evaluated in double
// by the evaluators the tessellation and the integration use, against the
// tensor polynomial summed term by term in extended precision: they agree
// to 1e-12 of the size of the sum (the sum of the terms' magnitudes).
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "kov/kovcurves.h"
#include "kov/lxsyscomd.h"
#include "kovfixtures.h"
#include "kovlxmaths.h"
#include "tess_fixture.h"

namespace cv = kov::curves;

namespace {

// d^(a+b)/du^a dv^b of coordinate block c (NU x NV) at (u, v), term by term
// in extended precision, and the sum of the terms' magnitudes.
struct Reference {
  long double value = 0, size = 0;
};
Reference partial(const double* c, int nu, int nv, long double u, long double v, int a, int b) {
  Reference r;
  for (int j = b; j < nv; ++j)
    for (int i = a; i < nu; ++i) {
      long double f = 1;
      for (int p = 0; p < a; ++p) f *= (i - p);
      for (int p = 0; p < b; ++p) f *= (j - p);
      const long double t = f * c[i + nu * j] * std::pow(u, i - a) * std::pow(v, j - b);
      r.value += t;
      r.size += std::fabs(t);
    }
  return r;
}

class PatchPrecision : public kov::test::MesherTest {};

TEST_F(PatchPrecision, DoubleEvaluationAgreesWithTheExtendedSumsOnTheFixturesPatches) {
  struct Surface {
    std::string what;
    const double* rec;
  };
  const kov::fx::Solid sphere = kov::fx::meshing_sphere(m, 1.0, 21);
  const std::vector<double> paraboloid = kov::fx::patchwork_record(4, 4, kov::fx::paraboloid_patches(4));
  std::vector<Surface> surfaces = {{"paraboloid", paraboloid.data()}, {"sphere", m.record(sphere.surfaces[0], 2)}};
  std::vector<std::vector<double>> cylinders;
  for (int nc : {5, 13, 21}) cylinders.push_back(kov::fx::cylinder_patchwork(1.0, 2.0, nc));
  for (const auto& c : cylinders) surfaces.push_back({"cylinder of " + std::to_string(cv::header(c.data(), 5).f2) +
                                                          " terms", c.data()});
  int checked = 0;
  for (const Surface& s : surfaces) {
    SCOPED_TRACE(s.what);
    const int32_t rows = cv::field(s.rec, 1, 1), cols = cv::field(s.rec, 1, 2);
    for (int32_t i = 1; i <= rows; ++i)
      for (int32_t j = 1; j <= cols; ++j) {
        int32_t adr = 0;
        adrcar(s.rec, &i, &j, &adr);
        const double* patch = s.rec + (adr - 1);
        const int nu = cv::field(patch, 1, 2), nv = cv::field(patch, 1, 3);
        const double* block = patch + (cv::kPatchCoefficients - 1);
        faicar(s.rec, &i, &j);
        for (int a = 0; a <= 5; ++a)
          for (int b = 0; b <= 5; ++b) {
            const double u = a / 5.0, v = b / 5.0;
            const int32_t one = 1, none = 0;
            double p[3], pu[3], pv[3], puu[3], pvv[3], puv[3];
            colt(patch, &u, &v, &one, &one, &one, &one, &one, &one, &one, &one, &none, p, pu, pv, puu, pvv, puv,
                 nullptr);
            const double* got[6] = {p, pu, pv, puu, pvv, puv};
            const int order[6][2] = {{0, 0}, {1, 0}, {0, 1}, {2, 0}, {0, 2}, {1, 1}};
            for (int d = 0; d < 6; ++d) {
              // The loaded patch through the block's evaluator too.
              double q[3];
              const int32_t three = 3, ku = order[d][0], kv = order[d][1], mode = 1;
              ponsur(&u, &v, q, &three, &ku, &kv, &mode, nullptr);
              for (int c = 0; c < 3; ++c) {
                const Reference r = partial(block + c * nu * nv, nu, nv, u, v, ku, kv);
                const double bound = 1e-12 * static_cast<double>(r.size) + 1e-300;
                EXPECT_NEAR(got[d][c], static_cast<double>(r.value), bound) << i << "," << j << " " << u << "," << v;
                EXPECT_NEAR(q[c], static_cast<double>(r.value), bound) << i << "," << j << " " << u << "," << v;
                ++checked;
              }
            }
          }
      }
  }
  EXPECT_GT(checked, 5000);
}

// The grid counts a patch's partials give (ysydi4), against those the
// partials of each order taken one at a time through their derivative nets
// gave: nets of odd and even sizes up to the largest, a lone term, a
// paraboloid patch and the fixtures' cylinder and sphere patches of 21
// terms, at sags from coarse to fine, with and without a step that binds.
TEST_F(PatchPrecision, GridCountsFromThePartialsOfAPatch) {
  // Coefficients from an integer hash, decaying with the degree, over the
  // surface (u, v) so that the partials do not vanish.
  auto hashed_patch = [](int nu, int nv, unsigned seed) {
    kov::fx::Patch p{nu, nv, {}, {}, {}};
    unsigned k = seed;
    for (auto* b : {&p.x, &p.y, &p.z})
      for (int j = 0; j < nv; ++j)
        for (int i = 0; i < nu; ++i) {
          k = k * 1103515245u + 12345u;
          b->push_back((static_cast<double>((k >> 8) % 2001) / 1000.0 - 1.0) * std::pow(0.6, i + j));
        }
    if (nu > 1) p.x[1] += 1.0;
    if (nv > 1) p.y[nu] += 1.0;
    return p;
  };
  auto stored_patch = [](const double* rec, int32_t i, int32_t j) {
    int32_t adr = 0;
    adrcar(rec, &i, &j, &adr);
    const double* patch = rec + (adr - 1);
    kov::fx::Patch p{cv::field(patch, 1, 2), cv::field(patch, 1, 3), {}, {}, {}};
    const double* block = patch + (cv::kPatchCoefficients - 1);
    const int nn = p.nu * p.nv;
    p.x.assign(block, block + nn), p.y.assign(block + nn, block + 2 * nn), p.z.assign(block + 2 * nn, block + 3 * nn);
    return p;
  };
  std::vector<std::pair<std::string, kov::fx::Patch>> patches;
  for (const auto& n : std::vector<std::pair<int, int>>{{1, 1}, {2, 3}, {3, 2}, {4, 5}, {8, 8}, {21, 20}, {21, 21}})
    patches.push_back({"hashed " + std::to_string(n.first) + "x" + std::to_string(n.second),
                       hashed_patch(n.first, n.second, 7u * n.first + n.second)});
  patches.push_back({"paraboloid", kov::fx::paraboloid_patches(2)[0]});
  const std::vector<double> cylinder = kov::fx::cylinder_patchwork(1.0, 2.0, 21);
  patches.push_back({"cylinder", stored_patch(cylinder.data(), 2, 1)});
  const kov::fx::Solid sphere = kov::fx::meshing_sphere(m, 1.0, 21);
  patches.push_back({"sphere", stored_patch(m.record(sphere.surfaces[0], 2), 1, 2)});
  // Counts along u and v at sags 0.1, 0.01, 1e-3 and 1e-4, each without a
  // step and then with a step of 0.3.
  const std::map<std::string, std::vector<std::array<int32_t, 2>>> want = {
      {"hashed 1x1", {{2, 2}, {2, 2}, {2, 2}, {2, 2}, {2, 2}, {2, 2}, {2, 2}, {2, 2}}},
      {"hashed 2x3", {{2, 3}, {11, 8}, {2, 10}, {9, 10}, {2, 86}, {6, 69}, {2, 845}, {6, 169}}},
      {"hashed 3x2", {{3, 2}, {15, 11}, {6, 2}, {15, 11}, {43, 2}, {33, 7}, {410, 2}, {101, 6}}},
      {"hashed 4x5", {{2, 3}, {13, 10}, {4, 7}, {13, 10}, {10, 19}, {10, 19}, {28, 62}, {28, 62}}},
      {"hashed 8x8", {{3, 4}, {17, 18}, {7, 9}, {17, 18}, {20, 25}, {20, 25}, {59, 77}, {59, 77}}},
      {"hashed 21x20", {{3, 4}, {12, 16}, {7, 8}, {12, 16}, {20, 22}, {20, 22}, {61, 69}, {61, 69}}},
      {"hashed 21x21", {{4, 3}, {14, 19}, {11, 8}, {14, 19}, {30, 21}, {30, 21}, {93, 63}, {93, 63}}},
      {"paraboloid", {{2, 3}, {6, 6}, {5, 5}, {6, 6}, {12, 12}, {12, 12}, {35, 36}, {35, 36}}},
      {"cylinder", {{3, 2}, {12, 14}, {7, 2}, {12, 14}, {19, 2}, {19, 11}, {57, 2}, {57, 9}}},
      {"sphere", {{4, 4}, {11, 12}, {9, 9}, {11, 12}, {25, 26}, {25, 26}, {77, 78}, {77, 78}}},
  };
  ASSERT_EQ(want.size(), patches.size());
  for (const auto& [what, p] : patches) {
    const int32_t surface = m.surface(kov::fx::patchwork_record(1, 1, {p}));
    int k = 0;
    for (const double sag : {0.1, 0.01, 1e-3, 1e-4})
      for (const double step : {1e6, 0.3}) {
        const int16_t ij[2] = {1, 1};
        const double lower[2] = {0.0, 0.0}, upper[2] = {1.0, 1.0};
        const int32_t largest = 1000;
        int32_t counts[2] = {-1, -1}, status = -1;
        EXPECT_EQ(ysydi4(&surface, ij, lower, upper, &sag, &step, &largest, counts, &status), 0);
        EXPECT_EQ(status, 0);
        EXPECT_EQ(counts[0], want.at(what)[k][0]) << what << " sag " << sag << " step " << step;
        EXPECT_EQ(counts[1], want.at(what)[k][1]) << what << " sag " << sag << " step " << step;
        ++k;
      }
  }
}

// The sampling entries walk the support's record on every call they are
// made outside a face's grid: a coefficient damaged after a sound call, or
// the header's counts, is refused (186), and the record mended answers as
// before.
TEST_F(PatchPrecision, SamplingRefusesARecordDamagedAfterASoundCall) {
  const std::vector<double> paraboloid = kov::fx::patchwork_record(2, 2, kov::fx::paraboloid_patches(2));
  const int32_t surface = m.surface(paraboloid);
  double* rec = m.record(surface, 2);
  const int16_t ij[2] = {2, 1};
  const double lower[2] = {0.0, 0.0}, upper[2] = {1.0, 1.0}, sag = 1e-3, step = 1e6;
  const int32_t largest = 1000;
  auto sample = [&](int32_t* counts4) {
    int32_t st4 = -1, st2 = -1;
    const int32_t r4 = ysydi4(&surface, ij, lower, upper, &sag, &step, &largest, counts4, &st4);
    int32_t counts2[2] = {-1, -1};
    const int32_t r2 = ysydi2(&surface, ij, &sag, &step, counts2, &st2);
    return std::array<int32_t, 4>{r4, st4, r2, st2};
  };
  int32_t sound[2] = {-1, -1};
  ASSERT_EQ(sample(sound), (std::array<int32_t, 4>{0, 0, 0, 0}));
  int32_t adr = 0, i = 1, j = 2;
  adrcar(rec, &i, &j, &adr);
  const int64_t coefficient = adr - 1 + cv::kPatchCoefficients - 1;
  const double kept_coefficient = rec[coefficient], kept_header = rec[0];
  for (const char* damage : {"coefficient", "header"}) {
    SCOPED_TRACE(damage);
    if (damage[0] == 'c') rec[coefficient] = std::nan("");
    else cv::set_field(rec, 1, 1, 3);
    int32_t counts[2] = {-1, -1};
    EXPECT_EQ(sample(counts), (std::array<int32_t, 4>{1, 186, 1, 186}));
    rec[coefficient] = kept_coefficient, rec[0] = kept_header;
    EXPECT_EQ(sample(counts), (std::array<int32_t, 4>{0, 0, 0, 0}));
    EXPECT_EQ(counts[0], sound[0]);
    EXPECT_EQ(counts[1], sound[1]);
  }
}

// A whole surface meshed on its iso grid walks the surface's record once a
// run: a coefficient damaged between two runs is refused by the next, and
// the record mended meshes as before.
TEST_F(PatchPrecision, AWholeSurfaceRunRefusesARecordDamagedAfterASoundRun) {
  const int32_t surface = m.surface(kov::fx::patchwork_record(2, 2, kov::fx::paraboloid_patches(2)));
  const int32_t id = m.id(surface), context = 0;
  double* rec = m.record(surface, 2);
  auto run = [&](int32_t* triangles) {
    const double sag = 0.01, step = 1e6;
    int32_t ph = 0, po = 0, pc = 0, nh = 0, no = 0, nc = 0, th = 0, to = 0, tc = 0, status = -1;
    gcwtri(&context, &id, &sag, &step, utili1, &ph, &po, &pc, utili2, &nh, &no, &nc,
           reinterpret_cast<int32_t*>(utili3), &th, &to, &tc, &status);
    *triangles = tc;
    for (int32_t* h : {&ph, &nh, &th})
      if (*h != 0) detes(h);
    return status;
  };
  int32_t sound = 0, triangles = 0;
  ASSERT_EQ(run(&sound), 0);
  ASSERT_GT(sound, 0);
  int32_t adr = 0, i = 2, j = 2;
  adrcar(rec, &i, &j, &adr);
  const int64_t last = adr - 1 + cv::field(rec + adr - 1, 1, 1) - 1;
  const double kept = rec[last];
  rec[last] = std::nan("");
  EXPECT_EQ(run(&triangles), 4777);
  rec[last] = kept;
  EXPECT_EQ(run(&triangles), 0);
  EXPECT_EQ(triangles, sound);
}

}  // namespace
