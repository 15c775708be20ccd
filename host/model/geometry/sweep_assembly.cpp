// The fit of control-point paths across the stations of a sweep and the
// patch-by-patch building of a patchwork record, for the assembly of a
// swept surface from placed sections.
//
// The fit here interpolates each path through the stations of the piece
// it is given: one patch row per pair of stations, each control point's
// block holding the four Bernstein points of its path's cubic between the
// two stations (L = 13, nj = 4). The paths are the splines through the
// stations on one parameter (geo_station_paths.h), so that the surface
// meets every placed section and its tangent along the sweep is
// continuous from row to row.
#include <algorithm>
#include <cmath>

#include "geo_internal.h"
#include "geo_station_paths.h"
#include "kov/kovcurves.h"
#include "kov/lxsyscomd.h"
#include "kovgeometry.h"
#include "kovgeometry_assembly.h"
#include "kovlxmaths.h"
#include "kovlxsystem.h"

using namespace kov::geo;
namespace cv = kov::curves;

namespace {

constexpr int32_t kBlock = 13;  // header and four coordinate triples
const int32_t kReals = 3;      // work-table type: 8-byte elements

double* elements(unsigned char* base, int32_t index) {
  return kov::legacy_elem(reinterpret_cast<double*>(base), index);
}

// Appends the patch rows of `count` stations (leading dimension ld) to the
// fit table (index, handle), npatch rows already in it.
int32_t fit_rows(const double* table, int32_t ld, int32_t count, int32_t points, int32_t* index, int32_t* handle,
                 int32_t* npatch, int32_t* status) {
  *status = 0;
  if (count < 2 || points < 1) return kov::fail_quietly(status, kBadData);
  const int32_t row = points * kBlock, rows = count - 1;
  const int32_t total = (*npatch + rows) * row;
  if (altes(dynar, &kReals, &total, index, handle) == 1) return kov::fail_quietly(status, kNoRoom);
  double* out = elements(dynar, *index) + static_cast<std::ptrdiff_t>(*npatch) * row;
  StationPaths paths{count, 3 * points, {}};
  paths.values.resize(static_cast<std::size_t>(count) * paths.width);
  for (int32_t s = 0; s < count; ++s)
    for (int32_t c = 0; c < paths.width; ++c) paths.values[static_cast<std::size_t>(s) * paths.width + c] = table[s + static_cast<std::ptrdiff_t>(ld) * c];
  const std::vector<double> parameters = station_parameters(paths), slopes = station_slopes(paths, parameters);
  for (int32_t r = 0; r < rows; ++r) {
    for (int32_t q = 0; q < points; ++q) {
      double* b = out + static_cast<std::ptrdiff_t>(r) * row + q * kBlock;
      b[0] = 0.0;
      cv::set_header(b, 1, cv::HeaderWord{kBlock, 4, 0, 0});
      for (int32_t k = 0; k < 3; ++k) {
        double bezier[4];
        station_bezier(paths, parameters, slopes, r, 3 * q + k, bezier);
        for (int32_t j = 0; j < 4; ++j) b[1 + 3 * j + k] = bezier[j];
      }
    }
  }
  *npatch += rows;
  return 0;
}

// The common arcs of guide paths sampled with their first derivatives
// (points in columns 3 (q - 1) + k, derivatives in columns 3 (paths + q - 1)
// + k): a segment record whose word 1 holds the arc count and 0, then per
// pair of consecutive samples one arc of nc coefficients (3 nc + 4 words,
// box words 0) for each path in path order: the cubic through the two
// points whose end tangents follow the derivatives' directions scaled to
// the chord (the chord itself for fewer than four coefficients or a null
// derivative). Power coefficients by coordinate block when `form` is 2,
// else Bezier control points interleaved point by point.
int32_t fit_arcs(const double* table, int32_t ld, int32_t count, int32_t paths, int32_t nc, int32_t form,
                 int32_t* index, int32_t* handle, int32_t* arcs, int32_t* status) {
  *status = 0;
  *arcs = 0;
  if (count < 2 || paths < 1 || nc < 2 || nc > cv::kMaxPatchCount) return kov::fail_quietly(status, kBadData);
  const int32_t arc_words = 3 * nc + 4, rows = count - 1, total = 1 + rows * paths * arc_words;
  int32_t at = 0;
  *handle = 0;
  if (altes(dynar, &kReals, &total, &at, handle) == 1) return kov::fail_quietly(status, kNoRoom);
  *index = at;
  double* out = elements(dynar, at);
  std::fill(out, out + total, 0.0);
  cv::set_header(out, 1, cv::HeaderWord{static_cast<int16_t>(rows), 0, 0, 0});
  auto value = [&](int32_t s, int32_t column) { return table[s + static_cast<std::ptrdiff_t>(ld) * column]; };
  for (int32_t r = 0; r < rows; ++r)
    for (int32_t q = 0; q < paths; ++q) {
      double* a = out + 1 + (static_cast<std::ptrdiff_t>(r) * paths + q) * arc_words;
      cv::set_header(a, 1, cv::HeaderWord{static_cast<int16_t>(arc_words), static_cast<int16_t>(nc), 0, 0});
      double p0[3], p1[3], d0[3], d1[3], chord = 0.0;
      for (int k = 0; k < 3; ++k) {
        p0[k] = value(r, 3 * q + k);
        p1[k] = value(r + 1, 3 * q + k);
        d0[k] = value(r, 3 * (paths + q) + k);
        d1[k] = value(r + 1, 3 * (paths + q) + k);
        chord += (p1[k] - p0[k]) * (p1[k] - p0[k]);
      }
      chord = std::sqrt(chord);
      const double n0 = std::sqrt(d0[0] * d0[0] + d0[1] * d0[1] + d0[2] * d0[2]);
      const double n1 = std::sqrt(d1[0] * d1[0] + d1[1] * d1[1] + d1[2] * d1[2]);
      const bool cubic = nc >= 4 && n0 > 0.0 && n1 > 0.0;
      double c[3][cv::kMaxPatchCount] = {};
      for (int k = 0; k < 3; ++k) {
        if (cubic) {
          const double t0 = d0[k] / n0 * chord, t1 = d1[k] / n1 * chord, dp = p1[k] - p0[k];
          c[k][0] = p0[k];
          c[k][1] = t0;
          c[k][2] = 3.0 * dp - 2.0 * t0 - t1;
          c[k][3] = -2.0 * dp + t0 + t1;
        } else {
          c[k][0] = p0[k];
          c[k][1] = p1[k] - p0[k];
        }
      }
      if (form == 2) {
        for (int k = 0; k < 3; ++k)
          for (int32_t i = 0; i < nc; ++i) a[1 + k * nc + i] = c[k][i];
      } else {
        double power[3 * cv::kMaxPatchCount], points[3 * cv::kMaxPatchCount];
        for (int32_t i = 0; i < nc; ++i)
          for (int k = 0; k < 3; ++k) power[3 * i + k] = c[k][i];
        const int32_t three = 3;
        nomgor(points, power, &nc, &three);
        std::copy(points, points + 3 * nc, a + 1);
      }
    }
  *arcs = rows;
  return 0;
}

}  // namespace

