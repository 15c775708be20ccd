// One discretisation for every edge that two faces share: the point
// sequences of the two sides of an edge merged into one common sequence on
// the polyline of the face that dictates the edge's geometry (a plane
// before any other support), points within the sag dropped, the contour
// bars of both faces rebuilt from the common sequence and the new points
// snapped onto nearby grid lines. An edge of one face is only cleaned.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "facetables.h"
#include "kovlxsystem.h"
#include "kovtessellation.h"
#include "tess_internal.h"

using namespace kov::tess;
using namespace kov::tess::ft;

namespace {

constexpr int kFaces = 0, kEdges = 1;

int32_t top_count(int t) { return topo().top[t][1] ? topo().top[t][3] : 0; }
unsigned char* F(int32_t f) { return top_record(kFaces, f); }
unsigned char* E(int32_t e) { return top_record(kEdges, e); }
bool valid(int t, int32_t k) { return k >= 1 && k <= top_count(t); }

// Record k of a per-face table given by its descriptor (handle, element
// index, capacity, count) on the mesher base array.
unsigned char* drec(const int32_t* d, int words, int32_t k) {
  return reinterpret_cast<unsigned char*>(mesher_base() + (d[1] - 1) + static_cast<int64_t>(words) * (k - 1));
}
unsigned char* P(const int32_t* d, int32_t k) { return drec(d, som::kWords, k); }
// Gives the table `capacity` records of `words` words, contents kept.
bool grow(int32_t* d, int words, int32_t capacity) {
  const int32_t kind = 3, n = capacity * words;
  int32_t index = 0;
  if (altes(mesher_base(), &kind, &n, &index, &d[0]) != 0) return false;
  d[1] = index;
  d[2] = capacity;
  return true;
}

void xyz(const int32_t* d, int32_t p, double* x) {
  for (int k = 0; k < 3; ++k) x[k] = getd(P(d, p), som::XYZ + 8 * k);
}
// Point q of table dq takes the position of point p of table dp.
void move_onto(const int32_t* dq, int32_t q, const int32_t* dp, int32_t p) {
  double x[3];
  xyz(dp, p, x);
  for (int k = 0; k < 3; ++k) putd(P(dq, q), som::XYZ + 8 * k, x[k]);
}
double dist2(const int32_t* da, int32_t a, const int32_t* db, int32_t b) {
  double x[3], y[3];
  xyz(da, a, x);
  xyz(db, b, y);
  return (x[0] - y[0]) * (x[0] - y[0]) + (x[1] - y[1]) * (x[1] - y[1]) + (x[2] - y[2]) * (x[2] - y[2]);
}
bool fixed(const int32_t* d, int32_t p) { return get32(P(d, p), som::STRAV) == 1; }
void fix(const int32_t* d, int32_t p) { put32(P(d, p), som::STRAV, 1); }
int16_t code_of(const int32_t* d, int32_t p) { return get16(P(d, p), som::COD); }
bool significant(int32_t c) { return c >= 1 && c <= 4; }

// Edge point list: four words a position (side-1 point, code, side-2 point, code).
int32_t& ep_point(int32_t* list, int32_t k, int side) { return list[4 * (k - 1) + 2 * (side - 1)]; }
int32_t& ep_code(int32_t* list, int32_t k, int side) { return list[4 * (k - 1) + 2 * (side - 1) + 1]; }
// Common point list: three words a position (side-1 point, side-2 point, segment kind).
int32_t& cp_point(int32_t* list, int32_t k, int side) { return list[3 * (k - 1) + (side - 1)]; }
int32_t& cp_kind(int32_t* list, int32_t k) { return list[3 * (k - 1) + 2]; }

// The positions of one side of an edge being cleaned: points, codes and the
// length D of each position to the far end of the walk.
struct Side {
  const int32_t* d;
  std::vector<int32_t> p, c;
  std::vector<double> D;
  int32_t n() const { return static_cast<int32_t>(p.size()) - 1; }  // 1-based
  void remove(int32_t k) {
    p.erase(p.begin() + k);
    c.erase(c.begin() + k);
    D.erase(D.begin() + k);
  }
};

// Read into one of two sides kept from call to call (`slot` 0 or 1), so
// that their storage is taken once for the thread and then only cleared.
Side& read_side(int slot, const int32_t* d, int32_t* list, int32_t n, int side) {
  thread_local Side kept[2];
  Side& s = kept[slot];
  s.d = d;
  s.p.assign(1, 0);
  s.c.assign(1, 0);
  for (int32_t k = 1; k <= n; ++k) {
    s.p.push_back(ep_point(list, k, side));
    s.c.push_back(ep_code(list, k, side));
  }
  s.D.assign(s.p.size(), 0.0);
  return s;
}

// Cleaning of a side walked backwards from its end (D the length from each
// position to the end): points closer than `tol` are merged into the later
// one, or the insignificant one of the two is removed; the first segment
// always stays.
void clean_backwards(Side& s, double tol) {
  for (int32_t k = s.n() - 1; k >= 1; --k) {
    const double L = std::sqrt(dist2(s.d, s.p[k + 1], s.d, s.p[k]));
    if (L > tol) {
      s.D[k] = s.D[k + 1] + L;
    } else if (significant(s.c[k]) && significant(s.c[k + 1])) {
      if (k == 1) {
        s.D[1] = s.D[2] + L;
      } else {
        if (!fixed(s.d, s.p[k])) move_onto(s.d, s.p[k], s.d, s.p[k + 1]);
        s.D[k] = s.D[k + 1];
      }
    } else if (significant(s.c[k])) {
      s.D[k] = s.D[k + 1] + L;
      s.remove(k + 1);
    } else {
      s.remove(k);
    }
  }
}
// The same walked forwards (D the length from the first position); the last
// segment always stays.
void clean_forwards(Side& s, double tol) {
  for (int32_t k = 2; k <= s.n();) {
    const double L = std::sqrt(dist2(s.d, s.p[k - 1], s.d, s.p[k]));
    if (L > tol) {
      s.D[k] = s.D[k - 1] + L;
    } else if (significant(s.c[k]) && significant(s.c[k - 1])) {
      if (k == s.n()) {
        s.D[k] = s.D[k - 1] + L;
      } else {
        if (!fixed(s.d, s.p[k])) move_onto(s.d, s.p[k], s.d, s.p[k - 1]);
        s.D[k] = s.D[k - 1];
      }
    } else if (significant(s.c[k])) {
      s.D[k] = s.D[k - 1] + L;
      s.remove(k - 1);
      continue;
    } else {
      s.remove(k);
      continue;
    }
    ++k;
  }
}

// Segment kinds of a common list of m positions (master side a, other side
// b): 1 for a segment whose ends coincide (its far end is moved onto its
// near end), 2 for an ordinary one, 0 on the last position.
void segment_kinds(int32_t* common, int32_t m, int a, int b, const int32_t* da, const int32_t* db, double tol) {
  for (int32_t k = 1; k < m; ++k) {
    const int32_t a0 = cp_point(common, k, a), a1 = cp_point(common, k + 1, a);
    const int32_t b0 = cp_point(common, k, b), b1 = cp_point(common, k + 1, b);
    if (a0 == a1 || b0 == b1) {
      cp_kind(common, k) = 1;
    } else if (dist2(da, a0, da, a1) > tol * tol) {
      cp_kind(common, k) = 2;
    } else {
      cp_kind(common, k) = 1;
      move_onto(da, a1, da, a0);
      move_onto(db, b1, db, b0);
    }
  }
  if (m >= 1) cp_kind(common, m) = 0;
}

// A new point of a face's point table at fraction f between its points q0
// and q1, at position x; 0 when the table cannot grow.
int32_t new_point(int32_t* d, int32_t q0, int32_t q1, double f, const double* x) {
  if (d[3] >= d[2]) {
    const int32_t more = std::max(d[2] + 10, d[3] + d[3] / 2);
    if (!grow(d, som::kWords, more)) return 0;
  }
  const int32_t n = ++d[3];
  unsigned char* r = P(d, n);
  std::memset(r, 0, 8u * som::kWords);
  const unsigned char* r0 = P(d, q0);
  const unsigned char* r1 = P(d, q1);
  for (int dir = 0; dir < 2; ++dir) {
    const int at = dir == 0 ? som::SIU : som::SIV, w = dir == 0 ? som::SWU : som::SWV;
    const int16_t l0 = get16(r0, at), l1 = get16(r1, at);
    if (l0 == l1) {
      put16(r, at, l0);
      putd(r, w, (1.0 - f) * getd(r0, w) + f * getd(r1, w));
    } else {
      const double g = (1.0 - f) * (l0 + getd(r0, w)) + f * (l1 + getd(r1, w));
      const double whole = std::trunc(g);
      put16(r, at, static_cast<int16_t>(whole));
      putd(r, w, g - whole);
    }
  }
  putd(r, som::SDU, 0.5 * (getd(r0, som::SDU) + getd(r1, som::SDU)));
  putd(r, som::SDV, 0.5 * (getd(r0, som::SDV) + getd(r1, som::SDV)));
  put16(r, som::INI, 1);
  put16(r, som::COD, 1);
  put32(r, som::STRAV, 1);
  for (int k = 0; k < 3; ++k) putd(r, som::XYZ + 8 * k, x[k]);
  return n;
}

// The number of bar steps from an edge's first bar to its last in a face's
// bar table (0 when the chain does not reach it).
int32_t bar_steps(const FaceState& s, int32_t deb, int32_t fin) {
  const int32_t nb = count(s, kBAR);
  int32_t n = 0;
  for (int32_t b = deb; b != fin && b >= 1 && b <= nb && n <= nb; ++n) b = get32(rec(s, kBAR, b), fbar::BANX);
  return n > nb ? 0 : n;
}

}  // namespace

