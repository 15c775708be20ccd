// The graph of a set's faces and the edges between them, and the edges
// next to an edge in a face, for the limits of item sets.
#include <algorithm>
#include <vector>

#include "kov/fail.h"
#include "kovmaths_tables.h"
#include "kovtopology.h"
#include "kovtopology_meetings.h"
#include "topo_internal.h"

using namespace kov::topo;

namespace {

// A face given by identifier or by number.
int32_t face_number(int32_t entry) {
  const int32_t n = number_of_id(entry);
  return n != 0 ? n : (look_element(entry) ? entry : 0);
}

}  // namespace

int32_t yt2mkg(const int32_t* count, const int32_t* faces, int32_t* graph, int32_t* shared, int32_t* free_edges,
               int32_t* status) {
  *status = 0;
  *graph = *shared = *free_edges = 0;
  if (*count < 0) return kov::fail(status, kRefused, 1, "YT2MKG  ");
  std::vector<int32_t> numbers;
  for (int32_t k = 0; k < *count; ++k) {
    const int32_t n = face_number(faces[k]);
    if (n == 0 || type_of(n) != kFace) return kov::fail(status, n == 0 ? kNoElement : kRefused, 2, "YT2MKG  ");
    numbers.push_back(n);
  }
  // The edges of the faces, in the order they are first met, and the
  // faces that use each.
  std::vector<int32_t> edges;
  std::vector<std::vector<int32_t>> users;
  for (std::size_t f = 0; f < numbers.size(); ++f)
    for (int32_t e : sons_with(numbers[f], kEdgeLink)) {
      auto it = std::find(edges.begin(), edges.end(), e);
      std::size_t at = static_cast<std::size_t>(it - edges.begin());
      if (it == edges.end()) edges.push_back(e), users.emplace_back();
      if (std::find(users[at].begin(), users[at].end(), static_cast<int32_t>(f) + 1) == users[at].end())
        users[at].push_back(static_cast<int32_t>(f) + 1);
    }
  const int32_t zero = 0;
  int32_t st = 0, made = 0;
  auto fail_at = [&](int32_t step) {
    int32_t user = 0, s2 = 0;
    if (*graph != 0) ygdgra(graph, &user, &s2);
    *graph = *shared = *free_edges = 0;
    return kov::fail(status, st != 0 ? st : kNoRoom, step, "YT2MKG  ");
  };
  if (ygwgra(&zero, &zero, &zero, graph, &st) != 0) return fail_at(3);
  const int32_t vertices = *count + static_cast<int32_t>(edges.size());
  for (int32_t v = 1; v <= vertices; ++v)
    if (ygwsom(graph, &zero, &made, &st) != 0) return fail_at(4);
  for (std::size_t e = 0; e < edges.size(); ++e) {
    const int32_t ev = *count + static_cast<int32_t>(e) + 1;
    const double real = 0.0;
    for (int32_t f : users[e]) {
      int32_t edge = 0;
      if (ygware(graph, &f, &ev, &zero, &edges[e], &real, &edge, &st) != 0) return fail_at(5);
    }
    ++*(users[e].size() > 1 ? shared : free_edges);
  }
  return 0;
}

int32_t ytgnxt(const int32_t* face, const int32_t* edge, const int32_t* side, int32_t* first, int32_t* second,
               int32_t* status) {
  *status = 0;
  *first = *second = 0;
  const int32_t f = face_number(*face);
  if (f == 0 || type_of(f) != kFace) return kov::fail(status, f == 0 ? kNoElement : kRefused, 1, "YTGNXT  ");
  const std::vector<int32_t> edges = sons_with(f, kEdgeLink);
  int32_t start = 0, end = 0;
  if (std::find(edges.begin(), edges.end(), *edge) == edges.end() || !ends_of(*edge, &start, &end))
    return kov::fail(status, kRefused, 2, "YTGNXT  ");
  // The face's other edge through a vertex of the edge (0: none).
  auto through = [&](int32_t vertex) {
    for (int32_t e : edges) {
      int32_t s = 0, t = 0;
      if (e != *edge && ends_of(e, &s, &t) && (s == vertex || t == vertex)) return e;
    }
    return 0;
  };
  const int32_t at_start = through(start), at_end = through(end);
  *first = *side == 1 ? at_start : at_end;
  *second = *side == 1 ? at_end : at_start;
  return 0;
}
