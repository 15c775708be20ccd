// The relimitation of drafted faces asks the host for the edge lists of a
// face, the pieces of an isocline inside a face, the faces
// across edges, the sides of curves, chain elements and connecting
// surfaces: host computations beyond the element store, answered from the
// script (unscripted: status 3999 and a trace).
#include <cmath>
#include <vector>

#include "cdbtable.h"
#include "georecords.h"
#include "kov/legacy.h"
#include "kovcdbentity.h"
#include "kovgeometry_isoclines.h"
#include "kovtopology_draft.h"
#include "kovtopology_relimitation.h"
#include "topo_internal.h"
#include "toposcript.h"

using namespace kov::topo;

namespace {

// The answer's integers written to the outputs in order (0 past the end);
// false with the status when the routine refuses or nothing is queued.
bool answered(const char* routine, const char* tag, int32_t* status, std::initializer_list<int32_t*> outputs) {
  *status = 0;
  for (int32_t* o : outputs) *o = 0;
  Answer a;
  if (!next_answer(routine, &a)) {
    kov::fail(status, kNotServed, 1, tag);
    return false;
  }
  *status = a.status;
  if (a.status != 0 || a.result != 0) return false;
  std::size_t k = 0;
  for (int32_t* o : outputs) *o = k < a.integers.size() ? a.integers[k] : 0, ++k;
  return true;
}

}  // namespace

int32_t fatare(const int32_t*, void*, int32_t* count, const int32_t*, int32_t* first, int32_t* second, int32_t* w1,
               int32_t* w2, int32_t* w3, int32_t*, int32_t* status) {
  return answered("fatare", "FATARE  ", status, {count, first, second, w1, w2, w3}) ? 0 : 1;
}
// The draft cone is the geometry library's (a direction and a
// half-angle); its erasure is also logged under "ysdout" in draft_calls().
int32_t yscocy(const double* direction, const double* angle, int32_t* cone, int32_t* status) {
  *status = 0;
  *cone = 0;
  if (!std::isfinite(direction[0]) || !std::isfinite(direction[1]) || !std::isfinite(direction[2]) ||
      !std::isfinite(*angle) || direction[0] * direction[0] + direction[1] * direction[1] + direction[2] * direction[2] == 0.0)
    return kov::fail(status, 186, 1, "YSCOCY  ");
  *cone = kov::geo::make_draft_cone(direction, *angle);
  return 0;
}
int32_t ysdout(const int32_t* cone, int32_t* status) {
  *status = 0;
  draft_calls()["ysdout"].push_back({*cone});
  kov::geo::end_draft_cone(*cone);
  return 0;
}
int32_t zfocil(const double*, const int32_t*, void*, const int32_t*, const int32_t*, const int32_t*, const double*,
               int32_t* pieces, void*, int32_t* first, int32_t* second, int32_t* word, int32_t* status) {
  return answered("zfocil", "ZFOCIL  ", status, {pieces, first, second, word}) ? 0 : 1;
}
int32_t tofafva(const int32_t*, const int32_t*, int32_t* pair, const int32_t*, int32_t* word, int32_t* status) {
  return answered("tofafva", "TOFAFVA ", status, {&pair[1], word}) ? 0 : 1;
}
int32_t wscrbel(const int32_t*, const double*, int32_t* side, int32_t* status) {
  return answered("wscrbel", "WSCRBEL ", status, {side}) ? 0 : 1;
}
int32_t todccv(const int32_t*, const int32_t*, const int32_t*, int32_t* chain, int32_t* status) {
  return answered("todccv", "TODCCV  ", status, {chain}) ? 0 : 1;
}
int32_t ysdepc(const int32_t*, const int32_t*, const int32_t*, const int32_t*, const int32_t*, const double*,
               int32_t* kind, const int32_t*, const double*, const int32_t*, const int32_t*, int32_t*, int32_t*,
               int32_t* request, int32_t* status) {
  return answered("ysdepc", "YSDEPC  ", status, {kind, request}) ? 0 : 1;
}
int32_t wscattj(const int32_t*, const int32_t*, int32_t* joined, int32_t* status) {
  return answered("wscattj", "WSCATTJ ", status, {joined}) ? 0 : 1;
}
// Unscripted, a curve record (length words, the layout of a face curve's
// record 2) and its arc range drawn on a plane element become a new curve
// on that plane; another support is not served.
int32_t defare(const int32_t* length, const double* points, const double* range, const int32_t* surface,
               const int32_t* name, int32_t* curve, int32_t* status) {
  if (has_answer("defare")) return answered("defare", "DEFARE  ", status, {curve}) ? 0 : 1;
  *status = 0;
  *curve = 0;
  int32_t type = 0, subtype = 0;
  lectyp(surface, &type, &subtype);
  if (type == kov::geo::kWrapped) type = subtype;
  if (type != kov::geo::kPlane) return kov::fail(status, kNotServed, 1, "DEFARE  ");
  if (*length < 1) return kov::fail(status, 186, 2, "DEFARE  ");
  const int32_t zero = 0, face_curve = kov::geo::kFaceCurve, kind = kov::geo::kMainRecord;
  int32_t made = 0, st = 0;
  if (defele(&zero, &face_curve, &zero, &zero, &zero, &zero, &zero, &zero, &kind, length, points, &made, &st) != 0)
    return kov::fail(status, st == 0 ? 36 : st, 3, "DEFARE  ");
  const int32_t rkind = kov::geo::kRangeRecord, rlength = kov::geo::kRangeWords;
  int32_t address = 0;
  if (ajodes(&made, &rkind, &rlength, range, &zero, &address, &st) != 0 || !kov::cdb::set_support(made, *surface)) {
    mbueff(&made, &st);
    return kov::fail(status, 36, 4, "DEFARE  ");
  }
  (void)name;
  *curve = made;
  return 0;
}

