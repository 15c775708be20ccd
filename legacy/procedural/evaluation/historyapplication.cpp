// The sub-volume application of an applied point path (kind -249): the
// face pairs it names on the current solid, the items between them as
// candidate groups of elements, the groups that best fit the pairs the
// path recorded, and the face pairs on the two sides of each element
// chosen.
#include <algorithm>
#include <cstdint>
#include <vector>

#include "history_tables.h"
#include "kovevaluation.h"
#include "kovpending.h"
#include "kovsolidtree.h"

namespace {

using namespace kov::hist;

// The result is a raw address taken from the descriptor's present index, so take it again after
// any call that may grow or move the table. With index 1 it equals the base itself.
int32_t* first4(void* base, const int32_t* d) { return reinterpret_cast<int32_t*>(at(base, d[kIndex], 1, 4)); }
int32_t* first8(void* base, const int32_t* d) { return reinterpret_cast<int32_t*>(at(base, d[kIndex], 1, 8)); }

// Appends 4-byte values to a table whose index names its first element.
bool append4(void* base, int32_t* d, const std::vector<int32_t>& v) {
  // An empty list returns before the kind is set or room is asked for, so an untouched descriptor
  // stays untouched.
  if (v.empty()) return true;
  if (d[kKind] == 0) d[kKind] = 2;
  // Growth may change the index, so the writes below read it from the descriptor again. With count
  // 3 and two values, room for 5 is requested with 20 spare, and the values land in elements 4 and
  // 5.
  if (!grow(base, d, d[kCount] + static_cast<int32_t>(v.size()), 20)) return false;
  for (int32_t x : v) put4(base, d[kIndex], ++d[kCount], x);
  return true;
}
// Adds one two-word element, with kind 3 where append4 uses kind 2. The count moves only after
// growth has succeeded, so a failure leaves the table's contents as they were.
bool append8(void* base, int32_t* d, int32_t a, int32_t b) {
  if (d[kKind] == 0) d[kKind] = 3;
  if (!grow(base, d, d[kCount] + 1, 20)) return false;
  put8(base, d[kIndex], ++d[kCount], a, b);
  return true;
}

// The first polyhedral solid (type 17) on a path stack; 0, or the
// failing step (3 or 4 the stack with 344, 5 a conversion with 27).
int32_t solid_on(int32_t pstack, int32_t* id, int32_t* code) {
  int32_t count = 0, st = 0;
  // The comma makes this one statement do two things: store the status in code and return the
  // step, which the caller hands to its own failure report.
  if (!stack_count(pstack, &count)) return *code = 344, 4;
  for (int32_t p = 1; p <= count; ++p) {
    int32_t v = 0, e = 0, type = 0, subtype = 0;
    if (lecpil(&pstack, &p, &v) != 0) return *code = 344, 4;
    if (giucnz(&v, &e, &st) != 0) return *code = 27, 5;
    lectyp(&e, &type, &subtype);
    // The identifier read from the stack is handed back, not the element it converts to; the later
    // calls take the identifier.
    if (type == 17) return *id = v, 0;
  }
  return *code = 344, 3;
}

// Gets the candidate groups as face pairs from sochli, scores them by how many of their members
// occur among the recorded pairs T3, and appends the elements of each top-scoring group to the
// result table. found is incremented here and not cleared, so the caller must zero it first. Ties
// are all kept, and with a best score of 0 every group ties.
int32_t select_groups(const int32_t* solid, const int32_t* sid, const int32_t* diff, void* ibase, int32_t* idesc,
                      const int32_t* t1, const int32_t* n1, const int32_t* t2, const int32_t* n2, const int32_t* t3,
                      const int32_t* n3, void* cb, int32_t* cd, void* pb, int32_t* pd, void* mb, int32_t* md, void* rb,
                      int32_t* rd, int32_t* found, int32_t* code, int32_t* status, int32_t chain_mode) {
  (void)solid;
  *status = 0;
  const char* name = "SOAPP3";
  int32_t w[5] = {0, 1, 1, 0, -12}, st = 0;
  // Every exit goes through here so that the work table is freed. Step 0 means success and leaves
  // the status at 0.
  const auto finish = [&](int32_t c, int32_t step) {
    release(w);
    return step == 0 ? 0 : fail_at(status, c, step, name);
  };
  // T1 holds two words per pair, so its length is passed in words: 3 pairs give 6.
  const int32_t ordinals = 2 * *n1;
  if (sochli(&chain_mode, sid, ibase, idesc, t1, &ordinals, t2, n2, data, w, &st) != 0) return finish(st, 1);
  struct Member {
    int32_t first, second;
  };
  std::vector<std::vector<Member>> groups;
  // The work table is a run of 12-byte records: a header whose first word is the member count m,
  // then m members. With m = 2 at record 1, the members are records 2 and 3 and the next header is
  // record 4. The inner bound stops a count from reading past the records in use.
  for (int32_t r = 1; r <= w[kCount];) {
    const unsigned char* h = at(data, w[kIndex], r, 12);
    const int32_t m = kov::load<int32_t>(h, 0);
    std::vector<Member> g;
    for (int32_t k = 1; k <= m && r + k <= w[kCount]; ++k) {
      const unsigned char* x = at(data, w[kIndex], r + k, 12);
      g.push_back({kov::load<int32_t>(x, 0), kov::load<int32_t>(x, 4)});
    }
    groups.push_back(g);
    r += m + 1;
  }
  // Chain mode 1 needs both words of the pair to agree; mode 2 compares the first word alone,
  // which is the difference between soapp3 and soapp32.
  const auto matches = [&](const Member& m, int32_t j) {
    return t3[2 * j] == m.first && (chain_mode == 2 || t3[2 * j + 1] == m.second);
  };
  const auto on_path = [&](const Member& m) {
    for (int32_t j = 0; j < *n3; ++j)
      if (matches(m, j)) return true;
    return false;
  };
  int32_t best = 0;
  std::vector<int32_t> scores;
  for (const auto& g : groups) {
    const int32_t s = static_cast<int32_t>(std::count_if(g.begin(), g.end(), on_path));
    scores.push_back(s);
    best = std::max(best, s);
  }
  if (groups.empty()) return finish(27, 6);
  // The groups of T2: a count followed by that many elements.
  int32_t at2 = 0, chosen_members = 0;
  // Groups and T2 entries are paired by position, so both must list the candidates in the same
  // order. T2 = (2, a, b, 1, c) gives group 0 the elements a, b and group 1 the element c.
  for (std::size_t gi = 0; gi < groups.size() && at2 < *n2; ++gi) {
    const int32_t c = t2[at2];
    std::vector<int32_t> elements(t2 + at2 + 1, t2 + at2 + 1 + c);
    // The offset has to advance before the score test; otherwise a skipped group would leave the
    // next one reading the wrong count.
    at2 += c + 1;
    if (scores[gi] != best) continue;
    ++*found;
    // With several tied groups the last one's size remains, and the final code is 1 only if that
    // size and the best score both equal the number of recorded pairs. For 3 recorded pairs, a
    // group of 4 that matches all 3 still gives 2.
    chosen_members = static_cast<int32_t>(groups[gi].size());
    // The differences are lists of first words: the group's own members, those of its members
    // absent from T3, and the T3 pairs the group lacks. Tied groups are appended one after another
    // with no separator between them.
    if (*diff != 0) {
      std::vector<int32_t> chosen, off_path, missing;
      for (const Member& m : groups[gi]) {
        chosen.push_back(m.first);
        if (!on_path(m)) off_path.push_back(m.first);
      }
      for (int32_t j = 0; j < *n3; ++j)
        if (std::none_of(groups[gi].begin(), groups[gi].end(), [&](const Member& m) { return matches(m, j); }))
          missing.push_back(t3[2 * j]);
      if (!append4(cb, cd, chosen)) return finish(36, 2);
      if (!append4(pb, pd, missing)) return finish(36, 3);
      if (!append4(mb, md, off_path)) return finish(36, 4);
    }
    if (!append4(rb, rd, elements)) return finish(36, 5);
  }
  *code = chosen_members == *n3 && best == *n3 ? 1 : 2;
  return finish(0, 0);
}

}  // namespace

