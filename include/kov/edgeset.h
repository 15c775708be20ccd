// The edge-set record of the fillet passes, which the kernel and the
// topology library both read and write: 24 words, G groups in word 1, N
// edges in word 2, M radius entries in word 3, then the five-integer
// descriptors of tables A (word 4), B (9), C (14) and D (19), whose 8-byte
// elements live in `data`. Integer arrays are packed two to an element and
// every array starts on an element boundary:
//   A: G group counts (negative: done), G closed flags;
//   B: four arrays of N: identifiers, senses, journal edges, second values;
//   C: nine arrays of M: position (real), radius (real), type, second value
//      (real), third value (real), two integer attributes, a real attribute,
//      the edge position in B (1..N).
// EdgeSetImage copies a record out of `data` into vectors and back, so
// that groups can be inserted and arrays turned without repacking by hand.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "kov/legacy.h"
#include "kov/lxsyscomd.h"

namespace kov::edgeset {

constexpr int kWords = 24;
constexpr int kTableA = 4, kTableB = 9, kTableC = 14, kTableD = 19;
constexpr int32_t kItemKind = 3;  // 8-byte elements

inline int32_t half(int32_t n) { return (n + 1) / 2; }

struct RadiusEntry {
  double position = 0.0, radius = 0.0;
  int32_t type = 0;
  double second = 0.0, third = 0.0;
  int32_t attribute1 = 0, attribute2 = 0;
  double real_attribute = 0.0;
  int32_t edge = 0;  // position in B, 1..N
};

struct EdgeSetImage {
  std::vector<int32_t> counts, closed;
  std::vector<int32_t> b[4];  // identifiers, senses, journal edges, second values
  std::vector<RadiusEntry> entries;

  int32_t groups() const { return static_cast<int32_t>(counts.size()); }
  int32_t edges() const { return static_cast<int32_t>(b[0].size()); }
  // Positions (1-based) of group g (1-based): from..to.
  void span(int32_t g, int32_t* from, int32_t* to) const {
    int32_t at = 0;
    for (int32_t k = 1; k < g; ++k) at += std::abs(counts[static_cast<std::size_t>(k - 1)]);
    *from = at + 1;
    *to = at + std::abs(counts[static_cast<std::size_t>(g - 1)]);
  }

  // Elements table t (kTableA, kTableB, kTableC) needs.
  int32_t elements(int t) const {
    const int32_t g = groups(), n = edges(), m = static_cast<int32_t>(entries.size());
    if (t == kTableA) return 2 * half(g);
    if (t == kTableB) return 4 * half(n);
    return 5 * m + 4 * half(m);
  }

  // False when the record's counts are negative, do not add up, or its
  // arrays do not fit their tables.
  bool load(const int32_t* w) {
    const int32_t g = w[1], n = w[2], m = w[3];
    if (g < 0 || n < 0 || m < 0) return false;
    counts.assign(static_cast<std::size_t>(g), 0);
    closed.assign(static_cast<std::size_t>(g), 0);
    for (auto& a : b) a.assign(static_cast<std::size_t>(n), 0);
    entries.assign(static_cast<std::size_t>(m), RadiusEntry{});
    for (int t : {kTableA, kTableB, kTableC})
      if (elements(t) > 0 && (w[t + 2] < elements(t) || w[t] == 0)) return false;
    const int32_t ha = half(g), hb = half(n), hm = half(m);
    for (int32_t k = 0; k < g; ++k) {
      counts[static_cast<std::size_t>(k)] = int_of(w + kTableA, 0, k);
      closed[static_cast<std::size_t>(k)] = int_of(w + kTableA, ha, k);
    }
    for (int j = 0; j < 4; ++j)
      for (int32_t k = 0; k < n; ++k) b[j][static_cast<std::size_t>(k)] = int_of(w + kTableB, j * hb, k);
    const int32_t* c = w + kTableC;
    for (int32_t k = 0; k < m; ++k) {
      RadiusEntry& e = entries[static_cast<std::size_t>(k)];
      e.position = real_of(c, 0, k);
      e.radius = real_of(c, m, k);
      e.type = int_of(c, 2 * m, k);
      e.second = real_of(c, 2 * m + hm, k);
      e.third = real_of(c, 3 * m + hm, k);
      e.attribute1 = int_of(c, 4 * m + hm, k);
      e.attribute2 = int_of(c, 4 * m + 2 * hm, k);
      e.real_attribute = real_of(c, 4 * m + 3 * hm, k);
      e.edge = int_of(c, 5 * m + 3 * hm, k);
    }
    return true;
  }

  // Writes the image back; grow(descriptor, elements, status) must make a
  // table hold that many elements (keeping none of its content is fine:
  // everything is rewritten). False when a table cannot grow.
  template <typename Grow>
  bool store(int32_t* w, Grow grow, int32_t* status) const {
    for (int t : {kTableA, kTableB, kTableC}) {
      w[t + 4] = kItemKind;
      const int32_t need = elements(t);
      if (need > w[t + 2] && !grow(w + t, need, status)) return false;
    }
    const int32_t g = groups(), n = edges(), m = static_cast<int32_t>(entries.size());
    w[1] = g, w[2] = n, w[3] = m;
    for (int t : {kTableA, kTableB, kTableC}) {
      w[t + 3] = elements(t);
      for (int32_t k = 0; k < elements(t); ++k) kov::store<double>(element(w + t, k), 0, 0.0);
    }
    const int32_t ha = half(g), hb = half(n), hm = half(m);
    for (int32_t k = 0; k < g; ++k) {
      set_int(w + kTableA, 0, k, counts[static_cast<std::size_t>(k)]);
      set_int(w + kTableA, ha, k, closed[static_cast<std::size_t>(k)]);
    }
    for (int j = 0; j < 4; ++j)
      for (int32_t k = 0; k < n; ++k) set_int(w + kTableB, j * hb, k, b[j][static_cast<std::size_t>(k)]);
    const int32_t* c = w + kTableC;
    for (int32_t k = 0; k < m; ++k) {
      const RadiusEntry& e = entries[static_cast<std::size_t>(k)];
      set_real(c, 0, k, e.position);
      set_real(c, m, k, e.radius);
      set_int(c, 2 * m, k, e.type);
      set_real(c, 2 * m + hm, k, e.second);
      set_real(c, 3 * m + hm, k, e.third);
      set_int(c, 4 * m + hm, k, e.attribute1);
      set_int(c, 4 * m + 2 * hm, k, e.attribute2);
      set_real(c, 4 * m + 3 * hm, k, e.real_attribute);
      set_int(c, 5 * m + 3 * hm, k, e.edge);
    }
    return true;
  }

 private:
  static unsigned char* element(const int32_t* d, int32_t k) {
    return reinterpret_cast<unsigned char*>(data) + 8 * (static_cast<std::ptrdiff_t>(d[1]) + k);
  }
  // Integer k (0-based) of the packed array starting at element `first`.
  static int32_t int_of(const int32_t* d, int32_t first, int32_t k) {
    return kov::load<int32_t>(element(d, first), 4u * static_cast<std::size_t>(k));
  }
  static void set_int(const int32_t* d, int32_t first, int32_t k, int32_t v) {
    kov::store<int32_t>(element(d, first), 4u * static_cast<std::size_t>(k), v);
  }
  static double real_of(const int32_t* d, int32_t first, int32_t k) {
    return kov::load<double>(element(d, first + k), 0);
  }
  static void set_real(const int32_t* d, int32_t first, int32_t k, double v) {
    kov::store<double>(element(d, first + k), 0, v);
  }
};

}  // namespace kov::edgeset
