// The seams between fillet bands: the outline of a band walked run by run
// (a run: consecutive outline edges on one ring), the order of the points
// along each run checked, and the seams where the two middle edges of a
// ring are out of order split, made partners of each other and reversed.
#include <utility>
#include <vector>

#include "features_internal.h"
#include "fillet_common.h"
#include "kovfeatures.h"
#include "kovlxmaths.h"
#include "kovlxsystem.h"
#include "kovtopology.h"

using namespace kov::feat;

namespace {

constexpr int32_t kOutOfOrder = 23, kNoSplit = 475, kInconsistent = 161, kNoRoom = 36;
constexpr int32_t kRingLink = 52;      // edge byte 52: the edge of the ring an outline edge lies on
constexpr int32_t kOutlineWords = 3;   // words of an outline record, the edge first
constexpr int32_t kSequenceEnd = 4;    // status of istseq at the end of a sequence (accepted)

int32_t ring_of(int32_t e) { return in_table(blk::kEdge, e) ? get(blk::kEdge, e, kRingLink) : 0; }
int32_t curve_of(int32_t e) { return in_table(blk::kEdge, e) ? get(blk::kEdge, e, edge_at::kCurve) : 0; }
int32_t partner_of(int32_t e) { return get(blk::kEdge, e, edge_at::kPartner); }
int32_t point_of(int32_t v) { return in_table(blk::kVertex, v) ? get(blk::kVertex, v, vertex_at::kPoint) : 0; }

// The two vertex records of an edge in its own direction.
void own_vertices(int32_t e, int32_t* v) {
  v[0] = get(blk::kEdge, e, edge_at::kStart), v[1] = get(blk::kEdge, e, edge_at::kEnd);
  if (get<int16_t>(blk::kEdge, e, edge_at::kSense) != 1) std::swap(v[0], v[1]);
}

// The vertex record in sequence from a vertex on a ring (status 0 and 4
// are the library's answers): kFound, kFailed, or kNone when it has none.
enum Sequence { kFound, kFailed, kNone };
Sequence sequence_record(int32_t vertex, int32_t ring, int32_t* record, int32_t* status) {
  int32_t link = ring;
  *record = 0;
  if (istseq(&vertex, &link, record, status) != 0 || (*status != 0 && *status != kSequenceEnd)) return kFailed;
  *status = 0;
  return in_table(blk::kVertex, *record) ? kFound : kNone;
}

struct Seams {
  int32_t* status;
  Steps st{status};
  OwnTable outline{wt::kIntegers}, points{wt::kIntegers};
  int32_t start = 0, count = 0;

  // The edge and the ring of outline position i (1-based, cyclic).
  int32_t edge(int32_t i) const {
    const int32_t k = (i - 1) % count;
    return int_at(data, outline.d, start + kOutlineWords * k);
  }
  int32_t ring(int32_t i) const { return ring_of(edge(i)); }

  bool ordered(const int32_t* answer, int32_t n) const {
    return (answer[0] == n && answer[n - 1] == 1) || (answer[0] == 1 && answer[n - 1] == n);
  }

