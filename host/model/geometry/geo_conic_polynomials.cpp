// The polynomial form of a circle or ellipse arc: a space curve record of
// arcs over equal shares of the arc (at most a sixteenth of a turn each),
// each the series of the cosine and sine of its angle to the rounding of
// the reals, so that the form lies on the conic. The section ellipse of a
// sweep (canal, canell, cr2d3d): a plane curve record of four arcs of ten
// coefficients through evenly spaced points of the arc, lifted into space
// by a matrix.
#include <algorithm>
#include <cmath>
#include <vector>

#include "geo_internal.h"
#include "geo_station_paths.h"
#include "kov/fail.h"
#include "kov/kovcurves.h"
#include "kov/sharedwords.h"
#include "kovcdbentity.h"
#include "kovgeometry.h"
#include "kovgeometry_offsets.h"

using namespace kov::geo;

int32_t cancrt(const double* conic, const double* frame, double* record, const int32_t* capacity, int32_t* length,
               int32_t* status) {
  *status = 0;
  *length = 0;
  if (!finite(conic, kConicWords) || !finite(frame, kPlaneWords)) return kov::fail_quietly(status, kBadData);
  const auto c = read_word<ConicRecord>(conic, 1);
  // An arc whose end bound lies below its start runs back round its
  // plane's normal: its form runs the same way, from t1 down to t2.
  if (c.e < 0.0 || c.e >= 1.0 || !(c.a > 0.0) || !(c.t2 != c.t1) || !std::isfinite(c.t2 - c.t1))
    return refuse_not_served("CANCRT  ", status);
  const double pi = std::acos(-1.0);
  // P(t) = C + A cos t + B sin t: the conic's centre and its points at the
  // angles 0 and pi / 2 give A and B.
  double centre[3], a[3], b[3];
  {
    double p0[3], p90[3], p180[3];
    conic_point(c, frame, 0.0, p0);
    conic_point(c, frame, pi / 2, p90);
    conic_point(c, frame, pi, p180);
    for (int k = 0; k < 3; ++k) centre[k] = 0.5 * (p0[k] + p180[k]), a[k] = p0[k] - centre[k], b[k] = p90[k] - centre[k];
  }
  const int arcs = std::max(1, static_cast<int>(std::ceil(std::fabs(c.t2 - c.t1) / (pi / 8) - 1e-9)));
  const double h = (c.t2 - c.t1) / arcs, span = std::fabs(h);
  // Terms of the series of the cosine and sine over an arc until the next
  // one falls below the rounding of the reals.
  int nc = 2;
  for (double term = span; nc < 21 && term > 1e-17; ++nc) term *= span / (nc + 1);
  const int words = 1 + arcs * arc_length(3, nc);
  if (words > *capacity) return kov::fail_quietly(status, kNoRoom);
  std::vector<double> out(static_cast<std::size_t>(words), 0.0);
  kov::curves::set_header(out.data(), 1, {static_cast<int16_t>(arcs), kSpaceCurve, 0, 0});
  // The box of an arc from samples, widened by the sagitta between them.
  constexpr int kSamples = 32;
  const double sag = c.a * (1.0 - std::cos(0.5 * span / kSamples)) * 1.01;
  for (int n = 0; n < arcs; ++n) {
    std::vector<double> cs, sn;
    angle_series(1.0, c.t1 + n * h, h, nc, &cs, &sn);
    double* arc = out.data() + 1 + static_cast<std::size_t>(n) * arc_length(3, nc);
    kov::curves::set_header(arc, 1, {static_cast<int16_t>(arc_length(3, nc)), static_cast<int16_t>(nc), 8, 0});
    for (int k = 0; k < 3; ++k) {
      double* co = arc + 1 + k * nc;
      for (int i = 0; i < nc; ++i) co[i] = a[k] * cs[static_cast<std::size_t>(i)] + b[k] * sn[static_cast<std::size_t>(i)];
      co[0] += centre[k];
      double lo = co[0], hi = co[0];
      for (int q = 0; q <= kSamples; ++q) {
        const double u = static_cast<double>(q) / kSamples;
        double v = 0.0;
        for (int i = nc; i-- > 0;) v = v * u + co[i];
        lo = std::min(lo, v);
        hi = std::max(hi, v);
      }
      kov::curves::set_box(arc, 2 + 3 * nc + k, {static_cast<float>(lo - sag), static_cast<float>(hi + sag)});
    }
  }
  std::copy(out.begin(), out.end(), record);
  *length = words;
  return 0;
}

