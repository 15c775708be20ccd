// Routines of the journal that the fillet set-up and the pass bookkeeping
// call: the registration of edge groups and radius entries in an edge-set
// record (kov/edgeset.h), the chain order of edges, the marking of edges,
// the law type, and the length of an edge's curve.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "kov/edgeset.h"
#include "kov/fail.h"
#include "kov/lxsyscomd.h"
#include "kovcdbentity.h"
#include "kovgeometry.h"
#include "kovlxmaths.h"
#include "kovtopology.h"
#include "topo_internal.h"
#include "toposcript.h"

using namespace kov::topo;
namespace blk = kov::topo::block;
using kov::edgeset::EdgeSetImage;

namespace {

constexpr int32_t kEdgeState = 70;  // edge byte 70: the operation's state word

int32_t edge_word(int32_t e, int32_t at) { return kov::load<int32_t>(record_bytes(blk::kEdge, e), static_cast<std::size_t>(at)); }
bool edge_record(int32_t e) { return e >= 1 && e <= table_count(blk::kEdge); }

// The point of a vertex record (0 when there is none).
int32_t point_of(int32_t v) {
  if (v < 1 || v > table_count(blk::kVertex)) return 0;
  return kov::load<int32_t>(record_bytes(blk::kVertex, v), vertex_at::kPoint);
}
int32_t start_point(int32_t e) { return point_of(edge_word(e, edge_at::kStart)); }
int32_t end_point(int32_t e) { return point_of(edge_word(e, edge_at::kEnd)); }

// The record's words and descriptors passed one by one, gathered into a
// 24-word record and handed back after the change.
struct Gathered {
  int32_t w[kov::edgeset::kWords] = {};
  int32_t *w1, *w2, *w3, *a, *b, *c;
  Gathered(int32_t* p1, int32_t* p2, int32_t* p3, int32_t* pa, int32_t* pb, int32_t* pc)
      : w1(p1), w2(p2), w3(p3), a(pa), b(pb), c(pc) {
    w[1] = *w1, w[2] = *w2, w[3] = *w3;
    std::copy(a, a + 5, w + kov::edgeset::kTableA);
    std::copy(b, b + 5, w + kov::edgeset::kTableB);
    std::copy(c, c + 5, w + kov::edgeset::kTableC);
  }
  void give_back() {
    *w1 = w[1], *w2 = w[2], *w3 = w[3];
    std::copy(w + kov::edgeset::kTableA, w + kov::edgeset::kTableA + 5, a);
    std::copy(w + kov::edgeset::kTableB, w + kov::edgeset::kTableB + 5, b);
    std::copy(w + kov::edgeset::kTableC, w + kov::edgeset::kTableC + 5, c);
  }
};

bool grow(int32_t* d, int32_t need, int32_t* status) {
  const int32_t extra = std::max(8, need / 2);
  return !kov::is_true(sorall(data, d, &need, &extra, status));
}

// The other listed edge through point p when exactly one other listed
// edge touches it (a chain goes on there), else 0.
int32_t continuation(const std::vector<int32_t>& edges, int32_t e, int32_t p) {
  if (p == 0) return 0;
  int32_t found = 0, count = 0;
  for (int32_t f : edges)
    if (f != e && (start_point(f) == p || end_point(f) == p)) found = f, ++count;
  return count == 1 ? found : 0;
}

// The listed edges as chains: a chain goes on through a point that
// exactly two listed edges share. Each chain in order from one free end
// (any edge of a closed one); senses +1 where an edge runs from the
// chain's start towards its end.
struct Chain {
  std::vector<int32_t> edges, senses;
  int32_t closed = 0;
};
std::vector<Chain> chains_of(const std::vector<int32_t>& all) {
  std::vector<Chain> out;
  std::vector<int32_t> left = all;
  while (!left.empty()) {
    auto open_end = std::find_if(left.begin(), left.end(), [&](int32_t e) {
      return continuation(all, e, start_point(e)) == 0 || continuation(all, e, end_point(e)) == 0;
    });
    if (open_end == left.end()) open_end = left.begin();
    Chain c;
    int32_t e = *open_end;
    // Leave by the end that goes on, so that the chain starts at a free end.
    int32_t tip = continuation(all, e, start_point(e)) == 0 ? end_point(e) : start_point(e);
    c.senses.push_back(tip == end_point(e) ? 1 : -1);
    c.edges.push_back(e);
    left.erase(open_end);
    for (;;) {
      const int32_t f = continuation(all, e, tip);
      auto at = std::find(left.begin(), left.end(), f);
      if (f == 0 || at == left.end()) break;
      left.erase(at);
      tip = start_point(f) == tip ? end_point(f) : start_point(f);
      c.senses.push_back(tip == end_point(f) ? 1 : -1);
      c.edges.push_back(f);
      e = f;
    }
    const int32_t first = c.senses[0] > 0 ? start_point(c.edges[0]) : end_point(c.edges[0]);
    c.closed = first != 0 && first == tip ? 1 : 0;
    out.push_back(std::move(c));
  }
  return out;
}

}  // namespace

