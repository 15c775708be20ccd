// The sweep along the spine: stations are placed on a window of the spine,
// each guide is tracked to the station's normal plane, the laws riding on
// the guides are evaluated, the section procedure is called and what it
// leaves in the section work area is appended to the three sweep tables.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "kov/fail.h"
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
#include "kov/legacy.h"

namespace cv = kov::curves;
namespace se = kov::section;

namespace {

constexpr int kMaxEntries = 40;
constexpr int kPointsWord = 419, kRealsWord = 420, kBytesWord = 421;
constexpr int kPointsHandle = 429, kRealsHandle = 430, kBytesHandle = 431;
constexpr int kCapacityWord = 962, kEntriesWord = 1000;
constexpr int kStartWords = 438;
constexpr int kRetries = 11;
const int32_t kThree = 3, kZero = 0, kOne = 1;
const int8_t kKind = -1;

// Internal failure: trace text, internal code, status, severity (3 through
// su2ier, 2 through su2put with the station's context).
struct Failure {
  const char* text;
  int32_t code, status, severity;
};
constexpr Failure kLaw{"PB LOI;", -15, 23, 3};
constexpr Failure kEmpty{"SPINE PONCTUELLE;", -14, 23, 3};
constexpr Failure kNoPass{"SPINE PONCTUELLE;", -11, 23, 3};
constexpr Failure kFolding{"REPLIEMENT", -6, 392, 2};
constexpr Failure kLostGrazing{"INTERSECTION;", -8, 392, 2};
constexpr Failure kLost{"INTERSECTION;", -7, 393, 2};
constexpr Failure kNoCrossing{"INTERSECTION;", -9, 393, 2};
constexpr Failure kSection{"EXT ROUTIN;", -13, 394, 2};

double tl(int k) { return kov::shw::tolerance(k); }
void trace(const char* text, int32_t code) { bftier(&code, text, static_cast<int32_t>(std::strlen(text))); }

// Working storage of the sweep (static, as every legacy routine's).
struct Sweep {
  double* base;
  int32_t n, ng, nl;
  const double* spine;
  const double* entry[kMaxEntries];
  const int32_t* laws;
  const int32_t* guide_ranges;
  int8_t* sides;
  const int8_t* closed;
  int32_t* arcs;
  int32_t* addresses;
  double* params;
  double prev_point[kMaxEntries][3];
  double law_step[kMaxEntries];
  double pt;
  int32_t kind3;
  int32_t last_flag;
  int32_t entry_in_hand;
  int32_t stored;
};
Sweep w;

// The base given is the model memory from the records' offset on: a record
// at address A starts at element A (the guide-curve driver, whose addresses
// are already `data` indexes, gives `data` itself).
const double* record_at(int32_t address) { return kov::legacy_elem(w.base, address); }
int32_t arc_count(const double* curve) { return cv::field(curve, 1, 1); }
int32_t dim_of(const double* curve) { return cv::field(curve, 1, 2) == cv::kSpaceCurve ? 3 : 2; }
int32_t arc_address(const double* curve, int32_t arc) {
  int32_t adr = 0;
  adrarc(curve, &arc, &adr);
  return adr;
}
const double* arc_of(const double* curve, int32_t arc) { return curve + (arc_address(curve, arc) - 1); }
void evaluate(const double* curve, int32_t arc, double t, int32_t order, double* p) {
  const int32_t dim = dim_of(curve);
  p[2] = 0.0;
  appor(arc_of(curve, arc), &t, p, &dim, &order);
}
bool forward(int32_t k) { return (w.sides[k - 1] & 1) != 0; }
double key(int32_t arc, double t) { return arc + 0.0625 * t; }

// Whether entry k, moved from (prev_arc, prev_t) to (arc, t), lies behind
// its previous position against its direction. On a closed curve a move
// from the last arc onto the first (from the first onto the last running
// backward) crosses the seam ahead and is not behind, though its key drops
// (rises); on a closed curve of one arc the seam is taken to be crossed
// when that way round is the shorter.
bool behind(int32_t k, int32_t prev_arc, double prev_t, int32_t arc, double t) {
  const bool fwd = forward(k);
  if ((w.closed[k - 1] & 1) != 0) {
    const int32_t na = arc_count(w.entry[k - 1]);
    if (fwd && prev_arc == na && arc == 1 && (na > 1 || (1.0 - prev_t) + t < prev_t - t)) return false;
    if (!fwd && prev_arc == 1 && arc == na && (na > 1 || prev_t + (1.0 - t) < t - prev_t)) return false;
  }
  const double kk = key(arc, t), prev_key = key(prev_arc, prev_t);
  return fwd ? kk < prev_key : kk > prev_key;
}

// Step polynomial of an arc at t.
double step_at(const double* curve, int32_t arc, bool closed, double t) {
  double c[3] = {0, 0, 0};
  int32_t count = 0;
  const int32_t ring = closed ? 1 : 0;
  redisk(curve, &arc, &ring, c, &count);
  return cor(c, &kThree, &t);
}

void free_tables();

int32_t fail(const Failure& f, int32_t* status, int32_t* stations) {
  trace(f.text, f.code);
  *status = f.status;
  if (f.severity >= 3) {
    // The sweep is abandoned: its tables and group list are given back.
    free_tables();
    int32_t group = kov::word(utili5, 433);
    if (group != 0) detes(&group);
    kov::set_word(utili5, 433, 0);
    const int32_t severity = 3;
    su2ier(status, &severity, &kKind);
  } else {
    *stations = w.stored;
    double items[9];
    for (int k = 0; k < 3; ++k) {
      items[k] = se::real(se::kO + k);
      items[3 + k] = se::real(se::kT + k);
      const int32_t e = std::clamp(w.entry_in_hand, 1, std::max(w.n, 1));
      items[6 + k] = se::real(6 + 3 * e + k);
    }
    const int32_t nine = 9, severity = 2;
    su2put(status, &severity, &kKind, &nine, &kZero, &kZero, nullptr, items, nullptr, nullptr, 0);
  }
  trace("CRBX21;", 0);
  return 0;
}

// Evaluation of law j at its entry's position into the section area.
bool evaluate_law(int32_t j, int32_t* status) {
  const int32_t k = w.ng + j;
  double value[32];
  int32_t kind = 0, work = 0;
  disloi(record_at(w.laws[j - 1]), &w.arcs[k - 1], &w.params[k - 1], &kZero, value, &kind, &work,
         &w.law_step[k - 1]);
  utili3[43 + w.ng + j - 1] = w.law_step[k - 1];
  if (kind == 1) {
    se::real(98 + j) = value[0];
    return true;
  }
  if (kind == 3) {
    const int32_t index = w.kind3++;
    if (s2xnor(&index, w.entry[k - 1], &w.arcs[k - 1], &w.params[k - 1], &kZero, &kZero,
               &se::real(93 + 3 * (index - 1)), status) == 1) {
      const int32_t severity = 3;
      su2ier(status, &severity, &kKind);
      return false;
    }
    return true;
  }
  *status = -1;
  return false;
}

// Sweep tables: allocation or growth of table `word` to `count` elements.
bool size_table(int index_word, int handle_word, int32_t type, int32_t count) {
  if (count <= 0) return true;
  int32_t index = kov::word(utili5, index_word), handle = kov::word(utili5, handle_word);
  if (altes(dynar, &type, &count, &index, &handle) == 1) return false;
  kov::set_word(utili5, index_word, index);
  kov::set_word(utili5, handle_word, handle);
  return true;
}
void free_tables() {
  for (int h : {kPointsHandle, kRealsHandle, kBytesHandle}) {
    int32_t handle = kov::word(utili5, h);
    if (handle != 0) detes(&handle);
    kov::set_word(utili5, h, 0);
  }
}

// Stores the section area's output as station s.
void store(int32_t s, int32_t npt, int32_t nre, int32_t nby) {
  double* reals = reinterpret_cast<double*>(dynar);
  if (npt > 0) {
    double* to = reals + (kov::word(utili5, kPointsWord) - 1) + static_cast<std::ptrdiff_t>(3) * npt * (s - 1);
    std::memcpy(to, se::vec(109), sizeof(double) * 3 * npt);
  }
  if (nre > 0) {
    double* to = reals + (kov::word(utili5, kRealsWord) - 1) + static_cast<std::ptrdiff_t>(nre) * (s - 1);
    std::memcpy(to, se::vec(199), sizeof(double) * nre);
  }
  if (nby > 0) {
    unsigned char* to = kov::legacy_elem(reinterpret_cast<unsigned char*>(dynar),
                                         kov::word(utili5, kBytesWord) + static_cast<std::ptrdiff_t>(nby) * (s - 1));
    std::memcpy(to, se::bytes() + 1664, static_cast<size_t>(nby));
  }
}

// What one station changes before it is placed: every entry's arc, arc
// address and parameter, each law's last step and the laws' values in the
// section area. A retried station starts again from the last station
// placed, so that an entry moved by the abandoned try is neither searched
// from nor compared with where that try left it.
struct StationState {
  int32_t arcs[kMaxEntries], addresses[kMaxEntries];
  double params[kMaxEntries], law_step[kMaxEntries], law_utili3[kMaxEntries];
  double values[3 * kMaxEntries + 6];
  int32_t first_value, nvalues;

