// The cross corner of a fillet band: where the band crosses a face between
// two boundary edges, the band's surface is cut where the edges' curves
// meet, a corner face is made between the two faces across them, and the
// loops of those faces are reconnected around it.
#include <algorithm>
#include <cstdlib>
#include <vector>

#include "features_internal.h"
#include "fillet_common.h"
#include "kov/fail.h"
#include "kovfeatures.h"
#include "kovtopology.h"

using namespace kov::feat;

namespace {

constexpr int32_t kGeometry = 57, kInconsistent = 161, kNoCornerFace = 499;
constexpr int32_t kMaxIntersections = 10;
constexpr int32_t kDefinitionWords = 1608 / 4;
constexpr int32_t kRecordWords = 21;
constexpr int16_t kCornerFaceMark = -19, kCutMark = -7, kResolutionMark = 17;
constexpr int32_t kCrossMode = 12;
constexpr int32_t kCrossError = 38;

int32_t partner_of(int32_t e) { return get(blk::kEdge, e, edge_at::kPartner); }
int32_t face_of(int32_t e) { return get(blk::kEdge, e, edge_at::kFace); }
int32_t next_of(int32_t e) { return get(blk::kEdge, e, edge_at::kNext); }
int32_t previous_of(int32_t e) { return get(blk::kEdge, e, edge_at::kPrevious); }
int16_t half(int32_t kind, int32_t k, int32_t at) { return get<int16_t>(kind, k, at); }
int32_t vertex_value(int32_t v) { return in_table(blk::kVertex, v) ? get(blk::kVertex, v, vertex_at::kPoint) : 0; }
void set_vertex_value(int32_t v, int32_t value) {
  if (in_table(blk::kVertex, v)) put(blk::kVertex, v, vertex_at::kPoint, value);
}
// The values of an edge's two end vertex records.
void end_values(int32_t e, int32_t* ends) {
  ends[0] = vertex_value(get(blk::kEdge, e, edge_at::kStart));
  ends[1] = vertex_value(get(blk::kEdge, e, edge_at::kEnd));
}

// Takes edge e out of its loop's chain (the loop starts at its successor
// when e started it; 0 when e was alone).
void unlink(int32_t e) {
  const int32_t prev = previous_of(e), next = next_of(e), loop = get(blk::kEdge, e, edge_at::kLoop);
  if (in_table(blk::kLoop, loop) && get(blk::kLoop, loop, loop_at::kEdge) == e)
    put(blk::kLoop, loop, loop_at::kEdge, next == e || !in_table(blk::kEdge, next) ? 0 : next);
  if (in_table(blk::kEdge, prev) && prev != e) put(blk::kEdge, prev, edge_at::kNext, next);
  if (in_table(blk::kEdge, next) && next != e) put(blk::kEdge, next, edge_at::kPrevious, prev);
}
// Puts e after (or before) the running edge, in the running edge's loop.
void insert_beside(int32_t e, int32_t run, bool after) {
  put(blk::kEdge, e, edge_at::kLoop, get(blk::kEdge, run, edge_at::kLoop));
  if (after) {
    const int32_t next = next_of(run);
    put(blk::kEdge, e, edge_at::kPrevious, run);
    put(blk::kEdge, e, edge_at::kNext, next);
    if (in_table(blk::kEdge, next)) put(blk::kEdge, next, edge_at::kPrevious, e);
    put(blk::kEdge, run, edge_at::kNext, e);
  } else {
    const int32_t prev = previous_of(run);
    put(blk::kEdge, e, edge_at::kNext, run);
    put(blk::kEdge, e, edge_at::kPrevious, prev);
    if (in_table(blk::kEdge, prev)) put(blk::kEdge, prev, edge_at::kNext, e);
    put(blk::kEdge, run, edge_at::kPrevious, e);
  }
}

}  // namespace

