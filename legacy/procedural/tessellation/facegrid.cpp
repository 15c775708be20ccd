// The grid of a face: iso-parametric lines over the patches its contours
// touch, the contour points in grid coordinates, points put onto nearby
// lines; and the joins and grid crossings that leave every contour bar
// inside one grid cell.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>
#include <vector>

#include "facetables.h"
#include "kov/lxsyscomd.h"
#include "kov/sharedwords.h"
#include "kovcdbentity.h"
#include "kovlxmaths.h"
#include "kovlxsystem.h"
#include "kovtessellation.h"
#include "tess_internal.h"

using namespace kov::tess;
using namespace kov::tess::ft;

namespace {

// The most grid points one face may take.
constexpr int64_t kMaxGridPoints = 250000;

double* record_words(int32_t address) { return kov::shw::record(address); }
int16_t h16(const double* w, int k) { return kov::load<int16_t>(w, 2 * k); }

// Position of point p along line direction d: the line number and fraction
// of the other coordinate, and the step length along it.
double along(const unsigned char* p, int32_t d) {
  return d == 0 ? get16(p, som::SIV) + getd(p, som::SWV) : get16(p, som::SIU) + getd(p, som::SWU);
}
int32_t along_step(const unsigned char* p, int32_t d) { return d == 0 ? get16(p, som::SIV) : get16(p, som::SIU); }
double along_fraction(const unsigned char* p, int32_t d) { return d == 0 ? getd(p, som::SWV) : getd(p, som::SWU); }
double along_length(const unsigned char* p, int32_t d) { return d == 0 ? getd(p, som::SDV) : getd(p, som::SDU); }

bool close_points(int32_t p, int32_t q, int32_t d, double tol) {
  const unsigned char* a = rec(kSOM, p);
  const unsigned char* b = rec(kSOM, q);
  if (along_step(a, d) != along_step(b, d)) return false;
  if (get16(a, som::INI) == 1 && get16(b, som::INI) == 1) {
    double x[3], y[3];
    for (int k = 0; k < 3; ++k) x[k] = getd(a, som::XYZ + 8 * k), y[k] = getd(b, som::XYZ + 8 * k);
    const int32_t three = 3;
    return cadis(x, y, &three) < tol * tol;
  }
  return std::fabs(along_fraction(b, d) - along_fraction(a, d)) * along_length(b, d) < tol;
}

// The chains the grid-line insertions have walked while a LineChainIndex
// lives. A chain keeps the first bars from its line's head, in order: for
// each its second point (end) and that point's position along the line
// (key; +inf for a second point of no number or a position that is no
// number), so that the walk from the head passes the bar exactly when the
// inserted point's position is beyond the key; reach is the largest key of
// the bars up to this one.
struct Kept {
  int32_t bar, end;
  double key, reach;
};
// The kept bars of a chain in order, with room between two of them where
// the last insertion was: an insertion moves only the bars between it and
// the one before, so that points inserted in order along a line, either
// way, move none.
class KeptBars {
 public:
  size_t size() const { return kept_.size() - (gap_end_ - gap_begin_); }
  bool empty() const { return size() == 0; }
  Kept& operator[](size_t i) { return kept_[i < gap_begin_ ? i : i + (gap_end_ - gap_begin_)]; }
  Kept& back() { return (*this)[size() - 1]; }
  void clear() { kept_.clear(), gap_begin_ = gap_end_ = 0; }
  // k becomes the bar at position `at`, the bars from there on one further.
  void insert(size_t at, const Kept& k) {
    const auto it = [this](size_t i) { return kept_.begin() + static_cast<std::ptrdiff_t>(i); };
    if (gap_begin_ == gap_end_) {
      const size_t room = std::max<size_t>(16, kept_.size() / 4);
      kept_.insert(it(at), room, Kept{});
      gap_begin_ = at, gap_end_ = at + room;
    } else if (at < gap_begin_) {
      std::move_backward(it(at), it(gap_begin_), it(gap_end_));
      gap_end_ -= gap_begin_ - at, gap_begin_ = at;
    } else if (at > gap_begin_) {
      std::move(it(gap_end_), it(gap_end_ + at - gap_begin_), it(gap_begin_));
      gap_end_ += at - gap_begin_, gap_begin_ = at;
    }
    kept_[gap_begin_++] = k;
  }

 private:
  std::vector<Kept> kept_;
  size_t gap_begin_ = 0, gap_end_ = 0;  // the room, as positions in kept_
};
struct Chain {
  int32_t dir = 0, line = 0;
  KeptBars bars;
};

}  // namespace

struct kov::tess::LineChainIndex::Data {
  bool off = false, ready = false;
  std::vector<Chain> chains;
  std::vector<int32_t> line_chain[2];   // by line number of the grid: 1 + its chain, 0 none
  std::vector<int32_t> bar_chain;       // by bar: 1 + the chain keeping it, 0 none
  std::vector<int32_t> point_chain[2];  // by point and direction: 1 + the chain whose kept bars end at it,
                                        // 0 none, -1 several
};

