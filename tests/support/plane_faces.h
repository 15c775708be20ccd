// Faces on the plane z = 0 whose (u, v) is (x, y), bounded by loops of
// straight edges carrying their parameter curves: the first loop
// counter-clockwise, the others holes (clockwise).
#pragma once

#include <array>
#include <cstdint>
#include <cstring>
#include <vector>

#include "cdbtable.h"
#include "kovcdbentity.h"
#include "kovfixtures.h"

namespace kov::test {

using Loop = std::vector<std::array<double, 2>>;

// Builds the edges loop by loop and, in step with them, the 16-bit words that are attached to the
// face once it exists.
inline int32_t plane_face(kov::fx::Model& m, const std::vector<Loop>& loops) {
  const int32_t plane = m.plane({0, 0, 0}, {1, 0, 0}, {0, 1, 0});
  std::vector<int32_t> edges, codes;
  // Loop count, edge count of each loop, a 1, then 0 for the outer loop and 1 per hole; a 1 per
  // edge and a closing 0 follow. A square with a triangular hole gives 2, 4, 3, 1, 0, 1, seven 1s,
  // 0.
  std::vector<int16_t> w = {static_cast<int16_t>(loops.size())};
  for (const Loop& l : loops) w.push_back(static_cast<int16_t>(l.size()));
  w.push_back(1);
  for (size_t k = 0; k < loops.size(); ++k) w.push_back(k == 0 ? 0 : 1);
  for (const Loop& l : loops) {
    std::vector<int32_t> points;
    for (const auto& c : l) points.push_back(m.point({c[0], c[1], 0.0}));
    for (size_t k = 0; k < l.size(); ++k) {
      const auto& a = l[k];
      // The modulo closes the loop, so the caller must not repeat the first corner at the end.
      const auto& b = l[(k + 1) % l.size()];
      const int32_t e =
          m.tree(3, 0, {{points[k], 31}, {points[(k + 1) % l.size()], 31}},
                 {{2, kov::fx::face_curve_record({{1, 1, {a[0], b[0] - a[0]}, {a[1], b[1] - a[1]}}})},
                  {3, kov::fx::range_record(1, 0.0, 1, 1.0)}});
      kov::cdb::set_support(e, plane);
      edges.push_back(e);
      codes.push_back(61);
      w.push_back(1);
    }
  }
  w.push_back(0);
  // Rounded up to whole 8-byte reals, zero-padded: 14 words take (14 + 3) / 4 = 4 reals.
  std::vector<double> rec((w.size() + 3) / 4, 0.0);
  std::memcpy(rec.data(), w.data(), 2 * w.size());
  int32_t f = 0, status = 0;
  const int32_t zero = 0, none = 0, type = 6, subtype = 1, n = static_cast<int32_t>(edges.size());
  defele(&zero, &type, &subtype, &n, codes.data(), edges.data(), &zero, &zero, &none, &zero, nullptr, &f, &status);
  // The length passed on counts reals, not 16-bit words.
  int32_t len = static_cast<int32_t>(rec.size()), kind = 2, address = 0;
  ajodes(&f, &kind, &len, rec.data(), &zero, &address, &status);
  kov::cdb::set_support(f, plane);
  return f;
}

}  // namespace kov::test
