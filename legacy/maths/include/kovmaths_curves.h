// Polynomial curves and patches.
//
// Polynomials hold N coefficients in ascending powers (degree N - 1); the
// parameter of arcs and patches runs over [0, 1]. Records are arrays of
// 8-byte words; their layouts and the patch block of `utili4` are in
// kov/kovcurves.h. Routines without a result are procedures.
#pragma once

#include <cstdint>

#include "kov/legacy.h"
#include "kovmaths_core.h"


// Functions handed in: F(x) (kov_root_function_x) and F(x, y).
typedef double (*kov_real_function_xy)(const double* x, const double* y);

// ------------------------------------------------------------ polynomials
// P(T) by Horner; 0 when N <= 0.
KOV_API double cor(const double* c, const int32_t* n, const double* t);
// P'(T) for N from 2 to 20 (any other N gives 0).
KOV_API double deriv(const double* c, const int32_t* n, const double* t);
// P''(T), 0 when N <= 2; P'''(T), 0 when N <= 3.
KOV_API double dersec(const double* c, const int32_t* n, const double* t);
KOV_API double derter(const double* c, const int32_t* n, const double* t);
// Values of two or three polynomials at T.
KOV_API void cor2d(const double* cu, const double* cv, const int32_t* nu, const int32_t* nv, const double* t,
                   double* u, double* v);
KOV_API void cor3d(const double* cx, const double* cy, const double* cz, const int32_t* nx, const int32_t* ny,
                   const int32_t* nz, const double* t, double* x, double* y, double* z);
// Values and first derivatives of two or three polynomials of N coefficients.
KOV_API void corde2(const double* t, const int32_t* n, const double* cu, double* u, double* du, const double* cv,
                    double* v, double* dv);
KOV_API void corde3(const double* t, const int32_t* n, const double* cx, double* x, double* dx, const double* cy,
                    double* y, double* dy, const double* cz, double* z, double* dz);
// First derivatives (each count 2..20, else that output is 0).
KOV_API void deri2d(const double* cu, const double* cv, const int32_t* nu, const int32_t* nv, const double* t,
                    double* du, double* dv);
KOV_API void deri3d(const double* cx, const double* cy, const double* cz, const int32_t* nx, const int32_t* ny,
                    const int32_t* nz, const double* t, double* dx, double* dy, double* dz);
// M strided polynomials (coefficient i of component j at C((i-1) INC + j)):
// values P and first derivatives DP; K-th derivative R (zeros when K >= N).
KOV_API void ygone2(const double* c, double* p, double* dp, const int32_t* n, const double* t, const int32_t* m,
                    const int32_t* inc);
KOV_API void ygones(const double* c, double* r, const int32_t* n, const double* t, const int32_t* k,
                    const int32_t* m, const int32_t* inc);
// Sampled extreme over NS + 1 equally spaced t of [0, 1]: MODE 0 the least
// (at most 10), MODE 1 the greatest (at least -10), other MODE -10.
KOV_API double wmimax(const double* c, const int32_t* n, const int32_t* ns, const int32_t* mode);
// K-th derivative coefficients of M columns C(LDC, M) into D(LDD, M), rest of
// each column 0; nothing unless 0 < K < N, N <= LDC and N <= LDD. Result 0.
KOV_API int32_t derpol(const double* c, const int32_t* n, const int32_t* m, const int32_t* ldc, const int32_t* k,
                       const int32_t* ldd, double* d);
// K-th derivative coefficients of M (<= 3) interleaved polynomials; D may be
// C; nothing when K >= N. Uses the scratch of the patch block. Result 0.
KOV_API int32_t ois(const double* c, const int32_t* m, const int32_t* n, const int32_t* k, double* d);
// D := coefficients of P(T + S x); W := S**N. D may be C. Result 0.
KOV_API int32_t fosfor(const double* c, double* d, const int32_t* n, const double* s, const double* t, double* w);
// C := A B, NC := NA + NB - 1. B := A (t + S), NB := N + 1. A = (t - S) Q + R.
KOV_API int32_t mulets(const double* a, const double* b, double* c, const int32_t* na, const int32_t* nb,
                       int32_t* nc);
