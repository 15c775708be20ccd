// Geometry mathematics: vectors, angles, frames, matrices, linear systems,
// polynomial roots, 2-D lines, boxes, 2-D transforms and the stubs of the
// mathematics library. Arrays are 1-based in the contracts; matrices by columns.
#pragma once

#include <cstdint>

#include "kov/legacy.h"


// ------------------------------------------------------------------ vectors
// Squared distance of two N-vectors (0 when N <= 0).
KOV_API double cadis(const double* a, const double* b, const int32_t* n);
// Dot product of two 3-vectors.
KOV_API double prosca(const double* a, const double* b);
// Squared norm of an N-vector (0 when N <= 0).
KOV_API double vor(const double* v, const int32_t* n);
// Normalises V in place (a zero vector is left); answers its squared norm before.
KOV_API double devor(double* v, const int32_t* n);
// Dot product of two strided vectors of N elements.
KOV_API double tamul(const double* a, const int32_t* inca, const double* b, const int32_t* incb, const int32_t* n);
// Mixed product (A x B) . C.
KOV_API double promix(const double* a, const double* b, const double* c);
// d2P/du dv of the tensor polynomial C(NU, NV) at (U, V); 0 when NU or NV < 2.
KOV_API double duvet(const double* c, const int32_t* nu, const int32_t* nv, const double* u, const double* v);
// Parallelism within the angle EPS: 1 parallel or opposite, 0 not, 2 clearly not.
KOV_API int32_t neslin(const double* a, const double* b, const double* eps);
KOV_API int32_t nesliq(const int32_t* n, const double* a, const double* b, const double* eps);
// Greatest common divisor of A and B (B not 0).
KOV_API int32_t ipegas(const int32_t* a, const int32_t* b);
// C = A x B (N = 3), else (0, 0, A1 B2 - A2 B1). Result 0.
KOV_API int32_t parvis(const double* a, const double* b, double* c, const int32_t* n);
// C = unit(A x B), zero vector for parallel inputs or N other than 3. Result 0.
KOV_API int32_t parbis(const double* a, const double* b, double* c, const int32_t* n);
// P = projection of A on B, Q = A - P; IERR 1 (outputs unchanged) when B is null.
KOV_API int32_t foucos(const double* a, const double* b, double* p, double* q, int32_t* ierr);
// Projection of A on B in N coordinates; IERR 1 (P unchanged) for null B or N <= 0.
KOV_API int32_t prives(const double* a, const double* b, double* p, const int32_t* n, int32_t* ierr);
// Derivative of V/|V| along DV; IERR 1 and OUT = 0 when V is (nearly) null.
KOV_API int32_t deven3(const double* v, const double* dv, double* out, int32_t* ierr);
// The same in N coordinates with R = 1/|V| given.
KOV_API int32_t deveno(const double* v, const double* dv, const double* r, const int32_t* n, double* out);
// Unit eigenvector of the 2x2 matrix A for eigenvalue X ((0, 0) for A = X I).
KOV_API int32_t vectp2(const double* a, const double* x, double* v);
// Largest cofactor DET at (I, J) of the 3x3 matrix in A(LD, 3); LD := 3.
KOV_API int32_t extdet(const double* a, int32_t* ld, int32_t* i, int32_t* j, double* det);
// C(M, N) = A(M, L) B(L, N).
KOV_API int32_t prmato(const int32_t* m, const int32_t* l, const int32_t* n, const double* a, const double* b,
                       double* c);
// Keeps the (key, value) pairs with key < LIMIT, in order; M := count kept.
KOV_API int32_t filcou(const int32_t* n, const int32_t* key, const int32_t* val, const int32_t* limit, int32_t* m,
                       int32_t* keyout, int32_t* valout);

// ------------------------------------------------------------------- angles
// Angle of A and B in degrees, 0..180; anang replaces A and B by unit vectors.
KOV_API int32_t anang(double* a, double* b, double* angle);
KOV_API int32_t anang1(const double* a, const double* b, double* angle);
// Angle from A to B in degrees, 0..360, oriented about axis K (1..3).
KOV_API int32_t anang2(double* a, double* b, const int32_t* k, double* angle);
KOV_API int32_t anang3(const double* a, const double* b, const int32_t* k, double* angle);
// Pseudo-angle in [0, 4) of A->B in the plane (I, J); IERR 1 (THETA kept) when coincident.
KOV_API int32_t ftheta(const double* a, const double* b, const int32_t* i, const int32_t* j, const double* eps,
                       double* theta, int32_t* ierr);
