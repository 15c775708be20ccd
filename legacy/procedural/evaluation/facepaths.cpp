// Face path records: for a face entry of a sub-volume (selector, join
// number), the history path from the solid down to the solid node that
// made its face, as a stack of its elements, with the base value of that
// node's join numbers. Made for the face entries next to a face entry, on
// either side of two face entries, or around one face entry split by
// whether they are also next to other entries.
#include <algorithm>
#include <cstdint>
#include <tuple>
#include <vector>

#include "history_tables.h"
#include "kovevaluation.h"
#include "kovpending.h"
#include "kovtopology.h"

namespace {

using namespace kov::hist;

constexpr int32_t kPathOptions = 28;

struct Failure {
  int32_t code = 0, step = 0;
  bool failed() const { return code != 0; }
};

// The history descriptor and path list that soccs2 keeps for one call of
// a routine, given back at its end.
struct PathWork {
  int32_t history[5] = {0, 1, 0, 0, 3};
  int32_t list[5] = {0, 1, 0, 0, 2};
  ~PathWork() {
    release(history);
    release(list);
  }
};

// One face path record: soccs2's path for (selector, join) in a new stack.
// Steps: the path, the stack created, the stack filled.
Failure face_path(const int32_t* node, int32_t selector, int32_t join, PathWork* w, int32_t record[4],
                  const int32_t steps[3]) {
  int32_t base = 0, st = 0;
  w->list[kCount] = 0;
  if (soccs2(node, &selector, &join, &kPathOptions, w->history, data, data, data, w->list, &base, &st) != 0 ||
      st != 0)
    return Failure{st != 0 ? st : 27, steps[0]};
  const int32_t four = 4;
  int32_t stack = 0;
  if (inipil(&four, &stack) != 0) return Failure{344, steps[1]};
  for (int32_t k = 1; k <= w->list[kCount]; ++k) {
    int32_t v = get4(data, w->list[kIndex], k), position = 0;
    if (empile(&stack, &v, &position) != 0) {
      finpil(&stack);
      return Failure{344, steps[2]};
    }
  }
  record[0] = stack;
  record[1] = base;
  record[2] = selector;
  record[3] = join;
  return Failure{};
}

// A face path table of the caller: 4-byte elements, four a record, its
// count the number of records.
struct PathTable {
  PathTable(void* b, int32_t* desc) : base(b), d(desc) { reset(d, 0, 0, 2); }
  void* base;
  int32_t* d;
  int32_t room = 0;  // records
  bool create(int32_t records) {
    reset(d, 0, 0, 2);
    room = records;
    int32_t elements = 4 * std::max(records, 1), index = 0;
    const int32_t kind = 2;
    if (altes(base, &kind, &elements, &index, &d[kHandle]) != 0) return false;
    d[kIndex] = index;
    d[kCapacity] = elements;
    for (int32_t k = 1; k <= elements; ++k) put4(base, index, k, 0);
    return true;
  }
  bool full() const { return d[kCount] >= room; }
  void append(const int32_t r[4]) {
    ++d[kCount];
    for (int32_t w = 0; w < 4; ++w) put4(base, d[kIndex], 4 * (d[kCount] - 1) + w + 1, r[w]);
  }
  // Frees the path stack of every record and gives the table back.
  void free() {
    for (int32_t k = 1; d[kHandle] != 0 && k <= d[kCount]; ++k) {
      int32_t h = get4(base, d[kIndex], 4 * k - 3);
      if (h != 0) finpil(&h);
    }
    release(d);
    reset(d, 0, 0, 2);
  }
};

// The persistent identifiers a face list (4-byte table of data) holds.
std::vector<int32_t> values_of(const int32_t* d) {
  std::vector<int32_t> out;
  for (int32_t k = 1; d[kHandle] != 0 && k <= d[kCount]; ++k) out.push_back(get4(data, d[kIndex], k));
  return out;
}

// The face list of a face entry of E appended to `out`.
Failure face_list(int32_t e, int32_t entry, std::vector<int32_t>* out, int32_t step) {
  int32_t d[5] = {0, 1, 0, 0, 2}, st = 0;
  sofanv(&e, &entry, data, d, &st);
  const std::vector<int32_t> v = values_of(d);
  release(d);
  if (st != 0) return Failure{st, step};
  out->insert(out->end(), v.begin(), v.end());
  return Failure{};
}

// The faces the topology library finds next to the listed ones.
Failure faces_around(int32_t e_id, const std::vector<int32_t>& faces, std::vector<int32_t>* out, int32_t step) {
  int32_t d[5] = {0, 0, 0, 0, 2}, st = 0;
  const int32_t n = static_cast<int32_t>(faces.size());
  if (ytfafs(&e_id, &n, faces.data(), d, &st) != 0 || st != 0) {
    release(d);
    return Failure{st != 0 ? st : 27, step};
  }
  *out = values_of(d);
  release(d);
  return Failure{};
}

// The parameter numbers in E of faces given by their identifiers; step of
// a conversion failure, then of a face that is no parameter (27).
Failure parameter_numbers(int32_t e, const std::vector<int32_t>& faces, std::vector<int32_t>* out,
                          int32_t convert_step, int32_t son_step) {
  out->clear();
  for (int32_t id : faces) {
    int32_t f = 0, st = 0, code = 0, position = 0;
    if (giucnz(&id, &f, &st) != 0) return Failure{st != 0 ? st : 27, convert_step};
    if (lecnu2(&e, &f, &code, &position) != 0) return Failure{27, son_step};
    out->push_back(position);
  }
  return Failure{};
}

bool member(int32_t v, const std::vector<int32_t>& set) {
  const int32_t n = static_cast<int32_t>(set.size());
  return n > 0 && kov::is_true(memtab(&v, set.data(), &n));
}

// The face entries of E's sub-volume record; false when it is missing.
bool entries_of(int32_t e, std::vector<FaceEntry>* out) {
  SubVolume s;
  return sub_volume(&e, &s) && face_entries(s, 6, out);
}

// The index tests of a face entry in the order the walks take them: the
// one index of an entry of one; else, for each word of two indexes, the
// tests `pair` names for (first, second), and for an odd last index the
// tests `single` names for it.
template <typename Pair, typename Single>
Failure walk_indexes(const FaceEntry& e, Pair pair, Single single) {
  const std::vector<int32_t>& x = e.indexes;
  std::size_t k = 0;
  if (x.size() > 1)
    for (; k + 1 < x.size(); k += 2) {
      const Failure f = pair(x[k], x[k + 1]);
      if (f.failed()) return f;
    }
  for (; k < x.size(); ++k) {
    const Failure f = single(x[k]);
    if (f.failed()) return f;
  }
  return Failure{};
}

}  // namespace

