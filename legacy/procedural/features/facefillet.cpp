// The fillet between two faces at one position of a fillet request: the
// candidate surfaces of the law between the faces' supports, their
// boundary positions on both faces, and the fillet face made in the
// topology tables for the candidate and position chosen.
#include <algorithm>
#include <cstring>
#include <vector>

#include "features_internal.h"
#include "fillet_common.h"
#include "kov/fail.h"
#include "kovcdbentity.h"
#include "kovfeatures.h"
#include "kovgeometry.h"
#include "kovlxmaths.h"
#include "kovlxsystem.h"
#include "kovtopology.h"

using namespace kov::feat;

namespace {

constexpr int32_t kMaxCandidates = kov::topo::kMaxCandidates;
constexpr int32_t kDomainReals = kov::topo::kDomainReals;
constexpr int32_t kInconsistent = 161, kMalformed = 14, kUnusable = 57, kBadOutside = 186;

// The candidate areas the outside computation fills.
struct Candidates {
  int32_t n = 0;
  int32_t surfaces[kMaxCandidates] = {};
  int32_t flags[kMaxCandidates] = {};
  // Four words per candidate; candidate_loop compares the first two with the chain edge to find
  // the preferred candidate.
  int32_t words[4 * kMaxCandidates] = {};
  int32_t support[kMaxCandidates] = {};
  int32_t codes[2] = {};
  // Stays 0 until the support records exist, so the release at the end of attempt does nothing
  // when a try fails before registration.
  int32_t registered = 0;
};

// One call of isfcff with its arguments and the state of one try.
struct FaceFillet : Steps {
  // Arguments.
  int32_t* members;
  int32_t convexity;
  // A working copy: walk_positions may change it, and isfcff sets it again from the argument
  // before each try.
  int32_t mode;
  const int32_t* limits;
  int32_t* context;
  // The value 1 means that there is a third member, which makes ends 12 words long instead of 8.
  int32_t three;
  int32_t* cap;
  int32_t* law;
  int32_t* found;
  int32_t* contact;
  int32_t* ends;
  // With 0 the search stops at the first candidate chosen and makes one face. With 1 the later
  // accepted positions also get faces in the seed volume's band. With 2 all accepted positions go
  // to the band and found stays 0.
  int32_t surface_mode;
  int32_t seed;

  // State of a try.
  int32_t faces[2] = {};
  int32_t surfaces[2] = {};  // support surface elements
  int32_t types[2] = {};
  int32_t sides[2] = {};
  double domains[2][kDomainReals] = {};
  int32_t imposed[2] = {};
  bool imposing = false;
  int32_t imposed_side = 1;
  bool ordinary = true;
  bool all_unusable = false;
  int32_t chosen = -1;       // candidate index
  int32_t chosen_pos = -1;   // its position (0-based)
  int32_t positions = 0;
  // Counts over all candidates of a try, not per candidate; with surface_mode 1 it separates the
  // first accepted position from the later ones.
  int32_t accepted = 0;
  // Starts as an empty range; attempt sets it to 1..m when an ordinary law has a third member.
  int32_t law_range[2] = {1, 0};
  double tol1 = 0, tol2 = 0, tol4 = 0;
  Candidates* c = nullptr;

  int32_t members_count() const { return three == 1 ? 3 : 2; }

