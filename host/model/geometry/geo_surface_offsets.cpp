// Offsets of the analytic surfaces: a plane moved along its normal, a
// cylinder, cone or sphere made again about the same axis or centre with
// its radii changed, each a new element of the same kind (its exact form
// and a patchwork of the same rows and columns through its points).
#include <cmath>
#include <cstring>
#include <functional>
#include <vector>

#include "geo_internal.h"
#include "kov/fail.h"
#include "kov/kovcurves.h"
#include "kov/lxsyscomd.h"
#include "kov/sharedwords.h"
#include "kovcdbentity.h"
#include "kovgeometry.h"
#include "kovgeometry_offsets.h"
#include "kovmaths_core.h"
#include "kovmaths_curves.h"

using namespace kov::geo;

namespace {

// Makes the offset of a plane, cylinder, cone or sphere as a new element, and builds patchwork
// records for round surfaces. offset_surface shifts a plane's frame and calls defpl; for the other
// kinds it copies the exact words through exact_form, changes the radii in that copy, builds a
// patchwork from them and passes both to define. The series builders write each patch as power
// coefficients in two parameters from angle_series, with boxes widened beyond their samples. The
// records share one layout: header word, three boxes, then the patches, which patch_side_lengths
// walks through again.
constexpr int32_t kPlaneType = 4, kSurfaceType = 5, kPatches = 2, kExact = 51;
constexpr int16_t kCylinder = 7, kCone = 9, kSphere = 5;
constexpr int32_t kWrongKind = 186, kDegenerate = 303, kNoRoom = 36;

using V3 = std::array<double, 3>;
using Map = std::function<V3(double, double)>;  // (s, t) in [0, 1]^2

V3 add(V3 a, V3 b) { return {a[0] + b[0], a[1] + b[1], a[2] + b[2]}; }
V3 mul(double k, V3 a) { return {k * a[0], k * a[1], k * a[2]}; }
V3 sub(V3 a, V3 b) { return {a[0] - b[0], a[1] - b[1], a[2] - b[2]}; }
V3 cross(V3 a, V3 b) { return {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]}; }
V3 at(const std::vector<double>& w, int k) { return {w[k], w[k + 1], w[k + 2]}; }

// Appends one word and writes the smallest and largest value into it as two floats. The word is
// pushed first, so that r.size() is its number counted from 1. v must not be empty.
void push_box(std::vector<double>& r, const std::vector<double>& v) {
  float lo = static_cast<float>(v[0]), hi = lo;
  for (double x : v) lo = std::fmin(lo, static_cast<float>(x)), hi = std::fmax(hi, static_cast<float>(x));
  r.push_back(0.0);
  kov::curves::set_box(r.data(), static_cast<int>(r.size()), {lo, hi});
}
void push_header(std::vector<double>& r, int16_t a, int16_t b, int16_t c, int16_t d) {
  r.push_back(0.0);
  kov::curves::set_header(r.data(), static_cast<int>(r.size()), {a, b, c, d});
}


// Makes the element with its patchwork first, then hangs the exact form and the side lengths on
// it. *made is set once the records are in place.
int32_t define(int16_t code, const std::vector<double>& patches, const std::vector<double>& exact, int32_t* made,
               int32_t* status) {
  const int32_t type = kSurfaceType, subtype = code, n = 0, ws = 0, kind = kPatches, flag = 0, ekind = kExact;
  const int32_t length = static_cast<int32_t>(patches.size()), elength = static_cast<int32_t>(exact.size());
  int32_t s = 0, address = 0, st = 0;
  if (defele(&ws, &type, &subtype, &n, nullptr, nullptr, &ws, &ws, &kind, &length, patches.data(), &s, &st) != 0)
    return kov::fail(status, kNoRoom, 3, "OFFSURF ");
  const std::vector<double> lengths = patch_side_lengths(patches);
  const int32_t lkind = 45, llength = static_cast<int32_t>(lengths.size());
  if (ajodes(&s, &ekind, &elength, exact.data(), &flag, &address, &st) != 0 ||
      (llength > 0 && ajodes(&s, &lkind, &llength, lengths.data(), &flag, &address, &st) != 0)) {
    mbueff(&s, &st);
    return kov::fail(status, kNoRoom, 4, "OFFSURF ");
  }
  *made = s;
  return 0;
}

