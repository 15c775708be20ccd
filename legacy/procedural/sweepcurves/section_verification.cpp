// The verification of a section curve of a guide-curve sweep: a point, a
// straight line or a planar curve, in a plane normal to the spine where the
// spine crosses it, after the sections before it along the spine, meeting
// the guides at the same end as the first section, with the direction,
// orientation and kinks of the first section. On the way the section's
// frame, area, spine position and guide meetings are written.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

#include "kov/kovcurves.h"
#include "kov/legacy.h"
#include "kov/lxsyscomd.h"
#include "kov/sharedwords.h"
#include "kovgeometry.h"
#include "kovgeometry_plane.h"
#include "kovgeometry_sectioncurves.h"
#include "kovgeometry_sweeps.h"
#include "geomoves.h"
#include "kovlxmaths.h"
#include "kovlxsystem.h"
#include "kovsweepcurves.h"
#include "kovsweepsurfaces.h"
#include "real_table.h"

namespace cv = kov::curves;

namespace {

constexpr int kMaxGuides = 40;
constexpr double kKeyGap = 1e-15;
const int32_t kThree = 3;

// State kept from one section to the next (reset by the first section).
struct State {
  int32_t guides = 0;
  bool undetermined[kMaxGuides] = {};
  bool closed_law = false;
  int8_t fixed = 0;
};
State S;

double tl(int k) { return kov::shw::tolerance(k); }
double dot(const double* a, const double* b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }
void sub(const double* a, const double* b, double* c) {
  for (int k = 0; k < 3; ++k) c[k] = a[k] - b[k];
}
void cross(const double* a, const double* b, double* c) {
  const double r[3] = {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
  std::memcpy(c, r, sizeof r);
}
double norm(const double* a) { return std::sqrt(dot(a, a)); }
bool bit(const int8_t* flags, int k) { return (flags[k - 1] & 1) != 0; }

cv::ArcRange range_of(const double* w) { return kov::load<cv::ArcRange>(w, 0); }
int32_t dim_of(const double* c) { return cv::field(c, 1, 2) == cv::kSpaceCurve ? 3 : 2; }

// Point (order 0) or derivative (order 1) of arc `arc` of a record at t.
void eval(const double* c, int32_t arc, double t, int32_t order, double* p) {
  int32_t adr = 0;
  adrarc(c, &arc, &adr);
  const int32_t dim = dim_of(c);
  p[2] = 0.0;
  appor(c + (adr - 1), &t, p, &dim, &order);
}
void window_end(const double* c, const double* w, int end, double* p, double* d = nullptr) {
  const cv::ArcRange r = range_of(w);
  const int32_t arc = end == 1 ? r.a : r.b;
  const double t = end == 1 ? r.t0 : r.t1;
  eval(c, arc, t, 0, p);
  if (d) eval(c, arc, t, 1, d);
}
// A curve record of window w of curve record c alone: its arcs a to b,
// the first running from t0 and the last to t1 re-expressed over [0, 1];
// a temporary element made of it spans the window and no more. The arcs'
// boxes are kept: they hold the pieces cut from them.
std::vector<double> window_copy(const double* c, const double* w) {
  const cv::ArcRange r = range_of(w);
  const int32_t na = cv::field(c, 1, 1), dim = dim_of(c);
  const int32_t a = std::max<int32_t>(1, r.a), b = std::min<int32_t>(na, std::max<int32_t>(r.a, r.b));
  std::vector<double> out(1, 0.0);
  cv::HeaderWord head = cv::header(c, 1);
  head.f1 = static_cast<int16_t>(std::max<int32_t>(0, b - a + 1));
  for (int32_t arc = a; arc <= b; ++arc) {
    int32_t adr = 0, n = arc;
    adrarc(c, &n, &adr);
    const int32_t length = std::max<int32_t>(1, cv::field(c, adr, 1)), nc = cv::field(c, adr, 2);
    const size_t at = out.size();
    out.insert(out.end(), c + (adr - 1), c + (adr - 1 + length));
    const double s0 = arc == r.a ? r.t0 : 0.0, s1 = arc == r.b ? r.t1 : 1.0;
    if ((s0 != 0.0 || s1 != 1.0) && nc >= 1 && 1 + dim * nc <= length) {
      const double scale = s1 - s0;
      double work = 0.0;
      for (int32_t k = 0; k < dim; ++k) {
        double* block = out.data() + at + 1 + static_cast<size_t>(k) * nc;
        fosfor(block, block, &nc, &scale, &s0, &work);
      }
    }
  }
  cv::set_header(out.data(), 1, head);
  return out;
}

bool window_closed(const double* c, const double* w) {
  double p[3], q[3];
  window_end(c, w, 1, p);
  window_end(c, w, 2, q);
  const double r = tl(1);
  return cadis(p, q, &kThree) < r * r;
}

// The record at a legacy address of the model memory.
const double* at(double* data, int32_t address) {
  return kov::legacy_elem(data, static_cast<std::ptrdiff_t>(kov::shw::records_offset()) + address);
}

// Plane frame (origin, u, v, one after the other) through p normal to the
// unit vector n; the frame of the equation comes by columns.
void normal_plane(const double* p, const double* n, double* frame) {
  const double e = -dot(n, p);
  double columns[9];
  eparmp(&n[0], &n[1], &n[2], &e, columns);
  for (int r = 0; r < 3; ++r)
    for (int k = 0; k < 3; ++k) frame[3 * r + k] = columns[3 * k + r];
}

// The crossing of a window with the plane of a frame (origin, u, v one
// after the other), which the crossing reads by columns.
void cross_plane(const double* frame, const double* c, const double* w, const double* ref, int32_t* arc, double* t,
                 double* point, int32_t* status) {
  double columns[9];
  for (int r = 0; r < 3; ++r)
    for (int k = 0; k < 3; ++k) columns[3 * k + r] = frame[3 * r + k];
  xplcr2(columns, c, w, ref, arc, t, point, status);
}

void trace(const char* text, int32_t code) { bftier(&code, text, static_cast<int32_t>(std::strlen(text))); }

// The exits of crveri: an error reported with severity 4 (36) or 3, a
// warning with severity 1; every exit traced.
int32_t finish(int32_t* status, int32_t code, bool warning = false) {
  *status = code;
  if (code != 0) {
    const int32_t severity = warning ? 1 : (code == 36 ? 4 : 3);
    const int8_t kind = -1;
    su2ier(&code, &severity, &kind);
  }
  trace("CRVERI;", code);
  return 0;
}

}  // namespace

// ---------------------------------------------------------------- helpers

int32_t verif(const double* c, const double* cw, const double* a, const double* aw, const double* dist,
              const int32_t* end, int8_t* match, double* point, double* t, int32_t* arc, double* tang,
              int32_t* status) {
  *status = 0;
  *match = 0;
  // The end point projected on the other curve's window: the foot of the
  // perpendicular (an end point lying on the window is its own foot).
  for (int pass = 0; pass < 2; ++pass) {
    const int e = pass == 0 ? *end : 3 - *end;
    double p[3], foot[3], tangent[3] = {0, 0, 0}, u = 0.0;
    int32_t on = 0;
    window_end(c, cw, e, p);
    const cv::ArcRange ar = range_of(aw);
    int32_t adr = 0, arc1 = ar.a;
    adrarc(a, &arc1, &adr);
    if (ar.a == ar.b && cv::field(a, adr, 2) == 1) {
      // A point: its own foot, with no tangent.
      eval(a, ar.a, ar.t0, 0, foot);
      on = ar.a;
      u = ar.t0;
    } else {
      kuipor(p, a, aw, &u, &on, foot, tangent);
    }
    if (on == 0 || cadis(p, foot, &kThree) > *dist) continue;
    *match = pass == 0 ? -1 : 0;
    std::memcpy(point, foot, sizeof foot);
    std::memcpy(tang, tangent, sizeof tangent);
    *t = u;
    *arc = on;
    return 0;
  }
  *status = 1;
  return 0;
}

int32_t s2ddww(const double* c, const double* cw, const double* s, const double* sw, double* centre, double* near,
               int32_t* status) {
  *status = 0;
  double mass = 0.0, inertia[9];
  const int32_t n = 3, mode = 1;
  const double dens = 1.0;
  if (couin(c, cw, &n, &dens, &mode, &mass, centre, inertia, status) != 0 || *status != 0) return 0;
  std::memcpy(near, centre, 3 * sizeof(double));
  // Temporary records of both curves; both are deleted on every path.
  struct Temporary {
    int32_t words[2] = {0, 0};
    ~Temporary() {
      int32_t st = 0;
      const int32_t zero = 0;
      if (words[0] != 0) ypudel(words, &zero, &st);
    }
  } tc, ts;
  // The temporaries span the two windows, not the whole records.
  const std::vector<double> cwin = window_copy(c, cw), swin = window_copy(s, sw);
  const int32_t code = 3, one = 1, options = 0;
  if (ypxbme(&code, &one, cwin.data(), &options, tc.words, status) != 0) return 0;
  if (ypxbme(&code, &one, swin.data(), &options, ts.words, status) != 0) return 0;
  double between = 0.0, tcv = 0.0, tsv = 0.0, to_spine = 0.0, u = 0.0;
  int32_t lc = 0, ls = 0, loc = 0;
  if (wsddww(&tc.words[0], &ts.words[0], &between, &lc, &tcv, &ls, &tsv, status) != 0) return 0;
  if (wsddow(centre, &ts.words[0], &to_spine, &loc, &u, status) != 0) return 0;
  // The curve comes nearer to the spine than its centroid: the point of
  // the curve nearest to the spine stands for the section.
  if (between < to_spine && lc >= 1) eval(cwin.data(), lc, tcv, 0, near);
  return 0;
}

int32_t s2spnln(const double* p, const double* n, const double* s, const double* sw, const double* limit, double* t,
                double* work, double* point, double* tang, int32_t* status) {
  *status = 0;
  (void)work;
  int32_t step = 1;
  int32_t tmp[2] = {0, 0};
  const int32_t code = 3, one = 1, options = 0, zero = 0;
  const auto fail = [&](int32_t st) {
    int32_t ignored = 0;
    if (tmp[0] != 0) ypudel(tmp, &zero, &ignored);
    *status = st;
    trace("PB S2SPNLN: GENCRV/SPINE;", st + 1000 * step);
    return 1;
  };
  // The temporary spans the spine's window, not its whole record.
  const std::vector<double> swin = window_copy(s, sw);
  if (ypxbme(&code, &one, swin.data(), &options, tmp, status) != 0) return fail(*status);
  step = 2;
  double distance = 0.0;
  int32_t loc = 0;
  if (wsddow(p, &tmp[0], &distance, &loc, t, status) != 0 || loc < 1) return fail(*status != 0 ? *status : 23);
  // The point and the unit tangent read off the window's record; the
  // parameter goes back onto the spine's own arc.
  step = 3;
  eval(swin.data(), loc, *t, 0, point);
  step = 4;
  eval(swin.data(), loc, *t, 1, tang);
  {
    const cv::ArcRange r = range_of(sw);
    const int32_t arc = std::max<int32_t>(1, r.a) + loc - 1;
    const double s0 = arc == r.a ? r.t0 : 0.0, s1 = arc == r.b ? r.t1 : 1.0;
    *t = s0 + (s1 - s0) * *t;
  }
  if (!(devor(tang, &kThree) > 0.0)) return fail(23);
  step = 5;
  if (std::fabs(dot(tang, n)) > *limit) return fail(172);
  step = 6;
  if (ypudel(tmp, &zero, status) != 0) {
    tmp[0] = 0;
    return fail(*status);
  }
  return 0;
}

int32_t xcrcrs(const double* a, const double* b, const double* aw, const double* bw, int32_t* arca, int32_t* arcb,
               double* ta, double* tb, int32_t* count) {
  *count = 0;
  constexpr int32_t kRoom = 16;
  const int32_t room = kRoom;
  int32_t n = 0, ra[kRoom], rb[kRoom], st = 0;
  double sa[kRoom], sb[kRoom], d[kRoom], dmin = 0.0;
  xcrcr1(a, aw, b, bw, &room, &n, ra, sa, rb, sb, d, &dmin, &st);
  if (st != 0 || n == 0 || dmin > tl(2)) return 0;
  // A crossing beyond a window's end is moved onto it, and kept while the
  // moved point stays within the crossing's tolerance.
  const auto clamp_to = [](const double* c, const double* w, int32_t* arc, double* t) {
    const cv::ArcRange r = range_of(w);
    const double key = *arc + *t;
    if (key < r.a + r.t0) *arc = r.a, *t = r.t0;
    if (key > r.b + r.t1) *arc = r.b, *t = r.t1;
    (void)c;
  };
  for (int32_t k = 0; k < n; ++k) {
    if (d[k] > tl(2)) continue;
    double p[3], q[3];
    eval(a, ra[k], sa[k], 0, p);
    int32_t xa = ra[k], xb = rb[k];
    double ua = sa[k], ub = sb[k];
    clamp_to(a, aw, &xa, &ua);
    clamp_to(b, bw, &xb, &ub);
    double pa[3], pb[3];
    eval(a, xa, ua, 0, pa);
    eval(b, xb, ub, 0, pb);
    eval(b, rb[k], sb[k], 0, q);
    if (cadis(pa, p, &kThree) > tl(4) || cadis(pb, q, &kThree) > tl(4)) continue;
    arca[*count] = xa;
    arcb[*count] = xb;
    ta[*count] = ua;
    tb[*count] = ub;
    ++*count;
  }
  return 0;
}

// ---------------------------------------------------------------- crveri

int32_t crveri(double* data, const double* spine, const double* sw, const int32_t* kk, const double* curve,
               const double* cw, const int32_t* gcurves, const int32_t* gwindows, const int32_t* law_base,
               const int32_t* laws, const int8_t* flags, double* spos, int32_t* sarc, double* frame, double* area,
               int8_t* direction, int8_t* closed, double* meet, int32_t* marc, double* mt, int8_t* gdir,
               int8_t* orient, int8_t* reversed, int8_t* crossing, int32_t* carc, double* ct, int32_t* kinks,
               int16_t* signs, const int32_t* strict, int8_t* spine_closed, const int8_t* skip, int32_t* status) {
  // 1. Clear; guides to meet.
  *status = 0;
  *reversed = 0;
  *crossing = 0;
  std::fill(frame, frame + 12, 0.0);
  const int32_t k = *kk;
  const double R = tl(1), R2 = R * R;
  if (bit(flags, 1)) S.guides = 0;
  else if (bit(flags, 2)) S.guides = 1;
  else if (bit(flags, 3)) S.guides = 2;
  const int32_t met = std::min<int32_t>(S.guides, kMaxGuides - 1);
  const int32_t G = met + (bit(flags, 4) ? 1 : 0);
  const auto guide = [&](int32_t j) { return at(data, gcurves[j - 1]); };
  const auto gwin = [&](int32_t j) { return at(data, gwindows[j - 1]); };
  const bool skipped = (*skip & 1) != 0;
  const cv::ArcRange spr = range_of(sw);
  const double start_key = spr.a + spr.t0, end_key = spr.b + spr.t1;

  // 2. First section: the sweep's initial state.
  if (k == 1 && !skipped) {
    *direction = -1;
    orient[0] = -1;
    *kinks = 0;
    signs[0] = signs[1] = 0;
    S.fixed = 0;
    S.closed_law = false;
    std::fill(S.undetermined, S.undetermined + kMaxGuides, false);
    const bool sc = window_closed(spine, sw);
    closed[1] = sc ? -1 : 0;
    *spine_closed = sc ? -1 : 0;
    for (int32_t j = 1; j <= G; ++j) closed[1 + j] = window_closed(guide(j), gwin(j)) ? -1 : 0;
    int32_t adr = 0, arc = spr.a;
    adrarc(spine, &arc, &adr);
    orient[1] = spr.a == spr.b && cv::field(spine, adr, 2) == 2 ? -1 : 0;
  }
  const bool spine_is_closed = (*spine_closed & 1) != 0;
  const bool increasing0 = (*direction & 1) != 0;
  (void)increasing0;

  // 3, 4, 5. Kind of the section and its plane.
  const cv::ArcRange cr = range_of(cw);
  int32_t adr = 0, first_arc = cr.a;
  adrarc(curve, &first_arc, &adr);
  const bool is_point = cr.a == cr.b && cv::field(curve, adr, 2) == 1;
  double plane[9] = {0}, p0[3], d0[3], p1[3], d1[3];
  window_end(curve, cw, 1, p0, d0);
  window_end(curve, cw, 2, p1, d1);
  bool is_closed = false;
  int32_t kind = 0;
  if (!is_point) {
    double nine[9];
    int32_t st = 0;
    if (typcrv(curve, cw, &kind, nine, &st) == 1 || kind == 3) return finish(status, 171);
    if (kind == 1) {
      const double ld = norm(d0);
      const double limit = std::min(std::sin(tl(10)), ld > 0.0 ? R / ld : 1.0);
      double u[3] = {d0[0], d0[1], d0[2]}, t = 0.0, work[3], foot[3], st_t[3];
      devor(u, &kThree);
      if (s2spnln(p0, u, spine, sw, &limit, &t, work, foot, st_t, &st) != 0) return finish(status, st);
      double v[3];
      parbis(st_t, u, v, &kThree);
      std::memcpy(plane, p0, sizeof p0);
      std::memcpy(plane + 3, u, sizeof u);
      std::memcpy(plane + 6, v, sizeof v);
    } else {
      std::memcpy(plane, nine, sizeof nine);
      is_closed = cadis(p0, p1, &kThree) < R2;
      if (k == 1) {
        closed[0] = is_closed ? -1 : 0;
      } else {
        const bool first_closed = (closed[0] & 1) != 0;
        if (first_closed && !is_closed) return finish(status, 169);
        if (!first_closed && is_closed) return finish(status, 170);
      }
    }
    if (k == 1 && kind == 1) closed[0] = 0;
  } else {
    double t = 0.0, foot[3], scratch = 0.0;
    int32_t arc = 0;
    kuipar(p0, spine, sw, &t, &arc, foot, &scratch);
    if (arc == 0) return finish(status, 23);
    double tg[3];
    eval(spine, arc, t, 1, tg);
    devor(tg, &kThree);
    normal_plane(p0, tg, plane);
    if (k == 1) closed[0] = 0;
  }

  // 6. Centroid and the point standing for the section.
  double centre[3], near[3];
  if (is_point) {
    std::memcpy(centre, p0, sizeof p0);
    std::memcpy(near, p0, sizeof p0);
  } else {
    int32_t st = 0;
    s2ddww(curve, cw, spine, sw, centre, near, &st);
    if (st != 0) return finish(status, 36);
  }

  // 7. The spine crosses the section's plane along its normal.
  int32_t xarc = 0, st = 0;
  double xt = 0.0, xp[3];
  cross_plane(plane, spine, sw, near, &xarc, &xt, xp, &st);
  if (st != 0) return finish(status, 181);
  double tangent[3], normal[3];
  eval(spine, xarc, xt, 1, tangent);
  devor(tangent, &kThree);
  parbis(plane + 3, plane + 6, normal, &kThree);
  const double t10 = tl(10);
  if (neslin(tangent, normal, &t10) != 1) return finish(status, 172);

  // 8. Distance of the section from the normal plane at the crossing.
  double dmax = 0.0;
  bool pending = false;
  if (!is_point) {
    double nplane[9], dmin = 0.0;
    const double zero = 0.0;
    normal_plane(xp, tangent, nplane);
    diplco(curve, cw, nplane, &zero, &dmin, &dmax);
    pending = dmax > tl(2);
  }

  // 9, 10. Position along the spine.
  double key = xarc + xt;
  bool increasing = (*direction & 1) != 0;
  if (k >= 2) {
    const double prev = sarc[k - 2] + spos[k - 2];
    if (std::fabs(key - prev) <= kKeyGap) return finish(status, 23);
    if (k == 2) {
      if (key < prev) increasing = false;
    } else if (increasing && key <= prev + kKeyGap) {
      if (spine_is_closed && key < start_key + kKeyGap) key = end_key;
      else return finish(status, 173);
    } else if (!increasing && key >= prev - kKeyGap) {
      if (spine_is_closed && key > end_key - kKeyGap) key = start_key;
      else return finish(status, 173);
    }
    if (spine_is_closed && k == 2) {
      cv::ArcRange part = spr;
      part.b = static_cast<int16_t>(xarc);
      part.t1 = xt;
      double cum[256], to_here = 0.0, whole = 0.0;
      if (part.b - part.a < 255 && spr.b - spr.a < 255) {
        longa(spine, reinterpret_cast<const double*>(&part), cum, &to_here);
        longa(spine, sw, cum, &whole);
      }
      if (whole > 0.0 && to_here / whole > 0.5) {
        sarc[0] = spr.b;
        spos[0] = spr.t1;
        increasing = false;
      } else {
        sarc[0] = spr.a;
        spos[0] = spr.t0;
        increasing = true;
      }
    } else if (spine_is_closed && k >= 3) {
      if (std::fabs(key - start_key) <= 0.001 || std::fabs(key - end_key) <= 0.001)
        key = increasing ? end_key : start_key;
    }
    *direction = increasing ? -1 : 0;
  }
  if (key == end_key) {
    sarc[k - 1] = spr.b;
    spos[k - 1] = spr.t1;
  } else if (key == start_key) {
    sarc[k - 1] = spr.a;
    spos[k - 1] = spr.t0;
  } else {
    sarc[k - 1] = xarc;
    spos[k - 1] = xt;
  }

  // 11. Guide meetings, origin and first axis.
  double origin[3], axis[3];
  const bool single_straight = (orient[1] & 1) != 0;
  const auto record_direction = [&](int32_t j, const double* gt) -> bool {
    const double c = dot(tangent, gt);
    const bool determined = std::fabs(c) >= tl(5);
    if (k == 1 && !skipped) {
      S.undetermined[j] = !determined;
      gdir[j - 1] = c >= 0.0 ? -1 : 0;
      return true;
    }
    if (!determined) return true;
    if (S.undetermined[j]) {
      S.undetermined[j] = false;
      gdir[j - 1] = c >= 0.0 ? -1 : 0;
      return true;
    }
    return ((gdir[j - 1] & 1) != 0) == (c >= 0.0);
  };
  if (bit(flags, 1)) {
    if (is_closed) {
      std::memcpy(origin, single_straight ? p0 : xp, sizeof origin);
      double c2[3] = {centre[0], centre[1], centre[2]};
      sub(c2, p0, axis);
      if (norm(axis) <= R) {
        for (int q = 0; q < 3; ++q) c2[q] = (9.0 * centre[q] + p0[q]) / 10.0;
        sub(c2, origin, axis);
      }
    } else {
      std::memcpy(origin, single_straight ? p0 : xp, sizeof origin);
      sub(p1, p0, axis);
    }
  } else if (!is_closed) {
    int end_met[3] = {0, 0, 0};
    for (int32_t j = 1; j <= met; ++j) {
      const int32_t tried = j == 2 ? 2 : 1;
      int8_t match = 0;
      double gt[3];
      int32_t vst = 0;
      verif(curve, cw, guide(j), gwin(j), &R2, &tried, &match, meet + 3 * (j - 1), mt + (j - 1), marc + (j - 1), gt,
            &vst);
      if (vst != 0) return finish(status, 174);
      if (j <= 2) end_met[j] = (match & 1) ? tried : 3 - tried;
      if (!record_direction(j, gt)) return finish(status, 245);
    }
    if (met >= 2 && end_met[1] == end_met[2]) return finish(status, 174);
    const bool rev = met >= 1 && end_met[1] == 2;
    *reversed = rev ? -1 : 0;
    std::memcpy(origin, rev ? p1 : p0, sizeof origin);
    sub(rev ? p0 : p1, origin, axis);
  } else {
    std::memcpy(origin, p0, sizeof origin);
    if (met >= 1) {
      const int32_t tried = 1;
      int8_t match = 0;
      double gt[3];
      int32_t vst = 0;
      verif(curve, cw, guide(1), gwin(1), &R2, &tried, &match, meet, mt, marc, gt, &vst);
      if (vst != 0) {
        int32_t ca[16], ga[16], n = 0, found = -1;
        double cu[16], gu[16];
        xcrcrs(curve, guide(1), cw, gwin(1), ca, ga, cu, gu, &n);
        const cv::ArcRange gr = range_of(gwin(1));
        for (int32_t q = 0; q < n && found < 0; ++q) {
          const double kc = ca[q] + cu[q], kg = ga[q] + gu[q];
          if (kc >= cr.a + cr.t0 && kc <= cr.b + cr.t1 && kg >= gr.a + gr.t0 && kg <= gr.b + gr.t1) found = q;
        }
        if (found < 0) return finish(status, 174);
        *crossing = -1;
        *carc = ca[found];
        *ct = cu[found];
        marc[0] = ga[found];
        mt[0] = gu[found];
        eval(guide(1), ga[found], gu[found], 0, meet);
        eval(guide(1), ga[found], gu[found], 1, gt);
        devor(gt, &kThree);
        std::memcpy(origin, meet, 3 * sizeof(double));
      } else {
        std::memcpy(origin, meet, 3 * sizeof(double));
      }
      gdir[0] = dot(tangent, gt) >= 0.0 ? -1 : 0;
    }
    sub(centre, origin, axis);
  }

  // 11d. Angle laws at the guides: the section leaves the guide at the
  // law's angle from the reference surface's tangent plane.
  if (!bit(flags, 1)) {
    if (k == 1 && !skipped && is_closed) S.closed_law = bit(flags, 2) && bit(flags, 5);
    for (int32_t j = 1; j <= std::min<int32_t>(met, 2); ++j) {
      const bool asked = is_closed ? (j == 1 && S.closed_law) : bit(flags, 4 + j);
      if (!asked) continue;
      const int32_t entry = *law_base + j;
      const double* support = at(data, gcurves[entry - 1]);
      const double* swin = at(data, gwindows[entry - 1]);
      int32_t larc = 0, lst = 0;
      double lt = 0.0, lp[3];
      cross_plane(plane, support, swin, meet + 3 * (j - 1), &larc, &lt, lp, &lst);
      if (lst != 0) return finish(status, 176);
      double n[3];
      const int32_t w1 = 0, w2 = 0;
      s2xnor(&entry, support, &larc, &lt, &w1, &w2, n, &lst);
      if (lst != 0) return finish(status, lst);
      double u[3], v[3], out[3], ctan[3];
      parbis(n, tangent, u, &kThree);
      parbis(tangent, u, v, &kThree);
      const bool at_start = (j == 1) != ((*reversed & 1) != 0);
      if (at_start) std::memcpy(ctan, d0, sizeof ctan);
      else for (int q = 0; q < 3; ++q) ctan[q] = -d1[q];
      const int8_t first = k > 1 ? -1 : 0, side = 0;
      const double* law = at(data, laws[j - 1]);
      crver3(u, v, ctan, &first, &side, law, &larc, &lt, &S.fixed, signs, out);
      if (neslin(out, ctan, &t10) != 1) return finish(status, 176);
    }
    // 11e. The further guide crosses the section's plane along its tangent.
    if (bit(flags, 4) && !is_closed && !is_point) {
      int32_t farc = 0, fst = 0;
      double ft = 0.0, fp[3];
      cross_plane(plane, guide(G), gwin(G), origin, &farc, &ft, fp, &fst);
      if (fst != 0) return finish(status, 175);
      double v0[3], v1[3];
      sub(fp, p0, v0);
      sub(fp, p1, v1);
      if (neslin(v0, d0, &t10) != 1 && neslin(v1, d1, &t10) != 1) return finish(status, 175);
    }
  }

  // 12. Frame.
  std::memcpy(frame, origin, 3 * sizeof(double));
  std::memcpy(frame + 9, tangent, 3 * sizeof(double));
  std::memcpy(frame + 3, axis, 3 * sizeof(double));
  if (is_point) return finish(status, 0);
  const double length = norm(axis);
  if (bit(flags, 3)) {
    for (int q = 9; q < 12; ++q) frame[q] *= length;
  } else if (length > 0.0) {
    for (int q = 3; q < 6; ++q) frame[q] /= length;
  }
  // The second axis is as long as the first (the unit spine tangent across
  // it), so that the frame scaled by the first axis's length is orthonormal.
  cross(tangent, frame + 3, frame + 6);

  // 13. Area in the frame, at true scale.
  if (is_closed || bit(flags, 7) || bit(flags, 8)) {
    int32_t len = 0;
    loncrb(curve, &len);
    kov::sweep::RealTable moved;
    if (!moved.take(len + 1)) return finish(status, 36);
    double e[3][3];
    std::memcpy(e[0], axis, sizeof e[0]);
    devor(e[0], &kThree);
    std::memcpy(e[2], tangent, sizeof e[2]);
    cross(e[2], e[0], e[1]);
    double m[12];
    const double s = length > 0.0 ? 1.0 / length : 1.0;
    for (int row = 0; row < 3; ++row) {
      for (int col = 0; col < 3; ++col) m[row + 3 * col] = s * e[row][col];
      m[9 + row] = -s * dot(e[row], origin);
    }
    if (tpcour(m, curve, moved.data()) != 0) return finish(status, 36);
    double a = supair(moved.data(), cw);
    if ((*reversed & 1) != 0) a = -a;
    if (is_closed) a = std::fabs(a);
    *area = length * length * a;
    if (bit(flags, 7) && bit(flags, 8)) {
      const double* law = at(data, laws[bit(flags, 6) ? 2 : 1]);
      double value = 0.0;
      const int32_t order = 0;
      int32_t lst = 0;
      evaloi(law, &sarc[k - 1], &spos[k - 1], &order, &value, &lst);
      if (value < 0.0) return finish(status, 177);
    } else if (bit(flags, 7)) {
      if (k == 1) orient[0] = *area >= 0.0 ? -1 : 0;
      else if (((orient[0] & 1) != 0) != (*area >= 0.0)) return finish(status, 178);
    }
  }

  // 14. Tangent discontinuities.
  int32_t cls = 0, n2 = 0;
  s2crvpt(curve, cw, &cls);
  if (cls == 3) {
    const int32_t cap = 3 + (cr.b - cr.a + 1);
    kov::sweep::RealTable table;
    if (!table.take(cap)) return finish(status, 36);
    int32_t ast = 0, n1 = 0, cl = 0;
    if (crvana(curve, cw, table.data(), &cap, &ast) != 0) return finish(status, 36);
    const double bound = R;
    dictgt(cw, table.data(), &bound, &t10, &n1, &n2, &cl);
  }
  if (n2 != 0) {
    if (*strict == 0 && *kinks != 0 && n2 != *kinks) return finish(status, 179);
    *kinks = std::max(*kinks, n2);
    if (!skipped) return finish(status, 180, true);
    return finish(status, 0);
  }
  if (pending && !skipped) {
    const int32_t code = 1, severity = 1, items = 1, none = 0;
    const int8_t wkind = 0;
    su2put(&code, &severity, &wkind, &items, &none, &none, nullptr, &dmax, nullptr, "", 0);
  }
  return finish(status, 0);
}
