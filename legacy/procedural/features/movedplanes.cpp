// Moved neutral planes: a group of drafted faces whose neutral element is
// a plane may have that plane moved along the draft direction to the
// middle of the faces (todxvl3 decides whether and how far); the moved
// plane becomes the group's neutral element, its transformation is kept
// in the moved plane table and the neutral edges are computed again.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "draft_internal.h"
#include "kov/sharedwords.h"
#include "kovcdbentity.h"
#include "kovfeatures.h"
#include "kovgeometry.h"
#include "kovlxsystem.h"
#include "kovmaths_core.h"
#include "kovtopology.h"
#include "kovmaths_tables.h"
#include "kovsolidtree.h"
#include "kovtopology_draft.h"
#include "kovtransforms.h"

using namespace kov::feat;
using namespace kov::feat::draft;

namespace {

// todxvl2 sorts the records so that each group of faces is contiguous and handles the groups one
// by one. For a group whose neutral element is a plane it asks todxvl3 for a displacement, creates
// the shifted plane, enters it in the moved plane table and points the group's records at it.
// todxvl then recomputes the neutral edges on a scratch copy, which is written back in place.
// Since tables grow along the way, record addresses are fetched again after growth, and a last
// sort restores the caller's order.
constexpr int32_t kPlaneType = 4, kSurfaceType = 5, kNoAxis = 4301;

int32_t sort_records(const int32_t* d, std::initializer_list<int32_t> keys, int32_t* status) {
  // The table counts words, not records, hence the division. Fewer than two records need no
  // sorting and leave the status alone.
  const int32_t words = kRecordWords, n = d[wt::kCount] / kRecordWords, nk = static_cast<int32_t>(keys.size());
  if (n < 2) return 0;
  return tousor(&nk, keys.begin(), &words, &n, records_of(d).base, status);
}

// The nine reals of a plane element's frame; false when it is none.
bool plane_frame(int32_t element, double* frame) {
  int32_t address = 0, length = 0;
  const int32_t two = 2;
  // An element with fewer than nine reals is refused, so the copy never reads past its record.
  if (adres1(&element, &two, &address, &length) != 0 || length < 9) return false;
  std::memcpy(frame, kov::shw::record(address), 9 * sizeof(double));
  return true;
}

}  // namespace

