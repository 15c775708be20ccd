// Contour nets on a face: for each edge of a drafted face's contour, a
// curve in the parameters of the face's support, made of pieces that end
// at the contour points, handed to the curve-on-surface builder; the gaps
// between consecutive edges and inside an edge; the parameter-plane image
// of one end of a piece; and the adjustment of an existing curve's pieces
// at the contour points.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "kov/fail.h"
#include "kov/lxsyscomd.h"
#include "kov/sharedwords.h"
#include "kov/window.h"
#include "contourpoints.h"
#include "kovcdbentity.h"
#include "kovconstructions.h"
#include "geomoves.h"
#include "kovgeometry.h"
#include "kovgeometry_surfacecurves.h"
#include "kovlxsystem.h"
#include "kovmaths_curves.h"
#include "kovtopology_draft.h"

using kov::ctr::ContourPoint;
using kov::ctr::point_at;

namespace {

constexpr double kTiny = 1e-15;
constexpr double kQuarterDegree = 0.0043633231111111104;
constexpr int32_t kPlaneKind = 4;

// A step's report: status := code, the trace hook gets step * 1000 +
// status with the routine's name; answers 1.
int32_t report(int32_t* status, int32_t code, int32_t step, const char* name8) {
  *status = code;
  const int32_t diag = step * 1000 + code;
  bftier(&diag, name8, 8);
  return 1;
}

int16_t half16(const double* word, int h) {
  int16_t v = 0;
  std::memcpy(&v, reinterpret_cast<const unsigned char*>(word) + 2 * h, sizeof v);
  return v;
}
int32_t arcs_of(const double* curve) { return half16(curve, 0); }

// A face curve as adrare gives it, with its arc range.
struct FaceCurve {
  int32_t element = 0, length = 0, curve = 0, range = 0, third = 0, support = 0, kind = 0;
  int32_t first = 0, last = 0;
  double t0 = 0.0, t1 = 1.0;
  const double* record() const { return kov::shw::record(curve); }
  const double* support_record() const { return kov::shw::record(support); }
};

bool read_face_curve(int32_t element, FaceCurve* f) {
  f->element = element;
  if (adrare(&element, &f->length, &f->curve, &f->range, &f->third, &f->support, &f->kind) != 1) return false;
  if (f->support == 0) return false;
  const double* range = kov::shw::record(f->range);
  f->first = half16(range, 0);
  f->last = half16(range, 1);
  f->t0 = range[1];
  f->t1 = range[2];
  return f->first >= 1 && f->first <= f->last && f->last <= arcs_of(f->record());
}

// The face curve of an edge's interface entity.
bool edge_curve(int32_t entity, FaceCurve* f) {
  int32_t element = 0, st = 0;
  return giucnz(&entity, &element, &st) == 0 && read_face_curve(element, f);
}

// The point of a support at a patch (i, j) and local (u, v): the plane
// frame (by columns: origin, first, second direction) or the patch.
bool support_point(const double* support, int32_t kind, int32_t i, int32_t j, double u, double v, double* p) {
  if (kind == kPlaneKind) {
    for (int k = 0; k < 3; ++k) p[k] = support[3 * k] + u * support[3 * k + 1] + v * support[3 * k + 2];
    return true;
  }
  int32_t adr = 0;
  if (adrcar(support, &i, &j, &adr) != 0) return false;
  const int32_t one = 1;
  coltpt(support + adr - 1, &u, &v, &one, &one, p);
  return true;
}

// The space point of a face curve at (arc, t).
bool face_point(const FaceCurve& f, int32_t arc, double t, double* p) {
  double u = 0.0, v = 0.0;
  int32_t i = 0, j = 0;
  if (uvare(&f.curve, &t, &arc, &u, &v, &i, &j) != 0) return false;
  return support_point(f.support_record(), f.kind, i, j, u, v, p);
}

double squared(const double* a, const double* b) {
  double s = 0.0;
  for (int k = 0; k < 3; ++k) s += (a[k] - b[k]) * (a[k] - b[k]);
  return s;
}

// The point (order 0) or derivative (order 1) of a curve record at (arc, t).
bool curve_at(const double* curve, int32_t arc, double t, int32_t order, double* out) {
  if (arc < 1 || arc > arcs_of(curve)) return false;
  int32_t adr = 0;
  if (adrarc(curve, &arc, &adr) != 0) return false;
  const int32_t three = 3;
  appor(curve + adr - 1, &t, out, &three, &order);
  return true;
}

// An integer work table in `dynar` with its descriptor (handle, index,
// count); the entries are base(index) onwards.
int32_t* integers(int32_t* base, const int32_t* descriptor) {
  return reinterpret_cast<int32_t*>(base) + descriptor[1] - 1;
}

bool take_integers(int32_t* base, int32_t count, int32_t* descriptor) {
  const int32_t type = 2, n = std::max(count, 1);
  descriptor[0] = 0;
  if (altes(base, &type, &n, &descriptor[1], &descriptor[0]) != 0) return false;
  descriptor[2] = count;
  std::memset(integers(base, descriptor), 0, sizeof(int32_t) * static_cast<std::size_t>(n));
  return true;
}

// The ends of an edge: its first arc at its start limit (e = 1) or its last
// arc at its end limit (e = 2).
bool edge_end(const FaceCurve& f, int e, double* p) {
  return e == 1 ? face_point(f, f.first, f.t0, p) : face_point(f, f.last, f.t1, p);
}

// The pieces of a run of r records on an edge curve, in arc order: piece m
// covers arcs first(m)..last(m). Travelling forwards record m ends piece m;
// backwards the record before it does, its arc less 1 being the last.
void run_pieces(const FaceCurve& f, const double* records, int32_t at, int32_t r, int32_t direction,
                std::vector<int32_t>* first, std::vector<int32_t>* last) {
  first->assign(static_cast<std::size_t>(r), 0);
  last->assign(static_cast<std::size_t>(r), 0);
  int32_t previous = f.first - 1;
  for (int32_t m = 1; m <= r; ++m) {
    int32_t end = f.last;
    if (m < r) end = direction > 0 ? point_at(records, at + m - 1).arc : point_at(records, at + r - m - 1).arc - 1;
    end = std::clamp(end, previous + 1, f.last);
    (*first)[m - 1] = previous + 1;
    (*last)[m - 1] = end;
    previous = end;
  }
}

// The record at which piece m (arc order) of a run stands.
int32_t standing_record(int32_t at, int32_t r, int32_t m, int32_t direction) {
  return direction > 0 ? at + m - 1 : at + r - m;
}

int32_t samples_of(const double* curve, int32_t arc) {
  int32_t adr = 0;
  adrarc(curve, &arc, &adr);
  return std::max<int32_t>(6, half16(curve + adr - 1, 2));
}

// The scratch of the contour nets: the junction and interior tables, the
// piece and limit tables; all given back by release().
struct NetTables {
  int32_t junctions[3] = {0, 0, 0};
  int32_t interior[3] = {0, 0, 0};
  int32_t pieces[3] = {0, 0, 0};
  int32_t limits_handle = 0, limits_index = 0;
  void release_run() {
    detes(&pieces[0]);
    detes(&limits_handle);
  }
  void release() {
    release_run();
    detes(&interior[0]);
    detes(&junctions[0]);
  }
};

}  // namespace

