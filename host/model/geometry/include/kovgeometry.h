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

#include <cstddef>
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
// Orthogonal projection of a point entity onto a plane entity: result :=
// the entity of a new point at the foot, (u, v) its coordinates on the
// plane's two directions. 27 a point or plane not read; 3999 another
// target (the projection onto a surface is not served).
KOV_GEO_API int32_t gsopop(const int32_t* context, const int32_t* point, const int32_t* target, int32_t* result,
                           double* u, double* v, int32_t* status);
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
// count := the points where two curves (wires or their geometry) meet
// within the length tolerance toler(decale(5)+1) (1e-7 when unset), the
// first `capacity` of them written to points (three reals each). A line
// is taken over its limits exactly, a conic or a piecewise curve as 256
// chords an arc (a curve merely touching another may be missed). Status 27
// when either is not a curve that can be read.
KOV_GEO_API int32_t xelel1(const int32_t* first, const int32_t* second, const int32_t* capacity, int32_t* count,
                           double* points, int32_t* status);
// matrix := the projection along `direction` onto the plane `target` (a,
// b, c, d of a x + b y + c z + d = 0), linear part by columns then the
// translation; `plane` (the plane whose points are projected) is checked
// only as a plane. Status 186 for null or non-finite data, 129 for a
// direction parallel to the target plane.
KOV_GEO_API int32_t matppe(const double* plane, const double* direction, const double* target, double* matrix,
                           int32_t* status);
// The record of a face (type 6): address and length (units) of its record
// 2, count := its edges, kind := 4 on a plane, 5 on a surface (0 when it
// names no support). The second argument is not read. Answers 1 when the
// face was found, 0 (all 0) otherwise.
KOV_GEO_API int32_t adrfac(const int32_t* face, const int32_t* word, int32_t* address, int32_t* count,
                           int32_t* length, int32_t* kind);
// The parameters t (point = line point + t x direction; line: direction
// then point) where the line meets the surface's exact form (record 51):
// a cylinder (code 7, its full side along the axis) or a sphere (code 5);
// at most capacity of them, the nearest to the line point first; count 0
// when the line misses it. 3999 with a trace for another form, 186 for a
// null direction or axis.
KOV_GEO_API int32_t xlnsur(const int32_t* surface, const double* line, const int32_t* capacity, double* parameters,
                           int32_t* count, int32_t* status);
// w := the parameter where the line (direction, point) meets the plane of
// the frame (nine reals by columns). 186 (result 1, w unwritten) when the
// line runs parallel to the plane or either is degenerate.
KOV_GEO_API int32_t xlnpl1(const double* line, const double* frame, double* w, int32_t* status);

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

// ------------------------------------ services of the sweep-surface generator
// Curve records of a curve element (a wire or its 247 geometry): element
// record = curve record = record 2, range = record 3. Answer 1 when found.
KOV_GEO_API int32_t recdst(const int32_t* element, int32_t* elrec, int32_t* crvrec, int32_t* range);
// Window parameter t (0..1) of an arc range record to an arc and a local
// parameter in [0, 1]; a range may run either way round. Result 0.
KOV_GEO_API int32_t propan(const double* range, const double* t, int32_t* arc, double* local);
// reversed := true when the arc range record runs against the curve's
// parameter (its start, arc plus parameter, after its end), else false.
// Result 0.
KOV_GEO_API int32_t lapoas(const double* range, int8_t* reversed);
// Point of arc `arc` of a curve record at local t. Result 0.
KOV_GEO_API int32_t coutap(const double* crvrec, const int32_t* arc, const double* t, double* point);
// Point and unit tangent of arc `arc` of a curve record at local t (the
// tangent 0 where the arc has no derivative). 1 and nothing written for an
// arc outside 1..arcs.
KOV_GEO_API int32_t aretan(const double* crvrec, const int32_t* arc, const double* t, double* point,
                           double* tangent);
// Lengths in words of a curve record and of a patchwork record. Result 0.
KOV_GEO_API int32_t loncrb(const double* crvrec, int32_t* length);
KOV_GEO_API int32_t lonsrf(const double* srfrec, int32_t* length);
// Attaches description 45 to the element: the three words of the range,
// then per junction of the window (the last one closing it) a gap and a
// tangent angle (radians) as two 4-byte reals. Status 186 for an empty window.
KOV_GEO_API int32_t crvdes(const int32_t* element, const int32_t* crvrec, const int32_t* range, int32_t* status);
// Tangent angle (radians) at local t of an arc against the start of the
// next arc (the first after the last). Status 186 for an arc out of range.
KOV_GEO_API int32_t dcocrb(const double* crvrec, const int32_t* arc, const double* t, double* angle,
                           int32_t* status);
// Box of a curve record from its arc boxes: (min, max) of x, y, z as
// 4-byte reals. Result 0.
KOV_GEO_API int32_t volcou(const double* crvrec, float* box);
// Values of every component (at most 32) of a law at (arc, t) and the
// parameter step 1 / (sample count - 1) of that arc. Status 186.
KOV_GEO_API int32_t valom(const double* law, const int32_t* arc, const double* t, const int32_t* mode,
                          double* values, double* step, int32_t* status);
// Copies of `length` words of a curve record (resat1, resmat) or of a curve
// on a surface (resaa1). Status 186 for a length below 1.
KOV_GEO_API int32_t resmat(const double* record, const int32_t* length, double* out, int32_t* status);
KOV_GEO_API int32_t resat1(const double* record, const int32_t* length, double* out, int32_t* status);
KOV_GEO_API int32_t resaa1(const double* record, const int32_t* length, double* out, int32_t* status);
// Classifier of a curve window within the coincidence tolerance: kind 1
// straight (nine := unit direction, start point, then 0, length, 0), kind 2
// planar (nine := its plane's frame: origin the start, u along the chord,
// v in the plane), else answer 1 with kind 3 (status 0). lncrv: nothing to
// complete (0).
KOV_GEO_API int32_t typcrv(const double* crvrec, const double* range, int32_t* kind, double* nine, int32_t* status);
KOV_GEO_API int32_t lncrv(const int32_t* element, double* frame, double* values, int32_t* status);
// code := 4355 for a single curve element (line or curve) of an identifier;
// status 4501 otherwise.
KOV_GEO_API int32_t ysrtyp(const int32_t* id, int32_t* code, int32_t* status);
// Limits (first arc + t0, last arc + t1) of a polynomial curve or a curve
// on a surface; status 27.
KOV_GEO_API int32_t ysrlim(const int32_t* element, double* limits, int32_t* status);
// Length along the curve of identifier OBJECT between (ARCS(1), T1) and
// (ARCS(2), T2), either order: |C'| integrated by Gauss-Legendre nodes on
// each arc between them. Status of ypreva, or 186 for a parameter that is
// no number.
KOV_GEO_API int32_t wsisar(const int32_t* object, const int32_t* arcs, const double* t1, const double* t2,
                           double* length, int32_t* status);
