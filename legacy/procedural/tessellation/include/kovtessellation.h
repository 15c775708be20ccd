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

// ---------------------------------------------------------- polygon normals
// Area normal of n points (fan sum about the last point, not unit); convex
// 1 asks for the convexity test and stays 1 only for a convex polygon. 142
// for a zero normal of four points or more.
KOV_API int32_t ysaevd(const int32_t* n, const double* points, double* normal, int32_t* convex, int32_t* status);
// Vertices of a chain of n bars (16-bit bar numbers; bars as three 16-bit
// words): mode 0 the n start vertices, 2 with the chain's end vertex, 1 and
// 3 their coordinates. 4772 for no bar.
KOV_API int32_t yscevd(const int32_t* mode, const int32_t* n, const int16_t* chain, const int16_t* bars,
                       const double* points, int16_t* vertices, double* coordinates, int32_t* status);
// Unit normal of a closed chain of n bars, turned like its winding. 36, 4772,
// 4778 no normal.
KOV_API int32_t ysnevd(const int32_t* n, const int16_t* chain, const int16_t* bars, const double* points,
                       double* normal, int32_t* status);
// Projection axes of a plane polygon: the dropped axis is the normal's
// largest component (kept as it came for a zero normal), sign that
// component's sign (-0.0 negative). phaxi3: three records (first, second,
// dropped, sign), largest component first.
KOV_API int32_t phaxis(const double* normal, int32_t* first, int32_t* second, int32_t* dropped, int32_t* sign);
KOV_API int32_t phaxi3(const double* normal, int32_t* records);

// -------------------------------------------- stored faces: contour triangles
// Triangulates a planar face given as domains of (vertex, bar) pairs in the
// chain table (4 header words, the first the running bar count out); sizes
// (D, then the pairs of each domain, the outer first). The triangle block
// (24-byte records: header (count, 2, expected, 0, 0, 0), then (v1, bar 1-2,
// v2, bar 2-3, v3, bar 1-3)) is written from the table's element index;
// descriptors (handle, index, capacity, count, kind). Status: 0, -2 the face
// cannot be triangulated, 36. Answers 0.
KOV_API int32_t ystact(const double* xyz, const int32_t* npairs, const int32_t* nb, const double* normal,
                       const int32_t* option, int32_t* chain, const int32_t* sizes, int32_t* wbase, int32_t* tbase,
                       int32_t* tdesc, int32_t* wdesc, int32_t* status);
// Projection and ear clipping of one face: status 0, -1 (lowered tolerances
// may help), -3 a join failed, 36.
KOV_API int32_t ystctr(const double* xyz, const int32_t* npairs, const int32_t* nb, const double* normal,
                       double* edge, double* height, const int32_t* option, int32_t* chain, const int32_t* sizes,
                       int32_t* work, int32_t* triangles, int32_t* status);
// Joins the holes to the polygon of the work list (bars: the running bar
// number given to bridges). -1, -2, -3, 36.
KOV_API int32_t ystccm(const double* xyz, const int32_t* npairs, int32_t* bars, const int32_t* sizes, int32_t* chain,
                       int32_t* work, double* edge, const double* bridge, const int32_t* sign, const int32_t* first,
                       const int32_t* second, int32_t* status);
// crossing := 1 when the bridge from the hole vertex to the polygon vertex
// crosses an unjoined hole or the polygon. -3 when a segment is degenerate.
KOV_API int32_t ystiba(const int32_t* polygon_vertex, const int32_t* hole_vertex, const double* xyz,
                       const int32_t* sizes, const int32_t* merged, const int32_t* chain, const int32_t* work,
                       const double* tolerance, const int32_t* first, const int32_t* second, int32_t* crossing,
                       int32_t* status);
// crossing := 1 when segment AB crosses CD (E a shared end exempt). -3 when C
// and D coincide.
KOV_API int32_t calint(const double* au, const double* av, const double* bu, const double* bv, const double* cu,
                       const double* cv, const double* du, const double* dv, const double* eu, const double* ev,
                       const double* tolerance, int32_t* crossing, int32_t* status);
// Pseudo-angles a (of O->Q) and b (of O->N) from O->P, in [0, 4). -3 when a
// direction is null.
KOV_API int32_t testba(const int32_t* o, const int32_t* p, const int32_t* n, const int32_t* q, const double* xyz,
                       const int32_t* first, const int32_t* second, const double* tolerance, double* a, double* b,
                       int32_t* status);

// ------------------------------------------------- driver helpers and tables
// Face error entry of a run, for diagnosis: mode -2 on, -1 off, 0 clear (and
// on), 1 record, 2 record when none is held, 3 add, 4 add when empty or of
// the same category. -1 for a category outside 0..7 or counts beyond its
// limits.
KOV_API int32_t ysyerw(const int32_t* mode, const int32_t* category, const int32_t* npoints, const double* points,
                       const int32_t* nints, const int32_t* ints, int32_t* status);
// Gives up an edge's twin link (mode 1), a face (2 and 4; 2 answers 3999 when
// no face is left to mesh) or a facet with its pieces (3).
KOV_API int32_t ysyges(const int32_t* mode, const int32_t* edge, const int32_t* face, const int32_t* facet,
                       int32_t* scratch, int32_t* status);
