// Single steps of the face draft's curve builder on the contour curve: the
// closure of a closed contour, and the working curves' ends turned into
// arc numbers.
#include <cstring>

#include "kov/sharedwords.h"
#include "contourpoints.h"
#include "kovconstructions.h"
#include "kovmaths_curves.h"

using kov::ctr::ContourPoint;
using kov::ctr::point_at;

int32_t woptob(const int32_t* option, const int32_t*, const double* record, double* points, int32_t* option_out,
               int32_t* status) {
  *status = 0;
  *option_out = *option;
  if ((*option & 8) != 0) return 0;
  int16_t arcs = 0;
  std::memcpy(&arcs, record, sizeof arcs);
  if (arcs < 1) return 0;
  const int32_t first = 1, last = arcs, three = 3, zero = 0;
  int32_t a = 0, b = 0;
  if (adrarc(record, &first, &a) != 0 || adrarc(record, &last, &b) != 0) return 0;
  double p[3], q[3];
  const double start = 0.0, end = 1.0;
  appor(record + a - 1, &start, p, &three, &zero);
  appor(record + b - 1, &end, q, &three, &zero);
  double gap = 0.0;
  for (int k = 0; k < 3; ++k) gap += (p[k] - q[k]) * (p[k] - q[k]);
  if (gap > kov::shw::tolerance(4)) {
    *option_out = *option + 8;
    for (int k = 0; k < 3; ++k) points[k] = points[3 + k] = (p[k] + q[k]) * 0.5;
  }
  return 0;
}

int32_t woibcr(const double* records, const int32_t* count, int32_t* arcs, int32_t* status) {
  *status = 0;
  int32_t next = 0;
  for (int32_t i = 1; i <= *count; ++i) {
    const ContourPoint p = point_at(records, i);
    if (p.kind != 1) continue;
    int32_t a = static_cast<int32_t>(p.position);
    // A position on an arc end belongs to the arc that ends there.
    if (p.position - a < 1e-15) --a;
    arcs[next++] = a;
  }
  return 0;
}