int32_t woarco(const int32_t* n, const int32_t* edges, const int32_t* signs, int32_t* base, int32_t* descriptor,
               int32_t* status) {
  static const char kName[] = "WOARCO  ";
  *status = 0;
  descriptor[0] = descriptor[1] = descriptor[2] = 0;
  const int32_t count = std::max(*n - 1, 0);
  if (!take_integers(base, count, descriptor)) return report(status, 36, 36, kName);
  int32_t* junction = integers(base, descriptor);
  const double tol4 = kov::shw::tolerance(4);
  for (int32_t i = 1; i <= count; ++i) {
    FaceCurve a, b;
    if (!edge_curve(edges[2 * (i - 1)], &a) || !edge_curve(edges[2 * i], &b)) return report(status, 27, 27, kName);
    double end[3], start[3];
    if (!edge_end(a, signs[i - 1] == 1 ? 2 : 1, end) || !edge_end(b, signs[i] == 1 ? 1 : 2, start))
      return report(status, 27, 27, kName);
    junction[i - 1] = squared(end, start) > tol4 ? 1 : 0;
  }
  return 0;
}

int32_t woiaco(const int32_t* curve, const double* support, const int32_t* kind, const int32_t* r,
               const double* records, const int32_t* direction, int32_t* gap, int32_t* base, int32_t* descriptor,
               int32_t* status) {
  static const char kName[] = "WOIACO  ";
  *status = 0;
  *gap = 0;
  descriptor[0] = descriptor[1] = descriptor[2] = 0;
  const int32_t count = std::max(*r - 1, 0);
  if (!take_integers(base, count, descriptor)) return report(status, 36, 36, kName);
  int32_t* entry = integers(base, descriptor);
  FaceCurve f;
  if (!read_face_curve(*curve, &f)) return report(status, 27, 27, kName);
  std::vector<int32_t> first, last;
  run_pieces(f, records, 1, *r, *direction, &first, &last);
  const double tol4 = kov::shw::tolerance(4);
  for (int32_t m = 1; m <= count; ++m) {
    // The split after arc k: the end of arc k against the start of k + 1,
    // on the support the caller names.
    const int32_t k = last[m - 1];
    double uv[4];
    int32_t ij[4];
    const double one = 1.0, zero = 0.0;
    const int32_t next = k + 1;
    if (uvare(&f.curve, &one, &k, &uv[0], &uv[1], &ij[0], &ij[1]) != 0 ||
        uvare(&f.curve, &zero, &next, &uv[2], &uv[3], &ij[2], &ij[3]) != 0)
      return report(status, 27, 27, kName);
    double p[3], q[3];
    if (!support_point(support, *kind, ij[0], ij[1], uv[0], uv[1], p) ||
        !support_point(support, *kind, ij[2], ij[3], uv[2], uv[3], q))
      return report(status, 27, 27, kName);
    // The splits are told in the order of travel: backwards, the split of
    // the highest arcs first.
    if (squared(p, q) > tol4) entry[*direction < 0 ? count - m : m - 1] = *gap = 1;
  }
  return 0;
}