// The driver's error record: "YSYMSH  ", the code, n integers, reals and
// texts (80-character fields), then giufin and giuclo.
KOV_API int32_t ysygeo(const int32_t* code, const int32_t* nint, const int32_t* ints, const int32_t* nreal,
                       const double* reals, const int32_t* ntext, const int32_t* lengths, const char* texts,
                       int32_t text_length);
// Topology tables: reset; build for an element (n listed faces, 0 all; 3992
// nothing to mesh); add a vertex and its group; free all; free the tables of
// every face that the output does not need.
KOV_API int32_t ysyinc(void);
KOV_API int32_t ysyt01(const int32_t* element, const int32_t* n, const int32_t* list, int32_t* status);
KOV_API int32_t ysyt02(const int32_t* v, int32_t* map, const int32_t* group, int32_t* status);
KOV_API int32_t ysyt03(void);
KOV_API int32_t ysyt04(void);
// Per-face state: mode 0 clear, 1 store into the face record, 2 load, 3
// release its tables, 4 print the stored values. 27 face out of range, 36 a
// bad mode. Answers 0.
KOV_API int32_t ysysio(const int32_t* mode, const int32_t* face, int32_t* status);
// Spare tables: 0 clear, 1-3 release, 4 nothing; 36 a bad mode. Answers 0.
KOV_API int32_t ysysi2(const int32_t* mode, int32_t* status);
// Face meshing pipeline over the faces of the topology tables (scratch:
// the six driver scratch tables).
KOV_API int32_t ysyneu(int32_t* scratch, int32_t* status);
KOV_API int32_t ysyne1(const int32_t* phase, int32_t* scratch, int32_t* status);
KOV_API int32_t ysyne2(const int32_t* phase, const int32_t* face, int32_t* scratch, const int32_t* previous,
                       int32_t* status);
KOV_API int32_t ysyne3(const int32_t* face, int32_t* status);
// Assembly of the meshed faces into one pseudo-polyhedron (scratch: the six
// driver scratch tables; bars shorter than `length` are collapsed).
KOV_API int32_t ysymm4(int32_t* scratch, const double* length, int32_t* status);
namespace kov::tess {
// The assembly up to its triangulation: facets and bars of the meshed
// faces, the seams and one position for every shared vertex. Answers the
// failing step of ysymm4 (0 when done), the status set.
KOV_EXPORT int32_t assemble_facets(int32_t* work, int32_t* status);
// Whether the interface's caller asked for six reals a point (the point
// tables then get twice their room); for the library's own builders.
bool six_reals_asked();
// Whether the interface is tessellating an element of a solid-like type
// (the mesh builder then splits cells by the leaves of their split bars),
// and the interface's setting of it.
bool solid_element_asked();
void set_solid_element(bool on);
// The faces the last mesher run gave up because their meshing failed,
// forgiven by the face error tolerance: the run's mesh lacks them, and its
// callers say so. Their number, and the identifier of the k-th (1-based,
// in the order given up; 0 past the number).
int32_t given_up_count();
int32_t given_up_face(int32_t k);
}  // namespace kov::tess
// Facets and bars of the loaded face's cells (27 a ring that leaves its cell
// or stops; 36 the tables are full). Answers 0.
KOV_API int32_t ysymm3(const int32_t* face, int32_t* status);
// Twins of the border bars along the common edges (186 edges discretised
// apart, with an error entry).
KOV_API int32_t ysymm5(int32_t* status);
// One position for all copies of every shared vertex. Answers 0.
KOV_API int32_t ysym55(int32_t* status);
// One step around a vertex from (bar, end): the next bar, its end at the
// vertex and the vertex's point in that bar's face (27, 3999 inconsistent).
KOV_API int32_t ysym20(int32_t* end, const int32_t* bar, int32_t* next, int32_t* point, int32_t* status);
// Face contour table: every face border cut into runs along one edge and
// one neighbour (36, 27 and the statuses of ysym51). Answers 0.
KOV_API int32_t ysym50(int32_t* status);
// The next border bar of the face after `bar`, around its end point (27).
KOV_API int32_t ysym51(const int32_t* bar, int32_t* next, int32_t* point, int32_t* status);
// Editing of the assembled mesh (every change made to the twins as well,
// every facet touched put back on the pending chain).
// Merges vertex drop into keep around the bar (minus the bar: keep and drop
// given; else chosen by the points' codes); endflag 1 when drop is its end.
KOV_API int32_t ysymep(const int32_t* bar, int32_t* keep, int32_t* drop, int32_t* endflag, int32_t* status);
// Collapses a bar and removes the degenerate bars around the merged vertex.
KOV_API int32_t ysym17(const int32_t* bar, int32_t* status);
// Removes a contour of two bars (or one), gluing the bars' twins.
KOV_API int32_t ysym28(const int32_t* contour, int32_t* status);
// Inserts a point in a bar at t from its start (and in its twin).
KOV_API int32_t ysym01(const int32_t* facet, const int32_t* bar, const double* t, int32_t* pair, int32_t* status);
// Pinches the contour at the start of h1 against bar h2 and splits it;
// pair := the new record (0 when none remains) and the contour of h2's twin.
KOV_API int32_t ysym16(const int32_t* contour, const int32_t* h1, const int32_t* h2, const int32_t* flag,
                       const double* t, int32_t* pair, int32_t* status);
// Joins contour c2 to contour c1 of the same facet at the start of h1.
KOV_API int32_t ysym15(const int32_t* keepwhich, const int32_t* c1, const int32_t* h1, const int32_t* c2,
                       const int32_t* h2, const int32_t* flag, const double* t, int32_t* pair, int32_t* status);
