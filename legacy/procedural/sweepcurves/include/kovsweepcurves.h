// Sweep-surface curves, sections and frames: the law records.
//
// Every argument by address. A law record is an array of 8-byte words:
// word 1 (arc count n, component count, two header integers), words 2 to
// n + 2 the breakpoints, then one block per arc (length, coefficient count,
// sample count, then the coefficients).
#pragma once

#include <cstdint>

#include "kov/legacy.h"

// last := index of the record's last word. Result 0.
KOV_API int32_t lola(const double* law, int32_t* last);
// As lola; count := distinct samples (1 + sum of sample counts - 1). Result 0.
KOV_API int32_t loladi(const double* law, int32_t* last, int32_t* count);
// The four header integers (third := the coefficient count of a one-arc
// law); constant := 1 for one arc of one coefficient. Result 0.
KOV_API int32_t lwvlcs(const double* law, int32_t* arcs, int32_t* ncomp, int32_t* third, int32_t* fourth,
                       int32_t* constant);
// Largest and smallest value of each component (at most 32) over the
// law's window, by sampling. Result 0.
KOV_API int32_t violon(const double* law, int32_t* ncomp, double* max, double* min);
// Class of a one-component law: 2 constant 0.75 (within tolerance word 2
// x 0.001), else 1 when its largest value is at most 0.7994, else 3. Result 0.
KOV_API int32_t lwconi(const double* law, int32_t* kind);

// ------------------------------------------------------- section procedure
// The section work area in `utili5` holds the station (reals 1-20), the
// directions N, N2 (93-98), the parameters m1-m7 (99-105), the angle sense
// (108) and the sense flags (bytes 849-852); the section routines leave
// A, B, Q, Q2 (reals 109-120), lengths and angles (199-202) and flag bytes
// (1665-1667) there. Result 1 when the section cannot be made, else 0.
//
// Section procedure of a one-piece profile: hands the request record from
// its word 3 on to the routine of its piece kind (word 1) and class (word 2).
KOV_API int32_t omnus1(double* tolerance, int32_t* request);
// Segment sections, cases 1-10 (data word 1); drus1 with the procedure shape.
KOV_API int32_t drus(int32_t* data);
KOV_API int32_t drus1(double* tolerance, int32_t* data);
// Curve-section end data, cases 1-4; traces "CRUS;" with 0 or -1.
KOV_API int32_t crus(int32_t* data);
KOV_API int32_t crus1(double* tolerance, int32_t* data);
// Circle sections, cases 1-5 and 10: ends, radius (real 199) and the arc
// flags; cerus1 turns the ends into chord midpoint and half chord and
// raises the section order (data word 3) within the order limit (word 2).
KOV_API int32_t cerus(int32_t* data);
KOV_API int32_t cerus1(double* tolerance, int32_t* data);

// ------------------------------------------------------- sweep along the spine
// Section procedure of the sweep: (surface tolerance, request record);
// result 1 when the station's section cannot be made.
typedef int32_t (*kov_section_proc)(double* tolerance, int32_t* request);
// Limits at the spine's ends (data, spine range, spine, guide curves,
// guide ranges, NA guides, laws, NB law curves, span out, start arcs,
// arc addresses and parameters out (the spine window at NA + NB + 1 and
// + 2), side flags out (the spine closed behind them), closed flags out,
// status): each guide's start on the spine's start plane, the window the
// guides cover, the first station's spine point, tangent and guide points
// in `utili5`. Status 245 when the limits cannot be settled. Result 0.
KOV_API int32_t limx22(double* base, int32_t* ranges, int32_t* curves, int32_t* curves1, int32_t* ranges1,
                       int32_t* ncurves, int32_t* laws, int32_t* nlaws, double* span, int32_t* start_arcs,
                       int32_t* start_addresses, double* start_parameters, int8_t* sides, int8_t* closed,
                       int32_t* status);
// Its three steps, on the limits' working state: the set-up (the spine's
// and every curve's range, ends and closure), the events of every open
// curve and the spine range they choose (the side flags out), and the
// results (the arguments of limx22). Status 245 as there. Result 0.
KOV_API int32_t limx23(double* base, int32_t* ranges, int32_t* curves, int32_t* curves1, int32_t* ranges1,
                       int32_t* ncurves, int32_t* laws, int32_t* nlaws, int8_t* closed, int32_t* status);
KOV_API int32_t limx24(double* base, int32_t* ranges, int32_t* curves, int32_t* curves1, int32_t* ranges1,
                       int32_t* ncurves, int32_t* laws, int32_t* nlaws, double* span, int32_t* start_arcs,
                       int32_t* start_addresses, double* start_parameters, int8_t* sides, int8_t* closed,
                       int32_t* status);
KOV_API int32_t limx25(double* base, int32_t* ranges, int32_t* curves, int32_t* curves1, int32_t* ranges1,
                       int32_t* ncurves, int32_t* laws, int32_t* nlaws, double* span, int32_t* start_arcs,
                       int32_t* start_addresses, double* start_parameters, int8_t* sides, int8_t* closed,
                       int32_t* status);
// The sweep of a window of the spine (22 arguments: data, spine range,
// spine, entry curves, guide ranges, NG, laws, NL, entry arcs, arc
// addresses and parameters (window at N + 1, N + 2), direction flags,
// closed flags, points, reals and bytes per station, station counter,
// section procedure and its two arguments, sweep class, status): stations
// on the window, each guide tracked to the station's normal plane, the
// section procedure called and its output appended to the sweep tables
// (`utili5` words 419-421, handles 429-431; group list word 423). Status
// 23, 36 (severity 3), 392, 393, 394 (severity 2). Result 0.
KOV_API int32_t crbx21(double* base, int32_t* ranges, int32_t* curves, int32_t* curves1, int32_t* ranges1,
                       int32_t* ncurves, int32_t* laws, int32_t* nlaws, int32_t* start_arcs,
                       int32_t* start_addresses, double* start_parameters, int8_t* sides, int8_t* closed,
                       int32_t* w2, int32_t* w3, int32_t* w4, int32_t* stations, kov_section_proc proc,
                       double* tolerance, int32_t* request, int32_t* sweep_class, int32_t* status);