// The isolated piece of a single element is itself; status 27 when none.
KOV_GEO_API int32_t reciso(const int32_t* element, int32_t* piece, int32_t* status);
// Data of a face curve: length := the words of its parameter curve record
// (record 2), curve and range := the addresses of records 2 and 3, third
// := 0, support := the address of its support's record 2 and kind := 4 (a
// plane frame) or 5 (a patchwork); support and kind 0 when it names none.
// Answer 1; 0 and nothing written without records 2 and 3.
KOV_GEO_API int32_t adrare(const int32_t* face, int32_t* length, int32_t* curve, int32_t* range, int32_t* third,
                           int32_t* support, int32_t* kind);
// Record address of a patchwork surface: answer 1; 0 with secondary 27.
KOV_GEO_API int32_t adrsu5(const int32_t* surface, int32_t* address, int32_t* secondary);
// Nearest point of a patchwork record to a point (grid, then Newton on
// each patch): projection, its (u, v) on the patch, found := 1. Result 0.
KOV_GEO_API int32_t souper(const double* point, const double* surfrec, double* projection, double* u, double* v,
                           int32_t* found);
// Normal Su x Sv of a surface element (or a temporary one) at patch
// location (i, j) and (u, v). Statuses 27, 186.
KOV_GEO_API int32_t yssncr(const int32_t* surface, const int32_t* location, const double* uv, double* normal,
                           int32_t* status);
// Description of a surface element: secondary 142 for one without extent
// (Su x Sv vanishing on a grid of each patch), 27 when it is no surface;
// a refusal a test set (SolidRoadAnswers::description) for a surface.
KOV_GEO_API int32_t surdes(const int32_t* element, const int32_t* zero, int32_t* secondary);
// Temporary element of a curve record (code 3 or 247, type 247), a patchwork
// record (code 5, type 5) or a curve record in a support's parameters
// (code 249, over all its arcs, on the support whose identifier `options`
// holds first): two words, the element then 0. ypudel erases it.
KOV_GEO_API int32_t ypxbme(const int32_t* code, const int32_t* one, const double* record, const int32_t* options,
                           int32_t* temporary, int32_t* status);
KOV_GEO_API int32_t ypudel(const int32_t* temporary, const int32_t* zero, int32_t* status);
// The first `size` reals of an entity's main record (record 2): an axis
// system's 12-real matrix, a point's coordinates, a list's whole record.
// Status 27 (nothing written) for no element, no record or a record
// shorter than asked. The context is not read.
KOV_GEO_API int32_t girmat(const int32_t* context, const int32_t* entity, const int32_t* size, double* table,
                           int32_t* status);
// A curve element from a record and its range (temporary when the first
// word is not 0), and a transformation element (type 9) of a matrix.
KOV_GEO_API int32_t giwcrv(const int32_t* temporary, const int32_t* length, const double* record,
                           const double* range, int32_t* element, int32_t* status);
KOV_GEO_API int32_t giwtra(const double* matrix, int32_t* element, int32_t* status);
// Answer 1 for a matrix with a non-finite real or a singular linear part.
KOV_GEO_API int32_t trveri(const double* matrix, int32_t* ok);

// The records of a conic (wire or geometry) as a curve record's reader
// wants them: its polynomial form (as cancrt makes it) and that form's whole
// arc range, kept on the conic's geometry element and rewritten at every
// call, with the form's analytic description (45, its junctions) beside
// them; elrec and crvrec := the form, range := its range. The option is not
// read. 27 no curve, cancrt's statuses for a parabola or hyperbola; another
// curve is not served (3999, traced).
KOV_GEO_API int32_t adrcrg(const int32_t* element, const int32_t* option, int32_t* elrec, int32_t* crvrec,
                           int32_t* range, int32_t* status);
// ytddmb and wpcrsr are not performed by this stand-in (trace of the name,
// failure 3999, found := 0) and gicsho does nothing; cbinit and pnt2x6 are
// served (kovgeometry_surface_march.h).
typedef int32_t (*kov_geo_frame_proc)(void* a, void* b, double* section, int32_t* first, int32_t* count,
                                      int32_t* curves, int32_t* points, int32_t* status);
// The foot of a point on a support surface: a patchwork's nearest point
// (location := its patch (row, column), uv := its local parameters, as
// wsddow finds it) or the plane's (location := (1, 1), uv := its
// parameters in the plane frame). 27 for another element, 186 for a record
// or point that cannot be read.
KOV_GEO_API int32_t wsddob(const double* point, const int32_t* surface, int32_t* location, double* uv,
                           int32_t* status);
// The swept surface through the sections placed at the sweep's stations
// (sweep_stations.cpp): the frame callback places every station once
// (segments, circles through reper3, conics: elliptic, fitted or the
// chords of degenerate ones; a constant ratio takes the stored parabolas),
// then each section point's path across the stations of a group is the
// cubic spline through them, one row of bicubic-along-the-sweep patches
// between two stations, one column a section arc. The guide-curve strips
// are placed by their own callback the same way. 14 for a section the
// callback cannot place, 36 no room, 3999 (traced) a section kind not
// served.
KOV_GEO_API int32_t wlcofi(kov_geo_frame_proc proc, int8_t* flags, int32_t* request, double* tolerance,
                           int32_t* stations, double* span, int32_t* frames, int32_t* zero, int32_t* continuity,
                           int32_t* sections, int32_t* k, int8_t* bytes, double* tolerance2, int8_t* bytes2,
                           unsigned char* base, int32_t* handle, int32_t* index, int32_t* out1, int32_t* out2,
                           int32_t* status);
KOV_GEO_API int32_t cbinit(int32_t* arc, double* parameter, const int32_t* surface1, const int32_t* surface2,
                           const int32_t* spine, const int32_t* window, const int32_t* law, const int8_t* sides,
                           const double* t2, const double* start, double* starts);
// The frame callback of circle sections: the circle arcs the sweep stored
// for stations first .. first + count - 1 (centre, half chord, half chord
// x normal, radius, short-arc flag) as `curves` arcs of `points` Bezier
// points each in the output area of utili5 word 422; status 14 for a
// station without an arc (missing tables, a zero chord or radius).
KOV_GEO_API int32_t reper3(void* a, void* b, double* section, int32_t* first, int32_t* count, int32_t* curves,
                           int32_t* points, int32_t* status);
// The records of a curve drawn on a support (type 249, or a wire whose
// geometry chain holds one): records(1), records(2) the addresses of its
// records 2 and 3, records(3) that of the support's main record; answers 1,
// or 2 (records 0) when the element is no such curve or lacks one of them.
KOV_GEO_API int32_t adrcrv(const int32_t* element, int32_t* records, int32_t* status);
KOV_GEO_API int32_t pnt2x6(double* stations, const int32_t* count, const int32_t* capacity, int32_t* request,
                           int32_t* status);