  int32_t check_run(int32_t first, int32_t r, int32_t link, bool* stop);
  int32_t repair(int32_t e2, int32_t e3, int32_t link);
};

// The points of a run of r edges from position `first` on ring `link`, in
// order, checked along the ring edge's curve. *stop when a point has no
// record in sequence: the walk ends there without error.
int32_t Seams::check_run(int32_t first, int32_t r, int32_t link, bool* stop) {
  for (int32_t k = 0; k < r; ++k) {
    int32_t v[2];
    own_vertices(edge(first + k), v);
    for (int32_t j = 0; j < 2; ++j) {
      int32_t record = 0;
      if (sequence_record(v[j], link, &record, status) != kFound) {
        *status = 0;
        *stop = true;
        return 0;
      }
      set_int_at(data, points.d, 2 * k + j + 1, point_of(record));
    }
  }
  const int32_t n = 2 * r, curve = curve_of(link);
  std::vector<int32_t> list(static_cast<std::size_t>(n)), answer(static_cast<std::size_t>(n), 0);
  for (int32_t k = 0; k < n; ++k) list[static_cast<std::size_t>(k)] = int_at(data, points.d, k + 1);
  if (isgtri(&n, list.data(), &curve, answer.data(), status) != 0) return st.set_step(4);
  if (r == 2 || ordered(answer.data(), n)) return 0;
  const int32_t one = 1, code = 24, zero = 0, none[1] = {0};
  const double reals[3] = {0, 0, 0};
  int32_t word = 0;
  isterw(&one, &code, &zero, reals, &zero, none, &word);
  return st.set_step(5, kOutOfOrder);
}

// A seam on ring `link` whose middle edges e2 and e3 may be out of order.
int32_t Seams::repair(int32_t e2, int32_t e3, int32_t link) {
  int32_t vertices[4], records[4], list[4];
  own_vertices(e2, vertices);
  own_vertices(e3, vertices + 2);
  for (int32_t k = 0; k < 4; ++k) {
    const Sequence found = sequence_record(vertices[k], link, &records[k], status);
    if (found == kFailed) return st.set_step(6);
    if (found == kNone) return st.set_step(7, kInconsistent);
    list[k] = point_of(records[k]);
  }
  const int32_t four = 4, curve = curve_of(link);
  int32_t answer[4] = {};
  if (isgtri(&four, list, &curve, answer, status) != 0) return st.set_step(8);
  if (ordered(answer, 4)) return 0;
  int32_t split = 0;
  double work = 0.0;
  if (istdso(vertices, records, &split, &work, status) != 0) return st.set_step(9);
  if (split == 0) return 0;
  int32_t s = 0, other = 0;
  if (answer[0] == 1 || answer[3] == 1) s = e2, other = e3;
  else if (answer[0] == 4 || answer[3] == 4) s = e3, other = e2;
  else return st.set_step(10, kNoSplit);
  int32_t made = 0;
  if (istdea(&s, &made, status) != 0) return st.set_step(11);
  // The other edge's point at the seam: the end of e2, the start of e3.
  const int32_t at = other == e2 ? point_of(records[1]) : point_of(records[2]);
  const int32_t other_curve = curve_of(other), one = 1, point_only = 33;
  double p[3] = {};
  if (isgeva(&other_curve, &one, &at, &point_only, p, status) != 0) return st.set_step(12);
  const int32_t sp = partner_of(s), s_curve = curve_of(s), p_curve = curve_of(sp), from = -1, to = -2;
  double ts = 0.0, tp = 0.0;
  if (isgwpc(p, &s_curve, &from, &to, &ts, status) != 0) return st.set_step(13);
  if (isgwpc(p, &p_curve, &from, &to, &tp, status) != 0) return st.set_step(14);
  if (istge2(&s, &ts, status) != 0) return st.set_step(15);
  if (istge2(&sp, &tp, status) != 0) return st.set_step(16);
  // The two middle edges become partners of each other; their vertex
  // records meet at both ends.
  const int32_t p2 = partner_of(e2), p3 = partner_of(e3);
  if (istdar(&p2, status) != 0 || istdar(&p3, status) != 0) return st.set_step(17);
  put(blk::kEdge, e2, edge_at::kPartner, e3);
  put(blk::kEdge, e3, edge_at::kPartner, e2);
  if (isbchs(&vertices[0], &vertices[3], status) != 0 || isbchs(&vertices[1], &vertices[2], status) != 0)
    return st.set_step(18);
  // The split edge runs the other way.
  int32_t ends[2];
  own_vertices(s, ends);
  const int32_t start_point = point_of(ends[0]), end_point = point_of(ends[1]);
  int32_t words[2] = {};
  double parameters[2] = {};
  if (isglcz(&s_curve, &start_point, &end_point, words, parameters, status) != 0) return st.set_step(19);
  int32_t reversed = 0;
  double back[2] = {};
  if (parva(&words[0], parameters, &reversed, back, status) != 0) return st.set_step(20);
  put<int16_t>(blk::kEdge, s, edge_at::kSense, static_cast<int16_t>(-get<int16_t>(blk::kEdge, s, edge_at::kSense)));
  const int32_t v0 = get(blk::kEdge, s, edge_at::kStart), v1 = get(blk::kEdge, s, edge_at::kEnd);
  put(blk::kEdge, s, edge_at::kStart, v1);
  put(blk::kEdge, s, edge_at::kEnd, v0);
  int32_t new_points[2] = {};
  if (isgwre(&reversed, back, new_points, status) != 0) return st.set_step(21);
  if (in_table(blk::kVertex, v1)) put(blk::kVertex, v1, vertex_at::kPoint, new_points[0]);
  if (in_table(blk::kVertex, v0)) put(blk::kVertex, v0, vertex_at::kPoint, new_points[1]);
  const int16_t convexity = get<int16_t>(blk::kEdge, link, edge_at::kConvexity);
  put<int16_t>(blk::kEdge, e2, edge_at::kConvexity, convexity);
  put<int16_t>(blk::kEdge, e3, edge_at::kConvexity, convexity);
  return 0;
}

}  // namespace

