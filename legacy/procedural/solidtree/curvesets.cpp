// Curve sets (frontier elements of subtype 51): wire curves gathered into
// chains, checked to join, analysed for continuity, numbered by vertex and
// boxed, then defined; and the validating front end used by the expansion.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

#include "kov/fail.h"
#include "kov/legacy.h"
#include "kov/lxsyscomd.h"
#include "kov/sharedwords.h"
#include "kovcdbentity.h"
#include "kovgeometry.h"
#include "kovlxsystem.h"
#include "kovmaths_core.h"
#include "kovpending.h"
#include "kovsolidtree.h"
#include "kovtopology.h"
#include "records_layout.h"
#include "solidelements.h"
#include "tablewords.h"

namespace {

using namespace kov::st;

// Turns a list of wire curves, cut into chains by sizes, into one defined curve set and returns
// its identifier. crefr1 is the front end: it checks the counts, finds each wire's geometric curve
// and settles the senses, then calls ytcfr1 with the original curves. ytcfr1 repeats these checks
// for its own callers, counts continuity faults, numbers the vertices, gathers the box and passes
// the finished record to deffr1. Both return 0 even on failure, so callers have to read status.
constexpr int32_t kChain = 122;

double length_tolerance() { return kov::shw::tolerance(1); }

// The sum of the sizes is not compared with m here. Sizes 3 and 3 with m = 4 pass, and verjoin
// refuses them when it reaches a fifth curve.
bool counts_refused(int32_t n, const int32_t* sizes, int32_t m, int32_t* step) {
  if (n < 1) return *step = 2, true;
  if (m < 1) return *step = 3, true;
  if (n > m) return *step = 4, true;
  for (int32_t c = 0; c < n; ++c)
    if (sizes[c] < 1 || sizes[c] > m) return *step = 5, true;
  return false;
}

// Start point (first three reals) and end point of a curve.
bool ends_of(int32_t curve, double* ends) {
  int32_t st = 0;
  return tmnext(&curve, ends, &st) == 0;
}

}  // namespace

namespace kov::solidtree {

// Checks that each curve begins where the one before it in the chain ended, taking the senses as
// given. The step from a chain's last curve back to its first is not tested, so open chains pass.
int32_t verjoin(const int32_t* n, const int32_t* sizes, const int32_t* m, const int32_t* curves,
                const int32_t* senses, int32_t* repeats, int32_t* status) {
  *status = 0;
  *repeats = 0;
  // One curve has nothing to join or repeat; its sense is not looked at either.
  if (*m == 1) return 0;
  // Counts equal pairs, not curves: a curve listed three times gives 3. Repeats are no failure
  // here; the callers refuse them.
  for (int32_t i = 0; i < *m; ++i)
    for (int32_t j = i + 1; j < *m; ++j)
      if (curves[i] == curves[j]) ++*repeats;
  auto fail = [&](int32_t code, int32_t step) {
    return fail_named(status, code, code + 1000 * step, "VERJOIN ");
  };
  const double t2 = length_tolerance() * length_tolerance();
  const int32_t three = 3;
  int32_t at = 0;
  for (int32_t c = 0; c < *n; ++c) {
    double tip[3] = {0, 0, 0};
    for (int32_t k = 0; k < sizes[c]; ++k, ++at) {
      // Chains that run past the m curves are refused, not read beyond.
      if (at >= *m) return fail(27, 1);
      const int32_t s = senses[at];
      if (s != 1 && s != -1) return fail(27, 1);
      double ends[6];
      int32_t st = 0;
      if (tmnext(&curves[at], ends, &st) != 0) return fail(st, 2);
      const double* begin = s == 1 ? ends : ends + 3;
      const double* other = s == 1 ? ends + 3 : ends;
      // Squared distances are compared, so t2 is the tolerance squared. The first curve of a chain
      // has no predecessor, and tip is not yet set.
      if (k > 0 && cadis(tip, begin, &three) > t2) return fail(15, 3);
      std::memcpy(tip, other, sizeof tip);
    }
  }
  return 0;
}

}  // namespace kov::solidtree

