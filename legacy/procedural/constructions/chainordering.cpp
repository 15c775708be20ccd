// The ordering of curves into chains: coincident curve ends grouped into
// vertices, ambiguous groups resolved by distance, and the chains cut into
// runs of oriented curves written as the ordered chain record.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "kov/fail.h"
#include "kov/legacy.h"
#include "kov/lxsyscomd.h"
#include "kov/sharedwords.h"
#include "kovcdbentity.h"
#include "kovconstructions.h"
#include "kovgeometry.h"
#include "kovlxsystem.h"
#include "kovmaths_core.h"
#include "../solidtree/include/kovsolidtree.h"
#include "kovtopology.h"
#include "ordering.h"

using kov::ord::at;
using kov::ord::curve_of;
using kov::ord::fail_step;
using kov::ord::other_end;

namespace kov::ord {

// Returns 1 so that a caller can set the status, report the step and leave in one return
// statement. The length 7 given to bftier matches the texts in use, such as "ORDFIB;".
int32_t fail_step(int32_t* status, int32_t code, int32_t step, const char* text7) {
  *status = code;
  bftier(&step, text7, 7);
  return 1;
}

// Vertex halves are packed four to a word behind the items, so the word count is rounded up: 5
// vertices take (5 + 3) / 4 = 2 words. With 3 items the first pair then holds 5 + 3 + 2 = 10 and
// 3.
void write_header(double* record, int32_t items, int32_t vertices) {
  const int32_t words = (vertices + 3) / 4;
  set_pair(record, 1, 5 + items + words, items);
  set_pair(record, 2, 0, vertices);
  unsigned char* halves = word_bytes(record, kItemFirstWord + items);
  // ordfib fills only the halves of real vertices, so the rest of the last word is cleared here;
  // with 5 vertices these are halves 6 to 8.
  for (int32_t h = vertices + 1; h <= 4 * words; ++h) set_half(halves, h, 0);
}

}  // namespace kov::ord

namespace {

// An extremity number reaches 2 * 16383 = 32766, which still fits a signed 16-bit half. The
// integer table of ordfr1 then needs 8 * 16383 * 16383 + 3 * 16383 = 2147270661 entries, just
// inside int32_t; one more curve would overflow that sum.
constexpr int32_t kMostCurves = 16383;

// A work table taken with altes: reals in `data`, integers in `dynar`.
struct WorkTable {
  // A handle of 0 means that no table is held. Copying is deleted because two objects with one
  // handle would both release it.
  int32_t handle = 0, index = 0;
  WorkTable() = default;
  WorkTable(const WorkTable&) = delete;
  WorkTable& operator=(const WorkTable&) = delete;
  ~WorkTable() { release(); }
  bool take_reals(int32_t count) {
    // A request for no entries is raised to one, so altes is never asked for an empty table.
    const int32_t type = 3, n = std::max(count, 1);
    return altes(data, &type, &n, &index, &handle) == 0;
  }
  bool take_integers(int32_t count) {
    const int32_t type = 2, n = std::max(count, 1);
    return altes(dynar, &type, &n, &index, &handle) == 0;
  }
  double* reals() const { return kov::legacy_elem(data, index); }
  int32_t* integers() const { return kov::legacy_elem(reinterpret_cast<int32_t*>(dynar), index); }
  // Clearing the handle lets an early release be followed by the destructor without a second call
  // of detes.
  void release() {
    if (handle != 0) detes(&handle);
    handle = 0;
  }
};

// An entry of 0 is no join and a positive entry is the lowest level at which the join counts.
// Raising the level therefore only adds joins: an entry of 2 is ignored at level 1 and counts at
// level 2.
bool joined(const int32_t* a, int32_t m, int32_t i, int32_t j, int32_t level) {
  const int32_t v = a[at(m, i, j)];
  return v > 0 && v <= level;
}

// The squared distance of extremities i and j from the upper triangle.
double dist2(const double* d, int32_t m, int32_t i, int32_t j) { return i <= j ? d[at(m, i, j)] : d[at(m, j, i)]; }

// orexam and orcpnj share this body.
void examine(const int32_t* e, const int32_t* a, int32_t m, int32_t label, int32_t level, int32_t* members,
             int32_t* missing, int32_t* first, int32_t* second) {
  // Walks the members of one label and tests each pair once, with i < j, so only the upper
  // triangle of the join matrix is read. The outputs may be null, which lets each caller ask for
  // just its own pair of results.
  int32_t c = 0, pairs = 0;
  for (int32_t i = 1; i <= m; ++i) {
    if (e[i - 1] != label) continue;
    ++c;
    for (int32_t j = i + 1; j <= m; ++j) {
      if (e[j - 1] != label) continue;
      if (joined(a, m, i, j, level)) {
        ++pairs;
      } else if (first != nullptr && *first == 0) {
        *first = i;
        *second = j;
      }
    }
  }
  if (members != nullptr) *members = c;
  // A group of c members is fully joined when all c * (c - 1) / 2 pairs are. Three members joined
  // 1-2 and 2-3 but not 1-3 give 3 - 2 = 1 missing pair.
  if (missing != nullptr) *missing = c * (c - 1) / 2 - pairs;
}

}  // namespace

