// Sweep-surface definition and kernels: the entry, the analyses of a
// request, the computation driver and set-up, the error register, the
// saved piles and the reference elements of curves.
//
// Every argument by address; a text's length follows the visible arguments
// as an int32_t by value. Result 1 on failure, 0 on success, unless a line
// says otherwise; a status argument is cleared on entry. Logical bytes
// (int8_t) are all ones for true. Record addresses are 8-byte word indices
// relative to the model area of `data`.
#pragma once

#include <cstdint>

#include "kov/legacy.h"
#include "kovlxmaths.h"

// --------------------------------------------------------------- entry
// Swept surfaces of a request (profile pile, reference pile, context stack
// of one surface tolerance, access mode 2): result stack of the surfaces'
// identifiers, on-surface flag (-1 or 0), secondary status (a warning, or
// the error word for 1994/1997). Statuses of the analyses and the driver.
KOV_API int32_t gsscc2(const int32_t* context, const int32_t* profile, const int32_t* reference,
                       int32_t* context_stack, const int32_t* mode, int32_t* result, int32_t* on_surface,
                       int32_t* secondary, int32_t* status);

// ------------------------------------------------------- error register
// Reports a problem (code 0 with severity 5 resets); answer 1 when the held
// code is an error (severity 3 or more).
KOV_API int32_t su2ier(const int32_t* code, const int32_t* severity, const int8_t* kind);
// Stores a problem with its context (at most 12 items, 12 integers, 3 texts
// of 80 characters); result 0.
KOV_API int32_t su2put(const int32_t* code, const int32_t* severity, const int8_t* kind, const int32_t* items,
                       const int32_t* ints, const int32_t* texts, const int32_t* text_values,
                       const double* item_values, const int32_t* int_values, const char* text_block,
                       int32_t text_len);
// Held code and severity (0, 0 when none); answer 1 when not acceptable.
KOV_API int32_t su2get(int32_t* code, int32_t* severity);
// Generator status of a library status (391-394, 57, 286, 142); else itself.
KOV_API int32_t s2lisca(const int32_t* status);
// Severity of a status: 3 for the generator's errors, 2 for its warnings.
KOV_API int32_t s2sev(const int32_t* status);

// ---------------------------------------------------- lexical analysis
// Form of the piles: element lengths, piece kind, profile elements, roles
// and types. Statuses 196, 199, 4150, 4152-4156, 5, 16, 27.
KOV_API int32_t s2mal1(const int32_t* profile, const int32_t* reference, const int32_t* mode, int32_t* status);
// Logical: the role (1-15) is accepted for the piece kind (1-8).
KOV_API int32_t s2tyfc(const int32_t* kind, const int32_t* role);
// Type check of a role; status 27 when refused.
KOV_API int32_t s2velt(const int32_t* id, const int32_t* role, int32_t* element, int32_t* status);
KOV_API int32_t s2vspn(const int32_t* id, int32_t* element, int32_t* status);
KOV_API int32_t s2vmid(const int32_t* id, int32_t* element, int32_t* status);
KOV_API int32_t s2vsur(const int32_t* id, int32_t* element, int32_t* status);
KOV_API int32_t s2vloi(const int32_t* id, int32_t* element, int32_t* status);
KOV_API int32_t s2vref(const int32_t* id, int32_t* element, int32_t* status);
KOV_API int32_t s2vpvt(const int32_t* id, int32_t* element, int32_t* status);
KOV_API int32_t s2vpv2(const int32_t* id, int32_t* element, int32_t* status);
KOV_API int32_t s2vre2(const int32_t* id, int32_t* element, int32_t* status);
// Protection check: status 16 protected, 5 elsewhere.
KOV_API int32_t s2vtpo(const int32_t* element, const int32_t* id, int32_t* status);

