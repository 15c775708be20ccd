// Visibility of a single point of an edge: hidden when it lies behind the
// plane of a hiding face and strictly inside its polygon seen along z.
#include <cmath>
#include <new>
#include <vector>

#include "hl_cuts.h"
#include "kovmaths_core.h"

using namespace kov::hl;
using kov::pb::Block;

namespace {

// plcopt on one loop: 0 on its outline, 1 outside, -1 inside, seen along z.
// The loop's own points are numbered from 1, so that no vertex number has
// to fit a 16-bit index of the whole point table.
int32_t loop_position(const double* point, const double* points, const int32_t* loop, int32_t size) {
  static std::vector<double> pts;
  static std::vector<int16_t> ind;
  pts.clear();
  ind.clear();
  for (int32_t k = 0; k < size; ++k) {
    const double* q = points + 3 * static_cast<std::ptrdiff_t>(loop[k] - 1);
    pts.insert(pts.end(), q, q + 3);
    ind.push_back(static_cast<int16_t>(ind.size() + 1));
    if (ind.size() >= 32767) break;
  }
  const int32_t n = static_cast<int32_t>(ind.size()), axis = 3;
  int32_t info = 0;
  const double eps = 1.0e-12;
  return plcopt(point, ind.data(), &n, &axis, pts.data(), &info, &eps);
}

}  // namespace

int32_t vshipp(const double* pl, const double* point, const double* tol, int32_t* in_front, int32_t* status) {
  *status = 0;
  *in_front = pl[0] * point[0] + pl[1] * point[1] + pl[2] * point[2] + pl[3] + *tol >= 0 ? -1 : 0;
  return 0;
}

// The loop lists of the two polygon tests grow with the largest loop met; a
// growth the heap refuses answers 1 with the test's short trace, and the
// caller goes on with its next hiding face, the point keeping its flag.
int32_t vshpcx(const double* point, const double* points, const double* block, const int32_t* face,
               const double* tol, int32_t* visible, int32_t* status) try {
  *status = 0;
  (void)tol;
  static FaceLoops loops;
  face_loops(Block(const_cast<double*>(block)), *face, &loops, 1);
  if (loops.count() == 0 || loops.size(0) < 3) return 0;
  if (loop_position(point, points, loops.at(0), loops.size(0)) == -1) *visible = 0;
  return 0;
} catch (const std::bad_alloc&) {
  return fail_short(status, 36, 1, "VSHPCX; ");
}

int32_t vshpnc(const double* point, const double* points, const int32_t* holes, const double* block,
               const int32_t* face, const double* tol, int32_t* visible, int32_t* status) try {
  *status = 0;
  (void)tol;
  static FaceLoops loops;
  face_loops(Block(const_cast<double*>(block)), *face, &loops);
  bool hidden = false;
  for (std::size_t l = 0; l < loops.count(); ++l) {
    if (loops.size(l) < 3) continue;
    if (l > 0 && holes != nullptr) {
      const int32_t* hb = holes + (l - 1) * kHoleWords;
      if (point[0] < getf(hb, 1) || point[0] > getf(hb, 2) || point[1] < getf(hb, 3) || point[1] > getf(hb, 4))
        continue;
    }
    const int32_t r = loop_position(point, points, loops.at(l), loops.size(l));
    if (l == 0) {
      if (r != -1) break;
      hidden = true;
    } else if (r != 1) {
      hidden = false;
      break;
    }
  }
  if (hidden) *visible = 0;
  return 0;
} catch (const std::bad_alloc&) {
  return fail_short(status, 36, 1, "VSHPNC; ");
}

int32_t vshpch(const double* point, const int32_t* list_a, const int32_t* list_a2, int32_t* visible,
               int32_t* status) {
  *status = 0;
  const View& v = view();
  double tol = v.scaled_tol;
  if (v.projection == 2) {
    const double e = v.eye[2], dz = e - point[2];
    if (dz != 0.0) tol = v.scaled_tol * (e - v.lower) * (e - v.upper) / (dz * dz);
  }
  int32_t a2 = 0;
  for (int32_t fi = 1; fi <= list_a[0]; ++fi) {
    const int32_t* f = wordp(list_a[fi]);
    const int32_t ne = list_a2[a2];
    const int32_t* edges = list_a2 + a2 + 1;
    a2 += ne + 1;
    if (ne == 0) continue;
    if (point[2] > getf(f, fBox + 5)) continue;
    if (point[0] < getf(f, fBox) || point[0] > getf(f, fBox + 1) || point[1] < getf(f, fBox + 2) ||
        point[1] > getf(f, fBox + 3))
      continue;
    const Block blk = block_at(f[fBlock - 1]);
    const double* points = view_point(f[fPoint0 - 1]);
    for (int32_t ei = 0; ei < ne; ++ei) {
      const int32_t* edge = wordp(edges[ei]);
      auto inside = [&](const int32_t* w, int first) {
        return point[0] >= getf(w, first) && point[0] <= getf(w, first + 1) && point[1] >= getf(w, first + 2) &&
               point[1] <= getf(w, first + 3) && getf(w, first + 5) >= point[2];
      };
      if (!inside(edge, eBox)) continue;
      for (int32_t hk = 0; hk < edge[eHfs - 1]; ++hk) {
        const int32_t* h = hiding_face(edge[eHf0 - 1] + hk);
        if (!inside(h, hBox)) continue;
        double pl[4];
        for (int k = 0; k < 4; ++k) pl[k] = getd(h, hPlane + 2 * k);
        int32_t front = 0, st = 0;
        vshipp(pl, point, &tol, &front, &st);
        if (front != 0) continue;
        const double* block = data + f[fBlock - 1];
        const int32_t face = h[hData - 1] - f[fBlock - 1];
        const bool convex = blk.face_marked_convex(face);
        int32_t vis = -1;
        const int32_t* holes = h[hHoles - 1] > 0 ? hole_box(h[hHole0 - 1]) : nullptr;
        const int32_t r = convex ? vshpcx(point, points, block, &face, &tol, &vis, &st)
                                 : vshpnc(point, points, holes, block, &face, &tol, &vis, &st);
        const bool hidden = r == 0 && vis == 0;
        if (hidden) {
          *visible = 0;
          return 0;
        }
      }
    }
  }
  return 0;
}