int32_t isfcrc(const int32_t* position, const int32_t* band, const int32_t* orientation, int32_t* status) {
  *status = 0;
  std::vector<int32_t> definition(kDefinitionWords, 0);
  int32_t law[8] = {1, 0, 0, 0, 0, 0, 0, 0};
  Steps s{status};
  int32_t crossed = 0;
  double points[3] = {0, 0, 0};
  auto body = [&]() -> int32_t {
    int32_t count = 0;
    const int32_t forget = 1;
    if (isfcta(&forget, &count, status) != 0) return s.set_step(14);
    int32_t w[9] = {};
    if (isfctcr(position, w, status) != 0) return s.set_step(1);
    const int32_t a = w[0], b = w[1], c = w[3], d = w[4];
    crossed = w[2];
    for (int32_t e : {a, b, c, d})
      if (!in_table(blk::kEdge, e) || !in_table(blk::kEdge, partner_of(e))) return s.set_step(1, kInconsistent);
    if (!in_table(blk::kFace, crossed)) return s.set_step(1, kInconsistent);
    const int32_t pa = partner_of(a), pb = partner_of(b), pc = partner_of(c), pd = partner_of(d);
    const int32_t F1 = face_of(pa), F2 = face_of(pb);
    // 2. The crossed face's support: a kind the corner can cut, turned as
    // the band.
    int32_t surface = 0, type = 0;
    if (!support_surface(crossed, &surface, &type)) return s.set_step(2, kInconsistent);
    double box[8] = {};
    const int32_t one = 1;
    if (istvuv(&crossed, &one, box, status) != 0 || *status != 0) return s.set_step(2);
    int32_t kind = 0, work = 0, sign = 0;
    if (ysizs1(&surface, box, &kind, &work, &sign, status) != 0 || *status != 0) return s.set_step(3);
    if (kind != 1 && kind != 3) return s.set_step(4, kGeometry);
    if (sign * half(blk::kFace, crossed, face_at::kOrientation) != *orientation) return s.set_step(5, kGeometry);
    // 3. Where the curves of a and b meet.
    const int32_t ga = get(blk::kEdge, a, edge_at::kCurve), gb = get(blk::kEdge, b, edge_at::kCurve);
    int32_t a_ends[2], b_ends[2];
    end_values(a, a_ends), end_values(b, b_ends);
    int32_t on_a[kMaxIntersections] = {}, on_b[kMaxIntersections] = {};
    const int32_t capacity = kMaxIntersections;
    int32_t n = 0;
    if (isgwxa(&ga, a_ends, &gb, b_ends, &one, &n, on_a, on_b, &capacity, status) != 0 || *status != 0)
      return s.set_step(6);
    n %= 100;
    if (n < 1) return s.set_step(7, kGeometry);
    int32_t choice = 1;
    if (n > 1) {
      const int32_t two = 2, v = w[5];
      if (istbry(&two, &v, &n, on_a, &ga, &choice, status) != 0 || *status != 0) return s.set_step(37);
      if (choice < 1 || choice > std::min(n, capacity)) return s.set_step(37, kInconsistent);
    }
    const int32_t value_a = on_a[choice - 1], value_b = on_b[choice - 1];
    // 4. The values carried to the partners' curves.
    const int32_t gpa = get(blk::kEdge, pa, edge_at::kCurve), gpb = get(blk::kEdge, pb, edge_at::kCurve);
    int32_t pa_ends[2], pb_ends[2];
    end_values(pa, pa_ends), end_values(pb, pb_ends);
    int32_t value_pa = value_a, value_pb = value_b;
    double point[3] = {};
    const double flag_a = value_a == -2 ? 1.0 : 0.0, flag_b = 0.0, zero_real = 0.0;
    if (isgmto(&ga, a_ends, &gpa, pa_ends, &value_pa, point, &flag_a, &zero_real, status) != 0 || *status != 0)
      return s.set_step(8);
    if (isgmto(&gb, b_ends, &gpb, pb_ends, &value_pb, point, &flag_b, &zero_real, status) != 0 || *status != 0)
      return s.set_step(9);
    // 5. The cap of the corner face.
    const int32_t item_code = 11;
    const int32_t item[4] = {value_pa, gpa, value_pb, gpb};
    if (isfcfh(definition.data(), &item_code, item, status) != 0 || *status != 0) return s.set_step(10);
    // 6. The corner face between F1 and F2, limited at a new vertex record
    // on the partner of a.
    int32_t limits[2] = {0, -999};
    const int32_t vertex_kind = blk::kVertex;
    if (istall(&one, &vertex_kind, &one, status) != 0) return s.set_step(38);
    const int32_t nv = count_of(blk::kVertex) + 1;
    set_descriptor_word(blk::kVertex, 3, nv);
    put(blk::kVertex, nv, vertex_at::kEdge, pa);
    put(blk::kVertex, nv, vertex_at::kRing, nv);
    put(blk::kVertex, nv, vertex_at::kPoint, value_pa);
    for (int32_t at = 12; at < 24; at += 4) put(blk::kVertex, nv, at, 0);
    int32_t limit_record[7] = {0, 0, nv, 0, face_of(a), crossed, 0};
    int32_t members[3] = {F1, F2, 0}, lists[2] = {0, 0}, new_face = 0, pair[2] = {0, 0}, area[12] = {}, done = 0;
    const int32_t limit_index = 0, side = 0, absent_first = 0, zero = 0;
    isfcff(&lists[0], &lists[1], &limit_index, members, orientation, &side, limits, limit_record, &absent_first,
           definition.data(), law, &new_face, pair, area, &zero, &done, status);
    if (*status != 0) return s.set_step(11);
    if (!in_table(blk::kFace, new_face)) return s.set_step(34, kNoCornerFace);
    // 7. The corner face marked, the pair it was cut between queued.
    put<int16_t>(blk::kFace, new_face, face_at::kMark, kCornerFaceMark);
    if (isfctae(&pair[0], &pair[1], status) != 0) return s.set_step(15);
    // 8. The edge after its first loop's first edge is the cut: deleted.
    const int32_t loop = get(blk::kFace, new_face, face_at::kLoop);
    const int32_t first = in_table(blk::kLoop, loop) ? get(blk::kLoop, loop, loop_at::kEdge) : 0;
    const int32_t cut = in_table(blk::kEdge, first) ? next_of(first) : 0;
    if (!in_table(blk::kEdge, cut) || half(blk::kEdge, cut, edge_at::kMark) != kCutMark)
      return s.set_step(39, kInconsistent);
    if (istdar(&cut, status) != 0) return s.set_step(40);
    // 9. The corner face linked into the band's chain of faces.
    put(blk::kFace, new_face, face_at::kShell, get(blk::kFace, F1, face_at::kShell));
    int32_t before = 0;
    if (get(blk::kFace, F1, face_at::kNext) == F2) {
      before = F1;
    } else if (get(blk::kFace, F2, face_at::kNext) == F1) {
      before = F2;
    } else {
      const int32_t two = 2;
      int32_t end_face = 0;
      if (isfdfr(band, &two, &one, &end_face, status) != 0) return s.set_step(41);
      if (end_face == 0) return s.set_step(41, kInconsistent);
      if (end_face != F1 && end_face != F2) return s.set_step(36, kInconsistent);
      before = end_face;
    }
    put(blk::kFace, new_face, face_at::kNext, get(blk::kFace, before, face_at::kNext));
    put(blk::kFace, before, face_at::kNext, new_face);
    // 10. The side records of the inner resolution.
    const int32_t two = 2, side2 = 2;
    int32_t kinds[2] = {3, 3}, faces[2] = {F1, F2}, entries[6] = {0, 0, 1, 0, 0, 1}, area2[12] = {};
    // The resolution reads a table of both sides (2 x 2 records): the two
    // records made here stand first, as the side it works on; the other
    // side's records are left empty.
    int32_t records[2 * 2 * kRecordWords] = {};
    if (isfcbt(&two, kinds, faces, pair, entries, area2, &side2, orientation, records, status) != 0 || *status != 0)
      return s.set_step(12);
    // 11. The inner resolution in cross-corner mode, the sub-record edges
    // held at mark 17 meanwhile.
    std::vector<std::pair<int32_t, int16_t>> held;
    for (int32_t r = 0; r < 2; ++r)
      for (int32_t word : {8, 15}) {
        const int32_t e = records[r * kRecordWords + word - 1];
        for (int32_t x : {e, in_table(blk::kEdge, e) ? partner_of(e) : 0}) {
          if (!in_table(blk::kEdge, x)) continue;
          held.emplace_back(x, half(blk::kEdge, x, edge_at::kMark));
          put<int16_t>(blk::kEdge, x, edge_at::kMark, kResolutionMark);
          put(blk::kEdge, x, edge_at::kWork, 0);
        }
      }
    int32_t closed = 0, inner_limits[2] = {0, -999};
    const int32_t mode = kCrossMode, retry = 1, inner_index = 1;
    const int32_t list1[1] = {pc}, list2[1] = {pd};
    if (isfcru(&two, faces, &new_face, orientation, &closed, law, &mode, &retry, records, &inner_index, list1, list2,
               inner_limits, band, &done, status) != 0) {
      int32_t code = 0, value = 0, count_e = 0, list[16] = {}, st = 0;
      double reals[3] = {};
      char text[35];
      if (isterr(&code, text, &value, reals, &count_e, list, &st, 35) == 0 && code == 18)
        std::copy(reals, reals + 3, points);
      return s.set_step(13);
    }
    for (auto it = held.rbegin(); it != held.rend(); ++it) put<int16_t>(blk::kEdge, it->first, edge_at::kMark, it->second);
    // 12. The old connections cut, the partners of c and d joined in.
    const int32_t after_pa = next_of(pa), before_pb = previous_of(pb);
    int32_t step = 16;
    for (int32_t e : {after_pa, before_pb}) {
      if (in_table(blk::kEdge, e)) {
        for (int32_t at : {edge_at::kStart, edge_at::kEnd}) {
          const int32_t v = get(blk::kEdge, e, at);
          if (isbdcs(&v, status) != 0) return s.set_step(step);
        }
        put(blk::kEdge, e, edge_at::kCurve, 0);
        put(blk::kEdge, e, edge_at::kNext, -1);
      }
      ++step;
    }
    put(blk::kEdge, pa, edge_at::kNext, pc), put(blk::kEdge, pc, edge_at::kPrevious, pa);
    put(blk::kEdge, pd, edge_at::kNext, pb), put(blk::kEdge, pb, edge_at::kPrevious, pd);
    // 13. The corner vertices take the values where the curves meet.
    const int16_t sense = half(blk::kEdge, a, edge_at::kSense);
    if (sense != half(blk::kEdge, b, edge_at::kSense)) return s.set_step(18, kGeometry);
    const int32_t a_end = sense < 1 ? edge_at::kEnd : edge_at::kStart;
    const int32_t b_end = sense < 1 ? edge_at::kStart : edge_at::kEnd;
    set_vertex_value(get(blk::kEdge, a, a_end), value_a);
    set_vertex_value(get(blk::kEdge, pa, a_end), value_pa);
    set_vertex_value(get(blk::kEdge, b, b_end), value_b);
    set_vertex_value(get(blk::kEdge, pb, b_end), value_pb);
    // 14. The queued edges moved into F1's and F2's loops; the counts are
    // checked before anything moves.
    const int32_t how_many = 2;
    int32_t queued = 0;
    if (isfcta(&how_many, &queued, status) != 0) return s.set_step(19);
    std::vector<std::pair<int32_t, int32_t>> pairs;
    int32_t on1 = 0, on2 = 0;
    for (int32_t k = 1; k <= queued; ++k) {
      int32_t e1 = 0, e2 = 0;
      if (isfctar(&k, &e1, &e2, status) != 0) return s.set_step(20);
      pairs.emplace_back(e1, e2);
      if (in_table(blk::kEdge, e1) && face_of(e1) == F1) ++on1;
      if (in_table(blk::kEdge, e2) && face_of(e2) == F2) ++on2;
    }
    if (!((on1 == 1 && on2 == queued) || (on1 == queued && on2 == 1))) return s.set_step(29, kInconsistent);
    int32_t run1 = pa, run2 = pb;
    for (const auto& [e1, e2] : pairs) {
      if (in_table(blk::kEdge, e1) && face_of(e1) == F1) {
        if (get(blk::kEdge, e1, edge_at::kLoop) != get(blk::kFace, F1, kFaceLoopLink)) return s.set_step(21, kGeometry);
        unlink(e1);
        insert_beside(e1, run1, true);
        for (int32_t end = 1; end <= 2; ++end)
          if (isfre9(&e1, &end, status) != 0 || *status != 0) return s.set_step(21 + end);
        run1 = e1;
      }
      if (in_table(blk::kEdge, e2) && face_of(e2) == F2) {
        if (get(blk::kEdge, e2, edge_at::kLoop) != get(blk::kFace, F2, kFaceLoopLink)) return s.set_step(24, kGeometry);
        unlink(e2);
        insert_beside(e2, run2, false);
        for (int32_t end = 1; end <= 2; ++end)
          if (isfre9(&e2, &end, status) != 0 || *status != 0) return s.set_step(24 + end);
        run2 = e2;
      }
    }
    // 15. Both junctions closed: the neighbours' vertices take the running
    // edges' values, found along the neighbour and its partner.
    if (next_of(run1) != pc) return s.set_step(27, kInconsistent);
    if (previous_of(run2) != pd) return s.set_step(28, kInconsistent);
    struct Junction {
      int32_t run, neighbour, at, steps[2];
    };
    const Junction junctions[2] = {
        {run1, pc, half(blk::kEdge, run1, edge_at::kSense) > 0 ? edge_at::kEnd : edge_at::kStart, {30, 32}},
        {run2, pd, half(blk::kEdge, run2, edge_at::kSense) > 0 ? edge_at::kStart : edge_at::kEnd, {31, 33}},
    };
    for (const Junction& j : junctions) {
      const int32_t v = get(blk::kEdge, j.run, j.at), value = vertex_value(v);
      int32_t along = j.neighbour;
      for (int32_t pass = 0; pass < 2; ++pass) {
        int32_t edge = along, found = 0;
        if (istseq(&value, &edge, &found, status) != 0 || *status != 0) return s.set_step(j.steps[pass]);
        // Back at the running edge's own vertex: one step further.
        if (found == v && (istseq(&value, &edge, &found, status) != 0 || *status != 0))
          return s.set_step(j.steps[pass]);
        if (!in_table(blk::kVertex, found)) return s.set_step(j.steps[pass], kInconsistent);
        set_vertex_value(found, value);
        along = partner_of(j.neighbour);
      }
    }
    // 16. Both faces filleted; the corner capped up to the crossed face.
    put<int16_t>(blk::kFace, F1, face_at::kState, 4);
    put<int16_t>(blk::kFace, F2, face_at::kState, 4);
    if (isfcarc(&new_face, band, &crossed, law, status) != 0) return s.set_step(35);
    return 0;
  };
  body();
  const int32_t free_it = 9;
  int32_t count = 0, own = 0;
  isfcta(&free_it, &count, &own);
  if (s.step == 0) return 0;
  if (*status == 0) *status = kInconsistent;
  int32_t element = in_table(blk::kFace, crossed) ? get(blk::kFace, crossed, face_at::kOldId) : 0;
  const int32_t action = 1, code = kCrossError, value = 0, one = element != 0 ? 1 : 0;
  int32_t st = 0;
  isterw(&action, &code, &value, points, &one, &element, &st);
  trace(s.step + 100 * *status, "ISFCRC  ");
  return 1;
}
