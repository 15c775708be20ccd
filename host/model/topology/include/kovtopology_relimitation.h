// KovLxTopology and KovLxGeometry: the host routines of the relimitation of
// drafted faces (host stand-in). Every one is a host computation beyond the
// element store (edge lists of a face with their parameter records, draft
// cones, curves cut by a face, sides of curves on faces, chain elements,
// connecting surfaces, the faces a draft adds): each answers from a script
// a test sets and fails with status 3999 and a trace when unscripted.
// Arguments by address; the status last; result 1 on failure. The cone's
// draft cone (yscocy, ysdout) is made and erased by the stand-in itself.
#pragma once

#include <cstdint>

#include "kov/legacy.h"

#define KOV_TOPO_RL_API KOV_EXTERN_C KOV_EXPORT

// The edge lists of a face in `base` (dynar): integers the edge count and
// the indexes of the two lists (data addresses of the edges and of their
// parameter records).
KOV_TOPO_RL_API int32_t fatare(const int32_t* face, void* base, int32_t* count, const int32_t* type, int32_t* first,
                               int32_t* second, int32_t* w1, int32_t* w2, int32_t* w3, int32_t* descriptor,
                               int32_t* status);
// The draft cone of a direction and a half-angle (radians): cone := the
// geometry library's cone (186 for a direction that is null or no number);
// its erasure (also logged under "ysdout" in draft_calls()). Not scripted.
KOV_TOPO_RL_API int32_t yscocy(const double* direction, const double* angle, int32_t* cone, int32_t* status);
KOV_TOPO_RL_API int32_t ysdout(const int32_t* cone, int32_t* status);
// The pieces of a curve inside a face (integers: the piece count, the two
// indexes in `base` and the word).
KOV_TOPO_RL_API int32_t zfocil(const double* surface, const int32_t* type, void* data_base, const int32_t* n,
                               const int32_t* starts, const int32_t* params, const double* points, int32_t* pieces,
                               void* base, int32_t* first, int32_t* second, int32_t* word, int32_t* status);
// The other face along an edge, or at the free end of a curve (pair: the
// face, and on entry the end of the curve; integers: the other face, the
// vertex or word).
KOV_TOPO_RL_API int32_t tofafva(const int32_t* one, const int32_t* element, int32_t* pair, const int32_t* edge,
                                int32_t* word, int32_t* status);
// The side (+1, -1, 0) of a curve's face towards a direction (integers:
// the side).
KOV_TOPO_RL_API int32_t wscrbel(const int32_t* curve, const double* direction, int32_t* side, int32_t* status);
// The chain element of n bounding curves (integers: the element).
KOV_TOPO_RL_API int32_t todccv(const int32_t* n, const int32_t* curves, const int32_t* orientations, int32_t* chain,
                               int32_t* status);
// The connecting surface of a face record and an edge record (integers:
// the kind, the join request).
KOV_TOPO_RL_API int32_t ysdepc(const int32_t* c1, const int32_t* c2, const int32_t* orientations,
                               const int32_t* directions, const int32_t* one, const double* block, int32_t* kind,
                               const int32_t* one2, const double* tolerance, const int32_t* s1, const int32_t* s2,
                               int32_t* work, int32_t* set, int32_t* request, int32_t* status);
// The join of a connecting surface to a draft surface (integers: the
// joined surface).
KOV_TOPO_RL_API int32_t wscattj(const int32_t* surface, const int32_t* request, int32_t* joined, int32_t* status);
// The faces a draft of the listed faces adds to the result table
// (integers: the faces appended).
KOV_TOPO_RL_API int32_t ytfrvi(const int32_t* solid, const int32_t* count, const int32_t* faces, void* base,
                               int32_t* descriptor, int32_t* status);
// The curve of a piece of an isocline on a surface (integers: the curve).
// The generators' defare makes an edge of a curve on a surface; this form
// of the relimitation takes the piece's points.
KOV_EXPORT int32_t defare(const int32_t* n, const double* points, const double* reals, const int32_t* surface,
                          const int32_t* zero, int32_t* curve, int32_t* status);
// The loop of a face that holds its vertex or edge of that number, and the
// numbers of the loop's first and last edges (integers: loop, first, last).
KOV_TOPO_RL_API int32_t klbdoml(const int32_t* face, const int32_t* number, int32_t* loop, int32_t* first,
                                int32_t* last, int32_t* status);
// A curve split at one or two points given by arc number and parameter
// (integers: the piece count, then the pieces).
KOV_TOPO_RL_API int32_t tombed(const int32_t* curve, const int32_t* n, const int32_t* arcs, const double* parameters,
                               int32_t* work, int32_t* count, int32_t* pieces, int32_t* status);
// A vector of a record's curve at one end (reals: the vector).
KOV_TOPO_RL_API int32_t todbas(const int32_t* pair, const int32_t* end, double* vector, int32_t* status);
