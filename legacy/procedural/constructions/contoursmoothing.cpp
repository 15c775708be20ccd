// Whether a chain of working curves needs smoothing: a gap between
// consecutive curves or arcs, an arc shorter than the curve tolerance, or,
// on request, a tangent break; and the smoothing of a contour curve
// record, whole or between its corners.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "kov/lxsyscomd.h"
#include "kov/sharedwords.h"
#include "kovcdbentity.h"
#include "kovconstructions.h"
#include "kovgeometry.h"
#include "kovgeometry_contourjoins.h"
#include "kovgeometry_smoothing.h"
#include "kovlxsystem.h"
#include "kovmaths_curves.h"
#include "kovtopology.h"

namespace {

// Decides whether a chain of curves needs smoothing, and smooths a contour record. The test,
// woansp, walks the chain curve by curve, stops at the first gap or short arc, and looks for
// tangent breaks only when it found neither. The smoothing, wodefp, copies the record into an
// output table and refits it there through refit_whole, or cuts it at its corners, refits the
// segments and joins them. Working tables are named by a handle and an index, and the exits of
// wodefp go through finish, which gives them back. The output table stays with the caller.
int32_t report(int32_t* status, int32_t code, int32_t step) {
  *status = code;
  const int32_t diag = step * 1000 + code;
  bftier(&diag, "WOANSP  ", 8);
  return 1;
}

// A working curve's record and range.
struct Working {
  const double* record = nullptr;
  int32_t first = 0, last = 0;
  // t0 applies to the first arc and t1 to the last; arcs between them run from 0 to 1.
  double t0 = 0.0, t1 = 1.0;
  const double* arc(int32_t a) const {
    int32_t adr = 0;
    adrarc(record, &a, &adr);
    return record + adr - 1;
  }
  void point(int32_t a, double t, double* p) const {
    const int32_t three = 3, zero = 0;
    appor(arc(a), &t, p, &three, &zero);
  }
  // A sign other than 1 means the curve is run backwards, so its start is the far end of its
  // range.
  void start(int32_t sign, double* p) const { sign == 1 ? point(first, t0, p) : point(last, t1, p); }
  void end(int32_t sign, double* p) const { sign == 1 ? point(last, t1, p) : point(first, t0, p); }
};

int16_t half16(const double* word, int h) {
  int16_t v = 0;
  std::memcpy(&v, reinterpret_cast<const unsigned char*>(word) + 2 * h, sizeof v);
  return v;
}

double squared(const double* a, const double* b) {
  double s = 0.0;
  for (int k = 0; k < 3; ++k) s += (a[k] - b[k]) * (a[k] - b[k]);
  return s;
}

}  // namespace