KOV_API int32_t soapp3(const int32_t* solid, const int32_t* sid, const int32_t* diff, void* ibase, int32_t* idesc,
                       const int32_t* t1, const int32_t* n1, const int32_t* t2, const int32_t* n2, const int32_t* t3,
                       const int32_t* n3, void* cb, int32_t* cd, void* pb, int32_t* pd, void* mb, int32_t* md,
                       void* rb, int32_t* rd, int32_t* found, int32_t* code, int32_t* status) {
  return select_groups(solid, sid, diff, ibase, idesc, t1, n1, t2, n2, t3, n3, cb, cd, pb, pd, mb, md, rb, rd, found,
                       code, status, 1);
}

KOV_API int32_t soapp32(const int32_t* solid, const int32_t* sid, const int32_t* diff, void* ibase, int32_t* idesc,
                        const int32_t* t1, const int32_t* n1, const int32_t* t2, const int32_t* n2, const int32_t* t3,
                        const int32_t* n3, void* cb, int32_t* cd, void* pb, int32_t* pd, void* mb, int32_t* md,
                        void* rb, int32_t* rd, int32_t* found, int32_t* code, int32_t* status) {
  return select_groups(solid, sid, diff, ibase, idesc, t1, n1, t2, n2, t3, n3, cb, cd, pb, pd, mb, md, rb, rd, found,
                       code, status, 2);
}

