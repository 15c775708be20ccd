// A contour curve rebuilt as a new space curve record: cut into groups of
// arcs that stay smooth, each group sampled and fitted, the records'
// contour points carried over as parameters on the new curve, and the
// largest distance of the samples to it kept per record; or given points
// fitted in one pass.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "kov/lxsyscomd.h"
#include "kov/sharedwords.h"
#include "contourpoints.h"
#include "kovconstructions.h"
#include "kovgeometry.h"
#include "kovgeometry_contourjoins.h"
#include "kovlxsystem.h"
#include "kovmaths_curves.h"

using kov::ctr::ContourPoint;
using kov::ctr::point_at;

namespace {

// Returns 1 for use as the caller's own failure result; step 136 with code 36 is posted as 136036.
int32_t report(int32_t* status, int32_t code, int32_t step) {
  *status = code;
  const int32_t diag = step * 1000 + code;
  bftier(&diag, "WONETC  ", 8);
  return 1;
}

int16_t half16(const double* word, int h) {
  int16_t v = 0;
  std::memcpy(&v, reinterpret_cast<const unsigned char*>(word) + 2 * h, sizeof v);
  return v;
}

// adrarc gives a 1-based word address, hence the - 1. The order goes through to appor: 0 for the
// point, 1 for the first derivative.
void curve_point(const double* curve, int32_t arc, double t, int32_t order, double* p) {
  int32_t adr = 0;
  adrarc(curve, &arc, &adr);
  const int32_t three = 3;
  appor(curve + adr - 1, &t, p, &three, &order);
}

// Leaves out the square root; callers that need a distance take it themselves.
double squared(const double* a, const double* b) {
  double s = 0.0;
  for (int k = 0; k < 3; ++k) s += (a[k] - b[k]) * (a[k] - b[k]);
  return s;
}

// The fitted arcs of one group, one after the other from their first
// header word.
struct Fitted {
  const double* arcs = nullptr;
  int32_t count = 0;
  // Arcs differ in length and the first half word of each holds its word count, so arc k is
  // reached by stepping over the k - 1 before it.
  const double* arc(int32_t k) const {
    const double* a = arcs;
    for (int32_t i = 1; i < k; ++i) a += half16(a, 0);
    return a;
  }
  int32_t words() const {
    int32_t w = 0;
    const double* a = arcs;
    for (int32_t i = 0; i < count; ++i) w += half16(a, 0), a += half16(a, 0);
    return w;
  }
  // The point at a fit parameter: arc trunc(p), the rest its local one.
  void at(double p, double* out) const {
    // Arcs count from 1, so 2.25 is arc 2 at 0.25. The end of a fit with 3 arcs is 4.0, which
    // would name a fourth arc and is clamped to arc 3 at 1.0; values below 1 fall back to the
    // start.
    int32_t k = static_cast<int32_t>(p);
    double t = p - k;
    if (k < 1) k = 1, t = 0.0;
    if (k > count) k = count, t = 1.0;
    const int32_t three = 3, zero = 0;
    appor(arc(k), &t, out, &three, &zero);
  }
};

// The work tables of one call, given back on every path.
struct RefitTables {
  int32_t work = 0, points[5] = {0, 0, 0, 0, 0}, marks[4] = {0, 0, 0, 0}, constraints = 0, params = 0, fit = 0;
  // Called between groups, because the next group fills the same handles; the destructor covers
  // the early returns.
  void release_group() {
    detes(&points[0]);
    detes(&marks[0]);
    detes(&constraints);
    detes(&params);
    detes(&fit);
  }
  ~RefitTables() {
    release_group();
    detes(&work);
  }
};

}  // namespace