KOV_API int32_t meluns(const double* a, const double* s, double* b, const int32_t* n, int32_t* nb);
KOV_API int32_t dipols(const double* a, double* q, const int32_t* n, const double* s, double* r);
// C(3, NC) := A x B of two vector polynomials, padded with zeros or lowered
// to NC keeping its ends; nothing when NC <= 0 or NA + NB - 1 > 41. Result 0.
KOV_API int32_t potens(const double* a, const double* b, double* c, const int32_t* na, const int32_t* nb,
                       const int32_t* nc);
// D := tensor patch C (3 blocks NU x NV, each <= 21) under v = T + S v'
// (MODE 1), u = T + S u' (MODE 2) or both (other MODE). Result 0.
KOV_API int32_t vouinv(const int32_t* mode, const double* c, const int32_t* nu, const int32_t* nv, const double* s,
                       const double* t, double* d);
// C(N) := interpolant of F at N (1..21) equally spaced nodes of [T(1), T(2)]. Result 0.
KOV_API int32_t grands(kov_root_function_x f, const int32_t* n, double* c, const double* t);
// Root T of P(T) = Y inside [T0, T1] (F0, F1 the residuals there): secant
// and Newton, at most 50 evaluations; FAIL 1 when the last |residual| > EPS.
// Without evaluation (F0 = F1) T is the end of smaller residual. Result 0.
KOV_API int32_t coupla(const double* c, const int32_t* n, const double* y, const double* t0, const double* t1,
                       const double* f0, const double* f1, const double* eps, int32_t* fail, double* t);

// ------------------------------------------------------ basis conversions
// Bezier control points and power coefficients for counts N of 2..21: M (<= 3)
// components interleaved by 3 (gonoms, nomgor) or as columns of 21 (godoms,
// domgor). Result 0.
KOV_API int32_t gonoms(const double* p, double* c, const int32_t* n, const int32_t* m);
KOV_API int32_t nomgor(double* p, const double* c, const int32_t* n, const int32_t* m);
KOV_API int32_t godoms(const double* p, double* c, const int32_t* n, const int32_t* m);
KOV_API int32_t domgor(double* p, const double* c, const int32_t* n, const int32_t* m);
// L blocks of M components: P(h, k, g) of P(LP1, LP2, L); gonor writes C(h, k, g)
// of C(LC1, LC2, L), nogor reads C(k, h, g).
KOV_API int32_t gonor(const double* p, double* c, const int32_t* n, const int32_t* m, const int32_t* l,
                      const int32_t* lp1, const int32_t* lp2, const int32_t* lc1, const int32_t* lc2);
KOV_API int32_t nogor(double* p, const double* c, const int32_t* n, const int32_t* m, const int32_t* l,
                      const int32_t* lp1, const int32_t* lp2, const int32_t* lc1, const int32_t* lc2);
