// The planar end faces that cap a sweep of a closed profile: each set of
// end curves must lie in a plane, which is found or made, and becomes a
// face; both sets in one plane are faced together.
#include <cmath>
#include <cstddef>
#include <vector>

#include "kov/legacy.h"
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
// sampled point within half the first tolerance, an existing equal plane
// or a new one. 0, or the failing step's offset (0 sampling, 1 no plane,
// 2 the test refused, 3 a point off the plane, 4 the plane refused) + 1
// with the status.
int32_t plane_of(EndSet* s, int32_t* status) {
  const int32_t n = static_cast<int32_t>(s->ids.size());
  int32_t desc[5] = {0, 0, 0, 0, 3}, st = 0;
  if (prxvdx(s->ids.data(), &n, data, desc, &st) != 0) return *status = st != 0 ? st : 27, 1;
  const std::vector<double> p(data + (desc[1] - 1), data + (desc[1] - 1) + 3 * desc[3]);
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
  s->plane = iadpeq(s->frame);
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
  const auto end = [&](int32_t code, int32_t step) {
    if (step != 0) {
      for (int32_t k = 0; k < *nfaces; ++k) {
        int32_t f = 0, st = 0;
        if (giucnz(&faces[k], &f, &st) == 0) mbueff(&f, &st);
      }
      for (EndSet& s : set)
        if (s.made) {
          int32_t st = 0;
          mbueff(&s.plane, &st);
        }
      *nfaces = 0;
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