// Returns 0 with the new record in the result table, or 1 with the status set. Both branches do
// the same work: fit, move the records' positions to the new curve, measure deviations, append the
// arcs. Given points are one fit, whereas a contour is fitted group by group, total_arcs shifting
// each group's parameters behind the arcs already appended.
int32_t wonetc(const double* value, const int32_t* option, const double* given, const int32_t*, const int32_t* codes,
               const int32_t*, double* records, const int32_t* record_count, const double* ends, const double* marks,
               const int32_t* mark_count, const double* curve, double* deviation_base, int32_t* deviation,
               double* result_base, int32_t* result, int32_t* status) {
  *status = 0;
  RefitTables t;
  const bool given_points = (*option & (16 | 128)) != 0, replace_ends = (*option & 8) != 0;
  // The value 8 only asks for replaced ends and is taken off before the levels are compared:
  // option 12 replaces the ends and works at level 4, which also yields deviations.
  const int32_t level = replace_ends ? *option - 8 : *option;
  const int32_t nrec = *record_count;
  const int32_t arcs = given_points ? 0 : half16(curve, 0);
  // The arc field of the last record is the number of the last given point, as in the running
  // count woinfa builds for a polyline.
  const int32_t n_points = given_points && nrec > 0 ? point_at(records, nrec).arc : 0;
  // Room for 22 words per expected arc plus the header word, so 10 arcs start with 221 words. The
  // same amount is the step by which append enlarges the table.
  const int32_t unit = 22 * std::max(given_points ? n_points : arcs, 1) + 1;
  const int32_t eight = 3;
  result[0] = result[1] = result[2] = 0;
  if (altes(result_base, &eight, &unit, &result[1], &result[0]) != 0) return report(status, 36, 36);
  result[2] = unit;
  double* dev = nullptr;
  if (level >= 4) {
    const int32_t n = std::max(nrec, 1);
    deviation[0] = deviation[1] = deviation[2] = 0;
    if (altes(deviation_base, &eight, &n, &deviation[1], &deviation[0]) != 0) return report(status, 36, 38);
    deviation[2] = n;
    dev = deviation_base + deviation[1] - 1;
    // The deviations start at a tolerance and are only raised, so that tolerance is the smallest
    // value reported.
    std::fill(dev, dev + n, kov::shw::tolerance(2));
  }
  int32_t total_arcs = 0, written = 1;  // words of the result so far (the header)
  // Appends a group's fitted arcs to the result record.
  auto append = [&](const Fitted& f) {
    const int32_t words = f.words();
    if (written + words > result[2]) {
      // Rounded up to whole units: with a unit of 221, a need of 500 words gives 3 units, or 663
      // words.
      const int32_t grown = ((written + words) / unit + 1) * unit;
      if (altes(result_base, &eight, &grown, &result[1], &result[0]) != 0) return false;
      result[2] = grown;
    }
    // The target is computed from result[1] after any growth, since altes is handed that index
    // again and may change it.
    std::memcpy(result_base + result[1] - 1 + written, f.arcs, sizeof(double) * static_cast<std::size_t>(words));
    written += words;
    total_arcs += f.count;
    return true;
  };
  // One fit of m points (three columns of length `column`).
  auto fit = [&](const double* pts, int32_t column, int32_t m, bool start_tangent, bool end_tangent,
                 const double* t0, const double* t1, const std::vector<int32_t>& constraint_points, int32_t kind,
                 bool want, double* parameters, Fitted* out) {
    int32_t degree = 5, continuity = 2;
    // m points determine a polynomial of degree m - 1 at most, so short runs lower the degree: 4
    // points give degree 3 with continuity 2, and 2 points give degree 1 with continuity 0.
    if (m < 7) degree = m - 1, continuity = std::min(2, m - 2);
    unsigned char flags[8] = {0, 0, 0, 0, 0, 0, 0, 0};
    double table[24] = {};
    if (start_tangent) {
      // The tangent table has three columns of eight, one per coordinate. Slot 1 takes the start
      // tangent and slot 5 the end tangent, and the flag of the same slot declares it set.
      flags[1] = 0xFF;
      for (int c = 0; c < 3; ++c) table[8 * c + 1] = t0[c];
    }
    if (end_tangent) {
      flags[5] = 0xFF;
      for (int c = 0; c < 3; ++c) table[8 * c + 5] = t1[c];
    }
    const int32_t nc = static_cast<int32_t>(constraint_points.size());
    std::vector<int32_t> kinds(constraint_points.size(), kind);
    const int32_t one = 1, three = 3, zero = 0, no = 0, switch_ = (start_tangent || end_tangent) ? 1 : 0;
    const int32_t wanted = want ? 1 : 0;
    const double zero_r = 0.0, one_r = 1.0;
    int32_t count = 0, o[4] = {0, 0, 0, 0}, index = 0;
    const bool alternate = given_points && (*option & 256) != 0;
    // Both fitting routines take the same arguments; the second can be chosen only for given
    // points, by option value 256.
    auto call = alternate ? wltemp : pilot1;
    call(&m, &one, &one, &three, &column, pts, &no, &zero, &zero, &zero_r, &switch_, flags, table, &degree,
         &continuity, &nc, constraint_points.data(), kinds.data(), &zero, value, &one_r, &no, data, &zero, &no, &zero,
         &zero_r, data, &wanted, parameters, &three, data, &count, &o[0], &o[1], &t.fit, &index, &o[2], &o[3],
         status);
    if (*status != 0) {
      // Codes 81 and 36 reach the caller unchanged, and other failures are reported as 68.
      const int32_t code = (*status == 81 || *status == 36) ? *status : 68;
      return report(status, code, 81), false;
    }
    // The arcs stay in the shared data area under t.fit, so they must be evaluated and appended
    // before that handle is released.
    out->arcs = data + index - 1;
    out->count = count;
    return true;
  };
  if (given_points) {
    // One pass over the given points.
    std::vector<int32_t> constraint_points;
    if (level >= 2)
      for (int32_t r = 1; r < nrec; ++r) constraint_points.push_back(point_at(records, r).arc);
    std::vector<double> parameters(static_cast<std::size_t>(std::max(n_points, 1)), 0.0);
    Fitted f;
    if (!fit(given, n_points, n_points, false, false, nullptr, nullptr, constraint_points, 0, level >= 2,
             parameters.data(), &f))
      return 1;
    int32_t from = 1;
    for (int32_t r = 1; r <= nrec; ++r) {
      ContourPoint p = point_at(records, r);
      if (level >= 2) {
        // Nothing has been appended yet, so total_arcs is 0 and the position is the fit parameter
        // itself.
        p.position = total_arcs + parameters[static_cast<std::size_t>(p.arc - 1)];
        kov::ctr::set_point(records, r, p);
      }
      if (dev != nullptr) {
        // Each sample counts for one record: records ending at points 5, 8 and 10 take samples 1
        // to 5, 6 to 8 and 9 to 10.
        for (int32_t i = from; i <= p.arc; ++i) {
          // The given points lie in three columns of n_points values: all x, then all y, then all
          // z.
          double q[3], s[3] = {given[i - 1], given[n_points + i - 1], given[2 * n_points + i - 1]};
          f.at(parameters[static_cast<std::size_t>(i - 1)], q);
          dev[r - 1] = std::max(dev[r - 1], std::sqrt(squared(q, s)));
        }
      }
      // The next record's range starts after this record's point.
      from = p.arc + 1;
    }
    if (!append(f)) return report(status, 36, 236);
  } else {
    // The arc lengths, then the groups.
    const int32_t entries = 4 * arcs + 16, reals = 3 * entries;
    int32_t index = 0;
    if (altes(data, &eight, &reals, &index, &t.work) != 0) return report(status, 36, 136);
    double* part16 = data + index - 1;
    double* lengths = part16 + 2 * entries;
    const double tol6 = 2.0 * kov::shw::tolerance(6);
    int32_t found = 0;
    if (wocpar(&tol6, curve, curve, &found, part16, lengths, status) != 0) return report(status, *status, 168);
    int32_t mark_range[2] = {1, *mark_count};
    const double tol4 = kov::shw::tolerance(4);
    for (int32_t i = 1; i <= arcs;) {
      const int32_t first = i;
      // A group runs on while the joint after its last arc is coded 2. Five arcs with joints 2, 0,
      // 2, 2 form the groups 1 to 2 and 3 to 5.
      int32_t last = first;
      while (last < arcs && codes[last - 1] == 2) ++last;
      const int32_t range[2] = {first, last};
      if (wodico(&level, range, marks, mark_range, curve, lengths, data, t.points,
                 reinterpret_cast<int32_t*>(dynar), t.marks, status) != 0)
        return report(status, *status, 68);
      const int32_t m = t.points[3], column = t.points[4];
      // One sample cannot be fitted; the group adds no arcs, and its tables are released before
      // the next one is taken.
      if (m < 2) {
        t.release_group();
        i = last + 1;
        continue;
      }
      double* pts = data + t.points[1] - 1;
      auto sample = [&](int32_t j, double* p) {
        for (int c = 0; c < 3; ++c) p[c] = pts[c * static_cast<std::size_t>(column) + j];
      };
      auto set_sample = [&](int32_t j, const double* p) {
        for (int c = 0; c < 3; ++c) pts[c * static_cast<std::size_t>(column) + j] = p[c];
      };
      // The ends of the group: a gap at a junction is closed on its
      // midpoint; the contour's own ends may be replaced by the given ones.
      bool start_tangent = true, end_tangent = true;
      double start_saved[3], end_saved[3];
      sample(0, start_saved);
      sample(m - 1, end_saved);
      const int32_t before = codes[first - 2], after = codes[last - 1];
      if ((before == 0 || before == 1) && first > 1) {
        double a[3], b[3];
        curve_point(curve, first, 0.0, 0, a);
        curve_point(curve, first - 1, 1.0, 0, b);
        if (squared(a, b) > tol4) {
          // Both neighbouring groups compute the same midpoint, so their fits are given the same
          // end point. The tangent is dropped because the sample no longer lies on the arc.
          for (int c = 0; c < 3; ++c) start_saved[c] = 0.5 * (a[c] + b[c]);
          set_sample(0, start_saved);
          start_tangent = false;
        }
      } else if (before != 0 && before != 1 && replace_ends && first == 1) {
        sample(0, start_saved);
        // The contour's own point stays in start_saved, so the deviation is later measured against
        // it and not against the replacement.
        set_sample(0, ends);
        start_tangent = false;
      }
      if ((after == 0 || after == 1) && last < arcs) {
        double a[3], b[3];
        curve_point(curve, last, 1.0, 0, a);
        curve_point(curve, last + 1, 0.0, 0, b);
        if (squared(a, b) > tol4) {
          // The saved end takes the midpoint too, which makes it the reference for this group's
          // deviation.
          for (int c = 0; c < 3; ++c) end_saved[c] = 0.5 * (a[c] + b[c]);
          set_sample(m - 1, end_saved);
          end_tangent = false;
        }
      } else if (after != 0 && after != 1 && replace_ends && last == arcs) {
        sample(m - 1, end_saved);
        set_sample(m - 1, ends + 3);
        end_tangent = false;
      }
      // The tangents of this group's ends, unit or cancelled.
      double t0[3] = {0, 0, 0}, t1[3] = {0, 0, 0};
      auto tangent = [&](int32_t arc, double at, double* d) {
        int32_t adr = 0;
        adrarc(curve, &arc, &adr);
        const int32_t nc = half16(curve + adr - 1, 1);
        // With fewer than three coefficients the chord from start to end gives the direction, so
        // no derivative is evaluated.
        if (nc >= 3) {
          curve_point(curve, arc, at, 1, d);
        } else {
          double a[3], b[3];
          curve_point(curve, arc, 0.0, 0, a);
          curve_point(curve, arc, 1.0, 0, b);
          for (int c = 0; c < 3; ++c) d[c] = b[c] - a[c];
        }
        const double len = std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
        // A direction this short cannot be normalised; false cancels the tangent and leaves that
        // end of the fit free.
        if (len < 1e-15) return false;
        for (int c = 0; c < 3; ++c) d[c] /= len;
        return true;
      };
      if (start_tangent) start_tangent = tangent(first, 0.0, t0);
      if (end_tangent) end_tangent = tangent(last, 1.0, t1);
      // The records' points the fit must pass through.
      const int32_t entries_used = t.marks[3];
      const int32_t* mark_entries = t.marks[0] != 0 ? reinterpret_cast<int32_t*>(dynar) + t.marks[1] - 1 : nullptr;
      std::vector<int32_t> constraint_points;
      if (entries_used > 0 && level > 1)
        for (int32_t e = 0; e < entries_used; ++e) {
          // The mark entries are pairs of record number and 1-based sample number.
          const int32_t rec = mark_entries[2 * e], idx = mark_entries[2 * e + 1];
          // Only records of kind 1 bind the fit. The group's last sample is left out, being an end
          // of the fit already.
          if (rec >= 1 && rec <= nrec && point_at(records, rec).kind == 1 && idx != m) constraint_points.push_back(idx);
        }
      std::vector<double> parameters(static_cast<std::size_t>(m), 0.0);
      Fitted f;
      if (!fit(pts, column, m, start_tangent, end_tangent, t0, t1, constraint_points, 1, entries_used > 0,
               parameters.data(), &f))
        return 1;
      if (level > 1)
        for (int32_t e = 0; e < entries_used; ++e) {
          const int32_t rec = mark_entries[2 * e], idx = mark_entries[2 * e + 1];
          if (rec < 1 || rec > nrec || idx < 1 || idx > m) continue;
          ContourPoint p = point_at(records, rec);
          // Fit parameters start at 1, so with 4 arcs appended a parameter of 2.5 becomes 6.5, the
          // middle of arc 6. This has to precede append, which raises total_arcs.
          p.position = total_arcs + parameters[static_cast<std::size_t>(idx - 1)];
          kov::ctr::set_point(records, rec, p);
        }
      if (dev != nullptr) {
        int32_t from = 1;
        for (int32_t e = 0; e < entries_used; ++e) {
          const int32_t rec = mark_entries[2 * e], idx = mark_entries[2 * e + 1];
          if (rec < 1 || rec > nrec) continue;
          // A record answers for the samples after the previous mark up to its own, so the marks
          // must come in ascending sample order.
          for (int32_t j = from; j <= std::min(idx, m); ++j) {
            double s[3], q[3];
            sample(j - 1, s);
            // At an end without a tangent the saved point replaces the sample, which may have been
            // overwritten by a given end.
            if (j == 1 && !start_tangent) std::memcpy(s, start_saved, sizeof s);
            if (j == m && !end_tangent) std::memcpy(s, end_saved, sizeof s);
            f.at(parameters[static_cast<std::size_t>(j - 1)], q);
            dev[rec - 1] = std::max(dev[rec - 1], std::sqrt(squared(q, s)));
          }
          from = idx + 1;
        }
      }
      if (!append(f)) return report(status, 36, 236);
      // Follows append, which has copied the arcs out of the table freed here.
      t.release_group();
      i = last + 1;
    }
  }
  // The header word: the arc count and the space curve code.
  double* header = result_base + result[1] - 1;
  // Written last because the arc count is known only now; its word was reserved by starting
  // written at 1. The count is held in 16 bits.
  const int16_t words[4] = {static_cast<int16_t>(total_arcs), 111, 0, 0};
  std::memcpy(header, words, sizeof words);
  // The index leaves here one lower, so that result_base[result[1]] is the header word. It must
  // come after every use of the 1-based index above.
  --result[1];
  return 0;
}
