// Composite curves (a wire of type 12 whose chain 122 holds its pieces, one
// line, conic or polynomial geometry each, in order and already turned to
// run along the composite), their polynomial form, the comparison of two
// curves and the nearness tests of the prepared geometric objects.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <vector>

#include "cdbtable.h"
#include "geo_internal.h"
#include "kov/fail.h"
#include "kov/legacy.h"
#include "kov/lxsyscomd.h"
#include "kov/sharedwords.h"
#include "kovcdbentity.h"
#include "kovgeometry.h"
#include "kovgeometry_composites.h"
#include "kovlxsystem.h"

using namespace kov::geo;

namespace {

constexpr int32_t kComposite = 12;  // wire element of a composite curve
constexpr int kChords = 64;         // chords an arc when a curve is sampled

using Point = std::array<double, 3>;

// The pieces of a curve: the members of a composite's chain 122, or the
// curve's own geometry.
std::vector<int32_t> pieces_of(int32_t element) {
  std::vector<int32_t> out;
  if (real_type(element) == kComposite) {
    const int32_t code = kGeometryChain;
    int32_t cursor = 0, next = 0;
    while (lecchn(&code, &element, &cursor, &next) == 0) {
      out.push_back(next);
      cursor = next;
    }
    return out;
  }
  int32_t type = 0;
  if (const int32_t g = geometry_of(element, &type)) out.push_back(g);
  return out;
}

// Coefficients (ascending) of p(a + (b - a) s) from those of p(t).
std::vector<double> restricted(const double* c, int nc, double a, double b) {
  std::vector<double> out(static_cast<std::size_t>(nc), 0.0);
  // Horner in the polynomial ring: out := out * (a + (b - a) s) + c_k.
  const double h = b - a;
  for (int k = nc - 1; k >= 0; --k) {
    for (int i = nc - 1; i >= 1; --i) out[static_cast<std::size_t>(i)] = out[static_cast<std::size_t>(i)] * a +
                                                                          out[static_cast<std::size_t>(i - 1)] * h;
    out[0] = out[0] * a + c[k];
  }
  return out;
}

// One space arc of NC coefficients per coordinate appended to a record.
void append_arc(std::vector<double>* record, int nc, const std::vector<double>* blocks) {
  const int length = arc_length(3, nc);
  const std::size_t at = record->size();
  record->resize(at + static_cast<std::size_t>(length), 0.0);
  double* arc = record->data() + at;
  kov::curves::set_header(arc, 1, {static_cast<int16_t>(length), static_cast<int16_t>(nc),
                                   static_cast<int16_t>(std::max(nc, 2)), 0});
  for (int d = 0; d < 3; ++d) {
    std::copy(blocks[d].begin(), blocks[d].end(), arc + 1 + d * nc);
    double lo = blocks[d][0], hi = blocks[d][0];
    for (int k = 0; k <= 2 * nc; ++k) {
      const double v = horner(blocks[d].data(), nc, static_cast<double>(k) / (2 * nc));
      lo = std::min(lo, v);
      hi = std::max(hi, v);
    }
    kov::curves::set_box(arc, 2 + 3 * nc + d, {static_cast<float>(lo), static_cast<float>(hi)});
  }
}

// The arcs of one piece, trimmed to its limits, appended to a record; false
// for a piece that has no polynomial form (a conic) or cannot be read.
bool append_piece(int32_t piece, std::vector<double>* record, int* arcs) {
  Curve c;
  if (open_curve(piece, &c) != 0) return false;
  int end_arc[2];
  double t[2];
  if (!curve_ends(c, end_arc, t)) return false;
  std::vector<double> blocks[3];
  if (c.type == kLine) {
    const auto f = read_word<LineFrame>(c.main.words, 1);
    for (int d = 0; d < 3; ++d) blocks[d] = {f.point[d] + t[0] * f.direction[d], (t[1] - t[0]) * f.direction[d]};
    append_arc(record, 2, blocks);
    ++*arcs;
    return true;
  }
  if (c.type != kCurve) return false;
  for (int a = end_arc[0]; a <= end_arc[1]; ++a) {
    const int32_t w = c.poly.arc_word(a);
    const double* arc = c.main.words + (w - 1);
    const int nc = kov::curves::header(arc, 1).f2;
    const double lo = a == end_arc[0] ? t[0] : 0.0, hi = a == end_arc[1] ? t[1] : 1.0;
    for (int d = 0; d < 3; ++d)
      blocks[d] = d < c.poly.dim() ? restricted(arc + 1 + d * nc, nc, lo, hi)
                                   : std::vector<double>(static_cast<std::size_t>(nc), 0.0);
    append_arc(record, nc, blocks);
    ++*arcs;
  }
  return true;
}

// Points along a curve (its pieces, in order), each on the curve.
bool sample(int32_t element, std::vector<Point>* points) {
  points->clear();
  std::vector<Point> part;
  for (int32_t p : pieces_of(element)) {
    if (!curve_polyline(p, kChords, &part)) return false;
    points->insert(points->end(), part.begin(), part.end());
  }
  return !points->empty();
}

double distance(const Point& p, const Point& q) {
  return std::sqrt((p[0] - q[0]) * (p[0] - q[0]) + (p[1] - q[1]) * (p[1] - q[1]) + (p[2] - q[2]) * (p[2] - q[2]));
}

// Distance from p to a polyline.
double to_polyline(const Point& p, const std::vector<Point>& line) {
  if (line.size() == 1) return distance(p, line[0]);
  double best = HUGE_VAL;
  for (std::size_t k = 0; k + 1 < line.size(); ++k) {
    const Point& a = line[k];
    const Point& b = line[k + 1];
    double ab[3], ap[3], len2 = 0.0, dot = 0.0;
    for (int d = 0; d < 3; ++d) {
      ab[d] = b[d] - a[d];
      ap[d] = p[d] - a[d];
      len2 += ab[d] * ab[d];
      dot += ab[d] * ap[d];
    }
    const double s = len2 > 0.0 ? std::clamp(dot / len2, 0.0, 1.0) : 0.0;
    const Point f = {a[0] + s * ab[0], a[1] + s * ab[1], a[2] + s * ab[2]};
    best = std::min(best, distance(p, f));
  }
  return best;
}

// The geometric objects prepared by ymiopt: the element of each entity.
// (One computation at a time: ymicgm opens it, ymikgm closes it.)
bool computation_open = false;

// Distance from a point to a prepared object (a point, a curve or a plane);
// false when the object is of another kind.
bool to_object(const Point& p, int32_t object, double* d) {
  const int32_t type = real_type(object);
  Record r;
  if (type == kPoint) {
    if (!record_of(object, kMainRecord, &r) || r.length < kPointWords) return false;
    *d = distance(p, {r.words[0], r.words[1], r.words[2]});
    return true;
  }
  if (type == kPlane) {
    if (!record_of(object, kMainRecord, &r) || r.length < kPlaneWords) return false;
    double n[3], o[3];
    frame_normal(r.words, n);
    frame_point(r.words, 0.0, 0.0, o);
    *d = std::fabs((p[0] - o[0]) * n[0] + (p[1] - o[1]) * n[1] + (p[2] - o[2]) * n[2]);
    return true;
  }
  std::vector<Point> line;
  if (!sample(object, &line)) return false;
  *d = to_polyline(p, line);
  return true;
}

// Points of a prepared object that is not a point: a curve's samples, a
// plane's origin and the ends of its two directions.
bool object_points(int32_t object, std::vector<Point>* points) {
  if (real_type(object) == kPlane) {
    Record r;
    if (!record_of(object, kMainRecord, &r) || r.length < kPlaneWords) return false;
    points->clear();
    const double uv[3][2] = {{0, 0}, {1, 0}, {0, 1}};
    for (const auto& q : uv) {
      Point p;
      frame_point(r.words, q[0], q[1], p.data());
      points->push_back(p);
    }
    return true;
  }
  return sample(object, points);
}

}  // namespace

