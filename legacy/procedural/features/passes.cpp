// The bookkeeping of the fillet passes: the edges still to be handled, the
// identifiers of the edges saved before a pass and found again in the
// reloaded journal, their followers, the journal's faces finished after a
// pass and its error record trimmed to the solid's elements.
#include <algorithm>
#include <cstdlib>
#include <vector>

#include "features_internal.h"
#include "fillet_common.h"
#include "kov/fail.h"
#include "kovcdbentity.h"
#include "kovfeatures.h"
#include "kovlxmaths.h"
#include "kovtopology.h"

using namespace kov::feat;

namespace {

// Keeps track of edges across a rebuild of the solid, when edge indices change but identifiers can
// be followed. The driver calls getrol for the edges still open, isfmag in mode 0 to save
// identifier pairs, and isfusa to follow them while the old journal is still open. After the
// reload it calls isfmag in mode 1 to turn the pairs back into edge indices. Sign carries the
// state throughout: a negative group count or edge entry is finished or lost and is passed over
// later. The journal faces and the error record are handled separately, by istofi and yterrv.
constexpr int32_t kMalformed = 14, kBadMode = 89, kLost = 256;

// The edge-set record: 24 words, G, N and M in words 1-3, the descriptors
// of tables A, B, C and D (8-byte elements in `data`) from word 4.
struct EdgeSet {
  int32_t* w;
  int32_t groups() const { return w[1]; }
  int32_t edges() const { return w[2]; }
  int32_t* table(int t) const { return w + 4 + 5 * t; }  // 0 A, 1 B, 2 C, 3 D
  // Byte offset in `data` of 4-byte integer k of the packed array that
  // starts at element `first` of a table.
  static std::size_t at(const int32_t* d, int32_t first, int32_t k) {
    return 8u * static_cast<std::size_t>(d[wt::kPosition] + first - 1) + 4u * static_cast<std::size_t>(k - 1);
  }
  int32_t group_count(int32_t g) const { return kov::load<int32_t>(data, at(table(0), 1, g)); }
  // Integer array j (1-4) of table B at position p.
  int32_t b(int32_t j, int32_t p) const {
    // Each array is padded to whole 8-byte elements, so an odd edge count leaves one unused
    // integer. With 5 edges an array takes 3 elements, and array 3 starts at element 7.
    const int32_t per = (edges() + 1) / 2;
    return kov::load<int32_t>(data, at(table(1), 1 + (j - 1) * per, p));
  }
};

}  // namespace

// Works on a copy of array 3 of table B, so the record itself is not changed. With counts {2, -1}
// and edges {7, -8, 9} the copy becomes {7, -8, -9}, and only 7 reaches the list.
int32_t getrol(int32_t* record, void* list_base, int32_t* list, int32_t* status) {
  *status = 0;
  const EdgeSet s{record};
  const int32_t n = s.edges(), g = s.groups();
  auto refuse = [&](int32_t step, int32_t code) { return kov::fail(status, code, code + 1000 * step, "GETROL  "); };
  if (n < 0 || g < 0) return refuse(3, kMalformed);
  std::vector<int32_t> local(static_cast<std::size_t>(n) + 1, 0);
  for (int32_t p = 1; p <= n; ++p) local[p] = s.b(3, p);
  int32_t at = 0, total = 0;
  for (int32_t k = 1; k <= g; ++k) {
    const int32_t c = s.group_count(k);
    const int32_t span = std::abs(c);
    // Tested before the signs are written, since a span past n would run off the end of the copy.
    if (at + span > n) return refuse(c < 0 ? 2 : 5, kMalformed);
    if (c < 0)
      for (int32_t p = at + 1; p <= at + span; ++p) local[p] = -std::abs(local[p]);
    at += span;
    total += span;
  }
  // The groups must cover the edges exactly; a shortfall means counts and edges disagree.
  if (total != n) return refuse(3, kMalformed);
  if (list[wt::kKind] == 0) list[wt::kKind] = wt::kIntegers;
  list[wt::kCount] = 0;
  for (int32_t p = 1; p <= n; ++p) {
    if (local[p] <= 0) continue;
    const int32_t need = list[wt::kCount] + 1;
    if (need > list[wt::kCapacity]) {
      const int32_t extra = need + 8;
      if (kov::is_true(sorall(list_base, list, &need, &extra, status))) return refuse(4, *status);
    }
    // The count is raised only once the slot exists and is filled, so a failed growth leaves a
    // list that is consistent up to there.
    set_int_at(list_base, list, need, local[p]);
    list[wt::kCount] = need;
  }
  return 0;
}

