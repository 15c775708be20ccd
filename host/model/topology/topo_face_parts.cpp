// The curves the edges of a face run along in the parameters of the face's
// support, as a topology library keeps them: one curve (type 249 on the
// support, records 2 and 3 as a face curve keeps them) for each use of an
// edge by a face, running from the edge's start to its end, hung on the
// edge as a son and named, use by use in son order, in the face's record
// of parameter curves (kind 64). The face builders write them when they
// make a face; whoever reads a face's boundary in its parameters (the
// mesher's topology session, the face walks, the face integration, the
// face pipeline of the mesh structures) reads that record.
//
// Planes: a line is one straight arc in the plane's coordinates, a circle
// the series of its cosine and sine over each quarter. Exact cylinders,
// cones, spheres and tori: every line or circle edge of a face lies along
// one family of iso-lines of the support, so its curve is straight in the
// support's global parameters (patch number less one plus the local
// parameter), cut at the patch boundaries. Where a face's loop meets the
// seam of a full turn the side of the seam the face lies on is taken from
// the loop (its uses must follow on from one another, and the loop turns
// round the face the way the face's orientation says), and where two uses
// meet at a pole or an apex (a side of the patchwork shrunk to a point) the
// first runs on along that side to where the next starts, so that every
// loop closes in the parameters as it does in space.
#include <algorithm>
#include <cmath>
#include <cstring>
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
constexpr double kSame = 1e-7;  // two global parameters closer than this are one

// One arc of a curve in the parameters of a support: its patch and its
// u(t), v(t) coefficients (one length).
struct FaceArc {
  int16_t i = 1, j = 1;
  std::vector<double> u, v;
};
using Arcs = std::vector<FaceArc>;