int32_t soijwa(const int32_t* node, const int32_t* selector, const int32_t* join, int32_t* history, void* arrays,
               void* list_base, int32_t* list, int32_t* record, int32_t* status) {
  *status = 0;
  int32_t base = 0, st = 0;
  list[kCount] = 0;
  if (soccs2(node, selector, join, &kPathOptions, history, arrays, arrays, list_base, list, &base, &st) != 0 ||
      st != 0)
    return fail_at(status, st != 0 ? st : 27, 1, "SOIJWA;");
  const int32_t four = 4;
  int32_t stack = 0;
  if (inipil(&four, &stack) != 0) return fail_at(status, 344, 2, "SOIJWA;");
  for (int32_t k = 1; k <= list[kCount]; ++k) {
    int32_t v = get4(list_base, list[kIndex], k), position = 0;
    if (empile(&stack, &v, &position) != 0) {
      finpil(&stack);
      return fail_at(status, 344, 3, "SOIJWA;");
    }
  }
  record[0] = stack;
  record[1] = base;
  record[2] = *selector;
  record[3] = *join;
  return 0;
}

int32_t soifor(const int32_t* node, const int32_t* sub_volume_number, const int32_t* entry, void* base, int32_t* d,
               int32_t* status) {
  *status = 0;
  PathTable table{base, d};
  PathWork work;
  const auto finish = [&](Failure f) {
    if (!f.failed()) return 0;
    table.free();
    fail_at(status, f.code, f.step, "SOIFOR ;");
    return 0;
  };
  const int32_t one = 1;
  int32_t e = 0, e_id = 0, st = 0;
  if (sofraa(node, &one, sub_volume_number, &e, &st) != 0 || st != 0) return finish(Failure{st != 0 ? st : 27, 1});
  std::vector<int32_t> faces, around;
  Failure f = face_list(e, *entry, &faces, 2);
  if (f.failed()) return finish(f);
  if (giurec(&e, &e_id, &st) != 0) return finish(Failure{st != 0 ? st : 27, 3});
  f = faces_around(e_id, faces, &around, 4);
  if (f.failed()) return finish(f);
  // Their positions among the parameters of E; a face that is none is
  // passed over.
  int32_t n = 0;
  lecnbp(&e, &n);
  std::vector<int32_t> parameters(static_cast<std::size_t>(std::max(n, 0)) + 1);
  if (n > 0) lectp1(&e, &n, parameters.data());
  std::vector<int32_t> sought;
  for (int32_t id : around) {
    int32_t face = 0;
    if (giucnz(&id, &face, &st) != 0) return finish(Failure{st != 0 ? st : 27, 6});
    for (int32_t p = 0; p < n; ++p)
      if (parameters[static_cast<std::size_t>(p)] == face) {
        sought.push_back(p + 1);
        break;
      }
  }
  if (!table.create(static_cast<int32_t>(around.size()))) return finish(Failure{36, 8});
  std::vector<FaceEntry> entries;
  if (!entries_of(e, &entries)) return finish(Failure{202, 9});
  const int32_t steps[3] = {10, 11, 12};
  for (const FaceEntry& x : entries) {
    if (d[kCount] >= static_cast<int32_t>(sought.size()) || table.full()) break;
    if (!std::any_of(x.indexes.begin(), x.indexes.end(), [&](int32_t i) { return member(i, sought); })) continue;
    int32_t record[4];
    f = face_path(node, x.selector, x.join, &work, record, steps);
    if (f.failed()) return finish(f);
    table.append(record);
  }
  return finish(Failure{});
}

