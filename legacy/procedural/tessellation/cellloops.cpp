// Cell loops and holes of a face: the bars of every grid cell the face
// touches ordered into closed loops, cells holding several outer loops
// split, and inner contours attached to the cell that encloses them.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "facetables.h"
#include "keygroups.h"
#include "kovlxmaths.h"
#include "kovlxsystem.h"
#include "kovtessellation.h"
#include "kovtopology.h"
#include "tess_internal.h"

using namespace kov::tess;
using namespace kov::tess::ft;

namespace {

unsigned char* B(int32_t b) { return rec(kBAR, b); }
unsigned char* M(int32_t m) { return rec(kMAI, m); }
unsigned char* L(int32_t l) { return rec(kLOO, l); }

bool left_of(int32_t b, int32_t c) { return std::abs(get32(B(b), fbar::MAI1)) == c; }
bool right_of(int32_t b, int32_t c) { return std::abs(get32(B(b), fbar::MAI2)) == c; }

// Entry and exit points of bar b read with cell c on its left (side 1) or
// its right (side 2).
int32_t entry(int32_t b, int side) { return get32(B(b), side == 1 ? fbar::SOM1 : fbar::SOM2); }
int32_t exit_point(int32_t b, int side) { return get32(B(b), side == 1 ? fbar::SOM2 : fbar::SOM1); }

// Whether n continues bar x in cell c; the sides of the reading found.
bool continues(int32_t n, int32_t x, int32_t c, int* side_n, int* side_x) {
  for (int sn = 1; sn <= 2; ++sn) {
    if (!(sn == 1 ? left_of(n, c) : right_of(n, c))) continue;
    for (int sx = 1; sx <= 2; ++sx) {
      if (!(sx == 1 ? left_of(x, c) : right_of(x, c))) continue;
      if (entry(n, sn) == exit_point(x, sx)) {
        if (side_n) *side_n = sn;
        if (side_x) *side_x = sx;
        return true;
      }
    }
  }
  return false;
}

void set_link(int32_t b, int side, int32_t next) { put32(B(b), side == 1 ? fbar::BMA1 : fbar::BMA2, next); }

// The next bar of a loop around cell c after bar b; -1 when c is on
// neither side.
int32_t loop_next(int32_t b, int32_t c) {
  if (left_of(b, c)) return get32(B(b), fbar::BMA1);
  if (right_of(b, c)) return get32(B(b), fbar::BMA2);
  return -1;
}

// Gives the bars of the loop from `first` around cell c the owning cell
// `owner` on the side where c is. False when a bar does not touch c.
bool own_loop(int32_t first, int32_t c, int32_t owner) {
  const int32_t nb = count(kBAR);
  for (int32_t b = first, guard = 0; b >= 1 && b <= nb && guard <= nb; ++guard) {
    const int32_t next = loop_next(b, c);
    if (next < 0) return false;
    if (left_of(b, c))
      put32(B(b), fbar::MAI1, owner);
    else
      put32(B(b), fbar::MAI2, owner);
    if (next == 0 || next == first) break;
    b = next;
  }
  return true;
}

// The bar after b in the bar list of cell c; -1 when c is on neither side.
int32_t list_next(int32_t b, int32_t c) {
  const bool l = left_of(b, c), r = right_of(b, c);
  if (l && r) {
    const int32_t t2 = get32(B(b), fbar::BTR2);
    return t2 == b ? get32(B(b), fbar::BTR1) : t2;
  }
  if (l) return get32(B(b), fbar::BTR1);
  if (r) return get32(B(b), fbar::BTR2);
  return -1;
}

// The entry points of the bars of a cell's bar list, grouped by point, so
// that the bars continuing a given bar are found without a search over the
// list. Entries name a bar by its place in the list when the map was made
// (its slot); `place` follows the slots through the reordering of the list.
class EntryMap {
 public:
  struct Entry {
    int32_t point, slot;
    bool operator<(const Entry& o) const { return point != o.point ? point < o.point : slot < o.slot; }
  };
  // The map's lists, kept by its maker from one map to the next.
  struct Storage {
    std::vector<Entry> entries;
    std::vector<int32_t> place;
    KeyGroups at_point;  // the slots of the entries at each point
  };
  EntryMap(const int32_t* list, int32_t n, int32_t c, Storage& storage) : s_(storage) {
    s_.entries.clear();
    s_.place.resize(static_cast<size_t>(n));
    for (int32_t k = 0; k < n; ++k) {
      s_.place[static_cast<size_t>(k)] = k;
      if (left_of(list[k], c)) s_.entries.push_back({entry(list[k], 1), k});
      if (right_of(list[k], c)) s_.entries.push_back({entry(list[k], 2), k});
    }
    // A long list's entries grouped by point, each point's in the order of
    // their slots as sorting would leave them; a short list's, or entries
    // at no point of the face's table (damaged bars), sorted and searched.
    const auto& e = s_.entries;
    sorted_ = e.size() <= kSortedEntries ||
              !s_.at_point.group(
                  static_cast<int32_t>(e.size()), count(kSOM),
                  [&](int32_t i) { return e[static_cast<size_t>(i)].point; },
                  [&](int32_t i) { return e[static_cast<size_t>(i)].slot; });
    if (sorted_) std::sort(s_.entries.begin(), s_.entries.end());
  }
  // Calls f(place) for every bar of the list with an entry at an exit point
  // of bar x in cell c (a bar may come twice).
  template <class F>
  void successors(int32_t x, int32_t c, F f) const {
    for (int side = 1; side <= 2; ++side) {
      if (!(side == 1 ? left_of(x, c) : right_of(x, c))) continue;
      const int32_t p = exit_point(x, side);
      if (sorted_) {
        const Entry key{p, -1};
        for (auto it = std::lower_bound(s_.entries.begin(), s_.entries.end(), key);
             it != s_.entries.end() && it->point == p; ++it)
          f(s_.place[static_cast<size_t>(it->slot)]);
        continue;
      }
      const int32_t *first = nullptr, *last = nullptr;
      s_.at_point.of(p, &first, &last);
      for (const int32_t* k = first; k != last; ++k) f(s_.place[static_cast<size_t>(*k)]);
    }
  }
  // The list's places a and b were swapped, or [first, last) rotated left
  // by one; `slots` is the slot at every place.
  void swapped(std::vector<int32_t>& slots, int32_t a, int32_t b) {
    std::swap(slots[static_cast<size_t>(a)], slots[static_cast<size_t>(b)]);
    s_.place[static_cast<size_t>(slots[static_cast<size_t>(a)])] = a;
    s_.place[static_cast<size_t>(slots[static_cast<size_t>(b)])] = b;
  }
  void rotated(std::vector<int32_t>& slots, int32_t first, int32_t last) {
    std::rotate(slots.begin() + first, slots.begin() + first + 1, slots.begin() + last);
    for (int32_t k = first; k < last; ++k) s_.place[static_cast<size_t>(slots[static_cast<size_t>(k)])] = k;
  }

