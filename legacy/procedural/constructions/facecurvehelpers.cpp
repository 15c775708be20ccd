// Single steps of the face draft's curve builder on the contour curve: the
// closure of a closed contour, and the working curves' ends turned into
// arc numbers.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "kov/fail.h"
#include "kov/window.h"

#include "kov/sharedwords.h"
#include "contourpoints.h"
#include "kovconstructions.h"
#include "kovgeometry.h"
#include "kovgeometry_surfacecurves.h"
#include "kovlxsystem.h"
#include "kovlxsystem_tables.h"
#include "kovmaths_curves.h"

using kov::ctr::ContourPoint;
using kov::ctr::point_at;

// Reads the curve's start at parameter 0 of its first arc and its end at parameter 1 of its last.
// points is written only when bit 3 gets set here, so a caller must test option_out before using
// it.
int32_t woptob(const int32_t* option, const int32_t*, const double* record, double* points, int32_t* option_out,
               int32_t* status) {
  *status = 0;
  *option_out = *option;
  // With bit 3 already set the points are left as they came. This early return also makes the
  // later + 8 a plain setting of that bit, with no carry into higher ones.
  if ((*option & 8) != 0) return 0;
  int16_t arcs = 0;
  std::memcpy(&arcs, record, sizeof arcs);
  if (arcs < 1) return 0;
  const int32_t first = 1, last = arcs, three = 3, zero = 0;
  int32_t a = 0, b = 0;
  if (adrarc(record, &first, &a) != 0 || adrarc(record, &last, &b) != 0) return 0;
  double p[3], q[3];
  const double start = 0.0, end = 1.0;
  appor(record + a - 1, &start, p, &three, &zero);
  appor(record + b - 1, &end, q, &three, &zero);
  double gap = 0.0;
  for (int k = 0; k < 3; ++k) gap += (p[k] - q[k]) * (p[k] - q[k]);
  // gap is a sum of squares and is compared without a root, so word 4 must hold a squared length.
  if (gap > kov::shw::tolerance(4)) {
    *option_out = *option + 8;
    for (int k = 0; k < 3; ++k) points[k] = points[3 + k] = (p[k] + q[k]) * 0.5;
  }
  return 0;
}

// Entries are packed: next advances only for records of kind 1, so arcs(i) need not match record
// i, and the number written is not returned.
int32_t woibcr(const double* records, const int32_t* count, int32_t* arcs, int32_t* status) {
  *status = 0;
  int32_t next = 0;
  for (int32_t i = 1; i <= *count; ++i) {
    const ContourPoint p = point_at(records, i);
    if (p.kind != 1) continue;
    // Position 3.25 gives arc 3. Position 3.0 truncates to 3 and is then lowered to 2, the arc
    // that ends there.
    int32_t a = static_cast<int32_t>(p.position);
    // A position on an arc end belongs to the arc that ends there.
    if (p.position - a < 1e-15) --a;
    arcs[next++] = a;
  }
  return 0;
}

namespace {

// Returns 1 so that callers can fail in one statement. Status 36 at step 7 is traced as 7036,
// while *status itself stays 36.
int32_t polyline_report(int32_t* status, int32_t step) {
  const int32_t diag = step * 1000 + *status;
  bftier(&diag, "WOPTSP  ", 8);
  return 1;
}

}  // namespace

