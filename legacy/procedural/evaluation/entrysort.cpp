// Canonical order of the path and reference stacks that describe a
// sub-volume: the node entries of a range of the path stack, each with the
// face reference it carries on the reference stack, are sorted on (node,
// reference kind, index) within the lists the reference stack announces,
// and both stacks are pushed back in that order, every node entry carrying
// along the non-node entries just below it.
#include <array>
#include <cstdint>
#include <utility>
#include <vector>

#include "history_tables.h"
#include "kovevaluation.h"

namespace {

using kov::hist::fail_at;
using kov::hist::get4;
using kov::hist::kCount;
using kov::hist::kIndex;

// A node entry of the range: its identifier, its face reference (kind,
// index) and its position in the range (from 1), later the start of its
// node group.
using Entry = std::array<int32_t, 4>;
constexpr int kId = 0, kRefKind = 1, kRefIndex = 2, kStart = 3;

struct List {
  int32_t count = 0;
  std::vector<Entry> records;
  bool full() const { return static_cast<int32_t>(records.size()) >= count; }
};

// The step numbers a routine reports for the phases of the range sort.
struct Steps {
  int32_t pop_path, convert, pop_ref, counts, push_ref, push_path;
};

// A failure: status and step.
struct Failure {
  int32_t code = 0, step = 0;
  bool failed() const { return code != 0; }
};
Failure at(int32_t code, int32_t step) { return Failure{code, step}; }

int32_t low_half(int32_t v) { return static_cast<int16_t>(static_cast<uint32_t>(v) & 0xFFFFu); }
int32_t high_half(int32_t v) { return static_cast<int16_t>((static_cast<uint32_t>(v) >> 16) & 0xFFFFu); }
int32_t halves(int32_t first, int32_t second) {
  return static_cast<int32_t>((static_cast<uint32_t>(second) << 16) | (static_cast<uint32_t>(first) & 0xFFFFu));
}

// A solid node of any kind but the copy node (DITT, 20).
bool node_entry(int32_t element) {
  int32_t type = 0, subtype = 0;
  lectyp(&element, &type, &subtype);
  return type == 255 && subtype != 20;
}

bool read_at(int32_t stack, int32_t position, int32_t* value) { return lecpil(&stack, &position, value) == 0; }
bool pop(int32_t stack, int32_t* value) { return depile(&stack, value) == 0; }
bool push(int32_t stack, int32_t value) {
  int32_t position = 0;
  return empile(&stack, &value, &position) == 0;
}

// The range a+1..t of the path stack popped (from the top) into its lists,
// given top down; every entry is kept at its position in `kept`, a node
// entry as 0. `header_after` (when not null) is a reference-stack word
// that lies above the pairs of the first two lists: it is popped and
// dropped as soon as those are full, before the next pair.
struct Range {
  std::vector<List*> lists;  // top down
  std::vector<int32_t> kept;
  int32_t top_node = 0;      // position of the topmost node entry (0 none)
  bool header = false;
};

Failure pop_range(int32_t pstack, int32_t rstack, int32_t a, int32_t t, Range* r, const Steps& s) {
  r->kept.assign(static_cast<std::size_t>(t > a ? t - a : 0), 0);
  bool header_pending = r->header;
  const auto drop_header = [&]() -> bool {
    int32_t dropped = 0;
    header_pending = false;
    return pop(rstack, &dropped);
  };
  const auto first_two_full = [&] { return r->lists[0]->full() && r->lists[1]->full(); };
  for (int32_t p = t; p > a; --p) {
    int32_t id = 0, element = 0, st = 0;
    if (!pop(pstack, &id)) return at(344, s.pop_path);
    r->kept[static_cast<std::size_t>(p - a - 1)] = id;
    if (giucnz(&id, &element, &st) != 0) return at(st != 0 ? st : 27, s.convert);
    if (!node_entry(element)) continue;
    r->kept[static_cast<std::size_t>(p - a - 1)] = 0;
    if (r->top_node == 0) r->top_node = p - a;
    if (header_pending && first_two_full() && !drop_header()) return at(344, s.pop_ref);
    List* current = nullptr;
    for (List* l : r->lists)
      if (!l->full()) {
        current = l;
        break;
      }
    // More node entries than the lists announce.
    if (current == nullptr) return at(27, s.counts);
    Entry e{id, 0, 0, p - a};
    if (!pop(rstack, &e[kRefIndex]) || !pop(rstack, &e[kRefKind])) return at(344, s.pop_ref);
    current->records.push_back(e);
  }
  if (header_pending && !drop_header()) return at(344, s.pop_ref);
  for (const List* l : r->lists)
    if (!l->full()) return at(27, s.counts);
  return Failure{};
}

// Each record's node group starts just above the node entry of the record
// below it: the next one of its list, else the first of the next lower
// non-empty list; the lowest group starts at 1.
void link_groups(const std::vector<List*>& top_down) {
  std::vector<int32_t> old;
  for (const List* l : top_down)
    for (const Entry& e : l->records) old.push_back(e[kStart]);
  std::size_t k = 0;
  for (List* l : top_down)
    for (Entry& e : l->records) {
      ++k;
      e[kStart] = k < old.size() ? old[k] + 1 : 1;
    }
}

void sort_list(List* l) {
  const int32_t n = static_cast<int32_t>(l->records.size());
  if (n < 2) return;
  const int32_t width = 4, key_count = 3;
  const int32_t keys[3] = {1, 2, 3};
  std::vector<int32_t> rows;
  for (const Entry& e : l->records) rows.insert(rows.end(), e.begin(), e.end());
  multir(rows.data(), &n, &width, &key_count, keys);
  for (int32_t i = 0; i < n; ++i)
    for (int w = 0; w < 4; ++w) l->records[static_cast<std::size_t>(i)][static_cast<std::size_t>(w)] = rows[4 * i + w];
}

// The references of a list's records, then each record's node group and
// its node entry.
Failure push_list(int32_t pstack, int32_t rstack, const List& l, const std::vector<int32_t>& kept,
                  int32_t ref_step, int32_t path_step) {
  for (const Entry& e : l.records)
    if (!push(rstack, e[kRefKind]) || !push(rstack, e[kRefIndex])) return at(344, ref_step);
  for (const Entry& e : l.records) {
    for (int32_t q = e[kStart]; q >= 1 && q <= static_cast<int32_t>(kept.size()); ++q) {
      const int32_t v = kept[static_cast<std::size_t>(q - 1)];
      if (v == 0) break;
      if (!push(pstack, v)) return at(344, path_step);
    }
    if (!push(pstack, e[kId])) return at(344, path_step);
  }
  return Failure{};
}

// The entries above the topmost node entry belong to no node group: they
// go back on top as they were.
Failure push_rest(int32_t pstack, const Range& r, int32_t path_step) {
  for (std::size_t q = static_cast<std::size_t>(r.top_node); q < r.kept.size(); ++q)
    if (!push(pstack, r.kept[q])) return at(344, path_step);
  return Failure{};
}

// The range above position a sorted in two lists whose counts word is
// given: popped, linked, sorted; pushed back when `push_now`.
struct TwoLists {
  List lower, upper;
  Range range;
};
Failure sort_range(int32_t pstack, int32_t rstack, int32_t a, int32_t counts, TwoLists* x, const Steps& s) {
  int32_t length = 0, t = 0;
  if (infpil(&pstack, &length, &t) != 0) return at(344, s.pop_path);
  x->lower.count = low_half(counts);
  x->upper.count = high_half(counts);
  x->range.lists = {&x->upper, &x->lower};
  const Failure f = pop_range(pstack, rstack, a, t, &x->range, s);
  if (f.failed()) return f;
  link_groups(x->range.lists);
  sort_list(&x->lower);
  sort_list(&x->upper);
  return Failure{};
}
Failure push_two(int32_t pstack, int32_t rstack, const TwoLists& x, const Steps& s) {
  for (const List* l : {&x.lower, &x.upper}) {
    const Failure f = push_list(pstack, rstack, *l, x.range.kept, s.push_ref, s.push_path);
    if (f.failed()) return f;
  }
  return push_rest(pstack, x.range, s.push_path);
}

int32_t report(int32_t* status, const Failure& f, const char* name) {
  if (f.failed()) fail_at(status, f.code, f.step, name);
  return 0;
}

// The pairs of stacks of a table of handles: element 2k-1 the path stack,
// element 2k the reference stack of pair k.
std::vector<std::pair<int32_t, int32_t>> pairs_of(void* base, const int32_t* d) {
  std::vector<std::pair<int32_t, int32_t>> out;
  for (int32_t k = 1; 2 * k <= d[kCount]; ++k)
    out.emplace_back(get4(base, d[kIndex], 2 * k - 1), get4(base, d[kIndex], 2 * k));
  return out;
}

// The base of a pair for soctry and soctrz: the first polyhedral solid s
// (0 none) and the second node entry b from the bottom; the first node
// entry must lie above s.
Failure find_base(int32_t pstack, int32_t* s, int32_t* b) {
  int32_t length = 0, t = 0, first = 0;
  *s = *b = 0;
  if (infpil(&pstack, &length, &t) != 0) return at(344, 2);
  for (int32_t p = 1; p <= t; ++p) {
    int32_t id = 0, element = 0, st = 0, type = 0, subtype = 0;
    if (!read_at(pstack, p, &id)) return at(344, 3);
    if (giucnz(&id, &element, &st) != 0) return at(st != 0 ? st : 27, 5);
    lectyp(&element, &type, &subtype);
    if (type == 17 && *s == 0) *s = p;
    if (!node_entry(element)) continue;
    if (first == 0) {
      first = p;
      continue;
    }
    *b = p;
    break;
  }
  if (*b == 0) return at(344, 6);
  // Only one node entry between the solid and the second one.
  if (first <= *s) return at(27, 12);
  return Failure{};
}

// The base range s+1..b of two node entries: popped into two records
// (record 1 the lower), linked and sorted. swapped := the upper node entry
// sorts first.
struct Base {
  std::array<Entry, 2> records{};
  std::vector<int32_t> kept;
  bool swapped = false;
};
Failure pop_base(int32_t pstack, int32_t rstack, int32_t s, int32_t b, Base* x) {
  x->kept.assign(static_cast<std::size_t>(b - s), 0);
  int32_t slot = 2;
  for (int32_t p = b; p > s; --p) {
    int32_t id = 0, element = 0, st = 0;
    if (!pop(pstack, &id)) return at(344, 9);
    x->kept[static_cast<std::size_t>(p - s - 1)] = id;
    if (giucnz(&id, &element, &st) != 0) return at(st != 0 ? st : 27, 14);
    if (!node_entry(element)) continue;
    x->kept[static_cast<std::size_t>(p - s - 1)] = 0;
    if (slot < 1) return at(27, 12);
    Entry& e = x->records[static_cast<std::size_t>(slot - 1)];
    e = Entry{id, 0, 0, p - s};
    if (!pop(rstack, &e[kRefIndex]) || !pop(rstack, &e[kRefKind])) return at(344, 11);
    --slot;
  }
  if (slot != 0) return at(27, 12);
  const int32_t first = x->records[0][kStart];
  x->records[0][kStart] = 1;
  x->records[1][kStart] = first + 1;
  List two;
  two.count = 2;
  two.records = {x->records[0], x->records[1]};
  sort_list(&two);
  x->records = {two.records[0], two.records[1]};
  x->swapped = x->records[0][kStart] > x->records[1][kStart];
  return Failure{};
}
Failure push_base(int32_t pstack, int32_t rstack, const Base& x) {
  List two;
  two.count = 2;
  two.records = {x.records[0], x.records[1]};
  return push_list(pstack, rstack, two, x.kept, 15, 16);
}

// Entries of the path stack above b and words of the reference stack above
// position r, set aside while the base range is rewritten and put back
// after it (a pair whose range above the base is not sorted).
struct Aside {
  std::vector<int32_t> path, refs;
};
Failure set_aside(int32_t pstack, int32_t rstack, int32_t b, int32_t r, Aside* x) {
  int32_t length = 0, t = 0, u = 0;
  if (infpil(&pstack, &length, &t) != 0 || infpil(&rstack, &length, &u) != 0) return at(344, 4);
  for (int32_t p = t; p > b; --p) {
    int32_t v = 0;
    if (!pop(pstack, &v)) return at(344, 9);
    x->path.push_back(v);
  }
  for (int32_t p = u; p > r; --p) {
    int32_t v = 0;
    if (!pop(rstack, &v)) return at(344, 11);
    x->refs.push_back(v);
  }
  return Failure{};
}
Failure put_back(int32_t pstack, int32_t rstack, const Aside& x) {
  for (auto v = x.refs.rbegin(); v != x.refs.rend(); ++v)
    if (!push(rstack, *v)) return at(344, 17);
  for (auto v = x.path.rbegin(); v != x.path.rend(); ++v)
    if (!push(pstack, *v)) return at(344, 18);
  return Failure{};
}

// One pair for soctry (extended false, the switch in entry 1) or soctrz
// (the code word in entry 1). swapped := its base records were swapped.
Failure sort_based_pair(int32_t pstack, int32_t rstack, bool code_word, bool* swapped) {
  *swapped = false;
  int32_t head = 0, counts = 0;
  if (!read_at(rstack, 1, &head)) return at(344, 1);
  const bool extended = code_word && head % 10 != 0 && head / 10 == 1;
  const bool sorted = code_word || head != 0;
  if (sorted && !read_at(rstack, 2, &counts)) return at(344, 1);
  int32_t s = 0, b = 0;
  Failure f = find_base(pstack, &s, &b);
  if (f.failed()) return f;
  const Steps steps{9, 10, 11, 12, 17, 18};
  TwoLists x;
  List fifth, sixth;
  Aside aside;
  if (sorted) {
    int32_t length = 0, t = 0;
    if (infpil(&pstack, &length, &t) != 0) return at(344, 4);
    x.lower.count = low_half(counts);
    x.upper.count = high_half(counts);
    if (extended) {
      int32_t header = 0;
      if (!read_at(rstack, 2 * (x.lower.count + x.upper.count) + 7, &header)) return at(344, 1);
      fifth.count = low_half(header);
      sixth.count = high_half(header);
      x.range.lists = {&sixth, &fifth, &x.upper, &x.lower};
      x.range.header = true;
    } else {
      x.range.lists = {&x.upper, &x.lower};
    }
    f = pop_range(pstack, rstack, b, t, &x.range, steps);
    if (f.failed()) return f;
    link_groups(x.range.lists);
    for (List* l : x.range.lists) sort_list(l);
  } else {
    f = set_aside(pstack, rstack, b, 6, &aside);
    if (f.failed()) return f;
  }
  Base base;
  f = pop_base(pstack, rstack, s, b, &base);
  if (f.failed()) return f;
  *swapped = base.swapped;
  f = push_base(pstack, rstack, base);
  if (f.failed()) return f;
  if (!sorted) return put_back(pstack, rstack, aside);
  for (const List* l : {&x.lower, &x.upper}) {
    f = push_list(pstack, rstack, *l, x.range.kept, steps.push_ref, steps.push_path);
    if (f.failed()) return f;
  }
  if (extended) {
    const bool turn = base.swapped;
    if (!push(rstack, turn ? halves(sixth.count, fifth.count) : halves(fifth.count, sixth.count)))
      return at(344, steps.push_ref);
    for (const List* l : turn ? std::array<const List*, 2>{&sixth, &fifth} : std::array<const List*, 2>{&fifth, &sixth}) {
      f = push_list(pstack, rstack, *l, x.range.kept, steps.push_ref, steps.push_path);
      if (f.failed()) return f;
    }
  }
  return push_rest(pstack, x.range, steps.push_path);
}

}  // namespace

