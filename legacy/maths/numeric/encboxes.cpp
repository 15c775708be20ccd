// Boxes around parallelograms and parallelepipeds, the box of a patch of a
// sphere, the position of a parallelotope against a right-angled box, and the
// line through two points.
#include "numeric_internal.h"

using namespace kov::num;

namespace {
int32_t s_order[3];
double s_dual[9], s_x[3], s_dd[9];  // wngppp: dual frame, box 2 in the frame of box 1
// Never written, so it keeps the zeros of static storage.
double s_zero[kMaxOrder];           // ynwlll: the coordinate origin

double length(int32_t n, const double* a) { return std::sqrt(norm2(n, a)); }

// One pass of the in-plane enlargement of ynadvp with the corners X (first)
// and Y (second), both relative to the origin.
void enlarge(const double* x, const double* y, double* origin, double* e1, double* e2) {
  // The two edges must be perpendicular: moving the origin along one then leaves the projections
  // on the other unchanged, and x and y need no update between the two rounds.
  double* edges[2] = {e1, e2};
  for (double* e : edges) {
    const double L = length(3, e);
    double p = dot(3, x, e) / L;
    const double q = dot(3, y, e) / L;
    if (p > 0 && p < L) {
      if (q <= 0 || q >= L) p = q;
    } else if (p >= L) {
      if (q >= L && q > p) p = q;
    } else if (q <= 0 && std::fabs(q) > std::fabs(p)) {
      p = q;
    }
    if (p < 0) {
      // The far end stays where it is while the near end moves back to p. With L = 4 and p = -1, f
      // is -0.25, the origin goes back by 1 and the edge grows to 5. The origin has to move first,
      // as it uses the old edge.
      const double f = p / L;
      for (int i = 0; i < 3; ++i) origin[i] += f * e[i];
      for (int i = 0; i < 3; ++i) e[i] *= 1 - f;
    } else if (p > L) {
      for (int i = 0; i < 3; ++i) e[i] *= p / L;
    }
  }
}
}  // namespace

// Builds the rectangle around the parallelogram of the two longest edges, with one side along the
// longest. order receives the 1-based edge numbers by falling length, equal lengths keeping their
// input order. For N = 3 the third edge is only ranked; ynadvp uses it to raise the box.
int32_t wnadvp(const int32_t* n, const double* p, const double* a, int32_t* order, double* origin, double* edges,
               int32_t* status) {
  *status = 0;
  const int32_t N = *n;
  if (N < 2) return fail_quietly(status, kBadArgument);
  if (N > 3) return fail_quietly(status, kTooLarge);
  double len[3];
  for (int32_t j = 0; j < N; ++j) {
    const double q = norm2(N, a + j * N);
    if (q < 1e-12) return fail_quietly(status, kNullVector);
    len[j] = std::sqrt(q);
  }
  int32_t ord[3] = {1, 2, 3};
  for (int pass = 0; pass < N - 1; ++pass)
    for (int32_t j = 0; j + 1 < N; ++j)
      if (len[ord[j] - 1] < len[ord[j + 1] - 1]) std::swap(ord[j], ord[j + 1]);
  const double* u = a + (ord[0] - 1) * N;
  const double* v = a + (ord[1] - 1) * N;
  const double lu = len[ord[0] - 1], lv = len[ord[1] - 1];
  const double uv = dot(N, u, v), cs = uv / (lu * lv);
  // Parallel edges span no area, so no rectangle can be set up on them.
  if (std::fabs(std::fabs(cs) - 1) < 1e-12) return fail_quietly(status, kBadArgument);
  // c is the shift of v along u, as a fraction of u. For u = (4, 0) and v = (-1, 2) it is -0.25:
  // the origin moves by (-1, 0), the sides become (5, 0) and (0, 2). For v = (1, 2) the origin
  // stays and the sides are the same.
  const double c = uv / (lu * lu);
  for (int32_t j = 0; j < N; ++j) order[j] = ord[j];
  for (int32_t i = 0; i < N; ++i) {
    if (std::fabs(cs) < 1e-12) {
      origin[i] = p[i];
      edges[i] = u[i];
      edges[N + i] = v[i];
    } else if (cs < 0) {
      origin[i] = p[i] + c * u[i];
      edges[i] = (1 - c) * u[i];
      edges[N + i] = v[i] - c * u[i];
    } else {
      origin[i] = p[i];
      edges[i] = (1 + c) * u[i];
      edges[N + i] = v[i] - c * u[i];
    }
  }
  return 0;
}

