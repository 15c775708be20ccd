// The faces of an evaluated solid S that face references lead to: first
// the face entries of S that carry the reference's face pair, then the
// pair translated through the joins of a history level, then the faces of
// the origins the face derives from. soloug and soloug2 walk a list of
// history items and count the faces per item; soloug6, soloug7 and
// soloug1 take face pairs and give the matching face entries.
#include <cstdint>
#include <vector>

#include "history_tables.h"
#include "kovevaluation.h"
#include "kovpending.h"
#include "kovsolidtree.h"
#include "loop_lists.h"

// The translation of face pairs through the joins of a level (the maths
// library declares a stub of this name, so it is not in a shared header).
extern "C" KOV_EXPORT int32_t sijlou(const int32_t* mode, const int32_t* solid, const int32_t* level, void* pbase,
                                     void* same_base, int32_t* pdesc, void* jbase, int32_t* jdesc, void* fbase, int32_t* fdesc,
                                     int32_t* pairs, const int32_t* count, void* rbase, int32_t* rdesc,
                                     int32_t* status);

namespace {

using namespace kov::hist;

// The two numbers by which the face entries of a solid are looked up. Translation drops a pair
// unless both members are above 0.
struct Pair {
  int32_t selector = 0, join = 0;
};

// The joins of the level, gathered at most once per call.
struct Joins {
  // jd holds the joins as 16-byte records, filled by sijlo1 and tosijl. fd is the second table
  // sijlo1 fills, and it is passed along with jd to each translation.
  int32_t jd[5] = {0, 1, 0, 0, -16}, fd[5] = {0, 1, 0, 0, -16};
  enum { kNotGathered, kPresent, kNone } state = kNotGathered;
  ~Joins() {
    release(jd);
    release(fd);
  }
  // 0, or the failing step (the level's joins, the solid's own) with the
  // status.
  int32_t gather(int32_t history, int32_t level, int32_t level_step, int32_t own_step, int32_t* code) {
    // The state changes only after a complete gathering. Later items of the same walk then reuse
    // the tables instead of appending the same joins again.
    if (state != kNotGathered) return 0;
    int32_t st = 0;
    // A negative level takes both sources: the joins sijlo1 finds for the level, then the solid's
    // own, which tosijl appends to the same table. A positive level takes only the solid's own.
    if (level < 0) {
      sijlo1(&history, &level, data, jd, data, fd, &st);
      if (st != 0) return *code = st, level_step;
    }
    if (level != 0) {
      tosijl(&history, data, jd, &st);
      if (st != 0) return *code = st, own_step;
    }
    state = jd[kCount] > 0 ? kPresent : kNone;
    return 0;
  }
  // The pairs translated (choice 1 through the sub-volume solid); those
  // with a member not above 0 dropped.
  int32_t translate(bool through_solid, int32_t mode, int32_t history, int32_t solid, int32_t level, void* pbase,
                    int32_t* pdesc, const std::vector<Pair>& pairs, std::vector<Pair>* out, int32_t* code) {
    out->clear();
    // The translation routines take the pairs as one flat run of numbers, selector then join, with
    // n counting pairs and not numbers.
    std::vector<int32_t> flat;
    for (const Pair& p : pairs) {
      flat.push_back(p.selector);
      flat.push_back(p.join);
    }
    const int32_t n = static_cast<int32_t>(pairs.size());
    int32_t rd[5] = {0, 1, 0, 0, 3}, st = 0;
    if (through_solid) {
      // sijlour takes the mode raised by 2 and the sub-volume solid in addition; otherwise both
      // routines get the same tables.
      const int32_t m = mode + 2;
      sijlour(&m, &history, &solid, &level, pbase, pbase, pdesc, data, jd, data, fd, flat.data(), &n, data, rd, &st);
    } else {
      sijlou(&mode, &history, &level, pbase, pbase, pdesc, data, jd, data, fd, flat.data(), &n, data, rd, &st);
    }
    if (st != 0) {
      release(rd);
      // The 1 only marks a failure. Each caller reports a step number of its own.
      return *code = st, 1;
    }
    for (int32_t k = 1; k <= rd[kCount]; ++k) {
      const Pair p{get8(data, rd[kIndex], k, 1), get8(data, rd[kIndex], k, 2)};
      if (p.selector > 0 && p.join > 0) out->push_back(p);
    }
    release(rd);
    return 0;
  }
};

// The origins of a face: their stacks, freed with the list.
struct Origins {
  int32_t ad[5], bd[5], cd[5];
  // The lists' bases are static storage of the library, inside the legacy
  // window, so that a list of more than ten origins can move into a work
  // table of its own; one walk holds them at a time.
  static inline int32_t ab[10] = {}, bb[10] = {}, cb[10] = {};
  Origins() {
    reset(ad, 1, 10, 2);
    reset(bd, 1, 10, 2);
    reset(cd, 1, 10, 2);
  }
  ~Origins() { clear(); }
  void clear() {
    // The stacks are freed before the tables that list them, and the reset then points the lists
    // back at the ten fixed entries.
    drop_listed(ab, ad);
    drop_listed(bb, bd);
    release(ad);
    release(bd);
    release(cd);
    reset(ad, 1, 10, 2);
    reset(bd, 1, 10, 2);
    reset(cd, 1, 10, 2);
  }
  int32_t count() const { return ad[kCount]; }
  int32_t path(int32_t k) { return get4(ab, ad[kIndex], k); }
  int32_t refs(int32_t k) { return get4(bb, bd[kIndex], k); }
  int32_t build(int32_t history, int32_t pstack, int32_t rstack, int32_t* st) {
    // soloop2 resets the three descriptors without freeing anything, so the stacks and tables of
    // the previous face must go first.
    clear();
    return soloop2(&history, &pstack, &rstack, ad, ab, bd, bb, cd, cb, st);
  }
};

// A face pair from two stacks.
bool pair_of(int32_t mode, int32_t pstack, int32_t rstack, void* pbase, int32_t* pdesc, Pair* p, int32_t* st) {
  int32_t result[2] = {0, 0};
  sojrth(&mode, &pstack, &rstack, pbase, pbase, pdesc, result, st);
  p->selector = result[0];
  p->join = result[1];
  return *st == 0;
}

// Appends the ordinals of the face entries of S carrying the pair to the
// result; the number appended, or -1 with the status.
int32_t faces_of(int32_t solid, const Pair& p, void* rbase, int32_t* rdesc, int32_t* st) {
  int32_t values[5] = {0, 0, 0, 0, 2};
  // The result list is shared by all items and grows, so the number found is a difference: 3
  // entries before and 5 after give 2. The list of values socssv also fills is not needed and is
  // released.
  const int32_t before = rdesc[kCount];
  socssv(&solid, &p.selector, &p.join, rdesc, rbase, values, data, st);
  release(values);
  return *st != 0 ? -1 : rdesc[kCount] - before;
}

// Notes which pair led to which: the item's own pair in the first two words, the translated or
// origin pair in the last two.
bool record_pair(void* base, int32_t* d, const Pair& item, const Pair& other) {
  if (d[kKind] == 0) d[kKind] = -16;
  if (!grow(base, d, d[kCount] + 1, 20)) return false;
  unsigned char* r = at(base, d[kIndex], ++d[kCount], 16);
  kov::store<int32_t>(r, 0, item.selector);
  kov::store<int32_t>(r, 4, item.join);
  kov::store<int32_t>(r, 8, other.selector);
  kov::store<int32_t>(r, 12, other.join);
  return true;
}

// The item walk of soloug (top) and soloug2.
void item_walk(bool top, int32_t choice, int32_t solid, int32_t history, const int32_t* level, int32_t mode,
               int32_t flag, const int32_t* paths, const int32_t* refs, int32_t n, const Pair& given,
               int32_t* path_desc, void* path_base, int32_t* rdesc, void* rbase, int32_t* cdesc, void* cbase,
               int32_t* pair_desc, void* pair_base, int32_t* status, const char* name) {
  *status = 0;
  // Each item goes through up to three stages: its own pair, that pair translated through the
  // joins, then the pairs of its origins. A later stage runs when no face has been found yet, or
  // when soloug is given bit 0 of the flag. The faces of all items are appended to one list, and
  // cdesc tells how many belong to each.
  Joins joins;
  Origins origins;
  // Stands in for the caller's path table in soloug2, which has none. Releasing it is harmless for
  // soloug, where it stays empty.
  int32_t own_table[5] = {0, 0, 0, 0, 0};
  int32_t* pdesc = top ? path_desc : own_table;
  void* pbase = top ? path_base : data;
  const auto finish = [&](int32_t code, int32_t step) {
    release(own_table);
    if (step != 0) fail_at(status, code, step, name);
  };
  reset(cdesc, 1, 10, 2);
  // Room for one count per item is made at the start, so the append at the end of the loop needs
  // no check.
  if (!room4(cbase, cdesc, n)) return finish(36, 1);
  int32_t s = 0, st = 0, code = 0;
  // The lookup in faces_of takes the element number s, while the translation takes the identifier
  // solid.
  if (giucnz(&solid, &s, &st) != 0) return finish(27, 2);
  const int32_t L = level[0];
  const bool follow = (flag & 1) != 0 && top;
  for (int32_t k = 0; k < n; ++k) {
    // soloug2 looks up the one given pair for each item; soloug replaces it with the pair of the
    // item's own stacks.
    Pair item = given;
    if (top && !pair_of(mode, paths[k], refs[k], pbase, pdesc, &item, &st)) return finish(st, 3);
    int32_t count = faces_of(s, item, rbase, rdesc, &st);
    if (count < 0) return finish(st, 4);
    const bool wanted = count == 0 || follow;
    if (L != 0 && wanted) {
      // Steps 29 and 25 tell a failure on the level's joins from one on the solid's own.
      if (const int32_t step = joins.gather(history, L, 29, 25, &code)) return finish(code, step);
      if (joins.state == Joins::kPresent) {
        std::vector<Pair> kept;
        const bool through = top && choice == 1;
        if (joins.translate(through, mode, history, solid, L, pbase, pdesc, {item}, &kept, &code) != 0)
          return finish(code, through ? 5 : 6);
        for (const Pair& p : kept) {
          if (top && !record_pair(pair_base, pair_desc, item, p)) return finish(36, 7);
          const int32_t more = faces_of(s, p, rbase, rdesc, &st);
          if (more < 0) return finish(st, 8);
          count += more;
        }
      }
    }
    // The count is tested again because the joins may have found faces since wanted was set.
    // Origins are followed only for a negative level whose second word is 1.
    if (level[1] == 1 && L < 0 && (count == 0 || follow)) {
      // soloop2 returns 0 even when it fails, so the comma discards its result and the status
      // decides.
      if (origins.build(history, paths[k], refs[k], &st), st != 0) return finish(st, 9);
      // Origin by origin until one leads to faces. The faces the item found
      // before (bit 0 of the flag word) stay in the result, and so in its
      // count, with the origins'.
      int32_t found = 0;
      // An item with 2 faces and the flag set, whose first origin gives none and whose second
      // gives 3, ends with 5; a third origin is not tried.
      for (int32_t o = 1; o <= origins.count() && found == 0; ++o) {
        Pair p;
        if (!pair_of(mode, origins.path(o), origins.refs(o), pbase, pdesc, &p, &st)) return finish(st, 10);
        if (top && !record_pair(pair_base, pair_desc, item, p)) return finish(36, 11);
        const int32_t more = faces_of(s, p, rbase, rdesc, &st);
        if (more < 0) return finish(st, 12);
        found += more;
      }
      count += found;
      origins.clear();
    }
    append4(cbase, cdesc, count);
  }
  finish(0, 0);
}

// The three callers differ in three ways: k6 brings its own path table and follows a list of
// faces, k7 leaves out the joins, and k1 adds to the result instead of replacing it.
enum class Lookup { k6, k7, k1 };

// The pair lookup of soloug6, soloug7 and soloug1.
void pair_lookup(Lookup entry, int32_t path, int32_t solid, int32_t history, const int32_t* level, int32_t mode,
                 int32_t npairs, int32_t* pair_desc, void* pair_base, int32_t* path_desc, void* path_base,
                 int32_t* rdesc, void* rbase, void* xbase, int32_t* xdesc, int32_t* status, const char* name) {
  *status = 0;
  // The given pairs are looked up together; if they give no face, their translations through the
  // joins are tried, then the pairs of the origins. Each stage runs only when the ones before it
  // found nothing.
  Joins joins;
  Origins origins;
  int32_t own_table[5] = {0, 0, 0, 0, 0}, pstack = 0, rstack = 0, a1 = 0, a2 = 0, b1 = 0, b2 = 0;
  int32_t records[5] = {0, 1, 0, 0, -12};
  const bool given_table = entry == Lookup::k6;
  int32_t* pdesc = given_table ? path_desc : own_table;
  void* pbase = given_table ? path_base : data;
  const auto finish = [&](int32_t code, int32_t step) {
    release(own_table);
    drop(&pstack);
    drop(&rstack);
    // The first two words of each record are stack handles, so they are dropped while the table
    // that holds them still exists.
    for (int32_t k = 1; k <= records[kCount]; ++k) {
      const unsigned char* r = at(data, records[kIndex], k, 12);
      int32_t x = kov::load<int32_t>(r, 0), y = kov::load<int32_t>(r, 4);
      drop(&x);
      drop(&y);
    }
    release(records);
    for (int32_t* h : {&a1, &a2, &b1, &b2}) drop(h);
    if (step != 0) fail_at(status, code, step, name);
  };
  std::vector<int32_t> flat;
  for (int32_t k = 1; k <= npairs; ++k) {
    flat.push_back(get8(pair_base, pair_desc[kIndex], k, 1));
    flat.push_back(get8(pair_base, pair_desc[kIndex], k, 2));
  }
  const bool appends = entry == Lookup::k1;
  int32_t st = 0, code = 0;
  const auto look = [&](const std::vector<int32_t>& pairs, bool anew) {
    const int32_t n = static_cast<int32_t>(pairs.size() / 2);
    // soclsv begins the result afresh and soclsv1 adds to it; anew makes the choice between them.
    if (anew)
      soclsv(&solid, &n, pairs.data(), rbase, rdesc, xbase, xdesc, &st);
    else
      soclsv1(&solid, &n, pairs.data(), rbase, rdesc, xbase, xdesc, &st);
    return st == 0;
  };
  // For soloug1 the result may already hold entries, and only new ones count as found: 4 on entry
  // and 6 now means 2. The other two start from 0.
  const int32_t before = appends ? rdesc[kCount] : 0;
  if (!look(flat, !appends)) return finish(st, 13);
  const auto found = [&] { return rdesc[kCount] - before; };
  const int32_t L = level[0];
  if (entry != Lookup::k7 && found() == 0 && L != 0) {
    if (const int32_t step = joins.gather(history, L, 30, 27, &code)) return finish(code, step);
    if (joins.state == Joins::kPresent) {
      std::vector<Pair> pairs, kept;
      for (std::size_t k = 0; k + 1 < flat.size(); k += 2) pairs.push_back({flat[k], flat[k + 1]});
      if (joins.translate(false, mode, history, solid, L, pbase, pdesc, pairs, &kept, &code) != 0)
        return finish(code, 14);
      std::vector<int32_t> again;
      for (const Pair& p : kept) {
        again.push_back(p.selector);
        again.push_back(p.join);
      }
      // With nothing left after the translation the lookup is skipped, and the result stays as the
      // first lookup left it.
      if (!again.empty() && !look(again, entry == Lookup::k6)) return finish(st, 15);
    }
  }
  if (found() != 0 || L >= 0 || level[1] != 1) return finish(0, 0);
  // The origins of the path's faces.
  std::vector<int32_t> translated;
  // Collects the pairs of all origins for a single lookup, where item_walk stops at the first
  // origin that leads to faces. Clearing at the end frees the stacks before the next face is
  // built.
  const auto origins_of = [&](int32_t ps, int32_t rs, int32_t build_step, int32_t pair_step) {
    if (origins.build(history, ps, rs, &st), st != 0) return code = st, build_step;
    for (int32_t o = 1; o <= origins.count(); ++o) {
      Pair p;
      if (!pair_of(mode, origins.path(o), origins.refs(o), pbase, pdesc, &p, &st)) return code = st, pair_step;
      translated.push_back(p.selector);
      translated.push_back(p.join);
    }
    origins.clear();
    return 0;
  };
  // soloug6 lets sordfs list the faces of the path and gathers the origins of each one before
  // looking anything up. The other two split the path into the stacks of one face.
  if (entry == Lookup::k6) {
    if (sordfs(&path, &a1, &a2, &b1, &b2, data, records, &st) != 0 || st != 0) return finish(st, 16);
    for (int32_t k = 1; k <= records[kCount]; ++k) {
      const unsigned char* r = at(data, records[kIndex], k, 12);
      if (const int32_t step = origins_of(kov::load<int32_t>(r, 0), kov::load<int32_t>(r, 4), 17, 18))
        return finish(code, step);
    }
  } else {
    int32_t kind = 0;
    const int32_t zero = 0;
    if (solepa(&path, &zero, &pstack, &rstack, &kind, &st) != 0) return finish(st, 21);
    if (const int32_t step = origins_of(pstack, rstack, 22, 23)) return finish(code, step);
  }
  // Nothing has been found at this point, so soloug6 and soloug7 may start the result afresh,
  // while soloug1 must add to keep the entries it came with.
  if (!translated.empty() && !look(translated, entry == Lookup::k7 || (entry == Lookup::k6 && found() == 0)))
    return finish(st, 20);
  finish(0, 0);
}

}  // namespace

