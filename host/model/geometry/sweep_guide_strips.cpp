// The patch and record services that the guide-curve driver calls on the
// strips it assembles: the border rework of a loaded patch (its legs
// across a border turned onto the tangents given there), the box of the
// patch after it, and the final treatment of the result record.
#include <algorithm>
#include <cmath>
#include <deque>
#include <vector>

#include "geo_internal.h"
#include "geo_station_paths.h"
#include "kov/fail.h"
#include "kov/kovcurves.h"
#include "kov/legacy.h"
#include "kov/lxsyscomd.h"
#include "kov/sharedwords.h"
#include "kovgeometry_sweeps.h"

namespace cv = kov::curves;

namespace {

struct Script {
  std::deque<int32_t> catin;
  std::deque<int32_t> garvol;
  std::vector<kov::geo::BorderReworkCall> calls;
  int32_t garvol_calls = 0;
};
Script& script() {
  static Script s;
  return s;
}

}  // namespace

void kov::geo::script_catin(int32_t status) { script().catin.push_back(status); }
void kov::geo::script_garvol(int32_t status) { script().garvol.push_back(status); }
void kov::geo::clear_border_rework_script() { script() = Script{}; }
std::size_t kov::geo::border_rework_queued() { return script().catin.size() + script().garvol.size(); }
const std::vector<kov::geo::BorderReworkCall>& kov::geo::border_rework_calls() { return script().calls; }
int32_t kov::geo::garvol_call_count() { return script().garvol_calls; }

