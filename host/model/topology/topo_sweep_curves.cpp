// The extension of a centre curve of a sweep at one of its ends.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "kov/fail.h"
#include "kov/sharedwords.h"
#include "kovcdbentity.h"
#include "kovgeometry.h"
#include "kovlxsystem.h"
#include "kovtopology.h"
#include "topo_internal.h"

using namespace kov::topo;

// Helps build sweeps: lengthens a line at one end, samples curves into a table, finds the
// junctions where the tangent breaks, cuts a curve with a plane and counts where two faces cross.
// Cuts and crossings work on the chords between sample points, so they are as fine as the
// sampling. The junction search goes through end_direction, which relies on end_parameters to read
// three curve layouts. The face count goes through crossings, which turns a face's boundary into
// stretches along a line. The code here keeps no state between calls.
int32_t toextl(const int32_t* curve, const int32_t* end, const double* length, const int32_t*, int32_t* extended,
               int32_t* status) {
  *status = 0;
  *extended = 0;
  const char* tag = "TOEXTL  ";
  int32_t type = 0, subtype = 0;
  if (lectyp(curve, &type, &subtype) != 0) return kov::fail(status, 27, 1, tag);
  if (type == 232) type = subtype;
  if (*end != 1 && *end != 2) return kov::fail(status, 27, 2, tag);
  // Lines are lengthened along themselves; other curves are not served.
  if (type != 2) return kov::fail(status, 3999, 3, tag);
  const int32_t code = 122, two = 2, three = 3;
  int32_t previous = 0, geometry = 0, a = 0, la = 0, b = 0, lb = 0;
  if (lecchn(&code, curve, &previous, &geometry) != 0 || geometry == 0 || adres1(&geometry, &two, &a, &la) != 0 ||
      adres1(&geometry, &three, &b, &lb) != 0 || la < 6 || lb < 2)
    return kov::fail(status, 202, 4, tag);
  const double* frame = kov::shw::record(a);
  const double* limits = kov::shw::record(b);
  // The limits are changed in a copy, so the record of the source curve stays as it was; a missing
  // third limit is taken as 0.
  double l[3] = {limits[0], limits[1], lb >= 3 ? limits[2] : 0.0};
  // Limits 0 and 10 with a length of 5 become -5 and 10 at end 1, or 0 and 15 at end 2.
  if (*end == 1) l[0] -= *length;
  else l[1] += *length;
  // A negative length can carry one limit past the other; written this way round, the test refuses
  // that, equal limits and NaN alike.
  if (!(l[1] > l[0])) return kov::fail(status, 186, 5, tag);
  const int32_t zero = 0;
  if (defln(&zero, frame, l, &zero, extended, status) != 0) return kov::fail(status, *status, 6, tag);
  return 0;
}

namespace {

// The arc and parameter at one end (0 start, 1 end) of a curve (element
// number) and a parameter a little inside it; false when unreadable.
bool end_parameters(int32_t curve, int end, int32_t* arc, double* t, double* inside) {
  int32_t geometry = 0, frame = 0, limits = 0, length = 0, kind = 0, record = 0;
  // The readers are tried in turn and the first to answer 1 settles the layout. The inside
  // parameter lies a thousandth of the span in: limits 2 and 10 at end 1 give 10 and 9.992.
  if (adrlne(&curve, &geometry, &frame, &limits, &length) == 1) {
    const double* l = kov::shw::record(limits);
    *arc = 1;
    *t = l[end];
    *inside = l[end] + (l[1 - end] - l[end]) * 1e-3;
    return true;
  }
  if (adrcan(&curve, &kind, &frame, &record, &length) == 1) {
    const double* r = kov::shw::record(record);
    *arc = 1;
    *t = r[5 + end];
    *inside = r[5 + end] + (r[6 - end] - r[5 + end]) * 1e-3;
    return true;
  }
  int32_t third = 0, fourth = 0, range = 0;
  if (adrcrb(&curve, &length, &record, &range, &third, &fourth) == 1) {
    // The first word packs the first and last arc numbers as two 16-bit integers, and the
    // parameters on those arcs follow. The inside parameter is a fixed 0.001 away on the same arc.
    const double* rr = kov::shw::record(range);
    const int32_t first = kov::load<int16_t>(rr, 0), last = kov::load<int16_t>(rr, 2);
    *arc = end == 0 ? first : last;
    *t = end == 0 ? rr[1] : rr[2];
    *inside = *t + (end == 0 ? 1e-3 : -1e-3);
    return true;
  }
  return false;
}

// The unit tangent at one end of a curve (element number), along the
// curve; false when it cannot be evaluated.
bool end_direction(int32_t curve, int end, double* d) {
  int32_t arc = 0, st = 0;
  double t = 0, inside = 0, p[3], q[3];
  const int32_t one = 1;
  if (!end_parameters(curve, end, &arc, &t, &inside)) return false;
  // The curve's derivative at the end; the chord towards a point inside
  // when the derivative is null there.
  const int32_t derivative = 2;
  double n = 0;
  if (ypreva(&curve, &arc, &one, &t, &derivative, d, &st) == 0) {
    n = std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
    if (n > 0) {
      for (int k = 0; k < 3; ++k) d[k] /= n;
      return true;
    }
  }
  if (ypreva(&curve, &arc, &one, &t, &one, p, &st) != 0 || ypreva(&curve, &arc, &one, &inside, &one, q, &st) != 0)
    return false;
  n = 0;
  // The difference is reversed at the far end, so that the chord runs along the curve at both
  // ends, as the derivative does.
  for (int k = 0; k < 3; ++k) d[k] = end == 0 ? q[k] - p[k] : p[k] - q[k], n += d[k] * d[k];
  n = std::sqrt(n);
  if (!(n > 0)) return false;
  for (int k = 0; k < 3; ++k) d[k] /= n;
  return true;
}

}  // namespace