// ----------------------------------------------------- syntax analysis
// Piece kind and syntax class of a request; statuses 4151 (with the pile and
// the keyword), 4138, 4179, 196, 199.
KOV_API int32_t s2masn(const int32_t* context, const int32_t* profile, const int32_t* reference, int32_t* kind,
                       int32_t* cls, int32_t* status);
// Law kinds of every law entry (interface routine); status 4178.
KOV_API int32_t s2masnc(const int32_t* reference, int32_t* status);
KOV_API int32_t s2tlwok(const int32_t* id, const int32_t* role, int32_t* status);
// Law element and kind (subtype + 1) of an identifier; status 27.
KOV_API int32_t lwvlaw(const int32_t* id, int32_t* element, int32_t* kind, int32_t* status);
// Search of a value in word `column` between two positions: 0 found
// (first, last), 1 none, 2 cannot search (status 2, 3, 4).
KOV_API int32_t ri4pil(const int32_t* pile, void* buffer, const int32_t* column, const int32_t* value,
                       const int32_t* bounds, int32_t* positions, int32_t* status);
// Class of role counts in the decision table of a group (1-5); 0 none.
KOV_API int32_t s2case(const int32_t* counts, const int32_t* group, int32_t* cls, int32_t* results);
// The any-count marker of the decision table.
KOV_API int32_t s2midn(int32_t* marker);
// Support of a law and its two end points (interface routine): kind, points
// (two identifiers and the sense), support identifier. Statuses 7, 1994, 27.
KOV_API int32_t gscilw(const int32_t* context, const int32_t* law, int32_t* kind, int32_t* points, int32_t* support,
                       int32_t* status);

// --------------------------------------------------- semantic analysis
// Spine continuity and on-surface flag; statuses 4101, 4116, 4124, 7, 36, 1994.
KOV_API int32_t s2msma(const int32_t* profile, const int32_t* reference, const int32_t* kind, const int32_t* cls,
                       int8_t* flag, int32_t* status);

// --------------------------------------------------------------- driver
// Computation of an accepted request; result stack of identifiers. 0 when a
// surface was made (the status may hold a warning), 1 on failure.
KOV_API int32_t s2hcal(const int32_t* context, const int32_t* result_mode, const int32_t* profile,
                       const int32_t* reference, const int32_t* kind, const int32_t* cls, const int8_t* on_surface,
                       double* tolerance, int32_t* result, int32_t* status);
// Frame and section counts of the assembly and its three flag bytes; flags
// points at `utili5` byte 1665. Result 0.
KOV_API int32_t s2mlis(const int32_t* request, const int8_t* flags, double* tolerance, int32_t* frames,
                       int32_t* sections, int8_t* out);
// Work-table register: cleared with its dynar offset (s2iraz), or freed with
// the saved piles (s2mraz). Result 0.
KOV_API int32_t s2iraz(void);
KOV_API int32_t s2mraz(void);

// ------------------------------------------------------ element access
KOV_API int32_t adrgen(const int32_t* element, int32_t* elrec, int32_t* crvrec, int32_t* range, int32_t* analytic,
                       int32_t* kind, double* nine, double* frame, double* values, int32_t* status);
KOV_API int32_t adrspn(const int32_t* element, int32_t* elrec, int32_t* crvrec, int32_t* range, int32_t* analytic,
                       int32_t* status);
// Law record and carrying curve: answer 1 for a law, 0 otherwise.
KOV_API int32_t adrloi(const int32_t* law, int32_t* length, int32_t* address, int32_t* subtype, int32_t* carrier,
                       int32_t* elrec, int32_t* crvrec, int32_t* range);
