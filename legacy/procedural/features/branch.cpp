// The entry of the face-face branch of the fillet computation: which kind
// of band a cycle looks for (an edge chain, explicit face pairs, a
// tritangent triple, or a chain with a law that needs a third member),
// and the band search or tritangent walk that finds it.
#include <algorithm>

#include "features_internal.h"
#include "fillet_common.h"
#include "kovfeatures.h"
#include "kovtopology.h"

using namespace kov::feat;

namespace {

constexpr int32_t kMalformed = 14, kNoBand = 500;
constexpr int32_t kEdgeState = 70;        // edge byte 70: the operation's state word
constexpr int16_t kLeftOpen = 8;          // state of an edge a face-face fillet left open
constexpr int16_t kSharpState = 6;
constexpr int32_t kTritangentLimit = -999;
constexpr int32_t kWorkWords = 126;       // 84-byte records: three members, two sides

// The branch's static state, set again on every entry.
struct BranchState {
  // Both values are tried for each face pair, 1 before -1.
  int32_t convexities[2] = {1, -1};
  int32_t limits[2] = {0, 0};
  int32_t members[3] = {0, 0, 0};
  int32_t work[kWorkWords] = {};
  int32_t found = 0;
  int32_t band = 0;
};
// All calls share this one object, so a call made while another is running would overwrite its
// members and work records.
BranchState g_branch;

}  // namespace

// Picks the kind of band from the inputs, runs the matching search and passes its band and limits
// back. Finding no band is a failure here, with status 500, although isfcin reports a pair without
// a fillet as a success.
int32_t isfc00(const int32_t* pass, int32_t* prev_kinds, int32_t* prev_members, int32_t* prev_chosen,
               const int32_t* n1, const int32_t* set1, const int32_t* n2, const int32_t* set2, const int32_t* n3,
               const int32_t* set3, const int32_t* chain_count, const int32_t* side1, const int32_t* side2,
               int32_t* start_limit, int32_t* end_limit, const int32_t* closed, int32_t* convexity,
               int32_t* law, int32_t* kind, int32_t* band, int32_t* seed, int32_t* status) {
  *kind = 0;
  *status = 0;
  int32_t step = 0;
  BranchState& s = g_branch;
  s = BranchState{};
  auto body = [&]() -> int32_t {
    // Two face sets take precedence over a chain. One set alone is malformed, as is having neither
    // two sets nor a chain.
    if (*n1 >= 1 && *n2 >= 1) {
      *kind = *n3 >= 1 ? 3 : 2;
    } else if (*chain_count < 1) {
      *status = kMalformed;
      return step = 3;
    } else if (*n1 >= 1 || *n2 >= 1) {
      *status = kMalformed;
      return step = 1;
    } else {
      int32_t type = 0;
      if (isgtou(law, &type, status) != 0) return step = 2;
      *kind = special_law(type) || type == 4 ? 4 : 1;
    }
    const int32_t member_count = *kind == 3 || *kind == 4 ? 3 : 2;
    *convexity = *kind == 1 || *kind == 4 ? get<int16_t>(blk::kEdge, side1[0], edge_at::kConvexity) : 2;
    // A closed chain has no ends to limit, so the caller's limits are overwritten before they are
    // copied.
    if (*closed == 1) *start_limit = *end_limit = -1;
    s.limits[0] = *start_limit, s.limits[1] = *end_limit;
    const int32_t two = 2, one = 1, zero = 0;
    if (ytkfco(&two, &one, &zero, status) != 0) return step = 4;
    *seed = 0;
    // For a chain or a triple, pass 1 means repeating the previous cycle's members, which the
    // searches know as -1.
    const int32_t search = *pass == 1 ? -1 : 0;
    if (*kind == 2) {
      s.found = 0, s.band = 0;
      // Search pass 1 builds a band, and after the first success pass 2 just tests the remaining
      // pairs. Sets of 2 and 3 faces give 2 * 3 * 2 = 12 calls.
      int32_t search_pass = 1;
      for (int32_t i = 0; i < *n1; ++i)
        for (int32_t j = 0; j < *n2; ++j)
          for (int32_t c : s.convexities) {
            int32_t found = 0, band_word = 0;
            if (isfcin(&search_pass, prev_kinds, prev_members, prev_chosen, &two, &set1[i], &set2[j], chain_count,
                       side1, side2, &c, closed, s.limits, law, s.members, s.work, &found,
                       &band_word, seed, status) != 0)
              return step = 5;
            if (found <= 0) continue;
            if (s.found == 0) {
              s.found = found, s.band = band_word, *convexity = c, search_pass = 2;
            } else if (c != *convexity) {
              // A later fillet of the other convexity is traced and changes nothing: the first one
              // found fixes band and convexity.
              trace(-511, "IVIFILS<>;");
            }
          }
      // Edges in state 8 are settled after all the pairs: 0 if their convexity matches the chosen
      // one, otherwise 6. If no fillet was found, convexity still holds its initial 2.
      for (int32_t e = 1; e <= count_of(blk::kEdge); ++e)
        if (get<int16_t>(blk::kEdge, e, kEdgeState) == kLeftOpen)
          put<int16_t>(blk::kEdge, e, kEdgeState,
                       get<int16_t>(blk::kEdge, e, edge_at::kConvexity) == *convexity ? 0 : kSharpState);
    } else if (*kind == 3) {
      if (isfcit(&search, prev_kinds, prev_members, prev_chosen, &member_count, set1, n1, set2, n2, set3, n3,
                 convexity, law, s.members, s.work, &s.found, &s.band, status) != 0)
        return step = 6;
      s.limits[0] = s.limits[1] = kTritangentLimit;
    } else {
      // Passing zero for both faces turns off the pair mode of isfcin, so this local seed stays 0
      // and the caller's seed is untouched.
      int32_t no_seed = 0;
      if (isfcin(&search, prev_kinds, prev_members, prev_chosen, &member_count, &zero, &zero, chain_count, side1,
                 side2, convexity, closed, s.limits, law, s.members, s.work, &s.found,
                 &s.band, &no_seed, status) != 0)
        return step = 7;
    }
    *band = s.band;
    if (s.found == 0) {
      *status = kNoBand;
      return step = 8;
    }
    *start_limit = s.limits[0], *end_limit = s.limits[1];
    return 0;
  };
  *band = 0;
  if (body() == 0) return 0;
  trace(step + 100 * *status, "ISFC00;");
  return 1;
}
