// The shell's offset geometry on exact cylinders and cones: where a point
// lies in the side's patches, the side's point and normal there, the
// natural boundaries, closure and boundary lengths of its patches, the
// move of a box by lengths, and the amounts by which an offset of the
// side must be extended to meet the offset of a plane across its axis or
// to reach a moved vertex. The offset of such a side keeps its end
// centres and angles and changes its radii, so a point's place along the
// axis and about it is the same on the side and on its offsets.
#include <algorithm>
#include <cmath>
#include <array>
#include <cstring>
#include <vector>

#include "kov/kovcurves.h"
#include "kov/legacy.h"
#include "kov/sharedwords.h"
#include "kovcdbentity.h"
#include "kovgeometry.h"
#include "kovlxsystem.h"
#include "kovmaths_tables.h"
#include "kovtopology.h"
#include "topo_internal.h"

namespace kov::topo {

namespace {

constexpr double kTurn = 6.283185307179586;

// An exact cylinder or cone in its patches: u = s * rows along the axis
// (s from 0 at the first end centre to 1 at the second), v = columns *
// (angle - a1) / (a2 - a1) about it.
struct Side {
  Revolved f;
  P3 axis{}, unit{}, x{}, y{};
  double length = 0.0;  // of the axis
  int rows = 0, columns = 0;
  bool read(int32_t surface) {
    if (!revolved_of(surface, &f)) return false;
    int32_t address = 0, words = 0;
    const int32_t patches = 2;
    if (adres1(&surface, &patches, &address, &words) != 0 || words < 1) return false;
    int16_t n[2] = {0, 0};
    std::memcpy(n, kov::shw::record(address), 4);
    rows = n[0], columns = n[1];
    axis = sub(f.c2, f.c1);
    length = norm(axis);
    const double lx = norm(f.x);
    if (rows < 1 || columns < 1 || !(length > 0.0) || !(lx > 0.0) || !(f.a2 > f.a1)) return false;
    unit = mul(1.0 / length, axis);
    x = mul(1.0 / lx, f.x);
    y = cross(unit, x);
    return true;
  }
  bool full() const { return std::fabs(f.a2 - f.a1 - kTurn) < 1e-9; }
  double s_of(const P3& p) const { return dot(sub(p, f.c1), unit) / length; }
  // The angle of a point about the axis in [a1, a1 + 2 pi).
  double angle_of(const P3& p) const {
    const P3 d = sub(p, f.c1);
    double a = std::atan2(dot(d, y), dot(d, x));
    while (a < f.a1 - 1e-12) a += kTurn;
    while (a >= f.a1 + kTurn - 1e-12) a -= kTurn;
    return std::max(a, f.a1);
  }
  double u_of(const P3& p) const { return s_of(p) * rows; }
  double v_of(const P3& p) const { return columns * (angle_of(p) - f.a1) / (f.a2 - f.a1); }
  // Lengths on the side (and on its offsets) of one unit of u, and of one
  // unit of v at u.
  double slant() const { return std::hypot(length, f.r2 - f.r1) / rows; }
  double round(double u) const {
    const double r = f.r1 + (f.r2 - f.r1) * u / rows;
    return std::fabs(r) * (f.a2 - f.a1) / columns;
  }
  P3 at(double s, double a) const {
    const double r = f.r1 + (f.r2 - f.r1) * s;
    return add(add(f.c1, mul(s * length, unit)), add(mul(r * std::cos(a), x), mul(r * std::sin(a), y)));
  }
};

// A box's four sides as global parameters (patch - 1 + fraction): min u,
// max u, min v, max v.
void sides_of(const void* box, double g[4]) {
  int16_t patches[4];
  double params[4];
  std::memcpy(patches, box, 8);
  std::memcpy(params, static_cast<const unsigned char*>(box) + 8, 32);
  for (int k = 0; k < 4; ++k) g[k] = patches[k] - 1 + params[k];
}

// The patch and fraction of a global parameter on n patches: a lower side
// at the end of a patch starts the next one, an upper side at the start
// of a patch ends the one before; beyond the patches the fraction runs
// past 0 or 1.
void patch_of(double g, int n, bool lower, int16_t* patch, double* param) {
  int k = static_cast<int>(std::floor(g)) + 1;
  if (!lower && std::fabs(g - (k - 1)) <= 1e-12 && k > 1) --k;
  k = std::max(1, std::min(n, k));
  *patch = static_cast<int16_t>(k);
  *param = g - (k - 1);
}

// A box of these four sides (global parameters: min u, max u, min v, max
// v) on rows x columns patches, each side a patch and a fraction.
void box_of_sides(const double g[4], int rows, int columns, void* box) {
  int16_t patches[4];
  double params[4];
  for (int b = 0; b < 4; ++b) patch_of(g[b], b < 2 ? rows : columns, b == 0 || b == 2, &patches[b], &params[b]);
  std::memcpy(box, patches, 8);
  std::memcpy(static_cast<unsigned char*>(box) + 8, params, 32);
}

// The amounts (min u, min v, max u, max v) that bring the sides of a box
// to a place (u, v) on the side: the length from each side to the place,
// positive beyond it. The v sides of a box round the whole turn are not
// extended (nothing asked: -(third tolerance word)).
void amounts_to(const Side& k, const void* box, double u, double v, double* amounts) {
  double g[4];
  sides_of(box, g);
  const double none = -kov::shw::tolerance(3);
  amounts[0] = (g[0] - u) * k.slant();
  amounts[2] = (u - g[1]) * k.slant();
  const bool round = k.full() && g[2] <= 1e-9 && g[3] >= k.columns - 1e-9;
  amounts[1] = round ? none : (g[2] - v) * k.round(u);
  amounts[3] = round ? none : (v - g[3]) * k.round(u);
}

// The faces of the model that use an edge element (the first two).
int faces_of_edge(int32_t edge, int32_t faces[2]) {
  int count = 0;
  const kov::cdb::Element* e = look_element(edge);
  if (e == nullptr) return 0;
  for (int32_t f : e->fathers) {
    if (type_of(f) != kFace || (count >= 1 && faces[0] == f)) continue;
    if (count < 2) faces[count] = f;
    ++count;
  }
  return count;
}

}  // namespace

bool revolved_place(int32_t support_id, int32_t point_id, int32_t patch[2], double uv[2]) {
  Side k;
  P3 p{};
  if (!k.read(number_of_id(support_id)) || !point_of(number_of_id(point_id), &p)) return false;
  int16_t pu = 0, pv = 0;
  patch_of(k.u_of(p), k.rows, true, &pu, &uv[0]);
  patch_of(k.v_of(p), k.columns, true, &pv, &uv[1]);
  patch[0] = pu, patch[1] = pv;
  return true;
}

bool revolved_values(int32_t support_id, int32_t point_id, int n, double* values) {
  Side k;
  P3 p{}, normal{};
  const int32_t surface = number_of_id(support_id);
  if (!k.read(surface) || !point_of(number_of_id(point_id), &p)) return false;
  // The point of the side at the same place along and about the axis.
  const P3 q = k.at(k.s_of(p), k.angle_of(p));
  // The side's own normal (towards the axis), the way its faces of
  // orientation +1 look and its offsets move.
  if (!outward_normal_at(surface, 1, q, &normal)) return false;
  for (int j = 0; j < n; ++j) values[j] = j < 3 ? q[static_cast<std::size_t>(j)] : normal[static_cast<std::size_t>(j % 3)];
  return true;
}

bool revolved_natural(const void* box, int32_t support_id, double tolerance, int32_t flags[4]) {
  Side k;
  if (!k.read(number_of_id(support_id))) return false;
  double g[4];
  sides_of(box, g);
  flags[0] = g[0] <= tolerance ? 1 : 0;
  flags[1] = g[2] <= tolerance ? 1 : 0;
  flags[2] = g[1] >= k.rows - tolerance ? 1 : 0;
  flags[3] = g[3] >= k.columns - tolerance ? 1 : 0;
  return true;
}

bool revolved_closure(int32_t surface, int32_t* closed) {
  Side k;
  if (!k.read(surface) && !k.read(number_of_id(surface))) return false;
  *closed = k.full() ? 2 : 0;
  return true;
}

bool revolved_boundary_lengths(int32_t surface, double lengths[4]) {
  Side k;
  if (!k.read(surface) && !k.read(number_of_id(surface))) return false;
  lengths[0] = std::fabs(k.f.r1) * (k.f.a2 - k.f.a1);
  lengths[1] = std::fabs(k.f.r2) * (k.f.a2 - k.f.a1);
  lengths[2] = lengths[3] = k.slant() * k.rows;
  return true;
}

bool revolved_move_box(int32_t support_id, const int32_t on[4], const double amounts[4], void* box) {
  Side k;
  if (!k.read(number_of_id(support_id))) return false;
  double g[4];
  sides_of(box, g);
  const double middle = 0.5 * (g[0] + g[1]);
  // Amounts by side (min u, min v, max u, max v) onto the box's order.
  const int side_of[4] = {0, 2, 1, 3};
  for (int s = 0; s < 4; ++s) {
    if (on[s] == 0 || !(amounts[s] > 0.0)) continue;
    const int b = side_of[s];
    const double per = b < 2 ? k.slant() : k.round(middle);
    if (!(per > 0.0)) return false;
    g[b] += (b == 0 || b == 2 ? -1.0 : 1.0) * amounts[s] / per;
  }
  box_of_sides(g, k.rows, k.columns, box);
  return true;
}

namespace {

// The arc count of a curve record in a surface's parameters (0: none).
int16_t parameter_arcs(const double* words, int32_t length);

// The curves of type 249 on surface `from` hung on surface `to` (the same
// side prolonged along its axis), their u moved to u' = (u + below) / span
// on one row of patches; false (nothing changed) when a curve lies on more
// than one row or its record cannot be read.
bool carry_curves(int32_t from, int32_t to, int rows, double below, double span) {
  if (rows != 1) return false;
  std::vector<int32_t> curves;
  for (const auto& [number, e] : kov::cdb::table())
    if (e.defined && e.type == 249 && e.support == from) curves.push_back(number);
  struct Arc {
    double* u;
    int16_t coefficients;
  };
  std::vector<std::vector<Arc>> arcs(curves.size());
  for (std::size_t c = 0; c < curves.size(); ++c) {
    int32_t n = curves[c], address = 0, length = 0;
    const int32_t two = 2;
    if (adres1(&n, &two, &address, &length) != 0 || parameter_arcs(kov::shw::record(address), length) == 0) return false;
    double* r = kov::shw::record(address);
    int16_t head[2];
    std::memcpy(head, r, sizeof head);
    int32_t at = kov::curves::kCurveFirstArc;
    for (int16_t a = 1; a <= head[0]; ++a) {
      int16_t h[2], patch[2];
      std::memcpy(h, r + at - 1, sizeof h);
      std::memcpy(patch, r + at, sizeof patch);
      if (patch[0] != 1) return false;
      arcs[c].push_back({r + at + 1, h[1]});
      at += h[0];
    }
  }
  for (std::size_t c = 0; c < curves.size(); ++c) {
    for (const Arc& a : arcs[c])
      for (int16_t q = 0; q < a.coefficients; ++q) a.u[q] = (a.u[q] + (q == 0 ? below : 0.0)) / span;
    kov::cdb::set_support(curves[c], to);
  }
  return true;
}

}  // namespace

bool revolved_extend(int32_t support_id, const int32_t on[4], const double amounts[4], const void* box, int32_t* extended,
                     void* moved) {
  Side k;
  if (!k.read(number_of_id(support_id))) return false;
  // Lengths along the slant at the ends of the axis (min u, max u); an
  // extension about the axis is asked only of a part of a turn, which is
  // not served here.
  double ends[2] = {0.0, 0.0};
  const int u_side[2] = {0, 2}, v_side[2] = {1, 3};
  for (int s = 0; s < 2; ++s) {
    if (on[u_side[s]] != 0 && amounts[u_side[s]] > 0.0) ends[s] = amounts[u_side[s]];
    if (on[v_side[s]] != 0 && amounts[v_side[s]] > 0.0 && !k.full()) return false;
  }
  const double slant = k.slant() * k.rows;
  if (!(slant > 0.0)) return false;
  const double below = ends[0] / slant, above = ends[1] / slant, span = 1.0 + below + above;
  // The side prolonged along its generators by those lengths: its end
  // centres and radii moved on, its angles kept.
  const P3 axis = sub(k.f.c2, k.f.c1);
  const P3 c1 = sub(k.f.c1, mul(below, axis)), c2 = add(k.f.c2, mul(above, axis));
  const double r1 = k.f.r1 - below * (k.f.r2 - k.f.r1), r2 = k.f.r2 + above * (k.f.r2 - k.f.r1);
  if (r1 < 0.0 || r2 < 0.0) return false;
  const double placement[12] = {1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0}, centres[6] = {c1[0], c1[1], c1[2], c2[0], c2[1], c2[2]},
               reference[3] = {k.x[0], k.x[1], k.x[2]}, radii[2] = {r1, r2}, angles[2] = {k.f.a1, k.f.a2};
  const int32_t fixed = 1;
  int32_t surface = 0, st = 0;
  if (prscon(placement, &fixed, centres, reference, radii, angles, &surface, &st) != 0 || surface == 0) return false;
  Side n;
  if (!n.read(surface) || n.rows != k.rows) {
    mbueff(&surface, &st);
    return false;
  }
  // The curves drawn in the side's parameters (the work curves carried
  // onto it) go onto the prolonged side where they stood: u becomes
  // (u + below) / span on its one row of patches.
  if (!carry_curves(number_of_id(support_id), surface, k.rows, below, span)) {
    mbueff(&surface, &st);
    return false;
  }
  // The box on the prolonged side: its u sides where they stood along the
  // axis, a side that was extended at the new end; its v sides kept.
  double g[4];
  sides_of(box, g);
  for (int b = 0; b < 2; ++b) g[b] = n.rows * (g[b] / k.rows + below) / span;
  if (ends[0] > 0.0) g[0] = 0.0;
  if (ends[1] > 0.0) g[1] = n.rows;
  box_of_sides(g, n.rows, n.columns, moved);
  *extended = id_of(surface);
  return true;
}

bool revolved_reach(int32_t support_id, const void* box, const double* point, const double* offset, double* amounts) {
  Side k;
  if (!k.read(number_of_id(support_id))) return false;
  // The moved vertex: the point and its move within the offset; its place
  // along and about the axis is that on the offset.
  const P3 q{point[0] + offset[0], point[1] + offset[1], point[2] + offset[2]};
  amounts_to(k, box, k.u_of(q), k.v_of(q), amounts);
  return true;
}

bool revolved_across(int32_t edge_id, double own, double other, const void* box, double* amounts) {
  const int32_t edge = number_of_id(edge_id);
  int32_t faces[2] = {};
  if (faces_of_edge(edge, faces) != 2) return false;
  int32_t side = support_of(faces[0]), plane = support_of(faces[1]);
  if (type_of(side) == 4) std::swap(side, plane);
  Side k;
  P3 n{}, mid{};
  double c = 0.0;
  std::vector<P3> points;
  if (!k.read(side) || !plane_equation(plane, &n, &c) || !samples(edge, &points) || points.empty()) return false;
  // The plane must cross the axis square.
  if (norm(cross(n, k.unit)) > 1e-9) return false;
  mid = points[points.size() / 2];
  // The offset plane n . x = c + other meets the offset side at one place
  // along the axis, whatever the side's own offset (which changes only its
  // radii); the side's box is brought to it at the box side nearer the
  // edge, the other sides asking nothing.
  const double s = (c + other - dot(n, k.f.c1)) / (dot(n, k.unit) * k.length);
  (void)own;
  double all[4];
  amounts_to(k, box, s * k.rows, k.v_of(mid), all);
  double g[4];
  sides_of(box, g);
  const double u = k.u_of(mid), none = -kov::shw::tolerance(3);
  const bool lower = std::fabs(u - g[0]) <= std::fabs(u - g[1]);
  for (int j = 0; j < 4; ++j) amounts[j] = none;
  amounts[lower ? 0 : 2] = all[lower ? 0 : 2];
  return true;
}

}  // namespace kov::topo

