// Joining of edge curves: a list of curves is ordered into connected
// chains; a chain of arcs of one circle becomes one arc, a chain of
// collinear segments one segment, and any other chain of several curves one
// curve made by the geometry library. A companion list of one value per
// curve can follow the curves through the reordering.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "kov/fail.h"
#include "kov/legacy.h"
#include "kov/lxsyscomd.h"
#include "kov/sharedwords.h"
#include "kovcdbentity.h"
#include "kovgeometry.h"
#include "kovlxsystem.h"
#include "kovmaths_core.h"
#include "kovmaths_tables.h"
#include "kovsolidtree.h"
#include "records_layout.h"
#include "tablewords.h"

namespace {

using namespace kov::st;

// Merges lists of curves in place, lowering the count in the caller's descriptor to the number of
// resulting curves. soecon and soecos run join_chains, which orders the list, offers each chain of
// several curves to soecoc and then soecol in mode 1, and hands what neither takes to creccv.
// soear1 and soear2 run join_list, which joins copies so that the caller's curves stay as they
// are. In mode 1 soecoc and soecol rewrite the first curve and erase the others; in other modes
// they define a new curve and return it in made.
constexpr double kTwoPi = 6.283185307179586;
constexpr int32_t kWire = 3, kGeometryChain = 122;
// The word numbers count from 1, so each use subtracts 1: the start angle, word 6, is read at
// index 5.
constexpr int32_t kConicWords = 7, kCentreXWord = 2, kRadiusWord = 4, kStartWord = 6, kEndWord = 7;
constexpr int32_t kFrameReals = 9, kLineReals = 6, kLimitReals = 3;

double position_tolerance() { return kov::shw::tolerance(2); }
double angle_tolerance() { return kov::shw::tolerance(5); }

const double* reals_at(int32_t address) { return record_at(address); }

// The erasure of a list of curves; the first failure's status is kept.
int32_t erase_all(const int32_t* curves, int32_t n) {
  // A failed erasure does not stop the loop, so the curves after it are still tried. Zero handles
  // are skipped, and 27 is reported when the call fails without giving a status.
  int32_t first = 0;
  for (int32_t k = 0; k < n; ++k) {
    int32_t st = 0;
    if (curves[k] != 0 && mbueff(&curves[k], &st) != 0 && first == 0) first = st != 0 ? st : 27;
  }
  return first;
}

// A list of 4-byte words in a caller's base array under its descriptor.
struct ListRef {
  // Both pointers lead to the caller's memory, so a ListRef passed by value still changes the
  // caller's list and count. Positions given to at() start at 1.
  void* base;
  int32_t* descriptor;
  int32_t count() const { return descriptor[kDescCount]; }
  int32_t& at(int32_t k) const { return *kov::solidtree::word_at(base, descriptor[kDescIndex], k); }
};

}  // namespace

