// Walks over one face: its loops and edges with their senses, its
// parameter box, and whether one loop lies inside another.
#include <cmath>
#include <algorithm>
#include <array>
#include <cstring>

#include "kov/lxsyscomd.h"
#include "kov/sharedwords.h"
#include "kovcdbentity.h"
#include "kovgeometry.h"
#include "kovtopology.h"
#include "topo_internal.h"

using namespace kov::topo;

namespace {

// The face's record and edges, or a failure answer with the trace.
bool face_or_fail(int32_t face, FaceRecord* rec, std::vector<int32_t>* edges, int32_t* status, const char* tag) {
  if (read_face(face, rec, edges) && !rec->counts.empty()) return true;
  kov::fail(status, look_element(face) ? kRefused : kNoElement, 1, tag);
  return false;
}

// Points along an edge: its curve, or the curve it carries in the
// parameters of its support.
bool edge_points(int32_t edge, std::vector<P3>* points) {
  return samples(edge, points) || parameter_samples(edge, points);
}

// A face's use of an edge named by a curve in the parameters of its
// support that belongs to no edge: the curve stands for the use.
bool bare_use_curve(int32_t e) {
  constexpr int32_t kFaceCurveType = 249;
  return type_of(e) == kFaceCurveType && support_of(e) != 0;
}

// The senses of a loop of curves met end to end, from their sampled end
// points (which coincide within tolerance 1 where the loop runs on): the
// first curve runs towards the second, each further one from where the one
// before ended, and the last ends where the first started.
bool point_chain_senses(const std::vector<std::vector<P3>>& pts, std::vector<int16_t>* senses) {
  const std::size_t n = pts.size();
  senses->assign(n, 1);
  if (n == 0) return false;
  const double t = kov::shw::tolerance(1) > 0.0 ? kov::shw::tolerance(1) : 1e-7;
  auto meet = [&](const P3& a, const P3& b) { return norm(sub(a, b)) <= t; };
  auto start = [&](std::size_t i) { return (*senses)[i] > 0 ? pts[i].front() : pts[i].back(); };
  auto end = [&](std::size_t i) { return (*senses)[i] > 0 ? pts[i].back() : pts[i].front(); };
  if (n > 1 && !meet(pts[0].back(), pts[1].front()) && !meet(pts[0].back(), pts[1].back())) (*senses)[0] = -1;
  for (std::size_t i = 1; i < n; ++i) {
    if (meet(pts[i].front(), end(i - 1)))
      (*senses)[i] = 1;
    else if (meet(pts[i].back(), end(i - 1)))
      (*senses)[i] = -1;
    else
      return false;
  }
  return meet(end(n - 1), start(0));
}

// The senses of a loop: along its edges' vertices, or, when a use is a
// curve of no edge, along the curves' end points.
bool loop_senses(const std::vector<int32_t>& loop, std::vector<int16_t>* senses) {
  bool edges = true;
  for (int32_t e : loop) edges = edges && is_edge(e);
  if (edges) return chain_senses(loop, senses);
  std::vector<std::vector<P3>> pts(loop.size());
  for (std::size_t i = 0; i < loop.size(); ++i)
    if (!edge_points(loop[i], &pts[i]) || pts[i].empty()) return false;
  return point_chain_senses(pts, senses);
}

}  // namespace

int32_t tofaed(const int32_t* face, const int32_t* capacity, int32_t* loops, int32_t* edges, int32_t* table,
               int32_t* status) {
  *status = 0;
  FaceRecord rec;
  std::vector<int32_t> list;
  if (!face_or_fail(*face, &rec, &list, status, "TOFAED  ")) return 1;
  const int32_t l = static_cast<int32_t>(rec.counts.size()), e = static_cast<int32_t>(list.size());
  if (2 * l + 2 * e > *capacity) return kov::fail(status, kNoRoom, 2, "TOFAED  ");
  int32_t at = 0;
  // Each use is answered by the curve it runs along in the parameters of
  // the face's support when the face keeps one, else by its edge.
  const std::vector<int32_t> parts = face_part_curves(*face);
  if (parts.size() == list.size()) list = parts;
  for (int16_t c : rec.counts) table[at++] = c;
  for (int32_t x : list) table[at++] = id_of(x);
  for (int16_t s : rec.senses) table[at++] = s > 0 ? 1 : -1;
  for (int32_t j = 0; j < l; ++j) table[at++] = 1;
  *loops = l, *edges = e;
  return 0;
}

int32_t ytfbca(const int32_t* face, const int32_t*, int32_t* count1, int32_t* count2, int32_t* word,
               int32_t* status) {
  *status = 0;
  FaceRecord rec;
  std::vector<int32_t> list;
  if (!face_or_fail(*face, &rec, &list, status, "YTFBCA  ")) return 1;
  *count1 = static_cast<int32_t>(rec.counts.size());
  *count2 = static_cast<int32_t>(list.size());
  *word = type_of(support_of(*face));
  return 0;
}