  void take() {
    for (int32_t k = 0; k < w.n; ++k) {
      arcs[k] = w.arcs[k];
      addresses[k] = w.addresses[k];
      params[k] = w.params[k];
      law_step[k] = w.law_step[k];
    }
    for (int32_t j = 1; j <= w.nl; ++j) law_utili3[j - 1] = utili3[43 + w.ng + j - 1];
    // Reals 98 + j hold the plain law values, reals 93 + 3 (i - 1) on the
    // three values of the i-th law of three components.
    first_value = 93;
    nvalues = w.nl == 0 ? 0 : std::max(98 + w.nl, 92 + 3 * w.nl) - first_value + 1;
    for (int32_t i = 0; i < nvalues; ++i) values[i] = se::real(first_value + i);
  }
  void put_back() const {
    for (int32_t k = 0; k < w.n; ++k) {
      w.arcs[k] = arcs[k];
      w.addresses[k] = addresses[k];
      w.params[k] = params[k];
      w.law_step[k] = law_step[k];
    }
    for (int32_t j = 1; j <= w.nl; ++j) utili3[43 + w.ng + j - 1] = law_utili3[j - 1];
    for (int32_t i = 0; i < nvalues; ++i) se::real(first_value + i) = values[i];
  }
};

// Outcome of the search of one entry at a station.
enum class Found { kOk, kRetry, kFail };

// The crossing of guide k's curve with the station's plane: arc and
// parameter in/out, point out. Retry when no candidate remains.
Found cross_guide(int32_t k, const double* plane, bool last_station, double own, bool first_arc,
                  const Failure** failure, double* point) {
  const double* curve = w.entry[k - 1];
  const int32_t na = arc_count(curve);
  const bool fwd = forward(k), ring = (w.closed[k - 1] & 1) != 0;
  const double t10 = tl(10), t2 = tl(2), t4 = tl(4);
  const int32_t prev_arc = w.arcs[k - 1];
  const double prev_t = w.params[k - 1];
  int32_t arc = prev_arc;
  double t = prev_t;
  if (first_arc) {
    const int32_t start = kov::word(utili5, kStartWords + k);
    if (fwd && (start == 1 || start == 3)) t += 2.0 * own;
    if (!fwd && (start == 1 || start == 4)) t -= 2.0 * own;
  }
  // On a closed guide the end of its last arc is the start of its first
  // (its seam), whatever window the guide is given: a search past that end
  // goes on from the first arc's start, and a crossing found there is
  // taken as that start (and the other way round running backward). The
  // window's own ends are other points unless it covers the whole guide.
  int32_t flag = 0;
  for (int hops = 0; hops <= na + 1; ++hops) {
    double s = t;
    crbplm(plane, arc_of(curve, arc), &s, point, &t10, &t2, &flag);
    w.last_flag = flag;
    if (flag == 0 && s > 1.0 && (arc < na || ring)) {
      arc = arc < na ? arc + 1 : 1;
      t = 0.0;
      continue;
    }
    if (flag == 0 && s < 0.0 && (arc > 1 || ring)) {
      arc = arc > 1 ? arc - 1 : na;
      t = 1.0;
      continue;
    }
    if (flag == 0 && (s > 1.0 || s < 0.0)) {
      // Past the open curve's end: its end when the crossing lies there.
      const double end = s > 1.0 ? 1.0 : 0.0;
      double p[3];
      evaluate(curve, arc, end, 0, p);
      if (cadis(p, point, &kThree) <= t2 * t2) {
        w.arcs[k - 1] = arc;
        w.params[k - 1] = end;
        std::memcpy(point, p, sizeof p);
        return Found::kOk;
      }
      flag = 2;
      break;
    }
    if (flag == 0) {
      w.arcs[k - 1] = arc;
      w.params[k - 1] = s;
      return Found::kOk;
    }
    break;
  }
  // Every crossing of the plane with the whole curve.
  double frame[9];
  eparmp(&plane[0], &plane[1], &plane[2], &plane[3], frame);
  int32_t arcs[20], n = 0, st = 0;
  double ts[20];
  const int32_t capacity = 20;
  xplcrv(frame, curve, &capacity, arcs, ts, &n, &st);
  if (n == 0) {
    if (last_station && k <= w.ng) {
      // The guide ends here: it takes the end of its window it runs toward.
      const cv::ArcRange r = kov::load<cv::ArcRange>(record_at(w.guide_ranges[k - 1]), 0);
      w.arcs[k - 1] = fwd ? r.b : r.a;
      w.params[k - 1] = fwd ? r.t1 : r.t0;
      evaluate(curve, w.arcs[k - 1], w.params[k - 1], 0, point);
      return Found::kOk;
    }
    *failure = &kNoCrossing;
    return Found::kFail;
  }
  bool found = false;
  int32_t best_arc = 0;
  double best_t = 0.0, best_key = 0.0, best_point[3] = {0, 0, 0};
  bool best_late = false;
  for (int32_t i = 0; i < n; ++i) {
    int32_t a = arcs[i];
    double s = ts[i];
    if (fwd && std::fabs(s - 1.0) <= w.pt && (a < na || ring)) {
      a = a < na ? a + 1 : 1;
      s = 0.0;
    } else if (!fwd && std::fabs(s) <= w.pt && (a > 1 || ring)) {
      a = a > 1 ? a - 1 : na;
      s = 1.0;
    }
    int32_t f = 0;
    double p[3];
    crbplm(plane, arc_of(curve, a), &s, p, &t10, &t2, &f);
    if (f == 2 || s < 0.0 || s > 1.0) continue;
    if (behind(k, prev_arc, prev_t, a, s)) {
      if (cadis(p, w.prev_point[k - 1], &kThree) > t4) continue;
      a = prev_arc;
      s = prev_t;
      std::memcpy(p, w.prev_point[k - 1], sizeof p);
    }
    const bool late = ring && (fwd ? a < prev_arc : a > prev_arc);
    const double kk2 = key(a, s);
    const bool better = !found || (late != best_late ? !late : (fwd ? kk2 < best_key : kk2 > best_key));
    if (better) {
      found = true;
      best_arc = a;
      best_t = s;
      best_key = kk2;
      best_late = late;
      std::memcpy(best_point, p, sizeof p);
    }
  }
  if (!found) return Found::kRetry;
  w.arcs[k - 1] = best_arc;
  w.params[k - 1] = best_t;
  std::memcpy(point, best_point, sizeof best_point);
  return Found::kOk;
}

}  // namespace