// K components of 21 x 21 arrays: control points P(b, 1..N) to coefficients
// C(1..N, b) for b = 1..NB (genor), and back (negor).
KOV_API int32_t genor(const double* p, double* c, const int32_t* n, const int32_t* nb, const int32_t* k);
KOV_API int32_t negor(double* p, const double* c, const int32_t* n, const int32_t* nb, const int32_t* k);
// Tensor patch (21 x 21 per component, K <= 3): control points to power
// coefficients (calins) and back (mayar), staged in the patch block.
KOV_API int32_t calins(const double* p, double* c, const int32_t* nu, const int32_t* nv, const int32_t* k);
KOV_API int32_t mayar(double* p, const double* c, const int32_t* nu, const int32_t* nv, const int32_t* k);
// Bernstein function binomial(N, I) T**I (1 - T)**(N - I); 0 when I > N, 1 when N < 1.
KOV_API double bernst(const int32_t* i, const int32_t* n, const double* t);
// Power to Chebyshev (B) and back (A), N <= 41. Result 0.
KOV_API int32_t cherus(const double* a, double* b, const int32_t* n);
KOV_API int32_t charus(double* a, const double* b, const int32_t* n);
// Chebyshev series B in x = 2t - 1 of A; 1 (B unwritten) when its last
// term exceeds EPS, else 0.
KOV_API int32_t reduir(const double* a, const int32_t* n, double* b, const double* eps);
// A on [T0, T1] economised to M coefficients (MODE 0 in s of [0, 1], other
// MODE in the input's variable); ERR the dropped sum; B work of N. Result 0.
KOV_API int32_t enduir(double* a, const int32_t* n, const int32_t* m, double* err, const double* t0, const double* t1,
                       double* b, const int32_t* mode);
// A(M) := powers of t of the Chebyshev series B in x = 2t - 1. Result 0.
KOV_API int32_t poluis(double* a, const int32_t* m, const double* b);
// Lowers the count N (<= 41) of a curve of DIM coordinates within EPS
// (couis) or to M (couir, ERR the estimated error) keeping both ends. Result 0.
KOV_API int32_t couis(double* x, double* y, double* z, const int32_t* dim, int32_t* n, const double* eps);
KOV_API int32_t couir(double* x, double* y, double* z, const int32_t* dim, int32_t* n, const int32_t* m,
                      double* err);
// Joint economisation of M (<= 3) columns on [-1, 1] with end values E(LDE, 2)
// at X(1), X(2); NC the count kept; OK false when FIXED and NLIM cannot be met.
KOV_API int32_t redols(double* a, const int32_t* n, const int32_t* lda, const int32_t* nlim, const double* e,
                       const int32_t* lde, const double* x, const double* eps, const int32_t* fixed,
                       const int32_t* m, double* c, int32_t* nc, const int32_t* ldc, int32_t* ok);
// Polynomial in s of [0, 1] for cos (KIND 1) or sin (KIND 2) of T0 + s (T1 - T0),
// N coefficients, from 12 (hellas) or 14 (hellos) built-in terms; ERR the
// bound. Another KIND writes nothing and gives ERR 1e12. Result 0.
KOV_API int32_t hellas(double* c, const int32_t* n, double* err, const double* t0, const double* t1,
                       const int32_t* kind);
KOV_API int32_t hellos(double* c, const int32_t* n, double* err, const double* t0, const double* t1,
                       const int32_t* kind);

// ---------------------------------------------------- curve records
// ADR := word of the header of arc N (arcs up to 2 NA; message 722 and 2 beyond).
KOV_API int32_t adrarc(const double* rec, const int32_t* n, int32_t* adr);
// Value (K <= 0) or K-th derivative at T of the N coordinates of the arc at ARC.
KOV_API int32_t appor(const double* arc, const double* t, double* r, const int32_t* n, const int32_t* k);
// Points P(3, N) (and first derivatives D) of arcs ARC(i) at T(i); z only for space curves.
KOV_API int32_t eopter(const double* rec, const int32_t* arcs, const double* t, const int32_t* n, double* p);
KOV_API int32_t eoptet(const double* rec, const int32_t* arcs, const double* t, const int32_t* n, double* p,
                       double* d);
// Stores the widened boxes of every arc (voiles) or of the N listed arcs in
// ascending order (volarc). Result 0.
KOV_API int32_t voiles(double* rec);
KOV_API int32_t volarc(double* rec, const int32_t* n, const int32_t* list);
// BOX(2, NDIM) (4-byte reals) of the points I1..I2 of P(LD, *), widened.
KOV_API int32_t voiler(const double* p, float* box, const int32_t* ld, const int32_t* ndim, const int32_t* i1,
                       const int32_t* i2);