// Splits the members of one label into connected groups, counting joins up to the given level. No
// label in E may exceed *last on entry, since anything above it is taken for a member of the
// group. New labels start at *last + 2 and may have gaps after merges, and *last returns the
// highest one issued.
int32_t ordccx(const int32_t* m, const int32_t* a, const int32_t* level, const int32_t* label, int32_t* last,
               int32_t* e, int32_t* count) {
  const int32_t n = *m, k = *level, last0 = *last;
  *count = 0;
  // The marker stands for a member not yet placed in any group. It lies above the old labels, so
  // the test against last0 separates the group from the rest of E.
  const int32_t marker = last0 + 1;
  bool any = false;
  for (int32_t i = 0; i < n; ++i) {
    if (e[i] == *label) {
      e[i] = marker;
      any = true;
    }
  }
  // When no extremity carries the label, *last stays as it was and the count is 0; ordfib relies
  // on this when it tries labels that merging has emptied.
  if (!any) return 0;
  int32_t next = last0 + 1;
  for (int32_t i = 1; i <= n; ++i) {
    if (e[i - 1] <= last0) continue;
    // The scan starts on the diagonal, so an extremity joined to itself opens a group of its own
    // before its neighbours are tried. Without a diagonal entry, an extremity with no joins keeps
    // the marker and is not counted.
    for (int32_t j = i; j <= n; ++j) {
      if (e[j - 1] <= last0 || !joined(a, n, i, j, k)) continue;
      const int32_t li = e[i - 1], lj = e[j - 1];
      if (li == marker && lj == marker) {
        ++next;
        e[i - 1] = next;
        e[j - 1] = next;
        ++*count;
      } else if (li == marker) {
        e[i - 1] = lj;
      } else if (lj == marker) {
        e[j - 1] = li;
      } else if (li != lj) {
        // Two groups turn out to be one. With joins 1-3 and 2-3 and *last = 0, extremity 1 gets
        // label 2 and passes it to 3, extremity 2 gets label 3, and the join 2-3 then turns every
        // 2 into 3, leaving one group and *last = 3.
        for (int32_t x = 0; x < n; ++x)
          if (e[x] == lj) e[x] = li;
        --*count;
      }
    }
  }
  *last = next;
  return 0;
}

// A result of 0 missing pairs is the test by which orambi and ordmn2 accept a group as one vertex.
int32_t orexam(const int32_t* e, const int32_t* a, const int32_t* m, const int32_t* label, const int32_t* level,
               int32_t* members, int32_t* missing) {
  examine(e, a, *m, *label, *level, members, missing, nullptr, nullptr);
  return 0;
}

int32_t orcpnj(const int32_t* e, const int32_t* a, const int32_t* m, const int32_t* label, const int32_t* level,
               int32_t* first, int32_t* second) {
  *first = 0;
  *second = 0;
  // The first unjoined pair in index order is recorded only while *first is still 0, so both
  // outputs must be cleared beforehand; they stay 0 when every pair is joined.
  examine(e, a, *m, *label, *level, nullptr, nullptr, first, second);
  return 0;
}

