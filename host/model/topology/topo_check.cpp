// The integrity check of the topology kept in the element table.
#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "kovgeometry.h"
#include "topo_internal.h"

namespace kov::topo {

namespace {

std::string at(int32_t n) { return "element " + std::to_string(n) + ": "; }

// Faults are appended to out, so one list can gather those of many elements. A record that cannot
// be matched to its edges ends the check, since the loops below index edges and senses by its
// counts.
void check_face(int32_t f, std::vector<std::string>* out) {
  FaceRecord rec;
  std::vector<int32_t> edges;
  if (!read_face(f, &rec, &edges)) {
    out->push_back(at(f) + "face record does not match its edges");
    return;
  }
  if (rec.counts.empty()) out->push_back(at(f) + "face without a loop");
  if (support_of(f) == 0) out->push_back(at(f) + "face without a support");
  // Offset of the current loop's first edge in the flat edge list: with counts 4 and 3, the second
  // loop covers edges 4 to 6.
  std::size_t k = 0;
  for (std::size_t j = 0; j < rec.counts.size(); ++j) {
    const std::size_t n = static_cast<std::size_t>(rec.counts[j]);
    if (n == 0) out->push_back(at(f) + "empty loop " + std::to_string(j + 1));
    // One edge without readable ends leaves a zero pair in the list, so the closure test is
    // skipped for that loop rather than reporting a false gap.
    bool whole = true;
    std::vector<std::array<int32_t, 2>> ends(n);
    for (std::size_t i = 0; i < n; ++i) {
      int32_t s = 0, e = 0;
      if (!ends_of(edges[k + i], &s, &e)) {
        whole = false;
        continue;
      }
      // A negative sense means the loop runs the edge backwards, from its end to its start.
      if (rec.senses[k + i] < 0) std::swap(s, e);
      ends[i] = {s, e};
    }
    // The remainder joins the last edge to the first; a loop of one edge must therefore start and
    // end at the same vertex. Only the first gap is reported.
    for (std::size_t i = 0; whole && i < n; ++i)
      if (ends[i][1] != ends[(i + 1) % n][0]) {
        out->push_back(at(f) + "loop " + std::to_string(j + 1) + " is not closed");
        break;
      }
    k += n;
  }
}

void check_edge(int32_t e, std::vector<std::string>* out) {
  int32_t s = 0, t = 0;
  if (!ends_of(e, &s, &t)) {
    out->push_back(at(e) + "edge without its two vertices");
    return;
  }
  double ends[6];
  int32_t status = 0, curve = e;
  if (tmnext(&curve, ends, &status) != 0) {
    out->push_back(at(e) + "edge whose curve cannot be read");
    return;
  }
  const double tol = 1e-6;
  int32_t v[2] = {s, t};
  // The curve's start is in ends[0..2] and its end in ends[3..5]. A vertex whose point cannot be
  // read gets the same message as one lying farther off than the tolerance.
  for (int k = 0; k < 2; ++k) {
    P3 p;
    if (!point_of(v[k], &p) || norm(sub(p, P3{ends[3 * k], ends[3 * k + 1], ends[3 * k + 2]})) > tol)
      out->push_back(at(e) + "vertex " + std::to_string(v[k]) + " is not at the edge's " + (k ? "end" : "start"));
  }
}

void check_volume(int32_t v, std::vector<std::string>* out) {
  // Each appearance of an edge adds its sense, so an edge used twice by one face, as at a seam,
  // counts as two uses.
  std::map<int32_t, std::vector<int16_t>> uses;
  for (int32_t f : sons_with(v, kFaceLink)) {
    FaceRecord rec;
    std::vector<int32_t> edges;
    // A skipped face adds no uses, so edges it shares with its neighbours may be reported as used
    // once.
    if (!read_face(f, &rec, &edges)) continue;
    for (std::size_t i = 0; i < edges.size(); ++i) uses[edges[i]].push_back(rec.senses[i]);
  }
  const kov::cdb::Element* volume = look_element(v);
  const bool open = volume != nullptr && volume->subtype == kOpenVolume;
  // Senses 1 and -1 on an edge pass; 1 and 1 mean two faces run it the same way, and a third use
  // is a fault even in an open volume.
  for (auto& [e, s] : uses) {
    if (open && s.size() == 1) continue;  // a border edge of an open volume
    if (s.size() != 2)
      out->push_back(at(v) + "edge " + std::to_string(e) + " used " + std::to_string(s.size()) + " times");
    else if (s[0] == s[1])
      out->push_back(at(v) + "edge " + std::to_string(e) + " used twice the same way");
  }
}

}  // namespace

std::vector<std::string> face_faults(int32_t face) {
  std::vector<std::string> out;
  check_face(face, &out);
  // Edges without linked vertices are passed over here, whereas check_topology reports them when
  // they belong to a face it checks.
  for (int32_t e : sons_with(face, kEdgeLink))
    if (!sons_with(e, kVertexLink).empty()) check_edge(e, &out);
  return out;
}

std::vector<std::string> check_topology() {
  std::vector<std::string> out;
  std::vector<int32_t> faces, edges, volumes;
  for (const auto& [n, e] : kov::cdb::table()) {
    if (!e.defined) continue;
    const int32_t t = type_of(n);
    // Faces this library made; other elements of the face type are not
    // ours to check.
    if (t == kFace && e.subtype == kExactFace) faces.push_back(n);
    if (t == kVolume) volumes.push_back(n);
    // A loose edge without vertices is not collected here; it is checked only if a collected face
    // brings it in below.
    if (is_edge(n) && !sons_with(n, kVertexLink).empty()) edges.push_back(n);
  }
  for (int32_t f : faces) {
    check_face(f, &out);
    // Adds the faces' edges that have no vertices, so that check_edge can report them; the search
    // keeps an edge shared by two faces from being checked twice.
    for (int32_t e : sons_with(f, kEdgeLink))
      if (std::find(edges.begin(), edges.end(), e) == edges.end()) edges.push_back(e);
  }
  for (int32_t e : edges) check_edge(e, &out);
  for (int32_t v : volumes) check_volume(v, &out);
  return out;
}

}  // namespace kov::topo