namespace {

// The (u, v) on a patch of the reference point Q, for an end whose input
// (u, v) places the point P on that patch. The patch alone becomes a
// one-patch surface; when P lies within the second tolerance of one of
// the patch's sides, Q is projected on that side (the first such side in
// the order v = 0, v = 1, u = 0, u = 1 of the sides' codes), otherwise on
// the patch. Every object made is deleted and every table given back;
// false with the step reported (36 a table refused, 27 an object not
// made, 68 a projection not found).
bool surface_image(const double* support, const double* patch_record, const double* uv_in, const double* q,
                   double* uv, int32_t* status) {
  static const char kName[] = "WOIMEX  ";
  double p[3];
  const int32_t one = 1;
  coltpt(patch_record, &uv_in[0], &uv_in[1], &one, &one, p);
  const int32_t c = half16(patch_record, 0);
  int32_t handle = 0, index = 0;
  const int32_t real = 3, n = c + 4;
  if (altes(data, &real, &n, &index, &handle) != 0) return report(status, 36, 36, kName), false;
  double* single = kov::legacy_elem(data, index);
  const int16_t counts[2] = {1, 1};
  std::memcpy(single, counts, sizeof counts);
  std::memcpy(reinterpret_cast<unsigned char*>(single) + 4, reinterpret_cast<const unsigned char*>(support) + 4, 4);
  for (int k = 0; k < 3; ++k) single[1 + k] = patch_record[2 + k];
  const int32_t bytes = 8 * c;
  crccop(patch_record, &bytes, single + 4);
  const int32_t five = 5, two = 2, zero = 0;
  int32_t object[2] = {0, 0}, st = 0;
  if (ypxbme(&five, &two, single, &zero, object, &st) != 0) {
    detes(&handle);
    return report(status, 27, 27, kName), false;
  }
  int32_t identifier = 0;
  giurec(&object[0], &identifier, &st);
  struct Side {
    int32_t code;
    double value;
  };
  const Side sides[4] = {{1, 0.0}, {1, 1.0}, {0, 0.0}, {0, 1.0}};
  int32_t side_handle = 0, side_object[2] = {0, 0}, side_index = 0;
  double* side = nullptr;
  auto release = [&] {
    if (side_object[0] != 0) ypudel(&side_object[0], &zero, &st), side_object[0] = 0;
    if (side_handle != 0) detes(&side_handle), side_handle = 0;
  };
  auto end = [&](int32_t failure) {
    release();
    ypudel(&object[0], &zero, &st);
    detes(&handle);
    if (failure != 0) report(status, failure, failure, kName);
    return failure == 0;
  };
  bool near = false;
  for (const Side& s : sides) {
    // A side takes 2 m + 3 reals, m the patch's count of coefficients
    // along it; a straight side always takes the 7 of two coefficients.
    const int32_t m = half16(patch_record, s.code == 1 ? 2 : 1);
    const int32_t words = std::max(2 * m + 3, 7);
    int32_t length = 0, arcs = 0;
    if (altes(data, &real, &words, &side_index, &side_handle) != 0) return end(36);
    side = kov::legacy_elem(data, side_index);
    if (areiso(reinterpret_cast<const int32_t*>(single), &s.code, &s.value, &one, side, &length, &arcs) != 0)
      return end(27);
    const int32_t face = 249;
    if (ypxbme(&face, &two, side, &identifier, side_object, &st) != 0) return end(27);
    double distance = 0.0, t = 0.0;
    int32_t arc = 0;
    if (wsddow(p, &side_object[0], &distance, &arc, &t, &st) != 0) return end(68);
    if (distance < kov::shw::tolerance(2)) {
      near = true;
      break;
    }
    release();
  }
  double distance = 0.0;
  if (near) {
    double t = 0.0;
    int32_t arc = 0, i = 0, j = 0;
    if (wsddow(q, &side_object[0], &distance, &arc, &t, &st) != 0) return end(68);
    // The side table is addressed as the records are.
    const int32_t address = side_index - kov::shw::records_offset();
    if (uvare(&address, &t, &arc, &uv[0], &uv[1], &i, &j) != 0) return end(68);
  } else {
    int32_t location[2] = {0, 0};
    if (wsddow(q, &object[0], &distance, location, uv, &st) != 0) return end(68);
  }
  return end(0);
}

}  // namespace

