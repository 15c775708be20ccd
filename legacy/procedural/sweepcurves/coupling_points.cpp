// Coupling of the guides of a guide-curve sweep: whether the characteristic
// points of all guides match one to one, and otherwise the grouping of
// their sorted relative abscissae into ranges that stay within a tolerance
// and hold at most one point of each guide.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <utility>
#include <vector>

#include "kov/fail.h"
#include "kov/legacy.h"
#include "kovsweepcurves.h"

namespace {

constexpr int32_t kBadArguments = 4812;

// The return value is 0 on refusal as well as on success, so callers have to read status to tell
// them apart. The name is passed with its length of 8, which is why shorter names are padded with
// blanks.
int32_t refuse(const char* name8, int32_t* status) {
  *status = kBadArguments;
  bftier(status, name8, 8);
  return 0;
}

// The best run of values [first, last] (1-based) within the tolerance,
// keys unique when asked; false when a value goes down.
bool best_run(int32_t n, const double* v, double tol, bool keyed, const int32_t* keys, int32_t* first,
              int32_t* last) {
  *first = 1;
  *last = n;
  if (n == 1) return true;
  // Starting from length 1 and span 0 means that only a run of at least two values can replace the
  // default first = 1, so a list with no close neighbours answers the range 1 to 1.
  int32_t best = 1;
  double best_span = 0.0;
  std::vector<int32_t> in_run;
  for (int32_t s = 1; s <= n - 1; ++s) {
    double w = tol;
    for (;;) {
      in_run.clear();
      if (keyed) in_run.push_back(keys[s - 1]);
      int32_t j = s + 1;
      bool stopped = false;
      for (; j <= n; ++j) {
        // Values are compared with the start of the run, not with their predecessor, so a dip that
        // stays above the start is not noticed here.
        if (v[j - 1] < v[s - 1]) return false;
        const bool key_seen = keyed && std::find(in_run.begin(), in_run.end(), keys[j - 1]) != in_run.end();
        if (v[j - 1] > v[s - 1] + w || key_seen) {
          stopped = true;
          break;
        }
        if (keyed) in_run.push_back(keys[j - 1]);
      }
      int32_t length;
      double span;
      if (stopped) {
        span = std::fabs(v[j - 2] - v[s - 1]);
        const double gap = std::fabs(v[j - 1] - v[j - 2]);
        // With values 0, 0.9, 1.0, 1.1 and tolerance 1.0, the run from 0 stops at 1.1 with span
        // 1.0 and gap 0.1, so w becomes 0.55 and the next pass keeps 0 alone. The run from 0.9
        // then takes three values. The retries end because a span above the gap puts the last
        // accepted value beyond the new w, so each pass stops earlier than the one before.
        if (span > gap) {
          // The run would end inside a cluster: measure it again narrower.
          w = 0.5 * std::fabs(v[j - 1] - v[s - 1]);
          continue;
        }
        length = j - s;
      } else {
        span = std::fabs(v[n - 1] - v[s - 1]);
        length = n - s + 1;
      }
      // Length decides first, then the smaller span; on a full tie the earlier start stays.
      if (length > best || (length == best && span < best_span)) {
        best = length;
        best_span = span;
        *first = s;
      }
      break;
    }
  }
  *last = *first + best - 1;
  return true;
}

bool increasing(int32_t n, const double* v, bool strict) {
  for (int32_t i = 1; i < n; ++i)
    if (strict ? !(v[i] > v[i - 1]) : v[i] < v[i - 1]) return false;
  return true;
}

}  // namespace