// The section ellipse of a sweep (geo_conic_polynomials.cpp): canal the
// size of its plane record (four arcs of ten coefficients); canell the
// plane record of the ellipse of radii r1, r2 from angle a0 to a1 through
// evenly spaced points of each quarter (186 for radii not positive or an
// angle span not in (0, 2 pi]); cr2d3d the plane record lifted in place
// into space by a 12-real matrix (x = c1 u + c2 v + c4), boxes redone (186
// for a record that is no plane curve).
KOV_GEO_API int32_t canal(int32_t* size, int32_t* status);
KOV_GEO_API int32_t canell(const double* r1, const double* r2, const double* a0, const double* a1, double* out,
                           int32_t* status);
KOV_GEO_API int32_t cr2d3d(double* record, const double* frame, int32_t* status);
// The unit direction most nearly perpendicular to every tangent of a curve
// record (the normal of a plane curve's plane); 186 for a record without
// its layout or a curve without length.
KOV_GEO_API int32_t pipe3(const double* crvrec, const int32_t* k47, const int32_t* k48, double* out,
                          int32_t* status);
// A critical point of the first coordinate's polynomial of the patch in
// the patch block, searched by Newton's steps from (u, v): (u, v) := the
// point and status 0 when the search converges within the unit square;
// otherwise status 1 and (u, v) left (186 for a block without a patch).
KOV_GEO_API int32_t norber(double* u, double* v, int32_t* status);
// count := the number of components (members of chain 122) of a composite
// curve; 27, answer 1, for an element without any.
KOV_GEO_API int32_t adrccv(const int32_t* element, int32_t* count, int32_t* status);
KOV_GEO_API int32_t ytddmb(const int32_t* curve, const int32_t* surface, const double* distance, int32_t* found,
                           int32_t* status);
// A model element made of a temporary one (two words: the element, 0) of
// a patchwork surface (defsur, its subtype kept) or a polynomial curve (a
// wire, defcrv, over its range or all its arcs): element := the new one;
// the temporary stays for its caller to erase. 27 for no such temporary,
// defsur's and defcrv's statuses.
KOV_GEO_API int32_t ypwele(const int32_t* temporary, int32_t* element, int32_t* status);
// The temporary element (two words: element, 0; ypudel erases it) of the
// patches (lowest, highest IU, lowest, highest IV as four 16-bit integers,
// cut to the surface's) of a surface element, numbered from 1 again within
// the block (geo_patch_walk.cpp). Status 27 no surface, 186 an empty block
// or a patch beyond its record; result 1 on failure.
KOV_GEO_API int32_t ypxslm(const int32_t* temporary, const int32_t* ranges, int32_t* part, int32_t* status);
KOV_GEO_API int32_t gicsho(const int32_t* element);
KOV_GEO_API int32_t wpcrsr(const double* crvrec, const double* range, const double* surfrec, int32_t* found,
                           int32_t* status);
// ----------------------------------------------------------- curve limits
// Records of a curve element: r1 := its geometry, r2, r3 := the addresses
// of its records 2 and 3, code := its curve code (246 line), r4, word := 0.
// Answer 1 when readable, 0 (nothing written) otherwise. Lines only.
KOV_GEO_API int32_t adrmnd(const int32_t* element, const int32_t* zero, int32_t* r1, int32_t* r2, int32_t* r3,
                           int32_t* code, int32_t* r4, int32_t* word);
// The two ends of a space curve from its records (r2 frame, r3 limits):
// flags := 1, parameters and coordinates of both ends. Answer 1 (nothing
// written) for another code or a non-finite record. Lines only.
KOV_GEO_API int32_t mnpexd(const int32_t* code, const double* r2, const double* r3, const int32_t* word,
                           const double* r4, int32_t* flag1, int32_t* flag2, double* p1, double* p2, double* xyz1,
                           double* xyz2);
// The same for a plane curve: always 1 (no plane curve is kept here).
KOV_GEO_API int32_t mnpex2(const int32_t* code, const double* r2, const double* r3, const int32_t* word,
                           const double* r4, int32_t* flag1, int32_t* flag2, double* p1, double* p2, double* xyz1,
                           double* xyz2);

// ------------------------------------------------------- moving records
// The record of an element of that type moved by the matrix into out (out
// may be in): 1 point (p -> A p + t), 246 line (direction by A, point by
// the matrix), 4 plane frame by columns (origin by the matrix, directions
// by A), 8 and 203 axis system (three axes by A, origin by the matrix),
// 28 a group's placement (12 reals, composed the same way), 29 a scaled
// instance (scale s kept, the matrix B after it made B' with
// s B' = M (s B); scale 0 refused), 137 a user-parameter element's matrix
// (checked, left as it is: its mover composes it). Answer 1,
// nothing written, for another type, a record shorter than its layout or
// a non-finite matrix or record. The scale and work words are not read.
KOV_GEO_API int32_t traels(const int32_t* type, const double* matrix, const int32_t* length, const double* in,
                           double* out, const double* scale, double* work1, double* work2);
// A point moved by the matrix; 1, nothing written, when either is not finite.
KOV_GEO_API int32_t trcpf2(const double* matrix, const double* point, double* out);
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
// counts := the iso-line counts of patch (indices) of a surface that
// carries its exact form (record 51): as many lines along each direction as
// keep the chords of their arcs within the sag and no longer than the step.
// Another surface or a patch out of range: 3999, traced.
KOV_GEO_API int32_t wszdij(const int32_t* element, const int32_t* indices, const double* sag, const double* step,
                           int32_t* counts, int32_t* status);

// Logical: the two 3-vectors are orthogonal within the angular tolerance
// (word 10 of the current set, 1e-9 when not set); a zero vector is
// orthogonal to any.
KOV_GEO_API int32_t orthln(const double* a, const double* b);
// ---------------------------------------------- record moves not served
// Moves of records whose layouts this library does not keep: each traces
// its name and answers 1 (status 3999 where there is one), nothing written.
// trad13(record, type, count, matrix, out): solid-record geometry;
// trcst / trcpt(scale, matrix, element): item lists (14) and type-11
// elements; strtra(element, matrix, record): type 18; tr3gpr / tr3tub(logical,
// element, matrix, logical, status): types 21 to 24 and 131; tr3src(flag,
// element, matrix, record, out, status): type 31; tranrb(element, 1,
// matrix, status): types 46, 47; tragrn(element, matrix, status): type 38;
// trad51(element, matrix, logical, status): a surface's exact form
// (record 51), built: nothing to do without one, moved under a similarity
// (centres as points, radii scaled, directions by the linear part over the
// ratio; under one that turns space over the range about the axis
// negated), any other matrix or form code not served;
// volsur(record): a surface's box; axsvis(element, record): the display
// of an axis system; tdes10(matrix, record 10): a type-247 record 10.
KOV_GEO_API int32_t trad13(const double* record, const int32_t* type, const int32_t* count, const double* matrix,
                           double* out);