int32_t woimex(const double* support, const int32_t* kind, const int32_t* patch, const double* uv_in,
               const int32_t* direction, const int32_t* mode, const double* reference, int32_t* arc,
               double* fraction, double* uv, double* duv, int32_t* status) {
  static const char kName[] = "WOIMEX  ";
  *status = 0;
  const bool plane = *kind == kPlaneKind;
  const int32_t dir = *direction < 0 ? -1 : 1;
  const double* patch_record = nullptr;
  if (!plane) {
    int32_t adr = 0;
    if (adrcar(support, &patch[0], &patch[1], &adr) != 0) return report(status, 27, 27, kName), 0;
    patch_record = support + adr - 1;
  }
  double q[3];
  if (!curve_at(reference, *arc, *fraction, 0, q)) return report(status, 27, 27, kName), 0;
  // The start of a piece may stand on the start of the next arc, its end
  // on the end of the previous one, when they are one point.
  int32_t other = 0;
  double at = 0.0;
  bool moves = false;
  if (*mode == 2 || *mode == -2) {
    other = *arc + dir, at = dir > 0 ? 0.0 : 1.0, moves = true;
  } else if (*mode == 3 || *mode == -1) {
    other = *arc - dir, at = dir > 0 ? 1.0 : 0.0, moves = true;
  }
  double r[3];
  if (moves && curve_at(reference, other, at, 0, r) && squared(r, q) <= kov::shw::tolerance(4)) {
    *arc = other;
    *fraction = at;
  }
  double a[3], b[3];
  if (plane) {
    for (int k = 0; k < 3; ++k) a[k] = support[3 * k + 1], b[k] = support[3 * k + 2];
  }
  if (*mode < 1) {
    uv[0] = uv_in[0], uv[1] = uv_in[1];
  } else if (plane) {
    double d[3];
    for (int k = 0; k < 3; ++k) d[k] = q[k] - support[3 * k];
    uv[0] = d[0] * a[0] + d[1] * a[1] + d[2] * a[2];
    uv[1] = d[0] * b[0] + d[1] * b[1] + d[2] * b[2];
  } else if (!surface_image(support, patch_record, uv_in, q, uv, status)) {
    return 0;
  }
  // The tangent of the reference curve in the parameters of the support.
  double d[3];
  curve_at(reference, *arc, *fraction, 1, d);
  double du = 0.0, dv = 0.0;
  if (std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]) >= kTiny) {
    if (!plane) {
      double p[3], pu[3], pv[3], unused[4][3];
      const int32_t ld = 1, npt = 1, yes = 1, no = 0;
      colt(patch_record, &uv[0], &uv[1], &ld, &npt, &yes, &yes, &yes, &no, &no, &no, &no, p, pu, pv, unused[0],
           unused[1], unused[2], unused[3]);
      std::memcpy(a, pu, sizeof a);
      std::memcpy(b, pv, sizeof b);
    }
    int32_t st = 0;
    if (wsproj(d, a, b, &kQuarterDegree, &du, &dv, &st) != 0) du = dv = 0.0;
  }
  duv[0] = dir * du;
  duv[1] = dir * dv;
  return 0;
}