int32_t ysyr12(const int32_t* n, int32_t* list, int32_t* pdesc, const double* distance, int32_t* m, int32_t* common,
               double* /*lengths*/, int32_t* status) {
  *status = 0;
  *m = 0;
  const double tol = *distance;
  if (*n < 2) {
    *status = 3999;
    trace_icod(1, "YSYR12  ", 3999 + 1000);
    return 1;
  }
  Side& s = read_side(0, pdesc, list, *n, 1);
  const int32_t last = s.n();
  if (last == 2) {
    s.D[1] = std::sqrt(dist2(pdesc, s.p[1], pdesc, s.p[2]));
  } else {
    clean_backwards(s, tol);
  }
  *m = s.n();
  // Every point of the common list is fixed, as on an edge of two faces.
  for (int32_t k = 1; k <= *m; ++k) {
    cp_point(common, k, 1) = cp_point(common, k, 2) = s.p[k];
    fix(pdesc, s.p[k]);
  }
  for (int32_t k = 1; k < *m; ++k) {
    const int32_t p0 = s.p[k], p1 = s.p[k + 1];
    if (p0 == p1) {
      cp_kind(common, k) = 1;
    } else if (s.D[k] - s.D[k + 1] > tol) {
      cp_kind(common, k) = 2;
    } else {
      cp_kind(common, k) = 1;
      move_onto(pdesc, p1, pdesc, p0);
    }
  }
  cp_kind(common, *m) = 0;
  return 0;
}

