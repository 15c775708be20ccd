// How the junction of two consecutive edges on one surface lies against a
// collapsed side of the surface's patch, for the mesh structure builder.
#include <cmath>

#include "kov/fail.h"
#include "kov/legacy.h"
#include "kov/lxsyscomd.h"
#include "kov/sharedwords.h"
#include "kovcdbentity.h"
#include "kovgeometry.h"
#include "kovsolidtree.h"
#include "records_layout.h"
#include "tablewords.h"

namespace {

using namespace kov::st;

constexpr double kEps = 1e-15;
constexpr int32_t kSurface = 5, kPatchTable = 45, kPatchEntryWords = 8, kFirstSideWord = 4;
// adrare's outputs, in the order of its arguments: the record length, the
// arc's curve record, its end record, a third word, the surface's record,
// the support kind.
constexpr int kCurveOut = 1, kEndOut = 2, kSurfaceOut = 4;

bool read_face_curve(const int32_t* element, int32_t* out) {
  return adrare(element, &out[0], &out[1], &out[2], &out[3], &out[4], &out[5]) == 1;
}

// The patch point of one end of an edge: e = 1 its first end, 2 its second.
bool end_point(const int32_t* out, int e, double* p, double* q, int32_t* i, int32_t* j) {
  const double* ends = record_at(out[kEndOut]);
  const int32_t arc = half(ends, 1, e);
  const double t = ends[e];
  return uvare(&out[kCurveOut], &t, &arc, p, q, i, j) == 0;
}

}  // namespace

int32_t anlare(const int32_t* id1, const int32_t* sense1, const int32_t* id2, const int32_t* sense2,
               int32_t* relation, int32_t* status) {
  *relation = 0;
  *status = 0;
  auto fail = [&](int32_t code, int32_t step) { return kov::solidtree::fail_named(status, code, step, "ANLARE;"); };
  int32_t e1 = 0, e2 = 0, st = 0;
  if (giucnz(id1, &e1, &st) != 0) return fail(st, 1);
  if (giucnz(id2, &e2, &st) != 0) return fail(st, 2);
  int32_t s1 = 0, s2 = 0, k1 = 0, k2 = 0;
  if (recfon(&e1, &s1, &k1) != 0 || recfon(&e2, &s2, &k2) != 0 || k1 != kSurface || k2 != kSurface || s1 != s2)
    return 0;
  int32_t out1[6] = {}, out2[6] = {};
  if (!read_face_curve(&e1, out1)) return fail(202, 3);
  if (!read_face_curve(&e2, out2)) return fail(202, 4);
  int32_t table = 0, table_words = 0;
  if (adres1(&s1, &kPatchTable, &table, &table_words) != 0) return fail(202, 5);
  // The surface's record gives the patch row length; read from the
  // surface itself when the arc data do not carry it.
  int32_t surface = out1[kSurfaceOut], surface_words = 0;
  if (surface == 0 && adres1(&s1, &kPlacementRecord, &surface, &surface_words) != 0) return fail(202, 5);
  // The first edge is left at its second end (its first when run
  // reversed), the second entered at its first end (its second).
  double p1 = 0, q1 = 0, p2 = 0, q2 = 0;
  int32_t i1 = 0, j1 = 0, i2 = 0, j2 = 0;
  if (!end_point(out1, *sense1 == -1 ? 1 : 2, &p1, &q1, &i1, &j1)) return fail(202, 3);
  if (!end_point(out2, *sense2 == -1 ? 2 : 1, &p2, &q2, &i2, &j2)) return fail(202, 4);
  if (i1 != i2 || j1 != j2) return 0;
  const int32_t row = half(record_at(surface), 1, 2);
  const int32_t entry = (i1 - 1) * row + j1;
  const int32_t first_word = 2 + kPatchEntryWords * (entry - 1);
  // A patch outside the table is refused rather than read past it.
  if (entry < 1 || first_word + kPatchEntryWords - 1 > table_words) return fail(202, 5);
  const double* sides = record_at(table) + (first_word - 1) + (kFirstSideWord - 1);
  const double t = kov::shw::tolerance(2);
  const bool on_side[4] = {p1 <= kEps || p2 <= kEps, p1 >= 1 - kEps || p2 >= 1 - kEps, q1 <= kEps || q2 <= kEps,
                           q1 >= 1 - kEps || q2 >= 1 - kEps};
  for (int s = 0; s < 4; ++s) {
    if (sides[s] > t) continue;
    *relation = 1;
    if (on_side[s]) {
      *relation = std::fabs(p1 - p2) <= kEps && std::fabs(q1 - q2) <= kEps ? 4 : 2;
      break;
    }
  }
  return 0;
}
