// The planar faces' ear cutting, which reads for each ear only the polygon
// entries its tree finds near the ear, against the same cutting reading
// every entry (a switch of the testing build of the library).
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "earcut_testing.h"
#include "kov/legacy.h"
#include "kov/lxsyscomd.h"
#include "kovlxsystem.h"
#include "kovtessellation.h"
#include "planar_block.h"
#include "tess_traces.h"

namespace {

using kov::test::planar::Block;
using kov::test::planar::Planar;

// The ear cutting reads, for each ear, only the entries its tree finds near
// the ear. On thousands of faces of every shape the triangulation must find
// (discs of up to 1,400 points, stars, spikes, combs, self-crossing faces,
// collinear and nearly repeated points, holes, tilted and reversed planes,
// faces it refuses after its retries) it must give what reading all the
// entries gives: the same result, status, counts, block and traces.
TEST_F(Planar, NearReadingCutsAsFullReading) {
  using Ring = std::vector<std::array<double, 2>>;
  std::mt19937_64 gen(20261218);
  auto unit = [&]() { return static_cast<double>(gen() >> 11) * 0x1p-53; };
  auto below = [&](int n) { return static_cast<int>(gen() % static_cast<uint64_t>(n)); };
  // A ring of n points about a centre, radius r times `radius(k)`.
  auto around = [](int n, double cx, double cy, double r, auto radius) {
    Ring p;
    for (int k = 0; k < n; ++k) {
      const double t = 2 * M_PI * k / n, rr = r * radius(k);
      p.push_back({cx + rr * std::cos(t), cy + rr * std::sin(t)});
    }
    return p;
  };
  auto outer = [&](int kind) {
    switch (kind) {
      case 0: {  // disc
        const int n = 3 + below(1398);
        return around(n, 0, 0, 10, [](int) { return 1.0; });
      }
      case 1: {  // star
        const int n = 2 * (3 + below(300));
        const double f = 0.2 + 0.7 * unit();
        return around(n, 0, 0, 10, [f](int k) { return k % 2 ? f : 1.0; });
      }
      case 2: {  // spikes of random lengths
        std::vector<double> r(static_cast<size_t>(4 + below(400)));
        for (double& x : r) x = unit() < 0.2 ? 0.15 + 0.2 * unit() : 0.5 + 0.5 * unit();
        return around(static_cast<int>(r.size()), 0, 0, 10, [&r](int k) { return r[k]; });
      }
      case 3: {  // comb of uneven teeth
        const int teeth = 1 + below(120);
        Ring p{{-10, -10}, {10, -10}};
        const double w = 20.0 / teeth;
        for (int k = teeth - 1; k >= 0; --k) {
          const double top = -10 + 4 + 16 * unit();
          p.push_back({-10 + w * (k + 1), top});
          p.push_back({-10 + w * (k + 0.5), top});
          p.push_back({-10 + w * (k + 0.5), -8});
        }
        p.push_back({-10, -8});
        return p;
      }
      case 4: {  // random points in random order: mostly self-crossing
        Ring p(static_cast<size_t>(3 + below(40)));
        for (auto& q : p) q = {20 * unit() - 10, 20 * unit() - 10};
        return p;
      }
      default: {  // square with collinear points on its sides, some nearly repeated
        Ring p;
        const int per = 1 + below(60);
        const double corners[5][2] = {{-10, -10}, {10, -10}, {10, 10}, {-10, 10}, {-10, -10}};
        for (int s = 0; s < 4; ++s)
          for (int k = 0; k < per; ++k) {
            const double t = static_cast<double>(k) / per;
            p.push_back({corners[s][0] + t * (corners[s + 1][0] - corners[s][0]),
                         corners[s][1] + t * (corners[s + 1][1] - corners[s][1])});
            if (unit() < 0.1) {
              const double d = std::pow(10.0, -3 - 10 * unit());
              p.push_back({p.back()[0] + d * (unit() - 0.5), p.back()[1] + d * (unit() - 0.5)});
            }
          }
        return p;
      }
    }
  };
  const int faces = 4000;
  int differ = 0, refused = 0, holed = 0;
  for (int f = 0; f < faces && differ < 5; ++f) {
    const int kind = f % 6;
    std::vector<Ring> rings{outer(kind)};
    if ((f / 6) % 3 == 0) {  // holes, clockwise small rings inside or across
      const int holes = 1 + below(3);
      for (int h = 0; h < holes; ++h) {
        const double cx = 8 * unit() - 4, cy = 8 * unit() - 4, r = 0.3 + 1.2 * unit();
        Ring q = around(3 + below(kind == 0 ? 60 : 12), cx, cy, r, [](int) { return 1.0; });
        std::reverse(q.begin(), q.end());
        rings.push_back(q);
      }
      ++holed;
    }
    // The plane: tilted about x and y, its normal as given or reversed.
    const double a = unit() < 0.3 ? 0.0 : 1.4 * (unit() - 0.5), c = unit() < 0.3 ? 0.0 : 1.4 * (unit() - 0.5);
    // Mostly the rings turn the normal's way; some turn against it.
    const double flip = unit() < 0.25 ? -1.0 : 1.0;
    if ((flip < 0) != (unit() < 0.1))
      for (Ring& ring : rings) std::reverse(ring.begin(), ring.end());
    auto place = [&](const std::array<double, 2>& q) {
      const double y = q[1] * std::cos(a), z = q[1] * std::sin(a);
      return std::array<double, 3>{q[0] * std::cos(c) + z * std::sin(c), y, -q[0] * std::sin(c) + z * std::cos(c)};
    };
    const double n0[3] = {0, -std::sin(a), std::cos(a)};
    const double normal[3] = {flip * (n0[2] * std::sin(c)), flip * n0[1], flip * (n0[2] * std::cos(c))};
    Block shape;
    for (const Ring& ring : rings) {
      const int first = static_cast<int>(shape.vertices.size()) + 1, n = static_cast<int>(ring.size());
      std::vector<int> domain;
      for (int k = 0; k < n; ++k) {
        shape.vertices.push_back(place(ring[k]));
        shape.bars.push_back({first + k, first + (k + 1) % n});
        domain.push_back(static_cast<int>(shape.bars.size()));
      }
      shape.domains.push_back(domain);
    }
    for (int k = 0; k < 3; ++k) shape.normal[k] = normal[k];
    const int entry = f % 10 == 9 ? 0 : f % 5 == 3 ? 2 : 1;
    struct Outcome {
      int32_t rc, status, count, last, face, capacity;
      std::vector<unsigned char> bytes;
      std::vector<std::pair<int32_t, std::string>> traces;
    };
    auto run = [&](bool full) {
      kov::tess::testing::read_all_entries(full);
      kov::test::tess_traces().clear();
      Block b = shape;
      b.make();
      int32_t tables[12] = {};
      const int32_t rc = entry == 0   ? b.run(scatri)
                         : entry == 1 ? b.run(scatr0)
                                      : scatr1(data, data, &b.index, &b.handle, &b.capacity, &b.face, &b.subvol,
                                               &b.last, &b.count, tables, &b.status);
      for (int w = 0; w < 4; ++w)
        if (tables[3 * w]) detes(&tables[3 * w]);
      Outcome o{rc, b.status, b.count, b.last, b.face, b.capacity, {}, kov::test::tess_traces()};
      // The block up to its last element once cut (what lies after it in a
      // grown block is the heap's), else as it was made.
      const int32_t elements = rc == 0 && b.last > 0 ? b.last : b.capacity;
      o.bytes.assign(b.bytes(), b.bytes() + 8 * static_cast<size_t>(elements));
      b.release();
      return o;
    };
    const Outcome full = run(true), near = run(false);
    kov::tess::testing::read_all_entries(false);
    refused += full.status == 23;
    const bool same = full.rc == near.rc && full.status == near.status && full.count == near.count &&
                      full.last == near.last && full.face == near.face && full.capacity == near.capacity &&
                      full.bytes == near.bytes && full.traces == near.traces;
    differ += !same;
    EXPECT_TRUE(same) << "face " << f << " kind " << kind << " entry " << entry << " status " << full.status << "/"
                      << near.status << " count " << full.count << "/" << near.count;
  }
  // The faces reach the refusals and the holes they are meant to.
  EXPECT_GT(refused, 20);
  EXPECT_GT(holed, faces / 4);
}

}  // namespace