// Fills T1 with the face pairs the path names, then turns each pair into items and each item into
// its elements. The elements go to the result table flat and to T2 as count-prefixed groups, one
// group per item, so found equals the number of groups added. The result and T2 tables are
// appended to, not cleared.
KOV_API int32_t soapp1(const int32_t* solid, const int32_t* sid, const int32_t* path, int32_t* level, void* sbase,
                       int32_t* sdesc, void* ibase, int32_t* idesc, void* t1b, int32_t* t1, void* t2b, int32_t* t2,
                       void* rb, int32_t* rd, int32_t* code, int32_t* found, int32_t* status) {
  *status = 0;
  *code = 0;
  const char* name = "SOAPP1";
  int32_t st = 0, items = 0, elements = 0;
  const auto failed = [&](int32_t c, int32_t step) {
    drop(&items);
    drop(&elements);
    return fail_at(status, c, step, name);
  };
  bool second = false;
  for (;;) {
    // The second attempt rebuilds the pairs from nothing, so those of the first must not remain
    // counted.
    t1[kCount] = 0;
    const int32_t flag = second ? -1 : 0;
    soalsv(solid, path, level, &flag, sbase, sdesc, t1b, t1, &st);
    if (st != 0) return failed(st, 1);
    *found = 0;
    for (int32_t k = 1; k <= t1[kCount]; ++k) {
      const int32_t keys[2] = {get8(t1b, t1[kIndex], k, 1), get8(t1b, t1[kIndex], k, 2)}, two = 2;
      if (sosvit(sid, keys, &two, ibase, idesc, &items, &st) != 0) return failed(st, 2);
      if (items == 0) {
        // A pair without items is zeroed in place instead of removed, so the pairs after it keep
        // their ordinals.
        put8(t1b, t1[kIndex], k, 0, 0);
        continue;
      }
      std::vector<int32_t> list;
      if (!stack_values(items, &list)) return failed(344, 3);
      *found += static_cast<int32_t>(list.size());
      for (int32_t item : list) {
        if (soitbr(sid, &item, ibase, idesc, &elements, &st) != 0) return failed(st, 6);
        if (elements == 0) return failed(27, 7);
        std::vector<int32_t> members;
        if (!stack_values(elements, &members)) return failed(344, 8);
        if (members.empty()) return failed(27, 9);
        if (!append4(rb, rd, members)) return failed(36, 10);
        // An item with elements a, b, c is stored as 3, a, b, c, the layout select_groups walks.
        std::vector<int32_t> group{static_cast<int32_t>(members.size())};
        group.insert(group.end(), members.begin(), members.end());
        if (!append4(t2b, t2, group)) return failed(36, 13);
        drop(&elements);
      }
      drop(&items);
    }
    // Success on the first attempt leaves code at 0. Success on the second leaves it at 3 or 4,
    // which makes the caller stop before any selection.
    if (*found != 0) return 0;
    if (!second) {
      int32_t element = 0, referrers = 0;
      if (giucnz(path, &element, &st) != 0) return failed(27, 16);
      lecnfi(&element, &referrers);
      *code = referrers == 0 ? 3 : 4;
    }
    // One second attempt, through the history, keeping the code set above.
    if (second || t1[kCount] == 0 || level[0] == 0) return 0;
    second = true;
  }
}