int32_t ynadvp(const int32_t* n, const double* p, const double* a, double* origin, double* edges, int32_t* status) {
  *status = 0;
  const int32_t N = *n;
  if (N < 2) return fail_quietly(status, kBadArgument);
  if (N > 3) return fail_quietly(status, kTooLarge);
  // The box is built in locals, so origin and edges remain untouched if a step fails.
  double o[3], e[9];
  if (wnadvp(n, p, a, s_order, o, e, status) != 0) return 1;
  if (N == 3) {
    double* e1 = e;
    double* e2 = e + 3;
    const double* au = a + 3 * (s_order[0] - 1);
    const double* av = a + 3 * (s_order[1] - 1);
    const double* at = a + 3 * (s_order[2] - 1);
    double nn[3], d[3];
    cross3(e1, e2, nn);
    for (int i = 0; i < 3; ++i) d[i] = p[i] - o[i] + a[i] + a[3 + i] + a[6 + i];
    if (dot(3, nn, d) < 0)
      for (double& x : nn) x = -x;
    // u and v lie in the base plane, so the projection of d on the normal is the height of the
    // opposite face, and f * nn is the third edge with just that length.
    const double f = dot(3, nn, d) / norm2(3, nn);
    for (int i = 0; i < 3; ++i) e[6 + i] = f * nn[i];
    double x[3], y[3];
    for (int i = 0; i < 3; ++i) {
      // The base must also cover the opposite face once that is projected on it. Its corners are
      // taken in two pairs, here u + v + t and u + t.
      x[i] = p[i] - o[i] + a[i] + a[3 + i] + a[6 + i];
      y[i] = p[i] - o[i] + au[i] + at[i];
    }
    enlarge(x, y, o, e1, e2);
    for (int i = 0; i < 3; ++i) {
      // The other pair, v + t and t, is formed only now because the first pass may have moved o,
      // to which the corners are relative.
      x[i] = p[i] - o[i] + av[i] + at[i];
      y[i] = p[i] - o[i] + at[i];
    }
    enlarge(x, y, o, e1, e2);
  }
  for (int32_t j = 0; j < N; ++j) {
    double* ej = e + j * N;
    // Pads the box by about 1e-12 at both ends of an edge: the edge grows by 2k of its length and
    // the origin steps back by k.
    const double k = 1e-12 / length(N, ej);
    for (int32_t i = 0; i < N; ++i) ej[i] *= 1 + 2 * k;
    for (int32_t i = 0; i < N; ++i) o[i] -= k * ej[i];
  }
  for (int32_t i = 0; i < N; ++i) origin[i] = o[i];
  for (int32_t i = 0; i < N * N; ++i) edges[i] = e[i];
  return 0;
}

