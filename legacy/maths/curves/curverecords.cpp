// Piecewise polynomial curve records: arc addresses, evaluation of arcs,
// arc boxes, and the conversions between arc range records and one-piece
// law records.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "kov/lxsyscomd.h"
#include "kov/kovcurves.h"
#include "kovlxmaths.h"
#include "kovlxsystem.h"
#include "polyinternal.h"

namespace cv = kov::curves;

namespace {
// Finds arcs in curve records, evaluates them and renews the boxes they carry. Word numbers count
// from 1, so rec + (a - 1) points at word a, and each arc header holds the length that leads to
// the next arc. Point evaluation looks up the arc anew for each point, while the box code walks
// the chain once, using the shared work area utili2. The last two routines turn a law's parameter
// interval into arc numbers with local parameters, and back.
void bad_record() {
  const int32_t msg = 722, zero = 0;
  errmsg(&msg, &zero);
}
int dim_of(const double* rec) { return cv::field(rec, 1, 2) == cv::kSpaceCurve ? 3 : 2; }
}  // namespace

// Numbers from 0 to twice the arc count are accepted: 0 means arc 1, and a number above the count
// has the count taken off, so with 3 arcs 5 means arc 2. Every return leaves an address in adr,
// the first arc's when the number is refused.
int32_t adrarc(const double* rec, const int32_t* n, int32_t* adr) {
  *adr = cv::kCurveFirstArc;
  int32_t na = cv::field(rec, 1, 1), k = *n;
  if (na <= 0) return 0;
  if (k < 0 || (k > na && k - na > na)) {
    bad_record();
    return 0;
  }
  if (k > na) k -= na;
  int32_t a = cv::kCurveFirstArc;
  for (int32_t i = 1; i < k; ++i) {
    int32_t l = cv::field(rec, a, 1);
    // A length of zero or less would stall the walk or turn it back, so the first arc is answered
    // instead.
    if (l <= 0) {
      a = cv::kCurveFirstArc;
      break;
    }
    a += l;
  }
  *adr = a;
  return 0;
}

// Each coordinate has its nc coefficients in one run after the header, hence the stride nc between
// components. A negative order counts as 0.
int32_t appor(const double* arc, const double* t, double* r, const int32_t* n, const int32_t* k) {
  int32_t nc = cv::field(arc, 1, 2);
  kov::poly::strided_derivative(arc + 1, r, nc, *t, *k < 0 ? 0 : *k, *n, 1, nc);
  return 0;
}

namespace {
void points(const double* rec, const int32_t* arcs, const double* t, int32_t n, double* p, double* d) {
  bool space = dim_of(rec) == 3;
  for (int32_t i = 0; i < n; ++i) {
    int32_t a;
    adrarc(rec, &arcs[i], &a);
    const double* arc = rec + (a - 1);
    int32_t nc = cv::field(arc, 1, 2);
    int32_t dim = space ? 3 : 2;
    for (int32_t c = 0; c < dim; ++c) {
      const double* blk = arc + 1 + (int64_t)c * nc;
      p[3 * i + c] = cor(blk, &nc, &t[i]);
      // A general first derivative: deriv answers 0 for 21 coefficients.
      if (d) kov::poly::strided_derivative(blk, &d[3 * i + c], nc, t[i], 1, 1, 1);
    }
  }
}
}  // namespace

int32_t eopter(const double* rec, const int32_t* arcs, const double* t, const int32_t* n, double* p) {
  points(rec, arcs, t, *n, p, nullptr);
  return 0;
}

int32_t eoptet(const double* rec, const int32_t* arcs, const double* t, const int32_t* n, double* p, double* d) {
  points(rec, arcs, t, *n, p, d);
  return 0;
}