int32_t woansp(const int32_t* curves, const int32_t* signs, const int32_t* count, const int32_t* closed,
               const int32_t* mode, const double* tolerance, int32_t* found, int32_t* status) {
  *found = 0;
  *status = 0;
  // Either of the two low bits turns on the gap and length tests, and the bit of value 2 adds the
  // tangent test. A mode of 4 returns here with nothing found.
  if ((*mode & 3) == 0) return 0;
  const double tol4 = kov::shw::tolerance(4);
  // The records of curve i (1-based).
  auto read = [&](int32_t i, Working* w, int32_t* code, int32_t* step) {
    int32_t element = 0, st = 0;
    // The comma expression fills code and step for the caller's report, then yields false.
    if (giucnz(&curves[i - 1], &element, &st) != 0) return *code = st, *step = 1, false;
    int32_t length = 0, record = 0, range = 0, third = 0, arcs = 0, fourth = 0;
    const int32_t answer = adrcr3(&element, &length, &record, &range, &third, &arcs, &fourth);
    if (answer == 2) return *code = 201, *step = 2, false;
    if (answer != 1) return *code = 27, *step = 3, false;
    w->record = kov::shw::record(record);
    const double* r = kov::shw::record(range);
    // The range record packs the first and last arc into the halfwords of its first word; the two
    // end parameters follow as reals.
    w->first = half16(r, 0), w->last = half16(r, 1), w->t0 = r[1], w->t1 = r[2];
    return true;
  };
  int32_t code = 0, step = 0;
  Working current;
  if (*count >= 1 && !read(1, &current, &code, &step)) return report(status, code, step);
  for (int32_t i = 1; i <= *count; ++i) {
    // A single closed curve has no next one; its closing joint is tested in the arc loop below.
    const bool has_next = *count != 1 && (i < *count || *closed == 1);
    Working next;
    if (has_next) {
      const int32_t j = i < *count ? i + 1 : 1;
      if (!read(j, &next, &code, &step)) return report(status, code, step);
      double e[3], s[3];
      current.end(signs[i - 1], e);
      next.start(signs[j - 1], s);
      // Finding a defect is a normal result: the function returns 0 and status stays 0.
      if (squared(e, s) > tol4) return *found = 1, 0;
    }
    for (int32_t a = current.first; a <= current.last; ++a) {
      // With arcs 2 to 4, t0 = 0.3 and t1 = 0.6, arc 2 is measured from 0.3 to 1, arc 3 whole and
      // arc 4 from 0 to 0.6.
      const double lo = a == current.first ? current.t0 : 0.0, hi = a == current.last ? current.t1 : 1.0;
      const int32_t three = 3;
      if (puces(current.arc(a), &three, &lo, &hi) < *tolerance) return *found = 1, 0;
      double p[3], q[3];
      if (a < current.last) {
        current.point(a, 1.0, p);
        current.point(a + 1, 0.0, q);
        if (squared(p, q) > tol4) return *found = 1, 0;
      } else if (*count == 1 && *closed == 1) {
        current.point(a, hi, p);
        current.point(current.first, current.t0, q);
        if (squared(p, q) > tol4) return *found = 1, 0;
      }
    }
    // The record just read is carried over, so a curve is not looked up twice, except curve 1 when
    // a closed chain comes back to it.
    if (has_next) current = next;
  }
  if ((*mode & 2) != 0) {
    // The break table is this routine's own and is given back at once.
    int32_t breaks = 0, descriptor[5] = {0, 0, 0, 0, 0};
    const int32_t none = 0;
    if (ytcotg(curves, count, closed, &kov::shw::tolerance_slot(10), &none, &breaks, data, descriptor, status) != 0) {
      detes(&descriptor[0]);
      return report(status, *status, 4);
    }
    detes(&descriptor[0]);
    if (breaks >= 1) *found = 1;
  }
  return 0;
}

// ------------------------------------------------- smoothing of a contour

namespace {

int32_t smoothing_failed(int32_t* status, int32_t code, int32_t step) {
  *status = code;
  // Step and code share one number: code 36 at step 6 is sent as 6036.
  const int32_t diag = step * 1000 + code;
  bftier(&diag, "WODEFP  ", 8);
  return 1;
}

int32_t arc_count(const double* record) {
  int16_t n = 0;
  std::memcpy(&n, record, sizeof n);
  return n;
}

// A point (order 0) or tangent (order 1) of arc a of a record at t.
void record_point(const double* record, int32_t a, double t, int32_t order, double* p) {
  int32_t adr = 0;
  adrarc(record, &a, &adr);
  const int32_t three = 3;
  appor(record + adr - 1, &t, p, &three, &order);
}

// The whole refit of a record in place: its ends held, and their tangents
// when asked; false when the arc count changed.
bool refit_whole(double* record, const double* tolerance, bool tangents, int32_t closed) {
  // cocote reads and writes the same record, so the arc count, end points and end tangents must be
  // taken before the call.
  const int32_t arcs = arc_count(record);
  double ends[6], slopes[6];
  record_point(record, 1, 0.0, 0, ends);
  record_point(record, arcs, 1.0, 0, ends + 3);
  record_point(record, 1, 0.0, 1, slopes);
  record_point(record, arcs, 1.0, 1, slopes + 3);
  const int32_t variant = tangents ? 2 : 1, two = 2, point_flags[2] = {-1, -1};
  // The tangents are passed in both cases; zero flags leave them free, and -1 holds them as it
  // does the points.
  const int32_t tangent_flags[2] = {tangents ? -1 : 0, tangents ? -1 : 0};
  if (cocote(record, record, tolerance, &variant, &two, &two, &closed, ends, point_flags, slopes, tangent_flags) != 0)
    return false;
  return arc_count(record) == arcs;
}

}  // namespace

