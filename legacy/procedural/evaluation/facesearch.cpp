// The face a face path (kind -6) stands for on a solid evaluated again:
// the candidate faces that the loop routine finds for the path's history,
// scored by how many of the joins recorded with the face they still have,
// with a result code that tells how sure the answer is.
#include <algorithm>
#include <cstdint>
#include <vector>

#include "history_tables.h"
#include "kovevaluation.h"
#include "kovmaths_tables.h"
#include "kovsolidtree.h"

namespace {

using namespace kov::hist;

// For a recorded join, tag selects the counter it is scored under. For a candidate's own join it
// starts at 0 and becomes -99 once matched.
struct JoinPair {
  int32_t first = 0, second = 0, tag = 0;
};
// Filled by position further down, so the field order matters. first_kind counts matches with
// recorded joins of tag 1, second_kind those of other tags, and joins is the number the candidate
// has in all.
struct Candidate {
  int32_t face = 0, second_kind = 0, first_kind = 0, matched = 0, joins = 0;
};

// On success code is 0 for one sure face, 1 for several equally good ones, 2 for a partial match,
// and 3 or 4 for none. It is also 0 after a failure, so status must be read first.
int32_t search(const int32_t* solid_arg, const int32_t* tree, const int32_t* path, void* rbase, int32_t* rdesc,
               void* xbase, int32_t* xdesc, int32_t* code, int32_t* status, const char* name, int32_t loop_step) {
  *status = 0;
  *code = 0;
  // The caller's table may already hold rows; those up to c0 are kept and the answers follow them.
  const int32_t c0 = rdesc[kCount];
  int32_t pstack = 0, rstack = 0, kind = 0, c = 0, d = 0, st = 0;
  int32_t levels[5] = {0, 0, 0, 0, 3}, table[5] = {0, 0, 0, 0, 0}, counts[5], own_x[5] = {0, 1, 0, 0, -16};
  int32_t cb[10] = {};
  reset(counts, 1, 10, 2);
  int32_t* xd = xdesc != nullptr ? xdesc : own_x;
  void* xb = xdesc != nullptr ? xbase : data;
  // Exits go through here so that nothing acquired is left behind. The handles in the rows of
  // levels must be dropped before levels is released, as they are read from it.
  const auto finish = [&](int32_t failure, int32_t step) {
    drop(&pstack);
    drop(&rstack);
    drop(&c);
    drop(&d);
    for (int32_t k = 1; k <= levels[kCount]; ++k) {
      int32_t h = get8(data, levels[kIndex], k, 1);
      drop(&h);
    }
    release(levels);
    release(table);
    release(counts);
    release(own_x);
    return step == 0 ? 0 : fail_at(status, failure, step, name);
  };
  const int32_t one = 1;
  if (solepa(path, &one, &pstack, &rstack, &kind, &st) != 0) return finish(st, 1);
  if (kind != -6) return finish(27, 2);
  int32_t solid = 0, mode = 2;
  // Without a given solid, the first entry of type 17 on the path's stack is used, and mode
  // becomes 1 instead of 2.
  if (*solid_arg == 0) {
    std::vector<int32_t> entries;
    if (!stack_values(pstack, &entries)) return finish(344, 3);
    for (int32_t v : entries) {
      int32_t e = 0, type = 0, subtype = 0;
      if (giucnz(&v, &e, &st) != 0) return finish(27, 4);
      lectyp(&e, &type, &subtype);
      if (type == 17) {
        solid = v;
        break;
      }
    }
    if (solid == 0) return finish(344, 3);
    mode = 1;
  } else {
    int32_t e = 0;
    if (giucnz(solid_arg, &e, &st) != 0) return finish(27, 5);
    solid = *solid_arg;
  }
  int32_t element = 0, referrers = 0;
  if (giucnz(path, &element, &st) != 0) return finish(27, 6);
  lecnfi(&element, &referrers);
  const auto none_found = [&] { *code = referrers == 0 ? 3 : 4; };
  if (sorsrs(&pstack, &rstack, &c, &d, data, levels, &st) != 0 || st != 0) return finish(st, 7);
  int32_t recorded = 0;
  if (sofigr(path, &recorded, &st) != 0) return finish(st, 20);
  // The tree is the history level of the loop routine; its origins may be
  // followed.
  int32_t level[2] = {*tree, 1};
  const int32_t start = 1, flag = 0;
  soloug(&start, &solid, &recorded, level, &mode, &flag, &c, &d, &one, table, data, rdesc, rbase, counts, cb, xd, xb,
         &st);
  if (st != 0) return finish(st, loop_step);
  // soloug adds its faces to the caller's rows, so the candidates are the rows after c0.
  const int32_t m = rdesc[kCount] - c0;
  if (m == 0) {
    none_found();
    return finish(0, 0);
  }
  // Fewer than two entries make no join to score by. The candidates then stay in the table as they
  // are, and their number alone decides the code.
  if (levels[kCount] < 2) {
    *code = m == 1 ? 0 : 1;
    return finish(0, 0);
  }
  // The recorded joins, two level entries each.
  std::vector<JoinPair> recorded_joins;
  int32_t j1 = 0, j2 = 0;
  // An unpaired last entry is passed over: five entries give the pairs 1-2 and 3-4. The tag is
  // read from the first entry of a pair.
  for (int32_t k = 1; k + 1 <= levels[kCount]; k += 2) {
    int32_t a = get8(data, levels[kIndex], k, 1), b = get8(data, levels[kIndex], k + 1, 1), pair[2] = {0, 0};
    sojrth(&mode, &a, &b, data, data, table, pair, &st);
    if (st != 0) return finish(st, 9);
    const int32_t tag = get8(data, levels[kIndex], k, 2);
    recorded_joins.push_back({pair[0], pair[1], tag});
    ++(tag == 1 ? j1 : j2);
  }
  // The joins each candidate has.
  int32_t s = 0;
  giucnz(&solid, &s, &st);
  std::vector<Candidate> candidates;
  std::vector<std::vector<JoinPair>> joins_of;
  for (int32_t k = 1; k <= m; ++k) {
    const int32_t face = get4(rbase, rdesc[kIndex] + 1, c0 + k);
    int32_t position = 0, entry = 0, sub = 0;
    // The comma discards the return value of sorlsv; st alone decides.
    if (sorlsv(&s, &face, &position, &entry, &sub, &st), st != 0) return finish(st, 12);
    // finish does not know this table, so it has to be released here on both paths.
    int32_t around[5] = {0, 1, 0, 0, 3};
    if (soijn2(&sub, &entry, data, around, &st) != 0 || st != 0) {
      release(around);
      return finish(st, 13);
    }
    std::vector<JoinPair> own;
    for (int32_t r = 1; r <= around[kCount]; ++r)
      own.push_back({get8(data, around[kIndex], r, 1), get8(data, around[kIndex], r, 2), 0});
    release(around);
    candidates.push_back({face, 0, 0, 0, static_cast<int32_t>(own.size())});
    joins_of.push_back(own);
  }
  for (std::size_t k = 0; k < candidates.size(); ++k) {
    // Each recorded join uses up at most one join of the candidate, and the order within a pair
    // counts. If (4, 9) is recorded twice but the candidate has it once, one match results,
    // credited to the later record because the walk runs backwards.
    for (auto j = recorded_joins.rbegin(); j != recorded_joins.rend(); ++j)
      for (JoinPair& own : joins_of[k]) {
        if (own.tag == -99 || own.first != j->first || own.second != j->second) continue;
        own.tag = -99;
        ++(j->tag == 1 ? candidates[k].first_kind : candidates[k].second_kind);
        ++candidates[k].matched;
        break;
      }
  }
  std::vector<int32_t> chosen;
  // An exact match has all the recorded joins and no others. With j1 = 2 and j2 = 1, a candidate
  // having four joins fails here but passes the next test.
  for (const Candidate& x : candidates)
    if (x.first_kind == j1 && x.second_kind == j2 && x.matched == x.joins) chosen.push_back(x.face);
  if (!chosen.empty()) {
    *code = chosen.size() == 1 ? 0 : 1;
  } else {
    for (const Candidate& x : candidates)
      if (x.first_kind == j1 && x.second_kind == j2) chosen.push_back(x.face);
    // Without the test on j1, a candidate with no match at all would pass when no join of tag 1
    // was recorded.
    if (chosen.empty() && j1 != 0)
      for (const Candidate& x : candidates)
        if (x.first_kind == j1) chosen.push_back(x.face);
    *code = 2;
    if (chosen.empty()) {
      // The last after sorting is the best, and matches of tag 1 outweigh the rest: one of them
      // beats five others. The list cannot be empty, as m is not 0 here.
      std::vector<Candidate> sorted = candidates;
      std::stable_sort(sorted.begin(), sorted.end(), [](const Candidate& a, const Candidate& b) {
        return a.first_kind != b.first_kind ? a.first_kind < b.first_kind : a.second_kind < b.second_kind;
      });
      const Candidate& best = sorted.back();
      if (best.first_kind == 0 && best.second_kind == 0) {
        none_found();
      } else {
        for (auto x = sorted.rbegin(); x != sorted.rend(); ++x)
          if (x->first_kind == best.first_kind && x->second_kind == best.second_kind) chosen.push_back(x->face);
      }
    }
  }
  // Rewinding discards the raw candidates. The chosen faces are never more than these, so they fit
  // in the rows already filled.
  rdesc[kCount] = c0;
  for (int32_t face : chosen) put4(rbase, rdesc[kIndex] + 1, ++rdesc[kCount], face);
  return finish(0, 0);
}

}  // namespace

KOV_API int32_t sorss1(const int32_t* solid, const int32_t* tree, const int32_t* path, void* rbase, int32_t* rdesc,
                       int32_t* code, int32_t* status) {
  return search(solid, tree, path, rbase, rdesc, nullptr, nullptr, code, status, "SORSS1;", 21);
}

// Unlike sorss1, hands the caller's own table to soloug, and finish does not release it.
KOV_API int32_t sorss2(const int32_t* solid, const int32_t* tree, const int32_t* path, void* rbase, int32_t* rdesc,
                       void* xbase, int32_t* xdesc, int32_t* code, int32_t* status) {
  return search(solid, tree, path, rbase, rdesc, xbase, xdesc, code, status, "SORSS2;", 22);
}