 private:
  // Lists of up to this many entries are sorted: they stay in the first
  // cache level, where the tables by point would not.
  static constexpr size_t kSortedEntries = 64;
  Storage& s_;
  bool sorted_ = false;
};

}  // namespace

int32_t ysyfr6(const int32_t* cell, const int32_t* n_, int32_t* list, int32_t* open_end, int32_t* open_start,
               int32_t* status) {
  *status = 0;
  *open_end = *open_start = 0;
  const int32_t c = *cell, n = *n_;
  if (n <= 0) return 0;
  static EntryMap::Storage storage;
  EntryMap map(list, n, c, storage);
  static std::vector<int32_t> slots;
  slots.resize(static_cast<size_t>(n));
  for (int32_t k = 0; k < n; ++k) slots[static_cast<size_t>(k)] = k;
  bool failed = false;
  for (int32_t i = 0, rotations = 0; i < n && !failed;) {
    int32_t k = i;
    for (;;) {
      if (continues(list[i], list[k], c, nullptr, nullptr)) break;
      // The first bar after k in the list that continues it.
      int32_t j = n;
      map.successors(list[k], c, [&](int32_t at) {
        if (at > k && at < j) j = at;
      });
      if (j >= n) {
        failed = true;
        break;
      }
      std::swap(list[k + 1], list[j]);
      map.swapped(slots, k + 1, j);
      ++k;
    }
    if (failed) break;
    const int32_t e = k;
    bool shortcut = false;
    for (int32_t a = i; a < e && !shortcut; ++a)
      map.successors(list[a], c, [&](int32_t at) {
        if (at >= a + 2 && at <= e) shortcut = true;
      });
    // A chain is rotated at most once per bar: then it stands as it is.
    if (shortcut && rotations <= e - i) {
      ++rotations;
      std::rotate(list + i, list + i + 1, list + e + 1);
      map.rotated(slots, i, e + 1);
      continue;
    }
    rotations = 0;
    i = e + 1;
  }
  if (!failed) return 0;
  *status = 186;
  trace_icod(1, "YSYFR6  ", 186 + 1000);
  // A point met an odd number of times is an open end of the bars.
  std::vector<int32_t> ends;
  for (int32_t y = 0; y < n; ++y) {
    ends.push_back(get32(B(list[y]), fbar::SOM1));
    ends.push_back(get32(B(list[y]), fbar::SOM2));
  }
  std::sort(ends.begin(), ends.end());
  for (int32_t x = 0; x < n; ++x)
    for (int side = 1; side <= 2; ++side) {
      const int32_t p = get32(B(list[x]), side == 1 ? fbar::SOM1 : fbar::SOM2);
      const auto range = std::equal_range(ends.begin(), ends.end(), p);
      if ((range.second - range.first) % 2 == 0) continue;
      const bool is_exit = (side == 2 && left_of(list[x], c)) || (side == 1 && !left_of(list[x], c));
      (is_exit ? *open_end : *open_start) = p;
    }
  return 0;
}