// Skin data record: answer 1 for a skin of positive count, else 0.
KOV_API int32_t adrski(const int32_t* element, int32_t* address, int32_t* length, int32_t* count);
// Answer 1 when a face chained to the element lies on the support.
KOV_API int32_t adfare(const int32_t* element, const int32_t* support, int32_t* out);
// Straight-line test of a one-arc segment window: status 0 or 23. Result 0.
KOV_API int32_t crvln(const double* elrec, const double* range, double* frame, double* values, int32_t* status);
// Analytic description record (45) of a curve; statuses 27, 202.
KOV_API int32_t recana(const int32_t* element, int32_t* address, int32_t* length, int32_t* status);
// Option word of four logicals. Result 0.
KOV_API int32_t s2cnu(const int8_t* logicals, int32_t* word);
// Gaps above the bound and angles above the tolerance over a window's
// junctions; closed := -1 when the closing gap is small. Result 0.
KOV_API int32_t dictgt(const double* window, const double* table, const double* bound, const double* angtol,
                       int32_t* n1, int32_t* n2, int32_t* closed);

// --------------------------------------------------------------- set-up
// Curve lists, laws, references, section geometry, flags and request words
// of a request (not CURVE/CRV-CRV). Statuses 36, 196, 199, 1994, 4116, 4133, 4157.
KOV_API int32_t s2mini(const int32_t* context, int32_t* request, const int32_t* reference, const int32_t* profile,
                       int32_t* ncurves, int32_t* nlaws, int32_t* crvrecs, int32_t* ranges, int32_t* elements,
                       int32_t* laws, int32_t* descriptor, int32_t* discontinuity, int32_t* status);
// Inverse of a transformation / second applied after the first (interface
// routines); statuses 27, 6, 2001, 2002, 1726, 2207, 2209, 7, 1997.
KOV_API int32_t gstinv(const int32_t* context, const int32_t* transformation, const char* name,
                       const int32_t* qualifier, int32_t* result, int32_t* status, int32_t name_len);
KOV_API int32_t gstrtr(const int32_t* context, const int32_t* first, const int32_t* second, const char* name,
                       const int32_t* qualifier, int32_t* result, int32_t* status, int32_t name_len);
// Continuity class of the spine (1, 2 or 4); status 5.
KOV_API int32_t s2inli(const int32_t* context, const int32_t* request, const int32_t* mode, const int32_t* elements,
                       const int32_t* discontinuity, int32_t* cls, int32_t* status);
// Tangent discontinuities of a curve above the angle bound (mode 1 marks them).
KOV_API int32_t dicrvt(const int32_t* curve, const int32_t* mode, const double* bound, int8_t* marks,
                       int32_t* count, int32_t* status);

// ---------------------------------------------------------- saved piles
KOV_API int32_t s2xini(void);
// Releases the entries above the level (the pile itself below level 1).
KOV_API int32_t s2xres(const int32_t* level, int32_t* status);
KOV_API int32_t s2xrez(const int32_t* level, int32_t* status);
// Reverses the guide saved pile.
KOV_API int32_t s2xinv(int32_t* status);
// Largest reference kind from an entry downwards (0: from the top).
KOV_API int32_t s2xtst(const int32_t* entry, int32_t* largest, int32_t* status);
// Normal of an entry's reference at a curve point / nearest point, partial
// derivatives and normal at a space point (guide saved pile).
KOV_API int32_t s2xnor(const int32_t* entry, const double* curve, const int32_t* arc, const double* parameter,
                       const int32_t* w1, const int32_t* w2, double* normal, int32_t* status);
KOV_API int32_t s2xtgt(const int32_t* entry, const double* point, int32_t* location1, int32_t* location2, double* u,
                       double* v, double* sp, double* du, double* dv, double* normal, int32_t* status);
// Overwrites a stack element (interface routine); statuses 199, 196.
KOV_API int32_t gusmod(const int32_t* stack, const int32_t* position, const void* element, int32_t* status);

// ----------------------------------------------- reference of a curve
// Records (curve, reference) in the saved pile / guide saved pile: kind 0
// none, 1 plane, 2 surface or skin. Statuses 4115, 1994, 90, 36.
KOV_API int32_t s2xsto(const int32_t* spine, const int32_t* guide, const int32_t* reference, double* vector,
                       int32_t* kind, int32_t* status);
