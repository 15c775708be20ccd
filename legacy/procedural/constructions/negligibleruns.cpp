// The chain-end elimination: runs of negligible curves hanging from a
// branch vertex or lying on a small cycle are scored against the runs that
// continue them, the preferred ones are cleared out of the coincidence
// matrix, and the chains are built again.
#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>
#include <vector>

#include "kov/legacy.h"
#include "kovcdbentity.h"
#include "kovgeometry.h"
#include "kovlxsystem.h"
#include "kovmaths_numeric.h"
#include "kovmaths_tables.h"
#include "kovtopology.h"
#include "ordering.h"

using kov::ord::at;
using kov::ord::fail_step;

namespace {

// Stands for a score that could not be measured. It is the starting value of the minimum searches,
// so a real score replaces it.
constexpr double kUnreached = 1e40;

// The run table: begin vertex, end vertex, class, three integers a run.
int32_t& begin_of(int32_t* runs, int32_t r) { return runs[3 * (r - 1)]; }
// Runs are counted from 1: run 2 occupies integers 3, 4 and 5 of the table, and its end vertex is
// integer 4.
int32_t& end_of(int32_t* runs, int32_t r) { return runs[3 * (r - 1) + 1]; }
// The class is 1 for an ordinary run, 2 for a negligible one, 3 for a pendant one and 4 for one on
// a cycle. A negative class marks a candidate of the current round, 99 a run chosen for removal,
// and 50 is used inside ordafd only.
int32_t& class_of(int32_t* runs, int32_t r) { return runs[3 * (r - 1) + 2]; }
int32_t begin_of(const int32_t* runs, int32_t r) { return runs[3 * (r - 1)]; }
int32_t end_of(const int32_t* runs, int32_t r) { return runs[3 * (r - 1) + 1]; }

// The option block: six priorities, then the two weights at bytes 24, 32.
struct Selection {
  int32_t priority[6] = {};
  double distance_weight = 0.0, angle_weight = 0.0;
  explicit Selection(const void* block) {
    for (int k = 0; k < 6; ++k) priority[k] = kov::load<int32_t>(block, 4u * k);
    distance_weight = kov::load<double>(block, 24);
    angle_weight = kov::load<double>(block, 32);
  }
  // Keys count from 1, and a priority outside 1 to 6 switches its key off; the cleared block of
  // ordnoi thus uses no key.
  bool key_used(int k) const { return priority[k - 1] >= 1 && priority[k - 1] <= 6; }
  bool score_key() const { return key_used(5) || key_used(6); }
  // A weight matters only if one of the score keys, 5 or 6, is in use; otherwise distances and
  // tangents need not be computed at all.
  bool distance_term() const { return std::fabs(distance_weight) > 1e-15 && score_key(); }
  bool angle_term() const { return std::fabs(angle_weight) > 1e-15 && score_key(); }
};

// Items and runs as the ordering left them in the record.
struct Chains {
  int32_t run_count;
  const int32_t* items_per_run;
  double* record;
  // Both counts are read from the record at each call, so they change as soon as a new header is
  // written.
  int32_t item_count() const { return kov::ord::pair_second(record, 1); }
  int32_t vertex_count() const { return kov::ord::pair_second(record, 2); }
  kov::ord::Item item(int32_t i) const { return kov::ord::item(kov::ord::item_bytes(record), i); }
  // The runs lie one after another in the item list. With lengths 2, 3 and 1, run 3 starts at item
  // 1 + 2 + 3 = 6.
  int32_t first_item(int32_t r) const {
    int32_t first = 1;
    for (int32_t q = 1; q < r; ++q) first += items_per_run[q - 1];
    return first;
  }
};

// A table of the elimination with its descriptor (handle, position,
// capacity, in use, type): its data start in a static reserve and move to
// a work table of that base when they outgrow it. The reserve is static so
// that the work table can be taken in its base (a base array must lie in
// the legacy window).
template <typename T, int32_t kReserve>
struct Reserved {
  T reserve[kReserve] = {};
  // Position 0 with the reserve's size as capacity describes the reserve itself; type 3 goes with
  // 8-byte elements and 2 with the 4-byte ones.
  int32_t d[5] = {0, 0, kReserve, 0, sizeof(T) == 8 ? 3 : 2};
  void reset() {
    // The tables are static, so values and descriptor from the previous call are still there and
    // must be wiped before use.
    std::fill(reserve, reserve + kReserve, T{});
    const int32_t fresh[5] = {0, 0, kReserve, 0, sizeof(T) == 8 ? 3 : 2};
    std::copy(fresh, fresh + 5, d);
  }
  void release() { detes(&d[0]); }
  // Room for n elements (and `extra` to spare when memory allows).
  bool room(int32_t n, int32_t extra, int32_t* status) {
    // At least one element is requested, so an empty ordering still gets a valid table.
    const int32_t need = std::max(n, 1);
    // A true answer from sorall means failure; it is turned round here, so that true means the
    // room is there.
    return !kov::is_true(sorall(reserve, d, &need, &extra, status));
  }
  // Worked out from the current position, so a pointer taken before a call of room must be fetched
  // again after it.
  T* data() { return kov::at_elements(reserve, d[1]); }
};

}  // namespace

