// Editing of the assembled mesh: merging two vertices, collapsing a bar,
// removing a contour of two bars, inserting a point in a bar, pinching a
// contour at a vertex, joining two contours of a facet, locating a point
// against a facet and handing holes to another facet. Whatever is done to a
// bar is done to its twin, and every facet touched goes back on the pending
// chain.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <new>
#include <vector>

#include "facetedits.h"
#include "kovlxmaths.h"
#include "kovlxsystem.h"
#include "kovtessellation.h"

using namespace kov::tess;
using namespace kov::tess::ft;
using namespace kov::tess::pe;

namespace kov::tess::pe {

namespace {

// The bars of each face by the points they end at, while a pass keeps them.
// A list may hold bars that no longer end there, or twice: a reader checks
// each against the bar itself. The keys (face, point) are held by open
// addressing and each key's bars as a chain of links in the order they were
// noted, so that neither takes memory of its own; the storage is kept from
// one pass to the next, and the slots a pass took are listed so that
// emptying the index costs what the pass put in, not the size the largest
// pass of the process left the table at. Out of memory, the index is given
// up for the rest of the pass and the readers walk the rings instead.
class EndIndex {
 public:
  bool active = false;

  void give_up() {
    active = false;
    std::vector<int64_t>().swap(keys_);
    std::vector<int32_t>().swap(head_);
    std::vector<int32_t>().swap(tail_);
    std::vector<Link>().swap(links_);
    std::vector<size_t>().swap(taken_);
  }

  void clear() {
    for (const size_t s : taken_) keys_[s] = kEmpty;
    taken_.clear();
    links_.clear();
  }
  void add(int64_t key, int32_t bar) {
    const size_t s = slot(key, true);
    links_.push_back({bar, -1});
    const int32_t l = static_cast<int32_t>(links_.size()) - 1;
    if (head_[s] < 0) head_[s] = l;
    else links_[static_cast<size_t>(tail_[s])].next = l;
    tail_[s] = l;
  }
  // The bars listed under key, the key's list emptied; false when none is.
  bool take(int64_t key, std::vector<int32_t>* bars) {
    bars->clear();
    if (taken_.empty()) return false;
    const size_t s = slot(key, false);
    if (keys_[s] != key) return false;
    for (int32_t l = head_[s]; l >= 0; l = links_[static_cast<size_t>(l)].next)
      bars->push_back(links_[static_cast<size_t>(l)].bar);
    head_[s] = tail_[s] = -1;
    return true;
  }
  // The key's list made exactly `bars`.
  void reset(int64_t key, const std::vector<int32_t>& bars) {
    const size_t s = slot(key, true);
    head_[s] = tail_[s] = -1;
    for (const int32_t b : bars) add(key, b);
  }