// Point of the facet's face against its outer ring: 1 outside, -1 inside,
// 0 on it (always outside when the normal is not a unit vector).
KOV_API int32_t ysym19(const int32_t* facet, const int32_t* point, int32_t* position, const double* normal,
                       int32_t* status);
// Moves the holes of the facet lying outside its outer ring to `other`.
KOV_API int32_t ysymci(const int32_t* facet, const int32_t* other, int32_t* status);
// Passes over the pending facets between the triangulation calls: short
// bars, two-bar contours (and pinched contours, ysym12), narrow parts,
// the narrowest place or the holes' joins, long bars of facets with holes.
KOV_API int32_t ysymm7(const double* length, int32_t* changed, int32_t* status);
KOV_API int32_t ysymm8(int32_t* unchanged, const int32_t* whole, int32_t* status);
KOV_API int32_t ysym12(int32_t* status);
KOV_API int32_t ysymm6(const double* length, int32_t* unchanged, int32_t* status);
KOV_API int32_t ysym66(int32_t* scratch, const double* limit, const double* length, int32_t* unchanged,
                       int32_t* status);
KOV_API int32_t ysym67(int32_t* scratch, const double* length, int32_t* unchanged, int32_t* status);

// ---------------------------------------- planar faces of mathematical blocks
// Replaces the face (element number, in the block at element index `index`
// of `dr`, whose table has that handle and capacity) by triangle faces of
// five elements, appending the new bars (attribute 2); count := the faces
// that replace it (1 when it stays), last := the bar block's last element,
// face := the last triangle's face. scatri leaves a face planar within half
// the second tolerance as it is (normal refitted); scatr1 keeps its four
// work tables in `tables` (handle, lowered index, capacity each) for the
// next call. 36, 64 no mean plane, 23 not triangulated, 63 too many bars, 62
// sub-volume too long. The 16-bit view is the same array as dr.
KOV_API int32_t scatri(double* dr, void* dh, int32_t* index, int32_t* handle, int32_t* capacity, int32_t* face,
                       const int32_t* subvol, int32_t* last, int32_t* count, int32_t* status);
KOV_API int32_t scatr0(double* dr, void* dh, int32_t* index, int32_t* handle, int32_t* capacity, int32_t* face,
                       const int32_t* subvol, int32_t* last, int32_t* count, int32_t* status);
KOV_API int32_t scatr1(double* dr, void* dh, int32_t* index, int32_t* handle, int32_t* capacity, int32_t* face,
                       const int32_t* subvol, int32_t* last, int32_t* count, int32_t* tables, int32_t* status);
// Chains of the face's domains and the ear-cutting kernel; state in 0 start,
// 1 resume; out 0 done, 1 suspended (the triangulation table needs room),
// -1 failed (smaller tolerances may help), -2 failed, 36 no table.
KOV_API int32_t trian3(const double* xyz, const int32_t* nverts, const unsigned char* bars, const int32_t* total,
                       const unsigned char* face, const double* face_reals, double* edge, double* height,
                       double* base, int32_t* chain_desc, int32_t* dir_desc, int32_t* poly_desc, unsigned char* tri,
                       int32_t* tri_size, int32_t* state, const int32_t* option);
KOV_API int32_t trian0(const double* xyz, const int32_t* nverts, const unsigned char* bars, const int32_t* total,
                       const unsigned char* face, const double* face_reals, const unsigned char* chain,
                       const unsigned char* dir, double* edge, double* height, unsigned char* poly, int32_t* state,
                       const int32_t* option, unsigned char* tri, int32_t* tri_size);
// Joins the face's holes to the working polygon; -1, -2, -3, 36.
KOV_API int32_t crecomo(const double* xyz, const int32_t* nverts, const unsigned char* face, const unsigned char* dir,
                        const unsigned char* chain, unsigned char* poly, double* edge, const double* bridge,
                        const int32_t* sign, const int32_t* first, const int32_t* second, int32_t* status);
// crossing := 1 when the bridge crosses an unjoined hole or the polygon.
KOV_API int32_t intbar(const int32_t* polygon_vertex, const int32_t* hole_vertex, const double* xyz,
                       const unsigned char* face, const unsigned char* dir, const int32_t* merged,
                       const unsigned char* chain, const unsigned char* poly, const double* tolerance,
                       const int32_t* first, const int32_t* second, int32_t* crossing, int32_t* status);
// Appends a domain's (vertex, bar) pairs to the chain table; 256 no room,
// 400 two bars that share no vertex.
KOV_API int32_t phcont(const unsigned char* list, const int32_t* n, const unsigned char* bars, const int32_t* unused,
                       unsigned char* chain, const int32_t* capacity, int32_t* status);

// ------------------------------------------------ pseudo-polyhedron checks
// Consistency check of the bars, facets and face contours (thousands digit
// of mode: bit 0 point codes in absolute value, bit 1 no degenerate-bar
// test); faults printed, status 36 when any was found.
KOV_API int32_t ysyfd7(const int32_t* mode, int32_t* status);
// Dump of the tables: mode bit 0 the descriptors and whole tables, else
// record `number`; selection bit 0 bars, 1/4/5 facets (4 with their bars,
// 5 their bar numbers), 6 a facet's pieces, 2 face contours.
KOV_API int32_t ysyfd9(const int32_t* mode, const int32_t* selection, const int32_t* number, int32_t* status);