namespace {

LineChainIndex::Data* g_line_index = nullptr;

LineChainIndex::Data* line_index() { return g_line_index && !g_line_index->off ? g_line_index : nullptr; }

bool same_bits(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; }

double bar_key(int32_t b, int32_t d) {
  const int32_t q2 = get32(rec(kBAR, b), fbar::SOM2);
  if (q2 <= 0) return HUGE_VAL;
  const double a = along(rec(kSOM, q2), d);
  return a == a ? a : HUGE_VAL;
}

void forget_chain(LineChainIndex::Data& ix, size_t c) {
  Chain& ch = ix.chains[c];
  const int32_t self = static_cast<int32_t>(c) + 1;
  for (size_t j = 0; j < ch.bars.size(); ++j) {
    const Kept& k = ch.bars[j];
    ix.bar_chain[static_cast<size_t>(k.bar)] = 0;
    if (k.end > 0 && ix.point_chain[ch.dir][static_cast<size_t>(k.end)] == self)
      ix.point_chain[ch.dir][static_cast<size_t>(k.end)] = 0;
  }
  ch.bars.clear();
}

void forget_all(LineChainIndex::Data& ix) {
  for (Chain& ch : ix.chains)
    for (size_t j = 0; j < ch.bars.size(); ++j)
      if (ch.bars[j].end > 0) ix.point_chain[ch.dir][static_cast<size_t>(ch.bars[j].end)] = 0;
  for (size_t c = 0; c < ix.chains.size(); ++c) forget_chain(ix, c);
}

// Point q's position along direction d has changed, or the bars ending at
// it are to end elsewhere: the chains whose kept bars end at it are dropped.
void point_changed(LineChainIndex::Data& ix, int32_t q, int32_t d) {
  if (q < 1 || static_cast<size_t>(q) >= ix.point_chain[d].size()) return;
  const int32_t c = ix.point_chain[d][static_cast<size_t>(q)];
  if (c > 0) forget_chain(ix, static_cast<size_t>(c - 1));
  if (c < 0) forget_all(ix);
}

// Point numbers the index may follow: those of the point table when the
// index began, whose records nothing else overlaps.
bool point_in_table(const LineChainIndex::Data& ix, int32_t q) {
  return q >= 1 && static_cast<size_t>(q) < ix.point_chain[0].size();
}

void keep_end(LineChainIndex::Data& ix, size_t c, int32_t q) {
  if (q <= 0) return;
  int32_t& v = ix.point_chain[ix.chains[c].dir][static_cast<size_t>(q)];
  const int32_t self = static_cast<int32_t>(c) + 1;
  v = v == 0 || v == self ? self : -1;
}

void keep_bar(LineChainIndex::Data& ix, size_t c, int32_t b) {
  if (ix.bar_chain.size() <= static_cast<size_t>(b))
    ix.bar_chain.resize(std::max(2 * ix.bar_chain.size(), static_cast<size_t>(count(kBAR)) + 101), 0);
  ix.bar_chain[static_cast<size_t>(b)] = static_cast<int32_t>(c) + 1;
}

// The chain of line l of direction d, its kept bars dropped when the line's
// head is no longer their first.
size_t chain_of(LineChainIndex::Data& ix, const FaceState& st, int32_t d, int32_t l) {
  std::vector<int32_t>& slots = ix.line_chain[d];
  const bool slot = l >= 0 && static_cast<size_t>(l) < slots.size();
  size_t c = 0;
  if (slot && slots[static_cast<size_t>(l)] > 0) {
    c = static_cast<size_t>(slots[static_cast<size_t>(l)] - 1);
  } else {
    while (c < ix.chains.size() && (ix.chains[c].dir != d || ix.chains[c].line != l)) ++c;
    if (c == ix.chains.size()) {
      ix.chains.emplace_back();
      ix.chains.back().dir = d, ix.chains.back().line = l;
    }
    if (slot) slots[static_cast<size_t>(l)] = static_cast<int32_t>(c) + 1;
  }
  Chain& ch = ix.chains[c];
  if (!ch.bars.empty() && ch.bars[0].bar != get32(line(st, d, l), fon::FBAR)) forget_chain(ix, c);
  return c;
}

// Position in chain c of the bar the walk from the line's head stops at for
// a point at `at` (the chain kept as far as that bar); -1 when the walk
// leaves the chain or the guard ends it; -2 when the index turns off.
int64_t stop_in_chain(LineChainIndex::Data& ix, const FaceState& st, size_t c, double at, int32_t nb) {
  Chain& ch = ix.chains[c];
  // The first kept bar whose reach the point is not beyond: the reaches
  // rise along the chain.
  size_t lo = 0, hi = ch.bars.size();
  while (lo < hi) {
    const size_t mid = lo + (hi - lo) / 2;
    if (at > ch.bars[mid].reach)
      lo = mid + 1;
    else
      hi = mid;
  }
  if (lo < ch.bars.size()) return static_cast<int64_t>(lo);
  int32_t b = ch.bars.empty() ? get32(line(st, ch.dir, ch.line), fon::FBAR)
                              : get32(rec(kBAR, ch.bars.back().bar), fbar::BANX);
  for (int64_t guard = static_cast<int64_t>(ch.bars.size()); b >= 1 && b <= nb && guard <= nb; ++guard) {
    const unsigned char* br = rec(kBAR, b);
    const int32_t q2 = get32(br, fbar::SOM2);
    const bool shared = static_cast<size_t>(b) < ix.bar_chain.size() && ix.bar_chain[static_cast<size_t>(b)] != 0;
    if (shared || (q2 > 0 && !point_in_table(ix, q2))) {
      ix.off = true;
      return -2;
    }
    const double k = bar_key(b, ch.dir);
    keep_bar(ix, c, b);
    keep_end(ix, c, q2);
    ch.bars.insert(ch.bars.size(), {b, q2, k, ch.bars.empty() ? k : std::max(ch.bars.back().reach, k)});
    if (!(at > k)) return guard;
    b = get32(br, fbar::BANX);
  }
  return -1;
}

// Bar j of chain c now ends at p and is followed by the new bar n, which
// ends where it ended.
void chain_split(LineChainIndex::Data& ix, size_t c, size_t j, int32_t n, int32_t p) {
  Chain& ch = ix.chains[c];
  const Kept split = ch.bars[j];
  ch.bars.insert(j + 1, {n, split.end, bar_key(n, ch.dir), 0.0});
  ch.bars[j].end = p;
  ch.bars[j].key = bar_key(split.bar, ch.dir);
  keep_bar(ix, c, n);
  keep_end(ix, c, p);
  for (size_t k = j; k < ch.bars.size(); ++k) {
    const double r = k == 0 ? ch.bars[0].key : std::max(ch.bars[k - 1].reach, ch.bars[k].key);
    if (k > j + 1 && r == ch.bars[k].reach) break;
    ch.bars[k].reach = r;
  }
}

// Merges point p into q: every bar end at p moves to q.
void merge_into(int32_t p, int32_t q, bool upper) {
  LineChainIndex::Data* ix = line_index();
  double before[2] = {0.0, 0.0};
  if (ix) {
    for (int32_t d = 0; d < 2; ++d) point_changed(*ix, p, d);
    for (int32_t d = 0; d < 2; ++d) before[d] = along(rec(kSOM, q), d);
  }
  unsigned char* a = rec(kSOM, p);
  unsigned char* b = rec(kSOM, q);
  putd(b, som::SDU, 0.5 * (getd(b, som::SDU) + getd(a, som::SDU)));
  putd(b, som::SDV, 0.5 * (getd(b, som::SDV) + getd(a, som::SDV)));
  if (upper) {
    const double su = getd(a, som::SWU), sv = getd(a, som::SWV);
    if (su == 0.0 || su == 1.0) put16(b, som::SIU, get16(a, som::SIU)), putd(b, som::SWU, su);
    if (sv == 0.0 || sv == 1.0) put16(b, som::SIV, get16(a, som::SIV)), putd(b, som::SWV, sv);
  }
  if (ix)
    for (int32_t d = 0; d < 2; ++d)
      if (!same_bits(before[d], along(rec(kSOM, q), d))) point_changed(*ix, q, d);
  const int32_t nb = count(kBAR);
  for (int32_t k = 1; k <= nb; ++k) {
    unsigned char* r = rec(kBAR, k);
    if (get32(r, fbar::SOM1) == p) put32(r, fbar::SOM1, q);
    if (get32(r, fbar::SOM2) == p) put32(r, fbar::SOM2, q);
    if (get16(r, fbar::TYP) == 1 && get32(r, fbar::SOM1) == q && get32(r, fbar::SOM2) == q) put16(r, fbar::TYP, 8);
  }
}

}  // namespace

