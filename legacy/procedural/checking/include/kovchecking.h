// Solid checking and mass properties: the integration rules, the inertia
// tools, the shells and exact mass properties of polyhedral blocks, and the
// mass-properties interface routine. Every argument by address.
#pragma once

#include <cstdint>

#include "kov/legacy.h"

// Integrand callback: values(1..n) at the abscissa (or the pair u, v for
// the product rule), for the n integrand codes.
using KovIntegrand1 = int32_t (*)(const double* t, double* values, const int32_t* codes, const int32_t* n);
using KovIntegrand2 = int32_t (*)(const double* u, const double* v, double* values, const int32_t* codes,
                                  const int32_t* n);

// Eleven-point closed Newton-Cotes integral of an n-vector (n <= 30) over
// [a, b]; two copies with their own buffers for two nested levels.
KOV_API int32_t gabis(KovIntegrand1 f, const double* a, const double* b, double* results, const int32_t* codes,
                      const int32_t* n);
KOV_API int32_t gains(KovIntegrand1 f, const double* a, const double* b, double* results, const int32_t* codes,
                      const int32_t* n);
// Three-by-three Gauss-Legendre product rule over [ua, ub] x [va, vb].
KOV_API int32_t daims(KovIntegrand2 f, const double* ua, const double* ub, const double* va, const double* vb,
                      double* results, const int32_t* codes, const int32_t* n);

// Integrand values of the codes at (u, v) of the loaded patch (or of the
// iso-parametric curves that salais built); the inner (ralais) and outer
// (salais) callbacks of a band.
KOV_API int32_t scalas(const double* u, const double* v, double* values, const int32_t* codes, const int32_t* n);
KOV_API int32_t ralais(const double* s, double* values, const int32_t* codes, const int32_t* n);
KOV_API int32_t salais(const double* t, double* values, const int32_t* codes, const int32_t* n);
// Integral over the band between the arc piece [t0, t1] of a parameter arc
// (its descriptor word on) and the iso-line at the lower limit of the other
// parameter, in direction 1 (inner integral in v) or 2 (in u); the piece's
// end values of the direction's parameter. Result 1, nothing integrated,
// for an arc of more than 21 coefficients.
KOV_API int32_t falais(const double* surface, const double* arc, const double* t0, const double* t1,
                       const double* lower, const double* z0, const int32_t* direction, double* results,
                       const int32_t* codes, const int32_t* n, double* first_end, double* last_end);
// Integral over [ua, ub] x [va, vb] of patch (row, column).
KOV_API int32_t valais(const double* surface, const int32_t* row, const int32_t* column, const double* ua,
                       const double* ub, const double* va, const double* vb, const double* z0, double* results,
                       const int32_t* codes, const int32_t* n);

// Sense words of an element (two 16-bit halves of its work word): wrisen
// fills the first when it is 0, else the second; lecsen answers the one in
// force (the second when not 0), sign-extended; wrysen negates it.
KOV_API int32_t wrisen(const int32_t* element, const int16_t* value);
KOV_API int32_t lecsen(const int32_t* element, int32_t* value);
KOV_API int32_t wrysen(const int32_t* element);
// Unit normals of a face at n points given by their surface positions (two
// integers, two reals each): a face on a plane gives its plane's normal n
// times. Result 1 on failure (status 27, 202, 23, or 3999 for a face
// reached along a path, which is not served).
KOV_API int32_t tonief(const int32_t* face, const int32_t* depth, const int32_t* n, const int32_t* ints1,
                       const int32_t* ints2, const double* reals1, const double* reals2, double* normals,
                       int32_t* status);
// Translates a plane piecewise polynomial curve record by (-dx, -dy).
KOV_API int32_t wtrare(double* record, const double* dx, const double* dy);
// Attribute words of the first n bar records (16-bit triples): n > 0
// replaces the old value by the new one; n < 0 clears their low bytes.
KOV_API int32_t somrbr(const int32_t* old_value, const int32_t* new_value, const int32_t* n, int16_t* bars);

// Structure check of a mathematical block (the block given twice, as 32-bit
// and as 16-bit words): status 1 to 15 names the first fault that stops the
// walk; sovec2 also gives the unit at which it stopped, the eight findings
// words and a flag, 1 when something was found without a status.
KOV_API int32_t soveco(const int32_t* block32, const int16_t* block16, int32_t* status);
KOV_API int32_t sovec2(const int32_t* block32, const int16_t* block16, int32_t* position, int32_t* findings,
                       int32_t* status, int32_t* flag);

