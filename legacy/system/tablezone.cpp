// The table zone (tables carved one after the other from large blocks of
// pool 5, released all at once) and the editing operations on structured
// tables.
#include <climits>
#include <cstring>
#include <vector>

#include "system_internal.h"
#include "kovlxsystem.h"
#include "tables_internal.h"
#include "kov/tables_notify.h"

using namespace kov::sys;
using namespace kov::sys::tab;

namespace {

struct Zone {
  int32_t state = -1;     // -1 closed; else blocks allocated since yutres
  int64_t size = 0;       // zone size given to yutres
  int64_t block = 0;      // size of the next block; only grows
  int64_t position = 0;   // 1-based dynar index of the first free byte
  int64_t room = 0;       // free bytes left in the current block
  // Blocks of the zone (first dynar index, bytes), so that a zone table can
  // be told apart from a table with storage of its own.
  struct Block {
    int64_t first, bytes;
  };
  std::vector<Block> blocks;
};
Zone zone;

int32_t answer(int32_t* status, int32_t code) {
  *status = code;
  return code != 0 ? 1 : 0;
}

int64_t floor_div(int64_t a, int64_t b) { return a / b - ((a % b != 0) && ((a < 0) != (b < 0)) ? 1 : 0); }

}  // namespace

bool kov::sys::tab::in_zone(int32_t ref) {
  for (const Zone::Block& b : zone.blocks)
    if (ref >= b.first && ref < b.first + b.bytes) return true;
  return false;
}

int32_t yutres(const int32_t* size, int32_t* status) {
  *status = 0;
  if (*size <= 0 || zone.state != -1) return answer(status, 66);
  zone.block = *size;
  zone.size = *size;
  zone.room = 0;
  zone.state = 0;
  return 0;
}

int32_t yutinis(const int32_t* length, const int32_t* capacity, int32_t* table, int32_t* status) {
  *table = 0;
  *status = 0;
  const int32_t L = *length, C = *capacity;
  if (L <= 0 || C < 0) return answer(status, 66);
  if (zone.state == -1) return answer(status, 66);
  Header h{};
  const int32_t u = unit_of(L);
  const int64_t n = units_of(L, C, u);
  h[kUnit] = u;
  h[kUnits] = n > INT32_MAX ? INT32_MAX : static_cast<int32_t>(n);
  set_tag(h, true);
  h[kLength] = L;
  h[kCapacity] = C;
  const int64_t needed = (n + 1) * u;
  if (needed > zone.room) {
    while (needed > zone.block) {
      zone.block += zone.size;
      if (zone.block > 10 * zone.size) return answer(status, 66);
    }
    if (zone.block > INT32_MAX) return answer(status, 66);
    int32_t index = 0, handle = 0;
    if (memall(5, dynar, 0, static_cast<int32_t>(zone.block), &index, &handle) != 0) return answer(status, 36);
    zone.position = index;
    zone.room = zone.block;
    zone.blocks.push_back({index, zone.block});
    ++zone.state;
  }
  h[kHandle] = static_cast<int32_t>(zone.position);
  // First index at or after the position whose predecessor is a whole
  // number of units from dynar's first byte.
  const int64_t start = floor_div(zone.position - 1 + u - 1, u) * u + 1;
  const int64_t next = start + n * u;
  zone.room -= next - zone.position;
  zone.position = next;
  *table = static_cast<int32_t>(start);
  write(*table, h);
  return 0;
}

int32_t yutends(int32_t* table, int32_t* status) {
  if (*table != 0) *table = 0;
  *status = 0;
  return 0;
}

int32_t yutioss(int32_t* status) {
  *status = 0;
  adios2(5);
  zone = Zone{};
  zone_emptied();
  return 0;
}

int32_t yutiosd____no_exp_(int32_t* status) {
  *status = 0;
  adios2(6);
  zone_emptied();
  return 0;
}

// ---------------------------------------------------------------- editing

int32_t yutcop(const int32_t* table1, const int32_t* first1, const int32_t* count, const int32_t* table2,
               const int32_t* first2, int32_t* status) {
  *status = 0;
  Header a, b;
  if (fetch(*table1, &a) != 0 || fetch(*table2, &b) != 0 || a[kLength] != b[kLength]) return answer(status, 65);
  const int64_t n = *count, f1 = *first1, f2 = *first2;
  if (n < 0 || f1 <= 0 || f2 <= 0 || f1 + n - 1 > a[kCapacity] || f2 + n - 1 > b[kCapacity])
    return answer(status, 66);
  const int32_t L = a[kLength];
  std::memmove(element(*table2, L, f2), element(*table1, L, f1), static_cast<std::size_t>(n) * L);
  return 0;
}

