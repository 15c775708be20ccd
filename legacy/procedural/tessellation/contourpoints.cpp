// Contour discretisation of a face: every contour edge walked arc by arc
// along its curve in the support's parameter plane, with steps adapted to
// the curvature so that the chord keeps within the sag and no chord is
// longer than the working step; the points and bars of the contours in
// patch coordinates, chained around each contour.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "facetables.h"
#include "kov/kovcurves.h"
#include "kov/lxsyscomd.h"
#include "kov/sharedwords.h"
#include "kovcdbentity.h"
#include "kovgeometry.h"
#include "kovlxmaths.h"
#include "kovlxsystem.h"
#include "kovtessellation.h"
#include "tess_internal.h"

using namespace kov::tess;
using namespace kov::tess::ft;

namespace {

double* record_words(int32_t address) { return kov::shw::record(address); }
int16_t h16(const double* w, int k) { return kov::load<int16_t>(w, 2 * k); }

// Record of kind `kind` and its length in words; null when it has none.
double* element_record(int32_t element, int32_t kind, int32_t* length) {
  int32_t address = 0;
  if (adres1(&element, &kind, &address, length) != 0) return nullptr;
  return record_words(address);
}

// Whether a curve record of `length` words holds the face arcs first..last
// inside the record, each on a patch of a support of rows x columns
// patches (a plane is one patch): a record of another form is refused
// before it is read, since the patch an arc names indexes the face's grid
// lines.
bool face_arcs_fit(const double* rec, int32_t length, int32_t first, int32_t last, int32_t rows, int32_t columns) {
  return kov::curves::surface_curve_words(rec, length, true, rows, columns) > 0 && first >= 1 && first <= last &&
         last <= h16(rec, 0);
}

// One evaluated point of an arc walk.
struct ArcPoint {
  double t = 0, u = 0, v = 0, x[3] = {0, 0, 0};
  double tangent[3] = {0, 0, 0}, speed = 0;      // unit tangent in space and its former length
  double ptangent[2] = {0, 0}, pspeed = 0;        // the same in the parameter plane
  double du[3] = {0, 0, 0}, dv[3] = {0, 0, 0};  // surface derivatives
};

struct ArcWalk {
  int32_t type;
  const double* arc;
  const double* support;
  const double* patch = nullptr;
  int32_t n = 0;
  int iso = 0;  // 0 general, 1 constant v, 2 constant u
  double fixed = 0, c0 = 0, c1 = 0;
  double iso_coef[3][21] = {};
  int32_t iso_n = 0;

  const double* ucoef() const { return arc + 2; }
  const double* vcoef() const { return arc + 2 + n; }

  bool eval(double t, ArcPoint* p) const {
    p->t = t;
    const int32_t three = 3, two = 2;
    if (iso == 0) {
      double du = 0, dv = 0;
      corde2(&t, &n, ucoef(), &p->u, &du, vcoef(), &p->v, &dv);
      if (type == 4) {
        const int32_t one = 1;
        const double zero = 0.0;
        if (pnpln(support, &p->u, &p->v, &one, &zero, &p->x[0], &p->x[1], &p->x[2]) != 0) return false;
        p->tangent[0] = du, p->tangent[1] = dv, p->tangent[2] = 0.0;
      } else {
        const int32_t ld = 1, npt = 1, yes = 1, no = 0;
        double duu[3], dvv[3], duv[3], nor[3];
        colt(patch, &p->u, &p->v, &ld, &npt, &yes, &yes, &yes, &no, &no, &no, &no, p->x, p->du, p->dv, duu, dvv,
             duv, nor);
        for (int k = 0; k < 3; ++k) p->tangent[k] = du * p->du[k] + dv * p->dv[k];
        p->ptangent[0] = du, p->ptangent[1] = dv;
        p->pspeed = std::sqrt(devor(p->ptangent, &two));
      }
    } else {
      const double s = c1 * t + c0;
      double d[3];
      corde3(&s, &iso_n, iso_coef[0], &p->x[0], &d[0], iso_coef[1], &p->x[1], &d[1], iso_coef[2], &p->x[2], &d[2]);
      for (int k = 0; k < 3; ++k) p->tangent[k] = c1 * d[k];
      if (iso == 1)
        p->u = s, p->v = fixed;
      else
        p->u = fixed, p->v = s;
    }
    p->speed = std::sqrt(devor(p->tangent, &three));
    return true;
  }
};

// Makes the arc point table hold `words` 8-byte words.
bool arc_table_room(int32_t* table, int32_t words) {
  if (table[0] != 0 && table[2] >= words) return true;
  const int32_t kind = 3;
  int32_t index = 0;
  if (altes(data, &kind, &words, &index, &table[0]) != 0) return false;
  table[1] = index;
  table[2] = words;
  return true;
}

void put_point(int32_t* table, int32_t k, const ArcPoint& p) {
  double* r = kov::legacy_elem(data, table[1]) + 5 * (k - 1);
  r[0] = p.u, r[1] = p.v, r[2] = p.x[0], r[3] = p.x[1], r[4] = p.x[2];
}

}  // namespace

