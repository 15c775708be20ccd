// The extension of a contour sweep's open profile to its context: the two
// end curves of the profile prolonged, in the profile placed at each end
// of the guide, until they pass the farthest context element, and a
// straight closing line added between the new ends; the node's description
// then says one domain with one more curve.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>

#include "features_internal.h"
#include "kov/fail.h"
#include "kov/lxsyscomd.h"
#include "kov/sharedwords.h"
#include "kovcdbentity.h"
#include "kovfeatures.h"
#include "kovgeometry.h"
#include "kovlxsystem.h"
#include "kovmaths_core.h"
#include "kovmaths_tables.h"
#include "kovpending.h"
#include "kovtopology.h"

using namespace kov::feat;

namespace {

constexpr int32_t kNoRoom = 36, kNoRecord = 202, kRefused = 27, kMeet = 3, kDescription = 14;
constexpr int kDomains = 40, kFirstCount = 42;

int32_t report(int32_t* status, int32_t step, int32_t st) {
  return kov::fail(status, st, 1000 * step + st, "CONEXT  ");
}

// The identifiers of a table on data (1-based index, as cntse2 leaves it).
std::vector<int32_t> ids_of(const int32_t* d) {
  const int32_t* c = kov::legacy_elem(reinterpret_cast<const int32_t*>(data), d[wt::kPosition]);
  return std::vector<int32_t>(c, c + d[wt::kCount]);
}
std::vector<int32_t> senses_of(const int32_t* d) {
  const int32_t* c = reinterpret_cast<const int32_t*>(data) + d[wt::kPosition];
  return std::vector<int32_t>(c, c + d[wt::kCount]);
}

}  // namespace

