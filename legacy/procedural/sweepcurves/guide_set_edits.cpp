// Edits of the set of section curves a guide-curve sweep keeps in parallel
// per-curve arrays: removing the curves a mask drops, reversing the order
// of the whole set (with the guide saved pile), and re-cutting a curve's
// window so that it starts at a given point.
#include <cstdint>
#include <cstring>
#include <vector>

#include "kov/kovcurves.h"
#include "kov/legacy.h"
#include "kov/sharedwords.h"
#include "kovgeometry.h"
#include "kovgeometry_plane.h"
#include "kovlxmaths.h"
#include "kovlxsystem.h"
#include "kovsweepcurves.h"
#include "kovsweepsurfaces.h"

namespace cv = kov::curves;

namespace {

// Reverses N records of L bytes in place.
void reverse(void* table, int32_t bytes, int32_t n) {
  if (table == nullptr || bytes <= 0 || n <= 1) return;
  invtal(table, &bytes, &n, table);
}

// Exchanges the two entries (of L bytes each) of a two-entry table.
void exchange(void* table, int32_t bytes) {
  if (table == nullptr || bytes <= 0) return;
  unsigned char* p = static_cast<unsigned char*>(table);
  std::vector<unsigned char> t(p, p + bytes);
  std::memmove(p, p + bytes, static_cast<size_t>(bytes));
  std::memcpy(p + bytes, t.data(), static_cast<size_t>(bytes));
}

double dist2(const double* a, const double* b) {
  double s = 0.0;
  for (int k = 0; k < 3; ++k) s += (a[k] - b[k]) * (a[k] - b[k]);
  return s;
}

// The point of window W of curve C at window parameter U (0 or 1).
void window_point(const double* c, const double* w, double u, double* p) {
  int32_t arc = 0, adr = 0, three = 3, zero = 0;
  double local = 0.0;
  propan(w, &u, &arc, &local);
  adrarc(c, &arc, &adr);
  appor(c + (adr - 1), &local, p, &three, &zero);
}

}  // namespace

int32_t elimin(const int32_t* n, const int8_t* mask, void* array, const int32_t* bytes, int32_t* count) {
  *count = 0;
  if (array == nullptr || *bytes <= 0) return 0;
  unsigned char* a = static_cast<unsigned char*>(array);
  const size_t l = static_cast<size_t>(*bytes);
  int32_t kept = 0;
  for (int32_t k = 0; k < *n; ++k) {
    if ((mask[k] & 1) == 0) continue;
    if (kept != k) crccop(a + l * static_cast<size_t>(k), bytes, a + l * static_cast<size_t>(kept));
    ++kept;
  }
  *count = kept;
  return 0;
}

int32_t crveli(const int32_t* nc, const int8_t* mask, int32_t* a1, int32_t* a2, int32_t* a3, double* a4, int8_t* a5,
               int8_t* a6, double* a7, double* q, const int32_t* nq, double* r, const int32_t* nr,
               const int32_t* extra) {
  if (*nc == 0) return 0;
  const int32_t m = *nc + *extra;
  int32_t count = 0;
  const int32_t four = 4, eight = 8, one = 1, point = 24;
  elimin(&m, mask, a1, &four, &count);
  elimin(&m, mask, a2, &four, &count);
  elimin(&m, mask, a3, &four, &count);
  elimin(&m, mask, a4, &eight, &count);
  elimin(&m, mask, a5, &one, &count);
  elimin(&m, mask, a6, &one, &count);
  elimin(&m, mask, a7, &point, &count);
  // Rows of three-real points, one row a section: NQ (or NC) points a row.
  const int32_t stride_q = *nq > 0 ? *nq : *nc;
  for (int32_t row = 0; row < *nr; ++row) {
    if (q != nullptr) elimin(nc, mask, q + 3 * static_cast<size_t>(stride_q) * row, &point, &count);
    if (r != nullptr) elimin(nc, mask, r + 3 * static_cast<size_t>(*nc) * row, &point, &count);
  }
  return 0;
}

