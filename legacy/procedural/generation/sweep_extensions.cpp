// The centre curves of a sweep with variable sections lengthened at their
// tangency breaks, so that the faces on either side of a break overlap and
// can be trimmed against each other.
#include <algorithm>
#include <cmath>
#include <cstddef>

#include "kov/legacy.h"
#include "kov/lxsyscomd.h"
#include "kovcdbentity.h"
#include "kovgeneration.h"
#include "kovgeometry.h"
#include "kovmaths_numeric.h"
#include "kovtopology.h"
#include "primitive_records.h"

namespace {

constexpr double kMitre = 1.05, kHalfAngle = 0.5, kFallback = 20.0;
constexpr int32_t kLineGeometry = 246, kPolynomialGeometry = 247, kConicGeometry = 248;

// The geometry element of a curve (wires through chain 122) and its type.
int32_t geometry_of(int32_t curve, int32_t* geometry, int32_t* type) {
  int32_t t = 0, subtype = 0;
  lectyp(&curve, &t, &subtype);
  if (t == 232) t = subtype;
  *geometry = curve;
  if (t == 2 || t == 3) {
    const int32_t code = 122;
    int32_t previous = 0;
    if (lecchn(&code, &curve, &previous, geometry) != 0 || *geometry == 0) return 1;
    lectyp(geometry, &t, &subtype);
  }
  *type = t;
  return 0;
}

// The arc and parameter at one end (1 start, 2 end) of a curve's geometry:
// a polynomial curve's arc range record, a line's limits, a conic's angle
// range (arc 0). 1 when the records are missing.
int32_t end_of(int32_t geometry, int32_t type, int32_t end, int32_t* arc, double* t) {
  *arc = 0;
  if (type == kPolynomialGeometry) {
    const kov::gen::NodeRecord range = kov::gen::record_of(&geometry, 3);
    if (!range.has(3)) return 1;
    *arc = range.word(1, end);
    *t = range.real(1 + end);
    return 0;
  }
  if (type == kLineGeometry) {
    const kov::gen::NodeRecord limits = kov::gen::record_of(&geometry, 3);
    if (!limits.has(2)) return 1;
    *t = limits.real(end);
    return 0;
  }
  if (type == kConicGeometry) {
    const kov::gen::NodeRecord conic = kov::gen::record_of(&geometry, 2);
    if (!conic.has(7)) return 1;
    *t = conic.real(5 + end);
    return 0;
  }
  return 1;
}

// The unit tangent of a curve (element number) at one end; 1 when it
// cannot be evaluated.
int32_t end_tangent(int32_t curve, int32_t end, double* tangent) {
  int32_t geometry = 0, type = 0, arc = 0, st = 0;
  double t = 0.0;
  if (geometry_of(curve, &geometry, &type) != 0 || end_of(geometry, type, end, &arc, &t) != 0) return 1;
  const int32_t count = 1, derivative = 2;
  if (ypreva(&geometry, &arc, &count, &t, &derivative, tangent, &st) != 0) return 1;
  const double n = std::sqrt(tangent[0] * tangent[0] + tangent[1] * tangent[1] + tangent[2] * tangent[2]);
  if (!(n > 0.0)) return 1;
  for (int k = 0; k < 3; ++k) tangent[k] /= n;
  return 0;
}

int32_t element_of(const int32_t* id, int32_t* element) {
  int32_t st = 0;
  return giucnz(id, element, &st) != 0 || *element == 0 ? 1 : 0;
}

}  // namespace

