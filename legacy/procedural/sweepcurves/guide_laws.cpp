// Laws across the guides of a guide-curve sweep: a position law through
// the guides' origins, one or two twist laws (the angle of each guide's
// direction about the spine direction) and a size law (the radius of the
// disc of the guide's area), all as curve records over the spine abscissa
// whose arcs run from one guide to the next.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <vector>

#include "kov/kovcurves.h"
#include "kov/legacy.h"
#include "kov/lxsyscomd.h"
#include "kov/sharedwords.h"
#include "kovgeometry.h"
#include "kovlxmaths.h"
#include "kovlxsystem.h"
#include "kovsweepcurves.h"

namespace cv = kov::curves;

namespace {

constexpr int32_t kNoRoom = 36;
constexpr double kPi = 3.14159265358979323846;

// Only the low bit counts, so the -1 that this code writes for true passes, and so would 1, but 2
// would not.
bool on(int8_t b) { return (b & 1) != 0; }

using V3 = std::array<double, 3>;
V3 vec(const double* p) { return {p[0], p[1], p[2]}; }
V3 cross(const V3& a, const V3& b) {
  return {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
}
double dot(const V3& a, const V3& b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }
// A zero vector comes back unchanged instead of being divided into NaNs, so a result need not have
// length 1.
V3 unit(const V3& a) {
  const double n = std::sqrt(dot(a, a));
  if (n == 0.0) return a;
  return {a[0] / n, a[1] / n, a[2] / n};
}

// A law of one linear arc from (a1, b1) to (a2, b2) (plane law), or from P1
// to P2 (space law): header (1 arc, 111), arc header (22, 6, 6).
void write_linear(double* rec, const V3& p1, const V3& p2) {
  // The 23 words are one header word plus one 22-word arc, which is exactly the record length
  // reserved below for two guides.
  std::fill(rec, rec + 23, 0.0);
  cv::set_header(rec, 1, {1, cv::kSpaceCurve, 0, 0});
  cv::set_header(rec, 2, {22, 6, 6, 0});
  // Each coordinate has six coefficients, of which only the constant and the slope are filled.
  // Going from 3 to 5 stores 3 and 2, giving 3 at parameter 0 and 5 at parameter 1.
  for (int c = 0; c < 3; ++c) {
    rec[2 + 6 * c] = p1[c];
    rec[2 + 6 * c + 1] = p2[c] - p1[c];
  }
}

// Interpolates NG points (columns of P, D coordinates) through `latini`;
// 1 when it refuses them.
int32_t interpolate(int32_t d, int32_t ng, std::vector<double>& p, std::vector<int8_t>& flags,
                    std::vector<double>& der, double* out) {
  std::vector<double> t(ng, 0.0), work(std::max(18 * ng + 1205, 27 * ng + 205), 0.0);
  int32_t mode = 1;
  // Clearing the header first makes a refusal readable afterwards as an arc count of zero.
  cv::set_header(out, 1, {0, 0, 0, 0});
  latini(&d, &ng, &ng, p.data(), flags.data(), der.data(), der.data(), der.data(), &mode, out, t.data(),
         work.data());
  return cv::field(out, 1, 1) > 0 ? 0 : 1;  // a refused request leaves the record unwritten
}

}  // namespace

// The return value is 0 on every path, so callers must read status. On success the laws share one
// allocated block, reached through handle, and the index outputs locate each record in it.
int32_t crbc01(const double* ends, const double* refs, const int32_t* ngp, const int8_t* tangent_given,
               const double* tangents, const int8_t* build, const int8_t* options, const int8_t* request,
               const int32_t* npieces1, const int32_t* nsp, const double* stations, const double* spine,
               const double* abscissa, const double* area, double* spine_dir, int32_t* pos_law, int32_t* twist1,
               int32_t* twist2, int32_t* size_law, int32_t* handle, int32_t* status) {
  *status = 0;
  *handle = 0;
  const int32_t ng = *ngp;
  const bool f0 = on(build[0]), f1 = on(build[1]), f2 = on(build[2]);
  if (!f0 && !f1 && !f2) return 0;
  const bool pieces = *npieces1 > 0;
  int32_t nt = 1;
  bool twist = f1;
  // With pieces, request[1] off asks for two twist laws, one for each end. With it on there is a
  // single law from the far end, or none when options[0] is on too.
  if (f1 && pieces) {
    if (on(options[0]) && on(request[1])) twist = false;
    else if (!on(request[1])) nt = 2;
  }
  // One header word plus 22 words for each of the ng - 1 arcs. Three guides give 45, so with all
  // laws and two twists the records start at index, +45, +90 and +135.
  const int32_t rl = 22 * ng - 21;
  const int32_t laws = (f0 ? 1 : 0) + (twist ? nt : 0) + (f2 ? 1 : 0);
  *status = kNoRoom;
  int32_t index = 0;
  {
    // The length is at least 1 because the twist law may have been the only one asked for and then
    // dropped.
    const int32_t type = 3, n = std::max(laws * rl, 1);
    if (altes(dynar, &type, &n, &index, handle) != 0) {
      *handle = 0;
      return 0;
    }
  }
  double* table = kov::legacy_elem(reinterpret_cast<double*>(dynar), index);
  std::fill(table, table + laws * rl, 0.0);
  *pos_law = index;
  *twist1 = index + (f0 ? rl : 0);
  *twist2 = *twist1 + (twist ? rl : 0);
  *size_law = *twist1 + (twist ? nt * rl : 0);
  *status = 0;
  auto rec = [&](int32_t idx) { return kov::legacy_elem(reinterpret_cast<double*>(dynar), idx); };
  // Releases the whole block, so a failure in a later law also discards those already built.
  auto fail = [&](int32_t st) {
    detes(handle);
    *handle = 0;
    *status = st;
    return 0;
  };

  // Interpolation data: points by coordinate columns, three flag bytes and
  // derivative data per guide.
  std::vector<double> p(3 * ng, 0.0), der(3 * ng, 0.0);
  std::vector<int8_t> flags(3 * ng, 0);
  for (int32_t g = 0; g < ng; ++g) flags[3 * g] = -1;

  if (f0) {
    bool flagged = false;
    for (int32_t g = 0; g < ng; ++g) {
      // Points are stored by coordinate columns: all x values, then all y, then all z.
      for (int c = 0; c < 3; ++c) p[c * ng + g] = refs[12 * g + c];
      if (on(tangent_given[g])) {
        flagged = true;
        flags[3 * g + 1] = -1;
        for (int c = 0; c < 3; ++c) der[c * ng + g] = tangents[3 * g + c];
      }
    }
    double* out = rec(*pos_law);
    // Two guides need only a straight arc, unless a prescribed tangent has to be honoured.
    if (ng == 2 && !flagged) {
      write_linear(out, vec(refs), vec(refs + 12));
    } else {
      if (interpolate(3, ng, p, flags, der, out) != 0) return fail(4812);
      const int arcs = cv::field(out, 1, 1);
      // The walk starts after the record header and steps by each arc's own length word; the
      // minimum step of 1 keeps a zero length from stalling it.
      for (int a = 0, w = 2; a < arcs; ++a) {
        const int len = cv::field(out, w, 1);
        cv::set_field(out, w, 3, 18);
        w += std::max(len, 1);
      }
    }
  }

  // Plane law (abscissa, value) through the values of the guides.
  auto plane_law = [&](const std::vector<double>& value, double* out) -> int32_t {
    if (ng == 2) {
      write_linear(out, {abscissa[0], value[0], 0.0}, {abscissa[1], value[1], 0.0});
      return 0;
    }
    // These buffers are shared with the position law, whose three-column layout and tangents would
    // otherwise leak into this two-column one.
    std::fill(p.begin(), p.end(), 0.0);
    std::fill(der.begin(), der.end(), 0.0);
    for (int32_t g = 0; g < ng; ++g) {
      p[g] = abscissa[g];
      p[ng + g] = value[g];
      flags[3 * g + 1] = 0;
    }
    return interpolate(2, ng, p, flags, der, out);
  };

  if (twist) {
    for (int32_t g = 0; g < ng; ++g) flags[3 * g + 1] = 0;
    const int32_t k47 = 0, k48 = 0;
    int32_t st = 0;
    pipe3(spine, &k47, &k48, spine_dir, &st);
    if (st != 0) return fail(st);
    // The direction is normalised in place, so the caller also receives it in that form.
    const V3 u = unit(vec(spine_dir));
    for (int c = 0; c < 3; ++c) spine_dir[c] = u[c];
    const double tol_short = kov::shw::tolerance(4), tol_cos = kov::shw::tolerance(12),
                 tol_sign = kov::shw::tolerance(5);
    const int32_t ns = *nsp, last_station = std::max(*npieces1, 1);
    for (int32_t law = 1; law <= nt; ++law) {
      std::vector<double> theta(ng, 0.0);
      bool first_short = false;
      for (int32_t g = 0; g < ng; ++g) {
        const double* r = refs + 12 * g;
        V3 d;
        if (!pieces) {
          // The first of two laws measures from a guide's first station to its start point;
          // otherwise the last station and the end point are used.
          d = vec(r + 3);
        } else if (law == 1 && nt == 2) {
          const double* q = stations + 3 * ns * g;
          const double* s = ends + 6 * g;
          d = {s[0] - q[0], s[1] - q[1], s[2] - q[2]};
        } else {
          const double* q = stations + 3 * ns * g + 3 * (last_station - 1);
          const double* e = ends + 6 * g + 3;
          d = {e[0] - q[0], e[1] - q[1], e[2] - q[2]};
        }
        const double dd = dot(d, d);
        // The squared length is tested. A direction this short has no usable angle, so the guide
        // repeats its predecessor's; the first guide has none and is filled in after the loop.
        if (dd <= tol_short) {
          if (g == 0) first_short = true;
          else theta[g] = theta[g - 1];
          continue;
        }
        const double len = std::sqrt(dd);
        const V3 r4 = vec(r + 9);
        // Both axes are perpendicular to r4. The angle is counted from a1, positive towards a2.
        const V3 a1 = unit(cross(u, r4)), a2 = unit(cross(r4, a1));
        const double c = dot(a1, d) / len;
        int32_t kind = 0;
        double t = parcos(&c, &tol_cos, &kind);
        // The cosine cannot tell the two sides apart, so the component along a2 gives the sign.
        // The tolerance keeps noise near zero from flipping an angle close to pi.
        if (dot(a2, d) / len < -tol_sign) t = -t;
        // Whole turns are added or removed until neighbours differ by at most pi, so the law does
        // not spin between guides. After 3.0, an angle of -3.0 becomes about 3.283. Guide 1 skips
        // this when guide 0 holds only a placeholder.
        if (g > 0 && !(g == 1 && first_short)) {
          while (t - theta[g - 1] > kPi) t -= 2.0 * kPi;
          while (theta[g - 1] - t > kPi) t += 2.0 * kPi;
        }
        theta[g] = t;
      }
      if (first_short && ng > 1) theta[0] = theta[1];
      if (plane_law(theta, rec(law == 1 ? *twist1 : *twist2)) != 0) return fail(4812);
    }
  }

  if (f2) {
    std::vector<double> radius(ng);
    // The radius solves pi r^2 = |area|, so the sign of the area does not matter: an area of 4 pi
    // or -4 pi gives 2.
    for (int32_t g = 0; g < ng; ++g) radius[g] = std::sqrt(std::fabs(area[g]) / kPi);
    if (plane_law(radius, rec(*size_law)) != 0) return fail(4812);
  }
  return 0;
}