// Breaks a group into subgroups in which every pair is joined, by dropping its longest joins one
// at a time until that holds. A receives the joins that survive, E the new labels, and B serves as
// the ranked copy of A.
int32_t orambi(const int32_t* f, const double* d, const int32_t* m, const int32_t* label, int32_t* a, int32_t* e,
               int32_t* last, int32_t* b, int32_t* extra, int32_t* valence, double* diameter, int32_t* status) {
  *status = 0;
  const char* text = "ORAMBI;";
  const int32_t n = *m, last0 = *last, group = *label;
  std::copy(a, a + static_cast<std::size_t>(n) * n, b);
  // A curve flagged in F must not have its two ends in one vertex through a direct join, so that
  // join is removed for all flagged curves before any ranking.
  for (int32_t c = 1; c <= n / 2; ++c) {
    if (f[c - 1] != 1) continue;
    b[at(n, 2 * c - 1, 2 * c)] = 0;
    b[at(n, 2 * c, 2 * c - 1)] = 0;
  }
  // The joins of the group by increasing distance.
  struct Join {
    double dist;
    int32_t i, j;
  };
  std::vector<Join> joins;
  for (int32_t i = 1; i <= n; ++i) {
    if (e[i - 1] != group) continue;
    for (int32_t j = i + 1; j <= n; ++j) {
      if (b[at(n, i, j)] == 0) continue;
      // A join leading out of the group means that E and A disagree, since connected extremities
      // share one label.
      if (e[j - 1] != group) return fail_step(status, 161, 1, text);
      joins.push_back({d[at(n, i, j)], i, j});
    }
  }
  // The stable sort keeps joins of equal distance in index order, so the same input gives the same
  // split.
  std::stable_sort(joins.begin(), joins.end(), [](const Join& x, const Join& y) { return x.dist < y.dist; });
  for (std::size_t r = 0; r < joins.size(); ++r) {
    // Ranks start at 2 because 1 is left to the diagonal and to the joins of other groups, which
    // must hold at every level. Joins of length 0.6 and 0.8 get ranks 2 and 3.
    const int32_t rank = static_cast<int32_t>(r) + 2;
    b[at(n, joins[r].i, joins[r].j)] = rank;
    b[at(n, joins[r].j, joins[r].i)] = rank;
  }
  for (int32_t i = 0; i < n; ++i)
    if (e[i] == group) e[i] = last0 + 1;
  // The starting level equals the highest rank, so the first pass sees every join of the group.
  int32_t level = static_cast<int32_t>(joins.size()) + 1;
  int32_t current = last0;
  std::vector<int32_t> previous{last0 + 1}, made;
  for (;;) {
    made.clear();
    // Lowering the level only removes joins, so each new group lies inside one of the previous
    // ones and splitting those is enough.
    for (int32_t lp : previous) {
      const int32_t before = current;
      int32_t count = 0;
      ordccx(m, b, &level, &lp, &current, e, &count);
      // Labels above the value before the call are the ones this split has just issued.
      for (int32_t x = 0; x < n; ++x)
        if (e[x] > before && std::find(made.begin(), made.end(), e[x]) == made.end()) made.push_back(e[x]);
    }
    std::sort(made.begin(), made.end());
    // Every group has to be fully joined at the current level. With joins 1-2 of rank 2 and 2-3 of
    // rank 3, level 3 gives one group lacking 1-3, while level 2 gives {1, 2} and {3}, which pass.
    bool cliques = true;
    for (int32_t l : made) {
      int32_t members = 0, missing = 0;
      orexam(e, b, m, &l, &level, &members, &missing);
      if (missing != 0) {
        cliques = false;
        break;
      }
    }
    if (cliques) break;
    previous = made;
    // The longest join still in force is dropped. At level 1 only the diagonal is left within the
    // group, and single extremities have no missing pairs.
    --level;
    if (level < 0) return fail_step(status, 161, 3, text);
  }
  *last = current;
  // The final groups numbered in the order of their lowest extremity.
  std::vector<int32_t> order;
  for (int32_t x = 0; x < n; ++x)
    if (std::find(made.begin(), made.end(), e[x]) != made.end() &&
        std::find(order.begin(), order.end(), e[x]) == order.end())
      order.push_back(e[x]);
  // Each entry is looked up by its old label and rewritten once, so old and new labels cannot be
  // confused even where their values overlap. The final labels run from last0 + 1 without gaps.
  for (int32_t x = 0; x < n; ++x) {
    const auto it = std::find(order.begin(), order.end(), e[x]);
    if (it != order.end()) e[x] = last0 + 1 + static_cast<int32_t>(it - order.begin());
  }
  const int32_t groups = static_cast<int32_t>(order.size());
  *extra = groups - 1;
  // The whole matrix is rebuilt, not only the group's part: joins elsewhere hold 1 in B and pass
  // the test, and the ranks kept are brought back to 1.
  for (std::size_t k = 0; k < static_cast<std::size_t>(n) * n; ++k) a[k] = (b[k] >= 1 && b[k] <= level) ? 1 : 0;
  *valence = 0;
  double widest = 0.0;
  for (int32_t i = 1; i <= n; ++i) {
    const int32_t li = e[i - 1];
    if (li <= last0 || li > last0 + groups) continue;
    int32_t joins_here = 0;
    for (int32_t j = 1; j <= n; ++j) {
      if (a[at(n, i, j)] != 1) continue;
      if (e[j - 1] != li) return fail_step(status, 161, 4, text);
      // The diagonal is counted too, so the result is the number of extremities in the vertex, 1
      // for an extremity that stands alone.
      ++joins_here;
      widest = std::max(widest, dist2(d, n, i, j));
    }
    *valence = std::max(*valence, joins_here);
  }
  *diameter = std::sqrt(widest);
  return 0;
}