// ------------------------------------------------------- plane crossing
// The crossing of window W of curve record C with the plane of frame PLANE
// (origin, u, v) nearest to REF: its arc, local parameter and point. Status
// 1 when there is none; temporary copies and tables are freed on every path.
KOV_API int32_t xplcr2(const double* plane, const double* curve, const double* window, const double* reference,
                       int32_t* arc, double* t, double* point, int32_t* status);

// ------------------------------------------------------ spine planes
// Normal plane (a, b, c, d) of a curve arc (its first word) at t: (a, b, c)
// the unit first derivative, a zero one staying zero. Result 0.
KOV_API int32_t plnnor(const double* arc, const double* t, double* plane);
// Newton search from t of the crossing of an arc with the plane (a, b, c,
// d), (a, b, c) unit: t and point of the best iterate; flag 0 found, 1
// found at a grazing angle (cos^2 below costol^2), 2 none within distol
// (traced "CRBPLM;"). Result 0.
KOV_API int32_t crbplm(const double* plane, const double* arc, double* t, double* point, const double* costol,
                       const double* distol, int32_t* flag);

// ------------------------------------------------------- conic sections
// Control points of a conic section, cases 1-13 (data word 1): ends X1, X2
// (reals 109-114), shoulder X3, apex X4, mirror or difference X5, tangents
// X7, X8; the shape value R in real 199. Result 1 when the case fails.
KOV_API int32_t conus(int32_t* data);
// Conic section with the procedure shape: the control points analysed into
// the chord frame and the equation u (1 - u) - (k2 - k1) u v - k1 v -
// Psi v^2 = 0 (X4 := (Psi, k2 - k1, k1), X6 the apex), R strictly between
// 0.5 and 1, the flags of bytes 1665-1672, the orders of data words 3-5
// (section order, second order, table mode); a degenerate arc becomes its
// chord (R = 0). The flag bytes are restored on failure.
KOV_API int32_t conus1(double* tolerance, int32_t* data);
// Order n (in, out) and table mode (1 or 3) of a conic arc of chord c,
// shape value R and end angles a1 <= a2 for the tolerance p, within the
// order limit; outside 5-85 degrees or 0.525-0.975: the limit and mode 3.
// Result 0.
KOV_API int32_t conde1(const double* p, const double* c, const double* r, const double* a1, const double* a2,
                       const int32_t* limit, int32_t* n, int32_t* mode);

// ------------------------------------------------------- frame callbacks
// The frame callback of the surface driver (flags, section record, section
// data, first station, station count, curve count, orders, status): the
// frames of the batch's stations by section kind (word 0 of the section
// record: 1 segment, 2 circle, 3 conic); another kind is traced "SORTIE
// ANORMALE;" with minus the kind and nothing is written. Result 0.
KOV_API int32_t reper0(void* flags, void* section, double* data, int32_t* first, int32_t* count, int32_t* curves,
                       int32_t* orders, int32_t* status);
// Segment frames: the two stored 3-vectors of every station into all the
// slots; data(1) := 0.0; the status is not touched. Result 0.
KOV_API int32_t reper4(void* flags, void* section, double* data, int32_t* first, int32_t* count, int32_t* curves,
                       int32_t* orders, int32_t* status);
// Stored conic frames: G1, G4, G2 of each station into components 1-9 of
// its slot (from slot 2 when the batch does not start at station 1);
// status := 0. Result 0.
KOV_API int32_t reper1(void* flags, void* section, double* data, int32_t* first, int32_t* count, int32_t* curves,
                       int32_t* orders, int32_t* status);
// Elliptic conic frames (the flag record from its byte 4, the section
// record from its word 2): per station the arc of the ellipse of the
// stored conic from G1 to G1 + G2 as one curve of `orders` Bezier points
// keeping the ellipse's end tangents; a station without a shape (first
// law value 0) takes its neighbour's curve mapped onto its chord; the
// kept error (real at byte 1784 of `utili5`) reset at station 1, raised
// and halved at the end. Status 23 for a conic that is no ellipse or a
// batch with at most its last station shaped. Result 0.
KOV_API int32_t reper5(void* flags, void* section, double* data, int32_t* first, int32_t* count, int32_t* curves,
                       int32_t* orders, int32_t* status);
// Fitted conic frames (the flag record from its byte 4, the section record
// from its word 2): per station the arc of the stored conic from G1 to
// G1 + G2 cut into `curves` (1-4) pieces, each fitted by least squares with
// `orders` (2-10) Bezier points at a parameter close to arc length and its
// ends held on the conic; the largest deviation (real at byte 1784 of
// `utili5`) kept across batches; a station without a shape (first law
// value 0) borrows its neighbour's. Status 36 no work table, 23 a curve
// count or order outside those bounds. Result 0.
KOV_API int32_t reper2(void* flags, void* section, double* data, int32_t* first, int32_t* count, int32_t* curves,
                       int32_t* orders, int32_t* status);
// Section placement in stored frames: the section data's arcs (from word
// 3: a descriptor of step to the next arc and count k, then k reals of u
// and k of v; at most 16) placed at each station as O + u A + v B of its
// stored frame (9 reals) and written as Bezier points, arc after arc, from
// slot 2 for a later batch; status 0. Result 0.
KOV_API int32_t repcr0(void* flags, void* section, double* data, int32_t* first, int32_t* count, int32_t* curves,
                       int32_t* orders, int32_t* status);
// Section placement from point tracks (flags, point-track record, context
// record, first station, station count, k curves, m points a curve,
// status): each point found on its track where its sweep coordinate
// reaches the station's sweep parameter, the section adjusted in its plane
// and placed in the station's frame, slot by slot (from slot 2 for a later
// batch). Status 36 no work table, 23 sweep parameters that decrease or a
// track not solved within 20 steps. Result 0.
KOV_API int32_t repcr1(void* flags, void* tracks, double* context, int32_t* first, int32_t* count, int32_t* curves,
                       int32_t* points, int32_t* status);
