// The point paths (kind -249) of curves between two faces of a
// re-evaluated polyhedral solid: the curves the two faces share, ordered
// into chains, the chain of the item's curve described through the joins
// of its sub-volume, and all the paths defined at once.
#include <cstdint>
#include <vector>

#include "history_tables.h"
#include "reevaluated_paths.h"
#include "kovevaluation.h"
#include "kovgeometry.h"
#include "kovsolidtree.h"

namespace {

using namespace kov::hist;

constexpr char kName[] = "SOSVRE ;";

bool listed(int32_t v, const int32_t* list, int32_t n) {
  for (int32_t k = 0; k < n; ++k)
    if (list[k] == v) return true;
  return false;
}

// Appends to a 4-byte table (index naming its first element).
bool append(void* base, int32_t* d, int32_t v) {
  if (d[kCount] >= d[kCapacity] && !grow(base, d, d[kCount] + 1, 10)) return false;
  put4(base, d[kIndex], ++d[kCount], v);
  return true;
}

// The pair table: fixed storage for one curve, a work table of `data`
// beyond.
int32_t fixed_pairs[2];
// The result table for one curve.
int32_t fixed_result[1];

}  // namespace

// Appends to the output table the curves whose two neighbouring occurrence records name one face
// from each list. The count already in odesc is kept, so a caller that wants a fresh result zeroes
// it first, as sosvre does for each item.
KOV_API int32_t soswig(const int32_t* solid, const int32_t* count1, const int32_t* list1, const int32_t* count2,
                       const int32_t* list2, void* obase, int32_t* odesc, int32_t* status) {
  *status = 0;
  odesc[kKind] = 2;
  int32_t occ[5] = {0, 1, 0, 0, 3};
  const auto finish = [&](int32_t code, int32_t step) {
    release(occ);
    return step == 0 ? 0 : fail_at(status, code, step, "SOSWIG;");
  };
  if ((lvisvl(solid) & 1) == 0) return finish(27, 1);
  int32_t st = 0;
  if (solcrv(solid, occ, data, &st) != 0 || st != 0) return finish(st != 0 ? st : 27, 2);
  const int32_t n = occ[kCount];
  // The loop makes n - 1 passes and appends at most one curve in each, so growing by n here lets
  // the put4 below go without a capacity check.
  if (odesc[kCapacity] < odesc[kCount] + n && !grow(obase, odesc, odesc[kCount] + n, 0)) return finish(36, 3);
  for (int32_t r = 1; r < n; ++r) {
    const int32_t curve = get8(data, occ[kIndex], r, 1);
    // Only neighbours are compared, so the method relies on the records of one curve standing next
    // to each other in the table.
    if (get8(data, occ[kIndex], r + 1, 1) != curve) continue;
    const int32_t f = get8(data, occ[kIndex], r, 2), g = get8(data, occ[kIndex], r + 1, 2);
    // The two records may name the faces in either order. With list1 = {3} and list2 = {7},
    // records for faces 7 and 3 pass through the second branch: g = 3 is in list1 and f = 7 in
    // list2.
    const bool shared = listed(f, list1, *count1) ? listed(g, list2, *count2)
                                                  : listed(g, list1, *count1) && listed(f, list2, *count2);
    if (!shared) continue;
    int32_t e = 0;
    if (giucnz(&curve, &e, &st) != 0) return finish(27, 4);
    put4(obase, odesc[kIndex], ++odesc[kCount], e);
  }
  return finish(0, 0);
}

