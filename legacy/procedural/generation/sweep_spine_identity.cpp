// Whether the spine of a sweep is its centre curve: the ends of the first
// (and last) curves of both lists compared, then, when they meet, the two
// chains joined into one curve each and compared by the geometry library.
#include <algorithm>
#include <vector>

#include "kov/legacy.h"
#include "kovcdbentity.h"
#include "kovgeneration.h"
#include "kovgeometry.h"
#include "kovlxsystem.h"
#include "kovpending.h"
#include "kovtopology_draft.h"
#include "primitive_records.h"
#include "sweep_curves.h"

using namespace kov::gen::swc;

namespace {

double distance2(const double* a, const double* b) {
  const double d[3] = {a[0] - b[0], a[1] - b[1], a[2] - b[2]};
  return dot(d, d);
}

}  // namespace

int32_t ytcrts(const int32_t* nc, const int32_t* cent, const int32_t* ns, const int32_t* spine, const double* tol,
               int32_t* same, int32_t* status) {
  *same = 2;
  *status = 0;
  std::vector<int32_t> joined;  // the intermediate joined curves (elements)
  const auto release = [&]() {
    if (!joined.empty()) kov::gen::erase_curves(joined.data(), static_cast<int32_t>(joined.size()));
  };
  const auto failed = [&](int32_t code, int32_t step) {
    release();
    *same = 2;
    *status = code;
    const int32_t diag = step * 1000 + code;
    bftier(&diag, "YTCRTS  ", 8);
    return 0;
  };
  if (*nc < 1 || *ns < 1) return failed(14, *nc < 1 ? 1 : 2);
  const double end_tolerance = *tol * *tol, t3 = kov::gen::tolerance(3), cap = t3 * t3;
  const auto ends_of = [&](int32_t id, double* p, int32_t convert_step, int32_t ends_step) {
    int32_t e = 0, st = 0;
    if (giucnz(&id, &e, &st) != 0 || e == 0) return convert_step;
    if (tmnext(&e, p, &st) != 0) return ends_step;
    return 0;
  };
  double c[6], s[6];
  if (const int32_t step = ends_of(cent[0], c, 1, 3)) return failed(step == 1 ? 14 : 27, step);
  if (const int32_t step = ends_of(spine[0], s, 2, 4)) return failed(step == 2 ? 14 : 27, step);
  // Each end of the first centre curve against the nearer end of the first
  // spine curve.
  double near[2];
  for (int k = 0; k < 2; ++k)
    near[k] = std::min({cap, distance2(c + 3 * k, s), distance2(c + 3 * k, s + 3)});
  const bool single = *nc == 1 && *ns == 1;
  double value = single ? std::max(near[0], near[1]) : std::min(near[0], near[1]);
  if (value <= end_tolerance && !single) {
    if (const int32_t step = ends_of(cent[*nc - 1], c, 5, 7)) return failed(step == 5 ? 14 : 27, step);
    if (const int32_t step = ends_of(spine[*ns - 1], s, 6, 8)) return failed(step == 6 ? 14 : 27, step);
    value = cap;
    for (int i = 0; i < 2; ++i)
      for (int j = 0; j < 2; ++j) value = std::min(value, distance2(c + 3 * i, s + 3 * j));
  }
  if (value > end_tolerance) {
    *same = 0;
    return 0;
  }
  // Each list as one curve: its curves joined in turn.
  int32_t ids[2] = {0, 0};
  const struct {
    const int32_t* list;
    int32_t n, convert_step, join_step, id_step;
  } lists[2] = {{cent, *nc, 11, 13, 14}, {spine, *ns, 12, 15, 16}};
  for (int l = 0; l < 2; ++l) {
    int32_t st = 0, whole = 0;
    for (int32_t k = 0; k < lists[l].n; ++k) {
      int32_t e = 0;
      if (giucnz(&lists[l].list[k], &e, &st) != 0 || e == 0) return failed(14, lists[l].convert_step);
      if (k == 0) {
        whole = e;
        continue;
      }
      const int32_t zero = 0;
      int32_t next = 0;
      if (toccmm(&zero, &whole, &e, &next, &st) != 0 || st != 0 || next == 0)
        return failed(st != 0 ? st : 27, lists[l].join_step);
      joined.push_back(next);
      whole = next;
    }
    if (giurec(&whole, &ids[l], &st) != 0 || ids[l] == 0) return failed(14, lists[l].id_step);
  }
  const int32_t one = 1;
  int32_t st = 0, answer = 0;
  if (ysiimm(&ids[0], &ids[1], &one, tol, &answer, &st) != 0 || st != 0) return failed(27, 17);
  release();
  *same = answer;
  return 0;
}
