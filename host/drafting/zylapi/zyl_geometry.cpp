// Geometry functions of the legacy drafting API: detail expansion, axis
// transformation, widths, conics and splines.
#include <algorithm>
#include <cmath>
#include <string>

#include "zylapi.h"
#include "zylapi_internal.h"

namespace zyl {
namespace {

// "type t/s with n reals" for the refusal lines.
std::string described(const Element& e) {
  return "element " + std::to_string(e.id.second) + " of type " + std::to_string(e.type) + "/" +
         std::to_string(e.subtype) + " with " + std::to_string(e.reals.size()) + " reals";
}

constexpr int kWidthClasses = 20;   // class k is k x 0.05 mm wide
constexpr double kWidthStep = 0.05;

struct Map {
  TRNAXIS from, to;
  double c, s, k;  // rotation and scale from `from` to `to`
  Map(const TRNAXIS& f, const TRNAXIS& t) : from(f), to(t) {
    // vector v in `from` -> R(from) * s(from) * v -> R(to)^T / s(to)
    double cf = f.cosine, sf = f.sine, ct = t.cosine, st = t.sine;
    c = ct * cf + st * sf;
    s = ct * sf - st * cf;
    k = f.scale / t.scale;
  }
  void point(double& x, double& y) const {
    double wx = from.x + from.scale * (from.cosine * x - from.sine * y);
    double wy = from.y + from.scale * (from.sine * x + from.cosine * y);
    double dx = wx - to.x, dy = wy - to.y;
    x = (to.cosine * dx + to.sine * dy) / to.scale;
    y = (-to.sine * dx + to.cosine * dy) / to.scale;
  }
  void vector(double& x, double& y) const {
    double vx = k * (c * x - s * y), vy = k * (s * x + c * y);
    x = vx, y = vy;
  }
  double angle() const { return std::atan2(s, c); }
};

void pairs(std::vector<double>& r, std::size_t first, const Map& m) {
  for (std::size_t i = first; i + 1 < r.size(); i += 2) m.point(r[i], r[i + 1]);
}

}  // namespace

std::size_t GeometryReals(const Element& e) {
  switch (e.type) {
    case 1: return 2;
    case 2: return 4;
    case 3: return 5;
    case 12:
      if (e.subtype == 1) return 6;
      if (IsSpline(e)) return kSplineHeader;
      return e.subtype == 3 ? 4 : 0;
    case 21: return 1;
    case kTypeText: return 2;
    case kTypeArrow: return e.subtype == 1 ? 6 : 0;
    default: return 0;
  }
}

bool Transform(Element& e, const TRNAXIS& from, const TRNAXIS& to) {
  if (to.scale == 0 || e.reals.size() < GeometryReals(e)) return false;
  Map m(from, to);
  std::vector<double>& r = e.reals;
  switch (e.type) {
    case 1:
    case 2:
      pairs(r, 0, m);
      break;
    case 3:
      m.point(r[0], r[1]);
      r[2] *= std::fabs(m.k);
      r[3] += m.angle(), r[4] += m.angle();
      break;
    case 12:
      if (e.subtype == 1) {
        m.point(r[0], r[1]);
        m.vector(r[2], r[3]);
        m.vector(r[4], r[5]);
      } else if (IsSpline(e)) {
        r[0] *= m.k;
        for (std::size_t p = 0; p < SplinePoles(e); ++p) {
          double* q = r.data() + kSplineHeader + 4 * p;
          m.point(q[0], q[1]);
          m.vector(q[2], q[3]);
        }
      } else if (e.subtype == 3) {
        pairs(r, 4, m);
      }
      break;
    case 21:
      pairs(r, 1, m);
      break;
    case kTypeText:
    case kTypeArrow:
      // The origin (an arrow's two points and its text's origin) and the box
      // corners when the element holds them; the text keeps its size and
      // angle.
      if (e.type == kTypeArrow && e.subtype != 1) break;
      pairs(r, 0, m);
      break;
    default:
      break;
  }
  return true;
}

}  // namespace zyl

using zyl::Element;
using zyl::detail::Enter;
using zyl::detail::Live;
using zyl::detail::Note;

void cpdtl2(int32_t* code, ZylElmPtr* detail, int32_t* option, TRNAXIS* axis, int32_t* flag,
            ZylElmPtr* owner, int32_t* status) {
  Enter("cpdtl2", {code, detail, option, axis, flag, owner, status});
  const Element* d = Live(detail);
  if (!d || d->type != zyl::kTypeDetail) {
    *status = kZylBadElement;
    return;
  }
  const ZylElmPtr from = d->id;
  const TRNAXIS identity{0, 0, 1, 0, 1};
  if (axis->scale == 0) {
    *status = kZylBadArgument;
    return;
  }
  zyl::Model& m = zyl::Current();
  std::size_t begin = m.elements.size(), end = begin;
  // The detail's elements, placed by the instance's axis into the owner.
  // Instances inside a detail are not expanded again.
  for (std::size_t i = 0; i < end; ++i) {
    Element e = m.elements[i];
    if (e.erased || e.owner.first != from.first || e.owner.second != from.second ||
        e.type == zyl::kTypeDetailInstance || e.type == zyl::kTypeDetail)
      continue;
    // An element too short for its type is not copied.
    if (!zyl::Transform(e, *axis, identity)) {
      Note("cpdtl2: " + zyl::described(e) + " refused: too short for its type");
      continue;
    }
    e.owner = *owner;
    e.component = false;
    e.members.clear();
    zyl::Add(std::move(e));
  }
  zyl::detail::SetExpansion(begin, m.elements.size());
  *status = kZylOk;
}