// Verification steps of a block that passed the structure check; each
// answers 0 and reports through its status (1: a level, mode, selection or
// kind out of range), some through a result record. Step 1 the box, 2 the
// minimal counts of the level, 3 the closure of the domains and the two
// sides of every bar (a work table of NB x 4 16-bit words), 4 the bar
// records (selection 1 degenerate, 2 coincident, 3 both), 5 the vertices'
// bars (a work table of NV x 8 bytes; kind 2 without the superfluous
// vertices), 6 the normals and, in mode 2, the flatness of the faces, 7
// coincident vertices, 8 the orientation of the domains (signed entries,
// from the first sub-volume record, with the bar block and the vertices).
KOV_API int32_t sovet1(double* block, const int32_t* mode, const int32_t* level, int32_t* status);
KOV_API int32_t sovet2(double* block, const int32_t* level, int32_t* result, int32_t* status);
KOV_API int32_t sovet3(double* block, const void* bars, const int32_t* level, int16_t* work, int32_t* largest,
                       int32_t* face_position, int32_t* result, int32_t* status);
KOV_API int32_t sovet4(double* block, const int32_t* selection, int32_t* result, int32_t* status);
KOV_API int32_t sovet5(const int32_t* block32, const int16_t* block16, void* work, void* work2, const int32_t* kind,
                       int32_t* valence, int32_t* result, int32_t* status);
KOV_API int32_t sovet6(double* block, const int16_t* block16, const int32_t* mode, const double* tolerance,
                       int32_t* result, double* worst, int32_t* status);
KOV_API int32_t sovet7(double* block, double* smallest, int32_t* result, int32_t* status);
KOV_API int32_t sovet8(const void* subvolumes, const int16_t* ns, const void* bars, const double* vertices,
                       int32_t* result, int32_t* status);
// Orientation signs of the domain entries, in place: -b where the walk runs
// bar b from its second vertex to its first (solpsb); all made positive
// again (soldpb).
KOV_API int32_t solpsb(int32_t* block32, int16_t* block16);
KOV_API int32_t soldpb(double* block);

// Verification of a block at a level (1-3) and in a mode (1 basic, 2 with
// the geometric comparisons): status 0 passed, 1 bad level, 2 bad mode or
// no work table, else the failing step's code plus its offset (50 box, 100
// counts, 150 bar records, 200 sharing, 250 vertices, 300 normals, 350
// coincident vertices, 400 orientation), with the five finding words; the
// defect is marked and traced. Largest face and valence from their steps.
// Result 0.
KOV_API int32_t soveto(double* block, const int32_t* level, const int32_t* mode, int32_t* largest_face,
                       int32_t* largest_valence, int32_t* finding, int32_t* status);

// The checker's report of a block on standard output: the option chooses
// the level (1; 2 for 11-20; 3 above 20) and, by its last digit k, the mode
// and the dump (k 6: mode 2 and a dump, 7: mode 1, 8: mode 2, else mode 1
// and a dump); the title runs to its first ";" (64 characters at most).
// chtest's result sums the findings up (0 a sound block). Result 0.
KOV_API int32_t chdump(const int32_t* option, double* block, const char* title, int32_t title_len);
KOV_API int32_t chtest(const int32_t* option, double* block, const char* title, int32_t* result,
                       int32_t title_len);
// Dump of units 1 .. position of a block at a level (3: normals as integer
// pairs), the ten raw units after an interruption; status 1 for a level
// outside 1-3. Result 0.
KOV_API int32_t chdunf(const double* block, const int32_t* block32, const int16_t* block16, const int32_t* position,
                       const int32_t* level, int32_t* status);
// Dump of a block given as its 8-byte, 4-byte and 16-bit views: jfdump and
// jfdum2 up to its bar block (jfdum2 the normals as integer pairs), jfdum1
// from the sub-volume unit that the fourth word of the limits names, each
// sub-volume part ending before the unit of their third word. Result 0.
KOV_API int32_t jfdump(const void* block, const void* words, const void* limits, const void* halves);
KOV_API int32_t jfdum1(const void* block, const void* words, const void* limits, const void* halves);
KOV_API int32_t jfdum2(const void* block, const void* words, const void* limits, const void* halves);
// N integers five to a line under a title of 40 characters (to its first
// ";"). Result 0.
KOV_API int32_t dumi4(const int32_t* values, const int32_t* n, const char* title, int32_t title_len);