namespace {

// The first part of soijcr: the path stacks of two (selector, join) pairs.
Failure pair_paths(const int32_t* node, const int32_t* selectors, const int32_t* joins, int32_t* pair,
                   PathWork* work) {
  for (int k = 0; k < 4; ++k) pair[k] = 0;
  const int32_t steps[3] = {1, 2, 3};
  for (int k = 0; k < 2; ++k) {
    int32_t record[4];
    const Failure f = face_path(node, selectors[k], joins[k], work, record, steps);
    if (f.failed()) return f;
    pair[2 * k] = record[0];
    pair[2 * k + 1] = record[1];
  }
  return Failure{};
}

void free_pair(int32_t* pair) {
  drop(&pair[0]);
  drop(&pair[2]);
  pair[1] = pair[3] = 0;
}

}  // namespace

int32_t soijcx(const int32_t* node, const int32_t* selectors, const int32_t* joins, int32_t* pair, int32_t* status) {
  *status = 0;
  PathWork work;
  const Failure f = pair_paths(node, selectors, joins, pair, &work);
  if (!f.failed()) return 0;
  free_pair(pair);
  fail_at(status, f.code, f.step, "SOIJCX ;");
  return 0;
}

int32_t soijcr(const int32_t* node, const int32_t* sub_volume_number, const int32_t* n, const int32_t* elements,
               const int32_t* orientation, const int32_t* entries, const int32_t* selectors, const int32_t* joins,
               int32_t* pair, void* base1, int32_t* d1, void* base2, int32_t* d2, int32_t* status) {
  *status = 0;
  PathTable t1{base1, d1}, t2{base2, d2};
  int32_t g[5] = {0, 0, 0, 0, 2}, flags[5] = {0, 0, 0, 0, 2};
  PathWork work;
  const auto finish = [&](Failure f) {
    release(g);
    release(flags);
    if (!f.failed()) return 0;
    free_pair(pair);
    t1.free();
    t2.free();
    fail_at(status, f.code, f.step, "SOIJCR ;");
    return 0;
  };
  Failure f = pair_paths(node, selectors, joins, pair, &work);
  if (f.failed()) return finish(f);
  const int32_t one = 1;
  int32_t e = 0, e_id = 0, st = 0;
  if (sofraa(node, &one, sub_volume_number, &e, &st) != 0 || st != 0) return finish(Failure{st != 0 ? st : 27, 4});
  std::vector<int32_t> given;
  f = face_list(e, entries[0], &given, 5);
  if (f.failed()) return finish(f);
  f = face_list(e, entries[1], &given, 6);
  if (f.failed()) return finish(f);
  if (giurec(&e, &e_id, &st) != 0) return finish(Failure{st != 0 ? st : 27, 7});
  // G: the faces of both entries, which the topology library extends by
  // the faces it finds on either side of the elements, with a side code
  // for each face of G at its position.
  const int32_t held = static_cast<int32_t>(given.size());
  if (held > 0) {
    int32_t room = held, index = 0;
    const int32_t kind = 2;
    if (altes(data, &kind, &room, &index, &g[kHandle]) != 0) return finish(Failure{36, 8});
    g[kIndex] = index;
    g[kCapacity] = room;
    for (int32_t k = 0; k < held; ++k) put4(data, index, k + 1, given[static_cast<std::size_t>(k)]);
    g[kCount] = held;
  }
  std::vector<int32_t> r;
  for (int32_t k = 0; k < *n; ++k) {
    int32_t id = 0;
    if (giurec(&elements[k], &id, &st) != 0) return finish(Failure{st != 0 ? st : 27, 10});
    r.push_back(id);
  }
  if (ytfecv(&e_id, n, r.data(), orientation, g, flags, &st) != 0 || st != 0)
    return finish(Failure{st != 0 ? st : 27, 11});
  // The faces appended to G, each to the side its code and the first
  // orientation word give.
  std::vector<int32_t> h1, h2;
  for (int32_t k = held + 1; k <= g[kCount]; ++k) {
    int32_t id = get4(data, g[kIndex], k), face = 0, code = 0, position = 0;
    const int32_t flag = k <= flags[kCount] ? get4(data, flags[kIndex], k) : 0;
    if (giucnz(&id, &face, &st) != 0) return finish(Failure{st != 0 ? st : 27, 13});
    if (lecnu2(&e, &face, &code, &position) != 0) return finish(Failure{27, 14});
    const bool first_side = (flag == 1 && orientation[0] == 1) || (flag == 2 && orientation[0] == -1);
    (first_side ? h1 : h2).push_back(position);
  }
  if (!t1.create(static_cast<int32_t>(h1.size())) || !t2.create(static_cast<int32_t>(h2.size())))
    return finish(Failure{36, 15});
  std::vector<FaceEntry> list;
  if (!entries_of(e, &list)) return finish(Failure{202, 16});
  const auto done = [&] {
    return d1[kCount] >= static_cast<int32_t>(h1.size()) && d2[kCount] >= static_cast<int32_t>(h2.size());
  };
  for (const FaceEntry& x : list) {
    bool stop = false;
    // A match adds a record to its side's table while it has room.
    const auto test = [&](int32_t index, const std::vector<int32_t>& set, PathTable* t) -> Failure {
      if (stop || !member(index, set) || t->full()) return Failure{};
      int32_t record[4], selector = x.selector, join = x.join;
      if (soijwa(node, &selector, &join, work.history, data, data, work.list, record, &st) != 0)
        return Failure{st, 17};
      t->append(record);
      stop = done();
      return Failure{};
    };
    f = walk_indexes(
        x,
        [&](int32_t a, int32_t b) {
          for (const auto& [i, s, t] : {std::tuple{a, &h1, &t1}, std::tuple{b, &h1, &t1}, std::tuple{a, &h2, &t2},
                                        std::tuple{b, &h2, &t2}}) {
            const Failure r = test(i, *s, t);
            if (r.failed()) return r;
          }
          return Failure{};
        },
        [&](int32_t a) {
          const Failure r = test(a, h1, &t1);
          return r.failed() ? r : test(a, h2, &t2);
        });
    if (f.failed()) return finish(f);
    if (done()) break;
  }
  return finish(Failure{});
}

