// KovLxGeometry: definition, reading and evaluation of the geometric model
// elements (host stand-in).
//
// Every argument by address. Elements are element numbers of the model
// database; addresses are indices in `data` relative to decale(9) (word u
// of a record is data(decale(9) + address + u - 1)), never pointers. On bad
// input a routine gives its failure answer and writes nothing; a status
// argument is cleared on entry. Logical answers are -1 (true) or 0 (false).
//
// A line, a conic or a polynomial curve is a wire element (type 2 for a
// line, 3 otherwise) heading a chain of code 122 whose first member is its
// geometry (246 line, 248 conic, 247 curve); the readers and evaluators
// accept the wire or the geometry. Layouts: georecords.h.
//
// Definition statuses: 186 a record without the layout, 27 the support
// plane of a conic is no plane, 200 the workspace refuses changes, 36 no
// room in the model database.
#pragma once

#include <cstdint>

#include "kov/legacy.h"

#define KOV_GEO_API KOV_EXTERN_C KOV_EXPORT

// ---------------------------------------------------------- definition
// Point (type 1, record 2 = x, y, z): element := the new point. The
// leading words (workspace word, dftpt's three words) are not read.
KOV_GEO_API int32_t defpt(const int32_t* ws, const double* xyz, int32_t* element, int32_t* status);
KOV_GEO_API int32_t dftpt(const int32_t* a, const int32_t* b, const int32_t* c, const double* xyz, int32_t* element,
                          int32_t* status);
// Line from its frame (unit direction, point) and its limits (start, end,
// spare): element := the new wire (type 2) whose geometry (246) holds the
// frame as record 2 and the limits as record 3. The direction must not be
// null. defln2 is defln.
KOV_GEO_API int32_t defln(const int32_t* ws, const double* frame, const double* limits, const int32_t* word,
                          int32_t* element, int32_t* status);
KOV_GEO_API int32_t defln2(const int32_t* ws, const double* frame, const double* limits, const int32_t* word,
                           int32_t* element, int32_t* status);
KOV_GEO_API int32_t dftln(const int32_t* a, const int32_t* b, const int32_t* c, const double* frame,
                          const double* limits, int32_t* element, int32_t* status);
// Plane (type 4, the given subtype, record 2 = the nine reals of the frame):
// element := the new plane. The directions must span a plane. dftpl's
// point (three reals) is not read.
KOV_GEO_API int32_t defpl(const int32_t* ws, const int32_t* subtype, const double* frame, int32_t* element,
                          int32_t* status);
KOV_GEO_API int32_t dftpl(const int32_t* a, const int32_t* b, const int32_t* subtype, const double* frame,
                          const double* point, int32_t* element, int32_t* status);
// Conic or circle from its seven-real record in the plane of a plane
// element: element := the new wire (type 3) whose geometry (248) holds the
// record as record 2 and the plane as its first son. e >= 0 and a > 0.
KOV_GEO_API int32_t defcan(const int32_t* ws, const double* record, const int32_t* plane, const int32_t* word,
                           int32_t* element, int32_t* status);
KOV_GEO_API int32_t dftcan(const int32_t* a, const int32_t* b, const int32_t* c, const int32_t* plane,
                           const double* record, int32_t* element, int32_t* status);
// Piecewise polynomial curve from its record of `length` words and its arc
// range record: element := the new wire (type 3) whose geometry (247) holds
// them as records 2 and 3. The arcs must fill the record as their lengths
// say and the range must lie on them.
KOV_GEO_API int32_t defcrv(const int32_t* ws, const int32_t* length, const double* record, const double* range,
                           const int32_t* word, int32_t* element, int32_t* status);
KOV_GEO_API int32_t dftcrv(const int32_t* a, const int32_t* b, const int32_t* c, const int32_t* length,
                           const double* record, const double* range, int32_t* element, int32_t* status);
// Patchwork surface (type 5, subtype `code`, record 2 = the `length` words
// of the patchwork record): element := the new surface. Every patch must
// have L = 3 NU NV + 5 with NU, NV in 1..21 and lie within the length.
KOV_GEO_API int32_t defsur(const int32_t* code, const int32_t* length, const double* record, int32_t* element,
                           int32_t* status);
KOV_GEO_API int32_t dftsur(const int32_t* a, const int32_t* b, const int32_t* code, const int32_t* length,
                           const double* record, int32_t* element, int32_t* status);

// -------------------------------------------------------------- reading
// Answer 1 when the element is of the kind read (outputs written), 0
// otherwise (nothing written).
// Point: word := the record length (3), address := its coordinates.
KOV_GEO_API int32_t adrpnt(const int32_t* point, int32_t* word, int32_t* address);
// Plane: word := the record length (9), address := its frame record.
KOV_GEO_API int32_t adrpln(const int32_t* plane, int32_t* word, int32_t* address);
// Line (wire or geometry): geometry := its line geometry element, frame and
// limits := the addresses of its records 2 and 3, length := the length of
// record 2 (6).
KOV_GEO_API int32_t adrlne(const int32_t* line, int32_t* geometry, int32_t* frame, int32_t* limits,
                           int32_t* length);
// Conic (wire or geometry): kind := 1 circle, 2 ellipse, 3 parabola, 4
// hyperbola, negated when its end bound lies below its start bound;
// frame := the address of its plane's frame record; record, length := its
// seven-real record.
KOV_GEO_API int32_t adrcan(const int32_t* conic, int32_t* kind, int32_t* frame, int32_t* record,
                           int32_t* length);
