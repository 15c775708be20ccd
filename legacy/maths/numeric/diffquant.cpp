// Differential quantities: normals and curvatures of parametric surfaces,
// derivatives of normalised vectors, the unit tangent of a curve and its
// arc-length derivatives, angular steps on circular surfaces.
#include "numeric_internal.h"

using namespace kov::num;

namespace {
// The mixed derivative is put together here and copied out once complete. This size is why ynunvv
// refuses N above kMaxOrder.
double s_v[kMaxOrder];     // ynunvv
double s_work[400];        // ynuxde: curve derivatives

double length3(const double* a) { return std::sqrt(norm2(3, a)); }

// Angular step on a circle of radius R keeping chords within L and sags
// within f.
double sag_rule(double r, double l, double f) {
  // A chord spanning the angle t has sag r(1 - cos(t/2)), so q is the cosine of the half angle and
  // 2 acos(q) the largest step the sag allows. With r = 10, l = 5 and f = 0.1, q is 0.99 and the
  // sag step 0.283 wins over l / r = 0.5.
  const double q = (r - f) / r;
  if (q >= -1 && q <= 1) return std::min(l / r, 2 * std::acos(q));
  // Reached with f negative or above 2r, which no chord can have as its sag; the length alone then
  // limits the step. Callers check that r is positive.
  return l / r;
}
}  // namespace

// Bits of option choose the results: 1 normal, 2 curvatures, 4 principal directions, 8 curvature
// along the given direction. A point keeps its fixed slot in the arrays whatever is chosen. A
// degenerate point is flagged and its chosen results zeroed, then the loop goes on, so later
// points are still worked out although the call answers 1.
int32_t ynucvc(const int32_t* m, const double* first, const double* second, const double* directions,
               const double* tolerances, const int32_t* option, int32_t* flags, double* normals, double* curvatures,
               double* principal, double* normal_curvatures, int32_t* status) {
  *status = 0;
  const int32_t M = *m, opt = *option;
  if (M < 1) return fail_quietly(status, kBadArgument);
  const double alpha = tolerances[0], beta = tolerances[1], b2 = beta * beta;
  for (int32_t p = 0; p < M; ++p) {
    const double* su = first + 6 * p;
    const double* sv = su + 3;
    const double* suu = second + 9 * p;
    const double* suv = suu + 3;
    const double* svv = suu + 6;
    const double du = directions[2 * p], dv = directions[2 * p + 1];
    double* nrm = normals + 3 * p;
    double* kap = curvatures + 2 * p;
    double* dir = principal + 6 * p;
    double* kn = normal_curvatures + p;
    const double E = dot(3, su, su), F = dot(3, su, sv), G = dot(3, sv, sv), D = E * G - F * F;
    // D is the squared length of su x sv, so D / (E G) is the squared sine of the angle between
    // the tangents. beta bounds that angle and the ratio of the two lengths, alpha the lengths
    // themselves. With beta = 0.01, E = G = 1 and F = 0.99999, D is about 0.00002, below 0.0001,
    // and the point is rejected.
    if (D < E * G * b2 || G <= std::fabs(E) * b2 || E <= std::fabs(G) * b2 || E <= alpha * alpha ||
        G <= alpha * alpha) {
      *status = kNullVector;
      flags[p] = 1;
      if (opt & 1) std::fill(nrm, nrm + 3, 0.0);
      if (opt & 2) std::fill(kap, kap + 2, 0.0);
      if (opt & 4) std::fill(dir, dir + 6, 0.0);
      if (opt & 8) *kn = 0;
      continue;
    }
    flags[p] = 0;
    double N[3];
    cross3(su, sv, N);
    const double rd = std::sqrt(D);
    for (double& x : N) x /= rd;
    if (opt & 1) std::copy(N, N + 3, nrm);
    if (!(opt & 14)) continue;
    const double L = dot(3, N, suu), Mm = dot(3, N, suv), Nn = dot(3, N, svv);
    // The principal curvatures are the roots of x^2 - 2Hx + K. For E = G = 1, F = 0, L = -0.5 and
    // Mm = Nn = 0 this gives H = -0.25, K = 0, r = 0.25, hence k1 = -0.5 and k2 = 0.
    const double H = 0.5 * (L * G + Nn * E - 2 * Mm * F) / D, K = (L * Nn - Mm * Mm) / D;
    const double disc = H * H - K;
    const double r = disc >= 0 ? std::sqrt(disc) : 0;
    // Umbilic when r vanishes, or when H^2 - K is no more than the rounding
    // of its two terms (the square root would blow that up to about 1e-8 H).
    const bool umbilic = !(std::fabs(r) >= 1e-12) || disc <= 1e-15 * H * H;
    const double k1 = umbilic ? H : H - r, k2 = umbilic ? H : H + r;
    if (opt & 2) kap[0] = k1, kap[1] = k2;
    if (opt & 4) {
      if (umbilic) {
        const double lu = length3(su), lv = length3(sv);
        // At an umbilic every tangent direction is principal, so the unit parameter tangents
        // serve; they are perpendicular only where F is 0.
        for (int i = 0; i < 3; ++i) dir[i] = su[i] / lu, dir[3 + i] = sv[i] / lv;
      } else {
        double pd[2][2];
        const double ks[2] = {k1, k2};
        for (int j = 0; j < 2; ++j) {
          const double a = L - ks[j] * E, b = Mm - ks[j] * F, c = Nn - ks[j] * G;
          // (a, b) and (b, c) are the rows of a singular matrix whose null vector is the direction
          // sought. The longer row supplies it, because the shorter one may be zero or mere
          // rounding.
          if (a * a + b * b < c * c + b * b)
            pd[j][0] = -c, pd[j][1] = b;
          else
            pd[j][0] = -b, pd[j][1] = a;
        }
        if (pd[0][0] < 0) pd[0][0] = -pd[0][0], pd[0][1] = -pd[0][1];
        // Turning the second direction makes the pair run the same way round as su and sv, so that
        // their cross product points along the normal.
        if (pd[0][0] * pd[1][1] - pd[0][1] * pd[1][0] < 0) pd[1][0] = -pd[1][0], pd[1][1] = -pd[1][1];
        for (int j = 0; j < 2; ++j) {
          double w[3];
          for (int i = 0; i < 3; ++i) w[i] = pd[j][0] * su[i] + pd[j][1] * sv[i];
          const double l = length3(w);
          for (int i = 0; i < 3; ++i) dir[3 * j + i] = w[i] / l;
        }
      }
    }
    if (opt & 8) {
      // A zero direction ends the whole call, unlike a degenerate point; results already stored
      // stay in place.
      if (std::fabs(du) <= 1e-12 && std::fabs(dv) <= 1e-12) return fail_quietly(status, kBadArgument);
      *kn = (L * du * du + 2 * Mm * du * dv + Nn * dv * dv) / (E * du * du + 2 * F * du * dv + G * dv * dv);
    }
  }
  return *status != 0 ? 1 : 0;
}

