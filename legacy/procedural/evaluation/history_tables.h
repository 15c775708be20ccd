// What the history routines of the solid evaluation share: the words of a
// work-table descriptor, elements of tables placed in a base array, the
// layout of the item table and of a sub-volume record, small stack helpers
// and the failing step traced as status + 1000 x step under a name of any
// length.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "kov/fail.h"
#include "kov/legacy.h"
#include "kov/lxsyscomd.h"
#include "kov/sharedwords.h"
#include "kovcdbentity.h"
#include "kovlxgutil.h"
#include "kovlxsystem.h"
#include "kovmaths_tables.h"

namespace kov::hist {

// A work-table descriptor: handle, element index, capacity, count in use,
// element kind.
constexpr int kHandle = 0, kIndex = 1, kCapacity = 2, kCount = 3, kKind = 4;

inline void reset(int32_t* d, int32_t index, int32_t capacity, int32_t kind) {
  d[kHandle] = 0;
  d[kIndex] = index;
  d[kCapacity] = capacity;
  d[kCount] = 0;
  d[kKind] = kind;
}
// Frees the descriptor's table (when it has one) and clears its handle,
// capacity and count.
inline void release(int32_t* d) {
  if (d[kHandle] != 0) detes(&d[kHandle]);
  d[kHandle] = 0;
  d[kCapacity] = 0;
  d[kCount] = 0;
}

// Element k (from 1) of `bytes` bytes of a table whose element k lies at
// base element index + k - 1 + shift (shift 0 when the index names the
// first element, 1 when it is one below).
inline unsigned char* at(void* base, int32_t index, int32_t k, int32_t bytes) {
  return static_cast<unsigned char*>(base) +
         static_cast<std::ptrdiff_t>(bytes) * (static_cast<std::ptrdiff_t>(index) + k - 2);
}
inline int32_t get4(void* base, int32_t index, int32_t k) { return kov::load<int32_t>(at(base, index, k, 4), 0); }
inline void put4(void* base, int32_t index, int32_t k, int32_t v) { kov::store<int32_t>(at(base, index, k, 4), 0, v); }
// Word w (1 or 2) of 8-byte element k.
inline int32_t get8(void* base, int32_t index, int32_t k, int32_t w) {
  return kov::load<int32_t>(at(base, index, k, 8), 4u * static_cast<unsigned>(w - 1));
}
inline void put8(void* base, int32_t index, int32_t k, int32_t a, int32_t b) {
  kov::store<int32_t>(at(base, index, k, 8), 0, a);
  kov::store<int32_t>(at(base, index, k, 8), 4, b);
}

// Room for `needed` elements in a table whose index names its first
// element (soral2 with `spare` more); false when memory fails.
inline bool grow(void* base, int32_t* d, int32_t needed, int32_t spare) {
  int32_t st = 0;
  if (needed < 1) needed = 1;
  return !kov::is_true(soral2(base, d, &needed, &spare, &st));
}

// The item table: 16-byte records; record 1 the header (singles S, pairs
// P, the solid's identifier, 0), then S single records (element, item,
// face ordinal, 0) and P pair records (element, item, lower, higher).
constexpr int32_t kItemRecordKind = -16;
inline int32_t item_word(void* base, const int32_t* d, int32_t record, int32_t w) {
  return kov::load<int32_t>(at(base, d[kIndex], record, 16), 4u * static_cast<unsigned>(w - 1));
}
inline void set_item(void* base, const int32_t* d, int32_t record, int32_t a, int32_t b, int32_t c, int32_t e) {
  unsigned char* r = at(base, d[kIndex], record, 16);
  kov::store<int32_t>(r, 0, a);
  kov::store<int32_t>(r, 4, b);
  kov::store<int32_t>(r, 8, c);
  kov::store<int32_t>(r, 12, e);
}

// Makes the caller's item table belong to the solid (element `solid`,
// identifier `id`): built when empty, freed and built again when its
// header names another solid. 0 when it is current; 1 when the first
// build failed, 2 when the rebuild failed (status of the builder).
int32_t current_items(const int32_t* solid, int32_t id, void* base, int32_t* d, int32_t* status);

// Hands the numbering of an item set's element to the mathematics library,
// whose form here only announces itself (kept apart from the routines that
// carry the solid form's name).
void item_set_number();

// Face n (1 to F) of a polyhedral solid (element) in the numbering that
// its face count F follows: the faces of the blocks on its chain 122, in
// their order. The topology's volume numbering (its selector 1) would
// answer the solid's n-th block instead, and no face. 1 on failure with
// the topology's status.
int32_t numbered_face(const int32_t* solid, const int32_t* n, int32_t* face, int32_t* status);

// The sub-volume record (kind 2 of a sub-volume element): word 1 the count
// c (bytes 0-1) and the number of face entries (bytes 2-3); face entries
// of words (length, parameter count, flags; selector, join; parameter
// indexes two to a word).
constexpr int32_t kSubVolumeRecord = 2;
struct SubVolume {
  const double* first = nullptr;
  int32_t words = 0;
  int32_t c() const { return kov::load<int16_t>(first, 0); }
  int32_t faces() const { return kov::load<int16_t>(first, 2); }
};
inline bool sub_volume(const int32_t* element, SubVolume* s) {
  int32_t address = 0, words = 0;
  if (adres1(element, &kSubVolumeRecord, &address, &words) == 1) return false;
  s->first = kov::shw::record(address);
  s->words = words;
  return true;
}
// A face entry read at word w of the record; false when it leaves the
// record.
struct FaceEntry {
  int32_t length = 0, parameters = 0, selector = 0, join = 0, word = 0;
  std::vector<int32_t> indexes;
};
inline bool face_entry(const SubVolume& s, int32_t w, FaceEntry* e) {
  if (w < 1 || w + 1 > s.words) return false;
  const double* p = s.first + (w - 1);
  e->length = kov::load<int16_t>(p, 0);
  e->parameters = kov::load<int16_t>(p, 2);
  e->selector = kov::load<int16_t>(p, 8);
  e->join = kov::load<int16_t>(p, 10);
  e->word = w;
  if (e->length < 2 || e->parameters < 0 || w + 1 + (e->parameters + 1) / 2 > s.words) return false;
  e->indexes.resize(static_cast<std::size_t>(e->parameters));
  for (int32_t g = 0; g < e->parameters; ++g)
    e->indexes[static_cast<std::size_t>(g)] = kov::load<int32_t>(p, 16u + 4u * static_cast<unsigned>(g));
  return true;
}
// The face entries of a record from word `start` on; false when one
// leaves the record.
inline bool face_entries(const SubVolume& s, int32_t start, std::vector<FaceEntry>* out) {
  out->clear();
  int32_t w = start;
  for (int32_t f = 1; f <= s.faces(); ++f) {
    FaceEntry e;
    if (!face_entry(s, w, &e)) return false;
    out->push_back(e);
    w += e.length;
  }
  return true;
}

// The sub-volume elements of a polyhedral solid in block order; false
// (status of the walk) when the walk fails.
inline bool sub_volumes(const int32_t* solid, std::vector<int32_t>* out, int32_t* status) {
  out->clear();
  const int32_t walk = -1;
  int32_t previous = 0;
  for (;;) {
    int32_t next = 0, end = 0;
    if (sofrsa(solid, &walk, &previous, &next, &end, status) != 0) return false;
    if (end == 1) return true;
    out->push_back(next);
    previous = next;
  }
}

// Stacks of 4-byte integers.
inline bool stack_count(int32_t handle, int32_t* count) {
  int32_t length = 0;
  return infpil(&handle, &length, count) == 0;
}
inline bool stack_values(int32_t handle, std::vector<int32_t>* out) {
  int32_t count = 0;
  out->clear();
  if (!stack_count(handle, &count)) return false;
  for (int32_t p = 1; p <= count; ++p) {
    int32_t v = 0;
    if (lecpil(&handle, &p, &v) != 0) return false;
    out->push_back(v);
  }
  return true;
}
inline bool push(int32_t* handle, int32_t value) {
  const int32_t four = 4;
  if (*handle == 0 && inipil(&four, handle) != 0) return false;
  int32_t position = 0;
  return empile(handle, &value, &position) == 0;
}
inline void drop(int32_t* handle) {
  if (*handle != 0) finpil(handle);
  *handle = 0;
}

// status := code, status + 1000 x step to the trace hook under the name,
// answer 1.
inline int32_t fail_at(int32_t* status, int32_t code, int32_t step, const char* name) {
  *status = code;
  const int32_t diag = code + 1000 * step;
  bftier(&diag, name, static_cast<int32_t>(std::strlen(name)));
  return 1;
}

// The same report for the routines that always answer 0: their status alone
// tells the failure.
inline int32_t report_at(int32_t* status, int32_t code, int32_t step, const char* name) {
  fail_at(status, code, step, name);
  return 0;
}

}  // namespace kov::hist
