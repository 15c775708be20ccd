// The limits of a sweep at the ends of its spine: where every guide crosses
// the planes normal to the spine at its ends and where the guide's ends
// fall on the spine, the spine range each guide covers, and the start of
// every guide on the narrowed range with its orientation.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "kov/kovcurves.h"
#include "kov/sharedwords.h"
#include "kovgeometry.h"
#include "kovgeometry_sweeps.h"
#include "kovlxmaths.h"
#include "kovlxsystem.h"
#include "kovpending.h"
#include "kovsweepcurves.h"
#include "kovsweepsurfaces.h"
#include "section_area.h"

namespace cv = kov::curves;
namespace se = kov::section;

namespace {

// Room for curves in one set-up. limx23 refuses more than kMax - 2, so at most 38 curves reach
// these arrays.
constexpr int kMax = 40;
// Base of one status word per curve in utili5: the zero-based curve i owns word kStatusWords + i +
// 1, so curve 0 has word 439.
constexpr int kStatusWords = 438;
// Bound on the cosine between two unit tangents. Below 0.001 they are within about 0.06 degrees of
// perpendicular, and the sign of the cosine is not trusted to give a direction.
constexpr double kGrazing = 0.001;
constexpr int32_t kUnsettled = 245;
const int32_t kThree = 3;

// A position on the spine (or, for events 1 and 2, the guide's crossing).
struct Position {
  // arc counts from 1 and t runs over 0 to 1 inside it, so arc 2 with t 0.5 has the value 2.5.
  int32_t arc = 0;
  double t = 0.0;
  double value() const { return arc + t; }
};
// Compares arc before t, so {2, 1.0} counts as earlier than {3, 0.0} although both have the value
// 3.0.
bool earlier(const Position& a, const Position& b) { return a.arc < b.arc || (a.arc == b.arc && a.t < b.t); }

// One candidate limit for a guide. Index 1 is its crossing of the plane at the spine's start, 2
// the crossing at the spine's end, 3 and 4 the projections of the guide's own start and end. An
// event that is not found keeps side 1 and still counts in the side sums of events.
struct Event {
  bool found = false;
  Position spine;  // where it lies on the spine
  Position guide;  // where it lies on the guide (events 1 and 2)
  int side = 1;
  bool grazing = false;
};

// State carried from limx23 through limx24 to limx25. It holds raw pointers into the caller's
// records, so those records must stay in place until the results are written. first and last
// shrink as guides are handled, while first_read keeps the range as it was read.
struct Limits {
  double* base;
  int32_t na, nb, n;
  const double* spine;
  const double* spine_range;
  Position first, last, first_read[2];
  int32_t spine_arcs;
  // keep is true just when the spine is closed; open_items is true when the spine or at least one
  // guide is open.
  bool spine_closed, keep, open_items;
  double start_point[3], end_point[3], start_tangent[3], end_tangent[3];
  const int32_t* laws;  // the law of each curve after the first na
  const double* curve[kMax];
  const double* range[kMax];
  bool closed[kMax], is_spine[kMax];
  // Indexed from 1 to 4 to match the event numbers; element 0 stays unused.
  Event events[kMax][5];
};
Limits L;

const double* record_at(int32_t address) {
  return kov::legacy_elem(L.base, static_cast<std::ptrdiff_t>(kov::shw::records_offset()) + address);
}
int32_t dim_of(const double* c) { return cv::field(c, 1, 2) == cv::kSpaceCurve ? 3 : 2; }
int32_t arc_address(const double* c, int32_t arc) {
  int32_t adr = 0;
  adrarc(c, &arc, &adr);
  return adr;
}
// Order 0 gives the point and order 1 the first derivative. The third component is cleared first
// because a curve that is not a space curve fills two. Arc addresses count from 1, hence the - 1.
void evaluate(const double* c, int32_t arc, double t, int32_t order, double* p) {
  const int32_t dim = dim_of(c);
  p[2] = 0.0;
  appor(c + (arc_address(c, arc) - 1), &t, p, &dim, &order);
}
void unit_tangent(const double* c, const Position& p, double* d) {
  evaluate(c, p.arc, p.t, 1, d);
  devor(d, &kThree);
}
double dot(const double* a, const double* b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }
cv::ArcRange read_range(const double* r) { return kov::load<cv::ArcRange>(r, 0); }
double tl(int k) { return kov::shw::tolerance(k); }

// Plane frame through p normal to the unit tangent d.
void normal_frame(const double* p, const double* d, double* frame) {
  const double e = -dot(d, p);
  eparmp(&d[0], &d[1], &d[2], &e, frame);
}

// The side value and grazing flag of a tangent against the spine's.
void compare(const double* guide_tangent, const double* spine_tangent, Event* e) {
  const double c = dot(guide_tangent, spine_tangent);
  e->grazing = std::fabs(c) < kGrazing;
  if (c < 0.0 && !e->grazing) e->side = -1;
}

int32_t set_up(int32_t ranges, int32_t curves, const int32_t* curves1, const int32_t* ranges1, int32_t na,
              int32_t nb, int32_t* status) {
  *status = 0;
  L.keep = true;
  L.na = na;
  L.nb = nb;
  L.n = na + nb;
  // Words left by an earlier sweep would otherwise let results accept a missing crossing.
  for (int32_t i = 1; i <= L.n; ++i) kov::set_word(utili5, kStatusWords + i, 0);
  for (auto& g : L.events)
    for (auto& e : g) e = Event{};
  L.spine = record_at(curves);
  L.spine_range = record_at(ranges);
  const cv::ArcRange r = read_range(L.spine_range);
  L.first = {r.a, r.t0};
  L.last = {r.b, r.t1};
  L.first_read[0] = L.first;
  L.first_read[1] = L.last;
  L.spine_arcs = cv::field(L.spine, 1, 1);
  evaluate(L.spine, L.first.arc, L.first.t, 0, L.start_point);
  evaluate(L.spine, L.last.arc, L.last.t, 0, L.end_point);
  const double t1 = tl(1);
  // cadis is compared with the squared tolerance, which spares a square root. Closure is judged on
  // the ends of the range, not of the whole curve.
  L.spine_closed = cadis(L.start_point, L.end_point, &kThree) <= t1 * t1;
  if (!L.spine_closed) L.keep = false;
  L.open_items = !L.spine_closed;
  for (int32_t i = 0; i < L.n; ++i) {
    L.curve[i] = record_at(curves1[i]);
    L.range[i] = record_at(ranges1[i]);
    // One of the first na curves is the spine as soon as the curve matches; a curve with a law
    // must share the spine's range as well.
    L.is_spine[i] = curves1[i] == curves && (i < na || ranges1[i] == ranges);
    const cv::ArcRange g = read_range(L.range[i]);
    double p0[3], p1[3];
    evaluate(L.curve[i], g.a, g.t0, 0, p0);
    evaluate(L.curve[i], g.b, g.t1, 0, p1);
    L.closed[i] = cadis(p0, p1, &kThree) <= t1 * t1;
    if (!L.closed[i]) L.open_items = true;
  }
  return 0;
}

// Projection of a guide end onto the spine: event 3 or 4.
void project(const double* point, const double* guide_tangent, Event* e, double* spine_point,
             double* spine_tangent) {
  double t = 0.0;
  int32_t arc = 0;
  kuipor(point, L.spine, L.spine_range, &t, &arc, spine_point, spine_tangent);
  // Arc 0 means no projection was found; the event then stays unfound and is left out of the
  // weight.
  if (arc == 0) return;
  // A foot just outside its arc moves to the joint with the neighbour: arc 3 with t = -0.01
  // becomes arc 2 with t = 1. Where there is no neighbour inside the range, t is left as returned.
  if (t < 0.0 && arc > L.first_read[0].arc) {
    --arc;
    t = 1.0;
  } else if (t > 1.0 && arc < L.last.arc) {
    ++arc;
    t = 0.0;
  }
  e->found = true;
  e->spine = {arc, t};
  compare(guide_tangent, spine_tangent, e);
}

// The range from two events, the earlier first for an open spine.
void take(const Event& a, const Event& b, bool order) {
  // Without order, a becomes the start even when it lies after b. On an open spine, events refuses
  // such a range when it reaches the next open guide.
  if (order && earlier(b.spine, a.spine)) {
    L.first = b.spine;
    L.last = a.spine;
  } else {
    L.first = a.spine;
    L.last = b.spine;
  }
}
const Event& later_of(const Event& a, const Event& b) { return earlier(a.spine, b.spine) ? b : a; }
const Event& earlier_of(const Event& a, const Event& b) { return earlier(a.spine, b.spine) ? a : b; }

// Three events (weights w): the table of choices.
int32_t limx44(const Event* e, int w) {
  // The weights of events 1 to 4 are 1, 2, 3 and 5, so every set of three has its own sum: 1+2+3 =
  // 6, 1+2+5 = 8, 1+3+5 = 9 and 2+3+5 = 10.
  const int ids[4][3] = {{1, 2, 3}, {1, 2, 4}, {1, 3, 4}, {2, 3, 4}};
  const int row = w == 6 ? 0 : w == 8 ? 1 : w == 9 ? 2 : w == 10 ? 3 : -1;
  if (row < 0) return 1;
  const int* id = ids[row];
  const int s = e[id[0]].side + e[id[1]].side + e[id[2]].side;
  // All three run with the spine, so the guide's start can raise the lower limit and its end can
  // lower the upper one. With weight 6, a spine start at 1.0 and a guide start at 1.3 give a range
  // from 1.3 to event 2.
  if (s == 3) {
    switch (w) {
      case 6: take(later_of(e[1], e[3]), e[2], false); break;
      case 8: take(e[1], earlier_of(e[2], e[4]), false); break;
      case 9: take(later_of(e[1], e[3]), e[4], false); break;
      default: take(e[3], earlier_of(e[2], e[4]), false); break;
    }
  } else if (s == -3) {
    switch (w) {
      case 6: take(e[1], earlier_of(e[2], e[3]), false); break;
      case 8: take(later_of(e[1], e[4]), e[2], false); break;
      case 9: take(later_of(e[1], e[4]), e[3], false); break;
      default: take(e[4], earlier_of(e[2], e[3]), false); break;
    }
  } else {
    // Mixed: the two events of equal side value, the earlier first.
    for (int a = 0; a < 3; ++a)
      for (int b = a + 1; b < 3; ++b)
        if (e[id[a]].side == e[id[b]].side) {
          take(e[id[a]], e[id[b]], true);
          return 0;
        }
  }
  return 0;
}

// Two events.
int32_t limx34(const Event* e, int w) {
  int a = 0, b = 0;
  // Sums of two weights are unique too: 1+2 = 3, 1+3 = 4, 2+3 = 5, 1+5 = 6, 2+5 = 7 and 3+5 = 8. a
  // is the start of the range and b its end.
  switch (w) {
    case 3: a = 1, b = 2; break;
    case 4: a = 1, b = 3; break;
    case 5: a = 3, b = 2; break;
    case 6: a = 1, b = 4; break;
    case 7: a = 4, b = 2; break;
    case 8:
      if (e[3].side == 1) a = 3, b = 4;
      else a = 4, b = 3;
      break;
    default: return 1;
  }
  // On an open spine, two events whose sides agree settle the range directly.
  if (!L.spine_closed && e[a].side * e[b].side != -1) {
    take(e[a], e[b], false);
    return 0;
  }
  // The guide's ends on the spine, in the order its start gives.
  if (!e[3].found || !e[4].found) return 1;
  if (e[3].side == 1) take(e[3], e[4], false);
  else take(e[4], e[3], false);
  return 0;
}

// Four events.
int32_t limx54(const Event* e, int32_t i) {
  // The product is -1 when one side differs from the other three, and 1 when all agree or they
  // split two and two.
  const int p = e[1].side * e[2].side * e[3].side * e[4].side;
  const int s = e[1].side + e[2].side + e[3].side + e[4].side;
  if (p == -1) {
    // The one event whose side differs is dropped.
    const int major = s > 0 ? 1 : -1;
    int odd = 1;
    for (int k = 1; k <= 4; ++k)
      if (e[k].side != major) odd = k;
    static constexpr int kWeight[5] = {0, 1, 2, 3, 5};
    // 11 is the sum of all four weights, so the subtraction leaves the weight of the other three:
    // dropping event 3 gives 11 - 3 = 8, the set 1, 2, 4.
    return limx44(e, 11 - kWeight[odd]);
  }
  if (s == 4) {
    // Both curves run the same way, so the range is their overlap: the later of the starts to the
    // earlier of the ends.
    take(later_of(e[1], e[3]), earlier_of(e[2], e[4]), false);
    return 0;
  }
  if (s == -4) {
    take(later_of(e[1], e[4]), earlier_of(e[2], e[3]), false);
    return 0;
  }
  // Pairs (1, 4) and (2, 3): the nearer one, the earlier first.
  const cv::ArcRange g = read_range(L.range[i]);
  double gs[3], ge[3];
  evaluate(L.curve[i], g.a, g.t0, 0, gs);
  evaluate(L.curve[i], g.b, g.t1, 0, ge);
  // Compares the spine's start with the guide's end and the spine's end with the guide's start. A
  // near tie goes to the pair 1, 4.
  const double d14 = cadis(L.start_point, ge, &kThree), d23 = cadis(L.end_point, gs, &kThree);
  if (d14 <= d23 + tl(2)) take(e[1], e[4], true);
  else take(e[2], e[3], true);
  return 0;
}

int32_t events(int8_t* sides, int32_t* status) {
  // With a closed spine and closed guides there are no ends that could limit the range.
  if (!L.open_items) return 0;
  // Guides are handled in turn and each one narrows L.first and L.last. The next guide's planes
  // are therefore taken at the narrowed ends, which is why points and tangents are evaluated anew
  // inside the loop.
  for (int32_t i = 0; i < L.n; ++i) {
    if (L.is_spine[i] || L.closed[i]) continue;
    Event* e = L.events[i];
    for (int k = 1; k <= 4; ++k) e[k] = Event{};
    const cv::ArcRange g = read_range(L.range[i]);
    if (!L.spine_closed) {
      // A limit on a joint moves to the arc inside the range, so its tangent comes from an arc the
      // sweep uses. This also exposes an empty range: first {2, 1.0} and last {3, 0.0} become {3,
      // 0.0} and {2, 1.0}, which the next test refuses.
      if (L.first.t >= 1.0 && L.first.arc < L.spine_arcs) L.first = {L.first.arc + 1, 0.0};
      if (L.last.t <= 0.0 && L.last.arc > 1) L.last = {L.last.arc - 1, 1.0};
      if (L.first.arc > L.last.arc || (L.first.arc == L.last.arc && !(L.first.t < L.last.t)))
        return kov::fail_quietly(status, kUnsettled);
      evaluate(L.spine, L.first.arc, L.first.t, 0, L.start_point);
      evaluate(L.spine, L.last.arc, L.last.t, 0, L.end_point);
      unit_tangent(L.spine, L.first, L.start_tangent);
      unit_tangent(L.spine, L.last, L.end_tangent);
      for (int end = 0; end < 2; ++end) {
        const double* p = end == 0 ? L.start_point : L.end_point;
        const double* d = end == 0 ? L.start_tangent : L.end_tangent;
        double frame[9];
        normal_frame(p, d, frame);
        int32_t arc = 0, st = 0;
        double t = 0.0;
        double* point = se::vec(9 + 3 * end);
        xplcr2(frame, L.curve[i], L.range[i], p, &arc, &t, point, &st);
        if (st != 0) continue;
        Event& ev = e[1 + end];
        ev.found = true;
        ev.guide = {arc, t};
        ev.spine = end == 0 ? L.first : L.last;
        double* tangent = se::vec(109 + 3 * end);
        unit_tangent(L.curve[i], ev.guide, tangent);
        compare(tangent, d, &ev);
        // Word 1 lets results fall back on this crossing if it finds none of its own at the final
        // start.
        if (end == 0 && ev.grazing) kov::set_word(utili5, kStatusWords + i + 1, 1);
      }
    }
    // The guide's ends projected on the spine.
    for (int end = 0; end < 2; ++end) {
      const Position gp = end == 0 ? Position{g.a, g.t0} : Position{g.b, g.t1};
      double point[3], tangent[3];
      evaluate(L.curve[i], gp.arc, gp.t, 0, point);
      unit_tangent(L.curve[i], gp, tangent);
      project(point, tangent, &e[3 + end], se::vec(15 + 3 * end), se::vec(115 + 3 * end));
    }
    const int sum = e[1].side + e[2].side + e[3].side + e[4].side;
    // One side differs from the other three. A grazing event has side 1 by default, so it takes
    // the side of the first event with a clear direction. Sides 1 (grazing), -1, -1, -1 become
    // four times -1, and limx54 then sees a plainly reversed guide.
    if (sum == 2 || sum == -2) {
      int donor = 0;
      for (int k = 1; k <= 4 && donor == 0; ++k)
        if (e[k].found && !e[k].grazing) donor = k;
      for (int k = 1; k <= 4 && donor != 0; ++k)
        if (e[k].found && e[k].grazing) e[k].side = e[donor].side;
      // Words 3 and 4 name the guide end, its start or its end, that results may use as the
      // starting point when the plane has no crossing. They replace a word 1 set above.
      if (e[3].found && e[3].grazing && e[3].side == 1) kov::set_word(utili5, kStatusWords + i + 1, 3);
      else if (e[4].found && e[4].grazing && e[4].side == -1) kov::set_word(utili5, kStatusWords + i + 1, 4);
    }
    // -1 means the guide runs with the spine and 0 that it does not; results tests the lowest bit.
    // Unfound events count as agreeing.
    sides[i] = e[1].side == 1 && e[2].side == 1 && e[3].side == 1 && e[4].side == 1 ? -1 : 0;
    static constexpr int kWeight[5] = {0, 1, 2, 3, 5};
    int count = 0, weight = 0;
    for (int k = 1; k <= 4; ++k)
      if (e[k].found) {
        ++count;
        weight += kWeight[k];
      }
    // Stays 1 when fewer than two events were found, since one event cannot bound a range.
    int32_t r = 1;
    if (count == 2) r = limx34(e, weight);
    else if (count == 3) r = limx44(e, weight);
    else if (count == 4) r = limx54(e, i);
    if (r != 0) return kov::fail_quietly(status, kUnsettled);
  }
  return 0;
}

// The crossing of guide i with the plane at spine position p nearest to
// the spine point there; false when none.
bool crossing_at(int32_t i, const Position& p, Position* out, double* point, double* guide_tangent,
                 double* spine_tangent) {
  double sp[3], frame[9];
  evaluate(L.spine, p.arc, p.t, 0, sp);
  unit_tangent(L.spine, p, spine_tangent);
  normal_frame(sp, spine_tangent, frame);
  int32_t arc = 0, st = 0;
  double t = 0.0;
  xplcr2(frame, L.curve[i], L.range[i], sp, &arc, &t, point, &st);
  // out and guide_tangent are left untouched here, so a caller must not read them after false;
  // spine_tangent is already set.
  if (st != 0) return false;
  *out = {arc, t};
  unit_tangent(L.curve[i], *out, guide_tangent);
  return true;
}

// The law of curve i (one of those after the first na) evaluated at the
// curve's start: a start outside the law's range (status 1 or 3) moves to
// the nearer end of that range, on the curve's arcs. False when the law
// cannot be evaluated.
bool law_start(int32_t i, Position* start) {
  const double* law = record_at(L.laws[i - L.na]);
  const int32_t order = 0;
  double value = 0.0;
  int32_t st = 0;
  evaloi(law, &start->arc, &start->t, &order, &value, &st);
  if (st == 0) return true;
  if (st != 1 && st != 3) return false;
  const int32_t n = cv::field(law, 1, 1);
  // The law's first and last parameters may come in either order, hence min and max.
  const double lo = std::min(law[1], law[n + 1]), hi = std::max(law[1], law[n + 1]);
  const double g = std::clamp(start->value(), lo, hi);
  const int32_t arcs = std::max<int32_t>(cv::field(L.curve[i], 1, 1), 1);
  // Splits the position back into arc and t: 2.4 gives arc 2 and t 0.4. On a curve of three arcs,
  // 4.0 would give arc 4, so it is written as arc 3 with t = 1, the same point.
  int32_t arc = static_cast<int32_t>(std::floor(g));
  double t = g - arc;
  if (arc > arcs) arc = arcs, t = 1.0;
  if (arc < 1) arc = 1, t = 0.0;
  *start = {arc, t};
  return true;
}

int32_t results(double* span, int32_t* arcs, int32_t* addresses, double* parameters, int8_t* sides,
                int8_t* closed, int32_t* status) {
  const double t2 = tl(2), t3 = tl(3);
  // Tolerance in parameter units for a guide that starts at its own end. The test on t3 avoids a
  // division by zero.
  const double d = std::max(tl(12), std::min(t3 > 0.0 ? t2 / t3 : t2, 1e-9));
  // A closed spine goes back to the range as read, dropping any narrowing done in events; the
  // sides and status words found there still apply.
  if (L.keep) {
    L.first = L.first_read[0];
    L.last = L.first_read[1];
    if (!L.open_items) L.keep = false;
  }
  const int32_t n = L.n;
  // Entries n and n + 1 after the guides describe the spine's first and last limits, so the
  // caller's arrays need n + 2 places.
  arcs[n] = L.first.arc;
  arcs[n + 1] = L.last.arc;
  addresses[n] = arc_address(L.spine, L.first.arc);
  addresses[n + 1] = arc_address(L.spine, L.last.arc);
  parameters[n] = L.first.t;
  parameters[n + 1] = L.last.t;
  sides[n] = L.spine_closed ? -1 : 0;
  closed[n] = sides[n];
  // The spine's start: the first station.
  evaluate(L.spine, L.first.arc, L.first.t, 0, se::vec(se::kO));
  unit_tangent(L.spine, L.first, se::vec(se::kT));
  // ambiguous records that some guide meets the start plane more than once; all_moved stays true
  // while no guide is the spine or starts at its own end. Together they raise the question at the
  // end.
  bool ambiguous = false, all_moved = true;
  int32_t largest = 1;
  const double start_frame_tol = t2;
  for (int32_t i = 0; i < n; ++i) {
    closed[i] = L.closed[i] ? -1 : 0;
    double* point = se::vec(9 + 3 * i);
    const cv::ArcRange g = read_range(L.range[i]);
    if (L.is_spine[i]) {
      Position start = L.first;
      if (i >= L.na && !law_start(i, &start)) return kov::fail_quietly(status, kUnsettled);
      arcs[i] = start.arc;
      addresses[i] = arc_address(L.spine, start.arc);
      parameters[i] = start.t;
      if (start.value() == L.first.value()) se::copy(point, se::vec(se::kO));
      else evaluate(L.spine, start.arc, start.t, 0, point);
      sides[i] = -1;
      all_moved = false;
      continue;
    }
    {
      double sp[3], tangent[3], frame[9];
      evaluate(L.spine, L.first.arc, L.first.t, 0, sp);
      unit_tangent(L.spine, L.first, tangent);
      normal_frame(sp, tangent, frame);
      int32_t crossing_arcs[8], count = 0;
      double crossing_ts[8];
      const int32_t capacity = 8, flag = 0, first = g.a, last = g.b;
      // Just the number of crossings is used from this call; the start itself comes from
      // crossing_at below.
      xplcrl(frame, L.curve[i], &start_frame_tol, &flag, &first, &last, crossing_arcs, crossing_ts, &count,
             &capacity);
      if (count > 1) ambiguous = true;
    }
    Position start, end;
    double gt[3], st[3];
    if (crossing_at(i, L.first, &start, point, gt, st)) {
      const double c = dot(gt, st);
      // A clear direction at the final start replaces the side from events, because the start may
      // have moved since.
      if (std::fabs(c) > kGrazing) sides[i] = c >= 0.0 ? -1 : 0;
      else {
        // A grazing start: the side from the middle of the spine range.
        const int32_t mid = (L.first.arc + L.last.arc + 1) / 2;
        // For arcs 1 to 4 the middle is arc (1 + 4 + 1) / 2 = 3 at t 0.5. When it is the first
        // arc, t lies halfway from the start to the arc's end, so 0.4 gives 0.7. If there is no
        // crossing here either, the side from events stands.
        Position m{mid, mid == L.first.arc ? 0.5 * (L.first.t + 1.0) : 0.5};
        Position ignored;
        double p[3], a[3], b[3];
        if (crossing_at(i, m, &ignored, p, a, b)) sides[i] = dot(a, b) >= 0.0 ? -1 : 0;
      }
    } else {
      // No crossing at the start plane: the status word says which point stands in, and without a
      // usable one the sweep fails.
      const int32_t word = kov::word(utili5, kStatusWords + i + 1);
      const Event* e = L.events[i];
      if (word == 1 && e[1].found) start = e[1].guide;
      else if (word == 3) start = {g.a, g.t0};
      else if (word == 4) start = {g.b, g.t1};
      else return kov::fail_quietly(status, kUnsettled);
      evaluate(L.curve[i], start.arc, start.t, 0, point);
    }
    // A curve with a law must start where the law is defined. If that moves the start, the point
    // is evaluated again and need not lie on the start plane any more.
    if (i >= L.na) {
      const Position found = start;
      if (!law_start(i, &start)) return kov::fail_quietly(status, kUnsettled);
      if (start.value() != found.value()) evaluate(L.curve[i], start.arc, start.t, 0, point);
    }
    arcs[i] = start.arc;
    addresses[i] = arc_address(L.curve[i], start.arc);
    parameters[i] = start.t;
    const bool fwd = (sides[i] & 1) != 0;
    // The end the guide would begin from if nothing were cut off: its start when it runs with the
    // spine, its end when it runs against it.
    const Position own = fwd ? Position{g.a, g.t0} : Position{g.b, g.t1};
    if (std::fabs(start.value() - own.value()) <= d) all_moved = false;
    // The end on the spine's end plane.
    double p[3];
    // A guide with a status word may stop short of the end plane and then runs to its own far end;
    // one without such a word must cross it.
    if (!crossing_at(i, L.last, &end, p, gt, st)) {
      const int32_t word = kov::word(utili5, kStatusWords + i + 1);
      if (word == 0) return kov::fail_quietly(status, kUnsettled);
      end = fwd ? Position{g.b, g.t1} : Position{g.a, g.t0};
    }
    // Counts both end arcs: from arc 2 to arc 4 is 3. A closed guide may pass its joint: from 5 to
    // 2 on six arcs gives 2 - 5 + 1 = -2, plus 6 = 4, the arcs 5, 6, 1 and 2.
    int32_t arcs_between = fwd ? end.arc - start.arc + 1 : start.arc - end.arc + 1;
    if (arcs_between < 1 && L.closed[i]) arcs_between += cv::field(L.curve[i], 1, 1);
    largest = std::max(largest, arcs_between);
  }
  int32_t spine_span = L.last.arc - L.first.arc + 1;
  // A closed spine that ends before it starts inside the same arc also wraps, which the arc count
  // of 1 alone would not show.
  if (spine_span < 1 || (L.spine_closed && earlier(L.last, L.first))) spine_span += L.spine_arcs;
  *span = std::max({1, spine_span, largest});
  // Several crossings matter just when no guide starts at its own end, as the choice of start is
  // then open. su2ier is asked with 391; an answer of 1 turns it into the failure status, any
  // other clears it.
  if (ambiguous && all_moved && n > 0) {
    *status = 391;
    const int32_t one = 1;
    const int8_t kind = -1;
    *status = su2ier(status, &one, &kind) == 1 ? kUnsettled : 0;
  }
  return 0;
}

}  // namespace