// ------------------------------------------------------ phase 1 of a face
// Each works on the current face's state and tables; answers 0, failures
// through status (27 records or topology missing, 36 a table refused).
// Phase 1 of face `face` (scratch: the driver scratch tables).
KOV_API int32_t ysyf21(const int32_t* face, int32_t* scratch, int32_t* status);
// End of phase 1: point codes and contour cells, edge bars into the
// topology edges, grid-crossing points placed in space (202 support record).
KOV_API int32_t ysyf99(const int32_t* face, const int32_t* support_id, const int32_t* support, const int32_t* type,
                       const int32_t* orientation, const int32_t* nsu, const int32_t* nsv, const int32_t* first,
                       int32_t* status);
KOV_API int32_t ysyf14(const int32_t* orientation, int32_t* status);
KOV_API int32_t ysyf15(const int32_t* face, const int32_t* first_contour, int32_t* status);
// Contour points and bars of every contour from `first_contour` (skip 1:
// only the parameter box); the arc table is the first driver scratch table.
KOV_API int32_t ysyfa2(const int32_t* skip, const int32_t* face, const int32_t* first_contour, const double* support,
                       const int32_t* type, const double* working, const double* step, int32_t* arc_table,
                       int32_t* status);
// Points of one arc over [t0, t1] into the arc point table (u, v, x, y, z).
KOV_API int32_t fouges(const int32_t* type, const double* arc, const double* support, const double* t0,
                       const double* t1, const double* sag, const double* step, int32_t* arc_table, int32_t* count,
                       int32_t* status);
// The grid of the current face (mode 0, 1 or 2); the step arrays live in
// the face's grid step table (the array arguments are not read).
KOV_API int32_t ysyfa3(const int32_t* mode, const int32_t* ifjele, const int32_t* support, const int32_t* type,
                       const double* sag, const double* grid_step, const double* tolerance, int32_t* nsu,
                       int32_t* nsv, double* xlu, double* xlv, int32_t* status);
// Puts a point onto iso-U (direction 0) or iso-V line `line`: merged into a
// close point of the line (point := that one) or splitting the line's bar.
KOV_API int32_t ysyfa6(int32_t* point, const int32_t* direction, const int32_t* line, const double* tolerance,
                       int32_t* status);
// Join bars between consecutive contour bars that do not meet.
KOV_API int32_t ysyfa5(const int32_t* first_contour, int32_t* status);
// Contour bars cut at every grid line they cross.
KOV_API int32_t ysyfa7(const int32_t* first_contour, const int32_t* nsu, const int32_t* nsv, const double* xlu,
                       const double* xlv, const double* tolerance, int32_t* status);
// Consistency check of the current face's tables; prints the faults, a
// banner and the bar and cell dump when there are any, nothing otherwise.
KOV_API int32_t ysyfd3(void);
// Dump of the current face's bars (bit 0 of option: free bars left out)
// and cells.
KOV_API int32_t ysyfd4(const int32_t* option);
// Contour chaining check of a face (modes 1, 2; 3999 a break) or dump of
// its points (3, 4), bars (5 to 7), cells (8, 9) or loops (10, 11), from
// the tables' descriptors.
KOV_API int32_t ysyfd5(const int32_t* mode, const int32_t* number, const int32_t* con, const int32_t* are,
                       const int32_t* fon, const int32_t* som, const int32_t* bar, const int32_t* mai,
                       const int32_t* loo, int32_t* status);
// Scan of every edge: both sides through the same points; then every
// face's contour chaining. Prints only what it finds.
KOV_API int32_t ysyfd6(const int32_t* label);
// ------------------------------------------------------ phase 2 of a face
// Phase 2 of face `face` (scratch: the driver scratch tables, the first of
// them the pair table of the collapsed bars).
KOV_API int32_t ysyf22(const int32_t* face, int32_t* scratch, int32_t* status);
// Grid chains cleaned (23 when a bar runs backwards) and point bar lists.
KOV_API int32_t ysyfa4(int32_t* status);
// Grid lines cut to what lies inside the face (23 on inconsistent points).
KOV_API int32_t ysyfa8(int32_t* status);
// Points carrying bars renumbered behind the grid nodes' records.
KOV_API int32_t ysyft1(int32_t* status);
// Grid nodes made points and the bars laid out by line and node (the array
// arguments are read from the face's grid step table).
KOV_API int32_t ysyft2(const int32_t* k, const int32_t* l, const double* a, const double* b, const double* distance,
                       int32_t* status);
// The cells on both sides of every bar.
KOV_API int32_t ysyft3(const int32_t* orientation);
// Positions in space of the points on grid lines (202 support record).
KOV_API int32_t ysyf98(const int32_t* face, const int32_t* support_id, const int32_t* support, const int32_t* type,
                       const int32_t* k, const int32_t* l, const int32_t* unused, int32_t* status);
// Collapsed contour bars removed (pairs: a driver scratch table on data).
KOV_API int32_t ysydel(int32_t* pairs, const double* distance, int32_t* status);
// A point snapped onto a grid line within `distance`.
KOV_API int32_t ysyf13(int32_t* point, const double* distance, int32_t* status);
// Cell loops (186 a bar off its cell) and split cells with their holes.
KOV_API int32_t ysyfr1(int32_t* status);
KOV_API int32_t ysyfr3(int32_t* status);
KOV_API int32_t ysyfr6(const int32_t* cell, const int32_t* n, int32_t* list, int32_t* open_end, int32_t* open_start,
                       int32_t* status);
