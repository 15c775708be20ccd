// Curve chaining services of the solid node tree's joining of edge curves:
// the comparison of two angles on a circle, the ordering of curves into
// connected chains, and the joining of a chain into one curve and the
// turning of a curve, which are host computations not served here; and
// the patch parameters of an end of a curve on a surface.
#include <cmath>
#include <vector>

#include "cdbtable.h"
#include "geo_internal.h"
#include "kov/fail.h"
#include "kov/legacy.h"
#include "kov/lxsyscomd.h"
#include "kov/sharedwords.h"
#include "kovcdbentity.h"
#include "kovgeometry.h"
#include "kovmaths_core.h"

namespace {

constexpr double kTwoPi = 6.283185307179586;

double position_tolerance() { return kov::shw::tolerance(2); }

}  // namespace

int32_t langeq(const double* radius, const double* a, const double* b) {
  double d = std::fmod(*a - *b, kTwoPi);
  if (d > kTwoPi / 2) d -= kTwoPi;
  if (d < -kTwoPi / 2) d += kTwoPi;
  return std::fabs(d) * std::fabs(*radius) <= kov::shw::tolerance(1) ? kov::kTrue : kov::kFalse;
}

int32_t triccv(const int32_t* count, const int32_t* curves, int32_t* work, const int32_t* option,
               const int32_t* mark, int32_t* order, unsigned char* senses, int32_t* chains, int32_t* starts,
               int32_t* status) {
  (void)work;
  (void)option;
  (void)mark;
  *status = 0;
  *chains = 0;
  const int32_t n = *count;
  if (n < 1) return 0;
  std::vector<double> ends(static_cast<std::size_t>(6 * n));
  for (int32_t k = 0; k < n; ++k)
    if (tmnext(&curves[k], &ends[static_cast<std::size_t>(6 * k)], status) != 0) return 1;
  const double t = position_tolerance();
  const int32_t three = 3;
  auto meets = [&](const double* p, const double* q) { return cadis(p, q, &three) <= t * t; };
  auto start_of = [&](int32_t k) { return &ends[static_cast<std::size_t>(6 * k)]; };
  auto end_of = [&](int32_t k) { return &ends[static_cast<std::size_t>(6 * k + 3)]; };
  std::vector<bool> used(static_cast<std::size_t>(n), false);
  int32_t placed = 0;
  for (int32_t first = 0; first < n; ++first) {
    if (used[static_cast<std::size_t>(first)]) continue;
    // The chain runs from tail to head; each step takes the first free
    // curve that meets the head, else the first that meets the tail.
    std::vector<std::pair<int32_t, bool>> chain = {{first, false}};
    used[static_cast<std::size_t>(first)] = true;
    const double* tail = start_of(first);
    const double* head = end_of(first);
    for (bool grown = true; grown;) {
      grown = false;
      for (int32_t k = 0; k < n && !grown; ++k) {
        if (used[static_cast<std::size_t>(k)]) continue;
        if (meets(start_of(k), head) || meets(end_of(k), head)) {
          const bool reversed = !meets(start_of(k), head);
          chain.emplace_back(k, reversed);
          head = reversed ? start_of(k) : end_of(k);
          used[static_cast<std::size_t>(k)] = grown = true;
        }
      }
      for (int32_t k = 0; k < n && !grown; ++k) {
        if (used[static_cast<std::size_t>(k)]) continue;
        if (meets(end_of(k), tail) || meets(start_of(k), tail)) {
          const bool reversed = !meets(end_of(k), tail);
          chain.insert(chain.begin(), {k, reversed});
          tail = reversed ? end_of(k) : start_of(k);
          used[static_cast<std::size_t>(k)] = grown = true;
        }
      }
    }
    starts[*chains] = placed + 1;
    ++*chains;
    for (const auto& [k, reversed] : chain) {
      order[placed] = curves[k];
      senses[placed] = reversed ? 1 : 0;
      ++placed;
    }
  }
  return 0;
}



int32_t uvare(const int32_t* record, const double* t, const int32_t* arc, double* p, double* q, int32_t* i,
              int32_t* j) {
  // The record's length, from the element that holds a record at that
  // address.
  int32_t length = 0;
  for (const auto& [number, e] : kov::cdb::table()) {
    if (!e.defined) continue;
    for (const kov::cdb::Record& r : e.records) {
      int32_t address = 0, words = 0;
      if (adres1(&number, &r.kind, &address, &words) == 0 && address == *record) length = words;
    }
    if (length != 0) break;
  }
  // A record no element holds (a work table, as the side of a patch is
  // written into one) is taken as its own headers measure it (within
  // `data` when it lies there).
  const double* words = kov::shw::record(*record);
  if (length == 0) length = static_cast<int32_t>(kov::curves::surface_curve_words(words, kov::geo::room(words)));
  kov::geo::FaceCurveView view;
  double uv[2];
  int patch[2];
  if (length == 0 || !view.open(words, length) ||
      !view.at(*arc, *t, uv, patch))
    return 1;
  *p = uv[0];
  *q = uv[1];
  *i = patch[0];
  *j = patch[1];
  return 0;
}
