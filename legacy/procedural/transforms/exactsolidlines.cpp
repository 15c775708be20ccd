// Where a curve or a line meets the exact faces of a solid, face by face:
// the points in a work table of the caller's base.
#include <algorithm>
#include <cstring>
#include <vector>

#include "kov/fail.h"
#include "kov/lxsyscomd.h"
#include "kov/sharedwords.h"
#include "kovcdbentity.h"
#include "kovgeometry.h"
#include "kovlxgutil.h"
#include "kovlxsystem.h"
#include "kovlxsystem_tables.h"
#include "kovmaths_core.h"
#include "kovtopology_meetings.h"
#include "kovtransforms.h"
#include "kov/legacy.h"

namespace {

// Sizes the arrays handed to xelel2 for one face: 100 meetings, hence 300 coordinates.
constexpr int32_t kMostPerFace = 100;

// A work table of 8-byte reals in the caller's base, grown on demand.
struct Table {
  double* base;
  int32_t* index;
  int32_t* handle;
  // Both count reals, not records. Capacity 0 makes the first call of room take the table.
  int32_t capacity = 0, used = 0;
  // *index counts from 1: with *index at 11, k = 2 lies 12 reals after base. The pointer holds
  // until room grows the table, since altes may change *index.
  double* at(int32_t k) const { return kov::at_elements(base, static_cast<std::ptrdiff_t>(*index) - 1 + k); }
  // Makes space but leaves used alone; the caller advances it after copying. A failed altes leaves
  // capacity as it was.
  bool room(int32_t more, int32_t grown) {
    if (used + more <= capacity) return true;
    const int32_t type = 3, want = std::max(grown, used + more);
    if (altes(base, &type, &want, index, handle) != 0) return false;
    capacity = want;
    return true;
  }
};

// The failing step: result 1, diagnostic step * 1000 + status.
int32_t failed(int32_t* status, int32_t code, int32_t step, const char* tag8) {
  // Code 314 at step 2 gives the diagnostic 2314.
  return kov::fail(status, code, step * 1000 + code, tag8);
}

}  // namespace

// Walks the faces, sorts the meetings of each along the curve and appends them as x, y, z. The
// caller owns the table on return; a failing step gives it back and sets *n to 0.
int32_t sooxcz(const int32_t* curve, const int32_t* solid, double* base, int32_t* index, int32_t* handle, int32_t* n,
               int32_t* status) {
  static const char kTag[] = "SOOXCZ  ";
  *n = 0;
  *index = 0;
  *handle = 0;
  *status = 0;
  if ((lvisvl(solid) & 1) == 0) return failed(status, 27, 4, kTag);
  int32_t version = 0;
  // A refusal that left the status at 0 is still reported, as 27.
  if (csgqaj(solid, &version, status) != 0 || *status != 0) return failed(status, *status ? *status : 27, 1, kTag);
  if (version != 1) return failed(status, 314, 2, kTag);
  const double t4 = kov::shw::tolerance(4);
  Table out{base, index, handle};
  bool touch = false;
  int32_t previous = 0, face = 0, end = 0;
  const int32_t mode = 1, yes = 1, three = 3;
  for (;;) {
    if (sofrsa(solid, &mode, &previous, &face, &end, status) == 1) {
      detes(handle);
      *n = 0;
      return failed(status, *status ? *status : 27, 5, kTag);
    }
    if (end != 0) break;
    previous = face;
    int32_t m = 0, error = 0, arcs[kMostPerFace];
    double coords[3 * kMostPerFace], params[kMostPerFace];
    xelel2(curve, &face, &yes, &yes, &yes, &m, &error, coords, params, arcs);
    // Answer 6 passes over the face without failing the call.
    if (error == 6) continue;
    // Answer 50 is remembered and the face's points are still stored; the call reports it after
    // the last face.
    if (error == 50) touch = true, error = 0;
    if (error != 0) {
      detes(handle);
      *n = 0;
      return failed(status, error, 7, kTag);
    }
    // Records (arc + parameter, x, y, z) in the order along the curve.
    std::vector<double> rec(static_cast<std::size_t>(4 * m));
    for (int32_t i = 0; i < m; ++i) {
      // Arc and parameter make one sort key: arc 2 at 0.25 gives 2.25.
      rec[static_cast<std::size_t>(4 * i)] = arcs[i] + params[i];
      std::copy(&coords[3 * i], &coords[3 * i + 3], &rec[static_cast<std::size_t>(4 * i + 1)]);
    }
    const int32_t four = 4, key = 1;
    if (m > 1) sorr8(rec.data(), &four, &m, &key);
    for (int32_t i = 0; i < m; ++i) {
      const double* p = &rec[static_cast<std::size_t>(4 * i + 1)];
      // p - 4 is the previous record's point, even if that one was itself dropped. The test stays
      // within one face, so a point met on two faces is stored twice.
      if (i > 0 && cadis(p - 4, p, &three) <= t4) continue;
      // Grows by ten points at a time: 30 reals, then 60, then 90.
      if (!out.room(3, out.capacity + 30)) {
        detes(handle);
        *n = 0;
        return failed(status, 36, 8, kTag);
      }
      std::copy(p, p + 3, out.at(out.used));
      out.used += 3;
      ++*n;
    }
  }
  // Unlike the failures above, this return of 1 keeps the table and *n, so the caller can still
  // use the points.
  if (touch) {
    *status = 50;
    const int32_t diag = 50;
    bftier(&diag, kTag, 8);
    return 1;
  }
  return 0;
}