int32_t calis1(const double* table, const int32_t* ld, const int32_t* count, int8_t*, double*, int8_t*,
               const int32_t* size, int32_t*, const double*, int32_t* form, const int32_t*, int32_t*,
               const int32_t* points, const int32_t*, const int32_t* derivatives, const double*, int32_t*, int32_t*,
               int32_t*, double*, int32_t* index, int32_t* handle, int32_t* npatch, int32_t* status) {
  if (*derivatives == 1) return fit_arcs(table, *ld, *count, *points, *size, *form, index, handle, npatch, status);
  *npatch = 0;
  *handle = 0;
  return fit_rows(table, *ld, *count, *points, index, handle, npatch, status);
}

int32_t calis2(const double* table, const int32_t* ld, const int32_t* count, int8_t*, double*, int8_t*,
               const int32_t*, int32_t*, const double*, int32_t*, const int32_t*, int32_t*, const int32_t* points,
               const int32_t*, const int32_t*, const double*, int32_t*, int32_t*, int32_t*, double*,
               int32_t* index, int32_t* handle, int32_t* npatch, const int32_t*, int32_t* status) {
  if (*handle == 0) *npatch = 0;
  return fit_rows(table, *ld, *count, *points, index, handle, npatch, status);
}

int32_t gares(void) { return 0; }

