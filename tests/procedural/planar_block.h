// A block of one sub-volume with one planar face, for the tests of the
// planar faces' triangulation, and their fixture.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <vector>

#include "kov/legacy.h"
#include "kov/lxsyscomd.h"
#include "kovfixtures.h"
#include "kovlxsystem.h"
#include "kovtessellation.h"
#include "tess_traces.h"

namespace kov::test::planar {

// A block of one sub-volume with one face in a work table of `data`:
// element 1 the counts, 2 the bar block's element, vertices from 6, the
// sub-volume header, the face, then the bar block.
struct Block {
  std::vector<std::array<double, 3>> vertices;
  std::vector<std::array<int, 2>> bars;
  std::vector<std::vector<int>> domains;  // bar numbers
  double normal[3] = {0, 0, 1};
  int32_t handle = 0, index = 0, capacity = 0, face = 0, subvol = 0, last = 0, count = 0, status = 0;
  int32_t K = 0;

  unsigned char* bytes() const { return reinterpret_cast<unsigned char*>(data + index - 1); }
  int16_t h(int e, int w) const { return kov::load<int16_t>(bytes(), 8 * (e - 1) + 2 * (w - 1)); }
  void seth(int e, int w, int v) { kov::store<int16_t>(bytes(), 8 * (e - 1) + 2 * (w - 1), static_cast<int16_t>(v)); }
  double r(int e) const { return kov::load<double>(bytes(), 8 * (e - 1)); }
  int32_t bar_element() const { return kov::load<int32_t>(bytes(), 8); }
  int bar_count() const { return h(1, 3); }
  std::array<int, 3> bar(int b) const {
    std::array<int, 3> v;
    for (int k = 0; k < 3; ++k) v[k] = kov::load<int16_t>(bytes(), 8 * (bar_element() - 1) + 2 * (3 * (b - 1) + k));
    return v;
  }

  void make(int32_t room = 0) {
    const int nv = static_cast<int>(vertices.size());
    subvol = 3 * nv + 6;
    face = subvol + 1;
    int words = 16 + static_cast<int>(domains.size());
    for (auto& d : domains) words += static_cast<int>(d.size());
    K = (words + 3) / 4;
    const int bar_el = face + K, nb = static_cast<int>(bars.size());
    capacity = room ? room : bar_el + (3 * nb + 3) / 4 - 1;
    const int32_t kind = 3;
    ASSERT_EQ(altes(data, &kind, &capacity, &index, &handle), 0);
    std::memset(bytes(), 0, 8 * static_cast<size_t>(capacity));
    seth(1, 1, nv);
    seth(1, 3, nb);
    kov::store<int32_t>(bytes(), 8, bar_el);
    for (int v = 0; v < nv; ++v)
      for (int c = 0; c < 3; ++c) kov::store<double>(bytes(), 8 * (3 * (v + 1) + 3 + c - 1), vertices[v][c]);
    seth(subvol, 1, K);
    seth(subvol, 2, 1);
    seth(face, 1, K);
    seth(face, 2, static_cast<int>(domains.size()));
    for (int c = 0; c < 3; ++c) kov::store<double>(bytes(), 8 * (face + c), normal[c]);
    size_t w = 8 * static_cast<size_t>(face + 3);
    for (auto& d : domains) {
      kov::store<int16_t>(bytes(), w, static_cast<int16_t>(d.size())), w += 2;
      for (int b : d) kov::store<int16_t>(bytes(), w, static_cast<int16_t>(b)), w += 2;
    }
    for (int b = 0; b < nb; ++b)
      for (int k = 0; k < 2; ++k)
        kov::store<int16_t>(bytes(), 8 * (bar_el - 1) + 2 * (3 * b + k), static_cast<int16_t>(bars[b][k]));
  }
  using Entry = int32_t (*)(double*, void*, int32_t*, int32_t*, int32_t*, int32_t*, const int32_t*, int32_t*,
                            int32_t*, int32_t*);
  int32_t run(Entry entry) { return entry(data, data, &index, &handle, &capacity, &face, &subvol, &last, &count, &status); }
  // The triangle faces now in the sub-volume: their three bars each.
  std::vector<std::array<int, 3>> triangles() const {
    std::vector<std::array<int, 3>> t;
    for (int k = 0; k < count; ++k) {
      const int f = subvol + 1 + 5 * k;
      t.push_back({h(f + 4, 2), h(f + 4, 3), h(f + 4, 4)});
    }
    return t;
  }
  // Signed area of the triangles seen along +z, from their bars' vertices.
  double area() const {
    double s = 0;
    for (auto& t : triangles()) {
      // The vertices in order A, B, C from bars A-B, B-C.
      auto ab = bar(t[0]), bc = bar(t[1]);
      const int A = ab[0] == bc[0] || ab[0] == bc[1] ? ab[1] : ab[0];
      const int B = ab[0] == A ? ab[1] : ab[0];
      const int C = bc[0] == B ? bc[1] : bc[0];
      auto& a = vertices[A - 1];
      auto& b = vertices[B - 1];
      auto& c = vertices[C - 1];
      s += 0.5 * ((b[0] - a[0]) * (c[1] - a[1]) - (b[1] - a[1]) * (c[0] - a[0]));
    }
    return s;
  }
  void release() {
    if (handle) detes(&handle);
  }
};

class Planar : public ::testing::Test {
 protected:
  void SetUp() override {
    m.tolerance_set({0.1, 1e-6, 1e6, 1e-12, 0.0, 0.01, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0});
    kov::test::tess_traces().clear();
  }
  kov::fx::Model m;
};

}  // namespace kov::test::planar
