// Readers and analyses of polynomial curves for the face draft's contour
// curve: the records with the arc count, short arcs, the point and
// derivatives of an arc, and the continuity class of two arc ends.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "kov/fail.h"
#include "kov/sharedwords.h"
#include "geo_internal.h"
#include "georecords.h"
#include "kovcdbentity.h"
#include "kovgeometry.h"
#include "kovgeometry_contourjoins.h"
#include "kovlxsystem.h"
#include "kovmaths_curves.h"

using namespace kov::geo;

// Returns 1 for a curve whose polynomial record adrcrb finds, 2 for a line or conic without one,
// and 0 for anything else. The arc count and the fourth output are set only with 1.
int32_t adrcr3(const int32_t* curve, int32_t* length, int32_t* record, int32_t* range, int32_t* third,
               int32_t* arcs, int32_t* fourth) {
  int32_t fifth = 0;
  if (adrcrb(curve, length, record, range, third, &fifth) == 1) {
    int16_t n = 0;
    // The arc count is the first 16-bit half of the record's header word.
    std::memcpy(&n, kov::shw::record(*record), sizeof n);
    *arcs = n;
    *fourth = 0;
    return 1;
  }
  int32_t type = 0;
  const int32_t g = geometry_of(*curve, &type);
  return g != 0 && (type == kLine || type == kConic) ? 2 : 0;
}

// Measures each arc in the range and hands record and range on unchanged if none is shorter than
// the tolerance. A short arc is refused with return value 3, and the outputs are then left
// unwritten.
int32_t elicou(const double* record, const int32_t* length, const double* range, const double*, const int32_t*,
               const double* tolerance, const double*, double* out, int32_t* out_length, double* out_range,
               int32_t* status) {
  *status = 0;
  int16_t halves[3] = {0, 0, 0};
  // The range's first word packs the first and last arc numbers as 16-bit halves.
  std::memcpy(halves, range, sizeof halves);
  int16_t header[2] = {0, 0};
  std::memcpy(header, record, sizeof header);
  const int32_t dim = header[1] == kSpaceCurve ? 3 : 2;
  for (int32_t a = halves[0]; a <= halves[1]; ++a) {
    int32_t adr = 0;
    if (a < 1 || a > header[0] || adrarc(record, &a, &adr) != 0) return kov::fail_quietly(status, 186), 3;
    // Only the end arcs are trimmed. For arcs 2 to 4 with bounds 0.25 and 0.5, arc 2 is measured
    // from 0.25 to 1, arc 3 whole, and arc 4 from 0 to 0.5.
    const double lo = a == halves[0] ? range[1] : 0.0, hi = a == halves[1] ? range[2] : 1.0;
    double chord = 0.0, previous[3] = {0, 0, 0}, p[3] = {0, 0, 0};
    const int32_t zero = 0;
    // An arc of a curve in a surface's parameters carries its patch pair
    // before its coefficients (its length is two words more than them).
    const double* arc = record + adr - 1;
    int16_t arc_header[2] = {0, 0};
    std::memcpy(arc_header, arc, sizeof arc_header);
    const int nc = arc_header[1];
    // In two dimensions with four coefficients this length is 10: the header, the patch pair and
    // eight coefficients. There the blocks start one word later than appor is given to expect, so
    // such arcs are evaluated here.
    const bool patched = arc_header[0] == 2 + dim * nc;
    // The length is taken as the sum of sixteen chords, which cannot exceed the true length of the
    // arc.
    for (int k = 0; k <= 16; ++k) {
      const double t = lo + (hi - lo) * k / 16.0;
      if (patched) {
        for (int c = 0; c < dim; ++c) {
          const double* block = arc + 2 + c * nc;
          p[c] = 0.0;
          for (int q = nc; q-- > 0;) p[c] = p[c] * t + block[q];
        }
      } else {
        appor(arc, &t, p, &dim, &zero);
      }
      if (k > 0) {
        double d = 0.0;
        for (int c = 0; c < dim; ++c) d += (p[c] - previous[c]) * (p[c] - previous[c]);
        chord += std::sqrt(d);
      }
      std::memcpy(previous, p, sizeof p);
    }
    if (chord < *tolerance) return refuse_not_served("ELICOU  ", status), 3;
  }
  // The caller may pass the same or overlapping storage for input and output, hence the test and
  // memmove.
  if (out != record) std::memmove(out, record, sizeof(double) * static_cast<std::size_t>(*length));
  if (out_range != range) std::memmove(out_range, range, sizeof(double) * kRangeWords);
  *out_length = *length;
  return 0;
}

