// Item numbers of a polyhedral solid: the items keyed by face ordinals, the
// item of an element, the keys of an item, the sub-volume that holds a
// face ordinal and the face list of a face entry.
#include <cstdint>
#include <vector>

#include "history_tables.h"
#include "kovevaluation.h"
#include "kovsolidtree.h"

namespace {

using namespace kov::hist;

constexpr int32_t kSolid = 17;

int32_t type_of(const int32_t* element) {
  int32_t type = 0, subtype = 0;
  lectyp(element, &type, &subtype);
  return type;
}

}  // namespace

namespace kov::hist {

// Makes the caller's item table belong to the solid: built when empty,
// freed and built again when its header names another solid. 0 when it is
// current; 1 when the first build failed, 2 when the rebuild failed.
int32_t current_items(const int32_t* solid, int32_t id, void* base, int32_t* d, int32_t* status) {
  if (d[kCount] != 0 && d[kHandle] != 0 && item_word(base, d, 1, 3) == id) return 0;
  const bool rebuilt = d[kCount] != 0;
  if (rebuilt) {
    release(d);
    reset(d, 1, 1, kItemRecordKind);
  }
  if (sotowf(solid, base, d, status) != 0) return rebuilt ? 2 : 1;
  return 0;
}

}  // namespace kov::hist

KOV_API int32_t sosvit(const int32_t* solid, const int32_t* keys, const int32_t* count, void* base, int32_t* desc,
                       int32_t* stack, int32_t* status) {
  *status = 0;
  *stack = 0;
  const char* name = "SOSVIT";
  int32_t element = 0, st = 0;
  if (giucnz(solid, &element, &st) != 0) return fail_at(status, 256, 1, name);
  if (type_of(&element) != kSolid) return fail_at(status, 256, 2, name);
  const int32_t built = current_items(&element, *solid, base, desc, &st);
  if (built != 0) return fail_at(status, st, built == 1 ? 3 : 4, name);
  const int32_t singles = item_word(base, desc, 1, 1), pairs = item_word(base, desc, 1, 2);
  int32_t first = 2, last = singles + 1, lower = keys[0], higher = 0;
  if (*count == 2) {
    first = singles + 2;
    last = singles + pairs + 1;
    lower = keys[0] < keys[1] ? keys[0] : keys[1];
    higher = keys[0] < keys[1] ? keys[1] : keys[0];
  }
  for (int32_t r = first; r <= last; ++r) {
    if (item_word(base, desc, r, 3) != lower || (*count == 2 && item_word(base, desc, r, 4) != higher)) continue;
    const int32_t item = item_word(base, desc, r, 2);
    if (*stack != 0 && kov::is_true(mempil(&item, stack))) continue;
    const bool fresh = *stack == 0;
    if (!push(stack, item)) return fail_at(status, 344, fresh ? 5 : 6, name);
  }
  return 0;
}

KOV_API int32_t sobri1(const int32_t* solid, const int32_t* element, void* base, int32_t* desc, int32_t* item,
                       int32_t* status) {
  *status = 0;
  const char* name = "SOBRI1";
  int32_t s = 0, e = 0, st = 0;
  if (giucnz(solid, &s, &st) != 0) return fail_at(status, 256, 1, name);
  if (type_of(&s) != kSolid) return fail_at(status, 256, 2, name);
  if (giucnz(element, &e, &st) != 0) return fail_at(status, 256, 3, name);
  int32_t type = type_of(&e);
  if (type != 254 && type != 6 && type != 2 && type != 3 && type != 249) return fail_at(status, 256, 4, name);
  if (type == 254) {
    std::vector<int32_t> blocks;
    if (!sub_volumes(&s, &blocks, &st)) return fail_at(status, st, 5, name);
    for (std::size_t k = 0; k < blocks.size(); ++k)
      if (blocks[k] == e) return *item = static_cast<int32_t>(k) + 1, 0;
    return fail_at(status, 256, 6, name);
  }
  int32_t key = *element;
  if (type == 249) {
    // The first element of the support curve's chain 124 that is no such
    // curve itself, then its geometry. A chain that does not end (a cursor
    // met again) is refused as one that cannot be read.
    int32_t reached = 0, at = 0;
    for (int32_t guard = 0; reached == 0; ++guard) {
      const int32_t links = 124;
      int32_t next = 0;
      if (guard > 100000 || lecchn(&links, &e, &at, &next) != 0 || next == 0) return fail_at(status, 256, 7, name);
      if (type_of(&next) != 249) reached = next;
      at = next;
    }
    const int32_t code = 122, cursor = 0;
    int32_t geometry = 0;
    if (lecchn(&code, &reached, &cursor, &geometry) != 0) return fail_at(status, 256, 8, name);
    if (giurec(&geometry, &key, &st) != 0) return fail_at(status, 256, 9, name);
    type = type_of(&reached);
  }
  const int32_t built = current_items(&s, *solid, base, desc, &st);
  if (built != 0) return fail_at(status, st, built == 1 ? 10 : 11, name);
  const int32_t singles = item_word(base, desc, 1, 1), pairs = item_word(base, desc, 1, 2);
  const int32_t first = type == 6 ? 2 : singles + 2, last = type == 6 ? singles + 1 : singles + pairs + 1;
  for (int32_t r = first; r <= last; ++r)
    if (item_word(base, desc, r, 1) == key) return *item = item_word(base, desc, r, 2), 0;
  return fail_at(status, 256, 12, name);
}

