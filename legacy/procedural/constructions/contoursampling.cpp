// The sampling of a group of arcs of a contour curve into points for its
// refit: at the arc ends only, or evenly by arc length with the marked
// positions of the contour inserted among the samples.
#include <algorithm>
#include <cstring>

#include "kov/sharedwords.h"
#include "kovconstructions.h"
#include "kovlxsystem.h"
#include "kovmaths_curves.h"

namespace {

// Turns a run of arcs into a table of points held by columns, and can place marked positions among
// them. With a level of 0 or less it stores the start of the first arc and the end of each arc.
// Above that it spreads samples by arc length, and from level 2 on it also merges in the marks and
// records which point each became. The tables are sized for the largest possible result before
// filling starts, so the stored counts may end up lower than the room taken.
int32_t report(int32_t* status, int32_t code, int32_t step) {
  *status = code;
  const int32_t diag = step * 1000 + code;
  bftier(&diag, "WODICO  ", 8);
  return 1;
}

int16_t half16(const double* word, int h) {
  int16_t v = 0;
  std::memcpy(&v, reinterpret_cast<const unsigned char*>(word) + 2 * h, sizeof v);
  return v;
}

void point_of(const double* curve, int32_t arc, double t, double* p) {
  int32_t adr = 0;
  adrarc(curve, &arc, &adr);
  const int32_t three = 3, zero = 0;
  appor(curve + adr - 1, &t, p, &three, &zero);
}

// A marked position: its place on the curve, the record it belongs to.
struct Mark {
  // Arc number and parameter in one real: 3.25 is arc 3 at 0.25.
  double position;
  int32_t record, spare;
};
static_assert(sizeof(Mark) == 16);

Mark mark_at(const double* marks, int32_t i) {
  Mark m;
  std::memcpy(&m, marks + 2 * static_cast<std::size_t>(i - 1), sizeof m);
  return m;
}

double squared(const double* a, const double* b) {
  double s = 0.0;
  for (int k = 0; k < 3; ++k) s += (a[k] - b[k]) * (a[k] - b[k]);
  return s;
}

}  // namespace