int32_t fouges(const int32_t* type, const double* arc, const double* support, const double* t0, const double* t1,
               const double* sag, const double* step, int32_t* table, int32_t* count, int32_t* status) {
  *status = 0;
  *count = 0;
  auto fail = [&](int32_t st, int32_t code) {
    *status = code;
    trace_icod(st, "FOUGES  ", code + 1000 * st);
    return 0;
  };
  ArcWalk w{*type, arc, support};
  w.n = h16(arc, 1);
  if (w.n < 1 || w.n > 21) return fail(2, 27);
  if (*type != 4) {
    const int32_t iu = h16(arc + 1, 0), iv = h16(arc + 1, 1);
    int32_t adr = 0;
    adrcar(support, &iu, &iv, &adr);
    w.patch = support + (adr - 1);
    const double* u = w.ucoef();
    const double* v = w.vcoef();
    const int32_t nu = h16(w.patch, 1), nv = h16(w.patch, 2);
    if (w.n < 3 && (w.n < 2 || std::fabs(v[1]) < 1e-15) && nu <= 21) {
      const int32_t mode = 1;
      w.iso = 1, w.fixed = v[0], w.c0 = u[0], w.c1 = w.n > 1 ? u[1] : 0.0, w.iso_n = nu;
      soeur(w.patch, &mode, &w.fixed, w.iso_coef[0], w.iso_coef[1], w.iso_coef[2]);
    } else if (w.n < 3 && std::fabs(u[1]) < 1e-15 && nv <= 21) {
      const int32_t mode = 2;
      w.iso = 2, w.fixed = u[0], w.c0 = v[0], w.c1 = v[1], w.iso_n = nv;
      soeur(w.patch, &mode, &w.fixed, w.iso_coef[0], w.iso_coef[1], w.iso_coef[2]);
    }
  }
  if ((table[0] == 0 || table[2] < 10) && !arc_table_room(table, 500)) return fail(1, 36);
  const double a = *t0, b = *t1, s = *sag, h_max = *step;
  const bool short_walk = w.iso != 0 || (w.n == 1 && *type == 4);
  const double h0 = short_walk ? b - a : static_cast<double>(0.001f) * (b - a);
  ArcPoint prev, cur;
  if (!w.eval(a, &prev) || !w.eval(a + h0, &cur)) return fail(3, 27);
  put_point(table, 1, prev);
  put_point(table, 2, cur);
  *count = 2;
  if (short_walk || std::fabs(cur.t - b) < 1e-12) return 0;
  bool first = true;
  // The walk moves forward by at least a small share of the interval, so
  // that it always ends.
  const double least = 1e-9 * std::fabs(b - a);
  // An arc takes at most this many points: a finer walk than that is
  // refused as a table the mesher cannot give it.
  constexpr int32_t kMaxArcPoints = 100000;
  for (int guard = 0; guard < 1000000; ++guard) {
    const double dt = cur.t - prev.t;
    double sp = cur.speed * dt;
    if (std::fabs(sp) < 1e-15) sp = prev.speed * dt;
    double q = 0.0;
    if (std::fabs(sp) >= 1e-300) {
      double k2 = 0;
      for (int k = 0; k < 3; ++k) {
        const double kk = (cur.tangent[k] - prev.tangent[k]) / sp;
        k2 += kk * kk;
      }
      q = k2 * s * s;
    }
    if (w.iso == 0 && *type != 4) {
      double psp = cur.pspeed * dt;
      if (std::fabs(psp) < 1e-15) psp = prev.pspeed * dt;
      if (std::fabs(psp) >= 1e-300) {
        double k[2] = {(cur.ptangent[0] - prev.ptangent[0]) / psp, (cur.ptangent[1] - prev.ptangent[1]) / psp};
        double q2 = (k[0] * k[0] + k[1] * k[1]) * s * s;
        const int32_t two = 2;
        devor(k, &two);
        if (q2 > 1e-15) {
          double wv[3], ww = 0;
          for (int c = 0; c < 3; ++c) wv[c] = k[0] * cur.du[c] + k[1] * cur.dv[c], ww += wv[c] * wv[c];
          if (ww > 0) q2 /= ww;
        }
        q = std::max(q, q2);
      }
    }
    double h = 0.0;
    const double sprev = prev.speed;
    if (q <= 1e-15) {
      h = sprev > 1e-300 ? h_max / sprev : b - a;
    } else {
      const double sv = sprev < 1e-15 ? cur.speed : sprev;
      h = (2.0 * s / sv) * std::sqrt(2.0 * std::sqrt(1.0 / q + 1.0) + 2.0);
      if (sv * h > h_max) h *= h_max / (sv * h);
    }
    if (!(h > least)) h = least;
    ArcPoint next;
    int32_t k = *count;
    // The point that replaces the estimate point is one step from the
    // arc's start, not from the dropped point: a step from there would make
    // the first chord longer than the working step allows.
    const ArcPoint& from = first ? prev : cur;
    if (!first) ++k;
    if (k > kMaxArcPoints) return fail(1, 36);
    double tn = from.t + h;
    const bool last = tn >= b;
    if (last) tn = b;
    if (!w.eval(tn, &next)) return fail(3, 27);
    if (5 * k > table[2] && !arc_table_room(table, 5 * k + 200)) return fail(1, 36);
    put_point(table, k, next);
    *count = k;
    if (first) {
      // The second point only served to estimate the first curvature.
      first = false;
      cur = next;
    } else {
      prev = cur;
      cur = next;
    }
    if (last) break;
  }
  return 0;
}

