// The path and reference stacks that describe a pair of face entries of a
// sub-volume: the history paths down to each solid node that gives a face
// with the face reference that node gives it, put in canonical order; the
// same for the face entries next to the pair; and the lookup of a
// description made before.
#include <cstdint>
#include <vector>

#include "history_tables.h"
#include "kovevaluation.h"
#include "kov/legacy.h"

namespace {

using kov::hist::drop;
using kov::hist::fail_at;
using kov::hist::kCount;
using kov::hist::kHandle;
using kov::hist::kIndex;
using kov::hist::release;
using kov::hist::stack_values;

constexpr int32_t kTransformation = 28;

int32_t halves(int32_t first, int32_t second) {
  return static_cast<int32_t>((static_cast<uint32_t>(second) << 16) | (static_cast<uint32_t>(first) & 0xFFFFu));
}

bool push_value(int32_t stack, int32_t value) {
  int32_t position = 0;
  return empile(&stack, &value, &position) == 0;
}

// A failing step: status and step.
struct Failure {
  int32_t code = 0, step = 0;
  bool failed() const { return code != 0; }
};

// Pushes the identifiers of the elements of a stack, from the bottom; top
// := its last element. Steps: the stack unreadable, an element without
// identifier, a push refused.
Failure push_identifiers(int32_t from, int32_t onto, int32_t* top, int32_t read_step, int32_t id_step,
                         int32_t push_step) {
  std::vector<int32_t> elements;
  if (!stack_values(from, &elements)) return Failure{344, read_step};
  for (int32_t e : elements) {
    int32_t id = 0, st = 0;
    if (giurec(&e, &id, &st) != 0) return Failure{st != 0 ? st : 27, id_step};
    if (!push_value(onto, id)) return Failure{344, push_step};
  }
  if (top != nullptr) *top = elements.empty() ? 0 : elements.back();
  return Failure{};
}

// The face reference of a node for a join number relative to it, pushed.
Failure push_reference(int32_t rstack, int32_t node, int32_t join, int32_t ref_step, int32_t push_step) {
  int32_t kind = 0, index = 0, st = 0;
  if (soscjf(&node, &join, &kind, &index, &st) != 0 || st != 0) return Failure{st != 0 ? st : 27, ref_step};
  if (!push_value(rstack, kind) || !push_value(rstack, index)) return Failure{344, push_step};
  return Failure{};
}

// The face path records (path stack, base value, selector, join number)
// of a list given by its first word and its number of words.
struct Record {
  int32_t stack, base, selector, join;
};
std::vector<Record> records_of(const int32_t* words, int32_t n) {
  std::vector<Record> out;
  for (int32_t k = 0; k + 3 < n; k += 4) out.push_back(Record{words[k], words[k + 1], words[k + 2], words[k + 3]});
  return out;
}

// The top of a record's stack; false when it cannot be read.
bool top_of(int32_t stack, int32_t* top) {
  int32_t length = 0, count = 0;
  if (infpil(&stack, &length, &count) != 0 || count < 1) return false;
  return lecpil(&stack, &count, top) == 0;
}

// Frees the path stacks of a face path table's records and the table.
void free_face_paths(void* base, int32_t* d) {
  for (int32_t k = 1; d[kHandle] != 0 && 4 * k <= d[kCount] * 4; ++k) {
    int32_t h = kov::hist::get4(base, d[kIndex], 4 * k - 3);
    if (h != 0) finpil(&h);
  }
  release(d);
}

}  // namespace

