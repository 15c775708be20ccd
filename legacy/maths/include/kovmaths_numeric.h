// The numerical library.
//
// Every argument by address; sizes first (dimension n, then counts), inputs,
// outputs, the status last. The status is cleared on entry (where a routine
// says otherwise, after its first check); the result is 1 on failure with the
// status set, 0 on success. Outputs a failing routine did not reach keep their
// contents. Vectors are n consecutive reals; matrices and lists of vectors
// are stored by columns; a box is its n lower then its n upper bounds.
// Thresholds are constants of the routines; nothing here is re-entrant.
#pragma once

#include <cstdint>

#include "kov/legacy.h"


#ifdef __cplusplus
namespace kov::num {
// Status codes.
constexpr int32_t kNoMemory = 36;          // a work table was refused
constexpr int32_t kNoConvergence = 4701;   // iteration limit reached
constexpr int32_t kSingularNewton = 4702;  // singular Newton or Gram system
constexpr int32_t kSingular = 4703;        // singular matrix or system
constexpr int32_t kEigenFailed = 4704;     // symmetric eigen-decomposition failed
constexpr int32_t kNoDiagonal = 4707;      // no usable diagonal second derivative
constexpr int32_t kZeroLeading = 4709;     // leading coefficient exactly zero, degenerate conic
constexpr int32_t kNullVector = 4710;      // null or degenerate vector, direction or point
constexpr int32_t kBadArgument = 4712;     // size below its minimum, bad box, index out of range
constexpr int32_t kNoSolution = 4713;      // no acceptable solution
constexpr int32_t kNotDeliverable = 4715;  // derivative set or option not deliverable
constexpr int32_t kLeftBox = 4716;         // an iterate left its box
constexpr int32_t kUndetermined = 4717;    // undetermined or degenerate result (outputs written)
constexpr int32_t kTooLarge = 4718;        // size above the cap, unsupported option or kind
constexpr int32_t kListFull = 4720;        // a result list is full
constexpr int32_t kNoPath = 4721;          // no path or no defined quantity
constexpr int32_t kNotOrthonormal = 4722;  // placement axes not unit or not orthogonal
// Cap of the eliminating and decomposing routines.
constexpr int32_t kMaxOrder = 20;
// Point-list kinds: points in order, alternately from both ends, polyline.
constexpr int32_t kPointsInOrder = 17;
constexpr int32_t kPointsAlternate = 274;
constexpr int32_t kPolyline = 8467;
// Linear-map kinds of ynmnmr, by depth.
constexpr int32_t kRegular = 258, kSingularMap = 514;
constexpr int32_t kIsometry = 4355, kSimilarity = 8451, kDilation = 12547, kZeroMap = 4611, kProjector = 8707;
constexpr int32_t kDirectIsometry = 69892, kMirrorIsometry = 135428, kHomothety = 73988;
constexpr int32_t kIdentity = 1118469;
}  // namespace kov::num
#endif

// ------------------------------------------------------------- matrices
// DET := determinant of the N x N matrix A (N <= 20 from N = 4 on); a singular
// matrix gives 0 with status 0. 4712 N < 1, 4718 N > 20.
KOV_API int32_t ynmxmr(const int32_t* n, const double* a, double* det, int32_t* status);
// B := inverse of A (B may be A). 4712 N < 1, 4718 N > 20, 4703 singular (B
// then holds a partial elimination for N >= 3).
KOV_API int32_t ynmimr(const int32_t* n, const double* a, double* b, int32_t* status);
// C(M, N) := A(M, K) B(K, N). 4712 a size not positive.
KOV_API int32_t ynmpmm(const int32_t* m, const int32_t* k, const int32_t* n, const double* a, const double* b,
                       double* c, int32_t* status);
// Y(M) := A(M, N) X(N). 4712 a size not positive.
KOV_API int32_t ynmpmv(const int32_t* m, const int32_t* n, const double* a, const double* x, double* y,
                       int32_t* status);
// B(N, M) := transpose of A(M, N). 4712 a size not positive.
KOV_API int32_t ynmrmm(const int32_t* m, const int32_t* n, const double* a, double* b, int32_t* status);
// X with A X = B by full pivoting. 4712 N < 1, 4718 N > 20, 4703 a pivot not above 1e-38.
KOV_API int32_t ynsega(const int32_t* n, const double* a, const double* b, double* x, int32_t* status);
// Tridiagonal system: diagonal D, sub-diagonal A (A1 unread), super-diagonal C
// (CN unread), right side R; X may be R. 4712 N < 1, 4703 an eliminated
// diagonal below 1e-15, 36 no work table (N > 20).
KOV_API int32_t ynsetr(const int32_t* n, const double* d, const double* a, const double* c, const double* r,
                       double* x, int32_t* status);

// -------------------------------------------------------------- vectors
// DOT := U . V. 4712 N < 1.
KOV_API int32_t ynvpvv(const int32_t* n, const double* u, const double* v, double* dot, int32_t* status);
// NORM := |V| and UNIT := V / |V| (UNIT may be V). 4712 N < 1; 4710 norm <= 1e-15
// (UNIT unwritten; NORM written unless N = 1).
KOV_API int32_t ynvuvv(const int32_t* n, const double* v, double* unit, double* norm, int32_t* status);
// W := the N(N-1)/2 components Ui Vj - Uj Vi, pairs i < j in order. 4712 N < 2.
KOV_API int32_t ynvevv(const int32_t* n, const double* u, const double* v, double* w, int32_t* status);
// ANGLE := unoriented angle of U and V in [0, pi]. 4712 N < 2, 4710 both |U ^ V| and U . V zero.
KOV_API int32_t ynvrvv(const int32_t* n, const double* u, const double* v, double* angle, int32_t* status);
// Signed angle in [-pi, pi] from U to V about AXIS (3-D); no status.
KOV_API double ynvavv(const double* u, const double* v, const double* axis);
// ANGLE := oriented angle in [0, 2 pi) from U to V about REF (3-D). 4710 as ynvrvv.
KOV_API int32_t ynvivv(const double* u, const double* v, const double* ref, double* angle, int32_t* status);
// FLAG := 1 parallel, 2 orthogonal, 0 neither, within the angle ALPHA (radians).
// 4712 N < 2 or ALPHA >= pi/2, 4710 a squared norm <= 1e-15.
KOV_API int32_t ynvovv(const int32_t* n, const double* u, const double* v, const double* alpha, int32_t* flag,
                       int32_t* status);
// W := vector orthogonal to the N-1 columns of V(N, N-1): W . X = det(X, V) for
// N >= 3, V turned by +90 degrees for N = 2. 4712 N < 2, 4718 N > 21, 36 no work table.
KOV_API int32_t ynvvvv(const int32_t* n, const double* v, double* w, int32_t* status);
// W := the K columns of V(N, K) orthonormalised in order (W may be V). 4712 K > N,
// N < 1, K < 1; 4710 a remainder shorter than 1e-12 (earlier columns written); 36
// no work table (K > 20).
KOV_API int32_t ynvgvv(const int32_t* n, const int32_t* k, const double* v, double* w, int32_t* status);
// VALUE := C + Q . X. 4712 N < 2.
KOV_API int32_t ynphoh(const int32_t* n, const double* q, const double* c, const double* x, double* value,
                       int32_t* status);

// ------------------------------------------------------ low-degree roots
// OUT := VALUES with the negligible ones set to 0 (OUT may be VALUES): MODE 0
// |value| <= TOL, 2 |value| <= TOL max|value|, 1 from the first gap (a value
// below TOL times the next larger one). 4712 N < 1, 4718 bad mode, 36 no work table.
KOV_API int32_t yntrzr(const int32_t* n, const double* values, const double* tol, const int32_t* mode, double* out,
                       int32_t* status);