int32_t ordfib(const int32_t* m, const int32_t* options, int32_t* a, int32_t* e, int32_t* chains,
               int32_t* runs_per_chain, int32_t* items_per_run, int32_t* runs, unsigned char* items, int32_t* placed,
               unsigned char* vertex_ends, int32_t* vertices, int32_t* smallest, int32_t* largest, int32_t* status) {
  *status = 0;
  const char* text = "ORDFIB;";
  const int32_t nm = *m, nc = nm / 2;
  *runs = 0;
  *placed = 0;
  *vertices = 0;
  *smallest = 0;
  *largest = 0;
  // The curve links (value 2) live only for this call.
  std::vector<int32_t> links;
  // Every exit after the links are set must pass through here, on success as on failure, so that A
  // goes back to holding only the caller's joins.
  auto done = [&](int32_t code, int32_t step) {
    for (int32_t c : links) {
      a[at(nm, 2 * c - 1, 2 * c)] = 0;
      a[at(nm, 2 * c, 2 * c - 1)] = 0;
    }
    if (code == 0) return 0;
    return fail_step(status, code, step, text);
  };
  std::vector<int32_t> isolated;
  for (int32_t c = 1; c <= nc; ++c) {
    const int32_t e1 = 2 * c - 1, e2 = 2 * c;
    bool any = false;
    // A diagonal entry of 1 counts as well, so a curve is isolated only if neither end is joined
    // to anything, itself included.
    for (int32_t i = 1; i <= nm && !any; ++i) any = a[at(nm, i, e1)] == 1 || a[at(nm, i, e2)] == 1;
    if (!any) isolated.push_back(c);
    // The two ends of a curve get a link of 2 unless they are already joined. Level 2 then
    // connects whole chains through curves and vertices, and level 1 sees the vertices alone.
    if (a[at(nm, e1, e2)] == 0) {
      a[at(nm, e1, e2)] = 2;
      a[at(nm, e2, e1)] = 2;
      links.push_back(c);
    }
  }
  std::fill(e, e + nm, 0);
  int32_t last = 0, counted = 0;
  const int32_t two = 2, one = 1, zero = 0;
  ordccx(m, a, &two, &zero, &last, e, &counted);
  // Label 0 takes the isolated curves out of the chains, so they get neither a vertex nor an item.
  for (int32_t c : isolated) e[2 * c - 2] = e[2 * c - 1] = 0;
  // Each chain split into its vertices.
  const int32_t chain_labels = last;
  std::vector<int32_t> chain_vertices;
  for (int32_t l = 1; l <= chain_labels; ++l) {
    int32_t count = 0;
    ordccx(m, a, &one, &l, &last, e, &count);
    if (count >= 1) chain_vertices.push_back(count);
  }
  if (static_cast<int32_t>(chain_vertices.size()) > counted) return done(161, 1);
  *chains = static_cast<int32_t>(chain_vertices.size());
  // Vertices numbered in label order; E then holds vertex numbers.
  std::vector<int32_t> valence;
  int32_t k = 0;
  for (int32_t l = 1; l <= last; ++l) {
    int32_t members = 0, lowest = 0;
    for (int32_t i = 1; i <= nm; ++i) {
      if (e[i - 1] != l) continue;
      if (lowest == 0) lowest = i;
      ++members;
    }
    if (members == 0) continue;
    ++k;
    // Numbers are stored negated until all labels are read; a positive k could equal a label still
    // to come. Labels 4, 6, 6, 9 become -1, -2, -2, -3 and turn positive after the loop.
    for (int32_t i = 1; i <= nm; ++i)
      if (e[i - 1] == l) e[i - 1] = -k;
    valence.push_back(members);
    if ((*options & 1) != 0) kov::ord::set_half(vertex_ends, k, static_cast<int16_t>(lowest));
  }
  for (int32_t i = 0; i < nm; ++i) e[i] = -e[i];
  *vertices = k;
  for (int32_t v : valence) {
    *smallest = *smallest == 0 ? v : std::min(*smallest, v);
    *largest = std::max(*largest, v);
  }
  auto valence_of = [&](int32_t v) { return valence[static_cast<std::size_t>(v - 1)]; };
  // The runs of each chain.
  std::vector<char> used(static_cast<std::size_t>(nm) + 1, 0);
  int32_t vmin = 1, item_count = 0;
  for (int32_t c = 1; c <= *chains; ++c) {
    const int32_t vmax = vmin + chain_vertices[static_cast<std::size_t>(c - 1)] - 1;
    runs_per_chain[c - 1] = 0;
    auto in_chain = [&](int32_t x) { return e[x - 1] >= vmin && e[x - 1] <= vmax; };
    for (int32_t round = 0;; ++round) {
      // Each round places at least one curve, so reaching nm rounds means the walk is not ending.
      if (round >= nm) return done(161, 10);
      int32_t start = 0;
      // Free ends are tried first, then vertices of more than two extremities. A run begun at a
      // vertex of valence 2 on an open stretch would leave the part behind it to a second run.
      for (int32_t x = 1; x <= nm && start == 0; ++x)
        if (!used[x] && in_chain(x) && valence_of(e[x - 1]) == 1) start = x;
      for (int32_t x = 1; x <= nm && start == 0; ++x)
        if (!used[x] && in_chain(x) && valence_of(e[x - 1]) > 2) start = x;
      bool last_case = false;
      if (start == 0) {
        for (int32_t x = 1; x <= nm && start == 0; ++x)
          if (!used[x] && in_chain(x)) start = x;
        if (start == 0) break;
        // With no free end or branch left to start from, the unused curves can only form closed
        // loops, so any other valence is an error.
        if (valence_of(e[start - 1]) != 2) return done(161, 4);
        last_case = true;
        for (int32_t x = 1; x <= nm; ++x) {
          if (x == start || e[x - 1] != e[start - 1]) continue;
          // The loop is turned so that the next curve number follows where possible. If extremity
          // 1 meets extremity 3, starting at 1 would leave curve 2 to the end; starting at 2 walks
          // curve 1 backwards and goes straight on to curve 2.
          if (curve_of(x) == curve_of(start) + 1) start = other_end(start);
          break;
        }
      }
      const int32_t r = ++*runs;
      ++runs_per_chain[c - 1];
      items_per_run[r - 1] = 0;
      const int32_t first_item = item_count + 1;
      const int32_t first_vertex = e[start - 1];
      int32_t current = start;
      for (;;) {
        const int32_t far = other_end(current);
        if (used[current]) return done(161, 6);
        if (used[far]) return done(161, 7);
        // Both ends are marked together, so a curve enters one run only and no start can be found
        // on it later.
        used[current] = used[far] = 1;
        if (items_per_run[r - 1] >= nc) return done(161, 9);
        // Extremities 2c - 1 and 2c belong to curve c, so entering at the odd one means sense 1
        // and at the even one sense -1.
        kov::ord::Item it{static_cast<int16_t>(curve_of(current)), static_cast<int16_t>(current % 2 != 0 ? 1 : -1),
                          static_cast<int16_t>(e[current - 1]), static_cast<int16_t>(e[far - 1])};
        kov::ord::set_item(items, ++item_count, it);
        ++items_per_run[r - 1];
        const int32_t end_vertex = e[far - 1];
        // A run stops on return to its first vertex or at a vertex where the way on is not unique.
        // At valence 2 exactly one other extremity remains, which the search below finds.
        if (end_vertex == first_vertex || valence_of(end_vertex) != 2) break;
        int32_t next = 0;
        for (int32_t x = 1; x <= nm && next == 0; ++x)
          if (x != far && e[x - 1] == end_vertex) next = x;
        if (next == 0) return done(161, 8);
        current = next;
      }
      const int32_t count = items_per_run[r - 1];
      const kov::ord::Item head = kov::ord::item(items, first_item);
      const bool loop_of_two =
          count == 2 && last_case && kov::ord::item(items, first_item + 1).end == head.begin;
      // A single curve entered backwards, such as one with extremity 2 free and extremity 1 on a
      // branch, is given its own direction again. For a loop of two, turning both items in place
      // keeps them connected: 1-2, 2-1 becomes 2-1, 1-2. With three or more items the order would
      // have to change as well.
      if (head.sense == -1 && (count == 1 || loop_of_two)) {
        for (int32_t i = first_item; i < first_item + count; ++i) {
          kov::ord::Item x = kov::ord::item(items, i);
          std::swap(x.begin, x.end);
          x.sense = static_cast<int16_t>(-x.sense);
          kov::ord::set_item(items, i, x);
        }
      }
    }
    vmin = vmax + 1;
  }
  *placed = item_count;
  return done(0, 0);
}

