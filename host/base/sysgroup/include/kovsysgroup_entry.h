// Stand-in for the host's entry-point lookup: a routine of a library found
// by the library's and the routine's names.
#pragma once

#include "kov/legacy.h"

#define KOV_SYSGROUP_API KOV_EXTERN_C KOV_EXPORT

// The answer of a lookup: the routine's address, or null when the library
// or the routine cannot be found.
struct LibraryHandler {
  void* routine;
};

// Looks the routine up among those the host registered for that library.
// Nothing is loaded from disk: a library name never reaches a loader's
// search path, so no file planted there can be run. The last three
// arguments are not read.
KOV_SYSGROUP_API LibraryHandler KovGetEntryPoint(const char* library, const char* routine, void* unused, int a,
                                                 int b);
// Host side: register (or, with a null routine, withdraw) a routine of a
// library for later lookups.
KOV_SYSGROUP_API void KovRegisterEntryPoint(const char* library, const char* routine, void* address);