// As repcr1, with the section scaled in its plane between the first and
// the last slot so that its area follows the station's last law value:
// one search state shared by the points, joins measured once and kept
// between calls, a start tangent only. Status 36 no work table, 23 a
// track not solved within 20 steps. Result 0.
KOV_API int32_t repcr2(void* flags, void* tracks, double* context, int32_t* first, int32_t* count, int32_t* curves,
                       int32_t* points, int32_t* status);
// As repcr1 for a section of groups of curves (point-track record words 4
// on: the group count, the groups' first curves, the joins made smooth),
// each group placed between two guide points of the station's frame and
// the placed arcs joined with a common tangent. Status 36 no work table,
// 23 sweep parameters that decrease or a track not solved within 50
// steps. Result 0.
KOV_API int32_t repcr3(void* flags, void* tracks, double* context, int32_t* first, int32_t* count, int32_t* curves,
                       int32_t* points, int32_t* status);

// ------------------------------------------------------- chain ends
// End of a chain of n points X (d coordinates, planar cross products when d
// is not 3, ld reals from one point to the next): points 1-4 for end 1,
// n .. n-3 otherwise. rexas: its turning radius estimate (n-1)/(n-2)
// |D1|^3 / |D1 x D2|, 0.0 for n < 3 or a straight end. rexys: moves the
// third point so that the estimate becomes R (a straight end for R = 0);
// rexy2: as rexys, ok := false when no move can do it. texas: 0.0.
KOV_API double rexas(const int32_t* n, double* x, const int32_t* d, const int32_t* ld, const int32_t* end);
KOV_API void rexys(const int32_t* n, double* x, const int32_t* d, const int32_t* ld, const int32_t* end,
                   const double* r);
KOV_API void rexy2(const int32_t* n, double* x, const int32_t* d, const int32_t* ld, const int32_t* end,
                   const double* r, int32_t* ok);
KOV_API double texas();

// ------------------------------------------------------- section helpers
// a . (b x c).
KOV_API double promis(const double* a, const double* b, const double* c);
// Parameters (u, v) in [0, 1]^2 of the point P on the flat patch at its
// descriptor word: code 0 found, 1 none, 2 the patch is not flat (uv term),
// 3 neither order is 2. Result 0.
KOV_API int32_t ptcapl(const double* p, const double* patch, double* u, double* v, int32_t* code);
// The point P of N coordinates as a one-arc curve record of length 2N + 2
// words (type 11 for N = 2, 111 for N = 3, else 0) and its window, arc 1
// from 0.0 to 1.0. Result 0.
KOV_API int32_t ptcrv(const double* p, const int32_t* n, int32_t* length, double* curve, double* range);
// Step coefficients (c1, c2, c3) of arc `arc` (0: of every arc) of a curve
// record, shortened at an end whose neighbour's steps are more than 1.5
// times shorter; count := 1 for a one-arc curve. Result 0.
KOV_API int32_t redisk(const double* curve, const int32_t* arc, const int32_t* closed, double* steps,
                       int32_t* count);

// ------------------------------------------------------- arc lengths
// Arc-length polynomial of one arc (its header word) of M coordinates:
// abs(21) the ascending coefficients of the length from the arc's start
// to t, length its whole length; 0 for a point (at most one
// coefficient). Result 0.
KOV_API int32_t abscur(const double* arc, const int32_t* m, double* abs, double* length);
// One row of 21 reals a arc of the window: the length from the window's
// start to t of that arc (only the arc's coefficient count written);
// total the window's length. Result 0.
KOV_API int32_t abscrb(const double* window, const double* curve, const int32_t* m, double* table, double* total);
// Primitives of M polynomials of N coefficients of stride M: A(j, 1) = 0,
// A(j, k + 1) = P(j, k) / k; A may be P. Result 0.
KOV_API int32_t ipoves(double* a, const double* p, const int32_t* n, const int32_t* m);
// A curve record copied with every arc converted from power coefficients
// to Bezier control points (copobe) or back (cobepo); in may be out; the
// arcs' box words are not written. Result 0.
KOV_API int32_t copobe(const double* in, double* out);
KOV_API int32_t cobepo(const double* in, double* out);

// ------------------------------------------------------- curve moments
// The integral of C(1) + C(2) t + ... + C(N) t^(N-1) from A to B (0 for N
// below 1). Result 0.
KOV_API int32_t intpol(const double* c, double* result, const int32_t* n, const double* a, const double* b);
// Mass, centroid and inertia tensor (about the origin, N x N by columns)
// of one arc (its first coefficient; N blocks of NC) from T0 to T1 under
// the weight polynomial W(NW). Status 36 without work tables. Result 0.
KOV_API int32_t inert(const double* arc, const int32_t* nc, const int32_t* n, const int32_t* nw, const double* weight,
                      const double* t0, const double* t1, double* mass, double* centre, double* inertia,
                      int32_t* status);
// Mass, centroid and inertia tensor about the centroid of a window of N
// (2 or 3) coordinates: MODE 1 a density DENS along the parameter (end
// arcs of no extent left out), MODE 2 along the length; another MODE
// gives zeros. No mass leaves everything 0. Status 36 without work
// tables. Result 0.
KOV_API int32_t couin(const double* curve, const double* window, const int32_t* n, const double* dens,
                      const int32_t* mode, double* mass, double* centre, double* inertia, int32_t* status);
// The signed area a window encloses in its xy-plane (positive
// counter-clockwise).
KOV_API double supair(const double* curve, const double* window);
// OUT := the curve scaled by S about its start point (KIND 2, 3) or its
// centroid (other KIND), in x and y, or in y only for KIND 3. Result 0.
KOV_API int32_t corair(const double* curve, double* out, const int32_t* kind, const double* s);

