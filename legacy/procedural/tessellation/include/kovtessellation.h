// Tessellation engine: the interface that turns model elements into
// coloured triangle tables, the options, the mesher use, the mesher driver
// and its tables, surface sampling, polygon normals and planar contour
// triangulation. Every routine answers 1 on failure (status set) and 0
// on success unless said otherwise.
#pragma once

#include <cstdint>

#include "kov/legacy.h"

// ---------------------------------------------------------------- interface
// Triangles of one element into the caller's point (8-byte), normal (8-byte)
// and triangle (32-bit) tables, each given as base array, handle, offset and
// count. Variant 0 strips and fans with 3-real points, 1 separate triangles,
// 2 strips and fans with 6-word points (x, y, z, patch indices, u, v).
// 27 for an element type not taken (identifier, type, subtype in gmacer).
#define KOV_GCWTRI_ARGS                                                                                         \
  const int32_t *context, const int32_t *element, const double *sag, const double *step, double *pbase,        \
      int32_t *phandle, int32_t *poffset, int32_t *pcount, double *nbase, int32_t *nhandle, int32_t *noffset,  \
      int32_t *ncount, int32_t *tbase, int32_t *thandle, int32_t *toffset, int32_t *tcount, int32_t *status
KOV_API int32_t gcwtri(KOV_GCWTRI_ARGS);
KOV_API int32_t gcwtri1(KOV_GCWTRI_ARGS);
KOV_API int32_t gcwtri2(KOV_GCWTRI_ARGS);
// As gcwtri for an element and n listed sub-elements, with the
// correspondence table (owner, position) per face and a closing (0, tcount).
#define KOV_GCWTRS_ARGS                                                                                          \
  const int32_t *context, const int32_t *element, const int32_t *n, const int32_t *list, const double *sag,      \
      const double *step, double *pbase, int32_t *phandle, int32_t *poffset, int32_t *pcount, double *nbase,    \
      int32_t *nhandle, int32_t *noffset, int32_t *ncount, int32_t *tbase, int32_t *thandle, int32_t *toffset,  \
      int32_t *tcount, int32_t *cbase, int32_t *chandle, int32_t *coffset, int32_t *ccount, int32_t *status
KOV_API int32_t gcwtrs(KOV_GCWTRS_ARGS);
KOV_API int32_t gcwtrs1(KOV_GCWTRS_ARGS);
KOV_API int32_t gcwtrs2(KOV_GCWTRS_ARGS);
// As gcwtrs, with the REDGES table of seam point pairs.
#define KOV_GCWTRR_ARGS                                                                                          \
  const int32_t *context, const int32_t *element, const int32_t *n, const int32_t *list, const double *sag,      \
      const double *step, double *pbase, int32_t *phandle, int32_t *poffset, int32_t *pcount, double *nbase,    \
      int32_t *nhandle, int32_t *noffset, int32_t *ncount, int32_t *tbase, int32_t *thandle, int32_t *toffset,  \
      int32_t *tcount, int32_t *cbase, int32_t *chandle, int32_t *coffset, int32_t *ccount, int32_t *rbase,     \
      int32_t *rhandle, int32_t *roffset, int32_t *rcount, int32_t *status
KOV_API int32_t gcwtrr(KOV_GCWTRR_ARGS);
KOV_API int32_t gcwtrr1(KOV_GCWTRR_ARGS);
KOV_API int32_t gcwtrr2(KOV_GCWTRR_ARGS);

// ----------------------------------------------------------------- options
// n coded entries; a first code 0 resets every option. 4775: n < 1 (step 1),
// a value out of range (step 2), an unknown code (step 3).
KOV_API int32_t ysyopt(const int32_t* n, const int32_t* codes, const int32_t* values, int32_t* status);
// Hidden-line preset (bit 0 of flag: the second structure table).
KOV_API int32_t ysyohl(const int32_t* flag, int32_t* status);
// Triangle-output preset: bit 0 of a surface parameters, of b separate
// triangles, of c the REDGES table.
KOV_API int32_t ysyotr(const int32_t* a, const int32_t* b, const int32_t* c, int32_t* status);
// Derived flags of a mesher run; 3999 when no output kind is set.
KOV_API int32_t ysyini(int32_t* status);

// -------------------------------------------------------------- mesher use
// Opens (mode 1: only when closed; mode 2: or nests) and closes the mesher
// use; 3999 out of sequence.
KOV_API int32_t ysyvin(const int32_t* mode, int32_t* status);
KOV_API int32_t ysyvou(int32_t* status);
// Structure cache: store a value for (element key, sub-element key); look
// one up (found a logical, value 0 when not found). 3999 on a closed use,
// 36 when the cache cannot grow.
KOV_API int32_t ysyvec(const int32_t* key, const int32_t* sub, const int32_t* value, const int32_t* expected,
                       int32_t* status);
KOV_API int32_t ysyvlc(const int32_t* key, const int32_t* sub, int32_t* found, int32_t* value, int32_t* status);

// ------------------------------------------------------------ mesher driver
// Meshes an element into the output kind the options ask for. Descriptors
// 7, 9, 11, 13 have five words (handle, index, capacity, count, kind), 15
// four. 3999 no output kind (step 24) or a structure run without items
// (step 18), 27 a type not taken (step 3), 3992 nothing to mesh, 3991 an
// empty result.
KOV_API int32_t ysymsh(const int32_t* element, const int32_t* n, const int32_t* list, const double* sag,
                       const double* step, double* pbase, int32_t* pdesc, double* nbase, int32_t* ndesc,
                       int32_t* tbase, int32_t* tdesc, int32_t* cbase, int32_t* cdesc, int32_t* rbase,
                       int32_t* rdesc, int32_t* status);
// Mesher tolerances from the element's tolerance set.
KOV_API int32_t ysytol(const int32_t* element, int32_t* status);
// --------------------------------------------------------- surface sampling
KOV_API int32_t surchr(const int32_t* context, const int32_t* surface, const double* sag, const double* step,
                       double* pbase, int32_t* pdesc, double* nbase, int32_t* ndesc, int32_t* tbase, int32_t* tdesc,
                       int32_t* status);
// Iso-line counts of patch (i, j) over a parameter box for a sag and step.
KOV_API int32_t ysydi4(const int32_t* element, const int16_t* indices, const double* lower, const double* upper,
                       const double* sag, const double* step, const int32_t* largest, int32_t* counts,
                       int32_t* status);
KOV_API int32_t ysydi5(const double* patch, const int32_t* nu, const int32_t* nv, const double* lower,
                       const double* upper, const int32_t* orders, double* values, int32_t* status);
KOV_API int32_t ysydi2(const int32_t* surface, const int16_t* indices, const double* sag, const double* step,
                       int32_t* counts, int32_t* status);