// Projection of a point onto one block of a polyhedral solid (type 17) or
// surface (16), on a scratch copy of the block that it moves and signs:
// the nearest places inside a face (kind 3, the face's unit counted from
// the sub-volumes), on a bar (2) or at a vertex (1) within eps^2 of the
// nearest, appended to the caller's table of 40-byte records (kind and
// index, squared distance, foot) grown in `base`, count in and out, in
// increasing distance. A solid of which the point sees no bar: 23; a
// failing stage: 89; a refused table: 36. Result 1 on failure.
KOV_API int32_t solpsl(double* copy, const int32_t* type, const double* point, const double* eps, void* base,
                       int32_t* capacity, int32_t* index, int32_t* handle, int32_t* count, int16_t* descriptor,
                       int32_t* status);
// The nearest places of a point element on every block of a polyhedral
// solid (17) or surface (16), as solpsl keeps them, into the caller's table
// of 64-byte results grown in `base` (foot, unit normal at the foot,
// distance, block number), count out, in block order. 27 a point or block
// not found; 36 a refused table; else the status of solpsl.
KOV_API int32_t solppt(const int32_t* point, const int32_t* element, const int32_t* type, const double* eps,
                       void* base, void* base2, int32_t* capacity, int32_t* index, int32_t* handle, int32_t* count,
                       int32_t* status);
// Interface routine: the projections of a point entity onto a plane or a
// polyhedral solid (or a reference to one), as point entities on a new
// stack of 4-byte entities that the caller frees; count := the last
// position pushed. 0 done, else the answer of giufin with the status.
KOV_API int32_t gsopob(const int32_t* context, const int32_t* point, const int32_t* target, int32_t* count,
                       int32_t* stack, int32_t* status);
// Interface routine: the projections of a point entity onto a polyhedral
// solid or surface (or a reference to one), each a point entity (the foot)
// and a temporary vector entity (the unit normal there) pushed as a pair of
// 8 bytes on a new stack that the caller frees; count := the pairs. 0 done,
// else the answer of giufin with the status.
KOV_API int32_t gsoppz(const int32_t* context, const int32_t* point, const int32_t* solid, int32_t* count,
                       int32_t* pairs, int32_t* status);
// Largest face length (units) and largest number of faces of a sub-volume.
KOV_API int32_t sogrfc(const double* block, int32_t* largest_face, int32_t* largest_count);
// The stages of solpsl on a block copy moved so that the point is its
// origin, each given the regions of the copy it reads (the vertex table,
// the sub-volume records, the bar block). solpvu marks what a solid (17)
// hides from the point (every face of a surface, 16, is seen) and counts
// the visible bars: 3 another type, 1 a face without a bar, 4 no visible
// bar. solfcd, solacd and solscd put the face, bar and vertex candidates
// (40 bytes: kind 3, 2 or 1, index, squared distance, foot) in the
// candidate table, their count and the nearest one (1-based) out, each
// hiding from the stages after it what it found: solfcd 1 a bar number 0
// or a face that cannot be described, 2 one in a face found; solacd 1 a
// bar without a main direction, 2 a bar shorter than eps (its argument is
// eps squared); solscd 1 a block without a vertex. facpos: 0 the foot
// strictly inside the face of the descriptor, 1 outside, 2 on its boundary
// within eps. Result 1 on failure (facpos: the position).
KOV_API int32_t solpvu(const int32_t* type, const double* eps, const int32_t* nv, const double* vertices,
                       const int32_t* ns, const void* area, const void* area2, const int32_t* nb, const void* bars,
                       const void* bars2, int32_t* visible, int32_t* status);
KOV_API int32_t solfcd(const double* eps, const double* vertices, const void* bars, const void* bars2,
                       const void* area, const void* area2, const void* area3, int16_t* descriptor, double* block,
                       void* candidates, void* candidates2, int32_t* count, int32_t* nearest, int32_t* status);
KOV_API int32_t facpos(const double* foot, const double* block, const int16_t* descriptor, const double* eps);
KOV_API int32_t solacd(const double* eps2, const double* vertices, const int32_t* nb, const void* bars,
                       const void* bars2, void* candidates, void* candidates2, int32_t* count, int32_t* nearest,
                       int32_t* status);
