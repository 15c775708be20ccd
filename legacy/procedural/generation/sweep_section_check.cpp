// The further check of two planar contours of variable sections: the
// centre curve and the profile brought into their planes, the centre curve
// cut with the line in which the two planes meet, the section's axis taken
// through the midpoint of a chord of that cut (perpendicular to the centre
// plane), the open profile closed onto that axis, and the closed section
// tested for crossings, or, for a centre curve of concentric circles,
// checked by the revolution of the profile about the axis. ytprpl is the
// projection of one curve into a plane under it.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

#include "kov/legacy.h"
#include "kov/lxsyscomd.h"
#include "kov/sharedwords.h"
#include "kovcdbentity.h"
#include "kovgeneration.h"
#include "kovgeometry.h"
#include "kovgeometry_facecurves.h"
#include "kovgeometry_sections.h"
#include "kovlxsystem.h"
#include "kovmaths_core.h"
#include "kovpending.h"
#include "kovtopology_relimitation.h"
#include "kovtopology_sections.h"

namespace {

// A failing call that hands back status 0 is given kBadArc by the fail helpers below, so a failure
// never leaves with status 0.
constexpr int32_t kBadIdentifier = 14, kNoRecord = 202, kBadArc = 27, kNoRoom = 36, kNoAxis = 23;
constexpr int32_t kLineWire = 2, kCurveWire = 3, kLine = 246, kCurve = 247, kConic = 248, kLineChain = 122;
// This status from the revolution check is a finding about the section. ytsvcr turns it into diag
// 2 and keeps its own status at 0.
constexpr int32_t kRefusedRevolution = 161;
// Capacity, in points, of each intersection buffer. A buffer holds 3 * kPoints doubles, and the
// same count goes to xararp as its limit, so the two must change together.
constexpr int32_t kPoints = 10;

double tol(int32_t k) { return kov::shw::tolerance(k); }

// Erases the element behind an identifier and zeroes the identifier. Zero is a no-op, so the
// clean-up code may call this on slots that were never filled or are already erased.
void erase_id(int32_t* id) {
  if (*id == 0) return;
  int32_t e = 0, st = 0, type = 0, subtype = 0;
  if (giucnz(id, &e, &st) == 0) {
    // A line or curve wire goes with its geometry.
    lectyp(&e, &type, &subtype);
    int32_t geometry = 0;
    const int32_t chain = kLineChain, start = 0;
    // The link to the geometry is read while the wire still exists. Once the wire is erased there
    // is no element left to follow it from.
    const bool wire = (type == kLineWire || type == kCurveWire) && lecchn(&chain, &e, &start, &geometry) == 0;
    mbueff(&e, &st);
    if (wire && geometry != 0) mbueff(&geometry, &st);
  }
  *id = 0;
}

// Copies the nine doubles that open record 2 of a plane into frame and gives its element number.
// On false, step and code hold the caller's own step number and the status, ready to pass to fail.
bool plane_frame(const int32_t* id, double* frame, int32_t* element, int32_t id_step, int32_t frame_step,
                 int32_t* step, int32_t* code) {
  int32_t st = 0, address = 0, length = 0;
  const int32_t two = 2;
  if (giucnz(id, element, &st) != 0) return *step = id_step, *code = kBadIdentifier, false;
  if (adres1(element, &two, &address, &length) != 0 || length < 9) return *step = frame_step, *code = kNoRecord, false;
  std::memcpy(frame, kov::shw::record(address), 9 * sizeof(double));
  return true;
}

}  // namespace

