// Continuity analysis of chains of curves, arc by arc: position gaps and
// tangent breaks between consecutive arcs of a curve, straight arcs whose
// end tangents disagree with their neighbours in a particular way, and the
// closure of each chain. Curves run backwards are analysed on reversed
// copies; their marks are turned back into the stored curve's numbering.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <vector>

#include "kov/kovcurves.h"
#include "kov/fail.h"
#include "kov/legacy.h"
#include "kov/lxsyscomd.h"
#include "kov/sharedwords.h"
#include "kovcdbentity.h"
#include "kovgeometry.h"
#include "kovlxsystem.h"
#include "kovmaths_core.h"
#include "kovmaths_curves.h"
#include "kovsolidtree.h"
#include "records_layout.h"
#include "tablewords.h"

namespace {

using kov::solidtree::fail_at;

// Counts position gaps, tangent breaks and certain straight arcs in chains of curves and, on
// request, lists them arc by arc. fr1vco takes the chains in turn and calls ytcoca1, which builds
// a temporary geometry object per curve, tests closure and hands the objects to y8anac. That
// compares each arc with the one before it and asks y8droi about straight arcs; ytrepi then
// renumbers the marks of reversed curves. Failures of y8droi and y8anac travel in status alone, as
// both return 0 either way. The temporary objects belong to ytcoca1, which has to leave through
// finish once they exist.
constexpr int32_t kLineType = 246, kCurveType = 247, kConicType = 248;
// The bits add up in the third word of a record: 5 is a position gap and a straight arc on the
// same number.
constexpr int32_t kPositionBit = 1, kTangentBit = 2, kStraightBit = 4;
// Sizes the fixed arrays in y8droi, three rows of 21; an arc with more coefficients is refused
// there before anything is copied.
constexpr int32_t kMaxCoefficients = 21;

// The element type, 232 standing for its subtype.
int32_t real_type(int32_t element) {
  int32_t type = 0, subtype = 0;
  lectyp(&element, &type, &subtype);
  return type == 232 ? subtype : type;
}

// Point and derivative of an evaluable curve at (arc, t); false on failure.
bool eval(const int32_t* object, int32_t arc, double t, double pd[6]) {
  int32_t st = 0;
  return ypredv(object, &arc, &t, pd, &st) == 0;
}

double squared(const double* a, const double* b) {
  const int32_t three = 3;
  return cadis(a, b, &three);
}

}  // namespace

// Takes the marks of one reversed curve from last to first, so the positions come out in rising
// order. Reversed arc j is stored arc arcs - j + 1: with 5 arcs, arc 4 becomes arc 2.
int32_t ytrepi(const int32_t* count, const int32_t* marks, const int32_t* arcs, int32_t* written, int32_t* records) {
  int32_t n = 0;
  auto put = [&](int32_t curve, int32_t position, int32_t bit) {
    // Neighbouring marks can land on one position, and comparing with the last record is enough
    // because positions never fall. With 5 arcs, a straight bit at 4 gives position 2, then a
    // joint bit at 3 gives 2 again, leaving one record with both bits.
    if (n > 0 && records[3 * (n - 1) + 1] == position) {
      records[3 * (n - 1) + 2] |= bit;
      return;
    }
    records[3 * n] = curve;
    records[3 * n + 1] = position;
    records[3 * n + 2] = bit;
    ++n;
  };
  for (int32_t k = *count - 1; k >= 0; --k) {
    const int32_t curve = marks[3 * k], j = marks[3 * k + 1], bits = marks[3 * k + 2];
    if ((bits & (kPositionBit | kTangentBit)) != 0) put(curve, *arcs - j, bits & (kPositionBit | kTangentBit));
    if ((bits & kStraightBit) != 0) put(curve, *arcs - j + 1, kStraightBit);
  }
  *written = n;
  return 0;
}