int32_t creccv(const int32_t* count, const int32_t* order, const unsigned char* senses, const int32_t* chains,
               const int32_t* starts, const int32_t*, int32_t*, int32_t* made, int32_t* status) {
  *status = 0;
  const int32_t code = kGeometryChain, zero = 0;
  for (int32_t c = 0; c < *chains; ++c) {
    const int32_t first = starts[c], last = c + 1 < *chains ? starts[c + 1] - 1 : *count;
    if (first < 1 || last > *count || first > last) return kov::fail_quietly(status, kBadData);
    int32_t wire = 0, st = 0;
    const int32_t type = kComposite, none = 0;
    if (defele(&zero, &type, &zero, &zero, &zero, &none, &zero, &zero, &zero, &zero, nullptr, &wire, &st) != 0)
      return kov::fail_quietly(status, st == 0 ? kNoRoom : st);
    made[c] = wire;
    for (int32_t k = first; k <= last; ++k) {
      int32_t gtype = 0, copy = 0;
      const int32_t g = geometry_of(order[k - 1], &gtype);
      // Composites are made of line and curve wires; a chain given as bare
      // geometry, or holding a conic (whose polynomial form ccvpol does not
      // make), is not served.
      const int32_t piece_type = real_type(order[k - 1]);
      if ((piece_type != kLineWire && piece_type != kCurveWire) || gtype == kConic) {
        for (int32_t d = 0; d <= c; ++d) {
          int32_t scratch = 0;
          mbueff(&made[d], &scratch);
        }
        return refuse_not_served("CRECCV  ", status);
      }
      const int32_t yes = kov::kTrue;
      if (g == 0 || dupels(&g, &yes, &copy, &st) != 0) return kov::fail_quietly(status, kNoElement);
      if ((senses[k - 1] & 1) != 0 && !turn_geometry(copy)) return kov::fail_quietly(status, kBadData);
      if (ajochn(&code, &copy, &wire) != 0) return kov::fail_quietly(status, kNoRoom);
    }
  }
  return 0;
}