namespace {
// Common body of voiles and volarc: list null boxes every arc.
void box_arcs(double* rec, const int32_t* list, int32_t nlist) {
  int32_t na = cv::field(rec, 1, 1);
  if (na <= 0) return;
  int dim = dim_of(rec);
  int32_t handle = 0, index = 0;
  const int32_t* entries = list;
  if (na > 1) {
    const int32_t type = 2;
    if (altes(dynar, &type, &na, &index, &handle) != 0) {
      detes(&handle);
      return;
    }
    int32_t* table = kov::legacy_elem(reinterpret_cast<int32_t*>(dynar), index);
    if (list) {
      // The table holds NA entries: a longer list cannot name more arcs.
      int32_t bytes = 4 * std::min(nlist, na);
      crccop(list, &bytes, table);
      nlist = std::min(nlist, na);
    }
    entries = table;
  }
  const float widen = (float)kov_comd_tolerance(6);
  double* run = utili2;  // the sample point and the running box
  int32_t next = 0;
  int32_t a = cv::kCurveFirstArc;
  for (int32_t k = 1; k <= na; ++k) {
    if (list && next >= nlist) break;
    cv::HeaderWord h = cv::header(rec, a);
    if (h.f1 <= 0) break;  // a broken chain of lengths: no box lies behind it
    // One cursor follows the list as the arcs go by, so the list must be strictly ascending: with
    // {3, 1} arc 3 is boxed, then the cursor waits for 1 in vain.
    bool wanted = !list || entries[next] == k;
    if (wanted) {
      if (list) ++next;
      int32_t nc = h.f2, ns = h.f3;
      // Two coefficients make a straight arc, which its two ends bound. Otherwise f3 is the number
      // of samples: 5 gives t = 0, 0.25, 0.5, 0.75 and 1.
      if (nc == 2 || ns <= 0) ns = 2;
      float lo[3] = {0, 0, 0}, hi[3] = {0, 0, 0};
      const int32_t zero = 0, ndim = dim;
      for (int32_t s = 0; s < ns; ++s) {
        double t = ns > 1 ? (double)s / (ns - 1) : 0.0;
        appor(rec + (a - 1), &t, run, &ndim, &zero);
        for (int c = 0; c < dim; ++c) {
          float v = (float)run[c];
          if (s == 0 || v < lo[c]) lo[c] = v;
          if (s == 0 || v > hi[c]) hi[c] = v;
        }
      }
      for (int c = 0; c < dim; ++c) {
        run[3 + 2 * c] = lo[c];
        run[4 + 2 * c] = hi[c];
        // The box fills the last dim words of the arc: a space arc of length 16 at word 10 has it
        // in words 23 to 25.
        cv::set_box(rec, a + h.f1 - dim + c, cv::BoxWord{lo[c] - widen, hi[c] + widen});
      }
    }
    a += h.f1;
  }
  if (handle != 0) detes(&handle);
}
}  // namespace

int32_t voiles(double* rec) {
  box_arcs(rec, nullptr, 0);
  return 0;
}

int32_t volarc(double* rec, const int32_t* n, const int32_t* list) {
  if (*n > 0) box_arcs(rec, list, *n);
  return 0;
}

int32_t voiler(const double* p, float* box, const int32_t* ld, const int32_t* ndim, const int32_t* i1,
               const int32_t* i2) {
  const float widen = (float)kov_comd_tolerance(6);
  int32_t LD = *ld;
  for (int32_t c = 0; c < *ndim; ++c) {
    float lo = 0, hi = 0;
    for (int32_t k = *i1; k <= *i2; ++k) {
      float v = (float)p[(int64_t)(k - 1) * LD + c];
      if (k == *i1 || v < lo) lo = v;
      if (k == *i1 || v > hi) hi = v;
    }
    if (*i1 > *i2) continue;
    box[2 * c] = lo - widen;
    box[2 * c + 1] = hi + widen;
  }
  return 0;
}

int32_t lilom(const double* law, double* range) {
  const double e = 1e-15 / 1e-6;
  int32_t n = cv::field(law, 1, 1);
  double T0 = law[1], T1 = law[1 + n];
  // The margin of 1e-9 absorbs rounding below a whole number: 2.9999999999 gives arc 3 with t0 =
  // 0. A start below 1 becomes the start of arc 1.
  int32_t A = std::max<int32_t>(1, (int32_t)std::trunc(T0 + e));
  double t0 = (int32_t)std::trunc(T0) < A ? 0.0 : T0 - A;
  // An end on a boundary belongs to the arc before it: T1 = 5 gives B = 4 with t1 = 1, and 4.25
  // gives B = 4 with t1 = 0.25.
  int32_t B = (int32_t)std::trunc(T1 - e);
  double t1;
  if (B < A) {
    B = A;
    t1 = 0.0;
  } else {
    t1 = (int32_t)std::trunc(T1) == B ? T1 - B : 1.0;
  }
  kov::store(range, 0, cv::ArcRange{(int16_t)A, (int16_t)B, 0, t0, t1});
  return 0;
}

int32_t colon(const double* c, const double* range, const int32_t* n, double* law) {
  // The range is copied out before the first write to law.
  cv::ArcRange r = kov::load<cv::ArcRange>(range, 0);
  int32_t N = *n;
  cv::set_header(law, 1, cv::HeaderWord{1, (int16_t)N, 1, r.b});
  law[1] = r.a + r.t0;
  law[2] = r.b + r.t1;
  cv::set_header(law, 4, cv::HeaderWord{(int16_t)(N + 1), 1, 2, 0});
  if (N > 0) std::memmove(law + (cv::kLawFirstCoefficient - 1), c, sizeof(double) * (size_t)N);
  return 0;
}