int32_t ytcfr1(const int32_t* n, const int32_t* sizes, const int32_t* m, const int32_t* curves, const int32_t* option,
               const int32_t* senses, int32_t* result, int32_t* status) {
  constexpr const char* kName = "YTCFR1 ";
  *status = 0;
  auto fail = [&](int32_t code, int32_t step) {
    return kov::solidtree::fail_named(status, code, code + 1000 * step, kName), 0;
  };
  int32_t step = 0;
  if (counts_refused(*n, sizes, *m, &step)) return fail(27, step);
  const std::size_t mm = static_cast<std::size_t>(*m);
  // The blocks of the working table: wires, sons, senses, geometric curves,
  // their identifiers and the per-son words.
  std::vector<int32_t> wires(mm), sons(mm), sense(mm), geometry(mm), ids(mm), words(mm, 0);
  for (std::size_t i = 0; i < mm; ++i) {
    int32_t st = 0;
    if (giucnz(&curves[i], &wires[i], &st) != 0) return fail(14, 7);
    const int32_t zero = 0;
    if (lecchn(&kChain, &wires[i], &zero, &geometry[i]) != 0 || geometry[i] == 0) return fail(202, 9);
    if (giurec(&geometry[i], &ids[i], &st) != 0) return fail(14, 10);
  }
  int32_t repeats = 0;
  // With bit 0 set the caller's senses are checked and kept. Otherwise orvctr supplies them in
  // sense and the caller's array is not read.
  if ((*option & 1) != 0) {
    if (kov::solidtree::verjoin(n, sizes, m, geometry.data(), senses, &repeats, status) != 0 || *status != 0)
      return fail(*status, 25);
    std::copy(senses, senses + mm, sense.begin());
  } else if (orvctr(n, sizes, m, geometry.data(), sense.data(), &repeats, status) != 0 || *status != 0) {
    return fail(*status == 0 ? 27 : *status, 15);
  }
  int32_t counts[3] = {0, 0, 0};
  // Counting mode writes no records, which is why fr1vco can be given null tables below.
  const int32_t counting = 0;
  if (fr1vco(n, sizes, ids.data(), sense.data(), &counting, counts, nullptr, nullptr, status) == 1)
    return fail(*status, 11);
  int32_t on = 0;
  // Gaps and tangent breaks are refused only while their switch reads 1. The switch is read only
  // when the count is above zero, and straight arcs, counts[2], do not matter here.
  if (counts[0] > 0 && (vpdswi(&on), on == 1)) return fail(169, 12);
  if (counts[1] > 0 && (vadswi(&on), on == 1)) return fail(180, 13);
  if (repeats != 0) return fail(27, 16);
  const double t = length_tolerance();
  // Sized for the worst case: each chain uses at most one vertex more than its curves and there
  // are at most m chains, so 2 * m vertices, four to a real. For m = 3 that is 6 + 3 + 2 = 11.
  const int32_t record_words = 6 + *m + (2 * *m + 3) / 4;
  std::vector<double> record(static_cast<std::size_t>(record_words), 0.0);
  double lo[3] = {0, 0, 0}, hi[3] = {0, 0, 0};
  // Curves and vertices are numbered from 1 through all chains, without starting again at each
  // chain.
  int32_t c = 1, v = 1, sum = 0;
  std::size_t at = 0;
  for (int32_t chain = 0; chain < *n; ++chain) {
    sum += sizes[chain];
    const std::size_t first = at;
    const int32_t start_vertex = v;
    for (int32_t k = 0; k < sizes[chain]; ++k, ++at, ++c) {
      const int32_t from = v;
      double clo[3], chi[3];
      int32_t st = 0;
      if (ysrxyz(&ids[at], clo, chi, &st) != 0 || st != 0) {
        if (st != 4577) return fail(st == 0 ? 27 : st, 17);
        // An unbounded curve: the set's box becomes the whole model space,
        // which no later curve narrows.
        const double big = kov::shw::tolerance(3) - t;
        for (int q = 0; q < 3; ++q) lo[q] = -big, hi[q] = big;
      }
      for (int q = 0; q < 3; ++q) {
        if (at == 0) {
          lo[q] = clo[q];
          hi[q] = chi[q];
        } else {
          lo[q] = std::min(lo[q], clo[q]);
          hi[q] = std::max(hi[q], chi[q]);
        }
      }
      sons[at] = wires[at];
      int32_t end_vertex = 0;
      // An inner curve ends at a new vertex where the next one begins. The last curve returns to
      // the chain's first vertex if its end meets the start, else it gets a new one. Three curves
      // from vertex 1 give 1-2, 2-3, 3-1 when closed, and 3-4 at the end when open.
      if (k + 1 < sizes[chain]) {
        end_vertex = v + 1;
        ++v;
      } else {
        double a[6], b[6];
        if (!ends_of(geometry[first], a)) return fail(27, 19);
        // A chain of one curve reads its ends once; the next line copies them, so b is filled in
        // both cases.
        if (sizes[chain] > 1 && !ends_of(geometry[at], b)) return fail(27, 20);
        if (sizes[chain] == 1) std::memcpy(b, a, sizeof a);
        const double* start = sense[first] == 1 ? a : a + 3;
        const double* end = sense[at] == 1 ? b + 3 : b;
        const int32_t three = 3;
        if (cadis(start, end, &three) > t * t) {
          end_vertex = v + 1;
          ++v;
        } else {
          end_vertex = start_vertex;
        }
      }
      // One real per curve after the six of the header, split into four 16-bit words: curve
      // number, sense, start vertex, end vertex.
      double* w = record.data() + 6 + at;
      kov::store<int16_t>(w, 0, static_cast<int16_t>(c));
      kov::store<int16_t>(w, 2, static_cast<int16_t>(sense[at]));
      kov::store<int16_t>(w, 4, static_cast<int16_t>(from));
      kov::store<int16_t>(w, 6, static_cast<int16_t>(end_vertex));
    }
    // Steps past the chain's last used vertex, so two chains never share a number even if they
    // touch.
    ++v;
  }
  // verjoin stops chains that run past m but not chains that fall short of it; this catches those.
  if (sum != *m) return fail(27, 21);
  const int32_t vertices = v - 1;
  if (vertices > 2 * *m) return fail(27, 22);
  // The true length, with the vertices actually used. An open chain of three curves has 4
  // vertices, giving 6 + 3 + 1 = 10 of the 11 reals reserved.
  const int32_t length = 6 + *m + (vertices + 3) / 4;
  // Offsets are in bytes. The five integers end at byte 20, and the box starts at real 3, byte 24,
  // where its six floats fill the header up to the first curve word.
  kov::store<int32_t>(record.data(), 0, length);
  kov::store<int32_t>(record.data(), 4, *m);
  kov::store<int32_t>(record.data(), 8, 1);
  kov::store<int32_t>(record.data(), 12, vertices);
  kov::store<int32_t>(record.data(), 16, *n);
  float box[6];
  // Lower and upper bound alternate for each coordinate.
  for (int q = 0; q < 3; ++q) box[2 * q] = static_cast<float>(lo[q]), box[2 * q + 1] = static_cast<float>(hi[q]);
  std::memcpy(record.data() + 3, box, sizeof box);
  int32_t element = 0;
  if (deffr1(m, sons.data(), words.data(), &length, record.data(), &element, status) != 0 || *status != 0)
    return fail(*status, 23);
  int32_t st = 0;
  if (giurec(&element, result, &st) != 0) return fail(14, 24);
  return 0;
}

