// The planar end faces that cap a sweep of a closed profile: each set of
// end curves must lie in a plane, which is found or made, and becomes a
// face; both sets in one plane are faced together.
#include <cmath>
#include <cstddef>
#include <vector>

#include "kov/legacy.h"
#include "kov/outofmemory.h"
#include "kov/lxsyscomd.h"
#include "kovcdbentity.h"
#include "kovfeatures.h"
#include "kovgeneration.h"
#include "kovgeometry.h"
#include "kovlxsystem.h"
#include "kovmaths_core.h"
#include "kovmaths_numeric.h"
#include "kovpending.h"
#include "kovtopology.h"
#include "primitive_records.h"

namespace {

struct EndSet {
  std::vector<int32_t> elements, ids;
  double frame[9] = {};
  int32_t plane = 0;
  bool made = false;
};

// The plane of a set of curves: its least-squares plane holding every
// sampled point within half the first tolerance, an existing plane on it
// (either way round) or a new one. 0, or the failing step's offset (0
// sampling, 1 no plane, 2 the test refused, 3 a point off the plane, 4 the
// plane refused) + 1 with the status.
int32_t plane_of(EndSet* s, int32_t* status) {
  const int32_t n = static_cast<int32_t>(s->ids.size());
  int32_t desc[5] = {0, 0, 0, 0, 3}, st = 0;
  const kov::ReleaseOnUnwind release([&] { detes(&desc[0]); });
  if (prxvdx(s->ids.data(), &n, data, desc, &st) != 0) return *status = st != 0 ? st : 27, 1;
  const std::vector<double> p(kov::legacy_elem(data, desc[1]), kov::legacy_elem(data, desc[1]) + 3 * desc[3]);
  detes(&desc[0]);
  const int32_t three = 3, m = static_cast<int32_t>(p.size() / 3), kind = 274, shape = 2, two = 2;
  int32_t dimension = 0, within = 0;
  double centroid[3] = {}, directions[9] = {};
  if (ynlalh(&three, &m, p.data(), &kind, &shape, &dimension, centroid, directions, &st) != 0 || st != 0 ||
      dimension != 2)
    return *status = 23, 2;
  const double half = 0.5 * kov::gen::tolerance(1);
  if (yngcoa(&three, &m, p.data(), &kind, &two, centroid, directions, &half, &within, &st) != 0 || st != 0)
    return *status = 27, 3;
  if (within != 1) return *status = 23, 4;
  for (int k = 0; k < 3; ++k) {
    s->frame[3 * k] = centroid[k];
    s->frame[3 * k + 1] = directions[k];
    s->frame[3 * k + 2] = directions[3 + k];
  }
  s->plane = iadp24(s->frame);
  if (s->plane == 0) {
    const int32_t zero = 0, subtype = 24;
    if (defpl(&zero, &subtype, s->frame, &s->plane, &st) != 0) return *status = 27, 5;
    s->made = true;
  }
  return 0;
}

// Whether two plane frames are one plane (within the first tolerance).
bool same_plane(const double* a, const double* b) {
  double na[3], nb[3], da = 0, db = 0;
  provec(a, na, &da);
  provec(b, nb, &db);
  const double c = na[0] * nb[0] + na[1] * nb[1] + na[2] * nb[2];
  return std::fabs(std::fabs(c) - 1.0) <= kov::gen::tolerance(1) && std::fabs(da - (c < 0 ? -db : db)) <= kov::gen::tolerance(1);
}

}  // namespace

