// Services of the sweep along a spine: laws evaluated along a curve, the
// crossings of a curve record with a plane, the projection of a point on a
// curve window, the group list of the sweep's stations, and the assembly of
// a ruled sweep from its stations' segment frames.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "kovgeometry.h"

// Value of every component (at most 32) of a law at the position (arc, t)
// of the curve it rides on (global parameter arc + t on the law's
// breakpoints), kind 1 for a plain value and 3 for a law of three
// components (a normal to be completed by the caller); step := the law
// arc's sample step in the curve's parameter; the position is not moved.
// Kind 0 (a failure) for a record of no arc. Result 0.
KOV_GEO_API int32_t disloi(const double* law, int32_t* arc, double* t, const int32_t* zero, double* value,
                           int32_t* kind, int32_t* work, double* step);
// Value of the first component of a law at (arc, t) (order 0 only): status
// 0, 1 when the position lies outside the law's range (the value at the
// nearer end), 186 a record of no arc. Result 0.
KOV_GEO_API int32_t evaloi(const double* law, const int32_t* arc, const double* t, const int32_t* order,
                           double* value, int32_t* status);
// Crossings of the arcs of a curve record with the plane of a frame
// (origin, u, v by columns), arc by arc in increasing parameter: arcs and
// local parameters, at most `capacity`. Result 0 (status 186 a frame that
// spans no plane).
KOV_GEO_API int32_t xplcrv(const double* frame, const double* curve, const int32_t* capacity, int32_t* arcs,
                           double* parameters, int32_t* count, int32_t* status);
// As xplcrv for the arcs first to last, points closer to the plane than
// the tolerance counting as on it; the flag is not read. Result 0.
KOV_GEO_API int32_t xplcrl(const double* frame, const double* curve, const double* tolerance, const int32_t* flag,
                           const int32_t* first, const int32_t* last, int32_t* arcs, double* parameters,
                           int32_t* count, const int32_t* capacity);
// Foot of the perpendicular from a point on the window (arc range record)
// of a curve record: local parameter, arc (0 when no foot lies in the
// window), point and unit tangent there. Result 0.
KOV_GEO_API int32_t kuipor(const double* point, const double* curve, const double* limits, double* t,
                           int32_t* arc, double* foot, double* tangent);
// Appends a station to the group list of the sweep (a group of stations
// starts there): 4-byte integers in `dynar` at the element index of
// `utili5` word 423, handle in word 433; count, then each group's first
// station. Status 36 when the table is refused. Result 0.
KOV_GEO_API int32_t crefic(const int32_t* station, int32_t* status);

// ------------------------------------------------ guide-curve strips
// Border rework of the patch loaded in the patch block (`utili4`): the
// four border flags (border 1 at u = 0, 2 at v = 0, 3 at u = 1, 4 at
// v = 1) and the tangent data of each flagged border (21 points of three
// reals a border, pointing into the patch: the Bezier points of the
// tangent along the border, up to the last point that is not zero, or one
// direction in every place). The border itself stays; the Bezier points
// of the next row inward are moved so that the patch leaves the border
// along the tangents, the legs at the border's ends keeping their lengths
// (patches turned on a common border keep meeting there). Status 186,
// answer 1, the block as it was, for a block without a patch, tangent
// data all zero or not finite, or a border with fewer than three rows of
// points across it (four when the opposite border is flagged too). garvol
// makes the loaded patch's box again, the hull of its Bernstein control
// points (186 for a block without a patch). A test may queue a failure
// for either (script_catin, script_garvol: that status, answer 1, nothing
// done). Every call of catin is kept for the test (its flags, tangent
// data and the patch it found loaded).
KOV_GEO_API int32_t catin(const int8_t* borders, const double* tangents, int32_t* status);
KOV_GEO_API int32_t garvol(int32_t* status);
// Final treatment of a patchwork surface record (the option word 0): the
// surface's box words made again from its patches' boxes. Result 0.
KOV_GEO_API int32_t grisur(double* record, const int32_t* option);

namespace kov::geo {
// One call of catin: the four border flags, the 4 x 63 reals of tangent
// data, and the counts and coefficients (x block, then y, then z, u
// fastest) of the patch loaded in the patch block.
struct BorderReworkCall {
  int8_t borders[4] = {};
  std::vector<double> tangents;
  int32_t nu = 0, nv = 0;
  std::vector<double> patch;
};
// Queue the status of the next call of catin or garvol, to make it fail
// with it (a queued 0: the call works as unqueued).
KOV_EXPORT void script_catin(int32_t status);
KOV_EXPORT void script_garvol(int32_t status);
// Forgets the queues and the calls kept.
KOV_EXPORT void clear_border_rework_script();
// How many statuses are queued for catin and garvol together.
KOV_EXPORT std::size_t border_rework_queued();
KOV_EXPORT const std::vector<BorderReworkCall>& border_rework_calls();
KOV_EXPORT int32_t garvol_call_count();
}  // namespace kov::geo
