// The orientation of a chain of curves for the contour sweeps: each curve's
// sense along the chain and whether the chain closes.
#include <cstdio>
#include <vector>

#include "features_internal.h"
#include "kov/fail.h"
#include "kov/lxsyscomd.h"
#include "kov/sharedwords.h"
#include "kovcdbentity.h"
#include "kovfeatures.h"
#include "kovgeometry.h"
#include "kovlxsystem.h"
#include "kovmaths_tables.h"

using namespace kov::feat;

namespace {

// Turns a list of curve identifiers into elements held in a temporary table on data, has sensco
// orient them as a chain, and writes one sense per curve into a result table on base. The senses
// then decide which ends of the first and last curves are the chain's free ends, and the chain
// counts as closed when these coincide.
constexpr int32_t kNoRoom = 36;

}  // namespace

int32_t cntsen(const int32_t* curves, const int32_t* count, void* base, int32_t* result, int32_t* closed,
               int32_t* status) {
  std::printf(" ============= ENTREE DANS CNTSEN\n");
  altver();
  *status = 0;
  *closed = 0;
  const int32_t n = *count;
  // An empty chain succeeds as open, with the result table left untouched.
  if (n <= 0) return 0;
  auto fail = [&](int32_t step, int32_t st) { return kov::fail(status, st, 1000 * step + st, "CNTSEN  "); };

  const double tolerance[2] = {kov::shw::tolerance(1), kov::shw::tolerance(1)};
  OwnTable elements{wt::kIntegers};
  const int32_t zero = 0;
  int32_t st = 0;
  if (sorall(data, elements.d, &n, &zero, &st) != 0) return fail(1, kNoRoom);
  for (int32_t k = 1; k <= n; ++k) {
    int32_t element = 0;
    if (giucnz(&curves[k - 1], &element, &st) != 0) return fail(2, st);
    set_int_at(data, elements.d, k, element);
  }
  elements.d[wt::kCount] = n;
  if (sorall(base, result, &n, &zero, &st) != 0) return fail(1, kNoRoom);
  result[wt::kCount] = n;
  std::vector<int32_t> senses(static_cast<std::size_t>(n), 0);
  // The address is taken after both sorall calls, so it is not held across an allocation.
  const int32_t* numbers = reinterpret_cast<const int32_t*>(data) + elements.d[wt::kPosition];
  if (sensco(numbers, &n, senses.data(), tolerance, &st) != 0 || st != 0) {
    // A chain that cannot be oriented is an open one, not a failure.
    for (int32_t k = 1; k <= n; ++k) set_int_at(base, result, k, 0);
    return 0;
  }
  for (int32_t k = 1; k <= n; ++k) set_int_at(base, result, k, senses[static_cast<std::size_t>(k - 1)]);

  double first[6], last[6];
  if (tmnext(&numbers[0], first, &st) != 0 || tmnext(&numbers[n - 1], last, &st) != 0) return 0;
  // tmnext gives a curve's two end points, three coordinates each; a sense that is not positive
  // swaps them. With senses 1 and -1, the points compared are first[0..2] and last[0..2].
  const double* start = senses.front() > 0 ? first : first + 3;
  const double* end = senses.back() > 0 ? last + 3 : last;
  double d2 = 0.0;
  for (int c = 0; c < 3; ++c) d2 += (start[c] - end[c]) * (start[c] - end[c]);
  if (d2 < tolerance[0] * tolerance[0]) *closed = 1;
  return 0;
}
