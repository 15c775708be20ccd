// The triangles of one face packed into primitives: half-edges with their
// neighbourhood, fans around points where many edges meet, strips taken
// longest first, and the triangles left alone in groups.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <queue>
#include <utility>
#include <vector>

#include "facetables.h"
#include "kov/lxsyscomd.h"
#include "kovlxsystem.h"
#include "kovpending.h"
#include "kovtessellation.h"
#include "pseudopoly.h"
#include "tess_internal.h"

using namespace kov::tess;
using namespace kov::tess::ft;
using namespace kov::tess::pp;

namespace {

// Entry h (1-based) of a half-edge array.
inline int32_t& at(int32_t* a, int32_t h) { return a[h - 1]; }
inline int32_t at(const int32_t* a, int32_t h) { return a[h - 1]; }

// Cuts the opposite link of half-edge h on both sides.
void cut(int32_t* opposite, int32_t h) {
  const int32_t o = at(opposite, h);
  if (o != 0) at(opposite, o) = 0;
  at(opposite, h) = 0;
}
// The same, telling `cutting` of a link (h, o) before it goes.
template <class Cutting>
void cut(int32_t* opposite, int32_t h, Cutting& cutting) {
  if (at(opposite, h) != 0) cutting(h, at(opposite, h));
  cut(opposite, h);
}
void use(int32_t* start, int32_t h) { at(start, h) = -std::abs(at(start, h)); }
bool is_free(const int32_t* start, int32_t h) { return at(start, h) > 0; }

// Whether facet q is a triangle: no hole, a ring of three bars.
bool triangle_facet(int32_t q) {
  const unsigned char* r = Q(q);
  if (get32(r, facet::IQQSUI) >= 0) return false;
  const int32_t a = get32(r, facet::IQABAR), nb = nbars();
  if (a < 1 || a > nb) return false;
  int32_t b = a;
  for (int k = 0; k < 3; ++k) {
    b = get32(C(b), bar::ICSUIV);
    if (b < 1 || b > nb) return false;
  }
  return b == a;
}

}  // namespace

int32_t ysyex2(const int32_t* face_no, int32_t* tris, int32_t* halves, int32_t* highest, int32_t* start,
               int32_t* end, int32_t* triangle, int32_t* next, int32_t* previous, int32_t* opposite, int32_t* bar,
               int32_t* counter, int32_t* handle, int32_t* capacity, int32_t* status) {
  *status = 0;
  const int32_t f = *face_no, nq = nfacets();
  const FaceState s = saved_state(f);
  const int32_t P = count(s, kSOM);
  // The triangles of the face; any other live facet marks it.
  int32_t T = 0;
  bool others = false;
  auto each_facet = [&](auto body) {
    for (int32_t q = get32(top_record(0, f), face::IFCTO2), guard = 0; q >= 1 && q <= nq && guard < nq; ++guard) {
      if (get16(Q(q), facet::IQTYPE) != 0) body(q);
      q = get32(Q(q), facet::IQFSUI);
    }
  };
  each_facet([&](int32_t q) {
    if (triangle_facet(q)) ++T;
    else others = true;
  });
  *tris = T, *halves = 3 * T, *highest = 0;
  const int32_t need = 21 * T + P;
  if (*handle == 0 || *capacity < need) {
    const int32_t kind = 3, size = need + 100;
    int32_t index = *handle ? *start : 0;
    if (altes(data, &kind, &size, &index, handle) != 0) {
      *status = 36;
      trace_icod(1, "YSYEX2  ", 36 + 1000);
      return 1;
    }
    *start = index, *capacity = size;
  }
  const int32_t s0 = *start, step = 3 * T;
  *end = s0 + step, *triangle = s0 + 2 * step, *next = s0 + 3 * step, *previous = s0 + 4 * step;
  *bar = s0 + 5 * step, *opposite = s0 + 6 * step, *counter = s0 + 7 * step;
  auto arr = [](int32_t index) { return reinterpret_cast<int32_t*>(kov::legacy_elem(data, index)); };
  int32_t *st = arr(*start), *en = arr(*end), *tr = arr(*triangle), *nx = arr(*next), *pv = arr(*previous),
          *br = arr(*bar), *op = arr(*opposite), *cn = arr(*counter);
  std::memset(cn, 0, 4u * static_cast<unsigned>(P));
  int32_t t = 0;
  each_facet([&](int32_t q) {
    if (!triangle_facet(q)) return;
    const int32_t a = get32(Q(q), facet::IQABAR), b = get32(C(a), bar::ICSUIV), c = get32(C(b), bar::ICSUIV);
    const int32_t p = get32(C(a), bar::ICSOM1), pq = get32(C(a), bar::ICSOM2), r = get32(C(b), bar::ICSOM2);
    ++t;
    const int32_t h0 = 3 * t - 2;
    const int32_t from[3] = {p, pq, r}, to[3] = {pq, r, p}, bars[3] = {a, b, c};
    for (int k = 0; k < 3; ++k) {
      const int32_t h = h0 + k, x = bars[k];
      at(st, h) = from[k], at(en, h) = to[k], at(tr, h) = t, at(br, h) = x;
      at(nx, h) = h0 + (k + 1) % 3, at(pv, h) = h0 + (k + 2) % 3, at(op, h) = 0;
      const int32_t seen = get32(C(x), bar::ICTRAV), twin = get32(C(x), bar::ICJUME);
      if (seen != 0) {
        at(op, h) = seen, at(op, seen) = h;
      } else if (twin >= 1 && twin <= nbars() && get32(C(twin), bar::ICFACE) == get32(C(x), bar::ICFACE)) {
        put32(C(twin), bar::ICTRAV, h);
      }
    }
  });
  for (int32_t h = 1; h <= 3 * T; ++h) {
    const int32_t add = at(op, h) == 0 ? 2 : 1;
    for (int32_t p : {at(st, h), at(en, h)}) {
      if (p >= 1 && p <= P) at(cn, p) += add;
      *highest = std::max(*highest, p);
    }
  }
  if (others && !flags().face_error_tol) {
    *status = -1;
    trace_icod(5, "YSYEX2  ", -1 + 5000);
    return 1;
  }
  return 0;
}