// Gives finite end points to an element of type 2 and subtype 0 with an infinite limit, by cutting
// it at a cube of half width r. For anything else it returns 0 with *replaced = 0 and zeros in
// ENDS, so the flag must be read before the points.
int32_t extdinf(const int32_t* identifier, unsigned char* replaced, double* ends, int32_t* status) {
  *status = 0;
  auto fail = [&](int32_t step) {
    *status = 1997;
    const int32_t code = 10000 * step + 1997;
    bftier(&code, "EXTDINF ", 8);
    return 1;
  };
  const double t1 = kov::shw::tolerance(1), t3 = kov::shw::tolerance(3);
  // The cube is t1 smaller than t3, which leaves room for rounding when the final points are
  // checked against t3.
  const double r = t3 - t1;
  *replaced = 0;
  std::fill(ends, ends + 6, 0.0);
  int32_t element = 0, st = 0;
  if (giucnz(identifier, &element, &st) != 0 || element == 0) return fail(1);
  int32_t type = 0, subtype = 0;
  lectyp(&element, &type, &subtype);
  if (type != 2 || subtype != 0) return 0;
  const int32_t chain = 122, start = 0;
  int32_t support = 0;
  if (lecchn(&chain, &element, &start, &support) != 0 || support == 0) return fail(2);
  int32_t geometry = 0, frame = 0, limits = 0, length = 0;
  if (adrlne(&support, &geometry, &frame, &limits, &length) != 1) return fail(3);
  const double* fr = kov::shw::record(frame);
  const double* lim = kov::shw::record(limits);
  double u[2] = {lim[0], lim[1]};
  const double dir[3] = {fr[0], fr[1], fr[2]}, p0[3] = {fr[3], fr[4], fr[5]};
  // A limit counts as infinite only when its size lies within t1 of t3, on either side; larger
  // values do not.
  auto infinite = [&](double v) { return std::fabs(v) > r && std::fabs(v) < t1 + t3; };
  if (!infinite(u[0]) && !infinite(u[1])) return 0;
  *replaced = 0xFF;
  double w1 = 0.0, w2 = 0.0;
  bool any = false;
  for (int ax = 0; ax < 3; ++ax) {
    // An axis the direction hardly moves along has no useful crossing and would divide by almost
    // zero.
    if (std::fabs(dir[ax]) <= 1e-15) continue;
    double lo = (-r - p0[ax]) / dir[ax], hi = (r - p0[ax]) / dir[ax];
    if (dir[ax] < 0) std::swap(lo, hi);
    // For an origin inside the cube, the crossing nearest to it on each side is where the line
    // leaves. With origin 0 and direction (0.6, 0.8, 0), x gives r / 0.6 = 1.67 r and y gives 1.25
    // r, so 1.25 r is kept.
    if (!any || std::fabs(lo) < std::fabs(w1)) w1 = lo;
    if (!any || std::fabs(hi) < std::fabs(w2)) w2 = hi;
    any = true;
  }
  const double w[2] = {w1, w2};
  for (int j = 0; j < 2; ++j) {
    bool outside = false;
    for (int ax = 0; ax < 3; ++ax) outside = outside || std::fabs(p0[ax] + u[j] * dir[ax]) > r;
    // Only a limit whose point lies outside the cube is moved; a finite limit inside it keeps its
    // value.
    if (outside) u[j] = w[j];
  }
  if (u[0] > u[1]) return fail(4);
  for (int j = 0; j < 2; ++j)
    for (int ax = 0; ax < 3; ++ax) {
      const double x = p0[ax] + u[j] * dir[ax];
      if (std::fabs(x) > t3) return fail(5);
      ends[3 * j + ax] = x;
    }
  return 0;
}