int32_t ynunvv(const int32_t* n, const int32_t* m, const double* vectors, const double* derivatives,
               const int32_t* option, double* output, int32_t* status) {
  *status = 0;
  const int32_t N = *n, M = *m, opt = *option;
  if (N < 1) return fail_quietly(status, kBadArgument);
  if (N > kMaxOrder) return fail_quietly(status, kTooLarge);
  if (opt != 2 && opt != 4 && opt != 6) return fail_quietly(status, kNotDeliverable);
  // Options 4 and 6 read three vectors per point: both first derivatives, then the mixed one.
  // Option 6 delivers the derivative along the first of them, followed by the mixed one.
  const int32_t per_in = opt == 2 ? 1 : 3, per_out = opt == 6 ? 2 : 1;
  for (int32_t p = 0; p < M; ++p) {
    const double* V = vectors + int64_t{N} * p;
    const double* d = derivatives + int64_t{N} * per_in * p;
    double* out = output + int64_t{N} * per_out * p;
    const double v2 = norm2(N, V);
    if (v2 <= 1e-15) return fail_quietly(status, kNullVector);
    const double g = 1 / v2, w = std::sqrt(g);
    if (opt & 2) {
      const double* dv = d;
      const double c = g * dot(N, dv, V);
      // Only the part of dv across V turns the unit vector. V = (2, 0) and dv = (3, 4) give c =
      // 1.5 and the result (0, 2).
      for (int32_t i = 0; i < N; ++i) out[i] = (dv[i] - c * V[i]) * w;
      out += N;
    }
    if (opt & 4) {
      const double* vu = d;
      const double* vv = d + N;
      const double* vuv = d + 2 * N;
      const double a = dot(N, V, vu), b = dot(N, V, vv);
      const double c = g * dot(N, V, vuv) + g * dot(N, vu, vv) - 3 * g * g * a * b;
      for (int32_t i = 0; i < N; ++i) s_v[i] = (vuv[i] - g * b * vu[i] - g * a * vv[i] - c * V[i]) * w;
      std::copy(s_v, s_v + N, out);
    }
  }
  return 0;
}

