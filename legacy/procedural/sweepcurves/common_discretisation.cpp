// The common discretisation of the guide curves of a guide-curve sweep:
// the NG guides (windows on piecewise polynomial curve records) are brought
// to one arc structure, a common record in which every common arc exists
// once per guide, all of one coefficient count.
//
// pacoco discretises one segment of all guides (one arc each when they
// allow it, else by sampling them together at common relative arc lengths
// and fitting the common arcs to the samples); pagogo cuts the guides at
// their common characteristic points first; pakoko divides every guide
// into K + 1 parts at division points; padodo cuts them at given stations.
// Each has two entries: the first finds the guides through curve and
// window addresses relative to the records of `data`, the second takes
// the curve records one after another and their windows one after
// another. A first entry calls the first entries below it.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <new>
#include <vector>

#include "kov/kovcurves.h"
#include "kov/legacy.h"
#include "kov/lxsyscomd.h"
#include "kov/sharedwords.h"
#include "kovgeometry.h"
#include "kovgeometry_assembly.h"
#include "kovgeometry_guidepoints.h"
#include "kovlxmaths.h"
#include "kovlxsystem.h"
#include "kovlxsystem_tables.h"
#include "kovsweepcurves.h"

namespace cv = kov::curves;

namespace {

// Turns guides of differing arc structure into one record by cutting them into matching pieces and
// joining the pieces' results. Each public entry wraps its arguments in a Guides view, so one body
// serves both ways of addressing; the body writes the windows of a piece, calls the level below
// and appends the returned segment record. At the bottom a segment is either copied arc for arc or
// sampled and fitted. Work tables live in the shared dynar and are reached by index, while utili1
// and utili5 hold shared scratch state. Failure travels in the status word, and the two upper
// levels skip a piece reported as all points.
constexpr int32_t kNoRoom = 36;
// Given by station_body when two guides have different non-zero numbers of division points inside
// the same piece.
constexpr int32_t kUnequalCounts = 179;
// Status of a segment in which no guide has length, also given when a sampling target cannot be
// located. divided_body and station_body skip such a piece; coupled_body hands the status up as a
// failure.
constexpr int32_t kAllPoints = -1;
// A row holds the coefficients of arc length as a polynomial in the arc's parameter, so the number
// of coefficients used must not exceed this width.
constexpr int kRow = 21;           // reals of an arc's row in an arc-length table
constexpr int kMaxCoefficients = 21;
// Above this number of guides, Segment::take_room takes a work table instead of the room in
// utili1.
constexpr int kStaticGuides = 50;  // guides whose sampling state fits the static room
constexpr int kEntryByte = 9832;   // byte of `utili1`: 0 first entry, 1 second entry
constexpr int kRoomByte = 9840;    // byte of `utili1` where the static room starts
// Counted in 4-byte words, so the room check in station_body compares it with twice the number of
// 8-byte words.
constexpr int kStationList = 100;  // `utili5` words after which padodo lists its windows
const int32_t kReals = 3, kInts = 2;

// The pointer belongs to the index as it is now. altes receives the address of the index, so take
// the pointer again after a table has been taken or grown.
double* reals_at(int32_t index) { return kov::legacy_elem(reinterpret_cast<double*>(dynar), index); }

// A work table of `dynar`, freed when it goes out of scope.
struct Table {
  // A handle of 0 means that no table is held; release and the destructor rely on it.
  int32_t index = 0, handle = 0;
  Table() = default;
  // Two copies would hold the same handle and each would free it.
  Table(const Table&) = delete;
  Table& operator=(const Table&) = delete;
  ~Table() { release(); }
  bool take(int32_t type, int32_t count) {
    // An empty request still takes one element, so a successful take leaves a valid table even for
    // a count of 0.
    const int32_t n = std::max<int32_t>(count, 1);
    if (handle != 0) release();
    return altes(dynar, &type, &n, &index, &handle) != 1;
  }
  // Passes the handle already held, so altes resizes that table rather than starting another;
  // unlike take, it does not raise a small count to 1.
  bool grow(int32_t type, int32_t count) { return altes(dynar, &type, &count, &index, &handle) != 1; }
  void release() {
    if (handle != 0) detes(&handle);
    // Clearing the handle makes a second release, such as the destructor's, do nothing.
    handle = 0;
  }
  double* reals() const { return reals_at(index); }
  int32_t* ints() const { return kov::legacy_elem(reinterpret_cast<int32_t*>(dynar), index); }
};

// The deviation report (one entry per guide in mode 2).
using Report = KovGuideDeviation*;

// How the guides' records and windows are found.
struct Guides {
  bool first = true;
  double* base = nullptr;
  const int32_t* curves = nullptr;   // first entry: curve addresses
  const int32_t* windows = nullptr;  // first entry: window addresses
  int32_t length = 0;                // second entry: words of a curve record
  const double* ranges = nullptr;    // second entry: the windows, three words each
  int32_t ng = 0;
  // The first entry's addresses are `data` indexes.
  double* records() const { return base - 1; }
  // In the second form records are spaced evenly: with a length of 40 words, guide 2 (counted from
  // 0) starts at base + 80.
  const double* curve(int32_t g) const {
    return first ? records() + curves[g] : base + static_cast<std::ptrdiff_t>(length) * g;
  }
  const double* window_words(int32_t g) const { return first ? records() + windows[g] : ranges + 3 * g; }
  // A window runs from parameter t0 on arc a to parameter t1 on arc b, both arcs counted from 1.
  cv::ArcRange window(int32_t g) const { return kov::load<cv::ArcRange>(window_words(g), 0); }
};

// Windows a routine builds for the routine below it: arc range records in
// a work table and, for the first entry, their addresses in a list (a work
// table, or the room given).
struct Windows {
  Table records, list;
  int32_t* addresses = nullptr;
  // Measured from the guides' own base and not from dynar, because the routine below adds it to
  // that base. It may be negative.
  std::ptrdiff_t origin = 0;  // address of the first record
  // False when a table cannot be had or its records lie beyond 32-bit addresses.
  bool take(const Guides& g, int32_t* room = nullptr) {
    // Call this before set or below. The second form needs no address list and returns early,
    // leaving addresses null.
    if (!records.take(kReals, 3 * g.ng)) return false;
    if (!g.first) return true;
    if (room == nullptr) {
      if (!list.take(kInts, g.ng)) return false;
      room = list.ints();
    }
    addresses = room;
    origin = records.reals() - g.records();
    // Bounding by half the 32-bit range leaves slack, so origin + 3 * k in set cannot overflow.
    return origin > INT32_MIN / 2 && origin + 3 * static_cast<std::ptrdiff_t>(g.ng) < INT32_MAX / 2;
  }
  void set(const Guides& g, int32_t k, cv::ArcRange w) {
    w.spare = 0;
    kov::store<cv::ArcRange>(records.reals() + 3 * k, 0, w);
    if (g.first) addresses[k] = static_cast<int32_t>(origin + 3 * k);
  }
  // The result points into this object's tables, so the Windows must outlive it. It stays good
  // while pieces change, because set rewrites the same records in place.
  Guides below(const Guides& g) const {
    Guides b = g;
    if (g.first)
      b.windows = addresses;
    else
      b.ranges = records.reals();
    return b;
  }
};

// The common record being built: a work table of 8-byte words in `dynar`.
struct Common {
  // Index and handle belong to the caller: after success they name the finished record, after
  // release the handle is 0.
  int32_t* index;
  int32_t* handle;
  // Starts at 1 because the first word is the record's header, which is counted once however many
  // segments are joined.
  int32_t words = 1, arcs = 0;
  void release() {
    if (*handle != 0) detes(handle);
    *handle = 0;
  }
  // Appends the arcs of a segment record (all its words after word 1).
  bool append(int32_t segment, int32_t ng) {
    const double* s = reals_at(segment);
    const int32_t na = cv::field(s, 1, 1);
    int32_t at = 2;
    // The first header field of an arc is its length in words; taking at least 1 keeps the walk
    // moving on a zero length. One arc for two guides at 16 words each ends at word 34, so 32
    // words are added and the first total is 33.
    for (int32_t k = 0; k < na * ng; ++k) at += std::max<int32_t>(cv::field(s, at, 1), 1);
    const int32_t add = at - 2, total = words + add;
    if (*handle == 0) {
      *index = 0;
      if (altes(dynar, &kReals, &total, index, handle) == 1) return false;
      reals_at(*index)[0] = 0.0;
    } else if (altes(dynar, &kReals, &total, index, handle) == 1) {
      return false;
    }
    // Both pointers are formed after the call to altes. The segment's own header is left out,
    // since the common one replaces it.
    std::memcpy(reals_at(*index) + words, reals_at(segment) + 1, sizeof(double) * static_cast<size_t>(add));
    words = total;
    arcs += na;
    // Rewritten on each append, so the record's arc count is right after any segment and not only
    // after the last.
    cv::set_header(reals_at(*index), 1, cv::HeaderWord{static_cast<int16_t>(arcs), 0, 0, 0});
    return true;
  }
};

const double* arc_of(const double* curve, int32_t a, int32_t* adr = nullptr) {
  int32_t at = 0;
  adrarc(curve, &a, &at);
  if (adr) *adr = at;
  // adrarc delivers an address counted from 1, hence the step back by one.
  return curve + (at - 1);
}

int32_t dimension_of(const double* curve) { return cv::field(curve, 1, 2) == cv::kSpaceCurve ? 3 : 2; }

void point_of(const double* curve, int32_t a, double t, int32_t order, double* p) {
  // A plane curve fills only two components; the third must already be 0 because callers copy
  // three.
  p[0] = p[1] = p[2] = 0.0;
  int32_t dim = dimension_of(curve);
  appor(arc_of(curve, a), &t, p, &dim, &order);
}

int32_t count_of(const double* curve, int32_t a) {
  // The cap keeps reads inside an arc-length row and inside the local arrays of that size.
  return std::min<int32_t>(cv::field(arc_of(curve, a), 1, 2), kMaxCoefficients);
}

// A piece starting at the end of an arc that is not the window's last
// starts at the beginning of the next one: the same point.
void start_on_next(int32_t* a, double* t, int32_t last) {
  if (*t >= 1.0 && *a < last) {
    ++*a;
    *t = 0.0;
  }
}

// ============================================================ pacoco

// Sampling state of one guide.
struct GuideState {
  // target is the arc length reached by the last accepted sample, and advance is the parameter
  // step thought suitable on the current arc. The _prev and _saved fields hold the accepted state
  // that restore returns to.
  double length, target, t0, t1, t, t_prev, advance, advance_saved;
  double quad[3], quad_saved[3];
  double start[3];
  // table is the guide's offset in the arc-length table, whose rows begin at arc first and not at
  // arc 1.
  int32_t table, first, last, arc, adr, arc_prev, arcs, samples;
  // A guide without length: it is skipped when stepping and contributes its start point to each
  // sample.
  bool point;
};
// One state, six reals for the block and four flag bytes, two in each of the two flag lists.
constexpr int kGuideBytes = static_cast<int>(sizeof(GuideState) + 6 * sizeof(double) + 4);
static_assert(kRoomByte + kStaticGuides * kGuideBytes <= 8 * kov::comd::kUtiliWords, "static room in utili1");

struct Segment {
  // Held by reference, so the view must outlive the segment.
  const Guides& guides;
  int32_t dim, a8, a9, mode;
  double tol2;
  int8_t flag;
  Report report;
  int32_t ng = 0;
  GuideState* s = nullptr;
  double* blocks = nullptr;  // 6 reals a guide, handed to the fit
  int8_t* flags1 = nullptr;  // 2 bytes a guide
  int8_t* flags2 = nullptr;
  Table room, lengths, samples;
  int32_t capacity = 0, count = 0;
  double told = 0.0, tol = 0.0;