int32_t prffer(const int32_t* n1, const int32_t* curves1, const int32_t* n2, const int32_t* curves2,
               int32_t* nfaces, int32_t* faces, int32_t* status) {
  *status = 0;
  *nfaces = 0;
  EndSet set[2];
  // A failure leaves nothing: the faces and the planes made here go.
  const auto undo = [&] {
    for (int32_t k = 0; k < *nfaces; ++k) {
      int32_t f = 0, st = 0;
      if (giucnz(&faces[k], &f, &st) == 0) mbueff(&f, &st);
    }
    for (EndSet& s : set)
      if (s.made) {
        int32_t st = 0;
        mbueff(&s.plane, &st);
        s.made = false;
      }
    *nfaces = 0;
  };
  // The heap running out below gives back as a failure does.
  const kov::ReleaseOnUnwind release(undo);
  const auto end = [&](int32_t code, int32_t step) {
    if (step != 0) {
      undo();
      *status = code;
      const int32_t diag = code + 1000 * step;
      bftier(&diag, " PRFFER;", 8);
    }
    return 0;
  };
  if (*n1 <= 0 && *n2 <= 0) return end(14, 18);
  int32_t st = 0;
  for (int s = 0; s < 2; ++s) {
    const int32_t n = s == 0 ? *n1 : *n2;
    const int32_t* c = s == 0 ? curves1 : curves2;
    for (int32_t k = 0; k < n; ++k) {
      if (c[k] == 0) continue;
      int32_t e = 0;
      if (giucnz(&c[k], &e, &st) != 0) return end(14, s == 0 ? 12 : 13);
      set[s].elements.push_back(e);
      set[s].ids.push_back(c[k]);
    }
  }
  if (set[0].ids.empty() && set[1].ids.empty()) return end(14, 18);
  for (int s = 0; s < 2; ++s) {
    if (set[s].ids.empty()) continue;
    if (const int32_t step = plane_of(&set[s], &st)) return end(st, 5 * s + step);
  }
  const bool both = !set[0].ids.empty() && !set[1].ids.empty();
  if (both && same_plane(set[0].frame, set[1].frame)) {
    std::vector<int32_t> all = set[0].elements;
    all.insert(all.end(), set[1].elements.begin(), set[1].elements.end());
    const int32_t counts[2] = {static_cast<int32_t>(set[0].elements.size()),
                               static_cast<int32_t>(set[1].elements.size())};
    const int32_t total = counts[0] + counts[1], planes[2] = {set[0].plane, set[1].plane};
    int32_t made[2] = {0, 0}, count = 0;
    prf2pl(all.data(), counts, &total, planes, &count, made, &st);
    if (st != 0) return end(st, 16);
    for (int32_t k = 0; k < count; ++k) {
      if (giurec(&made[k], &faces[k], &st) != 0) return end(14, 17);
      *nfaces = k + 1;
    }
  } else {
    for (EndSet& s : set) {
      if (s.elements.empty()) continue;
      const int32_t n = static_cast<int32_t>(s.elements.size()), one = 1;
      int32_t face = 0;
      if (prfpln(s.elements.data(), &n, &n, &one, &s.plane, &face, &st) != 0 || st != 0) return end(st, 14);
      if (giurec(&face, &faces[*nfaces], &st) != 0) {
        int32_t gone = 0;
        mbueff(&face, &gone);
        return end(14, 15);
      }
      ++*nfaces;
    }
  }
  // The end faces recorded for the creation of solids from contours.
  for (int32_t w = 1; w <= *nfaces; ++w) {
    int32_t f = 0, support = 0, kind = 0, triple[3] = {faces[w - 1], 0, 0};
    if (giucnz(&faces[w - 1], &f, &st) == 0 && recfon(&f, &support, &kind) == 0) {
      giurec(&support, &triple[1], &st);
      int32_t sub = 0;
      lectyp(&support, &triple[2], &sub);
    }
    const int32_t store = 1;
    swecom(&store, &w, triple, &st);
  }
  *status = 0;
  return end(0, 0);
}

namespace {

// The points of a contour's curves (element numbers) in the coordinates of
// a plane frame; false when a curve cannot be sampled.
bool contour_polygon(const int32_t* curves, int32_t n, const double* frame, std::vector<double>* uv) {
  std::vector<int32_t> ids(static_cast<std::size_t>(n));
  int32_t st = 0;
  for (int32_t k = 0; k < n; ++k)
    if (giurec(&curves[k], &ids[static_cast<std::size_t>(k)], &st) != 0) return false;
  int32_t desc[5] = {0, 0, 0, 0, 3};
  if (prxvdx(ids.data(), &n, data, desc, &st) != 0 || st != 0) return false;
  const double o[3] = {frame[0], frame[3], frame[6]}, u[3] = {frame[1], frame[4], frame[7]},
               v[3] = {frame[2], frame[5], frame[8]};
  uv->clear();
  for (int32_t k = 0; k < desc[3]; ++k) {
    const double* p = kov::legacy_elem(data, desc[1]) + 3 * k;
    const double w[3] = {p[0] - o[0], p[1] - o[1], p[2] - o[2]};
    uv->push_back(w[0] * u[0] + w[1] * u[1] + w[2] * u[2]);
    uv->push_back(w[0] * v[0] + w[1] * v[1] + w[2] * v[2]);
  }
  detes(&desc[0]);
  return uv->size() >= 6;
}

// Whether a point (plane coordinates) lies inside a closed polygon: the
// crossings of a ray along the first direction.
bool inside(const double* p, const std::vector<double>& uv) {
  const std::size_t n = uv.size() / 2;
  bool in = false;
  for (std::size_t i = 0, j = n - 1; i < n; j = i++) {
    const double xi = uv[2 * i], yi = uv[2 * i + 1], xj = uv[2 * j], yj = uv[2 * j + 1];
    if ((yi > p[1]) != (yj > p[1]) && p[0] < (xj - xi) * (p[1] - yi) / (yj - yi) + xi) in = !in;
  }
  return in;
}

}  // namespace