int32_t istfse(const int32_t* edges, const int32_t* n, const int32_t* flag, const double* radius,
               const int32_t* chamfer, const double* first, const double* second, const int32_t* point_mode,
               const int32_t* attribute, const double* extra, const int32_t* group, const int32_t* option,
               const int32_t* kind, int32_t* w1, int32_t* w2, int32_t* w3, int32_t* a, int32_t* b, int32_t* c,
               int32_t* word, int32_t* answer1, int32_t* answer2, int32_t* status) {
  *status = 0;
  if (*kind != kRegister) {
    // An end of a group after a pass: which edges the library continues
    // the group with is its own judgement (scripted: the two edges, then
    // the flag).
    Answer s;
    *answer1 = *answer2 = 0;
    if (!next_answer("istfse", &s)) return kov::fail(status, kNotServed, 1, "ISTFSE  ");
    if (s.integers.size() > 0) *answer1 = s.integers[0];
    if (s.integers.size() > 1) *answer2 = s.integers[1];
    if (s.integers.size() > 2) *word = s.integers[2];
    *status = s.status;
    return s.result;
  }
  (void)group, (void)option;
  *answer1 = *answer2 = 0;
  if (current_journal() == 0) return kov::fail(status, kNoElement, 1, "ISTFSE  ");
  if (*n < 1) return kov::fail(status, kRefused, 2, "ISTFSE  ");
  for (int32_t k = 0; k < *n; ++k)
    if (!edge_record(edges[k])) return kov::fail(status, kNoElement, 3, "ISTFSE  ");
  Gathered g(w1, w2, w3, a, b, c);
  EdgeSetImage image;
  if (!image.load(g.w)) return kov::fail(status, kRefused, 4, "ISTFSE  ");
  for (const Chain& c : chains_of(std::vector<int32_t>(edges, edges + *n))) {
    const int32_t count = static_cast<int32_t>(c.edges.size()), base = image.edges();
    image.counts.push_back(count);
    image.closed.push_back(c.closed);
    for (int32_t k = 0; k < count; ++k) {
      const int32_t e = c.edges[static_cast<std::size_t>(k)];
      image.b[0].push_back(edge_word(e, edge_at::kId));
      image.b[1].push_back(c.senses[static_cast<std::size_t>(k)]);
      image.b[2].push_back(e);
      image.b[3].push_back(0);
    }
    if (*flag == 0) continue;
    // A constant value: an entry at both ends of every edge.
    for (int32_t k = 1; k <= count; ++k)
      for (double at : {0.0, 1.0}) {
        kov::edgeset::RadiusEntry r;
        r.position = at, r.radius = *radius, r.type = *chamfer, r.second = *first, r.third = *second;
        r.attribute1 = *attribute, r.attribute2 = *point_mode, r.real_attribute = *extra, r.edge = base + k;
        image.entries.push_back(r);
      }
  }
  if (!image.store(g.w, grow, status)) return kov::fail(status, kNoRoom, 5, "ISTFSE  ");
  g.give_back();
  *answer1 = image.groups();
  return 0;
}