namespace {

// The arc and fraction of a contour parameter at an outer end of a run,
// clamped to the arcs of the reference curve.
void clamp_end(int32_t arcs, int32_t* arc, double* fraction) {
  if (*arc > arcs) *arc = arcs, *fraction = 1.0;
  if (*arc < 1) *arc = 1, *fraction = 0.0;
}

// One curve through its pieces: builder, pieces, points and ends, then the
// element. The caller gives the pieces' point counts and fills them.
struct NetCurve {
  int32_t handle = 0, list = 0, error = 0;
  int32_t* slots() const { return reinterpret_cast<int32_t*>(kov::from_legacy(list)); }
};

}  // namespace

int32_t woneta(const int32_t* option, const int32_t* senses, const double* stream, const int32_t* surfaces,
               const int32_t* breaks, const double* limits, const double* records, const int32_t* record_count,
               const double* reference, int32_t* edges, const int32_t* edge_count, const int32_t* side_signs,
               const int32_t* closing, const int32_t* side_to_sense, int32_t* status) {
  static const char kName[] = "WONETA  ";
  *status = 0;
  NetTables t;
  auto fail = [&](int32_t code, int32_t step) {
    t.release();
    return report(status, code, step, kName);
  };
  const bool given = (*option & 16) != 0, per_surface = given && (*option & 256) != 0;
  const bool outer_recompute = (*option & 8) != 0;
  const int32_t K = *edge_count, arcs = arcs_of(reference);
  int32_t* junction = nullptr;
  // The junctions between consecutive edges, for every contour of more
  // than one edge (the build decision reads them also when the edges do
  // not close the contour).
  if (!given && K > 1) {
    if (woarco(&K, edges, side_signs, reinterpret_cast<int32_t*>(dynar), t.junctions, status) != 0)
      return fail(*status == 36 ? 36 : 68, 69);
    junction = integers(reinterpret_cast<int32_t*>(dynar), t.junctions);
  }
  auto junction_at = [&](int32_t i) { return junction != nullptr && i >= 1 && i < K ? junction[i - 1] : 1; };
  auto sense_of_side = [&](int32_t side) {
    if (side < 1 || side > *closing) return 0;
    const int32_t joint = side_to_sense[side - 1];
    return joint >= 1 ? senses[joint - 1] : 0;
  };
  double loop_start = 0.0, saved_loop = 1.0;
  int32_t at = 1, previous_side = 0, stream_point = 0;
  for (int32_t k = 1; k <= K; ++k) {
    const int32_t side = edges[2 * (k - 1) + 1];
    int32_t r = 0, direction = 1, kind = 0;
    int32_t surface_entity = 0;
    const double* support = nullptr;
    FaceCurve f;
    std::vector<int32_t> np;       // points of each piece, in arc order
    std::vector<int32_t> first, last;
    std::vector<double> run_limits;
    if (!given) {
      // Mode A: the edge's run of contour points.
      if (k > 1 && side != previous_side) loop_start = saved_loop;
      const bool new_side = k == 1 || side != previous_side;
      previous_side = side;
      if (!edge_curve(edges[2 * (k - 1)], &f)) return fail(27, 27);
      if (at > *record_count) continue;
      const int32_t link = point_at(records, at).link;
      for (r = 0; at + r <= *record_count && point_at(records, at + r).link == link; ++r) {
        const ContourPoint p = point_at(records, at + r);
        if (p.kind == 1 && new_side) saved_loop = p.position;
      }
      direction = side >= 1 && side <= *closing && side_signs[side - 1] < 1 ? -1 : 1;
      int32_t gap = 0;
      if (r > 1) {
        detes(&t.interior[0]);
        if (woiaco(&f.element, f.support_record(), &f.kind, &r, records + 4 * static_cast<std::size_t>(at - 1),
                   &direction, &gap, reinterpret_cast<int32_t*>(dynar), t.interior, status) != 0)
          return fail(*status, 37);
      }
      const bool junction_apart =
          K > 1 && (k == 1 ? junction_at(1) == 1 : k == K ? junction_at(K - 1) == 1
                                                          : junction_at(k - 1) == 1 || junction_at(k) == 1);
      if (!(junction_apart || (r > 1 && (gap == 1 || K != *closing)))) {
        at += r;
        continue;
      }
      kind = f.kind;
      support = f.support_record();
      surface_entity = point_at(records, at).support;
      run_pieces(f, records, at, r, direction, &first, &last);
      for (int32_t m = 0; m < r; ++m) {
        int32_t n = 1;
        for (int32_t a = first[m]; a <= last[m]; ++a) n += samples_of(f.record(), a) - 1;
        np.push_back(n);
      }
      // The records come in the order of travel, and so do their limits.
      for (int32_t m = 0; m < r; ++m) run_limits.push_back(limits[at - 1 + m]);
    } else {
      // Mode B: given points, one curve on the first given surface (B1) or
      // one a given surface (B2).
      const int32_t* rec = surfaces + 1 + 3 * (per_surface ? k - 1 : 0);
      surface_entity = rec[0];
      kind = rec[1];
      int32_t element = 0, st = 0, word = 0, address = 0, nu = 0, nv = 0;
      if (giucnz(&surface_entity, &element, &st) != 0) return fail(27, 27);
      const int32_t found = kind == kPlaneKind ? adrpln(&element, &word, &address)
                                               : adrsur(&element, &word, &address, &nu, &nv);
      if (found != 1) return fail(27, 27);
      support = kov::shw::record(address);
      if (per_surface) {
        r = rec[2];
        loop_start = saved_loop;
        for (int32_t m = 0; m < r; ++m) {
          const int32_t here = point_at(records, at + m).arc;
          const int32_t before = m == 0 ? (at > 1 ? point_at(records, at - 1).arc : 0) : point_at(records, at + m - 1).arc;
          np.push_back(m == 0 && at == 1 ? here : here - before + 1);
          run_limits.push_back(limits[at - 1 + m]);
        }
        if (r > 0) saved_loop = point_at(records, at + r - 1).position;
      } else {
        int32_t total = 0;
        std::memcpy(&total, reinterpret_cast<const unsigned char*>(stream) + 4, 4);
        const int32_t b = breaks[1];
        r = b + 1;
        for (int32_t m = 1; m <= r; ++m) {
          const int32_t end = m == r ? total : breaks[2 * m];
          const int32_t start = m == 1 ? 1 : breaks[2 * (m - 1)];
          np.push_back(r == 1 ? total : m == 1 ? end : end - start + 1);
        }
        run_limits.push_back(limits[0]);
      }
      if (r < 1) continue;
    }
    // The curve and its pieces.
    NetCurve c;
    const int32_t handle_words[3] = {surface_entity, 0, 0};
    if (ysccef(handle_words, &r, &c.handle, &c.error) != 0 || c.error != 0) return fail(68, 168);
    auto fail_curve = [&](int32_t code, int32_t step) {
      int32_t st = 0;
      yscenf(&c.handle, &st);
      return fail(code, step);
    };
    if (yscraf(&c.handle, &r, &c.list, status) != 0) return fail_curve(68, 468);
    const int32_t kinds[2] = {2, kind == kPlaneKind ? 11 : 12}, settings[2] = {2, 0}, data_kinds[2] = {1, 3};
    if (!take_integers(reinterpret_cast<int32_t*>(dynar), r, t.pieces)) return fail_curve(36, 36);
    const int32_t from = direction > 0 ? 1 : r, to = direction > 0 ? r : 1;
    for (int32_t i = from;; i += direction) {
      const int32_t m = i;  // the piece in arc order
      const int32_t n = np[static_cast<std::size_t>(m - 1)];
      const int32_t sizes[2] = {2 * n, 2 * n};
      int32_t* slot = c.slots() + std::abs(i - from);
      if (yscceb(kinds, settings, data_kinds, sizes, slot, &c.error) != 0 || c.error != 0)
        return fail_curve(c.error == 4812 ? 23 : 68, 268);
      int32_t count = 0, a1 = 0, a3 = 0;
      const int32_t one = 1, three = 3;
      if (yscrad(slot, &one, &count, &a1, status) != 0 || yscrad(slot, &three, &count, &a3, status) != 0)
        return fail_curve(68, 368);
      double* uv = reinterpret_cast<double*>(kov::from_legacy(a1));
      double* duv = reinterpret_cast<double*>(kov::from_legacy(a3));
      int32_t filled = 0;
      if (!given) {
        // Every arc of the piece evenly sampled, its first point shared
        // with the arc before it.
        for (int32_t a = first[m - 1]; a <= last[m - 1]; ++a) {
          const int32_t s = samples_of(f.record(), a);
          const double lo = a == f.first ? f.t0 : 0.0, hi = a == f.last ? f.t1 : 1.0;
          for (int32_t q = (a == first[m - 1] ? 0 : 1); q < s; ++q) {
            const double tq = q == s - 1 ? hi : lo + (hi - lo) * q / (s - 1);
            int32_t pi = 0, pj = 0;
            if (uvare(&f.curve, &tq, &a, &uv[2 * filled], &uv[2 * filled + 1], &pi, &pj) != 0)
              return fail_curve(27, 27);
            ++filled;
          }
        }
      } else {
        for (int32_t q = 0; q < n; ++q) {
          const double* item = stream + 1 + 3 * static_cast<std::size_t>(stream_point + q);
          uv[2 * q] = item[0], uv[2 * q + 1] = item[1];
        }
        // The last point of a piece is the first of the next; a contour
        // of B2 ends where the next one starts after it.
        stream_point += n - 1;
        if (i == to) stream_point += 1;
        filled = n;
      }
      std::fill(duv, duv + 2 * filled, 0.0);
      // The ends, recomputed at the contour parameters that bound the piece.
      if (!given || per_surface) {
        const bool first_piece = m == 1, last_piece = m == r;
        const int32_t standing = per_surface ? at + m - 1 : standing_record(at, r, m, direction);
        const ContourPoint here = point_at(records, standing);
        const int32_t pair[2] = {here.row, here.column};
        const int32_t* interior = t.interior[0] != 0 ? integers(reinterpret_cast<int32_t*>(dynar), t.interior) : nullptr;
        // The interior entry of the split after piece s (arc order): the
        // table holds the splits in the order of travel.
        auto split_apart = [&](int32_t split) {
          return interior != nullptr && interior[direction > 0 ? split - 1 : r - 1 - split] == 1;
        };
        for (int e = 0; e < 2; ++e) {
          const bool low = e == 0;
          // The contour parameter of this end.
          double tc = 0.0;
          bool outer = false;
          if (per_surface) {
            outer = low ? first_piece : last_piece;
            tc = low ? (m == 1 ? loop_start : point_at(records, at + m - 2).position) : here.position;
          } else if (direction > 0) {
            outer = low ? first_piece : last_piece;
            tc = low ? (m == 1 ? loop_start : point_at(records, at + m - 2).position) : point_at(records, at + m - 1).position;
          } else {
            outer = low ? first_piece : last_piece;
            tc = low ? point_at(records, at + r - m).position
                     : (m == r ? loop_start : point_at(records, at + r - m - 1).position);
          }
          int32_t end_mode = 0;
          if (per_surface) {
            end_mode = low ? (first_piece ? 1 : -2) : (last_piece ? 1 : -1);
          } else if (low && first_piece) {
            if ((direction > 0 && side == 1) || (direction < 0 && side == *closing)) {
              end_mode = outer_recompute ? 1 : 0;
            } else {
              end_mode = 1;
              if (K == *closing) {
                if (sense_of_side(direction > 0 ? side - 1 : side) == -1) end_mode = -2;
                if (junction_at(direction > 0 ? k - 1 : k) == 0) end_mode = -2;
              }
            }
          } else if (low) {
            end_mode = split_apart(m - 1) ? 2 : -2;
          } else if (last_piece) {
            if ((direction < 0 && side == 1) || (direction > 0 && side == *closing)) {
              end_mode = outer_recompute ? 1 : 0;
            } else {
              end_mode = 1;
              if (K == *closing) {
                if (sense_of_side(direction > 0 ? side : side - 1) == -1) end_mode = -1;
                if (junction_at(direction > 0 ? k : k - 1) == 0) end_mode = -1;
              }
            }
          } else {
            end_mode = split_apart(m) ? 3 : -1;
          }
          int32_t arc = 0;
          double fraction = 0.0;
          kov::ctr::split_position(tc, &arc, &fraction);
          if (outer) {
            clamp_end(arcs, &arc, &fraction);
            if (end_mode == 1) {
              // A travelling end on an arc end takes the arc it runs into.
              const bool forwards = direction > 0;
              if (low ? (!forwards && fraction < kTiny) : (forwards && fraction < kTiny)) {
                --arc, fraction = 1.0;
              } else if (low ? (forwards && fraction > 1.0 - kTiny) : (!forwards && fraction > 1.0 - kTiny)) {
                ++arc, fraction = 0.0;
              }
              clamp_end(arcs, &arc, &fraction);
            }
          }
          double* point = low ? &uv[0] : &uv[2 * (filled - 1)];
          double* tangent = low ? &duv[0] : &duv[2 * (filled - 1)];
          const double input[2] = {point[0], point[1]};
          woimex(support, &kind, pair, input, &direction, &end_mode, reference, &arc, &fraction, point, tangent,
                 status);
          if (*status != 0) return fail_curve(*status, 568);
        }
      }
      integers(reinterpret_cast<int32_t*>(dynar), t.pieces)[std::abs(i - from)] = *slot;
      if (i == to) break;
    }
    // The element of the curve, with the limit values in the direction of
    // travel.
    const int32_t limit_count = static_cast<int32_t>(run_limits.size()), eight = 3;
    if (altes(data, &eight, &limit_count, &t.limits_index, &t.limits_handle) != 0) return fail_curve(36, 38);
    std::copy(run_limits.begin(), run_limits.end(), data + t.limits_index - 1);
    const int32_t mode_word = given ? (per_surface ? 0xF00000 : 0x100000) : 0x700000, option2 = 0x4200;
    int32_t made = 0;
    if (wslim2(&c.handle, &mode_word, data + t.limits_index - 1, &option2, &made, status) != 0) {
      const int32_t left = *status;
      const int32_t code = c.error == 4807 ? 81 : c.error == 4812 ? 23 : left == 4834 ? 286 : 68;
      return fail_curve(code, 68);
    }
    edges[2 * (k - 1)] = made;
    yscenf(&c.handle, status);
    t.release_run();
    if (!given) at += r;
    else if (per_surface) at += r;
  }
  t.release();
  return 0;
}