// Polynomial curve (wire or geometry): length := the length of its record,
// record, range := the addresses of its records 2 and 3; third, fourth := 0.
KOV_GEO_API int32_t adrcrb(const int32_t* curve, int32_t* length, int32_t* record, int32_t* range, int32_t* third,
                           int32_t* fourth);
// Patchwork surface: word := the record length, address := its record, nu,
// nv := its patch counts along the first and the second parameter.
KOV_GEO_API int32_t adrsur(const int32_t* surface, int32_t* word, int32_t* address, int32_t* nu, int32_t* nv);

// ----------------------------------------------------------- evaluation
// Evaluates `count` points of an element at one location: for a curve (a
// wire, 246, 247, 248, or 249 a curve on its support) the arc number
// location(1) and `count` parameters; for a surface (5) or a plane (4) the
// patch location(1), location(2) and `count` (u, v) pairs (a plane reads
// no patch). Kind 1: three reals a point, in model space; kind 33 (curves
// on a support only): the (u, v) on the arc's patch of the support, two
// reals a point. The object may be an element number or its persistent
// identifier. Statuses: 27 no such element or not one of these kinds, 186 a
// location, count, parameter or stored record out of range, 3999 a kind
// other than 1 or 33 (traced: no derivatives are evaluated here). Result 1
// on failure, nothing written. The results must not overlap the
// parameters.
KOV_GEO_API int32_t ypreva(const int32_t* object, const int32_t* location, const int32_t* count,
                           const double* parameters, const int32_t* kind, double* result, int32_t* status);
// Point O + u U + v V of a plane frame; the fourth and fifth arguments are
// not read. Result 0, or 1 (nothing written) for a non-finite input.
KOV_GEO_API int32_t pnpln(const double* frame, const double* u, const double* v, const int32_t* a, const double* w,
                          double* x, double* y, double* z);
// ends := the start point then the end point of a curve (a wire, 246, 247,
// 248 or 249) over its limits or range. Statuses 27 (not a curve), 186 (a
// stored record out of range); result 1 on failure, nothing written.
KOV_GEO_API int32_t tmnext(const int32_t* curve, double* ends, int32_t* status);

// -------------------------------------------------------- intersections
// line := the line (unit direction, point) in which the planes of two
// frames meet; its point is the foot of the first frame's origin. Status
// 129 for parallel planes, 186 for a frame whose directions span no plane.
KOV_GEO_API int32_t xplpln(const double* frame1, const double* frame2, double* line, int32_t* status);
// point := where the line (direction, point) meets the plane of the frame.
// Status 129 when the line is parallel to the plane, 186 for a null
// direction or a frame that spans no plane.
KOV_GEO_API int32_t xlnpln(const double* line, const double* frame, double* point, int32_t* status);

// ---------------------------------------------- transformation classes
// Classes of a transformation matrix (linear part A by columns, then the
// translation): rigid when A is orthonormal with det +1, mirror when it is
// orthonormal with det -1, similarity when its columns are orthogonal with
// one length s other than 1, singular when |det| is below 1e-12, identity
// when A = I and the translation is 0. A matrix with a non-finite real is
// refused: answer 1, nothing written.
// scale := the real cube root of det A; f1 rigid (the record may follow
// exactly), f2 mirror, f3 similarity, f4 identity.
KOV_GEO_API int32_t tsttrf(const double* matrix, double* scale, int32_t* f1, int32_t* f2, int32_t* f3, int32_t* f4);
// a1 rigid, a2 singular (refused), a3 det < 0, a4 similarity.
KOV_GEO_API int32_t typtr(const double* matrix, int32_t* a1, int32_t* a2, int32_t* a3, int32_t* a4);
// As typtr, with a5 identity.
KOV_GEO_API int32_t typtr1(const double* matrix, int32_t* a1, int32_t* a2, int32_t* a3, int32_t* a4, int32_t* a5);

// ---------------------------------------------- iso-line counts and sampling
// nu, nv := the surface's patch counts in u and v. 27 when it is none.
KOV_GEO_API int32_t ysrsel(const int32_t* surface, int32_t* nu, int32_t* nv, int32_t* status);
// counts := base iso-line counts of patch (i, j): 2 (NC - 1) per direction,
// at least 2. 27 no surface, 186 no such patch. The mode is not read.
KOV_GEO_API int32_t yprndi(const int32_t* surface, const int32_t* i, const int32_t* j, const int32_t* mode,
                           int32_t* counts, int32_t* status);
// Local parameter limits of patch (i, j): (0, 0) and (1, 1).
KOV_GEO_API int32_t yprlim(const int32_t* surface, const int32_t* i, const int32_t* j, double* lower, double* upper,
                           int32_t* status);
// Samples patch (i, j) on a counts(1) x counts(2) grid from lower to upper,
// u fastest, three reals a point; option 3 adds unit normals. 4814 when a
// normal vanishes (the points are written).
KOV_GEO_API int32_t yssnca(const int32_t* surface, const int32_t* i, const int32_t* j, const int32_t* counts,
                           const double* lower, const double* upper, const int32_t* option, double* points,
                           double* normals, int32_t* status);
// Result: points to place along the parameter line (header word, patch
// word (i, j), u = a + b t, v = c + d t) of the surface record between t0
// and t1: enough for the step and for the sag by the largest second
// difference of 17 samples; 2 at least, 1000 at most.
KOV_GEO_API int32_t mages1(const double* line, const double* surface, const double* t0, const double* t1,
                           const double* sag, const double* step);
// Counts of an exact surface kind: not served here (3999, traced).
KOV_GEO_API int32_t wszdij(const int32_t* element, const int32_t* indices, const double* sag, const double* step,
                           int32_t* counts, int32_t* status);