namespace {

using Net = std::vector<double>;  // Bezier net, per coordinate nu x nv, u fastest

// A border of the patch: the net's points on it are at first + k * along
// (k = 0 .. count - 1), the points of the next row inward at + inward.
struct Border {
  int first = 0, along = 1, count = 0, inward = 0;
};
Border border_of(int b, int nu, int nv) {
  switch (b) {
    case 1: return {0, nu, nv, 1};                 // u = 0
    case 2: return {0, 1, nu, nu};                 // v = 0
    case 3: return {nu - 1, nu, nv, -1};           // u = 1
    default: return {nu * (nv - 1), 1, nu, -nu};   // v = 1
  }
}

double norm(const double* a) { return std::sqrt(a[0] * a[0] + a[1] * a[1] + a[2] * a[2]); }

// The Bezier points of a border's tangent data: the points up to the
// last one that is not zero; points all alike are one constant. Empty for
// data all zero or not finite.
std::vector<double> tangent_points(const double* t) {
  int n = 0;
  for (int q = 0; q < 21; ++q) {
    for (int c = 0; c < 3; ++c)
      if (!std::isfinite(t[3 * q + c])) return {};
    if (t[3 * q] != 0.0 || t[3 * q + 1] != 0.0 || t[3 * q + 2] != 0.0) n = q + 1;
  }
  bool alike = n > 0;
  for (int q = 1; q < n && alike; ++q)
    for (int c = 0; c < 3; ++c) alike = alike && t[3 * q + c] == t[c];
  return std::vector<double>(t, t + 3 * (alike ? 1 : n));
}

// Bezier points (three reals each) brought to `count` points: the degree
// raised, or, for more points, the polynomial through the curve's values
// at `count` even parameters.
std::vector<double> fit_points(std::vector<double> d, int count) {
  int n = static_cast<int>(d.size()) / 3;
  if (n > count) {
    std::vector<double> reduced(static_cast<std::size_t>(3 * count));
    std::vector<double> y(static_cast<std::size_t>(count)), w(static_cast<std::size_t>(n));
    for (int c = 0; c < 3; ++c) {
      for (int k = 0; k < count; ++k) {
        const double s = count > 1 ? double(k) / (count - 1) : 0.0;
        for (int q = 0; q < n; ++q) w[q] = d[3 * q + c];
        for (int r = n - 1; r > 0; --r)
          for (int q = 0; q < r; ++q) w[q] = (1.0 - s) * w[q] + s * w[q + 1];
        y[k] = w[0];
      }
      std::vector<double> b = kov::geo::interpolate_evenly(y);
      kov::geo::to_bernstein(b.data(), count, 1);
      for (int k = 0; k < count; ++k) reduced[3 * k + c] = b[k];
    }
    return reduced;
  }
  for (; n < count; ++n) {
    std::vector<double> up(static_cast<std::size_t>(3 * (n + 1)));
    for (int k = 0; k <= n; ++k)
      for (int c = 0; c < 3; ++c) {
        const double a = k > 0 ? d[3 * (k - 1) + c] : 0.0, b = k < n ? d[3 * k + c] : 0.0;
        up[3 * k + c] = double(k) / n * a + (1.0 - double(k) / n) * b;
      }
    d = std::move(up);
  }
  return d;
}

// Turns the legs of the net across border b onto the tangents t (pointing
// inward): the border stays; the first and last legs keep their lengths;
// the legs are l(s) T(s), l running linearly from the first leg's length
// over |T(0)| to the last's over |T(1)|, so that a neighbouring patch
// turned at a common corner gets the same leg there. The product is exact
// when its degree fits the border's points (always for one direction or
// a constant ratio); otherwise each tangent point is scaled by its share
// of l. False when the tangent vanishes at both ends.
bool turn_legs(Net& net, int nu, int nv, int b, const double* t) {
  const Border e = border_of(b, nu, nv);
  const int n = e.count, plane = nu * nv;
  const std::vector<double> own = tangent_points(t);
  if (own.empty()) return false;
  const int m = static_cast<int>(own.size()) / 3 - 1;
  const std::vector<double> fitted = fit_points(own, n);
  auto leg_length = [&](int k) {
    const int p = e.first + k * e.along;
    double d[3];
    for (int c = 0; c < 3; ++c) d[c] = net[c * plane + p + e.inward] - net[c * plane + p];
    return norm(d);
  };
  const double t0 = norm(&fitted[0]), t1 = norm(&fitted[3 * (n - 1)]);
  if (!(t0 > 0.0) && !(t1 > 0.0)) return false;
  double l0 = t0 > 0.0 ? leg_length(0) / t0 : 0.0, l1 = t1 > 0.0 ? leg_length(n - 1) / t1 : 0.0;
  if (!(t0 > 0.0)) l0 = l1;
  if (!(t1 > 0.0)) l1 = l0;
  const bool constant = std::fabs(l1 - l0) <= 1e-12 * std::max(l0, l1);
  std::vector<double> legs;
  if (constant || m + 1 <= n - 1) {
    const int p = constant ? m : m + 1;
    std::vector<double> product(static_cast<std::size_t>(3 * (p + 1)));
    for (int k = 0; k <= p; ++k)
      for (int c = 0; c < 3; ++c) {
        const double a = k <= m ? own[3 * k + c] : 0.0, z = k > 0 ? own[3 * (k - 1) + c] : 0.0;
        product[3 * k + c] = constant ? l0 * a : l0 * (p - k) / p * a + l1 * double(k) / p * z;
      }
    legs = fit_points(std::move(product), n);
  } else {
    legs = fitted;
    for (int k = 0; k < n; ++k)
      for (int c = 0; c < 3; ++c) legs[3 * k + c] *= l0 + (l1 - l0) * (n > 1 ? double(k) / (n - 1) : 0.0);
  }
  for (int k = 0; k < n; ++k) {
    const int p = e.first + k * e.along;
    for (int c = 0; c < 3; ++c) net[c * plane + p + e.inward] = net[c * plane + p] + legs[3 * k + c];
  }
  return true;
}

}  // namespace