  explicit Segment(const Guides& g) : guides(g), ng(g.ng) {}

  bool take_room() {
    unsigned char* at = nullptr;
    if (ng <= kStaticGuides) {
      at = reinterpret_cast<unsigned char*>(utili1) + kRoomByte;
    } else {
      // Computed in 64 bits, as the product could pass the 32-bit range before the test that
      // follows.
      const int64_t bytes = static_cast<int64_t>(ng) * kGuideBytes;
      if (bytes / 8 + 1 > INT32_MAX || !room.take(kReals, static_cast<int32_t>(bytes / 8 + 1))) return false;
      at = reinterpret_cast<unsigned char*>(room.reals());
    }
    // The states, then the blocks and the two flag lists handed to the fit.
    for (int32_t g = 0; g < ng; ++g) new (at + sizeof(GuideState) * static_cast<size_t>(g)) GuideState();
    // Order matters for alignment: states first, then reals, then bytes, so the reals start on a
    // multiple of 8.
    s = std::launder(reinterpret_cast<GuideState*>(at));
    unsigned char* rest = at + sizeof(GuideState) * static_cast<size_t>(ng);
    std::memset(rest, 0, (6 * sizeof(double) + 4) * static_cast<size_t>(ng));
    blocks = reinterpret_cast<double*>(rest);
    flags1 = reinterpret_cast<int8_t*>(blocks + 6 * ng);
    flags2 = flags1 + 2 * ng;
    return true;
  }

  const double* curve(int32_t g) const { return guides.curve(g); }
  // For a window starting at arc 3, the row of arc 5 lies 42 reals after the guide's offset.
  const double* row(int32_t g, int32_t a) const { return lengths.reals() + s[g].table + kRow * (a - s[g].first); }
  // Only the last arc can stop short of parameter 1.
  double end_of(int32_t g, int32_t a) const { return a == s[g].last ? s[g].t1 : 1.0; }

  // The only place that moves a guide to a new arc while searching. Going through it keeps arc,
  // address, quad and advance in step; changing q.arc alone would let quality judge with the
  // previous arc's advance.
  void enter(int32_t g, int32_t a, double t) {
    GuideState& q = s[g];
    q.arc = a;
    arc_of(curve(g), a, &q.adr);
    const int32_t no = 0;
    int32_t n = 0;
    redisk(curve(g), &a, &no, q.quad, &n);
    const int32_t three = 3;
    q.advance = cor(q.quad, &three, &t);
  }

  // Newton run for guide g towards `target` from parameter u on its arc;
  // the guide moves on to later arcs when the target lies beyond.
  bool run(int32_t g, double target, double u) {
    GuideState& q = s[g];
    for (;;) {
      // Rows carry arc length accumulated from the start of the window, so a target for the whole
      // guide can be compared on whichever arc is current.
      const double* r = row(g, q.arc);
      const int32_t n = count_of(curve(g), q.arc);
      const bool last = q.arc == q.last;
      bool to_end = false, converged = false;
      for (int k = 1; k <= 100; ++k) {
        const double res = cor(r, &n, &u) - target;
        if (std::fabs(res) < told) {
          converged = true;
          break;
        }
        double slope = deriv(r, &n, &u);
        // When the first slope almost vanishes, the value of dersec serves as divisor so that the
        // step does not explode.
        if (slope < tol) slope = dersec(r, &n, &u);
        if (slope < told) break;  // the run stands here
        u -= res / slope;
        if (u < -1.0) return false;
        // Well past the arc, or still past it after 30 rounds with arcs to follow: stop iterating
        // and judge by the length at the arc's end.
        if (u > 2.0 || (u > 1.0 && k > 30 && !last)) {
          to_end = true;
          break;
        }
      }
      (void)converged;
      // The polynomial can also be solved outside the arc's range; such a root is no point of the
      // guide, so the arc's end decides here too.
      if (!to_end && (u < 0.0 || (u > 1.0 && !last) || (last && u > q.t1))) to_end = true;
      if (!to_end) {
        q.t = u;
        return true;
      }
      // With arcs of lengths 2 and 3 and a target of 4, the first arc ends at 2, short of the
      // target, so the search goes on into the second.
      const double te = end_of(g, q.arc), at_end = cor(r, &n, &te);
      if (std::fabs(at_end - target) <= told) {
        q.t = te;
        return true;
      }
      // An end beyond the target means the root lies on this arc but was missed from this start,
      // so the caller must try another; on the last arc there is nowhere to go on to.
      if (at_end > target || last) return false;
      // On to the next arc, passing over arcs of no length but the last.
      for (;;) {
        // Passed-over arcs have less than tol of length, too little for a useful slope. The last
        // arc is accepted whatever its length.
        enter(g, q.arc + 1, 0.0);
        if (q.arc == q.last) break;
        const double* nr = row(g, q.arc);
        const int32_t nn = count_of(curve(g), q.arc);
        const double zero = 0.0, one = 1.0;
        if (cor(nr, &nn, &one) - cor(nr, &nn, &zero) >= tol) break;
      }
      u = 0.0;
    }
  }

  bool locate(int32_t g, double target) {
    static const double restarts[7] = {0.5, 0.25, 0.75, 0.125, 0.375, 0.625, 0.875};
    // The present parameter is the best first guess, since targets advance in small steps. A
    // failed run may already have moved the guide to a later arc; the restarts then begin on that
    // arc.
    if (run(g, target, s[g].t)) return true;
    for (double u : restarts)
      if (run(g, target, u)) return true;
    return false;
  }

