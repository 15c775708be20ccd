// Arc corners and band caps: the curves of the boundary edges where two
// pieces of a fillet band meet without a corner surface, the caps of the
// open ends of a band, and the closing of the chain of corner faces a
// cross corner made.
#include <cmath>
#include <cstring>

#include "kov/sharedwords.h"
#include "features_internal.h"
#include "fillet_common.h"
#include "kovcdbentity.h"
#include "kovfeatures.h"
#include "kovgeometry.h"
#include "kovlxmaths.h"
#include "kovlxsystem.h"
#include "kovtopology.h"

using namespace kov::feat;

namespace {

// A step that fails with kPointed is the one isfcar can recover from: it drops or caps the edges
// concerned and goes on. With another code it stops at that step.
constexpr int32_t kNotFound = 14, kNoTable = 36, kPointed = 142, kInconsistent = 161, kNoRecord = 202,
                  kNoNeighbours = 286;
constexpr int32_t kSurfaceType = 5;
// new_cap writes 1 at this same offset, so a fresh cap differs from an edge whose arc is done.
constexpr int32_t kArcWord = 66;  // 16-bit word set to 9 on an edge given an arc curve
constexpr int16_t kArcDone = 9;
// kCornerSide is compared by absolute value in isfcar but by sign in isfcarc, where +7 is the side
// of one corner face and -7 the side of the face after it.
constexpr int16_t kCornerSide = 7, kCrossNeighbour = 14, kCrossNext = 401, kCrossPrevious = 402, kFixed = 5;
constexpr int16_t kCornerFace = -19;

// These readers do not test the record number, so a link that may be 0 has to pass in_table before
// it is given to them.
int16_t mark_of(int32_t e) { return get<int16_t>(blk::kEdge, e, edge_at::kMark); }
int32_t partner_of(int32_t e) { return get(blk::kEdge, e, edge_at::kPartner); }
int32_t curve_of(int32_t e) { return get(blk::kEdge, e, edge_at::kCurve); }
int32_t end_vertex(int32_t e, int32_t end) { return get(blk::kEdge, e, end == 1 ? edge_at::kStart : edge_at::kEnd); }
// A vertex number outside the table is passed over silently, so callers can hand on an end they
// have not tested.
void set_value(int32_t v, int32_t value) {
  if (in_table(blk::kVertex, v)) put(blk::kVertex, v, vertex_at::kPoint, value);
}

// A work table of 8-byte items on `data`, freed unless the geometry took
// it over.
struct Items {
  OwnTable t{wt::kItems};
  // Answers true when the room was obtained; n counts 8-byte items, not bytes.
  bool take(int32_t n) {
    int32_t st = 0;
    const int32_t extra = 0;
    return !kov::is_true(sorall(data, t.d, &n, &extra, &st));
  }
  // k counts from 1, while the position word is an offset from `data` in 8-byte items: with
  // position 100, at(1) is item 100 and at(3) item 102. The address is worked out anew at each
  // call from the current position word.
  double* at(int32_t k) { return reinterpret_cast<double*>(data) + t.d[wt::kPosition] + k - 1; }
};

// For failures found here, where a code has to be supplied. The one-argument set_step is used
// after a call that was itself given the status.
int32_t fail_at(Steps& s, int32_t step, int32_t code) { return s.set_step(step, code); }

// The point of a neighbour's curve at the value of its vertex record at
// one end.
int32_t neighbour_point(int32_t n, int32_t end, double* p, int32_t* status) {
  // The neighbour itself must be in the table; a vertex outside it counts as value 0. The value is
  // often a code such as the -1 or -2 written by mark_ends, so those marks must be in place before
  // this runs.
  const int32_t curve = curve_of(n);
  const int32_t v = end_vertex(n, end);
  const int32_t value = in_table(blk::kVertex, v) ? get(blk::kVertex, v, vertex_at::kPoint) : 0;
  const int32_t one = 1, point_only = 33;
  return isgeva(&curve, &one, &value, &point_only, p, status);
}

// The new curve's points at the given window parameters.
int32_t curve_points(int32_t curve, const double* ts, int n, double* points, int32_t* status) {
  // Points are packed three reals apart, so point k starts at 3k and the caller needs room for 3n
  // reals. The first failure ends the loop and leaves the later points unset.
  for (int k = 0; k < n; ++k)
    if (xptare(&curve, &ts[k], points + 3 * k, status) != 0) return 1;
  return 0;
}

// The geometry of kind `kind` made from n reals becomes the partner's
// curve (the table passes to the geometry).
int32_t partner_geometry(int32_t edge, const double* words, int32_t n, int32_t kind, int32_t table_step,
                         int32_t make_step, Steps& s) {
  Items table;
  if (!table.take(n)) return fail_at(s, table_step, kNoTable);
  for (int32_t k = 0; k < n; ++k) *table.at(k + 1) = words[k];
  // The item count is set before isgwrz receives the descriptor, because that call makes the
  // geometry from this table.
  table.t.d[wt::kCount] = n;
  int32_t geometry = 0;
  if (isgwrz(table.t.d, &kind, &geometry, s.status) != 0) return s.set_step(make_step);
  // The partner is not tested here: arc_curve has already checked that it is in the table and has
  // no curve.
  put(blk::kEdge, partner_of(edge), edge_at::kCurve, geometry);
  return 0;
}

// The circle of the rolling ball on the partner side, through three
// points of the edge's new curve (answers 0 also when the circle is
// refused: steps 51 and 52 are only reported).
int32_t rolling_circle(int32_t edge, int32_t curve, const int32_t* law, Steps& s) {
  int32_t* status = s.status;
  double radius = 0.0;
  const int32_t one = 1;
  if (isgrof(law, &one, &radius, status) != 0) return s.set_step(9);
  // Three distinct points are needed to fix a circle, so the start, middle and end of the curve
  // are taken.
  const double ts[3] = {0.0, 0.5, 1.0};
  double p[9] = {};
  if (curve_points(curve, ts, 3, p, status) != 0) return s.set_step(9);
  double centre[3] = {}, axes[6] = {}, record[5] = {}, angles[2] = {};
  const int32_t option = 1;
  if (ynlckc(p, &option, centre, axes, record, angles, status) != 0) {
    // A refusal is traced by hand and the status cleared, with no step set, so isfcag still
    // reports success and the partner simply stays without a curve. Status 3 would be traced as
    // 351.
    trace(51 + 100 * *status, "ISFCAG  ");
    *status = 0;
    return 0;
  }
  // The circle measured through the points must agree with the radius of the law; if it does not,
  // the partner is left as it was.
  if (std::fabs(record[1] - radius) > tolerance(2)) {
    trace(52, "ISFCAG  ");
    return 0;
  }
  // The law's radius replaces the measured one within tolerance, so the curve words and the
  // element made by canca1 carry exactly the same value.
  record[1] = radius;
  double frame[9] = {};
  if (ynqpmc(centre, axes, frame, status) != 0) return s.set_step(10);
  int32_t element = 0, id = 0;
  if (canca1(frame, &radius, &element, status) != 0) return s.set_step(11);
  if (giurec(&element, &id, status) != 0) return fail_at(s, 12, kNotFound);
  // The seven reals are the five of the circle record followed by its two angles; the order
  // matters because the table is copied word for word.
  const double words[7] = {record[0], record[1], record[2], record[3], record[4], angles[0], angles[1]};
  return partner_geometry(edge, words, 7, 5, 13, 14, s);
}

// The line on the partner side of a chamfer-like law, through the ends of
// the edge's new curve.
int32_t partner_line(int32_t edge, int32_t curve, Steps& s) {
  int32_t* status = s.status;
  // A line needs only the two ends; the second point starts at p + 3.
  const double ts[2] = {0.0, 1.0};
  double p[6] = {}, line[6] = {};
  if (curve_points(curve, ts, 2, p, status) != 0) return s.set_step(53);
  if (ptptln(p, p + 3, line, status) != 0) return s.set_step(53);
  return partner_geometry(edge, line, 6, 3, 54, 55, s);
}

// Gives edge e its curve, then one to its partner if that has none. On a support of type
// kSurfaceType the curve is extracted by areiso at the place the neighbour indicates; on another
// type it is made by isgwal from the points of both neighbours. The law then decides between a
// circle, a line or nothing for the partner. Failures are left in s.
int32_t arc_curve(int32_t e, const int32_t* pair, int32_t end, const int32_t* law, Steps& s) {
  int32_t* status = s.status;
  const int32_t n = pair[0];
  const bool with_neighbour = in_table(blk::kEdge, n);
  // The surface is taken from the neighbour when there is one, since the values read from its
  // curve refer to that support; e's own support serves only without a neighbour.
  const int32_t from = with_neighbour ? n : e;
  double iso[3] = {};
  if (with_neighbour && neighbour_point(n, end, iso, status) != 0) return s.set_step(1);
  const int32_t sup = get(blk::kEdge, from, edge_at::kSupport);
  const int32_t id = in_table(blk::kSupport, sup) ? get(blk::kSupport, sup, support_at::kId) : 0;
  int32_t element = 0, type = 0, subtype = 0;
  // The id is tested first, so giucnz is not called for a missing support.
  if (id <= 0 || giucnz(&id, &element, status) != 0) return fail_at(s, 2, kNotFound);
  lectyp(&element, &type, &subtype);
  int32_t address = 0, length = 0;
  const int32_t two = 2;
  if (adres1(&element, &two, &address, &length) != 0 || length < 1) return fail_at(s, 3, kNoRecord);
  const unsigned char* rec = reinterpret_cast<const unsigned char*>(kov::shw::record(address));
  int32_t patch = 1, direction = 0;
  double value = 0.0;
  // On this path the three reals are not a position: the first two are rounded to the patch number
  // and the direction, and the third is the parameter. Values 2.0, 1.0, 0.25 mean patch 2,
  // direction 1, parameter 0.25. Without a neighbour, end 1 uses patch 1 at 0.0 and end 2 the
  // patch numbered by the record's first word at 1.0.
  if (with_neighbour) {
    patch = static_cast<int32_t>(std::lround(iso[0]));
    direction = static_cast<int32_t>(std::lround(iso[1]));
    value = iso[2];
  } else if (end == 2) {
    patch = kov::load<int16_t>(rec, 0);
    value = 1.0;
  }
  int32_t curve = 0;
  if (type == kSurfaceType) {
    // The room asked for grows with the 16-bit word at offset 2: a value of 4 gives 25 reals.
    const int32_t m = kov::load<int16_t>(rec, 2);
    Items points;
    if (!points.take(6 * m + 1)) return fail_at(s, 4, kNoTable);
    int32_t words = 0, count = 0;
    // A failed extraction or fewer than 3 in count is reported as kPointed, the code isfcar looks
    // for to treat the place as a point rather than an error.
    if (areiso(&element, &direction, &value, &patch, points.at(1), &words, &count) != 0 || count < 3)
      return fail_at(s, 5, kPointed);
    // The count becomes the length areiso really filled, replacing the larger room asked for,
    // before the table is handed on.
    points.t.d[wt::kCount] = words;
    const int32_t one = 1, zero = 0;
    if (isgwrb(points.t.d, &one, &zero, status) != 0) return s.set_step(6);
    if (isgwrz(points.t.d, &one, &curve, status) != 0) return s.set_step(7);
    put(blk::kEdge, e, edge_at::kCurve, curve);
  } else {
    // Here a second neighbour is compulsory, and iso holds the point of the first one, used as a
    // position.
    const int32_t second = pair[1];
    if (!in_table(blk::kEdge, second)) return fail_at(s, 15, kInconsistent);
    double far[3] = {};
    if (neighbour_point(second, end, far, status) != 0) return s.set_step(15);
    if (isgwal(iso, far, &curve, status) != 0) return s.set_step(16);
    put(blk::kEdge, e, edge_at::kCurve, curve);
    const int32_t ends[2] = {-1, -2};
    int32_t cap[2] = {};
    double parameters[2] = {};
    if (isglcz(&curve, &ends[0], &ends[1], cap, parameters, status) != 0) return s.set_step(17);
  }
  int32_t rolling = 0;
  if (isgtou(law, &rolling, status) != 0) return s.set_step(8);
  const int32_t p = partner_of(e);
  // Curve numbers below 1 mean no curve. A partner that already has one keeps it, so calling
  // isfcag on both edges of a pair does not remake the first edge's curve.
  if (!in_table(blk::kEdge, p) || curve_of(p) >= 1) return 0;
  if (rolling == 1) return rolling_circle(e, curve, law, s);
  if (special_law(rolling)) return partner_line(e, curve, s);
  return 0;
}

// The neighbour pair and end isfcag is given for edge e: the edge at the
// first link (then the second) that holds one, the end 2 for a next
// neighbour (1 when it runs forwards) and 1 for a previous one (2 when it
// runs forwards); with none, no neighbour and the default end.
void neighbour_of(int32_t e, bool next_first, int32_t default_end, int32_t* pair, int32_t* end) {
  const int32_t next = get(blk::kEdge, e, edge_at::kNext), previous = get(blk::kEdge, e, edge_at::kPrevious);
  const int32_t order[2][2] = {{next, previous}, {previous, next}};
  const int32_t* o = order[next_first ? 0 : 1];
  for (int k = 0; k < 2; ++k) {
    if (!in_table(blk::kEdge, o[k])) continue;
    pair[0] = o[k];
    // The other link is passed on untested and may be 0; arc_curve checks it only where it needs a
    // second neighbour.
    pair[1] = o[1 - k];
    const bool forwards = get<int16_t>(blk::kEdge, o[k], edge_at::kSense) > 0;
    const bool is_next = o[k] == next;
    *end = is_next ? (forwards ? 1 : 2) : (forwards ? 2 : 1);
    return;
  }
  pair[0] = 0;
  pair[1] = 0;
  *end = default_end;
}

// A new edge made the partner of a free edge, with two new vertex records
// (each on the new edge and its own ring); false when no room.
bool new_cap(int32_t edge, int32_t* made, int32_t* status) {
  // Room for one edge and two vertices is asked for together, before a count is raised, so a
  // refusal here leaves no half-made cap.
  const int32_t n = 2, kinds[2] = {blk::kEdge, blk::kVertex}, extra[2] = {1, 2};
  if (istall(&n, kinds, extra, status) != 0) return false;
  // New records go after the last one in use, and the count word is raised with them: with 40
  // edges the cap is 41.
  const int32_t cap = count_of(blk::kEdge) + 1;
  set_descriptor_word(blk::kEdge, 3, cap);
  // Clearing the whole record makes the links, curve and mark start at 0; only the fields set
  // below differ.
  std::memset(record(blk::kEdge, cap), 0, static_cast<std::size_t>(blk::kRecordBytes[blk::kEdge - 1]));
  const int32_t v1 = count_of(blk::kVertex) + 1, v2 = v1 + 1;
  set_descriptor_word(blk::kVertex, 3, v2);
  for (int32_t v : {v1, v2}) {
    std::memset(record(blk::kVertex, v), 0, static_cast<std::size_t>(blk::kRecordBytes[blk::kVertex - 1]));
    put(blk::kVertex, v, vertex_at::kEdge, cap);
    // A ring of one points to itself, so the record is already a closed ring before it is joined
    // to others.
    put(blk::kVertex, v, vertex_at::kRing, v);
  }
  put(blk::kEdge, cap, edge_at::kPartner, edge);
  put(blk::kEdge, edge, edge_at::kPartner, cap);
  put(blk::kEdge, cap, edge_at::kStart, v1);
  put(blk::kEdge, cap, edge_at::kEnd, v2);
  put<int16_t>(blk::kEdge, cap, edge_at::kConvexity, 2);
  put<int16_t>(blk::kEdge, cap, edge_at::kState, 2);
  put<int16_t>(blk::kEdge, cap, 66, 1);
  put<int16_t>(blk::kEdge, cap, 68, 1);
  *made = cap;
  return true;
}

// The cap of a free end edge of a band: the capped edge made convex 2 and
// fixed, each of its end vertex records taken out of its ring and ringed
// with the cap's record at the same point (the cap runs the other way).
int32_t cap_band_end(int32_t edge, int32_t room_step, int32_t ring_step, Steps& s) {
  int32_t cap = 0;
  if (!new_cap(edge, &cap, s.status)) return s.set_step(room_step);
  put<int16_t>(blk::kEdge, edge, edge_at::kConvexity, 2);
  put<int16_t>(blk::kEdge, edge, edge_at::kMark, kFixed);
  const int32_t own[2] = {end_vertex(edge, 1), end_vertex(edge, 2)};
  // The cap's ends are crossed because it runs the other way: the start of the edge meets the end
  // of the cap.
  const int32_t theirs[2] = {end_vertex(cap, 2), end_vertex(cap, 1)};
  for (int k = 0; k < 2; ++k) {
    if (!in_table(blk::kVertex, own[k])) return fail_at(s, ring_step, kInconsistent);
    // The record must leave its old ring before its ring link is overwritten, since the next two
    // lines replace the link with a ring of just two records.
    if (isbdcs(&own[k], s.status) != 0) return s.set_step(ring_step);
    put(blk::kVertex, own[k], vertex_at::kRing, theirs[k]);
    put(blk::kVertex, theirs[k], vertex_at::kRing, own[k]);
    set_value(own[k], 0);
    set_value(theirs[k], 0);
  }
  return 0;
}

// The vertex records at end `end` of the listed edges and of their
// partners get the value -end.
void mark_ends(std::initializer_list<int32_t> edges, int32_t end) {
  // Links that hold no edge are skipped, so callers may pass a 0. The partner is marked at the
  // same end number as the edge, not at the opposite one.
  for (int32_t e : edges) {
    if (!in_table(blk::kEdge, e)) continue;
    set_value(end_vertex(e, end), -end);
    const int32_t p = partner_of(e);
    if (in_table(blk::kEdge, p)) set_value(end_vertex(p, end), -end);
  }
}

// Joins two edges as partners, start with start and end with end, through isbchs. A failure is
// reported as first_step for the starts and first_step + 1 for the ends, so 10 covers steps 10 and
// 11. The partner links are written only once both ends have been joined.
int32_t merge_ends(int32_t a, int32_t b, int32_t first_step, Steps& s) {
  const int32_t at[2] = {edge_at::kStart, edge_at::kEnd};
  for (int k = 0; k < 2; ++k) {
    const int32_t va = get(blk::kEdge, a, at[k]), vb = get(blk::kEdge, b, at[k]);
    if (isbchs(&va, &vb, s.status) != 0) return s.set_step(first_step + k);
  }
  put(blk::kEdge, a, edge_at::kPartner, b);
  put(blk::kEdge, b, edge_at::kPartner, a);
  return 0;
}

// Answers 0 for a face without a loop, so the result has to be tested before use.
int32_t first_edge(int32_t face) {
  const int32_t loop = get(blk::kFace, face, face_at::kLoop);
  return in_table(blk::kLoop, loop) ? get(blk::kLoop, loop, loop_at::kEdge) : 0;
}

}  // namespace