// Builds the distances and joins of all extremities, makes every group fully joined, and has
// ordfib turn the groups into vertices and runs. The record must have room for the items and the
// vertex halves behind them.
int32_t ordmn2(const int32_t* n, const int32_t* m, const int32_t* ids, const double* tolerance, double* p, double* d,
               int32_t* a, int32_t* b, int32_t* f, int32_t* e, int32_t* chains, int32_t* runs_per_chain,
               int32_t* run_count, int32_t* items_per_run, double* record, double* record_items,
               double* record_vertices, int32_t* valence, int32_t* ambiguity, int32_t* status) {
  (void)record_items;
  (void)record_vertices;
  *status = 0;
  const char* text = "ORDMN2;";
  const int32_t nc = *n, nm = *m;
  const double tol = *tolerance, tol2 = tol * tol;
  for (int32_t c = 1; c <= nc; ++c) {
    int32_t element = 0, st = 0;
    if (giucnz(&ids[c - 1], &element, &st) != 0) return fail_step(status, st, 1, text);
    if (tmnext(&element, p + 6 * (c - 1), &st) != 0 || st != 0) return fail_step(status, st, 2, text);
    unsigned char infinite = 0;
    double clipped[6];
    if (extdinf(&ids[c - 1], &infinite, clipped, &st) != 0) return fail_step(status, 27, 9, text);
    // Each curve owns six reals of P, so extremity i has its point at p + 3 * (i - 1): curve 2
    // fills offsets 6 to 11 with extremities 3 and 4.
    if ((infinite & 1) != 0) std::copy(clipped, clipped + 6, p + 6 * (c - 1));
  }
  const int32_t three = 3;
  for (int32_t i = 1; i <= nm; ++i) {
    for (int32_t j = i; j <= nm; ++j) {
      if (i == j) {
        d[at(nm, i, i)] = 0.0;
        // The diagonal has to be 1, because ordccx uses it to give a group to an extremity that
        // meets no other.
        a[at(nm, i, i)] = 1;
        continue;
      }
      d[at(nm, i, j)] = cadis(p + 3 * (i - 1), p + 3 * (j - 1), &three);
      // Distances are compared squared. D is filled above the diagonal only, while A is kept
      // symmetric.
      const int32_t v = d[at(nm, i, j)] <= tol2 ? 1 : 0;
      a[at(nm, i, j)] = v;
      a[at(nm, j, i)] = v;
    }
  }
  for (int32_t c = 1; c <= nc; ++c) {
    f[c - 1] = 0;
    if (a[at(nm, 2 * c - 1, 2 * c)] == 0) continue;
    int32_t st = 0;
    double size = 0.0;
    if (ysismp(&ids[c - 1], &size, &st) != 0 || st != 0) return fail_step(status, st != 0 ? st : 161, 3, text);
    // Ends that meet may belong to a true closed curve or to one smaller than the tolerance. Only
    // the latter is flagged, and orambi then keeps its ends from being joined directly.
    if (size <= tol) f[c - 1] = 1;
  }
  std::fill(e, e + nm, 0);
  int32_t last = 0, count = 0;
  const int32_t one = 1, zero = 0;
  ordccx(m, a, &one, &zero, &last, e, &count);
  // A negative label marks a group still to be handled. Such labels also lie below last, so ordccx
  // passes over them while orambi splits the one positive group.
  for (int32_t i = 0; i < nm; ++i) e[i] = -e[i];
  auto make_positive = [&](int32_t i) {
    const int32_t l = e[i - 1];
    for (int32_t x = 0; x < nm; ++x)
      if (e[x] == l) e[x] = -l;
    return -l;
  };
  int32_t extra = 0, largest = 0, st = 0;
  double diameter = 0.0;
  for (int32_t i = 1; i <= nm; ++i) {
    if (e[i - 1] >= 0 || f[curve_of(i) - 1] != 1) continue;
    int32_t l = make_positive(i);
    if (orambi(f, d, m, &l, a, e, &last, b, &extra, &largest, &diameter, &st) != 0)
      return fail_step(status, st, 4, text);
  }
  // All groups are made pending again, since the second pass must also check those the first one
  // has split.
  for (int32_t i = 0; i < nm; ++i)
    if (e[i] > 0) e[i] = -e[i];
  *ambiguity = 0;
  for (int32_t i = 1; i <= nm; ++i) {
    if (e[i - 1] >= 0) continue;
    int32_t l = make_positive(i), members = 0, missing = 0;
    orexam(e, a, m, &l, &one, &members, &missing);
    // A group lacking a pair has no clear vertex: points at 0, 0.6 and 1.4 tolerances join 1-2 and
    // 2-3 but not 1-3. It is resolved by distance, and the ambiguity flag tells the caller that a
    // choice was made.
    if (missing == 0) continue;
    *ambiguity = -1;
    if (orambi(f, d, m, &l, a, e, &last, b, &extra, &largest, &diameter, &st) != 0)
      return fail_step(status, st, 5, text);
  }
  unsigned char* items = kov::ord::item_bytes(record);
  unsigned char* vertex_ends = kov::ord::word_bytes(record, kov::ord::kItemFirstWord + nc);
  const int32_t all = -1;
  int32_t placed = 0, vertices = 0, smallest = 0;
  if (ordfib(m, &all, a, e, chains, runs_per_chain, items_per_run, run_count, items, &placed, vertex_ends, &vertices,
             &smallest, valence, &st) != 0)
    return fail_step(status, st, 6, text);
  // The vertex halves were placed behind nc items, so a smaller number of items would not agree
  // with the header written next.
  if (placed != nc) return fail_step(status, 161, 8, text);
  kov::ord::write_header(record, nc, vertices);
  float box[6];
  if (xyzvol(p, m, box, &st) != 0 || st != 0) return fail_step(status, st != 0 ? st : 250, 7, text);
  std::memcpy(kov::ord::word_bytes(record, kov::ord::kBoxWord), box, sizeof box);
  return 0;
}