// A return of 0 with *moved at 0 means the plane stays where it is, which is no error; only a
// return of 1 is a failure. The matrix and distance count only when *moved is 1.
int32_t todxvl3(const int32_t* n, const int32_t* length, const void* first, const double* direction,
                const double* plane, double* matrix, double* distance, int32_t* moved, int32_t* status) {
  *status = 0;
  *moved = 0;
  int32_t step = 0;
  const double t = kov::shw::tolerance(5);
  char context[8];
  gueloc("TODXVL3 ", context, 8);
  int32_t entities[3] = {};
  bool held = false;
  const int32_t three = 3;
  // The curve and the two points of an axis are entities: erased by
  // their elements, the curve's wire with the geometry of its chain 122.
  auto erase_entities = [&]() {
    for (int32_t& e : entities) {
      int32_t element = 0, st = 0, word = 0;
      if (e != 0 && giucnz(&e, &element, &st) == 0) {
        const int32_t chain = 122;
        std::vector<int32_t> geometry;
        // The chain is read to its end before anything is erased, because it is reached through
        // the element erased next.
        for (int32_t cursor = 0, m = 0; lecchn(&chain, &element, &cursor, &m) == 0; cursor = m) geometry.push_back(m);
        gieras(&word, &element, &st);
        for (int32_t g : geometry) gieras(&word, &g, &st);
      }
      e = 0;
    }
  };
  auto finish = [&](int32_t result) {
    if (held) erase_entities();
    // The trace number joins status and step: status 1 at step 2 gives 102. The failing returns
    // therefore set both before calling finish.
    if (step != 0) trace_text(*status * 100 + step, "TODXVL3  ");
    return result;
  };
  double u[3] = {direction[0], direction[1], direction[2]};
  devor(u, &three);
  // Words 0 to 8 hold the identity and 9 to 11 the translation, which is u until a move is
  // decided.
  for (int k = 0; k < 12; ++k) matrix[k] = 0.0;
  matrix[0] = matrix[4] = matrix[8] = 1.0;
  for (int k = 0; k < 3; ++k) matrix[9 + k] = u[k];
  double nn[3], d = 0.0;
  eqcarp(plane, &nn[0], &nn[1], &nn[2], &d);
  const double c = -d;
  const Records rec{const_cast<void*>(first)};
  const int32_t stride = *length;
  // Records and words count from 1: with a stride of 10, word 3 of record 2 is at byte 48.
  auto word_of = [&](int32_t i, int w) {
    return kov::load<int32_t>(first, 4u * static_cast<std::size_t>(stride * (i - 1) + w - 1));
  };
  (void)rec;
  for (int32_t i = 1; i <= *n; ++i) {
    int32_t face = 0, id = word_of(i, rw::kFace);
    if (giucnz(&id, &face, status) != 0) return *status = 1, step = 1, finish(1);
    int32_t support = 0, kind = 0, type = 0, subtype = 0;
    if (recfon(&face, &support, &kind) != 0) return finish(0);
    lectyp(&support, &type, &subtype);
    if (type == kSurfaceType) {
      int32_t sid = 0, st = 0;
      giurec(&support, &sid, &st);
      int32_t word = 0;
      if (gsgots(&word, &sid, &entities[0], &entities[1], &entities[2], status) != 0 || *status != 0) {
        // A surface without an axis is an ordinary case: the status is cleared and the plane
        // stays.
        if (*status == kNoAxis) return *status = 0, finish(0);
        return *status = 1, step = 2, finish(1);
      }
      // From here until the erasure below, every exit through finish also erases the axis
      // entities.
      held = true;
      // The two points of the axis follow the curve.
      double p1[3] = {}, p2[3] = {};
      if (girmat(&word, &entities[1], &three, p1, status) != 0 || girmat(&word, &entities[2], &three, p2, status) != 0)
        return *status = 1, step = 3, finish(1);
      double v[3] = {p2[0] - p1[0], p2[1] - p1[1], p2[2] - p1[2]}, w[3] = {};
      devor(v, &three);
      parvis(u, v, w, &three);
      if (vor(w, &three) > t * t) return finish(0);
      erase_entities();
      held = false;
    } else if (type == kPlaneType) {
      double frame[9], a = 0, b = 0, cc = 0, dd = 0;
      if (!plane_frame(support, frame)) return finish(0);
      eqcarp(frame, &a, &b, &cc, &dd);
      double m[3] = {a, b, cc};
      devor(m, &three);
      if (u[0] * m[0] + u[1] * m[1] + u[2] * m[2] > t) return finish(0);
    } else {
      return finish(0);
    }
  }
  // Despite the names, lo becomes the lowest of the faces' upper ends and hi the highest of their
  // lower ends along the plane's normal. Spans 0..10 and 4..12 give lo = 10 and hi = 4, a shared
  // band with its middle at 7. Spans 0..3 and 5..8 give lo = 3 and hi = 5, so there is no shared
  // band and no move.
  double hi = -10000000000.0, lo = 10000000000.0;
  for (int32_t i = 1; i <= *n; ++i) {
    int32_t face = 0, id = word_of(i, rw::kFace);
    if (giucnz(&id, &face, status) != 0) return *status = 1, step = 4, finish(1);
    double box[6] = {};
    const int32_t zero = 0;
    if (tpgbox(&face, &zero, box, status) != 0) return *status = 1, step = 5, finish(1);
    double most = -1e300, least = 1e300;
    for (int corner = 0; corner < 8; ++corner) {
      // The three bits of corner choose one bound on each axis, so the span is that of the face's
      // box and may be wider than the face.
      const double x = box[corner & 1 ? 1 : 0], y = box[corner & 2 ? 3 : 2], z = box[corner & 4 ? 5 : 4];
      const double p = nn[0] * x + nn[1] * y + nn[2] * z;
      most = std::max(most, p), least = std::min(least, p);
    }
    lo = std::min(lo, most), hi = std::max(hi, least);
  }
  if (hi <= lo) {
    *distance = 0.5 * (hi + lo) - c;
    // The distance is measured along the normal but the plane slides along u, so it is divided by
    // their product: distance 4 with nu = 0.8 gives s = 5, and the matrix stores -5u. A direction
    // lying in the plane gives 0 and no move.
    const double nu = nn[0] * u[0] + nn[1] * u[1] + nn[2] * u[2];
    if (std::abs(nu) > 0.0) {
      const double s = *distance / nu;
      for (int k = 0; k < 3; ++k) matrix[9 + k] = -s * u[k];
      *moved = 1;
    }
  }
  return finish(0);
}

