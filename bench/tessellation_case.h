// The tessellation case shared by the benchmarks and the peer comparison:
// the paraboloid z = x^2 + y^2 over the unit square as a 20 x 20 patchwork,
// tessellated through gcwtri, counting the triangles and measuring the
// largest chord error at the triangles' centres.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "kov/lxsyscomd.h"
#include "kovfixtures.h"
#include "kovlxsystem.h"
#include "kovtessellation.h"

namespace kov::bench {

// Patches per side of the paraboloid patchwork.
inline constexpr int kPatchworkSide = 20;

// The model's tolerances for the tessellation runs (the sag limits are the
// second and third reals).
inline void tessellation_tolerances(kov::fx::Model& m) {
  m.tolerance_set({0.1, 1e-6, 1e6, 1e-12, 0.0, 0.01, 0, 0, 0, 0, 0, 0});
}

// The paraboloid patchwork in m; answers its identifier.
inline int32_t paraboloid_patchwork(kov::fx::Model& m) {
  return m.id(m.surface(kov::fx::patchwork_record(kPatchworkSide, kPatchworkSide,
                                                  kov::fx::paraboloid_patches(kPatchworkSide))));
}

struct Tessellated {
  double triangles = 0;  // triangles of the strips and fans
  double chord = 0;      // largest |z - (x^2 + y^2)| at a triangle's centre
};

// Tessellates surface `id` once at `sag` (no step limit) and frees the
// tables. With `paraboloid`, measures the chord error against z = x^2 + y^2.
inline Tessellated tessellate(int32_t id, double sag, bool paraboloid) {
  const double step = 1e6;
  const int32_t context = 0;
  int32_t ph = 0, po = 0, pc = 0, nh = 0, no = 0, nc = 0, th = 0, to = 0, tc = 0, st = 0;
  int32_t* tb = reinterpret_cast<int32_t*>(utili3);
  gcwtri(&context, &id, &sag, &step, utili1, &ph, &po, &pc, utili2, &nh, &no, &nc, tb, &th, &to, &tc, &st);
  Tessellated out;
  // Strips: n entries give n - 2 triangles.
  for (int32_t w = 0; w < tc;) {
    const int32_t n = tb[to + w + 5];
    out.triangles += n - 2;
    if (paraboloid)
      for (int32_t k = 0; k + 2 < n; ++k) {
        const double* p[3];
        for (int q = 0; q < 3; ++q) p[q] = utili1 + po + 3 * (tb[to + w + 6 + k + q] - 1);
        const double x = (p[0][0] + p[1][0] + p[2][0]) / 3, y = (p[0][1] + p[1][1] + p[2][1]) / 3;
        const double z = (p[0][2] + p[1][2] + p[2][2]) / 3;
        out.chord = std::max(out.chord, std::fabs(z - (x * x + y * y)));
      }
    w += 6 + n;
  }
  for (int32_t* h : {&ph, &nh, &th})
    if (*h) detes(h);
  return out;
}

}  // namespace kov::bench
