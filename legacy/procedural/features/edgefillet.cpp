// The fillet between an edge and a face (or two edges): the candidates of
// the host's computation, their boundary positions on the members' faces,
// and the fillet face made in the topology tables.
#include <algorithm>
#include <cstring>
#include <vector>

#include "features_internal.h"
#include "fillet_common.h"
#include "kov/fail.h"
#include "kovcdbentity.h"
#include "kovfeatures.h"
#include "kovtopology.h"

using namespace kov::feat;

namespace {

// The kinds of a member as the caller passes them in kinds; run refuses a kind that is neither of
// the two.
constexpr int32_t kEdgeMember = 2, kFaceMember = 3;
constexpr int32_t kInconsistent = 161, kUnusable = 57, kBadOutside = 186;
constexpr int32_t kMax = kov::topo::kMaxCandidates;
constexpr int32_t kWords = kov::topo::kEdgeFaceWords;

// Holds the arguments of one isfcef call and what run derives from them. isfcef fills it with a
// positional brace list, so the order of the fields must match that list; many neighbours share a
// type, and a swapped pair would still compile.
struct EdgeFace : Steps {
  const int32_t* kinds;
  const int32_t* members;
  int32_t convexity, mode;
  const int32_t* limits;
  int32_t* context;
  int32_t* cap;
  int32_t* law;
  int32_t* found;
  int32_t* contact;
  int32_t* ends;
  int32_t* triples;
  int32_t faces[2] = {};        // member faces (an edge member: its partner's face)
  int32_t own_faces[2] = {};    // for the journal's error word (an edge member: its own face)