int32_t ordfr1(const int32_t* n, const int32_t* ids, const double* tolerance, const int32_t* elimination,
               double* record, int32_t* chains, int32_t* runs_per_chain, int32_t* run_count, int32_t* items_per_run,
               int32_t* kept, int32_t* valence, int32_t* ambiguity, int32_t* status) {
  *status = 0;
  const char* text = "ORDFR1;";
  const int32_t nc = *n;
  int32_t m = 2 * nc;
  *kept = nc;
  *ambiguity = 0;
  // Curve and extremity numbers are kept in 16-bit halves of the record.
  if (nc > kMostCurves) return fail_step(status, 161, 3, text);
  WorkTable reals, integers;
  // With M = 2 * nc, each square matrix takes 4 * nc * nc entries. Three curves give 36, hence 36
  // + 18 = 54 reals for D and P and 72 + 9 = 81 integers for A, B, F and E. The curve limit is
  // tested first so that these products cannot overflow.
  const int32_t nn = 4 * nc * nc;
  if (!reals.take_reals(nn + 6 * nc)) return fail_step(status, 36, 1, text);
  if (!integers.take_integers(2 * nn + 3 * nc)) return fail_step(status, 36, 2, text);
  double* p = reals.reals();
  double* d = p + 6 * nc;
  int32_t* a = integers.integers();
  int32_t* b = a + nn;
  int32_t* f = b + nn;
  int32_t* e = f + nc;
  int32_t st = 0;
  if (ordmn2(n, &m, ids, tolerance, p, d, a, b, f, e, chains, runs_per_chain, run_count, items_per_run, record, record,
             record, valence, ambiguity, &st) != 0)
    return fail_step(status, st, 3, text);
  // Elimination is worth trying only when some vertex joins three or more extremities; otherwise
  // there are no branches.
  if (*elimination != 0 && *valence >= 3) {
    if (ordeli(elimination, n, &m, ids, tolerance, d, f, chains, a, runs_per_chain, run_count, items_per_run, record,
               record, valence, kept, &st) != 0)
      return fail_step(status, st, 4, text);
  }
  return 0;
}