namespace kov::topo {

namespace {

// A curve record in a surface's parameters whose arcs carry their patch
// pairs (an arc two words longer than its coefficients): its arc count,
// 0 when it is not one.
int16_t parameter_arcs(const double* words, int32_t length) {
  if (length < 1) return 0;
  int16_t head[2] = {0, 0};
  std::memcpy(head, words, sizeof head);
  if (head[0] < 1 || head[1] == kov::curves::kSpaceCurve) return 0;
  int32_t at = kov::curves::kCurveFirstArc;
  for (int16_t a = 1; a <= head[0]; ++a) {
    if (at < 1 || at > length) return 0;
    int16_t arc[2] = {0, 0};
    std::memcpy(arc, words + at - 1, sizeof arc);
    if (arc[1] < 1 || arc[0] != 2 + 2 * arc[1]) return 0;
    at += arc[0];
  }
  return at - 1 <= length ? head[0] : 0;
}

}  // namespace

bool parameter_curve_table(const int32_t* table) {
  if (table[4] != 3 || table[3] < 1) return false;
  return parameter_arcs(data + table[1], table[3]) > 0;
}

bool revolved_curve_words(int32_t curve_id, int32_t words[2], double ends[2]) {
  const int32_t n = number_of_id(curve_id), s = n != 0 ? support_of(n) : 0;
  Side k;
  if (s == 0 || !k.read(s)) return false;
  int32_t address = 0, length = 0, range = 0, rlength = 0;
  const int32_t two = 2, three = 3;
  if (adres1(&n, &two, &address, &length) != 0 || adres1(&n, &three, &range, &rlength) != 0 || rlength < 3) return false;
  if (parameter_arcs(kov::shw::record(address), length) == 0) return false;
  const auto r = kov::load<kov::curves::ArcRange>(kov::shw::record(range), 0);
  words[0] = address;
  words[1] = id_of(s);
  ends[0] = r.a - 1 + r.t0;
  ends[1] = r.b - 1 + r.t1;
  return true;
}

bool revolved_work_curve(int32_t* table, int32_t surface_id, int32_t* curve) {
  const int32_t surface = number_of_id(surface_id);
  Side k;
  if (!k.read(surface) || !parameter_curve_table(table)) return false;
  const double* words = data + table[1];
  const int32_t length = table[3];
  const int16_t arcs = parameter_arcs(words, length);
  // A curve element in the surface's parameters over all its arcs.
  const int32_t type = 249, subtype = 0, zero = 0, none = 0, main = 2, limits = 3, three = 3;
  int32_t e = 0, st = 0, address = 0;
  if (defele(&zero, &type, &subtype, &zero, nullptr, nullptr, &zero, &zero, &none, &zero, nullptr, &e, &st) != 0 || e == 0)
    return false;
  const kov::curves::ArcRange whole{1, arcs, 0, 0.0, 1.0};
  double range[3];
  std::memcpy(range, &whole, sizeof range);
  if (ajodes(&e, &main, &length, words, &zero, &address, &st) != 0 ||
      ajodes(&e, &limits, &three, range, &zero, &address, &st) != 0 || !kov::cdb::set_support(e, surface)) {
    mbueff(&e, &st);
    return false;
  }
  *curve = id_of(e);
  if (table[0] != 0) detes(&table[0]);
  table[0] = table[1] = table[2] = table[3] = 0;
  return true;
}

}  // namespace kov::topo