int32_t socpil(const int32_t* node, const int32_t* stack0, const int32_t* pair, const int32_t* joins,
               const int32_t* list1, const int32_t* words1, const int32_t* list2, const int32_t* words2,
               int32_t* path_out, int32_t* refs_out, int32_t* swap, int32_t* status) {
  *status = 0;
  *path_out = *refs_out = 0;
  *swap = 0;
  int32_t table[5] = {0, 0, 0, 0, 2};
  const auto finish = [&](Failure f) {
    release(table);
    if (!f.failed()) return 0;
    drop(path_out);
    drop(refs_out);
    *swap = 0;
    fail_at(status, f.code, f.step, "SOCPIL ;");
    return 0;
  };
  const int32_t four = 4;
  if (inipil(&four, path_out) != 0) return finish(Failure{344, 1});
  if (*stack0 != 0) {
    std::vector<int32_t> before;
    if (!stack_values(*stack0, &before)) return finish(Failure{344, 20});
    for (int32_t id : before) {
      int32_t element = 0, st = 0, type = 0, subtype = 0;
      if (giucnz(&id, &element, &st) != 0) return finish(Failure{27, 19});
      lectyp(&element, &type, &subtype);
      if (!push_value(*path_out, id)) return finish(Failure{344, 2});
      if (type != kTransformation) continue;
      // A transformation is followed by the element it moves.
      const int32_t one = 1, word = 0;
      int32_t moved = 0, moved_id = 0;
      lecpar(&element, &one, &moved, &word);
      if (moved == 0 || giurec(&moved, &moved_id, &st) != 0) return finish(Failure{27, 19});
      if (!push_value(*path_out, moved_id)) return finish(Failure{344, 2});
    }
  }
  if (!push_value(*path_out, *node)) return finish(Failure{344, 3});
  int32_t tops[2] = {0, 0};
  for (int k = 0; k < 2; ++k) {
    const Failure f = push_identifiers(pair[2 * k], *path_out, &tops[k], 4, 5, 3);
    if (f.failed()) return finish(f);
  }
  const std::vector<Record> r1 = records_of(list1, *words1), r2 = records_of(list2, *words2);
  for (const Record& r : r1) {
    const Failure f = push_identifiers(r.stack, *path_out, nullptr, 6, 7, 3);
    if (f.failed()) return finish(f);
  }
  for (const Record& r : r2) {
    const Failure f = push_identifiers(r.stack, *path_out, nullptr, 8, 9, 3);
    if (f.failed()) return finish(f);
  }
  if (inipil(&four, refs_out) != 0) return finish(Failure{344, 10});
  if (!push_value(*refs_out, 1) ||
      !push_value(*refs_out, halves(static_cast<int32_t>(r1.size()), static_cast<int32_t>(r2.size()))))
    return finish(Failure{344, 11});
  for (int k = 0; k < 2; ++k) {
    const Failure f = push_reference(*refs_out, tops[k], joins[k] - pair[2 * k + 1], 12 + k, 11);
    if (f.failed()) return finish(f);
  }
  for (int side = 0; side < 2; ++side)
    for (const Record& r : side == 0 ? r1 : r2) {
      int32_t top = 0;
      if (!top_of(r.stack, &top)) return finish(Failure{344, 14 + 2 * side});
      const Failure f = push_reference(*refs_out, top, r.join - r.base, 15 + 2 * side, 11);
      if (f.failed()) return finish(f);
    }
  // The pair of stacks, sorted in a table of one pair.
  const int32_t kind = 2;
  int32_t two = 2, index = 0;
  if (altes(data, &kind, &two, &index, &table[kHandle]) != 0) return finish(Failure{36, 18});
  table[kIndex] = index;
  table[2] = table[kCount] = 2;
  kov::hist::put4(data, index, 1, *path_out);
  kov::hist::put4(data, index, 2, *refs_out);
  int32_t st = 0;
  soctry(data, table, swap, &st);
  if (st != 0) return finish(Failure{st, 18});
  return finish(Failure{});
}

