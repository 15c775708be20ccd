// Sweep-surface curves: the polynomial least-squares fit with its cached
// work table, and the spine limits from a box.
//
// Every argument by address; arrays by columns (Fortran order).
#pragma once

#include <cstdint>

#include "kov/legacy.h"

// The 12 words of the fit work-table state (word 1 handle, 2 length, 3
// index of the cocas table; 4 to 6 the same for the smoothing fit) are
// copied out (alolir) or in (aloliw). Result 0.
KOV_API int32_t alolir(int32_t* state);
KOV_API int32_t aloliw(const int32_t* state);
// Weighted least-squares polynomial of NC coefficients (ascending powers)
// through the NP points V(LDV, NDIM) at parameters T with weights W, for
// every coordinate; SMOOTH >= 1e-12 adds the end-slope term. NC in/out.
// STATUS 23 no coordinate, 66 LDC < NC, 79 no point, 65 no coefficient,
// 36 no work table, 54 singular. A failed fit frees the cached table.
// Result 0.
KOV_API int32_t cocas(const double* smooth, const double* t, const double* w, const double* v, const int32_t* np,
                      const int32_t* ldv, const int32_t* ndim, int32_t* nc, const int32_t* ldc, double* c,
                      int32_t* status);
// The general case of cocas on the blocks A (NC x NC), B (NC x NC) and
// P (NP x (2 NC - 1)) of its work table. Result 0.
KOV_API int32_t casac(const double* smooth, const double* t, const double* w, const double* v, const int32_t* np,
                      const int32_t* ldv, const int32_t* ndim, const int32_t* nc, const int32_t* ldc, double* a,
                      double* b, double* p, double* c, int32_t* status);

// Sample parameters of NP samples P(LD, NCOMP): MODE 0 chord lengths
// (weights U := 1; 2 when the chord length is 0); MODE 1 corrects T by
// two Newton steps a sample towards the fitted polynomials C(LDC, NCOMP)
// of NC coefficients (least squares, NC < NP) and measures the deviation
// E (in: the tolerance); R and D are scratch of NCOMP reals, IW names the
// worst sample. Result 0, 1 (a deviation past 100 times the tolerance)
// or 2 (the deviation within the tolerance).
KOV_API int32_t sacco(const int32_t* mode, double* t, double* u, const double* p, const int32_t* np,
                      const int32_t* ld, const int32_t* ncomp, const int32_t* nc, const int32_t* ldc, const double* c,
                      double* e, double* r, double* d, int32_t* iw);
// Polynomial of NC coefficients fitted to NP samples P(LD, NCOMP) with
// parameter correction: C(LDC, NCOMP) out, E the tolerance in and the
// deviation reached out, X := the parameter of sample IW. STATUS 79 no
// sample, 23 no component, 36 no work table, 8 chord length 0, or the
// fit's. The work table stays in the fit work-table state (words 4-6).
// Result 0.
KOV_API int32_t cosac(const double* p, const int32_t* np, const int32_t* ld, const int32_t* ncomp, const int32_t* nc,
                      const int32_t* ldc, double* c, double* e, const int32_t* iw, double* x, int32_t* status);

// Projected extents of NB boxes (6 4-byte reals each: xmin, xmax, ymin,
// ymax, zmin, zmax) on the line LINE (unit direction, point), met with
// the range S: OUT (low, high, 0), T their middle, KIND 0 the boxes overlap
// inside S, 1 they overlap outside it, 2 they do not all overlap but meet
// S, 3 neither. STATUS 36 when the work table of 6 boxes or more is
// refused (nothing else set). Result 0.
KOV_API int32_t inispn(const float* boxes, const int32_t* nb, const double* line, const double* s, double* t,
                       double* out, int32_t* kind, int32_t* status);
// Limits a spine of one straight arc to the extent of BOX along it:
// NEWRANGE := the limited arc range record, FLAG := 1, T := its middle
// parameter, result 0. Any other spine, or a box that leaves no range,
// gives NEWRANGE := RANGE and result 1. The code goes to the trace hook
// under "SURSPN;". RANGE and NEWRANGE may be the same record.
KOV_API int32_t surspn(const float* box, const double* spine, const double* range, double* newrange, int32_t* flag,
                       double* t);
