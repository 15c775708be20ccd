// One pass of the fillet computation in the loaded journal: the request
// checked and classified (an edge chain, two face sets, three face sets),
// the edges and faces marked, the chain built and its limiting faces
// merged, the band built and closed by the relaxation loop, checked, and
// the result solid written; after a failure the band's made elements are
// reported and erased.
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "features_internal.h"
#include "fillet_common.h"
#include "kov/fail.h"
#include "kovcdbentity.h"
#include "kovfeatures.h"
#include "kovlxmaths.h"
#include "kovlxsystem.h"
#include "kovpending.h"
#include "kovtopology.h"

using namespace kov::feat;

namespace {

// Codes handed to the fail lambdas: 14 for a refused request, and in isterk for an error element
// giucnz cannot find; 23 when the band check answers 1 or more; 36 when a side table cannot grow.
constexpr int32_t kMalformed = 14, kBadBand = 23, kNoRoom = 36;
constexpr int32_t kChainMark = 5, kAuxiliaryMark = 1;
constexpr int32_t kEdgeState = 70;               // edge byte 70: the edge's state
constexpr int32_t kOppositeAuxiliary = 6;        // an auxiliary edge of the other convexity
constexpr int32_t kFacePairAuxiliary = 8;        // an auxiliary edge of a face-face fillet
constexpr int32_t kFinalError = 37;              // the journal's error word after a failed band
constexpr int32_t kVolumeState = 20, kVolumeState2 = 22;

void clear_journal_error(int32_t* status) {
  const int32_t zero = 0, none[1] = {0};
  const double reals[3] = {0, 0, 0};
  isterw(&zero, &zero, &zero, reals, &zero, none, status);
}

// Answers -1 when the journal cannot be read, so a caller comparing with a real code such as 1
// takes the other branch.
int32_t journal_error_code(int32_t* status) {
  int32_t code = 0, value = 0, count = 0, list[16] = {};
  double reals[3] = {};
  char text[35];
  if (isterr(&code, text, &value, reals, &count, list, status, 35) != 0) return -1;
  return code;
}

// The 16-bit value keeps its sign when widened, which the convexity test in isffil needs to tell
// -1 from 1.
int16_t half(int32_t kind, int32_t k, int32_t at) { return get<int16_t>(kind, k, at); }
void set_half(int32_t kind, int32_t k, int32_t at, int32_t v) { put<int16_t>(kind, k, at, static_cast<int16_t>(v)); }

// Marks are scratch and get cleared between steps, while states must last until the band is built;
// only the first call in isffil passes true.
void clear_edge_marks(bool state_too) {
  for (int32_t e = 1; e <= count_of(blk::kEdge); ++e) {
    set_half(blk::kEdge, e, edge_at::kMark, 0);
    if (state_too) set_half(blk::kEdge, e, kEdgeState, 0);
  }
}

// Both edges of a pair get the same state, so a later reader may start from either one. A partner
// index outside the table is skipped.
void mark_with_partner(int32_t e, int32_t state) {
  for (int32_t x : {e, get(blk::kEdge, e, edge_at::kPartner)}) {
    if (!in_table(blk::kEdge, x)) continue;
    set_half(blk::kEdge, x, kEdgeState, state);
    set_half(blk::kEdge, x, edge_at::kMark, kAuxiliaryMark);
  }
}

// Grows a side table of 4-byte integers in `data` to hold n entries.
bool grow(int32_t* d, int32_t n, int32_t* status) {
  if (n <= d[wt::kCapacity]) return true;
  const int32_t extra = n;
  // sorall answers true on failure, hence the negation: true from grow means there is room for n
  // entries.
  return !kov::is_true(sorall(data, d, &n, &extra, status));
}

}  // namespace