int32_t ysysfa(const int32_t* halves, const int32_t* highest, int32_t* start, int32_t* end, int32_t* triangle,
               int32_t* next, int32_t* previous, int32_t* opposite, int32_t* counter, int32_t* fans, int32_t* out,
               int32_t* length, int32_t* status) {
  (void)triangle, (void)previous;
  *status = 0;
  *fans = 0, *length = 0;
  const int32_t H = *halves, V = *highest;
  // The half-edges of each start point, in increasing order: a fan's first
  // half-edge is looked for among its point's own, not among all of them
  // (which made a fine mesh cost its points times its half-edges). A
  // half-edge keeps its point when it is used (only its sign changes).
  std::vector<int32_t> first(static_cast<std::size_t>(std::max(V, 0)) + 2, 0), of(static_cast<std::size_t>(H) + 1, 0);
  auto point = [&](int32_t h) { return std::abs(at(start, h)); };
  for (int32_t h = 1; h <= H; ++h)
    if (point(h) >= 1 && point(h) <= V) ++first[static_cast<std::size_t>(point(h)) + 1];
  for (int32_t v = 1; v <= V; ++v) first[static_cast<std::size_t>(v) + 1] += first[static_cast<std::size_t>(v)];
  {
    std::vector<int32_t> fill(first.begin(), first.end() - 1);
    for (int32_t h = 1; h <= H; ++h)
      if (point(h) >= 1 && point(h) <= V) of[static_cast<std::size_t>(fill[static_cast<std::size_t>(point(h))]++)] = h;
  }
  int32_t w = 0;
  for (int32_t v = 1; v <= V; ++v) {
    if (at(counter, v) <= 12) continue;
    const int32_t* lo = of.data() + first[static_cast<std::size_t>(v)];
    const int32_t* hi = of.data() + first[static_cast<std::size_t>(v) + 1];
    int32_t e = 0;
    for (const int32_t* h = lo; h < hi && !e; ++h)
      if (at(start, *h) == v && at(opposite, *h) == 0) e = *h;
    for (const int32_t* h = hi; h > lo && !e; --h)
      if (at(start, h[-1]) == v) e = h[-1];
    if (!e) continue;
    out[w] = 3;
    const int32_t npts = w + 1;
    out[w + 2] = v;
    w += 3;
    for (int32_t guard = 0; guard < H; ++guard) {
      const int32_t rim = at(end, e);
      out[w++] = rim;
      if (rim >= 1 && rim <= *highest) at(counter, rim) -= 2;
      cut(opposite, e), use(start, e);
      const int32_t e1 = at(next, e);
      cut(opposite, e1), use(start, e1);
      const int32_t e2 = at(next, e1);
      use(start, e2);
      if (at(opposite, e2) == 0) {
        const int32_t last = std::abs(at(start, e2));
        out[w++] = last;
        if (last >= 1 && last <= *highest) at(counter, last) -= 2;
        break;
      }
      e = at(opposite, e2);
    }
    out[npts] = w - npts - 1;
    ++*fans;
  }
  *length = w;
  return 0;
}

