// The passes that the assembly runs over the pending facets between the
// triangulation calls: short bars collapsed, contours of two bars removed,
// contours passing twice through a vertex split there, contours pinched
// where a vertex comes close to a bar, each facet cut once at its narrowest
// place or its holes joined to it, and long bars of facets with holes
// subdivided. No pass adds a diagonal: the cuts go through vertices.
#include <algorithm>
#include <cmath>
#include <climits>
#include <cstring>
#include <utility>
#include <vector>

#include "facetedits.h"
#include "keygroups.h"
#include "kovlxmaths.h"
#include "kovlxsystem.h"
#include "kovpending.h"
#include "kovtessellation.h"

using namespace kov::tess;
using namespace kov::tess::ft;
using namespace kov::tess::pe;

namespace {

// Squared distance from vertex a of face f to bar h and the foot's
// parameter from h's start; false when the projection fails.
bool project(int32_t f, int32_t a, int32_t h, double* d2, double* t, int32_t* status) {
  const double* x = xyz(f, a);
  const double* s = xyz(f, bw(h, bar::ICSOM1));
  const double* e = xyz(f, bw(h, bar::ICSOM2));
  if (!x || !s || !e) {
    *status = 27;
    return false;
  }
  double seg[6];
  std::memcpy(seg, s, 3 * sizeof(double));
  std::memcpy(seg + 3, e, 3 * sizeof(double));
  const int32_t three = 3;
  return ynoapl(&three, x, seg, d2, t, status) == 0;
}

// -1 when the foot at t lies within `length` of bar h's start, 1 within it
// of its end, else 0.
int32_t end_flag(int32_t h, double t, double length) {
  const double l = std::sqrt(length2(h));
  if (t * l < length) return -1;
  if ((1.0 - t) * l < length) return 1;
  return 0;
}

bool ends_differ_from(int32_t h, int32_t a) { return bw(h, bar::ICSOM1) != a && bw(h, bar::ICSOM2) != a; }

// Rings of more bars than this are searched through their end map: sorted
// pairs up to kSortedRing bars (they stay in the first cache level), the
// vertices' groups beyond.
constexpr int32_t kShortRing = 16;
constexpr int32_t kSortedRing = 64;

// A long closed ring's bars in order, each bar's position on it, and for
// every end vertex the positions of the bars ending there in increasing
// order: each h then finds its k without walking the ring again. The
// tables are kept from ring to ring; only the entries a ring set are
// cleared for the next.
class RingEnds {
 public:
  // Indexes the ring of n bars from `first` (as ring_size counted it: n
  // distinct bars, each a bar of the table).
  void build(int32_t first, int32_t n) {
    for (int32_t b : ring_) position_[static_cast<std::size_t>(b)] = -1;
    ring_.clear();
    ends_.clear();
    const auto need = static_cast<std::size_t>(nbars()) + 1;
    if (position_.size() < need) position_.resize(need, -1);
    for (int32_t b = first, i = 0; i < n; ++i, b = next_bar(b)) {
      ring_.push_back(b);
      ends_.push_back(bw(b, bar::ICSOM2));
      position_[static_cast<std::size_t>(b)] = i;
    }
    // A ring of up to kSortedRing bars, or one whose end vertices are no
    // point numbers (a damaged ring), is looked up by sorted pairs instead.
    sorted_.clear();
    const bool grouped = n > kSortedRing &&
                         ends_at_.group(
                             n, 4 * (nbars() + n) + 1024,
                             [&](int32_t i) { return ends_[static_cast<std::size_t>(i)]; }, [](int32_t i) { return i; });
    if (!grouped) {
      for (int32_t i = 0; i < n; ++i) sorted_.push_back({ends_[static_cast<std::size_t>(i)], i});
      std::sort(sorted_.begin(), sorted_.end());
    }
  }
  int32_t size() const { return static_cast<int32_t>(ring_.size()); }
  int32_t bar(int32_t i) const { return ring_[static_cast<std::size_t>(i)]; }
  // The first bar after position i, going round, that ends at vertex a,
  // met before the bar `stop` (h's predecessor) or before coming back to
  // h; 0 when none.
  int32_t first_end_after(int32_t i, int32_t a, int32_t stop) const {
    if (!sorted_.empty()) {
      const auto lo = std::lower_bound(sorted_.begin(), sorted_.end(), std::make_pair(a, INT32_MIN));
      const auto hi = std::upper_bound(lo, sorted_.end(), std::make_pair(a, INT32_MAX));
      if (lo == hi) return 0;
      auto at = std::upper_bound(lo, hi, std::make_pair(a, i));
      if (at == hi) at = lo;
      return within_reach(i, at->second, stop);
    }
    const int32_t *lo = nullptr, *hi = nullptr;
    ends_at_.of(a, &lo, &hi);
    if (lo == hi) return 0;
    const int32_t* at = std::upper_bound(lo, hi, i);
    return within_reach(i, at == hi ? *lo : *at, stop);
  }