int32_t ynwvcv(const double* centre, const double* frame, const double* sphere, const void*, const double* rect,
               double* box, int32_t* status) {
  *status = 0;
  // Accepts only the sphere form of the surface record, with the radius in its third entry.
  if (!(sphere[0] == 1.0 && sphere[1] == 0.0)) return fail_quietly(status, kTooLarge);
  const double t1 = rect[0], t2 = rect[1], f1 = rect[2], f2 = rect[3], rho = sphere[2];
  double pts[6][3];
  const double tm = (t1 + t2) / 2, fm = (f1 + f2) / 2;
  double mid[3];
  if (wnusp1(&tm, &fm, centre, frame, sphere, mid, status) != 0) return 1;
  // The first four points serve all three axes; the last two slots of pts are refilled for each
  // axis.
  const double corners[4][2] = {{t1, f1}, {t2, f1}, {t1, f2}, {t2, f2}};
  for (int k = 0; k < 4; ++k)
    if (wnusp1(&corners[k][0], &corners[k][1], centre, frame, sphere, pts[k], status) != 0) return 1;
  double out[6];
  for (int i = 0; i < 3; ++i) {
    double q[3] = {centre[0], centre[1], centre[2]};
    // A sphere reaches its extreme along axis i straight above or below the centre. The side is
    // the one on which the middle of the patch lies.
    q[i] += (mid[i] - centre[i] < 0) ? -rho : rho;
    double th = 0, ph = 0;
    if (wnusp2(q, centre, frame, sphere, &th, &ph, status) != 0) return 1;
    // (th + pi, pi - ph) names the same point of the sphere as (th, ph), so both forms are tried
    // against the patch limits.
    double pars[2][2] = {{th, ph}, {th + kPi, kPi - ph}};
    if (pars[1][0] > 2 * kPi) pars[1][0] -= 2 * kPi;
    for (int k = 0; k < 2; ++k) {
      double tc = pars[k][0], sc = pars[k][1];
      int32_t code = 0;
      if (wnreca(&pars[k][0], &pars[k][1], &t1, &t2, &f1, &f2, &code, &tc, &sc, status) != 0) return 1;
      if (wnusp1(&tc, &sc, centre, frame, sphere, pts[4 + k], status) != 0) return 1;
    }
    double lo = pts[0][i], hi = pts[0][i];
    for (auto& pt : pts) lo = std::min(lo, pt[i]), hi = std::max(hi, pt[i]);
    out[i] = lo - 1e-15;
    out[3 + i] = hi + 1e-15;
  }
  for (int i = 0; i < 6; ++i) box[i] = out[i];
  return 0;
}

namespace {
// Corner tallies and edge clipping of wngpp2 and wngpp3 (k = 2 or 3).
int32_t unit_position(int k, const double* o, const double* e) {
  // Places the parallelotope o + sums of e against the unit cube. Answers 0 if one face of the
  // cube separates them, 3 if it lies inside, 1 if a corner or an edge shows partial overlap, and
  // 4 if none of these tests decides. Points on the boundary count as inside.
  const int corners = 1 << k;
  int low[3] = {0, 0, 0}, high[3] = {0, 0, 0};
  bool some_inside = false, some_outside = false, any_outside = false;
  for (int c = 0; c < corners; ++c) {
    bool all_in = true;
    for (int i = 0; i < k; ++i) {
      double x = o[i];
      for (int j = 0; j < k; ++j)
        if (c & (1 << (k - 1 - j))) x += e[j * k + i];  // the first edge's multiplier outermost
      if (x < 0.0) {
        ++low[i];
        all_in = false;
      } else if (x > 1.0) {
        ++high[i];
        all_in = false;
      }
    }
    (all_in ? some_inside : some_outside) = true;
    if (!all_in) any_outside = true;
    if (some_inside && some_outside) return 1;
  }
  // All corners beyond the same face put the whole convex body beyond it. Corners beyond different
  // faces prove nothing, hence the edge test below.
  for (int i = 0; i < k; ++i)
    if (low[i] == corners || high[i] == corners) return 0;
  if (!any_outside) return 3;
  // Edges of box 2 along each edge vector, from every corner of the others.
  for (int j = 0; j < k; ++j)
    for (int c = 0; c < corners; ++c) {
      // Starting only from corners without edge j visits each edge once: 4 starts for each of 3
      // directions, 12 edges, when k = 3.
      if (c & (1 << (k - 1 - j))) continue;
      double lo = 0, hi = 1;
      bool keep = true;
      for (int i = 0; i < k && keep; ++i) {
        double w = o[i];
        for (int l = 0; l < k; ++l)
          if (c & (1 << (k - 1 - l))) w += e[l * k + i];
        const double t = e[j * k + i];
        if (std::fabs(t) > 1e-15) {
          // Clips the parameter range of the edge against 0 and 1 in this coordinate. w = -1 and t
          // = 4 leave 0.25 to 0.5; the edge meets the cube if a common range survives all
          // coordinates.
          double s0 = (0 - w) / t, s1 = (1 - w) / t;
          if (s0 > s1) std::swap(s0, s1);
          lo = std::max(lo, s0);
          hi = std::min(hi, s1);
          keep = lo <= hi;
        } else {
          keep = w >= 0 && w <= 1;
        }
      }
      if (keep) return 1;
    }
  return 4;
}
}  // namespace