// Arc cosine and arc sine in radians (no clamping).
KOV_API double darcos(const double* c);
KOV_API double darsin(const double* s);
// Arc cosine accepting C within D outside [-1, 1]; KIND 0 inside, 1 within D, 2 beyond.
KOV_API double parcos(const double* c, const double* d, int32_t* kind);
// R = V turned about D by the rotation carrying half-plane (D, A) onto (D, B);
// IERR 1 (R unchanged) when D is parallel to A or B.
KOV_API int32_t verole(const double* d, const double* a, const double* b, const double* v, double* r, int32_t* ierr);

// ------------------------------------------------------------------- frames
// Plane frame (origin, u, v by columns) of a x + b y + c z + d = 0, orthonormal.
KOV_API int32_t eparmp(const double* a, const double* b, const double* c, const double* d, double* pl);
// Plane equation of a frame (zeros when degenerate).
KOV_API int32_t eqcarp(const double* pl, double* a, double* b, double* c, double* d);
// Unit normal N and offset D (N . X = D) of a frame; zeros when degenerate.
KOV_API int32_t provec(const double* pl, double* n, double* d);
// Orthonormal frame keeping origin, first direction and side; IERR 1 (PLN unchanged) when degenerate.
KOV_API int32_t normpl(const double* pl, double* pln, int32_t* ierr);
// As normpl; X := the old directions in the new basis (2x2 by columns).
KOV_API int32_t norpl1(const double* pl, double* pln, double* x, int32_t* ierr);
// Logical: the frame's directions are orthonormal within tolerance.
KOV_API int32_t lplnor(const double* pl);
// Plane rotation (e1, e2, normal) of P1 x + P2 y + P3 z + P4 = 0; D := -P4.
KOV_API int32_t chappe(const double* p, double* d, double* m);
// Plane rotation of the plane through the origin with normal N.
KOV_API int32_t chante(const double* n, double* m);
// Transformation matrix (u, v, u x v, origin) of a frame.
KOV_API int32_t plnmat(const double* pl, double* t);
// Foot of the perpendicular from P on a line frame (unit direction, point).
KOV_API int32_t xptln(const double* p, const double* l, double* q);
// Foot of the perpendicular from P on the plane of a frame.
KOV_API int32_t xptpln(const double* p, const double* pl, double* q);
// As xptpln, and UV := (Q - O) . u, (Q - O) . v.
KOV_API int32_t xptpl1(const double* p, const double* pl, double* q, double* uv);
// Parameters of the foot of Q on the plane of triangle P0 P1 P2, twice its area.
KOV_API int32_t patris(const double* p0, const double* p1, const double* p2, const double* q, double* u, double* v,
                       double* area2);
// As patris with the edges E1, E2 given, no area.
KOV_API int32_t patres(const double* p0, const double* e1, const double* e2, const double* q, double* u, double* v);
// Flatness of N points against the plane through Q spanned by AX; FLAG 1 when a
// point is farther than TOL (scan stops), DMAX the largest distance met.
KOV_API int32_t ytsptpl(const void* w, const double* tol, const int32_t* n, const double* p, const double* q,
                        const double* ax, double* dmax, int32_t* flag, int32_t* status);

// ------------------------------------------------- transformation matrices
// Point by the matrix (A p + t); outputs may be the inputs.
KOV_API int32_t fmat6(const double* x, const double* y, const double* z, const double* m, double* xo, double* yo,
                      double* zo);
// Vector by the linear part.
KOV_API int32_t fmat61(const double* x, const double* y, const double* z, const double* m, double* xo, double* yo,
                       double* zo);
// Inverse map of an orthonormal matrix on a point: A^T (p - t).
KOV_API int32_t fmat8(const double* x, const double* y, const double* z, const double* m, double* xo, double* yo,
                      double* zo);
// A^T v.
KOV_API int32_t fmat81(const double* x, const double* y, const double* z, const double* m, double* xo, double* yo,
                       double* zo);
