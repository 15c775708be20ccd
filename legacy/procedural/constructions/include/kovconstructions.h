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

// The steps of the ordering. Extremities 2c - 1 and 2c are the start and
// end of curve c; m = 2n; the m-by-m matrices are stored by columns: D the
// squared distances (upper triangle), A the coincidences (0 apart, 1
// joined, 2 a curve's own link while chains are built), B a working copy
// of A; F one degenerate flag a curve, E one group label an extremity.
//
// The ordering proper: extremities, matrices, groups resolved, chains
// built into the record (passed three times: header, items, vertices).
// Statuses of giucnz, tmnext, ysismp, xyzvol (250); 27 a line that cannot
// be clipped; 161 inconsistent data. The failing step alone is traced with
// "ORDMN2;".
KOV_CONSTRUCTIONS_API int32_t ordmn2(const int32_t* n, const int32_t* m, const int32_t* ids, const double* tolerance,
                                     double* p, double* d, int32_t* a, int32_t* b, int32_t* f, int32_t* e,
                                     int32_t* chains, int32_t* runs_per_chain, int32_t* run_count,
                                     int32_t* items_per_run, double* record, double* record_items,
                                     double* record_vertices, int32_t* valence, int32_t* ambiguity, int32_t* status);
// An infinite line's two extremities clipped to the model cube of
// half-size t3 - t1: replaced := all bits set and ends := the six reals;
// replaced := 0 for any other curve. Status 1997 when the line cannot be
// read or clipped (traced as 10000 times the step plus the status with
// "EXTDINF ").
KOV_CONSTRUCTIONS_API int32_t extdinf(const int32_t* identifier, unsigned char* replaced, double* ends,
                                      int32_t* status);
// Connected groups at level K among the extremities labelled L0: new
// labels from last + 2, last := the last label handed out, count := the
// groups formed. Answers 0.
KOV_CONSTRUCTIONS_API int32_t ordccx(const int32_t* m, const int32_t* a, const int32_t* level, const int32_t* label,
                                     int32_t* last, int32_t* e, int32_t* count);
// The members of group L and the joins missing for it to be a clique at
// level K. Answers 0.
KOV_CONSTRUCTIONS_API int32_t orexam(const int32_t* e, const int32_t* a, const int32_t* m, const int32_t* label,
                                     const int32_t* level, int32_t* members, int32_t* missing);
// An ambiguous group L resolved by dropping its longest joins until every
// group is a clique: last := the last label, extra := groups - 1, A
// rewritten, valence := the most ends at one of the new groups, diameter
// := their widest join. Status 161 (traced "ORAMBI;").
KOV_CONSTRUCTIONS_API int32_t orambi(const int32_t* f, const double* d, const int32_t* m, const int32_t* label,
                                     int32_t* a, int32_t* e, int32_t* last, int32_t* b, int32_t* extra,
                                     int32_t* valence, double* diameter, int32_t* status);
// Chains, vertices, runs and items from A (items as four 16-bit integers:
// curve, sense, begin and end vertex; bit 0 of options writes the lowest
// extremity of each vertex). Status 161 (traced "ORDFIB;").
KOV_CONSTRUCTIONS_API int32_t ordfib(const int32_t* m, const int32_t* options, int32_t* a, int32_t* e,
                                     int32_t* chains, int32_t* runs_per_chain, int32_t* items_per_run,
                                     int32_t* runs, unsigned char* items, int32_t* placed,
                                     unsigned char* vertex_ends, int32_t* vertices, int32_t* smallest,
                                     int32_t* largest, int32_t* status);

// The removal of negligible runs (runs of degenerate curves no longer than
// the tolerance) hanging from a branch vertex or lying on a small cycle.
// Run table: three integers a run (begin vertex, end vertex, class: 1
// normal, 2 negligible, 3 pendant, 4 on a cycle, negative a candidate, 99
// chosen). Valence table: one integer a vertex. Option block: 40 bytes,
// six 32-bit key priorities then the distance and angle weights (reals at
// bytes 24 and 32). Each traces its failing step alone with its text
// ("ORDELI;" ...); status 161 inconsistent data or options.
//
// The whole removal on an ordering of ordfr1 (record, chain and run
// outputs and A rewritten; m := 2n; kept := n less the curves removed).
KOV_CONSTRUCTIONS_API int32_t ordeli(const int32_t* options, const int32_t* n, int32_t* m, const int32_t* ids,
                                     const double* tolerance, const double* d, const int32_t* f, int32_t* chains,
                                     int32_t* a, int32_t* runs_per_chain, int32_t* run_count,
                                     int32_t* items_per_run, double* record, double* record_again,
                                     int32_t* valence, int32_t* kept, int32_t* status);