int32_t ytexts(const double* d, int32_t* a, int32_t* b, int32_t* status) {
  *status = 0;
  const auto failed = [&](int32_t code, int32_t step) { return kov::gen::report(status, code, step, "YTEXTS;"), 0; };
  double length = kFallback * kov::gen::tolerance(2);
  if (*a != 0 && *b != 0) {
    int32_t ea = 0, eb = 0;
    if (element_of(a, &ea) != 0) return failed(14, 1);
    if (element_of(b, &eb) != 0) return failed(14, 2);
    double ta[3], tb[3];
    if (end_tangent(ea, 2, ta) != 0) return failed(27, 3);
    if (end_tangent(eb, 1, tb) != 0) return failed(27, 4);
    // The break's angle: between A's end tangent and B's start tangent
    // reversed (a straight junction is half a turn, a turn back none).
    for (double& c : tb) c = -c;
    const int32_t three = 3;
    double theta = 0.0;
    int32_t st = 0;
    if (ynvrvv(&three, ta, tb, &theta, &st) != 0) return failed(st, 4);
    const double half = std::tan(kHalfAngle * std::fabs(theta));
    length = half > 0.0 ? kMitre * *d / half : HUGE_VAL;
    if (!(length <= kov::gen::tolerance(3))) return failed(466, 11);
  }
  for (int32_t side = 0; side < 2; ++side) {
    int32_t* id = side == 0 ? a : b;
    if (*id == 0) continue;
    int32_t curve = 0, made = 0, st = 0;
    if (element_of(id, &curve) != 0) return failed(14, side == 0 ? 1 : 2);
    const int32_t end = side == 0 ? 2 : 1, spare = 0;
    if (toextl(&curve, &end, &length, &spare, &made, &st) != 0) return failed(st, 7);
    if (made != curve && made != 0) {
      int32_t old = 0;
      if (element_of(id, &old) != 0) return failed(14, 8);
      if (kov::is_true(lecefa(&old))) return failed(27, 9);
      kov::gen::erase_curves(&old, 1);
      if (giurec(&made, id, &st) != 0) return failed(14, 12);
    }
    if (element_of(id, &curve) != 0) return failed(14, 12);
    int32_t geometry = 0, type = 0;
    if (geometry_of(curve, &geometry, &type) != 0) return failed(202, 13);
    if (type == kPolynomialGeometry) {
      int32_t words = 0, record = 0, range = 0, third = 0, fourth = 0;
      if (adrcrb(&geometry, &words, &record, &range, &third, &fourth) != 1) return failed(27, 14);
      if (crvdes(&geometry, &record, &range, &st) != 0) return failed(st, 15);
    }
  }
  return 0;
}

int32_t ytextt(const int32_t* ncc, const double* r, const void* base, const int32_t* desc, const int32_t* nc,
               int32_t* centres, int32_t* status) {
  *status = 0;
  const auto failed = [&](int32_t code, int32_t step) { return kov::gen::report(status, code, step, "YTEXTT;"), 0; };
  // Entry 2k of each half of the variable-section table: the end of
  // centre curve k.
  const std::size_t first = static_cast<std::size_t>(desc[1] - 1), half = static_cast<std::size_t>(desc[2] / 2);
  const auto entry = [&](std::size_t h, int32_t k) {
    return kov::load<int32_t>(base, 4 * (first + h * half + static_cast<std::size_t>(2 * k - 1)));
  };
  const double rmax = std::max(r[0], r[1]);
  const int32_t junctions = *ncc == 1 ? *nc : *nc - 1;
  for (int32_t k = 1; k <= junctions; ++k) {
    int32_t* a = &centres[k - 1];
    int32_t* b = &centres[k == *nc ? 0 : k];
    int32_t ea = 0, eb = 0, ga = 0, gb = 0, ta = 0, tb = 0;
    if (element_of(a, &ea) != 0) return failed(14, 2);
    if (geometry_of(ea, &ga, &ta) != 0) return failed(202, 3);
    if (element_of(b, &eb) != 0) return failed(14, 4);
    if (geometry_of(eb, &gb, &tb) != 0) return failed(202, 5);
    const double d1 = entry(0, k) != 0 ? r[0] : 0.0, d2 = entry(1, k) != 0 ? r[1] : 0.0, d = std::max(d1, d2);
    int32_t st = 0;
    if (d > 0.0) {
      ytexts(&d, a, b, &st);
      if (st != 0) return failed(st, 1);
    } else if (rmax > 0.0 && ((ta == kLineGeometry && tb == kPolynomialGeometry) ||
                              (ta == kPolynomialGeometry && tb == kLineGeometry))) {
      // Only the straight one of a line and a curve is lengthened.
      int32_t none = 0;
      ytexts(&rmax, ta == kLineGeometry ? a : &none, tb == kLineGeometry ? b : &none, &st);
      if (st != 0) return failed(st, 6);
    }
  }
  return 0;
}