int32_t wodefp(const double* record, double* out_base, int32_t* out, const int32_t* closed, const int32_t* mode,
               const double* angle, const double* tolerance, int32_t* smoothed, int32_t* status) {
  // 1. Entry.
  *status = 0;
  *smoothed = 0;
  // All handles start at zero, because finish may run before some of these tables have been taken.
  int32_t curve = 0, entity = 0, breaks[5] = {}, fine[5] = {}, classes[3] = {}, scratch[3] = {}, second[3] = {};
  const double tau = 10.0 * kov::shw::tolerance(5);
  const int32_t A = arc_count(record), closed_flag = *closed == 1 ? 1 : 0;
  int32_t L = 0;
  loncrb(record, &L);
  double range[3] = {0.0, 0.0, 1.0};
  {
    // The same layout as the range record read in woansp: arcs 1 to A in halfwords, then
    // parameters 0 and 1.
    const int16_t r[4] = {1, static_cast<int16_t>(A), 0, 0};
    std::memcpy(range, r, sizeof r);
  }
  // Common exit for success and failure. It removes the temporary curve and the five working
  // tables, and leaves out alone.
  auto finish = [&](int32_t result) {
    int32_t st = 0;
    if (curve != 0) mbueff(&curve, &st);
    for (int32_t* d : {breaks, fine, classes, scratch, second}) detes(&d[0]);
    return result;
  };
  auto fail = [&](int32_t code, int32_t step) { return finish(smoothing_failed(status, code, step)); };
  // The out table of `entries` 8-byte words with the record copied in.
  auto take_out = [&](int32_t entries) {
    const int32_t eight = 3;
    out[0] = 0;
    if (altes(out_base, &eight, &entries, &out[1], &out[0]) != 0) return false;
    out[2] = entries;
    std::memcpy(out_base + out[1] - 1, record, sizeof(double) * static_cast<std::size_t>(L));
    // altes counts its index from 1. Lowered by one, out[1] is a plain offset, which is why
    // result_record adds it without the -1 used for the other tables.
    --out[1];
    return true;
  };
  auto result_record = [&]() { return out_base + out[1]; };
  bool whole = true, with_tangents = false;
  // 2. Mode 1: a whole refit by the end points.
  if (*mode == 1) {
    // The room exceeds the record so that the refit can work in place: 4 arcs and 40 words give 2
    // * (12 + 40) = 104 words.
    if (!take_out(2 * (3 * A + L))) return fail(36, 2);
  } else {
    // 3. The tangent breaks at the angle, or failing those at tau.
    const int32_t ws = 0, word = 0, one = 1;
    // ytcotg works on entities, not on bare records, so a temporary curve is made from the record;
    // finish removes it.
    if (defcrv(&ws, &L, record, range, &word, &curve, status) != 0 || curve == 0) return fail(23, 5);
    if (giurec(&curve, &entity, status) != 0) return fail(*status, 8);
    int32_t nb = 0, nf = 0;
    if (ytcotg(&entity, &one, closed, angle, &one, &nb, data, breaks, status) != 0) return fail(*status, 4);
    std::vector<int32_t> corners;
    bool worth = false;
    if (nb == 0) {
      if (ytcotg(&entity, &one, closed, &tau, &one, &nf, data, fine, status) != 0) return fail(*status, 4);
      worth = nf > 0;
    } else {
      const int32_t zero = 0;
      int32_t arcs = 0;
      // wococo takes this tolerance through a writable pointer, so it gets a copy and the caller's
      // value cannot change.
      double widened = *tolerance;
      if (wococo(record, closed, tolerance, &zero, &zero, &arcs, reinterpret_cast<int32_t*>(dynar), classes, &widened,
                 status) != 0 ||
          *status != 0)
        return fail(*status, 3);
      const int32_t* cls = reinterpret_cast<int32_t*>(dynar) + classes[1];
      for (int32_t b = 0; b < nb; ++b) {
        // The arc at the break: the second half of the record's first word.
        int32_t words[2];
        // The entries of the break table are four 8-byte words apart.
        std::memcpy(words, data + breaks[1] - 1 + 4 * b, sizeof words);
        const int32_t arc = words[1];
        // A break whose arc has class 0 is a corner to keep. Any other class, or an arc number
        // outside the class table, makes the smoothing worthwhile.
        if (arc >= 1 && arc <= arcs && cls[arc - 1] == 0) corners.push_back(arc);
        else worth = true;
      }
    }
    // Mode 2 leaves here with *smoothed at 0 and out not written. The other modes still get a
    // whole refit, with the end tangents free.
    if (!worth) {
      // 4. Nothing to do: no break at the angle but corners (which the
      // smoothing keeps as they are), none at tau.
      if (*mode == 2) return finish(0);
      if (!take_out(2 * (3 * A + L))) return fail(36, 2);
    } else {
      // 5. Something to do.
      if (!take_out(2 * (9 * A + L))) return fail(36, 2);
      // No corner to keep, so the whole curve is refitted in one go with its end tangents held.
      if (corners.empty()) {
        with_tangents = true;
      } else {
        // The segments between the corners refitted one by one, their
        // ends and end tangents held.
        std::sort(corners.begin(), corners.end());
        // unique removes only neighbouring duplicates, hence the sort before it. Adding A closes
        // the last segment: with A = 6 and corners 2 and 4, the segments are arcs 1-2, 3-4 and
        // 5-6.
        corners.erase(std::unique(corners.begin(), corners.end()), corners.end());
        if (corners.back() != A) corners.push_back(A);
        // The first word is kept free for the record header, which is written once all arcs are
        // in.
        std::vector<double> assembled(1, 0.0);
        int32_t total = 0, s = 1;
        for (int32_t e : corners) {
          if (e < s) continue;
          const int32_t m = e - s + 1;
          std::vector<double> piece;
          if (m == 1) {
            int32_t adr = 0;
            adrarc(record, &s, &adr);
            int16_t len = 0;
            // The first halfword of an arc is its length in words. A one-arc segment is copied as
            // it stands, with no refit.
            std::memcpy(&len, record + adr - 1, sizeof len);
            piece.assign(record + adr - 1, record + adr - 1 + len);
          } else {
            const int32_t eight = 3, need = L + 54;
            int32_t index = 0;
            if (altes(data, &eight, &need, &index, &scratch[0]) != 0) return fail(36, 6);
            double* cut = data + index - 1;
            double seg_range[3] = {0.0, 0.0, 1.0}, cut_range[3];
            const int16_t r[4] = {static_cast<int16_t>(s), static_cast<int16_t>(e), 0, 0};
            std::memcpy(seg_range, r, sizeof r);
            if (resat1(record, seg_range, cut, cut_range) != 0) return fail(36, 6);
            int32_t cut_length = 0;
            loncrb(cut, &cut_length);
            const int32_t need2 = 2 * (9 * m + cut_length);
            int32_t index2 = 0;
            if (altes(data, &eight, &need2, &index2, &second[0]) != 0) return fail(36, 7);
            // The address is worked out again from the index, so nothing relies on a pointer made
            // before the second table was taken.
            cut = data + index - 1;
            double* seg = data + index2 - 1;
            std::memcpy(seg, cut, sizeof(double) * static_cast<std::size_t>(cut_length));
            // A segment is refitted as an open curve whatever the contour is. Its arc count must
            // stay m, or the joined record would not match its header.
            if (!refit_whole(seg, tolerance, true, 0) || arc_count(seg) != m) return fail(23, 1);
            // Starts at seg + 1 to leave out the segment's own header word; the joined record has
            // a single one.
            piece.assign(seg + 1, seg + cut_length);
            detes(&scratch[0]);
            detes(&second[0]);
          }
          assembled.insert(assembled.end(), piece.begin(), piece.end());
          total += m;
          s = e + 1;
        }
        if (total != A) return fail(23, 1);
        const int16_t head[4] = {static_cast<int16_t>(A), 111, 0, 0};
        std::memcpy(assembled.data(), head, sizeof head);
        std::memcpy(result_record(), assembled.data(), sizeof(double) * assembled.size());
        // Mode 3 goes over the joined record once more as a whole, holding the end points but not
        // the end tangents. Other modes keep the joined segments as they are.
        whole = *mode == 3;
      }
    }
  }
  // 6. The whole refit.
  if (whole && !refit_whole(result_record(), tolerance, with_tangents, closed_flag)) return fail(23, 1);
  // 7. The sample counts and boxes.
  double* r = result_record();
  const double unit_range[2] = {0.0, 1.0};
  const int32_t three = 3;
  for (int32_t a = 1; a <= A; ++a) {
    nages(r, &a, unit_range, &three);
    int32_t adr = 0;
    adrarc(r, &a, &adr);
    int16_t h[4];
    std::memcpy(h, r + adr - 1, sizeof h);
    // The third halfword is the sample count, which wodico also reads; it is kept at 2 or more, so
    // an arc has at least its two ends.
    if (h[2] < 2) h[2] = 2, std::memcpy(r + adr - 1, h, sizeof h);
  }
  voiles(r);
  *smoothed = 1;
  return finish(0);
}