  int32_t erase_candidates();
  int32_t candidates_and_registration(OwnTable& lawtable);
  int32_t candidate_loop(OwnTable& b1, OwnTable& b2);
  int32_t walk_positions(int32_t i, OwnTable& b1, OwnTable& b2, bool* chose);
  int32_t measure(int32_t i, int32_t e1, int32_t e2, bool* qualifies, double* sum);
  int32_t make_band_face(int32_t i, int32_t e1, int32_t e2, int32_t step_face, int32_t step_last);
  int32_t law_range_ends(OwnTable& lawtable, OwnTable& lawparams);
  int32_t band_edges();
  int32_t attempt(bool first);
  void error_word(bool failed);
};

// Sets n to 0 only after the last element is erased; a failure on the way leaves n as it was and
// ends the try through the step.
int32_t FaceFillet::erase_candidates() {
  for (int32_t i = 0; i < c->n; ++i) {
    int32_t element = 0;
    if (giucnz(&c->surfaces[i], &element, status) != 0) return set_step(3, kMalformed);
    if (mbueff(&element, status) != 0) return set_step(4);
  }
  c->n = 0;
  return 0;
}

// Steps 8 to 11: the candidates of the law between the two supports, their
// judgement, and their registration as support records.
int32_t FaceFillet::candidates_and_registration(OwnTable& lawtable) {
  double value = 0.0;
  if (ordinary) {
    int32_t type = 0, flag = 0;
    const int32_t one = 1, twenty = 20;
    if (islt01(cap, &one, &one, &type, &flag, status) != 0) return set_step(40);
    // The low bit of the flag tells whether the value is present. Without it in both answers the
    // value stays 0.
    if (flag & 1) {
      double v = 0.0;
      int32_t flag2 = 0;
      if (islt00(cap, &twenty, &one, &v, &flag2, status) != 0) return set_step(41);
      value = (flag2 & 1) ? v : 0.0;
    }
    int32_t hits[2] = {}, words[2][2] = {};
    for (int s = 0; s < 2; ++s)
      if (ytvalis(&surfaces[s], domains[s], &sides[s], &value, law, &hits[s], words[s], status) != 0)
        return set_step(18 + s);
    // One bit per side: a hit on side 1 gives 1, on side 2 gives 2, on both 3. For a single hit
    // code - 1 is therefore the index of that side's words; for 3 it would run past the array, so
    // the words are written only for 1 and 2.
    const int32_t code = (hits[0] ? 1 : 0) + (hits[1] ? 2 : 0);
    if (code != 0) {
      const int32_t thirty = 30, thirty_one = 31;
      if (isfcfh(cap, &thirty, &code, status) != 0) return set_step(20);
      if (code != 3 && isfcfh(cap, &thirty_one, words[code - 1], status) != 0) return set_step(31);
    }
  }
  c->n = 0;
  if (special_law(law[0])) {
    const int32_t thirty = 30;
    isgwch(&surfaces[0], domains[0], &sides[0], &surfaces[1], domains[1], &sides[1], cap, &c->n, c->surfaces,
           c->flags, c->words, c->codes, &thirty, law, status);
  } else {
    const int32_t one = 1;
    // The law table exists only for an ordinary law with a third member. Otherwise the address of
    // a static zero is passed, so the callee still gets a valid pointer.
    const double* table = lawtable.d[wt::kHandle] != 0 ? data + lawtable.d[wt::kPosition] : nullptr;
    static const double kNoTable = 0.0;
    isgwbf(&surfaces[0], domains[0], &sides[0], &surfaces[1], domains[1], &sides[1], cap, &c->n, c->surfaces,
           c->flags, c->words, c->codes, &one, &three, law_range, law, table ? table : &kNoTable, status);
  }
  // A count outside the areas is the outside computation's fault.
  if (c->n < 0 || c->n > kMaxCandidates) {
    c->n = 0;
    return set_step(6, kBadOutside);
  }
  const int32_t n = c->n;
  if (special_law(law[0]) || *status == kUnusable) {
    // all_of is also true for an empty list, but n == 0 leaves a few lines below before the flag
    // can steer the search.
    all_unusable = std::all_of(c->flags, c->flags + n, [](int32_t f) { return f != 0; });
    // Some candidates are usable: the unusable status is only noted through ytkfco, and the search
    // goes on with the ones whose flag is 0.
    if (*status == kUnusable && !all_unusable) {
      const int32_t two = 2, one = 1, triple[3] = {kUnusable, members[0], members[1]};
      if (ytkfco(&two, &one, triple, status) != 0) return set_step(46);
    }
    if (n == 0) return set_step(5);
    *status = 0;
    // With a nonzero side word the try ends here. The branches on all_unusable in walk_positions
    // and at the end of attempt are therefore reached only when sides[0] is 0, that is, when the
    // orientation or the convexity is 0.
    if (all_unusable && sides[0] != 0) {
      if (erase_candidates() != 0) return 1;
      return set_step(5, kUnusable);
    }
  } else if (*status == 142 || *status == 266) {
    // These statuses count as no candidate: the erase sets n to 0, and the test below then returns
    // without an error.
    if (erase_candidates() != 0) return 1;
    *status = 0;
  } else if (*status != 0) {
    return set_step(6);
  }
  if (c->n == 0) return 0;
  // Registration: one support record a candidate.
  const int32_t one = 1, kind = blk::kSupport;
  if (istall(&one, &kind, &c->n, status) != 0) return set_step(7);
  // The base is taken before the count moves, so candidate i gets record base + i + 1; the count
  // is raised once all records are filled.
  const int32_t base = count_of(blk::kSupport);
  for (int32_t i = 0; i < c->n; ++i) {
    const int32_t s = base + i + 1;
    std::memset(record(blk::kSupport, s), 0, static_cast<std::size_t>(blk::kRecordBytes[blk::kSupport - 1]));
    put(blk::kSupport, s, support_at::kId, c->surfaces[i]);
    c->support[i] = s;
  }
  set_descriptor_word(blk::kSupport, 3, base + c->n);
  c->registered = c->n;
  return 0;
}

// A preferred entry of a list by the chain edge (then its partner with the
// second list when the first answer is negative); 0 when none.
int32_t preferred(int32_t edge, const std::vector<int32_t>& first, const std::vector<int32_t>& second) {
  int32_t st = 0, pref = 0;
  const int32_t n = static_cast<int32_t>(first.size());
  // Uses a local status, because a failed lookup only means that there is no preference and must
  // not fail the try.
  if (istge3(&edge, &n, first.data(), &pref, &st) != 0) return 0;
  if (st < 0) {
    const int32_t partner = in_table(blk::kEdge, edge) ? get(blk::kEdge, edge, edge_at::kPartner) : 0;
    pref = 0;
    // The length n is that of the first list, so callers must pass two lists of equal length.
    if (istge3(&partner, &n, second.data(), &pref, &st) != 0 || st != 0) return 0;
  }
  // The answer counts from 1, and one outside the list is treated as no preference; callers
  // subtract 1 to get an index.
  return pref >= 1 && pref <= n ? pref : 0;
}

// The squared distance, without a root; callers compare it with tol4 or with tol1 squared.
double squared(const double* a, const double* b) {
  const double d[3] = {a[0] - b[0], a[1] - b[1], a[2] - b[2]};
  return d[0] * d[0] + d[1] * d[1] + d[2] * d[2];
}

// Distance of a position's boundary to the imposed vertices: qualifies
// when every measured side qualifies; sum := their values.
int32_t FaceFillet::measure(int32_t i, int32_t e1, int32_t e2, bool* qualifies, double* sum) {
  *qualifies = false;
  *sum = 0.0;
  const int32_t edges[2] = {e1, e2};
  int32_t measured = 0;
  for (int s = 0; s < 2; ++s) {
    if (imposed[s] == 0) continue;
    ++measured;
    double value = 0.0;
    bool ok = false;
    if (edges[s] != 0) {
      int32_t count = 0, end = measured_end(edges[s], convexity, imposed_side);
      double distance = 0.0;
      if (istdso(&imposed[s], &end, &count, &distance, status) != 0) return set_step(16);
      ok = count < 2;
      value = distance;
    } else {
      // The candidate's end points on this side and the imposed vertex.
      const int32_t other = edges[1 - s];
      // An open side has no edge to measure, so the place on the candidate is found through the
      // partner of the other side's edge. If both sides were open there would be no such edge, and
      // the step reports an inconsistency.
      int32_t index = 1;
      const int32_t oe = in_table(blk::kEdge, other) ? get(blk::kEdge, other, edge_at::kPartner) : 0;
      if (!in_table(blk::kEdge, oe)) return set_step(50, kInconsistent);
      const int32_t curve = get(blk::kEdge, oe, edge_at::kCurve);
      double limits[2] = {};
      if (ysrlim(&curve, limits, status) != 0) return set_step(49);
      // The index stays 1 for a curve whose limits span less than 1; limits 0 and 3 span 3, so
      // isgwpe is asked for the index at 0.5.
      if (limits[1] - limits[0] >= 1.0) {
        const double half = 0.5;
        if (isgwpe(&oe, &half, &index, status) != 0) return set_step(51);
      }
      // The second surface parameter selects the side, 0 for the first and 1 for the second; a and
      // b are the two ends of that border, at first parameter 1 and 0.
      const double t = s == 0 ? 0.0 : 1.0;
      const int32_t loc[2] = {index, 1}, count = 1, kind = 1;
      const double a[2] = {1.0, t}, b[2] = {0.0, t};
      double pa[3] = {}, pb[3] = {};
      if (ypreva(&c->surfaces[i], loc, &count, a, &kind, pa, status) != 0) return set_step(52);
      if (ypreva(&c->surfaces[i], loc, &count, b, &kind, pb, status) != 0) return set_step(47);
      // The default just passes the test below, which accepts equality. An open side whose two end
      // points lie apart thus qualifies; only when they coincide within tol4 is the distance to
      // the imposed vertex computed.
      value = tol1 * tol1;
      if (squared(pa, pb) <= tol4) {
        const int32_t v = imposed[s];
        if (!in_table(blk::kVertex, v)) return set_step(48, kInconsistent);
        const int32_t first = get(blk::kVertex, v, vertex_at::kEdge);
        const int32_t vcurve = in_table(blk::kEdge, first) ? get(blk::kEdge, first, edge_at::kCurve) : 0;
        const int32_t vpoint = get(blk::kVertex, v, vertex_at::kPoint);
        double q[3] = {};
        const int32_t one = 1, point_only = 33;
        if (isgeva(&vcurve, &one, &vpoint, &point_only, q, status) != 0) return set_step(48);
        value = squared(q, pb);
      }
      ok = value <= tol1 * tol1;
    }
    // One side that fails ends the measurement with qualifies still false; the caller must not use
    // the partial sum then.
    if (!ok) return 0;
    *sum += value;
  }
  if (measured == 0) {
    trace(-1531, "ISFCFF_P");
    return 0;
  }
  *qualifies = true;
  return 0;
}

// A fillet face of candidate i on the boundary edges, appended to the band
// of the seed volume.
int32_t FaceFillet::make_band_face(int32_t i, int32_t e1, int32_t e2, int32_t step_face, int32_t step_last) {
  // The new face number goes to a local, so faces made for the band leave found alone.
  const int32_t two = 2, kinds[2] = {3, 3}, edges[2] = {e1, e2};
  int32_t face = 0;
  if (isfcft(&two, kinds, edges, &c->support[i], law, &convexity, context, limits, &mode, &face, status) != 0)
    return set_step(step_face);
  int32_t last = 0;
  const int32_t minus = -1;
  if (isfdfr(&seed, &two, &minus, &last, status) != 0) return set_step(step_last);
  const int32_t shell = in_table(blk::kVolume, seed) ? get(blk::kVolume, seed, volume_at::kShell) : 0;
  put(blk::kFace, face, face_at::kShell, shell);
  // With no last face the new one becomes the shell's first; otherwise it is linked behind the
  // last. The last face is asked for before this linking, so the new face cannot be its own
  // predecessor.
  if (last == 0) {
    if (in_table(blk::kShell, shell)) put(blk::kShell, shell, shell_at::kFace, face);
  } else {
    put(blk::kFace, last, face_at::kNext, face);
  }
  return 0;
}

// Step 12.3 for candidate i: the boundary positions, the preferred one
// first; chose := a position was chosen (contact pair and faces set).
int32_t FaceFillet::walk_positions(int32_t i, OwnTable& b1, OwnTable& b2, bool* chose) {
  *chose = false;
  // Only positions present in both tables are used, so each index below has an edge word on both
  // sides.
  const int32_t n = std::min(b1.count(), b2.count());
  positions = n;
  std::vector<int32_t> l1(static_cast<std::size_t>(n)), l2(static_cast<std::size_t>(n));
  for (int32_t j = 0; j < n; ++j) l1[j] = int_at(data, b1.d, j + 1), l2[j] = int_at(data, b2.d, j + 1);
  int32_t pref = 0;
  if (context[0] != 0 && n > 1) pref = preferred(context[0], l1, l2);
  std::vector<int32_t> order;
  // The preferred position is tried first and the rest keep their order: with n 4 and pref 3 the
  // order is 2, 0, 1, 3. With pref 0 the test in the loop excludes nothing.
  if (pref > 0) order.push_back(pref - 1);
  for (int32_t j = 0; j < n; ++j)
    if (j != pref - 1) order.push_back(j);
  auto loop_of = [](int32_t e) { return in_table(blk::kEdge, e) ? get(blk::kEdge, e, edge_at::kLoop) : 0; };
  const bool single = context[6] == 1;
  for (bool again = true; again;) {
    again = false;
    std::vector<int32_t> gathered[2];
    int32_t best_pos = -1;
    double best = 0.0;
    bool have_best = false;
    for (int32_t j : order) {
      const int32_t e1 = l1[j], e2 = l2[j];
      const bool open1 = e1 == 0, open2 = e2 == 0;
      const bool fit1 = !open1 && edge_in_face_loop(e1, faces[0]), fit2 = !open2 && edge_in_face_loop(e2, faces[1]);
      // Collects positions where one edge fits its face and the other edge exists but does not
      // fit. They are not acceptable alone, but two of them, one from each list, may be combined
      // further down.
      if (single && fit1 && !fit2 && !open2) gathered[0].push_back(j);
      if (single && fit2 && !fit1 && !open1) gathered[1].push_back(j);
      // A position is acceptable when both edges lie in their faces' loops, or when one does and
      // the other side is open.
      bool acceptable = (fit1 && open2) || (fit2 && open1) || (fit1 && fit2);
      // When all candidates are unusable and a mode is set, the rule is relaxed: the edge that
      // does not fit may also be one that belongs to no loop.
      if (!acceptable && mode != 0 && all_unusable)
        acceptable = (fit1 && !open2 && loop_of(e2) == 0) || (fit2 && !open1 && loop_of(e1) == 0);
      if (!acceptable) continue;
      // Without imposed vertices the first position that holds is taken, so the order decides. Two
      // real edges are enough; with one open side end_inside must confirm the candidate's end on
      // that side's face.
      if (!imposing && mode == 0) {
        bool take = !open1 && !open2;
        const int32_t steps[3] = {21, 22, 25};
        const int32_t side = open1 ? 0 : 1;
        if (!take && open1 != open2 &&
            end_inside(c->surfaces[i], open1 ? 0.0 : 1.0, surfaces[side], faces[side], &take, status, &step, steps) != 0)
          return 1;
        if (take) {
          best_pos = j;
          break;
        }
      } else {
        bool qualifies = false;
        double sum = 0.0;
        if (measure(i, e1, e2, &qualifies, &sum) != 0) return 1;
        if (qualifies && (!have_best || sum < best)) {
          // Puts best above the first qualifying sum so that the next line accepts it; after that
          // only a smaller sum replaces it, and the earlier position wins a tie.
          if (!have_best) best = sum + 1000.0;
          if (sum < best) best = sum, best_pos = j;
          have_best = true;
        }
      }
    }
    if (best_pos >= 0) {
      ++accepted;
      const int32_t e1 = l1[best_pos], e2 = l2[best_pos];
      // In mode 0 this keeps the contact pair of the first accepted position, even when further
      // candidates are accepted for the band; in the other modes the latest pair replaces it.
      if (accepted == 1 || mode != 0) contact[0] = e1, contact[1] = e2;
      if (surface_mode == 2 || (surface_mode == 1 && accepted > 1))
        if (make_band_face(i, e1, e2, 23, 24) != 0) return 1;
      chosen_pos = best_pos;
      *chose = true;
      return 0;
    }
    // Can happen only once per call, because mode equals imposed_side afterwards. The changed mode
    // also holds for the later candidates, and it makes attempt negate the contact pair.
    if (mode != 0 && all_unusable && imposed_side != mode) {
      mode = imposed_side;
      again = true;
      continue;
    }
    // Neither list can be filled unless context word 6 is 1. The contact is then built from two
    // positions, the first edge of one and the second edge of the other.
    if (mode == 0 && !gathered[0].empty() && !gathered[1].empty()) {
      int32_t pick[2] = {-1, -1};
      for (int s = 0; s < 2; ++s) {
        const auto& g = gathered[s];
        // A list with a single position is settled; one with several needs the chain edge to
        // choose, and without an answer the pairing is dropped.
        if (g.size() == 1) {
          pick[s] = g[0];
          continue;
        }
        std::vector<int32_t> a, b;
        for (int32_t j : g) a.push_back(l1[j]), b.push_back(l2[j]);
        const int32_t p = context[0] != 0 ? preferred(context[0], a, b) : 0;
        if (p > 0) pick[s] = g[static_cast<std::size_t>(p - 1)];
      }
      if (pick[0] >= 0 && pick[1] >= 0) {
        ++accepted;
        chosen_pos = pick[0];
        contact[0] = l1[pick[0]], contact[1] = l2[pick[1]];
        if (surface_mode == 2 || (surface_mode == 1 && accepted > 1))
          if (make_band_face(i, contact[0], contact[1], 26, 27) != 0) return 1;
        *chose = true;
        return 0;
      }
    }
  }
  // Nothing chosen: the candidate's boundary edges go back.
  for (int32_t j = 0; j < n; ++j) {
    if (l1[j] != 0 && istdca(&l1[j], status) != 0) return set_step(13);
    if (l2[j] != 0 && istdca(&l2[j], status) != 0) return set_step(14);
  }
  return 0;
}

// Step 12: the candidates, the preferred one first.
int32_t FaceFillet::candidate_loop(OwnTable& b1, OwnTable& b2) {
  const int32_t n = c->n;
  int32_t pref = 0;
  // The chain edge orders the candidates only in mode 0; in the other modes they are tried in the
  // order computed.
  if (n > 1 && context[0] != 0 && mode == 0) {
    std::vector<int32_t> first, second;
    for (int32_t i = 0; i < n; ++i) first.push_back(c->words[4 * i]), second.push_back(c->words[4 * i + 1]);
    pref = preferred(context[0], first, second);
  }
  std::vector<int32_t> order;
  if (pref > 0) order.push_back(pref - 1);
  for (int32_t i = 0; i < n; ++i)
    if (i != pref - 1) order.push_back(i);
  for (int32_t i : order) {
    // Checked before the next candidate is evaluated, so with surface_mode 0 no boundary edges are
    // made for candidates after the chosen one.
    if (chosen >= 0 && surface_mode == 0) break;
    // Unusable candidates are skipped, except when all of them are and a mode is set; then they
    // are still searched.
    if (c->flags[i] != 0 && !(mode != 0 && all_unusable)) continue;
    // The two tables are shared by all candidates of the try, so their counts are set back before
    // istarn fills them again.
    b1.d[wt::kCount] = 0, b2.d[wt::kCount] = 0;
    OwnTable unused(wt::kIntegers);
    const int32_t two = 2;
    if (istarn(&two, &c->support[i], &c->words[4 * i], &c->flags[i], members, imposed, data, b1.d, b2.d, unused.d,
               status) != 0)
      return set_step(8);
    bool chose = false;
    if (walk_positions(i, b1, b2, &chose) != 0) return 1;
    if (chose && chosen < 0) chosen = i;
  }
  return 0;
}

// Step 14: the law indexes of the chain position's ends for an ordinary
// law of type 4 whose third member is the chain position.
int32_t FaceFillet::law_range_ends(OwnTable& lawtable, OwnTable& lawparams) {
  // Fixed at 3 because attempt calls this only when there is a third member.
  const int32_t nm = 3;
  // The points (vertex byte 8) of an edge's start and end vertex.
  auto end_points = [](int32_t e, int32_t* points) {
    for (int s = 0; s < 2; ++s) {
      const int32_t v = in_table(blk::kEdge, e) ? get(blk::kEdge, e, s == 0 ? edge_at::kStart : edge_at::kEnd) : 0;
      points[s] = in_table(blk::kVertex, v) ? get(blk::kVertex, v, vertex_at::kPoint) : 0;
    }
  };
  double values[2][2] = {};
  for (int s = 0; s < 2; ++s) {
    const int32_t e = contact[s];
    // A contact side without an edge record keeps the values 0, 0 and still takes part in the
    // comparison below.
    if (!in_table(blk::kEdge, e)) continue;
    const int32_t curve = get(blk::kEdge, e, edge_at::kCurve);
    int32_t ends_of_edge[2] = {};
    end_points(e, ends_of_edge);
    const int32_t five = 5, word = 0;
    int32_t flag = 0;
    if (isgmpp(&curve, &ends_of_edge[0], &ends_of_edge[1], &five, data + lawtable.d[wt::kPosition], &tol2, &word,
               values[s], &flag, status) != 0)
      return set_step(36, kInconsistent);
  }
  // The side with the larger first value leads; on equal values it is the second side.
  const int32_t lead = values[0][0] > values[1][0] ? 0 : 1;
  const int32_t e = contact[lead];
  const int32_t curve = in_table(blk::kEdge, e) ? get(blk::kEdge, e, edge_at::kCurve) : 0;
  int32_t points[2] = {};
  end_points(e, points);
  // The list isgtri classifies, in the parameter table (m + 2 reals): the
  // parameters of the law points inside the range on the leading edge's
  // curve, then the words of the edge's two vertex points.
  const int32_t lo = law_range[0], hi = law_range[1];
  const int32_t room = lawparams.d[wt::kCapacity];
  double* list = data + lawparams.d[wt::kPosition];
  int32_t n = 0;
  // Stops two places short of the table's capacity, which leaves room for the two vertex points
  // appended after the loop.
  for (int32_t k = lo; k <= hi && n < room - 2; ++k) {
    const int32_t loc[2] = {k, 1}, count = 1, kind = 1;
    const double uv[2] = {0.0, 0.5};
    double p[3] = {}, t = 0.0;
    if (ypreva(&c->surfaces[chosen], loc, &count, uv, &kind, p, status) != 0) return set_step(37);
    const int32_t m1 = -1, m2 = -2;
    if (isgwpc(p, &curve, &m1, &m2, &t, status) != 0) return set_step(38);
    list[n++] = t;
  }
  const int32_t law_points = n;
  list[n++] = points[0];
  list[n++] = points[1];
  std::vector<int32_t> classes(static_cast<std::size_t>(n), 0);
  if (isgtri(&n, list, &curve, classes.data(), status) != 0) return set_step(39);
  // f and l number the law points (the vertex points only bound them).
  int32_t f = 0, l = -1;
  // Finds the first and last law point of class 1 or 2, counted from 1 within the range. Points of
  // another class between them do not split the span.
  for (int32_t k = 0; k < law_points; ++k)
    if (classes[k] == 1 || classes[k] == 2) {
      if (f == 0) f = k + 1;
      l = k + 1;
    }
  // With no such point the function leaves ends and the third member as they are and reports
  // success.
  if (f == 0) return 0;
  double first_end[2] = {}, last_end[2] = {};
  bool first_clear = false, last_clear = false;
  const double fine = 10.0 * tol2;
  const int32_t five = 5, word = 0;
  auto refine = [&](int32_t step_no, double* out, bool* clear) {
    int32_t flag = 0;
    if (isgmpp(&curve, &points[0], &points[1], &five, data + lawtable.d[wt::kPosition], &fine, &word, out, &flag,
               status) != 0)
      return set_step(step_no);
    *clear = flag == 0;
    return 0;
  };
  bool ran_first = false, ran_last = false;
  // A point is dropped from an end only while more than two remain. With f 1 and l 3, dropping the
  // first leaves two, and the second refinement is not run.
  if (l - f + 1 > 2) {
    if (refine(42, first_end, &first_clear) != 0) return 1;
    ran_first = true;
    if (!first_clear) ++f;
    if (l - f + 1 > 2) {
      if (refine(43, last_end, &last_clear) != 0) return 1;
      ran_last = true;
      if (!last_clear) --l;
    }
  }
  int32_t* side1 = &ends[2 * 2];          // member 3's pair on side 1
  int32_t* side2 = &ends[2 * nm + 2 * 2];  // and on side 2
  // With the range 1..10, f 3 and l 6, convexity -1 gives side 1 the value 3 and side 2 the value
  // 5. Otherwise the count runs from the far end, giving 6 on side 1 and 8 on side 2.
  if (convexity != -1) {
    *side2 = law_range[1] - f + 1;
    *side1 = law_range[1] - l + 2;
  } else {
    *side1 = law_range[0] + f - 1;
    *side2 = law_range[0] + l - 2;
  }
  // Three points make the two values neighbours, such as 3 and 4, and a midpoint could not tell
  // them apart. The refined end values decide instead; a refinement is repeated unless it has
  // already run and was clear.
  if (l - f == 2) {
    if (!(ran_first && first_clear) && refine(44, first_end, &first_clear) != 0) return 1;
    if (!(ran_last && last_clear) && refine(45, last_end, &last_clear) != 0) return 1;
    const bool use1 = (convexity == -1 && last_end[0] < first_end[0]) || (convexity == 1 && first_end[0] < last_end[0]);
    members[2] = use1 ? *side1 : *side2;
  } else {
    // The integer midpoint: 6 and 8 give 7. An odd sum of these positive values is rounded down.
    members[2] = (*side1 + *side2) / 2;
  }
  return 0;
}

// Step 15: the band edges of the fillet faces while the follow-up flag is
// set.
int32_t FaceFillet::band_edges() {
  const int32_t ask = 1;
  int32_t flag = 0;
  if (istozj(&ask, &flag, status) != 0) return set_step(10);
  if (flag == 0) return 0;
  // Context words 4 and 5, where nonzero, stand in for the two members in the band edges.
  const int32_t pair[2] = {context[4] != 0 ? context[4] : members[0], context[5] != 0 ? context[5] : members[1]};
  const int32_t one = 1, code = 26, fourteen = 14, zero = 0, six = 6, two = 2, kinds[2] = {6, 6};
  // With surface_mode 2 no single face was made and found is 0, so only the faces of the band are
  // passed on.
  if (surface_mode != 2 &&
      istece(&one, &code, &fourteen, &zero, &zero, &six, found, &two, kinds, pair, status) != 0)
    return set_step(10);
  if (surface_mode != 0) {
    const int32_t shell = in_table(blk::kVolume, seed) ? get(blk::kVolume, seed, volume_at::kShell) : 0;
    int32_t f = in_table(blk::kShell, shell) ? get(blk::kShell, shell, shell_at::kFace) : 0;
    // The guard limits the walk along the next links to one step more than the number of faces, so
    // a chain that closes on itself still ends.
    for (int32_t guard = 0; in_table(blk::kFace, f) && guard <= count_of(blk::kFace); ++guard) {
      if (istece(&one, &code, &fourteen, &zero, &zero, &six, &f, &two, kinds, pair, status) != 0)
        return set_step(28);
      f = get(blk::kFace, f, face_at::kNext);
    }
  }
  return 0;
}

// Writes at most one journal entry per try. A failure is entered with 1, its code depending on the
// status and the kind of law. A try that did not fail but had only unusable candidates is entered
// with 2.
void FaceFillet::error_word(bool failed) {
  if (failed && *status == kUnusable) journal_error(1, ordinary ? 3 : 28, 2, faces);
  else if (failed) journal_error(1, ordinary ? 5 : 29, 2, faces);
  else if (all_unusable && c->n > 0) journal_error(2, ordinary ? 3 : 28, 2, faces);
}

// One try (steps 2 to 20); `first` chooses the side option.
int32_t FaceFillet::attempt(bool first) {
  // One static area serves all calls and is cleared at the start of each try, so two searches must
  // not overlap, neither nested nor on different threads.
  static Candidates areas;
  areas = Candidates{};
  c = &areas;
  // The object is reused for the second try, so the step and the results of the search are reset
  // here.
  step = 0;
  chosen = -1, chosen_pos = -1, accepted = 0, all_unusable = false;
  tol1 = tolerance(1), tol2 = tolerance(2), tol4 = tolerance(4);
  ordinary = !special_law(law[0]);
  const int32_t nm = members_count();
  std::fill(ends, ends + 4 * nm, 0);
  *found = 0;
  faces[0] = members[0], faces[1] = members[1];
  OwnTable b1(wt::kIntegers), b2(wt::kIntegers), lawtable(wt::kItems), lawparams(wt::kItems),
      lawclasses(wt::kItems), spare(wt::kIntegers);
  // The work is a lambda so that its early returns still pass through the end words, the release
  // of the candidates and the journal entry below.
  auto body = [&]() -> int32_t {
    imposed[0] = context[2], imposed[1] = context[3];
    if (mode == 0) {
      imposing = imposed[0] != 0 || imposed[1] != 0;
      imposed_side = 1;
    } else {
      if (imposed[0] == 0 && imposed[1] == 0) return set_step(15, kInconsistent);
      imposing = true;
      // Mode 1 measures on side 2 and mode 2 on side 1, so the side differs from either mode until
      // walk_positions changes the mode.
      imposed_side = mode == 1 ? 2 : 1;
    }
    if (ordinary && three == 1) {
      int32_t m = 0;
      if (isgnar(law, &m, status) != 0) return set_step(32);
      law_range[0] = 1, law_range[1] = m;
      // Sizes for m law points: m 10 asks for 72, 12 and 12 items. The two extra places in the
      // parameter table hold the vertex points that law_range_ends appends.
      const int32_t sizes[3] = {6 * m + 12, m + 2, m + 2}, none = 0;
      OwnTable* tables[3] = {&lawtable, &lawparams, &lawclasses};
      for (int k = 0; k < 3; ++k)
        if (kov::is_true(sorall(data, tables[k]->d, &sizes[k], &none, status))) return set_step(33 + k);
    }
    for (int s = 0; s < 2; ++s)
      if (!support_surface(faces[s], &surfaces[s], &types[s])) return set_step(55, kMalformed);
    // The option is 1 on the first try and 0 on the second. A surface of type 4 takes 1 on both,
    // so with two of them the second try would ask for the same domains.
    int32_t options[2] = {first ? 1 : 0, first ? 1 : 0};
    for (int s = 0; s < 2; ++s)
      if (types[s] == 4) options[s] = 1;
    for (int s = 0; s < 2; ++s)
      if (istvuv(&faces[s], &options[s], domains[s], status) != 0) return set_step(1 + s);
    for (int s = 0; s < 2; ++s) sides[s] = -(get<int16_t>(blk::kFace, faces[s], face_at::kOrientation) * convexity);
    if (candidates_and_registration(lawtable) != 0) return 1;
    if (c->n == 0) return 0;
    if (candidate_loop(b1, b2) != 0) return 1;
    if (chosen < 0) return 0;
    // With surface_mode 2 no face is made here, since walk_positions has already added them to the
    // band; the face states and the band edges are still handled.
    if (!all_unusable) {
      if (surface_mode != 2) {
        const int32_t two = 2, kinds[2] = {3, 3};
        if (isfcft(&two, kinds, contact, &c->support[chosen], law, &convexity, context, limits, &mode, found,
                   status) != 0)
          return set_step(9);
      }
      for (int s = 0; s < 2; ++s) put<int16_t>(blk::kFace, faces[s], face_at::kState, kFilletFaceState);
      if (ordinary && three == 1 && law_range_ends(lawtable, lawparams) != 0) return 1;
      if (band_edges() != 0) return 1;
      return 0;
    }
    // A position was chosen but all candidates are unusable. No face goes into found: the curve
    // word is cleared in the record reached by two partner steps from each contact edge, and the
    // try ends with the unusable status.
    for (int s = 0; s < 2; ++s) {
      const int32_t p = in_table(blk::kEdge, contact[s]) ? get(blk::kEdge, contact[s], edge_at::kPartner) : 0;
      const int32_t q = in_table(blk::kEdge, p) ? get(blk::kEdge, p, edge_at::kPartner) : 0;
      if (in_table(blk::kEdge, q)) put(blk::kEdge, q, edge_at::kCurve, 0);
    }
    if (imposed_side == mode) contact[0] = -contact[0], contact[1] = -contact[1];
    return set_step(5, kUnusable);
  };
  // The result is not needed, because a failure has already been kept in step, which is tested and
  // returned below.
  body();
  // Step 17: member 3's end words of a chamfer-like law.
  if (*found != 0 && !ordinary && three == 1) {
    for (int s = 0; s < 2; ++s) {
      const int32_t code = c->codes[s];
      // The end looked at depends on side and convexity. With convexity -1, side 1 compares the
      // chosen position with the first and side 2 with the last; with convexity 1 it is the other
      // way round. Code 2 gives 2 when the position is at that end and 1 otherwise.
      const bool start = s == 0 ? convexity == -1 : convexity == 1;
      const bool at_end = chosen_pos == (start ? 0 : positions - 1);
      ends[2 * nm * s + 4] = code == 1 ? 1 : code == 2 ? (at_end ? 2 : 1) : 0;
    }
  }
  // Step 18: every registered candidate goes back unless a face lies on it.
  for (int32_t i = 0; i < c->registered; ++i) {
    int32_t flag = 0;
    isfdfo(&c->support[i], &flag);
    if (flag != 0) trace(flag, "DEL_FND;");
  }
  error_word(step != 0);
  return step;
}

}  // namespace