// NORM := KIND 0 max, 1 sum of absolute values, 2 Euclidean; OUT := V / NORM (OUT
// may be V). 4712 N < 1, 4718 bad kind (NORM := 0), 4710 norm 0 (OUT unwritten).
KOV_API int32_t yntrnr(const int32_t* n, const double* v, const int32_t* kind, double* out, double* norm,
                       int32_t* status);
// Roots of C1 x**2 + C2 x + C3 as two (real, imaginary) pairs. 4709 C1 = 0.
KOV_API int32_t ynze2r(const double* c, double* roots, int32_t* status);
// Roots of C1 x**3 + ... + C4 as three pairs, the polished real root first. 4709 C1 = 0.
KOV_API int32_t ynze3r(const double* c, double* roots, int32_t* status);
// Roots of the polynomial of DEGREE (1..4), DEGREE + 1 coefficients highest
// first; COUNT := the degree left once vanishing leading coefficients are
// dropped (0: no root). 4712 DEGREE < 1, 4718 DEGREE > 4, 4717 all negligible.
KOV_API int32_t ynzenr(const int32_t* degree, const double* c, int32_t* count, double* roots, int32_t* status);
// Roots of A z**2 + B z + C, complex coefficients as (real, imaginary) pairs in C
// (6 reals, A first); ROOTS two complex; COUNT 0, 1, 2, or 3 for every z. Result 0.
KOV_API int32_t ynze2c(const double* c, double* roots, int32_t* count);

// ------------------------------------------------- matrix scale (3 x 3)
// RE, IM := the three eigenvalues of the 3 x 3 matrix A (by columns). Result 0.
KOV_API int32_t trdiag(const double* a, double* re, double* im);
// S := scale of the linear part of the transformation matrix M; ISO := true
// when the eigenvalue moduli agree within 1e-4 (S their mean), else S the largest.
KOV_API int32_t trangc(const double* m, double* s, int32_t* iso);

// ---------------------------------------------------- mean planes, lines
// Points P(LD, N); scatter S = (Sxx, Syy, Szz, Sxy, Sxz, Syz).
// C := centroid, S := scatter, EV := its eigenvalues ascending; 1 when every point
// lies within EPS/2 of the centroid or N < 1.
KOV_API int32_t solmpr(const double* p, const int32_t* ld, const int32_t* n, const double* eps, double* c,
                       double* s, double* ev);
// V := unit eigenvector of S for LAMBDA; 1 when it is undetermined (V unwritten).
KOV_API int32_t clvcpr(const double* s, const double* lambda, double* v);
// DMAX := largest squared distance of the points from the line frame L, IMAX the
// first point reaching it (1 when none is off the line). Result 0.
KOV_API int32_t ecrdrt(const double* p, const int32_t* ld, const int32_t* n, const double* l, double* dmax,
                       int32_t* imax);
// Mean plane A x + B y + C z + D = 0 (unit normal, D centred between the extreme
// distances, DEV half their spread); 1 when the points lie within EPS/2 of a point or a line.
KOV_API int32_t plmoyn(const double* p, const int32_t* ld, const int32_t* n, const double* eps, double* a,
                       double* b, double* c, double* d, double* dev);
// Mean line L := (unit direction, centroid); 1 on failure (L unwritten).
KOV_API int32_t drmoyn(const double* p, const int32_t* ld, const int32_t* n, const double* eps, double* l);
// Points P(3, N); T the point tolerance of the current set (TOL in plnmo3,
// plnmo4). STATUS 1 all within T/2 of the centroid (lines: no direction), 2 the
// points lie on a line, 3 too few points, 4 tested fit beyond T, 5 no normal.
// Result 0; nothing is written on a non-zero STATUS.
// PL := plane frame of the mean plane through the centroid.
KOV_API int32_t plnmoy(const double* p, const int32_t* n, double* pl, int32_t* status);
// As plnmoy, the plane centred between the extreme distances; 4 when half their spread exceeds T.
KOV_API int32_t plnmoi(const double* p, const int32_t* n, double* pl, int32_t* status);
// Unit normal (A, B, C) and D of the plane through the centroid.
KOV_API int32_t plnmo1(const double* p, const int32_t* n, double* a, double* b, double* c, double* d,
                       int32_t* status);
KOV_API int32_t plnmo3(const double* p, const int32_t* n, const double* tol, double* a, double* b, double* c,
                       double* d, int32_t* status);
// Plane centred between the extreme distances, DEV half their spread.
KOV_API int32_t plnmo2(const double* p, const int32_t* n, double* a, double* b, double* c, double* d, double* dev,
                       int32_t* status);
KOV_API int32_t plnmo4(const double* p, const int32_t* n, const double* tol, double* a, double* b, double* c,
                       double* d, double* dev, int32_t* status);
// Mean line L := (unit direction, centroid); drtmoi: 4 when a point lies farther than T/2.
KOV_API int32_t drtmoy(const double* p, const int32_t* n, double* l, int32_t* status);
KOV_API int32_t drtmoi(const double* p, const int32_t* n, double* l, int32_t* status);

// ------------------------------------------ symmetric eigen-decomposition
// VALUES := the N (2 or 3) eigenvalues ascending, VECTORS := unit eigenvectors by
// columns, of the exactly symmetric A. 4712 N < 2, 4718 N > 3, 4704 not symmetric
// or no decomposition.
KOV_API int32_t ynmdsy(const int32_t* n, const double* a, double* vectors, double* values, int32_t* status);
// Workers for 2 x 2 and 3 x 3; OPTION 1 counts every characteristic root as
// real, otherwise only roots with a zero imaginary part; COUNT eigenvalues found.
KOV_API int32_t wnmdm2(const int32_t* option, const double* a, int32_t* count, double* vectors, double* values,
                       int32_t* status);
KOV_API int32_t wnmdm3(const int32_t* option, const double* a, int32_t* count, double* vectors, double* values,
                       int32_t* status);
// VALUES := the three (complex) eigenvalues of A as (real, imaginary) pairs, by increasing modulus.
KOV_API int32_t wnmdm3c(const double* a, double* values, int32_t* status);

// ------------------------------------------------------------ matrix kinds
// POSITION := 1-based position in LIST(COUNT) of the first code matching the
// most specific kind of the 2 x 2 or 3 x 3 linear part A (words tried from the
// deepest; an unset word is 0), 0 when none. 4712 N outside 2..3.
KOV_API int32_t ynmnmr(const int32_t* n, const double* a, const int32_t* count, const int32_t* list,
                       int32_t* position, int32_t* status);
// Tests for N = 2..20 (4712 otherwise), within 1e-12. KIND: wnmnm1 1 identity, 2
// other scalar matrix; wnmnm2 1 orthonormal columns; wnmnm3 1 zero, 2 projector;
// wnmnm4 1 dilation e I + (1 - e) P along a projector P; 0 otherwise.
KOV_API int32_t wnmnm1(const int32_t* n, const double* a, int32_t* kind, int32_t* status);
KOV_API int32_t wnmnm2(const int32_t* n, const double* a, int32_t* kind, int32_t* status);
KOV_API int32_t wnmnm3(const int32_t* n, const double* a, int32_t* kind, int32_t* status);
KOV_API int32_t wnmnm4(const int32_t* n, const double* a, int32_t* kind, int32_t* status);

// ------------------------------------------------------------- affine maps
// A := A1 A2, T := A1 T2 + T1. 4712 N < 1.
KOV_API int32_t ynactt(const int32_t* n, const double* a1, const double* t1, const double* a2, const double* t2,
                       double* a, double* t, int32_t* status);
// Inverse map: AI := A^T (KIND 0) or A^-1 (KIND 1), TI := -AI T. 4712 N < 1,
// 4718 KIND > 1; general kind: 4703 singular, 4718 N > 20.
KOV_API int32_t ynaitt(const int32_t* n, const double* a, const double* t, const int32_t* kind, double* ai,
                       double* ti, int32_t* status);