int32_t ytfrvi(const int32_t*, const int32_t*, const int32_t*, void* base, int32_t* descriptor, int32_t* status) {
  *status = 0;
  Answer a;
  if (!next_answer("ytfrvi", &a)) return kov::fail(status, kNotServed, 1, "YTFRVI  ");
  *status = a.status;
  if (a.status != 0 || a.result != 0) return 1;
  // The faces appended where the table has room; a full table refuses.
  for (int32_t f : a.integers) {
    if (descriptor[3] >= descriptor[2]) return kov::fail(status, 36, 2, "YTFRVI  ");
    kov::store<int32_t>(base, 4u * static_cast<std::size_t>(descriptor[1] + descriptor[3]), f);
    ++descriptor[3];
  }
  return 0;
}

int32_t klbdoml(const int32_t*, const int32_t*, int32_t* loop, int32_t* first, int32_t* last, int32_t* status) {
  return answered("klbdoml", "KLBDOML ", status, {loop, first, last}) ? 0 : 1;
}
int32_t tombed(const int32_t*, const int32_t* n, const int32_t*, const double*, int32_t*, int32_t* count,
               int32_t* pieces, int32_t* status) {
  *count = 0;
  Answer a;
  if (!next_answer("tombed", &a)) return kov::fail(status, kNotServed, 1, "TOMBED  ");
  *status = a.status;
  if (a.status != 0 || a.result != 0) return 1;
  // At most one piece more than the points.
  const int32_t room = *n + 1;
  *count = a.integers.empty() ? 0 : a.integers[0];
  for (int32_t k = 0; k < *count && k < room && k + 1 < static_cast<int32_t>(a.integers.size()); ++k)
    pieces[k] = a.integers[static_cast<std::size_t>(k + 1)];
  return 0;
}
int32_t todbas(const int32_t*, const int32_t*, double* vector, int32_t* status) {
  *status = 0;
  Answer a;
  if (!next_answer("todbas", &a)) return kov::fail(status, kNotServed, 1, "TODBAS  ");
  *status = a.status;
  for (std::size_t i = 0; i < 3; ++i) vector[i] = i < a.reals.size() ? a.reals[i] : 0.0;
  return a.status != 0 || a.result != 0 ? 1 : 0;
}
