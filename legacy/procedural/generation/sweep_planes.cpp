// Whether a piece of a sweep's centre curve runs parallel to the sweep's
// reference plane: a straight piece when both its ends lie at one height
// over the plane, another piece when its own plane is parallel to it.
#include <cmath>
#include <vector>

#include "kov/legacy.h"
#include "kov/outofmemory.h"
#include "kov/lxsyscomd.h"
#include "kovcdbentity.h"
#include "kovgeneration.h"
#include "kovgeometry.h"
#include "kovgeometry_axes.h"
#include "kovlxsystem.h"
#include "kovmaths_core.h"
#include "kovmaths_numeric.h"
#include "kovtopology.h"
#include "primitive_records.h"
#include "sweep_curves.h"
#include "sweep_record.h"

using namespace kov::gen::swc;

namespace {

constexpr int32_t kNotPlanar = 4717;

}  // namespace

int32_t ytcaco(const int32_t* centre, const int32_t* rec, int32_t* parallel, int32_t* status) {
  namespace sw = kov::gen::sweep;
  *parallel = 0;
  *status = 0;
  int32_t desc[5] = {0, 0, 0, 0, 3};
  const auto end = [&](int32_t code, int32_t step) {
    if (desc[0] != 0) detes(&desc[0]);
    if (step != 0) kov::gen::report(status, code, step, "YTCACO  ");
    return 0;
  };
  int32_t ref = 0, st = 0;
  if (giucnz(&rec[sw::kReference], &ref, &st) != 0 || ref == 0) return end(14, 1);
  const int32_t type = real_type(ref);
  if (type == kSurface) return end(0, 0);
  if (type != kPlane) return end(27, 2);
  const kov::gen::NodeRecord r = kov::gen::record_of(&ref, 2);
  if (!r.has(9)) return end(202, 3);
  double frame[9], m[3], offset = 0.0;
  for (int k = 0; k < 9; ++k) frame[k] = r.real(1 + k);
  provec(frame, m, &offset);
  if (!unit(m)) return end(202, 3);
  int32_t c = 0;
  if (giucnz(centre, &c, &st) != 0 || c == 0) return end(14, 4);
  const int32_t one = 1;
  if (prxvdx(centre, &one, data, desc, &st) != 0 || st != 0) return end(st != 0 ? st : 27, 5);
  const int32_t three = 3, count = desc[3], kind = 274, shape = 2;
  std::vector<double> points(kov::legacy_elem(data, desc[1]), kov::legacy_elem(data, desc[1]) + 3 * count);
  int32_t found = 0;
  double centroid[3], directions[9];
  ynlalh(&three, &count, points.data(), &kind, &shape, &found, centroid, directions, &st);
  if (st != 0 && st != kNotPlanar) return end(27, 6);
  const int32_t ctype = real_type(c);
  const double t1 = kov::gen::tolerance(1), t5 = kov::gen::tolerance(5);
  if (ctype == kLineWire || ctype == kLine || st == kNotPlanar) {
    // Both ends at one height over the plane, within the length tolerance.
    // The signed heights are compared, not the squared distances to the
    // plane against the length tolerance: those would call a line crossing
    // the plane at its middle parallel, and scale the test with the
    // distance from the plane.
    double ends[6];
    if (tmnext(&c, ends, &st) != 0) return end(st != 0 ? st : 27, 7);
    const double h1 = dot(m, ends) - offset, h2 = dot(m, ends + 3) - offset;
    *parallel = std::fabs(h1 - h2) <= t1 ? -1 : 0;
    return end(0, 0);
  }
  // The piece's own plane against the reference plane, within the angle
  // tolerance (a fixed margin of 1e-15 on the cosine would tell nothing
  // the fit of the piece's points can be trusted with).
  double n[3];
  cross(directions, directions + 3, n);
  if (!unit(n)) return end(27, 6);
  const double cosine = std::fabs(dot(n, m));
  *parallel = cosine >= std::cos(t5) ? -1 : 0;
  return end(0, 0);
}

