// The tri-tangent kind of the face-face branch: every triple of faces of
// the two side sets and the middle set through the tri-tangent fillet,
// with +1 and then -1 when the convexity is not decided; the band found
// becomes a new volume and shell, its boundaries built on both sides and
// its boundary edges coded with the member they lie on.
#include <algorithm>
#include <cstring>

#include "features_internal.h"
#include "fillet_common.h"
#include "kov/fail.h"
#include "kovfeatures.h"
#include "kovtopology.h"

using namespace kov::feat;

namespace {

constexpr int32_t kNoBand = 500;
constexpr int32_t kUndecided = 2;
constexpr int32_t kWorkWords = 21;   // one 84-byte work record a member and side
constexpr int32_t kBoundaryCode = 62;  // edge byte 62: 200 + the member a boundary edge lies on
constexpr int32_t kChosenWord = 36;    // edge byte 36: the chosen word on side 1

}  // namespace

int32_t isfcit(const int32_t* pass, int32_t* prev_kinds, int32_t* prev_members, int32_t* prev_chosen,
               const int32_t* member_count, const int32_t* set1, const int32_t* n1, const int32_t* set2,
               const int32_t* n2, const int32_t* set3, const int32_t* n3, int32_t* convexity, int32_t* law,
               int32_t* members, int32_t* work, int32_t* found, int32_t* band, int32_t* status) {
  *status = 0;
  *found = 0;
  *band = 0;
  int32_t kinds[3] = {3, 3, 3}, context[8] = {}, cap[2] = {}, contact[3] = {}, step = 0;
  bool minus_left = false;
  if (*convexity == kUndecided) *convexity = 1, minus_left = true;
  const int32_t counts[3] = {*n1, *n2, *n3};
  const int32_t* sets[3] = {set1, set2, set3};
  auto fail_at = [&](int32_t s) {
    step = s;
    return 1;
  };
  auto body = [&]() -> int32_t {
    if (counts[0] < 1 || counts[1] < 1 || counts[2] < 1) {
      *status = kNoBand;
      return fail_at(1);
    }
    int32_t i[3] = {1, 1, 1};
    const int32_t zero_mode = 0;
    for (bool walking = true; walking && *found == 0;) {
      for (int k = 0; k < 3; ++k) members[k] = sets[k][i[k] - 1];
      context[0] = 0;
      context[1] = rolling_word(0);
      int32_t st = 0;
      context[2] = context[3] = context[4] = 0;
      cap[0] = cap[1] = 0;
      bool compute = true;
      if (*pass == -1) {
        for (int k = 0; k < 3; ++k) compute = compute && prev_kinds[k] == kinds[k] && prev_members[k] == members[k];
        if (compute) context[2] = prev_chosen[0], context[3] = prev_chosen[1], context[4] = prev_chosen[2];
      }
      if (compute) {
        st = 0;
        isfctg(members, convexity, &zero_mode, context, cap, law, found, contact, &st);
        if (st != 0) *found = 0;
      }
      if (*found != 0) break;
      // The odometer, the third index fastest.
      int k = 2;
      while (k >= 0 && ++i[k] > counts[k]) i[k] = 1, --k;
      if (k < 0) {
        if (minus_left) {
          *convexity = -1, minus_left = false;
        } else {
          walking = false;
        }
      }
    }
    if (*found == 0) {
      *status = kNoBand;
      const int32_t one = 1, nineteen = 19, zero = 0, none[2] = {0, 0};
      const double reals[3] = {0.0, 0.0, 0.0};
      int32_t word = 0;
      isterw(&one, &nineteen, &zero, reals, &zero, none, &word);
      return fail_at(1);
    }
    int32_t triples[9] = {0, 0, 1, 0, 0, 1, 0, 0, 1};
    // The band: a new volume and shell whose first face is the fillet face.
    if (!new_band(*found, band, status)) return fail_at(2);
    const int32_t nm = 3;
    for (int32_t side = 2; side >= 1; --side) {
      int32_t ends[12] = {};
      int32_t* records = work + (side - 1) * nm * kWorkWords;
      if (isfcbt(&nm, kinds, members, contact, triples, ends, &side, convexity, records, status) != 0)
        return fail_at(3);
      for (int32_t k = 0; k < nm; ++k)
        for (int32_t sub = 1; sub <= 2; ++sub) {
          const int32_t* r = records + k * kWorkWords + 7 * sub;
          const int32_t e = r[0];
          if (!in_table(blk::kEdge, e)) continue;
          const int16_t code = static_cast<int16_t>(201 + k);
          const int32_t p = get(blk::kEdge, e, edge_at::kPartner);
          put<int16_t>(blk::kEdge, e, kBoundaryCode, code);
          put(blk::kEdge, e, kChosenWord, side == 1 ? r[1] : 0);
          if (in_table(blk::kEdge, p)) {
            put<int16_t>(blk::kEdge, p, kBoundaryCode, code);
            put(blk::kEdge, p, kChosenWord, 0);
          }
        }
    }
    if (*pass == 0) {
      for (int32_t k = 0; k < 3; ++k) {
        prev_kinds[k] = kinds[k], prev_members[k] = members[k], prev_chosen[k] = 0;
        const int32_t* sub2 = work + k * kWorkWords + 7;
        if (sub2[0] != 0) prev_chosen[k] = sub2[1];
      }
    }
    (void)member_count;
    return 0;
  };
  body();
  if (step == 0) return 0;
  trace(step + 100 * *status, "ISFCIT  ");
  return 1;
}
