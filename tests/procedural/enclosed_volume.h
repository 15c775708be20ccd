// The volume that a volume element of planar faces encloses, by the
// divergence theorem over the loops of its faces, each walked with its
// senses counter-clockwise around the face's normal (outward faces give a
// positive volume; an inner shell's faces, turned inward, take theirs
// off). For results whose mass properties the checking routines do not
// integrate.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "cdbtable.h"
#include "kov/sharedwords.h"
#include "kovcdbentity.h"
#include "toporecords.h"

namespace kov::test {

inline double enclosed_volume(int32_t volume) {
  double v = 0.0;
  auto point = [](int32_t vertex) {
    int32_t address = 0, length = 0;
    const int32_t two = 2;
    EXPECT_EQ(adres1(&vertex, &two, &address, &length), 0);
    const double* p = kov::shw::record(address);
    return std::array<double, 3>{p[0], p[1], p[2]};
  };
  for (const auto& fl : kov::cdb::find(volume)->sons) {
    if (fl.code != kov::topo::kFaceLink) continue;
    int32_t address = 0, length = 0;
    const int32_t two = 2, face = fl.son;
    EXPECT_EQ(adres1(&face, &two, &address, &length), 0);
    kov::topo::FaceRecord rec;
    EXPECT_TRUE(rec.unpack(kov::shw::record(address), length));
    std::vector<int32_t> edges;
    for (const auto& el : kov::cdb::find(face)->sons)
      if (el.code == kov::topo::kEdgeLink) edges.push_back(el.son);
    std::size_t at = 0;
    bool first = true;
    std::array<double, 3> q{};
    for (int16_t n : rec.counts) {
      std::vector<std::array<double, 3>> loop;
      for (int16_t k = 0; k < n; ++k, ++at) {
        std::vector<int32_t> ends;
        for (const auto& vl : kov::cdb::find(edges[at])->sons)
          if (vl.code == kov::topo::kVertexLink) ends.push_back(vl.son);
        loop.push_back(point(rec.senses[at] > 0 ? ends[0] : ends[1]));
      }
      if (first) q = loop[0], first = false;
      for (std::size_t k = 0; k < loop.size(); ++k) {
        const auto& a = loop[k];
        const auto& b = loop[(k + 1) % loop.size()];
        const double c[3] = {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
        v += (q[0] * c[0] + q[1] * c[1] + q[2] * c[2]) / 6.0;
      }
    }
  }
  return v;
}

}  // namespace kov::test
