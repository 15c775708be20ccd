// Routines of the solid node tree, the solid evaluation and the
// user-parameter elements that the moves call (declared here while their
// own subsystems do not export them).
#pragma once

#include <cstdint>

#include "kov/legacy.h"

KOV_API int32_t solnfr(const int32_t* element, int32_t* faces, int32_t* status);
KOV_API int32_t sofrlh(const double* face, int32_t* header);
KOV_API int32_t solbrp(const int32_t* element, int32_t* brep, int32_t* status);
KOV_API int32_t sovrfc(const int32_t* node, int32_t* value, int32_t* status);
// Records 3 (index 0) and 203 (index 1): four 16-bit fields and a work
// table of 8-byte entries in `dynar`, described by (handle, 0-based
// offset, capacity, count).
KOV_API int32_t socrbe(const int32_t* node, const int32_t* index, int16_t* fields, int32_t* descriptor,
                       int32_t* status);
KOV_API int32_t socmbe(const int32_t* node, const int32_t* index, const int16_t* fields, const int32_t* descriptor,
                       int32_t* status);
KOV_API int32_t sotrfr(const int32_t* element, const double* matrix, const int32_t* classify, int32_t* count,
                       int32_t* position, int32_t* status);
KOV_API int32_t trapol(double* reals, int32_t* words, int16_t* halves, const double* matrix, double* out,
                       int32_t* out_words, int16_t* out_halves, int32_t* status);
KOV_API int32_t csgcsu(const int32_t* solid, int32_t* position, int32_t* second, int32_t* son, int32_t* kind,
                       int32_t* status);
KOV_API int32_t sox7(const int32_t* element, int32_t* flag, int32_t* status);
KOV_API int32_t sohafa(const int32_t* solid, int32_t* status);
KOV_API int32_t sopauw(const int32_t* solid, int32_t* output, const int32_t* mode, int32_t* status);
KOV_API int32_t soldpx(const int32_t* element, const int32_t* option1, const int32_t* option2, int32_t* copy,
                       int32_t* status);
KOV_API int32_t putra1(const int32_t* element, const int32_t* type, int32_t* table, int32_t* handle,
                       int32_t* status);
KOV_API int32_t putra2(const int32_t* element, const int32_t* type, int32_t* table, int32_t* handle,
                       int32_t* status);
KOV_API int32_t putra3(int32_t* table, int32_t* handle, int32_t* status);
KOV_API int32_t s2trinv(const int32_t* element, int32_t* status);