KOV_API int32_t ysyfr5(int32_t* settled, int32_t* status);
// ------------------------------------------ steps between the two phases
// Degenerate edges collapsed, their vertices merged (result 0: the status
// tells); an edge taken out of its face's contour (status 5: the face was
// discarded); one position per vertex, snapped onto its plane faces.
KOV_API int32_t ysyrg6(int32_t* status);
KOV_API int32_t ysyrg7(const int32_t* edge, int32_t* status);
KOV_API int32_t ysyrg5(int32_t* status);
// One discretisation of every edge two faces share (working values: the
// driver's block; tables: three driver scratch descriptors, not used).
KOV_API int32_t ysyrg0(const double* working, int32_t* tables, int32_t* status);
// One edge (pair: edge, twin): its point list, common list, bars rebuilt.
KOV_API int32_t ysyrg1(const int32_t* pair, int32_t* counts, int32_t* list, int32_t* m, int32_t* common,
                       const double* distance, double* lengths, double* lengths2, int32_t* status);
// The common list of an edge of one face (3999 fewer than two positions).
KOV_API int32_t ysyr12(const int32_t* n, int32_t* list, int32_t* pdesc, const double* distance, int32_t* m,
                       int32_t* common, double* lengths, int32_t* status);
// The two sides of an edge merged onto the master side's polyline (3999 a
// side used up first, 36 a point table refused).
KOV_API int32_t ysyrg2(const int32_t* counts, int32_t* list, const int32_t* master, int32_t* pdesc_master,
                       int32_t* pdesc_other, const double* distance, int32_t* m, int32_t* common, double* lengths,
                       double* lengths2, int32_t* status);
// Points within the sag dropped from a common list (never fails).
KOV_API int32_t ysyr11(const double* distance, const int32_t* master, const int32_t* other, int32_t* pdesc_master,
                       int32_t* pdesc_other, int32_t* m, int32_t* common, int32_t* status);
// The contour bars of one side rebuilt from a common list.
KOV_API int32_t ysyrg3(const int32_t* side, const int32_t* master, const int32_t* m, const int32_t* common,
                       int32_t* first, int32_t* last, int32_t* bdesc, int32_t* adesc, int32_t* status);
// The points made by a merge snapped onto nearby grid lines.
KOV_API int32_t ysyrg4(const int32_t* faces, const int32_t* counts, const double* tolerance, int32_t* status);
// ------------------------------------------ after the assembly
// Grid coordinates of the meshed faces' points rewritten as surface parameters.
KOV_API int32_t ysyruv(int32_t* status);
// Dump of the face, edge and vertex tables (option bit 0: all records;
// selection bits 0 faces, 1 edges, 2 vertices); 3999 for a missing record.
KOV_API int32_t ysyfda(const int32_t* option, const int32_t* selection, const int32_t* number, int32_t* status);
// --------------------------------------------------- cell triangulation
// One pass over the pending facets: each is accepted as a polygon or split
// into triangles; tables: six (handle, element index, capacity) on `data`
// (polygon, the four planar triangulation tables, map). Facets without a
// plane or triangulation stay pending. 36, or a triangulation's failure.
KOV_API int32_t ysytri(int32_t* tables, int32_t* status);
// The polygon of a facet and its holes (points into the polygon table,
// their ISTRAV the position): n all points, m the outer contour's, simple
// 1 for a fixed split, the bar it starts at, touching -1 for repeated
// points. 36.
KOV_API int32_t ysyex1(const int32_t* facet, int32_t* n, int32_t* m, int32_t* simple, int32_t* start,
                       int32_t* poly, int32_t* touching, int32_t* status);
// Fixed split of a simple facet of 4 to 6 points from the start bar: -2
// when a triangle is refused or turns against the facet, 36.
KOV_API int32_t ysytr0(const int32_t* facet, const int32_t* n, const int32_t* start, const int32_t* split,
                       int32_t* status);
// Triangulation of any facet through the planar contour triangulation;
// answers 0, status 0, -1 (stays pending) or the failure.
KOV_API int32_t ysytr1(const int32_t* facet, const int32_t* n, const int32_t* start, const int32_t* split,
                       int32_t* poly, int32_t* tables, int32_t* map, const int32_t* touching, int32_t* status);
// Swaps of the diagonals from bar `first` on where the new pair follows
// the reference normal better. Status 0.
KOV_API int32_t ysytr2(const double* reference, const int32_t* first, int32_t* status);
// Unit normal of a triangle; 142 for a side or height below half the
// second tolerance.
KOV_API int32_t ysytr3(const double* p1, const double* p2, const double* p3, double* normal, int32_t* status);
// ------------------------------------------- facets before the output
// Convexity mark of every facet (2 convex or a triangle, 1 not convex or
// with holes, 0 deleted); the first scratch table holds the points. 36.
KOV_API int32_t ysym43(int32_t* scratch, int32_t* status);
// convex := 1 when every corner of the n points turns with the normal
// (within 1e-15 / tol^2). Answers 0.
KOV_API int32_t ysaevx(const int32_t* n, const double* points, const double* normal, const double* tol,
                       int32_t* convex);
