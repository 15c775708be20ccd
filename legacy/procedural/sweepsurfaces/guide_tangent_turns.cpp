// The tangency data of the guides for the interpolation across them: at
// every constrained guide the prescribed vector, or every coefficient of
// the guide's tangent law, is turned by two rotations about the guide
// frame's first and second axes that carry the spine's tangent there onto
// the frame's third axis.
#include <cmath>
#include <cstring>

#include "kov/kovcurves.h"
#include "kov/legacy.h"
#include "kovgeometry_plane.h"
#include "kovlxmaths.h"
#include "kovsweepcurves.h"
#include "kovsweepsurfaces.h"

namespace cv = kov::curves;

namespace {

double dot(const double* a, const double* b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }

// The derivative of arc `arc` of a curve record at t.
void arc_derivative(const double* curve, int32_t arc, double t, double* d) {
  const int32_t dim = cv::field(curve, 1, 2) == cv::kSpaceCurve ? 3 : 2, one = 1;
  int32_t w = 0;
  adrarc(curve, &arc, &w);
  d[2] = 0.0;
  appor(curve + (w - 1), &t, d, &dim, &one);
}

// The two turns of a guide, in its frame's own coordinates: about (1, 0, 0)
// carrying the half-plane through A onto the one through (0, 0, 1), then
// about (0, 1, 0) carrying the half-plane through B onto it. A turn whose
// half-plane is undefined (A or B along its axis) is left out.
struct Turns {
  double a[3], b[3];
  void apply(const double* v, double* r) const {
    static const double e1[3] = {1, 0, 0}, e2[3] = {0, 1, 0}, e3[3] = {0, 0, 1};
    double s[3] = {v[0], v[1], v[2]}, t[3] = {v[0], v[1], v[2]};
    int32_t ierr = 0;
    verole(e1, a, e3, s, t, &ierr);
    std::memcpy(s, t, sizeof s);
    verole(e2, b, e3, s, t, &ierr);
    std::memcpy(r, t, sizeof t);
  }
};

}  // namespace

int32_t splsu1(const double* spine, const double* elt, const int32_t* mode, const int32_t* ncrv, const int32_t* kind,
               const double* frames, const double* vec, const double* laws, const int32_t* len, double* vec_out,
               double* laws_out) {
  const int32_t n = *ncrv, L = *len;
  int32_t law = 0;
  for (int32_t i = 0; i < n; ++i) {
    if (kind[i] == 0) continue;
    const double* frame = frames + 12 * i;
    const double *X = frame + 3, *Y = frame + 6, *Z = frame + 9;
    // 1. The spine's tangent at the guide.
    double T[3] = {Z[0], Z[1], Z[2]};
    if (*mode == 2) {
      if (i + 1 < n) arc_derivative(spine, i + 1, 0.0, T);
      else if (i > 0) arc_derivative(spine, i, 1.0, T);
    } else {
      // The foot of the frame's origin on the spine; without one the
      // frame's own third axis stands for the tangent (no turn).
      double parameter = 0.0, foot[3], scratch[3];
      int32_t arc = 0;
      kuipar(frame, spine, elt, &parameter, &arc, foot, scratch);
      if (arc != 0) arc_derivative(spine, arc, parameter, T);
    }
    // 2, 3. Oriented with the frame; its parts across the first and second axes.
    if (dot(T, Z) < 0.0)
      for (double& c : T) c = -c;
    double pa[3], pb[3], A[3] = {T[0], T[1], T[2]}, B[3] = {T[0], T[1], T[2]};
    int32_t ierr = 0;
    foucos(T, X, pa, A, &ierr);
    foucos(T, Y, pb, B, &ierr);
    // 4. A and B in the frame's coordinates (axes scaled by 1 / |X|).
    const double lx = std::sqrt(dot(X, X));
    double m[12] = {0}, inv[12];
    for (int q = 0; q < 3; ++q) {
      m[q] = lx > 0.0 ? X[q] / lx : X[q];
      m[3 + q] = lx > 0.0 ? Y[q] / lx : Y[q];
      m[6 + q] = lx > 0.0 ? Z[q] / lx : Z[q];
    }
    fmat3(m, inv);
    Turns R{};
    fmat61(&A[0], &A[1], &A[2], inv, &R.a[0], &R.a[1], &R.a[2]);
    fmat61(&B[0], &B[1], &B[2], inv, &R.b[0], &R.b[1], &R.b[2]);
    // 6. The vector, or every coefficient vector of the law.
    if (kind[i] == 1) {
      R.apply(vec + 3 * i, vec_out + 3 * i);
      continue;
    }
    double* out = laws_out + static_cast<std::ptrdiff_t>(law) * L;
    copobe(laws + static_cast<std::ptrdiff_t>(law) * L, out);
    ++law;
    const int32_t na = cv::field(out, 1, 1);
    for (int32_t a = 1, w = cv::kCurveFirstArc; a <= na; ++a) {
      const int32_t nc = cv::field(out, w, 2);
      for (int32_t c = 0; c < nc; ++c) {
        double v[3] = {out[w + c], out[w + nc + c], out[w + 2 * nc + c]}, r[3];
        R.apply(v, r);
        out[w + c] = r[0], out[w + nc + c] = r[1], out[w + 2 * nc + c] = r[2];
      }
      w += cv::field(out, w, 1) > 0 ? cv::field(out, w, 1) : 1;
    }
    cobepo(out, out);
  }
  return 0;
}
