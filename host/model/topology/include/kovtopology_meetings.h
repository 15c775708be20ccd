// KovLxTopology: where a curve or a line meets the exact faces of a solid
// (host stand-in). A general curve-face intersection is the host's own
// computation: both routines answer from the script (toposcript.h), and
// unscripted they fail with status 3999 and a trace.
#pragma once

#include <cstdint>

#include "kov/legacy.h"

// The points where a curve meets a face (element numbers): count, error
// word (0 found, 6 none, 50 the curve touches, or a failure), the points
// (three reals each), their parameters and arc numbers; at most 100. The
// logical words are not read. Script: integers {count, arc 1 .. arc n},
// reals {x, y, z per point, then the n parameters}, status the error word.
KOV_API int32_t xelel2(const int32_t* curve, const int32_t* face, const int32_t* flag1, const int32_t* flag2,
                       const int32_t* flag3, int32_t* count, int32_t* error, double* points, double* parameters,
                       int32_t* arcs);
// The points where a line meets a face (persistent identifiers): count
// records (t, x, y, z) in a new work table of 8-byte reals of the base
// (table2: index, handle; the caller frees it), second the host's second
// count; table1 (index, handle) is left empty (0, 0). Script: integers
// {count, second}, reals 4 per record.
KOV_API int32_t ytfxls(const int32_t* face, const int32_t* line, int32_t* count, int32_t* second, int32_t* table1,
                       int32_t* word, int32_t* table2, double* base, int32_t* status);
// The connected parts of a curve graph (edges the curves, attribute their
// positions): a parts table in the caller's base through the descriptor
// (handle, position, capacity, count, kind 2; sorall): the part count,
// then per part its length and the positions of its curves in ascending
// order, the part with the highest lowest vertex first. The second and
// third words are not read; seeds are not served (3999 with a trace).
KOV_API int32_t tocxfb(const int32_t* graph, const int32_t* second, const int32_t* third, const int32_t* count,
                       const int32_t* seeds_n, const int32_t* seeds, int32_t* positions, int32_t* base,
                       int32_t* descriptor, int32_t* status);
// The graph of a set's faces (identifiers or numbers) for the limits of
// item sets, kind 0 without orientation: vertices 1 .. count the faces in
// order, then one vertex per edge of theirs in the order first met; one
// graph edge from each face to each of its edges, attribute the edge's
// number. shared and free_edges count the edge vertices used by two faces
// or more and by one. 27 no face, 186 an element that is no face, or the
// graph library's status (nothing left).
KOV_API int32_t yt2mkg(const int32_t* count, const int32_t* faces, int32_t* graph, int32_t* shared,
                       int32_t* free_edges, int32_t* status);
// The face's other edges (numbers) through the ends of one of its edges:
// first the one at the edge's start vertex and second the one at its end
// vertex for side 1, the other way round for any other side; 0 where the
// face has none. 27 no face, 186 no face or an edge not its own or without
// vertices.
KOV_API int32_t ytgnxt(const int32_t* face, const int32_t* edge, const int32_t* side, int32_t* first,
                       int32_t* second, int32_t* status);