// The facets of every meshed face grouped by grid cell, IQTRAV the link
// back to the previous facet. 3999 for a negative facet count.
KOV_API int32_t ysym44(int32_t* status);
// Every hole touching its facet's outer contour joined to it there;
// joined := 0 when one was (else -1). Answers 0; the status of the join.
KOV_API int32_t ysym21(int32_t* joined, int32_t* status);
// ------------------------------------------------------- triangle tables
// The triangulated faces into the point, normal and triangle tables (five
// words each: handle, index, capacity, count in records, kind) and one
// correspondence record (identifier, position of the face's primitive
// count) per face; faces := the records written. 36, 3999 without the
// coordinates option, and the failures of the face writer.
KOV_API int32_t ysyg00(int32_t* scratch, double* pbase, int32_t* pdesc, double* nbase, int32_t* ndesc,
                       int32_t* tbase, int32_t* tdesc, int32_t* cbase, int32_t* cdesc, int32_t* faces,
                       int32_t* status);
// One face, its state loaded: its primitives (prims := their count) after
// the triangle table's count, new points and normals appended. 36, 27 a
// support without record, -1 a facet that is not a triangle (the face is
// written).
KOV_API int32_t ysysst(const int32_t* face, int32_t* scratch, int32_t* prims, double* pbase, int32_t* pdesc,
                       double* nbase, int32_t* ndesc, int32_t* tbase, int32_t* tdesc, int32_t* status);
// The seams and free borders as pairs of output points, in a new table of
// two-word records (handle, index, capacity, count). 36.
KOV_API int32_t ysyg01(int32_t* rbase, int32_t* rdesc, int32_t* status);
// Half-edges of a face's triangles in the first scratch table (element
// indices of the eight arrays out; start in and out): -1 when a facet is
// not a triangle (unless faces may fail), 36.
KOV_API int32_t ysyex2(const int32_t* face, int32_t* tris, int32_t* halves, int32_t* highest, int32_t* start,
                       int32_t* end, int32_t* triangle, int32_t* next, int32_t* previous, int32_t* opposite,
                       int32_t* bar, int32_t* counter, int32_t* handle, int32_t* capacity, int32_t* status);
// Fans around the points where more than six edges meet (arrays of the
// half-edges, 1-based); out: [3, n, centre, rim...] each.
KOV_API int32_t ysysfa(const int32_t* halves, const int32_t* highest, int32_t* start, int32_t* end,
                       int32_t* triangle, int32_t* next, int32_t* previous, int32_t* opposite, int32_t* counter,
                       int32_t* fans, int32_t* out, int32_t* length, int32_t* status);
// Strips longest first ([1, n, points...]) and the lone triangles in groups
// ([2, 3k, ...]) over the free half-edges.
KOV_API int32_t ysyst0(const int32_t* halves, int32_t* start, int32_t* end, int32_t* triangle, int32_t* next,
                       int32_t* previous, int32_t* opposite, int32_t* prims, int32_t* out, int32_t* length,
                       int32_t* status);
// Length in vertices and direction of the best strip from a border half-edge.
KOV_API int32_t ysyst3(const int32_t* half, const int32_t* previous, const int32_t* next, const int32_t* opposite,
                       int32_t* length, int32_t* direction);
// Writes that strip's points and uses up its triangles.
KOV_API int32_t ysyst2(const int32_t* half, const int32_t* direction, int32_t* start, int32_t* end,
                       int32_t* previous, int32_t* next, int32_t* opposite, int32_t* triangle, int32_t* out,
                       int32_t* length);
// ------------------------------------------------------------ point output
// The distinct vertices of the meshed faces into two tables of 24-byte
// records (x, y, z; descriptors handle, offset, capacity, count, kind 24):
// those inside the mesh and those on its free border. 36.
KOV_API int32_t ysympt(int32_t* scratch, double* ibase, int32_t* idesc, double* bbase, int32_t* bdesc,
                       int32_t* status);
// ---------------------------------------------------- polyhedral elements
// A polyhedral solid (solid true) or surface with one mathematical block
// per face group; result := its identifier. 3999 without a group, and the
// failures of the blocks and definitions (the element is then erased).
KOV_API int32_t ysymmo(const int32_t* solid, int32_t* scratch, int32_t* result, int32_t* status);
// The mathematical block of faces first..last in the first scratch table;
// size := its length in words. 142 an empty block, 36.
KOV_API int32_t ysym14(const int32_t* solid, const int32_t* first, const int32_t* last, int32_t* scratch,
                       int32_t* size, int32_t* status);
// Bounds of the block's vertices, bars, sub-volumes and sub-volume words;
// the edge flags. 142 fewer than three vertices or bars.
KOV_API int32_t ysymm1(const int32_t* first, const int32_t* last, int32_t* nv, int32_t* nb, int32_t* nsv,
                       int32_t* nd, int32_t* status);
// Vertices, packed bars and sub-volume words of the block (bounds in, true
// counts out). 527 beyond 16-bit numbers, 3999 a face not meshed, a hole
// without its outer contour or more than the bounds.
KOV_API int32_t ysymm2(const int32_t* solid, const int32_t* first, const int32_t* last, int32_t* nv, double* vertices,
                       int32_t* nb, int16_t* bars, int32_t* nsv, int32_t* nd, int16_t* subvolumes, double* normals,
                       int32_t* status);
// -------------------------------------------------- mesh-structure normals
// Unit vertex normals from the support surface (its identifier) at the
// count vertices of a parameter-value table, reversed for orientation -1,
// into a structured table of 8-byte reals (table: one of room enough, or 0
// for a new one). 27 a support that cannot be addressed.
KOV_API int32_t ysynor(const int32_t* surface, const int32_t* count, const int32_t* parameters,
                       const int32_t* orientation, int32_t* table, int32_t* status);