  void store(int32_t at) {
    double* t = samples.reals();
    for (int32_t g = 0; g < ng; ++g) {
      double p[3] = {0, 0, 0}, d[3] = {0, 0, 0};
      if (s[g].point) {
        std::copy(s[g].start, s[g].start + 3, p);
      } else {
        point_of(curve(g), s[g].arc, s[g].t, 0, p);
        point_of(curve(g), s[g].arc, s[g].t, 1, d);
      }
      for (int k = 0; k < 3; ++k) {
        // One row per sample and one column per coordinate: points first, derivatives after them.
        // With two guides, x of the second guide is column 3 and its derivative column 9.
        t[at + static_cast<std::ptrdiff_t>(capacity) * (3 * g + k)] = p[k];
        t[at + static_cast<std::ptrdiff_t>(capacity) * (3 * (ng + g) + k)] = d[k];
      }
    }
  }

  // Room for one more sample: the table grows by `more` samples.
  bool make_room(int32_t more) {
    // Call before store(count), which writes row count without checking the room itself.
    if (count < capacity) return true;
    const int32_t bigger = capacity + more, columns = 6 * ng, total = bigger * columns;
    if (!samples.grow(kReals, total)) return false;
    // Columns begin at multiples of the capacity, so growing from 10 to 20 rows shifts column 1
    // from offset 10 to 20. rear needs the old capacity, which is why it is updated afterwards.
    rear(samples.reals(), &capacity, &bigger, &columns);
    capacity = bigger;
    return true;
  }

  double quality() const {
    // The smallest ratio of suitable to actual step over the guides with length, so the most
    // strained guide decides. Below 1 the step was longer than suitable: an advance of 0.2 against
    // a move of 0.25 gives 0.8.
    double r = 100000.0;
    for (int32_t g = 0; g < ng; ++g) {
      const GuideState& q = s[g];
      if (q.point) continue;
      const double d = q.advance;
      double ratio;
      // After a change of arc the two parameters belong to different arcs and their difference
      // says nothing; the part travelled on the new arc is used, and the ratio may not ask for a
      // longer step.
      if (q.arc > q.arc_prev && q.t > 0.001) {
        ratio = std::min(1.0, d / q.t);
      } else {
        // The floor of a tenth of the advance limits the ratio to 10 and so limits the growth of
        // the step.
        const double den = std::max(std::fabs(q.t - q.t_prev), d / 10.0);
        if (!(den > 0.0)) continue;
        ratio = d / den;
      }
      r = std::min(r, ratio);
    }
    return r;
  }

  // Marks the current position as accepted. It must follow the storing of a sample and precede the
  // next attempt, as restore goes back to exactly this state.
  void keep() {
    for (int32_t g = 0; g < ng; ++g) {
      GuideState& q = s[g];
      q.t_prev = q.t;
      q.arc_prev = q.arc;
      q.advance_saved = q.advance;
      std::copy(q.quad, q.quad + 3, q.quad_saved);
    }
  }
  // Targets need no restoring: they change only once a sample is accepted.
  void restore() {
    for (int32_t g = 0; g < ng; ++g) {
      GuideState& q = s[g];
      q.t = q.t_prev;
      q.arc = q.arc_prev;
      arc_of(curve(g), q.arc, &q.adr);
      q.advance = q.advance_saved;
      std::copy(q.quad_saved, q.quad_saved + 3, q.quad);
    }
  }

