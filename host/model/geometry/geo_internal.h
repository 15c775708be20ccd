// Helpers shared by the routines of the geometry stand-in: element and
// record access through the model database, checked views of the curve and
// surface records, and their evaluation.
#pragma once

#include <algorithm>
#include <array>
#include <climits>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "kov/window.h"
#include "georecords.h"
#include "kov/fail.h"
#include "kov/lxsyscomd.h"

namespace kov::geo {

// Statuses of the stand-in.
constexpr int32_t kNoElement = 27;    // no such element, or not of the kind asked
constexpr int32_t kNoRoom = 36;       // the model database refused an element or a record
constexpr int32_t kBadData = 186;     // a record, location or count without the expected layout
constexpr int32_t kParallel = 129;    // no single intersection
constexpr int32_t kRefusedWs = 200;   // the workspace refuses changes
constexpr int32_t kNotServed = 3999;  // a request this stand-in does not serve

// A record of an element: its words in `data`, its length and its address
// relative to decale(9).
struct Record {
  double* words = nullptr;
  int32_t length = 0;
  int32_t address = 0;
  // Set by surface_of: the record's patches were found to hold together
  // within its length, so that a patch of it is found without walking them
  // again.
  bool whole = false;
};

// Words from p to the end of `data`; storage outside `data` is a caller's
// own buffer, taken as its headers describe it.
inline int32_t room(const double* p) {
  const auto at = reinterpret_cast<std::uintptr_t>(p);
  const auto lo = reinterpret_cast<std::uintptr_t>(&data[0]);
  const auto hi = reinterpret_cast<std::uintptr_t>(&data[0] + kov::comd::kDataWords);
  if (at >= lo && at < hi) return static_cast<int32_t>((hi - at) / sizeof(double));
  return INT32_MAX / 2;
}

// Words from p to the end of the storage a caller holds a record in: the
// `data` block or the allocation arena (its work tables); 0 elsewhere.
inline int32_t held_words(const double* p) {
  if (kov::in_arena(p)) {
    const auto left = kov_arena_size() - static_cast<std::size_t>(reinterpret_cast<const unsigned char*>(p) -
                                                                  kov_arena_base());
    return static_cast<int32_t>(std::min<std::size_t>(left / sizeof(double), INT32_MAX / 2));
  }
  const int32_t r = room(p);
  return r == INT32_MAX / 2 ? 0 : r;
}

// A request this stand-in does not serve: its name traced with 3999,
// status := 3999 when there is one; answers 1.
inline int32_t refuse_not_served(const char* name8, int32_t* status) {
  int32_t code = kNotServed;
  bftier(&code, name8, 8);
  if (status) *status = kNotServed;
  return 1;
}

// The element's type with 232 unwrapped; 0 when there is no element.
int32_t real_type(int32_t element);
// The record of that kind; false when absent.
bool record_of(int32_t element, int32_t kind, Record* r);
// The patchwork record (record 2) of a surface element when it holds
// together within its length and is made of its patches alone: its counts,
// patch headers and patch lengths as kov::curves::patchwork_holds checks
// them (the coefficients are checked where they are evaluated). False
// otherwise: a reader of the record walks its patches only after this.
bool surface_of(int32_t element, Record* r);
// The geometry of a curve element: a wire (2, 3) gives the first member of
// its chain 122; a geometry element gives itself. type := its real type.
// 0 when there is none.
int32_t geometry_of(int32_t element, int32_t* type);
// The first son of an element (0 when it has none).
int32_t first_son(int32_t element);
// The support a curve on a surface lies on, as the model database gives it
// (recfon); 0 when it names none.
int32_t support_of(int32_t element);

bool finite(const double* v, int n);
// Plane frame checks: finite and spanning a plane; unit normal of a frame.
bool spans_plane(const double* frame);
void frame_normal(const double* frame, double n[3]);
// Point O + u U + v V of a plane frame.
void frame_point(const double* frame, double u, double v, double p[3]);

// Horner value of NC ascending coefficients at t (stride 1).
double horner(const double* c, int nc, double t);

// Unchecked reads of a curve record (247) whose arcs the caller knows: the
// word of the header of arc n (1-based), the record's dimension (3 for a
// space curve, else 2), and the point (order 0) or first derivative
// (order 1) of arc n at t, its unused coordinates 0.
int32_t record_arc_word(const double* rec, int32_t n);
int record_dimension(const double* rec);
void record_arc_value(const double* rec, int32_t n, double t, int order, double p[3]);
// The junctions of the window (arcs a at t0 to b at t1) of a curve record,
// written after the window's three words from the table's fourth: for
// junction k, the end of arc a + k - 1 against the start of the next (the
// window's start for the closing junction), the gap between the points and
// the angle between the tangents in radians (0 when one has no length), as
// two 4-byte reals.
void record_window_junctions(const double* rec, int32_t a, double t0, int32_t b, double t1, double* table);

// ---------------------------------------------- piecewise polynomial curve
// Checked view of a curve record (247): every arc lies within the record.
class CurveView {
 public:
  // False when the record is not a curve record of that length.
  bool open(const double* record, int32_t length);
  int arcs() const { return arcs_; }
  int dim() const { return dim_; }
  // Point of arc n (1..arcs) at local t; z = 0 for a plane curve.
  bool point(int n, double t, double p[3]) const;
  // 1-based word of the header of arc n (1..arcs).
  int32_t arc_word(int n) const;