// Arc range record of the window of a law record, and the one-piece law
// record of N coefficients over an arc range.
KOV_API int32_t lilom(const double* law, double* range);
KOV_API int32_t colon(const double* c, const double* range, const int32_t* n, double* law);

// ------------------------------------------------------ arc length
// Gauss-Legendre integral of F over [A, B] (rule of at least N points, N
// clamped to 1..20), and over [A, B] x [C, D].
KOV_API double gauleg(kov_root_function_x f, const double* a, const double* b, const int32_t* n);
KOV_API double dauleg(kov_real_function_xy f, const double* a, const double* b, const double* c, const double* d,
                      const int32_t* nx, const int32_t* ny);
// Length of the arc at ARC (DIM 2 or 3) over [T0, T1] (negative when T1 < T0);
// puqes with one sub-interval; puces1 stops where TARGET is reached (SLEN the
// length before that sub-interval [TA, TB]; all 0 when never reached).
KOV_API double puces(const double* arc, const int32_t* dim, const double* t0, const double* t1);
KOV_API double puqes(const double* arc, const int32_t* dim, const double* t0, const double* t1);
KOV_API double puces1(const double* arc, const int32_t* dim, const double* t0, const double* t1,
                      const double* target, double* slen, double* ta, double* tb);
// The same for the curve-on-surface record CREC on its patch of SURF (the
// patch is loaded into the patch block).
KOV_API double pouces(const double* surf, const double* crec, const double* t0, const double* t1);
KOV_API double pouqes(const double* surf, const double* crec, const double* t0, const double* t1);
KOV_API double pouce1(const double* surf, const double* crec, const double* t0, const double* t1,
                      const double* target, double* slen, double* ta, double* tb);
// Length from the start held in utili2 (word 69) to T minus the target held
// there (word 76), for the curve prepared by puces1 (pubis) or pouce1 (pubos);
// the speeds of those curves at T.
KOV_API double pubis(const double* t);
KOV_API double pubos(const double* t);
KOV_API double epices(const double* t);
KOV_API double epoces(const double* t);
// TOTAL := length of the window RANGE of REC; CUM(k) the length to the end of
// its k-th arc (longa). Result 0.
KOV_API int32_t longa(const double* rec, const double* range, double* cum, double* total);
KOV_API int32_t longa1(const double* rec, const double* range, double* total);

// ----------------------------------------------------- patchwork surfaces
// ADR := word of patch (I, J) (message 722 and 5 outside 0..NR, 0..NCOL).
KOV_API int32_t adrcar(const double* rec, const int32_t* i, const int32_t* j, int32_t* adr);
// Load patch (I, J) of REC, or the patch at PATCH, into the patch block; a
// patch of more than 21 coefficients a way is refused (message 722, counts 0).
KOV_API int32_t faicar(const double* rec, const int32_t* i, const int32_t* j);
KOV_API int32_t faica1(const double* patch);
// Store the patch block into patch (I, J), into PATCH (cafhea: header and box
// only), into the patch last located (biscar), or only the two header words
// of that patch (discar). Result 0.
KOV_API int32_t tercar(double* rec, const int32_t* i, const int32_t* j);
KOV_API int32_t cafait(double* patch);
KOV_API int32_t cafhea(double* patch);
KOV_API int32_t biscar(double* rec);
KOV_API int32_t discar(double* rec);
// One-patch record (21 words) of a plane frame: the parallelogram O + s U + t V
// (palpor), the square O + (2s - 1) h U + (2t - 1) h V (palpos; palpot with h = H + widening).
KOV_API int32_t palpor(const double* pl, double* rec);
KOV_API int32_t palpos(const double* pl, double* rec);
KOV_API int32_t palpot(const double* pl, double* rec, const double* h);

