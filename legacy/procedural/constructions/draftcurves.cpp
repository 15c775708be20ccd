// The curves that bound the drafted faces: the input curves read into
// working curves (or the space curves of curves drawn on faces, or the
// points of a polyline object), chained into one contour curve record, its
// joints classified, its contour points found, refitted into a new space
// curve, and handed back as one curve, a list of elements, or a table of
// deviations.
#include <algorithm>
#include <cstring>
#include <vector>

#include "kov/lxsyscomd.h"
#include "kov/sharedwords.h"
#include "kovcdbentity.h"
#include "kovconstructions.h"
#include "kovgeometry.h"
#include "kovgeometry_facecurves.h"
#include "kovlxgutil.h"
#include "kovlxsystem.h"
#include "kovmaths_curves.h"
#include "kovpending.h"
#include "kovsolidtree.h"
#include "kovtopology.h"
#include "kov/legacy.h"

namespace {

constexpr int32_t kInts = 2, kReals = 3;
constexpr int32_t kFaceCurveChain = 124, kGeometryChain = 122;

int32_t* ints() { return reinterpret_cast<int32_t*>(dynar); }

// The 16-bit half h (0-based) of an 8-byte word.
int16_t half16(const double* word, int h) {
  int16_t v = 0;
  std::memcpy(&v, reinterpret_cast<const unsigned char*>(word) + 2 * h, sizeof v);
  return v;
}

// Word 1 of a record or of an arc range: two 16-bit integers, then the
// second 32-bit half of `tail`.
void set_head(double* word, int16_t a, int16_t b, const double* tail) {
  int32_t second = 0;
  if (tail != nullptr) std::memcpy(&second, reinterpret_cast<const unsigned char*>(tail) + 4, 4);
  unsigned char* p = reinterpret_cast<unsigned char*>(word);
  std::memcpy(p, &a, 2);
  std::memcpy(p + 2, &b, 2);
  std::memcpy(p + 4, &second, 4);
}

// The arc range record of all the arcs of a record: arcs 1..A, 0.0 to 1.0.
void whole_range(const double* record, double* range, const double* tail) {
  set_head(range, 1, half16(record, 0), tail);
  range[1] = 0.0;
  range[2] = 1.0;
}

// Everything one call holds: its tables (descriptors handle, index,
// capacity[, count]) and its working state.
struct Call {
  int32_t columns[3] = {}, links[3] = {}, contour[3] = {}, classes[3] = {};
  int32_t points[4] = {}, ordered[4] = {}, deviation[3] = {}, refitted[3] = {};
  int32_t smoothed[3] = {}, point_list[3] = {};
  int32_t step = 0;

  void free_pass() {
    for (int32_t* d : {smoothed, refitted, contour, classes, points, ordered}) detes(&d[0]);
  }
  void free_all() {
    for (int32_t* d : {columns, smoothed, refitted, contour, classes, deviation, ordered, points, links, point_list})
      detes(&d[0]);
  }
};

// Erases the element of an entity; statuses ignored.
void erase_entity(int32_t entity) {
  int32_t element = 0, st = 0;
  if (giucnz(&entity, &element, &st) == 0) mbueff(&element, &st);
}

}  // namespace