  int32_t run();
};

// This lookup and the two after it answer 0 for a record number outside its table. A missing face
// thus gives orientation 0, and the side word computed from it becomes 0 as well.
int32_t face_of_edge(int32_t e) { return in_table(blk::kEdge, e) ? get(blk::kEdge, e, edge_at::kFace) : 0; }
int32_t partner_of(int32_t e) { return in_table(blk::kEdge, e) ? get(blk::kEdge, e, edge_at::kPartner) : 0; }
int32_t orientation_of(int32_t f) { return in_table(blk::kFace, f) ? get<int16_t>(blk::kFace, f, face_at::kOrientation) : 0; }
// The word an end (1 start, 2 end) of an edge record stands for: the point
// of its vertex record, or -end when the relaxation marked that end (1).
int32_t end_word(int32_t e, int32_t end, int32_t mark) {
  if (mark == 1) return -end;
  // The edge record is read without a table check here; run has already refused an edge outside
  // the table before it calls this.
  const int32_t v = get(blk::kEdge, e, end == 1 ? edge_at::kStart : edge_at::kEnd);
  return in_table(blk::kVertex, v) ? get(blk::kVertex, v, vertex_at::kPoint) : 0;
}

// Collects supports, side words and domains of both members, has isgwbef compute the candidates,
// registers them as support records, and takes the first usable candidate that has an acceptable
// boundary position. The others are erased before the face is made. A result of 0 with found still
// 0 means that no fillet was possible, which is not an error.
int32_t EdgeFace::run() {
  int32_t imposed[2] = {context[2], context[3]};
  // A nonzero mode chooses by distance to imposed vertices, so at least one of context words 2 and
  // 3 must be set.
  if (mode != 0 && imposed[0] == 0 && imposed[1] == 0) return set_step(1, kInconsistent);
  const int32_t imposed_side = mode == 0 || mode == 2 ? 1 : 2;
  // Per member: two supports, four side words, a domain record, the ends.
  int32_t supports[2][2] = {}, sides[2][4] = {}, partners[2] = {};
  double domains[2][kov::topo::kDomainReals] = {};
  // An edge member fills both supports and all four side words, two for itself and two for its
  // partner. A face member fills only the first support and the first side word, plus the domain;
  // its other words stay 0.
  for (int k = 0; k < 2; ++k) {
    const int32_t mnum = k + 1;
    if (kinds[k] == kEdgeMember) {
      const int32_t e = members[k], p = partner_of(e);
      if (!in_table(blk::kEdge, e) || !in_table(blk::kEdge, p)) return set_step(6, kInconsistent);
      partners[k] = p;
      const int32_t recs[2] = {e, p};
      for (int r = 0; r < 2; ++r) {
        supports[k][r] = get(blk::kEdge, recs[r], edge_at::kCurve);
        // The side is the negated product of orientation and convexity: orientation 1 with
        // convexity -1 gives 1, and with convexity 1 gives -1.
        sides[k][2 * r] = -(orientation_of(face_of_edge(recs[r])) * convexity);
        sides[k][2 * r + 1] = get<int16_t>(blk::kEdge, recs[r], edge_at::kSense) * convexity;
        int32_t marks[2] = {};
        if (isfrlxt(&recs[r], marks, status) != 0) return set_step(2);
        // Only the marks of the edge itself count here. The partner's marks are computed too, and
        // a failure there still ends the run, but their values are not used.
        if (r == 0 && (marks[0] == 1 || marks[1] == 1)) {
          // A marked end of the edge imposes itself on the choice.
          imposed[0] = mnum, imposed[1] = 0;
          const int32_t c51 = 51, c53 = 53, pair[2] = {mnum, 0}, four[4] = {mnum, 0, marks[0], marks[1]};
          // The curve is limited at each end by the point of that end's
          // vertex, or, at an end the relaxation marked, by minus the end's
          // number (1 at the start, 2 at the end).
          const int32_t limits_at[2] = {end_word(e, 1, marks[0]), end_word(e, 2, marks[1])};
          double parameters[2] = {};
          if (isglcz(supports[k], &limits_at[0], &limits_at[1], cap, parameters, status) != 0) return set_step(3);
          if (isfcfh(cap, &c51, pair, status) != 0) return set_step(4);
          imposed[0] = marks[0], imposed[1] = marks[1];
          if (isfcfh(cap, &c53, four, status) != 0) return set_step(21);
        }
      }
      // The fillet's boundary for an edge member is looked for on the face across the edge, so the
      // loop test and the state mark below use the partner's face.
      faces[k] = face_of_edge(p);
      own_faces[k] = face_of_edge(e);
    } else if (kinds[k] == kFaceMember) {
      int32_t type = 0;
      if (!support_surface(members[k], &supports[k][0], &type)) return set_step(5, 14);
      const int32_t option = 1;
      if (istvuv(&members[k], &option, domains[k], status) != 0) return set_step(5);
      sides[k][0] = -(orientation_of(members[k]) * convexity);
      faces[k] = own_faces[k] = members[k];
    } else {
      return set_step(6, kInconsistent);
    }
  }
  // The law value (words 3 and 4 of the law record) and the candidates.
  double value = 0.0;
  // The real sits in two consecutive 32-bit words; copying its bytes avoids reading a double
  // through an int32_t pointer.
  std::memcpy(&value, law + 2, sizeof value);
  double out[2] = {};
  const int32_t five = 5, ten = 10;
  codsph(&value, &out[0], &out[1], &five, &domains[0][0]);
  int32_t n = 0, surfaces[kMax] = {}, flags[kMax] = {}, words[kWords * kMax] = {};
  isgwbef(kinds, &supports[0][0], &sides[0][0], &domains[0][0], cap, &ten, &n, surfaces, flags, words, status);
  // The count is tested before the status, because the status branches below already use n to
  // index the fixed arrays.
  if (n < 0 || n > kMax) return set_step(9, kBadOutside);
  // Erases the surface element of one candidate. The calls report into a local st, so that *status
  // is not overwritten while the candidates are being erased.
  auto erase = [&](int32_t i, int32_t s1, int32_t s2) {
    int32_t element = 0, st = 0;
    if (giucnz(&surfaces[i], &element, &st) != 0) return set_step(s1, 14);
    if (mbueff(&element, &st) != 0) return set_step(s2, st);
    return 0;
  };
  // These two statuses mean no fillet rather than a failure: the candidates are erased, the status
  // is cleared and found stays 0.
  if (*status == 142 || *status == 266) {
    for (int32_t i = 0; i < n; ++i)
      if (erase(i, 7, 8) != 0) return 1;
    *status = 0;
    return 0;
  }
  if (*status != 0) return set_step(9);
  // This exit must come before the test below, since all_of is true for an empty range and zero
  // candidates would then be reported as unusable.
  if (n == 0) return 0;
  if (std::all_of(flags, flags + n, [](int32_t f) { return f != 0; })) {
    for (int32_t i = 0; i < n; ++i)
      if (erase(i, 22, 23) != 0) return 1;
    return set_step(24, kUnusable);
  }
  const int32_t one = 1, kind = blk::kSupport;
  if (istall(&one, &kind, &n, status) != 0) return set_step(10);
  // The new records follow the current ones: with base 5 and n 3 they are 6, 7 and 8, and the
  // descriptor word set after the loop becomes 8.
  const int32_t base = count_of(blk::kSupport);
  int32_t support[kMax] = {};
  for (int32_t i = 0; i < n; ++i) {
    support[i] = base + i + 1;
    // Record kinds count from 1 while the size table is indexed from 0, hence kind - 1.
    std::memset(record(blk::kSupport, support[i]), 0, static_cast<std::size_t>(blk::kRecordBytes[kind - 1]));
    put(blk::kSupport, support[i], support_at::kId, surfaces[i]);
  }
  set_descriptor_word(blk::kSupport, 3, base + n);
  const bool imposing = imposed[0] != 0 || imposed[1] != 0;
  int32_t chosen = -1;
  for (int32_t i = 0; i < n && chosen < 0; ++i) {
    if (flags[i] != 0) continue;
    // A candidate's words are three for member 1, three for member 2, then one boundary word per
    // member at 6 and 7.
    const int32_t* w = &words[kWords * i];
    int32_t member_words[2] = {};
    for (int k = 0; k < 2; ++k) {
      const int32_t word = w[6 + k];
      // A face member takes its boundary word as it is. For an edge member isfwbr derives it,
      // unless the word is 0 or the first two of its three words are equal; then it is 0.
      if (kinds[k] == kFaceMember || word == 0 || w[3 * k] == w[3 * k + 1]) {
        member_words[k] = kinds[k] == kFaceMember ? word : 0;
        continue;
      }
      if (isfwbr(&members[k], &partners[k], &w[3 * k], &member_words[k], status) != 0) return set_step(11);
    }
    OwnTable b1(wt::kIntegers), b2(wt::kIntegers), unused(wt::kIntegers);
    const int32_t two = 2;
    if (istarn(&two, &support[i], member_words, partners, faces, imposed, data, b1.d, b2.d, unused.d, status) != 0)
      return set_step(12);
    // One index j reads both tables below, so their counts must agree.
    if (b1.count() != b2.count()) return set_step(13, kInconsistent);
    for (int k = 0; k < 2; ++k)
      if (kinds[k] == kEdgeMember) triples[3 * k] = w[3 * k], triples[3 * k + 1] = w[3 * k + 1];
    int32_t best_pos = -1;
    double best = 0.0;
    bool have_best = false;
    for (int32_t j = 1; j <= b1.count(); ++j) {
      const int32_t edges[2] = {int_at(data, b1.d, j), int_at(data, b2.d, j)};
      bool ok = true;
      // An edge of 0 is an open side and does not reject the position; a real edge must lie in a
      // loop of its member's face.
      for (int k = 0; k < 2; ++k) ok = ok && (edges[k] == 0 || edge_in_face_loop(edges[k], faces[k]));
      if (!ok) continue;
      if (!imposing) {
        best_pos = j;
        break;
      }
      bool qualifies = true;
      double sum = 0.0;
      for (int k = 0; k < 2; ++k) {
        // A side without an imposed vertex or without an edge adds nothing to the sum and cannot
        // disqualify the position.
        if (imposed[k] == 0 || edges[k] == 0) continue;
        int32_t count = 0, end = measured_end(edges[k], convexity, imposed_side);
        double distance = 0.0;
        if (istdso(&imposed[k], &end, &count, &distance, status) != 0) return set_step(14);
        qualifies = qualifies && count < 2;
        sum += distance;
      }
      if (!qualifies) continue;
      // The comparison is strict, so the earlier position wins a tie: sums 0.4, 0.3, 0.3 choose
      // the second.
      if (!have_best) best = sum, have_best = true, best_pos = j;
      else if (sum < best) best = sum, best_pos = j;
    }
    if (best_pos > 0) {
      chosen = i;
      contact[0] = int_at(data, b1.d, best_pos), contact[1] = int_at(data, b2.d, best_pos);
      for (int k = 0; k < 2; ++k) {
        // Both sides receive the same pair for a member. Side s starts at word 4 * s, so member 2
        // on the second side fills words 6 and 7, the last of the eight.
        for (int s = 0; s < 2; ++s) ends[4 * s + 2 * k] = w[3 * k], ends[4 * s + 2 * k + 1] = w[3 * k + 1];
        triples[3 * k + 2] = w[3 * k + 2];
      }
    } else {
      // No position of this candidate fits, so its boundary edges are handed to istdca before the
      // next candidate is tried.
      for (int32_t j = 1; j <= b1.count(); ++j) {
        int32_t e1 = int_at(data, b1.d, j), e2 = int_at(data, b2.d, j);
        if (e1 != 0 && istdca(&e1, status) != 0) return set_step(15);
        if (e2 != 0 && istdca(&e2, status) != 0) return set_step(16);
      }
    }
  }
  // Erases the surfaces that were not chosen and sets the id of their support records to 0. The
  // records themselves keep their places, so the number of the chosen one stays valid.
  for (int32_t i = 0; i < n; ++i) {
    if (i == chosen) continue;
    if (surfaces[i] != 0 && get(blk::kSupport, support[i], support_at::kId) != 0) {
      if (erase(i, 17, 18) != 0) return 1;
      put(blk::kSupport, support[i], support_at::kId, 0);
    }
  }
  if (chosen < 0) return 0;
  const int32_t two = 2;
  if (isfcft(&two, kinds, contact, &support[chosen], law, &convexity, context, limits, &mode, found, status) != 0)
    return set_step(19);
  for (int k = 0; k < 2; ++k) put<int16_t>(blk::kFace, faces[k], face_at::kState, kFilletFaceState);
  const int32_t ask = 1;
  int32_t follow = 0;
  if (istozj(&ask, &follow, status) != 0) return set_step(20);
  if (follow != 0) {
    const int32_t code = 26, fourteen = 14, zero = 0, six = 6, fkinds[2] = {6, 6};
    if (istece(&one, &code, &fourteen, &zero, &zero, &six, found, &two, fkinds, faces, status) != 0)
      return set_step(20);
  }
  return 0;
}

}  // namespace

// Returns 0 when run recorded no step, whether or not a face was found, and 1 otherwise. The trace
// value packs step and status: step 5 with status 14 gives 1405.
int32_t isfcef(const int32_t* kinds, const int32_t* members, const int32_t* convexity, const int32_t* mode,
               const int32_t* limits, int32_t* context, int32_t* cap, int32_t* law, int32_t* found, int32_t* contact,
               int32_t* ends, int32_t* triples, int32_t* status) {
  *status = 0;
  *found = 0;
  std::fill(ends, ends + 8, 0);
  EdgeFace f{{status}, kinds, members, *convexity, *mode, limits, context, cap, law, found, contact, ends, triples};
  f.run();
  // The journal gets the members' own faces as far as run had reached; a member not yet processed
  // is still 0 there.
  if (*status != 0) journal_error(1, *status == kUnusable ? 3 : 5, 2, f.own_faces);
  if (f.step == 0) return 0;
  trace(f.step + 100 * *status, "ISFCEF;");
  return 1;
}