namespace {

// The bar list of the cell being looped: room for 200 entries in static
// storage; a cell with more moves it to a work table on the same base,
// grown to its count + 100 each time it is full, and freed when the
// looping ends. The list is base[position ...] (1-based position).
constexpr int32_t kCellListEntries = 200;
int32_t g_cell_list[kCellListEntries];
int32_t g_cell_list_handle = 0, g_cell_list_capacity = kCellListEntries;

int32_t* cell_list(int32_t position) { return kov::legacy_elem(g_cell_list, position); }

// Room for `need` entries of the list at *position (the first `count` kept);
// false when the work table is refused.
bool cell_list_room(int32_t need, int32_t count, int32_t* position) {
  if (need <= g_cell_list_capacity) return true;
  const int32_t kind = 2, grown = count + 100 > need ? count + 100 : need + 100;
  const bool first = g_cell_list_handle == 0;
  int32_t index = 0, handle = g_cell_list_handle;
  if (altes(g_cell_list, &kind, &grown, &index, &handle) != 0) return false;
  if (first) std::memcpy(kov::legacy_elem(g_cell_list, index), g_cell_list, 4u * static_cast<size_t>(count));
  g_cell_list_handle = handle, g_cell_list_capacity = grown, *position = index;
  return true;
}

void free_cell_list(int32_t* position) {
  if (g_cell_list_handle) detes(&g_cell_list_handle);
  g_cell_list_handle = 0, g_cell_list_capacity = kCellListEntries, *position = 1;
}

}  // namespace

int32_t ysyfr7(const int32_t* cell, int32_t* n, int32_t* base, int32_t* position, const int32_t* a, const int32_t* b,
               int32_t* status) {
  *status = 0;
  const int32_t c = *cell, nb = count(kBAR);
  const int32_t* list = kov::legacy_elem(base, *position);
  auto fail = [&](int32_t step) {
    *status = 186;
    trace_icod(step, "YSYFR7  ", 186 + 1000 * step);
    return 0;
  };
  int32_t found = 0;
  for (int32_t x = 1; x <= nb && !found; ++x) {
    const int16_t t = get16(B(x), fbar::TYP);
    if (t != 1 && t != 5) continue;
    const int32_t s1 = get32(B(x), fbar::SOM1), s2 = get32(B(x), fbar::SOM2);
    if (!((s1 == *a && s2 == *b) || (s1 == *b && s2 == *a))) continue;
    if (std::find(list, list + *n, x) != list + *n) continue;
    found = x;
  }
  if (!found) return fail(1);
  if (get16(B(found), fbar::TYP) == 1) {
    const int32_t c2 = std::abs(get32(B(found), fbar::MAI1));
    if (c2 >= 1 && c2 <= count(kMAI)) {
      unsigned char* m2 = M(c2);
      if (get32(m2, mai::BAR) == found) {
        const int32_t next = list_next(found, c2);
        if (next <= 0)
          put16(m2, mai::TYP, 0), put32(m2, mai::BAR, 0);
        else
          put32(m2, mai::BAR, next);
      } else {
        int32_t before = get32(m2, mai::BAR);
        for (int guard = 0; before >= 1 && guard <= nb; ++guard) {
          const int32_t next = list_next(before, c2);
          if (next < 0) return fail(5);
          if (next == found) {
            const int32_t after = list_next(found, c2);
            put32(B(before), left_of(before, c2) && get32(B(before), fbar::BTR1) == found ? fbar::BTR1 : fbar::BTR2,
                  after < 0 ? 0 : after);
            break;
          }
          before = next;
        }
      }
    }
    put32(B(found), fbar::MAI1, c);
  } else {
    const unsigned char* pa = rec(kSOM, *a);
    const unsigned char* pb = rec(kSOM, *b);
    if (get16(pa, som::SIU) != get16(pb, som::SIU) || get16(pa, som::SIV) != get16(pb, som::SIV) ||
        std::fabs(getd(pa, som::SWU) - getd(pb, som::SWU)) > 1e-15 ||
        std::fabs(getd(pa, som::SWV) - getd(pb, som::SWV)) > 1e-15)
      return fail(6);
    unsigned char* r = B(found);
    const int32_t m1 = get32(r, fbar::MAI1), t1 = get32(r, fbar::BTR1);
    put32(r, fbar::MAI1, get32(r, fbar::MAI2)), put32(r, fbar::MAI2, m1);
    put32(r, fbar::BTR1, get32(r, fbar::BTR2)), put32(r, fbar::BTR2, t1);
  }
  // The list grows when full (the cell list of the looping is the only
  // one that is ever handed here).
  if (base == g_cell_list && !cell_list_room(*n + 1, *n, position)) {
    *status = 36;
    trace_icod(1, "YSYFR7  ", 36 + 1000);
    return 0;
  }
  kov::legacy_elem(base, *position)[*n] = found;
  ++*n;
  return 0;
}