// Sets mark when the arc is straight within tolerance and neither end rules it out. Each early
// return with status 0 means "not marked", so a new test belongs before the final assignment.
int32_t y8droi(const int32_t* object, const int32_t* arc, const double* tangents, const double* context,
               const int32_t* flags, const double* tolerance, const int32_t* closed, int32_t* mark,
               int32_t* status) {
  constexpr const char* kName = "Y8DROI  ";
  *status = 0;
  *mark = 0;
  const double p2 = tolerance[2] * tolerance[2];
  const double a = tolerance[1];
  int32_t id = 0, kind = 0, st = 0;
  const int32_t type = real_type(object[0]);
  if (giurec(&object[0], &id, &st) != 0 || ysrtyp(&id, &kind, &st) != 0) return fail_at(status, 27, 1, kName), 0;
  // A line has no polynomial form.
  if (kind == 0 || type != kCurveType) return 0;
  int32_t first = 0, last = 0;
  double t0 = 0, t1 = 0;
  if (yprlel(object, &first, &last, &t0, &t1, &st) != 0) return fail_at(status, 27, 2, kName), 0;
  // The arc's coefficient record inside the curve record.
  int32_t length = 0, record = 0, range = 0, third = 0, fourth = 0;
  // Here 1 means success, unlike the neighbouring calls, where 0 does.
  if (adrcrb(&object[0], &length, &record, &range, &third, &fourth) != 1) return fail_at(status, 27, 3, kName), 0;
  const double* r = kov::st::record_at(record);
  const int dim = kov::curves::field(r, 1, 2) == kov::curves::kSpaceCurve ? 3 : 2;
  const int arcs = kov::curves::field(r, 1, 1);
  if (*arc < 1 || *arc > arcs) return fail_at(status, 27, 3, kName), 0;
  // Arcs vary in length, so the arc is reached by adding up the step held in each earlier arc's
  // header.
  int32_t at = kov::curves::kCurveFirstArc;
  for (int n = 1; n < *arc; ++n) at += kov::curves::field(r, at, 1);
  const int32_t c = kov::curves::field(r, at, 2);
  // The last coefficient read is at index at + dim * c - 1, so this bound keeps the copy inside
  // the record. For dim 3 and c 4 the twelve values run from at to at + 11.
  if (c < 1 || c > kMaxCoefficients || at + dim * c > length) return fail_at(status, 27, 3, kName), 0;
  const bool alone = flags[2] != 0;  // the chain's only curve
  // Two coefficients already make a straight arc, so there is nothing to report. On a closed curve
  // of one arc the neighbour would be the arc itself.
  if (c == 2 || (*closed != 0 && alone && first == last)) return 0;
  // One row of 21 per coordinate. A plane curve fills two rows and leaves the third at zero, so
  // the rest can work in three dimensions.
  double coef[3 * kMaxCoefficients] = {}, pts[3 * kMaxCoefficients] = {};
  for (int k = 0; k < dim; ++k)
    for (int j = 0; j < c; ++j) coef[kMaxCoefficients * k + j] = r[at + k * c + j];
  const int32_t three = 3;
  domgor(pts, coef, &c, &three);
  auto point = [&](int j, double q[3]) {
    for (int k = 0; k < 3; ++k) q[k] = pts[kMaxCoefficients * k + j];
  };
  double p0[3], pn[3], line[6];
  point(0, p0);
  point(c - 1, pn);
  // The chord is held as a direction followed by a point on it, the form passed to xptln.
  for (int k = 0; k < 3; ++k) line[k] = pn[k] - p0[k], line[3 + k] = p0[k];
  if (devor(line, &three) <= p2) return 0;
  // Only the inner points need testing, since the chord passes through both ends; for c = 4 these
  // are points 1 and 2. One point further away than the tolerance makes the arc not straight.
  for (int j = 1; j + 1 < c; ++j) {
    double q[3], foot[3];
    point(j, q);
    xptln(q, line, foot);
    if (squared(q, foot) > p2) return 0;
  }
  const double* d = line;
  // Round 0 looks at the arc's start, round 1 at its end. The neighbour is the adjacent arc of the
  // same curve, else the far end of a closed lone curve, else the adjoining curve's values in
  // context, where words 0 to 5 are the previous curve and 6 to 11 the next.
  for (int end = 0; end < 2; ++end) {
    double n[3], pd[6];
    bool have = false;
    if (end == 0) {
      if (*arc > first) {
        if (!eval(object, *arc - 1, 1.0, pd)) return fail_at(status, 27, 4, kName), 0;
        have = true;
      } else if (*closed != 0 && alone) {
        if (!eval(object, last, t1, pd)) return fail_at(status, 27, 5, kName), 0;
        have = true;
      } else if (flags[0] != 0) {
        std::memcpy(pd, context, sizeof pd);
        have = true;
      }
    } else {
      if (*arc < last) {
        if (!eval(object, *arc + 1, 0.0, pd)) return fail_at(status, 27, 6, kName), 0;
        have = true;
      } else if (*closed != 0 && alone) {
        if (!eval(object, first, t0, pd)) return fail_at(status, 27, 7, kName), 0;
        have = true;
      } else if (flags[1] != 0) {
        std::memcpy(pd, context + 6, sizeof pd);
        have = true;
      }
    }
    // An end with no neighbour, or with a null neighbour derivative, cannot rule the mark out. A
    // straight arc without a usable neighbour at either end is therefore marked.
    if (!have) continue;
    std::memcpy(n, pd + 3, sizeof n);
    if (devor(n, &three) == 0) continue;
    double t[3];
    std::memcpy(t, tangents + 3 * end, sizeof t);
    devor(t, &three);
    // Rounding can push a product of unit vectors just past 1, where acos gives NaN; the clamp
    // prevents that.
    const double c1 = std::clamp(n[0] * t[0] + n[1] * t[1] + n[2] * t[2], -1.0, 1.0);
    const double c2 = std::clamp(n[0] * d[0] + n[1] * d[1] + n[2] * d[2], -1.0, 1.0);
    // The absolute values ignore direction, so opposite tangents count as parallel and both angles
    // lie between 0 and a right angle.
    const double g1 = std::acos(std::fabs(c1)), g2 = std::acos(std::fabs(c2));
    // The neighbour must make nearly the same angle with the chord as with the arc's own tangent.
    // With g1 = 0.010, a g2 of 0.0105 passes, while 0.0115 differs by 0.0015, more than 0.001, and
    // ends the test unmarked. With g1 = 0 any difference does so.
    if (std::fabs(g2 - g1) > 0.1 * g1) return 0;
    // Also unmarked when the neighbour agrees with the arc's tangent but not with its chord.
    if (neslin(t, n, &a) == 1 && neslin(n, d, &a) == 0) return 0;
  }
  *mark = 1;
  return 0;
}

