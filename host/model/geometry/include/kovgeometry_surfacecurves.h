// KovLxGeometry: curves built piece by piece in the parameters of a support
// (host stand-in, geo_surface_curves.cpp), and the projection of a space
// vector on two tangent directions.
//
// A curve object and its pieces are 32-bit handles. A piece holds two
// data kinds in work tables of `dynar`: kind 1 its points as (u, v) pairs,
// kind 3 one (du, dv) pair per point; yscrad hands out their legacy
// addresses. The curve keeps one 4-byte slot per piece (its piece list).
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "kov/legacy.h"

// A curve of `pieces` pieces on the support named by surface(1) (its
// interface entity; the two words after it are not read): curve := its
// handle, error := 0. error 4801 for no support or a count below 1.
KOV_API int32_t ysccef(const int32_t* surface, const int32_t* pieces, int32_t* curve, int32_t* error);
// The curve's piece list: list := the legacy address of its first 4-byte
// slot (one slot a piece, 0 until a piece is made into it). 27 no such curve
// or a count that is not the curve's.
KOV_API int32_t yscraf(const int32_t* curve, const int32_t* pieces, int32_t* list, int32_t* status);
// A new piece into the slot of a curve's piece list: data kinds (1, 3) of
// sizes (2 np, 2 np) reals, cleared. The kind settings and the settings are
// not read. error 4812 for sizes that are not two equal even counts of at
// least 4, 4801 for a slot of no curve's list, 4807 when no room is left.
KOV_API int32_t yscceb(const int32_t* kinds, const int32_t* settings, const int32_t* data_kinds,
                       const int32_t* sizes, int32_t* slot, int32_t* error);
// Data of kind 1 or 3 of a piece: count := its points, address := the
// legacy address of its first real. 27 no such piece or kind.
KOV_API int32_t yscrad(const int32_t* piece, const int32_t* kind, int32_t* count, int32_t* address,
                       int32_t* status);
// Piece i (1-based, in list order) of a curve: piece := its handle. 27 no
// such curve or piece. The third word is not read.
KOV_API int32_t yscrif(const int32_t* curve, const int32_t* index, const int32_t* one, int32_t* piece,
                       int32_t* status);
// Counts of a curve object: code 4 its pieces, code 1 the pieces that hold
// points (kind 1), code 2 those of kind 2 (none here); code 3 its reference
// as a structured polyline object (the curve's own handle). 27 no such
// curve or another code.
KOV_API int32_t yscref(const int32_t* curve, const int32_t* code, int32_t* value, int32_t* status);
// Words of a piece: code 2 its pair of words (the patch of a piece made on one, else 0, 0),
// code 23 its state (0: no piece is marked for removal). 27 no such piece
// or another code.
KOV_API int32_t yscreb(const int32_t* piece, const int32_t* code, int32_t* value, int32_t* status);
// The element of a built curve: a curve on the curve's support (type 249)
// whose arcs run straight between consecutive points of each piece, the
// pieces in list order, on patch (1, 1), with its whole arc range. The
// options and limit values are not read. On a plane support it is drawn
// here; on a patchwork support the pieces' points lie within patches they
// do not name, so the curve is the host's: the next scripted answer
// (script_surface_curve) is given, unscripted 3999 with a trace. 4834 a
// curve with an empty slot or a piece of fewer than 2 points, 27 no such
// curve; the definition's statuses.
KOV_API int32_t wslim2(const int32_t* curve, const int32_t* option, const double* limits, const int32_t* option2,
                       int32_t* element, int32_t* status);
// The components (du, dv) of a space vector d along two tangent directions
// a and b (least squares, d ~ du a + dv b); the angle is not read. 186 when
// a and b are parallel or null.
KOV_API int32_t wsproj(const double* d, const double* a, const double* b, const double* angle, double* du,
                       double* dv, int32_t* status);

namespace kov::geo {

// The answer of wslim2 for a curve on a patchwork support: its result and
// status and, on success, the element it hands out (a curve of type 249
// on that support, made by the test; 27 with a trace when it is none).
struct SurfaceCurveAnswer {
  int32_t result = 0, status = 0, element = 0;
};
// Queues the next such answer; clear_surface_curve_script forgets the queue.
KOV_EXPORT void script_surface_curve(const SurfaceCurveAnswer& answer);
KOV_EXPORT void clear_surface_curve_script();
// How many such answers are queued.
KOV_EXPORT std::size_t surface_curves_queued();
// The point counts of the pieces of every curve wslim2 made or was given
// an answer for, curve by curve, in list order; cleared by
// clear_surface_curve_log.
KOV_EXPORT const std::vector<std::vector<int32_t>>& surface_curve_log();
// The limit values wslim2 was handed, call by call (one a piece, or the
// one value of option 0x100000); cleared with the log above.
KOV_EXPORT const std::vector<std::vector<double>>& surface_curve_limits();
KOV_EXPORT void clear_surface_curve_log();
// Releases a curve object and its pieces (nothing for another handle).
KOV_EXPORT void end_surface_curve(int32_t curve);
// The number of curve objects not yet ended.
KOV_EXPORT int32_t surface_curves_open();
// A piece of no curve yet, of these (u, v) points on patch (row, column)
// of its support (yscreb code 2 answers the patch): its handle, 0 when no
// room is left. end_free_piece releases one that no curve took.
KOV_EXPORT int32_t free_piece(const std::vector<double>& uv, int32_t row, int32_t column);
KOV_EXPORT void end_free_piece(int32_t piece);
// A curve on a support (element) of these free pieces, in order, which it
// then owns: its handle, 0 when no room is left.
KOV_EXPORT int32_t curve_of_pieces(int32_t support, const std::vector<int32_t>& pieces);
// The support (element) of a curve object; false for no such curve.
KOV_EXPORT bool surface_curve_support(int32_t curve, int32_t* support);

}  // namespace kov::geo
