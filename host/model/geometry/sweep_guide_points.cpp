// The junctions of a guide's window with their continuity, and the division
// points of a window at the arc junctions nearest to equal arc lengths.
#include <algorithm>
#include <cmath>
#include <vector>

#include "geo_internal.h"
#include "kov/kovcurves.h"
#include "kovgeometry.h"
#include "kovgeometry_guidepoints.h"
#include "kovlxmaths.h"
#include "kovlxsystem.h"
#include "kovlxsystem_tables.h"

using namespace kov::geo;
namespace cv = kov::curves;

namespace {

// The arc range of a window, when it names arcs of the record in order.
bool window_of(const double* curve, const double* window, cv::ArcRange* w) {
  *w = kov::load<cv::ArcRange>(window, 0);
  const int32_t na = cv::field(curve, 1, 1);
  return w->a >= 1 && w->b >= w->a && w->b <= na;
}

int32_t dimension(const double* curve) { return cv::field(curve, 1, 2) == cv::kSpaceCurve ? 3 : 2; }

const double* arc_at(const double* curve, int32_t a) {
  int32_t adr = 0;
  adrarc(curve, &a, &adr);
  return curve + (adr - 1);
}

void evaluate(const double* arc, int32_t dim, double t, int32_t order, double* p) {
  p[0] = p[1] = p[2] = 0.0;
  appor(arc, &t, p, &dim, &order);
}

// Length of an arc between two parameters: Gauss-Legendre on 8 panels.
double arc_length(const double* arc, int32_t dim, double t0, double t1) {
  static const double x[4] = {0.3399810435848563, 0.8611363115940526, -0.3399810435848563, -0.8611363115940526};
  static const double w[4] = {0.6521451548625461, 0.3478548451374538, 0.6521451548625461, 0.3478548451374538};
  double total = 0.0;
  const int panels = 8;
  const double h = (t1 - t0) / panels;
  for (int p = 0; p < panels; ++p) {
    const double mid = t0 + (p + 0.5) * h;
    for (int k = 0; k < 4; ++k) {
      double d[3];
      evaluate(arc, dim, mid + 0.5 * h * x[k], 1, d);
      total += 0.5 * h * w[k] * std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
    }
  }
  return total;
}

double distance(const double* a, const double* b) {
  return std::sqrt((a[0] - b[0]) * (a[0] - b[0]) + (a[1] - b[1]) * (a[1] - b[1]) + (a[2] - b[2]) * (a[2] - b[2]));
}

bool unit(double* v) {
  const double n = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
  if (n == 0.0) return false;
  for (int c = 0; c < 3; ++c) v[c] /= n;
  return true;
}

}  // namespace

int32_t wmanco(const double* curve, const double* window, const double* tolerance, int32_t* table,
               int32_t* status) {
  *status = 0;
  *table = 0;
  cv::ArcRange w{};
  if (!window_of(curve, window, &w)) return kov::fail_quietly(status, kBadData);
  const int32_t dim = dimension(curve), junctions = w.b - w.a;
  std::vector<KovJunction> rows(1 + static_cast<size_t>(junctions));
  rows[0] = KovJunction{junctions, 0};
  for (int32_t m = w.a; m < w.b; ++m) {
    const double* left = arc_at(curve, m);
    const double* right = arc_at(curve, m + 1);
    double p1[3], p2[3], d1[3], d2[3];
    evaluate(left, dim, 1.0, 0, p1);
    evaluate(right, dim, 0.0, 0, p2);
    evaluate(left, dim, 1.0, 1, d1);
    evaluate(right, dim, 0.0, 1, d2);
    int32_t cls = 2;
    if (distance(p1, p2) > *tolerance)
      cls = 0;
    else if (!unit(d1) || !unit(d2) || distance(d1, d2) > *tolerance)
      cls = 1;
    rows[1 + static_cast<size_t>(m - w.a)] = KovJunction{m, cls};
  }
  const int32_t length = sizeof(KovJunction), capacity = junctions + 1, first = 1;
  int32_t made = 0, st = 0;
  if (yutini(&length, &capacity, &made, &st) != 0) return kov::fail_quietly(status, kNoRoom);
  if (yutwri(&made, &first, &capacity, rows.data(), &st) != 0) {
    int32_t ignored = 0;
    yutend(&made, &ignored);
    return kov::fail_quietly(status, kNoRoom);
  }
  *table = made;
  return 0;
}

int32_t discou(const double* curve, const double* window, const int8_t*, const int32_t*, const double*,
               int32_t* count, int32_t* arcs, double* parameters, const double*, const int32_t* capacity,
               int32_t* status) {
  *status = 0;
  *count = 0;
  cv::ArcRange w{};
  if (!window_of(curve, window, &w) || *capacity < 0) return kov::fail_quietly(status, kBadData);
  const int32_t k = *capacity, dim = dimension(curve), junctions = w.b - w.a;
  if (k == 0 || junctions < k) return 0;
  // The length from the window's start to each inner junction, and in all.
  std::vector<double> at(static_cast<size_t>(junctions));
  double total = 0.0;
  for (int32_t m = w.a; m <= w.b; ++m) {
    const double t0 = m == w.a ? w.t0 : 0.0, t1 = m == w.b ? w.t1 : 1.0;
    total += arc_length(arc_at(curve, m), dim, t0, t1);
    if (m < w.b) at[static_cast<size_t>(m - w.a)] = total;
  }
  // Junction i (1..k) is the one nearest to i / (k + 1) of the length that
  // leaves room for the ones after it.
  int32_t previous = -1;
  for (int32_t i = 1; i <= k; ++i) {
    const double target = total * i / (k + 1);
    int32_t best = previous + 1;
    for (int32_t j = previous + 1; j < junctions - (k - i); ++j)
      if (std::fabs(at[static_cast<size_t>(j)] - target) < std::fabs(at[static_cast<size_t>(best)] - target)) best = j;
    arcs[i - 1] = w.a + best;
    parameters[i - 1] = 1.0;
    previous = best;
  }
  *count = k;
  return 0;
}
