// Rings of faces around a fillet chain: when no position of the chain
// gives a fillet between the faces of its edges, the search widens ring by
// ring across smooth edges and tries the new face pairs (face against
// face) or faces against the sharp edges of their neighbours.
#include <algorithm>
#include <vector>

#include "features_internal.h"
#include "fillet_common.h"
#include "kov/fail.h"
#include "kovfeatures.h"
#include "kovlxmaths.h"
#include "kovlxsystem.h"
#include "kovtopology.h"

using namespace kov::feat;

namespace {

constexpr int32_t kEdgeState = 70;   // edge byte 70: the operation's state word
constexpr int32_t kSharpState = 6;   // a sharp edge the search may take as a member
constexpr int32_t kMalformed = 14;
constexpr int32_t kRecordWords = 11;  // ring record: face list, ring table, rings built

// A ring record of eleven words: the face list's descriptor, the ring
// table's descriptor, the number of rings built.
int32_t* face_list(int32_t* record) { return record; }
int32_t* ring_table(int32_t* record) { return record + 5; }
// Words 0 to 4 describe the face list, words 5 to 9 the ring table, and word 10 counts the rings
// built.
int32_t& rings_built(int32_t* record) { return record[10]; }

// An index outside the face table reads as mark 0, the same as a face no ring has taken.
int16_t mark_of(int32_t face) { return in_table(blk::kFace, face) ? get<int16_t>(blk::kFace, face, face_at::kMark) : 0; }
// Ring r uses mark 2r - 1 for side 1 and 2r for side 2, so marks 1 and 2 give ring 1, 3 and 4 give
// ring 2, and an unmarked face gives 0.
int32_t ring_number(int32_t face) { return (mark_of(face) + 1) / 2; }

// Grows a table of 4-byte integers to hold n; false when memory fails.
bool grow(void* base, int32_t* d, int32_t n, int32_t* status) {
  if (d[wt::kCapacity] >= n) return true;
  const int32_t none = 0;
  // sorall answers true on failure, hence the negation. A table that is already large enough is
  // left alone, status included.
  return !kov::is_true(sorall(base, d, &n, &none, status));
}

// The edges of a face, loop after loop (links followed while in range and
// not yet seen).
std::vector<int32_t> edges_of_face(int32_t face) {
  std::vector<int32_t> out;
  const int32_t ne = count_of(blk::kEdge), nl = count_of(blk::kLoop);
  int32_t loop = get(blk::kFace, face, face_at::kLoop);
  for (int32_t guard = 0; loop >= 1 && loop <= nl && guard <= nl; ++guard) {
    const int32_t first = get(blk::kLoop, loop, loop_at::kEdge);
    int32_t e = first;
    // The walk ends on returning to the first edge, on a link outside the table, or after ne + 1
    // steps, so a damaged chain cannot hold it forever.
    for (int32_t n = 0; e >= 1 && e <= ne && n <= ne; ++n) {
      out.push_back(e);
      e = get(blk::kEdge, e, edge_at::kNext);
      if (e == first) break;
    }
    loop = get(blk::kLoop, loop, loop_at::kNext);
  }
  return out;
}

}  // namespace