namespace {

// The points of a list of curves (identifiers) and how they lie: a plane
// (its frame, interleaved by coordinate, and unit normal), a line, or
// neither. 0, or the failing status with *step.
struct Shape {
  bool planar = false, straight = false;
  double frame[9] = {}, normal[3] = {};
};
int32_t shape_of(const int32_t* curves, int32_t n, Shape* s, int32_t sample_step, int32_t* step) {
  int32_t desc[5] = {0, 0, 0, 0, 3}, st = 0;
  const kov::ReleaseOnUnwind release([&] { detes(&desc[0]); });
  if (prxvdx(curves, &n, data, desc, &st) != 0 || st != 0) return *step = sample_step, st != 0 ? st : 27;
  std::vector<double> points(kov::legacy_elem(data, desc[1]), kov::legacy_elem(data, desc[1]) + 3 * desc[3]);
  detes(&desc[0]);
  const int32_t three = 3, count = static_cast<int32_t>(points.size() / 3), kind = 274, shape = 2;
  int32_t found = 0;
  double centroid[3], directions[9];
  ynlalh(&three, &count, points.data(), &kind, &shape, &found, centroid, directions, &st);
  if (st == kNotPlanar) return s->straight = true, 0;
  if (st != 0) return *step = sample_step + 1, 27;
  const double t2 = kov::gen::tolerance(2);
  double largest = 0.0;
  int32_t off = 0;
  ytsptpl(nullptr, &t2, &count, points.data(), centroid, directions, &largest, &off, &st);
  if (st != 0) return *step = 19, st;
  if (off != 0) {
    bftival(&off, "LA SPINE N'EST PAS DANS SON PLAN", 32);
    return 0;
  }
  double u[3] = {directions[0], directions[1], directions[2]}, v[3] = {directions[3], directions[4], directions[5]};
  if (!unit(u)) return 0;
  const double along = dot(u, v);
  for (int k = 0; k < 3; ++k) v[k] -= along * u[k];
  if (!unit(v)) return 0;
  for (int k = 0; k < 3; ++k) {
    s->frame[3 * k] = centroid[k];
    s->frame[3 * k + 1] = u[k];
    s->frame[3 * k + 2] = v[k];
  }
  cross(u, v, s->normal);
  s->planar = unit(s->normal);
  return 0;
}

// The plane of a frame: an existing one (own 1) or a new one (own 2).
int32_t plane_of(const double* frame, int32_t* plane, int32_t* own) {
  int32_t e = iadpeq(frame), st = 0;
  *own = 1;
  if (e == 0) {
    const int32_t ws = 0, subtype = 24;
    if (defpl(&ws, &subtype, frame, &e, &st) != 0 || e == 0) return st != 0 ? st : 27;
    *own = 2;
  }
  if (giurec(&e, plane, &st) != 0) {
    if (*own == 2) mbueff(&e, &st);
    *plane = *own = 0;
    return 14;
  }
  return 0;
}

// The unit direction from the start to the end of the first curve and its
// start point; false when its ends cannot be read or coincide.
bool chord(const int32_t* id, double* d, double* start, double* end) {
  int32_t e = 0, st = 0;
  double ends[6];
  if (giucnz(id, &e, &st) != 0 || tmnext(&e, ends, &st) != 0) return false;
  for (int k = 0; k < 3; ++k) d[k] = ends[3 + k] - ends[k], start[k] = ends[k], end[k] = ends[3 + k];
  return unit(d);
}

void with_origin(const double* frame, const double* origin, double* out) {
  std::copy(frame, frame + 9, out);
  for (int k = 0; k < 3; ++k) out[3 * k] = origin[k];
}

double height(const Shape& s, const double* p) {
  const double e[3] = {p[0] - s.frame[0], p[1] - s.frame[3], p[2] - s.frame[6]};
  return dot(e, s.normal);
}

}  // namespace

