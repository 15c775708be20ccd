// Geometric constructions and curve ordering: the ordering of curves into
// chains of oriented runs.
//
// Every argument by address; the status is cleared on entry; result 0 on
// success, 1 on failure.
#pragma once

#include <cstdint>

#include "kov/legacy.h"

#define KOV_CONSTRUCTIONS_API KOV_API

// Orders n curve identifiers into chains by their coincident ends (within
// the current set's first tolerance): chains := their count, items per run,
// ordered := the identifiers chain after chain, count := the curves kept,
// senses := +1 or -1 each, valence := the most ends at one vertex. Bit 0 of
// options removes negligible runs at branch vertices first; the curves so
// left out are reported to the element-following hook. The identifiers
// are given back unchanged. Status 23 an ambiguous group of ends, 36 no
// room, 161 inconsistent ordering data, 27 a line that cannot be clipped,
// or the callee's status.
KOV_CONSTRUCTIONS_API int32_t ordmnp(const int32_t* options, const int32_t* n, int32_t* ids, int32_t* chains,
                                     int32_t* items_per_run, int32_t* ordered, int32_t* count, int32_t* senses,
                                     int32_t* valence, int32_t* status);
// The working entry of the ordering: the ordered chain record (room for
// 5 + n + ceil(n/2) words), chains, runs per chain, run count, items per
// run, kept count, largest valence, ambiguity flag (0, or -1 when some
// group of ends was ambiguous). A non-zero elimination switch asks for the
// removal of negligible runs. Statuses as ordmnp, without 23.
KOV_CONSTRUCTIONS_API int32_t ordfr1(const int32_t* n, const int32_t* ids, const double* tolerance,
                                     const int32_t* elimination, double* record, int32_t* chains,
                                     int32_t* runs_per_chain, int32_t* run_count, int32_t* items_per_run,
                                     int32_t* kept, int32_t* valence, int32_t* ambiguity, int32_t* status);
// The first pair i < j of extremities labelled L that are not joined
// within level K in the m-by-m coincidence matrix A; (0, 0) for a clique.
KOV_CONSTRUCTIONS_API int32_t orcpnj(const int32_t* e, const int32_t* a, const int32_t* m, const int32_t* label,
                                     const int32_t* level, int32_t* first, int32_t* second);

// ------------------------------------------------- plane elements
// Records as arrays of reals: plane line (a, b, c, t1, t2), circle (cx, cy,
// r, a1, a2), conic (e, x0, y0, a, phi, start, end), plane polynomial curve
// with its arc range record. Kinds 80 point, 81 line, 82 circle, 86
// ellipse, 87 parabola, 88 hyperbola, 89 curve. Each answers 0.

// The working limits of an element: its own when limited is 1 (not 0 for a
// circle), else the complete circle or ellipse, the parabola or hyperbola
// extended, the whole curve (a range record for kind 89).
KOV_CONSTRUCTIONS_API int32_t lm2inf(const double* element, const double* range, const int32_t* kind,
                                     double* working, const int32_t* limited);
// The canonical parameter of a point on a circle or conic; status 1 (not
// written) for another kind or a point at a circle's or ellipse's centre.
KOV_CONSTRUCTIONS_API int32_t lm2can(const int32_t* kind, const double* element, const double* point,
                                     double* parameter, int32_t* status);
// The unit tangent (tancv2) or the derivative (tancvn) of a plane curve at
// a local parameter of an arc.
KOV_CONSTRUCTIONS_API int32_t tancv2(const double* curve, const int32_t* arc, const double* t, double* tangent);
KOV_CONSTRUCTIONS_API int32_t tancvn(const double* curve, const int32_t* arc, const double* t, double* tangent);
// Up to ten crossings of two curves within their ranges: arc numbers and
// local parameters on each, the points. Status 6 none, 50 more than ten
// (ten kept), 381 the curves overlap (N 0).
KOV_CONSTRUCTIONS_API int32_t xcrcr0(const double* curve1, const double* range1, const double* curve2,
                                     const double* range2, const double* tol, int32_t* arcs1, int32_t* arcs2,
                                     double* params1, double* params2, double* points, int32_t* n, int32_t* status);