LineChainIndex::LineChainIndex() {
  if (!g_line_index) data_ = g_line_index = new (std::nothrow) Data;
}

LineChainIndex::~LineChainIndex() {
  if (data_ && g_line_index == data_) g_line_index = nullptr;
  delete data_;
}

namespace {

// Point record r's coordinate across direction d becomes line l's.
void onto_line(unsigned char* r, int32_t d, int32_t l) {
  if (d == 0)
    put16(r, som::SIU, static_cast<int16_t>(l)), putd(r, som::SWU, 0.0);
  else
    put16(r, som::SIV, static_cast<int16_t>(l)), putd(r, som::SWV, 0.0);
}

int32_t insertion_failed(int32_t step, int32_t code, int32_t* status) {
  *status = code;
  trace_icod(step, "YSYFA6  ", code + 1000 * step);
  return 0;
}

// The index ready for an insertion of point p onto a line of direction d;
// null when it cannot follow it (or its own memory runs short: the
// insertions then walk from the head).
LineChainIndex::Data* index_for(LineChainIndex::Data& ix, const FaceState& st, int32_t p, int32_t d) {
  if (!ix.ready) {
    ix.ready = true;
    try {
      for (auto& v : ix.point_chain) v.assign(static_cast<size_t>(std::max(count(kSOM), 0)) + 1, 0);
      ix.line_chain[0].assign(static_cast<size_t>(std::max(st.niu, 0)) + 1, 0);
      ix.line_chain[1].assign(static_cast<size_t>(std::max(st.niv, 0)) + 1, 0);
    } catch (const std::bad_alloc&) {
      ix.off = true;
    }
  }
  if ((d != 0 && d != 1) || !point_in_table(ix, p)) ix.off = true;
  return ix.off ? nullptr : &ix;
}

// Position in its chain of the bar the walk of line l from its head stops
// at (-1: the walk leaves the chain), with the chain; false when the index
// turns off.
bool kept_stop(LineChainIndex::Data& ix, const FaceState& st, int32_t d, int32_t l, double at, int32_t nb,
               size_t* chain, int64_t* pos) {
  try {
    *chain = chain_of(ix, st, d, l);
    *pos = stop_in_chain(ix, st, *chain, at, nb);
  } catch (const std::bad_alloc&) {
    ix.off = true, *pos = -2;
  }
  return *pos != -2;
}

// Point p goes where the walk stopped, at bar b (record br): nothing when
// it is already an end of b; else merged into b's second point or first
// point when close to it; else b is split at p and split(n) is told the new
// bar n.
template <class Split>
[[gnu::always_inline]] inline int32_t onto_bar(int32_t* point, int32_t b, const unsigned char* br, int32_t d,
                                               double tol, int32_t* status, Split split) {
  FaceState& st = face_state();
  const int32_t p = *point;
  const int32_t q2 = get32(br, fbar::SOM2), q1 = get32(br, fbar::SOM1);
  if (q2 == p || q1 == p) return 0;
  if (q2 > 0 && close_points(p, q2, d, tol)) {
    merge_into(p, q2, true);
    *point = q2;
    return 0;
  }
  if (q1 > 0 && close_points(p, q1, d, tol)) {
    merge_into(p, q1, false);
    *point = q1;
    return 0;
  }
  const int32_t n = append(st, kBAR, 100);
  if (n == 0) return insertion_failed(2, 36, status);
  unsigned char* r = rec(kBAR, b);
  unsigned char* nr = rec(kBAR, n);
  put16(nr, fbar::TYP, get16(r, fbar::TYP));
  put16(nr, fbar::NAR, get16(r, fbar::NAR));
  put32(nr, fbar::BANX, get32(r, fbar::BANX));
  put32(nr, fbar::SOM1, p);
  put32(nr, fbar::SOM2, q2);
  put32(r, fbar::BANX, n);
  put32(r, fbar::SOM2, p);
  split(n);
  return 0;
}

// Puts point p onto line l of direction d (its coordinate across the line
// set to the line's), walking the line's chain from its head.
[[gnu::always_inline]] inline int32_t walk_insert(int32_t* point, int32_t d, int32_t l, double tol,
                                                  int32_t* status) {
  FaceState& st = face_state();
  const int32_t p = *point;
  onto_line(rec(kSOM, p), d, l);
  const double at = along(rec(kSOM, p), d);
  const int32_t nb = count(kBAR);
  // The walk stops at the first bar whose second point is of no number or
  // not before p along the line.
  for (int32_t b = get32(line(st, d, l), fon::FBAR), guard = 0; b >= 1 && b <= nb && guard <= nb; ++guard) {
    const unsigned char* br = rec(kBAR, b);
    const int32_t q2 = get32(br, fbar::SOM2);
    if (q2 > 0 && at > along(rec(kSOM, q2), d)) {
      b = get32(br, fbar::BANX);
      continue;
    }
    return onto_bar(point, b, br, d, tol, status, [](int32_t) {});
  }
  return insertion_failed(1, 27, status);
}

// The same with the index: the bar the walk stops at found in the line's
// kept chain, and the chain kept up to date.
[[gnu::noinline]] int32_t kept_insert(LineChainIndex::Data& ix, int32_t* point, int32_t d, int32_t l, double tol,
                                      int32_t* status) {
  FaceState& st = face_state();
  const int32_t p = *point;
  if (!index_for(ix, st, p, d)) return walk_insert(point, d, l, tol, status);
  {
    unsigned char* r = rec(kSOM, p);
    const double before = along(r, 1 - d);
    onto_line(r, d, l);
    if (!same_bits(before, along(r, 1 - d))) point_changed(ix, p, 1 - d);
  }
  const double at = along(rec(kSOM, p), d);
  const int32_t nb = count(kBAR);
  size_t chain = 0;
  int64_t pos = 0;
  // The index turned off: the walk from the head, which sets p's
  // coordinate across the line again to the same.
  if (!kept_stop(ix, st, d, l, at, nb, &chain, &pos)) return walk_insert(point, d, l, tol, status);
  if (pos < 0) return insertion_failed(1, 27, status);
  const int32_t b = ix.chains[chain].bars[static_cast<size_t>(pos)].bar;
  const unsigned char* br = rec(kBAR, b);
  const int32_t q1 = get32(br, fbar::SOM1);
  if (q1 > 0 && q1 != p && !point_in_table(ix, q1)) ix.off = true;
  return onto_bar(point, b, br, d, tol, status, [&](int32_t n) {
    if (ix.off) return;
    try {
      chain_split(ix, chain, static_cast<size_t>(pos), n, p);
    } catch (const std::bad_alloc&) {
      ix.off = true;
    }
  });
}

}  // namespace