namespace kov::topo {

namespace {

namespace blk = kov::topo::block;

template <typename T = int32_t>
T word(int32_t kind, int32_t k, int32_t at) {
  return kov::load<T>(record_bytes(kind, k), static_cast<std::size_t>(at));
}

// The surface of a journal face record (face byte 28, else the support
// record of its first edge), an element number; 0 when none.
int32_t surface_of_face(int32_t f) {
  if (f < 1 || f > table_count(blk::kFace)) return 0;
  if (const int32_t s = number_of_id(word(blk::kFace, f, face_at::kSurface)); s != 0) return s;
  const int32_t l = word(blk::kFace, f, face_at::kLoop);
  if (l < 1 || l > table_count(blk::kLoop)) return 0;
  const int32_t e = word(blk::kLoop, l, loop_at::kEdge);
  if (e < 1 || e > table_count(blk::kEdge)) return 0;
  const int32_t r = word(blk::kEdge, e, edge_at::kSupport);
  if (r < 1 || r > table_count(blk::kSupport)) return 0;
  return number_of_id(word(blk::kSupport, r, support_at::kId));
}

// Where a plane across the axis of an exact cylinder or cone meets it: the
// circle's centre and radius.
bool meeting_circle(int32_t plane, const Side& k, P3* centre, double* radius) {
  P3 n{};
  double c = 0.0;
  if (!plane_equation(plane, &n, &c) || norm(cross(n, k.unit)) > 1e-9) return false;
  const double s = (c - dot(n, k.f.c1)) / (dot(n, k.unit) * k.length);
  *centre = add(k.f.c1, mul(s * k.length, k.unit));
  *radius = k.f.r1 + (k.f.r2 - k.f.r1) * s;
  return *radius > tolerance();
}

// The ends of the former curve element of a vertex record's edge.
bool former_ends(int32_t w, P3 ends[2]) {
  const int32_t e = word(blk::kVertex, w, vertex_at::kEdge);
  if (e < 1 || e > table_count(blk::kEdge)) return false;
  int32_t id = word(blk::kEdge, e, edge_at::kOldId);
  if (id == 0) id = word(blk::kEdge, e, edge_at::kId);
  int32_t s = 0, t = 0;
  return ends_of(number_of_id(id), &s, &t) && point_of(s, &ends[0]) && point_of(t, &ends[1]);
}

// The point a vertex ring stood for before its points were cleared: the
// end that the former curves of the ring's edges all share. Where they
// share both (the two halves of a circle meet at both their ends), the
// one away from the point already given to the other end of a ring
// record's edge: about the side's axis the two ends lie half a turn apart.
bool former_point(const std::vector<int32_t>& ring, const Side& k, P3* p) {
  std::vector<std::array<P3, 2>> all;
  for (int32_t w : ring) {
    P3 ends[2];
    if (former_ends(w, ends)) all.push_back({ends[0], ends[1]});
  }
  if (all.empty()) return false;
  std::vector<P3> shared;
  for (const P3& q : all[0]) {
    bool everywhere = true;
    for (const auto& other : all)
      everywhere = everywhere && (norm(sub(other[0], q)) <= 10 * tolerance() || norm(sub(other[1], q)) <= 10 * tolerance());
    if (everywhere) shared.push_back(q);
  }
  if (shared.size() == 2 && norm(sub(shared[0], shared[1])) > 10 * tolerance()) {
    auto radial = [&](const P3& q) {
      const P3 d = sub(q, k.f.c1), r = sub(d, mul(dot(d, k.unit), k.unit));
      const double l = norm(r);
      return l > 0.0 ? mul(1.0 / l, r) : r;
    };
    for (int32_t w : ring) {
      const int32_t e = word(blk::kVertex, w, vertex_at::kEdge);
      if (e < 1 || e > table_count(blk::kEdge)) continue;
      const int32_t other = word(blk::kEdge, e, edge_at::kStart) == w ? word(blk::kEdge, e, edge_at::kEnd)
                                                                       : word(blk::kEdge, e, edge_at::kStart);
      P3 given{};
      if (other < 1 || other > table_count(blk::kVertex) ||
          !point_of(number_of_id(word(blk::kVertex, other, vertex_at::kPoint)), &given))
        continue;
      const P3 g = radial(given);
      *p = dot(radial(shared[0]), g) < dot(radial(shared[1]), g) ? shared[0] : shared[1];
      return true;
    }
  }
  if (shared.empty()) return false;
  *p = shared[0];
  return true;
}

}  // namespace

bool revolved_vertex(const std::vector<int32_t>& ring, P3* p) {
  int32_t plane = 0, side = 0;
  for (int32_t w : ring) {
    const int32_t e = word(blk::kVertex, w, vertex_at::kEdge);
    if (e < 1 || e > table_count(blk::kEdge)) continue;
    const int32_t s = surface_of_face(word(blk::kEdge, e, edge_at::kFace));
    Side k;
    if (type_of(s) == 4 && plane == 0) plane = s;
    else if (side == 0 && k.read(s)) side = s;
  }
  Side k;
  P3 centre{}, old{};
  double radius = 0.0;
  if (plane == 0 || side == 0 || !k.read(side) || !meeting_circle(plane, k, &centre, &radius)) return false;
  if (!former_point(ring, k, &old)) return false;
  // Offsets keep a point's angle about the axis.
  const P3 off = sub(old, centre), radial = sub(off, mul(dot(off, k.unit), k.unit));
  if (norm(radial) <= tolerance()) return false;
  *p = add(centre, mul(radius / norm(radial), radial));
  return true;
}

int32_t revolved_edge_curve(int32_t e, const P3& a, const P3& b, int16_t* sense) {
  *sense = 1;
  const int32_t partner = word(blk::kEdge, e, edge_at::kPartner);
  if (partner < 1 || partner > table_count(blk::kEdge)) return 0;
  int32_t s1 = surface_of_face(word(blk::kEdge, e, edge_at::kFace)), s2 = surface_of_face(word(blk::kEdge, partner, edge_at::kFace));
  Side k;
  const int32_t zero = 0;
  int32_t made = 0, st = 0;
  if (s1 == s2 && k.read(s1)) {
    // A line along the side between the points (a seam).
    const P3 d = sub(b, a);
    const double l = norm(d);
    if (l <= tolerance()) return 0;
    const double frame[6] = {d[0] / l, d[1] / l, d[2] / l, a[0], a[1], a[2]}, limits[3] = {0.0, l, 0.0};
    if (defln(&zero, frame, limits, &zero, &made, &st) != 0 || made == 0) return 0;
    kov::cdb::set_support(made, s1);
    return made;
  }
  if (type_of(s1) != 4) std::swap(s1, s2);
  P3 centre{};
  double radius = 0.0;
  if (type_of(s1) != 4 || !k.read(s2) || !meeting_circle(s1, k, &centre, &radius)) return 0;
  int32_t w = 0, address = 0;
  if (adrpln(&s1, &w, &address) != 1) return 0;
  const double* fr = kov::shw::record(address);
  const P3 o{fr[0], fr[3], fr[6]}, e1{fr[1], fr[4], fr[7]}, e2{fr[2], fr[5], fr[8]};
  const P3 normal = cross(e1, e2);
  auto angle = [&](const P3& q) { return std::atan2(dot(sub(q, centre), e2), dot(sub(q, centre), e1)); };
  // The record's curve runs from its start to its end vertex turning about
  // the plane's normal the way its former curve turned.
  std::vector<P3> pts;
  int32_t id = word(blk::kEdge, e, edge_at::kOldId);
  if (id == 0) id = word(blk::kEdge, e, edge_at::kId);
  if (!samples(number_of_id(id), &pts) || pts.size() < 3) return 0;
  const std::size_t m = pts.size() / 2;
  const P3 t = sub(pts[m + 1], pts[m - 1]);
  const P3 centre_old = add(k.f.c1, mul(k.s_of(pts[m]) * k.length, k.unit));
  const bool positive = dot(cross(sub(pts[m], centre_old), t), normal) > 0.0;
  // From a to b, counter-clockwise about the normal or clockwise (a whole
  // turn when they are one point, the way the former curve turned). Between
  // two points the arc is the one about the former curve's middle: the
  // record may run against its former curve, and the two ways round from
  // a to b (the two halves of a circle) turn opposite ways.
  const double t1 = angle(a);
  double t2 = angle(b);
  while (t2 <= t1 + 1e-12) t2 += kTurn;
  if (norm(sub(a, b)) <= tolerance()) {
    t2 = t1 + (positive ? kTurn : -kTurn);
  } else {
    const double middle = angle(pts[m]);
    auto off = [&](double x) {
      const double d = std::remainder(x - middle, kTurn);
      return std::fabs(d);
    };
    if (off(0.5 * (t1 + t2 - kTurn)) < off(0.5 * (t1 + t2))) t2 -= kTurn;
  }
  const double x0 = dot(sub(centre, o), e1) / dot(e1, e1), y0 = dot(sub(centre, o), e2) / dot(e2, e2);
  const double record[7] = {0.0, x0, y0, radius, 0.0, t1, t2};
  if (defcan(&zero, record, &s1, &zero, &made, &st) != 0 || made == 0) return 0;
  kov::cdb::set_support(made, s2);
  return made;
}

bool on_revolved_face(int32_t f) {
  Side k;
  return k.read(surface_of_face(f));
}

}  // namespace kov::topo

