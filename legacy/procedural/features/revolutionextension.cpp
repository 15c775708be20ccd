// The extension of an open revolution profile: its two end curves
// prolonged in the contour plane so that the turned solid reaches its
// limiting elements, or the axis when that comes first, and for each
// limit whether its side runs against the axis direction.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

#include "contoursweep_internal.h"
#include "features_internal.h"
#include "kov/fail.h"
#include "kov/lxsyscomd.h"
#include "kov/sharedwords.h"
#include "kovcdbentity.h"
#include "kovfeatures.h"
#include "kovgeometry.h"
#include "geomoves.h"
#include "kovlxsystem.h"
#include "kovmaths_core.h"
#include "kovtopology.h"

using namespace kov::feat;
using namespace kov::feat::sweep;

namespace {

constexpr int32_t kNoRecord = 202, kPointLimit = 322;
constexpr int32_t kMeet = 3, kParallel = 2, kApart = 1;

int32_t report(int32_t* status, int32_t step, int32_t st) {
  // One number carries the step and the status: step 14 failing with status 27 is reported as
  // 14027.
  return kov::fail(status, st, 1000 * step + st, "REVEXT  ");
}

double dot(const double* a, const double* b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }

// The faces of an element: itself for a face, else its face sons and
// those of its volumes and skins.
std::vector<int32_t> faces_below(int32_t element) {
  int32_t type = 0, subtype = 0;
  lectyp(&element, &type, &subtype);
  if (type == 6) return {element};
  std::vector<int32_t> out;
  int32_t n = 0;
  lectp0(&element, &n);
  // One slot more than the sons keeps the vector non-empty when there are none. Results are joined
  // without removing repeats, so a face reached through two sons appears twice.
  std::vector<int32_t> sons(static_cast<std::size_t>(std::max(n, 0)) + 1, 0);
  if (n > 0) lectp1(&element, &n, sons.data());
  for (int32_t k = 0; k < n; ++k) {
    const std::vector<int32_t> inner = faces_below(sons[static_cast<std::size_t>(k)]);
    out.insert(out.end(), inner.begin(), inner.end());
  }
  return out;
}

}  // namespace

