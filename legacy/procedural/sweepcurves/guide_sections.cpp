// The section procedure of the guide-curve sweep: at each station the
// section's directions come from the station points, a fixed angle about
// the spine, or the angle laws read at the spine's arc length, and are left
// in the section work area with the extra vectors, angles and area the
// flags ask for.
#include <algorithm>
#include <cmath>
#include <cstdint>

#include "kov/legacy.h"
#include "kov/lxsyscomd.h"
#include "kovlxmaths.h"
#include "kovsweepcurves.h"
#include "section_area.h"

using namespace kov::section;

namespace {

constexpr int kMaxNewton = 100;  // Newton steps before a station's root is taken as it stands
constexpr double kNewtonTol = 1e-4;
constexpr double kPi = 3.141592653589793;
const int32_t kThree = 3, kSix = 6;

bool bit(const double* rec, int byte) { return (reinterpret_cast<const unsigned char*>(rec)[byte - 1] & 1u) != 0; }
double* slot(int k) { return vec(kA + 3 * (k - 1)); }
const double* dyn(int32_t index) { return kov::legacy_elem(reinterpret_cast<const double*>(dynar), index); }
int32_t u5_word(int w) { return kov::load<int32_t>(utili5, 4u * static_cast<unsigned>(w - 1)); }

// Parameter on the law record at INDEX whose arc length is R, from X on
// arc ARC (moved on to the next arcs up to LAST); the value there.
double law_at(int32_t index, int32_t* arc, double* x, int32_t last, double r, bool floor_slope) {
  for (;;) {
    const double* a = dyn(index) + 1 + 22 * (*arc - 1) + 1;  // the arc's length coefficients
    for (int k = 0; k < kMaxNewton; ++k) {
      const double res = cor(a, &kSix, x) - r;
      if (floor_slope ? std::fabs(res) < kNewtonTol : std::fabs(res) <= kNewtonTol) break;
      double slope = deriv(a, &kSix, x);
      if (floor_slope && std::fabs(slope) < kNewtonTol) slope = dersec(a, &kSix, x);
      if (slope == 0.0 || !std::isfinite(slope)) break;
      *x -= res / slope;
    }
    if (*x >= 1.0 && *arc < last) {
      ++*arc;
      *x = 0.0;
      continue;
    }
    return cor(a + 6, &kSix, x);
  }
}

}  // namespace

int32_t cancr1(double* rrec, int32_t* irec) {
  const bool h1 = bit(rrec, 1), h2 = bit(rrec, 2), h3 = bit(rrec, 3), h4 = bit(rrec, 4);
  const bool g1 = bit(rrec, 5), g2 = bit(rrec, 6), g3 = bit(rrec, 7), g4 = bit(rrec, 8);
  const bool pieces = irec[10] != 0;
  const int32_t w13 = irec[12], last = irec[7];
  const int laws = h1 ? 0 : (h3 ? 0 : 1) + (pieces && !h2 ? 1 : 0);

  // The spine's arc length at the station.
  {
    const double* row = dyn(irec[0]) + 21 * (u5_word(3) - irec[9]);
    const int32_t n = std::clamp(u5_word(4), 1, 21);
    real(kR) = cor(row, &n, &real(kS));
  }
  const double* t = vec(kT);
  int next_m = 1, max_slot = 0;
  auto put = [&](int k, const double* v) {
    copy(slot(k), v);
    max_slot = std::max(max_slot, k);
  };
  if (!(laws == 0 && pieces)) {
    if (!pieces && (h1 || h3)) {
      put(1, vec(kP1));
      double d[3];
      if (h1) {
        sub(vec(kP2), vec(kP1), d);
      } else {
        const int16_t c1 = kov::load<int16_t>(rrec, 72), c2 = kov::load<int16_t>(rrec, 74);
        const double a = m(next_m++) * kDegree;
        double w[3], w2[3];
        parvis(vec(kN), t, w, &kThree);
        devor(w, &kThree);
        cross(t, w, w2);
        for (int i = 0; i < 3; ++i) d[i] = c1 * std::cos(a) * w[i] + c2 * std::sin(a) * w2[i];
        devor(d, &kThree);
      }
      put(2, d);
    } else {
      if (!pieces) put(1, vec(kP1));
      for (int k = 1; k <= laws; ++k) {
        int32_t* arc = &irec[2 * k];
        const double a = law_at(irec[2 * k - 1], arc, &rrec[4], last, real(kR), true);
        double w[3], w2[3], d[3];
        parvis(rrec + 1, t, w, &kThree);
        devor(w, &kThree);
        cross(t, w, w2);
        for (int i = 0; i < 3; ++i) d[i] = std::cos(a) * w[i] + std::sin(a) * w2[i];
        devor(d, &kThree);
        put(pieces && k < laws ? w13 : 2, d);
      }
    }
    if (!pieces) {
      double n3[3];
      cross(t, slot(2), n3);
      put(3, n3);
    }
  }
  if (h4) put(pieces ? w13 + 1 : 4, h1 ? vec(kP3) : vec(kP2));
  if (pieces) {
    // The station points follow the law directions, below the result count.
    put(1, t);
    for (int i = 1; 1 + laws + i < w13 && i <= 4; ++i) put(1 + laws + i, vec(kP1 + 3 * (i - 1)));
  }
  int next_real = kR + 1, next_slot = max_slot + 1;
  if (g1) {
    put(next_slot++, vec(kN));
    real(next_real++) = m(next_m++) * kDegree;
  }
  if (g2) {
    put(next_slot++, vec(kN2));
    real(next_real++) = m(next_m++) * kDegree;
  }
  if (g3) {
    double r;
    if (g4) {
      r = m(next_m++);
    } else {
      r = law_at(irec[5], &irec[6], &rrec[5], last, real(kR), false);
      if (irec[8] == 1) r = std::fabs(r);
    }
    real(next_real++) = kPi * r * r;
  }
  return 0;
}
