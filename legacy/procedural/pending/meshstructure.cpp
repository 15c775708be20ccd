// Provisional stubs of the mesh structure builder's routines not built yet:
// each traces its own name, answers its failure status and writes nothing.
#include <cstdint>

#include "kov/legacy.h"
#include "pending_trace.h"

using kov::pending::refuse;

KOV_EXTERN_C int32_t yszifa(int32_t*, int32_t* status) { return refuse("YSZIFA  ", status, 3999); }