// ---------------------------------------------------- patch evaluation
// Blocks C(NU, NV), u fastest: P(U, V), point and first partials, up to second
// partials, d3P/du dv2 and d3P/du2 dv.
KOV_API double surf(const double* c, const int32_t* nu, const int32_t* nv, const double* u, const double* v);
KOV_API int32_t surder(const double* cx, const double* cy, const double* cz, const int32_t* nu, const int32_t* nv,
                       const double* u, const double* v, double* p, double* pu, double* pv);
KOV_API int32_t surtou(const double* cx, const double* cy, const double* cz, const int32_t* nu, const int32_t* nv,
                       const double* u, const double* v, double* p, double* pu, double* pv, double* puu,
                       double* pvv, double* puv);
KOV_API double du1dv2(const double* c, const int32_t* nu, const int32_t* nv, const double* u, const double* v);
KOV_API double du2dv1(const double* c, const int32_t* nu, const int32_t* nv, const double* u, const double* v);
// NPT points of the patch sub-record PATCH into arrays (LD, 3): each flag 0
// (not asked), 1, or 2 (unit vector; P never). NOR = DU x DV.
KOV_API int32_t colt(const double* patch, const double* u, const double* v, const int32_t* ld, const int32_t* npt,
                     const int32_t* kpt, const int32_t* kdu, const int32_t* kdv, const int32_t* kduu,
                     const int32_t* kdvv, const int32_t* kduv, const int32_t* knor, double* p, double* du,
                     double* dv, double* duu, double* dvv, double* duv, double* nor);
KOV_API int32_t coltpt(const double* patch, const double* u, const double* v, const int32_t* ld, const int32_t* npt,
                       double* p);
// Third partials at one point.
KOV_API int32_t colt3(const double* patch, const double* u, const double* v, double* puuu, double* puuv,
                      double* puvv, double* pvvv);
// Iso-curves: coefficients in u at v = V (tencol, result NU - 1) or in v at u = U
// (tenlig, result NV - 1); on three blocks; of a patch sub-record (soeur: MODE
// 1 fixes v); of one block with the counts of PATCH (tencul: MODE 2 fixes u).
KOV_API int32_t tencol(const double* c, const int32_t* nu, const int32_t* nv, const double* v, double* out);
KOV_API int32_t tenlig(const double* c, const int32_t* nu, const int32_t* nv, const double* u, double* out);
KOV_API void tenc3d(const double* cx, const double* cy, const double* cz, const int32_t* nu, const int32_t* nv,
                    const double* v, double* ox, double* oy, double* oz);
KOV_API void tenl3d(const double* cx, const double* cy, const double* cz, const int32_t* nu, const int32_t* nv,
                    const double* u, double* ox, double* oy, double* oz);
KOV_API int32_t soeur(const double* patch, const int32_t* mode, const double* t, double* cx, double* cy, double* cz);
KOV_API int32_t tencul(const int32_t* mode, const double* c, const double* patch, const double* t, double* out);
// On the patch loaded in the block: partial of orders KU, KV of NCOMP (<= 3)
// coordinates (MODE 2, 3: the caller's row W along u, v); iso-curve
// coefficients in v at u = U (cois) or in u at v = V (lois).
KOV_API int32_t ponsur(const double* u, const double* v, double* out, const int32_t* ncomp, const int32_t* ku,
                       const int32_t* kv, const int32_t* mode, const double* w);