// Entry to arc_curve for one edge. The outcome is read from the step and status, not from its
// result: the answer is 1 only if both are set, while a step with status 0 is traced and answers
// 0. The trace packs both numbers, so step 5 with kPointed appears as 14205.
int32_t isfcag(const int32_t* edge, const int32_t* pair, const int32_t* end, const int32_t* law, int32_t* status) {
  *status = 0;
  Steps s{status};
  if (!in_table(blk::kEdge, *edge)) {
    fail_at(s, 2, kNotFound);
  } else {
    arc_curve(*edge, pair, *end, law, s);
  }
  if (s.step != 0) trace(s.step + 100 * *status, "ISFCAG  ");
  return s.step != 0 && *status != 0 ? 1 : 0;
}

// Walks the elements of a band in order and gives curves to the two edges where each element meets
// the next. An open band then has its two ends kept, given a curve, deleted or capped, with the
// result in start_edge, end_edge and the flags; a closed band instead gets one more pair, from
// last to first.
int32_t isfcar(const int32_t* side, const int32_t* done, const int32_t* boundaries, const int32_t* mode,
               const int32_t* band, const int32_t* orientation, const int32_t* limits, const int32_t* closed,
               const int32_t* law, int32_t* start_edge, int32_t* end_edge, int32_t* start_flag, int32_t* end_flag,
               int32_t* status) {
  *status = 0;
  Steps s{status};
  // j1 and j2 are the two opposite end numbers: orientation -1 gives 2 and 1, another value 1 and
  // 2.
  const int32_t j1 = *orientation == -1 ? 2 : 1, j2 = 3 - j1;
  // In this mode a pair with a missing edge or unequal marks is skipped instead of failing, and
  // only the first edge of a pair gets its arc.
  const bool recovery = *mode == -666;
  const int32_t two = 2, one = 1;
  auto body = [&]() -> int32_t {
    int32_t first = 0, zero = 0;
    if (isffsr(band, &two, &zero, &first, status) != 0) return s.set_step(23);
    *start_edge = *end_edge = *start_flag = *end_flag = 0;
    int32_t previous = first, next = 0, last = first;
    if (isffsr(band, &two, &previous, &next, status) != 0) return s.set_step(24);
    bool wrapped = false;
    // Bounds the walk, so a chain that never comes to 0 still ends.
    const int32_t most = count_of(blk::kEdge) + 2;
    for (int32_t pairs = 0; next != 0 && pairs <= most; ++pairs) {
      int32_t kind = 0;
      if (isfdanf(&previous, &kind, status) != 0) return s.set_step(26);
      if (kind != 1) {
        int32_t w[2] = {}, a = 0, a2 = 0, b = 0, b2 = 0;
        // a is the edge at side 2 of the previous element and b the edge at side 1 of the next:
        // the two that face each other.
        if (isfdaf(&previous, &two, w, &a, &a2, status) != 0) return s.set_step(1);
        if (isfdaf(&next, &one, w, &b, &b2, status) != 0) return s.set_step(2);
        const bool missing = !in_table(blk::kEdge, a) || !in_table(blk::kEdge, b);
        if (missing && !recovery) return fail_at(s, in_table(blk::kEdge, a) ? 2 : 1, kInconsistent);
        const bool skip = missing || (recovery && std::abs(mark_of(a)) != std::abs(mark_of(b)));
        // A pair whose edges both have curves is left alone; one missing curve is enough to treat
        // both.
        if (!skip && (curve_of(a) < 1 || curve_of(b) < 1)) {
          if (std::abs(mark_of(a)) != std::abs(mark_of(b))) return fail_at(s, 14, kInconsistent);
          if (std::abs(mark_of(b)) == kCornerSide && merge_ends(b, a, 10, s) != 0) return 1;
          int32_t wp[2] = {}, wn[2] = {}, x = 0, y = 0;
          if (isfdaf(&previous, &one, wp, &x, &y, status) != 0) return s.set_step(21);
          if (isfdaf(&next, &one, wn, &x, &y, status) != 0) return s.set_step(22);
          if (*boundaries == 2 && wp[0] == 0 && wp[1] == 0) return fail_at(s, 3, kNoNeighbours);
          if (*boundaries == 2 && wn[0] == 0 && wn[1] == 0) return fail_at(s, 4, kNoNeighbours);
          // The end values must be written before isfcag is called, because neighbour_point reads
          // them from the vertex records. The links are mirrored: the first neighbour slot means
          // next for a but previous for b.
          if (*mode >= 0 && mark_of(b) == kCrossNeighbour) {
            if (wp[0] != 0) mark_ends({get(blk::kEdge, a, edge_at::kNext)}, j1);
            if (wp[1] != 0) mark_ends({get(blk::kEdge, a, edge_at::kPrevious)}, j1);
            if (wn[0] != 0) mark_ends({get(blk::kEdge, b, edge_at::kPrevious)}, j2);
            if (wn[1] != 0) mark_ends({get(blk::kEdge, b, edge_at::kNext)}, j2);
          }
          int32_t pair[2] = {}, end = 0;
          neighbour_of(a, true, j1, pair, &end);
          if (isfcag(&a, pair, &end, law, status) != 0) {
            // A pointed place has no room for an arc, so both edges are removed and the walk goes
            // on; other failures stop it.
            if (*status != kPointed) return s.set_step(5);
            const int32_t minus = -a;
            trace(minus, "ISFCAR_TRANSVERSE_POINTE;");
            *status = 0;
            if (istdar(&a, status) != 0) return s.set_step(19);
            if (istdar(&b, status) != 0) return s.set_step(20);
          } else if (!recovery) {
            // b looks at its previous link first, where a looked at its next. The done marks
            // follow only when both curves have been made.
            neighbour_of(b, false, j2, pair, &end);
            if (isfcag(&b, pair, &end, law, status) != 0) return s.set_step(6);
            put<int16_t>(blk::kEdge, a, kArcWord, kArcDone);
            put<int16_t>(blk::kEdge, b, kArcWord, kArcDone);
          }
        }
      }
      // The closing pair has just been treated, so the walk must stop before it starts round
      // again.
      if (wrapped) break;
      previous = next;
      last = next;
      if (isffsr(band, &two, &previous, &next, status) != 0) return s.set_step(25);
      if (next == 0 && *closed != 0) {
        // With elements 1, 2, 3 in a closed band the pairs are 1-2, 2-3 and then 3-1; previous
        // already holds the last element here.
        next = first;
        wrapped = true;
      }
    }
    if (*closed != 0) return 0;
    // The flag goes to the end opposite the treated side: side 2 flags the start, side 1 the end,
    // and side 0 neither.
    if (*done == 0) {
      if (*side == 2) *start_flag = 1;
      if (*side == 1) *end_flag = 1;
    }
    // One end of the band: its edge kept as the end's edge, given a curve,
    // deleted or capped.
    auto band_end = [&](int32_t element, int32_t which, int32_t limit, int32_t* out, int32_t* flag, const int32_t st[4],
                        bool cap_after_pointed) -> int32_t {
      int32_t w[2] = {}, e = 0, e2 = 0;
      if (isfdaf(&element, &which, w, &e, &e2, status) != 0) return fail_at(s, st[0], kInconsistent);
      // Only an end made of a single edge is handled; two different edges are left as they are.
      if (!in_table(blk::kEdge, e) || e != e2) return 0;
      if (limit == 0 && *flag == 0) {
        if (istdar(&e, status) != 0) return s.set_step(st[1]);
        return 0;
      }
      *out = e;
      // An edge that is its own partner is free. One already joined to another edge is reported in
      // out but not changed.
      if (partner_of(e) != e) return 0;
      if (*mode > 0 || *flag != 0) {
        const int32_t pair[2] = {which == 1 ? w[0] : w[1], which == 1 ? w[1] : w[0]};
        const int32_t end = which == 1 ? j1 : j2;
        if (isfcag(&e, pair, &end, law, status) != 0) {
          // A pointed end is tolerated only when the flag is set. It then yields no end edge and
          // clears the flag, and cap_after_pointed decides whether the edge is still capped.
          if (*status != kPointed || *flag == 0) return s.set_step(st[2]);
          *status = 0;
          *out = 0;
          if (!cap_after_pointed) {
            *flag = 0;
            return 0;
          }
          *flag = 0;
          return cap_band_end(e, st[3], 13, s);
        }
        if (*flag != 0) *flag = *out != 0 ? 1 : 0;
        return 0;
      }
      return cap_band_end(e, st[3], 13, s);
    };
    if (*start_flag == 1 || ((*side == 0 || *side == 1) && *done == 0)) {
      // The four steps stand for reading the end, deleting it, making its curve and capping it, in
      // that order.
      const int32_t st[4] = {8, 17, 15, 7};
      if (band_end(first, 1, limits[0], start_edge, start_flag, st, false) != 0) return 1;
    }
    if (*end_flag == 1 || ((*side == 0 || *side == 2) && *done == 0)) {
      const int32_t st[4] = {9, 18, 16, 12};
      if (band_end(last, 2, limits[1], end_edge, end_flag, st, true) != 0) return 1;
    }
    return 0;
  };
  // The step in s, not the result of body, decides the answer; unlike isfcag, a step with status 0
  // also answers 1.
  body();
  if (s.step != 0) trace(s.step + 100 * *status, "ISFCAR  ");
  return s.step != 0 ? 1 : 0;
}