int32_t ysyrg2(const int32_t* counts, int32_t* list, const int32_t* master, int32_t* pdesc_master,
               int32_t* pdesc_other, const double* distance, int32_t* m, int32_t* common, double* /*lengths*/,
               double* /*lengths2*/, int32_t* status) {
  *status = 0;
  *m = 0;
  const int a = *master == 2 ? 2 : 1, b = 3 - a;
  int32_t* da = pdesc_master;
  int32_t* db = pdesc_other;
  const double tol = *distance;
  auto fail = [&](int32_t code, int32_t step) {
    *status = code;
    trace_icod(step, "YSYRG2  ", code + 1000 * step);
    return 1;
  };
  Side& A = read_side(0, da, list, counts[a - 1], a);
  Side& B = read_side(1, db, list, counts[b - 1], b);
  if (A.n() < 1 || B.n() < 1) return fail(3999, 3);
  auto append = [&](int32_t pa, int32_t pb) {
    ++*m;
    cp_point(common, *m, a) = pa;
    cp_point(common, *m, b) = pb;
    cp_kind(common, *m) = 0;
    fix(da, pa);
    fix(db, pb);
  };
  if (A.n() == 2 && B.n() == 2) {
    append(A.p[1], B.p[2]);
    append(A.p[2], B.p[1]);
    segment_kinds(common, *m, a, b, da, db, tol);
    return 0;
  }
  clean_backwards(A, tol);
  clean_forwards(B, tol);
  const int32_t na = A.n(), nb = B.n();
  const double la = A.D[1], lb = B.D[nb];
  // Normalised positions from the start of side A's edge, and the length
  // run since the last significant position in the direction of the merge.
  // (Kept for the thread, as the sides are.)
  thread_local std::vector<double> ta, tb, ea, eb;
  ta.assign(static_cast<std::size_t>(na) + 1, 0.0);
  tb.assign(static_cast<std::size_t>(nb) + 1, 0.0);
  ea.assign(static_cast<std::size_t>(na) + 1, 0.0);
  eb.assign(static_cast<std::size_t>(nb) + 1, 0.0);
  for (int32_t k = 1; k <= na; ++k) ta[k] = la > 1e-15 ? 1.0 - A.D[k] / la : 0.0;
  for (int32_t k = 1; k <= nb; ++k) tb[k] = lb > 1e-15 ? 1.0 - B.D[k] / lb : 0.0;
  ta[1] = 0.0, ta[na] = 1.0, tb[1] = 1.0, tb[nb] = 0.0;
  for (int32_t k = 2, run = 0; k <= na; ++k) {
    ea[k] = (run ? ea[k - 1] : 0.0) + std::sqrt(dist2(da, A.p[k - 1], da, A.p[k]));
    run = !significant(A.c[k]);
  }
  for (int32_t k = nb - 1, run = 0; k >= 1; --k) {
    eb[k] = (run ? eb[k + 1] : 0.0) + std::sqrt(dist2(db, B.p[k + 1], db, B.p[k]));
    run = !significant(B.c[k]);
  }
  double g = 1.0;
  for (int32_t k = 2; k <= na; ++k)
    if (ea[k] > tol) g = std::min(g, std::fabs(ta[k] - ta[k - 1]));
  for (int32_t k = nb - 1; k >= 1; --k)
    if (eb[k] > tol) g = std::min(g, std::fabs(tb[k] - tb[k + 1]));
  if (tol < la && tol < lb) g = std::min(g, tol / std::min(la, lb));
  const double match = 0.9 * g;

  // The master points of the pairs that hold point q of side B.
  auto pairs_with = [&](int32_t q, auto visit) {
    for (int32_t k = 1; k <= *m; ++k)
      if (cp_point(common, k, b) == q) visit(k);
  };
  int32_t i = 1, j = nb;
  while (i <= na && j >= 1) {
    bool moved_i = false, moved_j = false;
    if (std::fabs(ta[i] - tb[j]) <= match) {
      if (significant(A.c[i]) || significant(B.c[j])) append(A.p[i], B.p[j]);
      if (!fixed(db, B.p[j])) {
        move_onto(db, B.p[j], da, A.p[i]);
        fix(db, B.p[j]);
        fix(da, A.p[i]);
      } else if (!fixed(da, A.p[i])) {
        fix(da, A.p[i]);
        pairs_with(B.p[j], [&](int32_t k) { move_onto(da, cp_point(common, k, a), db, B.p[j]); });
      }
      ++i, --j;
      moved_i = moved_j = true;
    } else if (ta[i] < tb[j]) {
      if (significant(A.c[i])) {
        if (j + 1 > nb) return fail(3999, 3);
        const double f = (ta[i] - tb[j + 1]) / (tb[j] - tb[j + 1]);
        double x[3];
        xyz(da, A.p[i], x);
        const int32_t q = new_point(db, B.p[j + 1], B.p[j], f, x);
        if (q == 0) return fail(36, 2);
        append(A.p[i], q);
      }
      ++i;
      moved_i = true;
    } else {
      if (significant(B.c[j])) {
        int32_t held = 0;
        if (fixed(db, B.p[j])) pairs_with(B.p[j], [&](int32_t k) { held = cp_point(common, k, a); });
        if (held) {
          append(held, B.p[j]);
        } else {
          if (i < 2) return fail(3999, 3);
          const double f = (tb[j] - ta[i - 1]) / (ta[i] - ta[i - 1]);
          double x0[3], x1[3], x[3];
          xyz(da, A.p[i - 1], x0);
          xyz(da, A.p[i], x1);
          for (int k = 0; k < 3; ++k) x[k] = (1.0 - f) * x0[k] + f * x1[k];
          if (!fixed(db, B.p[j]))
            for (int k = 0; k < 3; ++k) putd(P(db, B.p[j]), som::XYZ + 8 * k, x[k]);
          xyz(db, B.p[j], x);
          const int32_t q = new_point(da, A.p[i - 1], A.p[i], f, x);
          if (q == 0) return fail(36, 2);
          append(q, B.p[j]);
        }
      }
      --j;
      moved_j = true;
    }
    // Significant points just after the last pair, closer to it than the
    // tolerance, are paired with the same point on the other side.
    if (moved_i && *m > 0)
      for (; i <= na && ea[i] <= tol && significant(A.c[i]); ++i) {
        const int32_t pa = cp_point(common, *m, a), pb = cp_point(common, *m, b);
        move_onto(da, A.p[i], da, pa);
        append(A.p[i], pb);
      }
    if (moved_j && *m > 0)
      for (; j >= 1 && eb[j] <= tol && significant(B.c[j]); --j) {
        const int32_t pa = cp_point(common, *m, a), pb = cp_point(common, *m, b);
        move_onto(db, B.p[j], db, pb);
        append(pa, B.p[j]);
      }
  }
  if (i <= na || j >= 1) return fail(3999, 3);
  segment_kinds(common, *m, a, b, da, db, tol);
  return 0;
}

