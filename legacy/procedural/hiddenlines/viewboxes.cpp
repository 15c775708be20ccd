// Boxes in the view: a box moved by a placement, a model box turned into a
// view box and tested against the window (two-way and three-way answers).
#include <cmath>

#include "hl_internal.h"
#include "kovmaths_core.h"
#include "kovmaths_numeric.h"

using namespace kov::hl;

int32_t trablo(const float* box, const double* matrix, float* out, int32_t* status) {
  *status = 0;
  double v[6];
  for (int k = 0; k < 6; ++k) {
    v[k] = box[k];
    if (std::fabs(v[k]) > 1.0e38) {
      *status = 27;
      int32_t diag = 3 * 10000 + 27;
      bftier(&diag, "TRABLO  ", 8);
      return 1;
    }
  }
  for (int k = 0; k < 6; ++k) out[k] = 0.0f;
  double work[12];
  int32_t ierr = 0;
  fmat1(matrix, work, &ierr);
  if (ierr != 0) {
    *status = ierr;
    int32_t diag = 1 * 10000 + ierr;
    bftier(&diag, "TRABLO  ", 8);
    return 1;
  }
  double pts[24];
  for (int c = 0; c < 8; ++c)
    fmat6(&v[(c & 1)], &v[2 + ((c >> 1) & 1)], &v[4 + ((c >> 2) & 1)], matrix, &pts[3 * c], &pts[3 * c + 1],
          &pts[3 * c + 2]);
  const int32_t n = 8;
  xyzvol(pts, &n, out, status);
  if (*status == 250) {
    // Beyond the model's size limit the box routine leaves the box
    // unwritten; its callers go on with the box, so give them the plain one.
    for (int k = 0; k < 3; ++k) {
      double lo = pts[k], hi = pts[k];
      for (int c = 1; c < 8; ++c) {
        lo = std::fmin(lo, pts[3 * c + k]);
        hi = std::fmax(hi, pts[3 * c + k]);
      }
      out[2 * k] = static_cast<float>(lo);
      out[2 * k + 1] = static_cast<float>(hi);
    }
  }
  if (*status != 0) {
    int32_t diag = 2 * 10000 + *status;
    bftier(&diag, "TRABLO  ", 8);
    return 1;
  }
  return 0;
}

namespace {

// The eight corners of a box through a 4 by 4 matrix into bounds.
int32_t corners(const double* m, const double* lo, const double* hi, double* bmin, double* bmax, int32_t* status,
                int32_t* step) {
  for (int k = 0; k < 3; ++k) {
    bmin[k] = 1.0e38;
    bmax[k] = -1.0e38;
  }
  for (int c = 0; c < 8; ++c) {
    const double p[4] = {(c & 1) ? hi[0] : lo[0], (c & 2) ? hi[1] : lo[1], (c & 4) ? hi[2] : lo[2], 1.0};
    // q = m p, m stored by columns, each row summed from 0 in column
    // order (the 4 by 4 case of the matrix-vector product, which cannot
    // fail).
    double q[4];
    *status = 0;
    for (int i = 0; i < 4; ++i) {
      double sum = 0;
      for (int l = 0; l < 4; ++l) sum += m[l * 4 + i] * p[l];
      q[i] = sum;
    }
    if (q[3] != 1.0) {
      if (std::fabs(q[3]) < 1.0e-15) {
        *status = 101;
        *step = 2;
        return 1;
      }
      for (int k = 0; k < 3; ++k) q[k] /= q[3];
    }
    for (int k = 0; k < 3; ++k) {
      bmin[k] = std::fmin(bmin[k], q[k]);
      bmax[k] = std::fmax(bmax[k], q[k]);
    }
  }
  const double tol = view().tol;
  for (int k = 0; k < 3; ++k) {
    bmin[k] -= std::fmax(std::fabs(bmin[k]) * 1.0e-6, tol);
    bmax[k] += std::fmax(std::fabs(bmax[k]) * 1.0e-6, tol);
  }
  return 0;
}

// Steps common to both tests: the view box; behind := the box lies behind
// the eye (central projection).
int32_t view_box(const float* box, double* bmin, double* bmax, bool* behind, int32_t* status, int32_t* step) {
  const View& v = view();
  *behind = false;
  const double lo[3] = {box[0], box[2], box[4]}, hi[3] = {box[1], box[3], box[5]};
  if (corners(v.matrix, lo, hi, bmin, bmax, status, step) != 0) return 1;
  if (v.projection == 2) {
    const double zc = v.eye[2] - 1.0e-5;
    if (bmin[2] > zc) {
      *behind = true;
      return 0;
    }
    if (bmax[2] > zc) bmax[2] = zc;
    const double l2[3] = {bmin[0], bmin[1], bmin[2]}, h2[3] = {bmax[0], bmax[1], bmax[2]};
    if (corners(v.central, l2, h2, bmin, bmax, status, step) != 0) return 1;
  }
  return 0;
}

bool outside_window(const double* bmin, const double* bmax) {
  const View& v = view();
  if (bmax[1] < v.window[2] || bmin[1] > v.window[3] || bmin[0] > v.window[1] || bmax[0] < v.window[0])
    return true;
  return v.depth_clip == 1 && (bmax[2] < v.lower || bmin[2] > v.upper);
}

void store_box(const double* bmin, const double* bmax, float* vbox) {
  for (int k = 0; k < 3; ++k) {
    vbox[2 * k] = static_cast<float>(bmin[k]);
    vbox[2 * k + 1] = static_cast<float>(bmax[k]);
  }
}

}  // namespace

int32_t vshbev(const float* box, float* vbox, int32_t* outside, int32_t* status) {
  *status = 0;
  *outside = 0;
  double bmin[3], bmax[3];
  bool behind = false;
  int32_t step = 0;
  if (view_box(box, bmin, bmax, &behind, status, &step) != 0) return fail_icod(status, *status, step, "VSHBEV");
  if (behind || outside_window(bmin, bmax)) *outside = -1;
  store_box(bmin, bmax, vbox);
  return 0;
}

int32_t vshbe1(const float* box, float* vbox, int32_t* position, int32_t* status) {
  *status = 0;
  *position = 0;
  double bmin[3], bmax[3];
  bool behind = false;
  int32_t step = 0;
  if (view_box(box, bmin, bmax, &behind, status, &step) != 0) return fail_icod(status, *status, step, "VSHBE1");
  store_box(bmin, bmax, vbox);
  const View& v = view();
  if (behind || outside_window(bmin, bmax)) {
    *position = 0;
  } else if (bmax[1] >= v.window[3] || bmin[1] <= v.window[2] || bmin[0] <= v.window[0] ||
             (v.depth_clip == 1 && (bmax[2] >= v.upper || bmin[2] <= v.lower))) {
    *position = 1;
  } else {
    *position = bmax[0] < v.window[1] ? 2 : 1;
  }
  return 0;
}