KOV_API int32_t s2xstg(const int32_t* spine, const int32_t* guide, const int32_t* reference, double* vector,
                       int32_t* kind, int32_t* status);
KOV_API int32_t s2snu(int32_t* code);
// Decomposition table of a curve on a reference; status 90, 36.
KOV_API int32_t bldecm(const int32_t* reference, const int32_t* curve, const int32_t* sense, int32_t* table,
                       int32_t* status);
KOV_API int32_t rarskv(const int32_t* curve, const int32_t* reference, int32_t* face, int32_t* count,
                       int32_t* components, int32_t* links, int32_t* positions);
KOV_API int32_t rarccv(const int32_t* curve, const int32_t* reference, int32_t* count, int32_t* components,
                       int32_t* links);
KOV_API int32_t ccvsea(const int32_t* curve, const int32_t* count, int8_t* bytes);
KOV_API int32_t blardl(const int32_t* count, const int32_t* elements, const int8_t* bytes, int32_t* kept,
                       int32_t* kept_elements, int8_t* kept_bytes, int32_t* status);
KOV_API int32_t offlec(const int32_t* reference, const int32_t* link, int32_t* sense, float* parameter,
                       int32_t* face, int32_t* position);

// ------------------------------------------------------ reference plane
// Square planar patch (21 words) replacing a flat single patch around a
// curve: status 0 found, 1 not. Result 0.
KOV_API int32_t planre(const double* surface, const double* curve, const double* range, const double* margin,
                       double* patch, int32_t* status);
// flag 0 when every patch lies within the tolerance of the plane frame.
KOV_API int32_t surpln(const double* record, const double* frame, const double* tolerance, int32_t* flag);
KOV_API int32_t carpln(const double* patch, const double* s, const double* tolerance, int32_t* flag);
// Power basis on [0, 1] to orthonormal Legendre on [-1, 1] and back (at
// most 16 coefficients).
KOV_API int32_t trileg(double* input, const int32_t* in_stride, double* output, const int32_t* out_stride,
                       const int32_t* count);
KOV_API int32_t legtri(double* output, const int32_t* out_stride, double* input, const int32_t* in_stride,
                       const int32_t* count);

// ------------------------------------------- intersection result table
// New table of kind (k, s): small kinds 0-2 of capacity + 2 four-byte
// elements, point kinds 3-7 of `capacity` (at least 2) eight-byte elements.
// Statuses 4812, 4818 and those of the table services.
KOV_API int32_t ysccer(const int32_t* kind, const int32_t* capacity, int32_t* table, int32_t* status);
// Appends one record of n points (value counts, reference, point kinds,
// values one point after another); the table grows by at least 20
// elements when the record does not fit. Status 4812.
KOV_API int32_t yscisr(int32_t* table, const int32_t* n, const int32_t* value_counts, const int32_t* reference,
                       const int32_t* kinds, const double* values, int32_t* status);
// `dynar` element position of the first record. Statuses 4812, 4813.
KOV_API int32_t yscrar(const int32_t* table, int32_t* position, int32_t* status);
// Value counts, kinds, references (2 for kinds 3, 4; 1 for 5; 3 for 6) and
// values of the n selected points (numbered from 1). Status 4812.
KOV_API int32_t yscrip(const int32_t* table, const int32_t* n, const int32_t* selection, int32_t* value_counts,
                       int32_t* kinds, int32_t* references, double* values, int32_t* status);
// Removes the n selected points; the capacity is lowered. Status 4812.
KOV_API int32_t yscdep(int32_t* table, const int32_t* n, const int32_t* selection, int32_t* status);

// ------------------------------------------------ address of an arc
// 1-based `data` position of arc index(1) of a curve, or patch (index(1),
// index(2)) of a surface: reference (identifier, 0) or (0, position of a
// temporary record). dimension must be 2. Statuses 4501, 4505, 4510 and
// those of the classification and the preparation.
KOV_API int32_t ypuads(const int32_t* reference, const int32_t* index, const int32_t* dimension, int32_t* address,
                       int32_t* status);

