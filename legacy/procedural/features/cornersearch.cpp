// The corner at one end of a fillet band: each of its two or three corners
// gets a list of candidates (the edges and faces of the solid the closing
// surface may meet), the combinations of candidates are tried one per
// corner until a fillet face builder makes the corner face, and the side
// records are recomputed for the next pass. A corner that cannot go on
// gives a reason that ends the call; a failed search is written to the
// journal's error word with the corner points.
#include <algorithm>
#include <cstring>

#include "features_internal.h"
#include "fillet_common.h"
#include "kovfeatures.h"
#include "kovtopology.h"

using namespace kov::feat;

namespace {

constexpr int32_t kBadArgument = 27, kInconsistent = 161, kNoCorner = 57, kStackFailed = 344;
constexpr int32_t kEdgeStateWord = 70;  // 16-bit: 6 on an edge a fillet made
constexpr int16_t kFilletEdge = 6, kFixedMark = 5, kCrossNeighbourMark = 14, kThirdPartnerMark = 501;
constexpr int16_t kCornerFaceMark = -19;
// A corner record is 21 words: words 1 to 7 describe the corner itself (edge, end, kind, element
// and so on) and two sub-records of 7 words start at words 8 and 15. The value -999 stands for
// nothing here, where 0 could not be used because a 0 ends a candidate list.
constexpr int32_t kRecordWords = 21, kListSize = 10, kDefinitionWords = 1608 / 4, kAbsent = -999;
constexpr int32_t kEdgeKind = 2, kFaceKind = 3, kNoCornerKind = 5;
constexpr int32_t kCrossMode = 12;

int16_t mark_of(int32_t e) { return get<int16_t>(blk::kEdge, e, edge_at::kMark); }
int16_t convexity_of(int32_t e) { return get<int16_t>(blk::kEdge, e, edge_at::kConvexity); }
int16_t state_of(int32_t e) { return get<int16_t>(blk::kEdge, e, kEdgeStateWord); }
int16_t sense_of(int32_t e) { return get<int16_t>(blk::kEdge, e, edge_at::kSense); }
int32_t partner_of(int32_t e) { return get(blk::kEdge, e, edge_at::kPartner); }
int32_t face_of(int32_t e) { return get(blk::kEdge, e, edge_at::kFace); }
// The vertex record at end m (1 start, 2 end) of an edge.
int32_t end_vertex(int32_t e, int32_t m) {
  // An edge outside the table gives 0 and not a failure, so callers may pass the 0 of a corner
  // without an edge. Any m other than 1 means the end vertex.
  return in_table(blk::kEdge, e) ? get(blk::kEdge, e, m == 1 ? edge_at::kStart : edge_at::kEnd) : 0;
}
// An edge and its partner given a corner mark, unless fixed.
void set_mark(int32_t e, int16_t m) {
  // A 0 is let through quietly, which lets callers pass a third sub-record edge that may not
  // exist.
  if (!in_table(blk::kEdge, e)) return;
  // Both edges of the pair get the mark, so a later mark_of test gives the same answer from either
  // side. The fixed mark is checked on each one separately: one of the pair may be kept while the
  // other changes.
  for (int32_t r : {e, partner_of(e)})
    if (in_table(blk::kEdge, r) && mark_of(r) != kFixedMark) put<int16_t>(blk::kEdge, r, edge_at::kMark, m);
}
// The vertex an earlier resolution stored on a sub-record edge (or on its
// partner).
int32_t stored_vertex(int32_t e) {
  // The edge's own work word wins and the partner's is a fallback. clear_marks zeroes the
  // partner's word for this reason, or a vertex left from an earlier call could be read back here.
  const int32_t u = get(blk::kEdge, e, edge_at::kWork);
  return u != 0 ? u : get(blk::kEdge, partner_of(e), edge_at::kWork);
}

// One corner's working state. element, kind and edge are the current choice and are overwritten by
// each combination tried, while the start_ fields keep the record's values from the beginning of
// the pass. A non-zero reason means the corner cannot go on, which is different from a failed
// step.
struct Corner {
  int32_t element = 0, kind = 0, edge = 0, start_element = 0, start_edge = 0;
  int32_t reason = 0, walked = 0, listed = 0, swap = 0, found_vertex = 0, limit_edge = 0;
  int32_t opposite_element = 0, opposite_edge = 0, limit_vertex = 0, flagged = 0;
  // The arrays have one slot more than the list size, so a full list of ten still has a 0 after
  // it.
  int32_t elements[kListSize + 1] = {}, kinds[kListSize + 1] = {};
  int32_t previous[kListSize + 1] = {}, previous_kinds[kListSize + 1] = {};
  int32_t vertex = 0;  // corner vertex of its record
  // Both arrays are wiped before filling, so no entry of a longer old list survives. The order of
  // the pairs is the order in which they are tried. With {12, face}, {0, face}, {15, face} only 12
  // is kept.
  void set_list(std::initializer_list<std::pair<int32_t, int32_t>> l) {
    std::fill(std::begin(elements), std::end(elements), 0);
    std::fill(std::begin(kinds), std::end(kinds), 0);
    int k = 0;
    for (auto& [e, t] : l) {
      if (e == 0) break;  // a 0 entry ends the list
      elements[k] = e, kinds[k] = t, ++k;
    }
  }
  int count() const {
    int k = 0;
    while (k < kListSize && elements[k] != 0) ++k;
    return k;
  }
};

// The whole of one call's state.
struct Resolution {
  int32_t n = 0, s = 1, mode = 1, side = 1, retry = 0, limit_index = 0, rolling = 0;
  // These point at the caller's own variables, so changes to the band state, the limit words or
  // the status are seen by the caller even when the call ends early.
  int32_t end_face = 0, *closed = nullptr, *pair = nullptr, *done = nullptr, *status = nullptr;
  const int32_t *law = nullptr, *list1 = nullptr, *list2 = nullptr;
  int32_t* table = nullptr;
  int32_t w[3][kRecordWords] = {};          // the own side's records
  // Entry i holds all the own side's records as they were when corner i last qualified for a
  // refresh in candidate_lists. corner_items reads corner b from entry b, so it may see an older
  // record than w does.
  int32_t snapshot[3][3][kRecordWords] = {};  // H(i)
  Corner c[3];
  int32_t order[3] = {1, 2, 3}, absent_first = 0;
  int32_t walk_first = 0, walk_step = 1, walk_last = 0, first_limit = 0;
  int32_t saved_elements[3] = {kAbsent, kAbsent, kAbsent}, saved_kinds[3] = {kAbsent, kAbsent, kAbsent};
  int32_t definition[kDefinitionWords] = {}, saved_definition[kDefinitionWords] = {};
  bool have_save = false;
  int32_t limit_record[20] = {}, limit_copy[20] = {}, limit_out[2] = {};
  // One buffer shared by all the items sent to the definition. Each user fills the words its item
  // code needs before calling emit.
  int32_t item[6] = {};
  // special is raised when a pass is accepted without a face and blocks a second such answer until
  // a builder ends with status 0. later stays set from that pass on and makes the next accepted
  // pass finish with a cross corner.
  int32_t pass = 0, later = 0, special = 0, both_edges = 0, first_failure = 0, edge_chosen = 0;
  int32_t post_corner = 0, post_edges[2] = {};
  // Cross-corner state of the accepted pass.
  int32_t acc_element[2] = {}, acc_start_element[2] = {}, acc_start_edge[2] = {}, acc_edge[2] = {};
  int32_t acc_m1[2] = {};
  Steps st{nullptr};

