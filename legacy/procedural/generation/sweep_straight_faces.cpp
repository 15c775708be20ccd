// The exact faces of a sweep whose centre piece is straight: a line
// profile moved along the line sweeps a face of a plane.
#include <cmath>
#include <cstring>
#include <vector>

#include "kov/legacy.h"
#include "kov/outofmemory.h"
#include "kov/lxsyscomd.h"
#include "kovcdbentity.h"
#include "kovgeneration.h"
#include "kovgeometry.h"
#include "kov/kovcurves.h"
#include "kov/sharedwords.h"
#include "kovgeometry_facecurves.h"
#include "geomoves.h"
#include "kovlxsystem.h"
#include "kovmaths_core.h"
#include "kovpending.h"
#include "kovsolidtree.h"
#include "primitive_records.h"

namespace {

// A line wire read through its line geometry: direction, point and end
// points. Answers 0, or the failing step with the status.
struct LineData {
  double direction[3] = {}, point[3] = {}, ends[6] = {};
};
int32_t read_line(const int32_t* id, LineData* l, int32_t* status) {
  int32_t wire = 0, st = 0;
  if (giucnz(id, &wire, &st) != 0) return *status = 27, 1;
  int32_t type = 0, subtype = 0;
  lectyp(&wire, &type, &subtype);
  if (type == 232) type = subtype;
  if (type != 2) return *status = 27, 2;
  const int32_t code = 122;
  int32_t previous = 0, geometry = 0;
  if (lecchn(&code, &wire, &previous, &geometry) != 0 || geometry == 0) return *status = 27, 2;
  const kov::gen::NodeRecord frame = kov::gen::record_of(&geometry, 2), limits = kov::gen::record_of(&geometry, 3);
  if (!frame.found() || frame.length < 6 || !limits.found()) return *status = 202, 3;
  for (int k = 0; k < 3; ++k) l->direction[k] = frame.real(1 + k), l->point[k] = frame.real(4 + k);
  if (tmnext(&wire, l->ends, &st) != 0) return *status = 23, 6;
  return 0;
}

}  // namespace

int32_t prlnln(const int32_t* centre, const int32_t* profile, int32_t* support, int32_t* edges, int32_t* status) {
  *status = 0;
  *support = 0;
  // The elements made (element numbers, in creation order): the plane and
  // the four lines at most, held without the heap.
  int32_t made[5] = {0, 0, 0, 0, 0}, nmade = 0;
  const auto undo = [&] {
    while (nmade > 0) {
      int32_t e = made[--nmade], st = 0, type = 0, sub = 0;
      if (kov::is_true(lecefa(&e))) continue;
      lectyp(&e, &type, &sub);
      if (type == 2) kov::gen::erase_curves(&e, 1);
      else mbueff(&e, &st);
    }
    *support = 0;
    for (int k = 0; k < 4; ++k) edges[k] = 0;
  };
  // The heap running out below leaves nothing, as a failure does.
  const kov::ReleaseOnUnwind release(undo);
  const auto failed = [&](int32_t code, int32_t step) {
    undo();
    return kov::gen::report(status, code, step, "PRLNLN;"), 0;
  };
  LineData s, p;
  int32_t st = 0;
  if (const int32_t step = read_line(centre, &s, &st)) return failed(st, step);
  if (const int32_t step = read_line(profile, &p, &st)) return failed(st, step);

  // The plane through the profile's start spanned by the centre direction
  // and the profile direction made orthogonal to it: a plane of the model
  // on it (either way round), else a new one.
  const int32_t three = 3;
  double normal[3], across[3];
  parbis(s.direction, p.direction, normal, &three);
  parbis(normal, s.direction, across, &three);
  double frame[9];
  for (int k = 0; k < 3; ++k) {
    frame[3 * k] = p.ends[k];
    frame[3 * k + 1] = s.direction[k];
    frame[3 * k + 2] = across[k];
  }
  int32_t plane = iadp24(frame);
  if (plane == 0) {
    const int32_t zero = 0, subtype = 24;
    if (defpl(&zero, &subtype, frame, &plane, &st) != 0) return failed(st, 4);
    made[nmade++] = plane;
  }
  if (giurec(&plane, support, &st) != 0) return failed(27, 5);

  // The profile at the end of the centre piece: its end points moved by
  // the centre piece's translation.
  double t[3], moved[6];
  for (int k = 0; k < 3; ++k) t[k] = s.ends[3 + k] - s.ends[k];
  for (int e = 0; e < 2; ++e)
    for (int k = 0; k < 3; ++k) moved[3 * e + k] = p.ends[3 * e + k] + t[k];
  const auto line = [&](const double* a, const double* b, int32_t* word, int32_t defstep, int32_t idstep) {
    double l[6];
    if (ptptln(a, b, l, &st) != 0) return failed(st, 8), 1;
    const double length = std::sqrt((b[0] - a[0]) * (b[0] - a[0]) + (b[1] - a[1]) * (b[1] - a[1]) +
                                    (b[2] - a[2]) * (b[2] - a[2]));
    const double limits[3] = {0.0, length, 0.0};
    const int32_t zero = 0;
    int32_t wire = 0;
    if (defln(&zero, l, limits, &zero, &wire, &st) != 0) return failed(st, defstep), 1;
    made[nmade++] = wire;
    if (giurec(&wire, word, &st) != 0) return failed(27, idstep), 1;
    return 0;
  };
  if (edges[0] == 1 && line(p.ends, p.ends + 3, &edges[0], 9, 10) != 0) return 0;
  if (edges[2] == 1 && line(moved, moved + 3, &edges[2], 9, 10) != 0) return 0;
  if (edges[1] == 1 && line(p.ends, moved, &edges[1], 9, 10) != 0) return 0;
  if (edges[3] == 1 && line(p.ends + 3, moved + 3, &edges[3], 9, 10) != 0) return 0;
  return 0;
}

