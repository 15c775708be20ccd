// The fillet tangent to three faces: the candidate of the host's
// computation, its boundary positions on the three faces, and its fillet
// face made in the topology tables.
#include <algorithm>
#include <cstring>
#include <vector>

#include "features_internal.h"
#include "fillet_common.h"
#include "kov/fail.h"
#include "kovcdbentity.h"
#include "kovfeatures.h"
#include "kovgeometry.h"
#include "kovtopology.h"

using namespace kov::feat;

namespace {

constexpr int32_t kInconsistent = 161, kMalformed = 14;

// One attempt at the fillet: run() computes a candidate, registers it as a support record, picks
// one row of boundary positions and has the face made from it. A step left at zero means no
// failure, even when no fillet was found, so callers must look at found as well.
struct Tritangent : Steps {
  const int32_t* members;
  int32_t convexity, mode;
  // Words 2 to 4 hold the edge imposed on each member, 0 where none is.
  int32_t* context;
  int32_t* cap;
  int32_t* law;
  int32_t* found;
  // One edge per member, in member order; 0 marks an open position, one without an edge.
  int32_t* contact;

  int32_t run();
};

int32_t Tritangent::run() {
  int32_t imposed[3] = {context[2], context[3], context[4]};
  const bool imposing = imposed[0] != 0 || imposed[1] != 0 || imposed[2] != 0;
  // A non-zero mode ranks the rows by their distance to imposed edges, so it cannot work without
  // at least one.
  if (mode != 0 && !imposing) return set_step(1, kInconsistent);
  const int32_t imposed_side = mode == 0 || mode == 2 ? 1 : 2;
  // The members' supports, domains and side words, handed over in the
  // order 1, 3, 2.
  int32_t surfaces[3] = {}, types[3] = {}, sides[3] = {};
  double domains[3][kov::topo::kDomainReals] = {};
  const int32_t option = 1;
  for (int k = 0; k < 3; ++k) {
    if (!support_surface(members[k], &surfaces[k], &types[k])) return set_step(2, kMalformed);
    if (istvuv(&members[k], &option, domains[k], status) != 0) return set_step(2);
    sides[k] = -(get<int16_t>(blk::kFace, members[k], face_at::kOrientation) * convexity);
  }
  // Swapping the last two is its own inverse, so the same exchange on the results restores member
  // order.
  const int32_t order[3] = {0, 2, 1};
  int32_t s[3], d[3];
  double dom[3][kov::topo::kDomainReals];
  for (int k = 0; k < 3; ++k) {
    s[k] = surfaces[order[k]], d[k] = sides[order[k]];
    std::memcpy(dom[k], domains[order[k]], sizeof dom[k]);
  }
  int32_t n = 0, data6[6] = {}, candidate = 0, flag = 0;
  const int32_t one = 1;
  // The return value is not used; the outcome is read from status, where 142 and 266 mean no
  // candidate rather than a failed computation.
  isgwtg(s, &dom[0][0], d, law, cap, &one, &n, data6, &candidate, &flag, status);
  // Back into member order: the pairs of members 2 and 3 change places.
  std::swap(data6[2], data6[4]);
  std::swap(data6[3], data6[5]);
  const bool none = *status == 142 || *status == 266;
  if (*status != 0 && !none) return set_step(3);
  if (n < 0 || n > 1) return set_step(3, 186);
  // A candidate delivered along with a refusal is erased here, since the returns below would leave
  // it behind.
  if (n == 1 && (none || flag != 0)) {
    int32_t element = 0, st = 0;
    if (giucnz(&candidate, &element, &st) != 0) return set_step(4, kMalformed);
    if (mbueff(&element, &st) != 0) {
      *status = st;
      return set_step(5);
    }
  }
  if (none) return set_step(6);
  if (n == 1 && flag != 0) return set_step(6, flag);
  // No candidate and no status: step stays 0, so the caller gets 0 back with found still 0.
  if (n == 0) return 0;
  // Registration.
  const int32_t kind = blk::kSupport;
  if (istall(&one, &kind, &one, status) != 0) return set_step(7);
  const int32_t support = count_of(blk::kSupport) + 1;
  // Kinds count from 1 and the size table from 0, hence kind - 1.
  std::memset(record(blk::kSupport, support), 0, static_cast<std::size_t>(blk::kRecordBytes[kind - 1]));
  put(blk::kSupport, support, support_at::kId, candidate);
  set_descriptor_word(blk::kSupport, 3, support);
  OwnTable b[3] = {OwnTable(wt::kIntegers), OwnTable(wt::kIntegers), OwnTable(wt::kIntegers)};
  const int32_t three = 3, zeros[3] = {0, 0, 0};
  bool chose = false;
  if (istarn(&three, &support, data6, zeros, members, imposed, data, b[0].d, b[1].d, b[2].d, status) != 0)
    return set_step(8);
  const int32_t len = b[0].count();
  // Index j reads one row across the three lists, so their lengths must agree.
  if (b[1].count() != len || b[2].count() != len) return set_step(9, kInconsistent);
  std::vector<int32_t> lists[3];
  for (int k = 0; k < 3; ++k)
    for (int32_t j = 1; j <= len; ++j) lists[k].push_back(int_at(data, b[k].d, j));
  // For mode 0, how many fully closed rows fit each member and the last such row, kept for the
  // fallback after the loop.
  int32_t fitted[3] = {}, last[3] = {-1, -1, -1};
  double best = 0.0;
  bool have_best = false;
  // Mode 0 stops at the first row taken; the other modes walk every row to find the nearest.
  for (int32_t j = 0; j < len && (mode != 0 || !chose); ++j) {
    bool fit[3], open[3];
    for (int k = 0; k < 3; ++k) {
      open[k] = lists[k][j] == 0;
      fit[k] = open[k] || edge_in_face_loop(lists[k][j], members[k]);
    }
    const bool no_open = !open[0] && !open[1] && !open[2];
    if (mode == 0 && no_open)
      for (int k = 0; k < 3; ++k)
        if (fit[k]) ++fitted[k], last[k] = j;
    if (!(fit[0] && fit[1] && fit[2])) continue;
    bool take = false;
    if (mode == 0 && !imposing) {
      // A row open on member 1 or 2 depends on the candidate's end there, tested at 0.0 for member
      // 1 and 1.0 for member 2. With both open only member 1 is tested. A row open on member 3
      // alone is refused.
      if (open[0] || open[1]) {
        const int32_t k = open[0] ? 0 : 1;
        const int32_t steps[3] = {11, 12, 13};
        // The call receives step and its three possible values, so a failure returns without
        // set_step.
        if (end_inside(candidate, k == 0 ? 0.0 : 1.0, surfaces[k], members[k], &take, status, &step, steps) != 0)
          return 1;
      } else {
        take = !open[2];
      }
    } else {
      double sum = 0.0;
      bool qualifies = true;
      int measured = 0;
      for (int k = 0; k < 3; ++k) {
        // Only members with both an imposed edge and an edge in this row add to the sum; a row
        // where nothing was measured is never taken.
        if (imposed[k] == 0 || open[k]) continue;
        ++measured;
        int32_t count = 0, end = measured_end(lists[k][j], convexity, imposed_side);
        double distance = 0.0;
        if (istdso(&imposed[k], &end, &count, &distance, status) != 0) return set_step(10);
        if (count >= 2) qualifies = false;
        sum += distance;
      }
      if (!imposing) trace(-1531, "ISFCTG_P");
      if (qualifies && measured > 0) {
        // Starting 1000 above the first sum makes the first qualifying row win: a sum of 2.5 sets
        // best to 1002.5 and is taken at once. Later rows must be strictly smaller, so a tie keeps
        // the earlier one.
        if (!have_best) best = sum + 1000.0, have_best = true;
        if (sum < best) best = sum, take = true;
      }
    }
    if (take) {
      for (int k = 0; k < 3; ++k) contact[k] = lists[k][j];
      chose = true;
    }
  }
  // No single row was taken, but each member fits in exactly one closed row, so the choice is
  // unambiguous member by member. The three edges may come from different rows, for example rows
  // 0, 2 and 2.
  if (!chose && mode == 0 && fitted[0] == 1 && fitted[1] == 1 && fitted[2] == 1) {
    for (int k = 0; k < 3; ++k) contact[k] = lists[k][last[k]];
    chose = true;
  }
  // Nothing chosen is not a failure: the edges of all rows go through istdca, the candidate is
  // erased and the function ends with found at 0.
  if (!chose) {
    for (int k = 0; k < 3; ++k)
      for (int32_t e : lists[k])
        if (e != 0 && istdca(&e, status) != 0) return set_step(14);
    int32_t element = 0, st = 0;
    if (giucnz(&candidate, &element, &st) != 0) return set_step(15, kMalformed);
    if (mbueff(&element, &st) != 0) {
      *status = st;
      return set_step(16);
    }
    // The support record stays in its table, so its identifier is cleared to stop it naming the
    // erased candidate.
    put(blk::kSupport, support, support_at::kId, 0);
    return 0;
  }
  const int32_t kinds[3] = {3, 3, 3}, limits[2] = {-999, -999};
  if (isfcft(&three, kinds, contact, &support, law, &convexity, context, limits, &mode, found, status) != 0)
    return set_step(17);
  // The members change state only once the fillet face exists; earlier exits leave their state
  // word as it was.
  for (int k = 0; k < 3; ++k) put<int16_t>(blk::kFace, members[k], face_at::kState, kFilletFaceState);
  const int32_t ask = 1;
  int32_t follow = 0;
  if (istozj(&ask, &follow, status) != 0) return set_step(18);
  if (follow != 0) {
    // The word after the face counts the kinds and faces that follow: the
    // three members' faces here (a count of two would leave the third
    // member's face out of the follow-up).
    const int32_t code = 26, fourteen = 14, zero = 0, six = 6, fkinds[3] = {6, 6, 6};
    if (istece(&one, &code, &fourteen, &zero, &zero, &six, found, &three, fkinds, members, status) != 0)
      return set_step(18);
  }
  return 0;
}

}  // namespace

int32_t isfctg(const int32_t* members, const int32_t* convexity, const int32_t* mode, int32_t* context, int32_t* cap,
               int32_t* law, int32_t* found, int32_t* contact, int32_t* status) {
  *status = 0;
  *found = 0;
  // Cleared before the first exit, so a caller never reads contacts from an earlier triple.
  contact[0] = contact[1] = contact[2] = 0;
  // A triple naming one face twice is traced and skipped as a plain "nothing found", which lets a
  // caller walking overlapping face sets carry on.
  if (members[0] == members[1] || members[0] == members[2] || members[1] == members[2]) {
    trace(members[0], "ISFCTG FACES IDENTIQUES;");
    return 0;
  }
  // Aggregate initialisation: the inner braces fill the Steps base, and the rest must follow the
  // order of the fields.
  Tritangent t{{status}, members, *convexity, *mode, context, cap, law, found, contact};
  t.run();
  if (*status != 0) journal_error(1, *status == 57 ? 3 : 5, 3, members);
  if (t.step == 0) return 0;
  // Packs both values into one number: step 8 with status 57 gives 5708.
  const int32_t diag = t.step + 100 * *status;
  bftier(&diag, "ISFCTG  ", 8);
  return 1;
}
