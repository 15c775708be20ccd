// The section procedure of a one-piece profile and the segment and curve
// sections: at each station the end data of the section are computed from
// the station's geometry in the section work area, and left there.
#include <cmath>

#include "kov/fail.h"
#include "kov/sharedwords.h"
#include "kovlxmaths.h"
#include "kovpending.h"
#include "kovsweepcurves.h"
#include "section_area.h"

using namespace kov::section;

namespace {

const int32_t kThree = 3;

void trace(const char* text, int32_t code) { bftier(&code, text, static_cast<int32_t>(std::strlen(text))); }

// The lowest bits of the two sense flags agree.
bool senses_agree() { return flag(kF1) == flag(kF2); }

// W = unit(N x T) when the sense flags agree, unit(T x N) when not; W2 =
// unit(T x W) when F2 is set, unit(W x T) when clear.
void second_direction(const double* w, double* w2) {
  if (flag(kF2)) parbis(vec(kT), w, w2, &kThree);
  else parbis(w, vec(kT), w2, &kThree);
}
void directions(double* w, double* w2) {
  if (senses_agree()) parbis(vec(kN), vec(kT), w, &kThree);
  else parbis(vec(kT), vec(kN), w, &kThree);
  second_direction(w, w2);
}

// A = P1 + R D, B = P1 + R2 D with D = cos(a) W + sin(a) W2, from the
// lengths and the angle (degrees) just stored in reals 199-201.
void rotated_segment(const double* w, const double* w2, double r, double r2, double degrees) {
  real(kR) = r;
  real(kR2) = r2;
  real(kDegrees) = degrees;
  const double a = degrees * kDegree;
  real(kRadians) = a;
  double d[3];
  for (int i = 0; i < 3; ++i) d[i] = std::cos(a) * w[i] + std::sin(a) * w2[i];
  axpy(vec(kP1), r, d, vec(kA));
  axpy(vec(kP1), r2, d, vec(kB));
}

// u := unit(to - from); false when the two points coincide.
bool unit_between(const double* from, const double* to, double* u) {
  sub(to, from, u);
  return devor(u, &kThree) > 0.0;
}

}  // namespace

int32_t drus(int32_t* data) {
  double w[3], w2[3], u[3];
  switch (data[0]) {
    case 1:
      copy(vec(kA), vec(kP1));
      copy(vec(kB), vec(kP2));
      return 0;
    case 2:
      directions(w, w2);
      rotated_segment(w, w2, m(1), m(2), m(3));
      return 0;
    case 3:
      directions(w, w2);
      rotated_segment(w, w2, m(1), -m(1), m(2));
      return 0;
    case 4:
      directions(w, w2);
      rotated_segment(w, w2, 0.0, m(1), m(2));
      return 0;
    case 5:
      if (senses_agree()) unit_between(vec(kP1), vec(kP2), u);
      else unit_between(vec(kP2), vec(kP1), u);
      copy(vec(kA), vec(kP1));
      axpy(vec(kP1), m(1), u, vec(kB));
      return 0;
    case 6: {
      double b[3];
      for (int i = 0; i < 3; ++i) b[i] = 2.0 * vec(kP2)[i] - vec(kP1)[i];
      copy(vec(kA), vec(kP1));
      copy(vec(kB), b);
      return 0;
    }
    case 7:
      unit_between(vec(kP2), vec(kP1), u);
      axpy(vec(kP2), m(1), u, vec(kA));
      axpy(vec(kP2), -m(1), u, vec(kB));
      return 0;
    case 8:
      copy(vec(kA), vec(kP1));
      if (!unit_between(vec(kP1), vec(kP2), w)) return 1;
      second_direction(w, w2);
      rotated_segment(w, w2, 0.0, m(1), m(2));
      return 0;
    case 9:
    case 10: {
      if (!unit_between(vec(kP1), vec(kP2), u)) return 1;
      const double tail = data[0] == 9 ? 0.0 : m(2);
      double b[3];
      axpy(vec(kP2), tail, u, b);
      axpy(vec(kP1), -m(1), u, vec(kA));
      copy(vec(kB), b);
      return 0;
    }
    default:
      return 1;
  }
}

int32_t crus(int32_t* data) {
  auto normal = [](const double* b, double* q) {
    if (flag(kF2)) cross(vec(kT), b, q);
    else cross(b, vec(kT), q);
  };
  int32_t result = 0;
  switch (data[0]) {
    case 1:
      copy(vec(kA), vec(kP1));
      sub(vec(kP2), vec(kP1), vec(kB));
      normal(vec(kB), vec(kQ));
      break;
    case 2:
      copy(vec(kA), vec(kP1));
      sub(vec(kP2), vec(kP1), vec(kB));
      if (vor(vec(kB), &kThree) < kov::shw::tolerance(4)) {
        result = 1;
        break;
      }
      devor(vec(kB), &kThree);
      normal(vec(kB), vec(kQ));
      break;
    case 3: {
      double* u = vec(kU);
      double* v = vec(kV);
      if (senses_agree()) cross(vec(kN), vec(kT), u);
      else cross(vec(kT), vec(kN), u);
      if (devor(u, &kThree) <= 0.0) {
        result = 1;
        break;
      }
      if (flag(kF2)) parbis(vec(kT), u, v, &kThree);
      else parbis(u, vec(kT), v, &kThree);
      // The angle in radians goes over the angle sense, as the curve kinds
      // never read it.
      const double a = m(1) * m(5) * kDegree;
      real(kSense) = a;
      const double r = m(2) * m(4), r2 = m(3) * m(4);
      real(kR) = r;
      real(kR2) = r2;
      copy(vec(kA), vec(kP1));
      double b[3], q[3];
      for (int i = 0; i < 3; ++i) {
        b[i] = r * (m(6) * std::cos(a) * u[i] + m(7) * std::sin(a) * v[i]);
        q[i] = r2 * (m(7) * std::cos(a) * v[i] - m(6) * std::sin(a) * u[i]);
      }
      copy(vec(kB), b);
      copy(vec(kQ), q);
      parbis(b, q, vec(kQ2), &kThree);
      break;
    }
    case 4: {
      double b[3];
      parbis(vec(kT), vec(kN), b, &kThree);
      for (double& x : b) x *= m(1);
      copy(vec(kA), vec(kP1));
      copy(vec(kB), b);
      cross(vec(kT), b, vec(kQ));
      break;
    }
    default:
      result = 1;
  }
  trace("CRUS;", result == 1 ? -1 : 0);
  return result;
}

int32_t drus1(double*, int32_t* data) { return drus(data) == 1 ? 1 : 0; }
int32_t crus1(double*, int32_t* data) { return crus(data) == 1 ? 1 : 0; }

int32_t omnus1(double* tolerance, int32_t* request) {
  const int32_t kind = request[0], cls = request[1];
  int32_t* data = request + 2;
  int32_t r;
  if (kind == 1) r = drus1(tolerance, data);
  else if (kind == 2 && ((cls >= 1 && cls <= 5) || cls == 10)) r = cerus1(tolerance, data);
  else if (kind == 2 || kind == 4 || kind == 5 || kind == 6) r = crus1(tolerance, data);
  else if (kind == 3) r = conus1(tolerance, data);
  else {
    trace(" SORTIE ANORMALE;", -10);
    r = 1;
  }
  if (r == 1) {
    trace(" ERREUR OMNUS1;", kind);
    return 1;
  }
  return 0;
}
