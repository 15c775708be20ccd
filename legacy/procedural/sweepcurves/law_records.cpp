// Law records: layout, value range by sampling, and the class of a
// one-component law by its range.
#include <cmath>

#include "kov/kovcurves.h"
#include "kov/lxsyscomd.h"
#include "kov/sharedwords.h"
#include "kovgeometry.h"
#include "kovlxmaths.h"
#include "kovsweepcurves.h"

namespace cv = kov::curves;

namespace {

// Walks the arc blocks of a law: last word, and the sample count.
void walk(const double* law, int32_t* last, int32_t* count) {
  const int32_t n = cv::field(law, 1, 1);
  // The first arc block starts at word n + 3. Neighbouring arcs share their joint, so each adds
  // its sample count less 1: two arcs of 5 and 4 samples give 1 + 4 + 3 = 8.
  int32_t w = n + 3, samples = 1;
  for (int32_t k = 0; k < n; ++k) {
    const int32_t length = cv::field(law, w, 1);
    samples += cv::field(law, w, 3) - 1;
    // A length of zero or less still advances by one word, so the walk keeps moving forward.
    w += length > 0 ? length : 1;
  }
  *last = w - 1;
  *count = samples;
}

}  // namespace

int32_t lola(const double* law, int32_t* last) {
  int32_t count = 0;
  walk(law, last, &count);
  return 0;
}

int32_t loladi(const double* law, int32_t* last, int32_t* count) {
  walk(law, last, count);
  return 0;
}

int32_t lwvlcs(const double* law, int32_t* arcs, int32_t* ncomp, int32_t* third, int32_t* fourth, int32_t* constant) {
  const cv::HeaderWord h = cv::header(law, 1);
  *arcs = h.f1;
  *ncomp = h.f2;
  *third = h.f3;
  *fourth = h.f4;
  *constant = 0;
  // With one arc the block sits at word 4, the n + 3 of walk. Its second field replaces the
  // header's third one, and a 1 there marks the law constant.
  if (h.f1 == 1) {
    *third = cv::field(law, 1 + 3, 2);
    *constant = *third == 1 ? 1 : 0;
  }
  return 0;
}

int32_t violon(const double* law, int32_t* ncomp, double* max, double* min) {
  int32_t arcs = 0, third = 0, fourth = 0, constant = 0;
  lwvlcs(law, &arcs, ncomp, &third, &fourth, &constant);
  double range[3];
  lilom(law, range);
  const cv::ArcRange r = kov::load<cv::ArcRange>(range, 0);
  int32_t arc = r.a, st = 0;
  double t = r.t0, step = 0.0;
  const int32_t mode = 10;
  double values[32];
  // Clamped to 1..32 to fit the local array; ncomp itself goes back to the caller unclamped.
  const int32_t nc = *ncomp < 1 ? 1 : (*ncomp > 32 ? 32 : *ncomp);
  valom(law, &arc, &t, &mode, values, &step, &st);
  for (int32_t c = 0; c < nc; ++c) max[c] = min[c] = values[c];
  if (constant == 1) return 0;
  int32_t last = 0, count = 0;
  loladi(law, &last, &count);
  for (int32_t s = 1; s < count; ++s) {
    const double end = arc == r.b ? r.t1 : 1.0;
    double next = t + step;
    // A step landing within a tenth of a step of the end is snapped onto it: with step 0.25 and t
    // = 0.73, 0.98 becomes 1.
    if (next + 0.1 * step > end) next = end;
    // The end of an inner arc is sampled as parameter 0 of the next arc.
    if (next == end && arc < r.b) {
      ++arc;
      next = 0.0;
    }
    t = next;
    valom(law, &arc, &t, &mode, values, &step, &st);
    for (int32_t c = 0; c < nc; ++c) {
      if (values[c] < min[c]) min[c] = values[c];
      else if (values[c] > max[c]) max[c] = values[c];
    }
  }
  return 0;
}

int32_t lwconi(const double* law, int32_t* kind) {
  int32_t ncomp = 0;
  double max[32], min[32];
  violon(law, &ncomp, max, min);
  const float bound = static_cast<float>(kov::shw::tolerance(2) * 0.001);
  // Only the first component counts. Unless both extremes lie near 0.75, the maximum alone
  // decides: a range of 0.1 to 0.9 gives 3.
  if (std::fabs(max[0] - 0.75) < bound && std::fabs(min[0] - 0.75) < bound) *kind = 2;
  else *kind = max[0] <= 0.7994 ? 1 : 3;
  return 0;
}