// ------------------------------------------------ interpolation through points
// OUT := a piecewise quintic through the NPT points P (columns of leading
// dimension LD), one arc of six coefficients per interval, with the flags
// (three bytes a point: value, tangent D1, curvature W along D2 imposed);
// the free values minimise the squared third derivative. MODE 1 and D 2
// or 3: a plane or space curve on chord-length parameters written to T;
// otherwise column 1 holds the abscissae (copied to T) and column 2 the
// values. WORK: at least 27 NPT + 205 reals. MODE comes back 1, OUT not
// written, when the request is refused (D 3 with abscissae, abscissae not
// strictly monotonic, a tangent too steep for a slope, fewer than two
// points, two consecutive points that coincide, more coordinates asked than
// P has columns). Result 0.
KOV_API int32_t latini(const int32_t* d, const int32_t* npt, const int32_t* ld, const double* p, int8_t* flags,
                       const double* d1, const double* d2, const double* w, int32_t* mode, double* out, double* t,
                       double* work);
// The steps of latini, each on the vectors of unknowns (three reals a
// point: value, first and second derivative) and the flags as the mask of
// imposed unknowns (third byte: second derivative imposed).
// Function y(x): Y := the values of column 2 and the slopes sign ty / tx
// of the given tangents, WC, FC := the curvatures and their flags. Result
// 1 when a tangent's tx sign is not above tolerance 5 (no slope), else 0.
KOV_API int32_t latinp(const double* y, const double* d1, const int32_t* ld, const double* w, const int8_t* flags,
                       const int32_t* npt, const double* sign, double* yv, double* wc, int8_t* fc);
// Plane curve: X, Y := the coordinates and the given tangents, WC, FC :=
// the curvatures and their flags. Result 0.
KOV_API int32_t latipp(const double* p, const double* d1, const int32_t* ld, const double* w, const int8_t* flags,
                       const int32_t* npt, double* x, double* y, double* wc, int8_t* fc);
// Space curve: X, Y, Z := the coordinates, the given tangents and, with a
// tangent and a curvature, W times the normal D2 as second derivative.
// Result 0.
KOV_API int32_t latipg(const double* p, const double* d1, const double* d2, const int32_t* ld, const double* w,
                       const int8_t* flags, const int32_t* npt, double* x, double* y, double* z);
// Function solve over the abscissae T: a curvature becomes y'' = W (1 +
// y'^2)^1.5, imposed at once with a given slope, from the solved slope
// otherwise (at most three solutions). Two plain points: the straight
// line. A: the band matrix (3 NPT rows of six reals). Result 0.
KOV_API int32_t latnpp(const double* t, double* y, const int32_t* npt, int8_t* flags, const double* w,
                       const int8_t* fc, double* a);
// Plane and space solves on chord-length parameters written to T, then up
// to three passes on the pieces' measured lengths. Result 1 (nothing
// solved) when two consecutive points coincide, else 0.
KOV_API int32_t latppl(double* x, double* y, const int32_t* npt, int8_t* flags, const double* w, const int8_t* fc,
                       double* t, double* a);
KOV_API int32_t latpga(double* x, double* y, double* z, const int32_t* npt, const int8_t* flags, double* t,
                       double* a);
// A := the band matrix (diagonal and five upper diagonals, 3 NPT rows) of
// the squared third derivative of the quintic Hermite pieces on T. Result 0.
KOV_API int32_t latmat(const int32_t* npt, const double* t, double* a);
// Solves A V = 0 in place over the unknowns whose flag is clear, the
// imposed ones keeping their values; with FACTOR set A is first replaced
// by its Cholesky factor over the free unknowns (kept for the next call
// with the same flags and FACTOR clear). Result 0.
KOV_API int32_t latski(double* a, const int32_t* n, const int8_t* flags, double* v, const int8_t* factor);
// OUT := the record (type 111) of the unknown vectors that LAYOUT locates
// in WORK (point count, kind 1 function / 2 plane / 3 space, band, then
// the 1-based elements of the vectors): one arc of six coefficients per
// interval of T, the abscissa as first coordinate of a function. Result 0.
KOV_API int32_t latcou(const double* t, const double* work, const int32_t* layout, double* out);

// ------------------------------------------------ coupling of the guides
// A characteristic point of a guide (24 bytes): its arc number, continuity
// class, 1.0 and relative abscissa; the first entry of a guide's block
// holds the guide's point count in `arc`.
struct KovCouplingPoint {
  int32_t arc, cls;
  double one, abscissa;
};
// MATCH 1 and K the common count when the NG guides (blocks of STRIDE
// entries) have as many points, of one class unless MODE is 1, each within
// TOLA of the mean abscissa unless MODE is 2; else MATCH 0. Status 4812 for
// NG < 2 or, MODE 3 or more, TOLA < 0 (traced "ANACPL  "). Result 0.
KOV_API int32_t anacpl(const int32_t* ng, const void* entries, const int32_t* stride, const double* tola,
                       const int32_t* mode, int32_t* match, int32_t* k, int32_t* status);
// FIRST..LAST (1-based) := the longest run of the N values within TOL (keys
// unique with KEY_FLAG), the narrower one of equal runs; a run that would
// end inside a cluster is measured again narrower. Status 4812 for N < 1,
// KEY_FLAG < 0, TOL < 0 or a value going down (traced "DELBOX  ").
KOV_API int32_t delbox(const int32_t* n, const double* values, const double* tol, const int32_t* key_flag,
                       const int32_t* keys, int32_t* first, int32_t* last, int32_t* status);
// Groups the N strictly increasing values into COUNT ranges of span at
// most TOL (keys unique with KEY_FLAG) by repeated best runs; RANGES := the
// first and last value of each range, in order. Status 4812 for N < 1, TOL
// < 0 or values not strictly increasing (traced "VALBOX  "). Result 0.
KOV_API int32_t valbox(const int32_t* n, const double* values, const double* tol, const int32_t* key_flag,
                       const int32_t* keys, int32_t* count, double* ranges, int32_t* status);