// The map in the frame (S, U): AO := S^-1 A S, TO := S^-1 (A U + T - U); KIND as
// ynaitt. 4712 N < 1, 4718 KIND > 1 or N > 20, 4703 singular S.
KOV_API int32_t ynaatt(const int32_t* n, const double* a, const double* t, const double* s, const double* u,
                       const int32_t* kind, double* ao, double* to, int32_t* status);
// Rotation by ANGLE about P (N = 2) or about the unit AXIS through P (N = 3):
// R, T. 4712 N < 2, 4718 N > 3.
KOV_API int32_t ynawrt(const int32_t* n, const double* angle, const double* p, const double* axis, double* r,
                       double* t, int32_t* status);
// Map of the unit cube onto BOX: ORIGIN := lower bounds, M := diagonal of the edge lengths. 4712 N < 1.
KOV_API int32_t ynadpp(const int32_t* n, const double* box, double* origin, double* m, int32_t* status);
// XO := A X + T and VO := A V (V n x n). 4712 N < 1.
KOV_API int32_t ynatpp(const int32_t* n, const double* x, const double* v, const double* a, const double* t,
                       double* xo, double* vo, int32_t* status);

// -------------------------------------------------------------------- boxes
// OUT := BOX widened by MARGINS per axis (OUT may be BOX); 4712 a negative width
// (the axes before it written). All: 4712 N < 1.
KOV_API int32_t ynmtvv(const int32_t* n, const double* box, const double* margins, double* out, int32_t* status);
// D2 := smallest squared distance of the two boxes (0 when they meet).
KOV_API int32_t ynoavv(const int32_t* n, const double* b1, const double* b2, double* d2, int32_t* status);
// D2 := largest squared distance between a point of box 1 and one of box 2.
KOV_API int32_t yneavv(const int32_t* n, const double* b1, const double* b2, double* d2, int32_t* status);
// Step box around X of half-widths D clipped to BOX: MODE 1 X a corner (OUT the
// N step ends into the box), MODE 2 otherwise (OUT a box).
KOV_API int32_t ynydoo(const int32_t* n, const double* x, const double* d, const double* box, int32_t* mode,
                       double* out, int32_t* status);
// KIND 0 X outside (or V leaving on both signs), 2 strictly inside, 1 on the
// boundary with W = V or -V the direction entering or sliding along the box.
KOV_API int32_t yngovv(const int32_t* n, const double* x, const double* v, const double* box, int32_t* kind,
                       double* w, int32_t* status);
// SIDE of C + Q . x = 0 on which the parallelepiped O + E [0, 1]^N lies: 2
// positive, 0 negative, 1 meets or touches. 4718 N > 3.
KOV_API int32_t yngphp(const int32_t* n, const double* c, const double* q, const double* o, const double* e,
                       int32_t* side, int32_t* status);

// ----------------------------------------------------------- nearest points
// A segment is its two end points (parameter 0 to 1), degenerate when its
// squared length is at most 1e-15; a line is a unit direction then a point.
// D2 := squared distance from P to the segment, T its parameter. 4712 N < 1;
// 4717 degenerate segment (T 0.5, D2 to its midpoint, written).
KOV_API int32_t ynoapl(const int32_t* n, const double* p, const double* seg, double* d2, double* t,
                       int32_t* status);
// Nearest of the M points (KIND below 8467: INDEX the point, T 0) or of the
// segments between consecutive points (KIND 8467 and above: INDEX the segment,
// T its parameter). 4712 N < 1 or M < 2.
KOV_API int32_t ynoaon(const int32_t* n, const double* p, const int32_t* m, const double* pts, const int32_t* kind,
                       double* d2, int32_t* index, double* t, int32_t* status);
// As ynoaon, only strictly within the squared distance DLIM (D2 starts there),
// after a box pre-filter of half-width sqrt(DLIM) + E; without a hit INDEX keeps
// its value (points) or is 0 (segments).
KOV_API int32_t ynoaod(const int32_t* n, const double* p, const int32_t* m, const double* pts, const int32_t* kind,
                       const double* dlim, const double* e, double* d2, int32_t* index, double* t,
                       int32_t* status);
// Closest points of two segments: parameters T1, T2, squared distance D2. 4712
// N < 2; 4717 a degenerate segment or overlapping parallel segments (middle of
// the overlap; outputs written).
KOV_API int32_t ynoall(const int32_t* n, const double* s1, const double* s2, double* d2, double* t1, double* t2,
                       int32_t* status);
// Closest points of a segment (T) and a line (signed length S). 4712 N < 2;
// 4717 degenerate or parallel segment (its midpoint; outputs written).
KOV_API int32_t ynoal2(const int32_t* n, const double* seg, const double* line, double* d2, double* t, double* s,
                       int32_t* status);
// Closest points of two lines (signed lengths S1, S2). 4712 N < 2; 4717 parallel
// (the feet of the perpendiculars from the origin; outputs written).
KOV_API int32_t ynoali(const int32_t* n, const double* l1, const double* l2, double* d2, double* s1, double* s2,
                       int32_t* status);
// For M pairs of 3-D lines (points P1, P2 and directions U, V, 3 x M), OUT := the
// midpoints of their closest points (KIND 1; a parallel pair leaves 4717 in the
// status) or of their points at the lengths T (KIND 2). 4718 bad kind, 4712 M < 1,
// 4710 a direction shorter than 1e-15.
KOV_API int32_t ynoalo(const int32_t* kind, const int32_t* m, const double* p1, const double* u, const double* p2,
                       const double* v, const double* t, double* out, int32_t* status);
// Orthogonal projection of P onto ORIGIN + span of the K orthonormal columns of
// V: COORDS, and D2 the squared distance. 4712 K > N, N < 1 or K < 0.
KOV_API int32_t ynoaot(const int32_t* n, const int32_t* k, const double* p, const double* origin, const double* v,
                       double* d2, double* coords, int32_t* status);
// Nearest point Q + a U + b V (a, b >= 0, a + b <= 1) of a triangle: AB := (a, b).
// 4712 N < 1; 4717 a degenerate edge met on the edge path (outputs written).
KOV_API int32_t ynoatr(const int32_t* n, const double* p, const double* q, const double* u, const double* v,
                       double* d2, double* ab, int32_t* status);

// ------------------------------------------- hyperplanes, subspace coordinates
// Unit normal Q and C of the hyperplane Q . x + C = 0 through P spanned by the
// N-1 columns of V. 4712 N < 2, 4710 zero normal.
KOV_API int32_t ynrchh(const int32_t* n, const double* p, const double* v, double* c, double* q, int32_t* status);
// P := foot of the perpendicular from the origin on Q . x + C = 0 and B := an
// orthonormal basis of the hyperplane (N = 2 or 3; b1, b2, q right-handed).
// 4712 N < 2, 4718 N > 3, 4710 |Q|**2 <= 1e-30.
KOV_API int32_t ynrphh(const int32_t* n, const double* c, const double* q, double* p, double* b, int32_t* status);
// C(j, i) := (X_i - O) . V_j for M points (C is K x M). 4712 N <= 0 or M <= 0.
KOV_API int32_t ynjont(const int32_t* n, const int32_t* m, const double* x, const int32_t* k, const double* o,
                       const double* v, double* c, int32_t* status);
// T := (P - A) . (B - A) / |B - A|**2, not clamped. 4712 N < 1, 4710 |B - A|**2 <= 1e-15.
KOV_API int32_t ynjool(const int32_t* n, const double* p, const double* a, const double* b, double* t,
                       int32_t* status);
// COORDS := projection of P on the D-dimensional subspace (O, V orthonormal),
// PRODUCTS(j, i) := W_i . V_j for C vectors W (D x C). 4712 N <= 0, N < C, N < D, C < 0, D < 0.
KOV_API int32_t ynjott(const int32_t* n, const int32_t* c, const int32_t* d, const double* p, const double* w,
                       const double* o, const double* v, double* coords, double* products, int32_t* status);