int32_t ysyfr1(int32_t* status) {
  *status = 0;
  FaceState& st = face_state();
  const int32_t NC = (st.niu - 1) * (st.niv - 1) + 1, nb = count(kBAR);
  auto fail = [&](int32_t step, int32_t code) {
    *status = code;
    trace_icod(step, "YSYFR1  ", code + 1000 * step);
    return 0;
  };
  {
    int32_t* d = st.tables[kMAI];
    if (d[0] == 0 || d[2] < NC) {
      if (d[0]) detes(&d[0]);
      d[2] = 0, d[3] = 0;
      if (!resize(st, kMAI, NC)) {
        d[2] = 0;
        return fail(2, 36);
      }
    }
    d[3] = NC;
    std::memset(M(1), 0, 24u * static_cast<size_t>(NC));
    put16(M(NC), mai::IU, 1), put16(M(NC), mai::IV, 1);
    st.tables[kLOO][3] = 0;
  }
  for (int32_t b = 1; b <= nb; ++b) {
    unsigned char* r = B(b);
    if (get16(r, fbar::TYP) == 0) continue;
    const int32_t c1 = std::abs(get32(r, fbar::MAI1)), c2 = std::abs(get32(r, fbar::MAI2));
    if (c1 >= 1 && c1 <= NC) put32(r, fbar::BTR1, get32(M(c1), mai::BAR)), put32(M(c1), mai::BAR, b);
    if (c2 >= 1 && c2 <= NC)
      put32(r, fbar::BTR2, get32(M(c2), mai::BAR)), put32(M(c2), mai::BAR, b);
    else
      put32(r, fbar::BTR2, 0);
    put32(r, fbar::BTRAV, 0), put32(r, fbar::BMA1, 0), put32(r, fbar::BMA2, 0);
  }
  const bool several_contours = count(kCON) >= 1 && get16(rec(kCON, 1), con::NEXT) != 0;
  int32_t position = 1;
  for (int32_t c = 1; c <= NC; ++c) {
    unsigned char* cr = M(c);
    if (get32(cr, mai::BAR) == 0) continue;
    {
      const int32_t i = (c - 1) / std::max(1, st.niv - 1) + 1, j = (c - 1) % std::max(1, st.niv - 1) + 1;
      put16(cr, mai::IU, get16(line(st, 0, std::min(i, st.niu)), fon::PATCH));
      put16(cr, mai::IV, get16(line(st, 1, std::min(j, st.niv)), fon::PATCH));
      const int16_t t = get16(B(get32(cr, mai::BAR)), fbar::TYP);
      put16(cr, mai::TYP, static_cast<int16_t>(t == 2 || t == 3 ? 1 : 2));
    }
    int32_t n = 0;
    for (int32_t b = get32(cr, mai::BAR); b != 0;) {
      if (b < 0 || b > nb || (!left_of(b, c) && !right_of(b, c))) return free_cell_list(&position), fail(5, 186);
      if (n + 1 > nb) return free_cell_list(&position), fail(6, 186);
      if (!cell_list_room(n + 1, n, &position)) return free_cell_list(&position), fail(1, 36);
      cell_list(position)[n++] = b;
      b = list_next(b, c);
    }
    int32_t* list = cell_list(position);
    if (c == NC)
      n = static_cast<int32_t>(
          std::remove_if(list, list + n, [&](int32_t b) { return get32(B(b), fbar::BTRAV) == -NC; }) - list);
    int32_t end = 0, start = 0;
    if (n > 0) {
      ysyfr6(&c, &n, list, &end, &start, status);
      if (*status == 186 && end && start) {
        ysyfr7(&c, &n, g_cell_list, &position, &end, &start, status);
        list = cell_list(position);
        if (*status == 0) ysyfr6(&c, &n, list, &end, &start, status);
      }
    }
    if (*status != 0 || n == 0) {
      *status = 0;
      put16(cr, mai::TYP, -10);
    } else {
      put32(cr, mai::BAR, list[0]);
      for (int32_t k = 0; k < n; ++k) put32(B(list[static_cast<size_t>(k)]), fbar::BTRAV, 0);
      int chains = 0;
      int32_t previous_record = 0;
      // Bars are only ever marked as run through here: the first unmarked
      // bar never moves back.
      int32_t first_open = 0;
      auto next_start = [&]() {
        for (; first_open < n; ++first_open) {
          const int32_t x = list[static_cast<size_t>(first_open)];
          if (get32(B(x), fbar::BTRAV) == 0) return x;
        }
        return 0;
      };
      static EntryMap::Storage storage;
      const EntryMap map(list, n, c, storage);
      for (int32_t S = list[0]; S != 0; S = next_start()) {
        int32_t C = S;
        bool contour_only = true, closed = false;
        put32(B(S), fbar::BTRAV, c);
        for (int guard = 0; guard <= n; ++guard) {
          // The first bar of the list not yet run through that continues C.
          int32_t at = n;
          map.successors(C, c, [&](int32_t k) {
            const int32_t x = list[static_cast<size_t>(k)];
            if (k < at && x != C && get32(B(x), fbar::BTRAV) == 0) at = k;
          });
          if (at == n) break;
          const int32_t N = list[static_cast<size_t>(at)];
          int sn = 0, sx = 0;
          continues(N, C, c, &sn, &sx);
          set_link(C, sx, N);
          put32(B(N), fbar::BTRAV, c);
          const int16_t tc = get16(B(C), fbar::TYP), tn = get16(B(N), fbar::TYP);
          if (tc == 2 || tc == 3 || tc == 5 || tn == 2 || tn == 3 || tn == 5) contour_only = false;
          C = N;
        }
        {
          // Closed when the start bar continues the last one; the start bar
          // alone is an open chain.
          int sn = 0, sx = 0;
          if (C != S && continues(S, C, c, &sn, &sx)) {
            set_link(C, sx, S);
            closed = true;
          }
        }
        {
          const int16_t ts = get16(B(S), fbar::TYP);
          if (ts == 2 || ts == 3 || ts == 5) contour_only = false;
        }
        ++chains;
        // One record per chain when the cell has several.
        const bool more = next_start() != 0;
        if (chains == 1 && !more) {
          if (!closed) put16(cr, mai::TYP, 3);
          break;
        }
        int32_t* d = st.tables[kLOO];
        if (d[0] == 0) {
          if (!resize(st, kLOO, count(kCON) + 1)) return free_cell_list(&position), fail(3, 36);
        } else if (d[3] >= d[2] && !resize(st, kLOO, d[3] + 10)) {
          d[2] = 0;
          return free_cell_list(&position), fail(3, 36);
        }
        const int32_t r = ++d[3];
        unsigned char* lr = L(r);
        std::memset(lr, 0, 16);
        put32(lr, loo::BAR, S);
        put16(lr, loo::TYP, static_cast<int16_t>(!closed ? 3 : (contour_only && several_contours ? 1 : 2)));
        if (chains == 1) {
          put32(cr, mai::LOO, r);
          if (get16(cr, mai::TYP) == 1 || !closed) put16(cr, mai::TYP, 3);
        } else {
          unsigned char* pr = L(previous_record);
          put32(pr, loo::NX, r);
          if (get16(lr, loo::TYP) == 2 && get16(pr, loo::TYP) == 1) {
            const int32_t b1 = get32(pr, loo::BAR);
            put32(pr, loo::BAR, get32(lr, loo::BAR)), put16(pr, loo::TYP, 2);
            put32(lr, loo::BAR, b1), put16(lr, loo::TYP, 1);
            if (previous_record == get32(cr, mai::LOO)) put32(cr, mai::BAR, get32(pr, loo::BAR));
          }
        }
        previous_record = r;
        if (!more) {
          // Closed loops before the hole candidates.
          for (bool swapped = true; swapped;) {
            swapped = false;
            for (int32_t x = get32(cr, mai::LOO), guard = 0; x != 0 && guard <= count(kLOO); ++guard) {
              const int32_t y = get32(L(x), loo::NX);
              if (y == 0) break;
              if (get16(L(x), loo::TYP) == 1 && get16(L(y), loo::TYP) == 2) {
                const int32_t bx = get32(L(x), loo::BAR);
                put32(L(x), loo::BAR, get32(L(y), loo::BAR)), put16(L(x), loo::TYP, 2);
                put32(L(y), loo::BAR, bx), put16(L(y), loo::TYP, 1);
                swapped = true;
              }
              x = y;
            }
          }
          put32(cr, mai::BAR, get32(L(get32(cr, mai::LOO)), loo::BAR));
        }
      }
      for (int32_t k = 0; k < n; ++k) put32(B(list[static_cast<size_t>(k)]), fbar::BTRAV, 0);
    }
    // Cells whose chains stay open go to the remainder cell.
    const int16_t t = get16(cr, mai::TYP);
    if ((t == 3 && get32(cr, mai::LOO) == 0) || t == -10) {
      put16(cr, mai::TYP, 0), put32(cr, mai::BAR, 0);
      for (int32_t k = 0; k < n; ++k) {
        const int32_t b = list[k];
        unsigned char* r = B(b);
        if (std::abs(get32(r, fbar::BTRAV)) == NC) {
          put32(r, fbar::BTRAV, -NC);
          continue;
        }
        int side = 0;
        if (left_of(b, c))
          side = 1;
        else if (right_of(b, c))
          side = 2;
        else
          return free_cell_list(&position), fail(5, 186);
        const int mai_at = side == 1 ? fbar::MAI1 : fbar::MAI2;
        const int32_t sign = get32(r, mai_at) < 0 ? -1 : 1;
        put32(r, mai_at, sign * NC);
        put32(r, side == 1 ? fbar::BMA1 : fbar::BMA2, 0);
        put32(r, side == 1 ? fbar::BTR1 : fbar::BTR2, get32(M(NC), mai::BAR));
        put32(M(NC), mai::BAR, b);
        put32(r, fbar::BTRAV, NC);
      }
    }
  }
  free_cell_list(&position);
  return 0;
}