// RESULT := 1 when an arc piece of a guide's window has its ends within
// TOLE, else 2 when the guides share their start or their end point
// within TOLE, else 0 (base `data`, curve and window addresses, NG,
// dimension, TOLE, two unused words). Status 4812 when the dimension is
// not 3. pagoo1: the curve records one after another in BASE, LENGTH words
// each, the windows one after another. Result 0.
KOV_API int32_t pagook(double* base, const int32_t* curves, const int32_t* windows, const int32_t* ng,
                       const int32_t* dim, const double* tole, const int32_t* unused1, const int32_t* unused2,
                       int32_t* result, int32_t* status);
KOV_API int32_t pagoo1(double* base, const int32_t* length, const double* windows, const int32_t* ng,
                       const int32_t* dim, const double* tole, const int32_t* unused1, const int32_t* unused2,
                       int32_t* result, int32_t* status);
// ARC, T := the point of the window at arc length S from its start (the
// window's arc-length table by `abscrb`). Status 23 when S is negative,
// lies beyond the window's end or no Newton run settles. Result 0.
KOV_API int32_t pouabs(const double* table, const double* curve, const double* window, const double* s, int32_t* arc,
                       double* t, int32_t* status);

// ------------------------------------------ common discretisation of guides
// Deviation report of the common discretisation: the largest distance
// between the built arcs and the guides, the common arc and its parameter
// where it lies, the guide's number and the point (mode 2: one report per
// guide, in guide order).
struct KovGuideDeviation {
  double distance;
  int32_t arc, guide;
  double parameter;
  double point[3];
};
static_assert(sizeof(KovGuideDeviation) == 48);
// The NG guides brought to one arc structure: a common record of 8-byte
// words in `dynar` (INDEX, HANDLE out): word 1 the number NA of common
// arcs and 0 (16-bit), then per common arc one arc per guide in guide
// order, all of one length: header (3 NC + 4, NC, the guide arc's sample
// count and fourth field), three blocks of NC coefficients (power basis
// when A9 is 2, else Bezier points interleaved point by point), three zero
// box words.
// First entries: BASE is `data`, the guides' curve and window addresses
// relative to its records (decale(9)). Second entries (...1): the curve
// records one after another in BASE, LENGTH words each, and the windows
// one after another (three words each).
// REPORT: the deviation report, one for the set in modes 0 and 1, one per
// guide (entry i for guide i) in mode 2 (KovGuideDeviation).
// NC in/out: |NC| the coefficient count, NC <= 0 lets the largest count
// found stand where no arc is refitted; out: the count used. TOL2 is the
// squared tolerance of the fit. Statuses: 36 no work table, -1 every
// guide of a segment is a single point. Every work table is freed on
// every path; a failing call leaves no common record (HANDLE 0). Results:
// 1 when the status is not 0.
//
// One segment of all guides: one common arc when every window is a single
// arc of at most |NC| coefficients (re-parameterised onto 0..1), else the
// guides sampled together at common relative arc lengths and the common
// arcs fitted through the samples (`calis1`).
KOV_API int32_t pacoco(double* base, const int32_t* curves, const int32_t* windows, const int32_t* ng,
                       const int32_t* dim, int32_t* nc, double* tol2, const int32_t* a8, const int32_t* a9,
                       int8_t* flag, const int32_t* mode, KovGuideDeviation* report, int32_t* index, int32_t* handle, int32_t* status);
KOV_API int32_t pacoc1(double* base, const int32_t* length, const double* windows, const int32_t* ng,
                       const int32_t* dim, int32_t* nc, double* tol2, const int32_t* a8, const int32_t* a9,
                       int8_t* flag, const int32_t* mode, KovGuideDeviation* report, int32_t* index, int32_t* handle, int32_t* status);
// The guides cut at their common characteristic points (junctions at an
// angle matched one to one, or grouped by `valbox`), each segment by
// pacoco; SIGN -1 seeks no coupling points. KOUT := the number of coupling
// points, LIST(e - 1) := the first common arc of segment e for e > 1.
// Status 4812 (dimension not 3), 23 a coupling point off a window, and
// those of pacoco and of the host's junction analysis.
KOV_API int32_t pagogo(double* base, const int32_t* curves, const int32_t* windows, const int32_t* ng,
                       const int32_t* dim, int32_t* nc, double* tol2, const int32_t* a8, const int32_t* a9,
                       int8_t* options, const int32_t* sign, int32_t* kout, int32_t* list, const int32_t* mode,
                       KovGuideDeviation* report,
                       int32_t* index, int32_t* handle, int32_t* status);
KOV_API int32_t pagog1(double* base, const int32_t* length, const double* windows, const int32_t* ng,
                       const int32_t* dim, int32_t* nc, double* tol2, const int32_t* a8, const int32_t* a9,
                       int8_t* options, const int32_t* sign, int32_t* kout, int32_t* list, const int32_t* mode,
                       KovGuideDeviation* report,
                       int32_t* index, int32_t* handle, int32_t* status);
// Every guide divided at K division points (the host's `discou`; a guide
// without K of them takes its relative positions from its neighbours by
// guide number), each part by pagogo. LIST: each part's coupling arcs and,
// for a part after the first, its first common arc, in order, then 1 when
// a guide's last point ends its window; KOUT := the entries. Status -1
// when no part has any arc.
KOV_API int32_t pakoko(double* base, const int32_t* curves, const int32_t* windows, const int32_t* ng,
                       const int32_t* dim, int32_t* nc, double* tol2, const int32_t* a8, const int32_t* a9,
                       int8_t* options, const int32_t* sign, const int32_t* k, int32_t* kout, int32_t* list,
                       const int32_t* mode, KovGuideDeviation* report, int32_t* index, int32_t* handle, int32_t* status);
KOV_API int32_t pakok1(double* base, const int32_t* length, const double* windows, const int32_t* ng,
                       const int32_t* dim, int32_t* nc, double* tol2, const int32_t* a8, const int32_t* a9,
                       int8_t* options, const int32_t* sign, const int32_t* k, int32_t* kout, int32_t* list,
                       const int32_t* mode, KovGuideDeviation* report, int32_t* index, int32_t* handle, int32_t* status);