// Must run before limx24 and limx25, which take their input from L and ignore the addresses passed
// to them. L is rebuilt here, so two sweeps cannot be interleaved.
int32_t limx23(double* base, int32_t* ranges, int32_t* curves, int32_t* curves1, int32_t* ranges1,
               int32_t* ncurves, int32_t* laws, int32_t* nlaws, int8_t* closed, int32_t* status) {
  (void)closed;  // the closed flags are written with the results
  *status = 0;
  L = Limits{};
  L.base = base;
  L.laws = laws;
  const int32_t n = *ncurves + *nlaws;
  if (n < 0 || n > kMax - 2) return kov::fail_quietly(status, kUnsettled);
  return set_up(*ranges, *curves, curves1, ranges1, *ncurves, *nlaws, status);
}

int32_t limx24(double*, int32_t*, int32_t*, int32_t*, int32_t*, int32_t*, int32_t*, int32_t*, double*, int32_t*,
               int32_t*, double*, int8_t* sides, int8_t*, int32_t* status) {
  // events skips closed guides and the spine itself, so their sides need a defined value before
  // results reads them.
  for (int32_t i = 0; i < L.n; ++i) sides[i] = 0;
  return events(sides, status);
}

// Expects the range, events and status words that limx24 left behind.
int32_t limx25(double*, int32_t*, int32_t*, int32_t*, int32_t*, int32_t*, int32_t*, int32_t*, double* span,
               int32_t* start_arcs, int32_t* start_addresses, double* start_parameters, int8_t* sides, int8_t* closed,
               int32_t* status) {
  return results(span, start_arcs, start_addresses, start_parameters, sides, closed, status);
}

// Runs the three steps in order and stops at the first failure. The return value is 0 in either
// case, so a caller must read *status; *span is already 1 if an early step fails.
int32_t limx22(double* base, int32_t* ranges, int32_t* curves, int32_t* curves1, int32_t* ranges1,
               int32_t* ncurves, int32_t* laws, int32_t* nlaws, double* span, int32_t* start_arcs,
               int32_t* start_addresses, double* start_parameters, int8_t* sides, int8_t* closed,
               int32_t* status) {
  *span = 1.0;
  limx23(base, ranges, curves, curves1, ranges1, ncurves, laws, nlaws, closed, status);
  if (*status == 0)
    limx24(base, ranges, curves, curves1, ranges1, ncurves, laws, nlaws, span, start_arcs, start_addresses,
           start_parameters, sides, closed, status);
  if (*status == 0)
    limx25(base, ranges, curves, curves1, ranges1, ncurves, laws, nlaws, span, start_arcs, start_addresses,
           start_parameters, sides, closed, status);
  return 0;
}
