// Cutting the path and reference stacks of a point path into levels: the
// first and second levels, and tables of the further levels (a stack of
// the path up to each level's node and a stack of its face reference).
#include <cstring>
#include <initializer_list>

#include "kov/fail.h"
#include "kovcdbentity.h"
#include "kovlxsystem.h"
#include "kovsolidtree.h"
#include "records_layout.h"
#include "tablewords.h"

namespace {

using namespace kov::st;

int32_t trace(int32_t* status, int32_t code, int32_t step, const char* name) {
  return kov::solidtree::fail_at(status, code, step, name);
}

// Entry k of a stack of 4-byte integers; 1 when there is none.
int32_t entry(int32_t stack, int32_t k, int32_t* value) { return lecpil(&stack, &k, value) != 0 ? 1 : 0; }

// Only the number of entries is passed on; the length infpil also reports is dropped.
int32_t count_of(int32_t stack, int32_t* count) {
  int32_t length = 0;
  return infpil(&stack, &length, count) != 0 ? 1 : 0;
}

// The type of the element an identifier names: 1 (with the conversion's
// status) when it names none.
int32_t type_of(int32_t id, int32_t* type, int32_t* subtype, int32_t* status) {
  int32_t element = 0;
  // Just the answer 1 counts as a failure here; after any other answer the element is used.
  if (giucnz(&id, &element, status) == 1) return 1;
  lectyp(&element, type, subtype);
  return 0;
}

// Subtypes 20 and 21 do not end a level, yet level_path still copies them into the stack.
bool significant(int32_t type, int32_t subtype) { return type == kSolidNode && subtype != 20 && subtype != 21; }

// The steps of one walk's failures.
struct Steps {
  // The values are given by position, so the order of the fields matters. The first three belong
  // to the walk up to the solid and no_solid to a path that ends before it; the second three
  // belong to the walk after it and `end` to a path that runs out of significant nodes.
  int32_t read, convert, push, no_solid, read2, convert2, push2, end;
};

// A level's path: entries 1 up to the solid, then the entries after
// position `after` (0: right after the solid) up to and including the
// `nodes`-th significant node. end := that node's position. Answers 0, or
// the status with *step set.
int32_t level_path(int32_t path, int32_t count, int32_t after, int32_t nodes, int32_t out, const Steps& s,
                   int32_t* end, int32_t* step) {
  // With the solid at 2 and significant nodes at 4 and 6, after = 0 and nodes = 1 copies entries 1
  // to 4 and ends at 4; after = 4 then copies 1, 2, 5 and 6 and ends at 6. The step is set before
  // each call, so a failure returns with the matching one.
  int32_t k = 1, position = 0, st = 0;
  for (;; ++k) {
    int32_t id = 0, type = 0, subtype = 0;
    *step = s.no_solid;
    if (k > count) return 27;
    *step = s.read;
    if (entry(path, k, &id) != 0) return 344;
    *step = s.convert;
    if (type_of(id, &type, &subtype, &st) != 0) return st;
    *step = s.push;
    if (empile(&out, &id, &position) != 0) return 344;
    // The entry is pushed before this test, so the solid or surface itself closes the common head
    // of every level.
    if (type == kPolySolid || type == kPolySurface) break;
  }
  int32_t seen = 0;
  for (k = after > k ? after + 1 : k + 1;; ++k) {
    int32_t id = 0, type = 0, subtype = 0;
    *step = s.end;
    if (k > count) return 27;
    *step = s.read2;
    if (entry(path, k, &id) != 0) return 344;
    *step = s.convert2;
    if (type_of(id, &type, &subtype, &st) != 0) return st;
    *step = s.push2;
    if (empile(&out, &id, &position) != 0) return 344;
    if (significant(type, subtype) && ++seen == nodes) break;
  }
  *end = k;
  return 0;
}

// A new stack of the reference entries first..last; 0 or the status.
int32_t reference_stack(int32_t refs, int32_t first, int32_t last, int32_t* out, int32_t read_step, int32_t new_step,
                        int32_t push_step, int32_t* step) {
  // Room for four entries: last may be at most first + 3, and the one caller asks for 3 to 6.
  int32_t values[4] = {0, 0, 0, 0};
  for (int32_t k = first; k <= last; ++k) {
    *step = read_step;
    if (entry(refs, k, &values[k - first]) != 0) return 344;
  }
  const int32_t four = 4;
  *step = new_step;
  // The stack is made after all reads have succeeded, so a failed read leaves nothing to free. A
  // failed push leaves the handle in *out, and freeing it falls to the caller.
  if (inipil(&four, out) != 0) return 344;
  int32_t position = 0;
  for (int32_t k = 0; k <= last - first; ++k) {
    *step = push_step;
    if (empile(out, &values[k], &position) != 0) return 344;
  }
  return 0;
}

// A new stack of reference entries `first` and `first + 1`, with the steps
// of the two reads, the new stack and the pushes; 0 or 344.
int32_t pair_stack(int32_t refs, int32_t first, int32_t* out, int32_t read1, int32_t read2, int32_t make,
                   int32_t push, int32_t* step) {
  int32_t v[2] = {0, 0};
  *step = read1;
  if (entry(refs, first, &v[0]) != 0) return 344;
  *step = read2;
  if (entry(refs, first + 1, &v[1]) != 0) return 344;
  const int32_t four = 4;
  *step = make;
  if (inipil(&four, out) != 0) return 344;
  int32_t position = 0;
  // When push and make are the same step, both pushes report it; otherwise the second reports the
  // step after the first, such as 4 and 5 for first_levels.
  for (int32_t k = 0; k < 2; ++k) {
    *step = push + (push == make ? 0 : k);
    if (empile(out, &v[k], &position) != 0) return 344;
  }
  return 0;
}

// The first (nodes = 1) or second (2) level.
int32_t first_levels(int32_t path, int32_t refs, int32_t* level, int32_t* pairs, int32_t nodes, int32_t* status,
                     const char* name) {
  *level = *pairs = 0;
  // Relies on both handles being zeroed at the start: a nonzero one means the stack was made here
  // and has to be freed.
  auto fail = [&](int32_t code, int32_t step) {
    if (*level != 0) finpil(level);
    if (*pairs != 0) finpil(pairs);
    *level = *pairs = 0;
    return trace(status, code, step, name);
  };
  int32_t step = 0, count = 0, end = 0;
  const int32_t four = 4;
  if (nodes == 1) {
    // One significant node goes with reference entries 3 and 4; two nodes go with 3 to 6 below.
    // The two branches number their steps separately.
    if (const int32_t c = pair_stack(refs, 3, pairs, 1, 2, 3, 4, &step)) return fail(c, step);
    if (inipil(&four, level) != 0) return fail(344, 6);
    if (count_of(path, &count) != 0) return fail(344, 7);
    const Steps s{8, 9, 10, 11, 12, 13, 14, 15};
    if (const int32_t c = level_path(path, count, 0, 1, *level, s, &end, &step)) return fail(c, step);
  } else {
    if (const int32_t c = reference_stack(refs, 3, 6, pairs, 1, 2, 3, &step)) return fail(c, step);
    if (inipil(&four, level) != 0) return fail(344, 4);
    if (count_of(path, &count) != 0) return fail(344, 5);
    const Steps s{6, 7, 8, 9, 10, 11, 12, 13};
    if (const int32_t c = level_path(path, count, 0, 2, *level, s, &end, &step)) return fail(c, step);
  }
  return 0;
}

// Element k (from 1) of a level table: a stack handle and a flag.
void put_level(void* base, const int32_t* d, int32_t k, int32_t handle, int32_t flag) {
  // An element is 8 bytes, the handle at 0 and the flag at 4. Odd elements take a level's path
  // stack and even ones its reference stack, so level j owns 2j - 1 and 2j.
  unsigned char* e = element_at(base, d[kDescIndex], k, 8);
  kov::store<int32_t>(e, 0, handle);
  kov::store<int32_t>(e, 4, flag);
}

// Frees every stack of a level table and the table.
void drop_table(void* base, int32_t* d) {
  if (d[kDescHandle] != 0) {
    // Runs over the capacity and not the count, because reference stacks are stored before the
    // count grows. Slots not yet filled hold 0 from new_table and are passed over.
    for (int32_t k = 1; k <= d[kDescCapacity]; ++k) {
      int32_t handle = kov::load<int32_t>(element_at(base, d[kDescIndex], k, 8), 0);
      if (handle != 0) finpil(&handle);
    }
    detes(&d[kDescHandle]);
  }
  d[kDescHandle] = d[kDescIndex] = d[kDescCapacity] = d[kDescCount] = 0;
  d[kDescKind] = 3;
}

// A zero-filled level table of `capacity` elements; 1 when refused.
int32_t new_table(void* base, int32_t* d, int32_t capacity) {
  d[kDescHandle] = d[kDescIndex] = d[kDescCount] = 0;
  d[kDescCapacity] = capacity;
  d[kDescKind] = 3;
  // An empty table is a success without storage: the handle stays 0, and drop_table then has
  // nothing to release.
  if (capacity <= 0) return 0;
  // altes gets the same 3 that stands in kDescKind, for elements addressed as 8 bytes; csgpfc uses
  // 2 in both places for its 4-byte integers.
  const int32_t eight = 3;
  if (altes(base, &eight, &capacity, &d[kDescIndex], &d[kDescHandle]) != 0) {
    d[kDescHandle] = 0;
    return 1;
  }
  std::memset(element_at(base, d[kDescIndex], 1, 8), 0, 8u * static_cast<size_t>(capacity));
  return 0;
}

// sorsre (second table null) and sorsr1.
int32_t further_levels(int32_t path, int32_t refs, int32_t* level, int32_t* pairs, void* base, int32_t* d,
                       void* base2, int32_t* d2, int32_t* status, const char* name) {
  *status = 0;
  // The descriptors are outputs: cleared, nothing of the caller's freed.
  for (int32_t* t : {d, d2}) {
    if (t == nullptr) continue;
    t[kDescHandle] = t[kDescIndex] = t[kDescCapacity] = t[kDescCount] = 0;
    t[kDescKind] = 3;
  }
  // Stacks already in a table are freed with it. A stack still held in a local variable must be
  // freed before this is called.
  auto fail = [&](int32_t code, int32_t step) {
    drop_table(base, d);
    if (d2 != nullptr) drop_table(base2, d2);
    if (*level != 0) finpil(level);
    if (*pairs != 0) finpil(pairs);
    *level = *pairs = 0;
    return trace(status, code, step, name);
  };
  if (first_levels(path, refs, level, pairs, 2, status, "SORSFE;") != 0) return fail(*status, 1);
  int32_t header = 0, counts = 0, m = 0;
  if (entry(refs, 1, &header) != 0 || entry(refs, 2, &counts) != 0 || count_of(refs, &m) != 0) return fail(344, 2);
  const int32_t a = header / 10, b = header % 10;
  // Entry 2 packs two signed 16-bit counts: 65538 gives c = 2 in the low half and dd = 1 in the
  // high half. That means 6 table elements and at least 12 reference entries.
  const int32_t c = static_cast<int16_t>(counts & 0xFFFF), dd = static_cast<int16_t>((counts >> 16) & 0xFFFF);
  if (d2 == nullptr && c == 0 && dd == 0) return 0;
  // The header's last digit is b and the rest is a: 12 and 24 call for the second table, 10 and 23
  // do not. When it is not called for, d2 stays cleared.
  const bool second = d2 != nullptr && ((b != 0 && a == 1) || (a >= 2 && (b == 2 || b == 4 || b == 6 || b == 8)));
  int32_t c2 = 0, d2n = 0;
  if (second) {
    int32_t more = 0;
    // The second table's counts follow the first table's references, in entry 13 for c = 2 and dd
    // = 1, and its own pairs begin one entry later.
    if (entry(refs, 2 * c + 2 * dd + 7, &more) != 0) return fail(344, 2);
    c2 = static_cast<int16_t>(more & 0xFFFF);
    d2n = static_cast<int16_t>((more >> 16) & 0xFFFF);
  }
  // A negative half or a reference stack too short for the first table is refused before anything
  // is allocated.
  if (c < 0 || dd < 0 || c2 < 0 || d2n < 0 || m < 2 * c + 2 * dd + 6) return fail(344, 2);
  if (new_table(base, d, 2 * (c + dd)) != 0) return fail(36, 3);
  if (second && new_table(base2, d2, 2 * (c2 + d2n)) != 0) return fail(36, 4);
  // The face references of the levels.
  const int32_t available = (m - 5) / 2;
  int32_t step = 0;
  for (int32_t j = 1; j <= c + dd && j <= available; ++j) {
    int32_t stack = 0;
    // Entries 3 to 6 went to the first two levels, so the pairs start at 7: 7 and 8 for j = 1, 9
    // and 10 for j = 2.
    const int32_t first = 7 + 2 * (j - 1);
    if (pair_stack(refs, first, &stack, 5, 5, 5, 5, &step) != 0) {
      // pair_stack can fail after making its stack, which no table owns yet.
      if (stack != 0) finpil(&stack);
      return fail(344, 5);
    }
    put_level(base, d, 2 * j, stack, j <= c ? 1 : 2);
  }
  if (second) {
    for (int32_t j = 1; j <= c2 + d2n; ++j) {
      int32_t stack = 0;
      const int32_t first = 2 * c + 2 * dd + 8 + 2 * (j - 1);
      if (pair_stack(refs, first, &stack, 6, 6, 6, 6, &step) != 0) {
        if (stack != 0) finpil(&stack);
        return fail(344, 6);
      }
      put_level(base2, d2, 2 * j, stack, j <= c2 ? 1 : 2);
    }
  }
  int32_t count = 0, end = 0;
  if (count_of(path, &count) != 0) return fail(344, 7);
  // The stack of the first two levels copies the path from entry 1 without a gap, so its count is
  // also the position in the path where the next level starts. Later stacks leave entries out,
  // which is why the loop carries `end` forward from level_path instead.
  if (count_of(*level, &end) != 0) return fail(344, 8);
  const Steps s{7, 10, 9, 11, 7, 12, 9, 13};
  int32_t stored = 0, stored2 = 0;
  for (int32_t j = 1; j <= available && end < count; ++j) {
    // Paths fill the first table completely before any goes to the second.
    const bool in_first = stored < c + dd && d[kDescCapacity] > 0;
    if (!in_first && !(second && stored2 < c2 + d2n)) break;
    int32_t stack = 0;
    const int32_t four = 4;
    if (inipil(&four, &stack) != 0) return fail(344, 9);
    int32_t next = 0;
    if (const int32_t code = level_path(path, count, end, 1, stack, s, &next, &step)) {
      finpil(&stack);
      return fail(code, step);
    }
    end = next;
    if (in_first) {
      ++stored;
      put_level(base, d, 2 * stored - 1, stack, stored <= c ? 1 : 2);
      // The count grows with the paths alone, so it reaches the capacity when the last path is in
      // place; the two tests after the loop turn a path that ended early into 27.
      d[kDescCount] = 2 * stored;
    } else {
      ++stored2;
      put_level(base2, d2, 2 * stored2 - 1, stack, stored2 <= c2 ? 1 : 2);
      d2[kDescCount] = 2 * stored2;
    }
  }
  if (d[kDescCount] != d[kDescCapacity]) return fail(27, 14);
  if (second && d2[kDescCount] != d2[kDescCapacity]) return fail(27, 15);
  return 0;
}

}  // namespace

