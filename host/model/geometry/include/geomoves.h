// Geometry routines of the general-matrix element moves (see README.md).
#pragma once

#include "kovgeometry.h"

#ifdef __cplusplus
namespace kov::geo {

// ------------------------------- rational B-spline curves and surfaces
// Record 2 of a rational B-spline curve (type 46): word 1 two 4-byte
// integers, the control point count n and the degree k; word 2 the number
// m of distinct knots and a further word the host keeps with the curve;
// then the n control points (three reals each), the n weights, the m
// distinct knot values and the m cumulative multiplicities C(1) .. C(m) as
// 4-byte integers two to a word (the multiplicity of knot j is C(j) -
// C(j - 1); C(m) = n + k + 1). Record 2 of a rational B-spline surface
// (type 47): word 1 the grid sizes u and v, word 2 the degree and knot
// count in the first direction, word 3 those in the second, word 4 the
// further word and 0; then the u x v control points (the first index
// running fastest), their weights, and for each direction its knot values
// followed by its cumulative multiplicities.
constexpr int32_t kSplineCurveHeaderWords = 2;
constexpr int32_t kSplineSurfaceHeaderWords = 4;
constexpr int32_t spline_counts_words(int32_t m) { return (m + 1) / 2; }
constexpr int32_t spline_curve_words(int32_t n, int32_t m) {
  return kSplineCurveHeaderWords + 4 * n + m + spline_counts_words(m);
}

// ------------------------------------------------------------ point grids
// Record 2 of a grid (type 25): word 1 the row and column counts as its
// first two 16-bit values; the cells from word 5, row by row, each starting
// with a word whose first 16-bit value is the cell's length in words (17 at
// least), its point at cell words 5, 11 and 17 (x, y, z).
constexpr int32_t kGridFirstCellWord = 5;
constexpr int32_t kGridCellPointWords[3] = {5, 11, 17};
constexpr int32_t kGridCellMinWords = 17;

}  // namespace kov::geo
#endif

// Record moves of the general-matrix transformation. trpln(matrix, frame,
// moved, transform, status): the plane frame moved (as trpl) and the map of
// plane coordinates, six reals (the identity, the frame moving with the
// plane); 186 a frame or matrix not finite. trtrd(work, homothety, det,
// matrix, in, out, status): an axis system as traels moves type 8 (axes by
// the linear part, not made orthonormal again); 186. trsurf(work,
// homothety, det, matrix, in, out): a patchwork as tpsurf moves it; 1 for
// a matrix not finite. tdflnb / tdfln(frame, limits, status): checks of a
// moved line (186 a record not finite, limits out of order, a null
// direction). Not served (a trace, answer 1, status 3999 where there is
// one, nothing written): trare, tdfare, trconi (success false), tdfcan,
// and gralec, isodt2 (the plane data of a face).
//
// The point interfaces of rational B-spline curves (type 46) and surfaces
// (type 47), their record 2 as georecords.h lays it out; the context and
// mode words are not read. gslnbc(mode, entity, count, n, word, degree,
// knots, 0): the sizes (count := n, word := the record's further word).
// girnbc(mode, entity, 1, n, points, word, weights, degree, knots, 0,
// counts, values, 0, 0): the curve, the cumulative multiplicities as 4-byte
// integers from the start of `counts`, the distinct knots in `values`; n
// must be the curve's. gcwnbc(mode, 1, n, points, word, weights, degree,
// knots, 0, 1, counts, values, 0, 0, entity, change): the curve written
// back as the element's record 2, change := 1 when its point, knot or
// degree counts differ from what the element held, else 0. gslnbs(mode,
// entity, count, u, v, a, b, c, d): count := u v, (a, b) and (c, d) the
// degree and knot count of each direction; girnbs(mode, entity, 1, u, v,
// points, weights, a, b, c, d, counts1, values1, counts2, values2, word, 0)
// and gcwnbs(mode, 1, u, v, points, weights, a, b, c, d, counts1, values1,
// counts2, values2, word, 0, entity, change) the same for a surface.
// Statuses 27 (no element of the type), 186 (a record or a curve written
// that is no sound spline: knots not increasing, a multiplicity outside 1
// to the order, counts not ending at points + order, a weight not positive,
// a value not finite; nothing written), 36 (the record refused).
//
// grizli(grid, status, 0, 0, 2): the points of a moved grid checked
// (finite, else 186); grids keep nothing derived from their cells here.
KOV_GEO_API int32_t trpln(const double* matrix, const double* frame, double* moved, double* transform,
                          int32_t* status);
KOV_GEO_API int32_t trare(const double* transform, const double* in, double* out);
KOV_GEO_API int32_t tdfare(const int32_t* length, double* record, double* range, const int32_t* plane,
                           int32_t* status);
KOV_GEO_API int32_t trconi(const int32_t* logical, const double* matrix, double* record, const double* frame,
                           double* out, double* work, int32_t* word, int32_t* success);
KOV_GEO_API int32_t tdfcan(double* record, int32_t* status);
KOV_GEO_API int32_t trtrd(int32_t* work, const int32_t* homothety, const double* det, const double* matrix,
                          const double* in, double* out, int32_t* status);
