// Registry of routines called back under an integer key. Registrations made
// while a dispatch runs wait in a pending list until the outermost dispatch
// ends, so that a dispatch never sees the list change under it.
#include "callbacks.h"

#include <cstdarg>
#include <new>

namespace kov::sys {
namespace {

struct Entry {
  int32_t key;
  int32_t identifier;
  Entry* next;
  Callback routine;
};

struct List {
  Entry* head = nullptr;
  Entry* tail = nullptr;
  void append(Entry* e) {
    e->next = nullptr;
    if (tail)
      tail->next = e;
    else
      head = e;
    tail = e;
  }
};

List g_main, g_pending;
int32_t g_next_identifier = 0;
int32_t g_depth = 0;
int32_t g_zero = 0;

int32_t dispatch(int32_t key, int32_t count, va_list args) {
  int32_t result = 0;
  if (count > kCallbackArgs) {
    result = 1;
    count = kCallbackArgs;
  } else if (count < 0) {
    result = 2;
    count = 0;
  }
  void* a[kCallbackArgs];
  for (int32_t i = 0; i < kCallbackArgs; ++i) a[i] = i < count ? va_arg(args, void*) : &g_zero;
  ++g_depth;
  for (Entry* e = g_main.head; e; e = e->next) {
    if (e->key != key) continue;
    e->routine(a[0], a[1], a[2], a[3], a[4], a[5], a[6], a[7], a[8], a[9], a[10], a[11], a[12], a[13], a[14], a[15],
               a[16], a[17], a[18], a[19], a[20], a[21], a[22], a[23], a[24], a[25], a[26], a[27], a[28], a[29], a[30],
               a[31], a[32], a[33], a[34], a[35], a[36], a[37], a[38], a[39], a[40], a[41], a[42], a[43], a[44], a[45],
               a[46], a[47], a[48], a[49], a[50], a[51], a[52], a[53], a[54], a[55], a[56], a[57], a[58], a[59], a[60],
               a[61], a[62], a[63]);
  }
  if (--g_depth == 0) {
    // Nothing in the system asks for removals, so only the pending
    // registrations are applied.
    for (Entry* e = g_pending.head; e;) {
      Entry* next = e->next;
      g_main.append(e);
      e = next;
    }
    g_pending = List{};
  }
  return result;
}

}  // namespace

int32_t callback_register(int32_t key, Callback routine) {
  Entry* e = new (std::nothrow) Entry{key, 0, nullptr, routine};
  if (!e) return -1;
  e->identifier = ++g_next_identifier;
  (g_depth > 0 ? g_pending : g_main).append(e);
  return e->identifier;
}

void callback_register_ref(const int32_t* key, Callback routine, int32_t* identifier) {
  if (!identifier) return;
  *identifier = callback_register(*key, routine);
}

int32_t callback_dispatch(int32_t key, const int32_t* count, ...) {
  va_list args;
  va_start(args, count);
  const int32_t r = dispatch(key, *count, args);
  va_end(args);
  return r;
}

int32_t callback_dispatch_ref(const int32_t* key, const int32_t* count, ...) {
  va_list args;
  va_start(args, count);
  const int32_t r = dispatch(*key, *count, args);
  va_end(args);
  return r;
}

}  // namespace kov::sys