int32_t conext(const int32_t*, const int32_t* node, const int32_t*, const int32_t*, const int32_t*,
               const int32_t* axis, const int32_t*, const int32_t*, const int32_t*, const int32_t* jref,
               const int32_t* nspi, const int32_t* jspi, const int32_t*, const int32_t* jplnspi, const int32_t*,
               const int32_t*, const int32_t* solid_word, const int32_t* nfrctx, const int32_t* jfrctx,
               int32_t* status) {
  *status = 0;
  int32_t element = 0, st = 0;
  if (giucnz(node, &element, &st) != 0) return report(status, 10, st);
  OwnTable pcurves{wt::kIntegers}, psenses{wt::kIntegers}, gcurves{wt::kIntegers}, gsenses{wt::kIntegers};
  const int32_t profile_kind = 1, guide_kind = 2;
  if (cntse2(node, &profile_kind, data, pcurves.d, psenses.d, &st) != 0) return report(status, 14, st);
  if (cntse2(node, &guide_kind, data, gcurves.d, gsenses.d, &st) != 0) return report(status, 14, st);
  std::vector<int32_t> profile = ids_of(pcurves.d), guides = ids_of(gcurves.d);
  const std::vector<int32_t> psense = senses_of(psenses.d), gsense = senses_of(gsenses.d);
  int32_t np = static_cast<int32_t>(profile.size());
  const int32_t ng = static_cast<int32_t>(guides.size());
  if (np == 0 || ng == 0) return report(status, 14, kRefused);
  const int32_t three = 3, zero = 0, one = 1;
  double length[2] = {0.0, 0.0};

  for (int end = 0; end < 2; ++end) {
    const int32_t g = end == 0 ? 0 : ng - 1;
    int32_t sign = end == 0 ? 1 : -1;
    if (gsense[static_cast<std::size_t>(g)] == -1) sign = -sign;
    // The profile placed at that end of the guide, along the spine when
    // there is one; the copies and the placed axis are erased here.
    OwnTable placed{wt::kIntegers};
    if (sorall(data, placed.d, &np, &zero, &st) != 0) return report(status, 1, kNoRoom);
    int32_t* copies = reinterpret_cast<int32_t*>(data) + placed.d[wt::kPosition];
    std::memset(copies, 0, sizeof(int32_t) * static_cast<std::size_t>(np));
    int32_t placed_axis = 0;
    auto erase = [&]() {
      // A placed curve goes with its geometry element.
      for (int32_t k = 0; k < np; ++k) {
        int32_t e = 0, s = 0, g = 0, previous = 0, id = 0;
        const int32_t code = 122;
        if (copies[k] == 0 || giucnz(&copies[k], &e, &s) != 0) continue;
        if (lecchn(&code, &e, &previous, &g) != 0) g = 0;
        mbueff(&e, &s);
        if (g != 0 && giurec(&g, &id, &s) == 0 && !kov::is_true(lecefa(&g))) mbueff(&g, &s);
      }
      int32_t e = 0, s = 0;
      if (placed_axis != 0 && giucnz(&placed_axis, &e, &s) == 0) mbueff(&e, &s);
    };
    // A separate spine only when there are spine curves: the guide itself
    // is no spine apart from the centre curve (its tangent along itself
    // leaves the frame no side direction).
    const int32_t mode = *jplnspi == -1 && *nspi > 0 ? 11 : 1;
    const int32_t spine_count = *nspi > 0 ? *nspi : ng;
    const int32_t* spine = *nspi > 0 ? jspi : guides.data();
    int32_t n = np;
    if (ytswppd(&mode, jref, axis, &guides[static_cast<std::size_t>(g)], &sign, &n, profile.data(), &spine_count,
                spine, copies, &placed_axis, &st) != 0 ||
        st != 0) {
      erase();
      return report(status, 2, st);
    }
    double frame[9], box[4], centroid[2], normal[3];
    if (sweblo(copies, &one, &np, &placed_axis, frame, box, centroid, &st) != 0) {
      erase();
      return report(status, 3, st);
    }
    const double d1[3] = {frame[1], frame[4], frame[7]}, d2[3] = {frame[2], frame[5], frame[8]};
    parbis(d1, d2, normal, &three);
    // The two end lines of the placed profile, laid in its plane.
    double lines[2][6];
    for (int32_t k = 1; k <= 2; ++k) {
      double* l = lines[k - 1];
      int32_t closed = 0;
      if (swebl0(&k, &np, copies, &closed, jref, psense.data(), l, &st) != 0) {
        erase();
        return report(status, 4, st);
      }
      const double off = prosca(l, normal);
      for (int c = 0; c < 3; ++c) l[c] -= off * normal[c];
      if (devor(l, &three) <= 0.0) {
        erase();
        return report(status, 6, kRefused);
      }
    }
    // The mean line of the two ends, and the context's reach along it.
    double mean[6];
    for (int c = 0; c < 3; ++c)
      mean[c] = lines[0][c] + lines[1][c], mean[3 + c] = 0.5 * (lines[0][3 + c] + lines[1][3 + c]);
    if (vor(mean, &three) < 1.0e-12) {
      erase();
      return report(status, 8, 0);
    }
    devor(mean, &three);
    double wmin = 0.0, wmax = 0.0;
    if (swebl4(mean, solid_word, nfrctx, jfrctx, &wmin, &wmax, &st) != 0) {
      erase();
      return report(status, 5, st);
    }
    double across[6];
    parbis(mean, normal, across, &three);
    for (int c = 0; c < 3; ++c) across[3 + c] = mean[3 + c] + wmax * mean[c];
    for (int k = 0; k < 2; ++k) {
      double p[3], t[2];
      int32_t answer = 0;
      xlnln(lines[k], across, p, t, &answer);
      if (answer != kMeet) {
        erase();
        return report(status, 7, answer);
      }
      const double d = (p[0] - lines[k][3]) * lines[k][0] + (p[1] - lines[k][4]) * lines[k][1] +
                       (p[2] - lines[k][5]) * lines[k][2];
      length[k] = std::max(length[k], d);
    }
    erase();
  }

  // The end curves prolonged at their free extremities, in the node and in
  // the profile list.
  for (int k = 0; k < 2; ++k) {
    if (!(length[k] > 0.0)) continue;
    const int32_t at = k == 0 ? 0 : np - 1;
    const bool along = psense[static_cast<std::size_t>(at)] >= 0;
    const int32_t extremity = (k == 0) == along ? 1 : 2, spare = 0;
    int32_t curve = 0, longer = 0, id = 0;
    if (giucnz(&profile[static_cast<std::size_t>(at)], &curve, &st) != 0) return report(status, 10, st);
    if (toextl(&curve, &extremity, &length[k], &spare, &longer, &st) != 0 || st != 0) return report(status, 9, st);
    if (longer == 0 || longer == curve) continue;
    int32_t position = 0;
    if (lecnup(&element, &curve, &zero, &position) != 0) return report(status, 11, 0);
    modpar(&element, &position, &longer);
    if (giurec(&longer, &id, &st) != 0) return report(status, 10, st);
    profile[static_cast<std::size_t>(at)] = id;
  }

  // The closing line between the two new ends.
  double ends[2][6];
  for (int32_t k = 1; k <= 2; ++k) {
    int32_t closed = 0;
    if (swebl0(&k, &np, profile.data(), &closed, jref, psense.data(), ends[k - 1], &st) != 0)
      return report(status, 4, st);
  }
  double frame[6];
  if (ptptln(ends[1] + 3, ends[0] + 3, frame, &st) != 0) return report(status, 12, st);
  const double dx = ends[0][3] - ends[1][3], dy = ends[0][4] - ends[1][4], dz = ends[0][5] - ends[1][5];
  const double range[3] = {0.0, std::sqrt(dx * dx + dy * dy + dz * dz), 0.0};
  int32_t closing = 0;
  if (defln2(&zero, frame, range, &zero, &closing, &st) != 0 || st != 0) return report(status, 13, st);
  int32_t first = 0, count = 0;
  if (ajopar(&element, &one, &zero, &closing, &first, &count, &st) == 2) return report(status, 15, kRefused);

  // One domain with one more curve.
  int32_t address = 0, words = 0;
  if (adres1(&element, &kDescription, &address, &words) != 0 || words < 6) return report(status, 16, kNoRecord);
  std::vector<double> record(kov::shw::record(address), kov::shw::record(address) + words);
  unsigned char* r = reinterpret_cast<unsigned char*>(record.data());
  kov::store<int16_t>(r, kDomains, 1);
  kov::store<int16_t>(r, kFirstCount, static_cast<int16_t>(kov::load<int16_t>(r, kFirstCount) + 1));
  int32_t where = 0;
  if (moddes(&element, &kDescription, &words, record.data(), &zero, &where, &st) != 0 || st != 0)
    return report(status, 18, st);
  return 0;
}