// The options decoded: 0 nothing asked; 1 pendant and cycle switches true
// (logicals), whole-chain switch false, priorities (3, 4, 1, 2, 5, 6),
// weights 1.0 and 5.0. The block is passed twice (integer and real views
// of the same 40 bytes).
KOV_CONSTRUCTIONS_API int32_t ordnoi(const int32_t* options, int32_t* pendant, int32_t* cycle, int32_t* whole,
                                     int32_t* block, double* block_reals, int32_t* status);
// The run table (3 x run count) and the valence table (vertex count) of
// an ordered chain record; negligible := the runs of class 2.
KOV_CONSTRUCTIONS_API int32_t ordegf(const int32_t* n, const int32_t* m, const int32_t* vertex_count,
                                     const double* tolerance, const double* d, const int32_t* f,
                                     const int32_t* run_count, const int32_t* items_per_run, double* record,
                                     double* record_again, int32_t* valence, int32_t* runs, int32_t* negligible,
                                     int32_t* status);
// Class 3 for every negligible run hanging from a branch vertex; pendant
// := their number.
KOV_CONSTRUCTIONS_API int32_t ordetp(const int32_t* run_count, const int32_t* valence, int32_t* runs,
                                     int32_t* pendant, int32_t* status);
// Class 4 for the runs of the negligible cycles found by a depth-first
// search; cycle_runs := their number. The vertex count and the valences
// are not read.
KOV_CONSTRUCTIONS_API int32_t ordafd(const int32_t* run_count, const int32_t* vertex_count, const int32_t* valence,
                                     int32_t* runs, int32_t* cycle_runs, int32_t* status);
// The unit tangents into the runs at their ends on branch vertices: the
// tangent index table (2n 4-byte entries: 0 none, -1 null, else the
// tangent's number) and the tangent table (three reals a tangent), each a
// base and a work-table descriptor (handle, position, capacity, in use,
// type) grown with sorall.
KOV_CONSTRUCTIONS_API int32_t ordtgt(const int32_t* n, const int32_t* run_count, const int32_t* items_per_run,
                                     double* record, double* record_again, const int32_t* ids,
                                     const int32_t* runs, const int32_t* valence, void* index_base,
                                     int32_t* index_descriptor, void* tangent_base, int32_t* tangent_descriptor,
                                     int32_t* status);
// The choice among the candidates (runs of negative class): class 99 for
// the preferred ones by the keys of the option block, the other
// candidates given back their positive class. The identifiers are not
// read; the tangent tables are those of ordtgt, from their first entry.
KOV_CONSTRUCTIONS_API int32_t ordcfe(const int32_t* run_count, const int32_t* items_per_run, double* record,
                                     const int32_t* m, const double* d, const int32_t* ids, const int32_t* block,
                                     const int32_t* tangent_index, const double* tangents, int32_t* runs,
                                     int32_t* status);
// The runs of class 99 removed: their curves cleared out of A, the chains
// built again into the record, the run and valence tables rebuilt.
KOV_CONSTRUCTIONS_API int32_t ordelf(const int32_t* n, const int32_t* m, const double* tolerance, const double* d,
                                     const int32_t* f, int32_t* a, int32_t* chains, int32_t* runs_per_chain,
                                     int32_t* run_count, int32_t* items_per_run, int32_t* runs, int32_t* valence,
                                     double* record, double* record_again, int32_t* largest, int32_t* negligible,
                                     int32_t* curves_out, int32_t* runs_out, int32_t* chains_lost,
                                     int32_t* status);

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

// The groups of elements of a set across each of its limits (matrix by
// columns: identifier row, side row (0: none; side 1 or another)), in the
// table of `desc` in `base` (sorall form): the group count, then per group
// its length and identifiers. A face set (volume, skin, frontier, block):
// around a limiting face one group, the faces across its edges and its
// free edges; beyond each end of a limiting edge (first at its start for
// side 1) one group when it finds something. A curve set (frontier element
// of subtype 51 keeping its ordering): per end of a limiting curve (end 2
// only for a side not 1) one group, the other curves there. Set 0: the one
// element holding the first limit. Limits partly faces and partly edges:
// no table, status 0. Status 27 a set, limit or table that cannot be had,
// 86 a limit matched by nothing or no single holder of the first limit,
// or the graph or topology library's; traced as 100 * status + step.
KOV_CONSTRUCTIONS_API int32_t ytgrel(const int32_t* set, const int32_t* rows, const int32_t* count,
                                     const int32_t* id_row, const int32_t* side_row, const int32_t* matrix,
                                     int32_t* base, int32_t* desc, int32_t* status);