// Counts gaps, tangent breaks and straight arcs, in that order, over curves already turned to run
// along the chain. Joints between two curves are not counted; the adjoining curves only serve
// y8droi as neighbours.
int32_t y8anac(const int32_t* objects, const int32_t* size, const double* tolerance, const int32_t* closed,
               const int32_t* mode, int32_t* records, int32_t* written, int32_t* counts, int32_t* status) {
  constexpr const char* kName = "Y8ANAC  ";
  *status = 0;
  *written = 0;
  counts[0] = counts[1] = counts[2] = 0;
  const double p2 = tolerance[0] * tolerance[0];
  const double a = tolerance[1];
  const int32_t m = *size;
  const bool alone = m == 1;
  std::vector<int32_t> marks;
  double previous_end[6] = {0, 0, 0, 0, 0, 0};  // the previous curve's end values
  for (int32_t k = 0; k < m; ++k) {
    const int32_t* object = objects + 2 * k;
    int32_t first = 0, last = 0, arcs = 0, st = 0;
    double t0 = 0, t1 = 0;
    if (yprlel(object, &first, &last, &t0, &t1, &st) != 0) return fail_at(status, 27, 1, kName), 0;
    if (ysrnar(object, &arcs, &st) != 0) return fail_at(status, 27, 2, kName), 0;
    // Rows are indexed by the arc number itself, which starts at 1, hence the extra row. The rows
    // are cleared for each curve.
    marks.assign(3 * static_cast<std::size_t>(std::max(arcs, last) + 1), 0);
    double before[6] = {0, 0, 0, 0, 0, 0};
    for (int32_t j = first; j <= last; ++j) {
      // Only the outer arcs are cut by the curve's limits. With first 2, last 4, t0 0.3 and t1
      // 0.6, arc 2 runs from 0.3 to 1, arc 3 from 0 to 1 and arc 4 from 0 to 0.6.
      const double s = j == first ? t0 : 0.0, e = j == last ? t1 : 1.0;
      double at_start[6], at_end[6];
      if (!eval(object, j, s, at_start) || !eval(object, j, e, at_end)) return fail_at(status, 27, 4, kName), 0;
      double context[12] = {};
      int32_t flags[3] = {0, 0, alone ? 1 : 0};
      if (j == first && k > 0) {
        std::memcpy(context, previous_end, 6 * sizeof(double));
        flags[0] = 1;
      }
      if (j == last && k + 1 < m) {
        const int32_t* next = objects + 2 * (k + 1);
        int32_t nf = 0, nl = 0;
        double n0 = 0, n1 = 0;
        if (yprlel(next, &nf, &nl, &n0, &n1, &st) != 0) return fail_at(status, 27, 5, kName), 0;
        if (!eval(next, nf, n0, context + 6)) return fail_at(status, 27, 6, kName), 0;
        flags[1] = 1;
      }
      const double tangents[6] = {at_start[3], at_start[4], at_start[5], at_end[3], at_end[4], at_end[5]};
      int32_t mark = 0;
      // The comma runs the call first and then tests status, because the return value does not
      // tell success from failure.
      if (y8droi(object, &j, tangents, context, flags, tolerance, closed, &mark, status), *status != 0)
        return fail_at(status, *status, 7, kName), 0;
      int32_t* row = &marks[3 * static_cast<std::size_t>(j)];
      if (mark != 0) ++counts[2], row[2] = 1;
      // The first arc has no predecessor in this curve, and before still holds zeros there.
      if (j > first) {
        if (squared(before, at_start) >= p2) ++counts[0], row[0] = 1;
        // Tested whether or not the positions met, so one joint can add to both counts.
        if (neslin(before + 3, at_start + 3, &a) != 1) ++counts[1], row[1] = 1;
      }
      std::memcpy(before, at_end, sizeof before);
    }
    std::memcpy(previous_end, before, sizeof previous_end);
    // Records hold the curve's number in the chain from 1, the arc and the bits. Clean arcs get
    // none, so written grows by at most one per arc.
    if (*mode == 1)
      for (int32_t j = first; j <= last; ++j) {
        const int32_t* row = &marks[3 * static_cast<std::size_t>(j)];
        const int32_t bits = (row[0] ? kPositionBit : 0) | (row[1] ? kTangentBit : 0) | (row[2] ? kStraightBit : 0);
        if (bits == 0) continue;
        records[3 * *written] = k + 1;
        records[3 * *written + 1] = j;
        records[3 * *written + 2] = bits;
        ++*written;
      }
  }
  return 0;
}