// The guides cut at NST stations (arcs ST_ARCS and parameters ST_T, one
// column of NS a guide), each piece by pakoko with the number of the K
// division points inside it, or by pagogo; ST_OUT(d - 1) := the first
// common arc of piece d. Status 179 when the guides have different
// numbers of division points inside one piece; a piece of single points
// adds nothing (status -1 when no piece has any arc). The first entry
// lists its pieces' window addresses in `utili5` from word 101.
KOV_API int32_t padodo(double* base, const int32_t* curves, const int32_t* windows, const int32_t* ng,
                       const int32_t* dim, const double* st_t, const int32_t* st_arcs, const int32_t* nst,
                       const int32_t* ns, int32_t* nc, double* tol2, const int32_t* a8, const int32_t* a9,
                       int8_t* options, const int32_t* sign, const int32_t* k, int32_t* kout, int32_t* list,
                       int32_t* st_out, const int32_t* mode, KovGuideDeviation* report, int32_t* index, int32_t* handle, int32_t* status);
KOV_API int32_t padod1(double* base, const int32_t* length, const double* windows, const int32_t* ng,
                       const int32_t* dim, const double* st_t, const int32_t* st_arcs, const int32_t* nst,
                       const int32_t* ns, int32_t* nc, double* tol2, const int32_t* a8, const int32_t* a9,
                       int8_t* options, const int32_t* sign, const int32_t* k, int32_t* kout, int32_t* list,
                       int32_t* st_out, const int32_t* mode, KovGuideDeviation* report, int32_t* index, int32_t* handle, int32_t* status);

// Section procedure of the guide-curve sweep (real record: flag bytes
// H1-H4 and G1-G4, the reference vector V (reals 2-4), the running
// parameters of the angle and area laws (reals 5, 6), the signs of the
// fixed angle (bytes 73-76); integer record: spine arc-length table, the
// two angle laws and the area law with their current arcs, last law arc,
// magnitude option, first spine arc, pieces - 1, result count in word 13):
// the spine's arc length at the station into real 199, the station's
// directions into the slots from real 109, the extras after them. Result 0.
KOV_API int32_t cancr1(double* real_record, int32_t* integer_record);

// ------------------------------------------------ guide-curve driver
// The surface of a guide-curve request (43 arguments, status last): the
// guides (curve and window data indexes, tangent codes, directions and
// prescribed tangents), the section list the sweep follows with its
// entries' points, arcs, parameters and direction flags, the stations, the
// laws, the discretisation choice, four reference vectors and the signed
// scale factor per guide, the spine positions of the guides, option and
// request flags, NC, the tolerance; out the deviations, the guide of the
// discretisation's report, the result patchwork record (its `dynar` index
// and handle) and its length. A failed try is run once more with the
// inputs restored and the coupling switched off. Status 0, 23 (fewer than
// two guides, a singular guide frame, inconsistent structure), 36, 245
// (the sweep's 393) or that of a routine called. Result 0.
KOV_API int32_t crbcr0(double* data, const int32_t* spine, const int32_t* spine_range, const int32_t* ng,
                       const int32_t* curves, const int32_t* ranges, const int32_t* codes, double* dirs,
                       double* tangents, const int32_t* np, int32_t* sections, int32_t* section_ranges,
                       const int32_t* ni, const int8_t* station_flags, const int32_t* nst, const int32_t* ns,
                       const int32_t* station_arcs, const double* station_t, const double* station_points,
                       int32_t* laws, const int32_t* nlaws, const int32_t* choice, const double* real23,
                       double* vectors, double* scales, const int32_t* splsur5, double* spine_t, int32_t* spine_arcs,
                       double* entry_points, int32_t* entry_arcs, double* entry_t, int8_t* entry_dirs,
                       int8_t* options, const int32_t* k47, const int32_t* k48, int8_t* flags,
                       const double* tolerance, double* deviations, int32_t* guide_report, int32_t* surface_index,
                       int32_t* surface_handle, int32_t* strip, int32_t* status);

// ------------------------------------------------ laws across the guides
// Laws over the spine abscissa from per-guide data (ends: start and end
// point per guide, then the start tangents; refs: R1-R4 per guide; NG;
// tangent-given bytes; build bytes F0 position, F1 twist, F2 size; option
// and request bytes; pieces - 1; NS and the station points; spine record;
// abscissa and signed area per guide; unit spine direction out; `dynar`
// indexes of the position law, two twist laws and the size law, and the
// handle of their table, out). Two guides give one linear arc per law.
// Status 36 (no room), 4812 (the interpolation refuses the points) or the
// spine direction's status; the law table is freed on failure. Result 0.
KOV_API int32_t crbc01(const double* ends, const double* refs, const int32_t* ng, const int8_t* tangent_given,
                       const double* tangents, const int8_t* build, const int8_t* options, const int8_t* request,
                       const int32_t* npieces1, const int32_t* ns, const double* stations, const double* spine,
                       const double* abscissa, const double* area, double* spine_dir, int32_t* pos_law,
                       int32_t* twist1, int32_t* twist2, int32_t* size_law, int32_t* handle, int32_t* status);

// ----------------------------------------------- editing the guide-curve set
// Keeps, in order, the entries 1..N of ARRAY (L bytes each) whose mask byte
// has bit 0 set, closing the gaps; COUNT := the entries kept. Result 0.
KOV_API int32_t elimin(const int32_t* n, const int8_t* mask, void* array, const int32_t* bytes, int32_t* count);
// Removes from every per-curve array of a set of NC curves (NC + EXTRA
// entries) the curves the mask drops: A1-A3 4-byte entries, A4 8-byte, A5
// and A6 bytes, A7 points; then each of the NR rows of points of Q (NQ a
// row) and R (NC a row). Nothing when NC is 0. Result 0.
KOV_API int32_t crveli(const int32_t* nc, const int8_t* mask, int32_t* a1, int32_t* a2, int32_t* a3, double* a4,
                       int8_t* a5, int8_t* a6, double* a7, double* q, const int32_t* nq, double* r,
                       const int32_t* nr, const int32_t* extra);
