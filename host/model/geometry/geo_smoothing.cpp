// The refit and the arc cut of the smoothing of a contour curve record.
#include <cstring>

#include "geo_internal.h"
#include "kov/kovcurves.h"
#include "kovgeometry_smoothing.h"
#include "kovmaths_curves.h"

namespace cv = kov::curves;

namespace {

int32_t arcs_of(const double* rec) { return cv::field(rec, 1, 1); }

// Word numbers count from 1, and each arc's first field holds its length in words, so an arc is
// found by stepping over those before it.
int32_t arc_word(const double* rec, int32_t arc) {
  int32_t w = cv::kCurveFirstArc;
  for (int32_t i = 1; i < arc; ++i) w += cv::field(rec, w, 1);
  return w;
}

// Moves an arc (its word w) by adding `shift` to its constant terms.
void move_arc(double* rec, int32_t w, const double* shift) {
  // The coordinates' coefficients lie nc words apart; changing only the constant terms translates
  // the arc and keeps its shape.
  const int32_t nc = cv::field(rec, w, 2);
  for (int k = 0; k < 3; ++k) rec[w + k * nc] += shift[k];
}

}  // namespace

int32_t cocote(const double* record, double* out, const double*, const int32_t*, const int32_t*, const int32_t*,
               const int32_t*, const double* points, const int32_t* point_flags, const double*, const int32_t*) {
  const int32_t arcs = arcs_of(record);
  if (arcs < 1) return 1;
  // A last arc at word 10 with 8 words ends the record at word 17.
  const int32_t last = arc_word(record, arcs), length = last + cv::field(record, last, 1) - 1;
  if (out != record) std::memmove(out, record, sizeof(double) * static_cast<std::size_t>(length));
  const int32_t three = 3, zero = 0;
  for (int end = 0; end < 2; ++end) {
    if ((point_flags[end] & 1) == 0) continue;
    const int32_t w = end == 0 ? cv::kCurveFirstArc : last;
    const double t = end == 0 ? 0.0 : 1.0;
    double p[3];
    // Evaluated on out, so a shift already applied is counted.
    appor(out + w - 1, &t, p, &three, &zero);
    const double shift[3] = {points[3 * end] - p[0], points[3 * end + 1] - p[1], points[3 * end + 2] - p[2]};
    move_arc(out, w, shift);
  }
  return 0;
}

// Cuts the arcs of a range out as a record of their own, renumbered from 1: arcs 3 to 5 become 1
// to 3, with the end parameters kept. Arc numbers outside the record return 1 and write nothing.
int32_t resat1(const double* record, const double* range, double* out, double* out_range) {
  int16_t first = 0, last = 0;
  std::memcpy(&first, range, 2);
  std::memcpy(&last, reinterpret_cast<const unsigned char*>(range) + 2, 2);
  if (first < 1 || last < first || last > arcs_of(record)) return 1;
  const int32_t from = arc_word(record, first), to = arc_word(record, last) + cv::field(record, arc_word(record, last), 1);
  // The arcs move before the header is written, so out may be record itself.
  std::memmove(out + 1, record + from - 1, sizeof(double) * static_cast<std::size_t>(to - from));
  const int16_t head[4] = {static_cast<int16_t>(last - first + 1), 111, 0, 0};
  std::memcpy(out, head, sizeof head);
  const int16_t r[4] = {1, static_cast<int16_t>(last - first + 1), 0, 0};
  std::memcpy(out_range, r, sizeof r);
  out_range[1] = range[1];
  out_range[2] = range[2];
  return 0;
}