// Returns 0 with band, seed and orientation set, or 1 with the code in status. Orientation starts
// at 2, so a failure before the band is built gives isterk a value for which it caps no ends.
int32_t isffil(const int32_t* journal, const int32_t* faces1, const int32_t* n1, const int32_t* faces2,
               const int32_t* n2, const int32_t* faces3, const int32_t* n3, const int32_t* auxiliary,
               const int32_t* naux, const int32_t* range, const int32_t* npos, const int32_t* kind_word,
               const int32_t* option_bits, int32_t* law, int32_t* orientation, int32_t* band, int32_t* seed,
               int32_t* status) {
  (void)journal;
  *status = 0;
  *band = *seed = 0;
  *orientation = 2;
  OwnTable side1(wt::kIntegers), side2(wt::kIntegers);
  auto fail = [&](int32_t step, int32_t code) {
    *status = code;
    // Step and code share one number: step 16 with code 14 is reported as 1416.
    kov::fail(status, code, step + 100 * code, "ISFFIL  ");
    return 1;
  };
  int32_t follow = *kind_word == 2 ? 1 : 0;
  const int32_t set_flag = 2;
  if (istozj(&set_flag, &follow, status) != 0) return fail(1, *status);
  clear_journal_error(status);
  // Classify.
  int32_t kind = 0;
  // Exactly one form of request is accepted. With n1=0, n2=0, npos=3 it is an edge chain; n1=2,
  // n2=0, npos=0 stops at step 14; n1=2, n2=0, npos=3 at step 13; two face sets together with an
  // edge range at step 12.
  if (*n1 < 1 || *n2 < 1) {
    if (*npos < 1) return fail(14, kMalformed);
    if (*n1 >= 1 || *n2 >= 1) return fail(13, kMalformed);
    kind = 1;
  } else {
    if (*npos >= 1) return fail(12, kMalformed);
    kind = *n3 >= 1 ? 3 : 2;
  }
  int32_t n = 0, start = 0, end = 0, closed = 0, w1 = 0, w2 = 0;
  std::vector<int32_t> s1, s2, sf1, sf2;
  if (kind == 2) {
    int32_t answer = 0;
    // Two face sets name no edges, so isffck fills side1 with them; side2 then gets the partner of
    // each at the same index, keeping entry k of both tables on one edge pair.
    if (isffck(n1, faces1, n2, faces2, &answer, data, side1.d, status) != 0) return fail(15, *status);
    if (answer == -1) return fail(16, kMalformed);
    n = side1.count();
    if (!grow(side2.d, n, status)) return fail(17, kNoRoom);
    for (int32_t k = 1; k <= n; ++k) set_int_at(data, side2.d, k, get(blk::kEdge, int_at(data, side1.d, k), edge_at::kPartner));
    side2.d[wt::kCount] = n;
  }
  // Face requests have no limiting ends. With three face sets n also stays 0 and both side tables
  // stay empty when isfrlx is called.
  if (kind != 1) start = end = -1, closed = 0;
  // Marks of the auxiliary edges.
  clear_edge_marks(true);
  // Range entries may be negative, so the index is the absolute value. Reading range[0] is allowed
  // because kind 1 implies npos of at least 1.
  const int32_t first_convexity =
      kind == 1 && in_table(blk::kEdge, std::abs(range[0])) ? half(blk::kEdge, std::abs(range[0]), edge_at::kConvexity) : 0;
  for (int32_t k = 0; k < *naux; ++k) {
    const int32_t e = auxiliary[k];
    if (!in_table(blk::kEdge, e)) continue;
    // If the first edge has convexity 1, an auxiliary edge with -1 gets state 6. The test against
    // zero matters because -0 equals 0, and edges without convexity would otherwise match.
    if (kind == 1 && half(blk::kEdge, e, edge_at::kConvexity) == -first_convexity && first_convexity != 0)
      mark_with_partner(e, kOppositeAuxiliary);
    else if (kind == 2)
      mark_with_partner(e, kFacePairAuxiliary);
  }
  if (*naux > 0) {
    const int32_t zero = 0;
    int32_t answer = 0;
    if (istsie(&zero, &answer, status) != 0 || *status != 0) return fail(22, *status);
    // Only the marks go; the states 6 and 8 stay on the edges for the steps that follow.
    clear_edge_marks(false);
  }
  // The chain of an edge range.
  if (kind == 1) {
    n = *npos;
    // n is at least 1 here, so the later uses of s1[0] and s2[0] have an element to refer to.
    s1.assign(static_cast<std::size_t>(n), 0), s2 = s1, sf1 = s1, sf2 = s1;
    int32_t handle = 0;
    if (istf11(range, &n, s1.data(), s2.data(), sf1.data(), sf2.data(), &handle, &start, &end, &w1, &w2, &closed,
               status) != 0 || *status != 0)
      return fail(1, *status);
  }
  // Journal error 1 is tolerated at this point and wiped; another code is left in the journal.
  // Status is then reset so that the reading itself cannot fail the pass.
  if (journal_error_code(status) == 1) clear_journal_error(status);
  *status = 0;
  // The volume of the band's solid is made new.
  {
    // Walks from face to shell to volume, testing each index before it is used; a gap yields 0,
    // which is expected to fail the next table test and leave the volume untouched.
    const int32_t face = kind == 1 ? get(blk::kEdge, s1[0], edge_at::kFace) : faces1[0];
    const int32_t shell = in_table(blk::kFace, face) ? get(blk::kFace, face, face_at::kShell) : 0;
    const int32_t volume = in_table(blk::kShell, shell) ? get(blk::kShell, shell, shell_at::kVolume) : 0;
    // The identifier is saved before it is zeroed, and a volume whose identifier is already 0 is
    // skipped, so a repeated pass does not overwrite the saved one with 0.
    if (in_table(blk::kVolume, volume) && get(blk::kVolume, volume, volume_at::kId) != 0) {
      put(blk::kVolume, volume, volume_at::kOldId, get(blk::kVolume, volume, volume_at::kId));
      put(blk::kVolume, volume, volume_at::kId, 0);
      set_half(blk::kVolume, volume, kVolumeState, 1);
      set_half(blk::kVolume, volume, kVolumeState2, 0);
    }
  }
  // The limiting faces of the chain.
  if (kind == 1) {
    const int32_t bits = *option_bits;
    // Each option bit becomes a full byte. For bits = 5, b0 and b2 are 0xFF and b1 is 0, so not_b1
    // is 0xFF and not_b2 is 0.
    const int32_t b0 = (bits & 1) != 0 ? 0xFF : 0, b1 = (bits & 2) != 0 ? 0xFF : 0, b2 = (bits & 4) != 0 ? 0xFF : 0;
    const int32_t not_b1 = b1 != 0 ? 0 : 0xFF, not_b2 = b2 != 0 ? 0 : 0xFF, zero = 0;
    istsif(law, s1.data(), s2.data(), sf1.data(), sf2.data(), &n, &closed, &b0, &b0, &zero, &not_b1, &not_b2, &zero,
           &start, &end, &w1, &w2, status);
    if (*status != 0) return fail(2, *status);
  }
  clear_edge_marks(false);
  for (int32_t f = 1; f <= count_of(blk::kFace); ++f) set_half(blk::kFace, f, face_at::kMark, 0);
  if (kind == 1) {
    // The tables must have room before the entries are written. Space for 2n is requested, but the
    // count is set to n.
    if (!grow(side1.d, 2 * n, status)) return fail(18, kNoRoom);
    if (!grow(side2.d, 2 * n, status)) return fail(19, kNoRoom);
    for (int32_t k = 1; k <= n; ++k) {
      set_int_at(data, side1.d, k, s1[static_cast<std::size_t>(k - 1)]);
      set_int_at(data, side2.d, k, s2[static_cast<std::size_t>(k - 1)]);
    }
    side1.d[wt::kCount] = side2.d[wt::kCount] = n;
    // Both sides of the chain are marked, after the clearing above so that no older edge mark is
    // mixed in with them.
    for (int32_t k = 0; k < n; ++k)
      for (int32_t e : {s1[static_cast<std::size_t>(k)], s2[static_cast<std::size_t>(k)]})
        if (in_table(blk::kEdge, e)) set_half(blk::kEdge, e, edge_at::kMark, kChainMark);
    // Only an open chain has ends to treat. With n = 1 both istf19 calls get the same edge pair,
    // and the words 1 and 2 alone tell the ends apart.
    if (closed != 1) {
      const int32_t one = 1, two = 2;
      if (istf19(law, &s1[0], &s2[0], &one, &start, status) != 0 || *status != 0) return fail(3, *status);
      if (istf19(law, &s1[static_cast<std::size_t>(n - 1)], &s2[static_cast<std::size_t>(n - 1)], &two, &end,
                 status) != 0 || *status != 0)
        return fail(4, *status);
      double rolling = 0.0;
      isgrof(law, &one, &rolling, status);
      if (*status != 0) return fail(20, *status);
      isfrolx(&rolling, status);
      if (*status != 0) return fail(21, *status);
    }
  }
  // The band.
  const std::vector<int32_t> c1 = ints_of(side1), c2 = ints_of(side2);
  if (isfrlx(n1, faces1, n2, faces2, n3, faces3, &n, c1.data(), c2.data(), &start, &end, &closed, law, orientation,
             band, seed, status) != 0)
    return fail(6, *status);
  // Needs the band and orientation that isfrlx has just set, and runs only when auxiliary edges
  // were given.
  if (*naux > 0 && isfrec(orientation, journal, band, status) != 0) return fail(11, *status);
  const int32_t zero = 0;
  if (isfnet(band, &zero, status) != 0 || *status != 0) return fail(5, *status);
  // The band checked, with the geometry library's mode on.
  int32_t mode_on = 0, answer = 0;
  xarmct(&mode_on);
  const int32_t two = 2;
  // The mode is switched on only if it was off, and switched back by the same test before status
  // is looked at, so a failed check also leaves it as it was found.
  if (mode_on == 0) xarmcd(&two);
  isvvol(band, &answer, status);
  if (mode_on == 0) xarmcf(&two);
  if (*status != 0) return fail(7, *status);
  if (answer >= 1) return fail(8, kBadBand);
  clear_journal_error(status);
  return 0;
}