int32_t prxvdx(const int32_t* curves, const int32_t* n, void* base, int32_t* desc, int32_t* status) {
  *status = 0;
  const char* tag = "PRXVDX  ";
  // Every curve is sampled before desc is touched, so an unreadable one leaves no table behind.
  // Points stay in curve order, and none is removed where one curve joins the next.
  std::vector<P3> all;
  for (int32_t i = 0; i < *n; ++i) {
    const int32_t c = number_of_id(curves[i]);
    std::vector<P3> points;
    if (c == 0 || !samples(c, &points)) return kov::fail(status, 27, 1, tag);
    all.insert(all.end(), points.begin(), points.end());
  }
  // Each point takes three 8-byte words. desc[2] counts words but desc[3] counts points: 4 points
  // give 12 and 4.
  int32_t code = 3, capacity = std::max<int32_t>(3 * static_cast<int32_t>(all.size()), 1);
  desc[0] = 0;
  if (altes(base, &code, &capacity, &desc[1], &desc[0]) != 0) return kov::fail(status, 36, 2, tag);
  desc[2] = capacity;
  desc[3] = static_cast<int32_t>(all.size());
  desc[4] = code;
  for (std::size_t k = 0; k < all.size(); ++k)
    for (int c = 0; c < 3; ++c)
      kov::store<double>(base, 8 * (static_cast<std::size_t>(desc[1] - 1) + 3 * k + static_cast<std::size_t>(c)),
                         all[k][static_cast<std::size_t>(c)]);
  return 0;
}

int32_t ytcotg(const int32_t* curves, const int32_t* n, const int32_t* closed, const double* tolerance,
               const int32_t*, int32_t* nb, void* base, int32_t* desc, int32_t* status) {
  *status = 0;
  *nb = 0;
  const char* tag = "YTCOTG  ";
  // One entry of the result table, copied there byte for byte, so the order of the fields is the
  // table's layout. Each side of the junction takes two 8-byte words: identifier and arc number,
  // then the parameter.
  struct Break {
    int32_t a, arc_a;
    double ta;
    int32_t b, arc_b;
    double tb;
  };
  static_assert(sizeof(Break) == 32);
  std::vector<Break> found;
  // A closed chain also joins its last curve to its first: three curves have 3 junctions when
  // closed, 2 when open. A single closed curve is compared with itself.
  const int32_t junctions = *closed == 1 ? *n : *n - 1;
  for (int32_t k = 0; k < junctions; ++k) {
    const int32_t a = number_of_id(curves[k]), b = number_of_id(curves[(k + 1) % *n]);
    double ta[3], tb[3];
    if (a == 0 || b == 0 || !end_direction(a, 1, ta) || !end_direction(b, 0, tb))
      return kov::fail(status, 27, 1, tag);
    // Rounding can push the product of two unit vectors just past 1, where acos gives NaN; the
    // test below would then fail and a smooth junction would be recorded as a break.
    const double c = std::min(1.0, std::max(-1.0, ta[0] * tb[0] + ta[1] * tb[1] + ta[2] * tb[2]));
    if (std::acos(c) <= *tolerance) continue;
    Break r{curves[k], 0, 0.0, curves[(k + 1) % *n], 0, 0.0};
    double inside = 0;
    // The results need no test, as end_direction has already read these same ends.
    end_parameters(a, 1, &r.arc_a, &r.ta, &inside);
    end_parameters(b, 0, &r.arc_b, &r.tb, &inside);
    found.push_back(r);
  }
  desc[0] = 0;
  // Without a break no table is allocated and desc[1], desc[2] and desc[4] are not written; the
  // caller must look at nb or desc[3] first.
  if (!found.empty()) {
    int32_t code = 3, capacity = 4 * static_cast<int32_t>(found.size());
    if (altes(base, &code, &capacity, &desc[1], &desc[0]) != 0) return kov::fail(status, 36, 2, tag);
    desc[2] = capacity;
    desc[4] = code;
    for (std::size_t k = 0; k < found.size(); ++k)
      std::memcpy(kov::byte_at(base, 8 * (static_cast<std::ptrdiff_t>(desc[1] - 1) + 4 * static_cast<std::ptrdiff_t>(k))),
                  &found[k], sizeof(Break));
  }
  desc[3] = static_cast<int32_t>(found.size());
  *nb = desc[3];
  return 0;
}