int32_t ordnoi(const int32_t* options, int32_t* pendant, int32_t* cycle, int32_t* whole, int32_t* block,
               double* block_reals, int32_t* status) {
  *status = 0;
  *pendant = *cycle = *whole = kov::kFalse;
  // The priorities take bytes 0 to 23 and the weights bytes 24 to 39. The callers may therefore
  // pass the same storage for both arguments, as ordeli does.
  for (int k = 0; k < 6; ++k) kov::store<int32_t>(block, 4u * k, 0);
  kov::store<double>(block_reals, 24, 0.0);
  kov::store<double>(block_reals, 32, 0.0);
  if (*options == 0) return 0;
  if (*options != 1) return fail_step(status, 161, 1, "ORDNOI;");
  *pendant = *cycle = kov::kTrue;
  // Entry k is the priority of key k + 1. Since ordcfe takes the highest priority first, these
  // values sort by keys 6, 5, 2, 1, 4, 3, the two scores leading.
  const int32_t p[6] = {3, 4, 1, 2, 5, 6};
  for (int k = 0; k < 6; ++k) kov::store<int32_t>(block, 4u * k, p[k]);
  kov::store<double>(block_reals, 24, 1.0);
  kov::store<double>(block_reals, 32, 5.0);
  return 0;
}

// Derives the run table and the valences from the ordering record. It rewrites every class as 1 or
// 2, so marks set by the later steps do not survive a call.
int32_t ordegf(const int32_t* n, const int32_t* m, const int32_t* vertex_count, const double* tolerance,
               const double* d, const int32_t* f, const int32_t* run_count, const int32_t* items_per_run,
               double* record, double* record_again, int32_t* valence, int32_t* runs, int32_t* negligible,
               int32_t* status) {
  (void)record_again;
  *status = 0;
  *negligible = 0;
  const Chains ch{*run_count, items_per_run, record};
  const int32_t items = ch.item_count(), k = *vertex_count;
  if (*n < items) return fail_step(status, 161, 1, "ORDEGF;");
  int32_t first = 1;
  for (int32_t r = 1; r <= *run_count; ++r) {
    const int32_t count = items_per_run[r - 1];
    // Checked before the items are read, so a wrong run length cannot lead past the end of the
    // item list.
    if (count < 1 || first + count - 1 > items) return fail_step(status, 161, 1, "ORDEGF;");
    begin_of(runs, r) = ch.item(first).begin;
    end_of(runs, r) = ch.item(first + count - 1).end;
    bool degenerate = true;
    double length = 0.0;
    for (int32_t i = first; i < first + count; ++i) {
      const int32_t c = ch.item(i).curve;
      if (c < 1 || c > *n) return fail_step(status, 161, 1, "ORDEGF;");
      degenerate = degenerate && f[c - 1] == 1;
      // The matrix holds squared distances between curve extremities; curve c has extremities 2c -
      // 1 and 2c, so curve 3 reads row 5, column 6. The sum adds the distances between the two
      // ends of each curve.
      length += std::sqrt(d[at(*m, 2 * c - 1, 2 * c)]);
    }
    // Both conditions are needed: every curve of the run must be flagged in f, and their summed
    // length must stay within the tolerance. One unflagged curve makes the run ordinary however
    // short it is.
    class_of(runs, r) = degenerate && length <= *tolerance ? 2 : 1;
    if (class_of(runs, r) == 2) ++*negligible;
    first += count;
  }
  std::fill(valence, valence + std::max(k, 0), 0);
  for (int32_t i = 1; i <= items; ++i) {
    const kov::ord::Item it = ch.item(i);
    // A vertex the record does not count is damaged data, not a place to write.
    if (it.begin < 1 || it.begin > k || it.end < 1 || it.end > k) return fail_step(status, 161, 1, "ORDEGF;");
    // A curve that starts and ends at the same vertex adds 2 to it.
    ++valence[it.begin - 1];
    ++valence[it.end - 1];
  }
  return 0;
}

int32_t ordetp(const int32_t* run_count, const int32_t* valence, int32_t* runs, int32_t* pendant, int32_t* status) {
  *status = 0;
  *pendant = 0;
  if (*run_count < 1) return fail_step(status, 161, 1, "ORDETP;");
  for (int32_t r = 1; r <= *run_count; ++r) {
    // Ordinary runs and closed runs cannot be pendant. Runs already marked 3 are tested and
    // counted again, so a repeated call gives the same count.
    if (class_of(runs, r) == 1 || begin_of(runs, r) == end_of(runs, r)) continue;
    const int32_t vb = valence[begin_of(runs, r) - 1], ve = valence[end_of(runs, r) - 1];
    // Exactly one end must be free. A run with both ends at valence 1 is a whole chain by itself
    // and is left alone.
    if ((vb == 1 && ve > 1) || (ve == 1 && vb > 1)) {
      class_of(runs, r) = 3;
      ++*pendant;
    }
  }
  return 0;
}

