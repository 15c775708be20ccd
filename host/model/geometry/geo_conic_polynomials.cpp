// The polynomial form of a circle or ellipse arc: a space curve record of
// cubic arcs, each the Hermite cubic through the ends and end tangents of
// an equal share of the arc (at most a sixteenth of a turn each), which
// meets the conic at every arc end and stays within about 1e-6 of the
// radius between them.
#include <algorithm>
#include <cmath>
#include <vector>

#include "geo_internal.h"
#include "kov/fail.h"
#include "kov/kovcurves.h"
#include "kov/sharedwords.h"
#include "kovcdbentity.h"
#include "kovgeometry.h"

using namespace kov::geo;

int32_t cancrt(const double* conic, const double* frame, double* record, const int32_t* capacity, int32_t* length,
               int32_t* status) {
  *status = 0;
  *length = 0;
  if (!finite(conic, kConicWords) || !finite(frame, kPlaneWords)) return kov::fail_quietly(status, kBadData);
  const auto c = read_word<ConicRecord>(conic, 1);
  if (c.e < 0.0 || c.e >= 1.0 || !(c.a > 0.0) || !(c.t2 > c.t1)) return refuse_not_served("CANCRT  ", status);
  const double pi = std::acos(-1.0);
  const int arcs = std::max(1, static_cast<int>(std::ceil((c.t2 - c.t1) / (pi / 8) - 1e-9)));
  const int nc = 4, words = 1 + arcs * arc_length(3, nc);
  if (words > *capacity) return kov::fail_quietly(status, kNoRoom);
  std::vector<double> out(static_cast<std::size_t>(words), 0.0);
  kov::curves::set_header(out.data(), 1, {static_cast<int16_t>(arcs), kSpaceCurve, 0, 0});
  const double h = (c.t2 - c.t1) / arcs, step = 1e-6;
  // Point and derivative in t of the conic.
  const auto at = [&](double t, double* p, double* d) {
    double q[3], r[3];
    conic_point(c, frame, t, p);
    conic_point(c, frame, t + step, q);
    conic_point(c, frame, t - step, r);
    for (int k = 0; k < 3; ++k) d[k] = (q[k] - r[k]) / (2 * step);
  };
  for (int n = 0; n < arcs; ++n) {
    double p0[3], d0[3], p1[3], d1[3];
    at(c.t1 + n * h, p0, d0);
    at(c.t1 + (n + 1) * h, p1, d1);
    double* arc = out.data() + 1 + static_cast<std::size_t>(n) * arc_length(3, nc);
    kov::curves::set_header(arc, 1, {static_cast<int16_t>(arc_length(3, nc)), static_cast<int16_t>(nc), 8, 0});
    for (int k = 0; k < 3; ++k) {
      // Hermite cubic on [0, 1]: p0 + h d0 s + (3 (p1 - p0) - h (2 d0 + d1)) s^2 + (2 (p0 - p1) + h (d0 + d1)) s^3.
      double* co = arc + 1 + k * nc;
      co[0] = p0[k];
      co[1] = h * d0[k];
      co[2] = 3 * (p1[k] - p0[k]) - h * (2 * d0[k] + d1[k]);
      co[3] = 2 * (p0[k] - p1[k]) + h * (d0[k] + d1[k]);
      double lo = co[0], hi = co[0];
      for (int s = 0; s <= 16; ++s) {
        const double u = s / 16.0, v = co[0] + u * (co[1] + u * (co[2] + u * co[3]));
        lo = std::min(lo, v);
        hi = std::max(hi, v);
      }
      kov::curves::set_box(arc, 2 + 3 * nc + k, {static_cast<float>(lo), static_cast<float>(hi)});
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