// ------------------------------------------- curve-plane intersection
// Geometry references are (identifier, 0); options are 11 words (1 junction
// points, 8 crossings, 9 the event finder's other events, 10 curve ends, 11
// arcs in the plane), commands 7 words (2 plane coordinates, 7 the first
// point only), tolerances 5 reals (event finder, ends, junctions, arc in
// the plane, one point). Points come back in a result table of kind (5, 0):
// one record per arc (reference: the arc), one value per point (its
// parameter), point kinds 1 crossing, 2 junction, 3 curve end, 4 end of an
// arc in the plane; the plane coordinates in a table of kind (3, 0).
// Status 4812 for a curve or plane of another type.
KOV_API int32_t ysxxmp(const int32_t* curve, const int32_t* plane, const int32_t* options, const double* tolerances,
                       const int32_t* commands, int32_t* npts, int32_t* table, int32_t* ptable, int32_t* status);
// The same on working copies, with the option and command records.
KOV_API int32_t wsxxmp(const int32_t* x1, const int32_t* x2, const int32_t* options, const double* tolerances,
                       const int32_t* commands, int32_t* npts, int32_t* table, int32_t* ptable, int32_t* status);
// Box tests of the whole curve against the plane of x2 (plane := its
// equation c, q) and of one arc; hit 1 when the plane meets the box.
KOV_API int32_t wsixwp(const int32_t* x1, const int32_t* x2, double* plane, int32_t* hit, int32_t* status);
KOV_API int32_t wsixup(const int32_t* x1, const int32_t* arc, const double* plane, int32_t* hit, int32_t* status);
// The arc loop: points appended to the table, deviations to their list.
KOV_API int32_t wsxxmpm(const int32_t* x1, const double* plane, const int32_t* options, const double* tolerances,
                        const int32_t* commands, int32_t* npts, double* deviations, int32_t* table,
                        int32_t* status);
// Function record (NC, 0, coefficients of c + q . C(u), scale, offset: NC + 3
// words) of a polynomial arc; polynomial := 0 and no record for another
// curve or an arc of more than 21 coefficients.
KOV_API int32_t wsfoap(const int32_t* x1, const int32_t* arc, const double* plane, int32_t* polynomial, double* f,
                       int32_t* status);
// flat := 1 when |f| stays within the tolerance at nsub + 1 samples of the
// interval (tmax the largest), else 0 at the first sample above it. 4712
// empty interval or nsub < 1, 4718 a derivative set other than 1.
KOV_API int32_t ynzdf1(const void* f, KovNumFunction function, const int32_t* nsub, const double* tolerance,
                       const double* interval, const int32_t* derivatives, int32_t* flat, double* tmax,
                       int32_t* status);
// Events of one arc (crossings, the curve's ends on the plane, an arc in
// the plane) appended at count, at most 50 in all (options and commands
// as the driver completes them, 121 and 11 words); ends: the arc is the
// curve's first, its last (logical bytes).
KOV_API int32_t wsxxap(const int32_t* x1, const int32_t* arc, const double* plane, const int32_t* options,
                       const double* tolerances, const int32_t* commands, const int8_t* ends, int32_t* count,
                       double* t, double* dev, int32_t* kind, int32_t* status);
// A junction point of arcs pair(1), pair(2) appended at count (kind 2);
// join := the arc it belongs to, 0 when none.
KOV_API int32_t wsxdap(const int32_t* x1, const int32_t* pair, const double* plane, const double* tolerance,
                       int32_t* count, double* t, int32_t* kind, double* dev, int32_t* join, int32_t* status);
