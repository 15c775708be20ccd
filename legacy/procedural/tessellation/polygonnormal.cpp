// Polygon normals: the area normal and convexity of a point polygon, the
// vertices of a bar chain, the unit normal of a closed bar chain, and the
// coordinate axes onto which a planar polygon is projected.
#include <cmath>
#include <cstring>

#include "kov/fail.h"
#include "kov/lxsyscomd.h"
#include "kovlxsystem.h"
#include "kovmaths_numeric.h"
#include "kovtessellation.h"
#include "tess_internal.h"

using namespace kov::tess;

namespace {

// Point area of ysnevd for chains of fewer than 100 bars, and the base array
// of its larger work tables.
constexpr int32_t kStaticPoints = 100;
alignas(64) double g_points[3 * kStaticPoints];

// The result must not share storage with a or b, because each component is written before the
// later ones have read their inputs.
void cross(const double* a, const double* b, double* c) {
  c[0] = a[1] * b[2] - a[2] * b[1];
  c[1] = a[2] * b[0] - a[0] * b[2];
  c[2] = a[0] * b[1] - a[1] * b[0];
}

void trace_short(const char* text7, int32_t code) { bftier(&code, text7, 7); }

}  // namespace

// Sums one ynvvvv result per triangle of a fan around the last point, so the order of the points
// sets the side the normal points to. The sum is not scaled to unit length. convex is read as well
// as written: 1 asks for the convexity test, and other values become 0 and skip it.
int32_t ysaevd(const int32_t* n, const double* points, double* normal, int32_t* convex, int32_t* status) {
  *status = 0;
  if (*convex != 1) *convex = 0;
  normal[0] = normal[1] = normal[2] = 0.0;
  const int32_t count = *n;
  const double* pn = points + 3 * (count - 1);
  const int32_t three = 3;
  // With count = 4 the fan has two triangles: points 1 and 2, then points 2 and 3, each taken
  // relative to point 4.
  for (int32_t i = 1; i <= count - 2; ++i) {
    double v[6], w[3];
    for (int k = 0; k < 3; ++k) {
      v[k] = points[3 * (i - 1) + k] - pn[k];
      v[3 + k] = points[3 * i + k] - pn[k];
    }
    if (ynvvvv(&three, v, w, status) != 0) {
      trace_icod20(1, *status + 1000);
      return 1;
    }
    for (int k = 0; k < 3; ++k) normal[k] += w[k];
  }
  // Up to three points the function ends here, so a zero normal is not reported and a requested
  // convex stays 1.
  if (count <= 3) return 0;
  const double length = std::sqrt(normal[0] * normal[0] + normal[1] * normal[1] + normal[2] * normal[2]);
  if (length == 0.0) {
    *status = 142;
    trace_icod20(2, 142 + 2000);
    return 1;
  }
  if (*convex == 1) {
    const double r = kov_comd_tolerance(2);
    // The limit is slightly negative, so nearly straight corners still pass as convex. With r =
    // 0.001 it is -1e-15 / 1e-6 = -1e-9.
    const double limit = -1e-15 / (r * r);
    const double u[3] = {normal[0] / length, normal[1] / length, normal[2] / length};
    for (int32_t i = 0; i < count; ++i) {
      const double* p0 = points + 3 * i;
      // The indices wrap round, so with count = 4 the last corner, i = 3, uses points 3, 0 and 1.
      const double* p1 = points + 3 * ((i + 1) % count);
      const double* p2 = points + 3 * ((i + 2) % count);
      double e1[3], e2[3], c[3];
      for (int k = 0; k < 3; ++k) e1[k] = p1[k] - p0[k], e2[k] = p2[k] - p1[k];
      cross(e1, e2, c);
      if (c[0] * u[0] + c[1] * u[1] + c[2] * u[2] < limit) {
        *convex = 0;
        break;
      }
    }
  }
  return 0;
}

// Walks the chain bar by bar and writes n entries, or n + 1 when closing. Modes 1 and 3 write
// coordinates and leave vertices untouched, which lets ysnevd pass null there; the other modes
// write vertex numbers. Chain entries and vertex numbers count from 1.
int32_t yscevd(const int32_t* mode, const int32_t* n, const int16_t* chain, const int16_t* bars,
               const double* points, int16_t* vertices, double* coordinates, int32_t* status) {
  *status = 0;
  if (*n < 1) {
    *status = 4772;
    trace_short("YSCEVD;", 1);
    return 1;
  }
  auto first = [&](int32_t b) { return bars[3 * (b - 1)]; };
  auto second = [&](int32_t b) { return bars[3 * (b - 1) + 1]; };
  const bool coords = *mode == 1 || *mode == 3;
  const bool closing = *mode == 2 || *mode == 3;
  int32_t out = 0;
  auto emit = [&](int16_t v) {
    if (coords)
      std::memcpy(coordinates + 3 * out, points + 3 * (v - 1), 3 * sizeof(double));
    else
      vertices[out] = v;
    ++out;
  };
  const int32_t b1 = chain[0];
  int16_t start = first(b1), current = second(b1);
  if (*n >= 2) {
    const int32_t b2 = chain[1];
    // The first bar is turned round if the second one touches its first vertex. For bars (5, 2)
    // and (5, 9) the walk starts at 2 and goes on to 5, then 9.
    if (first(b2) == first(b1) || second(b2) == first(b1)) start = second(b1), current = first(b1);
  }
  emit(start);
  for (int32_t k = 1; k < *n; ++k) {
    const int32_t b = chain[k];
    emit(current);
    // Goes to the other end of the bar whichever way it is stored. The bars must follow each other
    // in the chain, since a bar without the current vertex is not detected.
    current = first(b) == current ? second(b) : first(b);
  }
  if (closing) emit(current);
  return 0;
}