int32_t ysyfr5(int32_t* settled, int32_t* status) {
  *status = 0;
  *settled = 0;
  const int32_t nl = count(kLOO), ncon = count(kCON), nare = count(kARE);
  if (nl < 1) return 0;
  for (int32_t l = 1; l <= nl; ++l) {
    const int16_t t = get16(L(l), loo::TYP);
    if (t != 1 && t != 3) return 0;
  }
  auto fail = [&](int32_t step, int32_t code) {
    *status = code;
    trace_icod(step, "YSYFR5  ", code + 1000 * step);
    return 0;
  };
  std::vector<std::vector<int32_t>> curves;
  int32_t e1 = 0;
  for (int32_t c = ncon > 0 ? 1 : 0, gc = 0; c >= 1 && c <= ncon && gc < ncon; ++gc) {
    curves.emplace_back();
    for (int32_t e = get16(rec(kCON, c), con::FIRST), ge = 0; e >= 1 && e <= nare && ge < nare; ++ge) {
      curves.back().push_back(get32(rec(kARE, e), are::CURVE));
      if (c == 1) e1 = e;
      e = get16(rec(kARE, e), are::NEXT);
    }
    c = get16(rec(kCON, c), con::NEXT);
  }
  if (curves.size() < 2) return fail(4, 23);
  for (size_t k = 1; k < curves.size(); ++k) {
    const int32_t n = static_cast<int32_t>(curves[k].size()), m = static_cast<int32_t>(curves[0].size());
    int32_t inside = 0;
    if (n < 1 || m < 1) return fail(4, 23);
    if (coninc(curves[k].data(), &n, curves[0].data(), &m, &inside, status) != 0 || *status != 0) {
      if (*status == 0) *status = 23;
      return fail(3, *status);
    }
    if (inside != -1) return fail(4, 23);
  }
  for (int32_t l = 1; l <= nl; ++l) {
    const int32_t b = get32(L(l), loo::BAR);
    if (b < 1 || b > count(kBAR) || get16(B(b), fbar::NAR) > e1) continue;
    const int32_t c2 = std::abs(get32(B(b), fbar::MAI1));
    if (c2 < 1 || c2 > count(kMAI)) continue;
    if (l == 1)
      put32(M(c2), mai::LOO, get32(L(l), loo::NX));
    else
      put32(L(l - 1), loo::NX, get32(L(l), loo::NX));
    put32(M(c2), mai::BAR, b);
    std::memset(L(l), 0, 16);
    *settled = 1;
    return 0;
  }
  return fail(4, 23);
}

