// Run-time loading of routines. lmcall calls a routine of a module (a shared
// library) that is loaded the first time a call names it and stays listed
// until lmdel unloads it. A missing module or routine never ends the
// process: every failure comes back as a status.
//
// The module list and the jump-frame chain are process-wide and unguarded:
// one call at a time.
#include <csetjmp>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <utility>

#include "kovlxsystem.h"
#include "kovplatform.h"

namespace {

constexpr int kBlockWords = 64;
constexpr std::size_t kModuleChars = 8;
constexpr std::size_t kRoutineChars = 16;

constexpr int32_t kDone = 0;
constexpr int32_t kNotLoadable = 4;   // module not loadable; for lmdel, not listed
constexpr int32_t kNoRoutine = 8;     // routine not found in the module
constexpr int32_t kBadCount = 16;     // count outside 0..64, or no memory for a jump frame
constexpr int32_t kNameNotSet = 28;   // routine name of eight bytes 255

// A loaded routine receives 64 argument words and answers a 4-byte integer.
template <std::size_t>
using Word = void*;
template <std::size_t... I>
auto routine_type(std::index_sequence<I...>) -> int32_t (*)(Word<I>...);
using Routine = decltype(routine_type(std::make_index_sequence<kBlockWords>{}));

// The routine belongs to the caller's module and its parameter list is its
// own: the loader calls every routine with the 64 words, which the platform's
// calling convention passes in registers and on the caller's stack, so that a
// routine of fewer parameters reads its first words and ignores the rest.
// clang's check of the called function's type (which a C routine does not
// carry) would stop every such call; it is left out of this one call.
#if defined(__clang__)
#define KOV_FOREIGN_ROUTINE_CALL __attribute__((no_sanitize("function")))
#else
#define KOV_FOREIGN_ROUTINE_CALL
#endif
template <std::size_t... I>
KOV_FOREIGN_ROUTINE_CALL int32_t call_with_block(Routine routine, void* const* block, std::index_sequence<I...>) {
  return routine(block[I]...);
}

// Loaded-library list, in order of loading.
struct Module {
  char name[kModuleChars + 1];
  HMODULE handle;
  Module* next;
};
Module* g_modules = nullptr;

// Jump-frame chain, newest first. The outermost protected call uses the
// static frame; a nested one (a loaded routine calling lmcall) takes a frame
// from the heap for the time of its call.
struct Frame {
  Frame* below;
  std::jmp_buf context;
};
Frame g_outermost;
Frame* g_frames = nullptr;

// The significant part of a name: up to its first blank or zero byte, at
// most `max` characters; `out` holds max + 1 bytes. Reads no byte past the
// end of the significant part.
std::size_t cut_name(const char* text, std::size_t max, char* out) {
  std::size_t n = 0;
  if (text)
    while (n < max && text[n] != ' ' && text[n] != '\0') {
      out[n] = text[n];
      ++n;
    }
  out[n] = '\0';
  return n;
}

// Only plain module names are loaded: ASCII letters, digits and
// underscores, so that no name can reach a file by a path (no separator, no
// "." or ".."). The loader then searches its standard places only.
bool plain_module_name(const char* name, std::size_t n) {
  if (n == 0) return false;
  for (std::size_t i = 0; i < n; ++i) {
    char c = name[i];
    bool ok = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_';
    if (!ok) return false;
  }
  return true;
}

// True when the first 8 bytes of the routine name are all 255 (a name that
// was never set). Stops at the first other byte.
bool routine_name_not_set(const char* routine) {
  if (!routine) return false;
  const unsigned char* p = reinterpret_cast<const unsigned char*>(routine);
  for (int i = 0; i < 8; ++i)
    if (p[i] != 0xFF) return false;
  return true;
}

Module* find_module(const char* name) {
  for (Module* m = g_modules; m; m = m->next)
    if (std::strcmp(m->name, name) == 0) return m;
  return nullptr;
}

// Appends a node at the end of the list. Without memory for the node the
// library stays loaded, unlisted.
void list_module(const char* name, HMODULE handle) {
  Module* node = new (std::nothrow) Module{};
  if (!node) return;
  std::memcpy(node->name, name, sizeof node->name);
  node->handle = handle;
  Module** link = &g_modules;
  while (*link) link = &(*link)->next;
  *link = node;
}

// Returns control to the newest jump frame when a protected call is active;
// otherwise does nothing.
void escape() {
  if (g_frames) std::longjmp(g_frames->context, 1);
}

// Calls the routine under a jump frame. Status := routine result x 4 (in
// 32-bit wrap-around arithmetic); result := the routine's result when it is
// 0, 1 or 2 as an unsigned number, else 2; after an escape, status 0 and
// result 2.
int32_t protected_call(Routine routine, void* const* block, int32_t* status) {
  Frame* frame = g_frames ? static_cast<Frame*>(std::malloc(sizeof(Frame))) : &g_outermost;
  if (!frame) {
    *status = kBadCount;
    return 0;
  }
  frame->below = g_frames;
  g_frames = frame;
  int32_t result;
  if (setjmp(frame->context) == 0) {
    uint32_t value = static_cast<uint32_t>(call_with_block(routine, block, std::make_index_sequence<kBlockWords>{}));
    *status = static_cast<int32_t>(value << 2);
    result = value <= 2u ? static_cast<int32_t>(value) : 2;
  } else {
    *status = kDone;
    result = 2;
  }
  g_frames = frame->below;
  if (frame != &g_outermost) std::free(frame);
  return result;
}

}  // namespace