int32_t crrenv(const int32_t* n, int32_t* a1, int32_t* a2, int32_t* a3, int32_t* a4, double* b, double* c,
               const int32_t* k, double* d, double* e1, double* e2, int32_t* f, int32_t* t1, double* t2, double* t3,
               const int32_t* m, int32_t* g1, double* g2, double* g3, const int32_t* a, int32_t* junctions) {
  const int32_t nn = *n;
  if (nn <= 0) return 0;
  reverse(a1, 4, nn);
  reverse(a2, 4, nn);
  reverse(a3, 4, nn);
  reverse(a4, 4, nn);
  reverse(b, 24, nn);
  if (*k != 0) reverse(c, 24 * *k, nn);
  reverse(d, 96, nn);
  reverse(e1, 8, nn);
  reverse(e2, 8, nn);
  reverse(f, 4, nn);
  const int32_t mm = *m;
  exchange(t1, 4 * mm);
  exchange(t2, 8 * mm);
  exchange(t3, 24 * mm);
  if (*a != 0) {
    reverse(g1, 4 * *a, nn);
    reverse(g2, 8 * *a, nn);
    reverse(g3, 24 * *a, nn);
  }
  if (nn > 1 && junctions != nullptr) {
    reverse(junctions, 4, nn - 1);
    for (int32_t j = 0; j < nn - 1; ++j)
      if (junctions[j] != 0) junctions[j] = 10 - junctions[j];
  }
  int32_t status = 0;
  s2xinv(&status);
  return 0;
}

int32_t parmon(const double* p, const double* c, const double* w, double* out) {
  cv::ArcRange win;
  std::memcpy(&win, w, sizeof win);
  std::memcpy(out, &win, sizeof win);
  // Which way the window runs: positions are compared along its run.
  int8_t against = 0;
  lapoas(w, &against);
  const bool reversed = (against & 1) != 0;
  double t = 0.0, foot[3] = {0, 0, 0}, scratch = 0.0;
  int32_t arc = 0;
  kuipar(p, c, w, &t, &arc, foot, &scratch);
  if (arc == 0) return 0;
  const int last = win.b;
  const double last_t = win.t1;
  // A foot at the far end of an arc that the window leaves for its next arc
  // is the start of that next arc; against the parameter, the far end is
  // parameter 0.0 and the next arc the one below.
  if (!reversed && t >= 1.0 && arc < last) {
    ++arc;
    t = 0.0;
  } else if (reversed && t <= 0.0 && arc > last) {
    --arc;
    t = 1.0;
  }
  const double end_at = static_cast<double>(last) + last_t, foot_at = static_cast<double>(arc) + t;
  if (reversed ? end_at >= foot_at : end_at <= foot_at) return 0;
  cv::ArcRange res = win;
  res.a = static_cast<int16_t>(arc);
  res.t0 = t;
  double start[3], end[3];
  window_point(c, w, 0.0, start);
  window_point(c, w, 1.0, end);
  const double r = kov::shw::tolerance(1);
  if (dist2(start, end) > r * r) {
    std::memcpy(out, &res, sizeof res);
    return 0;
  }
  const int16_t na = cv::header(c, 1).f1;
  const double near2 = kov::shw::tolerance(4);
  if (dist2(p, start) > near2 && dist2(p, end) > near2) {
    // Once around from the foot, the way the window runs: forward to arc
    // a + n (arc numbers above n count on into the next turn); against the
    // parameter, from the foot's place in the next turn down to the foot.
    if (!reversed) {
      if (t == 0.0) {
        res.b = static_cast<int16_t>(arc + na - 1);
        res.t1 = 1.0;
      } else {
        res.b = static_cast<int16_t>(arc + na);
        res.t1 = t;
      }
    } else {
      res.a = static_cast<int16_t>(arc + na);
      if (t == 1.0) {
        res.b = static_cast<int16_t>(arc + 1);
        res.t1 = 0.0;
      } else {
        res.b = static_cast<int16_t>(arc);
        res.t1 = t;
      }
    }
  } else {
    res = {1, na, 0, 0.0, 1.0};
  }
  std::memcpy(out, &res, sizeof res);
  return 0;
}
