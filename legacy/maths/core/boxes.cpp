// Bounding boxes of point sets (single-precision box records, widened), the
// plane-against-box test, the position of a point against a polygon, and the
// removal of coincident points from a short list.
#include <cmath>
#include <cstring>

#include "kov/lxsyscomd.h"
#include "kov/sharedwords.h"
#include "kovlxmaths.h"
#include "kovlxsystem.h"

namespace {
double tol(int k) { return kov::shw::tolerance(k); }

double s_box[6];          // box before rounding to single precision
float s_corner[2];        // corner values of a diagonal
double s_points[3 * 10];  // copies of the points of ordpt

// Needs at least one point, since the first one seeds both bounds. The limits come from the
// current tolerance set: slot 3 is the largest coordinate allowed, slot 2 the least widening.
int32_t box_body(const double* p, int32_t n, float* box, int32_t* status, bool trace) {
  *status = 0;
  const double t2 = tol(2), t3 = tol(3);
  for (int c = 0; c < 3; ++c) {
    double mn = p[c], mx = p[c];
    for (int32_t i = 1; i < n; ++i) {
      mn = std::fmin(mn, p[3 * (int64_t)i + c]);
      mx = std::fmax(mx, p[3 * (int64_t)i + c]);
    }
    // Moves the bound outward so that rounding to single precision cannot cut off a point: with
    // slot 2 at 0.001, 5000 becomes 4999.995. A bound already within slot 2 of the limit stays
    // put, as widening could carry it over.
    if (!(mn <= t2 - t3)) mn -= std::fmax(1e-06 * std::fabs(mn), t2);
    if (mn > t3 || mn < -t3) {
      *status = 250;
      // With trace, the first bound out of range is reported and ends the call with box unwritten;
      // without it, status is 250 but the box is still completed.
      if (trace) {
        const int32_t code = 250;
        bftier(&code, "XYZVOL;", 7);
        return 0;
      }
    }
    if (!(mx >= t3 - t2)) mx += std::fmax(1e-06 * std::fabs(mx), t2);
    if (mx > t3 || mx < -t3) {
      *status = 250;
      if (trace) {
        const int32_t code = 250;
        bftier(&code, "XYZVOL;", 7);
        return 0;
      }
    }
    s_box[2 * c] = mn;
    s_box[2 * c + 1] = mx;
  }
  for (int i = 0; i < 6; ++i) box[i] = (float)s_box[i];
  return 0;
}

// Takes the sign bit, so a zero difference still falls on one side and the result is never 0.
int sign_of(double d) { return std::signbit(d) ? -1 : 1; }

// Crossing count of a ray from P in the plane (steps shared by plcopt and
// kpolpt). vc(i, axis) gives plane coordinate `axis` (0 first, 1 second) of
// vertex i (1..n); pc(axis) the point's. W, when given, receives the
// fraction of an edge hit.
template <typename V, typename Pt>
int32_t crossings(V vc, Pt pc, int32_t n, double eps, int32_t* info, double* w) {
  int C = 1, R = 0, F = 1;
  // The walk starts from the side on which vertex n lies, so that vertex must be off P's level. If
  // it is level with P, the two axes trade places; if it is level on both, P is at vertex n.
  // Swapping axes mirrors the plane, and F = -1 restores the sign of the count.
  if (std::fabs(pc(C) - vc(n, C)) <= eps) {
    C = 0;
    R = 1;
    F = -1;
    if (std::fabs(pc(C) - vc(n, C)) <= eps) {
      *info = n;
      return 0;
    }
  }
  // The result flips at each crossing: 1 is outside, -1 inside, and 0 is kept for a hit on the
  // outline. Off the outline info holds the signed count, for example 1 for P inside a
  // counter-clockwise square.
  int32_t result = 1, count = 0;
  int s = sign_of(pc(C) - vc(n, C));
  double c = vc(n, C), r = vc(n, R);
  if (w) *w = c;
  bool prev_off = true;
  for (int32_t i = 1; i <= n; ++i) {
    const double vci = vc(i, C), vri = vc(i, R);
    const double d = pc(C) - vci;
    if (std::fabs(d) > eps) {
      if (sign_of(d) != s) {
        const double frac = d / (c - vci);
        // The fraction runs from vertex i back to the one before it. If that earlier vertex was
        // level with P, the crossing is at the vertex itself, so its own coordinate r is used.
        const double x = prev_off ? vri + (r - vri) * frac : r;
        if (std::fabs(x - pc(R)) <= eps) {
          if (w) *w = frac;
          *info = -i;
          return 0;
        }
        // Only crossings on the lower side of P along R count, which makes this a ray and not a
        // whole line.
        if (x - pc(R) <= 0) {
          result = -result;
          count += sign_of(d);
        }
      }
      // Only vertices off the level update the side. An outline that touches the level and turns
      // back therefore adds nothing, while one that passes through a level vertex counts once.
      s = sign_of(d);
      c = vci;
      if (w) *w = c;
    } else {
      if (std::fabs(pc(R) - vri) <= eps) {
        *info = i;
        return 0;
      }
      // Two successive vertices level with P, one on each side of it, put P on the edge between
      // them.
      if (!prev_off && sign_of(pc(R) - r) != sign_of(pc(R) - vri)) {
        if (w) *w = (pc(R) - vri) / (r - vri);
        *info = -i;
        return 0;
      }
    }
    r = vri;
    prev_off = std::fabs(d) > eps;
  }
  *info = F * count;
  return result;
}

int s_axis_a, s_axis_b;  // plane axes of plcopt (0-based)
}  // namespace

