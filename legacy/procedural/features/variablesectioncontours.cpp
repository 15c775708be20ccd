// The sections of a planar contour for the variable sections of a sweep:
// the contour's elements copied as curves on its plane, offset on that
// plane by one or two distances and joined again at the corners; each
// section checked to be a contour (no offset beyond what a curve allows,
// no element crossing itself, elements meeting only at their ends) and two
// sections checked not to cross. A code (1 to 4) is no failure: the
// caller decides.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "features_internal.h"
#include "georecords.h"
#include "kov/kovcurves.h"
#include "kov/lxsyscomd.h"
#include "kov/sharedwords.h"
#include "kovcdbentity.h"
#include "kovgeneration.h"
#include "kov/outofmemory.h"
#include "kovgeometry.h"
#include "kovgeometry_sections.h"
#include "kovlxsystem.h"
#include "kovmaths_core.h"
#include "kovmaths_curves.h"
#include "kovmaths_tables.h"
#include "kovpending.h"
#include "kovtopology.h"
#include "kovtopology_relimitation.h"

using namespace kov::feat;

namespace {

constexpr int32_t kNoRoom = 36, kNoRecord = 202, kBadIdentifier = 14, kBadArc = 27, kNoProjection = 23;
constexpr int32_t kTooMany = 50, kLineChain = 122;
constexpr int32_t kLineWire = 2, kCurveWire = 3, kCurve = 247, kConic = 248;
constexpr int32_t kSelfCrossing = 1, kBeyondOffset = 2, kSectionsCross = 3, kOverlap = 4;
constexpr int32_t kErrorElement = 1015, kErrorPair = 1016;
constexpr int32_t kPoints = 10;
// The offsets of a section count as none up to this.
constexpr double kNoOffset = 1e-15;

double dist2(const double* a, const double* b) {
  double s = 0.0;
  for (int k = 0; k < 3; ++k) s += (a[k] - b[k]) * (a[k] - b[k]);
  return s;
}

void erase(int32_t* element) {
  if (*element == 0) return;
  int32_t st = 0;
  mbueff(element, &st);
  *element = 0;
}

void report(int32_t error, int32_t first, int32_t second = 0) {
  int32_t st = 0;
  if (first != 0) torart(&error, &first, &st);
  if (second != 0) torart(&error, &second, &st);
}

// The work of one call: the work table of 15 n words (the planar copies,
// a slot pair per element, their types and senses, the element numbers
// and per section 2n slots) and the table of ten points.
struct Work {
  int32_t n = 0;
  OwnTable words{wt::kIntegers};
  OwnTable points{wt::kItems};
  int32_t get(int32_t k) const { return int_at(data, words.d, k); }
  void set(int32_t k, int32_t v) { set_int_at(data, words.d, k, v); }
  int32_t copy(int32_t k) const { return get(2 * k - 1); }
  void set_copy(int32_t k, int32_t v) { set(2 * k - 1, v); }
  int32_t type(int32_t k) const { return get(2 * n + k); }
  int32_t sense(int32_t k) const { return get(3 * n + k); }
  int32_t element(int32_t k) const { return get(4 * n + k); }
  // Slot i (1 to 2n) of section s (1 or 2).
  int32_t slot(int32_t s, int32_t i) const { return get(5 * n + 2 * n * (s - 1) + i); }
  void set_slot(int32_t s, int32_t i, int32_t v) { set(5 * n + 2 * n * (s - 1) + i, v); }
  double* point(int32_t k) { return kov::at_elements(data, points.d[wt::kPosition] + 3 * (k - 1)); }
};

// The polynomial data of a contour element over its limits and its arc
// range: a line's or a polynomial curve's in a work table of `data`
// (freed with the data), a conic's the polynomial form the geometry keeps
// of it over its bounds on its geometry element.
struct CurveData {
  const double* piece = nullptr;
  const double* range = nullptr;
  int32_t length = 0, handle = 0;
  CurveData() = default;
  CurveData(const CurveData&) = delete;
  CurveData& operator=(const CurveData&) = delete;
  ~CurveData() {
    if (handle != 0) detes(&handle);
  }
  // False with the status (0 when none was given).
  bool read(int32_t e, int32_t* st) {
    int32_t index = 0;
    const int32_t answer = adrcr3(&e, &length, &index, &handle, st);
    if (answer == 1 && length >= 1) {
      piece = kov::legacy_elem(data, index);
      range = piece + length;
      return true;
    }
    if (answer != 2) return false;
    const int32_t option = 0;
    int32_t elrec = 0, record = 0, limits = 0;
    if (adrcrg(&e, &option, &elrec, &record, &limits, st) != 0 || *st != 0) return false;
    // The form's length: its header word and each arc's own words.
    piece = kov::shw::record(record);
    length = 1;
    for (int32_t a = 0; a < kov::curves::field(piece, 1, 1); ++a) length += kov::curves::field(piece, length + 1, 1);
    range = kov::shw::record(limits);
    return true;
  }
};

// The curve of element e as a new curve on the plane (element), its record
// projected into the plane's frame. false with the step and status.
bool planar_copy(int32_t e, int32_t plane, const double* frame, int32_t* out, int32_t* step, int32_t* code) {
  *out = 0;
  int32_t st = 0;
  CurveData curve;
  if (!curve.read(e, &st)) return *step = 9, *code = st != 0 ? st : kBadArc, false;
  OwnTable projected{wt::kItems};
  const int32_t twice = 2 * curve.length + kov::geo::kRangeWords, zero = 0;
  if (sorall(data, projected.d, &twice, &zero, &st) != 0) return *step = 11, *code = kNoRoom, false;
  double* into = data + projected.d[wt::kPosition];
  int32_t answer = 0, words = twice;
  const double t1 = tolerance(1);
  if (copuls(curve.piece, curve.range, frame, &t1, &answer, into, &words) != 0 || answer != 1)
    return *step = 12, *code = kNoProjection, false;
  int32_t measured = 0;
  lonare(into, &measured);
  if (measured < 7) return *step = 13, *code = kNoProjection, false;
  double limits[kov::geo::kRangeWords];
  std::memcpy(limits, curve.range, sizeof limits);
  if (defare(&measured, into, limits, &plane, &zero, out, &st) != 0 || st != 0 || *out == 0)
    return *out = 0, *step = 14, *code = st != 0 ? st : kBadArc, false;
  return true;
}

// The end point of a curve where the contour leaves it (its end when it
// runs along the contour, else its start), or where it enters it.
bool contour_end(int32_t e, int32_t sense, bool leaving, double* p, int32_t* st) {
  double ends[6];
  if (tmnext(&e, ends, st) != 0) return false;
  const int which = (sense >= 0) == leaving ? 1 : 0;
  std::copy(ends + 3 * which, ends + 3 * which + 3, p);
  return true;
}

}  // namespace