namespace {

// The bound on the steps of one cycle search: the factorial of the run
// count, held at the largest 32-bit value. Formed with wrap-around it
// would fall below the step count from 17 runs on (and to 0 from 34), and
// every search of a larger ordering would fail for no fault of its data.
int32_t step_bound(int32_t runs) {
  int64_t b = 1;
  // The product is formed in 64 bits and cut at each step, so it cannot overflow: 12 runs still
  // give 479001600, 13 runs already reach the limit.
  for (int32_t k = 2; k <= runs && b < INT32_MAX; ++k) b = std::min<int64_t>(b * k, INT32_MAX);
  return static_cast<int32_t>(b);
}

}  // namespace

// From each run of class 2 a depth-first walk over runs of class 2 and 4 tries to come back to the
// run's begin vertex. On success the runs of the path get class 4, otherwise the starting run is
// set aside. Each pass takes its starting run out of class 2, which is what makes the outer loop
// advance.
int32_t ordafd(const int32_t* run_count, const int32_t* vertex_count, const int32_t* valence, int32_t* runs,
               int32_t* cycle_runs, int32_t* status) {
  (void)vertex_count;
  (void)valence;
  *status = 0;
  const char* text = "ORDAFD;";
  const int32_t n = *run_count;
  const int32_t bound = step_bound(n);
  // Direction 1 walks a run from begin to end, -1 from end to begin, and 0 marks an entry given
  // up.
  struct Entry {
    int32_t direction, run;
  };
  int32_t attempts = 0;
  for (;;) {
    if (attempts > n) break;
    ++attempts;
    int32_t start = 0;
    for (int32_t r = 1; r <= n && start == 0; ++r)
      if (class_of(runs, r) == 2) start = r;
    if (start == 0) break;
    std::vector<Entry> stack{{1, start}};
    const int32_t origin = begin_of(runs, start);
    std::size_t current = 0;
    bool found = false;
    int32_t steps = 0;
    while (steps < n + 1 && stack.front().direction != 0) {
      ++steps;
      // This refers into the stack, so it must not be used after the push_back below, which may
      // move the entries.
      const Entry& cur = stack[current];
      const int32_t vertex = cur.direction == 1 ? end_of(runs, cur.run) : begin_of(runs, cur.run);
      // A closed run meets its own begin vertex at the first step and is therefore a cycle of one
      // run.
      if (vertex == origin) {
        found = true;
        break;
      }
      int32_t next = 0, direction = 0;
      for (int32_t c = 1; c <= n && next == 0; ++c) {
        if (c == cur.run || (class_of(runs, c) != 2 && class_of(runs, c) != 4)) continue;
        // A run occurs at most once on the stack. Entries given up still count while they are
        // there, which keeps the walk from entering the same dead end again straight away.
        if (std::any_of(stack.begin(), stack.end(), [&](const Entry& x) { return x.run == c; })) continue;
        if (end_of(runs, c) == vertex) {
          next = c;
          direction = -1;
        } else if (begin_of(runs, c) == vertex) {
          next = c;
          direction = 1;
        }
      }
      if (next != 0) {
        stack.push_back({direction, next});
        current = stack.size() - 1;
        continue;
      }
      // Entries above the current one are all given up by now and are dropped with it; the walk
      // then goes back to the nearest entry that is still alive.
      stack.resize(current + 1);
      stack[current].direction = 0;
      while (current > 0 && stack[current].direction == 0) --current;
    }
    if (steps > bound) return fail_step(status, 161, 3, text);
    if (found) {
      // The stack can still hold dead ends tried on the way, with direction 0; these are not part
      // of the cycle.
      for (const Entry& x : stack)
        if (x.direction != 0) class_of(runs, x.run) = 4;
    } else {
      // The temporary class keeps this run from being picked as a start again and from being
      // walked by later searches. It turns back into 2 before the return.
      class_of(runs, start) = 50;
    }
  }
  if (attempts > n) return fail_step(status, 161, 4, text);
  *cycle_runs = 0;
  for (int32_t r = 1; r <= n; ++r) {
    if (class_of(runs, r) == 50) class_of(runs, r) = 2;
    if (class_of(runs, r) == 4) ++*cycle_runs;
  }
  return 0;
}