namespace {
// Records kept on a conic's geometry element for the readers of curve
// records: its polynomial form and that form's whole arc range.
constexpr int32_t kPolynomialForm = 62, kPolynomialRange = 63, kDescription = 45;
}  // namespace

int32_t adrcrg(const int32_t* element, const int32_t*, int32_t* elrec, int32_t* crvrec, int32_t* range,
               int32_t* status) {
  *status = 0;
  int32_t type = 0;
  const int32_t g = geometry_of(*element, &type);
  if (g == 0) return kov::fail_quietly(status, kNoElement);
  if (type != kConic) return refuse_not_served("ADRCRG  ", status);
  Curve c;
  if (const int32_t st = open_curve(g, &c)) return kov::fail_quietly(status, st);
  // The conic and its frame are copied: writing records may move them.
  double conic[kConicWords], frame[kPlaneWords];
  std::copy(c.main.words, c.main.words + kConicWords, conic);
  std::copy(c.frame, c.frame + kPlaneWords, frame);
  const int32_t capacity = 1 + 64 * arc_length(3, 4);
  std::vector<double> record(static_cast<std::size_t>(capacity), 0.0);
  int32_t length = 0;
  if (cancrt(conic, frame, record.data(), &capacity, &length, status) != 0) return 1;
  double limits[kRangeWords] = {0.0, 0.0, 0.0};
  kov::store(limits, 0, kov::curves::ArcRange{1, static_cast<int16_t>(kov::curves::field(record.data(), 1, 1)), 0, 0.0, 1.0});
  // Rewritten at every call, so that they follow the conic; the analytic
  // description of the form (its junctions) goes with them.
  const int32_t form = kPolynomialForm, window = kPolynomialRange, description = kDescription, flag = 0,
                three = kRangeWords;
  int32_t at_form = 0, at_range = 0, at_description = 0;
  if (moddes(&g, &form, &length, record.data(), &flag, &at_form, status) != 0 ||
      moddes(&g, &window, &three, limits, &flag, &at_range, status) != 0)
    return kov::fail_quietly(status, kNoRoom);
  const int32_t arcs = kov::curves::field(record.data(), 1, 1), words = 3 + arcs;
  std::vector<double> junctions(static_cast<std::size_t>(words), 0.0);
  std::copy(limits, limits + 3, junctions.begin());
  record_window_junctions(kov::shw::record(at_form), 1, 0.0, arcs, 1.0, junctions.data());
  if (moddes(&g, &description, &words, junctions.data(), &flag, &at_description, status) != 0)
    return kov::fail_quietly(status, kNoRoom);
  *elrec = *crvrec = at_form;
  *range = at_range;
  return 0;
}

namespace {
// The section ellipse: four arcs of ten coefficients each.
constexpr int kEllipseArcs = 4, kEllipseCoefficients = 10;

// The box words of every arc of a curve record of that dimension, from
// the Bernstein coefficients of its blocks.
void box_arcs(double* rec, int dim) {
  const int arcs = kov::curves::field(rec, 1, 1);
  int32_t w = 2;
  for (int a = 0; a < arcs; ++a) {
    const int nc = kov::curves::field(rec, w, 2);
    for (int k = 0; k < dim; ++k) {
      double lo = 0.0, hi = 0.0;
      bernstein_range(rec + w + k * nc, nc, &lo, &hi);
      kov::curves::set_box(rec, w + 1 + dim * nc + k, {static_cast<float>(lo), static_cast<float>(hi)});
    }
    w += kov::curves::field(rec, w, 1);
  }
}
}  // namespace

