// Curves and lines against the exact faces of a solid: answered from the
// script (a general intersection is the host's computation).
#include <algorithm>
#include <cstring>

#include "kov/fail.h"
#include "kovlxsystem.h"
#include "kovtopology_meetings.h"
#include "toposcript.h"

namespace {
// With at most 100 points accepted, xelel2 writes no more than 300 doubles to points, 100 to
// parameters and 100 to arcs.
constexpr int32_t kMostPoints = 100;
}

int32_t xelel2(const int32_t*, const int32_t*, const int32_t*, const int32_t*, const int32_t*, int32_t* count,
               int32_t* error, double* points, double* parameters, int32_t* arcs) {
  *count = 0;
  *error = 0;
  kov::topo::Answer a;
  if (!kov::topo::next_answer("xelel2", &a)) return kov::fail(error, 3999, 1, "XELEL2  ");
  const int32_t n = a.integers.empty() ? 0 : a.integers[0];
  if (n < 0 || n > kMostPoints || a.integers.size() < static_cast<std::size_t>(n) + 1 ||
      a.reals.size() < static_cast<std::size_t>(4 * n))
    return kov::fail(error, 3999, 2, "XELEL2  ");
  // The points come first in the reals and the parameters after them: for n = 2, reals 0 to 5 are
  // two points, reals 6 and 7 their parameters, and integers 1 and 2 their arcs.
  std::copy(a.reals.begin(), a.reals.begin() + 3 * n, points);
  std::copy(a.reals.begin() + 3 * n, a.reals.begin() + 4 * n, parameters);
  std::copy(a.integers.begin() + 1, a.integers.begin() + 1 + n, arcs);
  *count = n;
  *error = a.status;
  return a.result;
}

int32_t ytfxls(const int32_t*, const int32_t*, int32_t* count, int32_t* second, int32_t* table1, int32_t* word,
               int32_t* table2, double* base, int32_t* status) {
  *count = *second = *word = 0;
  table1[0] = table1[1] = 0;
  table2[0] = table2[1] = 0;
  *status = 0;
  kov::topo::Answer a;
  if (!kov::topo::next_answer("ytfxls", &a)) return kov::fail(status, 3999, 1, "YTFXLS  ");
  // The comma stores the status and returns the answer's own result, the counts still zero, so a
  // script can set either one alone.
  if (a.status != 0 || a.result != 0) return *status = a.status, a.result;
  const int32_t n = a.integers.empty() ? 0 : a.integers[0];
  if (n < 0 || a.integers.size() < 2 || a.reals.size() < static_cast<std::size_t>(4 * n))
    return kov::fail(status, 3999, 2, "YTFXLS  ");
  if (n > 0) {
    const int32_t type = 3, reals = 4 * n;
    if (altes(base, &type, &reals, &table2[0], &table2[1]) != 0) return kov::fail(status, 36, 3, "YTFXLS  ");
    // table2[0] is used as a position in base counted from 1, hence the step back by one.
    std::copy(a.reals.begin(), a.reals.begin() + 4 * n, base + (table2[0] - 1));
  }
  *count = n;
  *second = a.integers[1];
  return 0;
}