// A triangle gets its normal from one cross product. Longer chains get the plane of plmoyn, turned
// to the side given by the order of the points.
int32_t ysnevd(const int32_t* n, const int16_t* chain, const int16_t* bars, const double* points, double* normal,
               int32_t* status) {
  *status = 0;
  int32_t handle = 0, step = 0;
  double* pts = g_points;
  // A chain of exactly 100 bars already takes the allocated table.
  if (*n >= kStaticPoints) {
    const int32_t kind = 3, count = 3 * *n;
    int32_t index = 0;
    if (altes(g_points, &kind, &count, &index, &handle) != 0) {
      *status = 36;
      step = 1;
    } else {
      pts = base_element(g_points, index, 1);
    }
  }
  const int32_t one = 1;
  if (!step && yscevd(&one, n, chain, bars, points, nullptr, pts, status) != 0) step = 2;
  if (!step && *n == 3) {
    double a[3], b[3];
    for (int k = 0; k < 3; ++k) a[k] = pts[3 + k] - pts[k], b[k] = pts[6 + k] - pts[k];
    cross(a, b, normal);
    const double length = std::sqrt(normal[0] * normal[0] + normal[1] * normal[1] + normal[2] * normal[2]);
    if (length == 0.0) {
      *status = 4778;
      step = 3;
    } else {
      for (int k = 0; k < 3; ++k) normal[k] /= length;
    }
  } else if (!step) {
    const int32_t ld = 3;
    const double eps = kov_comd_tolerance(2);
    double d = 0.0, dev = 0.0, plane[3], area[3], norm = 0.0;
    int32_t flag = 0;
    if (plmoyn(pts, &ld, n, &eps, &plane[0], &plane[1], &plane[2], &d, &dev) != 0) {
      *status = 4778;
      step = 3;
    } else if (ysaevd(n, pts, area, &flag, status) != 0) {
      step = 4;
    } else if (ynvuvv(&ld, plane, normal, &norm, status) != 0) {
      // The area normal serves only to choose the sign: a negative dot product means that the
      // plane normal points against the order of the points.
      step = 5;
    } else if (normal[0] * area[0] + normal[1] * area[1] + normal[2] * area[2] < 0.0) {
      for (int k = 0; k < 3; ++k) normal[k] = -normal[k];
    }
  }
  // The work table is released on success and failure alike, before the step is examined.
  if (handle) detes(&handle);
  if (step) {
    trace_short("YSNEVD;", step);
    return 1;
  }
  return 0;
}

// Drops the axis with the largest absolute component and returns the other two in cyclic order.
// Normal (0, -0.9, 0.4) gives dropped 2, first 3, second 1 and sign -1. On a tie the lower axis is
// dropped.
int32_t phaxis(const double* normal, int32_t* first, int32_t* second, int32_t* dropped, int32_t* sign) {
  double largest = 0.0;
  int32_t k = 0;
  for (int32_t i = 0; i < 3; ++i)
    if (std::fabs(normal[i]) > largest) largest = std::fabs(normal[i]), k = i + 1;
  // A zero normal falls back on the axis the caller passed in dropped, which must then be 1 to 3,
  // as it indexes normal below.
  if (k == 0) k = *dropped;
  *dropped = k;
  *first = k % 3 + 1;
  *second = (k + 1) % 3 + 1;
  *sign = std::signbit(normal[k - 1]) ? -1 : 1;
  return 0;
}

// Gives a phaxis-like choice for each of the three axes, as records of four words: first, second,
// dropped, sign.
int32_t phaxi3(const double* normal, int32_t* records) {
  double magnitudes[6];
  for (int i = 0; i < 3; ++i) magnitudes[2 * i] = std::fabs(normal[i]), magnitudes[2 * i + 1] = i + 1;
  const int32_t length = 2, count = 3, key = 1;
  sorr8(magnitudes, &length, &count, &key);
  for (int r = 0; r < 3; ++r) {
    // The sorted pairs of magnitude and axis are read from the last to the first.
    const int32_t k = static_cast<int32_t>(magnitudes[2 * (2 - r) + 1]);
    int32_t* rec = records + 4 * r;
    rec[2] = k;
    rec[0] = k % 3 + 1;
    rec[1] = (k + 1) % 3 + 1;
    rec[3] = std::signbit(normal[k - 1]) ? -1 : 1;
  }
  return 0;
}