// C := B after A (C may be A or B).
KOV_API int32_t fmat4(const double* a, const double* b, double* c);
// Inverse of a matrix with orthonormal linear part (R may be M).
KOV_API int32_t fmat3(const double* m, double* r);
// General inverse; IERR 1 and R unchanged when |det| < 1e-9 or det is not a number.
KOV_API int32_t inmat3(const double* m, double* r, int32_t* ierr);
// B := inverse of the transpose of the 3x3 A; IERR as inmat3 (B unchanged on 1).
KOV_API int32_t fmat1(const double* a, double* b, int32_t* ierr);
// C(NA, NC) = A(NA, NB) B(NB, NC).
KOV_API int32_t fmat23(const int32_t* na, const int32_t* nb, const int32_t* nc, const double* a, const double* b,
                       double* c);
// Interface form of fmat6 (error record opened and cleared). Result 0.
KOV_API int32_t gumat6(const double* x, const double* y, const double* z, const double* m, double* xo, double* yo,
                       double* zo);
// Interface inversion by KIND (0 general, 1 orthonormal, 2 by linear systems):
// status 103 bad kind, 104 singular (R unchanged); result 0, or 1 on failure.
KOV_API int32_t gumin3(const double* m, const int32_t* kind, double* r, int32_t* status);
// Builders: translation, homothety, rotation about an axis (direction, point),
// affinity about an axis, affinity about a plane frame.
KOV_API int32_t matran(const double* v, double* m);
KOV_API int32_t mathom(const double* c, const double* s, double* m);
KOV_API int32_t matrot(const double* ax, const double* angle, double* m);
KOV_API int32_t matafd(const double* ax, const double* k, double* m);
KOV_API int32_t matafp(const double* pl, const double* k, double* m);
// Q := M applied to the point P.
KOV_API int32_t trpt(const double* m, const double* p, double* q);
// Line frame through M.
KOV_API int32_t isoln(const double* m, const double* l, double* lout);
// Plane frame through M; the first direction is reversed for a mirror.
KOV_API int32_t trcpf1(const double* m, const double* pl, double* plout);
// Grid of N1 x N2 points (leading dimension LD1) through M when NDIM = 3.
KOV_API int32_t trapnt(const double* m, const int32_t* ndim, const int32_t* n1, const int32_t* ld1,
                       const int32_t* n2, const int32_t* ld2, const double* p, double* q);

// Element records copied to ROUT (may be R) with their geometric slots
// through M: a plane frame and a point; a plane frame with the orientation
// fix of a mirror; two points, a vector and an entry list (mirror: points
// exchanged, entries re-parametrised).
KOV_API int32_t tastra(const double* r, const double* m, double* rout);
KOV_API int32_t waltra(const double* r, const double* m, double* rout);
KOV_API int32_t lnrtra(const double* r, const double* m, double* rout);

// ----------------------------------------------------------- linear systems
// Solves A x = B (A destroyed, B := x) by Gauss with partial pivoting; IERR 1 on a
// pivot below 1e-38 or an overflowing division.
KOV_API int32_t dslin(double* a, double* b, const int32_t* n, int32_t* ierr);
// R := inverse of A(N, N); 1 when no work table or singular (IERR 1).
KOV_API int32_t invys(const double* a, double* r, const int32_t* n, int32_t* ierr);
// Solves A x = B with leading dimension LDA; logical result true on an exactly zero pivot.
KOV_API int32_t lalyr(double* a, double* b, const int32_t* n, const int32_t* lda);
// Cholesky factor in place of a symmetric band matrix (NB slots per row) with
// fixed unknowns and optional cyclic coupling; pivots below EPS become EPS.
KOV_API int32_t chofac(double* a, const int32_t* n, const int32_t* nb, const int32_t* fixed, const int32_t* cyclic,
                       const double* eps);
// Moves the imposed values' contributions to the right-hand sides.
KOV_API int32_t chocon(const double* a, const int32_t* n, const int32_t* nb, const int32_t* fixed,
                       const int32_t* cyclic, const int32_t* nrhs, const int32_t* ldb, double* b);
// Solves with the factor of chofac for every right-hand side in place.
KOV_API int32_t chores(const double* a, const int32_t* n, const int32_t* nb, const int32_t* fixed,
                       const int32_t* cyclic, const int32_t* nrhs, const int32_t* ldb, double* b);

