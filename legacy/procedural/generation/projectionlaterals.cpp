// The lateral faces of a projection solid: each boundary edge of the base
// swept along the direction onto the projection plane. The support of a
// lateral face is the plane through the edge and its projection when they
// lie in one plane, else the ruled surface between them; an edge lying in
// the projection plane is its own projection and makes no face.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "kov/fail.h"
#include "kov/kovcurves.h"
#include "kov/legacy.h"
#include "kov/lxsyscomd.h"
#include "kov/sharedwords.h"
#include "kovcdbentity.h"
#include "kovgeneration.h"
#include "kovgeometry.h"
#include "kovlxsystem.h"
#include "kovmaths_core.h"
#include "kovmaths_curves.h"
#include "kovmaths_numeric.h"
#include "kovtopology.h"
#include "primitive_records.h"

namespace {

namespace cv = kov::curves;

// prslap's answer for an edge that lies in the projection plane.
constexpr int32_t kInPlane = 142;

// A failing step reported under a seven-character name.
void report7(int32_t* status, int32_t code, int32_t step, const char* name7) {
  *status = code;
  const int32_t diag = code + 1000 * step;
  bftier(&diag, name7, 7);
}

int32_t real_type(int32_t element) {
  int32_t type = 0, subtype = 0;
  lectyp(&element, &type, &subtype);
  return type == 232 ? subtype : type;
}

// The geometry chained to a wire under link code 122 (0 when none).
int32_t chained_curve(int32_t wire) {
  const int32_t code = 122, cursor = 0;
  int32_t next = 0;
  if (lecchn(&code, &wire, &cursor, &next) != 0) return 0;
  return next;
}

// The samples of one arc of a curve piece's range, as copcrv takes them.
void sample_arc(const double* rec, int32_t arc, double ta, double tb, std::vector<double>* out) {
  int32_t w = cv::kCurveFirstArc;
  for (int32_t i = 1; i < arc; ++i) w += cv::field(rec, w, 1);
  const double* a = rec + (w - 1);
  const int32_t nc = cv::field(a, 1, 2), ns = cv::field(a, 1, 3);
  const int32_t n = std::max<int32_t>(2, static_cast<int32_t>(std::lround(ns * (tb - ta))));
  for (int32_t k = 0; k < n; ++k) {
    const double t = ta + (tb - ta) * k / (n - 1);
    for (int32_t c = 0; c < 3; ++c) out->push_back(cor(a + 1 + c * nc, &nc, &t));
  }
}

cv::ArcRange range_of(const double* words) {
  cv::ArcRange r{};
  std::memcpy(&r, words, sizeof r);
  return r;
}

}  // namespace