// With bit 0 of option clear, senses is an output filled by orvctr; with it set, it is an input
// that is only checked.
int32_t crefr1(const int32_t* n, const int32_t* sizes, const int32_t* m, const int32_t* curves, const int32_t* option,
               int32_t* senses, int32_t* result, int32_t* status) {
  constexpr const char* kName = "CREFR1 ";
  *status = 0;
  auto fail = [&](int32_t code, int32_t step) {
    std::printf("------------CREFR1 KO-----------%d\n", step);
    std::fflush(stdout);
    return kov::solidtree::fail_named(status, code, code + 1000 * step, kName), 0;
  };
  int32_t step = 0;
  if (counts_refused(*n, sizes, *m, &step)) return fail(27, step);
  const std::size_t mm = static_cast<std::size_t>(*m);
  std::vector<int32_t> elements(mm), ids(mm);
  for (std::size_t i = 0; i < mm; ++i) {
    int32_t st = 0;
    if (giucnz(&curves[i], &elements[i], &st) != 0) return fail(27, 12);
  }
  int32_t arcs = 0;
  prxmjo(elements.data(), m, &arcs, status);
  *status = 0;
  for (std::size_t i = 0; i < mm; ++i) {
    int32_t geometry = 0, st = 0;
    const int32_t zero = 0;
    if (lecchn(&kChain, &elements[i], &zero, &geometry) != 0 || geometry == 0) return fail(202, 14);
    // From here elements holds geometric curves in place of wires, which is what verjoin and
    // orvctr work on.
    elements[i] = geometry;
    if (giurec(&geometry, &ids[i], &st) != 0) return fail(st, 14);
  }
  int32_t repeats = 0;
  const int32_t joined = (*option & 1) != 0 ? kov::solidtree::verjoin(n, sizes, m, elements.data(), senses, &repeats, status)
                                            : orvctr(n, sizes, m, elements.data(), senses, &repeats, status);
  // A refusal that left no code is reported as 27, so a failure cannot reach the caller with
  // status 0.
  if (joined != 0 || *status != 0) return fail(*status == 0 ? 27 : *status, 6);
  if (repeats != 0) return fail(27, 7);
  // Bit 0 is set here whatever the caller's option, so ytcfr1 checks the senses settled above and
  // does not work them out again.
  const int32_t all = 0xFF;
  if (ytcfr1(n, sizes, m, curves, &all, senses, result, status) != 0 || *status != 0) return fail(*status, 36);
  return 0;
}