// The exact form of a surface element (its words copied) and its form code.
bool exact_form(int32_t surface, std::vector<double>* w, int16_t* code, int* rows, int* columns) {
  Record e, p;
  // 14 words reach index 13, the last angle of a cylinder or cone; a sphere is read up to index 15
  // and is asked for 16 words below.
  if (!record_of(surface, kExact, &e) || !surface_of(surface, &p) || e.length < 14)
    return false;
  w->assign(e.words, e.words + e.length);
  *code = kov::curves::header(w->data(), 1).f1;
  const auto h = kov::curves::header(p.words, 1);
  *rows = h.f1, *columns = h.f2;
  if (*rows < 1 || *columns < 1) return false;
  return *code == kCylinder || *code == kCone || (*code == kSphere && e.length >= 16);
}

}  // namespace

namespace kov::geo {

// Patchwork of rows x columns bilinear patches through f at the patch
// corners (rows along s, columns along t), as the surfaces of the
// topology library are laid out.
std::vector<double> bilinear_patchwork(int rows, int columns, int16_t code,
                                       const std::function<std::array<double, 3>(double, double)>& f) {
  std::vector<double> r, body, all[3];
  push_header(r, static_cast<int16_t>(rows), static_cast<int16_t>(columns), code, 0);
  for (int i = 0; i < rows; ++i)
    for (int j = 0; j < columns; ++j) {
      // Neighbouring patches ask f for the same (s, t) at a shared corner, so they meet there
      // exactly.
      const std::array<double, 3> p00 = f(double(i) / rows, double(j) / columns), p10 = f(double(i + 1) / rows, double(j) / columns);
      const std::array<double, 3> p01 = f(double(i) / rows, double(j + 1) / columns);
      const std::array<double, 3> p11 = f(double(i + 1) / rows, double(j + 1) / columns);
      push_header(body, static_cast<int16_t>(kov::curves::patch_length_words(2, 2)), 2, 2, 0);
      push_header(body, 0, 0, 0, 0);
      for (int k = 0; k < 3; ++k) {
        // A bilinear patch is a weighted mean of its corners, so the corners bound it.
        push_box(body, {p00[k], p10[k], p01[k], p11[k]});
        for (double x : {p00[k], p10[k], p01[k], p11[k]}) all[k].push_back(x);
      }
      // Coefficients of 1, s, t and s * t: corners 0, 1, 2, 4 in the order p00, p10, p01, p11 give
      // 0, 1, 2, 1, which add up to 4 at s = t = 1.
      for (int k = 0; k < 3; ++k)
        for (double c : {p00[k], p10[k] - p00[k], p01[k] - p00[k], p11[k] - p10[k] - p01[k] + p00[k]}) body.push_back(c);
    }
  for (int k = 0; k < 3; ++k) push_box(r, all[k]);
  r.insert(r.end(), body.begin(), body.end());
  return r;
}

void angle_series(double r, double a0, double span, int nc, std::vector<double>* c, std::vector<double>* s) {
  constexpr double kHalfPi = 1.5707963267948966;
  double f = r;
  c->assign(static_cast<std::size_t>(nc), 0.0);
  s->assign(static_cast<std::size_t>(nc), 0.0);
  for (int i = 0; i < nc; ++i) {
    (*c)[static_cast<std::size_t>(i)] = f * std::cos(a0 + i * kHalfPi);
    (*s)[static_cast<std::size_t>(i)] = f * std::sin(a0 + i * kHalfPi);
    f *= span / (i + 1);
  }
}

// One row of patches: s goes in a straight line from the circle about c1 to the one about c2, and
// t goes round the arc. x and y are the directions of angle 0 and of a quarter turn; equal radii
// give a cylinder.
std::vector<double> cone_series_patchwork(const V3& c1, const V3& c2, const V3& x, const V3& y, double r1, double r2,
                                          double a1, double a2, int columns, int16_t code) {
  // Terms of the series until the next one is below the rounding of the
  // reals (at most 21, as the patch consumers read).
  const double span = (a2 - a1) / columns;
  int nc = 2;
  for (double term = std::fabs(span); nc < 21 && term > 1e-17; ++nc) term *= std::fabs(span) / (nc + 1);
  const std::size_t n = static_cast<std::size_t>(nc);
  std::vector<double> r, body, all[3];
  push_header(r, 1, static_cast<int16_t>(columns), code, 0);
  for (int j = 0; j < columns; ++j) {
    std::vector<double> c, s;
    angle_series(1.0, a1 + j * span, span, nc, &c, &s);
    // Coefficient (i, k) at i + 2 k: i the power of s, k that of t.
    std::vector<double> w[3];
    for (int k = 0; k < 3; ++k) {
      w[k].assign(2 * n, 0.0);
      for (std::size_t t = 0; t < n; ++t) {
        const double radial = c[t] * x[k] + s[t] * y[k];
        w[k][2 * t] = r1 * radial;
        w[k][2 * t + 1] = (r2 - r1) * radial;
      }
      w[k][0] += c1[k];
      w[k][1] += c2[k] - c1[k];
    }
    push_header(body, static_cast<int16_t>(kov::curves::patch_length_words(2, nc)), 2, static_cast<int16_t>(nc), 0);
    push_header(body, 0, 0, 0, 0);
    for (int k = 0; k < 3; ++k) {
      // The box of the samples along the arc at both ends of s, widened by
      // the sagitta between samples so that it holds the whole patch.
      constexpr int kSamples = 32;
      std::vector<double> v;
      for (int a = 0; a <= kSamples; ++a) {
        const double t = static_cast<double>(a) / kSamples;
        double p0 = 0.0, p1 = 0.0;
        // Horner in t for the two coefficients of s. The patch is linear in s, so its extremes lie
        // at s = 0 or s = 1 and no samples between them are needed.
        for (std::size_t q = n; q-- > 0;) p0 = p0 * t + w[k][2 * q], p1 = p1 * t + w[k][2 * q + 1];
        v.push_back(p0);
        v.push_back(p0 + p1);
      }
      // The largest rise of an arc over the chord between two samples, plus one per cent: radius
      // 100 and a span of pi / 2 give about 0.0304.
      const double sag = std::fmax(std::fabs(r1), std::fabs(r2)) * (1.0 - std::cos(0.5 * span / kSamples)) * 1.01;
      double lo = v[0], hi = v[0];
      for (double q : v) lo = std::fmin(lo, q), hi = std::fmax(hi, q);
      const std::vector<double> box = {lo - sag, hi + sag};
      push_box(body, box);
      all[k].insert(all[k].end(), box.begin(), box.end());
    }
    for (int k = 0; k < 3; ++k) body.insert(body.end(), w[k].begin(), w[k].end());
  }
  for (int k = 0; k < 3; ++k) push_box(r, all[k]);
  r.insert(r.end(), body.begin(), body.end());
  return r;
}

namespace {
int terms_for(double span) {
  int nc = 2;
  for (double term = std::fabs(span); nc < 21 && term > 1e-17; ++nc) term *= std::fabs(span) / (nc + 1);
  return nc;
}
// The box of a patch's coordinate from samples, widened by `margin`.
std::vector<double> sampled_box(const std::vector<double>& w, int nu, int nv, double margin) {
  constexpr int kSamples = 32;
  double lo = HUGE_VAL, hi = -HUGE_VAL;
  for (int a = 0; a <= kSamples; ++a)
    for (int b = 0; b <= kSamples; ++b) {
      const double s = static_cast<double>(a) / kSamples, t = static_cast<double>(b) / kSamples;
      double value = 0.0;
      for (int j = nv; j-- > 0;) {
        double row = 0.0;
        for (int i = nu; i-- > 0;) row = row * s + w[static_cast<std::size_t>(i + nu * j)];
        value = value * t + row;
      }
      lo = std::fmin(lo, value), hi = std::fmax(hi, value);
    }
  return {lo - margin, hi + margin};
}
}  // namespace

namespace {

// A patch of nu x nv coefficients a coordinate onto the body of a
// patchwork record: its header, its boxes from samples widened by the
// margin (kept for the whole record's boxes) and its coefficients.
void push_patch(const std::vector<double> (&w)[3], int nu, int nv, double margin, std::vector<double>* body,
                std::vector<double> (&all)[3]) {
  push_header(*body, static_cast<int16_t>(kov::curves::patch_length_words(nu, nv)), static_cast<int16_t>(nu),
              static_cast<int16_t>(nv), 0);
  push_header(*body, 0, 0, 0, 0);
  for (int k = 0; k < 3; ++k) {
    const std::vector<double> box = sampled_box(w[k], nu, nv, margin);
    push_box(*body, box);
    all[k].insert(all[k].end(), box.begin(), box.end());
  }
  for (int k = 0; k < 3; ++k) body->insert(body->end(), w[k].begin(), w[k].end());
}

// The record of this header, the boxes of all its patches and its body.
std::vector<double> with_boxes(std::vector<double> rec, const std::vector<double>& body,
                               const std::vector<double> (&all)[3]) {
  // rec comes with its header word alone; three boxes make it four words, so the first patch
  // starts at offset 4.
  for (int k = 0; k < 3; ++k) push_box(rec, all[k]);
  rec.insert(rec.end(), body.begin(), body.end());
  return rec;
}

// Points c + (R + r * cos v) * (cos u * x + sin u * y) + r * sin v * axis, as the product of two
// series: the coefficient of s^a * t^b stands at a + nu * b. R enters only the terms free of t,
// and the axis part only those free of s.
std::vector<double> round_series_patchwork(int16_t code, const V3& c, const V3& x, const V3& y, const V3& axis,
                                           double r, double R, const double* u, const double* v, int rows,
                                           int columns) {
  const double du = (u[1] - u[0]) / rows, dv = (v[1] - v[0]) / columns;
  const int nu = terms_for(du), nv = terms_for(dv);
  const std::size_t n = static_cast<std::size_t>(nu * nv);
  std::vector<double> rec, body, all[3];
  push_header(rec, static_cast<int16_t>(rows), static_cast<int16_t>(columns), code, 0);
  for (int i = 0; i < rows; ++i)
    for (int j = 0; j < columns; ++j) {
      std::vector<double> cu, su, cv, sv;
      angle_series(1.0, u[0] + i * du, du, nu, &cu, &su);
      angle_series(1.0, v[0] + j * dv, dv, nv, &cv, &sv);
      std::vector<double> w[3];
      for (int k = 0; k < 3; ++k) {
        w[k].assign(n, 0.0);
        for (int a = 0; a < nu; ++a) {
          const double radial = cu[static_cast<std::size_t>(a)] * x[k] + su[static_cast<std::size_t>(a)] * y[k];
          w[k][static_cast<std::size_t>(a)] += R * radial;
          for (int b = 0; b < nv; ++b) w[k][static_cast<std::size_t>(a + nu * b)] += r * cv[static_cast<std::size_t>(b)] * radial;
        }
        for (int b = 0; b < nv; ++b) w[k][static_cast<std::size_t>(nu * b)] += r * sv[static_cast<std::size_t>(b)] * axis[k];
        w[k][0] += c[k];
      }
      // The sagitta between samples at the greatest distance R + r, doubled since the grid samples
      // both directions.
      const double margin = (R + r) * (1.0 - std::cos(0.5 * std::fmax(std::fabs(du), std::fabs(dv)) / 32)) * 2.02;
      push_patch(w, nu, nv, margin, &body, all);
    }
  return with_boxes(rec, body, all);
}

// The point of a patch (its first word at p) at (u, v).
V3 patch_point(const double* p, double u, double v) {
  const int32_t one = 1;
  double x[3] = {0, 0, 0};
  coltpt(p, &u, &v, &one, &one, x);
  return {x[0], x[1], x[2]};
}

}  // namespace

// Turns a profile about the axis through o along n. profile(j) gives column j as power
// coefficients along r, b and n; it is asked once a column and reused in each row.
std::vector<double> revolution_series_patchwork(const V3& o, const V3& r, const V3& b, const V3& n, double extent,
                                                int rows, int columns, const ProfileSeries& profile) {
  const double du = extent / rows;
  const int nu = terms_for(du);
  std::vector<double> rec, body, all[3];
  push_header(rec, static_cast<int16_t>(rows), static_cast<int16_t>(columns), 6, 0);
  std::vector<std::array<std::vector<double>, 3>> columns_of;
  double reach = 0.0;  // the farthest the profile comes from the axis
  for (int j = 0; j < columns; ++j) {
    columns_of.push_back(profile(j));
    const auto& [X, Y, H] = columns_of.back();
    // The three series have to be of one length and not empty; otherwise the empty result tells
    // the caller that no record was made.
    if (X.empty() || X.size() != Y.size() || X.size() != H.size()) return {};
    for (int q = 0; q <= 32; ++q) {
      const double t = q / 32.0;
      double x = 0.0, y = 0.0;
      for (std::size_t c = X.size(); c-- > 0;) x = x * t + X[c], y = y * t + Y[c];
      reach = std::fmax(reach, std::hypot(x, y));
    }
  }
  for (int i = 0; i < rows; ++i)
    for (int j = 0; j < columns; ++j) {
      const auto& [X, Y, H] = columns_of[static_cast<std::size_t>(j)];
      const int nv = static_cast<int>(X.size());
      std::vector<double> cu, su;
      angle_series(1.0, i * du, du, nu, &cu, &su);
      std::vector<double> w[3];
      for (int k = 0; k < 3; ++k) {
        w[k].assign(static_cast<std::size_t>(nu * nv), 0.0);
        for (int a = 0; a < nu; ++a)
          for (int e = 0; e < nv; ++e) {
            const double x = X[static_cast<std::size_t>(e)], y = Y[static_cast<std::size_t>(e)];
            const double c = cu[static_cast<std::size_t>(a)], s = su[static_cast<std::size_t>(a)];
            // The profile's part across the axis, turned by the row's angle: a quarter turn (c =
            // 0, s = 1) takes r to b and b to -r. The height along n does not turn and goes into
            // the terms with a = 0 below.
            w[k][static_cast<std::size_t>(a + nu * e)] = c * (x * r[k] + y * b[k]) + s * (x * b[k] - y * r[k]);
          }
        for (int e = 0; e < nv; ++e) w[k][static_cast<std::size_t>(nu * e)] += H[static_cast<std::size_t>(e)] * n[k];
        w[k][0] += o[k];
      }
      const double margin = reach * (1.0 - std::cos(0.5 * std::fabs(du) / 32)) * 2.02;
      push_patch(w, nu, nv, margin, &body, all);
    }
  return with_boxes(rec, body, all);
}

std::vector<double> torus_series_patchwork(const V3& c, const V3& x, const V3& y, const V3& axis, double r, double R,
                                           const double* u, const double* v, int rows, int columns) {
  return round_series_patchwork(11, c, x, y, axis, r, R, u, v, rows, columns);
}

std::vector<double> sphere_series_patchwork(const V3& c, const V3& x, const V3& y, const V3& axis, double r,
                                            const double* longitudes, const double* polar, int rows, int columns) {
  constexpr double kHalfPi = 1.5707963267948966;
  const V3 down{-axis[0], -axis[1], -axis[2]};
  // The round series measures v from the equator, so the polar angle loses a quarter turn and the
  // axis is reversed: polar angle 0 becomes v = -pi / 2, and sin v * down is then +axis, the pole
  // itself.
  const double v[2] = {polar[0] - kHalfPi, polar[1] - kHalfPi};
  return round_series_patchwork(5, c, x, y, down, r, 0.0, longitudes, v, rows, columns);
}

// Eight words a patch: four zeros, then the lengths of the sides u = 0, u = 1, v = 0 and v = 1,
// each the sum of 256 chords. For a quarter circle the chords fall short by about 1.6 parts in a
// million.
std::vector<double> patch_side_lengths(const std::vector<double>& patchwork) {
  if (patchwork.empty()) return {};
  const auto h = kov::curves::header(patchwork.data(), 1);
  const int rows = h.f1, columns = h.f2;
  if (rows < 1 || columns < 1) return {};
  std::vector<double> out;
  std::size_t at = 4;
  constexpr int kChords = 256;
  for (int k = 0; k < rows * columns; ++k) {
    if (at >= patchwork.size()) return {};
    const double* p = patchwork.data() + at;
    const auto ph = kov::curves::header(p, 1);
    // Each length is checked before the step, as the next patch is found from it; a broken record
    // gives an empty list, not a partial one.
    if (ph.f1 < 5 || ph.f2 < 1 || ph.f3 < 1 || at + static_cast<std::size_t>(ph.f1) > patchwork.size()) return {};
    double l[4] = {0, 0, 0, 0};
    for (int side = 0; side < 4; ++side) {
      auto at_side = [&](double t) {
        return side < 2 ? patch_point(p, side == 0 ? 0.0 : 1.0, t) : patch_point(p, t, side == 2 ? 0.0 : 1.0);
      };
      V3 a = at_side(0.0);
      for (int q = 1; q <= kChords; ++q) {
        const V3 b = at_side(static_cast<double>(q) / kChords);
        l[side] += std::sqrt((b[0] - a[0]) * (b[0] - a[0]) + (b[1] - a[1]) * (b[1] - a[1]) + (b[2] - a[2]) * (b[2] - a[2]));
        a = b;
      }
    }
    out.insert(out.end(), {0.0, 0.0, 0.0, 0.0, l[0], l[1], l[2], l[3]});
    at += static_cast<std::size_t>(ph.f1);
  }
  return out;
}

// Makes the same test of kind as offset_surface. A true answer does not promise a result: a radius
// can still shrink away for the distance asked.
bool offset_served(int32_t surface) {
  if (real_type(surface) == kPlaneType) return true;
  std::vector<double> w;
  int16_t code = 0;
  int rows = 0, columns = 0;
  return exact_form(surface, &w, &code, &rows, &columns);
}

int32_t offset_surface(int32_t surface, double d, int32_t* offset, int32_t* status) {
  *status = 0;
  *offset = 0;
  if (!std::isfinite(d)) return kov::fail(status, kWrongKind, 1, "OFFSURF ");
  if (real_type(surface) == kPlaneType) {
    Record r;
    if (!record_of(surface, kPatches, &r) || r.length < 9) return kov::fail(status, kWrongKind, 1, "OFFSURF ");
    double frame[9], a = 0, b = 0, c = 0, e = 0;
    std::memcpy(frame, r.words, sizeof frame);
    eqcarp(frame, &a, &b, &c, &e);
    const double n[3] = {a, b, c}, l = std::sqrt(a * a + b * b + c * c);
    if (!(l > 0)) return kov::fail(status, kWrongKind, 2, "OFFSURF ");
    // Words 0, 3 and 6 of the frame take the shift and the other six stay. With a normal of (0, 0,
    // 2) and d = 5, frame[6] grows by 5.
    for (int k = 0; k < 3; ++k) frame[3 * k] += d * n[k] / l;
    const int32_t ws = 0, sub = 24;
    int32_t plane = 0, st = 0;
    if (defpl(&ws, &sub, frame, &plane, &st) != 0) return kov::fail(status, kNoRoom, 3, "OFFSURF ");
    *offset = plane;
    return 0;
  }
  std::vector<double> w;
  int16_t code = 0;
  int rows = 0, columns = 0;
  if (!exact_form(surface, &w, &code, &rows, &columns)) return kov::fail(status, kWrongKind, 1, "OFFSURF ");
  Map f;
  if (code == kSphere) {
    // Centre, radius, polar axis, direction of longitude 0, longitudes,
    // polar angles; the normal points to the centre.
    w[4] -= d;
    // Positive d shrinks the sphere: radius 10 with d = 3 gives 7, with d = -3 it gives 13. A
    // radius of 0 is refused.
    if (!(w[4] > 0)) return kov::fail(status, kDegenerate, 2, "OFFSURF ");
    const V3 c = at(w, 1), u = at(w, 6), x = at(w, 9), y = cross(u, x);
    const double longitudes[2] = {w[12], w[13]}, polar[2] = {w[14], w[15]};
    return define(code, sphere_series_patchwork(c, x, y, u, w[4], longitudes, polar, rows, columns), w, offset,
                  status);
  } else {
    // End centres, radii, direction of angle 0, angles. At each station
    // along the axis the radius changes by d over the cosine of the
    // half-angle; the normal points to the axis.
    const V3 c1 = at(w, 1), c2 = at(w, 4), x0 = at(w, 9), axis = sub(c2, c1);
    const double L = std::sqrt(axis[0] * axis[0] + axis[1] * axis[1] + axis[2] * axis[2]);
    if (!(L > 0)) return kov::fail(status, kWrongKind, 2, "OFFSURF ");
    // Moving by d along the normal of a slanted side changes the radius by more than d. With L = 4
    // and radii 1 and 4 the slope is 0.75 and the root 1.25, so d = 0.4 takes 0.5 off both radii,
    // leaving 0.5 and 3.5.
    const double slope = (w[8] - w[7]) / L, change = d * std::sqrt(1.0 + slope * slope);
    w[7] -= change, w[8] -= change;
    // One radius may reach 0, which leaves a cone up to its apex; a negative radius or two zeros
    // are refused.
    if (w[7] < 0 || w[8] < 0 || (w[7] == 0 && w[8] == 0)) return kov::fail(status, kDegenerate, 2, "OFFSURF ");
    const V3 u = mul(1.0 / L, axis), y = cross(u, x0);
    const double r1 = w[7], r2 = w[8], a1 = w[12], a2 = w[13];
    if (rows == 1) return define(code, cone_series_patchwork(c1, c2, x0, y, r1, r2, a1, a2, columns, code), w, offset, status);
    // Captured by value because f is called after this block's variables are gone.
    f = [=](double s, double t) {
      const double a = a1 + (a2 - a1) * t, r = r1 + (r2 - r1) * s;
      return add(add(c1, mul(s, axis)), add(mul(r * std::cos(a), x0), mul(r * std::sin(a), y)));
    };
  }
  return define(code, bilinear_patchwork(rows, columns, code, f), w, offset, status);
}

}  // namespace kov::geo