// Curves that are not arcs of one circle give found = 0 with a zero status, which leaves the
// caller free to try another way of joining. The arcs must come in an order where each one touches
// the run built so far at its start or end.
int32_t soecoc(const int32_t* mode, const int32_t* count, const int32_t* curves, int32_t* found, int32_t* made,
               int32_t* status) {
  constexpr const char* kName = "SOECOC;";
  *status = 0;
  *found = 0;
  *made = 0;
  auto fail = [&](int32_t code, int32_t step) { return kov::solidtree::fail_at(status, code, step, kName); };
  const double t = position_tolerance();
  const int32_t n = *count;
  if (n < 1) return 0;
  int32_t first_frame = 0, first_record = 0;
  for (int32_t k = 0; k < n; ++k) {
    int32_t type = 0, subtype = 0, kind = 0, frame = 0, record = 0, length = 0;
    lectyp(&curves[k], &type, &subtype);
    if (type == kFamily) type = subtype;
    if (type != kWire || adrcan(&curves[k], &kind, &frame, &record, &length) != 1 || kind != 1 ||
        length < kConicWords)
      return 0;
    if (k == 0) {
      first_frame = frame;
      first_record = record;
      continue;
    }
    // A shared frame address settles the test at once. Otherwise the nine reals must agree bit for
    // bit, without tolerance, because the centres compared next are coordinates relative to the
    // frame.
    if (frame != first_frame && std::memcmp(reals_at(frame), reals_at(first_frame), kFrameReals * sizeof(double)) != 0)
      return 0;
    for (int32_t w = kCentreXWord; w <= kRadiusWord; ++w)
      if (std::fabs(reals_at(record)[w - 1] - reals_at(first_record)[w - 1]) > t) return 0;
  }
  std::vector<double> copy(reals_at(first_record), reals_at(first_record) + kConicWords);
  const double radius = copy[kRadiusWord - 1];
  double s = copy[kStartWord - 1], e = copy[kEndWord - 1];
  const double at = angle_tolerance();
  // Grows the run s to e by one arc at a time. The end angle is kept above the start angle by
  // adding a full turn where an arc passes the zero angle.
  for (int32_t k = 1; k < n; ++k) {
    int32_t kind = 0, frame = 0, record = 0, length = 0;
    adrcan(&curves[k], &kind, &frame, &record, &length);
    const double a = reals_at(record)[kStartWord - 1], b = reals_at(record)[kEndWord - 1];
    if (kov::is_true(langeq(&radius, &a, &e))) {
      // With s = 3 and e = 6, an arc from 6 to 1 ends below s, so e becomes 1 + 6.283 = 7.283. An
      // arc that ends at s closes the circle and gets the full turn too.
      e = (b <= s || std::fabs(b - s) <= at) ? b + kTwoPi : b;
    } else if (kov::is_true(langeq(&radius, &b, &s))) {
      s = a;
      // With s = 1 and e = 2, an arc from 5 to 1 moves s to 5, and e must rise to 8.283 to stay
      // above it.
      if (a > e || std::fabs(a - e) <= at) e += kTwoPi;
    } else {
      // The arcs share a circle but do not touch in this order. join_list recognises code 15 and
      // treats it as no result instead of a failure.
      return fail(15, 2);
    }
  }
  copy[kStartWord - 1] = s;
  copy[kEndWord - 1] = e;
  int32_t circle = 0, st = 0;
  const int32_t chain = kGeometryChain, zero = 0;
  if (lecchn(&chain, &curves[0], &zero, &circle) != 0 || circle == 0) return fail(21, 3);
  // The first curve keeps its handle and takes the merged angles before the others are erased, so
  // a failure of moddes leaves the other arcs in the model. made stays 0 in this mode.
  if (*mode == 1) {
    int32_t address = 0;
    const int32_t kind = 2;
    if (moddes(&circle, &kind, &kConicWords, copy.data(), &zero, &address, &st) != 0 || st != 0) return fail(st, 4);
    for (int32_t k = 1; k < n; ++k)
      if (mbueff(&curves[k], &st) != 0) return fail(st != 0 ? st : 27, 5);
    *found = 1;
    return 0;
  }
  double frame[kFrameReals];
  std::memcpy(frame, reals_at(first_frame), sizeof frame);
  int32_t plane = 0;
  const int32_t plane_kind = 24;
  if (kov::is_true(lsotmp())) {
    const int32_t b = 255, three = 3;
    const double point[3] = {frame[0], frame[3], frame[6]};
    // The plane comes first because the arc is defined on it; if it fails, the || skips the second
    // call.
    if (dftpl(&zero, &zero, &plane_kind, frame, point, &plane, &st) != 0 ||
        dftcan(&zero, &b, &three, &plane, copy.data(), made, &st) != 0)
      return fail(st, 5);
  } else {
    if (defpl(&zero, &plane_kind, frame, &plane, &st) != 0 || defcan(&zero, copy.data(), &plane, &zero, made, &st) != 0)
      return fail(st, 5);
  }
  *found = 1;
  return 0;
}