 private:
  // Bar at position p when it lies within reach from i: up to stop, or all
  // the way round.
  int32_t within_reach(int32_t i, int32_t p, int32_t stop) const {
    const int32_t n = size();
    int32_t reach = n;
    if (ring_[static_cast<std::size_t>((i + n - 1) % n)] == stop) {
      reach = n - 1;
    } else {
      const int32_t s = stop >= 1 && static_cast<std::size_t>(stop) < position_.size()
                            ? position_[static_cast<std::size_t>(stop)]
                            : -1;
      if (s >= 0) reach = (s - i + n) % n;
      if (reach == 0) reach = n;
    }
    const int32_t d = (p - i + n) % n;
    return d >= 1 && d < reach ? ring_[static_cast<std::size_t>(p)] : 0;
  }
  std::vector<int32_t> ring_, ends_, position_;
  KeyGroups ends_at_;  // the positions of the bars ending at each vertex
  std::vector<std::pair<int32_t, int32_t>> sorted_;
};

}  // namespace

int32_t ysymm7(const double* length, int32_t* changed, int32_t* status) {
  *status = 0;
  *changed = 0;
  const double l2 = *length * *length;
  int32_t step = 0;
  // The collapses below merge vertices through the edits alone.
  const EndIndexScope index;
  each_pending([&](int32_t q) {
    each_contour(q, [&](int32_t c) {
      int32_t start = qw(c, facet::IQABAR), b = start;
      for (int32_t guard = 0; !step && qstate(c) != 0 && is_bar(b) && guard <= 4 * nbars() + 8; ++guard) {
        if (bw(b, bar::ICTYPE) == 0 || length2(b) >= l2) {
          b = next_bar(b);
          if (b == start) break;
          continue;
        }
        *changed = -1;
        const int32_t before = prev_bar(b), first = qw(c, facet::IQABAR);
        ysym17(&b, status);
        if (*status != 0) {
          step = 1;
          break;
        }
        if (qstate(c) == 0) break;
        // Start the contour again when its first bar is the one the walk
        // began at or was the bar collapsed; otherwise go on after the bar
        // that preceded it.
        const bool dead = !is_bar(before) || bw(before, bar::ICTYPE) == 0 || next_bar(before) <= 0;
        if (qw(c, facet::IQABAR) == start || b == first || dead) {
          start = b = qw(c, facet::IQABAR);
        } else {
          b = next_bar(before);
          if (b == start) break;
        }
      }
      return !step;
    });
    return !step;
  });
  if (step) trace_icod(step, "YSYMM7  ", *status + 1000 * step);
  return 0;
}

