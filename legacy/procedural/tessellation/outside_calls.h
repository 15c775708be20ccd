// Routines of the mesh structure builder that the tessellation calls.
#pragma once

#include <cstdint>

#include "kov/legacy.h"

KOV_API int32_t yszyui(int32_t* status);
KOV_API int32_t yszyuf(int32_t* status);
KOV_API int32_t yszend(int32_t* structure, int32_t* status);
KOV_API int32_t yszvch(const double* pbase, const int32_t* poffset, const int32_t* pcount, const double* nbase,
                       const int32_t* noffset, const int32_t* ncount, const int32_t* tbase, const int32_t* toffset,
                       const int32_t* tcount, int32_t* status);
KOV_API int32_t yszfo3(const int32_t* surface, const int32_t* i, const int32_t* j, double* pbase, double* nbase,
                       const int32_t* mode, double* pvbase, double* pvbase16, const int32_t* pvflag,
                       const int32_t* row_length, const int32_t* unused, int32_t* cu, int32_t* cv, const int32_t* i0,
                       const int32_t* j0, const int32_t* skip, int32_t* status);

// Mesh structure of a surface or grid element (the mesher passes its two
// tolerance values twice), and the vertices, points and mean-plane normal
// of a loop of a structure's bars.
KOV_API int32_t yszbcv(const int32_t* element, const int32_t* row2, const double* value1, const double* value2,
                       const double* value3, const double* value4, const int32_t* normals, int32_t* structure,
                       int32_t* status);
KOV_API int32_t yszmas(const int32_t* mode, const int32_t* count, const int32_t* list, const int32_t* bar_table,
                       const double* vertex_table, int32_t* numbers, double* points, int32_t* status);

// Copy of a structure with its cells split into triangles.
KOV_API int32_t yszetr(const int32_t* source, int32_t* copy, int32_t* status);
// Refinement of a triangulated structure to a target size (result 0:
// nothing refined).
KOV_API int32_t yszraf(const int32_t* element, const double* size, const int32_t* structure, int32_t* result,
                       int32_t* status);

// Boundary form of a polyhedral solid (solid evaluation): brep a logical.
KOV_API int32_t solbrp(const int32_t* element, int32_t* brep, int32_t* status);

// Block check of the solid checking (level 1 to 3).
KOV_API int32_t sovet3(double* block, const void* bars, const int32_t* level, int16_t* work, int32_t* largest,
                       int32_t* face_position, int32_t* result, int32_t* status);

// Triangle output of a sub-volume's mesh structure (mesh structure builder).
KOV_API int32_t yszfan(const uint8_t* flag, const float* colour, const int32_t* structure, const int32_t* mode,
                       double* pbase, int32_t* pdesc, double* nbase, int32_t* ndesc, int32_t* tbase, int32_t* tdesc,
                       int32_t* status);