// Equal directions alone would also admit parallel lines lying side by side, so the segments must
// touch end to end as well. Any curve that does not fit gives found = 0 before the model is
// changed.
int32_t soecol(const int32_t* mode, const int32_t* count, const int32_t* curves, int32_t* found, int32_t* made,
               int32_t* status) {
  constexpr const char* kName = "SOECOL;";
  *status = 0;
  *found = 0;
  *made = 0;
  auto fail = [&](int32_t code, int32_t step) { return kov::solidtree::fail_at(status, code, step, kName); };
  const int32_t n = *count;
  const double t = position_tolerance();
  const int32_t three = 3;
  double direction[3] = {0, 0, 0};
  for (int32_t k = 0; k < n; ++k) {
    int32_t geometry = 0, frame = 0, limits = 0, length = 0;
    if (adrlne(&curves[k], &geometry, &frame, &limits, &length) != 1) return 0;
    const double* d = reals_at(frame);
    if (k == 0) {
      std::memcpy(direction, d, sizeof direction);
      continue;
    }
    const double opposite[3] = {-d[0], -d[1], -d[2]};
    // cadis yields a squared distance, hence t * t here and the square root taken for the limits
    // below. Either sense is accepted: against (1, 0, 0), a line along (-1, 0, 0) passes.
    if (cadis(d, direction, &three) > t * t && cadis(opposite, direction, &three) > t * t) return 0;
  }
  if (n < 2) return 0;
  // The accumulated segment's ends, and the segments that did not touch it
  // yet. An absorbed segment is marked by its own flag: a coordinate of 0.0
  // is an ordinary coordinate.
  struct Segment {
    double p[6];
    bool absorbed = false;
  };
  double acc[6];
  int32_t st = 0;
  if (tmnext(&curves[0], acc, &st) != 0) return 0;
  // Tests both ends of q against both ends of acc and moves the touched end of acc to the far end
  // of q. A segment from 5 to 2 therefore extends 0 to 2 into 0 to 5 although it runs the other
  // way.
  auto absorb = [&](const double* q) {
    const double* q0 = q;
    const double* q1 = q + 3;
    if (cadis(q0, acc + 3, &three) <= t * t) return std::memcpy(acc + 3, q1, 3 * sizeof(double)), true;
    if (cadis(q0, acc, &three) <= t * t) return std::memcpy(acc, q1, 3 * sizeof(double)), true;
    if (cadis(q1, acc + 3, &three) <= t * t) return std::memcpy(acc + 3, q0, 3 * sizeof(double)), true;
    if (cadis(q1, acc, &three) <= t * t) return std::memcpy(acc, q0, 3 * sizeof(double)), true;
    return false;
  };
  std::vector<Segment> deferred;
  deferred.reserve(static_cast<std::size_t>(n));
  auto absorb_deferred = [&]() {
    for (std::size_t k = 0; k < deferred.size(); ++k) {
      if (deferred[k].absorbed || !absorb(deferred[k].p)) continue;
      deferred[k].absorbed = true;
      // The increment wraps this value to 0. A longer segment may reach one passed over earlier:
      // with acc 0 to 2 and 3 to 4, 2 to 3 deferred, the second is absorbed first and only the new
      // scan takes 3 to 4. Each restart marks one more segment, so the scan ends.
      k = static_cast<std::size_t>(-1);  // scan again from the start
    }
  };
  for (int32_t k = 1; k < n; ++k) {
    Segment next;
    if (tmnext(&curves[k], next.p, &st) != 0) return 0;
    if (absorb(next.p)) continue;
    // acc may have grown since the last scan. The new segment is deferred whatever this scan
    // absorbs, and a later scan tries it again.
    absorb_deferred();
    deferred.push_back(next);
  }
  // Needed when the last curve was absorbed directly, since that path skips the scan inside the
  // loop.
  absorb_deferred();
  for (const Segment& d : deferred)
    if (!d.absorbed) return 0;
  double line[kLineReals];
  if (ptptln(acc, acc + 3, line, &st) != 0) return fail(st, 2);
  // The limits run from 0 to the length along the new line: ends 4 apart give a squared distance
  // of 16 and an upper limit of 4.
  const double limits[kLimitReals] = {0.0, std::sqrt(cadis(acc, acc + 3, &three)), 0.0};
  const int32_t zero = 0;
  if (*mode == 1) {
    int32_t element = 0, address = 0;
    const int32_t chain = kGeometryChain, frame_kind = 2, limits_kind = 3;
    if (lecchn(&chain, &curves[0], &zero, &element) != 0 || element == 0) return fail(256, 3);
    if (moddes(&element, &frame_kind, &kLineReals, line, &zero, &address, &st) != 0 || st != 0) return fail(st, 4);
    if (moddes(&element, &limits_kind, &kLimitReals, limits, &zero, &address, &st) != 0 || st != 0)
      return fail(st, 5);
    // Erased only after both records of the first curve are rewritten, because from here on that
    // curve alone stands for the whole chain.
    for (int32_t k = 1; k < n; ++k)
      if (mbueff(&curves[k], &st) != 0) return fail(st != 0 ? st : 27, 6);
  } else if (kov::is_true(lsotmp())) {
    if (dftln(&zero, &zero, &zero, line, limits, made, &st) != 0) return fail(st, 7);
  } else {
    if (defln(&zero, line, limits, &zero, made, &st) != 0) return fail(st, 8);
  }
  *found = 1;
  return 0;
}