int32_t ysyr11(const double* distance, const int32_t* master, const int32_t* other, int32_t* pdesc_master,
               int32_t* pdesc_other, int32_t* m, int32_t* common, int32_t* status) {
  *status = 0;
  const int a = *master == 2 ? 2 : 1, b = *other == 2 ? 2 : 1;
  const int32_t* da = pdesc_master;
  const int32_t* db = pdesc_other;
  const double sag = working()[0] * flags().fineness, s2 = sag * sag, l2 = working()[3] * working()[3];
  const int32_t n = *m;
  auto droppable = [&](int32_t k) { return code_of(da, cp_point(common, k, a)) == 1 && code_of(db, cp_point(common, k, b)) == 1; };
  auto A = [&](int32_t k, double* x) { xyz(da, cp_point(common, k, a), x); };
  // Whether the chord from position s to position e keeps every position
  // between them within the sag and is not longer than the step.
  auto chord_holds = [&](int32_t s, int32_t e) {
    double xs[3], xe[3], c[3];
    A(s, xs);
    A(e, xe);
    for (int k = 0; k < 3; ++k) c[k] = xe[k] - xs[k];
    const double cc = c[0] * c[0] + c[1] * c[1] + c[2] * c[2];
    if (cc > l2) return false;
    for (int32_t j = s + 1; j < e; ++j) {
      double xj[3], v[3];
      A(j, xj);
      for (int k = 0; k < 3; ++k) v[k] = xj[k] - xs[k];
      const double vv = v[0] * v[0] + v[1] * v[1] + v[2] * v[2], vc = v[0] * c[0] + v[1] * c[1] + v[2] * c[2];
      const double d2 = cc <= 1e-15 ? vv : vv - vc * vc / cc;
      if (d2 > s2) return false;
    }
    return true;
  };
  thread_local std::vector<int32_t> kept;  // kept for the thread and only cleared
  kept.clear();
  if (n >= 1) kept.push_back(1);
  for (int32_t s = 1; s < n;) {
    int32_t e = s + 1;
    if (droppable(s + 1) && s + 2 <= n) {
      for (e = s + 2; e <= n; ++e) {
        if (!chord_holds(s, e)) {
          --e;
          break;
        }
        if (!droppable(e)) break;
      }
      e = std::min(e, n);
    }
    kept.push_back(e);
    s = e;
  }
  int32_t w = 0;
  for (int32_t k : kept) {
    ++w;
    for (int c = 0; c < 3; ++c) common[3 * (w - 1) + c] = common[3 * (k - 1) + c];
  }
  *m = w;
  segment_kinds(common, *m, a, b, pdesc_master, pdesc_other, *distance);
  return 0;
}

