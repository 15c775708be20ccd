// The offset of a node inside its solid's construction tree: the path
// stack's entries after the solid followed along the solid's tree path;
// with it a face reference becomes a face number of the evaluated solid.
#include <cstring>

#include "kov/fail.h"
#include "kov/lxsyscomd.h"
#include "kovcdbentity.h"
#include "kovevaluation.h"
#include "kovlxsystem.h"
#include "kovpending.h"
#include "kovsolidtree.h"
#include "records_layout.h"

namespace {

using namespace kov::st;

int32_t trace(int32_t* status, int32_t code, int32_t step, const char* name8) {
  // The traced number carries the step: code 27 in step 2 gives 2027.
  return kov::fail(status, code, code + 1000 * step, name8);
}

// Entry k of a stack, converted: its element and type. 1 when the entry
// or its element is missing.
int32_t entry_element(int32_t stack, int32_t k, int32_t* id, int32_t* element, int32_t* type) {
  if (lecpil(&stack, &k, id) != 0) return 1;
  int32_t st = 0, subtype = 0;
  if (giucnz(id, element, &st) == 1) return 1;
  lectyp(element, type, &subtype);
  return 0;
}

// Record i (from 1) of a tree path table.
const unsigned char* tree_record(const void* table, int32_t i) {
  return static_cast<const unsigned char*>(table) + 24 * static_cast<std::ptrdiff_t>(i - 1);
}

// The position of the first polyhedral entry (0 when none); 27 when an
// entry before it does not convert.
int32_t find_solid(int32_t stack, int32_t count, int32_t* position, int32_t* solid) {
  *position = 0;
  // The scan ends at the first solid, so later entries are not converted here. Finding none also
  // returns 0, which is why callers test position as well.
  for (int32_t k = 1; k <= count; ++k) {
    int32_t id = 0, element = 0, type = 0;
    if (entry_element(stack, k, &id, &element, &type) != 0) return 27;
    if (type == kPolySolid || type == kPolySurface) {
      *position = k;
      *solid = element;
      return 0;
    }
  }
  return 0;
}

// sofocl (mode 1) and sofocu (mode 2).
int32_t offset_of(const int32_t* point_path, const int32_t* path, int32_t* offset, int32_t* status, int32_t mode,
                  const char* name) {
  *offset = 0;
  *status = 0;
  int32_t element = 0, st = 0;
  if (*point_path != 0 && giucnz(point_path, &element, &st) == 1) return trace(status, 344, 1, name), 0;
  int32_t length = 0, count = 0;
  if (infpil(path, &length, &count) != 0) return trace(status, 344, 1, name), 0;
  int32_t position = 0, solid = 0;
  // The solid must have an entry after it, because the walk starts from the element at position +
  // 1.
  if (find_solid(*path, count, &position, &solid) != 0 || position == 0 || position == count)
    return trace(status, 27, 2, name), 0;
  int32_t id = 0, next = 0, type = 0, code = 0, at = 0;
  // The outputs of lecnu2 are not used here; the call only checks that it accepts this solid and
  // element as a pair.
  if (entry_element(*path, position + 1, &id, &next, &type) != 0 || lecnu2(&solid, &next, &code, &at) != 0)
    return trace(status, 27, 2, name), 0;
  int32_t d[5] = {0, 0, 0, 0, 3};
  // The path answers through its status alone.
  sogpth(&mode, &solid, dynar, dynar, d, &st);
  if (st != 0) {
    // A failed sogpth may still have left a handle in the descriptor, so it is given back before
    // leaving.
    if (d[kDescHandle] != 0) detes(&d[kDescHandle]);
    return trace(status, st, 3, name), 0;
  }
  // The index counts 8-byte words from the start of dynar: an index of 5 puts the table at byte
  // 40.
  const void* table = element_at(dynar, d[kDescIndex] + 1, 1, 8);
  if (socrat(path, table, table, offset, &st) != 0) {
    detes(&d[kDescHandle]);
    *offset = 0;
    return trace(status, st, 4, name), 0;
  }
  detes(&d[kDescHandle]);
  if (*point_path != 0 && giucnz(point_path, &element, &st) == 1) return trace(status, 344, 1, name), 0;
  return 0;
}

}  // namespace