// Adds one ring to a side by crossing the smooth edges of the ring before it. The side is carried
// by the parity of the mark, and new faces are appended to the same list, so a ring is a run of
// consecutive entries whose length stands in the ring table.
int32_t isfcir(const int32_t* mark, void* list_base, void* ring_base, int32_t* record, int32_t* flag,
               int32_t* status) {
  *status = 0;
  auto refuse = [&](int32_t step, int32_t code) {
    *status = code;
    trace(step + 100 * code, "ISFCIR  ");
    return 1;
  };
  int32_t* list = face_list(record);
  int32_t* rings = ring_table(record);
  const int32_t r = (*mark + 1) / 2;
  // Rings are built strictly in order, since ring r is grown from ring r - 1; ring 1 comes from
  // isfcic.
  if (r != rings_built(record) + 1 || r < 2) return refuse(1, kMalformed);
  if (rings[wt::kCapacity] < r && !grow(ring_base, rings, std::max(2 * rings[wt::kCapacity], r), status))
    return refuse(2, *status);
  rings_built(record) = r;
  rings[wt::kCount] = r;
  set_int_at(ring_base, rings, r, 0);
  const int32_t older = int_at(ring_base, rings, r - 1);
  // Fixed before anything is appended, so that faces added now are not themselves crossed in the
  // same ring.
  const int32_t end = list[wt::kCount];
  const int16_t m = static_cast<int16_t>(*mark);
  // The previous ring is the tail of the list: with rings of 3 and 5 faces, `end` is 8, `older` is
  // 5 and k runs from 4 to 8.
  for (int32_t k = end - older + 1; k <= end; ++k) {
    const int32_t face = int_at(list_base, list, k);
    if (!in_table(blk::kFace, face)) continue;
    for (int32_t e : edges_of_face(face)) {
      const int16_t convexity = get<int16_t>(blk::kEdge, e, edge_at::kConvexity);
      const int32_t partner = get(blk::kEdge, e, edge_at::kPartner);
      const int32_t other = in_table(blk::kEdge, partner) ? get(blk::kEdge, partner, edge_at::kFace) : 0;
      // Convexity 0 is the smooth case. The mark must be 0, so a face already held by either side
      // is not taken again.
      if (convexity == 0 && in_table(blk::kFace, other) && mark_of(other) == 0) {
        if (list[wt::kCount] >= list[wt::kCapacity] &&
            !grow(list_base, list, std::max(2 * list[wt::kCapacity], list[wt::kCount] + 1), status))
          return refuse(3, *status);
        set_int_at(list_base, list, ++list[wt::kCount], other);
        set_int_at(ring_base, rings, r, int_at(ring_base, rings, r) + 1);
        // Marked at once: a second smooth edge leading to the same face then finds it taken, which
        // keeps the list free of repeats.
        put<int16_t>(blk::kFace, other, face_at::kMark, m);
      } else if (get<int16_t>(blk::kEdge, e, kEdgeState) == kSharpState && (convexity == 1 || convexity == -1)) {
        *flag = 1;
      }
    }
  }
  return 0;
}

// Ring 1 is made of the faces that own the chain's edges; later rings are passed on to isfcir.
// Marks are not cleared here, so a search has to start on faces marked 0, or leftover marks would
// keep faces out of its rings.
int32_t isfcic(const int32_t* count, const int32_t* edges, const int32_t* ring, const int32_t* side,
               void* list_base, void* ring_base, int32_t* record, int32_t* flag, int32_t* status) {
  *status = 0;
  auto refuse = [&](int32_t step) {
    trace(step + 100 * *status, "ISFCIC  ");
    return 1;
  };
  if (*ring >= 2) {
    // Ring 3 gives mark 5 for side 1 and 6 for side 2, the numbering ring_number undoes.
    const int32_t mark = 2 * *ring - (*side % 2);
    if (isfcir(&mark, list_base, ring_base, record, flag, status) != 0) return refuse(3);
    return 0;
  }
  int32_t* list = face_list(record);
  int32_t* rings = ring_table(record);
  const int16_t m = static_cast<int16_t>(2 - (*side % 2));
  if (!grow(list_base, list, std::max(5 * *count, 1), status)) return refuse(1);
  if (!grow(ring_base, rings, 5, status)) return refuse(2);
  int32_t taken = 0;
  for (int32_t i = 0; i < *count; ++i) {
    if (!in_table(blk::kEdge, edges[i])) continue;
    const int32_t face = get(blk::kEdge, edges[i], edge_at::kFace);
    // A face carrying this side's mark is already listed, as when two chain edges lie on one face.
    // Unlike later rings, a face marked by the other side is accepted here and its mark
    // overwritten.
    if (!in_table(blk::kFace, face) || mark_of(face) == m) continue;
    if (taken >= list[wt::kCapacity] && !grow(list_base, list, 2 * list[wt::kCapacity], status)) return refuse(1);
    set_int_at(list_base, list, ++taken, face);
    put<int16_t>(blk::kFace, face, face_at::kMark, m);
  }
  // The record restarts at one ring whatever it held before, and both counts are set to match the
  // faces just stored.
  rings_built(record) = 1;
  rings[wt::kCount] = 1;
  set_int_at(ring_base, rings, 1, taken);
  list[wt::kCount] = taken;
  return 0;
}