// ytgrel on limits given as 2 x count (identifier, side), the descriptor's
// index 1-based. For a block of members the set becomes the member holding
// the first limit. 1 on failure: status 27 (a set, limit or member that
// cannot be found, or ytgrel's), 86 also when the limits are partly faces
// and partly edges (no groups); traced as 1000 * step + status.
KOV_CONSTRUCTIONS_API int32_t itmlim(int32_t* set, const int32_t* limits, const int32_t* count, int32_t* base,
                                     int32_t* desc, int32_t* status);

// The properties of an element: permanent 1 (0 temporary), its number, the
// found flag, own 1 when it belongs to the current set (or, a plane of
// third code 24, to the workspace), in plane 1 when it is of no plane type
// or lies on the current plane. An entity the database refuses with 27 is
// answered all the same (status 0); another status ends the call (1).
KOV_CONSTRUCTIONS_API int32_t girele(const int32_t* context, const int32_t* entity, int32_t* permanent,
                                     int32_t* number, int32_t* found, int32_t* own, int32_t* in_plane,
                                     int32_t* status);

// answer := 1 when entity 1 lies on entity 2 (modes 1 and 2), or each on
// the other (modes 3 and 4), within the second tolerance (modes 1 and 3)
// or the first (modes 2 and 4), else 0; gsdif2 takes the tolerance less
// 1e-15. A face curve that the other's first son names on its chain 124
// lies on it (modes 2 and 4). Status 6 (an entity not found), 27 (a kind
// not taken), 4607 (a plane entity with a space one), 4911 (entity 1 of a
// higher dimension, modes 1 and 2), 4912 (different dimensions, modes 3
// and 4), 8120 (a mode not 1 to 4), 7 or 1997 (a temporary curve not made
// or not erased, a wire without a first son), or the callee's.
KOV_CONSTRUCTIONS_API int32_t gsdie2(const int32_t* context, const int32_t* entity1, const int32_t* entity2,
                                     const int32_t* mode, int32_t* answer, int32_t* status);
KOV_CONSTRUCTIONS_API int32_t gsdif2(const int32_t* context, const int32_t* entity1, const int32_t* entity2,
                                     const int32_t* mode, int32_t* answer, int32_t* status);

// The points where two wires meet, both in space (lines, curves, conics,
// composites) or both in the plane, as new point elements: count and a new
// result stack of their entities, the caller's. gsoxm22's relation: 11 to
// 14 for two lines that do not cross at one point (parallel, on one line,
// skew...: the line-line code plus 10), 15 for a line-line failure 2359
// after code 2 (status cleared), 20 for two curves answering 2361, else 0.
// 1 on failure: status 4 (a pair of classes not handled, plane pairs
// included), 2361 (a special answer: the points so far stay on the
// stack), the entity checks' or the intersection's status (the stack
// freed).
KOV_CONSTRUCTIONS_API int32_t gsoxm2(const int32_t* context, const int32_t* entity1, const int32_t* entity2,
                                     int32_t* count, int32_t* stack, int32_t* status);
KOV_CONSTRUCTIONS_API int32_t gsoxm22(const int32_t* context, const int32_t* entity1, const int32_t* entity2,
                                      int32_t* count, int32_t* stack, int32_t* relation, int32_t* status);

// distance := the distance between two points, both space points (type 1)
// or both plane points (80). Status 6 (an entity not found), 27 (entity 1
// no point, entity 2 not of entity 1's kind), or the callee's.
KOV_CONSTRUCTIONS_API int32_t gsoioo(const int32_t* context, const int32_t* entity1, const int32_t* entity2,
                                     double* distance, int32_t* status);

// ------------------------------------------------- contours of drafted faces
// Contour point records (32 bytes): link element and support entity, patch
// (row, column), face-curve arc and kind, contour position (arc number plus
// local parameter). Work tables in `dynar` with descriptors (handle, index,
// count).