int32_t ccvpol(const int32_t* curve, int32_t* count, int32_t* first, int32_t* second, int32_t* handle,
               int32_t* status) {
  *status = 0;
  *count = *first = *second = *handle = 0;
  const std::vector<int32_t> pieces = pieces_of(*curve);
  if (pieces.empty()) return kov::fail_quietly(status, kNoElement);
  std::vector<double> record(1, 0.0);
  int arcs = 0;
  for (int32_t p : pieces) {
    if (real_type(p) == kConic) return refuse_not_served("CCVPOL  ", status);
    if (!append_piece(p, &record, &arcs)) return kov::fail_quietly(status, kBadData);
  }
  kov::curves::set_header(record.data(), 1, {static_cast<int16_t>(arcs), kSpaceCurve, 0, 0});
  const int32_t length = static_cast<int32_t>(record.size());
  const int32_t total = length + kRangeWords, reals = 3;
  int32_t index = 0, h = 0;
  if (altes(data, &reals, &total, &index, &h) == 1) return kov::fail_quietly(status, kNoRoom);
  double* at = kov::legacy_elem(data, index);
  std::copy(record.begin(), record.end(), at);
  const kov::curves::ArcRange range = {1, static_cast<int16_t>(arcs), 0, 0.0, 1.0};
  std::memset(at + length, 0, kRangeWords * sizeof(double));
  write_word(at + length, 1, range);
  *count = length;
  *first = index - kov::shw::records_offset();
  *second = *first + length;
  *handle = h;
  return 0;
}

int32_t gsntcc(const int32_t*, const int32_t* curve, int32_t* count, int32_t* status) {
  *status = 0;
  int32_t element = 0;
  if (giucnz(curve, &element, status) != 0) return 1;
  const int32_t type = real_type(element);
  if (type != kComposite && type != kLineWire && type != kCurveWire) return kov::fail_quietly(status, kNoElement);
  *count = static_cast<int32_t>(pieces_of(element).size());
  return 0;
}

int32_t mnpcom(const int32_t* first, const int32_t* second, const int32_t*, const int32_t*, int32_t* answer,
               double* gap, int32_t* which, int32_t* error) {
  *answer = 0;
  *gap = 0.0;
  *which = 0;
  *error = 0;
  int32_t e[2] = {0, 0}, st = 0;
  const int32_t ids[2] = {*first, *second};
  std::vector<Point> points[2];
  for (int k = 0; k < 2; ++k)
    if (giucnz(&ids[k], &e[k], &st) != 0 || !sample(e[k], &points[k])) {
      *which = k + 1;
      return 1;
    }
  // Each curve's samples against the other curve: the largest distance.
  double worst = 0.0;
  for (int k = 0; k < 2; ++k)
    for (const Point& p : points[k]) worst = std::max(worst, to_polyline(p, points[1 - k]));
  *gap = worst;
  *answer = worst <= kov::shw::tolerance(2) ? 1 : 0;
  return 0;
}

int32_t ymicgm(int32_t* status) {
  *status = 0;
  computation_open = true;
  return 0;
}

int32_t ymikgm(int32_t* status) {
  *status = 0;
  computation_open = false;
  return 0;
}

int32_t ymiopt(const int32_t* entity, int32_t* prepared, int32_t* status) {
  *status = 0;
  if (!computation_open) return kov::fail_quietly(status, kBadData);
  int32_t element = 0;
  if (giucnz(entity, &element, status) != 0) return 1;
  *prepared = element;
  return 0;
}

int32_t ymrdes(const int32_t* prepared, const int32_t* kind, int32_t* word, double* point, int32_t* status) {
  *status = 0;
  *word = 0;
  Record r;
  if (*kind != 2 || real_type(*prepared) != kPoint || !record_of(*prepared, kMainRecord, &r) ||
      r.length < kPointWords)
    return kov::fail_quietly(status, kNoElement);
  std::copy(r.words, r.words + 3, point);
  return 0;
}

int32_t ysiiow(const int32_t* point, const int32_t* object, const double* tolerance, int32_t* answer,
               int32_t* status) {
  *status = 0;
  Record r;
  double d = 0.0;
  if (real_type(*point) != kPoint || !record_of(*point, kMainRecord, &r) || r.length < kPointWords)
    return kov::fail_quietly(status, kNoElement);
  if (real_type(*object) == kSurface) return refuse_not_served("YSIIOW  ", status);
  if (!to_object({r.words[0], r.words[1], r.words[2]}, *object, &d)) return kov::fail_quietly(status, kNoElement);
  *answer = d <= *tolerance ? 1 : 0;
  return 0;
}

int32_t ysiigw(const int32_t* first, const int32_t* second, const double* tolerance, int32_t* answer,
               int32_t* status) {
  *status = 0;
  if (real_type(*first) == kSurface || real_type(*second) == kSurface) return refuse_not_served("YSIIGW  ", status);
  std::vector<Point> points;
  if (!object_points(*first, &points)) return kov::fail_quietly(status, kNoElement);
  for (const Point& p : points) {
    double d = 0.0;
    if (!to_object(p, *second, &d)) return kov::fail_quietly(status, kNoElement);
    if (d > *tolerance) {
      *answer = 0;
      return 0;
    }
  }
  *answer = 1;
  return 0;
}