 private:
  static constexpr int64_t kEmpty = INT64_MIN;
  struct Link {
    int32_t bar, next;
  };
  // The key's slot, or the free slot where it would go (made its own when
  // `insert`, the table grown first when half full).
  size_t slot(int64_t key, bool insert) {
    if (insert && 2 * (taken_.size() + 1) > keys_.size()) grow();
    const size_t mask = keys_.size() - 1;
    size_t s = static_cast<size_t>((static_cast<uint64_t>(key) * 0x9E3779B97F4A7C15ull) >> 32) & mask;
    while (keys_[s] != kEmpty && keys_[s] != key) s = (s + 1) & mask;
    if (insert && keys_[s] == kEmpty) {
      taken_.push_back(s);
      keys_[s] = key, head_[s] = tail_[s] = -1;
    }
    return s;
  }
  void grow() {
    std::vector<int64_t> keys = std::move(keys_);
    std::vector<int32_t> head = std::move(head_), tail = std::move(tail_);
    std::vector<size_t> taken = std::move(taken_);
    const size_t n = std::max<size_t>(64, 2 * keys.size());
    keys_.assign(n, kEmpty), head_.assign(n, -1), tail_.assign(n, -1);
    taken_.clear();
    taken_.reserve(n / 2);
    for (const size_t k : taken) {
      const size_t s = slot(keys[k], true);
      head_[s] = head[k], tail_[s] = tail[k];
    }
  }
  std::vector<int64_t> keys_;
  std::vector<int32_t> head_, tail_;
  std::vector<size_t> taken_;  // the slots holding a key, in the order taken
  std::vector<Link> links_;
};
EndIndex& ends() {
  static EndIndex index;
  return index;
}
int64_t end_key(int32_t f, int32_t p) { return static_cast<int64_t>(f) << 32 | static_cast<uint32_t>(p); }
void note_end(int32_t b, int32_t p) {
  if (!ends().active || p == 0) return;
  try {
    ends().add(end_key(bw(b, bar::ICFACE), p), b);
  } catch (const std::bad_alloc&) {
    ends().give_up();
  }
}

}  // namespace

// Bar b's end `at` := point p, the index kept.
void set_end(int32_t b, int at, int32_t p) {
  bset(b, at, p);
  note_end(b, p);
}

EndIndexScope::EndIndexScope() {
  EndIndex& index = ends();
  index.clear();
  index.active = true;
  for (int32_t f = 1; f <= nfaces(); ++f)
    each_face_facet(f, [&](int32_t q) {
      each_contour(q, [&](int32_t c) {
        each_ring_bar(qw(c, facet::IQABAR), [&](int32_t x) {
          note_end(x, bw(x, bar::ICSOM1));
          note_end(x, bw(x, bar::ICSOM2));
          return true;
        });
        return true;
      });
      return true;
    });
}

EndIndexScope::~EndIndexScope() {
  ends().active = false;
  ends().clear();
}

// Every bar of face f in a ring that ends at point d ends at k instead.
void rename_point(int32_t f, int32_t d, int32_t k) {
  if (ends().active) {
    static std::vector<int32_t> listed, kept;
    try {
      if (!ends().take(end_key(f, d), &listed)) return;
      // Bars out of every ring stay listed: one linked again is found.
      kept.clear();
      for (const int32_t x : listed) {
        if (!is_bar(x) || bw(x, bar::ICFACE) != f) continue;
        if (prev_bar(x) <= 0 || next_bar(x) <= 0) {
          kept.push_back(x);
          continue;
        }
        if (bw(x, bar::ICSOM1) == d) set_end(x, bar::ICSOM1, k);
        if (bw(x, bar::ICSOM2) == d) set_end(x, bar::ICSOM2, k);
      }
      if (ends().active) {
        ends().reset(end_key(f, d), kept);
        if (ends().active) return;
      }
    } catch (const std::bad_alloc&) {
      ends().give_up();
    }
    // The index given up: the walk below renames what it had not.
  }
  each_face_facet(f, [&](int32_t q) {
    each_contour(q, [&](int32_t c) {
      each_ring_bar(qw(c, facet::IQABAR), [&](int32_t x) {
        if (bw(x, bar::ICSOM1) == d) bset(x, bar::ICSOM1, k);
        if (bw(x, bar::ICSOM2) == d) bset(x, bar::ICSOM2, k);
        return true;
      });
      return true;
    });
    return true;
  });
}

double* xyz(int32_t f, int32_t p) {
  if (f < 1 || f > nfaces()) return nullptr;
  const FaceState s = saved_state(f);
  if (p < 1 || p > count(s, kSOM)) return nullptr;
  return reinterpret_cast<double*>(rec(s, kSOM, p) + som::XYZ);
}

double length2(int32_t b) {
  const int32_t s1 = bw(b, bar::ICSOM1), s2 = bw(b, bar::ICSOM2), f = bw(b, bar::ICFACE);
  if (s1 == s2) return 0.0;
  const double* x = xyz(f, s1);
  const double* y = xyz(f, s2);
  if (!x || !y) return 0.0;
  const int32_t three = 3;
  return cadis(x, y, &three);
}

int32_t facet_of(int32_t c) {
  const int32_t nq = nfacets();
  for (int32_t k = c, guard = 0; k >= 1 && k <= nq && guard <= nq; ++guard) {
    const int32_t next = qw(k, facet::IQQSUI);
    if (next <= 0) return -next >= 1 && -next <= nq ? -next : 0;
    k = next;
  }
  return 0;
}

bool requeue(int32_t c) {
  const int32_t q = facet_of(c);
  if (q == 0) return false;
  const int16_t state = qstate(q);
  if (state == 1) {
    // The facet becomes the head of an empty chain, or follows the head.
    int32_t& head = topo().pending;
    if (!is_facet(head)) {
      head = q;
      qset(q, facet::IQTRAV, 0);
    } else if (head != q) {
      qset(q, facet::IQTRAV, qw(head, facet::IQTRAV));
      qset(head, facet::IQTRAV, q);
    }
  } else if (state != 2) {
    return false;
  }
  each_contour(q, [](int32_t k) {
    put16(Q(k), facet::IQTYPE, 2);
    return true;
  });
  return true;
}

int32_t ring_size(int32_t first) {
  const int32_t nb = nbars();
  int32_t n = 0;
  for (int32_t b = first; b >= 1 && b <= nb; b = next_bar(b)) {
    if (++n > nb) return 0;
    if (next_bar(b) == first) return n;
  }
  return 0;
}

// A new cleared record at the end of YSYTO2 table t, the table grown to
// `margin` records beyond its count when full; 0 when it cannot grow.
static int32_t new_to2_record(int t, int words, int32_t margin) {
  const int32_t* d = topo().to2[t];
  if ((d[0] == 0 || d[3] >= d[2]) && !to2_room(t, d[3] + margin)) return 0;
  const int32_t k = ++topo().to2[t][3];
  std::memset(to2_record(t, k), 0, 8u * static_cast<unsigned>(words));
  return k;
}

int32_t new_bar() { return new_to2_record(0, bar::kWords, 50); }
int32_t new_facet_record() { return new_to2_record(1, facet::kWords, 10); }

int32_t new_point(int32_t f, int32_t from, int32_t to, double t, const double* at) {
  FaceState s = saved_state(f);
  const int32_t n = count(s, kSOM);
  if (from < 1 || from > n || to < 1 || to > n) return 0;
  if (s.tables[kSOM][0] == 0 || n + 50 > s.tables[kSOM][2]) {
    if (!resize(s, kSOM, s.tables[kSOM][2] + 50)) return 0;
  }
  const int32_t k = ++s.tables[kSOM][3];
  save_table(f, s, kSOM);
  unsigned char* p = rec(s, kSOM, k);
  const unsigned char* a = rec(s, kSOM, from);
  const unsigned char* b = rec(s, kSOM, to);
  std::memset(p, 0, 8u * som::kWords);
  // Grid coordinates: within one interval the fractions are interpolated,
  // across intervals the whole coordinate is.
  auto grid = [&](int at_line, int at_fraction) {
    const int32_t ia = get16(a, at_line), ib = get16(b, at_line);
    const double fa = getd(a, at_fraction), fb = getd(b, at_fraction);
    if (ia == ib) {
      put16(p, at_line, static_cast<int16_t>(ia));
      putd(p, at_fraction, (1.0 - t) * fa + t * fb);
      return;
    }
    const double v = (1.0 - t) * (ia + fa) + t * (ib + fb);
    const double whole = std::trunc(v);
    put16(p, at_line, static_cast<int16_t>(whole));
    putd(p, at_fraction, v - whole);
  };
  grid(som::SIU, som::SWU);
  grid(som::SIV, som::SWV);
  put16(p, som::INI, 1);
  put16(p, som::COD, 1);
  for (int c = 0; c < 3; ++c)
    putd(p, som::XYZ + 8 * c, at ? at[c] : (1.0 - t) * getd(a, som::XYZ + 8 * c) + t * getd(b, som::XYZ + 8 * c));
  return k;
}

void claim_ring(int32_t first, int32_t c) {
  each_ring_bar(first, [c](int32_t b) {
    bset(b, bar::ICCONT, c);
    return true;
  });
}

void trace_short(const char* text7, int32_t code) { bftier(&code, text7, 7); }

}  // namespace kov::tess::pe

