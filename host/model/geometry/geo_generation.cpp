// Requests of the primitive generation: iso-curves of a patchwork surface,
// exact circles from a circle request, and polynomial curves written from
// iso-curve points.
#include <array>
#include <cmath>
#include <cstring>
#include <vector>

#include "kov/kovcurves.h"

#include "geo_internal.h"
#include "kovcdbentity.h"
#include "kovgeometry.h"

using namespace kov::geo;

namespace {

// The iso-curve of a patchwork record in the record's own parameters: one
// straight arc a patch crossed, (u, v) = (value, t) across the columns at
// row `patch` (direction 0) or (t, value) along the rows at column `patch`
// (direction 1), two coefficients a block. table := that curve-on-surface
// record (1 + 6 n words for n arcs), length := its words, info := n.
int32_t iso_in_parameters(const double* record, const int32_t* direction, const double* value,
                          const int32_t* patch, double* table, int32_t* length, int32_t* info) {
  SurfaceView s;
  if (!s.open(record, static_cast<int32_t>(kov::curves::patchwork_words(record, held_words(record)))) ||
      !std::isfinite(*value))
    return 1;
  const bool across = *direction == 0;
  const int fixed_count = across ? s.rows() : s.columns();
  const int along_count = across ? s.columns() : s.rows();
  if (*patch < 1 || *patch > fixed_count) return 1;
  constexpr int16_t kArcWords = 6;
  const CurveHeader h{static_cast<int16_t>(along_count), kov::curves::kPlaneCurve, 0, 0};
  std::memcpy(table, &h, sizeof h);
  for (int k = 1; k <= along_count; ++k) {
    double* arc = table + 1 + kArcWords * (k - 1);
    const ArcHeader a{kArcWords, 2, 2, 0};
    const PatchPair ij{static_cast<int16_t>(across ? *patch : k), static_cast<int16_t>(across ? k : *patch), 0, 0};
    std::memcpy(arc, &a, sizeof a);
    std::memcpy(arc + 1, &ij, sizeof ij);
    // u(t) then v(t): the fixed parameter, and t itself.
    const double fixed[2] = {*value, 0.0}, running[2] = {0.0, 1.0};
    std::memcpy(arc + 2, across ? fixed : running, sizeof fixed);
    std::memcpy(arc + 4, across ? running : fixed, sizeof fixed);
  }
  *length = 1 + kArcWords * along_count;
  *info = along_count;
  return 0;
}

}  // namespace

int32_t areiso(const int32_t* surface, const int32_t* direction, const double* value, const int32_t* patch,
               double* table, int32_t* length, int32_t* info) {
  *length = 0;
  *info = 0;
  // A patchwork record (the one-patch record of a work table) rather than
  // a surface element: its iso-curve in its own parameters. The record's
  // first 4 bytes, its row and column counts, read as an integer are at
  // least 65537. A number that names an element is that element, and a
  // record is read only where a caller holds one (the `data` block or a
  // work table) and within that storage: an element number passed from
  // anywhere else is never read past.
  int32_t first = 0;
  std::memcpy(&first, surface, sizeof first);
  const auto* at = reinterpret_cast<const double*>(surface);
  const int32_t held = held_words(at);
  if (held > 0 && (first >> 16) >= 1 && real_type(first) == 0 && kov::curves::patchwork_words(at, held) != 0)
    return iso_in_parameters(at, direction, value, patch, table, length, info);
  Record r;
  SurfaceView s;
  if (real_type(*surface) != kSurface || !record_of(*surface, kMainRecord, &r) || !s.open(r.words, r.length))
    return 1;
  const bool across = *direction == 0;
  const int fixed_count = across ? s.rows() : s.columns();
  const int along_count = across ? s.columns() : s.rows();
  if (*patch < 1 || *patch > fixed_count) return 1;
  int32_t n = 0;
  for (int k = 1; k <= along_count + 1; ++k) {
    const int piece = k <= along_count ? k : along_count;
    const double t = k <= along_count ? 0.0 : 1.0;
    double p[3];
    const bool ok = across ? s.point(*patch, piece, *value, t, p) : s.point(piece, *patch, t, *value, p);
    if (!ok) return 1;
    std::memcpy(table + 1 + 3 * n, p, sizeof p);
    ++n;
  }
  table[0] = n;
  *length = 1 + 3 * n;
  *info = n;
  return 0;
}