int32_t catin(const int8_t* borders, const double* tangents, int32_t* status) {
  kov::geo::BorderReworkCall c;
  for (int b = 0; b < 4; ++b) c.borders[b] = borders[b];
  c.tangents.assign(tangents, tangents + 4 * 63);
  c.nu = kov::word(utili4, cv::kPbNu);
  c.nv = kov::word(utili4, cv::kPbNv);
  const int32_t nu = c.nu, nv = c.nv;
  const bool loaded = nu >= 1 && nv >= 1 && nu <= cv::kMaxPatchCount && nv <= cv::kMaxPatchCount;
  if (loaded)
    for (int k = 0; k < 3; ++k)
      for (int32_t j = 1; j <= nv; ++j)
        for (int32_t i = 1; i <= nu; ++i) c.patch.push_back(utili4[cv::pb_word(k, i, j) - 1]);
  script().calls.push_back(std::move(c));
  *status = 0;
  if (!script().catin.empty()) {
    *status = script().catin.front();
    script().catin.pop_front();
    if (*status != 0) return 1;
  }
  if (!loaded) return kov::fail(status, kov::geo::kBadData, 1, "CATIN   ");
  const bool flagged[4] = {borders[0] != 0, borders[1] != 0, borders[2] != 0, borders[3] != 0};
  // A border's legs must not reach the opposite border: three rows across
  // it, four when the opposite border is turned as well.
  for (int b = 0; b < 4; ++b) {
    if (!flagged[b]) continue;
    const int across = b % 2 == 0 ? nu : nv;
    if (across < (flagged[(b + 2) % 4] ? 4 : 3)) return kov::fail(status, kov::geo::kBadData, 1, "CATIN   ");
  }
  Net net(static_cast<std::size_t>(3 * nu * nv));
  for (int k = 0; k < 3; ++k) {
    double* x = net.data() + k * nu * nv;
    for (int32_t j = 1; j <= nv; ++j)
      for (int32_t i = 1; i <= nu; ++i) x[(i - 1) + nu * (j - 1)] = utili4[cv::pb_word(k, i, j) - 1];
    for (int32_t j = 0; j < nv; ++j) kov::geo::to_bernstein(x + nu * j, nu, 1);
    for (int32_t i = 0; i < nu; ++i) kov::geo::to_bernstein(x + i, nv, nu);
  }
  for (int b = 0; b < 4; ++b)
    if (flagged[b] && !turn_legs(net, nu, nv, b + 1, tangents + 63 * b))
      return kov::fail(status, kov::geo::kBadData, 1, "CATIN   ");
  for (int k = 0; k < 3; ++k) {
    double* x = net.data() + k * nu * nv;
    for (int32_t j = 0; j < nv; ++j) kov::geo::to_power(x + nu * j, nu, 1);
    for (int32_t i = 0; i < nu; ++i) kov::geo::to_power(x + i, nv, nu);
    for (int32_t j = 1; j <= nv; ++j)
      for (int32_t i = 1; i <= nu; ++i) utili4[cv::pb_word(k, i, j) - 1] = x[(i - 1) + nu * (j - 1)];
  }
  return 0;
}

int32_t garvol(int32_t* status) {
  ++script().garvol_calls;
  if (!script().garvol.empty()) {
    *status = script().garvol.front();
    script().garvol.pop_front();
    if (*status != 0) return 1;
  }
  // The box of the loaded patch: the hull of its Bernstein control points,
  // which holds the whole patch.
  *status = 0;
  const int32_t nu = kov::word(utili4, cv::kPbNu), nv = kov::word(utili4, cv::kPbNv);
  if (nu < 1 || nv < 1 || nu > cv::kMaxPatchCount || nv > cv::kMaxPatchCount) return kov::fail(status, 186, 1, "GARVOL  ");
  double low[3], high[3];
  for (int c = 0; c < 3; ++c) {
    std::vector<double> k(static_cast<std::size_t>(nu * nv));
    for (int32_t j = 1; j <= nv; ++j)
      for (int32_t i = 1; i <= nu; ++i) k[(i - 1) + nu * (j - 1)] = utili4[cv::pb_word(c, i, j) - 1];
    for (int32_t j = 0; j < nv; ++j) kov::geo::to_bernstein(&k[nu * j], nu, 1);
    for (int32_t i = 0; i < nu; ++i) kov::geo::to_bernstein(&k[i], nv, nu);
    low[c] = *std::min_element(k.begin(), k.end());
    high[c] = *std::max_element(k.begin(), k.end());
  }
  // A patch of 21 x 21 keeps its last z coefficient in the box's first
  // word and the box's x low in a word of its own.
  const bool full = nu == cv::kMaxPatchCount && nv == cv::kMaxPatchCount;
  for (int c = 0; c < 3; ++c) {
    if (c > 0 || !full) utili4[cv::kPbBox + 2 * c - 1] = low[c];
    utili4[cv::kPbBox + 2 * c] = high[c];
  }
  utili4[cv::kPbBoxXminFull - 1] = low[0];
  return 0;
}

int32_t grisur(double* record, const int32_t*) { return volsur(record); }
