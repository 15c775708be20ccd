// The recognition of a translational surface (gsgots): a single strip of
// patches whose two opposite boundary curves are copies of each other
// moved by one straight translation. The generating boundary curve and two
// corner points whose difference is the translation are handed back.
#include <cmath>
#include <cstdint>
#include <vector>

#include "kov/gmacer.h"
#include "kov/lxsyscomd.h"
#include "kov/sharedwords.h"
#include "kovcdbentity.h"
#include "kovgeometry.h"
#include "kovgeometry_strips.h"
#include "kovlxsystem.h"
#include "kovmaths_core.h"
#include "kovtransforms.h"
#include "interface.h"

namespace {

constexpr int32_t kNoTranslation = 4301, kDegenerate = 4302, kCoincident = 2210, kCounts = 4, kCopyRefused = 7;
constexpr double kShortest = 1e-15, kLeastDifference = 3e-19;
constexpr int32_t kMaxArcPoints = 16;

// An entity made here erased, a curve's wire with the geometry of its
// chain 122.
void erase_entity(const int32_t* context, int32_t* id) {
  int32_t element = 0, st = 0;
  if (*id != 0 && giucnz(id, &element, &st) == 0) {
    const int32_t chain = 122;
    std::vector<int32_t> geometry;
    for (int32_t cursor = 0, m = 0; lecchn(&chain, &element, &cursor, &m) == 0; cursor = m) geometry.push_back(m);
    gieras(context, &element, &st);
    for (int32_t g : geometry) gieras(context, &g, &st);
  }
  *id = 0;
}

}  // namespace

int32_t gsgots(const int32_t* context, const int32_t* surface, int32_t* curve, int32_t* point_a, int32_t* point_b,
               int32_t* status) {
  static const char kName[] = "GSGOTS  ";
  giuope();
  kov::gm::open(kName);
  *status = 0;
  *curve = *point_a = *point_b = 0;
  int32_t corners[4] = {0, 0, 0, 0}, boundaries[2] = {0, 0}, copy = 0;
  bool axis_switched = false;
  auto restore_axes = [&]() {
    if (!axis_switched) return;
    const int32_t one = 1;
    int32_t st = 0;
    gicaxm(&one, &st);
    axis_switched = false;
  };
  auto fail = [&](int32_t code) {
    if (code != 0) *status = code;
    erase_entity(context, &copy);
    for (int32_t& b : boundaries) erase_entity(context, &b);
    for (int32_t& c : corners) erase_entity(context, &c);
    *curve = *point_a = *point_b = 0;
    restore_axes();
    if (kov::gm::get(kov::gm::kErrorWord) != 0) *status = 1997;
    return kov::trf::finish_call(status, kName);
  };

  if (giuchg(context, status) != 0) return fail(0);
  kov::trf::take_temporary_flag();
  if (const int32_t refused = kov::trf::workspace_refusal()) return fail(refused);
  {
    int32_t first = 0, mode = 0, third = 0, st = 0;
    girenv(&first, &mode, &third, &st);
    if (mode == 1) {
      const int32_t zero = 0;
      gicaxm(&zero, &st);
      axis_switched = true;
    }
  }
  // The strip and its direction.
  int32_t count_u = 0, count_v = 0, flag_u = 0, flag_v = 0, spare1 = 0, spare2 = 0, direction = 0, patches = 0;
  if (gsdisf(context, surface, &count_u, &count_v, &flag_u, &flag_v, &spare1, &spare2, status) != 0) return fail(0);
  int32_t strips = 0;
  if (flag_u == 1) direction = 0, strips = count_u, patches = count_v;
  else if (flag_v == 1) direction = 1, strips = count_v, patches = count_u;
  else return fail(kNoTranslation);
  if (strips != 1) return fail(kNoTranslation);
  // The corners and the two edges across the strip.
  if (gsoisl(context, surface, &corners[0], &corners[1], &corners[2], &corners[3], status) != 0) return fail(0);
  double p[4][3];
  const int32_t three = 3;
  for (int k = 0; k < 4; ++k)
    if (girmat(context, &corners[k], &three, p[k], status) != 0) return fail(0);
  const int b = direction == 0 ? 2 : 1;
  const int w0 = direction == 0 ? 1 : 2;
  *point_a = corners[0], *point_b = corners[b];
  double v[3], w[3];
  for (int k = 0; k < 3; ++k) v[k] = p[b][k] - p[0][k], w[k] = p[3][k] - p[w0][k];
  const double t2 = kov::shw::tolerance(2), t4 = kov::shw::tolerance(4);
  const double vv = v[0] * v[0] + v[1] * v[1] + v[2] * v[2], ww = w[0] * w[0] + w[1] * w[1] + w[2] * w[2];
  if (std::abs(vv - ww) > t4) return fail(kNoTranslation);
  const double length = std::sqrt(0.5 * (vv + ww));
  if (length <= kShortest) return fail(kDegenerate);
  const double angle = t2 / length;
  if (neslin(v, w, &angle) != 1) return fail(kNoTranslation);
  if (v[0] * w[0] + v[1] * w[1] + v[2] * w[2] < 0.0) return fail(kNoTranslation);
  // The boundary curves at both ends of the strip.
  const int32_t one = 1;
  const double ends[2] = {0.0, 1.0};
  for (int k = 0; k < 2; ++k)
    if (gsctis(context, surface, &direction, &one, &ends[k], &boundaries[k], status) != 0) return fail(0);
  const int g = direction == 0 ? 0 : 1;
  *curve = boundaries[g];
  int32_t other = boundaries[1 - g];
  // The translation from A to B, and the generating curve moved by it.
  double a[3], bb[3], d[3], t[12] = {};
  if (girmat(context, point_a, &three, a, status) != 0 || girmat(context, point_b, &three, bb, status) != 0)
    return fail(0);
  for (int k = 0; k < 3; ++k) d[k] = bb[k] - a[k];
  if (d[0] * d[0] + d[1] * d[1] + d[2] * d[2] < t4) return fail(kCoincident);
  matran(d, t);
  int32_t element = 0, moved = 0;
  if (giucnz(curve, &element, status) != 0) return fail(0);
  if (dplccv(&element, t, &moved, status) != 0 || *status != 0)
    return fail(*status == 200 || *status == 201 ? kCopyRefused : 0);
  giupla(&moved, &copy);
  // The moved curve against the other boundary, patch by patch.
  double largest = 0.0;
  for (int32_t j = 1; j <= patches; ++j) {
    double q1[3 * kMaxArcPoints], q2[3 * kMaxArcPoints];
    int32_t n1 = 0, n2 = 0;
    if (gsoima(context, &other, &j, q1, &n1, status) != 0 || gsoima(context, &copy, &j, q2, &n2, status) != 0)
      return fail(0);
    if (n1 != n2) return fail(kCounts);
    for (int32_t k = 0; k < n1 && k < kMaxArcPoints; ++k) {
      double s = 0.0;
      for (int c = 0; c < 3; ++c) {
        double e = q1[3 * k + c] - q2[3 * k + c];
        if (std::abs(e) < kLeastDifference) e = kLeastDifference;
        s += e * e;
      }
      largest = std::fmax(largest, s);
    }
  }
  if (largest > t4) return fail(kNoTranslation);
  // The caller keeps the generating curve and A and B.
  erase_entity(context, &copy);
  erase_entity(context, &boundaries[1 - g]);
  erase_entity(context, &corners[3]);
  erase_entity(context, &corners[direction == 0 ? 1 : 2]);
  restore_axes();
  return kov::trf::finish_call(status, kName);
}