namespace {

// The body of soijnv and soijnx (around := false: table 3 only).
int32_t entry_and_neighbours(const int32_t* node, const int32_t* sub_volume_number, const int32_t* entry,
                             const int32_t* n, const int32_t* others, void* base3, int32_t* d3, void* base1,
                             int32_t* d1, void* base2, int32_t* d2, bool around, int32_t* status) {
  *status = 0;
  const char* name = around ? "SOIJNV ;" : "SOIJNX ;";
  int32_t spare1[5] = {0, 0, 0, 0, 2}, spare2[5] = {0, 0, 0, 0, 2};
  if (!around) {
    d1 = spare1;
    d2 = spare2;
    base1 = base2 = data;
  }
  PathTable t3{base3, d3}, t1{base1, d1}, t2{base2, d2};
  int32_t b1[5] = {0, 1, 1, 0, 2}, b2[5] = {0, 1, 1, 0, 2};
  PathWork work;
  const auto finish = [&](Failure f) {
    release(b1);
    release(b2);
    if (!f.failed()) return 0;
    t3.free();
    t1.free();
    t2.free();
    fail_at(status, f.code, f.step, name);
    return 0;
  };
  const int32_t one = 1;
  int32_t e = 0, st = 0;
  if (sofraa(node, &one, sub_volume_number, &e, &st) != 0 || st != 0) return finish(Failure{st != 0 ? st : 27, 1});
  std::vector<int32_t> l0, l1;
  Failure f = face_list(e, *entry, &l0, 2);
  if (f.failed()) return finish(f);
  const int32_t m = around ? *n : 0;
  for (int32_t k = 0; k < m; ++k) {
    f = face_list(e, others[k], &l1, 2);
    if (f.failed()) return finish(f);
  }
  std::vector<int32_t> c, s1, s2;
  f = parameter_numbers(e, l0, &c, 4, 5);
  if (f.failed()) return finish(f);
  if (around) {
    int32_t e_id = 0;
    if (giurec(&e, &e_id, &st) != 0) return finish(Failure{st != 0 ? st : 27, 6});
    // The face lists of the entries that hold the faces next to a list,
    // each entry read once.
    const auto next_to = [&](const std::vector<int32_t>& faces, std::vector<int32_t>* out, const int32_t steps[3]) {
      std::vector<int32_t> near, numbers;
      Failure r = faces_around(e_id, faces, &near, steps[0]);
      if (r.failed()) return r;
      for (int32_t x : near) {
        const int32_t zero = 0;
        int32_t reference[2] = {0, 0}, number = 0;
        if (sofaje(&e, &x, &zero, reference, &number, &st) != 0 || st != 0)
          return Failure{st != 0 ? st : 27, steps[1]};
        if (std::find(numbers.begin(), numbers.end(), number) == numbers.end()) numbers.push_back(number);
      }
      out->clear();
      for (int32_t number : numbers) {
        r = face_list(e, number, out, steps[2]);
        if (r.failed()) return r;
      }
      return Failure{};
    };
    std::vector<int32_t> a0, a1;
    // Steps of the topology library's neighbours, of a neighbour's entry
    // and of the entries' face lists, for each of the two lists.
    const int32_t steps0[3] = {7, 17, 19}, steps1[3] = {7, 20, 22};
    f = next_to(l0, &a0, steps0);
    if (f.failed()) return finish(f);
    std::vector<int32_t> bb1, bb2;
    if (m != 0) {
      f = next_to(l1, &a1, steps1);
      if (f.failed()) return finish(f);
      const int32_t w = 1, key = 1, na = static_cast<int32_t>(a0.size()), nb = static_cast<int32_t>(a1.size());
      soutas(a0.data(), &w, &na, &key, a1.data(), &w, &nb, &key, data, b1, data, b2, &st);
      if (st != 0) return finish(Failure{st, 7});
      bb1 = values_of(b1);
      bb2 = values_of(b2);
    } else {
      bb2 = a0;
    }
    f = parameter_numbers(e, bb1, &s1, 9, 10);
    if (!f.failed()) f = parameter_numbers(e, bb2, &s2, 9, 10);
    if (f.failed()) return finish(f);
  }
  if (!t3.create(1)) return finish(Failure{36, 11});
  if (around && (!t1.create(static_cast<int32_t>(s1.size())) || !t2.create(static_cast<int32_t>(s2.size()))))
    return finish(Failure{36, 12});
  std::vector<FaceEntry> list;
  if (!entries_of(e, &list)) return finish(Failure{202, 13});
  const int32_t steps[3] = {14, 15, 16};
  for (const FaceEntry& x : list) {
    // Within one entry each table takes at most one record; table 3 one in
    // all.
    bool took1 = false, took2 = false;
    const auto test = [&](int32_t index, const std::vector<int32_t>& set, PathTable* t, bool* took) -> Failure {
      if (*took || t->full() || !member(index, set)) return Failure{};
      int32_t record[4];
      const Failure r = face_path(node, x.selector, x.join, &work, record, steps);
      if (r.failed()) return r;
      t->append(record);
      *took = true;
      return Failure{};
    };
    bool took3 = d3[kCount] > 0;
    f = walk_indexes(
        x,
        [&](int32_t a, int32_t b) {
          Failure r;
          if (around) {
            for (const auto& [i, s, t, took] :
                 {std::tuple{a, &s1, &t1, &took1}, std::tuple{a, &s2, &t2, &took2}, std::tuple{b, &s1, &t1, &took1},
                  std::tuple{b, &s2, &t2, &took2}}) {
              r = test(i, *s, t, took);
              if (r.failed()) return r;
            }
          }
          r = test(a, c, &t3, &took3);
          return r.failed() ? r : test(b, c, &t3, &took3);
        },
        [&](int32_t a) {
          Failure r;
          if (around) {
            r = test(a, s1, &t1, &took1);
            if (!r.failed()) r = test(a, s2, &t2, &took2);
            if (r.failed()) return r;
          }
          return test(a, c, &t3, &took3);
        });
    if (f.failed()) return finish(f);
    if (d3[kCount] > 0 && (!around || (d1[kCount] >= static_cast<int32_t>(s1.size()) &&
                                       d2[kCount] >= static_cast<int32_t>(s2.size()))))
      break;
  }
  if (!around) {
    release(spare1);
    release(spare2);
  }
  return finish(Failure{});
}

}  // namespace