// Follows the chain of corner faces from corner_face, joining the side of each face to the
// matching side of the next and giving both an arc. The side left open on the last face is then
// closed by a cap edge, which becomes the whole of a loop on the crossed face. The faces must
// already be linked and marked.
int32_t isfcarc(const int32_t* corner_face, const int32_t*, const int32_t* crossed, const int32_t* law,
                int32_t* status) {
  *status = 0;
  Steps s{status};
  auto mark_pair = [](int32_t e, bool* next401, bool* previous402) {
    // The 401 and 402 marks are looked for on the partner of the neighbouring edge, not on the
    // neighbour itself.
    const int32_t n = get(blk::kEdge, e, edge_at::kNext), p = get(blk::kEdge, e, edge_at::kPrevious);
    *next401 = in_table(blk::kEdge, n) && in_table(blk::kEdge, partner_of(n)) && mark_of(partner_of(n)) == kCrossNext;
    *previous402 =
        in_table(blk::kEdge, p) && in_table(blk::kEdge, partner_of(p)) && mark_of(partner_of(p)) == kCrossPrevious;
  };
  // The curve of a corner-face edge from the neighbour on the marked side;
  // an edge of a pair of corner faces is also marked as arc-curved (the
  // last face's edge, capped below, is not).
  auto side_curve = [&](int32_t e, bool next401, int32_t step, bool arc_done) -> int32_t {
    const int32_t n = get(blk::kEdge, e, edge_at::kNext), p = get(blk::kEdge, e, edge_at::kPrevious);
    const int32_t pair[2] = {next401 ? n : p, next401 ? p : n};
    if (!in_table(blk::kEdge, pair[0])) return fail_at(s, step, kInconsistent);
    const bool forwards = get<int16_t>(blk::kEdge, pair[0], edge_at::kSense) > 0;
    // Same rule as in neighbour_of: a next edge running forwards gives end 1, a previous one
    // running forwards end 2.
    const int32_t end = next401 ? (forwards ? 1 : 2) : (forwards ? 2 : 1);
    if (isfcag(&e, pair, &end, law, status) != 0) return s.set_step(step);
    if (arc_done) put<int16_t>(blk::kEdge, e, kArcWord, kArcDone);
    return 0;
  };
  auto edge_before = [](int32_t face) {
    // The edge before the first is the last one round the loop, which is where the callers expect
    // the +7 side.
    const int32_t e = first_edge(face);
    return in_table(blk::kEdge, e) ? get(blk::kEdge, e, edge_at::kPrevious) : 0;
  };
  auto body = [&]() -> int32_t {
    int32_t f = *corner_face;
    if (!in_table(blk::kFace, f)) return fail_at(s, 1, kInconsistent);
    const int32_t nf = count_of(blk::kFace);
    // At most one turn more than there are faces, so a chain linked in a circle cannot hold the
    // walk.
    for (int32_t walked = 0; walked <= nf; ++walked) {
      const int32_t g = get(blk::kFace, f, face_at::kNext);
      if (!in_table(blk::kFace, g) || get<int16_t>(blk::kFace, g, face_at::kMark) != kCornerFace) break;
      const int32_t c7 = edge_before(f);
      if (!in_table(blk::kEdge, c7) || mark_of(c7) != kCornerSide) return fail_at(s, 1, kInconsistent);
      int32_t cm = first_edge(g);
      // The -7 side of the next face is either its first edge or the one after; nowhere else is
      // searched.
      if (in_table(blk::kEdge, cm) && mark_of(cm) != -kCornerSide) cm = get(blk::kEdge, cm, edge_at::kNext);
      if (!in_table(blk::kEdge, cm) || mark_of(cm) != -kCornerSide) return fail_at(s, 2, kInconsistent);
      if (merge_ends(c7, cm, 3, s) != 0) return 1;
      bool n7 = false, p7 = false, nm = false, pm = false;
      mark_pair(c7, &n7, &p7);
      mark_pair(cm, &nm, &pm);
      if (!n7 && !p7) return fail_at(s, 5, kNoNeighbours);
      if (!nm && !pm) return fail_at(s, 6, kNoNeighbours);
      // The marked next edge wins when both sides are marked; the previous one is used only if
      // next is not.
      if (side_curve(c7, n7, 7, true) != 0 || side_curve(cm, nm, 8, true) != 0) return 1;
      f = g;
    }
    const int32_t c7 = edge_before(f);
    if (!in_table(blk::kEdge, c7) || mark_of(c7) != kCornerSide) return fail_at(s, 9, kInconsistent);
    // The last face has no face after it to supply marks, so its previous edge is used directly.
    if (side_curve(c7, false, 10, false) != 0) return 1;
    int32_t loop = 0;
    if (isfre8(crossed, &loop, status) != 0) return s.set_step(11);
    int32_t cap = 0;
    if (!new_cap(c7, &cap, status)) return s.set_step(12);
    // new_cap left these values at 0; -1 and -2 now mark the start and end of the cap, in the same
    // form mark_ends uses.
    set_value(end_vertex(cap, 1), -1);
    set_value(end_vertex(cap, 2), -2);
    put(blk::kEdge, cap, edge_at::kLoop, loop);
    put(blk::kEdge, cap, edge_at::kFace, *crossed);
    const int32_t e1 = first_edge(*crossed);
    put(blk::kEdge, cap, edge_at::kSupport, in_table(blk::kEdge, e1) ? get(blk::kEdge, e1, edge_at::kSupport) : 0);
    // The cap runs against c7, so a sense of 1 there gives -1 here.
    put<int16_t>(blk::kEdge, cap, edge_at::kSense, static_cast<int16_t>(-get<int16_t>(blk::kEdge, c7, edge_at::kSense)));
    // Linked to itself both ways, the cap forms a complete loop of one edge, and the loop record
    // must point at it.
    put(blk::kEdge, cap, edge_at::kPrevious, cap);
    put(blk::kEdge, cap, edge_at::kNext, cap);
    put(blk::kLoop, loop, loop_at::kEdge, cap);
    // With its +7 mark cleared, c7 no longer counts as an open corner side.
    put<int16_t>(blk::kEdge, c7, edge_at::kMark, 0);
    const int32_t at[2] = {edge_at::kStart, edge_at::kEnd};
    for (int k = 0; k < 2; ++k) {
      // The ends are crossed here, the cap's start with the end of c7, because the two run in
      // opposite directions; merge_ends joins like with like.
      const int32_t vc = get(blk::kEdge, cap, at[k]), v7 = get(blk::kEdge, c7, at[1 - k]);
      if (isbchs(&vc, &v7, status) != 0) return s.set_step(13);
    }
    // A check that answers 0 with a status still failed; a negative status
    // (or none with a failure) is an inconsistent topology.
    if (istge1(&cap, status) != 0 || *status != 0) {
      // A positive status is kept; 0 or a negative one becomes 161, so the trace of step 14 then
      // reads 16114.
      if (*status <= 0) *status = kInconsistent;
      return s.set_step(14);
    }
    return 0;
  };
  body();
  if (s.step != 0) trace(s.step + 100 * *status, "ISFCARC ");
  return s.step != 0 ? 1 : 0;
}