int32_t ysyrg3(const int32_t* side, const int32_t* master, const int32_t* m, const int32_t* common, int32_t* first,
               int32_t* last, int32_t* bdesc, int32_t* adesc, int32_t* status) {
  *status = 0;
  const int s = *side == 2 ? 2 : 1;
  const int32_t n = *m;
  auto fail = [&](int32_t code, int32_t step) {
    *status = code;
    trace_icod20(step, code + 1000 * step);
    return 1;
  };
  auto B = [&](int32_t k) { return drec(bdesc, fbar::kWords, k); };
  auto valid_bar = [&](int32_t k) { return bdesc[0] != 0 && k >= 1 && k <= bdesc[3]; };
  if (!valid_bar(*first) || !valid_bar(*last) || n < 2) return fail(3999, 1);
  const int32_t a = get16(B(*first), fbar::NAR);
  for (int32_t k = 1; k < n; ++k) {
    const int32_t kind = common[3 * ((s == *master ? k : n - k) - 1) + 2];
    if (kind != 1 && kind != 2) return fail(3999, 1);
  }
  for (int32_t b = *first, guard = 0; valid_bar(b) && guard < bdesc[3]; ++guard) {
    put16(B(b), fbar::TYP, 0);
    if (b == *last) break;
    b = get32(B(b), fbar::BANX);
  }
  if (bdesc[2] < bdesc[3] + n - 1 && !grow(bdesc, fbar::kWords, std::max(bdesc[2] + n - 1, 2 * bdesc[2])))
    return fail(36, 1);
  auto col = [&](int32_t k) { return common[3 * (k - 1) + (s - 1)]; };
  const int32_t start = bdesc[3] + 1;
  for (int32_t k = 1; k < n; ++k) {
    const int32_t nb = ++bdesc[3];
    unsigned char* r = B(nb);
    std::memset(r, 0, 8u * fbar::kWords);
    const bool on_master = s == *master;
    const int32_t kind = common[3 * ((on_master ? k : n - k) - 1) + 2];
    put16(r, fbar::TYP, static_cast<int16_t>(kind == 1 ? 8 : 1));
    put16(r, fbar::NAR, static_cast<int16_t>(a));
    put32(r, fbar::BANX, k + 1 < n ? nb + 1 : 0);
    put32(r, fbar::SOM1, on_master ? col(k) : col(n - k + 1));
    put32(r, fbar::SOM2, on_master ? col(k + 1) : col(n - k));
  }
  *first = start;
  *last = bdesc[3];
  if (adesc[0] != 0 && a >= 1 && a <= adesc[3]) put32(drec(adesc, are::kWords, a), are::FBAR, start);
  return 0;
}