namespace {

// The common body of soecon and soecos; `companion` is null for soecon.
int32_t join_chains(const int32_t* mode, ListRef list, const ListRef* companion, int32_t* status) {
  constexpr const char* kName = "SOECON;";
  *status = 0;
  auto fail = [&](int32_t code, int32_t step) { return kov::solidtree::fail_at(status, code, step, kName); };
  const int32_t n = list.count();
  if (n < 1) return 0;
  // A companion list with a count of 0 is treated as absent, so soecos then works as soecon does.
  const bool paired = companion != nullptr && companion->count() != 0;
  std::vector<int32_t> former(static_cast<std::size_t>(n)), order(static_cast<std::size_t>(n));
  // There can be as many chains as curves, and one more slot holds the closing mark.
  std::vector<int32_t> starts(static_cast<std::size_t>(n) + 1);
  std::vector<unsigned char> senses(static_cast<std::size_t>(n));
  std::vector<int32_t> values;
  for (int32_t k = 1; k <= n; ++k) former[static_cast<std::size_t>(k - 1)] = list.at(k);
  if (paired) {
    // Refused while the caller's list is still untouched.
    if (companion->count() < n) return fail(27, 9);
    for (int32_t k = 1; k <= n; ++k) values.push_back(companion->at(k));
  }
  int32_t chains = 0, work = 0, st = 0;
  if (*mode == 2) {
    // The list is one chain in its own order; a curve runs reversed when
    // the topology library gives it the sense -1.
    const double t = position_tolerance();
    std::vector<int32_t> sense(former.size());
    if (sensco(former.data(), &n, sense.data(), &t, &st) != 0 || st != 0) return fail(st != 0 ? st : 27, 5);
    for (int32_t k = 0; k < n; ++k)
      senses[static_cast<std::size_t>(k)] = sense[static_cast<std::size_t>(k)] == -1 ? 1 : 0;
    order = former;
    starts[0] = 1;
    chains = 1;
  } else {
    const int32_t option = 0, mark = -1;
    if (triccv(&n, former.data(), &work, &option, &mark, order.data(), senses.data(), &chains, starts.data(), &st) !=
        0)
      return fail(st, 2);
  }
  // The closing mark gives the last chain an end like the others. Five curves in two chains give
  // starts 1, 4, 6, so the chains take slots 0 to 2 and 3 to 4.
  starts[static_cast<std::size_t>(chains)] = n + 1;
  // The list is rebuilt from nothing by append, using the copy in former. After a failure beyond
  // this point it holds just the curves appended so far.
  list.descriptor[kDescCount] = 0;
  std::vector<int32_t> reordered;
  if (paired) {
    for (int32_t p = 0; p < n; ++p) {
      // The value is found through the curve's place in the former order, so it follows the curve
      // to its new slot.
      const auto it = std::find(former.begin(), former.end(), order[static_cast<std::size_t>(p)]);
      if (it == former.end()) return fail(27, 9);
      reordered.push_back(values[static_cast<std::size_t>(it - former.begin())]);
    }
    companion->descriptor[kDescCount] = 0;
  }
  // Each chain appends one curve, here or in the second pass, so the list never outgrows its
  // former length. Both counts rise together, which keeps curve and value at the same position.
  auto append = [&](int32_t curve, const int32_t* value) {
    const int32_t k = ++list.descriptor[kDescCount];
    list.at(k) = curve;
    if (paired && value != nullptr) {
      const int32_t j = ++companion->descriptor[kDescCount];
      companion->at(j) = *value;
    }
  };
  // First pass: single curves stay, chains of one circle or one line are
  // joined (mode 1). What is left goes on to the second pass.
  std::vector<int32_t> left_order, left_starts, left_values;
  std::vector<unsigned char> left_senses;
  for (int32_t c = 0; c < chains; ++c) {
    const int32_t s = starts[static_cast<std::size_t>(c)] - 1, e = starts[static_cast<std::size_t>(c) + 1] - 1;
    const int32_t length = e - s;
    const int32_t* chain = &order[static_cast<std::size_t>(s)];
    const int32_t* value = paired ? &reordered[static_cast<std::size_t>(s)] : nullptr;
    if (length == 1) {
      append(chain[0], value);
      continue;
    }
    if (*mode == 1) {
      int32_t found = 0, made = 0;
      const int32_t one = 1;
      if (soecoc(&one, &length, chain, &found, &made, &st) != 0) return fail(st, 3);
      // The line test runs only when the circle test found nothing, as a successful soecoc has
      // already erased the rest of the chain.
      if (found == 0 && soecol(&one, &length, chain, &found, &made, &st) != 0) return fail(st, 6);
      if (found == 1) {
        // The joined curve lives on under the first curve's handle and takes that curve's value.
        append(chain[0], value);
        continue;
      }
    }
    // The starts are renumbered for the shorter list. Chains of 1, 3 and 2 curves, with none
    // joined, leave starts 1 and 4, closed by 6 after creccv.
    left_starts.push_back(static_cast<int32_t>(left_order.size()) + 1);
    for (int32_t p = s; p < e; ++p) {
      left_order.push_back(order[static_cast<std::size_t>(p)]);
      left_senses.push_back(senses[static_cast<std::size_t>(p)]);
      if (paired) left_values.push_back(reordered[static_cast<std::size_t>(p)]);
    }
  }
  if (left_starts.empty()) return 0;
  const int32_t remaining = static_cast<int32_t>(left_order.size());
  const int32_t left_chains = static_cast<int32_t>(left_starts.size());
  std::vector<int32_t> made(static_cast<std::size_t>(left_chains));
  const int32_t option = 0;
  if (creccv(&remaining, left_order.data(), left_senses.data(), &left_chains, left_starts.data(), &option, &work,
             made.data(), &st) != 0)
    return fail(st, 4);
  left_starts.push_back(remaining + 1);
  for (int32_t c = 0; c < left_chains; ++c) {
    // The chain's representative is its curve of the smallest element
    // number; the new curve is turned when that curve runs reversed, so
    // that it runs the way the representative does.
    const int32_t s = left_starts[static_cast<std::size_t>(c)] - 1, e = left_starts[static_cast<std::size_t>(c) + 1] - 1;
    int32_t r = s;
    for (int32_t p = s + 1; p < e; ++p)
      if (left_order[static_cast<std::size_t>(p)] < left_order[static_cast<std::size_t>(r)]) r = p;
    int32_t value = paired ? left_values[static_cast<std::size_t>(r)] : 0;
    if (left_senses[static_cast<std::size_t>(r)] != 0) {
      // Only mode 1 turns the curve itself. In other modes the turn is recorded as a minus sign on
      // the companion value, 7 becoming -7, and without a companion it is not recorded.
      if (*mode == 1) {
        if (invccv(&made[static_cast<std::size_t>(c)], &st) != 0) return fail(st, 7);
      } else {
        value = -value;
      }
    }
    append(made[static_cast<std::size_t>(c)], paired ? &value : nullptr);
  }
  return 0;
}

// The common body of soear1 and soear2.
int32_t join_list(ListRef list, const ListRef* companion, int32_t* status) {
  constexpr const char* kName = "SOEAR1 ;";
  *status = 0;
  const int32_t n = list.count();
  std::vector<int32_t> copies;
  // The result is 0 even after a failure, so callers of soear1 and soear2 must look at the status.
  auto fail = [&](int32_t code, int32_t step) {
    // The copies are the routine's own: none is left in the model. The
    // caller's list table is given back (its handle cleared); its curves
    // stay in the model.
    erase_all(copies.data(), static_cast<int32_t>(copies.size()));
    if (list.descriptor[kDescHandle] != 0) detes(&list.descriptor[kDescHandle]);
    kov::solidtree::fail_at(status, code, step, kName);
    return 0;
  };
  if (n < 1) return 0;
  std::vector<int32_t> curves(static_cast<std::size_t>(n));
  for (int32_t k = 1; k <= n; ++k) curves[static_cast<std::size_t>(k - 1)] = list.at(k);
  int32_t st = 0;
  if (n == 2) {
    int32_t found = 0, made = 0;
    // Mode 2 makes a new arc and leaves the two given curves in the model.
    const int32_t two = 2;
    soecoc(&two, &n, curves.data(), &found, &made, &st);
    // Two arcs of one circle that do not touch are no failure here; they go on to the general
    // path.
    if (st == 15) st = 0;
    if (st != 0) return fail(st, 2);
    if (found == 1) {
      list.at(1) = made;
      list.descriptor[kDescCount] = 1;
      if (companion != nullptr && companion->count() != 0) companion->descriptor[kDescCount] = 1;
      return 0;
    }
  }
  for (int32_t k = 0; k < n; ++k) {
    int32_t copy = 0;
    // Mode 1 of join_chains rewrites and erases curves, so it is given copies. Each is noted as
    // soon as it is made, which lets fail erase those already created.
    if (dplccv(&curves[static_cast<std::size_t>(k)], kIdentityPlacement, &copy, &st) != 0) return fail(st, 3);
    copies.push_back(copy);
  }
  // join_chains overwrites joined, while copies keeps the full set of handles for the clean-up.
  std::vector<int32_t> joined = copies;
  int32_t descriptor[5] = {0, 1, n, n, 2};
  const int32_t one = 1;
  // A single curve skips the joining, and its copy replaces it in the list.
  if (n > 1 && join_chains(&one, ListRef{joined.data(), descriptor}, companion, &st) != 0) {
    // What the joining left of the copies is erased: the curves it
    // erased itself are gone already.
    std::vector<int32_t> alive;
    for (int32_t c : copies) {
      int32_t type = 0, subtype = 0;
      lectyp(&c, &type, &subtype);
      // A type of 0 marks a curve that no longer exists and must not be erased again.
      if (type != 0) alive.push_back(c);
    }
    copies = alive;
    return fail(st, 4);
  }
  // The caller's entries are replaced only once the joining has succeeded.
  for (int32_t k = 1; k <= descriptor[kDescCount]; ++k) list.at(k) = joined[static_cast<std::size_t>(k - 1)];
  list.descriptor[kDescCount] = descriptor[kDescCount];
  return 0;
}

}  // namespace

// Without a companion there is nowhere to record a reversed chain outside mode 1.
int32_t soecon(const int32_t* mode, void* base, int32_t* descriptor, int32_t* status) {
  return join_chains(mode, ListRef{base, descriptor}, nullptr, status);
}

int32_t soecos(const int32_t* mode, void* base, int32_t* descriptor, void* companion_base,
               int32_t* companion_descriptor, int32_t* status) {
  const ListRef companion{companion_base, companion_descriptor};
  return join_chains(mode, ListRef{base, descriptor}, &companion, status);
}

int32_t soear1(const int32_t* unused, void* base, int32_t* descriptor, int32_t* status) {
  (void)unused;
  return join_list(ListRef{base, descriptor}, nullptr, status);
}

int32_t soear2(const int32_t* unused, void* base, int32_t* descriptor, void* companion_base,
               int32_t* companion_descriptor, int32_t* status) {
  (void)unused;
  const ListRef companion{companion_base, companion_descriptor};
  return join_list(ListRef{base, descriptor}, &companion, status);
}
