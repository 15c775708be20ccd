// Structured tables: self-describing arrays of fixed-length elements in
// `dynar`, named by the byte index of their header, with storage of their
// own (a pool-1 work table for yutini, a pool-6 block for yutinid).
#include <climits>
#include <cstring>

#include "system_internal.h"
#include "kovlxsystem.h"
#include "tables_internal.h"
#include "kov/tables_notify.h"

using namespace kov::sys;
using namespace kov::sys::tab;

namespace kov::sys {
namespace {
TableChanged g_changed = nullptr;
ZoneEmptied g_emptied = nullptr;
}  // namespace

void table_changed(int32_t table) {
  if (g_changed) g_changed(table);
}
void zone_emptied() {
  if (g_emptied) g_emptied();
}
KOV_API void set_table_observers(TableChanged changed, ZoneEmptied emptied) {
  g_changed = changed;
  g_emptied = emptied;
}
}  // namespace kov::sys

namespace {

int32_t answer(int32_t* status, int32_t code) {
  *status = code;
  return code != 0 ? 1 : 0;
}

// Creation of a table with storage of its own in `pool` (1 or 6).
int32_t create(int32_t pool, const int32_t* length, const int32_t* capacity, int32_t* table, int32_t* status) {
  *table = 0;
  *status = 0;
  const int32_t L = *length, C = *capacity;
  if (L <= 0 || C < 0) return answer(status, 66);
  Header h{};
  const int32_t u = unit_of(L);
  const int64_t n = units_of(L, C, u);
  if (n > INT32_MAX) return answer(status, 36);
  h[kUnit] = u;
  h[kUnits] = static_cast<int32_t>(n);
  set_tag(h, true);
  h[kLength] = L;
  h[kCapacity] = C;
  int32_t index = 0, handle = 0;
  if (memall(pool, dynar, -u, h[kUnits], &index, &handle) != 0) return answer(status, 36);
  h[kHandle] = handle;
  const int64_t ref = (static_cast<int64_t>(index) - 1) * u + 1;
  if (ref == 0 || ref < INT32_MIN || ref > INT32_MAX) {
    detes2(pool, &handle);
    return answer(status, 36);
  }
  *table = static_cast<int32_t>(ref);
  write(*table, h);
  return 0;
}

// Header of a table that owns its storage: 65 as fetch; 66 for a zone table
// or one whose storage word names no live block (ending or resizing it would
// release or move memory the table does not own). A table of the other pool
// is ended or resized all the same, its block in its own pool (the pool
// layer reports it).
int32_t owned(int32_t ref, Header* h) {
  int32_t s = fetch(ref, h);
  if (s != 0) return s;
  if (in_zone(ref) || pool_block(-1, (*h)[kHandle]) == nullptr) return 66;
  return 0;
}

int32_t end(int32_t pool, int32_t* table, int32_t* status) {
  *status = 0;
  if (*table == 0) return 0;
  Header h;
  if (int32_t s = owned(*table, &h)) return answer(status, s);
  set_tag(h, false);
  write(*table, h);
  int32_t handle = h[kHandle];
  detes2(pool, &handle);
  table_changed(*table);
  *table = 0;
  return 0;
}

int32_t resize(int32_t pool, int32_t* table, const int32_t* capacity, int32_t* status) {
  *status = 0;
  Header h;
  if (int32_t s = owned(*table, &h)) return answer(status, s);
  const int32_t C2 = *capacity;
  if (C2 < 0) return answer(status, 66);
  const int32_t old = *table;
  const int64_t n2 = units_of(h[kLength], C2, h[kUnit]);
  if (n2 > INT32_MAX) return answer(status, 36);
  if (n2 == h[kUnits]) {
    h[kCapacity] = C2;
    write(old, h);
    table_changed(old);
    return 0;
  }
  Header blank = h;
  set_tag(blank, false);
  write(old, blank);
  int32_t index = 0, handle = h[kHandle];
  if (memall(pool, dynar, -h[kUnit], static_cast<int32_t>(n2), &index, &handle) != 0) {
    write(old, h);
    return answer(status, 36);
  }
  const int64_t nref = (static_cast<int64_t>(index) - 1) * h[kUnit] + 1;
  h[kHandle] = handle;
  h[kUnits] = static_cast<int32_t>(n2);
  h[kCapacity] = C2;
  *table = static_cast<int32_t>(nref);
  write(*table, h);
  table_changed(old);
  return 0;
}

// Range check of yutrea and yutwri: 66 unless 1 <= first <= C, count >= 0
// and first + count - 1 <= C.
int32_t range(const Header& h, int32_t first, int32_t count) {
  const int64_t C = h[kCapacity];
  if (first <= 0 || first > C || count < 0 || static_cast<int64_t>(first) + count - 1 > C) return 66;
  return 0;
}

}  // namespace

int32_t kov::sys::tab::resizable(int32_t ref) {
  Header h;
  return owned(ref, &h);
}

int32_t yutini(const int32_t* length, const int32_t* capacity, int32_t* table, int32_t* status) {
  return create(1, length, capacity, table, status);
}

int32_t yutinid____no_exp_(const int32_t* length, const int32_t* capacity, int32_t* table, int32_t* status) {
  return create(6, length, capacity, table, status);
}

int32_t yutend(int32_t* table, int32_t* status) { return end(1, table, status); }
int32_t yutendd____no_exp_(int32_t* table, int32_t* status) { return end(6, table, status); }

int32_t yutinf(const int32_t* table, int32_t* length, int32_t* capacity, int32_t* status) {
  *status = 0;
  Header h;
  if (int32_t s = fetch(*table, &h)) return answer(status, s);
  *length = h[kLength];
  *capacity = h[kCapacity];
  return 0;
}

int32_t yutrea(const int32_t* table, const int32_t* first, const int32_t* count, void* buffer, int32_t* status) {
  *status = 0;
  Header h;
  if (int32_t s = fetch(*table, &h)) return answer(status, s);
  if (int32_t s = range(h, *first, *count)) return answer(status, s);
  std::memmove(buffer, element(*table, h[kLength], *first), static_cast<std::size_t>(*count) * h[kLength]);
  return 0;
}

int32_t yutwri(const int32_t* table, const int32_t* first, const int32_t* count, const void* buffer,
               int32_t* status) {
  *status = 0;
  Header h;
  if (int32_t s = fetch(*table, &h)) return answer(status, s);
  if (int32_t s = range(h, *first, *count)) return answer(status, s);
  std::memmove(element(*table, h[kLength], *first), buffer, static_cast<std::size_t>(*count) * h[kLength]);
  return 0;
}

int32_t yuttab(const int32_t* table, int32_t* length, int32_t* offset, int32_t* capacity, int32_t* status) {
  *status = 0;
  *length = 0;
  *offset = 0;
  *capacity = 0;
  Header h;
  if (int32_t s = fetch(*table, &h)) return answer(status, s);
  const int32_t L = h[kLength];
  *length = L;
  *capacity = h[kCapacity];
  // reference - 1 is a multiple of L, also for references before dynar.
  *offset = static_cast<int32_t>((static_cast<int64_t>(*table) - 1) / L + header_elements(L));
  return 0;
}

int32_t yutmnc(int32_t* table, const int32_t* capacity, int32_t* status) { return resize(1, table, capacity, status); }
int32_t yutmncd____no_exp_(int32_t* table, const int32_t* capacity, int32_t* status) {
  return resize(6, table, capacity, status);
}