// Point, first and second derivative are each computed only if their flag is nonzero; the output
// of a zero flag is left untouched.
int32_t kid(const double* arc, const int32_t*, const int32_t* dim, const double* t, const int32_t*, const int32_t* kpt,
            const int32_t* kd1, const int32_t* kd2, const int32_t*, double* p, double* d, double* s) {
  const int32_t orders[3] = {0, 1, 2};
  if (*kpt != 0) appor(arc, t, p, dim, &orders[0]);
  if (*kd1 != 0) appor(arc, t, d, dim, &orders[1]);
  if (*kd2 != 0) appor(arc, t, s, dim, &orders[2]);
  return 0;
}

// Classes the join of two arc ends from their points, first and second derivatives: 0 for a gap, 1
// where only the points meet, 2 where the tangent directions agree too, 3 where the curvature does
// as well. Each test presumes the one before it has passed.
int32_t woanco(const double* p1, const double* p2, const double* d1, const double* d2, const double* s1,
               const double* s2, const double* eps, const int32_t*, const int32_t*, const int32_t*,
               const double* tolerance, const int32_t*, double*, int32_t* c, int32_t* status) {
  *status = 0;
  auto dot = [](const double* a, const double* b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; };
  double gap[3];
  for (int k = 0; k < 3; ++k) gap[k] = p1[k] - p2[k];
  if (std::sqrt(dot(gap, gap)) > *tolerance) return *c = 0, 0;
  const double n1 = std::sqrt(dot(d1, d1)), n2 = std::sqrt(dot(d2, d2));
  // A vanishing derivative has no direction to compare, and the divisions below need both lengths
  // nonzero.
  if (n1 < *eps || n2 < *eps) return *c = 1, 0;
  double angle_tolerance = kov::shw::tolerance(10);
  if (!(angle_tolerance > 0.0)) angle_tolerance = 1e-9;
  // Rounding can carry the cosine of parallel vectors just past 1. Then acos would give NaN, and
  // the comparison below would let any such value through.
  const double cosine = std::clamp(dot(d1, d2) / (n1 * n2), -1.0, 1.0);
  // Opposed derivatives give an angle of pi and so class 1: both ends must be described in the
  // same running sense.
  if (std::acos(cosine) > angle_tolerance) return *c = 1, 0;
  // Curvature vectors (d x s) / |d|^3 compared.
  auto curvature = [&](const double* d, const double* s, double n, double* k) {
    const double cx[3] = {d[1] * s[2] - d[2] * s[1], d[2] * s[0] - d[0] * s[2], d[0] * s[1] - d[1] * s[0]};
    const double n3 = n * n * n;
    for (int i = 0; i < 3; ++i) k[i] = cx[i] / n3;
  };
  double k1[3], k2[3];
  curvature(d1, s1, n1, k1);
  curvature(d2, s2, n2, k2);
  double diff[3];
  for (int i = 0; i < 3; ++i) diff[i] = k1[i] - k2[i];
  // With a floor of 1 the test is absolute for small curvatures and relative for large ones. For
  // eps 1e-9 the allowed difference is 0.001 up to curvature 1 and 0.05 at curvature 50.
  const double scale = std::max({std::sqrt(dot(k1, k1)), std::sqrt(dot(k2, k2)), 1.0});
  *c = std::sqrt(dot(diff, diff)) <= *eps * 1e6 * scale ? 3 : 2;
  return 0;
}