namespace {

// The two sides' ring records and their tables, based on `data` and freed
// on every path.
struct Rings {
  int32_t records[2][kRecordWords] = {};
  Rings() {
    // The other words stay zero, and a zero first word tells the destructor that the table was not
    // allocated.
    for (auto& r : records) face_list(r)[wt::kKind] = ring_table(r)[wt::kKind] = wt::kIntegers;
  }
  // A copy would hold the same descriptors and free the same tables a second time.
  Rings(const Rings&) = delete;
  Rings& operator=(const Rings&) = delete;
  ~Rings() {
    for (auto& r : records) {
      if (face_list(r)[0] != 0) detes(&face_list(r)[0]);
      if (ring_table(r)[0] != 0) detes(&ring_table(r)[0]);
    }
  }
  // Builds ring r of side s (0, 1); gained := the faces it added.
  int32_t build(int32_t r, int s, const int32_t* chain_count, const int32_t* chain, int32_t* flag, int32_t* gained,
                int32_t* status) {
    const int32_t side = s + 1;
    if (isfcic(chain_count, chain, &r, &side, data, data, records[s], flag, status) != 0) return 1;
    *gained = int_at(data, ring_table(records[s]), r);
    return 0;
  }
  // Faces of side s: those of ring r (new) or of the rings before it.
  std::vector<int32_t> faces(int s, int32_t r, bool fresh) {
    int32_t* list = face_list(records[s]);
    int32_t* rings = ring_table(records[s]);
    int32_t before = 0;
    for (int32_t k = 1; k < r; ++k) before += int_at(data, rings, k);
    const int32_t added = int_at(data, rings, r);
    std::vector<int32_t> out;
    // With rings of 3, 5 and 2 faces and r = 3, the new faces are entries 9 to 10 and the older
    // ones 1 to 8. At r = 1 the older range is 1 to 0, hence empty.
    const int32_t from = fresh ? before + 1 : 1, to = fresh ? before + added : before;
    for (int32_t k = from; k <= to; ++k) out.push_back(int_at(data, list, k));
    return out;
  }
};

// The three groups of face pairs tried at ring r: (older side 1, new side
// 2), (older side 2, new side 1), (new side 1, new side 2).
std::vector<std::pair<int32_t, int32_t>> pairs_of(const std::vector<int32_t>& old1, const std::vector<int32_t>& new1,
                                                  const std::vector<int32_t>& old2, const std::vector<int32_t>& new2,
                                                  int group) {
  std::vector<std::pair<int32_t, int32_t>> out;
  // Older faces are not paired with older ones, as those pairs belong to earlier rings. Group 1
  // puts the side 2 face first, so the order within a pair does not tell the side.
  const auto& a = group == 0 ? old1 : group == 1 ? old2 : new1;
  const auto& b = group == 0 ? new2 : group == 1 ? new1 : new2;
  for (int32_t x : a)
    for (int32_t y : b) out.emplace_back(x, y);
  return out;
}

}  // namespace