namespace {

constexpr int32_t kConicGeometry = 248, kCurveGeometry = 247;

int32_t real_type_of(int32_t e) {
  int32_t type = 0, subtype = 0;
  lectyp(&e, &type, &subtype);
  return type == 232 ? subtype : type;
}

// Erases the elements made (element numbers), last first.
void erase_made(std::vector<int32_t>* made) {
  for (auto it = made->rbegin(); it != made->rend(); ++it) {
    int32_t e = *it, st = 0;
    if (e == 0 || kov::is_true(lecefa(&e))) continue;
    const int32_t type = real_type_of(e);
    if (type == 2 || type == 3) kov::gen::erase_curves(&e, 1);
    else mbueff(&e, &st);
  }
  made->clear();
}

// The line from a to b made an element: its number, 0 when refused.
int32_t line_between(const double* a, const double* b, int32_t* status) {
  double line[6];
  if (ptptln(a, b, line, status) != 0) return 0;
  const double d[3] = {b[0] - a[0], b[1] - a[1], b[2] - a[2]};
  const double limits[3] = {0.0, std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]), 0.0};
  const int32_t ws = 0;
  int32_t l = 0;
  if (defln(&ws, line, limits, &ws, &l, status) != 0) return 0;
  return l;
}

}  // namespace