 private:
  const double* r_ = nullptr;
  int32_t length_ = 0;
  int arcs_ = 0, dim_ = 0;
};

// Checked view of a face curve record (249): arcs of (u(t), v(t)) on the
// patches of the support.
class FaceCurveView {
 public:
  bool open(const double* record, int32_t length);
  int arcs() const { return arcs_; }
  // (u, v) and the patch (i, j) of arc n at local t.
  bool at(int n, double t, double uv[2], int patch[2]) const;

 private:
  const double* r_ = nullptr;
  int32_t length_ = 0;
  int arcs_ = 0;
};

// Checked view of a patchwork surface record (5).
class SurfaceView {
 public:
  bool open(const double* record, int32_t length);
  int rows() const { return rows_; }
  int columns() const { return columns_; }
  // Point of patch (i, j) (1-based) at local (u, v).
  bool point(int i, int j, double u, double v, double p[3]) const;

 private:
  const double* r_ = nullptr;
  int32_t length_ = 0;
  int rows_ = 0, columns_ = 0;
};

// A curve ready for evaluation at (arc, parameter): a line, a conic, a
// piecewise polynomial curve or a curve on a support.
struct Curve {
  int32_t type = 0;
  Record main, range;
  CurveView poly;
  FaceCurveView face;
  int32_t support = 0;
  const double* frame = nullptr;  // conic: its plane's frame
};
// Opens the curve of a wire or geometry element: 0, or the status of a
// failure (27 no curve, 186 a record without its layout).
int32_t open_curve(int32_t element, Curve* c);
// Model-space point of the curve at (arc, t); false when out of range.
bool curve_point(const Curve& c, int arc, double t, double p[3]);
// The two ends of the curve over its limits or range: (arc, parameter);
// lines and conics answer arc 0.
bool curve_ends(const Curve& c, int arc[2], double t[2]);

// An arc range record that lies on `arcs` arcs: first, last in 1..arcs,
// first <= last, finite parameters in [0, 1].
bool valid_range(const double* range, int arcs);

// Model-space point of a support (plane 4 or surface 5) at patch (i, j),
// local (u, v); false when the support cannot be evaluated there.
bool support_point(int32_t support, int i, int j, double u, double v, double p[3]);
// Point of a conic record in the plane of a frame at parameter t.
void conic_point(const ConicRecord& c, const double* frame, double t, double p[3]);
// Points along a curve element over its limits or range, start to end: a
// line its two ends, a conic `per_arc` + 1 points, a piecewise curve
// `per_arc` chords on each arc. False when the curve cannot be read.
bool curve_polyline(int32_t element, int per_arc, std::vector<std::array<double, 3>>* points);

}  // namespace kov::geo

namespace kov::geo {
// Patchwork records for sampling (sampling.cpp).
// Sub-record of patch (i, j) of a record with ncu x ncv patches, checked
// against the record's length; its NU and NV. nullptr when out of range.
const double* patch_of(const Record& r, int ncu, int ncv, int i, int j, int* nu, int* nv);
// Point and unit normal of a patch sub-record at (u, v); false when the
// normal vanishes.
bool point_and_normal(const double* patch, double u, double v, double p[3], double n[3]);
// Point of a patch sub-record at (u, v).
void patch_point(const double* patch, double u, double v, double p[3]);
// Points to place along the arc (u(t), v(t)), NC ascending coefficients
// each, on a patch between t0 and t1 under the sag and the step: 2 to 1000.
int32_t arc_point_count(const double* patch, int nc, const double* u, const double* v, double t0, double t1,
                        double sag, double step);
}  // namespace kov::geo

namespace kov::geo {
// Nearest point of a patchwork record to a point (an 11 x 11 grid, then
// Newton on each patch): the projection, its local (u, v), its patch and
// the squared distance; 1 when a patch was searched, else 0 and nothing
// written (sweep_queries.cpp).
int32_t nearest_on_patchwork(const double* point, const double* surfrec, double* projection, double* u, double* v,
                             int32_t* iu, int32_t* iv, double* distance2);
}  // namespace kov::geo

namespace kov::geo {
// A copy of a polynomial curve (247) under a matrix, as trcour moves its
// record (dplccv); the box corners of a conic over its bounds, exact for
// circles and ellipses, sampled for the others (ysrxyz)
// (geo_curve_services.cpp).
int32_t copy_polynomial(int32_t geometry, const double* matrix, int32_t* copy, int32_t* status);
int32_t conic_box(int32_t geometry, double* low, double* high, int32_t* status);
// Turns a geometry element in place so that it runs the other way: a line
// by its direction and limits, a conic by its bounds (it then runs back
// round its plane's normal), a polynomial curve by parvo. False when it
// cannot be read (geo_curve_services.cpp).
bool turn_geometry(int32_t geometry);
}  // namespace kov::geo