// Searches ring by ring for a face pair that yields a fillet, or with pass -1 recomputes an
// earlier choice without building rings. A return of 0 with *found at 0 means that nothing was
// found, which is not an error; a return of 1 means that a step failed.
int32_t isfcij(const int32_t* pass, const int32_t* permission, const int32_t* prev_kinds, const int32_t* prev_members,
               const int32_t* prev_chosen, const int32_t* member_count, const int32_t* chain_count,
               const int32_t* side1, const int32_t* side2, const int32_t* try_word, const int32_t* convexity,
               const int32_t* mode, const int32_t* limits, int32_t* context, int32_t* cap, int32_t* law,
               int32_t* kinds, int32_t* members, int32_t* found, int32_t* contact, int32_t* triples, int32_t* ends,
               int32_t* early, int32_t* status) {
  *status = 0;
  *found = 0;
  *early = 0;
  std::fill(triples, triples + 6, 0);
  int32_t flags[2] = {0, 0};
  const int32_t three = *member_count == 3 ? 1 : 0, zero = 0, twenty = 20;
  Rings rings;
  int32_t step = 0, ring = 0;
  auto fail_at = [&](int32_t s) {
    step = s;
    return 1;
  };
  // One computation of the face-face fillet; its failure counts as none.
  auto compute = [&]() {
    // The local status keeps a failed computation away from *status, so the search goes on with
    // the next try.
    int32_t st = 0;
    isfcff(side1, side2, chain_count, members, convexity, mode, limits, context, &three, cap, law, found, contact,
           ends, &zero, &zero, &st);
    if (st != 0) *found = 0;
  };
  // The chain positions of a try with three members (test with isfci0 when
  // asked), or the one computation with two.
  auto positions = [&](bool test, int32_t step_test, int32_t step_cap) -> int32_t {
    if (three == 0) {
      cap[0] = cap[1] = 0;
      compute();
      return 0;
    }
    // Positions are tried in chain order and the first that gives a fillet ends the loop, leaving
    // its number in members[2].
    for (int32_t i = 1; i <= *chain_count && *found == 0; ++i) {
      if (test) {
        int32_t answer = 0;
        if (isfci0(try_word, &side1[i - 1], members, &answer, status) != 0) return fail_at(step_test);
        if (answer != 1) continue;
      }
      kinds[2] = 5, members[2] = i;
      // Cleared for each position, so that isfcfh does not start from the cap of the previous try.
      cap[0] = cap[1] = 0;
      const int32_t at[2] = {i, 0};
      if (isfcfh(cap, &twenty, at, status) != 0) return fail_at(step_cap);
      if (law[0] == 4) context[1] = side1[i - 1];
      compute();
    }
    return 0;
  };
  auto body = [&]() -> int32_t {
    if (*pass == -1) {
      for (int k = 0; k < 3; ++k) kinds[k] = prev_kinds[k], members[k] = prev_members[k];
      // The earlier choice also includes two context words, which have to be back in place before
      // the computation.
      context[2] = prev_chosen[0], context[3] = prev_chosen[1];
      return positions(false, 12, 12);
    }
    int32_t gained[2] = {};
    ring = 1;
    if (rings.build(1, 0, chain_count, side1, &flags[0], &gained[0], status) != 0) return fail_at(6);
    if (rings.build(1, 1, chain_count, side2, &flags[1], &gained[1], status) != 0) return fail_at(7);
    if (*permission == 1 && (flags[0] || flags[1])) {
      *early = 1;
      return 0;
    }
    // Ring 1 was only built, not paired: its faces are those of the chain itself, and pairing
    // starts with ring 2. The search ends when a fillet is found or neither side gains a face.
    for (ring = 2; (gained[0] > 0 || gained[1] > 0) && *found == 0; ++ring) {
      if (rings.build(ring, 0, chain_count, side1, &flags[0], &gained[0], status) != 0) return fail_at(1);
      if (rings.build(ring, 1, chain_count, side2, &flags[1], &gained[1], status) != 0) return fail_at(2);
      if (gained[0] == 0 && gained[1] == 0) break;
      // With permission 1, a sharp edge met while widening ends the search before any pair of this
      // ring is tried; *early tells the caller why *found is 0.
      if (*permission == 1 && (flags[0] || flags[1])) {
        *early = 1;
        return 0;
      }
      const auto old1 = rings.faces(0, ring, false), new1 = rings.faces(0, ring, true);
      const auto old2 = rings.faces(1, ring, false), new2 = rings.faces(1, ring, true);
      for (int group = 0; group < 3 && *found == 0; ++group)
        for (const auto& [a, b] : pairs_of(old1, new1, old2, new2, group)) {
          kinds[0] = kinds[1] = 3;
          members[0] = a, members[1] = b;
          if (positions(true, group < 2 ? 10 : 11, group < 2 ? 8 : 9) != 0) return 1;
          // Leaves the pair loop at once, so that kinds and members keep the pair that succeeded.
          if (*found != 0) break;
        }
    }
    return 0;
  };
  // The result can be ignored because fail_at has recorded the step, and a step of 0 stands for
  // success.
  body();
  if (*early == 1) trace(-ring, "ISFCIJ_SORTIE_ANTICIPEE;");
  if (step == 0) return 0;
  trace(step + 100 * *status, "ISFCIJ  ");
  return 1;
}

namespace {

// After a face-against-edge try: the pair of member p becomes (3, 0) and
// the other member's (0, 0), on both sides.
void reset_ends(int32_t* ends, int32_t p) {
  for (int s = 0; s < 2; ++s)
    for (int k = 0; k < 2; ++k) {
      // For p = 1 the eight words become 3 0 0 0 3 0 0 0, and for p = 2 they become 0 0 3 0 0 0 3
      // 0.
      ends[4 * s + 2 * k] = k == p - 1 ? 3 : 0;
      ends[4 * s + 2 * k + 1] = 0;
    }
}

}  // namespace

