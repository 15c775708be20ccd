// How far the chord between two points of a curve or of a patchwork
// surface strays from it (wsfepo), and what the refinement does about it
// (wsdifa): nothing, a split at the element point nearest to the chord's
// worst sample, or a move of the end that point lies next to.
#include <cmath>
#include <cstdint>
#include <utility>

#include "kov/fail.h"
#include "kov/sharedwords.h"
#include "kovcdbentity.h"
#include "kovgeometry.h"
#include "kovmaths_numeric.h"
#include "kovtessellation.h"
#include "tess_internal.h"

using namespace kov::tess;

namespace {

constexpr int32_t kCurveKind = 1, kSurfaceKind = 2;

double dist2(const double* a, const double* b) {
  const double d[3] = {a[0] - b[0], a[1] - b[1], a[2] - b[2]};
  return d[0] * d[0] + d[1] * d[1] + d[2] * d[2];
}

int32_t fepo_failure(int32_t* status, int32_t code) {
  *status = code;
  bftier(&code, " WSFEPO;", 8);
  return 1;
}

int32_t difa_failure(int32_t* status, int32_t code, int32_t step) {
  *status = code;
  trace_icod(step, "WSDIFA  ", code + 1000 * step);
  return 1;
}

}  // namespace

int32_t wsfepo(const int32_t* n, const double* ends, const int32_t* kind, const int32_t* element,
               const int32_t* indices, const double* params, const double* target, int32_t* result,
               double* deviation, double* curve_param, int32_t* arc, double* surface_params, int32_t* patch,
               int32_t* status) {
  *status = 0;
  *result = 0;
  const double T = *target;
  *deviation = T;
  const bool curve = *kind == kCurveKind;
  const int32_t nd = curve ? 1 : 2;
  // Per coordinate d: the arc or patch index and local parameter of end 1
  // and of end 2 (a curve's indices and parameters are (arc 1, arc 2) and
  // (t1, t2); a surface's (u1, u2, v1, v2)).
  int32_t i1[2], i2[2];
  double s1[2], s2[2];
  for (int d = 0; d < nd; ++d) {
    i1[d] = indices[2 * d], i2[d] = indices[2 * d + 1];
    s1[d] = params[2 * d], s2[d] = params[2 * d + 1];
  }
  const bool same = curve ? i1[0] == i2[0] : (i1[0] == i2[0] && i1[1] == i2[1]);
  if (dist2(ends, ends + 3) <= T * T) return 0;
  int32_t index[2] = {i1[0], nd == 2 ? i1[1] : 0};
  double box[4] = {0.0, 1.0, 0.0, 1.0}, word_box[4];
  int32_t word = 0;
  auto limits = [&]() -> bool {
    int32_t st = 0;
    if (yprdef(element, index, word_box, &word, &st) != 0) {
      fepo_failure(status, st);
      return false;
    }
    for (int k = 0; k < 2 * nd; ++k) box[k] = word_box[k];
    return true;
  };
  if (!limits()) return 1;
  double at[2] = {s1[0], nd == 2 ? s1[1] : 0.0};
  double step[2];
  for (int d = 0; d < nd; ++d) step[d] = ((i2[d] + s2[d]) - (i1[d] + s1[d])) / (*n + 1);
  for (int32_t k = 1; k <= *n; ++k) {
    kov::geo::ElementDistance context{*element, {index[0], index[1]}, {}};
    for (int c = 0; c < 3; ++c) context.point[c] = ends[c] + k * (ends[3 + c] - ends[c]) / (*n + 1);
    bool moved = false;
    for (int d = 0; d < nd; ++d) {
      at[d] += step[d];
      if (same) continue;
      // Past the upper limit of the current arc or patch the sample goes
      // on in the next one, whose limits bound the search.
      for (int guard = 0; guard < 1000 && at[d] > box[2 * d + 1]; ++guard) {
        at[d] -= box[2 * d + 1];
        ++index[d];
        moved = true;
        if (!limits()) return 1;
      }
    }
    (void)moved;
    context.index[0] = index[0], context.index[1] = index[1];
    for (int d = 0; d < nd; ++d) at[d] = std::fmin(std::fmax(at[d], box[2 * d]), box[2 * d + 1]);
    const int32_t outer = 100, inner = 50;
    const double threshold = T * T * 0.5;
    KovNumFunction f = curve ? woddoa : woddor;
    double start[2] = {at[0], at[1]}, found[2] = {at[0], at[1]}, minimum = 0.0, search_box[4];
    for (int d = 0; d < nd; ++d) search_box[2 * d] = box[2 * d], search_box[2 * d + 1] = box[2 * d + 1];
    int32_t reached = 0, st = 0;
    ynolft(&context, &nd, &outer, &inner, f, &threshold, start, search_box, &reached, &minimum, found, &st);
    if (st != 0 && st != 4701 && st != 4702) return fepo_failure(status, st);
    if (reached == 1 && st != 0) {
      // Reached the threshold but stopped short: once more from the
      // minimum found; the same end again counts as no deviation.
      start[0] = found[0], start[1] = found[1];
      st = 0;
      ynolft(&context, &nd, &outer, &inner, f, &threshold, start, search_box, &reached, &minimum, found, &st);
      if (st != 0 && st != 4701 && st != 4702) return fepo_failure(status, st);
      if (reached == 1 && st != 0) minimum = 0.0;
    }
    const double dev = std::sqrt(2.0 * std::fmax(minimum, 0.0));
    if (dev > *deviation) {
      *deviation = dev;
      *result = 1;
      if (curve) {
        *curve_param = found[0];
        *arc = index[0];
      } else {
        surface_params[0] = found[0], surface_params[1] = found[1];
        patch[0] = index[0], patch[1] = index[1];
      }
    }
  }
  return 0;
}

