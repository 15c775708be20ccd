// The curve services of the verification of section curves: the junction
// analysis of a window, the crossings of two curve windows and the nearest
// approach of two curve elements. Curves are sampled, then the nearest
// pairs refined by Gauss-Newton steps on the squared distance.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>
#include <vector>

#include "cdbtable.h"
#include "geo_internal.h"
#include "kov/kovcurves.h"
#include "kov/legacy.h"
#include "kovgeometry_sectioncurves.h"

using namespace kov::geo;
namespace cv = kov::curves;

namespace {

constexpr int kSamples = 24;
constexpr int kSteps = 40;

double dot(const double* a, const double* b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }
double dist2(const double* a, const double* b) {
  const double d[3] = {a[0] - b[0], a[1] - b[1], a[2] - b[2]};
  return dot(d, d);
}

// A curve as pieces (location, parameter interval) and a point function.
struct Pieces {
  struct Piece {
    int32_t loc;
    double lo, hi;
  };
  std::vector<Piece> pieces;
  std::function<bool(int32_t, double, double*)> point;
};

// One nearest pair of two pieces: from the best of a grid of samples,
// Gauss-Newton steps on |A(s) - B(t)|^2 kept inside the intervals.
struct Pair {
  double s, t, d2;
};
void refine(const Pieces& A, const Pieces::Piece& pa, const Pieces& B, const Pieces::Piece& pb, Pair* r) {
  const double ha = 1e-7 * std::max(1e-3, pa.hi - pa.lo), hb = 1e-7 * std::max(1e-3, pb.hi - pb.lo);
  for (int k = 0; k < kSteps; ++k) {
    double p[3], q[3], p1[3], p2[3], q1[3], q2[3];
    const double s1 = std::min(pa.hi, r->s + ha), s0 = std::max(pa.lo, r->s - ha);
    const double t1 = std::min(pb.hi, r->t + hb), t0 = std::max(pb.lo, r->t - hb);
    if (!A.point(pa.loc, r->s, p) || !B.point(pb.loc, r->t, q) || !A.point(pa.loc, s1, p2) ||
        !A.point(pa.loc, s0, p1) || !B.point(pb.loc, t1, q2) || !B.point(pb.loc, t0, q1))
      return;
    double da[3], db[3], e[3];
    for (int c = 0; c < 3; ++c) {
      da[c] = s1 > s0 ? (p2[c] - p1[c]) / (s1 - s0) : 0.0;
      db[c] = t1 > t0 ? -(q2[c] - q1[c]) / (t1 - t0) : 0.0;
      e[c] = p[c] - q[c];
    }
    const double a11 = dot(da, da), a12 = dot(da, db), a22 = dot(db, db);
    const double b1 = -dot(da, e), b2 = -dot(db, e);
    const double det = a11 * a22 - a12 * a12;
    double ds = 0.0, dt = 0.0;
    if (std::fabs(det) > 1e-30 * std::max(1.0, a11 * a22)) {
      ds = (b1 * a22 - b2 * a12) / det;
      dt = (a11 * b2 - a12 * b1) / det;
    } else {
      if (a11 > 0.0) ds = b1 / a11;
      if (a22 > 0.0) dt = b2 / a22;
    }
    const double ns = std::clamp(r->s + ds, pa.lo, pa.hi), nt = std::clamp(r->t + dt, pb.lo, pb.hi);
    double np[3], nq[3];
    if (!A.point(pa.loc, ns, np) || !B.point(pb.loc, nt, nq)) return;
    const double nd = dist2(np, nq);
    if (!(nd < r->d2) && k > 0) break;
    const bool still = std::fabs(ns - r->s) + std::fabs(nt - r->t) > 1e-15;
    if (nd <= r->d2) *r = {ns, nt, nd};
    if (!still) break;
  }
}

// Local minima of the sampled distance between two pieces, refined.
std::vector<Pair> nearest_pairs(const Pieces& A, const Pieces::Piece& pa, const Pieces& B, const Pieces::Piece& pb) {
  double pts_a[kSamples + 1][3], pts_b[kSamples + 1][3];
  for (int i = 0; i <= kSamples; ++i) {
    if (!A.point(pa.loc, pa.lo + (pa.hi - pa.lo) * i / kSamples, pts_a[i])) return {};
    if (!B.point(pb.loc, pb.lo + (pb.hi - pb.lo) * i / kSamples, pts_b[i])) return {};
  }
  static double grid[kSamples + 1][kSamples + 1];
  for (int i = 0; i <= kSamples; ++i)
    for (int j = 0; j <= kSamples; ++j) grid[i][j] = dist2(pts_a[i], pts_b[j]);
  std::vector<Pair> out;
  for (int i = 0; i <= kSamples; ++i)
    for (int j = 0; j <= kSamples; ++j) {
      bool minimum = true;
      for (int di = -1; di <= 1 && minimum; ++di)
        for (int dj = -1; dj <= 1; ++dj) {
          const int a = i + di, b = j + dj;
          if ((di == 0 && dj == 0) || a < 0 || b < 0 || a > kSamples || b > kSamples) continue;
          if (grid[a][b] < grid[i][j]) {
            minimum = false;
            break;
          }
        }
      if (!minimum) continue;
      Pair r{pa.lo + (pa.hi - pa.lo) * i / kSamples, pb.lo + (pb.hi - pb.lo) * j / kSamples, grid[i][j]};
      refine(A, pa, B, pb, &r);
      bool known = false;
      for (const Pair& o : out)
        if (std::fabs(o.s - r.s) < 1e-9 && std::fabs(o.t - r.t) < 1e-9) known = true;
      if (!known) out.push_back(r);
    }
  return out;
}

Pieces record_pieces(const double* rec, int32_t first, int32_t last) {
  Pieces p;
  for (int32_t a = first; a <= last; ++a) p.pieces.push_back({a, 0.0, 1.0});
  p.point = [rec](int32_t arc, double t, double* x) {
    record_arc_value(rec, arc, t, 0, x);
    return true;
  };
  return p;
}

bool window_of(const double* rec, const double* w, cv::ArcRange* r) {
  *r = kov::load<cv::ArcRange>(w, 0);
  const int na = cv::field(rec, 1, 1);
  return na >= 1 && r->a >= 1 && r->b >= r->a && r->b <= na;
}

int32_t element_of(int32_t object) {
  if (object >= kov::cdb::kFirstIdentifier) return kov::cdb::number_of(object);
  return object;
}

// The pieces of a curve element: its range (lines, conics, curves with a
// range), or every arc of a temporary curve record.
int32_t element_pieces(int32_t object, Curve* c, Pieces* p) {
  const int32_t e = element_of(object);
  if (const int32_t code = open_curve(e, c)) {
    int32_t type = 0;
    const int32_t g = geometry_of(e, &type);
    if (g == 0 || type != kCurve || !record_of(g, kMainRecord, &c->main) ||
        !c->poly.open(c->main.words, c->main.length))
      return code;
    c->type = kCurve;
    for (int32_t a = 1; a <= c->poly.arcs(); ++a) p->pieces.push_back({a, 0.0, 1.0});
  } else {
    int ends[2];
    double t[2];
    if (!curve_ends(*c, ends, t)) return kBadData;
    if (c->type != kCurve && c->type != kFaceCurve) {
      p->pieces.push_back({0, std::min(t[0], t[1]), std::max(t[0], t[1])});
    } else {
      for (int32_t a = ends[0]; a <= ends[1]; ++a)
        p->pieces.push_back({a, a == ends[0] ? t[0] : 0.0, a == ends[1] ? t[1] : 1.0});
    }
  }
  const Curve* cc = c;
  p->point = [cc](int32_t arc, double t, double* x) { return curve_point(*cc, arc, t, x); };
  return 0;
}

}  // namespace