// Merging of the points closer than the tolerance (mode 1), the one of the
// larger deviation removed; same := 1 when two points are one.
KOV_API int32_t ysmeom(const int32_t* x1, const int32_t* mode, const double* tolerance, double* deviations,
                       int32_t* npts, int32_t* table, int32_t* status);
KOV_API int32_t wsiioe(const int32_t* x1, const int32_t* arcs, const double* t1, const double* t2,
                       const int32_t* mode, const double* tolerance, int32_t* same, int32_t* status);
// Plane-coordinate table of the points (kind (3, 0)); point i of a table
// evaluated by the bits (6 stored values, 0 the point); 4818 no bit.
KOV_API int32_t ysrrmb(const int32_t* x1, const int32_t* table, const int32_t* npts, const int32_t* ndim,
                       const double* origin, const double* basis, int32_t* ptable, int32_t* status);
KOV_API int32_t ysreva(const int32_t* x1, const int32_t* table, const int32_t* i, const int32_t* bits, int32_t* arc,
                       double* out, int32_t* kind, int32_t* status);

// ------------------------------------------------- curve-chain helpers
// Eight configuration flags of a chain from its role counts (mode 0 before
// the verification, 1 after). Result 0.
KOV_API int32_t typer(const int32_t* mode, const int32_t* role2, const int32_t* role5, const int32_t* role8,
                      const int32_t* role11, const int32_t* word9, const int8_t* flag, int8_t* flags);
// Check of a surface record: a non-zero code (1 reported as 57) goes to the
// error register, severity 3 for 142 and 2 otherwise; 1 when severity 3.
KOV_API int32_t verdor(double* surface, int32_t* code);
// Types 25, 47 fold to 5 and 46, 12 to 3, the subtype := minus the type
// given. Result 0.
KOV_API int32_t s2switp(int32_t* type, int32_t* subtype);
// Set-up of a curve-chain request (state record: words 3-6 the counts of
// roles 1, 2, 5, 3, words 7 and 8 of the role-8 and role-11 laws, word 9
// the junction flag of the first curve): the support codes and junction
// codes of the chain's curves (a table of 2N 4-byte words in register
// slot 5) and their directions (3N reals, slot 6), each curve recorded in
// the guide saved pile; the spine at list position 0 and the curves of
// roles 2, 5, 3 behind it (points as one-arc curves in slots 3 and 4), the
// laws of roles 8 and 11 (carried by the spine, else 4161) and the
// references of the role-8 laws. Tables out: the 4-byte index of the
// support table, the index of the direction table, the 4-byte index of
// the support table's second column. Statuses 199, 196, 36, 1994, 4161.
// Interpolation across NCRV compatible guide records (LEN words apart):
// for each arc and power, a curve through the guides' coefficient vectors
// (an extra point after guide i when FLAGS(i) is not 0, z weighted by
// FLAGS(i)/10), with the tangent VEC (kind 1) or the law's coefficient
// vector (kinds other than 0, 1, 2) at the constrained guides; MODE 1
// works in the Bernstein basis. Out: the table of the records (INDEX,
// HANDLE: the caller's), SIZE = 22 M - 21 words each. STATUS 36 when a
// table is refused (nothing kept). Result 0.
KOV_API int32_t splsur(const double* guides, const int32_t* len, const int32_t* ncrv, const int32_t* mode,
                       const int32_t* flags, const double* vec, const int32_t* kind, const double* laws,
                       const int32_t* nlaw, int32_t* index, int32_t* handle, int32_t* size, int32_t* status);
// The tangency data of NCRV guides (frames FRAMES: origin and axes X, Y,
// Z, 12 reals a guide) for the interpolation across them: for every guide
// of KIND other than 0 the turn that carries the spine's tangent there
// (MODE 2: SPINE's arc i at 0, arc NCRV - 1 at 1 for the last guide; else
// at the foot of the frame's origin on SPINE within the window ELT) onto
// the frame's third axis, by a turn about X and one about Y; applied to
// VEC(i) into VEC_OUT(i) (kind 1) or to every coefficient vector of the
// next law record of LAWS (LEN words apart) into the same place of
// LAWS_OUT (other kinds). Result 0.
KOV_API int32_t splsu1(const double* spine, const double* elt, const int32_t* mode, const int32_t* ncrv,
                       const int32_t* kind, const double* frames, const double* vec, const double* laws,
                       const int32_t* len, double* vec_out, double* laws_out);