int32_t prf2pl(const int32_t* curves, const int32_t* counts, const int32_t* total, const int32_t* planes,
               int32_t* nfaces, int32_t* faces, int32_t* status) {
  *status = 0;
  *nfaces = 0;
  std::vector<int32_t> made;
  const auto failed = [&](int32_t code, int32_t step) {
    for (int32_t f : made) {
      int32_t e = f, s = 0;
      mbueff(&e, &s);
    }
    *nfaces = 0;
    return kov::gen::report(status, code, step, "PRF2PL; "), 0;
  };
  int32_t plane = planes[0], type = 0, sub = 0;
  lectyp(&plane, &type, &sub);
  if ((type == 232 ? sub : type) != 4) return failed(27, 1);
  const kov::gen::NodeRecord pr = kov::gen::record_of(&plane, 2);
  if (!pr.has(9)) return failed(202, 4);
  double frame[9];
  for (int k = 0; k < 9; ++k) frame[k] = pr.real(1 + k);
  const int32_t n1 = counts[0], n2 = counts[1];
  if (n1 < 1 || n2 < 1 || n1 + n2 != *total) return failed(27, 5);
  for (int32_t k = 0; k < *total; ++k) {
    const int32_t code = 122;
    int32_t previous = 0, g = 0, e = curves[k];
    if (lecchn(&code, &e, &previous, &g) != 0 || g == 0) return failed(27, 5);
  }
  // Which contour encloses the other: a point of each placed against the
  // other's polygon in the plane.
  std::vector<double> first, second;
  if (!contour_polygon(curves, n1, frame, &first) || !contour_polygon(curves + n1, n2, frame, &second))
    return failed(27, 19);
  const int32_t* c1 = curves;
  const int32_t* c2 = curves + n1;
  struct Face {
    std::vector<int32_t> curves, sizes;
  };
  std::vector<Face> plan;
  if (inside(first.data(), second)) {
    Face f;
    f.curves.assign(c2, c2 + n2);
    f.curves.insert(f.curves.end(), c1, c1 + n1);
    f.sizes = {n2, n1};
    plan.push_back(f);
  } else if (inside(second.data(), first)) {
    Face f;
    f.curves.assign(c1, c1 + n1);
    f.curves.insert(f.curves.end(), c2, c2 + n2);
    f.sizes = {n1, n2};
    plan.push_back(f);
  } else {
    plan.push_back({std::vector<int32_t>(c1, c1 + n1), {n1}});
    plan.push_back({std::vector<int32_t>(c2, c2 + n2), {n2}});
  }
  // Each face on the plane, its first loop outer.
  for (const Face& f : plan) {
    const int32_t count = static_cast<int32_t>(f.curves.size()), loops = static_cast<int32_t>(f.sizes.size());
    int32_t face = 0, st = 0;
    if (prfpln(f.curves.data(), f.sizes.data(), &count, &loops, &plane, &face, &st) != 0 || st != 0 || face == 0)
      return failed(st != 0 ? st : 27, 16);
    made.push_back(face);
    const int32_t zero = 0;
    if (tovif0(&face, &zero, &st) != 0 || st != 0) return failed(st != 0 ? st : 27, 18);
  }
  for (std::size_t k = 0; k < made.size(); ++k) faces[k] = made[k];
  *nfaces = static_cast<int32_t>(made.size());
  return 0;
}
