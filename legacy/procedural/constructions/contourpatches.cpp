// The contour of a drafted face cut into the pieces that lie on one patch
// of one face: the face curves linked to the working curves are walked arc
// by arc, the passages from one patch to the next located on the contour
// curve, and the contour point records ordered along each working curve.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "kov/sharedwords.h"
#include "contourpoints.h"
#include "kovcdbentity.h"
#include "kovconstructions.h"
#include "kovgeometry.h"
#include "kovgeometry_surfacecurves.h"
#include "kovlxsystem.h"
#include "kovmaths_curves.h"

using kov::ctr::ContourPoint;
using kov::ctr::point_at;
using kov::ctr::set_point;

namespace {

// Returns 1 so that a caller can set the status, post the diagnostic and leave in one statement.
// Step and code share one number: step 168 with code 36 is posted as 168036.
int32_t report(int32_t* status, int32_t code, int32_t step, const char* name8) {
  *status = code;
  const int32_t diag = step * 1000 + code;
  bftier(&diag, name8, 8);
  return 1;
}

// Packed 16-bit integers are copied out of the double word with memcpy, since reading them through
// an int16_t pointer would break the aliasing rules. h counts from 0 in memory order.
int16_t half16(const double* word, int h) {
  int16_t v = 0;
  std::memcpy(&v, reinterpret_cast<const unsigned char*>(word) + 2 * h, sizeof v);
  return v;
}

// Ordered-point record (16 bytes): contour position, record number, kind.
struct OrderedPoint {
  double position;
  int32_t record, kind;
};
// Tables are addressed in double words, two per record, so the offsets in set_ordered and
// ordered_at hold only while the size stays 16.
static_assert(sizeof(OrderedPoint) == 16);

void set_ordered(double* table, int32_t i, const OrderedPoint& o) {
  std::memcpy(table + 2 * static_cast<std::size_t>(i - 1), &o, sizeof o);
}
OrderedPoint ordered_at(const double* table, int32_t i) {
  OrderedPoint o;
  std::memcpy(&o, table + 2 * static_cast<std::size_t>(i - 1), sizeof o);
  return o;
}

// A table of 32- or 16-byte records in a caller's base, with its four-word
// descriptor (handle, index, capacity, count).
bool take_records(double* base, int32_t bytes, int32_t count, int32_t* descriptor) {
  // The record size goes to altes as a negative type. At least one record is requested, so an
  // empty table still gets a handle and an index, while descriptor[2] keeps the count asked for,
  // even 0.
  const int32_t type = -bytes, n = std::max(count, 1);
  if (altes(base, &type, &n, &descriptor[1], &descriptor[0]) != 0) return false;
  descriptor[2] = count;
  descriptor[3] = 0;
  return true;
}
}  // namespace

// Finds where a passage of the face curve falls on the contour. On entry mode 2 means the patch
// stays the same and 1 that it changes; on return mode 0 means no cut here, with position left
// unset or not to be used. The arc ends inside the window are tried first, and a projection is
// made only for mode 1. The lower window bound moves forward with each point found, so successive
// calls must follow the contour.
int32_t wougfb(const double*, const int32_t* classes, const double* point, const double* record, int32_t* window,
               int32_t* mode, double* position, int32_t* broken, int32_t* status) {
  static const char kName[] = "WOUGFB  ";
  *status = 0;
  *broken = 0;
  const int32_t arcs = half16(record, 0);
  const double tol1 = kov::shw::tolerance(1);
  // The joint after arc k, read only where the contour has one.
  auto joint = [&](int32_t k) { return k >= 1 && k < arcs ? classes[k - 1] : 0; };
  int32_t matched = 0;
  // The end of each arc in the window is compared with the point, and the first one within
  // tolerance wins. An end is stored as the start of the next arc: arc 3 gives position 4.0.
  for (int32_t k = std::max(window[0], 1); k <= std::min(window[1], arcs); ++k) {
    int32_t adr = 0;
    if (adrarc(record, &k, &adr) != 0) continue;
    double e[3];
    const double one = 1.0;
    const int32_t three = 3, zero = 0;
    appor(record + adr - 1, &one, e, &three, &zero);
    double d = 0.0;
    for (int c = 0; c < 3; ++c) d += (e[c] - point[c]) * (e[c] - point[c]);
    if (std::sqrt(d) < tol1) {
      matched = k;
      break;
    }
  }
  int32_t next = 0;
  if (matched != 0) {
    *position = matched + 1.0;
    // A joint coded -1 is handed back as broken, which woinfa records as kind 0 instead of 2.
    if (joint(matched) == -1) *broken = 1;
    next = matched + 1;
  } else if (*mode == 1) {
    // Projection on the contour curve (a temporary curve of its record).
    const int32_t code = 247, two = 2, options = 0;
    int32_t object[2] = {0, 0}, st = 0;
    if (ypxbme(&code, &two, record, &options, object, &st) != 0) return report(status, 27, 27, kName);
    double distance = 0.0, parameter = 0.0;
    int32_t arc = 0;
    const int32_t failed = wsddow(point, &object[0], &distance, &arc, &parameter, status);
    const int32_t zero = 0;
    // The temporary curve is deleted before the result of the projection is tested, so it goes on
    // both paths.
    ypudel(&object[0], &zero, &st);
    if (failed != 0) return report(status, *status, 68, kName);
    *position = arc + parameter;
    // A parameter of exactly 1.0 lies at the end of its arc, so the search resumes on the
    // following one: arc 4 with 1.0 gives position 5.0 and next 5, but arc 4 with 0.3 gives 4.3
    // and next 4.
    next = parameter == 1.0 ? arc + 1 : arc;
  } else {
    *mode = 0;
    // Nothing was matched and the patch has not changed, so no cut is asked for and the window
    // stays as it was.
    return 0;
  }
  window[0] = next;
  // Within one patch, a joint coded 2 does not justify a cut; other joint codes leave mode at 2
  // and the piece is closed there.
  if (*mode == 2 && joint(next - 1) == 2) *mode = 0;
  return 0;
}

