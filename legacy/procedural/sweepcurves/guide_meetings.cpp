// After a section curve has been verified: the tangent prescription of the
// request at the guides' meetings (crver1), and where every guide meets the
// section in hand, with the guides put in the order of their meetings
// along it (crver2, hareng at the seam of a closed section).
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

#include "kov/kovcurves.h"
#include "kov/legacy.h"
#include "kov/lxsyscomd.h"
#include "kov/sharedwords.h"
#include "kovcdbentity.h"
#include "kovgeometry.h"
#include "kovgeometry_plane.h"
#include "kovlxmaths.h"
#include "kovlxsystem.h"
#include "kovsweepcurves.h"
#include "kovsweepsurfaces.h"

namespace cv = kov::curves;

namespace {

const int32_t kThree = 3;
constexpr double kQuickAngle = 0.001;
constexpr double kKeyGap = 1e-15;

double tl(int k) { return kov::shw::tolerance(k); }
double dot(const double* a, const double* b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }
cv::ArcRange range_of(const double* w) { return kov::load<cv::ArcRange>(w, 0); }
int32_t dim_of(const double* c) { return cv::field(c, 1, 2) == cv::kSpaceCurve ? 3 : 2; }
const double* at(double* data, int32_t address) {
  return kov::legacy_elem(data, static_cast<std::ptrdiff_t>(kov::shw::records_offset()) + address);
}
void eval(const double* c, int32_t arc, double t, int32_t order, double* p) {
  int32_t adr = 0;
  adrarc(c, &arc, &adr);
  const int32_t dim = dim_of(c);
  p[2] = 0.0;
  appor(c + (adr - 1), &t, p, &dim, &order);
}
void window_end(const double* c, const double* w, int end, double* p) {
  const cv::ArcRange r = range_of(w);
  eval(c, end == 1 ? r.a : r.b, end == 1 ? r.t0 : r.t1, 0, p);
}
void trace(const char* text, int32_t code) { bftier(&code, text, static_cast<int32_t>(std::strlen(text))); }

// Tolerance slots 2 and 4 set to R and R squared for the call, restored on
// every path.
struct Tightened {
  double t2, t4;
  Tightened() : t2(tl(2)), t4(tl(4)) {
    const double r = tl(1);
    kov::shw::tolerance_slot(2) = r;
    kov::shw::tolerance_slot(4) = r * r;
  }
  ~Tightened() {
    kov::shw::tolerance_slot(2) = t2;
    kov::shw::tolerance_slot(4) = t4;
  }
};

// The nearest point of the tangent reference to P and the unit normal
// there: entry -M of the guide saved pile, or the surface record for M = 1
// (its normal from the projections of two nearby points).
bool reference_at(int32_t mode, const double* surface, const double* p, double* q, double* normal) {
  if (mode < 0) {
    const int32_t entry = -mode;
    int32_t l1 = 0, l2 = 0, st = 0;
    double u = 0.0, v = 0.0, du[3], dv[3];
    if (s2xtgt(&entry, p, &l1, &l2, &u, &v, q, du, dv, normal, &st) != 0 || st != 0) return false;
    parbis(du, dv, normal, &kThree);
    return dot(normal, normal) > 0.0;
  }
  double u = 0.0, v = 0.0;
  int32_t found = 0;
  souper(p, surface, q, &u, &v, &found);
  if (found != 1) return false;
  double best[2][3] = {{0, 0, 0}, {0, 0, 0}};
  double len[2] = {0.0, 0.0};
  const double h = 1e-3 * std::max(1.0, std::sqrt(dot(q, q)));
  for (int axis = 0; axis < 3; ++axis) {
    double x[3] = {q[0], q[1], q[2]}, y[3];
    x[axis] += h;
    souper(x, surface, y, &u, &v, &found);
    if (found != 1) continue;
    const double d[3] = {y[0] - q[0], y[1] - q[1], y[2] - q[2]};
    const double l = dot(d, d);
    const int slot = l > len[0] ? 0 : (l > len[1] ? 1 : -1);
    if (slot < 0) continue;
    if (slot == 0) {
      std::memcpy(best[1], best[0], sizeof best[0]);
      len[1] = len[0];
    }
    std::memcpy(best[slot], d, sizeof d);
    len[slot] = l;
  }
  parbis(best[0], best[1], normal, &kThree);
  return dot(normal, normal) > 0.0;
}

// Is the point on the reference (found within R squared)? normal := the
// reference's unit normal there.
bool on_reference(int32_t mode, const double* surface, const double* p, double* normal) {
  double q[3];
  const double r = tl(1);
  return reference_at(mode, surface, p, q, normal) && cadis(p, q, &kThree) <= r * r;
}

}  // namespace