int32_t copcrv(const double* curve1, const double* range1, const double* curve2, const double* range2,
               int32_t* coplanar, double* frame, int32_t* status) {
  *status = 0;
  *coplanar = 0;
  const char* tag = "COPCRV  ";
  auto failed = [&](int32_t code, int32_t step) {
    kov::fail(status, code, step, tag);
    return 0;
  };
  const double* curves[2] = {curve1, curve2};
  const double* ranges[2] = {range1, range2};
  // The sample count over the arcs of both ranges, and the table.
  int32_t count = 0;
  for (int32_t k = 0; k < 2; ++k) {
    const cv::ArcRange r = range_of(ranges[k]);
    if (r.a < 1 || r.b < r.a || r.b > cv::field(curves[k], 1, 1)) return failed(186, 1);
    for (int32_t arc = r.a; arc <= r.b; ++arc) {
      int32_t w = cv::kCurveFirstArc;
      for (int32_t i = 1; i < arc; ++i) w += cv::field(curves[k], w, 1);
      count += std::max<int32_t>(2, cv::field(curves[k], w, 3));
    }
  }
  int32_t handle = 0, index = 0;
  {
    const int32_t code = 3, reals = 3 * std::max<int32_t>(count, 1);
    if (altes(data, &code, &reals, &index, &handle) != 0) return failed(36, 1);
  }
  std::vector<double> points;
  std::size_t first_of_curve2 = 0;
  for (int32_t k = 0; k < 2; ++k) {
    const cv::ArcRange r = range_of(ranges[k]);
    if (k == 1) first_of_curve2 = points.size() / 3;
    for (int32_t arc = r.a; arc <= r.b; ++arc)
      sample_arc(curves[k], arc, arc == r.a ? r.t0 : 0.0, arc == r.b ? r.t1 : 1.0, &points);
  }
  const int32_t n = static_cast<int32_t>(points.size() / 3);
  double* table = &data[index - 1];
  std::copy(points.begin(), points.begin() + std::min<std::ptrdiff_t>(points.size(), 3 * count), table);
  const int32_t ld = 3, used = std::min(n, count);
  const double t2 = kov::gen::tolerance(2), t4 = kov::gen::tolerance(4);
  double a = 0, b = 0, c = 0, d = 0, dev = 0;
  const int32_t none = plmoyn(table, &ld, &used, &t2, &a, &b, &c, &d, &dev);
  if (none != 0 || dev > t2) {
    detes(&handle);
    return 0;
  }
  auto project = [&](std::size_t i, double* p) {
    const double* q = &points[3 * i];
    const double s = a * q[0] + b * q[1] + c * q[2] + d;
    p[0] = q[0] - s * a, p[1] = q[1] - s * b, p[2] = q[2] - s * c;
  };
  auto dist2 = [](const double* p, const double* q) {
    return (p[0] - q[0]) * (p[0] - q[0]) + (p[1] - q[1]) * (p[1] - q[1]) + (p[2] - q[2]) * (p[2] - q[2]);
  };
  double p0[3], p1[3], u[3] = {0, 0, 0};
  project(0, p0);
  bool found = false;
  for (std::size_t i = 1; i < first_of_curve2 && !found; ++i) {
    project(i, p1);
    if (dist2(p1, p0) >= t4) {
      const double l = std::sqrt(dist2(p1, p0));
      for (int k = 0; k < 3; ++k) u[k] = (p1[k] - p0[k]) / l;
      found = true;
    }
  }
  detes(&handle);
  if (!found) return failed(23, 2);
  bool far = false;
  for (std::size_t i = first_of_curve2; i < static_cast<std::size_t>(n); ++i) {
    double p2[3], w[3];
    project(i, p2);
    if (dist2(p2, p0) < t4) continue;
    far = true;
    const double l = std::sqrt(dist2(p2, p0));
    for (int k = 0; k < 3; ++k) w[k] = (p2[k] - p0[k]) / l;
    if (dist2(w, u) < t4) continue;
    int32_t st = 0;
    if (fpln1(p0, p2, u, frame, &st) != 0) return failed(23, 5);
    *coplanar = 1;
    return 0;
  }
  return failed(23, far ? 4 : 3);
}

