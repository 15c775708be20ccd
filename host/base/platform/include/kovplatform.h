// Stand-in for the few calls of the host operating system's library that the
// legacy services use: run-time loading and process times.
#pragma once

#include <cstdint>

#include "kov/legacy.h"

#define KOV_PLATFORM_API KOV_EXTERN_C KOV_EXPORT

typedef void* HMODULE;
typedef void* HANDLE;
typedef int32_t BOOL;
typedef void (*FARPROC)(void);
struct FILETIME {
  uint32_t dwLowDateTime;
  uint32_t dwHighDateTime;
};

// Loads the library "NAME.dll" as the platform's shared object "libNAME.so",
// found by the dynamic loader's standard search (never by a path: a name
// holding a path separator is refused). Null on failure.
KOV_PLATFORM_API HMODULE LoadLibraryA(const char* file_name);
// Address of routine `name` in `module`, null when absent.
KOV_PLATFORM_API FARPROC GetProcAddress(HMODULE module, const char* name);
// Unloads `module`; non-zero on success.
KOV_PLATFORM_API BOOL FreeLibrary(HMODULE module);
// Pseudo handle of the current process.
KOV_PLATFORM_API HANDLE GetCurrentProcess(void);
// Creation, exit, kernel and user times of the process in 100-ns units
// (creation and exit are 0); non-zero on success.
KOV_PLATFORM_API BOOL GetProcessTimes(HANDLE process, FILETIME* creation, FILETIME* exit_time,
                                      FILETIME* kernel, FILETIME* user);
// Per-thread notifications: nothing to turn off here.
KOV_PLATFORM_API BOOL DisableThreadLibraryCalls(HMODULE module);