namespace {

void trace_edit(int32_t step, const char* name8, int32_t status) { trace_icod(step, name8, status + 1000 * step); }

// A copy of bar b (type, per-face bar, face, contour) without links or ends.
int32_t copy_bar(int32_t b) {
  const int32_t n = new_bar();
  if (n == 0) return 0;
  for (int at : {bar::ICTYPE, bar::ICTRAV, bar::ICFACE, bar::ICCONT, bar::ICTRA2}) bset(n, at, bw(b, at));
  return n;
}

// Splits bar h at point p of its face: h now ends at p and a new bar from p
// to h's old end follows it in the ring. Answers the new bar (0: no room).
int32_t split_bar(int32_t h, int32_t p) {
  const int32_t n = copy_bar(h);
  if (n == 0) return 0;
  const int32_t after = next_bar(h);
  set_end(n, bar::ICSOM1, p);
  set_end(n, bar::ICSOM2, bw(h, bar::ICSOM2));
  bset(n, bar::ICPREC, h);
  bset(n, bar::ICSUIV, after == h ? h : after);
  bset(after == h ? h : after, bar::ICPREC, n);
  bset(h, bar::ICSUIV, n);
  set_end(h, bar::ICSOM2, p);
  return n;
}

// Splits twin m of a bar that was just split at point p of face f (at t from
// its start, the new piece n): in m's face a point at t from m's end placed
// where p is (p itself in f), a new bar before m up to it, twinned with n;
// m's facet re-queued. False with the status (36, 3999) and its step.
bool split_twin(int32_t m, int32_t n, int32_t f, int32_t p, double t, int32_t* status, int32_t* step) {
  const int32_t fm = bw(m, bar::ICFACE);
  double at[3] = {};
  if (const double* x = xyz(f, p)) std::memcpy(at, x, sizeof at);
  const int32_t pm = fm == f ? p : new_point(fm, bw(m, bar::ICSOM2), bw(m, bar::ICSOM1), t, at);
  const int32_t nm = pm ? copy_bar(m) : 0;
  if (nm == 0) {
    *status = 36;
    *step = 1;
    return false;
  }
  const int32_t before = prev_bar(m);
  set_end(nm, bar::ICSOM1, bw(m, bar::ICSOM1));
  set_end(nm, bar::ICSOM2, pm);
  bset(nm, bar::ICPREC, before == m ? m : before);
  bset(nm, bar::ICSUIV, m);
  bset(before == m ? m : before, bar::ICSUIV, nm);
  bset(m, bar::ICPREC, nm);
  set_end(m, bar::ICSOM1, pm);
  bset(n, bar::ICJUME, nm);
  bset(nm, bar::ICJUME, n);
  if (!requeue(bw(m, bar::ICCONT))) {
    *status = 3999;
    *step = 2;
    return false;
  }
  return true;
}

// Takes bar x out of its ring (its neighbours are linked to each other, its
// contour starts after it) and clears it.
void unlink_bar(int32_t x) {
  const int32_t c = bw(x, bar::ICCONT), p = prev_bar(x), n = next_bar(x);
  if (is_facet(c) && qw(c, facet::IQABAR) == x) qset(c, facet::IQABAR, n == x || !is_bar(n) ? 0 : n);
  if (n != x && is_bar(n) && is_bar(p)) {
    bset(p, bar::ICSUIV, n);
    bset(n, bar::ICPREC, p);
  }
  for (int at : {bar::ICTYPE, bar::ICPREC, bar::ICSUIV, bar::ICJUME}) bset(x, at, 0);
}

void empty_contour(int32_t c) {
  qset(c, facet::IQABAR, 0);
  put16(Q(c), facet::IQTYPE, 0);
}

}  // namespace

