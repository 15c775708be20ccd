// The patches of the fixtures' surfaces (the paraboloid patchwork, the
// cylinder and the sphere as series of up to 21 terms) evaluated in double
// by the evaluators the tessellation and the integration use, against the
// tensor polynomial summed term by term in extended precision: they agree
// to 1e-12 of the size of the sum (the sum of the terms' magnitudes).
#include <gtest/gtest.h>

#include <cmath>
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

}  // namespace