KOV_GEO_API int32_t trcst(const double* scale, const double* matrix, const int32_t* element);
KOV_GEO_API int32_t trcpt(const double* scale, const double* matrix, const int32_t* element);
// Grids (type 25, record 2 as georecords.h lays it out, its cells checked
// by the caller to fit the record): tpgril(matrix, grid, out) moves the
// point of each cell by the matrix (out may be the grid; the other cell
// words are kept); 1 for a matrix not finite, nothing written.
// grivoi(grid, status, 0, 0): the grid's box; no box is kept in grid
// records here, so there is nothing to do: status 0.
KOV_GEO_API int32_t tpgril(const double* matrix, const double* grid, double* out);
KOV_GEO_API int32_t grivoi(double* grid, int32_t* status, const int32_t* a, const int32_t* b);
KOV_GEO_API int32_t strtra(const int32_t* element, const double* matrix, double* record);
KOV_GEO_API int32_t tr3gpr(const int32_t* logical, const int32_t* element, const double* matrix,
                           const int32_t* flag, int32_t* status);
KOV_GEO_API int32_t tr3tub(const int32_t* logical, const int32_t* element, const double* matrix,
                           const int32_t* flag, int32_t* status);
KOV_GEO_API int32_t tr3src(const int32_t* flag, const int32_t* element, const double* matrix, const double* record,
                           double* out, int32_t* status);
KOV_GEO_API int32_t tranrb(const int32_t* element, const int32_t* one, const double* matrix, int32_t* status);
KOV_GEO_API int32_t tragrn(const int32_t* element, const double* matrix, int32_t* status);
KOV_GEO_API int32_t trad51(const int32_t* element, const double* matrix, const int32_t* logical, int32_t* status);
KOV_GEO_API int32_t volsur(double* record);
KOV_GEO_API int32_t axsvis(const int32_t* element, const double* record);
KOV_GEO_API int32_t tdes10(const double* matrix, double* record);
// ------------------------------------------- solid generation road answers
// Exact-mode check of the geometry library: answer := the host's answer
// (1 by default: exact solids are served), status := the host's status.
// The mode word is not read.
KOV_GEO_API int32_t sovep1(const int32_t* mode, int32_t* answer, int32_t* status);
// Durability code of a surface from its record of kind 2: code := the
// host's answer (0 by default, a sound surface). Result 0.
KOV_GEO_API int32_t verdur(const double* record, int32_t* code);
// Diagnosis of a surface from its records of kind 2 and 45: diagnosis :=
// the host's answer (0 by default). Result 0.
KOV_GEO_API int32_t srdiag(const double* record, const double* patches, int32_t* diagnosis);

#ifdef __cplusplus
namespace kov::geo {
// The answers the host gives on the solid generation road, settable by a
// test (reset to these defaults by reset_solid_road_answers()); a
// description refusal other than 0 is answered by surdes in place of its
// own, for a test that makes the description fail.
struct SolidRoadAnswers {
  int32_t exact_answer = 1;  // sovep1
  int32_t exact_status = 0;  // sovep1
  int32_t durability = 0;    // verdur
  int32_t diagnosis = 0;     // srdiag
  int32_t description = 0;   // surdes
};
KOV_EXPORT SolidRoadAnswers& solid_road_answers();
KOV_EXPORT void reset_solid_road_answers();
// How many answers tests queued for the stand-in's scripted routines are
// still waiting (wopsfi, wslim2, catin, garvol): 0 on a road that runs on
// the stand-in's own computations.
KOV_EXPORT std::size_t queued_answers();
}  // namespace kov::geo
#endif
// ---- the patch loaded in the patch block (faicar), for the mass-property
// integrands. Partial of orders ku, kv (0 the point) at (u, v): three reals.
KOV_GEO_API int32_t tonsur(const double* u, const double* v, const int32_t* ku, const int32_t* kv, double* out);
// The iso-parametric curve in v at u, derived ku times in u (coir), or in u
// at v, derived kv times in v (loir): 21 coefficients of 3 components,
// interleaved (coefficient j of component c at 3 (j - 1) + c), zeros beyond
// the patch's count. Result 0.
KOV_GEO_API int32_t coir(const double* u, const int32_t* ku, double* out);
KOV_GEO_API int32_t loir(const double* v, const int32_t* kv, double* out);
// Arc pieces of an edge's parameter curve (record 2 of a curve on a support)
// that its arc range (record 3) covers: first and last arc, the parameters
// at its two ends and its two end points, on the plane frame (kind 4) or on
// the patchwork record of its support. The mode is not read. 1 when the
// range names arcs the curve does not have.
KOV_GEO_API int32_t mnpext(const int32_t* mode, const double* curve, const double* range, const int32_t* kind,
                           const double* surface, int32_t* first, int32_t* last, double* t0, double* t1, double* p0,
                           double* p1);
// A plane frame (9 reals by columns) moved so that its origin is the foot of
// the point, and that foot's (du, dv) in the given frame. 1 (origin kept,
// offsets 0) when the directions span no plane.
KOV_GEO_API int32_t wtrpla(const double* plane, const double* point, double* frame, double* du, double* dv);
// The type code of a patchwork record (third 16-bit word of its header).
KOV_GEO_API int32_t asurde(const double* surface, int32_t* type);
// A patchwork record moved by a matrix (12 reals, the linear part by
// columns, then the translation) into out; the boxes are copied as they
// were. Result 0.
KOV_GEO_API int32_t tpsurf(const double* matrix, const double* surface, double* out);
// The line through two points: unit direction from a to b, then a. Status
// 186 (result 1, nothing written) when the points coincide.
KOV_GEO_API int32_t ptptln(const double* a, const double* b, double* line, int32_t* status);
// The senses of a chain of curves: senses(k) := 1 when curve k runs along
// the chain (its start meets the end the chain reached), -1 when it runs
// against it; the first curve runs along when its end meets the second.
// 1 with status 186 when two do not meet (nothing written; 27 or 186 from
// a curve whose ends cannot be read).
KOV_GEO_API int32_t sensco(const int32_t* curves, const int32_t* n, int32_t* senses, const double* tolerance,
                           int32_t* status);
// A temporary vector: eight reals (direction, origin, two limits) made a
// temporary line over those limits. The leading words are not read.
KOV_GEO_API int32_t dftvec(const int32_t* a, const int32_t* b, const int32_t* c, const double* reals,
                           int32_t* element, int32_t* status);