int32_t ytvaco(const int32_t* count, const int32_t* contour, const int32_t* mode, const int32_t* plane,
               const int32_t* ncorners, const double* corners, const int32_t* closed, const double* offsets,
               const double* directions, void* base, int32_t* sections, int32_t* code, int32_t* status) {
  *code = 0;
  *status = 0;
  const int32_t n = std::max(*count, 0);
  const int32_t nsec = std::fabs(offsets[0]) <= kNoOffset && std::fabs(offsets[0] - offsets[1]) <= kNoOffset ? 1 : 2;
  const double t1 = tolerance(1), t2 = tolerance(2);
  Work w;
  w.n = n;
  int32_t step = 0, st = 0;
  // The caller's lists: the two halves of its table, section s from the
  // first word of half s on, 2n identifiers.
  int32_t* list = static_cast<int32_t*>(base) + (sections[wt::kPosition] - 1);
  const int32_t half = std::max(2 * n, sections[wt::kCapacity] / 2);
  const auto slot_word = [&](int32_t s, int32_t i) { return static_cast<std::size_t>((s - 1) * half + i - 1); };
  std::vector<int32_t> handed;        // the elements written to the caller's lists
  std::vector<std::size_t> written;  // and the words they were written to
  // Room for every slot of every section, taken before anything is made.
  handed.reserve(static_cast<std::size_t>(2 * n * nsec));
  written.reserve(static_cast<std::size_t>(2 * n * nsec));
  const auto give_back = [&](bool failed) {
    if (w.words.d[wt::kHandle] != 0) {
      // A failure leaves nothing: the lists' elements go with the rest.
      if (failed) {
        for (int32_t s = 1; s <= nsec; ++s)
          for (int32_t i = 1; i <= 2 * n; ++i) {
            int32_t e = w.slot(s, i);
            if (e != 0 && e != w.copy((i + 1) / 2)) erase(&e);
            w.set_slot(s, i, 0);
          }
        for (std::size_t k : written) list[k] = 0;
        sections[wt::kCount] = 0;
      } else {
        // The elements of a section not handed over.
        for (int32_t s = 1; s <= nsec; ++s)
          for (int32_t i = 1; i <= 2 * n; ++i) {
            int32_t e = w.slot(s, i);
            if (e == 0 || e == w.copy((i + 1) / 2)) continue;
            int32_t id = 0;
            if (giurec(&e, &id, &st) == 0 && std::find(handed.begin(), handed.end(), id) != handed.end()) continue;
            erase(&e);
          }
      }
      // The planar copies, except those a section list names.
      for (int32_t k = 1; k <= n; ++k) {
        int32_t e = w.copy(k), id = 0;
        if (e == 0) continue;
        if (!failed && giurec(&e, &id, &st) == 0 && std::find(handed.begin(), handed.end(), id) != handed.end())
          continue;
        erase(&e);
      }
    }
  };
  // The heap running out below leaves nothing, as a failure does.
  const kov::ReleaseOnUnwind release([&] { give_back(true); });
  const auto finish = [&]() {
    give_back(step != 0);
    if (step != 0) {
      const int32_t diag = step * 1000 + *status;
      bftier(&diag, "YTVACO  ", 8);
    }
    return 0;
  };
  const auto fail = [&](int32_t s, int32_t c) {
    step = s;
    *status = c != 0 ? c : kBadArc;
    return finish();
  };

  // A contour whose elements cross is refused before anything is made.
  {
    int32_t crossings = 0;
    if (tovfc1(&n, contour, &t2, &crossings, &st) != 0 || st != 0) return fail(1, kBadIdentifier);
    if (crossings >= 1) return *code = kSelfCrossing, finish();
  }
  int32_t plane_element = 0;
  if (giucnz(plane, &plane_element, &st) != 0) return fail(2, kBadIdentifier);
  double frame[9];
  {
    int32_t address = 0, length = 0;
    const int32_t two = 2;
    if (adres1(&plane_element, &two, &address, &length) != 0 || length < 9) return fail(3, kNoRecord);
    std::memcpy(frame, kov::shw::record(address), sizeof frame);
  }
  double normal[3], distance = 0.0;
  provec(frame, normal, &distance);

  {
    const int32_t words = 15 * std::max(n, 1), reals = 3 * kPoints, zero = 0;
    if (sorall(data, w.words.d, &words, &zero, &st) != 0) return fail(4, kNoRoom);
    for (int32_t k = 1; k <= words; ++k) w.set(k, 0);
    if (sorall(data, w.points.d, &reals, &zero, &st) != 0) return fail(5, kNoRoom);
  }
  for (int32_t k = 1; k <= n; ++k) {
    int32_t e = 0;
    if (giucnz(&contour[k - 1], &e, &st) != 0) return fail(6, kBadIdentifier);
    w.set(4 * n + k, e);
  }
  {
    std::vector<int32_t> numbers(static_cast<std::size_t>(n)), senses(static_cast<std::size_t>(n), 0);
    for (int32_t k = 1; k <= n; ++k) numbers[static_cast<std::size_t>(k - 1)] = w.element(k);
    const double pair[2] = {t1, t1};
    if (n > 0 && (sensco(numbers.data(), &n, senses.data(), pair, &st) != 0 || st != 0)) return fail(7, st);
    for (int32_t k = 1; k <= n; ++k) w.set(3 * n + k, senses[static_cast<std::size_t>(k - 1)]);
  }

  // The planar copies and their types (a wire's read on its geometry).
  for (int32_t k = 1; k <= n; ++k) {
    int32_t e = w.element(k), type = 0, subtype = 0;
    lectyp(&e, &type, &subtype);
    if (type == kLineWire || type == kCurveWire) {
      int32_t geometry = 0;
      const int32_t chain = kLineChain, start = 0;
      if (lecchn(&chain, &e, &start, &geometry) != 0 || geometry == 0) return fail(8, kNoRecord);
      lectyp(&geometry, &type, &subtype);
    }
    w.set(2 * n + k, type);
    int32_t made = 0, s = 0, c = 0;
    if (!planar_copy(e, plane_element, frame, &made, &s, &c)) return fail(s, c);
    w.set_copy(k, made);
  }

  // The offsets, section by section.
  for (int32_t s = 1; s <= nsec && *code == 0; ++s) {
    const double d = offsets[s - 1];
    double side = 1.0;
    for (int32_t k = 1; k <= n && *code == 0; ++k) {
      if (d > t1 && k == 1) {
        // The side: the plane normal crossed with the contour's tangent at
        // its start, against the section's direction.
        CurveData first;
        if (!first.read(w.element(1), &st)) return fail(9, st);
        const double* record = first.piece;
        const auto r = kov::load<kov::curves::ArcRange>(first.range, 0);
        const bool along = w.sense(1) >= 0;
        const int32_t arc = along ? r.a : r.b, one = 1, three = 3;
        const double t = along ? r.t0 : r.t1;
        double p[3], tangent[3], across[3], unit[3] = {directions[3 * (s - 1)], directions[3 * (s - 1) + 1],
                                                       directions[3 * (s - 1) + 2]};
        eoptet(record, &arc, &t, &one, p, tangent);
        if (!along)
          for (double& v : tangent) v = -v;
        double nu[3] = {normal[0], normal[1], normal[2]};
        devor(nu, &three);
        devor(tangent, &three);
        parvis(nu, tangent, across, &three);
        devor(unit, &three);
        side = across[0] * unit[0] + across[1] * unit[1] + across[2] * unit[2] > 0.0 ? 1.0 : -1.0;
      }
      int32_t section = 0;
      if (d <= t1 || *mode != 0) {
        section = w.copy(k);
      } else {
        int32_t copy = w.copy(k);
        const double limit = w.sense(k) * side;
        toofcr(&copy, &d, &limit, &section, &st);
        if (st == kNoProjection) {
          section = 0;
          st = 0;
          if (w.type(k) == kConic) {
            // A circle too small for the offset: the offset is beyond what
            // the curve allows. The circle's radius is the fourth real of
            // its record (after the leading 0.0 and the centre's two
            // coordinates).
            int32_t geometry = 0, address = 0, length = 0, e = w.element(k);
            const int32_t chain = kLineChain, start = 0, two = 2;
            int32_t type = 0, subtype = 0;
            lectyp(&e, &type, &subtype);
            if (type == kLineWire || type == kCurveWire) lecchn(&chain, &e, &start, &geometry);
            else geometry = e;
            if (geometry != 0 && adres1(&geometry, &two, &address, &length) == 0 && length >= 4) {
              const double* r = kov::shw::record(address);
              if (r[0] == 0.0 && d - r[3] >= t1) {
                *code = kBeyondOffset;
                report(kErrorElement, w.copy(k));
                break;
              }
            }
          }
        } else if (st != 0) {
          return fail(17, st);
        }
      }
      if (section == 0) continue;
      {
        int32_t length = 0, curve = 0, range = 0, third = 0, support = 0, kind = 0;
        if (adrare(&section, &length, &curve, &range, &third, &support, &kind) != 1) {
          if (section != w.copy(k)) erase(&section);
          return fail(18, kBadArc);
        }
        double measured = 0.0;
        if (longa2(&section, &measured, &st) != 0) {
          if (section != w.copy(k)) erase(&section);
          return fail(18, kBadArc);
        }
        if (measured < t1) {
          // Too short to count: dropped (a planar copy goes at the end).
          if (section != w.copy(k)) erase(&section);
          continue;
        }
      }
      w.set_slot(s, 2 * k - 1, section);
      if (w.type(k) == kCurve) {
        int32_t met = 0;
        const int32_t capacity = kPoints;
        if (xarapa(&section, &t1, &capacity, &met, w.point(1), &st) != 0) {
          if (st != kTooMany) return fail(19, st);
          st = 0;
          *code = kSelfCrossing;
          break;
        }
        const int32_t crossings = met % 100, overlaps = met / 100;
        const bool allowed = n == 1 && *closed == 1 && crossings <= 1;
        if (crossings > 0 && !allowed) {
          *code = kSelfCrossing;
          report(kErrorElement, section);
          break;
        }
        if (overlaps > 1) {
          *code = kOverlap;
          break;
        }
      }
    }
    if (n == 1 && *code == 0) {
      // A single element: the list gets it and a free join slot.
      for (int32_t i = 1; i <= 2; ++i) {
        int32_t e = w.slot(s, i), id = 0;
        if (e != 0 && giurec(&e, &id, &st) != 0) return fail(20, kBadIdentifier);
        list[slot_word(s, i)] = id;
        written.push_back(slot_word(s, i));
        if (id != 0) handed.push_back(id);
      }
      sections[wt::kCount] = 2 * s;
    }
  }

  // Joins and crossings of the elements of each section.
  for (int32_t s = 1; s <= nsec && n > 1 && *code == 0; ++s) {
    const double d = offsets[s - 1];
    // Adjacent: the next filled slot, or for a closed contour the first
    // and the last filled slots.
    const auto next_filled = [&](int32_t i) {
      for (int32_t k = i + 1; k <= 2 * n; ++k)
        if (w.slot(s, k) != 0) return k;
      return 0;
    };
    const auto first_filled = [&]() { return next_filled(0); };
    const auto last_filled = [&]() {
      for (int32_t k = 2 * n; k >= 1; --k)
        if (w.slot(s, k) != 0) return k;
      return 0;
    };
    for (int32_t i = 1; i <= 2 * n && *code == 0; ++i) {
      if (w.slot(s, i) == 0) continue;
      for (int32_t j = i + 1; j <= 2 * n && *code == 0; ++j) {
        if (w.slot(s, j) == 0 || w.slot(s, i) == 0) continue;
        int32_t ei = w.slot(s, i), ej = w.slot(s, j);
        const bool next = next_filled(i) == j;
        const bool closing = *closed == 1 && !next && i == first_filled() && j == last_filled();
        const bool adjacent = next || closing;
        int32_t length = 0, curve = 0, range = 0, third = 0, support = 0, kind = 0;
        if (adrare(&ei, &length, &curve, &range, &third, &support, &kind) != 1) return fail(21, kBadArc);
        if (adrare(&ej, &length, &curve, &range, &third, &support, &kind) != 1) return fail(22, kBadArc);
        int32_t met = 0;
        const int32_t capacity = kPoints;
        if (xararp(&ei, &ej, &t2, &capacity, &met, w.point(1), &st) != 0) {
          if (st != kTooMany) return fail(23, st);
          st = 0;
          *code = kBeyondOffset;
          report(kErrorPair, ei, ej);
          break;
        }
        const int32_t points = met % 100, overlaps = met / 100;
        // The first and second element of the pair in contour order: the
        // closing pair runs from the last slot to the first.
        const int32_t first_slot = closing ? j : i, second_slot = closing ? i : j;
        const int32_t kf = (first_slot + 1) / 2, ks = (second_slot + 1) / 2;
        bool handled = false;
        if (adjacent && first_slot % 2 == 1 && second_slot % 2 == 1) {
          // Is the junction a corner of the contour?
          double end[3];
          if (!contour_end(w.copy(kf), w.sense(kf), true, end, &st)) return fail(24, st);
          bool corner = false;
          for (int32_t c = 0; c < *ncorners && !corner; ++c) corner = dist2(end, corners + 3 * c) <= t2 * t2;
          if (corner && points == 0 && overlaps == 0) {
            handled = true;
            // A straight join from the end of the first to the start of
            // the second, drawn on the plane.
            double from[3], to[3];
            if (!contour_end(w.slot(s, first_slot), w.sense(kf), true, from, &st)) return fail(24, st);
            if (!contour_end(w.slot(s, second_slot), w.sense(ks), false, to, &st)) return fail(25, st);
            double line_frame[6] = {to[0] - from[0], to[1] - from[1], to[2] - from[2], from[0], from[1], from[2]};
            const double len = std::sqrt(dist2(from, to));
            if (len > 0.0)
              for (int c = 0; c < 3; ++c) line_frame[c] /= len;
            const double limits[3] = {0.0, len, 0.0};
            const int32_t zero = 0;
            int32_t line = 0;
            if (defln(&zero, line_frame, limits, &zero, &line, &st) != 0 || st != 0 || line == 0)
              return fail(26, st);
            int32_t join = 0, ps = 0, pc = 0;
            const bool made = planar_copy(line, plane_element, frame, &join, &ps, &pc);
            erase(&line);
            if (!made) {
              // The steps of the join's own copy.
              const int32_t join_steps[15] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 27, 0, 29, 30, 31, 32};
              return fail(join_steps[ps], pc);
            }
            const int32_t at = closing ? 2 * n : first_slot + 1;
            if (w.slot(s, at) != 0) {
              erase(&join);
            } else {
              w.set_slot(s, at, join);
            }
          } else if (corner && points == 1 && d != 0.0) {
            handled = true;
            // Both cut at their meeting: the first keeps its part before
            // it, the second its part after it.
            const double* p = w.point(1);
            for (int32_t which = 0; which < 2; ++which) {
              const int32_t sl = which == 0 ? first_slot : second_slot, kk = which == 0 ? kf : ks;
              int32_t old = w.slot(s, sl), arc = 0;
              double t = 0.0;
              if (arives(&old, p, &arc, &t, &st) != 0) return fail(which == 0 ? 35 : 37, st);
              t = std::min(t, 1.0);
              if (t < kNoOffset) t = 0.0;
              int32_t ol = 0, oc = 0, orr = 0, ot = 0, os = 0, ok = 0;
              if (adrare(&old, &ol, &oc, &orr, &ot, &os, &ok) != 1) return fail(which == 0 ? 35 : 37, kBadArc);
              std::vector<double> record(kov::shw::record(oc), kov::shw::record(oc) + ol);
              auto r = kov::load<kov::curves::ArcRange>(kov::shw::record(orr), 0);
              const bool at_end = (w.sense(kk) >= 0) == (which == 0);
              if (at_end) {
                r.b = static_cast<int16_t>(arc), r.t1 = t;
              } else {
                r.a = static_cast<int16_t>(arc), r.t0 = t;
              }
              double limits[kov::geo::kRangeWords];
              std::memcpy(limits, &r, sizeof r);
              const int32_t zero = 0;
              int32_t remade = 0;
              if (defare(&ol, record.data(), limits, &plane_element, &zero, &remade, &st) != 0 || st != 0)
                return fail(which == 0 ? 35 : 37, st);
              w.set_slot(s, sl, remade);
              // The old element goes unless the other section still holds
              // it or it is the planar copy (both sections may hold the
              // same copy: erasing it would leave the other naming nothing).
              bool held = old == w.copy(kk);
              for (int32_t t = 1; t <= nsec && !held; ++t)
                for (int32_t q = 1; q <= 2 * n && !held; ++q) held = w.slot(t, q) == old;
              if (!held) erase(&old);
            }
          }
        }
        if (!handled && points > 0) {
          // Elements meet only at an end of the first.
          double ends[6];
          if (tmnext(&ei, ends, &st) != 0) return fail(39, st);
          for (int32_t q = 1; q <= points; ++q) {
            const double* p = w.point(q);
            if (dist2(p, ends) > t2 * t2 && dist2(p, ends + 3) > t2 * t2) {
              *code = kBeyondOffset;
              report(kErrorPair, ei, ej);
              break;
            }
          }
        }
        if (!handled && *code == 0 && overlaps > 1) {
          const double* p = w.point(points + 1);
          if (dist2(p, p + 3) > t1 * t1) {
            *code = kOverlap;
            report(kErrorPair, ei, ej);
          }
        }
      }
    }
    if (*code != 0) break;
    // The section goes to the caller's list.
    for (int32_t i = 1; i <= 2 * n; ++i) {
      int32_t e = w.slot(s, i), id = 0;
      if (e != 0 && giurec(&e, &id, &st) != 0) return fail(20, kBadIdentifier);
      list[slot_word(s, i)] = id;
      written.push_back(slot_word(s, i));
      if (id != 0) handed.push_back(id);
    }
    sections[wt::kCount] = 2 * n * s;
  }

  // Two sections must not cross.
  if (nsec == 2 && *code == 0) {
    for (int32_t i = 1; i <= 2 * n && *code == 0; ++i) {
      int32_t ei = w.slot(1, i);
      if (ei == 0) continue;
      for (int32_t j = 1; j <= 2 * n && *code == 0; ++j) {
        int32_t ej = w.slot(2, j);
        if (ej == 0) continue;
        int32_t length = 0, curve = 0, range = 0, third = 0, support = 0, kind = 0;
        if (adrare(&ei, &length, &curve, &range, &third, &support, &kind) != 1) return fail(40, kBadArc);
        if (adrare(&ej, &length, &curve, &range, &third, &support, &kind) != 1) return fail(41, kBadArc);
        int32_t met = 0;
        const int32_t capacity = kPoints;
        bool cross = false;
        if (xararp(&ei, &ej, &t2, &capacity, &met, w.point(1), &st) != 0) {
          if (st != kTooMany) return fail(42, st);
          st = 0;
          cross = true;
        } else if (met > 1) {
          cross = true;
        } else if (met == 1) {
          double a[6], b[6];
          if (tmnext(&ei, a, &st) != 0) return fail(43, st);
          if (tmnext(&ej, b, &st) != 0) return fail(44, st);
          const double* p = w.point(1);
          const bool end_a = dist2(p, a) <= t2 * t2 || dist2(p, a + 3) <= t2 * t2;
          const bool end_b = dist2(p, b) <= t2 * t2 || dist2(p, b + 3) <= t2 * t2;
          cross = !end_a && !end_b;
        }
        if (cross) {
          *code = kSectionsCross;
          // The planar copies of the two offset elements, when both are.
          if (i % 2 == 1 && j % 2 == 1) report(kErrorPair, w.copy((i + 1) / 2), w.copy((j + 1) / 2));
        }
      }
    }
  }
  return finish();
}
