// Whether a piece of a sweep's centre curve runs parallel to the sweep's
// reference plane: a straight piece when both its ends lie at one height
// over the plane, another piece when its own plane is parallel to it.
#include <cmath>
#include <vector>

#include "kov/legacy.h"
#include "kov/lxsyscomd.h"
#include "kovcdbentity.h"
#include "kovgeneration.h"
#include "kovgeometry.h"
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
  std::vector<double> points(data + (desc[1] - 1), data + (desc[1] - 1) + 3 * count);
  int32_t found = 0;
  double centroid[3], directions[9];
  ynlalh(&three, &count, points.data(), &kind, &shape, &found, centroid, directions, &st);
  if (st != 0 && st != kNotPlanar) return end(27, 6);
  const int32_t ctype = real_type(c);
  const double t1 = kov::gen::tolerance(1), t5 = kov::gen::tolerance(5);
  if (ctype == kLineWire || ctype == kLine || st == kNotPlanar) {
    // Both ends at one height over the plane, within the length tolerance.
    double ends[6];
    if (tmnext(&c, ends, &st) != 0) return end(st != 0 ? st : 27, 7);
    const double h1 = dot(m, ends) - offset, h2 = dot(m, ends + 3) - offset;
    *parallel = std::fabs(h1 - h2) <= t1 ? -1 : 0;
    return end(0, 0);
  }
  // The piece's own plane against the reference plane, within the angle
  // tolerance.
  double n[3];
  cross(directions, directions + 3, n);
  if (!unit(n)) return end(27, 6);
  const double cosine = std::fabs(dot(n, m));
  *parallel = cosine >= std::cos(t5) ? -1 : 0;
  return end(0, 0);
}