// A mismatch is a normal answer: match and k stay 0 with status 0. Mode 1 compares only abscissae,
// mode 2 only classes, and other modes compare both.
int32_t anacpl(const int32_t* ng, const void* entries, const int32_t* stride, const double* tola,
               const int32_t* mode, int32_t* match, int32_t* k, int32_t* status) {
  *status = 0;
  *match = 0;
  *k = 0;
  if (*ng <= 1 || (*mode >= 3 && *tola < 0.0)) return refuse("ANACPL  ", status);
  const auto* e = static_cast<const KovCouplingPoint*>(entries);
  // Each guide owns stride consecutive entries. Entry 0 carries the number of points in its arc
  // field, and the points themselves follow from entry 1.
  auto at = [&](int32_t g, int32_t j) -> const KovCouplingPoint& { return e[g * *stride + j]; };
  const int32_t d = at(0, 0).arc;
  for (int32_t g = 1; g < *ng; ++g)
    if (at(g, 0).arc != d) return 0;
  for (int32_t j = 1; j <= d; ++j) {
    if (*mode != 1)
      for (int32_t g = 1; g < *ng; ++g)
        if (at(g, j).cls != at(0, j).cls) return 0;
    // Each abscissa is held against the mean of all guides, so two guides may differ by twice the
    // tolerance: 0.25 and 0.75 have mean 0.5 and pass with tolerance 0.25.
    if (*mode != 2) {
      double m = 0.0;
      for (int32_t g = 0; g < *ng; ++g) m += at(g, j).abscissa;
      m /= *ng;
      for (int32_t g = 0; g < *ng; ++g) {
        const double t = at(g, j).abscissa;
        if (t < m - *tola || t > m + *tola) return 0;
      }
    }
  }
  *match = 1;
  *k = d;
  return 0;
}

int32_t delbox(const int32_t* n, const double* values, const double* tol, const int32_t* key_flag,
               const int32_t* keys, int32_t* first, int32_t* last, int32_t* status) {
  *status = 0;
  // Equal neighbours are accepted here, whereas valbox demands strictly increasing values.
  if (*n < 1 || *key_flag < 0 || *tol < 0.0 || !increasing(*n, values, false)) return refuse("DELBOX  ", status);
  if (!best_run(*n, values, *tol, *key_flag != 0, keys, first, last)) return refuse("DELBOX  ", status);
  return 0;
}

int32_t valbox(const int32_t* n, const double* values, const double* tol, const int32_t* key_flag,
               const int32_t* keys, int32_t* count, double* ranges, int32_t* status) {
  *status = 0;
  *count = 0;
  if (*n < 1 || *tol < 0.0 || !increasing(*n, values, true)) return refuse("VALBOX  ", status);
  const bool keyed = *key_flag != 0;
  std::vector<std::pair<int32_t, int32_t>> r = {{1, *n}};  // 1-based index ranges
  auto bad = [&](const std::pair<int32_t, int32_t>& x) {
    if (std::fabs(values[x.second - 1] - values[x.first - 1]) > *tol) return true;
    if (!keyed) return false;
    for (int32_t i = x.first; i <= x.second; ++i)
      for (int32_t j = i + 1; j <= x.second; ++j)
        if (keys[i - 1] == keys[j - 1]) return true;
    return false;
  };
  if (std::fabs(values[*n - 1] - values[0]) > *tol) {
    // Each pass replaces a bad range by its best run and whatever remains on either side, until a
    // pass finds nothing to split. For 0, 0.9, 1.0, 1.1 with tolerance 1.0 the best run is 2 to 4
    // and the rest is 1 to 1, giving the ranges 0 to 0 and 0.9 to 1.1.
    for (bool again = true; again;) {
      again = false;
      std::vector<std::pair<int32_t, int32_t>> next;
      for (const auto& x : r) {
        if (!bad(x)) {
          next.push_back(x);
          continue;
        }
        again = true;
        int32_t f = 0, l = 0;
        const int32_t len = x.second - x.first + 1;
        // f and l count from the start of this range, hence the shift by x.first below. The key
        // pointer is moved only when keys are in use.
        best_run(len, values + x.first - 1, *tol, keyed, keyed ? keys + x.first - 1 : keys, &f, &l);
        next.push_back({x.first + f - 1, x.first + l - 1});
        if (f > 1) next.push_back({x.first, x.first + f - 2});
        if (l < len) next.push_back({x.first + l, x.second});
      }
      r = std::move(next);
    }
  }
  // The best run is pushed before its left remainder, so the ranges have to be put back in
  // ascending order before they are written.
  std::sort(r.begin(), r.end());
  *count = static_cast<int32_t>(r.size());
  for (size_t i = 0; i < r.size(); ++i) {
    ranges[2 * i] = values[r[i].first - 1];
    ranges[2 * i + 1] = values[r[i].second - 1];
  }
  return 0;
}