namespace kov::tess::pe {

// The two bars h, g of a ring being removed hand their places to their
// twins: a twin in the other bar's face takes that bar's type (only an edge
// type when edge_only), h and g are cleared, and the twins become twins of
// each other. Answers the twins th, tg (0 when none).
void glue_twins(int32_t h, int32_t g, bool edge_only, int32_t* th, int32_t* tg) {
  *th = is_bar(bw(h, bar::ICJUME)) ? bw(h, bar::ICJUME) : 0;
  *tg = is_bar(bw(g, bar::ICJUME)) ? bw(g, bar::ICJUME) : 0;
  // Bars twinned with each other inside the ring leave nothing to glue.
  if (*th == h || *th == g) *th = 0;
  if (*tg == h || *tg == g) *tg = 0;
  const int32_t fh = bw(h, bar::ICFACE), fg = bw(g, bar::ICFACE);
  const int32_t type_h = bw(h, bar::ICTYPE), type_g = bw(g, bar::ICTYPE);
  if (*th && bw(*th, bar::ICFACE) == fg && (!edge_only || type_g < 0)) bset(*th, bar::ICTYPE, type_g);
  if (*tg && bw(*tg, bar::ICFACE) == fh && (!edge_only || type_h < 0)) bset(*tg, bar::ICTYPE, type_h);
  bset(h, bar::ICTYPE, 0);
  bset(g, bar::ICTYPE, 0);
  if (h == g) {
    if (*th) bset(*th, bar::ICJUME, 0);
    *tg = 0;
  } else {
    if (*th) bset(*th, bar::ICJUME, *tg);
    if (*tg) bset(*tg, bar::ICJUME, *th);
  }
  for (int32_t x : {h, g})
    for (int at : {bar::ICPREC, bar::ICSUIV, bar::ICJUME, bar::ICSOM1, bar::ICSOM2}) bset(x, at, 0);
}

}  // namespace kov::tess::pe

int32_t ysymep(const int32_t* bar_no, int32_t* keep, int32_t* drop, int32_t* endflag, int32_t* status) {
  *status = 0;
  int32_t step = 0;
  const int32_t b = std::abs(*bar_no);
  if (!is_bar(b)) {
    *status = 27;
    trace_edit(1, "YSYMEP  ", *status);
    return 1;
  }
  const int32_t s1 = bw(b, bar::ICSOM1), s2 = bw(b, bar::ICSOM2), f = bw(b, bar::ICFACE);
  if (*bar_no > 0) {
    // The end of the larger code survives: grid nodes outrank inserted points.
    const FaceState s = saved_state(f);
    const int32_t np = count(s, kSOM);
    auto code = [&](int32_t p) { return p >= 1 && p <= np ? get16(rec(s, kSOM, p), som::COD) : 0; };
    if (s1 != s2 && code(s2) > code(s1)) *keep = s2, *drop = s1;
    else *keep = s1, *drop = s2;
  }
  const int32_t k = *keep, d = *drop;
  *endflag = d == s2 && d != s1 ? 1 : 0;
  // A collapse of b is made on its twin in another face as well.
  int32_t twin_face = 0, twin_keep = 0, twin_drop = 0;
  const int32_t tb = bw(b, bar::ICJUME);
  const bool collapse = k != d && ((k == s1 && d == s2) || (k == s2 && d == s1));
  if (collapse && is_bar(tb) && bw(tb, bar::ICFACE) != f && bw(tb, bar::ICSOM1) != bw(tb, bar::ICSOM2)) {
    twin_face = bw(tb, bar::ICFACE);
    twin_drop = d == s1 ? bw(tb, bar::ICSOM2) : bw(tb, bar::ICSOM1);
    twin_keep = d == s1 ? bw(tb, bar::ICSOM1) : bw(tb, bar::ICSOM2);
  }
  double at[3] = {};
  if (const double* x = xyz(f, k)) std::memcpy(at, x, sizeof at);
  // Every copy of the dropped vertex takes keep's position; the bars of b's
  // face and of the twin's face that end there take the kept points.
  int32_t e = *endflag, cur = b;
  const int32_t nb = nbars();
  for (int32_t guard = 0;; ++guard) {
    int32_t next = 0, p = 0;
    if (guard > 2 * nb + 2) {
      *status = 27;
      step = 1;
      break;
    }
    if (ysym20(&e, &cur, &next, &p, status) != 0) {
      step = 1;
      break;
    }
    cur = next;
    const int32_t g = bw(cur, bar::ICFACE);
    if (double* x = xyz(g, p)) std::memcpy(x, at, sizeof at);
    const int at_end = e == 0 ? bar::ICSOM1 : bar::ICSOM2;
    if (g == f && p == d) set_end(cur, at_end, k);
    if (twin_face && g == twin_face && p == twin_drop) set_end(cur, at_end, twin_keep);
    if (!requeue(bw(cur, bar::ICCONT))) {
      *status = 3999;
      step = 2;
      break;
    }
    if (cur == b) break;
  }
  if (!step && k != d) rename_point(f, d, k);
  if (step) {
    trace_edit(step, "YSYMEP  ", *status);
    return 1;
  }
  return 0;
}

