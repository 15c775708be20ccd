// Work tables: blocks of pool 1 (pool 3 for system areas) addressed as
// elements of a caller's base array, and the grouped tables built on them.
#include <algorithm>
#include <cstring>
#include <numeric>

#include "system_internal.h"
#include "kov/gmacer.h"
#include "kovlxsystem.h"

using namespace kov::sys;

// The work tables' usual take and give-back run here without a call (see
// take_kept); the rest goes to memall and detes2.
[[gnu::flatten]] int32_t altes(void* base, const int32_t* type, const int32_t* count, int32_t* index,
                               int32_t* handle) {
  if (take_kept(1, base, *type, *count, index, handle)) return 0;
  return memall(1, base, *type, *count, index, handle);
}

int32_t alpatt(void* base, const int32_t* type, const int32_t* count, int32_t* index, int32_t* handle) {
  return memall(3, base, *type, *count, index, handle);
}

[[gnu::flatten]] int32_t detes(int32_t* handle) {
  if (give_back(1, handle)) return 0;
  return detes2(1, handle);
}
int32_t dates(int32_t* handle) { return detes(handle); }
int32_t depatt(int32_t* handle) { return detes2(3, handle); }

int32_t giares(int32_t* handle, int32_t* status) {
  giuope();
  kov::gm::open("GIARES  ");
  *status = 0;
  if (*handle != 0)
    detes(handle);
  else
    adios();
  giuclo("GIARES  ", 8);
  return 0;
}

namespace {

constexpr int32_t kMaxArrays = 20;
constexpr int64_t kMaxAlign = 1 << 16;

unsigned char* byte_at(void* base, int64_t one_based) { return static_cast<unsigned char*>(base) + (one_based - 1); }

void move(void* base, int64_t from, int64_t to, int64_t bytes) {
  if (bytes > 0 && from != to) std::memmove(byte_at(base, to), byte_at(base, from), static_cast<std::size_t>(bytes));
}

// Offsets (0-based, from the table's start) of m arrays of `cells` cells:
// array k+1 starts at the end of array k rounded up to its element size.
void layout(int32_t m, int64_t cells, const int32_t* size, const int32_t* per, int64_t* off) {
  off[0] = 0;
  for (int32_t k = 0; k < m; ++k) {
    int64_t end = off[k] + cells * per[k] * size[k];
    if (k + 1 < m) end = (end + size[k + 1] - 1) / size[k + 1] * size[k + 1];
    off[k + 1] = end;
  }
}

struct Group {
  int64_t n[kMaxArrays + 1];  // new start bytes (1-based in the base)
  int64_t o[kMaxArrays + 1];  // old start bytes
  int32_t kept;
};

// Steps common to both grouped-table routines: checks, offsets, the table's
// (re)allocation. The table's element size is the least common multiple of
// 8 and every array's element size, so that each array starts on a whole
// element of its own size from the base whatever the table's placement.
int32_t prepare(void* base, int32_t m, int64_t cells, int64_t cells_old, const int32_t* size, const int32_t* per,
                int32_t kept, int32_t* handle, int32_t* units, const int32_t* index, int32_t* status, Group* g) {
  if (m > kMaxArrays || m < kept || m < 1 || kept < 0 || cells < 0 || cells_old < 0) return 1;
  int64_t unit = 8;
  for (int32_t k = 0; k < m; ++k) {
    if (size[k] <= 0 || per[k] < 0) return 1;
    unit = std::lcm(unit, static_cast<int64_t>(size[k]));
    if (unit > kMaxAlign) return 1;
  }
  *status = 0;
  if (*handle == 0) {
    *units = 0;
    kept = 0;
  }
  g->kept = kept;
  layout(m, cells, size, per, g->n);
  layout(m, cells_old, size, per, g->o);
  int64_t u = (g->n[m] + 7) / 8;
  if (u > INT32_MAX) return 1;
  int64_t start;
  if (*units < u) {
    int32_t t = static_cast<int32_t>(-unit), cnt = static_cast<int32_t>((u * 8 + unit - 1) / unit), idx = 0;
    if (unit == 8) t = 3;
    if (altes(base, &t, &cnt, &idx, handle) == 1) return 1;
    start = unit * (static_cast<int64_t>(idx) - 1) + 1;
    *units = static_cast<int32_t>(cnt * unit / 8);
  } else {
    start = static_cast<int64_t>(size[0]) * (index[0] - 1) + 1;
  }
  for (int32_t k = 0; k <= m; ++k) g->n[k] += start;
  for (int32_t k = 0; k <= kept; ++k) g->o[k] += start;
  return 0;
}

void indices(int32_t m, const int32_t* size, const Group& g, int32_t* index) {
  for (int32_t k = 0; k < m; ++k) index[k] = static_cast<int32_t>((g.n[k] + size[k] - 1) / size[k]);
}

}  // namespace