int32_t prslap(const int32_t* edge_id, const int32_t* plane_id, const double* direction, int32_t* support,
               int32_t* status) {
  *status = 0;
  *support = 0;
  const char* tag = "PRSLAP;";
  int32_t curve_table = 0, projected_table = 0, surface_table = 0, wire = 0;
  auto release = [&]() {
    detes(&curve_table);
    detes(&projected_table);
    detes(&surface_table);
    if (wire != 0) {
      const int32_t c = chained_curve(wire);
      if (c != 0) mbures(&c);
    }
  };
  auto failed = [&](int32_t code, int32_t step) {
    release();
    report7(status, code, step, tag);
    return 0;
  };
  int32_t edge = 0, st = 0;
  if (giucnz(edge_id, &edge, &st) != 0) return failed(27, 1);
  const int32_t t = real_type(edge);
  // A curve on a support (type 249) is not taken: the lateral faces are
  // made only of wire edges.
  if (t != 2 && t != 3) return failed(27, 2);
  // The curve piece: a copy of the wire's curve, trimmed to its range, in
  // a work table (the model's curves are never rewritten).
  int32_t length = 0, index = 0;
  const int32_t answer = adrcr3(&edge, &length, &index, &curve_table, &st);
  if (answer == 2) return failed(201, 7);
  if (answer != 1) return failed(27, 8);
  wire = edge;
  int32_t projected_index = 0;
  {
    const int32_t code = 3, words = 4 * length + 3;
    if (altes(data, &code, &words, &projected_index, &projected_table) != 0) return failed(36, 10);
  }
  int32_t plane = 0;
  if (giucnz(plane_id, &plane, &st) != 0) return failed(27, 11);
  int32_t address = 0, words = 0;
  const int32_t two = 2;
  if (adres1(&plane, &two, &address, &words) != 0 || words < 9) return failed(202, 12);
  double frame[9];
  std::memcpy(frame, kov::shw::record(address), sizeof frame);
  const double* piece = &data[index - 1];
  const double* range = piece + length;
  {
    int32_t inside = 0;
    const double t2 = kov::gen::tolerance(2);
    if (copuls(piece, range, frame, &t2, &inside) == 0 && inside == 1) {
      release();
      *status = kInPlane;
      return 0;
    }
  }
  // The projection along the direction onto the plane: a point x goes to
  // x - c D, c its coordinate along D in the frame (u, v, D) of the plane.
  double vectors[9];
  if (matppd(frame, direction, vectors, &st) != 0) return failed(st, 13);
  const double mixed = promix(vectors, vectors + 3, vectors + 6);
  const double* dir = vectors + 6;
  if (!(std::fabs(mixed) > 1e-12)) return failed(23, 13);
  double normal[3] = {vectors[1] * vectors[5] - vectors[2] * vectors[4], vectors[2] * vectors[3] - vectors[0] * vectors[5],
                      vectors[0] * vectors[4] - vectors[1] * vectors[3]};
  double matrix[12];
  const double origin_along = (frame[0] * normal[0] + frame[3] * normal[1] + frame[6] * normal[2]) / mixed;
  for (int j = 0; j < 3; ++j)
    for (int k = 0; k < 3; ++k) matrix[3 * j + k] = (j == k ? 1.0 : 0.0) - dir[k] * normal[j] / mixed;
  for (int k = 0; k < 3; ++k) matrix[9 + k] = dir[k] * origin_along;
  double* projected = &data[projected_index - 1];
  {
    const int32_t curve_type = 247;
    const double unit_scale = 1.0;
    double work[12];
    if (traels(&curve_type, matrix, &length, piece, projected, &unit_scale, work, work) != 0) return failed(186, 13);
  }
  double projected_range[3] = {0, 0, 0};
  {
    const cv::ArcRange whole = {1, cv::field(projected, 1, 1), 0, 0.0, 1.0};
    std::memcpy(projected_range, &whole, sizeof whole);
  }
  int32_t coplanar = 0;
  double lateral[9];
  if (copcrv(piece, range, projected, projected_range, &coplanar, lateral, &st) != 0 || st != 0) return failed(st, 14);
  int32_t made = 0;
  if (coplanar == 1) {
    // The lateral plane is the face's own; the plane of the model found on
    // it only tells a lateral plane that is the projection plane itself.
    if (iadp24(lateral) == plane) return failed(23, 15);
    const int32_t ws = 0, sub = 24;
    if (defpl(&ws, &sub, lateral, &made, &st) != 0) return failed(st, 16);
  } else {
    int32_t out = 0;
    {
      const int32_t code = 3, size = 8 * length + 8;
      if (altes(data, &code, &size, &out, &surface_table) != 0) return failed(36, 17);
    }
    double* ruled = &data[out - 1];
    if (regals(piece, projected, ruled, &st) != 0) return failed(st, 18);
    int32_t size = 0;
    lonsrf(ruled, &size);
    const int32_t code = 5;
    if (defsur(&code, &size, ruled, &made, &st) != 0) return failed(st, 18);
    const int32_t zero = 0;
    int32_t secondary = 0;
    if (surdes(&made, &zero, &secondary) != 0) {
      mbueff(&made, &st);
      return failed(secondary, 19);
    }
  }
  if (giurec(&made, support, &st) != 0) return failed(27, 20);
  release();
  return 0;
}

int32_t prflap(const int32_t* imposed, const int32_t* edge_id, const int32_t* orientation, const int32_t* plane_id,
               const double* direction, int32_t* side1, int32_t* side2, int32_t* projected, int32_t* made,
               int32_t* faces, int32_t* status) {
  *status = 0;
  *made = 0;
  *side1 = *side2 = *projected = 0;
  const char* tag = "PRFLAP;";
  int32_t support_id = 0, own = 0;
  auto failed = [&](int32_t code, int32_t step) {
    if (own != 0) {
      int32_t st = 0;
      mbueff(&own, &st);
    }
    *side1 = *side2 = *projected = 0;
    report7(status, code, step, tag);
    return 0;
  };
  int32_t edge = 0, st = 0;
  if (giucnz(edge_id, &edge, &st) != 0) return failed(27, 1);
  const int32_t t = real_type(edge);
  if (t != 2 && t != 3) return failed(27, 2);
  if (*imposed == 0) {
    prslap(edge_id, plane_id, direction, &support_id, &st);
    if (st == kInPlane) {
      *projected = *edge_id;
      return 0;
    }
    if (st != 0) return failed(23, 3);
    giucnz(&support_id, &own, &st);
  } else if (*imposed < 1) {
    return failed(2, 7);
  } else {
    support_id = *imposed;
  }
  int32_t support = 0, plane = 0;
  if (giucnz(&support_id, &support, &st) != 0) return failed(27, 4);
  if (giucnz(plane_id, &plane, &st) != 0) return failed(27, 4);
  int32_t face = 0;
  if (real_type(support) == 5) {
    if (prfla1(&edge, orientation, &support, side1, side2, projected, &face, &st) != 0 || st != 0)
      return failed(st, 5);
  } else if (prfla2(&edge, orientation, &support, &plane, direction, side1, side2, projected, &face, &st) != 0 ||
             st != 0) {
    return failed(st, 6);
  }
  faces[0] = face;
  *made = 1;
  return 0;
}