  // Corner and word are both counted from 1, so word(2, 9) is w[1][8]. Code that uses rec[] or h[]
  // directly counts from 0, so the same word is rec[8] there.
  int32_t& word(int32_t i, int32_t k) { return w[i - 1][k - 1]; }
  const int32_t* side_record(int32_t record_side, int32_t i) const {
    // The table holds the n records of side 1 and then those of side 2. With n = 3, side 2 and
    // corner 1 this is record 3, which starts at word 63.
    return table + ((record_side - 1) * n + (i - 1)) * kRecordWords;
  }
  // Which end of a corner edge is meant depends on side and orientation together: on side 1 it is
  // end 2 for s = 1 and end 1 for s = -1. m2 is the opposite end.
  int32_t m1() const { return s == -1 ? side : 3 - side; }
  int32_t m2() const { return 3 - m1(); }
  int32_t corner_vertex(int32_t i) { return end_vertex(word(i, 1), word(i, 2)); }
  int32_t limit_word() const { return pair[side - 1]; }
  // The limit words are reset only when the state really changes. Calling this on a band already
  // closed keeps what pair holds. The value -1 is neither 0 nor positive, so it switches off both
  // the limit tests and the stopped-face test that read limit_word.
  void close_band() {
    if (*closed == 0) {
      *closed = 1;
      pair[0] = pair[1] = -1;
    }
  }
  void open_band() {
    if (*closed != 0) {
      *closed = 0;
      pair[0] = pair[1] = -1;
    }
  }
};

// ------------------------------------------------------------ set-up

void clear_marks(Resolution& r) {
  // Marks 100, 200 and 300 plus the corner number are this search's own. 200 is put on the
  // sub-record edges at the start, 100 on edges where a corner stopped, and 300 on edges a corner
  // passed while listing. Mark 302 therefore belongs to corner 2.
  const int32_t edges = count_of(blk::kEdge);
  for (int32_t e = 1; e <= edges; ++e) {
    const int16_t m = mark_of(e);
    // A fixed edge keeps both its mark and its work word.
    if (m == kFixedMark) continue;
    for (int32_t i = 1; i <= r.n; ++i)
      if (m == 100 + i || m == 200 + i || m == 300 + i) {
        put<int16_t>(blk::kEdge, e, edge_at::kMark, 0);
        put(blk::kEdge, e, edge_at::kWork, 0);
        break;
      }
  }
  // Side 2 goes first so that side 1 has the last word: an edge found in the records of both sides
  // ends up with side 1's vertex value, not the 0 that side 2 writes.
  for (int32_t record_side : {2, 1})
    for (int32_t i = 1; i <= r.n; ++i) {
      const int32_t* rec = r.side_record(record_side, i);
      if (rec[2] == kNoCornerKind) continue;
      for (int32_t sub : {1, 2}) {
        // For sub 1 and 2 this reads words 7 and 8, then 14 and 15, counted from 0. They are the
        // edge and vertex value that word(i, 8), word(i, 9), word(i, 15) and word(i, 16) give
        // elsewhere.
        const int32_t e = rec[7 * sub], value = rec[7 * sub + 1];
        if (!in_table(blk::kEdge, e)) continue;
        if (mark_of(e) != kFixedMark) set_mark(e, static_cast<int16_t>(200 + i));
        put(blk::kEdge, e, edge_at::kWork, record_side == 1 ? value : 0);
        put(blk::kEdge, partner_of(e), edge_at::kWork, 0);
      }
    }
}

int32_t set_up(Resolution& r) {
  // Cross mode leaves the marks and stored vertices as it finds them.
  if (r.mode != kCrossMode) clear_marks(r);
  // Corner order: the first absent corner of side 1 first.
  for (int32_t i = 1; i <= r.n && r.absent_first == 0; ++i)
    if (r.side_record(1, i)[2] == kNoCornerKind) {
      // The absent corner becomes the outermost loop of the search and the others keep their
      // order: if corner 2 is absent the order is 2, 1, 3. absent_first also sends a three-corner
      // case to the two-face builder.
      r.absent_first = 1;
      int k = 0;
      r.order[k++] = i;
      for (int32_t j = 1; j <= 3; ++j)
        if (j != i) r.order[k++] = j;
    }
  if (isgtou(r.law, &r.rolling, r.status) != 0) return r.st.set_step(37);
  // Cross mode works on side 1's records although its side is set to 2, so own must come from mode
  // and not from side.
  const int32_t own = r.mode == 2 ? 2 : 1, other = 3 - own;
  for (int32_t i = 1; i <= r.n; ++i) {
    Corner& k = r.c[i - 1];
    const int32_t* opp = r.side_record(other, i);
    if (r.mode == 2) {
      const int32_t* one = r.side_record(1, i);
      // In mode 2 each corner remembers the vertex where side 1 left it: the end of its edge for a
      // face corner, word 9 for an edge corner. edge_corner compares against it to decide whether
      // the band really closes.
      if (one[2] == kFaceKind) k.limit_vertex = one[0] == 0 ? 0 : end_vertex(one[0], one[1]);
      else if (one[2] == kEdgeKind) k.limit_vertex = one[8];
    }
    std::memcpy(r.w[i - 1], r.side_record(own, i), sizeof r.w[0]);
    k.opposite_element = opp[3];
    k.opposite_edge = opp[0];
  }
  for (int32_t i = 0; i < 3; ++i) std::memcpy(r.snapshot[i], r.w, sizeof r.w);
  if (r.limit_index >= 1) {
    // The limit edge is the entry at the end towards which this side works. With four entries,
    // side 2 takes the fourth and side 1 the first. With no entries limit_edge stays 0 and matches
    // no sub-record edge.
    const int32_t at = r.side == 2 ? r.limit_index : 1;
    r.c[0].limit_edge = r.list1[at - 1];
    r.c[1].limit_edge = r.list2[at - 1];
  }
  if (r.mode != kCrossMode) {
    // Side 2 walks the limit lists upwards and side 1 downwards, so both finish at their limit
    // edge.
    if (r.side == 2) r.walk_first = 1, r.walk_step = 1, r.walk_last = r.limit_index;
    else r.walk_first = r.limit_index, r.walk_step = -1, r.walk_last = 1;
    // Kept apart from walk_first, which moves forward to the position of each accepted pass, while
    // limit_items still has to recognise the original start.
    r.first_limit = r.walk_first;
  }
  return 0;
}

// ------------------------------------------------------------ candidate lists

// The closing test of a sub-record edge: whether the vertex stored on it
// is the point of its vertex value (count below 2).
int32_t stored_point_is_value(Resolution& r, int32_t e, int32_t value, int32_t step, bool* same, int32_t* u_out) {
  *same = false;
  // No stored vertex is a normal answer: same stays false and the result is 0. A result of 1 means
  // that the comparison itself failed and a step was recorded.
  const int32_t u = stored_vertex(e);
  if (u_out != nullptr) *u_out = u;
  if (u == 0) return 0;
  int32_t count = 0;
  double d = 0.0;
  if (istdso(&u, &value, &count, &d, r.status) != 0) return r.st.set_step(step);
  *same = count < 2;
  return 0;
}

// Candidates for a corner standing on an edge. On a retry the closing tests come first and may end
// the corner with reason 53 or 56. Otherwise, a missing sub-record edge gives the element edge and
// its two faces, and with both present istrls supplies the edge that carries on.
int32_t edge_corner(Resolution& r, int32_t i, int32_t s2, int32_t s3) {
  Corner& k = r.c[i - 1];
  const int32_t t2 = r.word(i, 9), t3 = r.word(i, 16);
  if (r.retry != 0 && r.mode != 1 && s2 != 0) {
    bool same = false;
    if (mark_of(s2) == 200 + i) {
      if (stored_point_is_value(r, s2, t2, 20, &same, nullptr) != 0) return 1;
      if (same) k.reason = 53;
    }
    if (k.reason == 0 && s3 != 0 && mark_of(s3) == 200 + i) {
      if (stored_point_is_value(r, s3, t3, 21, &same, nullptr) != 0) return 1;
      if (same) k.reason = 56;
    }
    // For corners 1 and 2 the closing reason is provisional and must be confirmed on the other
    // corner, which is c[2 - i]: c[1] for corner 1 and c[0] for corner 2. For corner 3 the reason
    // stands without this check.
    if (k.reason != 0 && i <= 2) {
      const Corner& o = r.c[2 - i];
      if (o.opposite_edge == 0 || o.limit_vertex == 0) return r.st.set_step(32, kInconsistent);
      const int32_t* rec = r.side_record(1, 3 - i);
      const int32_t v = end_vertex(rec[0], rec[1]);
      int32_t count = 0;
      double d = 0.0;
      if (istdso(&v, &o.limit_vertex, &count, &d, r.status) != 0) return r.st.set_step(33);
      // The other corner agrees, so the band is closed and the reason kept. Otherwise the reason
      // is taken back below and the corner goes on to its candidates.
      if (count < 2) {
        r.close_band();
        return 0;
      }
      k.reason = 0;
    }
    if (k.reason != 0) return 0;
  }
  const int32_t ce = k.element, t = partner_of(ce);
  if (s2 == 0 || s3 == 0) {
    // Word 6 settles the order only. With 1 the element's own face comes first, with 2 the
    // partner's face, and with any other value the edge itself. The first candidate that builds
    // wins, so this order can change the result.
    const int32_t selector = r.word(i, 6);
    if (selector == 1) k.set_list({{face_of(ce), kFaceKind}, {ce, kEdgeKind}, {face_of(t), kFaceKind}});
    else if (selector == 2) k.set_list({{face_of(t), kFaceKind}, {ce, kEdgeKind}, {face_of(ce), kFaceKind}});
    else k.set_list({{ce, kEdgeKind}, {face_of(ce), kFaceKind}, {face_of(t), kFaceKind}});
    return 0;
  }
  const int32_t direction = r.mode == 2 ? r.s : -r.s, v = r.corner_vertex(i);
  int32_t f = 0, fv = 0;
  if (istrls(&ce, &v, &direction, &f, &fv, r.status) != 0) return r.st.set_step(28);
  // Nothing carries on from here, so the corner stops with reason 61, 62 or 63. Sub-record edges
  // whose own kind is edge or face are left out of the marking.
  if (f == 0) {
    k.reason = 60 + i;
    if (r.word(i, 12) != kEdgeKind && r.word(i, 12) != kFaceKind) set_mark(s2, static_cast<int16_t>(100 + i));
    if (r.word(i, 19) != kEdgeKind && r.word(i, 19) != kFaceKind) set_mark(s3, static_cast<int16_t>(100 + i));
    return 0;
  }
  k.set_list({{f, kEdgeKind}, {face_of(f), kFaceKind}, {face_of(partner_of(f)), kFaceKind}});
  // Kept for two later readers: corner_items uses it instead of asking for the next vertex in the
  // sequence, and search_failed reports a different code when it is set.
  k.found_vertex = fv;
  return 0;
}

bool closing_kind(int32_t kind) { return kind >= 1 && kind <= 3; }

// Candidates for a corner standing on a face. The numbered steps run from reasons to stop, through
// sharp edges and closing tests, to the ordinary list of faces across the sub-record edges. Each
// step may return early, so a later step can count on the earlier cases being ruled out.
int32_t face_corner(Resolution& r, int32_t i, int32_t s2, int32_t s3) {
  Corner& k = r.c[i - 1];
  const int32_t sub2 = r.word(i, 12), sub3 = r.word(i, 19), t2 = r.word(i, 9), t3 = r.word(i, 16);
  const int32_t si = i == r.side ? r.s : -r.s;
  // 1. The element first.
  if (r.pass == 1 || s2 != 0) {
    k.set_list({{k.element, kFaceKind}});
  } else {
    // With no sub-record edge on a later pass there is nothing to derive a list from, so the
    // previous one is reused with the current element brought to the front. If the element is C,
    // the list {A, B, C} becomes {C, A, B} and the others keep their order.
    int at = -1;
    for (int j = 0; j < kListSize && k.previous[j] != 0; ++j)
      if (k.previous[j] == k.element && k.previous_kinds[j] == kFaceKind) at = j;
    if (at < 0) return r.st.set_step(47, kInconsistent);
    std::memcpy(k.elements, k.previous, sizeof k.elements);
    std::memcpy(k.kinds, k.previous_kinds, sizeof k.kinds);
    std::rotate(k.elements, k.elements + at, k.elements + at + 1);
    std::rotate(k.kinds, k.kinds + at, k.kinds + at + 1);
  }
  if (k.edge == 0 || s2 == 0) return 0;
  // 2. Limits and sharp edges no fillet made.
  bool postponed = false;
  // flagged is not cleared between passes, so corners 1 and 2 may reach their limits on different
  // passes. The joint test waits for corner 2 because corner 1 has been handled by then.
  if (r.mode == kCrossMode && (s2 == k.limit_edge || (s3 != 0 && s3 == k.limit_edge))) k.flagged = 1;
  if (i == 2 && r.c[0].flagged != 0 && r.c[1].flagged != 0) {
    r.c[0].reason = r.c[1].reason = 57;
    return 0;
  }
  // A limit word of 0 means the band limit applies on this side, so arriving at the limit edge
  // ends the corner.
  if (r.limit_word() == 0 && k.limit_edge != 0 && (s2 == k.limit_edge || s3 == k.limit_edge)) {
    k.reason = 51;
    return 0;
  }
  if ((convexity_of(s2) == 1 || convexity_of(s2) == -1) && state_of(s2) != kFilletEdge) {
    // Here the corner may still be closed on the edge, so stopping is put off. The edges are
    // remembered and resolve marks them only if no combination gives a face. Clearing s3 makes the
    // remaining steps work with s2 alone.
    if (closing_kind(sub2)) {
      r.post_corner = i, r.post_edges[0] = s2, r.post_edges[1] = s3;
      postponed = true;
      s3 = 0;
    } else {
      // Both sub-record edges get the same treatment below, so they must agree in convexity.
      if (s3 != 0 && convexity_of(s3) != convexity_of(s2)) return r.st.set_step(9, kInconsistent);
      set_mark(s2, static_cast<int16_t>(100 + i));
      set_mark(s3, static_cast<int16_t>(100 + i));
      r.open_band();
      k.reason = 52;
      return 0;
    }
  }
  // 3. A sharp sub-record edge: the fillet edges across it.
  if (!postponed && convexity_of(s2) != 0) {
    // Unmade edges with convexity 1 or -1 were dealt with above, so whatever is sharp here has to
    // be an edge made by a fillet.
    if (state_of(s2) != kFilletEdge) return r.st.set_step(1, kInconsistent);
    k.walked = 1;
    int32_t first = 0;
    // first is the edge on the far side of the fillet edge. With one sub-record edge it is the
    // partner of s2. With two fillet edges isfcrd has to pick one edge. If s3 is not a fillet
    // edge, s2 decides and the marking of s3 is put off.
    if (s3 == 0) {
      first = partner_of(s2);
    } else if (state_of(s3) == kFilletEdge) {
      int32_t count = 0, e[1] = {}, t[1] = {};
      const int32_t one = 1, v = r.corner_vertex(i);
      if (isfcrd(&si, &k.element, &s2, &s3, &v, &one, &count, e, t, r.status) != 0) return r.st.set_step(38);
      if (t[0] != kEdgeKind) return r.st.set_step(39, kInconsistent);
      first = e[0];
    } else {
      first = partner_of(s2);
      r.post_corner = i, r.post_edges[0] = s3, r.post_edges[1] = 0;
    }
    const int32_t across = partner_of(first);
    // Whichever way first was found, its partner must be one of the two sub-record edges. If not,
    // the corner would jump to a part of the solid it does not touch.
    if (across != s2 && across != s3) return r.st.set_step(40, kInconsistent);
    if (closing_kind(sub2) || (s3 != 0 && closing_kind(sub3)))
      k.set_list({{face_of(across), kFaceKind}, {first, kEdgeKind}, {face_of(first), kFaceKind}});
    else
      k.set_list({{first, kEdgeKind}, {face_of(across), kFaceKind}, {face_of(first), kFaceKind}});
    return 0;
  }
  // 4. A sharp third sub-record edge is marked later.
  if (s3 != 0 && convexity_of(s3) != 0 && !postponed) r.post_corner = i, r.post_edges[0] = s3, r.post_edges[1] = 0;
  // 5. The micro-edge rule.
  bool keep_unmarked = false;
  // Only an edge still carrying the starting mark 200 + i is tested, that is, one from the records
  // this call began with.
  if (r.retry != 0 && r.mode != 1 && mark_of(s2) == 200 + i) {
    bool same = false;
    int32_t u = 0;
    if (stored_point_is_value(r, s2, t2, 12, &same, &u) != 0) return 1;
    if (u != 0) {
      bool closes = false;
      if (same) {
        const int32_t m1 = end_vertex(k.edge, r.m1()), m2 = end_vertex(k.edge, r.m2());
        int32_t n1 = 0, n2 = 0;
        double d1 = 0.0, d2 = 0.0;
        if (istdso(&u, &m1, &n1, &d1, r.status) != 0) return r.st.set_step(11);
        if (istdso(&u, &m2, &n2, &d2, r.status) != 0) return r.st.set_step(26);
        // Meeting the stored point is not enough to close: it must also be no farther from the m1
        // end of the corner edge than from the m2 end. With distances 0.1 and 0.4 the band closes;
        // with 0.4 and 0.1 the corner goes on and only a trace is left. Equal distances close.
        if (d1 <= d2) {
          r.close_band();
          k.reason = 53;
          closes = true;
        } else {
          trace(-k.edge, "ISFCRU_EVITE_CLOSE_MICRO_ARETE;");
        }
      }
      if (!closes && *r.closed == 1) keep_unmarked = true;
    }
  }
  // 6. The same closing test on the third sub-record.
  if (k.reason == 0 && s3 != 0 && r.retry != 0 && r.mode != 1 && mark_of(s3) == 200 + i) {
    bool same = false;
    int32_t u = 0;
    if (stored_point_is_value(r, s3, t3, 14, &same, &u) != 0) return 1;
    // The third sub-record has no comparison of distances: the same point is enough to close.
    if (same) {
      r.close_band();
      k.reason = 56;
    }
  }
  if (k.reason != 0) return 0;
  // 7. The faces across the sub-record edges, then the element.
  int32_t e1 = face_of(partner_of(s2)), e2 = s3 != 0 ? face_of(partner_of(s3)) : 0, e3 = k.elements[0];
  // 8. A face the side stopped on before.
  if (r.limit_word() > 0 && (r.limit_word() == e1 || (e2 != 0 && r.limit_word() == e2))) {
    // A positive limit word is the face this side stopped on before. Reaching it again ends the
    // corner, with reason 54 or 55 telling which sub-record edge led there. On a first attempt
    // done is also set for the caller.
    const bool on_first = r.limit_word() == e1;
    set_mark(on_first ? s2 : s3, static_cast<int16_t>(100 + i));
    k.reason = on_first ? 54 : 55;
    if (r.retry == 0) *r.done = 1;
    return 0;
  }
  // 9. Listed.
  k.listed = 1;
  if (sub2 == 1 || sub2 == 3) {
    // swap survives from pass to pass, so the order alternates each time this line is reached. The
    // first time the element leads and the face across follows, the next time the reverse.
    k.swap = k.swap == 0 ? 1 : 0;
    if (k.swap != 0) std::swap(e1, e3);
  }
  // A face reached through both sub-record edges is listed once, so the same combination is not
  // built twice.
  if (e2 == 0 || e2 == e1) k.set_list({{e1, kFaceKind}, {e3, kFaceKind}});
  else k.set_list({{e1, kFaceKind}, {e2, kFaceKind}, {e3, kFaceKind}});
  if (r.mode != kCrossMode) {
    // isfcrd gets the list with its count and a limit of ten, one less than the array size, which
    // leaves room for the closing 0.
    int32_t count = k.count();
    const int32_t none = 0, ten = kListSize, v = r.corner_vertex(i);
    if (isfcrd(&si, &none, &s2, &s3, &v, &ten, &count, k.elements, k.kinds, r.status) != 0) return r.st.set_step(13);
    k.walked = 1;
  }
  // Edges with mark 200 + i are left alone because the closing tests of later passes look for
  // exactly that mark.
  if (*r.closed == 0 && r.mode != kCrossMode && !keep_unmarked)
    for (int32_t e : {s2, s3})
      if (e != 0 && mark_of(e) != 200 + i) set_mark(e, static_cast<int16_t>(300 + i));
  return 0;
}

int32_t candidate_lists(Resolution& r) {
  // The snapshot is refreshed only for a corner that has an edge, is absent or stands on an edge.
  // A face corner without an edge keeps its older snapshot, and corner_items then works from the
  // last record that had something to follow.
  for (int32_t i = 1; i <= r.n; ++i)
    if (r.word(i, 1) != 0 || r.word(i, 3) == kNoCornerKind || r.word(i, 3) == kEdgeKind)
      std::memcpy(r.snapshot[i - 1], r.w, sizeof r.w);
  for (int32_t i = 1; i <= r.n; ++i) {
    Corner& k = r.c[i - 1];
    // The start_ copies are needed because the search overwrites element and kind with each
    // candidate, and cross_corner later asks whether a corner stayed where it began.
    k.element = k.start_element = r.word(i, 4);
    k.kind = r.word(i, 3);
    k.edge = k.start_edge = r.word(i, 1);
  }
  for (int32_t i = 1; i <= r.n; ++i) {
    Corner& k = r.c[i - 1];
    k.reason = 0;
    // Saved before the lists are wiped, since face_corner may have to bring the old list back.
    std::memcpy(k.previous, k.elements, sizeof k.elements);
    std::memcpy(k.previous_kinds, k.kinds, sizeof k.kinds);
    const int32_t s2 = r.word(i, 8), s3 = r.word(i, 15);
    if (s2 != 0) {
      std::fill(std::begin(k.elements), std::end(k.elements), 0);
      std::fill(std::begin(k.kinds), std::end(k.kinds), kFaceKind);
    }
    // A failed step returns 1 and ends everything with a status. A corner that merely cannot go on
    // returns 0 with its reason set, and resolve decides what follows.
    int32_t failed = 0;
    switch (k.kind) {
      case kNoCornerKind: k.set_list({{k.element, kNoCornerKind}}); break;
      case kEdgeKind: failed = edge_corner(r, i, s2, s3); break;
      case kFaceKind: failed = face_corner(r, i, s2, s3); break;
      default: return r.st.set_step(27, kBadArgument);
    }
    if (failed != 0) return 1;
  }
  return 0;
}

// ------------------------------------------------------------ combinations

int32_t emit(Resolution& r, int32_t code, int32_t step) {
  // Each item is added to r.definition, which the builder reads afterwards, so every item of a
  // combination must be sent before build runs.
  if (isfcfh(r.definition, &code, r.item, r.status) != 0) return r.st.set_step(step);
  return 0;
}

// Item 1: a band limit at this end, for the side given.
int32_t emit_limit(Resolution& r, int32_t side, int32_t edge, int32_t step) {
  r.item[0] = side;
  r.item[1] = edge;
  return emit(r, 1, step);
}

int32_t next_in_sequence(Resolution& r, int32_t value, int32_t* edge, int32_t* vertex, int32_t step, bool forgive) {
  // The end of the sequence (status 4) is accepted where forgiven.
  if (istseq(&value, edge, vertex, r.status) != 0 && !(forgive && *r.status == 4)) return r.st.set_step(step);
  // The forgiven status is cleared, or the end of a sequence would look like a failure to whoever
  // reads the status next.
  if (forgive && *r.status == 4) *r.status = 0;
  return 0;
}

// Describes each corner of the current combination to the builder: code 41 for kind 1, 42 for an
// edge, 43 for a face, and nothing for an absent corner. The chosen element comes from the corner,
// but where it came from is read in the snapshot.
int32_t corner_items(Resolution& r) {
  for (int32_t b = 1; b <= r.n; ++b) {
    Corner& k = r.c[b - 1];
    int32_t* h = r.snapshot[b - 1][b - 1];
    std::fill(std::begin(r.item), std::begin(r.item) + 2, 0);
    r.item[0] = b;
    switch (k.kind) {
      case 1:
        r.item[1] = 0;
        if (emit(r, 41, 22) != 0) return 1;
        break;
      case kNoCornerKind: break;
      case kEdgeKind: {
        int32_t vertex = k.found_vertex, edge = k.element;
        if (vertex == 0) {
          int32_t e = h[7];
          if (next_in_sequence(r, h[8], &e, &vertex, 29, false) != 0) return 1;
        }
        r.item[1] = 0, r.item[2] = vertex, r.item[3] = edge;
        if (emit(r, 42, 23) != 0) return 1;
        break;
      }
      case kFaceKind: {
        // A face corner needs no item in the plain case. It gets one for rolling codes 4, 5 and 31
        // to 33, or when the other corner of a two-corner band is on an edge. With three corners
        // other is null, so only the rolling code counts.
        const bool special_law = r.rolling == 4 || r.rolling == 5 || (r.rolling >= 31 && r.rolling <= 33);
        const Corner* other = r.n == 2 ? &r.c[2 - b] : nullptr;
        if (!special_law && !(other != nullptr && other->kind == kEdgeKind)) break;
        const int32_t* orec = other != nullptr ? r.w[2 - b] : nullptr;
        if (other != nullptr && b <= 2 && orec[2] == kFaceKind && other->kind == kEdgeKind && h[2] == kEdgeKind) {
          int32_t vertex = h[8], edge = h[7];
          // The chosen face is not the recorded one, so the edge is taken from the partner side
          // and its vertex looked up again. If the sequence ends there the vertex may stay 0, and
          // then no item is sent.
          if (k.element != h[3]) {
            edge = partner_of(h[7]);
            vertex = 0;
            if (next_in_sequence(r, h[8], &edge, &vertex, 43, true) != 0) return 1;
          }
          r.item[1] = 2, r.item[2] = 0, r.item[3] = 0, r.item[4] = vertex, r.item[5] = edge;
          if (vertex != 0 && emit(r, 43, 44) != 0) return 1;
        } else if (h[0] != 0 || (h[1] != 0 && h[2] == kEdgeKind)) {
          r.item[2] = h[1], r.item[3] = h[0];
          if (k.element == h[3]) {
            r.item[1] = 0, r.item[4] = h[8], r.item[5] = h[7];
          } else {
            r.item[1] = 1;
            int32_t found = 0;
            // Looks for the sub-record edge that leads across to the chosen face. If both lead
            // there the second is used.
            for (int32_t sub : {1, 2}) {
              const int32_t e = h[7 * sub];
              if (e != 0 && face_of(partner_of(e)) == k.element) found = sub;
            }
            if (found == 0) {
              trace(-r.n, "ISFCRU_SAUTE;");
            } else {
              int32_t edge = partner_of(h[7 * found]), vertex = 0;
              if (next_in_sequence(r, h[7 * found + 1], &edge, &vertex, 30, true) != 0) return 1;
              r.item[4] = vertex, r.item[5] = edge;
            }
          }
          if (emit(r, 43, 24) != 0) return 1;
        }
        break;
      }
      default: return r.st.set_step(25, kBadArgument);
    }
  }
  return 0;
}

// Limit items of a combination of two face corners (positions where the
// faces of both limit lists are the corners' faces).
int32_t limit_items(Resolution& r, int32_t* position) {
  *position = 0;
  // The limit lists pair faces on both sides, so a combination with an edge corner or an absent
  // corner 1 or 2 has no position in them.
  const bool faces = r.c[0].kind == kFaceKind && r.c[1].kind == kFaceKind;
  if (!faces) return 0;
  // The range test comes first and keeps the list accesses inside 1 to limit_index. This matters
  // for the third corner's element, which is passed in below as a position.
  auto matches = [&](int32_t p) {
    return p >= 1 && p <= r.limit_index && face_of(r.list1[p - 1]) == r.c[0].element &&
           face_of(r.list2[p - 1]) == r.c[1].element;
  };
  // Sends the limit items for a position at either end of the walk. The side comes from the edge's
  // sense, and the two ends use opposite tests: with sense 1 on side 1, the last position gives
  // side 1 and the first gives side 2. A limit_out word changed from -999 to 0 records that its
  // limit was sent.
  auto ends = [&](int32_t p, int32_t step) -> int32_t {
    const int32_t e = r.list1[p - 1];
    if (p == r.walk_last && *r.closed == 0 && r.pair[r.side - 1] == 0) {
      if (emit_limit(r, sense_of(e) > 0 ? r.side : 3 - r.side, e, step) != 0) return 1;
      r.limit_out[r.side - 1] = 0;
    }
    if (p == r.first_limit && *r.closed == 0 && r.pair[2 - r.side] == 0) {
      if (emit_limit(r, sense_of(e) < 1 ? r.side : 3 - r.side, e, step) != 0) return 1;
      r.limit_out[2 - r.side] = 0;
    }
    return 0;
  };
  if (r.mode != kCrossMode && r.limit_index >= 1) {
    // The walk starts where the last accepted pass matched, so earlier positions are not matched
    // again. It stops at the first match, at the last position or on leaving the lists.
    for (int32_t p = r.walk_first;; p += r.walk_step) {
      if (matches(p)) {
        *position = p;
        if (ends(p, 3) != 0) return 1;
        r.item[0] = p;
        r.item[1] = 3;
        if (emit(r, 20, 4) != 0) return 1;
        break;
      }
      if (p == r.walk_last || p < 1 || p > r.limit_index) break;
    }
  }
  if (*r.closed == 0 && r.rolling == 4 && r.n == 3) {
    // With rolling code 4 and three corners, the third corner's element is a position in the limit
    // lists and not a face or an edge.
    const int32_t q = r.c[2].element;
    if (matches(q)) {
      *position = q;
      const int32_t e = r.list1[q - 1];
      if (q == r.walk_last && r.pair[r.side - 1] == 0 &&
          emit_limit(r, sense_of(e) > 0 ? r.side : 3 - r.side, e, 45) != 0)
        return 1;
      if (q == r.first_limit && r.pair[2 - r.side] == 0 &&
          emit_limit(r, sense_of(e) < 1 ? r.side : 3 - r.side, e, 46) != 0)
        return 1;
    }
  }
  return 0;
}

// Runs the builder the kinds of corners 1 and 2 call for: new face or 0.
int32_t build(Resolution& r, int32_t* face, int32_t* edges, int32_t* triples) {
  *face = 0;
  int32_t elements[3] = {r.c[0].element, r.c[1].element, r.c[2].element};
  int32_t kinds[3] = {r.c[0].kind, r.c[1].kind, r.c[2].kind};
  int32_t area[12] = {};
  const int32_t a = r.c[0].kind, b = r.c[1].kind;
  if (a == kFaceKind && b == kFaceKind) {
    // Two faces go to isfcff when there are two corners or one of three is absent, and three
    // present corners go to isfctg. A face with an edge goes to isfcef. Two edges match no branch,
    // so the face stays 0 and the combination counts as a plain miss.
    if (r.n == 2 || r.absent_first != 0) {
      const int32_t zero = 0;
      int32_t direction = 0;
      isfcff(r.list1, r.list2, &r.limit_index, elements, &r.s, &r.side, r.limit_out, r.limit_record,
             &r.absent_first, r.definition, const_cast<int32_t*>(r.law), face, edges, area, &zero, &direction,
             r.status);
    } else {
      isfctg(elements, &r.s, &r.side, r.limit_record, r.definition, const_cast<int32_t*>(r.law), face, edges,
             r.status);
      std::fill(std::begin(area), std::end(area), 0);
    }
    for (int32_t k = 0; k < r.n; ++k) triples[3 * k + 2] = 1;
  } else if ((a == kFaceKind && b == kEdgeKind) || (a == kEdgeKind && b == kFaceKind)) {
    isfcef(kinds, elements, &r.s, &r.side, r.limit_out, r.limit_record, r.definition, const_cast<int32_t*>(r.law),
           face, edges, area, triples, r.status);
  }
  return 0;
}

bool equals_save(const Resolution& r) {
  // Compares the combination with the last one that gave a face. Corners of kind 1 or on an edge
  // never count as equal, so the saved definition is reused for face and absent corners only.
  if (!r.have_save) return false;
  for (int32_t b = 0; b < r.n; ++b) {
    const Corner& k = r.c[b];
    if (k.kind == 1 || k.kind == kEdgeKind || k.kind != r.saved_kinds[b] || k.element != r.saved_elements[b])
      return false;
  }
  return true;
}

// One combination: 1 when it failed at a step, else *face (0: nothing).
int32_t try_combination(Resolution& r, int32_t* face, int32_t* edges, int32_t* triples, int32_t* position) {
  // The first attempt builds from a fresh definition. If it fails and the combination equals the
  // last successful one, a second attempt uses the definition saved from that success. Any other
  // combination gets one attempt.
  bool restored = false;
  for (int attempt = 0; attempt < 2; ++attempt) {
    r.definition[0] = r.definition[1] = 0;
    r.limit_out[0] = r.limit_out[1] = kAbsent;
    *position = 0;
    if (limit_items(r, position) != 0) return 1;
    if (!(r.mode == kCrossMode && r.pass == 0) && corner_items(r) != 0) return 1;
    std::fill(std::begin(r.limit_record), std::end(r.limit_record), 0);
    r.limit_record[0] = *position != 0 ? r.list1[*position - 1] : 0;
    r.limit_record[1] = r.rolling == 4 && r.absent_first != 0 && r.c[2].element >= 1 &&
                                r.c[2].element <= r.limit_index
                            ? r.list1[r.c[2].element - 1]
                            : 0;
    for (int32_t b = 0; b < 3; ++b) r.limit_record[2 + b] = b < r.n ? r.corner_vertex(b + 1) : 0;
    // The builders are handed limit_record itself, so the error report reads this copy, which
    // still holds the vertices as they were passed in.
    std::memcpy(r.limit_copy, r.limit_record, sizeof r.limit_copy);
    std::fill(triples, triples + 3 * r.n, 0);
    const bool same = equals_save(r);
    if (same && attempt == 1) {
      std::memcpy(r.definition, r.saved_definition, sizeof r.definition);
      trace(-r.n, "ISFCRU_USE_SAVE;");
      restored = true;
    }
    build(r, face, edges, triples);
    if (*face != 0) {
      // The definition is saved after the build, together with the elements and kinds that
      // equals_save will compare. The three must change together.
      std::memcpy(r.saved_definition, r.definition, sizeof r.definition);
      r.have_save = true;
      for (int32_t b = 0; b < r.n; ++b) r.saved_elements[b] = r.c[b].element, r.saved_kinds[b] = r.c[b].kind;
      if (*r.status == 0) r.special = 0;
      *r.status = 0;
      return 0;
    }
    // Status 57 from an ordinary law with both corners on faces and holding edges is accepted as a
    // pass without a face, reported as -1. It is refused in cross mode, while special is still
    // set, and with three corners unless the rolling code is 4.
    const bool special_ok = r.c[0].edge != 0 && r.c[1].edge != 0 && r.c[0].kind == kFaceKind &&
                            r.c[1].kind == kFaceKind && !special_law(r.rolling) && r.special == 0 &&
                            r.mode != kCrossMode && *r.status == kNoCorner && (r.n == 2 || r.rolling == 4);
    if (special_ok) {
      *face = -1;
      *r.status = 0;
      r.special = 1;
      return 0;
    }
    if (*r.status == 0) r.special = 0;
    if (*r.status != 0) {
      // Only the first failure is kept. It becomes the final status if no combination succeeds,
      // while the status is cleared so that the next combination starts clean.
      if (r.first_failure == 0) r.first_failure = *r.status;
      trace(*r.status, "ISFCRU_R");
      *r.status = 0;
    }
    if (!same || restored) return 0;
  }
  return 0;
}

// The corner points of the limit record copy for the error report (the
// first point; a failed evaluation is left out).
void corner_point(const Resolution& r, double* point) {
  // Words 2 to 4 are the corner vertices. One that is missing or cannot be evaluated is passed
  // over, and if none works the caller's point stays at zero.
  for (int32_t b = 2; b < 5; ++b) {
    const int32_t v = r.limit_copy[b];
    if (!in_table(blk::kVertex, v)) continue;
    const int32_t e = get(blk::kVertex, v, vertex_at::kEdge);
    if (!in_table(blk::kEdge, e)) continue;
    const int32_t curve = get(blk::kEdge, e, edge_at::kCurve), value = get(blk::kVertex, v, vertex_at::kPoint);
    const int32_t one = 1, point_only = 33;
    int32_t status = 0;
    double p[3] = {};
    if (isgeva(&curve, &one, &value, &point_only, p, &status) == 0 && status == 0) {
      std::copy(p, p + 3, point);
      return;
    }
  }
}

void write_error(const Resolution& r, int32_t code, int32_t count, const int32_t* list) {
  const int32_t action = 1, zero = 0;
  double point[3] = {};
  if (count == 0) corner_point(r, point);
  int32_t st = 0;
  isterw(&action, &code, &zero, point, &count, list, &st);
}

// Step 11: the search found nothing.
int32_t search_failed(Resolution& r, bool included) {
  int32_t code = 0, st = 0;
  if (included && r.edge_chosen != 0) code = 23, st = 509;
  else if (r.both_edges != 0) code = 27, st = 513;
  else {
    // The first corner in order that has a cause decides the code. The record's kind is tested and
    // not the corner's, because the search has overwritten the latter with its last candidate.
    for (int32_t b = 0; b < r.n && code == 0; ++b)
      if (r.c[b].found_vertex != 0) code = 21, st = 507;
      else if (r.w[b][2] == kEdgeKind) code = 22, st = 508;
    if (code == 0) code = special_law(r.rolling) ? 31 : 18, st = 499;
  }
  write_error(r, code, 0, nullptr);
  return r.st.set_step(6, st);
}

int32_t has_kind(const Corner& k, int32_t kind, int32_t element = 0) {
  // An element of 0 means any element of that kind.
  for (int j = 0; j < kListSize && k.elements[j] != 0; ++j)
    if (k.kinds[j] == kind && (element == 0 || k.elements[j] == element)) return 1;
  return 0;
}

// Step 12: a corner reason ends the call.
int32_t reasons(Resolution& r, bool quiet) {
  // After a pass accepted without a face the call may not end on a corner reason, because the
  // cross corner is still owed; quiet is passed once it has been made. Otherwise the call ends
  // with status 0 and the reason shows only in the marks, the band state and the limit words.
  if (r.later != 0 && !quiet) return r.st.set_step(18, kNoCorner);
  if (r.limit_word() == 0)
    for (int32_t b = 1; b <= r.n; ++b)
      if (r.c[b - 1].reason == 52 || r.c[b - 1].reason == 58) {
        r.pair[r.side - 1] = kAbsent;
        trace(b, "ISFCRU_N;");
      }
  return 0;
}

// Step 14: the cross corner of corners 1 and 2 pushed on the stack.
int32_t cross_corner(Resolution& r, bool opposite) {
  // opposite chooses what the accepted pass is compared with: the other side's elements and edges
  // when the band closes, or the current ones after a second accepted pass.
  auto now_element = [&](int32_t c) { return opposite ? r.c[c].opposite_element : r.c[c].element; };
  auto now_edge = [&](int32_t c) { return opposite ? r.c[c].opposite_edge : r.c[c].edge; };
  int32_t c = -1;
  // Looks for the corner that stayed on its element through the accepted pass and is still on it
  // now. The cross corner turns around that corner c, and o is the one that moved. If both
  // qualify, corner 1 is taken.
  for (int32_t k = 0; k < 2 && c < 0; ++k)
    if (r.acc_element[k] == r.acc_start_element[k] && r.acc_element[k] == now_element(k)) c = k;
  if (c < 0) return r.st.set_step(15, kNoCorner);
  const int32_t o = 1 - c, p = r.acc_start_edge[c], sense = in_table(blk::kEdge, p) ? sense_of(p) : 0;
  const int32_t m2_o = end_vertex(now_edge(o), r.m2()), m2_c = end_vertex(now_edge(c), r.m2());
  int32_t rec[9];
  // The two layouts are mirror images: each pair of edges and each pair of vertices changes
  // places, so that the cross corner runs the same way round for either side and sense. A sense of
  // 0, from an edge outside the table, matches neither when s is 1 or -1.
  if ((r.side == 2 && sense == r.s) || (r.side == 1 && sense == -r.s)) {
    const int32_t v[9] = {p, now_edge(c), r.acc_element[o], r.acc_start_edge[o], now_edge(o),
                          r.acc_m1[o], m2_o, r.acc_m1[c], m2_c};
    std::memcpy(rec, v, sizeof rec);
  } else if ((r.side == 1 && sense == r.s) || (r.side == 2 && sense == -r.s)) {
    const int32_t v[9] = {now_edge(c), p, r.acc_element[o], now_edge(o), r.acc_start_edge[o],
                          m2_o, r.acc_m1[o], m2_c, r.acc_m1[c]};
    std::memcpy(rec, v, sizeof rec);
  } else {
    return r.st.set_step(19, kNoCorner);
  }
  // These four entries are edges, and the partners of the first two are followed next, so they
  // must be real before anything is marked.
  for (int32_t k : {0, 1, 3, 4})
    if (!in_table(blk::kEdge, rec[k])) return r.st.set_step(35, kNoCorner);
  const int32_t after = get(blk::kEdge, partner_of(rec[0]), edge_at::kNext);
  const int32_t before = get(blk::kEdge, partner_of(rec[1]), edge_at::kPrevious);
  for (int32_t e : {after, before})
    if (in_table(blk::kEdge, e)) put<int16_t>(blk::kEdge, e, edge_at::kMark, kCrossNeighbourMark);
  if (isfctce(&rec[0], &rec[1], &rec[2], &rec[3], &rec[4], &rec[5], &rec[6], &rec[7], &rec[8], r.status) != 0)
    return r.st.set_step(16, kStackFailed);
  return 0;
}

// Links a new corner face into the band beside the end face.
void link_face(Resolution& r, int32_t face) {
  const int32_t shell = get(blk::kFace, r.end_face, face_at::kShell);
  put(blk::kFace, face, face_at::kShell, shell);
  if (r.side == 2) {
    // The end face's old successor is copied before the end face is pointed at the new one. In the
    // other order the new face would become its own successor.
    put(blk::kFace, face, face_at::kNext, get(blk::kFace, r.end_face, face_at::kNext));
    put(blk::kFace, r.end_face, face_at::kNext, face);
  } else {
    put(blk::kFace, face, face_at::kNext, r.end_face);
    if (in_table(blk::kShell, shell)) put(blk::kShell, shell, shell_at::kFace, face);
  }
}

// The passes; answers 1 when the call failed at a step.
int32_t resolve(Resolution& r) {
  const int32_t most = 4 * count_of(blk::kEdge) + 16;  // a pass makes a face: no more than the solid can take
  for (r.pass = 1; r.pass <= most; ++r.pass) {
    if (candidate_lists(r) != 0) return 1;
    bool found_face = false;
    // 1. A closing reason on corner 1 or 2 after an accepted pass: the
    // cross corner from the opposite side's elements.
    const bool closing = r.later != 0 && (r.c[0].reason == 53 || r.c[0].reason == 56 || r.c[1].reason == 53 ||
                                          r.c[1].reason == 56);
    // Reasons 53 and 56 skip the search only after a pass accepted without a face. Before that
    // they end the call like any other reason.
    if (!closing) {
      bool any = false;
      for (int32_t b = 0; b < r.n; ++b) any = any || r.c[b].reason != 0;
      if (any) return reasons(r, false);
      // An edge that is its own partner is left out, since the mark is meant for the other side.
      if (r.n == 3 && r.c[2].edge != 0 && partner_of(r.c[2].edge) != r.c[2].edge)
        set_mark(partner_of(r.c[2].edge), kThirdPartnerMark);
      bool included = false;
      if (r.mode != kCrossMode) {
        const int32_t none = 0;
        int32_t inc = 0;
        if (isfsig(&r.end_face, &none, &inc, r.status) != 0) return r.st.set_step(34);
        included = inc != 0;
        // Including the end face on the first pass means the input does not fit together, so the
        // face is journalled and status 161 given. On a later pass it means the search has run
        // back into its own start and counts as found nothing.
        if (included && r.pass == 1) {
          const int32_t face_list[1] = {r.end_face};
          journal_error(1, 4, 1, face_list);
          return r.st.set_step(42, kInconsistent);
        }
        if (included) return search_failed(r, true);
      }
      r.both_edges = has_kind(r.c[0], kEdgeKind) && has_kind(r.c[1], kEdgeKind) ? 1 : 0;
      if (r.retry == 0)
        for (int32_t b = 0; b < r.n; ++b) {
          Corner& k = r.c[b];
          // On a first attempt an ambiguous corner stops the call before anything is built. If the
          // last candidate is a face and the list also holds another face than the corner's
          // element, the reason is 71 and done is set. A retry goes on to try them all.
          const int32_t kind = b < 2 && k.count() > 0 ? k.kinds[k.count() - 1] : k.kind;
          bool other = false;
          for (int j = 0; j < kListSize && k.elements[j] != 0; ++j)
            other = other || (k.kinds[j] == kind && k.elements[j] != k.element);
          if (other) {
            k.reason = 71;
            *r.done = 1;
            return reasons(r, false);
          }
        }
      if (r.n == 2) {
        Corner& third = r.c[r.order[2] - 1];
        third.set_list({});
        // A two-corner band still runs three nested loops. The -999 gives the innermost one
        // exactly one turn, where a 0 would end it before any combination was tried.
        third.elements[0] = kAbsent, third.kinds[0] = 0;
      }
      int32_t face = 0, edges[3] = {}, triples[9] = {}, position = 0;
      Corner& c1 = r.c[r.order[0] - 1];
      Corner& c2 = r.c[r.order[1] - 1];
      Corner& c3 = r.c[r.order[2] - 1];
      for (int j1 = 0; j1 < kListSize && c1.elements[j1] != 0 && face == 0; ++j1)
        for (int j2 = 0; j2 < kListSize && c2.elements[j2] != 0 && face == 0; ++j2)
          for (int j3 = 0; j3 < kListSize && c3.elements[j3] != 0 && face == 0; ++j3) {
            // The choice is written into the corners themselves, and the loops stop as soon as
            // face is not 0. After a success, including -1, the corners therefore still hold the
            // winning combination.
            c1.element = c1.elements[j1], c1.kind = c1.kinds[j1];
            c2.element = c2.elements[j2], c2.kind = c2.kinds[j2];
            c3.element = c3.elements[j3], c3.kind = c3.kinds[j3];
            for (int32_t b = 0; b < r.n; ++b) edges[b] = r.c[b].edge;
            if (try_combination(r, &face, edges, triples, &position) != 0) return 1;
          }
      if (face == 0) {
        // 7. Nothing found.
        if (r.post_corner != 0) {
          // Marking that face_corner put off is done now that no face could be built. If at least
          // one edge is marked the call ends with reason 58 instead of a failed search.
          bool marked = false;
          for (int32_t e : r.post_edges)
            if (in_table(blk::kEdge, e) && state_of(e) != kFilletEdge) {
              set_mark(e, static_cast<int16_t>(100 + r.post_corner));
              marked = true;
            }
          if (marked) {
            r.open_band();
            r.c[r.post_corner - 1].reason = 58;
            return reasons(r, false);
          }
        }
        if (r.first_failure != 0) return r.st.set_step(5, r.first_failure);
        const int32_t one = 1;
        int32_t conflict[3] = {};
        if (ytkfco(&one, &one, conflict, r.status) != 0) return r.st.set_step(2);
        // The reported conflict is used only if its two faces are really among the candidates of
        // corners 1 and 2. Otherwise it has nothing to do with this search and the general report
        // follows.
        if (conflict[0] != 0 && has_kind(r.c[0], kFaceKind, conflict[1]) &&
            has_kind(r.c[1], kFaceKind, conflict[2])) {
          const int32_t faces[2] = {conflict[1], conflict[2]};
          journal_error(1, special_law(r.rolling) ? 28 : 3, 2, faces);
          return r.st.set_step(10, conflict[0]);
        }
        return search_failed(r, false);
      }
      // 8. Found.
      found_face = true;
      r.both_edges = 0;
      // Read by search_failed if the next pass runs into the end face, where a corner on an edge
      // gives its own error code.
      r.edge_chosen = r.c[0].kind == kEdgeKind || r.c[1].kind == kEdgeKind ? 1 : 0;
      if (position != 0) r.walk_first = position;
      if (r.mode == kCrossMode && face > 0) {
        put<int16_t>(blk::kFace, face, face_at::kMark, kCornerFaceMark);
        if (isfctae(&r.c[0].edge, &r.c[1].edge, r.status) != 0) return r.st.set_step(17, kStackFailed);
      }
      int32_t side = r.side;
      const bool special = face == -1;
      if (special) {
        // Taken from the starting edges before isfcbt recomputes the records, since cross_corner
        // needs the ends as they were in this pass.
        for (int32_t k = 0; k < 2; ++k) r.acc_m1[k] = end_vertex(r.c[k].start_edge, r.m1());
        // A negative edge is a signal that the records belong to the other side. Both signs are
        // removed and the side is turned for this one call; r.side stays as it was.
        if (r.c[0].edge < 0) {
          r.c[0].edge = -r.c[0].edge, r.c[1].edge = -r.c[1].edge;
          side = 3 - side;
        }
      }
      int32_t kinds[3] = {r.c[0].kind, r.c[1].kind, r.c[2].kind};
      int32_t elements[3] = {r.c[0].element, r.c[1].element, r.c[2].element};
      int32_t area[12] = {};
      for (int32_t b = 0; b < r.n; ++b) edges[b] = r.c[b].edge;
      // Rewrites r.w for the chosen combination. The next pass takes its elements, kinds and edges
      // from there, so this has to succeed before the loop goes round.
      if (isfcbt(&r.n, kinds, elements, edges, triples, area, &side, &r.s, &r.w[0][0], r.status) != 0)
        return r.st.set_step(7);
      if (!special) link_face(r, face);
      if (special) {
        for (int32_t k = 0; k < 2; ++k) {
          r.acc_element[k] = r.c[k].element, r.acc_start_element[k] = r.c[k].start_element;
          r.acc_start_edge[k] = r.c[k].start_edge, r.acc_edge[k] = r.c[k].edge;
        }
      }
      // The accepted pass after one without a face completes the cross corner and ends the call.
      if (r.later != 0 && found_face) {
        if (cross_corner(r, false) != 0) return 1;
        return reasons(r, true);
      }
      if (special) r.later = 1;
      continue;
    }
    // 14. The cross corner of a closing reason.
    if (cross_corner(r, true) != 0) return 1;
    return reasons(r, true);
  }
  // The limit on passes was used up without an ending, which is reported as no corner.
  return r.st.set_step(18, kNoCorner);
}

}  // namespace