int32_t ysym12(int32_t* status) {
  *status = 0;
  int32_t step = 0;
  RingEnds ring;
  each_pending([&](int32_t q) {
    for (int32_t guard = 0; qstate(q) != 0 && guard <= nbars(); ++guard) {
      const int32_t first = qw(q, facet::IQABAR);
      if (!is_bar(first) || (ring_size(first) <= 2 && bw(first, bar::ICTYPE) == 0)) {
        qset(q, facet::IQABAR, 0);
        put16(Q(q), facet::IQTYPE, 0);
        break;
      }
      // A bar k, before h's predecessor, ending where h starts: the ring
      // passes twice through that vertex and is split there.
      int32_t h1 = 0, h2 = 0;
      // A long closed ring: its bars in order, and where each vertex is an
      // end, so that each h finds its k without walking the ring again (a
      // short one is walked).
      const int32_t n = ring_size(first);
      if (n > kShortRing) {
        ring.build(first, n);
        for (int32_t i = 0; i < n; ++i) {
          const int32_t h = ring.bar(i);
          const int32_t type = bw(h, bar::ICTYPE);
          if (type == 0 || type > 8) {
            *status = 3999;
            step = 1;
            break;
          }
          const int32_t k = ring.first_end_after(i, bw(h, bar::ICSOM1), prev_bar(h));
          if (k != 0) {
            h1 = h, h2 = k;
            break;
          }
        }
      } else {
        each_ring_bar(first, [&](int32_t h) {
          const int32_t type = bw(h, bar::ICTYPE);
          if (type == 0 || type > 8) {
            *status = 3999;
            step = 1;
            return false;
          }
          const int32_t a = bw(h, bar::ICSOM1), stop = prev_bar(h);
          for (int32_t k = next_bar(h), g = 0; is_bar(k) && k != stop && k != h && g <= nbars();
               ++g, k = next_bar(k)) {
            if (bw(k, bar::ICSOM2) == a) {
              h1 = h, h2 = k;
              return false;
            }
          }
          return true;
        });
      }
      if (step || !h1) break;
      const int32_t flag = 1;
      const double zero = 0.0;
      int32_t pair[2];
      if (ysym16(&q, &h1, &h2, &flag, &zero, pair, status) != 0) {
        step = 2;
        break;
      }
    }
    return !step;
  });
  if (step) {
    trace_icod(step, "YSYM12  ", *status + 1000 * step);
    return 1;
  }
  return 0;
}

int32_t ysymm8(int32_t* unchanged, const int32_t* whole, int32_t* status) {
  *status = 0;
  *unchanged = -1;
  int32_t step = 0;
  // Removes contour c when its ring has exactly two bars; false when the
  // re-queuing of a renumbered bar's facet fails.
  bool removed = false;
  auto two_bars = [&](int32_t c) {
    if (qstate(c) == 0) return true;
    const int32_t h = qw(c, facet::IQABAR);
    if (!is_bar(h)) return true;
    const int32_t g = next_bar(h);
    if (!is_bar(g) || g == h || next_bar(g) != h) return true;
    *unchanged = 0;
    removed = true;
    qset(c, facet::IQABAR, 0);
    put16(Q(c), facet::IQTYPE, 0);
    int32_t th = 0, tg = 0;
    glue_twins(h, g, false, &th, &tg);
    if (!th || !tg || bw(th, bar::ICFACE) != bw(tg, bar::ICFACE)) return true;
    // The glued twins of one face run through the same points: every live
    // bar of the face takes th's points for tg's.
    const int32_t f = bw(th, bar::ICFACE), nb = nbars();
    const int32_t from[2] = {bw(tg, bar::ICSOM1), bw(tg, bar::ICSOM2)};
    const int32_t to[2] = {bw(th, bar::ICSOM2), bw(th, bar::ICSOM1)};
    for (int k = 0; k < 2; ++k) {
      if (from[k] == to[k]) continue;
      for (int32_t b = 1; b <= nb; ++b) {
        if (bw(b, bar::ICTYPE) == 0 || bw(b, bar::ICFACE) != f) continue;
        bool renamed = false;
        for (int at : {bar::ICSOM1, bar::ICSOM2}) {
          if (bw(b, at) == from[k]) bset(b, at, to[k]), renamed = true;
        }
        if (renamed && !requeue(bw(b, bar::ICCONT))) {
          *status = 3999;
          return false;
        }
      }
    }
    return true;
  };
  for (int32_t pass = 1; pass <= 10 && !step; ++pass) {
    const int32_t before = nfacets();
    if (ysym12(status) != 0) {
      step = 1;
      break;
    }
    if (pass >= 2 && nfacets() == before) break;
    removed = false;
    auto facet_body = [&](int32_t q) {
      each_contour(q, [&](int32_t c) {
        if (!two_bars(c)) step = 3;
        return !step;
      });
      return !step;
    };
    if (*whole) {
      for (int32_t f = nfaces() >= 1 ? 1 : 0, guard = 0; f >= 1 && f <= nfaces() && guard < nfaces() && !step; ++guard) {
        each_face_facet(f, facet_body);
        f = get32(top_record(0, f), face::IFSUIV);
      }
    } else {
      each_pending(facet_body);
    }
    if (!removed) break;
  }
  if (step) trace_icod(step, "YSYMM8  ", *status + 1000 * step);
  return 0;
}