int32_t ytscve(const int32_t* prof, const int32_t* nprof, const int32_t* centre, const int32_t* ncentre,
               int32_t* plane, int32_t* diag, int32_t* own, int32_t* status) {
  *plane = *diag = *own = *status = 0;
  const auto failed = [&](int32_t code, int32_t step) { return kov::gen::report(status, code, step, "YTSCVE  "), 0; };
  const double t2 = kov::gen::tolerance(2), t5 = kov::gen::tolerance(5);
  Shape c, p;
  int32_t step = 0, st = 0;
  if ((st = shape_of(centre, *ncentre, &c, 1, &step)) != 0) return failed(st, step);
  if ((st = shape_of(prof, *nprof, &p, 3, &step)) != 0) return failed(st, step);
  int32_t ce = 0, pe = 0;
  if (giucnz(&centre[0], &ce, &st) != 0 || ce == 0) return failed(14, 5);
  if (giucnz(&prof[0], &pe, &st) != 0 || pe == 0) return failed(14, 6);
  double frame[9];
  if (c.planar && p.planar) {
    const double cosine = std::fabs(dot(c.normal, p.normal));
    if (!(cosine > 1.0 - t2)) return 0;
    if ((st = plane_of(p.frame, plane, own)) != 0) return failed(st, 8);
    const double origin[3] = {p.frame[0], p.frame[3], p.frame[6]};
    *diag = std::fabs(height(c, origin)) < t2 ? 1 : 2;
  } else if (c.planar && p.straight) {
    double d[3], a[3], b[3];
    if (!chord(&prof[0], d, a, b)) return failed(27, 9);
    if (!(std::fabs(dot(c.normal, d)) < t2)) return 0;
    with_origin(c.frame, a, frame);
    if ((st = plane_of(frame, plane, own)) != 0) return failed(st, 11);
    *diag = std::fabs(height(c, a)) < t2 && std::fabs(height(c, b)) < t2 ? 1 : 2;
  } else if (c.straight && p.planar) {
    double d[3], a[3], b[3];
    if (!chord(&centre[0], d, a, b)) return failed(27, 12);
    if (!(std::fabs(dot(p.normal, d)) < t2)) return 0;
    with_origin(p.frame, a, frame);
    if ((st = plane_of(frame, plane, own)) != 0) return failed(st, 14);
    *diag = std::fabs(height(p, a)) < t2 && std::fabs(height(p, b)) < t2 ? 1 : 2;
  } else if (c.straight && p.straight) {
    double dc[3], dp[3], a[3], b[3], pa[3], pb[3];
    if (!chord(&centre[0], dc, a, b)) return failed(27, 15);
    if (!chord(&prof[0], dp, pa, pb)) return failed(27, 16);
    const double w = dot(dp, dc);
    int32_t r = std::fabs(w) < 10.0 * t2 ? -2 : neslin(dp, dc, &t5);
    if (r == 1) return 0;
    for (int k = 0; k < 3; ++k) dp[k] -= w * dc[k];
    if (!unit(dp)) return 0;
    if (r == -2) r = 2;
    for (int k = 0; k < 3; ++k) {
      frame[3 * k] = pa[k];
      frame[3 * k + 1] = dc[k];
      frame[3 * k + 2] = dp[k];
    }
    if (!kov::is_true(lplnor(frame))) {
      bftival(&r, "RESULT NESLIN. PLAN KO", 22);
      return 0;
    }
    if ((st = plane_of(frame, plane, own)) != 0) return failed(st, 18);
    *diag = r == 2 ? 3 : 4;
    if (*diag == 4) bftival(diag, "PROFIL RECTILIGNE ET SPINE NON ORTHOGONAUX. PLAN DE RATTRAPAGE", 62);
  }
  return 0;
}