// copy := a new line wire, the line of the wire (or 246 geometry) moved by
// the matrix (the direction made unit again, the limits scaled with it); a
// conic in a new plane of its plane's frame moved; a polynomial curve as
// trcour moves its record, with its range. Other kinds 3999 with a trace.
// Statuses 27, 186.
KOV_GEO_API int32_t dplccv(const int32_t* element, const double* matrix, int32_t* copy, int32_t* status);
// A plane frame (nine reals by columns) moved by the matrix into out (out
// may be the frame); 1, nothing written, when either is not finite.
KOV_GEO_API int32_t trpl(const double* matrix, const double* frame, double* out);


// ---- boxes for the solid node tree's elements (geo_solidtree_elements.cpp)
// Box corners of a curve given by identifier (a wire stands for its curve
// of chain 122): a line from its end points, a polynomial curve from its arc
// boxes, a conic over its bounds (exact for circles and ellipses, sampled
// for the others). 4501 no element or an empty wire, 4505 another kind.
KOV_GEO_API int32_t ysrxyz(const int32_t* id, double* low, double* high, int32_t* status);
// The box of a box moved by a placement: the lowest and the highest of its
// eight corners moved as points; the context is not read. Error word 0.
KOV_GEO_API int32_t gsbtbx(const int32_t* context, const double* low, const double* high, const double* placement,
                           double* moved_low, double* moved_high, int32_t* error);
// Boxes of scaled instances (8-byte reals), of type-11 elements and of
// type-38 elements (4-byte reals): not served (3999).
KOV_GEO_API int32_t voluge(const int32_t* element, double* box, int32_t* status);
KOV_GEO_API int32_t iwqvol(const int32_t* element, float* box, int32_t* status);
// The side answer (1 to 3, 100 to 105) of the record with that persistent
// identifier, a host computation: the answer a test recorded, else 3999
// with a trace. The work word is not read.
KOV_GEO_API int32_t ytlfch(const int32_t* identifier, int32_t* answer, int32_t* work, int32_t* status);
// Points of face curves (record 2 of a 249 curve: arcs of (u(t), v(t)) with
// their patch) and point counts of arcs and patches, for the mesh structure
// builder. Records are addresses in `data`, read no further than their own
// headers lead and never past the end of `data`.
// Point of arc `arc` at t on the plane record (O + u U + v V): 0, or 1 and
// nothing written for an arc the record lacks or a non-finite value.
KOV_GEO_API int32_t aretap(const double* plane, const double* curve, const int32_t* arc, const double* t,
                           double* point);
// The same on a patchwork record, with the local (u, v) and the patch
// (iu, iv) the arc lies on: 0, or 1 and nothing written.
KOV_GEO_API int32_t areta1(const double* curve, const double* surface, const int32_t* arc, const double* t,
                           double* point, double* u, double* v, int32_t* iu, int32_t* iv);
// Points to place on one arc sub-record of a face curve between t0 and t1
// for the sag and the step (2 to 1000); 0 for an arc or patch that cannot be
// read.
KOV_GEO_API int32_t magees(const double* arc, const double* surface, const double* t0, const double* t1,
                           const double* sag, const double* step);
// Iso lines of patch (i, j) of the surface with that persistent identifier
// (or element number) along each parameter, for the sag and the step; at
// least 2 each. yszdi3 the same over the local rectangle start..end, counts
// into two words. Statuses 27 (no surface), 186 (no such patch).
KOV_GEO_API int32_t yszdi2(const int32_t* surface, const int32_t* ij, const double* sag, const double* step,
                           int32_t* count_u, int32_t* count_v, int32_t* status);
KOV_GEO_API int32_t yszdi3(const int32_t* surface, const int32_t* ij, const double* start, const double* end,
                           const double* value1, const double* value2, int32_t* counts, int32_t* status);
// Unit normal of patch (i, j) of a patchwork record at local (u, v); where
// the tangents fail there, the limit of the normals beside it. Statuses 186
// (no such patch), 4814 (no normal near the point either).
KOV_GEO_API int32_t poupac(const double* surface, const int32_t* i, const int32_t* j, const double* uv,
                           double* normal, int32_t* status);
// Projection of a point on a patchwork record: the nearest point, its
// local (u, v) and its patch (iu, iv), the patch 0 when the squared distance
// exceeds the squared tolerance. The mode and the work areas are not read.
// Status 186 for a record without the layout of a patchwork.
KOV_GEO_API int32_t wpptsr(const double* surface, const double* point, const int32_t* mode,
                           const double* tolerance2, double* u, double* v, int32_t* iu, int32_t* iv,
                           double* projected, double* work1, double* work2, double* work3, int32_t* status);
KOV_GEO_API int32_t litrhug(const int32_t* number, const int32_t* id, int32_t* a, int32_t* b, int32_t* c, float* box,
                            int32_t* status);
// ------------------------------------------- primitive generation
// (geo_generation.cpp) Iso-curve of a patchwork surface (element number):
// direction 0 across the columns at row `patch`, local parameter `value`
// of that row; direction 1 along the rows at column `patch`. table :=
// (n, then n points of three reals) through the patch corners of the
// curve (n = columns + 1 or rows + 1), length := 1 + 3n, info := n. 1 for
// another element or a patch outside the surface. The iso-curve of a
// bilinear patchwork is exact at the patch corners, not between them.
// Given a patchwork record instead (its first word in place of the
// element number; a number below 65536 is never taken for one): the
// iso-curve in the record's own parameters, a curve-on-surface record of
// one straight arc a patch crossed, (u, v) = (value, t) for direction 0,
// (t, value) for 1; length := 1 + 6n, info := n arcs.
KOV_GEO_API int32_t areiso(const int32_t* surface, const int32_t* direction, const double* value,
                           const int32_t* patch, double* table, int32_t* length, int32_t* info);
// Circle from a 64-byte request (the value 5 first, as the integers 5, 0
// or the real 5.0; the radius at byte 32, the angle range at bytes 48 and
// 56) in the plane frame of nine reals interleaved by coordinate (centre,
// direction of angle 0, second direction): circle := its wire (type 3) on
// a new plane element. Status 186 for a request without the leading 5, or
// the status of the plane or conic definition.
KOV_GEO_API int32_t crecr1(const double* request, const double* frame, int32_t* circle, int32_t* status);
// Space polynomial curve record through the points of an iso-curve table
// (n, then n points; iso_length its words): one straight arc (two
// coefficients) from each point to the next, coinciding points skipped;
// length := its words, 1 + 10 (n - 1) at most, which `record` must hold.
// Status 186 for fewer than 2 distinct points or a table shorter than its
// count.
KOV_GEO_API int32_t wlarcr(const double* iso, const int32_t* iso_length, double* record, int32_t* length,
                           int32_t* status);
// Length in words of a curve record (its arcs' lengths from its header).
// Result 0.
KOV_GEO_API int32_t lonare(const double* record, int32_t* length);
// Points along a curve (element number: a wire, a line, conic, polynomial
// curve or curve on a support), from its start to its end: a line its two
// ends, a conic 9 points, a polynomial curve or curve on a support 8
// chords an arc. count := their number; the points (three reals each) are
// written when count <= capacity. Status 27 for a curve that cannot be
// read.
KOV_GEO_API int32_t ytardi(const int32_t* curve, const int32_t* capacity, double* points, int32_t* count,
                           int32_t* status);