  int32_t direct(int32_t nc, int32_t* index, int32_t* handle, int32_t* status);
  int32_t general(int32_t nc, int32_t samples_m, int32_t* index, int32_t* handle, int32_t* status);
  void report_start(int32_t g, int32_t slot) {
    // The first deviation entry of a directly copied segment: nothing was fitted, so the distance
    // is 0 and the guide's start stands as the place.
    report[slot].distance = 0.0;
    report[slot].arc = 1;
    report[slot].parameter = 0.0;
    report[slot].guide = g + 1;
    std::copy(s[g].start, s[g].start + 3, report[slot].point);
  }
};

int32_t Segment::direct(int32_t nc, int32_t* index, int32_t* handle, int32_t* status) {
  // Per guide one header, three components of nc coefficients and three further words, which stay
  // 0 from the fill below. For nc = 4 that is 16 words.
  const int32_t words = 3 * nc + 4, total = 1 + ng * words;
  *index = 0;
  *handle = 0;
  if (altes(dynar, &kReals, &total, index, handle) == 1) return kov::fail_quietly(status, kNoRoom);
  double* rec = reals_at(*index);
  std::fill(rec, rec + total, 0.0);
  cv::set_header(rec, 1, cv::HeaderWord{1, 0, 0, 0});
  for (int32_t g = 0; g < ng; ++g) {
    const GuideState& q = s[g];
    // One arc per guide is enough: segment_body comes here only when no window spans several arcs.
    const double* arc = arc_of(curve(g), q.first);
    const cv::HeaderWord h = cv::header(arc, 1);
    const int32_t n = std::min<int32_t>(h.f2, kMaxCoefficients), dim = dimension_of(curve(g));
    double* out = rec + 1 + static_cast<std::ptrdiff_t>(g) * words;
    cv::set_header(out, 1, cv::HeaderWord{static_cast<int16_t>(words), static_cast<int16_t>(nc), h.f3, h.f4});
    // Zeros beyond the arc's own count raise it to nc coefficients without changing the curve.
    double c[3][kMaxCoefficients] = {};
    for (int32_t k = 0; k < dim; ++k) {
      std::copy(arc + 1 + k * n, arc + 1 + (k + 1) * n, c[k]);
      // Maps the window onto 0 to 1: from 0.25 to 0.75 the scale is 0.5 and the shift 0.25. A
      // point guide has t0 = t1, so its scale is 0 and only a constant remains.
      if (q.t0 != 0.0 || q.t1 != 1.0) {
        const double scale = q.t1 - q.t0, shift = q.t0;
        double w = 0.0;
        fosfor(c[k], c[k], &n, &scale, &shift, &w);
      }
    }
    // With 2 the coefficients are written component by component; otherwise nomgor turns them into
    // points, written as x, y, z triples.
    if (a9 == 2) {
      for (int k = 0; k < 3; ++k) std::copy(c[k], c[k] + nc, out + 1 + k * nc);
    } else {
      double power[3 * kMaxCoefficients], points[3 * kMaxCoefficients];
      for (int32_t i = 0; i < nc; ++i)
        for (int k = 0; k < 3; ++k) power[3 * i + k] = c[k][i];
      const int32_t three = 3;
      nomgor(points, power, &nc, &three);
      std::copy(points, points + 3 * nc, out + 1);
    }
  }
  // Modes 0 and 1 fill one entry from the first guide; mode 2 needs room for one entry per guide.
  if (mode == 0 || mode == 1) report_start(0, 0);
  if (mode == 2)
    for (int32_t g = 0; g < ng; ++g) report_start(g, g);
  return 0;
}

int32_t Segment::general(int32_t nc, int32_t m, int32_t* index, int32_t* handle, int32_t* status) {
  // Arc-length tables and lengths.
  int32_t rows = 0;
  // The guides may differ in arcs, so their rows are packed one guide after another and found
  // through q.table.
  for (int32_t g = 0; g < ng; ++g) rows += s[g].arcs;
  if (!lengths.take(kReals, kRow * rows)) return kov::fail_quietly(status, kNoRoom);
  std::fill(lengths.reals(), lengths.reals() + kRow * rows, 0.0);
  double lmax = 0.0;
  int32_t at = 0;
  bool all_points = true;
  for (int32_t g = 0; g < ng; ++g) {
    GuideState& q = s[g];
    q.table = at;
    at += kRow * q.arcs;
    q.length = 0.0;
    if (!q.point) {
      double w[3];
      kov::store<cv::ArcRange>(w, 0, cv::ArcRange{static_cast<int16_t>(q.first), static_cast<int16_t>(q.last), 0, q.t0, q.t1});
      const int32_t three = 3;
      abscrb(w, curve(g), &three, lengths.reals() + q.table, &q.length);
      // A window can span parameters and still have no usable length; treating it as a point keeps
      // the stepping from dividing such a length into samples.
      if (q.length < tol) q.point = true;
    }
    if (!q.point) {
      all_points = false;
      // Only guides with length count, so lmax is at least tol once all_points is false and the
      // division for least is sound.
      lmax = std::max(lmax, q.length);
    }
    q.target = 0.0;
    // t_prev must start equal to t, as the first quality test measures the move from it.
    q.t = q.t_prev = q.t0;
    enter(g, q.first, q.t0);
  }
  // Leaves before sampling starts, since there would be no length to step along.
  if (all_points) return kov::fail_quietly(status, kAllPoints);
  keep();
  capacity = std::max<int32_t>(m, 2);
  if (!samples.take(kReals, capacity * 6 * ng)) return kov::fail_quietly(status, kNoRoom);
  // Row 0 is the common start, written before any stepping.
  store(0);
  count = 1;
  double step = 1.0 / m;
  // As a share, the step that covers ten tolerances on the longest guide; a repeated sample does
  // not go below it.
  const double least = 10.0 * tol / lmax;
  int32_t accepted = 0;
  for (bool done = false; !done;) {
    double r = 0.0;
    for (int tries = 1;; ++tries) {
      // Every guide advances by the same share of its length (the step:
      // only a sample computed again keeps it from falling below `least`);
      // the sample that brings one within the tolerance of its end takes
      // all to their ends.
      const double share = step;
      done = false;
      for (int32_t g = 0; g < ng; ++g)
        if (!s[g].point && s[g].length - (s[g].target + share * s[g].length) <= tol) done = true;
      for (int32_t g = 0; g < ng; ++g) {
        GuideState& q = s[g];
        if (q.point) continue;
        // On the final sample every guide goes to its full length, so rounding in the summed
        // shares cannot leave one short of its end.
        const double target = done ? q.length : q.target + share * q.length;
        if (!locate(g, target)) return kov::fail_quietly(status, kAllPoints);
      }
      r = quality();
      // Too long a step is undone and tried again with a shorter one, at most nine times. A step
      // of 0.1 with ratio 0.5 becomes 0.05, unless least is larger.
      if (r < 0.7 && step > least && tries < 10) {
        restore();
        // restore must come first: the retry has to measure and search from the last accepted
        // sample.
        step = std::max(std::fabs(r) * step, least);
        continue;
      }
      break;
    }
    if (!make_room(m)) return kov::fail_quietly(status, kNoRoom);
    store(count);
    ++count;
    for (int32_t g = 0; g < ng; ++g)
      if (!s[g].point) s[g].target = done ? s[g].length : s[g].target + step * s[g].length;
    keep();
    ++accepted;
    // The ratio also sets the next step: 3 triples it and 0.8 shortens it. A ratio below 0.15
    // leaves the step as it is.
    if (r >= 0.15) step *= r;
    // The first two accepted steps are followed by extra cuts to a quarter and to a half, which
    // hold back growth near the start.
    if (accepted == 1) step *= 0.25;
    if (accepted == 2) step *= 0.5;
  }
  for (int32_t k = 0; k < 2 * ng; ++k) flags1[k] = flags2[k] = static_cast<int8_t>(kov::kTrue);
  // The fit of the common arcs through the samples.
  int32_t size = nc, eighth = a8, ninth = a9, md = mode, dm = dim, paths = ng, derivatives = 1, entry = guides.first ? 0 : 1,
          spare = 0, arcs = 0;
  *index = 0;
  *handle = 0;
  // capacity is passed beside count because the columns are spaced by the former, while only the
  // first count rows are filled.
  calis1(samples.reals(), &capacity, &count, flags1, blocks, flags2, &size, &eighth, &tol2, &ninth, &md, &report->arc,
         &paths, &dm, &derivatives, &report->distance, &report->guide, &entry, &spare, report->point, index, handle, &arcs,
         status);
  // A record left behind by a failed fit is freed here, so a caller sees a handle of 0 together
  // with the status.
  if (*status != 0) {
    if (*handle != 0) detes(handle);
    *handle = 0;
    return 0;
  }
  // The arcs of a guide that is a point stay at that point.
  double* rec = reals_at(*index);
  // w counts words from 1, so rec + w already points past the arc's header to its first
  // coefficient.
  int32_t w = 2;
  for (int32_t a = 0; a < arcs; ++a)
    for (int32_t g = 0; g < ng; ++g) {
      const int32_t len = std::max<int32_t>(cv::field(rec, w, 1), 1), n = cv::field(rec, w, 2);
      // The fitted arcs are overwritten with the exact start point: as constant term with zeros
      // behind it, or as the same point repeated, according to a9.
      if (s[g].point) {
        double* c = rec + w;  // the arc's coefficients
        for (int32_t k = 0; k < 3; ++k)
          for (int32_t i = 0; i < n; ++i)
            if (a9 == 2)
              c[k * n + i] = i == 0 ? s[g].start[k] : 0.0;
            else
              c[3 * i + k] = s[g].start[k];
      }
      w += len;
    }
  return 0;
}

int32_t segment_body(const Guides& gs, const int32_t* dim, int32_t* nc, double* tol2, const int32_t* a8,
                     const int32_t* a9, int8_t* flag, const int32_t* mode, Report report, int32_t* index,
                     int32_t* handle, int32_t* status) {
  *status = 0;
  *handle = 0;
  // Records in shared scratch memory which kind of entry is running; the fit receives the same
  // distinction as an argument.
  reinterpret_cast<unsigned char*>(utili1)[kEntryByte] = gs.first ? 0 : 1;
  Segment sg(gs);
  sg.dim = *dim;
  sg.a8 = *a8;
  sg.a9 = *a9;
  sg.mode = *mode;
  sg.tol2 = *tol2;
  sg.flag = *flag;
  sg.report = report;
  sg.tol = kov::shw::tolerance(2);
  sg.told = sg.tol / 10.0;
  const int32_t ncp = std::abs(*nc);
  // A positive *nc fixes the number of coefficients; zero or less lets the guides decide. For
  // guides of 6 and 4 coefficients that can be copied, -8 yields 6 and 8 yields 8.
  const bool free = *nc <= 0;
  if (!sg.take_room()) return kov::fail_quietly(status, kNoRoom);
  bool general = false, all_points = true;
  int32_t largest = 0, m = 0;
  for (int32_t g = 0; g < gs.ng; ++g) {
    GuideState& q = sg.s[g];
    const cv::ArcRange w = gs.window(g);
    q.first = w.a;
    q.last = std::max<int32_t>(w.b, w.a);
    q.t0 = w.t0;
    q.t1 = w.t1;
    // Arc number plus parameter gives one position along the guide. An empty or reversed window,
    // such as 3.5 to 3.5, becomes a point at its start.
    if (!(q.last + q.t1 > q.first + q.t0)) {
      q.point = true;
      q.last = q.first;
      q.t1 = q.t0;
    }
    point_of(gs.curve(g), q.first, q.t0, 0, q.start);
    all_points = all_points && q.point;
    q.arcs = q.last - q.first + 1;
    if (q.arcs > 1) general = true;
    q.samples = 0;
    for (int32_t a = q.first; a <= q.last; ++a) {
      const cv::HeaderWord h = cv::header(arc_of(gs.curve(g), a), 1);
      largest = std::max<int32_t>(largest, h.f2);
      // A guide with more coefficients than allowed cannot be copied and forces the sampled way
      // for the whole segment.
      if (ncp > 0 && h.f2 > ncp) general = true;
      // An arc of two coefficients counts ten times its f3 and each arc at least 2; the guide with
      // the largest sum sets the first step.
      q.samples += std::max<int32_t>(h.f2 == 2 ? 10 * h.f3 : h.f3, 2);
    }
    m = std::max(m, q.samples);
  }
  if (all_points) return kov::fail_quietly(status, kAllPoints);
  if (!general) {
    const int32_t count = free ? largest : ncp;
    sg.direct(count, index, handle, status);
    // *nc changes only on success, so a caller can still rely on its value after a failure.
    if (*status == 0) *nc = count;
    return 0;
  }
  // Sampling uses the given limit itself as the count, also when *nc was negative, and never more
  // than 21; without a limit at least 2 are taken.
  const int32_t count = std::min<int32_t>(ncp > 0 ? ncp : std::max<int32_t>(largest, 2), kMaxCoefficients);
  sg.general(count, m, index, handle, status);
  if (*status == 0) *nc = count;
  return 0;
}

int32_t call_segment(const Guides& g, const int32_t* dim, int32_t* nc, double* tol2, const int32_t* a8,
                     const int32_t* a9, int8_t* flag, const int32_t* mode, Report r, int32_t* index,
                     int32_t* handle, int32_t* status) {
  // Goes through the public entry of the same form, which keeps the addressing of curves and
  // windows unchanged on the way down.
  if (g.first)
    return pacoco(g.base, g.curves, g.windows, &g.ng, dim, nc, tol2, a8, a9, flag, mode, r, index, handle, status);
  return pacoc1(g.base, &g.length, g.ranges, &g.ng, dim, nc, tol2, a8, a9, flag, mode, r, index, handle, status);
}

// ============================================================ pagogo

int32_t coupled_body(const Guides& gs, const int32_t* dim, int32_t* nc, double* tol2, const int32_t* a8,
                     const int32_t* a9, int8_t* options, const int32_t* sign, int32_t* kout, int32_t* list,
                     const int32_t* mode, Report report, int32_t* index, int32_t* handle, int32_t* status) {
  *status = 0;
  *kout = 0;
  *index = 1;
  *handle = 0;
  const int32_t ng = gs.ng;
  int32_t maxa = 1;
  for (int32_t g = 0; g < ng; ++g) {
    const cv::ArcRange w = gs.window(g);
    // The longest window in arcs sets one common stride for the per-guide blocks below.
    maxa = std::max<int32_t>(maxa, std::max<int32_t>(w.b, w.a) - w.a + 1);
  }
  Windows below;
  if (!below.take(gs)) return kov::fail_quietly(status, kNoRoom);
  std::fill(below.records.reals(), below.records.reals() + 3 * ng, 0.0);
  const double tole = kov::shw::tolerance(1);
  int32_t k = 0;
  bool matched = false;
  Table points, lengths, sorted;
  std::vector<double> coupling;
  // Each guide has maxa + 1 entries; entry 0 carries the number of points in its arc field, so the
  // points themselves count from 1.
  auto entry = [&](int32_t g, int32_t j) -> KovCouplingPoint& {
    return reinterpret_cast<KovCouplingPoint*>(points.reals())[static_cast<std::ptrdiff_t>(g) * (maxa + 1) + j];
  };
  auto table_of = [&](int32_t g) { return lengths.reals() + static_cast<std::ptrdiff_t>(kRow) * maxa * g; };
  // The guide lengths share the table, behind the last arc-length row.
  auto length_of = [&](int32_t g) -> double& { return lengths.reals()[static_cast<std::ptrdiff_t>(kRow) * maxa * ng + g]; };
  // A sign of -1 skips the search for coupling points: k stays 0 and the windows are handled as
  // one segment.
  if (*sign != -1) {
    int32_t result = 0, st = 0, four = *a8, two = *a9;
    if (gs.first)
      pagook(gs.base, gs.curves, gs.windows, &gs.ng, dim, &tole, &four, &two, &result, &st);
    else
      pagoo1(gs.base, &gs.length, gs.ranges, &gs.ng, dim, &tole, &four, &two, &result, &st);
    if (st != 0) return kov::fail_quietly(status, st);
    // A result other than 0 leaves the guides uncut, with k still 0.
    if (result == 0) {
      static_assert(sizeof(KovCouplingPoint) == 24);
      if (!points.take(kReals, 3 * (maxa + 1) * ng)) return kov::fail_quietly(status, kNoRoom);
      if (!lengths.take(kReals, kRow * maxa * ng + ng)) return kov::fail_quietly(status, kNoRoom);
      std::fill(points.reals(), points.reals() + 3 * (maxa + 1) * ng, 0.0);
      std::fill(lengths.reals(), lengths.reals() + kRow * maxa * ng + ng, 0.0);
      const double search = kov::shw::tolerance(2) * 10.0 / 0.7;
      bool abandoned = false;
      int32_t total = 0;
      for (int32_t g = 0; g < ng && !abandoned; ++g) {
        const double* c = gs.curve(g);
        const double* w = gs.window_words(g);
        const int32_t three = 3;
        abscrb(w, c, &three, table_of(g), &length_of(g));
        // Abscissas are divided by this length. One guide without length therefore gives up the
        // coupling for all of them.
        if (std::fabs(length_of(g)) <= tole) {
          abandoned = true;
          break;
        }
        int32_t junctions = 0;
        if (wmanco(c, w, &search, &junctions, &st) != 0 || st != 0) return kov::fail_quietly(status, st);
        int32_t len = 0, cap = 0;
        std::vector<KovJunction> rows;
        if (yutinf(&junctions, &len, &cap, &st) == 0 && len == static_cast<int32_t>(sizeof(KovJunction))) {
          rows.resize(static_cast<size_t>(cap));
          const int32_t one = 1;
          yutrea(&junctions, &one, &cap, rows.data(), &st);
        }
        if (st != 0) {
          // The error already in st is the one to report, so closing the junction table uses a
          // separate status.
          int32_t ignored = 0;
          yutend(&junctions, &ignored);
          return kov::fail_quietly(status, st);
        }
        const cv::ArcRange wr = gs.window(g);
        int32_t n = 0;
        // Row 0 is not a junction: its arc field holds how many follow.
        for (size_t j = 1; j < rows.size() && j <= static_cast<size_t>(rows[0].arc); ++j) {
          // Only junctions of class *sign or lower count, and only between arcs of the window: the
          // end of arc wr.b is the window's end and no inner cut.
          if (rows[j].cls > *sign || rows[j].arc < wr.a || rows[j].arc >= wr.b || n >= maxa) continue;
          const int32_t a = rows[j].arc, nco = count_of(c, a);
          const double one = 1.0;
          KovCouplingPoint& e = entry(g, 1 + n);
          e.arc = a;
          e.cls = rows[j].cls;
          e.one = 1.0;
          // Relative length at the end of the arc. For arcs of lengths 2 and 3 the junction after
          // the first lies at 2 / 5 = 0.4.
          e.abscissa = cor(table_of(g) + kRow * (a - wr.a), &nco, &one) / length_of(g);
          ++n;
        }
        entry(g, 0).arc = n;
        total += n;
        if (yutend(&junctions, &st) != 0 || st != 0) return kov::fail_quietly(status, st);
      }
      if (!abandoned && total > 0) {
        int32_t match = 0, stride = maxa + 1, three = 3;
        const double tola = 0.1;
        anacpl(&gs.ng, points.reals(), &stride, &tola, &three, &match, &k, &st);
        if (st != 0) return kov::fail_quietly(status, st);
        // When matched, entry e of each guide belongs to the same coupling, and the cuts fall
        // exactly on the guides' own junctions.
        matched = match != 0;
        if (!matched) {
          // Without a match the points of all guides are pooled, as pairs of abscissa and guide
          // number, and sorted by abscissa.
          if (!sorted.take(kReals, 2 * total)) return kov::fail_quietly(status, kNoRoom);
          double* v = sorted.reals();
          int32_t at = 0;
          for (int32_t g = 0; g < ng; ++g)
            for (int32_t j = 1; j <= entry(g, 0).arc; ++j) {
              v[2 * at] = entry(g, j).abscissa;
              v[2 * at + 1] = g + 1;
              ++at;
            }
          const int32_t two_words = 2, key = 1;
          sorr8(v, &two_words, &total, &key);
          std::vector<double> values;
          std::vector<int32_t> keys;
          for (int32_t i = 0; i < total; ++i) {
            // Exactly equal neighbours collapse into one, which keeps the guide number of the
            // first.
            if (!values.empty() && v[2 * i] == values.back()) continue;
            values.push_back(v[2 * i]);
            keys.push_back(static_cast<int32_t>(v[2 * i + 1]));
          }
          const int32_t n = static_cast<int32_t>(values.size()), keyed = 1;
          std::vector<double> ranges(2 * values.size());
          valbox(&n, values.data(), &tola, &keyed, keys.data(), &k, ranges.data(), &st);
          if (st != 0) return kov::fail_quietly(status, st);
          // The middle of each range becomes a common cut: a range from 0.40 to 0.46 cuts each
          // guide at 0.43 of its length.
          for (int32_t i = 0; i < k; ++i) coupling.push_back((ranges[2 * i] + ranges[2 * i + 1]) * 0.5);
        }
      } else {
        k = 0;
      }
    }
  }
  *kout = k;
  // The segments between the coupling points.
  std::vector<cv::ArcRange> from(static_cast<size_t>(ng));
  // from carries each guide's next starting position through the loop, so neighbouring pieces join
  // without a gap.
  for (int32_t g = 0; g < ng; ++g) from[static_cast<size_t>(g)] = gs.window(g);
  Common common{index, handle};
  const Guides lower = below.below(gs);
  int32_t used = *nc;
  for (int32_t e = 1; e <= k + 1; ++e) {
    for (int32_t g = 0; g < ng; ++g) {
      const cv::ArcRange w = gs.window(g);
      cv::ArcRange piece = from[static_cast<size_t>(g)];
      // The last piece takes the window's own end and not a computed one, so no rounding enters
      // there.
      if (e == k + 1) {
        piece.b = w.b;
        piece.t1 = w.t1;
      } else if (matched) {
        piece.b = static_cast<int16_t>(entry(g, e).arc);
        piece.t1 = 1.0;
      } else {
        int32_t arc = 0, st = 0;
        double t = 0.0;
        // The relative position is scaled by each guide's own length, so one cut falls on
        // different arcs and parameters.
        const double sabs = coupling[static_cast<size_t>(e - 1)] * length_of(g);
        pouabs(table_of(g), gs.curve(g), gs.window_words(g), &sabs, &arc, &t, &st);
        if (st != 0) {
          common.release();
          return kov::fail_quietly(status, st);
        }
        piece.b = static_cast<int16_t>(arc);
        piece.t1 = t;
      }
      below.set(gs, g, piece);
      int32_t a = piece.b;
      double t = piece.t1;
      // Without this the next piece would begin with an arc of no length, which would count as an
      // extra arc and rule out direct copying.
      start_on_next(&a, &t, w.b);
      from[static_cast<size_t>(g)] = cv::ArcRange{static_cast<int16_t>(a), static_cast<int16_t>(w.b), 0, t, w.t1};
    }
    // Once there are cuts, a free count could differ from segment to segment, so a limit given as
    // a negative number becomes a fixed count. With a single segment the sign is kept.
    int32_t count = k == 0 ? *nc : std::abs(*nc), seg_index = 0, seg_handle = 0, st = 0;
    call_segment(lower, dim, &count, tol2, a8, a9, options, mode, report, &seg_index, &seg_handle, &st);
    if (st != 0) {
      if (seg_handle != 0) detes(&seg_handle);
      common.release();
      return kov::fail_quietly(status, st);
    }
    used = count;
    // Noted before appending: the number of the first arc after the cut. With 4 arcs so far the
    // entry is 5; the first segment adds none.
    if (e > 1) list[e - 2] = common.arcs + 1;
    const bool ok = common.append(seg_index, ng);
    // The segment record is no longer needed whether the append worked or not, so it is freed
    // before the result is tested.
    detes(&seg_handle);
    if (!ok) {
      common.release();
      return kov::fail_quietly(status, kNoRoom);
    }
  }
  *nc = used;
  return 0;
}

int32_t call_coupled(const Guides& g, const int32_t* dim, int32_t* nc, double* tol2, const int32_t* a8,
                     const int32_t* a9, int8_t* options, const int32_t* sign, int32_t* kout, int32_t* list,
                     const int32_t* mode, Report r, int32_t* index, int32_t* handle, int32_t* status) {
  if (g.first)
    return pagogo(g.base, g.curves, g.windows, &g.ng, dim, nc, tol2, a8, a9, options, sign, kout, list, mode,
                  r, index, handle, status);
  return pagog1(g.base, &g.length, g.ranges, &g.ng, dim, nc, tol2, a8, a9, options, sign, kout, list, mode,
                r, index, handle, status);
}

int32_t total_arcs(const Guides& gs) {
  int32_t n = 0;
  for (int32_t g = 0; g < gs.ng; ++g) {
    const cv::ArcRange w = gs.window(g);
    // A window whose b lies before its a still counts as one arc, as in segment_body.
    n += std::max<int32_t>(w.b, w.a) - w.a + 1;
  }
  return n;
}

// A division point: arc and parameter.
struct Division {
  int32_t arc;
  double t;
};

// ============================================================ pakoko

int32_t divided_body(const Guides& gs, const int32_t* dim, int32_t* nc, double* tol2, const int32_t* a8,
                     const int32_t* a9, int8_t* options, const int32_t* sign, const int32_t* kin,
                     int32_t* kout, int32_t* list, const int32_t* mode, Report report, int32_t* index,
                     int32_t* handle, int32_t* status) {
  *status = 0;
  *kout = 0;
  *index = 1;
  *handle = 0;
  const int32_t ng = gs.ng, k = std::max<int32_t>(*kin, 0);
  const double tol = kov::shw::tolerance(2), merge = kov::shw::tolerance(10);
  std::vector<Division> pts(static_cast<size_t>(ng) * k);
  std::vector<double> rel(static_cast<size_t>(ng) * k, 0.0), lens(static_cast<size_t>(ng), 0.0);
  std::vector<char> has(static_cast<size_t>(ng), 0);
  auto at = [&](int32_t g, int32_t i) -> size_t { return static_cast<size_t>(g) * k + i; };
  bool last_flag = false;
  int32_t maxa = 1;
  for (int32_t g = 0; g < ng; ++g) {
    // Sets the table stride, as the guides' windows may cover different numbers of arcs.
    const cv::ArcRange w = gs.window(g);
    maxa = std::max<int32_t>(maxa, std::max<int32_t>(w.b, w.a) - w.a + 1);
  }
  Table lengths;
  if (!lengths.take(kReals, kRow * maxa * ng)) return kov::fail_quietly(status, kNoRoom);
  auto table_of = [&](int32_t g) { return lengths.reals() + static_cast<std::ptrdiff_t>(kRow) * maxa * g; };
  std::vector<int32_t> arcs(static_cast<size_t>(std::max<int32_t>(k, 1)));
  std::vector<double> second(static_cast<size_t>(std::max<int32_t>(k, 1)));
  for (int32_t g = 0; g < ng; ++g) {
    const cv::ArcRange w = gs.window(g);
    const int32_t two = 2, three = 3;
    int32_t count = 0, st = 0;
    discou(gs.curve(g), gs.window_words(g), options, &two, tol2, &count, arcs.data(), second.data(), &merge, &k, &st);
    if (st != 0) return kov::fail_quietly(status, st);
    abscrb(gs.window_words(g), gs.curve(g), &three, table_of(g), &lens[static_cast<size_t>(g)]);
    // A guide whose points are not K in number takes its positions from the others.
    if (count != k || k == 0) continue;
    has[static_cast<size_t>(g)] = 1;
    // When a guide's last division point ends its window, there is nothing beyond it to
    // discretise; this lowers the number of parts for all guides.
    if (arcs[static_cast<size_t>(k - 1)] == w.b) last_flag = true;
    for (int32_t i = 0; i < k; ++i) {
      const int32_t a = arcs[static_cast<size_t>(i)], n = count_of(gs.curve(g), a);
      const double one = 1.0, len = lens[static_cast<size_t>(g)];
      pts[at(g, i)] = Division{a, 1.0};
      // A guide without usable length gets even positions instead of a division by almost 0: 0.25,
      // 0.5 and 0.75 for k = 3.
      rel[at(g, i)] = len < tol ? (i + 1.0) / (k + 1) : cor(table_of(g) + kRow * (a - w.a), &n, &one) / len;
    }
  }
  for (int32_t g = 0; g < ng; ++g) {
    if (has[static_cast<size_t>(g)]) continue;
    const cv::ArcRange w = gs.window(g);
    int32_t before = -1, after = -1;
    for (int32_t h = g - 1; h >= 0 && before < 0; --h)
      if (has[static_cast<size_t>(h)]) before = h;
    for (int32_t h = g + 1; h < ng && after < 0; ++h)
      if (has[static_cast<size_t>(h)]) after = h;
    const double len = lens[static_cast<size_t>(g)];
    for (int32_t i = 0; i < k; ++i) {
      double r = (i + 1.0) / (k + 1);
      if (before >= 0 && after >= 0) {
        // Interpolates by guide number between the nearest guides that have points: for guide 1
        // between guides 0 and 3, positions 0.3 and 0.6 give 0.4. With neighbours on one side
        // only, their position is taken over.
        const double f = static_cast<double>(g - before) / (after - before);
        r = rel[at(before, i)] + f * (rel[at(after, i)] - rel[at(before, i)]);
      } else if (before >= 0) {
        r = rel[at(before, i)];
      } else if (after >= 0) {
        r = rel[at(after, i)];
      }
      // Used as it stands for a guide without length, where no arc length can be turned into a
      // parameter.
      Division d{w.a, (i + 1.0) / (k + 1)};
      if (len >= tol) {
        const double sabs = r * len;
        int32_t st = 0;
        pouabs(table_of(g), gs.curve(g), gs.window_words(g), &sabs, &d.arc, &d.t, &st);
        if (st != 0) return kov::fail_quietly(status, st);
      }
      // A point within 0.01 of a joint between arcs moves onto it, written as parameter 1 of the
      // earlier arc, so that no sliver of an arc appears in the next part.
      if (std::fabs(d.t - 1.0) <= 0.01 && d.arc != w.b) d.t = 1.0;
      if (std::fabs(d.t) <= 0.01 && d.arc != w.a) d = Division{d.arc - 1, 1.0};
      pts[at(g, i)] = d;
      rel[at(g, i)] = r;
    }
  }
  // The parts between consecutive points.
  Windows below;
  if (!below.take(gs)) return kov::fail_quietly(status, kNoRoom);
  const Guides lower = below.below(gs);
  const int32_t parts = last_flag ? k : k + 1;
  // Holds the coupling entries of one part, whose number is limited by the arcs in the windows.
  std::vector<int32_t> own(static_cast<size_t>(total_arcs(gs) + 2));
  Common common{index, handle};
  int32_t entries = 0, used = *nc;
  bool any = false;
  for (int32_t p = 1; p <= parts; ++p) {
    for (int32_t g = 0; g < ng; ++g) {
      const cv::ArcRange w = gs.window(g);
      cv::ArcRange piece = w;
      // Each part starts where the one before ended, moved on to the next arc when that end was an
      // arc's end.
      if (p > 1) {
        int32_t a = pts[at(g, p - 2)].arc;
        double t = pts[at(g, p - 2)].t;
        start_on_next(&a, &t, w.b);
        piece.a = static_cast<int16_t>(a);
        piece.t0 = t;
      }
      // The last part keeps the window's own end; when last_flag lowered the number of parts, this
      // applies to the part ending at the last division point.
      if (p < parts) {
        piece.b = static_cast<int16_t>(pts[at(g, p - 1)].arc);
        piece.t1 = pts[at(g, p - 1)].t;
      }
      below.set(gs, g, piece);
    }
    int32_t count = *nc, kp = 0, pi = 0, ph = 0, st = 0;
    call_coupled(lower, dim, &count, tol2, a8, a9, options, sign, &kp, own.data(), mode, report, &pi, &ph, &st);
    if (st == kAllPoints) {
      if (ph != 0) detes(&ph);
      // A part without length adds no arcs and no list entry of its own.
      continue;
    }
    if (st != 0) {
      if (ph != 0) detes(&ph);
      common.release();
      return kov::fail_quietly(status, st);
    }
    used = any ? std::max(used, count) : count;
    any = true;
    // Tests the arcs and not p, because earlier parts may have been skipped: an entry is due only
    // when something precedes this part.
    if (common.arcs > 0) list[entries++] = common.arcs + 1;
    // The lower level numbers arcs from 1 within its part; adding the arcs already joined gives
    // common numbers, so 3 becomes 7 behind 4 arcs.
    for (int32_t i = 0; i < kp; ++i) list[entries++] = own[static_cast<size_t>(i)] + common.arcs;
    const bool ok = common.append(pi, ng);
    detes(&ph);
    if (!ok) {
      common.release();
      return kov::fail_quietly(status, kNoRoom);
    }
  }
  if (!any) {
    common.release();
    return kov::fail_quietly(status, kAllPoints);
  }
  // A division at the windows' end is listed as arc 1, the arc that comes round again after the
  // last.
  if (last_flag) list[entries++] = 1;
  *kout = entries;
  *nc = used;
  return 0;
}

int32_t call_divided(const Guides& g, const int32_t* dim, int32_t* nc, double* tol2, const int32_t* a8,
                     const int32_t* a9, int8_t* options, const int32_t* sign, const int32_t* kin,
                     int32_t* kout, int32_t* list, const int32_t* mode, Report r, int32_t* index, int32_t* handle,
                     int32_t* status) {
  if (g.first)
    return pakoko(g.base, g.curves, g.windows, &g.ng, dim, nc, tol2, a8, a9, options, sign, kin, kout, list, mode,
                  r, index, handle, status);
  return pakok1(g.base, &g.length, g.ranges, &g.ng, dim, nc, tol2, a8, a9, options, sign, kin, kout, list, mode,
                r, index, handle, status);
}

// ============================================================ padodo

int32_t station_body(const Guides& gs, const int32_t* dim, const double* st_t, const int32_t* st_arcs,
                     const int32_t* nst, const int32_t* ns, int32_t* nc, double* tol2, const int32_t* a8,
                     const int32_t* a9, int8_t* options, const int32_t* sign, const int32_t* kin,
                     int32_t* kout, int32_t* list, int32_t* st_out, const int32_t* mode, Report report,
                     int32_t* index, int32_t* handle, int32_t* status) {
  *status = 0;
  *kout = *kin;
  *index = 1;
  *handle = 0;
  const int32_t ng = gs.ng, k = std::max<int32_t>(*kin, 0), stations = std::max<int32_t>(*nst, 0);
  // The address list lies in utili5 and, unlike a table, cannot grow, so its size is checked
  // first. The second form uses no list.
  if (gs.first && kStationList + ng > 2 * kov::comd::kUtiliWords) return kov::fail_quietly(status, kNoRoom);
  const double merge = kov::shw::tolerance(10);
  std::vector<int32_t> division(static_cast<size_t>(ng) * k, 0);
  std::vector<int32_t> counts(static_cast<size_t>(ng), 0);
  bool last_flag = false;
  {
    std::vector<int32_t> arcs(static_cast<size_t>(std::max<int32_t>(k, 1)));
    std::vector<double> second(static_cast<size_t>(std::max<int32_t>(k, 1)));
    for (int32_t g = 0; g < ng && k > 0; ++g) {
      const int32_t two = 2;
      int32_t count = 0, st = 0;
      discou(gs.curve(g), gs.window_words(g), options, &two, tol2, &count, arcs.data(), second.data(), &merge, &k, &st);
      if (st != 0) return kov::fail_quietly(status, st);
      // Guards the k-sized arrays: more points than that are not read.
      count = std::min(count, k);
      counts[static_cast<size_t>(g)] = count;
      for (int32_t i = 0; i < count; ++i) division[static_cast<size_t>(g) * k + i] = arcs[static_cast<size_t>(i)];
      if (count > 0 && arcs[static_cast<size_t>(count - 1)] == gs.window(g).b) last_flag = true;
    }
  }
  Windows below;
  if (!below.take(gs, reinterpret_cast<int32_t*>(utili5) + kStationList)) return kov::fail_quietly(status, kNoRoom);
  const Guides lower = below.below(gs);
  std::vector<int32_t> own(static_cast<size_t>(total_arcs(gs) + k + 2));
  Common common{index, handle};
  int32_t entries = 0, used = *nc;
  bool any = false;
  auto station = [&](int32_t g, int32_t j) {  // station j (1-based) of guide g
    // *ns is the spacing between guides and may differ from *nst, the number used. With a spacing
    // of 5, station 3 of guide 2 (counted from 0) is element 12.
    const size_t i = static_cast<size_t>(g) * static_cast<size_t>(*ns) + static_cast<size_t>(j - 1);
    return Division{st_arcs[i], st_t[i]};
  };
  for (int32_t d = 1; d <= stations + 1; ++d) {
    int32_t piece_count = 0;
    bool counted = false, at_end = false;
    for (int32_t g = 0; g < ng; ++g) {
      const cv::ArcRange w = gs.window(g);
      cv::ArcRange piece = w;
      if (d > 1) {
        Division s = station(g, d - 1);
        // A station on a joint starts the next arc for the piece behind it, while the mirrored
        // rule further down ends the previous arc for the piece before it. Neither piece then
        // contains an arc of no length.
        if (s.t >= 1.0 && s.arc < w.b) s = Division{s.arc + 1, 0.0};
        piece.a = static_cast<int16_t>(s.arc);
        piece.t0 = s.t;
      }
      if (d <= stations) {
        Division s = station(g, d);
        if (s.t <= 0.0 && s.arc > w.a) s = Division{s.arc - 1, 1.0};
        piece.b = static_cast<int16_t>(s.arc);
        piece.t1 = s.t;
      }
      if (k != 0) {
        // A reversed piece collapses to a point at its start, so the inner-point tests below find
        // nothing in it.
        if (piece.a + piece.t0 > piece.b + piece.t1) {
          piece.b = piece.a;
          piece.t1 = piece.t0;
        }
        int32_t inside = 0;
        for (int32_t i = 0; i < counts[static_cast<size_t>(g)]; ++i) {
          // The end of arc 2 is position 3.0, so it lies inside a piece from 2.5 to 4.0. A point
          // exactly on the piece's end is not inside but is remembered in at_end.
          const double end = division[static_cast<size_t>(g) * k + i] + 1.0;
          if (end > piece.a + piece.t0 && end < piece.b + piece.t1) ++inside;
          if (end == piece.b + piece.t1) at_end = true;
        }
        // Guides without inner points are no conflict: divided_body takes their positions from the
        // other guides.
        if (inside != 0) {
          if (counted && inside != piece_count) {
            // The common record of the earlier pieces goes back with the refusal.
            common.release();
            return kov::fail_quietly(status, kUnequalCounts);
          }
          piece_count = inside;
          counted = true;
        }
      }
      below.set(gs, g, piece);
    }
    int32_t count = *nc, kp = 0, pi = 0, ph = 0, st = 0;
    // Division points inside the piece need the dividing level; otherwise the coupled level is
    // called directly.
    if (piece_count != 0)
      call_divided(lower, dim, &count, tol2, a8, a9, options, sign, &piece_count, &kp, own.data(), mode, report,
                   &pi, &ph, &st);
    else
      call_coupled(lower, dim, &count, tol2, a8, a9, options, sign, &kp, own.data(), mode, report, &pi, &ph, &st);
    // Set before the status is looked at, so a station followed by a skipped piece still gets the
    // number of the next arc to come.
    if (d > 1) st_out[d - 2] = common.arcs + 1;
    if (st == kAllPoints) {
      if (ph != 0) detes(&ph);
      continue;
    }
    if (st != 0) {
      if (ph != 0) detes(&ph);
      common.release();
      return kov::fail_quietly(status, st);
    }
    used = any ? std::max(used, count) : count;
    any = true;
    // Uses the arc count before the append, which shifts the piece's own numbers behind the arcs
    // already there.
    for (int32_t i = 0; i < kp; ++i) list[entries++] = own[static_cast<size_t>(i)] + common.arcs;
    const bool ok = common.append(pi, ng);
    detes(&ph);
    if (!ok) {
      common.release();
      return kov::fail_quietly(status, kNoRoom);
    }
    // After the append the count includes this piece, so the entry names the arc that follows the
    // division point.
    if (at_end) list[entries++] = common.arcs + 1;
  }
  // With each piece skipped there is no record to hand back, and the level above must be able to
  // tell this from success.
  if (!any) {
    common.release();
    return kov::fail_quietly(status, kAllPoints);
  }
  if (last_flag) list[entries++] = 1;
  *kout = entries;
  *nc = used;
  return 0;
}

Guides first_form(double* base, const int32_t* curves, const int32_t* windows, const int32_t* ng) {
  Guides g;
  g.first = true;
  g.base = base;
  g.curves = curves;
  g.windows = windows;
  // Copied, so the view does not depend on the caller's variable; the entries below receive the
  // address of this copy.
  g.ng = *ng;
  return g;
}

Guides second_form(double* base, const int32_t* length, const double* windows, const int32_t* ng) {
  Guides g;
  g.first = false;
  g.base = base;
  // The record length is needed only in this form, where curves are found by multiplying and not
  // through addresses.
  g.length = *length;
  g.ranges = windows;
  g.ng = *ng;
  return g;
}

}  // namespace