int32_t ysyfa6(int32_t* point, const int32_t* direction, const int32_t* line_no, const double* tol, int32_t* status) {
  *status = 0;
  if (LineChainIndex::Data* ix = line_index()) return kept_insert(*ix, point, *direction, *line_no, *tol, status);
  return walk_insert(point, *direction, *line_no, *tol, status);
}

int32_t ysyfa3(const int32_t* mode, const int32_t* /*ifjele*/, const int32_t* support, const int32_t* type,
               const double* sag, const double* grid_step, const double* dtol, int32_t* /*nsu*/, int32_t* /*nsv*/,
               double* /*xlu*/, double* /*xlv*/, int32_t* status) {
  *status = 0;
  FaceState& st = face_state();
  const double tol = tol_real(2);
  int32_t step = 0;
  auto fail = [&](int32_t s, int32_t code) {
    *status = code;
    step = s;
  };
  const bool plane = *type == 4;
  double a0 = 0, a1 = 1, b0 = 0, b1 = 1;
  double* patches = nullptr;
  const double* lengths = nullptr;
  // The patches' sampling below walks the support's record once.
  SupportRecordScope support_scope;
  auto plen = [&](int32_t c, int32_t r, int k) { return lengths[8 * ((c - 1) * st.ncv + r - 1) + k - 1]; };
  if (plane) {
    a0 = st.umin - st.iumin, a1 = st.umax - st.iumax, b0 = st.vmin - st.ivmin, b1 = st.vmax - st.ivmax;
    if (a1 - a0 <= tol) a1 = a0 + tol;
    if (b1 - b0 <= tol) b1 = b0 + tol;
    *nsu_slot(st, 1) = std::max(2, static_cast<int32_t>((a1 - a0) / *grid_step + 2));
    *nsv_slot(st, 1) = std::max(2, static_cast<int32_t>((b1 - b0) / *grid_step + 2));
    *xlu_slot(st, 1, 1) = *xlu_slot(st, 1, 2) = std::max(tol, a1 - a0);
    *xlv_slot(st, 1, 1) = *xlv_slot(st, 2, 1) = std::max(tol, b1 - b0);
  } else {
    int32_t address = 0, length = 0, kind = 2;
    if (adres1(support, &kind, &address, &length) != 0) {
      fail(1, 27);
    } else {
      patches = record_words(address);
      support_scope.open(patches, length);
      kind = 45;
      if (adres1(support, &kind, &address, &length) != 0) fail(2, 27);
    }
    if (!step) lengths = record_words(address);
    if (!step) {
      for (int32_t r = st.ivmin; r <= st.ivmax; ++r) {
        *xlv_slot(st, st.iumin, r) = std::max(tol, plen(st.iumin, r, 5));
        *nsv_slot(st, r) = 0;
      }
    }
    for (int32_t c = st.iumin; !step && c <= st.iumax; ++c) {
      *nsu_slot(st, c) = 0;
      *xlu_slot(st, c, st.ivmin) = std::max(tol, plen(c, st.ivmin, 7));
      for (int32_t r = st.ivmin; !step && r <= st.ivmax; ++r) {
        int32_t adr = 0;
        adrcar(patches, &c, &r, &adr);
        const double* patch = patches + (adr - 1);
        *xlu_slot(st, c, r + 1) = std::max(tol, plen(c, r, 8));
        *xlv_slot(st, c + 1, r) = std::max(tol, plen(c, r, 6));
        const int32_t nu = h16(patch, 1), nv = h16(patch, 2);
        for (int dir = 0; dir < 2; ++dir) {
          double* l0 = dir == 0 ? xlu_slot(st, c, r) : xlv_slot(st, c, r);
          double* l1 = dir == 0 ? xlu_slot(st, c, r + 1) : xlv_slot(st, c + 1, r);
          if (*l0 > tol || *l1 > tol) continue;
          // Length of the patch's iso-curve at 0.5 of one parameter.
          const int32_t three = 3, two = 2, one = 1, counts[2] = {nu, nv}, index = dir == 0 ? 1 : 2;
          const double half = 0.5;
          const int32_t nc = dir == 0 ? nv : nu;
          std::vector<double> arc(static_cast<size_t>(3 * nc + 4), 0.0);
          int32_t free_count = 0, got = 0, st2 = 0;
          ynuepp(&three, &two, counts, patch + 5, &one, &index, &half, &free_count, &got, arc.data() + 1, &st2);
          if (st2 != 0) {
            fail(11, st2);
            break;
          }
          const int16_t header[4] = {static_cast<int16_t>(3 * nc + 4), static_cast<int16_t>(nc),
                                     dir == 0 ? h16(patch + 1, 0) : h16(patch, 3), 0};
          std::memcpy(arc.data(), header, 8);
          const double t0 = 0.0, t1 = 1.0;
          *l0 = *l1 = puces(arc.data(), &three, &t0, &t1);
        }
        if (step) break;
        const double e0u = c == st.iumin ? st.umin - c : 0.0, e1u = c == st.iumax ? st.umax - c : 1.0;
        const double e0v = r == st.ivmin ? st.vmin - r : 0.0, e1v = r == st.ivmax ? st.vmax - r : 1.0;
        int32_t counts[2] = {2, 2};
        if (*mode == 1) {
        } else if (*mode == 0 || *mode == 2) {
          const double ls[4] = {*xlu_slot(st, c, r), *xlu_slot(st, c, r + 1), *xlv_slot(st, c, r),
                                *xlv_slot(st, c + 1, r)};
          int32_t mk = 0;
          // A length that is no number asks for no division.
          for (double l : ls) {
            const double q = l / *sag;
            if (q >= 1.0) mk = std::max(mk, q < 2147483647.0 ? static_cast<int32_t>(q) : INT32_MAX);
          }
          if (mk > 2) {
            const int16_t ij[2] = {static_cast<int16_t>(c), static_cast<int16_t>(r)};
            const double lo[2] = {0, 0}, hi[2] = {1, 1};
            // The count asked of the sampling stays within the 16-bit line numbers.
            const int32_t largest = std::min(mk, 10000);
            if (ysydi4(support, ij, lo, hi, sag, grid_step, &largest, counts, status) != 0) {
              fail(7, *status);
              break;
            }
            if (e1u - e0u > static_cast<double>(0.1f) && e1v - e0v > static_cast<double>(0.1f))
              counts[0] = std::max(counts[0], 2), counts[1] = std::max(counts[1], 2);
          }
        } else {
          fail(14, 27);
          break;
        }
        *nsu_slot(st, c) = std::max(*nsu_slot(st, c), counts[0]);
        *nsv_slot(st, r) = std::max(*nsv_slot(st, r), counts[1]);
      }
    }
  }
  // Line counts and the iso-line table.
  if (!step) {
    st.niu = 1, st.niv = 1;
    for (int32_t c = st.iumin; c <= st.iumax; ++c)
      if (*nsu_slot(st, c) > 0) st.niu += *nsu_slot(st, c) - 1;
    for (int32_t r = st.ivmin; r <= st.ivmax; ++r)
      if (*nsv_slot(st, r) > 0) st.niv += *nsv_slot(st, r) - 1;
    // The lines stay within the 16-bit line numbers, and the grid within
    // the points a face may take (some half a million triangles).
    if (st.niu + st.niv > 32000 || static_cast<int64_t>(st.niu) * st.niv > kMaxGridPoints) fail(3, 36);
  }
  if (!step) {
    const int32_t need = st.niu + st.niv;
    int32_t* d = st.tables[kFON];
    if (d[0] == 0 || d[2] < need) {
      if (d[0]) detes(&d[0]);
      d[3] = 0;
      if (!resize(st, kFON, need)) fail(3, 36);
    }
    if (!step) {
      d[3] = need;
      std::memset(rec(kFON, 1), 0, 16u * static_cast<size_t>(need));
      st.jitfov = d[1] + 2 * st.niu;
      const int32_t nb = count(kBAR);
      if (st.tables[kBAR][2] < nb + need && !resize(st, kBAR, nb + 100 + need)) fail(10, 36);
    }
  }
  // The lines of each direction, column by column.
  for (int dir = 0; dir < 2 && !step; ++dir) {
    const int32_t lo = dir == 0 ? st.iumin : st.ivmin, hi = dir == 0 ? st.iumax : st.ivmax;
    auto ns = [&](int32_t c) { return dir == 0 ? nsu_slot(st, c) : nsv_slot(st, c); };
    const double r0 = plane ? (dir == 0 ? a0 : b0) : 0.0, r1 = plane ? (dir == 0 ? a1 : b1) : 1.0;
    int32_t next_line = 1, previous_n = 0;
    for (int32_t c = lo; c <= hi; ++c) {
      const int32_t n = *ns(c);
      if (n < 2) {
        *ns(c) = next_line > 1 ? next_line - 1 : 1;
        continue;
      }
      const double delta = (r1 - r0) / (n - 1);
      int32_t first_new = 0, k0 = 0;
      if (c == lo) {
        first_new = 1, k0 = 0;
        *ns(c) = 1;
      } else {
        const int32_t m = *ns(c - 1) + previous_n;
        *ns(c) = m - 1;
        first_new = m, k0 = 1;
      }
      const int32_t last_line = *ns(c) + n - 1;
      for (int32_t l = first_new, k = k0; l <= last_line; ++l, ++k) {
        unsigned char* lr = line(st, dir, l);
        put16(lr, fon::DIR, static_cast<int16_t>(dir));
        double param = std::min(r0 + delta * k, r1);
        int32_t patch = c;
        if (l == last_line && c != hi) patch = c + 1, param = 0.0;
        put16(lr, fon::PATCH, static_cast<int16_t>(patch));
        putd(lr, fon::PARAM, param);
        const int32_t b = ++st.tables[kBAR][3];
        unsigned char* br = rec(kBAR, b);
        std::memset(br, 0, 56);
        put16(br, fbar::TYP, static_cast<int16_t>(dir == 0 ? 2 : 3));
        put16(br, fbar::NAR, static_cast<int16_t>(l));
        put32(br, fbar::SOM1, dir == 0 ? -1 : -3);
        put32(br, fbar::SOM2, dir == 0 ? -2 : -4);
        put32(lr, fon::FBAR, b);
      }
      next_line = last_line + 1;
      previous_n = n;
      if (!plane && dir == 1) *xlv_slot(st, st.iumin, c) = std::max(tol, plen(st.iumin, c, 5));
    }
    *ns(hi + 1) = dir == 0 ? st.niu : st.niv;
  }
  // Contour points in grid coordinates.
  const int32_t np = count(kSOM);
  for (int32_t p = 1; p <= np && !step; ++p) {
    unsigned char* r = rec(kSOM, p);
    const int32_t c = get16(r, som::SIU), rr = get16(r, som::SIV);
    const double fu = plane ? (getd(r, som::SWU) - a0) / (a1 - a0) : getd(r, som::SWU);
    const double fv = plane ? (getd(r, som::SWV) - b0) / (b1 - b0) : getd(r, som::SWV);
    const int32_t su = *nsu_slot(st, c + 1) - *nsu_slot(st, c), sv = *nsv_slot(st, rr + 1) - *nsv_slot(st, rr);
    const double xl0 = *xlu_slot(st, c, rr), xl1 = *xlu_slot(st, c, rr + 1);
    const double yl0 = *xlv_slot(st, c, rr), yl1 = *xlv_slot(st, c + 1, rr);
    putd(r, som::SDU, 1.1 * (xl0 + (xl1 - xl0) * fv) / std::max(su, 1));
    putd(r, som::SDV, 1.1 * (yl0 + (yl1 - yl0) * fu) / std::max(sv, 1));
    const double U = std::clamp(fu * su + *nsu_slot(st, c), 1.0, static_cast<double>(st.niu));
    const double V = std::clamp(fv * sv + *nsv_slot(st, rr), 1.0, static_cast<double>(st.niv));
    put16(r, som::SIU, static_cast<int16_t>(U));
    putd(r, som::SWU, U - static_cast<int32_t>(U));
    put16(r, som::SIV, static_cast<int16_t>(V));
    putd(r, som::SWV, V - static_cast<int32_t>(V));
  }
  // Contour points near a line are put onto it.
  for (int32_t p0 = 1; p0 <= np && !step; ++p0) {
    int32_t p = p0;
    for (int dir = 0; dir < 2 && !step; ++dir) {
      const unsigned char* r = rec(kSOM, p);
      const double s = dir == 0 ? getd(r, som::SWU) : getd(r, som::SWV);
      const double len = dir == 0 ? getd(r, som::SDU) : getd(r, som::SDV);
      const int32_t l = dir == 0 ? get16(r, som::SIU) : get16(r, som::SIV);
      const int32_t d = dir;
      if (s >= 0.5 && (1.0 - s) * len < *dtol) {
        const int32_t up = l + 1;
        if (ysyfa6(&p, &d, &up, dtol, status), *status != 0) fail(dir == 0 ? 5 : 9, *status);
      } else if (s < 0.5 && s * len < *dtol) {
        if (ysyfa6(&p, &d, &l, dtol, status), *status != 0) fail(dir == 0 ? 4 : 6, *status);
      }
    }
  }
  if (step) trace_icod(step, "YSYFA3  ", *status + 1000 * step);
  return 0;
}