// ------------------------------ curve objects of the continuity analysis
// Reversed line records: direction negated, limits (-end, -start); 1 and
// nothing written when not finite.
KOV_GEO_API int32_t ytinvd(const double* frame, const double* limits, double* reversed_frame,
                           double* reversed_limits);
// Reversed polynomial curve record (arcs in the other order, each arc's
// coefficients of p(1 - t), boxes kept) and range (arcs NA + 1 - B ..
// NA + 1 - A, parameters 1 - t1 and 1 - t0), both of the input's lengths.
// 186 for a record or range without the curve layout.
KOV_GEO_API int32_t parvo(const double* record, const int32_t* length, const double* range,
                          double* reversed_record, double* reversed_range, int32_t* status);
// Evaluable object (two words: a temporary element, then 0; erased by
// ypudel) of a line's records (code 246: six-real frame and its limits) or
// a polynomial curve's (247: record of that length and its range). 186 a
// bad record, 3999 conics (traced), 27 another code.
KOV_GEO_API int32_t ypxbmc(const int32_t* code, const double* record, const int32_t* length, const double* range,
                           int32_t* object, int32_t* status);
// Arc range of a line, polynomial curve or conic (object, element number
// or identifier; a wire stands for its curve): a line is arc 1 from its
// start to its end limit, a conic arc 1 from its first parameter bound to
// its second. 27 no such curve, 186 a bad record.
KOV_GEO_API int32_t yprlel(const int32_t* object, int32_t* first, int32_t* last, double* t0, double* t1,
                           int32_t* status);
// Arc count of a line (1) or polynomial curve; statuses as yprlel, and
// 3999 for conics (traced).
KOV_GEO_API int32_t ysrnar(const int32_t* object, int32_t* arcs, int32_t* status);
// Point and first derivative (six reals) at (arc, local t): a line at its
// parameter (the arc is not read), a polynomial curve's arc at t (186 for
// an arc outside the record); statuses as ysrnar.
KOV_GEO_API int32_t ypredv(const int32_t* object, const int32_t* arc, const double* t, double* result,
                           int32_t* status);
// ------------------------------------ curve chaining for the joining of edges
// True (-1) when two angles of a circle of that radius name one point: the
// arc between them, taken the short way round, is within the length
// tolerance.
KOV_GEO_API int32_t langeq(const double* radius, const double* a, const double* b);
// Orders n curves (element numbers) into connected chains by their end
// points within the position tolerance: order := the curves chain after
// chain, senses := one byte a position (1 when the curve runs reversed in
// its chain), chains := their count, starts := the position (from 1) of
// each chain's first curve. The work word and the two option words are not
// read. Statuses of tmnext for a curve without ends.
KOV_GEO_API int32_t triccv(const int32_t* count, const int32_t* curves, int32_t* work, const int32_t* option,
                           const int32_t* mark, int32_t* order, unsigned char* senses, int32_t* chains,
                           int32_t* starts, int32_t* status);
// address := the position in `data` (after decale(9)) of record 2 of the
// element the reference's first word names (by number or identifier; the
// second word is not read): a point's coordinates, a plane's frame, a
// patchwork surface's record. 4501 no element, 4505 another element, 4510
// no record.
KOV_GEO_API int32_t ypuade(const int32_t* reference, int32_t* address, int32_t* status);
// The polynomial form of a curve (a line or polynomial wire, or a composite
// of type 12 of such pieces; geo_composite_curves.cpp): a space curve record
// (111) of every piece's arcs trimmed to its limits, count words at
// `first`, its whole arc range at `second` (addresses from decale(9)), in a
// work table of `handle` in `data` that the caller frees. 27 no curve, 186
// a piece that cannot be read, 3999 (traced) a conic piece; outputs 0.
KOV_GEO_API int32_t ccvpol(const int32_t* curve, int32_t* count, int32_t* first, int32_t* second, int32_t* handle,
                           int32_t* status);
// One new composite curve (a wire of type 12) for each chain of curves
// (count, order, senses, chains, starts as triccv gives them) into `made`:
// its chain 122 holds a copy of each curve's geometry in chain order, turned
// where the sense byte is 1; the curves themselves are not changed. The
// option and work words are not read. 186 a chain outside the count, 27 a
// curve without geometry, 36 no room.
KOV_GEO_API int32_t creccv(const int32_t* count, const int32_t* order, const unsigned char* senses,
                           const int32_t* chains, const int32_t* starts, const int32_t* option, int32_t* work,
                           int32_t* made, int32_t* status);
// A curve turned in place: a line as ytinvd turns it, a polynomial curve as
// parvo does, a conic by its two bounds exchanged (it then runs back round
// its plane's normal, as adrcan's negated kind says) (geo_curve_services.cpp);
// 27 no curve, 186 a record without its layout.
KOV_GEO_API int32_t invccv(const int32_t* curve, int32_t* status);
// The patch parameters (p, q) in [0, 1] and the patch (i, j) of the point
// at local parameter t of arc `arc` of a face curve record (its address as
// adres1 gives it; at an address no element's record holds, a work table,
// the record as its own headers measure it). 1 when the record or the arc
// cannot be read.
KOV_GEO_API int32_t uvare(const int32_t* record, const double* t, const int32_t* arc, double* p, double* q,
                          int32_t* i, int32_t* j);

// ---- temporary records in the data area (working_records.cpp)
// Prepares arc index(1) (a curve record of type 3, 5 or 15) or patch
// (index(1), index(2)) (type 4) of the temporary record at 1-based `data`
// position reference(2): its integers 11-13 or 11, 12, 15. A model element
// (reference(1) not 0) needs nothing. Status 186 for a record or index out
// of range.
KOV_GEO_API int32_t ypuopm(const int32_t* reference, const int32_t* index, int32_t* status);
// Option record (size words) from the 11 option words, command record from
// the 7 command words of a curve-plane intersection. 186 when too small.
// Size 7 decodes the two words of the isocline search's option list (the
// first 0 or 1, the second 1 to 3) into the record's first two; 186 for
// other values.
KOV_GEO_API int32_t wsiopt(const int32_t* options, const int32_t* size, int32_t* record, int32_t* status);
KOV_GEO_API int32_t wsicmd(const int32_t* commands, const int32_t* size, int32_t* record, int32_t* status);
// Nature of a geometry reference (1 a model element, 2 a temporary record)
// and its working copy (the reference itself here).
KOV_GEO_API int32_t ypunat(const int32_t* reference, int32_t* nature, int32_t* status);
KOV_GEO_API int32_t ypxjme(const int32_t* reference, int32_t* copy, int32_t* status);
// equation := (c, q1, q2, q3) of a plane element, q its unit normal; 27.
KOV_GEO_API int32_t ysirpl(const int32_t* plane, double* equation, int32_t* status);
// box := lows then highs of the stored box of arc `arc` of a curve; 27, 186.
KOV_GEO_API int32_t yprxyz(const int32_t* curve, const int32_t* arc, double* box, int32_t* status);
// ------------------------------------------------ distances to a patch
// The context of wsmifo: the patch record's 1-based index in `data` (the
// word where its coefficients are read, as colt reads them), a zero word,
// the point, a zero real.
namespace kov::geo {
struct PatchDistance {
  int32_t patch;
  int32_t zero;
  double point[3];
  double zero2;
};
}  // namespace kov::geo
// Half the squared distance from the context's point to the patch point
// S(u, v) at m parameter pairs, then its gradient and its Hessian as the
// set bits 1, 2, 4 ask, point after point (a function for ynolft).
KOV_GEO_API int32_t wsmifo(const void* context, const int32_t* m, const double* points, const int32_t* set,
                           double* results, int32_t* status);
