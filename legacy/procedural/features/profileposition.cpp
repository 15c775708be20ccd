// The position of a contour sweep's profile on its guide: the guide curves
// concatenated into one piecewise polynomial curve record, and the
// parameter (arc index plus the parameter within the arc) of the profile's
// start point on it, counted along the contour plane's normal.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>

#include "features_internal.h"
#include "kov/fail.h"
#include "kov/kovcurves.h"
#include "kov/lxsyscomd.h"
#include "kov/outofmemory.h"
#include "kov/sharedwords.h"
#include "kovcdbentity.h"
#include "kovevaluation.h"
#include "kovfeatures.h"
#include "kovgeometry.h"
#include "kovlxsystem.h"
#include "kovmaths_core.h"
#include "kovmaths_curves.h"

using namespace kov::feat;

namespace {

constexpr int32_t kNoRoom = 36, kWrongData = 27, kBadIdentifier = 14;
constexpr int32_t kNodeType = 255, kSweepKind = 24;

// The trace number of the profile position: step + 100 x status.
int32_t report(int32_t* status, int32_t step, int32_t st) {
  *status = st;
  const int32_t diag = step + 100 * st;
  bftier(&diag, "SWECON  ", 8);
  return 0;
}

// A node's curves of one kind (1 profile, 2 guide) as element numbers.
bool node_curves(int32_t node, int32_t kind, std::vector<int32_t>* out, int32_t* st) {
  int32_t counts[5] = {0, 0, 0, 0, 2}, curves[5] = {0, 0, 0, 0, 2}, found = 0, contours = 0;
  const kov::ReleaseOnUnwind release([&] {
    detes(&counts[0]);
    detes(&curves[0]);
  });
  soclpg(&node, &kind, &found, &contours, data, counts, data, curves, st);
  if (*st == 0) {
    const int32_t* c = kov::legacy_elem(reinterpret_cast<const int32_t*>(data), curves[1]);
    out->assign(c, c + curves[3]);
  }
  detes(&counts[0]);
  detes(&curves[0]);
  return *st == 0;
}

// The point of arc `arc` (1-based) at t, and its derivative.
void evaluate(const double* rec, int32_t arc, double t, double* p, double* d) {
  const int32_t one = 1;
  eoptet(rec, &arc, &t, &one, p, d);
}

double distance2(const double* a, const double* b) {
  double s = 0.0;
  for (int c = 0; c < 3; ++c) s += (a[c] - b[c]) * (a[c] - b[c]);
  return s;
}

// The nearest point of the curve to p: its arc, its parameter within the
// arc and the tangent there (sampled, then narrowed around the best sample).
void project(const double* rec, const double* p, int32_t* arc, double* t, double* tangent) {
  const int na = kov::curves::field(rec, 1, 1);
  constexpr int kSamples = 64;
  double best = 1e300;
  *arc = 1, *t = 0.0;
  for (int32_t a = 1; a <= na; ++a) {
    for (int s = 0; s <= kSamples; ++s) {
      double q[3], d[3];
      const double u = static_cast<double>(s) / kSamples;
      evaluate(rec, a, u, q, d);
      const double e = distance2(p, q);
      if (e < best) best = e, *arc = a, *t = u;
    }
  }
  double lo = std::max(0.0, *t - 1.0 / kSamples), hi = std::min(1.0, *t + 1.0 / kSamples);
  for (int i = 0; i < 80; ++i) {
    const double m1 = lo + (hi - lo) / 3.0, m2 = hi - (hi - lo) / 3.0;
    double q1[3], q2[3], d[3];
    evaluate(rec, *arc, m1, q1, d);
    evaluate(rec, *arc, m2, q2, d);
    if (distance2(p, q1) <= distance2(p, q2))
      hi = m2;
    else
      lo = m1;
  }
  *t = 0.5 * (lo + hi);
  if (*t < 1e-12) *t = 0.0;
  if (*t > 1.0 - 1e-12) *t = 1.0;
  double q[3];
  evaluate(rec, *arc, *t, q, tangent);
}

}  // namespace