// Walks the path entries after the solid and the table records together, matching each entry's
// element with the 32-bit value at byte 16 of a record. With path solid, A, B and A in record 2, B
// in record 4, A matches at 2, record 3 is passed over, and the offset is the 16-bit value at byte
// 6 of record 4.
int32_t socrat(const int32_t* path, const void* table, const void* same_table, int32_t* offset, int32_t* status) {
  (void)same_table;
  *offset = 0;
  *status = 0;
  const char* name = "SOCRAT ;";
  int32_t length = 0, count = 0;
  if (infpil(path, &length, &count) != 0) return trace(status, 344, 1, name);
  int32_t position = 0, solid = 0;
  if (find_solid(*path, count, &position, &solid) != 0) return trace(status, 27, 2, name);
  if (position == 0) return trace(status, 344, 1, name);
  int32_t k = position + 1, id = 0, x = 0, type = 0;
  if (entry_element(*path, k, &id, &x, &type) != 0) return trace(status, 27, 3, name);
  // Record 1 gives in its first half the number of the last record to search, so matching begins
  // at record 2.
  const int32_t n = kov::load<int16_t>(tree_record(table, 1), 0);
  int32_t i = 2;
  bool stopped = false;
  while (i <= n && k <= count) {
    const unsigned char* r = tree_record(table, i);
    if (kov::load<int32_t>(r, 16) != x) {
      ++i;
      continue;
    }
    ++k;
    // Leaving before i advances keeps it on the record that matched the last path entry, from
    // which the offset is read.
    if (k > count) break;
    if (entry_element(*path, k, &id, &x, &type) != 0) return trace(status, 27, 4, name);
    // A matched record with a first half of 1 or less ends the walk although path entries remain;
    // the offset then stays 0 without a failure.
    if (kov::load<int16_t>(r, 0) <= 1) {
      stopped = true;
      break;
    }
    ++i;
    if (i <= n && kov::load<int32_t>(tree_record(table, i), 16) == 0) return trace(status, 27, 5, name);
  }
  // When the records run out before the path does, the offset is 0 and status is 0 too, so callers
  // cannot tell this from a stored offset of 0.
  if (!stopped && k > count && i <= n) *offset = kov::load<int16_t>(tree_record(table, i), 6);
  return 0;
}

int32_t sofocl(const int32_t* point_path, const int32_t* path, int32_t* offset, int32_t* status) {
  return offset_of(point_path, path, offset, status, 1, "SOFOCL ;");
}

int32_t sofocu(const int32_t* point_path, const int32_t* path, int32_t* offset, int32_t* status) {
  return offset_of(point_path, path, offset, status, 2, "SOFOCU ;");
}

int32_t sojrth(const int32_t* mode, const int32_t* path, const int32_t* refs, void* base, void* same_base,
               int32_t* descriptor, int32_t* result, int32_t* status) {
  (void)same_base;
  *status = 0;
  const char* name = "SOJRTH ;";
  int32_t length = 0, count = 0;
  if (infpil(path, &length, &count) != 0) return trace(status, 344, 4, name), 0;
  int32_t position = 0, solid = 0;
  if (find_solid(*path, count, &position, &solid) != 0) return trace(status, 27, 3, name), 0;
  if (position == 0 || position == count) return trace(status, 344, 2, name), 0;
  int32_t id = 0, node = 0, type = 0, code = 0, relation = 0;
  if (entry_element(*path, position + 1, &id, &node, &type) != 0) return trace(status, 27, 5, name), 0;
  // Unlike in offset_of, a failing lecnu2 is accepted here and reported as relation 0.
  if (lecnu2(&solid, &node, &code, &relation) != 0) relation = 0;
  // From here node is the last element of the path, the one soljrf receives; with a single entry
  // after the solid it already is.
  if (position + 1 < count && entry_element(*path, count, &id, &node, &type) != 0)
    return trace(status, 27, 5, name), 0;
  int32_t st = 0;
  // A table already in the descriptor is reused without checking that it belongs to this solid and
  // mode. It is not released here, so the caller can keep it over several calls and must give it
  // back.
  if (descriptor[kDescHandle] == 0) {
    sogpth(mode, &solid, base, base, descriptor, &st);
    if (st != 0) return trace(status, st, 6, name), 0;
  }
  const void* table = element_at(base, descriptor[kDescIndex] + 1, 1, 8);
  int32_t value = 0;
  if (socrat(path, table, table, &value, &st) != 0) return trace(status, st, 7, name), 0;
  int32_t reference = 0, index = 0;
  const int32_t one = 1, two = 2;
  if (lecpil(refs, &one, &reference) != 0) return trace(status, 344, 8, name), 0;
  if (lecpil(refs, &two, &index) != 0) return trace(status, 344, 9, name), 0;
  int32_t join = 0;
  soljrf(&node, &reference, &index, &join, &st);
  if (st != 0) return trace(status, st, 11, name), 0;
  result[0] = relation;
  // The number soljrf gives for the node is shifted by the node's offset: 2 with an offset of 7
  // gives 9.
  result[1] = join + value;
  return 0;
}