// trcour(work, homothety, det, matrix, in, out): a space polynomial curve
// record (type 111) moved coefficient by coefficient (the constant as a
// point, the others as vectors), its arc boxes bounded again; 1 for a
// matrix not finite, a plane curve or arcs without their layout (work,
// homothety and det are not read). tstlcv(record, range): 1 when the
// record and range are no sound curve (arcs, finite words, range on them).
KOV_GEO_API int32_t trcour(int32_t* work, const int32_t* homothety, const double* det, const double* matrix,
                           const double* in, double* out);
KOV_GEO_API int32_t tstlcv(const double* record, const double* range);
// tpcour(matrix, in, out): a curve record moved by the matrix, as trcour
// for a space curve; a plane curve's points are taken at z = 0 and kept
// in x and y. 1 for a matrix not finite or arcs without their layout.
KOV_GEO_API int32_t tpcour(const double* matrix, const double* in, double* out);
KOV_GEO_API int32_t trsurf(int32_t* work, const int32_t* homothety, const double* det, const double* matrix,
                           const double* in, double* out);
KOV_GEO_API int32_t tdflnb(const double* frame, const double* limits, int32_t* status);
KOV_GEO_API int32_t tdfln(const double* frame, const double* limits, int32_t* status);
KOV_GEO_API int32_t grizli(double* grid, int32_t* status, const int32_t* a, const int32_t* b, const int32_t* c);
KOV_GEO_API int32_t gslnbc(const int32_t* mode, const int32_t* entity, int32_t* count, int32_t* m, int32_t* p,
                           int32_t* q, int32_t* r, int32_t* s, int32_t* status);
KOV_GEO_API int32_t girnbc(const int32_t* mode, const int32_t* entity, const int32_t* one, const int32_t* m,
                           double* points, int32_t* p, double* reals, int32_t* q, int32_t* r, int32_t* s,
                           double* block_b, double* block_a, int32_t* answer1, int32_t* answer2, int32_t* status);
KOV_GEO_API int32_t gcwnbc(const int32_t* mode, const int32_t* one, const int32_t* m, const double* points,
                           const int32_t* p, const double* reals, const int32_t* q, const int32_t* r,
                           const int32_t* s, const int32_t* one2, const double* block_b, const double* block_a,
                           const int32_t* answer1, const int32_t* answer2, const int32_t* entity, int32_t* change,
                           int32_t* status);
KOV_GEO_API int32_t gslnbs(const int32_t* mode, const int32_t* entity, int32_t* count, int32_t* u, int32_t* v,
                           int32_t* a, int32_t* b, int32_t* c, int32_t* d, int32_t* status);
KOV_GEO_API int32_t girnbs(const int32_t* mode, const int32_t* entity, const int32_t* one, const int32_t* u,
                           const int32_t* v, double* points, double* reals, int32_t* a, int32_t* b, int32_t* c,
                           int32_t* d, double* block_b1, double* block_a1, double* block_b2, double* block_a2,
                           int32_t* answer1, int32_t* answer2, int32_t* status);
KOV_GEO_API int32_t gcwnbs(const int32_t* mode, const int32_t* one, const int32_t* u, const int32_t* v,
                           const double* points, const double* reals, const int32_t* a, const int32_t* b,
                           const int32_t* c, const int32_t* d, const double* block_b1, const double* block_a1,
                           const double* block_b2, const double* block_a2, const int32_t* answer1,
                           const int32_t* answer2, const int32_t* entity, int32_t* change, int32_t* status);
KOV_GEO_API int32_t gralec(const int32_t* face, int32_t* answers, int32_t* status);
KOV_GEO_API int32_t isodt2(const int32_t* face, const int32_t* a1, const int32_t* a2, const int32_t* a3,
                           const int32_t* length, const double* area, int32_t* status);
// A space point at xyz for an interface caller: temporary while the
// caller's temporary-result mode (gictmm) is 1, else permanent; entity :=
// its identifier. The context is not read. Status 7 (point refused).
KOV_GEO_API int32_t giwpt(const int32_t* context, const double* xyz, int32_t* entity, int32_t* status);
// size := the length in reals of an entity's main record (record 2), for a
// table that girmat fills. Status 27 (size 0) for no element or record.
KOV_GEO_API int32_t girsiz(const int32_t* context, const int32_t* entity, int32_t* size, int32_t* status);
// A plane point (type 80, record 2 the two coordinates) for an interface
// caller, temporary as giwpt makes it; entity := its identifier. Status 7.
KOV_GEO_API int32_t gidpt(const int32_t* context, const double* xy, int32_t* entity, int32_t* status);
// The object's mode for the points made from it: mode := 2 for a
// temporary element, 1 otherwise; word := 0. Status 27 (no element).
KOV_GEO_API int32_t ypumod(const int32_t* object, int32_t* mode, int32_t* word, int32_t* status);
// A space point at xyz: temporary for the mode word -1, permanent for any
// other; entity := its identifier, the two scratch words 0. Status 186 (a
// coordinate not finite) or the definition's status (200 the workspace
// refuses).
KOV_GEO_API int32_t ymwele(const int32_t* mode, const double* xyz, int32_t* scratch1, int32_t* scratch2,
                           int32_t* entity, int32_t* status);
