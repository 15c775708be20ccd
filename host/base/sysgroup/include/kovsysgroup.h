// Stand-in for the host's system group library: environment lookup.
#pragma once

#include "kov/legacy.h"

#define KOV_SYSGROUP_API KOV_EXTERN_C KOV_EXPORT

// Value text of the environment variable `name`, or null when it is absent.
KOV_SYSGROUP_API const char* KovGetEnv(const char* name);