KOV_API int32_t soloug(const int32_t* choice, const int32_t* solid, const int32_t* history, int32_t* level,
                       const int32_t* mode, const int32_t* flag, const int32_t* paths, const int32_t* refs,
                       const int32_t* count, int32_t* path_desc, void* path_base, int32_t* result_desc,
                       void* result_base, int32_t* count_desc, void* count_base, int32_t* pair_desc, void* pair_base,
                       int32_t* status) {
  // The empty pair is a placeholder: with top set, item_walk works out a pair for each item from
  // its stacks.
  item_walk(true, *choice, *solid, *history, level, *mode, *flag, paths, refs, *count, Pair{}, path_desc, path_base,
            result_desc, result_base, count_desc, count_base, pair_desc, pair_base, status, "SOLOUG;");
  return 0;
}

KOV_API int32_t soloug2(const int32_t* solid, const int32_t* history, int32_t* level, const int32_t* mode,
                        const int32_t* selector, const int32_t* join, const int32_t* paths, const int32_t* refs,
                        const int32_t* count, int32_t* result_desc, void* result_base, int32_t* count_desc,
                        void* count_base, int32_t* status) {
  // Pairs are recorded for soloug alone, so this descriptor stays empty and needs no release.
  int32_t unused[5] = {0, 1, 0, 0, -16};
  // Choice 2 and flag 0 keep the translation off the sub-volume solid and let the joins and
  // origins come in only when the given pair finds no face. The stacks in paths and refs are used
  // for the origins alone.
  item_walk(false, 2, *solid, *history, level, *mode, 0, paths, refs, *count, Pair{*selector, *join}, nullptr,
            nullptr, result_desc, result_base, count_desc, count_base, unused, data, status, "SOLOUG2;");
  return 0;
}

