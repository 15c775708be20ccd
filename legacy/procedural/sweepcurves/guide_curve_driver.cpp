// The guide-curve driver: the guide curves brought to one common arc
// structure, each brought into a local frame of its own with its spine
// abscissa as third coordinate, interpolated across, every strip between
// two consecutive guides swept along the spine and assembled as patches,
// the strips appended to one patchwork surface record that is checked and
// measured against the section curves at the ends and the stations. A
// failed try is run once more with the inputs restored and the coupling of
// the discretisation switched off.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <iterator>

#include "kov/fail.h"
#include "kov/kovcurves.h"
#include "kov/lxsyscomd.h"
#include "kov/sharedwords.h"
#include "kovgeometry.h"
#include "geomoves.h"
#include "kovgeometry_sweeps.h"
#include "kovlxmaths.h"
#include "kovlxsystem.h"
#include "kovsweepcurves.h"
#include "kovsweepsurfaces.h"

namespace cv = kov::curves;

namespace {

// The called routines take their arguments by address, so these constants need storage.
const int32_t kThree = 3, kZero = 0;
// Type codes for altes; take turns them into element sizes of 8, 4 and 1 bytes.
constexpr int32_t kRealType = 3, kIntType = 2, kByteType = 0;
// All eight bits are set, the same pattern that set_flag_at writes; the tests look at the lowest
// bit only.
constexpr int8_t kYes = -1;

// `utilit` seen as bytes counted from 0.
unsigned char* ub(int b) { return reinterpret_cast<unsigned char*>(utilit) + b; }
// b has to be a multiple of 8, because the division drops any remainder: byte 5168 is real 646.
double* ur(int b) { return utilit + b / 8; }
int32_t* ui(int b) { return reinterpret_cast<int32_t*>(ub(b)); }
bool flag_at(int b) { return (*ub(b) & 1u) != 0; }
void set_flag_at(int b, bool v) { *ub(b) = v ? 0xFF : 0; }
// n counts 4-byte words from 1, so word 2 of a list is ui(b)[1].
int32_t iword(int b, int n) { return kov::word(ub(b), n); }
void set_iword(int b, int n, int32_t v) { kov::set_word(ub(b), n, v); }

// Bytes of `utilit` shared with the routines called.
constexpr int kClearFrom = 400, kClearTo = 7072;
constexpr int kSpineDirection = 400;
// Frame and inverse take twelve reals each, three axes and then the origin. 424 + 96 = 520 and 520
// + 96 = 616, so they run right up to the next field.
constexpr int kFrame = 424, kInverse = 520;
constexpr int kWlcofiReals = 616;
// a counts guides from 1: guide 1 lies at byte 712, which is why the table is passed on as this
// offset + 24.
constexpr int kRotatedDirections = 688;  // + 24 a
// A border has 21 vectors of three reals, 504 bytes, and four borders fill the room up to the
// abscissae at 4000. Until the strip's borders are treated, the same room holds the unit tangents
// of the section entries.
constexpr int kBorderTangents = 1984;    // + 504 (border - 1)
constexpr int kAbscissae = 4000;
constexpr int kOneArcRange = 4400;
constexpr int kDeviationWindows = 4424;
constexpr int kSweepReals = 5096;
constexpr int kSweepInts = 5256;
constexpr int kPieceList = 5432;
constexpr int kMeasured = 5552;
// 100 integers reach exactly to the station arcs at 6064, so a longer arc table has to be
// allocated elsewhere.
constexpr int kArcRoom = 5664;
constexpr int kStationArcs = 6064;
constexpr int kWlcofiList = 6184;
constexpr int kCodeList = 6676;
constexpr int kTangentGiven = 6767;
constexpr int kWlcofiFlags = 6876;
constexpr int kBorderFlags = 6886;
// Step 7 uses this byte and the next as the pair of end flags for the tangent routines. Step 10
// then overwrites it with the spine's class, so the two uses must keep their order.
constexpr int kStartPrescribed = 6890;  // from the spine class on: straight spine
constexpr int kEndPrescribed = 6891;
constexpr int kLawFlags = 6892;
constexpr int kMeasuredDirs = 6895;
constexpr int kPointGuide = 6922;  // + i
constexpr int kCode2Guide = 6972;  // + i
constexpr int kArcRoomSize = 100;
constexpr int32_t kMaxGuides = 50;
// The measured curves' addresses (from byte 5552, up to the arc room) and
// direction flags (from byte 6895, up to the point flags) hold 27 curves.
constexpr int32_t kMaxMeasured = 27;
// The list may grow over the code list and the given-tangent flags. That works because steps 11
// and 12 have finished with those fields before step 13 writes the rest of the list.
constexpr int kWlcofiListEnd = kWlcofiFlags;

// The tables held for one try.
enum Table : int {
  // take fills some slots, and others receive handles from altes or from routines that allocate
  // their own result. end_try frees each slot that is not zero, so a handle stored here needs no
  // cleanup at an early return.
  kGuides, kLaws, kScratch, kPiece, kSpineLengths, kEnds, kArcTable, kCommon, kLawsAcross, kInterpolated,
  kSplsu1Table, kByteTable, kRealTable, kStrip, kTables
};

// Deviation report of the discretisation and the module state of a call.
struct Module {
  // The saves must outlive the first try, since the second starts from them; they are therefore
  // kept apart from the handles, which one_try resets.
  int32_t save_reals = 0, save_ints = 0, save_bytes = 0;
  double* reals = nullptr;
  int32_t* ints = nullptr;
  int8_t* bytes = nullptr;
  int8_t flags36[8] = {};
  // Whether the first or second end section is a single point; such an end prescribes no tangent.
  bool end_point[2] = {false, false};
  int32_t handles[kTables] = {};
  KovGuideDeviation report{};
};
// There is one state for all calls, so a call has to finish before another begins.
Module mod;

// The call's arguments in one bundle. The pointers lead to the caller's own storage, so changes to
// flags, entries or sections are seen by the caller and have to be undone before a second try.
struct Args {
  double* data;
  const int32_t *spine, *spine_range, *ng, *curves, *ranges, *codes;
  double *dirs, *tangents;
  const int32_t* np;
  int32_t *sections, *section_ranges;
  const int32_t* ni;
  const int8_t* station_flags;
  const int32_t *nst, *ns, *station_arcs;
  const double *station_t, *station_points;
  int32_t* laws;
  const int32_t *nlaws, *choice;
  const double* real23;
  double *vectors, *scales;
  const int32_t* splsur5;
  double* spine_t;
  int32_t* spine_arcs;
  double* entry_points;
  int32_t* entry_arcs;
  double* entry_t;
  int8_t *entry_dirs, *options;
  const int32_t *k47, *k48;
  int8_t* flags;
  const double* tolerance;
  double* deviations;
  int32_t *guide_report, *surface_index, *surface_handle, *strip;
};

double* rec(double* data, int32_t index) { return kov::legacy_elem(data, index); }
double* dyn(int32_t index) { return kov::legacy_elem(reinterpret_cast<double*>(dynar), index); }
bool yes(int8_t b) { return (b & 1) != 0; }
cv::ArcRange range_of(const double* r) { return kov::load<cv::ArcRange>(r, 0); }
// Arc numbers are narrowed to 16 bits here.
void write_range(int b, int32_t a0, int32_t a1, double t0, double t1) {
  cv::ArcRange r{static_cast<int16_t>(a0), static_cast<int16_t>(a1), 0, t0, t1};
  kov::store(ub(b), 0, r);
}

// A cleared work table of `count` elements in `dynar`, its handle kept in
// the try's slot; nullptr when refused.
void* take(Table slot, int32_t type, int32_t count, int32_t* index = nullptr) {
  int32_t idx = 0, h = 0;
  // An empty table is still given one element, so a null return means refusal and nothing else.
  count = std::max(count, 1);
  if (altes(dynar, &type, &count, &idx, &h) == 1) return nullptr;
  // The slot is simply overwritten: a table already held there must be released first, or its
  // handle is lost.
  mod.handles[slot] = h;
  const int32_t size = type == kRealType ? 8 : type == kIntType ? 4 : 1;
  // idx counts elements of the requested type from 1, so idx 5 of a real table starts at byte 32.
  unsigned char* p = dynar + static_cast<std::ptrdiff_t>(idx - 1) * size;
  std::memset(p, 0, static_cast<std::size_t>(count) * static_cast<std::size_t>(size));
  if (index) *index = idx;
  return p;
}
void release(Table slot) {
  // The slot itself is handed over, not a copy, because end_try later goes through the slots and
  // frees those that are not zero.
  if (mod.handles[slot] != 0) detes(&mod.handles[slot]);
}

// Point and unit first derivative of a curve record at (arc, t).
void point_at(const double* curve, int32_t arc, double t, double* p, int k = 0) {
  // The address from adrarc counts from 1, hence the - 1 below. With k = 1 the derivative comes
  // back, and callers that need a unit vector pass it through devor themselves.
  int32_t adr = 0;
  adrarc(curve, &arc, &adr);
  appor(curve + (adr - 1), &t, p, &kThree, &k);
}
int32_t coefficient_count(const double* curve, int32_t arc) {
  int32_t adr = 0;
  adrarc(curve, &arc, &adr);
  return cv::field(curve + (adr - 1), 1, 2);
}

void sub(const double* a, const double* b, double* c) {
  for (int i = 0; i < 3; ++i) c[i] = a[i] - b[i];
}

// Saves (direction 0) or restores (1) the inputs that a try may change.
void save_inputs(const Args& a, bool restore) {
  // The section curves and, behind them, the curves the laws ride on: a
  // new first entry moves them all.
  const int32_t ng = *a.ng, np = *a.np, ni = *a.ni + *a.nlaws;
  // Saving and restoring run through the same list in the same order, so the offsets agree by
  // construction. A further input needs one line below and more room in the sizes computed by
  // crbcr0.
  const auto move = [&](void* arg, void* save, std::size_t bytes) {
    if (bytes == 0) return;  // an empty input may come without storage
    if (restore) std::memcpy(arg, save, bytes);
    else std::memcpy(save, arg, bytes);
  };
  std::size_t r = 0;
  const auto reals = [&](double* arg, int32_t n) {
    move(arg, mod.reals + r, sizeof(double) * static_cast<std::size_t>(n));
    r += static_cast<std::size_t>(n);
  };
  reals(a.dirs, 3 * ng);
  reals(a.tangents, 3 * np * ng);
  reals(a.vectors, 12 * ng);
  reals(a.scales, ng);
  // Sixty entries of three reals, saved whole whatever the count in use, because step 11 can add
  // an entry during the try.
  reals(a.entry_points, 180);
  reals(a.entry_t, 60);
  move(a.sections, mod.ints, sizeof(int32_t) * static_cast<std::size_t>(ni));
  move(a.section_ranges, mod.ints + ni, sizeof(int32_t) * static_cast<std::size_t>(ni));
  move(a.entry_arcs, mod.ints + 2 * ni, sizeof(int32_t) * 60);
  move(a.entry_dirs, mod.bytes, 31);
  // The driver itself can switch on flags 0 and 1 during a try; without this copy a second try
  // would take them for the caller's wish.
  move(a.flags, mod.flags36, 8);
}

// One try of the computation; the status is its answer.
int32_t one_try(const Args& a, int32_t sign, bool first_try) {
  const int32_t NG = *a.ng, NP = *a.np, NI = *a.ni, NS = *a.ns, NST = *a.nst, NLAWS = *a.nlaws;
  const double tol = *a.tolerance;
  double* data = a.data;
  int32_t st = 0;

  // 1. Reset.
  std::memset(ub(kClearFrom), 0, static_cast<std::size_t>(kClearTo - kClearFrom + 1));
  // end_try frees each of these words that is not zero, so leftovers from earlier work must not be
  // taken for handles.
  for (int w = 427; w <= 436; ++w) kov::set_word(utili5, w, 0);
  std::fill(std::begin(mod.handles), std::end(mod.handles), 0);
  mod.end_point[0] = mod.end_point[1] = false;
  int32_t npieces = 1;
  set_iword(kPieceList, 1, 1);
  int32_t NL = 0;
  *a.surface_handle = 0;
  // Both are only starting values: the discretisation returns its own count K and may replace NC.
  int32_t NC = *a.k48, K = *a.choice;
  int32_t* arc_table = ui(kArcRoom);

  const auto curve = [&](int32_t g) { return rec(data, a.curves[g - 1]); };
  const auto window = [&](int32_t g) { return rec(data, a.ranges[g - 1]); };
  const auto refs = [&](int32_t g) { return a.vectors + 12 * (g - 1); };
  const auto is_point = [&](int32_t g) { return flag_at(kPointGuide + g); };
  // Code 0 asks for no tangent and code 1 for the fixed direction in dirs; the other codes need a
  // tangent law along the guide.
  const auto law_guide = [&](int32_t g) { return a.codes[g - 1] != 0 && a.codes[g - 1] != 1; };

  // 2. The guides' classes.
  for (int32_t i = 1; i <= NG; ++i) {
    int32_t cls = 0;
    s2crvpt(curve(i), window(i), &cls);
    if (cls == 1) set_flag_at(kPointGuide + i, true);
    if (a.codes[i - 1] == 2) set_flag_at(kCode2Guide + i, true);
    // Point guides are counted too, although step 7 gives them no law, so NL is an upper bound for
    // the law slots used.
    if (law_guide(i)) ++NL;
  }
  // 3. The end sections.
  bool S = yes(a.flags[0]), T = yes(a.flags[1]);
  // Taken before step 5 can switch S on, so only end sections supplied by the caller are counted
  // and later measured.
  const int32_t nend = S ? 2 : T ? 1 : 0;
  for (int32_t k = 1; k <= nend; ++k) {
    int32_t cls = 0;
    s2crvpt(rec(data, a.sections[k - 1]), rec(data, a.section_ranges[k - 1]), &cls);
    mod.end_point[k - 1] = cls == 1;
  }
  // 4. The arc-number table.
  int32_t total_arcs = 0;
  for (int32_t i = 1; i <= NG; ++i) {
    const cv::ArcRange r = range_of(window(i));
    // Both ends of the range count: windows over arcs 1 to 4 and 2 to 3 give 4 + 2 = 6.
    total_arcs += r.b - r.a + 1;
  }
  if (total_arcs > kArcRoomSize) {
    int32_t idx = 0, h = 0;
    const int32_t type = kIntType;
    if (altes(ub(kArcRoom), &type, &total_arcs, &idx, &h) == 1) return 36;
    mod.handles[kArcTable] = h;
    // altes was given the arc room as its base, so the index counts from there and not from dynar.
    arc_table = ui(kArcRoom) + (idx - 1);
    std::fill(arc_table, arc_table + total_arcs, 0);
  }

  // 5. The common discretisation.
  int32_t cindex = 0;
  bool s_by_driver = false;
  {
    double tol2 = tol * tol;
    const int32_t four = 4, two = 2, mode = 1;
    int32_t nc = NC, kout = 0, chandle = 0;
    // Reset here so that the deviation of a failed first try cannot appear in the result of the
    // second.
    mod.report = KovGuideDeviation{};
    if (NST == 0 && K == 0) {
      // The plain discretisation gets the coefficient count with a minus sign; the absolute value
      // is taken again when the count comes back.
      nc = -NC;
      pagogo(data, a.curves, a.ranges, a.ng, &kThree, &nc, &tol2, &four, &two, a.options, &sign, &kout, arc_table,
             &mode, &mod.report, &cindex, &chandle, &st);
    } else if (NST == 0) {
      pakoko(data, a.curves, a.ranges, a.ng, &kThree, &nc, &tol2, &four, &two, a.options, &sign, a.choice, &kout,
             arc_table, &mode, &mod.report, &cindex, &chandle, &st);
    } else {
      padodo(data, a.curves, a.ranges, a.ng, &kThree, a.station_t, a.station_arcs, a.nst, a.ns, &nc, &tol2, &four,
             &two, a.options, &sign, a.choice, &kout, arc_table, ui(kStationArcs), &mode, &mod.report, &cindex,
             &chandle, &st);
    }
    // Stored before the status is looked at, so that end_try can free the record even when the
    // discretisation failed.
    mod.handles[kCommon] = chandle;
    *a.guide_report = mod.report.guide;
    if (st != 0) return st;
    K = kout;
    if (nc != 0) NC = std::abs(nc);
    for (int32_t j = 1; j <= NST; ++j)
      if (yes(a.station_flags[j - 1])) {
        ++npieces;
        // Each flagged station opens a new piece at its arc. Flagged arcs 3 and 5 give the list 1,
        // 3, 5: the pieces are arcs 1 to 2, 3 to 4, and 5 to the last.
        set_iword(kPieceList, npieces, iword(kStationArcs, j));
      }
    if ((S || T) && yes(a.options[0]) && npieces > 1) {
      a.flags[0] = kYes;
      S = true;
      // Remembered separately, because steps 8 and 13 treat an S set here differently from one
      // given by the caller, who then also supplies the reference vectors.
      s_by_driver = true;
    }
  }
  const bool s_by_caller = S && !s_by_driver;

  // 6. The guide records in the common structure: slot g of the guide
  // table holds guide g, the slots after NG the tangent laws.
  const double* common = dyn(cindex);
  const int32_t NA = cv::field(common, 1, 1);
  // A header word, three components of NC coefficients and three more words. NC = 6 gives 22
  // words, and with NA = 4 a guide record takes 89.
  const int32_t arc_words = 3 * NC + 4;
  int32_t LREC = NA * arc_words + 1;
  if (NA < 1) return 23;
  double* G = static_cast<double*>(take(kGuides, kRealType, LREC * (NG + NL)));
  double *laws = nullptr, *scratch = nullptr;
  if (!G) return 36;
  if (NL > 0) {
    laws = static_cast<double*>(take(kLaws, kRealType, LREC * NL));
    scratch = static_cast<double*>(take(kScratch, kRealType, LREC));
    if (!laws || !scratch) return 36;
  }
  const auto slot = [&](int32_t g) { return G + static_cast<std::ptrdiff_t>(g - 1) * LREC; };
  {
    int32_t pos = 2;
    for (int32_t g = 1; g <= NG; ++g) {
      double* s = slot(g);
      s[0] = common[0];
      cv::set_field(s, 1, 2, cv::kSpaceCurve);
    }
    // The common record holds arc 1 of guides 1 to NG, then arc 2 of each, and so on. The loops
    // must keep this nesting, because pos only moves forward by the stored arc lengths.
    for (int32_t k = 1; k <= NA; ++k)
      for (int32_t g = 1; g <= NG; ++g) {
        const double* arc = common + (pos - 1);
        const cv::HeaderWord h = cv::header(arc, 1);
        double* to = slot(g) + 1 + static_cast<std::ptrdiff_t>(k - 1) * arc_words;
        // A length below 1 would leave pos standing still or send it backwards.
        if (h.f1 < 1) return 23;
        if (h.f2 == NC) {
          std::memcpy(to, arc, sizeof(double) * static_cast<std::size_t>(std::min<int32_t>(h.f1, arc_words)));
        } else {
          cv::set_header(to, 1, cv::HeaderWord{static_cast<int16_t>(arc_words), static_cast<int16_t>(NC), h.f3, h.f4});
          const int32_t n = std::min<int32_t>(h.f2, NC);
          // Coefficients are stored component by component, so with another count each component
          // starts elsewhere and has to be copied by itself. Missing higher coefficients stay
          // zero, since take cleared the table.
          for (int c = 0; c < 3; ++c)
            std::memcpy(to + 1 + c * NC, arc + 1 + c * h.f2, sizeof(double) * static_cast<std::size_t>(std::max(n, 0)));
        }
        pos += h.f1;
      }
    for (int32_t g = 1; g <= NG; ++g) voiles(slot(g));
    release(kCommon);
  }

  // 7. Tangent data of the guides that are not points.
  int32_t nlslot = 0;
  int32_t law_slot[kMaxGuides + 1] = {};  // law slot (1-based) of guide g, 0 without one
  bool start_prescribed = false;
  for (int32_t i = 1; i <= NG; ++i) {
    // A point guide has no course along which a tangent could be carried, so its law_slot stays 0
    // whatever its code.
    if (is_point(i)) continue;
    const int32_t code = a.codes[i - 1];
    double* dir = a.dirs + 3 * (i - 1);
    if (code == 1) {
      // The given direction is turned to the side of the guide's fourth reference vector, so that
      // its sign agrees with the frame built in step 8.
      if (prosca(dir, refs(i) + 9) < 0.0)
        for (int c = 0; c < 3; ++c) dir[c] = -dir[c];
      continue;
    }
    if (code == 0) continue;
    const bool start = mod.end_point[0] ? false : (S || T);
    const bool end = mod.end_point[1] ? false : (S || (yes(a.options[0]) && start));
    start_prescribed = start_prescribed || start;
    set_flag_at(kStartPrescribed, start);
    set_flag_at(kEndPrescribed, end);
    double* pres = a.tangents + 3 * NP * (i - 1);
    if (yes(a.options[0]) && start) {
      const int32_t moved = std::min(NST == 0 ? 1 : NP - 1, NP - 1);
      // Makes room for a repeated first prescription, running backwards so that nothing is
      // overwritten before it has moved. With NP = 4 and stations present, 2 goes to 3, 1 to 2 and
      // 0 to 1; with NP = 1 nothing moves.
      for (int32_t j = moved; j >= 1; --j) std::memcpy(pres + 3 * j, pres + 3 * (j - 1), 3 * sizeof(double));
    }
    double tolt = std::max(3.0 * tol, 2.0 * kov::shw::tolerance(1));
    const int32_t nbrk = npieces - 1;
    // The first list entry is always arc 1 and is no break, so the breaks start at the second.
    const int32_t* brk = ui(kPieceList) + 1;
    const int8_t* ends = reinterpret_cast<const int8_t*>(ub(kStartPrescribed));
    if (code == 3) {
      skitgt(&i, slot(i), refs(i) + 9, &NC, ends, &nbrk, brk, pres, scratch, &st);
    } else if (code == 2) {
      const int8_t nostep = kYes;
      suijbt(slot(i), refs(i) + 9, &NC, rec(data, code), &kZero, &nostep, &tolt,
             reinterpret_cast<const int8_t*>(ub(kCode2Guide + i)), dir, ends, &nbrk, brk, pres, scratch, &st);
    } else {
      surtgt(rec(data, code), slot(i), refs(i) + 9, &NC, ends, &nbrk, brk, pres, scratch, &st);
    }
    if (st != 0) return st;
    ++nlslot;
    // Law slots are handed out without gaps. If guides 2 and 4 of five have laws, they take slots
    // 1 and 2, stored as records 6 and 7 of the guide table.
    law_slot[i] = nlslot;
    std::memcpy(slot(NG + nlslot), scratch, sizeof(double) * static_cast<std::size_t>(LREC));
  }
  release(kScratch);
  double* piece = nullptr;
  if (npieces > 1) {
    piece = static_cast<double*>(take(kPiece, kRealType, LREC));
    if (!piece) return 36;
  }

  // 8. The local frames.
  const bool flag7 = yes(a.flags[6]), flag8 = yes(a.flags[7]);
  const bool area_scaling = flag7 && !flag8;
  for (int32_t g = 1; g <= NG; ++g) {
    double* R = refs(g);
    double *R1 = R, *R2 = R + 3, *R3 = R + 6, *R4 = R + 9;
    if (!s_by_caller) {
      // A guide without a second reference vector borrows it: an end guide from its only
      // neighbour, an inner guide as the mean of both. A lone guide would have no neighbour to
      // ask.
      if (vor(R2, &kThree) == 0.0 && NG > 1) {
        if (g == 1) std::memcpy(R2, refs(2) + 3, 3 * sizeof(double));
        else if (g == NG) std::memcpy(R2, refs(NG - 1) + 3, 3 * sizeof(double));
        else
          for (int c = 0; c < 3; ++c) R2[c] = 0.5 * (refs(g - 1)[3 + c] + refs(g + 1)[3 + c]);
      }
      devor(R2, &kThree);
      parbis(R4, R2, R3, &kThree);
    }
    double P0[3], P1[3];
    if (npieces > 1 && !s_by_caller) {
      const cv::ArcRange w = range_of(window(g));
      double e[3];
      point_at(curve(g), w.a, w.t0, P0);
      point_at(curve(g), w.b, w.t1, e);
      sub(e, P0, P1);
    } else {
      std::memcpy(P0, R1, sizeof P0);
      std::memcpy(P1, R2, sizeof P1);
    }
    // With this option the end counts as lying on the start, so the last piece runs from its
    // station back to P0.
    if (yes(a.options[0])) P1[0] = P1[1] = P1[2] = 0.0;
    double R4saved[3];
    // R4 is rescaled for each piece below, so its direction is taken from this copy each time.
    std::memcpy(R4saved, R4, sizeof R4saved);
    // Copied before the law is rotated into the local frame: the strip borders in step 14 need it
    // in the original axes, and the guide table is gone by then.
    if (law_slot[g] != 0 && laws)
      std::memcpy(laws + static_cast<std::ptrdiff_t>(law_slot[g] - 1) * LREC, slot(NG + law_slot[g]),
                  sizeof(double) * static_cast<std::size_t>(LREC));
    double* frame = ur(kFrame);
    double* inverse = ur(kInverse);
    for (int32_t p = 1; p <= npieces; ++p) {
      if (npieces > 1) {
        const double* stations = a.station_points + 3 * NS * (g - 1);
        const auto Q = [&](int32_t j) { return stations + 3 * (j - 1); };
        bool unit = false;
        if (p == 1) {
          if (S || T) {
            std::memcpy(R1, P0, 3 * sizeof(double));
            sub(Q(1), P0, R2);
          } else {
            // Without a section at the start, the first piece is measured from its far station
            // back to the guide's start, with a unit vector in place of the real chord.
            std::memcpy(R1, Q(1), 3 * sizeof(double));
            sub(P0, Q(1), R2);
            unit = true;
          }
        } else if (p == npieces) {
          std::memcpy(R1, Q(p - 1), 3 * sizeof(double));
          for (int c = 0; c < 3; ++c) R2[c] = P1[c] + P0[c] - Q(p - 1)[c];
          unit = !S;
        } else {
          std::memcpy(R1, Q(p - 1), 3 * sizeof(double));
          sub(Q(p), Q(p - 1), R2);
        }
        double L = std::sqrt(vor(R2, &kThree));
        if (unit) devor(R2, &kThree);
        // A zero chord would make R4 vanish as well, so the length falls back to 1.
        if (unit || L == 0.0) L = 1.0;
        double u4[3];
        std::memcpy(u4, R4saved, sizeof u4);
        devor(u4, &kThree);
        double c3[3];
        parvis(u4, R2, c3, &kThree);
        devor(c3, &kThree);
        std::memcpy(R3, c3, sizeof c3);
        for (int c = 0; c < 3; ++c) R4[c] = L * u4[c];
        // The piece's arcs, with a header of their own.
        const int32_t first = iword(kPieceList, p);
        // A piece ends one arc before the next one starts, and the last ends at NA. Stations out
        // of order or beyond the common arcs fail the check that follows.
        const int32_t last = p == npieces ? NA : iword(kPieceList, p + 1) - 1;
        if (first < 1 || last < first || last > NA) return 23;
        piece[0] = 0.0;
        cv::set_field(piece, 1, 1, static_cast<int16_t>(last - first + 1));
        cv::set_field(piece, 1, 2, cv::kSpaceCurve);
        std::memcpy(piece + 1, slot(g) + 1 + static_cast<std::ptrdiff_t>(first - 1) * arc_words,
                    sizeof(double) * static_cast<std::size_t>((last - first + 1) * arc_words));
      }
      // The frame: three axes and the origin.
      if (vor(R2, &kThree) < kov::shw::tolerance(4)) {
        double* ax3 = frame + 6;
        std::memcpy(ax3, R4, 3 * sizeof(double));
        devor(ax3, &kThree);
        parbis(ax3, P0, frame, &kThree);
        parbis(ax3, frame, frame + 3, &kThree);
      } else {
        // The three vectors are divided by the same length, that of R2, so R3 and R4 keep their
        // scale relative to it.
        const double l = std::sqrt(vor(R2, &kThree));
        for (int c = 0; c < 3; ++c) {
          frame[c] = R2[c] / l;
          frame[3 + c] = R3[c] / l;
          frame[6 + c] = R4[c] / l;
        }
      }
      std::memcpy(frame + 9, R1, 3 * sizeof(double));
      // A singular frame has no inverse: the guide cannot be brought into
      // it, and the try fails rather than moving the guide by a stale one.
      int32_t ierr = 0;
      inmat3(frame, inverse, &ierr);
      if (ierr != 0) {
        int32_t diag = 8;
        bftier(&diag, "CRBCR0;", 7);
        return 23;
      }
      if (npieces == 1) {
        if (tpcour(inverse, slot(g), slot(g)) != 0) return 23;
      } else {
        if (tpcour(inverse, piece, piece) != 0) return 23;
        const int32_t first = iword(kPieceList, p);
        const int32_t last = p == npieces ? NA : iword(kPieceList, p + 1) - 1;
        std::memcpy(slot(g) + 1 + static_cast<std::ptrdiff_t>(first - 1) * arc_words, piece + 1,
                    sizeof(double) * static_cast<std::size_t>((last - first + 1) * arc_words));
      }
    }
    if (area_scaling) {
      write_range(kOneArcRange, 1, NA, 0.0, 1.0);
      const double area = std::fabs(supair(slot(g), ur(kOneArcRange)));
      const double l1 = std::sqrt(vor(frame, &kThree)), l2 = std::sqrt(vor(frame + 3, &kThree));
      // The area was measured in local coordinates; the lengths of the first two axes bring it
      // back to true size. The caller's value gives only the sign: an old -2 with area 5 and
      // lengths 1 and 0.5 becomes -2.5.
      a.scales[g - 1] = std::copysign(1.0, a.scales[g - 1]) * area * l1 * l2;
    }
    if (law_slot[g] != 0) {
      double rotation[12];
      std::memcpy(rotation, inverse, sizeof rotation);
      // A tangent law holds vectors, not points, so the shift of the origin must not act on it.
      rotation[9] = rotation[10] = rotation[11] = 0.0;
      if (tpcour(rotation, slot(NG + law_slot[g]), slot(NG + law_slot[g])) != 0) return 23;
    }
    if (a.codes[g - 1] == 1) {
      const double* d = a.dirs + 3 * (g - 1);
      double* r = ur(kRotatedDirections + 24 * g);
      fmat61(d, d + 1, d + 2, inverse, r, r + 1, r + 2);
      devor(r, &kThree);
      // The rotated direction is kept with a third component that is not negative; that component
      // lies along the spine abscissa.
      if (r[2] < 0.0)
        for (int c = 0; c < 3; ++c) r[c] = -r[c];
    }
  }

  // 9. The spine's arc lengths and each guide's spine abscissa as its
  // third coordinate.
  const double* spine = rec(data, *a.spine);
  const double* spine_window = rec(data, *a.spine_range);
  {
    // The guides' arcs are expected in rising order along the spine; the table of lengths spans
    // from the first guide's arc to the last one's.
    const int32_t first = a.spine_arcs[0], last = a.spine_arcs[NG - 1];
    if (first < 1 || last < first) return 23;
    int32_t index = 0;
    double* table = static_cast<double*>(take(kSpineLengths, kRealType, 21 * (last - first + 1), &index));
    if (!table) return 36;
    write_range(kOneArcRange, first, last, a.spine_t[0], a.spine_t[NG - 1]);
    double length = 0.0;
    abscrb(ur(kOneArcRange), spine, &kThree, table, &length);
    // The sweep finds the length table through this index, so the table stays allocated until the
    // end of the try.
    set_iword(kSweepInts, 1, index);
    for (int32_t g = 1; g <= NG; ++g) {
      const int32_t arc = a.spine_arcs[g - 1];
      const int32_t n = coefficient_count(spine, arc);
      const double s = cor(table + 21 * (arc - first), &n, &a.spine_t[g - 1]);
      ur(kAbscissae)[g - 1] = s;
      for (int32_t k = 1; k <= NA; ++k) {
        double* z = slot(g) + 1 + static_cast<std::ptrdiff_t>(k - 1) * arc_words + 1 + 2 * NC;
        // A constant third coordinate: the first coefficient carries the abscissa and the others
        // are zero, so the whole guide lies at one height along the spine.
        z[0] = s;
        std::fill(z + 1, z + NC, 0.0);
      }
      voiles(slot(g));
    }
  }

  // 10. The spine's class; the entries of the sweep.
  {
    int32_t cls = 0;
    s2crvpt(spine, spine_window, &cls);
    set_flag_at(kStartPrescribed, cls == 2);
  }
  const bool straight = flag_at(kStartPrescribed);
  int32_t nsec = NI + npieces - 1;

  // 11. End data and the laws across the guides.
  {
    // The laws across the guides are left out when S is on, or when a curved spine has T and flag
    // 2 on. Area scaling needs them in either case.
    const bool skip = (S && !area_scaling) || (!area_scaling && !straight && !S && T && yes(a.flags[2]));
    if (!skip) {
      set_flag_at(kLawFlags, straight && !S && !T);
      set_flag_at(kLawFlags + 1, !S && !yes(a.flags[2]));
      set_flag_at(kLawFlags + 2, area_scaling);
      // Six reals a guide for its two end points, then three a guide for its tangent. With NG = 3,
      // guide 2 has its points from offset 6 and its tangent from offset 21.
      double* ends = static_cast<double*>(take(kEnds, kRealType, 9 * NG));
      if (!ends) return 36;
      for (int32_t g = 1; g <= NG; ++g) {
        const cv::ArcRange w = range_of(window(g));
        point_at(curve(g), w.a, w.t0, ends + 6 * (g - 1));
        point_at(curve(g), w.b, w.t1, ends + 6 * (g - 1) + 3);
        double* t = ends + 6 * NG + 3 * (g - 1);
        if (a.codes[g - 1] == 1) std::memcpy(t, ur(kRotatedDirections + 24 * g), 3 * sizeof(double));
        else if (law_slot[g] != 0) point_at(slot(NG + law_slot[g]), 1, 0.0, t);
        set_flag_at(kTangentGiven + g - 1, a.codes[g - 1] != 0 && !is_point(g));
      }
      const int32_t np1 = npieces - 1;
      int32_t pos = 0, tw1 = 0, tw2 = 0, size = 0, h = 0;
      crbc01(ends, a.vectors, a.ng, reinterpret_cast<const int8_t*>(ub(kTangentGiven)), ends + 6 * NG,
             reinterpret_cast<const int8_t*>(ub(kLawFlags)), a.options, a.flags, &np1, a.ns, a.station_points,
             spine, ur(kAbscissae), a.scales, ur(kSpineDirection), &pos, &tw1, &tw2, &size, &h, &st);
      // Kept before the status is tested, so a failure still gives the table back.
      mod.handles[kLawsAcross] = h;
      release(kEnds);
      if (st != 0) return st;
      set_iword(kSweepInts, 2, tw1);
      set_iword(kSweepInts, 4, tw2);
      set_iword(kSweepInts, 6, size);
      if (!T && !S && npieces == 1) {
        // A new first entry: every entry moves up one place.
        const int32_t entries = nsec + NLAWS;
        // The sweep integers have 44 places up to the piece list at byte 5432. Fourteen are fixed
        // and two serve the strip's spine ends, which leaves 28 for entries.
        if (entries + 1 > 28) return 23;
        // From the top down, so that each entry is copied before the one below it takes its place.
        // The laws' entries lie behind the sections and move with them.
        for (int32_t e = entries; e >= 1; --e) {
          a.entry_arcs[e] = a.entry_arcs[e - 1];
          a.entry_t[e] = a.entry_t[e - 1];
          a.entry_dirs[e] = a.entry_dirs[e - 1];
          std::memcpy(a.entry_points + 3 * e, a.entry_points + 3 * (e - 1), 3 * sizeof(double));
        }
        for (int32_t e = entries; e >= 1; --e) {
          a.sections[e] = a.sections[e - 1];
          a.section_ranges[e] = a.section_ranges[e - 1];
        }
        std::memcpy(a.entry_points, a.vectors, 3 * sizeof(double));
        if (!straight) {
          // A curved spine acts as the first section itself, starting at the first guide.
          a.sections[0] = *a.spine;
          a.section_ranges[0] = *a.spine_range;
          a.entry_arcs[0] = a.spine_arcs[0];
          a.entry_t[0] = a.spine_t[0];
        } else {
          a.flags[1] = kYes;
          T = true;
          a.entry_arcs[0] = 1;
          a.entry_t[0] = 0.0;
          write_range(kOneArcRange, 1, NG - 1, 0.0, 1.0);
          a.sections[0] = ideca8(data, dyn(pos));
          // The stored index leads back into utilit, so the one-arc range must not be rewritten
          // during the rest of the try.
          a.section_ranges[0] = ideca8(data, ub(kOneArcRange));
        }
        ++nsec;
        a.entry_dirs[0] = kYes;
      }
    }
  }

  // 12. Interpolation across the guides.
  {
    bool any = false;
    for (int32_t g = 1; g <= NG; ++g) {
      // With S on, or at a point guide, the interpolation gets no tangent condition even though
      // the guide has a code.
      const int32_t code = S || is_point(g) ? 0 : a.codes[g - 1];
      set_iword(kCodeList, g, code);
      any = any || code != 0;
    }
    int32_t sindex = 0, shandle = 0, ssize = 0, one = 1;
    int32_t* codes = ui(kCodeList);
    // Without a code or a prescribed start, the rotated directions and laws go to splsur as they
    // are; otherwise splsu1 first prepares its own versions in the table.
    if (!any || !start_prescribed) {
      splsur(G, &LREC, a.ng, &one, a.splsur5, ur(kRotatedDirections + 24), codes, slot(NG + 1), &nlslot, &sindex,
             &shandle, &ssize, &st);
    } else {
      // The first 150 reals hold three for each of up to 50 guides; the law records follow from
      // offset 150.
      double* t = static_cast<double*>(take(kSplsu1Table, kRealType, LREC * std::max(nlslot, 1) + 150));
      if (!t) return 36;
      const int32_t two = 2;
      if (splsu1(rec(data, a.sections[0]), rec(data, a.section_ranges[0]), &two, a.ng, a.codes, a.vectors,
                 ur(kRotatedDirections + 24), slot(NG + 1), &LREC, t, t + 150) != 0)
        return 3999;
      splsur(G, &LREC, a.ng, &one, a.splsur5, t, codes, t + 150, &nlslot, &sindex, &shandle, &ssize, &st);
      release(kSplsu1Table);
    }
    mod.handles[kInterpolated] = shandle;
    if (st != 0) return st;
    set_iword(kWlcofiList, 1, sindex);
    set_iword(kWlcofiList, 2, ssize);
    // The interpolation has taken over what it needs from the guide records; the unrotated copies
    // in laws stay for the strip borders.
    release(kGuides);
    G = nullptr;
  }

  // 13. The sweep's records and the deviation windows.
  double* R = ur(kSweepReals);
  // The eight flag bytes travel inside one real. They are copied as bytes, since they are no
  // number.
  std::memcpy(R, a.flags, 8);
  std::memcpy(R + 1, ur(kSpineDirection), 3 * sizeof(double));
  R[4] = R[5] = 0.0;
  *ur(5168) = *a.real23;
  set_iword(kSweepInts, 3, 1);
  set_iword(kSweepInts, 5, 1);
  set_iword(kSweepInts, 7, 1);
  set_iword(kSweepInts, 8, NG - 1);
  set_iword(kSweepInts, 9, a.options[0]);
  set_iword(kSweepInts, 10, a.spine_arcs[0]);
  set_iword(kSweepInts, 11, npieces - 1);
  set_iword(kSweepInts, 12, s_by_driver ? 1 : 0);
  set_iword(kSweepInts, 13, npieces + 2);
  {
    int32_t extra = 0;
    for (int32_t g = 1; g < NG; ++g)
      if (a.splsur5[g - 1] != 0) ++extra;
    // The interpolated tracks run over arcs 1 to NG - 1 plus the inserted points.
    set_iword(kWlcofiList, 3, 1);
    set_iword(kWlcofiList, 4, NG - 1 + extra);
    set_iword(kWlcofiList, 5, npieces);
    int32_t w = 6;
    const int32_t capacity = (kWlcofiListEnd - kWlcofiList) / 4;
    // Tested before anything is written, because the list's length depends on the pieces, stations
    // and K. The room is 692 bytes, 173 words.
    if (w + npieces + 1 + NST + K > capacity) return 23;
    // From here the list matches what repcr3 reads: the piece count as its groups, these first
    // arcs, the station arcs as its joins, and the K arc numbers as the joins left unsmoothed.
    for (int32_t p = 1; p <= npieces; ++p) set_iword(kWlcofiList, w++, iword(kPieceList, p));
    set_iword(kWlcofiList, w++, NST);
    for (int32_t j = 1; j <= NST; ++j) set_iword(kWlcofiList, w++, iword(kStationArcs, j));
    for (int32_t j = 1; j <= K; ++j) set_iword(kWlcofiList, w++, arc_table[j - 1]);
  }
  *ur(kWlcofiReals) = tol;
  std::memcpy(ub(kWlcofiReals + 8), a.flags, 8);
  *ur(kWlcofiReals + 16) = *a.real23;
  for (int32_t e = 1; e <= nsec; ++e) {
    int32_t adr = 0;
    adrarc(rec(data, a.sections[e - 1]), &a.entry_arcs[e - 1], &adr);
    // The record address of each section's current arc, from integer 15 on, in entry order.
    set_iword(kSweepInts, 14 + e, adr);
  }
  int8_t* byte_table = static_cast<int8_t*>(take(kByteTable, kByteType, 4 * NC * NA));
  if (!byte_table) return 36;
  std::memset(byte_table, 0xFF, static_cast<std::size_t>(2 * NC * NA));
  double* real_table = static_cast<double*>(take(kRealTable, kRealType, 6 * NC * NA));
  if (!real_table) return 36;
  int32_t nflagged = 0;
  int32_t measured_entry[kMaxMeasured] = {};
  int32_t nmeasured = 0;
  for (int32_t e = 1; e <= nend; ++e) measured_entry[nmeasured++] = e;
  for (int32_t j = 1; j <= NST; ++j)
    if (yes(a.station_flags[j - 1]) && nmeasured < kMaxMeasured) {
      // The end sections come first in the entries, so station j is entry nend + j.
      measured_entry[nmeasured++] = nend + j;
      ++nflagged;
    }
  for (int32_t m = 0; m < nmeasured; ++m) {
    const int32_t e = measured_entry[m];
    // Only the start of the window is known now. The end is filled in after the last strip, when
    // the entries stand where the sweep stopped.
    write_range(kDeviationWindows + 24 * m, a.entry_arcs[e - 1], 0, a.entry_t[e - 1], 0.0);
    set_iword(kMeasured, m + 1, a.sections[e - 1]);
  }

  // 14. The strips.
  double* result = nullptr;
  int32_t result_index = 0;
  const int32_t nentries = nsec + NLAWS;
  for (int32_t k = 1; k <= NG - 1; ++k) {
    // The strip's spine window behind the entries.
    a.entry_arcs[nentries] = a.spine_arcs[k - 1];
    a.entry_arcs[nentries + 1] = a.spine_arcs[k];
    // Two extra entries behind the sections and laws give the spine parameters of guides k and k +
    // 1, between which this strip is swept.
    a.entry_t[nentries] = a.spine_t[k - 1];
    a.entry_t[nentries + 1] = a.spine_t[k];
    for (int e = 0; e < 2; ++e) {
      int32_t adr = 0;
      adrarc(spine, &a.entry_arcs[nentries + e], &adr);
      set_iword(kSweepInts, 15 + nentries + e, adr);
    }
    if (a.codes[k] != 0)
      for (int32_t e = 1; e <= nsec; ++e) {
        double* t = ur(kBorderTangents + 24 * (e - 1));
        point_at(rec(data, a.sections[e - 1]), a.entry_arcs[e - 1], a.entry_t[e - 1], t, 1);
        devor(t, &kThree);
        // A section run against its own direction needs its tangent reversed.
        if (!yes(a.entry_dirs[e - 1]))
          for (int c = 0; c < 3; ++c) t[c] = -t[c];
      }
    // Start values are set for the first strip only; the later strips go on from the state the
    // sweep has reached.
    if (k == 1) {
      for (int32_t m = 1; m <= NLAWS; ++m) {
        const int32_t e = nsec + m;
        a.entry_dirs[e - 1] = kYes;
        const double* law = rec(data, a.laws[m - 1]);
        double value = 0.0;
        int32_t lst = 0;
        evaloi(law, &a.entry_arcs[e - 1], &a.entry_t[e - 1], &kZero, &value, &lst);
        // Outside its range a law gives the value at its nearer end (1); a
        // law that cannot be evaluated ends the try.
        if (lst != 0 && lst != 1) return lst;
        // A law of three components stands for a reference's normal, which
        // the saved pile completes; any other gives its value.
        if (cv::field(law, 1, 2) != 3) {
          utili5[m + 97] = value;
        } else {
          int32_t largest = 0;
          s2xtst(&m, &largest, &st);
          if (st != 0) return st;
          // When s2xtst answers 2, the law takes over the direction of the law before it, which
          // the first law does not have.
          if (largest == 2 && m > 1) a.entry_dirs[e - 1] = a.entry_dirs[e - 2];
          s2xnor(&m, spine, &a.entry_arcs[nentries], &a.entry_t[nentries], &kZero, &kZero, utili5 + m + 97, &st);
          if (st != 0) return st;
        }
      }
      const int32_t arc = a.entry_arcs[nentries];
      // The start state on the spine: the parameter in real 0, arc number and coefficient count
      // together in real 1, the point from real 2, the unit tangent from real 5 and the entry
      // points from real 8.
      utili5[0] = a.entry_t[nentries];
      kov::set_word(utili5, 3, arc);
      kov::set_word(utili5, 4, coefficient_count(spine, arc));
      point_at(spine, arc, a.entry_t[nentries], utili5 + 2);
      point_at(spine, arc, a.entry_t[nentries], utili5 + 5, 1);
      devor(utili5 + 5, &kThree);
      std::memcpy(utili5 + 8, a.entry_points, sizeof(double) * static_cast<std::size_t>(3 * std::min(nsec, 57)));
      // The first frame is computed by a direct call; during the sweep crbx21 calls the same
      // routine itself.
      cancr1(R, ui(kSweepInts));
    }
    // These counts fix the block sizes of the stored frame and law tables, and repcr3 derives the
    // same sizes from the same flags. One piece with only flag 3 on gives 4 points and 1 real a
    // station.
    int32_t points = npieces + 2 + yes(a.flags[3]) + yes(a.flags[4]) + yes(a.flags[5]);
    int32_t reals = 1 + yes(a.flags[4]) + yes(a.flags[5]) + yes(a.flags[6]);
    int32_t bytes = 0, counter = 0, kind = 0;
    crbx21(data, const_cast<int32_t*>(a.spine_range), const_cast<int32_t*>(a.spine), a.sections, a.section_ranges,
           &nsec, a.laws, const_cast<int32_t*>(a.nlaws), a.entry_arcs, ui(kSweepInts + 56), a.entry_t, a.entry_dirs,
           a.options + 2, &points, &reals, &bytes, &counter, cancr1, R, ui(kSweepInts), &kind, &st);
    if (st == 393) st = 245;
    if (st != 0) return st;
    if (k == NG - 1)
      for (int32_t m = 0; m < nmeasured; ++m) {
        const int32_t e = measured_entry[m];
        // The start half written in step 13 is loaded back and kept; only the end arc and
        // parameter are replaced.
        cv::ArcRange w = kov::load<cv::ArcRange>(ub(kDeviationWindows + 24 * m), 0);
        w.b = static_cast<int16_t>(a.entry_arcs[e - 1]);
        w.t1 = a.entry_t[e - 1];
        kov::store(ub(kDeviationWindows + 24 * m), 0, w);
        *ub(kMeasuredDirs + m) = static_cast<unsigned char>(a.entry_dirs[e - 1]);
      }
    // The strip's patches.
    set_flag_at(kWlcofiFlags, yes(a.options[0]));
    set_flag_at(kWlcofiFlags + 1, K != 0);
    set_flag_at(kWlcofiFlags + 2, yes(a.flags[3]));
    set_flag_at(kWlcofiFlags + 3, is_point(k));
    set_flag_at(kWlcofiFlags + 4, is_point(k + 1));
    // Stations call for the grouped placement, which turns each piece between two guide points.
    // Without them flag7 decides between the two simpler callbacks.
    kov_geo_frame_proc place = NST > 0 ? repcr3 : flag7 ? repcr2 : repcr1;
    int32_t frames = NA, zero = 0, continuity = kind == 3 ? 2 : 4, ncm1 = NC - 1, k34 = *a.k47 - 1;
    int32_t h = 0, index = 0, out1 = 0;
    // The distance along the spine between the strip's two guides, from the abscissae of step 9.
    double span = ur(kAbscissae)[k] - ur(kAbscissae)[k - 1];
    wlcofi(place, reinterpret_cast<int8_t*>(ub(kWlcofiFlags)), ui(kWlcofiList), ur(kWlcofiReals), &counter, &span,
           &frames, &zero, &continuity, &ncm1, &k34, byte_table, real_table, reinterpret_cast<int8_t*>(dynar + 8),
           dynar, &h, &index, &out1, a.strip, &st);
    mod.handles[kStrip] = h;
    if (st != 0) return st;
    double* strip = reinterpret_cast<double*>(dynar) + index;
    *a.strip -= 4;
    // The borders of the strip that follow a tangent prescription.
    std::memset(ub(kBorderFlags), 0, 4);
    for (int border : {1, 3}) {
      const int32_t g = border == 1 ? k : k + 1;
      const int32_t code = a.codes[g - 1];
      if (code == 0) continue;
      set_flag_at(kBorderFlags - 1 + border, true);
      double* law = law_slot[g] != 0 && laws ? laws + static_cast<std::ptrdiff_t>(law_slot[g] - 1) * LREC : nullptr;
      // An inner guide borders two strips, but its law may be converted in place only once. It
      // happens where the guide first appears, as the far border: guide 3 in strip 2, and strip 3
      // uses the converted law. Guide 1 has no earlier strip and is converted in strip 1.
      if (law && !is_point(g) && (g == 1 ? k == 1 : g == k + 1)) copobe(law, law);
      // The strip's rows follow the spine and its columns the guide's
      // common arcs: the guide borders the first row (border 1) or the
      // last (border 3), one patch for each of its arcs.
      const int32_t rows = cv::field(strip, 1, 1), columns = cv::field(strip, 1, 2);
      const int32_t i = border == 1 ? 1 : rows;
      for (int32_t j = 1; j <= columns; ++j) {
        faicar(strip, &i, &j);
        double* td = ur(kBorderTangents + 504 * (border - 1));
        std::fill(td, td + 63, 0.0);
        // A fixed direction is reversed at the far border, where the guide lies on the strip's
        // other side.
        const double sense = border == 1 ? 1.0 : -1.0;
        if (law) {
          // Columns beyond the law's arcs keep the zero tangents set above.
          if (j <= cv::field(law, 1, 1)) {
            int32_t adr = 0;
            adrarc(law, &j, &adr);
            const double* arc = law + (adr - 1);
            // A border has room for 21 vectors. The law stores its coefficients component by
            // component, while the border wants x, y and z side by side.
            const int32_t n = std::min<int32_t>(cv::field(arc, 1, 2), 21);
            for (int32_t q = 0; q < n; ++q)
              for (int c = 0; c < 3; ++c) td[3 * q + c] = arc[1 + c * cv::field(arc, 1, 2) + q];
          }
        } else {
          for (int32_t q = 0; q < 21; ++q)
            for (int c = 0; c < 3; ++c) td[3 * q + c] = sense * a.dirs[3 * (g - 1) + c];
        }
        int32_t cst = 0;
        catin(reinterpret_cast<const int8_t*>(ub(kBorderFlags)), ur(kBorderTangents), &cst);
        // garvol runs only when catin accepted the border data; an error from either of them ends
        // the try.
        if (cst == 0) garvol(&cst);
        if (cst != 0) return cst;
        tercar(strip, &i, &j);
      }
    }
    // The strip appended to the result.
    {
      const int32_t words = *a.strip;
      const int32_t rows = cv::field(strip, 1, 1), columns = cv::field(strip, 1, 2);
      int32_t type = kRealType, count = 0, idx = 0;
      if (!result) {
        // words leaves out the four leading words, the header and three boxes, which the result
        // carries only once, from its first strip.
        count = words + 4;
        if (altes(dynar, &type, &count, &idx, a.surface_handle) == 1) return 36;
        result_index = idx;
        result = dyn(idx);
        std::memcpy(result, strip, sizeof(double) * static_cast<std::size_t>(count));
      } else {
        int32_t old = 0;
        lonsrf(result, &old);
        // Strips are stacked row upon row, which needs the same number of columns in each.
        if (cv::field(result, 1, 2) != columns) return 23;
        count = old + words;
        // Only the new patches are copied below, so altes, given the existing handle, is relied on
        // to keep the old words. The table may have moved, so pointer and index are taken afresh.
        if (altes(dynar, &type, &count, &idx, a.surface_handle) == 1) return 36;
        result_index = idx;
        result = dyn(idx);
        std::memcpy(result + old, strip + 4, sizeof(double) * static_cast<std::size_t>(words));
        cv::set_field(result, 1, 1, static_cast<int16_t>(cv::field(result, 1, 1) + rows));
        for (int w = 2; w <= 4; ++w) {
          // Each of the three boxes grows to cover the new strip: 0 to 4 joined with 3 to 9
          // becomes 0 to 9.
          const cv::BoxWord b0 = cv::box(result, w), b1 = cv::box(strip, w);
          cv::set_box(result, w, cv::BoxWord{std::min(b0.min, b1.min), std::max(b0.max, b1.max)});
        }
      }
      *a.surface_index = result_index;
      release(kStrip);
    }
  }
  if (!result) return 23;

  // 15. Final treatment and check.
  grisur(result, &kZero);
  lonsrf(result, a.strip);
  if (first_try) {
    int32_t code = 0;
    // Only the first try is put to this check. Its failure starts the second try, whose result is
    // accepted without it.
    verdur(result, &code);
    if (code != 0) return code;
  }

  // 16. Deviation from the end sections and the flagged stations.
  if (nmeasured > 0) {
    int8_t proj = 0;
    su2err(ui(kMeasured), reinterpret_cast<double*>(ub(kDeviationWindows)), result, &nmeasured, &nend, &nflagged,
           &nflagged, ui(kPieceList) + 1, &kZero, &proj, reinterpret_cast<const int8_t*>(ub(kMeasuredDirs)),
           a.deviations, &st);
    if (st != 0) return st;
  }
  // The measured curves take four reals each, so with two of them the discretisation's point goes
  // to places 8 to 10 and its distance to place 11. The caller's array needs room for one block
  // more than the measured curves.
  double* after = a.deviations + 4 * nmeasured;
  std::memcpy(after, mod.report.point, 3 * sizeof(double));
  after[3] = mod.report.distance;
  return 0;
}

// End of a try: the result freed when the try failed, every table of the
// try given back, the trace.
void end_try(const Args& a, int32_t status) {
  // After a success the surface belongs to the caller and must survive; after a failure nobody
  // would free it.
  if (status != 0 && *a.surface_handle != 0) detes(a.surface_handle);
  for (int w = 427; w <= 436; ++w) {
    int32_t h = kov::word(utili5, w);
    // detes works on a local copy, so the word itself has to be cleared separately.
    if (h != 0) detes(&h);
    kov::set_word(utili5, w, 0);
  }
  for (int32_t& h : mod.handles)
    if (h != 0) detes(&h);
  bftier(&status, "CRBCR0;", 7);
}

void free_saves() {
  // Handles still at zero are passed over, so this also serves when only some of the saves were
  // obtained.
  for (int32_t* h : {&mod.save_reals, &mod.save_ints, &mod.save_bytes})
    if (*h != 0) detes(h);
  mod.reals = nullptr;
  mod.ints = nullptr;
  mod.bytes = nullptr;
}

}  // namespace