int32_t revext(const double* pt0, const double* dir, int32_t* jcon, int32_t* closed, const int32_t* per_domain,
               const int32_t* jplncon, const int32_t* code1, const double*, const int32_t* iprop1, const int32_t* n1,
               const int32_t* list1, int32_t* pcode1, int32_t* pcount1, int32_t* plist1, int32_t* side1,
               const int32_t* code2, const double*, const int32_t* iprop2, const int32_t* n2, const int32_t* list2,
               int32_t* pcode2, int32_t* pcount2, int32_t* plist2, int32_t* side2, const int32_t*, const int32_t*,
               const int32_t*, int32_t* status) {
  *status = 0;
  *side1 = *side2 = 0;
  double length[2] = {0.0, 0.0};
  int32_t point[2] = {0, 0};
  int32_t context = 0, st = 0;
  if (giunum(&context, &st) != 0) return report(status, 12, st);
  // Declared once giunum has succeeded, so that each later return, on error or not, gives the
  // number back through mbueff.
  struct Context {
    int32_t n;
    ~Context() {
      int32_t s = 0;
      if (n != 0) mbueff(&n, &s);
    }
  } reserved{context};
  const int32_t n = per_domain[0];
  OwnTable orientation{wt::kIntegers};
  if (cntsen(jcon, &n, data, orientation.d, closed, &st) != 0) return report(status, 14, st);
  if (n <= 0) return 0;
  // The position counts 4-byte integers from `data`, hence the cast before the addition. It can be
  // read only after cntsen has filled the descriptor.
  const int32_t* senses = reinterpret_cast<const int32_t*>(data) + orientation.d[wt::kPosition];

  int32_t plane = 0, address = 0, words = 0;
  const int32_t two = 2, three = 3;
  if (giucnz(jplncon, &plane, &st) != 0 || adres1(&plane, &two, &address, &words) != 0 || words < 9)
    return report(status, 16, kNoRecord);
  const double* f = kov::shw::record(address);
  // The record is interleaved by coordinate: u takes words 1, 4, 7 and v words 2, 5, 8. Word 8 is
  // the last one read, which is why fewer than 9 words are refused.
  const double u[3] = {f[1], f[4], f[7]}, v[3] = {f[2], f[5], f[8]};
  double normal[3];
  parbis(u, v, normal, &three);
  {
    // The profile must be one that can be sampled.
    OwnTable points{wt::kItems};
    // The sampled points are not used afterwards; the call matters for its outcome alone.
    if (prxvdx(jcon, &n, data, points.d, &st) != 0 || st != 0) return report(status, 17, st);
  }
  double axis[3] = {dir[0], dir[1], dir[2]};
  // Normalised in a copy, since `dir` belongs to the caller. With a unit axis, wmax below is a
  // length along it.
  devor(axis, &three);
  const double far = tolerance(3);
  const int32_t* codes[2] = {code1, code2};
  const int32_t* iprops[2] = {iprop1, iprop2};
  const int32_t* counts[2] = {n1, n2};
  const int32_t* lists[2] = {list1, list2};
  int32_t* sides[2] = {side1, side2};

  for (int32_t k = 1; k <= 2; ++k) {
    // Code 1 leaves this side alone: its length, point and side stay 0, so no curve is prolonged
    // and the caller's limit is not rewritten.
    if (*codes[k - 1] == 1) continue;
    // Words 0 to 2 hold the direction and words 3 to 5 a point, the layout `line` and `across`
    // share.
    double end[6];
    if (swebl0(&k, &n, jcon, closed, jplncon, senses, end, &st) != 0) return report(status, 4, st);
    // The end line laid in the contour plane.
    const double off = dot(end, normal);
    // Only the direction is projected, and the subtraction needs a normal of length 1. An end
    // perpendicular to the contour plane has no direction left and is refused as 6027.
    for (int c = 0; c < 3; ++c) end[c] -= off * normal[c];
    if (devor(end, &three) <= 0.0) return report(status, 6, 27);
    double line[6] = {axis[0], axis[1], axis[2], pt0[0], pt0[1], pt0[2]};
    if (dot(end, axis) < 0.0) {
      *sides[k - 1] = -1;
      // The direction alone is reversed; the point stays pt0. From here `line` never runs against
      // the end curve, so wmax is measured towards the side being prolonged.
      for (int c = 0; c < 3; ++c) line[c] = -line[c];
    }
    double wmin = 0.0, wmax = 0.0;
    if (swebl4(line, iprops[k - 1], counts[k - 1], lists[k - 1], &wmin, &wmax, &st) != 0)
      return report(status, 5, st);
    // With pt0 at the origin, line direction (0, 0, 1) and wmax 5, the reach is (0, 0, 5).
    const double reach[3] = {pt0[0] + wmax * line[0], pt0[1] + wmax * line[1], pt0[2] + wmax * line[2]};
    double across[6];
    parbis(line, normal, across, &three);
    for (int c = 0; c < 3; ++c) across[3 + c] = reach[c];
    // Along the end line: where it meets the line through the reach
    // across the axis (D1), and where it meets the axis (D2).
    auto distance = [&](const double* other, double apart, double parallel, double* d) {
      double p[3], t[2];
      int32_t answer = 0;
      xlnln(end, other, p, t, &answer);
      if (answer == kMeet)
        *d = (p[0] - end[3]) * end[0] + (p[1] - end[4]) * end[1] + (p[2] - end[5]) * end[2];
      else if (answer == kApart)
        *d = apart;
      else if (answer == kParallel)
        *d = parallel;
      else
        return false;
      return true;
    };
    double d1 = 0.0, d2 = 0.0;
    // The third argument is passed by value, so a parallel answer yields the 0.0 that d1 holds
    // before the call.
    if (!distance(across, far, d1, &d1)) return report(status, 7, st);
    const double* where = nullptr;
    double at_axis[3];
    if (d1 > 0.0) {
      if (!distance(line, far, 0.0, &d2)) return report(status, 7, st);
      // The nearer meeting ahead wins. With d1 = 4, d2 = 6 gives length 4 at the reach, d2 = 2.5
      // gives 2.5 at the axis, and d2 = -1, an axis behind the end, gives 4 again. A tie goes to
      // the axis.
      if (d2 >= 0.0 && d1 < d2) {
        length[k - 1] = d1, where = reach;
      } else if (d2 >= 0.0) {
        length[k - 1] = d2;
        for (int c = 0; c < 3; ++c) at_axis[c] = end[3 + c] + d2 * end[c];
        // The limiting element's faces along the axis: beyond the axis
        // meeting, the limit takes no point.
        // IPROP, or the limit's list when it names none.
        std::vector<int32_t> faces;
        const int32_t nlist = *iprops[k - 1] != 0 ? 1 : std::max(*counts[k - 1], 0);
        for (int32_t i = 0; i < nlist; ++i) {
          int32_t element = 0;
          const int32_t* id = *iprops[k - 1] != 0 ? iprops[k - 1] : &lists[k - 1][i];
          if (giucnz(id, &element, &st) != 0) return report(status, 10, st);
          const std::vector<int32_t> more = faces_below(element);
          faces.insert(faces.end(), more.begin(), more.end());
        }
        const int32_t nf = static_cast<int32_t>(faces.size());
        int32_t capacity = 0, found = 0;
        // Called with capacity 0 first to learn how many abscissas there are, then again with room
        // for them.
        if (tofxlf(&nf, faces.data(), line, &capacity, &found, nullptr, &st) != 0) return report(status, 18, st);
        std::vector<double> w(static_cast<std::size_t>(found) + 1, 0.0);
        capacity = found;
        if (found > 0 && tofxlf(&nf, faces.data(), line, &capacity, &found, w.data(), &st) != 0)
          return report(status, 18, st);
        double largest = -far;
        for (int32_t i = 0; i < found; ++i) largest = std::max(largest, w[static_cast<std::size_t>(i)]);
        // With no cut found, `largest` keeps -far and the axis point is taken. Otherwise a cut
        // beyond d2 leaves `where` null: no point is made, yet the curve is still prolonged by d2.
        if (!(largest > d2)) where = at_axis;
      } else {
        length[k - 1] = d1, where = reach;
      }
    } else {
      length[k - 1] = 0.0, where = end + 3;
    }
    if (where != nullptr && giwpt(&context, where, &point[k - 1], &st) != 0) return report(status, 13, st);
    print_text("FIN DE LA LIMITANTE;");
  }

  // The end curves prolonged at their free extremities.
  for (int32_t k = 1; k <= 2; ++k) {
    // Kept apart from the loop above so that both ends are measured on the unchanged contour. With
    // a single curve both rounds work on jcon[0], and the second prolongs what the first has
    // stored there.
    if (!(length[k - 1] > 0.0)) continue;
    const int32_t at = k == 1 ? 0 : n - 1;
    const bool along = senses[at] >= 0;
    // The free extremity depends on the curve's sense: the first curve is prolonged at 1 when it
    // runs along the contour and at 2 when reversed, the last curve the other way round.
    const int32_t extremity = (k == 1) == along ? 1 : 2, spare = 0;
    int32_t curve = 0, longer = 0, id = 0;
    if (giucnz(&jcon[at], &curve, &st) != 0) return report(status, 10, st);
    if (toextl(&curve, &extremity, &length[k - 1], &spare, &longer, &st) != 0 || st != 0)
      return report(status, 9, st);
    if (longer == 0 || longer == curve) continue;
    // The prolonged curve takes the old one's place in the contour list.
    if (giurec(&longer, &id, &st) != 0) return report(status, 10, st);
    jcon[at] = id;
  }
  int32_t* pcodes[2] = {pcode1, pcode2};
  int32_t* pcounts[2] = {pcount1, pcount2};
  int32_t* plists[2] = {plist1, plist2};
  for (int k = 0; k < 2; ++k) {
    // Without a point the caller's code, count and list stay untouched; with one, the limit
    // becomes a list of that single point.
    if (point[k] == 0) continue;
    *pcodes[k] = kPointLimit, *pcounts[k] = 1, plists[k][0] = point[k];
  }
  return 0;
}
