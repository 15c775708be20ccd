// Elliptic conic section frames: at each station the conic of the
// stored frame is an arc of an ellipse; its centre, axes and radii are
// found in the section plane, the arc from the start point to the end
// point is approximated by polynomials of the cosine and sine of the
// angle with its end tangents kept, and its Bezier points are written.
// Stations without a shape of their own take a neighbour's curve mapped
// onto their chord.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "frame_tables.h"
#include "kov/legacy.h"
#include "kov/lxsyscomd.h"
#include "kov/sharedwords.h"
#include "kovgeometry.h"
#include "kovlxmaths.h"
#include "kovpending.h"
#include "kovsweepcurves.h"

namespace fr = kov::frames;

namespace {

using V3 = std::array<double, 3>;
constexpr std::size_t kNoShapeByte = 1671;  // per-station flag: no shape of its own
constexpr std::size_t kKeptErrorByte = 1784;
constexpr int32_t kMaxOrder = 21;
constexpr double kPi = 3.14159265358979323846;

V3 add(const V3& a, const V3& b) { return {a[0] + b[0], a[1] + b[1], a[2] + b[2]}; }
V3 sub(const V3& a, const V3& b) { return {a[0] - b[0], a[1] - b[1], a[2] - b[2]}; }
V3 mul(double s, const V3& a) { return {s * a[0], s * a[1], s * a[2]}; }
double dot(const V3& a, const V3& b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }

V3 station_vector(int32_t j, int32_t v) {
  return {fr::frame_real(j, 12, 3 * (v - 1) + 1), fr::frame_real(j, 12, 3 * (v - 1) + 2),
          fr::frame_real(j, 12, 3 * (v - 1) + 3)};
}
V3 output_point(int32_t i, int32_t q, int32_t n) {
  return {fr::output(i, 3 * (q - 1) + 1, n), fr::output(i, 3 * (q - 1) + 2, n), fr::output(i, 3 * (q - 1) + 3, n)};
}
void set_output_point(int32_t i, int32_t q, int32_t n, const V3& p) {
  for (int d = 0; d < 3; ++d) fr::set_output(i, 3 * (q - 1) + d + 1, n, p[d]);
}
double kept_error() { return kov::load<double>(utili5, kKeptErrorByte); }
void set_kept_error(double e) { kov::store<double>(utili5, kKeptErrorByte, e); }

// Slot `to` takes the control points of slot `from`, each mapped from
// the chord of station jf onto the chord of station jt.
void map_onto_chord(int32_t to, int32_t jt, int32_t from, int32_t jf, int32_t order, int32_t n) {
  const V3 g1f = station_vector(jf, 1), g2f = station_vector(jf, 2);
  const V3 g1t = station_vector(jt, 1), g2t = station_vector(jt, 2);
  const double l2 = dot(g2f, g2f);
  for (int32_t q = 1; q <= order; ++q) {
    const double t = l2 > 0.0 ? dot(sub(output_point(from, q, n), g1f), g2f) / l2 : 0.0;
    set_output_point(to, q, n, add(g1t, mul(t, g2t)));
  }
}

}  // namespace