namespace {

// The longest walk ysyst3 takes: a strip of more vertices stops there.
constexpr int32_t kLongestWalk = 4 * 1024 * 1024 + 1;

// The strip from half-edge h across the opposite links, stepping first to
// the next half-edge (or the previous), as vertices: the triangles it
// crosses and two.
int32_t walk(int32_t h, bool next_first, const int32_t* previous, const int32_t* next, const int32_t* opposite) {
  int32_t count = 3;
  for (bool step_next = next_first;; step_next = !step_next) {
    const int32_t x = step_next ? at(next, h) : at(previous, h);
    const int32_t o = at(opposite, x);
    if (o == 0 || count >= kLongestWalk) break;
    h = o;
    ++count;
  }
  return count;
}

// The strip ysyst3 takes from the walks both ways: the one after the
// previous half-edge when it is longer by more than one (its first
// triangle left out), else the one after the next.
void best_of(int32_t forward, int32_t backward, int32_t* length, int32_t* direction) {
  if (forward + 1 < backward) {
    *direction = -1;
    *length = backward - 1;
  } else {
    *direction = 1;
    *length = forward;
  }
}

// ysyst2, telling `cutting` of every opposite link it cuts.
template <class Cutting>
int32_t write_strip(int32_t h, int32_t direction, int32_t* start, int32_t* end, int32_t* previous, int32_t* next,
                    int32_t* opposite, int32_t* out, int32_t* length, Cutting& cutting) {
  if (direction == -1) {
    const int32_t p = at(previous, h), x = at(opposite, p);
    cut(opposite, p, cutting);
    h = x;
  }
  int32_t w = 0;
  out[w++] = std::abs(at(start, h));
  out[w++] = std::abs(at(end, h));
  for (int32_t s = 1;; ++s) {
    use(start, h);
    const bool odd = (s & 1) != 0;
    const int32_t y = odd ? at(next, h) : at(previous, h);
    const int32_t third = odd ? at(previous, h) : at(next, h);
    out[w++] = odd ? at(end, y) : std::abs(at(start, y));
    use(start, third);
    cut(opposite, third, cutting);
    use(start, y);
    const int32_t o = at(opposite, y);
    if (o == 0) break;
    h = o;
  }
  *length = w;
  return 0;
}

// The lengths of the strips from every free border half-edge, kept as
// strips are written, so that the longest is found without walking every
// border strip again after each one.
//
// A corner c of a triangle is the pair of its half-edges c and next(c);
// a strip walk crosses a triangle through one of its corners, and from a
// corner's first half-edge it goes on through the corner of the opposite
// half-edge (port a), from its second through the corner before the
// opposite half-edge (port b). Each corner so has two links at most, and
// the corners fall into paths and rings: the walk from a border half-edge
// h after its next half-edge runs along the path of corner h, the walk
// after its previous one along the path of corner previous(h), each as
// many vertices as the path has corners and two. Cutting an opposite link
// cuts two corner links; each cut path keeps its number for its larger
// part and gives the smaller a new one, so that every corner changes
// number a logarithmic number of times.
//
// The border half-edges wait in a queue by their strip length (longest
// first, then the lowest number), each under a length no shorter than its
// strip's: lengths only shrink as links are cut, and one found shorter at
// the head goes back under its own.
class StripIndex {
 public:
  // False when the half-edges are not whole triangles with opposite links
  // both ways, which the index does not describe.
  bool build(int32_t halves, const int32_t* start, const int32_t* previous, const int32_t* next,
             const int32_t* opposite) {
    H_ = halves, previous_ = previous, next_ = next, opposite_ = opposite;
    for (int32_t h = 1; h <= H_; ++h) {
      const int32_t n = at(next, h), p = at(previous, h), o = at(opposite, h);
      if (n < 1 || n > H_ || p < 1 || p > H_ || at(previous, n) != h || at(next, p) != h || at(next, n) != p)
        return false;
      if (o != 0 && (o < 1 || o > H_ || o == h || at(opposite, o) != h)) return false;
    }
    const std::size_t size = static_cast<std::size_t>(H_) + 1;
    a_.assign(size, 0), b_.assign(size, 0), path_.assign(size, 0);
    for (int32_t c = 1; c <= H_; ++c) {
      a_[c] = at(opposite, c);
      const int32_t o = at(opposite, at(next, c));
      b_[c] = o == 0 ? 0 : at(previous, o);
    }
    corners_.assign(1, 0), ring_.assign(1, 0);
    for (int32_t c = 1; c <= H_; ++c) {
      if (path_[c] != 0) continue;
      const int32_t id = static_cast<int32_t>(corners_.size());
      corners_.push_back(0), ring_.push_back(0);
      // Out through port a, then through port b from c again.
      int32_t x = c, port = 0;
      for (;;) {
        path_[x] = id, ++corners_[id];
        const int32_t y = link(x, port);
        if (y == 0) break;
        if (y == c) {
          ring_[id] = 1;
          break;
        }
        x = y, port = 1 - port;
      }
      if (ring_[id]) continue;
      x = c, port = 1;
      for (int32_t y = link(x, port); y != 0; y = link(x, port)) x = y, port = 1 - port, path_[x] = id, ++corners_[id];
    }
    for (int32_t h = 1; h <= H_; ++h)
      if (is_free(start, h) && at(opposite, h) == 0) queue_.push({length(h), -h});
    return true;
  }