// Returns 0 when the last try recorded no step, even if found is 0, and 1 after a failure. The
// first three parameters are unnamed and not used.
int32_t isfcff(const int32_t*, const int32_t*, const int32_t*, int32_t* members, const int32_t* convexity,
               const int32_t* mode, const int32_t* limits, int32_t* context, const int32_t* three, int32_t* cap,
               int32_t* law, int32_t* found, int32_t* contact, int32_t* ends, const int32_t* surface_mode,
               const int32_t* seed, int32_t* status) {
  *status = 0;
  *found = 0;
  // A face has no fillet with itself: the call is traced and returns 0 with found 0, leaving
  // contact and ends untouched.
  if (members[0] == members[1]) {
    trace(members[0], "ISFCFF FACES IDENTIQUES;");
    return 0;
  }
  FaceFillet f{{status}, members, *convexity, *mode, limits, context, *three, cap, law, found, contact, ends,
               *surface_mode, *seed};
  // The retry state: 0 allows no second try, 1 allows one, 2 means it is running. Only 1 leads to
  // another pass, so at most two tries are made.
  int32_t retry = context[6] == 1 && *mode == 0 ? 1 : 0;
  for (;;) {
    f.mode = *mode;
    const int32_t step = f.attempt(retry != 2);
    // With both supports of type 4 the second try would use the same options as the first, so it
    // is cancelled.
    if (f.types[0] == 4 && f.types[1] == 4 && retry == 1) retry = 0;
    // Tested before the step, so a first try that recorded a step but left the status at 0 is also
    // repeated when it found nothing.
    if (*found == 0 && retry == 1 && *status == 0) {
      trace(-1214, "ISFCFF_BIAIS_NEW_TRY;");
      retry = 2;
      continue;
    }
    if (step != 0) {
      // Step and status share one number: step 15 with status 161 gives 16115.
      const int32_t diag = step + 100 * *status;
      bftier(&diag, "ISFCFF  ", 8);
      return 1;
    }
    return 0;
  }
}
