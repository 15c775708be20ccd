/*
 * Maps a small set of operating-system calls onto the dynamic loader and the resource-usage call.
 * Library names are checked and rewritten before the loader sees them, and the resulting handle
 * then serves symbol lookup and unloading. Process times always describe the calling process,
 * whichever handle is passed.
 */
#include "kovplatform.h"

#include <dlfcn.h>
#include <sys/resource.h>

#include <cstring>
#include <string>

namespace {

// "NAME.dll" (case of the suffix ignored) gives "libNAME.so".
bool shared_object_name(const char* file, std::string* out) {
  if (!file || !*file || std::strchr(file, '/') || std::strchr(file, '\\')) return false;
  std::string n(file);
  // The suffix is optional: "abc.DLL" and "abc" both give "libabc.so". A bare ".dll" is too short
  // to be stripped.
  if (n.size() > 4 && strcasecmp(n.c_str() + n.size() - 4, ".dll") == 0) n.resize(n.size() - 4);
  if (n.empty() || n == "." || n == "..") return false;
  *out = "lib" + n + ".so";
  return true;
}

void to_filetime(const timeval& tv, FILETIME* ft) {
  // 1.5 s gives 10,000,000 + 5,000,000 = 15,000,000 units; the 64-bit sum is then split into two
  // 32-bit halves.
  uint64_t t = static_cast<uint64_t>(tv.tv_sec) * 10000000u + static_cast<uint64_t>(tv.tv_usec) * 10u;
  ft->dwLowDateTime = static_cast<uint32_t>(t);
  ft->dwHighDateTime = static_cast<uint32_t>(t >> 32);
}

}  // namespace

HMODULE LoadLibraryA(const char* file_name) {
  std::string so;
  if (!shared_object_name(file_name, &so)) return nullptr;
  return dlopen(so.c_str(), RTLD_NOW | RTLD_LOCAL);
}

FARPROC GetProcAddress(HMODULE module, const char* name) {
  if (!module || !name) return nullptr;
  void* p = dlsym(module, name);
  FARPROC f;
  // Copies the bits because dlsym returns an object pointer; a missing symbol stays null.
  std::memcpy(&f, &p, sizeof f);
  return f;
}

BOOL FreeLibrary(HMODULE module) { return module && dlclose(module) == 0 ? 1 : 0; }

HANDLE GetCurrentProcess(void) { return reinterpret_cast<HANDLE>(static_cast<intptr_t>(-1)); }

BOOL GetProcessTimes(HANDLE, FILETIME* creation, FILETIME* exit_time, FILETIME* kernel, FILETIME* user) {
  rusage ru;
  if (getrusage(RUSAGE_SELF, &ru) != 0) return 0;
  if (creation) *creation = FILETIME{0, 0};
  if (exit_time) *exit_time = FILETIME{0, 0};
  if (kernel) to_filetime(ru.ru_stime, kernel);
  if (user) to_filetime(ru.ru_utime, user);
  return 1;
}

BOOL DisableThreadLibraryCalls(HMODULE) { return 1; }