int32_t xyzvol(const double* p, const int32_t* n, float* box, int32_t* status) {
  return box_body(p, *n, box, status, true);
}
int32_t xyzvo2(const double* p, const int32_t* n, float* box, int32_t* status) {
  return box_body(p, *n, box, status, false);
}

int32_t lovset(const float* box, const double* pl) {
  const float x0 = box[0], x1 = box[1], y0 = box[2], y1 = box[3], z0 = box[4], z1 = box[5];
  const float diag[4][2][3] = {{{x0, y0, z0}, {x1, y1, z1}},
                               {{x0, y0, z1}, {x1, y1, z0}},
                               {{x0, y1, z0}, {x1, y0, z1}},
                               {{x0, y1, z1}, {x1, y0, z0}}};
  // The four diagonals cover all eight corners. A plane that cuts the box separates the ends of at
  // least one of them, so values such as 5 and -3 there give true.
  for (const auto& dg : diag) {
    for (int e = 0; e < 2; ++e) {
      const double v = pl[0] * dg[e][0] + pl[1] * dg[e][1] + pl[2] * dg[e][2] + pl[3];
      // A corner value this small counts as touching. It is a distance only when the plane's first
      // three coefficients form a unit vector.
      if (std::fabs(v) < 0.01) return kov::kTrue;
      s_corner[e] = (float)v;
    }
    if (s_corner[0] * s_corner[1] <= 0) return kov::kTrue;
  }
  return kov::kFalse;
}