// Function of dextes: FCN(X, G, D, H, [E,] N, FLAG). G the gradient, D a positive
// diagonal (convergence: sum G**2/D < EPS), H the Newton matrix (not needed when
// FLAG is 0 on entry). E is passed only when |MODE| is not 2: pass the function
// of the matching shape, converted to kov_dextes_function.
typedef void (*kov_dextes_function)(void);
typedef int32_t (*kov_dextes_function_2)(double* x, double* g, double* d, double* h, const int32_t* n,
                                         int32_t* flag);
typedef int32_t (*kov_dextes_function_e)(double* x, double* g, double* d, double* h, double* e, const int32_t* n,
                                         int32_t* flag);
// Newton iteration keeping X(N) (N <= 10) within [XMIN, XMAX]; IER in: non-zero
// reuses the first matrix; IER out 0 converged, 1 failed (non-positive D, 21
// steps, a variable clamped 4 steps running, singular matrix, N outside 1..10).
KOV_API int32_t dextes(kov_dextes_function fcn, double* x, const double* xmin, const double* xmax, const int32_t* n,
                       const int32_t* mode, const double* eps, int32_t* ier);

// --------------------------------------------------------- polynomial roots
// Roots as (real, imaginary) pairs; coefficients highest degree first.
// Quadratic: KIND 0 two real, 1 no root, 2 every x, 3 linear, 4 complex pair.
KOV_API int32_t duos(const double* c, double* z, int32_t* kind);
// Cubic (Cardano, trigonometric case, Newton fall-back): KIND 0, 11, 12, 13, 33.
KOV_API int32_t tresor(const double* c, double* z, int32_t* kind);
// Cubic by Newton from X0 then deflation: KIND 0, 11, 12, 13.
KOV_API int32_t itdeg3(const double* c, const double* x0, double* z, int32_t* kind);
// Cubic; MODE 2 only the first real root: KIND 1 one real, 2 quadratic, 3 three real.
KOV_API int32_t cardan(const double* c, const int32_t* mode, double* z, int32_t* kind);
// Quartic by Ferrari (resolvent by cardan); KIND 3 leading coefficient below 1e-15.
KOV_API int32_t ferari(const double* c, double* z, int32_t* kind);
// Quartic (resolvent by tresor, biquadratic path); KIND 3 leading zero, 1 resolvent root negated.
KOV_API int32_t quadr(const double* c, double* z, int32_t* kind);

// -------------------------------------------------------------------- stubs
// Announcing stubs: print "Bouchon NxSolB   <name> appele\n" on standard
// output and answer the count of characters printed.
#define KOV_MATHS_ANNOUNCING_STUBS(X)                                                                     \
  X(adrplf) X(adrpli) X(adrpsi) X(defdit) X(defgri) X(dftgri) X(dtsopt) X(envrea) X(giutr3) X(grouio)      \
  X(gdopoc) X(gdopok) X(gdopol) X(gdoxcc) X(gdoxkc) X(gdoxkk) X(gdoxlc) X(gdoxlk) X(gdoxll) X(giumss)      \
  X(iaovpt) X(lrditt) X(lisdbg) X(mntlec2) X(mvcgnx) X(mvhaps) X(mshvol) X(mvhbel) X(mvhbfr) X(mvhcfr)     \
  X(mvhfin) X(mvhgra) X(mvhiap) X(mvhnfr) X(pipkuc) X(sonsps) X(soucot) X(strlnd) X(strmnd) X(strpso)      \
  X(sxadr) X(tigdbg) X(tr2tgt) X(tr2txt) X(trdcot) X(vedat) X(veref) X(vishd1) X(vsherr) X(vshprs)         \
  X(vssrc0) X(ycchbp) X(pipvol) X(strvol) X(fr1rco) X(ytrans) X(sornun) X(iaptslr) X(solrol)     \
  X(fr2dis) X(ytcfr2) X(verjoin) X(sijlou) X(jhmnmx) X(prsbis) X(isdmre) X(isdmbn) X(isdcmr) X(isdva3t)    \
  X(isdvzto) X(isdvza) X(isdfak) X(isdfat) X(lecprt) X(recprt) X(coudur4) X(soitb2) X(sotow2) X(sobri1)    \
  X(sobri2) X(soitev) X(sosyit) X(gcwksc) X(itmxpth) X(isdvso) X(isdvat) X(soimut)
