// The relaxation loop of one fillet band: the band found by the face-face
// branch, then side by side its corner resolved, the band relimited
// against the solid, extended where the relimitation asks for it and its
// end tested, until both sides are finished or stopped.
#include <algorithm>
#include <cstring>

#include "features_internal.h"
#include "fillet_common.h"
#include "kov/fail.h"
#include "kovfeatures.h"
#include "kovtopology.h"

using namespace kov::feat;

namespace {

constexpr int32_t kRetry = 500, kInconsistent = 161, kOutOfBounds = 23, kSeedKept = 511, kStopped = 518;
constexpr int32_t kAcceptedRelimitation = 475;
constexpr int32_t kMaxRetries = 8, kMaxExtensions = 3;
// The loop ends through its states; a cap on its turns keeps a state the
// library never moves on from hanging the operation.
constexpr int32_t kMaxTurns = 256;

// Side states.
constexpr int32_t kFind = -1, kFinished = 0, kCorner = 1, kRelimit = 2, kExtend = 3, kStop4 = 4, kStop5 = 5;

// Working state of one run. S, N, E and D are indexed by side, 1 or 2, so their slot 0 belongs to
// no side, while C is indexed by round and F is counted from 0 (F[side - 1]).
struct Loop {
  int32_t S[3] = {0, kFind, kFind}, N[3] = {}, E[3] = {}, D[3] = {};
  int32_t round = 0, C[4] = {};
  int32_t kinds[3] = {}, members[3] = {}, chosen[3] = {};
  int32_t branch = 0, retry = 0, done = 0, ends[4] = {}, F[2] = {}, extension = 0;
  int32_t retries = 0, catch_up = 0, first = 1;
  // With these arrays zeroed, the next search skips the pass that starts from the earlier corner
  // and goes straight to pass 2.
  void forget_previous() {
    std::fill(kinds, kinds + 3, 0), std::fill(members, members + 3, 0), std::fill(chosen, chosen + 3, 0);
  }
};

// One instance serves every call and is reset on entry, so a second relaxation must not start
// while one is still running: it would wipe the rounds and counters of the first.
Loop g_loop;

// The band volume's first shell taken off it.
void detach_shell(int32_t volume) {
  // A volume number outside the table is ignored. The shell number has to be read before the link
  // is overwritten, since it is still needed to cut the shell's own next link.
  if (!in_table(blk::kVolume, volume)) return;
  const int32_t shell = get(blk::kVolume, volume, volume_at::kShell);
  put(blk::kVolume, volume, volume_at::kShell, -1);
  if (in_table(blk::kShell, shell)) put(blk::kShell, shell, shell_at::kNext, -1);
}

int32_t release_faces(const int32_t* volume, int32_t which, int32_t* status) {
  const int32_t none = 0, one = 1;
  int32_t work = 0;
  return isfdfa(volume, &none, &work, &which, &one, status);
}

}  // namespace