int32_t canal(int32_t* size, int32_t* status) {
  *status = 0;
  *size = 1 + kEllipseArcs * arc_length(2, kEllipseCoefficients);
  return 0;
}

int32_t canell(const double* r1, const double* r2, const double* a0, const double* a1, double* out, int32_t* status) {
  *status = 0;
  const double turn = 2.0 * std::acos(-1.0), sweep = *a1 - *a0;
  if (!std::isfinite(*r1) || !std::isfinite(*r2) || !std::isfinite(*a0) || !std::isfinite(*a1) || !(*r1 > 0.0) ||
      !(*r2 > 0.0) || !(sweep > 0.0) || sweep > turn * (1.0 + 1e-12))
    return kov::fail_quietly(status, kBadData);
  constexpr int nc = kEllipseCoefficients, words = arc_length(2, nc);
  std::vector<double> rec(static_cast<std::size_t>(1 + kEllipseArcs * words), 0.0);
  kov::curves::set_header(rec.data(), 1, {kEllipseArcs, kPlaneCurve, 0, 0});
  for (int a = 0; a < kEllipseArcs; ++a) {
    double* arc = rec.data() + 1 + static_cast<std::size_t>(a) * words;
    kov::curves::set_header(arc, 1, {static_cast<int16_t>(words), static_cast<int16_t>(nc), 2 * nc, 0});
    std::vector<double> u(nc), v(nc);
    for (int k = 0; k < nc; ++k) {
      const double t = *a0 + sweep * (a + double(k) / (nc - 1)) / kEllipseArcs;
      u[static_cast<std::size_t>(k)] = *r1 * std::cos(t);
      v[static_cast<std::size_t>(k)] = *r2 * std::sin(t);
    }
    const std::vector<double> cu = interpolate_evenly(u), cv = interpolate_evenly(v);
    std::copy(cu.begin(), cu.end(), arc + 1);
    std::copy(cv.begin(), cv.end(), arc + 1 + nc);
  }
  box_arcs(rec.data(), 2);
  std::copy(rec.begin(), rec.end(), out);
  return 0;
}

int32_t cr2d3d(double* record, const double* frame, int32_t* status) {
  *status = 0;
  // The plane record is read whole before the space record is written
  // over it.
  if (!finite(frame, 12) || kov::curves::field(record, 1, 2) != kPlaneCurve) return kov::fail_quietly(status, kBadData);
  const int arcs = kov::curves::field(record, 1, 1);
  if (arcs < 1) return kov::fail_quietly(status, kBadData);
  std::vector<double> out(1, 0.0);
  kov::curves::set_header(out.data(), 1, {static_cast<int16_t>(arcs), kSpaceCurve, 0, 0});
  int32_t w = 2;
  for (int a = 0; a < arcs; ++a) {
    const kov::curves::HeaderWord h = kov::curves::header(record, w);
    const int nc = h.f2;
    if (nc < 1 || nc > 21 || h.f1 != arc_length(2, nc) || !finite(record + w, 2 * nc))
      return kov::fail_quietly(status, kBadData);
    const std::size_t at = out.size();
    out.resize(at + static_cast<std::size_t>(arc_length(3, nc)), 0.0);
    kov::curves::set_header(out.data(), static_cast<int>(at) + 1,
                            {static_cast<int16_t>(arc_length(3, nc)), static_cast<int16_t>(nc), h.f3, h.f4});
    const double* u = record + w;
    const double* v = u + nc;
    for (int k = 0; k < 3; ++k)
      for (int i = 0; i < nc; ++i)
        out[at + 1 + static_cast<std::size_t>(k * nc + i)] = frame[k] * u[i] + frame[3 + k] * v[i] + (i == 0 ? frame[9 + k] : 0.0);
    w += h.f1;
  }
  box_arcs(out.data(), 3);
  std::copy(out.begin(), out.end(), record);
  return 0;
}