// Vertex normals added to a mesh structure without any; found := -1 when
// it already has them.
KOV_API int32_t ysymi7(const int32_t* structure, int32_t* found, int32_t* status);
// ------------------------------------------------------ face structures
// One mesh structure per meshed face into the structure list records (face
// identifier, structure; 0 no structure, -1 a tolerated failure), the list
// positions in face-chain order; with the second structure table, the edge
// trace records in the table (record 0 their count). 36, 3999.
KOV_API int32_t ysymid(int32_t* scratch, const int32_t* count, const int32_t* positions, int32_t* list,
                       int32_t* tbase, int32_t* tdesc, int32_t* status);
// The structure of face f into its list record.
KOV_API int32_t ysymi1(int32_t* scratch, const int32_t* face, int32_t* record, int32_t* traces,
                       const int32_t* tracecount, int32_t* status);
// The structure of face f from its counts (sub-blocks, cell size in 8-byte
// elements, distinct bars): tables, parameters, normals and contours.
KOV_API int32_t ysymi2(const int32_t* face, const int32_t* cells, const int32_t* cellsize, const int32_t* bars,
                       int32_t* list, int32_t* chain, int32_t* identifier, int32_t* traces, const int32_t* tracecount,
                       int32_t* status);
// Header, block, sub-blocks, cells, bars and vertices of face f's structure.
KOV_API int32_t ysymi9(const int32_t* face, const int32_t* subblocks, const int32_t* cellsize, const int32_t* bars,
                       const double* sag, const double* step, int32_t* identifier, int32_t* status);
// The parameter-value table of face f's nv numbered points.
KOV_API int32_t ysymi3(const int32_t* face, const int32_t* nv, int32_t* table, int32_t* status);
// The discontinuity contours of face f (bars: nbars records of three
// words); list out: the edge-bar records (bar, edge, contour, trace
// position, free flag) and a sentinel of -7.
KOV_API int32_t ysymi4(const int32_t* face, const int32_t* nbars, const int32_t* bars, int32_t* listcount,
                       int32_t* list, int32_t* chain, int32_t* table, int32_t* status);
// The n edge-bar records of one edge in chain order; chained := how many
// join the first bar's chain (3999 when not all).
KOV_API int32_t ysymi5(const int32_t* n, int32_t* list, int32_t* chain, const int32_t* bars, int32_t* chained,
                       int32_t* status);
// The discontinuity contour table from the first word on, and each
// record's trace position.
KOV_API int32_t ysymi6(const int32_t* n, int32_t* list, int32_t* first, int32_t* status);
// The sampled structure of a surface or a type-47 element, split into
// triangles when it can be, its cell normals recomputed, refined to a size
// above 0.0, and moved into the table zone; structure := its identifier.
KOV_API int32_t ysymis(const int32_t* element, const double* size, int32_t* structure, int32_t* status);
// The normal of every cell of a structure from the mean plane of its
// outer contour.
KOV_API int32_t ysynrm(const int32_t* structure, int32_t* status);
// ---------------------------------------------- stored tessellations
// Triangles of an element that carries polyhedral blocks (types 16, 17, 18,
// 24) into the point, normal and triangle tables of five-word descriptors
// (emptied first): one coloured group per sub-volume, through its mesh
// structure in the table zone. With the interface's flags, the
// correspondence records of the sub-volumes and the seams between them.
// Statuses of the failing step (36, 400, 3999, and those of the callees).
KOV_API int32_t solchr(const int32_t* context, const int32_t* element, const double* sag, const int32_t* variant1,
                       double* pbase, int32_t* pdesc, double* nbase, int32_t* ndesc, int32_t* tbase, int32_t* tdesc,
                       int32_t* status);
// One domain's bars (16-bit numbers) as (vertex, bar) pairs appended to the
// domain chain table (four header words, the fourth the pair count). 400
// when two bars that follow each other share no vertex.
KOV_API int32_t ystcnt(const int16_t* list, const int32_t* n, const int16_t* bars, const void* unused, int32_t* chain,
                       int32_t* status);
// The vertices (local, vertex) and bars (local, bar, ends, local ends) that
// the triangles of a sub-volume use, from its first triangle block record.
KOV_API int32_t ystcpb(const int32_t* first, const int32_t* nv, const int32_t* nbars, int32_t* vmap, int32_t* vdesc,
                       int32_t* bmap, int32_t* bdesc, int32_t* status);
// The vertex normals of a sub-volume's entries, three reals per local vertex
// from `out`.
KOV_API int32_t ystnor(const int32_t* vmap, const int32_t* vdesc, const double* normals, const double* same,
                       const int32_t* entries, const int32_t* subvolume, double* out, int32_t* status);
// The mesh structure of a sub-volume (header out): one block, one
// sub-block, a cell per triangle, its bars and vertices. 66, 65, 36.
KOV_API int32_t ysttpc(const double* block, const double* same, const int32_t* first, const int32_t* vmap,
                       const int32_t* vdesc, const int32_t* bmap, const int32_t* bdesc, int32_t* header,
                       int32_t* status);