// Reverses the order of the N curves of a set: A1-A4 (4 bytes), B (24), C
// (24 K when K is not 0), D (96), E1, E2 (8), F (4); exchanges the two
// entries of T1, T2, T3 (4 M, 8 M, 24 M bytes); when A is not 0 reverses
// G1, G2, G3 (4 A, 8 A, 24 A bytes); reverses the N - 1 junction codes,
// each non-zero code c becoming 10 - c, and the guide saved pile. Result 0.
KOV_API int32_t crrenv(const int32_t* n, int32_t* a1, int32_t* a2, int32_t* a3, int32_t* a4, double* b, double* c,
                       const int32_t* k, double* d, double* e1, double* e2, int32_t* f, int32_t* t1, double* t2,
                       double* t3, const int32_t* m, int32_t* g1, double* g2, double* g3, const int32_t* a,
                       int32_t* junctions);
// OUT := window W of curve C re-cut to start where point P projects on it
// (W when P does not project before its end), the way W runs (with or
// against the curve's parameter); a closed window runs once around from
// there, or is the whole curve when P lies at its seam. Result 0.
KOV_API int32_t parmon(const double* p, const double* c, const double* w, double* out);

// ------------------------------------------------- tangent-law segment blends
// OUT := the cubic Hermite blend at T of the vectors A(1..3) (t = 0) and
// A(4..6) (t = 1), with the derivatives B at the ends whose FLAGS byte is
// set; with PROJ its component along N removed. The fifth argument is not
// read. Status 0. Result 0.
KOV_API int32_t echpgn(const double* t, const double* a, const int8_t* flags, const double* b, const double* spare,
                       const int8_t* proj, const double* n, double* out, int32_t* status);
// The scalar law of a segment from its end values E, middle value M and,
// with SLOPES, end slopes D: coefficients C(1..5) and the safe shape KIND
// (2 quadratic out of bounds, 3 quadratic, 5 with the end slopes). Result 0.
KOV_API int32_t appnrm(const double* e, const double* m, const int8_t* slopes, const double* d, int32_t* kind,
                       double* c);
// OUT := V scaled to the length SCALE f(T) of the scalar law (KIND, C); OUT
// (which may be V) is left alone when V is shorter than the tolerance.
// Result 0.
KOV_API int32_t nrmpgn(const double* v, const double* t, const int32_t* kind, const double* c, const double* scale,
                       double* out);
// Fits one arc of a tangent law: N Bernstein control points a coordinate
// through the NP samples R (leading dimension LD) at T, with the end values
// P0, P1 and derivatives D0, D1 imposed as FIX0..FIXD1 say, the smoothing
// weight SMOOTH, targets turned at most by the sine ANGLE (away from the
// normals W with USEW) and stretched at most by STRETCH. C := power
// coefficients (FORM 1) or control points, one column of N a coordinate;
// DEV, TDEV the largest deviation (radians) and where; ANGLIM, LENLIM
// whether a limit acted. Result 1 with status 228 (conditions or settings
// out of range), 36 (no work table) or 81 (the law degenerates at once),
// else 0.
KOV_API int32_t apptgt(const int32_t* n, const double* p0, const double* p1, const double* d0, const double* d1,
                       const int8_t* fix0, const int8_t* fix1, const int8_t* fixd0, const int8_t* fixd1,
                       const int32_t* np, const int32_t* ld, const double* t, const double* r, const int8_t* usew,
                       const double* w, const double* angle, const double* stretch, const double* smooth,
                       const int32_t* form, double* c, double* dev, double* tdev, int8_t* anglim, int8_t* lenlim,
                       int32_t* status);

// ----------------------------------------------------- section checks
// OUT := cos(a) U + sin(a) V, a the law's value at (ARC, T) in degrees,
// the cosine and sine negated where S(1), S(2) is -1. While FIXED is clear
// the signs are settled from P against U and V (reset first unless FIRST,
// SIDE telling which side counts as positive); FIXED is set once both are
// known. Result 0.
KOV_API int32_t crver3(const double* u, const double* v, const double* p, const int8_t* first, const int8_t* side,
                       const double* law, const int32_t* arc, const double* t, int8_t* fixed, int16_t* s,
                       double* out);
// CLASS := 3 for a window over several arcs, else its arc's coefficient
// count capped at 3. Result 0.
KOV_API int32_t s2crvpt(const double* curve, const double* window, int32_t* cls);
// DMIN, DMAX := the smallest and largest distance from the plane of frame
// PLANE (origin, u, v) of samples of window W, each arc sampled between its
// coefficient count and its sample count by F (0..1), scaled by the part of
// the arc inside the window, at least 2. Result 0.
KOV_API int32_t diplco(const double* curve, const double* window, const double* plane, const double* f,
                       double* dmin, double* dmax);

// ------------------------------------------------ verification of sections
// verif: end END (1 start, 2 end) of window CW of C, then the other end,
// projected on window AW of A; an end matches when its foot lies within the
// squared distance DIST. MATCH := -1 when the first end tried matched, else
// 0; POINT, T, ARC, TANG the foot, its parameter, arc and unit tangent;
// STATUS 1 when neither end matches. Result 0.
KOV_API int32_t verif(const double* c, const double* cw, const double* a, const double* aw, const double* dist,
                      const int32_t* end, int8_t* match, double* point, double* t, int32_t* arc, double* tang,
                      int32_t* status);
// CENTRE := the centroid of window CW of C; NEAR := the point of C nearest
// to the curve S when C comes nearer to S than its centroid does, else the
// centroid. The temporary curves are deleted on every path. STATUS that of
// the moments or of the geometry calls. Result 0.
KOV_API int32_t s2ddww(const double* c, const double* cw, const double* s, const double* sw, double* centre,
                       double* near, int32_t* status);
// The point of spine S nearest to P, its parameter and unit tangent;
// status 172 when |TANG . N| exceeds LIMIT. Result 1 on failure (traced
// with the step), else 0.
KOV_API int32_t s2spnln(const double* p, const double* n, const double* s, const double* sw, const double* limit,
                        double* t, double* work, double* point, double* tang, int32_t* status);
