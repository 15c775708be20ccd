// KovLxGeometry: composite curves (a wire of type 12 whose chain 122 holds
// its pieces in order), the comparison of two curves and the nearness tests
// of prepared geometric objects (host stand-in, geo_composite_curves.cpp).
// creccv and ccvpol, which make and read composites, are in kovgeometry.h.
#pragma once

#include <cstdint>

#include "kov/legacy.h"

// The number of pieces of a curve entity: a composite's chain 122 members,
// 1 for a line or curve wire; 27 another element.
KOV_API int32_t gsntcc(const int32_t* context, const int32_t* curve, int32_t* count, int32_t* status);
// Whether two curve entities coincide: answer 1 when every sample of each
// (64 chords an arc) lies within toler(decale(5)+2) of the other, else 0;
// gap := the largest such distance. which := 1 or 2 (result 1) for an
// entity that is not a readable curve; error := 0. The two option words are
// not read.
KOV_API int32_t mnpcom(const int32_t* first, const int32_t* second, const int32_t* a, const int32_t* b,
                       int32_t* answer, double* gap, int32_t* which, int32_t* error);
// The geometric computation of the nearness tests: ymicgm opens it, ymikgm
// closes it; ymiopt prepares an entity (prepared := its element; 186 when
// no computation is open); ymrdes kind 2 the coordinates of a prepared
// point (27 another object); word := 0.
KOV_API int32_t ymicgm(int32_t* status);
KOV_API int32_t ymikgm(int32_t* status);
KOV_API int32_t ymiopt(const int32_t* entity, int32_t* prepared, int32_t* status);
KOV_API int32_t ymrdes(const int32_t* prepared, const int32_t* kind, int32_t* word, double* point, int32_t* status);
// Nearness of prepared objects within a tolerance (answer 1 or 0): ysiiow
// a point to a point, curve or plane; ysiigw every sample of a curve (or
// the origin and direction ends of a plane) to a point, curve or plane.
// Curves are sampled by 64 chords an arc; patchwork surfaces are not served
// (3999, traced); 27 an object of another kind.
KOV_API int32_t ysiiow(const int32_t* point, const int32_t* object, const double* tolerance, int32_t* answer,
                       int32_t* status);
KOV_API int32_t ysiigw(const int32_t* first, const int32_t* second, const double* tolerance, int32_t* answer,
                       int32_t* status);
