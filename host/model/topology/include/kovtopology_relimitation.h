// KovLxTopology and KovLxGeometry: the host routines of the relimitation of
// drafted faces (host stand-in). The stand-in does itself what lies on the
// data it keeps: the edge lists of a face, the draft cone (yscocy,
// ysdout), the cut of an isocline by a face's line and circle edges, the
// generator a piece is on a cylinder or cone, its side, the face across an
// edge. The rest is a host computation beyond the element store (chain
// elements, connecting surfaces, the faces a draft adds, ...): it answers
// from a script a test sets and fails with status 3999 and a trace when
// unscripted. Arguments by address; the status last; result 1 on failure.
#pragma once

#include <cstdint>

#include "kov/legacy.h"

#define KOV_TOPO_RL_API KOV_EXTERN_C KOV_EXPORT

// The edge lists of a face in `base` (dynar), in a work table of 4-byte
// elements under the caller's descriptor (the caller frees it): count :=
// the face's edges (its son list), first := the index in `base` of the
// data addresses of the edges' records, second := that of their parameter
// records (a polynomial curve's arc range, one word past its start; 0 for
// a line or a conic). Statuses 27 (no face), 36.
KOV_TOPO_RL_API int32_t fatare(const int32_t* face, void* base, int32_t* count, const int32_t* type, int32_t* first,
                               int32_t* second, int32_t* w1, int32_t* w2, int32_t* w3, int32_t* descriptor,
                               int32_t* status);
// The draft cone of a direction and a half-angle (radians): cone := the
// geometry library's cone (186 for a direction that is null or no number);
// its erasure (also logged under "ysdout" in draft_calls()). Not scripted.
KOV_TOPO_RL_API int32_t yscocy(const double* direction, const double* angle, int32_t* cone, int32_t* status);
KOV_TOPO_RL_API int32_t ysdout(const int32_t* cone, int32_t* status);
// The pieces of a curve inside the face whose lists fatare made last, the
// curve's points given after their length in words: cut at its points that
// lie on a line or circle edge of the face. pieces := their number; first
// := the index (8 bytes) in `base` of five reals a piece (first and last
// point numbers, 0, point count, first point); second := the index (4
// bytes) of the end items (per end a count, then the edge's number in the
// face's list, arc 1 and the edge's parameter there as a real); word := the
// handle of the work table of `base` that holds them, which the caller
// gives back. A script queued under its name answers instead (integers:
// the piece count, the two indexes and the word). Statuses 3999 (lists of
// another face), 186 (fewer than two points), 36.
KOV_TOPO_RL_API int32_t zfocil(const double* surface, const int32_t* type, void* data_base, const int32_t* n,
                               const int32_t* starts, const int32_t* params, const double* points, int32_t* pieces,
                               void* base, int32_t* first, int32_t* second, int32_t* word, int32_t* status);
// The other face along an edge of the face pair[0]: pair[1] := the
// element's other face holding the edge (the face itself for a seam it
// runs twice, 0 when none), word := 0. At the free end of a curve that is
// no edge of the face (the vertex there and the face across), or when a
// script is queued: scripted (integers: the other face, the vertex or word).
KOV_TOPO_RL_API int32_t tofafva(const int32_t* one, const int32_t* element, int32_t* pair, const int32_t* edge,
                                int32_t* word, int32_t* status);
// The side (+1, -1, 0) of a curve lying on a plane, cylinder or cone
// towards a direction: the sign of the direction along the surface's own
// normal crossed with the curve's tangent at its middle (0 along the curve
// or the normal). A curve on another support, or a script queued:
// scripted (integers: the side).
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
// The seven-word defare, one C++ overload for two callers told apart by the
// support: on a plane element, the variable sections' form (the record's
// length in words, a face curve record and its arc range become a curve on
// the plane, type 249); on a cylinder or cone, the relimitation's piece
// form (the piece's point count, its points and its three reals, which are
// not read): points on one line become a line geometry (246) from the
// first to the last, lying on the surface (3999 for points off a line, 186
// fewer than two). A script queued under its name answers instead
// (integers: the curve). The generators' four-word defare (kovtopology.h)
// makes an edge of a curve on a surface.
KOV_EXPORT int32_t defare(const int32_t* n, const double* points, const double* reals, const int32_t* surface,
                          const int32_t* zero, int32_t* curve, int32_t* status);
// The loop of a face that holds its vertex or edge of that number, and the
// numbers of the loop's first and last edges (integers: loop, first, last).
KOV_TOPO_RL_API int32_t klbdoml(const int32_t* face, const int32_t* number, int32_t* loop, int32_t* first,
                                int32_t* last, int32_t* status);
// A curve split at one or two points given by arc number and parameter: a
// line or circle edge (or a copy of one) along one planar face is cut
// here into curves drawn on that plane, in the order of its parameter;
// another curve is scripted (integers: the piece count, then the pieces).
KOV_TOPO_RL_API int32_t tombed(const int32_t* curve, const int32_t* n, const int32_t* arcs, const double* parameters,
                               int32_t* work, int32_t* count, int32_t* pieces, int32_t* status);
// A vector of a record's curve at one end (reals: the vector).
KOV_TOPO_RL_API int32_t todbas(const int32_t* pair, const int32_t* end, double* vector, int32_t* status);