int32_t prlncv(const int32_t* centre, const int32_t* profile, const int32_t* label, const int32_t* desc,
               int32_t* support, int32_t* edges, int32_t* status) {
  *status = 0;
  *support = 0;
  std::vector<int32_t> made;
  int32_t conic_area = 0, work_area = 0;
  const auto failed = [&](int32_t code, int32_t step) {
    detes(&conic_area);
    detes(&work_area);
    erase_made(&made);
    *support = 0;
    for (int k = 0; k < 4; ++k) edges[k] = 0;
    return kov::gen::report(status, code, step, "PRLNCV;"), 0;
  };
  int32_t st = 0, wire = 0;
  // The profile's polynomial record: a polynomial curve's own, or a conic
  // turned into one.
  if (giucnz(profile, &wire, &st) != 0 || wire == 0) return failed(27, 1);
  int32_t g = wire;
  if (real_type_of(wire) == 3) {
    const int32_t code = 122;
    int32_t previous = 0;
    if (lecchn(&code, &wire, &previous, &g) != 0 || g == 0) return failed(27, 2);
  }
  const double* curve = nullptr;
  int32_t length = 0;
  double range[3];
  const int32_t gtype = real_type_of(g);
  if (gtype == kCurveGeometry) {
    const kov::gen::NodeRecord r = kov::gen::record_of(&g, 2), limits = kov::gen::record_of(&g, 3);
    if (!r.found() || !limits.found() || limits.length < 3) return failed(202, 4);
    // A copy of the record: the model's own is never read while elements
    // are being made.
    int32_t words = r.length, at = 0;
    const int32_t code = 3;
    if (altes(data, &code, &words, &at, &conic_area) != 0) return failed(36, 5);
    std::memcpy(&data[at - 1], r.first, sizeof(double) * static_cast<std::size_t>(r.length));
    curve = &data[at - 1];
    length = r.length;
    std::memcpy(range, limits.first, sizeof range);
  } else if (gtype == kConicGeometry) {
    const kov::gen::NodeRecord r = kov::gen::record_of(&g, 2);
    const int32_t first = 1;
    int32_t plane = 0;
    if (!r.has(7) || lecpa2(&g, &first, &plane) != 0 || plane == 0) return failed(202, 4);
    const kov::gen::NodeRecord f = kov::gen::record_of(&plane, 2);
    if (!f.has(9)) return failed(202, 4);
    int32_t words = 1 + 64 * 20, at = 0;
    const int32_t code = 3;
    if (altes(data, &code, &words, &at, &conic_area) != 0) return failed(36, 5);
    if (cancrt(r.first, f.first, &data[at - 1], &words, &length, &st) != 0)
      return failed(st != 0 ? st : 36, 5);
    curve = &data[at - 1];
    const kov::curves::ArcRange whole{1, kov::curves::field(curve, 1, 1), 0, 0.0, 1.0};
    kov::store(range, 0, whole);
  } else {
    return failed(27, 3);
  }
  // The work area: the translated profile, then the surface.
  int32_t words = 4 * length + 400, at = 0;
  {
    const int32_t code = 3;
    if (altes(data, &code, &words, &at, &work_area) != 0) return failed(36, 5);
  }
  double* moved = &data[at - 1];
  double* surface_record = moved + length;
  LineData s;
  if (const int32_t step = read_line(centre, &s, &st)) return failed(st, step == 2 ? 6 : step == 3 ? 7 : step == 6 ? 9 : step);
  const double t[3] = {s.ends[3] - s.ends[0], s.ends[4] - s.ends[1], s.ends[5] - s.ends[2]};
  const double matrix[12] = {1, 0, 0, 0, 1, 0, 0, 0, 1, t[0], t[1], t[2]};
  {
    int32_t w = 0;
    const int32_t homothety = 0;
    const double det = 1.0;
    if (trcour(&w, &homothety, &det, matrix, curve, moved) != 0) return failed(27, 10);
  }
  // A support recorded for this face, or the ruled surface between the
  // profile and its translate.
  int32_t recorded = 0, surface = 0;
  {
    const int32_t kind = 24, reference = 13;
    if (solfjl(&kind, &reference, &label[0], &label[1], desc, &recorded, &st) != 0 || st != 0)
      return failed(st != 0 ? st : 27, 18);
  }
  if (recorded > 0) {
    if (giucnz(&recorded, &surface, &st) != 0 || surface == 0) return failed(14, 19);
    const int32_t type = real_type_of(surface);
    if (type != 4 && type != 5) return failed(2, 20);
    *support = recorded;
  } else {
    if (regals(curve, moved, surface_record, &st) != 0) return failed(st != 0 ? st : 27, 10);
    int32_t slen = 0;
    lonsrf(surface_record, &slen);
    if (slen > words - length) return failed(36, 10);
    const int32_t form = 6;
    if (defsur(&form, &slen, surface_record, &surface, &st) != 0 || surface == 0) return failed(st != 0 ? st : 27, 10);
    made.push_back(surface);
    const int32_t zero = 0;
    int32_t secondary = 0;
    if (surdes(&surface, &zero, &secondary) != 0 || secondary != 0) return failed(secondary != 0 ? secondary : 27, 11);
    if (giurec(&surface, support, &st) != 0) return failed(27, 12);
  }
  // The profile at both ends of the line, then the lines its ends trace.
  for (int w : {0, 2}) {
    if (edges[w] != 1) continue;
    edges[w] = 0;
    const double* r = w == 0 ? curve : moved;
    int32_t rlen = 0, c = 0;
    loncrb(r, &rlen);
    const int32_t zero = 0;
    if (defcrv(&zero, &rlen, r, range, &zero, &c, &st) != 0 || c == 0) return failed(st != 0 ? st : 27, 13);
    made.push_back(c);
    if (giurec(&c, &edges[w], &st) != 0) return failed(27, 14);
  }
  double ends[6];
  {
    // The profile's end points at its range's ends.
    kov::curves::ArcRange r{};
    std::memcpy(&r, range, sizeof r);
    const int32_t arcs = kov::curves::field(curve, 1, 1);
    if (r.a < 1 || r.b > arcs || r.a > r.b) return failed(23, 15);
    const int32_t a = r.a, b = r.b;
    const double t0 = r.t0, t1 = r.t1;
    coutap(curve, &a, &t0, ends);
    coutap(curve, &b, &t1, ends + 3);
  }
  for (int w : {3, 1}) {
    if (edges[w] != 1) continue;
    edges[w] = 0;
    const double* a = ends + (w == 1 ? 0 : 3);
    const double b[3] = {a[0] + t[0], a[1] + t[1], a[2] + t[2]};
    const int32_t l = line_between(a, b, &st);
    if (l == 0) return failed(st != 0 ? st : 27, 16);
    made.push_back(l);
    if (giurec(&l, &edges[w], &st) != 0) return failed(27, 17);
  }
  detes(&conic_area);
  detes(&work_area);
  return 0;
}