// Crossings of windows AW of A and BW of B (at most 16): arcs and local
// parameters on each, a crossing just beyond a window's end moved onto it;
// none when the curves stay farther apart than tolerance 2. Result 0.
KOV_API int32_t xcrcrs(const double* a, const double* b, const double* aw, const double* bw, int32_t* arca,
                       int32_t* arcb, double* ta, double* tb, int32_t* count);
// Verification of section K of a guide-curve sweep (32 arguments: model
// memory, spine record and window, K, the section's record and window, the
// guides' record and window addresses, the law support base, the law
// record addresses, the eight configuration flags, the spine positions
// (parameters, arcs), the frame (12 reals), the area, the sweep direction,
// the closed flags, the guide meeting points, arcs and parameters, the
// guide direction bytes, the orientation bytes, the reversed and crossing
// bytes, the crossing's arc and parameter on the section, the kink count,
// the angle signs, the kink strictness, the spine's closed byte, the skip
// byte, status). Status 0, 23, 36, 169-181 or 245 (reported to the error
// register, severity 4 for 36, else 3); 180 is a warning. Result 0.
KOV_API int32_t crveri(double* data, const double* spine, const double* sw, const int32_t* k, const double* curve,
                       const double* cw, const int32_t* gcurves, const int32_t* gwindows, const int32_t* law_base,
                       const int32_t* laws, const int8_t* flags, double* spos, int32_t* sarc, double* frame,
                       double* area, int8_t* direction, int8_t* closed, double* meet, int32_t* marc, double* mt,
                       int8_t* gdir, int8_t* orient, int8_t* reversed, int8_t* crossing, int32_t* carc, double* ct,
                       int32_t* kinks, int16_t* signs, const int32_t* strict, int8_t* spine_closed,
                       const int8_t* skip, int32_t* status);

// ------------------------------------------------ guide meetings and order
// The tangent prescription at the guides' meetings (14 arguments: model
// memory, spine record and window, guide record addresses, a word not
// read, the reference (surface record for M = 1, direction for M = 2, 3),
// the eight configuration flags, NF and the second group's flag bytes, the
// mode M (< 0 saved-pile entry -M, 1 surface, 2 parallel, 3 perpendicular,
// 0 none), the meetings' arcs and parameters, the guides' derivatives out,
// status). Tolerances 2 and 4 are R and R squared for the call. Status 0,
// 182, 183, 184, 269 or 270 (traced "CRVER2;"). Result 0.
KOV_API int32_t crver1(double* data, const double* spine, const double* sw, const int32_t* curves, const int32_t* spare,
                       const double* reference, const int8_t* flags, const int32_t* nf, const int8_t* fbytes,
                       const int32_t* mode, const int32_t* arcs, const double* params, double* derivatives,
                       int32_t* status);
// Where each of the NG guides meets section K (model memory, spine record,
// K, the section's record and window, the sections' keys on the spine, the
// guides' record addresses (point elements for kind bytes with bit 0
// clear), window addresses and kind bytes, NG, then the meeting arcs and
// parameters on the guides, keys on the section (4-byte) for every section
// row, NS, the meeting points, the meeting keys on the section in hand,
// the closed flags (byte 2 + j), the guides' direction bytes, the
// sections' start and end keys, the section's closed byte, a word not
// read, the order table, a word not read, status); the guides are put in
// the order of their meetings in every per-guide array. Status 248 (a
// guide misses the section or meetings disagree) or 249 (a point guide
// unread or off the section), traced "ORIGINE ERREUR;" with the internal
// code, then "CRVER2;". Result 0.
KOV_API int32_t crver2(double* data, const double* spine, const int32_t* k, const double* curve, const double* cw,
                       const double* spine_keys, int32_t* curves, int32_t* windows, int8_t* kinds, const int32_t* ng,
                       int32_t* marc, double* mt, float* ms, const int32_t* ns, double* points, double* keys,
                       int8_t* closed, int8_t* dirs, double* start_keys, double* end_keys, int8_t* section_closed,
                       int32_t* spare1, int32_t* order, int32_t* spare2, int32_t* status);
// Guide K of N placed at the seam of a closed section (the per-guide arrays
// of crver2, the section in hand and the section count): between the first
// and last guides placed it must coincide with one of them (status 23);
// its meetings on the earlier sections go to their ends, and it moves to
// the place of the last guide placed. Result 0.
KOV_API int32_t hareng(int32_t* curves, int32_t* windows, int8_t* kinds, int32_t* order, int8_t* closed,
                       int8_t* dirs, double* keys, int32_t* marc, double* mt, float* ms, double* points,
                       const double* end_keys, const int32_t* section, const int32_t* ns, const int32_t* k,
                       const int32_t* n, int32_t* status);
// M := the working frame (12 reals): the rows of the working transformation
// that the view (model word 218: 1, 2 or 3) selects, and the view's
// coordinate offset (the `ges` real at decale(1) + 110) along its own axis,
// mapped by the transformation. Result 0.
KOV_API int32_t tripas(double* m);
// The point of a point element (2 or 3 coordinates, count out) and its
// optional data, each with a found flag: attributes 1 and 3 (the second
// read only for 3 coordinates) are directions, attribute 5 a value (one of
// magnitude exactly 1e6 reads as 1e20). entliz converts into the working
// frame: the point mapped and scaled, the directions mapped by the
// transposed linear part and turned into angles in degrees (with 2
// coordinates one, else three; 0 for a pair within 1e-8 of zero), the
// value scaled; antliz answers them as read. Status 0, or the point
// reader's (27, 186) with nothing else read. Result 0.
KOV_API int32_t entliz(double* data, const int32_t* element, double* point, int32_t* n, double* first,
                       int32_t* has_first, double* second, int32_t* has_second, double* value, int32_t* has_value,
                       int32_t* status);
KOV_API int32_t antliz(double* data, const int32_t* element, double* point, int32_t* n, double* first,
                       int32_t* has_first, double* second, int32_t* has_second, double* value, int32_t* has_value,
                       int32_t* status);