int32_t pacoco(double* base, const int32_t* curves, const int32_t* windows, const int32_t* ng, const int32_t* dim,
               int32_t* nc, double* tol2, const int32_t* a8, const int32_t* a9, int8_t* flag,
               const int32_t* mode, KovGuideDeviation* report, int32_t* index, int32_t* handle, int32_t* status) {
  segment_body(first_form(base, curves, windows, ng), dim, nc, tol2, a8, a9, flag, mode,
                      report, index, handle, status);
  // The result is taken from *status; the body's own return value is not consulted.
  return *status != 0 ? 1 : 0;
}

int32_t pacoc1(double* base, const int32_t* length, const double* windows, const int32_t* ng, const int32_t* dim,
               int32_t* nc, double* tol2, const int32_t* a8, const int32_t* a9, int8_t* flag,
               const int32_t* mode, KovGuideDeviation* report, int32_t* index, int32_t* handle, int32_t* status) {
  segment_body(second_form(base, length, windows, ng), dim, nc, tol2, a8, a9, flag, mode,
                      report, index, handle, status);
  return *status != 0 ? 1 : 0;
}

int32_t pagogo(double* base, const int32_t* curves, const int32_t* windows, const int32_t* ng, const int32_t* dim,
               int32_t* nc, double* tol2, const int32_t* a8, const int32_t* a9, int8_t* options,
               const int32_t* sign, int32_t* kout, int32_t* list, const int32_t* mode, KovGuideDeviation* report, int32_t* index,
               int32_t* handle, int32_t* status) {
  // list must hold one entry per coupling point found, a number known only afterwards through
  // *kout.
  coupled_body(first_form(base, curves, windows, ng), dim, nc, tol2, a8, a9, options, sign, kout, list, mode,
                      report, index, handle, status);
  return *status != 0 ? 1 : 0;
}