int32_t ysymm6(const double* length, int32_t* unchanged, int32_t* status) {
  *status = 0;
  *unchanged = -1;
  const double l = *length, l2 = l * l;
  int32_t step = 0;
  // One pinch or join in facet q where a vertex comes nearer than `length`
  // to a bar; false when there is none (or on failure).
  auto cut_once = [&](int32_t q) {
    bool cut = false;
    each_contour(q, [&](int32_t p) {
      if (qstate(p) == 0) return true;
      each_ring_bar(qw(p, facet::IQABAR), [&](int32_t h1) {
        const int32_t a = bw(h1, bar::ICSOM1), f = bw(h1, bar::ICFACE);
        each_contour(p, [&](int32_t other) {
          if (qstate(other) == 0) return true;
          each_ring_bar(other == p ? h1 : qw(other, facet::IQABAR), [&](int32_t h2) {
            if (!ends_differ_from(h2, a)) return true;
            double d2 = 0.0, t = 0.0;
            if (!project(f, a, h2, &d2, &t, status)) {
              step = 2;
              return false;
            }
            if (d2 >= l2) return true;
            const int32_t flag = end_flag(h2, t, l);
            int32_t pair[2];
            *unchanged = 0;
            cut = true;
            if (other == p) {
              if (ysym16(&p, &h1, &h2, &flag, &t, pair, status) != 0) step = 3;
            } else {
              const int32_t keep = facet_of(p) == p ? p : 0;
              if (ysym15(&keep, &p, &h1, &other, &h2, &flag, &t, pair, status) != 0) step = 4;
            }
            return false;
          });
          return !cut && !step;
        });
        return !cut && !step;
      });
      return !cut && !step;
    });
    return cut && !step;
  };
  for (bool again = true; again && !step;) {
    again = false;
    int32_t edits = 0;
    each_pending([&](int32_t q) {
      while (cut_once(q) && ++edits <= 4 * nbars() + 8) again = true;
      return !step;
    });
    if (edits > 4 * nbars() + 8) break;  // no loop on inconsistent data
  }
  if (step) trace_icod(step, "YSYMM6  ", *status + 1000 * step);
  return 0;
}