int32_t ysyrg4(const int32_t* faces, const int32_t* counts, const double* tolerance, int32_t* status) {
  *status = 0;
  const double e = *tolerance * 0.1;
  const int nside = faces[1] != 0 && faces[1] != faces[0] ? 2 : 1;
  for (int k = 0; k < nside; ++k) {
    const int32_t f = faces[k], load = 2, store = 1;
    int32_t step = 0;
    if (ysysio(&load, &f, status), *status != 0) {
      step = 2;
    } else {
      FaceState& st = face_state();
      // With one face for both sides, the points made for either side.
      const int32_t from = nside == 1 && faces[1] == faces[0] ? std::min(counts[0], counts[1]) : counts[k];
      // Only the insertions onto the grid lines change the face's points and
      // bars in this loop (and the xyz and flags written here), so they may
      // keep the lines' chains between points.
      {
        LineChainIndex chains;
        for (int32_t p = from + 1; p <= count(st, kSOM) && !step; ++p) {
          double x[3];
          for (int c = 0; c < 3; ++c) x[c] = getd(rec(kSOM, p), som::XYZ + 8 * c);
          int32_t q = p;
          if (ysyf13(&q, &e, status), *status != 0) {
            step = 1;
          } else if (q != p && q >= 1 && q <= count(st, kSOM)) {
            unsigned char* r = rec(kSOM, q);
            for (int c = 0; c < 3; ++c) putd(r, som::XYZ + 8 * c, x[c]);
            put16(r, som::INI, 1);
          }
        }
      }
      int32_t st2 = 0;
      ysysio(&store, &f, &st2);
      if (!step && st2 != 0) *status = st2, step = 2;
    }
    if (step) {
      trace_icod(step, "YSYRG4  ", *status + 1000 * step);
      return 1;
    }
  }
  return 0;
}