int32_t yutdel(int32_t* table, const int32_t* count, const int32_t* first, int32_t* capacity, int32_t* status) {
  static const char kTag[] = "YUTDEL  ";
  *status = 0;
  const int32_t n = *count, p = *first;
  if (n < 0) return kov::fail(status, 4602, 1, kTag);
  int32_t L = 0, C = 0, s = 0;
  if (yutinf(table, &L, &C, &s) != 0) return kov::fail(status, s, 2, kTag);
  // The table must be resizable before any element moves: a zone table,
  // whose resize is refused, would otherwise be left with its elements
  // shifted over the deleted ones and its capacity unchanged.
  if ((s = resizable(*table)) != 0) return kov::fail(status, s, 2, kTag);
  // A first element of 0 passes here and is refused by the copy (66), which
  // never reaches the header.
  if (p < 0 || p > C) return kov::fail(status, 4603, 3, kTag);
  const int64_t m = static_cast<int64_t>(C) - p - n + 1;
  if (m < 0) return kov::fail(status, 4603, 4, kTag);
  if (m > 0) {
    const int32_t from = p + n, mm = static_cast<int32_t>(m);
    if (yutcop(table, &from, &mm, table, &p, &s) != 0) return kov::fail(status, s, 5, kTag);
  }
  // The capacity answered is the one asked of the resize, also when it fails.
  *capacity = C - n;
  if (yutmnc(table, capacity, &s) != 0) return kov::fail(status, s, 6, kTag);
  return 0;
}

int32_t yutins(int32_t* table, const void* buffer, const int32_t* count, const int32_t* position, int32_t* capacity,
               int32_t* status) {
  static const char kTag[] = "YUTINS  ";
  *status = 0;
  const int32_t n = *count, p = *position;
  if (n <= 0) return kov::fail(status, 4602, 1, kTag);
  int32_t L = 0, C = 0, s = 0;
  if (yutinf(table, &L, &C, &s) != 0) return kov::fail(status, s, 2, kTag);
  if (p < 0 || p > C) return kov::fail(status, 4603, 3, kTag);
  if (static_cast<int64_t>(C) + n > INT32_MAX) return kov::fail(status, 4602, 4, kTag);
  // The capacity answered is the one asked of the resize, also when a
  // later step fails.
  *capacity = C + n;
  if (yutmnc(table, capacity, &s) != 0) return kov::fail(status, s, 4, kTag);
  if (C - p > 0) {
    const int32_t from = p + 1, to = p + n + 1, m = C - p;
    if (yutcop(table, &from, &m, table, &to, &s) != 0) return kov::fail(status, s, 5, kTag);
  }
  const int32_t at = p + 1;
  if (yutwri(table, &at, &n, buffer, &s) != 0) return kov::fail(status, s, 6, kTag);
  return 0;
}

int32_t yuttid(const void* source, const int32_t* length, const int32_t* count, int32_t* table, int32_t* status) {
  static const char kTag[] = "YUTTID  ";
  *status = 0;
  int32_t s = 0;
  if (yutini(length, count, table, &s) != 0) return kov::fail(status, s, 1, kTag);
  int32_t L = 0, off = 0, C = 0;
  if (yuttab(table, &L, &off, &C, &s) != 0) return kov::fail(status, s, 2, kTag);
  std::memmove(element(*table, L, 1), source, static_cast<std::size_t>(*count) * L);
  return 0;
}

int32_t yutext(const int32_t* table, const int32_t* first, const int32_t* count, int32_t* new_table, int32_t* length,
               int32_t* new_count, int32_t* status) {
  static const char kTag[] = "YUTEXT  ";
  *status = 0;
  int32_t L = 0, C = 0, s = 0;
  if (yutinf(table, &L, &C, &s) != 0) return kov::fail(status, s, 1, kTag);
  const int32_t f = *first, n = *count;
  if (f <= 0 || f > C) return kov::fail(status, 4603, 2, kTag);
  // A count that reaches past the end would copy bytes beyond the table. A
  // negative count is refused by the new table's creation (66).
  if (static_cast<int64_t>(f) + n - 1 > C) return kov::fail(status, 4603, 2, kTag);
  *new_count = n != 0 ? n : C - f + 1;
  *length = L;
  int32_t off = 0;
  if (yuttab(table, &L, &off, &C, &s) != 0) return kov::fail(status, s, 3, kTag);
  if (yuttid(element(*table, L, f), &L, new_count, new_table, &s) != 0) return kov::fail(status, s, 4, kTag);
  return 0;
}

int32_t yutmrg(int32_t* table1, const int32_t* table2, int32_t* length, int32_t* capacity, int32_t* status) {
  static const char kTag[] = "YUTMRG  ";
  *status = 0;
  int32_t L1 = 0, C1 = 0, s = 0;
  if (yutinf(table1, &L1, &C1, &s) != 0) return kov::fail(status, s, 1, kTag);
  *length = L1;
  *capacity = C1;
  int32_t L2 = 0, C2 = 0;
  if (yutinf(table2, &L2, &C2, &s) != 0) return kov::fail(status, s, 2, kTag);
  if (L2 != L1) return kov::fail(status, 4604, 3, kTag);
  if (static_cast<int64_t>(C1) + C2 > INT32_MAX) return kov::fail(status, 4602, 4, kTag);
  // Merging a table with itself: the resize may move it, so the source is
  // the table's new reference.
  const bool self = *table2 == *table1;
  // The capacity answered is the one asked of the resize, also when it fails.
  *capacity = C1 + C2;
  if (yutmnc(table1, capacity, &s) != 0) return kov::fail(status, s, 4, kTag);
  const int32_t source = self ? *table1 : *table2, one = 1, at = C1 + 1;
  if (yutcop(&source, &one, &C2, table1, &at, &s) != 0) return kov::fail(status, s, 5, kTag);
  return 0;
}