// Turns the recorded stacks into face pairs: sorsre leaves stack handles in T3, and each two
// consecutive handles become one pair, written back into the same table. On return the count is
// the number of pairs made.
KOV_API int32_t soapp2(const int32_t* pstack, const int32_t* rstack, void* sbase, int32_t* sdesc, const int32_t* mode,
                       void* t3b, int32_t* t3, int32_t* status) {
  *status = 0;
  const char* name = "SOAPP2";
  int32_t level = 0, pairs = 0, st = 0;
  const auto finish = [&](int32_t c, int32_t step) {
    drop(&level);
    drop(&pairs);
    return step == 0 ? 0 : fail_at(status, c, step, name);
  };
  if (sorsre(pstack, rstack, &level, &pairs, t3b, t3, &st) != 0) return finish(st, 1);
  // The number of handles is taken from the capacity word, not the count. With 6 entries, three
  // pairs are made.
  const int32_t entries = t3[kCapacity];
  int32_t made = 0;
  for (int32_t i = 1; 2 * i <= entries; ++i) {
    int32_t a = get8(t3b, t3[kIndex], 2 * i - 1, 1), b = get8(t3b, t3[kIndex], 2 * i, 1);
    int32_t pair[2] = {0, 0};
    sojrth(mode, &a, &b, sbase, sbase, sdesc, pair, &st);
    // The stacks are freed and their slots zeroed before the status is tested, so a failed
    // conversion leaves no freed handle in the table.
    drop(&a);
    drop(&b);
    put8(t3b, t3[kIndex], 2 * i - 1, 0, 0);
    put8(t3b, t3[kIndex], 2 * i, 0, 0);
    if (st != 0) {
      // The handles not yet reached still own stacks, so they are freed here before giving up. A
      // failure at i = 2 frees entries 5 onwards, and the count keeps the one pair already made.
      for (int32_t k = 2 * i + 1; k <= entries; ++k) {
        int32_t h = get8(t3b, t3[kIndex], k, 1);
        drop(&h);
        put8(t3b, t3[kIndex], k, 0, 0);
      }
      t3[kCount] = made;
      return finish(st, 2);
    }
    // Writing in place is possible because pair i goes to slot i, which is at or before the slots
    // 2i - 1 and 2i just read. The two words are stored in swapped order.
    put8(t3b, t3[kIndex], i, pair[1], pair[0]);
    made = i;
  }
  t3[kCount] = made;
  return finish(0, 0);
}

// For each element, finds its item and then the two face keys of that item, and appends them to
// the pair table in the orientation T1 uses when T1 holds the pair.
KOV_API int32_t soapp4(const int32_t* sid, const int32_t* r, const int32_t* nr, void* ibase, int32_t* idesc,
                       const int32_t* t1, const int32_t* n1, void* qb, int32_t* qd, int32_t* status) {
  *status = 0;
  const char* name = "SOAPP4";
  if (qd[kKind] == 0) qd[kKind] = 3;
  // Room for all nr pairs is reserved once, so the loop can write without growing the table again.
  if (!grow(qb, qd, qd[kCount] + *nr, 20)) return fail_at(status, 36, 1, name);
  int32_t st = 0;
  for (int32_t k = 0; k < *nr; ++k) {
    int32_t item = 0, keys[2] = {0, 0}, count = 0;
    if (sobrit(sid, &r[k], ibase, idesc, &item, &st) != 0) return fail_at(status, st, 2, name);
    if (soitsv(sid, &item, ibase, idesc, keys, &count, &st) != 0) return fail_at(status, st, 3, name);
    // Keys (5, 9) meet a T1 pair (9, 5) and are turned into (9, 5). If no reversed pair is found,
    // the keys stay as soitsv gave them.
    for (int32_t j = 0; j < *n1; ++j)
      if (keys[0] == t1[2 * j + 1] && keys[1] == t1[2 * j]) {
        std::swap(keys[0], keys[1]);
        break;
      }
    put8(qb, qd[kIndex], ++qd[kCount], keys[0], keys[1]);
  }
  return 0;
}

