// The input curves of the face draft's curve builder read into working
// curves: plain curves duplicated, wires cut into their pieces, curve sets
// into their curves; degenerate curves dropped on request, and the face
// curves linked to the inputs recorded.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "kov/lxsyscomd.h"
#include "kovcdbentity.h"
#include "kovconstructions.h"
#include "kovgeometry.h"
#include "kovgeometry_contourjoins.h"
#include "kovlxsystem.h"
#include "kovmaths_core.h"
#include "kovtopology.h"
#include "../solidtree/include/kovsolidtree.h"

namespace {

// kGeometry and kLinks select which chain of an element is walked; kFaceCurve is an element type,
// compared with what real_type gives.
constexpr int32_t kGeometry = 122, kLinks = 124, kFaceCurve = 249;

// Returns 1 so that a caller can set the status, trace and leave in one statement. The trace value
// joins step and code: code 14 at step 4 is traced as 4014, while status holds 14.
int32_t report(int32_t* status, int32_t code, int32_t step) {
  *status = code;
  const int32_t diag = step * 1000 + code;
  bftier(&diag, "WOLECH  ", 8);
  return 1;
}

// Type 232 only wraps another type, which then sits in the subtype; comparing the raw type would
// miss such elements.
int32_t real_type(int32_t element) {
  int32_t type = 0, subtype = 0;
  lectyp(&element, &type, &subtype);
  return type == 232 ? subtype : type;
}

}  // namespace