namespace {

// The polygon buffers of the hole search: room in static storage for 200
// points (three reals), 200 vertex numbers and 100 polygon ends. A cell with
// more moves a buffer to a work table (k = 0 points, 1 vertex numbers,
// 2 polygon ends), grown to its count + 100; the caller keeps the tables'
// handles and indices and frees them after the cell.
constexpr int32_t kPolygonPoints = 200, kPolygonEnds = 100;
double g_polygon_points[3 * kPolygonPoints];
int16_t g_polygon_numbers[kPolygonPoints];
int32_t g_polygon_ends[kPolygonEnds];
alignas(64) double g_polygon_real_base[1];
alignas(64) int16_t g_polygon_short_base[4];
alignas(64) int32_t g_polygon_word_base[2];
// Capacity of each work table while it has a handle.
int32_t g_polygon_capacity[3];

double* polygon_points(const int32_t* handles, const int32_t* indices) {
  return handles[0] ? kov::legacy_elem(g_polygon_real_base, indices[0]) : g_polygon_points;
}
int16_t* polygon_numbers(const int32_t* handles, const int32_t* indices) {
  return handles[1] ? kov::legacy_elem(g_polygon_short_base, indices[1]) : g_polygon_numbers;
}
int32_t* polygon_ends(const int32_t* handles, const int32_t* indices) {
  return handles[2] ? kov::legacy_elem(g_polygon_word_base, indices[2]) : g_polygon_ends;
}

// Room for `need` entries in buffer k; false when a work table is refused.
bool polygon_room(int k, int32_t need, int32_t* handles, int32_t* indices) {
  const int32_t fixed = k == 2 ? kPolygonEnds : kPolygonPoints;
  const int32_t capacity = handles[k] ? g_polygon_capacity[k] : fixed;
  if (need <= capacity) return true;
  // A point is three 8-byte elements.
  const int32_t grown = need - 1 + 100, type = k == 0 ? 3 : k == 1 ? 1 : 2, elements = k == 0 ? 3 * grown : grown;
  void* base = k == 0 ? static_cast<void*>(g_polygon_real_base)
                      : k == 1 ? static_cast<void*>(g_polygon_short_base) : static_cast<void*>(g_polygon_word_base);
  const bool first = handles[k] == 0;
  int32_t index = 0, handle = handles[k];
  if (altes(base, &type, &elements, &index, &handle) != 0) return false;
  handles[k] = handle, indices[k] = index, g_polygon_capacity[k] = grown;
  if (first) {
    // The entries in static storage move to the new table.
    if (k == 0) std::memcpy(polygon_points(handles, indices), g_polygon_points, sizeof g_polygon_points);
    if (k == 1) std::memcpy(polygon_numbers(handles, indices), g_polygon_numbers, sizeof g_polygon_numbers);
    if (k == 2) std::memcpy(polygon_ends(handles, indices), g_polygon_ends, sizeof g_polygon_ends);
  }
  return true;
}

void grid_point(int32_t p, double* x) {
  x[0] = get16(rec(kSOM, p), som::SIU) + getd(rec(kSOM, p), som::SWU);
  x[1] = get16(rec(kSOM, p), som::SIV) + getd(rec(kSOM, p), som::SWV);
  x[2] = 0.0;
}

}  // namespace