// COORDS of the vector V in the basis of K columns: MODE 0 orthonormal, 1
// orthogonal, other general (Gram system). 4712 N < K, N <= 0, K < 1; 4718 N > 10;
// 4710 mode 1 with a column of squared length below 1e-15; 4702 singular (K = 2),
// 4703 singular (other K).
KOV_API int32_t ynjovv(const int32_t* n, const int32_t* k, const double* v, const double* basis, const int32_t* mode,
                       double* coords, int32_t* status);
// X_i := O + sum_j C(j, i) V_j for M points. 4712 N <= 0, M <= 0, K < 0, N < K.
KOV_API int32_t ynrann(const int32_t* n, const int32_t* k, const int32_t* m, const double* c, const double* o,
                       const double* v, double* x, int32_t* status);
// X := O + sum_j Y_j V_j. 4712 N <= 0, K < 0, N < K.
KOV_API int32_t ynraoo(const int32_t* n, const int32_t* k, const double* y, const double* o, const double* v,
                       double* x, int32_t* status);

// ------------------------------------------------------------ 3-D placements
// Plane frame (x of origin, axis 1, axis 2, then y, then z) to ORIGIN and AXES
// (axis 1 then axis 2), and back; the outputs are always written. 4710 an axis of
// squared length <= 1e-24 or parallel axes, 4722 not orthonormal within 1e-12.
KOV_API int32_t ynqpcm(const double* frame, double* origin, double* axes, int32_t* status);
KOV_API int32_t ynqpmc(const double* origin, const double* axes, double* frame, int32_t* status);
// Canonical surface record (kind as its first 2-byte integer, reals from its
// second 8-byte word) of kind 5, 7, 9 or 11 to ORIGIN, FRAME (u, w x u, w),
// PARAMS (three shape values) and FURTHER (4 reals for kinds 5 and 11, 3 for 7
// and 9); other kinds write nothing. 4710 null axis, 4712 bad radius.
KOV_API int32_t ynqccm(const void* record, double* origin, double* frame, double* params, double* further,
                       int32_t* status);
// Point of the sphere (PARAMS 1, 0, radius) at the angles THETA, PHI, and the
// angles of a point. 4712 PARAMS not of a sphere.
KOV_API int32_t wnusp1(const double* theta, const double* phi, const double* origin, const double* frame,
                       const double* params, double* point, int32_t* status);
KOV_API int32_t wnusp2(const double* point, const double* origin, const double* frame, const double* params,
                       double* theta, double* phi, int32_t* status);
// CODE of (T, S) against [A, B] x [LO, HI], T of period 2 pi: 0 inside, 1 above,
// 2 beyond B and above, 3 beyond B, 4 beyond B and below, 5 below, 6 beyond A and
// below, 7 beyond A, 8 beyond A and above; TOUT, SOUT the nearer bounds, written
// only for a parameter outside.
KOV_API int32_t wnreca(const double* t, const double* s, const double* a, const double* b, const double* lo,
                       const double* hi, int32_t* code, double* tout, double* sout, int32_t* status);

// ----------------------------------------------------------- enclosing boxes
// Box with perpendicular edges around the parallelogram or parallelepiped
// P + sum s_j A_j (N = 2 or 3), widened by 1e-12 on every side: ORIGIN, EDGES
// (N x N by columns). 4712 N < 2 or the two longest vectors parallel, 4718
// N > 3, 4710 a vector of squared length below 1e-12.
KOV_API int32_t ynadvp(const int32_t* n, const double* p, const double* a, double* origin, double* edges,
                       int32_t* status);
// Its worker: ORDER the vectors by decreasing length, ORIGIN and the first two EDGES.
KOV_API int32_t wnadvp(const int32_t* n, const double* p, const double* a, int32_t* order, double* origin,
                       double* edges, int32_t* status);
// BOX (x, y, z minima then maxima) of the patch RECT = (theta1, theta2, phi1,
// phi2) of the sphere (CENTRE, FRAME, SPHERE = 1, 0, radius); UNUSED is not read.
// 4718 not a sphere record.
KOV_API int32_t ynwvcv(const double* centre, const double* frame, const double* sphere, const void* unused,
                       const double* rect, double* box, int32_t* status);
// RELATION of box 1 = A + B [0, 1]^N (perpendicular edges) and box 2 = C + D [0, 1]^N
// (N <= 3): 0 disjoint, 1 they meet, 2 box 1 inside box 2 (N = 1), 3 box 2 inside
// box 1, 4 undecided. 4718 N > 3, 4712 N < 1.
KOV_API int32_t wngppp(const int32_t* n, const double* a, const double* b, const double* c, const double* d,
                       int32_t* relation, int32_t* status);
// The same for a parallelogram or parallelepiped in the frame of the unit square or cube.
KOV_API int32_t wngpp2(const double* origin, const double* edges, int32_t* relation, int32_t* status);
KOV_API int32_t wngpp3(const double* origin, const double* edges, int32_t* relation, int32_t* status);
// DIR := unit vector from P1 to P2; ORIGIN by CHOICE: 1 P1, 2 P2, 3 the midpoint,
// 4 the foot of the perpendicular from the coordinate origin. 4712 N < 1, 4718
// N > 20 or bad choice (DIR written), 4710 coincident points.
KOV_API int32_t ynwlll(const int32_t* n, const double* p1, const double* p2, const int32_t* choice, double* origin,
                       double* dir, int32_t* status);

// -------------------------------------------- polynomials in several variables
// A polynomial of K variables with N components: K coefficient counts (degree
// + 1 each) and N blocks of their product of reals; the coefficient of
// x1^e1 ... xk^ek at e1 + c1 (e2 + c2 (e3 + ...)), constant first.
// Partial derivative of orders ORDERS: COUNTS_OUT c_i - o_i (0 where below 1,
// then N zeros are written). 4712 N < 1, K < 1, a count or order negative; 4718 K > 20.
KOV_API int32_t ynudpp(const int32_t* n, const int32_t* k, const int32_t* counts, const double* coef,
                       const int32_t* orders, int32_t* counts_out, double* deriv, int32_t* status);
// Fixes C of the K (1 or 2) variables (numbers INDEXES, values in the order of
// the variables): FREE_COUNT variables left; with one left COUNT its
// coefficient count and RESULT N blocks of it, else N values. 4712 C < 1, K < C,
// N < 1, a count negative, an index outside 1..K; 4718 K > 2.
KOV_API int32_t ynuepp(const int32_t* n, const int32_t* k, const int32_t* counts, const double* coef,
                       const int32_t* c, const int32_t* indexes, const double* values, int32_t* free_count,
                       int32_t* count, double* result, int32_t* status);
// RESULT := sum of WEIGHTS(b) times block b of M polynomials of one shape (for
// each component in turn its M blocks). 4712 M < 1, N < 1, K < 1, a count below 1.
KOV_API int32_t ynucpp(const int32_t* n, const int32_t* k, const int32_t* m, const int32_t* counts,
                       const double* blocks, const double* weights, int32_t* counts_out, double* result,
                       int32_t* status);
// Restriction of a polynomial of two variables to the line a x + b y + c = 0
// (LINE), eliminating variable INDEX: N blocks of c1 + c2 - 1 coefficients of
// the other, COUNTS_OUT (c1 + c2 - 1, 0) or (0, c1 + c2 - 1). 4712 N < 1, K < 1,
// a count negative, INDEX not 1 or 2, the eliminated line coefficient below
// 1e-15; 4718 a count above 21 or K other than 2.
KOV_API int32_t ynurpp(const int32_t* n, const int32_t* k, const int32_t* counts, const double* coef,
                       const int32_t* index, const double* line, int32_t* counts_out, double* result,
                       int32_t* status);