// Merges the records of the links on one working curve into a single sequence by position. The
// links must be grouped by ascending curve number and the records must follow the order of the
// links, because pair and rec only move forward.
int32_t woorpt(const int32_t* curve_count, const int32_t* link_count, const int32_t* links, const double* first,
               const int32_t* point_count, double* base, int32_t* descriptor, int32_t* status) {
  static const char kName[] = "WOORPT  ";
  *status = 0;
  descriptor[0] = descriptor[1] = descriptor[3] = 0;
  descriptor[2] = *point_count;
  if (!take_records(base, 16, *point_count, descriptor)) return report(status, 36, 36, kName);
  double* table = base + 2 * static_cast<std::ptrdiff_t>(descriptor[1] - 1);
  int32_t pair = 1, rec = 1, count = 0;
  for (int32_t c = 1; c <= *curve_count; ++c) {
    const int32_t start = count;  // curve c's entries follow it
    bool first_pair = true;
    while (pair <= *link_count && links[2 * (pair - 1) + 1] == c) {
      const int32_t element = links[2 * (pair - 1)];
      int32_t place = start;  // the search starts after the previous insertion
      while (rec <= *point_count && point_at(first, rec).link == element) {
        const ContourPoint p = point_at(first, rec);
        const OrderedPoint o{p.position, rec, p.kind};
        // The first link of a curve has nothing to merge with, so its records are appended as they
        // come and must already ascend.
        if (first_pair) {
          set_ordered(table, ++count, o);
        } else {
          // Later links are inserted. With 2.0 and 4.0 in place, new points 3.0 and 4.0 give 2.0,
          // 3.0, 4.0, 4.0: the 1e-15 margin stops the search at an equal position, so the new
          // entry precedes the old one.
          int32_t at = place;
          while (at < count && ordered_at(table, at + 1).position + 1e-15 < p.position) ++at;
          // Entries are shifted from the last one down, so none is overwritten before it has been
          // copied.
          for (int32_t j = count; j > at; --j) set_ordered(table, j + 1, ordered_at(table, j));
          set_ordered(table, at + 1, o);
          ++count;
          place = at + 1;
        }
        ++rec;
      }
      first_pair = false;
      ++pair;
    }
  }
  descriptor[3] = count;
  return 0;
}