// Stores a unit tangent for each run end that lies on a branch vertex. The index table has one
// entry per curve extremity: 0 if none was asked for, -1 if it could not be evaluated, otherwise
// the number of the tangent, counted from 1.
int32_t ordtgt(const int32_t* n, const int32_t* run_count, const int32_t* items_per_run, double* record,
               double* record_again, const int32_t* ids, const int32_t* runs, const int32_t* valence,
               void* index_base, int32_t* index_descriptor, void* tangent_base, int32_t* tangent_descriptor,
               int32_t* status) {
  (void)record_again;
  *status = 0;
  const char* text = "ORDTGT;";
  const Chains ch{*run_count, items_per_run, record};
  // The tangent table grows by three reals at a time; the spare 300 ask for room for 100 more
  // tangents, so that it need not be enlarged each time.
  const int32_t extremities = 2 * *n, none = 0, spare = 300;
  int32_t st = 0;
  if (kov::is_true(sorall(index_base, index_descriptor, &extremities, &none, &st)))
    return fail_step(status, st, 1, text);
  auto index_at = [&](int32_t e) -> int32_t& {
    return *kov::at_elements(static_cast<int32_t*>(index_base), index_descriptor[1] + e - 1);
  };
  for (int32_t e = 1; e <= extremities; ++e) index_at(e) = 0;
  index_descriptor[3] = extremities;
  tangent_descriptor[3] = 0;
  int32_t first = 1;
  for (int32_t r = 1; r <= *run_count; ++r) {
    const int32_t count = items_per_run[r - 1];
    for (int side = 0; side < 2; ++side) {
      const int32_t vertex = side == 0 ? begin_of(runs, r) : end_of(runs, r);
      // Where no more than two curve ends meet there is no choice between continuations, so no
      // tangent is computed.
      if (valence[vertex - 1] <= 2) continue;
      const kov::ord::Item it = ch.item(side == 0 ? first : first + count - 1);
      const int32_t c = it.curve;
      if (c < 1 || c > *n) return fail_step(status, 161, 3, text);
      if (ids[c - 1] <= 0) return fail_step(status, 161, 4, text);
      // Walked forward, a curve's start lies on the run's begin side; walked backward, on its end
      // side. Curve 4 with sense -1 as first item meets the begin vertex with its end, which is
      // extremity 8.
      const bool at_start = (side == 0) == (it.sense == 1);
      const int32_t extremity = at_start ? 2 * c - 1 : 2 * c;
      int32_t element = 0;
      if (giucnz(&ids[c - 1], &element, &st) != 0) return fail_step(status, st, 5, text);
      int32_t type = 0, subtype = 0;
      lectyp(&element, &type, &subtype);
      // For type 232 the subtype is what decides how the curve is evaluated.
      if (type == 232) type = subtype;
      // Lines and circles are evaluated as they are, other curves through
      // their geometric synthesis.
      int32_t reference = ids[c - 1];
      if (type != 2 && type != 3) {
        int32_t synthesis = 0;
        if (recsyn(&element, &synthesis) != 0 || synthesis == 0) return fail_step(status, 161, 6, text);
        if (giurec(&synthesis, &reference, &st) != 0) return fail_step(status, st, 7, text);
      }
      int32_t arc0 = 0, arc1 = 0;
      double t0 = 0.0, t1 = 0.0;
      if (yprlel(&reference, &arc0, &arc1, &t0, &t1, &st) != 0) return fail_step(status, st, 8, text);
      const int32_t arc = at_start ? arc0 : arc1, one = 1, derivative = 2;
      const double parameter = at_start ? t0 : t1;
      double v[3] = {};
      int32_t error = 0;
      const int32_t evaluated = ypreva(&reference, &arc, &one, &parameter, &derivative, v, &error);
      const double norm2 = v[0] * v[0] + v[1] * v[1] + v[2] * v[2];
      // A tangent that cannot be evaluated, or is too short to be scaled to length 1, is not a
      // failure of the call. The -1 lets ordcfe treat its angle as unreached.
      if (evaluated != 0 || error != 0 || norm2 < 1e-15) {
        index_at(extremity) = -1;
        continue;
      }
      const int32_t need = tangent_descriptor[3] + 3;
      if (kov::is_true(sorall(tangent_base, tangent_descriptor, &need, &spare, &st)))
        return fail_step(status, st, 2, text);
      // Fetched after sorall, since enlarging the table may have moved it.
      double* tangents = kov::at_elements(static_cast<double*>(tangent_base), tangent_descriptor[1]);
      // At a curve's end the derivative is reversed, so every stored tangent points from the
      // vertex into its curve, whichever extremity it belongs to.
      const double s = (at_start ? 1.0 : -1.0) / std::sqrt(norm2);
      for (int q = 0; q < 3; ++q) tangents[tangent_descriptor[3] + q] = v[q] * s;
      tangent_descriptor[3] = need;
      // Three reals make one tangent: the first leaves 3 in use and gets number 1, the second 6
      // and number 2.
      index_at(extremity) = need / 3;
    }
    first += count;
  }
  return 0;
}

namespace {

// The candidate record: twelve words, four counts, two ranks, the run, 0,
// and the two scores as reals.
struct Candidate {
  // Words 0 to 5 are the values of keys 1 to 6, so key k is found at k - 1. Word 6 carries the run
  // through the sorting.
  int32_t words[8] = {};
  double overall = 0.0, normal = 0.0;
};

}  // namespace

