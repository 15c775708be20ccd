// The corner branch of a fillet band: the boundary edges and corner side
// records of both ends, the corner of one side resolved, the band's open
// ends capped with arc corners, the seed faces the band includes dropped
// and the cross corners the resolution queued built.
#include <algorithm>

#include "features_internal.h"
#include "fillet_common.h"
#include "kov/fail.h"
#include "kovfeatures.h"
#include "kovpending.h"
#include "kovtopology.h"

using namespace kov::feat;

namespace {

// Resolves the corner on one side of a fillet band in a fixed sequence. The boundaries of both
// ends are gathered into one records array, isfcru resolves the requested side from it, isfcar
// caps the open ends, and isfcrc builds the corners counted in between. The corner queue behind
// isfctc is shared state: it is reset before the work, counted after the resolution and released
// on success and failure alike.
constexpr int32_t kInconsistent = 161;
constexpr int32_t kRecordWords = 21;  // an 84-byte corner side record
constexpr int32_t kEdgeBoundary = 2, kFaceBoundary = 3, kNoBoundary = 5;
constexpr int32_t kCornerMark = 62;

}  // namespace

int32_t isfchd(const int32_t* band, const int32_t* seed, const int32_t* side, const int32_t* retry,
               const int32_t* orientation, const int32_t* R, const int32_t* P, const int32_t*, int32_t* law,
               const int32_t* end_mode, const int32_t*, const int32_t*, const int32_t*, const int32_t* limit_index,
               const int32_t* list1, const int32_t* list2, int32_t* start_word, int32_t* end_word, int32_t* closed,
               int32_t* done, int32_t* start_edge, int32_t* end_edge, int32_t* start_flag, int32_t* end_flag,
               int32_t* status) {
  *status = 0;
  *start_edge = *end_edge = *start_flag = *end_flag = 0;
  const int32_t n = *end_mode == 3 || *end_mode == 4 ? 3 : 2;
  if (*closed == 1) *start_word = *end_word = -1;
  int32_t pair[2] = {*start_word, *end_word};
  // Kept because the calls below receive closed by address; a change from this value puts both end
  // words back to -1.
  const int32_t closed_on_entry = *closed;
  int32_t step = 0;
  // Keeps a status set by the callee and supplies 161 only when there is none, as when isfdfr
  // succeeds but gives face 0.
  auto at = [&](int32_t s) {
    step = s;
    if (*status == 0) *status = kInconsistent;
  };
  // The single-pass loop lets a failed step break out to the queue release below. A break inside
  // an inner loop leaves only that loop, hence the tests of step after each one.
  do {
    int32_t count = 0;
    const int32_t forget = 1, how_many = 2;
    if (isfctc(&forget, &count, status) != 0) {
      at(2);
      break;
    }
    const int32_t two = 2, one = 1, zero = 0;
    if (ytkfco(&two, &one, &zero, status) != 0 || *status != 0) {
      at(3);
      break;
    }
    // Both ends: boundary entries and corner side records.
    int32_t work[12] = {};
    // Room for two ends of three records, 126 words. The records are packed by n, so the second
    // end starts at word 42 when n is 2 and at word 63 when n is 3.
    int32_t records[2 * 3 * kRecordWords] = {};
    int32_t end_faces[2] = {0, 0};
    for (int32_t k = 1; k <= 2 && step == 0; ++k) {
      int32_t face = 0;
      if (isfdfr(band, &k, &one, &face, status) != 0 || face == 0) {
        at(4);
        break;
      }
      end_faces[k - 1] = face;
      int32_t edges[3] = {0, 0, 0}, words[2] = {0, 0};
      if (isfdaf(&face, &k, edges, &words[0], &words[1], status) != 0 || *status != 0) {
        at(5);
        break;
      }
      int32_t kinds[3] = {}, values[3] = {}, bedges[3] = {}, scratch[9] = {};
      for (int32_t j = 0; j < n; ++j) {
        // In mode 4 the third boundary is only a placeholder, which is why the capping below is
        // given 2 boundaries and not n.
        if (*end_mode == 4 && j == 2) {
          kinds[j] = kNoBoundary, values[j] = 1, bedges[j] = 0;
        } else if (R[0] == kEdgeBoundary || R[1] == kEdgeBoundary) {
          // A boundary edge must be there: without it the side cannot be
          // closed (a status, where the loop tests only the status).
          if (!in_table(blk::kEdge, edges[j])) {
            step = 16, *status = kInconsistent;
            break;
          }
          // One edge boundary in R[0] or R[1] sends all the boundaries of the end through this
          // branch, with the caller's kinds and values.
          bedges[j] = get(blk::kEdge, edges[j], edge_at::kPartner), kinds[j] = R[j], values[j] = P[j];
        } else if (in_table(blk::kEdge, edges[j])) {
          bedges[j] = get(blk::kEdge, edges[j], edge_at::kPartner);
          // Without edge boundaries, the side is bounded by the face across the edge, reached
          // through its partner; the value is 0 when the partner is not in the table.
          kinds[j] = kFaceBoundary;
          values[j] = in_table(blk::kEdge, bedges[j]) ? get(blk::kEdge, bedges[j], edge_at::kFace) : 0;
        } else {
          kinds[j] = R[j], values[j] = P[j];
        }
      }
      if (step != 0) break;
      if (isfcbt(&n, kinds, values, bedges, scratch, work, &k, orientation, records + (k - 1) * n * kRecordWords,
                 status) != 0 ||
          *status != 0) {
        at(6);
        break;
      }
    }
    if (step != 0) break;
    // The corner of the side.
    const int32_t entry = 0;
    // Only the face of the requested side is passed, but the records of both ends go with it, so
    // both must have been filled first.
    if (isfcru(&n, &entry, &end_faces[*side - 1], orientation, closed, law, side, retry, records, limit_index, list1,
               list2, pair, band, done, status) != 0) {
      at(7);
      break;
    }
    *start_word = pair[0], *end_word = pair[1];
    // The count is read here because it depends on what the resolution queued; it also bounds the
    // isfcrc loop.
    if (isfctc(&how_many, &count, status) != 0) {
      at(8);
      break;
    }
    // The band's open ends capped.
    const int32_t boundaries = *end_mode == 4 ? 2 : n;
    if (isfcar(side, done, &boundaries, &count, band, orientation, pair, closed, law, start_edge, end_edge, start_flag,
               end_flag, status) != 0) {
      at(9);
      break;
    }
    if (*closed != closed_on_entry) *start_word = *end_word = -1;
    if (*end_mode == 2 && isfskl(band, seed, status) != 0) {
      at(17);
      break;
    }
    for (int32_t c = 1; c <= count; ++c)
      if (isfcrc(&c, band, orientation, status) != 0) {
        at(10);
        break;
      }
    if (step != 0) break;
    // The edge capped on the resolved side, start for side 1 and end otherwise, loses its curve,
    // sense and corner mark; an index outside the table is skipped.
    const int32_t edge = *side == 1 ? *start_edge : *end_edge;
    if (in_table(blk::kEdge, edge)) {
      put(blk::kEdge, edge, edge_at::kCurve, 0);
      put<int16_t>(blk::kEdge, edge, edge_at::kSense, 0);
      put<int16_t>(blk::kEdge, edge, kCornerMark, 0);
    }
  } while (false);
  {
    // Uses its own status, so that the release cannot hide the failure being reported.
    const int32_t free_it = 9;
    int32_t count = 0, own = 0;
    isfctc(&free_it, &count, &own);
  }
  if (step == 0 && *status == 0) {
    int32_t code = 0, value = 0, count = 0, list[16] = {};
    double reals[3] = {};
    char text[35];
    int32_t st = 0;
    // After a success, a recorded error of code 3 is overwritten with zeros. The outcome of both
    // calls stays in st and does not affect the return.
    if (isterr(&code, text, &value, reals, &count, list, &st, 35) == 0 && code == 3) {
      const int32_t zero = 0;
      isterw(&zero, &zero, &zero, reals, &zero, list, &st);
    }
    return 0;
  }
  // Step and status share one number: step 7 with status 161 is traced as 16107.
  trace(step + 100 * *status, "ISFCHD;");
  return 1;
}
