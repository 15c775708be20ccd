// KovLxGeometry: draft cones and the isocline curves of a surface for a
// cone (host stand-in, geo_isoclines.cpp).
//
// A draft cone is a direction d (unit) and a half-angle b (radians): the
// isocline of a surface for it is where the surface's unit normal n (the
// cross product of its patches' u and v derivatives) has n . d = cos b.
// The stand-in computes the isoclines of the exact cylinders and cones of
// the topology library (their generators at the angles where the normal
// meets the cone); the starting curves of any other surface (a sphere, a
// general patchwork) are not served (3999, traced). Starting curves are free pieces of (u, v) points
// on their patch (kovgeometry_surfacecurves.h); the curves connected from
// them are curve objects of those pieces on the surface.
#pragma once

#include <cstdint>

#include "kov/legacy.h"

// The cone's kind (1: a cone about a direction), its direction and its
// half-angle. 4812 for no such cone.
KOV_API int32_t ysrout(const int32_t* cone, int32_t* kind, double* reals, double* angle, int32_t* status);
// The starting curves of patch (i, j) of a surface (element) for the cone
// data (kind, three reals of the direction, the cosine of the half-angle),
// appended to the structured table of 4-byte handles (count in/out):
// each generator of a cylinder or cone that lies on the patch (its side
// included) is one curve of the patch's (u, v) points from one end of the
// patch to the other. The step selector, the two evaluation routines, the
// option and the step are not read. 4812 for a surface of no patch (i, j),
// 36 no room, 3999 (traced) for a surface of another form.
KOV_API int32_t wsrfcc(const int32_t* surface, const int32_t* patch, const int32_t* selector, const void* evaluate,
                       const void* derive, const int32_t* option, const double* step, const double* cone,
                       int32_t* count, int32_t* table, int32_t* status);
// The evaluation routines that the isocline search hands to wsrfcc for a
// cone of kind 1 (wzrycr, wcrycr) or 0 (wzrocr, wcrocr): the isocline
// function n . d - cos b of a surface point's unit normal, and its value
// for a unit normal given in place of the point (the stand-in reads only
// the normal). Result 0.
KOV_API int32_t wzrycr(const double* normal, const double* cone, double* value);
KOV_API int32_t wcrycr(const double* normal, const double* cone, double* value);
KOV_API int32_t wzrocr(const double* normal, const double* cone, double* value);
KOV_API int32_t wcrocr(const double* normal, const double* cone, double* value);
// The starting curves of the table (count of them) connected end to end in
// space, within the first real of the tolerance set, into curves on the
// surface: set := the handle of their set. The option list is not read.
// Starting curves left out of the table are released. 36 no room.
KOV_API int32_t wsconca(const int32_t* surface, const int32_t* count, const int32_t* table, const int32_t* options,
                        const double* tolerances, int32_t* set, int32_t* status);
// The discontinuities of a curve set across the closed directions of its
// surface: the set's curves were already joined where they meet in space,
// so nothing is left to do. 27 for no such set.
KOV_API int32_t wsdscnt(const int32_t* surface, const int32_t* closed, const int32_t* set, const double* cone,
                        const double* angle, const double* tolerance, int32_t* status);
// Code 3: count := the number of curves of a set. 27 otherwise.
KOV_API int32_t yscrer(const int32_t* set, const int32_t* code, int32_t* count, int32_t* status);
// Curve n (1-based) of a set. 27 for no such curve.
KOV_API int32_t yscrir(const int32_t* set, const int32_t* n, const int32_t* one, int32_t* curve, int32_t* status);
// A curve of a set stored as a point record: a temporary element whose
// record 2 holds its points, three reals each, on the exact surface;
// reference := (that element, 0). The option and tolerances are not read.
// 27 for no such curve, 36 no room.
KOV_API int32_t wsclare(const int32_t* curve, const int32_t* one, const int32_t* option, const double* tolerances,
                        int32_t* reference, int32_t* status);
// Ends a curve set and its curves; set := 0. 0 for a 0 set.
KOV_API int32_t yscend(int32_t* set, int32_t* status);
// length := the words (8 bytes) of record 2 of a reference's element. 4501
// for no element, 4510 no record.
KOV_API int32_t ypulon(const int32_t* reference, int32_t* length, int32_t* status);

// The patch numbers of a surface are those of ysrlim's location form
// (geomoves.h), and whether it can be searched ysrtyp's answer to the word
// 8451 (geo_curve_repair.cpp).

namespace kov::geo {
// A draft cone of a direction and a half-angle: its handle (never 0), and
// its release (false for no such cone).
KOV_EXPORT int32_t make_draft_cone(const double* direction, double angle);
KOV_EXPORT bool end_draft_cone(int32_t cone);
// The cones and curve sets not yet ended.
KOV_EXPORT int32_t draft_cones_open();
KOV_EXPORT int32_t curve_sets_open();
}  // namespace kov::geo