int32_t ysym28(const int32_t* contour, int32_t* status) {
  *status = 0;
  const int32_t c = *contour;
  if (!is_facet(c)) {
    *status = 3999;
    trace_edit(1, "YSYM28  ", *status);
    return 0;
  }
  const int32_t h = qw(c, facet::IQABAR);
  empty_contour(c);
  if (!is_bar(h)) return 0;
  const int32_t g = is_bar(next_bar(h)) ? next_bar(h) : h;
  int32_t th = 0, tg = 0;
  glue_twins(h, g, true, &th, &tg);
  // Twins glued inside one face run through the same two points.
  if (th && tg && bw(th, bar::ICFACE) == bw(tg, bar::ICFACE)) {
    const int32_t minus = -tg;
    int32_t keep = bw(th, bar::ICSOM2), drop = bw(tg, bar::ICSOM1), flag = 0;
    if (keep != drop && ysymep(&minus, &keep, &drop, &flag, status) != 0) return 0;
    keep = bw(th, bar::ICSOM1), drop = bw(tg, bar::ICSOM2);
    if (keep != drop) ysymep(&minus, &keep, &drop, &flag, status);
  }
  return 0;
}

int32_t ysym17(const int32_t* bar_no, int32_t* status) {
  *status = 0;
  int32_t b = *bar_no, keep = 0, drop = 0, flag = 0, step = 0;
  if (ysymep(&b, &keep, &drop, &flag, status) != 0) step = 5;
  std::vector<int32_t> handled;
  const int32_t nb = nbars();
  while (!step && is_bar(b) && handled.size() <= static_cast<size_t>(nb)) {
    handled.push_back(b);
    const int32_t tb = bw(b, bar::ICJUME) != b && is_bar(bw(b, bar::ICJUME)) ? bw(b, bar::ICJUME) : 0;
    if (tb && bw(tb, bar::ICSOM1) != bw(tb, bar::ICSOM2)) {
      int32_t k = 0, d = 0, e = 0, t = tb;
      if (ysymep(&t, &k, &d, &e, status) != 0) {
        step = 5;
        break;
      }
    }
    // Bars ending at the vertex, from which the walk looks for the next
    // degenerate bar once these two are gone.
    const int32_t anchors[2] = {prev_bar(b) != b ? prev_bar(b) : 0, tb && prev_bar(tb) != tb ? prev_bar(tb) : 0};
    const int32_t cb = bw(b, bar::ICCONT), ct = tb ? bw(tb, bar::ICCONT) : 0;
    unlink_bar(b);
    if (tb) unlink_bar(tb);
    for (const int32_t c : {cb, ct}) {
      if (!is_facet(c) || qstate(c) == 0) continue;
      const int32_t first = qw(c, facet::IQABAR);
      if (!is_bar(first)) {
        empty_contour(c);
        continue;
      }
      const int32_t left = ring_size(first);
      if (left >= 1 && left <= 2 && ysym28(&c, status) == 0 && *status != 0) {
        step = 5;
        break;
      }
    }
    if (step) break;
    // The next degenerate bar around the merged vertex.
    int32_t anchor = 0;
    for (const int32_t a : anchors)
      if (!anchor && is_bar(a) && bw(a, bar::ICTYPE) != 0 && prev_bar(a) > 0 && next_bar(a) > 0) anchor = a;
    b = 0;
    if (!anchor) break;
    int32_t e = 1, cur = anchor;
    for (int32_t guard = 0; guard <= 2 * nb + 2; ++guard) {
      if (bw(cur, bar::ICSOM1) == bw(cur, bar::ICSOM2) && bw(cur, bar::ICTYPE) != 0 &&
          std::find(handled.begin(), handled.end(), cur) == handled.end()) {
        b = cur;
        break;
      }
      int32_t next = 0, p = 0;
      if (ysym20(&e, &cur, &next, &p, status) != 0) {
        step = 1;
        break;
      }
      cur = next;
      if (cur == anchor) break;
    }
  }
  if (step) trace_edit(step, "YSYM17  ", *status);
  return 0;
}