int32_t crver1(double* data, const double* spine, const double* sw, const int32_t* curves, const int32_t*,
               const double* reference, const int8_t* flags, const int32_t* nf, const int8_t* fbytes,
               const int32_t* mode, const int32_t* arcs, const double* params, double* derivatives, int32_t* status) {
  Tightened tightened;
  *status = 0;
  const int32_t M = *mode;
  const auto bit = [&](int k) { return (flags[k - 1] & 1) != 0; };
  const int32_t G = bit(1) ? 0 : bit(2) ? 1 : bit(3) ? 2 : 0;
  int32_t ng2 = 0;
  for (int32_t i = 0; i < *nf; ++i) ng2 += (fbytes[i] & 1) != 0;
  const bool to_reference = M < 0 || M == 1;
  const auto done = [&](int32_t code) {
    *status = code;
    if (code != 0) trace("CRVER2;", code);
    return 0;
  };
  if (G + ng2 == 0) {
    if (to_reference) {
      for (int end = 1; end <= 2; ++end) {
        double p[3], n[3];
        window_end(spine, sw, end, p);
        if (!on_reference(M, reference, p, n)) return done(182);
      }
    } else if (M == 2 || M == 3) {
      std::memcpy(derivatives, reference, 3 * sizeof(double));
    }
    return done(0);
  }
  // The entries examined: the first group 1..G, then the flagged entries of
  // the second group (after the further guide of flag 4).
  std::vector<int32_t> entries;
  for (int32_t j = 1; j <= G; ++j) entries.push_back(j);
  const int32_t second = G + (bit(4) ? 2 : 1);
  for (int32_t i = 0; i < *nf; ++i)
    if ((fbytes[i] & 1) != 0) entries.push_back(second + i);
  for (int32_t j : entries) {
    const bool first_group = j <= G;
    const double* c = at(data, curves[j - 1]);
    double p[3], d[3];
    eval(c, arcs[j - 1], params[j - 1], 0, p);
    eval(c, arcs[j - 1], params[j - 1], 1, d);
    if (to_reference) {
      double n[3];
      bool on = on_reference(M, reference, p, n);
      if (!on && first_group && j <= 2) {
        double e[3];
        window_end(spine, sw, j, e);
        on = on_reference(M, reference, e, n);
      }
      if (!on) return done(182);
      if (neslin(n, d, &kQuickAngle) != 2) return done(first_group ? 184 : 270);
    } else if (M == 2 || M == 3) {
      if (neslin(d, reference, &kQuickAngle) != (M == 2 ? 1 : 2)) return done(first_group ? 183 : 269);
    }
    std::memcpy(derivatives + 3 * (j - 1), d, sizeof d);
  }
  return done(0);
}

// ------------------------------------------------------------------ crver2