#define KOV_MATHS_DECLARE_ANNOUNCING(name) KOV_API int32_t name(void);
KOV_MATHS_ANNOUNCING_STUBS(KOV_MATHS_DECLARE_ANNOUNCING)
#undef KOV_MATHS_DECLARE_ANNOUNCING
// The reference lookup of import nodes (selector 2 reads, 3 updates; the
// node, the element, a mode word, a pair of words, a date of 8 bytes held
// as two words, status): an absent service that announces itself as the
// stubs above do and sets none of its outputs.
KOV_API int32_t soacln(const int32_t* selector, const int32_t* node, int32_t* element, int32_t* mode, int32_t* pair,
                       int32_t* date, int32_t* status);

// Fixed prototypes of the writing stubs: arguments before the written one are
// not read; the written one is a 4-byte integer.
#define KOV_MATHS_ARGS_1 int32_t* a1
#define KOV_MATHS_ARGS_2 const void*, int32_t* a2
#define KOV_MATHS_ARGS_3 const void*, const void*, int32_t* a3
#define KOV_MATHS_ARGS_4 const void*, const void*, const void*, int32_t* a4
#define KOV_MATHS_ARGS_5 const void*, const void*, const void*, const void*, int32_t* a5
#define KOV_MATHS_ARGS_6 const void*, const void*, const void*, const void*, const void*, int32_t* a6
#define KOV_MATHS_ARGS_7 const void*, const void*, const void*, const void*, const void*, const void*, int32_t* a7
#define KOV_MATHS_ARGS_8 \
  const void*, const void*, const void*, const void*, const void*, const void*, const void*, int32_t* a8
#define KOV_MATHS_ARGS_9 \
  const void*, const void*, const void*, const void*, const void*, const void*, const void*, const void*, int32_t* a9
#define KOV_MATHS_ARGS_10                                                                                     \
  const void*, const void*, const void*, const void*, const void*, const void*, const void*, const void*, \
      const void*, int32_t* a10
// Announce "Bouchon <name> appele\n", set the numbered argument to 0; result 0.
KOV_API int32_t isfmjh(KOV_MATHS_ARGS_10);
KOV_API int32_t istfp0(KOV_MATHS_ARGS_2);
KOV_API int32_t istfp1(KOV_MATHS_ARGS_3);
KOV_API int32_t istoce(KOV_MATHS_ARGS_10);
KOV_API int32_t istocfq(KOV_MATHS_ARGS_6);
KOV_API int32_t istorp(KOV_MATHS_ARGS_1);
KOV_API int32_t istosp(KOV_MATHS_ARGS_1);
KOV_API int32_t istosu(KOV_MATHS_ARGS_6);
// Silent: set the numbered argument (adrsug 7 := 27; the others := 3999); result 0.
KOV_API int32_t adrsug(KOV_MATHS_ARGS_7);
KOV_API int32_t litsexp(KOV_MATHS_ARGS_7);
KOV_API int32_t girtti(KOV_MATHS_ARGS_5);
KOV_API int32_t iaosol(KOV_MATHS_ARGS_5);
KOV_API int32_t iaoxpr(KOV_MATHS_ARGS_5);
KOV_API int32_t sodupd(KOV_MATHS_ARGS_5);
KOV_API int32_t yszcrv(KOV_MATHS_ARGS_4);
KOV_API int32_t yszrgm(KOV_MATHS_ARGS_8);
KOV_API int32_t yszso1(KOV_MATHS_ARGS_9);
// Argument 2 := 1, then argument 3 := 0; result 0.
KOV_API int32_t sovepl(const void* a1, int32_t* a2, int32_t* a3);
// Do nothing.
KOV_API void colhfr(void);
KOV_API void visms2(void);

// ------------------------------------------------------ 2-D lines, circles
// Line record (a, b, c, s1, s2) through two points, bounded by them when SEG
// is true; STATUS 4812 (L unchanged) for coincident points. Result 0.
KOV_API int32_t ln2pt1(const double* x1, const double* y1, const double* x2, const double* y2, const int32_t* seg,
                       double* l, int32_t* status);
