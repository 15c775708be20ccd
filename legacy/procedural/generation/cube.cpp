// The exact solid of a cube node: a parallelepiped, or with a wall
// thickness an outer box and an inverted inner box.
#include <cmath>
#include <cstddef>

#include "kov/fail.h"
#include "kov/legacy.h"
#include "kov/lxsyscomd.h"
#include "kovcdbentity.h"
#include "kovgeneration.h"
#include "kovmaths_core.h"
#include "kovsolidtree.h"
#include "kovtopology.h"
#include "primitive_records.h"

namespace {

// |N(X, Y) . Z|: the height of Z over the plane of X and Y.
double height(const double* x, const double* y, const double* z) {
  double n[3];
  const int32_t three = 3;
  parbis(x, y, n, &three);
  return std::fabs(n[0] * z[0] + n[1] * z[1] + n[2] * z[2]);
}

}  // namespace

int32_t prxcub(const int32_t* node_id, const int32_t* descriptor, const double* placement, const int32_t* mclass,
               int32_t* result, int32_t* status) {
  *status = 0;
  *result = 0;
  int32_t faces[12] = {}, ids[12] = {};  // element numbers, identifiers
  const double tol = kov::gen::tolerance(2);
  auto failed = [&](int32_t code, int32_t step) {
    return kov::gen::refuse_generator(status, result, code, step, faces, 12, "PRXCUB; ");
  };
  int32_t node = 0, st = 0;
  if (giucnz(node_id, &node, &st) != 0) return failed(27, 1);
  const kov::gen::NodeRecord r = kov::gen::node_record(&node);
  if (!r.found()) return failed(202, 2);
  const kov::gen::CubeRecord c = kov::gen::cube_record(r);
  double h = c.thickness;
  const int32_t boxes = std::fabs(h) < tol ? 1 : 2;
  if (boxes == 1) h = 0.0;
  const double* a = c.edges;
  const double* b = c.edges + 3;
  const double* cc = c.edges + 6;
  for (int32_t box = 1; box <= boxes; ++box) {
    double f[3] = {1.0, 1.0, 1.0};
    const bool unscaled = (box == 1 && h <= 0.0) || (box == 2 && h > 0.0);
    if (!unscaled) {
      f[0] = 2.0 * h / height(b, cc, a) + 1.0;
      f[1] = 2.0 * h / height(a, cc, b) + 1.0;
      f[2] = 2.0 * h / height(a, b, cc) + 1.0;
    }
    if (box == 2)
      for (double& v : f) v = -v;
    // Both boxes share the centre of the unscaled box, whose corner is the
    // reference point: so the grown box grows by H on every side and the
    // inverted box lies on the unscaled one or inside the grown one.
    double edges[9], corner[3];
    for (int k = 0; k < 3; ++k) {
      edges[k] = f[0] * a[k];
      edges[3 + k] = f[1] * b[k];
      edges[6 + k] = f[2] * cc[k];
      corner[k] = c.point[k] + 0.5 * (a[k] + b[k] + cc[k]) - 0.5 * (edges[k] + edges[3 + k] + edges[6 + k]);
    }
    if (prfcub(placement, mclass, corner, edges, &faces[6 * (box - 1)], &st) != 0 || st != 0) return failed(st, 3);
  }
  const int32_t nf = 6 * boxes;
  for (int32_t i = 0; i < nf; ++i)
    if (giurec(&faces[i], &ids[i], &st) != 0) return failed(27, 4);
  int32_t flag = 0;
  if (solfrl(descriptor, &flag, &st) != 0) return failed(st, 6);
  static const int32_t kIndex[12] = {1, 2, 3, 4, 5, 6, 10, 11, 12, 7, 8, 9};
  int32_t groups[12], kinds[12], index[12], words[2] = {6, 6};
  for (int32_t i = 0; i < 12; ++i) {
    groups[i] = i + 1;
    kinds[i] = 10;
    index[i] = kIndex[i];
  }
  const int32_t kind = 3, one = 1;
  prxfin(&kind, &one, &flag, &nf, &nf, ids, groups, kinds, index, &boxes, words, result, &st);
  if (st != 0) return failed(st, 5);
  return 0;
}