// Solvers of the numerical library: caller-supplied functions, bracketed
// roots, Newton refinement, quadrature, conics, fits, intersections, box
// minimisation, events and curve tracing.

// ------------------------------------------------ caller-supplied functions
// A function handed to a solver: (context, point count m, points, derivative
// set, results, status). The derivative set is a bit set: 1 values, 2 first
// derivatives, 4 second derivatives (one variable: also 8 third, 16 fourth).
// Results point after point; within a point the blocks of the bits present
// in that order, component index fastest. Answers 0 when it delivered, 1 when
// it failed (status set). Solvers pass the context through unread.
typedef int32_t (*KovNumFunction)(const void* context, const int32_t* m, const double* points, const int32_t* set,
                                  double* results, int32_t* status);

// Polynomial of one variable: record (N, flag), N reals a0..aN-1 constant
// first, then scale and offset (flag 1: evaluated at scale x + offset, each
// derivative times scale^k). Sets from bits 1, 2, 4, 8, 16; 4712 for m < 1,
// 4715 for a bit from 32 up (nothing written).
KOV_API int32_t ynf1po(const void* record, const int32_t* m, const double* points, const int32_t* set,
                       double* results, int32_t* status);
// Polynomial of two variables: record (flag, -, nu, nv), nu nv reals with
// u^i v^j at i + nu j, then su, ou, sv, ov. Per point: value; dP/dx, dP/dy;
// d2P/dx2, d2P/dxdy, d2P/dy2. Bits 1, 2, 4; 4712 for m < 1, 4715 for a bit
// from 8 up.
KOV_API int32_t ynf2po(const void* record, const int32_t* m, const double* points, const int32_t* set,
                       double* results, int32_t* status);
// c1 sin t + c2 cos t + c3 sin t cos t + c4 at the first point only; sets 1,
// 3, 7 (else 4715).
KOV_API int32_t wnf1sc(const void* coefficients, const int32_t* m, const double* points, const int32_t* set,
                       double* results, int32_t* status);
// The same with hyperbolic functions.
KOV_API int32_t wnf1sh(const void* coefficients, const int32_t* m, const double* points, const int32_t* set,
                       double* results, int32_t* status);

// Roots on brackets, Newton refinement, events, quadrature, conics, fits.
//
//
// Conic record (5 reals): eccentricity e (0 circle, below 1 ellipse, 1
// parabola, above 1 hyperbola), size a (radius, semi-major or
// semi-transverse axis, parameter of the parabola), reference point x0, y0
// (centre or vertex), axis angle theta in [0, 2 pi]. Local point at t:
// (a cos t, b sin t) with b = a sqrt(1 - e^2); (a t^2, a t); (a cosh t,
// b sinh t) with b = a sqrt(e^2 - 1); turned by theta and moved to (x0, y0).

// ------------------------------------------------------ bracketed roots
// ROOT := a zero of the function (ynzif1) or of its first derivative
// (ynzid1) in INTERVAL (a, b), whose end VALUES (of the function, or of its
// derivative) differ in sign. An end value exactly 0 gives that end. Newton or
// secant steps, bisection, a sign change checked around the root. 4712 b <= a
// or end values of one strict sign; 4701 no convergence after 250 bisection
// phases; a failure of the function (other than 4715 to its first call, which
// turns the search to values only) with its status.
KOV_API int32_t ynzif1(const void* context, KovNumFunction function, const double* interval, const double* values,
                       double* root, int32_t* status);
KOV_API int32_t ynzid1(const void* context, KovNumFunction function, const double* interval, const double* slopes,
                       double* point, int32_t* status);

// ---------------------------------------------------- events on an interval
// Scans INTERVAL (a, b) in N subdivisions and lists the events picked by the bits
// of SELECTION (lowest 7): 1 zeros (kind 0), 2 minima in [0, TOL] (1), 4 maxima
// in [-TOL, 0] (2), 8 ends with 0 < |f| <= TOL and a steep slope (3), 16 minima
// in [-TOL, 0) (4), 32 maxima in (0, TOL] (5), 64 zeros without bit 1 (6).
// COUNT: the capacity in, the number of events out; KINDS and PARAMS in the
// order found. 4712 b <= a, capacity < 1, N < 1; 4718 no bit selected; 4720
// list full (the first COUNT written, COUNT kept); a failure of the function or
// of the bracketed searches with its status.
KOV_API int32_t ynozf1(const void* context, KovNumFunction function, const int32_t* subdivisions, const double* tol,
                       const double* interval, const int32_t* selection, int32_t* count, int32_t* kinds,
                       double* params, int32_t* status);

// -------------------------------------------------------- Newton refinement
// Damped Newton for F(x) = 0, N equations in N unknowns (1..20), from START in
// BOX (a (lower, upper) pair per unknown); the function answers set 3 with the
// N values then the N x N Jacobian by columns. RESULT := the solution or the best
// point accepted (also with status 0 when no step lowers the residual). 4712
// N < 1, a lower bound above its upper, START outside; 4718 N > 20; 4716 left
// the box widened by half on each side, or converged outside BOX; 4702 zero
// derivative or singular Jacobian; 4701 MAXIT iterations; the function's status.
KOV_API int32_t ynzift(const void* context, const int32_t* n, const int32_t* max_iterations,
                       const int32_t* max_halvings, KovNumFunction function, const double* start, const double* box,
                       double* result, int32_t* status);
// ynzift with 100 iterations and 50 halvings.
KOV_API int32_t ynzifo(const void* context, const int32_t* n, KovNumFunction function, const double* start,
                       const double* box, double* result, int32_t* status);
// ROOTS (up to 4, ascending) and COUNT of c1 sin t + c2 cos t + c3 sin t cos t +
// c4 = 0 on [0, 2 pi) (ynzesc) and of c1 sinh t + c2 cosh t + c3 sinh t cosh t +
// c4 = 0 on the reals (ynzesh). 4717 all |ci| < 1e-15, or (ynzesc) a quadratic
// factor vanishing identically; 4712 refinement refused; the status of a root
// solver that failed.
KOV_API int32_t ynzesc(const double* coefficients, double* roots, int32_t* count, int32_t* status);
KOV_API int32_t ynzesh(const double* coefficients, double* roots, int32_t* count, int32_t* status);

// ------------------------------------------- elliptic integrals, quadrature
// E := E(PHI, K), F := F(PHI, K), 0 <= K < 1, by the arithmetic-geometric mean.
// 4701 not converged in 100 steps (the last values written).
KOV_API int32_t wnisel(const double* k, const double* phi, double* e, double* f, int32_t* status);
// RESULT := (F(phi1) - F(phi0), E(phi1) - E(phi0)) for amplitudes of any size.
// 4701 as wnisel (RESULT written).
KOV_API int32_t ynise2(const double* k, const double* amplitudes, double* result, int32_t* status);
// INTEGRAL of the function over INTERVAL (a, b): G(b) - G(a) when it answers
// set -1 with an antiderivative G at (a, b), else (it answers 4715) the
// Gauss-Legendre rule of 2 ceil(ORDER/2) points (16 for 13..16, 20 for 17..20),
// the values asked with set 1. 4712 ORDER < 1, 4718 ORDER > 20, the function's
// status.
KOV_API int32_t ynisga(const void* context, const int32_t* order, KovNumFunction function, const double* interval,
                       double* integral, int32_t* status);

// ------------------------------------------------------------------ conics
// MATRIX (12 reals) carrying canonical conic coordinates into space for ARC
// (u, v, origin O, then the conic record). Result 0.
KOV_API int32_t wsmtkb(const double* arc, double* matrix);
// RECORD of A x^2 + 2B xy + C y^2 + 2D x + 2E y + F = 0 (COEFFICIENTS A..F);
// TOL1 cleans the coefficients, TOL2 tests degeneracy. 4709 degenerate or
// imaginary conic.
KOV_API int32_t wnadcg(const double* coefficients, const double* tol1, const double* tol2, double* record,
                       int32_t* status);