int32_t istfsv(const int32_t* edge, const double* parameter, const int32_t*, const double* radius,
               const int32_t* chamfer, const double* first, const double* second, const int32_t* point_mode,
               const int32_t* attribute, const double* extra, const int32_t* w1, const int32_t* counts,
               const int32_t*, const int32_t* b3, int32_t* c, int32_t* w3, int32_t* answer1, int32_t* answer2,
               int32_t* status) {
  *status = 0;
  *answer1 = *answer2 = 0;
  if (*w1 < 0 || *w3 < 0) return kov::fail(status, kRefused, 1, "ISTFSV  ");
  int32_t n = 0;
  for (int32_t g = 0; g < *w1; ++g) n += std::abs(counts[g]);
  int32_t at = 0;
  for (int32_t k = 0; k < n; ++k)
    if (b3[k] == *edge) at = k + 1;
  if (at == 0) return kov::fail(status, kNoElement, 2, "ISTFSV  ");
  // Table C alone: a record without groups or edges.
  int32_t w[kov::edgeset::kWords] = {};
  w[3] = *w3;
  std::copy(c, c + 5, w + kov::edgeset::kTableC);
  EdgeSetImage image;
  if (!image.load(w)) return kov::fail(status, kRefused, 3, "ISTFSV  ");
  kov::edgeset::RadiusEntry e;
  e.position = std::clamp(*parameter, 0.0, 1.0), e.radius = *radius, e.type = *chamfer, e.second = *first;
  e.third = *second, e.attribute1 = *attribute, e.attribute2 = *point_mode, e.real_attribute = *extra, e.edge = at;
  image.entries.push_back(e);
  if (!image.store(w, grow, status)) return kov::fail(status, kNoRoom, 4, "ISTFSV  ");
  *w3 = w[3];
  std::copy(w + kov::edgeset::kTableC, w + kov::edgeset::kTableC + 5, c);
  *answer1 = *w3;
  return 0;
}

int32_t istrdg(const int32_t* n, int32_t* edges, int32_t* status) {
  *status = 0;
  if (current_journal() == 0) return kov::fail(status, kNoElement, 1, "ISTRDG  ");
  if (*n < 0) return kov::fail(status, kRefused, 2, "ISTRDG  ");
  for (int32_t k = 0; k < *n; ++k)
    if (!edge_record(edges[k])) return kov::fail(status, kNoElement, 3, "ISTRDG  ");
  std::vector<int32_t> ordered;
  for (const Chain& c : chains_of(std::vector<int32_t>(edges, edges + *n)))
    ordered.insert(ordered.end(), c.edges.begin(), c.edges.end());
  std::copy(ordered.begin(), ordered.end(), edges);
  return 0;
}

int32_t istear(const int32_t* code, const int32_t* edge, const int32_t* value, int32_t* status) {
  *status = 0;
  if (current_journal() == 0 || !edge_record(*edge)) return kov::fail(status, kNoElement, 1, "ISTEAR  ");
  if (*code != kStateCode) return kov::fail(status, kRefused, 2, "ISTEAR  ");
  const auto v = static_cast<int16_t>(*value);
  kov::store<int16_t>(record_bytes(blk::kEdge, *edge), kEdgeState, v);
  const int32_t p = edge_word(*edge, edge_at::kPartner);
  if (edge_record(p)) kov::store<int16_t>(record_bytes(blk::kEdge, p), kEdgeState, v);
  return 0;
}

int32_t istfp2(const int32_t*, const int32_t*, int32_t* group, int32_t* first, int32_t* last, int32_t* status) {
  *status = 0;
  *group = *first = *last = 0;
  Answer s;
  if (!next_answer("istfp2", &s)) return kov::fail(status, kNotServed, 1, "ISTFP2  ");
  int32_t* out[3] = {group, first, last};
  for (std::size_t k = 0; k < 3 && k < s.integers.size(); ++k) *out[k] = s.integers[k];
  *status = s.status;
  return s.result;
}

int32_t isgtou(const int32_t* law, int32_t* type, int32_t* status) {
  *status = 0;
  *type = law[0];
  return 0;
}