int32_t xptcr3(const int32_t* curve, const double* frame, const int32_t* capacity, int32_t* n, int32_t* kinds,
               double* points, double* tangents, int32_t* status) {
  *status = 0;
  *n = 0;
  const char* tag = "XPTCR3  ";
  // The origin and the two axes are the columns of the frame. The axes need not be unit or
  // perpendicular, since the normal is scaled below, but parallel ones are refused.
  const P3 o{frame[0], frame[3], frame[6]}, u{frame[1], frame[4], frame[7]}, v{frame[2], frame[5], frame[8]};
  P3 normal = cross(u, v);
  const double nn = norm(normal);
  if (!(nn > 0)) return kov::fail(status, 27, 1, tag);
  normal = mul(1.0 / nn, normal);
  std::vector<P3> s;
  if (!samples(*curve, &s) || s.size() < 2) return kov::fail(status, 27, 2, tag);
  const double tol = tolerance();
  std::vector<double> h;
  bool inside = true;
  for (const P3& p : s) {
    h.push_back(dot(sub(p, o), normal));
    if (std::fabs(h.back()) > tol) inside = false;
  }
  const auto put = [&](int32_t kind, const P3& p, const P3& t) {
    if (*n >= *capacity) return false;
    kinds[*n] = kind;
    for (int k = 0; k < 3; ++k) points[3 * *n + k] = p[static_cast<std::size_t>(k)], tangents[3 * *n + k] = t[static_cast<std::size_t>(k)];
    ++*n;
    return true;
  };
  if (inside) {
    // The curve lies in the plane: one answer of kind 2, no point.
    const P3 t = sub(s.back(), s.front());
    // A closed curve has no chord from start to end; dividing by at least the tolerance then gives
    // a null tangent, not a division by zero.
    return put(2, s.front(), mul(1.0 / std::max(norm(t), tol), t)) ? 0 : kov::fail(status, 36, 3, tag);
  }
  for (std::size_t k = 0; k + 1 < s.size(); ++k) {
    const double a = h[k], b = h[k + 1];
    // A chord that starts on the plane is left to the one before it, which ends there, so heights
    // 3, 0, 4 give one point. Only the first chord has none before it.
    if ((a > tol && b > tol) || (a < -tol && b < -tol) || (std::fabs(a) <= tol && k > 0)) continue;
    // Heights 3 and -1 give 0.75, three quarters of the way along the chord.
    const double w = std::fabs(a - b) > 0 ? a / (a - b) : 0.0;
    const P3 d = sub(s[k + 1], s[k]);
    if (!put(1, add(s[k], mul(w, d)), mul(1.0 / std::max(norm(d), tol), d))) return kov::fail(status, 36, 3, tag);
  }
  return 0;
}

namespace {

// The stretches of the line (point o, unit direction d) inside a planar
// face, from where its boundary crosses the plane n . x = c strictly: sorted
// parameters taken two by two.
std::vector<double> crossings(int32_t face, const P3& n, double c, const P3& o, const P3& d, bool* sound) {
  // The pairs rest on parity: the line is inside the face from the first crossing to the second,
  // outside up to the third, and so on, which covers holes too. The caller must test sound before
  // using them.
  std::vector<double> s;
  FaceRecord rec;
  std::vector<int32_t> edges;
  *sound = read_face(face, &rec, &edges);
  const double tol = tolerance();
  for (int32_t e : edges) {
    std::vector<P3> p;
    if (!samples(e, &p)) {
      *sound = false;
      continue;
    }
    for (std::size_t k = 0; k + 1 < p.size(); ++k) {
      const double a = dot(n, p[k]) - c, b = dot(n, p[k + 1]) - c;
      // Both ends must be beyond the tolerance, on opposite sides. Heights -2 and 6 then put the
      // crossing a quarter of the way along the chord.
      if (!((a < -tol && b > tol) || (a > tol && b < -tol))) continue;
      const P3 x = add(p[k], mul(a / (a - b), sub(p[k + 1], p[k])));
      s.push_back(dot(sub(x, o), d));
    }
  }
  std::sort(s.begin(), s.end());
  return s;
}

}  // namespace