// The return value is 0 even after a failure; callers must read status. Each failing step breaks
// out of the single-pass loop to the common tail, where the failure is reported and the closing
// toprsx call is made in either case.
int32_t yttnfi(const int32_t* pass, const int32_t* solid, const int32_t* journal, const int32_t* faces1,
               const int32_t* n1, const int32_t* faces2, const int32_t* n2, const int32_t* faces3, const int32_t* n3,
               const int32_t* auxiliary, const int32_t* naux, const int32_t* range, const int32_t* npos,
               const int32_t* kind_word, const int32_t* option_bits, int32_t* law, const int32_t* release,
               int32_t* result, int32_t* status) {
  *status = 0;
  int32_t work = 0, value = 0, orientation = 2, band = 0, seed = 0, current = 0, step = 0;
  const int32_t c0 = 0, c1 = 1, c3 = 3;
  toprsx(&c0, &c0, &value, &work);
  value = *solid;
  toprsx(&c1, &c1, &value, &work);
  do {
    // A request mixing faces and an edge range, or giving neither in full, is refused before the
    // journal is touched.
    const bool faces = *n1 >= 1 && *n2 >= 1 && *npos < 1, edges = *npos >= 1 && *n1 < 1 && *n2 < 1;
    if (!faces && !edges) {
      *status = kMalformed, step = 1;
      break;
    }
    if (istqjv(journal, &current, status) != 0) {
      step = 11;
      break;
    }
    if (isffil(journal, faces1, n1, faces2, n2, faces3, n3, auxiliary, naux, range, npos, kind_word, option_bits,
               law, &orientation, &band, &seed, status) != 0) {
      step = 1;
      break;
    }
    if (isfmarq(&band, status) != 0 || *status != 0) {
      step = 15;
      break;
    }
    if (isw000(pass, &band, journal, result, status) != 0 || *status != 0) {
      step = 1;
      break;
    }
    // The law is passed to isgdou only once the result has been written, and only on request.
    if (*release == 1 && isgdou(law, status) != 0) step = 10;
  } while (false);
  if (step != 0) {
    // A step can fail with status still 0, which the caller would read as success, so 161 stands
    // in. Step 10 is then reported as 16110.
    if (*status == 0) *status = 161;
    kov::fail(status, *status, step + 100 * *status, "YTTNFI  ");
    int32_t own = 0;
    // The clean-up writes its own failures to a separate word, so the status that caused it
    // survives.
    isterk(&orientation, &band, &seed, status, &own);
  }
  value = 0;
  toprsx(&c3, &c0, &value, &work);
  return 0;
}