int32_t pagog1(double* base, const int32_t* length, const double* windows, const int32_t* ng, const int32_t* dim,
               int32_t* nc, double* tol2, const int32_t* a8, const int32_t* a9, int8_t* options,
               const int32_t* sign, int32_t* kout, int32_t* list, const int32_t* mode, KovGuideDeviation* report, int32_t* index,
               int32_t* handle, int32_t* status) {
  coupled_body(second_form(base, length, windows, ng), dim, nc, tol2, a8, a9, options, sign, kout, list,
                      mode, report, index, handle, status);
  return *status != 0 ? 1 : 0;
}

int32_t pakoko(double* base, const int32_t* curves, const int32_t* windows, const int32_t* ng, const int32_t* dim,
               int32_t* nc, double* tol2, const int32_t* a8, const int32_t* a9, int8_t* options,
               const int32_t* sign, const int32_t* k, int32_t* kout, int32_t* list, const int32_t* mode,
               KovGuideDeviation* report,
               int32_t* index, int32_t* handle, int32_t* status) {
  // k is the requested number of division points, while *kout returns the list entries written,
  // which also include coupling points and part starts.
  divided_body(first_form(base, curves, windows, ng), dim, nc, tol2, a8, a9, options, sign, k, kout, list,
                      mode, report, index, handle, status);
  return *status != 0 ? 1 : 0;
}