// Frees the polygon work tables of the hole search and clears their words.
static void free_polygon_tables(int32_t* handles, int32_t* indices) {
  for (int k = 0; k < 3; ++k) {
    if (handles[k]) detes(&handles[k]);
    handles[k] = 0, indices[k] = 0, g_polygon_capacity[k] = 0;
  }
}

int32_t ysyfr4(const int32_t* hole, const int32_t* cell, int32_t* built, int32_t* result, int32_t* polygons,
               int32_t* handles, int32_t* indices, int32_t* status) {
  *status = 0;
  const int32_t c = *cell, np = count(kSOM), nb = count(kBAR), nl = count(kLOO);
  if (*built == 0) {
    // One polygon per closed loop of the cell, in list order: the entry
    // points of its bars for the cell that owns the loop.
    *polygons = 0;
    int32_t vertices = 0;
    for (int32_t l = get32(M(c), mai::LOO), g = 0; l >= 1 && l <= nl && g <= nl; ++g) {
      if (get16(L(l), loo::TYP) == 2) {
        const int32_t owner = get32(L(l), loo::TRAV) ? get32(L(l), loo::TRAV) : c;
        const int32_t first = get32(L(l), loo::BAR);
        for (int32_t b = first, guard = 0; b >= 1 && b <= nb && guard <= nb; ++guard) {
          int32_t next = 0, point = 0;
          if (left_of(b, owner))
            point = get32(B(b), fbar::SOM1), next = get32(B(b), fbar::BMA1);
          else if (right_of(b, owner))
            point = get32(B(b), fbar::SOM2), next = get32(B(b), fbar::BMA2);
          else
            return *status = 27, 0;
          // The vertex numbers are 16-bit words.
          if (++vertices > np || vertices > 32767 || point < 1 || point > np) return *status = 27, 0;
          if (!polygon_room(0, vertices, handles, indices) || !polygon_room(1, vertices, handles, indices))
            return *status = 36, 0;
          grid_point(point, polygon_points(handles, indices) + 3 * (vertices - 1));
          polygon_numbers(handles, indices)[vertices - 1] = static_cast<int16_t>(vertices);
          if (next == 0 || next == first) break;
          b = next;
        }
        if (!polygon_room(2, *polygons + 1, handles, indices)) return *status = 36, 0;
        polygon_ends(handles, indices)[(*polygons)++] = vertices;
      }
      l = get32(L(l), loo::NX);
    }
    *built = 1;
  }
  const int32_t first = get32(L(*hole), loo::BAR);
  const double* points = polygon_points(handles, indices);
  const int16_t* numbers = polygon_numbers(handles, indices);
  const int32_t* ends = polygon_ends(handles, indices);
  // The polygons follow the cell's closed loops in list order.
  int32_t loop = get32(M(c), mai::LOO), g = 0;
  for (int32_t k = 0; k < *polygons; ++k) {
    while (loop >= 1 && loop <= nl && g++ <= nl && get16(L(loop), loo::TYP) != 2) loop = get32(L(loop), loo::NX);
    if (loop < 1 || loop > nl) break;
    const int32_t record = loop;
    loop = get32(L(loop), loo::NX);
    const int32_t from = k == 0 ? 0 : ends[k - 1], n = ends[k] - from;
    const int32_t axis = 3;
    const double eps = 1e-15;
    for (int32_t b = first, guard = 0; b >= 1 && b <= nb && guard <= nb; ++guard) {
      double x[3];
      grid_point(get32(B(b), fbar::SOM1), x);
      int32_t info = 0;
      const int32_t where = plcopt(x, numbers + from, &n, &axis, points, &info, &eps);
      if (where < 0) {
        *result = record;
        return 0;
      }
      if (where > 0) break;
      const int32_t next = loop_next(b, c);
      if (next <= 0 || next == first) break;
      b = next;
    }
  }
  return 0;
}

