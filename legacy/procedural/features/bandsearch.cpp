// The fillet band of one request of the face-face branch: along an edge
// chain (position by position, between the two faces of each edge) or
// between one explicit pair of faces; when no position gives a fillet the
// search widens to the rings of faces around the chain. A band found
// becomes a new volume with one shell in the topology tables, with its
// boundaries built on both sides.
#include <algorithm>
#include <cstdio>
#include <cstring>

#include "features_internal.h"
#include "fillet_common.h"
#include "kov/fail.h"
#include "kovfeatures.h"
#include "kovtopology.h"

using namespace kov::feat;

namespace {

constexpr int32_t kNoBand = 500;
constexpr int32_t kFreeEnd = -999;
constexpr int32_t kWorkWords = 21;  // one 84-byte work record a member and side


// Table indices start at 1, so the loop includes the count itself. Both widened searches start
// from zeroed marks.
void clear_marks() {
  for (int32_t f = 1; f <= count_of(blk::kFace); ++f) put<int16_t>(blk::kFace, f, face_at::kMark, 0);
}

}  // namespace

// Tries the chain positions in order and stops at the first fillet, then widens the search if none
// was found and no explicit pair was given. Pass -1 repeats the previous members, passes 0 and 1
// record them for such a repeat, and pass 2 looks for a fillet without building a band. A pair
// without a fillet is a success with found at 0.
int32_t isfcin(const int32_t* pass, int32_t* prev_kinds, int32_t* prev_members, int32_t* prev_chosen,
               const int32_t* member_count, const int32_t* face1, const int32_t* face2, const int32_t* chain_count,
               const int32_t* side1, const int32_t* side2, const int32_t* convexity, const int32_t* closed,
               const int32_t* limits, int32_t* law, int32_t* members, int32_t* work, int32_t* found, int32_t* band,
               int32_t* seed, int32_t* status) {
  *status = 0;
  *found = 0;
  *band = 0;
  const int32_t type = law[0];
  const int32_t error_code = special_law(type) ? 32 : 19;
  // These law types get three tries, with words 2, 1 and 0. Other types, and any repeat with pass
  // -1, get one try with word -1.
  const bool all_tries = *pass != -1 && (type == 32 || type == 31 || type == 4 || type == 33);
  const int32_t try_words[3] = {2, 1, 0};
  const int32_t ntries = all_tries ? 3 : 1;
  const int32_t nm = *member_count == 3 ? 3 : 2, three = nm == 3 ? 1 : 0, zero_mode = 0;
  int32_t context[8] = {}, cap[2] = {}, ends[12] = {}, contact[3] = {}, kinds[3] = {3, 3, 0}, triples[6] = {};
  int32_t end_limits[2] = {kFreeEnd, kFreeEnd};
  context[6] = *chain_count == 1 ? 1 : 0;
  const bool pair = *face1 >= 1 && *face2 >= 1;
  int32_t step = 0;
  auto fail_at = [&](int32_t s) {
    step = s;
    return 1;
  };
  auto body = [&]() -> int32_t {
    // The seed is made once and kept by the caller, so later calls for other pairs reuse it while
    // it is non-zero.
    if (pair && *seed == 0 && !new_band(0, seed, status)) return fail_at(10);
    bool direct = false;
    // A pair with an empty chain still gets one position, and its edge is then 0.
    const int32_t positions = std::max(*chain_count, pair ? 1 : 0);
    for (int32_t k = 1; k <= positions && *found == 0; ++k) {
      end_limits[0] = end_limits[1] = kFreeEnd;
      const int32_t edge = *chain_count >= k ? side1[k - 1] : 0;
      if (pair) {
        members[0] = *face1, members[1] = *face2;
      } else {
        const int32_t e2 = side2[k - 1];
        members[0] = in_table(blk::kEdge, edge) ? get(blk::kEdge, edge, edge_at::kFace) : 0;
        members[1] = in_table(blk::kEdge, e2) ? get(blk::kEdge, e2, edge_at::kFace) : 0;
      }
      kinds[0] = kinds[1] = 3;
      // The third member is the position in the chain, not a face, and kind 5 marks it as such.
      if (nm == 3) members[2] = k, kinds[2] = 5;
      cap[0] = cap[1] = 0;
      const int32_t one = 1, twenty = 20;
      if (*closed != 1 && in_table(blk::kEdge, edge)) {
        // The sense of the edge decides which of its ends is the chain's end: a reversed first
        // edge gives end 2, a reversed last edge gives end 1. A chain of one edge passes through
        // both blocks below.
        const bool forward = get<int16_t>(blk::kEdge, edge, edge_at::kSense) > 0;
        if (k == 1 && limits[0] == 0) {
          const int32_t at[2] = {forward ? 1 : 2, edge};
          if (isfcfh(cap, &one, at, status) != 0) return fail_at(1);
          end_limits[0] = 0;
        }
        if (k == *chain_count && limits[1] == 0) {
          const int32_t at[2] = {forward ? 2 : 1, edge};
          if (isfcfh(cap, &one, at, status) != 0) return fail_at(2);
          end_limits[1] = 0;
        }
      }
      int32_t surface_mode = 0;
      if (!pair) {
        const int32_t at[2] = {k, 0};
        if (isfcfh(cap, &twenty, at, status) != 0) return fail_at(3);
        context[0] = edge;
        context[1] = type == 4 && nm == 3 ? edge : rolling_word(edge);
      } else {
        context[0] = 0;
        context[1] = rolling_word(0);
        cap[0] = cap[1] = 0;
        // The mode is 1 until the caller has its first band and switches to pass 2, after which it
        // is 2.
        surface_mode = *pass == 1 ? 1 : 2;
      }
      context[2] = context[3] = 0;
      if (*pass == -1) {
        // A repeat skips each position whose kinds or members differ from the recorded ones, so it
        // cannot settle on another pair of faces.
        bool same = true;
        for (int32_t m = 0; m < nm; ++m) same = same && kinds[m] == prev_kinds[m] && members[m] == prev_members[m];
        if (!same) continue;
        context[2] = prev_chosen[0], context[3] = prev_chosen[1];
      }
      // The search at one position reports into its own status. A failure there counts as no
      // fillet, and the next position is still tried.
      int32_t st = 0;
      isfcff(side1, side2, chain_count, members, convexity, &zero_mode, end_limits, context, &three, cap, law, found,
             contact, ends, &surface_mode, seed, &st);
      if (st != 0) *found = 0;
      direct = *found != 0;
    }
    if (*found == 0 && pair) return 0;
    if (*found == 0) {
      // Words 0 to 3 may hold values from the last position tried. Word 6, set from the chain
      // length, is kept for the widened search.
      for (int w = 0; w < 4; ++w) context[w] = 0;
      cap[0] = cap[1] = 0;
      context[1] = rolling_word(0);
      end_limits[0] = end_limits[1] = kFreeEnd;
      std::printf(" SOFITOP BOUCHONNE DANS ISFCIN \n");
      std::fflush(stdout);
      if (*chain_count == 1) context[0] = side1[0];
      // A repeat may search among faces only if the recorded members were both of kind 3, with
      // kind 5 for a third one.
      const bool faces_allowed =
          *pass != -1 || (prev_kinds[0] == 3 && prev_kinds[1] == 3 && (nm == 2 || prev_kinds[2] == 5));
      if (faces_allowed) {
        clear_marks();
        const int32_t permission = 1;
        for (int32_t t = 0; t < ntries && *found == 0; ++t) {
          const int32_t word = all_tries ? try_words[t] : -1;
          int32_t early = 0;
          if (isfcij(pass, &permission, prev_kinds, prev_members, prev_chosen, &nm, chain_count, side1, side2, &word,
                     convexity, &zero_mode, end_limits, context, cap, law, kinds, members, found, contact, triples,
                     ends, &early, status) != 0)
            return fail_at(8);
          // The early flag ends the tries even when nothing has been found.
          if (early == 1) break;
        }
      }
      // This search handles two members only. A repeat enters it when one recorded kind is 3 and
      // the other is 2, in either order.
      const bool edges_allowed = nm == 2 && (*pass != -1 || (prev_kinds[0] == 3 && prev_kinds[1] == 2) ||
                                             (prev_kinds[0] == 2 && prev_kinds[1] == 3));
      if (*found == 0 && edges_allowed) {
        clear_marks();
        if (isfmij(chain_count, side1, side2, convexity, &zero_mode, end_limits, context, cap, law, pass, prev_kinds,
                   prev_members, prev_chosen, kinds, members, found, contact, triples, ends, status) != 0)
          return fail_at(9);
      }
      if (*found == 0) {
        *status = kNoBand;
        const int32_t one = 1, zero = 0, none[2] = {0, 0};
        const double reals[3] = {0.0, 0.0, 0.0};
        int32_t word = 0;
        isterw(&one, &error_code, &zero, reals, &zero, none, &word);
        return fail_at(5);
      }
    }
    // The direct search does not fill in kinds or triples, so they are set here for two faces
    // before isfcbt reads them.
    if (direct) {
      kinds[0] = kinds[1] = 3;
      triples[0] = triples[1] = 0, triples[2] = 1;
      triples[3] = triples[4] = 0, triples[5] = 1;
    }
    if (*pass != 2) {
      if (!new_band(*found, band, status)) return fail_at(6);
      // Side 2 is built first, and its records follow those of side 1: they start at word 42 for
      // two members and at word 63 for three.
      for (int32_t side = 2; side >= 1; --side)
        if (isfcbt(&nm, kinds, members, contact, triples, ends, &side, convexity, work + (side - 1) * nm * kWorkWords,
                   status) != 0)
          return fail_at(7);
    }
    if (*status == 0 && (*pass == 0 || *pass == 1)) {
      for (int32_t m = 0; m < 3; ++m) prev_kinds[m] = prev_members[m] = prev_chosen[m] = 0;
      // The records of side 1 come first in work, so member 1 starts at word 21 and its second
      // sub-record at word 28. This relies on isfcbt having run above, which holds for passes 0
      // and 1.
      for (int32_t m = 0; m < nm; ++m) {
        prev_kinds[m] = kinds[m], prev_members[m] = members[m];
        const int32_t* sub2 = work + m * kWorkWords + 7;  // side 1, member m, second sub-record
        if (sub2[0] != 0) prev_chosen[m] = sub2[1];
      }
    }
    return 0;
  };
  // The result of body is not used: step tells success from failure. A search that finds nothing
  // traces 5 + 100 * 500 = 50005.
  body();
  if (step == 0) return 0;
  trace(step + 100 * *status, "ISFCIN  ");
  return 1;
}