KOV_API int32_t solscd(const int32_t* nv, const double* vertices, const void* bars, void* candidates,
                       void* candidates2, int32_t* count, int32_t* nearest, int32_t* status);

// Defect marks, collected in one static record of 600 words and shown as
// temporary display elements. solr00 empties the record; solr01 marks
// vertex v of a vertex table, solr02 bar b (of a bar block) as a line,
// solr03 a face's normal from its centre (a point when the normal is too
// short), solr04 the twelve edges of a stored box, solr05 a vector;
// solten and solfc0 start a marking of a bar or a face for an owner (they
// refuse unless the record is empty); solpat marks what a verification
// status and its finding words name and shows it when the flag is 1;
// solr99 and solr9b show the items (solr9b hands a message back instead of
// passing it on). Answer 1 when refused.
KOV_API int32_t solr00();
KOV_API int32_t solr01(const int32_t* v, const double* vertices);
KOV_API int32_t solr02(const int32_t* b, const void* bars, const double* vertices);
KOV_API int32_t solr03(const void* face, const double* normal, const void* bars, const double* vertices);
KOV_API int32_t solr04(const float* box);
KOV_API int32_t solr05(const double* direction, const double* origin);
KOV_API int32_t solten(const int32_t* owner, const int32_t* b, const void* bars, const double* vertices);
KOV_API int32_t solfc0(const int32_t* owner, const void* face, double* block);
KOV_API int32_t solpat(double* block, const int32_t* status, const int32_t* finding, const int32_t* show_flag);
KOV_API int32_t solr99(int32_t* owner);
KOV_API int32_t solr9b(int32_t* owner, int32_t* text_length, char* text);

// Inertia (Ixx, Iyy, Izz, Pyz, Pzx, Pxy) moved to the centre of gravity from
// a point at offset d from it (modies), or from the centre p1 to p2
// (modixs); out may be in.
KOV_API int32_t modies(const double* in, const double* d, const double* m, double* out);
KOV_API int32_t modixs(const double* in, const double* p1, const double* m, const double* p2, double* out);
// Principal axes (three unit vectors, right-handed) and moments of an
// inertia; a zero inertia gives the coordinate axes and zero moments.
KOV_API int32_t axipas(double* axes, double* moments, const double* inertia);
// Measures of the elements of a stack (4-byte element numbers): faces give
// their total area (length -1), a chain of lines and polynomial curves its
// length and the mean of its end points (area -1). Logical result, true
// with status 27 on any failure; conics are not measured (27).
KOV_API int32_t sobinf(const int32_t* stack, double* centre, double* area, double* length, int32_t* status);
// Sum of moment(i) (axis(i) . u)^2.
KOV_API int32_t momies(const double* axes, const double* moments, const double* u, double* result);

// Shells of a mathematical block: labels written into its faces (solmcx);
// the label of the outer shell from its lowest vertex (solpxt). Logical
// results, true on failure.
KOV_API int32_t solmcx(double* block, int16_t* block16, int32_t* status);
KOV_API int32_t solpxt(const double* vertices, const int16_t* bars, double* block, int32_t* outer, int32_t* status);
KOV_API int32_t flafc2(const int32_t* kept, const int32_t* dropped, const int32_t* count, int32_t* labels,
                       int32_t* label_count);
// Faces around one bar (flfc01): in the around-bar records (pseudo-angle,
// face number, orientation sign; two 8-byte units each) for mode 2, signs
// only for mode 1; logical result. Shells touching at bars of four faces
// paired and their labels merged (flafc1; 0, or 1 on failure); labels
// written into the faces with the one-shell bits (sosmrq).
KOV_API int32_t flfc01(const int32_t* mode, const int32_t* bar, const int32_t* count, double* block,
                       const double* vertices, const int16_t* bars, double* around, int32_t* around32,
                       int32_t* status);
KOV_API int32_t flafc1(double* block, int16_t* block16, const int32_t* count, int32_t* bar_records,
                       int32_t* labels, int32_t* label_count, const double* vertices, const int16_t* bars,
                       int32_t* status);
KOV_API int32_t sosmrq(double* block, int16_t* block16, const int32_t* labels);

