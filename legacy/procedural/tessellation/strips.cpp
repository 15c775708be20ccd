// The triangles of one face packed into primitives: half-edges with their
// neighbourhood, fans around points where many edges meet, strips taken
// longest first, and the triangles left alone in groups.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>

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
  auto arr = [](int32_t index) { return reinterpret_cast<int32_t*>(data + (index - 1)); };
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
  const int32_t H = *halves;
  int32_t w = 0;
  for (int32_t v = 1; v <= *highest; ++v) {
    if (at(counter, v) <= 12) continue;
    int32_t e = 0;
    for (int32_t h = 1; h <= H && !e; ++h)
      if (at(start, h) == v && at(opposite, h) == 0) e = h;
    for (int32_t h = H; h >= 1 && !e; --h)
      if (at(start, h) == v) e = h;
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

int32_t ysyst3(const int32_t* half, const int32_t* previous, const int32_t* next, const int32_t* opposite,
            int32_t* length, int32_t* direction) {
  auto walk = [&](bool next_first) {
    int32_t count = 3, h = *half;
    for (bool step_next = next_first;; step_next = !step_next) {
      const int32_t x = step_next ? at(next, h) : at(previous, h);
      const int32_t o = at(opposite, x);
      if (o == 0 || count > 4 * 1024 * 1024) break;
      h = o;
      ++count;
    }
    return count;
  };
  const int32_t forward = walk(true), backward = walk(false);
  if (forward + 1 < backward) {
    *direction = -1;
    *length = backward - 1;
  } else {
    *direction = 1;
    *length = forward;
  }
  return 0;
}

int32_t ysyst2(const int32_t* half, const int32_t* direction, int32_t* start, int32_t* end, int32_t* previous,
            int32_t* next, int32_t* opposite, int32_t* triangle, int32_t* out, int32_t* length) {
  (void)triangle;
  int32_t h = *half;
  if (*direction == -1) {
    const int32_t p = at(previous, h), x = at(opposite, p);
    cut(opposite, p);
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
    cut(opposite, third);
    use(start, y);
    const int32_t o = at(opposite, y);
    if (o == 0) break;
    h = o;
  }
  *length = w;
  return 0;
}

int32_t ysyst0(const int32_t* halves, int32_t* start, int32_t* end, int32_t* triangle, int32_t* next,
               int32_t* previous, int32_t* opposite, int32_t* prims, int32_t* out, int32_t* length,
               int32_t* status) {
  *status = 0;
  *prims = 0;
  const int32_t H = *halves;
  int32_t w = 0, group = -1;  // group: position of the open group's NPTS, while it is the last primitive
  for (int32_t guard = 0; guard <= H; ++guard) {
    int32_t best = 0, best_length = 0, best_direction = 1;
    for (int32_t h = 1; h <= H; ++h) {
      if (!is_free(start, h) || at(opposite, h) != 0) continue;
      int32_t len = 0, dir = 1;
      ysyst3(&h, previous, next, opposite, &len, &dir);
      if (len > best_length) best = h, best_length = len, best_direction = dir;
    }
    if (!best) break;
    int32_t written = 0;
    if (best_length >= 4) {
      // A strip closes any open group: it is written after it.
      out[w] = 1;
      ysyst2(&best, &best_direction, start, end, previous, next, opposite, triangle, out + w + 2, &written);
      out[w + 1] = written;
      w += 2 + written;
      group = -1;
      ++*prims;
    } else if (group >= 0) {
      ysyst2(&best, &best_direction, start, end, previous, next, opposite, triangle, out + w, &written);
      out[group] += written;
      w += written;
    } else {
      out[w] = 2;
      group = w + 1;
      ysyst2(&best, &best_direction, start, end, previous, next, opposite, triangle, out + w + 2, &written);
      out[group] = written;
      w += 2 + written;
      ++*prims;
    }
  }
  *length = w;
  return 0;
}