int32_t womodf(const int32_t* curve, const double* records, const int32_t* count, const double* reference,
               int32_t* status) {
  static const char kName[] = "WOMODF  ";
  *status = 0;
  const int32_t arcs = arcs_of(reference), n = *count;
  if (n < 1) return 0;
  // The support surface named by the first record: its record, then its
  // kind (a patchwork or a plane).
  const ContourPoint first = point_at(records, 1);
  const int32_t support_reference[2] = {first.support, 0};
  int32_t address = 0, st = 0;
  if (ypuade(support_reference, &address, &st) != 0) return report(status, 27, 5, kName);
  int32_t codes[2] = {73988, 4611}, position = 0;
  const int32_t two = 2;
  if (ysrtyp(&first.support, &two, codes, &position, &st) != 0 || position == 0) return report(status, 27, 7, kName);
  const int32_t kind = position == 2 ? kPlaneKind : 5;
  const double* support = kov::shw::record(address);
  // The data of a piece: its points and its (du, dv), np of each.
  auto piece_data = [&](int32_t i, double** uv, double** duv, int32_t* np) {
    int32_t piece = 0, a1 = 0, a3 = 0;
    const int32_t one = 1, three = 3;
    if (yscrif(curve, &i, &one, &piece, status) != 0) return report(status, *status, 1, kName), false;
    if (yscrad(&piece, &one, np, &a1, status) != 0 || yscrad(&piece, &three, np, &a3, status) != 0)
      return report(status, *status, 2, kName), false;
    *uv = reinterpret_cast<double*>(kov::from_legacy(a1));
    *duv = reinterpret_cast<double*>(kov::from_legacy(a3));
    return true;
  };
  double *uv = nullptr, *duv = nullptr;
  int32_t np = 0;
  if (!piece_data(1, &uv, &duv, &np)) return 1;
  const int32_t forwards = 1;
  for (int32_t i = 1; i <= n; ++i) {
    const ContourPoint p = point_at(records, i);
    int32_t arc = 0;
    double fraction = 0.0;
    arc = static_cast<int32_t>(p.position);
    if (arc < 1) arc = 1;
    if (arc > arcs) arc = arcs;
    fraction = p.position - arc;
    double *next_uv = nullptr, *next_duv = nullptr;
    int32_t next_np = 0;
    if (i < n && !piece_data(i + 1, &next_uv, &next_duv, &next_np)) return 1;
    // The end of piece i and the start of piece i + 1 at the contour point.
    const int32_t pair[2] = {p.row, p.column}, end_mode = 3;
    double* last = uv + 2 * (np - 1);
    double* last_duv = duv + 2 * (np - 1);
    const double input[2] = {last[0], last[1]};
    int32_t a = arc;
    double fr = fraction;
    woimex(support, &kind, pair, input, &forwards, &end_mode, reference, &a, &fr, last, last_duv, status);
    if (*status != 0) return report(status, *status, 3, kName);
    if (i < n) {
      const ContourPoint q = point_at(records, i + 1);
      const int32_t next_pair[2] = {q.row, q.column}, start_mode = 2;
      const double in2[2] = {next_uv[0], next_uv[1]};
      a = arc, fr = fraction;
      woimex(support, &kind, next_pair, in2, &forwards, &start_mode, reference, &a, &fr, next_uv, next_duv, status);
      if (*status != 0) return report(status, *status, 3, kName);
      uv = next_uv, duv = next_duv, np = next_np;
    }
  }
  return 0;
}