int32_t crvana(const double* curve, const double* window, double* table, const int32_t* capacity,
               int32_t* status) {
  *status = 0;
  cv::ArcRange r;
  if (!window_of(curve, window, &r)) return kov::fail_quietly(status, kBadData);
  const int32_t n = r.b - r.a + 1;
  if (*capacity < 3 + n) return kov::fail_quietly(status, kBadData);
  std::memcpy(table, window, 3 * sizeof(double));
  record_window_junctions(curve, r.a, r.t0, r.b, r.t1, table);
  return 0;
}

int32_t xcrcr1(const double* a, const double* aw, const double* b, const double* bw, const int32_t* capacity,
               int32_t* count, int32_t* arca, double* ta, int32_t* arcb, double* tb, double* distances,
               double* dmin, int32_t* status) {
  *status = 0;
  *count = 0;
  *dmin = 1e20;
  cv::ArcRange ra, rb;
  if (!window_of(a, aw, &ra) || !window_of(b, bw, &rb)) return kov::fail_quietly(status, kBadData);
  const int32_t na = cv::field(a, 1, 1), nb = cv::field(b, 1, 1);
  const Pieces A = record_pieces(a, std::max(1, ra.a - 1), std::min(na, ra.b + 1));
  const Pieces B = record_pieces(b, std::max(1, rb.a - 1), std::min(nb, rb.b + 1));
  struct Found {
    int32_t arca, arcb;
    double s, t, d;
  };
  std::vector<Found> found;
  // A crossing is where the two come together: within a small multiple of
  // the smallest distance found, so that the separate places where two
  // curves meet are all kept and mere near misses are not.
  for (const auto& pa : A.pieces)
    for (const auto& pb : B.pieces)
      for (const Pair& r : nearest_pairs(A, pa, B, pb)) {
        double p[3];
        record_arc_value(a, pa.loc, r.s, 0, p);
        // The same point of A met again (nearest to several arcs of B)
        // keeps the nearer pair: a crossing is not hidden behind a
        // neighbouring arc that was looked at first.
        const Found pair{pa.loc, pb.loc, r.s, r.t, std::sqrt(r.d2)};
        bool known = false;
        for (Found& f : found) {
          double q[3];
          record_arc_value(a, f.arca, f.s, 0, q);
          if (dist2(p, q) >= 1e-18) continue;
          known = true;
          if (pair.d < f.d) f = pair;
        }
        if (!known) found.push_back(pair);
      }
  for (const Found& f : found) *dmin = std::min(*dmin, f.d);
  std::sort(found.begin(), found.end(),
            [](const Found& x, const Found& y) { return x.arca + x.s < y.arca + y.s; });
  for (const Found& f : found) {
    // A nearest pair of curves that stay apart is no crossing.
    if (f.d > std::max(1e3 * *dmin, 1e-6)) continue;
    if (*count >= *capacity) break;
    arca[*count] = f.arca;
    arcb[*count] = f.arcb;
    ta[*count] = f.s;
    tb[*count] = f.t;
    distances[*count] = f.d;
    ++*count;
  }
  return 0;
}

int32_t wsddww(const int32_t* a, const int32_t* b, double* distance, int32_t* loca, double* ta, int32_t* locb,
               double* tb, int32_t* status) {
  *status = 0;
  Curve ca, cb;
  Pieces A, B;
  if (const int32_t code = element_pieces(*a, &ca, &A)) return kov::fail(status, code, code + 1000, "WSDDWW  ");
  if (const int32_t code = element_pieces(*b, &cb, &B)) return kov::fail(status, code, code + 2000, "WSDDWW  ");
  double best = HUGE_VAL;
  for (const auto& pa : A.pieces)
    for (const auto& pb : B.pieces)
      for (const Pair& r : nearest_pairs(A, pa, B, pb))
        if (r.d2 < best) {
          best = r.d2;
          *loca = pa.loc;
          *ta = r.s;
          *locb = pb.loc;
          *tb = r.t;
        }
  if (!(best < HUGE_VAL)) return kov::fail(status, kBadData, kBadData + 3000, "WSDDWW  ");
  *distance = std::sqrt(best);
  return 0;
}