int32_t ordmnp(const int32_t* options, const int32_t* n, int32_t* ids, int32_t* chains, int32_t* items_per_run,
               int32_t* ordered, int32_t* count, int32_t* senses, int32_t* valence, int32_t* status) {
  *status = 0;
  const char* text = "ORDMNP;";
  const int32_t nc = *n;
  *chains = 0;
  *count = 0;
  *valence = 0;
  WorkTable table;
  if (!table.take_reals(3 * nc + 5)) return fail_step(status, 36, 1, text);
  double* record = table.reals();
  // The record needs at most 5 + nc + (2 * nc + 3) / 4 words, which does not exceed 5 + 2 * nc, so
  // the last nc words of the table are free for the run counts.
  int32_t* runs_per_chain = reinterpret_cast<int32_t*>(record + (5 + 2 * nc));
  const int32_t elimination = *options & 1;
  int32_t run_count = 0, kept = nc, ambiguity = 0, st = 0;
  const double tolerance = kov::shw::tolerance(1);
  if (ordfr1(n, ids, &tolerance, &elimination, record, chains, runs_per_chain, &run_count, items_per_run, &kept,
             valence, &ambiguity, &st) != 0) {
    *count = kept;
    return fail_step(status, st, 2, text);
  }
  // An ambiguity is an error at this level even though the chains were built; the ordered list is
  // not filled.
  if ((ambiguity & 1) != 0) {
    *count = kept;
    return fail_step(status, 23, 3, text);
  }
  const unsigned char* items = kov::ord::item_bytes(record);
  for (int32_t i = 1; i <= kept; ++i) {
    const kov::ord::Item it = kov::ord::item(items, i);
    ordered[i - 1] = ids[it.curve - 1];
    senses[i - 1] = it.sense;
    // A negated identifier marks a curve that has been placed, which requires positive identifiers
    // on entry. The sign is restored below, so no return may come between the two loops.
    ids[it.curve - 1] = -ids[it.curve - 1];
  }
  *count = kept;
  // Every identifier is restored; the curves left out are reported.
  int32_t failed_step = 0, failed_status = 0;
  for (int32_t c = 1; c <= nc; ++c) {
    if (ids[c - 1] < 0) {
      ids[c - 1] = -ids[c - 1];
      continue;
    }
    // After a first failure the loop goes on without further reports, because the remaining
    // identifiers still need their signs restored.
    if (failed_step != 0) continue;
    int32_t pair[2] = {0, 0};
    const int32_t twelve = 12, thirteen = 13, one = 1, zero = 0;
    const int32_t id = ids[c - 1], negated = -ids[c - 1];
    if (sofoto(&twelve, pair, &one, &id, &negated, &st) != 0 || st != 0) {
      failed_step = 5;
      failed_status = st;
      continue;
    }
    pair[0] = pair[1] = 0;
    if (sofoto(&thirteen, pair, &one, &negated, &zero, &st) != 0 || st != 0) {
      failed_step = 6;
      failed_status = st;
    }
  }
  if (failed_step != 0) return fail_step(status, failed_status, failed_step, text);
  return 0;
}