int32_t ysyrg1(const int32_t* pair, int32_t* counts, int32_t* list, int32_t* m, int32_t* common,
               const double* distance, double* lengths, double* lengths2, int32_t* status) {
  *status = 0;
  *m = 0;
  counts[0] = counts[1] = 0;
  const int32_t e = pair[0], t = pair[1];
  int32_t step = 0;
  auto fail = [&](int32_t code, int32_t at) {
    if (code) *status = code;
    step = at;
    trace_icod(step, "YSYRG1  ", *status + 1000 * step);
    return 1;
  };
  if (!valid(kEdges, e)) return fail(3999, 1);
  // The twin takes part only when its face went through phase 1.
  const bool two = t != 0 && t != e && valid(kEdges, t) && valid(kFaces, get32(E(t), edge::IAFACE)) &&
                   get32(F(get32(E(t), edge::IAFACE)), face::IFMAIL) > 0;
  const int nside = two ? 2 : 1;
  int32_t edges[2] = {e, two ? t : 0}, faces[2] = {get32(E(e), edge::IAFACE), two ? get32(E(t), edge::IAFACE) : 0};
  if (!valid(kFaces, faces[0])) return fail(3999, 1);
  // The per-face states of the sides; one state when both sides lie on one face.
  FaceState states[2] = {saved_state(faces[0]), two ? saved_state(faces[1]) : FaceState{}};
  FaceState* side_state[2] = {&states[0], two && faces[1] == faces[0] ? &states[0] : &states[1]};
  int32_t before[2] = {0, 0};
  for (int k = 0; k < nside; ++k) {
    FaceState& s = *side_state[k];
    before[k] = count(s, kSOM);
    const int32_t deb = get32(E(edges[k]), edge::IABDEB), fin = get32(E(edges[k]), edge::IABFIN);
    const int32_t nb = count(s, kBAR), np = count(s, kSOM);
    if (deb < 1 || deb > nb || fin < 1 || fin > nb) return fail(3999, 1);
    int32_t n = 0;
    auto put = [&](int32_t p, int32_t c) {
      ++n;
      ep_point(list, n, k + 1) = p;
      ep_code(list, n, k + 1) = c;
    };
    const int32_t p1 = get32(rec(s, kBAR, deb), fbar::SOM1);
    if (p1 < 1 || p1 > np) return fail(3999, 1);
    put(p1, 4);
    const int32_t steps = bar_steps(s, deb, fin);
    if (deb != fin && steps == 0) return fail(3999, 1);
    for (int32_t b = deb, g = 0; g < steps; ++g) {
      const int32_t q = get32(rec(s, kBAR, b), fbar::SOM2);
      if (q < 1 || q > np) return fail(3999, 1);
      put(q, get16(rec(s, kSOM, q), som::COD));
      b = get32(rec(s, kBAR, b), fbar::BANX);
    }
    const int32_t pn = get32(rec(s, kBAR, fin), fbar::SOM2);
    if (pn < 1 || pn > np) return fail(3999, 1);
    put(pn, 4);
    put16(rec(s, kSOM, p1), som::COD, 4);
    put16(rec(s, kSOM, pn), som::COD, 4);
    counts[k] = n;
  }
  int32_t* d1 = side_state[0]->tables[kSOM];
  int32_t* d2 = side_state[nside - 1]->tables[kSOM];
  // From here on the steps may add points or bars, which moves the sides'
  // tables: every way out writes their descriptors back into the face
  // records, or those would name the tables as they were before.
  auto save_sides = [&]() {
    for (int k = 0; k < nside; ++k) {
      save_table(faces[k], *side_state[k], kSOM);
      save_table(faces[k], *side_state[k], kBAR);
    }
  };
  const int32_t one = 1;
  int32_t master = 1;
  if (nside == 1) {
    if (ysyr12(&counts[0], list, d1, distance, m, common, lengths, status) != 0) return save_sides(), fail(0, 1);
    ysyr11(distance, &one, &one, d1, d1, m, common, status);
  } else {
    master = get16(F(faces[1]), face::I2FCAN) > get16(F(faces[0]), face::I2FCAN) ? 2 : 1;
    int32_t* dm = master == 1 ? d1 : d2;
    int32_t* dother = master == 1 ? d2 : d1;
    if (ysyrg2(counts, list, &master, dm, dother, distance, m, common, lengths, lengths2, status) != 0)
      return save_sides(), fail(0, 1);
    const int32_t other = 3 - master;
    if (ysyr11(distance, &master, &other, dm, dother, m, common, status), *status != 0)
      return save_sides(), fail(0, 7);
  }
  for (int k = 0; k < nside; ++k) {
    FaceState& s = *side_state[k];
    const int32_t sd = k + 1;
    int32_t deb = get32(E(edges[k]), edge::IABDEB), fin = get32(E(edges[k]), edge::IABFIN);
    if (ysyrg3(&sd, &master, m, common, &deb, &fin, s.tables[kBAR], s.tables[kARE], status) != 0) {
      save_sides();
      return fail(0, 2);
    }
    put32(E(edges[k]), edge::IABDEB, deb);
    put32(E(edges[k]), edge::IABFIN, fin);
  }
  save_sides();
  if (nside == 2) {
    const double tol = 0.1 * tolerances()[1];
    if (ysyrg4(faces, before, &tol, status) != 0) return fail(0, 3);
  }
  put32(E(e), edge::IATRAV, 1);
  if (nside == 2) put32(E(t), edge::IATRAV, 1);
  return 0;
}