// Line and circle (centre, radius) within EPS: N = 0, 1 (P1) or 2 (P1 of larger abscissa).
KOV_API int32_t ylncit(const double* l, const double* c, const double* eps, double* p1, double* p2, int32_t* n);
// As ylncit with EPS the smallest length of the tolerance set.
KOV_API int32_t ylncir(const double* l, const double* c, double* p1, double* p2, int32_t* n);

// ----------------------------------------------------------- boxes, points
// Widened bounding box (xmin, xmax, ymin, ymax, zmin, zmax, 4-byte reals) of N
// points; STATUS 250 and a trace "XYZVOL;" (BOX unchanged) when it leaves the model range.
KOV_API int32_t xyzvol(const double* p, const int32_t* n, float* box, int32_t* status);
// As xyzvol; out of range only sets STATUS 250 and BOX is written.
KOV_API int32_t xyzvo2(const double* p, const int32_t* n, float* box, int32_t* status);
// Logical: the plane PL1 x + PL2 y + PL3 z + PL4 = 0 meets the box.
KOV_API int32_t lovset(const float* box, const double* pl);
// Point against the polygon IND(N) of columns of V seen along axis K: 0 on the
// contour (INFO +vertex / -edge), +1 outside, -1 inside (INFO the crossing count).
KOV_API int32_t plcopt(const double* p, const int16_t* ind, const int32_t* n, const int32_t* k, const double* v,
                       int32_t* info, const double* eps);
// The same for a polygon of columns V(LD, N) in coordinates 1 and K; W the fraction of an edge hit.
KOV_API int32_t kpolpt(const double* p, const double* v, const int32_t* ld, const int32_t* k, const int32_t* n,
                       int32_t* info, double* w, const double* eps);
// Removes points coinciding with an earlier kept one; IERR 1 (nothing changed) for N > 10.
KOV_API int32_t ordpt(int32_t* n, double* p, int32_t* ierr);

// ------------------------------------------------------------ 2-D transforms
// 2-D map: a11, a21, a12, a22, t1, t2. Point and vector through T (outputs may be inputs).
KOV_API int32_t tr2pt(const double* p, const double* t, double* q);
KOV_API int32_t tr2vec(const double* v, const double* t, double* w);
// C := B after A (C may be A or B).
KOV_API int32_t fmat2(const double* a, const double* b, double* c);
// Inverse; IERR 1 (R unchanged) when |det| < 1e-6 or det is not a number.
KOV_API int32_t inmat2(const double* m, double* r, int32_t* ierr);
// Polar angle in [0, 2 pi) of the image of the direction ANGLE.
KOV_API double tr2ang(const double* angle, const double* t);
// Axis system (two unit directions, origin) through T.
KOV_API int32_t tr2axs(const double* ax, const double* t, double* axout);
// Circle arc (centre, radius, start, end) through T; a mirror reverses the travel.
KOV_API int32_t tr2cir(const double* c, const double* t, double* cout);
// Conic arc (e, centre, size, axis angle, two bounds) through T.
KOV_API int32_t tr2can(const double* e, const double* t, double* eout);
// Line record through T; OK false when the image is a point (LOUT = point, 0, 0, 0).
KOV_API int32_t tr2ln(const double* l, const double* t, double* lout, int32_t* ok);
// Polyline stroke record (header, n points, n - 1 trailing slots) through T.
KOV_API int32_t stltrf(const double* s, const double* t, double* sout);
// Shape record (header, reference point, loops of points, tail block) through T.
KOV_API int32_t tr2sha(const double* s, const double* t, double* sout);

// ------------------------------------------- result filtering, utilities
// FLAGS(i) := 1 for the active results with V(i) in [lo - TOL, hi + TOL] (at
// most 10 results are examined; FLAGS has 10 entries); COUNT kept.
KOV_API int32_t intlid(const double* iv, const int32_t* n, const int32_t* active, const double* v, int32_t* count,
                       int32_t* flags, const double* tol);
// Packs the flagged results (4-byte value, real, two 3-vectors) to the front; COUNT kept.
KOV_API int32_t inttas(const int32_t* n, const int32_t* flags, const int32_t* a, const double* b, const double* p,
                       const double* q, int32_t* count, int32_t* ao, double* bo, double* po, double* qo);
