// The domains of a skin bounded by a single edge: counted (and the open
// ones shown on the standard output) so that a skin whose boundary holds
// such a domain is refused.
#include <cmath>
#include <cstdio>
#include <vector>

#include "kov/legacy.h"
#include "kov/lxsyscomd.h"
#include "kov/sharedwords.h"
#include "kovcdbentity.h"
#include "kovgeneration.h"
#include "kovgeometry.h"
#include "kovlxsystem.h"
#include "kovtopology.h"
#include "primitive_records.h"
#include "sweep_curves.h"

using namespace kov::gen::swc;

namespace {

// Walks the loops of a skin and examines those made of one edge, whose curve must lie on a
// support. Such a loop counts only if its curve is longer than the first tolerance, and a non-zero
// count ends in status 161. ytfska returns 0 in every case, so callers must read *status to learn
// the outcome.
constexpr int32_t kOnSupport = 249;

// The length of a curve on its support, summed over chords of its arcs.
bool support_curve_length(int32_t curve, double* length) {
  // The record gives the first and last arc and the local parameters at which the curve starts and
  // ends on them.
  const kov::gen::NodeRecord range = kov::gen::record_of(&curve, 3);
  if (!range.has(3)) return false;
  const int32_t a0 = range.word(1, 1), a1 = range.word(1, 2);
  const double t0 = range.real(2), t1 = range.real(3);
  if (a0 < 1 || a1 < a0) return false;
  constexpr int kChords = 64;
  *length = 0.0;
  for (int32_t k = a0; k <= a1; ++k) {
    // Only the end arcs are cut short. Arcs 2 to 4 with parameters 0.5 and 0.25 give 0.5 to 1, 0
    // to 1 and 0 to 0.25. The chord sum never exceeds the true length.
    const double lo = k == a0 ? t0 : 0.0, hi = k == a1 ? t1 : 1.0;
    double previous[3];
    for (int s = 0; s <= kChords; ++s) {
      const double t = lo + (hi - lo) * s / kChords;
      const int32_t one = 1, point = 1;
      double p[3];
      int32_t st = 0;
      if (ypreva(&curve, &k, &one, &t, &point, p, &st) != 0) return false;
      if (s > 0) {
        const double d[3] = {p[0] - previous[0], p[1] - previous[1], p[2] - previous[2]};
        *length += std::sqrt(dot(d, d));
      }
      std::copy(p, p + 3, previous);
    }
  }
  return true;
}

}  // namespace

int32_t ytfska(const int32_t* skin, const int32_t* opt, int32_t* status) {
  *status = 0;
  const double t1 = kov::gen::tolerance(1);
  char name[8];
  gueloc("        ", name, 8);
  // With other options the loops are still checked and errors reported, but nothing is counted or
  // printed.
  const bool counting = *opt == 1 || *opt == 2;
  const auto failed = [&](int32_t code, int32_t step) { return kov::gen::report(status, code, step, "YTFSKA  "), 0; };
  int32_t s = 0, st = 0;
  if (giucnz(skin, &s, &st) != 0 || s == 0) return failed(14, 1);
  // The domains: per loop its edge count, then each edge's identifier and
  // the position of its curve among its sons.
  const int32_t mode = 1, none = 0;
  int32_t loops = 0, edges = 0;
  // The first call, without a table, only obtains the sizes; the second fills the table.
  if (ytbrsk(&s, &mode, &none, nullptr, &loops, &edges, &st) != 0 || st != 0) return failed(st != 0 ? st : 27, 2);
  // Two loops with 1 and 3 edges need 2 + 2 * 4 = 10 entries.
  const int32_t capacity = loops + 2 * edges;
  std::vector<int32_t> table(static_cast<std::size_t>(capacity > 0 ? capacity : 1), 0);
  if (ytbrsk(&s, &mode, &capacity, table.data(), &loops, &edges, &st) != 0 || st != 0)
    return failed(st != 0 ? st : 27, 2);
  int32_t counted = 0;
  std::size_t w = 0;
  for (int32_t l = 0; l < loops; ++l) {
    const int32_t n = table[w++];
    if (n != 1) {
      // Skipping two entries per edge brings w to the next loop's count; a loop of 3 edges skips
      // 6.
      w += 2 * static_cast<std::size_t>(n);
      continue;
    }
    int32_t id = table[w++], position = table[w++], edge = 0, curve = 0;
    if (giucnz(&id, &edge, &st) != 0 || edge == 0) return failed(14, 3);
    if (position < 1 || lecpa2(&edge, &position, &curve) != 0 || real_type(curve) != kOnSupport) return failed(2, 4);
    int32_t words = 0, at_curve = 0, at_range = 0, third = 0, at_support = 0, support_kind = 0;
    if (adrare(&curve, &words, &at_curve, &at_range, &third, &at_support, &support_kind) != 1) return failed(2, 5);
    double length = 0.0;
    if (!support_curve_length(curve, &length)) return failed(2, 5);
    if (length < t1) continue;
    double ends[6];
    if (tmnext(&curve, ends, &st) != 0) return failed(st != 0 ? st : 27, 10);
    int32_t edge_id = 0;
    if (giurec(&edge, &edge_id, &st) != 0) return failed(14, 11);
    if (!counting) continue;
    const double d[3] = {ends[3] - ends[0], ends[4] - ends[1], ends[5] - ends[2]};
    // The squares are compared, which saves a root. A closed edge, its ends within the tolerance,
    // is not printed but is still counted below.
    if (dot(d, d) > t1 * t1) {
      std::printf(" DOMAINE DE SKIN COMPOSE D'UNE SEULE ARETE > TOL1\n");
      std::printf(" JELE DE L'ARETE%12d\n", edge_id);
    }
    ++counted;
  }
  if (counted > 0) return failed(161, 15);
  return 0;
}
