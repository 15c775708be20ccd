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
#include "kovmaths_numeric.h"
#include "kovtopology.h"
#include "ordering.h"

using kov::ord::at;
using kov::ord::fail_step;

namespace {

constexpr double kUnreached = 1e40;

// Run table: begin vertex, end vertex, class.
struct Run {
  int32_t begin = 0, end = 0, cls = 1;
};

// The decoded options.
struct Selection {
  bool pendant = false, cycle = false, whole = false;
  int32_t priority[6] = {};
  double distance_weight = 0.0, angle_weight = 0.0;
  bool key_used(int k) const { return priority[k - 1] >= 1 && priority[k - 1] <= 6; }
  bool score_key() const { return key_used(5) || key_used(6); }
  bool distance_term() const { return std::fabs(distance_weight) > 1e-15 && score_key(); }
  bool angle_term() const { return std::fabs(angle_weight) > 1e-15 && score_key(); }
};

// The tangents at run ends: index per extremity (0 none yet, -1 none,
// else 1-based into the unit vectors).
struct Tangents {
  std::vector<int32_t> index;
  std::vector<double> vectors;
  bool computed = false;
};

// Items, runs and the record as the ordering left them.
struct Chains {
  int32_t* chains;
  int32_t* runs_per_chain;
  int32_t* run_count;
  int32_t* items_per_run;
  double* record;
  int32_t item_count() const { return kov::ord::pair_second(record, 1); }
  int32_t vertex_count() const { return kov::ord::pair_second(record, 2); }
  kov::ord::Item item(int32_t i) const { return kov::ord::item(kov::ord::item_bytes(record), i); }
  int32_t first_item(int32_t r) const {
    int32_t first = 1;
    for (int32_t q = 1; q < r; ++q) first += items_per_run[q - 1];
    return first;
  }
};

int32_t ordnoi(int32_t options, Selection* s, int32_t* status) {
  *status = 0;
  *s = Selection{};
  if (options == 0) return 0;
  if (options != 1) return fail_step(status, 161, 1, "ORDNOI;");
  s->pendant = s->cycle = true;
  const int32_t p[6] = {3, 4, 1, 2, 5, 6};
  std::copy(p, p + 6, s->priority);
  s->distance_weight = 1.0;
  s->angle_weight = 5.0;
  return 0;
}

int32_t ordegf(int32_t n, const double* tolerance, const double* d, const int32_t* f, const Chains& ch,
               std::vector<Run>* runs, std::vector<int32_t>* valence, int32_t* negligible, int32_t* status) {
  *status = 0;
  const int32_t m = 2 * n, items = ch.item_count();
  if (n < items) return fail_step(status, 161, 1, "ORDEGF;");
  *negligible = 0;
  runs->assign(static_cast<std::size_t>(*ch.run_count), Run{});
  int32_t first = 1;
  for (int32_t r = 1; r <= *ch.run_count; ++r) {
    const int32_t count = ch.items_per_run[r - 1];
    Run& run = (*runs)[static_cast<std::size_t>(r - 1)];
    run.begin = ch.item(first).begin;
    run.end = ch.item(first + count - 1).end;
    bool degenerate = true;
    double length = 0.0;
    for (int32_t i = first; i < first + count; ++i) {
      const int32_t c = ch.item(i).curve;
      degenerate = degenerate && f[c - 1] == 1;
      length += std::sqrt(d[at(m, 2 * c - 1, 2 * c)]);
    }
    run.cls = degenerate && length <= *tolerance ? 2 : 1;
    if (run.cls == 2) ++*negligible;
    first += count;
  }
  valence->assign(static_cast<std::size_t>(ch.vertex_count()), 0);
  for (int32_t i = 1; i <= items; ++i) {
    const kov::ord::Item it = ch.item(i);
    ++(*valence)[static_cast<std::size_t>(it.begin - 1)];
    ++(*valence)[static_cast<std::size_t>(it.end - 1)];
  }
  return 0;
}

int32_t ordetp(std::vector<Run>& runs, const std::vector<int32_t>& valence, int32_t* pendant, int32_t* status) {
  *status = 0;
  *pendant = 0;
  if (runs.empty()) return fail_step(status, 161, 1, "ORDETP;");
  for (Run& r : runs) {
    if (r.cls == 1 || r.begin == r.end) continue;
    const int32_t vb = valence[static_cast<std::size_t>(r.begin - 1)];
    const int32_t ve = valence[static_cast<std::size_t>(r.end - 1)];
    if ((vb == 1 && ve > 1) || (ve == 1 && vb > 1)) {
      r.cls = 3;
      ++*pendant;
    }
  }
  return 0;
}

// The bound on the steps of one cycle search: the factorial of the run
// count, held at the largest 32-bit value rather than wrapping.
int32_t step_bound(int32_t runs) {
  int64_t b = 1;
  for (int32_t k = 2; k <= runs && b < INT32_MAX; ++k) b = std::min<int64_t>(b * k, INT32_MAX);
  return static_cast<int32_t>(b);
}

int32_t ordafd(std::vector<Run>& runs, int32_t* cycle_runs, int32_t* status) {
  *status = 0;
  const char* text = "ORDAFD;";
  const int32_t n = static_cast<int32_t>(runs.size());
  const int32_t bound = step_bound(n);
  auto run = [&](int32_t r) -> Run& { return runs[static_cast<std::size_t>(r - 1)]; };
  struct Entry {
    int32_t direction, run;
  };
  int32_t attempts = 0;
  for (;;) {
    if (attempts > n) break;
    ++attempts;
    int32_t start = 0;
    for (int32_t r = 1; r <= n && start == 0; ++r)
      if (run(r).cls == 2) start = r;
    if (start == 0) break;
    std::vector<Entry> stack{{1, start}};
    const int32_t origin = run(start).begin;
    std::size_t current = 0;
    bool found = false;
    int32_t steps = 0;
    while (steps < n + 1 && stack.front().direction != 0) {
      ++steps;
      const Entry& cur = stack[current];
      const int32_t vertex = cur.direction == 1 ? run(cur.run).end : run(cur.run).begin;
      if (vertex == origin) {
        found = true;
        break;
      }
      int32_t next = 0, direction = 0;
      for (int32_t c = 1; c <= n && next == 0; ++c) {
        if (c == cur.run || (run(c).cls != 2 && run(c).cls != 4)) continue;
        if (std::any_of(stack.begin(), stack.end(), [&](const Entry& x) { return x.run == c; })) continue;
        if (run(c).end == vertex) {
          next = c;
          direction = -1;
        } else if (run(c).begin == vertex) {
          next = c;
          direction = 1;
        }
      }
      if (next != 0) {
        stack.push_back({direction, next});
        current = stack.size() - 1;
        continue;
      }
      stack.resize(current + 1);
      stack[current].direction = 0;
      while (current > 0 && stack[current].direction == 0) --current;
    }
    if (steps > bound) return fail_step(status, 161, 3, text);
    if (found) {
      for (const Entry& x : stack)
        if (x.direction != 0) run(x.run).cls = 4;
    } else {
      run(start).cls = 50;
    }
  }
  if (attempts > n) return fail_step(status, 161, 4, text);
  *cycle_runs = 0;
  for (Run& r : runs) {
    if (r.cls == 50) r.cls = 2;
    if (r.cls == 4) ++*cycle_runs;
  }
  return 0;
}

int32_t ordtgt(int32_t n, const Chains& ch, const int32_t* ids, const std::vector<Run>& runs,
               const std::vector<int32_t>& valence, Tangents* t, int32_t* status) {
  *status = 0;
  const char* text = "ORDTGT;";
  t->index.assign(static_cast<std::size_t>(2 * n), 0);
  t->vectors.clear();
  int32_t first = 1;
  for (int32_t r = 1; r <= static_cast<int32_t>(runs.size()); ++r) {
    const int32_t count = ch.items_per_run[r - 1];
    const Run& run = runs[static_cast<std::size_t>(r - 1)];
    for (int side = 0; side < 2; ++side) {
      const int32_t vertex = side == 0 ? run.begin : run.end;
      if (valence[static_cast<std::size_t>(vertex - 1)] <= 2) continue;
      const kov::ord::Item it = ch.item(side == 0 ? first : first + count - 1);
      const int32_t c = it.curve;
      if (c < 1 || c > n) return fail_step(status, 161, 3, text);
      if (ids[c - 1] <= 0) return fail_step(status, 161, 4, text);
      const bool at_start = (side == 0) == (it.sense == 1);
      const int32_t extremity = at_start ? 2 * c - 1 : 2 * c;
      int32_t element = 0, st = 0;
      if (giucnz(&ids[c - 1], &element, &st) != 0) return fail_step(status, st, 5, text);
      int32_t type = 0, subtype = 0;
      lectyp(&element, &type, &subtype);
      if (type == 232) type = subtype;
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
      if (evaluated != 0 || error != 0 || norm2 < 1e-15) {
        t->index[static_cast<std::size_t>(extremity - 1)] = -1;
        continue;
      }
      const double s = (at_start ? 1.0 : -1.0) / std::sqrt(norm2);
      for (double x : v) t->vectors.push_back(x * s);
      t->index[static_cast<std::size_t>(extremity - 1)] = static_cast<int32_t>(t->vectors.size() / 3);
    }
    first += count;
  }
  t->computed = true;
  return 0;
}

// The candidate record: twelve words, four counts, two ranks, the run, 0,
// and the two scores as reals.
struct Candidate {
  int32_t words[8] = {};
  double overall = 0.0, normal = 0.0;
};

int32_t ordcfe(const Chains& ch, int32_t m, const double* d, const Selection& s, const Tangents& t,
               std::vector<Run>& runs, int32_t* status) {
  *status = 0;
  const char* text = "ORDCFE;";
  std::vector<int32_t> candidates;
  for (int32_t r = 1; r <= static_cast<int32_t>(runs.size()); ++r)
    if (runs[static_cast<std::size_t>(r - 1)].cls < 0) candidates.push_back(r);
  if (candidates.empty()) return 0;
  if (candidates.size() == 1) {
    runs[static_cast<std::size_t>(candidates[0] - 1)].cls = 99;
    return 0;
  }
  std::vector<int32_t> keys;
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
  auto ends = [&](int32_t r, int32_t* e1, int32_t* e2) {
    const int32_t first = ch.first_item(r), count = ch.items_per_run[r - 1];
    const kov::ord::Item a = ch.item(first), b = ch.item(first + count - 1);
    *e1 = 2 * a.curve - (1 + a.sense) / 2;
    *e2 = 2 * b.curve + (b.sense - 1) / 2;
  };
  auto dist2 = [&](int32_t i, int32_t j) { return i <= j ? d[at(m, i, j)] : d[at(m, j, i)]; };
  std::vector<Candidate> records;
  for (int32_t r : candidates) {
    const Run& run = runs[static_cast<std::size_t>(r - 1)];
    int32_t own[2];
    ends(r, &own[0], &own[1]);
    if (own[0] < 1 || own[0] > m || own[1] < 1 || own[1] > m) return fail_step(status, 161, 6, text);
    double best[2] = {kUnreached, run.begin == run.end ? 0.0 : kUnreached};
    double best_normal[2] = {best[0], best[1]};
    int32_t touch[2] = {0, 0}, touch_normal[2] = {0, 0};
    for (int32_t q = 1; q <= static_cast<int32_t>(runs.size()); ++q) {
      if (q == r) continue;
      const Run& other = runs[static_cast<std::size_t>(q - 1)];
      int32_t theirs[2];
      ends(q, &theirs[0], &theirs[1]);
      const int32_t vertices[2] = {other.begin, other.end};
      for (int end = 0; end < 2; ++end) {
        const int side = vertices[end] == run.begin ? 0 : vertices[end] == run.end ? 1 : -1;
        if (side < 0) continue;
        const int32_t ej = theirs[end];
        if (ej < 1 || ej > m) return fail_step(status, 161, 7, text);
        const bool normal = other.cls == 1 || other.cls == -1;
        ++touch[side];
        if (normal) ++touch_normal[side];
        if (!use_distance && !use_angle) continue;
        const double distance = use_distance ? std::sqrt(dist2(ej, own[side])) : 0.0;
        double angle = 0.0;
        if (use_angle) {
          const int32_t ti = t.index[static_cast<std::size_t>(ej - 1)];
          const int32_t tc = t.index[static_cast<std::size_t>(own[side] - 1)];
          if (ti == 0 && tc == 0) return fail_step(status, 161, 4, text);
          if (ti > m || tc > m) return fail_step(status, 161, 8, text);
          angle = kUnreached;
          if (ti > 0 && tc > 0) {
            const double* u = &t.vectors[3 * static_cast<std::size_t>(ti - 1)];
            const double* w = &t.vectors[3 * static_cast<std::size_t>(tc - 1)];
            const double reversed[3] = {-w[0], -w[1], -w[2]};
            const int32_t three = 3;
            int32_t st = 0;
            double a = 0.0;
            if (ynvrvv(&three, u, reversed, &a, &st) == 0 && st == 0) angle = a;
          }
        }
        const double score = angle * s.angle_weight + distance * s.distance_weight;
        best[side] = std::min(best[side], score);
        if (normal) best_normal[side] = std::min(best_normal[side], score);
      }
    }
    for (int side = 0; side < 2; ++side) {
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
    std::memcpy(&table[12 * k], records[k].words, 32);
    std::memcpy(&table[12 * k + 8], &records[k].overall, 8);
    std::memcpy(&table[12 * k + 10], &records[k].normal, 8);
  }
  const int32_t twelve = 12, nkeys = static_cast<int32_t>(keys.size());
  int32_t st = 0;
  if (tousor(&nkeys, keys.data(), &twelve, &count, table.data(), &st) != 0 || st != 0)
    return fail_step(status, st != 0 ? st : 161, 5, text);
  for (std::size_t k = 0; k < records.size(); ++k) {
    bool same = true;
    for (int key = 1; key <= 6 && same; ++key)
      if (s.key_used(key)) same = table[12 * k + key - 1] == table[key - 1];
    if (!same) break;
    runs[static_cast<std::size_t>(table[12 * k + 6] - 1)].cls = 99;
  }
  for (Run& r : runs)
    if (r.cls < 0) r.cls = -r.cls;
  return 0;
}

struct Eliminated {
  int32_t curves = 0, runs = 0, chains_lost = 0;
};

int32_t ordelf(int32_t n, const double* tolerance, const double* d, const int32_t* f, int32_t* a, Chains& ch,
               std::vector<Run>& runs, std::vector<int32_t>& valence, int32_t* largest, Eliminated* out,
               int32_t* status) {
  *status = 0;
  const char* text = "ORDELF;";
  const int32_t m = 2 * n;
  *out = Eliminated{};
  std::vector<int32_t> labels(static_cast<std::size_t>(m), 0);
  int32_t first = 1;
  for (int32_t r = 1; r <= static_cast<int32_t>(runs.size()); ++r) {
    const int32_t count = ch.items_per_run[r - 1];
    if (runs[static_cast<std::size_t>(r - 1)].cls == 99) {
      ++out->runs;
      for (int32_t i = first; i < first + count; ++i) {
        ++out->curves;
        const int32_t c = ch.item(i).curve;
        for (int32_t x : {2 * c - 1, 2 * c})
          for (int32_t y = 1; y <= m; ++y) a[at(m, x, y)] = a[at(m, y, x)] = 0;
      }
    }
    first += count;
  }
  const int32_t before_items = ch.item_count(), before_vertices = ch.vertex_count(), before_chains = *ch.chains;
  const int32_t remaining = before_items - out->curves;
  unsigned char* items = kov::ord::item_bytes(ch.record);
  unsigned char* vertex_ends = kov::ord::word_bytes(ch.record, kov::ord::kItemFirstWord + remaining);
  const int32_t all = -1;
  int32_t placed = 0, vertices = 0, smallest = 0, st = 0;
  if (ordfib(&m, &all, a, labels.data(), ch.chains, ch.runs_per_chain, ch.items_per_run, ch.run_count, items, &placed,
             vertex_ends, &vertices, &smallest, largest, &st) != 0)
    return fail_step(status, st, 2, text);
  if (vertices > before_vertices) return fail_step(status, 161, 3, text);
  out->chains_lost = before_chains - *ch.chains;
  kov::ord::write_header(ch.record, placed, vertices);
  int32_t negligible = 0;
  if (ordegf(n, tolerance, d, f, ch, &runs, &valence, &negligible, &st) != 0) return fail_step(status, st, 4, text);
  return 0;
}

// Candidates chosen together for a whole chain are given back their class,
// unless whole chains may go.
void keep_whole_chains(const Chains& ch, std::vector<Run>& runs, int32_t restored) {
  int32_t r = 1;
  for (int32_t c = 1; c <= *ch.chains; ++c) {
    const int32_t count = ch.runs_per_chain[c - 1];
    bool all = count > 0;
    for (int32_t q = r; q < r + count; ++q) all = all && runs[static_cast<std::size_t>(q - 1)].cls == 99;
    if (all)
      for (int32_t q = r; q < r + count; ++q) runs[static_cast<std::size_t>(q - 1)].cls = restored;
    r += count;
  }
}

}  // namespace

int32_t ordeli(const int32_t* options, const int32_t* n, int32_t* m, const int32_t* ids, const double* tolerance,
               const double* d, const int32_t* f, int32_t* chains, int32_t* a, int32_t* runs_per_chain,
               int32_t* run_count, int32_t* items_per_run, double* record, double* record_again, int32_t* valence,
               int32_t* kept, int32_t* status) {
  (void)record_again;
  *status = 0;
  const char* text = "ORDELI;";
  const int32_t nc = *n;
  *m = 2 * nc;
  *kept = nc;
  const int32_t r0 = *run_count;
  Chains ch{chains, runs_per_chain, run_count, items_per_run, record};
  std::vector<Run> runs;
  std::vector<int32_t> vertex_valence;
  Tangents tangents;
  Selection s;
  int32_t st = 0;
  if (ordnoi(*options, &s, &st) != 0) return fail_step(status, st, 3, text);
  if (!s.pendant && !s.cycle && !s.whole) return 0;
  int32_t negligible = 0, pendant = 0;
  if (ordegf(nc, tolerance, d, f, ch, &runs, &vertex_valence, &negligible, &st) != 0)
    return fail_step(status, st, 4, text);
  if (ordetp(runs, vertex_valence, &pendant, &st) != 0) return fail_step(status, st, 5, text);
  auto tangents_if_needed = [&](int32_t step) {
    if (!s.angle_term() || tangents.computed) return 0;
    if (ordtgt(nc, ch, ids, runs, vertex_valence, &tangents, &st) != 0) return fail_step(status, st, step, text);
    return 0;
  };
  if (s.pendant && pendant > 0) {
    int32_t rounds = 0;
    for (;;) {
      if (ordetp(runs, vertex_valence, &pendant, &st) != 0) return fail_step(status, st, 8, text);
      if (pendant == 0) break;
      ++rounds;
      for (Run& r : runs)
        if (r.cls == 3) r.cls = -3;
      if (tangents_if_needed(9) != 0) return 1;
      if (ordcfe(ch, *m, d, s, tangents, runs, &st) != 0) return fail_step(status, st, 10, text);
      if (!s.whole) keep_whole_chains(ch, runs, 3);
      Eliminated e;
      if (ordelf(nc, tolerance, d, f, a, ch, runs, vertex_valence, valence, &e, &st) != 0)
        return fail_step(status, st, 11, text);
      if (!s.whole && e.chains_lost > 0) return fail_step(status, 161, 12, text);
      *kept -= e.curves;
      if (e.runs == 0 || *kept < 1) break;
      if (rounds > r0) break;
    }
    if (rounds > r0) return fail_step(status, 161, 13, text);
  }
  if (s.cycle) {
    int32_t rounds = 0;
    while (*kept >= 1 && rounds <= r0) {
      int32_t cycle_runs = 0;
      if (ordafd(runs, &cycle_runs, &st) != 0) return fail_step(status, st, 14, text);
      if (cycle_runs == 0) break;
      ++rounds;
      for (Run& r : runs)
        if (r.cls == 4) r.cls = -4;
      if (tangents_if_needed(15) != 0) return 1;
      if (ordcfe(ch, *m, d, s, tangents, runs, &st) != 0) return fail_step(status, st, 16, text);
      if (!s.whole) keep_whole_chains(ch, runs, 4);
      Eliminated e;
      if (ordelf(nc, tolerance, d, f, a, ch, runs, vertex_valence, valence, &e, &st) != 0)
        return fail_step(status, st, 17, text);
      if (!s.whole && e.chains_lost > 0) return fail_step(status, 161, 18, text);
      *kept -= e.curves;
      if (e.runs == 0) break;
    }
    if (rounds > r0) return fail_step(status, 161, 19, text);
  }
  return 0;
}
