// The partition sort shared by the record sorts of the system services and
// of the mathematics library: parts of more than `small_limit` slots are
// partitioned around a pivot that cycles through n/2, n/2 + n/4, n/2,
// n/2 - n/4 with a free slot, the smaller part first; smaller parts go to
// `small`. Not re-entrant (its part stack is static), like its callers.
#pragma once

#include <cstdint>

namespace kov::sys {

// Pivot offset within a part of n + 1 records on partition step `step` of
// one call: n/2, n/2 + n/4, n/2, n/2 - n/4, and again.
inline int32_t pivot_offset(int32_t n, int32_t step) {
  switch (step % 4) {
    case 1: return n / 2 + n / 4;
    case 3: return n / 2 - n / 4;
    default: return n / 2;
  }
}

// The partition scheme of sori4 and suri4 over abstract slots: key(i) is the
// key of slot i, move(from, to) copies a slot, save/restore keep the pivot.
// Sorts slots first..last (0-based) ascending; deferred parts on `stack`.
template <typename Key, typename Move, typename Save, typename Restore, typename Small>
void partition_sort(int32_t first, int32_t last, Key key, Move move, Save save, Restore restore, Small small,
                    int32_t small_limit) {
  struct Part {
    int32_t first, last, n;
  };
  static Part stack[32];
  int32_t depth = 0, step = 0;
  int32_t f = first, l = last;
  for (;;) {
    if (l - f + 1 <= small_limit) {
      if (l > f) small(f, l);
      if (depth == 0) return;
      --depth;
      f = stack[depth].first;
      l = stack[depth].last;
      continue;
    }
    const int32_t n = l - f;
    const int32_t p = f + pivot_offset(n, step++);
    const auto pk = key(p);
    int32_t ls = f;
    while (ls < p && !(pk < key(ls))) ++ls;
    int32_t rs = l;
    while (rs > p && !(key(rs) < pk)) --rs;
    int32_t u = ls - f;
    int32_t d = p;
    if (ls != p || rs != p) {
      save(p);
      if (ls < p) move(ls, p);
      d = ls;
      int32_t o = rs;
      while (d != o) {
        if (!(pk < key(o))) {
          move(o, d);
          bool reached = false;
          for (;;) {
            ++d;
            ++u;
            if (d == o) {
              reached = true;
              break;
            }
            if (!(key(d) < pk)) break;
          }
          if (reached) break;
          move(d, o);
        }
        --o;
      }
      restore(d);
    }
    // Left part f .. d-1 (u records), right part d+1 .. l.
    if (2 * u < n) {
      if (l > d + 1) stack[depth++] = {d + 1, l, l - d - 1};
      l = d - 1;
    } else {
      if (d - 1 > f) stack[depth++] = {f, d - 1, d - 1 - f};
      f = d + 1;
    }
  }
}

// The multi-key sort of multir and multur over entries first..last: sorts
// them on key level 0, then each run of entries equal on levels 0..k on
// level k + 1, depth-first, up to level m - 1. sort(lo, hi, level) sorts
// entries lo..hi on `level`; key(i, level) is the key of entry i there.
// `work` holds 3 * m cells: per level the next entry to scan, the last
// entry of the level's run and the run's key value.
template <typename Key, typename Sort>
void multi_key_sort(int32_t first, int32_t last, int32_t m, int32_t* work, Key key, Sort sort) {
  sort(first, last, 0);
  int32_t level = 0;
  work[0] = first;
  work[1] = last;
  work[2] = 0;
  while (level >= 0) {
    int32_t* w = work + 3 * level;
    const int32_t pos = w[0], end = w[1];
    if (pos > end || level == m - 1) {
      --level;
      continue;
    }
    const int32_t kv = key(pos, level);
    int32_t r = pos;
    while (r < end && key(r + 1, level) == kv) ++r;
    w[0] = r + 1;
    w[2] = kv;
    if (r > pos) {
      sort(pos, r, level + 1);
      ++level;
      work[3 * level] = pos;
      work[3 * level + 1] = r;
      work[3 * level + 2] = 0;
    }
  }
}

}  // namespace kov::sys