int32_t ysym01(const int32_t* /*facet*/, const int32_t* bar_no, const double* t, int32_t* pair, int32_t* status) {
  *status = 0;
  pair[0] = pair[1] = 0;
  const int32_t h = *bar_no;
  int32_t step = 0;
  if (!is_bar(h)) {
    *status = 27;
    step = 1;
  } else {
    const int32_t f = bw(h, bar::ICFACE), m = bw(h, bar::ICJUME);
    const int32_t p = new_point(f, bw(h, bar::ICSOM1), bw(h, bar::ICSOM2), *t, nullptr);
    const int32_t n = p ? split_bar(h, p) : 0;
    if (n == 0) {
      *status = 36;
      step = 1;
    } else if (!requeue(bw(h, bar::ICCONT))) {
      *status = 3999;
      step = 2;
    } else if (is_bar(m)) {
      split_twin(m, n, f, p, *t, status, &step);
    }
  }
  if (step) trace_edit(step, "YSYM01  ", *status);
  return 0;
}

namespace {

// Brings bar h2 to the vertex a at the start of h1. With flag -1 (1) the
// start (end) of h2 takes a's place, or the bar at a collapses when that
// point is its other end; with flag 0 h2 is split at a. Answers the first
// bar of the part of the ring that now starts at a (0: a collapse ended the
// work, or a failure with its step; merge_step is the step of a failed
// merge).
int32_t bring_to_vertex(int32_t h1, int32_t h2, int32_t flag, double t, int32_t merge_step, int32_t* status,
                        int32_t* step) {
  const int32_t a = bw(h1, bar::ICSOM1), before = prev_bar(h1);
  if (flag == -1 || flag == 1) {
    const int32_t target = flag == -1 ? bw(h2, bar::ICSOM1) : bw(h2, bar::ICSOM2);
    const int32_t gone = target == bw(h1, bar::ICSOM2) ? h1 : target == bw(before, bar::ICSOM1) ? before : 0;
    if (gone) {
      ysym17(&gone, status);
      if (*status != 0) *step = 5;
      return 0;
    }
    if (target != a) {
      const int32_t minus = -h1;
      int32_t keep = target, drop = a, e = 0;
      if (ysymep(&minus, &keep, &drop, &e, status) != 0) {
        *step = merge_step;
        return 0;
      }
    }
    return flag == -1 ? h2 : next_bar(h2);
  }
  const int32_t m = bw(h2, bar::ICJUME);
  const int32_t n = split_bar(h2, a);
  if (n == 0) {
    *status = 36;
    *step = 1;
    return 0;
  }
  if (is_bar(m) && !split_twin(m, n, bw(h2, bar::ICFACE), a, t, status, step)) return 0;
  return n;
}

// Position of the ring from `first` (from its first bar's end onwards)
// against the outer ring of record c: the first answer off that ring, 0
// when every vertex is on it. False on a failed location.
bool ring_position(int32_t first, int32_t c, const double* normal, int32_t* position, int32_t* status) {
  *position = 0;
  bool ok = true;
  each_ring_bar(first, [&](int32_t b) {
    const int32_t p = bw(b, bar::ICSOM2);
    ysym19(&c, &p, position, normal, status);
    if (*status != 0) ok = false;
    return ok && *position == 0;
  });
  return ok;
}

void link_hole_after(int32_t c, int32_t n) {
  qset(n, facet::IQQSUI, qw(c, facet::IQQSUI));
  qset(c, facet::IQQSUI, n);
  qset(n, facet::IQFSUI, 0);
}

void link_facet_after(int32_t c, int32_t n) {
  qset(n, facet::IQFSUI, qw(c, facet::IQFSUI));
  qset(c, facet::IQFSUI, n);
  qset(n, facet::IQQSUI, -n);
}

void set_normal(int32_t q, double x, double y, double z) {
  putd(Q(q), facet::QNX, x);
  putd(Q(q), facet::QNX + 8, y);
  putd(Q(q), facet::QNX + 16, z);
}

}  // namespace

