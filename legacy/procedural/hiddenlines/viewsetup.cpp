// View set-up of a hidden-line run: the host's view through the motor, the
// options of the mode word, and the central projection matrix.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "hl_internal.h"
#include "kov/gmacer.h"
#include "kovmaths_numeric.h"

using namespace kov::hl;

namespace {
int32_t digit(char c) { return (c >= '0' && c <= '9') ? c - '0' : 0; }

// The host's view is usable when every number of it is one, the tolerance
// and scale are positive, and the linear part of the view matrix maps
// space onto space (a matrix of rank below 3 flattens the model: no depth,
// or no picture at all). The determinant is taken relative to the largest
// column, so that the test does not depend on the model's units.
bool view_usable(const double* matrix, const double* eye, double scale, double tol, double shift, double upper,
                 double lower, const double* window, double* det_out) {
  for (int k = 0; k < 12; ++k)
    if (!std::isfinite(matrix[k])) return false;
  for (int k = 0; k < 3; ++k)
    if (!std::isfinite(eye[k])) return false;
  for (int k = 0; k < 4; ++k)
    if (std::isnan(window[k])) return false;
  if (!std::isfinite(shift) || std::isnan(upper) || std::isnan(lower)) return false;
  if (!std::isfinite(scale) || !(scale > 0.0) || !std::isfinite(tol) || !(tol > 0.0) ||
      !std::isfinite(scale * tol))
    return false;
  const double* a = matrix;
  double largest = 0.0;
  for (int c = 0; c < 3; ++c)
    largest = std::max(largest, std::sqrt(a[3 * c] * a[3 * c] + a[3 * c + 1] * a[3 * c + 1] + a[3 * c + 2] * a[3 * c + 2]));
  const double det = a[0] * (a[4] * a[8] - a[5] * a[7]) - a[3] * (a[1] * a[8] - a[2] * a[7]) +
                     a[6] * (a[1] * a[5] - a[2] * a[4]);
  *det_out = det;
  if (!(largest > 0.0)) return false;
  return std::fabs(det) > 1e-12 * largest * largest * largest;
}
}  // namespace

int32_t vshivi(const char* mode, const int32_t* views, int32_t* status, int32_t mode_len) {
  *status = 0;
  vshgin();
  View& v = view();
  v.opt_d = v.opt_a = v.first_elem = v.grid_skip = 0;
  v.view_number = -1;
  int32_t projection = 1, attributes = 0, depth_clip = 0;
  double scale = 1.0, matrix[12] = {}, eye[3] = {}, shift = 0.0, upper = 1.0e20, lower = -1.0e20, tol = 0.0;
  double window[4] = {-1.0e20, 1.0e20, -1.0e20, 1.0e20};
  int32_t step = 0;
  vshvin(motor_word(), &projection, &attributes, &scale, matrix, eye, &shift, &depth_clip, &upper, &lower, window,
         &tol, status);
  if (*status != 0) step = 1;
  char m[8];
  std::memset(m, ' ', 8);
  std::memcpy(m, mode, mode_len < 8 ? static_cast<std::size_t>(mode_len) : 8u);
  if (!step) {
    if (std::memcmp(m, "PROJE", 5) == 0) {
      const int32_t d1 = digit(m[5]);
      v.opt_a = (d1 & 1) ? 1 : 0;
      v.first_elem = (d1 & 2) ? 1 : 0;
      v.grid_skip = (d1 & 4) ? 1 : 0;
      v.opt_d = m[6] == '1' ? 1 : 0;
      const int32_t k = digit(m[7]);
      if (k % 2 == 1 && views[0] >= 1 && views[0] <= 6) v.view_number = views[0];
      v.visu = 0;
      v.option = k + 1;
    } else if (std::memcmp(m, "VISU", 4) == 0) {
      v.visu = 1;
      v.option = 0;
    } else {
      *status = 36;
      step = 1;
    }
  }
  // A view the host gave without numbers, or one that flattens the model,
  // is refused as a mode word is (36), with the tolerance, the scale and
  // the determinant of the view matrix in gmacer.
  double det = 0.0;
  if (!step && !view_usable(matrix, eye, scale, tol, shift, upper, lower, window, &det)) {
    kov::gm::open("VSHIVI  ");
    const double reals[3] = {tol, scale, det};
    kov::gm::real_params(3, reals);
    *status = 36;
    step = 2;
  }
  if (!step) {
    v.projection = projection;
    v.hl_attr = attributes;
    v.depth_clip = depth_clip;
    v.shift = shift;
    v.upper = upper;
    v.lower = lower;
    for (int k = 0; k < 4; ++k) v.window[k] = window[k];
    for (int k = 0; k < 3; ++k) v.eye[k] = eye[k];
    v.tol = tol;
    v.scaled_tol = scale * tol;
    for (int c = 0; c < 3; ++c) {
      for (int r = 0; r < 3; ++r) v.matrix[4 * c + r] = matrix[3 * c + r];
      v.matrix[4 * c + 3] = 0.0;
    }
    for (int r = 0; r < 3; ++r) v.matrix[12 + r] = matrix[9 + r];
    v.matrix[15] = 1.0;
    if (v.projection == 2) {
      v.eye[2] -= v.shift;
      double p[16];
      const int32_t one = 1;
      if (vipers(v.eye, &one, p, &v.near_v, &v.far_v, status) != 0) {
        step = 3;
      } else {
        double t[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, -v.shift, 1};
        const int32_t four = 4;
        if (ynmpmm(&four, &four, &four, p, t, v.central, status) != 0) step = 5;
      }
    }
  }
  if (step) {
    fail_icod(status, *status, step, "VSHIVI");
    bftier(&step, "VSHIVI  ", 8);
    return 1;
  }
  return 0;
}

int32_t vipers(const double* e, const int32_t* mode, double* p, double* near_v, double* far_v, int32_t* status) {
  *status = 0;
  if (*mode != 1 && *mode != -1) return fail_short(status, 3999, 1, "VIPERS; ");
  // An eye at depth 0 has no central projection (the factor 1 / z).
  if (e[2] == 0.0) return fail_short(status, 101, 1, "VIPERS; ");
  *near_v = 0.9 * e[2];
  *far_v = 0.0;
  const double f = 1.0 / (e[2] - *far_v), g = f * e[2];
  for (int k = 0; k < 16; ++k) p[k] = 0.0;
  auto at = [p](int r, int c) -> double& { return p[4 * (c - 1) + (r - 1)]; };
  at(1, 1) = g;
  at(2, 2) = g;
  at(1, 3) = -f * e[0];
  at(2, 3) = -f * e[1];
  at(3, 3) = 1.0;
  at(4, 3) = -f;
  at(3, 4) = -*near_v;
  at(4, 4) = g;
  if (*mode == -1) {
    double q[16];
    const int32_t four = 4;
    if (ynmimr(&four, p, q, status) != 0) return fail_short(status, *status, 2, "VIPERS; ");
    for (int k = 0; k < 16; ++k) p[k] = q[k];
  }
  return 0;
}