int32_t wodico(const int32_t* level, const int32_t* range, const double* marks, int32_t* mark_range,
               const double* curve, const double* lengths, double* point_base, int32_t* points, int32_t* mark_base,
               int32_t* mark_table, int32_t* status) {
  *status = 0;
  const int32_t first = range[0], last = range[1];
  points[0] = points[1] = points[2] = points[3] = points[4] = 0;
  mark_table[0] = mark_table[1] = mark_table[2] = mark_table[3] = 0;
  const int32_t mark_first = mark_range[0], mark_last = mark_range[1];
  const int32_t in_range = std::max(mark_last - mark_first + 1, 0);
  const bool marking = *level >= 2;
  if (marking) {
    // Two 4-byte integers an entry.
    const int32_t type = 2, n = 2 * std::max(in_range, 1);
    if (altes(mark_base, &type, &n, &mark_table[1], &mark_table[0]) != 0) return report(status, 36, 36);
    mark_table[2] = in_range;
  }
  int32_t m = 0, N = 0;
  double total = 0.0;
  if (*level <= 0) {
    // One point more than there are arcs: arcs 2 to 4 give four points, the start of arc 2 and the
    // ends of 2, 3 and 4.
    m = last - first + 2;
  } else {
    for (int32_t a = first; a <= last; ++a) {
      total += lengths[a - 1];
      int32_t adr = 0;
      adrarc(curve, &a, &adr);
      N += std::max<int32_t>(6, half16(curve + adr - 1, 2));
    }
    // Neighbouring arcs share their joint, so it is counted once: two arcs with counts 6 and 10
    // give 15 samples.
    N -= last - first;
    m = N + (marking ? in_range : 0);
    if (total <= kov::shw::tolerance(2)) return 0;
  }
  {
    const int32_t type = 3, n = 3 * m;
    if (altes(point_base, &type, &n, &points[1], &points[0]) != 0) return report(status, 36, 136);
    points[2] = n;
    points[4] = m;
  }
  double* x = point_base + points[1] - 1;
  int32_t stored = 0;
  auto store = [&](const double* p, int32_t at) {
    // The stride is the capacity m, not the stored count, so a reader needs points[4] to find y
    // and z.
    for (int k = 0; k < 3; ++k) x[k * static_cast<std::size_t>(m) + at] = p[k];
  };
  auto stored_point = [&](int32_t at, double* p) {
    for (int k = 0; k < 3; ++k) p[k] = x[k * static_cast<std::size_t>(m) + at];
  };
  if (*level <= 0) {
    double p[3];
    point_of(curve, first, 0.0, p);
    store(p, stored++);
    for (int32_t a = first; a <= last; ++a) {
      point_of(curve, a, 1.0, p);
      store(p, stored++);
    }
    points[3] = stored;
    return 0;
  }
  const double tol4 = kov::shw::tolerance(4);
  int32_t* entries = marking ? mark_base + mark_table[1] - 1 : nullptr;
  int32_t used = 0, next_mark = mark_first, reached = 0;
  bool last_marked = false;
  for (int32_t k = 0; k < N; ++k) {
    const double target = N > 1 ? static_cast<double>(k) / (N - 1) * total : 0.0;
    int32_t arc = first;
    // The strict comparison below keeps a target that falls exactly on a joint at the end of the
    // earlier arc.
    double before = 0.0;
    while (arc < last && before + lengths[arc - 1] < target) before += lengths[arc - 1], ++arc;
    const double length = lengths[arc - 1];
    double t = length > 0.0 ? (target - before) / length : 0.0;
    t = std::clamp(t, 0.0, 1.0);
    // Rounding in the summed lengths must not leave the last sample short of the end.
    if (k == N - 1) arc = last, t = 1.0;
    // The marked positions up to this sample, inserted before it.
    while (marking && next_mark <= mark_last && mark_at(marks, next_mark).position <= arc + t) {
      const Mark mk = mark_at(marks, next_mark);
      // A position of last + 1 is the end of the last arc: with last = 4, 5.0 becomes arc 4 at
      // 1.0. Marks have to come in ascending order, because next_mark only moves forward.
      int32_t ma = std::min(static_cast<int32_t>(mk.position), last);
      double mt = mk.position - ma;
      double p[3];
      point_of(curve, ma, mt, p);
      double q[3];
      // A mark on a joint takes the mean of the two arc ends there, which may differ by a small
      // gap.
      if (mt == 0.0 && ma > first) {
        point_of(curve, ma - 1, 1.0, q);
        for (int c = 0; c < 3; ++c) p[c] = 0.5 * (p[c] + q[c]);
      } else if (mt == 1.0 && ma < last) {
        point_of(curve, ma + 1, 0.0, q);
        for (int c = 0; c < 3; ++c) p[c] = 0.5 * (p[c] + q[c]);
      }
      reached = next_mark;
      ++next_mark;
      double previous[3];
      int32_t index = stored;
      if (stored > 0) stored_point(stored - 1, previous);
      if (stored > 0 && squared(p, previous) <= tol4) {
        if (last_marked) continue;  // a marked point there already
        index = stored - 1;         // the plain sample gives way
        store(p, index);
      } else {
        store(p, stored++);
      }
      last_marked = true;
      entries[2 * used] = mk.record;
      entries[2 * used + 1] = index + 1;
      ++used;
    }
    double p[3];
    point_of(curve, arc, t, p);
    if (last_marked && stored > 0) {
      double previous[3];
      stored_point(stored - 1, previous);
      // The mark keeps its place: the sample on top of it is dropped and last_marked stays set.
      if (squared(p, previous) <= tol4) continue;
    }
    store(p, stored++);
    last_marked = false;
  }
  points[3] = stored;
  if (marking) {
    // The caller's range start moves to the last mark passed, even one dropped as a duplicate; it
    // is left alone when none was reached.
    if (reached != 0) mark_range[0] = reached;
    mark_table[3] = used;
  }
  return 0;
}