int32_t volfa1(const int32_t* face, const int32_t*, float* box, int32_t* status) {
  *status = 0;
  FaceRecord rec;
  std::vector<int32_t> list;
  if (!face_or_fail(*face, &rec, &list, status, "VOLFA1  ")) return 1;
  int32_t s = support_of(*face), word = 0, address = 0, nu = 0, nv = 0;
  if (type_of(s) != 5 || adrsur(&s, &word, &address, &nu, &nv) != 1)
    return kov::fail(status, kRefused, 2, "VOLFA1  ");
  const float out[4] = {1.0f, static_cast<float>(nu) + 1.0f, 1.0f, static_cast<float>(nv) + 1.0f};
  std::memcpy(box, out, sizeof out);
  return 0;
}

int32_t sensfa(const int32_t* face, int32_t* senses, int32_t* status) {
  *status = 0;
  FaceRecord rec;
  std::vector<int32_t> list;
  if (!face_or_fail(*face, &rec, &list, status, "SENSFA  ")) return 1;
  for (std::size_t i = 0; i < rec.senses.size(); ++i) senses[i] = rec.senses[i] > 0 ? 1 : -1;
  return 0;
}

int32_t pptfax(const int32_t* face, unsigned char* flags, int32_t* status) {
  *status = 0;
  FaceRecord rec;
  std::vector<int32_t> list;
  if (!face_or_fail(*face, &rec, &list, status, "PPTFAX  ")) return 1;
  // A loop runs the wrong way when it turns clockwise around the normal of
  // the face's support: a hole of a face along its support, the outer loop
  // of a face against it (the loops turn around the face's normal).
  const int against = rec.orientation < 0 ? 1 : 0;
  for (std::size_t j = 0; j < rec.flags.size(); ++j)
    flags[j] = static_cast<unsigned char>((rec.flags[j] & 1) ^ against);
  return 0;
}

int32_t coninc(const int32_t* loop, const int32_t* n, const int32_t* outer, const int32_t* m, int32_t* result,
               int32_t* status) {
  *status = 0;
  const char* tag = "CONINC  ";
  if (*n < 1 || *m < 1) return kov::fail(status, kRefused, 1, tag);
  std::vector<int32_t> in(loop, loop + *n), out(outer, outer + *m);
  // A face's use of an edge may be named by the curve it runs along in the
  // parameters of the face's support (as tofaed answers): its edge stands.
  for (auto* list : {&in, &out})
    for (int32_t& e : *list) e = edge_of_use(e);
  std::vector<int16_t> si, so;
  for (int32_t e : in)
    if (!is_edge(e) && !bare_use_curve(e)) return kov::fail(status, look_element(e) ? kRefused : kNoElement, 2, tag);
  for (int32_t e : out)
    if (!is_edge(e) && !bare_use_curve(e)) return kov::fail(status, look_element(e) ? kRefused : kNoElement, 2, tag);
  if (!loop_senses(out, &so) || !loop_senses(in, &si)) return kov::fail(status, kRefused, 3, tag);
  // Polygon of the outer loop seen along its normal; the loop is inside
  // when one of its points is (loops of a face do not cross).
  P3 nrm = loop_normal(out, so, edge_points);
  const double l = norm(nrm);
  if (l == 0.0) return kov::fail(status, kRefused, 4, tag);
  nrm = mul(1.0 / l, nrm);
  P3 a = std::fabs(nrm[0]) < 0.9 ? P3{1, 0, 0} : P3{0, 1, 0};
  a = cross(nrm, a);
  a = mul(1.0 / norm(a), a);
  const P3 b = cross(nrm, a);
  std::vector<std::array<double, 2>> poly;
  for (std::size_t i = 0; i < out.size(); ++i) {
    std::vector<P3> pts;
    if (!edge_points(out[i], &pts)) return kov::fail(status, kRefused, 4, tag);
    if (so[i] < 0) std::reverse(pts.begin(), pts.end());
    for (std::size_t k = 0; k + 1 < pts.size(); ++k) poly.push_back({dot(pts[k], a), dot(pts[k], b)});
  }
  std::vector<P3> probe;
  if (!edge_points(in[0], &probe) || probe.size() < 2) return kov::fail(status, kRefused, 4, tag);
  const P3 p = probe[probe.size() / 2];
  const double x = dot(p, a), y = dot(p, b);
  bool inside = false;
  for (std::size_t i = 0, j = poly.size() - 1; i < poly.size(); j = i++) {
    const auto& pi = poly[i];
    const auto& pj = poly[j];
    if ((pi[1] > y) != (pj[1] > y) && x < (pj[0] - pi[0]) * (y - pi[1]) / (pj[1] - pi[1]) + pi[0]) inside = !inside;
  }
  *result = inside ? kov::kTrue : kov::kFalse;
  return 0;
}