int32_t ysym66(int32_t* /*work*/, const double* limit, const double* length, int32_t* unchanged, int32_t* status) {
  *status = 0;
  *unchanged = -1;
  const double l = *length;
  int32_t step = 0;
  // The closest pair (vertex at the start of a bar of ring `from`, bar of
  // the facet's outer ring) within the limit, both bars live.
  struct Best {
    int32_t h1 = 0, h2 = 0;
    double t = 0.0;
  };
  auto closest = [&](int32_t from, int32_t outer, bool same_ring) {
    Best best;
    double lim2 = *limit * *limit;
    each_ring_bar(from, [&](int32_t h1) {
      if (bw(h1, bar::ICTYPE) == 0) return true;
      const int32_t a = bw(h1, bar::ICSOM1), f = bw(h1, bar::ICFACE);
      each_ring_bar(same_ring ? h1 : outer, [&](int32_t h2) {
        if ((!same_ring && bw(h2, bar::ICTYPE) == 0) || !ends_differ_from(h2, a)) return true;
        double d2 = 0.0, t = 0.0;
        if (!project(f, a, h2, &d2, &t, status)) {
          step = 2;
          return false;
        }
        if (d2 < lim2) best = {h1, h2, t}, lim2 = d2;
        return true;
      });
      return !step;
    });
    return best;
  };
  each_pending([&](int32_t q) {
    if (qstate(q) == 0 || !is_bar(qw(q, facet::IQABAR))) return true;
    const int32_t outer = qw(q, facet::IQABAR);
    Best b = closest(outer, outer, true);
    if (step) return false;
    int32_t pair[2];
    if (b.h1) {
      const int32_t flag = end_flag(b.h2, b.t, l);
      *unchanged = 0;
      if (ysym16(&q, &b.h1, &b.h2, &flag, &b.t, pair, status) != 0) step = 3;
      return !step;
    }
    // No narrow place: each hole in turn is joined to the outer contour.
    for (int32_t hole = qw(q, facet::IQQSUI), guard = 0; hole > 0 && is_facet(hole) && guard <= nfacets(); ++guard) {
      const int32_t next = qw(hole, facet::IQQSUI);
      if (qstate(hole) != 0 && is_bar(qw(hole, facet::IQABAR))) {
        b = closest(qw(hole, facet::IQABAR), qw(q, facet::IQABAR), false);
        if (step) return false;
        if (b.h1) {
          const int32_t flag = end_flag(b.h2, b.t, l);
          *unchanged = 0;
          if (ysym15(&q, &hole, &b.h1, &q, &b.h2, &flag, &b.t, pair, status) != 0) {
            step = 3;
            return false;
          }
        }
      }
      hole = next;
    }
    return true;
  });
  if (step) trace_icod(step, "YSYM66  ", *status + 1000 * step);
  return 0;
}

int32_t ysym67(int32_t* /*work*/, const double* length, int32_t* unchanged, int32_t* status) {
  *status = 0;
  *unchanged = -1;
  const double t2 = tol_real(2);
  int32_t step = 0;
  // Pieces of length r: the larger of the sag and the distance tolerance,
  // squared over the tolerance (nothing is cut without a tolerance).
  const double big = std::max(working()[0], t2);
  const double r = t2 > 0.0 ? big * big / t2 : 0.0;
  if (r > *length) {
    each_pending([&](int32_t q) {
      if (qw(q, facet::IQQSUI) == -q) return true;
      each_contour(q, [&](int32_t c) {
        if (qstate(c) == 0) return true;
        // The walk goes on with the bar after h, the new piece when h was cut.
        const int32_t first = qw(c, facet::IQABAR);
        for (int32_t h = first, guard = 0; is_bar(h) && !step && guard <= 4 * nbars() + 8; ++guard) {
          const double l = std::sqrt(length2(h));
          const double t = l > 0.0 ? r / l : 0.0;
          if (l > 0.0 && std::trunc(1.0 / t) >= 1.0 && (1.0 - t) * l > *length) {
            int32_t pair[2];
            *unchanged = 0;
            ysym01(&q, &h, &t, pair, status);
            if (*status != 0) step = 1;
          }
          h = next_bar(h);
          if (h == first) break;
        }
        return !step;
      });
      return !step;
    });
  }
  if (step) trace_short("YSYM67;", *status + 1000 * step);
  return 0;
}