int32_t soijnv(const int32_t* node, const int32_t* sub_volume_number, const int32_t* entry, const int32_t* n,
               const int32_t* others, void* base3, int32_t* d3, void* base1, int32_t* d1, void* base2, int32_t* d2,
               int32_t* status) {
  return entry_and_neighbours(node, sub_volume_number, entry, n, others, base3, d3, base1, d1, base2, d2, true,
                              status);
}

int32_t soijnx(const int32_t* node, const int32_t* sub_volume_number, const int32_t* entry, void* base3,
               int32_t* d3, int32_t* status) {
  const int32_t zero = 0;
  return entry_and_neighbours(node, sub_volume_number, entry, &zero, nullptr, base3, d3, nullptr, nullptr, nullptr,
                              nullptr, false, status);
}

int32_t soutas(const int32_t* t1, const int32_t* w, const int32_t* rows1, const int32_t* k1, const int32_t* t2,
               const int32_t* w2, const int32_t* rows2, const int32_t* k2, void* ob1, int32_t* od1, void* ob2,
               int32_t* od2, int32_t* status) {
  *status = 0;
  const int32_t width = *w;
  const int32_t kind = width == 1 ? 2 : width == 2 ? 3 : -4 * width;
  reset(od1, 1, 1, kind);
  reset(od2, 1, 1, kind);
  if (width <= 0) {
    fail_at(status, 256, 4, "SOUTAS ;");
    return 0;
  }
  // Rows of t1 whose key is in t2 from the front, the others from the back.
  const auto key_in_t2 = [&](int32_t key) {
    for (int32_t r = 0; r < *rows2; ++r)
      if (t2[r * *w2 + *k2 - 1] == key) return true;
    return false;
  };
  std::vector<int32_t> front, back;
  for (int32_t r = 0; r < *rows1; ++r) {
    const int32_t* row = t1 + static_cast<std::ptrdiff_t>(r) * width;
    std::vector<int32_t>& to = key_in_t2(row[*k1 - 1]) ? front : back;
    to.insert(to.begin() + (&to == &back ? 0 : static_cast<std::ptrdiff_t>(to.size())), row, row + width);
  }
  // Each non-empty output gets a work table of its own, a single row too:
  // element 1 of the base is no room of the caller's when the base is
  // `data` itself, as the callers here hand it.
  const auto fill = [&](void* base, int32_t* d, const std::vector<int32_t>& v, int32_t step) {
    const int32_t count = static_cast<int32_t>(v.size()) / width;
    if (count == 0) return true;
    int32_t room = count, index = 0;
    if (altes(base, &kind, &room, &index, &d[kHandle]) != 0) {
      fail_at(status, 36, step, "SOUTAS ;");
      return false;
    }
    d[kIndex] = index;
    d[kCapacity] = room;
    d[kCount] = count;
    for (std::size_t k = 0; k < v.size(); ++k)
      put4(base, index * width - width + 1, static_cast<int32_t>(k) + 1, v[k]);
    return true;
  };
  if (!fill(ob1, od1, front, 2)) return 0;
  if (!fill(ob2, od2, back, 3)) {
    release(od1);
    return 0;
  }
  return 0;
}