// wnadcg with 1e-15 and 1e-12; OPTION 1 also gives INTERVAL (t1, t2) of the arc
// between the projections of P1 and P2 (2 reals each; a hyperbola takes the
// nearer branch). 4712 OPTION not 0 or 1; the status of the reduction or
// projection.
KOV_API int32_t ynadcg(const double* coefficients, const int32_t* option, const double* p1, const double* p2,
                       double* record, double* interval, int32_t* status);
// OUTPUT := per parameter, for each OPTION bit in increasing order (1 point, 2,
// 4, 8, 16 the derivatives of orders 1 to 4), an (x, y) pair. 4712 e < 0, a <= 0,
// theta outside [0, 2 pi]; 4715 none of the five bits.
KOV_API int32_t ynuk2d(const double* record, const int32_t* m, const double* params, const int32_t* option,
                       double* output, int32_t* status);
// LENGTH of the whole closed conic (OPTION 0) or of the arc INTERVAL (t1, t2)
// (OPTION 1, signed). 4718 bad option; 4712 e < 0, a <= 0, elliptic integral
// failed; 4721 OPTION 0 for e >= 1; 4701 elliptic integral not converged
// (LENGTH written).
KOV_API int32_t ynuklo(const double* record, const int32_t* option, const double* interval, double* length,
                       int32_t* status);
// BOX (x, y, z minima, then maxima, widened by 1e-12) of the conic placed by
// ORIGIN and AXES (u then v): KIND 0 the whole conic (e < 1), 1 the arc
// INTERVAL. 4718 bad kind, kind 0 with e >= 1; 4712 bad record, e >= 1 with
// t1 >= t2, e < 1 with t1 outside [0, 2 pi) or t2 outside (t1 - 1e-6, t1 + 2 pi + 1e-6].
KOV_API int32_t ynwvkv(const double* origin, const double* axes, const double* record, const int32_t* kind,
                       const double* interval, double* box, int32_t* status);

// ------------------------------------------------- point-to-conic questions
// OPTION 0 the whole conic, 1 the arc INTERVAL (t0 < t1; for e < 1, t0 in
// [0, 2 pi) and t1 <= t0 + 2 pi). 4718 bad option; 4712 bad record or arc.
// D2, T := squared distance to and parameter of the nearest point to P (2
// reals). 4717 P at the centre of a circle, or no foot of a normal found (then
// the point at 0, or at t0, is measured; D2 and T written).
KOV_API int32_t ynoaok(const double* p, const double* record, const int32_t* option, const double* interval,
                       double* d2, double* t, int32_t* status);
// PARAMS (up to 4, increasing) and COUNT of the feet of the normals from P.
// 4717 the equation of an ellipse not solved; a root solver's status.
KOV_API int32_t ynjook(const double* p, const double* record, const int32_t* option, const double* interval,
                       int32_t* count, double* params, int32_t* status);
// PARAMS (at most 2) and COUNT where the tangent is parallel to D (2 reals).
// 4710 null direction.
KOV_API int32_t ynjdvk(const double* d, const double* record, const int32_t* option, const double* interval,
                       int32_t* count, double* params, int32_t* status);
// DEVIATION := distance from the chord of the elliptic arc INTERVAL to its point
// whose tangent is parallel to the chord; PARAMS(1) := that point's parameter.
// 4718 not an ellipse (e = 0 or e >= 1); 4710 chord below 1e-15; 4713 not
// exactly one such point on the arc.
KOV_API int32_t ynehlk(const double* record, const double* interval, double* deviation, double* params,
                       int32_t* status);

// ------------------------------------------------------------ conic arcs
// 2-D conic arc record (7 reals): e, x0, y0, a, theta, t1, t2.
// BOX (single-precision box record) of the arc placed by the plane frame PL,
// widened by the smallest length of the current tolerance set. Result 0.
KOV_API int32_t canenc(const double* c, const double* pl, float* box);
// T := the part of the interval of an open arc (e >= 1) inside the square of
// half-size T3 - T1 of the current set; result 0, or 1 for an ellipse (T
// unwritten) and when the crossings cannot be paired.
KOV_API int32_t canlim(const double* c, double* t);

// ------------------------------------------------------------------ fits
// Points P(N, M) by columns. KIND: 17 points in order, 274 alternately from
// both ends.
// CENTROID, principal VECTORS (N x N) and their VALUES (ascending, made
// non-negative) of the scatter matrix. 4712 N < 1, M < 1; 4718 N > 3; 36.
KOV_API int32_t ynlah2(const int32_t* n, const int32_t* m, const double* p, double* centroid, double* vectors,
                       double* values, int32_t* status);
// N = 2 or 3. SHAPE 1 a line; 2 a plane (N = 3) or a line (N = 2) that must be
// determined; 3 a plane or less (N = 3). COUNT directions (0..2) in RESULT;
// CENTROID always. 4712 N < 1, M < 1; 4718 KIND not 17 or 274, N not 2 or 3,
// SHAPE not allowed; 4717 SHAPE 1 with N = 2 or SHAPE 2 undetermined.
KOV_API int32_t ynlalh(const int32_t* n, const int32_t* m, const double* p, const int32_t* kind, const int32_t* shape,
                       int32_t* count, double* centroid, double* result, int32_t* status);
// COUNT := dimension (0, 1, 2) of the flat through the CENTROID along RESULT
// that holds all points within TOL, or -1. 4712 N <= 0, M <= 0; 4718 N > 3.
KOV_API int32_t ynlant(const int32_t* n, const int32_t* m, const double* p, const int32_t* kind, const double* tol,
                       int32_t* count, double* centroid, double* result, int32_t* status);
// FLAG := 1 when every point lies within TOL of the flat ORIGIN + span of the D
// orthonormal DIRECTIONS, else 0. 4712 M <= 0, N < D, N <= 0, D < 0; 4718 D > 20.
KOV_API int32_t yngcoa(const int32_t* n, const int32_t* m, const double* p, const int32_t* kind, const int32_t* d,
                       const double* origin, const double* directions, const double* tol, int32_t* flag,
                       int32_t* status);
// Least-squares sphere (circle for N = 2): CENTRE, RADIUS. 4712 N < 2, M <= N;
// 4718 singular system or N > 20; 36.
KOV_API int32_t ynlss2(const int32_t* n, const int32_t* m, const double* p, double* centre, double* radius,
                       int32_t* status);
// The sphere through the N + 1 points P(N, N + 1). 4712 N < 2; 4718 singular or
// N > 20; 36.
KOV_API int32_t ynlsss(const int32_t* n, const double* p, double* centre, double* radius, int32_t* status);
// ynlss2, then FLAG := 1 when every point's distance from CENTRE is within TOL of
// RADIUS. 4712 N < 1, M < 1; the status of ynlss2.
KOV_API int32_t yngpns(const int32_t* n, const int32_t* m, const double* p, const double* tol, int32_t* flag,
                       double* centre, double* radius, int32_t* status);
// Circle through the three 3-D points P: CENTRE, AXES (u towards the first
// point, v), RECORD (0, r, 0, 0, 0), ANGLES (0, 2 pi) for OPTION 0 or (0, the
// angle of the third point) for OPTION 1, the arc through the second point.
// 4718 bad option; 4717 aligned or coincident points.
KOV_API int32_t ynlckc(const double* p, const int32_t* option, double* centre, double* axes, double* record,
                       double* angles, int32_t* status);

// Implicit-curve tangents, intersections, box minimisation, point
// correction, traced-point tables, curve tracing, differential quantities.
//