int32_t ysym16(const int32_t* contour, const int32_t* h1_no, const int32_t* h2_no, const int32_t* flag,
               const double* t, int32_t* pair, int32_t* status) {
  *status = 0;
  pair[0] = pair[1] = 0;
  const int32_t c = *contour, h1 = *h1_no, h2 = *h2_no;
  int32_t step = 0;
  auto fail = [&](int32_t code, int32_t at) {
    *status = code;
    step = at;
  };
  if (!is_facet(c) || !is_bar(h1) || !is_bar(h2) || bw(h1, bar::ICCONT) != c || bw(h2, bar::ICCONT) != c) {
    fail(3999, 9);
  }
  const int32_t twin = step ? 0 : bw(h2, bar::ICJUME);
  const int32_t start = step ? 0 : bring_to_vertex(h1, h2, *flag, *t, 8, status, &step);
  if (!step && start == h1) fail(27, 7);
  if (!step && start != 0) {
    if (is_bar(twin)) pair[1] = bw(twin, bar::ICCONT);
    const int32_t n = new_facet_record();
    if (n == 0) fail(36, 1);
    if (!step) {
      put32(Q(n), facet::IQFACE, qw(c, facet::IQFACE));
      std::memcpy(Q(n) + facet::IQCARR, Q(c) + facet::IQCARR, 4);
      put16(Q(n), facet::IQCNVX, 1);
      put16(Q(n), facet::IQTYPE, 1);
      set_normal(n, 0.0, 0.0, 1.0);
      qset(n, facet::IQQSUI, -n);
      // Two rings meeting at the pinch: h1 up to the bar now ending there,
      // and `start` up to the bar before h1.
      const int32_t end1 = prev_bar(start), end2 = prev_bar(h1);
      bset(end1, bar::ICSUIV, h1);
      bset(h1, bar::ICPREC, end1);
      bset(end2, bar::ICSUIV, start);
      bset(start, bar::ICPREC, end2);
      qset(c, facet::IQABAR, h1);
      qset(n, facet::IQABAR, start);
      const int32_t size1 = ring_size(h1), size2 = ring_size(start);
      if (size1 == 2 || size2 == 2) {
        // A ring of two bars goes at once, its outer twins glued.
        if (size1 == 2) {
          qset(c, facet::IQABAR, start);
          qset(n, facet::IQABAR, h1);
        }
        claim_ring(qw(c, facet::IQABAR), c);
        claim_ring(qw(n, facet::IQABAR), n);
        if (facet_of(c) == c) link_facet_after(c, n);
        if (ysym28(&n, status) == 0 && *status != 0) step = 4;
        if (!step && !requeue(c)) fail(3999, 2);
      } else {
        // The plane of the contour, then each ring against the other.
        std::vector<double> pts;
        const int32_t f = qw(c, facet::IQFACE);
        for (const int32_t first : {h1, start}) {
          each_ring_bar(first, [&](int32_t b) {
            if (const double* x = xyz(f, bw(b, bar::ICSOM1))) pts.insert(pts.end(), x, x + 3);
            return true;
          });
        }
        const int32_t ld = 3, np = static_cast<int32_t>(pts.size() / 3);
        const double eps = tol_real(2);
        double na = 0.0, nb = 0.0, nc = 0.0, nd = 0.0, dev = 0.0;
        if (np < 3 || plmoyn(pts.data(), &ld, &np, &eps, &na, &nb, &nc, &nd, &dev) != 0) na = nb = nc = 0.0;
        set_normal(c, na, nb, nc);
        const double normal[3] = {na, nb, nc};
        claim_ring(h1, c);
        claim_ring(start, n);
        int32_t pos2 = 0, pos1 = 0;
        if (!ring_position(start, c, normal, &pos2, status) || !ring_position(h1, n, normal, &pos1, status)) {
          step = 6;
        } else if ((pos2 == 1 && pos1 == 1) || (pos2 == 0 && pos1 == 0)) {
          // Two parts side by side: a facet of its own, or, for a hole,
          // another hole of the same facet. Parts lying on each other are
          // kept apart the same way, so that no bar is left outside every
          // contour.
          if (facet_of(c) == c) {
            link_facet_after(c, n);
            if (ysymci(&c, &n, status) != 0) step = 10;
            if (!step && !requeue(n)) fail(3999, 2);
          } else {
            link_hole_after(c, n);
          }
        } else if (pos2 == 1 && pos1 <= 0) {
          // Ring 1 lies within ring 2: the contour keeps the enclosing ring.
          qset(c, facet::IQABAR, start);
          qset(n, facet::IQABAR, h1);
          claim_ring(start, c);
          claim_ring(h1, n);
          link_hole_after(c, n);
        } else if (pos1 == 1 && pos2 <= 0) {
          link_hole_after(c, n);
        } else {
          fail(27, 7);
        }
        if (!step && !requeue(c)) fail(3999, 2);
      }
    }
  }
  if (step) {
    trace_edit(step, "YSYM16  ", *status);
    return 1;
  }
  return 0;
}