// Candidates are the runs of negative class. Each is described by how many runs touch its ends and
// how well they continue it, the records are sorted by the keys in use, and the first record with
// all its equals becomes class 99. The others get their positive class back.
int32_t ordcfe(const int32_t* run_count, const int32_t* items_per_run, double* record, const int32_t* m,
               const double* d, const int32_t* ids, const int32_t* block, const int32_t* tangent_index,
               const double* tangents, int32_t* runs, int32_t* status) {
  (void)ids;
  *status = 0;
  const char* text = "ORDCFE;";
  const Chains ch{*run_count, items_per_run, record};
  const Selection s(block);
  const int32_t nm = *m;
  std::vector<int32_t> candidates;
  for (int32_t r = 1; r <= *run_count; ++r)
    if (class_of(runs, r) < 0) candidates.push_back(r);
  if (candidates.empty()) return 0;
  // A lone candidate is chosen without scoring, so the keys are not checked in that case either.
  if (candidates.size() == 1) {
    class_of(runs, candidates[0]) = 99;
    return 0;
  }
  std::vector<int32_t> keys;
  // Collects the keys from priority 6 down to 1. Two keys of equal priority would leave the
  // sorting order undecided and are refused.
  for (int32_t v = 6; v >= 1; --v) {
    int32_t with = 0;
    for (int k = 1; k <= 6; ++k)
      if (s.priority[k - 1] == v) {
        ++with;
        keys.push_back(k);
      }
    if (with > 1) return fail_step(status, 161, 1, text);
  }
  if (keys.empty()) return fail_step(status, 161, 2, text);
  const bool use_distance = s.distance_term(), use_angle = s.angle_term();
  // Gives the curve extremities at the two ends of a run. Curve 3 taken forward gives 5 and 6,
  // taken backward 6 and 5.
  auto ends = [&](int32_t r, int32_t* e1, int32_t* e2) {
    const int32_t first = ch.first_item(r), count = items_per_run[r - 1];
    const kov::ord::Item a = ch.item(first), b = ch.item(first + count - 1);
    *e1 = 2 * a.curve - (1 + a.sense) / 2;
    *e2 = 2 * b.curve + (b.sense - 1) / 2;
  };
  // Only the entries with row not above column are read, so the pair is put in that order first.
  auto dist2 = [&](int32_t i, int32_t j) { return i <= j ? d[at(nm, i, j)] : d[at(nm, j, i)]; };
  std::vector<Candidate> records;
  for (int32_t r : candidates) {
    const int32_t rb = begin_of(runs, r), re = end_of(runs, r);
    int32_t own[2];
    ends(r, &own[0], &own[1]);
    if (own[0] < 1 || own[0] > nm || own[1] < 1 || own[1] > nm) return fail_step(status, 161, 6, text);
    // In a closed run both ends are the same vertex and every contact is counted on side 0. Side 1
    // starts at 0 so that it cannot dominate the maximum taken later.
    double best[2] = {kUnreached, rb == re ? 0.0 : kUnreached};
    double best_normal[2] = {best[0], best[1]};
    int32_t touch[2] = {0, 0}, touch_normal[2] = {0, 0};
    for (int32_t q = 1; q <= *run_count; ++q) {
      if (q == r) continue;
      int32_t theirs[2];
      ends(q, &theirs[0], &theirs[1]);
      const int32_t vertices[2] = {begin_of(runs, q), end_of(runs, q)};
      // Both ends of the other run are tested, so a run that touches the candidate twice counts
      // twice.
      for (int end = 0; end < 2; ++end) {
        const int side = vertices[end] == rb ? 0 : vertices[end] == re ? 1 : -1;
        if (side < 0) continue;
        const int32_t ej = theirs[end];
        if (ej < 1 || ej > nm) return fail_step(status, 161, 7, text);
        const bool normal = class_of(runs, q) == 1 || class_of(runs, q) == -1;
        ++touch[side];
        if (normal) ++touch_normal[side];
        // The contacts are counted even when no score is wanted, because keys 1 to 4 rest on them
        // alone.
        if (!use_distance && !use_angle) continue;
        const double distance = use_distance ? std::sqrt(dist2(ej, own[side])) : 0.0;
        double angle = 0.0;
        if (use_angle) {
          const int32_t ti = tangent_index[ej - 1];
          const int32_t tc = tangent_index[own[side] - 1];
          // Both entries at 0 mean that ordtgt never treated this vertex, which is an error; an
          // entry of -1 only leaves the angle unreached.
          if (ti == 0 && tc == 0) return fail_step(status, 161, 4, text);
          if (ti > nm || tc > nm) return fail_step(status, 161, 8, text);
          angle = kUnreached;
          if (ti > 0 && tc > 0) {
            const double* u = &tangents[3 * static_cast<std::size_t>(ti - 1)];
            const double* w = &tangents[3 * static_cast<std::size_t>(tc - 1)];
            // Both tangents point away from the vertex, so one is turned round: a curve that
            // continues the other smoothly then has angle 0.
            const double reversed[3] = {-w[0], -w[1], -w[2]};
            const int32_t three = 3;
            int32_t st = 0;
            double a = 0.0;
            if (ynvrvv(&three, u, reversed, &a, &st) == 0 && st == 0) angle = a;
          }
        }
        // With the weights 5 and 1 from ordnoi, an angle of 0.1 and a distance of 0.02 score 0.52.
        // The smallest score on a side is its best continuation.
        const double score = angle * s.angle_weight + distance * s.distance_weight;
        best[side] = std::min(best[side], score);
        if (normal) best_normal[side] = std::min(best_normal[side], score);
      }
    }
    for (int side = 0; side < 2; ++side) {
      // A side without contact counts as 0, so the other side decides: a pendant run with 0.52 at
      // its branch vertex scores 0.52. If neither side has a contact, the score is set to
      // unreached just below.
      if (touch[side] == 0) best[side] = 0.0;
      if (touch_normal[side] == 0) best_normal[side] = 0.0;
    }
    if (touch[0] + touch[1] == 0) best[0] = kUnreached;
    if (touch_normal[0] + touch_normal[1] == 0) best_normal[0] = kUnreached;
    Candidate c;
    c.words[0] = (touch[0] > 0 ? 1 : 0) + (touch[1] > 0 ? 1 : 0);
    c.words[1] = (touch_normal[0] > 0 ? 1 : 0) + (touch_normal[1] > 0 ? 1 : 0);
    c.words[2] = touch[0] + touch[1];
    c.words[3] = touch_normal[0] + touch_normal[1];
    c.words[6] = r;
    // The worse of the two sides stands for the run, so a good continuation at one end cannot hide
    // a bad one at the other.
    c.overall = std::max(best[0], best[1]);
    c.normal = std::max(best_normal[0], best_normal[1]);
    records.push_back(c);
  }
  // Ranks by score: a larger score gets a smaller rank.
  const int32_t count = static_cast<int32_t>(records.size());
  for (int key = 5; key <= 6; ++key) {
    if (!s.key_used(key)) continue;
    std::vector<std::size_t> order(records.size());
    for (std::size_t k = 0; k < order.size(); ++k) order[k] = k;
    auto score = [&](std::size_t k) { return key == 5 ? records[k].overall : records[k].normal; };
    std::stable_sort(order.begin(), order.end(), [&](std::size_t x, std::size_t y) { return score(x) < score(y); });
    // Scores 0.2, 0.5 and 0.5 get the ranks 3, 2 and 2. A score of 0 equals the starting value and
    // keeps count + 1, here 4.
    int32_t rank = count + 1;
    double previous = 0.0;
    for (std::size_t k : order) {
      if (std::fabs(score(k) - previous) > 1e-12) --rank;
      records[k].words[key - 1] = rank;
      previous = score(k);
    }
  }
  // The records as twelve words each, sorted by the topology library.
  std::vector<int32_t> table(12 * records.size());
  for (std::size_t k = 0; k < records.size(); ++k) {
    // The eight integer words fill the first 32 bytes and the two reals the last 16, which makes
    // the twelve words sorted below. They are copied bytewise because the table is an array of
    // integers.
    std::memcpy(&table[12 * k], records[k].words, 32);
    std::memcpy(&table[12 * k + 8], &records[k].overall, 8);
    std::memcpy(&table[12 * k + 10], &records[k].normal, 8);
  }
  const int32_t twelve = 12, nkeys = static_cast<int32_t>(keys.size());
  int32_t st = 0;
  if (tousor(&nkeys, keys.data(), &twelve, &count, table.data(), &st) != 0 || st != 0)
    return fail_step(status, st != 0 ? st : 161, 5, text);
  // All records that agree with the first in every key used are chosen together, so the result
  // does not depend on the order among equals. The table is sorted, hence the stop at the first
  // difference.
  for (std::size_t k = 0; k < records.size(); ++k) {
    bool same = true;
    for (int key = 1; key <= 6 && same; ++key)
      if (s.key_used(key)) same = table[12 * k + key - 1] == table[key - 1];
    if (!same) break;
    class_of(runs, table[12 * k + 6]) = 99;
  }
  // Class 99 is positive and stays; only the candidates that were not chosen are turned back.
  for (int32_t r = 1; r <= *run_count; ++r)
    if (class_of(runs, r) < 0) class_of(runs, r) = -class_of(runs, r);
  return 0;
}