KOV_API int32_t sobrit(const int32_t* solid, const int32_t* element, void* base, int32_t* desc, int32_t* item,
                       int32_t* status) {
  *status = 0;
  const char* name = "SOBRIT";
  int32_t e = 0, st = 0, type = 0, subtype = 0;
  if (giucnz(solid, &e, &st) != 0) return fail_at(status, 27, 1, name);
  lectyp(&e, &type, &subtype);
  if (type == kSolid) {
    if (sobri1(solid, element, base, desc, item, &st) != 0) return fail_at(status, st, 3, name);
    return 0;
  }
  // Item sets and their kin are numbered by the mathematics library, whose
  // form here only announces itself and never fails: the item stays as the
  // caller gave it.
  if (type == 35 || (type == 0 && subtype == 46)) {
    item_set_number();
    return 0;
  }
  return fail_at(status, 27, 2, name);
}

KOV_API int32_t soitsv(const int32_t* solid, const int32_t* item, void* base, int32_t* desc, int32_t* keys,
                       int32_t* count, int32_t* status) {
  *status = 0;
  const char* name = "SOITSV";
  int32_t s = 0, st = 0;
  if (giucnz(solid, &s, &st) != 0) return fail_at(status, 256, 1, name);
  if (type_of(&s) != kSolid) return fail_at(status, 256, 2, name);
  int32_t mode = 1, faces = 0;
  if (sofrna(&s, &mode, &faces, &st) != 0) return fail_at(status, 256, 4, name);
  if (*item <= faces) return fail_at(status, 256, 5, name);
  const int32_t built = current_items(&s, *solid, base, desc, &st);
  if (built != 0) return fail_at(status, st, built == 1 ? 3 : 8, name);
  const int32_t id = *item - faces;
  int32_t e = 0;
  if (giucnz(&id, &e, &st) != 0) return fail_at(status, 256, 6, name);
  const int32_t type = type_of(&e);
  const int32_t singles = item_word(base, desc, 1, 1), pairs = item_word(base, desc, 1, 2);
  int32_t first = 0, last = 0;
  if (type == 2 || type == 3) {
    *count = 2, first = singles + 2, last = singles + pairs + 1;
  } else if (type == 6) {
    *count = 1, first = 2, last = singles + 1;
  } else {
    return fail_at(status, 256, 7, name);
  }
  for (int32_t r = first; r <= last; ++r) {
    if (item_word(base, desc, r, 2) != *item) continue;
    keys[0] = item_word(base, desc, r, 3);
    if (*count == 2) keys[1] = item_word(base, desc, r, 4);
    break;
  }
  return 0;
}

KOV_API int32_t sorlsv(const int32_t* solid, const int32_t* ordinal, int32_t* position, int32_t* entry,
                       int32_t* sub_volume_out, int32_t* status) {
  *status = 0;
  const char* name = "SORLSV";
  if (*ordinal < 1) return report_at(status, 256, 1, name);
  std::vector<int32_t> blocks;
  int32_t st = 0;
  if (!sub_volumes(solid, &blocks, &st)) return report_at(status, st, 2, name);
  int32_t before = 0;
  for (std::size_t k = 0; k < blocks.size(); ++k) {
    SubVolume s;
    if (!sub_volume(&blocks[k], &s)) return report_at(status, 202, 4, name);
    if (before + s.faces() >= *ordinal) {
      *position = static_cast<int32_t>(k) + 1;
      *entry = *ordinal - before;
      *sub_volume_out = blocks[k];
      if (*entry == 0) return report_at(status, 256, 5, name);
      return 0;
    }
    before += s.faces();
  }
  return report_at(status, 27, 3, name);
}

KOV_API int32_t sofanv(const int32_t* sub_volume_element, const int32_t* entry, void* base, int32_t* desc,
                       int32_t* status) {
  *status = 0;
  const char* name = "SOFANV";
  desc[kKind] = 2;
  // A failure gives the caller's table back, with what it held before.
  const auto failed = [&](int32_t code, int32_t step) {
    release(desc);
    return report_at(status, code, step, name);
  };
  SubVolume s;
  if (!sub_volume(sub_volume_element, &s)) return failed(202, 1);
  if (*entry > s.faces() || *entry < 1) return 0;
  std::vector<FaceEntry> entries;
  // These records carry no leading groups: the face entries start at the
  // sixth word. An entry that leaves the record gives nothing.
  if (!face_entries(s, 6, &entries)) return failed(202, 1);
  const FaceEntry& e = entries[static_cast<std::size_t>(*entry - 1)];
  const int32_t m = e.parameters;
  if (desc[kHandle] == 0) desc[kCount] = 0;
  if (desc[kHandle] == 0 || desc[kCapacity] < desc[kCount] + m) {
    int32_t capacity = desc[kHandle] == 0 ? m : desc[kCount] + m;
    if (capacity < 1) capacity = 1;
    int32_t index = desc[kIndex];
    const int32_t kind = 2;
    if (altes(base, &kind, &capacity, &index, &desc[kHandle]) != 0) return failed(36, 2);
    desc[kIndex] = index;
    desc[kCapacity] = capacity;
  }
  for (int32_t g = 0; g < m; ++g) {
    int32_t son = 0, id = 0, st = 0;
    const int32_t p = e.indexes[static_cast<std::size_t>(g)];
    if (lecpa2(sub_volume_element, &p, &son) != 0 || giurec(&son, &id, &st) != 0)
      return failed(st != 0 ? st : 27, 3);
    ++desc[kCount];
    put4(base, desc[kIndex], desc[kCount], id);
  }
  return 0;
}