int32_t ysym15(const int32_t* keepwhich, const int32_t* c1_no, const int32_t* h1_no, const int32_t* c2_no,
               const int32_t* h2_no, const int32_t* flag, const double* t, int32_t* pair, int32_t* status) {
  *status = 0;
  pair[0] = pair[1] = 0;
  const int32_t c1 = *c1_no, c2 = *c2_no, h1 = *h1_no, h2 = *h2_no;
  int32_t step = 0;
  if (!is_facet(c1) || !is_facet(c2) || c1 == c2 || !is_bar(h1) || !is_bar(h2) || facet_of(c1) == 0 ||
      facet_of(c1) != facet_of(c2)) {
    *status = 3999;
    step = 2;
  }
  const int32_t twin = step ? 0 : bw(h2, bar::ICJUME);
  const int32_t start = step ? 0 : bring_to_vertex(h1, h2, *flag, *t, 6, status, &step);
  if (!step && start != 0) {
    if (is_bar(twin)) pair[1] = bw(twin, bar::ICCONT);
    // One ring through a: ring 1 from h1 to the bar before it, then ring 2
    // from the bar starting at a round to the bar ending there.
    const int32_t before1 = prev_bar(h1), end2 = prev_bar(start);
    bset(before1, bar::ICSUIV, start);
    bset(start, bar::ICPREC, before1);
    bset(end2, bar::ICSUIV, h1);
    bset(h1, bar::ICPREC, end2);
    // The facet record itself always stays: it carries the facet.
    const int32_t q = facet_of(c1);
    int32_t kept = *keepwhich != 0 && *keepwhich == c2 ? c2 : c1;
    int32_t dropped = kept == c1 ? c2 : c1;
    if (dropped == q) std::swap(kept, dropped);
    for (int32_t k = q, guard = 0; is_facet(k) && guard <= nfacets(); ++guard) {
      const int32_t next = qw(k, facet::IQQSUI);
      if (next == dropped) {
        qset(k, facet::IQQSUI, qw(dropped, facet::IQQSUI));
        break;
      }
      if (next <= 0) break;
      k = next;
    }
    empty_contour(dropped);
    qset(kept, facet::IQABAR, h1);
    claim_ring(h1, kept);
    pair[0] = kept;
    if (!requeue(kept)) {
      *status = 3999;
      step = 2;
    }
  }
  if (step) {
    trace_edit(step, "YSYM15  ", *status);
    return 1;
  }
  return 0;
}

int32_t ysym19(const int32_t* facet_no, const int32_t* point, int32_t* position, const double* normal,
               int32_t* status) {
  *status = 0;
  const int32_t q = *facet_no;
  int32_t step = 0;
  const double tol = tol_real(2);
  if (!is_facet(q) || !is_bar(qw(q, facet::IQABAR))) {
    *status = -1;
    step = 1;
  } else if (std::fabs(prosca(normal, normal) - 1.0) > tol * tol) {
    *position = 1;
  } else {
    // The ring and the point in the frame (u, v, n) of the facet's plane.
    double frame[9], zero = 0.0;
    eparmp(&normal[0], &normal[1], &normal[2], &zero, frame);
    const double u[3] = {frame[1], frame[4], frame[7]}, v[3] = {frame[2], frame[5], frame[8]};
    const int32_t f = qw(q, facet::IQFACE);
    std::vector<double> ring;
    std::vector<int16_t> numbers;
    auto place = [&](const double* x, double* to) {
      to[0] = prosca(x, u);
      to[1] = prosca(x, v);
      to[2] = prosca(x, normal);
    };
    each_ring_bar(qw(q, facet::IQABAR), [&](int32_t b) {
      double at[3] = {};
      if (const double* x = xyz(f, bw(b, bar::ICSOM1))) place(x, at);
      ring.insert(ring.end(), at, at + 3);
      numbers.push_back(static_cast<int16_t>(numbers.size() + 1));
      return numbers.size() < 32767;
    });
    const double* x = xyz(f, *point);
    if (!x) {
      *status = 27;
      step = 3;
    } else {
      double at[3];
      place(x, at);
      const int32_t n = static_cast<int32_t>(numbers.size()), axis = 3;
      int32_t info = 0;
      *position = plcopt(at, numbers.data(), &n, &axis, ring.data(), &info, &tol);
    }
  }
  if (step) trace_short("YSYM19;", step);
  return 0;
}

int32_t ysymci(const int32_t* facet_no, const int32_t* other, int32_t* status) {
  *status = 0;
  const int32_t q = *facet_no, o = *other;
  int32_t step = 0;
  if (!is_facet(q) || !is_facet(o)) {
    *status = 3999;
    step = 2;
  }
  double normal[3] = {};
  if (!step) std::memcpy(normal, Q(q) + facet::QNX, sizeof normal);
  int32_t before = q, h = step ? 0 : qw(q, facet::IQQSUI);
  for (int32_t guard = 0; !step && is_facet(h) && guard <= nfacets(); ++guard) {
    const int32_t next = qw(h, facet::IQQSUI);
    if (qstate(h) == 0 || !is_bar(qw(h, facet::IQABAR))) {
      before = h;  // an emptied record stays where it is
    } else {
      int32_t position = 0;
      if (!ring_position(qw(h, facet::IQABAR), q, normal, &position, status)) {
        step = 1;
      } else if (position == 0) {
        *status = 3999;
        step = 2;
      } else if (position < 0) {
        before = h;
      } else {
        qset(before, facet::IQQSUI, next);
        qset(h, facet::IQQSUI, qw(o, facet::IQQSUI));
        qset(o, facet::IQQSUI, h);
      }
    }
    h = next;
  }
  if (step) {
    trace_edit(step, "YSYMCI  ", *status);
    return 1;
  }
  return 0;
}
