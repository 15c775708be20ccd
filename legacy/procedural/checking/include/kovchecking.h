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

// Inertia (Ixx, Iyy, Izz, Pyz, Pzx, Pxy) moved to the centre of gravity from
// a point at offset d from it (modies), or from the centre p1 to p2
// (modixs); out may be in.
KOV_API int32_t modies(const double* in, const double* d, const double* m, double* out);
KOV_API int32_t modixs(const double* in, const double* p1, const double* m, const double* p2, double* out);
// Sum of moment(i) (axis(i) . u)^2.
KOV_API int32_t momies(const double* axes, const double* moments, const double* u, double* result);

// Shells of a mathematical block: labels written into its faces (solmcx);
// the label of the outer shell from its lowest vertex (solpxt). Logical
// results, true on failure.
KOV_API int32_t solmcx(double* block, int16_t* block16, int32_t* status);
KOV_API int32_t solpxt(const double* vertices, const int16_t* bars, double* block, int32_t* outer, int32_t* status);
KOV_API int32_t flafc2(const int32_t* kept, const int32_t* dropped, const int32_t* count, int32_t* labels,
                       int32_t* label_count);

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
// and volumes.
KOV_API int32_t ansfac(const int32_t* face, int32_t* n, const double* value, double* record, int32_t* status);
KOV_API int32_t ansvo(const int32_t* volume, int32_t* n, const double* value, double* record, int32_t* status);