int32_t ytcrtc(const int32_t* centre, const int32_t* prof, const int32_t* rec, int32_t* kind, int32_t* elem,
               int32_t* own, int32_t* status) {
  namespace sw = kov::gen::sweep;
  *kind = *elem = *own = *status = 0;
  const auto failed = [&](int32_t code, int32_t step) {
    if (*own == 2) {
      int32_t e = 0, st = 0;
      if (giucnz(elem, &e, &st) == 0) kov::gen::erase_curves(&e, 1);
    }
    *kind = *elem = *own = 0;
    return kov::gen::report(status, code, step, "YTCRTC  "), 0;
  };
  if (rec[sw::kSpine] == 0) return failed(27, 1);
  if (rec[sw::kLaw1] != 0) return 0;
  int32_t spine = 0, c = 0, st = 0;
  if (giucnz(&rec[sw::kSpine], &spine, &st) != 0 || spine == 0) return failed(14, 2);
  if (giucnz(centre, &c, &st) != 0 || c == 0) return failed(14, 3);
  // The spine's line: a line spine's own, another spine only when the
  // geometry library calls it straight.
  int32_t type = 0;
  yttycr(&spine, &type, &st);
  if (st != 0) return failed(st, 4);
  if (type != 1) return 0;
  double line[6];
  if (real_type(spine) == kLineWire || real_type(spine) == kLine) {
    const int32_t sg = geometry_of(spine);
    const kov::gen::NodeRecord sr = kov::gen::record_of(&sg, 2);
    if (sg == 0 || !sr.has(6)) return failed(27, 10);
    for (int k = 0; k < 6; ++k) line[k] = sr.real(1 + k);
  } else {
    // A straight spine of another kind: the line through its ends.
    double se[6];
    if (tmnext(&spine, se, &st) != 0) return failed(27, 10);
    line[0] = se[3] - se[0], line[1] = se[4] - se[1], line[2] = se[5] - se[2];
    line[3] = se[0], line[4] = se[1], line[5] = se[2];
    if (!unit(line)) return failed(27, 10);
  }
  bool straight = real_type(c) == kLineWire || real_type(c) == kLine;
  if (!straight) {
    int32_t ck = 0;
    yttycr(&c, &ck, &st);
    if (st != 0) return failed(23, 5);
    straight = ck == 1;
  }
  if (straight) {
    double ends[6], f1[3], f2[3];
    if (tmnext(&c, ends, &st) != 0) return failed(st != 0 ? st : 27, 6);
    xptln(ends, line, f1);
    xptln(ends + 3, line, f2);
    const double e1[3] = {ends[0] - f1[0], ends[1] - f1[1], ends[2] - f1[2]};
    const double e2[3] = {ends[3] - f2[0], ends[4] - f2[1], ends[5] - f2[2]};
    const double d1 = std::sqrt(dot(e1, e1)), d2 = std::sqrt(dot(e2, e2));
    if (std::fabs(d1 - d2) < kov::gen::tolerance(1) / 2) {
      *kind = 1;
      if (real_type(c) == kLineWire) {
        *elem = *centre;
        *own = 1;
        return 0;
      }
      // A straight piece of another kind: a line along it.
      double frame[6] = {ends[3] - ends[0], ends[4] - ends[1], ends[5] - ends[2], ends[0], ends[1], ends[2]};
      const double length = std::sqrt(dot(frame, frame));
      if (!unit(frame)) return failed(27, 7);
      const double limits[3] = {0.0, length, 0.0};
      const int32_t ws = 0;
      int32_t made = 0;
      if (defln(&ws, frame, limits, &ws, &made, &st) != 0 || made == 0) return failed(27, 7);
      if (giurec(&made, elem, &st) != 0) {
        kov::gen::erase_curves(&made, 1);
        return failed(14, 8);
      }
      *own = 2;
      return 0;
    }
  }
  const int32_t one = 1;
  int32_t diag = 0;
  ytscve(prof, &one, centre, &one, elem, &diag, own, &st);
  if (st != 0) return failed(st, 9);
  *kind = *elem != 0 ? 2 : 0;
  return 0;
}