namespace {

// First and last position (1-based, over all groups) of groups first..last.
void group_span(const int32_t* counts, int32_t first, int32_t last, int32_t* from, int32_t* to) {
  int32_t at = 0;
  // Finished groups have negative counts but still occupy their positions, hence the absolute
  // values. With counts {3, -2, 4}, groups 2 to 3 span positions 4 to 9.
  for (int32_t g = 1; g < first; ++g) at += std::abs(counts[g - 1]);
  *from = at + 1;
  for (int32_t g = first; g <= last; ++g) at += std::abs(counts[g - 1]);
  *to = at;
}

// The identifier an edge record had (byte 4), or its element's (byte 0).
int32_t kept_id(int32_t e) {
  const int32_t old = get(blk::kEdge, e, edge_at::kOldId);
  return old != 0 ? old : get(blk::kEdge, e, edge_at::kId);
}

}  // namespace

// Position p owns pair words 2p-1 (the edge) and 2p (its partner). Mode 0 fills them from b3; mode
// 1 reads them against the edges now loaded and rewrites b3 and, for edges found, b1.
int32_t isfmag(const int32_t* mode, const int32_t* first, const int32_t* last, const int32_t* counts, int32_t* b3,
               int32_t* b1, void* pair_base, int32_t* pairs, int32_t* status) {
  *status = 0;
  auto refuse = [&](int32_t step, int32_t code) {
    *status = code;
    return kov::fail(status, code, step, "ISFMAG  ");
  };
  if (*mode != 0 && *mode != 1) return refuse(1, kBadMode);
  int32_t from = 0, to = 0;
  group_span(counts, *first, *last, &from, &to);
  if (pairs[wt::kKind] == 0) pairs[wt::kKind] = wt::kIntegers;
  if (*mode == 0) {
    const int32_t need = 2 * to;
    if (need > pairs[wt::kCapacity]) {
      const int32_t old = pairs[wt::kCapacity], none = 0;
      if (kov::is_true(sorall(pair_base, pairs, &need, &none, status))) return refuse(5, *status);
      // Words gained by growing are cleared so that a position never saved reads as "no
      // identifier" in mode 1.
      for (int32_t k = old + 1; k <= pairs[wt::kCapacity]; ++k) set_int_at(pair_base, pairs, k, 0);
    }
    // The count never shrinks, so saving a low range keeps the pairs of later groups.
    pairs[wt::kCount] = std::max(pairs[wt::kCount], need);
    for (int32_t p = from; p <= to; ++p) {
      int32_t a = 0, b = 0;
      const int32_t e = b3[p - 1];
      // An entry that is zero, negative or outside the edge table saves the pair 0, 0, which mode
      // 1 leaves non-positive.
      if (e >= 1 && in_table(blk::kEdge, e)) {
        a = kept_id(e);
        const int32_t t = get(blk::kEdge, e, edge_at::kPartner);
        b = in_table(blk::kEdge, t) ? kept_id(t) : 0;
      }
      set_int_at(pair_base, pairs, 2 * p - 1, a);
      set_int_at(pair_base, pairs, 2 * p, b);
    }
    return 0;
  }
  for (int32_t p = from; p <= to; ++p) {
    const int32_t a = 2 * p <= pairs[wt::kCapacity] ? int_at(pair_base, pairs, 2 * p - 1) : 0;
    const int32_t b = 2 * p <= pairs[wt::kCapacity] ? int_at(pair_base, pairs, 2 * p) : 0;
    // The edge that had the first identifier, else the partner of the one
    // that had the second.
    auto having = [](int32_t id) {
      // Searches the old identifier only, without the fallback kept_id has.
      for (int32_t e = 1; e <= count_of(blk::kEdge); ++e)
        if (get(blk::kEdge, e, edge_at::kOldId) == id) return e;
      return 0;
    };
    const int32_t id = a >= 1 ? a : (b > 0 ? b : 0);
    if (id < 1) {
      b3[p - 1] = -std::abs(b3[p - 1]);
      continue;
    }
    int32_t found = a >= 1 ? having(a) : 0;
    // The second identifier belonged to the partner, so the wanted edge is the partner of the edge
    // found with it.
    if (found == 0 && b > 0) {
      const int32_t other = having(b);
      found = in_table(blk::kEdge, other) ? get(blk::kEdge, other, edge_at::kPartner) : 0;
    }
    if (!in_table(blk::kEdge, found)) {
      // Not found: the entry holds the negated identifier, not an edge index. The minus sign is
      // what makes getrol skip it.
      b3[p - 1] = -id;
      continue;
    }
    // An edge with convexity 0 was found but is still negated, and its b1 entry stays as it was.
    if (get<int16_t>(blk::kEdge, found, edge_at::kConvexity) == 0) {
      b3[p - 1] = -found;
      continue;
    }
    b3[p - 1] = found;
    const int32_t current = get(blk::kEdge, found, edge_at::kId);
    int32_t element = 0, synonym = 0, ident = 0;
    if (giucnz(&current, &element, status) != 0) return refuse(2, *status);
    // A synonym, where there is one, replaces the element before its identifier is taken for b1.
    if (recsyn(&element, &synonym) == 0 && synonym != 0) element = synonym;
    if (giurec(&element, &ident, status) != 0) return refuse(3, *status);
    b1[p - 1] = ident;
  }
  return 0;
}