// Clears the curves of the chosen runs out of the coincidence matrix, orders the rest anew and
// classifies the new runs. Run numbers, vertex numbers and classes from before the call no longer
// hold after it.
int32_t ordelf(const int32_t* n, const int32_t* m, const double* tolerance, const double* d, const int32_t* f,
               int32_t* a, int32_t* chains, int32_t* runs_per_chain, int32_t* run_count, int32_t* items_per_run,
               int32_t* runs, int32_t* valence, double* record, double* record_again, int32_t* largest,
               int32_t* negligible, int32_t* curves_out, int32_t* runs_out, int32_t* chains_lost, int32_t* status) {
  *status = 0;
  const char* text = "ORDELF;";
  const int32_t nm = *m;
  *curves_out = *runs_out = *chains_lost = 0;
  *negligible = 0;
  const Chains ch{*run_count, items_per_run, record};
  std::vector<int32_t> labels(static_cast<std::size_t>(std::max(nm, 1)), 0);
  int32_t first = 1;
  for (int32_t r = 1; r <= *run_count; ++r) {
    const int32_t count = items_per_run[r - 1];
    if (class_of(runs, r) == 99) {
      ++*runs_out;
      for (int32_t i = first; i < first + count; ++i) {
        ++*curves_out;
        const int32_t c = ch.item(i).curve;
        // Rows and columns of both extremities are cleared, which keeps the matrix symmetric:
        // curve 3 clears 5 and 6.
        for (int32_t x : {2 * c - 1, 2 * c})
          for (int32_t y = 1; y <= nm; ++y) a[at(nm, x, y)] = a[at(nm, y, x)] = 0;
      }
    }
    first += count;
  }
  // The old counts have to be taken before ordfib writes the new ordering into the same record.
  const int32_t before_items = ch.item_count(), before_vertices = ch.vertex_count(), before_chains = *chains;
  const int32_t remaining = before_items - *curves_out;
  unsigned char* items = kov::ord::item_bytes(record);
  // The vertex ends follow directly after the remaining items, so their place moves forward as
  // curves are removed.
  unsigned char* vertex_ends = kov::ord::word_bytes(record, kov::ord::kItemFirstWord + remaining);
  const int32_t all = -1;
  int32_t placed = 0, vertices = 0, smallest = 0, st = 0;
  if (ordfib(m, &all, a, labels.data(), chains, runs_per_chain, items_per_run, run_count, items, &placed,
             vertex_ends, &vertices, &smallest, largest, &st) != 0)
    return fail_step(status, st, 2, text);
  // The valence table was sized for the earlier vertex count, so a larger one must be refused
  // before ordegf fills it.
  if (vertices > before_vertices) return fail_step(status, 161, 3, text);
  *chains_lost = before_chains - *chains;
  // The header comes first because ordegf takes the item count from it.
  kov::ord::write_header(record, placed, vertices);
  if (ordegf(n, m, &vertices, tolerance, d, f, run_count, items_per_run, record, record_again, valence, runs,
             negligible, &st) != 0)
    return fail_step(status, st, 4, text);
  return 0;
}