int32_t isfrec(const int32_t* orientation, const int32_t* journal, const int32_t* band, int32_t* status) {
  (void)orientation;
  *status = 0;
  Seams w{status};
  auto finish = [&](int32_t failed) {
    if (failed == 0) return 0;
    // A callee that failed without a status would pass for success.
    if (*status == 0) *status = kInconsistent;
    trace(*status + 1000 * w.st.step, "ISFREC  ");
    return 1;
  };
  {
    OwnTable t1{wt::kIntegers}, t2{wt::kIntegers}, t3{wt::kIntegers}, t4{wt::kIntegers};
    const int32_t three = 3;
    if (istrsk(&three, data, band, journal, w.outline.d, &w.start, &w.count, t1.d, t2.d, t3.d, t4.d, status) != 0)
      return finish(w.st.set_step(1));
  }
  if (w.count <= 0) return 0;
  // The records must lie inside the table the library filled.
  if (w.start < 1 || w.start + kOutlineWords * w.count - 1 > w.outline.count())
    return finish(w.st.set_step(1, kInconsistent));
  int32_t room = 4 * w.count, extra = 0, st = 0;
  if (kov::is_true(sorall(data, w.points.d, &room, &extra, &st))) return finish(w.st.set_step(1, st ? st : kNoRoom));
  // Every outline edge and every ring it names must be an edge record.
  bool one_ring = true;
  for (int32_t i = 1; i <= w.count; ++i) {
    if (!in_table(blk::kEdge, w.edge(i))) return finish(w.st.set_step(1, kInconsistent));
    if (w.ring(i) != 0 && !in_table(blk::kEdge, w.ring(i))) return finish(w.st.set_step(1, kInconsistent));
    one_ring = one_ring && w.ring(i) == w.ring(1);
  }
  // Runs: each begins where the ring changes (the whole outline is one run
  // when every edge lies on one ring).
  for (int32_t i = 1; i <= w.count; ++i) {
    const int32_t link = w.ring(i);
    if (link == 0) continue;
    if (one_ring ? i != 1 : w.ring(i + w.count - 1) == link) continue;
    int32_t r = 1;
    while (r < w.count && w.ring(i + r) == link) ++r;
    bool stop = false;
    if (w.check_run(i, r, link, &stop) != 0) return finish(1);
    if (stop) return 0;
  }
  // Seams: a ring met by two consecutive outline edges between two edges
  // on none.
  for (int32_t i = 1; i <= w.count; ++i) {
    const int32_t l1 = w.ring(i), l2 = w.ring(i + 1), l3 = w.ring(i + 2), l4 = w.ring(i + 3);
    if (l1 != 0 || l2 == 0 || l3 == 0 || l4 != 0 || l2 != l3) continue;
    if (w.repair(w.edge(i + 1), w.edge(i + 2), l3) != 0) return finish(1);
  }
  return 0;
}