// Returns 0, or 1 with status set. n is read as a size estimate and overwritten with the kept
// count only on success. The link table is not released here on either path: its handle, offset
// and capacity stay in link_descriptor for the caller.
int32_t wolech(const int32_t* curves, const int32_t* count, const int32_t* closed, const int32_t* mode,
               const double* tolerance, int32_t* n, int32_t* pieces, int32_t* signs, int32_t* working,
               int32_t* dropped, int32_t* contour_ends, int32_t* dropped_count, int32_t* link_count,
               int32_t* link_base, int32_t* link_descriptor, int32_t* single, int32_t* status) {
  *single = *status = *link_count = *dropped_count = 0;
  const double s = *tolerance * *tolerance;
  const bool links = (*mode & 1) != 0, drop = (*mode & 2) != 0;
  int32_t set_handle = 0;
  // Frees only the curve set's workspace; duplicates already made and links already recorded stay
  // as they are.
  auto fail = [&](int32_t code, int32_t step) {
    detes(&set_handle);
    return report(status, code, step);
  };
  const int32_t eight = 3;
  int32_t capacity = 2 * std::max(*n, 1);
  if (links) {
    link_descriptor[0] = 0;
    if (altes(link_base, &eight, &capacity, &link_descriptor[1], &link_descriptor[0]) != 0) return fail(36, 1);
    link_descriptor[2] = capacity;
    // altes counts the offset from 1, while record_link adds it to link_base from 0.
    --link_descriptor[1];
  }
  // A face curve moved to the new anchor and, with links, recorded.
  int32_t link_status = 0;
  // Returns 0 when done or when links are off, 1 when the table cannot grow, 2 when the entity
  // lookup fails, with its code in link_status. kept is the working curve's number counted from 1,
  // so the caller must increment it first.
  auto record_link = [&](int32_t x, int32_t kept) {
    if (!links) return 0;
    if (*link_count == capacity) {
      capacity += 2 * std::max(*n, 1);
      // altes gets back the offset counted from 1 that it gave, and it is lowered again after
      // growth. With n = 5 the table goes from 10 pairs to 20.
      ++link_descriptor[1];
      if (altes(link_base, &eight, &capacity, &link_descriptor[1], &link_descriptor[0]) != 0) return 1;
      link_descriptor[2] = capacity;
      --link_descriptor[1];
    }
    int32_t entity = 0;
    if (giurec(&x, &entity, &link_status) != 0) return 2;
    int32_t* pair = link_base + 2 * (link_descriptor[1] + *link_count);
    pair[0] = entity, pair[1] = kept;
    ++*link_count;
    return 0;
  };
  // The squared gap between a curve's ends, or its measure squared when
  // the ends meet on a closed contour.
  auto gap_of = [&](int32_t element, int32_t entity, double* g, int32_t* code) {
    double ends[6];
    if (tmnext(&element, ends, code) != 0) return 1;
    const int32_t three = 3;
    *g = cadis(ends, ends + 3, &three);
    // A closed curve that bounds a contour alone has no gap between its ends yet is not
    // degenerate, so its measure decides. Both are squared, to compare with s.
    if (*closed == 1 && *g <= s) {
      double measure = 0.0;
      if (ysismp(&entity, &measure, code) != 0) return 2;
      *g = measure * measure;
    }
    return 0;
  };
  // kept counts the curves written, cursor the slots consumed, dropped curves included. kept never
  // passes the slots read so far, so signs can be compacted in place without overwriting an unread
  // one.
  int32_t kept = 0, cursor = 0;
  for (int32_t i = 0; i < *count; ++i) {
    int32_t e = 0, st = 0;
    if (giucnz(&curves[i], &e, &st) != 0) return fail(14, 4);
    const int32_t type = real_type(e);
    int32_t advance = 1;
    if (type == 12) {
      // A wire: its pieces, with the face curves of the duplicate's pieces.
      int32_t duplicate = 0, entity = 0;
      const int32_t no = 0;
      if (dupels(&e, &no, &duplicate, status) != 0) return fail(*status, 11);
      if (giurec(&e, &entity, status) != 0) return fail(*status, 11);
      int32_t k = 0;
      const int32_t one = 1;
      if (ccvcla(&entity, &one, &k, pieces + cursor, signs + cursor, status) != 0) return fail(*status, 5);
      int32_t previous = 0;
      for (int32_t p = 1; p <= k; ++p) {
        int32_t copy = 0;
        // The duplicate's chain is stepped once a piece, so its p-th element is taken as the
        // counterpart of piece p; both must keep the same order.
        lecchn(&kGeometry, &duplicate, &previous, &copy);
        previous = copy;
        int32_t piece = 0;
        if (giucnz(&pieces[cursor + p - 1], &piece, &st) != 0) return fail(14, 6);
        double g = 0.0;
        int32_t code = 0;
        const int32_t r = gap_of(piece, pieces[cursor + p - 1], &g, &code);
        if (r == 1) return fail(code, 7);
        if (r == 2) return fail(code, 3);
        // A wire's only piece is kept even when degenerate. With three pieces and the second
        // dropped, the third becomes working curve 2 and its sign moves from slot 3 of the wire to
        // slot 2.
        if (!drop || k == 1 || g > s) {
          ++kept;
          int32_t anchor = 0;
          const int32_t zero = 0;
          lecchn(&kGeometry, &piece, &zero, &anchor);
          for (int32_t at = 0, x = 0; copy != 0 && lecchn(&kLinks, &copy, &at, &x) == 0;) {
            if (real_type(x) != kFaceCurve) {
              at = x;
              continue;
            }
            // x leaves this chain for the piece's, so the walk must resume from the element before
            // it. Continuing from x would follow the chain it has just joined.
            int32_t before = at;
            supchn(&kLinks, &x);
            ajochn(&kLinks, &x, &anchor);
            if (const int32_t r2 = record_link(x, kept)) return r2 == 1 ? fail(36, 1) : fail(link_status != 0 ? link_status : 27, 11);
            at = before;
          }
          // The piece itself becomes the working curve; the duplicate only supplied its face
          // curves.
          if (giurec(&piece, &working[kept - 1], &st) != 0) return fail(14, 8);
          signs[kept - 1] = signs[cursor + p - 1];
        } else if (mbueff(&piece, &st) != 0) {
          return fail(st, 9);
        }
      }
      // Erased only after the loop, which still walks its chain and moves face curves off it.
      if (mbueff(&duplicate, &st) != 0) return fail(27, 2);
      advance = k;
    } else if (type == 253) {
      // A curve set: its contours' curves, copied with their face curves.
      double box[6];
      int32_t contours = 0, sizes_at = 0, total = 0, ids_at = 0, senses_at = 0;
      // The set is unpacked into dynar; the four positions returned are used as indexes from 0
      // into its 32-bit words.
      if (expfr1(&curves[i], box, dynar, &contours, &sizes_at, &total, &ids_at, &senses_at, &set_handle, status) != 0 ||
          *status != 0)
        return fail(*status, 13);
      const int32_t* words = reinterpret_cast<int32_t*>(dynar);
      // Runs on across contours, because ids and senses are flat lists: with sizes 3 and 2, the
      // second contour reads entries 3 and 4.
      int32_t at_curve = 0;
      for (int32_t c = 0; c < contours; ++c) {
        const int32_t size = words[sizes_at + c];
        for (int32_t j = 0; j < size; ++j, ++at_curve) {
          const int32_t id = words[ids_at + at_curve], sense = words[senses_at + at_curve];
          int32_t curve = 0;
          if (giucnz(&id, &curve, &st) != 0) return fail(14, 14);
          double ends[6];
          if (tmnext(&curve, ends, status) != 0) return fail(*status, 15);
          const int32_t three = 3;
          double g = cadis(ends, ends + 3, &three);
          if (*closed == 1 && g <= s) {
            double measure = 0.0;
            if (ysismp(&id, &measure, status) != 0) return fail(*status, 16);
            g = measure * measure;
          }
          // The exception for a lone curve counts the whole set, not the contour, so a contour can
          // lose all its curves.
          if (!drop || total == 1 || g > s) {
            ++kept;
            int32_t anchor = 0, copy = 0;
            const int32_t zero = 0;
            lecchn(&kGeometry, &curve, &zero, &anchor);
            // The set's own curves stay untouched: the anchor is copied without a father, then
            // each face curve is copied under that copy. As nothing leaves the source chain, the
            // walk can simply step on from x.
            if (kludup(&anchor, &zero, &copy, status) != 0) return fail(*status, 17);
            for (int32_t at = 0, x = 0; lecchn(&kLinks, &anchor, &at, &x) == 0; at = x) {
              if (real_type(x) != kFaceCurve) continue;
              int32_t x_copy = 0;
              if (kludup(&x, &copy, &x_copy, status) != 0) return fail(*status, 19);
              if (const int32_t r2 = record_link(x_copy, kept)) return r2 == 1 ? fail(36, 1) : fail(link_status != 0 ? link_status : 27, 11);
            }
            if (giurec(&copy, &working[kept - 1], &st) != 0) return fail(14, 18);
            signs[kept - 1] = sense;
            pieces[kept - 1] = id;
          } else {
            // Only curves of a set are listed here; a wire's dropped pieces are erased instead,
            // and a dropped plain curve leaves no entry.
            dropped[(*dropped_count)++] = id;
          }
        }
        // A running total, not a size: sizes 3 and 2 with one curve dropped from the first give 2
        // and 4 when nothing was kept before. An emptied contour repeats the previous end.
        contour_ends[c] = kept;
      }
      advance = total;
      // Released before the next input, since another set would be unpacked through the same
      // handle variable.
      detes(&set_handle);
    } else {
      // One curve: a duplicate of it.
      double g = 0.0;
      int32_t code = 0;
      const int32_t r = gap_of(e, curves[i], &g, &code);
      if (r == 1) return fail(code, 10);
      if (r == 2) return fail(code, 3);
      // No exception for a lone curve here: with dropping on, a single degenerate input ends with
      // n = 0 and single = 0.
      if (!drop || g > s) {
        ++kept;
        int32_t copy = 0;
        const int32_t no = 0;
        if (dupels(&e, &no, &copy, status) != 0) return fail(*status, 11);
        if (giurec(&copy, &working[kept - 1], &st) != 0) return fail(14, 12);
        // Records the duplicate's entity, not the input's, unlike the curve set branch, which
        // records the source id.
        pieces[cursor] = working[kept - 1];
        signs[kept - 1] = 1;
        if (*count == 1) *single = 1;
      }
    }
    cursor += advance;
  }
  *n = kept;
  detes(&set_handle);
  return 0;
}