int32_t swecon(const int32_t* node, const int32_t* point, const int32_t* plane, int32_t* index, int32_t* handle,
               double* position, int32_t* status) {
  *status = 0;
  *index = *handle = 0;
  *position = 0.0;
  int32_t element = 0, st = 0, type = 0, subtype = 0;
  if (giucnz(node, &element, &st) != 0) return report(status, 1, st);
  lectyp(&element, &type, &subtype);
  if (type != kNodeType || subtype != kSweepKind) return report(status, 2, kWrongData);
  std::vector<int32_t> guides;
  if (!node_curves(element, 2, &guides, &st)) return report(status, 3, st);
  std::vector<int32_t> ids(guides.size() + 1, 0);
  for (std::size_t k = 0; k < guides.size(); ++k)
    if (giurec(&guides[k], &ids[k], &st) != 0) return report(status, 14, kBadIdentifier);
  const int32_t n = static_cast<int32_t>(guides.size());
  OwnTable senses{wt::kIntegers};
  int32_t closed = 0;
  if (cntsen(ids.data(), &n, data, senses.d, &closed, &st) != 0) return report(status, 4, st);

  // The concatenated record: the first curve's record whole, each further
  // one without its header word, the arc counts added.
  std::vector<double> whole;
  int32_t arcs = 0;
  for (int32_t k = 1; k <= n; ++k) {
    int32_t length = 0, first = 0, second = 0, h = 0;
    const kov::ReleaseOnUnwind release([&] { detes(&h); });
    if (ccvpol(&guides[static_cast<std::size_t>(k - 1)], &length, &first, &second, &h, &st) != 0)
      return report(status, st == kNoRoom ? 6 : 7, st == kNoRoom ? kNoRoom : kWrongData);
    std::vector<double> piece(kov::shw::record(first), kov::shw::record(first) + length);
    if (senses.count() >= k && int_at(data, senses.d, k) == -1) {
      std::vector<double> turned(piece.size()), range(3), turned_range(3);
      std::memcpy(range.data(), kov::shw::record(second), 3 * sizeof(double));
      if (parvo(piece.data(), &length, range.data(), turned.data(), turned_range.data(), &st) != 0) {
        detes(&h);
        return report(status, 7, kWrongData);
      }
      piece.swap(turned);
    }
    detes(&h);
    arcs += kov::curves::field(piece.data(), 1, 1);
    if (whole.empty())
      whole = piece;
    else
      whole.insert(whole.end(), piece.begin() + 1, piece.end());
  }
  if (whole.empty()) return report(status, 7, kWrongData);
  kov::curves::set_field(whole.data(), 1, 1, static_cast<int16_t>(arcs));

  // The start point: the given point, or the start of the first profile curve.
  double p[3] = {0.0, 0.0, 0.0};
  if (*point != 0) {
    int32_t pe = 0, word = 0, address = 0;
    if (giucnz(point, &pe, &st) != 0 || adrpnt(&pe, &word, &address) != 1) return report(status, 5, kWrongData);
    std::memcpy(p, kov::shw::record(address), sizeof p);
  } else {
    std::vector<int32_t> profile;
    if (!node_curves(element, 1, &profile, &st) || profile.empty()) return report(status, 9, st);
    double ends[6];
    if (tmnext(&profile[0], ends, &st) != 0) return report(status, 11, st);
    std::memcpy(p, ends, sizeof p);
  }
  int32_t arc = 1;
  double t = 0.0, tangent[3];
  project(whole.data(), p, &arc, &t, tangent);

  // Counted along the contour plane's normal: when the guide runs against
  // it, the record is turned and the same point counted from its far end.
  int32_t pl = 0, address = 0, length = 0;
  const int32_t two = 2;
  if (giucnz(plane, &pl, &st) != 0 || adres1(&pl, &two, &address, &length) != 0 || length < 9)
    return report(status, 12, kWrongData);
  double a = 0, b = 0, c = 0, d = 0;
  eqcarp(kov::shw::record(address), &a, &b, &c, &d);
  const double along = tangent[0] * a + tangent[1] * b + tangent[2] * c;
  double where = arc + t;
  if (along < 0.0) {
    const int32_t words = static_cast<int32_t>(whole.size());
    kov::curves::ArcRange range{1, static_cast<int16_t>(arcs), 0, 0.0, 1.0};
    double r[3], turned_range[3];
    std::memcpy(r, &range, sizeof r);
    std::vector<double> turned(whole.size());
    if (parvo(whole.data(), &words, r, turned.data(), turned_range, &st) != 0) return report(status, 13, st);
    whole.swap(turned);
    // Arc k becomes arc NA + 1 - k, t becomes 1 - t: the same point on the
    // turned record, arcs counted from 1 as the position's integer part
    // counts them (the middle of a single arc is 1.5). The arc count less
    // the arc less the parameter would fall before the turned record's
    // start.
    where = (arcs + 1 - arc) + (1.0 - t);
  }
  const int32_t reals = 3, words = static_cast<int32_t>(whole.size());
  int32_t at = 0, h = 0;
  if (altes(data, &reals, &words, &at, &h) == 1) return report(status, 8, kNoRoom);
  std::copy(whole.begin(), whole.end(), kov::legacy_elem(data, at));
  *index = at, *handle = h, *position = where;
  return 0;
}
