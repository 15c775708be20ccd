// The curve beside a curve drawn on a plane at a distance: the curve is
// sampled in the plane's orthonormal coordinates, refused when the
// distance exceeds its smallest radius of curvature on the chosen side,
// offset in the plane and drawn again as a new curve on the same plane.
#include <cmath>
#include <cstring>

#include "georecords.h"
#include "kov/fail.h"
#include "kov/lxsyscomd.h"
#include "kov/sharedwords.h"
#include "kovcdbentity.h"
#include "kovgeneration.h"
#include "kovgeometry.h"
#include "kovgeometry_planeoffsets.h"
#include "kovlxsystem.h"
#include "kovmaths_core.h"
#include "kovtopology_relimitation.h"

namespace {

constexpr int32_t kBadArc = 27, kNoRoom = 36, kBeyondRadius = 23, kPlaneSupport = 4;
constexpr int32_t kReals = 3;  // work-table elements of 8 bytes
// The extra reals of the work copy of the curve's data.
constexpr int32_t kCopyMargin = 34;
// The tolerance set's integer handed to the offset (4-byte unit 47: the
// first half of its word 24).
constexpr int kOffsetCountUnit = 47;

// A work table of reals on `data`, freed with the call.
struct Reals {
  int32_t index = 0, handle = 0;
  Reals() = default;
  Reals(const Reals&) = delete;
  Reals& operator=(const Reals&) = delete;
  ~Reals() {
    if (handle != 0) detes(&handle);
  }
  bool take(int32_t count) {
    const int32_t kind = kReals;
    return altes(data, &kind, &count, &index, &handle) == 0;
  }
  double* at() const { return kov::legacy_elem(data, index); }
};

}  // namespace

int32_t toofcr(const int32_t* arc, const double* distance, const double* limit, int32_t* out, int32_t* status) {
  *status = 0;
  *out = 0;
  const auto fail = [&](int32_t step, int32_t code) {
    kov::fail(status, code, step * 1000 + code, "TOOFCR  ");
    return 0;
  };
  int32_t n = 0, curve = 0, range = 0, third = 0, support = 0, kind = 0, st = 0;
  if (adrare(arc, &n, &curve, &range, &third, &support, &kind) != 1) return fail(1, kBadArc);
  if (kind != kPlaneSupport) return fail(2, kBadArc);

  // The curve's data, copied into a table of its own.
  Reals copy;
  if (!copy.take(n + kCopyMargin)) return fail(3, kNoRoom);
  if (resaa1(kov::shw::record(curve), &n, copy.at(), &st) != 0) return fail(3, st != 0 ? st : kBadArc);
  double limits[kov::geo::kRangeWords];
  std::memcpy(limits, kov::shw::record(range), sizeof limits);

  // The plane's orthonormal axes (U across V and N, V, N = U x V) and the
  // map of space into them.
  const int32_t three = 3;
  double frame[9], axes[12], matrix[12];
  std::memcpy(frame, kov::shw::record(support), sizeof frame);
  const double u[3] = {frame[1], frame[4], frame[7]}, v[3] = {frame[2], frame[5], frame[8]};
  double nn[3], uu[3], vv[3] = {v[0], v[1], v[2]};
  parbis(u, v, nn, &three);
  parbis(vv, nn, uu, &three);
  devor(vv, &three);
  for (int c = 0; c < 3; ++c) axes[c] = uu[c], axes[3 + c] = vv[c], axes[6 + c] = nn[c], axes[9 + c] = frame[3 * c];
  fmat3(axes, matrix);

  // The samples of the curve in the plane.
  int32_t asked = 0, made = 0;
  if (wtapcp(copy.at(), &st, &n, limits, &asked, &made) != 0) return fail(4, st);
  if (made < asked || made < 2) return fail(5, kBadArc);
  Reals space, flat;
  if (!space.take(kSpaceSampleWords * made) || !flat.take(kPlaneSampleWords * made)) return fail(6, kNoRoom);
  if (isocrv(copy.at(), &n, limits, frame, matrix, &made, space.at(), &st) != 0) return fail(6, st);
  cr3d2d(&made, space.at(), flat.at());

  // No offset beyond the smallest radius of curvature on the chosen side
  // (none there: any distance); the radius measured on the samples counts
  // within the length tolerance.
  double radii[2] = {0.0, 0.0};
  if (crbray(&made, flat.at(), radii, &st) != 0) return fail(7, st);
  const double radius = *limit > 0.0 ? radii[0] : radii[1];
  if (radius != 0.0 && *distance > radius + kov::shw::tolerance(1)) return fail(7, kBeyondRadius);

  const int32_t count_words = kov::shw::tolerance_word4(kOffsetCountUnit);
  Reals moved;
  if (!moved.take(kPlaneSampleWords * made)) return fail(8, kNoRoom);
  if (wocrcr(&made, flat.at(), limit, distance, distance, &count_words, moved.at(), &st) != 0) return fail(8, st);
  // At most one arc between two samples: a header, a patch word and two
  // cubic blocks.
  const int32_t capacity = 1 + 10 * made;
  Reals drawn;
  if (!drawn.take(capacity)) return fail(9, kNoRoom);
  int32_t arcs = 0, words = 0;
  if (cbare(&made, moved.at(), frame, axes, drawn.at(), &capacity, &arcs, &words, &st) != 0) return fail(9, st);

  // The new curve on the arc's own plane, over all its arcs.
  int32_t plane = 0, plane_kind = 0, length = 0;
  if (recfon(arc, &plane, &plane_kind) != 0) return fail(10, kBadArc);
  lonare(drawn.at(), &length);
  kov::curves::ArcRange whole{1, static_cast<int16_t>(arcs), 0, 0.0, 1.0};
  double whole_range[kov::geo::kRangeWords];
  std::memcpy(whole_range, &whole, sizeof whole_range);
  const int32_t no_name = 0;
  int32_t made_curve = 0;
  if (defare(&length, drawn.at(), whole_range, &plane, &no_name, &made_curve, &st) != 0 || st != 0 ||
      made_curve == 0)
    return fail(10, st != 0 ? st : kBadArc);
  *out = made_curve;
  return 0;
}