// Keeps one face of the pair and replaces the other, named by *position, with the sharp edges
// around it, trying them in turn until one gives a fillet. When none does, *found is 0 and the
// return is still 0.
int32_t isfcig(const int32_t* position, const int32_t* pair, const int32_t* convexity, const int32_t* mode,
               const int32_t* limits, int32_t* law, int32_t* context, int32_t* kinds, int32_t* members, int32_t* found,
               int32_t* contact, int32_t* triples, int32_t* status) {
  *status = 0;
  *found = 0;
  const int32_t p = *position;
  // Only positions 1 and 2 name a face of the pair.
  if (p < 1 || p > 2) {
    *status = 27;
    trace(1 + 100 * 27, "ISFCIG  ");
    return 1;
  }
  const int32_t other = 3 - p;
  members[other - 1] = pair[other - 1], kinds[other - 1] = 3;
  const int32_t face = pair[p - 1];
  if (!in_table(blk::kFace, face)) return 0;
  const int32_t r = ring_number(face);
  // Takes the ends isfcef writes, which are not handed on; isfmij sets its own through reset_ends.
  int32_t private_ends[8] = {};
  for (int32_t e : edges_of_face(face)) {
    if (*found != 0) break;
    if (get<int16_t>(blk::kEdge, e, kEdgeState) != kSharpState) continue;
    const int32_t t = get(blk::kEdge, e, edge_at::kPartner);
    if (!in_table(blk::kEdge, t)) continue;
    const int32_t q = ring_number(get(blk::kEdge, t, edge_at::kFace));
    // Keeps a shared edge from being tried from both its faces. For a face of ring 2, a neighbour
    // in no ring or in ring 3 is accepted and one in ring 1 refused, that edge having its turn
    // from ring 1. Between two faces of ring 2, edge 14 with partner 20 is taken from 14 and not
    // from 20.
    if (!(q == 0 || q == r + 1 || (q == r && e < t))) continue;
    // The member is the partner edge, the one lying on the neighbour, not the edge of the face
    // being replaced.
    members[p - 1] = t, kinds[p - 1] = 2;
    int32_t limit_pair[2] = {0, 0}, st = 0;
    isfcef(kinds, members, convexity, mode, limits, context, limit_pair, law, found, contact, private_ends, triples,
           &st);
    if (st != 0) *found = 0;
  }
  return 0;
}

// The face-against-edge counterpart of isfcij: same rings and same groups of pairs, but each pair
// goes to isfcig twice, once with each of its faces replaced by edges. Pass -1 recomputes the
// earlier choice directly.
int32_t isfmij(const int32_t* chain_count, const int32_t* side1, const int32_t* side2, const int32_t* convexity,
               const int32_t* mode, const int32_t* limits, int32_t* context, int32_t* cap, int32_t* law,
               const int32_t* pass, const int32_t* prev_kinds, const int32_t* prev_members, const int32_t* prev_chosen,
               int32_t* kinds, int32_t* members, int32_t* found, int32_t* contact, int32_t* triples, int32_t* ends,
               int32_t* status) {
  *status = 0;
  *found = 0;
  std::fill(triples, triples + 6, 0);
  cap[0] = cap[1] = 0;
  Rings rings;
  int32_t step = 0;
  auto fail_at = [&](int32_t s) {
    step = s;
    return 1;
  };
  auto body = [&]() -> int32_t {
    if (*pass == -1) {
      int32_t p = 1;
      for (int k = 0; k < 2; ++k) {
        kinds[k] = prev_kinds[k], members[k] = prev_members[k];
        // Finds which member was the edge, since reset_ends needs its position; 1 is kept when
        // neither has kind 2.
        if (kinds[k] == 2) p = k + 1;
      }
      context[2] = prev_chosen[0], context[3] = prev_chosen[1];
      int32_t st = 0;
      isfcef(kinds, members, convexity, mode, limits, context, cap, law, found, contact, ends, triples, &st);
      reset_ends(ends, p);
      if (st != 0) *found = 0;
      return 0;
    }
    // Starting at 1 lets the loop be entered before any ring exists. At ring 1 the older lists are
    // empty, so only the third group has pairs.
    int32_t gained[2] = {1, 1}, flags[2] = {0, 0};
    for (int32_t ring = 1; (gained[0] > 0 || gained[1] > 0) && *found == 0; ++ring) {
      if (rings.build(ring, 0, chain_count, side1, &flags[0], &gained[0], status) != 0) return fail_at(1);
      if (rings.build(ring, 1, chain_count, side2, &flags[1], &gained[1], status) != 0) return fail_at(2);
      const auto old1 = rings.faces(0, ring, false), new1 = rings.faces(0, ring, true);
      const auto old2 = rings.faces(1, ring, false), new2 = rings.faces(1, ring, true);
      for (int group = 0; group < 3 && *found == 0; ++group)
        for (const auto& [a, b] : pairs_of(old1, new1, old2, new2, group)) {
          const int32_t faces[2] = {a, b};
          // Stops after position 1 if that succeeds, so that position 2 does not overwrite the
          // members found.
          for (int32_t p = 1; p <= 2 && *found == 0; ++p) {
            int32_t st = 0;
            isfcig(&p, faces, convexity, mode, limits, law, context, kinds, members, found, contact, triples, &st);
            // Done after every try, successful or not, so that on success the ends match the
            // position that gave the fillet.
            reset_ends(ends, p);
          }
          if (*found != 0) break;
        }
    }
    return 0;
  };
  body();
  if (step == 0) return 0;
  trace(step + 100 * *status, "ISFMIJ  ");
  return 1;
}