// The closure of a contour curve record: option_out := option; with bit 3
// clear, when its first point and last point are further apart than the
// squared-gap tolerance (word 4), option_out := option + 8 and both points
// := their midpoint. The second word is not read. Always 0.
KOV_CONSTRUCTIONS_API int32_t woptob(const int32_t* option, const int32_t* spare, const double* record,
                                     double* points, int32_t* option_out, int32_t* status);
// One arc number per record of kind 1, in order, from arcs(1): the whole
// part of its position, less one on an arc end. Always 0.
KOV_CONSTRUCTIONS_API int32_t woibcr(const double* records, const int32_t* count, int32_t* arcs, int32_t* status);
// The junction table of n edges (n - 1 entries: 1 when edge i ends apart
// from where edge i + 1 starts, on their support, beyond the squared-gap
// tolerance), the side signs read by edge. Status 36 no table, 27 an edge
// that is no curve on a support.
KOV_CONSTRUCTIONS_API int32_t woarco(const int32_t* n, const int32_t* edges, const int32_t* signs, int32_t* base,
                                     int32_t* descriptor, int32_t* status);
// The interior table of a run of r records on a face curve (element): r -
// 1 entries, 1 where the arcs at a split lie apart; gap := 1 when any does.
// Status 36 no table, 27 a curve that cannot be read.
KOV_CONSTRUCTIONS_API int32_t woiaco(const int32_t* curve, const double* support, const int32_t* kind,
                                     const int32_t* r, const double* records, const int32_t* direction,
                                     int32_t* gap, int32_t* base, int32_t* descriptor, int32_t* status);
// The image of one end of a piece: the reference curve's point at (arc,
// fraction) (moved to the neighbouring arc end when it is that point, for
// end modes 2, -2, 3, -1), its (u, v) on the plane or patch (the input
// (u, v) for an end mode below 1), the reference curve's tangent in (du,
// dv) times the direction. Status 27, 36, 68; always 0.
KOV_CONSTRUCTIONS_API int32_t woimex(const double* support, const int32_t* kind, const int32_t* patch,
                                     const double* uv_in, const int32_t* direction, const int32_t* mode,
                                     const double* reference, int32_t* arc, double* fraction, double* uv,
                                     double* duv, int32_t* status);
// One curve on the support per edge of the contour (word 1 of each edge
// item receives the new element), or per given point list (option bit 4;
// with bit 8 one per given surface), made of pieces that end at the
// contour points. Statuses 68, 27, 36, 23, 81, 286 or the callee's.
KOV_CONSTRUCTIONS_API int32_t woneta(const int32_t* option, const int32_t* senses, const double* stream,
                                     const int32_t* surfaces, const int32_t* breaks, const double* limits,
                                     const double* records, const int32_t* record_count, const double* reference,
                                     int32_t* edges, const int32_t* edge_count, const int32_t* side_signs,
                                     const int32_t* closing, const int32_t* side_to_sense, int32_t* status);
// The pieces of an existing curve on a support rewritten at each contour
// point: the end of piece i and the start of piece i + 1 take its image.
// Status 27 a support that cannot be read, or the callee's.
KOV_CONSTRUCTIONS_API int32_t womodf(const int32_t* curve, const double* records, const int32_t* count,
                                     const double* reference, int32_t* status);
// The sample points of arcs range(1)..range(2) of a curve record, for its
// refit: level 0 the start of the first arc and the end of every arc;
// level 1 and above evenly by arc length (lengths(a) the length of arc a),
// at least 6 points an arc; level 2 and above with the marked positions
// (16 bytes each: position, record number, spare) of mark_range inserted,
// each recorded in the mark table as (record, point index), and
// mark_range(1) := the last one reached. Points: three columns (x, y, z)
// of a work table of base point_base, descriptor (handle, index, capacity,
// count, column length); none for a group not longer than the second
// tolerance. Marks: descriptor (handle, index, capacity, count). Status 36
// a table refused.
KOV_CONSTRUCTIONS_API int32_t wodico(const int32_t* level, const int32_t* range, const double* marks,
                                     int32_t* mark_range, const double* curve, const double* lengths,
                                     double* point_base, int32_t* points, int32_t* mark_base, int32_t* mark_table,
                                     int32_t* status);