int32_t ytspve(const int32_t* curves, const int32_t* count, const int32_t* signs, const double* stream,
               const int32_t* surfaces, const int32_t* breaks, const int32_t* spare, const int32_t* closed,
               const int32_t* option, const int32_t* gap_flag, double* tolerance, int32_t* result, void* result_base,
               int32_t* result_table, int32_t* status) {
  // 1. Entry.
  *status = 0;
  result_table[0] = 0;
  *result = *count == 1 ? curves[0] : 0;
  double gap = *tolerance;
  const double curve_tolerance = kov::shw::tolerance(1);
  const int32_t gap_on = *gap_flag != 0 ? 1 : 0;
  int32_t contours = 1;
  bool wanted = true, single = false, cleaned = false;
  const bool negative = *option < 0;
  const int32_t bits = negative ? 0 : (*option & 0x1FF);
  auto bit = [&](int k) { return (bits >> k & 1) != 0; };
  bool b2 = bit(2), keep_links_u2 = false;
  const bool b0 = bit(0), b1 = bit(1), b3 = bit(3), b4 = bit(4), b5 = bit(5), b7 = bit(7), b8 = bit(8);
  int32_t h = 0, u = 0, smoothing = 0;
  bool traces = false;
  if (negative) {
    const int32_t m = -*option;
    h = (m / 100) % 10;
    const int32_t T = m / 10 * 10;
    u = m - T;
    traces = T == 10 || T == 110;
    smoothing = T;
    keep_links_u2 = u == 2;
  }
  if (b2) result_table[1] = result_table[2] = 0;
  Call c;
  int32_t* out = static_cast<int32_t*>(result_base);
  int32_t n = 0, ncol = 0, link_count = 0, current = 0, curve_base = 0;
  bool curve_set = false;
  // The pair stored in place, and the pair of no curve that ends every
  // link table (the readers of the pairs of one curve stop at a pair of
  // another curve number).
  int32_t in_place[4] = {0, 0, 0, 0};
  auto fail = [&](int32_t st, int32_t step) {
    *status = st;
    c.step = step;
  };

  // The columns, by number (1..6), from the current contour's base for the
  // curve and sign columns.
  auto column = [&](int k) { return ints() + (c.columns[1] - 1) + static_cast<std::ptrdiff_t>(k - 1) * ncol; };
  auto pair_table = [&]() -> int32_t* {
    if (c.links[0] != 0) return ints() + 2 * c.links[1];
    return in_place;
  };
  auto contour_record = [&]() -> double* { return c.contour[0] != 0 ? data + c.contour[1] : nullptr; };

  // The exit of every path (step 12).
  auto finish = [&]() {
    const bool erase = (b0 && !b1) || (!single && ((b2 && !b7 && !b8) || b1 || negative));
    if (erase && current > 0 && c.columns[0] != 0) {
      int32_t* working = column(3) + curve_base;
      for (int32_t i = 0; i < current; ++i) erase_entity(working[i]);
    }
    c.free_all();
    if (c.step != 0) {
      const int32_t diag = c.step * 1000 + *status;
      bftier(&diag, "YTSPVE  ", 8);
    }
    return 0;
  };

  // 2. The number of curves.
  if (b5) {
    n = *count;
  } else if (b2 && (b4 || b7)) {
    n = b4 ? surfaces[0] : 1;
  } else {
    for (int32_t i = 0; i < *count; ++i) {
      int32_t element = 0, st = 0, type = 0, subtype = 0;
      if (giucnz(&curves[i], &element, &st) != 0) return fail(14, 1), finish();
      lectyp(&element, &type, &subtype);
      if (type == 12) {
        int32_t more = 0;
        const int32_t one = 1;
        prxmjo(&element, &one, &more, &st);
        if (st != 0) return fail(st, 2), finish();
        n += more;
      } else if (type == 253) {
        curve_set = true;
        int32_t address = 0, second = 0;
        const int32_t two = 2;
        if (adres1(&element, &two, &address, &second) != 0) return fail(36, 3), finish();
        const double* set = kov::shw::record(address);
        int32_t words[4];
        std::memcpy(words, set, 8);
        std::memcpy(words + 2, set + 2, 8);
        n = words[1];
        contours = words[2];
      } else {
        ++n;
      }
    }
  }
  // 3. The curve columns.
  ncol = std::max<int32_t>(n, 1);
  {
    const int32_t entries = (curve_set ? 6 : 5) * ncol;
    if (altes(dynar, &kInts, &entries, &c.columns[1], &c.columns[0]) != 0) return fail(36, 3), finish();
    std::fill(ints() + c.columns[1] - 1, ints() + c.columns[1] - 1 + entries, 0);
    c.columns[2] = entries;
  }
  // 4. The working curves, by mode.
  if (b5) {
    if (b1 || b2) {
      const int32_t entries = ncol + 1;
      if (altes(dynar, &kReals, &entries, &c.links[1], &c.links[0]) != 0) return fail(36, 7), finish();
      c.links[2] = entries;
      --c.links[1];
      link_count = n;
    }
    for (int32_t i = 1; i <= n; ++i) {
      int32_t element = 0, st = 0;
      if (giucnz(&curves[i - 1], &element, &st) != 0) return fail(14, 1), finish();
      int32_t length = 0, pcurve = 0, range = 0, third = 0, support = 0, kind = 0;
      if (adrare(&element, &length, &pcurve, &range, &third, &support, &kind) != 1 || support == 0)
        return fail(27, 124), finish();
      const int32_t two = 2, plane = 5 - kind;
      const double zero = 0.0;
      int32_t made = 0;
      dfcva1(&two, &plane, &element, &length, kov::shw::record(pcurve), kov::shw::record(range),
             kov::shw::record(support), &zero, &made, &st);
      if (st != 0) return fail(st, 4), finish();
      if (giurec(&made, &column(3)[i - 1], &st) != 0) return fail(st, 11), finish();
      current = i;
      if (c.links[0] != 0) {
        int32_t* pair = pair_table() + 2 * (i - 1);
        pair[0] = curves[i - 1], pair[1] = i;
      }
      column(2)[i - 1] = signs[i - 1];
      ajochn(&kFaceCurveChain, &made, &element);
    }
  } else if (b2 && (b4 || b7)) {
    in_place[0] = b7 ? curves[0] : 1, in_place[1] = 1;
    link_count = 1;
    int32_t found = 0, st = 0;
    if (b7) {
      woptsp(const_cast<int32_t*>(curves), data, c.point_list, &gap, &found, &st);
      if (st != 0) return fail(27, 26), finish();
      if (found == 0) {
        *tolerance = kov::shw::tolerance(2);
        return finish();
      }
      found = 0;
    } else {
      c.deviation[1] = 0;
      wopts2(stream, surfaces, data, c.point_list, data, c.points, &found, &st);
      if (st != 0) return fail(27, 26), finish();
    }
  } else {
    const int32_t mode = (b1 || b2 || (negative && (h == 1 || u == 2))) ? 3 : 2;
    int32_t dropped = 0, flag = 0, st = 0;
    n = ncol;
    wolech(curves, count, closed, &mode, &curve_tolerance, &n, column(1), column(2), column(3), column(5),
           curve_set ? column(6) : column(5), &dropped, &link_count, ints(), c.links, &flag, &st);
    current = n;
    if (st != 0) return fail(st, 5), finish();
    single = flag == 1;
    if (negative) {
      smoothing = u == 3 ? 1 : 3;
      int32_t found = 0;
      const int32_t one = 1;
      woansp(column(3), column(2), &n, closed, &one, &curve_tolerance, &found, &st);
      if (st != 0) return fail(st, 29), finish();
      if (found == 0) {
        if (u == 3) return finish();
        smoothing = 2;
      }
    }
  }
  // Every link table ends with a pair of no curve after its link count.
  if (c.links[0] != 0) {
    if (c.links[2] < link_count + 1) {
      const int32_t entries = link_count + 1;
      if (altes(dynar, &kReals, &entries, &c.links[1], &c.links[0]) != 0) return fail(36, 7), finish();
      c.links[2] = entries;
      --c.links[1];
    }
    int32_t* end = pair_table() + 2 * link_count;
    end[0] = end[1] = 0;
  }
  // 5. The result table (and, with bit 8, the link pair table).
  if (b2 && !b7) {
    const int32_t entries = 2 * ncol;
    if (altes(result_base, &kInts, &entries, &result_table[1], &result_table[0]) != 0) return fail(36, 6), finish();
    result_table[2] = entries;
    --result_table[1];
    if (b8 && c.links[0] == 0) {
      const int32_t entries = ncol + 1;
      if (altes(dynar, &kReals, &entries, &c.links[1], &c.links[0]) != 0) return fail(36, 6), finish();
      c.links[2] = entries;
      --c.links[1];
      int32_t* end = pair_table() + 2 * link_count;
      end[0] = end[1] = 0;
    }
  }
  // 6. The first contour of a curve set.
  int32_t cumulative = 0;
  current = curve_set ? column(6)[0] : n;
  // 7. The contour loop.
  for (int32_t pass = 1; pass <= contours; ++pass) {
    if (pass > 1) {
      curve_base += current;
      cumulative = column(6)[pass - 2];
      column(6)[pass - 2] = current;
      current = column(6)[pass - 1] - cumulative;
    }
    int32_t* working = column(3) + curve_base;
    int32_t* senses = column(2) + curve_base;
    int32_t* arc_ends = column(4);
    int32_t st = 0;
    // 7.1 No link pairs: no nets and no result table entries.
    if (link_count == 0) b2 = false, keep_links_u2 = false;
    // 7.2 The contour curve record.
    if (!b4 && !b7) {
      int32_t mode = (keep_links_u2 || b2) ? 2 : 1;
      if (b0 && !b2) mode = 0;
      int32_t was_cleaned = 0;
      wocoeq(working, senses, &current, &mode, pair_table(), &curve_tolerance, data, c.contour, arc_ends,
             &was_cleaned, &st);
      if (st != 0) return fail(st, 28), finish();
      if (was_cleaned == 1) cleaned = true;
    }
    int32_t whole = 0;
    bool split = true;  // step 9 cuts the whole curve back (else only step 10)
    if (!negative) {
      // 7.3.1 The joint classes.
      int32_t arcs = 0, option_copy = *option;
      double closing[6] = {};
      if (!b4 && !b7) {
        const int32_t two = 2;
        double widened = gap;
        if (wococo(contour_record(), closed, &gap, &two, &gap_on, &arcs, ints(), c.classes, &widened, &st) != 0 ||
            st != 0)
          return fail(68, 69), finish();
        gap = widened;
        // 7.3.2 The closure of the contour.
        const int32_t* classes = ints() + c.classes[1];
        if (b3 || (*closed == 1 && arcs >= 1 && classes[arcs - 1] >= 0)) {
          woptob(option, spare, contour_record(), closing, &option_copy, &st);
          if (st != 0) return fail(st == 286 ? 286 : 23, 19), finish();
        }
      }
      // The join codes as the refit reads them, one a joint after each arc
      // and one before the first: the closing joint's class for a closed
      // contour, a free end (-1) at both ends of an open one.
      std::vector<int32_t> codes(static_cast<std::size_t>(std::max(arcs, 1)) + 1, -1);
      if (c.classes[0] != 0) {
        const int32_t* classes = ints() + c.classes[1];
        const int32_t joints = std::min(c.classes[2], arcs);
        std::copy(classes, classes + joints, codes.begin() + 1);
        if (*closed == 1 && arcs >= 1 && joints == arcs) codes[0] = classes[arcs - 1];
      }
      // 7.3.3 The contour points.
      if (!b4 && (b7 || b1 || b2)) {
        woinfa(&gap, option, codes.data() + 1, &link_count, pair_table(), &current, arc_ends, senses,
               contour_record(), data, c.points, data, c.ordered, &st);
        if (st != 0) return fail(st == 286 ? 286 : 23, 19), finish();
      }
      // 7.3.4 The refit.
      const int32_t none = 0, point_count = c.points[3], ordered_count = c.ordered[3];
      double* point_records = c.points[0] != 0 ? kov::at_elements(data, 4 * (static_cast<std::ptrdiff_t>(c.points[1]) - 1)) : nullptr;
      const double* marks = c.ordered[0] != 0 ? kov::at_elements(data, 2 * (static_cast<std::ptrdiff_t>(c.ordered[1]) - 1)) : nullptr;
      const double* given = c.point_list[0] != 0 ? data + c.point_list[1] : nullptr;
      wonetc(&gap, &option_copy, given, surfaces != nullptr ? surfaces : &none, codes.data() + 1, &current,
             point_records, &point_count, closing, marks, &ordered_count, contour_record(), data, c.deviation, data,
             c.refitted, &st);
      if (st != 0) return fail(st == 286 ? 286 : 23, 19), finish();
      double* refitted = data + c.refitted[1];
      const double* deviations = c.deviation[0] != 0 ? data + c.deviation[1] - 1 : nullptr;
      // 7.3.5 The deviation table of a polyline object.
      if (b2 && b7) {
        womodf(curves, point_records, &point_count, refitted, &st);
        if (st != 0) return fail(st, 27), finish();
        const int32_t entries = std::max<int32_t>(point_count, 1);
        if (altes(tolerance, &kReals, &entries, &result_table[1], &result_table[0]) != 0) return fail(36, 30), finish();
        result_table[2] = entries;
        if (deviations != nullptr)
          std::copy(deviations, deviations + point_count, tolerance + result_table[1] - 1);
        return finish();
      }
      // 7.3.7 The curves on the faces.
      if (b2) {
        int32_t* pairs = pair_table();
        std::vector<int32_t> before(static_cast<std::size_t>(link_count));
        for (int32_t k = 0; k < link_count; ++k) before[static_cast<std::size_t>(k)] = pairs[2 * k];
        woneta(&option_copy, codes.data() + 1, stream, surfaces, breaks, deviations, point_records, &point_count,
               refitted, pairs, &link_count, senses, &current, arc_ends, &st);
        if (st != 0) return fail(st == 286 ? 286 : 23, 19), finish();
        // The new elements that replaced pairs stand there as the entities
        // that the pairs hold (a pair left alone keeps its own).
        for (int32_t k = 0; k < link_count; ++k) {
          if (pairs[2 * k] == before[static_cast<std::size_t>(k)]) continue;
          int32_t entity = 0, s2 = 0;
          if (giurec(&pairs[2 * k], &entity, &s2) != 0) return fail(s2, 11), finish();
          pairs[2 * k] = entity;
        }
        if (!b8 && b4) {
          int32_t element = 0;
          if (giucnz(&pairs[0], &element, &st) != 0) return fail(14, 1), finish();
          int32_t length = 0, pcurve = 0, range = 0, third = 0, support = 0, kind = 0;
          if (adrare(&element, &length, &pcurve, &range, &third, &support, &kind) != 1 || support == 0)
            return fail(27, 124), finish();
          const int32_t three = 3, plane = 5 - kind;
          const double zero = 0.0;
          int32_t made = 0;
          dfcva1(&three, &plane, &element, &length, kov::shw::record(pcurve), kov::shw::record(range),
                 kov::shw::record(support), &zero, &made, &st);
          if (st != 0) return fail(st, 4), finish();
          visele(&made);
          if (giurec(&made, result, &st) != 0) return fail(st, 11), finish();
          out[0] = pairs[0];
          return finish();
        }
        if (b8 || !(b0 || b1 || b4)) {
          for (int32_t k = 0; k < link_count; ++k) out[result_table[1] + k] = pairs[2 * k];
          return finish();
        }
      }
      // 8. The refitted curve's definition.
      if (b1) woibcr(point_records, &point_count, arc_ends, &st);
      double range[3];
      whole_range(refitted, range, refitted);
      int32_t length = 0, made = 0;
      loncrb(refitted, &length);
      if (!b1) voiles(refitted);
      const int32_t ws = 0, word = 0;
      if (defcrv(&ws, &length, refitted, range, &word, &made, &st) != 0 || made == 0)
        return fail(23, 120), finish();
      int32_t refitted_entity = 0;
      if (giurec(&made, &refitted_entity, &st) != 0) return fail(st, 11), finish();
      if (!b1 && !b2) {
        *result = refitted_entity;
        return finish();
      }
      whole = refitted_entity;
    } else {
      // 7.4.1 The contour record as a curve.
      double* record = contour_record();
      double range[3];
      whole_range(record, range, record);
      int32_t length = 0, made = 0;
      loncrb(record, &length);
      const int32_t ws = 0, word = 0;
      if (defcrv(&ws, &length, record, range, &word, &made, &st) != 0 || made == 0) return fail(23, 120), finish();
      if (giurec(&made, &whole, &st) != 0) return fail(st, 11), finish();
      // 7.4.2-3 The smoothing.
      const double angle = u == 4 ? *tolerance : kov::shw::tolerance(10);
      int32_t smoothed = 0;
      if (wodefp(record, data, c.smoothed, closed, &smoothing, &angle, &curve_tolerance, &smoothed, &st) != 0 ||
          st != 0)
        return fail(23, 20), finish();
      if (smoothed == 1) {
        // 7.4.4 The smoothed record replaces the contour's curve.
        mbueff(&made, &st);
        double* s = data + c.smoothed[1];
        whole_range(s, range, s);
        loncrb(s, &length);
        made = 0;
        if (defcrv(&ws, &length, s, range, &word, &made, &st) != 0 || made == 0) return fail(23, 120), finish();
        if (giurec(&made, &whole, &st) != 0) return fail(st, 11), finish();
      } else if (!cleaned) {
        // 7.4.5 Nothing smoothed and nothing cleaned: no result.
        if (pass == 1) wanted = false;
        single = false;
        split = false;
      } else {
        wanted = true;
        // The pieces are cut into a scratch that holds the whole record.
        const int32_t words = length + 1;
        if (c.smoothed[0] == 0) {
          if (altes(data, &kReals, &words, &c.smoothed[1], &c.smoothed[0]) != 0) return fail(36, 20), finish();
          c.smoothed[2] = words;
          --c.smoothed[1];
        }
      }
    }
    // 9. The whole curve cut back into one curve per working curve.
    if (whole != 0 && split) {
      int32_t element = 0;
      if (giucnz(&whole, &element, &st) != 0) return fail(14, 100), finish();
      int32_t length = 0, record_at = 0, range_at = 0, third = 0, fourth = 0;
      if (adrcrb(&element, &length, &record_at, &range_at, &third, &fourth) != 1) return fail(27, 26), finish();
      const double* whole_record = kov::shw::record(record_at);
      double* piece = negative ? data + c.smoothed[1] : data + c.refitted[1];
      int32_t start = 2, previous = 0, cursor = 0;
      for (int32_t i = 1; i <= current; ++i) {
        int32_t adr = 0;
        adrarc(whole_record, &arc_ends[i - 1], &adr);
        const int32_t last = adr + half16(whole_record + adr - 1, 0) - 1;
        const int32_t L = last - start + 1;
        const int32_t copy = L * 8;  // bytes
        crccop(whole_record + start - 1, &copy, piece + 1);
        set_head(piece, static_cast<int16_t>(arc_ends[i - 1] - previous), 111, whole_record + adr - 1);
        double range[3];
        whole_range(piece, range, whole_record + adr - 1);
        voiles(piece);
        const int32_t words = L + 1;
        if (senses[i - 1] < 1) {
          parvo(piece, &words, range, piece, range, &st);
          if (st != 0) return fail(st, 117), finish();
        }
        const int32_t ws = 0, word = 0;
        int32_t made = 0;
        if (defcrv(&ws, &words, piece, range, &word, &made, &st) != 0 || made == 0) return fail(23, 120), finish();
        int32_t anchor = 0;
        const int32_t zero = 0;
        lecchn(&kGeometryChain, &made, &zero, &anchor);
        // The elements linked to working curve i move to the new curve.
        int32_t* pairs = pair_table();
        for (; cursor < link_count && pairs[2 * cursor + 1] == i; ++cursor) {
          int32_t linked = 0, s2 = 0;
          if (b2) {
            // The result table's entry at this position is the pair's own
            // element: it is written here, never read unfilled.
            out[result_table[1] + cursor] = pairs[2 * cursor];
          }
          if (giucnz(&pairs[2 * cursor], &linked, &s2) != 0) continue;
          supchn(&kFaceCurveChain, &linked);
          ajochn(&kFaceCurveChain, &linked, &anchor);
        }
        // The new piece replaces working curve i.
        int32_t old = 0;
        if (giucnz(&working[i - 1], &old, &st) != 0) return fail(14, 100), finish();
        if (mbueff(&old, &st) != 0) return fail(27, 50), finish();
        if (giurec(&made, &working[i - 1], &st) != 0) return fail(st, 11), finish();
        start = last + 1;
        previous = arc_ends[i - 1];
      }
    }
    // 10. The whole curve is erased.
    if (whole != 0) {
      int32_t element = 0;
      if (giucnz(&whole, &element, &st) != 0) return fail(14, 100), finish();
      if (mbueff(&element, &st) != 0) return fail(27, 50), finish();
    }
    if (!curve_set) {
      if (!wanted) return finish();
      if (!single) {
        wocccv(working, &current, result, &st);
        if (st != 0) return fail(27, 13), finish();
      } else {
        if (traces) {
          const int32_t two = 2;
          bftier(&two, "YTSPVE: COE_REF OUBLIE;", 23);
        }
        *result = working[0];
      }
      return finish();
    }
    c.free_pass();
  }
  // 11. The frontier element of the curve set.
  column(6)[contours - 1] = current;
  if (wanted) {
    if (traces)
      for (int32_t i = 0; i < n; ++i) {
        const int32_t one = 1;
        bftier(&one, "YTSPVE : COE_REF OUBLIE;", 24);
      }
    const int32_t yes = 1;
    int32_t st = 0;
    current = 0;  // the curves now belong to the frontier element
    ytcfr1(&contours, column(6), &n, column(3), &yes, column(2), result, &st);
    if (st != 0) return fail(27, 13), finish();
  }
  return finish();
}