int32_t alogen(void* base, const int32_t* m, const int32_t* c, const int32_t* size, const int32_t* per,
               const int32_t* kept, const int32_t* c_old, int32_t* handle, int32_t* units, int32_t* index,
               int32_t* status) {
  Group g;
  if (prepare(base, *m, *c, *c_old, size, per, *kept, handle, units, index, status, &g) == 1) return kov::fail_quietly(status, 36);
  if (g.kept > 1 && *c != *c_old) {
    if (*c > *c_old) {
      for (int32_t k = g.kept - 1; k >= 1; --k) move(base, g.o[k], g.n[k], g.o[k + 1] - g.o[k]);
    } else {
      for (int32_t k = 1; k < g.kept; ++k) move(base, g.o[k], g.n[k], g.n[k + 1] - g.n[k]);
    }
  }
  indices(*m, size, g, index);
  return 0;
}

int32_t aloge2(void* base, const int32_t* m, const int32_t* r, const int32_t* q, const int32_t* size,
               const int32_t* per, const int32_t* kept, const int32_t* r_old, const int32_t* q_old, int32_t* handle,
               int32_t* units, int32_t* index, int32_t* status) {
  if (*r < 0 || *q < 0 || *r_old < 0 || *q_old < 0) return kov::fail_quietly(status, 36);
  const int64_t R = *r, Q = *q, Ro = *r_old, Qo = *q_old;
  Group g;
  if (prepare(base, *m, R * Q, Ro * Qo, size, per, *kept, handle, units, index, status, &g) == 1)
    return kov::fail_quietly(status, 36);
  const int64_t rm = std::min(R, Ro), qm = std::min(Q, Qo);
  const int32_t kk = g.kept;
  auto cell = [&](int32_t k) { return static_cast<int64_t>(per[k]) * size[k]; };
  auto col_bytes = [&](int32_t k) { return rm * cell(k); };
  auto old_col = [&](int32_t k, int64_t j) { return g.o[k] + (j - 1) * Ro * cell(k); };
  auto new_col = [&](int32_t k, int64_t j) { return g.n[k] + (j - 1) * R * cell(k); };
  const bool more_rows = R > Ro || (R == Ro && Q > Qo);
  if (kk > 0 && !(R == Ro && Q == Qo)) {
    if ((R == Ro && Q < Qo) || (R < Ro && R * Q <= Ro * Qo)) {
      for (int32_t k = 0; k < kk; ++k)
        for (int64_t j = 1; j <= qm; ++j) move(base, old_col(k, j), new_col(k, j), col_bytes(k));
    } else if (R < Ro) {
      // Fewer rows but more cells: close up the columns in place, then move
      // each array's block as a whole, last array first.
      for (int32_t k = 0; k < kk; ++k)
        for (int64_t j = 2; j <= qm; ++j) move(base, old_col(k, j), g.o[k] + (j - 1) * R * cell(k), col_bytes(k));
      for (int32_t k = kk - 1; k >= 0; --k) move(base, g.o[k], g.n[k], rm * qm * cell(k));
    } else if (more_rows && R * Q < Ro * Qo) {
      // Compact the kept arrays one behind the other, then spread the
      // columns to their new places from the last one down.
      int64_t c[kMaxArrays + 1];
      c[0] = g.o[0];
      for (int32_t k = 1; k < kk; ++k) {
        c[k] = c[k - 1] + rm * qm * cell(k - 1);
        move(base, g.o[k], c[k], rm * qm * cell(k));
      }
      for (int32_t k = kk - 1; k >= 0; --k)
        for (int64_t j = qm; j >= 1; --j) move(base, c[k] + (j - 1) * rm * cell(k), new_col(k, j), col_bytes(k));
    } else {
      for (int32_t k = kk - 1; k >= 0; --k)
        for (int64_t j = qm; j >= 1; --j) move(base, old_col(k, j), new_col(k, j), col_bytes(k));
    }
  }
  indices(*m, size, g, index);
  return 0;
}