// Takes the path up to the first significant node after the solid, with reference entries 3 and 4.
// On failure both handles come back as 0.
int32_t sorsfs(const int32_t* path, const int32_t* refs, int32_t* level, int32_t* pair, int32_t* status) {
  *status = 0;
  return first_levels(*path, *refs, level, pair, 1, status, "SORSFS;");
}

// Takes the path up to the second significant node, with reference entries 3 to 6 in one stack.
int32_t sorsfe(const int32_t* path, const int32_t* refs, int32_t* level, int32_t* pairs, int32_t* status) {
  *status = 0;
  return first_levels(*path, *refs, level, pairs, 2, status, "SORSFE;");
}

// Gives the first level through first_levels and the remaining ones as a table. Here the pairs
// start at entry 5 and the flags are 0 and 1, where further_levels starts at 7 and uses 1 and 2.
int32_t sorsrs(const int32_t* path, const int32_t* refs, int32_t* level, int32_t* pair, void* base, int32_t* d,
               int32_t* status) {
  *status = 0;
  d[kDescHandle] = d[kDescIndex] = d[kDescCapacity] = d[kDescCount] = 0;
  d[kDescKind] = 3;
  auto fail = [&](int32_t code, int32_t step) {
    drop_table(base, d);
    if (*level != 0) finpil(level);
    if (*pair != 0) finpil(pair);
    *level = *pair = 0;
    return trace(status, code, step, "SORSRS;");
  };
  if (first_levels(*path, *refs, level, pair, 1, status, "SORSFS;") != 0) return fail(*status, 1);
  int32_t header = 0, counts = 0, m = 0;
  if (entry(*refs, 1, &header) != 0) return fail(344, 2);
  // A zero header means no further levels: the first level is kept and the table stays empty.
  if (header == 0) return 0;
  if (entry(*refs, 2, &counts) != 0 || count_of(*refs, &m) != 0) return fail(344, 2);
  const int32_t big_m = static_cast<int16_t>(counts & 0xFFFF);
  // Eight reference entries give two pairs, entries 5 to 8, and four table elements.
  const int32_t pairs = (m - 3) / 2;
  // One element per level path and per face reference, whatever the
  // parity of the reference stack.
  if (new_table(base, d, m - 4 > 2 * pairs ? m - 4 : 2 * pairs) != 0) return fail(36, 3);
  d[kDescCapacity] = d[kDescCount] = m - 4 > 0 ? m - 4 : 0;
  int32_t step = 0;
  for (int32_t j = 1; j <= pairs; ++j) {
    int32_t stack = 0;
    const int32_t first = 5 + 2 * (j - 1);
    if (pair_stack(*refs, first, &stack, 4, 5, 6, 6, &step) != 0) {
      if (stack != 0) finpil(&stack);
      return fail(344, step);
    }
    put_level(base, d, 2 * j, stack, j <= big_m ? 0 : 1);
  }
  int32_t count = 0, end = 0;
  if (count_of(*path, &count) != 0) return fail(344, 7);
  if (count_of(*level, &end) != 0) return fail(344, 8);
  const Steps s{10, 11, 9, 12, 13, 14, 9, 15};
  // Each pair needs its own path, so a path that ends too soon fails inside level_path with 27;
  // there is no early stop as in further_levels.
  for (int32_t j = 1; j <= pairs; ++j) {
    int32_t stack = 0;
    const int32_t four = 4;
    if (inipil(&four, &stack) != 0) return fail(344, 9);
    int32_t next = 0;
    if (const int32_t code = level_path(*path, count, end, 1, stack, s, &next, &step)) {
      finpil(&stack);
      return fail(code, step);
    }
    end = next;
    put_level(base, d, 2 * j - 1, stack, j <= big_m ? 0 : 1);
  }
  return 0;
}

// Passing no second table also lets further_levels stop after the first two levels when both
// counts are 0.
int32_t sorsre(const int32_t* path, const int32_t* refs, int32_t* level, int32_t* pairs, void* base, int32_t* d,
               int32_t* status) {
  return further_levels(*path, *refs, level, pairs, base, d, nullptr, nullptr, status, "SORSRE;");
}

// The second descriptor is cleared in every case and filled when the header calls for it.
int32_t sorsr1(const int32_t* path, const int32_t* refs, int32_t* level, int32_t* pairs, void* base, int32_t* d,
               void* base2, int32_t* d2, int32_t* status) {
  return further_levels(*path, *refs, level, pairs, base, d, base2, d2, status, "SORSR1;");
}