int32_t crecr1(const double* request, const double* frame, int32_t* circle, int32_t* status) {
  *status = 0;
  *circle = 0;
  // The leading 5, as two 32-bit integers (5, 0) or as the real 5.0.
  int32_t lead[2];
  std::memcpy(lead, request, sizeof lead);
  if (!((lead[0] == 5 && lead[1] == 0) || request[0] == 5.0)) return kov::fail_quietly(status, kBadData);
  const int32_t zero = 0;
  int32_t plane = 0;
  if (defpl(&zero, &zero, frame, &plane, status) != 0) return 1;
  const double conic[kConicWords] = {0.0, 0.0, 0.0, request[4], 0.0, request[6], request[7]};
  if (defcan(&zero, conic, &plane, &zero, circle, status) != 0) {
    int32_t st = 0;
    mbueff(&plane, &st);
    return 1;
  }
  return 0;
}

int32_t wlarcr(const double* iso, const int32_t* iso_length, double* record, int32_t* length, int32_t* status) {
  *status = 0;
  *length = 0;
  if (*iso_length < 7 || !std::isfinite(iso[0])) return kov::fail_quietly(status, kBadData);
  const double count = iso[0];
  if (count < 2 || count != std::floor(count) || 1 + 3 * count > *iso_length || !finite(iso + 1, 3 * int(count)))
    return kov::fail_quietly(status, kBadData);
  const int n = static_cast<int>(count);
  // Consecutive points that coincide give no arc.
  const double* p[2] = {iso + 1, nullptr};
  int arcs = 0;
  constexpr int kArc = kov::curves::arc_length_words(3, 2);
  for (int k = 1; k < n; ++k) {
    p[1] = iso + 1 + 3 * k;
    double d = 0.0;
    for (int c = 0; c < 3; ++c) d = std::fmax(d, std::fabs(p[1][c] - p[0][c]));
    if (d <= 1e-12 * (1.0 + std::fabs(p[0][0]) + std::fabs(p[0][1]) + std::fabs(p[0][2]))) continue;
    const int at = kov::curves::kCurveFirstArc + kArc * arcs;  // 1-based word of the arc header
    kov::curves::set_header(record, at, {static_cast<int16_t>(kArc), 2, 2, 0});
    for (int c = 0; c < 3; ++c) {
      record[at + 2 * c] = p[0][c];
      record[at + 2 * c + 1] = p[1][c] - p[0][c];
      const float a = static_cast<float>(p[0][c]), b = static_cast<float>(p[1][c]);
      kov::curves::set_box(record, at + 7 + c, {std::fmin(a, b), std::fmax(a, b)});
    }
    ++arcs;
    p[0] = p[1];
  }
  if (arcs == 0) return kov::fail_quietly(status, kBadData);
  kov::curves::set_header(record, 1, {static_cast<int16_t>(arcs), kov::curves::kSpaceCurve, 0, 0});
  *length = 1 + kArc * arcs;
  return 0;
}

int32_t lonare(const double* record, int32_t* length) {
  *length = 0;
  const int arcs = kov::curves::field(record, 1, 1);
  int32_t at = kov::curves::kCurveFirstArc;
  for (int k = 0; k < arcs; ++k) at += kov::curves::field(record, at, 1);
  *length = at - 1;
  return 0;
}

int32_t ytardi(const int32_t* curve, const int32_t* capacity, double* points, int32_t* count, int32_t* status) {
  *status = 0;
  *count = 0;
  std::vector<std::array<double, 3>> polyline;
  constexpr int kChordsPerArc = 8;
  if (!curve_polyline(*curve, kChordsPerArc, &polyline) || polyline.empty())
    return kov::fail_quietly(status, kNoElement);
  *count = static_cast<int32_t>(polyline.size());
  if (*count > *capacity) return 0;
  for (std::size_t k = 0; k < polyline.size(); ++k) std::memcpy(points + 3 * k, polyline[k].data(), 3 * sizeof(double));
  return 0;
}