// Analyses one chain. In mode 1 records needs room for three words per arc of the chain, as that
// whole span is cleared first.
int32_t ytcoca1(const int32_t* curves, const int32_t* size, const int32_t* senses, const int32_t* mode,
                const double* tolerance, int32_t* counts, int32_t* records, int32_t* written, int32_t* status) {
  constexpr const char* kName = "YTCOCA1 ";
  *status = 0;
  *written = 0;
  counts[0] = counts[1] = counts[2] = 0;
  const int32_t m = *size;
  if (m < 1) return fail_at(status, 27, 1, kName);
  const std::size_t mm = static_cast<std::size_t>(m);
  std::vector<int32_t> elements(mm), types(mm), arcs(mm, 1), objects(2 * mm, 0);
  std::size_t made = 0;
  // The only way out once copies may exist: it deletes the first made objects, then reports. A
  // failed deletion becomes the error only if nothing failed earlier, so the first cause is kept.
  auto finish = [&](int32_t code, int32_t step) {
    for (std::size_t k = 0; k < made; ++k) {
      int32_t st = 0;
      const int32_t zero = 0;
      if (ypudel(&objects[2 * k], &zero, &st) != 0 && code == 0) code = 27, step = 16;
    }
    if (code == 0) return 0;
    return fail_at(status, code, step, kName);
  };
  for (std::size_t k = 0; k < mm; ++k) {
    int32_t st = 0;
    if (giucnz(&curves[k], &elements[k], &st) != 0) return finish(14, 2);
    types[k] = real_type(elements[k]);
    int32_t length = 0, record = 0, range = 0, third = 0, fourth = 0;
    if (types[k] == kCurveType && adrcrb(&elements[k], &length, &record, &range, &third, &fourth) == 1)
      arcs[k] = std::max<int32_t>(1, kov::curves::field(kov::st::record_at(record), 1, 1));
  }
  int32_t total = 0;
  for (int32_t n : arcs) total += n;
  if (*mode == 1) std::fill(records, records + 3 * static_cast<std::size_t>(total), 0);
  double first_ends[6], last_ends[6];
  int32_t st = 0;
  if (tmnext(&elements[0], first_ends, &st) != 0) return finish(27, 13);
  if (tmnext(&elements[mm - 1], last_ends, &st) != 0) return finish(27, 14);
  // A curve run backwards begins at its stored end point, the second three reals.
  const double* start = senses[0] >= 1 ? first_ends : first_ends + 3;
  const double* end = senses[mm - 1] >= 1 ? last_ends + 3 : last_ends;
  const double p = tolerance[0];
  const int32_t closed = squared(start, end) < p * p ? 1 : 0;
  std::vector<double> work;
  for (std::size_t k = 0; k < mm; ++k) {
    const int32_t type = types[k];
    if (type != kLineType && type != kCurveType && type != kConicType) return finish(27, 19);
    // A lone line or conic has no inner joints, so the chain succeeds with zero counts and no
    // object made.
    if (type != kCurveType && m == 1) return finish(0, 0);
    const bool reversed = senses[k] < 0;
    int32_t code = type;
    if (type == kLineType) {
      int32_t geometry = 0, frame = 0, limits = 0, length = 0;
      if (adrlne(&elements[k], &geometry, &frame, &limits, &length) != 1) return finish(27, 18);
      // Local copies, because ytinvd writes its result over its input and the stored line must
      // stay as it is.
      double f[6], l[2];
      std::memcpy(f, kov::st::record_at(frame), sizeof f);
      std::memcpy(l, kov::st::record_at(limits), sizeof l);
      if (reversed && ytinvd(f, l, f, l) != 0) return finish(27, 6);
      const int32_t six = 6;
      if (ypxbmc(&code, f, &six, l, &objects[2 * k], &st) != 0) return finish(27, 7);
    } else if (type == kCurveType) {
      int32_t length = 0, record = 0, range = 0, third = 0, fourth = 0;
      if (adrcrb(&elements[k], &length, &record, &range, &third, &fourth) != 1) return finish(27, 18);
      const double* rec = kov::st::record_at(record);
      const double* rng = kov::st::record_at(range);
      double rr[3];
      if (reversed) {
        work.assign(2 * static_cast<std::size_t>(length), 0.0);
        if (parvo(rec, &length, rng, work.data(), rr, &st) != 0) return finish(st, 6);
        rec = work.data();
        rng = rr;
      }
      if (ypxbmc(&code, rec, &length, rng, &objects[2 * k], &st) != 0) return finish(27, 7);
    } else {
      int32_t kind = 0, frame = 0, record = 0, length = 0;
      if (adrcan(&elements[k], &kind, &frame, &record, &length) != 1) return finish(27, 18);
      // Conic objects are not made by the geometry library here.
      const double* rec = kov::st::record_at(record);
      double none[3] = {0, 0, 0};
      if (ypxbmc(&code, rec, &length, none, &objects[2 * k], &st) != 0) return finish(27, 9);
    }
    // Counted only after the object exists, so finish does not try to delete one that was never
    // made.
    ++made;
  }
  std::vector<int32_t> marks(3 * static_cast<std::size_t>(total));
  int32_t found = 0;
  if (y8anac(objects.data(), size, tolerance, &closed, mode, marks.data(), &found, counts, status), *status != 0)
    return finish(27, 11);
  // y8anac writes its records in curve order, so one forward pass cuts them into a run per curve.
  // Recording accepts only curves of kCurveType; a line or conic in the chain ends in an error.
  if (*mode == 1) {
    int32_t at = 0, out = 0;
    for (std::size_t k = 0; k < mm; ++k) {
      if (types[k] != kCurveType) return finish(27, 17);
      const int32_t from = at;
      while (at < found && marks[3 * static_cast<std::size_t>(at)] == static_cast<int32_t>(k) + 1) ++at;
      const int32_t run = at - from;
      if (senses[k] >= 1) {
        std::copy(&marks[3 * static_cast<std::size_t>(from)], &marks[3 * static_cast<std::size_t>(at)],
                  records + 3 * out);
        out += run;
      } else {
        int32_t n = 0;
        ytrepi(&run, &marks[3 * static_cast<std::size_t>(from)], &arcs[k], &n, records + 3 * out);
        // ytrepi may split or merge marks, so the output moves on by n and not by run.
        out += n;
      }
    }
    *written = out;
  }
  return finish(0, 0);
}