namespace {

// Reads the path, takes one of two short cuts when the answer is already recorded, and otherwise
// runs soapp1 for candidates, soapp2 for the recorded pairs, the selection, and soapp4 for the
// side faces. The order matters, since each step works on tables the previous ones filled.
int32_t apply(const int32_t* option, const int32_t* solid, const int32_t* path, int32_t* level, void* sb, int32_t* sd,
              void* rb, int32_t* rd, void* qb, int32_t* qd, void* ib, int32_t* id, int32_t* code, int32_t* found,
              void* d1b, int32_t* d1, void* d2b, int32_t* d2, void* d3b, int32_t* d3, int32_t* status, bool second_form) {
  *status = 0;
  const char* name = "SOARCU";
  int32_t t1[5] = {0, 0, 0, 0, 3}, t2[5] = {0, 1, 2, 0, 2}, t3[5] = {0, 0, 0, 0, 3}, list[5] = {0, 1, 1, 0, 2};
  // The three difference tables are overwritten without being freed, so a caller must release any
  // table they still hold before calling.
  for (int32_t* d : {d1, d2, d3}) reset(d, 0, 0, 2);
  // The caller's table may already have entries; this count marks where they end, so that
  // candidates can be taken back later.
  const int32_t r0 = rd[kCount];
  // The sign is tested as well as the bit, because a negative option such as -1 also has bit 2
  // set. Option 0 orients only, 2 orients and lists differences, and -1 does neither.
  const bool orient = *option >= 0, diff = *option >= 0 && (*option & 2) != 0;
  int32_t pstack = 0, rstack = 0, kind = 0, st = 0;
  const auto finish = [&](int32_t c, int32_t step) {
    for (int32_t* d : {t1, t2, t3, list}) release(d);
    drop(&pstack);
    drop(&rstack);
    return step == 0 ? 0 : fail_at(status, c, step, name);
  };
  const int32_t one = 1;
  if (solepa(path, &one, &pstack, &rstack, &kind, &st) != 0) return finish(st != 0 ? st : 27, 1);
  // A path of another kind ends with status 256, traced as 2256 for step 2.
  if (kind != -249) return finish(256, 2);
  int32_t sid = 0, mode = 1;
  if (*solid == 0) {
    int32_t c = 0;
    const int32_t step = solid_on(pstack, &sid, &c);
    if (step != 0) return finish(c, step);
  } else {
    int32_t e = 0;
    if (giucnz(solid, &e, &st) != 0) return finish(27, 6);
    sid = *solid;
    mode = 2;
  }
  int32_t header = 0;
  if (lecpil(&rstack, &one, &header) != 0) return finish(344, 4);
  // With this header the stacks hold the answer directly: the path entries after the first are the
  // elements, and words 4 and 7 of the second stack are their face pair. No search or selection is
  // run.
  if (header == -999) {
    std::vector<int32_t> entries;
    if (!stack_values(pstack, &entries)) return finish(344, 4);
    if (!append4(rb, rd, std::vector<int32_t>(entries.begin() + (entries.empty() ? 0 : 1), entries.end())))
      return finish(36, 8);
    int32_t v4 = 0, v7 = 0;
    const int32_t four = 4, seven = 7;
    if (lecpil(&rstack, &four, &v4) != 0 || lecpil(&rstack, &seven, &v7) != 0) return finish(344, 4);
    if (!append8(qb, qd, v4, v7)) return finish(36, 8);
    *code = *found = 1;
    return finish(0, 0);
  }
  int32_t flag = 0, values[10] = {0};
  // The comma discards the return value, so failure is judged by st alone.
  if (soldet(path, &one, &flag, values, data, list, &st), st != 0) return finish(st, 7);
  // The stored list is the result as it stands. This exit comes before soapp4, so no face pairs
  // are added to the pair table.
  if (flag == 1) {
    std::vector<int32_t> stored;
    for (int32_t k = 1; k <= list[kCount]; ++k) stored.push_back(get4(data, list[kIndex], k));
    if (!append4(rb, rd, stored)) return finish(36, 8);
    *code = *found = 1;
    return finish(0, 0);
  }
  if (soapp1(solid, &sid, path, level, sb, sd, ib, id, data, t1, data, t2, rb, rd, code, found, &st) != 0)
    return finish(st, 9);
  // These codes end the call successfully but early. Whatever soapp1 found stays in the result
  // table and in found, unselected and without face pairs.
  if (*code == 3 || *code == 4) return finish(0, 0);
  if (soapp2(&pstack, &rstack, sb, sd, &mode, data, t3, &st) != 0) return finish(st, 11);
  // With no recorded pairs there is nothing to score against, so every candidate stays, and the
  // code says whether there was exactly one.
  if (t3[kCount] == 0) {
    *code = *found == 1 ? 1 : 2;
  } else {
    // Drops the candidates soapp1 appended, leaving the caller's own entries, because the
    // selection appends the chosen groups again. If r0 is 4 and soapp1 raised the count to 9, it
    // goes back to 4.
    rd[kCount] = r0;
    *found = 0;
    const int32_t d = diff ? 1 : 0;
    const int32_t n1 = t1[kCount], n2 = t2[kCount], n3 = t3[kCount];
    const auto select = second_form ? soapp32 : soapp3;
    // The difference tables are passed in reverse: d3 receives the chosen group, d2 the recorded
    // pairs it lacks, and d1 its members that are not recorded.
    if (select(solid, &sid, &d, ib, id, first8(data, t1), &n1, first4(data, t2), &n2, first8(data, t3), &n3, d3b, d3,
               d2b, d2, d1b, d1, rb, rd, found, code, &st) != 0)
      return finish(st, 12);
  }
  // The faces on the sides of every element of the result table, those
  // the caller's table held before included.
  if (orient) {
    const int32_t nr = rd[kCount], n1 = t1[kCount];
    if (soapp4(&sid, reinterpret_cast<int32_t*>(at(rb, rd[kIndex], 1, 4)), &nr, ib, id, first8(data, t1), &n1, qb, qd,
               &st) != 0)
      return finish(st, 13);
  }
  return finish(0, 0);
}

}  // namespace