// Splits the curves into chains with triccv. The chain of the given curve goes to the first table,
// with its senses in parallel in the second; the other chains go to the third as triples (chain
// number, curve, sense). All three tables are appended to, so the caller zeroes their counts. The
// return value is 0 even on failure, so callers must test status.
KOV_API int32_t sorcon(const int32_t* curve, const int32_t* curves, const int32_t* n, void* b1, int32_t* d1, void* b2,
                       int32_t* d2, void* b3, int32_t* d3, int32_t* status) {
  *status = 0;
  const int32_t m = *n;
  // At least one element is allocated even for an empty list. In that case triccv is skipped,
  // chains stays 0 and the call ends in failure 27 at step 6.
  std::vector<int32_t> further(static_cast<std::size_t>(m > 0 ? m : 1)), order(further.size()),
      starts(further.size());
  std::vector<unsigned char> senses(further.size());
  const int32_t zero = 0;
  int32_t chains = 0, st = 0;
  if (m > 0 && triccv(&m, curves, further.data(), &zero, &zero, order.data(), senses.data(), &chains, starts.data(),
                      &st) != 0)
    return fail_at(status, st != 0 ? st : 27, 5, "SORCON ;"), 0;
  const auto sense = [&](int32_t p) { return (senses[static_cast<std::size_t>(p - 1)] & 1) != 0 ? -1 : 1; };
  bool found = false;
  int32_t other = 0;
  for (int32_t c = 1; c <= chains; ++c) {
    // Starts are positions counted from 1, and a chain ends just before the next one begins. With
    // m = 5 and starts 1 and 4, the chains cover positions 1 to 3 and 4 to 5.
    const int32_t from = starts[static_cast<std::size_t>(c - 1)],
                  to = c < chains ? starts[static_cast<std::size_t>(c)] - 1 : m;
    // A single chain is the curve's chain; of several, the first that
    // holds the curve.
    bool mine = chains == 1;
    for (int32_t p = from; p <= to; ++p) mine = mine || order[static_cast<std::size_t>(p - 1)] == *curve;
    if (mine && !found) {
      found = true;
      for (int32_t p = from; p <= to; ++p) {
        if (!append(b1, d1, order[static_cast<std::size_t>(p - 1)]) || !append(b2, d2, sense(p)))
          return fail_at(status, 36, 1, "SORCON ;"), 0;
      }
      continue;
    }
    // The numbering leaves out the curve's own chain, so it has no gaps: if the curve lies in
    // chain 2 of 3, chains 1 and 3 are stored as 1 and 2. sosvre relies on this when it counts the
    // others.
    ++other;
    for (int32_t p = from; p <= to; ++p) {
      if (!append(b3, d3, other) || !append(b3, d3, order[static_cast<std::size_t>(p - 1)]) || !append(b3, d3, sense(p)))
        return fail_at(status, 36, 1, "SORCON ;"), 0;
    }
  }
  if (!found) return fail_at(status, 27, 6, "SORCON ;"), 0;
  return 0;
}