// Level 1 gives only the projected polynomial data, level 2 adds an arc on the plane, and level 3
// adds a space curve too. On success the caller owns the table behind handle and the identifiers
// in arc and crv, and must release them. The return value is 0 on failure too, so callers must
// test status.
int32_t ytprpl(const int32_t* curve, const int32_t* plane, const int32_t* level, int32_t* addr, double* len,
               int32_t* index, int32_t* handle, int32_t* arc, int32_t* crv, int32_t* type, int32_t* status) {
  *addr = *index = *handle = *arc = *crv = *type = 0;
  *len = 0.0;
  *status = 0;
  int32_t step = 0, st = 0, data_handle = 0;
  // Undoes whatever has been made so far, so a failed call leaves the caller no arc or curve to
  // erase. For example, step 4 with a code of 0 gives status 27 and reports 4027.
  const auto fail = [&](int32_t s, int32_t code) {
    if (data_handle != 0) detes(&data_handle);
    if (*handle != 0) detes(handle);
    erase_id(crv);
    erase_id(arc);
    *addr = *index = 0;
    *len = 0.0;
    step = s;
    *status = code != 0 ? code : kBadArc;
    const int32_t diag = step * 1000 + *status;
    bftier(&diag, "YTPRPL  ", 8);
    return 0;
  };
  int32_t e = 0, g = 0, subtype = 0;
  if (giucnz(curve, &e, &st) != 0) return fail(1, kBadIdentifier);
  lectyp(&e, type, &subtype);
  // For a wire, g moves on to the geometry and type becomes the geometry's type, while e stays the
  // wire. The data read below is therefore asked for through the wire.
  g = e;
  if (*type == kLineWire || *type == kCurveWire) {
    const int32_t chain = kLineChain, start = 0;
    if (lecchn(&chain, &e, &start, &g) != 0 || g == 0) return fail(2, kNoRecord);
    lectyp(&g, type, &subtype);
  }
  if (*type != kLine && *type != kCurve && *type != kConic) return fail(3, kBadArc);
  // The geometry's polynomial data over its limits, then its arc range.
  int32_t length = 0, at = 0;
  if (adrcr3(&e, &length, &at, &data_handle, &st) != 1 || length < 1) return fail(4, st);
  {
    const int32_t kind = 3, words = 2 * length + 3;
    if (altes(data, &kind, &words, index, handle) != 0) return fail(5, kNoRoom);
  }
  int32_t plane_element = 0, s = 0, c = 0;
  double frame[9];
  if (!plane_frame(plane, frame, &plane_element, 6, 7, &s, &c)) return fail(s, c);
  const double* piece = kov::legacy_elem(data, at);
  double range[3];
  // The three range values lie directly behind the length doubles of polynomial data. They are
  // copied because the table holding them is released before defare and dfcva1 use them.
  std::memcpy(range, piece + length, sizeof range);
  double* into = kov::legacy_elem(data, *index);
  const double t1 = tol(1);
  int32_t answer = 0, words = 2 * length + 3;
  if (copuls(piece, range, frame, &t1, &answer, into, &words) != 0 || answer != 1) return fail(8, kNoAxis);
  detes(&data_handle);
  int32_t measured = 0;
  // The projected data can differ in length from its source, so its length is measured from what
  // was written, and that value is used from here on.
  lonare(into, &measured);
  *addr = *index;
  *len = measured;
  if (*level >= 2) {
    const int32_t zero = 0;
    int32_t made = 0;
    if (defare(&measured, into, range, &plane_element, &zero, &made, &st) != 0 || st != 0 || made == 0)
      return fail(9, st);
    if (giurec(&made, arc, &st) != 0) {
      // Without an identifier, fail cannot reach the new element, so it is erased here first.
      mbueff(&made, &st);
      return fail(10, kBadIdentifier);
    }
  }
  if (*level >= 3) {
    // The space curve of the projected points on the plane. (A conic has
    // no polynomial data here: it never reaches the curve check of level 4.)
    const int32_t mode = 2, flat = 1, none = 0;
    const double zero = 0.0;
    int32_t made = 0;
    if (dfcva1(&mode, &flat, &none, &measured, into, range, frame, &zero, &made, &st) != 0 || made == 0)
      return fail(11, st);
    if (giurec(&made, crv, &st) != 0) {
      mbueff(&made, &st);
      return fail(12, kBadIdentifier);
    }
  }
  return 0;
}