int32_t tomofa(const int32_t* a, const int32_t* b, const int32_t*, int32_t* count, const int32_t*, int32_t*,
               int32_t* status) {
  *status = 0;
  *count = 0;
  const char* tag = "TOMOFA  ";
  P3 na{}, nb{};
  double ca = 0, cb = 0;
  const bool pa = plane_equation(support_of(*a), &na, &ca), pb = plane_equation(support_of(*b), &nb, &cb);
  // Two planar faces go on to the part below; a pair that fits neither case is refused there with
  // 3999.
  if (pa != pb && type_of(support_of(pa ? *b : *a)) == 5) {
    // A planar face and a face on a surface: the surface face's boundary
    // crossing the plane at a point inside the planar face counts.
    const int32_t flat = pa ? *a : *b, curved = pa ? *b : *a;
    const P3 n = pa ? na : nb;
    const double c = pa ? ca : cb, tol = tolerance();
    FaceRecord rec;
    std::vector<int32_t> edges;
    if (!read_face(curved, &rec, &edges)) return kov::fail(status, 27, 2, tag);
    for (int32_t e : edges) {
      std::vector<P3> p;
      if (!samples(e, &p)) return kov::fail(status, 27, 2, tag);
      for (std::size_t k = 0; k + 1 < p.size(); ++k) {
        const double h0 = dot(n, p[k]) - c, h1 = dot(n, p[k + 1]) - c;
        if (!((h0 < -tol && h1 > tol) || (h0 > tol && h1 < -tol))) continue;
        const P3 x = add(p[k], mul(h0 / (h0 - h1), sub(p[k + 1], p[k])));
        // A line of the plane through the crossing: inside the face when
        // the crossing lies within one of the face's stretches along it.
        P3 d = cross(n, std::fabs(n[0]) < 0.9 ? P3{1, 0, 0} : P3{0, 1, 0});
        // The helper axis changes when n runs close to x, because their cross product would be
        // nearly null and could not be scaled reliably.
        d = mul(1.0 / norm(d), d);
        const P3 m = cross(n, d);
        bool sound = false;
        // The plane through x with normal m holds the line along d, and measuring from x puts the
        // crossing itself at parameter 0.
        const std::vector<double> in = crossings(flat, m, dot(m, x), x, d, &sound);
        if (!sound) return kov::fail(status, 27, 2, tag);
        // A stretch from -3 to 5 holds 0 and counts; one from 2 to 5 does not.
        for (std::size_t i = 0; i + 1 < in.size(); i += 2)
          if (in[i] < -tol && in[i + 1] > tol) ++*count;
      }
    }
    return 0;
  }
  if (!pa || !pb) return kov::fail(status, 3999, 1, tag);
  P3 d = cross(na, nb);
  const double l = norm(d);
  if (!(l > 1e-12)) return 0;  // parallel planes: nothing crosses
  d = mul(1.0 / l, d);
  // A point of both planes: the combination of the normals.
  const double k = dot(na, nb), det = 1.0 - k * k;
  // For unit normals, s na + t nb lies on both planes when s + t k = ca and s k + t = cb, which
  // these two factors solve. Perpendicular planes give simply ca na + cb nb.
  const P3 o = add(mul((ca - cb * k) / det, na), mul((cb - ca * k) / det, nb));
  bool sa = false, sb = false;
  // Each face is cut by the plane of the other, and both are measured from the same o along the
  // same d, so their parameters can be compared directly.
  const std::vector<double> ia = crossings(*a, nb, cb, o, d, &sa), ib = crossings(*b, na, ca, o, d, &sb);
  if (!sa || !sb) return kov::fail(status, 27, 2, tag);
  const double tol = tolerance();
  // Each shared stretch longer than the tolerance adds one: 0 to 10 and 4 to 12 share 6 and count,
  // while 0 to 4 and 4 to 12 only touch and do not.
  for (std::size_t i = 0; i + 1 < ia.size(); i += 2)
    for (std::size_t j = 0; j + 1 < ib.size(); j += 2)
      if (std::min(ia[i + 1], ib[j + 1]) - std::max(ia[i], ib[j]) > tol) ++*count;
  return 0;
}
