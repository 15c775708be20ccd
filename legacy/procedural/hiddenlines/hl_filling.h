// Routines and helpers shared by the filling step's writers, the sorts, the
// grid and the visibility step.
#pragma once

#include <cstdint>

#include "hl_internal.h"

namespace kov::hl {
int32_t* face_record(int32_t k);                               // face record k (1-based)
int32_t* item_at(int table, int32_t k, int32_t words_per_item);  // item k (0-based) of a filling table
int32_t word_index(const int32_t* p);                           // 1-based word of the word base
double* view_point(int32_t k);                                  // view point k (0-based)
bool fill_room(int table, int32_t need_elements);
}  // namespace kov::hl

KOV_API int32_t vshent(const int32_t* rec, int32_t* item, int32_t* status);
KOV_API int32_t vshben(int32_t* rec, int32_t* item, int32_t* status);
KOV_API int32_t vshwpt(const int32_t* rec_number, int32_t* status);
KOV_API int32_t vshwpi(const int32_t* rec_number, const int32_t* counts, const int32_t* sort, int32_t* map,
                       int32_t* closed, int32_t* status);
KOV_API int32_t vshwso(const int32_t* rec_number, const int32_t* counts, int32_t* status);
KOV_API int32_t vshwpl(const int32_t* rec_number, int32_t* map, const int32_t* closed, int32_t* status);
KOV_API int32_t vshfac(const double* block, const double* matrix, int32_t* planes, int32_t* sv_index,
                       const int32_t* write_flags, int32_t* status);
KOV_API int32_t vshcsv(const int32_t* sv_attr, const int32_t* rec, int32_t* pair, int32_t* status);
KOV_API int32_t vshbat(const int32_t* t, const int32_t* bar, const int32_t* attr, const int32_t* side, const int32_t* mode,
                       const int32_t* planes, const int32_t* sv_index, int32_t* item, int32_t* accepted,
                       int32_t* status);
// Cuts of the visibility step.
KOV_API int32_t vshmer(double* list1, int32_t* n1, const double* list2, const int32_t* n2, const double* tol,
                       const double* lower, const double* upper, int32_t* visible);
KOV_API int32_t vshibp(const double* plane, const double* p1, const double* p2, const double* t1,
                       const double* t2, const double* tol1, const double* tol2, const int32_t* coplanar,
                       double* nt1, double* nt2, int32_t* in_front, int32_t* status);
// The polygon is the face at unit `face` of the mathematical block; its
// vertices are numbered like the view points `points` (three reals each).
KOV_API int32_t vshbcx(const double* line, const double* p1, const double* t1, const double* t2,
                       const double* points, const double* block, const int32_t* face, const double* ptol,
                       double* intervals, int32_t* count, int32_t* status);
KOV_API int32_t vshbnc(const double* line, const double* p1, const double* t1, const double* t2,
                       const double* points, const float* seg_box, const int32_t* holes, const double* block,
                       const int32_t* face, const double* ptol, double* base, int32_t* result, int32_t* status);
KOV_API int32_t vshbch(const int32_t* bar, const int32_t* current, const double* p1, const double* p2,
                       const int32_t* list_a, const int32_t* list_a2, int32_t* visible, int32_t* degenerate,
                       int32_t* pieces, int32_t* status);
KOV_API int32_t vshbcf(const int32_t* bar, const int32_t* current, const double* p1, const double* p2,
                       const int32_t* list_b, const int32_t* list_b2, const int32_t* hidden, int32_t* all_covered,
                       int32_t* pieces, int32_t* status);
KOV_API int32_t vshbcb(const int32_t* bar, const int32_t* current, const double* p1, const double* p2,
                       const double* line, const double* lower, const double* upper, const int32_t* own_present,
                       const double* own_planes, const float* seg_box, const int32_t* coplanar,
                       const int32_t* other, const int32_t* face, const double* q1, const double* q2,
                       const double* tols, int32_t* all_covered, double* base, int32_t* pieces, int32_t* status);
// Covered range [s, e] of the segment P1 P2 by the other bar Q1 Q2 (line a, b, c of
// the segment, parameters of [lower, upper], tolerance in parameter units): found
// 0 nothing, 1 a range of positive length, 2 a same-depth overlap under the
// coplanar flag.
KOV_API int32_t vshcbb(const double* p1, const double* p2, const double* line, const double* lower,
                       const double* upper, const double* q1, const double* q2, const double* tol,
                       const int32_t* coplanar, int32_t* found, double* range, int32_t* status);
KOV_API int32_t vshipp(const double* plane, const double* point, const double* tol, int32_t* in_front,
                       int32_t* status);
KOV_API int32_t vshpcx(const double* point, const double* points, const double* block, const int32_t* face,
                       const double* tol, int32_t* visible, int32_t* status);
KOV_API int32_t vshpnc(const double* point, const double* points, const int32_t* holes, const double* block,
                       const int32_t* face, const double* tol, int32_t* visible, int32_t* status);
KOV_API int32_t vshpch(const double* point, const int32_t* list_a, const int32_t* list_a2, int32_t* visible,
                       int32_t* status);
KOV_API int32_t vshsvi(const int32_t* current, const int32_t* list_a, const int32_t* list_b,
                       const int32_t* projection, int32_t* list_a2, int32_t* list_b2);
KOV_API int32_t vshstb(const double* pt1, const int32_t* n1, const double* pt2, const int32_t* n2, const double* p1,
                       const double* p2, const int32_t* ident, const int32_t* attrs, int32_t* whole,
                       int32_t* counters, const int32_t* block_size, double* blocks, int32_t* idents,
                       int32_t* status);
KOV_API int32_t vshvec(double* block, int32_t* idents, int32_t* counter, const int32_t* channel,
                       const int32_t* whole, int32_t* status);

namespace kov::hl {
// The own hiding faces recorded by the cut for the coincident-edge cut.
int32_t* own_faces();
// Decision on a bar between two faces: 1 visible, -1 hidden, 0 dropped, by
// the bar mode, the attribute, both faces turned away, the contour flag.
int bar_verdict(int32_t mode, int32_t a, bool both_away, bool contour);
// Hiding face k (0-based) and hole box k.
inline int32_t* hiding_face(int32_t k) { return item_at(tHiding, k, kHidingWords); }
inline int32_t* hole_box(int32_t k) { return item_at(tHole, k, kHoleWords); }
inline int32_t* edge_item(int32_t k) { return item_at(tEdge, k, kEdgeItemWords); }
inline int32_t* bar_item(int32_t k) { return item_at(tBarItem, k, kBarItemWords); }
}  // namespace kov::hl