namespace kov::sys {

// Test hook: no routine of the system escapes, so the escape operation is
// reached only through this entry (not exported from the library).
void loader_escape() { escape(); }

}  // namespace kov::sys

extern "C" {

int32_t lmcall(const char* module, int32_t* status, const char* library, const char* routine,
               const int32_t* count, ...) {
  if (routine_name_not_set(routine)) {
    *status = kNameNotSet;
    return 0;
  }
  if (*count > kBlockWords || *count < 0) {
    *status = kBadCount;
    return 0;
  }
  void* block[kBlockWords] = {};
  std::va_list args;
  va_start(args, count);
  for (int32_t i = 0; i < *count; ++i) block[i] = va_arg(args, void*);
  va_end(args);
  return lmcalc(module, status, library, routine, count, block);
}

int32_t lmcalc(const char* module, int32_t* status, const char*, const char* routine, const int32_t*,
               void** block) {
  *status = kDone;
  char name[kModuleChars + 1];
  std::size_t n = cut_name(module, kModuleChars, name);
  if (!plain_module_name(name, n)) {
    *status = kNotLoadable;
    return 0;
  }
  char routine_name[kRoutineChars + 1];
  char lower_name[kRoutineChars + 1];
  std::size_t r = cut_name(routine, kRoutineChars, routine_name);
  for (std::size_t i = 0; i <= r; ++i) {
    char c = routine_name[i];
    lower_name[i] = (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
  }

  Module* listed = find_module(name);
  HMODULE handle = listed ? listed->handle : nullptr;
  if (!listed) {
    char file[kModuleChars + sizeof ".dll"];
    std::snprintf(file, sizeof file, "%s.dll", name);
    handle = LoadLibraryA(file);
    if (!handle) {
      *status = kNotLoadable;
      return 0;
    }
  }

  FARPROC found = GetProcAddress(handle, lower_name);
  if (!found) found = GetProcAddress(handle, routine_name);
  if (!found) {
    if (!listed) FreeLibrary(handle);
    *status = kNoRoutine;
    return 0;
  }
  if (!listed) list_module(name, handle);

  return protected_call(reinterpret_cast<Routine>(found), block, status);
}

// Names are cut at 8 characters, as lmcall cuts them, so that every module
// lmcall loaded can be unloaded by the text that loaded it.
int32_t lmdel(const char* module, int32_t* status) {
  char name[kModuleChars + 1];
  cut_name(module, kModuleChars, name);
  Module** link = &g_modules;
  while (*link && std::strcmp((*link)->name, name) != 0) link = &(*link)->next;
  if (!*link) {
    *status = kNotLoadable;
    return 1;
  }
  Module* node = *link;
  *link = node->next;
  FreeLibrary(node->handle);
  delete node;
  *status = kDone;
  return 0;
}

}  // extern "C"
