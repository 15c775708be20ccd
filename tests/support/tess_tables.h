// The caller's tables of one triangle-table interface call and the
// triangles they hold.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "kov/lxsyscomd.h"
#include "kovlxsystem.h"

namespace kov::test {

// The caller's tables of one interface call, given back at the end.
struct Tables {
  int32_t ph = 0, po = 0, pc = 0, nh = 0, no = 0, nc = 0, th = 0, to = 0, tc = 0, ch = 0, co = 0, cc = 0, rh = 0,
          ro = 0, rc = 0;
  ~Tables() {
    for (int32_t* h : {&ph, &nh, &th, &ch, &rh})
      if (*h) detes(h);
  }
  const double* point(int32_t k, int32_t width = 3) const { return utili1 + po + width * (k - 1); }
  const int32_t* tri() const { return reinterpret_cast<const int32_t*>(utili3) + to; }
  const int32_t* corr() const { return reinterpret_cast<const int32_t*>(utili4) + co; }
  const int32_t* redges() const { return reinterpret_cast<const int32_t*>(utili5) + ro; }
};

// Triangles of the primitives (strips alternate their turn), by point number.
inline std::vector<std::array<int32_t, 3>> triangles_of(const Tables& t) {
  std::vector<std::array<int32_t, 3>> out;
  const int32_t* w = t.tri();
  for (int32_t at = 0; at + 6 <= t.tc;) {
    const int32_t type = w[at + 4], n = w[at + 5];
    const int32_t* p = w + at + 6;
    if (type == 1)
      for (int32_t i = 0; i + 2 < n; ++i)
        out.push_back(i % 2 == 0 ? std::array<int32_t, 3>{p[i], p[i + 1], p[i + 2]}
                                 : std::array<int32_t, 3>{p[i + 1], p[i], p[i + 2]});
    if (type == 2)
      for (int32_t i = 0; i + 2 < n; i += 3) out.push_back({p[i], p[i + 1], p[i + 2]});
    if (type == 3)
      for (int32_t i = 1; i + 1 < n; ++i) out.push_back({p[0], p[i], p[i + 1]});
    at += 6 + n;
  }
  return out;
}

inline std::array<double, 3> normal_of(const Tables& t, const std::array<int32_t, 3>& tri) {
  const double *a = t.point(tri[0]), *b = t.point(tri[1]), *c = t.point(tri[2]);
  const double u[3] = {b[0] - a[0], b[1] - a[1], b[2] - a[2]}, v[3] = {c[0] - a[0], c[1] - a[1], c[2] - a[2]};
  return {u[1] * v[2] - u[2] * v[1], u[2] * v[0] - u[0] * v[2], u[0] * v[1] - u[1] * v[0]};
}

}  // namespace kov::test