int32_t prlnci(const int32_t* centre, const int32_t* profile, const int32_t* label, const int32_t* desc,
               int32_t* support, int32_t* edges, int32_t* status) {
  *status = 0;
  *support = 0;
  std::vector<int32_t> made;
  const auto failed = [&](int32_t code, int32_t step) {
    erase_made(&made);
    *support = 0;
    for (int k = 0; k < 4; ++k) edges[k] = 0;
    return kov::gen::report(status, code, step, "PRLNCI;"), 0;
  };
  const int32_t wanted[4] = {edges[0], edges[1], edges[2], edges[3]};
  int32_t request[4] = {0, edges[1], 0, edges[3]}, st = 0;
  prlncv(centre, profile, label, desc, support, request, &st);
  if (st != 0) return failed(st, 1);
  for (int w : {1, 3}) {
    int32_t e = 0, s = 0;
    if (request[w] != 0 && giucnz(&request[w], &e, &s) == 0) made.push_back(e);
  }
  // The profile circle: its centre, radius, angles and plane normal.
  int32_t wire = 0, g = 0, plane = 0;
  if (giucnz(profile, &wire, &st) != 0 || wire == 0) return failed(27, 2);
  {
    const int32_t code = 122, first = 1;
    int32_t previous = 0;
    if (real_type_of(wire) == kConicGeometry) g = wire;
    else if (lecchn(&code, &wire, &previous, &g) != 0 || g == 0) return failed(27, 2);
    if (lecpa2(&g, &first, &plane) != 0 || plane == 0) return failed(202, 3);
  }
  const kov::gen::NodeRecord cr = kov::gen::record_of(&g, 2), fr = kov::gen::record_of(&plane, 2);
  if (!cr.has(7) || !fr.has(9) || cr.real(1) != 0.0) return failed(202, 3);
  double f[9];
  for (int k = 0; k < 9; ++k) f[k] = fr.real(1 + k);
  const double u[3] = {f[1], f[4], f[7]}, v[3] = {f[2], f[5], f[8]};
  double n[3] = {u[1] * v[2] - u[2] * v[1], u[2] * v[0] - u[0] * v[2], u[0] * v[1] - u[1] * v[0]};
  const double nn = std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
  if (!(nn > 0.0)) return failed(202, 3);
  for (double& x : n) x /= nn;
  double c[3];
  for (int k = 0; k < 3; ++k) c[k] = f[3 * k] + cr.real(2) * u[k] + cr.real(3) * v[k];
  const double radius = cr.real(4), extent = cr.real(7) - cr.real(6);
  LineData s;
  if (const int32_t step = read_line(centre, &s, &st)) return failed(st, step + 3);
  const double t[3] = {s.ends[3] - s.ends[0], s.ends[4] - s.ends[1], s.ends[5] - s.ends[2]};
  const double ct[3] = {c[0] + t[0], c[1] + t[1], c[2] + t[2]};
  // The cylinder's description: its first axis point the profile's centre
  // when the normal of the profile's plane points along the sweep, else the
  // translated centre (the axis then runs against the sweep).
  int32_t surface = 0;
  if (giucnz(support, &surface, &st) != 0 || surface == 0) return failed(27, 9);
  const int32_t described = 51;
  int32_t at = 0, len = 0;
  if (adres1(&surface, &described, &at, &len) != 0) {
    const bool forward = n[0] * t[0] + n[1] * t[1] + n[2] * t[2] > 0.0;
    const double* first = forward ? c : ct;
    const double* second = forward ? ct : c;
    double axis[3] = {second[0] - first[0], second[1] - first[1], second[2] - first[2]};
    const double la = std::sqrt(axis[0] * axis[0] + axis[1] * axis[1] + axis[2] * axis[2]);
    if (!(la > 0.0)) return failed(27, 10);
    double r[14] = {};
    kov::store<int16_t>(r, 0, static_cast<int16_t>(7));
    for (int k = 0; k < 3; ++k) r[1 + k] = first[k], r[4 + k] = second[k], r[9 + k] = axis[k] / la;
    r[7] = r[8] = radius;
    r[13] = extent;
    const int32_t fourteen = 14, zero = 0;
    if (ajodes(&surface, &described, &fourteen, r, &zero, &at, &st) != 0) return failed(st != 0 ? st : 27, 10);
  }
  // The profile at both ends of the line as exact circles: the profile's
  // arc about its centre, moved by the sweep for E3.
  double start[3];
  {
    const double a = cr.real(6) + cr.real(5);
    for (int k = 0; k < 3; ++k) start[k] = c[k] + radius * (std::cos(a) * u[k] + std::sin(a) * v[k]);
  }
  double d0[3] = {start[0] - c[0], start[1] - c[1], start[2] - c[2]}, d1[3];
  for (double& x : d0) x /= radius;
  d1[0] = n[1] * d0[2] - n[2] * d0[1];
  d1[1] = n[2] * d0[0] - n[0] * d0[2];
  d1[2] = n[0] * d0[1] - n[1] * d0[0];
  int32_t out[4] = {0, request[1], 0, request[3]};
  for (int w : {0, 2}) {
    if (wanted[w] != 1) continue;
    const double* o = w == 0 ? c : ct;
    double request8[8] = {};
    kov::store<int32_t>(request8, 0, 5);
    request8[4] = radius;
    request8[6] = 0.0;
    request8[7] = extent;
    const double frame[9] = {o[0], d0[0], d1[0], o[1], d0[1], d1[1], o[2], d0[2], d1[2]};
    int32_t circle = 0;
    if (crecr1(request8, frame, &circle, &st) != 0 || circle == 0) return failed(st != 0 ? st : 27, 11);
    made.push_back(circle);
    if (giurec(&circle, &out[w], &st) != 0) return failed(27, 12);
  }
  for (int k = 0; k < 4; ++k) edges[k] = out[k];
  return 0;
}