int32_t isfrlx(const int32_t* n1, const int32_t* faces1, const int32_t* n2, const int32_t* faces2, const int32_t* n3,
               const int32_t* faces3, const int32_t* chain_count, const int32_t* side1, const int32_t* side2,
               int32_t* start_limit, int32_t* end_limit, int32_t* closed, int32_t* law, int32_t* orientation,
               int32_t* band, int32_t* seed, int32_t* status) {
  *status = 0;
  *band = 0;
  *seed = 0;
  Loop& L = g_loop;
  L = Loop{};
  // The calls below receive closed by address, so the value given by the caller is kept and put
  // back before each search for the band.
  const int32_t caller_closed = *closed;
  auto fail = [&](int32_t step, int32_t code) {
    // Step and code are packed into one number: step 3 with code 518 gives 51803. The step must
    // stay below 100 to remain readable.
    kov::fail(status, code, step + 100 * code, "ISFRLX  ");
    return 1;
  };
  // Keeps the status a callee has set. A callee that reported failure through its return value
  // alone gets kInconsistent, so a failure never leaves with status 0.
  auto fail_here = [&](int32_t step) { return fail(step, *status != 0 ? *status : kInconsistent); };
  auto refind = [&] {
    L.S[1] = L.S[2] = kFind;
    L.round = 0;
  };
  // The end test of a side: unfinished (its corner again), complete (the
  // band found again), or a failure.
  auto end_test = [&](int32_t k) {
    // A failure is already recorded when this returns 1, so callers return 1 directly instead of
    // going through fail_here again. Status -1 is an answer here and is cleared before the loop
    // goes on.
    isfser(band, &k, &L.extension, status);
    if (*status == 0) L.S[k] = kCorner;
    else if (*status == -1) *status = 0, refind();
    else return fail_here(7);
    return 0;
  };
  int32_t mode = 0, side = 1;
  bool stop = false;
  for (int32_t turn = 0; !stop; ++turn) {
    if (turn >= kMaxTurns) return fail(17, kInconsistent);
    // 1. The mode of this turn.
    if (L.S[1] == kFind) {
      mode = 1;
    } else if (L.S[1] == kStop5 && L.S[2] == kStop5) {
      mode = 5;
    } else {
      // The round picks the side. Round 1 works on side 1, or on side 2 after a catch-up; round 2
      // takes side 2 and round 3 returns to side 1, both with retry set.
      if (L.round == 1) {
        side = L.catch_up != 0 ? 2 : 1;
        if (L.catch_up != 0) trace(-1, "ISFRLX:PROG LIM RATTRAP;");
        L.retry = 0;
      } else if (L.round == 2) {
        side = 2, L.retry = 1;
      } else if (L.round == 3) {
        side = 1, L.retry = 1;
      }
      if (L.S[side] == kCorner) mode = 2;
      else if (L.S[side] == kRelimit) mode = 3;
      else if (L.S[side] == kExtend) mode = 4;
    }
    const int32_t other = 3 - side;
    switch (mode) {
      case 1: {
        // The band found (again) by the face-face branch.
        if (*seed != 0) {
          if (release_faces(seed, 4, status) != 0) return fail_here(12);
          detach_shell(*seed);
          *seed = 0;
        }
        bool found = false;
        // Pass 1 runs only when a kind or member is already recorded. On the first turn both are
        // zero, so the search begins with pass 2.
        if (L.members[0] != 0 || L.kinds[0] != 0) {
          const int32_t pass = 1;
          *closed = caller_closed;
          isfc00(&pass, L.kinds, L.members, L.chosen, n1, faces1, n2, faces2, n3, faces3, chain_count, side1, side2,
                 start_limit, end_limit, closed, orientation, law, &L.branch, band, seed, status);
          if (*status == kRetry) {
            // Retries are counted over the whole call and not per search: the ninth one fails. An
            // allowed retry forgets the earlier corner and falls through to pass 2 in the same
            // turn.
            if (++L.retries > kMaxRetries) return fail(13, kRetry);
            *status = 0;
            if (L.round > 3) return fail(17, kInconsistent);
            L.C[L.round] = 0;
            std::fill(L.N, L.N + 3, 0), std::fill(L.E, L.E + 3, 0);
            L.S[1] = L.S[2] = kFind;
            L.forget_previous();
          } else if (*status != 0) {
            return fail_here(1);
          } else {
            found = true;
          }
        }
        if (!found) {
          const int32_t pass = 2;
          *closed = caller_closed;
          if (isfc00(&pass, L.kinds, L.members, L.chosen, n1, faces1, n2, faces2, n3, faces3, chain_count, side1,
                     side2, start_limit, end_limit, closed, orientation, law, &L.branch, band, seed, status) != 0 ||
              *status != 0)
            return fail_here(1);
        }
        L.round = 1;
        L.S[1] = L.S[2] = kCorner;
        break;
      }
      case 2: {
        // The corner at the end of the side.
        if (isfchd(band, seed, &side, &L.retry, orientation, L.kinds, L.members, L.chosen, law, &L.branch, n1, n2,
                   n3, chain_count, side1, side2, start_limit, end_limit, closed, &L.done, &L.ends[0], &L.ends[1],
                   &L.ends[2], &L.ends[3], status) != 0 ||
            *status != 0)
          return fail_here(18);
        // Side 1 can be put off here: the round moves to 2 while its state stays at the corner,
        // side 2 is worked through, and round 3 then comes back to side 1.
        if (L.round == 1 && L.done == 1) {
          *closed = caller_closed;
          L.round = 2;
          L.S[side] = kCorner;
        } else if (*closed == 1) {
          // A closed band needs no relimitation; both sides count as finished and the loop stops
          // at the end of this turn.
          L.S[1] = L.S[2] = kFinished;
        } else {
          L.S[side] = kRelimit;
        }
        break;
      }
      case 3: {
        // The relimitation of the side.
        L.F[side - 1] = 1, L.F[other - 1] = 0;
        const int32_t four = 4;
        const int32_t extensions[2] = {L.N[1], L.N[2]};
        isfrel(chain_count, side1, side2, start_limit, end_limit, closed, &four, extensions, &L.first, orientation,
               law, band, L.F, status);
        L.first = 0;
        const int32_t a = L.F[side - 1];
        if (*status == kAcceptedRelimitation && a == 1) *status = 0;
        // The error is set aside instead of ending the run, and the answer still decides the next
        // state. It becomes the final code if the sides do not both finish.
        if (*status != 0) L.E[side] = *status, *status = 0;
        // The geometry of the band's end edge on the other side given up.
        const int32_t edge = side == 1 ? L.ends[1] : L.ends[0], flag = side == 1 ? L.ends[3] : L.ends[2];
        if (flag != 0 && in_table(blk::kEdge, edge)) put(blk::kEdge, edge, edge_at::kCurve, 0);
        switch (a) {
          case 0:
          case 2:
            if (L.round >= 4) return fail(a == 0 ? 19 : 20, kInconsistent);
            if (L.C[L.round] != 0) L.C[L.round] = 0, L.N[side] = 0;
            ++L.round;
            // Both states count as done, but only kFinished on both sides leads to success; kStop4
            // ends in the failure at the bottom.
            L.S[side] = a == 0 ? kFinished : kStop4;
            if (a == 2 && release_faces(band, side, status) != 0) return fail_here(9);
            break;
          case 1:
            if (release_faces(band, side, status) != 0) return fail_here(8);
            L.S[side] = kExtend;
            break;
          case 3: {
            if (L.round > 3) return fail(21, kInconsistent);
            if (L.C[L.round] != 0) {
              int32_t count = 0;
              if (isfnec(band, &count, status) != 0) return fail_here(16);
              // The element count has reached the target set when the extension began, so the
              // target is dropped and the side's extension counter starts again.
              if (count == L.C[L.round]) L.C[L.round] = 0, L.N[side] = 0;
            }
            L.S[side] = kCorner;
            break;
          }
          case 4:
            if (end_test(side) != 0) return 1;
            break;
          case 5:
            // A catch-up is allowed once per call. It needs the end test to answer -1, then
            // searches again, and round 1 of the new band starts with side 2.
            if (L.catch_up != 0) return fail(23, kInconsistent);
            L.catch_up = 1;
            isfser(band, &side, &L.extension, status);
            if (*status == 0) return fail(24, kInconsistent);
            if (*status != -1) return fail_here(24);
            *status = 0;
            refind();
            std::fill(L.N, L.N + 3, 0);
            L.C[1] = L.C[2] = 0;
            break;
          default:
            return fail(19, kInconsistent);
        }
        break;
      }
      case 4: {
        // The band extended at the end of the side.
        if (L.N[side] > kMaxExtensions) return fail(25, kOutOfBounds);
        int32_t count = 0;
        if (isfnec(band, &count, status) != 0) return fail_here(14);
        if (L.round > 3) return fail(22, kInconsistent);
        if (L.C[L.round] == 0) {
          // The target is one more than the present count: with 5 elements C becomes 6. Further
          // extensions must still find 5, otherwise the run fails with step 15.
          L.C[L.round] = count + 1, L.N[side] = 0;
        } else if (count + 1 != L.C[L.round]) {
          return fail(15, kOutOfBounds);
        }
        if (isfxtr(band, &side, law, orientation, &L.extension, status) != 0) return fail_here(6);
        ++L.N[side];
        if (end_test(side) != 0) return 1;
        break;
      }
      case 5:
        stop = true;
        break;
      default:
        return fail(17, kInconsistent);
    }
    // Done flags.
    for (int32_t k = 1; k <= 2; ++k)
      L.D[k] = L.S[k] == kFinished || L.S[k] == kStop4 || L.S[k] == kStop5 || (L.S[k] == kExtend && L.N[k] > 4);
    if (L.D[1] != 0 && L.D[2] != 0) stop = true;
  }
  if (L.S[1] == kFinished && L.S[2] == kFinished) {
    int32_t code = 0, value = 0, count = 0, list[16] = {};
    double reals[3] = {};
    char text[35];
    if (isterr(&code, text, &value, reals, &count, list, status, 35) != 0) return fail_here(4);
    if (code == 35 || code == 6 || code == 30) {
      const int32_t zero = 0;
      if (isterw(&zero, &zero, &zero, reals, &zero, list, status) != 0) return fail_here(5);
    }
    // The seed is released only if the check answers 0; any other answer fails with kSeedKept and
    // leaves the seed number with the caller.
    if (*seed != 0) {
      const int32_t one = 1, minus = -1;
      int32_t answer = 0;
      if (isfdfr(seed, &one, &minus, &answer, status) != 0) return fail_here(10);
      if (answer != 0) return fail(11, kSeedKept);
      if (release_faces(seed, 4, status) != 0) return fail_here(10);
      detach_shell(*seed);
      *seed = 0;
    }
    return 0;
  }
  // Side 2's saved error takes precedence over side 1's, and kStopped is used when neither side
  // recorded one.
  const int32_t saved = L.E[2] != 0 ? L.E[2] : L.E[1] != 0 ? L.E[1] : kStopped;
  return fail(3, saved);
}