// Moves the element by the motion that carries the axis `from` onto the
// axis `to`: an element placed by a view's axis, moved from that axis to the
// identity axis, is given in the view's own coordinates.
void telem(TRNAXIS* from, TRNAXIS* to, ZylElmPtr* elm) {
  Enter("telem", {from, to, elm});
  Element* e = Live(elm);
  if (!e) return Note("telem: refused");
  if (!zyl::Transform(*e, *to, *from))
    Note("telem: " + zyl::described(*e) + " refused: " +
         (from->scale == 0 ? "an axis of scale 0" : "too short for its type"));
}

void wdtmod(int32_t* mode, int32_t* word, int32_t* width_class, int32_t* word2, float* width,
            int32_t* status) {
  Enter("wdtmod", {mode, word, width_class, word2, width, status});
  double upi = zyl::Current().upi;
  if (*mode == 1) {
    if (*width_class < 1 || *width_class > zyl::kWidthClasses) {
      *status = kZylBadArgument;
      return;
    }
    *width = static_cast<float>(*width_class * zyl::kWidthStep * upi / 25.4);
  } else if (*mode == 3) {
    double mm = *width * 25.4 / upi;
    long k = std::lround(mm / zyl::kWidthStep);
    *width_class = static_cast<int32_t>(std::clamp<long>(k, 1, zyl::kWidthClasses));
  } else {
    *status = kZylBadArgument;
    return;
  }
  *status = kZylOk;
}

void cvrpel(int32_t* option, ZylElmPtr* elm, double* reals, int32_t* status) {
  Enter("cvrpel", {option, elm, reals, status});
  const Element* e = Live(elm);
  if (!e || e->type != 12 || e->subtype != 1 || e->reals.size() < 8) {
    *status = kZylBadElement;
    return;
  }
  if (*option != 1) {
    *status = kZylBadArgument;
    return;
  }
  std::copy_n(e->reals.begin(), 8, reals);
  *status = kZylOk;
}

void spinfo(ZylElmPtr* elm, int32_t* kind, int32_t* count, double* reals, int32_t* count2,
            double* reals2, double* reals3) {
  Enter("spinfo", {elm, kind, count, reals, count2, reals2, reals3});
  const Element* e = Live(elm);
  std::size_t poles = e && zyl::IsSpline(*e) ? zyl::SplinePoles(*e) : 0;
  if (poles < 2) return Note("spinfo: refused");
  *kind = e->ints.empty() ? 0 : e->ints[0];
  *count = 1;
  *reals = e->reals[1];
  *count2 = static_cast<int32_t>(poles - 1);
  *reals2 = e->reals[2];
  *reals3 = e->reals[0];
}

void getpc(int32_t* option, ZylElmPtr* elm, int32_t* count, Point2D* points, Vector2D* tangents,
           double* reals, ZylElmPtr* other, int32_t* status) {
  Enter("getpc", {option, elm, count, points, tangents, reals, other, status});
  const Element* e = Live(elm);
  if (!e || !zyl::IsSpline(*e)) {
    *status = kZylBadElement;
    return;
  }
  // count: on entry the room of the three arrays, on return the poles.
  std::size_t poles = zyl::SplinePoles(*e);
  std::size_t room = *count > 0 ? static_cast<std::size_t>(*count) : 0;
  for (std::size_t p = 0; p < poles && p < room; ++p) {
    const double* q = e->reals.data() + zyl::kSplineHeader + 4 * p;
    points[p] = {q[0], q[1]};
    tangents[p] = {q[2], q[3]};
    reals[p] = 0;
  }
  *count = static_cast<int32_t>(poles);
  *other = {0, 0};
  *status = kZylOk;
}

void getbay(ZylElmPtr* elm, int32_t* bay, double* reals) {
  Enter("getbay", {elm, bay, reals});
  const Element* e = Live(elm);
  std::size_t poles = e && zyl::IsSpline(*e) ? zyl::SplinePoles(*e) : 0;
  if (*bay < 1 || static_cast<std::size_t>(*bay) >= poles) return Note("getbay: refused");
  std::copy_n(e->reals.begin() + zyl::kSplineHeader + 4 * (*bay - 1), 8, reals);
}

void blnbay(double* bay, double* rows) {
  Enter("blnbay", {bay, rows});
  // Cubic Hermite bay: x0 y0 tx0 ty0 x1 y1 tx1 ty1 -> power coefficients of
  // x (rows 0..3) and y (rows 4..7).
  for (int k = 0; k < 2; ++k) {
    double p0 = bay[k], t0 = bay[2 + k], p1 = bay[4 + k], t1 = bay[6 + k];
    double* c = rows + 4 * k;
    c[0] = p0;
    c[1] = t0;
    c[2] = 3 * (p1 - p0) - 2 * t0 - t1;
    c[3] = 2 * (p0 - p1) + t0 + t1;
  }
}

void baypt(double* t, double* rows, double* xyz) {
  Enter("baypt", {t, rows, xyz});
  double u = *t;
  for (int k = 0; k < 2; ++k) {
    const double* c = rows + 4 * k;
    xyz[k] = c[0] + u * (c[1] + u * (c[2] + u * c[3]));
  }
  xyz[2] = 0;
}
