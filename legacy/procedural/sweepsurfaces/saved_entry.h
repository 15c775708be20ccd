// One entry of the saved piles: sixteen 32-bit words.
#pragma once

#include <cstddef>
#include <cstdint>

namespace kov::sw {

struct SavedEntry {
  int32_t reference;          // 1: identifier, negative for the caller's element, 0 none
  int32_t release_reference;  // 2: 0 erase when positive, else delete as temporary
  int32_t kind;               // 3: 0 none, 1 plane, 2 surface or skin
  int32_t table;              // 4: decomposition table, 0 none
  int32_t cursor;             // 5: piece found nearest by the last query
  int32_t location;           // 6: its location word
  double parameter;           // 7-8: its parameter
  double vector[3];           // 9-14: stored vector
  int32_t curve;              // 15: curve on the reference, sign as word 1
  int32_t release_curve;      // 16: as word 2
};
static_assert(sizeof(SavedEntry) == 64);
static_assert(offsetof(SavedEntry, parameter) == 24 && offsetof(SavedEntry, vector) == 32);
static_assert(offsetof(SavedEntry, curve) == 56 && offsetof(SavedEntry, release_curve) == 60);

int32_t& saved_pile();
int32_t& guide_saved_pile();
void release_entry(const SavedEntry& e);

}  // namespace kov::sw