KOV_API int32_t soloug6(const int32_t* path, const int32_t* solid, const int32_t* history, int32_t* level,
                        const int32_t* mode, const int32_t* npairs, int32_t* pair_desc, void* pair_base,
                        int32_t* path_desc, void* path_base, int32_t* result_desc, void* result_base, void* xbase,
                        int32_t* xdesc, int32_t* status) {
  // The path table is the caller's own, so pair_lookup works in it and does not release it.
  pair_lookup(Lookup::k6, *path, *solid, *history, level, *mode, *npairs, pair_desc, pair_base, path_desc, path_base,
              result_desc, result_base, xbase, xdesc, status, "SOLOUG6;");
  return 0;
}

KOV_API int32_t soloug7(const int32_t* path, const int32_t* solid, const int32_t* history, int32_t* level,
                        const int32_t* mode, const int32_t* npairs, int32_t* pair_desc, void* pair_base,
                        int32_t* result_desc, void* result_base, void* xbase, int32_t* xdesc, int32_t* status) {
  // The null path table is not touched: pair_lookup uses and releases a table of its own for this
  // entry.
  pair_lookup(Lookup::k7, *path, *solid, *history, level, *mode, *npairs, pair_desc, pair_base, nullptr, nullptr,
              result_desc, result_base, xbase, xdesc, status, "SOLOUG7;");
  return 0;
}

KOV_API int32_t soloug1(const int32_t* path, const int32_t* solid, const int32_t* history, int32_t* level,
                        const int32_t* mode, const int32_t* npairs, int32_t* pair_desc, void* pair_base,
                        int32_t* result_desc, void* result_base, void* xbase, int32_t* xdesc, int32_t* status) {
  // The result list must be valid on entry, as its count is read before the first lookup and its
  // entries are kept.
  pair_lookup(Lookup::k1, *path, *solid, *history, level, *mode, *npairs, pair_desc, pair_base, nullptr, nullptr,
              result_desc, result_base, xbase, xdesc, status, "SOLOUG1;");
  return 0;
}