int32_t ynuxde(const void* context, const int32_t* n, KovNumFunction function, const int32_t* m,
               const double* points, const int32_t* option, double* output, int32_t* status) {
  *status = 0;
  const int32_t N = *n, M = *m, opt = *option;
  if (N < 1) return fail_quietly(status, kBadArgument);
  if (opt < 2 || opt > 14 || (opt & 1)) return fail_quietly(status, kNotDeliverable);
  if (M < 1) return 0;
  // An arc-length derivative needs all lower curve derivatives as well, so the callback is asked
  // for every order up to the highest one wanted. Option 8 alone requests 14, three vectors per
  // point, yet stores a single one.
  const int32_t set = (opt & 8) ? 14 : ((opt & 4) ? 6 : 2);
  const int32_t orders = set == 14 ? 3 : (set == 6 ? 2 : 1);
  const int64_t total = int64_t{N} * orders * M;
  if (total > INT32_MAX) return fail_quietly(status, kNoMemory);
  Scratch<double, 400> work(s_work);
  if (!work.take(static_cast<int32_t>(total))) return fail_quietly(status, kNoMemory);
  if (function(context, m, points, &set, work.data(), status) != 0) return 1;
  int32_t outs = 0;
  for (int b : {2, 4, 8}) outs += (opt & b) ? 1 : 0;
  for (int32_t p = 0; p < M; ++p) {
    const double* c1 = work.data() + int64_t{N} * orders * p;
    const double* c2 = c1 + N;
    const double* c3 = c1 + 2 * N;
    double* out = output + int64_t{N} * outs * p;
    const double s = norm2(N, c1);
    // Where the curve's first derivative vanishes there is no tangent: zeros are stored, the
    // remaining points are still done and the call answers 1.
    if (s <= 1e-15) {
      *status = kNullVector;
      std::fill(out, out + int64_t{N} * outs, 0.0);
      continue;
    }
    const double g = 1 / s, w = std::sqrt(g);
    const double pp = orders > 1 ? dot(N, c1, c2) : 0;
    if (opt & 2) {
      for (int32_t i = 0; i < N; ++i) out[i] = w * c1[i];
      out += N;
    }
    if (opt & 4) {
      // This is the curvature vector. On a circle of radius 2, c1 = (0, 2) and c2 = (-2, 0) give
      // (-0.5, 0), of length 1/2.
      for (int32_t i = 0; i < N; ++i) out[i] = g * (c2[i] - pp * g * c1[i]);
      out += N;
    }
    if (opt & 8) {
      const double q = (dot(N, c1, c3) + norm2(N, c2)) * g - 4 * pp * pp * g * g;
      for (int32_t i = 0; i < N; ++i) out[i] = g * w * (c3[i] - 3 * pp * g * c2[i] - q * c1[i]);
    }
  }
  return *status != 0 ? 1 : 0;
}

int32_t ynusca(const double* surface, const double* l, const double* f, double* step1, double* step2,
               int32_t* status) {
  *status = 0;
  const double kind = surface[0], r2 = surface[1], r3 = surface[2], L = *l, sag = *f;
  if (kind == 0.0) {
    if (!(r3 > 1e-15)) return fail_quietly(status, kBadArgument);
    *step1 = sag_rule(r3, L, sag);
    *step2 = r2 == 0.0 ? L : L * std::cos(r2);
    return 0;
  }
  if (kind != 1.0) return fail_quietly(status, kTooLarge);
  if (r2 == 0.0) {
    if (!(r3 > 1e-15)) return fail_quietly(status, kBadArgument);
    *step1 = sag_rule(r3, L, sag);
    *step2 = *step1;
    return 0;
  }
  // The first step is taken on R1 = r2 + r3 before the tube radius is checked.
  const double r1 = r2 + r3;
  // r1 is the radius of the outermost circle, where a given angle spans the longest chord, so the
  // step found here also holds further in.
  if (!(r1 > 1e-15)) return fail_quietly(status, kBadArgument);
  *step1 = sag_rule(r1, L, sag);
  if (!(r3 > 1e-15)) return fail_quietly(status, kBadArgument);
  *step2 = sag_rule(r3, L, sag);
  return 0;
}