int32_t todxvl2(const int32_t* j, int32_t* records, int32_t* neutral, double* definition, int32_t* moved,
                int32_t* status) {
  *status = 0;
  OwnTable scratch{wt::kIntegers};
  int32_t step = 0;
  auto fail = [&]() {
    *status = 1, step = 1;
    trace_text(*status * 100 + step, "TODXVL2  ");
    return 1;
  };
  int32_t n = records[wt::kCount] / kRecordWords;
  // The original order is numbered into the work word, which the last sort uses to restore it.
  for (int32_t i = 1; i <= n; ++i) records_of(records).set(i, rw::kWork, i);
  if (sort_records(records, {rw::kSide, rw::kGroup, rw::kFollow, rw::kNeutralAt}, status) != 0) return fail();
  for (int32_t f = 1; f <= n;) {
    // Fetched anew for each group, since the previous one may have enlarged the records table.
    Records rec = records_of(records);
    int32_t g = 1;
    while (f + g <= n && rec.get(f + g, rw::kGroup) == rec.get(f, rw::kGroup) &&
           rec.get(f + g, rw::kSide) == rec.get(f, rw::kSide))
      ++g;
    bool some_without = false;
    for (int32_t i = f; i < f + g; ++i) some_without = some_without || rec.get(i, rw::kNeutralCount) == 0;
    // The journal, follow and neutral element are taken from the group's first record, while one
    // record without neutral edges is enough to qualify the group.
    if (rec.get(f, rw::kJournal) == *j && some_without && rec.get(f, rw::kFollow) != 0) {
      int32_t id = rec.get(f, rw::kNeutral), element = 0, type = 0, subtype = 0;
      if (giucnz(&id, &element, status) != 0) return fail();
      lectyp(&element, &type, &subtype);
      double frame[9];
      if (type == kPlaneType && plane_frame(element, frame)) {
        const int32_t w = rec.get(f, rw::kBlock);
        const double direction[3] = {block_real(definition, w, 1), block_real(definition, w, 2),
                                     block_real(definition, w, 3)};
        double a = 0, b = 0, c = 0, d = 0;
        eqcarp(frame, &a, &b, &c, &d);
        double matrix[12] = {}, distance = 0.0;
        int32_t flag = 0;
        const int32_t length = kRecordWords;
        if (todxvl3(&g, &length, rec.bytes(f), direction, frame, matrix, &distance, &flag, status) != 0) return fail();
        if (flag != 0) {
          // The origin is the frame's first column.
          frame[0] += distance * a, frame[3] += distance * b, frame[6] += distance * c;
          const int32_t zero = 0, kind = 24;
          int32_t plane = 0, pid = 0;
          if (defpl(&zero, &kind, frame, &plane, status) != 0) return fail();
          if (giurec(&plane, &pid, status) != 0) {
            // The plane exists but no record refers to it yet, so it is erased before failing.
            int32_t st = 0;
            mbueff(&plane, &st);
            return fail();
          }
          // The table grows only when the new line does not fit, and then with ten further lines
          // to spare.
          const int32_t want = moved[wt::kCount] + kMovedPlaneReals, extra = 10 * kMovedPlaneReals;
          if (moved[wt::kCapacity] < want && sorall(data, moved, &want, &extra, status) != 0) {
            // The plane not yet kept in the table goes with the failure.
            int32_t st = 0;
            mbueff(&plane, &st);
            return fail();
          }
          // The records change only once the plane has its place in the table, so a failure up to
          // here leaves the group on its old neutral element.
          for (int32_t i = f; i < f + g; ++i) rec.set(i, rw::kNeutral, pid), rec.set(i, rw::kNeutralAt, 0);
          moved[wt::kCount] = want;
          // Lines are numbered from 1: with two planes already kept, the new one is number 3.
          const int32_t number = want / kMovedPlaneReals;
          // The address is computed after the possible growth. The flag and identifier share the
          // first eight bytes of the line and the twelve reals of the matrix follow.
          unsigned char* at = kov::byte_at(data, 8 * static_cast<std::ptrdiff_t>(moved[wt::kPosition] + want - kMovedPlaneReals));
          std::memset(at, 0, 8);
          kov::store<int32_t>(at, 0, 1);
          kov::store<int32_t>(at, kMovedPlaneId, pid);
          std::memcpy(at + 8, matrix, sizeof matrix);
          for (int32_t i = f; i < f + g; ++i) rec.set(i, rw::kMovedPlane, number);
          // The group's neutral edges computed again on a copy.
          reset_table(scratch.d, wt::kIntegers);
          const int32_t words = g * kRecordWords, zero2 = 0;
          if (sorall(data, scratch.d, &words, &zero2, status) != 0) return fail();
          scratch.d[wt::kCount] = words;
          std::memcpy(records_of(scratch.d).base, rec.bytes(f), 4u * static_cast<std::size_t>(words));
          if (todxvl(j, scratch.d, neutral, status) != 0) return fail();
          const int32_t grown = records[wt::kCapacity] + scratch.count();
          if (sorall(data, records, &grown, &zero2, status) != 0) return fail();
          // The base is taken again after the growth, before the g records return to their own
          // places at f.
          rec = records_of(records);
          std::memcpy(rec.bytes(f), records_of(scratch.d).base, 4u * static_cast<std::size_t>(words));
        }
      }
    }
    f += g;
  }
  // A failure before this point leaves the records in group order.
  if (sort_records(records, {rw::kWork}, status) != 0) return fail();
  return 0;
}