// Checks the counts, saves the inputs and runs one_try up to twice, each time followed by end_try.
// The function result is 0 in all cases; success or failure is told by status alone, and on
// success the surface is left in surface_handle.
int32_t crbcr0(double* data, const int32_t* spine, const int32_t* spine_range, const int32_t* ng, const int32_t* curves,
               const int32_t* ranges, const int32_t* codes, double* dirs, double* tangents, const int32_t* np,
               int32_t* sections, int32_t* section_ranges, const int32_t* ni, const int8_t* station_flags,
               const int32_t* nst, const int32_t* ns, const int32_t* station_arcs, const double* station_t,
               const double* station_points, int32_t* laws, const int32_t* nlaws, const int32_t* choice,
               const double* real23, double* vectors, double* scales, const int32_t* splsur5, double* spine_t,
               int32_t* spine_arcs, double* entry_points, int32_t* entry_arcs, double* entry_t, int8_t* entry_dirs,
               int8_t* options, const int32_t* k47, const int32_t* k48, int8_t* flags, const double* tolerance,
               double* deviations, int32_t* guide_report, int32_t* surface_index, int32_t* surface_handle,
               int32_t* strip, int32_t* status) {
  // The members are filled by position, so this order has to follow the declaration of Args
  // exactly.
  const Args a{data,        spine,          spine_range, ng,          curves,       ranges,     codes,
               dirs,        tangents,       np,          sections,    section_ranges, ni,       station_flags,
               nst,         ns,             station_arcs, station_t,  station_points, laws,     nlaws,
               choice,      real23,         vectors,     scales,      splsur5,      spine_t,    spine_arcs,
               entry_points, entry_arcs,    entry_t,     entry_dirs,  options,      k47,        k48,
               flags,       tolerance,      deviations,  guide_report, surface_index, surface_handle, strip};
  mod = Module{};
  // A surface needs two guides at least. The per-guide fields of `utilit`
  // hold 50 guides (the point flags from byte 6923 run into the flags of
  // the code-2 guides from byte 6973, the abscissae from byte 4000 into the
  // one-arc range at byte 4400): more would write one guide's data over
  // another's.
  // The end sections and the curves of the flagged stations are measured
  // at the end; their fields hold 27 (kMaxMeasured).
  const auto measured = [&] {
    // S stands for two end sections and T alone for one, the same count that one_try makes.
    int32_t n = yes(flags[0]) ? 2 : yes(flags[1]) ? 1 : 0;
    for (int32_t j = 1; j <= *nst; ++j)
      if (yes(station_flags[j - 1])) ++n;
    return n;
  };
  if (*ng < 2 || *ng > kMaxGuides || *np < 0 || *ni < 0 || *nlaws < 0 || *ni + *nlaws > 30 || *nst < 0 || *ns < *nst ||
      measured() > kMaxMeasured) {
    *status = 23;
    bftier(status, "CRBCR0;", 7);
    return 0;
  }
  // Entry: the inputs a try may change are saved.
  *status = 36;
  {
    // These sizes mirror save_inputs: 3 np + 16 reals a guide for directions, tangents, vectors
    // and scale, and 240 for entry points and parameters. Three guides with np = 2 need 3 * 22 +
    // 240 = 306.
    const int32_t nr = *ng * (3 * *np + 16) + 240, nint = 2 * (*ni + *nlaws) + 60, nb = 31;
    int32_t idx = 0;
    int32_t type = kRealType;
    if (altes(dynar, &type, &nr, &idx, &mod.save_reals) == 1) {
      free_saves();
      return 0;
    }
    mod.reals = dyn(idx);
    type = kIntType;
    if (altes(dynar, &type, &nint, &idx, &mod.save_ints) == 1) {
      free_saves();
      return 0;
    }
    mod.ints = kov::legacy_elem(reinterpret_cast<int32_t*>(dynar), idx);
    type = kByteType;
    if (altes(dynar, &type, &nb, &idx, &mod.save_bytes) == 1) {
      free_saves();
      return 0;
    }
    mod.bytes = kov::legacy_elem(reinterpret_cast<int8_t*>(dynar), idx);
    save_inputs(a, false);
  }
  *status = 0;
  int32_t sign = 1;
  // The first success leaves the loop; a second failure leaves its own status behind.
  for (int32_t retry = 0; retry < 2; ++retry) {
    *status = one_try(a, sign, retry == 0);
    end_try(a, *status);
    if (*status == 0) break;
    if (retry == 0) {
      if (*surface_handle != 0) detes(surface_handle);
      sign = -1;
      // Needed before the second try, because the first may have shifted the entries, switched on
      // flags and rewritten the reference vectors. Starting from those would apply the same
      // changes twice.
      save_inputs(a, true);
    }
  }
  free_saves();
  return 0;
}