  // The first free border half-edge of the longest strip (0 when none),
  // with its length and direction as ysyst3 gives them.
  int32_t best(const int32_t* start, int32_t* length, int32_t* direction) {
    while (!queue_.empty()) {
      const auto [kept, minus] = queue_.top();
      const int32_t h = -minus;
      if (!is_free(start, h) || at(opposite_, h) != 0) {
        queue_.pop();
        continue;
      }
      const int32_t now = this->length(h);
      if (now != kept) {
        queue_.pop();
        queue_.push({now, minus});
        continue;
      }
      best_of(walk_length(h), walk_length(at(previous_, h)), length, direction);
      return h;
    }
    return 0;
  }

  // The opposite link (h, o) is being cut.
  void operator()(int32_t h, int32_t o) {
    cut_ends_.push_back(h), cut_ends_.push_back(o);
    a_[h] = a_[o] = 0;
    split(h, 1, o, 1);
    const int32_t ph = at(previous_, h), po = at(previous_, o);
    b_[ph] = b_[po] = 0;
    split(ph, 0, po, 0);
  }

  // After a strip: the half-edges it left free with no opposite join the
  // queue.
  void queue_cut_ends(const int32_t* start) {
    for (int32_t h : cut_ends_)
      if (is_free(start, h) && at(opposite_, h) == 0) queue_.push({length(h), -h});
    cut_ends_.clear();
  }