int32_t ysyrg0(const double* working_values, int32_t* /*tables*/, int32_t* status) {
  *status = 0;
  const double tol = working_values[2];
  const int32_t nf = top_count(kFaces), ne = top_count(kEdges);
  int32_t longest = 2;
  for (int32_t f = nf ? 1 : 0, gf = 0; valid(kFaces, f) && gf < nf; ++gf) {
    const FaceState s = saved_state(f);
    for (int32_t e = get32(F(f), face::IFJARE), ge = 0; valid(kEdges, e) && ge < ne; ++ge) {
      put32(E(e), edge::IATRAV, 0);
      if (get16(E(e), edge::I2ACNT) != 0)
        longest = std::max(longest, 2 + bar_steps(s, get32(E(e), edge::IABDEB), get32(E(e), edge::IABFIN)));
      e = get32(E(e), edge::IASUIV);
    }
    for (int32_t q = 1; q <= count(s, kSOM); ++q) put32(rec(s, kSOM, q), som::STRAV, -1);
    f = get32(F(f), face::IFSUIV);
  }
  // The work lists of the longest edge (both sides).
  std::vector<int32_t> list(4 * static_cast<size_t>(longest)), common(3 * 2 * static_cast<size_t>(longest));
  std::vector<double> lengths(2 * static_cast<size_t>(longest)), lengths2(2 * static_cast<size_t>(longest));
  int32_t step = 0, current = 0;
  for (int pass = 0; pass < 2 && !step; ++pass) {
    for (int32_t f = nf ? 1 : 0, gf = 0; !step && valid(kFaces, f) && gf < nf; ++gf) {
      const bool plane = get16(F(f), face::I2FCAN) == 4;
      if (get32(F(f), face::IFMAIL) > 0 && plane == (pass == 0)) {
        for (int32_t e = get32(F(f), face::IFJARE), ge = 0; !step && valid(kEdges, e) && ge < ne; ++ge) {
          current = e;
          if (get16(E(e), edge::I2ACNT) != 0 && get32(E(e), edge::IATRAV) == 0) {
            const int32_t pair[2] = {e, get32(E(e), edge::IAJUML)};
            int32_t counts[2] = {0, 0}, m = 0;
            ysyrg1(pair, counts, list.data(), &m, common.data(), &tol, lengths.data(), lengths2.data(), status);
            if (*status == 36) {
              step = 3;
            } else if (*status != 0) {
              // The edge and its twin go their own ways.
              const int32_t one = 1;
              ysyges(&one, &e, &f, nullptr, nullptr, status);
              *status = 0;
            }
          }
          e = get32(E(e), edge::IASUIV);
        }
        // The bars of each contour's edges in one ring.
        const FaceState s = saved_state(f);
        const int32_t nb = count(s, kBAR);
        int32_t first = 0;
        for (int32_t e = get32(F(f), face::IFJARE), ge = 0; !step && valid(kEdges, e) && ge < ne; ++ge) {
          const int16_t c = get16(E(e), edge::I2ACNT);
          int32_t next = get32(E(e), edge::IASUIV);
          for (int32_t gn = 0; valid(kEdges, next) && get16(E(next), edge::I2ACNT) == 0 && gn < ne; ++gn)
            next = get32(E(next), edge::IASUIV);
          if (c != 0) {
            if (first == 0) first = e;
            const bool closes = !valid(kEdges, next) || get16(E(next), edge::I2ACNT) != c;
            const int32_t fin = get32(E(e), edge::IABFIN), to = get32(E(closes ? first : next), edge::IABDEB);
            if (fin >= 1 && fin <= nb) put32(rec(s, kBAR, fin), fbar::BANX, to);
            if (closes) first = 0;
          }
          e = next;
        }
      }
      f = get32(F(f), face::IFSUIV);
    }
  }
  if (step) {
    if (*status != 36) record_edge_error(current);
    trace_icod(step, "YSYRG0  ", *status + 1000 * step);
    return 1;
  }
  return 0;
}
