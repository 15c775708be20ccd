// KovLxTopology: the topological operations of the relimitation of a
// contour sweep (host stand-in). Cutting a swept solid back by its limits
// and combining it with context elements is a host computation: every
// operation answers from the script (toposcript.h) and logs its call in
// draft_calls() under its name (the integer words listed with each). With
// nothing queued it answers 1, status 3999, with a trace.
#pragma once

#include <cstdint>

#include "kov/legacy.h"

#define KOV_TOPO_SW_API KOV_EXTERN_C KOV_EXPORT

// The operand list holds journal handles; work is seven work-table
// descriptors of five words; state is eight words the operations share.
// Logged: solid handle, operand count, slot count, operation word.
KOV_TOPO_SW_API int32_t iss100(const int32_t* solid, const int32_t* one, const int32_t* operands,
                               const int32_t* count, const int32_t* slots, int32_t* operation, int32_t* work,
                               int32_t* status);
// Logged: the first handle, the count, the operation word.
KOV_TOPO_SW_API int32_t iss200(const int32_t* handles, const int32_t* count, const int32_t* a, const int32_t* b,
                               int32_t* operation, int32_t* work, int32_t* status);
// Logged: solid handle, operand count, the two limit flags.
KOV_TOPO_SW_API int32_t iss3x1(int32_t* work, const int32_t* solid, const int32_t* operands, const int32_t* count,
                               const int32_t* flags, int32_t* state, int32_t* status);
KOV_TOPO_SW_API int32_t iss3x6(int32_t* work, int32_t* state, int32_t* status);
// Logged: the profile index, the profile handle and the position times
// 1000 (truncated).
KOV_TOPO_SW_API int32_t iss3x2(int32_t* work, int32_t* state, const int32_t* profile, const double* position,
                               const int32_t* handle, int32_t* status);
// Logged: the limit code and the slot handle (0: none).
KOV_TOPO_SW_API int32_t iss3x4(int32_t* work, int32_t* state, const int32_t* code, const int32_t* slot,
                               int32_t* status);
KOV_TOPO_SW_API int32_t iss3x7(int32_t* work, int32_t* state, const int32_t* code, const int32_t* slot,
                               int32_t* status);
// Logged: both codes and slots, the operation word on entry; the answer's
// first integer, when given, becomes the operation word.
KOV_TOPO_SW_API int32_t iss3x3(int32_t* work, int32_t* state, const int32_t* code1, const int32_t* slot1,
                               const int32_t* code2, const int32_t* slot2, int32_t* operation, int32_t* status);
KOV_TOPO_SW_API int32_t iss3x8(int32_t* work, int32_t* state, int32_t* status);
// The result volumes: the answer's integers are the three counts, then the
// volume record numbers (as many as the counts add up to), appended to the
// result table.
KOV_TOPO_SW_API int32_t iss340(int32_t* work, int32_t* state, void* base, int32_t* result, int32_t* counts,
                               int32_t* status);
// Logged: the erased-face count, the two counts, the extension count; the
// answer's integers are the three counts (the result shortened to their sum).
KOV_TOPO_SW_API int32_t iss363(int32_t* work, int32_t* state, const int32_t* nerased, const int32_t* erased,
                               const int32_t* count22, const int32_t* count23, const int32_t* extended,
                               const int32_t* guides, void* base, int32_t* result, int32_t* counts, int32_t* status);
// flag := the answer's first integer.
KOV_TOPO_SW_API int32_t iss360(int32_t* work, int32_t* state, int32_t* flag, int32_t* status);
KOV_TOPO_SW_API int32_t iss362(int32_t* work, int32_t* state, int32_t* flag, int32_t* status);
// The final counts: the answer's three integers.
KOV_TOPO_SW_API int32_t iss500(int32_t* work, int32_t* state, void* base, int32_t* result, int32_t* counts,
                               int32_t* status);
// The follow-ups of the relimited result (count, identifiers, mode):
// logged, answered 0.
KOV_TOPO_SW_API int32_t istsui2(const int32_t* count, const int32_t* list, const int32_t* mode, int32_t* status);
KOV_TOPO_SW_API int32_t istsui3(const int32_t* count, const int32_t* list, const int32_t* a, const int32_t* b,
                                const int32_t* mode, int32_t* status);
