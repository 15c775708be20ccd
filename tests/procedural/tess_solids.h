// Whole solids meshed through the triangle-table interface, and the check
// that such a mesh is closed over every seam and faces outward.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <map>
#include <utility>
#include <vector>

#include "kov/lxsyscomd.h"
#include "kovtessellation.h"
#include "tess_fixture.h"
#include "tess_tables.h"

namespace kov::test {

class SolidMesherTest : public MesherTest {
 protected:
  // Meshes the whole volume at that sag and step into `t`.
  void mesh(int32_t volume, double sag, double step, Tables* t) {
    const int32_t id = m.id(volume), context = 0, none = 0;
    int32_t status = 0;
    ASSERT_EQ(gcwtrr(&context, &id, &none, &id, &sag, &step, utili1, &t->ph, &t->po, &t->pc, utili2, &t->nh, &t->no,
                     &t->nc, reinterpret_cast<int32_t*>(utili3), &t->th, &t->to, &t->tc,
                     reinterpret_cast<int32_t*>(utili4), &t->ch, &t->co, &t->cc, reinterpret_cast<int32_t*>(utili5),
                     &t->rh, &t->ro, &t->rc, &status),
              0)
        << status;
    EXPECT_EQ(status, 0);
  }

  // The mesh is closed when every oriented side (by position: the points
  // of a seam are output once per face) is used once and its reverse once;
  // every triangle must face away from `inside`. Answers the triangles.
  static std::vector<std::array<int32_t, 3>> expect_closed(const Tables& t, const std::array<double, 3>& inside) {
    using Key = std::array<long, 3>;
    const auto tris = triangles_of(t);
    auto key = [&](int32_t p) {
      const double* x = t.point(p);
      return Key{std::lround(x[0] * 1e6), std::lround(x[1] * 1e6), std::lround(x[2] * 1e6)};
    };
    std::map<std::pair<Key, Key>, int> sides;
    int inward = 0;
    for (const auto& tri : tris) {
      for (int k = 0; k < 3; ++k) ++sides[{key(tri[k]), key(tri[(k + 1) % 3])}];
      const auto n = normal_of(t, tri);
      const double* a = t.point(tri[0]);
      if (n[0] * (a[0] - inside[0]) + n[1] * (a[1] - inside[1]) + n[2] * (a[2] - inside[2]) <= 0.0) ++inward;
    }
    EXPECT_EQ(inward, 0);
    EXPECT_EQ(sides.size(), 3 * tris.size());
    int open = 0;
    for (const auto& [side, uses] : sides)
      if (uses != 1 || sides.count({side.second, side.first}) != 1) ++open;
    EXPECT_EQ(open, 0) << "sides not used once each way";
    return tris;
  }
};

}  // namespace kov::test