// The same for two result sets sharing the flags.
KOV_API int32_t intta2(const int32_t* n, const int32_t* flags, const int32_t* a1, const double* b1, const double* p1,
                       const double* q1, const int32_t* a2, const double* b2, const double* p2, int32_t* count,
                       int32_t* a1o, double* b1o, double* p1o, double* q1o, int32_t* a2o, double* b2o, double* p2o);
// (-1) to the power I.
KOV_API int32_t ipur(const int32_t* i);
// Overflow stub: prints nothing while the system stub answers 0. Result 0.
KOV_API int32_t overfl(void);

// -------------------------------------------- two-variable polynomial products
// C := A B (C cleared on its first LDC x MC reals), NC := NA + NB - 1, MC := MA + MB - 1.
KOV_API int32_t bulles(const double* a, const double* b, double* c, const int32_t* na, const int32_t* ma,
                       const int32_t* nb, const int32_t* mb, int32_t* nc, int32_t* mc, const int32_t* lda,
                       const int32_t* ldb, const int32_t* ldc);
// C := C + A B.
KOV_API int32_t bullis(const double* a, const double* b, double* c, const int32_t* na, const int32_t* ma,
                       const int32_t* nb, const int32_t* mb, const int32_t* lda, const int32_t* ldb, const int32_t* ldc);

// ------------------------------------------------------------ planar polylines
// Crossings of polylines 1 and 2 within EPS (repeats within EPS**2 merged):
// NI points XI, YI from segments I1, I2; STATUS 50 when NMAX would be exceeded.
KOV_API int32_t cegceg(const double* x1, const double* y1, const int32_t* n1, const double* x2, const double* y2,
                       const int32_t* n2, int32_t* i1, int32_t* i2, int32_t* ni, double* xi, double* yi,
                       const double* eps, const int32_t* nmax, int32_t* status);
// As cegceg with side tolerance 1e-6 and merge tolerance 1e-8.
KOV_API int32_t segseg(const double* x1, const double* y1, const int32_t* n1, const double* x2, const double* y2,
                       const int32_t* n2, int32_t* i1, int32_t* i2, int32_t* ni, double* xi, double* yi,
                       const int32_t* nmax, int32_t* status);
// Nearest segment ISEG (0 when none has length) to (PX, PY), parameter T, squared distance D2.
KOV_API int32_t proseg(const int32_t* n, const double* x, const double* y, const double* px, const double* py,
                       int32_t* iseg, double* t, double* d2);
// Common stretch of two polylines within EPS: ISEG1, T1 its start and end on
// polyline 1, ISEG2, T2 the matching ends on polyline 2; STATUS 0 found, 1 not
// (outputs then unchanged). Not re-entrant. Result 0.
KOV_API int32_t cnfseg(const double* x1, const double* y1, const int32_t* n1, const double* x2, const double* y2,
                       const int32_t* n2, int32_t* iseg1, double* t1, int32_t* iseg2, double* t2,
                       const double* lref, const double* eps, int32_t* status);

// ------------------------------------------------------------ direction sets
// D := a unit direction making the largest |D . V(m)| small; CMAX that value.
KOV_API int32_t pipe1(const double* v, const int32_t* n, double* d, double* cmax);
// Removes from V(3,N) every vector parallel or opposite within EPS to an
// earlier kept one; M := the number kept, compacted at the front in order.
// STATUS 36 (list unchanged, M = N) when the work table cannot be had.
// Exported as "pipe2" in its own symbol version, so that libraries bound to
// the C library's pipe2 keep it; C++ callers name it kov_pipe2.
KOV_API int32_t kov_pipe2(double* v, const int32_t* n, int32_t* m, const double* eps,
                          int32_t* status) __asm__("pipe2");