int32_t ysyfa2(const int32_t* skip, const int32_t* /*face*/, const int32_t* first_contour, const double* support,
               const int32_t* type, const double* working, const double* step, int32_t* table, int32_t* status) {
  *status = 0;
  FaceState& st = face_state();
  const double r3 = tol_real(3);
  st.umin = st.vmin = r3;
  st.umax = st.vmax = -r3;
  int32_t step_no = 0;
  const int32_t ncon = count(kCON), nare = count(kARE);
  if (*skip == 0) {
    for (int32_t c = *first_contour, gc = 0; !step_no && c >= 1 && c <= ncon && gc < ncon; ++gc) {
      int32_t previous_last = 0, contour_first = 0;
      for (int32_t e = get16(rec(kCON, c), con::FIRST), ge = 0; !step_no && e >= 1 && e <= nare && ge < nare; ++ge) {
        unsigned char* er = rec(kARE, e);
        const int32_t te = get32(er, are::TEDGE);
        if (te < 1 || te > topo().top[1][3]) {
          *status = 27, step_no = 1;
          break;
        }
        const unsigned char* tr = top_record(1, te);
        const int32_t twin = get32(tr, edge::IAJUML);
        double sag = working[1];
        if (twin >= 1 && twin <= topo().top[1][3] &&
            get32(top_record(1, twin), edge::IAJELE) == get32(tr, edge::IAJELE))
          sag = working[0];
        const int32_t curve = get32(er, are::CURVE);
        int32_t arcs_length = 0, range_length = 0;
        const double* arcs = element_record(curve, 2, &arcs_length);
        const double* range = element_record(curve, 3, &range_length);
        const int32_t a_first = range && range_length >= 3 ? h16(range, 0) : 0;
        const int32_t a_last = range && range_length >= 3 ? h16(range, 1) : 0;
        if (!arcs || !range || range_length < 3) {
          *status = 27, step_no = 1;
          break;
        }
        // The patches its arcs name index the face's tables, sized by the
        // support's counts.
        if (!face_arcs_fit(arcs, arcs_length, a_first, a_last, st.ncu, st.ncv)) {
          *status = 186, step_no = 1;
          break;
        }
        const double r_t0 = range[1], r_t1 = range[2];
        const bool forward = get16(er, are::SENSE) == 1;
        int32_t edge_first = 0, edge_last = 0, made_before = 0;
        for (int32_t a = a_first; !step_no && a <= a_last; ++a) {
          int32_t adr = 0;
          adrarc(arcs, &a, &adr);
          const double* arc = arcs + (adr - 1);
          const int32_t iu = h16(arc + 1, 0), iv = h16(arc + 1, 1);
          st.iumin = std::min(st.iumin, iu), st.iumax = std::max(st.iumax, iu);
          st.ivmin = std::min(st.ivmin, iv), st.ivmax = std::max(st.ivmax, iv);
          const double t0 = a == a_first ? r_t0 : 0.0, t1 = a == a_last ? r_t1 : 1.0;
          if (*type != 4 && *type != 5) {
            *status = 27, step_no = 4;
            break;
          }
          int32_t n = 0;
          fouges(type, arc, support, &t0, &t1, &sag, step, table, &n, status);
          if (*status != 0) {
            step_no = 5;
            break;
          }
          n = std::max(n, 2);
          if (!room(st, kSOM, n, 100)) {
            *status = 36, step_no = 2;
            break;
          }
          if (!room(st, kBAR, n, 100)) {
            *status = 36, step_no = 3;
            break;
          }
          int32_t point_before = 0;
          for (int32_t k = 1; k <= n; ++k) {
            const double* ap = kov::legacy_elem(data, table[1]) + 5 * (k - 1);
            const int32_t p = ++st.tables[kSOM][3];
            unsigned char* pr = rec(kSOM, p);
            std::memset(pr, 0, 72);
            put16(pr, som::INI, 1);
            put16(pr, som::COD, 1);
            put16(pr, som::SIU, static_cast<int16_t>(iu));
            put16(pr, som::SIV, static_cast<int16_t>(iv));
            putd(pr, som::SWU, ap[0]);
            putd(pr, som::SWV, ap[1]);
            for (int x = 0; x < 3; ++x) putd(pr, som::XYZ + 8 * x, ap[2 + x]);
            if (k >= 2) {
              const int32_t b = ++st.tables[kBAR][3];
              unsigned char* br = rec(kBAR, b);
              std::memset(br, 0, 56);
              put16(br, fbar::TYP, 1);
              put16(br, fbar::NAR, static_cast<int16_t>(e));
              put32(br, fbar::SOM1, forward ? point_before : p);
              put32(br, fbar::SOM2, forward ? p : point_before);
              if (forward) {
                if (edge_first == 0) {
                  edge_first = b;
                } else {
                  put32(rec(kBAR, made_before), fbar::BANX, b);
                }
                edge_last = b;
              } else {
                if (edge_last == 0)
                  edge_last = b;
                else
                  put32(br, fbar::BANX, made_before);
                edge_first = b;
              }
              made_before = b;
            }
            point_before = p;
          }
        }
        if (step_no) break;
        put32(rec(kARE, e), are::FBAR, edge_first);
        put16(rec(kARE, e), are::KIND, 0);
        if (edge_last) put32(rec(kBAR, edge_last), fbar::BANX, 0);
        if (previous_last && edge_first) put32(rec(kBAR, previous_last), fbar::BANX, edge_first);
        if (contour_first == 0) contour_first = edge_first;
        if (edge_last) previous_last = edge_last;
        e = get16(rec(kARE, e), are::NEXT);
      }
      if (!step_no && previous_last && contour_first) put32(rec(kBAR, previous_last), fbar::BANX, contour_first);
      c = get16(rec(kCON, c), con::NEXT);
    }
  }
  if (!step_no && *skip <= 1) {
    const int32_t np = count(kSOM);
    for (int32_t p = 1; p <= np; ++p) {
      const unsigned char* pr = rec(kSOM, p);
      const double u = get16(pr, som::SIU) + getd(pr, som::SWU), v = get16(pr, som::SIV) + getd(pr, som::SWV);
      st.umin = std::min(st.umin, u), st.umax = std::max(st.umax, u);
      st.vmin = std::min(st.vmin, v), st.vmax = std::max(st.vmax, v);
    }
  }
  if (step_no) trace_icod(step_no, "YSYFA2  ", *status + 1000 * step_no);
  return 0;
}