// Vertex normals of a block: the normal-index table (a number per vertex
// occurrence) and the packed normal table (count, then 32-bit triples).
// 4, 3, 1 a private table refused, 2 the index table, 5 the packed table.
KOV_API int32_t virnor(const int16_t* b16, const int32_t* b32, const double* block, int32_t* idesc, int32_t* pdesc,
                       int32_t* status);
// Marks and sums of one sub-volume (attributes rewritten beside sharp bars).
KOV_API int32_t vircno(const void* record, const void* same, const void* bars, const int32_t* nv, int16_t* attributes,
                       int32_t* marks, const int32_t* nv2, float* accumulation);
// One sub-volume's record of normal numbers at `place`, its normals appended
// to the packed table (counter: normals so far). 1 the table cannot grow.
KOV_API int32_t virsno(const void* record, const void* same, const void* bars, const int16_t* attributes, void* place,
                       int32_t* pdesc, int32_t* counter, const int32_t* marks, const float* accumulation,
                       int32_t* status);
// The unit normals of face f of sub-volume s appended to the 32-byte
// vertex-normal entries (vertex, sub-volume, normal) from entry `next`.
KOV_API int32_t ystcpn(const double* index_table, const int32_t* subvolume, const int32_t* face, const int32_t* chain,
                       const int32_t* sizes, const double* unit_normals, const void* unused, double* vertex_normals,
                       double* same, int32_t* next, int32_t* status);
// ------------------------------------------------------------------ dumps
// The output tables of a tessellation on standard output, each given by
// base, handle, offset and count; option bits: 0 points of 3 reals, 8 of 6,
// 1 normals, 2 triangles (interface layout), 5 (mesher layout), 3
// correspondences (interface), 6 (mesher), 4 seams (interface), 7
// (mesher). 3999 when a table asked for is empty (the dump stops there).
KOV_API int32_t ysygc0(const int32_t* option, const double* pbase, const int32_t* phandle, const int32_t* poffset,
                       const int32_t* pcount, const double* nbase, const int32_t* nhandle, const int32_t* noffset,
                       const int32_t* ncount, const int32_t* tbase, const int32_t* thandle, const int32_t* toffset,
                       const int32_t* tcount, const int32_t* cbase, const int32_t* chandle, const int32_t* coffset,
                       const int32_t* ccount, const int32_t* rbase, const int32_t* rhandle, const int32_t* roffset,
                       const int32_t* rcount, int32_t* status);
// A mesh structure verified (mode 0) or printed section by section (mode
// bits 0 to 7: header, vertices, parameter values, bars, normals,
// discontinuity contours, blocks, cells; bit 8 a block tree table). 0 and
// -1 print nothing. 65 a table that is not a structured table.
KOV_API int32_t ysymi0(const int32_t* mode, const int32_t* structure, int32_t* status);
// ------------------------------------------------ refinement of a face mesh
// Refinement of the assembled mesh of a single face on a patchwork surface
// to the target deviation: 3999 with more than one face (step 7), a failed
// ysyra2 (8), more than 100 splits of one facet in a row (11), more than
// ten times the facets on entry (12), a ring longer than twice the bars
// (13); the status of the support lookup (2), of a split (5), of wsddow
// (9) or 36 of wsdifa (10) otherwise.
KOV_API int32_t ysyraf(const double* target, int32_t* status);
// Contour vertices farther than the target from their edge curve put back
// on it when the nearest curve point lies in their facet's patch. 3999 with
// more than one face (step 1) or a support without its data record (3).
KOV_API int32_t ysyra2(const double* target, int32_t* status);
// Splits bar h of face f and its twin at a new point (model point, patch
// column and row, local parameters): two triangles become four (one
// without a twin). 36 a table that cannot grow; the status of ysytr3.
KOV_API int32_t ysyra1(const int32_t* face, const int32_t* bar, const double* point, const int32_t* patch,
                       const double* params, int32_t* status);
// The decision for the chord between two ends on a curve or a patchwork
// surface (n samples, 0 to 20): result 0 nothing, 1 split at `point`, 2 or
// 3 move end 1 or end 2 to it; 4718 n out of range, 4818 neither a curve
// nor a surface.
KOV_API int32_t wsdifa(const int32_t* n, const double* ends, const int32_t* element, const int32_t* indices,
                       const double* params, const double* target, int32_t* result, double* deviation,
                       double* curve_param, int32_t* arc, double* surface_params, int32_t* patch, double* point,
                       int32_t* status);
// The largest deviation over n samples of the chord from the element (kind
// 1 a curve, 2 a surface): result 1 with its nearest element point's
// parameters when one exceeds the target.
KOV_API int32_t wsfepo(const int32_t* n, const double* ends, const int32_t* kind, const int32_t* element,
                       const int32_t* indices, const double* params, const double* target, int32_t* result,
                       double* deviation, double* curve_param, int32_t* arc, double* surface_params, int32_t* patch,
                       int32_t* status);
// ---------------------------------------------------------- patch deviation
// How far a segment (mode 2) or triangle (mode 3) whose corners and corner
// parameters lie on the patch record at that index of `data` strays from
// it: the longest side deviating by more than the target along the patch
// normal, the largest deviation, the nearest patch point's parameters and
// point; split 1 when that point is apart from every corner. 4818 a mode
// other than 2 or 3.
KOV_API int32_t wsflpo(const int32_t* mode, const double* corners, const int32_t* patch_index, const double* params,
                       const double* target, const void* unused, int32_t* split, double* deviation, int32_t* side,
                       double* uv, double* point, int32_t* status);