int32_t woptsp(int32_t* object, double* base, int32_t* descriptor, double* gap, int32_t* found, int32_t* status) {
  *status = 0;
  *found = 0;
  *gap = 0.0;
  // Cleared before any return, so a caller finds a zero handle whenever no list was made.
  descriptor[0] = descriptor[1] = descriptor[2] = 0;
  const int32_t one = 1, two = 2, four = 4, state = 23;
  int32_t n = 0, supports[2] = {0, 0};
  if (yscref(object, &four, &n, status) != 0) return polyline_report(status, 1);
  // A lone item is not examined, so it is kept even if marked.
  if (n == 1) return 0;
  if (yscref(object, &one, &supports[0], status) != 0) return polyline_report(status, 2);
  if (supports[0] == 0 && yscref(object, &two, &supports[1], status) != 0) return polyline_report(status, 2);
  // Items marked for removal are deleted; the others' points counted.
  int32_t k = 1, removed = 0, total = 0;
  // k is a position in the shrinking object. After a deletion the next item slides into k, so only
  // removed grows. With three items and the second marked, k = 2 is visited twice, then 3 + 1 > 3
  // ends the loop.
  while (k + removed <= n) {
    int32_t item = 0, value[2] = {0, 0}, count = 0, address = 0;
    if (yscrif(object, &k, &one, &item, status) != 0) return polyline_report(status, 3);
    if (yscreb(&item, &state, value, status) != 0) return polyline_report(status, 4);
    if (value[0] == 2) {
      *found = 1;
      const int32_t row = k + 3;
      int32_t capacity = 0;
      if (yutdel(object, &one, &row, &capacity, status) != 0) return polyline_report(status, 5);
      ++removed;
    } else {
      if (yscrad(&item, &one, &count, &address, status) != 0) return polyline_report(status, 6);
      total += count;
      ++k;
    }
  }
  n -= removed;
  if (*found == 0) return 0;
  // The points of the items, one after the other, each junction once:
  // bridged by its midpoint when the items do not meet.
  const int32_t m = total - n + 1, type = 3, reals = 3 * std::max(m, 1);
  // Each of the n - 1 junctions is counted twice in total, hence m. Items of 4, 3 and 5 points
  // give 12 - 3 + 1 = 10 points and 30 reals.
  if (altes(base, &type, &reals, &descriptor[1], &descriptor[0]) != 0) {
    *status = 36;
    return polyline_report(status, 7);
  }
  descriptor[2] = reals;
  double* list = base + descriptor[1] - 1;
  // The list pointer must be taken first, from the 1-based index; the caller gets that index less
  // one.
  --descriptor[1];
  auto read_item = [&](int32_t i, int32_t* pair, int32_t* count, const double** points, int32_t* step) {
    int32_t item = 0, address = 0;
    if (yscrif(object, &i, &one, &item, status) != 0) return *step = 3, false;
    if (yscreb(&item, &two, pair, status) != 0) return *step = 4, false;
    if (yscrad(&item, &one, count, &address, status) != 0) return *step = 5, false;
    *points = reinterpret_cast<const double*>(kov::from_legacy(address));
    return true;
  };
  const double tol4 = kov::shw::tolerance(4);
  int32_t written = 0;
  for (int32_t i = 1; i <= n; ++i) {
    int32_t pair[2] = {0, 0}, count = 0, step = 0;
    const double* points = nullptr;
    if (!read_item(i, pair, &count, &points, &step)) return polyline_report(status, step);
    double q[3] = {0, 0, 0};
    if (i < n) {
      int32_t next_pair[2] = {0, 0}, next_count = 0;
      const double* next_points = nullptr;
      if (!read_item(i + 1, next_pair, &next_count, &next_points, &step)) return polyline_report(status, step);
      if (ypreva(supports, next_pair, &one, next_points, &one, q, status) != 0) return polyline_report(status, 8);
    }
    // Later items start at their second point, because the previous item's last point already
    // stands for the junction.
    for (int32_t j = (i == 1 ? 1 : 2); j <= count; ++j) {
      double p[3];
      if (ypreva(supports, pair, &one, points + 2 * (j - 1), &one, p, status) != 0) return polyline_report(status, 8);
      if (j == count && i < n) {
        double d = 0.0;
        for (int c = 0; c < 3; ++c) d += (p[c] - q[c]) * (p[c] - q[c]);
        // Ends at x = 1.0 and 1.2 give one point at 1.1 and a gap of 0.2. Within the tolerance
        // this item's own end is kept.
        if (d > tol4) {
          *gap = std::max(*gap, std::sqrt(d));
          for (int c = 0; c < 3; ++c) p[c] = 0.5 * (p[c] + q[c]);
        }
      }
      // Coordinates are stored by columns m apart: with m = 10 the third point goes to offsets 2,
      // 12 and 22. The test keeps writes inside the columns.
      if (written < m)
        for (int c = 0; c < 3; ++c) list[c * static_cast<std::size_t>(m) + written] = p[c];
      ++written;
    }
  }
  return 0;
}