int32_t crbx21(double* base, int32_t* ranges, int32_t* curves, int32_t* curves1, int32_t* ranges1,
               int32_t* ncurves, int32_t* laws, int32_t* nlaws, int32_t* start_arcs, int32_t* start_addresses,
               double* start_parameters, int8_t* sides, int8_t* closed, int32_t* w2, int32_t* w3, int32_t* w4,
               int32_t* stations, kov_section_proc proc, double* tolerance, int32_t* request,
               int32_t* sweep_class, int32_t* status) {
  *status = 0;
  w = Sweep{};
  w.base = base;
  w.guide_ranges = ranges1;
  w.ng = *ncurves;
  w.nl = *nlaws;
  w.n = w.ng + w.nl;
  const int32_t N = w.n, npt = *w2, nre = *w3, nby = *w4;
  w.spine = record_at(*curves);
  w.laws = laws;
  w.sides = sides;
  w.closed = closed;
  w.arcs = start_arcs;
  w.addresses = start_addresses;
  w.params = start_parameters;
  w.stored = *stations;
  w.kind3 = 1;
  if (N > kMaxEntries - 2 || N < 0) return fail(kEmpty, status, stations);
  for (int32_t k = 1; k <= N; ++k) w.entry[k - 1] = record_at(curves1[k - 1]);
  kov::set_word(utili3, kEntriesWord, N);
  // Positions outside their curves cannot be swept (nothing is read there).
  {
    const int32_t spine_arcs = arc_count(w.spine);
    for (int32_t k = 1; k <= N + 2; ++k) {
      const int32_t limit = k <= N ? arc_count(w.entry[k - 1]) : spine_arcs;
      if (start_arcs[k - 1] < 1 || start_arcs[k - 1] > limit) return fail(kEmpty, status, stations);
    }
  }
  const double t2 = tl(2), t3 = tl(3), t12 = tl(12);
  w.pt = std::max(t12, std::min(t3 > 0.0 ? t2 / t3 : t2, 1e-9));
  const bool first_call = *stations == 0;

  if (first_call) {
    *sweep_class = 1;
    int32_t largest = 0;
    if (s2xtst(&kZero, &largest, status) == 1 || *status != 0) {
      trace("CRBX21;", 0);
      return 0;
    }
    for (int32_t j = 1; j <= w.nl; ++j) {
      const double* law = record_at(laws[j - 1]);
      int32_t arcs = 0, ncomp = 0, third = 0, fourth = 0, constant = 0;
      lwvlcs(law, &arcs, &ncomp, &third, &fourth, &constant);
      if (constant != 0) continue;
      double mx[32], mn[32];
      violon(law, &ncomp, mx, mn);
      for (int32_t c = 0; c < std::min(ncomp, 32); ++c)
        if (mx[c] - mn[c] > tl(1)) *sweep_class = -1;
    }
    if (*sweep_class == 1)
      for (int32_t k = 1; k <= N; ++k)
        if (curves1[k - 1] != *curves) *sweep_class = 2;
  }

  // 1. The laws at their entries' positions.
  for (int32_t j = 1; j <= w.nl; ++j)
    if (!evaluate_law(j, status)) {
      if (*status == -1) return fail(kLaw, status, stations);
      trace("CRBX21;", 0);
      return 0;
    }

  // 2. The spine window.
  const double* spine = w.spine;
  const int32_t na = arc_count(spine);
  const cv::ArcRange range = kov::load<cv::ArcRange>(record_at(*ranges), 0);
  int32_t& a0 = start_arcs[N];
  int32_t& a1 = start_arcs[N + 1];
  double& p0 = start_parameters[N];
  double& p1 = start_parameters[N + 1];
  if (std::fabs(p0 - 1.0) <= w.pt && a0 < na) {
    ++a0;
    p0 = 0.0;
    start_addresses[N] = arc_address(spine, a0);
  }
  if (std::fabs(p1) <= w.pt && a1 > 1) {
    --a1;
    p1 = 1.0;
  }
  const bool spine_closed = (sides[N] & 1) != 0;
  const bool wrapped = 10.0 * a0 + p0 > 10.0 * a1 + p1;
  if (a1 < a0 && !spine_closed) return fail(kEmpty, status, stations);
  const bool closed_spine = wrapped || spine_closed;

  // 4. The tables and the first station.
  if (first_call) {
    kov::set_word(utili3, kCapacityWord, 1);
    // A new sweep: tables and a group list left by an earlier one go.
    free_tables();
    {
      int32_t group = kov::word(utili5, 433);
      if (group != 0) detes(&group);
      kov::set_word(utili5, 433, 0);
    }
    if (!size_table(kPointsWord, kPointsHandle, 3, (3000 * npt + 1) * (npt > 0 ? 1 : 0))) {
      free_tables();
      return fail(Failure{"ALLOCATION;", -1, 36, 3}, status, stations);
    }
    if (!size_table(kRealsWord, kRealsHandle, 3, (1000 * nre + 1) * (nre > 0 ? 1 : 0))) {
      free_tables();
      return fail(Failure{"ALLOCATION;", -2, 36, 3}, status, stations);
    }
    if (!size_table(kBytesWord, kBytesHandle, 0, (1000 * nby + 1) * (nby > 0 ? 1 : 0))) {
      free_tables();
      return fail(Failure{"ALLOCATION;", -3, 36, 3}, status, stations);
    }
    int32_t st = 0;
    if (crefic(&kOne, &st) == 1 || st != 0) {
      free_tables();
      return fail(Failure{"ALLOCATION;", -5, 36, 3}, status, stations);
    }
    w.stored = 1;
    store(1, npt, nre, nby);
  }
  for (int32_t k = 1; k <= N; ++k) std::memcpy(w.prev_point[k - 1], se::vec(6 + 3 * k), 3 * sizeof(double));

  // 5. Passes.
  struct Pass {
    int32_t first, last;
    double t0, t1;
  } passes[2];
  int npasses = 1;
  const double range_start = 10.0 * range.a + range.t0, range_end = 10.0 * range.b + range.t1;
  if (closed_spine && (10.0 * a0 + p0 < range_start || 10.0 * a1 + p1 > range_end || wrapped)) {
    passes[0] = {a0, range.b, p0, range.t1};
    passes[1] = {range.a, a1, range.t0, p1};
    npasses = 2;
  } else {
    passes[0] = {a0, a1, p0, p1};
  }
  bool point_pass = false, proper = false;
  const double t10 = tl(10);
  for (int ip = 0; ip < npasses; ++ip) {
    const Pass& pass = passes[ip];
    for (int32_t arc = pass.first; arc <= pass.last; ++arc) {
      const double ta = arc == pass.first ? pass.t0 : 0.0, tb = arc == pass.last ? pass.t1 : 1.0;
      if (pass.first == pass.last && tb - ta < 1e-8) {
        point_pass = true;
        continue;
      }
      proper = true;
      const double* spine_arc = arc_of(spine, arc);
      const double h0 = step_at(spine, arc, closed_spine, ta);
      double h = h0;
      double d1[3];
      evaluate(spine, arc, tb, 1, d1);
      const double dd = d1[0] * d1[0] + d1[1] * d1[1] + d1[2] * d1[2];
      const double hc = dd < t12 * t12 ? 0.0 : t2 / (1.1 * std::sqrt(dd));
      const double* last_arc = arc_of(spine, pass.last);
      const bool short_last = static_cast<int32_t>(cv::field(last_arc, 1, 3) * pass.t1) < 4;
      const bool approach = (arc == pass.last && !short_last) || (arc == pass.last - 1 && short_last);
      const bool pass_first_arc = arc == pass.first;
      const int32_t st_arc = w.stored;
      double t = ta;
      int32_t s = 2;
      bool restarted = false;
      bool arc_done = false;
      while (!arc_done) {
        // One station.
        int retries = 0;
        bool placed = false, was_last = false;
        const double h_start = h;
        double next_step = 0.0;
        StationState before;
        before.take();
        while (!placed) {
          double f = 1.0;
          if (st_arc <= 4 || pass_first_arc) {
            static constexpr double kF[5] = {0.1, 0.2, 0.3, 0.5, 0.7};
            f = s <= 6 ? kF[s - 2] : 1.0;
          }
          if (approach && h > 0.0) {
            const double r = (tb - t) / h;
            if (r < 2.0) f = 0.7;
            if (r < 1.5) f = 0.5;
            if (r < 1.0) f = 0.3;
            if (r < 0.6) f = 0.2;
            if (r < 0.3) f = 0.1;
          }
          double tp = t + f * h;
          double gap = 0.05 * h;
          if (hc != 0.0 && hc < gap) gap = hc;
          bool last = false;
          if (tp >= tb - gap) {
            h = tb - t;
            tp = tb;
            last = true;
          }
          was_last = was_last || last;
          double point[3], plane[4];
          evaluate(spine, arc, tp, 0, point);
          plnnor(spine_arc, &tp, plane);
          se::real(se::kS) = tp;
          kov::set_word(utili5, 3, arc);
          kov::set_word(utili5, 4, cv::field(spine_arc, 1, 2));
          se::copy(se::vec(se::kO), point);
          se::copy(se::vec(se::kT), plane);
          double new_h = -1.0;
          next_step = 10.0 * h_start;
          double found[kMaxEntries][3];
          const double spine_step = step_at(spine, arc, closed_spine, tp);
          bool retry = false;
          w.kind3 = 1;
          for (int32_t k = 1; k <= N && !retry; ++k) {
            w.entry_in_hand = k;
            const bool is_law = k > w.ng;
            const double* curve = w.entry[k - 1];
            const int32_t prev_arc = start_arcs[k - 1];
            const double prev_t = start_parameters[k - 1];
            const double own = is_law ? w.law_step[k - 1]
                                      : step_at(curve, prev_arc, (closed[k - 1] & 1) != 0, prev_t) * f;
            if (curve == spine) {
              if (is_law && 1.2 * own < h) {
                new_h = std::min(spine_step, own);
                retry = true;
                break;
              }
              start_arcs[k - 1] = arc;
              start_parameters[k - 1] = tp;
              start_addresses[k - 1] = arc_address(spine, arc);
              se::copy(found[k - 1], point);
            } else {
              const Failure* failure = nullptr;
              const Found r = cross_guide(k, plane, last, own, st_arc == 1, &failure, found[k - 1]);
              if (r == Found::kFail) return fail(*failure, status, stations);
              if (r == Found::kRetry) {
                new_h = 0.5 * h;
                retry = true;
                break;
              }
              const int32_t na_k = arc_count(curve);
              const bool ring = (closed[k - 1] & 1) != 0;
              int32_t jump = std::abs(start_arcs[k - 1] - prev_arc);
              if (ring && jump == na_k - 1) jump = 1;
              if (jump > 1) {
                new_h = 0.5 * h;
                retry = true;
                break;
              }
              double advance;
              if (start_arcs[k - 1] == prev_arc) {
                advance = std::fabs(start_parameters[k - 1] - prev_t);
              } else {
                const bool fwd = forward(k);
                const double left = fwd ? 1.0 - prev_t : prev_t;
                advance = fwd ? start_parameters[k - 1] : 1.0 - start_parameters[k - 1];
                if (left > 2.0 * own) {
                  new_h = 0.5 * h;
                  retry = true;
                  break;
                }
              }
              advance = std::max(advance, w.pt);
              start_addresses[k - 1] = arc_address(curve, start_arcs[k - 1]);
              double ratio = 0.01;
              if (advance >= 1e-8) {
                if (advance <= 1.1 * own) {
                  ratio = own * h / advance;
                } else {
                  const double nh = own * h / advance;
                  if (nh > w.pt) {
                    new_h = nh;
                    retry = true;
                    break;
                  }
                  ratio = nh;
                }
              }
              next_step = std::min(next_step, ratio);
              if (behind(k, prev_arc, prev_t, start_arcs[k - 1], start_parameters[k - 1])) {
                if (cadis(found[k - 1], w.prev_point[k - 1], &kThree) > tl(4))
                  return fail(kFolding, status, stations);
                start_arcs[k - 1] = prev_arc;
                start_parameters[k - 1] = prev_t;
                se::copy(found[k - 1], w.prev_point[k - 1]);
              }
            }
            // A law entry's value at its new position.
            if (is_law) {
              int32_t st = 0;
              if (!evaluate_law(k - w.ng, &st)) {
                if (st == -1) return fail(kLaw, status, stations);
                *status = st;
                trace("CRBX21;", 0);
                return 0;
              }
            }
          }
          if (!retry) {
            placed = true;
            for (int32_t k = 1; k <= N; ++k) {
              se::copy(se::vec(6 + 3 * k), found[k - 1]);
              se::copy(w.prev_point[k - 1], found[k - 1]);
            }
            arc_done = last;
            break;
          }
          // Retry of the station, from the last station placed.
          before.put_back();
          ++retries;
          if (retries > kRetries || !(new_h > w.pt)) {
            if (was_last) {
              // The station had become the arc's last: it is dropped.
              arc_done = true;
              break;
            }
            if (!restarted) {
              restarted = true;
              retries = 0;
              h = h0;
              continue;
            }
            return fail(w.last_flag != 0 ? kLostGrazing : kLost, status, stations);
          }
          h = std::min(spine_step, new_h);
        }
        if (!placed) break;
        // 8. Parallelism of the entries with the spine.
        if (*sweep_class >= 2) {
          double tangent[3];
          evaluate(spine, arc, se::real(se::kS), 1, tangent);
          devor(tangent, &kThree);
          for (int32_t k = 1; k <= N; ++k) {
            double d[3], c[3];
            evaluate(w.entry[k - 1], start_arcs[k - 1], start_parameters[k - 1], 1, d);
            devor(d, &kThree);
            se::cross(tangent, d, c);
            if (se::dot(c, c) > t10 * t10) *sweep_class = -1;
          }
        }
        // 9. The section.
        if (proc(tolerance, request) == 1) return fail(kSection, status, stations);
        // 10. Storage.
        const int32_t station = st_arc + s - 1;
        int32_t capacity = kov::word(utili3, kCapacityWord);
        if (station + 1 >= 300 * capacity + 690) {
          ++capacity;
          kov::set_word(utili3, kCapacityWord, capacity);
          const int32_t grown = 900 * capacity + 2101;
          if (!size_table(kPointsWord, kPointsHandle, 3, grown * 3 * npt))
            return fail(Failure{"ALLOCATION;", -1, 36, 3}, status, stations);
          if (!size_table(kRealsWord, kRealsHandle, 3, grown * nre))
            return fail(Failure{"ALLOCATION;", -2, 36, 3}, status, stations);
          if (!size_table(kBytesWord, kBytesHandle, 0, grown * nby))
            return fail(Failure{"ALLOCATION;", -3, 36, 3}, status, stations);
        }
        store(station, npt, nre, nby);
        w.stored = station;
        if (arc_done) break;
        const double tp = se::real(se::kS);
        t = tp;
        ++s;
        const double e1 = step_at(spine, arc, closed_spine, t);
        const double e2 = step_at(spine, arc, closed_spine, std::min(t + e1, 1.0));
        h = std::min({e1, e2, next_step});
      }
      // g. The tangent break at the end of the arc.
      if (arc != pass.last || (npasses == 2 && ip == 0)) {
        int32_t st = 0;
        const double one = 1.0;
        double angle = 0.0;
        dcocrb(spine, &arc, &one, &angle, &st);
        if (st == 0 && std::fabs(angle) > t2) {
          crefic(&w.stored, &st);
          if (*sweep_class == 2) *sweep_class = 3;
        }
      }
    }
  }
  if (!proper) return fail(kNoPass, status, stations);
  if (point_pass) trace("RATTRAP DEMI-SPINE PONCTUELLE", 0);
  // 8. A last group of fewer than two stations joins the one before.
  if (kov::word(utili5, 433) != 0) {
    unsigned char* list = reinterpret_cast<unsigned char*>(dynar) + 4 * (kov::word(utili5, 423) - 1);
    const int32_t groups = kov::load<int32_t>(list, 0);
    if (groups >= 2 && w.stored - kov::load<int32_t>(list, 4 * groups) < 2) kov::store<int32_t>(list, 0, groups - 1);
  }
  *stations = w.stored;
  trace("CRBX21;", 0);
  return 0;
}