KOV_API int32_t soarcu(const int32_t* option, const int32_t* solid, const int32_t* path, int32_t* level, void* sb,
                       int32_t* sd, void* rb, int32_t* rd, void* qb, int32_t* qd, void* ib, int32_t* id, int32_t* code,
                       int32_t* found, void* d1b, int32_t* d1, void* d2b, int32_t* d2, void* d3b, int32_t* d3,
                       int32_t* status) {
  return apply(option, solid, path, level, sb, sd, rb, rd, qb, qd, ib, id, code, found, d1b, d1, d2b, d2, d3b, d3,
               status, false);
}

KOV_API int32_t soarcu2(const int32_t* option, const int32_t* solid, const int32_t* path, int32_t* level, void* sb,
                        int32_t* sd, void* rb, int32_t* rd, void* qb, int32_t* qd, void* ib, int32_t* id,
                        int32_t* code, int32_t* found, void* d1b, int32_t* d1, void* d2b, int32_t* d2, void* d3b,
                        int32_t* d3, int32_t* status) {
  return apply(option, solid, path, level, sb, sd, rb, rd, qb, qd, ib, id, code, found, d1b, d1, d2b, d2, d3b, d3,
               status, true);
}

// Runs soarcu with a local level and local tables for the first search data and the face pairs.
// Both tables are freed on success and failure alike, so the caller gets the elements and
// differences but not the pairs.
KOV_API int32_t soarcr(const int32_t* option, const int32_t* solid, const int32_t* path, void* rb, int32_t* rd,
                       void* ib, int32_t* id, int32_t* code, int32_t* found, void* d1b, int32_t* d1, void* d2b,
                       int32_t* d2, void* d3b, int32_t* d3, int32_t* status) {
  *status = 0;
  int32_t level[2] = {0, 0}, scratch[5] = {0, 0, 0, 0, 3}, pairs[5] = {0, 0, 0, 0, 3}, st = 0;
  const int32_t failed = soarcu(option, solid, path, level, data, scratch, rb, rd, data, pairs, ib, id, code, found,
                                d1b, d1, d2b, d2, d3b, d3, &st);
  release(scratch);
  release(pairs);
  if (failed != 0) return fail_at(status, st, 1, "SOARCR");
  return 0;
}
