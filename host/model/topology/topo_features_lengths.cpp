// The length of an edge's curve for the fillet's set-up: a line from its
// ends, a circle from its radius and angles, another conic along 1024
// chords, a polynomial curve by the mathematics library's arc length.
#include <cmath>
#include <vector>

#include "georecords.h"
#include "kov/fail.h"
#include "kov/sharedwords.h"
#include "kovcdbentity.h"
#include "kovgeometry.h"
#include "kovmaths_curves.h"
#include "kovtopology.h"
#include "topo_internal.h"

using namespace kov::topo;

int32_t ysismp(const int32_t* curve, double* length, int32_t* status) {
  *status = 0;
  // The geometric constructions name the curve by its identifier, the
  // fillet's set-up by its element number; numbers stay below the
  // identifiers, so the two never meet.
  int32_t number = *curve, st = 0;
  if (giucnz(curve, &number, &st) != 0 || number == 0) number = *curve;
  const int32_t* element = &number;
  int32_t type = 0, subtype = 0;
  if (lectyp(element, &type, &subtype) != 0) return kov::fail(status, kNoElement, 1, "YSISMP  ");
  double ends[6] = {};
  if (type == kLineEdge) {
    if (tmnext(element, ends, status) != 0) return 1;
    *length = std::sqrt((ends[3] - ends[0]) * (ends[3] - ends[0]) + (ends[4] - ends[1]) * (ends[4] - ends[1]) +
                        (ends[5] - ends[2]) * (ends[5] - ends[2]));
    return 0;
  }
  int32_t words = 0, record = 0, range = 0, third = 0, fourth = 0;
  if (adrcrb(element, &words, &record, &range, &third, &fourth) == 1) {
    double total = 0.0;
    if (longa1(kov::shw::record(record), kov::shw::record(range), &total) != 0 || !std::isfinite(total))
      return kov::fail(status, kRefused, 2, "YSISMP  ");
    *length = total;
    return 0;
  }
  int32_t kind = 0, frame = 0, conic = 0, conic_words = 0;
  if (adrcan(element, &kind, &frame, &conic, &conic_words) == 1 && conic_words >= kov::geo::kConicWords) {
    const auto c = kov::geo::read_word<kov::geo::ConicRecord>(kov::shw::record(conic), 1);
    if (kind == 1 || kind == -1) {
      *length = std::fabs(c.a * (c.t2 - c.t1));
      return 0;
    }
    constexpr int32_t kChords = 1024;
    std::vector<double> t(kChords + 1), p(3 * (kChords + 1));
    for (int32_t k = 0; k <= kChords; ++k) t[static_cast<std::size_t>(k)] = c.t1 + (c.t2 - c.t1) * k / kChords;
    const int32_t one = 1, count = kChords + 1;
    if (ypreva(element, &one, &count, t.data(), &one, p.data(), status) != 0) return 1;
    double total = 0.0;
    for (int32_t k = 1; k <= kChords; ++k) {
      const double* a = &p[3 * static_cast<std::size_t>(k - 1)];
      total += std::sqrt((a[3] - a[0]) * (a[3] - a[0]) + (a[4] - a[1]) * (a[4] - a[1]) + (a[5] - a[2]) * (a[5] - a[2]));
    }
    *length = total;
    return 0;
  }
  // A curve of another kind (on a support): not measured here.
  return kov::fail(status, kNotServed, 3, "YSISMP  ");
}