int32_t ysyfr3(int32_t* status) {
  *status = 0;
  FaceState& st = face_state();
  const int32_t nc = count(kMAI), nl = count(kLOO);
  auto fail = [&](int32_t step, int32_t code) {
    *status = code;
    trace_icod(step, "YSYFR3  ", code + 1000 * step);
    return 0;
  };
  if (st.tables[kMAI][2] < nc + nl && !resize(st, kMAI, nc + nl)) {
    if (st.tables[kMAI][0]) detes(&st.tables[kMAI][0]);
    st.tables[kMAI][2] = 0, st.tables[kMAI][3] = 0;
    return fail(1, 36);
  }
  for (int32_t l = 1; l <= nl; ++l) put32(L(l), loo::TRAV, 0);
  for (int32_t m = 1; m <= nc + nl; ++m) {
    if (m > nc) std::memset(M(m), 0, 24);
    put32(M(m), mai::MANX, 0);
  }
  int32_t settled = 0;
  if (ysyfr5(&settled, status), *status != 0) return fail(2, *status);
  if (settled) return 0;
  auto new_cell = [&](int32_t c, int16_t type, int32_t bar) {
    const int32_t k = ++st.tables[kMAI][3];
    unsigned char* r = M(k);
    std::memset(r, 0, 24);
    put16(r, mai::TYP, type);
    put32(r, mai::BAR, bar);
    put16(r, mai::IU, get16(M(c), mai::IU)), put16(r, mai::IV, get16(M(c), mai::IV));
    return k;
  };
  // The polygon work tables of the hole search, freed after each cell and
  // when the step fails.
  int32_t handles[3] = {}, indices[3] = {}, polygons = 0;
  for (int32_t c = 1; c <= nc; ++c) {
    const int16_t t = get16(M(c), mai::TYP);
    if ((t != 2 && t != 3) || get32(M(c), mai::LOO) == 0) continue;
    int32_t built = 0;
    polygons = 0;
    for (int32_t l = get32(M(c), mai::LOO), g = 0; l >= 1 && l <= nl && g <= nl; ++g) {
      unsigned char* lr = L(l);
      const int32_t next = get32(lr, loo::NX);
      const int16_t lt = get16(lr, loo::TYP);
      if (lt == 2 || lt == 3) {
        int32_t owner = c;
        if (l != get32(M(c), mai::LOO)) owner = new_cell(c, lt, get32(lr, loo::BAR));
        put32(lr, loo::TRAV, owner);
        if (!own_loop(get32(lr, loo::BAR), c, owner)) return free_polygon_tables(handles, indices), fail(4, 27);
      } else if (lt == 1) {
        int32_t result = 0;
        ysyfr4(&l, &c, &built, &result, &polygons, handles, indices, status);
        if (*status != 0) return free_polygon_tables(handles, indices), fail(5, *status);
        if (result != 0) {
          const int32_t owner = get32(L(result), loo::TRAV);
          put32(lr, loo::TRAV, owner);
          if (!own_loop(get32(lr, loo::BAR), c, owner)) return free_polygon_tables(handles, indices), fail(4, 27);
        } else if (get32(lr, loo::BAR) == get32(M(c), mai::BAR)) {
          put32(M(c), mai::LOO, next);
          put16(lr, loo::TYP, 2);
          put32(lr, loo::TRAV, c);
        } else {
          const int32_t k = new_cell(c, 2, get32(lr, loo::BAR));
          put32(lr, loo::TRAV, 0);
          if (!own_loop(get32(lr, loo::BAR), c, k)) return free_polygon_tables(handles, indices), fail(4, 27);
        }
      }
      l = next;
    }
    free_polygon_tables(handles, indices);
  }
  // The cells of the loops and their chains of split cells first, the
  // holes onto their cells after, so that no hole list is lost; then the
  // loop records go.
  for (int32_t l = 1; l <= nl; ++l) {
    const unsigned char* lr = L(l);
    const int16_t lt = get16(lr, loo::TYP);
    const int32_t owner = get32(lr, loo::TRAV);
    if ((lt == 2 || lt == 3) && owner >= 1 && owner <= count(kMAI)) {
      const int32_t next = get32(lr, loo::NX);
      if (next >= 1 && next <= nl)
        put32(M(owner), mai::MANX, get16(L(next), loo::TYP) == 1 ? 0 : get32(L(next), loo::TRAV));
      put32(M(owner), mai::LOO, 0);
    }
  }
  for (int32_t l = 1; l <= nl; ++l) {
    unsigned char* lr = L(l);
    const int32_t owner = get32(lr, loo::TRAV);
    if (get16(lr, loo::TYP) == 1 && owner >= 1 && owner <= count(kMAI)) {
      put32(lr, loo::NX, get32(M(owner), mai::LOO));
      put32(M(owner), mai::LOO, l);
      put32(lr, loo::TRAV, 0);
    }
  }
  for (int32_t l = 1; l <= nl; ++l) {
    const int16_t lt = get16(L(l), loo::TYP);
    if (lt == 2 || lt == 3) std::memset(L(l), 0, 16);
  }
  st.tables[kMAI][2] = st.tables[kMAI][3];
  return 0;
}