int32_t wngpp2(const double* origin, const double* edges, int32_t* relation, int32_t* status) {
  *status = 0;
  *relation = unit_position(2, origin, edges);
  return 0;
}

int32_t wngpp3(const double* origin, const double* edges, int32_t* relation, int32_t* status) {
  *status = 0;
  *relation = unit_position(3, origin, edges);
  return 0;
}

int32_t wngppp(const int32_t* n, const double* a, const double* b, const double* c, const double* d, int32_t* relation,
               int32_t* status) {
  *status = 0;
  const int32_t N = *n;
  if (N < 1) return fail_quietly(status, kBadArgument);
  if (N > 3) return fail_quietly(status, kTooLarge);
  for (int32_t j = 0; j < N; ++j) {
    const double q = norm2(N, b + j * N);
    // Dividing an edge by its squared length makes a dot product read as a fraction of that edge:
    // for b = (4, 0) an offset of (2, 0) gives 0.5. This holds because the edges of box 1 are
    // perpendicular. An edge of next to no length gets a zero vector, and every coordinate along
    // it is 0.
    for (int32_t i = 0; i < N; ++i) s_dual[j * N + i] = q > 1e-30 ? b[j * N + i] / q : 0.0;
  }
  for (int32_t j = 0; j < N; ++j) {
    double s = 0;
    for (int32_t i = 0; i < N; ++i) s += (c[i] - a[i]) * s_dual[j * N + i];
    s_x[j] = s;
    for (int32_t k = 0; k < N; ++k) s_dd[k * N + j] = dot(N, d + k * N, s_dual + j * N);
  }
  if (N == 3) return wngpp3(s_x, s_dd, relation, status);
  if (N == 2) return wngpp2(s_x, s_dd, relation, status);
  // In one dimension box 1 is the interval 0 to 1 and box 2 is g to h, sorted since the edge may
  // be negative. Answer 2 means that box 2 covers box 1; equal intervals give 3, which is tested
  // first.
  const double g = std::min(s_x[0], s_x[0] + s_dd[0]), h = std::max(s_x[0], s_x[0] + s_dd[0]);
  if (g > 1 || h < 0)
    *relation = 0;
  else if (g >= 0 && h <= 1)
    *relation = 3;
  else if (g <= 0 && h >= 1)
    *relation = 2;
  else
    *relation = 1;
  return 0;
}

int32_t ynwlll(const int32_t* n, const double* p1, const double* p2, const int32_t* choice, double* origin, double* dir,
               int32_t* status) {
  *status = 0;
  const int32_t N = *n;
  if (N < 1) return fail_quietly(status, kBadArgument);
  if (N > kMaxOrder) return fail_quietly(status, kTooLarge);
  double len = 0;
  for (int32_t i = 0; i < N; ++i) len += (p2[i] - p1[i]) * (p2[i] - p1[i]);
  len = std::sqrt(len);
  if (!(len > 1e-15)) return fail_quietly(status, kNullVector);
  // Set before the choice is looked at, because choice 4 needs the unit direction.
  for (int32_t i = 0; i < N; ++i) dir[i] = (p2[i] - p1[i]) / len;
  switch (*choice) {
    case 1:
      for (int32_t i = 0; i < N; ++i) origin[i] = p1[i];
      return 0;
    case 2:
      for (int32_t i = 0; i < N; ++i) origin[i] = p2[i];
      return 0;
    case 3:
      for (int32_t i = 0; i < N; ++i) origin[i] = (p1[i] + p2[i]) / 2;
      return 0;
    case 4: {
      const int32_t one = 1;
      double d2 = 0, c = 0;
      if (ynoaot(n, &one, s_zero, p1, dir, &d2, &c, status) != 0) return 1;
      // dir has unit length, so c counts as a distance from p1 along the line.
      for (int32_t i = 0; i < N; ++i) origin[i] = p1[i] + c * dir[i];
      return 0;
    }
    default:
      return fail_quietly(status, kTooLarge);
  }
}