 private:
  int32_t link(int32_t c, int32_t port) const { return port == 0 ? a_[c] : b_[c]; }
  // The walk along the path of corner c: its corners and two, at most the
  // walk's longest.
  int32_t walk_length(int32_t c) const { return std::min(corners_[path_[c]] + 2, kLongestWalk); }
  int32_t length(int32_t h) const {
    int32_t l = 0, d = 0;
    best_of(walk_length(h), walk_length(at(previous_, h)), &l, &d);
    return l;
  }
  // The link between corners x and y is gone: x goes on through its port
  // px, y through py. A path falls in two; a ring opens into a path.
  void split(int32_t x, int32_t px, int32_t y, int32_t py) {
    const int32_t id = path_[x];
    if (ring_[id]) {
      ring_[id] = 0;
      return;
    }
    // Both sides in step until one ends: that one is the smaller.
    int32_t ends[2] = {x, y}, ports[2] = {px, py};
    for (int side = 0;; side = 1 - side) {
      const int32_t z = link(ends[side], ports[side]);
      if (z == 0) {
        renumber(side == 0 ? x : y, side == 0 ? px : py, id);
        return;
      }
      ends[side] = z, ports[side] = 1 - ports[side];
    }
  }
  void renumber(int32_t c, int32_t port, int32_t id) {
    const int32_t fresh = static_cast<int32_t>(corners_.size());
    corners_.push_back(0), ring_.push_back(0);
    for (;;) {
      path_[c] = fresh, ++corners_[fresh], --corners_[id];
      const int32_t z = link(c, port);
      if (z == 0) return;
      c = z, port = 1 - port;
    }
  }

  int32_t H_ = 0;
  const int32_t *previous_ = nullptr, *next_ = nullptr, *opposite_ = nullptr;
  std::vector<int32_t> a_, b_, path_, corners_, ring_, cut_ends_;
  std::priority_queue<std::pair<int32_t, int32_t>> queue_;
};

// Cuts nothing to tell.
struct NoCutting {
  void operator()(int32_t, int32_t) {}
};

// Faces of fewer half-edges take the longest strip by walking every free
// border strip again.
constexpr int32_t kIndexedHalves = 48;

}  // namespace

int32_t ysyst3(const int32_t* half, const int32_t* previous, const int32_t* next, const int32_t* opposite,
               int32_t* length, int32_t* direction) {
  best_of(walk(*half, true, previous, next, opposite), walk(*half, false, previous, next, opposite), length,
          direction);
  return 0;
}

int32_t ysyst2(const int32_t* half, const int32_t* direction, int32_t* start, int32_t* end, int32_t* previous,
               int32_t* next, int32_t* opposite, int32_t* triangle, int32_t* out, int32_t* length) {
  (void)triangle;
  NoCutting none;
  return write_strip(*half, *direction, start, end, previous, next, opposite, out, length, none);
}

int32_t ysyst0(const int32_t* halves, int32_t* start, int32_t* end, int32_t* triangle, int32_t* next,
               int32_t* previous, int32_t* opposite, int32_t* prims, int32_t* out, int32_t* length,
               int32_t* status) {
  (void)triangle;
  *status = 0;
  *prims = 0;
  const int32_t H = *halves;
  StripIndex index;
  const bool indexed = H >= kIndexedHalves && index.build(H, start, previous, next, opposite);
  NoCutting none;
  int32_t w = 0, group = -1;  // group: position of the open group's NPTS, while it is the last primitive
  for (int32_t guard = 0; guard <= H; ++guard) {
    int32_t best = 0, best_length = 0, best_direction = 1;
    if (indexed) {
      best = index.best(start, &best_length, &best_direction);
    } else {
      for (int32_t h = 1; h <= H; ++h) {
        if (!is_free(start, h) || at(opposite, h) != 0) continue;
        int32_t len = 0, dir = 1;
        ysyst3(&h, previous, next, opposite, &len, &dir);
        if (len > best_length) best = h, best_length = len, best_direction = dir;
      }
    }
    if (!best) break;
    int32_t written = 0;
    auto write = [&](int32_t* to) {
      if (indexed) {
        write_strip(best, best_direction, start, end, previous, next, opposite, to, &written, index);
        index.queue_cut_ends(start);
      } else {
        write_strip(best, best_direction, start, end, previous, next, opposite, to, &written, none);
      }
    };
    if (best_length >= 4) {
      // A strip closes any open group: it is written after it.
      out[w] = 1;
      write(out + w + 2);
      out[w + 1] = written;
      w += 2 + written;
      group = -1;
      ++*prims;
    } else if (group >= 0) {
      write(out + w);
      out[group] += written;
      w += written;
    } else {
      out[w] = 2;
      group = w + 1;
      write(out + w + 2);
      out[group] = written;
      w += 2 + written;
      ++*prims;
    }
  }
  *length = w;
  return 0;
}