// ------------------------------------------------- roots of one variable
// Caller's functions: F(X[, P][, W]) answers the value (W receives a scale
// value of the point), G(X[, P]) the derivative. pantet's F has the W
// argument when WFLAG is true: pass it converted to kov_root_function.
typedef void (*kov_root_function)(void);
typedef double (*kov_root_function_x)(const double* x);
typedef double (*kov_root_function_p)(const double* x, void* p);
typedef double (*kov_root_function_w)(const double* x, double* w);
typedef double (*kov_root_function_pw)(const double* x, void* p, double* w);
// Root between X0 and X1 (F changes sign): the last abscissa evaluated. Stops
// on |F| <= TOL (F**2 <= |W| TOL with W). STATUS 0 converged, 1 after 101
// steps, 2 no sign change. With STATUS non-zero on entry (not panter) the
// solver stops after its first step. F0, F1 are F at X0, X1.
KOV_API double panter(kov_root_function_x f, kov_root_function_x g, const double* x0, const double* x1,
                      const double* tol, int32_t* status);
KOV_API double pantes(kov_root_function_x f, kov_root_function_x g, const double* x0, const double* x1,
                      const double* f0, const double* f1, const double* tol, int32_t* status);
KOV_API double pantis(kov_root_function_w f, kov_root_function_x g, const double* x0, const double* x1,
                      const double* f0, const double* f1, double* w, const double* tol, int32_t* status);
KOV_API double pantet(kov_root_function f, kov_root_function_p g, void* p, const int32_t* wflag, const double* x0,
                      const double* x1, const double* f0, const double* f1, double* w, const double* tol,
                      int32_t* status);
// Root inside [A, B] from X: safeguarded quadratic steps, then the bracketing
// solver at the first sign change; without one, the interval end of smaller
// |F|. STATUS 0 converged, 1 iteration limit, 2 no real root of the model, 3
// Newton step used, 4 a model root outside [A, B]. First-step mode: STATUS
// non-zero on entry (exter, extes), the logical FIRST (extet).
KOV_API double exter(kov_root_function_x f, kov_root_function_x g, const double* a, const double* b, const double* x,
                     const double* tol, int32_t* status);
KOV_API double extes(kov_root_function_w f, kov_root_function_x g, const double* a, const double* b, const double* x,
                     const double* tol, int32_t* status);
KOV_API double extet(kov_root_function f, kov_root_function_p g, void* p, const int32_t* wflag, const double* a,
                     const double* b, const double* x, const double* tol, const void* spare, const int32_t* first,
                     int32_t* status);

// ----------------------------------------------- sorted index search and merge
// Tables of records of LD 8-byte slots, R and T the same memory as reals and as
// 4-byte words (16-bit variants: records of L 16-bit words). Word IW of the
// record at position p holds BASE - 1 + the record standing at p. An index word
// naming no record, or a key or word number outside the record, answers 0.
// Number of positions whose record is at most PROBE over the key slots KEYS(NK).
KOV_API int32_t macfus(const double* r, const int32_t* t, const int32_t* ld, const int32_t* n, const double* probe,
                       const int32_t* nk, const int32_t* keys, const int32_t* iw, const int32_t* base);
// As macfus without interpolation, each search from the low end (MODE 1) or the high end.
KOV_API int32_t macfur(const double* r, const int32_t* t, const int32_t* ld, const int32_t* n, const double* probe,
                       const int32_t* nk, const int32_t* keys, const int32_t* iw, const int32_t* base,
                       const int32_t* mode);
// As macfus over 16-bit keys and 16-bit index words.
KOV_API int32_t macius(const int16_t* t, const int32_t* l, const int32_t* n, const int16_t* probe, const int32_t* nk,
                       const int32_t* keys, const int32_t* iw, const int32_t* base);
// As macfur over 16-bit keys and 16-bit index words.
KOV_API int32_t maciur(const int16_t* t, const int32_t* l, const int32_t* n, const int16_t* probe, const int32_t* nk,
                       const int32_t* keys, const int32_t* iw, const int32_t* base, const int32_t* mode);
// Merges the sorted index runs 1..N1 and N1+1..N1+N2 into POS entries; with K2
// not 0 equal keys keep the record of larger slot K2 and the dropped records are
// filled from beyond POS. LW is a work word column, OFF the offset of its link
// values. POS 0 and no write when the index names no record. Result 0.
KOV_API int32_t mufus(double* r, int32_t* t, const int32_t* ld, const int32_t* n1, const int32_t* n2,
                      const int32_t* keys, const int32_t* nk, const int32_t* k2, const int32_t* iw,
                      const int32_t* base, const int32_t* off, const int32_t* lw, int32_t* pos);