// Rewrites the pairs in place: a followed identifier is replaced by its follower, any other is
// negated, so that isfmag in mode 1 ignores it.
int32_t isfusa(const int32_t* first, const int32_t* last, const int32_t* counts, int32_t* pairs,
               const int32_t* first2, const int32_t* last2, const int32_t* counts2, int32_t* pairs2,
               int32_t* status) {
  *status = 0;
  struct Table {
    const int32_t *first, *last, *counts;
    int32_t* pairs;
    int32_t step_kind, step_follower;
  };
  // The last two numbers are the failure steps, which tell the two tables apart.
  const Table tables[2] = {{first, last, counts, pairs, 10, 20}, {first2, last2, counts2, pairs2, 30, 40}};
  for (const Table& t : tables) {
    int32_t from = 0, to = 0;
    group_span(t.counts, *t.first, *t.last, &from, &to);
    // Both words of each pair are visited: positions 2 to 3 are words 3 to 6.
    for (int32_t k = 2 * from - 1; k <= 2 * to; ++k) {
      int32_t& w = t.pairs[k - 1];
      if (w <= 0) continue;
      int32_t kind = 0, follower = 0, st = 0;
      // A failure is told through the status only.
      if (istesc0(&w, &kind, &st) != 0) {
        kov::fail(status, kLost, t.step_kind, "ISFUSA  ");
        // Stops at the first failure, leaving the remaining words, and the second table if not yet
        // reached, as they were.
        return 0;
      }
      if (kind == 1) {
        if (istesc1(&w, &kind, &follower, &st) != 0) {
          kov::fail(status, kLost, t.step_follower, "ISFUSA  ");
          return 0;
        }
        w = follower;
      } else {
        w = -w;
      }
    }
  }
  return 0;
}

// The driver raises its pass number before this call, so the first pass is passed as 1.
int32_t istofi(const int32_t* pass, int32_t* status) {
  *status = 0;
  int32_t n = 0, st = 0;
  if (istenb(&n, &st) != 0) return kov::fail(status, kLost, 1, "ISTOFI  ");
  for (int32_t i = 1; i <= n; ++i) {
    int32_t kind = 0, words[5] = {};
    if (istere(&i, &kind, &st) != 0) return kov::fail(status, kLost, 1, "ISTOFI  ");
    if (kind != 3) continue;
    if (isterc0(&i, words, &st) != 0) return kov::fail(status, kLost, 5, "ISTOFI  ");
    // Only entries of kind 3 whose fourth word is still 0 are given to istemz.
    if (words[3] == 0 && istemz(&i, pass, &st) != 0) return kov::fail(status, kLost, 10, "ISTOFI  ");
  }
  return 0;
}

// Returns 0 even on failure; the caller learns of one only through status. The thousands in the
// reported number tell which stage failed.
int32_t yterrv(const int32_t* solid, int32_t* status) {
  *status = 0;
  int32_t code = 0, value = 0, count = 0, list[16] = {};
  double reals[3] = {};
  char text[35];
  if (isterr(&code, text, &value, reals, &count, list, status, 35) != 0) {
    kov::fail(status, *status, *status + 1000, "YTERRV  ");
    return 0;
  }
  int32_t element = 0, type = 0, subtype = 0;
  if (giucnz(solid, &element, status) != 0) {
    kov::fail(status, *status, *status + 2000, "YTERRV  ");
    return 0;
  }
  lectyp(&element, &type, &subtype);
  if (type != 254 && type != 7 && type != 13) {
    kov::fail(status, kMalformed, kMalformed + 3000, "YTERRV  ");
    return 0;
  }
  int32_t nsons = 0;
  lectp0(&element, &nsons);
  // The extra element keeps the buffer non-empty when there are no sons.
  std::vector<int32_t> sons(static_cast<std::size_t>(std::max(nsons, 0)) + 1, 0);
  lectp1(&element, &nsons, sons.data());
  int32_t kept[16] = {}, nkept = 0;
  for (int32_t k = 0; k < count && k < 16; ++k) {
    int32_t e = 0, st = 0;
    // An identifier that giucnz cannot resolve is dropped like one that is not a son.
    if (giucnz(&list[k], &e, &st) == 0 && std::find(sons.begin(), sons.begin() + nsons, e) != sons.begin() + nsons)
      kept[nkept++] = list[k];
  }
  // The record is rewritten only if the list got shorter; code, value and reals go back as read.
  if (nkept < count) {
    const int32_t one = 1;
    if (isterw(&one, &code, &value, reals, &nkept, kept, status) != 0)
      kov::fail(status, *status, *status + 5000, "YTERRV  ");
  }
  return 0;
}