KOV_API int32_t cois(const double* u, const int32_t* ncomp, const int32_t* ku, const int32_t* kv, double* out);
KOV_API int32_t lois(const double* v, const int32_t* ncomp, const int32_t* ku, const int32_t* kv, double* out);
#ifdef __cplusplus
#include <vector>
namespace kov::curves {
// The iso-curve of the loaded patch in v at u = T (at_u) or in u at v = T,
// and its derivative across (in u, in v), in one pass over the net: what
// cois (lois) gives of orders 0 and 1 of three coordinates, bit for bit.
KOV_EXPORT void iso_curve_pair(bool at_u, double t, double* curve, double* across);
// Value and derivative of the 3-strided polynomial CURVE of N coefficients
// at T with the value of ACROSS, in one pass: each as ygones gives it.
KOV_EXPORT void curve_pair_at(const double* curve, const double* across, int32_t n, double t, double* value,
                              double* slope, double* across_value);
// ygones of orders 0 (into R) and 1 (into D) of M strided polynomials in one
// pass, bit for bit.
KOV_EXPORT void values_and_slopes(const double* c, int32_t n, double t, int32_t m, int32_t inc, double* r, double* d);
// The same at COUNT parameters T at once: value, slope and across value
// of point k at 3 k.
KOV_EXPORT void curve_pairs_at(const double* curve, const double* across, int32_t n, const double* t, int32_t count,
                               double* value, double* slope, double* across_value);
// The points of the loaded patch with their partials in u and in v, as
// ponsur gives them (orders (0, 0), (1, 0), (0, 1)) bit for bit, at many
// points that share their u or their v: the net is folded along u once at
// each u (the iso-curve in v) and along v once at each v, and every point
// on those lines is summed from them in one pass. Holds while the loaded
// patch is not changed: clear() when it is.
class KOV_EXPORT PatchLines {
 public:
  void clear();
  void partials(double u, double v, double* p, double* pu, double* pv);
  // partials at the three points (u, v[k]) of one line, their sums side by
  // side: point k's at 3 k.
  void partials3(double u, const double* v, double* p, double* pu, double* pv);
  // The points of a grid of (u, v[k]), k < count, taken a line at u at a
  // time: grid_columns folds the net along v once at each v (count at most
  // kGridColumns); grid_rows then gives the points (u, v[k]) for k from
  // `from` on (a multiple of four; count at most 16 from there) with their
  // partials, as partials gives each one bit for bit, component c of point
  // from + k at [c][k], the rows filled to a multiple of four points (the
  // last repeated). False from grid_columns (nothing done) unless the
  // loaded patch has 2 to 21 coefficients both ways. Holds while the
  // loaded patch is not changed: clear() when it is.
  static constexpr int32_t kGridColumns = 48;
  bool grid_columns(const double* v, int32_t count);
  void grid_rows(double u, int32_t from, int32_t count, double (*p)[16], double (*pu)[16], double (*pv)[16]);

 private:
  struct Line {
    double t;
    double c[64];  // 21 points of 3 coordinates, and one more real
  };
  struct Lines {
    std::vector<Line> kept;
    std::size_t next = 0;  // the place after the last one found
    int32_t clears = 0;    // how often the list was emptied
  };
  const double* line(Lines& lines, bool at_u, double t);
  Lines at_u_, at_v_;
  // The loaded patch's net laid out by coefficient for the lines at u
  // (rows_[0]) and at v (rows_[1]), as IsoNet lays it out, once each.
  bool held_[2] = {false, false};
  double rows_[2][21 * 64];
  // The grid's lines at v as their derivatives in u read them: coefficient
  // i of component c of line k times factor_d(i, 1) at (3 i + c)
  // kGridColumns + k, the columns past the count the last one again.
  int32_t grid_count_ = 0;
  double grid_v_[kGridColumns];
  long double grid_slopes_[21 * 3 * kGridColumns];
  // The line at the last u of grid_rows and its coefficients times their
  // factors.
  bool grid_held_ = false;
  double grid_u_ = 0.0;
  double grid_line_[64];
  long double grid_line_slopes_[64];
};
}  // namespace kov::curves
#endif
// Point (ORDER 0) or derivative (1..3) at T of the curve-on-surface record
// CREC on its patch of SURF (appar) or on PATCH (appa2); R = 0 for other ORDER.
KOV_API int32_t appar(const double* crec, const double* surf, const double* t, double* r, const int32_t* order);
KOV_API int32_t appa2(const double* crec, const double* patch, const double* t, double* r, const int32_t* order);
// Point (K = 0) or K-th derivative of the curve of CREC in the plane of PL; 0 when K >= NC.
KOV_API int32_t appas(const double* crec, const double* pl, const double* t, double* r, const int32_t* k);
// K-th derivative of the N blocks of CREC read as an arc (KIND 1, blocks from
// word 2) or from word 3 (KIND 2); R = 0 for another KIND. CREC is not changed.
KOV_API int32_t apped(const double* crec, const double* t, const int32_t* n, const int32_t* kind, const int32_t* k,
                      double* r);