// The temporary curve of a composite element: not served (3999 traced,
// curve 0).
KOV_GEO_API int32_t gsctmp(const int32_t* context, const int32_t* entity, int32_t* curve, int32_t* status);
// The main, second and third points of a plane conic (gdoika) or of a
// space conic through a temporary element (gsoika): not served (3999
// traced, every output 0); no element of those types is kept here.
KOV_GEO_API int32_t gdoika(const int32_t* context, const int32_t* entity, int32_t* main, int32_t* second,
                           int32_t* third, int32_t* status);
KOV_GEO_API int32_t gsoika(const int32_t* context, const int32_t* entity, int32_t* temporary, int32_t* main,
                           int32_t* second, int32_t* third, int32_t* status);
#ifdef __cplusplus
// The location form of the limit readers, beside the position form of
// kovgeometry.h (C++ overloads: the C names keep that form). A location is
// an arc number for a curve (1 for a line or a conic) and a pair (row,
// column) for a patchwork surface. ysrlim: the first and last location of
// the object's range; yprlim: the parameter interval at one location (the
// range's own parameters at its first and last arc, [0, 1] between; [0, 1]
// x [0, 1] for a patch). Statuses 27 (no curve or surface), 186 (a
// location outside the range).
KOV_EXPORT int32_t ysrlim(const int32_t* object, int32_t* first, int32_t* last, int32_t* status);
KOV_EXPORT int32_t yprlim(const int32_t* object, const int32_t* location, double* lower, double* upper,
                          int32_t* status);
// The continuity repair of a type-3 curve (geo_curve_repair.cpp), host
// computations not served here (a trace, answer 1, 3999 in the status or
// the error word, nothing written): nbcrel(record 2, record 3, record,
// three reals, status) the piecewise polynomial record of the curve's
// description; voirc0(record, dimension, flag, piece results, error) its
// check piece by piece (flag := 0); cocote(record, corrected, base, a, b,
// c, flags, error) its correction; ymmele(word, corrected, three reals,
// entity, status) the corrected curve stored. ysrtyp(entity, n, codes,
// position, status) (a C++ overload beside kovgeometry.h's form):
// position := the first of the n kind codes the element (entity or
// element number) answers to, 0 when none: 8451 (the isocline search's
// question) and 73988 a patchwork surface, 4611 a plane, 4355 a line or
// curve; a list holding another code (the continuity repair's word of the
// curve to store) is not served (its one word and the position := 0).
KOV_GEO_API int32_t nbcrel(const double* rec2, const double* rec3, double* record, double* three,
                           int32_t* status);
KOV_GEO_API int32_t voirc0(const double* record, const int32_t* dimension, int32_t* flag, int32_t* pieces,
                           int32_t* error);
KOV_GEO_API int32_t cocote(const double* record, double* corrected, double* base, const int32_t* a,
                           const int32_t* b, const int32_t* c, int16_t* flags, int32_t* error);
KOV_GEO_API int32_t ymmele(const int32_t* word, const double* corrected, const double* three,
                           const int32_t* entity, int32_t* status);
KOV_EXPORT int32_t ysrtyp(const int32_t* entity, const int32_t* count, int32_t* codes, int32_t* position,
                          int32_t* status);
// srpo751(record, tolerance, work, flag, 1, index1, handle1, length1,
// index2, handle2, length2, error) (geo_surface_forms.cpp): the simpler
// form of a patchwork record (flag bit 0) with two work tables in `data`
// (the second the rewritten record, the first its second description), the
// caller's to free; not served (a trace, 3999 in the error word, no table).
KOV_GEO_API int32_t srpo751(const double* record, const double* tolerance, int32_t* work, int32_t* flag,
                            const int32_t* one, int32_t* index1, int32_t* handle1, int32_t* length1,
                            int32_t* index2, int32_t* handle2, int32_t* length2, int32_t* error);
// surreg(record, 0, word, answer, error): the regularity of a patchwork
// record (answer 1 or 2 by its form); reosrf(4, length, record, record,
// structured table, two words): a transformed copy of the record written
// into the table; gcwpl3(context, three point entities, plane out,
// status): the plane through three points. The analysis of patchwork
// forms is the host's: none of the three is served (a trace, 3999 in the
// error word or the status, nothing written).
KOV_GEO_API int32_t surreg(const double* record, const int32_t* zero, int32_t* word, int32_t* answer, int32_t* error);
KOV_GEO_API int32_t reosrf(const int32_t* four, const int32_t* length, const double* record, const double* same,
                           const int32_t* table, int32_t* word1, int32_t* word2);
KOV_GEO_API int32_t gcwpl3(const int32_t* context, const int32_t* p1, const int32_t* p2, const int32_t* p3,
                           int32_t* plane, int32_t* status);
#endif