int32_t socadj(const int32_t* node, const int32_t* sub_volume, const int32_t* entries, int32_t* path_out,
               int32_t* refs_out, int32_t* status) {
  *status = 0;
  *path_out = *refs_out = 0;
  int32_t t1[5] = {0, 1, 0, 0, 2}, t2[5] = {0, 1, 0, 0, 2};
  const auto finish = [&](Failure f) {
    free_face_paths(data, t1);
    free_face_paths(data, t2);
    if (!f.failed()) return 0;
    drop(path_out);
    drop(refs_out);
    fail_at(status, f.code, f.step, "SOCADJ ;");
    return 0;
  };
  int32_t st = 0;
  soifor(node, sub_volume, &entries[0], data, t1, &st);
  if (st != 0) return finish(Failure{st, 1});
  soifor(node, sub_volume, &entries[1], data, t2, &st);
  if (st != 0) return finish(Failure{st, 2});
  std::vector<Record> lists[2];
  for (int side = 0; side < 2; ++side) {
    const int32_t* d = side == 0 ? t1 : t2;
    for (int32_t k = 1; d[kHandle] != 0 && k <= d[kCount]; ++k)
      lists[side].push_back(Record{kov::hist::get4(data, d[kIndex], 4 * k - 3), kov::hist::get4(data, d[kIndex], 4 * k - 2),
                                   kov::hist::get4(data, d[kIndex], 4 * k - 1), kov::hist::get4(data, d[kIndex], 4 * k)});
  }
  const int32_t four = 4;
  if (inipil(&four, path_out) != 0) return finish(Failure{344, 3});
  for (int side = 0; side < 2; ++side)
    for (const Record& r : lists[side]) {
      const Failure f = push_identifiers(r.stack, *path_out, nullptr, 4 + 3 * side, 5 + 3 * side, 6 + 3 * side);
      if (f.failed()) return finish(f);
    }
  if (inipil(&four, refs_out) != 0) return finish(Failure{344, 10});
  if (!push_value(*refs_out,
                  halves(static_cast<int32_t>(lists[0].size()), static_cast<int32_t>(lists[1].size()))))
    return finish(Failure{344, 11});
  for (int side = 0; side < 2; ++side)
    for (const Record& r : lists[side]) {
      int32_t top = 0;
      if (!top_of(r.stack, &top)) return finish(Failure{344, 4 + 3 * side});
      const Failure f = push_reference(*refs_out, top, r.join - r.base, 12 + side, 11);
      if (f.failed()) return finish(f);
    }
  return finish(Failure{});
}

int32_t sofrcp(const int32_t* base, const int32_t* key, void* table_base, const int32_t* desc, int32_t* found,
               int32_t* result) {
  *found = 0;
  *result = 0;
  // n words of the base array from position `at` (from 1) against as many
  // from `other`; an empty span is equal.
  const auto same = [&](int32_t at, int32_t other, int32_t n) {
    // Positions may lie before the base array (stacks below it in the
    // window): they are element positions, not indexes into it.
    if (n <= 0) return true;
    const int32_t bytes = 4 * n;
    int32_t code = 0, matched = 0;
    crcomp(reinterpret_cast<const char*>(kov::legacy_elem(base, at)), &bytes, reinterpret_cast<const char*>(kov::legacy_elem(base, other)),
           &code, &matched);
    return code == 0;
  };
  const int32_t path_at = key[0], path_n = key[1], refs_at = key[2], refs_n = key[3];
  for (int32_t k = 1; desc[kHandle] != 0 && k <= desc[kCount]; ++k) {
    const unsigned char* r = kov::hist::at(table_base, desc[kIndex], k, 28);
    int32_t w[7];
    for (unsigned i = 0; i < 7; ++i) w[i] = kov::load<int32_t>(r, 4 * i);
    const int32_t stored_path_at = w[1], stored_path_n = w[2], stored_refs_at = w[3], stored_refs_n = w[4];
    if (stored_refs_n < 1) continue;
    const int32_t code = *kov::legacy_elem(base, stored_refs_at);
    bool equal = false;
    if (code / 10 == 0) {
      // The stored description is a beginning of the one at hand: its path
      // entries and its references past the first; a shorter description
      // at hand does not match.
      equal = path_n >= stored_path_n && refs_n >= stored_refs_n && same(stored_path_at, path_at, stored_path_n) &&
              same(stored_refs_at + 1, refs_at + 1, stored_refs_n - 1);
    } else {
      equal = path_n == stored_path_n && refs_n == stored_refs_n && same(stored_path_at, path_at, path_n) &&
              same(stored_refs_at, refs_at, refs_n);
    }
    if (equal) {
      *found = -1;
      *result = w[0];
      break;
    }
  }
  const int32_t zero = 0;
  bftier(&zero, "SOFRCP ;", 8);
  return 0;
}