int32_t pakok1(double* base, const int32_t* length, const double* windows, const int32_t* ng, const int32_t* dim,
               int32_t* nc, double* tol2, const int32_t* a8, const int32_t* a9, int8_t* options,
               const int32_t* sign, const int32_t* k, int32_t* kout, int32_t* list, const int32_t* mode,
               KovGuideDeviation* report,
               int32_t* index, int32_t* handle, int32_t* status) {
  divided_body(second_form(base, length, windows, ng), dim, nc, tol2, a8, a9, options, sign, k, kout, list,
                      mode, report, index, handle, status);
  return *status != 0 ? 1 : 0;
}

int32_t padodo(double* base, const int32_t* curves, const int32_t* windows, const int32_t* ng, const int32_t* dim,
               const double* st_t, const int32_t* st_arcs, const int32_t* nst, const int32_t* ns, int32_t* nc,
               double* tol2, const int32_t* a8, const int32_t* a9, int8_t* options, const int32_t* sign,
               const int32_t* k, int32_t* kout, int32_t* list, int32_t* st_out, const int32_t* mode,
               KovGuideDeviation* report,
               int32_t* index, int32_t* handle, int32_t* status) {
  // st_out receives one arc number per station, so it needs *nst places.
  station_body(first_form(base, curves, windows, ng), dim, st_t, st_arcs, nst, ns, nc, tol2, a8, a9, options,
                      sign, k, kout, list, st_out, mode, report,
                      index, handle, status);
  return *status != 0 ? 1 : 0;
}

int32_t padod1(double* base, const int32_t* length, const double* windows, const int32_t* ng, const int32_t* dim,
               const double* st_t, const int32_t* st_arcs, const int32_t* nst, const int32_t* ns, int32_t* nc,
               double* tol2, const int32_t* a8, const int32_t* a9, int8_t* options, const int32_t* sign,
               const int32_t* k, int32_t* kout, int32_t* list, int32_t* st_out, const int32_t* mode,
               KovGuideDeviation* report,
               int32_t* index, int32_t* handle, int32_t* status) {
  // The stations are laid out as in the first form; only the way curves and windows are found
  // differs.
  station_body(second_form(base, length, windows, ng), dim, st_t, st_arcs, nst, ns, nc, tol2, a8, a9,
                      options, sign, k, kout, list, st_out, mode, report,
                      index, handle, status);
  return *status != 0 ? 1 : 0;
}