// Entry point: resolves the corner at one end of a band. closed, pair, done and status are written
// for the caller. The result is 1 only when the status is non-zero and a step was recorded.
int32_t isfcru(const int32_t* n, const int32_t*, const int32_t* end_face, const int32_t* orientation, int32_t* closed,
               const int32_t* law, const int32_t* mode, const int32_t* retry, int32_t* records,
               const int32_t* limit_index, const int32_t* list1, const int32_t* list2, int32_t* pair,
               const int32_t*, int32_t* done, int32_t* status) {
  *status = 0;
  *done = 0;
  Resolution r;
  r.st.status = status;
  r.n = *n, r.s = *orientation, r.mode = *mode, r.side = *mode == kCrossMode ? 2 : *mode, r.retry = *retry;
  r.limit_index = *limit_index, r.end_face = *end_face, r.closed = closed, r.pair = pair, r.done = done;
  r.status = status, r.law = law, r.list1 = list1, r.list2 = list2, r.table = records;
  // The corner arrays have room for three, so n is checked before set_up copies any record.
  if (r.n < 2 || r.n > 3 || (r.mode != 1 && r.mode != 2 && r.mode != kCrossMode)) {
    r.st.set_step(27, kBadArgument);
  } else if (set_up(r) == 0) {
    resolve(r);
  }
  if (*status != 0) {
    int32_t code = 0, value = 0, count = 0, list[16] = {};
    double reals[3] = {};
    char text[36] = {};
    int32_t st = 0;
    // Reads back the error word. If it is empty or holds 13, a general code is written with the
    // corner points, so that a failed call does not end without a report. A more exact code
    // written earlier is kept.
    isterr(&code, text, &value, reals, &count, list, &st, 35);
    if (code == 0 || code == 13) {
      code = special_law(r.rolling) ? 28 : 18;
      write_error(r, code, 0, nullptr);
    }
    // Step and status are packed into one number: step 6 with status 499 is traced as 49906.
    trace(r.st.step + 100 * *status, "ISFCRU  ");
  }
  return *status != 0 && r.st.step != 0 ? 1 : 0;
}