namespace kov::topo {

bool revolved_lengthen(int32_t curve_id, int32_t* lengthened) {
  *lengthened = 0;
  if (revolved_curve_spans_axis(curve_id)) return *lengthened = curve_id, true;
  const int32_t n = number_of_id(curve_id), s = n != 0 ? support_of(n) : 0;
  Side k;
  if (s == 0 || !k.read(s)) return false;
  // Its two ends and its middle in the side's global parameters: a curve
  // along u at one v.
  std::vector<P3> pts;
  if (!samples(n, &pts) || pts.size() < 3) return false;
  const P3 &a = pts.front(), &b = pts.back(), &m = pts[pts.size() / 2];
  const double va = k.v_of(a);
  for (const P3& q : {b, m})
    if (std::fabs(std::remainder(k.v_of(q) - va, k.columns)) > 1e-9) return false;
  const bool up = k.s_of(b) > k.s_of(a);
  const double angle = k.f.a1 + (k.f.a2 - k.f.a1) * va / k.columns;
  const int32_t c = generator_curve(s, k.at(up ? 0.0 : 1.0, angle), k.at(up ? 1.0 : 0.0, angle));
  if (c == 0) return false;
  *lengthened = id_of(c);
  return true;
}

bool revolved_curve_spans_axis(int32_t curve_id) {
  int32_t words[2] = {};
  double ends[2] = {};
  if (!revolved_curve_words(curve_id, words, ends)) return false;
  Side k;
  if (!k.read(number_of_id(words[1]))) return false;
  const double* rec = kov::shw::record(words[0]);
  const int32_t n = number_of_id(curve_id), three = 3;
  int32_t range = 0, rlength = 0;
  if (adres1(&n, &three, &range, &rlength) != 0 || rlength < 3) return false;
  const auto r = kov::load<kov::curves::ArcRange>(kov::shw::record(range), 0);
  // u at the start of the first arc of the range and at the end of its
  // last one (the patch row less one, plus the arc's u there).
  auto u_at = [&](int16_t arc, double t) {
    int32_t at = kov::curves::kCurveFirstArc;
    for (int16_t a = 1; a < arc; ++a) {
      int16_t h[2];
      std::memcpy(h, rec + at - 1, sizeof h);
      at += h[0];
    }
    int16_t h[2], patch[2];
    std::memcpy(h, rec + at - 1, sizeof h);
    std::memcpy(patch, rec + at, sizeof patch);
    double u = 0.0;
    for (int q = h[1]; q-- > 0;) u = u * t + rec[at + 1 + q];
    return patch[0] - 1 + u;
  };
  for (double u : {u_at(r.a, r.t0), u_at(r.b, r.t1)})
    if (std::fabs(u) > 1e-9 && std::fabs(u - k.rows) > 1e-9) return false;
  return true;
}

}  // namespace kov::topo