int32_t soctra(const int32_t* path, const int32_t* refs, int32_t* status) {
  *status = 0;
  const char* name = "SOCTRA ;";
  int32_t counts = 0;
  if (!read_at(*refs, 1, &counts)) return report(status, at(344, 1), name);
  const Steps steps{6, 7, 8, 9, 10, 11};
  TwoLists x;
  int32_t length = 0, t = 0;
  if (infpil(path, &length, &t) != 0) return report(status, at(344, 4), name);
  Failure f = sort_range(*path, *refs, 0, counts, &x, steps);
  if (!f.failed()) f = push_two(*path, *refs, x, steps);
  return report(status, f, name);
}

int32_t soctri(void* base, const int32_t* desc, int32_t* status) {
  *status = 0;
  const char* name = "SOCTRI ;";
  const Steps steps{9, 10, 11, 13, 14, 15};
  for (const auto& [pstack, rstack] : pairs_of(base, desc)) {
    int32_t on = 0, counts = 0;
    if (!read_at(rstack, 1, &on)) return report(status, at(344, 1), name);
    if (on == 0) continue;
    if (!read_at(rstack, 2, &counts)) return report(status, at(344, 2), name);
    int32_t length = 0, t = 0, a = 0;
    if (infpil(&pstack, &length, &t) != 0) return report(status, at(344, 4), name);
    for (int32_t p = 1; p <= t && a == 0; ++p) {
      int32_t id = 0, element = 0, st = 0;
      if (!read_at(pstack, p, &id)) return report(status, at(344, 5), name);
      if (giucnz(&id, &element, &st) != 0) return report(status, at(st != 0 ? st : 27, 6), name);
      if (node_entry(element)) a = p;
    }
    if (a == 0) return report(status, at(344, 7), name);
    TwoLists x;
    Failure f = sort_range(pstack, rstack, a, counts, &x, steps);
    if (!f.failed()) f = push_two(pstack, rstack, x, steps);
    if (f.failed()) return report(status, f, name);
  }
  return 0;
}

int32_t soctry(void* base, const int32_t* desc, int32_t* swap, int32_t* status) {
  *status = 0;
  *swap = 0;
  for (const auto& [pstack, rstack] : pairs_of(base, desc)) {
    bool swapped = false;
    const Failure f = sort_based_pair(pstack, rstack, false, &swapped);
    if (swapped) *swap = -1;
    if (f.failed()) return report(status, f, "SOCTRY ;");
  }
  return 0;
}

int32_t soctrz(void* base, const int32_t* desc, int32_t* status) {
  *status = 0;
  for (const auto& [pstack, rstack] : pairs_of(base, desc)) {
    bool swapped = false;
    const Failure f = sort_based_pair(pstack, rstack, true, &swapped);
    if (f.failed()) return report(status, f, "SOCTRZ ;");
  }
  return 0;
}