// Up to ten points where a line (limited unless the flag is set) meets a
// curve within its range, in the order of the curve: arcs, parameters,
// points. ylncv2 with the first and second tolerances of the current set,
// ylncvt and ylncvi with TOL (coarse 100 TOL); ylncvi's status 6 none, 50
// more than ten.
KOV_CONSTRUCTIONS_API int32_t ylncv2(const double* curve, const double* range, const double* line, int32_t* arcs,
                                     double* params, double* points, int32_t* n, const int32_t* unlimited);
KOV_CONSTRUCTIONS_API int32_t ylncvt(const double* curve, const double* range, const double* line, int32_t* arcs,
                                     double* params, double* points, int32_t* n, const double* tol,
                                     const int32_t* unlimited);
KOV_CONSTRUCTIONS_API int32_t ylncvi(const double* curve, const double* range, const double* line, int32_t* arcs,
                                     double* params, double* points, int32_t* n, const double* tol,
                                     const int32_t* unlimited, int32_t* status);
// Two complete circles (centre, radius): N 0, 1, 2 points, or 3 when they
// coincide; within the second tolerance of the set (ycrcir) or TOL.
KOV_CONSTRUCTIONS_API int32_t ycrcir(const double* circle1, const double* circle2, double* p1, double* p2,
                                     int32_t* n);
KOV_CONSTRUCTIONS_API int32_t ycrcit(const double* circle1, const double* circle2, const double* tol, double* p1,
                                     double* p2, int32_t* n);
// A line's limited extent as a one-arc straight curve (8 words) and its
// range (3 words).
KOV_CONSTRUCTIONS_API int32_t dt2cv2(const double* line, double* curve, double* range);
// The word of an arc's header in a curve record (arc numbers beyond the
// count wrap once; 2 for numbers out of range).
KOV_CONSTRUCTIONS_API int32_t ad2arc(const double* curve, const int32_t* arc, int32_t* index);

// ------------------------------------------- intersection of two plane elements
// Option flags: five bytes, true when the low bit is set: 1 points, 2
// parameters (and arc numbers), 3 tangents, 4 element 1 within its limits,
// 5 element 2 within its limits. At most min(NMAX, 10) points: RES (x, y),
// per element A the parameter, B the arc number (curves), C the tangent.
// Status 0 found; 6 none (26 when a point is involved); 8 coincident
// circles not both limited or overlapping conics; 27 a kind that is not
// intersected (N untouched); with kind 102 nothing is written; 36 a
// conversion refused; 50 more than ten; 381 overlapping curves.
KOV_CONSTRUCTIONS_API int32_t wdytm(const double* rec1, const double* aux1, const int32_t* kind1, const double* rec2,
                                    const double* aux2, const int32_t* kind2, const char* opts, const double* tol,
                                    const int32_t* nmax, int32_t* n, int32_t* status, double* res, double* a1,
                                    int32_t* b1, double* c1, double* a2, int32_t* b2, double* c2);
// The pair routines of wdytm, elements in the order point, line, circle,
// conic, curve; flag 4 belongs to the first (for a point pair, the other
// element), flag 5 to the second; the count already clamped.
KOV_CONSTRUCTIONS_API int32_t wdppc(const double* point, const double* circle, const char* opts, const double* tol,
                                    const int32_t* count, int32_t* n, int32_t* status, double* res, double* a,
                                    double* c);
KOV_CONSTRUCTIONS_API int32_t wdppn(const double* point, const double* conic, const int32_t* kind, const char* opts,
                                    const double* tol, const int32_t* count, int32_t* n, int32_t* status, double* res,
                                    double* a, double* c);
KOV_CONSTRUCTIONS_API int32_t wdppv(const double* point, const double* curve, const double* range, const char* opts,
                                    const double* tol, const int32_t* count, int32_t* n, int32_t* status, double* res,
                                    double* a, int32_t* b, double* c);
KOV_CONSTRUCTIONS_API int32_t wdycc(const double* circle1, const double* circle2, const char* opts, const double* tol,
                                    const int32_t* count, int32_t* n, int32_t* status, double* res, double* a1,
                                    double* c1, double* a2, double* c2);
KOV_CONSTRUCTIONS_API int32_t wdydc(const double* line, const double* circle, const char* opts, const double* tol,
                                    const int32_t* count, int32_t* n, int32_t* status, double* res, double* a1,
                                    double* c1, double* a2, double* c2);
KOV_CONSTRUCTIONS_API int32_t wdydv(const double* line, const double* curve, const double* range, const char* opts,
                                    const double* tol, const int32_t* count, int32_t* n, int32_t* status, double* res,
                                    double* a1, double* c1, double* a2, int32_t* b2, double* c2);