int32_t ysyfa5(const int32_t* first_contour, int32_t* status) {
  *status = 0;
  FaceState& st = face_state();
  const int32_t ncon = count(kCON);
  for (int32_t c = *first_contour, gc = 0; c >= 1 && c <= ncon && gc < ncon; ++gc) {
    const int32_t e = get16(rec(kCON, c), con::FIRST);
    if (e != 0) {
      const int32_t start = get32(rec(kARE, e), are::FBAR);
      const int32_t nb = count(kBAR);
      for (int32_t a = start, guard = 0; a >= 1 && guard <= nb; ++guard) {
        const int32_t next = get32(rec(kBAR, a), fbar::BANX);
        const int32_t p = get32(rec(kBAR, a), fbar::SOM2);
        const int32_t q = next >= 1 ? get32(rec(kBAR, next), fbar::SOM1) : 0;
        if (next >= 1 && p != q) {
          const int32_t j = append(st, kBAR, 100);
          if (j == 0) {
            *status = 36;
            trace_icod(1, "YSYFA5  ", 36 + 1000);
            return 0;
          }
          std::memcpy(rec(kBAR, j), rec(kBAR, a), 56);
          unsigned char* jr = rec(kBAR, j);
          put32(jr, fbar::SOM1, p);
          put32(jr, fbar::SOM2, q);
          put32(rec(kBAR, a), fbar::BANX, j);
          const unsigned char* pp = rec(kSOM, p);
          const unsigned char* qq = rec(kSOM, q);
          auto one_cell = [&](int at, int frac) {
            const int32_t x = get16(pp, at), y = get16(qq, at);
            if (x == y) return true;
            if (x == y + 1) return getd(pp, frac) == 0.0;
            if (y == x + 1) return getd(qq, frac) == 0.0;
            return false;
          };
          if (one_cell(som::SIU, som::SWU) && one_cell(som::SIV, som::SWV)) put16(jr, fbar::TYP, 8);
        }
        if (next == start || next < 1) break;
        a = next;
      }
    }
    c = get16(rec(kCON, c), con::NEXT);
  }
  return 0;
}

