// Data objects that a library shares with the libraries and programs that
// load it (the shared data blocks, the system's own blocks and records).
//
// The library that defines an object declares it protected: its own
// references always reach its own object, and the link of a program that
// would take a copy of it into its own data (a copy relocation, which is
// what a program compiled as a position-independent or fixed-position
// executable asks for an object it reads directly) is refused by the
// linker. Everywhere else the object is declared weak, which makes the
// compiler reach it through the global offset table whatever the program's
// code model: a host program built the usual way sees the library's object,
// inside the legacy window, and never a copy of it.
#pragma once

#include "kov/legacy.h"

#define KOV_DATA_DEFINED KOV_EXTERN_C __attribute__((visibility("protected")))
#define KOV_DATA_REACHED KOV_EXTERN_C KOV_EXPORT __attribute__((weak))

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