int32_t wspasr(unsigned char* base, int32_t* handle, int32_t* index, int32_t*, int32_t*, const double* coefficients,
               const int32_t* nu, const int32_t* nv, const int32_t* ld1, const int32_t* ld2, const int32_t*,
               const int32_t*, const int32_t*, const double*, const int32_t* row, const int32_t* column,
               int32_t* status) {
  *status = 0;
  const int32_t n1 = *nu, n2 = *nv;
  if (n1 < 1 || n2 < 1 || n1 > *ld1 || n2 > *ld2 || *row < 1 || *column < 1) return kov::fail_quietly(status, kBadData);
  // Patches come row by row: the ones before this one end the record so far.
  int32_t length = cv::kSurfaceFirstPatch - 1;
  if (*handle != 0) {
    const double* old = elements(base, *index + 1);
    const int32_t columns = std::max<int32_t>(cv::field(old, 1, 2), *column);
    const int32_t before = (*row - 1) * columns + (*column - 1);
    for (int32_t k = 0; k < before; ++k) length += std::max<int32_t>(cv::field(old, length + 1, 1), 1);
  }
  const int32_t patch = cv::patch_length_words(n1, n2), total = length + patch;
  int32_t at = *handle != 0 ? *index + 1 : 0;
  if (altes(base, &kReals, &total, &at, handle) == 1) return kov::fail_quietly(status, kNoRoom);
  *index = at - 1;
  double* rec = elements(base, at);
  if (length == cv::kSurfaceFirstPatch - 1) std::fill(rec, rec + length, 0.0);
  // The record has `row` rows of the largest column seen.
  const cv::HeaderWord h = cv::header(rec, 1);
  cv::set_header(rec, 1, cv::HeaderWord{static_cast<int16_t>(*row), std::max<int16_t>(h.f2, static_cast<int16_t>(*column)), 0, 0});
  double* p = rec + length;
  std::fill(p, p + patch, 0.0);
  cv::set_header(p, 1, cv::HeaderWord{static_cast<int16_t>(patch), static_cast<int16_t>(n1), static_cast<int16_t>(n2), 0});
  double low[3] = {HUGE_VAL, HUGE_VAL, HUGE_VAL}, high[3] = {-HUGE_VAL, -HUGE_VAL, -HUGE_VAL};
  for (int c = 0; c < 3; ++c)
    for (int32_t j = 0; j < n2; ++j)
      for (int32_t i = 0; i < n1; ++i)
        p[cv::kPatchCoefficients - 1 + c * n1 * n2 + i + n1 * j] = coefficients[441 * c + i + *ld1 * j];
  // The patch box from an 11 x 11 grid of its points.
  for (int a = 0; a <= 10; ++a)
    for (int b = 0; b <= 10; ++b)
      for (int c = 0; c < 3; ++c) {
        const double* k = p + cv::kPatchCoefficients - 1 + c * n1 * n2;
        double v = 0.0;
        for (int32_t j = n2 - 1; j >= 0; --j) {
          double s = 0.0;
          for (int32_t i = n1 - 1; i >= 0; --i) s = s * (a / 10.0) + k[i + n1 * j];
          v = v * (b / 10.0) + s;
        }
        low[c] = std::min(low[c], v);
        high[c] = std::max(high[c], v);
      }
  for (int c = 0; c < 3; ++c) {
    cv::set_box(p, cv::kPatchBox + c, cv::BoxWord{static_cast<float>(low[c]), static_cast<float>(high[c])});
    const cv::BoxWord s = cv::box(rec, 2 + c);
    const bool first = length == cv::kSurfaceFirstPatch - 1;
    cv::set_box(rec, 2 + c, cv::BoxWord{first ? static_cast<float>(low[c]) : std::min(s.min, static_cast<float>(low[c])),
                                        first ? static_cast<float>(high[c]) : std::max(s.max, static_cast<float>(high[c]))});
  }
  return 0;
}

int32_t volsur(double* record) {
  const int32_t rows = cv::field(record, 1, 1), columns = cv::field(record, 1, 2);
  float low[3] = {HUGE_VALF, HUGE_VALF, HUGE_VALF}, high[3] = {-HUGE_VALF, -HUGE_VALF, -HUGE_VALF};
  int32_t w = cv::kSurfaceFirstPatch;
  for (int32_t k = 0; k < rows * columns; ++k) {
    for (int c = 0; c < 3; ++c) {
      const cv::BoxWord b = cv::box(record, w + cv::kPatchBox - 1 + c);
      low[c] = std::min(low[c], b.min);
      high[c] = std::max(high[c], b.max);
    }
    w += std::max<int32_t>(cv::field(record, w, 1), 1);
  }
  if (rows * columns > 0)
    for (int c = 0; c < 3; ++c) cv::set_box(record, 2 + c, cv::BoxWord{low[c], high[c]});
  return 0;
}
