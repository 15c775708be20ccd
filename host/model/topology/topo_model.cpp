// Topological elements in the model database: vertices shared by the edges
// that end at one point, edges on curves, face records, loops and senses.
#include <algorithm>
#include <cmath>

#include "kov/kovcurves.h"
#include "kov/lxsyscomd.h"
#include "kov/sharedwords.h"
#include "kovcdbentity.h"
#include "kovgeometry.h"
#include "topo_internal.h"

namespace kov::topo {

using kov::cdb::Element;

// An element that is present but not yet defined counts as absent, so callers have a single null
// test to make. This form gives write access, look_element reads only.
Element* element(int32_t n) {
  Element* e = kov::cdb::find(n);
  return e && e->defined ? e : nullptr;
}

const Element* look_element(int32_t n) {
  const Element* e = kov::cdb::look(n);
  return e && e->defined ? e : nullptr;
}

// Type 232 is replaced by its subtype, so callers compare one number whatever form the element
// has. An absent element gives 0.
int32_t type_of(int32_t n) {
  const Element* e = look_element(n);
  if (!e) return 0;
  return e->type == 232 ? e->subtype : e->type;
}

bool is_edge(int32_t n) {
  const int32_t t = type_of(n);
  return t == kLineEdge || t == kCurveEdge;
}

// The sons keep the order of their links, and a son linked twice is listed twice. read_face relies
// on the order to match edges with their senses.
void sons_with(int32_t n, int32_t code, std::vector<int32_t>* out) {
  out->clear();
  const Element* e = look_element(n);
  if (!e) return;
  // Counted first, so that the list is taken once at its size.
  std::size_t count = 0;
  for (const auto& l : e->sons) count += l.code == code;
  out->reserve(count);
  for (const auto& l : e->sons)
    if (l.code == code) out->push_back(l.son);
}

std::vector<int32_t> sons_with(int32_t n, int32_t code) {
  std::vector<int32_t> out;
  sons_with(n, code, &out);
  return out;
}

// Links beyond the second are counted but not stored, so an edge with three vertex links ends with
// n = 3 and is refused. On failure start and end keep their old values.
bool ends_of(int32_t edge, int32_t* start, int32_t* end) {
  if (!is_edge(edge)) return false;
  // Exactly two vertex links, read in place.
  int32_t v[2] = {0, 0}, n = 0;
  if (const Element* e = look_element(edge))
    for (const auto& l : e->sons)
      if (l.code == kVertexLink && n++ < 2) v[n - 1] = l.son;
  if (n != 2) return false;
  *start = v[0];
  *end = v[1];
  return true;
}

bool point_of(int32_t vertex, P3* p) {
  if (type_of(vertex) != kVertex) return false;
  int32_t kind = 2, address = 0, length = 0;
  if (adres1(&vertex, &kind, &address, &length) != 0 || length < 3) return false;
  const double* w = kov::shw::record(address);
  *p = {w[0], w[1], w[2]};
  return true;
}

double tolerance() {
  const double t = kov::shw::tolerance(2);
  return t > 0.0 ? t : 1e-7;
}

double norm(const P3& a) { return std::sqrt(dot(a, a)); }

int32_t id_of(int32_t n) {
  const Element* e = look_element(n);
  return e ? e->identifier : 0;
}

// The reverse of id_of, with a second look at the table so that a number whose element is not
// defined comes back as 0.
int32_t number_of_id(int32_t id) {
  const int32_t n = kov::cdb::number_of(id);
  return look_element(n) ? n : 0;
}

int32_t support_of(int32_t n) {
  const Element* e = look_element(n);
  return e && look_element(e->support) ? e->support : 0;
}

// Every son is linked under the same code, in the order given. A return of 0 means the element was
// not made.
int32_t new_element(int32_t type, int32_t subtype, const std::vector<int32_t>& sons, int32_t code) {
  const int32_t zero = 0, n = static_cast<int32_t>(sons.size());
  std::vector<int32_t> codes(sons.size(), code);
  int32_t e = 0, status = 0;
  if (defele(&zero, &type, &subtype, &n, codes.data(), sons.data(), &zero, &zero, &zero, &zero, nullptr, &e,
             &status) != 0)
    return 0;
  return e;
}

namespace {

// A vertex already at p (an end of some edge), else 0.
int32_t vertex_at(const P3& p) {
  // Walks the whole table and takes the first vertex within the tolerance, not the nearest. Only
  // vertices already linked to an edge are seen, so one just made by defpt is not found until its
  // edge is linked.
  const double tol = tolerance();
  for (const auto& [n, e] : kov::cdb::table()) {
    if (!e.defined || (e.type != kLineEdge && e.type != kCurveEdge)) continue;
    for (const auto& l : e.sons) {
      P3 q;
      if (l.code == kVertexLink && point_of(l.son, &q) && norm(sub(p, q)) <= tol) return l.son;
    }
  }
  return 0;
}

int32_t make_vertex(const P3& p) {
  if (int32_t v = vertex_at(p)) return v;
  const int32_t ws = 0;
  int32_t v = 0, status = 0;
  if (defpt(&ws, p.data(), &v, &status) != 0) return 0;
  return v;
}

}  // namespace

int32_t vertex_element(const P3& p) { return make_vertex(p); }

// Can be called again on a finished edge: two vertex links give true at once. One link, or more
// than two, is refused rather than completed.
bool make_edge(int32_t curve) {
  if (!is_edge(curve)) return false;
  int32_t s = 0, e = 0;
  if (ends_of(curve, &s, &e)) return true;
  if (!sons_with(curve, kVertexLink).empty()) return false;
  double ends[6];
  int32_t status = 0;
  if (tmnext(&curve, ends, &status) != 0) return false;
  const P3 a{ends[0], ends[1], ends[2]}, b{ends[3], ends[4], ends[5]};
  s = make_vertex(a);
  // A closed curve takes the same vertex for both ends. The comparison is made here because
  // vertex_at cannot yet see a newly made s, and make_vertex(b) would then create a second vertex
  // at the same place.
  e = norm(sub(a, b)) <= tolerance() ? s : make_vertex(b);
  if (s == 0 || e == 0) return false;
  // Both links are added even when s equals e, since ends_of asks for exactly two.
  const int32_t list[2] = {s, e}, two = 2, code = kVertexLink;
  int32_t first = 0, count = 0;
  if (ajopar(&curve, &two, &code, list, &first, &count, &status) != 0) return false;
  link_edge_use(curve);
  return true;
}

void link_edge_use(int32_t edge) {
  const int32_t geometry_chain = 122, use_chain = 124, zero = 0;
  int32_t geometry = 0, head = 0, status = 0;
  // A zero return is taken to mean that the edge already has its use chain, which keeps a repeated
  // call from linking it twice.
  if (recbig(&use_chain, &edge, &head, &status) == 0) return;
  // An edge with no geometry on the chain, or one that is its own geometry, is left unlinked. The
  // caller is not told, so make_edge succeeds either way.
  if (lecchn(&geometry_chain, &edge, &zero, &geometry) != 0 || geometry == 0 || geometry == edge) return;
  ajochn(&use_chain, &edge, &geometry);
}

// Works in two stages: the form of the curve decides a list of (arc, parameter) pairs, then ypreva
// turns them into points in that order, from the curve's start to its end. A true return may still
// come with no points, when the arc range is empty.
bool samples(int32_t curve, std::vector<P3>* points) {
  points->clear();
  int32_t geometry = 0, frame = 0, limits = 0, length = 0, kind = 0, record = 0;
  int32_t status = 0, one = 1;
  std::vector<std::pair<int32_t, double>> at;  // (arc, parameter)
  if (adrlne(&curve, &geometry, &frame, &limits, &length) == 1) {
    const double* l = kov::shw::record(limits);
    at = {{1, l[0]}, {1, l[1]}};
  } else if (adrcan(&curve, &kind, &frame, &record, &length) == 1) {
    const double* r = kov::shw::record(record);
    // Seventeen points at equal steps, both ends included: a range from 0 to 8 is sampled every
    // 0.5.
    for (int k = 0; k <= 16; ++k) at.push_back({1, r[5] + (r[6] - r[5]) * k / 16.0});
  } else if (int32_t third = 0, fourth = 0, range = 0;
             adrcrb(&curve, &length, &record, &range, &third, &fourth) == 1) {
    const unsigned char* rr = reinterpret_cast<const unsigned char*>(kov::shw::record(range));
    const auto ar = kov::load<kov::curves::ArcRange>(rr, 0);
    for (int a = ar.a; a <= ar.b; ++a) {
      // Only the first and last arcs are cut short. A range from arc 2 at 0.25 to arc 4 at 0.5
      // samples arc 2 over 0.25 to 1, arc 3 over 0 to 1 and arc 4 over 0 to 0.5, 15 pairs in all.
      // The joints appear twice, which adds nothing to the sum in loop_normal.
      const double t0 = a == ar.a ? ar.t0 : 0.0, t1 = a == ar.b ? ar.t1 : 1.0;
      for (int k = 0; k <= 4; ++k) at.push_back({a, t0 + (t1 - t0) * k / 4.0});
    }
  } else if (int32_t address = 0, words = 0, three = 3;
             type_of(curve) == 249 && adres1(&curve, &three, &address, &words) == 0 && words >= 3) {
    // A curve in the parameters of its support, over its arc range.
    const auto ar = kov::load<kov::curves::ArcRange>(kov::shw::record(address), 0);
    for (int a = ar.a; a <= ar.b; ++a) {
      const double t0 = a == ar.a ? ar.t0 : 0.0, t1 = a == ar.b ? ar.t1 : 1.0;
      for (int k = 0; k <= 4; ++k) at.push_back({a, t0 + (t1 - t0) * k / 4.0});
    }
  } else {
    return false;
  }
  // The parameters of each arc in one evaluation.
  static std::vector<double> ts, xyz;
  // The two buffers are static to keep their room between calls, so this function must not run on
  // two threads at once.
  for (std::size_t k = 0; k < at.size();) {
    std::size_t end = k + 1;
    while (end < at.size() && at[end].first == at[k].first) ++end;
    const int32_t arc = at[k].first, n = static_cast<int32_t>(end - k);
    ts.resize(n), xyz.resize(3 * static_cast<std::size_t>(n));
    for (int32_t q = 0; q < n; ++q) ts[q] = at[k + q].second;
    // A failure here leaves the points of the earlier arcs in the list; callers must go by the
    // return value.
    if (ypreva(&curve, &arc, &n, ts.data(), &one, xyz.data(), &status) != 0) return false;
    for (int32_t q = 0; q < n; ++q) points->push_back({xyz[3 * q], xyz[3 * q + 1], xyz[3 * q + 2]});
    k = end;
  }
  return true;
}

// The record is a run of 16-bit values: the number of loops l, l edge counts, the orientation, l
// flags, one sense per edge and the completion, 2l + 3 + e values for e edges. unpack reads the
// same order, so the two must change together.
std::vector<double> FaceRecord::pack() const {
  std::vector<int16_t> h;
  h.push_back(static_cast<int16_t>(counts.size()));
  h.insert(h.end(), counts.begin(), counts.end());
  h.push_back(orientation);
  h.insert(h.end(), flags.begin(), flags.end());
  h.insert(h.end(), senses.begin(), senses.end());
  h.push_back(completion);
  // Rounded up to whole words: one loop of four edges gives 9 values, hence 3 words, the last
  // three 16-bit places staying zero.
  std::vector<double> w((h.size() + 3) / 4, 0.0);
  for (std::size_t i = 0; i < h.size(); ++i) kov::store<int16_t>(w.data(), 2 * i, h[i]);
  return w;
}

bool FaceRecord::unpack(const double* words, int32_t length) {
  const std::size_t halves = 4u * static_cast<std::size_t>(std::max(length, 0));
  auto at = [&](std::size_t i) { return kov::load<int16_t>(words, 2 * i); };
  if (halves < 1) return false;
  const int l = at(0);
  // First bound, with the edges not yet known: it ensures that the l counts can be read inside the
  // record.
  if (l < 0 || static_cast<std::size_t>(2 * l + 3) > halves) return false;
  counts.clear();
  flags.clear();
  senses.clear();
  std::size_t i = 1;
  int e = 0;
  counts.reserve(static_cast<std::size_t>(l));
  flags.reserve(static_cast<std::size_t>(l));
  for (int k = 0; k < l; ++k) {
    counts.push_back(at(i++));
    if (counts.back() < 0) return false;
    e += counts.back();
  }
  // Second bound, now that e is summed, before the flags and senses are read. A refusal at this
  // point leaves the counts already replaced, so the record must not be used after false.
  if (static_cast<std::size_t>(2 * l + 3 + e) > halves) return false;
  orientation = at(i++);
  for (int k = 0; k < l; ++k) flags.push_back(at(i++));
  senses.reserve(static_cast<std::size_t>(e));
  for (int k = 0; k < e; ++k) senses.push_back(at(i++));
  completion = at(i);
  return true;
}

bool read_face(int32_t face, FaceRecord* rec, std::vector<int32_t>* edges) {
  if (type_of(face) != kFace) return false;
  int32_t kind = kFaceRecord, address = 0, length = 0;
  if (adres1(&face, &kind, &address, &length) != 0) return false;
  if (!rec->unpack(kov::shw::record(address), length)) return false;
  sons_with(face, kEdgeLink, edges);
  // Senses and edges are matched by position, so a face whose edge links differ in number from its
  // senses is refused.
  return static_cast<int>(edges->size()) == rec->edges();
}

// Only the record is replaced. The face's edge links must be brought into step by the caller, or
// read_face will refuse the face.
bool write_face(int32_t face, const FaceRecord& rec) {
  const std::vector<double> w = rec.pack();
  const int32_t kind = kFaceRecord, length = static_cast<int32_t>(w.size()), flag = 0;
  int32_t address = 0, status = 0;
  return moddes(&face, &kind, &length, w.data(), &flag, &address, &status) == 0;
}

// A sense of 1 walks an edge from start to end, -1 from end to start. The edges must already be in
// walking order; only their directions are found here.
bool chain_senses(const std::vector<int32_t>& loop, std::vector<int16_t>* senses) {
  const std::size_t n = loop.size();
  senses->assign(n, 1);
  if (n == 0) return false;
  std::vector<std::array<int32_t, 2>> ends(n);
  for (std::size_t i = 0; i < n; ++i)
    if (!ends_of(loop[i], &ends[i][0], &ends[i][1])) return false;
  auto tail = [&](std::size_t i) { return (*senses)[i] > 0 ? ends[i][1] : ends[i][0]; };
  auto head = [&](std::size_t i) { return (*senses)[i] > 0 ? ends[i][0] : ends[i][1]; };
  if (n > 1) {
    const std::array<int32_t, 2>& next = ends[1];
    // The first edge has no predecessor, so the second decides its sense. With edges (5,7), (5,9),
    // (9,7), vertex 7 is not on the second edge, so the first is reversed; the others follow with
    // 1 and 1 and end at 7, where the walk began.
    if (ends[0][1] != next[0] && ends[0][1] != next[1]) (*senses)[0] = -1;
  }
  for (std::size_t i = 1; i < n; ++i) {
    if (ends[i][0] == tail(i - 1))
      (*senses)[i] = 1;
    else if (ends[i][1] == tail(i - 1))
      (*senses)[i] = -1;
    else
      return false;
  }
  // The loop must close. A single edge passes only when its two ends are the same vertex.
  return tail(n - 1) == head(0);
}

// Checks senses already given, where chain_senses works them out; any value other than 1 or -1 is
// refused.
bool walks_on(const std::vector<int32_t>& loop, const std::vector<int16_t>& senses) {
  const std::size_t n = loop.size();
  if (n == 0 || senses.size() != n) return false;
  std::vector<std::array<int32_t, 2>> ends(n);
  for (std::size_t i = 0; i < n; ++i)
    if ((senses[i] != 1 && senses[i] != -1) || !ends_of(loop[i], &ends[i][0], &ends[i][1])) return false;
  for (std::size_t i = 0; i < n; ++i) {
    const std::size_t next = (i + 1) % n;
    const int32_t tail = senses[i] > 0 ? ends[i][1] : ends[i][0];
    const int32_t head = senses[next] > 0 ? ends[next][0] : ends[next][1];
    if (tail != head) return false;
  }
  return true;
}

// The outer loop must be added first, since any loop added to a record that already has one is
// treated as a hole. When the chain fails, rec and edges are untouched.
bool add_planar_loop(std::vector<int32_t> loop, const P3& n, double orientation, FaceRecord* rec,
                     std::vector<int32_t>* edges) {
  std::vector<int16_t> senses;
  if (!chain_senses(loop, &senses)) return false;
  const double d = dot(loop_normal(loop, senses), n) * orientation;
  // The outer loop runs counter-clockwise around the face's normal, a hole
  // clockwise (flag bit 0 set, as the face builder leaves it): a loop that
  // runs the other way is walked backwards.
  const bool hole = !rec->counts.empty();
  // Walking backwards needs both the order reversed and the signs changed: edges A, B, C with
  // senses 1, 1, -1 become C, B, A with 1, -1, -1. A zero d leaves the loop as it came.
  if (hole ? d > 0 : d < 0) {
    std::reverse(loop.begin(), loop.end());
    std::reverse(senses.begin(), senses.end());
    for (int16_t& s : senses) s = static_cast<int16_t>(-s);
  }
  rec->flags.push_back(hole ? 1 : 0);
  rec->counts.push_back(static_cast<int16_t>(loop.size()));
  rec->senses.insert(rec->senses.end(), senses.begin(), senses.end());
  edges->insert(edges->end(), loop.begin(), loop.end());
  return true;
}

P3 loop_normal(const std::vector<int32_t>& loop, const std::vector<int16_t>& senses) {
  return loop_normal(loop, senses, samples);
}

// Sums over the sides of the sampled polygon, which works for loops that are not convex. The
// result is not of unit length: a unit square walked counter-clockwise in x and y gives (0, 0, 2),
// twice its area.
P3 loop_normal(const std::vector<int32_t>& loop, const std::vector<int16_t>& senses,
               bool (*sampler)(int32_t, std::vector<P3>*)) {
  std::vector<P3> pts;
  for (std::size_t i = 0; i < loop.size(); ++i) {
    std::vector<P3> s;
    if (!sampler(loop[i], &s) || s.empty()) continue;
    if (senses[i] < 0) std::reverse(s.begin(), s.end());
    // The last point is dropped because the next edge starts there.
    pts.insert(pts.end(), s.begin(), s.end() - 1);
  }
  P3 n{0, 0, 0};
  for (std::size_t i = 0; i < pts.size(); ++i) {
    const P3& a = pts[i];
    const P3& b = pts[(i + 1) % pts.size()];
    n[0] += (a[1] - b[1]) * (a[2] + b[2]);
    n[1] += (a[2] - b[2]) * (a[0] + b[0]);
    n[2] += (a[0] - b[0]) * (a[1] + b[1]);
  }
  return n;
}

bool plane_normal(int32_t plane, P3* n) {
  int32_t word = 0, address = 0;
  if (type_of(plane) != 4 || adrpln(&plane, &word, &address) != 1) return false;
  const double* f = kov::shw::record(address);
  const P3 u{f[1], f[4], f[7]}, v{f[2], f[5], f[8]};
  const P3 c = cross(u, v);
  const double l = norm(c);
  // Parallel or zero directions span no plane, and the division below would fail.
  if (l == 0.0) return false;
  *n = mul(1.0 / l, c);
  return true;
}

bool revolved_of(int32_t surface, Revolved* f) {
  int32_t address = 0, length = 0;
  const int32_t kind = kExactRecord;
  // Word 13 is the last one read, hence the least length of 14.
  if (type_of(surface) != 5 || adres1(&surface, &kind, &address, &length) != 0 || length < 14) return false;
  const double* w = kov::shw::record(address);
  const int16_t code = kov::load<int16_t>(w, 0);
  if (code != 7 && code != 9) return false;
  f->c1 = {w[1], w[2], w[3]}, f->c2 = {w[4], w[5], w[6]}, f->x = {w[9], w[10], w[11]};
  f->r1 = w[7], f->r2 = w[8], f->a1 = w[12], f->a2 = w[13];
  // c1 and c2 must differ, since surface_normal_at divides by the distance between them. The
  // fields are already filled when this returns false.
  return norm(sub(f->c2, f->c1)) > 0.0;
}

bool surface_normal_at(int32_t surface, const P3& p, P3* n) {
  if (plane_normal(surface, n)) return true;
  Revolved f;
  if (!revolved_of(surface, &f)) return false;
  const P3 axis = sub(f.c2, f.c1), a = mul(1.0 / norm(axis), axis);
  // Taking away the part of off along the axis leaves the direction straight out from the axis to
  // p.
  const P3 off = sub(p, f.c1), radial = sub(off, mul(dot(off, a), a));
  // On the axis no outward direction exists, so there is no normal to give.
  if (norm(radial) <= 1e-12) return false;
  const P3 e = mul(1.0 / norm(radial), radial), de = cross(a, e);
  // The slant of the surface crossed with the direction around the axis. With axis (0,0,2), equal
  // radii and e = (1,0,0), de is (0,1,0) and m is (-2,0,0), towards the axis; the next line turns
  // it outwards unless a2 is greater than a1.
  P3 m = cross(add(axis, mul(f.r2 - f.r1, e)), de);
  if (!(f.a2 > f.a1)) m = mul(-1.0, m);
  *n = mul(1.0 / norm(m), m);
  return true;
}

bool outward_normal_at(int32_t surface, int32_t orientation, const P3& p, P3* n) {
  if (!surface_normal_at(surface, p, n)) return false;
  // An orientation of zero counts as positive.
  const double o = orientation < 0 ? -1.0 : 1.0;
  *n = mul(o, *n);
  return true;
}

// The plane is the set of points p with dot(n, p) = c, n being of unit length. n may already be
// written when the result is false.
bool plane_equation(int32_t plane, P3* n, double* c) {
  if (!plane_normal(plane, n)) return false;
  int32_t address = 0, length = 0;
  const int32_t two = 2;
  if (adres1(&plane, &two, &address, &length) != 0 || length < 3) return false;
  const double* o = kov::shw::record(address);
  // The frame by rows: the origin is its first column.
  *c = dot(*n, {o[0], o[3], o[6]});
  return true;
}

// Words 9 to 11 of m are the translation, added for points only; directions go through
// place_vector, which leaves it out.
P3 place_point(const double* m, const P3& p) {
  P3 q = place_vector(m, p);
  return {q[0] + m[9], q[1] + m[10], q[2] + m[11]};
}

// m holds its 3 by 3 part by columns: the vector (1,0,0) becomes (m[0], m[1], m[2]). Lengths are
// kept only if those columns are unit and perpendicular.
P3 place_vector(const double* m, const P3& v) {
  return {m[0] * v[0] + m[3] * v[1] + m[6] * v[2], m[1] * v[0] + m[4] * v[1] + m[7] * v[2],
          m[2] * v[0] + m[5] * v[1] + m[8] * v[2]};
}

}  // namespace kov::topo