// ------------------------------------------ services of the mesh refinement
// (geo_refinement.cpp)
// distance := the distance from a point to a curve (line, conic, piecewise
// or face curve), location := the arc and parameter := the parameter of
// its nearest point (lines and conics: arc 0). 27 no curve, 186 a curve or
// point that cannot be read; a plane gives the distance to it (location
// and parameter 0); a surface is not served (3999, traced).
KOV_GEO_API int32_t wsddow(const double* point, const int32_t* element, double* distance, int32_t* location,
                           double* parameter, int32_t* status);
// support := the surface a face curve lies on and support_location := the
// patch (column, row) of its arc `location`. A curve on no surface is not
// served (3999 with a trace); 27, 186 as wsddow.
KOV_GEO_API int32_t yprsup(const int32_t* element, const int32_t* location, int32_t* support,
                           int32_t* support_location, int32_t* status);
// box := the parameter box of patch (indices(1), indices(2)) of a
// patchwork surface (u low, u high, v low, v high: [0, 1] each), or the
// parameter interval of arc indices(1) of a curve; word := 0. 27, 186.
KOV_GEO_API int32_t yprdef(const int32_t* element, const int32_t* indices, double* box, int32_t* word,
                           int32_t* status);
// measure := the signed length along a curve from position `from` to
// position `to` (each an arc number and a parameter, as two reals),
// negative when `to` comes first; work is not read, word := 0. 27, 186.
KOV_GEO_API int32_t ysism2(const int32_t* curve, const double* from, const double* to, double* work,
                           double* measure, int32_t* word, int32_t* status);
// The context of woddor and woddoa: the element (number or identifier), its
// patch (column, row) or arc (first index), the point.
namespace kov::geo {
struct ElementDistance {
  int32_t element;
  int32_t index[2];
  double point[3];
};
}  // namespace kov::geo
// Half the squared distance from the context's point to the patch point
// of a patchwork surface (woddor, two parameters) or to the arc point of
// a line or polynomial curve (woddoa, one parameter) at m points, then
// its gradient and Hessian as the set bits 1, 2, 4 ask (functions for
// ynolft). 186 a patch or arc that cannot be read.
KOV_GEO_API int32_t woddor(const void* context, const int32_t* m, const double* points, const int32_t* set,
                           double* results, int32_t* status);
KOV_GEO_API int32_t woddoa(const void* context, const int32_t* m, const double* points, const int32_t* set,
                           double* results, int32_t* status);
// ------------------------------------------------- tessellation services
// A temporary surface of a grid element (type 25): not served here (3999
// with a trace, surface 0).
KOV_GEO_API int32_t gsssnt(const int32_t* context, const int32_t* element, int32_t* surface, int32_t* status);
// The triangle tables of an element of type 11 into the caller's words
// (point, normal and triangle base, handle, offset, count): not served here
// (3999 with a trace, every word 0 but the point count, -1).
KOV_GEO_API int32_t cptchr(const int32_t* context, const int32_t* element, double* pbase, int32_t* phandle,
                           int32_t* poffset, int32_t* pcount, double* nbase, int32_t* nhandle, int32_t* noffset,
                           int32_t* ncount, int32_t* tbase, int32_t* thandle, int32_t* toffset, int32_t* tcount,
                           int32_t* status);
// Checks of edges and curves for the validation of volumes
// (geo_edge_checks.cpp). wsdass: gap := the greatest distance between the
// two curves (each sampled, measured against the other's polyline); 27 a
// curve that cannot be read. tstla2: code := 0 when the edge's curve
// evaluates on its support over its whole range, else the status its
// reading gives (186, 27); 27 no element. vercou: code := 0 for a sound
// polynomial curve, 88 when two arcs of its range do not meet within the
// length tolerance, 27 when an arc is degenerate (every point at its start),
// 186 for a record or range without its layout; 27 no element.
KOV_GEO_API int32_t wsdass(const int32_t* a, const int32_t* b, double* gap, int32_t* status);
KOV_GEO_API int32_t tstla2(const int32_t* edge, int32_t* code, int32_t* status);
KOV_GEO_API int32_t vercou(const int32_t* curve, int32_t* code, int32_t* status);

// ------------------------------------------ offsets and ruled surfaces
// The default offset option record: ten 8-byte words, all 0. Result 0.
KOV_GEO_API int32_t woistr(double* options);
// The ruled surface services (geo_ruled.cpp). wocpar: the common
// breakpoints of two curve records on the parameter in which each arc is
// an equal share of its curve, merged within the tolerance: count := their
// number, the table (capacity 16-byte elements) := curve 1's (local
// parameter, then the arc number as the first 16-bit integer of a word),
// then curve 2's; 36 when it does not hold them, 186 a curve without arcs.
// nages: the sampling count of one arc (record, arc, range, dimension 3)
// := about twice its coefficient count over the share of the range; 1 for
// another arc or dimension. regals: the patchwork record (out) of the ruled
// surface between two curve records of the same arcs and coefficient
// counts, one row of patches of NU = NC, NV = 2 (v = 0 curve 1, v = 1
// curve 2), boxes from the arcs' Bernstein hulls; 186 otherwise.
// Not served by this library (3999 with a trace, nothing written): the
// re-approximation of a curve (record, work, base, handle, index, status)
// and its completion (record, status).
KOV_GEO_API int32_t wocpar(const double* curve1, const double* curve2, const double* tolerance,
                           const int32_t* capacity, double* table, int32_t* count, int32_t* status);
// The arc lengths of a curve as the refit of a contour asks them
// (tolerance, curve, curve, count out, a 16-byte part, the real part out,
// status): count := the arcs of curve 1, lengths(k) := the length of arc
// k over [0, 1], the 16-byte part := (local 0, arc k) for each arc, then
// (local 1, the last arc); 186 for a curve without arcs or two curves of
// different arc counts. A C++ overload beside the ruled surfaces' form.
KOV_EXPORT int32_t wocpar(const double* tolerance, const double* curve1, const double* curve2, int32_t* count,
                          double* part16, double* lengths, int32_t* status);
