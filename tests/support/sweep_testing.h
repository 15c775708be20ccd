// Small helpers of the swept-surface tests: a stack of request elements
// given back when the test is done with it, the point (or its derivative
// along u) of a patch of a patchwork record, and the degree settings of
// the guide-curve sweep.
#pragma once

#include <array>
#include <cstdint>
#include <cstring>

#include "kov/kovcurves.h"
#include "kov/sharedwords.h"
#include "kovlxsystem.h"

namespace kov::test {

// A stack of elements of `length` bytes, ended when it goes out of scope.
struct Pile {
  int32_t handle = 0;
  explicit Pile(int32_t length) {
    int32_t st = 0;
    gusini(&length, &handle, &st);
  }
  // Takes over a stack made elsewhere.
  static Pile adopt(int32_t h) {
    Pile p(0, h);
    return p;
  }
  Pile(Pile&& o) noexcept : handle(o.handle) { o.handle = 0; }
  Pile(const Pile&) = delete;
  ~Pile() {
    int32_t st = 0;
    if (handle != 0) gusend(&handle, &st);
  }
  void push(const void* element) {
    int32_t position = 0, st = 0;
    guspus(&handle, element, &position, &st);
  }
  void ref(int32_t id, int32_t role, int32_t count = 1) {
    const int32_t e[3] = {id, role, count};
    push(e);
  }
  // The number of elements on the stack.
  int32_t count() const {
    int32_t length = 0, n = -1, h = handle;
    infpil(&h, &length, &n);
    return n;
  }

 private:
  Pile(int, int32_t h) : handle(h) {}
};

// Point of patch (i, j) of a patchwork record at local (u, v), or its
// derivative in u (du = 1).
inline std::array<double, 3> patch_point(const double* rec, int i, int j, double u, double v, int du = 0) {
  namespace cv = kov::curves;
  const int columns = cv::field(rec, 1, 2);
  int w = cv::kSurfaceFirstPatch;
  for (int k = 0; k < (i - 1) * columns + (j - 1); ++k) w += cv::field(rec, w, 1);
  const int nu = cv::field(rec, w, 2), nv = cv::field(rec, w, 3);
  const double* x = rec + (w - 1) + (cv::kPatchCoefficients - 1);
  std::array<double, 3> p{};
  for (int c = 0; c < 3; ++c) {
    double s = 0.0;
    for (int b = nv - 1; b >= 0; --b) {
      double r = 0.0;
      for (int a = nu - 1; a >= du; --a) r = r * u + (du ? a : 1) * x[c * nu * nv + a + nu * b];
      s = s * v + r;
    }
    p[c] = s;
  }
  return p;
}

// The degree settings of the current tolerance set (its 4-byte words 47
// and 48): the guide-curve driver builds arcs of `degree` + 1 coefficients.
inline void set_degrees(int32_t degree) {
  unsigned char* words = reinterpret_cast<unsigned char*>(&kov::shw::tolerance_slot(24));
  std::memcpy(words, &degree, 4);
  std::memcpy(words + 4, &degree, 4);
}

}  // namespace kov::test