KOV_CONSTRUCTIONS_API int32_t wdycv(const double* circle, const double* curve, const double* range, const char* opts,
                                    const double* tol, const int32_t* count, int32_t* n, int32_t* status, double* res,
                                    double* a1, double* c1, double* a2, int32_t* b2, double* c2);
KOV_CONSTRUCTIONS_API int32_t wdynv(const double* conic, const int32_t* kind, const double* curve, const double* range,
                                    const char* opts, const double* tol, const int32_t* count, int32_t* n,
                                    int32_t* status, double* res, double* a1, double* c1, double* a2, int32_t* b2,
                                    double* c2);
KOV_CONSTRUCTIONS_API int32_t wdynn(const double* conic1, const int32_t* kind1, const double* conic2,
                                    const int32_t* kind2, const char* opts, const double* tol, const int32_t* count,
                                    int32_t* n, int32_t* status, double* res, double* a1, double* c1, double* a2,
                                    double* c2);
KOV_CONSTRUCTIONS_API int32_t wdyvv(const double* curve1, const double* range1, const double* curve2,
                                    const double* range2, const char* opts, const double* tol, const int32_t* count,
                                    int32_t* n, int32_t* status, double* res, double* a1, int32_t* b1, double* c1,
                                    double* a2, int32_t* b2, double* c2);

// ------------------------------------------------- item sets
// A parts table: a work table of 4-byte integers through a descriptor
// (handle, element index, capacity, count, kind 2): the part count, then
// per part its item count and its item identifiers.

// The connected parts of the chosen items (faces sharing an edge, curves
// meeting at their ends) of a set; the descriptor's index 1-based. 256 no
// item, 27 an identifier or member that cannot be found, or the callee's.
KOV_CONSTRUCTIONS_API int32_t itmcxp(const int32_t* set, const int32_t* count, const int32_t* items, int32_t* base,
                                     int32_t* descriptor, int32_t* status);
// The count level-one sons of a block member that refer to a curve item.
KOV_CONSTRUCTIONS_API int32_t itmredv2(const int32_t* member, const int32_t* item, const int32_t* count,
                                       int32_t* sons, int32_t* status);
// The parts of a set's items (its sons when none is given), as
// identifiers; the descriptor's position 0-based (sorall).
KOV_CONSTRUCTIONS_API int32_t ytgcxp(const int32_t* set, const int32_t* count, const int32_t* items, int32_t* base,
                                     int32_t* descriptor, int32_t* status);
// The parts of faces (tocxfa) or curves (tocxmo) as item positions; mode 0
// element numbers, 1 identifiers (86 another); with seeds, the position of
// each seed's part.
KOV_CONSTRUCTIONS_API int32_t tocxfa(const int32_t* mode, const int32_t* unused, const int32_t* count,
                                     const int32_t* items, const int32_t* seeds_n, const int32_t* seeds,
                                     int32_t* positions, int32_t* base, int32_t* descriptor, int32_t* status);
KOV_CONSTRUCTIONS_API int32_t tocxmo(const int32_t* mode, const int32_t* second, const int32_t* count,
                                     const int32_t* items, const int32_t* seeds_n, const int32_t* seeds,
                                     int32_t* positions, int32_t* base, int32_t* descriptor, int32_t* status);
// The graph of a curve ordering (given curves when source is 0, or a
// stored ordered chain record): one vertex per chain vertex, one edge per
// curve; the counts of free ends and other vertices, the largest degree.
KOV_CONSTRUCTIONS_API int32_t yt1mkg(const int32_t* source, const int32_t* count, int32_t* ids, int32_t* others,
                                     int32_t* free_ends, int32_t* valence, int32_t* graph, int32_t* status);

// A copy of a polyhedral solid or surface (16, 17; 232 counts as its
// subtype) by dupels under the duplication logical, or a new frontier
// element or block (253, 254) from its records 2 and 59; with the sons
// logical the copy (its sons, or the new element) is moved by the 12-real
// matrix: sons in exact form through sotrxs (mode 0) or sotrfx (that mode),
// plain mathematical blocks in place. 1 on failure with status 27 another
// type or a record missing, 36, or the callee's; traced as
// 1000 * step + status.
KOV_CONSTRUCTIONS_API int32_t sotdpx(const int32_t* element, const double* matrix, const int32_t* duplicate,
                                     const int32_t* sons, const int32_t* mode, int32_t* result, int32_t* status);