// Each item yields a pair of stacks, a and b, and a single sopaar call then turns all pairs into
// paths. Failures are reported through status alone, since the return value is 0 on every exit.
// The paths array is written only after everything has succeeded.
KOV_API int32_t sosvre(const int32_t* solid, const int32_t* context, const int32_t* spare, const int32_t* mode,
                       const int32_t* options, const int32_t* n, const int32_t* subvols, const int32_t* faces,
                       const int32_t* flist1, const int32_t* flist2, const int32_t* curves, int32_t* paths,
                       int32_t* status) {
  *status = 0;
  const int32_t items = *n;
  PairTable pairs(fixed_pairs);
  int32_t common[5] = {0, 1, 0, 0, 2}, chain[5] = {0, 1, 0, 0, 2}, senses[5] = {0, 1, 0, 0, 2},
          rest[5] = {0, 1, 0, 0, 2}, ords[5] = {0, 0, 0, 0, 2}, vals[5] = {0, 0, 0, 0, 2};
  int32_t t1[5] = {0, 0, 0, 0, 2}, t2[5] = {0, 0, 0, 0, 2};
  int32_t od[5] = {0, 1, 1, 0, 2};
  int32_t extra_a = 0, extra_b = 0;
  // The first word of each four-word record is a stack handle (word 5 for record 2). The stacks
  // must be freed before the table that holds their handles is released.
  const auto free_records = [&](int32_t* d) {
    for (int32_t r = 1; d[kHandle] != 0 && r <= d[kCount]; ++r) {
      int32_t h = get4(data, d[kIndex], 4 * r - 3);
      if (h != 0) finpil(&h);
    }
    release(d);
  };
  const auto finish = [&](int32_t code, int32_t step) {
    pairs.free_all();
    for (int32_t* d : {common, chain, senses, rest, ords, vals, od}) release(d);
    free_records(t1);
    free_records(t2);
    drop(&extra_a);
    drop(&extra_b);
    return step == 0 ? 0 : (fail_at(status, code, step, kName), 0);
  };
  int32_t e = 0, st = 0;
  if (int32_t code = 0, step = reevaluated_solid(solid, &e, &code); step != 0) return finish(code, step);
  if (items <= 0) return finish(0, 0);
  if (!pairs.size_for(items)) return finish(36, 5);
  const int32_t one = 1;
  // The stacks of a chain of curves described through the joins next to
  // the two faces.
  const auto describe = [&](int32_t k, const int32_t* chain_curves, const int32_t* chain_senses, int32_t count,
                            int32_t* a, int32_t* b, int32_t* swap, int32_t step) {
    const int32_t sub = subvols[k - 1];
    const int32_t* entries = faces + 2 * (k - 1);
    int32_t pair[4] = {0, 0, 0, 0};
    soijcr(&e, &sub, &count, chain_curves, chain_senses, entries, flist1 + 2 * (k - 1), flist2 + 2 * (k - 1), pair,
           data, t1, data, t2, &st);
    if (st != 0) return step;
    // The tables count records, while socpil is given counts of words: 3 records make 12.
    const int32_t w1 = 4 * t1[kCount], w2 = 4 * t2[kCount];
    // An empty table has no first element to point at, so the zero count itself serves as a valid
    // address.
    const int32_t* l1 = w1 > 0 ? reinterpret_cast<const int32_t*>(at(data, t1[kIndex], 1, 4)) : &w1;
    const int32_t* l2 = w2 > 0 ? reinterpret_cast<const int32_t*>(at(data, t2[kIndex], 1, 4)) : &w2;
    socpil(solid, context, pair, flist2 + 2 * (k - 1), l1, &w1, l2, &w2, a, b, swap, &st);
    // Freed before st is examined, so a failing socpil leaves neither these stacks nor the record
    // tables behind.
    for (int32_t h : {pair[0], pair[2]})
      if (h != 0) finpil(&h);
    free_records(t1);
    free_records(t2);
    // The caller's step stands for soijcr and the next one for socpil: 13 and 14 for the item's
    // own chain, 15 and 16 for the others.
    return st != 0 ? step + 1 : 0;
  };
  for (int32_t k = 1; k <= items; ++k) {
    const int32_t sub = subvols[k - 1];
    int32_t ordinal[2] = {0, 0};
    for (int32_t j = 0; j < 2; ++j)
      if (socusv(&e, &faces[2 * (k - 1) + j], &sub, &ordinal[j], &st), st != 0) return finish(st, 6);
    common[kCount] = 0;
    if (soswig(&e, &one, &ordinal[0], &one, &ordinal[1], data, common, &st) != 0 || st != 0)
      return finish(st != 0 ? st : 27, 7);
    if (common[kCount] == 0) return finish(27, 8);
    int32_t walked[2] = {0, 0};
    for (int32_t j = 0; j < 2; ++j) {
      release(ords);
      release(vals);
      if (socssv(&e, &flist1[2 * (k - 1) + j], &flist2[2 * (k - 1) + j], ords, data, vals, data, &st), st != 0)
        return finish(st, 30 + j);
      walked[j] = ords[kCount];
    }
    std::vector<int32_t> mine, mine_senses;
    int32_t others = 0;
    chain[kCount] = senses[kCount] = rest[kCount] = 0;
    if (common[kCount] == 1) {
      mine = {get4(data, common[kIndex], 1)};
      mine_senses = {1};
    } else {
      const int32_t m = common[kCount];
      // The tables are sized for the worst case, all m curves in one chain or all in the others at
      // three words each.
      if (chain[kCapacity] < m && !grow(data, chain, m, 0)) return finish(36, 9);
      if (senses[kCapacity] < m && !grow(data, senses, m, 0)) return finish(36, 10);
      if (rest[kCapacity] < 3 * m && !grow(data, rest, 3 * m, 0)) return finish(36, 11);
      // The chains of the common curves, the item's curve sought among
      // them.
      std::vector<int32_t> list;
      for (int32_t j = 1; j <= m; ++j) list.push_back(get4(data, common[kIndex], j));
      if (sorcon(&curves[k - 1], list.data(), &m, data, chain, data, senses, data, rest, &st), st != 0)
        return finish(st, 12);
      for (int32_t j = 1; j <= chain[kCount]; ++j) {
        mine.push_back(get4(data, chain[kIndex], j));
        mine_senses.push_back(get4(data, senses[kIndex], j));
      }
      // Chain numbers ascend through the triples, so the last one read is the number of other
      // chains. Triples numbered 1, 1, 2 leave others at 2; an empty table leaves it at 0.
      for (int32_t r = 1; r <= rest[kCount] / 3; ++r) others = get4(data, rest[kIndex], 3 * r - 2);
    }
    int32_t a = 0, b = 0, swap = 0;
    if (const int32_t step = describe(k, mine.data(), mine_senses.data(), static_cast<int32_t>(mine.size()), &a, &b,
                                      &swap, 13);
        step != 0)
      return finish(st, step);
    pairs.set(2 * k - 1, a);
    pairs.set(2 * k, b);
    // Outcome 0 needs a single common curve and a count of 1 from socssv for both faces. Otherwise
    // it is 1, raised to 2 when another chain gives stacks that both compare as 1 with the item's
    // own.
    int32_t outcome = 1;
    if (others == 0 && common[kCount] == 1 && walked[0] == 1 && walked[1] == 1) {
      outcome = 0;
    } else {
      for (int32_t c = 1; c <= others; ++c) {
        std::vector<int32_t> cc, cs;
        for (int32_t r = 1; r <= rest[kCount] / 3; ++r)
          if (get4(data, rest[kIndex], 3 * r - 2) == c) {
            cc.push_back(get4(data, rest[kIndex], 3 * r - 1));
            cs.push_back(get4(data, rest[kIndex], 3 * r));
          }
        int32_t sa = 0, sb = 0, sw = 0;
        if (const int32_t step = describe(k, cc.data(), cs.data(), static_cast<int32_t>(cc.size()), &sa, &sb, &sw, 15);
            step != 0)
          return finish(st, step);
        const int32_t ea = cmppil(&a, &sa), eb = cmppil(&b, &sb);
        // The stacks of the other chain serve only for the comparison and are freed before its
        // result is tested, so the failure exits below do not leak them.
        finpil(&sa);
        finpil(&sb);
        if (ea >= 2) return finish(344, 17);
        if (eb >= 2) return finish(344, 18);
        if (ea == 1 && eb == 1) outcome = 2;
      }
      // A copy is swapped, so the caller's face list stays as given. The swap flag is that of the
      // item's own chain; those of the other chains are ignored.
      int32_t two[2] = {faces[2 * (k - 1)], faces[2 * (k - 1) + 1]};
      if ((swap & 1) != 0) std::swap(two[0], two[1]);
      if (socadj(&e, &sub, two, &extra_a, &extra_b, &st), st != 0) return finish(st, 32);
      // soctra takes the counts from entry 1 of the reference stack and sorts the path stack from
      // its bottom, so it has to run while the extra stacks still stand alone, before coppil.
      if (soctra(&extra_a, &extra_b, &st), st != 0) return finish(st, 33);
      if (coppil(&extra_a, &a) != 0) return finish(344, 34);
      if (coppil(&extra_b, &b) != 0) return finish(344, 35);
      drop(&extra_a);
      drop(&extra_b);
    }
    // Entry 1 of b becomes 10, 11 or 12. soctrz reads such a first entry as a code word: 11 and 12
    // announce two further lists, 10 does not.
    const int32_t word = 10 + outcome;
    if (modpil(&b, &one, &word) != 0) return finish(344, 24);
  }
  int32_t none[5] = {0, 1, 0, 0, 2};
  const int32_t order = 0;
  // The fixed storage has room for one result, so several items use the work area instead. The
  // results are read out before finish releases od.
  void* obase = items == 1 ? static_cast<void*>(fixed_result) : static_cast<void*>(data);
  sopaar(pairs.base, pairs.d, data, none, mode, spare, options, &order, obase, od, &st);
  if (st != 0) return finish(st, 22);
  if (od[kCount] != items) return finish(27, 23);
  for (int32_t k = 1; k <= items; ++k) paths[k - 1] = get4(obase, od[kIndex], k);
  return finish(0, 0);
}