KOV_GEO_API int32_t nages(double* curve, const int32_t* arc, const double* range, const int32_t* dimension);
KOV_GEO_API int32_t regals(const double* curve1, const double* curve2, double* out, int32_t* status);
// The polynomial form of a circle or ellipse arc (its 7-real conic record
// in the plane frame of 9 reals), from its start bound to its end bound
// either way round: a space curve record (111) of arcs, one per sixteenth
// of a turn at most, each the series of the cosine and sine of its angle
// to the rounding of the reals (so on the conic), written into record
// when it holds capacity words; length := its words. Another conic, or
// bounds that are equal, is not served (3999, traced); 186 a record that
// cannot be read, 36 beyond the capacity.
KOV_GEO_API int32_t cancrt(const double* conic, const double* frame, double* record, const int32_t* capacity,
                           int32_t* length, int32_t* status);
// same := 1 when the two curves (identifiers) are one curve: 33 equally
// spaced points of their ranges coincide within the tolerance, the same way
// round or the opposite way; else 0. The mode is not read. 27 a curve that
// cannot be read, 186 a point out of its range. Result 1 on failure.
KOV_GEO_API int32_t ysiimm(const int32_t* first, const int32_t* second, const int32_t* mode, const double* tolerance,
                           int32_t* same, int32_t* status);
// The surface of revolution of a profile curve (element number) turned
// about the axis of a circle frame (12 reals: the radial direction of angle
// 0, the second direction, the axis, the centre) through the angle extent:
// the patchwork record (4 rows along the turn, columns along the profile: 1
// for a line, 4 for a circle arc; code 6) written into record when it holds
// capacity words, length := its words. A profile that is neither a line nor
// a circle arc is not served (3999, traced); 186 a frame, extent or curve
// that cannot be read, 36 a record beyond the capacity.
KOV_GEO_API int32_t revuly(const double* frame, const int32_t* profile, const double* extent, double* record,
                           const int32_t* capacity, int32_t* length, int32_t* status);
KOV_GEO_API int32_t wpcrpl(const double* curve, const double* work, void* base, int32_t* handle, int32_t* index,
                           int32_t* status);
// wtapcp's sample form (length given): asked := the samples a face curve
// record of `length` words over its arc range needs (two for an arc of at
// most two coefficients, 17 for another), made := the samples its arcs can
// give (fewer when an arc lies outside the record). The re-approximation
// form (no length) is not served (3999).
KOV_GEO_API int32_t wtapcp(double* curve, int32_t* status, const int32_t* length = nullptr,
                           const double* range = nullptr, int32_t* asked = nullptr, int32_t* made = nullptr);

// ------------------------------------------ projection solids (geo_projection.cpp)
// The polynomial form of a line or polynomial wire (element number), trimmed
// to its limits: length words at data(index) followed by its whole arc
// range (3 words), in a work table of `handle` that the caller frees.
// Answer 1; 2 for a conic (no polynomial form, nothing taken); 0 with
// status 27 (no wire) or ccvpol's.
KOV_GEO_API int32_t adrcr3(const int32_t* curve, int32_t* length, int32_t* index, int32_t* handle, int32_t* status);
// answer := 1 when every sample of the curve piece (record, arc range of 3
// words) lies within the tolerance of the plane of the frame (9 reals by
// columns), else 0. Result 1 for a frame without normal or a range outside
// the record. With `projected` given (and `projected_length` its capacity
// in words on entry), a piece within the plane is also written there in
// the plane's coordinates as a face curve record on the plane (header (NA,
// 11), each arc (u(t), v(t)) exactly, patch (1, 1)), projected_length := its
// words; a record that does not fit answers 0.
KOV_GEO_API int32_t copuls(const double* record, const double* range, const double* frame, const double* tolerance,
                           int32_t* answer, double* projected = nullptr, int32_t* projected_length = nullptr);
// vectors := the plane frame's two directions and the direction (9 reals);
// 186 when one of them is null.
KOV_GEO_API int32_t matppd(const double* frame, const double* direction, double* vectors, int32_t* status);
// frame := origin p0, first direction u normalised, second the unit part of
// p2 - p0 square to u (9 reals by columns); 186 when u is null or p2 lies on
// the line.
KOV_GEO_API int32_t fpln1(const double* p0, const double* p2, const double* u, double* frame, int32_t* status);
// An existing plane on the plane of the frame, with either normal side (as
// iadpeq finds it for the frame or for the frame turned over); 0 when none.
KOV_GEO_API int32_t iadp24(const double* frame);
// ------------------------------------ contour sweeps (geo_contour_sweeps.cpp)
// out := the component of the n-vector direction (n must be 3) orthogonal
// to normal. 1 with status 186 for another n or a null normal.
KOV_GEO_API int32_t ynjovh(const int32_t* n, const double* normal, const double* direction, double* out,
                           int32_t* status);
// uv := the coordinates of a point along the two directions of a plane
// frame (9 reals by columns), measured from its origin. Result 0.
KOV_GEO_API int32_t giuplc(const double* frame, const double* point, double* uv);
// The meeting of two lines (unit direction, point): status 3 when their
// nearest points lie within 1e-6 of each other (point := the first line's,
// parameters := both lines' parameters there), 2 when they are parallel,
// 1 when they pass apart (point and parameters the nearest ones). Result 0.
KOV_GEO_API int32_t xlnln(const double* a, const double* b, double* point, double* parameters, int32_t* status);
// ------------------------------------ tangent joins (geo_tangent_joins.cpp)
// cocot1(in, out, tolerance, 2, 1, 1, closure, j): out := the record of
// arcs of interleaved control points (header k; per arc a descriptor of
// length and count m, then m points) with the arc after join j (arc j + 1,
// or arc 1 for the closure) continuing arc j with a common tangent
// direction: the joint is arc j's end (the middle of the two ends when
// they lie farther apart than the tolerance) and the two points beside it
// turn onto the mean direction, keeping their distances. Result 0.
KOV_GEO_API int32_t cocot1(const double* in, double* out, const double* tol, const int32_t* a, const int32_t* b,
                           const int32_t* c, const int32_t* closure, const int32_t* join);
// bipbip(coefficients, 3, n, t1, t2): n power coefficient vectors
// (interleaved by 3) adjusted so that the arc keeps its end points and
// leaves along t1 and arrives along t2: its second Bezier point moves onto
// the start tangent and its last but one onto the end tangent, each
// keeping its distance. Nothing for another dimension or n below 3.
// Result 0.
KOV_GEO_API int32_t bipbip(double* coefficients, const int32_t* dim, const int32_t* n, const double* t1,
                           const double* t2);