// ------------------------------------------------- implicit-curve tangent
// For m points of the curve F(x) = 0 of FUNCTION (n variables, n - 1
// components): OPTION 2 the unit tangent, 4 the curvature vector, 6 both (2n
// reals per point), point after point. The tangent is oriented as the
// generalised cross product of the component gradients. 4712 n < 2; 4718
// n > 20, another option, or a derivative set the function cannot deliver;
// 4710 dependent gradients at a point (earlier points written); 36 no work
// table; else the function's status.
KOV_API int32_t ynumde(const void* context, const int32_t* n, KovNumFunction function, const int32_t* m,
                       const double* points, const int32_t* option, double* results, int32_t* status);

// ---------------------------------------------------------- intersections
// Where the segment A, B (2n reals) meets the boundary of BOX: COUNT (0 to 2)
// parameters T (T(1) = -1 when none) with their FACES (axis, side 1 lower or
// 2 upper), in the order found: a start on the boundary, the entry from A,
// the exit seen from B, an end on the boundary. ynxxl2 measures a start
// below a lower bound to that bound; ynxxlv measures to the upper bound on
// both sides. 4712 n < 1 or an upper bound below its lower bound.
KOV_API int32_t ynxxlv(const int32_t* n, const double* segment, const double* box, int32_t* count, double* t,
                       int32_t* faces, int32_t* status);
KOV_API int32_t ynxxl2(const int32_t* n, const double* segment, const double* box, int32_t* count, double* t,
                       int32_t* faces, int32_t* status);
// n = 2: X := crossing point of the lines P1 + s V1 and P2 + s V2. n = 3: X :=
// the point nearest the origin and D := the unit direction of the line common
// to the planes (Pi, Vi two orthonormal spanning vectors by columns). 4712
// n < 2; 4718 parallel lines or planes, a degenerate normal, n > 3.
KOV_API int32_t ynxxhh(const int32_t* n, const double* p1, const double* v1, const double* p2, const double* v2,
                       double* x, double* d, int32_t* status);
// T and Y with P + T U = Q + sum Yj Wj (W: n x (n - 1) by columns). 4712
// n < 2, 4718 line parallel to the hyperplane (or n > 20), 36 no work table.
KOV_API int32_t ynxxlh(const int32_t* n, const double* p, const double* u, const double* q, const double* w,
                       double* t, double* y, int32_t* status);
// RELATION of the parallelepipeds (A, B) and (C, D) as wngppp, undecided
// cases decided the other way round (box 1 inside box 2 is 2, disjoint 0).
// 4712 n < 1.
KOV_API int32_t yngppp(const int32_t* n, const double* a, const double* b, const double* c, const double* d,
                       int32_t* relation, int32_t* status);
// Turn-backs of the unit tangent along M points P of the implicit curve of
// FUNCTION, sampled every K-th point from the first: COUNT and INDICES
// (at most four, i K for samples i and i + 1 whose tangents have a dot
// product <= 0). SPARE is not read. 4712 n < 2, m < 1 or k < 1; 4718 n > 20;
// 4720 more than four (count 0); 36 no work table; else ynumde's status
// (4710 is not a failure).
KOV_API int32_t yngtos(const void* context, const int32_t* n, KovNumFunction function, const int32_t* m,
                       const double* points, const void* spare, const int32_t* k, int32_t* count,
                       int32_t* indices, int32_t* status);

// ------------------------------------------------------- box minimisation
// Boxes here are n pairs (lower, upper).
// Minimum of the scalar FUNCTION (n = 1 to 20 variables, sets 7 and 1) in
// BOX from START by damped Newton steps, at most OUTER iterations and INNER
// damping halvings; stops early once the value is at most THRESHOLD. REACHED
// := 1 when MINIMUM <= THRESHOLD; POINT := the minimum point. 4712 bad n,
// box or start (function not called); 4701 iteration limit, 4702 singular
// system and the descent failed (both with MINIMUM, REACHED and POINT
// written); else the function's status.
KOV_API int32_t ynolft(const void* context, const int32_t* n, const int32_t* outer, const int32_t* inner,
                       KovNumFunction function, const double* threshold, const double* start, const double* box,
                       int32_t* reached, double* minimum, double* point, int32_t* status);
// ynolft with limits 100 and 50 and threshold -1e-15; POINT only.
KOV_API int32_t ynolfo(const void* context, const int32_t* n, KovNumFunction function, const double* start,
                       const double* box, double* point, int32_t* status);
// Line search along the unit Newton direction D from X, then a gradient
// search cut at the box, when the Newton step does not descend: P := the new
// point, D := X - P; FLAG := 1 when it did not move (P = X, D = 0), else 0.
// Lengths T1 (smallest cut) and T3 (largest step). On failure the result is
// 1 and FLAG holds the status (4712 bad n, box or X; 4710 null gradient;
// 4701 more than 200 cuts; or the function's status).
KOV_API int32_t wnolfg(const void* context, const int32_t* n, KovNumFunction function, const double* t1,
                       const double* t3, const double* x, const double* box, double* p, double* d, int32_t* flag);
// Coordinate-wise Newton descent from X in BOX, at most 100 passes: P := the
// last point that lowered the value. 4712 bad n, box or X; 4707 no diagonal
// second derivative above 1e-15; 4701 100 passes; else the function's status.
KOV_API int32_t wnolfo(const void* context, const int32_t* n, KovNumFunction function, const double* x,
                       const double* box, double* p, int32_t* status);
// Q := P - t W with t in (0, 1] the largest keeping Q in BOX, the limiting
// coordinate put exactly on its bound. Result 0.
KOV_API int32_t wpondv(const int32_t* n, const double* p, const double* w, const double* box, double* q);

// ------------------------------------------------- point correction
// The eight-argument form of a second function of the point correction:
// (context, point count 1, point, the integer 1, extra argument, derivative
// set, results, status).
typedef int32_t (*KovNumFunction8)(const void* context, const int32_t* m, const double* points,
                                   const int32_t* one, const void* extra, const int32_t* set, double* results,
                                   int32_t* status);
// Correctors of a point P onto the curve F(x) = 0 of FUNCTION (n variables,
// n - 1 components) inside BOX (n pairs lower, upper), at most 100 Newton
// iterations; each keeps its best point and ends when the squared residual
// stops decreasing: POINT and R2 := the best point and its squared residual
// (also with 4701 iteration limit and 4702 singular system). 4716 an iterate
// left the box; 4712 n < 2, 4718 n > 20; else the function's status.
// n = 2, on the line through P perpendicular to D.
KOV_API int32_t wncgf2(const void* context, KovNumFunction function, const double* d, const double* p,
                       const double* box, double* point, double* r2, int32_t* status);
// In the normal space: X = P + J0^T lambda, J0 one row of n per component.
KOV_API int32_t wncgnn(const void* context, const int32_t* n, KovNumFunction function, const double* j0,
                       const double* p, const double* box, double* point, double* r2, int32_t* status);
// Newton on the curve equations and the hyperplane D . (X - P) = 0.
KOV_API int32_t wncgnr(const void* context, const int32_t* n, KovNumFunction function, const double* d,
                       const double* p, const double* box, double* point, double* r2, int32_t* status);
// Point of the curve on the zero set of FUNCTION2 (value and gradient for
// set 3, called with CONTEXT2 and EXTRA), from P in BOX; UNUSED is not read.
// Statuses as the correctors; every failure is reported to bftier.
KOV_API int32_t wnccne(const int32_t* n, const void* context, KovNumFunction function, const void* context2,
                       KovNumFunction8 function2, const void* unused, const void* extra, const double* p,
                       const double* box, double* point, int32_t* status);
// Corrects P inside P +- W: n = 2 along the normal to D; else METHOD 1 the
// fixed Jacobian at C, any other METHOD Newton with the hyperplane of D.
// POINT accepted (0) when its squared residual is at most TOLERANCE; 4713
// not accepted or the box left; else the function's status.
KOV_API int32_t wncgcv(const void* context, const int32_t* n, KovNumFunction function, const double* tolerance,
                       const int32_t* method, const double* d, const double* c, const double* p, const double* w,
                       double* point, int32_t* status);