// Joins n points by n - 1 straight arcs of two coefficients each, written to storage that altes
// provides relative to arcs_base. The caller finds them through index and handle.
int32_t pilot1(const int32_t* n, const int32_t*, const int32_t*, const int32_t*, const int32_t* column,
               const double* points, const int32_t*, const int32_t*, const int32_t*, const double*, const int32_t*,
               const unsigned char*, const double*, const int32_t*, const int32_t*, const int32_t*, const int32_t*,
               const int32_t*, const int32_t*, const double*, const double*, const int32_t*, const double*,
               const int32_t*, const int32_t*, const int32_t*, const double*, double*, const int32_t* want,
               double* parameters, const int32_t*, double* arcs_base, int32_t* count, int32_t* o34, int32_t* o35,
               int32_t* handle, int32_t* index, int32_t* o38, int32_t* o39, int32_t* status) {
  *status = 0;
  *count = *o34 = *o35 = *o38 = *o39 = 0;
  *handle = *index = 0;
  if (*n < 2) return kov::fail_quietly(status, 81);
  // Ten words an arc: a header, two coefficients for each of three coordinates, and three box
  // words.
  const int32_t arcs = *n - 1, type = 3, words = 10 * arcs;
  if (altes(arcs_base, &type, &words, index, handle) != 0) return kov::fail_quietly(status, kNoRoom);
  // The index counts words from 1.
  double* out = arcs_base + *index - 1;
  for (int32_t a = 0; a < arcs; ++a) {
    double* w = out + 10 * static_cast<std::size_t>(a);
    const ArcHeader h{10, 2, 2, 0};
    std::memcpy(&w[0], &h, sizeof h);
    for (int c = 0; c < 3; ++c) {
      // Points are stored by coordinate, with column as the stride. With a stride of 5, the y of
      // the second point is points[6].
      const double p = points[c * static_cast<std::size_t>(*column) + a];
      const double q = points[c * static_cast<std::size_t>(*column) + a + 1];
      w[1 + 2 * c] = p;
      // The arc is p + t (q - p), so it starts at one point for t = 0 and reaches the next at t =
      // 1.
      w[2 + 2 * c] = q - p;
      // A straight arc has its extremes at its ends, so the two points give its box without
      // sampling.
      const BoxWord box{static_cast<float>(std::min(p, q)), static_cast<float>(std::max(p, q))};
      std::memcpy(&w[7 + c], &box, sizeof box);
    }
  }
  *count = arcs;
  // Point i gets parameter i + 1, so arcs are one unit long in parameter whatever their chord
  // length.
  if (*want != 0)
    for (int32_t i = 0; i < *n; ++i) parameters[i] = i + 1.0;
  return 0;
}

int32_t wltemp(const int32_t*, const int32_t*, const int32_t*, const int32_t*, const int32_t*, const double*,
               const int32_t*, const int32_t*, const int32_t*, const double*, const int32_t*, const unsigned char*,
               const double*, const int32_t*, const int32_t*, const int32_t*, const int32_t*, const int32_t*,
               const int32_t*, const double*, const double*, const int32_t*, const double*, const int32_t*,
               const int32_t*, const int32_t*, const double*, double*, const int32_t*, double*, const int32_t*,
               double*, int32_t* count, int32_t*, int32_t*, int32_t* handle, int32_t*, int32_t*, int32_t*,
               int32_t* status) {
  *count = 0;
  *handle = 0;
  return refuse_not_served("WLTEMP  ", status);
}

// Makes a separate wire from each line or polynomial curve in the entity's geometry chain and
// returns their identifiers in chain order. A member of another type ends the work, and the wires
// made so far are taken back through undo. An empty chain succeeds with k at 0.
int32_t ccvcla(const int32_t* entity, const int32_t*, int32_t* k, int32_t* pieces, int32_t* signs, int32_t* status) {
  *status = 0;
  *k = 0;
  int32_t element = 0, st = 0;
  if (giucnz(entity, &element, &st) != 0 || real_type(element) != 12) return kov::fail_quietly(status, kNoElement);
  std::vector<int32_t> made;
  auto undo = [&]() {
    for (int32_t e : made) mbueff(&e, &st);
  };
  const int32_t chain = kGeometryChain, zero = 0;
  // The walk starts from 0 and each member found becomes the position for the next call; a nonzero
  // return ends it.
  for (int32_t at = 0, member = 0; lecchn(&chain, &element, &at, &member) == 0; at = member) {
    Record main, limits;
    const int32_t type = real_type(member);
    if (!record_of(member, kMainRecord, &main) || !record_of(member, kRangeRecord, &limits)) {
      undo();
      return kov::fail_quietly(status, kNoElement);
    }
    int32_t wire = 0, code = 0;
    if (type == kCurve) {
      code = defcrv(&zero, &main.length, main.words, limits.words, &zero, &wire, &st);
    } else if (type == kLine) {
      code = defln(&zero, main.words, limits.words, &zero, &wire, &st);
    } else {
      undo();
      return refuse_not_served("CCVCLA  ", status);
    }
    if (code != 0) {
      undo();
      return kov::fail_quietly(status, st);
    }
    made.push_back(wire);
  }
  // The outputs are filled only after the whole chain has been converted. The caller's arrays must
  // hold one entry per member, as no capacity is passed in.
  for (std::size_t i = 0; i < made.size(); ++i) {
    giurec(&made[i], &pieces[i], &st);
    // The wires are made from the members' own records without reversing them, so each sign is
    // positive.
    signs[i] = 1;
  }
  *k = static_cast<int32_t>(made.size());
  return 0;
}