// Fills the point table and, outside the polyline case, the ordered table. Option values below 2
// leave both descriptors zero; value 128 selects the structured polyline, and value 4 the division
// into patches. Without value 4, or without links, each working curve gets one record at its end.
int32_t woinfa(const double* tolerance, const int32_t* option, const int32_t* classes, const int32_t* link_count,
               const int32_t* links, const int32_t* curve_count, const int32_t* arc_ends, const int32_t* signs,
               const double* contour, double* point_base, int32_t* points, double* ordered_base, int32_t* ordered,
               int32_t* status) {
  static const char kName[] = "WOINFA  ";
  *status = 0;
  for (int k = 0; k < 4; ++k) points[k] = ordered[k] = 0;
  int32_t flags = 0, flags_index = 0;
  // Releases the flag table before reporting; the point and ordered tables stay in the caller's
  // descriptors.
  auto fail = [&](int32_t code, int32_t step) {
    detes(&flags);
    return report(status, code, step, kName);
  };
  if (*option < 2) return 0;
  auto table_of = [&](const int32_t* descriptor) {
    return point_base + 4 * static_cast<std::ptrdiff_t>(descriptor[1] - 1);
  };
  if ((*option & 128) == 0) {
    // Bit 2: one record per patch piece of the linked face curves.
    int32_t total = 0;
    if ((*option & 4) != 0) {
      for (int32_t l = 1; l <= *link_count; ++l) {
        int32_t element = 0, st = 0;
        int32_t length = 0, curve = 0, range = 0, third = 0, support = 0, kind = 0;
        if (giucnz(&links[2 * (l - 1)], &element, &st) != 0 ||
            adrare(&element, &length, &curve, &range, &third, &support, &kind) != 1)
          return fail(27, 27);
        const double* r = kov::shw::record(range);
        // A link can be cut at most once per arc passage, so its arc count bounds its pieces: arcs
        // 2 to 5 reserve 4 records. The number really written goes into points[3] later.
        total += half16(r, 1) - half16(r, 0) + 1;
      }
    }
    if (total == 0) {
      if (!take_records(point_base, 32, *curve_count, points)) return fail(36, 36);
      if (!take_records(ordered_base, 16, *curve_count, ordered)) return fail(36, 36);
      double* table = table_of(points);
      double* order = ordered_base + 2 * static_cast<std::ptrdiff_t>(ordered[1] - 1);
      for (int32_t k = 1; k <= *curve_count; ++k) {
        // The end of a curve is the start of the arc after it: arc_ends of 3 and 5 give positions
        // 4.0 and 6.0.
        const double end = arc_ends[k - 1] + 1.0;
        set_point(table, k, ContourPoint{0, 0, 0, 0, 0, 1, end});
        set_ordered(order, k, OrderedPoint{end, k, 1});
      }
      points[3] = ordered[3] = *curve_count;
      return 0;
    }
    {
      const int32_t type = 2, n = std::max(*curve_count, 1);
      if (altes(dynar, &type, &n, &flags_index, &flags) != 0) return fail(36, 136);
      // One flag per working curve, cleared because zero later means that no link of that curve
      // has been closed yet.
      std::memset(reinterpret_cast<int32_t*>(dynar) + flags_index - 1, 0, sizeof(int32_t) * static_cast<std::size_t>(n));
    }
    if (!take_records(point_base, 32, total, points)) return fail(36, 36);
    int32_t* flag = reinterpret_cast<int32_t*>(dynar) + flags_index - 1;
    int32_t written = 0;
    for (int32_t l = 1; l <= *link_count; ++l) {
      const int32_t e = links[2 * (l - 1)], c = links[2 * (l - 1) + 1];
      int32_t element = 0, st = 0;
      if (giucnz(&e, &element, &st) != 0) return fail(27, 27);
      // The contour arcs of curve c: with arc_ends 3 and 5, curve 2 searches arcs 4 to 5. wougfb
      // raises the lower bound as the link is walked.
      int32_t window[2] = {c == 1 ? 1 : arc_ends[c - 2] + 1, arc_ends[c - 1]};
      int32_t length = 0, curve = 0, range = 0, third = 0, address = 0, kind = 0;
      if (adrare(&element, &length, &curve, &range, &third, &address, &kind) != 1 || address == 0)
        return fail(27, 27);
      int32_t support = 0, support_kind = 0, entity = 0;
      recfon(&element, &support, &support_kind);
      giupla(&support, &entity);
      const bool plane = support_kind == 4;
      const double* surface = kov::shw::record(address);
      const double* r = kov::shw::record(range);
      const int32_t fa = half16(r, 0), la = half16(r, 1);
      const double ts = r[1], te = r[2];
      const bool forward = signs[c - 1] > 0;
      // A face curve running against its working curve is walked from its last arc down, so that
      // its passages still meet the contour in ascending order.
      const int32_t step = forward ? 1 : -1, final_arc = forward ? la : fa;
      // The local parameter at which the walk enters an arc, 0.0 going forward and 1.0 going back.
      const double sample = forward ? 0.0 : 1.0;
      // The patch of the first piece.
      double u = 0.0, v = 0.0, first_t = forward ? 0.5 * (1.0 - ts) : 0.5 * te;
      int32_t row = 0, column = 0, first_arc = forward ? fa : la;
      if (uvare(&curve, &first_t, &first_arc, &u, &v, &row, &column) != 0) return fail(27, 27);
      ContourPoint open{e, entity, row, column, 0, 0, 0.0};
      // Completes the open piece with its end and stores it; the patch and the support were set
      // when the piece was opened.
      auto close = [&](int32_t arc, int32_t kind_of, double position) {
        open.arc = arc, open.kind = kind_of, open.position = position;
        set_point(table_of(points), ++written, open);
      };
      if (fa != la) {
        for (int32_t a = forward ? fa + 1 : la - 1;; a += step) {
          int32_t pr = 0, pc = 0;
          if (uvare(&curve, &sample, &a, &u, &v, &pr, &pc) != 0) return fail(27, 27);
          double p[3];
          if (plane) {
            // A plane needs no patch lookup: each coordinate has three words, the origin followed
            // by the u and v coefficients.
            for (int k = 0; k < 3; ++k) p[k] = surface[3 * k] + u * surface[3 * k + 1] + v * surface[3 * k + 2];
          } else {
            int32_t adr = 0;
            if (adrcar(surface, &pr, &pc, &adr) != 0) return fail(27, 27);
            const int32_t one = 1;
            coltpt(surface + adr - 1, &u, &v, &one, &one, p);
          }
          const double middle = 0.5;
          int32_t mr = 0, mc = 0;
          double mu = 0.0, mv = 0.0;
          // The patch is read at the middle of the arc, since its entry point may lie on the
          // border of two patches.
          if (uvare(&curve, &middle, &a, &mu, &mv, &mr, &mc) != 0) return fail(27, 27);
          int32_t mode = (mr == open.row && mc == open.column) ? 2 : 1, broken = 0;
          double position = 0.0;
          if (wougfb(tolerance, classes, p, contour, window, &mode, &position, &broken, status) != 0)
            return fail(*status, 68);
          if (mode != 0) {
            // The piece ends on the arc just left, not on the one being entered, hence a - step.
            close(a - step, broken != 0 ? 0 : 2, position);
            open = ContourPoint{e, entity, mr, mc, 0, 0, 0.0};
          }
          // Tested at the foot of the loop because the walk may run either way; the fa != la test
          // above ensures there is a second arc.
          if (a == final_arc) break;
        }
      }
      // The first link to finish on a curve gives its end kind 1, further links give kind 0, so
      // the shared end is marked once.
      const int32_t kind_of = flag[c - 1] == 0 ? 1 : 0;
      flag[c - 1] = 1;
      close(final_arc, kind_of, arc_ends[c - 1] + 1.0);
    }
    points[3] = written;
    if (woorpt(curve_count, link_count, links, table_of(points), &written, ordered_base, ordered, status) != 0)
      return fail(*status, 168);
    detes(&flags);
    return 0;
  }
  // A structured polyline: one record per item.
  const int32_t object = links[0];
  int32_t n = 0, c1 = 0, c2 = 0;
  const int32_t four = 4, one = 1, two = 2;
  if (yscref(&object, &four, &n, status) != 0) return fail(*status, 1);
  if (yscref(&object, &one, &c1, status) != 0) return fail(*status, 2);
  if (c1 == 0 && yscref(&object, &two, &c2, status) != 0) return fail(*status, 2);
  // The second reference is fetched only when the first is zero, and the result stands as the
  // support in every record.
  const int32_t word = c1 != 0 ? c1 : c2;
  if (!take_records(point_base, 32, n, points)) return fail(36, 36);
  points[3] = n;
  int32_t cumulative = 0;
  for (int32_t k = 1; k <= n; ++k) {
    int32_t item = 0, pair[2] = {0, 0}, count = 0, address = 0;
    if (yscrif(&object, &k, &one, &item, status) != 0) return fail(*status, 3);
    if (yscreb(&item, &two, pair, status) != 0) return fail(*status, 4);
    if (yscrad(&item, &one, &count, &address, status) != 0) return fail(*status, 5);
    // Neighbouring items share a point, which is counted once: items of 5, 4 and 3 points give 5,
    // 8 and 10. The arc field thus holds the number of the item's last point.
    cumulative += k == 1 ? count : count - 1;
    set_point(table_of(points), k, ContourPoint{1, word, pair[0], pair[1], cumulative, 1, 0.0});
  }
  return 0;
}
