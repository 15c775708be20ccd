// Whether a chain of working curves needs smoothing: a gap between
// consecutive curves or arcs, an arc shorter than the curve tolerance, or,
// on request, a tangent break.
#include <cmath>
#include <cstring>

#include "kov/lxsyscomd.h"
#include "kov/sharedwords.h"
#include "kovcdbentity.h"
#include "kovconstructions.h"
#include "kovgeometry_contourjoins.h"
#include "kovlxsystem.h"
#include "kovmaths_curves.h"
#include "kovtopology.h"

namespace {

int32_t report(int32_t* status, int32_t code, int32_t step) {
  *status = code;
  const int32_t diag = step * 1000 + code;
  bftier(&diag, "WOANSP  ", 8);
  return 1;
}

// A working curve's record and range.
struct Working {
  const double* record = nullptr;
  int32_t first = 0, last = 0;
  double t0 = 0.0, t1 = 1.0;
  const double* arc(int32_t a) const {
    int32_t adr = 0;
    adrarc(record, &a, &adr);
    return record + adr - 1;
  }
  void point(int32_t a, double t, double* p) const {
    const int32_t three = 3, zero = 0;
    appor(arc(a), &t, p, &three, &zero);
  }
  void start(int32_t sign, double* p) const { sign == 1 ? point(first, t0, p) : point(last, t1, p); }
  void end(int32_t sign, double* p) const { sign == 1 ? point(last, t1, p) : point(first, t0, p); }
};

int16_t half16(const double* word, int h) {
  int16_t v = 0;
  std::memcpy(&v, reinterpret_cast<const unsigned char*>(word) + 2 * h, sizeof v);
  return v;
}

double squared(const double* a, const double* b) {
  double s = 0.0;
  for (int k = 0; k < 3; ++k) s += (a[k] - b[k]) * (a[k] - b[k]);
  return s;
}

}  // namespace

int32_t woansp(const int32_t* curves, const int32_t* signs, const int32_t* count, const int32_t* closed,
               const int32_t* mode, const double* tolerance, int32_t* found, int32_t* status) {
  *found = 0;
  *status = 0;
  if ((*mode & 3) == 0) return 0;
  const double tol4 = kov::shw::tolerance(4);
  // The records of curve i (1-based).
  auto read = [&](int32_t i, Working* w, int32_t* code, int32_t* step) {
    int32_t element = 0, st = 0;
    if (giucnz(&curves[i - 1], &element, &st) != 0) return *code = st, *step = 1, false;
    int32_t length = 0, record = 0, range = 0, third = 0, arcs = 0, fourth = 0;
    const int32_t answer = adrcr3(&element, &length, &record, &range, &third, &arcs, &fourth);
    if (answer == 2) return *code = 201, *step = 2, false;
    if (answer != 1) return *code = 27, *step = 3, false;
    w->record = kov::shw::record(record);
    const double* r = kov::shw::record(range);
    w->first = half16(r, 0), w->last = half16(r, 1), w->t0 = r[1], w->t1 = r[2];
    return true;
  };
  int32_t code = 0, step = 0;
  Working current;
  if (*count >= 1 && !read(1, &current, &code, &step)) return report(status, code, step);
  for (int32_t i = 1; i <= *count; ++i) {
    const bool has_next = *count != 1 && (i < *count || *closed == 1);
    Working next;
    if (has_next) {
      const int32_t j = i < *count ? i + 1 : 1;
      if (!read(j, &next, &code, &step)) return report(status, code, step);
      double e[3], s[3];
      current.end(signs[i - 1], e);
      next.start(signs[j - 1], s);
      if (squared(e, s) > tol4) return *found = 1, 0;
    }
    for (int32_t a = current.first; a <= current.last; ++a) {
      const double lo = a == current.first ? current.t0 : 0.0, hi = a == current.last ? current.t1 : 1.0;
      const int32_t three = 3;
      if (puces(current.arc(a), &three, &lo, &hi) < *tolerance) return *found = 1, 0;
      double p[3], q[3];
      if (a < current.last) {
        current.point(a, 1.0, p);
        current.point(a + 1, 0.0, q);
        if (squared(p, q) > tol4) return *found = 1, 0;
      } else if (*count == 1 && *closed == 1) {
        current.point(a, hi, p);
        current.point(current.first, current.t0, q);
        if (squared(p, q) > tol4) return *found = 1, 0;
      }
    }
    if (has_next) current = next;
  }
  if ((*mode & 2) != 0) {
    // The break table is this routine's own and is given back at once.
    int32_t breaks = 0, descriptor[5] = {0, 0, 0, 0, 0};
    const int32_t none = 0;
    if (ytcotg(curves, count, closed, &kov::shw::tolerance_slot(10), &none, &breaks, data, descriptor, status) != 0) {
      detes(&descriptor[0]);
      return report(status, *status, 4);
    }
    detes(&descriptor[0]);
    if (breaks >= 1) *found = 1;
  }
  return 0;
}