// -------------------------------------------------- traced-point tables
// A tracer's result is a structured table of 3m 4-byte elements, for field
// k (kind, handle of the field's table or 0, number of entries); each field
// table holds one element per entry. Descriptors: m, then per field (field
// number, kind, value type 1 integer 2 real, values per entry). Source
// layout: per field (entry size in 4-byte words, 1-based index of the real
// of the source record where the entry begins; 0: the field takes no part in
// this call). The buffer is 4000 4-byte words.
// Records one point: KIND 0 the start (buffer laid out afresh), 1 ordinary,
// 2 the last (flushed after writing); ADD 0 nothing, 1 append, 2 replace
// the last entry. Statuses of the structured tables (36, 65, 66).
KOV_API int32_t wncflu(const int32_t* kind, const int32_t* add, const int32_t* descriptors, const int32_t* layout,
                       const double* source, int32_t* buffer, int32_t* result, int32_t* status);
// Moves the buffered entries into the result (created at the first call);
// KIND 2 writes the final counts.
KOV_API int32_t wncfst(const int32_t* kind, const int32_t* descriptors, int32_t* buffer, int32_t* result,
                       int32_t* status);
// TABLE and COUNT of the first field of KIND. 4712 no such field (or RESULT
// 0); else the structured tables' status.
KOV_API int32_t yncrea(const int32_t* result, const int32_t* kind, int32_t* table, int32_t* count, int32_t* status);
// A new table holding a copy of that field's table (0 when it holds
// nothing); the caller owns it.
KOV_API int32_t ynccre(const int32_t* result, const int32_t* kind, int32_t* copy, int32_t* count, int32_t* status);
// Frees every field table, then the result (RESULT := 0).
KOV_API int32_t yncend(int32_t* result, int32_t* status);

// ------------------------------------------------------- curve tracing
// Traces the curve F(x) = 0 of FUNCTION (n = 2 to 20 variables, n - 1
// components) in BOX (lower then upper bounds) from START (S, then the
// direction Ds) until it leaves the box (the last point exactly on a face),
// closes on S, or the steps fall below the minimal ones. TOLERANCE bounds
// the squared residual of a point; BOUNDS: n minimal then n maximal steps;
// OPTIONS: one step mode 2 (constant step), 4 (chord deviation) or 8
// (turning angle), 32768 curvature from successive tangents, 65536 STEPS per
// coordinate, 131072 no effect, 262144 no turning test; RECORD bits 2 the
// points (required), 4 the directions. RESULT := the result table (free it
// with yncend). 4712 bad steps, box, start or start residual; 4718 n > 20 or
// unsupported options; 4721 start on a face heading out, or only the start
// traced; 4701 more than 1,000,000 points; else the structured tables' or
// the function's status. Failures but 4721 are reported to bftier.
KOV_API int32_t ynchem(const void* context, const int32_t* n, KovNumFunction function, const double* tolerance,
                       const double* start, const double* box, const double* bounds, const int32_t* options,
                       const double* steps, const int32_t* record, int32_t* result, int32_t* status);

// Event function of the parametric tracer: (context, curve function, record,
// point count 1, parameter t, set 1, result, status).
typedef int32_t (*KovEventFunction)(const void* context, KovNumFunction function, const double* record,
                                    const int32_t* count, const double* t, const int32_t* set, double* result,
                                    int32_t* status);
// Traces the curve x(t) of FUNCTION (one variable, n = 2 to 20 components;
// sets 3 or 7) over INTERVAL (t0, t1; t1 < t0 backwards) with adaptive
// parameter steps. BOUNDS, OPTIONS and STEPS as ynchem, with also mode 1
// (constant parameter step) and 524288 (after each step the point goes into
// the context from its third 8-byte slot on; the context's third 4-byte
// integer 1 stops the trace). RECORD: 1 parameters, 2 points, 4 directions;
// 8/16/32 the crossings of BOX (n lower then upper bounds), 128/256/512 the
// singular points (|x'|^2 at most SINGULAR at a minimum of the speed), each
// as (last point number, event number), parameter, point; 1073741824 the
// first crossing ends the trace. 4718 unsupported options; 4712 bad steps or
// an inverted event box; 4721 the step factor collapsed or the start does
// not move; 4701 more than 1,000,000 points or 10,000 attempts at one step;
// else the function's or the tables' status. Failures are reported to bftier.
KOV_API int32_t yncxem(const void* context, const int32_t* n, KovNumFunction function, const double* interval,
                       const double* box, const double* bounds, const int32_t* options, const double* steps,
                       const int32_t* record, const double* singular, int32_t* result, int32_t* status);
// Signed distance of x(t) to the box of RECORD (k, k lower, k upper bounds).
// 4712 count not 1, 4715 set not 1.
KOV_API int32_t wncxf1(const void* context, KovNumFunction function, const double* record, const int32_t* count,
                       const double* t, const int32_t* set, double* result, int32_t* status);
// x'(t) . x''(t) (RECORD's first real is n). 4712 count not 1, 4715 set not 1.
KOV_API int32_t wncxf2(const void* context, KovNumFunction function, const double* record, const int32_t* count,
                       const double* t, const int32_t* set, double* result, int32_t* status);
// ZERO of EVENT on BRACKET (ta, tb) with VALUES (ga, gb) of opposite signs.
// 4712 an empty bracket or no sign change.
KOV_API int32_t wncxne(const void* context, KovNumFunction function, const double* record, KovEventFunction event,
                       const double* bracket, const double* values, double* zero, int32_t* status);

// --------------------------------------------- differential quantities
// For m surface points (FIRST: Su, Sv; SECOND: Suu, Suv, Svv; DIRECTIONS:
// du, dv), by the OPTION bits: 1 unit NORMALS (Su x Sv), 2 principal
// CURVATURES (smaller first), 4 PRINCIPAL directions (unit 3-vectors in the
// order of the curvatures), 8 NORMAL_CURVATURES along (du, dv). TOLERANCES:
// a length, an angle. FLAGS: 1 for a degenerate point (outputs zero, status
// 4710, the others computed). 4712 m < 1 or a zero direction with bit 8.
KOV_API int32_t ynucvc(const int32_t* m, const double* first, const double* second, const double* directions,
                       const double* tolerances, const int32_t* option, int32_t* flags, double* normals,
                       double* curvatures, double* principal, double* normal_curvatures, int32_t* status);
// Derivatives of V / |V| for m vectors V of n-space: OPTION 2 from one
// derivative per point, 4 the mixed second derivative from Vu, Vv, Vuv, 6
// both. 4712 n < 1, 4718 n > 20, 4715 another option, 4710 |V|^2 <= 1e-15
// (stops; earlier points written).
KOV_API int32_t ynunvv(const int32_t* n, const int32_t* m, const double* vectors, const double* derivatives,
                       const int32_t* option, double* output, int32_t* status);
// Unit tangent T (option bit 2), dT/ds (4) and d2T/ds2 (8) of the curve of
// FUNCTION (n components, one variable) at m parameters, n reals each per
// point. 4712 n < 1; 4715 option not 2..14 even; 4710 |C'|^2 <= 1e-15 at a
// point (zeros there, others computed); 36 no work table; else the
// function's status.
KOV_API int32_t ynuxde(const void* context, const int32_t* n, KovNumFunction function, const int32_t* m,
                       const double* points, const int32_t* option, double* output, int32_t* status);
// Angular steps keeping chords within L and sags within F on the circular
// SURFACE (kind 0 or 1, r2, r3). 4712 a radius not above 1e-15, 4718 other kind.
KOV_API int32_t ynusca(const double* surface, const double* l, const double* f, double* step1, double* step2,
                       int32_t* status);