// Exact integrals of a block about a reference point: 11 reals (outer-shell
// area, volume or area, first moments, second moments, products). Logical
// results, true on failure.
KOV_API int32_t inesol(double* block, int16_t* block16, const double* ref, double* result, int32_t* status);
KOV_API int32_t inepol(double* block, int16_t* block16, const double* ref, double* result, int32_t* status);
// The 14 words of the mass-properties record of a polyhedral solid (kind 1)
// or surface (kind 2); existed := true when the element had the record.
KOV_API int32_t sold13(const int32_t* element, const int32_t* count, const int32_t* kind, double* record,
                       unsigned char* existed, int32_t* status);

// Mass properties of a face, volume, polyhedral surface or solid, kept in
// description record 13 of the element with the caller value.
KOV_API int32_t gsdifv(const int32_t* context, const int32_t* element, const double* value, int32_t* status);

// Face and volume records (n + 14 words) of the integration of exact faces
// and volumes; n the number of loops or shells, read from the element's
// record when 0. ansfac marks the face's edges for the operator while it
// works, ansfak does not.
KOV_API int32_t ansfac(const int32_t* face, int32_t* n, const double* value, double* record, int32_t* status);
KOV_API int32_t ansfak(const int32_t* face, int32_t* n, const double* value, double* record, int32_t* status);
// Ten values of one loop about the reference point: area, first moments,
// moments of inertia, products.
KOV_API int32_t ansfa2(const int32_t* edges, const int32_t* count, const double* ref, double* row, int32_t* status);
// Area of a face: its largest loop less the others.
KOV_API int32_t airfac(const int32_t* face, double* area, int32_t* status);
// Box of the end points of the edges (from +-tolerance 3; zeros when an
// edge cannot be read).
KOV_API int32_t lipar(const int32_t* edges, const int32_t* count, double* lo, double* hi);
// Patch row and column ranges (mode 1, 3) and parameter bounds umin, umax,
// vmin, vmax (mode 2, 3) of the edges' parameter curves; status 27 for an
// edge that cannot be read.
KOV_API int32_t lisar(const int32_t* edges, const int32_t* count, const int32_t* mode, int32_t* row_min,
                      int32_t* row_max, int32_t* column_min, int32_t* column_max, double* bounds, int32_t* status);
// Turns of a loop (limfo2: its edges; limfo1: the loop of the face that
// holds the edge) around a support closed in the direction (1 u, 2 v) of
// that many patches: flag := true when the count reached at the given arc
// piece of the given edge is the highest. A loop (or face) of more than 33
// edges is outside their range: result 1, as for an edge that cannot be read.
KOV_API int32_t limfo2(const int32_t* edges, const int32_t* count, const int32_t* edge, const int32_t* piece,
                       const int32_t* direction, const int32_t* patches, unsigned char* flag);
KOV_API int32_t limfo1(const int32_t* face, const int32_t* edge, const int32_t* piece, const int32_t* direction,
                       const int32_t* patches, unsigned char* flag);
// Translates a patchwork record by minus the point.
KOV_API int32_t sutrig(double* surface, const double* point);
KOV_API int32_t ansvo(const int32_t* volume, int32_t* n, const double* value, double* record, int32_t* status);
// Eleven values of one shell in the local frame (whose inverse is given):
// volume, first moments, moments of inertia, products, area of its faces.
KOV_API int32_t ansvol(const int32_t* volume, const int32_t* faces, const int32_t* count, const double* inverse,
                       double* row, int32_t* status);
// Prepares the faces of a volume: supports' work words (-1 a plane, else
// the surface type), the edges' sense words from the faces' loops.
KOV_API int32_t searfa(const int32_t* count, const int32_t* faces, int32_t* status);
// Which of an edge's two sense words applies in a face (1 or 2; 0 when the
// neighbour across the edge lies on another support).
KOV_API int32_t fifase(const int32_t* edge, const int32_t* volume, const int32_t* face, int32_t* neighbour,
                       int32_t* choice);

#ifdef __cplusplus
#include <vector>
namespace kov::chk {
// The parts of a face (an element number) in the parameters of its
// support, in the order of its sons: for each use of an edge the curve it
// runs along there, as the topology library answers the face's uses
// (tofaed); a son the library answers by itself (a curve on the support,
// or an edge without such a curve) is its own part.
std::vector<int32_t> face_parts(int32_t face);
}  // namespace kov::chk
#endif