bool same_arcs(const Arcs& a, const Arcs& b) {
  if (a.size() != b.size()) return false;
  for (std::size_t k = 0; k < a.size(); ++k) {
    if (a[k].i != b[k].i || a[k].j != b[k].j || a[k].u.size() != b[k].u.size() || a[k].v.size() != b[k].v.size())
      return false;
    for (std::size_t c = 0; c < a[k].u.size(); ++c)
      if (std::fabs(a[k].u[c] - b[k].u[c]) > 1e-12 || std::fabs(a[k].v[c] - b[k].v[c]) > 1e-12) return false;
  }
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
  if (arcs.empty()) return 0;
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

// The arcs of a curve of type 249 (its record 2); false when unreadable.
bool arcs_of(int32_t curve, Arcs* arcs) {
  arcs->clear();
  const int32_t kind = 2;
  int32_t address = 0, length = 0;
  if (adres1(&curve, &kind, &address, &length) != 0 || length < 1) return false;
  const double* r = kov::shw::record(address);
  const int32_t n = kov::curves::header(r, 1).f1;
  int32_t at = 1;
  for (int32_t k = 0; k < n; ++k) {
    if (at + 2 > length) return false;
    const auto h = kov::curves::header(r + at, 1);
    const auto p = kov::curves::header(r + at + 1, 1);
    const int32_t nc = h.f2;
    if (nc < 1 || at + 2 + 2 * nc > length) return false;
    FaceArc a;
    a.i = p.f1, a.j = p.f2;
    a.u.assign(r + at + 2, r + at + 2 + nc);
    a.v.assign(r + at + 2 + nc, r + at + 2 + 2 * nc);
    arcs->push_back(std::move(a));
    at += 2 + 2 * nc;
  }
  return true;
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
  P3 normal() const { return cross(x, y); }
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
  P3 o{}, gu{}, gv{};  // the gradients of u and v
  P3 du{}, dv{};       // the frame's directions
  bool read(int32_t plane) {
    int32_t address = 0, length = 0;
    const int32_t two = 2;
    if (type_of(plane) != kPlaneType || adres1(&plane, &two, &address, &length) != 0 || length < 9) return false;
    const double* f = kov::shw::record(address);
    o = {f[0], f[3], f[6]};
    const P3 u{f[1], f[4], f[7]}, v{f[2], f[5], f[8]};
    const double uu = dot(u, u), uvw = dot(u, v), vv = dot(v, v), det = uu * vv - uvw * uvw;
    if (!(det > 0.0)) return false;
    gu = mul(1.0 / det, sub(mul(vv, u), mul(uvw, v)));
    gv = mul(1.0 / det, sub(mul(uu, v), mul(uvw, u)));
    du = u, dv = v;
    return true;
  }
  P3 at(double a, double b) const { return add(o, add(mul(a, du), mul(b, dv))); }
  double u(const P3& p) const { return dot(gu, sub(p, o)); }
  double v(const P3& p) const { return dot(gv, sub(p, o)); }
};

// The arc of a circle from angle `from` to `to` in the coordinates of a
// plane: the series of its cosine and sine over each quarter, through the
// plane's map.
void plane_arc(const Circle& c, const PlaneMap& m, double from, double to, Arcs* arcs) {
  const double cu = m.u(c.centre), cv = m.v(c.centre);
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

// A straight arc in a plane's coordinates from a to b.
FaceArc plane_segment(const PlaneMap& m, const P3& a, const P3& b) {
  FaceArc arc;
  arc.u = {m.u(a), m.u(b) - m.u(a)};
  arc.v = {m.v(a), m.v(b) - m.v(a)};
  return arc;
}

// The curve of an edge (a line or a circle) in the coordinates of a plane.
bool plane_curve(int32_t edge, const PlaneMap& m, Arcs* arcs) {
  arcs->clear();
  if (type_of(edge) == kLineEdge) {
    P3 a, b;
    if (!line_ends(edge, &a, &b)) return false;
    arcs->push_back(plane_segment(m, a, b));
    return true;
  }
  Circle c;
  if (!circle_of(edge, &c)) return false;
  plane_arc(c, m, c.from, c.to, arcs);
  return true;
}

using P2 = std::array<double, 2>;

double wrap(double a, double from) {
  while (a < from - 1e-12) a += kTwoPi;
  while (a >= from + kTwoPi - 1e-12) a -= kTwoPi;
  return a < from ? from : a;
}

// An exact surface of revolution of a support and its global parameters
// (patch number less one plus the local parameter; U the first, V the
// second). A cylinder or cone (forms 7 and 9): U along the axis over one
// row, V the angle about it. A torus (11) or a sphere (5): U the angle
// about the axis, V the angle about the tube, or the polar angle of a
// sphere (a sphere is kept as the torus of major radius 0 about the polar
// axis turned over, its V from -pi/2 at the first pole).
struct Round {
  int16_t form = 0;
  int n[2] = {0, 0};
  bool periodic[2] = {false, false};
  bool shrunk[2][2] = {{false, false}, {false, false}};  // [direction][low, high side]: a side of length 0
  P3 c{}, axis{}, x{}, y{};
  double length = 0, r1 = 0, r2 = 0, r = 0, R = 0;
  double lo[2] = {0, 0}, hi[2] = {0, 0};  // angle ranges (a cone's in direction 1 alone)
  // A cone whose patchwork runs its turn along its rows (a surface of
  // revolution of a line): its global parameters are this reader's swapped.
  bool turned = false;
  // A cone whose patchwork runs along its axis from the second axis point
  // to the first (the sweep's cylinder of a circle whose plane's normal
  // points against the sweep: its first axis point is the far end).
  bool back = false;
  bool cone() const { return form == kCylinderForm || form == kConeForm; }
  // The angle about the axis (direction d) may run either way from its
  // start to its end (a range that decreases: a surface turned over by a
  // mirror); it is read as the angle from x towards y growing, y turned
  // the other way round when the range decreases.
  void grow_up(int d) {
    if (hi[d] >= lo[d]) return;
    y = mul(-1.0, y);
    lo[d] = -lo[d], hi[d] = -hi[d];
  }
  bool read(int32_t surface) {
    if (type_of(surface) != kSurfaceType) return false;
    int32_t address = 0, words = 0;
    const int32_t exact = kExactRecord, patches = kPatchRecord;
    if (adres1(&surface, &exact, &address, &words) != 0 || words < 14) return false;
    const double* w = kov::shw::record(address);
    form = kov::curves::header(w, 1).f1;
    if (form == kCylinderForm || form == kConeForm) {
      c = {w[1], w[2], w[3]};
      axis = sub(P3{w[4], w[5], w[6]}, c);
      x = {w[9], w[10], w[11]};
      r1 = w[7], r2 = w[8], lo[1] = w[12], hi[1] = w[13];
      length = norm(axis);
      if (!(length > 0.0) || !(norm(x) > 0.0) || !(hi[1] != lo[1])) return false;
      axis = mul(1.0 / length, axis);
      x = mul(1.0 / norm(x), x);
      y = cross(axis, x);
      grow_up(1);
      shrunk[0][0] = r1 <= tolerance(), shrunk[0][1] = r2 <= tolerance();
      // The sweep's faces of a line turned about an axis describe their
      // cone with the axis's direction where the direction of angle 0
      // stands: their angle 0 is where the patchwork starts.
      if (norm(cross(axis, x)) < 1e-9 && !read_turn(surface)) return false;
    } else if (form == kTorusForm || form == kSphereForm) {
      if (words < 16) return false;
      c = {w[1], w[2], w[3]};
      axis = {w[6], w[7], w[8]};
      if (!(norm(axis) > 0.0)) return false;
      axis = mul(1.0 / norm(axis), axis);
      if (form == kTorusForm) {
        r = w[4], R = w[5];
        x = sub(P3{w[9], w[10], w[11]}, c);
        lo[0] = w[12], hi[0] = w[13], lo[1] = w[14], hi[1] = w[15];
        if (!(norm(x) > 0.0)) return false;
        x = mul(1.0 / norm(x), x);
        y = cross(axis, x);
        grow_up(0);
      } else {
        r = w[4], R = 0.0;
        x = {w[9], w[10], w[11]};
        if (!(norm(x) > 0.0)) return false;
        x = mul(1.0 / norm(x), x);
        y = cross(axis, x);
        lo[0] = w[12], hi[0] = w[13], lo[1] = w[14] - kHalfPi, hi[1] = w[15] - kHalfPi;
        grow_up(0);
        axis = mul(-1.0, axis);
        shrunk[1][0] = w[14] <= 1e-12, shrunk[1][1] = w[15] >= 3.141592653589793 - 1e-12;
      }
      if (!(r > 0.0) || !(hi[0] > lo[0]) || !(hi[1] > lo[1])) return false;
      periodic[0] = std::fabs(hi[0] - lo[0] - kTwoPi) < 1e-9;
    } else {
      return false;
    }
    periodic[1] = std::fabs(hi[1] - lo[1] - kTwoPi) < 1e-9;
    if (adres1(&surface, &patches, &address, &words) != 0 || words < 1) return false;
    const auto h = kov::curves::header(kov::shw::record(address), 1);
    n[0] = h.f1, n[1] = h.f2;
    if (turned) std::swap(n[0], n[1]);
    return n[0] >= 1 && n[1] >= 1 && (!cone() || n[0] == 1);
  }
  // The direction of angle 0, the way the angle grows and the direction of
  // the patchwork's rows, read from the points of its first patch: across
  // its middle along each direction (the turn's keeps its height along the
  // axis), and the middle of its side at angle 0.
  bool read_turn(int32_t surface) {
    const int32_t patch[2] = {1, 1}, count = 6, kind = 1;
    const double at[12] = {0.0, 0.5, 1.0, 0.5, 0.5, 0.0, 0.5, 1.0, 0.0, 0.5, 0.5, 0.0};
    double f[18];
    int32_t st = 0, s = surface;
    if (ypreva(&s, patch, &count, at, &kind, f, &st) != 0 || st != 0) return false;
    const P3 along_rows{f[3] - f[0], f[4] - f[1], f[5] - f[2]}, along_columns{f[9] - f[6], f[10] - f[7], f[11] - f[8]};
    turned = std::fabs(dot(along_rows, axis)) < std::fabs(dot(along_columns, axis));
    back = dot(turned ? along_columns : along_rows, axis) < 0;
    if (back) std::swap(shrunk[0][0], shrunk[0][1]);
    const P3 p = turned ? P3{f[12], f[13], f[14]} : P3{f[15], f[16], f[17]};
    const P3 d = sub(p, c), radial = sub(d, mul(dot(d, axis), axis));
    if (!(norm(radial) > tolerance())) return false;
    x = mul(1.0 / norm(radial), radial);
    y = cross(axis, x);
    if (dot(turned ? along_rows : along_columns, y) < 0) y = mul(-1.0, y);
    return true;
  }
  // Whether direction d is an angle (and so may wrap).
  bool angle(int d) const { return !cone() || d == 1; }
  // The global parameters of a point on the surface, an angle taken from
  // the start of its range (a full turn's seam at 0).
  P2 at(const P3& p) const {
    const P3 d = sub(p, c);
    const double a = std::atan2(dot(d, y), dot(d, x));
    if (cone()) {
      const double along = dot(d, axis) / length;
      return {(back ? 1.0 - along : along) * n[0], n[1] * (wrap(a, lo[1]) - lo[1]) / (hi[1] - lo[1])};
    }
    const P3 radial = add(mul(std::cos(a), x), mul(std::sin(a), y));
    const double b = std::atan2(dot(d, axis), dot(d, radial) - R);
    return {n[0] * (wrap(a, lo[0]) - lo[0]) / (hi[0] - lo[0]), n[1] * (wrap(b, lo[1]) - lo[1]) / (hi[1] - lo[1])};
  }
  // The angle range over direction d (the count of patches along it).
  double span(int d) const { return hi[d] - lo[d]; }
};

// An edge along one family of iso-lines of a surface of revolution: the
// direction it runs in, the other parameter's value and the running
// parameter from the edge's start to its end. `seam` when the other value
// lies on the seam of a full turn, where it is 0 or the patch count.
struct Run {
  int dir = 0;
  double fixed = 0, from = 0, to = 0;
  bool seam = false;
  P2 point(double t) const { return dir == 0 ? P2{t, fixed} : P2{fixed, t}; }
};

bool run_of(int32_t edge, const Round& k, Run* run) {
  if (type_of(edge) == kLineEdge) {
    if (!k.cone()) return false;
    P3 a, b;
    if (!line_ends(edge, &a, &b)) return false;
    run->dir = 0;
    run->fixed = k.at(mul(0.5, add(a, b)))[1];
    run->from = k.at(a)[0], run->to = k.at(b)[0];
  } else {
    Circle c;
    if (!circle_of(edge, &c)) return false;
    const P3 start = c.at(c.from), middle = c.at(0.5 * (c.from + c.to)), nrm = c.normal();
    // A cone's circles and a round surface's parallels turn about the
    // axis; a round surface's meridians about the tube.
    const bool about_axis = std::fabs(dot(nrm, k.axis)) > 0.5 * norm(nrm);
    if (k.cone() && !about_axis) return false;
    run->dir = k.cone() ? 1 : (about_axis ? 0 : 1);
    // The angle about the axis grows from x towards y (a sphere's axis is
    // turned over for its polar angle).
    P3 about = cross(k.x, k.y);
    if (!about_axis) {
      P3 radial = sub(sub(middle, k.c), mul(dot(sub(middle, k.c), k.axis), k.axis));
      if (!(norm(radial) > 0.0)) return false;
      about = cross(mul(1.0 / norm(radial), radial), k.axis);
    }
    const int d = run->dir;
    run->fixed = k.at(middle)[1 - d];
    const double turn = (dot(nrm, about) > 0 ? 1.0 : -1.0) * (c.to > c.from ? 1.0 : -1.0);
    double t0 = k.at(start)[d];
    if (turn < 0 && k.periodic[d] && t0 < 1e-9) t0 = k.n[d];
    run->from = t0;
    run->to = t0 + turn * k.n[d] * std::fabs(c.to - c.from) / k.span(d);
    if (run->to < -1e-9 || run->to > k.n[d] + 1e-9) return false;
  }
  const int o = 1 - run->dir;
  if (k.periodic[o] && (run->fixed < kSame || run->fixed > k.n[o] - kSame)) run->seam = true, run->fixed = 0.0;
  return true;
}

// One use of an edge by a face in a loop: its run, its sense and the
// pieces its curve runs along in the global parameters, in the curve's
// direction (from the edge's start to its end).
struct Use {
  std::size_t son = 0;  // position among the face's edges
  int16_t sense = 1;
  Run run;
  std::vector<std::pair<P2, P2>> before, after;  // extensions along a shrunk side
  P2 walk_start() const { return run.point(sense > 0 ? run.from : run.to); }
  P2 walk_end() const { return run.point(sense > 0 ? run.to : run.from); }
};

bool same(const P2& a, const P2& b) { return std::fabs(a[0] - b[0]) < kSame && std::fabs(a[1] - b[1]) < kSame; }

// The side of the patchwork both points lie on where it shrinks to a
// point; -1 when none.
int shrunk_side(const Round& k, const P2& a, const P2& b) {
  for (int d = 0; d < 2; ++d)
    for (int s = 0; s < 2; ++s) {
      const double at = s == 0 ? 0.0 : k.n[d];
      if (k.shrunk[d][s] && std::fabs(a[d] - at) < kSame && std::fabs(b[d] - at) < kSame) return 2 * d + s;
    }
  return -1;
}

// How well the uses of a loop follow on from one another: the joints that
// neither meet nor meet along a shrunk side, and the loop's signed area in
// the parameters.
void score(const Round& k, const std::vector<Use>& uses, int* open, double* area) {
  *open = 0, *area = 0.0;
  const std::size_t m = uses.size();
  for (std::size_t q = 0; q < m; ++q) {
    const P2 a = uses[q].walk_start(), b = uses[q].walk_end(), next = uses[(q + 1) % m].walk_start();
    *area += 0.5 * (a[0] * b[1] - b[0] * a[1]);
    if (same(b, next)) continue;
    if (shrunk_side(k, b, next) < 0) ++*open;
    *area += 0.5 * (b[0] * next[1] - next[0] * b[1]);
  }
}

// The sides of the seam the loop's seam uses take: every choice tried
// (few uses lie on a seam), the one whose uses follow on best, then whose
// area has the sign the face's orientation gives the loop, then the
// smallest; then each gap along a shrunk side is run along by the use
// before it.
void settle_loop(const Round& k, int expected_sign, std::vector<Use>* uses) {
  std::vector<std::size_t> seams;
  for (std::size_t q = 0; q < uses->size(); ++q)
    if ((*uses)[q].run.seam) seams.push_back(q);
  if (!seams.empty() && seams.size() <= 10) {
    int best_open = 1 << 30;
    double best_area = 0;
    bool best_sign = false;
    unsigned best = 0;
    for (unsigned choice = 0; choice < (1u << seams.size()); ++choice) {
      for (std::size_t s = 0; s < seams.size(); ++s) {
        Run& run = (*uses)[seams[s]].run;
        run.fixed = (choice >> s) & 1u ? k.n[1 - run.dir] : 0.0;
      }
      int open = 0;
      double area = 0;
      score(k, *uses, &open, &area);
      const bool sign = area * expected_sign > 0;
      const bool better = open < best_open ||
                          (open == best_open && ((sign && !best_sign) ||
                                                 (sign == best_sign && std::fabs(area) < std::fabs(best_area) - 1e-9)));
      if (choice == 0 || better) best_open = open, best_area = area, best_sign = sign, best = choice;
    }
    for (std::size_t s = 0; s < seams.size(); ++s) {
      Run& run = (*uses)[seams[s]].run;
      run.fixed = (best >> s) & 1u ? k.n[1 - run.dir] : 0.0;
    }
  }
  const std::size_t m = uses->size();
  for (std::size_t q = 0; q < m; ++q) {
    Use& u = (*uses)[q];
    const P2 b = u.walk_end(), next = (*uses)[(q + 1) % m].walk_start();
    if (same(b, next) || shrunk_side(k, b, next) < 0) continue;
    if (u.sense > 0)
      u.after.push_back({b, next});
    else
      u.before.push_back({next, b});
  }
}

// The patch and local parameter of a global one along direction d: a
// value on a patch boundary lies on the patch on the side `inside` (-1
// below, +1 above).
std::pair<int16_t, double> patch_of(double t, int count, int inside) {
  double whole = std::round(t);
  int p = 0;
  if (std::fabs(t - whole) < 1e-9)
    p = inside < 0 ? static_cast<int>(whole) : static_cast<int>(whole) + 1;
  else
    p = static_cast<int>(std::floor(t)) + 1;
  p = std::clamp(p, 1, count);
  return {static_cast<int16_t>(p), t - (p - 1)};
}

// The arcs of a straight piece of the global parameters (along one
// direction) cut at the patch boundaries; the other parameter's patch on
// the face's side of a boundary (the face lies between lo and hi in it).
void piece_arcs(const Round& k, const P2& a, const P2& b, const double lo[2], const double hi[2], Arcs* arcs) {
  const int d = std::fabs(b[0] - a[0]) >= std::fabs(b[1] - a[1]) ? 0 : 1, o = 1 - d;
  const double fixed = 0.5 * (a[o] + b[o]);
  const int inside = std::fabs(fixed - hi[o]) < 1e-9 && hi[o] > lo[o] + 1e-9 ? -1 : 1;
  const auto [po, lo_local] = patch_of(fixed, k.n[o], inside);
  std::vector<double> cuts = {a[d]};
  const double way = b[d] > a[d] ? 1.0 : -1.0;
  for (double t = way > 0 ? std::floor(a[d] + 1e-9) + 1 : std::ceil(a[d] - 1e-9) - 1;
       way > 0 ? t < b[d] - 1e-9 : t > b[d] + 1e-9; t += way)
    cuts.push_back(t);
  cuts.push_back(b[d]);
  for (std::size_t q = 0; q + 1 < cuts.size(); ++q) {
    const double mid = 0.5 * (cuts[q] + cuts[q + 1]);
    const int16_t pd = patch_of(mid, k.n[d], 1).first;
    FaceArc arc;
    const std::vector<double> running = {cuts[q] - (pd - 1), cuts[q + 1] - cuts[q]}, still = {lo_local, 0.0};
    if (d == 0) {
      arc.i = pd, arc.j = po, arc.u = running, arc.v = still;
    } else {
      arc.i = po, arc.j = pd, arc.u = still, arc.v = running;
    }
    arcs->push_back(arc);
  }
}

// Arcs in this reader's order brought to the support's own parameters.
void to_support(const Round& k, Arcs* arcs) {
  if (!k.turned) return;
  for (FaceArc& a : *arcs) std::swap(a.i, a.j), std::swap(a.u, a.v);
}

// The curves of the uses of a face on a surface of revolution.
void round_face(const Round& k, const FaceRecord& rec, const std::vector<int32_t>& edges,
                std::vector<Arcs>* out) {
  std::size_t at = 0;
  for (std::size_t l = 0; l < rec.counts.size(); ++l) {
    std::vector<Use> uses;
    bool whole = true;
    for (int16_t q = 0; q < rec.counts[l]; ++q, ++at) {
      Use u;
      u.son = at;
      u.sense = rec.senses[at] < 0 ? -1 : 1;
      if (!run_of(edges[at], k, &u.run)) whole = false;
      uses.push_back(u);
    }
    if (!whole || uses.empty()) continue;
    const bool hole = l < rec.flags.size() && (rec.flags[l] & 1) != 0;
    settle_loop(k, rec.orientation * (hole ? -1 : 1) * (k.turned ? -1 : 1), &uses);
    double lo[2] = {1e30, 1e30}, hi[2] = {-1e30, -1e30};
    for (const Use& u : uses)
      for (const P2& p : {u.walk_start(), u.walk_end()})
        for (int d = 0; d < 2; ++d) lo[d] = std::fmin(lo[d], p[d]), hi[d] = std::fmax(hi[d], p[d]);
    for (const Use& u : uses) {
      Arcs& arcs = (*out)[u.son];
      for (const auto& [a, b] : u.before) piece_arcs(k, a, b, lo, hi, &arcs);
      piece_arcs(k, u.run.point(u.run.from), u.run.point(u.run.to), lo, hi, &arcs);
      for (const auto& [a, b] : u.after) piece_arcs(k, a, b, lo, hi, &arcs);
      to_support(k, &arcs);
    }
  }
}

// The curve of each use of the face's edges in its support's parameters,
// in son order; empty where this library does not compute one.
std::vector<Arcs> use_arcs(int32_t face) {
  FaceRecord rec;
  std::vector<int32_t> edges;
  std::vector<Arcs> out;
  if (!read_face(face, &rec, &edges) || rec.senses.size() != edges.size()) return out;
  out.resize(edges.size());
  const int32_t support = support_of(face);
  PlaneMap plane;
  Round round;
  if (plane.read(support)) {
    for (std::size_t q = 0; q < edges.size(); ++q)
      if (!plane_curve(edges[q], plane, &out[q])) out[q].clear();
  } else if (round.read(support)) {
    round_face(round, rec, edges, &out);
  }
  return out;
}

// The identifiers the face's record of parameter curves names, one a son
// edge (0: none); empty when it has no such record.
std::vector<int32_t> recorded_curves(int32_t face, std::size_t edges) {
  const int32_t kind = kParameterCurveRecord;
  int32_t address = 0, length = 0;
  std::vector<int32_t> out;
  if (adres1(&face, &kind, &address, &length) != 0 || length < 1 || 2 * static_cast<std::size_t>(length) < edges)
    return out;
  const double* w = kov::shw::record(address);
  out.reserve(edges);
  for (std::size_t k = 0; k < edges; ++k) out.push_back(kov::load<int32_t>(w, 4 * k));
  return out;
}

bool record_curves(int32_t face, const std::vector<int32_t>& ids) {
  std::vector<double> words((ids.size() + 1) / 2 + (ids.empty() ? 1 : 0), 0.0);
  for (std::size_t k = 0; k < ids.size(); ++k) kov::store<int32_t>(words.data(), 4 * k, ids[k]);
  const int32_t kind = kParameterCurveRecord, length = static_cast<int32_t>(words.size()), flag = 0;
  int32_t address = 0, st = 0;
  return moddes(&face, &kind, &length, words.data(), &flag, &address, &st) == 0;
}

// Whether a recorded curve still stands for the use: a curve of type 249
// on the face's support whose ends are the edge's.
bool sound_use_curve(int32_t id, int32_t edge, int32_t support) {
  if (!is_parameter_curve(id, support)) return false;
  int32_t curve = number_of_id(id);
  P3 a, b, c, d;
  if (!ends(curve, &a, &b) || !ends(edge, &c, &d)) return false;
  const double tol = 100 * tolerance();
  return norm(sub(a, c)) <= tol && norm(sub(b, d)) <= tol;
}

// The edge's son curve of type 249 on the support with these arcs, made
// (and hung on the edge) when it has none; 0 when refused.
int32_t edge_curve(int32_t edge, int32_t support, const Arcs& arcs, std::vector<int32_t>* made) {
  for (int32_t c : sons_with(edge, 0)) {
    Arcs have;
    if (type_of(c) == kFaceCurveType && support_of(c) == support && arcs_of(c, &have) && same_arcs(have, arcs))
      return c;
  }
  const int32_t curve = arcs_curve(support, arcs);
  if (curve == 0) return 0;
  // Its synonym is the edge: the faces' uses of one edge, each named by its
  // own curve, meet at that edge.
  const int32_t one = 1, code = 0;
  int32_t first = 0, count = 0, st = 0, c = curve, e = edge;
  if (!kov::cdb::set_synonym(curve, edge) || ajopar(&e, &one, &code, &c, &first, &count, &st) != 0 || st != 0) {
    mbueff(&c, &st);
    return 0;
  }
  if (made != nullptr) made->push_back(curve);
  return curve;
}

// An edge that lies on the support (the model database names it) carries
// its curve in the support's parameters as its own records 2 and 3, as an
// edge on a surface does: those of the curve of its first use there (on a
// seam of a full turn, the side its first face walks). Nothing is done for
// an edge that carries records of its own already.
void give_own_curve(int32_t edge, int32_t curve) {
  if (!is_edge(edge) || support_of(edge) == 0 || support_of(edge) != support_of(curve)) return;
  int32_t address = 0, length = 0;
  for (int32_t kind : {2, 3})
    if (adres1(&edge, &kind, &address, &length) == 0) return;
  for (int32_t kind : {2, 3}) {
    int32_t c = curve, e = edge, zero = 0, st = 0;
    if (adres1(&c, &kind, &address, &length) != 0 || length < 1) return;
    const std::vector<double> words(kov::shw::record(address), kov::shw::record(address) + length);
    if (ajodes(&e, &kind, &length, words.data(), &zero, &address, &st) != 0) return;
  }
}

// A curve of type 249 that no face names any more, no longer hung on the
// edge: it goes.
void drop_unnamed(int32_t curve) {
  const kov::cdb::Element* c = look_element(curve);
  if (c == nullptr || c->type != kFaceCurveType) return;
  const std::vector<int32_t> fathers = c->fathers;
  const int32_t id = id_of(curve);
  for (int32_t e : fathers) {
    const kov::cdb::Element* edge = look_element(e);
    if (edge == nullptr) continue;
    for (int32_t f : edge->fathers) {
      if (type_of(f) != kFace) continue;
      const std::vector<int32_t> named = recorded_curves(f, sons_with(f, kEdgeLink).size());
      if (std::find(named.begin(), named.end(), id) != named.end()) return;
    }
  }
  for (int32_t e : fathers) {
    kov::cdb::Element* edge = element(e);
    if (edge == nullptr) continue;
    for (std::size_t i = edge->sons.size(); i-- > 0;)
      if (edge->sons[i].son == curve) {
        int32_t position = static_cast<int32_t>(i) + 1, ee = e;
        suppar(&ee, &position);
      }
  }
  int32_t st = 0, cc = curve;
  if (look_element(cc) != nullptr && look_element(cc)->fathers.empty()) mbueff(&cc, &st);
}

}  // namespace

bool carries_own_curve(int32_t edge, int32_t support) {
  if (support == 0 || support_of(edge) != support || type_of(edge) == kFaceCurveType) return false;
  const int32_t two = 2, three = 3;
  int32_t address = 0, length = 0, range = 0, range_length = 0;
  if (adres1(&edge, &two, &address, &length) != 0 || adres1(&edge, &three, &range, &range_length) != 0 ||
      length < 3 || range_length < 3)
    return false;
  Arcs arcs;
  return kov::curves::header(kov::shw::record(address), 1).f2 == 11 && arcs_of(edge, &arcs) && !arcs.empty();
}

int32_t edge_of_use(int32_t element) {
  const kov::cdb::Element* c = look_element(element);
  if (c == nullptr || c->type != kFaceCurveType) return element;
  for (int32_t e : c->fathers)
    if (is_edge(e)) return e;
  return element;
}

bool write_use_curves(int32_t face, std::vector<int32_t>* made) {
  const std::vector<int32_t> edges = sons_with(face, kEdgeLink);
  const int32_t support = support_of(face);
  if (type_of(face) != kFace || support == 0) return false;
  const std::vector<Arcs> arcs = use_arcs(face);
  if (arcs.size() != edges.size()) return false;
  const std::vector<int32_t> before = recorded_curves(face, edges.size());
  std::vector<int32_t> ids(edges.size(), 0);
  bool any = false;
  for (std::size_t q = 0; q < edges.size(); ++q) {
    if (arcs[q].empty()) continue;
    const int32_t c = edge_curve(edges[q], support, arcs[q], made);
    if (c == 0) continue;
    ids[q] = id_of(c);
    any = true;
    give_own_curve(edges[q], c);
  }
  if (!any && before.empty()) return false;
  const bool ok = record_curves(face, ids);
  std::vector<int32_t> gone;
  for (int32_t id : before)
    if (std::find(ids.begin(), ids.end(), id) == ids.end()) gone.push_back(id);
  drop_unnamed_curves(gone);
  return ok;
}

void drop_unnamed_curves(const std::vector<int32_t>& ids) {
  for (int32_t id : ids)
    if (id != 0 && number_of_id(id) != 0) drop_unnamed(number_of_id(id));
}

void refresh_use_curves(int32_t face) {
  const std::vector<int32_t> edges = sons_with(face, kEdgeLink);
  const int32_t support = support_of(face);
  if (type_of(face) != kFace || support == 0) return;
  const std::vector<int32_t> have = recorded_curves(face, edges.size());
  bool sound = have.size() == edges.size();
  for (std::size_t q = 0; sound && q < edges.size(); ++q)
    sound = have[q] != 0 && sound_use_curve(have[q], edges[q], support);
  if (!sound) write_use_curves(face);
}

void permute_use_curves(int32_t face, const std::vector<std::size_t>& order) {
  const std::vector<int32_t> have = recorded_curves(face, order.size());
  if (have.size() != order.size()) return;
  std::vector<int32_t> ids(order.size(), 0);
  for (std::size_t q = 0; q < order.size(); ++q) ids[q] = have[order[q]];
  record_curves(face, ids);
}

void give_face_curves(int32_t volume) {
  const kov::cdb::Element* v = look_element(volume);
  if (v == nullptr || (v->type != kVolume && v->type != kSkin)) return;
  for (int32_t f : sons_with(volume, kFaceLink)) refresh_use_curves(f);
}

std::vector<int32_t> parameter_curves(int32_t face) {
  if (type_of(face) != kFace) return {};
  // The face's edge links, counted in place.
  std::size_t edges = 0;
  if (const kov::cdb::Element* e = look_element(face))
    for (const auto& l : e->sons) edges += l.code == kEdgeLink;
  return recorded_curves(face, edges);
}

std::vector<int32_t> face_part_curves(int32_t face) {
  FaceRecord rec;
  std::vector<int32_t> loop;
  if (!read_face(face, &rec, &loop)) return loop;
  const std::vector<int32_t> ids = recorded_curves(face, loop.size());
  const int32_t support = support_of(face);
  for (std::size_t p = 0; p < loop.size() && p < ids.size(); ++p)
    if (is_parameter_curve(ids[p], support)) loop[p] = number_of_id(ids[p]);
  return loop;
}

namespace {

// The point of the support at global parameters (U, V), with the partial
// derivatives there (central differences inside the patch, one-sided at
// its sides); false when the support does not answer.
bool support_point(int32_t support, int nu, int nv, double U, double V, P3* p, P3* pu, P3* pv) {
  const int32_t i = std::clamp(static_cast<int32_t>(std::floor(U)), 0, nu - 1) + 1;
  const int32_t j = std::clamp(static_cast<int32_t>(std::floor(V)), 0, nv - 1) + 1;
  const double u = std::clamp(U - (i - 1), 0.0, 1.0), v = std::clamp(V - (j - 1), 0.0, 1.0), h = 1e-5;
  const double u0 = std::max(0.0, u - h), u1 = std::min(1.0, u + h);
  const double v0 = std::max(0.0, v - h), v1 = std::min(1.0, v + h);
  const double at[10] = {u, v, u0, v, u1, v, u, v0, u, v1};
  const int32_t patch[2] = {i, j}, count = 5, kind = 1;
  double f[15];
  int32_t st = 0, s = support;
  if (ypreva(&s, patch, &count, at, &kind, f, &st) != 0 || st != 0) return false;
  for (int k = 0; k < 3; ++k) {
    (*p)[k] = f[k];
    (*pu)[k] = (f[6 + k] - f[3 + k]) / (u1 - u0);
    (*pv)[k] = (f[12 + k] - f[9 + k]) / (v1 - v0);
  }
  return true;
}

}  // namespace

namespace {

// The loops of a face in its support's global parameters, read from the
// curves of its uses (each walked its way, eight chords an arc); false when
// a use keeps none.
bool parameter_loops(int32_t face, const FaceRecord& rec, std::size_t edges, std::vector<std::vector<P2>>* loops) {
  const int32_t support = support_of(face);
  const std::vector<int32_t> ids = recorded_curves(face, edges);
  if (ids.size() != edges || static_cast<std::size_t>(rec.edges()) != edges) return false;
  std::size_t at = 0;
  for (int16_t n : rec.counts) {
    std::vector<P2> loop;
    for (int16_t q = 0; q < n; ++q, ++at) {
      Arcs arcs;
      if (!is_parameter_curve(ids[at], support) || !arcs_of(number_of_id(ids[at]), &arcs)) return false;
      std::vector<P2> pts;
      for (const FaceArc& a : arcs)
        for (int k = 0; k <= 8; ++k) {
          const double t = k / 8.0;
          double u = 0, v = 0, tk = 1;
          for (std::size_t c = 0; c < a.u.size(); ++c, tk *= t) u += a.u[c] * tk, v += a.v[c] * tk;
          pts.push_back({a.i - 1 + u, a.j - 1 + v});
        }
      if (rec.senses[at] < 0) std::reverse(pts.begin(), pts.end());
      loop.insert(loop.end(), pts.begin(), pts.end());
    }
    loops->push_back(std::move(loop));
  }
  return true;
}

}  // namespace

int outer_loop_turn(int32_t face) {
  FaceRecord rec;
  std::vector<int32_t> edges;
  std::vector<std::vector<P2>> loops;
  if (!read_face(face, &rec, &edges) || !parameter_loops(face, rec, edges.size(), &loops) || loops.empty()) return 0;
  double area = 0.0;
  const std::vector<P2>& l = loops[0];
  for (std::size_t i = 0, j = l.size() - 1; i < l.size(); j = i++) area += l[j][0] * l[i][1] - l[i][0] * l[j][1];
  return area > 1e-12 ? 1 : area < -1e-12 ? -1 : 0;
}

bool face_flux(int32_t face, const P3& o, double* flux) {
  *flux = 0.0;
  FaceRecord rec;
  std::vector<int32_t> edges;
  const int32_t support = support_of(face);
  int32_t word = 0, address = 0, nu = 0, nv = 0, s = support;
  std::vector<std::vector<P2>> loops;
  PlaneMap plane;
  const bool flat = plane.read(support);
  if (!read_face(face, &rec, &edges) ||
      (!flat && (type_of(support) != kSurfaceType || adrsur(&s, &word, &address, &nu, &nv) != 1 || nu < 1 || nv < 1)) ||
      !parameter_loops(face, rec, edges.size(), &loops))
    return false;
  double lo[2] = {HUGE_VAL, HUGE_VAL}, hi[2] = {-HUGE_VAL, -HUGE_VAL};
  for (const auto& loop : loops)
    for (const P2& x : loop)
      for (int d = 0; d < 2; ++d) lo[d] = std::min(lo[d], x[d]), hi[d] = std::max(hi[d], x[d]);
  if (!(hi[0] > lo[0]) || !(hi[1] > lo[1])) return false;
  // The flux of (p - o) through the cells of a grid over the loops' box
  // whose centres lie inside the loops (even-odd over all of them).
  constexpr int kCells = 48;
  const double du = (hi[0] - lo[0]) / kCells, dv = (hi[1] - lo[1]) / kCells;
  for (int a = 0; a < kCells; ++a)
    for (int b = 0; b < kCells; ++b) {
      const double U = lo[0] + (a + 0.5) * du, V = lo[1] + (b + 0.5) * dv;
      bool inside = false;
      for (const auto& loop : loops)
        for (std::size_t i = 0, j = loop.size() - 1; i < loop.size(); j = i++)
          if ((loop[i][1] > V) != (loop[j][1] > V) &&
              U < (loop[j][0] - loop[i][0]) * (V - loop[i][1]) / (loop[j][1] - loop[i][1]) + loop[i][0])
            inside = !inside;
      if (!inside) continue;
      P3 p, pu, pv;
      if (flat)
        p = plane.at(U, V), pu = plane.du, pv = plane.dv;
      else if (!support_point(support, nu, nv, U, V, &p, &pu, &pv))
        return false;
      *flux += dot(sub(p, o), cross(pu, pv)) * du * dv;
    }
  *flux *= rec.orientation;
  return true;
}

bool flux_vote(const std::vector<std::pair<int32_t, int>>& faces, const P3& o, double* vote) {
  *vote = 0.0;
  for (const auto& [f, turn] : faces) {
    double flux = 0.0;
    if (!face_flux(f, o, &flux)) return false;
    *vote += turn * flux;
  }
  return true;
}

int32_t plane_of_edge(int32_t edge) {
  const kov::cdb::Element* e = look_element(edge);
  if (e == nullptr) return 0;
  // The curves the edge's faces name for their uses of it do not count:
  // each face's own plane is found below.
  std::vector<int32_t> named;
  for (int32_t f : e->fathers)
    if (type_of(f) == kFace)
      for (int32_t id : parameter_curves(f))
        if (id != 0) named.push_back(number_of_id(id));
  int32_t plane = 0;
  for (int32_t c : sons_with(edge, 0)) {
    const int32_t s = support_of(c);
    if (type_of(c) != kFaceCurveType || s == 0 || type_of(s) != kPlaneType || s == plane) continue;
    if (std::find(named.begin(), named.end(), c) != named.end()) continue;
    if (plane != 0) return 0;
    plane = s;
  }
  if (plane != 0) return plane;
  // An edge without such a curve: the plane of the one planar face that
  // runs along it.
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
  Round k;
  if (!k.read(support) || !k.cone()) return 0;
  // The generator's V is that of its middle; both ends must lie on it and
  // on the surface.
  const P2 m = k.at(mul(0.5, add(a, b)));
  const double lo[2] = {0.0, 0.0}, hi[2] = {0.0, 0.0};
  Arcs arcs;
  piece_arcs(k, {k.at(a)[0], m[1]}, {k.at(b)[0], m[1]}, lo, hi, &arcs);
  to_support(k, &arcs);
  const int32_t curve = arcs_curve(support, arcs);
  if (curve == 0) return 0;
  // The curve drawn must meet the given ends.
  P3 p, q;
  int32_t st = 0, c = curve;
  if (!ends(curve, &p, &q) || norm(sub(p, a)) > 10 * tolerance() || norm(sub(q, b)) > 10 * tolerance()) {
    mbueff(&c, &st);
    return 0;
  }
  return curve;
}

}  // namespace kov::topo
