// Data objects that a library shares with the libraries and programs that
// load it (the shared data blocks, the system's own blocks and records).
//
// The library that defines an object declares it protected: its own
// references always reach its own object, and the link of a program that
// would take a copy of it into its own data is refused by the linker ("copy
// relocation against non-copyable protected symbol"). A copy is what a
// program compiled as a position-independent executable (-fPIE, the
// compiler's default here) or at a fixed position asks for an object it
// reads directly; compiled as position-independent code (-fPIC) it reaches
// the library's object through the global offset table, inside the legacy
// window. The KovLx:: targets of the package give their users -fPIC; a unit
// compiled otherwise is stopped here, with what to do, before the link.
#pragma once

#include "kov/legacy.h"

#if defined(__PIE__) || !defined(__PIC__)
#error "the shared data blocks of the legacy libraries are reached only from code compiled with -fPIC: add -fPIC to this program's compile options (the KovLx:: targets of the installed package carry it)"
#endif

#define KOV_DATA_DEFINED KOV_EXTERN_C __attribute__((visibility("protected")))
#define KOV_DATA_REACHED KOV_EXTERN_C KOV_EXPORT

// Data of libLxSysCOMD (the shared blocks and the window) and of
// libKovLxSystem (the system's blocks and the stack record), each library
// compiled with its own macro defined.
#ifdef KOV_LXSYSCOMD_SOURCE
#define KOV_COMD_DATA KOV_DATA_DEFINED
#else
#define KOV_COMD_DATA KOV_DATA_REACHED
#endif
#ifdef KOV_LXSYSTEM_SOURCE
#define KOV_SYSTEM_DATA KOV_DATA_DEFINED
#else
#define KOV_SYSTEM_DATA KOV_DATA_REACHED
#endif
