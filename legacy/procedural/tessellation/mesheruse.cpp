// The mesher use around a hidden-line run and its structure cache from
// (element, sub-element) to the mesh structure made for them.
#include "kov/fail.h"
#include "kovlxsystem.h"
#include "kovtessellation.h"
#include "outside_calls.h"
#include "tess_internal.h"

using namespace kov::tess;

namespace {

// A negative depth means closed. ysyvec and ysyvlc both refuse to work while it is below 1.
int32_t g_depth = -1;      // -1 closed, else the opens not yet closed
int32_t g_highest = 0;     // largest element key stored
// Value table (kind 3: sub-element key, value) and key table (kind -12:
// element key, position, number): handle, element index, capacity, count.
int32_t g_values[4] = {0, 0, 0, 0};
int32_t g_keys[4] = {0, 0, 0, 0};
alignas(64) double g_cache_base[2];

// The stored index is one less than the one altes returned, so k counts from 1.
int32_t* value_record(int32_t k) { return reinterpret_cast<int32_t*>(kov::legacy_elem(g_cache_base, g_values[1] + k)); }
int32_t* key_record(int32_t k) {
  return reinterpret_cast<int32_t*>(kov::byte_at(g_cache_base, 12 * (static_cast<std::ptrdiff_t>(g_keys[1]) + k - 1)));
}

}  // namespace

// Mode 1 demands that no use is open, while mode 2 joins an open use by raising the depth, or
// starts one. Each successful open needs its own ysyvou.
int32_t ysyvin(const int32_t* mode, int32_t* status) {
  *status = 0;
  if ((*mode == 1 && g_depth != -1) || (*mode != 1 && *mode != 2)) {
    *status = 3999;
  } else if (*mode == 2 && g_depth != -1) {
    ++g_depth;
  } else {
    g_depth = 1;
    yszyui(status);
  }
  return *status != 0 ? 1 : 0;
}

// Only the close that matches the first open drops the tables; an inner close just lowers the
// depth.
int32_t ysyvou(int32_t* status) {
  *status = 0;
  if (g_depth >= 2) {
    --g_depth;
  } else if (g_depth == 1) {
    if (g_values[0]) detes(&g_values[0]);
    if (g_keys[0]) detes(&g_keys[0]);
    // With count and capacity both zero, the first ysyvec of the next use allocates again.
    for (int k = 0; k < 4; ++k) g_values[k] = g_keys[k] = 0;
    g_depth = -1;
    g_highest = 0;
    yszyuf(status);
  } else {
    *status = 3999;
  }
  return *status != 0 ? 1 : 0;
}

// Entries of one key must be stored one after another, since a key record describes a single
// unbroken run of values.
int32_t ysyvec(const int32_t* key, const int32_t* sub, const int32_t* value, const int32_t* expected,
               int32_t* status) {
  *status = 0;
  int32_t step = 0;
  if (g_depth < 1) {
    *status = 3999;
    step = 1;
  }
  if (!step && g_values[3] >= g_values[2]) {
    // Rounds up to a hundred above the need: capacity 0 with 250 expected gives 300, and 300 with
    // 0 expected gives 400.
    const int32_t cap = ((g_values[2] + 1 + *expected) / 100) * 100 + 100;
    const int32_t kind = 3;
    int32_t index = 0;
    if (altes(g_cache_base, &kind, &cap, &index, &g_values[0]) != 0) {
      *status = 36;
      step = 2;
    } else {
      g_values[1] = index - 1;
      g_values[2] = cap;
    }
  }
  if (!step && (g_keys[3] == 0 || key_record(g_keys[3])[0] != *key)) {
    if (g_keys[3] >= g_keys[2]) {
      const int32_t cap = g_keys[2] + 100, kind = -12;
      int32_t index = 0;
      if (altes(g_cache_base, &kind, &cap, &index, &g_keys[0]) != 0) {
        *status = 36;
        step = 2;
      } else {
        g_keys[1] = index - 1;
        g_keys[2] = cap;
      }
    }
    if (!step) {
      ++g_keys[3];
      int32_t* r = key_record(g_keys[3]);
      r[0] = *key;
      // The number of values already stored, so the key's first value lies at this position plus
      // 1.
      r[1] = g_values[3];
      r[2] = 0;
    }
  }
  // On failure neither count has changed, so the entries stored earlier remain readable.
  if (step) {
    trace_icod(step, "YSYVEC  ", *status + 1000 * step);
    return 1;
  }
  ++g_values[3];
  int32_t* v = value_record(g_values[3]);
  v[0] = *sub;
  v[1] = *value;
  ++key_record(g_keys[3])[2];
  if (*key > g_highest) g_highest = *key;
  return 0;
}

int32_t ysyvlc(const int32_t* key, const int32_t* sub, int32_t* found, int32_t* value, int32_t* status) {
  *status = 0;
  *found = kov::kFalse;
  *value = 0;
  if (g_depth < 1) {
    *status = 3999;
    trace_icod(1, "YSYVLC  ", 3999 + 1000);
    return 1;
  }
  if (*key > g_highest) return 0;
  for (int32_t k = 1; k <= g_keys[3]; ++k) {
    const int32_t* r = key_record(k);
    if (r[0] != *key || r[2] <= 0) continue;
    for (int32_t m = 1; m <= r[2]; ++m) {
      const int32_t* v = value_record(r[1] + m);
      if (v[0] == *sub) {
        *value = v[1];
        *found = kov::kTrue;
        return 0;
      }
    }
    // The first non-empty record of the key decides; later records are not searched.
    return 0;
  }
  return 0;
}
