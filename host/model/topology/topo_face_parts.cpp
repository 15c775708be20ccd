// The curves the edges of a generated solid run along in the parameters of
// its faces' supports: one for each face an edge bounds, kept as a son of
// the edge (type 249 on that face's support), as the host's face builders
// leave edges. The mass properties read a face's edges through them.
//
// An edge that two uses on one support see at different parameters (the
// seam of a full turn, met at the start of the first patch by one face and
// at the end of the last by the other) keeps two curves on that support:
// the first for the use that runs along the edge, the second for the use
// that runs against it. One curve serves both uses otherwise.
#include <cmath>
#include <cstring>
#include <map>
#include <utility>
#include <vector>

#include "cdbtable.h"
#include "kov/kovcurves.h"
#include "kov/sharedwords.h"
#include "kovcdbentity.h"
#include "kovgeometry.h"
#include "kovgeometry_offsets.h"
#include "kovtopology.h"
#include "topo_internal.h"
#include "toporecords.h"

namespace kov::topo {

namespace {

constexpr int32_t kFaceCurveType = 249;  // a curve in the parameters of its support
constexpr int32_t kPlaneType = 4, kSurfaceType = 5;
constexpr double kHalfPi = 1.5707963267948966, kTwoPi = 6.283185307179586;

// Whether the edge has a son of type 249 on the support already.
bool has_curve_on(int32_t edge, int32_t support) {
  for (int32_t c : sons_with(edge, 0))
    if (type_of(c) == kFaceCurveType && support_of(c) == support) return true;
  return false;
}

// One arc of a curve in the parameters of a support: its patch and its
// u(t), v(t) coefficients (one length).
struct FaceArc {
  int16_t i = 1, j = 1;
  std::vector<double> u, v;
};
using Arcs = std::vector<FaceArc>;

bool same_arcs(const Arcs& a, const Arcs& b) {
  if (a.size() != b.size()) return false;
  for (std::size_t k = 0; k < a.size(); ++k)
    if (a[k].i != b[k].i || a[k].j != b[k].j || a[k].u != b[k].u || a[k].v != b[k].v) return false;
  return true;
}

void push_words(std::vector<double>* r, int16_t a, int16_t b, int16_t c, int16_t d) {
  const int16_t w[4] = {a, b, c, d};
  double x = 0.0;
  std::memcpy(&x, w, sizeof w);
  r->push_back(x);
}

// A new curve of these arcs on the support (records 2 and 3 as a face
// curve keeps them), no parent; 0 when refused (nothing left).
int32_t arcs_curve(int32_t support, const Arcs& arcs) {
  std::vector<double> record, range;
  push_words(&record, static_cast<int16_t>(arcs.size()), 11, 0, 0);
  for (const FaceArc& a : arcs) {
    const int16_t nc = static_cast<int16_t>(a.u.size());
    push_words(&record, static_cast<int16_t>(2 + 2 * nc), nc, static_cast<int16_t>(nc < 2 ? 2 : nc), 0);
    push_words(&record, a.i, a.j, 0, 0);
    record.insert(record.end(), a.u.begin(), a.u.end());
    record.insert(record.end(), a.v.begin(), a.v.end());
  }
  push_words(&range, 1, static_cast<int16_t>(arcs.size()), 0, 0);
  range.push_back(0.0);
  range.push_back(1.0);
  int32_t curve = new_element(kFaceCurveType, 0, {}, 0);
  if (curve == 0) return 0;
  int32_t kind = 2, length = static_cast<int32_t>(record.size()), zero = 0, address = 0, st = 0;
  bool ok = ajodes(&curve, &kind, &length, record.data(), &zero, &address, &st) == 0;
  kind = 3, length = 3;
  ok = ok && ajodes(&curve, &kind, &length, range.data(), &zero, &address, &st) == 0 &&
       kov::cdb::set_support(curve, support);
  if (!ok) {
    mbueff(&curve, &st);
    return 0;
  }
  return curve;
}

// The curve of these arcs on the support (records 2 and 3 as a face curve
// keeps them), given to the edge as a son.
bool attach_arcs(int32_t edge, int32_t support, const Arcs& arcs, std::vector<int32_t>* made) {
  const int32_t curve = arcs_curve(support, arcs);
  if (curve == 0) return false;
  made->push_back(curve);
  const int32_t one = 1, code = 0;
  int32_t first = 0, count = 0, st = 0, c = curve;
  return ajopar(&edge, &one, &code, &c, &first, &count, &st) == 0 && st == 0;
}

bool ends(int32_t edge, P3* a, P3* b) {
  double e[6];
  int32_t st = 0;
  if (tmnext(&edge, e, &st) != 0) return false;
  *a = {e[0], e[1], e[2]};
  *b = {e[3], e[4], e[5]};
  return true;
}

// A circle arc edge: its centre, the directions of angle 0 and pi/2 (the
// radius included) and its angles from its start to its end.
struct Circle {
  P3 centre, x, y;
  double from = 0, to = 0;
  P3 at(double a) const { return add(centre, add(mul(std::cos(a), x), mul(std::sin(a), y))); }
};
bool circle_of(int32_t edge, Circle* c) {
  const int32_t code = 122;
  int32_t previous = 0, geometry = 0;
  if (lecchn(&code, &edge, &previous, &geometry) != 0 || geometry == 0) geometry = edge;
  int32_t kind = 0, frame = 0, record = 0, length = 0;
  if (adrcan(&geometry, &kind, &frame, &record, &length) != 1 || std::abs(kind) != 1 || frame == 0 || length < 7)
    return false;
  const double* f = kov::shw::record(frame);
  const double* r = kov::shw::record(record);
  const P3 o{f[0], f[3], f[6]}, u{f[1], f[4], f[7]}, v{f[2], f[5], f[8]};
  if (!(r[3] > 0.0)) return false;
  c->centre = add(o, add(mul(r[1], u), mul(r[2], v)));
  c->x = mul(r[3], u), c->y = mul(r[3], v);
  c->from = r[5], c->to = r[6];
  // The edge may run against its conic.
  P3 a, b;
  if (!ends(edge, &a, &b)) return false;
  const double tol = 10 * tolerance();
  if (norm(sub(a, c->at(c->from))) > tol) {
    if (norm(sub(a, c->at(c->to))) > tol) return false;
    std::swap(c->from, c->to);
  }
  return std::fabs(c->to - c->from) > 0.0;
}

// Pieces of at most a quarter turn of the arc from angle `from` to `to`.
std::vector<std::pair<double, double>> quarters(double from, double to) {
  const int n = std::max(1, static_cast<int>(std::ceil(std::fabs(to - from) / kHalfPi - 1e-9)));
  std::vector<std::pair<double, double>> out;
  for (int k = 0; k < n; ++k) out.push_back({from + (to - from) * k / n, from + (to - from) * (k + 1) / n});
  return out;
}

// The affine map of a plane's coordinates: uv = m (p - o).
struct PlaneMap {
  P3 o, gu, gv;  // the gradients of u and v
  bool read(int32_t plane) {
    int32_t address = 0, length = 0;
    const int32_t two = 2;
    if (adres1(&plane, &two, &address, &length) != 0 || length < 9) return false;
    const double* f = kov::shw::record(address);
    o = {f[0], f[3], f[6]};
    const P3 u{f[1], f[4], f[7]}, v{f[2], f[5], f[8]};
    const double uu = dot(u, u), uvw = dot(u, v), vv = dot(v, v), det = uu * vv - uvw * uvw;
    if (!(det > 0.0)) return false;
    gu = mul(1.0 / det, sub(mul(vv, u), mul(uvw, v)));
    gv = mul(1.0 / det, sub(mul(uu, v), mul(uvw, u)));
    return true;
  }
};

// The arc of a circle from angle `from` to `to` in the coordinates of a
// plane: the series of its cosine and sine over each quarter, through the
// plane's map.
void plane_arc(const Circle& c, const PlaneMap& m, double from, double to, Arcs* arcs) {
  const double cu = dot(m.gu, sub(c.centre, m.o)), cv = dot(m.gv, sub(c.centre, m.o));
  const double xu = dot(m.gu, c.x), xv = dot(m.gv, c.x), yu = dot(m.gu, c.y), yv = dot(m.gv, c.y);
  for (const auto& [a, b] : quarters(from, to)) {
    std::vector<double> cs, sn;
    kov::geo::angle_series(1.0, a, b - a, 21, &cs, &sn);
    FaceArc arc;
    for (std::size_t k = 0; k < cs.size(); ++k) {
      arc.u.push_back(cs[k] * xu + sn[k] * yu);
      arc.v.push_back(cs[k] * xv + sn[k] * yv);
    }
    arc.u[0] += cu, arc.v[0] += cv;
    arcs->push_back(arc);
  }
}

// A circle edge in the coordinates of a plane.
bool plane_circle(int32_t edge, int32_t plane, Arcs* arcs) {
  Circle c;
  PlaneMap m;
  if (!circle_of(edge, &c) || !m.read(plane)) return false;
  plane_arc(c, m, c.from, c.to, arcs);
  return true;
}

// The exact cylinder or cone of a support and its parameters: s along the
// axis (one row), T the angle over its columns (0 to `columns`).
struct Cone {
  P3 c1, axis, x, y;
  double a1 = 0, a2 = 0;
  int columns = 0;
  bool full() const { return std::fabs(a2 - a1 - kTwoPi) < 1e-9; }
  bool read(int32_t surface) {
    if (type_of(surface) != kSurfaceType) return false;
    int32_t address = 0, length = 0;
    const int32_t exact = kExactRecord, patches = kPatchRecord;
    if (adres1(&surface, &exact, &address, &length) != 0 || length < 14) return false;
    const double* w = kov::shw::record(address);
    const int16_t form = kov::curves::header(w, 1).f1;
    if (form != kCylinderForm && form != kConeForm) return false;
    c1 = {w[1], w[2], w[3]};
    axis = sub(P3{w[4], w[5], w[6]}, c1);
    x = {w[9], w[10], w[11]};
    a1 = w[12], a2 = w[13];
    const double l = norm(axis), lx = norm(x);
    if (!(l > 0.0) || !(lx > 0.0) || !(a2 > a1)) return false;
    x = mul(1.0 / lx, x);
    y = cross(mul(1.0 / l, axis), x);
    if (adres1(&surface, &patches, &address, &length) != 0 || length < 1) return false;
    const auto h = kov::curves::header(kov::shw::record(address), 1);
    columns = h.f2;
    return h.f1 == 1 && columns >= 1;
  }
  double s_of(const P3& p) const { return dot(sub(p, c1), axis) / dot(axis, axis); }
  // T of a point, the angle taken in [a1, a1 + 2 pi).
  double t_of(const P3& p) const {
    const P3 d = sub(p, c1);
    double a = std::atan2(dot(d, y), dot(d, x));
    while (a < a1 - 1e-12) a += kTwoPi;
    while (a >= a1 + kTwoPi - 1e-12) a -= kTwoPi;
    if (a < a1) a = a1;
    return columns * (a - a1) / (a2 - a1);
  }
};

// The patch column of a T and the local parameter on it: a T on a patch
// boundary starts the next patch, the last one ends the last patch.
std::pair<int16_t, double> column_of(double T, int columns) {
  int j = static_cast<int>(std::floor(T + 1e-9)) + 1;
  if (j > columns) j = columns;
  if (j < 1) j = 1;
  return {static_cast<int16_t>(j), T - (j - 1)};
}

// A circle edge on a cylinder or cone: constant s, T from its start to its
// end, cut at the patch boundaries.
bool cone_circle(int32_t edge, const Cone& k, Arcs* arcs, double* t0, double* t1) {
  Circle c;
  if (!circle_of(edge, &c)) return false;
  const P3 start = c.at(c.from);
  const double s = k.s_of(start);
  // The way the arc turns about the axis.
  const P3 n = cross(c.x, c.y);
  const double turn = (dot(n, k.axis) > 0 ? 1.0 : -1.0) * (c.to > c.from ? 1.0 : -1.0);
  double T0 = k.t_of(start);
  if (turn < 0 && k.full() && T0 < 1e-9) T0 = k.columns;
  const double T1 = T0 + turn * k.columns * std::fabs(c.to - c.from) / (k.a2 - k.a1);
  if (T1 < -1e-9 || T1 > k.columns + 1e-9) return false;
  const int steps = std::max(1, static_cast<int>(std::ceil(std::fabs(T1 - T0) - 1e-9)));
  // Cut at the whole T between the ends.
  std::vector<double> cuts = {T0};
  for (int q = 1; q < steps + 1; ++q) {
    const double b = turn > 0 ? std::floor(T0 + 1e-9) + q : std::ceil(T0 - 1e-9) - q;
    if ((turn > 0 && b < T1 - 1e-9) || (turn < 0 && b > T1 + 1e-9)) cuts.push_back(b);
  }
  cuts.push_back(T1);
  for (std::size_t q = 0; q + 1 < cuts.size(); ++q) {
    const double lo = std::fmin(cuts[q], cuts[q + 1]);
    const int16_t j = column_of(lo, k.columns).first;
    FaceArc a;
    a.j = j;
    a.u = {s, 0.0};
    a.v = {cuts[q] - (j - 1), cuts[q + 1] - cuts[q]};
    arcs->push_back(a);
  }
  *t0 = T0, *t1 = T1;
  return true;
}

// What a face asks of the curves of its edges on its support.
struct Wanted {
  bool forward = false, backward = false;
  Arcs along, against;
};

// The curves of the edges of one face on a cylinder or cone.
void cone_face(int32_t face, int32_t support, std::map<int32_t, Wanted>* wanted) {
  Cone k;
  FaceRecord rec;
  std::vector<int32_t> loop;
  if (!k.read(support) || !read_face(face, &rec, &loop) || rec.senses.size() != loop.size()) return;
  // The circles first: their ends fix the T of the lines at the seam.
  std::vector<std::pair<P3, double>> met;
  std::vector<Arcs> arcs(loop.size());
  std::vector<bool> done(loop.size(), false);
  for (std::size_t p = 0; p < loop.size(); ++p) {
    if (type_of(loop[p]) == kLineEdge) continue;
    double t0 = 0, t1 = 0;
    P3 a, b;
    if (!cone_circle(loop[p], k, &arcs[p], &t0, &t1) || !ends(loop[p], &a, &b)) continue;
    met.push_back({a, t0});
    met.push_back({b, t1});
    done[p] = true;
  }
  for (std::size_t p = 0; p < loop.size(); ++p) {
    P3 a, b;
    if (type_of(loop[p]) != kLineEdge || !ends(loop[p], &a, &b)) continue;
    double T = k.t_of(a);
    for (const auto& [q, t] : met)
      if (norm(sub(q, a)) <= 10 * tolerance() || norm(sub(q, b)) <= 10 * tolerance()) T = t;
    const auto [j, local] = column_of(T, k.columns);
    FaceArc arc;
    arc.j = j;
    const double s0 = k.s_of(a), s1 = k.s_of(b);
    arc.u = {s0, s1 - s0};
    arc.v = {local, 0.0};
    arcs[p] = {arc};
    done[p] = true;
  }
  for (std::size_t p = 0; p < loop.size(); ++p) {
    if (!done[p]) continue;
    Wanted& w = (*wanted)[loop[p]];
    if (rec.senses[p] >= 0) {
      w.forward = true, w.along = arcs[p];
    } else {
      w.backward = true, w.against = arcs[p];
    }
  }
}

// The exact torus of a support and its parameters: S the angle about the
// axis over its rows, T the angle about the tube over its columns.
struct Torus {
  P3 c, axis, x, y;
  double r = 0, R = 0, u[2] = {0, 0}, v[2] = {0, 0};
  int rows = 0, columns = 0;
  bool read(int32_t surface) {
    if (type_of(surface) != kSurfaceType) return false;
    int32_t address = 0, length = 0;
    const int32_t exact = kExactRecord, patches = kPatchRecord;
    if (adres1(&surface, &exact, &address, &length) != 0 || length < 16) return false;
    const double* w = kov::shw::record(address);
    if (kov::curves::header(w, 1).f1 != kTorusForm) return false;
    c = {w[1], w[2], w[3]};
    r = w[4], R = w[5];
    axis = {w[6], w[7], w[8]};
    x = sub(P3{w[9], w[10], w[11]}, c);
    u[0] = w[12], u[1] = w[13], v[0] = w[14], v[1] = w[15];
    const double lx = norm(x), la = norm(axis);
    if (!(lx > 0.0) || !(la > 0.0) || !(u[1] > u[0]) || !(v[1] > v[0])) return false;
    x = mul(1.0 / lx, x), axis = mul(1.0 / la, axis);
    y = cross(axis, x);
    if (adres1(&surface, &patches, &address, &length) != 0 || length < 1) return false;
    const auto h = kov::curves::header(kov::shw::record(address), 1);
    rows = h.f1, columns = h.f2;
    return rows >= 1 && columns >= 1;
  }
  static double wrap(double a, double from) {
    while (a < from - 1e-12) a += kTwoPi;
    while (a >= from + kTwoPi - 1e-12) a -= kTwoPi;
    return a < from ? from : a;
  }
  // S and T of a point, the angles taken from the start of their ranges.
  void at(const P3& p, double* S, double* T) const {
    const P3 d = sub(p, c);
    const double a = std::atan2(dot(d, y), dot(d, x));
    const P3 radial = add(mul(std::cos(a), x), mul(std::sin(a), y));
    const double b = std::atan2(dot(d, axis), dot(d, radial) - R);
    *S = rows * (wrap(a, u[0]) - u[0]) / (u[1] - u[0]);
    *T = columns * (wrap(b, v[0]) - v[0]) / (v[1] - v[0]);
  }
};

// The curves of the circle edges of one face on a torus: a parallel runs
// along S at a constant T, a meridian along T at a constant S. A constant
// on the seam (0 or the full count) is the one inside the face's range,
// which the running edges give.
void torus_face(int32_t face, int32_t support, std::map<int32_t, Wanted>* wanted) {
  Torus k;
  FaceRecord rec;
  std::vector<int32_t> loop;
  if (!k.read(support) || !read_face(face, &rec, &loop) || rec.senses.size() != loop.size()) return;
  struct Run {
    bool ok = false, along_s = false;
    double from = 0, to = 0, fixed = 0;
  };
  std::vector<Run> runs(loop.size());
  double lo[2] = {1e30, 1e30}, hi[2] = {-1e30, -1e30};
  for (std::size_t p = 0; p < loop.size(); ++p) {
    Circle c;
    if (!circle_of(loop[p], &c)) continue;
    const P3 start = c.at(c.from), n = cross(c.x, c.y);
    double S = 0, T = 0;
    k.at(start, &S, &T);
    Run& run = runs[p];
    run.along_s = std::fabs(dot(n, k.axis)) > 0.5 * norm(n);
    const P3 d = sub(start, k.c);
    P3 radial = sub(d, mul(dot(d, k.axis), k.axis));
    radial = mul(1.0 / norm(radial), radial);
    const P3 about = run.along_s ? k.axis : cross(radial, k.axis);
    const double turn = (dot(n, about) > 0 ? 1.0 : -1.0) * (c.to > c.from ? 1.0 : -1.0);
    const int count = run.along_s ? k.rows : k.columns;
    const double range = run.along_s ? k.u[1] - k.u[0] : k.v[1] - k.v[0];
    double start_value = run.along_s ? S : T;
    if (turn < 0 && std::fabs(range - kTwoPi) < 1e-9 && start_value < 1e-9) start_value = count;
    run.from = start_value;
    run.to = start_value + turn * count * std::fabs(c.to - c.from) / range;
    run.fixed = run.along_s ? T : S;
    if (run.to < -1e-9 || run.to > count + 1e-9) continue;
    run.ok = true;
    const int dir = run.along_s ? 0 : 1;
    lo[dir] = std::fmin(lo[dir], std::fmin(run.from, run.to));
    hi[dir] = std::fmax(hi[dir], std::fmax(run.from, run.to));
  }
  for (std::size_t p = 0; p < loop.size(); ++p) {
    Run& run = runs[p];
    if (!run.ok) continue;
    // The constant lies across the run.
    const int across = run.along_s ? 1 : 0, count = run.along_s ? k.columns : k.rows;
    if (run.fixed < 1e-9 && lo[across] < 1e30 && lo[across] > 1e-9) run.fixed = count;
    const int steps = std::max(1, static_cast<int>(std::ceil(std::fabs(run.to - run.from) - 1e-9)));
    const double turn = run.to > run.from ? 1.0 : -1.0;
    std::vector<double> cuts = {run.from};
    for (int q = 1; q <= steps; ++q) {
      const double b = turn > 0 ? std::floor(run.from + 1e-9) + q : std::ceil(run.from - 1e-9) - q;
      if ((turn > 0 && b < run.to - 1e-9) || (turn < 0 && b > run.to + 1e-9)) cuts.push_back(b);
    }
    cuts.push_back(run.to);
    const auto [fj, flocal] = column_of(run.fixed, count);
    Arcs arcs;
    for (std::size_t q = 0; q + 1 < cuts.size(); ++q) {
      const int16_t m = column_of(std::fmin(cuts[q], cuts[q + 1]), run.along_s ? k.rows : k.columns).first;
      FaceArc a;
      const std::vector<double> running = {cuts[q] - (m - 1), cuts[q + 1] - cuts[q]}, still = {flocal, 0.0};
      if (run.along_s) {
        a.i = m, a.j = fj, a.u = running, a.v = still;
      } else {
        a.i = fj, a.j = m, a.u = still, a.v = running;
      }
      arcs.push_back(a);
    }
    Wanted& w = (*wanted)[loop[p]];
    if (rec.senses[p] >= 0) {
      w.forward = true, w.along = arcs;
    } else {
      w.backward = true, w.against = arcs;
    }
  }
}

void erase(const std::vector<int32_t>& made) {
  for (int32_t c : made) {
    int32_t st = 0, n = c;
    if (look_element(n) != nullptr) mbueff(&n, &st);
  }
}

}  // namespace

void give_face_curves(int32_t volume) {
  // An open volume (of a skin's faces) has no mass properties: its faces,
  // often the caller's own, are left as they are.
  const kov::cdb::Element* v = look_element(volume);
  if (v == nullptr || v->type != kVolume || v->subtype == kOpenVolume) return;
  // Per support, what its faces ask of their edges.
  std::map<int32_t, std::map<int32_t, Wanted>> wanted;
  for (int32_t f : sons_with(volume, kFaceLink)) {
    const int32_t support = support_of(f);
    if (support == 0) continue;
    if (type_of(support) != kPlaneType) {
      Torus torus;
      if (torus.read(support))
        torus_face(f, support, &wanted[support]);
      else
        cone_face(f, support, &wanted[support]);
      continue;
    }
    for (int32_t e : sons_with(f, kEdgeLink)) {
      if (has_curve_on(e, support)) continue;
      // A curve that could not be made is left out: that face's edge then
      // has no curve on its support, which its reader sees.
      std::vector<int32_t> made;
      if (type_of(e) == kLineEdge) {
        if (!attach_plane_curve(e, support, &made)) erase(made);
        continue;
      }
      Arcs arcs;
      if (plane_circle(e, support, &arcs) && !attach_arcs(e, support, arcs, &made)) erase(made);
    }
  }
  for (const auto& [support, edges] : wanted)
    for (const auto& [e, w] : edges) {
      if (has_curve_on(e, support)) continue;
      std::vector<int32_t> made;
      const Arcs& first = w.forward ? w.along : w.against;
      bool ok = attach_arcs(e, support, first, &made);
      if (ok && w.forward && w.backward && !same_arcs(w.along, w.against))
        ok = attach_arcs(e, support, w.against, &made);
      if (!ok) erase(made);
    }
}

int32_t plane_of_edge(int32_t edge) {
  int32_t plane = 0;
  for (int32_t c : sons_with(edge, 0)) {
    const int32_t s = support_of(c);
    if (type_of(c) != kFaceCurveType || s == 0 || type_of(s) != kPlaneType || s == plane) continue;
    if (plane != 0) return 0;
    plane = s;
  }
  if (plane != 0) return plane;
  // An edge without such a curve: the plane of the one planar face that
  // runs along it.
  const kov::cdb::Element* e = look_element(edge);
  if (e == nullptr) return 0;
  for (int32_t f : e->fathers) {
    const int32_t s = type_of(f) == kFace ? support_of(f) : 0;
    if (s == 0 || type_of(s) != kPlaneType || s == plane) continue;
    if (plane != 0) return 0;
    plane = s;
  }
  return plane;
}

bool edge_range(int32_t edge, double* lo, double* hi) {
  int32_t geometry = 0, frame = 0, limits = 0, length = 0;
  if (adrlne(&edge, &geometry, &frame, &limits, &length) == 1) {
    const double* l = kov::shw::record(limits);
    *lo = std::fmin(l[0], l[1]), *hi = std::fmax(l[0], l[1]);
    return *hi > *lo;
  }
  Circle c;
  if (!circle_of(edge, &c)) return false;
  *lo = std::fmin(c.from, c.to), *hi = std::fmax(c.from, c.to);
  return true;
}

int32_t plane_piece_curve(int32_t edge, int32_t plane, double from, double to) {
  PlaneMap m;
  if (!m.read(plane) || !(to > from)) return 0;
  Arcs arcs;
  int32_t geometry = 0, frame = 0, limits = 0, length = 0;
  if (adrlne(&edge, &geometry, &frame, &limits, &length) == 1) {
    double a[3], b[3];
    const int32_t one = 1;
    int32_t st = 0;
    if (ypreva(&edge, &one, &one, &from, &one, a, &st) != 0 || ypreva(&edge, &one, &one, &to, &one, b, &st) != 0)
      return 0;
    const P3 pa{a[0], a[1], a[2]}, pb{b[0], b[1], b[2]};
    const double ua = dot(m.gu, sub(pa, m.o)), va = dot(m.gv, sub(pa, m.o));
    const double ub = dot(m.gu, sub(pb, m.o)), vb = dot(m.gv, sub(pb, m.o));
    FaceArc arc;
    arc.u = {ua, ub - ua};
    arc.v = {va, vb - va};
    arcs.push_back(arc);
  } else {
    Circle c;
    if (!circle_of(edge, &c)) return 0;
    plane_arc(c, m, from, to, &arcs);
  }
  return arcs_curve(plane, arcs);
}

int32_t generator_curve(int32_t support, const P3& a, const P3& b) {
  Cone k;
  if (!k.read(support)) return 0;
  // The generator's T is that of its middle; both ends must lie on it and
  // on the surface.
  const P3 m = mul(0.5, add(a, b));
  const auto [j, local] = column_of(k.t_of(m), k.columns);
  FaceArc arc;
  arc.j = j;
  const double s0 = k.s_of(a), s1 = k.s_of(b);
  arc.u = {s0, s1 - s0};
  arc.v = {local, 0.0};
  std::vector<int32_t> made;
  std::vector<double> record, range;
  push_words(&record, 1, 11, 0, 0);
  push_words(&record, 6, 2, 2, 0);
  push_words(&record, arc.i, arc.j, 0, 0);
  record.insert(record.end(), {arc.u[0], arc.u[1], arc.v[0], arc.v[1]});
  push_words(&range, 1, 1, 0, 0);
  range.push_back(0.0);
  range.push_back(1.0);
  const int32_t curve = new_element(kFaceCurveType, 0, {}, 0);
  if (curve == 0) return 0;
  int32_t kind = 2, length = static_cast<int32_t>(record.size()), zero = 0, address = 0, st = 0, c = curve;
  bool ok = ajodes(&c, &kind, &length, record.data(), &zero, &address, &st) == 0;
  kind = 3, length = 3;
  ok = ok && ajodes(&c, &kind, &length, range.data(), &zero, &address, &st) == 0 && kov::cdb::set_support(curve, support);
  // The curve drawn must meet the given ends.
  double e[6];
  ok = ok && tmnext(&c, e, &st) == 0 && norm(sub(P3{e[0], e[1], e[2]}, a)) <= 10 * tolerance() &&
       norm(sub(P3{e[3], e[4], e[5]}, b)) <= 10 * tolerance();
  if (!ok) {
    mbueff(&c, &st);
    return 0;
  }
  return curve;
}

std::vector<int32_t> face_part_curves(int32_t face) {
  FaceRecord rec;
  std::vector<int32_t> loop;
  if (!read_face(face, &rec, &loop)) return loop;
  const int32_t support = support_of(face);
  for (std::size_t p = 0; p < loop.size(); ++p) {
    std::vector<int32_t> on;
    for (int32_t c : sons_with(loop[p], 0))
      if (type_of(c) == kFaceCurveType && support_of(c) == support) on.push_back(c);
    if (on.empty()) continue;
    const bool against = p < rec.senses.size() && rec.senses[p] < 0 && on.size() > 1;
    loop[p] = on[against ? 1 : 0];
  }
  return loop;
}

}  // namespace kov::topo