// One point located on a contour curve record: on the end of an arc of the
// window within the first tolerance (position := that arc + 1.0, broken
// := 1 at a broken joint), else, in mode 1, by projection; window(1)
// moves past it. Mode out 0 when nothing is to be recorded (mode 2 and
// not on an arc end, or on a joint of class 2). Status 27, or the
// projection's.
KOV_CONSTRUCTIONS_API int32_t wougfb(const double* spare, const int32_t* classes, const double* point,
                                     const double* record, int32_t* window, int32_t* mode, double* position,
                                     int32_t* broken, int32_t* status);
// The contour point records of each working curve, sorted by position
// into ordered-point records (position, record number, kind), the records
// of each link pair after the first inserted among those before. Status
// 36 no table.
KOV_CONSTRUCTIONS_API int32_t woorpt(const int32_t* curve_count, const int32_t* link_count, const int32_t* links,
                                     const double* first, const int32_t* point_count, double* base,
                                     int32_t* descriptor, int32_t* status);
// The contour point records of a contour: one per working curve, or (option
// bit 2) one per patch piece of each linked face curve, ordered along each
// curve, or (bit 7) one per item of a structured polyline object. Nothing
// for an option below 2. Status 27 a face curve that cannot be read, 36 no
// table, or the callee's.
KOV_CONSTRUCTIONS_API int32_t woinfa(const double* tolerance, const int32_t* option, const int32_t* classes,
                                     const int32_t* link_count, const int32_t* links, const int32_t* curve_count,
                                     const int32_t* arc_ends, const int32_t* signs, const double* contour,
                                     double* point_base, int32_t* points, double* ordered_base, int32_t* ordered,
                                     int32_t* status);
// The class of every joint of a curve record (A - 1 joints, A when closed
// is 1) in a table of the caller's base (descriptor handle, index - 1,
// capacity): -1 broken (a gap beyond the tolerance with the gap flag set),
// 0 a corner or a gap the tolerance was widened to (new_tolerance), 2 two
// straight arcs in line, otherwise the continuity class less 1. Status 36
// no table, or the classifier's; no trace.
KOV_CONSTRUCTIONS_API int32_t wococo(const double* record, const int32_t* closed, const double* tolerance,
                                     const int32_t* option, const int32_t* gap_flag, int32_t* arc_count,
                                     int32_t* base, int32_t* descriptor, double* new_tolerance, int32_t* status);
// The working curves (entities, turned where the sign is below 1) as one
// space curve record in a table of the caller's base (descriptor handle,
// index - 1, capacity); arc_ends(i) := the last arc of curve i. Mode 0
// plain, 1 short arcs removed, 2 also from the face curves linked to a
// cleaned curve (the link pairs of each curve follow one another and end
// with a pair of another curve number). Status 14, 201, 27, 23, 36 or the
// callee's; always 0.
KOV_CONSTRUCTIONS_API int32_t wocoeq(const int32_t* curves, const int32_t* signs, const int32_t* count,
                                     const int32_t* mode, const int32_t* links, const double* tolerance,
                                     double* base, int32_t* descriptor, int32_t* arc_ends, int32_t* cleaned,
                                     int32_t* status);
// The curves (entities) joined into one composite curve: result := its
// entity. Status 23 when they form more than one chain, 27 an entity not
// found, 36 no table, or the callee's; always 0.
KOV_CONSTRUCTIONS_API int32_t wocccv(const int32_t* curves, const int32_t* count, int32_t* result, int32_t* status);
// found := 1 when a chain of working curves (entities and signs) needs
// smoothing: mode bit 0 or 1, a squared gap beyond the fourth tolerance
// between consecutive curves (the last and the first when closed is 1) or
// arcs, or an arc shorter than the tolerance; mode bit 1 also a tangent
// break beyond the angle of word 10. Status 14 an entity not found, 201 a
// curve of another kind, 27, or the break search's.
KOV_CONSTRUCTIONS_API int32_t woansp(const int32_t* curves, const int32_t* signs, const int32_t* count,
                                     const int32_t* closed, const int32_t* mode, const double* tolerance,
                                     int32_t* found, int32_t* status);
// The contour curve record smoothed into an out table of the caller's base
// (descriptor handle, index one less than its header word, capacity):
// mode 1 refitted whole by its end points; modes 2 and 3 after its tangent
// breaks beyond the angle (or, without any, beyond ten times the fifth
// tolerance): the corners (joints of class 0) kept and the segments
// between them refitted with their ends and end tangents, or the whole
// refitted with its end tangents, mode 3 then refitting the whole by its
// end points; mode 2 with nothing to do gives no table. smoothed := 1 when
// the table holds the smoothed record (arc count unchanged, sample counts
// and boxes set). Status 23, 36 or the callee's; the out table stays the
// caller's.
KOV_CONSTRUCTIONS_API int32_t wodefp(const double* record, double* base, int32_t* descriptor, const int32_t* closed,
                                     const int32_t* mode, const double* angle, const double* tolerance,
                                     int32_t* smoothed, int32_t* status);