int32_t ysyfa7(const int32_t* first_contour, const int32_t* /*nsu*/, const int32_t* /*nsv*/, const double* /*xlu*/,
               const double* /*xlv*/, const double* dtol, int32_t* status) {
  *status = 0;
  FaceState& st = face_state();
  int32_t step = 0;
  const int32_t ncon = count(kCON);
  std::vector<double> cross;  // records of four reals: u, v, t, line
  for (int32_t c = *first_contour, gc = 0; !step && c >= 1 && c <= ncon && gc < ncon; ++gc) {
    const int32_t e = get16(rec(kCON, c), con::FIRST);
    if (e != 0) {
      const int32_t start = get32(rec(kARE, e), are::FBAR);
      for (int32_t b = start, guard = 0; !step && b >= 1 && guard < 1000000; ++guard) {
        const int32_t follow = get32(rec(kBAR, b), fbar::BANX);
        const int32_t A = get32(rec(kBAR, b), fbar::SOM1), B = get32(rec(kBAR, b), fbar::SOM2);
        const unsigned char* pa = rec(kSOM, A);
        const unsigned char* pb = rec(kSOM, B);
        const int32_t ia = get16(pa, som::SIU), ib = get16(pb, som::SIU);
        const int32_t ja = get16(pa, som::SIV), jb = get16(pb, som::SIV);
        const double uA = ia + getd(pa, som::SWU), uB = ib + getd(pb, som::SWU);
        const double vA = ja + getd(pa, som::SWV), vB = jb + getd(pb, som::SWV);
        cross.clear();
        if (ia != ib && uA != uB) {
          const int32_t lo = std::min(ia, ib) + 1;
          int32_t hi = std::max(ia, ib);
          if (getd(ia > ib ? pa : pb, som::SWU) == 0.0) --hi;
          for (int32_t L = lo; L <= hi; ++L) {
            const double t = (L - uA) / (uB - uA);
            cross.insert(cross.end(), {static_cast<double>(L), vA == vB ? vA : vA + (L - uA) * (vB - vA) / (uB - uA),
                                       t, static_cast<double>(L)});
          }
        }
        if (ja != jb && vA != vB) {
          const int32_t lo = std::min(ja, jb) + 1;
          int32_t hi = std::max(ja, jb);
          if (getd(ja > jb ? pa : pb, som::SWV) == 0.0) --hi;
          for (int32_t L = lo; L <= hi; ++L) {
            const double t = (L - vA) / (vB - vA);
            cross.insert(cross.end(), {uA == uB ? uA : uA + (L - vA) * (uB - uA) / (vB - vA), static_cast<double>(L),
                                       t, -static_cast<double>(L)});
          }
        }
        const int32_t n = static_cast<int32_t>(cross.size() / 4);
        if (n > 1) {
          const int32_t four = 4, key = 3;
          sorr8(cross.data(), &four, &n, &key);
        }
        if (n > 0) {
          std::vector<int32_t> points(static_cast<size_t>(n));
          if (!room(st, kSOM, n, 100)) {
            *status = 36, step = 1;
            break;
          }
          for (int32_t k = n - 1; k >= 0 && !step; --k) {
            const double* x = &cross[4 * k];
            int32_t p = ++st.tables[kSOM][3];
            unsigned char* r = rec(kSOM, p);
            std::memset(r, 0, 72);
            const int32_t iu = static_cast<int32_t>(x[0]), iv = static_cast<int32_t>(x[1]);
            put16(r, som::SIU, static_cast<int16_t>(iu));
            put16(r, som::SIV, static_cast<int16_t>(iv));
            putd(r, som::SWU, x[0] - iu);
            putd(r, som::SWV, x[1] - iv);
            const int32_t cp = get16(line(st, 0, std::min(iu, st.niu)), fon::PATCH);
            const int32_t rp = get16(line(st, 1, std::min(iv, st.niv)), fon::PATCH);
            const int32_t su = std::max(1, *nsu_slot(st, cp + 1) - *nsu_slot(st, cp));
            const int32_t sv = std::max(1, *nsv_slot(st, rp + 1) - *nsv_slot(st, rp));
            const double lu = (x[0] - iu) / su + getd(line(st, 0, std::min(iu, st.niu)), fon::PARAM);
            const double lv = (x[1] - iv) / sv + getd(line(st, 1, std::min(iv, st.niv)), fon::PARAM);
            const double xl0 = *xlu_slot(st, cp, rp), xl1 = *xlu_slot(st, cp, rp + 1);
            const double yl0 = *xlv_slot(st, cp, rp), yl1 = *xlv_slot(st, cp + 1, rp);
            putd(r, som::SDU, (xl0 + (xl1 - xl0) * lv) / su);
            putd(r, som::SDV, (yl0 + (yl1 - yl0) * lu) / sv);
            const int32_t d = x[3] > 0 ? 0 : 1, L = static_cast<int32_t>(std::fabs(x[3]));
            if (ysyfa6(&p, &d, &L, dtol, status), *status != 0) {
              step = 3;
              break;
            }
            // Onto the nearest line of the other direction when close.
            const unsigned char* q = rec(kSOM, p);
            const int32_t od = 1 - d;
            const double frac = od == 1 ? getd(q, som::SWV) : getd(q, som::SWU);
            const double len = od == 1 ? getd(q, som::SDV) : getd(q, som::SDU);
            const int32_t base = od == 1 ? get16(q, som::SIV) : get16(q, som::SIU);
            if (frac <= 0.5 && frac * len < *dtol) {
              if (ysyfa6(&p, &od, &base, dtol, status), *status != 0) step = d == 0 ? 5 : 7;
            } else if (frac > 0.5 && (1.0 - frac) * len < *dtol) {
              const int32_t up = base + 1;
              if (ysyfa6(&p, &od, &up, dtol, status), *status != 0) step = d == 0 ? 4 : 6;
            }
            points[static_cast<size_t>(k)] = p;
          }
          if (step) break;
          if (!room(st, kBAR, n, 100)) {
            *status = 36, step = 2;
            break;
          }
          int32_t first_new = 0;
          for (int32_t k = 0; k < n; ++k) {
            const int32_t nb = ++st.tables[kBAR][3];
            std::memcpy(rec(kBAR, nb), rec(kBAR, b), 56);
            unsigned char* r = rec(kBAR, nb);
            put32(r, fbar::SOM1, points[static_cast<size_t>(k)]);
            put32(r, fbar::SOM2, k + 1 < n ? points[static_cast<size_t>(k + 1)] : B);
            put32(r, fbar::BANX, k + 1 < n ? nb + 1 : follow);
            if (k == 0) first_new = nb;
          }
          put32(rec(kBAR, b), fbar::SOM2, points[0]);
          put32(rec(kBAR, b), fbar::BANX, first_new);
        }
        if (follow == start || follow < 1) break;
        b = follow;
      }
    }
    c = get16(rec(kCON, c), con::NEXT);
  }
  if (step) trace_icod(step, "YSYFA7  ", *status + 1000 * step);
  return 0;
}