// The points of a curve record over its window RANGE (arc numbers above
// the arc count N meaning arc - N), run forwards or backwards: per arc its
// sample count times the length of the piece, at least 2, evenly spread,
// into P (three rows of leading dimension LDP, at most LDP points); COUNT
// the points written. Result 0.
KOV_API int32_t discrb(const double* crv, const double* range, double* p, const int32_t* ldp, int32_t* count,
                       const int8_t* forward);
// The deviation of a surface record SURF from the NCRV curves (word
// addresses CRVS in `data`, windows RANGES normalised in place, directions
// DIRS): the NB boundary curves against the surface's isoparametric
// boundaries (matched by their ends), the NG guides after them against the
// isoparametric curves at GIDX (or by projection with PROJ, and then the
// curve NB + KEX + 1 too when FLAG); four reals a curve into RESULT (the
// point of largest deviation, the deviation). STATUS 36, 186 (a window
// naming no arc, a boundary that cannot be built) or the measures' own;
// traced "SU2ERR;". Result 0, every table given back.
KOV_API int32_t su2err(const int32_t* crvs, double* ranges, const double* surf, const int32_t* ncrv,
                       const int32_t* nb, const int32_t* kex, const int32_t* ng, const int32_t* gidx,
                       const int32_t* flag, const int8_t* proj, const int8_t* dirs, double* result,
                       int32_t* status);
// The tangent law of a guide curve record tangent to a reference: a curve
// record of the guide's arcs (NCL coefficients a coordinate) of directions
// in the reference's tangent plane, oriented with DIR and turned to meet
// the prescribed tangents PRES at the ends (ENDS) and at the NBRK breaks
// (first arcs BRK). skitgt: the guide-saved-pile entry REF; surtgt: a
// patchwork surface record. Status 36 or 182 (traced "SKITGT;"); result
// 1 on failure, else 0. Every work table is given back.
KOV_API int32_t skitgt(const int32_t* ref, const double* guide, const double* dir, const int32_t* ncl,
                       const int8_t* ends, const int32_t* nbrk, const int32_t* brk, const double* pres, double* out,
                       int32_t* status);
KOV_API int32_t surtgt(const double* surf, const double* guide, const double* dir, const int32_t* ncl,
                       const int8_t* ends, const int32_t* nbrk, const int32_t* brk, const double* pres, double* out,
                       int32_t* status);
// The tangent law of a guide curve record over a patchwork record SURF
// (PILE 0: the samples' foot points walked from patch to patch, NOSTEP
// forbidding the walk, TOL the distance allowed), over the guide-saved-pile
// entry PILE, or along the fixed normal FIXN (FIXED): one rule for the
// whole guide (the surface's first or second direction when the guide
// keeps to an isoparametric line, else DIR in the tangent plane), the
// directions turned between the prescribed tangents PRES at the ends
// (ENDS) and at the NBRK breaks (first arcs BRK), each arc fitted with NCL
// coefficients a coordinate into OUT. Tolerance words 2 and 4 serve the
// search and are given back on every path. STATUS 36, 182 (no foot point,
// a pile failure, a bad break list) or the fit's own; result 0, every
// table given back.
KOV_API int32_t suijbt(const double* guide, const double* dir, const int32_t* ncl, const double* surf,
                       const int32_t* pile, const int8_t* nostep, const double* tol, const int8_t* fixed,
                       const double* fixn, const int8_t* ends, const int32_t* nbrk, const int32_t* brk,
                       const double* pres, double* out, int32_t* status);