int32_t wsdifa(const int32_t* n, const double* ends, const int32_t* element, const int32_t* indices,
               const double* params, const double* target, int32_t* result, double* deviation, double* curve_param,
               int32_t* arc, double* surface_params, int32_t* patch, double* point, int32_t* status) {
  *status = 0;
  *result = 0;
  if (*n < 0 || *n > 20) return difa_failure(status, 4718, 8);
  int32_t e = 0, st = 0;
  if (giucnz(element, &e, &st) != 0) return difa_failure(status, st, 1);
  int32_t type = 0, subtype = 0, code = 0;
  lectyp(&e, &type, &subtype);
  int32_t kind = 0;
  if (type == 5)
    kind = kSurfaceKind;
  else if (ysrtyp(element, &code, &st) == 0 && code == 4355)
    kind = kCurveKind;
  if (kind == 0) return difa_failure(status, 4818, 9);
  const double T = *target;
  double p[6] = {ends[0], ends[1], ends[2], ends[3], ends[4], ends[5]};
  int32_t idx[4] = {indices[0], indices[1], indices[2], indices[3]};
  double par[4] = {params[0], params[1], params[2], params[3]};
  bool swapped = false;
  if (kind == kCurveKind) {
    int32_t first = 0, last = 0;
    double t0 = 0.0, t1 = 0.0, a[3], b[3];
    const int32_t one = 1, kind1 = 1;
    if (yprlel(element, &first, &last, &t0, &t1, &st) != 0 || ypreva(element, &first, &one, &t0, &kind1, a, &st) != 0 ||
        ypreva(element, &last, &one, &t1, &kind1, b, &st) != 0)
      return difa_failure(status, st, 3);
    const double close = kov::shw::tolerance(1);
    if (dist2(a, b) <= close * close) {
      // On a closed curve an end on a limit is the seam: it takes the
      // limit nearer, along the curve, to the other end.
      for (int end = 0; end < 2; ++end) {
        const bool on_first = idx[end] == first && par[end] == t0, on_last = idx[end] == last && par[end] == t1;
        if (!on_first && !on_last) continue;
        const int other = 1 - end;
        const double lo[2] = {static_cast<double>(first), t0}, hi[2] = {static_cast<double>(last), t1};
        const double mid[2] = {static_cast<double>(idx[other]), par[other]};
        double r1 = 0.0, r2 = 0.0, work = 0.0;
        int32_t w = 0;
        if (ysism2(element, lo, mid, &work, &r1, &w, &st) != 0 || ysism2(element, mid, hi, &work, &r2, &w, &st) != 0)
          return difa_failure(status, st, 5);
        const bool to_first = std::fabs(r1) < std::fabs(r2);
        idx[end] = to_first ? first : last;
        par[end] = to_first ? t0 : t1;
        for (int c = 0; c < 3; ++c) p[3 * end + c] = to_first ? a[c] : b[c];
        break;
      }
    }
    if (idx[0] + par[0] > idx[1] + par[1]) {
      std::swap(idx[0], idx[1]);
      std::swap(par[0], par[1]);
      for (int c = 0; c < 3; ++c) std::swap(p[c], p[3 + c]);
      swapped = true;
    }
  }
  int32_t measured = 0;
  if (wsfepo(n, p, &kind, element, idx, par, target, &measured, deviation, curve_param, arc, surface_params, patch,
             &st) != 0)
    return difa_failure(status, st, 6);
  if (measured == 0) return 0;
  const int32_t one = 1, kind1 = 1, kind33 = 33;
  if (kind == kSurfaceKind) {
    if (ypreva(element, patch, &one, surface_params, &kind1, point, &st) != 0) return difa_failure(status, st, 3);
    *curve_param = 0.0;
    *arc = 0;
  } else {
    int32_t support = 0;
    if (ypreva(element, arc, &one, curve_param, &kind33, surface_params, &st) != 0)
      return difa_failure(status, st, 3);
    if (yprsup(element, arc, &support, patch, &st) != 0) return difa_failure(status, st, 7);
    if (ypreva(&support, patch, &one, surface_params, &kind1, point, &st) != 0) return difa_failure(status, st, 3);
  }
  *result = 1;
  // A new point next to an end moves that end instead (end 1 first). The
  // ends are the caller's again: a curve's that were put in order answer
  // for the end the caller gave.
  if (dist2(p, point) < T * T)
    *result = swapped ? 3 : 2;
  else if (dist2(p + 3, point) < T * T)
    *result = swapped ? 2 : 3;
  return 0;
}