// The points of a structured polyline object (its items one after the
// other) in a list of 3 M reals (all x, then y, then z) of the caller's
// base (descriptor handle, index - 1, capacity), after its items marked for
// removal are deleted: found := 1 when there were such items (only then is
// the list made); consecutive items that do not meet are bridged by their
// midpoint, gap := the largest bridged gap. An object of one item: found 0.
// Status 36 no list, or the callee's.
KOV_CONSTRUCTIONS_API int32_t woptsp(int32_t* object, double* base, int32_t* descriptor, double* gap, int32_t* found,
                                     int32_t* status);
// A curve record rebuilt as a new space curve record (type 111) in a table
// of result_base (descriptor handle, index one less than its header word,
// capacity): its arcs in groups joined by code 2 (codes(k) the join after
// arc k, codes(0) the one before arc 1, which the caller provides),
// sampled and fitted; with option bit 4 or 7 the given points (three
// columns) fitted in one pass instead. The level is the option less its
// bit 3 (bit 3: the given end points replace the curve's ends); level 2
// and above writes each record's parameter on the new curve into its
// position, level 4 and above keeps per record the largest distance of its
// samples to the new curve in a deviation table of deviation_base (at
// least the second tolerance). Status 36, 81, 68, or the callee's.
KOV_CONSTRUCTIONS_API int32_t wonetc(const double* value, const int32_t* option, const double* given,
                                     const int32_t* unused4, const int32_t* codes, const int32_t* unused6,
                                     double* records, const int32_t* record_count, const double* ends,
                                     const double* marks, const int32_t* mark_count, const double* curve,
                                     double* deviation_base, int32_t* deviation, double* result_base,
                                     int32_t* result, int32_t* status);
// The curves that bound drafted faces, from curves on the faces of a
// solid (option bit 5, with their signs), plain curves, wires or a curve
// set, or the points of a structured polyline object (bits 2 and 7):
// (curves, count, signs, given point stream, given surface table, break
// table, spare, closed, option, gap flag, tolerance in/out, result out,
// result base, result table descriptor (handle, index, capacity), status).
// With bit 2 the new elements of the link pairs go into the result table
// from its index + 1; with bits 2 and 7 the deviation table, one real per
// contour point, into a table whose base is the tolerance; otherwise one
// curve (or a frontier element of a curve set's curves) in result. Status
// only (step x 1000 + status to the trace): 14, 27, 36, 23, 68, 286 or a
// callee's. Always 0.
KOV_CONSTRUCTIONS_API int32_t ytspve(const int32_t* curves, const int32_t* count, const int32_t* signs,
                                     const double* stream, const int32_t* surfaces, const int32_t* breaks,
                                     const int32_t* spare, const int32_t* closed, const int32_t* option,
                                     const int32_t* gap_flag, double* tolerance, int32_t* result, void* result_base,
                                     int32_t* result_table, int32_t* status);
// The input curves (entities) read into working curves: a plain curve
// duplicated (single := 1 when it is the only input), a wire (12) cut into
// its pieces, a curve set (253) into the curves of its contours
// (contour_ends(c) := the kept count at the end of contour c); with mode
// bit 1 a curve whose ends meet within the tolerance (on a closed contour,
// whose length does not exceed it) is dropped, but the only piece or curve;
// with bit 0 the face curves (249) linked to the inputs are recorded as
// (entity, working curve) pairs in a table of link_base (descriptor handle,
// index - 1, capacity). The working curves' entities, their signs and the
// pieces go into the columns; n (in: the estimate) := the kept count.
// Status 14, 27, 36 or the callee's.
KOV_CONSTRUCTIONS_API int32_t wolech(const int32_t* curves, const int32_t* count, const int32_t* closed,
                                     const int32_t* mode, const double* tolerance, int32_t* n, int32_t* pieces,
                                     int32_t* signs, int32_t* working, int32_t* dropped, int32_t* contour_ends,
                                     int32_t* dropped_count, int32_t* link_count, int32_t* link_base,
                                     int32_t* link_descriptor, int32_t* single, int32_t* status);