// The tangent law of a guide as the cubic Hermite blend, segment by segment
// (NJ junctions, first arcs BRK), of the junction vectors PRES with the
// derivatives DVEC where DFLAG is set; with NLAW scaled by SCALE times the
// scalar law of the values EVAL, MIDV and slopes SLOPE; with NORMAL kept in
// the tangent plane of the patchwork record SURF (foot points within TOL)
// and MAXANG, MAXPT the worst angle (degrees) between the law's surface
// and SURF and the guide point where it occurs. Arcs of NCL coefficients a
// coordinate into OUT. STATUS 36, 182, the foot-point search's or the fit's
// own; result 0.
KOV_API int32_t suijb1(const int8_t* normal, const void* spare, const double* guide, const double* surf,
                       const int32_t* nj, const int32_t* brk, const double* pres, const int8_t* nlaw,
                       const double* eval, const double* midv, const int8_t* dflag, const double* dvec,
                       const double* spare2, const double* slope, const double* scale, const int32_t* ncl,
                       const double* tol, double* out, double* maxang, double* maxpt, int32_t* status);
// The computation of a curve-chain request (temporary flag, profile pile,
// reference pile, piece kind, class, surface tolerance in/out, result
// stack, status): the chain read, each curve verified, the guide-curve
// driver run and its surface defined and pushed. The verification's codes
// 169-181 come back as 4102-4114, 245 as 4119, the meetings' 248/249 as
// 4120/4121, the tangent prescription's as 4116-4118, 4122, 4123. Result
// 0, or 1 with an error.
KOV_API int32_t s2cvcl(const int32_t* temporary, const int32_t* profile, const int32_t* reference,
                       const int32_t* kind, const int32_t* cls, double* tolerance, const int32_t* result,
                       int32_t* status);
KOV_API int32_t s2vini(int32_t* state, const int32_t* reference, const int32_t* profile, int32_t* count,
                       int8_t* sides, int32_t* crvrecs, int32_t* ranges, int32_t* elements, int32_t* laws,
                       int32_t* tables, int32_t* status);

// ------------------------------------------------------ linear equations
// n equations in k unknowns (A n x k by columns, n >= k): b's first k
// places := the solution, order := the column order of the pivots; code 0
// solved, 1 singular, 2 the surplus equations not satisfied, 3 bad sizes.
// Result 0.
KOV_API int32_t sygat(const double* a, double* b, int32_t* order, const int32_t* n, const int32_t* k,
                      int32_t* code);

// ------------------------------------------------------ surface assembly
// Frame and section-placement procedure: (two context arguments, section
// record, first station, station count, section curve count, point
// counts, status).
typedef int32_t (*kov_frame_proc)(void* a, void* b, double* section, int32_t* first, int32_t* count,
                                  int32_t* curves, int32_t* points, int32_t* status);
// Surface record from placed sections: the procedure fills the station
// table (`utili5` word 422) of each piece of stations (groups of the list
// at word 423, or memory blocks), each control point's path is fitted and
// its patches stored in the power basis in `base` (record handle, record
// from element index + 1, length into the nineteenth argument). The
// section record's tolerance comes back at least 10 x tolerance word 2;
// the divisor of the fit size at least 1. Status 14 no stations, 36 no
// memory, or the procedure's and the fit's own; the tables of `utili5`
// words 429-435 are freed on every path, the record on failure. Result 0.
KOV_API int32_t wlcofa(kov_frame_proc proc, int8_t* flag, int32_t* word3, double* section, int32_t* stations,
                       double* span, int32_t* frames, int32_t* zero, int32_t* continuity, int32_t* points,
                       int32_t* k, int8_t* bytes, double* tolerance, int8_t* bytes2, unsigned char* base,
                       int32_t* handle, int32_t* index, int32_t* out1, int32_t* out2, int32_t* status);