int32_t reper5(void*, void*, double*, int32_t* first, int32_t* count, int32_t*, int32_t* orders, int32_t* status) {
  const int32_t n = *count, order = *orders, s = fr::first_slot(first);
  if (*first == 1) set_kept_error(0.0);
  const double tol4 = kov::shw::tolerance(4);
  int32_t leading = 0;
  bool shaped = false;
  for (int32_t i = s; i <= n; ++i) {
    const int32_t j = *first + i - 1;
    const V3 G1 = station_vector(j, 1), G2 = station_vector(j, 2), G3 = station_vector(j, 3), G4 = station_vector(j, 4);
    const double L1 = fr::law_value(j, 3, 1);
    const bool no_shape = L1 == 0.0;
    reinterpret_cast<unsigned char*>(utili5)[kNoShapeByte] = no_shape ? 0xFF : 0;
    if (no_shape) {
      if (!shaped)
        ++leading;
      else
        map_onto_chord(i, j, i - 1, j - 1, order, n);
      continue;
    }
    shaped = true;
    const double chord2 = dot(G2, G2);
    if (chord2 < 1e-6 || order < 1 || order > kMaxOrder) {
      for (int32_t q = 1; q <= std::max(order, 0); ++q) set_output_point(i, q, n, G1);
      continue;
    }
    const double a = G4[0], b = G4[1], c = G4[2];
    // The axes of the quadratic form [[1, b/2], [b/2, a]] in the plane.
    double p1 = 1, q1 = 0, p2 = 0, q2 = 1;
    V3 E1 = G2, E2 = G3;
    if (std::fabs(b) >= 1e-6 || std::fabs(a - 1.0) >= 1e-6) {
      const double root = std::sqrt((a - 1.0) * (a - 1.0) + b * b);
      double pq[2][2];
      for (int e = 0; e < 2; ++e) {
        const double lambda = ((a + 1.0) + (e == 0 ? root : -root)) / 2.0;
        double x = std::fabs(lambda - 1.0) < 1e-6 ? lambda - a : b / 2.0;
        double y = std::fabs(lambda - 1.0) < 1e-6 ? b / 2.0 : lambda - 1.0;
        const double l = std::hypot(x, y);
        if (l > 0.0) x /= l, y /= l;
        pq[e][0] = x, pq[e][1] = y;
      }
      p1 = pq[0][0], q1 = pq[0][1], p2 = pq[1][0], q2 = pq[1][1];
      E1 = add(mul(p1, G2), mul(q1, G3));
      E2 = add(mul(p2, G2), mul(q2, G3));
    }
    // Orientation: the axes turn with the section plane's own sense.
    const int32_t three = 3;
    for (int guard = 0; guard < 2 && std::fabs(dot(E1, G2)) <= tol4 && std::fabs(dot(E2, G3)) <= tol4; ++guard) {
      V3 ng, ne;
      parbis(G2.data(), G3.data(), ng.data(), &three);
      parbis(E1.data(), E2.data(), ne.data(), &three);
      if (dot(ng, ne) >= 0.0) {
        E1 = mul(-1.0, E1), E2 = mul(-1.0, E2);
        p1 = -p1, q1 = -q1, p2 = -p2, q2 = -q2;
        break;
      }
      std::swap(E1, E2);
      std::swap(p1, p2);
      std::swap(q1, q2);
    }
    if (dot(E1, G2) < 0.0) E1 = mul(-1.0, E1), p1 = -p1, q1 = -q1;
    if (dot(E2, G3) < 0.0) E2 = mul(-1.0, E2), p2 = -p2, q2 = -q2;
    // Centre and radii.
    const double Q1 = p1 * p1 + b * p1 * q1 + a * q1 * q1, Q2 = p2 * p2 + b * p2 * q2 + a * q2 * q2;
    const double l1 = c * q1 - p1, l2 = c * q2 - p2;
    if (Q1 == 0.0 || Q2 == 0.0) {
      *status = 23;
      return 0;
    }
    const double uc = -l1 / (2.0 * Q1), vc = -l2 / (2.0 * Q2);
    const V3 C = add(G1, add(mul(uc, E1), mul(vc, E2)));
    const double K = -(uc * l1 + vc * l2 + uc * uc * Q1 + vc * vc * Q2);
    double r1 = K / Q1, r2 = K / Q2;
    if (!(r1 >= 0.0) || !(r2 >= 0.0)) {  // not an ellipse
      *status = 23;
      return 0;
    }
    r1 = std::sqrt(r1), r2 = std::sqrt(r2);
    if (r1 < r2) {
      std::swap(r1, r2);
      const V3 e1 = E1;
      E1 = E2, E2 = mul(-1.0, e1);
    }
    // The end angles, and the middle angle the approximation is centred on.
    const V3 S = sub(G1, C), T = sub(add(G1, G2), C);
    const auto angle = [&](const V3& X) {
      const double cosine = std::clamp(dot(X, E1) / (chord2 * r1), -1.0, 1.0);
      const double t = darcos(&cosine);
      return dot(X, E2) < 0.0 ? -t : t;
    };
    const double ts = angle(S), te = angle(T);
    double lo = std::min(ts, te), hi = std::max(ts, te);
    double g1 = dot(S, E1), g2 = dot(T, E1);
    if (te < ts) std::swap(g1, g2);
    const bool opposite = hi - lo > kPi;
    if (opposite) {
      const double old_lo = lo;
      lo = hi;
      hi = old_lo + 2.0 * kPi;
    }
    double mid;
    if (g1 >= 0.0 && g2 >= 0.0)
      mid = 0.0;
    else if ((!opposite && g1 <= 0.0 && 0.0 <= g2) || (opposite && g1 >= 0.0 && g2 <= 0.0))
      mid = lo + kPi / 2.0;
    else
      mid = hi - kPi / 2.0;
    double cs[kMaxOrder], sn[kMaxOrder], ec = 0.0, es = 0.0;
    const double a0 = lo - mid, a1 = hi - mid;
    const int32_t kcos = 1, ksin = 2;
    hellas(cs, &order, &ec, &a0, &a1, &kcos);
    hellas(sn, &order, &es, &a0, &a1, &ksin);
    set_kept_error(std::max(kept_error(), std::sqrt(ec * ec + es * es) * std::sqrt(chord2)));
    double coef[3 * kMaxOrder];
    const double cm = std::cos(mid), sm = std::sin(mid);
    for (int32_t q = 0; q < order; ++q) {
      const V3 v = add(mul((cm * cs[q] - sm * sn[q]) * r1, E1), mul((sm * cs[q] + cm * sn[q]) * r2, E2));
      for (int d = 0; d < 3; ++d) coef[3 * q + d] = v[d] + (q == 0 ? C[d] : 0.0);
    }
    // End tangents of the ellipse at the two ends, kept by the fit.
    V3 d0 = add(mul(-std::sin(lo) * r1, E1), mul(std::cos(lo) * r2, E2));
    V3 d1 = add(mul(-std::sin(hi) * r1, E1), mul(std::cos(hi) * r2, E2));
    devor(d0.data(), &three);
    devor(d1.data(), &three);
    bipbip(coef, &three, &order, d0.data(), d1.data());
    double bez[3 * kMaxOrder];
    nomgor(bez, coef, &order, &three);
    for (int32_t q = 1; q <= order; ++q) {
      const int32_t from = te < ts ? order - q : q - 1;
      set_output_point(i, q, n, {bez[3 * from], bez[3 * from + 1], bez[3 * from + 2]});
    }
  }
  if (leading > 0) {
    if (leading >= n - 1) {
      *status = 23;
      return 0;
    }
    for (int32_t i = s + leading - 1; i >= s; --i) map_onto_chord(i, *first + i - 1, i + 1, *first + i, order, n);
  }
  set_kept_error(0.5 * kept_error());
  *status = 0;
  return 0;
}