// Status tells whether the check could be carried out, diag what it found: 1 for a crossing, 2 for
// a refused revolution, 0 when neither was reported. Crossings are looked for only when opt is 1.
// Every element made on the way is temporary and goes in finish.
int32_t ytsvcr(const int32_t* opt, const int32_t* np, const int32_t* prof, const int32_t* planep, const int32_t* nc,
               const int32_t* cent, const int32_t* planec, int32_t* diag, int32_t* status) {
  *status = 0;
  *diag = 0;
  const int32_t n_p = std::max(*np, 0), n_c = std::max(*nc, 0);
  int32_t step = 0, st = 0, table = 0, line = 0, axis_line = 0, axis_arc = 0;
  // The work table: the projected centre arcs, then per profile slot
  // (1 to NP + 2) its arc's identifier and its geometry type.
  int32_t* slots = nullptr;
  std::vector<double> points;  // the points where the centre arcs meet the plane line
  const auto centre_arc = [&](int32_t k) -> int32_t& { return slots[k - 1]; };
  // Slots 2 to n_p + 1 hold the profile curves, and slots 1 and n_p + 2 wait for the closing
  // segments. With n_c = 2 and n_p = 3, the centre arcs take words 0 and 1, slot 1 takes words 2
  // and 3, and slot 5 takes words 10 and 11.
  const auto slot_arc = [&](int32_t i) -> int32_t& { return slots[n_c + 2 * (i - 1)]; };
  const auto slot_type = [&](int32_t i) -> int32_t& { return slots[n_c + 2 * (i - 1) + 1]; };
  // Exit for success and failure alike. The arcs must be erased before the table is released,
  // because their identifiers are stored in it.
  const auto finish = [&]() {
    erase_id(&line);
    erase_id(&axis_line);
    erase_id(&axis_arc);
    if (slots != nullptr) {
      for (int32_t k = 1; k <= n_c; ++k) erase_id(&centre_arc(k));
      for (int32_t i = 1; i <= n_p + 2; ++i) erase_id(&slot_arc(i));
    }
    if (table != 0) detes(&table);
    if (step != 0) {
      const int32_t d = step * 1000 + *status;
      bftier(&d, "YTSVCR  ", 8);
    }
    return 0;
  };
  const auto fail = [&](int32_t s, int32_t code) {
    step = s;
    *status = code != 0 ? code : kBadArc;
    return finish();
  };
  {
    const int32_t kind = 2, words = 9 * std::max(n_p, n_c) + 6;
    int32_t index = 0;
    if (altes(data, &kind, &words, &index, &table) != 0) return fail(1, kNoRoom);
    slots = kov::legacy_elem(reinterpret_cast<int32_t*>(data), index);
    // Zero marks an empty slot. finish relies on this when a failure comes before all slots are
    // filled, and the crossing test uses it to pass over a missing closing segment.
    std::fill(slots, slots + words, 0);
  }
  // Each curve projected into its plane as an arc.
  const auto project = [&](const int32_t* curve, const int32_t* plane, int32_t lvl, int32_t* arc, int32_t* type,
                           int32_t s) {
    int32_t addr = 0, index = 0, handle = 0, crv = 0, pst = 0;
    double length = 0.0;
    ytprpl(curve, plane, &lvl, &addr, &length, &index, &handle, arc, &crv, type, &pst);
    // Only the arc is kept; the polynomial data is not needed after the projection.
    if (handle != 0) detes(&handle);
    // fail has already run finish by the time false is returned, so callers just return 0 and must
    // not call fail again.
    if (pst != 0) return fail(s, pst), false;
    return true;
  };
  for (int32_t k = 1; k <= n_c; ++k) {
    int32_t e = 0, type = 0;
    if (giucnz(&cent[k - 1], &e, &st) != 0) return fail(2, kBadIdentifier);
    if (!project(&cent[k - 1], planec, 2, &centre_arc(k), &type, 3)) return 0;
  }
  for (int32_t k = 1; k <= n_p; ++k) {
    int32_t e = 0;
    if (giucnz(&prof[k - 1], &e, &st) != 0) return fail(4, kBadIdentifier);
    if (!project(&prof[k - 1], planep, 2, &slot_arc(k + 1), &slot_type(k + 1), 5)) return 0;
  }

  // The line in which the two planes meet.
  double fc[9], fp[9], normal[3], gap = 0.0;
  int32_t ec = 0, ep = 0, s = 0, c = 0;
  if (!plane_frame(planec, fc, &ec, 6, 7, &s, &c)) return fail(s, c);
  provec(fc, normal, &gap);
  {
    const int32_t three = 3;
    devor(normal, &three);
  }
  if (!plane_frame(planep, fp, &ep, 8, 9, &s, &c)) return fail(s, c);
  double meet[6];
  if (xplpln(fc, fp, meet, &st) != 0 || st != 0) return fail(39, st);
  const double t1 = tol(1), t2 = tol(2), t3 = tol(3);
  {
    const int32_t zero = 0;
    // The line's direction comes first in meet and its point after it. The limits reach t3 to
    // either side of that point, so here t3 serves as a length, not as a closeness test.
    const double limits[3] = {-t3, t3, 0.0};
    int32_t made = 0;
    if (defln(&zero, meet, limits, &zero, &made, &st) != 0 || st != 0) return fail(10, st);
    if (giurec(&made, &line, &st) != 0) {
      mbueff(&made, &st);
      return fail(11, kBadIdentifier);
    }
    int32_t none = 0, type = 0;
    // Level 1 keeps no arc. The call only makes sure that the line can be projected into the
    // centre plane, and stops with step 12 if it cannot.
    if (!project(&line, planec, 1, &none, &type, 12)) return 0;
  }

  // The points where the centre arcs meet that line.
  int32_t line_element = 0;
  giucnz(&line, &line_element, &st);
  for (int32_t k = 1; k <= n_c; ++k) {
    int32_t e = 0, length = 0, rec = 0, range = 0, third = 0, support = 0, kind = 0, met = 0;
    if (giucnz(&centre_arc(k), &e, &st) != 0) return fail(14, kBadIdentifier);
    // The values read here are not used. The call serves as a test that the element is a readable
    // arc before it is intersected.
    if (adrare(&e, &length, &rec, &range, &third, &support, &kind) != 1) return fail(15, kBadArc);
    double found[3 * kPoints];
    const int32_t capacity = kPoints;
    if (xararp(&e, &line_element, &t2, &capacity, &met, found, &st) != 0) return fail(16, st);
    // The point count is the last two digits of met, so 102 would add two points, or six doubles.
    points.insert(points.end(), found, found + 3 * (met % 100));
  }
  const int32_t count = static_cast<int32_t>(points.size() / 3);
  if (count < 2) return fail(18, kNoAxis);
  // The same variable later holds the closing segments, so the meeting line is erased before its
  // identifier is overwritten.
  erase_id(&line);

  // The axis point: the midpoint of a chord from the first point, inside
  // the area of the centre arcs.
  double m[3] = {0, 0, 0};
  bool found = false;
  int32_t k = 2;
  for (; k <= count && !found; ++k) {
    // The first point stays fixed and the other end of the chord moves on. Points (0,0,0) and
    // (4,0,0) give the midpoint (2,0,0).
    for (int q = 0; q < 3; ++q) m[q] = 0.5 * (points[q] + points[3 * (k - 1) + q]);
    const int32_t three = 3;
    if (vor(m, &three) < t2 * t2) continue;
    double distance = 0.0, parameter = 0.0;
    int32_t location = 0;
    if (wsddow(m, &ec, &distance, &location, &parameter, &st) != 0 || st != 0) return fail(20, kBadArc);
    if (distance > t2) return fail(35, kNoAxis);
    double foot[3], uv[2];
    xptpl1(m, fc, foot, uv);
    std::vector<int32_t> arcs(static_cast<std::size_t>(n_c));
    for (int32_t j = 1; j <= n_c; ++j) arcs[static_cast<std::size_t>(j - 1)] = centre_arc(j);
    int32_t value = 0;
    if (pptfap(&uv[0], &uv[1], fc, &n_c, arcs.data(), &value, &st) != 0 || st != 0) return fail(20, st);
    if (value <= 0) found = true;
  }
  if (!found && count == n_c) return fail(21, kNoAxis);

  // The axis brought into the profile plane and the closing segments from
  // the profile's ends onto it.
  double axis[6] = {normal[0], normal[1], normal[2], m[0], m[1], m[2]};
  {
    const double limits[3] = {-t3, t3, 0.0};
    double limits_out[3], in_plane[6];
    if (prolnp(limits, axis, fp, limits_out, in_plane, &st) != 0 || st != 0) return fail(22, st);
    const int32_t zero = 0;
    int32_t made = 0;
    if (defln(&zero, in_plane, limits_out, &zero, &made, &st) != 0 || st != 0) return fail(22, st);
    if (giurec(&made, &axis_line, &st) != 0) {
      mbueff(&made, &st);
      return fail(23, kBadIdentifier);
    }
    int32_t type = 0;
    if (!project(&axis_line, planep, 2, &axis_arc, &type, 24)) return 0;
    // From here on the axis is the one lying in the profile plane, so the feet of the closing
    // segments are found on that line.
    std::copy(in_plane, in_plane + 6, axis);
  }
  double feet[2][3];
  bool closed[2] = {false, false};
  for (int32_t end = 0; end < 2 && n_p >= 1; ++end) {
    if (end == 1 && n_p < 2) break;
    // With n_p = 3, the first pass goes from slot 2 to slot 1 and the second from slot 4 to slot
    // 5.
    const int32_t from_slot = end == 0 ? 2 : n_p + 1, to_slot = end == 0 ? 1 : n_p + 2;
    erase_id(&line);
    int32_t e = 0;
    giucnz(&slot_arc(from_slot), &e, &st);
    double ends[6];
    if (tmnext(&e, ends, &st) != 0) return fail(26, st);
    const double* p = end == 0 ? ends : ends + 3;
    double f[3];
    xptln(p, axis, f);
    const int32_t three = 3;
    const double d2 = cadis(p, f, &three);
    // d2 is a squared distance, hence the squared tolerance. An end already on the axis needs no
    // segment: its slot stays 0, and the division by l below is never reached with a zero length.
    if (d2 > t1 * t1) {
      const double l = std::sqrt(d2);
      // The segment runs from the foot to the profile's end. An offset of (3,4,0) gives d2 = 25, l
      // = 5, direction (0.6,0.8,0) and limits 0 to 5.
      const double frame[6] = {(p[0] - f[0]) / l, (p[1] - f[1]) / l, (p[2] - f[2]) / l, f[0], f[1], f[2]};
      const double limits[3] = {0.0, l, 0.0};
      const int32_t zero = 0;
      int32_t made = 0;
      if (defln(&zero, frame, limits, &zero, &made, &st) != 0 || st != 0) return fail(27, st);
      if (giurec(&made, &line, &st) != 0) {
        mbueff(&made, &st);
        return fail(28, kBadIdentifier);
      }
      int32_t type = 0;
      if (!project(&line, planep, 2, &slot_arc(to_slot), &type, 29)) return 0;
      slot_type(to_slot) = kLine;
      std::copy(f, f + 3, feet[end]);
      closed[end] = true;
    }
  }
  erase_id(&line);
  if (closed[0] && closed[1]) {
    const int32_t three = 3;
    // Both segments reach the axis at one point, so they close the section by themselves. The loop
    // below would compare slots 1 and n_p + 2 and take that shared foot for a crossing. The
    // revolution check is skipped as well, and diag stays 0.
    if (cadis(feet[0], feet[1], &three) < t2 * t2) return finish();
  }

  // Crossings of the closed section: slots that are not neighbours.
  if (*opt == 1) {
    for (int32_t a = 1; a <= n_p + 2; ++a) {
      if (slot_arc(a) == 0) continue;
      // Neighbouring slots share an end point, which would count as a meeting, so b starts two
      // further on. With n_p = 3, the pairs are 1-3, 1-4, 1-5, 2-4, 2-5 and 3-5.
      for (int32_t b = a + 2; b <= n_p + 2; ++b) {
        if (slot_arc(b) == 0) continue;
        int32_t ea = 0, eb = 0, length = 0, rec = 0, range = 0, third = 0, support = 0, kind = 0, met = 0;
        if (giucnz(&slot_arc(a), &ea, &st) != 0) return fail(30, kBadIdentifier);
        if (adrare(&ea, &length, &rec, &range, &third, &support, &kind) != 1) return fail(31, kBadArc);
        if (giucnz(&slot_arc(b), &eb, &st) != 0) return fail(32, kBadIdentifier);
        if (adrare(&eb, &length, &rec, &range, &third, &support, &kind) != 1) return fail(33, kBadArc);
        double found_points[3 * kPoints];
        const int32_t capacity = kPoints;
        if (xararp(&ea, &eb, &t2, &capacity, &met, found_points, &st) != 0) return fail(34, st);
        // One crossing settles the answer, so the remaining pairs and the revolution check are
        // left out.
        if (met % 100 > 0) {
          *diag = 1;
          return finish();
        }
      }
    }
  }

  // A centre curve of concentric circles: the profile revolved about the
  // axis.
  bool circles = n_c > 0;
  double first[3] = {0, 0, 0};
  for (int32_t j = 1; j <= n_c && circles; ++j) {
    int32_t e = 0, g = 0, type = 0, subtype = 0;
    giucnz(&cent[j - 1], &e, &st);
    lectyp(&e, &type, &subtype);
    g = e;
    if (type == kLineWire || type == kCurveWire) {
      const int32_t chain = kLineChain, start = 0;
      if (lecchn(&chain, &e, &start, &g) != 0 || g == 0) return fail(36, kNoRecord);
      lectyp(&g, &type, &subtype);
    }
    if (type != kConic) {
      circles = false;
      break;
    }
    double centre[3];
    if (ptcerc(&g, centre, &st) != 0) return fail(37, kNoRecord);
    const int32_t three = 3;
    // The first centre is the reference for all later ones. A centre further than t2 from it ends
    // the loop, and the revolution check is not run.
    if (j == 1) std::copy(centre, centre + 3, first);
    else if (cadis(centre, first, &three) > t2 * t2) circles = false;
  }
  if (circles) {
    std::vector<int32_t> arcs(static_cast<std::size_t>(n_p));
    // The offset of 2 passes over slot 1, so only the profile's own arcs are revolved, without the
    // closing segments.
    for (int32_t i = 0; i < n_p; ++i) arcs[static_cast<std::size_t>(i)] = slot_arc(i + 2);
    double scratch[64] = {};
    int32_t word = 0;
    prxvcr(&axis_arc, arcs.data(), &n_p, scratch, &word, &st);
    if (st == kRefusedRevolution) {
      *diag = 2;
    } else if (st != 0) {
      return fail(38, st);
    }
  }
  return finish();
}