// ---------------------------------- square roots, reciprocals, norms
// (in x of [-1, 1]; M in/out is 0 on failure)
// B(LDB-strided) := the M columns A(NA, M) truncated to NB Chebyshev terms
// (A overwritten), ends set to E(3, 2) at X(1), X(2) unless NOEND. Result 0.
KOV_API int32_t reves(double* a, double* b, const int32_t* na, const int32_t* nb, const int32_t* m,
                      const int32_t* ldb, double* err, const double* e, const double* x, const int32_t* noend);
// A(N) := least-squares reciprocal over K Chebyshev terms; OK := 0 when singular.
// MAT holds N K + N N reals, G N reals.
KOV_API int32_t pives(double* mat, double* g, double* a, const int32_t* n, const int32_t* k, int32_t* ok);
// R(LD, M) := NR-coefficient reciprocal (piver) or square root (picar) of A,
// exact at both ends; picor the square root of the polynomial held by picar.
KOV_API int32_t piver(const double* a, double* r, const int32_t* na, const int32_t* nr, int32_t* m,
                      const int32_t* ld, double* err);
KOV_API int32_t picar(const double* a, double* r, const int32_t* na, const int32_t* nr, int32_t* m,
                      const int32_t* ld, double* err);
KOV_API double picor(const double* x);
// On [0, 1]: S(N) := |V(t)| (notais), V := V/|V| (notair), exact at both ends.
KOV_API int32_t notais(const double* v, const int32_t* n, int32_t* m, const int32_t* ld, double* s, double* err);
KOV_API int32_t notair(double* v, const int32_t* n, int32_t* m, const int32_t* ld, double* err);

// ------------------------------------------------ Hermite interpolation
// Statuses: 4712 bad argument, 4718 unsupported kind or option, 4703 singular
// system, 36 no work table. Result 1 on failure, 0 on success.
// Quintic (six coefficients in t per component) from P, D, S at T(1), T(2).
KOV_API int32_t ynlh5a(const int32_t* n, const double* t, const double* p, const double* d, const double* s,
                       double* c, int32_t* status);
// End second derivatives of one interval (KIND(1) 0 both, 1 first given in S0; OPTION 2, 3).
KOV_API int32_t ynlh5b(const int32_t* n, const double* t, const double* p, const double* d, const int32_t* kind,
                       const double* s0, const int32_t* option, const void* spare, double* s, int32_t* status);
// Second derivatives at M nodes (KIND 1 ends from SE, else zero ends).
KOV_API int32_t ynlh5c(const int32_t* n, const int32_t* m, const double* t, const double* p, const double* d,
                       const int32_t* kind, const double* se, const int32_t* option, const void* spare, double* s,
                       int32_t* status);
// Cubic pieces (four coefficients per interval and component) with unit tangents U.
KOV_API int32_t ynlher(const int32_t* n, const int32_t* m, const double* p, const double* u, double* c,
                       int32_t* status);
// Parameters T of M points: KIND 0 chord, 1 square root of chord, 3 tangents (N = 2).
KOV_API int32_t ynlhpa(const int32_t* n, const int32_t* m, const double* p, const double* u, const int32_t* kind,
                       double* t, int32_t* status);