namespace {

// Candidates chosen together for a whole chain are given back their class,
// unless whole chains may go.
void keep_whole_chains(int32_t chains, const int32_t* runs_per_chain, int32_t* runs, int32_t restored) {
  // The first run of the current chain; it must advance by the chain's run count even when nothing
  // is restored.
  int32_t r = 1;
  for (int32_t c = 1; c <= chains; ++c) {
    const int32_t count = runs_per_chain[c - 1];
    // A chain is given back only if every one of its runs was chosen. If one run stays, the chain
    // survives and the others may go.
    bool all = count > 0;
    for (int32_t q = r; q < r + count; ++q) all = all && class_of(runs, q) == 99;
    if (all)
      for (int32_t q = r; q < r + count; ++q) class_of(runs, q) = restored;
    r += count;
  }
}

}  // namespace

int32_t ordeli(const int32_t* options, const int32_t* n, int32_t* m, const int32_t* ids, const double* tolerance,
               const double* d, const int32_t* f, int32_t* chains, int32_t* a, int32_t* runs_per_chain,
               int32_t* run_count, int32_t* items_per_run, double* record, double* record_again, int32_t* valence,
               int32_t* kept, int32_t* status) {
  *status = 0;
  const char* text = "ORDELI;";
  const int32_t nc = *n;
  *m = 2 * nc;
  *kept = nc;
  const int32_t r0 = *run_count;
  // The run, valence and tangent tables, in their static reserves until
  // they outgrow them; every table is given back on every way out.
  static Reserved<int32_t, 60> run_table;
  // The reserves hold 20 runs, 20 vertices, 5 curves (10 extremities) and 10 tangents before a
  // work table is needed. Being static, they serve one call at a time.
  static Reserved<int32_t, 20> valence_table;
  static Reserved<int32_t, 10> tangent_index;
  static Reserved<double, 30> tangent_table;
  run_table.reset();
  valence_table.reset();
  tangent_index.reset();
  tangent_table.reset();
  // Declared after the resets, so its destructor gives the four tables back on each return below,
  // early failures included.
  struct Release {
    ~Release() {
      run_table.release();
      valence_table.release();
      tangent_index.release();
      tangent_table.release();
    }
  } release;
  int32_t st = 0;
  const int32_t vertices = kov::ord::pair_second(record, 2), none = 0;
  if (!run_table.room(3 * r0, none, &st)) return fail_step(status, st, 1, text);
  if (!valence_table.room(vertices, none, &st)) return fail_step(status, st, 2, text);
  // The pointers are kept for the whole call, which works because neither table is given room
  // again after this point.
  int32_t* runs = run_table.data();
  int32_t* vertex_valence = valence_table.data();
  int32_t pendant_switch = 0, cycle_switch = 0, whole_switch = 0;
  // One 40-byte block serves as integers for the priorities and as reals for the weights, hence
  // the alignment of 8.
  alignas(8) int32_t block[10] = {};
  if (ordnoi(options, &pendant_switch, &cycle_switch, &whole_switch, block, reinterpret_cast<double*>(block), &st) !=
      0)
    return fail_step(status, st, 3, text);
  const bool pendant_on = kov::is_true(pendant_switch), cycle_on = kov::is_true(cycle_switch),
             whole = kov::is_true(whole_switch);
  // With option 0 nothing is switched on: the ordering stays as it came, and every curve is
  // reported as kept.
  if (!pendant_on && !cycle_on && !whole) return 0;
  const Selection s(block);
  int32_t negligible = 0, pendant = 0, k = vertices;
  if (ordegf(n, m, &k, tolerance, d, f, run_count, items_per_run, record, record_again, vertex_valence, runs,
             &negligible, &st) != 0)
    return fail_step(status, st, 4, text);
  if (ordetp(run_count, vertex_valence, runs, &pendant, &st) != 0) return fail_step(status, st, 5, text);
  // The tangents, computed once, at the first round that scores angles.
  bool tangents_computed = false;
  auto tangents_if_needed = [&](int32_t step) {
    // The tangents are filed by curve extremity, not by run, so they stay usable when an
    // elimination renumbers the runs. They are taken before the first removal.
    if (!s.angle_term() || tangents_computed) return 0;
    if (ordtgt(n, run_count, items_per_run, record, record_again, ids, runs, vertex_valence, tangent_index.reserve,
               tangent_index.d, tangent_table.reserve, tangent_table.d, &st) != 0)
      return fail_step(status, st, step, text);
    tangents_computed = true;
    return 0;
  };
  // The tangent tables as ordcfe reads them (from their first entry).
  auto choose = [&](int32_t step) {
    // ordcfe is handed an index entry for each extremity. When no angles are scored the entries
    // are set to 0, and ordcfe does not look at them.
    if (!tangent_index.room(*m, none, &st)) return fail_step(status, st, step, text);
    if (!tangents_computed) std::fill(tangent_index.data(), tangent_index.data() + *m, 0);
    if (ordcfe(run_count, items_per_run, record, m, d, ids, block, tangent_index.data(), tangent_table.data(), runs,
               &st) != 0)
      return fail_step(status, st, step, text);
    return 0;
  };
  auto eliminate = [&](int32_t step, int32_t* curves, int32_t* runs_removed, int32_t* lost) {
    // The caller's valence receives the largest value found by the new ordering, so it is written
    // only when a round reaches this call.
    if (ordelf(n, m, tolerance, d, f, a, chains, runs_per_chain, run_count, items_per_run, runs, vertex_valence,
               record, record_again, valence, &negligible, curves, runs_removed, lost, &st) != 0)
      return fail_step(status, st, step, text);
    return 0;
  };
  // One round of a phase: the runs of the phase's class become the
  // candidates, the preferred ones are removed (a whole chain kept unless
  // whole chains may go). Steps: tangents, choice, removal, lost chain.
  auto round = [&](int32_t cls, int32_t step, int32_t* removed) {
    // The sign marks the candidates and keeps their class: ordcfe turns it back for those it does
    // not choose.
    for (int32_t r = 1; r <= *run_count; ++r)
      if (class_of(runs, r) == cls) class_of(runs, r) = -cls;
    if (tangents_if_needed(step) != 0 || choose(step + 1) != 0) return 1;
    // This has to stand between choice and removal: once the matrix is cleared, a chain cannot be
    // given back.
    if (!whole) keep_whole_chains(*chains, runs_per_chain, runs, cls);
    int32_t curves = 0, lost = 0;
    if (eliminate(step + 2, &curves, removed, &lost) != 0) return 1;
    // A last check on the result: if the new ordering has fewer chains although whole chains must
    // stay, the round fails.
    if (!whole && lost > 0) return fail_step(status, 161, step + 3, text);
    *kept -= curves;
    return 0;
  };
  if (pendant_on && pendant > 0) {
    int32_t rounds = 0;
    for (;;) {
      // Each removal rebuilds runs and valences, so a run behind the removed one may now hang
      // free; the pendant runs are therefore marked afresh in every round.
      if (ordetp(run_count, vertex_valence, runs, &pendant, &st) != 0) return fail_step(status, st, 8, text);
      if (pendant == 0) break;
      ++rounds;
      int32_t removed = 0;
      // The round uses steps 9 to 12, which leaves 13 for the round limit; the cycle phase uses 15
      // to 18 and 19 in the same way.
      if (round(3, 9, &removed) != 0) return 1;
      // A round can remove nothing when all its choices were whole chains and were given back. The
      // next round would choose the same again, so the phase ends.
      if (removed == 0 || *kept < 1) break;
      if (rounds > r0) break;
    }
    if (rounds > r0) return fail_step(status, 161, 13, text);
  }
  if (cycle_on) {
    int32_t rounds = 0;
    // The rounds are bounded by the run count at entry, and the phase also ends when no curve is
    // left.
    while (*kept >= 1 && rounds <= r0) {
      int32_t cycle_runs = 0;
      // The cycles are searched again after each removal, because the elimination has reset the
      // classes to 1 and 2 and opened the cycle.
      if (ordafd(run_count, &k, vertex_valence, runs, &cycle_runs, &st) != 0) return fail_step(status, st, 14, text);
      if (cycle_runs == 0) break;
      ++rounds;
      int32_t removed = 0;
      if (round(4, 15, &removed) != 0) return 1;
      if (removed == 0) break;
    }
    if (rounds > r0) return fail_step(status, 161, 19, text);
  }
  return 0;
}