namespace {

// The per-guide arrays of a section set: guide entries j = 1..N, section
// rows s = 1..NS (row stride N).
struct GuideArrays {
  int32_t* curves;
  int32_t* windows;
  int8_t* kinds;
  int32_t* order;
  int8_t* closed;  // byte 2 + j for guide j
  int8_t* dirs;
  double* keys;    // meeting key on the section in hand
  int32_t* marc;   // (j, s): arc on the guide
  double* mt;      // (j, s): parameter on the guide
  float* ms;       // (j, s): key on the section
  double* points;  // (j, s): meeting point
  int32_t n, ns;
  int32_t cell(int32_t j, int32_t s) const { return (s - 1) * n + (j - 1); }
};

// Exchanges guides a and b in every per-guide array and every section row.
void exchange(const GuideArrays& g, int32_t a, int32_t b) {
  std::swap(g.curves[a - 1], g.curves[b - 1]);
  std::swap(g.windows[a - 1], g.windows[b - 1]);
  std::swap(g.kinds[a - 1], g.kinds[b - 1]);
  std::swap(g.order[a - 1], g.order[b - 1]);
  std::swap(g.closed[1 + a], g.closed[1 + b]);
  std::swap(g.dirs[a - 1], g.dirs[b - 1]);
  std::swap(g.keys[a - 1], g.keys[b - 1]);
  for (int32_t s = 1; s <= g.ns; ++s) {
    std::swap(g.marc[g.cell(a, s)], g.marc[g.cell(b, s)]);
    std::swap(g.mt[g.cell(a, s)], g.mt[g.cell(b, s)]);
    std::swap(g.ms[g.cell(a, s)], g.ms[g.cell(b, s)]);
    for (int q = 0; q < 3; ++q) std::swap(g.points[3 * g.cell(a, s) + q], g.points[3 * g.cell(b, s) + q]);
  }
}

// Guide k moved to position l (l > k), the guides k+1..l moving down.
void move_to(const GuideArrays& g, int32_t k, int32_t l) {
  for (int32_t i = k; i < l; ++i) exchange(g, i, i + 1);
}

int32_t place_at_seam(const GuideArrays& g, int32_t section, const double* end_keys, int32_t k, int32_t* status) {
  *status = 0;
  int32_t f = 0, l = 0;
  for (int32_t j = 1; j <= g.n; ++j)
    if (j != k && g.order[j - 1] >= 1) {
      if (f == 0) f = j;
      l = j;
    }
  g.order[k - 1] = 1;
  if (f == 0) return 0;
  const double key = g.keys[k - 1];
  const double lo = std::min(g.keys[f - 1], g.keys[l - 1]), hi = std::max(g.keys[f - 1], g.keys[l - 1]);
  if (key > lo && key < hi) {
    const double* p = g.points + 3 * g.cell(k, section);
    const double t4 = tl(4);
    if (cadis(p, g.points + 3 * g.cell(f, section), &kThree) > t4 &&
        cadis(p, g.points + 3 * g.cell(l, section), &kThree) > t4) {
      *status = 23;
      return 0;
    }
  }
  // On the earlier sections the guide meets the section's end.
  for (int32_t s = 1; s < section; ++s) {
    const double e = end_keys[s - 1];
    const int32_t arc = static_cast<int32_t>(std::floor(e - kKeyGap));
    g.ms[g.cell(k, s)] = static_cast<float>(e);
    (void)arc;
  }
  if (l >= k) move_to(g, k, l);
  return 0;
}

}  // namespace

int32_t hareng(int32_t* curves, int32_t* windows, int8_t* kinds, int32_t* order, int8_t* closed, int8_t* dirs,
               double* keys, int32_t* marc, double* mt, float* ms, double* points, const double* end_keys,
               const int32_t* section, const int32_t* ns, const int32_t* k, const int32_t* n, int32_t* status) {
  const GuideArrays g{curves, windows, kinds, order, closed, dirs, keys, marc, mt, ms, points, *n, *ns};
  return place_at_seam(g, *section, end_keys, *k, status);
}