// Adds up the counts of all chains and returns 1 at the first chain that fails. With mode other
// than 1, records and record_counts are not touched and may be null.
int32_t fr1vco(const int32_t* n, const int32_t* sizes, const int32_t* curves, const int32_t* senses,
               const int32_t* mode, int32_t* counts, int32_t* record_counts, int32_t* records, int32_t* status) {
  *status = 0;
  counts[0] = counts[1] = counts[2] = 0;
  const double tolerance[3] = {kov::shw::tolerance(2), kov::shw::tolerance(10), kov::shw::tolerance(2)};
  const bool recording = *mode == 1;
  int32_t at = 0, out = 0;
  for (int32_t c = 0; c < *n; ++c) {
    int32_t chain[3] = {0, 0, 0}, written = 0;
    int32_t* mine = recording ? records + 3 * out : nullptr;
    if (ytcoca1(curves + at, &sizes[c], senses + at, mode, tolerance, chain, mine, &written, status) == 1) {
      int32_t diag = *status;
      bftier(&diag, "FR1VCO ", 7);
      return 1;
    }
    if (recording) {
      // ytcoca1 numbers curves within its chain; adding at makes the number count through the
      // whole list. With sizes 2 and 3, curve 1 of the second chain becomes 3.
      for (int32_t r = 0; r < written; ++r) mine[3 * r] += at;
      record_counts[c] = written;
      out += written;
    }
    for (int q = 0; q < 3; ++q) counts[q] += chain[q];
    at += sizes[c];
  }
  return 0;
}