// Works in a fixed order: read the journal's error, cap the band, collect its elements, report,
// erase, then write the final error. Its own failures go through own, not the return value.
int32_t isterk(const int32_t* orientation, const int32_t* band, const int32_t* seed, const int32_t* failed,
               int32_t* own) {
  (void)seed;
  *own = 0;
  if (*band <= 0) return 0;
  auto fail = [&](int32_t step, int32_t code) {
    kov::fail(own, code, step + 100 * code, "ISTERK  ");
    return 0;
  };
  int32_t work = 0, st = 0;
  const int32_t two = 2, one = 1, six = 6, zero = 0;
  if (toprsx(&two, &one, &work, &st) != 0 || st != 0) return fail(1, st);
  int32_t value = 0;
  if (toprsx(&six, &work, &value, &st) != 0 || st != 0) return fail(2, st);
  // The journal's error, reported.
  int32_t error = 0, evalue = 0, ecount = 0, elist[16] = {};
  double ereals[3] = {};
  char text[35];
  if (isterr(&error, text, &evalue, ereals, &ecount, elist, &st, 35) != 0) return fail(3, st);
  if (error == 0) std::memset(text, ' ', sizeof text);
  // Journal errors are shifted by 20 and 0 stays 0. Error 3 gives 23, and with failed = 23 the
  // trace shows -23023.
  const int32_t code = error == 0 ? 0 : error + 20;
  trace(-(*failed + 1000 * code), "ISTERK_ERREUR_FINALE;");
  // The band's open ends capped.
  if (*orientation == -1 || *orientation == 1) {
    const int32_t side = 0, done = 0, boundaries = 2, mode = -666, limits[2] = {-999, -999}, closed = 1;
    const int32_t cap_law[8] = {5, 0, 0, 0, 0, 0, 0, 0};
    int32_t a = 0, b = 0, c = 0, d = 0;
    if (isfcar(&side, &done, &boundaries, &mode, band, orientation, limits, &closed, cap_law, &a, &b, &c, &d, &st) !=
        0)
      return fail(6, st);
  }
  // The elements made for the band's edges.
  OwnTable collected(wt::kIntegers);
  int32_t words[3] = {0, 0, 0}, previous = 0, edge = 0;
  // isblvo steps from the previous edge to the next. The bound on steps ends the walk even if the
  // edges form a ring that never answers 0.
  for (int32_t steps = 0; steps <= count_of(blk::kEdge); ++steps) {
    const int32_t r = isblvo(band, words, &previous, &edge);
    if (r == 1 || edge == 0) break;
    // Set before the skips below, so that a skipped edge still moves the walk forward.
    previous = edge;
    if (!in_table(blk::kEdge, edge)) continue;
    if (get(blk::kEdge, edge, edge_at::kCurve) == 0 && get(blk::kEdge, edge, edge_at::kId) == 0) continue;
    int32_t id = get(blk::kEdge, edge, edge_at::kId);
    // An edge with a curve but no identifier gets one from istcr1 first, since giucnz finds the
    // element by identifier.
    if (id == 0 && (istcr1(&edge, &id, &st) != 0 || st != 0)) continue;
    int32_t element = 0;
    if (giucnz(&id, &element, &st) != 0) continue;
    const int32_t need = collected.count() + 1;
    if (need > collected.d[wt::kCapacity]) {
      // Asks for more than needed to avoid growing at every edge: need = 1 asks for 22 entries,
      // need = 23 for 66.
      const int32_t want = 2 * need + 20, extra = 0;
      if (kov::is_true(sorall(data, collected.d, &want, &extra, &st))) return fail(4, kNoRoom);
    }
    set_int_at(data, collected.d, need, element);
    collected.d[wt::kCount] = need;
  }
  // Faces the library answers.
  int32_t answer[8] = {};
  std::vector<int32_t> answered;
  if (ytkfco(&one, &two, answer, &st) == 0 && st == 0 && answer[0] != 0 && answer[0] != 1) {
    // The first two of the eight words are a code and a count, which leaves room for at most six
    // identifiers; the limit keeps 2 + k within the array.
    for (int32_t k = 0; k < answer[1] && k < 6; ++k) {
      int32_t element = 0;
      if (giucnz(&answer[2 + k], &element, &st) == 0) answered.push_back(element);
    }
  }
  // Failures while gathering these faces are ignored and must not carry into the steps below.
  st = 0;
  std::vector<int32_t> errors;
  for (int32_t k = 0; k < ecount; ++k) {
    int32_t element = 0;
    if (giucnz(&elist[k], &element, &st) != 0) return fail(5, kMalformed);
    errors.push_back(element);
  }
  const int32_t nerr = static_cast<int32_t>(errors.size());
  for (int32_t e : answered) {
    int32_t type = 0, subtype = 0;
    lectyp(&e, &type, &subtype);
    // Matching faces join the error list and also remain in the answered list.
    if (type == 6 || (type == 232 && subtype == 6)) errors.push_back(e);
  }
  const int32_t total_errors = static_cast<int32_t>(errors.size()), nanswered = static_cast<int32_t>(answered.size());
  const std::vector<int32_t> made = ints_of(collected);
  const int32_t ncollected = collected.count(), c111 = 111;
  // The counts were taken before this, so the extra 0 is not counted; it only gives an empty list
  // an element for data() to point to.
  errors.push_back(0), answered.push_back(0);
  torcbk(&two, &c111);
  torgrz(&code, failed, &one, &one, &total_errors, errors.data(), &zero, &work, &ncollected, made.data(), &nanswered,
         answered.data(), &evalue, ereals);
  torcbk(&two, &zero);
  (void)nerr;
  // The made elements erased; the journal's error word says so.
  for (int32_t k = 0; k < ncollected; ++k) {
    int32_t e = made[static_cast<std::size_t>(k)];
    mbueff(&e, &st);
  }
  const int32_t final_error = kFinalError;
  const double none[3] = {0, 0, 0};
  const int32_t no_list[1] = {0};
  // Written last, since the original error had to be read and reported before this one is
  // recorded.
  isterw(&one, &final_error, &zero, none, &zero, no_list, &st);
  return 0;
}
