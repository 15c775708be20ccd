// Provisional stubs of the face mesher's later steps (phases, assembly,
// refinement and outputs) that the mesher driver and the face pipeline
// call: each traces its own name, answers its failure status and writes
// nothing.
#include <cstdint>

#include "kov/legacy.h"
#include "pending_trace.h"

using kov::pending::refuse;

KOV_API int32_t ysyraf(const double*, int32_t* status) { return refuse("YSYRAF  ", status); }