// Stores records of four reals that start with the parameter on the line. *total adds up the
// second count of ytfxls over the faces, before the filter on the limits, so it is independent of
// *n.
int32_t sooxlz(const int32_t* line, const int32_t* solid, double* base, int32_t* index, int32_t* handle, int32_t* n,
               int32_t* total, int32_t* status) {
  static const char kTag[] = "SOOXLZ  ";
  *n = 0;
  *total = 0;
  *index = 0;
  *handle = 0;
  *status = 0;
  // In t2tab the first word is the table's index and the second its handle; t1 likewise keeps its
  // handle second.
  int32_t t1[2] = {0, 0}, t2tab[2] = {0, 0};
  auto fail_at = [&](int32_t code, int32_t step) {
    detes(&t1[1]);
    detes(&t2tab[1]);
    detes(handle);
    *n = 0;
    return failed(status, code, step, kTag);
  };
  int32_t version = 0;
  if (csgqaj(solid, &version, status) != 0 || *status != 0) return fail_at(*status ? *status : 27, 1);
  if (version != 1) return fail_at(314, 2);
  int32_t line_id = 0, st = 0;
  if (giurec(line, &line_id, &st) != 0 || line_id == 0) return fail_at(27, 3);
  int32_t geometry = 0, frame = 0, limits = 0, length = 0;
  if (adrlne(line, &geometry, &frame, &limits, &length) != 1) return fail_at(27, 4);
  const double a = kov::shw::record(limits)[0], b = kov::shw::record(limits)[1];
  const double t2 = kov::shw::tolerance(2);
  Table out{base, index, handle};
  int32_t previous = 0, face = 0, end = 0;
  const int32_t mode = 1;
  for (;;) {
    if (sofrsa(solid, &mode, &previous, &face, &end, status) == 1) return fail_at(*status ? *status : 27, 5);
    if (end != 0) break;
    previous = face;
    int32_t face_id = 0;
    if (giurec(&face, &face_id, &st) != 0 || face_id == 0) return fail_at(27, 6);
    int32_t count = 0, second = 0, word = 0;
    if (ytfxls(&face_id, &line_id, &count, &second, t1, &word, t2tab, base, status) != 0 || *status != 0)
      return fail_at(*status ? *status : 27, 7);
    *total += second;
    for (int32_t i = 0; i < count; ++i) {
      const double* r = kov::at_elements(base, static_cast<std::ptrdiff_t>(t2tab[0]) - 1 + 4 * static_cast<std::ptrdiff_t>(i));
      // With limits 0 and 10 and t2 at 0.01, a parameter of -0.005 is kept and one of 10.02 is
      // dropped.
      if (r[0] < a - t2 || r[0] > b + t2) continue;
      // r[-4] is the parameter of the record before, so a meeting must lie more than t2 beyond it
      // to be stored.
      if (i > 0 && !(r[0] > r[-4] + t2)) continue;
      // Doubles from 24 reals: 6 records, then 12, then 24.
      if (!out.room(4, std::max(24, 2 * out.capacity))) return fail_at(202, 8);
      // The table may have moved: read the record again.
      const double* q = kov::at_elements(base, static_cast<std::ptrdiff_t>(t2tab[0]) - 1 + 4 * static_cast<std::ptrdiff_t>(i));
      std::copy(q, q + 4, out.at(out.used));
      out.used += 4;
      ++*n;
    }
    // Both scratch tables go back before the next face fills them again; fail_at does the same on
    // the way out.
    detes(&t1[1]);
    detes(&t2tab[1]);
  }
  // The faces come in the solid's order, so the records are sorted once more by parameter to run
  // along the line.
  if (*n > 1) {
    const int32_t four = 4, key = 1;
    sorr8(out.at(0), &four, n, &key);
  }
  return 0;
}