int32_t crver2(double* data, const double* spine, const int32_t* kk, const double* curve, const double* cw,
               const double* spine_keys, int32_t* curves, int32_t* windows, int8_t* kinds, const int32_t* ng,
               int32_t* marc, double* mt, float* ms, const int32_t* ns, double* points, double* keys,
               int8_t* closed, int8_t* dirs, double* start_keys, double* end_keys, int8_t* section_closed,
               int32_t*, int32_t* order, int32_t*, int32_t* status) {
  *status = 0;
  const int32_t K = *kk, N = *ng;
  const GuideArrays g{curves, windows, kinds, order, closed, dirs, keys, marc, mt, ms, points, N, *ns};
  const double R = tl(1), R2 = R * R, t4 = tl(4);
  int32_t code = 0;
  const auto done = [&](int32_t st, int32_t internal) {
    *status = st;
    if (st != 0) {
      trace("ORIGINE ERREUR;", internal);
      trace("CRVER2;", st);
    }
    return 0;
  };
  // 1, 2. The first section clears the order and flags the closed guides.
  if (K == 1) {
    for (int32_t j = 1; j <= N; ++j) {
      order[j - 1] = 0;
      if ((kinds[j - 1] & 1) == 0) continue;
      double p[3], q[3];
      const double* c = at(data, curves[j - 1]);
      const double* w = at(data, windows[j - 1]);
      window_end(c, w, 1, p);
      window_end(c, w, 2, q);
      closed[1 + j] = cadis(p, q, &kThree) < R2 ? -1 : 0;
    }
  }
  const cv::ArcRange cr = range_of(cw);
  const double skey = cr.a + cr.t0, ekey = cr.b + cr.t1;
  start_keys[K - 1] = skey;
  end_keys[K - 1] = ekey;
  double sp[3], ep[3];
  window_end(curve, cw, 1, sp);
  window_end(curve, cw, 2, ep);
  const bool sclosed = cadis(sp, ep, &kThree) < R2;
  *section_closed = sclosed ? -1 : 0;
  // The spine's tangent at the section's place.
  double spine_tangent[3];
  {
    const double key = spine_keys[K - 1];
    const int32_t na = cv::field(spine, 1, 1);
    int32_t arc = std::clamp(static_cast<int32_t>(std::floor(key)), 1, na);
    eval(spine, arc, key - arc, 1, spine_tangent);
  }
  // 3. Each guide's meeting with the section.
  for (int32_t j = 1; j <= N; ++j) {
    double key = 0.0, point[3];
    if ((kinds[j - 1] & 1) != 0) {
      const double* c = at(data, curves[j - 1]);
      const double* w = at(data, windows[j - 1]);
      int32_t ga[16], sa[16], n = 0;
      double gt[16], st[16];
      xcrcrs(c, curve, w, cw, ga, sa, gt, st, &n);
      if (n == 0) return done(248, -2);
      marc[g.cell(j, K)] = ga[0];
      mt[g.cell(j, K)] = gt[0];
      key = sa[0] + st[0];
      eval(curve, sa[0], st[0], 0, point);
    } else {
      // A point element: its point as stored.
      int32_t element = curves[j - 1], n = 0, f1 = 0, f2 = 0, fv = 0, read = 0;
      double p[3], d1[3], d2[3], value = 0.0;
      antliz(data, &element, p, &n, d1, &f1, d2, &f2, &value, &fv, &read);
      if (read != 0) return done(249, -1);
      double t = 0.0, foot[3] = {0.0, 0.0, 0.0}, scratch = 0.0;
      int32_t arc = 0;
      kuipar(p, curve, cw, &t, &arc, foot, &scratch);
      if (arc == 0) return done(248, -3);
      // The foot in space, where the section passes at the place found.
      eval(curve, arc, t, 0, foot);
      if (cadis(p, foot, &kThree) > t4) return done(249, -1);
      marc[g.cell(j, K)] = 0;
      mt[g.cell(j, K)] = 0.0;
      key = arc + t;
      std::memcpy(point, foot, sizeof point);
    }
    std::memcpy(points + 3 * g.cell(j, K), point, sizeof point);
    // c. Against the guide before: a meeting that does not follow it must
    // coincide with it; one at or after the end lies on the end point.
    if (sclosed && j > 1) {
      const double prev = keys[j - 2];
      if (std::fabs(key - skey) <= kKeyGap && prev > key) key = ekey;
      else if (std::fabs(key - ekey) <= kKeyGap && prev < skey + kKeyGap) key = skey;
    }
    keys[j - 1] = key;
    ms[g.cell(j, K)] = static_cast<float>(key);
    // The order of the guides is settled on the first section; on later
    // ones a guide that does not follow the one before must meet it.
    if (K > 1 && j > 1 && !(key > keys[j - 2]) && cadis(point, points + 3 * g.cell(j - 1, K), &kThree) > R2)
      return done(248, -4);
    if (key >= ekey && cadis(point, ep, &kThree) > t4) return done(248, -5);
    // d. At the seam of a closed section: a meeting before the first or
    // after the last of the guides placed so far (those are in order along
    // the section); one between them is put in order below.
    if (sclosed && order[j - 1] == 0 && K == 1 && j > 1) {
      int32_t f = 0, l = 0;
      for (int32_t i = 1; i < j; ++i)
        if (order[i - 1] >= 1) {
          if (f == 0) f = i;
          l = i;
        }
      if (f == 0 || key < keys[f - 1] || key > keys[l - 1]) {
        place_at_seam(g, K, end_keys, j, &code);
        if (code != 0) return done(code, -1);
      }
    }
    // f. The guide's direction against the spine's on the first section.
    if (K == 1 && (kinds[j - 1] & 1) != 0) {
      double gt[3];
      eval(at(data, curves[j - 1]), marc[g.cell(j, K)], mt[g.cell(j, K)], 1, gt);
      dirs[j - 1] = dot(gt, spine_tangent) >= 0.0 ? -1 : 0;
    }
    // e. Order along the section.
    order[j - 1] = std::max(order[j - 1], 1);
    for (int32_t i = j; K == 1 && i > 1 && keys[i - 1] < keys[i - 2]; --i) {
      if (cadis(points + 3 * g.cell(i, K), points + 3 * g.cell(i - 1, K), &kThree) <= t4) break;
      exchange(g, i, i - 1);
    }
  }
  for (int32_t j = 1; j <= N; ++j)
    if (keys[j - 1] >= ekey && cadis(points + 3 * g.cell(j, K), ep, &kThree) > t4) return done(248, -6);
  return done(0, 0);
}