int32_t plcopt(const double* p, const int16_t* ind, const int32_t* n, const int32_t* k, const double* v,
               int32_t* info, const double* eps) {
  const int32_t N = *n;
  const double E = *eps;
  // k names the coordinate dropped by the projection: 1 leaves y and z, 2 leaves x and z, 3 leaves
  // x and y.
  s_axis_a = (*k == 1) ? 1 : 0;
  s_axis_b = (*k == 3) ? 1 : 2;
  const int A = s_axis_a, B = s_axis_b;
  auto vx = [&](int32_t i, int c) { return v[3 * (int64_t)(ind[i - 1] - 1) + c]; };
  auto dist2 = [&](int32_t i) {
    double s = 0;
    for (int c = 0; c < 3; ++c) s += (p[c] - vx(i, c)) * (p[c] - vx(i, c));
    return s;
  };
  *info = N;
  // Vertex n is tested ahead of the loop because the first edge joins it to vertex 1, and a point
  // close to it could otherwise be reported as on that edge, -1 instead of n.
  if (std::fabs(p[A] - vx(N, A)) <= E && dist2(N) <= E * E) return 0;
  for (int32_t i = 1; i <= N; ++i) {
    *info = i;
    const int32_t pv = (i == 1) ? N : i - 1;
    const double dA = p[A] - vx(i, A), dB = p[B] - vx(i, B);
    const double pA = p[A] - vx(pv, A), pB = p[B] - vx(pv, B);
    // Quick rejection: P lies beyond both ends of the edge on the same side by more than the
    // tolerance, so it cannot be on it.
    if (std::fabs(dA) > E && std::fabs(pA) > E && std::signbit(dA) == std::signbit(pA)) continue;
    bool segment_test = false;
    // P matches vertex i in projection, yet may be away from it along the dropped coordinate. The
    // full distance decides, and failing that the edge is still tested in space.
    if (std::fabs(dA) <= E && std::fabs(dB) <= E) {
      if (dist2(i) <= E * E) return 0;
      const bool repeat = vx(i, 0) == vx(pv, 0) && vx(i, 1) == vx(pv, 1) && vx(i, 2) == vx(pv, 2);
      if (repeat && std::fabs(pA) <= E) continue;
      segment_test = true;
    }
    if (!segment_test && std::fabs(pB) > E && std::fabs(dB) > E && std::signbit(dB) == std::signbit(pB)) continue;
    double e[3], d[3];
    for (int c = 0; c < 3; ++c) {
      e[c] = vx(pv, c) - vx(i, c);
      d[c] = p[c] - vx(i, c);
    }
    const double ee = prosca(e, e);
    if (ee > 0) {
      const double t = prosca(d, e) / ee;
      // The foot of P must fall strictly between the ends, since the ends belong to the vertex
      // tests. Its distance is then measured in all three coordinates.
      if (t > 0 && t < 1) {
        double s = 0;
        for (int c = 0; c < 3; ++c) s += (t * e[c] - d[c]) * (t * e[c] - d[c]);
        if (s <= E * E) {
          *info = -i;
          return 0;
        }
      }
    }
  }
  auto vc = [&](int32_t i, int axis) { return vx(i, axis == 0 ? A : B); };
  auto pc = [&](int axis) { return p[axis == 0 ? A : B]; };
  // Nothing was hit in space, so the projected outline decides. This can still return 0 when P
  // lies over a vertex or edge only in projection.
  return crossings(vc, pc, N, E, info, nullptr);
}

int32_t kpolpt(const double* p, const double* v, const int32_t* ld, const int32_t* k, const int32_t* n,
               int32_t* info, double* w, const double* eps) {
  const int64_t L = *ld;
  // The plane coordinates are the first and the k-th of each vertex, and vertices lie ld reals
  // apart.
  const int K = *k - 1;
  auto vc = [&](int32_t i, int axis) { return v[(i - 1) * L + (axis == 0 ? 0 : K)]; };
  auto pc = [&](int axis) { return p[axis == 0 ? 0 : K]; };
  return crossings(vc, pc, *n, *eps, info, w);
}

int32_t ordpt(int32_t* n, double* p, int32_t* ierr) {
  *ierr = 0;
  // The copy buffer holds ten points, so a longer list is refused with n and p unchanged.
  if (*n > 10) {
    *ierr = 1;
    return 0;
  }
  if (*n <= 0) return 0;
  std::memcpy(s_points, p, 3 * (size_t)*n * sizeof(double));
  const int32_t three = 3;
  int32_t m = 1;
  for (int32_t i = 1; i < *n; ++i) {
    bool dropped = false;
    // Each point is compared only with those already kept, so the first of a coincident group
    // stays and the order holds: A, B, A, C becomes A, B, C with n = 3.
    for (int32_t j = 0; j < m && !dropped; ++j) dropped = cadis(&s_points[3 * i], &p[3 * j], &three) <= tol(4);
    if (!dropped) {
      std::memcpy(&p[3 * m], &s_points[3 * i], 3 * sizeof(double));
      ++m;
    }
  }
  *n = m;
  return 0;
}