// The follow-up of one face or limit curve of a sweep: the units digit of
// the case 1 hands it to the fillet's element-following hooks, another
// records it in the topological journal while the journal records; the
// tens digit 0 a face (closing index 0 a lateral face following the item
// of list A at its position and the one of list B at its, 1-based, 0 or a
// zero entry none; a closing face under its index), 1 a limit curve of
// that side, another a single follow-up (nothing recorded). A position
// beyond its list's length names none. Answers 0; status 0 or that of istece, sofofo or
// sofoto, traced as step + 100 * status with the case's text.
KOV_CONSTRUCTIONS_API int32_t ytswsui(const int32_t* kase, const int32_t* list_a, const int32_t* length_a,
                                      const int32_t* position_a, const int32_t* list_b, const int32_t* length_b,
                                      const int32_t* position_b, const int32_t* element, const int32_t* closing,
                                      int32_t* status);

// Records (count records of `length` 32-bit words, one after the other)
// ordered by the curves of their curve row: the curve ordering's chains,
// each record appended in chain order to the table of whole records that
// `ordered` describes in `dynar` (element length set to one record); in
// reverse when some item's sense equals its record's entry in the sense
// row (0: none). Status 36 a table refused or of records of another length,
// 127 an item without its record's curve, or the ordering's; traced as
// 100 * status + step.
KOV_CONSTRUCTIONS_API int32_t ytormo(const int32_t* records, const int32_t* curve_row, const int32_t* sense_row,
                                     const int32_t* length, const int32_t* count, int32_t* ordered, int32_t* status);

// The edges two lists of faces share (lists and senses as matrices by
// columns, one column a face, the faces by identifier; a sense row 0: no
// senses): records of w words (2 to 4: the shared edge, or its curve when
// every piece of the curve is shared, by identifier; the face of A; the
// face of B; the edge's orientation in its face of A times that face's
// sense factor) appended to the table of `d` in `base`. The shorter list
// is read first (A when equal). Status 36 a table of records of another
// length or refused, 27 a face that cannot be found, 161 a chain of
// unexpected elements, or soorfa's; traced with the step alone.
KOV_CONSTRUCTIONS_API int32_t toarxg(const int32_t* w, const int32_t* list_a, const int32_t* row_a,
                                     const int32_t* rows_a, const int32_t* senses_a, const int32_t* sense_row_a,
                                     const int32_t* sense_rows_a, const int32_t* count_a, const int32_t* list_b,
                                     const int32_t* row_b, const int32_t* rows_b, const int32_t* senses_b,
                                     const int32_t* sense_row_b, const int32_t* sense_rows_b, const int32_t* count_b,
                                     void* base, int32_t* d, int32_t* status);
// The curves that faces of an item set share with other faces, ordered
// into a chain: their identifiers in a new table of base1 and their
// orientations (in the set's faces, times the faces' senses in the set) in
// one of base2, the descriptors' element indices 1-based. 1 on failure:
// status 27 (a set, face or member that cannot be found, a face not in the
// set, a failing step), 36 a table refused; traced as 1000 * step + status.
KOV_CONSTRUCTIONS_API int32_t itmxfa(const int32_t* set, const int32_t* faces, const int32_t* count,
                                     const int32_t* others, const int32_t* other_count, void* base1,
                                     int32_t* curves_d, void* base2, int32_t* orientations_d, int32_t* status);

// The properties of an element: permanent 1 (0 temporary), its number, the
// found flag, own 1 when it belongs to the current set (or, a plane of
// third code 24, to the workspace), in plane 1 when it is of no plane type
// or lies on the current plane. An entity the database refuses with 27 is
// answered all the same (status 0); another status ends the call (1).
KOV_CONSTRUCTIONS_API int32_t girele(const int32_t* context, const int32_t* entity, int32_t* permanent,
                                     int32_t* number, int32_t* found, int32_t* own, int32_t* in_plane,
                                     int32_t* status);

// distance := the distance between two points, both space points (type 1)
// or both plane points (80). Status 6 (an entity not found), 27 (entity 1
// no point, entity 2 not of entity 1's kind), or the callee's.
KOV_CONSTRUCTIONS_API int32_t gsoioo(const int32_t* context, const int32_t* entity1, const int32_t* entity2,
                                     double* distance, int32_t* status);
